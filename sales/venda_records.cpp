// Record keeping of the delivery tab: dispatch of orders with a courier or
// at the counter, cancellation, the change money couriers carry
// (transferencia) and the totals of the listed orders. These run inside the
// caller's transaction and open none of their own.
#include "app/money.h"
#include "app/queryutility.h"
#include "sales/venda.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// The order list carries its amounts as texts with two decimals and, from
// 1000 on, a comma between thousands; anything else counts as 0.
Money valorListado(const QVariant &v)
{
    // A cell that holds nothing gives an empty text here, so it ends in the fallback below like an
    // unreadable amount.
    QString texto = v.toString();
    // "1,234.50" becomes "1234.50" and "1,234,567.00" becomes "1234567.00". The decimal point
    // stays, which makes this right for texts with a point before the decimals and wrong for the
    // Brazilian "1.234,50".
    texto.remove(QLatin1Char(','));
    return Money::fromPlain(texto).value_or(Money());
}
} // namespace

// The lists run in parallel, one position per order, and l_entrega sets the count: despite its
// name it holds the id_pedido values. The other lists are read with value(i), which gives an
// invalid variant past the end, so a shorter list writes NULL into its column instead of stopping
// the program.
bool Venda::GravarStatusPedido(const QVariantList &l_entrega, const QVariantList &l_status, const QVariantList &l_user,
                               const QVariantList &hora, const QVariantList &valor, const QVariantList &identregador,
                               const QVariantList &idcaixa, const QVariantList &usercaixa,
                               const QVariantList &endereco)
{
    // With no orders the loop never runs and the result stays false, so an empty l_entrega looks
    // like a failure to the caller. FinalizarPedido answers true in the same case.
    bool ok = false;
    for (int i = 0; i < l_entrega.size(); ++i) {
        // A query built without a connection runs on Qt's default database. The caller's
        // transaction covers these updates only when it was opened on that connection.
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "update pedido set status=:status, user_entrega=:user_entrega, horario_entrega=:horario_entrega,"
            " entrega=:entrega, id_entrega=:id_entrega, id_caixa=:id_caixa, user_caixa=:user_caixa,"
            " id_endereco=:id_endereco where id_pedido=:id_pedido"));
        query.bindValue(QStringLiteral(":status"), l_status.value(i));
        query.bindValue(QStringLiteral(":user_entrega"), l_user.value(i));
        query.bindValue(QStringLiteral(":horario_entrega"), hora.value(i));
        // The parameter names do not follow the columns: valor goes into entrega, and identregador
        // into id_entrega below.
        query.bindValue(QStringLiteral(":entrega"), valor.value(i));
        query.bindValue(QStringLiteral(":id_entrega"), identregador.value(i));
        query.bindValue(QStringLiteral(":id_caixa"), idcaixa.value(i));
        query.bindValue(QStringLiteral(":user_caixa"), usercaixa.value(i));
        query.bindValue(QStringLiteral(":id_endereco"), endereco.value(i));
        query.bindValue(QStringLiteral(":id_pedido"), l_entrega.at(i));
        ok = QueryUtility::exec(query);
        // The first failure ends the run. Orders before this one are already updated, so the
        // caller has to roll back on false to keep the list all or nothing.
        if (!ok) {
            QueryUtility::gravaAuditoria(QStringLiteral("GravarStatusPedido - Entrega:") + query.lastError().text(),
                                         false);
            return false;
        }
    }
    return ok;
}

