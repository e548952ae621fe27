// The iFood order events: one polling cycle of the configured API generation
// (the merchant API or the older POS API), fetching and storing each new
// order, marking orders that iFood cancelled, raising the order alarm and
// acknowledging the handled events.
#pragma once

#include <QJsonDocument>
#include <QString>

class Login;

namespace Utility {

// One polling cycle; the result carries nothing (callers ignore it). On the
// merchant API nothing is polled while no store is switched on (ifoodID
// empty); a shop whose store list was never read has it read and stored
// here, its stores switched on, as "Ler Lojas" would.
bool poolingOnline(Login *conn, const QString &token);
// True when the last cycle polled nothing because the account lists no
// store, or every stored store is switched off: no order can come until a
// store is switched on in "Ler Lojas".
bool ifoodSemLojaAtiva();
// The pending events of the merchants in id (a comma-separated list); no
// request and an empty document when the list is empty.
QJsonDocument iFood_Pooling4(const QString &token, const QString &id);
// Handles one batch of events; the result of the last store or local
// cancellation (false when there was none).
bool processOrder(Login *conn, const QJsonDocument &jsonDoc, const QString &token);
// True when an iFood order with this id is stored already.
bool checkOrderId(const QString &orderID);
QJsonDocument iFoodGetOrderDetail(const QString &id, const QString &token);
// True when iFood took the acknowledgement within 10 s.
bool iFoodAckV4(const QJsonDocument &record, const QString &token);
// One cycle of the older POS API; true when ifood_error is set at its end.
// A stored order is followed at once by its integration status.
bool iFood_Pooling2V3(Login *conn, const QString &token);
// The local status of the order with this iFood id (see CancelbyCorrelation).
bool CancelbyUser(const QString &CorrelationId, int status);

} // namespace Utility
