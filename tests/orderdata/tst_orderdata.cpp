// The order, order-list, cart, online-service and table statements, run on
// the private MariaDB with small fixtures.
#include "app/clock.h"
#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {

// Holds the messages that reached recordDebug since the last clear. init empties it before each
// test, and insertPedidoTracesNoPersonalData searches it.
QStringList g_debug;
// The handler that was active before recordDebug was installed. recordDebug forwards to it, and
// cleanupTestCase puts it back.
QtMessageHandler g_previous = nullptr;

// Stores the message and then passes it on, so that recording does not silence the normal test
// output. The null check covers a call made when no earlier handler is known.
void recordDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_debug << message;
    if (g_previous)
        g_previous(type, context, message);
}

// Fixed moment of every test: 10 March 2026, 12:00 local time.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));
// Gives the same whole second on every call, so a time computed in a fixture and one computed
// later in an assertion are equal. init sets Clock to the same moment.
qint64 now() { return kNow.toSecsSinceEpoch(); }

// Returns one column of the entire result as integers, in row order. A null or non-numeric cell
// becomes 0.
QList<int> ints(QSqlQueryModel &model, int column = 0)
{
    // QSqlQueryModel may load its rows in batches, and rowCount then covers just the loaded ones.
    // Without this loop a long result could look shorter than it is.
    while (model.canFetchMore())
        model.fetchMore();
    QList<int> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, column).data().toInt();
    return out;
}

// An index outside the model yields an invalid QVariant, which converts to 0 or an empty string.
// Tests therefore check rowCount before they expect such a value.
QVariant cell(QSqlQueryModel &model, int row, int column) { return model.index(row, column).data(); }

// "table.column" of every column of a reader's result, in order.
QString layoutOf(const QSqlRecord &record)
{
    QStringList out;
    // A computed column belongs to no table and so starts with a bare point: an id followed by an
    // expression named valor gives "pedido.id_pedido .valor". An alias replaces the field name but
    // not the table name.
    for (int i = 0; i < record.count(); ++i)
        out << record.field(i).tableName() + QLatin1Char('.') + record.fieldName(i);
    return out.join(QLatin1Char(' '));
}

// A statement fails for as long as this guard lives: a trigger that refuses
// the rows the condition names.
using Refuse = TestHelpers::RefuseWrites;

} // namespace

// Runs the QueryUtility statements against one database that stays open for the whole class.
// QtTest calls init before each test function and each data row, and init empties the tables,
// resets the globals and reloads the catalogue, so a test sees none of its predecessor's rows.
// Tests that need orders call loadOrders or insert their own, call the statement, then look at the
// returned model or query the tables directly. Many assertions read cells by column position, and
// the layouts test pins down those positions.
class TestOrderData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // A slot whose name ends in _data supplies the rows for the slot named without the suffix,
    // which then runs once per row.
    void layouts_data();
    void layouts();
    void lerMoxaroLayout();

    void lerPedidosFilters_data();
    void lerPedidosFilters();
    void lerPedidosCapAndClock();
    void onlineWindowReadsOnlyTheOrdersItShows();
    void neighbourhoodFollowsPostcodeBase_data();
    void neighbourhoodFollowsPostcodeBase();
    void lerPedidobyNum();
    void lerPedidosbyCliente();
    void lerFilaPedidos();

    void orderLines();
    void writeValues_data();
    void writeValues();
    void lerClientePedido();
    void atualizaPedido_data();
    void atualizaPedido();
    void atualizaPedidobyCliente();
    void consignedVouchersAndMarketplace();
    void atualizarStatusPedido();
    void cancelbyCorrelation_data();
    void cancelbyCorrelation();

    void cartRoundTrip();
    void insertOrderWithLines();
    void insertOrderRolledBack();
    void insertDetalhe();
    void insertPedidoTracesNoPersonalData();
    void auditTrail();

    void checkPedidoMoxaro_data();
    void checkPedidoMoxaro();
    void checkPedidoMoxaroFailure();
    void lerMoxaro();

    void tableLifecycle();
    void criarMesaIsAtomic();
    void contaColumn_data();
    void contaColumn();
    void mergeMesa();
    void mergeMesaRefusals();

private:
    // Called by init, so its rows exist in every test.
    void loadCatalogue();
    // Called by the individual tests that need it, because other tests insert orders under their
    // own ids or count the whole table.
    void loadOrders();

    // Opened once in initTestCase. The tables are emptied between tests, but the connection and
    // the schema are shared.
    TestDatabase m_db;
};

void TestOrderData::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Installed after the database is open, so messages from opening it are not recorded. The
    // return value is the handler to restore at the end.
    g_previous = qInstallMessageHandler(recordDebug);
}

void TestOrderData::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
    Clock::set(QDateTime());
}

// The order matters: the tables are cleared before loadCatalogue inserts rows with fixed ids, and
// the clock is set first, so that whatever follows already sees the fixed moment.
void TestOrderData::init()
{
    Clock::set(kNow);
    g_debug.clear();
    // insertDetalhe and auditTrail turn auditing on and leave it on, and auditTrail also changes
    // the folder, so both globals are reset here for the next test.
    auditoria = false;
    logAuditoria.clear();
    // Matches the usuario row 7, 'ana', of the catalogue. The cart tests depend on this id and
    // mergeMesa expects this name on the order it opens.
    user_id = 7;
    user_logado = QStringLiteral("ana");
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("cart"),
                        QStringLiteral("mesa"), QStringLiteral("defmesa"), QStringLiteral("cliente"),
                        QStringLiteral("endereco"), QStringLiteral("log_bairro"), QStringLiteral("auditoria"),
                        QStringLiteral("moxaro"), QStringLiteral("item"), QStringLiteral("preco"),
                        QStringLiteral("cardapio"), QStringLiteral("menu"), QStringLiteral("tamanho"),
                        QStringLiteral("tipo"), QStringLiteral("modo_pag"), QStringLiteral("usuario"),
                        QStringLiteral("sat_modpag"), QStringLiteral("sat_codmodopag"), QStringLiteral("sat_cartoes"),
                        QStringLiteral("sat_cred_cartao")}));
    // The tables cleared above do not include the configuration. Without this reset, a postcode
    // base written by neighbourhoodFollowsPostcodeBase would carry over into later tests.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, QString()));
    loadCatalogue();
}

// Inserts the rows the readers join to: items, prices, menus, payment modes, one user, and two
// customers with an address each. It has to follow a clear, since the ids are fixed.
void TestOrderData::loadCatalogue()
{
    // Ids line up so that id_cardapio 1, 2 and 3 lead to the item and price with the same number:
    // CALABRESA at 40, REFRIGERANTE at 8, MUSSARELA at 42. Each address names one neighbourhood in
    // its own bairro column and another through log_bairro, for example JARDIM and CENTRO for
    // address 1, so a test can tell which source was read. Payment mode 2 leads to code 3 and card
    // operator 5.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'PIZZA');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'GRANDE');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1, 1, 'CALABRESA', 'calabresa e cebola', '2'), (2, 1, 'REFRIGERANTE', 'lata', '1'),"
        " (3, 1, 'MUSSARELA', 'queijo', '2');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, vendafrac, promocao, promoligado) values"
        " (1, 1, 1, 'P01', 40, 1, 1, 35, 0), (2, 2, 1, 'B01', 8, 1, 1, 0, 0), (3, 3, 1, 'P02', 42, 1, 1, 0, 1);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, cozinha) values"
        " (1, 'PIZZAS', 1, 3, 1, 1), (2, 'BEBIDAS', 1, 1, 2, 0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values (1, 1, 1, 1), (2, 2, 2, 1), (3, 1, 3, 1);\n"
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values"
        " (1, 'DINHEIRO', 1, 1, 1), (2, 'CARTÃO', 2, 2, 1);\n"
        "insert into sat_codmodopag (id_codmodopag, descricao, codigo) values (1, 'Dinheiro', 1), (2, 'Credito', 3);\n"
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1), (2, 2);\n"
        "insert into sat_cred_cartao (id_satcred, descricao, cnpj, codcred) values (1, 'REDE', '1', 5);\n"
        "insert into sat_cartoes (id_satcartoes, id_modopag, id_cred) values (1, 2, 1);\n"
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values (7, 'ana', 'ANA LIMA', 4, 1);\n"
        "insert into cliente (id_cliente, nome, fone, celular) values (1, 'JOAO DA SILVA', '1133334444', ''),"
        " (2, 'PADARIA 12 IRMAOS', '1122223333', '');\n"
        "insert into log_bairro (bai_nu_sequencial, bai_no) values (10, 'CENTRO'), (11, 'VILA NOVA');\n"
        "insert into endereco (id_endereco, rua, numero, bairro, cidade, id_cliente, bai_nu_sequencial, cep)"
        " values (1, 'RUA A', '10', 'JARDIM', 'SAO PAULO', 1, 10, '01000000'),"
        " (2, 'RUA B', '20', 'BOSQUE', 'SAO PAULO', 2, 11, '02000000')")));
}

