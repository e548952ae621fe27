// An amount of reais per unit sold, exact to the ten-thousandth: the PIS and
// COFINS taxed by quantity (vAliqProd of the CF-e, sat_item.valiq_pis and
// valiq_cofins) are so many reais for each unit, and the layout carries four
// decimals. Money stops at the centavo; this keeps the four places from the
// typed text to the DECIMAL column and into the coupon.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class MoneyPerUnit
{
public:
    static constexpr int kDecimals = 4;

    constexpr MoneyPerUnit() = default;
    static constexpr MoneyPerUnit fromTenThousandths(qint64 units) { return MoneyPerUnit(units); }
    // A database value: the decimal text of a DECIMAL column ("0.0125"), or
    // a number an older FLOAT column gives (0.10000000149 reads 0,1000),
    // rounded once to the ten-thousandth, halves away from zero. Null and
    // anything that is no number read as zero.
    static MoneyPerUnit fromVariant(const QVariant &value);
    // Typed text: "0,0125", "0.0125", "R$ 0,10", "1.234,5"; at most four
    // decimals. Nothing when the text holds anything else (an empty text
    // included) or more decimals than the layout carries.
    static std::optional<MoneyPerUnit> parse(const QString &text);

    constexpr qint64 tenThousandths() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // "0.0125", "1.0000": the layout's form, and what a statement binds.
    QString toPlain() const;
    // "0.0125", "1", "0.05": the plain form without the zeros that end it,
    // as a field shows what was typed.
    QString toShortPlain() const;
    QVariant toSql() const { return toPlain(); }

    friend constexpr bool operator==(MoneyPerUnit a, MoneyPerUnit b) { return a.m_units == b.m_units; }
    friend constexpr bool operator!=(MoneyPerUnit a, MoneyPerUnit b) { return a.m_units != b.m_units; }

private:
    constexpr explicit MoneyPerUnit(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(MoneyPerUnit)
