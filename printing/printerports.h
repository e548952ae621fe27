// Which kind of port a printer's device text names, and the checks that keep
// a device text read from the shop database from naming anything but a
// printer.
#pragma once

#include <QHostAddress>
#include <QString>

class QFile;

namespace PortClass {
enum : int { Desconhecido = -1, Serial = 0, Arquivo = 1, Rede = 2 };
}

namespace Utility {
// 0 serial port, 1 device file, 2 network printer "address/port", -1 unknown.
int checkUSBPrinter(QString path);
// True when canal holds "COM" (any case) followed by at least one character.
bool checkSerial(QString canal);
// 1 on Debian or Linux Mint, 2 on Windows, 0 elsewhere.
int checkSOP();
}

namespace PrinterDevice {
// A device text may name: a serial port (a plain port name such as COM3, or
// a character device under /dev), a device file (a character device under
// /dev), or a network printer (IPv4 address, "/", port 1..65535). Anything
// else is refused, so that a stored path can never make the program write
// over a file. Returns the reason in Portuguese, empty when the text is fine
// for its class.
QString problem(const QString &device, int portClass);

// Opens an existing device file for writing: never created, never truncated,
// and only when it is a character device.
bool openDeviceFile(const QString &device, QFile *file, QString *why);

// Parallel and USB line printers that are named like serial ports but are
// written as device files (they take no serial settings).
bool isLinePrinter(const QString &device);

// The port class the spooler writes a device text through: checkUSBPrinter's,
// with line printers under /dev taken as device files.
int portClassOf(const QString &device);

// Whether a device text typed for a printer has a form the spooler can
// write to: empty (a printer of the system spooler, by its name) or a
// serial port, device file or network printer as problem() accepts them;
// a serial device under /dev need not be plugged in yet. Returns the
// refusal in Portuguese, with the accepted forms; empty when accepted.
QString formProblem(const QString &device);

// "address/port" of a network printer; false when it is not exactly that.
bool parseNetwork(const QString &device, QHostAddress *address, quint16 *port);

// Tests only: the folder that stands in for /dev for device files, where
// ordinary files are accepted in place of character devices. Empty restores
// the real /dev.
void setDeviceRootForTests(const QString &folder);
}

// A printer's stored path is its device text followed by ":" and the bit
// mask of its roles (1 main, 2 grill, 4 kitchen, 8 drinks).
namespace PrinterPath {
QString device(const QString &path);
// 1 (main) when the path carries no roles.
int roles(const QString &path);
QString compose(const QString &device, int roles);
} // namespace PrinterPath
