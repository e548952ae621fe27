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
// committed. The order's id has a unique key, checked inside the
// transaction: an order stored already gives false with alreadyStored set
// (nothing written, nothing counted as a failure). Times are read with the
// zone they state. Every amount, quantity and price is checked first, and
// the items' total must agree with the lines: an order that fails is refused
// at the door (false with *motivoRecusa set): nothing written, nothing
// counted, kept in PedidoRecusado with its reason. Other failures (a code not
// in the menu, a broken document, the database) are counted per order: the
// third in a row saves the document to the error file and sets rxErrorIfood
// back to 0.
bool insertOrder(Login *conn, const QString &orderId, const QJsonDocument &order, bool *alreadyStored = nullptr,
                 QString *motivoRecusa = nullptr);
// The same for an order of the older POS API: fetches the order by its id
// and stores it under that id. False at once, counting nothing, without a
// token.
bool iFood_Orders2v3(Login *conn, const QString &orderId, const QString &token, bool *alreadyStored = nullptr,
                     QString *motivoRecusa = nullptr);
// Writes the document to "<audit folder>/ifoodErro_<yyMMddhhmm>.txt", readable
// by its owner only; a second file of the same minute gets "_2" and so on.
// Without a usable audit folder, the program's data folder. False when the
// file cannot be written.
bool saveJson(const QJsonDocument &document);
// The text without its characters of code 256 and above.
QString cleanQString(const QString &text);

} // namespace Utility
