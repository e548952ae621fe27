/*
 * Reads and writes customers, their addresses, delivery fees, condominiums and the postcode
 * tables. Nearly every method builds one SQL text, binds the caller's values, runs it through exec
 * and hands the rows to the caller's model, often by way of the local runInto. Failures go back in
 * the return value, whose codes differ from method to method, so check them before adding a
 * caller. The customer searches share one builder, which first asks whether the typed word is rare
 * enough for a narrower read. The postcode readers have one body for two sets of tables, and thin
 * overloads pick the set.
 */
#include "app/advancedfilter.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/sqlstatement.h"
#include "app/tabelascep.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Lets LIKE find the text anywhere in a column: "ana" becomes "%ana%". Nothing is escaped, so a %
// or _ typed by the user still works as a wildcard.
QString contains(const QString &text)
{
    return QStringLiteral("%") + text + QStringLiteral("%");
}

// The model takes the result when the statement ran and is emptied otherwise.
template <typename Query>
bool runInto(Query &query, QSqlQueryModel *model)
{
    // Emptying the model on failure keeps rows of an earlier search from passing for the result of
    // this one. The model may be null on this path.
    if (!QueryUtility::exec(query)) {
        if (model)
            model->clear();
        return false;
    }
    // True therefore needs both steps: the statement ran and fillModel accepted its result.
    return QueryUtility::fillModel(model, query);
}

// The key of the first row a statement on one id returns; 0 for none,
// nothing when the statement failed.
template <typename Query>
std::optional<int> primeiroId(Query &query, const QString &sql, int id)
{
    query.prepare(sql);
    // The SQL handed in must name its one parameter :id. Zero can mean "no row" only as long as no
    // real key is 0.
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query))
        return std::nullopt;
    return query.next() ? query.value(0).toInt() : 0;
}

// Counts by walking the result, so the statement should select little. A failure gives -1, which
// callers must tell apart from a count before reading nonzero as "found".
int countRows(QSqlQuery &query)
{
    if (!QueryUtility::exec(query))
        return -1;
    int n = 0;
    while (query.next())
        ++n;
    return n;
}

// The schema changes that build the customer search's fragments; the search
// uses them only when every one is in place.
constexpr int kFirstCustomerSearchMigration = 590;
// Both bounds are inclusive, and the number of migrations expected is worked out from them: 596 -
// 590 + 1 = 7. A further migration that the fragments depend on has to widen this range.
constexpr int kLastCustomerSearchMigration = 596;
// Characters kept of each fragment (busca_cliente.fragmento).
constexpr int kCustomerFragmentLength = 20;
// A word found in fewer fragments than this narrows the search by itself; a
// more common one is met at once by the plain search, which stops at its
// limit.
constexpr int kRareCustomerFragments = 500;

// The start of the fragments a text typed as one word must have: the word
// lies inside a word of the name or anywhere in a telephone, so it starts
// one of their endings. Empty when the text is no such word (blanks split
// it, wildcards keep their meaning, a longer text is cut in the fragments),
// when the fragments are not built yet or when the word is common.
QString rareWordStart(const QString &procura)
{
    // A text of exactly 20 characters can still equal a whole fragment; one of 21 could match
    // none, so it goes to the plain search.
    if (procura.isEmpty() || procura.size() > kCustomerFragmentLength)
        return QString();
    // One such character anywhere is enough to give up the shortcut. A trailing backslash, for
    // instance, would escape the % appended below and turn it into a literal character.
    for (const QChar c : procura)
        if (c == QLatin1Char(' ') || c == QLatin1Char('\'') || c == QLatin1Char('%') || c == QLatin1Char('_')
            || c == QLatin1Char('\\'))
            return QString();
    // The wildcard stands only at the end, so the pattern is a prefix ("silv%"), a form that an
    // index can serve, unlike "%silv%".
    const QString start = procura + QLatin1Char('%');
    SqlStatement query;
    // One round trip brings both numbers: how many of the migrations are recorded, and how many
    // fragments match. The inner limit stops the count at 500, so a very common word costs no full
    // count and a result of 500 means "500 or more".
    query.prepare(QStringLiteral("select (select count(distinct numero) from atualizacao where numero between %1 and %2),"
                                 " (select count(*) from (select 1 from busca_cliente where fragmento like :inicio"
                                 " limit %3) f)")
                      .arg(kFirstCustomerSearchMigration)
                      .arg(kLastCustomerSearchMigration)
                      .arg(kRareCustomerFragments));
    query.bindValue(QStringLiteral(":inicio"), start);
    // All 7 migrations must be there and at most 499 fragments may match. If the fragment table
    // does not exist the statement fails and lands here too. An empty answer only selects the
    // plain search, so a failure at this point costs speed and not results.
    if (!QueryUtility::exec(query) || !query.next()
        || query.value(0).toInt() != kLastCustomerSearchMigration - kFirstCustomerSearchMigration + 1
        || query.value(1).toInt() >= kRareCustomerFragments)
        return QString();
    return start;
}

