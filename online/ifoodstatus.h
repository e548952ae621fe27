// The store's and the catalogue entries' availability on iFood: opening and
// closing the store, reading back the status iFood shows, and switching
// entries on and off. Each call picks the API generation by ifoodVersao
// ("4" the merchant API, anything else the older POS API).
#pragma once

#include <QJsonDocument>
#include <QString>

class QWidget;

namespace Utility {

// Store status. On the merchant API the store is opened and closed on
// iFood's own portal: merchantStatus sends nothing there.
bool merchantStatus(const QString &merchantId, bool open, const QString &token);
bool iFood_MerchantStatus2(const QString &merchantId, bool open, const QString &token);
// Renews iFood_token first (POS API only).
void iFoodMerchantStatus(bool open);
// The store switch of the shop's screens: the shop's state (ifood_disponivel
// and config tag 12) changes only once iFood took the new status, so that
// the order polling never stops while the store is still open on iFood. On
// the merchant API the store is closed on iFood's portal, so closing is
// refused here with a warning. Tells the operator the outcome under
// "Status iFood"; true when ifood_disponivel changed.
bool mudarStatusLoja(bool open, QWidget *parent);
// Reads the status of every store served into ifoodStatus (true while all
// are open) and ifoodStatusMsg (merchant API only); always false, the
// outcome is in those two values.
bool getMerchantStatus(const QString &token);
bool iFood_getStatus(const QString &token);

// Entry availability. updateStatus sends the same body to every merchant of
// the account (merchant API), true only when all of them took it; skuStatus
// switches one entry (POS API).
bool updateStatus(const QJsonDocument &products, const QString &token);
bool iFood_updateStatus4(const QString &merchantId, const QJsonDocument &products, const QString &token);
bool skuStatus(const QString &merchantId, const QString &code, bool available, const QString &token);
bool iFood_SkuStatus2(const QString &merchantId, const QString &code, bool available, const QString &token);

} // namespace Utility
