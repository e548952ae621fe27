// The store's catalogue on iFood, on the older POS API whatever generation
// the settings choose: categories, the items ("skus") in them, the option
// groups ("complementos") and the links between them, and an item's JPEG
// picture. Callers pass the POS API token (Utility::iFood_getToken2); with an
// empty token nothing is sent.
#pragma once

#include <QJsonDocument>
#include <QString>

namespace Utility {

// Reads: the reply document; empty for an empty token, a failed request or a
// reply that is not JSON.
QJsonDocument iFood_categoriesMenu(const QString &merchantId, const QString &token);
QJsonDocument iFood_categoriesItens(const QString &merchantId, const QString &categoryId, const QString &token);
QJsonDocument iFood_optionGroups(const QString &merchantId, const QString &itemId, const QString &token);

// JSON writes: true when iFood took the body.
bool iFood_addCategories(const QJsonDocument &category, const QString &token);
bool iFood_editCategories(const QJsonDocument &category, const QString &token);
bool iFood_linkCategories(const QString &categoryCode, const QJsonDocument &link, const QString &token);
bool iFood_addComplement(const QJsonDocument &group, const QString &token);
bool iFood_editGroup(const QString &groupCode, const QJsonDocument &group, const QString &token);
bool iFood_linkOptionGroup(const QString &itemCode, const QJsonDocument &link, const QString &token);
bool iFood_linkOptionGroups(const QString &groupCode, const QJsonDocument &link, const QString &token);

// Item writes, sent as a multipart form (the item as its "sku" part, and on
// a change the picture as its "file" part when a file name is given). These
// answer a failure flag: true when the request failed or was not sent.
bool iFood_addItem(const QJsonDocument &item, const QString &token);
bool iFood_editItem(const QString &itemCode, const QJsonDocument &item, const QString &token,
                    const QString &fileName, const QString &category);
bool iFood_editComplement(const QString &itemCode, const QJsonDocument &item, const QString &token,
                          const QString &fileName, const QString &groupCode);

} // namespace Utility
