#include "widgets/delegates/calculatrocodelegate.h"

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
    const float devido = model ? model->index(index.row(), 0).data().toFloat() : 0;
    const float entregue = model ? model->index(index.row(), 1).data().toFloat() : 0;
    const QString text = entregue > devido ? QStringLiteral("aqui") : QString();
    return text.rightJustified(10, QLatin1Char(' '));
}
