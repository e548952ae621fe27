// The sales screen's day book, open accounts, tab bar and control panel on
// the private MariaDB: the day's totals and average tickets without the
// cancelled orders, the filters, open accounts with their net amounts and
// their payment, what a tab click empties and loads, the SAT switch (on
// only with a library to call), the sound test box, and the admin buttons
// with their role checks and the online service's connectivity test (fake
// server).
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "catalogue/cardapio.h"
#include "checkout/fechamentoconta.h"
#include "online/serviceapi.h"
#include "printing/impressoras.h"
#include "sales/venda.h"
#include "settings/senhausuario.h"
#include "settings/userinfo.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
// One name serves the workstation, the hostname global that init() sets and the sat_config rows of
// the SAT tests, so those rows belong to the machine the tests pose as.
const QString kHost = QStringLiteral("caixa01");
// Nine in the evening leaves room to go back within the same day: the default order falls at 20:00
// and the 600 orders of the long listing start at 16:00. An earlier hour could push them into the
// day before and out of today's totals.
const QDateTime kNow(QDate(2022, 3, 15), QTime(21, 0));
// These ids must agree with the usuario rows that initTestCase() inserts; init() logs the cashier
// in with the first before each test.
constexpr int kCaixa = 7;
constexpr int kGerente = 8;

// Calls a slot by name through the meta-object, which also reaches slots that are not public. A
// slot that does not exist fails the test under its own name, but QVERIFY2 returns from this
// helper and not from the caller, whose remaining lines still run.
void invoke(Venda &v, const char *slot)
{
    QVERIFY2(QMetaObject::invokeMethod(&v, slot), slot);
}

// The cashier opens the day book's tab: its list is read then.
void abrirDiarios(Venda &v)
{
    // setCurrentIndex() raises currentChanged, and that only when the index really changes. It
    // does not raise tabBarClicked, so the tab bar tests invoke that slot themselves.
    child<QTabWidget>(&v, "tabWidget_2")->setCurrentIndex(2);
}

QString label(Venda &v, const char *name)
{
    return child<QLabel>(&v, name)->text();
}

// An order to be stored, by default a finished cash sale of 20 with no customer and no table, an
// hour before kNow. A test changes the fields it cares about and may pass the same object to
// addOrder() again: what was changed for one order stays set for the next. Amounts are text, so
// "1234.50" reaches the database with exactly those digits.
struct Pedido {
    QString total = QStringLiteral("20");
    QString entrega = QStringLiteral("0");
    QString desconto = QStringLiteral("0");
    QString servico = QStringLiteral("0");
    QString voucher = QStringLiteral("0");
    int status = Status::Finalizado;
    int pagamento = Pagto::Dinheiro;
    // Used for the customer and for the address alike, so a value other than 0 needs a cliente row
    // and an endereco row with the same id, as initTestCase() creates for 1 to 3.
    int cliente = 0;
    // The id_mesa key of the mesa row, not the num_mesa shown to people: the first test stores id
    // 90 for table number 4.
    int mesa = 0;
    QString caixa = QStringLiteral("caixa");
    qint64 horario = kNow.addSecs(-3600).toSecsSinceEpoch();
};

// Stores one order and returns its id. A failed insert gives a warning and 0 and does not stop the
// test, which then fails on its row counts or totals.
int addOrder(const Pedido &p)
{
    QSqlQuery q;
    // The :c placeholder stands twice, for id_cliente and id_endereco, and one bindValue() fills
    // both. user_entrada is fixed, so p.caixa changes nothing but user_caixa.
    q.prepare(QStringLiteral(
        "insert into pedido (total, entrega, desconto, servico, voucher, status, pagamento, id_cliente, id_endereco,"
        " id_mesa, user_caixa, user_entrada, horario) values (:t, :e, :d, :s, :v, :st, :pg, :c, :c, :m, :cx, 'caixa', :h)"));
    q.bindValue(QStringLiteral(":t"), p.total);
    q.bindValue(QStringLiteral(":e"), p.entrega);
    q.bindValue(QStringLiteral(":d"), p.desconto);
    q.bindValue(QStringLiteral(":s"), p.servico);
    q.bindValue(QStringLiteral(":v"), p.voucher);
    q.bindValue(QStringLiteral(":st"), p.status);
    q.bindValue(QStringLiteral(":pg"), p.pagamento);
    q.bindValue(QStringLiteral(":c"), p.cliente);
    q.bindValue(QStringLiteral(":m"), p.mesa);
    q.bindValue(QStringLiteral(":cx"), p.caixa);
    q.bindValue(QStringLiteral(":h"), p.horario);
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return 0;
    }
    return q.lastInsertId().toInt();
}

// The supervisor prompt answered with the manager's password, or cancelled.
void answerSupervisor(bool autoriza)
{
    // Has to be called before the click that raises the prompt, because the prompt holds up the
    // click until it is answered. The password g9 is the one initTestCase() hashes for the user
    // ger.
    TestHelpers::answerPassWord(autoriza ? QStringLiteral("ger") : QString(), QStringLiteral("g9"));
}

// Builds a reply for the fake server; a status other than 200 lets a test send a well-formed body
// together with a server error.
FakeHttpServer::Reply json(const QByteArray &body, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}
} // namespace

// Each test stores its rows first, then creates a MessageRecorder and after it a Venda, and drives
// the screen through its slots and through widgets found by object name. The recorder comes first
// so that it also catches what the constructor reports and outlives the screen. The application's
// globals are shared by all tests in the process, hence the long reset in init().
class TestVendaPainel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order of their declaration, these four around them:
    // the TestCase pair once for the whole run, init() and cleanup() around each test and each
    // data row. A slot ending in _data supplies the rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dayBookTotalsAndAverages();
    void dayBookLeavesCancelledOrdersOut();
    void dayBookTotalsCoverEveryOrderOfThePeriod();
    void dayBookListShowsAmountsAsTyped();
    void dayBookSaysWhenItsTotalsArePartial();
    void dayBookKeepsWhatItShowedWhenTheOrdersCannotBeRead();
    void dayBookFilters();
    void dayBookOfAnEmptyDay();
    void garmentShopOkListsUpToTheDay();
    void linesOfAFinishedOrder();
    void listAfterTheOrderDialogKeepsItsCaptions();

    void openAccountsNetAmounts();
    void openAccountsSortedStillOpenTheClickedCustomer();
    void openAccountsPaid();
    void openAccountsPaymentNeedsASelection();

    void tabClickEmptiesAndLoads();
    void tabClickOnADisabledTab();

    void satSwitchOnOnlyWithALibrary();
    void satSwitchOffByManagers_data();
    void satSwitchOffByManagers();
    void soundBoxSetsAndClearsTheTestAlarm();

    void usersScreenNeedsAManager_data();
    void usersScreenNeedsAManager();
    void printersScreenOpensForManagers();
    void printQueueRelease();
    void onlineServiceTest_data();
    void onlineServiceTest();
    void menuButtonWaitsForTheShop();
    void userSwitchGatesThePrinterChoices();
    void userSwitchKeepsOutWhoMayNotSell_data();
    void userSwitchKeepsOutWhoMayNotSell();
    void builtButtonsAreEnabled();

private:
    TestDatabase m_db;
    // Holds gestao.ini for the length of the run; the folder is deleted with the test object, so
    // no settings are left on the machine.
    QTemporaryDir m_dir;
    // Stands in for the online service. It listens for the whole run, while its recorded requests
    // and default reply are reset before each test.
    FakeHttpServer m_server;
};

