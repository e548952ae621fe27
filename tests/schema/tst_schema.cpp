/*
 * Tests the schema that the upgrade builds in a real MySQL-type database, and how the upgrade
 * behaves when it runs again. One database is opened in initTestCase, the upgrade runs inside that
 * call, and the test slots then share the result in declaration order, so a test that changes rows
 * or tables mostly has to put them back. The first group compares the fresh schema with literal
 * expectations. The rest bring back an older state, usually by deleting numbers from atualizacao,
 * call SchemaUpgrade::apply, and check the schema, the data, the recorded numbers and the message
 * boxes caught by a MessageRecorder.
 */
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

namespace {

// Turns a result set into one string per row, with cells joined by '|', so that whole results can
// be compared with QCOMPARE. It runs on Qt's default connection, which must be the test database.
// A statement that fails gives the single entry "<error>" instead of an empty list, so it can't
// pass for a query that found no rows.
QStringList rows(const QString &sql)
{
    QStringList out;
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return {QStringLiteral("<error>")};
    }
    while (q.next()) {
        // NULL is spelled out because QVariant::toString would turn it into an empty string, and a
        // column without a default would then look the same as one whose default is empty.
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        // A foreign key row, for example, becomes
        // "salario|salario_ibfk_1|usuario|CASCADE|CASCADE".
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Everything of the schema that an upgrade could change.
QStringList schemaSnapshot()
{
    // The four results are appended in a fixed sequence and each query has its own order by, so
    // two snapshots of an unchanged schema are equal as lists. Without the ordering the server
    // could return the same rows in another order and the comparison would fail.
    QStringList out;
    out << rows(QStringLiteral("select table_name, engine, table_collation from information_schema.tables "
                               "where table_schema=database() order by table_name"));
    // The ordinal position is part of the row, so a column that only moved within its table also
    // counts as a change.
    out << rows(QStringLiteral("select table_name, ordinal_position, column_name, column_type, is_nullable, "
                               "column_default, extra, collation_name from information_schema.columns "
                               "where table_schema=database() order by table_name, ordinal_position"));
    // An index over several columns gives one row per column; seq_in_index keeps their order,
    // which decides what lookups the index can serve.
    out << rows(QStringLiteral("select table_name, index_name, seq_in_index, column_name, non_unique "
                               "from information_schema.statistics where table_schema=database() "
                               "order by table_name, index_name, seq_in_index"));
    // Engine, columns and indexes don't show a foreign key's cascade rules, so these are read
    // separately.
    out << rows(QStringLiteral("select constraint_name, table_name, referenced_table_name, update_rule, delete_rule "
                               "from information_schema.referential_constraints where constraint_schema=database() "
                               "order by constraint_name"));
    return out;
}

// Gives the column names in table order. An unknown table and a failed query both give an empty
// list, so callers must compare with a non-empty expectation to notice either.
QStringList columnsOf(const QString &table)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select column_name from information_schema.columns where table_schema=database() "
                             "and table_name=:t order by ordinal_position"));
    q.bindValue(QStringLiteral(":t"), table);
    QStringList out;
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// Joins the column type and the "extra" text with a space: an auto-increment key reads "int(11)
// auto_increment", a plain column just "text". A missing table or column, like a failed query,
// gives a null string, which matches none of the expected types.
QString columnType(const QString &table, const QString &column)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select column_type, extra from information_schema.columns where table_schema=database() "
                             "and table_name=:t and column_name=:c"));
    q.bindValue(QStringLiteral(":t"), table);
    q.bindValue(QStringLiteral(":c"), column);
    if (!q.exec() || !q.next())
        return QString();
    const QString extra = q.value(1).toString();
    return q.value(0).toString() + (extra.isEmpty() ? QString() : QLatin1Char(' ') + extra);
}

// Returns the numbers that atualizacao holds, read through the upgrade's own reader. Being a set,
// it hides a number recorded twice, so tests that care about duplicates also count the table's
// rows.
QSet<int> recordedNumbers()
{
    QSet<int> out;
    if (!SchemaUpgrade::readApplied(&out))
        qWarning() << "recordedNumbers: atualizacao não lida";
    return out;
}

// The numbers the program would apply to a database with an empty record. Migrations passed to
// apply as extras are not part of it, so tests that use extras must delete those numbers from
// atualizacao again.
QSet<int> programNumbers()
{
    QSet<int> out;
    for (const SchemaUpgrade::Migration &m : SchemaUpgrade::migrations())
        out.insert(m.numero);
    return out;
}

} // namespace

// Qt Test calls the private slots in the order they are declared and uses a slot ending in _data
// to feed the slot of the same name, once per row. Order matters here because the slots work on
// one shared database: moving one can change the state another starts from.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Has to come first among the tests, since it judges and then discards the recorder that was
    // set up for the opening upgrade.
    void freshDatabaseShowsNoBox();
    void freshDatabaseRecordsEveryMigrationOnce();
    void freshDatabaseTables_data();
    void freshDatabaseTables();
    void freshDatabaseColumnTypes_data();
    void freshDatabaseColumnTypes();
    void freshDatabaseDefaults_data();
    void freshDatabaseDefaults();
    void freshDatabaseForeignKeys();
    void postcodeTablesHoldOnlyTheStates();
    void upgradeAddsOnlyTheMissingStates();
    // Must stay ahead of upgradeKeepsAnExistingShopRecord, which renames the shop and leaves the
    // new name in the table.
    void freshDatabaseHasItsShopRecord();
    void upgradeKeepsAnExistingShopRecord();
    void freshDatabaseTakesCash();
    void upgradeAddsNoModeToAShopWithModes();

    void secondRunChangesNothing();
    void emptiedRecordKeepsSchemaAndData();
    void oldRecordTableWithoutAutoIncrement();
    void signOffOnlyWhenTheColumnArrives();

    void failingMigrationIsReportedAndRetried();
    void alreadyThereMigrationIsRecorded();
    void atualizarBD();
    void execQuery();

