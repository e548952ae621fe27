/*
 * Runs the SQL behind till withdrawals, cashier payments, staff advances, customer vouchers,
 * blocked customers and discount coupons. The methods bind their arguments to named placeholders
 * and pass the query to exec(); list readers then fill the caller's model, while others reduce the
 * answer to a number or an amount. Those that return a number or an amount keep a failed query (-1
 * or an empty optional) apart from nothing found. Spending a voucher takes two calls:
 * lerVoucherbyId() finds the id that fechaVoucher() then marks as used.
 */
#include "app/advancedfilter.h"
#include "app/clock.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The voucher and blocked-customer searches: every word of the text in the
// customer's name, or the whole text in one of the telephones.
QString customerMatch(const Utility::WordFilter &nome)
{
    // The outer parentheses keep the alternatives one term beside any other condition. The caller
    // still has to run nome.bind() and bind :procura.
    return QStringLiteral("(%1 or cliente.fone like :procura or cliente.celular like :procura)").arg(nome.condition);
}

} // namespace

// ---- withdrawals and cashier payments ------------------------------------------

bool QueryUtility::LerRetirada(int id_user, int data, QSqlQueryModel *model, int modo)
{
    QSqlQuery query;
    // modo is tested as a bit mask, not for equality: with :modo 3 a row of modo 1 or 2 passes (1
    // & 3 = 1) and a row of modo 4 does not (4 & 3 = 0). The inner join leaves out withdrawals
    // whose user has no row in usuario.
    query.prepare(QStringLiteral(
        "select id_retirada, retirada.data, nome, descricao, valor from retirada inner join usuario on "
        "retirada.id_user=usuario.id_usuario where retirada.data >= :data and id_user=:id_user and "
        "retirada.modo & :modo order by data asc "));
    query.bindValue(QStringLiteral(":data"), data);
    query.bindValue(QStringLiteral(":id_user"), id_user);
    query.bindValue(QStringLiteral(":modo"), modo);
    if (!exec(query)) {
        qDebug() << "LerRetirada" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// The row gets the clock's present time; a caller cannot choose the date. A row stored with modo 0
// shares no bit with any mask, so neither LerRetirada() nor TotalRetirada() would ever count it.
bool QueryUtility::InserirRetirada(int id_user, const QString &obs, Money valor, int modo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into retirada (id_user, valor, retirada.data, modo, descricao) "
                                 "values (:id_user, :valor, :data, :modo, :descricao)"));
    query.bindValue(QStringLiteral(":id_user"), id_user);
    query.bindValue(QStringLiteral(":valor"), valor.toSql());
    query.bindValue(QStringLiteral(":data"), Clock::epoch());
    query.bindValue(QStringLiteral(":modo"), modo);
    query.bindValue(QStringLiteral(":descricao"), obs);
    if (!exec(query)) {
        qDebug() << "inserirRetirada" << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::ApagarRetirada(int id_retirada)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from retirada where id_retirada=:id"));
    query.bindValue(QStringLiteral(":id"), id_retirada);
    if (!exec(query)) {
        qDebug() << "ApagarRetirada" << query.lastError().text();
        return false;
    }
    return true;
}

std::optional<Money> QueryUtility::TotalRetirada(int id_user, int data, int modo, qint64 fim)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select sum(valor) from retirada where id_user=:id and data>=:data and data<=:fim"
                                 " and modo & :modo"));
    query.bindValue(QStringLiteral(":id"), id_user);
    query.bindValue(QStringLiteral(":data"), data);
    query.bindValue(QStringLiteral(":fim"), fim);
    query.bindValue(QStringLiteral(":modo"), modo);
    if (!exec(query)) {
        qDebug() << "TotalRetirada" << query.lastError().text();
        return std::nullopt;
    }
    // sum() without a group by gives one row even when nothing matches, with a NULL value that
    // goes through fromVariant(). The empty optional above is kept for a query that failed.
    return query.next() ? Money::fromVariant(query.value(0)) : Money();
}

