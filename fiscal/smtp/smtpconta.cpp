/*
 * Reads and writes the mail account through InstallSettings, keeping no copy here; numbers that
 * are missing or out of range give way to defaults.
 */
#include "fiscal/smtp/smtpconta.h"

#include "app/installsettings.h"
#include "app/simplecrypt.h"

namespace {
const QString kSenha = QStringLiteral("smtp/senha");
}

QString SmtpConta::servidor()
{
    return InstallSettings::value(QStringLiteral("smtp/servidor")).toString().trimmed();
}

int SmtpConta::porta()
{
    bool ok = false;
    const int p = InstallSettings::value(QStringLiteral("smtp/porta"), 465).toInt(&ok);
    // Text that is no number, 0 or 70000 each give 465, so the caller gets a port from 1 to 65535.
    return ok && p > 0 && p < 65536 ? p : 465;
}

QString SmtpConta::conta()
{
    return InstallSettings::value(QStringLiteral("smtp/conta")).toString().trimmed();
}

QString SmtpConta::senha()
{
    const QString guardada = InstallSettings::value(kSenha).toString();
    if (guardada.isEmpty())
        return QString();
    const QString senha = SimpleCrypt::revealStored(guardada);
    // Text that revealStored hands back unchanged is taken as not yet scrambled.
    if (senha == guardada)
        setSenha(senha); // typed into the file in the clear: kept scrambled from now on
    return senha;
}

void SmtpConta::setSenha(const QString &senha)
{
    // An empty password is stored as empty text, on which senha() returns early.
    InstallSettings::setValue(kSenha, senha.isEmpty() ? QString() : SimpleCrypt::installation().encryptToString(senha));
}

int SmtpConta::timeoutMs()
{
    bool ok = false;
    const int ms = InstallSettings::value(QStringLiteral("smtp/timeoutMs"), 30000).toInt(&ok);
    return ok && ms > 0 ? ms : 30000;
}

bool SmtpConta::configurada()
{
    return !servidor().isEmpty() && !conta().isEmpty();
}
