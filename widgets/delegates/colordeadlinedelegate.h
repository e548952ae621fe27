// Marks in red the rows whose date (column 0, epoch seconds) lies before
// today.
#pragma once

#include <QItemDelegate>

class ColorDeadLineDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ColorDeadLineDelegate(QWidget *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
