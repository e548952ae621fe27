// The street search of the customer dialog: the state and city boxes and the
// delivered streets that match the typed street, neighbourhood or postcode,
// searched once a second while the texts change.
#include "ui_cliente.h"

#include "app/advancedfilter.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "app/tabelascep.h"
#include "common/helpers.h"
#include "customers/cliente.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
QString contains(const QString &text)
{
    return QStringLiteral("%") + text + QStringLiteral("%");
}

// The postcode and both word filters of a street search.
template <typename Query>
void bindFiltros(Query &query, const QString &cep, const Utility::WordFilter &nomeRua,
                 const Utility::WordFilter &nomeBairro)
{
    // A whole postcode is the column's whole value (the postal tables keep
    // eight digits): matched from its start it is found by the postcode key
    // instead of a read of every street of the city.
    query.bindValue(QStringLiteral(":cep"), cep.size() == 8 ? cep + QLatin1Char('%') : contains(cep));
    nomeRua.bind(query);
    nomeBairro.bind(query);
}

// The city's streets by neighbourhood fee: the list is emptied first, so a
// refused search shows no street.
template <typename Query>
void lerRuasCidade(Query &query, int loc, const QString &cep, const Utility::WordFilter &nomeRua,
                   const Utility::WordFilter &nomeBairro, QSqlQueryModel *ruas)
{
    query.bindValue(QStringLiteral(":loc"), loc);
    bindFiltros(query, cep, nomeRua, nomeBairro);
    ruas->clear();
    if (!QueryUtility::exec(query)) {
        qDebug() << "error " << query.lastError().text();
        return;
    }
    QueryUtility::fillModel(ruas, query);
}

// The delivered streets by distance: a refused search leaves the list as
// it was.
template <typename Query>
bool lerRuasAtendidas(Query &query, const QString &cep, const Utility::WordFilter &nomeRua,
                      const Utility::WordFilter &nomeBairro, QSqlQueryModel *ruas, const char *onde)
{
    bindFiltros(query, cep, nomeRua, nomeBairro);
    if (!QueryUtility::exec(query)) {
        qDebug() << onde << query.lastError().text();
        return false;
    }
    ruas->clear();
    return QueryUtility::fillModel(ruas, query);
}
} // namespace

// ---------------------------------------------------------------- states and cities

void Cliente::lerEstados(const QString &base, QSqlQueryModel *model)
{
    if (!QueryUtility::LerEstados(TabelasCep::daConfig(base), model))
        qWarning() << "Cliente: os estados não puderam ser lidos";
}

void Cliente::leCidadesbyUf(const QString &uf, QSqlQueryModel *model, const QString &base)
{
    if (!QueryUtility::leCidadesbyUf(TabelasCep::daConfig(base), uf, model))
        Utility::critical(this, QStringLiteral("Cliente"), QStringLiteral("Erro na leitura das cidades!"));
}

void Cliente::lecidades2(const QString &base, QSqlQueryModel *model)
{
    const TabelasCep &t = TabelasCep::daConfig(base);
    // By distance with the newer tables, the delivered streets keep their
    // own copy of the city.
    const bool lido = t.nova && !taxaPorBairro() ? QueryUtility::leCidades2V2Rua(model)
                                                 : QueryUtility::leCidades2(t, model);
    if (!lido)
        Utility::critical(this, QStringLiteral("Cliente"), QStringLiteral("Erro na leitura das cidades!"));
}

