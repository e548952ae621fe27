/*
 * Converts between text and whole units of 10^-decimals, without floating point. Both readers
 * strip the text with bare, pick its form with anchored patterns, and let units turn the digits
 * into a number, applying the sign last. They differ on a lone dot before three digits: with two
 * decimals "1.500" is 150000 units to parse and 150 to parsePlain. The two writers share formatted
 * and differ only in the decimal separator and the grouping.
 */
#include "app/decimaltext.h"

#include <QRegularExpression>

namespace {
constexpr int kMaxWholeDigits = 15;

qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Takes a magnitude without a sign. It inserts dots from the right, so earlier positions stay
// valid: "1234567" becomes "1234.567", then "1.234.567". Stopping above 0 keeps "123" from getting
// a leading dot.
QString grouped(qint64 whole)
{
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

// The sign comes from units because whole may be "0": -5 units at two decimals print as "-0.05".
// The remainder is padded with zeros to the number of decimals, otherwise 1205 would print as
// "12.5".
QString formatted(qint64 units, int decimals, const QString &whole, QLatin1Char point)
{
    const qint64 scale = power10(decimals);
    const qint64 a = units < 0 ? -units : units;
    return QStringLiteral("%1%2%3%4")
        .arg(units < 0 ? QStringLiteral("-") : QString(), whole, QString(point))
        .arg(a % scale, decimals, 10, QLatin1Char('0'));
}

// The text without blanks, its sign and a leading "R$" (either order of the
// two: "-R$ 5" and "R$ -5").
QString bare(const QString &text, bool *negative)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    // The no-break space, which the removal of plain blanks does not match.
    t.remove(QChar(0x00A0));
    *negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        *negative = true;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1String("R$"), Qt::CaseInsensitive))
        t.remove(0, 2);
    // A second sign is not consumed: "--5" and "-R$ -5" keep a minus that no pattern of the
    // readers accepts.
    if (!*negative && t.startsWith(QLatin1Char('-'))) {
        *negative = true;
        t.remove(0, 1);
    }
    return t;
}

// The units of whole digits and decimal digits, the decimals past the scale
// rounded once (the first of them decides, halves away from zero).
qint64 units(const QString &whole, const QString &fraction, int decimals)
{
    const qint64 scale = power10(decimals);
    qint64 u = whole.isEmpty() ? 0 : whole.toLongLong() * scale;
    // Zeros are appended before the cut so that a short fraction keeps its place value: at two
    // decimals "9" counts as 90, not 9.
    if (decimals > 0)
        u += (fraction + QString(decimals, QLatin1Char('0'))).left(decimals).toLongLong();
    // The added unit carries by itself: "0" and "999" at two decimals give 99 + 1 = 100 units,
    // which is 1,00.
    if (fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5'))
        u += 1;
    return u;
}
} // namespace

