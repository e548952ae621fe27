// Writing a sale on the private MariaDB: the fraction rule, the status and
// waiting-time rules, instalments, payments, the print jobs by copies, a
// table round, the refusals before anything is written, a failing line or
// commit that leaves nothing behind, and the finishing key's checks and
// message.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/limiteslinha.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "finance/caixa.h"
#include "printing/jobkinds.h"
#include "sales/gravadorvenda.h"
#include "sales/inserirextras.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/salesscreen.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"

#include <QComboBox>
#include <QTableView>
#include <QLabel>
#include <QGuiApplication>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QThread>
#include <QtTest>

#include <limits>

namespace {
// The name is also spelled out in the kPrt strings, in the printers that initTestCase registers
// and in the printer tests' data. A change here has to be made in all of those as well, or the
// printer lookups stop matching this workstation.
const QString kHost = QStringLiteral("caixa01");
// The clock stands still at this moment from init() on, so the times that the writer stores can be
// compared exactly with kT. The date is local time, and kT is derived from it at run time, so the
// expected seconds follow the machine's time zone.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
const qint64 kT = kNow.toSecsSinceEpoch();
// The expected rows hold this number as the plain text 7, for instance in the id_caixa and
// id_entrada columns of counterSaleHeaderAndPayments, so both have to change together.
constexpr int kUser = 7;
// A printer is named as "system name:workstation". The two halves have to match nome_sistema and
// hostname of a row that initTestCase puts in impressoras.
const QString kPrt1 = QStringLiteral("balcao1:caixa01");
const QString kPrt2 = QStringLiteral("cozinha1:caixa01");

// Menu entries: flavours (group type 1) and add-ons (group type 2).
enum Entry { Calabresa = 1, Mussarela = 2, Borda = 3, Queijo = 4 };

// Runs on the default connection, the one the code under test also uses. A failure is logged with
// its SQL and returned. The trigger helpers below ignore the result, so for them the warning is
// the sole sign that a trigger was not created.
bool run(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// A failed query and a query without rows give the same invalid QVariant, which reads as 0 through
// toInt() and as an empty text through toString(). Keep this in mind when a check expects 0: a
// misspelt column name reads as 0 too.
QVariant scalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// One cart row; rows of one item share hora and the item key.
int addCart(int idCardapio, float qde, float preco, qint64 hora, int chave, const QString &obs = QString())
{
    // The row goes straight into the table and not through QueryUtility::InsertCart, so a test can
    // plant values which that function refuses, such as the quantity of -5 in
    // keyLineOutOfBoundsSaysWhichOnce. The divisible flag, vendafrac, is 1 for whatever entry is
    // given.
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                             " preco, hostname, vendafrac, chave_item) values (:u, 0, 0, :c, :q, :o, :h, :p, :host,"
                             " 1, :k)"));
    q.bindValue(QStringLiteral(":u"), kUser);
    q.bindValue(QStringLiteral(":c"), idCardapio);
    q.bindValue(QStringLiteral(":q"), qde);
    q.bindValue(QStringLiteral(":o"), obs);
    q.bindValue(QStringLiteral(":h"), hora);
    q.bindValue(QStringLiteral(":p"), preco);
    q.bindValue(QStringLiteral(":host"), kHost);
    q.bindValue(QStringLiteral(":k"), chave);
    // The new row's id doubles as the success flag: auto-increment ids start above zero, so
    // QVERIFY(addCart(...)) fails exactly when the insert did.
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// Collects the first column in the order the query gives. A failed query yields an empty list,
// which then differs from the expected one in the comparison.
QList<QVariant> columnOf(const QString &sql)
{
    QList<QVariant> out;
    QSqlQuery q;
    if (q.exec(sql))
        while (q.next())
            out << q.value(0);
    return out;
}

// Turns each row into one line of text with a space between columns, so a whole record is checked
// by a single comparison. An empty column still takes its place: "1 1  30" is entry 1, quantity 1,
// no note, price 30, with two spaces around the missing note.
QStringList rowsOf(const QString &sql)
{
    QStringList out;
    QSqlQuery q;
    if (q.exec(sql))
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << TestHelpers::sqlText(q.value(c), q.record().field(c));
            out << row.join(QLatin1Char(' '));
        }
    return out;
}

// A kill of the session's own connection from a trigger: the statement is
// interrupted and the server drops the connection with its open
// transaction, so the COMMIT that follows fails. The print-job insert is the
// last statement before the commit and its result is not looked at, so only
// the commit itself can tell the writer that the sale is lost.
struct KillOnPrintJob {
    // There is no destructor to drop the trigger, because the connection that would do it is dead
    // by then. The test has to call reconnect() first and then drop tst_kill itself; init() drops
    // it again in case the test stopped early.
    KillOnPrintJob() { run(QStringLiteral("create trigger tst_kill before insert on fila_impressao for each row kill connection_id()")); }
};

// Refuses inserts into a table while it lives.
struct Refuse {
    // The condition is SQL evaluated for each row about to be inserted, so it can look at
    // NEW.column; the default 1=1 refuses every row. Creating a trigger commits implicitly in
    // MariaDB, so build this object before the sale starts and not within a transaction.
    explicit Refuse(const QString &table, const QString &condition = QStringLiteral("1=1"))
    {
        // The trigger name is fixed, so one Refuse can exist at a time: a second one would
        // silently replace the first. Dropping beforehand also clears a trigger left behind by an
        // interrupted run.
        run(QStringLiteral("drop trigger if exists tst_refuse"));
        // SIGNAL makes the insert fail like any other database error, and the writer sees it as a
        // failed statement. The two-argument arg() fills both places in one pass, so a percent
        // sign inside the condition would not be taken for a placeholder.
        run(QStringLiteral("create trigger tst_refuse before insert on %1 for each row begin if %2 then "
                           "signal sqlstate '45000' set message_text='recusado'; end if; end")
                .arg(table, condition));
    }
    // A failing QCOMPARE returns from the test function, and the destructor runs on that path too,
    // so the refusal does not leak into the tests that follow.
    ~Refuse() { run(QStringLiteral("drop trigger if exists tst_refuse")); }
};
} // namespace

// QtTest runs initTestCase() once, then init() before each test and before each row of its _data
// table. The menu, prices and printers from initTestCase() stay for the whole run, while init()
// empties the sale tables and resets the program's globals. A test therefore fills the cart, takes
// a ready sale from balcao(), alters it, hands it to gravar() and reads the tables back. Whatever
// it changes outside the tables and globals that init() covers, it has to restore itself.
class TestGravaVenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fractionRule_data();
    void fractionRule();
    void fractionalQuantityKept();
    void linesOutOfBoundsSellNothing_data();
    void linesOutOfBoundsSellNothing();
    void cartWriterKeepsToTheBounds_data();
    void cartWriterKeepsToTheBounds();
    void statementValuesCheckedAsBound_data();
    void statementValuesCheckedAsBound();
    void itemsOfOneSecondStayApart();
    void status_data();
    void status();
    void waitingLimits_data();
    void waitingLimits();
    void pickUpAtTheCounter();
    void counterSaleHeaderAndPayments();
    void instalments_data();
    void instalments();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void jobKindsByCopies_data();
    void jobKindsByCopies();
    void drawerPulseOnlyWithCash_data();
    void drawerPulseOnlyWithCash();
    void drawerPulseOnlyToAPrinterWithADrawer_data();
    void drawerPulseOnlyToAPrinterWithADrawer();
    void printersOfOneNameByWorkstation_data();
    void printersOfOneNameByWorkstation();
    void tableRoundJoinsTheOpenOrder();
    void tableWithoutOccupationIsRefused();
    void twentyLinesInOneTransaction();
    void failedLineLeavesNothing();
    void failedCommitLeavesNothing();
    void voucherSpentWithTheSale();
    void amountsToTheCent_data();
    void amountsToTheCent();
    void tableUpdateRefusedWritesNothing();
    void staleCartSoldOnce_data();
    void staleCartSoldOnce();
    void concurrentWriterSellsTheCartOnce();
    void twentyLinesInFewStatements();
    void keyStaleCartSaysSoAndReloads();
    void keyLineOutOfBoundsSaysWhichOnce();

    void keyOpensCashRegisterFirst();
    void keyWaitsWhileCashierRegisterStaysClosed();
    void keyRoleRules_data();
    void keyRoleRules();
    void keyEmptyCartFirst();
    void keyFailingSaleSaysSoOnce();
    void keyWritesCounterSale();

    void dialogWritesOneItem();
    void itemsOfOneSecondKeepTheirKeys();
    void dialogNamesItsPricingRule_data();
    void dialogNamesItsPricingRule();
    void dialogChecksTheGroupsOfEveryFlavour();
    void dialogSkippedEntryKeepsNotesInPlace();
    void dialogRemovingFlavourTakesItsAddOns();
    void dialogEditReplacesTheRows();
    void dialogTypedQuantityReachesTheCart_data();
    void dialogTypedQuantityReachesTheCart();
    void keptDialogShowsEachItemAsNew();

private:
    DadosVenda balcao();
    int gravar(DadosVenda &d);
    void reconnect();

    TestDatabase m_db;
    // The sales made by balcao() hold a pointer to this one model. A second call to balcao() reads
    // it again, and an earlier DadosVenda then points to the new rows. A test that needs two
    // readings of the cart at once has to bring a model of its own, as staleCartSoldOnce does.
    QSqlQueryModel m_cart;
};

// Registers the catalogue that the tests rely on by fixed ids. init() does not restore it, so a
// test that alters a row here, such as a printer's drawer, has to put it back before its first
// check can return.
void TestGravaVenda::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    // The cardapio ids 1 to 4 are the values of Entry, priced 30, 40, 8 and 40. Id 5 is the sauce
    // at 3. The submenu rows give Calabresa, and no other flavour, the groups Bordas and Molhos
    // with at most one choice in each, and minsel 1 makes a sauce compulsory. The masks in
    // modo_pag are the payment modes used below: 1 cash, 2 card, 4 cheque. Of the two printers,
    // balcao1 alone has a drawer.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Borda');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Kg');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1,1,'CALABRESA',''),"
        " (2,1,'MUSSARELA',''),(3,2,'BORDA CHEDDAR',''),(4,1,'QUEIJO PRATO','');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',30,1,127,1,0,0,0),(2,2,1,'102',40,1,127,1,0,0,0),"
        " (3,3,1,'401',8,1,127,1,0,0,0),(4,4,2,'301',40,1,127,0,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,2,1,0),(2,'Bordas',2,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,2,3),(4,1,4);\n"
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante, gaveta) values"
        " ('balcao1','Balcao','caixa01','/dev/null',0,1),('cozinha1','Cozinha','caixa01','/dev/null',0,0);\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),"
        " ('CARTÃO',2,2,1),('CHEQUE',3,4,1);\n"
        "insert into cliente (id_cliente, nome) values (3,'MARIA');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (5,2,'MOLHO PESTO','');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (5,5,1,'501',3,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (3,'Molhos',2,1,2,1);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (5,3,5);\n"
        "insert into submenu (id_cardapio, id_menu, max) values (1,2,1),(1,3,1)")));
}

// Runs before each data row as well, so no row sees what the previous one sold.
void TestGravaVenda::init()
{
    // Constructing a QSqlQuery from a text executes it at once. The triggers go first: one left by
    // a test that stopped at a failed check would otherwise refuse rows, or cut the connection at
    // the next print job.
    QSqlQuery(QStringLiteral("drop trigger if exists tst_kill"));
    QSqlQuery(QStringLiteral("drop trigger if exists tst_refuse"));
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"),
                        QStringLiteral("parcelamento"), QStringLiteral("formapagto"), QStringLiteral("fila_impressao"),
                        QStringLiteral("mesa"), QStringLiteral("auditoria"), QStringLiteral("fechamentocaixa"),
                        QStringLiteral("voucher"), QStringLiteral("config")}));
    Clock::set(kNow);
    // The code under test reads these globals directly, and several tests change them, so each is
    // set again here. A new test that alters another global has to add it to this list or restore
    // it by itself.
    user_id = kUser;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    hostname = kHost;
    nickname = QStringLiteral("PDV1");
    cozinha = QStringLiteral("0");
    // Both limits are in minutes. waitingLimits expects these very numbers, 40 for a delivery and
    // 15 for the counter, as the distance between the order's time and its limit.
    limite_entrega = 40;
    limite_balcao = 15;
    NumVias = 1;
    tipoloja = 0;
    libsat = 0;
    auditoria = false;
    // With this value an item of several flavours costs the average of their prices, which the
    // expected totals below depend on: 30 and 40 make 35. With 0 the dearest flavour decides, as
    // dialogNamesItsPricingRule shows.
    config = 2;
}

// Builds a cash sale at the counter from the cart as it is now, so the rows have to be in the
// table before the call. The total of 50 and the payment are fixed numbers, not worked out from
// the cart; a test that cares about amounts sets its own.
DadosVenda TestGravaVenda::balcao()
{
    // Only a warning is possible here: the QtTest check macros return without a value and do not
    // compile in a function that has to return one.
    if (!QueryUtility::ReadCart(kHost, &m_cart))
        qWarning() << "balcao: carrinho não lido";
    DadosVenda d;
    d.modo = 1;
    d.printer1 = kPrt1;
    d.printer2 = kPrt2;
    d.cart = &m_cart;
    d.total = money(50);
    d.modoPagto = 1;
    d.troco = money(60);
    // The six lists run in parallel, and position i in each describes payment i. A test that
    // changes the number of payments has to refill all six, as drawerPulseOnlyWithCash does.
    d.pagtoValor = {50.0};
    d.pagtoTroco = {60.0};
    d.pagtoModo = {1};
    d.pagtoBandeira = {0};
    d.pagtoIdCaixa = {kUser};
    d.pagtoData = {kT};
    return d;
}

