/*
 * Writes, updates and reads instalments in parcelamento, where data is a stamp in epoch seconds
 * and pago=0 marks an instalment still open. The list readers join a shared column layout to their
 * own filters, bind the values and pass the query to runList, which fills the caller's model. The
 * readers of totals return an optional Money, so that a failed read stays distinct from a total of
 * zero. No state is kept here between calls; it lives in the database and in the model passed in.
 */
#include "app/clock.h"
#include "app/paymentmodesql.h"
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The instalment list layout, positions 0 to 10, and its joins.
const char kListColumns[] =
    "select parcelamento.data, parcelamento.numparcela, cliente.nome, pedido.id_pedido, pedido.horario,"
    " parcelamento.parcela, parcelamento.id_parcela, cliente.fone, cliente.celular, parcelamento.modopagto,"
    " modo_pag.id_modopag";
// The instalment's mode by its bit, one mode per bit: modes that share a bit
// must not list an instalment twice.
QString listJoins()
{
    // The leading space matters, since this text is appended straight to a column list. An
    // instalment whose id_pedido or id_cliente finds no row is left out by the inner joins.
    return QStringLiteral(" from parcelamento inner join pedido on parcelamento.id_pedido=pedido.id_pedido"
                          " inner join cliente on parcelamento.id_cliente=cliente.id_cliente")
        + PaymentModeSql::joinByBit(QStringLiteral("parcelamento.modopagto"), QStringLiteral("modo_pag"));
}

QString contains(const QString &text)
{
    // An empty text becomes "%%", which matches any value that is not NULL, so a blank search
    // narrows nothing. For "12" the pattern "%12%" finds orders 12, 112 and 1205 alike.
    return QLatin1Char('%') + text + QLatin1Char('%');
}

qint64 startOfDay(const QDate &day)
{
    // The day is taken in local time, so the stamp depends on the machine's time zone.
    return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
}

// Runs a list statement into the model; the model keeps its rows on failure.
bool runList(QSqlQuery &query, QSqlQueryModel *model, const char *label)
{
    // Without a model the statement is not run at all. A null label only silences the log; the
    // caller still gets false.
    if (!model)
        return false;
    if (!QueryUtility::exec(query)) {
        if (label)
            qDebug() << label << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

// An amount from a caller's list: a Money, or a number or its decimal text.
Money amountOf(const QVariant &valor)
{
    if (valor.userType() == qMetaTypeId<Money>())
        return valor.value<Money>();
    return Money::fromVariant(valor);
}

// Nothing when the statement failed; 0 for no row.
std::optional<Money> sumOf(QSqlQuery &query)
{
    if (!QueryUtility::exec(query)) {
        qDebug() << "parcelas:" << query.lastError().text();
        return std::nullopt;
    }
    // SUM without GROUP BY gives one row even when nothing matches, holding NULL, so an empty
    // total passes through Money::fromVariant rather than the plain Money().
    return query.next() ? Money::fromVariant(query.value(0)) : Money();
}

// The days from data to data + intervalo, as the epoch seconds of the first
// midnight and of the midnight after the last day (excluded), so that a
// stamp at 23:59:59 of the last day still falls inside.
void dayWindow(QSqlQuery &query, const QDate &data, int intervalo)
{
    query.bindValue(QStringLiteral(":inicio"), startOfDay(data));
    // The extra day makes the excluded end work: 10 March with intervalo 7 ends at midnight of the
    // 18th, which takes in all of the 17th, and intervalo 0 covers the 10th alone. Widening to
    // qint64 before adding 1 avoids int overflow, and addDays keeps the bound on midnight where
    // adding 86400 seconds would drift when clocks change.
    query.bindValue(QStringLiteral(":final"), startOfDay(data.addDays(qint64(intervalo) + 1)));
}
} // namespace

// Saves a plan from seven parallel lists in which index i describes one instalment. Rows are
// inserted one by one in index order; the first failure is logged through gravaAuditoria and ends
// the loop with false.
bool QueryUtility::GravaParcelamento(QVariantList *idpedido, QVariantList *iduser, QVariantList *parcela,
                                     QVariantList *data, QVariantList *pago, QVariantList *numero,
                                     QVariantList *modo)
{
    if (!idpedido || !iduser || !parcela || !data || !pago || !numero || !modo)
        return false;
    // idpedido sets the number of rows. With 3 entries there, a list of 2 is refused, while a list
    // of 5 is accepted and its last two entries are ignored. An empty idpedido inserts nothing and
    // gives true.
    const int n = idpedido->size();
    if (iduser->size() < n || parcela->size() < n || data->size() < n || pago->size() < n || numero->size() < n
        || modo->size() < n) {
        // A caller error: refuse before writing part of the plan.
        gravaAuditoria(QStringLiteral("GravaParcelamento: listas de tamanhos diferentes"), false);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "insert into parcelamento (id_cliente, id_pedido, parcela, data, pago, numparcela, modopagto)"
            " values (:id_cliente, :id_pedido, :parcela, :data, :pago, :numparcela, :modopagto)"));
        query.bindValue(QStringLiteral(":id_cliente"), iduser->at(i));
        query.bindValue(QStringLiteral(":id_pedido"), idpedido->at(i));
        // Only the amount is converted. The rest is bound as supplied, so data must already hold
        // the epoch seconds that the readers compare with.
        query.bindValue(QStringLiteral(":parcela"), amountOf(parcela->at(i)).toSql());
        query.bindValue(QStringLiteral(":data"), data->at(i));
        query.bindValue(QStringLiteral(":pago"), pago->at(i));
        query.bindValue(QStringLiteral(":numparcela"), numero->at(i));
        query.bindValue(QStringLiteral(":modopagto"), modo->at(i));
        if (!exec(query)) {
            gravaAuditoria(QStringLiteral("GravaParcelamento: ") + query.lastError().text(), false);
            return false;
        }
    }
    return true;
}

