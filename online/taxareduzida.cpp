/*
 * Decides whether the reduced delivery fee holds right now. The clock gives the time and weekday,
 * one setting gives up to two time windows and the other a flag for each weekday and window. Both
 * settings are read afresh on each call, so a change takes effect at the next one.
 */
#include "online/taxareduzida.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/queryutility.h"

#include <QStringList>
#include <QTime>

namespace {
QTime readTime(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried from strictest to loosest; "8:30" is taken only by the last.
    // Unreadable text leaves an invalid time, which disables its window.
    QTime time = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("hh:mm"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("h:mm"));
    return time;
}

struct Janela {
    QTime inicio;
    QTime fim;
    bool contem(const QTime &agora) const
    {
        if (!inicio.isValid() || !fim.isValid() || inicio == fim)
            return false;
        return inicio <= agora && agora <= fim;
    }
};
} // namespace

bool Utility::taxaReduzida(bool *lido)
{
    const QDateTime agora = Clock::now();
    // Whole seconds: 23:00:00.400 is still 23:00:00.
    const QTime hora(agora.time().hour(), agora.time().minute(), agora.time().second());
    const int dia = agora.date().dayOfWeek();

    Janela janelas[2];
    const QueryUtility::ConfigLida horasLidas = QueryUtility::LerConfigLida(ConfigTag::TaxaReduzidaHoras);
    const QueryUtility::ConfigLida diasLidos = QueryUtility::LerConfigLida(ConfigTag::TaxaReduzidaDias);
    // Set before the early return below, so the caller can tell a failed read from a missing
    // setting.
    if (lido)
        *lido = horasLidas.lida && diasLidos.lida;
    if (horasLidas.existe()) {
        const QStringList partes = horasLidas.valor.split(QLatin1Char('-'));
        for (int j = 0; j < 2; ++j) {
            // A window needs both its ends: with three parts the first is filled and the second
            // stays invalid.
            if (partes.size() >= 2 * j + 2) {
                janelas[j].inicio = readTime(partes.at(2 * j));
                janelas[j].fim = readTime(partes.at(2 * j + 1));
            }
        }
    }

    if (!diasLidos.existe())
        return false;
    const QStringList modos = diasLidos.valor.split(QLatin1Char(':'));

    bool reduzida = false;
    for (int j = 0; j < 2; ++j) {
        if (!janelas[j].contem(hora))
            continue;
        // On Wednesday (3) the second window reads index 2*3-2+1 = 5, the sixth number. A list too
        // short yields an empty text, hence no reduced fee.
        reduzida = modos.value(2 * dia - 2 + j).trimmed() == QLatin1String("2");
    }
    return reduzida;
}