// The orders of the list tests, ids chosen so that "12" hits 112, 120 and the
// customer "PADARIA 12 IRMAOS" of order 110.
void TestOrderData::loadOrders()
{
    // Taken once, so every order's age is an offset from the same second.
    const qint64 t = now();
    QSqlQuery q;
    // The :entrega placeholder fills user_entrega, the courier's name. The money column entrega is
    // the constant 5 for each order.
    q.prepare(QStringLiteral(
        "insert into pedido (id_pedido, status, pagamento, user_entrada, user_caixa, user_entrega, id_endereco,"
        " id_cliente, id_mesa, horario, correlationid, obsfinal, total, entrega, desconto, nickname, cpf)"
        " values (:id, :status, :pagto, :entrada, :caixa, :entrega, :endereco, :cliente, :mesa, :horario, :corr,"
        " :obs, :total, 5, 0, 'CAIXA', '')"));
    // The user columns and corr are QVariant rather than QString so that a row can bind either SQL
    // NULL or an empty string.
    struct Row {
        int id, status, pagto;
        QVariant entrada, caixa, entrega;
        int endereco, cliente, mesa;
        qint64 horario;
        QVariant corr;
        QString obs;
    };
    // A null QVariant is bound as SQL NULL, which a comparison with an empty string does not
    // match. Order 110 uses it to show that the filters cope with both.
    const QVariant null(QVariant::String);
    // Ages run from 50 to 900 seconds, except for order 130, which is three days old and must stay
    // out of any recent window. Ids and times deliberately disagree: 105 is newer than 140. A list
    // sorted by time would therefore differ from one sorted by id.
    const QList<Row> rows = {
        {101, 1, 0, "ana", "", "", 0, 0, 0, t - 900, null, ""},
        {105, 16, 1, "ana", "bia", "carlos", 1, 1, 0, t - 200, null, ""},
        {107, 16, 2, "bia", "bia", "", 0, 0, 0, t - 300, null, ""},
        // written by a channel: no user columns at all
        {110, 2, 0, null, null, null, 2, 2, 0, t - 400, "9001", ""},
        {112, 4, 32, "MOXARO", "", "", 0, 0, 0, t - 500, "9002", ""},
        {120, 32, 1, "bia", "", "", 0, 0, 0, t - 600, null, ""},
        {130, 16, 1, "ana", "bia", "", 0, 0, 0, t - 3 * 86400, null, ""},
        {140, 1, 0, "bia", "", "Mesa 5", 0, 0, 1, t - 700, null, ""},
        {150, 1, 0, "carla", "", "", 0, 0, 0, t - 50, null, "sem cebola"},
    };
    for (const Row &r : rows) {
        // The statement is prepared once and each bound value is replaced for every order, so no
        // value from the previous row remains.
        q.bindValue(QStringLiteral(":id"), r.id);
        q.bindValue(QStringLiteral(":status"), r.status);
        q.bindValue(QStringLiteral(":pagto"), r.pagto);
        q.bindValue(QStringLiteral(":entrada"), r.entrada);
        q.bindValue(QStringLiteral(":caixa"), r.caixa);
        q.bindValue(QStringLiteral(":entrega"), r.entrega);
        q.bindValue(QStringLiteral(":endereco"), r.endereco);
        q.bindValue(QStringLiteral(":cliente"), r.cliente);
        q.bindValue(QStringLiteral(":mesa"), r.mesa);
        q.bindValue(QStringLiteral(":horario"), r.horario);
        q.bindValue(QStringLiteral(":corr"), r.corr);
        q.bindValue(QStringLiteral(":obs"), r.obs);
        // Makes each total derivable from the id: order 101 gets 50.5, which lerClientePedido
        // checks.
        q.bindValue(QStringLiteral(":total"), r.id / 2.0);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // The occupation that order 140 points to: table number 5, opened at the same second as the
    // order, with four people. Its closing time of 0 marks it as still open.
    QVERIFY(run(QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
                               " values (1, 5, %1, 0, 4)").arg(t - 700)));
}

// ---- column layouts -----------------------------------------------------------

void TestOrderData::layouts_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("layout");

    // The two line readers share this layout except at position 10, where %1 stands for the price
    // source: the price stored on the line for LerItensPedido, the current list price for
    // LerItensComanda. orderLines checks the difference with values.
    const QString line = QStringLiteral(
        "preco.id menu.tipomenu pedido_detalhe.hora pedido_detalhe.qtde item.item_nome menu.itemmenu "
        "tamanho.tamanho pedido_detalhe.obs pedido_detalhe.fracao preco.id_preco %1 pedido.desconto pedido.total "
        "pedido.entrega modo_pag.modo_pagamento pedido.horario pedido.servico pedido.id_mesa pedido.user_caixa "
        "pedido.embalagem pedido.obsfinal mesa.num_pessoas pedido.user_entrada pedido.pagamento pedido.voucher "
        "pedido.target tipo.tipo pedido.ifoodvalor pedido.merchantvalor pedido.limite pedido.id_endereco "
        "mesa.num_mesa pedido.user_entrega defmesa.nummesa");
    QTest::newRow("LerItensPedido") << "LerItensPedido"
                                    << line.arg(QStringLiteral("pedido_detalhe.preco"))
                                           + " pedido.dadosUser pedido.couvert mesa.couvert";
    QTest::newRow("LerItensComanda") << "LerItensComanda" << line.arg(QStringLiteral("preco.preco"));
    QTest::newRow("LerPedido") << "LerPedido"
                               << "pedido.total pedido.desconto pedido.pagamento sat_codmodopag.codigo "
                                  "sat_cred_cartao.codcred pedido.entrega pedido.servico pedido.couvert";
    QTest::newRow("LerClientePedido")
        << "LerClientePedido"
        << "cliente.nome cliente.fone cliente.celular endereco.rua endereco.numero endereco.bloco endereco.apto "
           "endereco.bairro endereco.cidade pedido.desconto pedido.entrega pedido.total pedido.pagamento "
           "pedido.troco endereco.cep endereco.coord pedido.dadosUser";
    // The four placeholders are the column names that LerDetalhes gives as headings, such as Qtde
    // and Nome, while LerDetalhesComanda keeps the raw names. The position of each column is the
    // same in both.
    const QString detail = QStringLiteral(
        "preco.id menu.tipomenu pedido_detalhe.hora pedido_detalhe.%1 item.%2 menu.%3 tamanho.%4 "
        "pedido_detalhe.obs pedido_detalhe.fracao pedido_detalhe.comanda pedido_detalhe.id_pedidodetalhe "
        "pedido_detalhe.preco");
    QTest::newRow("LerDetalhes") << "LerDetalhes"
                                 << detail.arg("Qtde", "Nome", "Menu", "Tamanho")
            + " pedido.nickname pedido.id_pedido menu.cozinha menu.opcoes cardapio.id_preco usuario.Garçom";
    QTest::newRow("LerDetalhesComanda") << "LerDetalhesComanda"
                                        << detail.arg("qtde", "item_nome", "itemmenu", "tamanho");
    QTest::newRow("lerUltimosDetalhes") << "lerUltimosDetalhes"
                                        << "pedido_detalhe.id_pedido pedido_detalhe.id_cardapio pedido_detalhe.hora "
                                           "pedido_detalhe.fracao pedido_detalhe.qtde cardapio.id_preco "
                                           "pedido_detalhe.preco pedido_detalhe.id_pedidodetalhe";
    QTest::newRow("LerConsignados") << "LerConsignados"
                                    << "pedido.id_pedido pedido.horario cliente.nome pedido.total pedido.desconto "
                                       "cliente.id_cliente pedido.id_endereco";
    // Twenty-three columns, numbered 0 to 22, shared by two readers. Columns added by
    // lerPedidosbyCliente therefore begin at 23, the id_mesa that its own test reads. Position 11
    // is the neighbourhood here and in LerPedidos alike.
    const QString header = QStringLiteral(
        "pedido.id_pedido pedido.status pedido.user_entrada pedido.user_caixa pedido.user_entrega pedido.total "
        "pedido.entrega pedido.horario_entrega pedido.horario pedido.limite cliente.nome log_bairro.bai_no "
        "pedido.troco pedido.desconto pedido.pagamento pedido.embalagem pedido.id_caixa pedido.id_endereco "
        "pedido.nickname pedido.cpf pedido.correlationid pedido.obsfinal pedido.id_cliente");
    QTest::newRow("LerPedidobyNum") << "LerPedidobyNum" << header;
    QTest::newRow("lerPedidosbyCliente") << "lerPedidosbyCliente"
                                         << header + " pedido.id_mesa mesa.num_pessoas pedido.voucher pedido.target "
                                                     "pedido.ifoodvalor pedido.merchantvalor";
    // The formatted money columns are expressions: no table.
    QTest::newRow("LerPedidos")
        << "LerPedidos"
        << "pedido.id_pedido pedido.status pedido.user_entrada pedido.user_caixa pedido.user_entrega .valor "
           ".entrega pedido.horario_entrega pedido.horario pedido.limite cliente.nome log_bairro.bairro "
           "pedido.troco .desconto pedido.pagamento pedido.embalagem pedido.id_caixa pedido.id_endereco "
           "pedido.nickname pedido.cpf pedido.correlationid pedido.obsfinal pedido.id_cliente pedido.id_mesa "
           "mesa.num_pessoas .voucher pedido.target .ifoodvalor .merchantvalor pedido.oldstatus .servico "
           "pedido.dadosUser .cupom";
    QTest::newRow("LerFilaPedidos") << "LerFilaPedidos"
                                    << "pedido.id_pedido pedido.limite pedido.nickname pedido.id_endereco";
    // Both cart readers agree up to position 13. At 14 they part: ReadCart has the promotional
    // price there and LerItemCartbyHora the discount, and cartRoundTrip reads both.
    const QString cart = QStringLiteral(
        "cart.id_cart cart.id_cardapio menu.tipomenu cart.hora cart.qde item.item_nome tipo.tipo tamanho.tamanho "
        "cart.obs cart.preco preco.id_preco preco.id item.item_descricao cart.vendafrac");
    QTest::newRow("ReadCart") << "ReadCart" << cart + " preco.promocao preco.promoligado cart.chave_item";
    QTest::newRow("LerItemCartbyHora") << "LerItemCartbyHora" << cart + " cart.desconto";
    QTest::newRow("LerMesasAbertas") << "LerMesasAbertas"
                                     << "mesa.id_mesa mesa.num_mesa mesa.abertura_mesa mesa.num_pessoas "
                                        "pedido.id_pedido pedido.total pedido.desconto pedido.cpf pedido.obsfinal "
                                        "pedido.voucher .Conta defmesa.Nome Mesa";
    QTest::newRow("lerMesasLivres") << "lerMesasLivres" << "mesa.id_mesa mesa.num_mesa";
}

