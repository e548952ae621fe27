#include "widgets/delegates/custoporcaodelegate.h"

CustoPorcaoDelegate::CustoPorcaoDelegate(QObject *parent, QSqlQueryModel *tabela)
    : QStyledItemDelegate(parent), tabela(tabela)
{
}

QString CustoPorcaoDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.toString().isEmpty())
        return QStringLiteral("custo");
    return locale.toString(value.toDouble(), 'f', 2).rightJustified(10, QLatin1Char(' '));
}
