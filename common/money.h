// Money lives beside the data layer (app/money.h), which takes and returns
// amounts in it; the folders above keep including it from here.
#pragma once

#include "app/money.h"
