/*
 * Keeps group and others from having rights on the files and folders it handles, reporting failure
 * as false. openForWrite() runs tighten() before it truncates anything, so a file that can't be
 * restricted keeps its contents. makeFolderFor() is a separate step for the caller to run first,
 * as opening doesn't create folders.
 */
#include "app/ownerfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QFileDevice::Permissions kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                        | QFileDevice::WriteUser;
const QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

bool OwnerFile::tighten(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // A file at 0644 goes on to be set to 0600; one at 0600 or 0700 has no bit of kOthers and is
    // left untouched.
    if (!(info.permissions() & kOthers))
        return true;
    if (QFile::setPermissions(path, kOwner))
        return true;
    qWarning() << "OwnerFile: não foi possível restringir" << path << "ao dono";
    return false;
}

bool OwnerFile::openForWrite(QFile *file, const QString &path)
{
    if (!tighten(path))
        return false;
    file->setFileName(path);
#ifdef Q_OS_UNIX
    // Created with the owner's rights only, whatever the umask lets through.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile closes the descriptor once it has opened it; when that open
    // fails, the descriptor is still ours to close.
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    return file->setPermissions(kOwner);
#endif
}

bool OwnerFile::makeFolderFor(const QString &path)
{
    // Each level made here, from the outermost missing one in.
    QStringList missing;
    QString level = QFileInfo(path).absolutePath();
    // Climbs until a folder exists or the root is its own parent. For /a/b/c/file with only /a
    // there, missing becomes /a/b, /a/b/c: the order mkdir needs, as it makes one level at a time.
    while (!QFileInfo::exists(level)) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).absolutePath();
        if (parent == level)
            break;
        level = parent;
    }
    for (const QString &folder : qAsConst(missing)) {
#ifdef Q_OS_UNIX
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0)
            return false;
#else
        if (!QDir().mkdir(folder))
            return false;
#endif
        // The umask may have taken rights away, never added: set them all.
        if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser
                                               | QFileDevice::ExeUser))
            return false;
    }
    return true;
}
