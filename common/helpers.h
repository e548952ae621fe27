// Small shared helpers of the Utility namespace: JSON readers, typed readers
// of config tags, the SAT production switch, the postcode-database test,
// printer host tests, one LAN text message, this machine's address and an
// internet probe.
#pragma once

#include "app/money.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

class AmqpClient;
class QTcpSocket;

namespace Utility {

// JSON readers: an empty result when the key is missing or of another kind.
QString jsontoString(const QString &key, const QJsonValue &value);
bool jsontoBool(const QString &key, const QJsonValue &value);
QVariant valuefromJsonDoc(const QString &key, const QJsonDocument &doc);
QJsonObject objfromJsonDoc(const QString &key, const QJsonDocument &doc);
QJsonArray listfromJson(const QString &key, const QJsonDocument &doc);

// Config tags read as a type: 0 or empty when absent or not of that type.
// lido, when given, tells a tag that could not be read (the value is then 0
// or empty too, and decides nothing).
int lerConfigInt(int tag, bool *lido = nullptr);
// A tag holding an amount (the price per km, the minimum fee), written with
// a point before the centavos ("12.5"); a comma or any other text reads 0.
Money lerConfigFloat(int tag, bool *lido = nullptr);
QString lerConfigString(int tag, bool *lido = nullptr);
// The tab numbering of config tag 26 ("first:count"): the first tab number
// and the number of tabs; 9999 and 0 while the tag is empty, 0 for a part
// that is no number. False, with those defaults, when it could not be read.
bool LerInfoComandas(int *inicio, int *quantidade);

// The production value when the SAT mode is exactly "PRODUCAO".
QString satCFG(const QString &producao, const QString &desenvolvimento);
// True when config tag 63's value selects the newer postcode tables.
bool checkNewBDCep(const QString &name);

// Printer strings are "name:host".
QString returnHost(const QString &printer);
// True when both printers name a host and the hosts differ.
bool sameHost(const QString &printer1, const QString &printer2);

// Connects the caller's socket and hands it the message; false without a socket.
bool sendMsg(QTcpSocket *socket, const QString &ip, int port, const QString &message);
// This machine's first IPv4 address other than 127.0.0.1, else "127.0.0.1".
QString getIpAddress();
// True when the probe site (setting "network/probeUrl") answered with data.
bool checkInternet();
// Takes a broker's server, port, user, password and virtual host for a
// client, and does nothing with them: the main dialog hands each broker
// link its settings when it starts it.
void configBroker(const QString &servidor, const QString &porta, const QString &usuario, const QString &senha,
                  const QString &virtualhost, AmqpClient *client);

} // namespace Utility