// The customer search: every word of the text in the name, or the whole text
// in one of the two telephones; the first customers by number. A rare word
// reads only the customers its fragments name, checked with the same
// patterns.
void prepareCustomerSearch(SqlStatement &query, const QString &procura, bool bindLimit)
{
    // The filter comes in two halves: its condition is pasted into the SQL text, and its values
    // are bound once the statement has been prepared. Using one half without the other leaves
    // placeholders unmatched.
    const Utility::WordFilter nome = Utility::AdvancedFilter(procura, QStringLiteral("cliente.nome"), true);
    // This runs a statement of its own when the text passes the character checks, before the main
    // one is prepared.
    const QString start = rareWordStart(procura);
    // DISTINCT is needed because several fragments of one customer can match: in "Ana Mariana"
    // both words have an ending that starts with "ana", and the customer would be listed twice.
    // STRAIGHT_JOIN makes the server read the few candidates first and then look up their
    // customers, instead of walking the whole customer table.
    const QString from = start.isEmpty()
        ? QStringLiteral("FROM cliente ")
        : QStringLiteral("FROM (SELECT DISTINCT id_cliente AS candidato FROM busca_cliente WHERE fragmento like :inicio)"
                         " candidatos STRAIGHT_JOIN cliente ON cliente.id_cliente=candidatos.candidato ");
    // The narrowing sits in the FROM part, so the OR terms of the WHERE cannot bring back
    // customers outside the candidates. The three pieces go in with a single arg call, which never
    // rescans inserted text for %1 to %3. With bindLimit the caller must bind :limite itself
    // before running the statement.
    query.prepare(QStringLiteral("SELECT cliente.id_cliente, cliente.nome, cliente.fone, cliente.celular, cliente.email, "
                                 "cliente.obscliente, cliente.rg, cliente.cpf, cliente.nasc %1"
                                 "WHERE %2 or (cliente.fone like :procura ) or (cliente.celular like :procura ) "
                                 "ORDER BY cliente.id_cliente limit %3")
                      .arg(from, nome.condition, bindLimit ? QStringLiteral(":limite") : QStringLiteral("20")));
    nome.bind(query);
    // The telephones are matched against the text as typed, blanks included, and not word by word
    // as the name is.
    query.bindValue(QStringLiteral(":procura"), contains(procura));
    if (!start.isEmpty())
        query.bindValue(QStringLiteral(":inicio"), start);
}
} // namespace

// ---- customers -------------------------------------------------------------

bool QueryUtility::LerClientebyNome(Login *, const QString &procura, QSqlQueryModel *cliente)
{
    SqlStatement query;
    // With false the limit is the fixed 20, so nothing is left to bind here.
    prepareCustomerSearch(query, procura, false);
    // A failed read is a failure, not "no customer".
    const bool ok = exec(query);
    // The result goes to the model on both outcomes, unlike in runInto, so the return value and
    // not the model tells a failed read from an empty search. A null model is accepted.
    if (cliente) {
        cliente->clear();
        cliente->setQuery(query.query());
    }
    if (!ok)
        qDebug() << " não leu cliente " << query.lastError().text();
    return ok;
}

