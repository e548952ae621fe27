/*
 * Shows models through a sorting proxy, so a row on screen and its row in the model can differ
 * once a heading is clicked. mostrar sets up that chain, and linhaModelo leads from a cell back to
 * the model row. The fixed column numbers here have to match the column order of the queries
 * behind the lists.
 */
#include "stock/tabelas.h"

#include "widgets/delegates/colorquantdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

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
    // Sorts at once by the current indicator. On a later call sorting is already on, so the step
    // above is skipped and a heading the user chose is kept.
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

// rowCount counts only the rows fetched so far, so a loop up to it would miss the rest of a long
// result.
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

void TelasEstoque::titular(QAbstractItemModel *model, const QStringList &titulos)
{
    for (int c = 0; c < titulos.size(); ++c)
        if (!titulos.at(c).isEmpty())
            model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
}

void TelasEstoque::mostrarProdutos(QAbstractItemModel *model, QSortFilterProxyModel *proxy, QTableView *view,
                                   const QStringList &titulos)
{
    titular(model, titulos);
    mostrar(model, proxy, view);
    // Hidden only after mostrar, since the view has no columns before it has a model.
    view->hideColumn(0);
    view->hideColumn(5);
    // The view does not own a column's delegate; as its child the delegate is still freed with it.
    view->setItemDelegateForColumn(6, new NumberFormatDelegate(view));
    view->resizeColumnsToContents();
}

QStringList TelasEstoque::titulosEstoque()
{
    // The list has 12 entries, positions 0 to 11, so a heading appended by a screen lands on
    // column 12, the one pintarEstoque formats as money.
    return {QString(),
            QString(),
            QStringLiteral("ID"),
            QStringLiteral("Item"),
            QStringLiteral("Categoria"),
            QStringLiteral("Tamanho"),
            QStringLiteral("Q min"),
            QStringLiteral("Q ótima"),
            QStringLiteral("Quant. atual"),
            QString(),
            QString(),
            QString()};
}

void TelasEstoque::pintarEstoque(QTableView *view)
{
    // The test goes by class name, so the text must follow if the delegate is renamed. It keeps
    // repeated calls from piling up delegates on the view.
    if (view->itemDelegate()->inherits("ColorQuantDelegate"))
        return;
    view->setItemDelegate(new ColorQuantDelegate(view));
    view->setItemDelegateForColumn(12, new NumberFormatDelegate(view));
}

bool TelasEstoque::buscaParada(const QString &texto, QString &atual, int &ticks, QString &ultimo, int ticksParados)
{
    if (texto != atual) {
        atual = texto;
        ticks = 0;
        return false;
    }
    ++ticks;
    // With ticksParados at 4 the fifth unchanged tick returns true. Text changed from "a" to "ab"
    // and back before that starts no search, because "a" is still the last one searched.
    if (ticks > ticksParados && atual != ultimo) {
        ultimo = atual;
        return true;
    }
    return false;
}