private:
    // The one database of the whole run. The file's helper functions don't use this member; they
    // reach the same database through Qt's default connection.
    TestDatabase m_db;
    // Held by pointer because it has to outlive initTestCase and yet be destroyed at a chosen
    // moment, before later tests create recorders of their own.
    std::unique_ptr<MessageRecorder> m_firstRun;
};

void TestSchema::initTestCase()
{
    // The upgrade runs inside open(); its boxes are recorded here.
    m_firstRun = std::make_unique<MessageRecorder>();
    // A failure in initTestCase makes Qt Test skip the remaining tests, so none of them needs to
    // check that the database is open. The rows must be left as the upgrade made them: later tests
    // count 27 states, one shop record and one payment mode.
    QVERIFY2(m_db.open(TestDatabase::Rows::AsShipped), qPrintable(m_db.lastError()));
}

void TestSchema::freshDatabaseShowsNoBox()
{
    QVERIFY2(m_firstRun->count() == 0, qPrintable(m_firstRun->texts().join(QStringLiteral("\n---\n"))));
    // Ends the recording of the first run, so that the recorders made by the later tests work
    // alone.
    m_firstRun.reset();
}

void TestSchema::freshDatabaseRecordsEveryMigrationOnce()
{
    // Equal sets show that no number is missing and none is foreign, but they can't show repeats:
    // rows 1, 1, 2 still give the set {1, 2}. The row count below covers that, as 3 rows would not
    // match 2 migrations.
    QCOMPARE(recordedNumbers(), programNumbers());
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao")).toInt(),
             SchemaUpgrade::migrations().size());
    // A number dropped from the program's list would be absent from both sets above and go
    // unnoticed, so the run from 1 to 175 is checked on its own.
    for (int n = 1; n <= 175; ++n)
        QVERIFY2(programNumbers().contains(n), qPrintable(QString::number(n)));
}

