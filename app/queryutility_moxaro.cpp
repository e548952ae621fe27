#include "app/queryutility.h"

#include "app/globals.h"

#include <QSqlQuery>

bool QueryUtility::LerMoxaro(QSqlQueryModel *model)
{
    if (!model)
        return false;
    model->clear();
    QSqlQuery query;
    return exec(query, QStringLiteral("select * from moxaro")) && fillModel(model, query);
}

int QueryUtility::CheckPedidoMoxaro(int idpedido)
{
    // Any age: an order fetched again after a day must still count as stored.
    // The id is compared as the text the column holds, so the index on
    // (user_entrada, correlationid) serves the look-up.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select count(*) from pedido where correlationid=:id and user_entrada=:entrada"));
    query.bindValue(QStringLiteral(":id"), QString::number(idpedido));
    query.bindValue(QStringLiteral(":entrada"), QStringLiteral("MOXARO"));
    if (!exec(query) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void QueryUtility::OpenMoxaro(const QString &, const QString &, const QString &, const QString &, const QString &,
                              QSqlDatabase *)
{
    MX_error = 0;
}
