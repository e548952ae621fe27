/*
 * Reads and writes orders and their lines with prepared statements that take the callers' values
 * through named placeholders. The readers assemble their SQL from shared column lists and joins,
 * run it through exec and hand the result to fillModel, so a column's place in those lists is the
 * contract with the code that reads the model. WriteValues and WriteLineValues go the other way:
 * they take line ids from a model in the detail layout and pass them to one batch writer. The
 * other writers update the pedido row by its id, and a true from a plain update means the
 * statement ran, not that a row matched.
 */
#include "app/clock.h"
#include "app/paymentmodesql.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "app/sqlstatement.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The line layout shared by the ticket renderers and the CF-e builder. The
// kitchen copy takes the list price at position 10, so that column comes in
// as an argument.
QString lineLayout(const QString &priceColumn)
{
    // Columns are addressed by position, from 0 for preco.id to 33 for defmesa.nummesa, so a new
    // one belongs after the last: put in the middle, it would shift everything behind it. The
    // table names have to agree with lineJoins, which supplies the payment mode under the name
    // modo_pag.
    return QStringLiteral(
               "select preco.id, menu.tipomenu, pedido_detalhe.hora, pedido_detalhe.qtde, item.item_nome, "
               "menu.itemmenu, tamanho.tamanho, pedido_detalhe.obs, pedido_detalhe.fracao, preco.id_preco, %1, "
               "pedido.desconto, pedido.total, pedido.entrega, modo_pag.modo_pagamento, pedido.horario, "
               "pedido.servico, pedido.id_mesa, pedido.user_caixa, pedido.embalagem, pedido.obsfinal, "
               "mesa.num_pessoas, pedido.user_entrada, pedido.pagamento, pedido.voucher, pedido.target, tipo.tipo, "
               "pedido.ifoodvalor, pedido.merchantvalor, pedido.limite, pedido.id_endereco, mesa.num_mesa, "
               "pedido.user_entrega, defmesa.nummesa")
        .arg(priceColumn);
}

// The order's payment mode is named by its bit through one mode per bit:
// modes that share a bit must not repeat the order's lines.
QString lineJoins()
{
    // These are left joins so that a line still comes out, with nulls, when its menu entry, price,
    // table or payment mode has no row. mesa must be joined before defmesa, which is matched on
    // mesa.num_mesa. The closing space matters: callers append "where" directly.
    return QStringLiteral(" from pedido_detalhe"
                          " left join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
                          " left join menu on cardapio.id_menu=menu.id_menu"
                          " left join preco on cardapio.id_preco=preco.id_preco"
                          " left join item on preco.id_item=item.id_item"
                          " left join tamanho on preco.id_tamanho=tamanho.id_tamanho"
                          " left join pedido on pedido_detalhe.id_pedido=pedido.id_pedido")
        + PaymentModeSql::joinByBit(QStringLiteral("pedido.pagamento"), QStringLiteral("modo_pag"))
        + QStringLiteral(" left join mesa on pedido.id_mesa=mesa.id_mesa"
                         " left join tipo on item.id_tipo=tipo.id_tipo"
                         " left join defmesa on mesa.num_mesa=defmesa.numero ");
}

// Positions 0 to 11 of the detail layout; the aliased form gives the order
// dialogs their column headers.
const char *const detailHeadAliased =
    "select preco.id, menu.tipomenu, pedido_detalhe.hora, pedido_detalhe.qtde as 'Qtde', "
    "item.item_nome as 'Nome', menu.itemmenu as 'Menu', tamanho.tamanho as 'Tamanho', pedido_detalhe.obs, "
    "pedido_detalhe.fracao, pedido_detalhe.comanda, pedido_detalhe.id_pedidodetalhe, pedido_detalhe.preco";
// Must keep the same columns in the same places as the aliased form; only the header names differ.
// Position 2 (hora) and position 10 (id_pedidodetalhe) are what WriteValues reads back from the
// model.
const char *const detailHeadPlain =
    "select preco.id, menu.tipomenu, pedido_detalhe.hora, pedido_detalhe.qtde, item.item_nome, menu.itemmenu, "
    "tamanho.tamanho, pedido_detalhe.obs, pedido_detalhe.fracao, pedido_detalhe.comanda, "
    "pedido_detalhe.id_pedidodetalhe, pedido_detalhe.preco";
