// Amount and rate fields as a Brazilian types them. Every screen that shows
// an amount or a rate in a line edit, or reads one from it, goes through
// these, so that what the field shows is what it reads back and what the
// operator types is what is stored: a field shows "10,00", and "10,00",
// "10" and "10.00" all read 10. Lists show their amounts through
// NumberFormatDelegate (widgets/delegates), the same form.
#pragma once

#include "app/money.h"

#include <QList>

#include <optional>

class QAbstractItemView;
class QLineEdit;

namespace Utility {
// The amount in the field as the screens show it ("1.234,50").
void mostrarValor(QLineEdit *campo, Money valor);
// The same, or an empty field for an amount that was never set (the lists
// that keep a negative amount for "not set yet", as the delivery fees do),
// so that the operator types into an empty field.
void mostrarValorDefinido(QLineEdit *campo, Money valor);
// The amount typed, in the Brazilian or the plain form (Money::parse);
// nothing for an empty field or a text that is no amount.
std::optional<Money> lerValor(const QLineEdit *campo);
// A rate (a percentage: a discount, the service fee) with a decimal comma and
// casas decimals ("10,00").
void mostrarPercentual(QLineEdit *campo, double percentual, int casas = 2);
// The rate typed with a comma or a point; nothing for an empty field or a
// text that is no number.
std::optional<double> lerPercentual(const QLineEdit *campo);
// Gives each of the view's columns an amount delegate (NumberFormatDelegate,
// owned by the view): the list then shows "45,00" whatever the model holds
// (a number, a DECIMAL's text).
void colunasValor(QAbstractItemView *view, const QList<int> &colunas);
} // namespace Utility