// Calls one reader by name and compares the columns of its result. No orders are loaded, because a
// query model knows its columns even when the result has no rows.
void TestOrderData::layouts()
{
    QFETCH(QString, reader);
    QFETCH(QString, layout);
    QSqlQueryModel model;
    bool ok = true;
    // A data row can carry a name but not a call with its own argument list, so the name is mapped
    // to the call here. A name without a branch fails the test instead of passing with an unfilled
    // model.
    if (reader == QLatin1String("LerItensPedido"))
        ok = QueryUtility::LerItensPedido(nullptr, 1, &model, 255);
    else if (reader == QLatin1String("LerItensComanda"))
        ok = QueryUtility::LerItensComanda(nullptr, 1, 0, &model, 255);
    else if (reader == QLatin1String("LerPedido"))
        ok = QueryUtility::LerPedido(nullptr, 1, &model);
    else if (reader == QLatin1String("LerClientePedido"))
        ok = !QueryUtility::LerClientePedido(nullptr, 1, &model); // no such order: false, but the model is filled
    else if (reader == QLatin1String("LerDetalhes"))
        ok = QueryUtility::LerDetalhes(1, &model);
    else if (reader == QLatin1String("LerDetalhesComanda"))
        ok = QueryUtility::LerDetalhesComanda(1, 0, &model);
    else if (reader == QLatin1String("lerUltimosDetalhes"))
        ok = QueryUtility::lerUltimosDetalhes(10, &model);
    else if (reader == QLatin1String("LerConsignados"))
        ok = QueryUtility::LerConsignados(0, &model);
    else if (reader == QLatin1String("LerPedidobyNum"))
        ok = QueryUtility::LerPedidobyNum(1, &model);
    else if (reader == QLatin1String("lerPedidosbyCliente"))
        ok = QueryUtility::lerPedidosbyCliente(1, 0, &model);
    else if (reader == QLatin1String("LerPedidos"))
        ok = QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString(), 255, 0, now(), &model, false)
                 .has_value();
    else if (reader == QLatin1String("LerFilaPedidos"))
        ok = QueryUtility::LerFilaPedidos(2, &model);
    else if (reader == QLatin1String("ReadCart"))
        ok = QueryUtility::ReadCart(QStringLiteral("CAIXA"), &model);
    else if (reader == QLatin1String("LerItemCartbyHora"))
        ok = QueryUtility::LerItemCartbyHora(7, 0, &model);
    else if (reader == QLatin1String("LerMesasAbertas"))
        ok = QueryUtility::LerMesasAbertas(nullptr, &model, 0);
    else if (reader == QLatin1String("lerMesasLivres"))
        ok = QueryUtility::lerMesasLivres(nullptr, &model);
    else
        QFAIL("unknown reader");
    QVERIFY(ok);
    // The model's own error is checked apart from the reader's return value, and before the
    // layout, so a failed statement shows the database message rather than a column mismatch.
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QCOMPARE(layoutOf(model.record()), layout);
}

void TestOrderData::lerMoxaroLayout()
{
    // Kept apart from the table-driven layouts; the check is the same and also runs against an
    // empty table.
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerMoxaro(&model));
    QCOMPARE(layoutOf(model.record()),
             QStringLiteral("moxaro.id_moxaro moxaro.mx_user moxaro.mx_pass moxaro.token moxaro.ativo moxaro.hostname"));
}

// ---- order lists ----------------------------------------------------------------

void TestOrderData::lerPedidosFilters_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("entrega");
    QTest::addColumn<QString>("procura");
    QTest::addColumn<int>("pagto");
    QTest::addColumn<int>("from"); // seconds before now
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("delivery");
    QTest::addColumn<QList<int>>("expected");

    // Sets the low sixteen bits, and so covers every status that loadOrders stores. The expected
    // lists are in descending id order, not by time: 140 precedes 105 although 105 was placed
    // later.
    const int all = 0xffff;
    // Order 110 has NULL in all three user columns: empty filters list it.
    QTest::newRow("no filters, newest first") << all << "" << "" << "" << "" << 255 << 1000 << 0 << false
                                              << QList<int>{150, 140, 120, 112, 110, 107, 105, 101};
    QTest::newRow("status mask kitchen or ready") << (2 | 4) << "" << "" << "" << "" << 255 << 1000 << 0 << false
                                                  << QList<int>{112, 110};
    // Order 130 also has status 16 and would appear here if the time window were ignored.
    QTest::newRow("status mask finished") << 16 << "" << "" << "" << "" << 255 << 1000 << 0 << false
                                          << QList<int>{107, 105};
    // Payment 0 means not paid yet and is listed with either mode. So 2 keeps order 107 plus the
    // unpaid 101, 110, 140 and 150, and leaves out the orders with 1 and 112 with 32.
    QTest::newRow("card or not paid") << all << "" << "" << "" << "" << 2 << 1000 << 0 << false
                                      << QList<int>{150, 140, 110, 107, 101};
    QTest::newRow("cash or not paid") << all << "" << "" << "" << "" << 1 << 1000 << 0 << false
                                      << QList<int>{150, 140, 120, 110, 105, 101};
    QTest::newRow("search 12: ids and customer") << all << "" << "" << "" << "12" << 255 << 1000 << 0 << false
                                                 << QList<int>{120, 112, 110};
    // Order 105 is the only one at address 1, whose log_bairro name is CENTRO. With the empty
    // postcode base that init sets, that name is the one searched.
    QTest::newRow("search neighbourhood") << all << "" << "" << "" << "CENTRO" << 255 << 1000 << 0 << false
                                          << QList<int>{105};
    QTest::newRow("search order note") << all << "" << "" << "" << "cebola" << 255 << 1000 << 0 << false
                                       << QList<int>{150};
    QTest::newRow("entered by ana") << all << "ana" << "" << "" << "" << 255 << 1000 << 0 << false
                                    << QList<int>{105, 101};
    QTest::newRow("cashier bia") << all << "" << "bia" << "" << "" << 255 << 1000 << 0 << false
                                 << QList<int>{107, 105};
    QTest::newRow("courier carlos") << all << "" << "" << "carlos" << "" << 255 << 1000 << 0 << false
                                    << QList<int>{105};
    // Orders 107 and 120 drop out: they have status 16 and 32 and no address. Order 105 also has
    // status 16 but has an address and a courier, and it stays.
    QTest::newRow("delivery screen") << all << "" << "" << "" << "" << 255 << 1000 << 0 << true
                                     << QList<int>{150, 140, 112, 110, 105, 101};
    // Order 112 is exactly 500 seconds old and 105 exactly 200, so an exclusive comparison at
    // either end would lose one of them.
    QTest::newRow("both bounds included") << all << "" << "" << "" << "" << 255 << 500 << 200 << false
                                          << QList<int>{112, 110, 107, 105};
    // If the text became part of the statement, its always-true condition would list orders. As a
    // bound value it is merely a string that no order contains.
    QTest::newRow("quote in the search is only text") << all << "" << "" << "" << "' or '1'='1" << 255 << 1000 << 0
                                                      << false << QList<int>{};
    QTest::newRow("quote in a user filter") << all << "a' or 'a'='a" << "" << "" << "" << 255 << 1000 << 0 << false
                                            << QList<int>{};
}

void TestOrderData::lerPedidosFilters()
{
    QFETCH(int, status);
    QFETCH(QString, entrada);
    QFETCH(QString, caixa);
    QFETCH(QString, entrega);
    QFETCH(QString, procura);
    QFETCH(int, pagto);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, delivery);
    QFETCH(QList<int>, expected);
    // Loaded again for each data row, since init has just emptied the tables.
    loadOrders();
    QSqlQueryModel model;
    // from and to are ages, so subtracting them gives the window: 1000 and 0 mean the last
    // thousand seconds up to now. The returned optional counts as true when it holds a value.
    QVERIFY(QueryUtility::LerPedidos(status, entrada, caixa, entrega, procura, pagto, now() - from, now() - to,
                                     &model, delivery));
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QCOMPARE(ints(model), expected);
}

void TestOrderData::lerPedidosCapAndClock()
{
    // seq_1_to_510 is a virtual table of MariaDB's sequence engine and yields one row per number.
    // It creates ten orders more than the list's limit of 500, all with status 1 and the same
    // time.
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, pagamento, user_entrada, user_caixa,"
                               " user_entrega, id_endereco, horario) select seq, 1, 0, 'ana', '', '', 0, %1"
                               " from seq_1_to_510").arg(now() - 60)));
    QSqlQueryModel model;
    const std::optional<QString> time = QueryUtility::LerPedidos(1, QString(), QString(), QString(), QString(), 255,
                                                                 now() - 3600, now(), &model, false);
    QVERIFY(time);
    // The returned text is the current time as Clock gives it, which init fixed at noon.
    QCOMPARE(*time, QStringLiteral("12:00"));
    const QList<int> ids = ints(model);
    QCOMPARE(ids.size(), 500);
    QCOMPARE(ids.first(), 510);
    // The limit keeps the highest ids: 500 rows down from 510 end at 11, so the ten oldest ids are
    // the ones cut.
    QCOMPARE(ids.last(), 11);

    // The model is cleared and refilled on every call.
    QVERIFY(QueryUtility::LerPedidos(2, QString(), QString(), QString(), QString(), 255, now() - 3600, now(), &model,
                                     false));
    QCOMPARE(model.rowCount(), 0);
}

