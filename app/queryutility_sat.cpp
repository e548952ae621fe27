/*
 * Keeps the SAT side of the database: workstation settings, fiscal data of prices, payment codes,
 * coupons of orders and the hold on the monthly package. A device call starts in
 * ReservarSessaoSAT, which stores an attempt with a fresh session number; the attempt is later
 * settled together with its coupon row, put off, or closed. In sat_tentativa, estado is 0 while
 * pending, 1 once accepted, 2 when closed without a coupon and 3 when it has to be checked. An
 * order's row count in sat_venda is odd while a coupon stands and even otherwise.
 */
#include "app/clock.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// A template so that a QSqlQuery and an SqlStatement both reach exec under their own type. On a
// failed statement the model is not touched, so it still shows what it held before; a caller must
// look at the result and not at the row count.
template <typename Query>
bool readInto(Query &query, QSqlQueryModel *model, const char *label)
{
    if (!QueryUtility::exec(query)) {
        qDebug() << label << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

// The first row of the host's SAT settings, for the on/off readers.
bool firstSatRow(const QString &hostname, QSqlQuery &query)
{
    // The caller owns the query and finds it placed on the row, so value(0) can be read at once.
    // False covers a failed read as well as a workstation without settings; LerStatusSATLido is
    // the reader that tells these apart.
    query.prepare(QStringLiteral("SELECT ativo from sat_config where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    return QueryUtility::exec(query) && query.next();
}
} // namespace

// ---- settings per workstation ----------------------------------------------------

bool QueryUtility::GravarConfigSat(Login *, int idsat, int regtribissqn, const QString &indratissqn,
                                   const QString &cnpj, const QString &signac, const QString &codigo,
                                   const QString &hostname)
{
    QSqlQuery query;
    // An idsat of 0 means the workstation has no row yet. The new row starts with ativo 0, and the
    // update does not name ativo, so saving the settings never switches the SAT on or off;
    // AtivarSAT does that.
    if (idsat != 0) {
        query.prepare(QStringLiteral(
            "update sat_config set regtribissqn=:regtrib, indratissqn=:indrat, cnpj_sh=:cnpj, sign_ac=:sign, "
            "codativacao=:codigo, hostname=:hostname where id_satconfig=:idsatcfg"));
        query.bindValue(QStringLiteral(":idsatcfg"), idsat);
    } else {
        query.prepare(QStringLiteral(
            "insert into sat_config (regtribissqn, indratissqn, cnpj_sh, sign_ac, codativacao, ativo, hostname) "
            "values (:regtrib, :indrat, :cnpj, :sign, :codigo, 0, :hostname)"));
    }
    // Both statements use these placeholder names, so they are bound once after the branch. A
    // column added to one statement needs its placeholder in the other as well, or its bind has
    // nothing to fill.
    query.bindValue(QStringLiteral(":regtrib"), regtribissqn);
    query.bindValue(QStringLiteral(":indrat"), indratissqn);
    query.bindValue(QStringLiteral(":cnpj"), cnpj);
    query.bindValue(QStringLiteral(":sign"), signac);
    // Only the activation code is stored encrypted. LerConfigSat passes the column on as stored,
    // so whoever reads the model has to decrypt it with the same installation key.
    query.bindValue(QStringLiteral(":codigo"), SimpleCrypt::installation().encryptToString(codigo));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (exec(query))
        return true;
    qDebug() << "GravarConfigSat" << query.lastError().text();
    return false;
}

// Returns the id of the settings row, 0 when the workstation has none and -1 when the read failed.
// The id can go straight back into GravarConfigSat, where 0 leads to an insert, but -1 must be
// caught first, since it would run an update on a row id of -1.
int QueryUtility::LerConfigSat(Login *, const QString &hostname, QSqlQueryModel *model)
{
    SqlStatement query;
    query.prepare(QStringLiteral("SELECT * from sat_config where hostname=:hostname "));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!exec(query)) {
        qDebug() << "LerConfigSat" << query.lastError().text();
        return -1;
    }
    // The id is taken by position from a "select *", so it relies on id_satconfig being the
    // table's first column. It is read before the query goes to the model.
    const int id = query.first() ? query.value(0).toInt() : 0;
    fillModel(model, query);
    return id;
}

// True means that the statement ran, not that a row changed: an unknown idsat also gives true.
bool QueryUtility::AtivarSAT(int idsat, int modo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_config set ativo=:ativo where id_satconfig=:idsatcfg"));
    query.bindValue(QStringLiteral(":ativo"), modo);
    query.bindValue(QStringLiteral(":idsatcfg"), idsat);
    return exec(query);
}

// A failed read, a missing row and a row with ativo 0 all answer false. Where a failure must not
// pass for "off", use LerStatusSATLido.
bool QueryUtility::LerStatusSAT(const QString &hostname)
{
    QSqlQuery query;
    return firstSatRow(hostname, query) && query.value(0).toInt() != 0;
}

// Keeps a failed read apart from the answer: nullopt when the statement failed, false when there
// is no row or ativo is 0, true otherwise. It runs its own statement because firstSatRow folds the
// failure into false.
std::optional<bool> QueryUtility::LerStatusSATLido(const QString &hostname)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT ativo from sat_config where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!exec(query)) {
        qDebug() << "LerStatusSATLido" << query.lastError().text();
        return std::nullopt;
    }
    return query.next() && query.value(0).toInt() != 0;
}

// Asks only whether a settings row exists, whatever its ativo says; a workstation with the SAT
// switched off still answers true.
bool QueryUtility::temSat(const QString &hostname)
{
    QSqlQuery query;
    return firstSatRow(hostname, query);
}

// ---- tax classification -----------------------------------------------------------

