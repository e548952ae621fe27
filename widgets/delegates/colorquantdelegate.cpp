/*
 * Paints a cell's background by the stock level of its row, whichever column the cell is in, then
 * draws the content on top.
 */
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
    const double quantMinima = model->index(index.row(), 6).data().toDouble();
    const double quantOtima = model->index(index.row(), 7).data().toDouble();
    const double quant = model->index(index.row(), 8).data().toDouble();
    // Both limits are strict. With minimum 5 and optimum 10, a quantity of 11 is green, 10 is
    // yellow and 5 is red.
    const char *colour = quant > quantOtima ? "lightgreen" : quant > quantMinima ? "yellow" : "red";
    copy.displayAlignment = Qt::AlignCenter;
    painter->fillRect(option.rect, QColor(QLatin1String(colour)));
    QItemDelegate::paint(painter, copy, index);
}
