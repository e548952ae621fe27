#include "widgets/inputkeypad.h"

#include "app/money.h"
#include "widgets/keypad.h"

#include <QtMath>

bool Utility::inputKeypad(double *quantidade, QWidget *)
{
    if (!quantidade)
        return false;
    double novaQuantidade = *quantidade;
    // The keypad clears its window flags, so with a parent it would become a
    // plain child widget of that window instead of a dialog of its own.
    Keypad keypad;
    keypad.SetValues(&novaQuantidade);
    keypad.setModal(true);
    keypad.exec();
    novaQuantidade = qAbs(novaQuantidade);
    if (novaQuantidade == *quantidade)
        return false;
    *quantidade = novaQuantidade;
    return true;
}

bool Utility::inputKeypad(Money *num, QWidget *)
{
    if (!num)
        return false;
    Keypad keypad;
    keypad.SetValues(*num);
    keypad.setModal(true);
    // Left without Enter, the amount stays as it was.
    if (keypad.exec() != QDialog::Accepted)
        return false;
    const Money valor = keypad.amount().value_or(Money()).abs();
    if (valor == *num)
        return false;
    *num = valor;
    return true;
}
