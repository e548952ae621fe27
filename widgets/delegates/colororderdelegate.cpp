/*
 * Sorts a row's date into past, this week or later, and paints that colour beneath the cell's
 * content.
 */
#include "widgets/delegates/colororderdelegate.h"

#include "app/clock.h"

#include <QDateTime>
#include <QPainter>

ColorOrderDelegate::ColorOrderDelegate(QWidget *parent)
    : QItemDelegate(parent)
{
}

void ColorOrderDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    const qint64 secs = index.model()->index(index.row(), 2).data().toLongLong();
    const QDate date = QDateTime::fromSecsSinceEpoch(secs).date();
    const QDate today = Clock::today();
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday): a Wednesday adds 4 days, and a Sunday adds 0,
    // so it is its own week's end. The Sunday itself still counts as yellow.
    const QDate sunday = today.addDays(7 - today.dayOfWeek());
    const char *colour = date < today ? "red" : date > sunday ? "green" : "yellow";
    copy.displayAlignment = Qt::AlignCenter;
    painter->fillRect(option.rect, QColor(QLatin1String(colour)));
    QItemDelegate::paint(painter, copy, index);
}
