/*
 * Small helpers that read JSON fields and stored settings, take printer names apart, send text
 * over a socket and probe the internet connection. The readers with a lido argument go through
 * lerTexto, which reports the success of the read apart from the value. A caller can thus tell a
 * setting that is empty or zero from one that could not be read.
 */
#include "common/helpers.h"

#include "app/database.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/tabelascep.h"
#include "common/textutils.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <memory>

QString Utility::jsontoString(const QString &key, const QJsonValue &value)
{
    // A value that is not an object turns into an empty one, so the key is simply not found. Other
    // types are not converted: the number 5 gives an empty text.
    const QJsonValue v = value.toObject().value(key);
    return v.isString() ? v.toString() : QString();
}

bool Utility::jsontoBool(const QString &key, const QJsonValue &value)
{
    const QJsonValue v = value.toObject().value(key);
    return v.isBool() && v.toBool();
}

QVariant Utility::valuefromJsonDoc(const QString &key, const QJsonDocument &doc)
{
    if (!doc.isObject())
        return QVariant();
    // A missing key gives an invalid QVariant, the same as a document that holds no object.
    return doc.object().value(key).toVariant();
}

QJsonObject Utility::objfromJsonDoc(const QString &key, const QJsonDocument &doc)
{
    if (!doc.isObject())
        return QJsonObject();
    return doc.object().value(key).toObject();
}

QJsonArray Utility::listfromJson(const QString &key, const QJsonDocument &doc)
{
    if (!doc.isObject())
        return QJsonArray();
    return doc.object().value(key).toArray();
}

namespace {
QString lerTexto(int tag, bool *lido)
{
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(tag);
    // lido is optional; when given, it is set whatever the value turns out to be.
    if (lido)
        *lido = lida.lida;
    return lida.valor;
}
} // namespace

int Utility::lerConfigInt(int tag, bool *lido)
{
    bool ok = false;
    // The result 0 may be a stored zero or a text that is no number; lido tells only whether the
    // read worked.
    const int n = lerTexto(tag, lido).toInt(&ok);
    return ok ? n : 0;
}

bool Utility::LerInfoComandas(int *inicio, int *quantidade)
{
    int primeira = 9999;
    int total = 0;
    bool lido = false;
    const QString valor = lerTexto(ConfigTag::Comandas, &lido);
    if (!valor.isEmpty()) {
        // "100:50" gives start 100 and quantity 50; without a colon the quantity is 0. The start
        // value 9999 remains only for an empty setting, since a text that is no number reads as 0.
        const QStringList partes = valor.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        primeira = partes.value(0).trimmed().toInt();
        total = partes.value(1).trimmed().toInt();
    }
    if (inicio)
        *inicio = primeira;
    if (quantidade)
        *quantidade = total;
    return lido;
}

Money Utility::lerConfigFloat(int tag, bool *lido)
{
    // Stored with a point before the centavos; anything else reads as zero.
    return lerValorComPonto(lerTexto(tag, lido)).value_or(Money());
}

QString Utility::lerConfigString(int tag, bool *lido)
{
    return lerTexto(tag, lido);
}

QString Utility::satCFG(const QString &producao, const QString &desenvolvimento)
{
    // The comparison is exact and minds capitals; any other mode, an empty one included, selects
    // the development value.
    return satModo == QLatin1String("PRODUCAO") ? producao : desenvolvimento;
}

bool Utility::checkNewBDCep(const QString &name)
{
    return TabelasCep::daConfig(name).nova;
}

QString Utility::returnHost(const QString &printer)
{
    if (!printer.contains(QLatin1Char(':')))
        return QString();
    // The second part between colons: "a:b:c" gives "b".
    return printer.section(QLatin1Char(':'), 1, 1);
}

bool Utility::sameHost(const QString &printer1, const QString &printer2)
{
    const QString host1 = returnHost(printer1);
    const QString host2 = returnHost(printer2);
    return !host1.isEmpty() && !host2.isEmpty() && host1 != host2;
}

bool Utility::sendMsg(QTcpSocket *socket, const QString &ip, int port, const QString &message)
{
    if (!socket)
        return false;
    socket->connectToHost(ip, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    // The socket keeps what is written until the connection is up and sends it
    // then; flushing a socket that is still connecting would drop the message.
    QTextStream stream(socket);
    stream << message;
    // QTextStream has a buffer of its own, and this hands the text over to the socket.
    stream.flush();
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->flush();
    // True says that a socket was given, not that the message arrived: connecting goes on after
    // the return.
    return true;
}

QString Utility::getIpAddress()
{
    return DataBase::getIpAddress();
}

bool Utility::checkInternet()
{
    const QUrl url(InstallSettings::value(QStringLiteral("network/probeUrl"), QStringLiteral("http://www.google.com"))
                       .toString());
    const int waitMs = InstallSettings::value(QStringLiteral("network/probeTimeoutMs"), 10000).toInt();
    QNetworkAccessManager manager;
    // Declared after manager, so the reply is destroyed before the manager that made it.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Three events end the wait: the time limit, the first bytes, or the end of the request, which
    // also comes on an error.
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A setting of zero or less, or one that is no number, falls back to ten seconds; a zero timer
    // would end the wait at once.
    timer.start(waitMs > 0 ? waitMs : 10000);
    if (!reply->isFinished() && reply->bytesAvailable() == 0)
        loop.exec();
    // Taken before the abort, which closes the reply. Only body bytes count, so a reply without a
    // body reads as no connection.
    const bool answered = reply->bytesAvailable() > 0;
    if (!reply->isFinished())
        reply->abort();
    return answered;
}

void Utility::configBroker(const QString &, const QString &, const QString &, const QString &, const QString &,
                           AmqpClient *)
{
}
