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