// Returns 0 for a sale that was written and the refusal code otherwise. The sale is passed by
// reference because the writer changes it: pickUpAtTheCounter sees its delivery fee become zero.
// The writer is gone on return, so a test that wants its recusa() text has to create its own.
int TestGravaVenda::gravar(DadosVenda &d)
{
    GravadorVenda g(nullptr);
    return g.gravar(d);
}

void TestGravaVenda::reconnect()
{
    // The second argument keeps database() from opening the connection by itself, so that the dead
    // session is closed first and then opened anew under the same name, where the rest of the
    // program looks for it.
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    db.close();
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
}

// ---------------------------------------------------------------- lines

void TestGravaVenda::fractionRule_data()
{
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QList<int>>("items"); // rows with the same number share hora and key
    QTest::addColumn<QList<int>>("fracao");

    // A flavour's fraction is the number of flavours standing next to each other in the item, and
    // an add-on is written whole. Two neighbouring flavours and a crust give 2, 2, 1.
    QTest::newRow("flavour, flavour, add-on") << QList<int>{Calabresa, Mussarela, Borda} << QList<int>{1, 1, 1}
                                              << QList<int>{2, 2, 1};
    // The add-on between them breaks the run, so each flavour stands alone and gets 1, although
    // the item holds two flavours.
    QTest::newRow("flavour, add-on, flavour") << QList<int>{Calabresa, Borda, Mussarela} << QList<int>{1, 1, 1}
                                              << QList<int>{1, 1, 1};
    // The count starts again with the next item: the second Calabresa is alone in item 2 and gets
    // 1, not 3.
    QTest::newRow("two items") << QList<int>{Calabresa, Mussarela, Calabresa, Borda} << QList<int>{1, 1, 2, 2}
                               << QList<int>{2, 2, 1, 1};
    QTest::newRow("add-on alone") << QList<int>{Borda} << QList<int>{1} << QList<int>{1};
}

void TestGravaVenda::fractionRule()
{
    QFETCH(QList<int>, entries);
    QFETCH(QList<int>, items);
    QFETCH(QList<int>, fracao);
    // Rows with the same number get the same second and the same key: number 1 becomes kT - 99
    // with key 1001, number 2 becomes kT - 98 with key 1002.
    for (int i = 0; i < entries.size(); ++i)
        QVERIFY(addCart(entries.at(i), 1, 30, kT - 100 + items.at(i), 1000 + items.at(i)));
    // The cart is read here, so this line has to follow the inserts.
    DadosVenda d = balcao();
    QCOMPARE(gravar(d), 0);
    QList<int> gravadas;
    // The auto-increment id gives back the order in which the lines were written, which has to be
    // the cart's order for the comparison by position to hold.
    for (const QVariant &v : columnOf(QStringLiteral("select fracao from pedido_detalhe order by id_pedidodetalhe")))
        gravadas << v.toInt();
    QCOMPARE(gravadas, fracao);
}

void TestGravaVenda::fractionalQuantityKept()
{
    // An item sold by weight next to one sold by the piece: 0.35 has to keep its three decimals in
    // pedido_detalhe, neither rounded to a whole unit nor cut to two places.
    QVERIFY(addCart(Queijo, 0.35f, 40, kT, 1));
    QVERIFY(addCart(Calabresa, 2, 30, kT + 1, 2));
    DadosVenda d = balcao();
    QCOMPARE(gravar(d), 0);
    QCOMPARE(columnOf(QStringLiteral("select qtde from pedido_detalhe order by id_pedidodetalhe")),
             (QList<QVariant>{QStringLiteral("0.350"), QStringLiteral("2.000")}));
}

void TestGravaVenda::linesOutOfBoundsSellNothing_data()
{
    QTest::addColumn<double>("qde");
    QTest::addColumn<double>("preco");
    QTest::addColumn<QString>("recusa"); // empty: sold
    // The text says "Item 2" because the test puts a valid row in the cart before the one under
    // examination.
    const QString quantidade = QStringLiteral("Item 2 do carrinho: Quantidade inválida (%1): a quantidade vai de 0,001 a 10.000.");
    const QString preco = QStringLiteral("Item 2 do carrinho: Preço inválido (%1): o preço vai de R$ 0,00 a R$ 100.000,00.");
    QTest::newRow("quantity -5") << -5.0 << 30.0 << quantidade.arg(QStringLiteral("-5,000"));
    QTest::newRow("quantity 0") << 0.0 << 30.0 << quantidade.arg(QStringLiteral("0,000"));
    // 0,0004 is below the smallest quantity and is refused, and the message shows three decimals,
    // so it reads 0,000 just as a true zero does.
    QTest::newRow("quantity under a gram") << 0.0004 << 30.0 << quantidade.arg(QStringLiteral("0,000"));
    // From a certain size on the message changes to the exponent form: 10001 is written out as
    // 10001,000, while a thousand million appears as 1e+09.
    QTest::newRow("quantity 10^9") << 1e9 << 30.0 << quantidade.arg(QStringLiteral("1e+09"));
    QTest::newRow("quantity 10,001") << 10001.0 << 30.0 << quantidade.arg(QStringLiteral("10001,000"));
    QTest::newRow("price -30") << 1.0 << -30.0 << preco.arg(QStringLiteral("R$ -30,00"));
    // The largest kind of price the cart's DECIMAL(12,2) column can hold.
    QTest::newRow("price 10^9") << 1.0 << 1e9 << preco.arg(QStringLiteral("1e+09"));
    QTest::newRow("price 100,001") << 1.0 << 100001.0 << preco.arg(QStringLiteral("R$ 100001,00"));
    // Both bounds belong to the range, so exactly 10.000 units at exactly R$ 100.000,00 are sold.
    QTest::newRow("the bounds themselves") << 10000.0 << 100000.0 << QString();
    // A sale accepts a price of zero. The cart writer is stricter and wants at least R$ 0,01
    // unless a supervisor allowed zero, as cartWriterKeepsToTheBounds shows.
    QTest::newRow("a free add-on") << 1.0 << 0.0 << QString();
    QTest::newRow("a gram") << 0.001 << 40.0 << QString();
}

// Whatever wrote the cart, a line out of bounds is no sale: nothing is
// written, the cart stays for the operator, and the reason names the line.
void TestGravaVenda::linesOutOfBoundsSellNothing()
{
    QFETCH(double, qde);
    QFETCH(double, preco);
    QFETCH(QString, recusa);
    // A good first line shows two things at once: the message has to number the bad line as the
    // second, and the good one must not be sold without it.
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    QSqlQuery q;
    // Written here and not through addCart() because the values are doubles in this test and
    // addCart() would narrow them to float.
    q.prepare(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, hora, preco, hostname, vendafrac, chave_item)"
                             " values (:u, :c, :q, :h, :p, :host, 1, 2)"));
    q.bindValue(QStringLiteral(":u"), kUser);
    q.bindValue(QStringLiteral(":c"), Borda);
    q.bindValue(QStringLiteral(":q"), qde);
    q.bindValue(QStringLiteral(":h"), kT + 1);
    q.bindValue(QStringLiteral(":p"), preco);
    q.bindValue(QStringLiteral(":host"), kHost);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    DadosVenda d = balcao();
    // The writer is kept in a variable, unlike in gravar(), since the reason for the refusal is
    // read from it afterwards.
    GravadorVenda gravador(nullptr);
    const int resultado = gravador.gravar(d);
    if (recusa.isEmpty()) {
        QCOMPARE(resultado, int(GravadorVenda::Gravado));
        QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 2);
        return;
    }
    QCOMPARE(resultado, int(GravadorVenda::LinhaInvalida));
    QCOMPARE(gravador.recusa(), recusa);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 2);
}

void TestGravaVenda::cartWriterKeepsToTheBounds_data()
{
    // The columns are float because InsertCart is given a float quantity, and NaN and the
    // infinities can be expressed in that type.
    QTest::addColumn<float>("qde");
    QTest::addColumn<float>("preco");
    QTest::addColumn<bool>("zeroAutorizado");
    QTest::addColumn<QString>("recusa"); // empty: written
    QTest::newRow("one at 30") << 1.0f << 30.0f << false << QString();
    QTest::newRow("350 grams") << 0.35f << 40.0f << false << QString();
    // A plain literal streamed into a QString column is decoded as UTF-8 by QtTest, so the accents
    // arrive as they do from QStringLiteral.
    QTest::newRow("quantity -5") << -5.0f << 30.0f << false
                                 << "Quantidade inválida (-5,000): a quantidade vai de 0,001 a 10.000.";
    QTest::newRow("quantity 0") << 0.0f << 30.0f << false << "Quantidade inválida (0,000): a quantidade vai de 0,001 a 10.000.";
    QTest::newRow("quantity 10^9") << 1e9f << 30.0f << false
                                   << "Quantidade inválida (1e+09): a quantidade vai de 0,001 a 10.000.";
    QTest::newRow("quantity NaN") << std::numeric_limits<float>::quiet_NaN() << 30.0f << false
                                  << "Quantidade inválida: não é um número.";
    QTest::newRow("quantity infinite") << std::numeric_limits<float>::infinity() << 30.0f << false
                                       << "Quantidade inválida: não é um número.";
    QTest::newRow("price -30") << 1.0f << -30.0f << false
                               << "Preço inválido (R$ -30,00): o preço vai de R$ 0,01 a R$ 100.000,00.";
    QTest::newRow("price 0") << 1.0f << 0.0f << false << "Preço inválido (R$ 0,00): o preço vai de R$ 0,01 a R$ 100.000,00.";
    // The authorisation moves the lower bound from R$ 0,01 to R$ 0,00 and nothing else: zero
    // passes here, while the next row shows -30 still refused, with the new bound in its message.
    QTest::newRow("price 0, a supervisor's") << 1.0f << 0.0f << true << QString();
    QTest::newRow("price -30, a supervisor's") << 1.0f << -30.0f << true
                                                << "Preço inválido (R$ -30,00): o preço vai de R$ 0,00 a R$ 100.000,00.";
    QTest::newRow("price 10^12") << 1.0f << 1e12f << false << "Preço inválido (1e+12): o preço vai de R$ 0,01 a R$ 100.000,00.";
    QTest::newRow("price NaN") << 1.0f << std::numeric_limits<float>::quiet_NaN() << false << "Preço inválido: não é um número.";
    QTest::newRow("price -infinite") << 1.0f << -std::numeric_limits<float>::infinity() << false
                                     << "Preço inválido: não é um número.";
}

