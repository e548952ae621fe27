/*
 * Writes a cost through the shared amountInLocale, padded on the left to 10 characters; the
 * placeholder for an empty or null cell is returned without padding.
 */
#include "widgets/delegates/custoporcaodelegate.h"

#include "widgets/delegates/numberformatdelegate.h"

CustoPorcaoDelegate::CustoPorcaoDelegate(QObject *parent, QSqlQueryModel *tabela)
    : QStyledItemDelegate(parent), tabela(tabela)
{
}

QString CustoPorcaoDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.toString().isEmpty())
        return QStringLiteral("custo");
    return amountInLocale(Money::fromVariant(value), locale).rightJustified(10, QLatin1Char(' '));
}
