// An amount of reais per unit, exact to the ten-thousandth.
//
// Some amounts go below the centavo: goods bought by the thousand cost less
// than a centavo each (a napkin at 0,0125), and the PIS and COFINS taxed by
// quantity are so many reais for each unit sold (vAliqProd of the CF-e, with
// four decimals). Counted in centavos a napkin would read 0,01, a fifth
// less. These are kept with their four decimals from the typed or received
// text to the DECIMAL(14,4) column and back, and only what is money (a sale
// price) is rounded to the centavo, once, from the exact value.
#pragma once

#include "app/money.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

class MoneyPerUnit
{
public:
    static constexpr int kDecimals = 4;

    // What parse does with digits past the fourth decimal.
    enum class Extra {
        Round,  // round once, halves away from zero ("0.01255" is 0,0126)
        Refuse, // the text is no value (a field that holds what the layout carries)
    };

    constexpr MoneyPerUnit() = default;

    static constexpr MoneyPerUnit fromTenThousandths(qint64 units) { return MoneyPerUnit(units); }
    static constexpr MoneyPerUnit fromMoney(Money amount) { return MoneyPerUnit(amount.cents() * 100); }
    // Text in the plain or the Brazilian form, as Money::fromPlain reads it
    // ("0.0125", "0,0125", "R$ 0,10", "1.234,5"): the documents and the
    // fiscal settings' fields write the cost with a point. Nothing when the
    // text is no amount (an empty text included).
    static std::optional<MoneyPerUnit> parse(const QString &text, Extra extra = Extra::Round);
    // A database value: the decimal text of the column, or a number an
    // older FLOAT column gives (0.10000000149 reads 0,1000). Null and
    // anything that is no number read as zero.
    static MoneyPerUnit fromVariant(const QVariant &value);

    constexpr qint64 tenThousandths() const { return m_units; }
    constexpr bool isPositive() const { return m_units > 0; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // The nearest centavo, halves away from zero.
    Money toMoney() const;
    // pct percent of the value, to the nearest centavo, rounded once from
    // the exact value: 0,0125 at 250 % is 0,03.
    Money percent(double pct) const;

    // "0.0125", "10.0000": what a statement binds and the layout writes.
    QString toPlain() const;
    // "0.0125", "1", "0.05": the plain form without the zeros that end it,
    // as a field shows what was typed.
    QString toShortPlain() const;
    QVariant toSql() const { return toPlain(); }
    // "R$ 0,0125", "R$ 10,00": the centavos always, the digits below them
    // only when the value has them.
    QString toReais() const;

    friend constexpr bool operator==(MoneyPerUnit a, MoneyPerUnit b) { return a.m_units == b.m_units; }
    friend constexpr bool operator!=(MoneyPerUnit a, MoneyPerUnit b) { return a.m_units != b.m_units; }

private:
    constexpr explicit MoneyPerUnit(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(MoneyPerUnit)
