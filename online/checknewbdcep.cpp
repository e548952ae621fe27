/*
 * Compares the name exactly, case included, so "ceporg" gives true.
 */
#include "checknewbdcep.h"

namespace Utility {

bool checkNewBDCep(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String("CEPORG");
}

} // namespace Utility
