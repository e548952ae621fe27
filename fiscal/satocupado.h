// Holds satBusy while one emission or cancellation talks to the device, so
// that a second one started from a message box's own event loop is refused.
#pragma once

#include "app/globals.h"

class SatOcupado
{
public:
    SatOcupado() { satBusy = true; }
    ~SatOcupado() { satBusy = false; }
    SatOcupado(const SatOcupado &) = delete;
    SatOcupado &operator=(const SatOcupado &) = delete;
};
