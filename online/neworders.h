// New orders of the online-ordering service: the check whether any wait, the
// fetch of the shop's open orders and their insert as local orders with status
// 128, lines and payment, where the accept/reject list picks them up.
#pragma once

#include <QJsonDocument>

class Login;

namespace Utility {

// GET "/api/orders/checkopen/<id>": the reply document.
QJsonDocument checkOpenOrder(int idMoxaro);
// The reply's "neworders"; false when the request failed.
bool checkNewOrder(int idMoxaro);
// GET "/api/orders/openordersv7/<id>": an array of orders, empty on failure.
QJsonDocument lerAPIMX_NewOrderV3(int idMoxaro);
// Stores the fetched orders not yet stored. Runs inside the caller's
// transaction: 1 commits the batch, 0 must roll it back. The shop id is not
// used.
int inserirMoxaroOrderApiV2(Login *conn, int idMoxaro, QJsonDocument *doc);
// The price of a web-order item now: the happy-hour price inside its window
// (dates and clock times both inclusive) on a day of its weekday mask, else
// the normal price.
float checaPrecoHH(float preco, float promohh, qint64 start, qint64 end, int diasemana);

} // namespace Utility