std::optional<Money> QueryUtility::TotalPagto(int id_user, int data, qint64 fim)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select sum(valor) from pagtoentregador where id_caixa=:id and horario>=:data"
                                 " and horario<=:fim"));
    query.bindValue(QStringLiteral(":id"), id_user);
    query.bindValue(QStringLiteral(":data"), data);
    query.bindValue(QStringLiteral(":fim"), fim);
    if (!exec(query)) {
        qDebug() << "TotalPagto" << query.lastError().text();
        return std::nullopt;
    }
    return query.next() ? Money::fromVariant(query.value(0)) : Money();
}

// ---- staff advances and salaries ------------------------------------------------

bool QueryUtility::LerValeUsuario(int id_vale, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from vale where id_vale=:idvale"));
    query.bindValue(QStringLiteral(":idvale"), id_vale);
    if (!exec(query)) {
        qDebug() << "LerValeUsuario" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LerAdiantamentoUsuarios(int id_user, QSqlQueryModel *model, int data)
{
    // One calendar month in local time; a start on the 31st ends at the last
    // day of a shorter month.
    const qint64 final = QDateTime::fromSecsSinceEpoch(data).addMonths(1).toSecsSinceEpoch();
    QSqlQuery query;
    // The end is exclusive, so an advance made at the second where two periods meet counts in the
    // later one only: from 10 March 00:00 the rows run to 9 April 23:59:59. The left join keeps
    // advances of a user without a salary row, and repeats an advance for each salary row the user
    // has.
    query.prepare(QStringLiteral(
        "select id_vale, id_usuario, id_caixa, data, valor, salario, id_salario from vale left join salario on "
        "vale.id_usuario=salario.id_user where data >= :data and data < :final and id_usuario=:id_user "
        "order by data asc"));
    query.bindValue(QStringLiteral(":data"), data);
    query.bindValue(QStringLiteral(":final"), final);
    query.bindValue(QStringLiteral(":id_user"), id_user);
    if (!exec(query)) {
        qDebug() << "erro LerAdiantamentoUsuarios" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// ---- vouchers and blocked customers ----------------------------------------------

int QueryUtility::lerVoucherbyId(int id, Money *voucher)
{
    if (voucher)
        *voucher = Money();
    SqlStatement query;
    // The id is the customer's, not the voucher's. Without an order, the server chooses among
    // several unspent vouchers. The result is the voucher's id, 0 when there is none and -1 on
    // failure, so only a positive one may go on to fechaVoucher().
    query.prepare(QStringLiteral("select voucher.idVoucher, voucher.valor FROM voucher "
                                 "WHERE idCliente=:id and uso=:vazio limit 1"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":vazio"), QStringLiteral(""));
    if (!exec(query)) {
        qDebug() << "lerVoucherbyId" << query.lastError().text();
        return -1;
    }
    if (!query.next())
        return 0;
    if (voucher)
        *voucher = Money::fromVariant(query.value(1));
    return query.value(0).toInt();
}

bool QueryUtility::fechaVoucher(int idVoucher)
{
    // Only an unspent voucher is spent: one already used elsewhere changes
    // no row, and the sale that wanted it must not be written.
    QSqlQuery query;
    query.prepare(QStringLiteral("update voucher set uso=:uso where idVoucher=:id and uso=''"));
    query.bindValue(QStringLiteral(":uso"), Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm")));
    query.bindValue(QStringLiteral(":id"), idVoucher);
    if (!exec(query)) {
        qDebug() << "fechaVoucher" << query.lastError().text();
        return false;
    }
    // Test and change are a single statement, so when two sales want the same voucher the first
    // changes 1 row and the second changes 0 and gets false, the same answer as for a failed
    // query.
    return query.numRowsAffected() == 1;
}

int QueryUtility::lerBloqueadobyId(int id)
{
    // One block row is enough; a customer blocked twice stays blocked.
    SqlStatement query;
    query.prepare(QStringLiteral("select bloqueados.idBloqueados FROM bloqueados WHERE idCliente=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << "lerBloqueadobyId" << query.lastError().text();
        return -1;
    }
    // Compare the result with 1 rather than using it as a bool: the -1 of a failed query would
    // also read as blocked.
    return query.next() ? 1 : 0;
}

bool QueryUtility::LerVoucherbyNome(Login *, const QString &procura, QSqlQueryModel *voucher)
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(procura, QStringLiteral("cliente.nome"), true);
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select voucher.idVoucher, cliente.id_cliente, cliente.nome, voucher.valor, voucher.data, voucher.uso, "
        "usuario.nome from voucher inner join cliente on voucher.idCliente=cliente.id_cliente "
        "left join usuario on voucher.usuario=usuario.id_usuario where %1 limit 20")
                      .arg(customerMatch(nome)));
    // Values are bound after prepare(), which drops earlier ones. :procura stands twice in the
    // statement and one bindValue() fills both; 9912 becomes %9912% and matches anywhere in a
    // number.
    nome.bind(query);
    query.bindValue(QStringLiteral(":procura"), QStringLiteral("%") + procura + QStringLiteral("%"));
    const bool ok = exec(query);
    // The model is given the query even after a failure: the old rows are gone by then and the
    // model carries the error for its view.
    if (voucher) {
        voucher->clear();
        voucher->setQuery(query);
    }
    qDebug() << "LerVoucherbyNome" << query.lastError().text();
    return ok;
}

// Same search as LerVoucherbyNome(), with one row per block: a customer blocked twice is listed
// twice, told apart by idBloqueados.
bool QueryUtility::LerBloqueadobyNome(Login *, const QString &procura, QSqlQueryModel *cliente)
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(procura, QStringLiteral("cliente.nome"), true);
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select cliente.id_cliente, cliente.nome, cliente.fone, cliente.celular, cliente.email, cliente.obscliente, "
        "cliente.rg, cliente.cpf, cliente.nasc, bloqueados.data, bloqueados.motivo, usuario.nome, "
        "bloqueados.idBloqueados from bloqueados inner join cliente on bloqueados.idCliente=cliente.id_cliente "
        "left join usuario on bloqueados.usuario=usuario.id_usuario where %1 limit 20")
                      .arg(customerMatch(nome)));
    nome.bind(query);
    query.bindValue(QStringLiteral(":procura"), QStringLiteral("%") + procura + QStringLiteral("%"));
    const bool ok = exec(query);
    if (cliente) {
        cliente->clear();
        cliente->setQuery(query);
    }
    qDebug() << "LerBloqueadobyNome" << query.lastError().text();
    return ok;
}

