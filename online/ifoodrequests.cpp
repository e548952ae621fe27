/*
 * Sends the status changes of an order to iFood, one POST per change. The functions without a
 * version in their name choose between a merchant API call and its POS API counterpart; each call
 * builds its address from the order id and turns the result of networkPost into true or false.
 * Most of them use the token they are handed, but atualStatusIfood first renews the shared
 * iFood_token and then goes through the same dispatchers. No order state is kept here, so a caller
 * learns the outcome only from the returned bool.
 */
#include "online/ifoodrequests.h"

#include "app/globals.h"
#include "online/ifoodclient.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace Utility {

bool iFood_CancellationRequestedV4(int code, const QString &reason, const QString &correlationId,
                                   const QString &token)
{
    // An empty token ends the call before any request, so false can mean either that nothing was
    // sent or that the request failed.
    if (token.isEmpty())
        return false;
    qDebug() << "iFood_CancellationRequestedV4" << correlationId;
    // The merchant API gets the code as text and the explanation under "reason": code 501 goes out
    // as "501". The POS API variant below sends the bare number 501 and names the explanation
    // "details", so the two bodies can't be swapped.
    const QJsonObject body{{QStringLiteral("cancellationCode"), QString::number(code)},
                           {QStringLiteral("reason"), reason}};
    const QString url = IfoodApi::merchantBase()
        + QStringLiteral("/order/v1.0/orders/%1/requestCancellation").arg(IfoodApi::pathSegment(correlationId));
    // networkPost reports success as 0; any other result counts as not taken.
    const bool ok = networkPost(url, token, QJsonDocument(body)) == 0;
    qDebug() << "iFood_CancellationRequestedV4" << (ok ? "ok" : "nok");
    return ok;
}

bool iFood_CancellationRequestedV3(int code, const QString &reason, const QString &correlationId,
                                   const QString &token)
{
    if (token.isEmpty())
        return false;
    const QJsonObject body{{QStringLiteral("cancellationCode"), code}, {QStringLiteral("details"), reason}};
    const QString url = IfoodApi::posBase()
        + QStringLiteral("/v3.0/orders/%1/statuses/cancellationRequested").arg(IfoodApi::pathSegment(correlationId));
    const bool ok = networkPost(url, token, QJsonDocument(body)) == 0;
    qDebug() << "iFood_CancellationRequestedV3" << (ok ? "ok" : "nok");
    return ok;
}

bool cancellationRequested(int code, const QString &reason, const QString &correlationId, const QString &token)
{
    if (IfoodApi::merchantApi())
        return iFood_CancellationRequestedV4(code, reason, correlationId, token);
    return iFood_CancellationRequestedV3(code, reason, correlationId, token);
}

bool iFood_Delivery2(const QString &correlationId)
{
    const QString url =
        IfoodApi::posBase() + QStringLiteral("/v1.0/orders/%1/statuses/delivery").arg(IfoodApi::pathSegment(correlationId));
    // The status is named by the address alone, so the body is an empty document. The shared
    // iFood_token is used as it stands, without being renewed here.
    const bool ok = networkPost(url, iFood_token, QJsonDocument()) == 0;
    qDebug() << "iFood_Delivery2" << (ok ? "ok" : "nok");
    return ok;
}

bool delivery(const QString &correlationId, const QString &token)
{
    Q_UNUSED(token) // the POS API call always goes with the program-wide token
    // The merchant API has no delivered status: nothing to send there.
    if (IfoodApi::merchantApi())
        return true;
    return iFood_Delivery2(correlationId);
}

namespace {
// Common tail of the calls that need no token check or body of their own. nome serves only the log
// line. A caller that must not send without a token has to test it before coming here, as the
// ready calls do.
bool post(const char *nome, const QString &url, const QString &token, const QJsonDocument &body = QJsonDocument())
{
    const bool ok = Utility::networkPost(url, token, body) == 0;
    qDebug() << nome << (ok ? "ok" : "nok");
    return ok;
}

// With the id "abc" and the action "confirm" this gives the merchant base followed by
// "/order/v1.0/orders/abc/confirm". Both values go into one arg call, which fills the places in a
// single pass: a percent sequence inside the id, such as "%20", is not taken for a place to fill,
// as it could be with chained arg calls.
QString merchantOrder(const QString &correlationId, const char *acao)
{
    return IfoodApi::merchantBase()
        + QStringLiteral("/order/v1.0/orders/%1/%2").arg(IfoodApi::pathSegment(correlationId), QLatin1String(acao));
}

// The version is a parameter because the POS statuses used here do not share one: confirmation,
// dispatch and integration go to v1.0, while readyToDeliver and the two answers to a consumer's
// cancellation go to v2.0.
QString posOrder(const char *versao, const QString &correlationId, const char *status)
{
    return IfoodApi::posBase()
        + QStringLiteral("/%1/orders/%2/statuses/%3")
              .arg(QLatin1String(versao), IfoodApi::pathSegment(correlationId), QLatin1String(status));
}
} // namespace

