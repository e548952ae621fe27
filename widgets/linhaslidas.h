// Rows a long read brought from a connection of another thread, shown on
// the screen's thread: a QSqlQueryModel cannot leave its connection, so the
// rows come as plain values and go into a read-only item model.
#pragma once

#include <QVariantList>
#include <QVector>

class QStandardItemModel;

namespace LinhasLidas {
// Replaces the model's rows with linhas (each value as the statement gave
// it) in colunas columns, read-only; the headers stay.
void preencher(QStandardItemModel *model, const QVector<QVariantList> &linhas, int colunas);
} // namespace LinhasLidas
