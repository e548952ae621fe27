/*
 * Turns the text of a search into a condition with one "like" per word and the values to bind to
 * it. AdvancedFilter() builds both in one pass under the same placeholder names, so a condition
 * works only with the values of its own filter. The caller puts the condition into a statement,
 * prepares it and then calls bind().
 */
#include "app/advancedfilter.h"
#include "app/sqlstatement.h"

#include <QSqlQuery>
#include <QStringList>

#include <atomic>

namespace Utility {

void WordFilter::bind(QSqlQuery &query) const
{
    for (const auto &value : values)
        query.bindValue(value.first, value.second);
}

void WordFilter::bind(SqlStatement &query) const
{
    for (const auto &value : values)
        query.bindValue(value.first, value.second);
}

QString textLike(const QString &column, const QString &placeholder)
{
    return QStringLiteral("%1 like %2 collate " GESTAO_TEXT_SEARCH_COLLATION).arg(column, placeholder);
}

WordFilter AdvancedFilter(const QString &str, const QString &base, bool peoplesText)
{
    // A number of its own per filter keeps the names apart when one statement
    // holds two filters (a street and a neighbourhood, say).
    static std::atomic<unsigned> serial{0};
    const unsigned n = ++serial;

    QString text = str;
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    // With n = 3, "copo d'agua" gives copo, d and agua, bound as :af3_0 to :af3_2. Empty text
    // still splits into one empty word, so the condition is never "()".
    const QStringList words = text.split(QLatin1Char(' '), Qt::KeepEmptyParts).mid(0, kMaxSearchWords);

    WordFilter filter;
    QStringList parts;
    for (int i = 0; i < words.size(); ++i) {
        const QString name = QStringLiteral(":af%1_%2").arg(n).arg(i);
        parts << (peoplesText ? textLike(base, name) : QStringLiteral("%1 like %2").arg(base, name));
        filter.values.append(qMakePair(name, QStringLiteral("%") + words.at(i) + QStringLiteral("%")));
    }
    filter.condition = QStringLiteral("(") + parts.join(QStringLiteral(" and ")) + QStringLiteral(")");
    return filter;
}

} // namespace Utility
