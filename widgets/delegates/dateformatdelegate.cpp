#include "widgets/delegates/dateformatdelegate.h"

#include "app/globals.h"

#include <QDateTime>

DateFormatDelegate::DateFormatDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString DateFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    // A cell with no moment (an outer join that found no row) stays empty.
    if (value.isNull())
        return QString();
    const QDateTime when = QDateTime::fromSecsSinceEpoch(value.toLongLong());
    return when.toString(isFoodShop() ? QStringLiteral("dd/MM/yy hh:mm") : QStringLiteral("dd/MM/yyyy"));
}