// The online window's 30 days hold thousands of finished and cancelled
// orders and a few waiting for the shop: the list reads those few (and the
// rows they join), not the period; whatever index the server prefers.
void TestOrderData::onlineWindowReadsOnlyTheOrdersItShows()
{
    // Orders 600 seconds apart stretch over 2,400,000 seconds, just under 28 days, so all 4000 lie
    // inside the 30-day window. Every seventh has status 32 and the others 16, and none of them
    // should be listed for the online mask.
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, pagamento, user_entrada, user_caixa,"
                               " user_entrega, id_endereco, horario, total, desconto) select seq,"
                               " if(seq mod 7 = 0, 32, 16), 1, 'caixa', 'ana', '', 0, %1 - seq * 600, 30, 0"
                               " from seq_1_to_4000").arg(now())));
    // Order 5005 has a matching status but is 40 days old, so only its age excludes it. Status
    // 32384 of order 5006 includes the bits 128, 1024, 4096 and 8192 but neither 16 nor 32, so it
    // has to be found by a shared bit rather than by equality. QString::arg replaces both
    // occurrences of %1, giving 5001 and 5006 the same time.
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, pagamento, user_entrada, user_caixa,"
                               " user_entrega, id_endereco, horario, correlationid) values"
                               " (5001, 128, 0, 'IFOOD', '', '', 0, %1, 'a'), (5002, 4096, 0, 'IFOOD', '', '', 0, %2, 'b'),"
                               " (5003, 8192, 0, 'IFOOD', '', '', 0, %3, 'c'), (5004, 1024, 0, 'caixa', '', '', 0, %4, ''),"
                               " (5005, 128, 0, 'IFOOD', '', '', 0, %5, 'd'),"
                               // the customer's cancellation request: a status of many bits
                               " (5006, 32384, 0, 'IFOOD', '', '', 0, %1, 'e')")
                    .arg(now() - 60)
                    .arg(now() - 7200)
                    .arg(now() - 86400)
                    .arg(now() - 10 * 86400)
                    .arg(now() - 40 * 86400)));
    // Refreshes the index statistics after the bulk insert, so the server plans the measured query
    // for the table as it now stands.
    QVERIFY(run(QStringLiteral("analyze table pedido")));
    // Adds up the session's Handler_read counters, which grow with the rows the server reads for
    // this connection. The difference between two calls therefore measures the work done between
    // them. If the status query fails, the sum is 0.
    auto lidas = []() {
        QSqlQuery q;
        qlonglong n = 0;
        if (q.exec(QStringLiteral("show session status like 'Handler_read%'")))
            while (q.next())
                n += q.value(1).toLongLong();
        return n;
    };
    const qint64 inicio = kNow.addDays(-30).toSecsSinceEpoch();
    const qint64 fim = kNow.addDays(1).toSecsSinceEpoch();
    QSqlQueryModel model;
    const qlonglong antes = lidas();
    // Reading the counters may itself add to them, so that cost is measured first and subtracted
    // later. For example, readings of 100 and 130 give a cost of 30. With 160 before the list and
    // 215 after it, the list itself took 215 - 160 - 30 = 25 reads.
    const qlonglong vazio = lidas() - antes;
    const qlonglong depois = lidas();
    QVERIFY(QueryUtility::LerPedidos(Status::CancIfood, QString(), QString(), QString(), QString(), 65535, inicio, fim,
                                     &model, false));
    const qlonglong leitura = lidas() - depois - vazio;
    // The five expected orders are those sharing a bit with the mask inside the window, highest id
    // first. 5005 is too old, and the 4000 bulk orders have other bits.
    QCOMPARE(ints(model), (QList<int>{5006, 5004, 5003, 5002, 5001}));
    // The ceiling allows for the five orders and their joined rows, yet is far below 4000, so
    // walking through the whole period would fail here.
    QVERIFY2(leitura < 60, qPrintable(QString::number(leitura)));
    // Every status bit still lists its orders, and a mask of none nothing.
    QVERIFY(QueryUtility::LerPedidos(16 | 32, QString(), QString(), QString(), QString(), 65535, inicio, fim, &model,
                                     false));
    // All 4000 bulk orders match this mask, so the count equals the list's limit of 500.
    QCOMPARE(model.rowCount(), 500);
    QVERIFY(QueryUtility::LerPedidos(0, QString(), QString(), QString(), QString(), 65535, inicio, fim, &model, false));
    QCOMPARE(model.rowCount(), 0);
}

void TestOrderData::neighbourhoodFollowsPostcodeBase_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("expected");
    // These three readers are tested together because each returns the neighbourhood at position
    // 11, which lets the test use one assertion for all.
    const QStringList readers = {QStringLiteral("LerPedidos"), QStringLiteral("LerPedidobyNum"),
                                 QStringLiteral("lerPedidosbyCliente")};
    for (const QString &reader : readers) {
        // An empty setting behaves like CEPORG and takes the name from log_bairro. Only CEPNOVO
        // switches to the address's own bairro column.
        QTest::addRow("empty tag, %s", qPrintable(reader)) << "" << reader << "CENTRO";
        QTest::addRow("CEPORG, %s", qPrintable(reader)) << "CEPORG" << reader << "CENTRO";
        QTest::addRow("CEPNOVO, %s", qPrintable(reader)) << "CEPNOVO" << reader << "JARDIM";
    }
}

void TestOrderData::neighbourhoodFollowsPostcodeBase()
{
    QFETCH(QString, base);
    QFETCH(QString, reader);
    QFETCH(QString, expected);
    loadOrders();
    // Overrides the empty value that init wrote, and must come before the reader runs.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, base));
    QSqlQueryModel model;
    if (reader == QLatin1String("LerPedidos")) {
        // The expected neighbourhood is passed as the search text too, so the list comes back
        // empty if the search and the displayed column use different sources.
        QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), expected, 255, now() - 1000, now(),
                                         &model, false));
        // the search looks in the same neighbourhood column
        QCOMPARE(ints(model), QList<int>{105});
    } else if (reader == QLatin1String("LerPedidobyNum")) {
        QVERIFY(QueryUtility::LerPedidobyNum(105, &model));
    } else {
        QVERIFY(QueryUtility::lerPedidosbyCliente(1, 0, &model));
    }
    // Each reader yields one row here: 105 is the only order of customer 1 and the only one at
    // address 1.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 0, 11).toString(), expected);
}

void TestOrderData::lerPedidobyNum()
{
    loadOrders();
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerPedidobyNum(105, &model));
    // The cells below follow the shared header layout: 3 is the cashier, 10 the customer's name
    // and 22 the customer id.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 0, 0).toInt(), 105);
    QCOMPARE(cell(model, 0, 3).toString(), QStringLiteral("bia"));
    QCOMPARE(cell(model, 0, 10).toString(), QStringLiteral("JOAO DA SILVA"));
    QCOMPARE(cell(model, 0, 22).toInt(), 1);

    // A failed statement leaves the caller's model as it was.
    QVERIFY(run(QStringLiteral("RENAME TABLE pedido TO pedido_off")));
    // With the table renamed, the statement has to fail. The result is kept in a variable and
    // checked only after the table has its name back, because a failing QVERIFY leaves the
    // function at once and later tests would find no pedido table.
    const bool ok = QueryUtility::LerPedidobyNum(105, &model);
    QVERIFY(run(QStringLiteral("RENAME TABLE pedido_off TO pedido")));
    QVERIFY(!ok);
    // Still the row of order 105 from the successful call, so a caller showing this model does not
    // lose its content.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 0, 0).toInt(), 105);
}

void TestOrderData::lerPedidosbyCliente()
{
    loadOrders();
    // Gives customer 1 three orders: 105 from the fixture, the three-day-old 130, and 140, which
    // sits at a table and so has values in the mesa columns.
    QVERIFY(run(QStringLiteral("update pedido set id_cliente=1 where id_pedido in (130, 140)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::lerPedidosbyCliente(1, int(now() - 86400), &model));
    QCOMPARE(ints(model), (QList<int>{140, 105})); // 130 is older than the bound
    QCOMPARE(cell(model, 0, 23).toInt(), 1);        // id_mesa
    QCOMPARE(cell(model, 0, 24).toInt(), 4);        // mesa.num_pessoas
    // A bound of 0 removes the age limit, so order 130 joins the list.
    QVERIFY(QueryUtility::lerPedidosbyCliente(1, 0, &model));
    QCOMPARE(ints(model), (QList<int>{140, 130, 105}));
}

void TestOrderData::lerFilaPedidos()
{
    // Orders 4 and 5 have the alphabetically first workstation and the earliest limit, so they
    // would head the queue if their status were accepted. Status 3 contains the bit 2, which shows
    // that this reader compares for equality, unlike the mask of LerPedidos.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, status, nickname, limite, id_endereco) values"
        " (3, 2, 'BALCAO', 100, 0), (1, 2, 'CAIXA', 100, 0), (2, 2, 'BALCAO', 100, 1), (4, 4, 'AAA', 1, 0),"
        " (5, 3, 'AAA', 1, 0)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerFilaPedidos(2, &model));
    QCOMPARE(ints(model), (QList<int>{2, 3, 1})); // by workstation, oldest first; status 3 is not 2
}

// ---- one order and its lines ----------------------------------------------------------

void TestOrderData::orderLines()
{
    // The lines are stored out of time order, with hora 200 before 100, and each price differs
    // from the list price, such as 39 against 40. That separates readers sorted by time from those
    // sorted by storage, and the price charged from the current one. Two lines share batch 900,
    // and the last has no user.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas) values (3, 9, 1, 0, 2);\n"
        "insert into defmesa (numero, nummesa) values (9, 'Varanda');\n"
        "insert into pedido (id_pedido, status, pagamento, total, desconto, entrega, id_mesa, dadosUser) values"
        " (1, 16, 2, 50, 2, 0, 3, '{}');\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda, id_usuario)"
        " values (1, 2, 200, 1, '', 7.5, 1, 900, 7), (1, 1, 100, 1, 'sem cebola', 39, 1, 800, 7),"
        " (1, 3, 300, 1, '', 41, 1, 900, 0)")));
    QSqlQueryModel model;
    // The kitchen printer's sector (2) leaves the drink (sector 1) out.
    QVERIFY(QueryUtility::LerItensPedido(nullptr, 1, &model, 2));
    QCOMPARE(model.rowCount(), 2);
    // The calabresa was stored second but has the earliest hora, so lines come out by time.
    QCOMPARE(cell(model, 0, 4).toString(), QStringLiteral("CALABRESA"));
    // The price stored with the line, not the 40 of the price list.
    QCOMPARE(cell(model, 0, 10).toDouble(), 39.0);
    QCOMPARE(cell(model, 0, 14).toString(), QStringLiteral("CARTÃO"));
    QCOMPARE(cell(model, 0, 31).toInt(), 9);
    QCOMPARE(cell(model, 0, 33).toString(), QStringLiteral("Varanda"));
    QVERIFY(QueryUtility::LerItensPedido(nullptr, 1, &model, 8));
    QCOMPARE(model.rowCount(), 0);

    // A kitchen batch carries the list price at position 10.
    QVERIFY(QueryUtility::LerItensComanda(nullptr, 1, 900, &model, 255));
    QCOMPARE(model.rowCount(), 2);
    // The same positions as in LerItensPedido, but the values 8 and 42 are the list prices of
    // lines sold at 7.5 and 41.
    QCOMPARE(cell(model, 0, 10).toDouble(), 8.0);
    QCOMPARE(cell(model, 1, 10).toDouble(), 42.0);

    // The payment of the CF-e, with the card operator of the payment mode.
    QVERIFY(QueryUtility::LerPedido(nullptr, 1, &model));
    QCOMPARE(model.rowCount(), 1);
    // Payment mode 2 leads through sat_modpag to code 3 and through sat_cartoes to operator code
    // 5, so each join contributes one of the two values.
    QCOMPARE(cell(model, 0, 3).toInt(), 3);
    QCOMPARE(cell(model, 0, 4).toInt(), 5);

    QVERIFY(QueryUtility::LerDetalhes(1, &model));
    QCOMPARE(ints(model, 2), (QList<int>{100, 200, 300}));
    // Position 17 is the last column of LerDetalhes, the seller's user name, found here through
    // id_usuario 7.
    QCOMPARE(cell(model, 0, 17).toString(), QStringLiteral("ana"));
    QVERIFY(cell(model, 2, 17).isNull()); // a line without a seller
    // The column's alias in the statement is also its visible heading in a view.
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Qtde"));

    QVERIFY(QueryUtility::LerDetalhesComanda(1, 900, &model));
    QCOMPARE(ints(model, 2), (QList<int>{200, 300}));

    // The lines the stock batch has not taken yet, in the order they were
    // stored, whatever their times say.
    QVERIFY(m_db.exec(QStringLiteral("update pedido_detalhe set consumido=1 where hora=100")));
    QVERIFY(QueryUtility::lerUltimosDetalhes(10, &model));
    QCOMPARE(ints(model, 2), (QList<int>{200, 300}));
    // Position 5 is the price id. The second remaining line has id_cardapio 3, which leads to
    // price 3.
    QCOMPARE(cell(model, 1, 5).toInt(), 3);
    // The first argument limits the number of lines, and the earliest stored one is returned.
    QVERIFY(QueryUtility::lerUltimosDetalhes(1, &model));
    QCOMPARE(ints(model, 2), (QList<int>{200}));
}

