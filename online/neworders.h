// New orders of the online-ordering service: the check whether any wait, the
// fetch of the shop's open orders and their insert as local orders with status
// 128, lines and payment, where the accept/reject list picks them up.
#pragma once

#include "app/money.h"

#include <QJsonDocument>
#include <QString>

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
// The older forms of the fetch: GET "/api/orders/openorders/<id>" and
// "/api/orders/openordersV2/<id>", empty on failure.
QJsonDocument lerAPIMX_NewOrder(int idMoxaro);
QJsonDocument lerAPIMX_NewOrderV2(int idMoxaro);
// The older insert, for the flat form in which every element is one line
// carrying its order's fields; its address text ends after the city. Same rules,
// result and transaction as inserirMoxaroOrderApiV2.
int inserirMoxaroOrderApi(Login *conn, int idMoxaro, QJsonDocument *doc);
// The customer of a web order: GET "/api/orders/userorder/<id>/<numero>";
// the older form's address text of the reply's last element, whose "cpf" goes to
// *cpf. Empty when the request failed or found nothing.
QString LerMXApi_Cliente(int idPedido, int numero, QString *cpf);
// The price of a web-order item now: the happy-hour price inside its window
// (dates and clock times both inclusive) on a day of its weekday mask, else
// the normal price.
Money checaPrecoHH(Money preco, Money promohh, qint64 start, qint64 end, int diasemana);

} // namespace Utility
