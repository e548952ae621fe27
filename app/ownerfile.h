// Files that hold the installation's secrets ("config.conf" with the
// database password, gestao.ini with the scrambler's key and the mail
// password) are readable and writable by their owner alone. The scrambling
// keeps a value from being read at a glance; these permissions keep the
// other users of the machine from reading it at all.
#pragma once

#include <QString>

class QFile;

namespace OwnerFile {
// Takes group and other rights away from an existing file (an older one,
// written readable by everyone); true when it is the owner's alone now, or
// does not exist.
bool tighten(const QString &path);
// Opens path for writing, truncated, as the owner's alone: a new file is
// created that way (never readable by others for a moment), an existing
// one is tightened first.
bool openForWrite(QFile *file, const QString &path);
// Makes the folder that is to hold such a file, when it is missing: the
// folders it creates are the owner's alone (0700). A folder that already
// exists (the program's own install folder, say) is left as it is.
bool makeFolderFor(const QString &path);
} // namespace OwnerFile