// Inner joins, unlike lineJoins: a line whose menu entry, price, item or size has no row is left
// out of the detail lists. pedido is not joined here, so a statement that needs order columns has
// to add that join itself.
const char *const detailJoins =
    " from pedido_detalhe"
    " inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
    " inner join menu on cardapio.id_menu=menu.id_menu"
    " inner join preco on cardapio.id_preco=preco.id_preco"
    " inner join item on preco.id_item=item.id_item"
    " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho";

// The aliased detail layout with the order's nickname, its id, the kitchen
// columns and the waiter, for the lines the condition picks.
QString detailWithOrder(const QString &whereAndOrder)
{
    // The extra columns follow the shared twelve, so the nickname is at 12, the order id at 13 and
    // the waiter's name at 17. The usuario join is a left one to keep lines that have no waiter.
    // The condition is appended as raw SQL: it must start with a space and carry values as
    // placeholders, which the caller binds afterwards.
    return QLatin1String(detailHeadAliased)
        + QStringLiteral(", pedido.nickname, pedido.id_pedido, menu.cozinha, menu.opcoes, "
                         "cardapio.id_preco, usuario.username as 'Garçom'")
        + QLatin1String(detailJoins)
        + QStringLiteral(" inner join pedido on pedido_detalhe.id_pedido=pedido.id_pedido"
                         " left join usuario on pedido_detalhe.id_usuario=usuario.id_usuario")
        + whereAndOrder;
}

// Runs the batch that rewrites or deletes the given lines.
bool writeLines(const QVariantList &ids, double qty, const QString &obs)
{
    // One batch execution runs the statement once per id, so each placeholder is bound to a whole
    // list and not to a single value.
    QSqlQuery query;
    // A quantity of zero or less means the lines are removed, and obs is then ignored. No line is
    // ever stored here with a quantity below or equal to zero.
    if (qty <= 0) {
        query.prepare(QStringLiteral("delete from pedido_detalhe where id_pedidodetalhe=:id"));
        query.bindValue(QStringLiteral(":id"), ids);
    } else {
        // A batch needs lists of equal length for its placeholders, so the one quantity and the
        // one note are repeated per id: three ids with qty 2 give a qtde list of 2, 2, 2.
        QVariantList qtde, notes;
        for (int i = 0; i < ids.size(); ++i) {
            qtde << qty;
            notes << obs;
        }
        query.prepare(QStringLiteral("update pedido_detalhe set obs=:obs, qtde=:qtde where id_pedidodetalhe=:id"));
        query.bindValue(QStringLiteral(":obs"), notes);
        query.bindValue(QStringLiteral(":qtde"), qtde);
        query.bindValue(QStringLiteral(":id"), ids);
    }
    if (!QueryUtility::execBatch(query)) {
        qDebug() << "WriteValues " << query.lastError().text();
        return false;
    }
    return true;
}

// The customer's copy (sector 1) lists every line of the order: it carries
// the total that was paid, so a line of an item routed to no printer (an
// empty routing code, as items made on the product screen have) must be on
// it too; so does the fiscal coupon, which declares the whole sale
// (kTodasAsLinhas). The kitchen sectors, and the readers that ask for every
// sector at once (255), keep to the items routed to them.
bool customerCopy(int relat)
{
    return relat == 1 || relat == QueryUtility::kTodasAsLinhas;
}

QString sectorCondition(int relat)
{
    // The routing code is a set of bits: with relat 4, a code of 6 is kept (6 & 4 = 4) and a code
    // of 0 is dropped. Even 255 drops a code of 0, which is why the customer's copy needs a
    // condition that is true for any line. That condition has no :relat in it, so callers bind
    // :relat only when customerCopy is false.
    return customerCopy(relat) ? QStringLiteral("1=1") : QStringLiteral("(item.cean & :relat)");
}