// Prepares what the tests share and leave alone: settings, database, server, catalogue, customers
// and users. If a check fails here, Qt Test runs none of the tests.
void TestVendaPainel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before the first InstallSettings call below, so that the settings file is
    // already named when values are written.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // PBKDF2 takes time in proportion to its iterations; 1000 keeps hashing short. It is set
    // before the manager's password is hashed further down.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The server must be listening before baseUrl() is read for the settings below, since the
    // address depends on the port it was given.
    QVERIFY(m_server.listen());
    Workstation::setHostName(kHost);
    ServiceApi::setTimeoutMs(3000);
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave");
    // Both base addresses lead to the fake server, so reads and writes arrive at the same request
    // list. merchantSite is not contacted by the connectivity test: it is the address quoted in
    // the success message.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/merchantSite"), QStringLiteral("https://loja.exemplo"));
    // One pizza at 40 is the whole menu, and cardapio 1 leads to it through preco 1 and item 1.
    // Customers 1 to 3 own the addresses with the same ids, as addOrder() needs. The masks of the
    // payment modes are separate bits; the 4 of the cheque is the value openAccountsPaid() later
    // looks for in pedido.pagamento.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values (1,1,'PIZZA CALABRESA','','2');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel) values"
        " (1,1,1,'101',40,1,127,1,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Pizzas',1,2,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1);\n"
        "insert into cliente (id_cliente, nome, fone) values (1,'Ana Souza','1133334444'),(2,'Bruno Lima',''),"
        " (3,'Carla Dias','');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values (1,1,'RUA A','1','C'),"
        " (2,2,'RUA B','2','C'),(3,3,'RUA C','3','C');\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),('CARTÃO',2,2,1),"
        " ('CHEQUE',3,4,1),('CADERNO',4,64,1)")));
    QSqlQuery q;
    // The manager has type 2 and both cashiers type 4. The hash is bound as a value, so its
    // characters need no quoting inside the SQL.
    q.prepare(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, password, ativo) values"
                             " (:c,'caixa','Caixa',4,'',1), (:g,'ger','Gerente',2,:p,1), (9,'outro','Outro',4,'',1)"));
    q.bindValue(QStringLiteral(":c"), kCaixa);
    q.bindValue(QStringLiteral(":g"), kGerente);
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY(q.exec());
}

// Gives back the process-wide values set in initTestCase(). The database, the folder and the
// server are members and go with the test object.
void TestVendaPainel::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
    Workstation::setHostName(QString());
}

// Brings tables and globals to a known start, so that a test does not depend on the one before it.
// The catalogue, customers, addresses and users are not cleared: a row a test adds there, such as
// address 9 in tabClickEmptiesAndLoads(), stays for the rest of the run.
void TestVendaPainel::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("mesa"), QStringLiteral("config"), QStringLiteral("sat_config"),
                        QStringLiteral("cart"), QStringLiteral("parcelamento")}));
    m_server.clearRequests();
    // A path for which the test has set no reply answers 404 at once, so an unexpected request
    // neither waits for the timeout nor looks like a success.
    m_server.setDefaultReply(json("{}", 404));
    // Freezes the application's time at kNow; "today" in the day book is then 15/03/2022 whatever
    // day the tests run.
    Clock::set(kNow);
    // The cashier is the starting user, so tests of guarded buttons raise the role themselves or
    // answer the supervisor prompt.
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    hostname = kHost;
    tipoloja = 0;
    config = 0;
    consignacao = false;
    Qtde_mesas = 0;
    Base_comanda = 0;
    Qtde_comandas = 0;
    libsat = 0;
    modoSpooler = 0;
    // Zero means that the shop is not yet known on the online service, the state
    // menuButtonWaitsForTheShop() starts from.
    Moxaro_ID = 0;
    localOnly = false;
    ifood_testalarm = false;
    errorClient = false;
    {
        // The print flag is guarded by this mutex. The inner block releases it before the test
        // body starts, which may need the lock itself.
        QMutexLocker locker(&sharedStateMutex);
        flagtoPrint = false;
    }
}

// Runs after a failed test too, so a frozen clock does not outlast the test that needed it.
void TestVendaPainel::cleanup()
{
    Clock::set(QDateTime());
}

// ---------------------------------------------------------------- day book

void TestVendaPainel::dayBookTotalsAndAverages()
{
    // Three telephone orders of 20, 30 and 40 and a table order of 90 for
    // three guests; one of them above a thousand.
    Pedido p;
    // One object serves three orders, so the delivery fee of 5 also applies to the second. The
    // amounts stored are 20, 30 and 1234.50, the last chosen to put a thousands separator into the
    // totals.
    p.total = QStringLiteral("20");
    p.entrega = QStringLiteral("5");
    addOrder(p);
    p.total = QStringLiteral("30");
    p.desconto = QStringLiteral("2.50");
    addOrder(p);
    p.total = QStringLiteral("1234.50");
    p.entrega = QStringLiteral("0");
    p.desconto = QStringLiteral("0");
    p.servico = QStringLiteral("1.20");
    addOrder(p);
    // Guests are counted from the table's row: 3 people at the table with id 90, to which the
    // order below refers.
    QVERIFY(run(QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa, fechamento_mesa)"
                               " values (90, 4, 3, 1, 1)")));
    Pedido mesa;
    mesa.total = QStringLiteral("90");
    mesa.mesa = 90;
    mesa.servico = QStringLiteral("9");
    addOrder(mesa);
    MessageRecorder messages;
    Venda v(nullptr);
    // The tab opens on today.
    abrirDiarios(v);
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 4);
    QCOMPARE(label(v, "label_inicio"), QStringLiteral("Data: 15/03/2022"));
    // 20 + 30 + 1234.50 + 90 = 1374.50: goods alone, without delivery, service or discount.
    QCOMPARE(label(v, "label_finaltotalvalor"), QStringLiteral("R$ 1.374,50"));
    QCOMPARE(label(v, "label_total"), QStringLiteral("R$ 1.374,50"));
    // Two orders carry the fee of 5; the third was set back to 0 and the table order has none.
    QCOMPARE(label(v, "label_finaltotalentrega"), QStringLiteral("R$ 10,00"));
    QCOMPARE(label(v, "label_finaltotaldesconto"), QStringLiteral("R$ 2,50"));
    QCOMPARE(label(v, "label_finaltaxaservico"), QStringLiteral("R$ 10,20"));
    // Goods plus delivery minus discount: 1374.50 + 10.00 - 2.50 = 1382.00. The service charge of
    // 10.20 has its own label and is not part of this sum.
    QCOMPARE(label(v, "label_finaltotalpedidos"), QStringLiteral("R$ 1.382,00"));
    // The telephone average is per order and leaves the table out: 1284.50 / 3 = 428.1666, shown
    // as 428,17.
    QCOMPARE(label(v, "label_ticketMedioFone"), QStringLiteral("R$ 428,17"));
    // The table average is per guest and not per order: 90 / 3 guests = 30.
    QCOMPARE(label(v, "label_ticketMedioMesa"), QStringLiteral("R$ 30,00"));
    QCOMPARE(messages.count(), 0);
}