// Each row names a table and its full column list, separated by single spaces. A migration that
// adds, moves or drops a column needs the matching edit here, at the position where the column
// ends up. Long lists are split into adjacent literals that the compiler joins, so each piece but
// the last must end in a space, or two names would run together.
void TestSchema::freshDatabaseTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");

    // Columns in table order: readers that select all columns address them by position.
    QTest::newRow("pedido") << "pedido"
        << "id_pedido user_caixa user_entrega user_cozinha id_endereco desconto entrega total horario pagamento troco "
           "status limite id_cliente user_admin id_mesa servico id_caixa id_entrega embalagem obsfinal id_admin "
           "user_entrada id_entrada horario_entrega nickname cpf correlationid voucher target ifoodvalor "
           "merchantvalor oldstatus dadosUser couvert";
    QTest::newRow("pedido_detalhe") << "pedido_detalhe"
        << "id_pedidodetalhe id_pedido id_cardapio hora qtde obs preco fracao comanda id_usuario consumido";
    QTest::newRow("cart") << "cart"
        << "id_cart id_usuario id_cliente id_endereco id_cardapio qde obs hora preco hostname vendafrac desconto chave_item";
    QTest::newRow("alteracao") << "alteracao"
        << "idAlteracao userCaixa userEntrada quantOrg quantFinal saldo idPreco item precoUnit valorAlt dataHora";
    QTest::newRow("transferencia") << "transferencia"
        << "id_transf id_caixa id_entrega valor horario id_formapagto id_pedido total";
    QTest::newRow("cliente") << "cliente" << "id_cliente nome email fone celular cadastro obscliente rg cpf nasc";
    QTest::newRow("endereco") << "endereco"
        << "id_endereco rua numero bloco apto bairro cep cidade estado id_cliente bai_nu_sequencial "
           "log_nu_sequencial id_ruacondo numruacondo ativo coord km";
    QTest::newRow("bloqueados") << "bloqueados" << "idBloqueados idCliente data motivo usuario";
    QTest::newRow("judicial") << "judicial" << "idJudicial idCliente data";
    QTest::newRow("tipo") << "tipo" << "id_tipo tipo";
    QTest::newRow("tamanho") << "tamanho" << "id_tamanho tamanho codpdv";
    QTest::newRow("item") << "item" << "id_item id_tipo item_nome item_descricao cean cbarras cod_fornecedor";
    QTest::newRow("preco") << "preco"
        << "id_preco id_item id_tamanho id preco ativo vendafrac validade variavel custo cbarraspreco preco_online "
           "promocao promoligado diasemana uuid preco_moxaro flag_moxaro";
    QTest::newRow("cardapio") << "cardapio" << "id_cardapio id_menu id_preco ativo";
    QTest::newRow("menu") << "menu"
        << "id_menu itemmenu tipomenu opcoes sequencia minsel cozinha inicio final diasemana";
    QTest::newRow("submenu") << "submenu" << "id_submenu id_cardapio id_menu max";
    QTest::newRow("perc_venda") << "perc_venda" << "id_percvenda nomefaixa percentual";
    QTest::newRow("promocao") << "promocao"
        << "idPromocao idPreco tipoPromo nItens startDate endDate diaSemana preco";
    QTest::newRow("feriado") << "feriado" << "idFeriado data descricao";
    QTest::newRow("mesa") << "mesa"
        << "id_mesa num_mesa abertura_mesa fechamento_mesa num_pessoas block taxaservico couvert";
    QTest::newRow("defmesa") << "defmesa" << "idDefMesa numero nummesa apelido";
    QTest::newRow("adiantamento") << "adiantamento" << "id_adianta id_mesa nome valor";
    QTest::newRow("config") << "config" << "id_config tag valor";
    QTest::newRow("atualizacao") << "atualizacao" << "id_atualizacao numero";
    QTest::newRow("auditoria") << "auditoria" << "id_auditoria hostname hora descricao";
    QTest::newRow("loja") << "loja"
        << "nome endereco numero bairro cidade estado cep fone inscrest cnpj site facebook id_loja config "
           "hora_abertura inscrmunicipal qte_mesas imprimecupom numvias taxaextra_condo taxa_servico coord "
           "valcouvert ligacouvert";
    QTest::newRow("usuario") << "usuario" << "id_usuario username nome fone email data tipo password ativo";
    QTest::newRow("nickname") << "nickname" << "hostname apelido";
    QTest::newRow("diariaentregador") << "diariaentregador" << "id_diariaentregador id_usuario diaria";
    QTest::newRow("salario") << "salario" << "id_salario id_user salario";
    QTest::newRow("formapagto") << "formapagto"
        << "id_formapagto id_pedido valor modopagto id_bandeira troco id_caixa data id_modopag";
    QTest::newRow("modo_pag") << "modo_pag" << "id_modopag modo_pagamento ordem mask ativo";
    QTest::newRow("bandeira_cartaocredito") << "bandeira_cartaocredito"
        << "id_bandeira nomebandeira ativo posicao codigo taxa";
    QTest::newRow("parcelamento") << "parcelamento"
        << "id_parcela id_cliente id_pedido numparcela parcela data pago modopagto id_caixa";
    QTest::newRow("voucher") << "voucher" << "idVoucher idCliente data uso valor usuario";
    // alreadyThereMigrationIsRecorded tries to create this table again with a single column x and
    // relies on it being present.
    QTest::newRow("cupom") << "cupom" << "idCupom tag modoPag diaSemana modo minValor quantCupom validade";
    QTest::newRow("caixa") << "caixa" << "id_caixa id_usuario data valor_abertura";
    QTest::newRow("fechamentocaixa") << "fechamentocaixa"
        << "id_fechacaixa id_usuario horario abertura total_cartao venda_cartao total_dinheiro venda_dinheiro "
           "id_gerente user_gerente hor_abertura aprovado id_aprovador hor_aprovacao";
    QTest::newRow("retirada") << "retirada" << "id_retirada id_user valor data modo descricao";
    QTest::newRow("vale") << "vale" << "id_vale id_usuario id_caixa data valor modo";
    QTest::newRow("pagtoentregador") << "pagtoentregador"
        << "id_pagtoentregador id_entregador id_caixa user_caixa horario valor garcom";
    // The list has no column called mensal, which alreadyThereMigrationIsRecorded depends on when
    // it drops that column once more.
    QTest::newRow("contasapagar") << "contasapagar"
                                  << "id_conta data observacao valor pago periodo modopagto dia_vencimento";
    QTest::newRow("calendario") << "calendario" << "id_cal id_conta datacal valor pago";
    QTest::newRow("contaspagas") << "contaspagas" << "idPagas data observacao valor";
    QTest::newRow("fornecedor") << "fornecedor" << "id_fornecedor id_cliente cnpj insc_est";
    QTest::newRow("itemdespesa") << "itemdespesa" << "idItem descricao";
    QTest::newRow("despesas") << "despesas" << "idDespesa idItem quant valor data dia";
    QTest::newRow("estoque") << "estoque" << "id_estoque id_preco qmin qopt quant";
    QTest::newRow("est_tam") << "est_tam" << "id_esttam nome_unidade qtde_pac unidade unidstr";
    QTest::newRow("entrada") << "entrada"
        << "id_entrada cean descricao custo qtde data entrada notafiscal ncm cfop csosn orig piscst pisvaliq "
           "pisperc cofinscst cofinsvaliq cofinsperc qtde_ins chave";
    QTest::newRow("consumivel") << "consumivel" << "id_consumivel id_precoitem embalagem";
    QTest::newRow("quant_ingrediente") << "quant_ingrediente" << "id_quantingr id_consumivel quant";
    QTest::newRow("relacaoconsumiveis") << "relacaoconsumiveis" << "id_relconsumiveis id_preco id_quantingr";
    QTest::newRow("relatorio_itens") << "relatorio_itens" << "id_controleitens horaitem id_preco preco qtde";
    QTest::newRow("relatorio_ingredientes") << "relatorio_ingredientes" << "hora id_consumivel preco qtde_item";
    QTest::newRow("impressoras") << "impressoras"
        << "id_impressora nome_sistema printer_name hostname path fabricante modelo gaveta";
    QTest::newRow("fila_impressao") << "fila_impressao"
        << "id_filaimpressao id_prt pedido arquivo tipo nummesa comanda";
    QTest::newRow("lugar_prt") << "lugar_prt" << "id_lugarprt cod_botao hostname id_impressora";
    QTest::newRow("servidores") << "servidores" << "idServer hostname ip porta";
    QTest::newRow("sat_config") << "sat_config"
        << "id_satconfig regtribissqn indratissqn cnpj_sh sign_ac codativacao ativo hostname";
    QTest::newRow("sat_venda") << "sat_venda" << "id_satvenda pedido nomearquivo data status timestamp";
    QTest::newRow("sat_item") << "sat_item"
        << "id_satitem id_preco origem cst_icms perc_icms csosn cst_pis perc_pis valiq_pis cst_cofins perc_cofins "
           "valiq_cofins cean ncm cfop vitem12741 trib_fed trib_est trib_mun";
    QTest::newRow("sat_ncm") << "sat_ncm"
        << "codigo ex tipo descricao nacionalfederal importadosfederal estadual municipal vigenciainicio "
           "vigenciafim chave versao fonte";
    QTest::newRow("sat_codmodopag") << "sat_codmodopag" << "id_codmodopag descricao codigo";
    QTest::newRow("sat_modpag") << "sat_modpag" << "id_modopag id_satcodmodpag";
    QTest::newRow("sat_cred_cartao") << "sat_cred_cartao" << "id_satcred descricao cnpj codcred";
    QTest::newRow("sat_cartoes") << "sat_cartoes" << "id_satcartoes id_modopag id_cred";
    QTest::newRow("entrega") << "entrega"
        << "id_entrega bai_nu_sequencial loc_nu_sequencial valor percentual extra ativo valorred";
    QTest::newRow("entrega_ruas") << "entrega_ruas"
        << "id_entregaruas log_nu_sequencial valor ativo percentual extra valorred tipo_log log_no log_nome "
           "id_bairro bairro cidade id_cidade uf";
    QTest::newRow("faixakm") << "faixakm" << "idFaixakm km preco";
    QTest::newRow("extracondo") << "extracondo" << "id_extracondo bai_nu_sequencial extra";
    QTest::newRow("condominio") << "condominio"
        << "id_condominio log_nu_sequencial nome_condo numero valor percentual extra";
    QTest::newRow("rua_condominio") << "rua_condominio" << "id_ruacondo id_condominio nomerua";
    QTest::newRow("log_faixa_uf") << "log_faixa_uf" << "ufe_sg ufe_no";
    QTest::newRow("log_localidade") << "log_localidade" << "loc_nu_sequencial loc_nosub loc_no ufe_sg";
    QTest::newRow("log_bairro") << "log_bairro"
        << "bai_nu_sequencial ufe_sg loc_nu_sequencial bai_no bai_no_abrev";
    QTest::newRow("log_logradouro") << "log_logradouro"
        << "log_nu_sequencial ufe_sg loc_nu_sequencial log_no log_nome bai_nu_sequencial_ini cep "
           "log_tipo_logradouro log_no_sem_acento log_status_tipo_log ind_uop ind_gru log_complemento";
    QTest::newRow("log_faixa_bairro") << "log_faixa_bairro"
        << "bai_nu_sequencial fcb_nu_ordem fcb_rad_ini fcb_suf_ini fcb_rad_fim fcb_suf_fim";
    QTest::newRow("log_faixa_localidade") << "log_faixa_localidade"
        << "loc_nu_sequencial loc_rad1_ini loc_suf1_ini loc_rad1_fim loc_suf1_fim";
    QTest::newRow("log_tipo_logr") << "log_tipo_logr" << "tipologradouro";
    QTest::newRow("cepbr_estado") << "cepbr_estado" << "uf estado";
    QTest::newRow("cepbr_cidade") << "cepbr_cidade" << "id_cidade cidade uf";
    QTest::newRow("cepbr_bairro") << "cepbr_bairro" << "id_bairro bairro id_cidade";
    QTest::newRow("cepbr_endereco") << "cepbr_endereco" << "cep tipo_logradouro logradouro id_cidade id_bairro";
    QTest::newRow("ifood") << "ifood"
        << "id_ifood client_id client_secret username password merchant_id hostname ativo nome round_mode taxa "
           "authCode authCodeVerifier token tk_expire rftoken rftk_expire";
    QTest::newRow("ifood_lojas") << "ifood_lojas" << "id_ifoodlojas name corporateName id ativa";
    QTest::newRow("moxaro") << "moxaro" << "id_moxaro mx_user mx_pass token ativo hostname";
    QTest::newRow("cancelonline") << "cancelonline" << "id_cancelonline motivo codigo";
}

