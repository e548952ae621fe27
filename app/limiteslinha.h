// The bounds of a line of a cart or an order, checked where the line is
// written whatever screen (or peer) it came from: a quantity or a price that
// no shop sells would turn into a sale of any total, a negative one into
// money taken off it. Returns (devolução) write their negative lines on
// their own road and do not pass here.
#pragma once

#include "app/money.h"

#include <QString>
#include <QVariant>

namespace LimitesLinha {

// Units (or kilograms) a line may hold, and the largest unit price.
constexpr double kQuantidadeMaxima = 10000;
constexpr qint64 kPrecoMaximoCentavos = 100000LL * 100;

enum class Preco {
    Positivo,  // an item sold alone: something must be charged for it
    ZeroAceito // a line of a composed item (a free add-on, a flavour, an online option)
};

// Empty when the line may be written; otherwise what is wrong with it, in
// the operator's words. The quantity counts to the gram (three decimals).
QString recusa(double quantidade, Money preco, Preco regra);
// The same for values as a statement would receive them (numbers or
// decimal text); a value that is no number is refused, and a price is read
// as Money::fromVariant binds it.
QString recusa(const QVariant &quantidade, const QVariant &preco, Preco regra);

} // namespace LimitesLinha
