#include "stock/tabelas.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTableView>

void TelasEstoque::mostrar(QAbstractItemModel *model, QSortFilterProxyModel *proxy, QTableView *view)
{
    proxy->setSourceModel(model);
    proxy->setDynamicSortFilter(true);
    view->setModel(proxy);
    // No heading chosen yet: enabling the sort would otherwise order the rows
    // by the first column at once.
    if (!view->isSortingEnabled())
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
}

int TelasEstoque::linhaModelo(QSortFilterProxyModel *proxy, const QModelIndex &index)
{
    if (!proxy || !index.isValid())
        return -1;
    return proxy->mapToSource(index).row();
}

QList<int> TelasEstoque::linhasSelecionadas(QTableView *view, QSortFilterProxyModel *proxy)
{
    QList<int> rows;
    if (!view->selectionModel())
        return rows;
    for (const QModelIndex &cell : view->selectionModel()->selectedIndexes()) {
        const int row = linhaModelo(proxy, cell);
        if (row >= 0)
            rows << row;
    }
    return rows;
}

void TelasEstoque::lerTudo(QSqlQueryModel *model)
{
    while (model && model->canFetchMore())
        model->fetchMore();
}

void TelasEstoque::preencher(QComboBox *box, const QString &todos, QSqlQueryModel *rows, int dataColumn)
{
    box->clear();
    box->addItem(todos, QString());
    lerTudo(rows);
    for (int r = 0; r < rows->rowCount(); ++r)
        box->addItem(rows->index(r, 0).data().toString(), rows->index(r, dataColumn).data());
}
