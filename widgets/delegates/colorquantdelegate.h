// Colours a stock row by its quantity (column 8) against its minimum
// (column 6) and optimum (column 7).
#pragma once

#include <QItemDelegate>

class ColorQuantDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ColorQuantDelegate(QWidget *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
