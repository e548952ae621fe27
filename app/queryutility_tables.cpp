/*
 * Runs the SQL for the rows of mesa and the pedido rows tied to them. Two time columns carry the
 * state of a mesa row: with both abertura_mesa and fechamento_mesa at 0 it is free, with only
 * abertura_mesa above 0 it is open, and with fechamento_mesa set it is closed. criarMesa makes a
 * free row with its order, updateMesa opens it, mesaBlock marks its bill and FechaMesa closes it,
 * after which the same number can get a new row. Lists go into the caller's model through
 * fillModel, while single answers come back as return values.
 */
#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/transaction.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

// fillModel is called whether or not the select ran, and the return value reports the select
// alone.
bool QueryUtility::lerMesasLivres(Login *, QSqlQueryModel *abertas)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_mesa, num_mesa from mesa where fechamento_mesa=0 and abertura_mesa=0 "
                                 "order by num_mesa asc"));
    const bool ok = exec(query);
    if (!ok)
        qDebug() << "lerMesasLivres " << query.lastError().text();
    fillModel(abertas, query);
    return ok;
}

// Status is compared with fechamento_mesa, which FechaMesa fills with a clock value. So 0 lists
// the tables still open, and another value matches only rows closed with exactly that stamp.
bool QueryUtility::LerMesasAbertas(Login *, QSqlQueryModel *abertas, int Status)
{
    QSqlQuery query;
    // The left joins keep a table that has no order or no defmesa entry, with NULL in those
    // columns, and a table with two orders appears twice. Conta depends on block alone: a row can
    // read FECHADA here while its fechamento_mesa is still 0.
    query.prepare(QStringLiteral(
        "select mesa.id_mesa, mesa.num_mesa, mesa.abertura_mesa, mesa.num_pessoas, pedido.id_pedido, pedido.total, "
        "pedido.desconto, pedido.cpf, pedido.obsfinal, pedido.voucher, "
        "if(mesa.block=1,'FECHADA','ABERTA') as Conta, defmesa.nummesa as 'Nome Mesa' from mesa"
        " left join pedido on mesa.id_mesa=pedido.id_mesa"
        " left join defmesa on mesa.num_mesa=defmesa.numero"
        " where mesa.fechamento_mesa=:status and mesa.abertura_mesa>0 order by mesa.num_mesa asc"));
    query.bindValue(QStringLiteral(":status"), Status);
    if (!exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return fillModel(abertas, query);
}

// Makes sure that numMesa has an unclosed row, and also returns true when there was one already,
// free or open.
bool QueryUtility::criarMesa(Login *, int numMesa)
{
    // The free row and its order belong together: a row without its order
    // would count as prepared and never get one.
    Transaction transaction;
    if (!transaction.ok())
        return false;
    if (checkMesa(numMesa) > 0) {
        // Nothing has been written at this point, so the commit merely ends the transaction.
        transaction.commit();
        return true;
    }
    QSqlQuery mesa;
    mesa.prepare(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, fechamento_mesa, num_pessoas, block,"
                                "taxaservico) values(:num, 0,0,0,0,0) "));
    mesa.bindValue(QStringLiteral(":num"), numMesa);
    if (!exec(mesa)) {
        qDebug() << "criarMesa " << mesa.lastError().text();
        return false;
    }
    QSqlQuery pedido;
    pedido.prepare(QStringLiteral(
        "insert into pedido (id_mesa, user_entrada, user_caixa, user_cozinha, user_entrega, id_endereco, desconto, "
        "entrega, total, horario, limite, status, pagamento, troco, id_cliente, user_admin, servico, id_entrada, "
        "id_caixa, id_entrega, embalagem, id_admin) values (:id_mesa, :vazio, :vazio, :vazio, :vazio, 0, 0.00, "
        "0.00, 0.00, 0, 0, 0, 0, 0.00, 0, :vazio, 0.00, 0, 0, 0, 0, 0)"));
    // The order is linked by the id generated for the mesa row, so that insert has to run first
    // and its query object must still be at hand.
    pedido.bindValue(QStringLiteral(":id_mesa"), mesa.lastInsertId());
    // One bind by name serves all five :vazio positions in the statement.
    pedido.bindValue(QStringLiteral(":vazio"), QStringLiteral(""));
    if (!exec(pedido)) {
        qDebug() << "criarMesa " << pedido.lastError().text();
        return false;
    }
    return transaction.commit();
}

// Only stamps the closing time; the row and its order stay in the database. checkMesa and
// lerMesasLivres look for fechamento_mesa=0 and so pass over the row from now on, which lets
// criarMesa insert a new one for the number.
bool QueryUtility::FechaMesa(Login *, int idmesa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update mesa set fechamento_mesa=:fecha where id_mesa=:idmesa"));
    query.bindValue(QStringLiteral(":fecha"), Clock::epoch());
    query.bindValue(QStringLiteral(":idmesa"), idmesa);
    return exec(query);
}

