// Holds satBusy while a screen talks to the device (an emission, a
// cancellation, a device test of the settings), so that a second one started
// from a message box's own event loop is refused and the settling round
// records nothing meanwhile. Guards nest: the device is free again only when
// the outermost one goes, and then satBusy is what it was before it.
#pragma once

#include "app/globals.h"

class SatOcupado
{
public:
    SatOcupado()
    {
        if (profundidade()++ == 0)
            antes() = satBusy;
        satBusy = true;
    }
    ~SatOcupado()
    {
        if (--profundidade() == 0)
            satBusy = antes();
    }
    SatOcupado(const SatOcupado &) = delete;
    SatOcupado &operator=(const SatOcupado &) = delete;

private:
    // Only the screen's thread holds the device.
    static int &profundidade()
    {
        static int n = 0;
        return n;
    }
    static bool &antes()
    {
        static bool b = false;
        return b;
    }
};
