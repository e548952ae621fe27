// The sales screen's delivery and pick-up tab on the private MariaDB: the
// list with its filters, window and totals (over the whole filter, not the
// rows shown), the lines of the order clicked, the settlement of the
// selected orders, the dispatch to couriers with its change records and its
// notices to the courier (fake Telegram), iFood and the web shop (fake
// servers) only once it is stored, and the order tickets of selected orders.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "online/serviceapi.h"
#include "platform/telegram/telegrambot.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"
#include "widgets/password.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::scalar;

namespace {
// The one workstation of the tests. It goes into Workstation, the hostname and ifood_hostname
// globals and the printer rows, and the "name:host" printer strings are built from it, so a
// printer registered under another host would not match.
const QString kHost = QStringLiteral("caixa01");
// A Tuesday evening.
const QDateTime kNow(QDate(2022, 3, 15), QTime(19, 7));
// The three ids repeat the usuario rows that initTestCase stores: change one and the other has to
// follow. kCaixa is also the user logged in by init.
constexpr int kCaixa = 7;
constexpr int kOutroCaixa = 8;
constexpr int kEntregador = 9;
const QString kToken = QStringLiteral("123456:AAbb-cc_DD");
// Built from kToken, so it has to stay below it: constants of one source file are initialised in
// the order they are written.
const QString kTelegram = QStringLiteral("/bot") + kToken + QStringLiteral("/sendMessage");
// Path of the web shop's status service on the fake server. The dispatch test matches it as a
// prefix of the request path; the error test sets a fixed reply for it.
const QString kServico = QStringLiteral("/api/orders/orderstatus");

// Builds an HTTP reply for the fake server. Success is the default status; init passes 404 with an
// empty object, so a request no test prepared for is answered with an error.
FakeHttpServer::Reply json(const QByteArray &body, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}

// One order of the list. Orders with an address belong to customer 1.
struct Pedido {
    // The defaults describe an order that can leave at once: ready, with an address, no cashier
    // and no courier. A test changes just the fields its case is about. In the raw SQL of this
    // file this status appears as 4.
    int status = Status::Pronto;
    // The amounts are text and are bound as text, so a test states the exact digits and the
    // database does the conversion to its column type.
    QString total = QStringLiteral("30");
    QString entrega = QStringLiteral("5");
    QString desconto = QStringLiteral("0");
    // 1 is the address stored by initTestCase. 0 means no address, and addOrder then stores
    // customer 0 as well.
    int endereco = 1;
    // Name of the responsible cashier; idCaixa holds the id apart from it. The dispatch tests vary
    // the name alone, the settlement test sets both to the same person.
    QString caixa;     // user_caixa
    int idCaixa = 0;
    QString entregador; // user_entrega
    QString entrada = QStringLiteral("caixa");
    // The order's id on the channel it came from. The dispatch test expects this id, not
    // id_pedido, in what iFood and the web shop are told.
    QString correlation;
    QString obs;
    QString dadosUser;
    int pagamento = 0;
    // Seconds since the epoch, the unit in which the list's day window is tested. The default
    // places the order on the fixed "today".
    qint64 horario = kNow.toSecsSinceEpoch();
};

// Stores the order through the default connection and returns its new id. A failed insert prints
// the database's error and returns 0, so a wrong column shows up in the test log instead of just
// as a missing row. The struct is copied into the row: tests change and reuse one Pedido for
// several orders.
int addOrder(const Pedido &p)
{
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into pedido (status, total, entrega, desconto, id_endereco, id_cliente, user_caixa, id_caixa,"
        " user_entrega, user_entrada, correlationid, obsfinal, dadosUser, pagamento, horario, limite)"
        " values (:s, :t, :e, :d, :end, :cli, :uc, :ic, :ue, :ent, :corr, :obs, :du, :pg, :h, :l)"));
    q.bindValue(QStringLiteral(":s"), p.status);
    q.bindValue(QStringLiteral(":t"), p.total);
    q.bindValue(QStringLiteral(":e"), p.entrega);
    q.bindValue(QStringLiteral(":d"), p.desconto);
    q.bindValue(QStringLiteral(":end"), p.endereco);
    // The customer follows from the address, so a test cannot store an address without its owner:
    // address 1 gives customer 1, address 0 gives customer 0.
    q.bindValue(QStringLiteral(":cli"), p.endereco > 0 ? 1 : 0);
    q.bindValue(QStringLiteral(":uc"), p.caixa);
    q.bindValue(QStringLiteral(":ic"), p.idCaixa);
    q.bindValue(QStringLiteral(":ue"), p.entregador);
    q.bindValue(QStringLiteral(":ent"), p.entrada);
    q.bindValue(QStringLiteral(":corr"), p.correlation);
    q.bindValue(QStringLiteral(":obs"), p.obs);
    q.bindValue(QStringLiteral(":du"), p.dadosUser);
    q.bindValue(QStringLiteral(":pg"), p.pagamento);
    q.bindValue(QStringLiteral(":h"), p.horario);
    // The deadline is one hour after the order's time: the default order of 19:07 is due at 20:07.
    q.bindValue(QStringLiteral(":l"), p.horario + 3600);
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return 0;
    }
    return q.lastInsertId().toInt();
}

// Adds a payment and returns its id, or 0 if the insert failed, which lets a test wrap the call in
// QVERIFY. troco is the amount the customer will hand over, not the change itself: valor 30 with
// troco 50 makes the dispatch record a change of 20, and troco 0 a change of 0.
int addPayment(int idPedido, const QString &valor, const QString &troco, int modo)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto) values (:p, :v, :t, :m)"));
    q.bindValue(QStringLiteral(":p"), idPedido);
    q.bindValue(QStringLiteral(":v"), valor);
    q.bindValue(QStringLiteral(":t"), troco);
    q.bindValue(QStringLiteral(":m"), modo);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// Calls a slot by its name, which also reaches private ones. Sender and receiver share a thread,
// so the slot has finished when this returns. A misspelt name fails the test, but QVERIFY2 leaves
// just this helper: the calling test goes on to its next line.
void invoke(Venda &v, const char *slot)
{
    QVERIFY2(QMetaObject::invokeMethod(&v, slot), slot);
}

void busca(Venda &v)
{
    invoke(v, "on_pushButton_buscapedido_clicked");
}

// The model behind the order list, or null when the view has none or one of another class.
// idsListados copes with null; the selection helpers need a search before them.
QSqlQueryModel *lista(Venda &v)
{
    return qobject_cast<QSqlQueryModel *>(child<QTableView>(&v, "tableView_buscapedido")->model());
}

// Order ids in the order of the rows, read from column 0. Comparing the whole list therefore
// checks the sorting along with the filter.
QList<int> idsListados(Venda &v)
{
    QList<int> ids;
    QSqlQueryModel *m = lista(v);
    for (int r = 0; m && r < m->rowCount(); ++r)
        ids << m->data(m->index(r, 0)).toInt();
    return ids;
}

// Selects cells of the listed orders, in this order (column per cell).
void seleciona(Venda &v, const QList<QPair<int, int>> &celulas)
{
    // Each pair is an order id and a column. Ids are looked up in the model, so a test need not
    // know on which row an order stands; an id that is not listed selects nothing. The Select flag
    // adds to the selection, and the outer loop runs over the pairs, which keeps the test's order
    // of clicks.
    auto *view = child<QTableView>(&v, "tableView_buscapedido");
    QSqlQueryModel *m = lista(v);
    // Without this the cells of an earlier step would still count as selected.
    view->selectionModel()->clearSelection();
    for (const auto &c : celulas)
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toInt() == c.first)
                view->selectionModel()->select(m->index(r, c.second), QItemSelectionModel::Select);
}

// Selects the id cell of each order, for tests in which the column does not matter.
void selecionaPedidos(Venda &v, const QList<int> &ids)
{
    QList<QPair<int, int>> celulas;
    for (int id : ids)
        celulas << qMakePair(id, 0);
    seleciona(v, celulas);
}

// Picks the courier as the cashier does; the confirmation is answered by
// the recorder.
void escolheEntregador(Venda &v, const QString &nome)
{
    // A change of index made by code does not emit activated(), which Qt keeps for the user's own
    // choice, so the slot is called by name afterwards. A name missing from the box gives index -1
    // and an empty text.
    auto *combo = child<QComboBox>(&v, "comboBox_entregador");
    combo->setCurrentIndex(combo->findText(nome));
    QMetaObject::invokeMethod(&v, "on_comboBox_entregador_activated", Q_ARG(QString, combo->currentText()));
}

