// What the stock and recipe screens do alike with their lists: a model behind
// a sorting proxy in a table, the rows behind the selected cells, and a query
// model read to its end.
#pragma once

#include <QList>

class QAbstractItemModel;
class QComboBox;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace TelasEstoque {

// Puts model behind proxy (sorting follows the data) and proxy into view,
// with sorting by a click on a heading. Until the first click the rows keep
// the model's order.
void mostrar(QAbstractItemModel *model, QSortFilterProxyModel *proxy, QTableView *view);

// The model row of a view cell shown through proxy; -1 for none.
int linhaModelo(QSortFilterProxyModel *proxy, const QModelIndex &index);

// The model rows of the view's selected cells, in the selection's order; a
// row with several selected cells comes once per cell.
QList<int> linhasSelecionadas(QTableView *view, QSortFilterProxyModel *proxy);

// A query model hands out its rows in parts; whatever acts on "every row"
// reads the rest first.
void lerTudo(QSqlQueryModel *model);

// Fills a filter box: first the entry "todos" whose data is the empty text,
// then column 0 of each row of the model with column dataColumn as data.
void preencher(QComboBox *box, const QString &todos, QSqlQueryModel *rows, int dataColumn);

} // namespace TelasEstoque
