// Amounts handed to a statement as exact decimal text ("1234.50"), rounded
// to the centavo, so that a float's noise (11.10f is 11.0999985) never
// reaches a column. The screens count with Money (app/money.h); the data
// layer below them only needs this.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <cmath>

namespace SqlAmount {
// Whole centavos of an amount, halves away from zero.
inline qint64 cents(double value)
{
    return std::isfinite(value) ? qint64(std::llround(value * 100.0)) : 0;
}

inline QVariant text(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}
} // namespace SqlAmount

// One amount, or the sum of two taken to the centavo each.
inline QVariant sqlAmount(double value)
{
    return SqlAmount::text(SqlAmount::cents(value));
}

inline QVariant sqlAmount(double a, double b)
{
    return SqlAmount::text(SqlAmount::cents(a) + SqlAmount::cents(b));
}

// A value from a list or model: a number or its decimal text.
inline QVariant sqlAmount(const QVariant &value)
{
    return sqlAmount(value.toString().trimmed().isEmpty() ? 0.0 : value.toDouble());
}