bool QueryUtility::LerSatItens(Login *, QSqlQueryModel *model, const QString &filtro, const QString &nome)
{
    // The words of the name in the given order: "%w1% %w2%".
    QString pattern;
    // Empty parts are kept so that an empty name still yields one piece: the pattern becomes "%%",
    // which matches every name, where an empty pattern would match none. For "suco uva" the loop
    // builds "%suco% %uva% " and the chop below drops the last space.
    for (const QString &piece : nome.split(QLatin1Char(' '), Qt::KeepEmptyParts))
        pattern += QStringLiteral("%") + piece + QStringLiteral("% ");
    pattern.chop(1);
    qDebug() << "LerSatItens" << filtro << pattern;

    QSqlQuery query;
    // The statement starts from preco, so a price that has no fiscal row yet is listed too, with
    // its sat_item and sat_ncm columns null. The conditions on tipo and item drop a price whose
    // item or type is missing, in spite of the left joins. The two valiq columns are cast to text
    // so that their decimals arrive as written and not by way of a floating-point number.
    query.prepare(QStringLiteral(
        "select sat_item.id_satitem, preco.id_preco, item.item_nome, tipo.tipo, tamanho.tamanho, sat_item.cean, "
        "sat_item.ncm, sat_item.cfop, sat_item.vitem12741, sat_item.origem, sat_item.cst_icms, sat_item.perc_icms, "
        "sat_item.csosn, sat_item.cst_pis, sat_item.perc_pis, cast(sat_item.valiq_pis as char), sat_item.cst_cofins, "
        "sat_item.perc_cofins, cast(sat_item.valiq_cofins as char), sat_ncm.nacionalfederal, sat_ncm.estadual, "
        "sat_ncm.municipal "
        "from preco left join sat_item on sat_item.id_preco=preco.id_preco "
        "left join item on preco.id_item=item.id_item "
        "left join tipo on tipo.id_tipo=item.id_tipo "
        "left join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "left join sat_ncm on sat_item.ncm=sat_ncm.codigo "
        "where tipo.tipo like :filtro and item.item_nome like :nome"));
    query.bindValue(QStringLiteral(":filtro"), QStringLiteral("%") + filtro + QStringLiteral("%"));
    query.bindValue(QStringLiteral(":nome"), pattern);
    return readInto(query, model, "erro LerSatItens ");
}

bool QueryUtility::GravarSatItem(Login *, int idsat, int id_preco, const QString &cean, const QString &ncm,
                                 const QString &cfop, const QString &vitem12741, int cst_icms, int csosn_icms,
                                 int origem, float aliqicms, int cst_pis, float percpis, MoneyPerUnit valiqpis,
                                 int cst_cofins, float perccofins, MoneyPerUnit valiqcofins)
{
    QSqlQuery query;
    if (idsat != 0) {
        // A rewritten classification no longer matches the approximate-tax
        // rates copied with the old one.
        query.prepare(QStringLiteral(
            "update sat_item set id_preco=:id_preco, origem=:origem, cst_icms=:cst_icms, perc_icms=:perc_icms, "
            "csosn=:csosn, cst_pis=:cst_pis, perc_pis=:perc_pis, valiq_pis=:valiq_pis, cst_cofins=:cst_cofins, "
            "perc_cofins=:perc_cofins, valiq_cofins=:valiq_cofins, cean=:cean, ncm=:ncm, cfop=:cfop, "
            "vitem12741=:vitem12741, trib_fed=null, trib_est=null, trib_mun=null where id_satitem=:idsat"));
        query.bindValue(QStringLiteral(":idsat"), idsat);
    } else {
        // The insert leaves out trib_fed, trib_est and trib_mun; GravarSatItensBatch is the writer
        // that fills them in.
        query.prepare(QStringLiteral(
            "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, "
            "cst_cofins, perc_cofins, valiq_cofins, cean, ncm, cfop, vitem12741) values (:id_preco, :origem, "
            ":cst_icms, :perc_icms, :csosn, :cst_pis, :perc_pis, :valiq_pis, :cst_cofins, :perc_cofins, "
            ":valiq_cofins, :cean, :ncm, :cfop, :vitem12741)"));
    }
    query.bindValue(QStringLiteral(":id_preco"), id_preco);
    query.bindValue(QStringLiteral(":origem"), origem);
    query.bindValue(QStringLiteral(":cst_icms"), cst_icms);
    query.bindValue(QStringLiteral(":perc_icms"), aliqicms);
    query.bindValue(QStringLiteral(":csosn"), csosn_icms);
    query.bindValue(QStringLiteral(":cst_pis"), cst_pis);
    query.bindValue(QStringLiteral(":perc_pis"), percpis);
    // The amounts per unit are bound through toSql, while the percentages beside them are bound as
    // plain floats.
    query.bindValue(QStringLiteral(":valiq_pis"), valiqpis.toSql());
    query.bindValue(QStringLiteral(":cst_cofins"), cst_cofins);
    query.bindValue(QStringLiteral(":perc_cofins"), perccofins);
    query.bindValue(QStringLiteral(":valiq_cofins"), valiqcofins.toSql());
    query.bindValue(QStringLiteral(":cean"), cean);
    query.bindValue(QStringLiteral(":ncm"), ncm);
    query.bindValue(QStringLiteral(":cfop"), cfop);
    query.bindValue(QStringLiteral(":vitem12741"), vitem12741);
    qDebug() << "GravarSatItem " << csosn_icms;
    if (exec(query))
        return true;
    qDebug() << "GravarSatItem erro " << query.lastError().text();
    return false;
}

bool QueryUtility::GravarSatItensBatch(Login *, QVariantList *listid_preco, QVariantList *listorigem,
                                       QVariantList *listcsticms, QVariantList *listpercicms, QVariantList *liscsosn,
                                       QVariantList *listcstpis, QVariantList *listpercpis,
                                       QVariantList *listvaliqpis, QVariantList *listcstcofins,
                                       QVariantList *listperccofins, QVariantList *listvaliqcofins,
                                       QVariantList *listcean, QVariantList *listncm, QVariantList *listcfop,
                                       QVariantList *listvitem12741, QVariantList *listtribfed,
                                       QVariantList *listtribest, QVariantList *listtribmun)
{
    // The order here is the order of names below: each list is bound to the placeholder at the
    // same index. A new column has to be added to both at the same place and to the statement, or
    // values land in the wrong columns.
    const QList<QVariantList *> lists = {listid_preco, listorigem, listcsticms, listpercicms, liscsosn,
                                         listcstpis, listpercpis, listvaliqpis, listcstcofins, listperccofins,
                                         listvaliqcofins, listcean, listncm, listcfop, listvitem12741,
                                         listtribfed, listtribest, listtribmun};
    // The price list is the first entry, so if it is null the loop returns on its own null test
    // before its size is ever used for a comparison.
    for (const QVariantList *list : lists) {
        // Rows are taken by position, so every list must have one value per row.
        if (!list || list->size() != listid_preco->size()) {
            qDebug() << "batch " << "listas de tamanhos diferentes";
            return false;
        }
    }
    // With no rows there is nothing to insert, and that counts as success; the batch is not run
    // with empty lists.
    if (listid_preco->isEmpty())
        return true;

    static const char *const names[] = {":id_preco", ":origem", ":cst_icms", ":perc_icms", ":csosn", ":cst_pis",
                                        ":perc_pis", ":valiq_pis", ":cst_cofins", ":perc_cofins", ":valiq_cofins",
                                        ":cean", ":ncm", ":cfop", ":vitem12741", ":trib_fed", ":trib_est",
                                        ":trib_mun"};
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, "
        "cst_cofins, perc_cofins, valiq_cofins, cean, ncm, cfop, vitem12741, trib_fed, trib_est, trib_mun) "
        "values (:id_preco, :origem, :cst_icms, :perc_icms, :csosn, :cst_pis, :perc_pis, :valiq_pis, :cst_cofins, "
        ":perc_cofins, :valiq_cofins, :cean, :ncm, :cfop, :vitem12741, :trib_fed, :trib_est, :trib_mun)"));
    // Each placeholder gets a whole list, and execBatch runs the insert once per position: row 0
    // takes the first value of every list, row 1 the second, and so on.
    for (int i = 0; i < lists.size(); ++i)
        query.bindValue(QLatin1String(names[i]), *lists.at(i));
    if (execBatch(query))
        return true;
    qDebug() << "batch " << query.lastError().text();
    return false;
}

