// The report of one cash closing: the cashier's card and cash sales against
// the amounts received, and every payment taken while the register was open.
#pragma once

#include <QByteArray>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Utility {
// Job kind 10: the order field of job row indice is the closing's id.
QByteArray ImprimirCaixa(Login *conn, int indice, QSqlQueryModel *filaprn, QString Restaurante, QString Nickname,
                         bool html);
}
