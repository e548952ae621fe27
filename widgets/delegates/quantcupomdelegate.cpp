/*
 * Writes the count as it is stored, 0 included; only -1 is replaced by a word.
 */
#include "widgets/delegates/quantcupomdelegate.h"

QuantCupomDelegate::QuantCupomDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString QuantCupomDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    if (value.toInt() == -1)
        return QStringLiteral("Ilimitado");
    return value.toString();
}
