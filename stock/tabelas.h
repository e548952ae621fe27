// What the stock and recipe screens do alike with their lists: a model behind
// a sorting proxy in a table, the rows behind the selected cells, and a query
// model read to its end.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// Gives the model's columns the headings of the list, by position; an empty
// entry leaves that column's heading as it is.
void titular(QAbstractItemModel *model, const QStringList &titulos);

// The catalogue items a stock screen picks from (id, item, category, size,
// price): headed, sortable, the two key columns hidden and the price in
// money format.
void mostrarProdutos(QAbstractItemModel *model, QSortFilterProxyModel *proxy, QTableView *view,
                     const QStringList &titulos);

// The headings of the stock list (QueryUtility::LerEstoque) up to its
// price column, which each screen heads in its own words.
QStringList titulosEstoque();

// The stock list's quantities coloured against their minimum and optimum,
// and its sale price in money format; set once per view.
void pintarEstoque(QTableView *view);

// A search box read on a timer runs its search once the text has stood
// still for more than ticksParados ticks, and not again for the same text:
// true when that tick has come. texto is the box's text now; atual, ticks
// and ultimo are the screen's own record of it.
bool buscaParada(const QString &texto, QString &atual, int &ticks, QString &ultimo, int ticksParados);

} // namespace TelasEstoque
