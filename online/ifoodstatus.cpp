/*
 * Switches the store and single catalogue entries on and off at iFood and reads back how iFood
 * shows the store. Store changes go out only on the POS API; the merchant API is used for reading
 * store status and for changing products in bulk. mudarStatusLoja ties the remote change to the
 * shop's own setting, with iFood asked first and the local value and its stored copy changed
 * afterwards. The status read leaves its outcome in ifoodStatus and ifoodStatusMsg, which the
 * calls share with the rest of the program, as they do the token and the merchant ids.
 */
#include "online/ifoodstatus.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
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
    // A reason goes along only when closing; opening sends the status alone.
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
    // The POS token call is used directly, since the merchant API has already returned above. The
    // outcome of the status request is not passed on to the caller.
    iFood_token = iFood_getToken2(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                                  ifood_password, ifood_hostname);
    iFood_MerchantStatus2(ifood_merchantid, open, iFood_token);
}

bool mudarStatusLoja(bool open, QWidget *parent)
{
    const QString titulo = QStringLiteral("Status iFood");
    if (IfoodApi::merchantApi() && !open) {
        // This API opens and closes the store on iFood's portal only: no
        // longer reading orders here would leave the store open on iFood
        // with its orders never fetched.
        Utility::warning(parent, titulo,
                         QStringLiteral("Nesta versão do iFood a loja é fechada no Portal do Parceiro iFood.\n"
                                        "Os pedidos continuam sendo lidos enquanto ela estiver aberta lá."));
        return false;
    }
    // On the merchant API only an opening gets this far, and it skips the request: just the local
    // state changes. On the POS API a refused status returns before anything local is touched.
    if (!IfoodApi::merchantApi()) {
        iFood_token = getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                               ifood_password, ifood_hostname);
        if (!merchantStatus(ifood_merchantid, open, iFood_token)) {
            Utility::critical(parent, titulo,
                              QStringLiteral("O iFood não confirmou a mudança de status.\nNada foi alterado."));
            return false;
        }
    }
    const QString novo = open ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE");
    ifood_disponivel = novo;
    if (!QueryUtility::GravarConfig(ConfigTag::IfoodDisponivel, novo)) {
        Utility::critical(parent, titulo, QStringLiteral("Erro na gravação de dados!"));
        // Still true after a failed write: ifood_disponivel has already changed for this run, and
        // only the stored setting kept its former value.
        return true;
    }
    Utility::information(parent, titulo, QStringLiteral("Em alguns minutos seu STATUS será atualizado pelo iFood"));
    return true;
}

bool getMerchantStatus(const QString &token)
{
    if (IfoodApi::merchantApi())
        iFood_getStatus(token);
    return false;
}

bool iFood_getStatus(const QString &token)
{
    // The id list is fetched only while it is empty and then kept for later calls. If it stays
    // empty the loop makes no pass, read stays false and the last known status is left alone.
    if (ifoodMerchantID.isEmpty())
        ifoodMerchantID = iFood_getID(token);
    // One read per store served. The shop sees the store as open only while
    // every one of them is, with the message of the first one that is not.
    bool read = false;
    bool allOpen = true;
    QString lastMsg, closedMsg;
    for (const QString &store : ifoodMerchantID.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QJsonDocument reply = networkGet(
            IfoodApi::merchantBase() + QStringLiteral("/merchant/v1.0/merchants/%1/status").arg(IfoodApi::pathSegment(store)),
            token, false);
        qDebug() << "iFood_getStatus" << store << reply.toJson(QJsonDocument::Compact);
        // Within a store the last status object wins; a failed read keeps
        // what was known.
        const QJsonArray statuses = reply.array();
        // A reply that holds no array, as after a failed read, also gives an empty one here. The
        // store is then skipped and does not count as closed.
        if (statuses.isEmpty())
            continue;
        const QJsonObject status = statuses.last().toObject();
        const QString msg = status.value(QStringLiteral("message")).toObject().value(QStringLiteral("title")).toString();
        read = true;
        lastMsg = msg;
        // A missing "available" reads as false, so such a store counts as closed.
        if (!status.value(QStringLiteral("available")).toBool()) {
            // allOpen is tested before it is cleared, so only the first closed store sets the
            // message. With stores A open, B closed and C closed, B stores its title and clears
            // allOpen, C leaves that title in place, and the result is false with B's message.
            if (allOpen)
                closedMsg = msg;
            allOpen = false;
        }
    }
    // One store that answered is enough to replace the shared values; with none, both keep what
    // they had.
    if (read) {
        ifoodStatus = allOpen;
        ifoodStatusMsg = allOpen ? lastMsg : closedMsg;
    }
    return false;
}

bool updateStatus(const QJsonDocument &products, const QString &token)
{
    // Every store is sent the change; it succeeded only when all took it.
    const QJsonArray merchants = getMerchants(token).array();
    // Starting from false for an empty list keeps an account without merchants, or a failed read
    // of them, from passing as success. A refusal does not end the loop, so the remaining stores
    // are still sent the change.
    bool result = !merchants.isEmpty();
    for (const QJsonValue &v : merchants)
        if (!iFood_updateStatus4(v.toObject().value(QStringLiteral("id")).toString(), products, token))
            result = false;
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
    // Single entries are switched only through the POS API; on the merchant API this is false
    // without a request.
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
    // Both ids are filled in by one arg call, so a percent sequence in the merchant id cannot be
    // mistaken for the place of the code.
    const QString url = IfoodApi::posBase()
        + QStringLiteral("/v1.0/merchants/%1/skus/%2").arg(IfoodApi::pathSegment(merchantId), IfoodApi::pathSegment(code));
    return networkPatch(url, token, QJsonDocument(body)) == 0;
}

} // namespace Utility