// The status argument just picks the statement; what is stored comes from l_status. For orders 10
// and 11 with status 32, l_status must itself hold 32 twice, or the rows get another status along
// with the administrator's data.
bool Venda::FinalizarPedido(int status, const QVariantList &l_entrega, const QVariantList &l_status,
                            const QVariantList &l_admin, const QVariantList &l_idadmin)
{
    for (int i = 0; i < l_entrega.size(); ++i) {
        QSqlQuery query;
        // Without 32, user_admin and id_admin keep what the row had, and l_admin and l_idadmin are
        // not read and may be empty.
        if (status == 32) {
            query.prepare(QStringLiteral("update pedido set status=:status, user_admin=:user_admin,"
                                         " id_admin=:id_admin where id_pedido=:id_pedido"));
            query.bindValue(QStringLiteral(":user_admin"), l_admin.value(i));
            query.bindValue(QStringLiteral(":id_admin"), l_idadmin.value(i));
        } else {
            query.prepare(QStringLiteral("update pedido set status=:status where id_pedido=:id_pedido"));
        }
        // Both statements share these two placeholders, so they are bound once after the choice. A
        // new variant has to keep the same names.
        query.bindValue(QStringLiteral(":status"), l_status.value(i));
        query.bindValue(QStringLiteral(":id_pedido"), l_entrega.at(i));
        if (!QueryUtility::exec(query)) {
            QueryUtility::gravaAuditoria(QStringLiteral("Cancelar Pedido-FinalizarPedido:") + query.lastError().text(),
                                         false);
            return false;
        }
    }
    return true;
}

// The id is an order's, matched against id_pedido, and not the key of a transferencia row.
bool Venda::ApagaTransf(int id)
{
    return QueryUtility::DeleteIdTable(id, QStringLiteral("transferencia"), QStringLiteral("id_pedido"));
}

// The result tells whether the query ran, not whether it found payments: an order without rows in
// formapagto still gives true. On failure the model is left as it was, so the caller must not read
// it then.
bool Venda::LeFormaPagto(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from formapagto where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "LeFormaPagto" << query.lastError().text();
        return false;
    }
    QueryUtility::fillModel(model, query);
    return true;
}

bool Venda::GravaTransf(const QVariantList &list_formapagto, const QVariantList &listentrega,
                        const QVariantList &list_id_caixa, const QVariantList &list_id_pedido,
                        const QVariantList &list_valor, const QVariantList &list_total,
                        const QVariantList &list_horario)
{
    // An empty list of payment forms means there is nothing to record and counts as success. Past
    // this point list_id_caixa sets the number of rows, so if that one is empty the result is
    // false.
    if (list_formapagto.isEmpty())
        return true;
    bool ok = false;
    for (int i = 0; i < list_id_caixa.size(); ++i) {
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "insert into transferencia (id_caixa, id_entrega, id_formapagto, id_pedido, valor, total, horario)"
            " values (:id_caixa, :id_entrega, :id_formapagto, :id_pedido, :valor, :total, :horario)"));
        query.bindValue(QStringLiteral(":id_caixa"), list_id_caixa.at(i));
        query.bindValue(QStringLiteral(":id_entrega"), listentrega.value(i));
        query.bindValue(QStringLiteral(":id_formapagto"), list_formapagto.value(i));
        query.bindValue(QStringLiteral(":id_pedido"), list_id_pedido.value(i));
        query.bindValue(QStringLiteral(":valor"), Money::fromVariant(list_valor.value(i)).toSql());
        query.bindValue(QStringLiteral(":total"), Money::fromVariant(list_total.value(i)).toSql());
        // A missing time is stored as 0, not as NULL, because the conversion turns an invalid
        // variant into 0.
        query.bindValue(QStringLiteral(":horario"), list_horario.value(i).toLongLong());
        ok = QueryUtility::exec(query);
        if (!ok) {
            QueryUtility::gravaAuditoria(QStringLiteral("GravaTransf(venda):") + query.lastError().text(), false);
            return false;
        }
    }
    return ok;
}

// Replaces the four totals with sums over the rows the model holds, so it can run after each
// reload without counting twice; an empty model brings them back to zero.
void Venda::AtualizaValores(QSqlQueryModel *model)
{
    Money desconto, entrega, valor;
    for (int r = 0; r < model->rowCount(); ++r) {
        // The columns are taken by position: 13 for the discount, 6 for the delivery and 5 for the
        // value. Reordering the select that fills the model changes these sums without an error.
        desconto += valorListado(model->data(model->index(r, 13)));
        entrega += valorListado(model->data(model->index(r, 6)));
        valor += valorListado(model->data(model->index(r, 5)));
    }
    total_desconto = desconto;
    total_entrega = entrega;
    total_valor = valor;
    // Listed values of 100.00 with 8.00 of delivery and 5.00 of discount give 103.00.
    total_pedidos = valor + entrega - desconto;
}
