/*
 * Picks the time format by comparing the moment with the application's clock at each call.
 */
#include "widgets/delegates/formathourcolumn.h"

#include "app/clock.h"

#include <QDateTime>

FormatHourColumn::FormatHourColumn(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString FormatHourColumn::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    const QDateTime when = QDateTime::fromSecsSinceEpoch(value.toLongLong());
    // A moment equal to now counts as come, so the date is dropped.
    if (Clock::now().secsTo(when) <= 0)
        return when.toString(QStringLiteral("hh:mm"));
    return when.toString(QStringLiteral("dd/MM hh:mm"));
}