void TestVendaPainel::dayBookLeavesCancelledOrdersOut()
{
    // Both orders have the same time, so finding the cancelled one in row 0 below also shows that
    // the later id is listed first when times are equal.
    Pedido p;
    p.total = QStringLiteral("30");
    addOrder(p);
    p.total = QStringLiteral("500");
    p.status = Status::Cancelado;
    const int cancelado = addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    // Reads the list directly through the refresh button's slot, without opening the tab as
    // abrirDiarios() does.
    v.on_pushButton_atualfinalizados_clicked();
    auto *view = child<QTableView>(&v, "tableView_finalizados");
    // Listed, so the cashier sees it, but not sold.
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->index(0, 0).data().toInt(), cancelado);
    // With the cancelled order the total would be 530 and the average 265; both stay at 30, so it
    // counts neither as an amount nor as an order.
    QCOMPARE(label(v, "label_finaltotalvalor"), QStringLiteral("R$ 30,00"));
    QCOMPARE(label(v, "label_ticketMedioFone"), QStringLiteral("R$ 30,00"));
}

// 600 orders in the day: the list shows the newest 500, the totals and the
// average tickets are those of all 600 (the cancelled ones left out).
void TestVendaPainel::dayBookTotalsCoverEveryOrderOfThePeriod()
{
    // The six table orders generated below all refer to this one table of four guests.
    QVERIFY(run(QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa, fechamento_mesa)"
                               " values (91, 5, 4, 1, 1)")));
    // Order i is placed i seconds after 16:00. The times are all different and rising, so the
    // newest 500 are exactly those with i from 100 to 599.
    const qint64 base = kNow.addSecs(-5 * 3600).toSecsSinceEpoch();
    QStringList linhas;
    // The expected sums are kept in whole cents, so 600 additions bring in no rounding of their
    // own.
    qint64 valor = 0, entrega = 0, desconto = 0, servico = 0, fone = 0, mesa = 0;
    int pedidosFone = 0, pessoasMesa = 0;
    for (int i = 0; i < 600; ++i) {
        // Cents that add up to a different figure from the first 500 or
        // the last 100 alone.
        const qint64 t = 1000 + 37 * i, e = (i % 3) * 150, d = (i % 7) * 25, sv = (i % 5 == 0) ? 110 : 0;
        // Every fiftieth order is cancelled, 12 in all, and i = 1, 101 ... 501 gives 6 table
        // orders. The two cannot meet, since a table order leaves remainder 1 when divided by 50.
        // That leaves 600 - 12 - 6 = 582 telephone orders.
        const bool cancelado = i % 50 == 0;
        const bool naMesa = i % 100 == 1;
        // Cents are written as units and a two-digit remainder: i = 1 gives t = 1037 and the text
        // 10.37, d = 25 gives 0.25. The padding matters, as 1005 would otherwise become 10.5. Each
        // arg() fills the lowest marker left, so the calls must keep the order of the columns.
        linhas << QStringLiteral("(%1.%2, %3.%4, %5.%6, %7.%8, 0, %9, 1, 0, 0, %10, 'caixa', 'caixa', %11)")
                      .arg(t / 100).arg(t % 100, 2, 10, QLatin1Char('0'))
                      .arg(e / 100).arg(e % 100, 2, 10, QLatin1Char('0'))
                      .arg(d / 100).arg(d % 100, 2, 10, QLatin1Char('0'))
                      .arg(sv / 100).arg(sv % 100, 2, 10, QLatin1Char('0'))
                      .arg(cancelado ? int(Status::Cancelado) : int(Status::Finalizado))
                      .arg(naMesa ? 91 : 0)
                      .arg(base + i);
        // The row is already in the list by now: a cancelled order is stored, but does not enter
        // the expected sums.
        if (cancelado)
            continue;
        valor += t;
        entrega += e;
        desconto += d;
        servico += sv;
        if (naMesa) {
            mesa += t;
            // Guests are added once for each order, not once for each table: six orders at the
            // same table of four make 24.
            pessoasMesa += 4;
        } else {
            fone += t;
            ++pedidosFone;
        }
    }
    // One insert for all 600 rows instead of 600 round trips through addOrder().
    QVERIFY(run(QStringLiteral("insert into pedido (total, entrega, desconto, servico, voucher, status, pagamento,"
                               " id_cliente, id_endereco, id_mesa, user_caixa, user_entrada, horario) values ")
                + linhas.join(QLatin1Char(','))));
    // The expected text comes from the application's own Money formatting; its literal form is
    // checked in dayBookTotalsAndAverages().
    const auto reais = [](qint64 centavos) { return Money::fromCents(centavos).toReais(); };
    MessageRecorder messages;
    Venda v(nullptr);
    v.on_pushButton_atualfinalizados_clicked();
    // The listing stops at 500 rows while the labels below cover all 588 orders that were not
    // cancelled. Totals added up from the visible rows would miss those with i below 100.
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 500);
    QCOMPARE(label(v, "label_finaltotalvalor"), reais(valor));
    QCOMPARE(label(v, "label_total"), reais(valor));
    QCOMPARE(label(v, "label_finaltotalentrega"), reais(entrega));
    QCOMPARE(label(v, "label_finaltotaldesconto"), reais(desconto));
    QCOMPARE(label(v, "label_finaltaxaservico"), reais(servico));
    // As in the small case, delivery is added, the discount taken off and the service charge left
    // out.
    QCOMPARE(label(v, "label_finaltotalpedidos"), reais(valor + entrega - desconto));
    QCOMPARE(label(v, "label_ticketMedioFone"), Money::fromCents(fone).dividedBy(pedidosFone).toReais());
    QCOMPARE(label(v, "label_ticketMedioMesa"), Money::fromCents(mesa).dividedBy(pessoasMesa).toReais());
    QCOMPARE(messages.count(), 0);
}

// The list's amounts in the form of every screen ("36,00", "1.234,50"), not
// the database's format() text ("36.00", "1,234.50").
void TestVendaPainel::dayBookListShowsAmountsAsTyped()
{
    Pedido p;
    p.total = QStringLiteral("1234.50");
    p.entrega = QStringLiteral("5");
    p.desconto = QStringLiteral("2.5");
    p.servico = QStringLiteral("36");
    addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    v.on_pushButton_atualfinalizados_clicked();
    auto *view = child<QTableView>(&v, "tableView_finalizados");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto mostrado = [&](int coluna) {
        auto *d = qobject_cast<QStyledItemDelegate *>(view->itemDelegateForColumn(coluna));
        return d ? d->displayText(view->model()->index(0, coluna).data(), br).trimmed() : QStringLiteral("<none>");
    };
    // Columns 5, 6, 13 and 30 hold the total, the delivery fee, the discount and the service
    // charge. Each was stored with a different amount, so columns that were swapped would show.
    QCOMPARE(mostrado(5), QStringLiteral("1.234,50"));
    QCOMPARE(mostrado(6), QStringLiteral("5,00"));
    QCOMPARE(mostrado(13), QStringLiteral("2,50"));
    QCOMPARE(mostrado(30), QStringLiteral("36,00"));
    QCOMPARE(messages.count(), 0);
}

