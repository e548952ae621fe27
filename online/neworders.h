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
// Stores the fetched orders not yet stored, each in a transaction of its own
// (joined to the caller's when one is open). Every amount, quantity and price
// is checked at the door and the items' total must agree with the lines: an
// order that fails, or whose code is not in the menu, is not stored but kept
// as refused with its reason (PedidoRecusado), and the first time it is
// refused ifood_error is 4 and errorMXPedido its id; the other orders go in
// whole. 1 when an order was stored and no write failed; 0 when none was
// stored or a write failed (the next fetch tries those again). An empty
// batch is 1. *pedidosNaLoja: the orders of the batch that are in the shop,
// stored now or before. The shop id is not used.
int inserirMoxaroOrderApiV2(Login *conn, int idMoxaro, QJsonDocument *doc, int *pedidosNaLoja = nullptr);
// Tells the service which of its orders the shop did not take in ("aproveorder"
// status 2): errorMXPedido, cleared once the service took it, and every
// refused order not reported yet; it stops at the first the service does not
// take.
void avisarPedidosRecusados();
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
