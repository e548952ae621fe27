// How the statements of QueryUtility find a payment mode's row. Nothing stops
// two modes from sharing a bit (a credit and a debit card both carry the card
// bit), so a row is never joined by its bit alone: that would repeat the
// sale's lines or payments once per mode of the bit.
#pragma once

#include <QString>

namespace PaymentModeSql {

// Joins, under alias, the one mode that stands for the bit held in
// bitColumn: the lowest id that carries it (what the fiscal coupon always
// took for a bit). A bit no mode carries joins nothing.
inline QString joinByBit(const QString &bitColumn, const QString &alias)
{
    return QStringLiteral(" left join (select mask, min(id_modopag) as id_modopag from modo_pag group by mask) %2_bit"
                          " on %2_bit.mask=%1"
                          " left join modo_pag %2 on %2.id_modopag=%2_bit.id_modopag")
        .arg(bitColumn, alias);
}

// Joins, under alias, the mode a formapagto row was paid in: the one it
// recorded, or, for a payment recorded before modes were kept (or whose mode
// was since removed), the mode of its bit.
inline QString joinOfPayment(const QString &payment, const QString &alias)
{
    return QStringLiteral(" left join modo_pag %2_usado on %2_usado.id_modopag=%1.id_modopag")
               .arg(payment, alias)
        + joinByBit(payment + QStringLiteral(".modopagto"), alias + QStringLiteral("_dobit"))
        + QStringLiteral(" left join modo_pag %1 on %1.id_modopag=coalesce(%1_usado.id_modopag, %1_dobit.id_modopag)")
              .arg(alias);
}

} // namespace PaymentModeSql
