/*
 * Shows a weekday mask as day names joined by a bar, lowest bit first: 5 (bits 0 and 2) gives
 * SEG|QUA, and 0 gives an empty text.
 */
#include "widgets/delegates/weekdaydelegate.h"

#include <QStringList>

WeekDayDelegate::WeekDayDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString WeekDayDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    static const char *const names[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    const int mask = value.toInt();
    QStringList days;
    for (int i = 0; i < 7; ++i)
        if (mask & (1 << i))
            days << QString::fromLatin1(names[i]);
    return days.join(QLatin1Char('|'));
}
