/*
 * Shortens an order id to a number from 1 to 1000 for positive ids: 12345 gives 345, 2000 gives
 * 1000.
 */
#include "widgets/delegates/numeropedidodelegate.h"

NumeroPedidoDelegate::NumeroPedidoDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString NumeroPedidoDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    // The id modulo 1000, with 0 shown as 1000.
    const int n = value.toInt() % 1000;
    return QString::number(n == 0 ? 1000 : n);
}
