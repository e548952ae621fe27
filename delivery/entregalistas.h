// Small helpers the delivery-area tabs share for their lists.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QSqlQueryModel;
class QTableView;
class QWidget;

namespace EntregaListas {

// Loads every row of a query model: it fetches in chunks as a view scrolls,
// and the tabs count, search and walk whole lists.
void fetchAll(QSqlQueryModel *model);
// The source rows of the view's selected cells, each once, in the order the
// cells were selected; through the view's sort proxy when it has one.
QList<int> selectedRows(const QTableView *view);
// The same rows; when none is selected the operator is told so.
QList<int> selectedRowsOrWarn(const QTableView *view, QWidget *parent);
// Shows only the given columns of the view's model.
void showOnly(QTableView *view, const QList<int> &columns);
// Runs one statement over lists of values (one list per placeholder, a row
// per position) in one transaction: every row is written or none. A refusal
// goes to the log under the caller's name.
bool gravarLote(const QString &sql, const QList<QPair<QString, QVariantList>> &valores, const char *onde);

} // namespace EntregaListas