QString label(Venda &v, const char *name)
{
    return child<QLabel>(&v, name)->text();
}
} // namespace

// All tests share one database, one fake server and one set of globals. initTestCase runs once and
// stores the users, the customer and the address; init runs before each test and each data row,
// empties the order tables and resets the globals, so a test may change a global without putting
// it back. Tests that need other tables fill or clear them themselves. The screen under test is
// built anew in every test, after its orders are stored or just before the search.
class TestVendaEntrega : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listsOrdersThatLeaveTheShop();
    void textSearchIgnoresTheFilters();
    void totalsOverTheWholeFilter_data();
    void totalsOverTheWholeFilter();
    void linesOfTheClickedOrder();
    void linesGoWithTheirOrder();
    void windowButtons();
    void orderDialogOnDoubleClick();
    void settlementOfOwnOrders();

    void dispatchToACourier();
    void dispatchRolledBackTellsNobody();
    void dispatchRefusals_data();
    void dispatchRefusals();
    void dispatchSkipsSomeOrders();
    void dispatchBackToTheCounter();
    void dispatchMessageListsEveryLine();
    void dispatchWebShopErrorAfterTheStore();

    void cancelRemovesPaymentsAndMarksTheOrder_data();
    void cancelRemovesPaymentsAndMarksTheOrder();
    void cancelRefusals();
    void ticketsOfTheSelectedOrders();
    void ticketsNeedASelectionAndARegisteredPrinter();

private:
    TestDatabase m_db;
    // Holds the settings file for the run; the directory is deleted together with the test object.
    QTemporaryDir m_dir;
    // One server stands in for Telegram, iFood and the web shop at once, so the tests tell the
    // three apart by the request path.
    FakeHttpServer m_server;
    // The second connection. The dispatch test reads through it, since the screen's own connection
    // would also show rows that are not committed yet.
    QSqlDatabase m_observador;
};

void TestVendaEntrega::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the settings are written below, with the path inside the temporary directory.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    Workstation::setHostName(kHost);
    // Three seconds bound how long a request may hang before the test goes on; cleanupTestCase
    // sets the value back to 0.
    ServiceApi::setTimeoutMs(3000);
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave");
    // Every service address leads to the same fake server, so no test talks to a real one.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl());
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), m_server.baseUrl());
    // The two iFood addresses get a prefix of their own, which then shows in the recorded paths:
    // the token request arrives as /p/oauth/token and the dispatch under /p/v1.0/orders.
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 3000);
    // These rows outlive the single tests, as init does not clear their tables. The courier's
    // email column holds the chat id to which the dispatch test expects the Telegram messages to
    // go.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, email, ativo) values"
        " (7,'caixa','Caixa',4,'',1), (8,'outro','Outro Caixa',4,'',1), (9,'moto','Motoboy',16,'5550001',1);\n"
        "insert into cliente (id_cliente, nome) values (1, 'Ana Souza');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values (1, 1, 'RUA AUGUSTA', '10', 'CENTRO')")));
    // A second connection sees only what was committed.
    m_observador = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("observador"));
    // A cloned connection takes over the settings but starts closed, so it has to be opened by
    // hand.
    QVERIFY2(m_observador.open(), qPrintable(m_observador.lastError().text()));
}

void TestVendaEntrega::cleanupTestCase()
{
    // Closes the observer and takes back the globals and the host name that initTestCase set.
    m_observador.close();
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
    TokenTelegram.clear();
    Workstation::setHostName(QString());
}

void TestVendaEntrega::init()
{
    // The tables that most tests write. Users, customer and address stay; the menu tables,
    // parcelamento and sat_venda are not listed here and are cleared by the tests that use them.
    // If this check fails, Qt does not run the test that follows.
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("transferencia"), QStringLiteral("fila_impressao"), QStringLiteral("impressoras"),
                        QStringLiteral("lugar_prt"), QStringLiteral("config"), QStringLiteral("cart")}));
    m_server.clearRequests();
    // The handler of the dispatch test captures a local list by reference, which is gone when that
    // test ends, so it must be removed before any further request arrives.
    m_server.setHandler(nullptr);
    m_server.setDefaultReply(json("{}", 404));
    // Freezes the time before the screen is built: the window of today and tomorrow, the delivery
    // time and the time of the change records are all compared with kNow.
    Clock::set(kNow);
    hostname = kHost;
    // The logged-in cashier. Tests switch user_tipo to try other roles and rely on these lines to
    // undo it.
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    tipoloja = 0;
    config = 0;
    cozinha = QStringLiteral("0");
    Qtde_mesas = 0;
    Base_comanda = 0;
    Qtde_comandas = 0;
    libsat = 0;
    // iFood is off by default, as are the web shop and the bot in the lines below; a dispatch test
    // switches on the channels it wants to see told.
    ifood_ativo = false;
    ifood_alarme = false;
    ifood_hostname = kHost;
    ifoodVersao = QStringLiteral("3");
    ifood_expira = 0;
    iFood_token.clear();
    Moxaro_ID = 0;
    MoxaroOnline = false;
    TokenTelegram.clear();
    // Notices to the shop's broker are compared as a whole list, so one left from an earlier test
    // would break the next comparison.
    QVERIFY(TestHelpers::clearBrokerOutbox());
    modoSpooler = 0;
    errorcode = 0;
    errorClient = false;
}

void TestVendaEntrega::cleanup()
{
    // Takes the fixed time back with a null QDateTime. Qt calls cleanup after a failed test too.
    Clock::set(QDateTime());
}

// ---------------------------------------------------------------- the list

