/*
 * Sorts a list of amounts into three classes by their running share of the total, and gives the
 * percentage and letter that go with them. The functions keep no state; classificar passes over
 * the list once to add it up and once to class it, and its current class only moves from A to B to
 * C.
 */
#include "reports/curvaabc.h"

QVector<CurvaAbc::Classe> CurvaAbc::classificar(const QVector<Money> &valores)
{
    Money total;
    for (const Money &v : valores)
        total += v;
    QVector<Classe> out(valores.size(), C);
    if (!total.isPositive())
        return out;
    const qint64 t = total.cents();
    // "share below p %" is 100 * part < p * total, exact in centavos.
    auto abaixo = [t](qint64 parte, int pct) { return 100 * parte < qint64(pct) * t; };
    Classe atual = A;
    qint64 somaA = 0;
    qint64 somaB = 0;
    for (int i = 0; i < valores.size(); ++i) {
        const qint64 v = valores.at(i).cents();
        if (atual == A) {
            if (abaixo(somaA + v, 80)) {
                out[i] = A;
                somaA += v;
                continue;
            }
            atual = B;
            // With 70, 20 and 10 the second row brings A to 90 % but is 20 % by itself, so it
            // stays A and 10 becomes B. With 79, 10, 6 and 5 the classes are A, B, C, C.
            if (!abaixo(v, 15)) {
                out[i] = A;
                somaA += v;
                continue;
            }
        }
        if (atual == B) {
            if (abaixo(somaB + v, 15)) {
                out[i] = B;
                somaB += v;
                continue;
            }
            atual = C;
        }
        out[i] = C;
    }
    return out;
}

double CurvaAbc::percentual(Money valor, Money total)
{
    return valor.percentOf(total);
}

QChar CurvaAbc::letra(Classe classe)
{
    switch (classe) {
    case A:
        return QLatin1Char('A');
    case B:
        return QLatin1Char('B');
    case C:
        break;
    }
    return QLatin1Char('C');
}
