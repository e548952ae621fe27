// The iFood store list against the private MariaDB and a local server
// standing in for iFood's merchant API: the stores read and switched on,
// switched off and on again by a double click, a new read that keeps each
// store's switch, failed reads and refused writes that keep the list, the
// polling that asks only for the stores switched on (and nothing at all
// while every store is off), and the settings dialog's button.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "online/ifood.h"
#include "online/ifood_lojas.h"
#include "online/ifoodclient.h"
#include "online/ifoodpolling.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::column;
using TestHelpers::json;
using TestHelpers::RefuseWrites;

namespace {

// The leading "/m" comes from the address initTestCase stores under ifood/merchantBase, and "/p"
// from ifood/posBase. A request reaches these paths only if the program builds its address from
// those settings.
const QString kMerchants = QStringLiteral("/m/merchant/v1.0/merchants");
const QString kEvents = QStringLiteral("/m/order/v1.0/events:polling");
// Compared in full, line break included, against the text of the message box, so any change to the
// wording in the dialog has to be made here as well.
const QString kFalhaLeitura = QStringLiteral("Não foi possível ler as lojas do iFood.\nA lista de lojas foi mantida.");

// The stores come in id order, so the order of the reply, of the rows on screen and of "order by
// id" in the table are the same for this list. pollingFollowsTheSwitches uses a list in the
// opposite order to tell them apart.
const QByteArray kDuasLojas = R"([{"id": "m-1", "name": "Centro", "corporateName": "Pizzas Centro Ltda"},
                                   {"id": "m-2", "name": "Praia", "corporateName": "Pizzas Praia Ltda"}])";

// The view is looked up by its object name, and the helpers below ask it for its model on every
// call. A test therefore never reads a model kept from before a read or a switch.
QTableView *tabela(ifood_lojas &d)
{
    return child<QTableView>(&d, "tableView");
}

// The list on screen: "Nome/ID/Loja" per row.
QStringList naTela(ifood_lojas &d)
{
    // Column 1, the company, is left out, and so is column 4, the hidden row key. A row reads like
    // "Centro/m-1/ATIVA"; an ativa value without a text of its own leaves the end empty, as in
    // "Serra/m-3/".
    QStringList out;
    QAbstractItemModel *m = tabela(d)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << QStringLiteral("%1/%2/%3")
                   .arg(m->index(r, 0).data().toString(), m->index(r, 2).data().toString(),
                        m->index(r, 3).data().toString());
    return out;
}

// The table: "key:id:ativa:name:corporateName" per row, by merchant id.
QStringList naTabela()
{
    // In MariaDB concat gives NULL as soon as one part is NULL, so a row compared here needs all
    // five columns filled. Sorting by the merchant id keeps the order fixed whatever the row keys
    // are.
    return column(QStringLiteral("select concat(id_ifoodlojas, ':', id, ':', ativa, ':', name, ':', corporateName)"
                                 " from ifood_lojas order by id"));
}

// Calls the dialog's slot by name with the row's first cell instead of sending mouse events. The
// QVERIFY and QFAIL in here return only from this helper: a failure is recorded, but the test that
// called it goes on to its next line.
void duploClique(ifood_lojas &d, const QString &id)
{
    QAbstractItemModel *m = tabela(d)->model();
    // The row is searched by the id shown in column 2, not by position, so the tests do not depend
    // on the order of the list.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 2).data().toString() == id) {
            // invokeMethod returns false when the slot's name or its parameter type does not
            // match, which is how a renamed slot shows up here.
            QVERIFY(QMetaObject::invokeMethod(&d, "on_tableView_doubleClicked", Q_ARG(QModelIndex, m->index(r, 0))));
            // Leaves as soon as the slot has run: the slot may have reloaded the list, so neither
            // m nor the row count can be relied on for another turn of the loop.
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("loja %1 não está na tela").arg(id)));
}

} // namespace

// QtTest runs init before every test function and before every data row, so the tests share the
// server, the database and the program's global variables but each starts from the same contents.
// A global that a test changes and init does not set would reach the next test.
class TestIfoodLojas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void storesReadSwitchedOn();
    void doubleClickSwitches();
    void newReadKeepsEachSwitch();
    void accountWithoutStoresEmptiesTheList();
    void failedReadKeepsTheList_data();
    void failedReadKeepsTheList();
    void refusedWriteKeepsTheList();
    void pollingFollowsTheSwitches();
    void settingsButtonOpensTheList();