// Compares the joined names as one string, so a missing, extra, renamed or moved column fails the
// row. A table that doesn't exist gives an empty string and fails as well.
void TestSchema::freshDatabaseTables()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QCOMPARE(columnsOf(table).join(QLatin1Char(' ')), columns);
}

// Expected types are written exactly as information_schema reports them, display width included.
// They therefore match a server that prints int(11), not one that shortens it to int.
void TestSchema::freshDatabaseColumnTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");

    // Keys that the upgrade makes auto-increment, in the order it does so.
    QTest::newRow("atualizacao key") << "atualizacao" << "id_atualizacao" << "int(11) auto_increment";
    QTest::newRow("diariaentregador key") << "diariaentregador" << "id_diariaentregador" << "int(11) auto_increment";
    QTest::newRow("pagtoentregador key") << "pagtoentregador" << "id_pagtoentregador" << "int(11) auto_increment";
    QTest::newRow("ifood key") << "ifood" << "id_ifood" << "int(11) auto_increment";
    QTest::newRow("moxaro key") << "moxaro" << "id_moxaro" << "int(11) auto_increment";
    QTest::newRow("ifood_lojas key") << "ifood_lojas" << "id_ifoodlojas" << "int(11) auto_increment";
    // Widened or changed by migrations.
    QTest::newRow("preco.id") << "preco" << "id" << "varchar(30)";
    QTest::newRow("entrada.cean") << "entrada" << "cean" << "varchar(30)";
    QTest::newRow("item.cean") << "item" << "cean" << "varchar(30)";
    QTest::newRow("cart.qde") << "cart" << "qde" << "float";
    QTest::newRow("cart.obs") << "cart" << "obs" << "text";
    QTest::newRow("pedido_detalhe.obs") << "pedido_detalhe" << "obs" << "text";
    QTest::newRow("pedido.obsfinal") << "pedido" << "obsfinal" << "text";
    QTest::newRow("pedido.correlationid") << "pedido" << "correlationid" << "varchar(200)";
    QTest::newRow("config.valor") << "config" << "valor" << "varchar(255)";
    QTest::newRow("ifood.client_secret") << "ifood" << "client_secret" << "varchar(255)";
    QTest::newRow("contasapagar.periodo") << "contasapagar" << "periodo" << "int(11)";
    // The column's default, 2556154799, is above 2147483647, the largest value of a signed int, so
    // the wider type is needed to hold it.
    QTest::newRow("menu.final") << "menu" << "final" << "bigint(20)";
    QTest::newRow("despesas.dia") << "despesas" << "dia" << "date";
    QTest::newRow("ifood.tk_expire") << "ifood" << "tk_expire" << "datetime";
    // Our own further changes.
    QTest::newRow("usuario.password") << "usuario" << "password" << "varchar(255)";
    // Stored as text, so a time such as '14:35' can be kept as entered;
    // emptiedRecordKeepsSchemaAndData checks exactly that value.
    QTest::newRow("pedido.horario_entrega") << "pedido" << "horario_entrega" << "varchar(20)";
    // Ten digits with three after the point: quantities go in steps of 0.001 up to 9999999.999.
    QTest::newRow("pedido_detalhe.qtde") << "pedido_detalhe" << "qtde" << "decimal(10,3)";
    QTest::newRow("pedido_detalhe.consumido") << "pedido_detalhe" << "consumido" << "tinyint(1)";
    QTest::newRow("moxaro.mx_pass") << "moxaro" << "mx_pass" << "varchar(200)";
    // Fourteen digits with four after the point, which leaves ten before it and allows steps of
    // 0.0001.
    QTest::newRow("entrada.qtde") << "entrada" << "qtde" << "decimal(14,4)";
    QTest::newRow("entrada.qtde_ins") << "entrada" << "qtde_ins" << "decimal(14,4)";
    QTest::newRow("endereco.bloco") << "endereco" << "bloco" << "varchar(150)";
}

