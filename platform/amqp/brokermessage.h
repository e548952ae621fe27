// The texts that travel on the brokers' fanout exchange "logs". Every
// workstation of every shop on a broker sees every message, so a message is
// acted on only when it has exactly one of these forms and names this shop
// (or this workstation); anything else is only shown.
#pragma once

#include <QString>

namespace BrokerMessage {

enum class Kind { Other, Ping, PedidoNovo, Status, Print };

struct Parsed {
    Kind kind = Kind::Other;
    int shopId = 0;       // ping, pedido_novo, status
    QString orderId;      // status: the order's id at the service
    int status = 0;       // status: 1 accepted, 2 rejected, 3 out for delivery
    QString printer;      // print: the printer's system name
    QString host;         // print: the workstation that owns the printer
};

Parsed parse(const QString &text);

QString ping(int shopId);
QString pedidoNovo(int shopId);
QString status(int shopId, const QString &orderId, int status);
// The print notice is addressed to the workstation that owns the printer
// (its impressoras.hostname), which is the one that prints the job.
QString print(const QString &printerSystemName, const QString &printerHost);

// True when the text is a ping or an order announcement for this shop id
// (never for id 0, the shop without a link).
bool isPingFor(const Parsed &m, int shopId);
bool isPedidoNovoFor(const Parsed &m, int shopId);
bool isPrintFor(const Parsed &m, const QString &host);

} // namespace BrokerMessage
