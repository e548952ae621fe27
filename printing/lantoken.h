// The secret by which the print server of a workstation knows a message of
// this program from one of any other program on the same machine: every
// local program reaches the server through loopback (or the machine's own
// address), so the address alone tells nothing there. The server makes a
// new secret each run and keeps it in a file only this user can read; the
// program's own wake-ups to a server of this machine carry it after the
// sender's name ("host#secret:print"). Wake-ups to other workstations never
// carry it: they are known by their address.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

namespace LanToken {
// Separates the sender's name from the secret in the first field.
constexpr char kSeparator = '#';

// Makes the secret of the server listening on port, keeps it for this run
// and writes it to its file (mode 0600 in the user's runtime folder). False
// when the file could not be written: the program's own messages then still
// carry the secret kept here.
bool create(quint16 port);
// The server on port stopped: its secret and its file go.
void remove(quint16 port);
// The secret of this machine's server on port: this run's own, else the
// one in the file of that port; empty when there is none.
QByteArray forPort(quint16 port);
// Whether secret is the one this run made for port, compared in a time
// that does not depend on where they differ.
bool matches(quint16 port, const QByteArray &secret);
// The file that holds the secret of port.
QString filePath(quint16 port);

// Whether address is this machine: loopback, or an address of one of its
// interfaces.
bool isThisMachine(const QHostAddress &address);
}
