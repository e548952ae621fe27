/*
 * Shows how many minutes ago a cell's epoch seconds were, by Clock::epoch() at each call; 150
 * seconds ago shows 2.
 */
#include "widgets/delegates/timeformatdelegate.h"

#include "app/clock.h"

TimeFormatDelegate::TimeFormatDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString TimeFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    const qint64 minutes = (Clock::epoch() - value.toLongLong()) / 60;
    return QString::number(minutes);
}
