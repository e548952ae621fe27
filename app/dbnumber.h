// Numbers as the shop's queries read them. Every query reads at high
// precision, so a DECIMAL (an amount, a quantity of three decimals, a sum or
// an average) arrives as the server writes it, "1.000" or "38.50", and an
// amount is rounded once, by Money, from its exact digits. What shows or
// prints such a number as a plain number, or counts with it as a whole one,
// reads it here: the same text and the same whole number that the binary
// double of the same column gave ("1", "38.5", 2). Nothing here goes
// through a binary double.
#pragma once

#include <QString>
#include <QVariant>

class QLocale;

namespace DbNumber {
// Whether the value is a decimal text as the server writes a number
// ("-12.340", "7").
bool isDecimalText(const QVariant &value);
// The number's shortest text: the digits without the trailing zeros of the
// column's scale ("1.000" gives "1", "0.350" gives "0.35", "-2.50" gives
// "-2.5"), a double's shortest text; any other value as its text.
QString text(const QVariant &value);
// The same in locale's separators, as a view writes a number ("1.234,5"
// in Portuguese).
QString localeText(const QVariant &value, const QLocale &locale);
// The nearest whole number, halves away from zero ("2.000" gives 2, "2.5"
// gives 3); 0 for a value that is no number.
qint64 whole(const QVariant &value);
// Orders two decimal texts by their value: negative, zero or positive as a
// is below, equal to or above b.
int compare(const QString &a, const QString &b);
} // namespace DbNumber
