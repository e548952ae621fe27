#include "online/ifoodpolling.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "online/ifood_lojas.h"
#include "online/ifoodclient.h"
#include "online/ifoodorder.h"
#include "online/ifoodrequests.h"
#include "online/ifoodstatus.h"
#include "online/pedidorecusado.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr int kAckTimeoutMs = 10000;

// The body, empty when there was no answer in time or the request failed.
QByteArray readReply(QNetworkReply *raw, int timeoutMs, QNetworkReply::NetworkError *error)
{
    const IfoodApi::Reply reply = IfoodApi::wait(raw, timeoutMs);
    *error = reply.error;
    return reply.error == QNetworkReply::NoError ? reply.body : QByteArray();
}

QJsonObject ackEntry(const QJsonObject &event)
{
    QJsonObject entry;
    for (const char *key : {"createdAt", "fullCode", "code", "orderId", "id"})
        entry.insert(QLatin1String(key), event.value(QLatin1String(key)));
    entry.insert(QStringLiteral("metadata"), QJsonObject{{QStringLiteral("additionalProp1"), QJsonObject()},
                                                         {QStringLiteral("additionalProp2"), QJsonObject()},
                                                         {QStringLiteral("additionalProp3"), QJsonObject()}});
    return entry;
}

bool g_polling = false;
bool g_semLoja = false;

// The stores to poll when none is known yet. A shop that never read its
// store list gets it read and stored here (its stores come switched on);
// one that switched every store off keeps them off. Sets g_semLoja when
// the answer is that no store can be polled, not when iFood was out of
// reach.
QString lojasParaPolling(const QString &token)
{
    g_semLoja = false;
    const int guardadas = ifood_lojas::lojasGuardadas();
    if (guardadas < 0)
        return QString();
    if (guardadas > 0) {
        g_semLoja = QueryUtility::lerLojasAtivas().isEmpty();
        return QString();
    }
    if (token.isEmpty())
        return QString();
    int erro = 0;
    const QJsonDocument lojas = Utility::getMerchants(token, &erro);
    if (erro != 0 || !ifood_lojas::listaValida(lojas))
        return QString();
    if (!ifood_lojas::gravarLista(QJsonDocument(lojas.array()))) {
        qWarning() << "poolingOnline: lista de lojas iFood não gravada";
        return QString();
    }
    const QStringList ativas = QueryUtility::lerLojasAtivas();
    QStringList ids;
    for (const QJsonValue &loja : lojas.array()) {
        const QString id = loja.toObject().value(QStringLiteral("id")).toString();
        if (ativas.contains(id) && !ids.contains(id))
            ids << id;
    }
    g_semLoja = ids.isEmpty();
    return ids.join(QLatin1Char(','));
}

// Asks iFood to cancel an order the shop refused at the door; true, and
// kept, once iFood took the request.
bool pedirCancelamentoRecusado(const QString &orderId, const QString &token)
{
    bool pedido = false;
    if (IfoodApi::merchantApi()) {
        pedido = Utility::cancellationRequested(501, QStringLiteral("PROBLEMAS DE SISTEMA"), orderId, token);
    } else {
        // The older API takes a cancellation only after the integration.
        pedido = Utility::iFood_Integration2(orderId, token)
            && Utility::iFood_CancellationRequestedV3(801, QStringLiteral("Problemas ao receber os itens do pedido"),
                                                      orderId, token);
    }
    if (pedido && !PedidoRecusado::marcarAvisado(PedidoRecusado::kIfood, orderId))
        qWarning() << "iFood: pedido de cancelamento não marcado" << orderId;
    return pedido;
}

} // namespace

bool Utility::ifoodSemLojaAtiva()
{
    return g_semLoja;
}

