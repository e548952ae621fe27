// Entry of a number on the on-screen keypad for screens that only want to
// know whether the operator changed it.
#pragma once

class Money;
class QWidget;

namespace Utility {
// For a number that is no amount (a quantity, a distance): runs the keypad
// modally on a copy of *quantidade. When the absolute value of the entry
// differs from *quantidade it is stored there and the answer is true;
// otherwise *quantidade stays as it was and the answer is false.
bool inputKeypad(double *quantidade, QWidget *parent);
// The same for an amount: the typed digits are read to the centavo, never
// through a float, and leaving without Enter changes nothing.
bool inputKeypad(Money *num, QWidget *parent);
}