void Cliente::carregaEstadosCidades()
{
    lerEstados(bdCep, modalestados);
    QComboBox *estados = ui->comboBox_estados;
    estados->clear();
    for (int r = 0; r < modalestados->rowCount(); ++r)
        estados->addItem(modalestados->index(r, 0).data().toString(), modalestados->index(r, 1).data().toString());
    const int indice = estados->findData(lojaTexto(LojaEstado), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui->comboBox_cidade->clear();
    if (indice < 0) {
        estados->setCurrentIndex(-1);
        return;
    }
    estados->setCurrentIndex(indice);
    ufe = estados->itemData(indice).toString();
    lecidades2(bdCep, modalcidades);
    for (int r = 0; r < modalcidades->rowCount(); ++r) {
        const QString nome = modalcidades->index(r, 0).data().toString();
        ui->comboBox_cidade->addItem(nome, nome);
    }
    const int cidadeLoja = ui->comboBox_cidade->findData(lojaTexto(LojaCidade));
    ui->comboBox_cidade->setCurrentIndex(cidadeLoja);
    if (cidadeLoja >= 0)
        escolheCidade(cidadeLoja);
}

// The city of entry index of the city box (the city model's row).
void Cliente::escolheCidade(int index)
{
    if (index < 0 || index >= modalcidades->rowCount())
        return;
    cidade = modalcidades->index(index, 0).data().toString();
    loc_nu_sequencial = modalcidades->index(index, 1).data().toInt();
}

void Cliente::on_comboBox_estados_activated(int index)
{
    if (index < 0)
        return;
    ufe = ui->comboBox_estados->itemData(index).toString();
    ui->comboBox_cidade->clear();
    leCidadesbyUf(ufe, modalcidades, bdCep);
    for (int r = 0; r < modalcidades->rowCount(); ++r) {
        const QString nome = modalcidades->index(r, 0).data().toString();
        ui->comboBox_cidade->addItem(nome, nome);
    }
    if (ui->comboBox_cidade->count() > 0) {
        ui->comboBox_cidade->setCurrentIndex(0);
        escolheCidade(0);
    } else {
        cidade.clear();
        loc_nu_sequencial = 0;
    }
}

void Cliente::on_comboBox_cidade_activated(int index)
{
    escolheCidade(index);
    nomerua.clear();
    nomebairro.clear();
}

// ---------------------------------------------------------------- the street queries

bool Cliente::checkFiltro(QString *rua, QString *bairro, QString *cep)
{
    const QString texto = rua->trimmed();
    if (texto.size() == 8 && texto.toInt() > 0) {
        *cep = texto;
        rua->clear();
        bairro->clear();
        return true;
    }
    return false;
}

void Cliente::LerRuasEntrega(QString rua, QString bairro, QString cep, const QString &base)
{
    const TabelasCep &t = TabelasCep::daConfig(base);
    if (taxaPorBairro())
        leruasBairro(t, rua, bairro, cep, tipoloja);
    else if (t.nova)
        leruas_ruaV2(rua, bairro, cep);
    else
        leruas_rua(rua, bairro, cep);
}

void Cliente::leruas_bairro(QString rua, QString bairro, QString cep, int tipo)
{
    leruasBairro(TabelasCep::correios(), rua, bairro, cep, tipo);
}

void Cliente::leruas_bairroV2(QString rua, QString bairro, QString cep, int tipo)
{
    leruasBairro(TabelasCep::cepbr(), rua, bairro, cep, tipo);
}

void Cliente::leruasBairro(const TabelasCep &t, QString rua, QString bairro, QString cep, int tipo)
{
    checkFiltro(&rua, &bairro, &cep);
    // The form holds the street as the list shows it, type and name: the
    // words are looked for in the full name.
    const Utility::WordFilter nomeRua = Utility::AdvancedFilter(rua, QLatin1String(t.ruaNomeCompleto));
    const Utility::WordFilter nomeBairro = Utility::AdvancedFilter(bairro, QLatin1String(t.bairroNome));
    const QString entregaAtiva = tipo == 0 ? QStringLiteral("and entrega.ativo=1") : QString();
    // A whole postcode is found by the postcode key; the city's list walks
    // its neighbourhoods in name order instead.
    if (cep.size() != 8) {
        SqlStatement caminhada;
        caminhada.prepare(sqlRuasCidadePorBairro(t, nomeRua, nomeBairro, tipo));
        caminhada.bindValue(QStringLiteral(":loc"), loc_nu_sequencial);
        bindFiltros(caminhada, cep, nomeRua, nomeBairro);
        modalruas->clear();
        if (QueryUtility::exec(caminhada)) {
            QueryUtility::fillModel(modalruas, caminhada);
            return;
        }
        // Without the keys it walks (a database whose upgrade has not made
        // them), the whole city is read and sorted as before.
        qDebug() << "leruasBairro" << caminhada.lastError().text();
    }
    // One row per street: a neighbourhood with several rows in entrega, or
    // streets sharing a postcode (a town with one CEP), list it once each.
    SqlStatement query;
    query.prepare(t.sql(QStringLiteral(
                            "select {ruaTipo}, {ruaNome}, {ruaNomeCompleto} as log_nome, {bairroNome}, entrega.valor, "
                            "{bairroChave}, {ruaChave}, {ruaCep} from {ruas} "
                            "left join {bairros} on {ruaBairro}={bairroChave} "
                            "left join entrega on {ruaBairro}=entrega.bai_nu_sequencial "
                            "where {ruaCidade}=:loc and %1 and %2 and {ruaCep} like :cep %3 "
                            "group by {ruaChave} order by {bairroNome}, log_nome limit 50"))
                      .arg(nomeRua.condition, nomeBairro.condition, entregaAtiva));
    lerRuasCidade(query, loc_nu_sequencial, cep, nomeRua, nomeBairro, modalruas);
}

QString Cliente::sqlRuasCidadePorBairro(const TabelasCep &t, const Utility::WordFilter &nomeRua,
                                        const Utility::WordFilter &nomeBairro, int tipo)
{
    // The list shows the first 50 streets in neighbourhood then street name
    // order, of a city with tens of thousands. Grouping and sorting them all
    // for 50 took most of a second; instead the city's neighbourhoods are
    // walked in name order by their key (city, name), each one's streets by
    // theirs (city, neighbourhood, name), until 50 matching streets are
    // found: the name of the last one's neighbourhood bounds the list, and
    // only the streets of the neighbourhoods up to it (that one's too, as a
    // name may be shared) are sorted. Fewer than 50 found are all there
    // are; none found bounds the list to nothing. The rows are those of the
    // whole city's sort: the same columns, filters, one row per street and
    // order, a street's neighbourhood being one of its city's (as the
    // postal tables and the street registration keep them). The walk and
    // the list share the words' placeholders.
    const QString filtros = QStringLiteral("%1 and %2 and {ruaCep} like :cep").arg(nomeRua.condition, nomeBairro.condition);
    const QString juntaRuas = QStringLiteral("inner join {ruas} force index (" GESTAO_CHAVE_RUAS_CIDADE ") on "
                                             "{ruaCidade}={bairroCidade} and {ruaBairro}={bairroChave} ");
    const QString ultimoBairro =
        QStringLiteral("(select max(primeiras.nome) from (select straight_join {bairroNome} as nome from {bairros} "
                       "%1where {bairroCidade}=:loc and %2 %3 order by {bairroNome} limit 50) primeiras)")
            .arg(juntaRuas, filtros,
                 tipo == 0 ? QStringLiteral("and (select count(*) from entrega where "
                                            "entrega.bai_nu_sequencial={bairroChave} and entrega.ativo=1) > 0")
                           : QString());
    return t.sql(QStringLiteral("select straight_join {ruaTipo}, {ruaNome}, {ruaNomeCompleto} as log_nome, {bairroNome}, "
                                "entrega.valor, {bairroChave}, {ruaChave}, {ruaCep} from {bairros} %1"
                                "left join entrega on {ruaBairro}=entrega.bai_nu_sequencial "
                                "where {bairroCidade}=:loc and %2 %3 and {bairroNome} <= %4 "
                                "group by {ruaChave} order by {bairroNome}, log_nome limit 50")
                     .arg(juntaRuas, filtros, tipo == 0 ? QStringLiteral("and entrega.ativo=1") : QString(),
                          ultimoBairro));
}

QString Cliente::faltaParaRua() const
{
    const TabelasCep &t = TabelasCep::daConfig(bdCep);
    auto existe = [](SqlStatement &q) { return QueryUtility::exec(q) && q.next(); };
    if (!taxaPorBairro()) {
        SqlStatement ruasAtivas;
        ruasAtivas.prepare(QStringLiteral("select 1 from entrega_ruas where ativo=1 limit 1"));
        if (!existe(ruasAtivas))
            return QStringLiteral("Nenhuma rua na área de entrega: ponha as ruas em \"Área de Entrega\".");
        return QString();
    }
    if (ufe.isEmpty() || ui->comboBox_estados->currentIndex() < 0)
        return QStringLiteral("Escolha o Estado e a Cidade da entrega.");
    if (loc_nu_sequencial == 0) {
        if (ui->comboBox_cidade->count() == 0)
            return QStringLiteral("Nenhuma cidade deste estado na área de entrega (\"Área de Entrega\").");
        return QStringLiteral("Escolha a Cidade da entrega.");
    }
    SqlStatement ruasCidade;
    ruasCidade.prepare(t.sql(QStringLiteral("select 1 from {ruas} where {ruaCidade}=:loc limit 1")));
    ruasCidade.bindValue(QStringLiteral(":loc"), loc_nu_sequencial);
    if (!existe(ruasCidade))
        return QStringLiteral("Nenhuma rua de %1 cadastrada: use \"Cadastro Rua\".").arg(cidade);
    if (tipoloja != 0)
        return QString();
    SqlStatement atendidas;
    atendidas.prepare(t.sql(QStringLiteral("select 1 from {ruas} inner join entrega on {ruaBairro}=entrega.bai_nu_sequencial "
                                           "where {ruaCidade}=:loc and entrega.ativo=1 limit 1")));
    atendidas.bindValue(QStringLiteral(":loc"), loc_nu_sequencial);
    if (!existe(atendidas))
        return QStringLiteral("Nenhum bairro de %1 na área de entrega (\"Área de Entrega\").").arg(cidade);
    return QString();
}

bool Cliente::leruas_rua(QString rua, QString bairro, QString cep)
{
    checkFiltro(&rua, &bairro, &cep);
    const Utility::WordFilter nomeRua = Utility::AdvancedFilter(rua, QStringLiteral("log_logradouro.log_nome"));
    const Utility::WordFilter nomeBairro = Utility::AdvancedFilter(bairro, QStringLiteral("log_bairro.bai_no"));
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_logradouro.log_nome, "
        "log_bairro.bai_no, entrega_ruas.valor, log_bairro.bai_nu_sequencial, log_logradouro.log_nu_sequencial, "
        "log_logradouro.cep, entrega_ruas.id_entregaruas from entrega_ruas "
        "inner join log_logradouro on entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial "
        "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
        "where entrega_ruas.ativo=1 and %1 and %2 and log_logradouro.cep like :cep "
        "order by log_bairro.bai_no, log_logradouro.log_nome limit 50")
                      .arg(nomeRua.condition, nomeBairro.condition));
    return lerRuasAtendidas(query, cep, nomeRua, nomeBairro, modalruas, "error ");
}

