// The online-order acceptance list and the reduced sales cart screen, driven
// offscreen on the private MariaDB with fake iFood and web-shop servers.
#include "app/clock.h"
#include "app/copiasloja.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "online/ifoodrequests.h"
#include "online/pedidorecusado.h"
#include "orders/confeccao.h"
#include "orders/pedidoonline.h"
#include "sales/inserirextras.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::column;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
// Every test runs at this fixed local time, which init() puts in the Clock. Times in the tests are
// offsets from it: kT - 600 is 13:50 the same day, kT + 3600 is 15:00. The epoch value itself
// depends on the machine's time zone, the offsets do not.
const QDateTime kNow(QDate(2022, 3, 5), QTime(14, 0, 0));
const qint64 kT = kNow.toSecsSinceEpoch();
// The printer rows that init() inserts spell this name out in their SQL instead of using the
// constant, so the two have to be changed together.
const QString kHost = QStringLiteral("caixa1");

// These are id_usuario values of the rows inserted by initTestCase(), not roles. The role is the
// tipo column: user 3 has tipo 4 and user 5 has tipo 8, and only user 2 happens to have the same
// number in both.
enum User { Gerente = 2, Caixa = 3, Operador = 5 };

// Reads the row again at each call, so a test compares what was stored and not what the dialog
// shows.
int orderStatus(int id)
{
    return scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(id)).toInt();
}

// addOrder() writes exactly one payment row, so 1 means the payment was left alone and 0 means
// that cancelling the order took it out.
int payments(int id)
{
    return scalar(QStringLiteral("select count(*) from formapagto where id_pedido=%1").arg(id)).toInt();
}

// Writes an order as it stands before anybody touches it: the order row, one payment for the whole
// total, and two lines that are halves of one item (same hora, fracao 2) at 30 and 40, which add
// up to the total of 70. The lines point at cardapio rows 1 and 2 of initTestCase(). A failed
// QVERIFY in here marks the test as failed but returns from this helper only, so the caller still
// runs on.
void addOrder(int id, int status, const QString &origem, const QString &correlation, qint64 horario = kT - 600,
              const QString &obsfinal = QString(), const QString &dadosUser = QStringLiteral("{}"), int oldstatus = 0)
{
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into pedido (id_pedido, status, user_entrada, nickname, correlationid, total, horario, limite, "
        "obsfinal, dadosUser, oldstatus, cpf) values (:id, :status, :origem, :nick, :corr, 70, :horario, 0, :obs, "
        ":dados, :old, '')"));
    q.bindValue(QStringLiteral(":id"), id);
    q.bindValue(QStringLiteral(":status"), status);
    q.bindValue(QStringLiteral(":origem"), origem);
    q.bindValue(QStringLiteral(":nick"), origem == QLatin1String("IFOOD") ? "iFood" : "Moxaro");
    q.bindValue(QStringLiteral(":corr"), correlation);
    q.bindValue(QStringLiteral(":horario"), horario);
    q.bindValue(QStringLiteral(":obs"), obsfinal);
    q.bindValue(QStringLiteral(":dados"), dadosUser);
    q.bindValue(QStringLiteral(":old"), oldstatus);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto) values (%1, 70, 32)").arg(id)));
    // A single arg() fills both places marked %1, so the two lines get the same order id.
    QVERIFY(run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, comanda)"
                                " values (%1, 1, 100, 1, 30, 2, 7), (%1, 2, 100, 1, 40, 2, 7)")
                     .arg(id)));
}

// Stands in for the login dialog by copying the user's row into the session globals; no password
// is involved. With an unknown id or a failed query the globals keep the previous user. A dialog
// has to be built after this call to open under the new role.
void logIn(int id)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select username, nome, tipo from usuario where id_usuario=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (q.exec() && q.next()) {
        user_id = id;
        user_logado = q.value(0).toString();
        user_nome = q.value(1).toString();
        user_tipo = q.value(2).toInt();
    }
}

// Clicks the row of order id as the only selected cell.
bool clickOrder(PedidoOnline &d, int id)
{
    auto *view = child<QTableView>(&d, "tableView_incoming");
    QAbstractItemModel *m = view->model();
    // Looks the order up by the id shown in column 0. The false returned after the loop is a
    // result in its own right: listReachesTheLastWeeks() uses it to prove that an order is not
    // listed.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 0).data().toInt() != id)
            continue;
        const QModelIndex cell = m->index(r, 0);
        // Selecting from code emits no clicked signal, so the selection is set first and the slot
        // is then called by name, in the order a real click would produce.
        view->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
        QMetaObject::invokeMethod(&d, "on_tableView_incoming_clicked", Q_ARG(QModelIndex, cell));
        return true;
    }
    return false;
}

// Picks a reason by its code and not by its position. setCurrentIndex() does not emit activated,
// which Qt keeps for a choice made by the user, so the slot is called by hand. Code 0 is the entry
// that takes the reason back, as reasonRules() shows.
void chooseReason(PedidoOnline &d, int codigo)
{
    auto *combo = child<QComboBox>(&d, "comboBox_motivoCancel");
    combo->setCurrentIndex(combo->findData(codigo));
    QMetaObject::invokeMethod(&d, "on_comboBox_motivoCancel_activated", Q_ARG(int, combo->currentIndex()));
}

// A 200 answer with a JSON body. For iFood the empty object is enough, while the web shop's answer
// must also carry "status":true, because a 200 with "status":false counts as a refusal there.
FakeHttpServer::Reply ok(const QByteArray &body = "{}")
{
    return {200, body, "application/json", false, false, {}};
}

// Has the same well-formed body as ok(), so the HTTP status is the one thing that tells the
// program the action failed.
FakeHttpServer::Reply refused()
{
    return {500, "{}", "application/json", false, false, {}};
}

} // namespace

// Qt Test runs the private slots in the order declared, once for each row where a matching _data
// slot exists, with init() before and cleanup() after each run. The database and both servers live
// as long as the object, so whatever a test leaves in them reaches the next one unless init()
// clears it. A test that writes to a table outside init()'s list has to clear that table itself,
// as refusedOrdersShownAndReported() does.
class TestPedidoOnline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusTransitions_data();
    void statusTransitions();
    void scheduledOrderWaits();
    void listReachesTheLastWeeks();
    void copiesByNumVias_data();
    void copiesByNumVias();
    void serviceTableOrderMerged();
    void serviceTableMustExist();
    void serviceRefusalKeepsAcceptance();
    void couponAfterTheAcceptanceIsCommitted();
    void badCpfLeavesNothingOut();
    void acceptanceWaitsForTheSatSwitch_data();
    void acceptanceWaitsForTheSatSwitch();
    void serviceHearsOfTheAcceptanceOnlyOnceStored();
    void integrationErrors_data();
    void integrationErrors();
    void refusedOrdersShownAndReported();
    void otherRoleCannotAccept();
    void failedIfoodConfirmationIsShown();
    void refusedIfoodCancelKeepsOrder();
    void emptyTokenCancelIsShown();
    void reasonRules();
    void operatorCancelNeedsSupervisor();
    void closeRules();

    void ifoodStatusActions_data();
    void ifoodStatusActions();
    void ifoodActionsWithoutToken();

    void cartPricing_data();
    void cartPricing();
    void openingKeepsOtherWorkstations();
    void deletesOrphanAddOns();
    void telephoneCustomerFee();

private:
    void servers();

    // Opened once for the whole run. The catalogue, users, customer and table definitions inserted
    // by initTestCase() stay in place, and init() empties the tables in which orders, tickets and
    // carts are written.
    TestDatabase m_db;
    QTemporaryDir m_dir;
    // One server plays both iFood interfaces, so tests tell them apart by the path: /order/v1.0/
    // for the merchant one, and /v1.0/, /v2.0/ or /v3.0/ for the POS one.
    FakeHttpServer m_ifood;
    FakeHttpServer m_servico;
};

// Prepares what all tests share and none of them changes: the settings that lead the program to
// the fake servers, and the master data. Ids, codes and prices in this data are repeated as
// literals in the tests, so a change here has to be followed there.
void TestPedidoOnline::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The variable is set before the first setValue() below, so that the settings of the run
    // belong to the temporary directory and not to an installed program.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 2000);
    InstallSettings::setValue(QStringLiteral("moxaro/timeoutMs"), 2000);
    // Both servers listen before their baseUrl() is written into the settings.
    QVERIFY(m_ifood.listen());
    QVERIFY(m_servico.listen());
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_ifood.baseUrl());
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_ifood.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_servico.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_servico.baseUrl());
    // These two addresses turn up word for word in the messages expected by
    // integrationErrors_data().
    InstallSettings::setValue(QStringLiteral("ifood/portalUrl"), QStringLiteral("https://portal.example"));
    InstallSettings::setValue(QStringLiteral("moxaro/merchantSite"), QStringLiteral("https://loja.example"));
    // The tests lean on several details here. Menu 1 has opcoes 2, so a pizza takes two flavours,
    // at 30 and 40. Code 103 has vendafrac 0, which makes the cart refuse it together with another
    // flavour. The border sits in a menu and a type of its own. Address 21 reaches the delivery
    // fee of 6.5 through log_nu_sequencial 500, and table 5 is the one table defined.
    QVERIFY(m_db.exec(QStringLiteral(
        "delete from usuario;\n"
        "insert into usuario (id_usuario, username, nome, email, tipo, password, ativo) values "
        "(2, 'gerente', 'Gil Gerente', '', 2, md5('2222'), 1), (3, 'caixa', 'Carla Caixa', '', 4, md5('3333'), 1), "
        "(5, 'operador', 'Otto Operador', '', 8, md5('5555'), 1);\n"
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Borda');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1,1,'CALABRESA','linguica'),"
        " (2,1,'MUSSARELA','queijo'),(3,2,'BORDA CHEDDAR',''),(4,1,'QUEIJO KG','');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',30,1,127,1,0,0,0),(2,2,1,'102',40,1,127,1,0,0,0),"
        " (3,3,1,'401',8,1,127,1,0,0,0),(4,4,1,'103',50,1,127,0,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,2,1,0),(2,'Bordas',2,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,2,3),(4,1,4);\n"
        "insert into cliente (id_cliente, nome, fone, celular, obscliente) values (9,'Maria','1133','1199','portao azul');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bloco, id_ruacondo, log_nu_sequencial)"
        " values (21, 9, 'Rua A', '10', 'Centro', '', 0, 500);\n"
        "insert into entrega_ruas (log_nu_sequencial, valor) values (500, 6.5);\n"
        "insert into defmesa (numero, nummesa, apelido) values (5, '5', 'Varanda')")));
}

