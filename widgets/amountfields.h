// Amount and rate fields as a Brazilian types them. Every screen that shows
// an amount or a rate in a line edit, or reads one from it, goes through
// these, so that what the field shows is what it reads back and what the
// operator types is what is stored: a field shows "1.500,00", and
// "1.500,00", "1.500" and "1500" all read one thousand five hundred. A dot
// there only groups thousands: "12.50" is refused as ambiguous rather than
// read as 12,50 or 1.250,00. Lists show their amounts through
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
// The amount typed (Money::parse); nothing for an empty field or a text
// that is no amount, and *motivo (when given) then says why in the
// operator's words.
std::optional<Money> lerValor(const QLineEdit *campo, QString *motivo = nullptr);
// The same for an amount that must lie from minimo to maximo (the column it
// is stored in, what the shop may charge): one outside is refused with its
// reason too, never clamped by the server.
std::optional<Money> lerValor(const QLineEdit *campo, Money minimo, Money maximo, QString *motivo);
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
