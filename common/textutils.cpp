/*
 * Turns text into forms that compare, print or parse predictably. Text for a printer goes through
 * two steps: linhasImprimiveis splits it into lines and drops control characters, then
 * textoAsciiImpressora spells each line in ASCII, trying the character itself, the kStandIns table
 * and Unicode decomposition in that order. StrSemAcento is a separate, narrower table of
 * replacements on which CompareString and normalizeUserName rest, so a change to its rows changes
 * which names match. The number readers accept a fixed notation that does not depend on the
 * machine's locale.
 */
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
    // Built on the first call and kept, so the patterns are not constructed again for each text.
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

namespace {
// Characters of names and notes that have a plain stand-in a reader knows.
// Letters with marks (ñ, ü, å ...) need no row: they lose their marks.
struct StandIn {
    char32_t code;
    const char *text;
};
const StandIn kStandIns[] = {
    {0x00AA, "a"},   {0x00BA, "o"},   {0x00B0, "o"},   {0x00BD, "1/2"}, {0x00BC, "1/4"}, {0x00BE, "3/4"},
    {0x2153, "1/3"}, {0x2154, "2/3"}, {0x2044, "/"},   {0x2215, "/"},   {0x201C, "\""}, {0x201D, "\""},
    {0x201E, "\""}, {0x201F, "\""}, {0x00AB, "\""}, {0x00BB, "\""}, {0x2033, "\""}, {0x2018, "'"},
    {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},   {0x2032, "'"},   {0x00B4, "'"},   {0x2039, "'"},
    {0x203A, "'"},   {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},   {0x2212, "-"},   {0x2026, "..."}, {0x20AC, "EUR"}, {0x00A3, "GBP"}, {0x00A2, "c"},
    {0x00A5, "JPY"}, {0x00A9, "(c)"}, {0x00AE, "(R)"}, {0x2122, "TM"},  {0x00D7, "x"},   {0x00F7, "/"},
    {0x2022, "*"},   {0x00B7, "."},   {0x00B1, "+/-"}, {0x00B5, "u"},   {0x00A1, "!"},   {0x00BF, "?"},
    {0x00A7, "S"},   {0x00B6, "P"},   {0x00DF, "ss"},  {0x1E9E, "SS"},  {0x00E6, "ae"},  {0x00C6, "AE"},
    {0x0153, "oe"},  {0x0152, "OE"},  {0x00F8, "o"},   {0x00D8, "O"},   {0x0111, "d"},   {0x0110, "D"},
    {0x0142, "l"},   {0x0141, "L"},   {0x00FE, "th"},  {0x00DE, "TH"},  {0x00F0, "d"},   {0x00D0, "D"},
    {0x0131, "i"},   {0x2116, "No"},
};

const char *standIn(char32_t code)
{
    for (const StandIn &row : kStandIns)
        if (row.code == code)
            return row.text;
    return nullptr;
}

bool printableAscii(char32_t code)
{
    return code >= 0x20 && code < 0x7f;
}

bool isMark(char32_t code)
{
    const QChar::Category c = QChar::category(uint(code));
    return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing;
}

// Emoji, their modifiers and the other pictures: nothing a receipt
// printer can draw, and nothing a reader misses on a ticket.
bool isPicture(char32_t code)
{
    const QChar::Category c = QChar::category(uint(code));
    return c == QChar::Symbol_Other || c == QChar::Symbol_Modifier || (code >= 0x1F000 && code <= 0x1FAFF)
           || (code >= 0x2600 && code <= 0x27BF);
}

// The ASCII of one character, or false when it has none.
bool asciiOf(char32_t code, QByteArray *out)
{
    if (printableAscii(code)) {
        out->append(char(code));
        return true;
    }
    // The table goes before the decomposition because the two can differ: the acute accent U+00B4
    // decomposes to a blank and a mark, which would print as a blank, while its row gives an
    // apostrophe.
    if (const char *text = standIn(code)) {
        out->append(text);
        return true;
    }
    // The compatibility decomposition takes marks off letters and spells
    // out ligatures, superscripts, full-width forms and odd spaces.
    const QString decomposed = QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KD);
    // Collected apart from out, so a character that fails halfway leaves nothing behind there. For
    // example ñ decomposes to n and U+0303: the n is kept, the mark is skipped, and "n" is
    // appended. U+2103 decomposes to the degree sign and C, and the table turns the first into
    // "o", giving "oC".
    QByteArray spelt;
    for (const uint part : decomposed.toUcs4()) {
        if (printableAscii(part))
            spelt.append(char(part));
        else if (const char *text = standIn(part))
            spelt.append(text);
        else if (!isMark(part))
            return false;
    }
    // A mark on its own leaves nothing spelt; false lets textoAsciiImpressora decide to drop it.
    if (spelt.isEmpty())
        return false;
    out->append(spelt);
    return true;
}
} // namespace