// Brings every global, table and recorded request that the tests look at back to a known start.
// The values are plain defaults, such as no tickets, no fiscal coupon and the cashier logged in,
// and a test changes what it needs before it builds a dialog.
void TestPedidoOnline::init()
{
    Clock::set(kNow);
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("transferencia"), QStringLiteral("fila_impressao"), QStringLiteral("config"),
                        QStringLiteral("impressoras"), QStringLiteral("lugar_prt"), QStringLiteral("mesa"),
                        QStringLiteral("cart")}));
    // This printer and the button row below it belong together: button 10 of workstation caixa1
    // leads to printer 1, which is how lerPrt() comes to answer "online1:caixa1" in
    // copiesByNumVias().
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
                                " fabricante) values (1, 'online1', 'Online', 'caixa1', '/dev/null', 0)")));
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (10, 'caixa1', 1)")));
    Workstation::setHostName(kHost);
    ifood_hostname = hostname = kHost;
    config = 0;
    libsat = 0;
    // The start-up read this workstation's SAT switch.
    CopiasLoja::marcar(CopiasLoja::Sat, true);
    // The kitchen switch is text, not a number. With "0" an accepted order goes to status 1, with
    // "1" to status 2.
    cozinha = QStringLiteral("0");
    // With zero copies an acceptance queues no ticket, so a test that looks at fila_impressao sets
    // its own number first.
    NumVias = 0;
    modoSpooler = 0;
    ifood_error = 0;
    errorMXPedido = 0;
    // Version "4" selects the merchant paths; the tests use "3" or an empty version to get the POS
    // paths.
    ifoodVersao = QStringLiteral("4");
    iFood_token = QStringLiteral("tok");
    // Both expiry times are counted from the fixed clock and not from the real one, so the tokens
    // are valid at kNow on whatever day the tests are run.
    ifoodTokenValid = kNow.addSecs(3600);
    ifoodRfTokenValid = kNow.addDays(3);
    ifood_ativo = true;
    ifood_expira = 10000;
    ifood_clientid = QStringLiteral("cliente-teste");
    database_servername = QStringLiteral("localhost");
    Moxaro_ID = 77;
    // The outbox and the recorded requests are emptied before each test because many checks
    // compare them whole, and one leftover entry would fail the next test.
    QVERIFY(TestHelpers::clearBrokerOutbox());
    m_ifood.clearRequests();
    m_servico.clearRequests();
    m_ifood.setDefaultReply(ok());
    // The service reports success in the body, so its default answer needs the status field that
    // the iFood answer above does without.
    m_servico.setDefaultReply(ok(R"({"status":true})"));
    logIn(Caixa);
}

// Qt Test calls this after a failed test as well, so the fixed time does not outlive the test that
// needed it.
void TestPedidoOnline::cleanup()
{
    Clock::set(QDateTime());
}

// ---- status transitions ---------------------------------------------------------

void TestPedidoOnline::statusTransitions_data()
{
    // A row is one click on one order: where it came from, its status, the API version, the
    // kitchen switch and the button, followed by the status, the request path and the broker
    // messages expected. Accepting a 4096 order gives 1024 without the kitchen but 2 with it. The
    // service rows carry "if-1" as well, and the test puts the service's own order number in its
    // place.
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("kitchen");
    QTest::addColumn<QString>("acao");   // "aceitar", "cancelar", "cancelar-nao"
    QTest::addColumn<int>("esperado");
    QTest::addColumn<QString>("caminho"); // the one channel request, "" none
    QTest::addColumn<QStringList>("mensagens");

    const QStringList nada;
    QTest::newRow("iFood 128 accept") << "IFOOD" << 128 << "4" << false << "aceitar" << 1
                                      << "/order/v1.0/orders/if-1/confirm" << nada;
    QTest::newRow("iFood 128 accept, kitchen") << "IFOOD" << 128 << "4" << true << "aceitar" << 2
                                               << "/order/v1.0/orders/if-1/confirm" << nada;
    QTest::newRow("iFood 4096 accept") << "IFOOD" << 4096 << "4" << false << "aceitar" << 1024
                                       << "/order/v1.0/orders/if-1/confirm" << nada;
    QTest::newRow("iFood 4096 accept, kitchen") << "IFOOD" << 4096 << "4" << true << "aceitar" << 2
                                                << "/order/v1.0/orders/if-1/confirm" << nada;
    QTest::newRow("iFood 1024 due") << "IFOOD" << 1024 << "4" << false << "aceitar" << 1
                                    << "/order/v1.0/orders/if-1/confirm" << nada;
    // The same acceptance through the POS interface: version "3" changes the path of the request
    // but not the resulting status.
    QTest::newRow("iFood 1024 due, kitchen") << "IFOOD" << 1024 << "3" << true << "aceitar" << 2
                                             << "/v1.0/orders/if-1/statuses/confirmation" << nada;
    QTest::newRow("service 128 accept") << "MOXARO" << 128 << "4" << false << "aceitar" << 1
                                        << "/api/orders/orderstatus" << QStringList{"status:77:if-1:1"};
    QTest::newRow("service 128 accept, kitchen") << "MOXARO" << 128 << "4" << true << "aceitar" << 2
                                                 << "/api/orders/orderstatus" << QStringList{"status:77:if-1:1"};
    QTest::newRow("iFood 128 cancel") << "IFOOD" << 128 << "4" << false << "cancelar" << 32
                                      << "/order/v1.0/orders/if-1/requestCancellation" << nada;
    // An order in this status is cancelled in the shop without a request to iFood, hence the empty
    // path.
    QTest::newRow("iFood 32384 cancel") << "IFOOD" << 32384 << "4" << false << "cancelar" << 32 << "" << nada;
    QTest::newRow("iFood 8192 cancel Sim") << "IFOOD" << 8192 << "3" << false << "cancelar" << 32
                                           << "/v2.0/orders/if-1/statuses/consumerCancellationAccepted" << nada;
    // Answering "Não" to the customer's request sends the denial and puts the order back to the
    // status kept in oldstatus. The test stores 2 there, so 2 is expected although the kitchen
    // switch is off.
    QTest::newRow("iFood 8192 cancel Não") << "IFOOD" << 8192 << "3" << false << "cancelar-nao" << 2
                                           << "/v2.0/orders/if-1/statuses/consumerCancellationDenied" << nada;
    QTest::newRow("service cancel") << "MOXARO" << 128 << "4" << false << "cancelar" << 32
                                    << "/api/orders/orderstatus" << QStringList{"status:77:if-1:2"};
    QTest::newRow("service 8192 cancel") << "MOXARO" << 8192 << "4" << false << "cancelar" << 32
                                      << "/api/orders/orderstatus" << QStringList{"status:77:if-1:2"};
}