void TestVendaEntrega::listsOrdersThatLeaveTheShop()
{
    // The first order is listed for its address, the second without one because it is still in
    // ENTRADA, the third without one because it came through a channel. Their statuses differ as
    // well, so the unfiltered list is seen to hold several at once.
    Pedido p;
    const int entregar = addOrder(p);
    p.status = Status::Entrada;
    p.endereco = 0;
    const int retirada = addOrder(p);
    Pedido online;
    online.endereco = 0;
    online.correlation = QStringLiteral("if-1");
    online.status = Status::SaiuEntrega;
    const int ifood = addOrder(online);
    Pedido agendado;
    agendado.status = Status::Agendamento;
    const int agenda = addOrder(agendado);
    // Never listed: a table order without address, finished and cancelled
    // orders, and an order of the day after the window.
    Pedido mesa;
    // Ready, without address and without correlation id. It differs from the listed pick-up order
    // in its status alone, which is what keeps it out.
    mesa.endereco = 0;
    addOrder(mesa);
    Pedido fim;
    fim.status = Status::Finalizado;
    addOrder(fim);
    fim.status = Status::Cancelado;
    addOrder(fim);
    Pedido depois;
    // Two days ahead, because the window reaches to the end of tomorrow: an order of the next day
    // would still be listed.
    depois.horario = kNow.addDays(2).toSecsSinceEpoch();
    addOrder(depois);

    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    // The last order stored comes first. All four have the same time, so the expected rows are in
    // descending order of their ids.
    QCOMPARE(idsListados(v), (QList<int>{agenda, ifood, retirada, entregar}));
    QCOMPARE(label(v, "label_intervalo"), QStringLiteral("15/03/22 até 16/03/22"));
    QSqlQueryModel *m = lista(v);
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Valor\n(R$)"));
    QCOMPARE(m->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Cliente"));
    auto *view = child<QTableView>(&v, "tableView_buscapedido");
    // Columns are checked by number because other code reads them by number too; the query may not
    // shift them without the view's hidden columns following.
    QVERIFY(view->isColumnHidden(11));
    QVERIFY(view->isColumnHidden(20));
    QVERIFY(!view->isColumnHidden(26));

    // One status of the filter: only the orders ready to leave.
    auto *status = child<QComboBox>(&v, "comboBox_filtrostatus");
    // The change of index alone does not search; the slot called next does. The pick-up order is
    // left out here because it is in ENTRADA.
    status->setCurrentIndex(status->findText(QStringLiteral("Pronto")));
    QMetaObject::invokeMethod(&v, "on_comboBox_filtrostatus_activated", Q_ARG(QString, status->currentText()));
    QCOMPARE(idsListados(v), QList<int>{entregar});
    // Neither the search nor the filter may open a message box.
    QCOMPARE(messages.count(), 0);
}

void TestVendaEntrega::textSearchIgnoresTheFilters()
{
    // Ana's order is found through the name of its customer, Bruno's through the closing note
    // alone, since it has no address and therefore no customer.
    Pedido p;
    const int ana = addOrder(p);
    p.endereco = 0;
    p.status = Status::Entrada;
    p.obs = QStringLiteral("retira o Bruno");
    const int bruno = addOrder(p);
    MessageRecorder messages;
    Venda v(nullptr);
    auto *status = child<QComboBox>(&v, "comboBox_filtrostatus");
    // A status that neither order has. If the text search still applied it, both lists below would
    // be empty.
    status->setCurrentIndex(status->findText(QStringLiteral("Agenda")));
    child<QLineEdit>(&v, "lineEdit_buscapedido")->setText(QStringLiteral("Bruno"));
    busca(v);
    // The search also puts the filter box back on its first entry, so the screen does not show a
    // filter that was not applied.
    QCOMPARE(status->currentIndex(), 0);
    QCOMPARE(idsListados(v), QList<int>{bruno});
    // Lower case on purpose: the stored name is "Ana Souza", and the search has to find it all the
    // same.
    child<QLineEdit>(&v, "lineEdit_buscapedido")->setText(QStringLiteral("souza"));
    busca(v);
    QCOMPARE(idsListados(v), QList<int>{ana});
}

void TestVendaEntrega::totalsOverTheWholeFilter_data()
{
    // pedidos is how many orders are stored, listados how many rows the view may show. The four
    // texts are compared exactly: value, fee and total are padded to ten characters with a decimal
    // point, the discount has a comma and no padding.
    QTest::addColumn<int>("pedidos");
    QTest::addColumn<int>("listados");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("entrega");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("total");
    // Each order 10.10 with a 1.50 fee and 0.30 off: float columns whose sum
    // must still come to the centavo.
    QTest::newRow("three orders") << 3 << 3 << "     30.30" << "      4.50" << "0,90" << "     33.90";
    // The list stops at 500 rows but the totals cover all 510 orders: 510 x 10.10 = 5151.00, plus
    // 765.00 in fees, minus 153.00 in discounts, gives 5763.00. Summing the visible rows would
    // give 5650.00. The first row checks the same sum on a small scale: 30.30 + 4.50 - 0.90 =
    // 33.90.
    QTest::newRow("more than the list shows") << 510 << 500 << "   5151.00" << "    765.00" << "153,00"
                                              << "   5763.00";
}

void TestVendaEntrega::totalsOverTheWholeFilter()
{
    QFETCH(int, pedidos);
    QFETCH(int, listados);
    QFETCH(QString, valor);
    QFETCH(QString, entrega);
    QFETCH(QString, desconto);
    QFETCH(QString, total);
    QStringList linhas;
    for (int i = 0; i < pedidos; ++i)
        linhas << QStringLiteral("(4, 10.10, 1.50, 0.30, 1, 1, %1)").arg(kNow.toSecsSinceEpoch());
    // One insert with all the rows, as 510 single statements would slow the test down. The leading
    // 4 in each row is the ready status.
    QVERIFY(TestHelpers::run(QStringLiteral("insert into pedido (status, total, entrega, desconto, id_endereco,"
                                            " id_cliente, horario) values ")
                             + linhas.join(QLatin1Char(','))));
    // Outside the filter: another day, a cancelled order.
    Pedido fora;
    // Large enough to stand out: if either order outside the filter were counted, the value would
    // be 1000 too high.
    fora.total = QStringLiteral("1000");
    fora.horario = kNow.addDays(-1).toSecsSinceEpoch();
    addOrder(fora);
    // Back inside the window, so that this second order can be kept out by its status alone.
    fora.horario = kNow.toSecsSinceEpoch();
    fora.status = Status::Cancelado;
    addOrder(fora);

    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    QCOMPARE(lista(v)->rowCount(), listados);
    QCOMPARE(label(v, "label_totalvalor"), valor);
    QCOMPARE(label(v, "label_totalentrega"), entrega);
    QCOMPARE(label(v, "label_totaldesconto"), desconto);
    QCOMPARE(label(v, "label_totalpedidos"), total);
}

// Two pizzas, a soft drink and a juice, routed to the grill (2).
void cardapio(TestDatabase &db)
{
    // init does not clear these tables, so what is stored here stays for later tests until the
    // next call. That is why a call starts by emptying them, and why a test that changes an item
    // has to put it back.
    QVERIFY(db.clear({QStringLiteral("tipo"), QStringLiteral("tamanho"), QStringLiteral("item"), QStringLiteral("preco"),
                      QStringLiteral("menu"), QStringLiteral("cardapio")}));
    // Menu entry, price and item share one number: id_cardapio 1 is CALABRESA, 2 MUSSARELA, 3
    // REFRIGERANTE and 4 SUCO DE UVA. The tests' order lines use these numbers. The '2' in cean is
    // the route to the grill.
    QVERIFY(db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1,1,'CALABRESA','','2'),(2,1,'MUSSARELA','','2'),(3,2,'REFRIGERANTE','','2'),(4,2,'SUCO DE UVA','','2');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel) values"
        " (1,1,1,'101',40,1,127,1,0),(2,2,1,'102',50,1,127,1,0),(3,3,2,'201',6,1,127,1,0),"
        "(4,4,2,'202',8,1,127,1,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,2,1,0),(2,'Bebidas',1,1,2,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,2,3),(4,2,4)")));
}

void TestVendaEntrega::linesOfTheClickedOrder()
{
    cardapio(m_db);
    const int id = addOrder(Pedido());
    // Two halves of one pizza, tied by the same hora and a fracao of '2', and a separate line for
    // the drinks. The single arg() fills in every %1.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao) values"
        " (%1, 1, 100, 1, 'sem cebola', 40, '2'), (%1, 2, 100, 1, '', 50, '2'), (%1, 3, 101, 2, '', 10.5, '1')")
                          .arg(id)));
    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    // A cell away from the id column, since the cashier may click anywhere in the row and the
    // lines have to come up all the same.
    QMetaObject::invokeMethod(&v, "on_tableView_buscapedido_clicked", Q_ARG(QModelIndex, lista(v)->index(0, 3)));
    QAbstractItemModel *linhas = child<QTableView>(&v, "tableView_detalheDelivery")->model();
    QVERIFY(linhas);
    QCOMPARE(linhas->columnCount(), 6);
    QCOMPARE(linhas->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Preço (R$)"));
    // A fracao of '2' is shown as "1/2" before the name; a whole item has no prefix.
    QCOMPARE(TestHelpers::modelColumn(*linhas, 1),
             (QStringList{"1/2 CALABRESA", "1/2 MUSSARELA", "REFRIGERANTE"}));
    QCOMPARE(TestHelpers::modelColumn(*linhas, 4), (QStringList{"sem cebola", "", ""}));
    // The last column is quantity times price: 2 x 10.5 = 21.00. Each half shows the price stored
    // on its line, 40 and 50, which is not divided again.
    QCOMPARE(TestHelpers::modelColumn(*linhas, 5), (QStringList{"40.00", "50.00", "21.00"}));
}

// After a cancellation, or any search that leaves an order out, the panel
// shows no lines of an order the list no longer holds.
void TestVendaEntrega::linesGoWithTheirOrder()
{
    cardapio(m_db);
    const int cancelar = addOrder(Pedido());
    const int outro = addOrder(Pedido());
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao)"
                                     " values (%1, 1, 100, 1, 40, '1'), (%2, 4, 100, 1, 8, '1')")
                          .arg(cancelar)
                          .arg(outro)));
    // Gives the cancellation a payment to remove, as an order in use would have.
    addPayment(cancelar, QStringLiteral("30"), QStringLiteral("0"), Pagto::Dinheiro);
    MessageRecorder messages;
    Venda v(nullptr);
    // A manager cancels without a supervisor's password.
    user_tipo = Role::Gerente;
    // The view itself is kept, not its model: the lambda below asks for the model each time, so it
    // also works when the screen sets a new one or none. No model counts as no lines.
    auto *painel = child<QTableView>(&v, "tableView_detalheDelivery");
    auto linhasNoPainel = [painel] {
        return painel->model() ? TestHelpers::modelColumn(*painel->model(), 1) : QStringList();
    };
    // Looks the row up at each click, because a search moves the rows. The QVERIFY returns from
    // the lambda alone; it marks the test as failed and keeps an invalid row from being clicked.
    auto clica = [&v](int id) {
        const int linha = idsListados(v).indexOf(id);
        QVERIFY(linha >= 0);
        QMetaObject::invokeMethod(&v, "on_tableView_buscapedido_clicked",
                                  Q_ARG(QModelIndex, lista(v)->index(linha, 3)));
    };
    busca(v);
    clica(cancelar);
    QCOMPARE(linhasNoPainel(), QStringList{QStringLiteral("CALABRESA")});

    // Cancelled, it leaves the list (which shows the orders still to go
    // out), and its lines the panel.
    seleciona(v, {qMakePair(cancelar, 3)});
    // The cancellation works on the selected cells, not on the order last clicked, which is why
    // the cell is selected first.
    QVERIFY(v.CancelarPedido());
    QCOMPARE(idsListados(v), QList<int>{outro});
    QCOMPARE(linhasNoPainel(), QStringList());

    // Every refresh starts with no order chosen: its panel is empty too.
    clica(outro);
    QCOMPARE(linhasNoPainel(), QStringList{QStringLiteral("SUCO DE UVA")});
    // The order is still in the list after this search, so the panel is emptied by the refresh
    // itself and not because its order went away.
    busca(v);
    QCOMPARE(linhasNoPainel(), QStringList());
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
}

