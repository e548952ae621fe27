// Colours a row by the share of its time span already used: start time in
// column col1, deadline in column col2 (epoch seconds).
#pragma once

#include <QItemDelegate>

class ColorDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ColorDelegate(QWidget *parent, int x, int y);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int col1 = 0;
    int col2 = 0;
};