void TestOrderData::writeValues_data()
{
    QTest::addColumn<bool>("wholeGroup");
    QTest::addColumn<int>("qty");
    QTest::addColumn<QList<int>>("left");    // qtde of the remaining lines by id
    QTest::addColumn<QStringList>("notes");

    // Lines 1 to 3 are the flavours of one pizza (hora 100), line 4 a drink.
    QTest::newRow("group, quantity 2") << true << 2 << QList<int>{2, 2, 2, 1}
                                       << QStringList{"bem passada", "bem passada", "bem passada", ""};
    // Only the drink remains, so the lists of expected quantities and notes have a single entry
    // each.
    QTest::newRow("group, quantity 0 deletes every flavour") << true << 0 << QList<int>{1} << QStringList{""};
    QTest::newRow("one line, quantity 3") << false << 3 << QList<int>{1, 3, 1, 1}
                                          << QStringList{"", "bem passada", "", ""};
    QTest::newRow("one line, quantity 0 deletes it alone") << false << 0 << QList<int>{1, 1, 1}
                                                           << QStringList{"", "", ""};
}

void TestOrderData::writeValues()
{
    QFETCH(bool, wholeGroup);
    QFETCH(int, qty);
    QFETCH(QList<int>, left);
    QFETCH(QStringList, notes);
    // The three flavours have the same order and the same hora, which is what ties them into one
    // pizza. The drink has a different hora and must never change.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, status) values (1, 1);\n"
        "insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, hora, qtde, obs, preco, fracao) values"
        " (1, 1, 1, 100, 1, '', 40, 3), (2, 1, 3, 100, 1, '', 42, 3), (3, 1, 1, 100, 1, '', 40, 3),"
        " (4, 1, 2, 150, 1, '', 8, 1)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerDetalhes(1, &model));
    QCOMPARE(model.rowCount(), 4);
    int row = -1; // the row of line 2
    for (int r = 0; r < model.rowCount(); ++r)
        if (cell(model, r, 10).toInt() == 2)
            row = r;
    QVERIFY(row >= 0);
    // Both functions take the row in the model to identify the line, then the new quantity and
    // note. WriteValues extends the change to the line's whole group, and WriteLineValues stays
    // with the one line.
    const bool ok = wholeGroup ? QueryUtility::WriteValues(row, &model, qty, QStringLiteral("bem passada"))
                               : QueryUtility::WriteLineValues(row, &model, qty, QStringLiteral("bem passada"));
    QVERIFY(ok);
    // Reads the table itself, since the model still holds what was loaded before the write.
    QSqlQuery q(QStringLiteral("select qtde, obs from pedido_detalhe order by id_pedidodetalhe"));
    QList<int> qtde;
    QStringList obs;
    while (q.next()) {
        // whole reads a quantity such as "1.000" as 1, whereas QString::toInt rejects a text with
        // a decimal point and gives 0.
        qtde << int(DbNumber::whole(q.value(0)));
        obs << q.value(1).toString();
    }
    QCOMPARE(qtde, left);
    QCOMPARE(obs, notes);
}

void TestOrderData::lerClientePedido()
{
    loadOrders();
    QSqlQueryModel model;
    // An order that does not exist is reported as false, in contrast to the existing order without
    // a customer below.
    QVERIFY(!QueryUtility::LerClientePedido(nullptr, 999, &model));
    // A counter sale has no address: a row with empty customer columns.
    QVERIFY(QueryUtility::LerClientePedido(nullptr, 101, &model));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(cell(model, 0, 0).isNull());
    // Position 11 is the total, which loadOrders sets to half the id: 101 / 2 = 50.5.
    QCOMPARE(cell(model, 0, 11).toDouble(), 50.5);
    QVERIFY(QueryUtility::LerClientePedido(nullptr, 105, &model));
    QCOMPARE(cell(model, 0, 0).toString(), QStringLiteral("JOAO DA SILVA"));
    // This reader takes the neighbourhood from the address itself. The order lists would show
    // CENTRO for the same order under the default postcode base.
    QCOMPARE(cell(model, 0, 7).toString(), QStringLiteral("JARDIM"));
    QCOMPARE(cell(model, 0, 14).toString(), QStringLiteral("01000000"));
}

void TestOrderData::atualizaPedido_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("userCaixa");
    QTest::addColumn<int>("idCaixa");
    QTest::newRow("finished records the cashier") << 16 << "bia" << 9;
    QTest::newRow("instalment booklet records the cashier") << 256 << "bia" << 9;
    QTest::newRow("2048 records the cashier") << 2048 << "bia" << 9;
    // With status 1 the cashier is replaced by an empty name and id 0, even though the order
    // already had 'old' and 3.
    QTest::newRow("re-totalling an open table clears it") << 1 << "" << 0;
}

void TestOrderData::atualizaPedido()
{
    QFETCH(int, status);
    QFETCH(QString, userCaixa);
    QFETCH(int, idCaixa);
    // The order starts with a cashier and with target NULL, so the test can see that both are
    // overwritten and not just filled when empty.
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, user_caixa, id_caixa, target) values"
                               " (1, 1, 'old', 3, NULL)")));
    // The discount is 5, the service 4.5, the total 80, the voucher 10 and the cover charge 12.
    // Amounts that differ from one another make a swapped argument show up in the checks below.
    QVERIFY(QueryUtility::AtualizaPedido(1, money(5), money(4.5f), money(80), 2, status, 9, QStringLiteral("bia"), money(10), money(12)));
    QSqlQuery q(QStringLiteral("select desconto, merchantvalor, voucher, user_caixa, id_caixa, target, couvert,"
                               " servico, total, pagamento, status from pedido where id_pedido=1"));
    QVERIFY(q.next());
    // Discount and voucher are added together, 5 + 10 = 15, and the sum is stored in merchantvalor
    // as well. The voucher column keeps its own 10.
    QCOMPARE(q.value(0).toDouble(), 15.0);
    QCOMPARE(q.value(1).toDouble(), 15.0);
    QCOMPARE(q.value(2).toDouble(), 10.0);
    QCOMPARE(q.value(3).toString(), userCaixa);
    // Clearing means an empty string. A NULL would also read as empty in the comparison above, so
    // it is ruled out separately.
    QVERIFY(!q.value(3).isNull());
    QCOMPARE(q.value(4).toInt(), idCaixa);
    QCOMPARE(q.value(5).toString(), QStringLiteral("CART"));
    QCOMPARE(q.value(6).toDouble(), 12.0);
    QCOMPARE(q.value(7).toDouble(), 4.5);
    QCOMPARE(q.value(8).toDouble(), 80.0);
    QCOMPARE(q.value(9).toInt(), 2);
    QCOMPARE(q.value(10).toInt(), status);
}

void TestOrderData::atualizaPedidobyCliente()
{
    // target, merchantvalor and couvert start with recognisable values, because this variant must
    // leave them alone, whereas AtualizaPedido overwrites them.
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, target, merchantvalor, couvert) values"
                               " (1, 1, 'X', 1, 2)")));
    QVERIFY(QueryUtility::AtualizaPedidobyCliente(1, money(5), money(0), money(80), 64, 16, 9, QStringLiteral("bia"), money(10), 2, 2));
    QSqlQuery q(QStringLiteral("select desconto, voucher, merchantvalor, target, couvert, id_cliente, id_endereco,"
                               " user_caixa from pedido where id_pedido=1"));
    QVERIFY(q.next());
    // AtualizaPedido would store 15 for the same amounts.
    QCOMPARE(q.value(0).toDouble(), 5.0); // without the voucher
    QCOMPARE(q.value(1).toDouble(), 10.0);
    QCOMPARE(q.value(2).toDouble(), 1.0); // untouched
    QCOMPARE(q.value(3).toString(), QStringLiteral("X"));
    QCOMPARE(q.value(4).toDouble(), 2.0);
    QCOMPARE(q.value(5).toInt(), 2);
    QCOMPARE(q.value(6).toInt(), 2);
    QCOMPARE(q.value(7).toString(), QStringLiteral("bia"));

    // The short updates that follow run on the same order one after another, and each check reads
    // the columns its update should have changed.
    QVERIFY(QueryUtility::GravaCPFPedido(1, QStringLiteral("12345678909")));
    QVERIFY(QueryUtility::AtualizaPedidoFormaPagto(1, 4));
    QCOMPARE(scalar(QStringLiteral("select concat(cpf, ':', pagamento) from pedido")).toString(),
             QStringLiteral("12345678909:4"));
    // The cashier's id comes before the name and the payment mode last: the stored text "1caio8"
    // is mode 1, user caio, cashier 8.
    QVERIFY(QueryUtility::AtualizarModoPagto(1, 8, QStringLiteral("caio"), 1));
    QCOMPARE(scalar(QStringLiteral("select concat(pagamento, user_caixa, id_caixa) from pedido")).toString(),
             QStringLiteral("1caio8"));
    QVERIFY(QueryUtility::GravaStatusPedido(1, 2, 7));
    QCOMPARE(scalar(QStringLiteral("select concat(status, ':', id_entrada) from pedido")).toString(),
             QStringLiteral("2:7"));
}

