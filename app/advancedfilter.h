// The word search of every search list: each blank-separated word of the text
// must occur somewhere in one column. The words reach the statement only as
// bound values.
#pragma once

#include <QPair>
#include <QString>
#include <QVector>

class QSqlQuery;
class SqlStatement;

namespace Utility {

struct WordFilter {
    // "(col like :afN_0 and col like :afN_1 ...)", ready to sit in a WHERE clause.
    QString condition;
    // Placeholder and pattern ("%word%") of each word, in order.
    QVector<QPair<QString, QString>> values;

    // Binds every word to its placeholder; call after prepare().
    void bind(QSqlQuery &query) const;
    void bind(SqlStatement &query) const;
};

// At most this many words of a search count: a text of thousands of words
// (or of blanks) must not become a statement of thousands of conditions.
constexpr int kMaxSearchWords = 10;

// The collation of the searches over text people type (names, notes): it
// tells one emoji from another, where the columns' general collation counts
// every character beyond the basic plane as the same one. Case and accents
// still do not count.
#define GESTAO_TEXT_SEARCH_COLLATION "utf8mb4_unicode_520_ci"

// "col like :name", compared in the collation above.
QString textLike(const QString &column, const QString &placeholder);

// Apostrophes count as blanks and the text is cut at every single blank, empty
// words kept (an empty word matches every non-NULL value); only the first
// kMaxSearchWords words are used. Placeholder names
// differ between calls, so several filters can share one statement. The column
// name must be one of the caller's own constants.
// With people's text true, each word is compared with textLike().
WordFilter AdvancedFilter(const QString &str, const QString &base, bool peoplesText = false);

} // namespace Utility