namespace DecimalText {

std::optional<qint64> parse(const QString &text, int decimals, Problem *problem)
{
    Problem ignored = Problem::None;
    Problem &why = problem ? *problem : ignored;
    why = Problem::None;
    bool negative = false;
    const QString t = bare(text, &negative);
    if (t.isEmpty()) {
        // A text of blanks is Empty, but a "-" or "R$" with nothing after it is NotANumber.
        why = text.trimmed().isEmpty() ? Problem::Empty : Problem::NotANumber;
        return std::nullopt;
    }

    // Groups of thousands: "1.500", "12.345", "1.234.567".
    static const QRegularExpression groupedWhole(QStringLiteral("^[1-9]\\d{0,2}(?:\\.\\d{3})+$"));
    // Before the comma the digits are either fully grouped or have no dots: "1.500,5" and "1500,5"
    // match, "1.50,5" does not.
    static const QRegularExpression brForm(QStringLiteral("^([1-9]\\d{0,2}(?:\\.\\d{3})+|\\d*),(\\d*)$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    static const QRegularExpression singlePoint(QStringLiteral("^\\d*\\.\\d+$"));
    QString whole;
    QString fraction;
    // The order of the tests matters. "1.500" fits both groupedWhole and singlePoint, and must be
    // taken as thousands before the last branch can call it ambiguous.
    if (t.contains(QLatin1Char(','))) {
        const QRegularExpressionMatch m = brForm.match(t);
        if (!m.hasMatch()) {
            why = Problem::NotANumber;
            return std::nullopt;
        }
        whole = m.captured(1).remove(QLatin1Char('.'));
        fraction = m.captured(2);
    } else if (groupedWhole.match(t).hasMatch()) {
        whole = QString(t).remove(QLatin1Char('.'));
    } else if (digitsOnly.match(t).hasMatch()) {
        whole = t;
    } else {
        // A lone dot that cannot group thousands ("1.5", "1234.50",
        // "0.001") would be a decimal point only to a machine.
        why = singlePoint.match(t).hasMatch() ? Problem::AmbiguousPoint : Problem::NotANumber;
        return std::nullopt;
    }
    // A lone "," gets this far, since both sides of the comma may be empty in brForm.
    if (whole.isEmpty() && fraction.isEmpty()) {
        why = Problem::NotANumber;
        return std::nullopt;
    }
    if (whole.size() > kMaxWholeDigits) {
        why = Problem::TooLarge;
        return std::nullopt;
    }
    // At two decimals "1,500" passes because its third decimal is 0, while "1,505" is refused.
    for (int i = decimals; i < fraction.size(); ++i) {
        if (fraction.at(i) != QLatin1Char('0')) {
            why = Problem::TooManyDecimals;
            return std::nullopt;
        }
    }
    // The fraction is cut to the scale, so units finds no further digit and does not round here.
    const qint64 u = units(whole, fraction.left(decimals), decimals);
    return negative ? -u : u;
}

QString message(Problem problem, const QString &text, int decimals)
{
    const QString typed = text.trimmed();
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::Empty:
        return QStringLiteral("Nenhum valor digitado.");
    case Problem::NotANumber:
        return QStringLiteral("\"%1\" não é um valor. Digite o valor como em 1.500,00 ou 12,50.").arg(typed);
    case Problem::AmbiguousPoint:
        return QStringLiteral("\"%1\" é ambíguo: use a vírgula para os centavos (12,50) e o ponto só para os "
                              "milhares (1.500).")
            .arg(typed);
    case Problem::TooManyDecimals:
        // Only an amount with two decimals can speak of centavos; other scales name their number
        // of decimals.
        return decimals == 2 ? QStringLiteral("\"%1\" tem frações de centavo: digite no máximo dois algarismos "
                                              "depois da vírgula.")
                                   .arg(typed)
                             : QStringLiteral("\"%1\" tem mais de %2 casas decimais.").arg(typed).arg(decimals);
    case Problem::TooLarge:
        return QStringLiteral("\"%1\" é grande demais para um valor.").arg(typed);
    }
    return QString();
}

std::optional<qint64> parsePlain(const QString &text, int decimals)
{
    bool negative = false;
    QString t = bare(text, &negative);
    if (t.isEmpty())
        return std::nullopt;

    // At least two groups are required, so "1.500" does not match and goes on to the plain form as
    // one and a half.
    static const QRegularExpression thousands(QStringLiteral("^\\d{1,3}(?:\\.\\d{3}){2,}$"));
    QString whole;
    QString fraction;
    if (t.contains(QLatin1Char(','))) {
        // Brazilian form: one comma, dots only between groups of three.
        static const QRegularExpression brForm(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d*),(\\d*)$"));
        const QRegularExpressionMatch m = brForm.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        whole = m.captured(1).remove(QLatin1Char('.'));
        fraction = m.captured(2);
    } else if (thousands.match(t).hasMatch()) {
        // "1.234.567": grouped thousands without decimals.
        whole = t.remove(QLatin1Char('.'));
    } else {
        // Either side of the point may be missing, as in "5." and ".5"; a text with no digits at
        // all is refused below.
        static const QRegularExpression plainForm(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
        const QRegularExpressionMatch m = plainForm.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        whole = m.captured(1);
        fraction = m.captured(2);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() > kMaxWholeDigits)
        return std::nullopt;
    // Past the last decimal, the first digit decides: 5 and above is at
    // least half a unit, and the sign comes afterwards, so halves go away
    // from zero.
    const qint64 u = units(whole, fraction, decimals);
    return negative ? -u : u;
}

// Leaves the thousands ungrouped, so 123450 at two decimals is "1234.50", a form parsePlain reads
// back as the same units.
QString plain(qint64 units, int decimals)
{
    const qint64 a = units < 0 ? -units : units;
    return formatted(units, decimals, QString::number(a / power10(decimals)), QLatin1Char('.'));
}

QString br(qint64 units, int decimals)
{
    const qint64 a = units < 0 ? -units : units;
    return formatted(units, decimals, grouped(a / power10(decimals)), QLatin1Char(','));
}

} // namespace DecimalText
