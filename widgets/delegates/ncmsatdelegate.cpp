/*
 * Paints the cell's background by whether its row has a code, then draws the content centred over
 * it.
 */
#include "widgets/delegates/ncmsatdelegate.h"

#include <QDateTime>
#include <QPainter>

NCMSatDelegate::NCMSatDelegate(QWidget *parent)
    : QItemDelegate(parent)
{
}

void NCMSatDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    const QString ncm = index.model()->index(index.row(), 6).data().toString();
    // Only presence is tested: a null cell reads as empty, and any text at all turns the row
    // green.
    const char *colour = ncm.isEmpty() ? "red" : "green";
    copy.displayAlignment = Qt::AlignCenter;
    painter->fillRect(option.rect, QColor(QLatin1String(colour)));
    QItemDelegate::paint(painter, copy, index);
}