// The comparison takes in the auto_increment suffix, so a key that lost it fails even though its
// base type is still right.
void TestSchema::freshDatabaseColumnTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, type);
    QCOMPARE(columnType(table, column), type);
}

// Expected values are the text that QVariant::toString makes from the value read back, not the
// text of the default clause in the table definition.
void TestSchema::freshDatabaseDefaults_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");

    QTest::newRow("usuario.ativo") << "usuario" << "ativo" << "1";
    QTest::newRow("preco.vendafrac") << "preco" << "vendafrac" << "1";
    QTest::newRow("preco.diasemana") << "preco" << "diasemana" << "127";
    QTest::newRow("preco.uuid") << "preco" << "uuid" << "-";
    QTest::newRow("menu.inicio") << "menu" << "inicio" << "1483236000";
    // Beyond the range of a signed int, so this row also shows that the bigint type is in place
    // before the default is used.
    QTest::newRow("menu.final") << "menu" << "final" << "2556154799";
    QTest::newRow("endereco.km") << "endereco" << "km" << "-1";
    QTest::newRow("cart.hostname") << "cart" << "hostname" << " ";
    QTest::newRow("pedido.cpf") << "pedido" << "cpf" << " ";
    QTest::newRow("fechamentocaixa.aprovado") << "fechamentocaixa" << "aprovado" << "0";
    QTest::newRow("despesas.dia") << "despesas" << "dia" << "2021-01-01";
    // The driver hands over a QDateTime, and QVariant prints it in ISO form with a T and
    // milliseconds, not in the server's "2021-01-01 00:00:00" form.
    QTest::newRow("ifood.tk_expire") << "ifood" << "tk_expire" << "2021-01-01T00:00:00.000";
    QTest::newRow("defmesa.apelido") << "defmesa" << "apelido" << "";
    // A line written by any screen waits for the stock batch.
    QTest::newRow("pedido_detalhe.consumido") << "pedido_detalhe" << "consumido" << "0";
}

// Inserts a row with no values into a temporary copy of the table and reads the column back, so
// the test sees what the server really stores. "create table like" copies the defaults but not the
// foreign keys, so the empty row needs no parent rows, and the real table stays untouched.
void TestSchema::freshDatabaseDefaults()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    // The value a row gets when its writer leaves the column out.
    QVERIFY(m_db.exec(QStringLiteral("create temporary table t_default like %1;\n"
                                     "insert into t_default () values ()").arg(table)));
    const QVariant got = m_db.scalar(QStringLiteral("select `%1` from t_default").arg(column));
    // Dropped before the comparison because QCOMPARE leaves the function when it fails. The table
    // would then survive on this connection and the create of the next data row would fail.
    QVERIFY(m_db.exec(QStringLiteral("drop temporary table t_default")));
    QCOMPARE(got.toString(), value);
}

// The list is complete, so an additional foreign key fails the test just like a missing one. Its
// order follows the query's sort by table and then constraint name, and a new entry must be put in
// that place. Both rules are CASCADE throughout: deleting a cliente row, for example, also deletes
// its judicial and parcelamento rows.
void TestSchema::freshDatabaseForeignKeys()
{
    QCOMPARE(rows(QStringLiteral("select table_name, constraint_name, referenced_table_name, update_rule, delete_rule "
                                 "from information_schema.referential_constraints "
                                 "where constraint_schema=database() order by table_name, constraint_name")),
             QStringList({"adiantamento|adiantamento_ibfk_1|mesa|CASCADE|CASCADE",
                          "alteracao|alteracao_ibfk_1|preco|CASCADE|CASCADE",
                          "calendario|calendario_ibfk_1|contasapagar|CASCADE|CASCADE",
                          "despesas|despesas_ibfk_1|itemdespesa|CASCADE|CASCADE",
                          "diariaentregador|diariaentregador_ibfk_1|usuario|CASCADE|CASCADE",
                          "judicial|judicial_ibfk_1|cliente|CASCADE|CASCADE",
                          "parcelamento|parcelamento_ibfk_1|cliente|CASCADE|CASCADE",
                          "parcelamento|parcelamento_ibfk_2|pedido|CASCADE|CASCADE",
                          "promocao|promocao_ibfk_1|preco|CASCADE|CASCADE",
                          "salario|salario_ibfk_1|usuario|CASCADE|CASCADE"}));
}

// Checks that the two postcode layouts, the log_ tables and the cepbr_ tables, start out without
// places but with the same states.
void TestSchema::postcodeTablesHoldOnlyTheStates()
{
    for (const char *t : {"log_localidade", "log_bairro", "log_logradouro", "log_faixa_bairro",
                          "log_faixa_localidade", "log_tipo_logr", "cepbr_cidade", "cepbr_bairro", "cepbr_endereco"})
        QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt(), 0);
    // Brazil's 26 states and the Federal District, in both layouts, so a
    // shop can choose its own and enter its city by hand.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from log_faixa_uf")).toInt(), 27);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from cepbr_estado")).toInt(), 27);
    // The binary comparison makes the names match byte for byte. Under a usual case- and
    // accent-insensitive collation 'São Paulo' would equal 'SAO PAULO', and a difference between
    // the two tables would slip through. With 27 rows on each side, 27 joined rows mean that each
    // state has its partner.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from log_faixa_uf l inner join cepbr_estado c "
                                        "on c.uf=l.ufe_sg and binary c.estado=binary l.ufe_no")).toInt(),
             27);
    // The join above would also succeed if both tables held the same damaged text, so an accented
    // name is compared with a literal.
    QCOMPARE(m_db.scalar(QStringLiteral("select ufe_no from log_faixa_uf where ufe_sg='SP'")).toString(),
             QStringLiteral("São Paulo"));
    QCOMPARE(m_db.scalar(QStringLiteral("select ufe_no from log_faixa_uf where ufe_sg='DF'")).toString(),
             QStringLiteral("Distrito Federal"));
    // These two numbers belong to the migrations that fill in the states; the next test deletes
    // them from the record to make the states be added again.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao where numero in (960, 961)")).toInt(), 2);
}

