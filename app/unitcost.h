// The price of one unit as a supplier's document gives it, to the
// ten-thousandth of a real.
//
// Goods bought by the thousand cost less than a centavo each (a napkin at
// 0,0125): counted in centavos it would read 0,01, a fifth less, and the
// sale price worked out from it would be wrong with it. The receipt keeps
// the cost with its four decimals (DECIMAL(14,4)) and rounds only what is
// money: the sale price, once, from the exact cost.
#pragma once

#include "app/money.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

class UnitCost
{
public:
    static constexpr int kDecimals = 4;

    constexpr UnitCost() = default;

    static constexpr UnitCost fromTenThousandths(qint64 units) { return UnitCost(units); }
    static constexpr UnitCost fromMoney(Money amount) { return UnitCost(amount.cents() * 100); }
    // Text in the Brazilian or the plain form, as Money::parse reads it,
    // with four decimals; more round once, halves away from zero
    // ("0.01255" is 0,0126). Nothing when the text is no amount.
    static std::optional<UnitCost> parse(const QString &text);
    // A database value: the decimal text of the column, or a number. Null
    // and anything that is no number read as zero.
    static UnitCost fromVariant(const QVariant &value);

    constexpr qint64 tenThousandths() const { return m_units; }
    constexpr bool isPositive() const { return m_units > 0; }
    constexpr bool isZero() const { return m_units == 0; }

    // The nearest centavo, halves away from zero.
    Money toMoney() const;
    // pct percent of the cost, to the nearest centavo, rounded once from the
    // exact cost: 0,0125 at 250 % is 0,03.
    Money percent(double pct) const;

    // "0.0125", "10.0000": what a statement binds.
    QString toPlain() const;
    QVariant toSql() const { return toPlain(); }
    // "R$ 0,0125", "R$ 10,00": the centavos always, the digits below them
    // only when the cost has them.
    QString toReais() const;

    friend constexpr bool operator==(UnitCost a, UnitCost b) { return a.m_units == b.m_units; }
    friend constexpr bool operator!=(UnitCost a, UnitCost b) { return a.m_units != b.m_units; }

private:
    constexpr explicit UnitCost(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(UnitCost)
