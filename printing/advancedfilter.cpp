/*
 * Turns a search text into an SQL condition that asks for every word, in any order, within one
 * column. AdvancedFilter writes the condition with placeholders and keeps the patterns beside
 * them; the caller prepares a statement containing the condition and then calls bind, in that
 * order.
 */
#include "advancedfilter.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <QStringList>

namespace {
// Each call takes a new prefix, so two filters in one statement never share a
// placeholder name.
QAtomicInt g_filterSerial;
}

void Utility::WordFilter::bind(QSqlQuery &query) const
{
    for (const auto &value : values)
        query.bindValue(value.first, value.second);
}

Utility::WordFilter Utility::AdvancedFilter(const QString &str, const QString &base)
{
    QString text = str;
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    // An empty text still yields one empty word, whose pattern "%%" matches any non-null value, so
    // the condition is never an empty pair of brackets.
    const QStringList words = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const int serial = g_filterSerial.fetchAndAddRelaxed(1);

    WordFilter filter;
    QStringList comparisons;
    for (int i = 0; i < words.size(); ++i) {
        const QString placeholder = QStringLiteral(":af%1_%2").arg(serial).arg(i);
        // For "joao silva" on column nome with serial 7, the result is (nome like :af7_0 and nome
        // like :af7_1), bound to %joao% and %silva%. base enters the SQL as it stands, since a
        // placeholder cannot stand for a column.
        comparisons << QStringLiteral("%1 like %2").arg(base, placeholder);
        filter.values.append(qMakePair(placeholder, QLatin1Char('%') + words.at(i) + QLatin1Char('%')));
    }
    filter.condition = QLatin1Char('(') + comparisons.join(QStringLiteral(" and ")) + QLatin1Char(')');
    return filter;
}