// Every screen that puts an item alone in the cart goes through this
// writer: the bounds hold for all of them, with a message saying why.
void TestGravaVenda::cartWriterKeepsToTheBounds()
{
    QFETCH(float, qde);
    QFETCH(float, preco);
    QFETCH(bool, zeroAutorizado);
    QFETCH(QString, recusa);
    // A NaN quantity still goes through InsertCart below; this branch is for the price alone,
    // which has to become Money on the way there.
    if (!std::isfinite(preco)) {
        // The cart writer takes Money, which holds no such price; the check of
        // a value as a statement receives it still refuses it.
        QCOMPARE(LimitesLinha::recusa(QVariant(double(qde)), QVariant(double(preco)),
                                      zeroAutorizado ? LimitesLinha::Preco::ZeroAceito : LimitesLinha::Preco::Positivo),
                 recusa);
        return;
    }
    MessageRecorder messages;
    // The return value, the number of rows and the messages are checked against each other: a
    // written item is silent and leaves one row, a refused one leaves none and says why.
    const bool gravou = QueryUtility::InsertCart(kUser, Calabresa, qde, QString(), money(preco), kHost, false, zeroAutorizado);
    QCOMPARE(gravou, recusa.isEmpty());
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), gravou ? 1 : 0);
    if (gravou) {
        QCOMPARE(messages.count(), 0);
        return;
    }
    // The operator reads the same reason that the bounds check gives, followed by a second line
    // about the consequence, and it is said exactly once.
    QCOMPARE(messages.texts(), QStringList{recusa + QStringLiteral("\nO item não foi posto no carrinho.")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Carrinho")});
}

void TestGravaVenda::statementValuesCheckedAsBound_data()
{
    QTest::addColumn<QVariant>("preco");
    QTest::addColumn<QString>("recusa"); // empty: accepted
    const QString faixa = QStringLiteral("Preço inválido (%1): o preço vai de R$ 0,00 a R$ 100.000,00.");
    const QString nenhum = QStringLiteral("Preço inválido: não é um número.");
    QTest::newRow("decimal text") << QVariant(QStringLiteral("12.50")) << QString();
    QTest::newRow("a number") << QVariant(30.0) << QString();
    QTest::newRow("the largest price") << QVariant(QStringLiteral("100000.00")) << QString();
    // One centavo is the smallest step of a price, so this is the first value past the bound and
    // would be lost if the check compared rounded or whole amounts.
    QTest::newRow("a centavo past it") << QVariant(QStringLiteral("100000.01")) << faixa.arg(QStringLiteral("R$ 100000,01"));
    QTest::newRow("negative text") << QVariant(QStringLiteral("-30.00")) << faixa.arg(QStringLiteral("R$ -30,00"));
    // Large amounts are shown with six significant digits: 1234567890 becomes 1.23457e+09.
    QTest::newRow("a billion") << QVariant(QStringLiteral("1234567890.00")) << faixa.arg(QStringLiteral("1.23457e+09"));
    // An exact half goes to the even sixth digit. In 1234565000 the digits 123456 are followed by
    // exactly one half, and the 6 is even, so it stays; in the next row the 7 of 123457 is odd and
    // goes up to 8. One centavo more than the half, as in the row after that, is no tie and rounds
    // up.
    QTest::newRow("half of the sixth digit, even") << QVariant(QStringLiteral("1234565000.00"))
                                                   << faixa.arg(QStringLiteral("1.23456e+09"));
    QTest::newRow("half of the sixth digit, odd") << QVariant(QStringLiteral("1234575000.00"))
                                                  << faixa.arg(QStringLiteral("1.23458e+09"));
    QTest::newRow("past the half by a centavo") << QVariant(QStringLiteral("1234565000.01"))
                                                << faixa.arg(QStringLiteral("1.23457e+09"));
    // The digits 999999 are followed by an exact half and the last is odd, so it rounds up and
    // carries through the whole number to 1000000, which shortens to 1e+10.
    QTest::newRow("rounds up a digit") << QVariant(QStringLiteral("9999995000.00")) << faixa.arg(QStringLiteral("1e+10"));
    // The statement would bind these as zero: they are no price.
    QTest::newRow("an exponent") << QVariant(QStringLiteral("1e3")) << nenhum;
    QTest::newRow("null") << QVariant() << nenhum;
    QTest::newRow("a word") << QVariant(QStringLiteral("trinta")) << nenhum;
}

// A line's values as a statement receives them are checked as the statement
// binds them: what passes is what is written.
void TestGravaVenda::statementValuesCheckedAsBound()
{
    QFETCH(QVariant, preco);
    QFETCH(QString, recusa);
    // The quantity is a valid 1 throughout, so the price alone decides the outcome.
    QCOMPARE(LimitesLinha::recusa(QVariant(1), preco, LimitesLinha::Preco::ZeroAceito), recusa);
    // Ties the check to the conversion: a price that it accepts has to be one that Money can be
    // built from.
    if (recusa.isEmpty())
        QVERIFY(Money::fromNumber(preco).has_value());
}

void TestGravaVenda::itemsOfOneSecondStayApart()
{
    // A two-flavour pizza with its add-on, then a soda and a second pizza in
    // the same second, and a later item whose second the bump would reach.
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    // The six rows belong to four items, with the keys 1, 1, 1, 2, 3 and 4. The items 1, 2 and 3
    // share the second kT, and item 4 already has kT + 1.
    QVERIFY(addCart(Mussarela, 1, 30, kT, 1));
    QVERIFY(addCart(Borda, 1, 5, kT, 1));
    QVERIFY(addCart(Queijo, 1, 8, kT, 2));
    QVERIFY(addCart(Calabresa, 1, 30, kT, 3));
    QVERIFY(addCart(Mussarela, 1, 30, kT + 1, 4));
    DadosVenda d = balcao();
    QCOMPARE(gravar(d), 0);
    QList<qint64> horas;
    for (const QVariant &v : columnOf(QStringLiteral("select hora from pedido_detalhe order by id_pedidodetalhe")))
        horas << v.toLongLong();
    // Each item needs a second of its own in the order. Item 1 keeps kT, item 2 moves to kT + 1
    // and item 3 to kT + 2. Item 4 came with kT + 1, which is taken by now, so it moves as well,
    // to kT + 3. The rows of one item move together.
    QCOMPARE(horas, (QList<qint64>{kT, kT, kT, kT + 1, kT + 2, kT + 3}));
    // The first pizza still counts its own two flavours as halves after the seconds have been
    // changed.
    QCOMPARE(columnOf(QStringLiteral("select fracao from pedido_detalhe order by id_pedidodetalhe")).value(0).toInt(),
             2);
}

// ---------------------------------------------------------------- header

void TestGravaVenda::status_data()
{
    QTest::addColumn<QString>("kitchen");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("endereco");
    QTest::addColumn<bool>("retirar");
    QTest::addColumn<int>("status");

    // With the kitchen in use the status is 2 whichever way the sale came in. The rows after these
    // two have the kitchen off, where the mode and the pick-up flag decide.
    QTest::newRow("kitchen in use, counter") << "1" << 1 << 0 << false << 2;
    QTest::newRow("kitchen in use, telephone") << "1" << 0 << 5 << false << 2;
    QTest::newRow("address, telephone") << "0" << 0 << 5 << false << 1;
    QTest::newRow("address, counter") << "0" << 1 << 5 << false << 16;
    QTest::newRow("address, credit sale") << "0" << 4 << 5 << false << 256;
    QTest::newRow("no address") << "0" << 1 << 0 << false << 16;
    // The same sale as in the row above with the pick-up flag set: the status changes from 16 to
    // 1.
    QTest::newRow("no address, pick-up") << "0" << 1 << 0 << true << 1;
}

void TestGravaVenda::status()
{
    QFETCH(QString, kitchen);
    QFETCH(int, modo);
    QFETCH(int, endereco);
    QFETCH(bool, retirar);
    QFETCH(int, status);
    cozinha = kitchen;
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.modo = modo;
    d.idEndereco = endereco;
    d.retirarBalcao = retirar;
    // Mode 4 is the sale on credit and gets the registered customer 3 and, on the next line, a due
    // date one month ahead. In the other modes the customer stays 0.
    d.idCliente = modo == 4 ? 3 : 0;
    d.dataParcela = kNow.addMonths(1);
    QCOMPARE(gravar(d), 0);
    QCOMPARE(scalar(QStringLiteral("select status from pedido")).toInt(), status);
}

void TestGravaVenda::waitingLimits_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("endereco");
    QTest::addColumn<bool>("retirar");
    QTest::addColumn<int>("minutos");

    QTest::newRow("delivery") << 0 << 5 << false << 40;
    QTest::newRow("counter") << 1 << 0 << false << 15;
    // A telephone order that the customer fetches is timed like a counter sale: 15 minutes and not
    // 40, although it has an address.
    QTest::newRow("delivery picked up") << 0 << 5 << true << 15;
}

void TestGravaVenda::waitingLimits()
{
    QFETCH(int, modo);
    QFETCH(int, endereco);
    QFETCH(bool, retirar);
    QFETCH(int, minutos);
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.modo = modo;
    d.idEndereco = endereco;
    d.retirarBalcao = retirar;
    QCOMPARE(gravar(d), 0);
    // The order stores both moments in seconds, so 40 minutes appear as a difference of 2400 and
    // 15 minutes as 900.
    QCOMPARE(scalar(QStringLiteral("select limite - horario from pedido")).toLongLong(), qint64(60 * minutos));
    QCOMPARE(scalar(QStringLiteral("select horario from pedido")).toLongLong(), kT);
}

void TestGravaVenda::pickUpAtTheCounter()
{
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.modo = 0;
    d.idEndereco = 5;
    // The fee and the discount on it are both 7, and both have to vanish when the customer fetches
    // the order; dropping just one would leave 7 in entrega or in desconto.
    d.taxaEntrega = money(7);
    d.descontoEntrega = money(7);
    d.retirarBalcao = true;
    QCOMPARE(gravar(d), 0);
    // The zero has to be in the caller's sale as well as in the table, since the writer works on
    // the object it was given.
    QCOMPARE(d.taxaEntrega, Money());
    QCOMPARE(rowsOf(QStringLiteral("select entrega, desconto, merchantvalor, user_entrega, status from pedido")),
             QStringList{QStringLiteral("0 0 0 Balcão 1")});
}

void TestGravaVenda::counterSaleHeaderAndPayments()
{
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1, QStringLiteral("sem cebola")));
    DadosVenda d = balcao();
    d.desconto = money(2);
    // The order's desconto column takes the discount and the voucher together, 2 + 3 = 5 in the
    // row below, while the voucher column keeps the 3 by itself.
    d.voucher = money(3);
    d.totalPromocao = money(1.5);
    d.embalagem = true;
    d.obsFinal = QStringLiteral("troco para 100");
    d.cpf = QStringLiteral("12345678909");
    QCOMPARE(gravar(d), 0);
    // The row is read in the order of the selected columns: user_caixa, user_entrega, id_caixa,
    // desconto and so on. Adding a column to the query means adding its text at the same place
    // below.
    QCOMPARE(rowsOf(QStringLiteral(
                 "select user_caixa, user_entrega, id_caixa, desconto, total, pagamento, troco, embalagem, obsfinal,"
                 " user_entrada, id_entrada, nickname, cpf, voucher, merchantvalor, id_mesa from pedido")),
             QStringList{QStringLiteral("caixa Balcão 7 5 50 1 60 1 troco para 100 caixa 7 PDV1 12345678909 3 3.5 0")});
    // One arg(kT) fills both %1: the item's second from the cart and the round's comanda number,
    // which is the moment of the sale. They are equal here because the cart row was added with the
    // second kT.
    QCOMPARE(rowsOf(QStringLiteral("select id_cardapio, hora, qtde, obs, preco, comanda, id_usuario from pedido_detalhe")),
             QStringList{QStringLiteral("1 %1 1 sem cebola 30 %1 7").arg(kT)});
    QCOMPARE(rowsOf(QStringLiteral("select valor, troco, modopagto, id_bandeira, id_caixa, data from formapagto")),
             QStringList{QStringLiteral("50 60 1 0 7 %1").arg(kT)});
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
}

void TestGravaVenda::instalments_data()
{
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<QStringList>("parcelas"); // numparcela parcela data pago modopagto
    QTest::addColumn<int>("pagamentos");

    const QDateTime D(QDate(2022, 4, 15), QTime(0, 0));
    // Without a down payment the first instalment falls on the date given, 15 April, and the
    // others one and two months later. The first row alone carries the payment mode, 128, and none
    // is marked as paid.
    QTest::newRow("no down payment")
        << false
        << QStringList{QStringLiteral("1 20 %1 0 128").arg(D.toSecsSinceEpoch()),
                       QStringLiteral("2 20 %1 0 0").arg(D.addMonths(1).toSecsSinceEpoch()),
                       QStringLiteral("3 20 %1 0 0").arg(D.addMonths(2).toSecsSinceEpoch())}
        << 0;
    // The down payment takes the place of instalment 1: 15 instead of 20, dated now and marked as
    // paid. The date given then belongs to instalment 2, so the third falls on 15 May. The money
    // received today also gives one row in formapagto.
    QTest::newRow("down payment")
        << true
        << QStringList{QStringLiteral("1 15 %1 1 128").arg(kT),
                       QStringLiteral("2 20 %1 0 0").arg(D.toSecsSinceEpoch()),
                       QStringLiteral("3 20 %1 0 0").arg(D.addMonths(1).toSecsSinceEpoch())}
        << 1;
}

void TestGravaVenda::instalments()
{
    QFETCH(bool, entrada);
    QFETCH(QStringList, parcelas);
    QFETCH(int, pagamentos);
    QVERIFY(addCart(Calabresa, 1, 60, kT, 1));
    DadosVenda d = balcao();
    d.modo = 4;
    d.idCliente = 3;
    d.modoPagto = 128;
    d.numParcela = 3;
    d.pagtoEntrada = entrada;
    d.valorParcela = money(20);
    d.valorEntrada = money(15);
    d.dataParcela = QDateTime(QDate(2022, 4, 15), QTime(0, 0));
    QCOMPARE(gravar(d), 0);
    QCOMPARE(rowsOf(QStringLiteral("select numparcela, parcela, data, pago, modopagto from parcelamento"
                                   " order by numparcela")),
             parcelas);
    QCOMPARE(scalar(QStringLiteral("select count(distinct id_cliente) from parcelamento")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto")).toInt(), pagamentos);
    QCOMPARE(scalar(QStringLiteral("select user_caixa from pedido")).toString(), QStringLiteral("caixa"));
}

void TestGravaVenda::refusalsWriteNothing_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("endereco");
    QTest::addColumn<int>("modoPagto");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<int>("codigo");

    // Each row breaks a single rule and expects that rule's own code: 1 for a telephone sale
    // without an address, 2 for no payment mode, 5 for a down payment when there is one instalment
    // and nothing would remain to be paid.
    QTest::newRow("telephone without address") << 0 << 0 << 1 << 1 << false << 1;
    QTest::newRow("no payment mode") << 1 << 0 << 0 << 1 << false << 2;
    QTest::newRow("one instalment with down payment") << 4 << 5 << 128 << 1 << true << 5;
}

void TestGravaVenda::refusalsWriteNothing()
{
    QFETCH(int, modo);
    QFETCH(int, endereco);
    QFETCH(int, modoPagto);
    QFETCH(int, parcelas);
    QFETCH(bool, entrada);
    QFETCH(int, codigo);
    // The audit log is switched on so that its empty table means something: a refusal at this
    // stage must not leave an audit row either.
    auditoria = true;
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.modo = modo;
    d.idEndereco = endereco;
    d.modoPagto = modoPagto;
    d.numParcela = parcelas;
    d.pagtoEntrada = entrada;
    QCOMPARE(gravar(d), codigo);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from auditoria")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
}

// ---------------------------------------------------------------- print jobs

void TestGravaVenda::jobKindsByCopies_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("vias");
    QTest::addColumn<bool>("gaveta");
    QTest::addColumn<QStringList>("jobs"); // printer kind table comanda

    const QString p1 = QStringLiteral("balcao1"), p2 = QStringLiteral("cozinha1");
    // Writes a job in the same form in which rowsOf() gives it back: printer, kind, table and
    // comanda with spaces between them.
    auto job = [](const QString &p, int kind, int mesa, qint64 comanda) {
        return QStringLiteral("%1 %2 %3 %4").arg(p).arg(kind).arg(mesa).arg(comanda);
    };
    QTest::newRow("counter, one copy") << 1 << 1 << false << QStringList{job(p1, JobKind::Pedido, 0, 0)};
    // The second copy is the kitchen's and is queued on both printers, the cashier's first. With
    // one copy, in the row above, the counter sale prints nothing in the kitchen.
    QTest::newRow("counter, two copies")
        << 1 << 2 << false
        << QStringList{job(p1, JobKind::Pedido, 0, 0), job(p1, JobKind::PedidoCozinha, 0, 0),
                       job(p2, JobKind::PedidoCozinha, 0, 0)};
    // The pulse is queued ahead of the receipt, so the drawer opens first. It carries the moment
    // of the sale as comanda, where the receipt has 0.
    QTest::newRow("counter with drawer")
        << 1 << 1 << true << QStringList{job(p1, JobKind::Gaveta, 0, kT), job(p1, JobKind::Pedido, 0, 0)};
    // A table round reaches the kitchen also with one copy per sale.
    QTest::newRow("table, one copy")
        << 2 << 1 << false
        << QStringList{job(p1, JobKind::ComandaCozinha, 9, kT), job(p2, JobKind::ComandaCozinha, 9, kT)};
    // A round is sent, not paid: the drawer stays shut.
    QTest::newRow("table round with drawer")
        << 2 << 1 << true
        << QStringList{job(p1, JobKind::ComandaCozinha, 9, kT), job(p2, JobKind::ComandaCozinha, 9, kT)};
    // The kitchen slip goes out as a pair, one job for each printer: one pair with one copy, two
    // pairs with three. The order within the queue is printer 1, printer 2, and then the same
    // again.
    QTest::newRow("table, three copies")
        << 2 << 3 << false
        << QStringList{job(p1, JobKind::ComandaCozinha, 9, kT), job(p2, JobKind::ComandaCozinha, 9, kT),
                       job(p1, JobKind::ComandaCozinha, 9, kT), job(p2, JobKind::ComandaCozinha, 9, kT)};
}

