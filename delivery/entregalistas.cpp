#include "delivery/entregalistas.h"

#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTableView>

void EntregaListas::fetchAll(QSqlQueryModel *model)
{
    if (!model)
        return;
    while (model->canFetchMore())
        model->fetchMore();
}

QList<int> EntregaListas::selectedRows(const QTableView *view)
{
    QList<int> rows;
    if (!view->selectionModel())
        return rows;
    const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(view->model());
    const QModelIndexList cells = view->selectionModel()->selectedIndexes();
    for (const QModelIndex &cell : cells) {
        const int row = proxy ? proxy->mapToSource(cell).row() : cell.row();
        if (row >= 0 && !rows.contains(row))
            rows << row;
    }
    return rows;
}

void EntregaListas::showOnly(QTableView *view, const QList<int> &columns)
{
    if (!view->model())
        return;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->setColumnHidden(c, !columns.contains(c));
}
