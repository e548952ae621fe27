#include "widgets/delegates/numberformatdelegate.h"

NumberFormatDelegate::NumberFormatDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString NumberFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.toString().isEmpty())
        return QString();
    return locale.toString(value.toDouble(), 'f', 2).rightJustified(10, QLatin1Char(' '));
}
