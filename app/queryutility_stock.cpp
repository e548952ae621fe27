/*
 * Keeps the kitchen and store-room data: consumables, recipes, stock levels and received goods,
 * each reached through SQL on shared tables. A method prepares its statement, binds the values by
 * name and runs it, then reports success as a bool, or as an error text when a receipt is saved.
 * Most lists reach the caller's model through readInto, and bulk inserts go through runBatch. The
 * price key ties the parts together, since consumables, recipes and stock rows all refer to preco.
 * A receipt stays listed as open until its status is changed from 0.
 */
#include "app/advancedfilter.h"
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Wraps the text for a LIKE search anywhere in a column: "sal" becomes "%sal%". An empty text
// becomes "%%", which matches every value except NULL, so an empty filter restricts nothing but
// NULLs.
QString contains(const QString &text)
{
    return QStringLiteral("%") + text + QStringLiteral("%");
}

// A batch of equal-length lists; empty lists write nothing and succeed.
bool runBatch(QSqlQuery &query, const QVariantList &first)
{
    // Only the first list is tested, so it stands for the length of all lists bound to the query.
    if (first.isEmpty())
        return true;
    return QueryUtility::execBatch(query);
}

// The query belongs to the caller and is passed by reference, so the caller can still read
// lastError from it after a false. When execution fails the model is not touched.
bool readInto(QSqlQuery &query, QSqlQueryModel *model)
{
    if (!QueryUtility::exec(query))
        return false;
    return QueryUtility::fillModel(model, query);
}
} // namespace

// ---- consumables ---------------------------------------------------------------

bool QueryUtility::LerItensConsumiveis(Login *, QSqlQueryModel *consumiveis, const QString &filtro)
{
    QSqlQuery query;
    // The inner joins drop a consumable whose price, item or size row is missing.
    query.prepare(QStringLiteral(
        "select consumivel.id_consumivel, preco.id_preco, item.item_nome, preco.preco, consumivel.embalagem, "
        "tamanho.tamanho from consumivel inner join preco on consumivel.id_precoitem=preco.id_preco "
        "inner join item on preco.id_item=item.id_item inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "where item.item_nome like :filtro"));
    query.bindValue(QStringLiteral(":filtro"), contains(filtro));
    if (readInto(query, consumiveis))
        return true;
    qDebug() << query.lastError().text();
    return false;
}

// The ids are price keys, stored in id_precoitem, not keys of consumivel. Row n takes element n of
// both lists: ids 4 and 9 with quantities 10 and 12 write the pairs (4, 10) and (9, 12).
bool QueryUtility::GravarConsumivel(Login *, const QVariantList &id, const QVariantList &qtde)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into consumivel (id_precoitem, embalagem) values (:id, :qtde)"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":qtde"), qtde);
    if (runBatch(query, id))
        return true;
    qDebug() << query.lastError().text();
    return false;
}

// Here the id is the consumable's own key. The number of changed rows is not checked, so an id
// that matches no row also returns true.
bool QueryUtility::AtualizarConsumivel(Login *, int id, float qtde)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update consumivel set embalagem=:qtde where id_consumivel=:id"));
    query.bindValue(QStringLiteral(":qtde"), qtde);
    query.bindValue(QStringLiteral(":id"), id);
    if (exec(query))
        return true;
    qDebug() << query.lastError().text();
    return false;
}

// ---- recipes -----------------------------------------------------------------------

