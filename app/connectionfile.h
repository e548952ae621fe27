// "config.conf" in the working directory: host, port, user, scrambled password,
// database name and the workstation's role, one per line.
#pragma once

#include <QString>

struct ConnectionFile {
    QString host;
    QString port;
    QString user;
    QString password; // in the clear; scrambled only in the file
    QString dbname;
    bool servidor = false;

    static QString fileName() { return QStringLiteral("config.conf"); }
    // False when the file cannot be opened; the values are then left as they are.
    bool read(const QString &path = fileName());
    bool write(const QString &path = fileName()) const;
};