bool iFood_Confirmation4(const QString &correlationId, const QString &token)
{
    return post("iFood_Confirmation4", merchantOrder(correlationId, "confirm"), token);
}

bool iFood_Confirmation2(const QString &correlationId, const QString &token)
{
    return post("iFood_Confirmation2", posOrder("v1.0", correlationId, "confirmation"), token);
}

bool getConfirmation(const QString &correlationId, const QString &token)
{
    if (IfoodApi::merchantApi())
        return iFood_Confirmation4(correlationId, token);
    return iFood_Confirmation2(correlationId, token);
}

bool iFood_readyToDeliverV4(const QString &correlationId, const QString &token)
{
    if (token.isEmpty())
        return false;
    return post("iFood_readyToDeliverV4", merchantOrder(correlationId, "readyToPickup"), token);
}

bool iFood_readyToDeliver(const QString &correlationId, const QString &token)
{
    if (token.isEmpty())
        return false;
    return post("iFood_readyToDeliver", posOrder("v2.0", correlationId, "readyToDeliver"), token);
}

bool readyToDeliver(const QString &correlationId, const QString &token)
{
    if (IfoodApi::merchantApi())
        return iFood_readyToDeliverV4(correlationId, token);
    return iFood_readyToDeliver(correlationId, token);
}

bool iFood_DispatchV4(const QString &correlationId, const QString &token)
{
    // The id is logged before the request goes out; post itself logs only the name and the
    // outcome.
    qDebug() << "iFood_DispatchV4" << correlationId;
    return post("iFood_DispatchV4", merchantOrder(correlationId, "dispatch"), token);
}

bool iFood_Dispatch2(const QString &correlationId, const QString &token)
{
    qDebug() << "iFood_Dispatch2" << correlationId;
    return post("iFood_Dispatch2", posOrder("v1.0", correlationId, "dispatch"), token);
}

bool dispatchOnline(const QString &correlationId, const QString &token)
{
    if (IfoodApi::merchantApi())
        return iFood_DispatchV4(correlationId, token);
    return iFood_Dispatch2(correlationId, token);
}

bool iFood_CancellationAccepted(const QString &correlationId, const QString &token)
{
    return post("iFood_CancellationAccepted", posOrder("v2.0", correlationId, "consumerCancellationAccepted"), token);
}

bool iFood_CancellationDenied(const QString &correlationId, const QString &token)
{
    return post("iFood_CancellationDenied", posOrder("v2.0", correlationId, "consumerCancellationDenied"), token);
}

bool cancellationAccepted(const QString &correlationId, const QString &token)
{
    // To the caller this false looks the same as a POS request that failed; only the API
    // generation in use tells them apart.
    if (IfoodApi::merchantApi())
        return false;
    return iFood_CancellationAccepted(correlationId, token);
}

bool cancellationDenied(const QString &correlationId, const QString &token)
{
    if (IfoodApi::merchantApi())
        return false;
    return iFood_CancellationDenied(correlationId, token);
}

bool iFood_Integration2(const QString &correlationId, const QString &token)
{
    return post("iFood_Integration2", posOrder("v1.0", correlationId, "integration"), token);
}

// Unlike the order statuses, this address names no order: the events being acknowledged travel in
// the body, passed on exactly as received.
bool iFood_Acknowledgment22(const QJsonDocument &events, const QString &token)
{
    return post("iFood_Acknowledgment22", IfoodApi::posBase() + QStringLiteral("/v1.0/events/acknowledgment"), token,
                events);
}

bool atualStatusIfood(const QString &correlationId, const QString &obsfinal)
{
    // split keeps empty parts, so a field's position holds even when earlier ones are blank.
    // "a:b:c:d:e:f:g:h:TAKEOUT" yields nine parts and part 8 is "TAKEOUT"; a text with eight parts
    // or fewer falls back to "DELIVERY". A ninth part that is present but empty is not "DELIVERY"
    // and so takes the ready path.
    const QStringList campos = obsfinal.split(QLatin1Char(':'));
    const QString modo = campos.size() > 8 ? campos.at(8) : QStringLiteral("DELIVERY");
    // The result replaces the shared token even when it is empty, which is why it is tested right
    // after; the confirmation and dispatch calls would otherwise post without one.
    iFood_token = getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                           ifood_password, ifood_hostname);
    if (iFood_token.isEmpty())
        return false;
    // Exactly one status is sent per call, and each dispatcher then picks the API generation by
    // itself.
    const bool ok = modo == QLatin1String("DELIVERY") ? dispatchOnline(correlationId, iFood_token)
                                                       : readyToDeliver(correlationId, iFood_token);
    qDebug() << "atualStatusIfood" << ok << correlationId;
    return ok;
}

} // namespace Utility
