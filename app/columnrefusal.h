// A value the server refused because it does not fit its column (a text
// longer than the column, a number out of its range, a text where a number
// goes): the shop's session is strict, so such a value is never cut or
// turned into another. The runner notes the refusal of a statement of the
// screens' link, and the next error box of the screens names the field in
// the words the staff know it by, so every screen that writes names
// (products, customers, streets, users...) says which field is too long.
#pragma once

#include <QString>

class QSqlDatabase;
class QSqlError;

namespace ColumnRefusal {
// Notes error when it is such a refusal of statement sql on db's link.
void note(const QSqlError &error, const QString &sql, const QSqlDatabase &db);
// The operator's text of the refusal noted last, forgotten once taken;
// empty when none was noted in the last few seconds.
QString take();
// The text for the refusal of column (of table, when known; maxLength 0
// when not known) with the server's error code.
QString text(const QString &code, const QString &table, const QString &column, int maxLength);
// The name the screens give the column.
QString fieldName(const QString &table, const QString &column);
} // namespace ColumnRefusal
