// The two statements on a table's order that the sale writer runs inside its
// own transaction when a round is sent to a table.
#pragma once

#include <QString>

class QSqlQueryModel;

namespace Utility {
// id_pedido, total and status of the orders of one table occupation; the
// model is left as it was when the statement fails.
void checkPedidoMesa(int idMesa, QSqlQueryModel *model);
// Turns the table's order into an entered one: status, the user who entered
// it, "Mesa <n>" as its courier text and now as its times.
bool updatePedidoMesa(int idPedido, int numMesa, int status, const QString &user);
} // namespace Utility
