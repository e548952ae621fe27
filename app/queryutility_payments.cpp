/*
 * Keeps the money side of the shop: payment modes and card brands, the payments taken for orders,
 * the cashiers' shifts and the revenue sums. Payments are rows of formapagto whose id_caixa holds
 * the cashier's user id and whose data is in epoch seconds, and the reports group them by mode or
 * brand. A shift is a row of fechamentocaixa that counts as open while id_gerente is 0:
 * GravaFechamentoCaixa opens it and updates its amounts, the readers look for that zero, and
 * AssinaFechamento ends it. Some reports come in two forms, one filling a model and one copying
 * rows from a given connection.
 */
#include "app/clock.h"
#include "app/openingcache.h"
#include "app/paymentmodesql.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
qint64 startOfDay(const QDate &day)
{
    // Midnight in the machine's local time zone, because QDateTime takes a date and a time as
    // local unless told otherwise. Stations in different zones would get different bounds for the
    // same day.
    return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
}

// An amount from a caller's list: a Money, or a number or its decimal text.
Money amountOf(const QVariant &valor)
{
    // A Money inside the variant is taken out as it is, which avoids a detour through a number or
    // text; anything else is converted by Money::fromVariant.
    if (valor.userType() == qMetaTypeId<Money>())
        return valor.value<Money>();
    return Money::fromVariant(valor);
}

// The user's open closings into the model; the first one's id, 0 when there
// is none, -1 when the statement failed (the model is then left alone).
int readOpenClosings(int iduser, QSqlQueryModel *caixa)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select * from fechamentocaixa where id_usuario=:id and id_gerente=0"));
    query.bindValue(QStringLiteral(":id"), iduser);
    if (!QueryUtility::exec(query)) {
        qDebug() << query.lastError().text();
        return -1;
    }
    // The id is taken from the first column of "select *", so id_fechacaixa has to stay the first
    // column of the table. It is read before the result is handed to the model.
    const int id = query.first() ? query.value(0).toInt() : 0;
    QueryUtility::fillModel(caixa, query);
    return id;
}
} // namespace

// Fills the model with the modes whose ativo equals modo, in display order: name at 0, id at 1,
// mask at 2. The result comes from the cache while one is current, so a change to the modes need
// not show up in that time.
bool QueryUtility::LerModosPagamento(int modo, QSqlQueryModel *model)
{
    if (!model)
        return false;
    // The sales screen and its payment dialog list the modes at every
    // opening of the dialog: read once while the screen is open.
    OpeningCache *cache = OpeningCache::current();
    // The wanted ativo value is part of the key, "modos:1" or "modos:0", so that the active and
    // the inactive modes are not served for one another.
    const QString chave = QStringLiteral("modos:%1").arg(modo);
    QSqlQuery guardada;
    if (cache && cache->result(chave, &guardada)) {
        model->setQuery(guardada);
        return true;
    }
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select modo_pagamento, id_modopag, mask, ordem from modo_pag where ativo=:ativo order by ordem"));
    query.bindValue(QStringLiteral(":ativo"), modo);
    if (!exec(query))
        return false;
    // Reached only after a successful read, so a failure is never kept and the next call asks the
    // database again.
    if (cache)
        cache->putResult(chave, OpeningCache::Kind::PaymentModes, query.query());
    return fillModel(model, query);
}

// Lists the brands whose ativo equals modo by their position. The columns are those of the table
// in its own order, so a change to the table moves what a reader by position sees.
bool QueryUtility::LerBandeiras(int modo, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from bandeira_cartaocredito where ativo=:ativo order by posicao asc"));
    query.bindValue(QStringLiteral(":ativo"), modo);
    const bool ok = exec(query);
    qDebug() << query.lastError().text();
    if (!ok || !model)
        return false;
    return fillModel(model, query);
}

