/*
 * Edits a number in a modal keypad, working on a copy so that the caller's value changes only
 * afterwards.
 */
#include "inputkeypad.h"

#include "settings/keypad.h"

#include <QtMath>

bool Utility::inputKeypad(float *num, QWidget *parent)
{
    if (!num)
        return false;
    float valor = *num;
    Keypad keypad(parent);
    keypad.SetValues(&valor);
    keypad.setModal(true);
    keypad.exec();
    // The sign is dropped: -5 left untouched becomes 5 and counts as changed.
    valor = qAbs(valor);
    if (valor == *num)
        return false;
    *num = valor;
    return true;
}
