/*
 * Labels a coupon by its mode; any value other than 1 or 2, including an empty cell, reads as "1a
 * Compra".
 */
#include "widgets/delegates/modocupomdelegate.h"

ModoCupomDelegate::ModoCupomDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString ModoCupomDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    switch (value.toInt()) {
    case 1:
        return QStringLiteral("(%)");
    case 2:
        return QStringLiteral("(R$)");
    default:
        return QStringLiteral("1a Compra");
    }
}
