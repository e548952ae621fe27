// The short receipts: an instalment paid on a credit sale, a payment or
// advance to a member of staff, and a payment to a courier or a waiter.
#pragma once

#include <QByteArray>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Utility {
// Job kind 8: order field = order id, table field = the instalment's id.
QByteArray ImprimirParcela(Login *conn, int indice, QSqlQueryModel *filaprn, QString Restaurante, QString Nickname,
                           bool html);
// Job kind 9: order field = the vale row's id.
QByteArray ImprimirVale(Login *conn, int indice, QSqlQueryModel *filaprn, QString Restaurante, QString Nickname,
                        bool html);
// Job kind 6: order field = the pagtoentregador row's id.
QByteArray ImprimirComprovante(Login *conn, int indice, QSqlQueryModel *filaprn, QString Restaurante,
                               QString Nickname, bool html);
}
