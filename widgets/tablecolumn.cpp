/*
 * Narrows a table's selection to the column of the first cell that selectedIndexes lists, which
 * need not be the leftmost.
 */
#include "widgets/tablecolumn.h"

#include <QItemSelectionModel>
#include <QModelIndexList>
#include <QTableView>

void Utility::TableColumn(QTableView *table)
{
    if (!table || !table->selectionModel())
        return;
    QItemSelectionModel *selection = table->selectionModel();
    // This list is a copy, so deselecting in the loop does not disturb the iteration.
    const QModelIndexList cells = selection->selectedIndexes();
    if (cells.isEmpty())
        return;
    const int column = cells.first().column();
    for (const QModelIndex &cell : cells)
        if (cell.column() != column)
            selection->select(cell, QItemSelectionModel::Deselect);
}