// The cashier is recorded only for the statuses that settle the bill.
bool settlesBill(int status)
{
    // The values are compared whole, not as bits: 272, which is 256 + 16, does not count as
    // settled. Both AtualizaPedido and AtualizaPedidobyCliente rely on this to decide whether the
    // cashier is stored.
    return status == 16 || status == 256 || status == 2048;
}

// Runs an already bound query and takes the first column of its first row. A failed statement and
// a result without rows both come back as a default Money, so a caller that must tell them apart
// has to look at the query's lastError.
Money sumOf(QSqlQuery &query)
{
    if (!QueryUtility::exec(query) || !query.next())
        return Money();
    return Money::fromVariant(query.value(0));
}

} // namespace

// Lists the lines of one order at the price stored on the line itself, which does not move when
// the price list changes later. The lines come in the order of their hora, then by menu type, and
// relat chooses the sector.
bool QueryUtility::LerItensPedido(Login *, int pedido, QSqlQueryModel *model, int relat)
{
    SqlStatement query;
    // The three additional columns take positions 34 to 36, behind the shared layout, so code
    // written for positions 0 to 33 works on this model and on that of LerItensComanda alike.
    query.prepare(lineLayout(QStringLiteral("pedido_detalhe.preco")) + QStringLiteral(", pedido.dadosUser, pedido.couvert, mesa.couvert")
                  + lineJoins()
                  + QStringLiteral("where pedido_detalhe.id_pedido=:pedido and ") + sectorCondition(relat)
                  + QStringLiteral(" order by pedido_detalhe.hora asc, menu.tipomenu asc"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    // Has to mirror the choice made in sectorCondition: the placeholder exists in the statement
    // only for the kitchen sectors.
    if (!customerCopy(relat))
        query.bindValue(QStringLiteral(":relat"), relat);
    if (!exec(query)) {
        qDebug() << "tipo " << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// Narrows the order to the lines of one comanda and puts the list price from preco at position 10,
// where LerItensPedido has the price stored on the line. The model ends at position 33, without
// the three columns that method appends.
bool QueryUtility::LerItensComanda(Login *, int pedido, int comanda, QSqlQueryModel *model, int relat)
{
    QSqlQuery query;
    query.prepare(lineLayout(QStringLiteral("preco.preco")) + lineJoins()
                  + QStringLiteral("where pedido_detalhe.id_pedido=:pedido and pedido_detalhe.comanda=:comanda and ")
                  + sectorCondition(relat)
                  + QStringLiteral(" order by pedido_detalhe.hora asc, menu.tipomenu asc"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    query.bindValue(QStringLiteral(":comanda"), comanda);
    // Same pairing with sectorCondition as in LerItensPedido: bind :relat only when the condition
    // mentions it.
    if (!customerCopy(relat))
        query.bindValue(QStringLiteral(":relat"), relat);
    if (!exec(query)) {
        qDebug() << "erro LerItensComanda " << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// Fetches the order's amounts together with the codes its payment mode maps to. The mode is found
// from the bit in pedido.pagamento, and the sat_ tables hang on that mode. They are left joins, so
// an order whose mode has no mapping is still returned, with codigo (position 3) and codcred
// (position 4) null.
bool QueryUtility::LerPedido(Login *, int pedido, QSqlQueryModel *model)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select pedido.total, pedido.desconto, pedido.pagamento, sat_codmodopag.codigo, "
                                 "sat_cred_cartao.codcred, pedido.entrega, pedido.servico, pedido.couvert from pedido")
                  + PaymentModeSql::joinByBit(QStringLiteral("pedido.pagamento"), QStringLiteral("modo_pag"))
                  + QStringLiteral(" left join sat_modpag on sat_modpag.id_modopag=modo_pag.id_modopag"
                                   " left join sat_codmodopag on sat_modpag.id_satcodmodpag=sat_codmodopag.id_codmodopag"
                                   " left join sat_cartoes on sat_cartoes.id_modopag=modo_pag.id_modopag"
                                   " left join sat_cred_cartao on sat_cartoes.id_cred=sat_cred_cartao.id_satcred"
                                   " where pedido.id_pedido=:id_pedido"));
    query.bindValue(QStringLiteral(":id_pedido"), pedido);
    if (!exec(query)) {
        qDebug() << "tipo " << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// Starts from pedido and goes through the order's address to the customer. An order without an
// address therefore still gives one row, with the name and street null and the amounts filled in;
// the caller has to expect that even when the answer is true.
bool QueryUtility::LerClientePedido(Login *, int id, QSqlQueryModel *cliente)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select cliente.nome, cliente.fone, cliente.celular, endereco.rua, endereco.numero, endereco.bloco, "
        "endereco.apto, endereco.bairro, endereco.cidade, pedido.desconto, pedido.entrega, pedido.total, "
        "pedido.pagamento, pedido.troco, endereco.cep, endereco.coord, pedido.dadosUser from pedido"
        " left join endereco on pedido.id_endereco=endereco.id_endereco"
        " left join cliente on endereco.id_cliente=cliente.id_cliente"
        " where pedido.id_pedido=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), id);
    if (!exec(query)) {
        qDebug() << "LerClientePedido " << query.lastError().text();
        return false;
    }
    if (!fillModel(cliente, query))
        return false;
    // An unknown order id is no SQL error, only an empty result, so the row count is what turns it
    // into false.
    return cliente->rowCount() > 0;
}

// The model has the detail layout that WriteValues and WriteLineValues need. fillModel is called
// whether or not the statement ran and its result is not passed on: the answer tells only whether
// the statement succeeded.
bool QueryUtility::LerDetalhes(int idpedido, QSqlQueryModel *mdl)
{
    QSqlQuery query;
    query.prepare(detailWithOrder(QStringLiteral(" where pedido_detalhe.id_pedido=:id"
                                                 " order by pedido_detalhe.hora asc, menu.tipomenu asc")));
    query.bindValue(QStringLiteral(":id"), idpedido);
    const bool ok = exec(query);
    fillModel(mdl, query);
    return ok;
}

// Uses the plain column names and stops at position 11, so the order and waiter columns of
// LerDetalhes are not available in this model. Despite its name, horariocomanda is matched against
// pedido_detalhe.comanda.
bool QueryUtility::LerDetalhesComanda(int idpedido, int horariocomanda, QSqlQueryModel *mdl)
{
    QSqlQuery query;
    query.prepare(QLatin1String(detailHeadPlain) + QLatin1String(detailJoins)
                  + QStringLiteral(" where pedido_detalhe.id_pedido=:id and pedido_detalhe.comanda=:comanda"
                                   " order by pedido_detalhe.hora asc, menu.tipomenu asc"));
    query.bindValue(QStringLiteral(":id"), idpedido);
    query.bindValue(QStringLiteral(":comanda"), horariocomanda);
    const bool ok = exec(query);
    fillModel(mdl, query);
    return ok;
}

// Takes the lines with consumido=0 by ascending id, so the oldest pending ones come first and a
// later call continues only once those have been marked. A line whose cardapio row is gone is
// still returned, with a null id_preco.
bool QueryUtility::lerUltimosDetalhes(int limite, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido_detalhe.id_pedido, pedido_detalhe.id_cardapio, pedido_detalhe.hora, pedido_detalhe.fracao, "
        "pedido_detalhe.qtde, cardapio.id_preco, pedido_detalhe.preco, pedido_detalhe.id_pedidodetalhe"
        " from pedido_detalhe left join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " where pedido_detalhe.consumido=0 order by pedido_detalhe.id_pedidodetalhe asc limit :limite"));
    // A negative LIMIT is a syntax error in MySQL, so -5 becomes 0, which is valid and returns no
    // rows.
    query.bindValue(QStringLiteral(":limite"), qMax(0, limite));
    if (!exec(query)) {
        qDebug() << "lerUltimosDetalhes " << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// Lists orders whose pagamento is exactly 8, newest id first; a value that merely contains that
// bit, such as 9, does not match. Customer 0 stands for all customers. The inner join leaves out
// orders that have no customer row.
bool QueryUtility::LerConsignados(int idcliente, QSqlQueryModel *pedidos)
{
    QString sql = QStringLiteral(
        "select pedido.id_pedido, pedido.horario, cliente.nome, pedido.total, pedido.desconto, cliente.id_cliente, "
        "pedido.id_endereco from pedido inner join cliente on pedido.id_cliente=cliente.id_cliente"
        " where pedido.pagamento=:status");
    // The filter and its placeholder come and go together: this test must stay the same as the one
    // before the :idcliente binding, or the statement and its values no longer fit.
    if (idcliente != 0)
        sql += QStringLiteral(" and pedido.id_cliente=:idcliente");
    sql += QStringLiteral(" order by pedido.id_pedido desc");
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":status"), 8);
    if (idcliente != 0)
        query.bindValue(QStringLiteral(":idcliente"), idcliente);
    const bool ok = exec(query);
    fillModel(pedidos, query);
    return ok;
}

bool QueryUtility::LerUltimosPedidos(int idcliente, QSqlQueryModel *pedidos)
{
    // The customer's newest orders by the index on (id_cliente, id_pedido,
    // total, horario): a regular customer's whole history would be read
    // and sent for a list the operator only glances at.
    SqlStatement query;
    query.prepare(QStringLiteral("select id_pedido, total, horario from pedido where id_cliente=:id"
                                 " order by id_pedido desc limit :limite"));
    query.bindValue(QStringLiteral(":id"), idcliente);
    query.bindValue(QStringLiteral(":limite"), kUltimosPedidosCliente);
    if (!exec(query)) {
        qDebug() << "LerUltimosPedidos" << query.lastError().text();
        // After a failure the model is emptied, so that the orders of the customer shown before do
        // not stay on screen under another name.
        if (pedidos)
            pedidos->clear();
        return false;
    }
    return fillModel(pedidos, query);
}

// The result goes into *soma only on success; on failure the caller's value is left as it was. The
// pointer is used without a check, so it must not be null.
bool QueryUtility::LerSomaPedidosCliente(int idcliente, Money *soma)
{
    // Every order of the customer, whatever its status: the total the
    // database keeps beside the orders, or, on a database whose upgrade has
    // not made it yet (and for the counter's customer 0, which it does not
    // keep), the sum of the orders themselves.
    SqlStatement query;
    // The kept total is trusted only when each upgrade step of the range is recorded: with steps
    // 10 to 12 the count must be 12 - 10 + 1 = 3. Counting distinct numbers stops a step recorded
    // twice from covering for a missing one. In the first branch a customer without a row gets 0
    // through coalesce; in the second a customer without orders yields null.
    query.prepare(QStringLiteral("select if(:id <> 0 and (select count(distinct numero) from atualizacao"
                                 " where numero between %1 and %2) = %3,"
                                 " coalesce((select total from cliente_total_pedidos where id_cliente=:id), 0),"
                                 " (select sum(total) from pedido where id_cliente=:id))")
                      .arg(SchemaUpgrade::kCustomerTotalsFirst)
                      .arg(SchemaUpgrade::kCustomerTotalsFill)
                      .arg(SchemaUpgrade::kCustomerTotalsFill - SchemaUpgrade::kCustomerTotalsFirst + 1));
    query.bindValue(QStringLiteral(":id"), idcliente);
    if (!exec(query) || !query.next()) {
        qDebug() << "LerSomaPedidosCliente" << query.lastError().text();
        return false;
    }
    *soma = Money::fromVariant(query.value(0));
    return true;
}

// An empty optional means the statement failed, while a period without orders gives an amount.
// Both ends of the period are inclusive, in the same unit as pedido.horario.
std::optional<Money> QueryUtility::LerVouchers(int iduser, qint64 horaAbertura, qint64 fim)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select sum(pedido.voucher) as total from pedido where pedido.horario >= :horario"
                                 " and pedido.horario <= :fim and id_caixa=:idcaixa"));
    query.bindValue(QStringLiteral(":horario"), horaAbertura);
    query.bindValue(QStringLiteral(":fim"), fim);
    query.bindValue(QStringLiteral(":idcaixa"), iduser);
    if (!exec(query)) {
        qDebug() << "LerVouchers" << query.lastError().text();
        return std::nullopt;
    }
    return query.next() ? Money::fromVariant(query.value(0)) : Money();
}

// Goes through sumOf, so a failed statement also returns a default Money here; LerVouchers is the
// pattern to follow where the caller must notice a failure.
Money QueryUtility::lerDescIFOOD(qint64 ini, qint64 fim)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sum(ifoodvalor) as total from pedido where horario >= :ini and horario<= :fim"));
    query.bindValue(QStringLiteral(":ini"), ini);
    query.bindValue(QStringLiteral(":fim"), fim);
    const Money total = sumOf(query);
    qDebug() << "lerDescIFOOD" << query.lastError().text();
    return total;
}

// The model must be in the detail layout and hold the lines of a single order, because hora alone
// decides which rows belong together. A quantity of zero or less deletes the whole group.
bool QueryUtility::WriteValues(int linha, QSqlQueryModel *model, double qty, const QString &obs)
{
    if (!model || linha < 0 || linha >= model->rowCount())
        return false;
    // The flavour rows of one multi-flavour item share hora: they change as one.
    const qint64 hora = model->index(linha, 2).data().toLongLong();
    // With hora values 100, 100, 105 and linha 0, the ids of the first two rows are collected. The
    // chosen row matches itself, so the list has at least one id. The ids come from the model as
    // it was loaded, so it has to be read again after a write.
    QVariantList ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 2).data().toLongLong() == hora)
            ids << model->index(row, 10).data();
    }
    return writeLines(ids, qty, obs);
}

