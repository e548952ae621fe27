#include "online/ifoodstatus.h"

#include "app/globals.h"
#include "online/ifoodclient.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace Utility {

bool merchantStatus(const QString &merchantId, bool open, const QString &token)
{
    if (IfoodApi::merchantApi())
        return true;
    return iFood_MerchantStatus2(merchantId, open, token);
}

bool iFood_MerchantStatus2(const QString &merchantId, bool open, const QString &token)
{
    if (token.isEmpty())
        return false;
    const QJsonObject body = open ? QJsonObject{{QStringLiteral("status"), QStringLiteral("AVAILABLE")}}
                                  : QJsonObject{{QStringLiteral("status"), QStringLiteral("UNAVAILABLE")},
                                                {QStringLiteral("reason"), QStringLiteral("MANUTENCAO SISTEMA")}};
    const QString url = IfoodApi::posBase() + QStringLiteral("/v1.0/merchants/%1/statuses").arg(IfoodApi::pathSegment(merchantId));
    return networkPut(url, token, QJsonDocument(body)) == 0;
}

void iFoodMerchantStatus(bool open)
{
    if (IfoodApi::merchantApi())
        return;
    iFood_token = iFood_getToken2(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                                  ifood_password, ifood_hostname);
    iFood_MerchantStatus2(ifood_merchantid, open, iFood_token);
}

bool getMerchantStatus(const QString &token)
{
    if (IfoodApi::merchantApi())
        iFood_getStatus(token);
    return false;
}

bool iFood_getStatus(const QString &token)
{
    if (ifoodMerchantID.isEmpty())
        ifoodMerchantID = iFood_getID(token);
    const QJsonDocument reply = networkGet(
        IfoodApi::merchantBase() + QStringLiteral("/merchant/v1.0/merchants/%1/status").arg(IfoodApi::pathSegment(ifoodMerchantID)),
        token, false);
    qDebug() << "iFood_getStatus" << ifoodMerchantID << reply.toJson(QJsonDocument::Compact);
    // The last status object wins; a failed read keeps what was known.
    for (const QJsonValue &v : reply.array()) {
        const QJsonObject status = v.toObject();
        ifoodStatusMsg = status.value(QStringLiteral("message")).toObject().value(QStringLiteral("title")).toString();
        ifoodStatus = status.value(QStringLiteral("available")).toBool();
    }
    return false;
}

bool updateStatus(const QJsonDocument &products, const QString &token)
{
    bool result = false;
    for (const QJsonValue &v : getMerchants(token).array())
        result = iFood_updateStatus4(v.toObject().value(QStringLiteral("id")).toString(), products, token);
    return result;
}

bool iFood_updateStatus4(const QString &merchantId, const QJsonDocument &products, const QString &token)
{
    if (token.isEmpty())
        return false;
    const QString url = IfoodApi::merchantBase()
        + QStringLiteral("/catalog/v1.0/merchants/%1/products/status").arg(IfoodApi::pathSegment(merchantId));
    return networkPatch(url, token, products) == 0;
}

bool skuStatus(const QString &merchantId, const QString &code, bool available, const QString &token)
{
    if (IfoodApi::merchantApi())
        return false;
    return iFood_SkuStatus2(merchantId, code, available, token);
}

bool iFood_SkuStatus2(const QString &merchantId, const QString &code, bool available, const QString &token)
{
    if (token.isEmpty())
        return false;
    const QJsonObject body{
        {QStringLiteral("status"), available ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE")}};
    const QString url = IfoodApi::posBase()
        + QStringLiteral("/v1.0/merchants/%1/skus/%2").arg(IfoodApi::pathSegment(merchantId), IfoodApi::pathSegment(code));
    return networkPatch(url, token, QJsonDocument(body)) == 0;
}

} // namespace Utility