// When the period's sums cannot be read, the totals of the listed orders
// stand in, and the screen says they are partial.
void TestVendaPainel::dayBookSaysWhenItsTotalsArePartial()
{
    Pedido p;
    p.total = QStringLiteral("36");
    addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    // A first reading with the table intact shows the plain total, so the mark seen later comes
    // from the failed sums and not from the order itself.
    abrirDiarios(v);
    QCOMPARE(label(v, "label_finaltotalvalor"), QStringLiteral("R$ 36,00"));
    // The sums add up the guests of the tables, the list only shows them: a
    // column the server cannot add fails the sums and not the list.
    // The change of type is made outside the shop's strict mode, which
    // refuses it; the screen reads in that mode.
    const auto alterar = [](const QString &sql) {
        return run(QStringLiteral("set session sql_mode=''")) && run(sql)
            && run(QStringLiteral("set session sql_mode='%1'").arg(QLatin1String(kShopSqlMode)));
    };
    // A point is a geometry type and cannot be summed. The mesa table was emptied by init(), so no
    // row has to be converted in either direction.
    QVERIFY(alterar(QStringLiteral("alter table mesa modify num_pessoas point null")));
    v.on_pushButton_atualfinalizados_clicked();
    // The column is put back before the first comparison: a failing QCOMPARE leaves the function
    // at once, and the tests that follow need the number column.
    QVERIFY(alterar(QStringLiteral("alter table mesa modify num_pessoas int(11) default 0")));
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 1);
    // The one listed order gives the same 36 as the whole period would, so the suffix is the only
    // sign in the label that the source has changed.
    QCOMPARE(label(v, "label_finaltotalvalor"), QStringLiteral("R$ 36,00 (parcial)"));
    QCOMPARE(label(v, "label_total"), QStringLiteral("R$ 36,00 (parcial)"));
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Diários")});
    // The number in the message is the count of listed orders, here 1.
    QVERIFY2(messages.texts().first().contains(QStringLiteral("só dos 1 pedidos listados")),
             qPrintable(messages.texts().first()));
    // Read again, they are whole.
    v.on_pushButton_atualfinalizados_clicked();
    // The suffix has to go once the sums can be read again; it is not kept from the reading
    // before.
    QCOMPARE(label(v, "label_finaltotalvalor"), QStringLiteral("R$ 36,00"));
}

void TestVendaPainel::dayBookKeepsWhatItShowedWhenTheOrdersCannotBeRead()
{
    // An order list that cannot be read is said so, and the orders and
    // totals shown stay: not an empty day of R$ 0,00.
    Pedido p;
    p.total = QStringLiteral("36");
    addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    abrirDiarios(v);
    // The view pointer is kept, but model() is asked for again at each check, so the test also
    // holds if a refresh gives the view another model.
    auto *view = child<QTableView>(&v, "tableView_finalizados");
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(label(v, "label_finaltotalvalor"), QStringLiteral("R$ 36,00"));
    QCOMPARE(messages.count(), 0);
    {
        // The hiding lasts for this block, so the table is back before the comparisons and before
        // the next reading.
        TestHelpers::HideTable hidden(QStringLiteral("pedido"));
        QVERIFY(hidden.ok());
        v.on_pushButton_atualfinalizados_clicked();
    }
    // Exactly one message: a single failed reading must not be reported once for the list and
    // again for the totals.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na leitura dos pedidos! A lista não foi atualizada.")});
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(label(v, "label_finaltotalvalor"), QStringLiteral("R$ 36,00"));
    QCOMPARE(label(v, "label_total"), QStringLiteral("R$ 36,00"));
    // Read again, the list is that of now.
    p.total = QStringLiteral("4");
    addOrder(p);
    messages.clear();
    v.on_pushButton_atualfinalizados_clicked();
    QCOMPARE(messages.count(), 0);
    QCOMPARE(view->model()->rowCount(), 2);
    // 36 + 4 = 40: the values that were kept are replaced by the new reading, not added to it.
    QCOMPARE(label(v, "label_finaltotalvalor"), QStringLiteral("R$ 40,00"));
}

void TestVendaPainel::dayBookFilters()
{
    // The changes pile up in one object: the first order is cash by caixa, the second card by
    // Outro, and the third, with payment mode 0, is unpaid and still by Outro.
    Pedido p;
    p.pagamento = Pagto::Dinheiro;
    const int dinheiro = addOrder(p);
    p.pagamento = Pagto::Cartao;
    p.caixa = QStringLiteral("Outro");
    const int cartao = addOrder(p);
    p.pagamento = 0;
    const int aberto = addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    // Reads the order ids from column 0 of whatever model the view has now. They are sorted, so
    // the check is about which orders are listed and not about their order.
    auto ids = [&v]() {
        QStringList out = TestHelpers::modelColumn(*child<QTableView>(&v, "tableView_finalizados")->model(), 0);
        std::sort(out.begin(), out.end());
        return out;
    };
    auto *pagto = child<QComboBox>(&v, "comboBox_pagamento_final");
    pagto->setCurrentIndex(pagto->findData(int(Pagto::Cartao)));
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex(), so
    // the slot is called here as the click would have done.
    QMetaObject::invokeMethod(&v, "on_comboBox_pagamento_final_activated", Q_ARG(int, pagto->currentIndex()));
    // One mode lists its orders and the unpaid ones.
    QCOMPARE(ids(), (QStringList{QString::number(cartao), QString::number(aberto)}));

    auto *caixa = child<QComboBox>(&v, "comboBox_caixa_final");
    // The payment filter goes back to its first entry, so the listing below depends on the cashier
    // filter alone.
    pagto->setCurrentIndex(0);
    caixa->setCurrentIndex(caixa->findData(QStringLiteral("caixa")));
    // findData() returns -1 for an unknown cashier and entry 0 is the unfiltered one. Either would
    // make the next check meaningless.
    QVERIFY(caixa->currentIndex() > 0);
    QMetaObject::invokeMethod(&v, "on_comboBox_caixa_final_activated", Q_ARG(int, caixa->currentIndex()));
    // Although the unpaid order passed the payment filter, it belongs to Outro and is left out
    // here.
    QCOMPARE(ids(), QStringList{QString::number(dinheiro)});

    // "Ok" puts the filters back and keeps the search text.
    child<QLineEdit>(&v, "lineEdit_filtrardiarios")->setText(QString::number(aberto));
    // The cashier filter still set at this point would hide the unpaid order. It can appear only
    // if the filter is really dropped before the list is read.
    invoke(v, "on_pushButton_okdiarios_clicked");
    QCOMPARE(caixa->currentIndex(), 0);
    QCOMPARE(ids(), QStringList{QString::number(aberto)});
}

void TestVendaPainel::dayBookOfAnEmptyDay()
{
    Pedido p;
    addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    // Two days back is 13/03/2022, while the one order is of the 15th: there is an order in the
    // database, but none in the chosen period.
    QMetaObject::invokeMethod(&v, "on_calendarWidget_final_clicked", Q_ARG(QDate, kNow.date().addDays(-2)));
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 0);
    // With no orders and no guests the averages have nothing to divide by; they must show zero
    // like the sums.
    for (const char *nome : {"label_finaltotalvalor", "label_finaltotalpedidos", "label_ticketMedioFone",
                             "label_ticketMedioMesa", "label_finaltaxaservico"})
        QCOMPARE(label(v, nome), QStringLiteral("R$ 0,00"));
    QCOMPARE(label(v, "label_inicio"), QStringLiteral("Data: 13/03/2022"));
}