// Records a payment state on one instalment. Amount, mode and id_caixa are replaced together with
// the status, so a caller must pass on the values it wants kept.
bool QueryUtility::GravaStatusPagtoCarne(int id, int status, Money valor, int modopagto, int user_id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update parcelamento set pago=:status, data=:data, parcela=:parcela, modopagto=:modo,"
                                 " id_caixa=:user where id_parcela=:id"));
    query.bindValue(QStringLiteral(":status"), status);
    // This replaces the stored date whatever the status, so from then on the date filters find the
    // instalment by the moment of this call and not by its due date.
    query.bindValue(QStringLiteral(":data"), Clock::epoch());
    query.bindValue(QStringLiteral(":parcela"), valor.toSql());
    query.bindValue(QStringLiteral(":modo"), modopagto);
    query.bindValue(QStringLiteral(":user"), user_id);
    query.bindValue(QStringLiteral(":id"), id);
    return exec(query);
}

// Lists the instalments of one order. The client is reached through the order's endereco row and
// not through parcelamento.id_cliente, so an order without that row gives an empty list. The
// columns have their own order and must not be read by the shared layout's positions.
bool QueryUtility::LerParcelamento(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select numparcela, parcela, data, pago, cliente.nome, pedido.total from parcelamento"
        " inner join pedido on parcelamento.id_pedido=pedido.id_pedido"
        " inner join endereco on pedido.id_endereco=endereco.id_endereco"
        " inner join cliente on endereco.id_cliente=cliente.id_cliente where parcelamento.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    return runList(query, model, nullptr);
}

bool QueryUtility::LerPagtoParcela(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT parcelamento.parcela, pedido.total, modo_pag.modo_pagamento from parcelamento"
        " left join pedido on parcelamento.id_pedido=pedido.id_pedido")
        + PaymentModeSql::joinByBit(QStringLiteral("parcelamento.modopagto"), QStringLiteral("modo_pag"))
        + QStringLiteral(" WHERE parcelamento.id_parcela=:id "));
    query.bindValue(QStringLiteral(":id"), id);
    return runList(query, model, "LerPagtoParcela");
}

bool QueryUtility::LerCarnebyCliente(const QString &nome, QSqlQueryModel *model, int pago)
{
    QSqlQuery query;
    // The parentheses keep both alternatives under the pago filter; without them a matching order
    // number would bring in instalments of any status.
    query.prepare(QLatin1String(kListColumns) + listJoins()
                  + QStringLiteral(" where parcelamento.pago=:pago and (cliente.nome like :nome"
                                   " or pedido.id_pedido like :pedido)"
                                   " order by parcelamento.data asc, parcelamento.numparcela asc"));
    query.bindValue(QStringLiteral(":pago"), pago);
    query.bindValue(QStringLiteral(":nome"), contains(nome));
    query.bindValue(QStringLiteral(":pedido"), contains(nome));
    return runList(query, model, nullptr);
}

