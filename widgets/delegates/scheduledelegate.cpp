/*
 * Paints a scheduled row green once it is released and red while it waits, then lets the base
 * class draw the content on top.
 */
#include "widgets/delegates/scheduledelegate.h"

#include "app/clock.h"
#include "app/globals.h"

#include <QDateTime>
#include <QPainter>

ScheduleDelegate::ScheduleDelegate(QWidget *parent, int x, int y)
    : QItemDelegate(parent), col1(x), col2(y)
{
}

void ScheduleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    const QAbstractItemModel *model = index.model();
    const qint64 agendado = model->index(index.row(), col1).data().toLongLong();
    const int status = model->index(index.row(), col2).data().toInt();
    // Either condition is enough: the scheduled time has come, to the second, or the status is one
    // of the two named. An empty time converts to 0 and so counts as already come.
    const bool liberado = Clock::epoch() >= agendado || status == Status::Integracao || status == Status::IntegrAgend;
    const char *colour = liberado ? "lightgreen" : "red";
    painter->fillRect(option.rect, QColor(QLatin1String(colour)));
    QItemDelegate::paint(painter, copy, index);
}