// Runs one row through the real dialog and then compares every trace it leaves: the stored status,
// the payment, the requests on both servers, the request body and the broker messages. The dialog
// lives in an inner block, so that its destructor has run before anything is compared.
void TestPedidoOnline::statusTransitions()
{
    QFETCH(QString, origem);
    QFETCH(int, status);
    QFETCH(QString, versao);
    QFETCH(bool, kitchen);
    QFETCH(QString, acao);
    QFETCH(int, esperado);
    QFETCH(QString, caminho);
    QFETCH(QStringList, mensagens);

    // The service identifies its orders by number, and the body below is checked for the integer
    // 321, so its rows cannot use "if-1" as the id. The expected message is rewritten to match:
    // "status:77:if-1:1" becomes "status:77:321:1", where 77 is the Moxaro_ID set by init().
    const bool servico = origem == QLatin1String("MOXARO");
    if (servico && !caminho.isEmpty())
        mensagens = QStringList{mensagens.first().replace(QStringLiteral("if-1"), QStringLiteral("321"))};
    ifoodVersao = versao;
    cozinha = kitchen ? QStringLiteral("1") : QStringLiteral("0");
    // The note is the fourteenth field of this text: eight letters, DELIVERY, four empty fields
    // and then "sem cebola". The service must get just that field back in info_final. The last
    // argument is the oldstatus that a denied cancellation returns to.
    addOrder(500, status, origem, servico ? QStringLiteral("321") : QStringLiteral("if-1"), kT - 600,
             QStringLiteral("a:b:c:d:e:f:g:h:DELIVERY:::::sem cebola"), QStringLiteral("{}"), 2);
    MessageRecorder rec;
    // Without this call the recorder lets questions through as "Sim", which the other cancel rows
    // count on.
    if (acao == QLatin1String("cancelar-nao")) {
        rec.answerNao();
    }
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 500));
        if (acao == QLatin1String("aceitar")) {
            // click() does nothing on a disabled button, so the state is checked first; otherwise
            // a disabled button would only show up later as a wrong status.
            QVERIFY(child<QPushButton>(&d, "pushButton")->isEnabled());
            child<QPushButton>(&d, "pushButton")->click();
        } else {
            // Just the rows with status 128 need a reason from the cashier. For the others the
            // dialog supplies the text itself, that the customer asked for the cancellation.
            if (status == 128)
                chooseReason(d, 503);
            child<QPushButton>(&d, "pushButton_rejeitar")->click();
        }
    }
    QCOMPARE(orderStatus(500), esperado);
    const bool cancelado = esperado == 32;
    QCOMPARE(payments(500), cancelado ? 0 : 1);
    if (acao == QLatin1String("aceitar") && !servico)
        QCOMPARE(scalar(QStringLiteral("select id_entrada from pedido where id_pedido=500")).toInt(), int(Caixa));
    // Both servers are put together, so a request sent to the wrong channel shows up as well as a
    // missing one. The comparison is with the whole list, which means exactly one order action, or
    // none where the row has no path.
    QList<FakeHttpServer::Request> todos = m_ifood.requests() + m_servico.requests();
    QStringList caminhos;
    // Only the order actions: the token refresh also asks iFood who the shop is.
    for (const auto &r : todos)
        if (r.path.contains("/orders/"))
            caminhos << QString::fromLatin1(r.path);
    QCOMPARE(caminhos, caminho.isEmpty() ? QStringList() : QStringList{caminho});
    if (caminho == QLatin1String("/order/v1.0/orders/if-1/requestCancellation")) {
        const QJsonObject body = QJsonDocument::fromJson(m_ifood.requestsTo(caminho).first().body).object();
        // The merchant interface takes the code as text. toString() gives an empty string for a
        // JSON number, so a code sent as a number would fail here. The POS interface takes a
        // number, which refusedIfoodCancelKeepsOrder() checks.
        QCOMPARE(body.value(QStringLiteral("cancellationCode")).toString(), QStringLiteral("503"));
        QCOMPARE(body.value(QStringLiteral("reason")).toString(), QStringLiteral("Item indisponível"));
    }
    if (servico) {
        const QJsonObject body = QJsonDocument::fromJson(m_servico.requests().first().body).object();
        QCOMPARE(body.value(QStringLiteral("id_pedido")).toInt(), 321);
        if (cancelado) {
            QCOMPARE(body.value(QStringLiteral("status")).toInt(), 4);
            // The reason is added to the customer's note after a bar, so the note survives the
            // cancellation: "sem cebola" with reason 503 becomes "sem cebola|Item indisponível".
            QCOMPARE(body.value(QStringLiteral("info_final")).toString(),
                     status == 8192 ? QStringLiteral("sem cebola|Cliente final solicitou o cancelamento do pedido")
                                    : QStringLiteral("sem cebola|Item indisponível"));
        } else {
            QCOMPARE(body.value(QStringLiteral("status")).toInt(), 1);
            QCOMPARE(body.value(QStringLiteral("info_final")).toString(), QStringLiteral("sem cebola"));
        }
    }
    // The broker and the web request number a cancellation differently: the message ends in 2
    // while the body checked above says status 4. An acceptance is 1 in both.
    QCOMPARE(TestHelpers::brokerOutbox(), mensagens);
    // A cancellation request of the customer, cancel answered: no confirmation
    // of its own, only the iFood question.
    if (status == 8192 && !servico)
        QCOMPARE(rec.titles(), QStringList{QStringLiteral("Cancelamento pelo iFood")});
}

// Has the same status as the "iFood 1024 due" rows, but the order is for 15:00 while the clock
// stands at 14:00. The button stays enabled and it is the click that is turned away, with nothing
// sent and nothing stored. The recorder is declared before the dialog, so it is still there when
// the dialog's destructor shows its warning.
void TestPedidoOnline::scheduledOrderWaits()
{
    addOrder(501, 1024, QStringLiteral("IFOOD"), QStringLiteral("if-1"), kT + 3600);
    MessageRecorder rec;
    PedidoOnline d;
    d.SetValue(nullptr, 0);
    QVERIFY(clickOrder(d, 501));
    QVERIFY(child<QPushButton>(&d, "pushButton")->isEnabled());
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Pedido Agendado. Favor Aguardar horário.")});
    QCOMPARE(orderStatus(501), 1024);
    QVERIFY(m_ifood.requests().isEmpty());
    // Only scheduled orders left: "Fechar" closes, the destructor still warns.
    rec.clear();
    child<QPushButton>(&d, "pushButton_fechar")->click();
    // The changed button text is the sign that the dialog agreed to close; with an order still to
    // be answered closeRules() gets a message instead.
    QCOMPARE(child<QPushButton>(&d, "pushButton_fechar")->text(), QStringLiteral("Fechando..."));
    QVERIFY(rec.texts().isEmpty());
}

// Brackets the age limit of the list without fixing the exact day: an order ten days old is listed
// and one forty days old is not. The third order is only ten minutes old, so it can be missing
// only because of its status, 16.
void TestPedidoOnline::listReachesTheLastWeeks()
{
    addOrder(601, 128, QStringLiteral("IFOOD"), QStringLiteral("if-1"), kT - 10 * 86400);
    addOrder(602, 128, QStringLiteral("IFOOD"), QStringLiteral("if-2"), kT - 40 * 86400);
    addOrder(603, 16, QStringLiteral("IFOOD"), QStringLiteral("if-3"), kT - 600);
    MessageRecorder rec;
    PedidoOnline d;
    d.SetValue(nullptr, 0);
    QVERIFY(clickOrder(d, 601));
    QVERIFY(!clickOrder(d, 602));
    QVERIFY(!clickOrder(d, 603));
}

// ---- tickets -------------------------------------------------------------------------

void TestPedidoOnline::copiesByNumVias_data()
{
    // The types alternate from one copy to the next: 0, then 32768, then 0 again. No copies at all
    // is a valid setting and leaves the queue empty.
    QTest::addColumn<int>("vias");
    QTest::addColumn<QList<int>>("tipos");
    QTest::newRow("0") << 0 << QList<int>{};
    QTest::newRow("1") << 1 << QList<int>{0};
    QTest::newRow("2") << 2 << QList<int>{0, 32768};
    QTest::newRow("3") << 3 << QList<int>{0, 32768, 0};
}

// Checks both what is queued and in which order, which is why the rows are read by their id. The
// query for distinct orders then proves that every ticket belongs to the order accepted, or that
// there is none when the number of copies is zero.
void TestPedidoOnline::copiesByNumVias()
{
    QFETCH(int, vias);
    QFETCH(QList<int>, tipos);
    NumVias = vias;
    addOrder(510, 128, QStringLiteral("IFOOD"), QStringLiteral("if-1"));
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 510));
        child<QPushButton>(&d, "pushButton")->click();
        QCOMPARE(d.lerPrt(), QStringLiteral("online1:caixa1"));
    }
    QList<int> got;
    for (const QString &t : column(QStringLiteral("select tipo from fila_impressao order by id_filaimpressao")))
        got << t.toInt();
    QCOMPARE(got, tipos);
    QCOMPARE(column(QStringLiteral("select distinct pedido from fila_impressao")),
             vias ? QStringList{QStringLiteral("510")} : QStringList());
}

// An online order placed from a table does not stay an order of its own. Its lines go to the order
// already open on that table, its own row disappears, and the service still hears of the
// acceptance under the number it knows, 888. The second half shows the two cases that limit this:
// a single copy, and table "0".
void TestPedidoOnline::serviceTableOrderMerged()
{
    NumVias = 2;
    // The table is found in two steps: the number 5 in dadosUser matches num_mesa of the open
    // table 40, and order 600 is the one tied to id_mesa 40. A closing time of 0 marks the table
    // as still open.
    QVERIFY(run(QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa) values (40, 5, %1, 0)")
                     .arg(kT - 3600)));
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, id_mesa, total, horario) values (600, 1, 40, 20, %1)")
                     .arg(kT - 3600)));
    addOrder(601, 128, QStringLiteral("MOXARO"), QStringLiteral("888"), kT - 60, QString(),
             QStringLiteral(R"({"mesa":"5","nome_user":"Ana"})"));
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 601));
        child<QPushButton>(&d, "pushButton")->click();
    }
    // Joining a table asks the cashier first; the recorder's default answer lets it go ahead.
    QCOMPARE(rec.titles(), QStringList{QStringLiteral("Confirmar Pedido")});
    QVERIFY(rec.sawText(QStringLiteral("mesa 5")));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido where id_pedido=601")).toInt(), 0);
    // Both lines now carry order 600, so none was lost when row 601 was deleted.
    QCOMPARE(column(QStringLiteral("select id_pedido from pedido_detalhe order by id_pedidodetalhe")),
             (QStringList{"600", "600"}));
    QCOMPARE(orderStatus(600), 1);
    // The kitchen copies of the moved lines, for the table's order; no coupon.
    QCOMPARE(column(QStringLiteral("select concat(pedido,'/',tipo,'/',nummesa,'/',comanda) from fila_impressao")),
             QStringList{QStringLiteral("600/32772/5/7")});
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList{QStringLiteral("status:77:888:1")});
    QCOMPARE(m_servico.requests().size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(m_servico.requests().first().body).object();
    QCOMPARE(body.value(QStringLiteral("status")).toInt(), 1);
    QCOMPARE(body.value(QStringLiteral("id_pedido")).toInt(), 888);

    // With one copy a table order queues nothing; "0" is an ordinary order.
    NumVias = 1;
    QVERIFY(TestHelpers::clearBrokerOutbox());
    QVERIFY(run(QStringLiteral("delete from fila_impressao")));
    addOrder(602, 128, QStringLiteral("MOXARO"), QStringLiteral("889"), kT - 60, QString(),
             QStringLiteral(R"({"mesa":"0"})"));
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 602));
        child<QPushButton>(&d, "pushButton")->click();
    }
    QCOMPARE(orderStatus(602), 1);
    QCOMPARE(column(QStringLiteral("select concat(pedido,'/',tipo) from fila_impressao")), QStringList{"602/0"});
}