void TestVendaPainel::garmentShopOkListsUpToTheDay()
{
    // Set before the screen is built, so that the constructor already sees the other type of shop.
    tipoloja = 1;
    Pedido p;
    // One order 40 days back, one a minute ago and one two days ahead: past, present and future
    // can be told apart by the row count alone.
    p.horario = kNow.addDays(-40).toSecsSinceEpoch();
    addOrder(p);
    p.horario = kNow.addSecs(-60).toSecsSinceEpoch();
    addOrder(p);
    p.horario = kNow.addDays(2).toSecsSinceEpoch();
    addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    // Drops whatever the constructor may have reported under this type of shop.
    messages.clear();
    QMetaObject::invokeMethod(&v, "on_calendarWidget_final_clicked", Q_ARG(QDate, kNow.date()));
    // A click on a day lists that day alone, here the order of a minute ago.
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 1);
    invoke(v, "on_pushButton_okdiarios_clicked");
    // "Ok" adds the order of 40 days ago but not the future one: the period has no beginning, but
    // ends with the chosen day.
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 2);
    // No single date describes such a period, so the label is empty.
    QVERIFY(label(v, "label_inicio").isEmpty());
    // Column 6 is the delivery fee, as dayBookListShowsAmountsAsTyped() shows for the other type
    // of shop.
    QVERIFY(child<QTableView>(&v, "tableView_finalizados")->isColumnHidden(6));
}

void TestVendaPainel::linesOfAFinishedOrder()
{
    Pedido p;
    const int id = addOrder(p);
    // The line refers to cardapio 1, from which the item's name is found; quantity 2 at a price of
    // 40 gives the line amount checked below.
    QVERIFY(run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, fracao, obs, hora, preco)"
                               " values (%1, 1, 2, 1, 'sem cebola', 100, 40)").arg(id)));
    MessageRecorder messages;
    Venda v(nullptr);
    abrirDiarios(v);
    auto *view = child<QTableView>(&v, "tableView_finalizados");
    QMetaObject::invokeMethod(&v, "on_tableView_finalizados_clicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    QAbstractItemModel *linhas = child<QTableView>(&v, "tableView_detalhefinalizados")->model();
    QCOMPARE(linhas->rowCount(), 1);
    QCOMPARE(linhas->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Preço (R$)"));
    QCOMPARE(linhas->index(0, 1).data().toString(), QStringLiteral("PIZZA CALABRESA"));
    QCOMPARE(linhas->index(0, 4).data().toString(), QStringLiteral("sem cebola"));
    // The price column holds the amount of the line, 2 x 40, and not the unit price. It is read
    // from the model, hence the decimal point of the database.
    QCOMPARE(linhas->index(0, 5).data().toString(), QStringLiteral("80.00"));
    // The double-click without a selection is refused.
    view->selectionModel()->clearSelection();
    // A valid index is passed on purpose: the slot goes by the view's selection and not by the row
    // it is handed.
    QMetaObject::invokeMethod(&v, "on_tableView_finalizados_doubleClicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Selecione um pedido!")});
}

// The order dialog cancelled the order: the list read again shows it so,
// under the same captions as any listing (it came back with the query's
// column names, "id_pedido", "status" ...), its hidden columns hidden.
void TestVendaPainel::listAfterTheOrderDialogKeepsItsCaptions()
{
    Pedido p;
    const int id = addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    abrirDiarios(v);
    int abertos = 0;
    // Takes the place of the order dialog: it counts its calls and cancels the order in the
    // database, as a user might do there. Its result tells the screen whether the update worked.
    v.setAbrePedido([&abertos, id](Login *, const QModelIndex &, QSqlQueryModel *, const QString &, const QString &,
                                   Telegram::Bot *) {
        ++abertos;
        return run(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(Status::Cancelado).arg(id));
    });
    auto *view = child<QTableView>(&v, "tableView_finalizados");
    QCOMPARE(view->model()->rowCount(), 1);
    const auto captions = [view]() {
        QStringList out;
        // A sample of the columns is enough, since a model with the query's raw names would differ
        // from the first caption onwards.
        for (int c : {0, 1, 5, 13})
            out << view->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    const QStringList antes = captions();
    QCOMPARE(antes.first(), QStringLiteral("Pedido"));
    // The double-click is refused without a selection, and then the replacement dialog would not
    // be called.
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
    QMetaObject::invokeMethod(&v, "on_tableView_finalizados_doubleClicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    QCOMPARE(abertos, 1);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(view->model()->rowCount(), 1);
    // The new status can come only from a second reading of the database, as the replacement
    // changed nothing in the model.
    QCOMPARE(view->model()->index(0, 1).data().toInt(), int(Status::Cancelado));
    QCOMPARE(captions(), antes);
    QVERIFY(view->isColumnHidden(11));
}

// ---------------------------------------------------------------- open accounts

void TestVendaPainel::openAccountsNetAmounts()
{
    // 100 + 10 of service + 5 of delivery - 30 paid - 5 off = 80; the
    // voucher of 2 is part of the discount column.
    Pedido p;
    // Order a uses each part of the net amount with a different role, so a part that is left out
    // or has the wrong sign changes the result.
    p.cliente = 1;
    p.pagamento = Pagto::Caderno;
    p.total = QStringLiteral("100");
    p.servico = QStringLiteral("10");
    p.entrega = QStringLiteral("5");
    p.desconto = QStringLiteral("5");
    p.voucher = QStringLiteral("2");
    const int a = addOrder(p);
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto) values (%1, 30, 30, 1)").arg(a)));
    // A fresh object, so none of the extra charges of the first order carry over.
    Pedido b;
    b.cliente = 1;
    b.pagamento = Pagto::Caderno;
    b.total = QStringLiteral("2000");
    const int grande = addOrder(b);
    // 1500 already paid: the thousands must count in full.
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto) values (%1, 1500, 1500, 1)")
                    .arg(grande)));
    MessageRecorder messages;
    Venda v(nullptr);
    v.contasAberto();
    auto *contas = child<QTableView>(&v, "tableView_cliente");
    // Two orders of the same customer make one account row.
    QCOMPARE(contas->model()->rowCount(), 1);
    QMetaObject::invokeMethod(&v, "on_tableView_cliente_clicked", Q_ARG(QModelIndex, contas->model()->index(0, 0)));
    // The account's total is the plain sum of the order totals, 100 + 2000. Charges, discounts and
    // payments enter the net selection figure instead.
    QCOMPARE(label(v, "label_totalPedidosAbertos"), QStringLiteral("Total(Conta) R$ 2.100,00"));
    QCOMPARE(label(v, "label_totalSelecao"), QStringLiteral("Seleção (Total líquido) R$ 0,00"));
    auto *pedidos = child<QTableView>(&v, "tableView_pedabertos");
    QCOMPARE(pedidos->model()->rowCount(), 2);
    // The row of the first order is looked up by its id, so the test does not rely on how the
    // orders are sorted.
    const int rowA = pedidos->model()->index(0, 0).data().toInt() == a ? 0 : 1;
    // Three cells of one order count it once.
    for (int c : {0, 1, 3})
        pedidos->selectionModel()->select(pedidos->model()->index(rowA, c), QItemSelectionModel::Select);
    // An invalid index is enough, because the sum is taken from the selection and not from the
    // cell that was pressed.
    QMetaObject::invokeMethod(&v, "on_tableView_pedabertos_pressed", Q_ARG(QModelIndex, QModelIndex()));
    QCOMPARE(label(v, "label_totalSelecao"), QStringLiteral("Seleção (Total Líquido) R$ 80,00"));
    invoke(v, "on_pushButton_selTudo_clicked");
    // 80 from the first order and 2000 - 1500 = 500 from the second. Had the payment been read as
    // 1, from a text like "1,500.00", the result would be far higher.
    QCOMPARE(label(v, "label_totalSelecao"), QStringLiteral("Seleção (Total Líquido) R$ 580,00"));
    invoke(v, "on_pushButton_selLimpar_clicked");
    QCOMPARE(label(v, "label_totalSelecao"), QStringLiteral("Seleção (Total Líquido) R$ 0,00"));

    // The payment dialog charges the same.
    invoke(v, "on_pushButton_selTudo_clicked");
    QString cobrado;
    // Registered before the slot is invoked, because the dialog is modal and the call does not
    // come back until it is closed. If no dialog appeared, cobrado would stay empty and the
    // comparison below would fail.
    whenModal<FechamentoConta>([&cobrado](FechamentoConta *f) {
        cobrado = child<QLabel>(f, "label_total")->text();
        f->close();
    });
    invoke(v, "on_pushButton_selPagamento_clicked");
    QCOMPARE(cobrado, QStringLiteral("580,00"));
}

