// Colours a row by its date (column 2, epoch seconds): red before today,
// green after the coming Sunday, yellow in between.
#pragma once

#include <QItemDelegate>

class ColorOrderDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ColorOrderDelegate(QWidget *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