bool QueryUtility::ApagarSatItens(Login *, QVariantList *lista)
{
    // A null list is a caller's error and gives false; an empty one has nothing to delete and
    // gives true. Otherwise the statement runs once for each id in the list, and an id that is
    // already gone does not count as a failure.
    if (!lista)
        return false;
    if (lista->isEmpty())
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from sat_item where id_satitem=:idsatitem "));
    query.bindValue(QStringLiteral(":idsatitem"), *lista);
    const bool ok = execBatch(query);
    qDebug() << "apagar " << query.lastError().text();
    return ok;
}

namespace {
// A price's fiscal row with its tax rates, as the coupon and the settings read it.
const char kDadosFiscais[] =
    "select sat_item.id_satitem, sat_item.id_preco, sat_item.origem, sat_item.cst_icms, sat_item.perc_icms, "
    "sat_item.csosn, sat_item.cst_pis, sat_item.perc_pis, cast(sat_item.valiq_pis as char), sat_item.cst_cofins, "
    "sat_item.perc_cofins, cast(sat_item.valiq_cofins as char), sat_item.cean, sat_item.ncm, sat_item.cfop, "
    "sat_ncm.nacionalfederal, sat_ncm.estadual, sat_ncm.municipal from sat_item "
    "left join sat_ncm on sat_item.ncm=sat_ncm.codigo where ";
} // namespace

// Adds its condition to kDadosFiscais, which ends in "where ", so the columns have the same
// positions here and in LerDadosFiscaisPedido. A new column in that text belongs at the end, or
// readers by position shift in both.
bool QueryUtility::LerDadosFiscais(Login *, int id_preco, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QLatin1String(kDadosFiscais) + QStringLiteral("sat_item.id_preco=:id_preco"));
    query.bindValue(QStringLiteral(":id_preco"), id_preco);
    return readInto(query, model, "LerDadosFiscais");
}

// Reads the fiscal rows of all of an order's prices in one statement instead of one call of
// LerDadosFiscais per line. The prices are matched with "in", so a price ordered on three lines
// still gives its fiscal rows once. The sort keeps the rows of one price together, the lowest id
// first.
bool QueryUtility::LerDadosFiscaisPedido(Login *, int pedido, QSqlQueryModel *model)
{
    SqlStatement query;
    query.prepare(QLatin1String(kDadosFiscais) + QStringLiteral(
        "sat_item.id_preco in (select cardapio.id_preco from pedido_detalhe inner join cardapio on "
        "pedido_detalhe.id_cardapio=cardapio.id_cardapio where pedido_detalhe.id_pedido=:pedido) "
        "order by sat_item.id_preco, sat_item.id_satitem"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    return readInto(query, model, "LerDadosFiscaisPedido");
}

// Lists the menu entries whose menu has tipomenu exactly 1 and whose price has no fiscal row. The
// left join leaves id_satitem null where nothing matched, and the condition keeps just those, so
// an empty model after a true result means that nothing is missing. A price used by two entries
// appears twice.
bool QueryUtility::CheckSatItens(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select cardapio.id_preco, id_satitem from cardapio left join preco on preco.id_preco=cardapio.id_preco "
        "left join menu on cardapio.id_menu=menu.id_menu left join sat_item on sat_item.id_preco=preco.id_preco "
        "where menu.tipomenu=1 and sat_item.id_satitem is null"));
    if (!exec(query))
        return false;
    return fillModel(model, query);
}

// ---- payment codes and card accreditors -----------------------------------------

bool QueryUtility::LerSatModosPagamento(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select modo_pag.id_modopag, sat_modpag.id_satcodmodpag, modo_pag.modo_pagamento, sat_codmodopag.descricao, "
        "sat_codmodopag.codigo from modo_pag left join sat_modpag on modo_pag.id_modopag=sat_modpag.id_modopag "
        "left join sat_codmodopag on sat_modpag.id_satcodmodpag=sat_codmodopag.id_codmodopag "
        "order by modo_pag.id_modopag"));
    return readInto(query, model, "LerSatModosPagamento ");
}

bool QueryUtility::LerSatCodigosPagamento(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * from sat_codmodopag"));
    return readInto(query, model, "erro ");
}

bool QueryUtility::GravarSatCodigoPagamento(Login *, int idmodopag, int id_satcod, int id_codigo)
{
    QSqlQuery query;
    if (id_satcod != 0) {
        query.prepare(QStringLiteral(
            "update sat_modpag set id_modopag=:idmodopag, id_satcodmodpag=:idsatcodmodpag "
            "where sat_modpag.id_satcodmodpag=:idsatcod"));
        query.bindValue(QStringLiteral(":idsatcod"), id_satcod);
    } else {
        query.prepare(QStringLiteral("insert into sat_modpag (id_modopag, id_satcodmodpag) values (:idmodopag, :idsatcodmodpag)"));
    }
    query.bindValue(QStringLiteral(":idmodopag"), idmodopag);
    query.bindValue(QStringLiteral(":idsatcodmodpag"), id_codigo);
    if (exec(query))
        return true;
    qDebug() << "satcodigo " << query.lastError().text();
    return false;
}

