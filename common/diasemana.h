// Weekday masks: bit 0 Monday to bit 6 Sunday.
#pragma once

#include <QString>

namespace Utility {
// The mask with bit dia set when flag is not 0, cleared when it is 0.
int setarDiaSemana(int flag, int dia, int mask);
// The weekday's full name, 1 Monday to 7 Sunday ("Segunda-Feira" ...
// "Domingo"); empty for any other number.
QString nomeDiaSemana(int dia);
}
