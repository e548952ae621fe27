/*
 * Turns amounts and plain numbers into fixed text, the longer forms built on the simpler ones.
 */
#include "reports/textorelatorio.h"

QString TextoRelatorio::f82(Money valor)
{
    // 12.50 gets three blanks in front; 123456.78 is already longer and stays whole.
    return valor.toPlain().rightJustified(8, QLatin1Char(' '));
}

QString TextoRelatorio::reais82(Money valor)
{
    return QStringLiteral("R$ ") + f82(valor);
}

QString TextoRelatorio::reais(Money valor)
{
    return QStringLiteral("R$") + valor.toPlain();
}

QString TextoRelatorio::duas(double quantidadeOuPercentual)
{
    return QString::number(quantidadeOuPercentual, 'f', 2);
}

QString TextoRelatorio::telaPercentual(double percentual)
{
    return duas(percentual).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char('%');
}
