#include "widgets/delegates/numberformatdelegate.h"

QString amountInLocale(Money valor, const QLocale &locale)
{
    const qint64 centavos = valor.abs().cents();
    return (valor.isNegative() ? QString(locale.negativeSign()) : QString()) + locale.toString(centavos / 100)
        + locale.decimalPoint() + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

NumberFormatDelegate::NumberFormatDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString NumberFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.toString().isEmpty())
        return QString();
    return amountInLocale(Money::fromVariant(value), locale).rightJustified(10, QLatin1Char(' '));
}
