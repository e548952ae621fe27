// Text routines shared by the printer output and by stored keys (login
// names, street names): printers take plain ASCII, so accents are dropped.
#pragma once

#include "app/money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Utility {
// The text with accented vowels replaced by plain ones of the same case and
// both Ç and ç replaced by a lower-case c; every other character stays.
QString StrSemAcento(QString s);
// Equal once both are upper-cased and stripped of accents.
bool CompareString(QString str1, QString str2);

// Text bound for a printer comes from everywhere (names, notes, addresses,
// online orders): a control byte in it would be a command to the printer
// (ESC @ resets it, ESC p opens the drawer, GS V cuts the paper).
// The lines of s split at its line breaks (CR, LF, CR LF, U+2028, U+2029),
// with every other control or format character removed (C0, DEL, C1, the
// Unicode format characters such as joiners and direction marks, lone
// surrogate halves); a tab becomes a blank. Nothing else changes.
QStringList linhasImprimiveis(const QString &s);
// s in the printable ASCII that every receipt printer prints the same
// (0x20 to 0x7E), for text that went through linhasImprimiveis: letters
// with marks lose them (ñ n, ü u, ø o), symbols get a readable stand-in
// (º o, ª a, ½ 1/2, quotes " and ', dashes -, € EUR, … ...), emoji and other
// pictures are left out, and any other character prints as "?". Never a
// byte outside that range.
QByteArray textoAsciiImpressora(const QString &s);

// Decimal commas become points.
QString FloatNumber(QString s);
// A number as typed, with a decimal comma or point and blanks around it;
// nothing for an empty field or any other text.
std::optional<double> lerDecimal(const QString &texto);
// An amount typed in the plain form, a point before the centavos ("2.50",
// "-3", ".5", blanks around it), read to the centavo; nothing for a comma,
// a currency sign, grouped thousands, an exponent or any other text.
std::optional<Money> lerValorComPonto(const QString &texto);
// The text with commas as points; *flag is false when it holds a letter or
// more than one point. Nothing else is checked.
QString isNumber(bool *flag, QString number);
// str followed by ins, right-justified so that ins ends at column n; ins is
// never cut.
QString insertposstr(QString ins, QString str, int n);
// str between double quotes with every backslash turned into "ç". Not an SQL
// quoting: statements always bind their values.
QString InsertQuote(QString str);

// A code of fields joined by points without its field num (counted from 1);
// a num that names no field leaves the code as it is.
QString cutField(int num, const QString &codigo);

// num with exactly format decimals, '.' as separator, no grouping.
QString NumberFormat(float num, int format);
// A login name as users are stored: lower case, no accents, no blanks.
QString normalizeUserName(const QString &typed);
// The role name of a single role bit; "erro" for any other value.
QString JobTitle(int index);
}
