/*
 * Shows a local time of day.
 */
#include "widgets/delegates/hourformatdelegate.h"

#include <QDateTime>

HourFormatDelegate::HourFormatDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString HourFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    const qint64 secs = value.toLongLong();
    // An empty or non-numeric cell converts to 0 and stops here, instead of printing the hour of
    // the epoch.
    if (secs <= 0)
        return QString();
    return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("hh:mm"));
}
