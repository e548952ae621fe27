/*
 * Converts the cell's value to an int, 0 when it is not numeric, and shows its statusText.
 */
#include "widgets/delegates/statusformatdelegate.h"

#include "app/globals.h"

StatusFormatDelegate::StatusFormatDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString StatusFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    return statusText(value.toInt());
}
