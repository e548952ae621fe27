// What the shop tells the online-ordering service as it happens: each routine
// sends one PUT and is true only when the service answers {"status": true}.
#pragma once

#include <QJsonObject>
#include <QString>

namespace Utility {

// PUT "/api/orders/orderstatus": the status of one web order (1 accepted,
// 3 out for delivery, 4 rejected) with the order's note.
bool orderStatusApi(int idPedido, int status, const QString &infoFinal);
// PUT "/api/orders/aproveorder".
bool aproveStatusApi(int idPedido, int status);
// PUT "/api/merchants/status": "OPEN" for state 1, "CLOSED" for any other;
// false without sending anything while the shop has no id.
bool atualizaStatusApi(int idMoxaro, int status);
// PUT "/api/merchants/wait" and "/api/merchants/takeoff": waiting minutes.
bool updateWait(int idMoxaro, int espera);
bool updateTakeOff(int idMoxaro, int takeoff);

// The shop's table list: {"idPizzaria": id, "mesas": [{"nummesa", "apelido", "idPizzaria"}, ...]}.
bool updateMesas(const QJsonObject &mesas);

} // namespace Utility
