/*
 * Maps a packing code to its label; an empty or non-numeric cell converts to 0 and so shows
 * nothing.
 */
#include "widgets/delegates/embalagemcolumdelegate.h"

EmbalagemColumDelegate::EmbalagemColumDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString EmbalagemColumDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    switch (value.toInt()) {
    case 1:
        return QStringLiteral("Viagem");
    case 2:
        return QStringLiteral("Entrega");
    default:
        return QString();
    }
}
