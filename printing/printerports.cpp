/*
 * Sorts the text of a printer's device into a port class (serial, device file, network or
 * unknown), checks it and opens device files for writing. A device text goes through portClassOf()
 * for its class and then problem(), which answers with an empty string when the device is accepted
 * and a message for the user otherwise. formProblem() is the milder check of the form, and
 * openDeviceFile() repeats the check before it opens anything. The PrinterPath functions pack a
 * device and a role number into one text and take it apart again. The root folder set for tests is
 * shared static state that redirects openDeviceFile().
 */
#include "printing/printerports.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString &testRoot()
{
    static QString root;
    return root;
}

const QString kDev = QStringLiteral("/dev/");

// An absolute path under /dev without "." or ".." steps.
bool isDevPath(const QString &device)
{
    if (!device.startsWith(kDev))
        return false;
    // The split keeps empty parts, so "/dev/", "/dev//lp0" and a trailing slash are refused too.
    const QStringList parts = device.mid(kDev.size()).split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

bool isCharDevice(const QString &path)
{
    struct stat st;
    // stat() follows links, so a link to a character device passes; an absent path fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Where a device file is really opened: /dev, or the tests' stand-in.
QString resolved(const QString &device)
{
    // Cuts the "/dev/" prefix unchecked, so the caller must have passed the device through
    // isDevPath() first. With root "/x", "/dev/usb/lp0" becomes "/x/usb/lp0".
    return testRoot().isEmpty() ? device : testRoot() + QLatin1Char('/') + device.mid(kDev.size());
}
} // namespace

int Utility::checkUSBPrinter(QString path)
{
    const QString lower = path.toLower();
    const QStringList slash = lower.split(QLatin1Char('/'));
    const QStringList dots = lower.split(QLatin1Char('.'));
    if (dots.size() == 4)
        return PortClass::Rede;
    if (slash.size() < 2) {
        if (checkSerial(path))
            return PortClass::Serial;
        const QString start = lower.left(3);
        if (start == QLatin1String("usb") || start == QLatin1String("lpt"))
            return PortClass::Arquivo;
        return PortClass::Desconhecido;
    }
    // A leading slash makes part 0 empty, so "/dev/usb/lp0" has "usb" at part 2. "/dev/ttyUSB0"
    // has "ttyusb0" there and falls through to serial.
    if (slash.size() > 2 && slash.at(2) == QLatin1String("usb"))
        return PortClass::Arquivo;
    return PortClass::Serial;
}

bool Utility::checkSerial(QString canal)
{
    const QString upper = canal.toUpper();
    // The bound asks for at least one character after "COM": "COM1" matches at 0, a bare "COM"
    // does not.
    for (int i = 0; i < upper.size() - 3; ++i)
        if (upper.midRef(i, 3) == QLatin1String("COM"))
            return true;
    return false;
}

int Utility::checkSOP()
{
    const QString product = QSysInfo::productType();
    if (product == QLatin1String("debian") || product == QLatin1String("linuxmint"))
        return 1;
    if (product == QLatin1String("windows"))
        return 2;
    return 0;
}

QString PrinterDevice::problem(const QString &device, int portClass)
{
    const QString refused = QStringLiteral("O dispositivo \"%1\" não é uma impressora.").arg(device);
    switch (portClass) {
    case PortClass::Serial:
        if (!device.contains(QLatin1Char('/'))) {
            // A bare port name; the serial port class looks it up under /dev.
            static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]+$"));
            return name.match(device).hasMatch() ? QString() : refused;
        }
        if (!isDevPath(device) || !isCharDevice(device))
            return refused;
        return QString();
    // Checks the shape of the path alone; whether the device exists and what kind it is shows when
    // openDeviceFile() opens it.
    case PortClass::Arquivo:
        if (!isDevPath(device))
            return QStringLiteral("O dispositivo \"%1\" não está em /dev.").arg(device);
        return QString();
    case PortClass::Rede: {
        QHostAddress address;
        quint16 port = 0;
        return parseNetwork(device, &address, &port)
            ? QString()
            : QStringLiteral("O endereço \"%1\" não é um endereço IPv4 seguido de \"/\" e da porta.").arg(device);
    }
    default:
        return QStringLiteral("O dispositivo \"%1\" não é reconhecido.").arg(device);
    }
}

