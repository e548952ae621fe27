#include "queryutility.h"

#include <QSqlQuery>

int QueryUtility::isServer(const QString &hostname)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT porta FROM servidores where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toString().toInt();
}