// An id of 0 adds a brand, any other id rewrites that one. A new brand starts active; an update
// leaves ativo alone, which is changed only through GravaStatusBandeira.
bool QueryUtility::GravaBandeira(int id, const QString &nome, int posicao, const QString &codigo, float taxaadm)
{
    QSqlQuery query;
    if (id != 0) {
        query.prepare(QStringLiteral("update bandeira_cartaocredito set nomebandeira=:nome, posicao=:posicao,"
                                     " codigo=:codigo, taxa=:taxa where id_bandeira=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao, codigo, taxa)"
                                     " values (:nome, :ativo, :posicao, :codigo, :taxa) "));
        query.bindValue(QStringLiteral(":ativo"), 1);
    }
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":posicao"), posicao);
    // Codes are stored in upper case, "ab1" as "AB1". LerBandeirabyCodigo compares its argument as
    // given, so this is the form to search with.
    query.bindValue(QStringLiteral(":codigo"), codigo.toUpper());
    // The rate is a percentage: the revenue by card takes it off the sum as 100 - taxa.
    query.bindValue(QStringLiteral(":taxa"), double(taxaadm));
    const bool ok = exec(query);
    qDebug() << query.lastError().text();
    return ok;
}

// Switches a brand on or off without deleting it, so payments that point to it still find its name
// through their join.
bool QueryUtility::GravaStatusBandeira(int id, int status)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update bandeira_cartaocredito set ativo=:ativo where id_bandeira=:id"));
    query.bindValue(QStringLiteral(":ativo"), status);
    query.bindValue(QStringLiteral(":id"), id);
    const bool ok = exec(query);
    qDebug() << query.lastError().text();
    return ok;
}

