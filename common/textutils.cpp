#include "common/textutils.h"

#include "app/globals.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {
struct AccentRow {
    const char16_t *pattern;
    const char *replacement;
};

// Applied in this order. The capital Ç becomes a lower-case c: stored login
// and street names were written that way and must keep matching.
const AccentRow kAccents[] = {
    {u"[\u00C1\u00C0\u00C2\u00C3]", "A"}, {u"[\u00C9\u00C8\u00CA\u1EBC]", "E"},
    {u"[\u00CD\u00CC\u00CE\u0128]", "I"}, {u"[\u00D3\u00D2\u00D4\u00D5]", "O"},
    {u"[\u00DA\u00D9\u00DB\u0168]", "U"}, {u"[\u00E1\u00E0\u00E2\u00E3]", "a"},
    {u"[\u00E9\u00E8\u00EA\u1EBD]", "e"}, {u"[\u00ED\u00EC\u00EE\u0129]", "i"},
    {u"[\u00F3\u00F2\u00F5\u00F4]", "o"}, {u"[\u00FA\u00F9\u0169\u00FB]", "u"},
    {u"[\u00C7\u00E7]", "c"},
};
} // namespace

QString Utility::StrSemAcento(QString s)
{
    static const QVector<QPair<QRegularExpression, QString>> table = [] {
        QVector<QPair<QRegularExpression, QString>> rows;
        for (const AccentRow &row : kAccents)
            rows.append({QRegularExpression(QString::fromUtf16(row.pattern)), QString::fromLatin1(row.replacement)});
        return rows;
    }();
    for (const auto &row : table)
        s.replace(row.first, row.second);
    return s;
}

bool Utility::CompareString(QString str1, QString str2)
{
    return StrSemAcento(str1.toUpper()) == StrSemAcento(str2.toUpper());
}

QString Utility::FloatNumber(QString s)
{
    return s.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString Utility::isNumber(bool *flag, QString number)
{
    if (flag)
        *flag = true;
    const QString converted = FloatNumber(number);
    int points = 0;
    int letters = 0;
    for (const QChar c : converted) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c.isLetter())
            ++letters;
    }
    if (flag && (letters > 0 || points > 1))
        *flag = false;
    return converted;
}

QString Utility::insertposstr(QString ins, QString str, int n)
{
    const int width = n - str.size();
    return str + (width > ins.size() ? ins.rightJustified(width, QLatin1Char(' ')) : ins);
}

QString Utility::InsertQuote(QString str)
{
    QString quoted = QLatin1Char('"') + str + QLatin1Char('"');
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\u00E7"));
}

QString Utility::NumberFormat(float num, int format)
{
    return QString::number(double(num), 'f', format < 0 ? 0 : format);
}

QString Utility::JobTitle(int index)
{
    for (int i = 0; i < 7 && i < funcao.size(); ++i) {
        if (index == (1 << i))
            return funcao.at(i);
    }
    return QStringLiteral("erro");
}

QString Utility::normalizeUserName(const QString &typed)
{
    return StrSemAcento(typed.toLower()).simplified().remove(QLatin1Char(' '));
}

QString Utility::cutField(int num, const QString &codigo)
{
    if (num == 0)
        return codigo;
    const QStringList campos = codigo.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    QString resultado;
    for (int i = 1; i <= campos.size(); ++i) {
        if (i == num)
            continue;
        if (!resultado.isEmpty())
            resultado += QLatin1Char('.');
        resultado += campos.at(i - 1);
    }
    return resultado;
}

std::optional<Money> Utility::lerValorComPonto(const QString &texto)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    QString t = texto.trimmed();
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    return Money::fromPlain(t);
}

std::optional<double> Utility::lerDecimal(const QString &texto)
{
    bool ok = false;
    const double numero = QLocale::c().toDouble(FloatNumber(texto.trimmed()), &ok);
    if (!ok)
        return std::nullopt;
    return numero;
}
