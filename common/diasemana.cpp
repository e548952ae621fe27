#include "common/diasemana.h"

int Utility::setarDiaSemana(int flag, int dia, int mask)
{
    return flag != 0 ? (mask | dia) : (mask & ~dia);
}