// The same search as LerClientebyNome, but with the caller's limit and with the model emptied on
// failure.
bool QueryUtility::lerCliente(const QString &procura, QSqlQueryModel *model, int limite)
{
    SqlStatement query;
    prepareCustomerSearch(query, procura, true);
    // MySQL refuses a negative LIMIT, so such a value becomes 0, which returns no rows.
    query.bindValue(QStringLiteral(":limite"), qMax(0, limite));
    if (runInto(query, model))
        return true;
    qDebug() << "lerCliente" << query.lastError().text();
    return false;
}

// Returns 0 when the customer was found, 1 when there is none and -1 when the read failed. Zero is
// the success here, the reverse of LerCliente below.
int QueryUtility::LerDadosCliente(int id, QSqlQueryModel *cliente)
{
    SqlStatement query;
    query.prepare(QStringLiteral("SELECT cliente.nome, cliente.fone, cliente.celular, id_cliente, obscliente "
                                 "FROM cliente WHERE (cliente.id_cliente=:id)"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << "LerDadosCliente" << query.lastError().text();
        return -1;
    }
    // The model is left as it was when there is no row, and likewise on failure, so callers must
    // look at the code before using the model.
    if (!query.next())
        return 1;
    fillModel(cliente, query);
    return 0;
}

// Uses the codes of LerDadosCliente: 0 found, 1 nothing found, -1 failed. The text is one pattern
// for name and telephones alike, so "ana silva" does not find "Ana Maria Silva", and at most 50
// rows come back.
int QueryUtility::ProcuraCliente(const QString &procura, QSqlQueryModel *cliente)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select nome, fone, celular, id_cliente from cliente"
                                 " where nome like :procura or fone like :procura or celular like :procura limit 50"));
    query.bindValue(QStringLiteral(":procura"), contains(procura));
    if (!exec(query)) {
        qDebug() << "ProcuraCliente" << query.lastError().text();
        return -1;
    }
    if (!query.next())
        return 1;
    fillModel(cliente, query);
    return 0;
}

// The id is that of an order, not of a customer: the customer is reached through the order's
// delivery address. Returns 1 when the statement ran, even if it found no row, and 0 when it
// failed.
int QueryUtility::LerCliente(Login *, int id, QSqlQueryModel *cliente)
{
    QSqlQuery query;
    // The inner joins drop an order whose address or customer is not found. The left joins keep
    // addresses outside any condominium, with the condominium columns null.
    query.prepare(QStringLiteral(
        "select cliente.nome, cliente.fone, cliente.celular, endereco.rua, endereco.numero, endereco.bloco, "
        "endereco.apto, endereco.bairro, endereco.cidade, condominio.nome_condo, rua_condominio.nomerua, "
        "endereco.numruacondo, cliente.obscliente from pedido "
        "inner join endereco on pedido.id_endereco=endereco.id_endereco "
        "inner join cliente on endereco.id_cliente=cliente.id_cliente "
        "left join rua_condominio on endereco.id_ruacondo=rua_condominio.id_ruacondo "
        "left join condominio on rua_condominio.id_condominio=condominio.id_condominio "
        "where pedido.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << "LerCliente" << query.lastError().text();
        return 0;
    }
    fillModel(cliente, query);
    return 1;
}

// Counts the customers that match either document, or -1 on failure. A customer matching both
// counts once, while an rg held by one customer and a cpf held by another give 2.
int QueryUtility::verificaClienteCadastrado(const QString &rg, const QString &cpf)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_cliente from cliente where rg=:rg or cpf=:cpf"));
    query.bindValue(QStringLiteral(":rg"), rg);
    query.bindValue(QStringLiteral(":cpf"), cpf);
    return countRows(query);
}

// Compares the rg alone, with the same -1 for a failed read; verificaCpfCadastrado does so for the
// cpf.
int QueryUtility::verificaRgCadastrado(const QString &rg)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_cliente from cliente where rg=:rg"));
    query.bindValue(QStringLiteral(":rg"), rg);
    return countRows(query);
}

int QueryUtility::verificaCpfCadastrado(const QString &cpf)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_cliente from cliente where cpf=:cpf"));
    query.bindValue(QStringLiteral(":cpf"), cpf);
    return countRows(query);
}

