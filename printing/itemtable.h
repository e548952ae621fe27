// The 12-column item table of the flavour and add-on dialogs and of the
// production cart, and the comparison of order-line groups on tickets.
#pragma once

#include <QList>
#include <QStringList>

class Login;
class QSqlQueryModel;
class QTableWidget;

namespace Utility {
// Rows of pedido whose column 2 (the line group's time stamp) equals hora.
int NumSelItem(int hora, QSqlQueryModel *pedido);
// The groups hora and hora2 hold the same lines (price row, note and price).
bool ComparaItens(int hora, int hora2, QSqlQueryModel *pedido);

// One row per menu entry of indexList, with the happy-hour price where one
// runs, then the quantities and notes applied by position. True when at
// least one row was added.
bool InsertItemTableWidget(QList<int> indexList, QList<int> indexQtde, QStringList listObs, QTableWidget *tableWidget);
// The same from the entries already read (QueryUtility::LeItensCardapio).
bool InsertItemTableWidget(QList<int> indexList, QList<int> indexQtde, QStringList listObs, QSqlQueryModel *entradas,
                           QTableWidget *tableWidget);
// Adds the model row of each id of indexList, or raises the quantity of the
// table row that already holds it. True when the last id added a row.
bool InsertListTableWidget(Login *conn, QList<int> indexList, QSqlQueryModel *model, QTableWidget *tableWidget);
}