QStringList Utility::linhasImprimiveis(const QString &s)
{
    QStringList lines;
    QString line;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate()) {
            // A surrogate pair is judged as one character, by the category of its full code. The
            // index moves past the low half even when the pair is dropped, or the half would be
            // looked at again alone.
            if (i + 1 < n && s.at(i + 1).isLowSurrogate()) {
                const uint code = QChar::surrogateToUcs4(c, s.at(i + 1));
                const QChar::Category category = QChar::category(code);
                if (category != QChar::Other_Control && category != QChar::Other_Format) {
                    line += c;
                    line += s.at(i + 1);
                }
                ++i;
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        const ushort u = c.unicode();
        // Line breaks and the tab are handled before the category test below, because CR, LF and
        // tab are control characters themselves and would be removed there. CR LF counts as one
        // break: "a\r\nb" gives two lines, while "a\n\nb" gives three, the middle one empty.
        if (u == '\r' || u == '\n' || u == 0x2028 || u == 0x2029) {
            if (u == '\r' && i + 1 < n && s.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines << line;
            line.clear();
            continue;
        }
        if (u == '\t') {
            line += QLatin1Char(' ');
            continue;
        }
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        line += c;
    }
    // The last line is added even when empty, so the result has at least one entry, and a text
    // ending in a break ends with an empty line.
    lines << line;
    return lines;
}

QByteArray Utility::textoAsciiImpressora(const QString &s)
{
    QByteArray out;
    // Composing first joins a base letter and its mark into one character where Unicode has one;
    // toUcs4 then makes a surrogate pair a single code, so an emoji is decided on once and not by
    // halves.
    const QVector<uint> codes = s.normalized(QString::NormalizationForm_C).toUcs4();
    for (const uint code : codes) {
        // Below the blank and DEL are commands to the printer; text that
        // reaches here should hold none, and none gets through.
        if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0))
            continue;
        if (asciiOf(code, &out))
            continue;
        // What was unreadable already (a broken byte sequence) says so.
        if (code == 0xFFFD) {
            // U+FFFD is in Symbol_Other as well, so this case must stay ahead of isPicture to
            // leave a visible trace.
            out.append('?');
            continue;
        }
        // Marks on their own (after a base letter of decomposed text),
        // variation selectors and pictures add nothing readable.
        if (isMark(code) || isPicture(code) || (code >= 0xFE00 && code <= 0xFE0F))
            continue;
        out.append('?');
    }
    return out;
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
    // flag may be null when only the converted text is wanted. "12,5" gives "12.5" and true;
    // "1.234,50" gives "1.234.50", whose two points make it false.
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
    // The columns left for ins. With str "Total", ins "9.90" and n 20 the width is 15, so 11
    // blanks go before ins and the result is 20 long. With n 8 the width is 3, less than ins
    // needs, and ins follows str directly.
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
    // Role i is the bit 1 << i, so index 4 gives funcao.at(2). A combination such as 3 equals no
    // single bit and falls through to "erro". The second bound keeps a shorter funcao from being
    // read past its end.
    for (int i = 0; i < 7 && i < funcao.size(); ++i) {
        if (index == (1 << i))
            return funcao.at(i);
    }
    return QStringLiteral("erro");
}

QString Utility::normalizeUserName(const QString &typed)
{
    // simplified turns tabs and other white space into single blanks, which remove then takes out:
    // " José  Silva" becomes "josesilva".
    return StrSemAcento(typed.toLower()).simplified().remove(QLatin1Char(' '));
}

QString Utility::cutField(int num, const QString &codigo)
{
    if (num == 0)
        return codigo;
    // Empty parts are kept so that a field's number stays its position between the points. Cutting
    // field 2 of "3.1.7" gives "3.7".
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
    // Digits with an optional point, or a point with digits after it: "12", "12." and ".5" pass,
    // "." and "1,50" do not. Only text of this form reaches Money::fromPlain.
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
    // The C locale reads a point as the decimal sign whatever the machine is set to; the comma has
    // become a point by then, so "1,5" and "1.5" both read 1.5.
    const double numero = QLocale::c().toDouble(FloatNumber(texto.trimmed()), &ok);
    if (!ok)
        return std::nullopt;
    return numero;
}