private:
    // The checks after a call run without waiting for anything, so the whole read, its message box
    // included, has to be over when click() returns.
    void lerLojas(ifood_lojas &d) { child<QPushButton>(&d, "pushButton_lerlojas")->click(); }

    TestDatabase m_db;
    FakeHttpServer m_server;
    QTemporaryDir m_dir;
};

void TestIfoodLojas::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the first InstallSettings call below, so that the settings written by this test
    // go with a file in the temporary folder.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    // The same name stands in the hostname column of the ifood row and in ifood_hostname, both set
    // by init. The three have to agree for this machine to count as the one that talks to iFood.
    Workstation::setHostName(QStringLiteral("caixa-ifood"));
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    // Bounds the "no answer" row of failedReadKeepsTheList, in which the server stays silent and
    // only the time limit ends the read.
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 800);
}

void TestIfoodLojas::cleanupTestCase()
{
    Workstation::setHostName(QString());
    Clock::set(QDateTime());
}

void TestIfoodLojas::init()
{
    // The tables are emptied before the row below goes in, so exactly one iFood account exists in
    // each test.
    QVERIFY(m_db.clear({"ifood", "ifood_lojas", "config"}));
    // An authorised account whose token is still good.
    QVERIFY(m_db.exec("insert into ifood (client_id, client_secret, hostname, ativo, token, tk_expire, rftoken,"
                      " rftk_expire) values ('cli', 'sec', 'caixa-ifood', 1, 'tok-lojas', '2026-12-19 12:00:00',"
                      " 'rf', '2026-12-22 10:00:00')"));
    m_server.clearRequests();
    m_server.setHandler(nullptr);
    // A path that no test prepared answers 404, so a request sent to a wrong address counts as a
    // failed read and not as an empty answer.
    m_server.setDefaultReply(json("{}", 404));
    m_server.setReply(kMerchants, json(kDuasLojas));
    m_server.setReply(kEvents, json("[]"));
    // At 10:30 the stored token, good until 12:00, has 90 minutes left. Moving the clock past noon
    // would make 'tok-lojas' an expired token, and storesReadSwitchedOn expects to see it in the
    // request.
    Clock::set(QDateTime(QDate(2026, 12, 19), QTime(10, 30)));
    ifoodVersao = QStringLiteral("4");
    ifood_disponivel = QStringLiteral("AVAILABLE");
    ifood_ativo = true;
    ifood_clientid = QStringLiteral("cli");
    ifood_clientsecret = QStringLiteral("sec");
    ifood_hostname = QStringLiteral("caixa-ifood");
    ifood_expira = 0;
    // With no token in memory, the one seen in the requests can only have come from the ifood row.
    iFood_token.clear();
    ifoodID.clear();
    ifoodMerchantID.clear();
}

void TestIfoodLojas::storesReadSwitchedOn()
{
    MessageRecorder boxes;
    ifood_lojas d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Lojas iFood"));
    // Opening the dialog reads the table and nothing else: the server already has two stores to
    // offer, yet the list is empty until the button is pressed.
    QCOMPARE(naTela(d), QStringList{});
    lerLojas(d);
    QCOMPARE(boxes.count(), 0);
    const auto pedidos = m_server.requestsTo(kMerchants);
    // The number of requests is left open and the last one is examined, since the network layer
    // may repeat a request.
    QVERIFY(!pedidos.isEmpty());
    QCOMPARE(pedidos.last().method, QByteArray("GET"));
    QCOMPARE(pedidos.last().headers.value("authorization"), QByteArray("bearer tok-lojas"));
    QCOMPARE(pedidos.last().headers.value("accept"), QByteArray("application/json"));
    // The reply says nothing about a switch; the 1 in each row is what a store gets when it is
    // stored for the first time.
    QCOMPARE(column("select concat(id, ':', ativa, ':', name, ':', corporateName) from ifood_lojas order by id"),
             (QStringList{QStringLiteral("m-1:1:Centro:Pizzas Centro Ltda"),
                          QStringLiteral("m-2:1:Praia:Pizzas Praia Ltda")}));
    // Shown at once, with the row key hidden.
    QCOMPARE(naTela(d), (QStringList{QStringLiteral("Centro/m-1/ATIVA"), QStringLiteral("Praia/m-2/ATIVA")}));
    QAbstractItemModel *m = tabela(d)->model();
    QStringList cabecalhos;
    for (int c = 0; c < 4; ++c)
        cabecalhos << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(cabecalhos, (QStringList{QStringLiteral("Nome"), QStringLiteral("Empresa"), QStringLiteral("ID"),
                                      QStringLiteral("Loja")}));
    QVERIFY(tabela(d)->isColumnHidden(4));
    QVERIFY(tabela(d)->horizontalHeader()->stretchLastSection());
    // The list is read as it is stored on the next opening too.
    ifood_lojas outra;
    // The second dialog never has its button pressed, so its rows can only come from the table.
    QCOMPARE(naTela(outra), naTela(d));
}