// Changes exactly the given row, even when other rows share its hora. Use it where WriteValues
// would reach too far.
bool QueryUtility::WriteLineValues(int linha, QSqlQueryModel *model, double qty, const QString &obs)
{
    if (!model || linha < 0 || linha >= model->rowCount())
        return false;
    // A list of one id lets the single line take the same batch path, including the delete on a
    // quantity of zero or less.
    return writeLines(QVariantList{model->index(linha, 10).data()}, qty, obs);
}

bool QueryUtility::GravaCPFPedido(int id_pedido, const QString &cpf)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set cpf=:cpf where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":cpf"), cpf);
    query.bindValue(QStringLiteral(":idpedido"), id_pedido);
    if (!exec(query)) {
        qDebug() << "GravaCPFPedido " << query.lastError().text();
        return false;
    }
    return true;
}

// Stores the outcome of the bill in one statement. total is written as passed, not worked out from
// the other amounts. desconto must come in without the voucher, since the voucher is added here: 5
// and 10 store desconto 15, merchantvalor 15 and voucher 10.
bool QueryUtility::AtualizaPedido(int id_pedido, Money desconto, Money servico, Money total, int modopag,
                                  int status, int idcaixa, const QString &caixa, Money voucher, Money couvert)
{
    const bool settled = settlesBill(status);
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set desconto=:desconto, servico=:servico, status=:status, pagamento=:pagto, total=:total, "
        "id_caixa=:idcaixa, user_caixa=:usercaixa, voucher=:voucher, merchantvalor=:merchant, target=:target,"
        "couvert=:couvert where id_pedido=:idpedido"));
    // The voucher is a discount the shop pays.
    query.bindValue(QStringLiteral(":desconto"), (desconto + voucher).toSql());
    query.bindValue(QStringLiteral(":servico"), servico.toSql());
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":pagto"), modopag);
    query.bindValue(QStringLiteral(":total"), total.toSql());
    // For a status that does not settle the bill the cashier columns are reset, not left alone, so
    // moving a settled order back to an open status removes its cashier.
    query.bindValue(QStringLiteral(":idcaixa"), settled ? idcaixa : 0);
    query.bindValue(QStringLiteral(":usercaixa"), settled ? caixa : QString(QStringLiteral("")));
    query.bindValue(QStringLiteral(":voucher"), voucher.toSql());
    query.bindValue(QStringLiteral(":merchant"), (desconto + voucher).toSql());
    query.bindValue(QStringLiteral(":target"), QStringLiteral("CART"));
    query.bindValue(QStringLiteral(":couvert"), couvert.toSql());
    query.bindValue(QStringLiteral(":idpedido"), id_pedido);
    if (!exec(query)) {
        qDebug() << "AtualizaPedido " << query.lastError().text();
        return false;
    }
    return true;
}