void TestGravaVenda::jobKindsByCopies()
{
    QFETCH(int, modo);
    QFETCH(int, vias);
    QFETCH(bool, gaveta);
    QFETCH(QStringList, jobs);
    NumVias = vias;
    // The round needs an existing table 9. The counter rows leave it alone, since their table
    // number is 0.
    QVERIFY(run(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, fechamento_mesa, num_pessoas, block,"
                               " taxaservico) values (9, 0, 0, 0, 0, 0)")));
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.modo = modo;
    d.numMesa = modo == 2 ? 9 : 0;
    d.gaveta = gaveta;
    QCOMPARE(gravar(d), 0);
    const int pedido = scalar(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    // Each job has to name the order just written; a job with another number would print a
    // different sale or none.
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido<>%1").arg(pedido)).toInt(), 0);
    QCOMPARE(rowsOf(QStringLiteral("select impressoras.nome_sistema, tipo, nummesa, comanda from fila_impressao"
                                   " join impressoras on impressoras.id_impressora=fila_impressao.id_prt"
                                   " order by id_filaimpressao")),
             jobs);
}

void TestGravaVenda::drawerPulseOnlyWithCash_data()
{
    QTest::addColumn<QVariantList>("modos");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<bool>("pulso");
    QTest::newRow("cash") << QVariantList{1} << QVariantList{50.0} << true;
    QTest::newRow("card") << QVariantList{2} << QVariantList{50.0} << false;
    QTest::newRow("cheque") << QVariantList{4} << QVariantList{50.0} << false;
    QTest::newRow("card and cash") << QVariantList{2, 1} << QVariantList{30.0, 20.0} << true;
    QTest::newRow("card and cheque") << QVariantList{2, 4} << QVariantList{30.0, 20.0} << false;
}

void TestGravaVenda::drawerPulseOnlyWithCash()
{
    QFETCH(QVariantList, modos);
    QFETCH(QVariantList, valores);
    QFETCH(bool, pulso);
    NumVias = 1;
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.gaveta = true;
    // A sale paid in more than one way has the mode 16 in its header, and the real modes are in
    // the list. The pulse therefore has to be decided from the list: cash as the second of two
    // payments still opens the drawer.
    d.modoPagto = modos.size() > 1 ? 16 : modos.first().toInt();
    d.pagtoModo = modos;
    d.pagtoValor = valores;
    d.pagtoTroco = valores;
    d.pagtoBandeira.clear();
    d.pagtoIdCaixa.clear();
    d.pagtoData.clear();
    // The remaining three lists are filled to the same length as the modes, because the writer
    // reads the six of them by position.
    for (int i = 0; i < modos.size(); ++i) {
        d.pagtoBandeira << 0;
        d.pagtoIdCaixa << kUser;
        d.pagtoData << kT;
    }
    QCOMPARE(gravar(d), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where tipo=%1").arg(JobKind::Gaveta)).toInt(),
             pulso ? 1 : 0);
}

void TestGravaVenda::drawerPulseOnlyToAPrinterWithADrawer_data()
{
    QTest::addColumn<int>("gaveta");
    QTest::addColumn<QStringList>("tipos");
    QTest::newRow("Gaveta: Sim") << 1 << QStringList{QString::number(JobKind::Gaveta), QString::number(JobKind::Pedido)};
    QTest::newRow("Gaveta: Não") << 0 << QStringList{QString::number(JobKind::Pedido)};
}

// The workstation has a printer, so the sale asks for a pulse; it goes out
// only when the sale's printer is set with a drawer.
void TestGravaVenda::drawerPulseOnlyToAPrinterWithADrawer()
{
    QFETCH(int, gaveta);
    QFETCH(QStringList, tipos);
    NumVias = 1;
    // The printers are not reset by init(), so this change has to be undone below. That is done
    // before the first check on the result, because a failing QCOMPARE leaves the function at once
    // and the next tests would find a printer without a drawer.
    QVERIFY(run(QStringLiteral("update impressoras set gaveta=%1 where nome_sistema='balcao1'").arg(gaveta)));
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.gaveta = true;
    const int gravou = gravar(d);
    QVERIFY(run(QStringLiteral("update impressoras set gaveta=1 where nome_sistema='balcao1'")));
    QCOMPARE(gravou, 0);
    QCOMPARE(rowsOf(QStringLiteral("select tipo from fila_impressao order by id_filaimpressao")), tipos);
}

void TestGravaVenda::printersOfOneNameByWorkstation_data()
{
    QTest::addColumn<QString>("printer2");
    QTest::addColumn<QString>("kitchenHost");
    // The sales screen's printer string names the printer's workstation.
    QTest::newRow("this cashier's") << "cozinha1:caixa01" << "caixa01";
    QTest::newRow("the other cashier's") << "cozinha1:caixa02" << "caixa02";
    // A bare name, or a host without a printer of that name: this
    // workstation's.
    QTest::newRow("bare name") << "cozinha1" << "caixa01";
    QTest::newRow("station without one") << "cozinha1:caixa03" << "caixa01";
}

// Two cashiers, each with a kitchen printer of one name: the kitchen copies
// go to the printer the string names, not to the first registered.
void TestGravaVenda::printersOfOneNameByWorkstation()
{
    QFETCH(QString, printer2);
    QFETCH(QString, kitchenHost);
    // Removes the second cashier's printer if an earlier run stopped before its own clean-up; a
    // duplicate would make the answer ambiguous.
    QVERIFY(run(QStringLiteral("delete from impressoras where hostname='caixa02'")));
    // Registered after this workstation's printer of the same name, so a lookup by name alone
    // would find the wrong one first in the row for the other cashier.
    QVERIFY(run(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante, gaveta)"
                               " values ('cozinha1','Cozinha','caixa02','/dev/null',0,0)")));
    // With two copies the counter sale also prints in the kitchen; with one copy there would be no
    // cozinha1 job to look at.
    NumVias = 2;
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.printer2 = printer2;
    QCOMPARE(gravar(d), 0);
    const QStringList hosts = rowsOf(QStringLiteral("select distinct impressoras.hostname from fila_impressao"
                                                    " join impressoras on impressoras.id_impressora=fila_impressao.id_prt"
                                                    " where impressoras.nome_sistema='cozinha1'"));
    // The hosts have been read already, so the extra printer can go before the comparison, which
    // may leave the function.
    QVERIFY(run(QStringLiteral("delete from impressoras where hostname='caixa02'")));
    QCOMPARE(hosts, QStringList{kitchenHost});
}

// ---------------------------------------------------------------- tables

void TestGravaVenda::tableRoundJoinsTheOpenOrder()
{
    // A waiter opens the table, and the name of that user is expected as user_entrada of the
    // order.
    user_tipo = Role::Garcom;
    user_logado = QStringLiteral("garcom");
    // Opening a table also creates its order, which is why there is an id_pedido to read before
    // anything is sold. The round has to join that order and not add one.
    QVERIFY(QueryUtility::criarMesa(nullptr, 12));
    const int idMesa = QueryUtility::checkMesa(12);
    QVERIFY(idMesa > 0);
    const int idPedido = scalar(QStringLiteral("select id_pedido from pedido")).toInt();
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.modo = 2;
    d.numMesa = 12;
    d.numPessoas = 4;
    d.modoPagto = 0; // a table round takes no payment
    d.total = money(30);
    d.nomeComanda = QStringLiteral("Ana");
    bool promocao = false;
    // The writer calls this function with the order's id. Comparing it with the id read earlier
    // shows that the promotion is worked out on the table's own order.
    d.promocaoMesa = [&](int id) { promocao = id == idPedido; };
    QCOMPARE(gravar(d), 0);
    QVERIFY(promocao);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 1);
    // A table has no waiting limit: limite equals horario, both the moment of the round. The
    // comanda's name goes into obsfinal and "Mesa 12" into user_entrega.
    QCOMPARE(rowsOf(QStringLiteral("select status, user_entrada, user_entrega, horario, limite, total, obsfinal"
                                   " from pedido")),
             QStringList{QStringLiteral("1 garcom Mesa 12 %1 %1 30 Ana").arg(kT)});
    QCOMPARE(rowsOf(QStringLiteral("select num_pessoas, abertura_mesa from mesa")),
             QStringList{QStringLiteral("4 %1").arg(kT)});
    QCOMPARE(scalar(QStringLiteral("select id_pedido from pedido_detalhe")).toInt(), idPedido);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto")).toInt(), 0);

    // A second round adds to the same order.
    QVERIFY(addCart(Mussarela, 1, 40, kT + 5, 2));
    // The comanda number is the moment of the round, so the clock has to move on for the second
    // round to get a number of its own; the last check counts two.
    Clock::set(kNow.addSecs(60));
    DadosVenda d2 = balcao();
    d2.modo = 2;
    d2.numMesa = 12;
    // This round names the table by its id too, whereas the first one gave just the number. Both
    // have to lead to the same order.
    d2.idMesa = idMesa;
    d2.modoPagto = 0;
    d2.total = money(40);
    QCOMPARE(gravar(d2), 0);
    // The rounds add up in the order's total, 30 + 40 = 70, and the second does not overwrite the
    // first.
    QCOMPARE(scalar(QStringLiteral("select total from pedido")).toDouble(), 70.0);
    QCOMPARE(scalar(QStringLiteral("select count(distinct comanda) from pedido_detalhe")).toInt(), 2);
}

void TestGravaVenda::tableWithoutOccupationIsRefused()
{
    // An order without a table must not receive the round.
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    // Counter sales are stored with id_mesa 0. If a table that does not exist were looked up and
    // treated as id 0, the round would land on this very order, so its total and its line count
    // are compared afterwards.
    DadosVenda venda = balcao();
    QCOMPARE(gravar(venda), 0);
    const QString antes = scalar(QStringLiteral("select total from pedido")).toString();
    QVERIFY(addCart(Mussarela, 1, 40, kT, 2));
    DadosVenda d = balcao();
    d.modo = 2;
    d.numMesa = 21;
    d.modoPagto = 0;
    QCOMPARE(gravar(d), int(GravadorVenda::MesaNaoEncontrada));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select total from pedido")).toString(), antes);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
}

// ---------------------------------------------------------------- transaction