// Leaves two states in log_faixa_uf and one in cepbr_estado, then lets migrations 960 and 961 run
// again. They should add the 25 and 26 that are missing and leave the shop's own names alone. With
// the primary key gone from cepbr_estado the server would accept a second MG, so the migration
// can't lean on a duplicate-key error and has to see for itself which states exist.
void TestSchema::upgradeAddsOnlyTheMissingStates()
{
    // A shop database made before the states came with it: its postcode base
    // holds some states under names of its own, one table has no key.
    QVERIFY(m_db.exec(QStringLiteral(
        "delete from log_faixa_uf;\n"
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('SP', 'SAO PAULO'), ('RJ', 'RIO DE JANEIRO');\n"
        "delete from cepbr_estado;\n"
        "alter table cepbr_estado drop primary key;\n"
        "insert into cepbr_estado (uf, estado) values ('MG', 'MINAS');\n"
        "delete from atualizacao where numero in (960, 961)")));
    // Created before the upgrade starts, since it can only record boxes shown during its lifetime.
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts().join(QStringLiteral("\n---\n"))));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from log_faixa_uf")).toInt(), 27);
    QCOMPARE(m_db.scalar(QStringLiteral("select ufe_no from log_faixa_uf where ufe_sg='SP'")).toString(),
             QStringLiteral("SAO PAULO"));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from cepbr_estado")).toInt(), 27);
    // group_concat gathers the names of all MG rows, so a second row would show up as "MINAS,Minas
    // Gerais" or similar and fail the comparison.
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(estado) from cepbr_estado where uf='MG'")).toString(),
             QStringLiteral("MINAS"));
    // Run again (a restored record of migrations): still no state twice.
    QVERIFY(m_db.exec(QStringLiteral("delete from atualizacao where numero in (960, 961)")));
    // This time the 27 states are already there, so the migrations have nothing to add but must
    // still be recorded.
    SchemaUpgrade::apply(nullptr);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from cepbr_estado")).toInt(), 27);
    // The total alone could hide one state stored twice and another missing; 27 rows with 27
    // different codes rule that out. It is also what lets the primary key be put back below,
    // because adding it fails if a code occurs twice.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(distinct uf) from cepbr_estado")).toInt(), 27);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao where numero in (960, 961)")).toInt(), 2);
    // As a new shop has them, for the tests after this one.
    QVERIFY(m_db.exec(QStringLiteral(
        "update log_faixa_uf set ufe_no='São Paulo' where ufe_sg='SP';\n"
        "update log_faixa_uf set ufe_no='Rio de Janeiro' where ufe_sg='RJ';\n"
        "update cepbr_estado set estado='Minas Gerais' where uf='MG';\n"
        "alter table cepbr_estado add primary key (uf)")));
}

// One shop record, as the shop-settings form shows it before its first save.
void TestSchema::freshDatabaseHasItsShopRecord()
{
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from loja")).toInt(), 1);
    // concat_ws leaves out NULL arguments together with their separator, so a NULL in one of the
    // eight columns would shorten the string and fail the test. The text thus checks that the
    // columns are filled as well as what they hold.
    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws('|', nome, numvias, qte_mesas, taxa_servico, config,"
                                        " imprimecupom, ligacouvert, hora_abertura) from loja")).toString(),
             QStringLiteral("|1|0|0|0|0|0|00:00"));
}

// Gives the shop a name and three copies, then removes number 350 from the record so that the
// migration that adds the shop record runs again. It must find the existing row, add no second one
// and overwrite nothing.
void TestSchema::upgradeKeepsAnExistingShopRecord()
{
    QVERIFY(m_db.exec(QStringLiteral("update loja set nome='Pizzaria Boa', numvias=3;\n"
                                     "delete from atualizacao where numero=350")));
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from loja")).toInt(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws('|', nome, numvias) from loja")).toString(),
             QStringLiteral("Pizzaria Boa|3"));
    // The migration had nothing to insert, yet it has to be recorded, or it would run again at
    // each start.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao where numero=350")).toInt(), 1);
}

void TestSchema::freshDatabaseTakesCash()
{
    // No shop can be paid without a payment mode: a new one has the cash
    // mode the payment-mode form would store, active, first in the list.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from modo_pag")).toInt(), 1);
    // The fields are name, list position, mask and active flag. The next test stores a card mode
    // with mask 2 where cash has 1.
    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws('|', modo_pagamento, ordem, mask, ativo) from modo_pag"))
                 .toString(),
             QStringLiteral("DINHEIRO|1|1|1"));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao where numero=840")).toInt(), 1);
}

// Replaces the cash mode with a card mode and has migration 840 run again. The condition it must
// respect is that the table has any mode at all, not that cash is among them.
void TestSchema::upgradeAddsNoModeToAShopWithModes()
{
    // A shop that already keeps its modes (card only, say) gets none added.
    QVERIFY(m_db.exec(QStringLiteral("delete from modo_pag;\n"
                                     "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('CARTÃO', 1, 2, 1);\n"
                                     "delete from atualizacao where numero=840")));
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    QCOMPARE(boxes.count(), 0);
    // An added cash mode would make this a list of two names, so the comparison covers both the
    // count and the content.
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(modo_pagamento) from modo_pag")).toString(),
             QStringLiteral("CARTÃO"));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao where numero=840")).toInt(), 1);
    // As a new shop has it, for the tests after this one.
    QVERIFY(m_db.exec(QStringLiteral("delete from modo_pag;\n"
                                     "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1)")));
}

