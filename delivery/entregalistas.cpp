/*
 * Turns what a table view shows and selects into plain lists of source rows, loads query models to
 * their end, and writes lists of values as one batch. The helpers keep no state between calls, and
 * selectedRowsOrWarn adds only the message to what selectedRows finds.
 */
#include "delivery/entregalistas.h"

#include "app/messagebox.h"
#include "app/transaction.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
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
        // The selection speaks in the proxy's rows, so each cell is mapped back before its row is
        // used as a record number. Selected cells in source rows 4, 4 and 2 give the list 4, 2.
        const int row = proxy ? proxy->mapToSource(cell).row() : cell.row();
        if (row >= 0 && !rows.contains(row))
            rows << row;
    }
    return rows;
}

QList<int> EntregaListas::selectedRowsOrWarn(const QTableView *view, QWidget *parent)
{
    const QList<int> rows = selectedRows(view);
    if (rows.isEmpty())
        Utility::critical(parent, QStringLiteral("Seleção"), QStringLiteral("Nenhum item selecionado"));
    return rows;
}

void EntregaListas::showOnly(QTableView *view, const QList<int> &columns)
{
    if (!view->model())
        return;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->setColumnHidden(c, !columns.contains(c));
}

bool EntregaListas::gravarLote(const QString &sql, const QList<QPair<QString, QVariantList>> &valores, const char *onde)
{
    Transaction transaction;
    QSqlQuery query;
    query.prepare(sql);
    for (const auto &valor : valores)
        query.bindValue(valor.first, valor.second);
    // The batch is not tried when the transaction did not open, and commit is reached only after
    // the whole batch succeeded.
    if (!transaction.ok() || !query.execBatch()) {
        qWarning() << onde << query.lastError().text();
        return false;
    }
    return transaction.commit();
}
