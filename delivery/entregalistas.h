// Small helpers the delivery-area tabs share for their lists.
#pragma once

#include <QList>

class QSqlQueryModel;
class QTableView;

namespace EntregaListas {

// Loads every row of a query model: it fetches in chunks as a view scrolls,
// and the tabs count, search and walk whole lists.
void fetchAll(QSqlQueryModel *model);
// The source rows of the view's selected cells, each once, in the order the
// cells were selected; through the view's sort proxy when it has one.
QList<int> selectedRows(const QTableView *view);
// Shows only the given columns of the view's model.
void showOnly(QTableView *view, const QList<int> &columns);

} // namespace EntregaListas