// Inner joins on the code tables: a payment mode without a fiscal code is not returned. The card
// accreditor is optional, so codcred is null for a mode without one, and a mode tied to two
// accreditors comes back as two rows.
bool QueryUtility::LerSATModosPagamento(Login *, QSqlQueryModel *model)
{
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select modo_pag.modo_pagamento, modo_pag.mask, sat_codmodopag.codigo, sat_cred_cartao.codcred "
        "from sat_modpag inner join modo_pag on sat_modpag.id_modopag=modo_pag.id_modopag "
        "inner join sat_codmodopag on sat_modpag.id_satcodmodpag=sat_codmodopag.id_codmodopag "
        "left join sat_cartoes on sat_modpag.id_modopag=sat_cartoes.id_modopag "
        "left join sat_cred_cartao on sat_cartoes.id_cred=sat_cred_cartao.id_satcred"));
    return readInto(query, model, "erro ");
}

bool QueryUtility::LerSatCredenciadoras(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * from sat_cred_cartao order by codcred asc"));
    return readInto(query, model, "erro ");
}

// Every payment mode is listed, also those without an accreditor. The id_satcartoes column is what
// GravarSatCartao needs to change a tie; where it is null, 0 makes that method insert one.
bool QueryUtility::LerSatCartoes(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select modo_pag.id_modopag, sat_cartoes.id_satcartoes, sat_cred_cartao.id_satcred, modo_pag.modo_pagamento, "
        "sat_cred_cartao.descricao, sat_cred_cartao.cnpj, sat_cred_cartao.codcred, modo_pag.mask from modo_pag "
        "left join sat_cartoes on modo_pag.id_modopag=sat_cartoes.id_modopag "
        "left join sat_cred_cartao on sat_cartoes.id_cred=sat_cred_cartao.id_satcred order by modo_pag.id_modopag"));
    return readInto(query, model, "LerCartoes ");
}

bool QueryUtility::GravarSatCartao(Login *, int idmodopag, int id_satcartoes, int id_codigo)
{
    qDebug() << idmodopag << id_satcartoes << id_codigo;
    QSqlQuery query;
    // A nonzero id_satcartoes moves an existing tie to the given mode and accreditor, and 0
    // creates one. Only the update has :idsatcartoes, so it is bound inside the branch; the other
    // two names are shared and bound after it.
    if (id_satcartoes != 0) {
        query.prepare(QStringLiteral(
            "update sat_cartoes set id_modopag=:idmodopag, id_cred=:idcred where sat_cartoes.id_satcartoes=:idsatcartoes"));
        query.bindValue(QStringLiteral(":idsatcartoes"), id_satcartoes);
    } else {
        query.prepare(QStringLiteral("insert into sat_cartoes (id_modopag, id_cred) values (:idmodopag, :idcred)"));
    }
    query.bindValue(QStringLiteral(":idmodopag"), idmodopag);
    query.bindValue(QStringLiteral(":idcred"), id_codigo);
    if (exec(query))
        return true;
    qDebug() << "GravarSatCartao " << query.lastError().text();
    return false;
}

// ---- coupons of orders ------------------------------------------------------------

int QueryUtility::GravarVendaSAT(Login *, int pedido, const QString &nomearq, const QString &datahora, int status)
{
    QSqlQuery query;
    if (status != 0) {
        query.prepare(QStringLiteral(
            "insert into sat_venda (pedido, nomearquivo, data, status, timestamp) "
            "values (:pedido, :nomearq, :data, 1, :timestamp)"));
        query.bindValue(QStringLiteral(":nomearq"), nomearq);
        query.bindValue(QStringLiteral(":data"), datahora);
        query.bindValue(QStringLiteral(":timestamp"), Clock::epoch());
    } else {
        query.prepare(QStringLiteral("update sat_venda set status=0 where pedido=:pedido and status=1"));
    }
    query.bindValue(QStringLiteral(":pedido"), pedido);
    // The result is 1 when the statement ran, even if a cancellation found no standing row to
    // change, and 0 when it failed.
    return exec(query) ? 1 : 0;
}

// Returns 1 with the model filled, 0 when the order has no coupon row and -1 when the read failed.
// In the last two cases the model is left as it was. The last parameter is not used.
int QueryUtility::LerVendaSAT(Login *, int pedido, QSqlQueryModel *model, int)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * from sat_venda where pedido=:pedido "));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query)) {
        qDebug() << "LerVendaSAT" << query.lastError().text();
        return -1;
    }
    if (!query.first())
        return 0;
    fillModel(model, query);
    return 1;
}

// The set is emptied first, so after a failure it is empty too; only the result tells "no coupons"
// from "not read". Rows are chosen by the time they were recorded, with desde itself included, and
// a name recorded twice is held once.
bool QueryUtility::LerNomesCuponsSAT(qint64 desde, QSet<QString> *nomes)
{
    nomes->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select nomearquivo from sat_venda where timestamp>=:desde"));
    query.bindValue(QStringLiteral(":desde"), desde);
    if (!exec(query)) {
        qDebug() << "LerNomesCuponsSAT" << query.lastError().text();
        return false;
    }
    while (query.next())
        nomes->insert(query.value(0).toString());
    return true;
}

// Counts the rows of sales and cancellations alike. A sale adds one row and its cancellation
// another, so 1 means a standing coupon, 2 a cancelled one and 3 a new sale after a cancellation.
// On failure it gives -1, which must be tested before any odd or even check.
int QueryUtility::ContarVendaSAT(int pedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from sat_venda where pedido=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query) || !query.next()) {
        qDebug() << "ContarVendaSAT" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

// Three answers: 1 when the order exists, 0 when it does not and -1 when that could not be read,
// so that a lost connection is not taken for a missing order.
int QueryUtility::PedidoExisteSAT(int pedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from pedido where id_pedido=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query) || !query.next()) {
        qDebug() << "PedidoExisteSAT" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt() > 0 ? 1 : 0;
}

// The out value is 0 both on failure (-1) and for an unknown order (0), so it means something only
// when the result is 1.
int QueryUtility::StatusPedidoSAT(int pedido, int *status)
{
    *status = 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("select status from pedido where id_pedido=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query)) {
        qDebug() << "StatusPedidoSAT" << query.lastError().text();
        return -1;
    }
    if (!query.next())
        return 0;
    *status = query.value(0).toInt();
    return 1;
}

