// Entry of an amount on the on-screen keypad for screens that only want to
// know whether the operator changed it.
#pragma once

class Money;
class QWidget;

namespace Utility {
// Runs the keypad modally on a copy of *num. When the absolute value of the
// entry differs from *num it is stored there and the answer is true;
// otherwise *num stays as it was and the answer is false.
bool inputKeypad(float *num, QWidget *parent);
// The same for an amount: the typed digits are read to the centavo, never
// through a float.
bool inputKeypad(Money *num, QWidget *parent);
}
