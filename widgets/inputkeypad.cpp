#include "widgets/inputkeypad.h"

#include "widgets/keypad.h"

#include <QtMath>

bool Utility::inputKeypad(float *num, QWidget *)
{
    if (!num)
        return false;
    float valor = *num;
    // The keypad clears its window flags, so with a parent it would become a
    // plain child widget of that window instead of a dialog of its own.
    Keypad keypad;
    keypad.SetValues(&valor);
    keypad.setModal(true);
    keypad.exec();
    valor = qAbs(valor);
    if (valor == *num)
        return false;
    *num = valor;
    return true;
}
