#include "app/installsettings.h"

#include <QCoreApplication>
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
    QSettings settings(filePath(), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void InstallSettings::setValue(const QString &key, const QVariant &value)
{
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}
