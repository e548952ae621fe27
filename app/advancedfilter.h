// The word search of every search list: each blank-separated word of the text
// must occur somewhere in one column. The words reach the statement only as
// bound values.
#pragma once

#include <QPair>
#include <QString>
#include <QVector>

class QSqlQuery;

namespace Utility {

struct WordFilter {
    // "(col like :afN_0 and col like :afN_1 ...)", ready to sit in a WHERE clause.
    QString condition;
    // Placeholder and pattern ("%word%") of each word, in order.
    QVector<QPair<QString, QString>> values;

    // Binds every word to its placeholder; call after prepare().
    void bind(QSqlQuery &query) const;
};

// Apostrophes count as blanks and the text is cut at every single blank, empty
// words kept (an empty word matches every non-NULL value). Placeholder names
// differ between calls, so several filters can share one statement. The column
// name must be one of the caller's own constants.
WordFilter AdvancedFilter(const QString &str, const QString &base);

} // namespace Utility