bool Cliente::leruas_ruaV2(QString rua, QString bairro, QString cep)
{
    checkFiltro(&rua, &bairro, &cep);
    const Utility::WordFilter nomeRua = Utility::AdvancedFilter(rua, QStringLiteral("entrega_ruas.log_nome"));
    const Utility::WordFilter nomeBairro = Utility::AdvancedFilter(bairro, QStringLiteral("entrega_ruas.bairro"));
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select tipo_log, log_no, log_nome, bairro, valor, id_bairro, log_nu_sequencial, log_nu_sequencial, "
        "id_entregaruas from entrega_ruas where ativo=1 and %1 and %2 and log_nu_sequencial like :cep "
        "order by bairro, log_nome limit 50")
                      .arg(nomeRua.condition, nomeBairro.condition));
    return lerRuasAtendidas(query, cep, nomeRua, nomeBairro, modalruas, "leruas_ruaV2 ");
}

// ---------------------------------------------------------------- the list

void Cliente::MostrarRuas()
{
    QTableView *view = ui->tableView_enderecos;
    if (view->model() != modalruas)
        view->setModel(modalruas);
    const bool porBairro = taxaPorBairro();
    modalruas->setHeaderData(RuaNomeCompleto, Qt::Horizontal, QStringLiteral("Rua"));
    modalruas->setHeaderData(RuaBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    modalruas->setHeaderData(RuaCep, Qt::Horizontal, QStringLiteral("CEP"));
    modalruas->setHeaderData(RuaValor, Qt::Horizontal,
                             porBairro ? QStringLiteral("Taxa de\nEntrega") : QStringLiteral("km"));
    for (int c : {int(RuaTipo), int(RuaNome), int(RuaBaiNu), int(RuaLogNu), int(RuaIdEntrega)})
        view->hideColumn(c);
    view->setColumnHidden(RuaValor, tipoloja != 0);
    view->setColumnWidth(RuaNomeCompleto, 250);
    view->setColumnWidth(RuaBairro, 70);
    view->setColumnWidth(RuaCep, 50);
    view->setColumnWidth(RuaValor, 70);
    view->setWordWrap(true);
    view->resizeColumnsToContents();

    const int linhas = modalruas->rowCount();
    ui->label_result->setText(QString::number(linhas));
    const float kmPrimeiraRua = linhas > 0 ? modalruas->index(0, RuaValor).data().toFloat() : 0;
    distanciaLoja = kmPrimeiraRua;
    if (linhas == 1) {
        const QVariant valor = modalruas->index(0, RuaValor).data();
        if (porBairro) {
            setTaxaBase(Money::fromVariant(valor));
        } else {
            const float kmGravado = valor.toFloat();
            const double kmRua = valor.isNull() ? -1.0 : kmGravado;
            setTaxaBase(taxaPorDistancia(kmRua, modalruas->index(0, RuaBaiNu).data().toInt()));
        }
    }
    mostraTaxa();
}

void Cliente::Task_SearchAddress(QString *rua, QString *bairro, QString *cep)
{
    const QString textoRua = ui->lineEdit_rua->text();
    const QString textoBairro = ui->lineEdit_bairro->text();
    if (textoRua == *rua && textoBairro == *bairro)
        return;
    if (textoRua.isEmpty())
        log_nu = 0;
    *rua = textoRua;
    *bairro = textoBairro;
    const QStringList palavrasRua = textoRua.split(QLatin1Char(' '));
    const QStringList palavrasBairro = textoBairro.split(QLatin1Char(' '));

    LerRuasEntrega(textoRua, textoBairro, *cep, bdCep);
    MostrarRuas();
    cep->clear();

    if (modalruas->rowCount() == 0 && coordCliente.isEmpty()) {
        // What keeps any street from being found comes first: the typed
        // words are no help until a city with delivered streets is chosen.
        QString dica = faltaParaRua();
        if (dica.isEmpty()) {
            if (bai_nu == 0)
                dica = QStringLiteral("Experimente SOMENTE UMA dessas palavras, ou faça NOVA pesquisa:");
            for (const QString &p : palavrasRua.size() > 1 ? palavrasRua : palavrasBairro)
                dica += p + QLatin1Char(' ');
        }
        ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: yellow }"));
        ui->label_warning->setText(dica);
        if (taxaPorBairro() && !textoBairro.isEmpty()) {
            setTaxaBase(procuraBairro(bai_nu));
            mostraTaxa();
        }
    } else {
        ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: transparent }"));
        ui->label_warning->clear();
    }

    if (coordCliente.isEmpty())
        ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    else if (!textoRua.isEmpty())
        ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: green }"));
    else
        ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: red }"));
}
