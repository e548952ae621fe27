// Plain-text descriptions of one stored order for people: the full text of
// the order (information box, courier message with a directions link), the
// text of the order detail dialog, and the destination of the link.
#pragma once

#include <QString>

class Login;
class QSqlQueryModel;

namespace Utility {
// Customer or table, every line of the order (whatever its print sector),
// delivery fee, discount and payments; with celMsg a directions link from
// the shop to the customer.
QString MontaStrPedido(Login *conn, int idpedido, QString entrega, QString entrada, QString Observacao,
                       qint64 horario, bool celMsg);
// Customer or table, sub-total, fees, discount, total and payments.
QString MontaStrPedido2(Login *conn, int idpedido, QString entrega, QString entrada, QString Observacao,
                        qint64 horario);
// The customer's coordinates, or the address words, for a directions link.
// user: the order's dadosUser text; cliente: QueryUtility::LerClientePedido.
QString montaEndDestino(QString user, QSqlQueryModel *cliente);
}
