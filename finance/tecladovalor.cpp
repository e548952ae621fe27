#include "finance/tecladovalor.h"

#include "widgets/keypad.h"

std::optional<Money> Utility::lerValorTeclado(Money atual)
{
    float valor = atual.toFloat();
    Keypad keypad;
    keypad.SetValues(&valor);
    keypad.setModal(true);
    if (keypad.exec() != QDialog::Accepted)
        return std::nullopt;
    // The typed text keeps every centavo; the float the keypad also writes
    // does not for large amounts. An empty text is 0.
    return Money::parse(keypad.readString()).value_or(Money::fromFloat(valor));
}
