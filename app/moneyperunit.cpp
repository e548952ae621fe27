#include "app/moneyperunit.h"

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

// Digits the text has past the fourth decimal that are not zeros: the
// decimals are what follows the comma, or the one dot of a plain text.
bool hasExtraDecimals(const QString &text)
{
    const int comma = text.lastIndexOf(QLatin1Char(','));
    const int point = comma >= 0 ? comma : (text.count(QLatin1Char('.')) == 1 ? text.indexOf(QLatin1Char('.')) : -1);
    if (point < 0)
        return false;
    QString fraction = text.mid(point + 1).trimmed();
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.size() > MoneyPerUnit::kDecimals;
}
} // namespace

std::optional<MoneyPerUnit> MoneyPerUnit::parse(const QString &text, Extra extra)
{
    if (extra == Extra::Refuse && hasExtraDecimals(text))
        return std::nullopt;
    const std::optional<qint64> units = DecimalText::parsePlain(text, kDecimals);
    if (!units)
        return std::nullopt;
    return MoneyPerUnit(*units);
}

MoneyPerUnit MoneyPerUnit::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return MoneyPerUnit();
    switch (int(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return MoneyPerUnit(value.toLongLong() * kScale);
    case QMetaType::Double:
    case QMetaType::Float: {
        // A driver that gives the column as a binary number: written with
        // six decimals it still shows the four the column stored.
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return MoneyPerUnit();
        return parse(QString::number(v, 'f', 6)).value_or(MoneyPerUnit());
    }
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
        // A binary number a driver wrote in exponent form ("1e-05").
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return MoneyPerUnit();
        return parse(QString::number(number, 'f', 6)).value_or(MoneyPerUnit());
    }
    return parse(text).value_or(MoneyPerUnit());
}

Money MoneyPerUnit::toMoney() const
{
    return Money::fromCents(divRound(m_units, kPerCentavo));
}

Money MoneyPerUnit::percent(double pct) const
{
    // Rates are kept to the hundredth of a percent, as Money::percent does.
    const qint64 basis = qint64(std::round(pct * 100.0));
    return Money::fromCents(divRound(static_cast<__int128>(m_units) * basis, kPerCentavo * 10000));
}

QString MoneyPerUnit::toPlain() const
{
    return DecimalText::plain(m_units, kDecimals);
}

QString MoneyPerUnit::toShortPlain() const
{
    QString text = toPlain();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString MoneyPerUnit::toReais() const
{
    if (m_units % kPerCentavo == 0)
        return toMoney().toReais();
    QString texto = DecimalText::br(m_units, kDecimals);
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    return QStringLiteral("R$ ") + texto;
}
