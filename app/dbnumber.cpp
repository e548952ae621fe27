/*
 * Works on decimal numbers as text, digit by digit. isDecimalText decides whether a value is such
 * a text, and what is not falls back to QVariant's own conversions. partsOf then reduces the text
 * to a sign and its significant digits, so that equal numbers have equal parts, and the printing,
 * rounding and ordering functions all start from those parts.
 */
#include "app/dbnumber.h"

#include <QLocale>

namespace {
// "-12.340", "0.5", "7": digits, one optional point, an optional sign.
bool decimalDigits(const QString &s)
{
    int i = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9')
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    // At least one digit is required, so "", "-" and "." are refused while "5." and ".5" pass.
    return digits;
}

struct Parts {
    bool negative = false;
    QString whole;    // no leading zeros ("" for zero)
    QString fraction; // no trailing zeros
};

// Expects a text that decimalDigits accepts and does not check it again.
Parts partsOf(const QString &decimal)
{
    Parts p;
    QString s = decimal;
    if (s.startsWith(QLatin1Char('-'))) {
        p.negative = true;
        s.remove(0, 1);
    }
    const int point = s.indexOf(QLatin1Char('.'));
    p.whole = point < 0 ? s : s.left(point);
    p.fraction = point < 0 ? QString() : s.mid(point + 1);
    while (p.whole.startsWith(QLatin1Char('0')))
        p.whole.remove(0, 1);
    while (p.fraction.endsWith(QLatin1Char('0')))
        p.fraction.chop(1);
    // "-0.00" becomes plain zero, so it prints as "0" and compares equal to "0".
    if (p.whole.isEmpty() && p.fraction.isEmpty())
        p.negative = false;
    return p;
}
} // namespace

bool DbNumber::isDecimalText(const QVariant &value)
{
    return value.userType() == QMetaType::QString && decimalDigits(value.toString());
}

QString DbNumber::text(const QVariant &value)
{
    // A double's own text is already its shortest.
    if (!isDecimalText(value))
        return value.toString();
    const Parts p = partsOf(value.toString());
    QString out = p.negative ? QStringLiteral("-") : QString();
    out += p.whole.isEmpty() ? QStringLiteral("0") : p.whole;
    if (!p.fraction.isEmpty())
        out += QLatin1Char('.') + p.fraction;
    return out;
}

QString DbNumber::localeText(const QVariant &value, const QLocale &locale)
{
    if (!isDecimalText(value))
        return value.toString();
    const Parts p = partsOf(value.toString());
    // Past what an integer holds the digits go as they are.
    bool fits = false;
    const qlonglong whole = p.whole.isEmpty() ? 0 : p.whole.toLongLong(&fits);
    QString out = p.negative ? locale.negativeSign() : QString();
    // For zero fits stays false, so the empty whole part is tested as well and the locale writes
    // its "0".
    out += p.whole.isEmpty() || fits ? locale.toString(whole) : p.whole;
    if (!p.fraction.isEmpty())
        out += locale.decimalPoint() + p.fraction;
    return out;
}

qint64 DbNumber::whole(const QVariant &value)
{
    if (!isDecimalText(value)) {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        return ok ? n : 0;
    }
    const Parts p = partsOf(value.toString());
    qint64 n = p.whole.isEmpty() ? 0 : p.whole.toLongLong();
    // The first decimal is enough to decide. The sign is applied after rounding, so "-2.5" becomes
    // 3 and then -3.
    if (!p.fraction.isEmpty() && p.fraction.at(0) >= QLatin1Char('5'))
        ++n;
    return p.negative ? -n : n;
}

int DbNumber::compare(const QString &a, const QString &b)
{
    const Parts x = partsOf(a);
    const Parts y = partsOf(b);
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    // The magnitudes: more whole digits is more, then digit by digit.
    int order = x.whole.size() - y.whole.size();
    // Comparing lengths first works only because partsOf removed the leading zeros.
    if (order == 0)
        order = x.whole.compare(y.whole);
    if (order == 0) {
        // Padding gives both fractions one length: for "0.5" and "0.45" it compares "50" with
        // "45".
        const int n = qMax(x.fraction.size(), y.fraction.size());
        order = x.fraction.leftJustified(n, QLatin1Char('0')).compare(y.fraction.leftJustified(n, QLatin1Char('0')));
    }
    return x.negative ? -order : order;
}
