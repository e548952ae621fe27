// Storing an order of the iFood merchant API as an order of the shop: one
// header, its lines and one payment, in one transaction. The customer and the
// delivery data live only in the header texts obsfinal (14 fields joined by
// ":") and dadosUser (a JSON object); no customer or address row is made.
#pragma once

#include <QJsonDocument>
#include <QString>

class Login;

namespace Utility {

// True only when header, every line and the payment were written and
// committed. No duplicate check here: the caller makes it.
bool insertOrder(Login *conn, const QString &orderId, const QJsonDocument &order);
// Writes the document to "<audit folder>/ifoodErro_<yyMMddhhmm>.txt"
// (replacing a file of that name); false when the file cannot be written.
bool saveJson(const QJsonDocument &document);
// The text without its characters of code 256 and above.
QString cleanQString(const QString &text);

} // namespace Utility
