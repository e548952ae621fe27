/*
 * Looks up one user's role with a query on each call; a failed query gives 0 too, so it grants
 * nothing.
 */
#include "orders/orderrights.h"
#include "app/queryutility.h"

#include <QSqlQuery>
#include <QVariant>

int OrderRights::papelAtual(int idUsuario)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select tipo from usuario where id_usuario=:id and ativo=1"));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    if (QueryUtility::exec(query) && query.next())
        return query.value(0).toInt();
    return 0;
}