// Finds when a coupon was emitted from two sources: the start of the accepted sale attempt that
// carries its key, and the time its sale row was recorded. The result is 0 when neither is known
// and -1 when the read failed.
qint64 QueryUtility::EmissaoCupomSAT(const QString &chave)
{
    QSqlQuery query;
    // Both values come from subqueries without a from clause around them, so one row always comes
    // back and an unknown time shows as null, not as a missing row.
    query.prepare(QStringLiteral(
        "select (select min(inicio) from sat_tentativa where nomearquivo=:chave1 and tipo=0 and estado=1 "
        "and inicio>0), (select min(timestamp) from sat_venda where nomearquivo=:chave2 and timestamp>0)"));
    query.bindValue(QStringLiteral(":chave1"), chave);
    query.bindValue(QStringLiteral(":chave2"), chave);
    if (!exec(query) || !query.next()) {
        qDebug() << "EmissaoCupomSAT" << query.lastError().text();
        return -1;
    }
    // The call started before the device emitted; a coupon settled later
    // is recorded well after it.
    const qint64 chamada = query.value(0).isNull() ? 0 : query.value(0).toLongLong();
    const qint64 registro = query.value(1).isNull() ? 0 : query.value(1).toLongLong();
    // With both times known the earlier one counts: a call at 1000 recorded at 1600 gives 1000.
    // With only one known the other is 0, so the minimum would wrongly give 0 and the maximum
    // below picks the known one.
    if (chamada > 0 && registro > 0)
        return qMin(chamada, registro);
    return qMax(chamada, registro);
}

// Hands out the workstation's next session number, from 1 to 65535, or -1 on failure. The out
// value ordem is the count before wrapping: it keeps growing, so it still tells which of two
// attempts came later after the session number has started over.
int QueryUtility::ProximaSessaoSAT(const QString &hostname, qint64 *ordem)
{
    if (ordem)
        *ordem = -1;
    QSqlQuery query;
    // Creates the workstation's counter on its first use. For a workstation that has one, "ignore"
    // leaves the row alone, so the count is not reset.
    query.prepare(QStringLiteral("insert ignore into sat_sessao (hostname, numero, contagem) values (:hostname, 0, 0)"));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!exec(query)) {
        qDebug() << "ProximaSessaoSAT" << query.lastError().text();
        return -1;
    }
    // One statement counts and hands the new count back, so two programs on
    // one workstation never take the same number; the number is the count
    // wrapped to 1-65535. Both assignments read the count as it was, in
    // either order of evaluation.
    query.prepare(QStringLiteral("update sat_sessao set numero=mod(contagem, 65535) + 1, "
                                 "contagem=last_insert_id(contagem + 1) where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    // Exactly one row must have been counted up. With none changed, last_insert_id() below would
    // return a value left by an earlier statement on this connection.
    if (!exec(query) || query.numRowsAffected() != 1) {
        qDebug() << "ProximaSessaoSAT" << query.lastError().text();
        return -1;
    }
    // last_insert_id() is kept by the server per connection, so this returns the count set by the
    // update above, even if another program has counted on since then.
    if (!exec(query, QStringLiteral("select last_insert_id()")) || !query.next()) {
        qDebug() << "ProximaSessaoSAT" << query.lastError().text();
        return -1;
    }
    const qint64 contagem = query.value(0).toLongLong();
    if (contagem <= 0)
        return -1;
    if (ordem)
        *ordem = contagem;
    // The same wrap as in the update, worked from the new count: count 65535 gives 65534 % 65535 +
    // 1 = 65535, and count 65536 gives 0 + 1 = 1. The number 0 is never returned.
    return int((contagem - 1) % 65535) + 1;
}

// The short form for a call that needs only the workstation and the order; the other fields keep
// the defaults of NovaTentativaSat, and no earlier attempt is replaced.
int QueryUtility::ReservarSessaoSAT(const QString &hostname, int pedido, int *idTentativa)
{
    NovaTentativaSat nova;
    nova.hostname = hostname;
    nova.pedido = pedido;
    return ReservarSessaoSAT(nova, idTentativa);
}

// Stores a pending attempt and returns its session number. The attempt is committed before the
// caller gets the number, so a program that stops during the device call leaves a row that
// LerTentativasSAT and LerTentativasEstacaoSAT still find. The result is -1 when nothing was
// reserved and -2 when the attempt to be replaced was no longer pending; in both cases idTentativa
// stays 0 and the device must not be called.
int QueryUtility::ReservarSessaoSAT(const NovaTentativaSat &nova, int *idTentativa, qint64 *ordemTentativa,
                                    int substitui)
{
    *idTentativa = 0;
    if (ordemTentativa)
        *ordemTentativa = -1;
    // Inside another transaction the number would roll back with it, and the
    // next call would hand the device a number it has already seen.
    if (Transaction::active()) {
        qWarning() << "ReservarSessaoSAT: chamada dentro de uma transação; o SAT não será chamado";
        return -1;
    }
    // The closing of the old attempt, the count and the new row stand or fall together. If a later
    // step fails, nothing is committed and no number has been given out.
    Transaction transaction;
    if (!transaction.ok())
        return -1;
    QSqlQuery query;
    if (substitui != 0) {
        // The old attempt is closed only while it is still pending. If another program has settled
        // it in the meantime, no row changes and the -2 below stops the new call, which might
        // otherwise repeat a sale that already has its coupon.
        query.prepare(QStringLiteral("update sat_tentativa set estado=2 where id_tentativa=:id and estado=0"));
        query.bindValue(QStringLiteral(":id"), substitui);
        if (!exec(query)) {
            qDebug() << "ReservarSessaoSAT" << query.lastError().text();
            return -1;
        }
        if (query.numRowsAffected() != 1)
            return -2;
    }
    qint64 ordem = -1;
    const int sessao = ProximaSessaoSAT(nova.hostname, &ordem);
    if (sessao <= 0)
        return -1;
    // The attempt starts with estado 0 and proxima 0. Since any time from 0 up is at or past that,
    // the next LerTentativasEstacaoSAT of this workstation finds it due at once, until
    // AdiarTentativaSAT sets a later time.
    query.prepare(QStringLiteral(
        "insert into sat_tentativa (pedido, hostname, sessao, estado, inicio, tipo, ordem, chave, impressora, "
        "imprimir, documento, consultas, proxima, ocupado) values (:pedido, :hostname, :sessao, 0, :inicio, :tipo, "
        ":ordem, :chave, :impressora, :imprimir, :documento, 0, 0, 0)"));
    query.bindValue(QStringLiteral(":pedido"), nova.pedido);
    query.bindValue(QStringLiteral(":hostname"), nova.hostname);
    query.bindValue(QStringLiteral(":sessao"), sessao);
    query.bindValue(QStringLiteral(":inicio"), Clock::epoch());
    query.bindValue(QStringLiteral(":tipo"), nova.tipo);
    query.bindValue(QStringLiteral(":ordem"), ordem);
    // An empty text, never NULL: the columns hold none.
    const auto texto = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t.left(100); };
    query.bindValue(QStringLiteral(":chave"), texto(nova.chave));
    query.bindValue(QStringLiteral(":impressora"), texto(nova.impressora));
    query.bindValue(QStringLiteral(":imprimir"), nova.imprimir ? 1 : 0);
    query.bindValue(QStringLiteral(":documento"), nova.documento);
    if (!exec(query)) {
        qDebug() << "ReservarSessaoSAT" << query.lastError().text();
        return -1;
    }
    const int id = query.lastInsertId().toInt();
    // The out values are set only after the commit, so an idTentativa other than 0 always names a
    // stored row.
    if (id <= 0 || !transaction.commit())
        return -1;
    *idTentativa = id;
    if (ordemTentativa)
        *ordemTentativa = ordem;
    return sessao;
}