// ---- addresses and delivery fees ---------------------------------------------

bool QueryUtility::LerEndereco(int id, bool modo, QSqlQueryModel *endereco)
{
    // In neighbourhood mode an address outside the delivery list is not
    // offered at all; in distance mode it is listed without a fee.
    const QString fee = modo ? QStringLiteral("entrega") : QStringLiteral("entrega_ruas");
    // The table joined here must be the one named in fee, because the select list takes its fee
    // columns from that name. The modes also match on different keys: the neighbourhood's in one,
    // the street's in the other.
    const QString join = modo
        ? QStringLiteral("inner join entrega on endereco.bai_nu_sequencial=entrega.bai_nu_sequencial")
        : QStringLiteral("left join entrega_ruas on endereco.log_nu_sequencial=entrega_ruas.log_nu_sequencial");
    SqlStatement query;
    // The list's fee and the condominium's fee both have columns called valor, percentual and
    // extra, so only their position tells them apart: the list's come first. Keep the order when
    // adding columns.
    query.prepare(QStringLiteral(
        "select endereco.id_endereco, endereco.id_cliente, endereco.rua, endereco.numero, endereco.bloco, "
        "endereco.apto, endereco.bairro, endereco.cep, endereco.cidade, endereco.estado, "
        "%1.valor, %1.percentual, %1.extra, endereco.id_ruacondo, condominio.nome_condo, condominio.valor, "
        "condominio.percentual, condominio.extra, %1.valorred from endereco %2 "
        "left join rua_condominio on endereco.id_ruacondo=rua_condominio.id_ruacondo "
        "left join condominio on rua_condominio.id_condominio=condominio.id_condominio "
        "where endereco.id_cliente=:id")
                      .arg(fee, join));
    query.bindValue(QStringLiteral(":id"), id);
    if (runInto(query, endereco))
        return true;
    qDebug() << "LerEndereco" << query.lastError().text();
    return false;
}

// True says that the statement ran; an id that matches no address also gives true.
bool QueryUtility::updateDistancia(int id, double distancia)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update endereco set km=:distancia where id_endereco=:id"));
    query.bindValue(QStringLiteral(":distancia"), distancia);
    query.bindValue(QStringLiteral(":id"), id);
    return exec(query);
}

// Takes the street's key and returns the key of its active delivery row. There are three outcomes:
// no value when the read failed, 0 when the street is not active, otherwise the row's key. Testing
// only has_value would take an inactive street for an active one.
std::optional<int> QueryUtility::RuaAtiva(int id)
{
    SqlStatement query;
    const std::optional<int> found = primeiroId(
        query, QStringLiteral("select id_entregaruas from entrega_ruas where log_nu_sequencial=:id and ativo=1"), id);
    // The -1 exists only in the log, where it keeps a failed read apart from the 0 of "not
    // active".
    qDebug() << query.lastError().text() << "aqui" << found.value_or(-1);
    return found;
}

// The neighbourhood counterpart of RuaAtiva, with the same three outcomes.
std::optional<int> QueryUtility::BairroAtivo(int id)
{
    SqlStatement query;
    const std::optional<int> found =
        primeiroId(query, QStringLiteral("select id_entrega from entrega where bai_nu_sequencial=:id and ativo=1"), id);
    qDebug() << query.lastError().text() << "BairroAtivo " << found.value_or(-1);
    return found;
}

// No value means the read failed, and -1.00 (-100 cents) means the neighbourhood has no fee row,
// so callers must rule out both before adding the amount to a total. The ativo flag is not looked
// at, unlike in BairroAtivo.
std::optional<Money> QueryUtility::lerTaxaEntrega(int bai_nu)
{
    SqlStatement query;
    query.prepare(QStringLiteral("SELECT valor FROM entrega WHERE bai_nu_sequencial=:bairro"));
    query.bindValue(QStringLiteral(":bairro"), bai_nu);
    if (!exec(query)) {
        qDebug() << "lerTaxaEntrega" << query.lastError().text();
        return std::nullopt;
    }
    return query.next() ? Money::fromVariant(query.value(0)) : Money::fromCents(-100);
}