// Also ties the order to a customer and an address. Unlike AtualizaPedido, it stores desconto
// exactly as passed: 5 with a voucher of 10 stays 5. It does not touch merchantvalor, target or
// couvert, so those keep what an earlier write left there.
bool QueryUtility::AtualizaPedidobyCliente(int id_pedido, Money desconto, Money servico, Money total, int modopag,
                                           int status, int idcaixa, const QString &caixa, Money voucher,
                                           int id_cliente, int id_endereco)
{
    const bool settled = settlesBill(status);
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set desconto=:desconto, servico=:servico, status=:status, pagamento=:pagto, total=:total, "
        "id_caixa=:idcaixa, user_caixa=:usercaixa, voucher=:voucher,id_cliente=:id_cliente,"
        "id_endereco=:id_endereco where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":desconto"), desconto.toSql());
    query.bindValue(QStringLiteral(":servico"), servico.toSql());
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":pagto"), modopag);
    query.bindValue(QStringLiteral(":total"), total.toSql());
    query.bindValue(QStringLiteral(":idcaixa"), settled ? idcaixa : 0);
    query.bindValue(QStringLiteral(":usercaixa"), settled ? caixa : QString(QStringLiteral("")));
    query.bindValue(QStringLiteral(":voucher"), voucher.toSql());
    query.bindValue(QStringLiteral(":id_cliente"), id_cliente);
    query.bindValue(QStringLiteral(":id_endereco"), id_endereco);
    query.bindValue(QStringLiteral(":idpedido"), id_pedido);
    if (!exec(query)) {
        qDebug() << "AtualizaPedidobyCliente " << query.lastError().text();
        return false;
    }
    return true;
}