void TestVendaPainel::openAccountsSortedStillOpenTheClickedCustomer()
{
    // Open totals of 10, 20 and 30 for customers 1, 2 and 3 make the right account recognisable by
    // its amount.
    for (int cliente : {1, 2, 3}) {
        Pedido p;
        p.cliente = cliente;
        p.pagamento = Pagto::Caderno;
        p.total = QString::number(10 * cliente);
        addOrder(p);
    }
    MessageRecorder messages;
    Venda v(nullptr);
    // All three names contain an "a", so the search finds every account.
    child<QLineEdit>(&v, "lineEdit_procuraCliente")->setText(QStringLiteral("a"));
    invoke(v, "on_pushButton_procuraCliente_clicked");
    auto *contas = child<QTableView>(&v, "tableView_cliente");
    QCOMPARE(contas->model()->rowCount(), 3);
    // Column 1 is the open total; in descending order Carla Dias comes first with 30.
    contas->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(contas->model()->index(0, 0).data().toString(), QStringLiteral("Carla Dias"));
    // The index belongs to the sorted view. It has to be led back to the customer it shows,
    // whatever row she had before sorting; another account would give 10 or 20.
    QMetaObject::invokeMethod(&v, "on_tableView_cliente_clicked", Q_ARG(QModelIndex, contas->model()->index(0, 0)));
    QCOMPARE(label(v, "label_totalPedidosAbertos"), QStringLiteral("Total(Conta) R$ 30,00"));
}

void TestVendaPainel::openAccountsPaid()
{
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        Pedido p;
        p.cliente = 1;
        p.pagamento = Pagto::Caderno;
        p.total = QStringLiteral("40");
        ids << addOrder(p);
    }
    MessageRecorder messages;
    Venda v(nullptr);
    // The customer's account must be loaded and clicked first, as the click is what fills the list
    // of open orders.
    v.contasAberto();
    auto *contas = child<QTableView>(&v, "tableView_cliente");
    QMetaObject::invokeMethod(&v, "on_tableView_cliente_clicked", Q_ARG(QModelIndex, contas->model()->index(0, 0)));
    auto *pedidos = child<QTableView>(&v, "tableView_pedabertos");
    // One cell of each of two orders, then a second cell of the first.
    pedidos->selectionModel()->select(pedidos->model()->index(0, 0), QItemSelectionModel::Select);
    pedidos->selectionModel()->select(pedidos->model()->index(1, 0), QItemSelectionModel::Select);
    pedidos->selectionModel()->select(pedidos->model()->index(0, 2), QItemSelectionModel::Select);
    // Works the payment dialog from inside while the slot below is waiting for it to close.
    whenModal<FechamentoConta>([](FechamentoConta *f) {
        auto *combo = child<QComboBox>(f, "comboBox_modopagamento");
        combo->setCurrentIndex(combo->findData(int(Pagto::Cheque)));
        // Choosing the entry by code does not emit activated, so the dialog is told of the new
        // payment mode by hand.
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, combo->currentIndex()));
        child<QPushButton>(f, "pushButton_fecharconta")->click();
        // Closes the dialog after three seconds if it is still open; otherwise a refused payment
        // would block the test for good. With f as context the timer does nothing once the dialog
        // has been destroyed.
        QTimer::singleShot(3000, f, [f]() { f->close(); });
    });
    invoke(v, "on_pushButton_selPagamento_clicked");
    // Two orders paid by cheque although three cells were selected: the second cell of the first
    // order does not count again.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where pagamento=4")), 2);
    // 2 x 40 = 80; one payment for each selected cell would have stored 120.
    QCOMPARE(scalar(QStringLiteral("select sum(valor) from formapagto")).toDouble(), 80.0);
    // The account is left with one order, and its list is emptied.
    QCOMPARE(contas->model()->index(0, 1).data().toDouble(), 40.0);
    QCOMPARE(pedidos->model()->rowCount(), 0);
}

void TestVendaPainel::openAccountsPaymentNeedsASelection()
{
    MessageRecorder messages;
    Venda v(nullptr);
    // No customer has been clicked, so there are no orders to select; the slot has to answer with
    // the message instead of opening a dialog.
    invoke(v, "on_pushButton_selPagamento_clicked");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Selecione uma ou mais contas para pagar. ")});
}

// ---------------------------------------------------------------- tab bar

void TestVendaPainel::tabClickEmptiesAndLoads()
{
    Pedido p;
    p.cliente = 1;
    p.pagamento = Pagto::Caderno;
    addOrder(p);
    // Address 9 differs from the customer's usual one, so idEndereco() can show whether the sale
    // under way was dropped.
    QVERIFY(run(QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
                               " (9, 1, 'RUA Z', '9', 'C')")));
    MessageRecorder messages;
    Venda v(nullptr);
    abrirDiarios(v);
    QVERIFY(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount() > 0);
    // A sale for a customer is under way.
    v.setEntrega(9, money(5));
    invoke(v, "on_pushButton_buscapedido_clicked");
    // Tab 8 holds the open accounts. The click both fills their list and empties the day book, and
    // it also ends the sale under way: address, fee and service mode return to their starting
    // values.
    QMetaObject::invokeMethod(&v, "on_tabWidget_2_tabBarClicked", Q_ARG(int, 8));
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 0);
    QCOMPARE(child<QTableView>(&v, "tableView_cliente")->model()->rowCount(), 1);
    QCOMPARE(v.modoAtendimento(), 1);
    QCOMPARE(v.idEndereco(), 0);
    QCOMPARE(v.taxaEntrega(), money(0.0f));
    // The way back is checked as well: each list is read anew on entering its tab and emptied on
    // leaving it.
    QMetaObject::invokeMethod(&v, "on_tabWidget_2_tabBarClicked", Q_ARG(int, 2));
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 1);
    QCOMPARE(child<QTableView>(&v, "tableView_cliente")->model()->rowCount(), 0);
    QCOMPARE(messages.count(), 0);
}

