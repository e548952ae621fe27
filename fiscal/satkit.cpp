/*
 * Reads the kit's values from the settings, with built-in defaults, and picks between them and
 * production values by the global satModo. The value getters don't check the mode themselves; that
 * choice is made in escolher.
 */
#include "fiscal/satkit.h"

#include "app/globals.h"
#include "app/installsettings.h"

namespace {
// The key is appended to a fixed prefix, so "signAC" reads "sat/kit/signAC".
QString kit(const char *chave, const char *padrao)
{
    return InstallSettings::value(QStringLiteral("sat/kit/") + QLatin1String(chave), QString::fromUtf8(padrao))
        .toString();
}
} // namespace

bool SatKit::desenvolvimento()
{
    // The match is exact and case-sensitive: "desenvolvimento" counts as production.
    return satModo == QLatin1String("DESENVOLVIMENTO");
}

QString SatKit::escolher(const QString &producao, const QString &desenvolvimento)
{
    return SatKit::desenvolvimento() ? desenvolvimento : producao;
}

QString SatKit::cnpjSoftwareHouse()
{
    return kit("cnpjSoftwareHouse", "16716114000172");
}

QString SatKit::signAC()
{
    return kit("signAC", "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
}

QString SatKit::cnpjEmitente()
{
    return kit("cnpjEmitente", "61099008000141");
}

QString SatKit::ieEmitente()
{
    return kit("ieEmitente", "111111111111");
}

QString SatKit::codigoAtivacao()
{
    return kit("codigoAtivacao", "12345678");
}