void TestVendaEntrega::windowButtons()
{
    Pedido p;
    // Five days before the fixed today, outside the window the screen opens with.
    p.horario = QDateTime(QDate(2022, 3, 10), QTime(12, 0)).toSecsSinceEpoch();
    const int antigo = addOrder(p);
    const int hoje = addOrder(Pedido());
    MessageRecorder messages;
    Venda v(nullptr);
    // The two buttons show the window as their text, so the test reads the dates from them. The
    // one ending in _2 is the end day.
    auto *inicio = child<QPushButton>(&v, "pushButton_inicio");
    auto *fim = child<QPushButton>(&v, "pushButton_inicio_2");

    // A start day chosen on the calendar.
    whenModal<Calendario>([](Calendario *c) {
        // Picks the day through the calendar's own slot. The answer has to be prepared before the
        // click, because the click opens a modal dialog and does not return until it is closed.
        QMetaObject::invokeMethod(c, "on_calendarWidget_clicked", Q_ARG(QDate, QDate(2022, 3, 10)));
    });
    inicio->click();
    QCOMPARE(inicio->text(), QStringLiteral("Início: 10/03/2022"));
    // The start moved back to the 10th while the end stayed at tomorrow, so both orders are
    // inside.
    QCOMPARE(idsListados(v), (QList<int>{hoje, antigo}));
    QCOMPARE(messages.count(), 0);

    // An end before the start: the end is the start's day.
    whenModal<Calendario>([](Calendario *c) {
        QMetaObject::invokeMethod(c, "on_calendarWidget_clicked", Q_ARG(QDate, QDate(2022, 3, 9)));
    });
    // The 9th lies before the start on the 10th. After the warning the window is the single day of
    // the 10th, and today's order drops out.
    fim->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Data final menor que a inicial!")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Data final")});
    QCOMPARE(fim->text(), QStringLiteral("Final: 10/03/2022"));
    QCOMPARE(idsListados(v), QList<int>{antigo});

    // A start after the end: the start is the end's day.
    messages.clear();
    whenModal<Calendario>([](Calendario *c) {
        QMetaObject::invokeMethod(c, "on_calendarWidget_clicked", Q_ARG(QDate, QDate(2022, 3, 14)));
    });
    // The same correction from the other side: the 14th is after the end on the 10th, so the start
    // returns to the 10th.
    inicio->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Data de início maior que a final!")});
    QCOMPARE(inicio->text(), QStringLiteral("Início: 10/03/2022"));

    // "Hoje": today and tomorrow again, the text search emptied.
    child<QLineEdit>(&v, "lineEdit_buscapedido")->setText(QStringLiteral("xyz"));
    // The typed text would match no order, so today's order shows up in the list only if the
    // button empties the search too.
    child<QPushButton>(&v, "pushButton_hoje")->click();
    QCOMPARE(inicio->text(), QStringLiteral("Início: 15/03/2022"));
    QCOMPARE(fim->text(), QStringLiteral("Final: 16/03/2022"));
    QVERIFY(child<QLineEdit>(&v, "lineEdit_buscapedido")->text().isEmpty());
    QCOMPARE(idsListados(v), QList<int>{hoje});
}

void TestVendaEntrega::orderDialogOnDoubleClick()
{
    const int id = addOrder(Pedido());
    MessageRecorder messages;
    Venda v(nullptr);
    int aberto = 0;
    QString impressoras;
    // Puts a function in the place of the order dialog. It notes which order and which printers it
    // was given, then cancels the order in the database, as a user could do in the real dialog.
    v.setAbrePedido([&](Login *, const QModelIndex &indice, QSqlQueryModel *m, const QString &p1, const QString &p2,
                        Telegram::Bot *) {
        aberto = m->data(m->index(indice.row(), 0)).toInt();
        impressoras = p1 + QLatin1Char('|') + p2;
        // The order was cancelled in the dialog.
        return TestHelpers::run(QStringLiteral("update pedido set status=32 where id_pedido=%1").arg(aberto));
    });
    busca(v);
    const QModelIndex celula = lista(v)->index(0, 2);
    // Calling the slot does not select the cell, unlike a real double click, so this tries the
    // case without a selection: a message, and the dialog is not opened.
    QMetaObject::invokeMethod(&v, "on_tableView_buscapedido_doubleClicked", Q_ARG(QModelIndex, celula));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Selecione um pedido!")});
    QCOMPARE(aberto, 0);

    selecionaPedidos(v, {id});
    QMetaObject::invokeMethod(&v, "on_tableView_buscapedido_doubleClicked", Q_ARG(QModelIndex, celula));
    QCOMPARE(aberto, id);
    // Both printer arguments have the form "name:host" with nothing before the colon; init has
    // left impressoras and lugar_prt empty. Code that takes such a string has to expect an empty
    // name.
    QCOMPARE(impressoras, QStringLiteral(":%1|:%1").arg(kHost));
    // Searched again: the cancelled order left the list.
    QVERIFY(idsListados(v).isEmpty());
}

void TestVendaEntrega::settlementOfOwnOrders()
{
    Pedido p;
    // Four orders for the selection below: two of the logged-in cashier that can be settled, one
    // of his that is still scheduled, and one that belongs to the other cashier.
    p.idCaixa = kCaixa;
    p.caixa = QStringLiteral("caixa");
    const int proprio = addOrder(p);
    const int proprio2 = addOrder(p);
    p.status = Status::Agendamento;
    const int agendado = addOrder(p);
    p.status = Status::SaiuEntrega;
    p.idCaixa = kOutroCaixa;
    p.caixa = QStringLiteral("outro");
    const int alheio = addOrder(p);

    MessageRecorder messages;
    Venda v(nullptr);
    QVariantList recebidos;
    int chamadas = 0;
    // Takes the place of the settlement dialog and counts its calls. A failed QCOMPARE in here
    // ends the lambda and not the test, so the ids are checked again outside.
    v.setAbreAcerto([&](Login *, int idUser, int, QVariantList *pedidos, QDateTime *inicio, QDateTime *final) {
        ++chamadas;
        QCOMPARE(idUser, kCaixa);
        // The dialog gets whole days: from midnight today to the last second of tomorrow.
        QCOMPARE(*inicio, QDateTime(kNow.date(), QTime(0, 0)));
        QCOMPARE(*final, QDateTime(kNow.date().addDays(1), QTime(23, 59, 59)));
        // Copied, since the pointer leads to a list owned by the caller.
        recebidos = *pedidos;
    });
    auto *finalizar = child<QPushButton>(&v, "pushButton_acertopedido");

    // Clicked before any search, so there is no list yet. This has a message different from that
    // of a list without a selection, tried next.
    finalizar->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Nenhum pedido para selecionar")});
    busca(v);
    messages.clear();
    finalizar->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Nenhum pedido Selecionado")});

    // Three cells of one order and one of another cashier's.
    messages.clear();
    // proprio is selected three times with another cashier's cell in between. It still reaches the
    // dialog once: repeats are dropped even when they are not neighbours. alheio and agendado are
    // left out, and the rest keeps the order of selection.
    seleciona(v, {{proprio, 0}, {proprio, 3}, {alheio, 0}, {proprio, 5}, {agendado, 1}, {proprio2, 2}});
    finalizar->click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Alguns pedidos selecionados não podem ser finalizados,\npois não tem caixa responsável")});
    QCOMPARE(chamadas, 1);
    QCOMPARE(recebidos, (QVariantList{proprio, proprio2}));

    messages.clear();
    selecionaPedidos(v, {alheio});
    // With nothing left to settle the wording of the message changes and the dialog stays closed,
    // so the count of calls remains 1.
    finalizar->click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Os pedidos selecionados não podem ser finalizados,\npois não tem caixa responsável.")});
    QCOMPARE(chamadas, 1);

    // Only a cashier settles.
    user_tipo = Role::Gerente;
    messages.clear();
    // The role is looked at on the click, as the screen was built while a cashier was logged in.
    finalizar->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Você não tem permissão!")});
    QCOMPARE(chamadas, 1);
}

