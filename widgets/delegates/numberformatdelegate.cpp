/*
 * Turns a cell into Money first and into text last, so the written digits come from whole centavos
 * and not from a floating-point value.
 */
#include "widgets/delegates/numberformatdelegate.h"

#include <QRegularExpression>

namespace {
// A cell's amount: a number, a DECIMAL's text, or the text of the
// database's format(), which groups thousands with commas ("1,234.50").
Money valorDaCelula(const QVariant &value)
{
    if (const std::optional<Money> numero = Money::fromNumber(value))
        return *numero;
    // Commas are accepted only as thousands groups: "1,234.50" becomes 1234.50, while "12,34" does
    // not match and falls through to a zero amount.
    static const QRegularExpression agrupado(QStringLiteral("^-?\\d{1,3}(,\\d{3})+(\\.\\d+)?$"));
    QString texto = value.toString().trimmed();
    if (agrupado.match(texto).hasMatch())
        return Money::fromPlain(texto.remove(QLatin1Char(','))).value_or(Money());
    return Money();
}
} // namespace

QString amountInLocale(Money valor, const QLocale &locale)
{
    // The sign is written apart because -0.50 has 0 whole units, which would lose it: 50 centavos
    // give "-", "0" and "50".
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
    return amountInLocale(valorDaCelula(value), locale).rightJustified(10, QLatin1Char(' '));
}