bool QueryUtility::LerIDIngredientes(Login *, int id_preco, QSqlQueryModel *ingredientes)
{
    QSqlQuery query;
    // Two price keys come back and must not be mixed up: preco.id_preco is the price of the
    // ingredient, while relacaoconsumiveis.id_preco, the last column, is the price entry whose
    // recipe is being read.
    query.prepare(QStringLiteral(
        "select relacaoconsumiveis.id_relconsumiveis, preco.id_preco, consumivel.id_consumivel, "
        "quant_ingrediente.id_quantingr, item.item_nome, quant_ingrediente.quant, consumivel.embalagem, "
        "tamanho.tamanho, preco.preco, relacaoconsumiveis.id_preco from relacaoconsumiveis "
        "inner join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr "
        "inner join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel "
        "inner join preco on consumivel.id_precoitem=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "where relacaoconsumiveis.id_preco=:id_preco"));
    query.bindValue(QStringLiteral(":id_preco"), id_preco);
    if (readInto(query, ingredientes))
        return true;
    qDebug() << "LerIngredientes" << query.lastError().text();
    return false;
}

bool QueryUtility::Ingredientes(Login *, QSqlQueryModel *ingredientes, const QString &filtro)
{
    QSqlQuery query;
    // The left join keeps consumables that have no recipe quantity yet, with NULL in id_quantingr
    // and quant. One with three quantities appears three times, once for each.
    query.prepare(QStringLiteral(
        "select consumivel.id_consumivel, preco.id_preco, quant_ingrediente.id_quantingr, item.item_nome, "
        "quant_ingrediente.quant, consumivel.embalagem, tamanho.tamanho from consumivel "
        "inner join preco on consumivel.id_precoitem=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "left join quant_ingrediente on quant_ingrediente.id_consumivel=consumivel.id_consumivel "
        "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "where item.item_nome like :filtro"));
    query.bindValue(QStringLiteral(":filtro"), contains(filtro));
    if (readInto(query, ingredientes))
        return true;
    qDebug() << "Ingredientes" << query.lastError().text();
    return false;
}

bool QueryUtility::lerIngred(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    // Walks from a menu entry to its recipe and on to the stock of each ingredient. Because every
    // join is a left join, an entry without a recipe still gives one row, with NULL in all
    // columns, so a row in the model does not prove that there is an ingredient.
    query.prepare(QStringLiteral(
        "select estoque.id_estoque, consumivel.id_consumivel, estoque.quant, quant_ingrediente.quant as total, "
        "consumivel.embalagem, preco.preco from cardapio "
        "left join relacaoconsumiveis on cardapio.id_preco=relacaoconsumiveis.id_preco "
        "left join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr "
        "left join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel "
        "left join preco on preco.id_preco=consumivel.id_precoitem "
        "left join estoque on consumivel.id_precoitem=estoque.id_preco "
        "where cardapio.id_cardapio=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    return readInto(query, model);
}

// ---- stock ----------------------------------------------------------------------------

bool QueryUtility::LerEstoque(Login *, QSqlQueryModel *modal, const QString &filtro, const QString &tp,
                              const QString &tam, int limit)
{
    // The condition has to be placed in the SQL text before prepare, and its values can be bound
    // only afterwards, so the filter object is kept until bind has run.
    const Utility::WordFilter nome = Utility::AdvancedFilter(filtro, QStringLiteral("item.item_nome"));
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select estoque.id_estoque, preco.id_preco, preco.id, item.item_nome, tipo.tipo, tamanho.tamanho, "
        "estoque.qmin, estoque.qopt, estoque.quant, tipo.id_tipo, tamanho.id_tamanho, item.id_item, preco.preco, "
        "preco.cbarraspreco, consumivel.embalagem from estoque "
        "inner join preco on estoque.id_preco=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "inner join tipo on item.id_tipo=tipo.id_tipo "
        "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "left join consumivel on consumivel.id_precoitem=preco.id_preco "
        "where (%1 or preco.id like :codigo) and tipo.tipo like :tipo and tamanho.tamanho like :tamanho "
        "order by estoque.id_estoque desc limit :limite")
                      .arg(nome.condition));
    nome.bind(query);
    // The whole filter text is also compared with preco.id, so one search box finds an entry by
    // name or by code. The parentheses in the statement keep this OR apart from the type and size
    // tests, which always apply.
    query.bindValue(QStringLiteral(":codigo"), contains(filtro));
    query.bindValue(QStringLiteral(":tipo"), contains(tp));
    query.bindValue(QStringLiteral(":tamanho"), contains(tam));
    // A negative limit is raised to 0 and therefore lists nothing; -1 does not mean "no limit".
    query.bindValue(QStringLiteral(":limite"), qMax(0, limit));
    const bool ok = exec(query);
    // Unlike in readInto, the model receives the query even when it failed, and a null model is
    // allowed. The log line below is written after every call, also a successful one.
    if (modal)
        modal->setQuery(query);
    qDebug() << "LerEstoque " << query.lastError().text() << filtro << tp << tam;
    return ok;
}

bool QueryUtility::GravarEstoque(Login *, const QVariantList &idpreco, const QVariantList &qmin,
                                 const QVariantList &qopt, const QVariantList &quant)
{
    // Each bound list fills one column, and row n is built from element n of all four lists.
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant) values (:idpreco, :qmin, :qopt, :quant)"));
    query.bindValue(QStringLiteral(":idpreco"), idpreco);
    query.bindValue(QStringLiteral(":qmin"), qmin);
    query.bindValue(QStringLiteral(":qopt"), qopt);
    query.bindValue(QStringLiteral(":quant"), quant);
    if (runBatch(query, idpreco))
        return true;
    qDebug() << "GravarEstoque" << query.lastError().text();
    return false;
}

// Overwrites the three values with the ones given and finds the row by id_estoque. AtualEstoque
// instead adds to the quantity and searches by price key, so the two ids are not interchangeable.
bool QueryUtility::AtualizarItemEstoque(Login *, int id, float min, float opt, float quant)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set qmin=:qmin, qopt=:qopt, quant=:quant where id_estoque=:id"));
    query.bindValue(QStringLiteral(":qmin"), min);
    query.bindValue(QStringLiteral(":qopt"), opt);
    query.bindValue(QStringLiteral(":quant"), quant);
    query.bindValue(QStringLiteral(":id"), id);
    if (exec(query))
        return true;
    qDebug() << "AtualizarItemEstoque" << query.lastError().text();
    return false;
}

// Adds an amount to the stock of a price entry, creating the row if there is none. The update runs
// first, and the existence check and the insert follow only when it reports no affected row.
bool QueryUtility::AtualEstoque(int id, float quant)
{
    // The server adds to the stored quantity itself, so two workstations that
    // change one entry at the same moment both count.
    QSqlQuery update;
    // The amount is a difference and may be negative: 10 in stock with -3 leaves 7. If a price
    // entry has several stock rows, the order and limit confine the change to the one with the
    // lowest id_estoque; without them each row would be changed.
    update.prepare(QStringLiteral("update estoque set quant=quant+:quant where id_preco=:id order by id_estoque limit 1"));
    update.bindValue(QStringLiteral(":quant"), quant);
    update.bindValue(QStringLiteral(":id"), id);
    if (!exec(update)) {
        qDebug() << "AtualEstoque" << update.lastError().text();
        return false;
    }
    if (update.numRowsAffected() > 0)
        return true;

    // Nothing changed: either the entry has no stock row yet, or the amount
    // left its quantity as it was.
    QSqlQuery exists;
    exists.prepare(QStringLiteral("select id_estoque from estoque where id_preco=:id limit 1"));
    exists.bindValue(QStringLiteral(":id"), id);
    if (!exec(exists)) {
        qDebug() << "AtualEstoque" << exists.lastError().text();
        return false;
    }
    // A row that exists but did not change, as with an amount of 0, is a success. Going on to the
    // insert would give the entry a second stock row.
    if (exists.next())
        return true;

    QSqlQuery insert;
    // With no earlier quantity the amount becomes the whole stock, so -2 is stored as -2. Both
    // thresholds start at 0.
    insert.prepare(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant) values (:idpreco, 0, 0, :quant)"));
    insert.bindValue(QStringLiteral(":idpreco"), id);
    insert.bindValue(QStringLiteral(":quant"), quant);
    if (!exec(insert)) {
        qDebug() << "AtualEstoque" << insert.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::lerEstoque(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    // Starts from the menu entry, so an entry without a stock row still gives one row, with NULL
    // for id_estoque and quant. An unknown menu id gives none.
    query.prepare(QStringLiteral(
        "select id_estoque,preco.id_preco,quant,preco from cardapio left join preco on "
        "cardapio.id_preco=preco.id_preco left join estoque on estoque.id_preco=cardapio.id_preco "
        "where cardapio.id_cardapio=:id "));
    query.bindValue(QStringLiteral(":id"), id);
    return readInto(query, model);
}

bool QueryUtility::LerEstoqueAbaixoProgramado(int idTipo, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The comparison is strict: with qopt 10, a quantity of 9 is listed and 10 is not. A NULL on
    // either side also keeps the row out.
    query.prepare(QStringLiteral(
        "select item.item_nome, estoque.quant, estoque.qopt from estoque "
        "inner join preco on estoque.id_preco=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "inner join tipo on item.id_tipo=tipo.id_tipo "
        "where estoque.quant < estoque.qopt and tipo.id_tipo=:tipo order by item.item_nome"));
    query.bindValue(QStringLiteral(":tipo"), idTipo);
    return readInto(query, model);
}

// ---- goods receipt ---------------------------------------------------------------

namespace {
// Quantities go to their decimal columns as exact text with four decimals,
// as many as a fiscal document gives.
QString quantidade(double qtde)
{
    // Missing decimals are filled and further ones rounded: 2.5 becomes "2.5000" and 1.23456
    // becomes "1.2346".
    return QString::number(qtde, 'f', 4);
}
} // namespace

// Saves one received item: id 0 inserts a new row, any other id updates that row. An empty result
// means success, and any other text is the error, so callers test for emptiness rather than for a
// bool.
QString QueryUtility::GravarEntrada(int id, qint64 data, const QString &numnf, const QString &cean,
                                    const QString &descr, MoneyPerUnit custo, double qtde, const QString &ncm,
                                    const QString &cfop, const QString &csosn, const QString &orig,
                                    const QString &cstpis, const QString &ppis, const QString &vpis,
                                    const QString &cstcofins, const QString &pcofins, const QString &vcofins,
                                    const QString &chave)
{
    // The fiscal columns are whole numbers: a text that is not one (a rate
    // written with a decimal point) is stored as 0.
    auto whole = [](const QString &text) { return text.trimmed().toInt(); };
    QSqlQuery query;
    if (id == 0) {
        // A new receipt starts with entrada and qtde_ins at 0, and that status is what makes
        // LerEntrada list it.
        query.prepare(QStringLiteral(
            "insert into entrada (data, notafiscal, cean, descricao, custo, qtde, entrada, ncm, cfop, csosn, orig, "
            "piscst, pisvaliq, pisperc, cofinscst, cofinsvaliq, cofinsperc, qtde_ins, chave) values (:data, "
            ":notafiscal, :cean, :descricao, :custo, :qtde, 0, :ncm, :cfop, :csosn, :orig, :piscst, :pisvaliq, "
            ":pisperc, :cofinscst, :cofinsvaliq, :cofinsperc, 0, :chave)"));
        query.bindValue(QStringLiteral(":chave"), chave);
        // ncm and cfop are bound as text, while the codes below pass through whole and lose
        // leading zeros: "07" is stored as 7 and a blank text as 0.
        query.bindValue(QStringLiteral(":ncm"), ncm);
        query.bindValue(QStringLiteral(":cfop"), cfop);
        query.bindValue(QStringLiteral(":csosn"), whole(csosn));
        query.bindValue(QStringLiteral(":orig"), whole(orig));
        query.bindValue(QStringLiteral(":piscst"), whole(cstpis));
        // The parameter list has ppis before vpis, while the columns come the other way round.
        // Binding by name keeps them straight: vpis goes to pisvaliq and ppis to pisperc, and the
        // cofins pair works alike.
        query.bindValue(QStringLiteral(":pisvaliq"), whole(vpis));
        query.bindValue(QStringLiteral(":pisperc"), whole(ppis));
        query.bindValue(QStringLiteral(":cofinscst"), whole(cstcofins));
        query.bindValue(QStringLiteral(":cofinsvaliq"), whole(vcofins));
        query.bindValue(QStringLiteral(":cofinsperc"), whole(pcofins));
    } else {
        // An update leaves the tax codes, the rates and chave as first stored; the arguments for
        // them are ignored here.
        query.prepare(QStringLiteral(
            "update entrada set data=:data, notafiscal=:notafiscal, cean=:cean, descricao=:descricao, custo=:custo, "
            "qtde=:qtde where id_entrada=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    }
    // Both statements use these six placeholders, so they are bound once after the branch. They
    // cannot move above it, because a value must be bound after prepare.
    query.bindValue(QStringLiteral(":data"), data);
    query.bindValue(QStringLiteral(":notafiscal"), whole(numnf));
    query.bindValue(QStringLiteral(":cean"), cean);
    query.bindValue(QStringLiteral(":descricao"), descr);
    query.bindValue(QStringLiteral(":custo"), custo.toSql());
    query.bindValue(QStringLiteral(":qtde"), quantidade(qtde));
    if (exec(query))
        return QString();
    const QString error = query.lastError().text();
    // An error without a text must still read as a failure.
    return error.trimmed().isEmpty() ? QStringLiteral("erro") : error;
}

bool QueryUtility::LerEntrada(const QString &filtro, QSqlQueryModel *model)
{
    const Utility::WordFilter descricao = Utility::AdvancedFilter(filtro, QStringLiteral("descricao"));
    QSqlQuery query;
    // Only rows with status 0 are listed. AND binds tighter than OR, so without the parentheses a
    // match on cean would also bring back rows whose status has changed.
    query.prepare(QStringLiteral(
        "select id_entrada, data, notafiscal, descricao, cean, custo, qtde, entrada, qtde_ins from entrada "
        "where entrada=0 and (%1 or cean like :cean) order by descricao asc")
                      .arg(descricao.condition));
    descricao.bind(query);
    query.bindValue(QStringLiteral(":cean"), contains(filtro));
    const bool ok = exec(query);
    // The model gets the query even after a failure, so the returned bool is what tells an empty
    // list from a failed read.
    if (model)
        model->setQuery(query);
    if (!ok)
        qDebug() << "LerEntrada" << query.lastError().text();
    return ok;
}

// Sets the status, name and inserted quantity of a receipt. The quantity replaces the stored one
// instead of adding to it, so a repeated call with the same values changes nothing further. Any
// status other than 0 removes the row from LerEntrada's list. The stock table is not touched here;
// AtualEstoque is the method that adds to it.
bool QueryUtility::GravaStatusEntrada(int id, const QString &nome, double qtdeIns, int status)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrada set entrada=:status, qtde_ins=:ins, descricao=:nome where id_entrada=:id"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":ins"), quantidade(qtdeIns));
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":id"), id);
    if (exec(query))
        return true;
    qDebug() << "GravaStatusEntrada" << query.lastError().text();
    return false;
}
