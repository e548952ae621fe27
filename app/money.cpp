#include "app/money.h"

#include "app/decimaltext.h"

#include <cmath>

namespace {
// The largest whole reais an amount holds (as many digits as parse reads),
// far below where the centavos would overflow.
constexpr qint64 kLimiteReais = 1000000000000000LL;

// Half away from zero, so that -0,005 and 0,005 are mirror images.
// std::round decides on the exact value: adding 0.5 first would carry the
// largest double below a half (0.49999999999999994) up to 1.
qint64 roundHalfAway(double v)
{
    return qint64(std::round(v));
}

// Rounds a/b to the nearest whole number, halves away from zero (b > 0).
qint64 divRound(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    const qint64 r = a % b;
    if (2 * (r < 0 ? -r : r) >= b)
        return a < 0 ? q - 1 : q + 1;
    return q;
}
} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Money();
    // Past what the centavos can count, a double would wrap into any number
    // (1e20 read as a large negative amount): hold it at the bound instead.
    if (std::fabs(value) >= double(kLimiteReais))
        return Money(value < 0 ? -kLimiteReais * 100 : kLimiteReais * 100);
    // A float carries about seven digits: 11.10f is 11.0999985. Rounding the
    // hundredths straight away gives the centavo the operator typed.
    return Money(roundHalfAway(value * 100.0));
}

Money Money::fromVariant(const QVariant &value)
{
    return fromNumber(value).value_or(Money());
}

std::optional<Money> Money::fromNumber(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (int(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        if (int(value.type()) == QMetaType::ULongLong && value.toULongLong() >= quint64(kLimiteReais))
            return Money(kLimiteReais * 100);
        const qint64 reais = value.toLongLong();
        return Money(qBound(-kLimiteReais, reais, kLimiteReais) * 100);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return std::nullopt;
        return fromDouble(v);
    }
    default:
        break;
    }
    return fromPlain(value.toString());
}

std::optional<Money> Money::parse(const QString &text, QString *problem)
{
    DecimalText::Problem why = DecimalText::Problem::None;
    const std::optional<qint64> cents = DecimalText::parse(text, 2, &why);
    if (problem)
        *problem = DecimalText::message(why, text, 2);
    if (!cents)
        return std::nullopt;
    return Money(*cents);
}

std::optional<Money> Money::fromPlain(const QString &text)
{
    const std::optional<qint64> cents = DecimalText::parsePlain(text, 2);
    if (!cents)
        return std::nullopt;
    return Money(*cents);
}

QString Money::toPlain() const
{
    return DecimalText::plain(m_cents, 2);
}

QString Money::toShortPlain() const
{
    QString texto = toPlain();
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    return texto;
}

QString Money::toBr() const
{
    return DecimalText::br(m_cents, 2);
}

Money Money::times(double quantity) const
{
    // Quantities are taken to the millionth (a barcode's amount over the unit
    // price gives 0,50028 kg), which also absorbs the float noise of 0,35.
    const qint64 micro = roundHalfAway(quantity * 1000000.0);
    const __int128 product = static_cast<__int128>(m_cents) * micro;
    const __int128 q = product / 1000000;
    const __int128 r = product % 1000000;
    __int128 rounded = q;
    if (2 * (r < 0 ? -r : r) >= 1000000)
        rounded += product < 0 ? -1 : 1;
    return Money(qint64(rounded));
}

Money Money::percent(double pct) const
{
    // Rates are kept to the hundredth of a percent.
    const qint64 basis = roundHalfAway(pct * 100.0);
    return Money(divRound(m_cents * basis, 10000));
}

QVector<Money> Money::split(int n) const
{
    QVector<Money> shares;
    if (n < 1)
        return shares;
    const qint64 each = m_cents / n;
    shares.fill(Money(each), n);
    shares.last() = Money(m_cents - each * (n - 1));
    return shares;
}

Money Money::dividedBy(int n) const
{
    if (n < 1)
        return Money();
    return Money(divRound(m_cents, n));
}

Money Money::dividedByRate(double rate) const
{
    if (!std::isfinite(rate))
        return Money();
    // Dividing the double of the amount first and rounding afterwards loses
    // the half centavo (100.05 / 10 is 10.00499... in binary).
    const qint64 basis = roundHalfAway(rate * 10000.0);
    if (basis <= 0)
        return Money();
    const __int128 scaled = static_cast<__int128>(m_cents) * 10000;
    const __int128 q = scaled / basis;
    const __int128 r = scaled % basis;
    __int128 rounded = q;
    if (2 * (r < 0 ? -r : r) >= basis)
        rounded += scaled < 0 ? -1 : 1;
    return Money(qint64(rounded));
}
