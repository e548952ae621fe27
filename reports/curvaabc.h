// The ABC curve of a list of values, largest first: class A holds the rows
// that together stay below 80 % of the whole, B the next rows below 15 %, C
// the rest. The one rule for the screen, its chart and its texts.
#pragma once

#include "app/money.h"

#include <QChar>
#include <QVector>

class CurvaAbc
{
public:
    enum Classe { A, B, C };

    // One class per value, in the values' order. Walking the rows, a row is
    // A while the A share with it stays below 80 %; the row that ends A goes
    // on to B, unless its own share is 15 % or more (more than B can ever
    // hold: it is then one of the shop's main items and stays A). A row is B
    // while the B share with it stays below 15 %; from the row that ends B on,
    // every row is C. The shares are compared in whole centavos, so a row at
    // exactly 80 % or 15 % is never taken for less. A list whose values add up
    // to nothing or less is all C.
    static QVector<Classe> classificar(const QVector<Money> &valores);
    // Share of total in percent; 0 when total is not above 0.
    static double percentual(Money valor, Money total);
    static QChar letra(Classe classe);
};
