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
// *lida, when given, is false when the route could not be read: nothing
// would print there, though something may be routed, and the caller says so
// (impressorasNaoLidas) instead of printing on "Não Imprimir".
QString PrinterButton(int botao, QSqlQueryModel *model, QComboBox *combobox, bool *lida = nullptr);
// The same, with the printer routed to reserva on this workstation standing
// in while nothing is routed to botao (a bill goes to the customer's receipt
// printer unless the workstation names another for it).
QString PrinterButton(int botao, int reserva, QSqlQueryModel *model, QComboBox *combobox, bool *lida = nullptr);
// What a screen says when this workstation's printers or their routes could
// not be read, followed by what that stops ("a venda não será impressa").
QString impressorasNaoLidas(const QString &consequencia);
}
