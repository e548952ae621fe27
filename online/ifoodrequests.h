// The iFood order actions that the order screens need: asking iFood to cancel
// an order and reporting a courier order delivered. Each action picks the API
// generation from ifoodVersao ("4": the merchant API, else the older POS API)
// at every call. Base addresses are installation settings
// ("ifood/merchantBaseUrl", "ifood/posBaseUrl"); no trace shows a token.
#pragma once

#include <QJsonDocument>
#include <QString>
#include <QUrl>

namespace Utility {

// POST with a JSON body and, for a non-empty token, the bearer header. The
// result is the reply's network error code: 0 on success (HTTP below 400).
// The wait is bounded (setting "ifood/timeoutMs", default 15 s) so that a
// silent peer cannot freeze the screen.
int networkPost(const QString &strUrl, const QString &token, const QJsonDocument &json);

bool iFood_CancellationRequestedV4(int code, const QString &reason, const QString &correlationId,
                                   const QString &token);
bool iFood_CancellationRequestedV3(int code, const QString &reason, const QString &correlationId,
                                   const QString &token);
// False with an empty token (nothing sent) or a failed request.
bool cancellationRequested(int code, const QString &reason, const QString &correlationId, const QString &token);

bool iFood_Delivery2(const QString &correlationId);
// POS API only (the merchant API has no such status); always true.
bool delivery(const QString &correlationId, const QString &token);

} // namespace Utility

namespace IFoodApi {
QUrl merchantBase();
QUrl posBase();
// True when ifoodVersao selects the merchant API.
bool isMerchantApi();
} // namespace IFoodApi