// ---------------------------------------------------------------- dispatch

void TestVendaEntrega::dispatchToACourier()
{
    // Turns on all three channels. The courier's bot needs both the global token and the object
    // handed over with SetTelegram.
    TokenTelegram = kToken;
    Telegram::Bot bot(kToken);
    ifood_ativo = true;
    Moxaro_ID = 42;
    Pedido p;
    // Values above a thousand, because a fee written back from formatted text could be damaged at
    // the thousands separator. The check below expects 1234.5 unchanged.
    p.total = QStringLiteral("1250");
    p.entrega = QStringLiteral("1234.5");
    const int loja = addOrder(p);
    // Two payments on one order, so two change records are due: cash with change to carry, and a
    // card payment without any.
    const int dinheiro = addPayment(loja, QStringLiteral("30"), QStringLiteral("50"), Pagto::Dinheiro);
    const int cartao = addPayment(loja, QStringLiteral("20"), QStringLiteral("0"), Pagto::Cartao);
    Pedido ifood;
    ifood.entrada = QStringLiteral("IFOOD");
    ifood.correlation = QStringLiteral("if-77");
    // iFood names the mode of delivery in this JSON, the web shop in the colon-separated note
    // below, where it is the ninth field. The text after the last colon is what the shop is
    // expected to receive as info_final.
    ifood.dadosUser = QStringLiteral(R"({"modo": "DELIVERY"})");
    const int idIfood = addOrder(ifood);
    Pedido web;
    web.entrada = QStringLiteral("MOXARO");
    web.correlation = QStringLiteral("9001");
    web.obs = QStringLiteral("0:1:2:3:4:5:6:7:DELIVERY:9:10:11:12:tocar a campainha");
    const int idWeb = addOrder(web);

    // Every peer records whether the dispatch was already stored when it was told.
    QStringList guardado;
    // Runs on each request and writes down its path with the number of orders the observer sees as
    // dispatched. "3" means the commit came first; 0 would mean a peer was told while the change
    // could still be undone. -1 marks a query without a result.
    m_server.setHandler([&](const FakeHttpServer::Request &r) {
        QSqlQuery q(m_observador);
        q.exec(QStringLiteral("select count(*) from pedido where status=8 and user_entrega='moto'"));
        guardado << QStringLiteral("%1 %2").arg(QString::fromLatin1(r.path.split('?').first()))
                        .arg(q.next() ? q.value(0).toInt() : -1);
        // The token goes to the POS address; the dispatch request is expected to carry it in its
        // authorization header.
        if (r.path.startsWith("/p/oauth/token"))
            return json(R"({"access_token": "tok-pos"})");
        if (r.path.startsWith(kServico.toLatin1()))
            return json(R"({"status": true})");
        return json(R"({"ok": true, "result": {"message_id": 1}})");
    });

    MessageRecorder messages;
    Venda v(nullptr);
    v.SetTelegram(&bot);
    busca(v);
    // A whole row of one order, a cell of each other.
    QList<QPair<int, int>> celulas;
    // Sixteen cells of one row count as one order. Handled cell by cell, they would send the
    // courier sixteen messages.
    for (int c = 0; c < 16; ++c)
        celulas << qMakePair(loja, c);
    celulas << qMakePair(idIfood, 0) << qMakePair(idWeb, 4);
    seleciona(v, celulas);
    // The answer has to be set before the courier is picked, as the confirmation box opens inside
    // that call.
    messages.answerSim();
    escolheEntregador(v, QStringLiteral("moto"));
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Sair para entrega")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Entregas para moto\nConfirma?")});

    // The orders had no cashier, so beside status, courier and time the dispatch also has to write
    // the cashier who made it.
    QSqlQuery q(QStringLiteral("select id_pedido, status, user_entrega, id_entrega, id_caixa, user_caixa,"
                               " horario_entrega, entrega from pedido order by id_pedido"));
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        QCOMPARE(q.value(1).toInt(), 8);
        QCOMPARE(q.value(2).toString(), QStringLiteral("moto"));
        QCOMPARE(q.value(3).toInt(), kEntregador);
        QCOMPARE(q.value(4).toInt(), kCaixa);
        QCOMPARE(q.value(5).toString(), QStringLiteral("caixa"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("19:07"));
    }
    QCOMPARE(linhas, 3);
    // The fee stays as it was, thousands and all.
    QCOMPARE(scalar(QStringLiteral("select entrega from pedido where id_pedido=%1").arg(loja)).toDouble(), 1234.5);

    QSqlQuery t(QStringLiteral("select id_formapagto, valor, total, horario, id_entrega, id_caixa, id_pedido"
                               " from transferencia order by id_formapagto"));
    // Cash first: the customer owes 30 and pays with 50, so the courier takes 20 along as change,
    // and total keeps the 30. The card payment of 20 follows with a change of 0.
    QVERIFY(t.next());
    QCOMPARE(t.value(0).toInt(), dinheiro);
    QCOMPARE(t.value(1).toDouble(), 20.0);
    QCOMPARE(t.value(2).toDouble(), 30.0);
    QCOMPARE(t.value(3).toLongLong(), kNow.toSecsSinceEpoch());
    QCOMPARE(t.value(4).toInt(), kEntregador);
    QCOMPARE(t.value(5).toInt(), kCaixa);
    QVERIFY(t.next());
    QCOMPARE(t.value(0).toInt(), cartao);
    QCOMPARE(t.value(1).toDouble(), 0.0);
    QCOMPARE(t.value(2).toDouble(), 20.0);
    QVERIFY(!t.next());

    // The channels were told once the three orders were stored.
    const QString dispatch = QStringLiteral("/p/v1.0/orders/if-77/statuses/dispatch");
    // The entries are compared with their count, so " 3" at the end proves both that the peer was
    // told and that all three orders were stored by then.
    QVERIFY2(guardado.contains(QStringLiteral("/p/oauth/token 3")), qPrintable(guardado.join(QLatin1Char(','))));
    QVERIFY2(guardado.contains(dispatch + QStringLiteral(" 3")), qPrintable(guardado.join(QLatin1Char(','))));
    QVERIFY2(guardado.contains(kServico + QStringLiteral(" 3")), qPrintable(guardado.join(QLatin1Char(','))));
    QCOMPARE(m_server.requestsTo(dispatch).first().headers.value("authorization"), QByteArray("bearer tok-pos"));
    const QJsonObject servico = QJsonDocument::fromJson(m_server.requestsTo(kServico).first().body).object();
    // The shop knows the order by its correlation id. Its status is a number of its own as well: 3
    // here, where the table holds 8.
    QCOMPARE(servico.value(QStringLiteral("id_pedido")).toInt(), 9001);
    QCOMPARE(servico.value(QStringLiteral("status")).toInt(), 3);
    QCOMPARE(servico.value(QStringLiteral("info_final")).toString(), QStringLiteral("tocar a campainha"));
    // The broker's notice is made of the shop's id, the order's correlation id and the shop's
    // status number.
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList{QStringLiteral("status:42:9001:3")});

    // One message to the courier per order, even for the whole row.
    QList<FakeHttpServer::Request> mensagens;
    // The bot sends without waiting for an answer, so the test sends a marker after the dispatch
    // and takes what arrived before it. Counting at once could miss a message still on its way.
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kTelegram, &mensagens));
    QCOMPARE(mensagens.size(), 3);
    for (const auto &r : qAsConst(mensagens)) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        // Goes through a variant so that the chat id may arrive as a JSON string or as a number.
        QCOMPARE(body.value(QStringLiteral("chat_id")).toVariant().toString(), QStringLiteral("5550001"));
        QVERIFY(!body.value(QStringLiteral("text")).toString().isEmpty());
    }
    // No box after the confirmation; the list was searched again.
    QCOMPARE(messages.count(), 1);
    // Column 4 shows the courier, which was empty before the dispatch; the name can only come from
    // a new search.
    QCOMPARE(lista(v)->data(lista(v)->index(0, 4)).toString(), QStringLiteral("moto"));
}

