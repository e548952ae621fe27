/*
 * Formats money, reads model cells with bounds checks and loads lazy models whole for the ticket
 * renderers.
 */
#include "printing/tickettext.h"

#include <QAbstractItemModel>

QString TicketText::money(Money value)
{
    return value.toPlain();
}

QVariant TicketText::cell(const QAbstractItemModel *model, int row, int column)
{
    if (!model || row < 0 || column < 0 || row >= model->rowCount() || column >= model->columnCount())
        return QVariant();
    return model->index(row, column).data();
}

QString TicketText::vendorSite()
{
    return QStringLiteral("www.moxaro.com.br");
}

void TicketText::fetchAll(QAbstractItemModel *model)
{
    if (!model)
        return;
    // Each pass loads one more batch, so rowCount() is complete afterwards.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}