// The distance is stored in the column valor. LerEndereco in distance mode therefore returns it in
// the place where neighbourhood mode has a fee.
bool QueryUtility::atualizaEntregaRua(int id, double km)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega_ruas set valor=:km where log_nu_sequencial=:id"));
    query.bindValue(QStringLiteral(":km"), km);
    query.bindValue(QStringLiteral(":id"), id);
    const bool ok = exec(query);
    qDebug() << query.lastError().text();
    return ok;
}

bool QueryUtility::lerFaixakm(QSqlQueryModel *model)
{
    QSqlQuery query;
    // format() returns text with grouping separators, such as "1,234.50", meant for display. For
    // arithmetic, lerPrecoFaixakm reads the plain number.
    query.prepare(QStringLiteral("select idFaixakm, km, format(preco,2) as `Preço` from faixakm order by km asc"));
    if (runInto(query, model))
        return true;
    qDebug() << "lerFaixakm" << query.lastError().text();
    return false;
}

std::optional<Money> QueryUtility::lerPrecoFaixakm(double km)
{
    QSqlQuery query;
    // Each km is the upper bound of its band, and the smallest bound not below the distance wins.
    // With bands 3, 5 and 10, a distance of 4.2 takes the price of 5, while 12 finds no row and
    // yields -1.00 below.
    query.prepare(QStringLiteral("select preco from faixakm where km>=:km order by km asc limit 1"));
    // Compared as the same single-precision value the band column holds, so
    // a distance equal to a band's bound falls into that band.
    query.bindValue(QStringLiteral(":km"), double(float(km)));
    if (!exec(query)) {
        qDebug() << "lerPrecoFaixakm" << query.lastError().text();
        return std::nullopt;
    }
    return query.next() ? Money::fromVariant(query.value(0)) : Money::fromCents(-100);
}

// ---- condominiums -------------------------------------------------------------

bool QueryUtility::LerCondominios(const QString &nomecondo, QSqlQueryModel *condo)
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(nomecondo, QStringLiteral("condominio.nome_condo"));
    QSqlQuery query;
    // The inner joins resolve street, neighbourhood and city in turn, so a condominium is listed
    // only when all three are found.
    query.prepare(QStringLiteral(
        "select condominio.nome_condo, condominio.id_condominio, condominio.log_nu_sequencial, "
        "log_logradouro.log_nome, condominio.numero, log_bairro.bai_no, log_localidade.loc_no, "
        "log_localidade.ufe_sg, log_logradouro.cep, log_bairro.bai_nu_sequencial, condominio.valor "
        "from condominio "
        "inner join log_logradouro on condominio.log_nu_sequencial=log_logradouro.log_nu_sequencial "
        "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
        "inner join log_localidade on log_bairro.loc_nu_sequencial=log_localidade.loc_nu_sequencial "
        "where %1")
                      .arg(nome.condition));
    nome.bind(query);
    if (runInto(query, condo))
        return true;
    qDebug() << "LerCondominios" << query.lastError().text();
    return false;
}

