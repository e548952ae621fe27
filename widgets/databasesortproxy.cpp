/*
 * Compares two cells as decimals only if both hold decimal text; a mixed or other pair falls back
 * to Qt's own ordering.
 */
#include "widgets/databasesortproxy.h"

#include "app/dbnumber.h"

bool DatabaseSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (DbNumber::isDecimalText(a) && DbNumber::isDecimalText(b))
        return DbNumber::compare(a.toString(), b.toString()) < 0;
    return QSortFilterProxyModel::lessThan(left, right);
}
