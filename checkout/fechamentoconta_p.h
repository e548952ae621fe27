// What the files of the payment dialog share besides the class: the amount
// helpers and the keypad. The dialog is one class over several files, one per
// mode; this header is for those files only.
#pragma once

#include "app/globals.h"
#include "app/money.h"

#include <QString>

class QSqlQueryModel;
class QWidget;

namespace FechamentoContaDetail {
constexpr int kCloseDelayMs = 500;
constexpr int kSupervisorRoles = Role::Admin | Role::Gerente;
// The discount mode (config tag 25) could not be read: no discount is given.
constexpr int kModoDescontoNaoLido = -1;
// The payment-mode combo keeps each mode's id (modo_pag.id_modopag) beside
// its bit, which is the item's data.
constexpr int kIdModoRole = Qt::UserRole + 1;
// A table's earlier payments that could not be read.
inline const QString kErroAntecipado =
    QStringLiteral("Erro na leitura dos pagamentos antecipados da mesa! A conta não pode ser fechada agora.");

// An amount as printed slips show it ("1234.50").
QString money(Money v);
// An amount as the screen shows it ("1.234,50"); printed slips keep money().
QString tela(Money v);
Money cell(QSqlQueryModel *model, int row, int col);
// A rate in percent from a model cell.
float percentual(QSqlQueryModel *model, int row, int col);
// Whole days from a due date (epoch seconds) to now.
int diasAtraso(qint64 vencimento);
// The text typed on the keypad, empty when it was left without Enter.
QString keypadTexto(QWidget *parent);
// An amount on the keypad, read from the typed digits to the centavo; left
// without Enter, *valor stays as it was.
void keypad(Money *valor, QWidget *parent);
} // namespace FechamentoContaDetail