namespace {
// The order of these columns is the order lerTentativa reads them in, by number. A new column goes
// at the end, here and there; the three readers of attempts share both.
const char kColunasTentativa[] = "id_tentativa, hostname, sessao, pedido, tipo, ordem, chave, impressora, imprimir, "
                                 "documento, consultas, proxima, ocupado, estado";

// The query must already stand on a row made from kColunasTentativa. A null ordem becomes -1, the
// value ReservarSessaoSAT also uses for "no count", so it is not mistaken for a real one.
QueryUtility::TentativaSat lerTentativa(const QSqlQuery &query)
{
    QueryUtility::TentativaSat t;
    t.id = query.value(0).toInt();
    t.hostname = query.value(1).toString();
    t.sessao = query.value(2).toInt();
    t.pedido = query.value(3).toInt();
    t.tipo = query.value(4).toInt();
    t.ordem = query.value(5).isNull() ? -1 : query.value(5).toLongLong();
    t.chave = query.value(6).toString();
    t.impressora = query.value(7).toString();
    t.imprimir = query.value(8).toInt() != 0;
    t.documento = query.value(9).toString();
    t.consultas = query.value(10).toInt();
    t.proxima = query.value(11).toLongLong();
    t.ocupado = query.value(12).toInt() != 0;
    t.estado = query.value(13).toInt();
    return t;
}

// Settles a pending attempt as accepted, with its coupon's file: the rows
// changed (0 when it was settled already), -1 when the statement failed.
int marcarAceita(int idTentativa, const QString &nomearq, const char *rotina)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_tentativa set estado=1, nomearquivo=:nome "
                                 "where id_tentativa=:id and estado=0"));
    // The name is cut to 100 characters as it is for the sat_venda row, so that the key is the
    // same in both tables; EmissaoCupomSAT looks it up in each.
    query.bindValue(QStringLiteral(":nome"), nomearq.left(100));
    query.bindValue(QStringLiteral(":id"), idTentativa);
    if (!QueryUtility::exec(query)) {
        qDebug() << rotina << query.lastError().text();
        return -1;
    }
    return query.numRowsAffected();
}
} // namespace

// Gives the order's attempts that are still pending, oldest first. Those waiting to be checked
// (estado 3) are not among them; LerVerificarSAT reads these. The list is emptied first, so on
// false it holds nothing.
bool QueryUtility::LerTentativasSAT(int pedido, QList<TentativaSat> *tentativas)
{
    tentativas->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select %1 from sat_tentativa where pedido=:pedido and estado=0 "
                                 "order by id_tentativa")
                      .arg(QLatin1String(kColunasTentativa)));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query)) {
        qDebug() << "LerTentativasSAT" << query.lastError().text();
        return false;
    }
    while (query.next())
        tentativas->append(lerTentativa(query));
    return true;
}

// Gives the workstation's pending attempts that are due at the time ate, or all of them when ate
// is negative. With proxima at 500, an ate of 400 leaves the attempt out, 500 brings it in, and -1
// brings it in whatever proxima says.
bool QueryUtility::LerTentativasEstacaoSAT(const QString &hostname, qint64 ate, QList<TentativaSat> *tentativas)
{
    tentativas->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select %1 from sat_tentativa where estado=0 and hostname=:hostname "
                                 "and (:todas=1 or proxima<=:ate) order by id_tentativa")
                      .arg(QLatin1String(kColunasTentativa)));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    // The choice is passed as a flag so that one statement serves both uses: with 1 the test on
    // proxima no longer matters.
    query.bindValue(QStringLiteral(":todas"), ate < 0 ? 1 : 0);
    query.bindValue(QStringLiteral(":ate"), ate);
    if (!exec(query)) {
        qDebug() << "LerTentativasEstacaoSAT" << query.lastError().text();
        return false;
    }
    while (query.next())
        tentativas->append(lerTentativa(query));
    return true;
}

// Counts the order's attempts with estado 3. A failure gives -1, so a test for "none left" has to
// compare with 0 and not just look for a value above it.
int QueryUtility::ContarVerificarSAT(int pedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from sat_tentativa where pedido=:pedido and estado=3"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query) || !query.next()) {
        qDebug() << "ContarVerificarSAT" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

// Moves a pending attempt to the given estado without writing a coupon; an accepted call goes
// through GravarCupomTentativaSAT or GravarCancelamentoTentativaSAT, which store the coupon in the
// same transaction. An attempt settled earlier keeps its estado, and the result is true in that
// case too.
bool QueryUtility::ResolverTentativaSAT(int idTentativa, int estado)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_tentativa set estado=:estado where id_tentativa=:id and estado=0"));
    query.bindValue(QStringLiteral(":estado"), estado);
    query.bindValue(QStringLiteral(":id"), idTentativa);
    if (exec(query))
        return true;
    qDebug() << "ResolverTentativaSAT" << query.lastError().text();
    return false;
}

