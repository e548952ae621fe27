#include "app/unitcost.h"

#include "app/decimaltext.h"

#include <cmath>

namespace {
constexpr qint64 kScale = 10000;      // units in a real
constexpr qint64 kPerCentavo = 100;   // units in a centavo

// a/b to the nearest whole number, halves away from zero (b > 0).
qint64 divRound(__int128 a, __int128 b)
{
    const __int128 q = a / b;
    const __int128 r = a % b;
    if (2 * (r < 0 ? -r : r) >= b)
        return qint64(a < 0 ? q - 1 : q + 1);
    return qint64(q);
}
} // namespace

std::optional<UnitCost> UnitCost::parse(const QString &text)
{
    const std::optional<qint64> units = DecimalText::parse(text, kDecimals);
    if (!units)
        return std::nullopt;
    return UnitCost(*units);
}

UnitCost UnitCost::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return UnitCost();
    switch (int(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return UnitCost(value.toLongLong() * kScale);
    case QMetaType::Double:
    case QMetaType::Float: {
        // A driver that gives the column as a binary number: written with
        // six decimals it still shows the four the column stored.
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return UnitCost();
        return parse(QString::number(v, 'f', 6)).value_or(UnitCost());
    }
    default:
        break;
    }
    return parse(value.toString()).value_or(UnitCost());
}

Money UnitCost::toMoney() const
{
    return Money::fromCents(divRound(m_units, kPerCentavo));
}

Money UnitCost::percent(double pct) const
{
    // Rates are kept to the hundredth of a percent, as Money::percent does.
    const qint64 basis = qint64(std::round(pct * 100.0));
    return Money::fromCents(divRound(static_cast<__int128>(m_units) * basis, kPerCentavo * 10000));
}

QString UnitCost::toPlain() const
{
    return DecimalText::plain(m_units, kDecimals);
}

QString UnitCost::toReais() const
{
    if (m_units % kPerCentavo == 0)
        return toMoney().toReais();
    QString texto = DecimalText::br(m_units, kDecimals);
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    return QStringLiteral("R$ ") + texto;
}