void TestOrderData::consignedVouchersAndMarketplace()
{
    const qint64 t = now();
    // Orders 1 to 3 have payment 8 and are 100 seconds old, order 4 is 50 seconds old, and order 5
    // is 25 hours old. Each amount differs where it matters, so a sum shows which orders went into
    // it.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, pagamento, id_cliente, horario, voucher, id_caixa, ifoodvalor) values"
        " (1, 8, 1, %1, 2.5, 7, 3), (2, 8, 2, %1, 0, 8, 4), (3, 8, 99, %1, 0, 7, 0), (4, 1, 1, %2, 4, 7, 5),"
        " (5, 1, 1, %3, 9, 7, 6)").arg(t - 100).arg(t - 50).arg(t - 90000)));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerConsignados(0, &model));
    QCOMPARE(ints(model), (QList<int>{2, 1})); // order 3's customer is gone
    // A customer id restricts the list, while the 0 used before it stands for all customers.
    QVERIFY(QueryUtility::LerConsignados(2, &model));
    QCOMPARE(ints(model), QList<int>{2});

    // Cashier 7 has vouchers of 2.50, 0 and 4.00 within the hour, which makes 650 cents. Order 5's
    // 9.00 is too old to count.
    QCOMPARE(QueryUtility::LerVouchers(7, t - 3600), std::make_optional(Money::fromCents(650)));
    // No voucher gives an optional that holds zero, not an empty optional.
    QCOMPARE(QueryUtility::LerVouchers(5, t - 3600), std::make_optional(Money()));
    // Both ends of the period are included: orders 1 to 3 lie exactly on the start and order 4
    // exactly on the end, so 3 + 4 + 0 + 5 = 12.00.
    QCOMPARE(QueryUtility::lerDescIFOOD(t - 100, t - 50), Money::fromCents(1200));
    QCOMPARE(QueryUtility::lerDescIFOOD(t, t + 10), Money());
}

void TestOrderData::atualizarStatusPedido()
{
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status) values (1, 2), (2, 2), (3, 2)")));
    // The lists are paired by position: order 1 gets status 4 and order 3 gets 8. Order 2 is in
    // neither and keeps its 2.
    QVariantList status{4, 8};
    QVariantList ids{1, 3};
    QVERIFY(QueryUtility::AtualizarStatusPedido(&status, &ids));
    QCOMPARE(scalar(QStringLiteral("select group_concat(status order by id_pedido) from pedido")).toString(),
             QStringLiteral("4,2,8"));

    // Lists that do not pair up are refused before anything is written.
    QVariantList shortStatus{16};
    QVariantList two{1, 2};
    QVERIFY(!QueryUtility::AtualizarStatusPedido(&shortStatus, &two));
    QCOMPARE(scalar(QStringLiteral("select group_concat(status order by id_pedido) from pedido")).toString(),
             QStringLiteral("4,2,8"));

    // A batch the database refuses is reported as failed.
    Refuse refuse(QStringLiteral("pedido"), Refuse::Update, QStringLiteral("NEW.status=16"));
    QVERIFY(refuse.ok());
    QVariantList finished{16, 16};
    // Uses ids 1 and 2 from above, now with two statuses, so the length check passes and the
    // refusal comes from the database.
    QVERIFY(!QueryUtility::AtualizarStatusPedido(&finished, &two));
}

void TestOrderData::cancelbyCorrelation_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("ageHours");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("finalStatus");
    QTest::addColumn<int>("oldStatus");
    // A successful cancellation writes the new status 8192 and keeps the former one, 2, in
    // oldstatus.
    QTest::newRow("recent order") << 2 << 3 << "abc-1" << true << 8192 << 2;
    // An order that is already cancelled returns false and keeps both columns, so its oldstatus is
    // not replaced by a cancelled status.
    QTest::newRow("already cancelled") << 32 << 3 << "abc-1" << false << 32 << 0;
    QTest::newRow("older than a day changes nothing") << 2 << 48 << "abc-1" << false << 2 << 0;
    QTest::newRow("unknown id") << 2 << 3 << "zzz" << false << 2 << 0;
}

void TestOrderData::cancelbyCorrelation()
{
    QFETCH(int, status);
    QFETCH(int, ageHours);
    QFETCH(QString, tag);
    QFETCH(bool, result);
    QFETCH(int, finalStatus);
    QFETCH(int, oldStatus);
    // The stored id is 'abc-1' in each case. Only the tag passed to the function changes, so the
    // unknown id has an existing order it must not touch.
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, oldstatus, correlationid, horario, user_entrada)"
                               " values (1, %1, 0, 'abc-1', %2, 'IFOOD')")
                    .arg(status)
                    .arg(now() - ageHours * 3600)));
    QCOMPARE(QueryUtility::CancelbyCorrelation(tag, 8192), result);
    // Status and oldstatus are checked for the refused cases too, since returning false is not
    // enough if the row was changed.
    QCOMPARE(scalar(QStringLiteral("select status from pedido")).toInt(), finalStatus);
    QCOMPARE(scalar(QStringLiteral("select oldstatus from pedido")).toInt(), oldStatus);
}

// ---- cart and order inserts ---------------------------------------------------------------

void TestOrderData::cartRoundTrip()
{
    // Four rows vary one thing at a time: user 8 on the same workstation and user 7 on another.
    // Each reader's filter can then be recognised by the rows it leaves out.
    QVERIFY(QueryUtility::InsertCart(7, 1, 1, QStringLiteral("sem cebola"), money(40), QStringLiteral("CAIXA1"), true));
    QVERIFY(QueryUtility::InsertCart(7, 2, 0.35f, QString(), money(2.8f), QStringLiteral("CAIXA1"), false));
    QVERIFY(QueryUtility::InsertCart(8, 3, 1, QString(), money(42), QStringLiteral("CAIXA1"), true));
    QVERIFY(QueryUtility::InsertCart(7, 3, 1, QString(), money(42), QStringLiteral("CAIXA2"), true));

    QSqlQueryModel model;
    QVERIFY(QueryUtility::ReadCart(QStringLiteral("CAIXA1"), &model));
    QCOMPARE(model.rowCount(), 2); // user 8's row on the same workstation stays hidden
    QCOMPARE(cell(model, 0, 1).toInt(), 1);
    // The time of the row comes from Clock, not from the caller, so it equals the fixed moment.
    QCOMPARE(cell(model, 0, 3).toLongLong(), now());
    QCOMPARE(cell(model, 0, 5).toString(), QStringLiteral("CALABRESA"));
    QCOMPARE(cell(model, 0, 8).toString(), QStringLiteral("sem cebola"));
    QCOMPARE(cell(model, 0, 11).toString(), QStringLiteral("P01"));
    QCOMPARE(cell(model, 0, 13).toInt(), 1);
    // The promotional price is joined from the price table; the row itself was added at 40.
    QCOMPARE(cell(model, 0, 14).toDouble(), 35.0);
    QCOMPARE(cell(model, 1, 4).toFloat(), 0.35f);
    QCOMPARE(cell(model, 1, 13).toInt(), 0);
    // Rows come back in the order they were added, by ascending cart id.
    QVERIFY(cell(model, 0, 0).toInt() < cell(model, 1, 0).toInt());

    // Rows added in the same second share hora, on any workstation.
    QVERIFY(QueryUtility::LerItemCartbyHora(7, int(now()), &model));
    QCOMPARE(model.rowCount(), 3);
    // In this reader position 14 is the discount, which InsertCart was not given and which reads
    // as 0.
    QCOMPARE(cell(model, 0, 14).toInt(), 0);

    // Deletes by the named column, here the user, and so empties user 7's cart on both
    // workstations. The one remaining row is user 8's.
    QVERIFY(QueryUtility::DeleteIdTable(7, QStringLiteral("cart"), QStringLiteral("id_usuario")));
    QVERIFY(QueryUtility::ReadCart(QStringLiteral("CAIXA1"), &model));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 1);
}

