#include "app/shopconnection.h"

#include <QSqlQuery>

QSqlDatabase shopDb()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

void prepareShopSession(QSqlDatabase &db)
{
    // The shop's statements were written for a server without
    // ONLY_FULL_GROUP_BY and without strict mode: several inserts leave NOT NULL
    // columns to their implicit defaults, which strict mode would turn into a
    // refused sale.
    QSqlQuery(db).exec(QStringLiteral("SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'"));
}
