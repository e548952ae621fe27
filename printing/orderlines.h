// The lines of a table's order in the sales screen's lines table, and the
// order total with the multi-flavour price rule.
#pragma once

#include "app/money.h"

class QSqlQueryModel;
class QTableWidget;

namespace Utility {
// Fills the 7-column lines table from a model in the QueryUtility::LerDetalhes
// layout (only the lines of send time comanda when it is not 0); returns the
// send time of the last line shown, 0 when none is.
int MontaDetalhe(int comanda, QSqlQueryModel *modal, QTableWidget *Widget);
// The order total of the lines: each item of several flavours once, at the
// average or the highest flavour price, add-ons at their own price.
Money CalculaTotalPedido(QSqlQueryModel *itens);
}
