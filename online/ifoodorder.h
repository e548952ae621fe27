// Storing an iFood order (merchant API or the older POS API) as an order of
// the shop: one header, its lines and one payment, in one transaction. The
// customer and the delivery data live only in the header texts obsfinal (14
// fields joined by ":") and dadosUser (a JSON object, merchant API only); no
// customer or address row is made.
#pragma once

#include <QJsonDocument>
#include <QString>

class Login;

namespace Utility {

// True only when header, every line and the payment were written and
// committed. No duplicate check here: the caller makes it.
bool insertOrder(Login *conn, const QString &orderId, const QJsonDocument &order);
// The same for an order of the older POS API: fetches the order by its id
// and stores it under that id. False at once, counting nothing, without a
// token.
bool iFood_Orders2v3(Login *conn, const QString &orderId, const QString &token);
// Writes the document to "<audit folder>/ifoodErro_<yyMMddhhmm>.txt"
// (replacing a file of that name); false when the file cannot be written.
bool saveJson(const QJsonDocument &document);
// The text without its characters of code 256 and above.
QString cleanQString(const QString &text);

} // namespace Utility