bool QueryUtility::LerRuasCondominio(const QString &filtro, int id, QSqlQueryModel *ruas)
{
    qDebug() << "LerRuasCondominio" << id << filtro;
    // The same text becomes up to two filters on different columns, bound into one statement, so
    // their placeholder names must not clash.
    const Utility::WordFilter rua = Utility::AdvancedFilter(filtro, QStringLiteral("rua_condominio.nomerua"));
    QString where;
    Utility::WordFilter nome;
    // With an id the text narrows the streets of that condominium. With 0 the text may match
    // either the condominium's name or the street's, across all condominiums.
    if (id != 0) {
        where = QStringLiteral("rua_condominio.id_condominio=:id and ") + rua.condition;
    } else {
        nome = Utility::AdvancedFilter(filtro, QStringLiteral("condominio.nome_condo"));
        where = QStringLiteral("(%1 or %2)").arg(nome.condition, rua.condition);
    }
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select rua_condominio.id_ruacondo, rua_condominio.id_condominio, rua_condominio.nomerua, "
        "condominio.nome_condo, log_logradouro.log_nome, log_logradouro.cep, log_localidade.ufe_sg, "
        "log_bairro.bai_no, log_localidade.loc_nosub, log_logradouro.log_nu_sequencial, "
        "log_bairro.bai_nu_sequencial, log_localidade.loc_nu_sequencial, condominio.numero, condominio.valor "
        "from rua_condominio "
        "inner join condominio on rua_condominio.id_condominio=condominio.id_condominio "
        "inner join log_logradouro on condominio.log_nu_sequencial=log_logradouro.log_nu_sequencial "
        "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
        "inner join log_localidade on log_bairro.loc_nu_sequencial=log_localidade.loc_nu_sequencial "
        "where %1 order by rua_condominio.id_condominio desc limit 30")
                      .arg(where));
    // Both filters are bound whichever branch ran; with an id given, nome is still the default one
    // and its condition is not in the statement.
    rua.bind(query);
    nome.bind(query);
    if (id != 0)
        query.bindValue(QStringLiteral(":id"), id);
    const bool ok = runInto(query, ruas);
    qDebug() << "LerRuasCondominio" << query.lastError().text();
    return ok;
}

// ---- postcode databases -----------------------------------------------------------

bool QueryUtility::LerEstados(const TabelasCep &tabelas, QSqlQueryModel *model)
{
    SqlStatement query;
    // The names in braces are replaced by those of the chosen table set, so one text serves both
    // postcode databases and the column order stays the same.
    query.prepare(tabelas.sql(QStringLiteral("select {estadoNome}, {estadoUf} from {estados}")));
    return runInto(query, model);
}

bool QueryUtility::LerEstados(QSqlQueryModel *model)
{
    return LerEstados(TabelasCep::correios(), model);
}

bool QueryUtility::LerEstadosV2(QSqlQueryModel *model)
{
    return LerEstados(TabelasCep::cepbr(), model);
}

// Returns name, state and key, so the key is the third column; in leCidadesbyUf, which leaves the
// state out, it is the second.
bool QueryUtility::LerCidades(const TabelasCep &tabelas, const QString &ufe, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(tabelas.sql(
        QStringLiteral("select {cidadeNome}, {cidadeUf}, {cidadeChave} from {cidades} where {cidadeUf}=:ufe")));
    query.bindValue(QStringLiteral(":ufe"), ufe);
    if (runInto(query, model))
        return true;
    qDebug() << (tabelas.nova ? "LerCidadesV2" : "LerCidades") << query.lastError().text();
    return false;
}

bool QueryUtility::LerCidades(const QString &ufe, QSqlQueryModel *model)
{
    return LerCidades(TabelasCep::correios(), ufe, model);
}

bool QueryUtility::LerCidadesV2(const QString &ufe, QSqlQueryModel *model)
{
    return LerCidades(TabelasCep::cepbr(), ufe, model);
}

bool QueryUtility::leCidadesbyUf(const TabelasCep &tabelas, const QString &ufe, QSqlQueryModel *model)
{
    SqlStatement query;
    query.prepare(tabelas.sql(QStringLiteral("select {cidadeNome}, {cidadeChave} from {cidades} where {cidadeUf}=:ufe")));
    query.bindValue(QStringLiteral(":ufe"), ufe);
    return runInto(query, model);
}

bool QueryUtility::leCidadesbyUf(const QString &ufe, QSqlQueryModel *model)
{
    return leCidadesbyUf(TabelasCep::correios(), ufe, model);
}

bool QueryUtility::leCidadesbyUfV2(const QString &ufe, QSqlQueryModel *model)
{
    return leCidadesbyUf(TabelasCep::cepbr(), ufe, model);
}

bool QueryUtility::leCidades2(const TabelasCep &tabelas, QSqlQueryModel *model)
{
    SqlStatement query;
    // The join keeps only cities that occur in the delivery list. A city has one entrega row per
    // delivered neighbourhood, and the grouping folds them into a single row.
    query.prepare(tabelas.sql(QStringLiteral(
        "select {cidadeNome}, {cidadeChave} from entrega "
        "inner join {cidades} on entrega.loc_nu_sequencial={cidadeChave} group by {cidadeChave}")));
    return runInto(query, model);
}