void TestIfoodLojas::doubleClickSwitches()
{
    // The 7 of m-3 is neither of the two expected values. It is shown without a text, and a double
    // click turns it into 1: only a store that is at 1 is switched off.
    QVERIFY(m_db.exec("insert into ifood_lojas (name, corporateName, id, ativa) values ('Centro', 'C', 'm-1', 1),"
                      " ('Praia', 'P', 'm-2', 0), ('Serra', 'S', 'm-3', 7)"));
    MessageRecorder boxes;
    ifood_lojas d;
    QCOMPARE(naTela(d), (QStringList{QStringLiteral("Centro/m-1/ATIVA"), QStringLiteral("Praia/m-2/INATIVA"),
                                     QStringLiteral("Serra/m-3/")}));
    duploClique(d, QStringLiteral("m-1"));
    duploClique(d, QStringLiteral("m-2"));
    duploClique(d, QStringLiteral("m-3"));
    QCOMPARE(column("select concat(id, ':', ativa) from ifood_lojas order by id"),
             (QStringList{QStringLiteral("m-1:0"), QStringLiteral("m-2:1"), QStringLiteral("m-3:1")}));
    QCOMPARE(naTela(d), (QStringList{QStringLiteral("Centro/m-1/INATIVA"), QStringLiteral("Praia/m-2/ATIVA"),
                                     QStringLiteral("Serra/m-3/ATIVA")}));
    // Three switches have refreshed the list by now, and the key column has to be hidden after
    // each refresh, not just when the dialog opens.
    QVERIFY(tabela(d)->isColumnHidden(4));
    duploClique(d, QStringLiteral("m-1"));
    QCOMPARE(naTela(d).first(), QStringLiteral("Centro/m-1/ATIVA"));
    QCOMPARE(boxes.count(), 0);
    // A switch the database refuses is reported and changes nothing.
    {
        // The braces limit the refusal to this one double click. m-2 is on at this point, so the
        // refused update would have set it to 0, and "ATIVA" below shows that the screen did not
        // run ahead of the database.
        RefuseWrites refuse(QStringLiteral("ifood_lojas"), RefuseWrites::Update);
        QVERIFY(refuse.ok());
        duploClique(d, QStringLiteral("m-2"));
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(naTela(d).at(1), QStringLiteral("Praia/m-2/ATIVA"));
}

void TestIfoodLojas::newReadKeepsEachSwitch()
{
    MessageRecorder boxes;
    ifood_lojas d;
    lerLojas(d);
    // The first read stores both stores at 1, so this turns m-2 to 0, a value that a row inserted
    // anew would not have.
    duploClique(d, QStringLiteral("m-2"));
    const QStringList antes = naTabela();
    QCOMPARE(antes.size(), 2);
    // naTabela sorts by id, so the second line is m-2 and the text before its first colon is the
    // row key. Finding the same key after the next read proves that the row was updated, not
    // deleted and inserted again.
    const QString chaveM2 = antes.at(1).section(QLatin1Char(':'), 0, 0);
    // The account now lists m-2 renamed and a new m-3; m-1 left it.
    m_server.setReply(kMerchants, json(R"([{"id": "m-3", "name": "Serra", "corporateName": "Pizzas Serra"},
                                           {"id": "m-2", "name": "Praia Nova", "corporateName": "Pizzas Praia"},
                                           {"id": "m-3", "name": "Serra", "corporateName": "Pizzas Serra"}])"));
    lerLojas(d);
    QCOMPARE(boxes.count(), 0);
    const QStringList depois = naTabela();
    // From m-1 and m-2 to m-2 and m-3: the row of m-1 is deleted, and m-3, listed twice in the
    // reply, is inserted a single time.
    QCOMPARE(depois.size(), 2);
    // m-2 keeps its row and stays off; m-3 comes in switched on, once.
    QCOMPARE(depois.at(0), QStringLiteral("%1:m-2:0:Praia Nova:Pizzas Praia").arg(chaveM2));
    // The key of the new row is not known beforehand, so only what follows it is compared.
    QVERIFY(depois.at(1).endsWith(QStringLiteral(":m-3:1:Serra:Pizzas Serra")));
    QCOMPARE(naTela(d).size(), 2);
    QVERIFY(naTela(d).contains(QStringLiteral("Praia Nova/m-2/INATIVA")));
}

void TestIfoodLojas::accountWithoutStoresEmptiesTheList()
{
    QVERIFY(m_db.exec("insert into ifood_lojas (name, corporateName, id, ativa) values ('Centro', 'C', 'm-1', 1)"));
    // An empty list is a valid answer, unlike the empty body in failedReadKeepsTheList_data: it
    // removes the stored stores without a message.
    m_server.setReply(kMerchants, json("[]"));
    MessageRecorder boxes;
    ifood_lojas d;
    lerLojas(d);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(naTabela(), QStringList{});
    QCOMPARE(naTela(d), QStringList{});
}

void TestIfoodLojas::failedReadKeepsTheList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("garbage");
    QTest::addColumn<bool>("silent");
    QTest::newRow("refused") << 401 << QByteArray(R"({"message": "unauthorized"})") << false << false;
    // The body is a perfectly good list, so this row fails if the dialog parses the reply without
    // looking at the status first.
    QTest::newRow("server error with a list") << 500 << kDuasLojas << false << false;
    // The 200 is of no effect here or in the next row: silent and garbage replace the normal
    // reply, and the status never arrives.
    QTest::newRow("no answer") << 200 << QByteArray() << false << true;
    QTest::newRow("not HTTP") << 200 << QByteArray() << true << false;
    QTest::newRow("empty body") << 200 << QByteArray() << false << false;
    // The list is cut off before its closing brackets, as when a connection ends in the middle of
    // the reply.
    QTest::newRow("not JSON") << 200 << QByteArray("[{\"id\": \"m-1\"") << false << false;
    QTest::newRow("an object") << 200 << QByteArray(R"({"id": "m-1", "name": "Centro"})") << false << false;
    // One entry without an id spoils the whole reply. Taking only the good entry would delete m-2
    // from the list although the account may still have it.
    QTest::newRow("a store without id") << 200 << QByteArray(R"([{"id": "m-1"}, {"name": "Sem id"}])") << false
                                        << false;
    // The id has to be a JSON text; a number is refused rather than converted.
    QTest::newRow("a number as id") << 200 << QByteArray(R"([{"id": 12}])") << false << false;
}

