// The shop's queries read numbers at high precision: a DECIMAL column of a
// query model holds its exact text ("38.50", "1.000"), so that amounts are
// rounded once, by Money. A view shows such a number as it shows any
// number, in the screen's locale and without the column's trailing zeros
// ("38,5", "1"), as it did when the column arrived as a double. Every item
// view whose delegate is the plain default one gets this one when it is
// first polished; a column's own delegate (an amount, a date) still decides
// that column.
#pragma once

#include <QStyledItemDelegate>

class DatabaseNumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DatabaseNumberDelegate(QObject *parent = nullptr);

    // Whether index holds a number column of a query model (through any
    // proxy models), read as its decimal text.
    static bool isDatabaseNumber(const QModelIndex &index);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
