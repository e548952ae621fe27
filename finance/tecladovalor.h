// Amounts typed on the on-screen keypad, read to the centavo.
#pragma once

#include "app/money.h"

#include <optional>

namespace Utility {
// Runs the keypad modally preset with atual (empty for 0). The typed amount
// when Enter confirmed it; nothing when the keypad was closed otherwise. The
// sign key can make it negative: callers decide what a negative means.
std::optional<Money> lerValorTeclado(Money atual);
}