// A table that is not there and a "Não" to the question must both stop the acceptance before
// anything leaves the shop. The order stays at 128, so it can still be answered later.
void TestPedidoOnline::serviceTableMustExist()
{
    addOrder(610, 128, QStringLiteral("MOXARO"), QStringLiteral("890"), kT - 60, QString(),
             QStringLiteral(R"({"mesa":"12"})"));
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 610));
        child<QPushButton>(&d, "pushButton")->click();
    }
    QVERIFY(rec.sawText(QStringLiteral("A mesa \"12\" informada no pedido não existe.")));
    QCOMPARE(orderStatus(610), 128);
    QVERIFY(m_servico.requests().isEmpty());
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList());

    // A table that exists, refused by the cashier: nothing changes either.
    QVERIFY(run(QStringLiteral("insert into mesa (id_mesa, num_mesa, fechamento_mesa) values (41, 5, 0)")));
    // The table number comes as a JSON number here, while the first order gives it as text.
    QVERIFY(run(QStringLiteral("update pedido set dadosUser='{\"mesa\":5}' where id_pedido=610")));
    rec.clear();
    rec.answerNao();
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 610));
        child<QPushButton>(&d, "pushButton")->click();
    }
    QCOMPARE(orderStatus(610), 128);
    QVERIFY(m_servico.requests().isEmpty());
}

void TestPedidoOnline::badCpfLeavesNothingOut()
{
    // The customer typed a CPF that fails its check on the site: the kitchen
    // still gets the order, the coupon goes without the CPF, and the cashier
    // is told so.
    libsat = 2;
    // Two copies, so that the counts of 2 below show the full set of tickets and not just one that
    // got through.
    NumVias = 2;
    addOrder(640, 128, QStringLiteral("MOXARO"), QStringLiteral("895"));
    QVERIFY(run(QStringLiteral("update pedido set cpf='123.456.789-00' where id_pedido=640")));
    QStringList documentos;
    bool emite = true;
    // Takes the place of the fiscal device and notes the document passed with each request. It
    // refers to local variables of this test and init() does not remove it, so the test takes it
    // out again at its end. Since emite is captured by reference, changing it later turns the same
    // function into a failing device.
    PedidoOnline::setEmissorCupom([&](Login *, int, Money, const QString &, const QString &cpf) {
        documentos << cpf;
        return emite;
    });
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 640));
        child<QPushButton>(&d, "pushButton")->click();
    }
    // A list with one empty entry: the coupon was asked for exactly once, and without the
    // document. An empty list would mean it was never asked for.
    QCOMPARE(documentos, QStringList{QString()});
    QVERIFY2(rec.sawText(QStringLiteral("O CPF/CNPJ \"123.456.789-00\" do pedido 640 não é válido: o cupom fiscal será "
                                        "emitido sem o documento do consumidor.")),
             qPrintable(rec.texts().join('|')));
    QCOMPARE(scalar("select count(*) from fila_impressao where pedido=640").toInt(), 2);

    // A coupon that could not be asked for holds back no ticket either.
    emite = false;
    addOrder(641, 128, QStringLiteral("MOXARO"), QStringLiteral("896"));
    QVERIFY(run(QStringLiteral("update pedido set cpf='52998224725' where id_pedido=641")));
    rec.clear();
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 641));
        child<QPushButton>(&d, "pushButton")->click();
    }
    // A CPF that passes its check reaches the coupon unchanged, even though issuing it fails in
    // this case.
    QCOMPARE(documentos.last(), QStringLiteral("52998224725"));
    QVERIFY2(rec.sawText(QStringLiteral("O cupom fiscal do pedido 641 não foi emitido. O pedido foi confirmado e os seus "
                                        "tickets vão para a impressora; emita o cupom pelo detalhe do pedido.")),
             qPrintable(rec.texts().join('|')));
    QCOMPARE(scalar("select count(*) from fila_impressao where pedido=641").toInt(), 2);
    PedidoOnline::setEmissorCupom({});
    libsat = 0;
    NumVias = 1;
}

void TestPedidoOnline::acceptanceWaitsForTheSatSwitch_data()
{
    // An acceptance is held back only when it would ask for a coupon at that moment. The status -1
    // does not exist as such; it marks the row whose order is merged into a table's order and so
    // has no row left to read.
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("kitchen");
    QTest::addColumn<QString>("dados");
    QTest::addColumn<bool>("espera"); // held while the switch is unread
    QTest::addColumn<int>("esperado"); // the status once accepted
    QTest::addColumn<int>("cupons");   // coupons asked for once accepted
    const QString nada = QStringLiteral("{}");
    QTest::newRow("iFood, counter") << "IFOOD" << 128 << false << nada << true << 1 << 1;
    QTest::newRow("iFood, kitchen") << "IFOOD" << 128 << true << nada << true << 2 << 1;
    QTest::newRow("iFood, scheduled due") << "IFOOD" << 1024 << false << nada << true << 1 << 1;
    // Accepted as scheduled, it takes its coupon only when it is due.
    QTest::newRow("iFood, scheduled") << "IFOOD" << 4096 << false << nada << false << 1024 << 0;
    QTest::newRow("service, counter") << "MOXARO" << 128 << false << nada << true << 1 << 1;
    // A table order's coupon comes with the table's bill.
    QTest::newRow("service, table") << "MOXARO" << 128 << false << R"({"mesa":"5"})" << false << -1 << 0;
}

// This workstation's SAT switch could not be read at the start: an online
// order that would take its coupon now is not accepted (nothing written,
// nothing asked of the channel or the device), and the cashier is told why
// and that it is read again by itself; once read, the same click accepts it
// with its coupon. An acceptance that takes no coupon now goes on.
void TestPedidoOnline::acceptanceWaitsForTheSatSwitch()
{
    QFETCH(QString, origem);
    QFETCH(int, status);
    QFETCH(bool, kitchen);
    QFETCH(QString, dados);
    QFETCH(bool, espera);
    QFETCH(int, esperado);
    QFETCH(int, cupons);
    libsat = 2;
    NumVias = 1;
    cozinha = kitchen ? QStringLiteral("1") : QStringLiteral("0");
    // Table 5 and its open order 600 are inserted for all rows, but only the row with "mesa" in
    // its data makes use of them.
    QVERIFY(run(QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa) values "
                                "(40, 5, %1, 0)")
                     .arg(kT - 3600)));
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, id_mesa, total, horario) values "
                                "(600, 1, 40, 20, %1)")
                     .arg(kT - 3600)));
    // The order is due a minute before the clock, so the row with status 1024 counts as due and
    // not as waiting.
    addOrder(650, status, origem, QStringLiteral("897"), kT - 60, QString(), dados);
    QList<int> emitidos;
    PedidoOnline::setEmissorCupom([&](Login *, int pedido, Money, const QString &, const QString &) {
        emitidos << pedido;
        return true;
    });
    // Builds a new dialog at each call, so the second attempt reads the order again and inherits
    // nothing from the first. The order still pending also makes the closing dialog show its own
    // warning.
    auto aceitar = [] {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 650));
        child<QPushButton>(&d, "pushButton")->click();
    };
    // Counts the order actions alone, because refreshing the token may send iFood other requests
    // that say nothing about this order.
    auto acoesNosCanais = [this] {
        int n = 0;
        for (const auto &r : m_ifood.requests() + m_servico.requests())
            if (r.path.contains("/orders/"))
                ++n;
        return n;
    };
    MessageRecorder rec;
    CopiasLoja::marcar(CopiasLoja::Sat, false);
    aceitar();
    // The count below compares whole texts, so this has to match the message to the letter, order
    // number and line break included.
    const QString aviso = QStringLiteral(
        "Não foi possível ler a configuração do SAT desta estação (se ela emite cupom fiscal): o pedido 650 não "
        "foi confirmado, para não ficar sem o seu cupom.\nO programa tenta ler de novo sozinho a cada 20 segundos; "
        "confirme o pedido depois.");
    // For rows that are not held back, the single attempt above was already the final one and this
    // block is passed over; the checks after it apply to both kinds of row.
    if (espera) {
        // Told once (closing with the order still pending says so too).
        QVERIFY2(rec.texts().count(aviso) == 1, qPrintable(rec.texts().join('|')));
        QCOMPARE(orderStatus(650), status);
        QCOMPARE(acoesNosCanais(), 0);
        QVERIFY(TestHelpers::brokerOutbox().isEmpty());
        QVERIFY(emitidos.isEmpty());
        QCOMPARE(scalar("select count(*) from fila_impressao").toInt(), 0);
        // Read again: the same click accepts it.
        CopiasLoja::marcar(CopiasLoja::Sat, true);
        rec.clear();
        aceitar();
    }
    QVERIFY2(!rec.sawText(aviso), qPrintable(rec.texts().join('|')));
    if (esperado < 0) // merged into the table's order
        QCOMPARE(scalar("select count(*) from pedido where id_pedido=650").toInt(), 0);
    else
        QCOMPARE(orderStatus(650), esperado);
    QCOMPARE(emitidos, cupons ? QList<int>{650} : QList<int>());
    // The requests are not cleared between the two attempts, so one action in total proves that
    // the held attempt sent nothing and the second one did not send twice.
    QCOMPARE(acoesNosCanais(), 1);
    // init() sets the SAT switch and libsat again for the next test but leaves this function in
    // place, so removing it here is what keeps a later test from calling into variables that are
    // gone.
    PedidoOnline::setEmissorCupom({});
    CopiasLoja::marcar(CopiasLoja::Sat, true);
    libsat = 0;
}

