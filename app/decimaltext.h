// Fixed-point amounts written as text: the two forms the shop types and
// stores ("1.234,50" and "1234.50"), for any number of decimals. Money
// (centavos) and MoneyPerUnit (ten-thousandths of a real) share them, so that
// both read and print a number by the same rules.
#pragma once

#include <QString>

#include <optional>

namespace DecimalText {

// Typed text in the Brazilian form ("1.234,50", "12,9", "R$ 3,00") or the
// plain form ("1234.50", "12.9"), as a whole number of units of 10^-decimals:
// a comma makes the text Brazilian (dots group thousands); otherwise a single
// dot is the decimal point. Blanks and a leading "R$" are ignored; a leading
// "-" makes it negative. Digits past the last decimal round once, halves
// away from zero. Nothing when the text holds anything else, is empty, or
// has more than 15 whole digits.
std::optional<qint64> parse(const QString &text, int decimals);

// "1234.50", "-0.0125": what a statement binds and a CSV file holds.
QString plain(qint64 units, int decimals);
// "1.234,50", "-0,0125": what a screen shows.
QString br(qint64 units, int decimals);

} // namespace DecimalText