// Changes the payment bits only. Status, amounts and the recorded cashier stay, which is the
// difference from AtualizarModoPagto.
bool QueryUtility::AtualizaPedidoFormaPagto(int idpedido, int modo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set pagamento=:modo where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":modo"), modo);
    query.bindValue(QStringLiteral(":idpedido"), idpedido);
    if (!exec(query)) {
        qDebug() << "AtualizaPedidoFormaPagto " << query.lastError().text();
        return false;
    }
    return true;
}

// Records the cashier along with the mode whatever the order's status is; settlesBill is not
// consulted here.
bool QueryUtility::AtualizarModoPagto(int idPedido, int idCaixa, const QString &userCaixa, int modoPagto)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set pagamento=:modo, user_caixa=:user, id_caixa=:idCaixa where id_pedido=:id"));
    query.bindValue(QStringLiteral(":modo"), modoPagto);
    query.bindValue(QStringLiteral(":user"), userCaixa);
    query.bindValue(QStringLiteral(":idCaixa"), idCaixa);
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!exec(query)) {
        qDebug() << "AtualizarModoPagto " << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::AtualizarStatusPedido(QVariantList *status, QVariantList *id)
{
    // The i-th status belongs to the i-th order: lists of different lengths
    // would pair statuses with the wrong orders.
    if (!status || !id || status->size() != id->size())
        return false;
    // Nothing to change counts as success, and the database is not asked. The length check comes
    // first, so an empty id list with a filled status list is still refused.
    if (id->isEmpty())
        return true;
    QSqlQuery query;
    // The lists are walked in parallel: statuses 16 and 256 with ids 7 and 9 give order 7 the
    // status 16 and order 9 the status 256.
    query.prepare(QStringLiteral("update pedido set status=:status where id_pedido=:id"));
    query.bindValue(QStringLiteral(":status"), *status);
    query.bindValue(QStringLiteral(":id"), *id);
    if (!execBatch(query)) {
        qDebug() << "AtualizarStatusPedido " << query.lastError().text();
        return false;
    }
    return true;
}

// Sets the status and the user who took the order in, overwriting an earlier id_entrada. It does
// not look at the current status; AtualizarStatusPedidoSe does.
bool QueryUtility::GravaStatusPedido(int id, int status, int idUser)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set status=:status, id_entrada=:iduser where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":iduser"), idUser);
    query.bindValue(QStringLiteral(":idpedido"), id);
    if (!exec(query)) {
        qDebug() << "GravaStatusPedido " << query.lastError().text();
        return false;
    }
    return true;
}

