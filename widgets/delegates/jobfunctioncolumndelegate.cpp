/*
 * Finds a role's name by its bit position in funcao: 4 is bit 2, so funcao.at(2); 0 or 3 matches
 * no single bit.
 */
#include "widgets/delegates/jobfunctioncolumndelegate.h"

#include "app/globals.h"

JobFunctionColumnDelegate::JobFunctionColumnDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString JobFunctionColumnDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    const int role = value.toInt();
    for (int i = 0; i < funcao.size(); ++i)
        if (role == (1 << i))
            return funcao.at(i);
    return QStringLiteral("erro");
}
