/*
 * Fills a standard item model with one new item per cell, which the model then owns.
 */
#include "widgets/linhaslidas.h"

#include <QStandardItemModel>

void LinhasLidas::preencher(QStandardItemModel *model, const QVector<QVariantList> &linhas, int colunas)
{
    model->setRowCount(0);
    model->setColumnCount(colunas);
    model->setRowCount(linhas.size());
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < colunas; ++c) {
            auto *item = new QStandardItem;
            // A row shorter than colunas yields invalid values here, so its missing cells show
            // blank.
            item->setData(linhas.at(r).value(c), Qt::DisplayRole);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            model->setItem(r, c, item);
        }
}