void TestIfoodLojas::failedReadKeepsTheList()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, garbage);
    QFETCH(bool, silent);
    // One store off and one on: a list stored anew would have both at 1, and an emptied one would
    // have no rows, so either would differ from antes.
    QVERIFY(m_db.exec("insert into ifood_lojas (name, corporateName, id, ativa) values ('Centro', 'C', 'm-1', 0),"
                      " ('Praia', 'P', 'm-2', 1)"));
    const QStringList antes = naTabela();
    FakeHttpServer::Reply reply = json(body, status);
    reply.garbage = garbage;
    reply.silent = silent;
    m_server.setReply(kMerchants, reply);
    MessageRecorder boxes;
    ifood_lojas d;
    lerLojas(d);
    // Exactly one box, whatever the cause: the comparison also fails if the same failure is
    // reported twice.
    QCOMPARE(boxes.texts(), QStringList{kFalhaLeitura});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Lojas iFood")});
    QCOMPARE(naTabela(), antes);
    QCOMPARE(naTela(d), (QStringList{QStringLiteral("Centro/m-1/INATIVA"), QStringLiteral("Praia/m-2/ATIVA")}));
}

void TestIfoodLojas::refusedWriteKeepsTheList()
{
    QVERIFY(m_db.exec("insert into ifood_lojas (name, corporateName, id, ativa) values ('Velho', 'V', 'm-1', 0),"
                      " ('Fechada', 'F', 'm-5', 1)"));
    const QStringList antes = naTabela();
    // m-1 is renamed and m-5 goes before m-2's insert is refused: all of it
    // is undone.
    MessageRecorder boxes;
    ifood_lojas d;
    {
        // Updates and deletes are let through and only the insert fails. The list can match antes
        // afterwards only if the three kinds of write are in one transaction.
        RefuseWrites refuse(QStringLiteral("ifood_lojas"), RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        lerLojas(d);
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(naTabela(), antes);
    // The screen has to agree with the table after the rollback: the new name "Centro" must not be
    // left in view.
    QCOMPARE(naTela(d), (QStringList{QStringLiteral("Velho/m-1/INATIVA"), QStringLiteral("Fechada/m-5/ATIVA")}));
}

void TestIfoodLojas::pollingFollowsTheSwitches()
{
    // The account lists m-2 before m-1; their corporate names are left out.
    m_server.setReply(kMerchants, json(R"([{"id": "m-2", "name": "Praia"}, {"id": "m-1", "name": "Centro"}])"));
    MessageRecorder boxes;
    ifood_lojas d;
    lerLojas(d);
    QCOMPARE(boxes.count(), 0);
    // concat would give NULL if corporateName were NULL, so the empty end of "m-1:1:Centro:" also
    // shows that a missing company is stored as an empty text.
    QCOMPARE(column("select concat(id, ':', ativa, ':', name, ':', corporateName) from ifood_lojas order by id"),
             (QStringList{QStringLiteral("m-1:1:Centro:"), QStringLiteral("m-2:1:Praia:")}));
    // Goes through the same two steps for each check. getToken has to come first, because the list
    // of stores switched on is taken from the table there and left in ifoodID, from which the poll
    // fills its header.
    const auto tokenEPolling = [this]() {
        iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret,
                                        ifood_username, ifood_password, ifood_hostname);
        // Drops what getToken itself requested, so the list below holds only what the poll sent.
        m_server.clearRequests();
        Utility::poolingOnline(nullptr, iFood_token);
        const auto polls = m_server.requestsTo(kEvents);
        // The marker "<nenhum>" tells a poll that was not made from a poll made with an empty
        // header; both would otherwise read as an empty text.
        return polls.isEmpty() ? QByteArray("<nenhum>") : polls.first().headers.value("x-polling-merchants");
    };
    // Both on: both polled, in the account's order.
    QCOMPARE(tokenEPolling(), QByteArray("m-2,m-1"));
    duploClique(d, QStringLiteral("m-2"));
    QCOMPARE(tokenEPolling(), QByteArray("m-1"));
    // Every store off: no poll at all (an empty header would bring every
    // store's events).
    duploClique(d, QStringLiteral("m-1"));
    QCOMPARE(tokenEPolling(), QByteArray("<nenhum>"));
    QCOMPARE(ifoodID, QString());
    // A failed read of the list leaves the switches as they were: still none.
    m_server.setReply(kMerchants, json("{}", 503));
    lerLojas(d);
    QCOMPARE(boxes.texts(), QStringList{kFalhaLeitura});
    // iFood answers again, and both stores are in its list, but a store already known keeps its
    // stored 0. A reachable account alone must not start the polling.
    m_server.setReply(kMerchants, json(R"([{"id": "m-2", "name": "Praia"}, {"id": "m-1", "name": "Centro"}])"));
    QCOMPARE(tokenEPolling(), QByteArray("<nenhum>"));
    // Switched on again: polled again.
    duploClique(d, QStringLiteral("m-2"));
    QCOMPARE(tokenEPolling(), QByteArray("m-2"));
}

void TestIfoodLojas::settingsButtonOpensTheList()
{
    QVERIFY(m_db.exec("insert into ifood_lojas (name, corporateName, id, ativa) values ('Centro', 'C', 'm-1', 1)"));
    MessageRecorder boxes;
    iFood dlg;
    auto *botao = child<QPushButton>(&dlg, "pushButton_lerlojas");
    QVERIFY(botao->isEnabled());
    QVERIFY(botao->toolTip().isEmpty());
    bool aberta = false, solta = false;
    QStringList lista;
    // Has to be arranged before the click: the button opens the list as a modal dialog, so click()
    // does not return until this function has closed it.
    whenModal<ifood_lojas>([&](ifood_lojas *l) {
        aberta = true;
        solta = l->parentWidget() == nullptr;
        lista = naTela(*l);
        l->close();
    });
    botao->click();
    // Without this check a button that opens nothing would leave the function above uncalled, and
    // only the later comparisons would hint at the cause.
    QVERIFY(aberta);
    QVERIFY(solta);
    QCOMPARE(lista, QStringList{QStringLiteral("Centro/m-1/ATIVA")});
    // Nothing is read from iFood until the list's own button is pressed.
    QVERIFY(m_server.requestsTo(kMerchants).isEmpty());
}

QTEST_MAIN(TestIfoodLojas)
#include "tst_ifoodlojas.moc"
