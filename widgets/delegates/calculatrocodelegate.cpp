/*
 * Reads both amounts from the index's row, whatever column is being drawn, and returns a marker
 * padded on the left to 10 characters.
 */
#include "widgets/delegates/calculatrocodelegate.h"

#include "app/money.h"

CalculaTrocoDelegate::CalculaTrocoDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString CalculaTrocoDelegate::displayText(const QVariant &value, const QLocale &locale,
                                          const QModelIndex &index) const
{
    Q_UNUSED(value)
    Q_UNUSED(locale)
    const QAbstractItemModel *model = index.model();
    const Money devido = model ? Money::fromVariant(model->index(index.row(), 0).data()) : Money();
    const Money entregue = model ? Money::fromVariant(model->index(index.row(), 1).data()) : Money();
    // Strictly greater: due 20.00 and tendered 20.00 give ten blanks, as does an index without a
    // model.
    const QString text = entregue > devido ? QStringLiteral("aqui") : QString();
    return text.rightJustified(10, QLatin1Char(' '));
}
