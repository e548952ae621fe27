// The number forms of the report texts and files (amounts with two decimals
// and a point, whatever the locale) and of the report screens.
#pragma once

#include "app/money.h"

#include <QString>

class TextoRelatorio
{
public:
    TextoRelatorio() = delete;

    // "%8.2f": at least eight characters, blanks on the left.
    static QString f82(Money valor);
    // "R$ %8.2f".
    static QString reais82(Money valor);
    // "R$" and the amount with no blank between ("R$12.50").
    static QString reais(Money valor);
    // A quantity or a percentage with two decimals and a point ("1.50");
    // amounts go through the Money forms above.
    static QString duas(double quantidadeOuPercentual);

    // A percentage as the screens show it ("12,50%"); amounts on screen are
    // Money::toReais() and Money::toBr(), the texts and files above keep
    // their forms.
    static QString telaPercentual(double percentual);
};
