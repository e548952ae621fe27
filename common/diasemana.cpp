/*
 * Sets or clears days in a weekday mask and names a day by its number, counting from 1.
 */
#include "common/diasemana.h"

#include <QStringList>

int Utility::setarDiaSemana(int flag, int dia, int mask)
{
    // dia is combined as a mask value, not a position: Wednesday is 4, and adding it to mask 3
    // gives 7.
    return flag != 0 ? (mask | dia) : (mask & ~dia);
}

QString Utility::nomeDiaSemana(int dia)
{
    static const QStringList nomes = {QStringLiteral("Segunda-Feira"), QStringLiteral("Terça-Feira"),
                                      QStringLiteral("Quarta-Feira"),  QStringLiteral("Quinta-Feira"),
                                      QStringLiteral("Sexta-Feira"),   QStringLiteral("Sábado"),
                                      QStringLiteral("Domingo")};
    return dia >= 1 && dia <= nomes.size() ? nomes.at(dia - 1) : QString();
}
