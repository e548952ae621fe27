// Colours the rows of scheduled online orders: red until the scheduled time
// (column col1, epoch seconds) has come, unless the order's status (column
// col2) is exactly an integration status.
#pragma once

#include <QItemDelegate>

class ScheduleDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ScheduleDelegate(QWidget *parent, int x, int y);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int col1 = 0;
    int col2 = 0;
};