// Returns 0 both when no brand has this name and when the statement failed. 0 is no brand id for
// the reports either, since they ask for id_bandeira>0. Deactivated brands are found too, because
// ativo is not part of the condition.
int QueryUtility::lerBandeirabyBrand(const QString &brand)
{
    // The card name comes from the marketplace's order: compared whole, so
    // that "%" or "_" in it cannot match some other brand.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT id_bandeira from bandeira_cartaocredito where nomebandeira=:codigo limit 1 "));
    query.bindValue(QStringLiteral(":codigo"), brand);
    if (!exec(query) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// The counterpart of lerBandeirabyBrand for the short code, with the same 0 for no match or a
// failure.
int QueryUtility::LerBandeirabyCodigo(const QString &codigo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT id_bandeira from bandeira_cartaocredito where codigo=:codigo limit 1 "));
    query.bindValue(QStringLiteral(":codigo"), codigo);
    if (!exec(query) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// The lists run in parallel, entry i of each describing one payment of order id. The loop stops at
// the first failed insert and does not take back the ones before it, so a caller that needs all or
// none must wrap the call in a transaction.
bool QueryUtility::GravaFormaPagto(Login *, int id, int, const QVariantList &valor, const QVariantList &troco,
                                   const QVariantList &modo, const QVariantList &bandeira,
                                   const QVariantList &id_caixa, const QVariantList &data, const QVariantList &idModo,
                                   QString *error)
{
    // valor sets the number of payments. Longer lists are accepted and their surplus is ignored;
    // an empty valor writes nothing and returns true.
    const int n = valor.size();
    if (troco.size() < n || modo.size() < n || bandeira.size() < n || id_caixa.size() < n || data.size() < n) {
        // A caller error: refuse before writing part of the payments.
        if (error)
            *error = QStringLiteral("listas de tamanhos diferentes");
        gravaAuditoria(QStringLiteral("GravaFormaPagto listas de tamanhos diferentes"), false);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        SqlStatement query;
        // The mode is kept only when it is a mode of the payment's bit, so
        // that the two never tell different stories.
        query.prepare(QStringLiteral(
            "insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data, id_modopag)"
            " values (:id_pedido, :valor, :troco, :modopagto, :id_bandeira, :id_caixa, :data,"
            " (select m.id_modopag from modo_pag m where m.id_modopag=:id_modopag and m.mask=:mask))"));
        query.bindValue(QStringLiteral(":id_pedido"), id);
        // idModo is left out of the length check on purpose of this lookup: value(i) past its end
        // is an invalid variant, which toInt turns into 0. When no mode has the given id together
        // with the payment's mask, the subselect yields null, so a mode with mask 2 sent along
        // with modo 1 is stored as null.
        query.bindValue(QStringLiteral(":id_modopag"), idModo.value(i).toInt());
        query.bindValue(QStringLiteral(":mask"), modo.at(i));
        query.bindValue(QStringLiteral(":valor"), amountOf(valor.at(i)).toSql());
        query.bindValue(QStringLiteral(":troco"), amountOf(troco.at(i)).toSql());
        query.bindValue(QStringLiteral(":modopagto"), modo.at(i));
        query.bindValue(QStringLiteral(":id_bandeira"), bandeira.at(i));
        query.bindValue(QStringLiteral(":id_caixa"), id_caixa.at(i));
        query.bindValue(QStringLiteral(":data"), data.at(i));
        if (!exec(query)) {
            if (error)
                *error = query.lastError().text();
            gravaAuditoria(QStringLiteral("GravaFormaPagto ") + query.lastError().text(), false);
            return false;
        }
    }
    return true;
}

// Lists the payments in the order they were recorded. The brand comes by a left join, so a cash
// payment appears with a null brand name and is not lost.
bool QueryUtility::LerFormasPagtoPedido(int id, QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    // Each payment once, under the mode it was taken in.
    query.prepare(QStringLiteral("select modo_pag.modo_pagamento, nomebandeira, valor, troco, modopagto from formapagto")
                  + PaymentModeSql::joinOfPayment(QStringLiteral("formapagto"), QStringLiteral("modo_pag"))
                  + QStringLiteral(" left join bandeira_cartaocredito"
                                   " on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira"
                                   " where id_pedido=:id order by formapagto.id_formapagto"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// The id is that of the order, not of a payment, so several rows may come back. No order is asked
// for, and callers should not count on one.
bool QueryUtility::lerFormaPagtobyId(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select formapagto.data, valor,modopagto from formapagto where formapagto.id_pedido=:id "));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// Adds up what has been paid on the order so far; change given is in troco and is not subtracted.
// An empty optional means the sum is unknown because the statement failed, which must not be read
// as nothing paid.
std::optional<Money> QueryUtility::lerPagtoAntecip(int idPedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select sum(valor) from formapagto where formapagto.id_pedido=:id "));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!exec(query)) {
        qDebug() << "lerPagtoAntecip" << query.lastError().text();
        return std::nullopt;
    }
    return query.next() ? Money::fromVariant(query.value(0)) : Money();
}

// Returns -1 on failure, so that 0 can be relied on to mean an order without payments.
int QueryUtility::contarPagtosAntecip(int idPedido)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select count(*) from formapagto where formapagto.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!exec(query) || !query.next()) {
        qDebug() << "contarPagtosAntecip" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

// One row per mode value, with the cashier's opening amount repeated at position 0. A period
// without payments has no groups and thus no rows at all, so the opening amount is missing as
// well; LerAberturaCaixa reads it on its own.
bool QueryUtility::LerFormaPagto(int iduser, QSqlQueryModel *totmdl, int inicio, qint64 fim)
{
    // The opening amount is read beside the sums, not joined row by row: a
    // second caixa row of the cashier must not count every payment twice.
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select (select caixa.valor_abertura from caixa where caixa.id_usuario=:user1 order by caixa.id_caixa"
        " limit 1) as valor_abertura, formapagto.modopagto, sum(valor) from formapagto"
        " where formapagto.id_caixa=:user2 and formapagto.data>=:horario and formapagto.data<=:fim"
        " group by formapagto.modopagto "));
    // The same cashier is bound twice under two names, once for the opening amount and once for
    // the payments.
    query.bindValue(QStringLiteral(":user1"), iduser);
    query.bindValue(QStringLiteral(":user2"), iduser);
    query.bindValue(QStringLiteral(":horario"), inicio);
    query.bindValue(QStringLiteral(":fim"), fim);
    if (!exec(query)) {
        qDebug() << "LerFormaPagto" << query.lastError().text();
        return false;
    }
    return fillModel(totmdl, query);
}

// intervalo is the number of days added after data: 0 covers that single day and 6 covers seven
// days.
bool QueryUtility::LerFormaPagtoByData(const QDate &data, QSqlQueryModel *model, int intervalo)
{
    if (!model)
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sum(valor), modopagto from formapagto where data >= :inicio and data <= :final group by modopagto "));
    query.bindValue(QStringLiteral(":inicio"), startOfDay(data));
    // The end is the last second of the final day. Times are whole seconds and the comparison is
    // inclusive, so nothing falls between this day and the next midnight.
    query.bindValue(QStringLiteral(":final"), QDateTime(data.addDays(intervalo), QTime(23, 59, 59)).toSecsSinceEpoch());
    if (!exec(query))
        return false;
    return fillModel(model, query);
}

namespace {
// The period is measured on the order's horario, not on the payment's date as in the revenue
// statements, so the two can place one payment in different periods. The mode is tested by bit: 2
// and 3 match, 1 does not. Payments without a known brand drop out through the inner join.
bool execCartoesCredito(QSqlQuery &query, qint64 inicio, qint64 final)
{
    query.prepare(QStringLiteral(
        "select nomebandeira, sum(valor) from formapagto"
        " inner join bandeira_cartaocredito on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira"
        " inner join pedido on pedido.id_pedido=formapagto.id_pedido"
        " where modopagto & :modo and pedido.horario>=:inicio and pedido.horario<=:final group by nomebandeira "));
    query.bindValue(QStringLiteral(":modo"), 2);
    query.bindValue(QStringLiteral(":inicio"), inicio);
    query.bindValue(QStringLiteral(":final"), final);
    if (!QueryUtility::exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}
} // namespace

bool QueryUtility::LerCartoesCredito(int inicio, int final, QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    return execCartoesCredito(query, inicio, final) && fillModel(model, query);
}

// The form for a caller with its own connection. Rows are copied into linhas, so nothing the
// caller keeps depends on the query or the connection afterwards.
bool QueryUtility::LerCartoesCredito(const QSqlDatabase &db, qint64 inicio, qint64 final, QVector<QVariantList> *linhas)
{
    QSqlQuery query(db);
    // Must be set before the statement runs. The rows are read once from first to last, so Qt need
    // not hold the whole result for moving back.
    query.setForwardOnly(true);
    if (!execCartoesCredito(query, inicio, final))
        return false;
    lerLinhas(query, linhas);
    return true;
}

// Three outcomes: an empty optional for a failed statement, a default Money for a cashier without
// a caixa row, and otherwise the amount of the first row.
std::optional<Money> QueryUtility::LerAberturaCaixa(int iduser)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select caixa.valor_abertura from caixa where caixa.id_usuario=:user"));
    query.bindValue(QStringLiteral(":user"), iduser);
    if (!exec(query)) {
        qDebug() << "LerAberturaCaixa" << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return Money();
    return Money::fromVariant(query.value(0));
}

// False means either no open shift or a failed statement. A wrong "no" does not lead to a second
// open row, since GravaFechamentoCaixa looks again under its lock.
bool QueryUtility::checkCaixaAberto(int id)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select id_fechacaixa from fechamentocaixa where id_usuario=:id and id_gerente=0"));
    query.bindValue(QStringLiteral(":id"), id);
    return exec(query) && query.next();
}

// Returns the id of the user's open shift and fills the model with the open rows only. The -1 of a
// failed read is turned into 0, so the caller cannot tell it from having no open shift.
int QueryUtility::LerFechamentoCaixa2(int iduser, QSqlQueryModel *caixa)
{
    return qMax(0, readOpenClosings(iduser, caixa));
}

int QueryUtility::LerFechamentoCaixa(int iduser, QSqlQueryModel *caixa)
{
    const int open = readOpenClosings(iduser, caixa);
    // A failed read gives -1 and leaves here too, as 0 and with the model untouched; only a clear
    // 0 goes on to look for the latest closing.
    if (open != 0)
        return qMax(0, open);
    // No open closing: show the latest one.
    SqlStatement query;
    query.prepare(QStringLiteral("select * from fechamentocaixa where id_usuario=:id order by horario desc limit 1"));
    query.bindValue(QStringLiteral(":id"), iduser);
    if (exec(query))
        fillModel(caixa, query);
    // Stays 0 although the model now shows a row: that row is a signed shift, and returning its id
    // would make the caller treat it as the open one.
    return 0;
}

// With an id it rewrites the five amounts of that row and does not use idusuario or timestamp.
// With id 0 it opens a shift for the cashier unless one is open already.
bool QueryUtility::GravaFechamentoCaixa(int idfechacaixa, int idusuario, Money abertura, Money cartao,
                                        Money vendacartao, Money dinheiro, Money vendadinheiro, qint64 timestamp)
{
    // Both statements use the same five placeholder names, so the amounts are bound in one place.
    // It has to run after prepare, which clears earlier bindings.
    const auto bindAmounts = [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":abertura"), abertura.toSql());
        query.bindValue(QStringLiteral(":cartao"), cartao.toSql());
        query.bindValue(QStringLiteral(":venda_cartao"), vendacartao.toSql());
        query.bindValue(QStringLiteral(":dinheiro"), dinheiro.toSql());
        query.bindValue(QStringLiteral(":venda_dinheiro"), vendadinheiro.toSql());
    };
    if (idfechacaixa != 0) {
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "update fechamentocaixa set abertura=:abertura, total_cartao=:cartao, venda_cartao=:venda_cartao,"
            " total_dinheiro=:dinheiro, venda_dinheiro=:venda_dinheiro where id_fechacaixa=:idfechacaixa"));
        query.bindValue(QStringLiteral(":idfechacaixa"), idfechacaixa);
        bindAmounts(query);
        if (!exec(query)) {
            qDebug() << "GravaFechamentoCaixa" << query.lastError().text();
            return false;
        }
        return true;
    }

    // Two stations may open the same cashier's screen at once. The cashier's
    // user row is the lock: the second opening waits for the first to commit
    // and then finds its open row instead of adding another.
    Transaction transaction;
    if (!transaction.ok())
        return false;
    // "for update" holds the row only until the transaction ends, so the lock, the search and the
    // insert must share one transaction. The user row is locked because a cashier without an open
    // shift has no fechamentocaixa row to lock.
    QSqlQuery lock;
    lock.prepare(QStringLiteral("select id_usuario from usuario where id_usuario=:id for update"));
    lock.bindValue(QStringLiteral(":id"), idusuario);
    QSqlQuery aberto;
    aberto.prepare(QStringLiteral(
        "select id_fechacaixa from fechamentocaixa where id_usuario=:id and id_gerente=0 limit 1 for update"));
    aberto.bindValue(QStringLiteral(":id"), idusuario);
    // The order counts: the search runs only once the lock is held. Run first, it could miss a row
    // that another station is about to commit.
    if (!exec(lock) || !exec(aberto)) {
        qDebug() << "GravaFechamentoCaixa" << lock.lastError().text() << aberto.lastError().text();
        return false;
    }
    // An open shift was found, so nothing is added and the amounts passed in are not written. This
    // still counts as success, and the commit lets a waiting station go on.
    if (aberto.next())
        return transaction.commit();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into fechamentocaixa (id_usuario, horario, abertura, total_cartao, venda_cartao, total_dinheiro,"
        " venda_dinheiro, hor_abertura) values (:idusuario, :horario, :abertura, :cartao, :venda_cartao,"
        " :dinheiro, :venda_dinheiro, :hor_abertura)"));
    query.bindValue(QStringLiteral(":idusuario"), idusuario);
    // horario and hor_abertura start out equal. lerDetalhes takes equal times as a shift still
    // running, and AssinaFechamento later moves horario to the end. id_gerente is not in the
    // insert, so its column default has to be 0 for the row to count as open.
    query.bindValue(QStringLiteral(":horario"), timestamp);
    query.bindValue(QStringLiteral(":hor_abertura"), timestamp);
    bindAmounts(query);
    if (!exec(query)) {
        qDebug() << "GravaFechamentoCaixa" << query.lastError().text();
        return false;
    }
    return transaction.commit();
}

// Ends a shift by entering the signing user and the present time as its end. iduser must not be 0,
// since a row with id_gerente 0 is still an open one.
bool QueryUtility::AssinaFechamento(int idfecha, int iduser, const QString &user)
{
    QSqlQuery query;
    // Only an open shift is signed: signing again would move its end (and
    // the next shift's start) and undo a manager's approval.
    query.prepare(QStringLiteral("update fechamentocaixa set id_gerente=:iduser, user_gerente=:user, horario=:horario,"
                                 " aprovado=0 where id_fechacaixa=:idfecha and id_gerente=0"));
    query.bindValue(QStringLiteral(":iduser"), iduser);
    query.bindValue(QStringLiteral(":user"), user);
    query.bindValue(QStringLiteral(":horario"), Clock::epoch());
    query.bindValue(QStringLiteral(":idfecha"), idfecha);
    if (!exec(query)) {
        qDebug() << "AssinaFechamento" << query.lastError().text();
        return false;
    }
    // No row is changed when the shift does not exist or was signed before, and the caller then
    // gets false although the statement itself ran.
    return query.numRowsAffected() == 1;
}

// Reads one closing with the cashier's full name for display. An unknown id, or a cashier without
// a user row, gives an empty model and not a failure, so the caller should check the row count.
bool QueryUtility::LerFechamentoPorId(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select usuario.nome, fechamentocaixa.horario, total_cartao, venda_cartao, total_dinheiro, venda_dinheiro,"
        " user_gerente, hor_abertura from fechamentocaixa inner join usuario on"
        " fechamentocaixa.id_usuario=usuario.id_usuario where fechamentocaixa.id_fechacaixa=:idfechacaixa"));
    query.bindValue(QStringLiteral(":idfechacaixa"), id);
    if (!exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LerAdmins(QSqlQueryModel *model)
{
    QSqlQuery query;
    // A deactivated administrator no longer receives the shop's figures.
    if (!exec(query, QStringLiteral("select nome, username, email from usuario where tipo=1 and ativo=1"))) {
        qDebug() << "LerAdmins" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// Like LerFechamentoPorId but with the login name and a left join, so a closing stays readable
// when its user row is gone. Start, end and user id are at 1, 2 and 8, the values lerDetalhes asks
// for. The answer is false without a model.
bool QueryUtility::lerCaixa(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select usuario.username, fechamentocaixa.hor_abertura,fechamentocaixa.horario, total_cartao, venda_cartao,"
        " total_dinheiro, venda_dinheiro, user_gerente, usuario.id_usuario from fechamentocaixa"
        " left join usuario on fechamentocaixa.id_usuario=usuario.id_usuario where id_fechacaixa=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    const bool ok = exec(query);
    fillModel(model, query);
    return ok && model;
}

// Lists the payments of one shift by mode. Payments carry no shift id, so they are matched by
// cashier and time: the caller must pass the start and end that belong to the closing id.
bool QueryUtility::lerDetalhes(int user, int id, QSqlQueryModel *model, qint64 abertura, qint64 fechamento)
{
    if (!model)
        return false;
    // A closing not yet closed runs up to now.
    if (abertura == fechamento)
        fechamento = Clock::epoch();
    QSqlQuery query;
    // The conditions on formapagto.data discard rows without a payment, so a shift with no
    // payments gives an empty list in spite of the left join. The mode label is matched on the
    // whole value and is null for others than 1, 2 and 32. format() returns text, 1234.5 as
    // "1,234.50", which is for display and not for adding up.
    query.prepare(QStringLiteral(
        "select formapagto.id_pedido as Pedido,"
        " case formapagto.modopagto when 2 then 'Cartão' when 1 then 'Dinheiro' when 32 then 'Online' end as Pagamento,"
        " format(formapagto.valor,2) as `Valor (R$)`, usuario.username as Caixa, fechamentocaixa.id_fechacaixa"
        " from fechamentocaixa left join formapagto on formapagto.id_caixa=fechamentocaixa.id_usuario"
        " left join usuario on fechamentocaixa.id_usuario=usuario.id_usuario"
        " where formapagto.data>=:abertura and formapagto.data<=:fechamento and fechamentocaixa.id_usuario=:user"
        " and fechamentocaixa.id_fechacaixa=:id order by formapagto.modopagto asc"));
    query.bindValue(QStringLiteral(":abertura"), abertura);
    query.bindValue(QStringLiteral(":fechamento"), fechamento);
    query.bindValue(QStringLiteral(":user"), user);
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query))
        return false;
    return fillModel(model, query);
}

namespace {
const char *const kFaturamento = "select modopagto, sum(formapagto.valor) as total from formapagto where data >= :ini"
                                 " and data<= :fim group by modopagto order by total desc";
// The net amount takes the brand's percentage off the sum: 200 at a rate of 2.5 gives 200 * 97.5 /
// 100 = 195.00. The cast rounds the rate to two decimals first. A payment whose brand row is gone
// still counts in the total, but its rate and net amount are null. Mode 1 and payments without a
// brand are left out.
const char *const kFaturamentoCartao =
    "select nomebandeira, sum(formapagto.valor) as total, taxa,"
    " round(sum(formapagto.valor)*(100-cast(taxa as decimal(8,2)))/100, 2) as liquido"
    " from formapagto left join bandeira_cartaocredito on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira"
    " where data >= :ini and data<= :fim and modopagto > 1 and formapagto.id_bandeira>0"
    " group by nomebandeira order by total desc";

// Both statements must use :ini and :fim, the only names bound here, and their text must stay
// within Latin-1 because of the conversion.
bool execFaturamento(QSqlQuery &query, const char *sql, qint64 ini, qint64 fim)
{
    query.prepare(QLatin1String(sql));
    query.bindValue(QStringLiteral(":ini"), ini);
    query.bindValue(QStringLiteral(":fim"), fim);
    return QueryUtility::exec(query);
}

// Shared by the two overloads that take a connection. linhas is filled only after the statement
// has run; on failure it is not touched, so the caller must go by the returned value.
bool lerFaturamento(const QSqlDatabase &db, const char *sql, qint64 ini, qint64 fim, QVector<QVariantList> *linhas)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!execFaturamento(query, sql, ini, fim)) {
        qWarning() << "LerFaturamento" << query.lastError().text();
        return false;
    }
    QueryUtility::lerLinhas(query, linhas);
    return true;
}
} // namespace