void TestGravaVenda::twentyLinesInOneTransaction()
{
    // Every line insert notes whether it ran inside an open transaction.
    QVERIFY(run(QStringLiteral("create table if not exists tst_linhas (dentro int, conexao bigint) engine=InnoDB")));
    // init() does not know this helper table, which stays in the database between runs, so the old
    // notes are removed here.
    QVERIFY(run(QStringLiteral("delete from tst_linhas")));
    QVERIFY(run(QStringLiteral("drop trigger if exists tst_linha")));
    // @@in_transaction is 1 while a transaction is open on the connection that runs the insert.
    // With connection_id() beside it, the notes show that the lines went in within a transaction
    // and on a single connection.
    QVERIFY(run(QStringLiteral("create trigger tst_linha after insert on pedido_detalhe for each row"
                               " insert into tst_linhas values (@@in_transaction, connection_id())")));
    for (int i = 0; i < 20; ++i)
        QVERIFY(addCart(i % 2 ? Mussarela : Calabresa, 1, 30, kT + i, i + 1));
    DadosVenda d = balcao();
    QCOMPARE(gravar(d), 0);
    // Dropped before the checks, since a failing one would leave it in place for the following
    // tests, whose lines it would go on recording.
    QVERIFY(run(QStringLiteral("drop trigger tst_linha")));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 20);
    QCOMPARE(scalar(QStringLiteral("select count(distinct id_pedido) from pedido_detalhe")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from tst_linhas where dentro=1")).toInt(), 20);
    QCOMPARE(scalar(QStringLiteral("select count(distinct conexao) from tst_linhas")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
}

void TestGravaVenda::failedLineLeavesNothing()
{
    auditoria = true;
    // The last of the twenty is the sole Borda, the entry that the trigger below refuses. The
    // nineteen lines before it are acceptable, so they and the order's header have to be undone
    // with it.
    for (int i = 0; i < 20; ++i)
        QVERIFY(addCart(i == 19 ? Borda : Calabresa, 1, 30, kT + i, i + 1));
    Refuse refuse(QStringLiteral("pedido_detalhe"), QStringLiteral("NEW.id_cardapio=3"));
    DadosVenda d = balcao();
    QCOMPARE(gravar(d), 3);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 20);
}

void TestGravaVenda::failedCommitLeavesNothing()
{
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    QVERIFY(addCart(Borda, 1, 8, kT, 1));
    KillOnPrintJob kill;
    DadosVenda d = balcao();
    QCOMPARE(gravar(d), int(GravadorVenda::FalhaGravacao));
    // The server has closed the session, so nothing can be read before this. The new session sees
    // only what was really committed.
    reconnect();
    QVERIFY(run(QStringLiteral("drop trigger if exists tst_kill")));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 2);
}

void TestGravaVenda::voucherSpentWithTheSale()
{
    // A voucher counts as spent once uso holds the time of its use; this one starts without it.
    QVERIFY(run(QStringLiteral("insert into voucher (idCliente, data, uso, valor, usuario) values (3, '01/03/22', '', 5, 1)")));
    const int idVoucher = scalar(QStringLiteral("select idVoucher from voucher")).toInt();
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    {
        // The payment is refused, so the sale fails after it has begun. The inner block ends the
        // refusal before the second attempt. In between, the voucher must still be unspent,
        // otherwise the customer would lose it to a sale that does not exist.
        Refuse refuse(QStringLiteral("formapagto"));
        DadosVenda d = balcao();
        d.voucher = money(5);
        d.idVoucher = idVoucher;
        QCOMPARE(gravar(d), 3);
    }
    QCOMPARE(scalar(QStringLiteral("select uso from voucher")).toString(), QString());
    DadosVenda d = balcao();
    d.voucher = money(5);
    d.idVoucher = idVoucher;
    QCOMPARE(gravar(d), 0);
    QCOMPARE(scalar(QStringLiteral("select uso from voucher")).toString(), kNow.toString(QStringLiteral("dd/MM/yy hh:mm")));
}

void TestGravaVenda::amountsToTheCent_data()
{
    // Prices and discounts in centavos; quantities as the cart holds them.
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QList<int>>("precos");
    QTest::addColumn<QList<double>>("qtdes");
    QTest::addColumn<int>("desconto");
    QTest::addColumn<int>("voucher");
    QTest::addColumn<int>("total"); // the lines' amounts, worked out by hand

    // 3 x 0,10 = 0,30; 1 x 33,33; 1,5 kg x 12,90 = 19,35.
    QTest::newRow("three lines, a discount and a voucher")
        << QList<int>{Borda, Calabresa, Queijo} << QList<int>{10, 3333, 1290} << QList<double>{3, 1, 1.5} << 298
        << 1000 << 5298;
    // A tenth has no exact binary form: 3 x 0,1 in double gives slightly more than 0,3. The
    // ten-centavo amounts show whether the sums are made in centavos or in floating point.
    QTest::newRow("ten cents, a ten-cent discount and voucher")
        << QList<int>{Borda} << QList<int>{10} << QList<double>{3} << 10 << 10 << 30;
    // The lines come to 33,33 + 19,35 = 52,68, and the voucher takes exactly the first line's
    // amount, which leaves 19,35 to pay.
    QTest::newRow("a 33,33 voucher on a weighed line")
        << QList<int>{Calabresa, Queijo} << QList<int>{3333, 1290} << QList<double>{1, 1.5} << 0 << 3333 << 5268;
    QTest::newRow("no voucher") << QList<int>{Calabresa, Queijo} << QList<int>{3333, 1290} << QList<double>{1, 1.5}
                                << 333 << 0 << 5268;
}

// What the window counted reaches pedido, its lines and the payment to the
// centavo, and the voucher is spent by the first sale only.
void TestGravaVenda::amountsToTheCent()
{
    QFETCH(QList<int>, entries);
    QFETCH(QList<int>, precos);
    QFETCH(QList<double>, qtdes);
    QFETCH(int, desconto);
    QFETCH(int, voucher);
    QFETCH(int, total);
    QVERIFY(run(QStringLiteral("insert into voucher (idCliente, data, uso, valor, usuario) values (3, '01/03/22', '', %1, 1)")
                    .arg(Money::fromCents(voucher).toPlain())));
    const int idVoucher = scalar(QStringLiteral("select idVoucher from voucher")).toInt();
    for (int i = 0; i < entries.size(); ++i)
        QVERIFY(addCart(entries.at(i), float(qtdes.at(i)), Money::fromCents(precos.at(i)).toFloat(), kT + i, 1 + i));

    // What remains to be paid, in whole centavos. For the first row it is 5298 - 298 - 1000 =
    // 4000, that is R$ 40,00.
    const Money pago = Money::fromCents(total - desconto - voucher);
    DadosVenda d = balcao();
    d.total = Money::fromCents(total);
    d.desconto = Money::fromCents(desconto);
    d.voucher = Money::fromCents(voucher);
    // The voucher row exists in every case, with the value 0 in the last one. There the sale does
    // not name it, and it has to stay unspent.
    d.idVoucher = voucher != 0 ? idVoucher : 0;
    d.troco = pago;
    d.pagtoValor = {pago.toSql()};
    d.pagtoTroco = {pago.toSql()};
    QCOMPARE(gravar(d), 0);

    // The server turns the amount into a whole number of centavos, so the comparison is between
    // integers and a difference of one centavo cannot hide in a decimal's text or a rounded
    // double.
    auto cents = [](const QString &column, const QString &table) {
        return columnOf(QStringLiteral("select cast(round(%1 * 100) as signed) from %2").arg(column, table));
    };
    QCOMPARE(cents(QStringLiteral("total"), QStringLiteral("pedido")), QList<QVariant>{total});
    // The order keeps discount and voucher summed in desconto: 298 + 1000 = 1298 in the first row.
    QCOMPARE(cents(QStringLiteral("desconto"), QStringLiteral("pedido")), QList<QVariant>{desconto + voucher});
    QCOMPARE(cents(QStringLiteral("voucher"), QStringLiteral("pedido")), QList<QVariant>{voucher});
    QCOMPARE(cents(QStringLiteral("valor"), QStringLiteral("formapagto")), QList<QVariant>{pago.cents()});
    QList<QVariant> precosGravados;
    for (int p : precos)
        precosGravados << p;
    QCOMPARE(columnOf(QStringLiteral("select cast(round(preco * 100) as signed) from pedido_detalhe"
                                     " order by id_pedidodetalhe")),
             precosGravados);
    // Quantities are compared in thousandths, the smallest step the lines keep: 1,5 becomes 1500.
    QList<QVariant> gramas;
    for (double q : qtdes)
        gramas << qRound64(q * 1000);
    QCOMPARE(columnOf(QStringLiteral("select cast(round(qtde * 1000) as signed) from pedido_detalhe"
                                     " order by id_pedidodetalhe")),
             gramas);
    // Each line to the centavo adds up to the order's total.
    QCOMPARE(scalar(QStringLiteral("select sum(round(preco * qtde * 100)) from pedido_detalhe")).toLongLong(),
             qint64(total));
    const QString uso = kNow.toString(QStringLiteral("dd/MM/yy hh:mm"));
    QCOMPARE(scalar(QStringLiteral("select uso from voucher")).toString(), voucher != 0 ? uso : QString());
    if (voucher == 0)
        return;

    // The same voucher on a second sale: spent already, so that sale is not
    // written and the voucher keeps the first sale's time.
    Clock::set(kNow.addSecs(600));
    // A fresh cart row with a key of its own, so the spent voucher is the one reason for the
    // second sale to fail. The row has to be there still at the end.
    QVERIFY(addCart(Calabresa, 1, 33.33f, kT + 50, 50));
    DadosVenda outra = balcao();
    outra.total = Money::fromCents(3333);
    outra.voucher = Money::fromCents(voucher);
    outra.idVoucher = idVoucher;
    QCOMPARE(gravar(outra), int(GravadorVenda::FalhaGravacao));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), entries.size());
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select uso from voucher")).toString(), uso);
}

void TestGravaVenda::tableUpdateRefusedWritesNothing()
{
    user_tipo = Role::Garcom;
    QVERIFY(QueryUtility::criarMesa(nullptr, 12));
    QVERIFY(run(QStringLiteral("drop trigger if exists tst_refuse")));
    // Refuse covers inserts, and this test needs an update to fail, so the trigger is written out.
    // It uses the same name, and init() therefore removes it if the test stops early.
    QVERIFY(run(QStringLiteral("create trigger tst_refuse before update on mesa for each row "
                               "signal sqlstate '45000' set message_text='recusado'")));
    // Takes the table's row as it was after opening. The writer would set the number of people and
    // the opening time, and the comparison below shows that neither came through.
    const QString antes = rowsOf(QStringLiteral("select num_pessoas, abertura_mesa from mesa")).join(QLatin1Char('|'));
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    DadosVenda d = balcao();
    d.modo = 2;
    d.numMesa = 12;
    d.numPessoas = 4;
    d.modoPagto = 0;
    d.total = money(30);
    QCOMPARE(gravar(d), int(GravadorVenda::FalhaGravacao));
    QVERIFY(run(QStringLiteral("drop trigger tst_refuse")));
    QCOMPARE(rowsOf(QStringLiteral("select num_pessoas, abertura_mesa from mesa")).join(QLatin1Char('|')), antes);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
}

void TestGravaVenda::staleCartSoldOnce_data()
{
    // What happened to the cart between the two windows' reads.
    QTest::addColumn<bool>("soldWhole");
    QTest::newRow("sold by the other window") << true;
    QTest::newRow("one row removed") << false;
}

void TestGravaVenda::staleCartSoldOnce()
{
    QFETCH(bool, soldWhole);
    for (int i = 0; i < 6; ++i)
        QVERIFY(addCart(Calabresa, 1, 30, kT + i, i + 1));
    // Two windows of one user on one workstation read the same cart.
    QSqlQueryModel outraJanela;
    // Read before anything happens to the cart, so this model goes on showing six rows afterwards.
    // That is the other window's outdated view.
    QVERIFY(QueryUtility::ReadCart(kHost, &outraJanela));
    DadosVenda primeira = balcao();
    if (soldWhole) {
        QCOMPARE(gravar(primeira), 0);
    } else {
        QVERIFY(run(QStringLiteral("delete from cart order by id_cart desc limit 1")));
    }
    // The count is taken after the first step: one order if the cart was sold, none if a row was
    // just removed. The second sale must not add to it.
    const int pedidos = scalar(QStringLiteral("select count(*) from pedido")).toInt();
    DadosVenda segunda = balcao();
    // Replaces the fresh reading by the old one. balcao() has just read the cart anew, so without
    // this line the sale would not be stale.
    segunda.cart = &outraJanela;
    QCOMPARE(gravar(segunda), int(GravadorVenda::CarrinhoAlterado));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), pedidos);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), soldWhole ? 6 : 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto")).toInt(), soldWhole ? 1 : 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), soldWhole ? 1 : 0);
    // With a row removed, five of the six are left. The stale sale must not sell those five
    // either, since the cashier's screen showed a different total.
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), soldWhole ? 0 : 5);
}

namespace {
// Another program of the same user and workstation selling the same cart at
// the same moment: it takes the rows in its own transaction and commits a
// little later, while this program's writer is already on its way.
class OtherWriter : public QThread
{
public:
    OtherWriter(const QString &dbName, const QString &sql) : m_dbName(dbName), m_sql(sql) {}
    // Stays -1 until the delete has run, so a thread that did not get that far cannot be mistaken
    // for one that found no rows.
    int removed = -1;
    QString error;

protected:
    // A Qt database connection belongs to the thread that created it, so it is opened, used and
    // removed here, under a name different from the default connection's. The inner block destroys
    // the connection object and its query before removeDatabase(), which complains about a
    // connection still in use.
    void run() override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("outro_programa"));
            db.setHostName(TestDatabase::host());
            db.setPort(TestDatabase::port());
            db.setUserName(TestDatabase::user());
            db.setPassword(TestDatabase::password());
            db.setDatabaseName(m_dbName);
            if (!db.open()) {
                error = db.lastError().text();
            } else {
                QSqlQuery q(db);
                // The explicit transaction keeps the deleted rows locked and the deletion
                // invisible to others until the commit below.
                if (!q.exec(QStringLiteral("start transaction")) || !q.exec(m_sql)) {
                    error = q.lastError().text();
                } else {
                    removed = q.numRowsAffected();
                    // Set after removed has its value. The atomic store makes that value visible
                    // to the test's thread once it sees the flag.
                    started = true;
                    // Time for the test's thread to notice the flag and enter gravar() while the
                    // deletion is not yet committed. Without the pause the commit would usually be
                    // through first, and the case would shrink to the one in staleCartSoldOnce.
                    QThread::msleep(400);
                    q.exec(QStringLiteral("commit"));
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outro_programa"));
    }

public:
    std::atomic<bool> started{false};

private:
    QString m_dbName;
    QString m_sql;
};
} // namespace