// Finds the order by its correlation id, checks it in steps and only then writes. False covers an
// unknown id, an order already at status 32, one that is too old and a failed statement alike;
// only the failed statements leave a message in the log.
bool QueryUtility::CancelbyCorrelation(const QString &tag, int newStatus)
{
    QSqlQuery select;
    select.prepare(QStringLiteral("select id_pedido,status,horario from pedido where correlationid=:id"));
    select.bindValue(QStringLiteral(":id"), tag);
    if (!exec(select)) {
        qDebug() << "CancelbyCorrelation " << select.lastError().text();
        return false;
    }
    if (!select.next())
        return false;
    const int idPedido = select.value(0).toInt();
    const int status = select.value(1).toInt();
    // An order already at this status is not written again, because a second pass would overwrite
    // oldstatus with 32 and lose the status it had before.
    if (status == 32)
        return false;
    // Only orders of the last day are cancelled from the channel; an older one
    // stays as it is, and the caller must learn that nothing changed.
    const qint64 limite = Clock::now().addDays(-1).toSecsSinceEpoch();
    if (select.value(2).toLongLong() < limite)
        return false;
    QSqlQuery update;
    update.prepare(QStringLiteral(
        "update pedido set status=:status, oldstatus=:old where id_pedido=:id && horario>=:hora"));
    update.bindValue(QStringLiteral(":status"), newStatus);
    // The earlier status is bound from the select. MySQL assigns from left to right, so
    // "oldstatus=status" placed after the new status would record the new value.
    update.bindValue(QStringLiteral(":old"), status);
    update.bindValue(QStringLiteral(":id"), idPedido);
    update.bindValue(QStringLiteral(":hora"), limite);
    if (!exec(update)) {
        qDebug() << "CancelbyCorrelation " << update.lastError().text();
        return false;
    }
    return true;
}

