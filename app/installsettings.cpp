#include "app/installsettings.h"

#include "app/ownerfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSettings>

QString InstallSettings::filePath()
{
    const QString env = qEnvironmentVariable("GESTAO_INI");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/gestao.ini");
}

QVariant InstallSettings::value(const QString &key, const QVariant &defaultValue)
{
    // The file holds the scrambler's key and scrambled passwords: one left
    // readable by an older version is the owner's alone from its first read.
    const QString path = filePath();
    OwnerFile::tighten(path);
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void InstallSettings::setValue(const QString &key, const QVariant &value)
{
    const QString path = filePath();
    // The settings are rewritten with the rights the file already has, and
    // a new file would be readable by everyone: it starts empty and the
    // owner's alone, in a folder of the owner's when one must be made.
    if (!QFile::exists(path)) {
        QFile file;
        if (!OwnerFile::makeFolderFor(path) || !OwnerFile::openForWrite(&file, path))
            qWarning() << "InstallSettings: não foi possível criar" << path;
    }
    OwnerFile::tighten(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
    }
    OwnerFile::tighten(path);
}

QString InstallSettings::cepBaseUrl()
{
    QString base = value(QStringLiteral("cep/baseUrl"), QStringLiteral("https://viacep.com.br")).toString().trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

int InstallSettings::cepTimeoutMs()
{
    const int ms = value(QStringLiteral("cep/timeoutMs"), 10000).toInt();
    return ms > 0 ? ms : 10000;
}
