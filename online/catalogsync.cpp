#include "online/catalogsync.h"

#include "online/serviceapi.h"

#include <QJsonObject>
#include <QJsonValue>

namespace {
// Money travels as text with two decimals and a point.
QString money(float value)
{
    return QString::number(double(value), 'f', 2);
}

bool statusOf(const QJsonDocument &reply)
{
    const QJsonValue status = reply.object().value(QStringLiteral("status"));
    return status.isBool() && status.toBool();
}
} // namespace

bool Utility::updatePriceMX(int idPizzaria, const QString &id, float preco)
{
    QJsonObject body;
    body.insert(QStringLiteral("preco"), money(preco));
    body.insert(QStringLiteral("id_pizzaria"), idPizzaria);
    body.insert(QStringLiteral("id"), id);
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/itens/pricebypdv")));
}

bool Utility::updatePricePromoMX(int idPizzaria, const QString &id, float preco, float promo)
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("preco"), money(preco));
    body.insert(QStringLiteral("promo"), money(promo));
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/itens/pricepromo/%1").arg(idPizzaria)));
}