void TestVendaEntrega::dispatchRolledBackTellsNobody()
{
    TokenTelegram = kToken;
    Telegram::Bot bot(kToken);
    ifood_ativo = true;
    Moxaro_ID = 42;
    Pedido ifood;
    ifood.entrada = QStringLiteral("IFOOD");
    ifood.correlation = QStringLiteral("if-78");
    // No payment on this order, so its update succeeds before the other order meets the refused
    // insert. That makes the test see whether the first order is taken back as well.
    const int idIfood = addOrder(ifood);
    Pedido web;
    web.entrada = QStringLiteral("MOXARO");
    web.correlation = QStringLiteral("9002");
    const int idWeb = addOrder(web);
    addPayment(idWeb, QStringLiteral("40"), QStringLiteral("50"), Pagto::Dinheiro);
    // The peers would answer well if asked, so a notice sent too early would raise no error on the
    // screen and shows only in the list of requests.
    m_server.setDefaultReply(json(R"({"status": true, "ok": true})"));

    MessageRecorder messages;
    Venda v(nullptr);
    v.SetTelegram(&bot);
    busca(v);
    // Set up after the search, and lifted when the object goes out of scope at the end of the
    // test.
    TestHelpers::RefuseWrites recusa(QStringLiteral("transferencia"), TestHelpers::RefuseWrites::Insert);
    QVERIFY(recusa.ok());
    selecionaPedidos(v, {idIfood, idWeb});
    messages.answerSim();
    escolheEntregador(v, QStringLiteral("moto"));
    QCOMPARE(messages.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(messages.titles().last(), QStringLiteral("Entrega"));
    // The box returns to its first entry, so it does not go on showing a courier who did not get
    // the orders.
    QCOMPARE(child<QComboBox>(&v, "comboBox_entregador")->currentIndex(), 0);
    // coalesce counts a missing courier and an empty one alike.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where status=4 and coalesce(user_entrega,'')=''")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from transferencia")), 0);
    // The peers are told inside the step; the courier's message goes
    // through the bot, and would have gone before a marker sent now.
    QList<FakeHttpServer::Request> mensagens;
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kTelegram, &mensagens));
    QStringList pedidos;
    const QList<FakeHttpServer::Request> todos = m_server.requests();
    for (int i = 0; i + 1 < todos.size(); ++i) // the last one is the marker
        pedidos << QString::fromLatin1(todos.at(i).path);
    QVERIFY2(pedidos.isEmpty(), qPrintable(pedidos.join(QLatin1Char(','))));
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList());
}

void TestVendaEntrega::dispatchRefusals_data()
{
    // papel is an int because the role is written to a global. mensagem is the last box expected;
    // in the "answered no" row that is the confirmation itself, as nothing may follow it.
    QTest::addColumn<int>("papel");
    QTest::addColumn<bool>("selecionar");
    QTest::addColumn<QString>("entregador");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("a courier picks") << int(Role::Entregador) << true << "moto" << true
                                     << "Somente CAIXA pode fazer essa atribuição!";
    QTest::newRow("nothing selected") << int(Role::Caixa) << false << "moto" << true << "Nenhum pedido Selecionado";
    // "Entrega" is the entry of the box that stands for no choice, so it is refused before any
    // question about a courier.
    QTest::newRow("no mode") << int(Role::Caixa) << true << "Entrega" << true << "Favor selecionar modo de entrega!";
    QTest::newRow("answered no") << int(Role::Caixa) << true << "moto" << false << "Entregas para moto\nConfirma?";
    QTest::newRow("a counter order to a courier") << int(Role::Caixa) << true << "moto" << true
                                                  << "Pedido para retirada em balcão";
}

void TestVendaEntrega::dispatchRefusals()
{
    QFETCH(int, papel);
    QFETCH(bool, selecionar);
    QFETCH(QString, entregador);
    QFETCH(bool, confirma);
    QFETCH(QString, mensagem);
    const int a = addOrder(Pedido());
    addPayment(a, QStringLiteral("30"), QStringLiteral("50"), Pagto::Dinheiro);
    Pedido balcao;
    balcao.entregador = QStringLiteral("Balcão");
    const int b = addOrder(balcao);
    // The message of the data row also decides the selection: just this row adds the order already
    // assigned to the counter.
    const bool comBalcao = mensagem == QStringLiteral("Pedido para retirada em balcão");
    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    // Changed after the search, so it is the role at the moment of the pick that counts.
    user_tipo = papel;
    if (selecionar)
        selecionaPedidos(v, comBalcao ? QList<int>{a, b} : QList<int>{a});
    if (!confirma)
        messages.answerNao();
    escolheEntregador(v, entregador);
    QCOMPARE(messages.texts().last(), mensagem);
    // Both orders keep their status, in the mixed selection too: one counter order stops the whole
    // dispatch, including the order that could have gone out.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where status=4")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where user_entrega='moto'")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from transferencia")), 0);
}

void TestVendaEntrega::dispatchSkipsSomeOrders()
{
    // Unlike the refusals above, these cases leave out a single order and let the others go. One
    // order has no cashier, one is the user's own, one belongs to somebody else, one is a channel
    // pick-up and one is scheduled.
    Pedido p;
    const int livre = addOrder(p);
    p.caixa = QStringLiteral("caixa");
    const int proprio = addOrder(p);
    p.caixa = QStringLiteral("outro");
    const int alheio = addOrder(p);
    Pedido retirar;
    retirar.entrada = QStringLiteral("IFOOD");
    retirar.correlation = QStringLiteral("if-pick");
    // The ninth field says PICKUP, so the order is to be collected although it has an address.
    retirar.obs = QStringLiteral("0:1:2:3:4:5:6:7:PICKUP:TAKEOUT");
    const int pickup = addOrder(retirar);
    Pedido agendado;
    agendado.status = Status::Agendamento;
    const int agenda = addOrder(agendado);

    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    // The order of selection decides the order of the messages: the pick-up comes first, then the
    // other cashier's. The scheduled order is skipped without a word.
    selecionaPedidos(v, {pickup, alheio, agenda, livre, proprio});
    messages.answerSim();
    escolheEntregador(v, QStringLiteral("moto"));
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Entregas para moto\nConfirma?"),
                                            QStringLiteral("Pedido para retirada no Balcão!"),
                                            QStringLiteral("Você não é o caixa responsável por esse pedido!")}));
    QCOMPARE(TestHelpers::column(QStringLiteral("select id_pedido from pedido where status=8 order by id_pedido")),
             (QStringList{QString::number(livre), QString::number(proprio)}));
    // An order without cashier is taken over by the one who dispatched it.
    QCOMPARE(scalar(QStringLiteral("select user_caixa from pedido where id_pedido=%1").arg(livre)).toString(),
             QStringLiteral("caixa"));
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(agenda)).toInt(),
             int(Status::Agendamento));

    // Only skipped orders: nothing stored, no error.
    messages.clear();
    selecionaPedidos(v, {agenda});
    messages.answerSim();
    escolheEntregador(v, QStringLiteral("moto"));
    // The confirmation is the sole box: a selection of which nothing remains is not reported as a
    // failed write.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Entregas para moto\nConfirma?")});
}

void TestVendaEntrega::dispatchBackToTheCounter()
{
    TokenTelegram = kToken;
    Telegram::Bot bot(kToken);
    m_server.setDefaultReply(json(R"({"ok": true, "result": {"message_id": 1}})"));
    Pedido p;
    const int id = addOrder(p);
    // A payment of 30 against 100 makes the first dispatch create a change record, which the
    // return to the counter then has to remove.
    addPayment(id, QStringLiteral("30"), QStringLiteral("100"), Pagto::Dinheiro);
    MessageRecorder messages;
    Venda v(nullptr);
    v.SetTelegram(&bot);
    busca(v);
    selecionaPedidos(v, {id});
    messages.answerSim();
    escolheEntregador(v, QStringLiteral("moto"));
    QCOMPARE(count(QStringLiteral("select count(*) from transferencia")), 1);
    // Waits until the first message has arrived, so that it is certain to be among the requests
    // counted at the end.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsTo(kTelegram).size(), 1, 5000);

    // Again, to the counter: back in ENTRADA without fee, courier or change.
    selecionaPedidos(v, {id});
    messages.answerSim();
    escolheEntregador(v, QStringLiteral("Balcão"));
    QSqlQuery q(QStringLiteral("select status, user_entrega, id_entrega, entrega from pedido"));
    QVERIFY(q.next());
    // The return undoes more than the status: the fee of 5 becomes 0, the courier's id 0, and the
    // change record is deleted.
    QCOMPARE(q.value(0).toInt(), int(Status::Entrada));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Balcão"));
    QCOMPARE(q.value(2).toInt(), 0);
    QCOMPARE(q.value(3).toDouble(), 0.0);
    QCOMPARE(count(QStringLiteral("select count(*) from transferencia")), 0);
    QList<FakeHttpServer::Request> mensagens;
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kTelegram, &mensagens));
    // Still the one message of the first dispatch. Sending the order to the counter notifies
    // nobody.
    QCOMPARE(mensagens.size(), 1);
}

