/*
 * Looks the mode up with pagtoText and puts "ABERTO" wherever that returns an empty name.
 */
#include "widgets/delegates/modopagtodelegate.h"

#include "app/globals.h"

ModoPagtoDelegate::ModoPagtoDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString ModoPagtoDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    const QString name = pagtoText(value.toInt());
    return name.isEmpty() ? QStringLiteral("ABERTO") : name;
}
