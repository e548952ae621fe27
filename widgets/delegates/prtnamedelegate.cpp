/*
 * Tests one bit per sector and joins the names in a fixed order.
 */
#include "widgets/delegates/prtnamedelegate.h"

PrtNameDelegate::PrtNameDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString PrtNameDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    if (value.toString().isEmpty())
        return QString();
    const int mask = value.toInt();
    // The separating spaces stay when a name is absent: mask 5 gives "Cupom", two spaces,
    // "Cozinha" and a trailing space.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(mask & 1 ? QStringLiteral("Cupom") : QString(), mask & 2 ? QStringLiteral("Chapa") : QString(),
             mask & 4 ? QStringLiteral("Cozinha") : QString(), mask & 8 ? QStringLiteral("Bebidas") : QString());
}
