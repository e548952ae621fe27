/*
 * Reads and updates a table's orders through the default connection, so both statements join
 * whatever transaction is open on it. Neither function opens or closes one.
 */
#include "app/tablehelpers.h"

#include "app/clock.h"
#include "app/queryutility.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

void Utility::checkPedidoMesa(int idMesa, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido, total,status from pedido where id_mesa=:idmesa"));
    query.bindValue(QStringLiteral(":idmesa"), idMesa);
    // A null model still runs the select but keeps nothing of it.
    if (query.exec() && model)
        QueryUtility::fillModel(model, query);
}

bool Utility::updatePedidoMesa(int idPedido, int numMesa, int status, const QString &user)
{
    // Read once, so that horario and limite get the same second.
    const qint64 agora = Clock::epoch();
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set status=:status,user_entrada=:userentrada, "
                                 "user_entrega=:userentrega,horario=:horario,limite=:limite where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":userentrada"), user);
    query.bindValue(QStringLiteral(":userentrega"), QStringLiteral("%1 %2").arg(QStringLiteral("Mesa")).arg(numMesa));
    query.bindValue(QStringLiteral(":horario"), agora);
    query.bindValue(QStringLiteral(":limite"), agora);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    // True means that the statement ran, not that an order with this id existed.
    return query.exec();
}