void TestGravaVenda::concurrentWriterSellsTheCartOnce()
{
    for (int i = 0; i < 20; ++i)
        QVERIFY(addCart(i % 2 ? Mussarela : Calabresa, 1, 30, kT + i, i + 1));
    // The cart is read while it still has twenty rows, so the sale goes to the writer with a full
    // list.
    DadosVenda d = balcao();
    OtherWriter other(m_db.databaseName(), QStringLiteral("delete from cart where hostname='%1'").arg(kHost));
    other.start();
    // Waits until the other program has deleted the rows but not yet committed. From here there
    // are about 400 milliseconds for the sale to begin.
    QTRY_VERIFY(other.started || !other.error.isEmpty());
    QVERIFY2(other.error.isEmpty(), qPrintable(other.error));
    QCOMPARE(other.removed, 20);
    QCOMPARE(gravar(d), int(GravadorVenda::CarrinhoAlterado));
    // The thread object must not be destroyed while its thread is running, and the counts below
    // are meant for the state after its commit.
    QVERIFY(other.wait(5000));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
}

void TestGravaVenda::twentyLinesInFewStatements()
{
    // Each statement is a round trip to the server, and a shop's LAN makes
    // each one count: a sale must not cost one per line.
    for (int i = 0; i < 20; ++i)
        QVERIFY(addCart(i % 2 ? Mussarela : Calabresa, 1, 30, kT + i, i + 1));
    // Two copies and the drawer give the longest list of jobs for a counter sale, four in all, so
    // the limit on statements covers the jobs as well as the twenty lines.
    NumVias = 2;
    DadosVenda d = balcao();
    d.gaveta = true;
    // The answer has two columns, the counter's name and its value, hence value(1). A failed query
    // gives -1, which the check on antes catches.
    const auto counter = [](const char *name) {
        QSqlQuery q(QStringLiteral("show session status like '%1'").arg(QLatin1String(name)));
        return q.next() ? q.value(1).toInt() : -1;
    };
    const auto questions = [&counter] { return counter("Questions"); };
    // A server-side prepare and its reset are round trips of their own,
    // which Questions does not count.
    const auto preparesAndResets = [&counter] { return counter("Com_stmt_prepare") + counter("Com_stmt_reset"); };
    // Read before antes, because reading the counters takes statements of its own, which would
    // otherwise be counted as the sale's.
    const int preparadosAntes = preparesAndResets();
    const int antes = questions();
    QVERIFY(antes >= 0);
    QCOMPARE(gravar(d), 0);
    // The closing SHOW STATUS counts itself. If the first reading gives N and the sale takes s
    // statements, the second gives N + s + 1, so one is taken off.
    const int statements = questions() - antes - 1;
    // Twelve is well below the twenty lines: one statement per line would exceed it whatever else
    // the sale did.
    QVERIFY2(statements <= 12, qPrintable(QString::number(statements)));
    QCOMPARE(preparesAndResets() - preparadosAntes, 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 20);
    QCOMPARE(rowsOf(QStringLiteral("select tipo from fila_impressao order by id_filaimpressao")),
             (QStringList{QString::number(JobKind::Gaveta), QString::number(JobKind::Pedido),
                          QString::number(JobKind::PedidoCozinha), QString::number(JobKind::PedidoCozinha)}));
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
}

// ---------------------------------------------------------------- the key

namespace {
// Gives the user an open shift, so that the key goes on without asking for the float. id_gerente 0
// is how an open shift is recognised when keyOpensCashRegisterFirst counts them.
void openRegister()
{
    run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente) values (%1, %2, 100, 0)")
            .arg(kUser)
            .arg(kT));
}

using SalesScreen::payByCheque;
using SalesScreen::press;
using SalesScreen::showCart;
} // namespace

void TestGravaVenda::keyOpensCashRegisterFirst()
{
    // Without a shift the key asks the cashier for the float, opens the
    // shift with it, shows the cash register and then goes on to the payment
    // dialog.
    MessageRecorder messages;
    Venda v(nullptr);
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    showCart(v);
    // The flags are shared pointers because the callbacks run later, inside the windows' own event
    // loops, and hold a share of their own.
    auto caixa = std::make_shared<bool>(false);
    auto pagamento = std::make_shared<bool>(false);
    // The windows open one after another inside the single key press below, so the watches are
    // nested: each callback sets up the next one before it closes its own window. The first has to
    // be armed before the press, which does not return while a window is open.
    whenModal<Keypad>([caixa, pagamento](Keypad *pad) {
        TestHelpers::clickKeys(pad, QStringLiteral("100"));
        whenModal<Caixa>([caixa, pagamento](Caixa *c) {
            *caixa = true;
            whenModal<FechamentoConta>([pagamento](FechamentoConta *f) {
                *pagamento = true;
                f->reject();
            });
            c->reject();
        });
    });
    press(v);
    QVERIFY(messages.sawText(QStringLiteral("Abertura de caixa para novos pedidos!")));
    QVERIFY(*caixa);
    QVERIFY(*pagamento);
    QCOMPARE(scalar(QStringLiteral("select count(*) from fechamentocaixa where id_gerente=0 and id_usuario=%1")
                        .arg(kUser))
                 .toInt(),
             1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
}

void TestGravaVenda::keyWaitsWhileCashierRegisterStaysClosed()
{
    // The shift row cannot be written: the cashier's register stays closed
    // and the sale is not sent.
    MessageRecorder messages;
    // init() does not drop a trigger of this name, so the test removes it right after the press
    // and before the first check on the result.
    QVERIFY(QSqlQuery().exec(QStringLiteral(
        "CREATE TRIGGER recusa_turno BEFORE INSERT ON fechamentocaixa FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    Venda v(nullptr);
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    showCart(v);
    auto pagamento = std::make_shared<bool>(false);
    TestHelpers::typeOnKeypad(QStringLiteral("50"));
    whenModal<Caixa>([&v, pagamento](Caixa *c) {
        // A payment dialog opened next would run this inside its own loop;
        // tied to the window, the check goes away with the test.
        QTimer::singleShot(0, &v, [pagamento]() {
            if (auto *f = qobject_cast<FechamentoConta *>(QApplication::activeModalWidget())) {
                *pagamento = true;
                f->reject();
            }
        });
        c->reject();
    });
    press(v);
    QVERIFY(QSqlQuery().exec(QStringLiteral("DROP TRIGGER recusa_turno")));
    QVERIFY(messages.sawText(QStringLiteral("Erro na gravação de dados: o caixa não foi aberto.")));
    QVERIFY(messages.sawText(QStringLiteral("Caixa fechado! Abra o caixa para enviar pedidos.")));
    QVERIFY(!*pagamento);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
}

void TestGravaVenda::keyRoleRules_data()
{
    QTest::addColumn<int>("loja");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("recusa"); // empty: goes on to the payment dialog

    QTest::newRow("operator at the counter") << 0 << int(Role::Operador)
                                             << QStringLiteral("Somente Caixa e Garçom pode enviar dados!");
    QTest::newRow("manager at the counter") << 0 << int(Role::Gerente)
                                            << QStringLiteral("Somente Caixa e Garçom pode enviar dados!");
    // The same shop as in the rows above with the cashier instead. The next rows change the shop:
    // with loja 1 the manager may sell too, and the operator gets a different message.
    QTest::newRow("cashier at the counter") << 0 << int(Role::Caixa) << QString();
    QTest::newRow("garment shop, manager") << 1 << int(Role::Gerente) << QString();
    QTest::newRow("garment shop, operator") << 1 << int(Role::Operador)
                                            << QStringLiteral("Somente Caixa pode enviar dados para venda!");
}

void TestGravaVenda::keyRoleRules()
{
    QFETCH(int, loja);
    QFETCH(int, role);
    QFETCH(QString, recusa);
    MessageRecorder messages;
    // With the shift already open, the role is what decides whether the key goes on.
    openRegister();
    tipoloja = loja;
    user_tipo = role;
    Venda v(nullptr);
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    showCart(v);
    auto pagamento = std::make_shared<bool>(false);
    // A refusal must come before the payment dialog, which opens inside the
    // key's work when it opens at all.
    const QPointer<QTimer> pagar = whenModal<FechamentoConta>([pagamento](FechamentoConta *f) {
        *pagamento = true;
        f->reject();
    });
    press(v);
    // In the refusal rows no payment window appears and the watch would stay armed, ready to close
    // a window of a later test. The QPointer turns null if the timer is gone already.
    stopWatching(pagar);
    if (recusa.isEmpty()) {
        QVERIFY(*pagamento);
    } else {
        QVERIFY(messages.sawText(recusa));
        QVERIFY(!*pagamento);
    }
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
}

// An empty cart is said at once: no register (closed here), no payment
// window for 0,00, nothing written.
void TestGravaVenda::keyEmptyCartFirst()
{
    MessageRecorder messages;
    Venda v(nullptr);
    // Drops what opening the screen may have said, so that the comparison below covers the key
    // press alone.
    messages.clear();
    // Any window the key opens is seen and closed by this watch, which runs
    // in that window's own loop.
    QStringList janelas;
    QTimer vigia;
    // Notes the class of any modal window and closes it. Without that, an unexpected window would
    // block the press and hang the test; this way its name appears in the failed comparison.
    QObject::connect(&vigia, &QTimer::timeout, [&janelas] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            janelas << QString::fromLatin1(w->metaObject()->className());
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        }
    });
    vigia.start(10);
    press(v);
    vigia.stop();
    QCOMPARE(janelas, QStringList());
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Carrinho de compras")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Carrinho de compras vazio!")});
    // The key must not have opened a shift on the way to saying that the cart is empty.
    QVERIFY(!QueryUtility::checkCaixaAberto(kUser));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
}