// The courier's message says what the order holds: the juice made on the
// product screen, routed to no printer, too, which the courier hands over
// with the pizza.
void TestVendaEntrega::dispatchMessageListsEveryLine()
{
    cardapio(m_db);
    // Without a route the juice goes to no printer, which must not take it off the courier's
    // message.
    QVERIFY(m_db.exec(QStringLiteral("update item set cean='' where id_item=4")));
    struct Devolve {
        TestDatabase &db;
        // Restores the route in a destructor, so it also happens when a failed check leaves the
        // test early. init does not clear the item table, and later tests would otherwise find the
        // juice without its printer.
        ~Devolve() { db.exec(QStringLiteral("update item set cean='2' where id_item=4")); }
    } devolve{m_db};
    TokenTelegram = kToken;
    Telegram::Bot bot(kToken);
    m_server.setDefaultReply(json(R"({"ok": true, "result": {"message_id": 1}})"));
    const int id = addOrder(Pedido());
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao)"
                                     " values (%1, 1, 100, 1, 40, '1'), (%1, 4, 101, 2, 8, '1')")
                          .arg(id)));
    // 40 for the pizza and 2 x 8 for the juice.
    addPayment(id, QStringLiteral("56"), QStringLiteral("0"), Pagto::Dinheiro);
    MessageRecorder messages;
    Venda v(nullptr);
    v.SetTelegram(&bot);
    busca(v);
    selecionaPedidos(v, {id});
    messages.answerSim();
    escolheEntregador(v, QStringLiteral("moto"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsTo(kTelegram).size(), 1, 5000);
    const QString texto = QJsonDocument::fromJson(m_server.requestsTo(kTelegram).first().body)
                              .object()
                              .value(QStringLiteral("text"))
                              .toString();
    // Each line is the quantity, two spaces, the name and the size in brackets, with an empty line
    // between two items. The full text goes into the log if the part is not found.
    QVERIFY2(texto.contains(QStringLiteral("\n\nItens do Pedido\n\n1  CALABRESA (Grande)\n\n2  SUCO DE UVA (Lata)")),
             qPrintable(texto));
}

void TestVendaEntrega::dispatchWebShopErrorAfterTheStore()
{
    Moxaro_ID = 42;
    // The request itself succeeds; the refusal is in the body. The screen therefore has to read
    // the status field and cannot rely on the HTTP code.
    m_server.setReply(kServico, json(R"({"status": false})"));
    Pedido web;
    web.entrada = QStringLiteral("MOXARO");
    web.correlation = QStringLiteral("9003");
    const int id = addOrder(web);
    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    selecionaPedidos(v, {id});
    messages.answerSim();
    escolheEntregador(v, QStringLiteral("moto"));
    QCOMPARE(messages.texts().last(), QStringLiteral("Erro na comunicação com Moxaro!!"));
    QCOMPARE(messages.titles().last(), QStringLiteral("Entregador"));
    // The order stays dispatched: the shop is told after the commit, and its error does not take
    // the delivery back.
    QCOMPARE(scalar(QStringLiteral("select status from pedido")).toInt(), 8);
    // One request, so a refusal is not followed by a second attempt.
    QCOMPARE(m_server.requestsTo(kServico).size(), 1);
}

// ---------------------------------------------------------------- tickets

void TestVendaEntrega::cancelRemovesPaymentsAndMarksTheOrder_data()
{
    QTest::addColumn<int>("papel");
    // An empty password does two jobs: no prompt is prepared, and the test fails if one was
    // answered.
    QTest::addColumn<QString>("senha"); // the supervisor's answer; empty: no prompt expected
    QTest::addColumn<QString>("admin"); // user_admin after the cancellation
    QTest::addColumn<int>("idAdmin");
    // A manager acts on his own authority, so no authorising name or id is written to the order.
    QTest::newRow("manager, no prompt") << int(Role::Gerente) << QString() << QString() << 0;
    QTest::newRow("cashier, a manager's password") << int(Role::Caixa) << QStringLiteral("g9")
                                                   << QStringLiteral("Gerente Geral") << 20;
}

// One transaction: the payments, the courier's change and the instalments
// go, the order becomes CANCELADO under the authorising name; the order
// beside it keeps everything.
void TestVendaEntrega::cancelRemovesPaymentsAndMarksTheOrder()
{
    QFETCH(int, papel);
    QFETCH(QString, senha);
    QFETCH(QString, admin);
    QFETCH(int, idAdmin);
    QSqlQuery q;
    // replace instead of insert, because init leaves usuario alone and the second data row would
    // meet user 20 from the first.
    q.prepare(QStringLiteral("replace into usuario (id_usuario, username, nome, tipo, password, ativo) values"
                             " (20, 'ger', 'Gerente Geral', 2, :p, 1)"));
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY(q.exec());
    QVERIFY(m_db.clear({QStringLiteral("parcelamento")}));
    Pedido p;
    const int cancelar = addOrder(p);
    const int outro = addOrder(p);
    // Both orders get the same three records, so the second one shows whether a delete reaches
    // beyond the chosen order. The change is 50 - 35 = 15.
    for (int id : {cancelar, outro}) {
        QVERIFY(addPayment(id, QStringLiteral("35"), QStringLiteral("50"), Pagto::Dinheiro));
        QVERIFY(TestHelpers::run(QStringLiteral("insert into transferencia (id_pedido, valor, total) values (%1, 15, 35)").arg(id)));
        QVERIFY(TestHelpers::run(QStringLiteral("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago)"
                                                 " values (1, %1, 1, 35, 0, 0)").arg(id)));
    }
    user_tipo = papel;
    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    // Drops whatever the start of the screen reported, so that the count of 0 below is about the
    // cancellation alone.
    messages.clear();
    seleciona(v, {qMakePair(cancelar, 3)});
    bool perguntou = false;
    // Prepared before the call, since the prompt is modal. The flag it sets shows afterwards
    // whether a password was asked for.
    if (!senha.isEmpty())
        whenModal<PassWord>([&perguntou, senha](PassWord *prompt) {
            perguntou = true;
            TestHelpers::answerPassWord(prompt, QStringLiteral("ger"), senha);
        });
    QVERIFY(v.CancelarPedido());
    QCOMPARE(perguntou, !senha.isEmpty());
    QCOMPARE(messages.count(), 0);
    // One text for three columns: "32//0" after a manager's own cancellation, "32/Gerente
    // Geral/20" when a cashier had it authorised.
    QCOMPARE(TestHelpers::column(QStringLiteral("select concat(status, '/', coalesce(user_admin,''), '/',"
                                                " coalesce(id_admin,0)) from pedido where id_pedido=%1")
                                     .arg(cancelar)),
             QStringList{QStringLiteral("32/%1/%2").arg(admin).arg(idAdmin)});
    // Each table loses the cancelled order's row and keeps that of its neighbour.
    for (const char *tabela : {"formapagto", "transferencia", "parcelamento"}) {
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where id_pedido=%2").arg(QLatin1String(tabela)).arg(cancelar)), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where id_pedido=%2").arg(QLatin1String(tabela)).arg(outro)), 1);
    }
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(outro)).toInt(), int(Status::Pronto));
}