void TestPedidoOnline::couponAfterTheAcceptanceIsCommitted()
{
    // The coupon is asked for once the acceptance is committed: the device
    // is never called inside its transaction, and a refused acceptance never
    // reaches it.
    libsat = 2;
    NumVias = 1;
    addOrder(630, 128, QStringLiteral("MOXARO"), QStringLiteral("893"));
    QList<int> pedidos;
    bool foraDaTransacao = true;
    int statusNaEmissao = 0;
    Money totalEmitido;
    // Records the state of the program at the very moment the coupon is asked for, since nothing
    // seen afterwards would show the order of the steps. The flag is combined with its earlier
    // value, so a single call inside a transaction keeps it false.
    PedidoOnline::setEmissorCupom([&](Login *, int pedido, Money total, const QString &, const QString &) {
        pedidos << pedido;
        totalEmitido = total;
        foraDaTransacao = foraDaTransacao && !Transaction::active();
        statusNaEmissao = orderStatus(pedido);
        return true;
    });
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 630));
        child<QPushButton>(&d, "pushButton")->click();
    }
    QCOMPARE(pedidos, QList<int>{630});
    // The coupon is for the order's total, to the centavo.
    QCOMPARE(totalEmitido, Money::fromCents(7000));
    QVERIFY(foraDaTransacao);
    // The status read during the call is already the final one, so nothing changes it after the
    // coupon. The next check rules out that both readings are simply the untouched 128.
    QCOMPARE(statusNaEmissao, orderStatus(630));
    QVERIFY(statusNaEmissao != 128);
    // The ticket follows the coupon.
    QVERIFY(scalar("select count(*) from fila_impressao where pedido=630").toInt() > 0);

    addOrder(631, 128, QStringLiteral("MOXARO"), QStringLiteral("894"));
    {
        // Makes updates of pedido fail for as long as the object lives. It is declared ahead of
        // the dialog and so covers the dialog's whole life, and it is gone again when the status
        // is read after the block.
        TestHelpers::RefuseWrites recusa(QStringLiteral("pedido"), TestHelpers::RefuseWrites::Update);
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 631));
        child<QPushButton>(&d, "pushButton")->click();
    }
    QCOMPARE(orderStatus(631), 128);
    // Still just the first order: the acceptance that could not be stored never got as far as the
    // coupon.
    QCOMPARE(pedidos, QList<int>{630});
    PedidoOnline::setEmissorCupom({});
    libsat = 0;
}

void TestPedidoOnline::serviceHearsOfTheAcceptanceOnlyOnceStored()
{
    // Another workstation looks at the order while the service is being
    // told: the acceptance must already be there for everyone to see.
    NumVias = 1;
    addOrder(625, 128, QStringLiteral("MOXARO"), QStringLiteral("895"));
    // A second connection is needed because a connection sees its own uncommitted changes. Only
    // another one can tell whether the acceptance was already committed.
    QSqlDatabase outra = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("outra-estacao"));
    QVERIFY(outra.open());
    // Stays -1 if the service is never called or the row cannot be read, so that neither can pass
    // for a status.
    int vistoPelaOutra = -1;
    // Runs while the program waits for the service's answer, and looks at the order at that
    // moment. It answers like the default reply does, so the acceptance carries on normally.
    m_servico.setHandler([&outra, &vistoPelaOutra](const FakeHttpServer::Request &) {
        QSqlQuery q(outra);
        if (q.exec(QStringLiteral("select status from pedido where id_pedido=625")) && q.next())
            vistoPelaOutra = q.value(0).toInt();
        return ok(R"({"status":true})");
    });
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 625));
        child<QPushButton>(&d, "pushButton")->click();
    }
    // The handler refers to the second connection, so it is taken out before that connection is
    // closed.
    m_servico.setHandler(nullptr);
    outra.close();
    QCOMPARE(vistoPelaOutra, 1);
    QCOMPARE(orderStatus(625), 1);
    QVERIFY(rec.texts().isEmpty());
}

// The service is told after the acceptance is stored, so its refusal can no longer undo it: the
// order keeps status 1, the broker message goes out and the ticket is queued, and the cashier
// merely gets a message. An iFood order behaves the other way round, as
// failedIfoodConfirmationIsShown() shows.
void TestPedidoOnline::serviceRefusalKeepsAcceptance()
{
    m_servico.setDefaultReply(ok(R"({"status":false})"));
    NumVias = 1;
    addOrder(620, 128, QStringLiteral("MOXARO"), QStringLiteral("891"));
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 620));
        child<QPushButton>(&d, "pushButton")->click();
    }
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erro na atualização de Moxaro!!!")});
    QCOMPARE(orderStatus(620), 1);
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList{QStringLiteral("status:77:891:1")});
    QCOMPARE(column(QStringLiteral("select tipo from fila_impressao")), QStringList{"0"});

    // The same refusal on a cancel: the order is cancelled here all the same.
    QVERIFY(TestHelpers::clearBrokerOutbox());
    rec.clear();
    addOrder(621, 128, QStringLiteral("MOXARO"), QStringLiteral("892"));
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 621));
        chooseReason(d, 506);
        child<QPushButton>(&d, "pushButton_rejeitar")->click();
    }
    QCOMPARE(orderStatus(621), 32);
    // The order of the two texts matters: first the question to the cashier, then the error once
    // the service has answered.
    QCOMPARE(rec.texts(), (QStringList{"Confirma cancelar Pedido", "Erro no cancelamento no Moxaro!!!"}));
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList{QStringLiteral("status:77:892:2")});
}

// ---- integration errors and roles ---------------------------------------------------------

void TestPedidoOnline::integrationErrors_data()
{
    // A row gives the error code left by the background work and the box the cashier gets for it.
    // Codes 1 and 10 show none. Title and text are compared whole, so a change of wording in the
    // dialog has to be repeated here.
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("1") << 1 << "" << "";
    QTest::newRow("2") << 2 << "Erro INTEGRAÇÃO iFood"
                       << "Erro de integração iFood\nFavor verificar pedido com erro em https://portal.example\n"
                          "Favor aprovar o(s) pedido(s) recebidos corretante.";
    QTest::newRow("3") << 3 << "Erro ORDER iFood"
                       << "Erro de ordem recebida iFood\nO cardápio do iFood, para esse pedido, está incompatível com "
                          "o PDV\nFavor verificar o pedido cancelado em https://portal.example\ne corrigir o cardápio "
                          "no iFood e/ou PDV.\nFavor aprovar o(s) pedido(s) recebidos quer foram recebidos corretamente.";
    QTest::newRow("4") << 4 << "Erro ORDER iFood"
                       << "Erro de integração Moxaro.\nFavor verificar o pedido com erro em https://loja.example.\nUma "
                          "cópia do pedido também foi enviada para o Telegram.\nFavor aprovar o(s) pedido(s) "
                          "restante(s) recebidos corretante.\nNúmero do pedido com erro:4455";
    QTest::newRow("5") << 5 << "Erro INTEGRAÇÃO iFood"
                       << "Pedido cancelado confirmado pelo Ifood\nFavor verificar pedido cancelado em "
                          "https://portal.example\nFavor aprovar o(s) pedido(s) recebidos corretante.";
    QTest::newRow("6") << 6 << "Erro TOKEN iFood" << "Erro na leitura de NOVO Token iFood";
    QTest::newRow("7") << 7 << "Erro TOKEN iFood" << "Token iFood em BRANCO";
    QTest::newRow("8") << 8 << "Erro TOKEN iFood" << "Erro na gravação de Token iFood";
    QTest::newRow("9") << 9 << "TOKEN iFood" << "Refresh Token perdeu validade. Refazer processo para novo acesso iFood!";
    QTest::newRow("10") << 10 << "" << "";
}

// Opening the dialog is all it takes to show the error. With no orders in the list, closing adds
// no warning of its own, so the recorder holds that one box or nothing.
void TestPedidoOnline::integrationErrors()
{
    QFETCH(int, codigo);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    ifood_error = codigo;
    // Code 4 is the one that comes with an order number, which ends its message.
    errorMXPedido = codigo == 4 ? 4455 : 0;
    m_servico.setDefaultReply(ok(R"({"status":true})"));
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
    }
    // The code goes back to 0 for codes without a message too, so that no error waits for the next
    // opening.
    QCOMPARE(ifood_error, 0);
    QCOMPARE(rec.texts(), texto.isEmpty() ? QStringList() : QStringList{texto});
    QCOMPARE(rec.titles(), titulo.isEmpty() ? QStringList() : QStringList{titulo});
    // The order the shop could not take in is reported once the service answers.
    QCOMPARE(m_servico.requestsTo(QStringLiteral("/api/orders/aproveorder")).size(), codigo == 4 ? 1 : 0);
    QCOMPARE(errorMXPedido, 0);
}

