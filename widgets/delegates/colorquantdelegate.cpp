#include "widgets/delegates/colorquantdelegate.h"

#include <QDateTime>
#include <QPainter>

ColorQuantDelegate::ColorQuantDelegate(QWidget *parent)
    : QItemDelegate(parent)
{
}

void ColorQuantDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    const QAbstractItemModel *model = index.model();
    const float minimo = model->index(index.row(), 6).data().toFloat();
    const float otimo = model->index(index.row(), 7).data().toFloat();
    const float quant = model->index(index.row(), 8).data().toFloat();
    const char *colour = quant > otimo ? "lightgreen" : quant > minimo ? "yellow" : "red";
    copy.displayAlignment = Qt::AlignCenter;
    painter->fillRect(option.rect, QColor(QLatin1String(colour)));
    QItemDelegate::paint(painter, copy, index);
}
