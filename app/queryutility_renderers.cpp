/*
 * Reads one order by its id, joined to its table where it has one: the order's totals into a
 * model, or the table's couvert flag as a yes or no.
 */
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

bool QueryUtility::LerTotaisPedido(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The left join keeps an order without a table; its num_mesa is then null.
    query.prepare(QStringLiteral(
        "select pedido.desconto, pedido.entrega, pedido.servico, pedido.total, pedido.id_endereco, mesa.num_mesa, "
        "pedido.obsfinal, pedido.dadosUser from pedido left join mesa on pedido.id_mesa=mesa.id_mesa "
        "where pedido.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << "LerTotaisPedido " << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::isencaoCouvert(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select mesa.couvert from pedido left join mesa on pedido.id_mesa=mesa.id_mesa "
                                 "where pedido.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    // A failed read, an unknown order, an order without a table and a null flag all answer false.
    if (!exec(query) || !query.next() || query.value(0).isNull())
        return false;
    return query.value(0).toInt() != 0;
}
