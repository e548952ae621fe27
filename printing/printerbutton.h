// Printer choice boxes: every registered printer, with the one routed to a
// screen button on this workstation preselected.
#pragma once

#include <QString>

class QComboBox;
class QSqlQueryModel;

namespace Utility {
// Fills combobox with "Não Imprimir" (empty data) and every printer of model
// (as QueryUtility::ImpressorasCadastradas lays it out) as "name:host" with
// its id as data; selects the printer routed to botao here. Returns the
// printer string "nome_sistema:hostname" of that route, hostname being the
// printer's workstation (":" and this workstation's when nothing is routed).
QString PrinterButton(int botao, QSqlQueryModel *model, QComboBox *combobox);
// The same, with the printer routed to reserva on this workstation standing
// in while nothing is routed to botao (a bill goes to the customer's receipt
// printer unless the workstation names another for it).
QString PrinterButton(int botao, int reserva, QSqlQueryModel *model, QComboBox *combobox);
}