bool QueryUtility::leCidades2(QSqlQueryModel *model)
{
    return leCidades2(TabelasCep::correios(), model);
}

bool QueryUtility::leCidades2V2(QSqlQueryModel *model)
{
    return leCidades2(TabelasCep::cepbr(), model);
}

bool QueryUtility::leCidades2V2Rua(QSqlQueryModel *model)
{
    // The delivered streets keep a copy of their city: no postcode table.
    QSqlQuery query;
    query.prepare(QStringLiteral("select cidade, id_cidade from entrega_ruas group by id_cidade"));
    return runInto(query, model);
}

bool QueryUtility::LerBairros(const TabelasCep &tabelas, const QString &filtro, int loc_nu, QSqlQueryModel *model,
                              int limite)
{
    // The filter takes the real column name instead of a name in braces, because its condition is
    // inserted after the braces have been replaced.
    const Utility::WordFilter nome = Utility::AdvancedFilter(filtro, QLatin1String(tabelas.bairroNome));
    QSqlQuery query;
    // Order matters: sql() first resolves the names, leaving %1 alone, and only then does arg()
    // insert the condition.
    query.prepare(tabelas.sql(QStringLiteral("select {bairroNome} as Bairro, {bairroChave} from {bairros} "
                                             "where {bairroCidade}=:loc_nu and %1 order by {bairroNome} limit :limite"))
                      .arg(nome.condition));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    query.bindValue(QStringLiteral(":limite"), qMax(0, limite));
    nome.bind(query);
    if (runInto(query, model))
        return true;
    qDebug() << (tabelas.nova ? "LerBairrosV2" : "LerBairros") << query.lastError().text();
    return false;
}

bool QueryUtility::LerBairros(const QString &filtro, int loc_nu, QSqlQueryModel *model, int limite)
{
    return LerBairros(TabelasCep::correios(), filtro, loc_nu, model, limite);
}

bool QueryUtility::LerBairrosV2(const QString &filtro, int loc_nu, QSqlQueryModel *model, int limite)
{
    return LerBairros(TabelasCep::cepbr(), filtro, loc_nu, model, limite);
}

bool QueryUtility::lerRuas(const TabelasCep &tabelas, const QString &filtro, int loc_nu_seq, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The parentheses around the three LIKE terms keep the city restriction on all of them;
    // without these a matching postcode in another city would be listed. The text is one pattern,
    // not split into words.
    query.prepare(tabelas.sql(QStringLiteral(
        "select {ruaTipo} as Tipo, {ruaNome} as Logradouro, {bairroNome} as Bairro, {ruaCep} as Cep, "
        "{ruaChave} as NumLog, {ruaBairro} as NumBai, {cidadeNome}, {cidadeUf}, {cidadeChave} from {ruas} "
        "inner join {bairros} on {ruaBairro}={bairroChave} "
        "inner join {cidades} on {ruaCidade}={cidadeChave} "
        "where {ruaCidade}=:loc and ({ruaNome} like :filtro or {bairroNome} like :filtro "
        "or {ruaCep} like :filtro) order by {bairroNome}, {ruaNome}")));
    query.bindValue(QStringLiteral(":loc"), loc_nu_seq);
    query.bindValue(QStringLiteral(":filtro"), contains(filtro));
    if (runInto(query, model))
        return true;
    qDebug() << (tabelas.nova ? "lerRuasV2" : "lerRuas") << query.lastError().text();
    return false;
}

bool QueryUtility::lerRuas(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model)
{
    return lerRuas(TabelasCep::correios(), filtro, loc_nu_seq, model);
}

bool QueryUtility::lerRuasV2(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model)
{
    return lerRuas(TabelasCep::cepbr(), filtro, loc_nu_seq, model);
}

// Works on the shop's own connection; the overload below lets a caller run the same steps on
// another one, for example inside its open transaction.
int QueryUtility::gravaCidade(const QString &ufe, const QString &nome)
{
    return gravaCidade(shopDb(), ufe, nome);
}