bool Utility::poolingOnline(Login *conn, const QString &token)
{
    const bool merchant = IfoodApi::merchantApi();
    if (merchant && ifood_disponivel != QLatin1String("AVAILABLE"))
        return false;
    // The waits process events: a cycle started meanwhile would see the same
    // unacknowledged events and could handle them twice.
    if (g_polling)
        return false;
    // No store of the account switched on: an empty merchants header would
    // bring the events of every store.
    if (merchant && ifoodID.trimmed().isEmpty()) {
        g_polling = true;
        ifoodID = lojasParaPolling(token);
        g_polling = false;
        if (ifoodID.isEmpty()) {
            qDebug() << "poolingOnline: nenhuma loja iFood ativa";
            return false;
        }
    }
    g_semLoja = false;
    g_polling = true;
    bool result = false;
    if (!merchant) {
        result = iFood_Pooling2V3(conn, token);
    } else {
        ifoodPooling = Clock::now();
        const QJsonDocument events = iFood_Pooling4(token, ifoodID);
        result = processOrder(conn, events, token);
        getMerchantStatus(token);
    }
    g_polling = false;
    return result;
}

QJsonDocument Utility::iFood_Pooling4(const QString &token, const QString &id)
{
    if (id.trimmed().isEmpty())
        return QJsonDocument();
    QUrl url(IfoodApi::merchantBase() + QStringLiteral("/order/v1.0/events:polling"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("groups"), QStringLiteral("ORDER_STATUS,DELIVERY"));
    url.setQuery(query);
    QNetworkRequest request = IfoodApi::request(url, token);
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("x-polling-merchants", id.toUtf8());
    QNetworkAccessManager manager;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    const QByteArray body = readReply(manager.get(request), IfoodApi::timeoutMs(), &error);
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    qDebug() << "iFood_Pooling4" << error << (doc.isArray() ? doc.array().size() : 0);
    return doc;
}

QJsonDocument Utility::iFoodGetOrderDetail(const QString &id, const QString &token)
{
    const QUrl url(IfoodApi::merchantBase() + QStringLiteral("/order/v1.0/orders/") + IfoodApi::pathSegment(id));
    QNetworkRequest request = IfoodApi::request(url, token);
    request.setRawHeader("accept", "application/json");
    QNetworkAccessManager manager;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    const QByteArray body = readReply(manager.get(request), IfoodApi::timeoutMs(), &error);
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // Only the object is an order; anything else is no order at all.
    return doc.isObject() ? doc : QJsonDocument();
}

bool Utility::iFoodAckV4(const QJsonDocument &record, const QString &token)
{
    QNetworkRequest request = IfoodApi::request(
        QUrl(IfoodApi::merchantBase() + QStringLiteral("/order/v1.0/events/acknowledgment")), token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    qDebug() << "iFoodAckV4" << record.array().size();
    QNetworkAccessManager manager;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    readReply(manager.post(request, record.toJson(QJsonDocument::Compact)), kAckTimeoutMs, &error);
    if (error != QNetworkReply::NoError) {
        qDebug() << "saiu > error iFoodAckV4" << error;
        return false;
    }
    qDebug() << "saiu > OK iFoodAckV4";
    return true;
}

bool Utility::checkOrderId(const QString &orderID)
{
    // Any age: iFood order ids are unique, and an order polled again after a
    // day must not come in twice.
    QSqlQuery query;
    query.prepare(QStringLiteral("select 1 from ifood_pedido where correlationid=:id union all"
                                 " select 1 from pedido where correlationid=:id2 and user_entrada='IFOOD' limit 1"));
    query.bindValue(QStringLiteral(":id"), orderID);
    query.bindValue(QStringLiteral(":id2"), orderID);
    if (!QueryUtility::exec(query)) {
        // Unknown is not "new": storing it might store it twice.
        qDebug() << "checkOrderId falhou" << orderID;
        return true;
    }
    return query.next();
}

bool Utility::CancelbyUser(const QString &CorrelationId, int status)
{
    // A repeated event must keep the status saved before the first one: the
    // order screens restore it when the cancellation is denied.
    QSqlQuery current;
    current.prepare(QStringLiteral("select status from pedido where correlationid=:id"));
    current.bindValue(QStringLiteral(":id"), CorrelationId);
    if (QueryUtility::exec(current) && current.next() && current.value(0).toInt() == status)
        return false;
    return QueryUtility::CancelbyCorrelation(CorrelationId, status);
}

bool Utility::processOrder(Login *conn, const QJsonDocument &jsonDoc, const QString &token)
{
    const QJsonArray events = jsonDoc.isArray() ? jsonDoc.array() : QJsonArray();
    qDebug() << " processOrder" << events.size();
    if (events.isEmpty())
        return false;

    // Orders iFood cancelled in this batch: the events of an order refused
    // at the door are acknowledged once iFood has cancelled it.
    QSet<QString> cancelledNow;
    for (const QJsonValue &v : events) {
        const QJsonObject event = v.toObject();
        if (event.value(QStringLiteral("fullCode")).toString() == QLatin1String("CANCELLED"))
            cancelledNow.insert(event.value(QStringLiteral("orderId")).toString());
    }

    bool result = false;
    QJsonArray ack;
    for (const QJsonValue &v : events) {
        const QJsonObject event = v.toObject();
        const QString orderId = event.value(QStringLiteral("orderId")).toString();
        const QString code = event.value(QStringLiteral("fullCode")).toString();
        bool handled = true;
        if (code == QLatin1String("PLACED") && !orderId.isEmpty()) {
            const PedidoRecusado::Situacao recusa = PedidoRecusado::situacao(PedidoRecusado::kIfood, orderId);
            if (!recusa.lida) {
                // Unknown whether it was refused: nothing is done with it
                // until it is known.
                handled = false;
            } else if (recusa.existe) {
                // Refused at an earlier poll; iFood sends it again until it
                // cancels the order. The operator was told then.
                if (!recusa.avisado && pedirCancelamentoRecusado(orderId, token))
                    qDebug() << "processOrder: cancelamento do pedido recusado pedido de novo" << orderId;
                handled = recusa.cancelado || cancelledNow.contains(orderId);
            } else if (!checkOrderId(orderId)) {
                const QJsonDocument order = iFoodGetOrderDetail(orderId, token);
                bool known = false;
                QString motivo;
                result = insertOrder(conn, orderId, order, &known, &motivo);
                if (result) {
                    ifood_alarme = true;
                } else if (!motivo.isEmpty()) {
                    // Refused at the door: not acknowledged, and iFood is
                    // asked to cancel it, as for an order that cannot be
                    // stored.
                    ifood_error = 2;
                    pedirCancelamentoRecusado(orderId, token);
                    handled = cancelledNow.contains(orderId);
                } else if (!known) {
                    ifood_error = 2;
                    // Left unacknowledged, the event comes again and the
                    // store is tried again; after the third failure in a row
                    // the order is saved to file (counter back to 0) and given
                    // up on iFood.
                    if (rxErrorIfood == 0)
                        cancellationRequested(501, QStringLiteral("PROBLEMAS DE SISTEMA"), orderId, token);
                    else
                        handled = false;
                }
            }
        } else if (code == QLatin1String("CANCELLED")) {
            const PedidoRecusado::Situacao recusa = PedidoRecusado::situacao(PedidoRecusado::kIfood, orderId);
            if (!recusa.lida) {
                handled = false;
            } else if (recusa.existe) {
                // An order the shop refused: nothing of it is here to mark.
                if (!recusa.cancelado && !PedidoRecusado::marcarCancelado(PedidoRecusado::kIfood, orderId))
                    handled = false;
            } else {
                qDebug() << "CANCELLED - troca status do pedido para ST_CANCELIFOOD" << orderId;
                result = CancelbyUser(orderId, Status::CancIfood);
                ifood_alarme = true;
                ifood_error = 5;
            }
        }
        if (handled)
            ack.append(ackEntry(event));
    }
    if (!ack.isEmpty())
        iFoodAckV4(QJsonDocument(ack), token);
    return result;
}

namespace {

QString eventText(const QJsonObject &event, const char *key)
{
    const QJsonValue v = event.value(QLatin1String(key));
    if (!v.isDouble())
        return v.toString();
    const double numeroJson = v.toDouble();
    return QString::number(numeroJson, 'g', 15);
}

// The events whose order needs nothing more from this cycle.
bool clearedByAck(const QString &code)
{
    static const QStringList codes{QStringLiteral("CONFIRMED"),  QStringLiteral("CANCELLED"),
                                   QStringLiteral("CONCLUDED"),  QStringLiteral("DISPATCHED"),
                                   QStringLiteral("DELIVERED"),  QStringLiteral("INTEGRATED")};
    return codes.contains(code);
}

} // namespace

bool Utility::iFood_Pooling2V3(Login *conn, const QString &token)
{
    if (token.isEmpty())
        return false;
    const QJsonDocument events =
        networkGet(IfoodApi::posBase() + QStringLiteral("/v2.0/events%3Apolling"), token, false);
    qDebug() << "iFood_Pooling2V3 " << (events.isArray() ? events.array().size() : 0);
    ifoodPooling = Clock::now();

    QJsonArray ack;
    const QJsonArray list = events.isArray() ? events.array() : QJsonArray();
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject event = list.at(i).toObject();
        const QString id = eventText(event, "id");
        const QString code = eventText(event, "code");
        const QString correlationId = eventText(event, "correlationId");
        qDebug() << "order " << i << id << code;
        if (code == QLatin1String("PLACED")) {
            // The cycle leaves "PLACED" unacknowledged, so iFood may offer it
            // again: an order already here is not stored twice, and one
            // refused at the door is not fetched again.
            const PedidoRecusado::Situacao recusa =
                correlationId.isEmpty() ? PedidoRecusado::Situacao{true, false, false, false}
                                        : PedidoRecusado::situacao(PedidoRecusado::kIfood, correlationId);
            bool known = correlationId.isEmpty() || !recusa.lida || recusa.existe || checkOrderId(correlationId);
            QString motivo;
            if (recusa.existe) {
                if (!recusa.avisado)
                    pedirCancelamentoRecusado(correlationId, token);
            } else if (known) {
                qDebug() << "iFood_Pooling2V3 pedido já gravado" << correlationId;
            } else if (iFood_Orders2v3(conn, correlationId, token, &known, &motivo)) {
                ifood_alarme = true;
                qDebug() << "iFood_Pooling2V3 >> ok";
                if (iFood_Integration2(correlationId, token)) {
                    qDebug() << "iFood_Integration2" << correlationId;
                    QueryUtility::gravaAuditoria(QStringLiteral("iFood_Integration2"), false);
                } else {
                    ifood_error = 2;
                    qDebug() << "erro iFood_Integration2" << ifood_error;
                }
            } else if (known) {
                qDebug() << "iFood_Pooling2V3 pedido já gravado" << correlationId;
            } else if (!motivo.isEmpty()) {
                // Refused at the door: the same values would come every time,
                // so it is given up on iFood at once.
                ifood_error = 2;
                pedirCancelamentoRecusado(correlationId, token);
            } else {
                qDebug() << "erro iFood_Orders2 >> rejection " << correlationId;
                // Back to 0 right after a failure: the third in a row, and the
                // order was saved to file; give it up on iFood.
                if (rxErrorIfood == 0) {
                    ifood_error = 3;
                    if (iFood_Integration2(correlationId, token))
                        iFood_CancellationRequestedV3(801, QStringLiteral("Problemas ao receber os itens do pedido"),
                                                      correlationId, token);
                }
            }
            const QDateTime now = Clock::now();
            if (ifood_error != 0 && !(now < ifood_horaAlarme)) {
                QueryUtility::gravaAuditoria(QStringLiteral("iFood_error:") + QString::number(ifood_error), false);
                ifood_horaAlarme = now.addSecs(180);
            }
        } else if (code == QLatin1String("CANCELLATION_REQUESTED")) {
            qDebug() << "CANCELLATION_REQUESTED " << correlationId;
            CancelbyUser(correlationId, Status::CancReq);
        } else if (code == QLatin1String("CANCELLED")) {
            qDebug() << "CANCELLED - troca status do pedido para ST_CANCELIFOOD" << correlationId;
            CancelbyUser(correlationId, Status::CancIfood);
        }
        qDebug() << "erro iFood_Orders >> rejection " << code << "ifood_error:" << ifood_error;
        if (clearedByAck(code)) {
            qDebug() << "limpar  " << correlationId;
            ack.append(QJsonObject{{QStringLiteral("id"), id}});
        }
    }
    if (!ack.isEmpty()) {
        qDebug() << "vai limpar pooling";
        iFood_Acknowledgment22(QJsonDocument(ack), token);
    }
    return ifood_error != 0;
}