void TestPedidoOnline::refusedOrdersShownAndReported()
{
    // init() does not empty this table, so the test does it at the start and once more before its
    // last check.
    QVERIFY(m_db.clear({QStringLiteral("pedido_recusado")}));
    const QJsonDocument doc(QJsonObject{{"id", "x"}});
    // One refused two days ago, a web order an hour ago (not reported yet)
    // and an iFood order a minute ago.
    Clock::set(kNow.addDays(-2));
    // registrar() is not given a time, so the clock is moved before each call to give the orders
    // different ages. The one from two days ago must appear neither in the box nor in the list.
    QVERIFY(PedidoRecusado::registrar(PedidoRecusado::kIfood, QStringLiteral("o-velho"), QStringLiteral("antigo"), doc));
    Clock::set(kNow.addSecs(-3600));
    QVERIFY(PedidoRecusado::registrar(PedidoRecusado::kServico, QStringLiteral("4471"),
                                      QStringLiteral("\"valor\" = \"abc\": não é um valor em reais."), doc));
    Clock::set(kNow.addSecs(-60));
    QVERIFY(PedidoRecusado::registrar(PedidoRecusado::kIfood, QStringLiteral("o-x"),
                                      QStringLiteral("item 1 (P1) \"unitPrice\" = -40: valor negativo."), doc));
    Clock::set(kNow);
    ifood_error = 2;
    MessageRecorder rec;
    {
        PedidoOnline d;
        // Opening shows a single box, which joins the integration error with the refused orders
        // instead of showing one box for each.
        d.SetValue(nullptr, 0);
        // The cashier's box names each refused order and why.
        QCOMPARE(rec.count(), 1);
        const QString texto = rec.texts().first();
        QVERIFY2(texto.contains(QLatin1String("iFood o-x: item 1 (P1) \"unitPrice\" = -40: valor negativo.")),
                 qPrintable(texto));
        QVERIFY2(texto.contains(QLatin1String("Loja online 4471: \"valor\" = \"abc\"")), qPrintable(texto));
        QVERIFY(!texto.contains(QLatin1String("o-velho")));
        // And the list shows them under the orders, the latest first.
        auto *view = child<QTableView>(&d, "tableView_recusados");
        QVERIFY(!view->isHidden());
        QVERIFY(!child<QLabel>(&d, "label_recusados")->isHidden());
        // The iFood order was refused one minute ago and the web order an hour ago, so the iFood
        // order comes first although it was registered last. Column 1 is the channel, column 2 the
        // order's id in that channel and column 3 the reason.
        QCOMPARE(TestHelpers::modelColumn(*view->model(), 2), (QStringList{"o-x", "4471"}));
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("iFood"));
        QCOMPARE(view->model()->index(1, 3).data().toString(),
                 QStringLiteral("\"valor\" = \"abc\": não é um valor em reais."));
        // The web shop hears that its order was not taken.
        const auto avisos = m_servico.requestsTo(QStringLiteral("/api/orders/aproveorder"));
        // One report for two refused orders: only the web shop's own order is reported to it.
        QCOMPARE(avisos.size(), 1);
        const QJsonObject corpo = QJsonDocument::fromJson(avisos.first().body).object();
        QCOMPARE(corpo["id_pedido"].toInt(), 4471);
        QCOMPARE(corpo["status"].toInt(), 2);
        // This mark is what keeps the same order from being reported again when the dialog is next
        // opened.
        QCOMPARE(scalar(QStringLiteral("select avisado from pedido_recusado where id_externo='4471'")).toInt(), 1);

        // One refused while the list is open shows at the next refresh.
        Clock::set(kNow.addSecs(30));
        QVERIFY(PedidoRecusado::registrar(PedidoRecusado::kServico, QStringLiteral("4472"),
                                          QStringLiteral("O pedido não tem itens (\"itens\" vazio)."), doc));
        // The order was registered thirty seconds after the others were listed, so the refresh has
        // to put it on top without losing the two already there.
        TestHelpers::click(&d, "pushButton_atualizar");
        QCOMPARE(TestHelpers::modelColumn(*view->model(), 2), (QStringList{"4472", "o-x", "4471"}));
    }
    // Opened again: only the order not reported yet is reported.
    rec.clear();
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
    }
    const auto avisos = m_servico.requestsTo(QStringLiteral("/api/orders/aproveorder"));
    // Counted since the start of the test: one report for 4471 and one for 4472. Reporting 4471 a
    // second time would make it three.
    QCOMPARE(avisos.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(avisos.last().body).object()["id_pedido"].toInt(), 4472);

    // Nothing refused: the list has no room for it.
    QVERIFY(m_db.clear({QStringLiteral("pedido_recusado")}));
    PedidoOnline d;
    d.SetValue(nullptr, 0);
    QVERIFY(child<QTableView>(&d, "tableView_recusados")->isHidden());
    QVERIFY(child<QLabel>(&d, "label_recusados")->isHidden());
}

// A role other than the cashier's may look and cancel but not accept. The pending integration
// error has to stay at 7, because clearing it here would hide it from the cashier who opens the
// list next. The printer can still be chosen under this role.
void TestPedidoOnline::otherRoleCannotAccept()
{
    logIn(Gerente);
    ifood_error = 7;
    addOrder(630, 128, QStringLiteral("IFOOD"), QStringLiteral("if-1"));
    MessageRecorder rec;
    PedidoOnline d;
    d.SetValue(nullptr, 0);
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Somente Caixa pode receber pedido online!")});
    QCOMPARE(ifood_error, 7);
    QVERIFY(child<QComboBox>(&d, "comboBox_prtonline")->isEnabled());
    QVERIFY(clickOrder(d, 630));
    QVERIFY(!child<QPushButton>(&d, "pushButton")->isEnabled());
    QVERIFY(child<QPushButton>(&d, "pushButton_rejeitar")->isEnabled());
    rec.clear();
    d.findChild<QPushButton *>(QStringLiteral("pushButton_rejeitar"))->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor escolher/escrever um motivo para cancelamento")});
    QCOMPARE(orderStatus(630), 128);
}

// iFood is asked before anything is stored, so a refusal leaves the order exactly as it was:
// status 128, its payment, and no ticket although two copies are set. The cashier sees one box
// with the order's number and can try again.
void TestPedidoOnline::failedIfoodConfirmationIsShown()
{
    m_ifood.setDefaultReply(refused());
    NumVias = 2;
    addOrder(640, 128, QStringLiteral("IFOOD"), QStringLiteral("if-1"));
    MessageRecorder rec;
    PedidoOnline d;
    d.SetValue(nullptr, 0);
    QVERIFY(clickOrder(d, 640));
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.sawText(QStringLiteral("O iFood não confirmou o pedido 640.")));
    QCOMPARE(orderStatus(640), 128);
    QCOMPARE(payments(640), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), 0);
    // The selection is gone: a second accept needs a new click.
    rec.clear();
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor selecionar um pedido para confirmação.")});
}

// A cancellation that iFood turns down must not be stored, or the shop would drop an order that
// iFood still counts as open. Both kinds are tried: the shop's own cancellation with a reason, and
// the answer to a customer's request.
void TestPedidoOnline::refusedIfoodCancelKeepsOrder()
{
    m_ifood.setDefaultReply(refused());
    addOrder(650, 128, QStringLiteral("IFOOD"), QStringLiteral("if-1"));
    addOrder(651, 8192, QStringLiteral("IFOOD"), QStringLiteral("if-2"), kT - 600, QString(), QStringLiteral("{}"), 1);
    ifoodVersao = QStringLiteral("3");
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 650));
        chooseReason(d, 801);
        // This reason leaves the text field empty, where others such as 508 fill it in. The
        // cancellation is sent all the same, with empty details.
        QVERIFY(child<QLineEdit>(&d, "lineEdit_motivo")->text().isEmpty());
        child<QPushButton>(&d, "pushButton_rejeitar")->click();
        QVERIFY(rec.sawText(QStringLiteral("O iFood não aceitou a resposta do pedido 650.")));
        QVERIFY(child<QLineEdit>(&d, "lineEdit_motivo")->text().isEmpty());
        // Cleared so that the next message can come only from the second order.
        rec.clear();
        QVERIFY(clickOrder(d, 651));
        child<QPushButton>(&d, "pushButton_rejeitar")->click();
        QVERIFY(rec.sawText(QStringLiteral("O iFood não aceitou a resposta do pedido 651.")));
    }
    QCOMPARE(orderStatus(650), 128);
    QCOMPARE(payments(650), 1);
    QCOMPARE(orderStatus(651), 8192);
    QCOMPARE(payments(651), 1);
    QCOMPARE(m_ifood.requestsTo(QStringLiteral("/v3.0/orders/if-1/statuses/cancellationRequested")).size(), 1);
    const QJsonObject body =
        QJsonDocument::fromJson(m_ifood.requestsTo(QStringLiteral("/v3.0/orders/if-1/statuses/cancellationRequested"))
                                    .first()
                                    .body)
            .object();
    // The POS interface takes the code as a number, unlike the merchant interface, which takes
    // text.
    QCOMPARE(body.value(QStringLiteral("cancellationCode")).toInt(), 801);
    QCOMPARE(body.value(QStringLiteral("details")).toString(), QString());
}

// Cancelling an order in this status sends iFood no request, and yet without a token it is
// refused: status and payment stay as they are. The reason is filled in by the click on the order
// and the accept button is off. The text field is emptied even though the cancellation failed.
void TestPedidoOnline::emptyTokenCancelIsShown()
{
    iFood_token.clear();
    addOrder(660, 32384, QStringLiteral("IFOOD"), QStringLiteral("if-1"));
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 660));
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_motivo")->text(),
                 QStringLiteral("Cliente final solicitou o cancelamento do pedido"));
        QVERIFY(!child<QPushButton>(&d, "pushButton")->isEnabled());
        child<QPushButton>(&d, "pushButton_rejeitar")->click();
        QVERIFY(child<QLineEdit>(&d, "lineEdit_motivo")->text().isEmpty());
    }
    QVERIFY(rec.sawText(QStringLiteral("Token iFood em BRANCO\nO pedido não foi cancelado.")));
    QCOMPARE(orderStatus(660), 32384);
    QCOMPARE(payments(660), 1);
}

void TestPedidoOnline::reasonRules()
{
    addOrder(670, 128, QStringLiteral("IFOOD"), QStringLiteral("if-1"));
    MessageRecorder rec;
    PedidoOnline d;
    d.SetValue(nullptr, 0);
    auto *combo = child<QComboBox>(&d, "comboBox_motivoCancel");
    // The reasons are held by code, not by position, so both the count and one entry near the end
    // are checked. Code 510 is deliberately not among them.
    QCOMPARE(combo->count(), 16);
    QCOMPARE(combo->itemData(14).toInt(), 805);
    QCOMPARE(combo->itemText(14), QStringLiteral("Restaurante sem motoboy"));
    QCOMPARE(combo->findData(510), -1);
    QVERIFY(!child<QPushButton>(&d, "pushButton_rejeitar")->isEnabled());
    chooseReason(d, 508);
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_motivo")->text(), QStringLiteral("Fora do horário do delivery"));
    QVERIFY(child<QPushButton>(&d, "pushButton_rejeitar")->isEnabled());
    // A reason without an order.
    child<QPushButton>(&d, "pushButton_rejeitar")->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor selecionar um pedido para cancelamento.")});
    // Taking the reason back disables the cancel button again and empties the text, so a reason
    // chosen earlier cannot be used by accident.
    chooseReason(d, 0);
    QVERIFY(!child<QPushButton>(&d, "pushButton_rejeitar")->isEnabled());
    QVERIFY(child<QLineEdit>(&d, "lineEdit_motivo")->text().isEmpty());
    // A "Não" to the confirmation changes nothing.
    QVERIFY(clickOrder(d, 670));
    chooseReason(d, 502);
    rec.clear();
    rec.answerNao();
    child<QPushButton>(&d, "pushButton_rejeitar")->click();
    QCOMPARE(orderStatus(670), 128);
    // The question comes before the first contact with iFood, so after a "Não" there is no request
    // at all.
    QVERIFY(m_ifood.requests().isEmpty());
    QVERIFY(d.findChild<QTableView *>(QStringLiteral("tableView_incoming"))->isColumnHidden(3));
    QVERIFY(!d.findChild<QTableView *>(QStringLiteral("tableView_incoming"))->isColumnHidden(28));
    // The lines of the clicked order, flavours marked.
    auto *linhas = child<QTableView>(&d, "tableView_detalhe")->model();
    QCOMPARE(linhas->rowCount(), 2);
    // The line has fracao 2, so it is shown as "1/2" in front of the flavour.
    QCOMPARE(linhas->index(0, 1).data().toString(), QStringLiteral("1/2 CALABRESA"));
    rec.clear();
    rec.answerSim();
    // The reason is chosen again but the order is not clicked again: unlike after a failed
    // confirmation, the selection survives a "Não".
    chooseReason(d, 502);
    child<QPushButton>(&d, "pushButton_rejeitar")->click();
    QCOMPARE(orderStatus(670), 32);
}