bool QueryUtility::LerCarnebyData(const QDate &data, QSqlQueryModel *model, int pago, int intervalo)
{
    QSqlQuery query;
    // The user name goes last, at position 11, so positions 0 to 10 stay the same as in the other
    // lists. The left join keeps instalments whose id_caixa matches no user, with NULL as the
    // name.
    query.prepare(QLatin1String(kListColumns) + QStringLiteral(", usuario.nome") + listJoins()
                  + QStringLiteral(" left join usuario on usuario.id_usuario=parcelamento.id_caixa"
                                   " where parcelamento.pago=:pago and parcelamento.data>=:inicio"
                                   " and parcelamento.data<:final"
                                   " order by parcelamento.numparcela asc, pedido.id_pedido asc"));
    query.bindValue(QStringLiteral(":pago"), pago);
    dayWindow(query, data, intervalo);
    return runList(query, model, nullptr);
}

// Takes the same day window as LerCarnebyData but sorts by date first and stops at 300 rows, so a
// longer result loses its latest dates.
bool QueryUtility::LerCarneUntilDate(const QDate &data, QSqlQueryModel *model, int pago, int intervalo)
{
    QSqlQuery query;
    query.prepare(QLatin1String(kListColumns) + listJoins()
                  + QStringLiteral(" where parcelamento.pago=:pago and parcelamento.data>=:inicio"
                                   " and parcelamento.data<:final order by parcelamento.data asc,"
                                   " parcelamento.numparcela asc, pedido.id_pedido asc limit 300"));
    query.bindValue(QStringLiteral(":pago"), pago);
    dayWindow(query, data, intervalo);
    return runList(query, model, "LerCarneUntilDate");
}

// The search text is tried both as part of a client's name and as part of an order number, and
// whether it is empty also decides the lower date bound.
bool QueryUtility::LerCarne(const QString &str, QSqlQueryModel *model, int pago)
{
    // Without a search only what falls due from today on; a name or order
    // number finds every due date.
    const qint64 inicio = str.isEmpty() ? startOfDay(Clock::today()) : startOfDay(QDate(1970, 1, 1));
    QSqlQuery query;
    query.prepare(QLatin1String(kListColumns) + listJoins()
                  + QStringLiteral(" where (cliente.nome like :nome or pedido.id_pedido like :pedido)"
                                   " and parcelamento.pago=:pago and parcelamento.data>=:inicio"
                                   " order by parcelamento.data asc, parcelamento.numparcela asc,"
                                   " pedido.id_pedido asc limit 300"));
    query.bindValue(QStringLiteral(":nome"), contains(str));
    query.bindValue(QStringLiteral(":pedido"), contains(str));
    query.bindValue(QStringLiteral(":pago"), pago);
    query.bindValue(QStringLiteral(":inicio"), inicio);
    return runList(query, model, "LerCarne");
}

// Searches like LerCarne but without the status and date filters, so paid and open instalments
// appear together, oldest first.
bool QueryUtility::lerTotalCarne(const QString &str, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QLatin1String(kListColumns) + listJoins()
                  + QStringLiteral(" where (cliente.nome like :nome or pedido.id_pedido like :pedido)"
                                   " order by parcelamento.data asc, parcelamento.numparcela asc,"
                                   " pedido.id_pedido asc limit 300"));
    query.bindValue(QStringLiteral(":nome"), contains(str));
    query.bindValue(QStringLiteral(":pedido"), contains(str));
    return runList(query, model, "lerTotalCarne");
}

// Lists one client's open instalments. The columns follow positions 0 to 8 of the shared layout;
// the payment mode and its join are left out, so positions 9 and 10 do not exist here.
bool QueryUtility::LerCarnebyId(int id_cliente, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select parcelamento.data, numparcela, cliente.nome, pedido.id_pedido, horario, parcela, id_parcela,"
        " cliente.fone, cliente.celular from parcelamento"
        " inner join pedido on parcelamento.id_pedido=pedido.id_pedido"
        " inner join cliente on parcelamento.id_cliente=cliente.id_cliente"
        " where parcelamento.id_cliente=:id and parcelamento.pago=0"
        " order by parcelamento.data asc, numparcela asc, pedido.id_pedido asc"));
    query.bindValue(QStringLiteral(":id"), id_cliente);
    return runList(query, model, nullptr);
}

