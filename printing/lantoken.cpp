/*
 * Keeps one random secret per server port, in memory for the process that created it and in a
 * per-port file for other processes of the same user. create fills both places, forPort reads
 * memory first and then the file, and remove clears both. matches checks against memory alone, so
 * it can succeed only in the process that called create for that port.
 */
#include "printing/lantoken.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The mutex guards the map alone; file work happens after it is released.
struct Secrets {
    QMutex mutex;
    QHash<quint16, QByteArray> byPort;
};

Secrets &secrets()
{
    static Secrets s;
    return s;
}

QByteArray newSecret()
{
    // Four 32-bit words make 16 random bytes, written as 32 hex characters, so the secret fits on
    // one text line.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex();
}

// Written under a name of its own and then renamed, created 0600 whatever
// the umask, so that no one else reads it even for a moment.
bool writePrivate(const QString &path, const QByteArray &content)
{
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".novo"));
    ::unlink(temp.constData());
    // O_EXCL refuses an existing file, which is why a leftover temporary one is unlinked first.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // The umask can only take bits away from the mode given to open; fchmod sets it exactly.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // A short write counts as a failure, so a truncated secret is not renamed into place.
    ok = ok && ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // close stands first in the expression so that the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    // The rename swaps the file in one step: a reader finds the old content or the complete new
    // one.
    ok = ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}
} // namespace

QString LanToken::filePath(quint16 port)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("gestao-lan-%1.token").arg(port));
}

bool LanToken::create(quint16 port)
{
    const QByteArray secret = newSecret();
    {
        QMutexLocker lock(&secrets().mutex);
        secrets().byPort.insert(port, secret);
    }
    const QString path = filePath(port);
    // With the server's process, so that a file a crash left behind is
    // never taken for a running server's.
    if (!writePrivate(path, secret + '\n' + QByteArray::number(qint64(::getpid())) + '\n')) {
        qWarning() << "Servidor de impressão: o segredo da estação não foi gravado em" << path;
        return false;
    }
    return true;
}

void LanToken::remove(quint16 port)
{
    QByteArray secret;
    {
        QMutexLocker lock(&secrets().mutex);
        // take also empties the entry, so a second call, or one for a port this process did not
        // create, leaves the file alone.
        secret = secrets().byPort.take(port);
    }
    if (secret.isEmpty())
        return;
    // Another run may have taken the port since and written its own.
    QFile file(filePath(port));
    if (file.open(QIODevice::ReadOnly) && file.readLine().trimmed() == secret) {
        file.close();
        file.remove();
    }
}

QByteArray LanToken::forPort(quint16 port)
{
    {
        QMutexLocker lock(&secrets().mutex);
        const QByteArray own = secrets().byPort.value(port);
        if (!own.isEmpty())
            return own;
    }
    QFile file(filePath(port));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray secret = file.readLine(128).trimmed();
    bool ok = false;
    const qint64 pid = file.readLine(32).trimmed().toLongLong(&ok);
    // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does,
    // under another user. Zero and negative numbers are refused because kill would read them as
    // process groups.
    if (!ok || pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return QByteArray();
    for (const char c : secret)
        if (!std::isxdigit(uchar(c)))
            return QByteArray();
    return secret;
}

bool LanToken::matches(quint16 port, const QByteArray &secret)
{
    QByteArray own;
    {
        QMutexLocker lock(&secrets().mutex);
        own = secrets().byPort.value(port);
    }
    // A port without a secret matches nothing, not even an empty one.
    if (own.isEmpty() || secret.size() != own.size())
        return false;
    // Differences are gathered over all bytes instead of stopping at the first, so the time taken
    // does not show how much of the secret was right.
    uchar diff = 0;
    for (int i = 0; i < own.size(); ++i)
        diff |= uchar(own.at(i) ^ secret.at(i));
    return diff == 0;
}

bool LanToken::isThisMachine(const QHostAddress &address)
{
    if (address.isNull())
        return false;
    // An IPv4 address wrapped in IPv6 form, as a dual-stack socket reports it, is unwrapped first
    // so that the loopback test recognises it.
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    const QHostAddress plain = v4 ? QHostAddress(ipv4) : address;
    if (plain.isLoopback())
        return true;
    // A local program that connects through the machine's network address does not arrive as
    // loopback, so the interfaces' own addresses count too.
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    for (const QHostAddress &mine : own)
        if (plain.isEqual(mine, QHostAddress::TolerantConversion))
            return true;
    return false;
}
