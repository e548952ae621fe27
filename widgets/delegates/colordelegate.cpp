/*
 * Turns the used part of a row's time span into a percentage and fills the cell with its colour
 * before the base class draws the text.
 */
#include "widgets/delegates/colordelegate.h"

#include "app/clock.h"

#include <QDateTime>
#include <QPainter>

ColorDelegate::ColorDelegate(QWidget *parent, int x, int y)
    : QItemDelegate(parent), col1(x), col2(y)
{
}

void ColorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    const QAbstractItemModel *model = index.model();
    const qint64 start = model->index(index.row(), col1).data().toLongLong();
    const qint64 deadline = model->index(index.row(), col2).data().toLongLong();
    const qint64 span = deadline - start;
    // Whole percents, truncated: start 1000, deadline 2000 and now 1500 give 50, so yellow; 1499
    // gives 49, still green; 1850 gives 85, red. A zero span counts as used up, which avoids
    // dividing by zero.
    const qint64 share = span == 0 ? 100 : (Clock::epoch() - start) * 100 / span;
    const char *colour = share <= 49 ? "lightgreen" : share <= 84 ? "yellow" : "red";
    painter->fillRect(option.rect, QColor(QLatin1String(colour)));
    QItemDelegate::paint(painter, copy, index);
}