// This role can cancel only after somebody else confirms with a password. Closing the password
// dialog leaves the order untouched and sends nothing; the manager's confirmation lets the same
// cancellation through.
void TestPedidoOnline::operatorCancelNeedsSupervisor()
{
    logIn(Operador);
    addOrder(680, 128, QStringLiteral("MOXARO"), QStringLiteral("893"));
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(clickOrder(d, 680));
        chooseReason(d, 507);
        // Has to be set up before the click: the password dialog is modal, so click() does not
        // return until it has been closed.
        whenModal<PassWord>([](PassWord *dlg) { dlg->findChild<QPushButton *>(QStringLiteral("pushButton_cancelar"))->click(); });
        child<QPushButton>(&d, "pushButton_rejeitar")->click();
        QCOMPARE(orderStatus(680), 128);
        QVERIFY(m_servico.requests().isEmpty());

        // After the first attempt is given up, the order and the reason are both chosen afresh.
        QVERIFY(clickOrder(d, 680));
        chooseReason(d, 507);
        whenModal<PassWord>([](PassWord *dlg) {
            auto *combo = dlg->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
            // The user is found by the id stored in the entry, not by the name shown.
            combo->setCurrentIndex(combo->findData(int(Gerente)));
            dlg->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("2222"));
            dlg->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        });
        child<QPushButton>(&d, "pushButton_rejeitar")->click();
    }
    QCOMPARE(orderStatus(680), 32);
    // One request in all, from the confirmed attempt.
    QCOMPARE(m_servico.requests().size(), 1);
}

// Compares closing an empty list, which gives no message, with closing while an order waits for an
// answer, which warns the cashier. The alarm flag goes off as soon as the dialog opens, before
// anything is clicked.
void TestPedidoOnline::closeRules()
{
    MessageRecorder rec;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QCOMPARE(child<QLabel>(&d, "label_configMx")->text(), QStringLiteral("Moxaro: LIGADO"));
        QCOMPARE(child<QLabel>(&d, "label_configIfood")->text(), QStringLiteral("IFOOD Desligado"));
        child<QPushButton>(&d, "pushButton_fechar")->click();
        QCOMPARE(child<QPushButton>(&d, "pushButton_fechar")->text(), QStringLiteral("Fechando..."));
    }
    QVERIFY(rec.texts().isEmpty());
    addOrder(690, 128, QStringLiteral("IFOOD"), QStringLiteral("if-1"));
    ifood_alarme = true;
    {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        QVERIFY(!ifood_alarme);
        child<QPushButton>(&d, "pushButton_fechar")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Existem pedidos a serem Confirmados ou Cancelados")});
        child<QPushButton>(&d, "pushButton_atualizar")->click();
        QVERIFY(MX_NewOrder);
    }
    // Counted after the block, because the dialog warns again in its destructor while the order is
    // still open: one box from the button and one from closing.
    QCOMPARE(rec.count(), 2);
}

// ---- iFood status actions ----------------------------------------------------------------

void TestPedidoOnline::ifoodStatusActions_data()
{
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QString>("obsfinal");
    QTest::addColumn<QString>("caminho");
    const QString takeout = QStringLiteral("a:b:c:d:e:f:g:h:TAKEOUT:");
    // The path depends on the version and on the ninth field of the text. TAKEOUT there gives
    // readyToPickup, and a text with only eight fields or none falls back to dispatch. In the POS
    // interface "delivery" is recognised in lower case too. The slash in the id "x/1" must go out
    // as %2F, or it would split the path into one part more.
    QTest::newRow("merchant, takeout") << "4" << takeout << "/order/v1.0/orders/x%2F1/readyToPickup";
    QTest::newRow("merchant, 8 fields") << "4" << "a:b:c:d:e:f:g:h" << "/order/v1.0/orders/x%2F1/dispatch";
    QTest::newRow("pos, empty") << "3" << "" << "/v1.0/orders/x%2F1/statuses/dispatch";
    QTest::newRow("pos, lower case") << "" << "a:b:c:d:e:f:g:h:delivery" << "/v2.0/orders/x%2F1/statuses/readyToDeliver";
}

void TestPedidoOnline::ifoodStatusActions()
{
    QFETCH(QString, versao);
    QFETCH(QString, obsfinal);
    QFETCH(QString, caminho);
    ifoodVersao = versao;
    // The POS token is this workstation's, still counting down.
    QVERIFY(Utility::atualStatusIfood(QStringLiteral("x/1"), obsfinal));
    QStringList caminhos;
    for (const auto &r : m_ifood.requests())
        if (r.path.contains("/orders/"))
            caminhos << QString::fromLatin1(r.path);
    QCOMPARE(caminhos, QStringList{caminho});
    // The token in the header is the one set by init(), which the call picks up without being
    // given it.
    QCOMPARE(m_ifood.requestsTo(caminho).first().headers.value("authorization"), QByteArray("bearer tok"));
}

// Calls the iFood functions directly with an empty token as the last argument. Most of the checks
// count requests as well as results, because a function may report failure without having tried to
// send anything.
void TestPedidoOnline::ifoodActionsWithoutToken()
{
    ifoodVersao = QStringLiteral("4");
    QVERIFY(!Utility::readyToDeliver(QStringLiteral("o1"), QString()));
    QVERIFY(!Utility::cancellationRequested(509, QStringLiteral("x"), QStringLiteral("o1"), QString()));
    QVERIFY(m_ifood.requests().isEmpty());
    // The confirmation still goes, without the header.
    QVERIFY(Utility::getConfirmation(QStringLiteral("o1"), QString()));
    QCOMPARE(m_ifood.requests().size(), 1);
    QVERIFY(!m_ifood.requests().first().headers.contains("authorization"));
    // Merchant API: no answer to a customer's request, and no "delivery".
    QVERIFY(!Utility::cancellationAccepted(QStringLiteral("o1"), QStringLiteral("tok")));
    QVERIFY(!Utility::cancellationDenied(QStringLiteral("o1"), QStringLiteral("tok")));
    // Reports success although nothing is sent, which the unchanged count of one request right
    // below confirms.
    QVERIFY(Utility::delivery(QStringLiteral("o1"), QStringLiteral("tok")));
    QCOMPARE(m_ifood.requests().size(), 1);
    m_ifood.setDefaultReply(refused());
    ifoodVersao = QStringLiteral("3");
    // The server now answers 500, so the result is false, but this time the request did go out, as
    // its path shows.
    QVERIFY(!Utility::iFood_Integration2(QStringLiteral("o1"), QStringLiteral("tok")));
    QCOMPARE(m_ifood.requests().last().path, QByteArray("/v1.0/orders/o1/statuses/integration"));
}

// ---- reduced sales cart ----------------------------------------------------------------------

namespace {
// Finds the rows by the code in column 1 and selects the cell in column 2. The earlier selection
// in the catalogue is dropped first, so a call always leaves exactly the codes it was given, as
// far as they are listed.
void selectCatalogue(Confeccao &c, const QStringList &codes)
{
    auto *view = child<QTableView>(&c, "tableView_cardapio_2");
    QAbstractItemModel *m = view->model();
    view->selectionModel()->clearSelection();
    for (int r = 0; r < m->rowCount(); ++r)
        if (codes.contains(m->index(r, 1).data().toString()))
            view->selectionModel()->select(m->index(r, 2), QItemSelectionModel::Select);
}

// The slot is given an empty index, so it can only work from what is selected. Call
// selectCatalogue() first.
void doubleClickCatalogue(Confeccao &c)
{
    QMetaObject::invokeMethod(&c, "on_tableView_cardapio_2_doubleClicked", Q_ARG(QModelIndex, QModelIndex()));
}

// Answers the extras dialog with OK and adds nothing. It must be called before the double click
// that completes an item, since that dialog is modal.
void okExtras()
{
    whenModal<InserirExtras>([](InserirExtras *d) { d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click(); });
}

// Returns one entry for each row, with an empty text where the cell has no item, so positions in
// the list match the rows on screen.
QStringList cartColumn(Confeccao &c, int col)
{
    auto *t = child<QTableWidget>(&c, "tableWidget_carrinho_2");
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, col) ? t->item(r, col)->text() : QString());
    return out;
}