void TestOrderData::insertOrderWithLines()
{
    QJsonObject user{{QStringLiteral("nome"), QStringLiteral("José da Conceição")},
                     {QStringLiteral("fone"), QStringLiteral("11987654321")}};
    // Declared outside the block because the checks after the commit still need the new order's
    // id.
    int id = 0;
    {
        // The order and its lines are written as one unit. The inner scope ends the transaction
        // before the reads below, which then see committed rows.
        Transaction transaction;
        QVERIFY(transaction.ok());
        id = QueryUtility::InsertPedido(QStringLiteral("MOXARO"), QString(), QString(), QString(), 1, money(2), money(5), money(93),
                                        now(), now() + 2400, 128, 32, money(0), 1, QString(), QString(), 0, money(0), 0, 0, 0, 2,
                                        QStringLiteral("interfone quebrado"), 0, QStringLiteral("CAIXA"),
                                        QStringLiteral("12345678909"), QStringLiteral("55001"), QJsonDocument(user));
        QVERIFY(id > 0);
        // The lists are parallel: entry n of each one describes line n, beginning with the order
        // id and the menu entry. The return value is 1 when all lines were stored and 0 otherwise.
        QCOMPARE(QueryUtility::InsertDetalhe({id, id}, {1, 2}, {now(), now() + 1}, {1, 2}, {QString(), "gelada"},
                                             {40, 8}, {1, 1}, {now(), now()}, {0, 0}),
                 1);
        QVERIFY(transaction.commit());
    }
    QSqlQuery q(QStringLiteral("select user_entrada, correlationid, status, pagamento, total, embalagem, obsfinal,"
                               " cpf, nickname, id_admin, servico, id_entrega, dadosUser, limite from pedido"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("MOXARO"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("55001"));
    QCOMPARE(q.value(2).toInt(), 128);
    QCOMPARE(q.value(3).toInt(), 32);
    QCOMPARE(q.value(4).toDouble(), 93.0);
    QCOMPARE(q.value(5).toInt(), 2);
    QCOMPARE(q.value(6).toString(), QStringLiteral("interfone quebrado"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("12345678909"));
    QCOMPARE(q.value(8).toString(), QStringLiteral("CAIXA"));
    QCOMPARE(q.value(9).toInt(), 0);
    QCOMPARE(q.value(10).toDouble(), 0.0);
    QCOMPARE(q.value(11).toInt(), 0);
    // The customer data is stored as JSON text. Parsing it again and comparing an accented name
    // shows that the characters survive the trip through the database.
    const QJsonDocument stored = QJsonDocument::fromJson(q.value(12).toString().toUtf8());
    QCOMPARE(stored.object().value(QStringLiteral("nome")).toString(), QStringLiteral("José da Conceição"));
    // The limit was passed as 2400 seconds after now, 40 minutes, and is stored as an absolute
    // time.
    QCOMPARE(q.value(13).toLongLong(), now() + 2400);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(id)), 2);
    QCOMPARE(scalar(QStringLiteral("select obs from pedido_detalhe where id_cardapio=2")).toString(),
             QStringLiteral("gelada"));
    // The order can now be found by its service id, which is how a repeated fetch recognises it.
    QCOMPARE(QueryUtility::CheckPedidoMoxaro(55001), 1);
}

void TestOrderData::insertOrderRolledBack()
{
    // Set up before the transaction starts and removed after it ends. Creating or dropping a
    // trigger commits implicitly in MariaDB, so doing either inside would defeat the rollback
    // being tested.
    Refuse refuse(QStringLiteral("pedido_detalhe"), Refuse::Insert, QStringLiteral("NEW.qtde=99"));
    QVERIFY(refuse.ok());
    {
        Transaction transaction;
        const int id = QueryUtility::InsertPedido(QStringLiteral("MOXARO"), QString(), QString(), QString(), 0, money(0), money(0),
                                                  money(10), now(), now(), 128, 32, money(0), 0, QString(), QString(), 0, money(0), 0, 0,
                                                  0, 1, QString(), 0, QString(), QString(), QStringLiteral("55002"),
                                                  QJsonDocument(QJsonObject()));
        QVERIFY(id > 0);
        // The first line with quantity 1 is accepted and the second with 99 is refused. At this
        // point the header and one line exist inside the open transaction, and the 0 tells the
        // caller to roll back.
        QCOMPARE(QueryUtility::InsertDetalhe({id, id}, {1, 2}, {1, 2}, {1, 99}, {"", ""}, {1, 1}, {1, 1}, {1, 1},
                                             {0, 0}),
                 0);
        transaction.rollback();
    }
    // Both tables are empty again, including the line that had been accepted.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 0);
    // With no trace of the order left, a later fetch may store it.
    QCOMPARE(QueryUtility::CheckPedidoMoxaro(55002), 0);
}

void TestOrderData::insertDetalhe()
{
    // Empty lists: nothing to write, success.
    QCOMPARE(QueryUtility::InsertDetalhe({}, {}, {}, {}, {}, {}, {}, {}, {}), 1);

    // A failing third line stops there: the first two stay, the audit trail
    // records why.
    auditoria = true;
    {
        // The guard lives only in this block, so the database accepts such lines again before the
        // checks that follow.
        Refuse refuse(QStringLiteral("pedido_detalhe"), Refuse::Insert, QStringLiteral("NEW.qtde=99"),
                      QStringLiteral("refused by test"));
        QVERIFY(refuse.ok());
        // Of four lines, the third has the refused quantity. The fourth would be accepted and
        // would raise the count to 3 if the loop carried on after the failure.
        QCOMPARE(QueryUtility::InsertDetalhe({1, 1, 1, 1}, {1, 2, 3, 1}, {1, 2, 3, 4}, {1, 1, 99, 1},
                                             {"", "", "", ""}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                             {0, 0, 0, 0}),
                 0);
    }
    // No transaction surrounds this call, so the lines written before the failure persist.
    // insertOrderRolledBack shows the caller undoing them.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 2);
    // The audit entry names the function and includes the database's own message, which the
    // trigger supplies.
    QCOMPARE(count(QStringLiteral("select count(*) from auditoria where descricao like "
                                    "'QueryUtility::InsertDetalhe:%refused by test%'")),
             1);

    // A list shorter than the ids would pair lines with the wrong values.
    QCOMPARE(QueryUtility::InsertDetalhe({1, 1}, {1, 2}, {1, 2}, {1}, {"", ""}, {1, 1}, {1, 1}, {1, 1}, {0, 0}), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 2);
}

void TestOrderData::insertPedidoTracesNoPersonalData()
{
    const QJsonObject user{{QStringLiteral("nome"), QStringLiteral("Maria Aparecida")},
                           {QStringLiteral("telefone"), QStringLiteral("11912345678")},
                           {QStringLiteral("endereco"), QStringLiteral("Rua das Flores 99")}};
    // Starts the recording afresh, so the trace contains nothing but what InsertPedido logs.
    g_debug.clear();
    QVERIFY(QueryUtility::InsertPedido(QStringLiteral("MOXARO"), QString(), QString(), QString(), 0, money(0), money(0), money(10), now(),
                                       now(), 128, 32, money(0), 0, QString(), QString(), 0, money(0), 0, 0, 0, 1, QString(), 0,
                                       QString(), QString(), QStringLiteral("55003"), QJsonDocument(user))
            > 0);
    const QString trace = g_debug.join(QLatin1Char('\n'));
    // The order's service id has to appear, which shows that the call was logged at all. Otherwise
    // the search for personal data below would succeed on an empty trace.
    QVERIFY(trace.contains(QStringLiteral("55003")));
    for (const QString &secret : {QStringLiteral("Maria"), QStringLiteral("11912345678"), QStringLiteral("Flores")})
        QVERIFY2(!trace.contains(secret), qPrintable(trace));
}

void TestOrderData::auditTrail()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Contains path separators and a parent-folder step, so the log's file name cannot be the host
    // name as it stands.
    hostname = QStringLiteral("caixa/../01");
    logAuditoria = dir.path();

    // Off and not forced: nothing at all.
    QueryUtility::gravaAuditoria(QStringLiteral("Fechando Venda"), false);
    // With auditing off, neither of the two destinations, the table and the folder, may receive
    // anything.
    QCOMPARE(count(QStringLiteral("select count(*) from auditoria")), 0);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Forced (the keep-alive): a row that is gone at once, no file line.
    QueryUtility::gravaAuditoria(QStringLiteral("keepAlive"), true);
    QCOMPARE(count(QStringLiteral("select count(*) from auditoria")), 0);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // On: the row and one line in the folder; the host name cannot lead the
    // file out of the folder.
    auditoria = true;
    QueryUtility::gravaAuditoria(QStringLiteral("Fechando Venda"), false);
    QCOMPARE(scalar(QStringLiteral("select concat(hostname, '|', hora, '|', descricao) from auditoria")).toString(),
             QStringLiteral("caixa/../01|10/03/26 12:00|Fechando Venda"));
    // Slashes are replaced by underscores in the file name, which keeps the file directly inside
    // the folder. The table row and the log line still carry the host name unchanged.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("caixa_.._01.log")});
    QFile file(QDir(dir.path()).filePath(QStringLiteral("caixa_.._01.log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds exactly one line, so the forced keep-alive call before it added nothing.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("10/03/26 12:00 caixa/../01 Fechando Venda\n"));

    // A folder that is not an existing absolute one is not written to.
    logAuditoria = QStringLiteral("relativo");
    QueryUtility::gravaAuditoria(QStringLiteral("Start"), false);
    QVERIFY(!QFile::exists(QStringLiteral("relativo")));
    // The table still gets its row, the second one. Only the file is skipped when the folder is
    // not usable.
    QCOMPARE(count(QStringLiteral("select count(*) from auditoria")), 2);
    // init does not reset this global, so the test has to do it before the next one runs.
    hostname.clear();
}

// ---- online-ordering service records -------------------------------------------------------

void TestOrderData::checkPedidoMoxaro_data()
{
    QTest::addColumn<int>("ageHours");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected");
    QTest::newRow("stored 23 hours ago") << 23 << "MOXARO" << 7001 << 1;
    // Fetched again after the day has passed: still stored, never twice.
    QTest::newRow("stored 25 hours ago") << 25 << "MOXARO" << 7001 << 1;
    QTest::newRow("stored a month ago") << 24 * 30 << "MOXARO" << 7001 << 1;
    // The id alone does not identify an order; the origin in user_entrada must match as well,
    // because two channels can use the same number.
    QTest::newRow("an iFood order with the same id") << 1 << "IFOOD" << 7001 << 0;
    QTest::newRow("not stored") << 1 << "MOXARO" << 7002 << 0;
    QTest::newRow("id compared whole, not as a number prefix") << 1 << "MOXARO" << 700 << 0;
}

void TestOrderData::checkPedidoMoxaro()
{
    QFETCH(int, ageHours);
    QFETCH(QString, entrada);
    QFETCH(int, asked);
    QFETCH(int, expected);
    // The second row, '7001x', is there to catch a numeric comparison, in which MariaDB would read
    // the text as 7001. In the iFood case it would then match as a MOXARO order and turn the
    // expected 0 into 1.
    QVERIFY(run(QStringLiteral("insert into pedido (status, correlationid, user_entrada, horario) values"
                               " (128, '7001', '%1', %2), (128, '7001x', 'MOXARO', %2)")
                    .arg(entrada)
                    .arg(now() - ageHours * 3600)));
    QCOMPARE(QueryUtility::CheckPedidoMoxaro(asked), expected);
}

void TestOrderData::checkPedidoMoxaroFailure()
{
    // A failed look-up is neither "stored" nor "absent".
    QVERIFY(run(QStringLiteral("RENAME TABLE pedido TO pedido_off")));
    // Kept in a variable until the table has its name back, so a failing check cannot leave pedido
    // renamed for the tests that follow.
    const int result = QueryUtility::CheckPedidoMoxaro(7001);
    QVERIFY(run(QStringLiteral("RENAME TABLE pedido_off TO pedido")));
    // A caller must test for -1 separately. Treating it as 0 could store the order twice, and
    // treating it as 1 could lose it.
    QCOMPARE(result, -1);
}

void TestOrderData::lerMoxaro()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerMoxaro(&model));
    // An unconfigured service is a successful read with no rows, not an error.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(run(QStringLiteral("insert into moxaro (mx_user, mx_pass, token, ativo, hostname) values"
                               " ('loja', 'x', 'y', 1, 'CAIXA')")));
    QVERIFY(QueryUtility::LerMoxaro(&model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 0, 1).toString(), QStringLiteral("loja"));
    QCOMPARE(cell(model, 0, 5).toString(), QStringLiteral("CAIXA"));
}

// ---- tables and tabs ---------------------------------------------------------------------------

