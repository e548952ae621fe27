// Amounts of money, counted in whole centavos.
//
// It lives in app/, the lowest layer, so that the data layer binds and
// returns amounts as Money, not as floats.
//
// Screens and tables hand amounts around as float and text; a float never
// decides a comparison, a remainder or a sum (33,30 - 11,10 - 11,10 is not
// 11,10 in float). Read an amount into Money as soon as it arrives, do the
// arithmetic here, and turn it back into a float or text only to show or
// store it.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class Money
{
public:
    constexpr Money() = default;

    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // The nearest centavo (halves away from zero): 11.0999985f reads 11,10.
    // Past 10^15 reais (more digits than parse reads) it holds at that bound.
    static Money fromDouble(double value);
    static Money fromFloat(float value) { return fromDouble(double(value)); }
    // A database value: a number, or a decimal text ("1234.50"), as the
    // shop's queries read a DECIMAL column (at high precision: read at the
    // driver's default precision it would arrive as a binary double, 1.005
    // as 1.00499..., and round to the wrong centavo). Null and anything that
    // is no number read as zero.
    static Money fromVariant(const QVariant &value);
    // The same reading, saying when the value is no number at all (null,
    // NaN, infinite, text that is no amount) instead of reading zero: a
    // check that refuses what a statement could not take.
    static std::optional<Money> fromNumber(const QVariant &value);
    // What an operator typed, the Brazilian way ("1.234,50", "1.500", "1500",
    // "12,9", "R$ 3,00"): the comma is the decimal separator and a dot only
    // groups thousands, so "1.500" is one thousand five hundred. A lone dot
    // that cannot group thousands ("1.5", "12.34") is refused as ambiguous,
    // and so is a fraction of a centavo ("0,001"), never rounded away.
    // Blanks and a leading "R$" are ignored; a leading "-" makes it negative.
    // Nothing when the text is no such amount; *problem (when given) then
    // holds the reason in the operator's words.
    static std::optional<Money> parse(const QString &text, QString *problem = nullptr);
    // Text a machine wrote: a statement's value, a JSON or XML number, a CSV
    // cell, the keypad's text, a caption or a cell the program filled. The
    // plain form ("1234.50", "12.9"), a single dot being the decimal point;
    // a text with a comma is read in the Brazilian form, as older versions
    // stored some amounts. Digits past the centavo round once, halves away
    // from zero. Nothing when the text is no amount, or is empty.
    static std::optional<Money> fromPlain(const QString &text);
    // The largest amount a DECIMAL(digits,2) column holds: 99.999.999,99
    // for DECIMAL(10,2).
    static constexpr Money largestInColumn(int digits)
    {
        qint64 cents = 1;
        for (int i = 0; i < digits; ++i)
            cents *= 10;
        return Money(cents - 1);
    }

    constexpr qint64 cents() const { return m_cents; }
    double toDouble() const { return double(m_cents) / 100.0; }
    float toFloat() const { return float(toDouble()); }

    // "1234.50", "-0.05": what a statement binds and a CSV file holds.
    QString toPlain() const;
    // "1234.5", "30", "0.05": the plain form without the zeros that end
    // it, as the cart, the item table and the recipe's displays show an
    // amount beside the quantities.
    QString toShortPlain() const;
    // "1.234,50", "-0,05": what a screen shows.
    QString toBr() const;
    // "R$ 1.234,50".
    QString toReais() const { return QStringLiteral("R$ ") + toBr(); }
    // The exact decimal text, for binding to a statement.
    QVariant toSql() const { return toPlain(); }

    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    constexpr bool isPositive() const { return m_cents > 0; }
    constexpr Money abs() const { return Money(m_cents < 0 ? -m_cents : m_cents); }

    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator+(Money o) const { return Money(m_cents + o.m_cents); }
    constexpr Money operator-(Money o) const { return Money(m_cents - o.m_cents); }
    Money &operator+=(Money o) { m_cents += o.m_cents; return *this; }
    Money &operator-=(Money o) { m_cents -= o.m_cents; return *this; }
    constexpr Money operator*(qint64 n) const { return Money(m_cents * n); }

    // The amount for a quantity (a weight, a fraction), to the nearest
    // centavo: 12,90 x 0,350 = 4,52; 25,00 x 0,50028 = 12,51.
    Money times(double quantity) const;
    // pct percent of the amount, to the nearest centavo.
    Money percent(double pct) const;
    // n shares that add up to the amount exactly: equal whole centavos, and
    // what is left over on the last (10,00 in 3: 3,33 3,33 3,34). Empty for
    // n below 1.
    QVector<Money> split(int n) const;
    // The amount divided by n, to the nearest centavo (an average price);
    // zero for n below 1.
    Money dividedBy(int n) const;
    // What share of total the amount is, in percent (a rate, for showing);
    // zero when total is not positive.
    double percentOf(Money total) const
    {
        return total.isPositive() ? double(m_cents) * 100.0 / double(total.m_cents) : 0.0;
    }
    // The amount divided by a rate that may carry decimals (a value over a
    // quantity), rounded once to the nearest centavo, halves away from zero:
    // 100,05 over 10 is 10,01. The rate is taken to the ten-thousandth; zero
    // for a rate not above zero.
    Money dividedByRate(double rate) const;

    friend constexpr bool operator==(Money a, Money b) { return a.m_cents == b.m_cents; }
    friend constexpr bool operator!=(Money a, Money b) { return a.m_cents != b.m_cents; }
    friend constexpr bool operator<(Money a, Money b) { return a.m_cents < b.m_cents; }
    friend constexpr bool operator<=(Money a, Money b) { return a.m_cents <= b.m_cents; }
    friend constexpr bool operator>(Money a, Money b) { return a.m_cents > b.m_cents; }
    friend constexpr bool operator>=(Money a, Money b) { return a.m_cents >= b.m_cents; }

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

Q_DECLARE_METATYPE(Money)

// Shorthand for reading an amount from a float, a model cell or a typed text
// where the caller only wants the centavos to compare or add.
inline Money money(double value) { return Money::fromDouble(value); }
