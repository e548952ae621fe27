/*
 * Fills the cell's background by the date in its row, then lets the base class draw the content
 * over it.
 */
#include "widgets/delegates/colordeadlinedelegate.h"

#include "app/clock.h"

#include <QDateTime>
#include <QPainter>

ColorDeadLineDelegate::ColorDeadLineDelegate(QWidget *parent)
    : QItemDelegate(parent)
{
}

void ColorDeadLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    const qint64 secs = index.model()->index(index.row(), 0).data().toLongLong();
    // daysTo counts calendar days, not 24-hour spans: a time earlier today gives 0 and stays
    // green, yesterday gives -1 and turns red.
    const qint64 days = Clock::now().daysTo(QDateTime::fromSecsSinceEpoch(secs));
    const char *colour = days < 0 ? "red" : "lightgreen";
    copy.displayAlignment = Qt::AlignCenter;
    painter->fillRect(option.rect, QColor(QLatin1String(colour)));
    QItemDelegate::paint(painter, copy, index);
}