// Leaves the attempt pending and sets when it is due again. The number of queries is stored as
// given, not added to, so the caller passes the new total. The ocupado flag is what makes
// sqlSituacaoCupom show the device as busy. An attempt settled in the meantime is not changed.
bool QueryUtility::AdiarTentativaSAT(int idTentativa, int consultas, qint64 proxima, bool ocupado)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_tentativa set consultas=:consultas, proxima=:proxima, "
                                 "ocupado=:ocupado where id_tentativa=:id and estado=0"));
    query.bindValue(QStringLiteral(":consultas"), consultas);
    query.bindValue(QStringLiteral(":proxima"), proxima);
    query.bindValue(QStringLiteral(":ocupado"), ocupado ? 1 : 0);
    query.bindValue(QStringLiteral(":id"), idTentativa);
    if (exec(query))
        return true;
    qDebug() << "AdiarTentativaSAT" << query.lastError().text();
    return false;
}

// Like LerTentativasSAT, but for the attempts that have to be checked (estado 3) instead of the
// pending ones.
bool QueryUtility::LerVerificarSAT(int pedido, QList<TentativaSat> *tentativas)
{
    tentativas->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select %1 from sat_tentativa where pedido=:pedido and estado=3 "
                                 "order by id_tentativa")
                      .arg(QLatin1String(kColunasTentativa)));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query)) {
        qDebug() << "LerVerificarSAT" << query.lastError().text();
        return false;
    }
    while (query.next())
        tentativas->append(lerTentativa(query));
    return true;
}

// Closes the order's attempts to be checked, of one type, without a coupon. Returns how many were
// closed, so 0 means that somebody else had dealt with them already, and -1 that the statement
// failed.
int QueryUtility::ConfirmarVerificacaoSAT(int pedido, int tipo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_tentativa set estado=2 where pedido=:pedido and tipo=:tipo and estado=3"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    query.bindValue(QStringLiteral(":tipo"), tipo);
    if (!exec(query)) {
        qDebug() << "ConfirmarVerificacaoSAT" << query.lastError().text();
        return -1;
    }
    return query.numRowsAffected();
}

