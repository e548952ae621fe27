// The LAN print server started as a workstation starts it, on a port of its
// own (portaServer): here a port nothing listens on at the moment, so that
// tests running side by side do not meet.
#pragma once

#include "app/globals.h"
#include "shell/myserver.h"

#include <QHostAddress>
#include <QTcpServer>

namespace TestHelpers {

// True once server listens, portaServer then being its port. A port another
// program takes between the look and the listen is followed by another.
inline bool startOnFreePort(MyServer &server, int tries = 20)
{
    for (int i = 0; i < tries; ++i) {
        quint16 port = 0;
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::Any, 0))
                return false;
            port = probe.serverPort();
        }
        portaServer = port;
        server.startServer1();
        if (serverActive)
            return true;
    }
    return false;
}

} // namespace TestHelpers
