// Sorts a query model's rows as the view's header asks, numbers by their
// value: the shop's queries read a DECIMAL column as its exact text, and
// as texts "100.00" would come before "20.00".
#pragma once

#include <QSortFilterProxyModel>

class DatabaseSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