void TestVendaEntrega::cancelRefusals()
{
    QVERIFY(m_db.clear({QStringLiteral("sat_venda")}));
    Pedido p;
    const int primeiro = addOrder(p);
    const int segundo = addOrder(p);
    // The payment is what shows a half-done cancellation: it would be gone while the order still
    // stood.
    QVERIFY(addPayment(primeiro, QStringLiteral("35"), QStringLiteral("35"), Pagto::Dinheiro));
    user_tipo = Role::Admin;
    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    messages.clear();
    // True while the payment is there and no order is cancelled. It is asked after each refusal.
    const auto intacto = [&]() {
        return count(QStringLiteral("select count(*) from formapagto where id_pedido=%1").arg(primeiro)) == 1
            && count(QStringLiteral("select count(*) from pedido where status=32")) == 0;
    };

    // Nothing or two orders selected.
    seleciona(v, {});
    // A cancellation takes exactly one order; none and two are refused with the same message.
    QVERIFY(!v.CancelarPedido());
    seleciona(v, {qMakePair(primeiro, 0), qMakePair(segundo, 0)});
    QVERIFY(!v.CancelarPedido());
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Selecione um pedido, e somente um, para cancelar!"),
                                            QStringLiteral("Selecione um pedido, e somente um, para cancelar!")}));
    QVERIFY(intacto());

    // A cashier without a supervisor's password.
    messages.clear();
    user_tipo = Role::Caixa;
    // This selection serves the remaining steps too: a refused cancellation leaves the list as it
    // is, so the same order is tried again and again.
    seleciona(v, {qMakePair(primeiro, 0)});
    // Prepares the prompt to be answered with an empty user and an empty password.
    TestHelpers::answerPassWord(QString(), QString());
    QVERIFY(!v.CancelarPedido());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    QVERIFY(intacto());

    // A fiscal coupon that stands: left to the order dialog.
    messages.clear();
    // Back to a role that is not asked for a password, so that the coupon alone stands in the way.
    user_tipo = Role::Admin;
    QVERIFY(TestHelpers::run(QStringLiteral("insert into sat_venda (pedido, status) values (%1, 1)").arg(primeiro)));
    QVERIFY(!v.CancelarPedido());
    QVERIFY(messages.sawText(QStringLiteral("tem cupom fiscal")));
    QVERIFY(intacto());
    // Removed again, otherwise the next step would stop at the coupon and not get as far as the
    // refused write.
    QVERIFY(m_db.clear({QStringLiteral("sat_venda")}));

    // The status cannot be written: the payments come back too.
    messages.clear();
    {
        // Lives in a block of its own, so that the refusal ends with it and the last step can
        // write the status.
        TestHelpers::RefuseWrites recusa(QStringLiteral("pedido"), TestHelpers::RefuseWrites::Update);
        QVERIFY(recusa.ok());
        QVERIFY(!v.CancelarPedido());
    }
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Cancelar")});
    QVERIFY(intacto());

    // Once the status can be written, the same order is cancelled.
    messages.clear();
    QVERIFY(v.CancelarPedido());
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(primeiro)).toInt(),
             int(Status::Cancelado));
    QCOMPARE(count(QStringLiteral("select count(*) from formapagto where id_pedido=%1").arg(primeiro)), 0);
}

void TestVendaEntrega::ticketsOfTheSelectedOrders()
{
    // The queue stores the printer's id, so 3 is what the tickets below must carry. Name and host
    // together have to match the string given to ImprimirPedido.
    QVERIFY(m_db.exec(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname)"
                                     " values (3, 'termica', 'Térmica', '%1')")
                          .arg(kHost)));
    const int a = addOrder(Pedido());
    Pedido caro;
    // An order of exactly 1024.00 is no scheduled order.
    caro.total = QStringLiteral("1024");
    const int b = addOrder(caro);
    Pedido agendado;
    agendado.status = Status::Agendamento;
    const int c = addOrder(agendado);
    MessageRecorder messages;
    Venda v(nullptr);
    // The start-up's warning about the printer's port.
    messages.clear();
    // A list laid out as the open accounts': the total in column 1.
    QSqlQueryModel contas;
    // Sorted by id, so rows 0, 1 and 2 are a, b and c. The later steps select by these row
    // numbers.
    contas.setQuery(QStringLiteral("select id_pedido, total from pedido order by id_pedido"));
    QTableView view;
    view.setModel(&contas);
    // Adds one cell to the selection without clearing it, so that calls in a row build up the
    // order in which the cells were chosen.
    auto celula = [&](int id, int coluna) {
        for (int r = 0; r < contas.rowCount(); ++r)
            if (contas.data(contas.index(r, 0)).toInt() == id)
                view.selectionModel()->select(contas.index(r, coluna), QItemSelectionModel::Select);
    };
    const QString impressora = QStringLiteral("termica:") + kHost;

    // Two cells of one order in a row give one ticket; the scheduled order
    // waits for its time.
    celula(a, 0);
    celula(a, 1);
    celula(b, 1);
    celula(c, 0);
    // The list and the view are passed in, so the function also works for a list other than the
    // screen's own. The 0 at the end is the mode and gives tickets of tipo 0.
    v.ImprimirPedido(impressora, &contas, &view, 0);
    QCOMPARE(TestHelpers::column(QStringLiteral("select pedido from fila_impressao order by id_filaimpressao")),
             (QStringList{QString::number(a), QString::number(b)}));
    // distinct brings both tickets down to one row, which shows that they agree in printer, type,
    // table and tab.
    QCOMPARE(TestHelpers::column(QStringLiteral("select distinct concat(id_prt, '/', tipo, '/', nummesa, '/', comanda)"
                                                " from fila_impressao")),
             QStringList{QStringLiteral("3/0/0/0")});
    QCOMPARE(messages.texts().last(),
             QStringLiteral("Pedidos Agendados não podem ser impressos antes do horário de preparo!"));
    // The scheduled order is reported once and does not hold back the other two.
    QCOMPARE(messages.count(), 1);

    // Orders 10, 11 and 10 again in that order: three tickets.
    TestHelpers::run(QStringLiteral("delete from fila_impressao"));
    messages.clear();
    view.selectionModel()->clearSelection();
    // Here only neighbouring cells of one order are merged. The return to the first order after
    // the second makes a new ticket, unlike the settlement, which drops every repeat.
    view.selectionModel()->select(contas.index(0, 0), QItemSelectionModel::Select);
    view.selectionModel()->select(contas.index(1, 0), QItemSelectionModel::Select);
    view.selectionModel()->select(contas.index(0, 1), QItemSelectionModel::Select);
    v.ImprimirPedido(impressora, &contas, &view, 0);
    QCOMPARE(TestHelpers::column(QStringLiteral("select pedido from fila_impressao order by id_filaimpressao")),
             (QStringList{QString::number(a), QString::number(b), QString::number(a)}));

    // Kitchen copies in another mode.
    TestHelpers::run(QStringLiteral("delete from fila_impressao"));
    view.selectionModel()->clearSelection();
    view.selectionModel()->select(contas.index(1, 0), QItemSelectionModel::Select);
    v.ImprimirPedido(impressora, &contas, &view, 1);
    // Mode 1 marks the ticket with another type, here 32768, while mode 0 stored 0.
    QCOMPARE(scalar(QStringLiteral("select tipo from fila_impressao")).toInt(), 32768);
    QCOMPARE(messages.count(), 0);
}

void TestVendaEntrega::ticketsNeedASelectionAndARegisteredPrinter()
{
    const int a = addOrder(Pedido());
    MessageRecorder messages;
    Venda v(nullptr);
    busca(v);
    auto *view = child<QTableView>(&v, "tableView_buscapedido");
    // Cleared by hand so that the case does not depend on what the search leaves selected.
    view->selectionModel()->clearSelection();
    v.ImprimirPedido(QStringLiteral("termica:") + kHost, lista(v), view, 0);
    // The printer is not registered at this point either, so the missing selection is what gets
    // reported first.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor Selecionar Pedido!")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Imprimir Pedido")});

    // No printer routed to the purpose, or one not registered: nothing queued.
    messages.clear();
    selecionaPedidos(v, {a});
    // Three ways of having no printer: an empty string, a host without a name, and a name that
    // impressoras does not hold. They pass without a message, so a shop without a printer for the
    // purpose is not disturbed.
    v.ImprimirPedido(QString(), lista(v), view, 0);
    v.ImprimirPedido(QStringLiteral(":") + kHost, lista(v), view, 0);
    v.ImprimirPedido(QStringLiteral("outra:") + kHost, lista(v), view, 0);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);
    QCOMPARE(messages.count(), 0);

    // A refused write is told.
    QVERIFY(m_db.exec(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname)"
                                     " values (3, 'termica', 'Térmica', '%1')")
                          .arg(kHost)));
    // Refuses the insert into the queue. The printer is registered by now and the order still
    // selected, so the write is the sole thing left to fail.
    TestHelpers::RefuseWrites recusa(QStringLiteral("fila_impressao"), TestHelpers::RefuseWrites::Insert);
    QVERIFY(recusa.ok());
    v.ImprimirPedido(QStringLiteral("termica:") + kHost, lista(v), view, 0);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
}

// Supplies main() with an application object and runs the private slots as tests. The moc file has
// to be included below it because the class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_MAIN(TestVendaEntrega)
#include "tst_vendaentrega.moc"
