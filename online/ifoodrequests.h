// The iFood order status actions: confirming, ready, dispatched, delivered,
// the shop's cancellation request and the answer to a customer's one. Each
// dispatcher picks the API generation from ifoodVersao ("4": the merchant API,
// else the older POS API) at every call and goes through the iFood client's
// POST; true when iFood took the status.
#pragma once

#include <QJsonDocument>
#include <QString>

namespace Utility {

bool iFood_CancellationRequestedV4(int code, const QString &reason, const QString &correlationId,
                                   const QString &token);
bool iFood_CancellationRequestedV3(int code, const QString &reason, const QString &correlationId,
                                   const QString &token);
// False with an empty token (nothing sent) or a failed request.
bool cancellationRequested(int code, const QString &reason, const QString &correlationId, const QString &token);

bool iFood_Delivery2(const QString &correlationId);
// POS API only: whether iFood took the status. The merchant API has no such
// status: true without a request.
bool delivery(const QString &correlationId, const QString &token);

// Confirmation: sent even with an empty token (without "Authorization").
bool iFood_Confirmation4(const QString &correlationId, const QString &token);
bool iFood_Confirmation2(const QString &correlationId, const QString &token);
bool getConfirmation(const QString &correlationId, const QString &token);

// Ready for pick-up: nothing sent and false with an empty token.
bool iFood_readyToDeliverV4(const QString &correlationId, const QString &token);
bool iFood_readyToDeliver(const QString &correlationId, const QString &token);
bool readyToDeliver(const QString &correlationId, const QString &token);

bool iFood_DispatchV4(const QString &correlationId, const QString &token);
bool iFood_Dispatch2(const QString &correlationId, const QString &token);
bool dispatchOnline(const QString &correlationId, const QString &token);

// The customer's cancellation request, answered; the merchant API has no
// such statuses: false without a request.
bool iFood_CancellationAccepted(const QString &correlationId, const QString &token);
bool iFood_CancellationDenied(const QString &correlationId, const QString &token);
bool cancellationAccepted(const QString &correlationId, const QString &token);
bool cancellationDenied(const QString &correlationId, const QString &token);

// POS API, used by its event polling.
bool iFood_Integration2(const QString &correlationId, const QString &token);
bool iFood_Acknowledgment22(const QJsonDocument &events, const QString &token);

// An order that left the counter: "dispatch" for a delivery (field 8 of
// obsfinal, "DELIVERY" when absent), "ready" for any other mode. Renews
// iFood_token first; false when no token could be had.
bool atualStatusIfood(const QString &correlationId, const QString &obsfinal);

} // namespace Utility
