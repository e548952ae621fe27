/*
 * Works out a fee as a rounded percentage of a bill.
 */
#include "app/taxaservico.h"

#include <cmath>

Money valorTaxaServico(Money conta, double percentual)
{
    // NaN compares false with zero, so the sign test alone would let it through.
    if (!std::isfinite(percentual) || percentual <= 0)
        return Money();
    return conta.percent(percentual);
}
