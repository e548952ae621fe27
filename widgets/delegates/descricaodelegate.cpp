/*
 * Returns the same literal for each cell it draws, whatever the cell's value or the view's locale.
 */
#include "widgets/delegates/descricaodelegate.h"

DescricaoDelegate::DescricaoDelegate(QObject *parent, int col_fracao)
    : QStyledItemDelegate(parent), col_fracao(col_fracao)
{
}

QString DescricaoDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(value)
    Q_UNUSED(locale)
    return QStringLiteral("DescricaoDelegate");
}
