// The iFood requests the catalogue screens need: bearer-token GET and PATCH,
// the access tokens of the two API generations (merchant API and the older
// POS API), the price changes and the product list of the store's catalogue.
// Every request runs on the UI thread and waits for its reply in a local
// event loop, bounded by IfoodApi::timeoutMs().
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>

namespace Utility {

// Request functions. The "Authorization" header is "bearer " + token.
// error, when given, receives the reply's network error code.
QJsonDocument networkGet(const QString &strUrl, const QString &token, bool jsonHeader, int *error = nullptr);
// Network error code: 0 success, anything else a failure (HTTP >= 400 too).
int networkPost(const QString &strUrl, const QString &token, const QJsonDocument &json);
// PUT and PATCH send the JSON text in UTF-8.
int networkPut(const QString &url, const QString &token, const QJsonDocument &body);
int networkPatch(const QString &url, const QString &token, const QJsonDocument &body);
// PATCH of a JSON text made by the caller (see IfoodApi::jsonText).
int networkPatch(const QString &url, const QString &token, const QByteArray &jsonText);

// Tokens. getToken returns the access token of the configured generation
// (ifoodVersao "4" = merchant API, anything else the POS API).
QString getToken(QString token, int *expira, const QString &clientid, const QString &clientsecret,
                 const QString &username, const QString &password, const QString &hostname);
QJsonDocument readToken(const QString &clientId);
bool updateToken(const QString &clientId, int expiresIn, const QString &accessToken, const QString &refreshToken,
                 QDateTime *hora);
QJsonDocument ifood_newSession(const QString &refreshToken, const QString &clientId, const QString &clientSecret,
                               const QString &grantType);
// The POS API token (password grant, sent as a form in the body). A new
// token is asked for when the countdown is below 31; only a token received
// restarts it.
QString iFood_getToken2(const QString &token, int *expira, const QString &id, const QString &secret,
                        const QString &user, const QString &password, const QString &host);
// The first step of the merchant authorisation: the user code to confirm on
// iFood's portal, the verifier and the portal address ("userCode",
// "authorizationCodeVerifier", "verificationUrlComplete").
QJsonDocument getUserCode(const QString &clientID);
// The ids of the account's merchants that are switched on in the store list,
// joined by ","; empty when none is (and then nothing is polled).
QString iFood_getID(const QString &token);

// Merchants and catalogue products (merchant API).
// error, when given, receives the reply's network error code.
QJsonDocument getMerchants(const QString &token, int *error = nullptr);
QJsonDocument getProducts(const QString &merchantId, int page, const QString &token);
QJsonDocument iFood_getProducts(const QString &merchantId, const QString &page, const QString &token);
// One row per distinct external code of the products of every store served
// (the stores switched on in the store list; every store of the account
// while none is).
void getProductsList(QStringList *codes, QStringList *names, QStringList *ids);
// The names whose code is empty, joined by ", ".
QString missingExtCode(const QStringList &names, const QStringList &codes);

// Prices. Amounts go with two decimals ("12.90"); the POS API price starts
// five minutes from now, in local time with the machine's UTC offset.
// updatePrices is true only when every store of the account took the prices.
bool updatePrices(const QJsonDocument &prices, const QString &token);
bool batchPrices(const QString &merchantId, const QJsonDocument &prices, const QString &token);
bool skuPrices(const QString &merchantId, const QString &code, Money price, const QString &token);
bool iFood_SkuPrices2(const QString &merchantId, const QString &code, Money price, const QString &token);

} // namespace Utility

namespace IfoodApi {

// True when ifoodVersao selects the merchant API.
bool merchantApi();
// Base URLs, from the installation settings "ifood/merchantBase" and
// "ifood/posBase" (tests point them at a local server).
QString merchantBase();
QString posBase();
// A request with cache bypass and, when bearer, the header
// "Authorization: bearer <token>".
QNetworkRequest request(const QUrl &url, const QString &token, bool bearer = true);
// Waits for the reply in a local event loop, at most timeoutMs; a reply that
// does not finish in time is aborted (TimeoutError). Takes the reply over.
struct Reply {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    bool finished = false;
};
Reply wait(QNetworkReply *reply, int timeoutMs);
// A value (order id, merchant id, item code) put in a path: one encoded
// segment.
QString pathSegment(const QString &value);
// Upper bound of one request's wait, in milliseconds ("ifood/timeoutMs").
int timeoutMs();
// The JSON text of a body in which the numbers under amountKeys (at any
// depth) are written with two decimals, as amounts: a float widened to
// double would travel as "12.899999618530273", and a plain JSON number
// drops the trailing zero of "12.90".
QByteArray jsonText(const QJsonDocument &doc, const QStringList &amountKeys);
// "-0300": the UTC offset of a local time, as iFood's dates carry it.
QString utcOffset(const QDateTime &local);
// The portal address of a user-code reply may be opened only when it is
// https on iFood's portal host ("ifood/portalHost").
bool isPortalUrl(const QUrl &url);

} // namespace IfoodApi
