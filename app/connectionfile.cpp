#include "app/connectionfile.h"

#include "app/ownerfile.h"
#include "app/simplecrypt.h"

#include <QFile>
#include <QTextStream>

bool ConnectionFile::read(const QString &path)
{
    // It holds the database password: one left readable by everyone (an
    // older version wrote it so) is the owner's alone from the first start.
    OwnerFile::tighten(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    host = in.readLine();
    port = in.readLine();
    user = in.readLine();
    password = SimpleCrypt::installation().decryptToString(in.readLine());
    dbname = in.readLine();
    servidor = in.readLine().toUpper() == QLatin1String("SERVIDOR");
    return true;
}

bool ConnectionFile::write(const QString &path) const
{
    // The file holds the database password (only scrambled): it is the
    // owner's alone, also when an older, readable one is rewritten.
    QFile file;
    if (!OwnerFile::openForWrite(&file, path))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << host << "\n" << port << "\n" << user << "\n"
        << SimpleCrypt::installation().encryptToString(password) << "\n" << dbname << "\n"
        << (servidor ? "SERVIDOR" : "CLIENTE");
    out.flush();
    // A full disk is no file written.
    return out.status() == QTextStream::Ok && file.flush();
}
