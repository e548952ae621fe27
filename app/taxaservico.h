// The service fee of a table's bill. The shop's setting ("Taxa Serviço (%)"
// in the shop record) is a percentage of the bill: 10 charges 10 %, 12
// charges 12 %; 0 charges none. The payment dialog (and the split it opens)
// and the printed bill take the fee from here, so that they agree.
#pragma once

#include "app/money.h"

// percentual per cent of the bill, to the nearest centavo (halves away from
// zero: 10 % of 100,05 is 10,01); nothing for a setting that is not above
// zero or is no number.
Money valorTaxaServico(Money conta, double percentual);
