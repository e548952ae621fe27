#include "app/decimaltext.h"

#include <QRegularExpression>

namespace {
qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString grouped(qint64 whole)
{
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

QString formatted(qint64 units, int decimals, const QString &whole, QLatin1Char point)
{
    const qint64 scale = power10(decimals);
    const qint64 a = units < 0 ? -units : units;
    return QStringLiteral("%1%2%3%4")
        .arg(units < 0 ? QStringLiteral("-") : QString(), whole, QString(point))
        .arg(a % scale, decimals, 10, QLatin1Char('0'));
}
} // namespace

namespace DecimalText {

std::optional<qint64> parse(const QString &text, int decimals)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1String("R$"), Qt::CaseInsensitive))
        t.remove(0, 2);
    if (!negative && t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return std::nullopt;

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
        static const QRegularExpression plainForm(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
        const QRegularExpressionMatch m = plainForm.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        whole = m.captured(1);
        fraction = m.captured(2);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() > 15)
        return std::nullopt;

    const qint64 scale = power10(decimals);
    qint64 units = whole.isEmpty() ? 0 : whole.toLongLong() * scale;
    if (decimals > 0)
        units += (fraction + QString(decimals, QLatin1Char('0'))).left(decimals).toLongLong();
    // Past the last decimal, the first digit decides: 5 and above is at
    // least half a unit, and the sign comes afterwards, so halves go away
    // from zero.
    if (fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5'))
        units += 1;
    return negative ? -units : units;
}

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
