// The iFood order actions that the order screens need: asking iFood to cancel
// an order and reporting a courier order delivered. Each action picks the API
// generation from ifoodVersao ("4": the merchant API, else the older POS API)
// at every call and goes through the iFood client's POST.
#pragma once

#include <QString>

namespace Utility {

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
