/*
 * Validates taxpayer numbers by their two check digits, and state registrations by length and
 * digits alone. CPF and CNPJ share checkNumber, which strips punctuation, restores leading zeros,
 * turns characters into values and compares two weighted sums modulo 11; the callers supply just
 * the length, the letter positions and the weights.
 */
#include "common/docnumbers.h"

#include <QVector>

namespace {
// The text without the punctuation people type in these numbers.
QString withoutPunctuation(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c.isSpace())
            continue;
        out += c;
    }
    return out;
}

bool allEqual(const QString &text)
{
    for (const QChar c : text) {
        if (c != text.at(0))
            return false;
    }
    return true;
}

int checkDigit(int sum)
{
    const int r = sum % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    return r > 1 ? 11 - r : 0;
}

// Values of the characters; false when one may not stand at its position.
// Letters (capitals only) are allowed in the first lettersUpTo positions and
// are worth their code minus 48, as digits are.
bool characterValues(const QString &text, int lettersUpTo, QVector<int> *values)
{
    values->clear();
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        const bool digit = u >= '0' && u <= '9';
        const bool capital = u >= 'A' && u <= 'Z';
        if (!digit && !(capital && i < lettersUpTo))
            return false;
        // A digit gives its own value and 'A' gives 65 - 48 = 17, so letters enter the sums
        // without a separate table.
        values->append(int(u) - 48);
    }
    return true;
}

bool checkNumber(const QString &raw, int length, int lettersUpTo, const QVector<int> &w1, const QVector<int> &w2)
{
    QString text = withoutPunctuation(raw);
    if (text.isEmpty())
        return true;
    if (text.size() > length)
        return false;
    text = text.rightJustified(length, QLatin1Char('0'));
    // Tested after the padding, so a lone "0" becomes all zeros and is refused.
    if (allEqual(text))
        return false;
    QVector<int> d;
    if (!characterValues(text, lettersUpTo, &d))
        return false;
    const int body = length - 2;
    int s1 = 0;
    int s2 = 0;
    for (int i = 0; i < body; ++i) {
        s1 += w1.at(i) * d.at(i);
        s2 += w2.at(i) * d.at(i);
    }
    const int c1 = checkDigit(s1);
    // The first check digit counts in the second sum with weight 2, which is why w2 covers only
    // the body. For the CPF body 111444777, s1 is 162, remainder 8, digit 3; s2 is 198 plus 6,
    // remainder 6, digit 5.
    const int c2 = checkDigit(s2 + 2 * c1);
    return d.at(body) == c1 && d.at(body + 1) == c2;
}
} // namespace

bool Utility::ChecarCPF(QString cpf)
{
    static const QVector<int> w1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const QVector<int> w2 = {11, 10, 9, 8, 7, 6, 5, 4, 3};
    return checkNumber(cpf, 11, 0, w1, w2);
}

bool Utility::ChecarCNPJ(QString cnpj)
{
    static const QVector<int> w1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const QVector<int> w2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    return checkNumber(cnpj, 14, 12, w1, w2);
}

bool Utility::ChecarInscricaoEstadual(const QString &ie)
{
    const QString numero = withoutPunctuation(ie);
    if (numero.isEmpty())
        return true;
    if (numero.size() < 2 || numero.size() > 14)
        return false;
    for (const QChar c : numero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
