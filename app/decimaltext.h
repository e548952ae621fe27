// Fixed-point amounts written as text, for any number of decimals. Money
// (centavos) and MoneyPerUnit (ten-thousandths of a real) share them, so that
// both read and print a number by the same rules.
//
// Two readers, for two kinds of text:
// - what an operator types into a field, read the Brazilian way: the comma
//   is the decimal separator and a dot only groups thousands, so "1.500" is
//   one thousand five hundred (parse);
// - what a machine wrote: a statement's value, a JSON or XML number, a CSV
//   cell, the keypad's text (its display shows a point and both its keys
//   write one), a field with a "000.00" mask or a caption the program set
//   itself (parsePlain).
#pragma once

#include <QString>

#include <optional>

namespace DecimalText {

// Why a typed text was not read as an amount.
enum class Problem {
    None,
    Empty,
    NotANumber,
    // "1.5", "12.34": a dot followed by one or two digits is a decimal point
    // to a machine and a thousands separator to a Brazilian.
    AmbiguousPoint,
    // Digits past the last decimal the amount keeps ("0,001" of a price).
    TooManyDecimals,
    TooLarge, // more than 15 whole digits
};

// Typed text in the Brazilian form ("1.234,50", "1.500", "1500", "12,9",
// "R$ 3,00"), as a whole number of units of 10^-decimals. Dots group
// thousands: they stand between groups of three digits, the first group of
// one to three digits not starting with 0. Blanks and a leading "R$" are
// ignored; a leading "-" makes it negative. Zeros past the last decimal are
// no digit ("1,500" is 1,5); any other digit there is refused, never
// rounded away. Nothing when the text is no such amount; *problem (when
// given) then says why.
std::optional<qint64> parse(const QString &text, int decimals, Problem *problem = nullptr);

// The operator's words for a problem of parse with the typed text; empty
// for Problem::None.
QString message(Problem problem, const QString &text, int decimals);

// Text a machine wrote, in the plain form ("1234.50", "12.9", "-0.0125"),
// where a single dot is the decimal point; a text with a comma is read in
// the Brazilian form ("1.234,50", as older versions and spreadsheets kept
// amounts), and "1.234.567" as grouped thousands. Blanks and a leading "R$"
// are ignored; a leading "-" makes it negative. Digits past the last
// decimal round once, halves away from zero. Nothing when the text holds
// anything else, is empty, or has more than 15 whole digits.
std::optional<qint64> parsePlain(const QString &text, int decimals);

// "1234.50", "-0.0125": what a statement binds and a CSV file holds.
QString plain(qint64 units, int decimals);
// "1.234,50", "-0,0125": what a screen shows.
QString br(qint64 units, int decimals);

} // namespace DecimalText