void TestOrderData::tableLifecycle()
{
    QSqlQueryModel model;
    // prepare
    QVERIFY(QueryUtility::criarMesa(nullptr, 4));
    const int id = QueryUtility::checkMesa(4);
    QVERIFY(id > 0);
    const int pedido = QueryUtility::checkPedidoMesa(id);
    QVERIFY(pedido > 0);
    // The prepared order is a blank: status 0, no amount, no user and no time. These are filled in
    // once the table is put to use.
    QCOMPARE(scalar(QStringLiteral("select concat(status, ':', total, ':', user_entrada, ':', horario) from pedido"))
                 .toString(),
             QStringLiteral("0:0.00::0"));
    // a number with a current row gets nothing new
    QVERIFY(QueryUtility::criarMesa(nullptr, 4));
    QCOMPARE(count(QStringLiteral("select count(*) from mesa")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 1);
    // A prepared table counts as free and is not yet in the list of open ones. Column 1 is the
    // table number.
    QVERIFY(QueryUtility::lerMesasLivres(nullptr, &model));
    QCOMPARE(ints(model, 1), QList<int>{4});
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &model, 0));
    QCOMPARE(model.rowCount(), 0);

    // open
    QVERIFY(QueryUtility::updateMesa(id, 3));
    QVERIFY(QueryUtility::lerMesasLivres(nullptr, &model));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(QueryUtility::criarMesa(nullptr, 4)); // an open row is current too
    QCOMPARE(count(QStringLiteral("select count(*) from mesa")), 1);
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &model, 0));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 0, 1).toInt(), 4);
    QCOMPARE(cell(model, 0, 2).toLongLong(), now());
    QCOMPARE(cell(model, 0, 3).toInt(), 3);
    // The order made during preparation is the one in use; opening the table does not create
    // another.
    QCOMPARE(cell(model, 0, 4).toInt(), pedido);
    QCOMPARE(cell(model, 0, 10).toString(), QStringLiteral("ABERTA"));
    QVERIFY(cell(model, 0, 11).isNull()); // no name for table 4

    // bill printed, then reopened
    QVERIFY(QueryUtility::mesaBlock(id, 1, 1, 1));
    QVERIFY(QueryUtility::mesaServico(id));
    // Answers the same question as mesaServico but starts from the order id, so both must change
    // together when the flag is switched.
    QVERIFY(QueryUtility::incluiServico(pedido));
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &model, 0));
    QCOMPARE(cell(model, 0, 10).toString(), QStringLiteral("FECHADA"));
    QVERIFY(QueryUtility::mesaBlock(id, 0, 0, 0));
    QVERIFY(!QueryUtility::mesaServico(id));
    QVERIFY(!QueryUtility::incluiServico(pedido));
    QCOMPARE(scalar(QStringLiteral("select couvert from mesa")).toInt(), 0);

    // an order without a table, and ids that do not exist
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, id_mesa) values (900, 0)")));
    // Order 900 exists without a table, and 901 does not exist. Both simply mean no service
    // charge.
    QVERIFY(!QueryUtility::incluiServico(900));
    QVERIFY(!QueryUtility::incluiServico(901));
    QVERIFY(!QueryUtility::mesaServico(999));
    QCOMPARE(QueryUtility::checkPedidoMesa(999), 0);

    // closed: the row leaves every list, the next preparation makes a new row
    QVERIFY(QueryUtility::FechaMesa(nullptr, id));
    // 0 means that no current row exists for the number; the closed row is no longer found by it.
    QCOMPARE(QueryUtility::checkMesa(4), 0);
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &model, 0));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(QueryUtility::criarMesa(nullptr, 4));
    // The closed occupation is kept and a new id is handed out, so the table's earlier orders stay
    // attached to the row they belonged to.
    QVERIFY(QueryUtility::checkMesa(4) != id);
    QCOMPARE(count(QStringLiteral("select count(*) from mesa")), 2);
    QVERIFY(QueryUtility::FechaMesa(nullptr, 12345)); // no such row: nothing changed, no failure
}

void TestOrderData::criarMesaIsAtomic()
{
    {
        // Refuses the order but not the mesa row, so criarMesa fails halfway through its two
        // inserts.
        Refuse refuse(QStringLiteral("pedido"), Refuse::Insert, QStringLiteral("NEW.id_mesa>0"));
        QVERIFY(refuse.ok());
        QVERIFY(!QueryUtility::criarMesa(nullptr, 6));
    }
    // No free row was left behind without its order, so the next call prepares
    // the table properly.
    QCOMPARE(count(QStringLiteral("select count(*) from mesa")), 0);
    QVERIFY(QueryUtility::criarMesa(nullptr, 6));
    QVERIFY(QueryUtility::checkPedidoMesa(QueryUtility::checkMesa(6)) > 0);

    // Inside a caller's transaction it joins that transaction.
    {
        // criarMesa must not commit on its own here. If it did, table 7 would still exist after
        // the rollback.
        Transaction outer;
        QVERIFY(QueryUtility::criarMesa(nullptr, 7));
        outer.rollback();
    }
    QCOMPARE(QueryUtility::checkMesa(7), 0);
    // The single order belongs to table 6, prepared before the outer transaction.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 1);
}

void TestOrderData::contaColumn_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("conta");
    QTest::newRow("0 is open") << 0 << "ABERTA";
    QTest::newRow("1 is a printed bill") << 1 << "FECHADA";
    // Only the value 1 means FECHADA, so a test for any non-zero value would be wrong.
    QTest::newRow("2 is open") << 2 << "ABERTA";
}

void TestOrderData::contaColumn()
{
    QFETCH(int, block);
    QFETCH(QString, conta);
    // Table 2 carries the block value under test, and table 3 is a plain open one. Neither has an
    // order, so both rows appear only if the list does not require one.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas, block) values"
        " (1, 2, 100, 0, 2, %1), (2, 3, 100, 0, 2, 0);\n"
        "insert into defmesa (numero, nummesa) values (2, 'Janela')").arg(block)));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &model, 0));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(cell(model, 0, 10).toString(), conta);
    QCOMPARE(cell(model, 0, 11).toString(), QStringLiteral("Janela"));
    // an occupation whose order is missing is listed with empty order columns
    QVERIFY(cell(model, 0, 4).isNull());
}

void TestOrderData::mergeMesa()
{
    const qint64 t = now();
    // Table 5 has a free row with the blank order 10 and an older closed row with order 11. Table
    // 6 is open with order 12. Orders 20 and 21 are the ones to merge: 20 has two lines in batch t
    // - 30, and 21 has none.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into defmesa (numero, nummesa) values (5, 'Mesa Cinco'), (6, 'Mesa Seis');\n"
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas) values"
        " (1, 5, 0, 0, 0), (2, 5, 50, 60, 2), (3, 6, 1000, 0, 4);\n"
        "insert into pedido (id_pedido, id_mesa, status, total) values (10, 1, 0, 0), (11, 2, 16, 99),"
        " (12, 3, 1, 30), (20, 0, 128, 45), (21, 0, 128, 10);\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, comanda) values"
        " (20, 1, 1, 1, %1), (20, 2, 2, 1, %1), (12, 3, 3, 1, 500)").arg(t - 30)));

    // A free table is opened by the merge.
    int idPedido = -1;
    qint64 comanda = -1;
    // The name leads through defmesa to table number 5 and from there to its current row, whose
    // order 10 receives the lines. The outputs are that order's id and the batch of the moved
    // lines.
    QVERIFY(QueryUtility::mergeMesaV2(20, QStringLiteral("Mesa Cinco"), money(45), &idPedido, &comanda));
    QCOMPARE(idPedido, 10);
    QCOMPARE(comanda, t - 30);
    // The merged order disappears and its lines now belong to order 10, so nothing is counted
    // twice.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=20")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=10")), 2);
    QSqlQuery q(QStringLiteral("select status, user_entrada, user_entrega, horario, limite, total from pedido"
                               " where id_pedido=10"));
    QVERIFY(q.next());
    // The blank order becomes an open one: status 1, the logged-in user, the table number as "Mesa
    // 5" and the current time.
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("ana"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Mesa 5"));
    QCOMPARE(q.value(3).toLongLong(), t);
    QCOMPARE(q.value(4).toLongLong(), t);
    // The amount passed in is added to the table's total: 0 + 45 here, and 30 + 10 = 40 for table
    // 6 below.
    QCOMPARE(q.value(5).toDouble(), 45.0);
    // The free row is opened at the same moment and starts with one person.
    QCOMPARE(scalar(QStringLiteral("select concat(abertura_mesa, ':', num_pessoas) from mesa where id_mesa=1")).toString(),
             QStringLiteral("%1:1").arg(t));
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=11")).toDouble(), 99.0); // closed one

    // An open table keeps its opening time and people; an order without
    // lines gives batch 0 and only its header goes.
    QVERIFY(QueryUtility::mergeMesaV2(21, QStringLiteral("Mesa Seis"), money(10), &idPedido, &comanda));
    QCOMPARE(idPedido, 12);
    QCOMPARE(comanda, qint64(0));
    QCOMPARE(scalar(QStringLiteral("select concat(abertura_mesa, ':', num_pessoas) from mesa where id_mesa=3")).toString(),
             QStringLiteral("1000:4"));
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=12")).toDouble(), 40.0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=21")), 0);
    // Order 12 still has just its own line, because order 21 had none to move.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=12")), 1);
}

void TestOrderData::mergeMesaRefusals()
{
    // Table 8 is open but no order points to it, and order 10 already belongs to table 5. Each of
    // the three refusals below uses one of these conditions or an unknown name.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into defmesa (numero, nummesa) values (5, 'Mesa Cinco'), (8, 'Sem Pedido');\n"
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas) values"
        " (1, 5, 100, 0, 2), (2, 8, 100, 0, 2);\n"
        "insert into pedido (id_pedido, id_mesa, status, total) values (10, 1, 1, 5), (20, 0, 128, 45);\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, comanda) values (20, 1, 1, 1, 77)")));
    int idPedido = -1;
    qint64 comanda = -1;
    // A name no table has: nothing written, out-parameters untouched.
    QVERIFY(!QueryUtility::mergeMesaV2(20, QStringLiteral("Terraço"), money(45), &idPedido, &comanda));
    QCOMPARE(idPedido, -1);
    QCOMPARE(comanda, qint64(-1));
    // A table whose occupation has no order cannot take the merge.
    QVERIFY(!QueryUtility::mergeMesaV2(20, QStringLiteral("Sem Pedido"), money(45), &idPedido, &comanda));
    // The table's own order is never merged into itself (it would be deleted).
    QVERIFY(!QueryUtility::mergeMesaV2(10, QStringLiteral("Mesa Cinco"), money(5), &idPedido, &comanda));
    // Checked once after all three refusals: both orders and the line of order 20 are still in
    // place.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=20")), 1);
    // A merge of order 10 into itself would have added its 5 again and given 10.
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=10")).toDouble(), 5.0);
}

QTEST_MAIN(TestOrderData)
#include "tst_orderdata.moc"