// Writes straight to the table, without the open screen noticing. Rows with the same chave_item
// form one item, such as two flavours and their border. The user comes from the session, so
// logIn() must have run.
void addCartRow(int cardapio, float preco, int hora, int chave, const QString &host = kHost)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac,"
                             " chave_item) values (:u, :c, 1, '', :h, :p, :host, 1, :k)"));
    q.bindValue(QStringLiteral(":u"), user_id);
    q.bindValue(QStringLiteral(":c"), cardapio);
    q.bindValue(QStringLiteral(":h"), hora);
    q.bindValue(QStringLiteral(":p"), preco);
    q.bindValue(QStringLiteral(":host"), host);
    q.bindValue(QStringLiteral(":k"), chave);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}
} // namespace

void TestPedidoOnline::cartPricing_data()
{
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("valor");
    // The flavours cost 30 and 40. The highest price gives 40 and the average (30 + 40) / 2 = 35.
    QTest::newRow("highest") << 0 << "40";
    QTest::newRow("average") << 2 << "35";
}

// Follows an item of two flavours from the catalogue into the cart under both price rules. The
// rule is set in the config global before the screen is built.
void TestPedidoOnline::cartPricing()
{
    QFETCH(int, opcao);
    QFETCH(QString, valor);
    config = opcao;
    MessageRecorder rec;
    Confeccao c;
    c.SetValues(nullptr);
    QCOMPARE(child<QLabel>(&c, "label_total_2")->text(), QStringLiteral("0,00"));
    // The first flavour waits in the selection; the second completes the item.
    selectCatalogue(c, {QStringLiteral("101")});
    doubleClickCatalogue(c);
    QCOMPARE(child<QTableWidget>(&c, "tableWidget_selecao_2")->rowCount(), 1);
    // The first half is held on screen only; the cart table gets nothing until the item is
    // complete.
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
    // The same entry again adds nothing.
    doubleClickCatalogue(c);
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Máximo de seleção")});
    rec.clear();
    // Clears the selection in the catalogue, but the first flavour is kept in the separate
    // selection table and is still there to be completed.
    selectCatalogue(c, {QStringLiteral("102")});
    okExtras();
    doubleClickCatalogue(c);
    QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QCOMPARE(child<QTableWidget>(&c, "tableWidget_selecao_2")->rowCount(), 0);
    QCOMPARE(cartColumn(c, 2), (QStringList{"1/2 CALABRESA", "1/2 MUSSARELA"}));
    // Quantity and price stand on the first line of the item alone. The second half stays blank,
    // so the item is not counted twice.
    QCOMPARE(cartColumn(c, 0), (QStringList{"1.000", ""}));
    QCOMPARE(cartColumn(c, 6), (QStringList{valor, ""}));
    QCOMPARE(cartColumn(c, 7), (QStringList{valor, ""}));
    QCOMPARE(child<QLabel>(&c, "label_valor_2")->text(), valor + QStringLiteral(".00"));
    QCOMPARE(child<QLabel>(&c, "label_total_2")->text(), valor + QStringLiteral(".00"));

    // An entry sold by weight is refused with the others.
    selectCatalogue(c, {QStringLiteral("101"), QStringLiteral("103")});
    doubleClickCatalogue(c);
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Item com venda fracionada")});
    QCOMPARE(child<QTableWidget>(&c, "tableWidget_selecao_2")->rowCount(), 0);
}

// Opening the screen empties the cart of this workstation only. The row of caixa2 must survive,
// because another till may be in the middle of a sale.
void TestPedidoOnline::openingKeepsOtherWorkstations()
{
    addCartRow(1, 30, 100, 100, kHost);
    addCartRow(2, 40, 100, 101, QStringLiteral("caixa2"));
    MessageRecorder rec;
    Confeccao c;
    c.SetValues(nullptr);
    QCOMPARE(column(QStringLiteral("select hostname from cart")), QStringList{QStringLiteral("caixa2")});
    QCOMPARE(child<QTableWidget>(&c, "tableWidget_carrinho_2")->rowCount(), 0);
}

void TestPedidoOnline::deletesOrphanAddOns()
{
    MessageRecorder rec;
    Confeccao c;
    c.SetValues(nullptr);
    // Item A: one pizza with its border; item B: two flavours and a border.
    addCartRow(1, 30, 100, 100);
    addCartRow(3, 8, 100, 100);
    addCartRow(1, 30, 200, 200);
    addCartRow(2, 40, 200, 200);
    addCartRow(3, 8, 200, 200);
    // "Não" only clears the selection; the cart is read again by a delete.
    rec.answerNao();
    child<QPushButton>(&c, "pushButton_limparcarrinho_2")->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Confirma?")});
    rec.clear();
    child<QPushButton>(&c, "pushButton_apagaritemcarrinho_2")->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Nenhum item selecionado")});

    // Opening again empties this workstation's cart; rows put in afterwards
    // come on screen with the next item through the flavours dialog.
    Confeccao c2;
    // The first screen's rows were written behind its back, and a second opening clears them
    // because they carry this workstation's name.
    c2.SetValues(nullptr);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
    addCartRow(1, 30, 100, 100);
    addCartRow(3, 8, 100, 100);
    addCartRow(1, 30, 200, 200);
    addCartRow(2, 40, 200, 200);
    addCartRow(3, 8, 200, 200);
    // Both flavours are selected at once, so a single double click completes the item. It also
    // makes the screen read the whole cart again, including the rows written directly.
    selectCatalogue(c2, {QStringLiteral("101"), QStringLiteral("102")});
    okExtras();
    doubleClickCatalogue(c2);
    auto *cart = child<QTableWidget>(&c2, "tableWidget_carrinho_2");
    // Two rows of item A, three of item B, and the two halves just bought.
    QCOMPARE(cart->rowCount(), 7);
    // Delete A's pizza: its border goes too. Delete one flavour of B: the
    // other flavour and the border stay, priced alone.
    cart->selectionModel()->select(cart->model()->index(0, 2), QItemSelectionModel::ClearAndSelect);
    // Row 0 is A's pizza and row 2 is B's first flavour, since A takes rows 0 and 1. The second
    // call adds to the selection, so both are deleted in one go.
    cart->selectionModel()->select(cart->model()->index(2, 2), QItemSelectionModel::Select);
    rec.clear();
    child<QPushButton>(&c2, "pushButton_apagaritemcarrinho_2")->click();
    QVERIFY(rec.texts().isEmpty());
    // MUSSARELA loses its "1/2" because it is now the whole item, and its price appears on its own
    // line. What is left adds up to 40 + 8 + 40 = 88.
    QCOMPARE(cartColumn(c2, 2), (QStringList{"MUSSARELA", "BORDA CHEDDAR", "1/2 CALABRESA", "1/2 MUSSARELA"}));
    QCOMPARE(cartColumn(c2, 7), (QStringList{"40", "8", "40", ""}));
    QCOMPARE(child<QLabel>(&c2, "label_valor_2")->text(), QStringLiteral("88.00"));

    // "Sim" on the whole cart empties it.
    rec.answerSim();
    child<QPushButton>(&c2, "pushButton_limparcarrinho_2")->click();
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
    QCOMPARE(child<QLabel>(&c2, "label_valor_2")->text(), QStringLiteral("0.00"));
}

// Goes through the choice of a telephone customer: given up once, then made, then taken back. The
// function set here replaces the customer dialog and is shared by all screens, so it is removed
// before the test ends and its counter goes away.
void TestPedidoOnline::telephoneCustomerFee()
{
    int chamadas = 0;
    Confeccao::setEscolheCliente([&chamadas](Login *, const QString &, int *cliente, int *endereco) {
        ++chamadas;
        if (chamadas == 1)
            return false; // closed without a customer
        *cliente = 9;
        *endereco = 21;
        return true;
    });
    MessageRecorder rec;
    {
        Confeccao c;
        c.SetValues(nullptr);
        auto *combo = child<QComboBox>(&c, "comboBox_atendimento");
        QVERIFY(child<QPushButton>(&c, "pushButton_alterarcadastro")->isEnabled());
        QMetaObject::invokeMethod(&c, "on_comboBox_atendimento_activated", Q_ARG(int, 1));
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(child<QLabel>(&c, "label_nomecliente_3")->text(), QStringLiteral("Balcão"));
        combo->setCurrentIndex(1);
        QMetaObject::invokeMethod(&c, "on_comboBox_atendimento_activated", Q_ARG(int, 1));
        // The name is stored as "Maria" and shown in capitals.
        QCOMPARE(child<QLabel>(&c, "label_nomecliente_3")->text(), QStringLiteral("MARIA"));
        QCOMPARE(child<QLabel>(&c, "label_ruacliente_3")->text(), QStringLiteral("Rua A, 10"));
        QCOMPARE(child<QLabel>(&c, "label_obscliente")->text(), QStringLiteral("portao azul"));
        // The fee is looked up through the customer's address: address 21 points to street 500,
        // whose fee is 6.5. The cart is empty, so the total is the fee alone.
        QCOMPARE(child<QLabel>(&c, "label_valorentrega_2")->text(), QStringLiteral("6.50"));
        QCOMPARE(child<QLabel>(&c, "label_total_2")->text(), QStringLiteral("6.50"));
        QVERIFY(child<QCheckBox>(&c, "checkBox_viagem")->isChecked());
        // Back to the counter: no fee in the total, the fee label keeps its text.
        combo->setCurrentIndex(0);
        QMetaObject::invokeMethod(&c, "on_comboBox_atendimento_activated", Q_ARG(int, 0));
        QCOMPARE(child<QLabel>(&c, "label_total_2")->text(), QStringLiteral("0.00"));
        QCOMPARE(child<QLabel>(&c, "label_valorentrega_2")->text(), QStringLiteral("6.50"));
        QVERIFY(!child<QPushButton>(&c, "pushButton_alterarcadastro")->isEnabled());
    }
    Confeccao::setEscolheCliente(nullptr);
    // With the customer function removed, a new screen starts with this button disabled, whereas
    // in the first block it was enabled from the start.
    Confeccao c;
    QVERIFY(!child<QPushButton>(&c, "pushButton_alterarcadastro")->isEnabled());
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPedidoOnline)
#include "tst_pedidoonline.moc"