// Gives the id_mesa of the unclosed row for a table number, 0 when there is none and -1 when the
// query failed, so a caller has to tell three cases apart.
int QueryUtility::checkMesa(int num)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_mesa from mesa where num_mesa=:num and fechamento_mesa=0"));
    query.bindValue(QStringLiteral(":num"), num);
    if (!exec(query)) {
        qDebug() << "checkMesa" << query.lastError().text();
        return -1;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

// Expects an id_mesa, such as checkMesa returns, and not the table number. The result follows the
// same scheme: the order's id, 0 for none, -1 for a failed query.
int QueryUtility::checkPedidoMesa(int idMesa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido from pedido where id_mesa=:idMesa"));
    query.bindValue(QStringLiteral(":idMesa"), idMesa);
    if (!exec(query)) {
        qDebug() << "checkPedidoMesa" << query.lastError().text();
        return -1;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

// Turns a free row into an open one by stamping abertura_mesa, which moves it from lerMesasLivres
// to LerMesasAbertas with Status 0. Calling it again for an open table replaces the opening time
// as well as num_pessoas.
bool QueryUtility::updateMesa(int id, int numPessoas)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update mesa set abertura_mesa=:abertura, num_pessoas=:num where id_mesa=:idMesa "));
    query.bindValue(QStringLiteral(":abertura"), Clock::epoch());
    query.bindValue(QStringLiteral(":num"), numPessoas);
    query.bindValue(QStringLiteral(":idMesa"), id);
    return exec(query);
}

// Writes the three columns together, so a caller that wants to change one must pass the values to
// keep for the other two.
bool QueryUtility::mesaBlock(int id, int status, int flagServico, int couvert)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update mesa set block=:status, taxaservico=:flag, couvert=:couvert where id_mesa=:id"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":flag"), flagServico);
    query.bindValue(QStringLiteral(":couvert"), couvert);
    query.bindValue(QStringLiteral(":id"), id);
    return exec(query);
}

// Returns false alike for a stored 0, a NULL, an unknown id and a failed query.
bool QueryUtility::mesaServico(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select taxaservico from mesa where id_mesa=:id "));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query) || !query.next())
        return false;
    return query.value(0).toInt() != 0;
}

// Reduces the stored number to yes or no: a couvert of 4 comes back as true. An unknown id or a
// failed query reads as no.
bool QueryUtility::lerCouvertMesa(int id_mesa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select couvert from mesa where id_mesa=:id "));
    query.bindValue(QStringLiteral(":id"), id_mesa);
    if (!exec(query) || !query.next())
        return false;
    return query.value(0).toInt() != 0;
}

// Starts from the order's id rather than the table's. An order without a table still yields a row
// through the left join, but with a NULL flag, and that counts as no service charge.
bool QueryUtility::incluiServico(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select taxaservico from pedido left join mesa on pedido.id_mesa=mesa.id_mesa "
                                 "where pedido.id_pedido=:id "));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query) || !query.next() || query.value(0).isNull())
        return false;
    return query.value(0).toInt() != 0;
}