// ---- discount coupons -----------------------------------------------------------

bool QueryUtility::lerCupom(const QString &tag, QSqlQueryModel *model)
{
    if (model)
        model->clear();
    QSqlQuery query;
    // Coupons of modo 3 belong to lerPrimeiraCompra() and are not found here even by their exact
    // tag. validade must lie after the present time, so a coupon ending at this very second is
    // already refused.
    query.prepare(QStringLiteral("select * from cupom where modo<3 and validade>:agora and tag=:tag"));
    query.bindValue(QStringLiteral(":agora"), Clock::epoch());
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!exec(query) || !query.first())
        return false;
    return fillModel(model, query);
}

bool QueryUtility::lerPrimeiraCompra(int idCliente, QSqlQueryModel *model)
{
    // Customer 0 is turned away before the model is cleared, so the model keeps what it held.
    if (idCliente == 0)
        return false;
    if (model)
        model->clear();
    QSqlQuery cupons;
    cupons.prepare(QStringLiteral("select * from cupom where modo=3 and validade>:validade"));
    cupons.bindValue(QStringLiteral(":validade"), Clock::epoch());
    if (!exec(cupons) || !cupons.first())
        return false;
    // The coupon goes into the model before the orders are looked at; the check below takes it out
    // again when the customer has already bought.
    fillModel(model, cupons);

    QSqlQuery pedido;
    // A single order, whatever its state, ends the offer, so one row is all that is read.
    pedido.prepare(QStringLiteral("select id_pedido from pedido where id_cliente=:id limit 1"));
    pedido.bindValue(QStringLiteral(":id"), idCliente);
    if (!exec(pedido))
        return false;
    if (pedido.next()) {
        if (model)
            model->clear();
        return false;
    }
    return true;
}
