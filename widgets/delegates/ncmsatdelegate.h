// Marks in red the items that have no NCM tax code (column 6) yet.
#pragma once

#include <QItemDelegate>

class NCMSatDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit NCMSatDelegate(QWidget *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