void TestGravaVenda::keyFailingSaleSaysSoOnce()
{
    MessageRecorder messages;
    openRegister();
    Venda v(nullptr);
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    showCart(v);
    // The audit option is set both in the stored configuration and in the global. The log is then
    // emptied, so the rows counted below come from the key press alone.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Auditoria, QStringLiteral("1")));
    auditoria = true;
    QVERIFY(m_db.clear({QStringLiteral("auditoria")}));
    Refuse refuse(QStringLiteral("pedido"));
    // Prepares the answer to the payment window, so it has to come before the press that opens it.
    payByCheque();
    press(v);
    // Switched off again right after the press, ahead of the checks.
    auditoria = false;
    int vezes = 0;
    for (const auto &m : messages.messages())
        vezes += m.text == QStringLiteral("Falha ao gravar pedido!!!");
    // The message has to appear once even though the audit log holds three FinalizarVenda rows for
    // this press.
    QCOMPARE(vezes, 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from auditoria where descricao='FinalizarVenda'")).toInt(), 3);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
    // The screen's table has to agree with the database: the item is still in the cart and still
    // shown.
    QCOMPARE(v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"))->rowCount(), 1);
}

void TestGravaVenda::keyStaleCartSaysSoAndReloads()
{
    MessageRecorder messages;
    openRegister();
    Venda v(nullptr);
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    QVERIFY(addCart(Mussarela, 1, 40, kT + 1, 2));
    showCart(v);
    // The other window sold the first item meanwhile.
    QVERIFY(run(QStringLiteral("delete from cart where id_cardapio=%1").arg(Calabresa)));
    payByCheque();
    press(v);
    int vezes = 0;
    for (const auto &m : messages.messages())
        vezes += m.text.startsWith(QStringLiteral("Este carrinho já foi vendido"));
    QCOMPARE(vezes, 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
    // The screen started with two rows. One row now means that the key read the cart again after
    // the refusal, so the cashier sees what is really left.
    QCOMPARE(v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"))->rowCount(), 1);
}

void TestGravaVenda::keyLineOutOfBoundsSaysWhichOnce()
{
    MessageRecorder messages;
    openRegister();
    Venda v(nullptr);
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    // addCart() writes the row directly, which gets a negative quantity into the cart past the
    // check in InsertCart.
    QVERIFY(addCart(Mussarela, -5, 40, kT + 1, 2));
    showCart(v);
    payByCheque();
    press(v);
    // Said once, with the line and the reason; no second try, nothing
    // written, the cart as it was.
    QStringList ditas;
    // Collects the general failure message along with the line's own, so the comparison also fails
    // if the key reported the refusal as a failed write or repeated it.
    for (const auto &m : messages.messages())
        if (m.text.startsWith(QStringLiteral("Item ")) || m.text == QStringLiteral("Falha ao gravar pedido!!!"))
            ditas << m.text;
    QCOMPARE(ditas, QStringList{QStringLiteral("Item 2 do carrinho: Quantidade inválida (-5,000): a quantidade vai de "
                                               "0,001 a 10.000.\nNada foi gravado; o carrinho continua como está.")});
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 2);
    QCOMPARE(v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"))->rowCount(), 2);
}

void TestGravaVenda::keyWritesCounterSale()
{
    MessageRecorder messages;
    openRegister();
    Venda v(nullptr);
    QVERIFY(addCart(Calabresa, 1, 30, kT, 1));
    QVERIFY(addCart(Mussarela, 1, 40, kT, 1));
    showCart(v);
    payByCheque();
    press(v);
    // Two flavours of one item at 30 and 40 cost their average, 35, under the option set in
    // init(). The 4 is the cheque's mode and 16 the status of a counter sale with the kitchen off.
    QCOMPARE(rowsOf(QStringLiteral("select status, total, pagamento, user_entrega from pedido")),
             QStringList{QStringLiteral("16 35 4 Balcão")});
    QCOMPARE(rowsOf(QStringLiteral("select fracao from pedido_detalhe")), (QStringList{"2", "2"}));
    QCOMPARE(rowsOf(QStringLiteral("select valor, modopagto, id_caixa from formapagto")),
             QStringList{QStringLiteral("35 4 7")});
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
    QCOMPARE(v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"))->rowCount(), 0);
    QVERIFY(!messages.sawText(QStringLiteral("Falha ao gravar pedido!!!")));
}

// ---------------------------------------------------------------- the dialog

namespace {
// Reads one column of the dialog's item table from top to bottom. A cell without an item counts as
// an empty text, so positions stay aligned with the rows. The tests use column 0 for the quantity,
// 1 for the entry's id and 11 for the note.
QStringList tableColumn(InserirExtras &d, int column)
{
    auto *t = d.findChild<QTableWidget *>(QStringLiteral("tableWidget_item"));
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, column) ? t->item(r, column)->text() : QString());
    return out;
}

// Shows the add-on group named and double-clicks its first add-on.
void addFirstAddOn(InserirExtras &d, const QString &grupo)
{
    // Setting the index from code does not emit activated(), which a combo box sends for the
    // user's choice alone, so the slot is called by hand. These calls go by name: a renamed slot
    // compiles and merely logs a warning here.
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("comboBox_extras"));
    combo->setCurrentIndex(combo->findText(grupo));
    QMetaObject::invokeMethod(&d, "on_comboBox_extras_activated", Q_ARG(int, combo->currentIndex()));
    // The add-on limit counts what the last refresh saw.
    QMetaObject::invokeMethod(&d, "SearchItem");
    auto *view = d.findChild<QTableView *>(QStringLiteral("tableView_itensextras"));
    QMetaObject::invokeMethod(&d, "on_tableView_itensextras_doubleClicked", Q_ARG(QModelIndex, view->model()->index(0, 2)));
    QMetaObject::invokeMethod(&d, "SearchItem");
}

void clickOk(InserirExtras &d)
{
    // Goes through the button, so the slot connected to it runs as it does for the cashier.
    d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
}
} // namespace

void TestGravaVenda::dialogWritesOneItem()
{
    MessageRecorder messages;
    // The dialog works with these models by pointer. They are declared before it so that they are
    // destroyed after it.
    QSqlQueryModel sub, adc;
    int max = 0;
    InserirExtras d(nullptr);
    // The 3 is the customer; it comes back as id_cliente in each of the rows compared below.
    d.SetModo(0, 3, 0);
    // The entries, quantities and notes are parallel lists, one position for each flavour.
    d.SetValues(&max, {Calabresa, Mussarela}, {1, 1}, {QString(), QStringLiteral("bem assada")}, &sub, &adc, 0);
    addFirstAddOn(d, QStringLiteral("Bordas"));
    addFirstAddOn(d, QStringLiteral("Molhos"));
    // The average of the flavours plus both add-ons: (30 + 40) / 2 + 8 + 3 = 46.
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("label_total"))->text(), QStringLiteral("46,00"));
    clickOk(d);
    QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.messages().value(0).text));
    // The cart keeps each flavour's full price, 30 and 40, and not its share. The four rows carry
    // the same second and have divisible set.
    QCOMPARE(rowsOf(QStringLiteral("select id_cardapio, qde, obs, preco, vendafrac, id_cliente, hora from cart"
                                   " order by id_cart")),
             (QStringList{QStringLiteral("1 1  30 1 3 %1").arg(kT), QStringLiteral("2 1 bem assada 40 1 3 %1").arg(kT),
                          QStringLiteral("3 1  8 1 3 %1").arg(kT), QStringLiteral("5 1  3 1 3 %1").arg(kT)}));
    // One item key on every row of the item, a key of its own.
    QCOMPARE(scalar(QStringLiteral("select count(distinct chave_item) from cart")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart where chave_item<>0")).toInt(), 4);
    // The sale writes the two flavours as halves and the add-ons whole.
    DadosVenda venda = balcao();
    QCOMPARE(gravar(venda), 0);
    QCOMPARE(rowsOf(QStringLiteral("select fracao from pedido_detalhe order by id_pedidodetalhe")),
             (QStringList{"2", "2", "1", "1"}));
}

// Two items put in the cart in the same second, each through the dialog:
// the rows of each share a key, and the keys differ, so either item is read
// back whole and alone.
void TestGravaVenda::itemsOfOneSecondKeepTheirKeys()
{
    MessageRecorder messages;
    QSqlQueryModel sub, adc;
    int max = 0;
    // The first item gives four rows, two flavours and two add-ons; the second gives three. The
    // sauce is needed in both, because Calabresa requires one.
    for (const QList<int> &sabores : {QList<int>{Calabresa, Mussarela}, QList<int>{Calabresa}}) {
        InserirExtras d(nullptr);
        d.SetModo(0, 3, 0);
        QList<int> qtdes;
        QStringList notas;
        for (int i = 0; i < sabores.size(); ++i) {
            qtdes << 1;
            notas << QString();
        }
        d.SetValues(&max, sabores, qtdes, notas, &sub, &adc, 0);
        addFirstAddOn(d, QStringLiteral("Bordas"));
        addFirstAddOn(d, QStringLiteral("Molhos"));
        clickOk(d);
    }
    QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.messages().value(0).text));
    QCOMPARE(rowsOf(QStringLiteral("select count(*) from cart group by chave_item order by min(id_cart)")),
             (QStringList{"4", "3"}));
    // The clock stands still, so the seven rows share one second. The time alone cannot tell the
    // two items apart, and the key has to.
    QCOMPARE(scalar(QStringLiteral("select count(distinct hora) from cart")).toInt(), 1);
    QSqlQueryModel linhas;
    const int primeira = scalar(QStringLiteral("select chave_item from cart order by id_cart limit 1")).toInt();
    // Asks for the second kT together with the first item's key. Four rows come back, not the
    // seven that the second alone would match.
    QVERIFY(QueryUtility::LerItemCartbyHora(user_id, int(kT), &linhas, primeira));
    QCOMPARE(linhas.rowCount(), 4);
}

void TestGravaVenda::dialogNamesItsPricingRule_data()
{
    QTest::addColumn<int>("opcoes"); // the shop's option bits
    QTest::addColumn<QList<int>>("sabores");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("total");
    // Calabresa 30,00 and Mussarela 40,00: the lines show 15,00 and 20,00
    // either way, so the total says which rule made it.
    QTest::newRow("dearest flavour") << 0 << QList<int>{Calabresa, Mussarela} << "Total (pelo sabor mais caro):"
                                     << "40,00";
    QTest::newRow("average") << 2 << QList<int>{Calabresa, Mussarela} << "Total (média dos sabores):" << "35,00";
    QTest::newRow("one flavour") << 0 << QList<int>{Mussarela} << "Total:" << "40,00";
}

void TestGravaVenda::dialogNamesItsPricingRule()
{
    QFETCH(int, opcoes);
    QFETCH(QList<int>, sabores);
    QFETCH(QString, rotulo);
    QFETCH(QString, total);
    // Set before the dialog is built, so that it finds the option whichever moment it reads it.
    config = opcoes;
    QSqlQueryModel sub, adc;
    int max = 0;
    InserirExtras d(nullptr);
    QList<int> qtde;
    QStringList obs;
    for (int i = 0; i < sabores.size(); ++i) {
        qtde << 1;
        obs << QString();
    }
    d.SetValues(&max, sabores, qtde, obs, &sub, &adc, 0);
    QMetaObject::invokeMethod(&d, "SearchItem");
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("label_2"))->text(), rotulo);
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("label_total"))->text(), total);
}