// Runs the upgrade on a database where each migration is already recorded, which is the normal
// case at program start. Schema, record and message boxes must all stay as they were.
void TestSchema::secondRunChangesNothing()
{
    const QStringList before = schemaSnapshot();
    // The snapshot holds table definitions and no rows, so a migration recorded a second time
    // would show only in this count.
    const int recorded = m_db.scalar(QStringLiteral("select count(*) from atualizacao")).toInt();
    MessageRecorder boxes;
    QElapsedTimer timer;
    timer.start();
    // With nothing left to apply, the call is expected to return 1.
    QCOMPARE(SchemaUpgrade::apply(nullptr), 1);
    // Read before the checks, so the time of the second snapshot and the other queries isn't
    // counted as upgrade time.
    const qint64 ms = timer.elapsed();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts().join(QStringLiteral("\n---\n"))));
    QCOMPARE(schemaSnapshot(), before);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao")).toInt(), recorded);
    qInfo() << "upgrade of an up-to-date database took" << ms << "ms";
    // Well under a second on an idle machine; the bound leaves room for a
    // loaded CI run of every test program at once.
    QVERIFY2(ms < 5000, qPrintable(QStringLiteral("took %1 ms").arg(ms)));
}

// With atualizacao emptied, the whole list of migrations runs against a schema that already has
// the changes. Each inserted row holds a value that a careless rerun could damage on its way
// through the older definitions, and is read back afterwards.
void TestSchema::emptiedRecordKeepsSchemaAndData()
{
    // A database restored from a dump without its record of migrations.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) values (501, 1, 1, 'COD-LONGO-123456', 9.5, 1);\n"
        "insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura, aprovado) values (601, 1, 100, 100, 0);\n"
        "insert into contasapagar (id_conta, data, observacao, valor, pago, periodo, modopagto) values (701, 5, 'aluguel', 1200, 0, 2, 1);\n"
        "insert into pedido (id_pedido, horario_entrega, obsfinal) values (801, '14:35', 'mesa 4');\n"
        "delete from atualizacao")));
    // Taken after the inserts and before the upgrade, so the comparison below sees the effect of
    // the rerun alone.
    const QStringList before = schemaSnapshot();
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts().join(QStringLiteral("\n---\n"))));
    QCOMPARE(schemaSnapshot(), before);
    // Statements whose change is already in place must count as done; otherwise their numbers
    // would be missing here.
    QCOMPARE(recordedNumbers(), programNumbers());

    // The code has 16 characters, so it would come back cut if the rerun made the column narrower
    // than that, even for a moment.
    QCOMPARE(m_db.scalar(QStringLiteral("select id from preco where id_preco=501")).toString(),
             QStringLiteral("COD-LONGO-123456"));
    // The rerun includes the sign-off of old periods. Here the column aprovado was present
    // beforehand, so an open period must stay open; signOffOnlyWhenTheColumnArrives shows the
    // opposite case.
    QCOMPARE(m_db.scalar(QStringLiteral("select aprovado from fechamentocaixa where id_fechacaixa=601")).toInt(), 0);
    QCOMPARE(m_db.scalar(QStringLiteral("select periodo from contasapagar where id_conta=701")).toInt(), 2);
    // A passing change of the column to a numeric or date type would lose this text, even if the
    // final type were right again.
    QCOMPARE(m_db.scalar(QStringLiteral("select horario_entrega from pedido where id_pedido=801")).toString(),
             QStringLiteral("14:35"));
    // The other tests share these tables, so the sample rows are removed.
    QVERIFY(m_db.clear({QStringLiteral("preco"), QStringLiteral("fechamentocaixa"), QStringLiteral("contasapagar"),
                        QStringLiteral("pedido")}));
}

// The new table is empty as well as old-fashioned, so the upgrade has two jobs: bring its own
// record table up to date, and go through the whole list of migrations again on a finished schema.
void TestSchema::oldRecordTableWithoutAutoIncrement()
{
    // As older builds created it: no key, no auto-increment.
    QVERIFY(m_db.exec(QStringLiteral(
        "drop table atualizacao;\n"
        "CREATE TABLE atualizacao ( id_atualizacao int(11) NOT NULL, numero int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")));
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts().join(QStringLiteral("\n---\n"))));
    // Shows that the key was changed in the existing table. New records leave the numbering to the
    // server, which needs this column to be auto-increment.
    QCOMPARE(columnType(QStringLiteral("atualizacao"), QStringLiteral("id_atualizacao")),
             QStringLiteral("int(11) auto_increment"));
    // The sets match only if each migration was recorded in the converted table; the row count
    // after it makes sure that none was entered twice.
    QCOMPARE(recordedNumbers(), programNumbers());
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao")).toInt(),
             SchemaUpgrade::migrations().size());
}

// Takes the database back to the point before aprovado existed, with one period already stored.
// Migrations 162 and 163 then run together, and that period must end up approved. The sign-off
// depends on the column being new, not merely on the numbers missing from the record, as
// emptiedRecordKeepsSchemaAndData shows with period 601.
void TestSchema::signOffOnlyWhenTheColumnArrives()
{
    // A database from before migration 162: its periods are signed off once.
    QVERIFY(m_db.exec(QStringLiteral(
        "alter table fechamentocaixa drop column aprovado;\n"
        "delete from atualizacao where numero in (162, 163);\n"
        "insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura) values (602, 1, 100, 100)")));
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    // The column's own default is 0, so a 1 here can only come from the sign-off step and not from
    // adding the column.
    QCOMPARE(m_db.scalar(QStringLiteral("select aprovado from fechamentocaixa where id_fechacaixa=602")).toInt(), 1);
    QVERIFY(recordedNumbers().contains(163));

    // A new period after that stays open for the manager's approval.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura) values (603, 1, 200, 200)")));
    // Row 603 was stored with the default 0 and 163 is now in the record, so a further start must
    // leave it at 0.
    SchemaUpgrade::apply(nullptr);
    QCOMPARE(m_db.scalar(QStringLiteral("select aprovado from fechamentocaixa where id_fechacaixa=603")).toInt(), 0);
    // The recorder has been alive since before the first apply, so this covers both upgrade runs.
    QCOMPARE(boxes.count(), 0);
    QVERIFY(m_db.clear({QStringLiteral("fechamentocaixa")}));
}