// Gives one row per mode value, largest sum first, with both ends of the period included. The
// model is handed over even after a failure, so check the result before using it.
bool QueryUtility::LerFaturamento(qint64 ini, qint64 fim, QSqlQueryModel *mdl)
{
    QSqlQuery query;
    const bool ok = execFaturamento(query, kFaturamento, ini, fim);
    fillModel(mdl, query);
    return ok;
}

// Columns are brand, gross sum, rate and net sum. The answer is that of the statement alone; the
// result of fillModel is not passed on.
bool QueryUtility::LerFaturamentoByCartao(qint64 ini, qint64 fim, QSqlQueryModel *mdl)
{
    QSqlQuery query;
    const bool ok = execFaturamento(query, kFaturamentoCartao, ini, fim);
    fillModel(mdl, query);
    qDebug() << "LerFaturamentoByCartao" << query.lastError().text();
    return ok;
}

// Uses the same statement as the model form, so both show the same figures for the same period.
bool QueryUtility::LerFaturamento(const QSqlDatabase &db, qint64 ini, qint64 fim, QVector<QVariantList> *linhas)
{
    return lerFaturamento(db, kFaturamento, ini, fim, linhas);
}

bool QueryUtility::LerFaturamentoByCartao(const QSqlDatabase &db, qint64 ini, qint64 fim,
                                          QVector<QVariantList> *linhas)
{
    return lerFaturamento(db, kFaturamentoCartao, ini, fim, linhas);
}