void TestGravaVenda::dialogChecksTheGroupsOfEveryFlavour()
{
    MessageRecorder messages;
    QSqlQueryModel sub, adc;
    int max = 0;
    InserirExtras d(nullptr);
    // Only the first flavour carries the required sauce; the second is loaded last.
    d.SetValues(&max, {Calabresa, Mussarela}, {1, 1}, {QString(), QString()}, &sub, &adc, 0);
    // Accepting has to fail, because Calabresa requires a sauce and none was chosen. Mussarela has
    // no groups, so a check that looked just at the flavour loaded last would let the item
    // through.
    clickOk(d);
    QVERIFY(messages.sawText(QStringLiteral("Molhos")));
    QCOMPARE(messages.messages().value(0).title, QStringLiteral("Mínimo itens não selecionados"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
}

void TestGravaVenda::dialogSkippedEntryKeepsNotesInPlace()
{
    QSqlQueryModel sub, adc;
    int max = 0;
    InserirExtras d(nullptr);
    // 999 is not on the menu. It has to drop out with its own quantity 5 and note "x", so that
    // Mussarela gets its 2 and "bem assada" and does not inherit the values of the missing entry.
    d.SetValues(&max, {Calabresa, 999, Mussarela}, {2, 5, 2},
                {QStringLiteral("sem cebola"), QStringLiteral("x"), QStringLiteral("bem assada")}, &sub, &adc, 0);
    QCOMPARE(tableColumn(d, 1), (QStringList{"1", "2"}));
    QCOMPARE(tableColumn(d, 0), (QStringList{"2", "2"}));
    QCOMPARE(tableColumn(d, 11), (QStringList{"sem cebola", "bem assada"}));
}

void TestGravaVenda::dialogRemovingFlavourTakesItsAddOns()
{
    QSqlQueryModel sub, adc;
    int max = 0;
    InserirExtras d(nullptr);
    d.SetValues(&max, {Calabresa, Mussarela}, {1, 1}, {QString(), QString()}, &sub, &adc, 0);
    addFirstAddOn(d, QStringLiteral("Bordas"));
    QCOMPARE(tableColumn(d, 1), (QStringList{"1", "2", "3"}));
    auto *t = d.findChild<QTableWidget *>(QStringLiteral("tableWidget_item"));
    // Clicks the first line, Calabresa, to select it for the delete button. The crust was offered
    // by Calabresa's groups and has to leave with it; Mussarela, which offers none, stays alone.
    QMetaObject::invokeMethod(&d, "on_tableWidget_item_clicked", Q_ARG(QModelIndex, t->model()->index(0, 3)));
    d.findChild<QPushButton *>(QStringLiteral("pushButton_apagar"))->click();
    QCOMPARE(tableColumn(d, 1), (QStringList{"2"}));
}

void TestGravaVenda::dialogEditReplacesTheRows()
{
    MessageRecorder messages;
    QVERIFY(addCart(Mussarela, 2, 40, kT - 30, 1, QStringLiteral("antiga")));
    QVERIFY(addCart(Calabresa, 1, 30, kT - 10, 2));
    QSqlQueryModel sub, adc;
    int max = 0;
    InserirExtras d(nullptr);
    // The item to edit is found by its second, kT - 30, so the two cart rows were given different
    // times.
    d.ChangeValues(int(kT - 30), &max, &sub, &adc);
    QCOMPARE(tableColumn(d, 11), QStringList{QStringLiteral("antiga")});
    QCOMPARE(tableColumn(d, 0), QStringList{QStringLiteral("2")});
    clickOk(d);
    // Editing removes the item's old row and writes it again: Mussarela now comes last and has the
    // present second, while the other item keeps its row and its time.
    QCOMPARE(rowsOf(QStringLiteral("select id_cardapio, qde, obs, hora from cart order by id_cart")),
             (QStringList{QStringLiteral("1 1  %1").arg(kT - 10), QStringLiteral("2 2 antiga %1").arg(kT)}));
}

void TestGravaVenda::dialogTypedQuantityReachesTheCart_data()
{
    QTest::addColumn<QString>("fim");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("Tab e Ok") << QStringLiteral("tab");
    QTest::newRow("clique no Ok") << QStringLiteral("click");
}

// The quantity typed in the table reaches the cart however the edit ends:
// Enter (the Ok button's shortcut), Tab and then Ok, or a click on Ok while
// the editor is still open.
void TestGravaVenda::dialogTypedQuantityReachesTheCart()
{
    QFETCH(QString, fim);
    MessageRecorder messages;
    QSqlQueryModel sub, adc;
    int max = 0;
    InserirExtras d(nullptr);
    d.SetValues(&max, {Borda}, {1}, {QString()}, &sub, &adc, 0);
    d.show();
    // The editor gets the keyboard only in an active window. Without this and the wait after it,
    // focusWidget() below could be empty.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto *t = d.findChild<QTableWidget *>(QStringLiteral("tableWidget_item"));
    t->setFocus();
    t->setCurrentCell(0, 0);
    t->editItem(t->item(0, 0));
    QWidget *editor = QApplication::focusWidget();
    // Makes sure that the focus moved into the cell's editor; keys sent to the table itself would
    // not test the open edit.
    QVERIFY(editor && editor != t);
    // Selects the old text first, so that the 2 replaces the 1 and does not make 12 or 21 of it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("2"));
    auto *ok = d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"));
    if (fim == QLatin1String("enter")) {
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (fim == QLatin1String("tab")) {
        QTest::keyClick(editor, Qt::Key_Tab);
        // A real mouse click on the button, after Tab has ended the edit in the cell.
        QTest::mouseClick(ok, Qt::LeftButton);
    } else {
        // click() triggers the button without moving the focus, so the editor is still open when
        // the item is accepted. The dialog has to fetch the typed text by itself.
        ok->click();
    }
    // Waits for the row, because the item need not be written by the time the key or click
    // returns.
    QTRY_COMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
    QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.messages().value(0).text));
    QCOMPARE(scalar(QStringLiteral("select qde from cart")).toInt(), 2);
}

namespace {
// What the flavours dialog shows of an item: its lines, the add-on groups
// and list, the limits, total and labels, the tab, the filter, the font and
// the columns' widths.
struct Mostrado {
    QStringList linhas, grupos, adicionais, rotulos;
    // Widths of the visible columns, the item table's first and then the add-on list's, in one
    // list.
    QList<int> larguras;
    int aba = -1;
    QString filtro;
    int fonte = 0;
    // A field added to this struct has to be added here and in texto() too. Otherwise a difference
    // in it goes unnoticed, or a failed comparison prints two texts that look the same.
    bool operator==(const Mostrado &o) const
    {
        return linhas == o.linhas && grupos == o.grupos && adicionais == o.adicionais && rotulos == o.rotulos
               && larguras == o.larguras && aba == o.aba && filtro == o.filtro && fonte == o.fonte;
    }
    QString texto() const
    {
        QStringList l;
        for (int w : larguras)
            l << QString::number(w);
        return QStringList{linhas.join('/'), grupos.join('/'), adicionais.join('/'), rotulos.join('/'), l.join(' '),
                           QString::number(aba), filtro, QString::number(fonte)}
            .join(QStringLiteral(" || "));
    }
};

Mostrado mostrado(InserirExtras *d)
{
    // Refreshes the total and the limits first, so that the picture does not depend on when the
    // dialog last did so by itself.
    QMetaObject::invokeMethod(d, "SearchItem");
    Mostrado m;
    auto *t = d->findChild<QTableWidget *>(QStringLiteral("tableWidget_item"));
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c : {0, 2, 3, 5, 6, 10, 11})
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        m.linhas << cells.join('|');
    }
    for (int c = 0; c < t->columnCount(); ++c)
        if (!t->isColumnHidden(c))
            m.larguras << t->columnWidth(c);
    auto *combo = d->findChild<QComboBox *>(QStringLiteral("comboBox_extras"));
    for (int i = 0; i < combo->count(); ++i)
        m.grupos << combo->itemText(i);
    auto *view = d->findChild<QTableView *>(QStringLiteral("tableView_itensextras"));
    // The add-on list may have no model yet; the picture then simply has no add-ons and no widths
    // from that list.
    if (QAbstractItemModel *a = view->model()) {
        for (int r = 0; r < a->rowCount(); ++r)
            m.adicionais << QStringList{a->index(r, 1).data().toString(), a->index(r, 2).data().toString(),
                                        a->index(r, 5).data().toString()}
                                .join('|');
        for (int c = 0; c < a->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                m.larguras << view->columnWidth(c);
    }
    // These names have to exist in the dialog's form, since each label found is used without a
    // further test. A label renamed there has to be renamed here.
    for (const char *nome : {"label_total", "label_2", "label_minsel", "label_maxsel", "label_selecao",
                             "label_msg_minsel", "label_msg_maxsel", "label_itemselec", "label_precodesconto"})
        m.rotulos << d->findChild<QLabel *>(QLatin1String(nome))->text();
    m.aba = d->findChild<QTabWidget *>(QStringLiteral("tabWidget_extras"))->currentIndex();
    m.filtro = d->findChild<QLineEdit *>(QStringLiteral("lineEdit_filtro"))->text();
    m.fonte = t->font().pointSize();
    return m;
}

// The same item in a dialog built for it alone, shown as the sales screen
// shows it.
Mostrado mostradoNovo(const QList<int> &sabores)
{
    // Declared ahead of the dialog, which uses them by pointer, so that they outlive it.
    QSqlQueryModel sub, adc;
    int max = 0;
    InserirExtras d(nullptr);
    QList<int> qtdes;
    QStringList notas;
    for (int i = 0; i < sabores.size(); ++i) {
        qtdes << 1;
        notas << QString();
    }
    d.SetValues(&max, sabores, qtdes, notas, &sub, &adc, 0);
    // Shown before the picture is taken, since showing a window lays it out and the column widths
    // are part of the comparison.
    d.show();
    const Mostrado m = mostrado(&d);
    d.close();
    return m;
}

// The menu rows of these entries selected in the sales screen's list, as
// the cashier clicks them.
bool escolhe(Venda &v, const QList<int> &entradas)
{
    auto *view = v.findChild<QTableView *>(QStringLiteral("tableView_cardapio_2"));
    QSqlQueryModel *m = v.cardapioModel();
    view->selectionModel()->clearSelection();
    for (int id : entradas) {
        int row = -1;
        // Column 0 of the menu model holds the entry's id. An entry that is not in the list on
        // screen makes the function return false, and the caller's QVERIFY reports it.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toInt() == id)
                row = r;
        if (row < 0)
            return false;
        // Select adds the row to those already chosen. The current index then follows with
        // NoUpdate, which leaves the selection alone; the usual call would reduce it to the last
        // row.
        view->selectionModel()->select(m->index(row, 2), QItemSelectionModel::Select);
        view->selectionModel()->setCurrentIndex(m->index(row, 2), QItemSelectionModel::NoUpdate);
    }
    QMetaObject::invokeMethod(&v, "on_tableView_cardapio_2_doubleClicked", Q_ARG(QModelIndex, view->currentIndex()));
    return true;
}
} // namespace

// The sales screen keeps one flavours dialog for all its items: each item,
// after a different one and after one cancelled with its filter typed, its
// quantity changed and another tab chosen, is shown as a dialog built for it
// alone shows it, with the keyboard on its lines; once it closes, the keys
// go to the sales screen again.
void TestGravaVenda::keptDialogShowsEachItemAsNew()
{
    MessageRecorder messages;
    Venda v(nullptr);
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    auto *grupos = v.findChild<QComboBox *>(QStringLiteral("comboBox_menu_2"));
    // Looks for the group by its id, 1 for Pizzas, which is kept as the combo's data. The slot is
    // then called by hand, as setting the index does not count as the user's choice.
    grupos->setCurrentIndex(grupos->findData(1));
    QMetaObject::invokeMethod(&v, "on_comboBox_menu_2_activated", Q_ARG(QString, grupos->currentText()));
    auto *inserir = v.findChild<QPushButton *>(QStringLiteral("pushButton_inseriritem_2"));
    // What the screen's opening said of this fixture is not the items'.
    messages.clear();

    struct Passo {
        QList<int> sabores;
        bool cancela;
    };
    // The order matters. Two flavours are followed by one without add-on groups, so leftovers of
    // the first would show. The cancelled Calabresa is followed by the same flavour, so its
    // altered quantity and filter would show. The last step returns to the first item.
    const QList<Passo> passos{{{Calabresa, Mussarela}, false},
                              {{Mussarela}, false},
                              {{Calabresa}, true},
                              {{Calabresa}, false},
                              {{Calabresa, Mussarela}, false}};
    QList<Mostrado> vistos;
    QStringList focos;
    QList<InserirExtras *> dialogos;
    int itens = 0;
    for (const Passo &p : passos) {
        bool aberto = false;
        // Armed before the item is chosen, since the dialog runs its own loop and the code below
        // goes on only after it closes. The step is captured by value; the rest refers to this
        // test's variables.
        whenModal<InserirExtras>([&, p](InserirExtras *x) {
            aberto = true;
            dialogos << x;
            // The platform's activation of a shown window comes as an event.
            // Whether it came is what the focus list below records and checks.
            if (!QTest::qWaitFor([x]() { return QGuiApplication::focusWindow() == x->windowHandle(); }))
                qWarning("the flavours dialog's window was not activated");
            vistos << mostrado(x);
            // Records the focused widget's name and whether the system's focus is on the dialog.
            // The checks after the loop need both as one text, "tableWidget_item dialog".
            focos << QStringLiteral("%1 %2").arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                              : QStringLiteral("-"))
                         .arg(QGuiApplication::focusWindow() == x->windowHandle() ? QStringLiteral("dialog")
                                                                                    : QStringLiteral("other"));
            // Leaves as many traces as possible before cancelling: a filter, another quantity, a
            // selected line, the second tab and the focus in the filter field. None of them may be
            // seen in the next item.
            if (p.cancela) {
                x->findChild<QLineEdit *>(QStringLiteral("lineEdit_filtro"))->setText(QStringLiteral("xyz"));
                auto *t = x->findChild<QTableWidget *>(QStringLiteral("tableWidget_item"));
                t->item(0, 0)->setText(QStringLiteral("3"));
                QMetaObject::invokeMethod(x, "on_tableWidget_item_clicked", Q_ARG(QModelIndex, t->model()->index(0, 3)));
                x->findChild<QTabWidget *>(QStringLiteral("tabWidget_extras"))->setCurrentIndex(1);
                x->findChild<QLineEdit *>(QStringLiteral("lineEdit_filtro"))->setFocus();
                QMetaObject::invokeMethod(x, "SearchItem");
                x->findChild<QPushButton *>(QStringLiteral("pushButton_cancelar"))->click();
                return;
            }
            // Calabresa requires a sauce, and without one Ok would refuse the item. Mussarela has
            // no such group to choose from.
            if (p.sabores.contains(Calabresa))
                addFirstAddOn(*x, QStringLiteral("Molhos"));
            x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
            // Reached with the dialog open only if Ok did not accept the item. Closing it ends the
            // modal loop, so that the test fails at a check below and does not hang.
            if (x->isVisible())
                x->reject();
        });
        QVERIFY(escolhe(v, p.sabores));
        // With two flavours the double-click handled in escolhe() is enough to bring up the
        // dialog; a single one is sent on with the insert button.
        if (p.sabores.size() < 2)
            inserir->click();
        QTRY_VERIFY(aberto);
        QTRY_VERIFY(!qobject_cast<InserirExtras *>(QApplication::activeModalWidget()));
        if (!p.cancela)
            ++itens;
        // Each accepted item adds one key and the cancelled one adds none, so the counts after the
        // five steps are 1, 2, 2, 3 and 4.
        QCOMPARE(scalar(QStringLiteral("select count(distinct chave_item) from cart")).toInt(), itens);
        // The keys typed next reach the sales screen.
        QTRY_VERIFY2(QApplication::activeWindow() == &v,
                     qPrintable(QStringLiteral("%1 %2").arg(itens).arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("nenhuma"))));
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &v);
    }
    QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join('|')));
    // One dialog all along.
    QCOMPARE(dialogos.size(), passos.size());
    // Five openings have to hand over the same object; a dialog built anew for each item would
    // pass the comparisons of content and fail here.
    for (InserirExtras *d : qAsConst(dialogos))
        QCOMPARE(d, dialogos.first());
    for (int i = 0; i < passos.size(); ++i) {
        QVERIFY2(focos.at(i) == QStringLiteral("tableWidget_item dialog"), qPrintable(focos.join(QLatin1Char(','))));
        // The reference pictures are taken after the kept dialog's work is done, so opening these
        // extra dialogs cannot disturb its focus or state.
        const Mostrado novo = mostradoNovo(passos.at(i).sabores);
        QVERIFY2(vistos.at(i) == novo, qPrintable(QStringLiteral("item %1:\n%2\n%3").arg(i).arg(vistos.at(i).texto(), novo.texto())));
    }
    // What each item shows is its own: the two flavours, then one.
    QCOMPARE(vistos.at(0).linhas.size(), 2);
    QCOMPARE(vistos.at(1).linhas.size(), 1);
    // Guards the comparison itself: two empty or identical pictures would also be equal, so the
    // content is checked against the menu. Mussarela has one line and no groups, and the first
    // item offers Molhos.
    QVERIFY(vistos.at(1).linhas.first().contains(QLatin1String("MUSSARELA")));
    QVERIFY(vistos.at(0).grupos.contains(QStringLiteral("Molhos")));
    QVERIFY(vistos.at(1).grupos.isEmpty());
    // Step 3 follows the cancelled one, where the filter was "xyz" and the quantity 3. Both have
    // to be back at their starting values, an empty filter and 1.
    QCOMPARE(vistos.at(3).filtro, QString());
    QCOMPARE(vistos.at(3).linhas.first().section('|', 0, 0), QStringLiteral("1"));
    // The cart shows the four items as a table drawn anew for it would.
    auto *carrinho = v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"));
    // The cart table is drawn a second time into an empty widget with the same font, and the two
    // are compared cell by cell, so a row that the screen added while selling cannot differ from
    // one drawn from the model.
    QTableWidget novo;
    novo.setFont(carrinho->font());
    v.MontaCart(v.cartModel(), &novo);
    QCOMPARE(carrinho->rowCount(), scalar(QStringLiteral("select count(*) from cart")).toInt());
    QCOMPARE(novo.rowCount(), carrinho->rowCount());
    for (int r = 0; r < novo.rowCount(); ++r)
        for (int c = 0; c < novo.columnCount(); ++c)
            QCOMPARE(carrinho->item(r, c)->text(), novo.item(r, c)->text());
}

// Provides the QApplication that the screens and dialogs need. The include after it brings in the
// meta-object code of the test class, which is declared in this source file and not in a header.
QTEST_MAIN(TestGravaVenda)
#include "tst_gravavenda.moc"
