/*
 * Turns stored values into display text, and typed or stored text back into values. The functions
 * keep no state of their own; the payment names come from shared lists and the present moment from
 * the program clock. Input that does not fit raises no error but comes back unchanged, empty or as
 * a fallback value, so callers have to check where that matters.
 */
#include "common/formatters.h"

#include "app/clock.h"
#include "app/globals.h"

#include <QLocale>
#include <QRegularExpression>


QString Utility::formatCnpjCpf(QString str, int modo)
{
    if (modo != 0) {
        if (str.size() != 11)
            return str;
        return QStringLiteral("%1.%2.%3-%4").arg(str.mid(0, 3), str.mid(3, 3), str.mid(6, 3), str.mid(9, 2));
    }
    if (str.size() != 14)
        return str;
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(str.mid(0, 2), str.mid(2, 3), str.mid(5, 3), str.mid(8, 4), str.mid(12, 2));
}

QString Utility::returnNumbers(QString str)
{
    // The two ranges run from blank to slash and from colon to tilde, leaving out the digits.
    // Characters beyond ASCII, such as accented letters, stay in the text.
    static const QRegularExpression notDigit(QStringLiteral("[ -/:-~]"));
    return str.remove(notDigit);
}

QString Utility::formatPhoneNumber(QString phone)
{
    const QString p = returnNumbers(phone.trimmed());
    const int n = p.size();
    const QString suffix = p.right(4);
    // Up to four digits before the last four; the bounds keep short numbers from repeating digits
    // of the suffix. With 11987654321 it is 8765, and the result is (11)9.8765-4321.
    const QString prefix = p.mid(qMax(0, n - 8), qMin(4, qMax(0, n - 4)));
    if (n <= 9) {
        const QString first = n == 9 ? p.left(1) + QLatin1Char('.') : QString();
        return QStringLiteral("%1%2-%3").arg(first, prefix, suffix);
    }
    if (n == 10)
        return QStringLiteral("(%1)%2-%3").arg(p.left(2), prefix, suffix);
    const QString area = n == 11 ? p.left(2) : QString();
    return QStringLiteral("(%1)%2.%3-%4").arg(area, p.mid(n - 9, 1), prefix, suffix);
}

QString Utility::formatCEP(QString cep)
{
    if (cep.size() < 5)
        cep = cep.leftJustified(5, QLatin1Char(' '));
    return cep.insert(5, QLatin1Char('-'));
}

QString Utility::getfromList(int i, QStringList lista)
{
    return i >= 0 && i < lista.size() ? lista.at(i) : QString();
}

bool Utility::execEvent(QDateTime *hora)
{
    return hora && hora->isValid() && Clock::now() >= *hora;
}

QString Utility::ModoPagto(int modo)
{
    // The two lists run in parallel, so the shorter one sets the limit. The whole value is
    // compared, not single bits, so a combination finds no match.
    for (int i = 0; i < pagto.size() && i < modo_pag.size(); ++i)
        if (pagto.at(i) == modo)
            return modo_pag.at(i);
    return QStringLiteral("Vários");
}

QString Utility::strFloat(Money valor)
{
    return valor.toPlain();
}

Money Utility::arredonda(int modo, Money a)
{
    const qint64 c = a.cents();
    // Whole reais toward zero, and the next whole real above a.
    const qint64 t = c / 100 * 100;
    if (c == t)
        return a;
    // Division truncates toward zero, so for a negative amount t is already the next whole real
    // above: -2,30 gives -2,00, while 2,10 gives 3,00.
    const Money b = Money::fromCents((c < 0 ? t - 100 : t) + 100);
    if (modo != 0)
        return b;
    const qint64 resto = c - t;
    if (resto == 50)
        return a;
    if (resto < 50)
        return Money::fromCents(t + 50);
    return b;
}

int Utility::setBit(int flag, int bit, int var)
{
    return flag != 0 ? (var | bit) : (var & ~bit);
}

QDateTime Utility::convertStrQDateTime(const QString &str, const QString &format)
{
    return QDateTime::fromString(str, format);
}

Money Utility::strtoFloat(QString str)
{
    // Not for amounts typed with a decimal comma: "12,50" would lose it and become 1250.
    return Money::fromPlain(str.remove(QLatin1Char(',')).trimmed()).value_or(Money());
}

QString Utility::percentualBr(double percentual, int casas)
{
    return QString::number(percentual, 'f', qMax(0, casas)).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> Utility::lerPercentual(const QString &texto)
{
    static const QRegularExpression forma(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double percentual = QLocale::c().toDouble(t.replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok)
        return std::nullopt;
    return percentual;
}

QString Utility::quantidadeBr(double quantidade)
{
    // To the thousandth, as quantities are kept; "-0" would read oddly.
    const qint64 milesimos = qRound64(quantidade * 1000.0);
    if (milesimos == 0)
        return QStringLiteral("0");
    QString texto = QString::number(double(milesimos) / 1000.0, 'f', 3);
    // The three fixed decimals make this loop stop at the point at the latest: "10.000" shrinks to
    // "10." and then to "10", keeping the zero of the ten.
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}