// Records a coupon found by checking, for an order with an attempt in estado 3. All the tests and
// writes share one transaction, and every return before the commit leaves the data as it was. The
// order matters: the attempt is locked first, so that the tests on sat_venda below still hold when
// the rows are written.
QueryUtility::RegistroVerificado QueryUtility::RegistrarCupomVerificadoSAT(int pedido, int tipo,
                                                                           const QString &nomearq,
                                                                           const QString &datahora)
{
    Transaction transaction;
    if (!transaction.ok())
        return RegistroVerificado::Falhou;
    QSqlQuery query;
    // The attempt the coupon answers, held until the commit: a second
    // workstation settling the same order waits here and then finds none.
    query.prepare(QStringLiteral("select id_tentativa from sat_tentativa where pedido=:pedido and tipo=:tipo "
                                 "and estado=3 order by id_tentativa desc limit 1 for update"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    query.bindValue(QStringLiteral(":tipo"), tipo);
    if (!exec(query)) {
        qDebug() << "RegistrarCupomVerificadoSAT" << query.lastError().text();
        return RegistroVerificado::Falhou;
    }
    // No attempt left to check: it was never there, or another workstation settled it while this
    // one waited for the lock.
    if (!query.next())
        return RegistroVerificado::NadaAVerificar;
    const int idTentativa = query.value(0).toInt();

    // One record per coupon: a key already recorded is another sale's.
    query.prepare(QStringLiteral("select count(*) from sat_venda where nomearquivo=:nome"));
    query.bindValue(QStringLiteral(":nome"), nomearq);
    if (!exec(query) || !query.next()) {
        qDebug() << "RegistrarCupomVerificadoSAT" << query.lastError().text();
        return RegistroVerificado::Falhou;
    }
    if (query.value(0).toInt() > 0)
        return RegistroVerificado::JaRegistrado;
    // A sale's coupon goes to an order without a standing one, a
    // cancellation to an order whose coupon stands.
    query.prepare(QStringLiteral("select count(*) from sat_venda where pedido=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query) || !query.next()) {
        qDebug() << "RegistrarCupomVerificadoSAT" << query.lastError().text();
        return RegistroVerificado::Falhou;
    }
    // The count is odd while a coupon stands. A cancellation (tipo 1) needs an odd count, a sale
    // an even one. With one row stored, a second sale gives 1 against 0 and is refused, while a
    // cancellation gives 1 against 1 and goes on.
    if (query.value(0).toInt() % 2 != (tipo == 1 ? 1 : 0))
        return RegistroVerificado::CupomMudou;

    // Other attempts of the same type on this order are closed without a coupon, since the one
    // coupon answers the check. The chosen attempt is left out here because it must end as
    // accepted and the next update still looks for estado 3.
    query.prepare(QStringLiteral("update sat_tentativa set estado=2 where pedido=:pedido and tipo=:tipo and estado=3 "
                                 "and id_tentativa<>:id"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    query.bindValue(QStringLiteral(":tipo"), tipo);
    query.bindValue(QStringLiteral(":id"), idTentativa);
    if (!exec(query)) {
        qDebug() << "RegistrarCupomVerificadoSAT" << query.lastError().text();
        return RegistroVerificado::Falhou;
    }
    query.prepare(QStringLiteral("update sat_tentativa set estado=1, nomearquivo=:nome where id_tentativa=:id "
                                 "and estado=3"));
    query.bindValue(QStringLiteral(":nome"), nomearq.left(100));
    query.bindValue(QStringLiteral(":id"), idTentativa);
    if (!exec(query)) {
        qDebug() << "RegistrarCupomVerificadoSAT" << query.lastError().text();
        return RegistroVerificado::Falhou;
    }
    if (query.numRowsAffected() != 1)
        return RegistroVerificado::NadaAVerificar;
    // A cancellation makes two calls, in this order: the first adds its own row with status 1, the
    // second turns every standing row of the order to 0, the new one included. Swapped, the new
    // row would remain standing.
    if (GravarVendaSAT(nullptr, pedido, nomearq.left(100), datahora, 1) == 0
        || (tipo == 1 && GravarVendaSAT(nullptr, pedido, QString(), QString(), 0) == 0))
        return RegistroVerificado::Falhou;
    return transaction.commit() ? RegistroVerificado::Gravado : RegistroVerificado::Falhou;
}

// Settles a pending sale attempt and writes its coupon row in one transaction, so neither is ever
// stored without the other. Calling it again for the same attempt is harmless: no row is marked,
// no coupon is added and the result is still true.
bool QueryUtility::GravarCupomTentativaSAT(int idTentativa, int pedido, const QString &nomearq,
                                           const QString &datahora)
{
    Transaction transaction;
    if (!transaction.ok())
        return false;
    // A settled attempt already has its row: the same coupon is not written twice.
    const int marcadas = marcarAceita(idTentativa, nomearq, "GravarCupomTentativaSAT");
    if (marcadas < 0)
        return false;
    // marcarAceita gives 1 just to the call that found the attempt pending, so of two programs
    // settling it at the same time only one writes the coupon.
    if (marcadas == 1 && GravarVendaSAT(nullptr, pedido, nomearq.left(100), datahora, 1) == 0)
        return false;
    return transaction.commit();
}

// The counterpart of GravarCupomTentativaSAT for a cancellation, with the same protection against
// a repeated call. False means that nothing was committed, so the attempt is still pending and can
// be settled again.
bool QueryUtility::GravarCancelamentoTentativaSAT(int idTentativa, int pedido, const QString &nomearq,
                                                  const QString &datahora)
{
    Transaction transaction;
    if (!transaction.ok())
        return false;
    const int marcadas = marcarAceita(idTentativa, nomearq, "GravarCancelamentoTentativaSAT");
    if (marcadas < 0)
        return false;
    // The cancellation is a coupon row of its own (the order's count turns
    // even), and every coupon of the order reads as cancelled.
    if (marcadas == 1
        && (GravarVendaSAT(nullptr, pedido, nomearq.left(100), datahora, 1) == 0
            || GravarVendaSAT(nullptr, pedido, QString(), QString(), 0) == 0))
        return false;
    return transaction.commit();
}

// Finds the workstation that emitted a coupon from the accepted sale attempt with its key. True
// with an empty hostname means that no such attempt is stored; false means that the read failed.
bool QueryUtility::EstacaoCupomSAT(const QString &chave, QString *hostname)
{
    hostname->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select hostname from sat_tentativa where nomearquivo=:chave and tipo=0 "
                                 "and estado=1 order by id_tentativa desc limit 1"));
    query.bindValue(QStringLiteral(":chave"), chave);
    if (!exec(query)) {
        qDebug() << "EstacaoCupomSAT" << query.lastError().text();
        return false;
    }
    if (query.next())
        *hostname = query.value(0).toString();
    return true;
}

// Builds an SQL expression giving an order's coupon situation as text. The argument becomes part
// of the statement as it is, so it must be a column or a placeholder, never a value typed by a
// user. Each open attempt gets a rank and the highest one is shown: a pending cancellation (2)
// beside a busy device (3) reads 'SAT OCUPADO'. Without open attempts the maximum is null, no case
// matches and coalesce gives an empty text.
QString QueryUtility::sqlSituacaoCupom(const QString &colunaPedido)
{
    // The gravest first: a session the device forgot, a device still busy,
    // a cancellation, a sale.
    return QStringLiteral(
               "coalesce((select case max(case when t.estado=3 then 4 when t.ocupado=1 then 3 "
               "when t.tipo=1 then 2 else 1 end) when 4 then 'VERIFICAR NO SAT' when 3 then 'SAT OCUPADO' "
               "when 2 then 'CANCELAMENTO PENDENTE' when 1 then 'PENDENTE' end from sat_tentativa t "
               "where t.pedido=%1 and t.estado in (0, 3)), '')")
        .arg(colunaPedido);
}

// Uses the same expression as the lists do, with the order's id as a placeholder in place of a
// column, so the wording has a single source. An empty text with true means that nothing is open;
// on false the text is empty as well.
bool QueryUtility::SituacaoCupomSAT(int pedido, QString *situacao)
{
    situacao->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select %1").arg(sqlSituacaoCupom(QStringLiteral(":pedido"))));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!exec(query) || !query.next()) {
        qDebug() << "SituacaoCupomSAT" << query.lastError().text();
        return false;
    }
    *situacao = query.value(0).toString();
    return true;
}

// ---- the accountant's monthly package ---------------------------------------------

bool QueryUtility::ReservarEnvioMensal(const QString &mes, const QString &hostname, qint64 agora, qint64 validoDesde)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert ignore into sat_envio_mensal (mes, hostname, inicio, enviado) values (:mes, :host, :agora, 0)"));
    query.bindValue(QStringLiteral(":mes"), mes);
    query.bindValue(QStringLiteral(":host"), hostname);
    query.bindValue(QStringLiteral(":agora"), agora);
    if (!exec(query)) {
        qDebug() << "ReservarEnvioMensal" << query.lastError().text();
        return false;
    }
    // One row written means that the month had no hold yet. If it had one, "ignore" writes nothing
    // and the update below decides whether that hold is old enough to take over.
    if (query.numRowsAffected() == 1)
        return true;
    // A hold left by a run that never ended (the program closed on the way).
    query.prepare(QStringLiteral("update sat_envio_mensal set hostname=:host, inicio=:agora "
                                 "where mes=:mes and enviado=0 and inicio<:desde"));
    query.bindValue(QStringLiteral(":host"), hostname);
    query.bindValue(QStringLiteral(":agora"), agora);
    query.bindValue(QStringLiteral(":mes"), mes);
    query.bindValue(QStringLiteral(":desde"), validoDesde);
    if (!exec(query)) {
        qDebug() << "ReservarEnvioMensal" << query.lastError().text();
        return false;
    }
    // With validoDesde at 1000, a hold begun at 900 is taken over and one begun at 1000 stands.
    // Taking it sets inicio to agora, so a second workstation trying at the same moment no longer
    // finds an old hold, and its update changes no row.
    return query.numRowsAffected() == 1;
}

// Gives the month back after a run that did not send. Only this workstation's own unsent hold is
// deleted: a month already sent stays marked, and a hold that another workstation has taken over
// is left to it. True also when there was nothing to delete.
bool QueryUtility::LiberarEnvioMensal(const QString &mes, const QString &hostname)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from sat_envio_mensal where mes=:mes and hostname=:host and enviado=0"));
    query.bindValue(QStringLiteral(":mes"), mes);
    query.bindValue(QStringLiteral(":host"), hostname);
    if (exec(query))
        return true;
    qDebug() << "LiberarEnvioMensal" << query.lastError().text();
    return false;
}