// Moves order id into the current order of the table named nomeMesa. The name leads to a number in
// defmesa, the number to the unclosed mesa row and its order; that order then takes the amount and
// the lines, and the old order is deleted. total is the amount to add and comes from the caller,
// not from the old order.
bool QueryUtility::mergeMesaV2(int id, const QString &nomeMesa, Money total, int *idPedido, qint64 *comanda)
{
    QSqlQuery numero;
    numero.prepare(QStringLiteral("SELECT numero FROM `defmesa` where nummesa=:nome"));
    numero.bindValue(QStringLiteral(":nome"), nomeMesa);
    if (!exec(numero) || !numero.next())
        return false;
    const int numMesa = numero.value(0).toInt();

    QSqlQuery atual;
    // The inner join demands an unclosed row that already has an order, the pair criarMesa
    // creates; without it the merge stops before any write.
    atual.prepare(QStringLiteral("SELECT mesa.id_mesa, pedido.id_pedido,pedido.total, abertura_mesa FROM `mesa` "
                                 "inner join pedido on pedido.id_mesa=mesa.id_mesa WHERE num_mesa=:numMesa and "
                                 "fechamento_mesa=0"));
    atual.bindValue(QStringLiteral(":numMesa"), numMesa);
    if (!exec(atual) || !atual.next())
        return false;
    const int idMesa = atual.value(0).toInt();
    const int pedidoMesa = atual.value(1).toInt();
    const Money totalMesa = Money::fromVariant(atual.value(2));
    const qint64 abertura = atual.value(3).toLongLong();
    // Merging the table's own order into itself would delete it with its lines.
    if (pedidoMesa == id)
        return false;
    // Set before the first update, so it can hold the target order even when a later step returns
    // false.
    if (idPedido)
        *idPedido = pedidoMesa;

    const qint64 agora = Clock::epoch();
    // A free table is opened here with one person. One that is already open keeps its opening time
    // and its number of people.
    if (abertura == 0) {
        QSqlQuery abrir;
        abrir.prepare(QStringLiteral("update mesa set num_pessoas=1, abertura_mesa=:abertura where id_mesa=:idMesa"));
        abrir.bindValue(QStringLiteral(":abertura"), agora);
        abrir.bindValue(QStringLiteral(":idMesa"), idMesa);
        if (!exec(abrir))
            return false;
    }

    QSqlQuery pedido;
    pedido.prepare(QStringLiteral("update pedido set status=:status,user_entrada=:userentrada, "
                                  "user_entrega=:userentrega,horario=:horario,limite=:limite,total=:total where "
                                  "id_pedido=:idpedido"));
    pedido.bindValue(QStringLiteral(":status"), 1);
    pedido.bindValue(QStringLiteral(":userentrada"), user_logado);
    pedido.bindValue(QStringLiteral(":userentrega"), QStringLiteral("%1 %2").arg(QStringLiteral("Mesa")).arg(numMesa));
    pedido.bindValue(QStringLiteral(":horario"), agora);
    pedido.bindValue(QStringLiteral(":limite"), agora);
    // Adds to what the table already owed: 30.00 on the table and 12.50 passed in are stored as
    // 42.50.
    pedido.bindValue(QStringLiteral(":total"), (totalMesa + total).toSql());
    pedido.bindValue(QStringLiteral(":idpedido"), pedidoMesa);
    if (!exec(pedido)) {
        qDebug() << "mergeMesaV2 " << pedido.lastError().text();
        return false;
    }

    if (comanda)
        *comanda = 0;
    QSqlQuery lote;
    // Has to be read before the lines move, because afterwards no line carries the old order id.
    // One line stands for the whole order, and if there is none or the read fails, comanda stays 0
    // and the merge goes on.
    lote.prepare(QStringLiteral("SELECT pedido_detalhe.comanda from pedido_detalhe where id_pedido=:id limit 1"));
    lote.bindValue(QStringLiteral(":id"), id);
    if (exec(lote) && lote.next() && comanda)
        *comanda = qint64(lote.value(0).toInt());

    QSqlQuery linhas;
    linhas.prepare(QStringLiteral("update pedido_detalhe set id_pedido=:idNovo where id_pedido=:idVelho"));
    linhas.bindValue(QStringLiteral(":idNovo"), pedidoMesa);
    linhas.bindValue(QStringLiteral(":idVelho"), id);
    if (!exec(linhas)) {
        qDebug() << "mergeMesaV2 " << linhas.lastError().text();
        return false;
    }

    QSqlQuery apagar;
    // Comes last because the lines must belong to the new order before the old one goes.
    apagar.prepare(QStringLiteral("delete from pedido where id_pedido=:idVelho"));
    apagar.bindValue(QStringLiteral(":idVelho"), id);
    return exec(apagar);
}

// Hands over the order rows instead of an id. True means that the query ran and the model was
// filled, even with no rows, so the caller has to check the row count.
bool Utility::checkPedidoMesa(int idMesa, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido, total,status from pedido where id_mesa=:idmesa"));
    query.bindValue(QStringLiteral(":idmesa"), idMesa);
    return QueryUtility::exec(query) && QueryUtility::fillModel(model, query);
}

// Sets the same status, user, label and time columns as mergeMesaV2 but leaves the total alone.
// For table 7 the label is "Mesa 7".
bool Utility::updatePedidoMesa(int idPedido, int numMesa, int status, const QString &user)
{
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
    return QueryUtility::exec(query);
}

// Here total replaces the stored one, unlike the adding in mergeMesaV2, and the packaging flag and
// closing note are overwritten in the same statement.
bool Utility::updatePedido(int idPedido, Money total, bool embalagem, const QString &obsfinal)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set total=:total, embalagem=:embalagem, obsfinal=:obsfinal where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":total"), total.toSql());
    query.bindValue(QStringLiteral(":embalagem"), embalagem ? 1 : 0);
    query.bindValue(QStringLiteral(":obsfinal"), obsfinal);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    if (!QueryUtility::exec(query)) {
        qDebug() << "updatePedido" << query.lastError().text();
        return false;
    }
    return true;
}