// Moves the status only if it is still the expected one, with test and write in a single
// statement. Returns -1 when the statement failed, 0 when no row was changed and otherwise the
// number of rows. Of two stations attempting the same move, the later one finds the status already
// changed and gets 0.
int QueryUtility::AtualizarStatusPedidoSe(int id, int statusAtual, int novoStatus)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set status=:novo where id_pedido=:id and status=:atual"));
    query.bindValue(QStringLiteral(":novo"), novoStatus);
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":atual"), statusAtual);
    if (!exec(query)) {
        qDebug() << "AtualizarStatusPedidoSe " << query.lastError().text();
        return -1;
    }
    return query.numRowsAffected();
}

bool QueryUtility::LerDetalhesFila(int status, QSqlQueryModel *mdl)
{
    SqlStatement query;
    // The order id comes right after the nickname in the sort, so the lines of two orders with the
    // same nickname are not mixed and each order's lines stay together.
    query.prepare(detailWithOrder(QStringLiteral(" where pedido.status=:status"
                                                 " order by pedido.nickname asc, pedido.id_pedido asc,"
                                                 " pedido_detalhe.hora asc, menu.tipomenu asc")));
    query.bindValue(QStringLiteral(":status"), status);
    const bool ok = exec(query);
    if (!ok)
        qDebug() << "LerDetalhesFila " << query.lastError().text();
    fillModel(mdl, query);
    return ok;
}