// Passes an additional migration that can't succeed until its table exists, and follows it from
// the reported failure to the successful retry.
void TestSchema::failingMigrationIsReportedAndRetried()
{
    // The number must not be in the record yet, because apply passes over recorded numbers and the
    // statement would not be tried.
    const QVector<SchemaUpgrade::Migration> extra = {
        {9001, QStringLiteral("ALTER TABLE tabela_de_teste add coluna int default 0")},
    };
    {
        // Each run has its own block and therefore its own recorder, so the boxes of the failing
        // run don't count against the second one.
        MessageRecorder boxes;
        SchemaUpgrade::apply(nullptr, extra);
        // One failing statement gives exactly one box, whose text must name both the migration
        // number and the table, so that the cause can be found from the message.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.titles().value(0), QStringLiteral("Atualização de tabelas"));
        QVERIFY(boxes.sawText(QStringLiteral("Atualização 9001")));
        QVERIFY(boxes.sawText(QStringLiteral("tabela_de_teste")));
        // The missing record is what brings the retry: a failed number that was recorded would be
        // skipped from then on.
        QVERIFY(!recordedNumbers().contains(9001));
    }
    // Once the cause is gone the next start applies and records it.
    QVERIFY(m_db.exec(QStringLiteral("create table tabela_de_teste (id int)")));
    {
        MessageRecorder boxes;
        // The same list is passed again. The table now exists, so the column is added after id and
        // the number is recorded without a box.
        SchemaUpgrade::apply(nullptr, extra);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(recordedNumbers().contains(9001));
        QCOMPARE(columnsOf(QStringLiteral("tabela_de_teste")), QStringList({"id", "coluna"}));
    }
    // 9001 isn't in migrations(), so leaving it in the record would make any comparison of
    // recordedNumbers with programNumbers fail.
    QVERIFY(m_db.exec(QStringLiteral("drop table tabela_de_teste;\ndelete from atualizacao where numero=9001")));
}

// The other side of failingMigrationIsReportedAndRetried: an error that only says the change is
// already there counts as success, gives no box and is recorded.
void TestSchema::alreadyThereMigrationIsRecorded()
{
    // Five kinds of statement whose result the finished schema already has. They depend on that
    // schema: pedido needs its nickname, cart its key idx_cart_usuario_hostname, contasapagar must
    // be without mensal, the table cupom must exist, and salario must have the constraint
    // salario_ibfk_1. If a later migration changes one of these, its entry here would really alter
    // the table.
    const QVector<SchemaUpgrade::Migration> extra = {
        {9002, QStringLiteral("ALTER TABLE pedido add nickname varchar(50)")},               // duplicate column
        {9003, QStringLiteral("ALTER TABLE cart ADD KEY idx_cart_usuario_hostname (id_usuario)")}, // duplicate key
        {9004, QStringLiteral("ALTER TABLE contasapagar DROP COLUMN mensal")},              // already dropped
        {9005, QStringLiteral("CREATE TABLE cupom (x int)")},                               // table exists
        {9006, QStringLiteral("ALTER TABLE `salario` ADD CONSTRAINT `salario_ibfk_1` FOREIGN KEY (`id_user`) REFERENCES `usuario` (`id_usuario`) ON DELETE CASCADE ON UPDATE CASCADE")},
    };
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr, extra);
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts().join(QStringLiteral("\n---\n"))));
    const QSet<int> recorded = recordedNumbers();
    // Checked one number at a time, so a failure names the migration and with it the kind of error
    // that wasn't recognised.
    for (int n = 9002; n <= 9006; ++n)
        QVERIFY2(recorded.contains(n), qPrintable(QString::number(n)));
    QVERIFY(m_db.exec(QStringLiteral("delete from atualizacao where numero between 9002 and 9006")));
}

// Tests the call for a single numbered statement. It returns true when the number has been newly
// recorded, which includes a change that was already in place. False has two meanings, a statement
// that failed and a number that was recorded before, so a caller can't take false alone as an
// error.
void TestSchema::atualizarBD()
{
    // The table doesn't exist, which is a real failure, so the number must stay out of the record.
    QVERIFY(!QueryUtility::AtualizarBD(9101, QStringLiteral("ALTER TABLE tabela_inexistente add x int")));
    QVERIFY(!recordedNumbers().contains(9101));

    // The column is there already; the call still returns true and records the number, in line
    // with how apply treats duplicates.
    QVERIFY(QueryUtility::AtualizarBD(9102, QStringLiteral("ALTER TABLE pedido add nickname varchar(50)")));
    QVERIFY(recordedNumbers().contains(9102));
    // Already recorded: nothing runs.
    QVERIFY(!QueryUtility::AtualizarBD(9102, QStringLiteral("ALTER TABLE pedido add coluna_nova int")));
    // Proves that the statement was skipped and not just reported as refused: it would have
    // succeeded, since pedido exists and has no such column.
    QVERIFY(!columnsOf(QStringLiteral("pedido")).contains(QStringLiteral("coluna_nova")));
    QVERIFY(m_db.exec(QStringLiteral("delete from atualizacao where numero in (9101, 9102)")));
}

// Tests the text returned for an unnumbered statement, which has three forms: the statement
// followed by " - OK!" on success, an empty string when the change was already there, and other
// non-empty text for a real error.
void TestSchema::execQuery()
{
    const QString ok = QStringLiteral("create table tabela_exec (id int)");
    // The full result here is "create table tabela_exec (id int) - OK!".
    QCOMPARE(QueryUtility::ExecQuery(ok), ok + QStringLiteral(" - OK!"));
    const QString add = QStringLiteral("ALTER TABLE tabela_exec add x int");
    QCOMPARE(QueryUtility::ExecQuery(add), add + QStringLiteral(" - OK!"));
    QCOMPARE(QueryUtility::ExecQuery(add), QString()); // "Duplicate column name"
    // The exact wording isn't compared, as it may hold the server's message; not being empty is
    // what tells it apart from the harmless duplicate above.
    QVERIFY(!QueryUtility::ExecQuery(QStringLiteral("ALTER TABLE tabela_inexistente add x int")).isEmpty());
    QVERIFY(m_db.exec(QStringLiteral("drop table tabela_exec")));
}

// Supplies main(), which creates the Qt application object and runs the slots. The moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header; without the include its meta-object code would be missing at link time.
QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
