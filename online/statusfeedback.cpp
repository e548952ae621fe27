/*
 * Reports shop and order changes to the online-ordering service. Each routine packs its arguments
 * into a JSON object, or passes on the one it was given, hands it to apiNetworkPut and reduces the
 * reply to a bool through statusOf. The call waits for the answer or the time-out, and nothing is
 * retried or remembered here, so a caller that gets false must decide whether to send again. After
 * a time-out false does not prove that the service ignored the change.
 */
#include "online/statusfeedback.h"

#include "online/serviceapi.h"

#include <QDebug>

namespace {
// Only a boolean true counts; a missing status, a text "true" or an empty
// (failed) document are all failures.
bool statusOf(const QJsonDocument &doc)
{
    if (!doc.isObject())
        return false;
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    return status.isBool() && status.toBool();
}
} // namespace

bool Utility::updateMesas(const QJsonObject &mesas)
{
    qDebug() << "inicio";
    return statusOf(apiNetworkPut(mesas, QStringLiteral("/api/merchants/updatemesas")));
}

bool Utility::orderStatusApi(int idPedido, int status, const QString &infoFinal)
{
    QJsonObject body;
    body.insert(QStringLiteral("status"), status);
    // The key is sent even when the note is empty.
    body.insert(QStringLiteral("info_final"), infoFinal);
    body.insert(QStringLiteral("id_pedido"), idPedido);
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/orders/orderstatus")));
}

bool Utility::aproveStatusApi(int idPedido, int status)
{
    QJsonObject body;
    body.insert(QStringLiteral("status"), status);
    body.insert(QStringLiteral("id_pedido"), idPedido);
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/orders/aproveorder")));
}

bool Utility::atualizaStatusApi(int idMoxaro, int status)
{
    if (idMoxaro == 0)
        return false;
    qDebug() << "atualizaStatusApi " << idMoxaro << status;
    QJsonObject body;
    // The state travels as text here, while the order routines above send their status number
    // unchanged.
    body.insert(QStringLiteral("status"), status == 1 ? QStringLiteral("OPEN") : QStringLiteral("CLOSED"));
    body.insert(QStringLiteral("id_pizzaria"), idMoxaro);
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/merchants/status")));
}

bool Utility::updateWait(int idMoxaro, int espera)
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), idMoxaro);
    body.insert(QStringLiteral("espera"), espera);
    const QJsonDocument reply = apiNetworkPut(body, QStringLiteral("/api/merchants/wait"));
    // The whole reply is traced because the bool hides the cause: a time-out shows an empty
    // document, an answer with a false status shows its body.
    qDebug() << "updateWait" << reply;
    return statusOf(reply);
}

bool Utility::updateTakeOff(int idMoxaro, int takeoff)
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), idMoxaro);
    body.insert(QStringLiteral("takeoff"), takeoff);
    const QJsonDocument reply = apiNetworkPut(body, QStringLiteral("/api/merchants/takeoff"));
    qDebug() << "updateTakeOff" << reply;
    return statusOf(reply);
}