void TestVendaPainel::tabClickOnADisabledTab()
{
    Pedido p;
    addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    auto *tabs = child<QTabWidget>(&v, "tabWidget_2");
    // The premise of the test; with tab 5 enabled the checks below would say nothing about
    // disabled tabs.
    QVERIFY(!tabs->isTabEnabled(5));
    QMetaObject::invokeMethod(&v, "on_tabWidget_2_tabBarClicked", Q_ARG(int, 5));
    QCOMPARE(child<QTableView>(&v, "tableView_finalizados")->model()->rowCount(), 0);
    // No model at all, rather than an empty one: nothing was loaded for that tab.
    QCOMPARE(child<QTableView>(&v, "tableView_carne")->model(), nullptr);
    // Qt reports -1 when the tab bar is clicked where there is no tab, so the slot must not use
    // the number as an index unchecked.
    QMetaObject::invokeMethod(&v, "on_tabWidget_2_tabBarClicked", Q_ARG(int, -1));
    QCOMPARE(v.modoAtendimento(), 1);
}

// ---------------------------------------------------------------- SAT and sound

void TestVendaPainel::satSwitchOnOnlyWithALibrary()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    // The folder exists but is empty, which sets the missing library apart from a missing folder.
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), pasta.path());
    // The row for this workstation has to exist before the screen is built; its ativo column is
    // what the switch stores.
    QVERIFY(run(QStringLiteral("insert into sat_config (id_satconfig, hostname, ativo) values (3, '%1', 0)").arg(kHost)));
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = child<QPushButton>(&v, "pushButton_ligasat");
    QVERIFY(botao->isEnabled());
    QCOMPARE(botao->text(), QStringLiteral("S@T"));

    // No library in the folder: the switch stays off.
    botao->click();
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("AVISO - BIBLIOTECA")});
    // The refusal leaves the global, the database row and the button's colour in agreement: off, 0
    // and red.
    QCOMPARE(libsat, 0);
    QCOMPARE(scalar(QStringLiteral("select ativo from sat_config where id_satconfig=3")).toInt(), 0);
    QVERIFY(botao->styleSheet().contains(QStringLiteral("red")));

    // With one it is switched on and stored for the next start.
    QFile biblioteca(QDir(pasta.path()).filePath(QStringLiteral("libsat.so")));
    QVERIFY(biblioteca.open(QIODevice::WriteOnly));
    biblioteca.close();
    messages.clear();
    botao->click();
    QCOMPARE(messages.count(), 0);
    QCOMPARE(libsat, 2);
    QCOMPARE(scalar(QStringLiteral("select ativo from sat_config where id_satconfig=3")).toInt(), 1);
    QVERIFY(botao->styleSheet().contains(QStringLiteral("green")));
    // Reset while the screen still exists, so its destructor runs with the switch off and no
    // library in use.
    libsat = 0;
}

// In the last row the answer would be yes, but the refused password alone must keep the SAT on.
void TestVendaPainel::satSwitchOffByManagers_data()
{
    QTest::addColumn<int>("papel");
    QTest::addColumn<int>("senha"); // -1 none asked, 0 wrong, 1 right
    QTest::addColumn<bool>("responde");
    QTest::addColumn<bool>("desliga");
    QTest::newRow("manager, yes") << int(Role::Gerente) << -1 << true << true;
    QTest::newRow("manager, no") << int(Role::Gerente) << -1 << false << false;
    QTest::newRow("cashier with a manager's password") << int(Role::Caixa) << 1 << true << true;
    QTest::newRow("cashier without") << int(Role::Caixa) << 0 << true << false;
}

void TestVendaPainel::satSwitchOffByManagers()
{
    QFETCH(int, papel);
    QFETCH(int, senha);
    QFETCH(bool, responde);
    QFETCH(bool, desliga);
    QVERIFY(run(QStringLiteral("insert into sat_config (id_satconfig, hostname, ativo) values (3, '%1', 1)").arg(kHost)));
    MessageRecorder messages;
    Venda v(nullptr);
    // Both globals are set after the constructor has run, so the click meets these values whatever
    // the screen loaded at its start.
    user_tipo = papel;
    libsat = 2;
    if (senha >= 0)
        answerSupervisor(senha == 1);
    if (responde)
        messages.answerSim();
    else
        messages.answerNao();
    child<QPushButton>(&v, "pushButton_ligasat")->click();
    // The running state and the stored one must change together; otherwise the next start would
    // bring back the other state.
    QCOMPARE(libsat, desliga ? 0 : 2);
    QCOMPARE(scalar(QStringLiteral("select ativo from sat_config where id_satconfig=3")).toInt(), desliga ? 0 : 1);
    // Without authorisation no confirmation is expected, so its title is not checked. value(0)
    // gives an empty string when no message came, where first() would not be allowed.
    if (senha != 0)
        QCOMPARE(messages.titles().value(0), QStringLiteral("Confirma Desligar SAT?"));
    libsat = 0;
}

void TestVendaPainel::soundBoxSetsAndClearsTheTestAlarm()
{
    MessageRecorder messages;
    {
        // The inner block destroys the screen before the check that follows it.
        Venda v(nullptr);
        auto *som = child<QCheckBox>(&v, "checkBox_som");
        QVERIFY(som->isEnabled());
        QVERIFY(!som->isChecked());
        som->click();
        QVERIFY(ifood_testalarm);
        som->click();
        QVERIFY(!ifood_testalarm);
        // A third click leaves the sound on, so that the destructor has something to turn off.
        som->click();
        QVERIFY(ifood_testalarm);
    }
    // The box that started the test sound is gone: so is the sound.
    QVERIFY(!ifood_testalarm);
    // A new screen starts unchecked, in step with the alarm that was cleared.
    Venda outra(nullptr);
    QVERIFY(!child<QCheckBox>(&outra, "checkBox_som")->isChecked());
}

// ---------------------------------------------------------------- admin buttons

void TestVendaPainel::usersScreenNeedsAManager_data()
{
    QTest::addColumn<int>("papel");
    QTest::addColumn<int>("senha");
    QTest::addColumn<bool>("abre");
    QTest::newRow("manager") << int(Role::Gerente) << -1 << true;
    QTest::newRow("cashier with a manager's password") << int(Role::Caixa) << 1 << true;
    QTest::newRow("cashier, wrong password") << int(Role::Caixa) << 0 << false;
}

void TestVendaPainel::usersScreenNeedsAManager()
{
    QFETCH(int, papel);
    QFETCH(int, senha);
    QFETCH(bool, abre);
    MessageRecorder messages;
    Venda v(nullptr);
    // Set after construction, so the role is judged at the moment of the click.
    user_tipo = papel;
    messages.clear();
    if (senha >= 0)
        answerSupervisor(senha == 1);
    bool abriu = false;
    // Watches for the users' screen while the click is handled. The row that expects no screen is
    // given the much shorter limit.
    const QPointer<QTimer> usuarios = whenModal<Userinfo>([&abriu](Userinfo *u) {
        abriu = true;
        u->close();
    }, abre ? 20000 : 300);
    child<QPushButton>(&v, "pushButton_usuarios")->click();
    // The click's work is done: the users' screen would have opened in it.
    stopWatching(usuarios);
    QCOMPARE(abriu, abre);
    if (senha == 0)
        QVERIFY(messages.sawText(QStringLiteral("Senha Incorreta")));
}

