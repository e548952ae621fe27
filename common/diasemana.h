// Weekday masks: bit 0 Monday to bit 6 Sunday.
#pragma once

namespace Utility {
// The mask with bit dia set when flag is not 0, cleared when it is 0.
int setarDiaSemana(int flag, int dia, int mask);
}
