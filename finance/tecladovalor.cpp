#include "finance/tecladovalor.h"

#include "widgets/keypad.h"

std::optional<Money> Utility::lerValorTeclado(Money atual)
{
    Keypad keypad;
    keypad.SetValues(atual);
    keypad.setModal(true);
    if (keypad.exec() != QDialog::Accepted)
        return std::nullopt;
    // The typed text keeps every centavo. An empty text is 0.
    return keypad.amount().value_or(Money());
}
