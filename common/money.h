// Money moved to app/, below the data layer, so that QueryUtility can take
// and return it. Kept while callers move their includes.
#pragma once

#include "app/money.h"
