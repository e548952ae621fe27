#include "app/moneyperunit.h"

#include <QRegularExpression>

namespace {
// As many whole reais as a DECIMAL(14,4) holds.
constexpr int kMaxWholeDigits = 10;

// A plain decimal text ("-12.34567"): its value in ten-thousandths. Extra
// decimals are rounded half away from zero when rounding is allowed, and
// refuse the text otherwise.
std::optional<qint64> readPlain(const QString &text, bool roundExtra)
{
    QString t = text;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }
    const int point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > kMaxWholeDigits)
        return std::nullopt;
    for (const QString &part : {whole, fraction})
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    if (fraction.size() > MoneyPerUnit::kDecimals && !roundExtra) {
        // Zeros past the fourth place are no decimal of their own.
        for (int i = MoneyPerUnit::kDecimals; i < fraction.size(); ++i)
            if (fraction.at(i) != QLatin1Char('0'))
                return std::nullopt;
    }
    qint64 units = 0;
    for (const QChar c : whole)
        units = units * 10 + c.digitValue();
    for (int i = 0; i < MoneyPerUnit::kDecimals; ++i)
        units = units * 10 + (i < fraction.size() ? fraction.at(i).digitValue() : 0);
    if (fraction.size() > MoneyPerUnit::kDecimals && fraction.at(MoneyPerUnit::kDecimals).digitValue() >= 5)
        ++units;
    return negative ? -units : units;
}
} // namespace

MoneyPerUnit MoneyPerUnit::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return MoneyPerUnit();
    QString text = value.toString().trimmed();
    // A double the driver made of a FLOAT may come in exponent form
    // ("1e-05"): written out, it is read like any other.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            return MoneyPerUnit();
        text = QString::number(number, 'f', kDecimals + 2);
    }
    return MoneyPerUnit(readPlain(text, true).value_or(0));
}

std::optional<MoneyPerUnit> MoneyPerUnit::parse(const QString &typed)
{
    QString t = typed.trimmed();
    if (t.startsWith(QStringLiteral("R$")))
        t = t.mid(2);
    t.remove(QLatin1Char(' '));
    // A comma makes the text Brazilian, and its dots group the thousands;
    // otherwise a single dot is the decimal point.
    static const QRegularExpression brasileiro(QStringLiteral("^([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*),(\\d*)$"));
    const QRegularExpressionMatch m = brasileiro.match(t);
    if (m.hasMatch()) {
        t = m.captured(1) + m.captured(2).remove(QLatin1Char('.')) + QLatin1Char('.') + m.captured(3);
    } else if (t.contains(QLatin1Char(',')) || t.count(QLatin1Char('.')) > 1) {
        return std::nullopt;
    }
    const std::optional<qint64> units = readPlain(t, false);
    if (!units)
        return std::nullopt;
    return MoneyPerUnit(*units);
}

QString MoneyPerUnit::toPlain() const
{
    const qint64 a = m_units < 0 ? -m_units : m_units;
    return QStringLiteral("%1%2.%3")
        .arg(m_units < 0 ? QStringLiteral("-") : QString())
        .arg(a / 10000)
        .arg(a % 10000, kDecimals, 10, QLatin1Char('0'));
}

QString MoneyPerUnit::toShortPlain() const
{
    QString text = toPlain();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