// Returns the city's key, whether it was found or just created, and 0 on any failure. All three
// statements use db, so they see rows its transaction has not committed yet.
int QueryUtility::gravaCidade(const QSqlDatabase &db, const QString &ufe, const QString &nome)
{
    QSqlQuery existe(db);
    // If a name occurs more than once in the state, the lowest key is taken, so repeated calls
    // agree.
    existe.prepare(QStringLiteral("select loc_nu_sequencial from log_localidade where ufe_sg=:ufe and loc_nosub=:nome "
                                  "order by loc_nu_sequencial limit 1"));
    existe.bindValue(QStringLiteral(":ufe"), ufe);
    existe.bindValue(QStringLiteral(":nome"), nome);
    if (!exec(existe)) {
        qDebug() << "gravaCidade" << existe.lastError().text();
        return 0;
    }
    if (existe.next())
        return existe.value(0).toInt();
    // The largest key plus 1, as the street screens draw neighbourhood and
    // street keys; the key is unique, so a station that drew the same one
    // at the same moment is refused instead of sharing it.
    QSqlQuery chave(db);
    // On an empty table max() is null, which coalesce turns into 0, making the first key 1; with
    // 41 as the largest key the new one is 42.
    if (!exec(chave, QStringLiteral("select coalesce(max(loc_nu_sequencial), 0) + 1 from log_localidade")) || !chave.next()) {
        qDebug() << "gravaCidade" << chave.lastError().text();
        return 0;
    }
    const int nova = chave.value(0).toInt();
    QSqlQuery query(db);
    // The name fills both columns because readers differ: the lookup above and LerRuasCondominio
    // use loc_nosub, while LerCondominios shows loc_no.
    query.prepare(QStringLiteral("insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) "
                                 "values (:loc_nu, :nome, :nome, :ufe)"));
    query.bindValue(QStringLiteral(":loc_nu"), nova);
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":ufe"), ufe);
    if (exec(query))
        return nova;
    qDebug() << "gravaCidade" << query.lastError().text();
    return 0;
}

bool QueryUtility::lerRuasBairro(const QString &rua, const QString &bairro, int loc_nu_sequencial,
                                 QSqlQueryModel *modalruas)
{
    const Utility::WordFilter nomeBairro = Utility::AdvancedFilter(bairro, QStringLiteral("log_bairro.bai_no"));
    const Utility::WordFilter nomeRua = Utility::AdvancedFilter(rua, QStringLiteral("log_logradouro.log_nome"));
    QSqlQuery query;
    // Asking for entrega.ativo=1 drops the rows for which the left joins found nothing, since
    // their ativo is null. Only streets in neighbourhoods with active delivery remain, at most 50.
    query.prepare(QStringLiteral(
        "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_logradouro.log_nome, "
        "log_bairro.bai_no, entrega.valor, log_bairro.bai_nu_sequencial, log_logradouro.log_nu_sequencial, "
        "log_logradouro.cep from log_logradouro "
        "left join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
        "left join entrega on log_bairro.bai_nu_sequencial=entrega.bai_nu_sequencial "
        "where entrega.ativo=1 and log_logradouro.loc_nu_sequencial=:loc and %1 and %2 "
        "order by log_bairro.bai_no, log_logradouro.log_nome limit 50")
                      .arg(nomeBairro.condition, nomeRua.condition));
    query.bindValue(QStringLiteral(":loc"), loc_nu_sequencial);
    nomeBairro.bind(query);
    nomeRua.bind(query);
    if (runInto(query, modalruas))
        return true;
    qDebug() << "lerRuasBairro" << query.lastError().text();
    return false;
}

// Tells whether a street has this postcode. False covers both "none" and a failed read, and
// nothing is logged, so it cannot prove that the postcode does not exist.
bool QueryUtility::lerCep(int cep)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select log_nu_sequencial from log_logradouro where cep=:cep"));
    query.bindValue(QStringLiteral(":cep"), cep);
    return exec(query) && query.next();
}