bool QueryUtility::LerCarneCliente(int id_cliente, bool incluirPagas, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The arg call binds tighter than +, so it fills %1 in the last literal only and leaves the
    // earlier pieces untouched.
    query.prepare(QLatin1String(kListColumns) + listJoins()
                  + QStringLiteral(" where parcelamento.id_cliente=:id%1"
                                   " order by parcelamento.data asc, parcelamento.numparcela asc,"
                                   " pedido.id_pedido asc limit 300")
                        .arg(incluirPagas ? QString() : QStringLiteral(" and parcelamento.pago=0")));
    query.bindValue(QStringLiteral(":id"), id_cliente);
    return runList(query, model, "LerCarneCliente");
}

// Adds up late instalments per client, largest total first. The left join with the IS NULL test
// keeps only clients without a judicial row, so the join cannot repeat an instalment and inflate a
// sum.
bool QueryUtility::listarClientesAtraso(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select from_unixtime(parcelamento.data,'%d/%m/%y') as Data, sum(parcela) as Total, cliente.nome as Cliente,"
        " cliente.celular as Celular, cliente.fone as Fone, cliente.id_cliente from parcelamento"
        " inner join cliente on parcelamento.id_cliente=cliente.id_cliente"
        " left join judicial on parcelamento.id_cliente=judicial.idCliente"
        " where parcelamento.pago=0 and parcelamento.data<:agora and judicial.idCliente IS NULL"
        " group by parcelamento.id_cliente order by Total desc"));
    query.bindValue(QStringLiteral(":agora"), Clock::epoch());
    return runList(query, model, "listarClientesAtraso");
}

// Totals instalments of any status per client, so paid amounts count too, and clients with a
// judicial row stay in.
bool QueryUtility::ListarClientesParcelamento(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select parcelamento.data, sum(parcela) as total, cliente.nome, cliente.celular, cliente.fone"
        " from parcelamento inner join cliente on parcelamento.id_cliente=cliente.id_cliente"
        " group by parcelamento.id_cliente order by total desc"));
    return runList(query, model, "ListarClientesParcelamento");
}

std::optional<Money> QueryUtility::LeSomaParcelasbyID(int id, int status)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select sum(parcela) as total from parcelamento where parcelamento.id_cliente=:id"
                                 " and parcelamento.pago=:pago "));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":pago"), status);
    return sumOf(query);
}

std::optional<Money> QueryUtility::LeSomaParcelasAtrasobyID(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select sum(parcela) from parcelamento where parcelamento.id_cliente=:id"
                                 " and parcelamento.pago=0 and parcelamento.data<:data"));
    query.bindValue(QStringLiteral(":id"), id);
    // The cut is the start of today, so an instalment stamped today does not count as late until
    // tomorrow.
    query.bindValue(QStringLiteral(":data"), startOfDay(Clock::today()));
    return sumOf(query);
}

std::optional<Money> QueryUtility::LerSomaParcelasAtraso()
{
    const qint64 reference = startOfDay(Clock::today());
    qDebug() << "LerSomaParcelasAtraso" << reference;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sum(parcela) from parcelamento left join judicial on parcelamento.id_cliente=judicial.idCliente"
        " where parcelamento.pago=0 and parcelamento.data < :data and judicial.idCliente IS NULL"));
    query.bindValue(QStringLiteral(":data"), reference);
    return sumOf(query);
}

// Has no date limit, so the amount from LerSomaParcelasAtraso is contained in this one.
std::optional<Money> QueryUtility::LerSomaParcelasAberto()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sum(parcela) from parcelamento left join judicial on parcelamento.id_cliente=judicial.idCliente"
        " where parcelamento.pago=0 and judicial.idCliente IS NULL"));
    return sumOf(query);
}

std::optional<Money> QueryUtility::LerSomaParcelas(int idcliente)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_cliente, sum(parcela) from parcelamento where id_cliente=:id and pago=0 "));
    query.bindValue(QStringLiteral(":id"), idcliente);
    if (!exec(query)) {
        qDebug() << "LerSomaParcelas" << query.lastError().text();
        return std::nullopt;
    }
    // The sum is in column 1, behind id_cliente, so sumOf, which reads column 0, does not fit this
    // statement.
    return query.next() ? Money::fromVariant(query.value(1)) : Money();
}