int PrinterDevice::portClassOf(const QString &device)
{
    const int portClass = Utility::checkUSBPrinter(device);
    // checkUSBPrinter() gives "/dev/lp0" as serial, because its part 2 is "lp0" and not "usb"; the
    // line printer pattern moves it to the device file class.
    if (portClass == PortClass::Serial && isLinePrinter(device))
        return PortClass::Arquivo;
    return portClass;
}

QString PrinterDevice::formProblem(const QString &device)
{
    if (device.isEmpty())
        return QString();
    const int portClass = portClassOf(device);
    bool accepted = false;
    // A colon separates device and roles in the text compose() builds, so a device holding one is
    // refused.
    if (!device.contains(QLatin1Char(':'))) {
        // problem() would demand that the serial device be present; here the path's shape is
        // enough, so a printer that is unplugged can still be entered.
        if (portClass == PortClass::Serial && device.contains(QLatin1Char('/')))
            accepted = isDevPath(device);
        else
            accepted = problem(device, portClass).isEmpty();
    }
    if (accepted)
        return QString();
    return QStringLiteral("O caminho \"%1\" não é aceito.\n"
                          "Formas aceitas:\n"
                          "- impressora de rede: endereço IPv4, barra e porta (192.168.0.50/9100)\n"
                          "- porta serial: o nome da porta (COM1, ttyS0) ou o dispositivo em /dev (/dev/ttyUSB0)\n"
                          "- dispositivo de impressão: /dev/usb/lp0 ou /dev/lp0\n"
                          "- vazio: a impressora instalada no sistema com o nome dado")
        .arg(device);
}

bool PrinterDevice::openDeviceFile(const QString &device, QFile *file, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const QString problemText = problem(device, PortClass::Arquivo);
    if (!problemText.isEmpty())
        return fail(problemText);
    const QString path = resolved(device);
    // No O_CREAT and no O_TRUNC: an absent device is an offline printer, and
    // nothing that exists is ever emptied.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("Não foi possível abrir \"%1\".").arg(device));
    struct stat st;
    const bool standIn = !testRoot().isEmpty();
    // Checks the descriptor, not the path, so the answer is about the very file that was opened.
    // An ordinary file passes only while a test root is set.
    if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || (standIn && S_ISREG(st.st_mode)))) {
        ::close(fd);
        return fail(QStringLiteral("\"%1\" não é um dispositivo de caracteres.").arg(device));
    }
    // From here the QFile owns the descriptor and closes it; when this open fails, it is closed by
    // hand.
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(QStringLiteral("Não foi possível abrir \"%1\".").arg(device));
    }
    return true;
}

bool PrinterDevice::isLinePrinter(const QString &device)
{
    static const QRegularExpression lp(QStringLiteral("^/dev/(usb/)?lp[0-9]+$"));
    return lp.match(device).hasMatch();
}

bool PrinterDevice::parseNetwork(const QString &device, QHostAddress *address, quint16 *port)
{
    const QStringList parts = device.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return false;
    QHostAddress host;
    if (!host.setAddress(parts.at(0).trimmed()) || host.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    bool ok = false;
    const uint value = parts.at(1).trimmed().toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return false;
    *address = host;
    *port = quint16(value);
    return true;
}

void PrinterDevice::setDeviceRootForTests(const QString &folder)
{
    testRoot() = QDir::cleanPath(folder);
    // An empty root means no redirection, so an empty folder returns to the real /dev.
    if (folder.isEmpty())
        testRoot().clear();
}

QString PrinterPath::device(const QString &path)
{
    const int colon = path.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? path : path.left(colon);
}

int PrinterPath::roles(const QString &path)
{
    const int colon = path.lastIndexOf(QLatin1Char(':'));
    // A path without a colon has role number 1, while text after the colon that is not a number
    // gives 0. "COM1:3" gives 3.
    return colon < 0 ? 1 : path.mid(colon + 1).trimmed().toInt();
}

QString PrinterPath::compose(const QString &device, int roles)
{
    return QStringLiteral("%1:%2").arg(device).arg(roles);
}