void TestVendaPainel::printersScreenOpensForManagers()
{
    MessageRecorder messages;
    Venda v(nullptr);
    // A manager needs no supervisor prompt, so none is answered here.
    user_tipo = Role::Gerente;
    bool abriu = false;
    whenModal<Impressoras>([&abriu](Impressoras *i) {
        abriu = true;
        i->close();
    });
    child<QPushButton>(&v, "pushButton_impressoras")->click();
    QVERIFY(abriu);
}

void TestVendaPainel::printQueueRelease()
{
    MessageRecorder messages;
    Venda v(nullptr);
    // A printing error is pending; the button has to clear it and set the flag that releases the
    // queue.
    errorClient = true;
    child<QPushButton>(&v, "pushButton_printFilaPrt")->click();
    // The lock is taken after the click, so that the slot is free to take it while it sets the
    // flag.
    QMutexLocker locker(&sharedStateMutex);
    QVERIFY(flagtoPrint);
    QVERIFY(!errorClient);
}

// Success needs both a 200 and a status of true. A refusal, a server error and a body that is not
// JSON all lead to the same message.
void TestVendaPainel::onlineServiceTest_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<int>("http");
    QTest::addColumn<QString>("texto");
    const QString ok = QStringLiteral("Comunicação com https://loja.exemplo está OK");
    const QString erro = QStringLiteral("Erro! Verifique sua configuração ou sua conexão com internet");
    QTest::newRow("status true") << QByteArray("{\"status\":true}") << 200 << ok;
    QTest::newRow("status false") << QByteArray("{\"status\":false}") << 200 << erro;
    QTest::newRow("server error") << QByteArray("{}") << 500 << erro;
    QTest::newRow("garbage") << QByteArray("not json") << 200 << erro;
}

void TestVendaPainel::onlineServiceTest()
{
    QFETCH(QByteArray, resposta);
    QFETCH(int, http);
    QFETCH(QString, texto);
    m_server.setReply(QStringLiteral("/api/orders/teste/"), json(resposta, http));
    MessageRecorder messages;
    Venda v(nullptr);
    // Messages and requests from the construction of the screen are dropped, so the exact counts
    // below belong to the click alone.
    messages.clear();
    m_server.clearRequests();
    child<QPushButton>(&v, "pushButton_teste")->click();
    // One request for one click, even when the reply is an error: the test is not repeated by
    // itself.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/api/orders/teste/")).size(), 1);
    QCOMPARE(messages.texts(), QStringList{texto});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Moxaro")});
}

void TestVendaPainel::menuButtonWaitsForTheShop()
{
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = child<QPushButton>(&v, "pushButton_alterarcardapio");
    // Disabled until the shop is known on the online service.
    QVERIFY(!botao->isEnabled());
    // A disabled button ignores click(), so the slot is called directly to reach its own check.
    invoke(v, "on_pushButton_alterarcardapio_clicked");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Inicializando. Aguarde 1 minuto...")});
    // The shop becomes known while the screen is open, and the screen must notice it without being
    // built again.
    Moxaro_ID = 12;
    ifood_hostname.clear();
    moxaroHost.clear();
    // Runs the event loop until the button is enabled or the macro's time limit is reached, as the
    // screen does not react at the moment the global is assigned.
    QTRY_VERIFY(botao->isEnabled());
    // Then for an administrator, or after an administrator's password.
    messages.clear();
    user_tipo = Role::Admin;
    bool abriu = false;
    whenModal<Cardapio>([&abriu](Cardapio *c) {
        abriu = true;
        c->close();
    });
    botao->click();
    QVERIFY(abriu);
    // Set back before the screen is destroyed, so it closes without a known shop.
    Moxaro_ID = 0;
}

void TestVendaPainel::userSwitchGatesThePrinterChoices()
{
    MessageRecorder messages;
    Venda v(nullptr);
    // The cashier logged in by init() may not choose printers; the change after the switch is what
    // is tested.
    QVERIFY(!child<QComboBox>(&v, "comboBox_impressoras_2")->isEnabled());
    // The handler itself writes the globals a login would set, so no password is needed and the
    // test covers only what the screen does afterwards.
    whenModal<SenhaUsuario>([](SenhaUsuario *s) {
        // Whoever the dialog logs in, the screen follows it.
        user_tipo = Role::Gerente;
        user_logado = QStringLiteral("ger");
        s->close();
    });
    child<QPushButton>(&v, "pushButton_trocarusuario")->click();
    QVERIFY(child<QComboBox>(&v, "comboBox_impressoras_2")->isEnabled());
    QCOMPARE(label(v, "label_userid"), QStringLiteral("ger"));
    QCOMPARE(label(v, "label_funcao"), QStringLiteral("GERENTE"));
}

// A waiter and an operator may use the sales screen, while kitchen and courier users are turned
// away.
void TestVendaPainel::userSwitchKeepsOutWhoMayNotSell_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("kitchen") << int(Role::Cozinha) << false;
    QTest::newRow("courier") << int(Role::Entregador) << false;
    QTest::newRow("waiter") << int(Role::Garcom) << true;
    QTest::newRow("operator") << int(Role::Operador) << true;
}

void TestVendaPainel::userSwitchKeepsOutWhoMayNotSell()
{
    QFETCH(int, tipo);
    QFETCH(bool, aceito);
    MessageRecorder messages;
    // Taken before the dialog opens, because the login overwrites these globals before the screen
    // can judge the new user.
    const int antes = user_id;
    const QString loginAntes = user_logado;
    const int tipoAntes = user_tipo;
    Venda v(nullptr);
    whenModal<SenhaUsuario>([tipo](SenhaUsuario *s) {
        // 77 is not the id of any user created here, so it can come only from this handler.
        user_id = 77;
        user_tipo = tipo;
        user_logado = QStringLiteral("outro");
        s->close();
    });
    child<QPushButton>(&v, "pushButton_trocarusuario")->click();
    if (aceito) {
        QCOMPARE(user_id, 77);
        QCOMPARE(label(v, "label_userid"), QStringLiteral("outro"));
        QVERIFY(messages.texts().isEmpty());
    } else {
        // A refusal has to put back the id and the role as well as the label; otherwise sales
        // would run on under the refused user while the old name is shown.
        QCOMPARE(user_id, antes);
        QCOMPARE(user_tipo, tipoAntes);
        QCOMPARE(label(v, "label_userid"), loginAntes);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("O usuário outro não tem acesso à tela de vendas!\nO usuário %1 continua nela.")
                                 .arg(loginAntes)});
    }
}

void TestVendaPainel::builtButtonsAreEnabled()
{
    MessageRecorder messages;
    Venda v(nullptr);
    // These buttons must work for a plain cashier: guarded ones ask for a password when clicked
    // instead of being disabled. The SAT button is enabled even with no sat_config row.
    for (const char *nome : {"pushButton_impressoras", "pushButton_printFilaPrt", "pushButton_teste",
                             "pushButton_usuarios", "pushButton_trocarusuario", "pushButton_ligasat",
                             "pushButton_fechar", "pushButton_config"})
        QVERIFY2(child<QPushButton>(&v, nome)->isEnabled(), nome);
    auto *tabs = child<QTabWidget>(&v, "tabWidget_2");
    // Checks the pages themselves, which can be disabled independently of their tabs. The number
    // is given in the message, since the loop hides which one failed.
    for (int t : {2, 8, 9})
        QVERIFY2(tabs->widget(t)->isEnabled(), qPrintable(QString::number(t)));
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in this
// source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestVendaPainel)
#include "tst_vendapainel.moc"
