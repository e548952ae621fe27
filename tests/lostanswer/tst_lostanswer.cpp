// Writes whose answer went astray, and a server that is slow rather than
// gone, on a server of this program's own reached through a relay (as a
// shop's network): the relay loses the answer of a COMMIT it passed on, or
// the COMMIT itself, turns new connections away, or holds the server's
// answers back; the server is also frozen and restarted. A write the client
// calls failed is not in the database, a recorded sale is never told "not
// recorded", and what a slow server answers is not cut.
#include "app/clock.h"
#include "app/commitsettler.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/longread.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/shopconnectionwatch.h"
#include "app/shopserverping.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"
#include "checkout/fechamentoconta.h"
#include "sales/gravadorvenda.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/privateserver.h"
#include "tests/support/satemulator.h"
#include "tests/support/sqlrelay.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
// The same name stands as the literal 'caixa01' in the printer rows of initTestCase and in
// paymentRoadsSayWhatIsKnown, so a change here has to be made there too, or the sale finds no
// printer for this workstation.
const QString kHost = QStringLiteral("caixa01");
const QString kCodigo = QStringLiteral("123456789");
// init() sets the program's clock to this instant before each row, and kT is the same instant in
// seconds since the epoch. Dates in the fixtures are reckoned from it: kT + 3 * 86400 is noon on
// 18 March 2022.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
const qint64 kT = kNow.toSecsSinceEpoch();
constexpr int kUser = 7;
// The wait of the screens' link in the tests of lost answers: a lost
// answer costs one wait.
constexpr int kShortWait = 2;
const QString kSeed = QStringLiteral("semente");

// The roads of the payment dialog that write a payment of their own.
enum Road { AccountSale, Instalment, Consignment, OpenAccounts };

// setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
// the dialog's slot is called by hand afterwards. It is found by its name at run time: if the slot
// is renamed, this still compiles and the mode is merely never taken up.
void chooseMode(FechamentoConta &d, int bit)
{
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
    combo->setCurrentIndex(combo->findData(bit));
    QMetaObject::invokeMethod(&d, "on_comboBox_modopagamento_activated", Q_ARG(int, combo->currentIndex()));
}

// The relay's rules as plain integers, so that a data table can keep them in an int column;
// lostCommitIsSettled casts the number back to SqlRelay::Commit. The values are taken from that
// enum and cannot drift from it.
enum Rule { Pass = int(SqlRelay::Commit::Pass), LoseAnswer = int(SqlRelay::Commit::LoseAnswer),
            Lose = int(SqlRelay::Commit::Lose) };

// Pays the payment dialog by cheque, which opens no further dialog.
void payByCheque()
{
    // This only arms the answer and has to be called before press(): the payment dialog is modal,
    // so the slot that opens it does not come back until the dialog has been dealt with.
    whenModal<FechamentoConta>([](FechamentoConta *f) {
        auto *combo = f->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
        combo->setCurrentIndex(combo->findData(4));
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, combo->currentIndex()));
        f->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
    });
}

// The slot lives in the calling thread, so invokeMethod() calls it directly and returns when the
// sale has run its course. The checks after a press can therefore read the messages and the tables
// at once.
void press(Venda &v)
{
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
}

QTableWidget *cartTable(Venda &v)
{
    return v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"));
}

// Another workstation that takes rows with "select ... for update" on a
// connection and a thread of its own, and lets go of them after holdMs.
class RowHolder
{
public:
    // Returns before any row is held. The caller has to wait until holding() or done() turns true,
    // and then check holding(), since a connection or select that failed ends in done() alone. The
    // strings are copied into the thread, so the arguments may be temporaries.
    RowHolder(const QString &dbName, const QString &select, int holdMs)
    {
        m_thread = std::thread([this, dbName, select, holdMs] {
            // The connection is made, used and closed inside this thread, as Qt requires. The
            // inner block ends the QSqlDatabase and the QSqlQuery before removeDatabase(), which
            // must not be called while either still refers to the connection.
            const QString name = QStringLiteral("outra_estacao");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                db.setHostName(TestDatabase::host());
                db.setPort(TestDatabase::port());
                db.setUserName(TestDatabase::user());
                db.setPassword(TestDatabase::password());
                db.setDatabaseName(dbName);
                QSqlQuery q(db);
                // Without the explicit "begin" the select would be a transaction of its own and
                // its row locks would be gone as soon as it ended. Here they last until the
                // rollback.
                if (db.open() && q.exec(QStringLiteral("begin")) && q.exec(select)) {
                    // Set only after the select came back, so the locks are really taken by then.
                    // It is not cleared after the rollback: holding() means that the rows were
                    // held at some time, not that they still are.
                    m_holding = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                    q.exec(QStringLiteral("rollback"));
                }
                // Set on the failing path as well, so that a test polling for holding() or done()
                // does not wait out its whole limit when the rows could not be taken.
                m_done = true;
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    // Waits for the thread, which may take what is left of holdMs. The thread writes to this
    // object's flags, and destroying a std::thread that can still be joined would end the program.
    ~RowHolder() { m_thread.join(); }
    bool holding() const { return m_holding; }
    bool done() const { return m_done; }

private:
    // Written by the holder's thread and read by the test's, hence atomic.
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// The local port of the screens' link: the relay tells its answers from
// the others' by it.
quint16 linkPort()
{
    // getsockname() gives the client's end of the connection, which is the port the relay sees as
    // the peer's, and ntohs() brings it into the machine's byte order. 0 means that it could not
    // be found. The number belongs to one connection: once the link is opened anew it has to be
    // asked for again.
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const int fd = shopLinkSocket(shopDb());
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}
} // namespace

// Two ways lead to the one private server. The program's own link goes through m_relay, which
// spoils it as a row demands; seedDb() goes past the relay, so rows can be prepared and counted
// while the relay loses answers or refuses connections. Each test arms the relay, lets the program
// write, and compares what the program said with what the second way finds.
class TestLostAnswer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sessionIsStrictWithTheServersLimits_data();
    void sessionIsStrictWithTheServersLimits();
    void writeTheServerGaveUpOnIsNotApplied_data();
    void writeTheServerGaveUpOnIsNotApplied();
    void slowServerIsNotCut();
    void saleGoesThroughASlowServer();
    void lostCommitIsSettled_data();
    void lostCommitIsSettled();
    void salesScreenSaysWhatIsKnown_data();
    void salesScreenSaysWhatIsKnown();
    void tableClosingSaysWhatIsKnown_data();
    void tableClosingSaysWhatIsKnown();
    void paymentRoadsSayWhatIsKnown_data();
    void paymentRoadsSayWhatIsKnown();

private:
    // The screens' link through the relay, with a wait of seconds.
    bool useWait(int seconds);
    // On a link of the test's own, straight to the server, with a long
    // wait: fixtures and verdicts do not depend on the screens' link.
    QSqlDatabase seedDb();
    // False as soon as one statement fails, with the statement in the log.
    bool seed(const QString &sql);
    int count(const QString &sql);
    bool cartLine(qint64 hora);
    void showCart(Venda &v);
    DadosVenda balcao();

    // Members are destroyed in reverse order, so the relay and the test database go before the
    // server object they depend on.
    QTemporaryDir m_dir;
    PrivateServer m_server{QStringLiteral("gt_lostanswer")};
    TestDatabase m_db{QStringLiteral("lostanswer")};
    std::unique_ptr<SqlRelay> m_relay;
    SatEmulator m_sat;
    // The cart that balcao() hands to the sale by pointer. It has to be filled with ReadCart
    // before the sale runs and must outlive it, which is why it is a member and not a local of
    // balcao().
    QSqlQueryModel m_cart;
};

// Gives back the one named connection and opens it only when needed. The returned object shares
// that connection with every other copy, so a transaction begun by one user of it also covers what
// seed() and count() do until it ends.
QSqlDatabase TestLostAnswer::seedDb()
{
    QSqlDatabase db = QSqlDatabase::contains(kSeed) ? QSqlDatabase::database(kSeed, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kSeed);
    // isOpen() tells only what the client believes. The rows that restart the server leave this
    // connection dead but still marked open, so a trivial statement is tried and the connection is
    // opened again if that fails.
    if (!db.isOpen() || !QSqlQuery(db).exec(QStringLiteral("do 1"))) {
        db.close();
        db.setHostName(TestDatabase::host());
        db.setPort(TestDatabase::port());
        db.setUserName(TestDatabase::user());
        db.setPassword(TestDatabase::password());
        db.setDatabaseName(m_db.databaseName());
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=30;MYSQL_OPT_READ_TIMEOUT=120"));
        // A failure is only logged here; the closed connection is returned and the caller's
        // statement then fails, which seed() turns into false and count() into -1.
        if (!db.open())
            qWarning() << "seed" << db.lastError().text();
    }
    return db;
}

// Statements are parted by a semicolon followed by a line break, so a semicolon alone does not
// part them. The first failure stops the run, and the statements before it stay applied.
bool TestLostAnswer::seed(const QString &sql)
{
    QSqlQuery q(seedDb());
    for (const QString &statement : sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (!q.exec(statement)) {
            qWarning() << statement << q.lastError().text();
            return false;
        }
    }
    return true;
}

// Returns the first column of the first row as a number, whether a count, an id, a status or a
// comparison such as "count(*) = 2", which the server gives as 1 or 0. An error and an empty
// result both give -1, which no check here expects. max() over no rows is NULL and gives 0, so ids
// are checked to be above 0.
int TestLostAnswer::count(const QString &sql)
{
    QSqlQuery q(seedDb());
    if (!q.exec(sql) || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

// One item at 30, the same amount as the total and the payment in balcao(). The hora is used a
// second time as the line's chave_item, so two lines in one test need different values.
bool TestLostAnswer::cartLine(qint64 hora)
{
    return seed(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac,"
                               " chave_item) values (%1, 1, 1, '', %2, 30, '%3', 1, %2)")
                    .arg(kUser)
                    .arg(hora)
                    .arg(kHost));
}

// Reads the cart before drawing it and totals it before the labels are refreshed, each step
// working on what the one before it left in the sales screen.
void TestLostAnswer::showCart(Venda &v)
{
    QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
    v.showcart(cartTable(v));
    v.calculatotal();
    v.AtualizaTotal(1, v.findChild<QLabel *>(QStringLiteral("label_total_2")),
                    v.findChild<QLabel *>(QStringLiteral("label_valorentrega_2")),
                    v.findChild<QLabel *>(QStringLiteral("label_valor_2")));
}

// A sale of 30 with a single payment. The pagto lists run in parallel, one entry for each payment,
// so a second payment would need a further entry in every one of them.
DadosVenda TestLostAnswer::balcao()
{
    DadosVenda d;
    d.modo = 1;
    d.cart = &m_cart;
    d.printer1 = QStringLiteral("balcao1:caixa01");
    d.total = money(30);
    d.modoPagto = 1;
    d.pagtoValor = {30.0};
    d.pagtoTroco = {30.0};
    d.pagtoModo = {1};
    d.pagtoBandeira = {0};
    d.pagtoIdCaixa = {kUser};
    d.pagtoData = {kT};
    return d;
}

// The waits are stored before the link is opened, so that the new link starts out with them. The
// address given is the relay's and not the server's: that is what puts the program's writes within
// the relay's reach. The setting stays until the next call, and init() puts the normal one back.
bool TestLostAnswer::useWait(int seconds)
{
    InstallSettings::setValue(QStringLiteral("database/readTimeout"), seconds);
    InstallSettings::setValue(QStringLiteral("database/writeTimeout"), seconds);
    QString error;
    if (!openShopDb(m_relay->host(), m_relay->port(), TestDatabase::user(), TestDatabase::password(),
                    m_db.databaseName(), &error)) {
        qWarning() << "useWait" << error;
        return false;
    }
    return true;
}

void TestLostAnswer::initTestCase()
{
    // The server goes first: the test database is made on it.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    // From here on the order matters: the station is set up in the database first, then its tables
    // are filled, and the relay is made last, once the server's address is settled.
    QVERIFY(FiscalStation::setUp(m_db, m_dir, m_sat, kHost, kCodigo, FiscalStation::Folder::Current));
    QVERIFY(seed(FiscalStation::shopRecord()));
    QVERIFY(seed(FiscalStation::oneItemMenu()));
    QVERIFY(seed(FiscalStation::paymentModes(
        {{1, QStringLiteral("DINHEIRO"), 1, 0}, {3, QStringLiteral("CHEQUE"), 4, 2}})));
    // tst_trava is a table of the tests' own with one row whose v counts how often an update was
    // really applied: 0 after a write that was given up, 1 after one that went through. It is
    // InnoDB because the tests need row locks and rollbacks.
    QVERIFY(seed(QStringLiteral(
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values"
        " ('balcao1','Balcao','caixa01','/dev/null',0);\n"
        // The sales screen's printer of this workstation: a sale writes its jobs.
        "insert into lugar_prt (cod_botao, hostname, id_impressora) select 1, 'caixa01', id_impressora from"
        " impressoras where nome_sistema='balcao1';\n"
        "create table tst_trava (id int primary key, v int not null) engine=InnoDB;\n"
        "insert into tst_trava values (1, 0)")));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo, QStringLiteral("ASSINATURA")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DirCupom, dir_cupom));

    m_relay.reset(new SqlRelay(TestDatabase::host(), quint16(TestDatabase::port())));
    QVERIFY(m_relay->start());
    QVERIFY(useWait(kShopStatementSecs));
}

void TestLostAnswer::cleanupTestCase()
{
    // A frozen server could not take part in its own stopping, so it is woken first. The program's
    // link is closed while the relay it runs through still exists, and the server is stopped only
    // when both links are closed.
    m_server.resume();
    QSqlDatabase db = shopDb();
    db.close();
    m_relay.reset();
    QSqlDatabase::database(kSeed, false).close();
    QVERIFY(m_server.stop());
}

void TestLostAnswer::init()
{
    // The relay is put back to normal before useWait() opens the link, since a relay that still
    // turned new connections away would turn this one away too.
    m_relay->onNextCommit(SqlRelay::Commit::Pass);
    m_relay->refuseNew(false);
    m_relay->setAnswerDelay(0);
    QVERIFY(useWait(kShopStatementSecs));
    // A row may leave the ping and the watch reporting the server as unreachable, and both need a
    // while to notice that it is back. Waiting here keeps that state from leaking into the next
    // test.
    QTRY_VERIFY_WITH_TIMEOUT(ShopServerPing::answers() && ShopConnectionWatch::reachable() && ensureShopDb(), 20000);
    QVERIFY(seed(QStringLiteral("delete from cart;\ndelete from pedido;\ndelete from pedido_detalhe;\n"
                                "delete from formapagto;\ndelete from fila_impressao;\ndelete from marca_gravacao;\n"
                                "delete from sat_venda;\ndelete from sat_tentativa;\ndelete from fechamentocaixa;\n"
                                "update tst_trava set v=0;\n"
                                "update sat_config set ativo=1")));
    // An opening of the cash register for kUser, with 100 in it, at the fixed time; the table was
    // emptied just above.
    QVERIFY(seed(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente)"
                                " values (%1, %2, 100, 0)")
                     .arg(kUser)
                     .arg(kT)));
    // The emulator and the program's handle to it are both put back, so a SAT loaded by one row
    // does not carry over to a row that runs without it.
    m_sat.reset();
    libsat = 0;
    Clock::set(kNow);
    FiscalStation::cashierGlobals(kHost, kUser, true);
    flagentrada = false;
    auditoria = false;
}

// Qt Test runs this after a row that failed as well, where the test function returned in the
// middle. Waking the server and opening the relay here keeps one failure from spoiling the rows
// that follow.
void TestLostAnswer::cleanup()
{
    m_server.resume();
    m_relay->onNextCommit(SqlRelay::Commit::Pass);
    m_relay->refuseNew(false);
    m_relay->setAnswerDelay(0);
    Utility::setMessageAnswerer(nullptr);
}

void TestLostAnswer::sessionIsStrictWithTheServersLimits_data()
{
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("statementMs");
    QTest::addColumn<int>("lock");
    // The statement limit is one second less than the wait: 5 s gives 4000 ms, and so does the
    // lock limit, 4. A wait of 1 s would come out as 0, which the server takes as no limit at all,
    // so half a second is expected there. Its lock limit, counted in whole seconds, is 1 and
    // equals the wait; the statement limit of 500 ms then ends the statement first.
    QTest::newRow("the screens' link") << kShopStatementSecs << 4000 << 4;
    QTest::newRow("a short wait") << 1 << 500 << 1;
    QTest::newRow("a long read's link") << LongRead::kLongReadSeconds << 899000 << kServerLockWaitSecs;
}

void TestLostAnswer::sessionIsStrictWithTheServersLimits()
{
    QFETCH(int, wait);
    QFETCH(int, statementMs);
    QFETCH(int, lock);
    const QString name = QStringLiteral("como_o_programa");
    {
        // A clone has the address of the program's link but is a connection of its own, so other
        // options can be tried without disturbing that link. Options count only when set before
        // open().
        QSqlDatabase db = QSqlDatabase::cloneDatabase(shopDb(), name);
        db.setConnectOptions(shopConnectOptions(wait));
        QVERIFY(db.open());
        QVERIFY(prepareShopSession(db));
        QSqlQuery q(db);
        // max_statement_time is in seconds and may have a fraction, so it is compared in
        // milliseconds: 0.5 is read as 500. The session's values are asked for, as these are what
        // prepareShopSession() has to change.
        QVERIFY(q.exec(QStringLiteral("select @@session.sql_mode, cast(@@session.max_statement_time * 1000 as signed),"
                                      " @@session.innodb_lock_wait_timeout")));
        QVERIFY(q.next());
        const QStringList modes = q.value(0).toString().split(QLatin1Char(','));
        QVERIFY2(modes.contains(QStringLiteral("STRICT_TRANS_TABLES")), qPrintable(q.value(0).toString()));
        QVERIFY2(modes.contains(QStringLiteral("STRICT_ALL_TABLES")), qPrintable(q.value(0).toString()));
        QCOMPARE(q.value(1).toInt(), statementMs);
        QCOMPARE(q.value(2).toInt(), lock);
        // The server gives up first: its limits stay below the client's wait.
        QVERIFY(statementMs < wait * 1000 && lock < wait + 1);
        QVERIFY(shopSessionId(db).isValid());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void TestLostAnswer::writeTheServerGaveUpOnIsNotApplied_data()
{
    QTest::addColumn<QString>("road");
    // The same update takes three ways: prepared and run by QSqlQuery, run by SqlStatement, and
    // run by QSqlQuery inside a Transaction. Each of them has to report the failure and leave v at
    // 0.
    QTest::newRow("a statement on its own") << QStringLiteral("sozinho");
    QTest::newRow("a statement sent in one round trip") << QStringLiteral("SqlStatement");
    QTest::newRow("in a unit of work") << QStringLiteral("transacao");
}

void TestLostAnswer::writeTheServerGaveUpOnIsNotApplied()
{
    // Another workstation holds the row for longer than the screens' wait:
    // the write is reported failed, and when the other one lets go of the
    // row the write is not applied after all (the server gave it up before
    // the client gave up on it), and the link stays.
    QFETCH(QString, road);
    // The lock is taken on the seed link, past the relay and in another session than the
    // program's. Until it is rolled back, seed() and count() would run inside this same
    // transaction, so neither is called before then.
    QSqlQuery other(seedDb());
    QVERIFY(other.exec(QStringLiteral("begin")));
    QVERIFY(other.exec(QStringLiteral("select v from tst_trava where id=1 for update")));
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    QSqlError error;
    if (road == QLatin1String("SqlStatement")) {
        SqlStatement q;
        QVERIFY(q.prepare(QStringLiteral("update tst_trava set v=v+1 where id=:id")));
        q.bindValue(QStringLiteral(":id"), 1);
        ok = QueryUtility::exec(q);
        error = q.lastError();
    } else {
        std::unique_ptr<Transaction> unit;
        if (road == QLatin1String("transacao")) {
            // The unit of work is opened before the update, so that the failed statement falls
            // inside it.
            unit.reset(new Transaction);
            QVERIFY(unit->ok());
        }
        QSqlQuery q;
        QVERIFY(q.prepare(QStringLiteral("update tst_trava set v=v+1 where id=:id")));
        q.bindValue(QStringLiteral(":id"), 1);
        ok = QueryUtility::exec(q);
        error = q.lastError();
        // The commit is tried even though the write failed. The check breaks only if the write and
        // the commit both claim to have worked.
        if (unit)
            QVERIFY(!unit->commit() || !ok);
    }
    const qint64 elapsed = clock.elapsed();
    QVERIFY(!ok);
    // The error has to be the server's own refusal and not a broken connection. A client that ran
    // out of patience would have lost the link, and could not know what became of its write.
    QVERIFY2(!connectionLost(error), qPrintable(error.text()));
    // The bound is the client's full wait, 5000 ms with the normal setting, while the server's
    // limits end the statement at about 4000 ms.
    QVERIFY2(elapsed < shopStatementSeconds() * 1000, qPrintable(QString::number(elapsed)));
    QCOMPARE(shopLinkState(), ShopLink::Up);
    // The other workstation lets go, and takes the row again: a write still
    // waiting for it on the server would come first.
    QVERIFY(other.exec(QStringLiteral("rollback")));
    // Reading with "for update" gives the latest committed value and queues behind a write already
    // waiting for the row, so a 0 here shows that no such write is left.
    QVERIFY(other.exec(QStringLiteral("select v from tst_trava where id=1 for update")) && other.next());
    QCOMPARE(other.value(0).toInt(), 0);
    // The lock has to go before the next update, which would otherwise wait for it and be refused
    // in its turn.
    QVERIFY(other.exec(QStringLiteral("rollback")));
    // The same link can write again at once, and v comes out as 1: exactly this update and nothing
    // of the earlier one.
    QSqlQuery again;
    QVERIFY(QueryUtility::exec(again, QStringLiteral("update tst_trava set v=v+1 where id=1")));
    QCOMPARE(count(QStringLiteral("select v from tst_trava")), 1);
}

void TestLostAnswer::slowServerIsNotCut()
{
    // The server answers everyone else later than the ping waits (a busy
    // machine): the sign may show, but the screens' link is not cut, and a
    // statement it waits for as long is answered and kept.
    const quint16 port = linkPort();
    QVERIFY(port != 0);
    // Every connection but the one from this port gets its answers 2.5 s late. The program's link
    // stays quick while the ping, which uses another connection, runs out of time.
    m_relay->setAnswerDelay(2500, port);
    QTRY_VERIFY_WITH_TIMEOUT(!ShopServerPing::answers(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!ShopConnectionWatch::reachable(), 5000);
    QCOMPARE(shopLinkState(), ShopLink::Up);
    // Now the screens' link as slow as the rest.
    m_relay->setAnswerDelay(2500);
    // The delay of 2500 ms is less than the link's wait of 5 s, so the update must succeed. The
    // elapsed time is checked as well, to prove that the answer was really held back and the test
    // did not pass on a quick one.
    QElapsedTimer clock;
    clock.start();
    QSqlQuery q;
    QVERIFY2(QueryUtility::exec(q, QStringLiteral("update tst_trava set v=v+1 where id=1")),
             qPrintable(q.lastError().text()));
    QVERIFY(clock.elapsed() >= 2500);
    QCOMPARE(shopLinkState(), ShopLink::Up);
    m_relay->setAnswerDelay(0);
    QCOMPARE(count(QStringLiteral("select v from tst_trava")), 1);
    // The ping and the watch have to recover by themselves once answers come in time again.
    QTRY_VERIFY_WITH_TIMEOUT(ShopServerPing::answers() && ShopConnectionWatch::reachable(), 15000);
}

void TestLostAnswer::saleGoesThroughASlowServer()
{
    // The ping gets no answer in time (the server is slow for everyone else)
    // and another workstation holds the cart's row for 3 s: the sale waits,
    // goes through, and is said as any sale.
    MessageRecorder messages;
    Venda v(nullptr);
    // The cart is written and shown before RowHolder locks its rows; done afterwards, the insert
    // would itself have to wait for the lock.
    QVERIFY(cartLine(1));
    showCart(v);
    messages.clear();
    m_relay->setAnswerDelay(2500, linkPort());
    QTRY_VERIFY_WITH_TIMEOUT(!ShopConnectionWatch::reachable(), 15000);
    // The 3 s are chosen below the 4 s lock limit of the program's session: the sale has to wait
    // for the row, yet the server must not refuse it. A longer hold would make this a failing
    // write.
    RowHolder other(m_db.databaseName(), QStringLiteral("select * from cart for update"), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(other.holding() || other.done(), 10000);
    QVERIFY(other.holding());
    QElapsedTimer held;
    held.start();
    payByCheque();
    press(v);
    // The sale waited for the row (the wait polled for it adds a little).
    QVERIFY2(held.elapsed() >= 2800, qPrintable(QString::number(held.elapsed())));
    QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join('|')));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from formapagto")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 0);
    QCOMPARE(cartTable(v)->rowCount(), 0);
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

void TestLostAnswer::lostCommitIsSettled_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("freeze");       // the server frozen as the COMMIT reaches it
    QTest::addColumn<bool>("nobodyToAsk");  // no new connection taken meanwhile
    QTest::addColumn<bool>("restart");      // the server restarted before it is asked again
    QTest::addColumn<int>("first");         // what the sale says at once
    QTest::addColumn<int>("orders");        // what the server has
    // When the server can be asked, the sale settles the doubt itself and gives a plain answer,
    // Gravado with one order or FalhaGravacao with none.
    QTest::newRow("answer lost") << int(LoseAnswer) << false << false << false << int(GravadorVenda::Gravado) << 1;
    QTest::newRow("commit lost") << int(Lose) << false << false << false << int(GravadorVenda::FalhaGravacao) << 0;
    // With new connections refused the question cannot be put, so a commit that arrived and one
    // that did not both have to give GravacaoIncerta, although the server holds one order in the
    // first case and none in the second.
    QTest::newRow("answer lost, nobody to ask")
        << int(LoseAnswer) << false << true << false << int(GravadorVenda::GravacaoIncerta) << 1;
    QTest::newRow("commit lost, nobody to ask")
        << int(Lose) << false << true << false << int(GravadorVenda::GravacaoIncerta) << 0;
    // The COMMIT is passed on and the server is stopped at that moment. It can neither answer nor
    // be asked, but it finishes the commit once it is woken, hence one order in the end.
    QTest::newRow("frozen as the commit arrives")
        << int(Pass) << true << false << false << int(GravadorVenda::GravacaoIncerta) << 1;
    // The restart ends the session that made the sale, so the settling has to rest on what the
    // database kept and not on anything that session remembered.
    QTest::newRow("answer lost, then a restart")
        << int(LoseAnswer) << false << true << true << int(GravadorVenda::GravacaoIncerta) << 1;
    QTest::newRow("commit lost, then a restart")
        << int(Lose) << false << true << true << int(GravadorVenda::GravacaoIncerta) << 0;
}

void TestLostAnswer::lostCommitIsSettled()
{
    QFETCH(int, rule);
    QFETCH(bool, freeze);
    QFETCH(bool, nobodyToAsk);
    QFETCH(bool, restart);
    QFETCH(int, first);
    QFETCH(int, orders);
    QVERIFY(useWait(kShortWait));
    QVERIFY(cartLine(1));
    QVERIFY(QueryUtility::ReadCart(kHost, &m_cart));
    QCOMPARE(m_cart.rowCount(), 1);
    // A check that fails returns from the test at once. The guard makes sure that the server does
    // not stay frozen then.
    auto thaw = qScopeGuard([this] { m_server.resume(); });
    // The rule applies to the next COMMIT that passes, so it is set after the cart has been
    // written and read, directly before the sale.
    m_relay->onNextCommit(SqlRelay::Commit(rule), freeze ? std::function<void()>([this] { m_server.pause(); })
                                                         : std::function<void()>());
    m_relay->refuseNew(nobodyToAsk);

    // The counter must rise by exactly one: a sale in doubt is not committed a second time, which
    // could sell it twice.
    const int commitsBefore = m_relay->commits();
    DadosVenda d = balcao();
    GravadorVenda sale(nullptr);
    const int result = sale.gravar(d);
    QCOMPARE(m_relay->commits(), commitsBefore + 1);
    QCOMPARE(result, first);
    // The order's number is known even when the outcome is not, because it was given inside the
    // transaction before the COMMIT was sent.
    const int idPedido = sale.idPedido();
    QVERIFY(idPedido > 0);
    if (result == GravadorVenda::Gravado)
        QVERIFY(sale.confirmadaDepois());

    if (result == GravadorVenda::GravacaoIncerta) {
        // Unknown is said as such until the server can be asked.
        QVERIFY(sale.marca().isValid());
        // The server has to run again before anything is asked of it, and the relay must accept
        // connections before the settler starts.
        if (freeze)
            QVERIFY(m_server.resume());
        if (restart)
            QVERIFY2(m_server.stop() && m_server.start(), qPrintable(m_server.error()));
        m_relay->refuseNew(false);
        CommitSettler settler(sale.marca(), nullptr);
        CommitOutcome outcome = CommitOutcome::Unknown;
        int pedido = 0;
        // Connected before start(), so that an outcome found quickly is not missed. The lambda
        // writes to locals of this block, declared before the test begins to wait on them.
        connect(&settler, &CommitSettler::settled, [&](CommitOutcome o, int p) {
            outcome = o;
            pedido = p;
        });
        settler.start();
        QTRY_VERIFY_WITH_TIMEOUT(outcome != CommitOutcome::Unknown, 30000);
        QCOMPARE(outcome, orders ? CommitOutcome::Committed : CommitOutcome::NotCommitted);
        if (orders)
            QCOMPARE(pedido, idPedido);
    }
    thaw.dismiss();
    // What the answer said is what the server has: the whole sale or none.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), orders);
    // orders is 1 or 0 and each table has to agree with it: the order, its detail, its payment,
    // its print job and its mark all belong to one transaction. The cart goes the other way, 1 -
    // orders, as its line is removed by the recorded sale and kept by the lost one.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=%1").arg(idPedido)), orders);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), orders);
    QCOMPARE(count(QStringLiteral("select count(*) from formapagto")), orders);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1").arg(idPedido)), orders);
    QCOMPARE(count(QStringLiteral("select count(*) from marca_gravacao where pedido=%1").arg(idPedido)), orders);
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 1 - orders);
}

void TestLostAnswer::salesScreenSaysWhatIsKnown_data()
{
    QTest::addColumn<bool>("nobodyToAsk");
    QTest::addColumn<bool>("sat");
    QTest::newRow("answer lost") << false << false;
    QTest::newRow("answer lost, SAT on") << false << true;
    QTest::newRow("answer lost, nobody to ask") << true << false;
    QTest::newRow("answer lost, nobody to ask, SAT on") << true << true;
}

void TestLostAnswer::salesScreenSaysWhatIsKnown()
{
    // The cashier's F7 whose COMMIT lost its answer: the sale is told
    // recorded with its number (its paper and coupon follow), or, while
    // the server cannot be asked, neither; a second press sells nothing
    // and never says that nothing was recorded.
    QFETCH(bool, nobodyToAsk);
    QFETCH(bool, sat);
    QVERIFY(useWait(kShortWait));
    // The SAT is loaded before the sales screen is built.
    if (sat)
        QVERIFY(m_sat.load());
    MessageRecorder messages;
    Venda v(nullptr);
    QVERIFY(cartLine(1));
    showCart(v);
    QCOMPARE(cartTable(v)->rowCount(), 1);
    m_relay->onNextCommit(SqlRelay::Commit::LoseAnswer);
    m_relay->refuseNew(nobodyToAsk);
    payByCheque();
    press(v);
    // Counted past the relay, so the order is found although new connections through the relay may
    // still be refused.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 1);
    const int pedido = count(QStringLiteral("select id_pedido from pedido"));
    const QString recorded = QStringLiteral("mas a venda foi gravada: pedido %1").arg(pedido);

    if (nobodyToAsk) {
        QVERIFY2(messages.sawText(QStringLiteral("não confirmou se a venda foi gravada")),
                 qPrintable(messages.texts().join('|')));
        QVERIFY(!messages.sawText(recorded));
        // The cart stays on the screen while the outcome is unknown. Emptying it would say the
        // sale is recorded.
        QCOMPARE(cartTable(v)->rowCount(), 1);
        // No coupon before the sale is known to be recorded.
        QVERIFY(m_sat.issued().isEmpty());
        // A second press opens no payment and sells nothing.
        messages.clear();
        // If a payment dialog did open, it is closed again, so that a wrong second sale shows up
        // as a failed check and not as a test stuck in a modal dialog.
        bool paid = false;
        whenModal<FechamentoConta>(
            [&paid](FechamentoConta *f) {
                paid = true;
                f->close();
            },
            100);
        press(v);
        QVERIFY(!paid);
        QVERIFY2(messages.sawText(QStringLiteral("Ainda não se sabe se a venda anterior foi gravada")),
                 qPrintable(messages.texts().join('|')));
        QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 1);
        // Nothing is pressed after this. Once connections are taken again, the screen has to find
        // out by itself and then give the number of the order.
        m_relay->refuseNew(false);
        QTRY_VERIFY_WITH_TIMEOUT(messages.sawText(recorded), 30000);
    } else {
        QVERIFY2(messages.sawText(recorded), qPrintable(messages.texts().join('|')));
    }
    QVERIFY2(!messages.sawText(QStringLiteral("não foi gravada")), qPrintable(messages.texts().join('|')));
    QCOMPARE(cartTable(v)->rowCount(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1").arg(pedido)), 1);
    if (sat) {
        // Exactly one coupon, issued once the sale was known to be recorded. The count is repeated
        // after the next press, which must not issue another.
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(pedido)), 1);
        QCOMPARE(m_sat.issued().size(), 1);
    }

    // The next press finds the cart empty: nothing is said unrecorded.
    messages.clear();
    payByCheque();
    press(v);
    QVERIFY2(!messages.sawText(QStringLiteral("Nada foi gravado")), qPrintable(messages.texts().join('|')));
    QVERIFY(messages.sawText(QStringLiteral("Carrinho de compras vazio!")));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 1);
    if (sat)
        QCOMPARE(m_sat.issued().size(), 1);
}

void TestLostAnswer::tableClosingSaysWhatIsKnown_data()
{
    QTest::addColumn<bool>("nobodyToAsk");
    QTest::newRow("answer lost") << false;
    QTest::newRow("answer lost, nobody to ask") << true;
}

void TestLostAnswer::tableClosingSaysWhatIsKnown()
{
    // A table's bill closed in cash whose COMMIT lost its answer: closed, as
    // any closing, when the server can say so; otherwise neither closed nor
    // "Erro na gravação", and the dialog does not close it a second time.
    QFETCH(bool, nobodyToAsk);
    QVERIFY(useWait(kShortWait));
    QVERIFY(seed(QStringLiteral("delete from mesa")));
    QVERIFY(QueryUtility::criarMesa(nullptr, 7));
    const int idMesa = QueryUtility::checkMesa(7);
    QVERIFY(idMesa > 0);
    QVERIFY(QueryUtility::updateMesa(idMesa, 2));
    // The table's bill is 80 and 100 is typed on the keypad below, so the cash covers it.
    QVERIFY(seed(QStringLiteral("update pedido set total=80, status=1 where id_mesa=%1").arg(idMesa)));
    const int pedido = count(QStringLiteral("select id_pedido from pedido where id_mesa=%1").arg(idMesa));
    QVERIFY(pedido > 0);
    MessageRecorder messages;
    QSqlQueryModel mesas;
    // The dialog is given a pointer to this list and uses its row 0. The list is declared before
    // the dialog, so it is destroyed after it.
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &mesas, 0));
    FechamentoConta d(nullptr);
    d.SetValues(0, &mesas, 0, Money(), 0, QString(), false);
    d.show();
    TestHelpers::typeOnKeypad(QStringLiteral("100"));
    auto *modos = d.findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
    modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
    QMetaObject::invokeMethod(&d, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
    messages.clear();
    // Armed after the dialog is filled, so that the COMMIT it meets is that of the closing.
    m_relay->onNextCommit(SqlRelay::Commit::LoseAnswer);
    m_relay->refuseNew(nobodyToAsk);
    d.findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
    // click() returns only when the closing has been handled, so the dialog had to decide while
    // the relay was still refusing. Lifting the refusal now does not change what it already said.
    m_relay->refuseNew(false);

    // The server has the closing whatever the dialog could learn.
    QCOMPARE(count(QStringLiteral("select status from pedido where id_pedido=%1").arg(pedido)), 16);
    QCOMPARE(count(QStringLiteral("select count(*) from formapagto where id_pedido=%1").arg(pedido)), 1);
    QVERIFY2(!messages.sawText(QStringLiteral("Erro na gravação")), qPrintable(messages.texts().join('|')));
    // Disabled in both rows: after a known closing there is nothing left to close, and after an
    // uncertain one another press could pay the bill twice.
    QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->isEnabled());
    if (nobodyToAsk) {
        QVERIFY2(messages.sawText(QStringLiteral("não confirmou se a conta foi fechada")),
                 qPrintable(messages.texts().join('|')));
        // Whoever opened the dialog reads the result here, so an uncertain closing must not be
        // handed on as a closed bill.
        QVERIFY(!d.LeStatusConta());
    } else {
        QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join('|')));
        QVERIFY(d.LeStatusConta());
    }
}

void TestLostAnswer::paymentRoadsSayWhatIsKnown_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("nobodyToAsk");
    const QList<QPair<const char *, Road>> roads = {{"account sale", AccountSale},
                                                    {"instalment", Instalment},
                                                    {"consignment", Consignment},
                                                    {"open accounts", OpenAccounts}};
    // Each road is run twice, with and without a way to ask the server, which makes eight rows.
    for (const auto &road : roads) {
        QTest::addRow("%s, answer lost", road.first) << int(road.second) << false;
        QTest::addRow("%s, answer lost, nobody to ask", road.first) << int(road.second) << true;
    }
}

void TestLostAnswer::paymentRoadsSayWhatIsKnown()
{
    // A payment whose COMMIT lost its answer: recorded, and going on as any
    // recorded one, when the server can say so; otherwise never said failed
    // nor done, and a second press writes nothing.
    QFETCH(int, road);
    QFETCH(bool, nobodyToAsk);
    QVERIFY(useWait(kShortWait));
    // init() does not empty these tables, so this test clears them itself; tables, instalments and
    // customers of the previous road would upset the counts below. The printer row for button 8 is
    // deleted first so that it is not added once more in every row.
    QVERIFY(seed(QStringLiteral("delete from mesa;\ndelete from parcelamento;\ndelete from cliente;\n"
                                "delete from lugar_prt where cod_botao=8;\n"
                                "insert into lugar_prt (cod_botao, hostname, id_impressora) select 8, 'caixa01',"
                                " id_impressora from impressoras where nome_sistema='balcao1';\n"
                                "insert into cliente (nome, fone) values ('Ana','1133334444')")));
    const int cliente = count(QStringLiteral("select max(id_cliente) from cliente"));
    QVERIFY(cliente > 0);
    // Gives the id of the new order, or 0 when the insert failed, which the check on pedido after
    // the switch catches. The highest id is the new one because nothing else adds orders at this
    // point.
    auto pedidoNovo = [&](int total, int status) {
        return seed(QStringLiteral("insert into pedido (id_cliente, total, status, horario) values (%1, %2, %3, %4)")
                        .arg(cliente)
                        .arg(total)
                        .arg(status)
                        .arg(kT))
            ? count(QStringLiteral("select max(id_pedido) from pedido"))
            : 0;
    };
    tipoloja = road == Consignment ? 1 : 0;
    consignacao = true;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::MaxParcelas, QStringLiteral("12")));

    MessageRecorder messages;
    QSqlQueryModel lista;
    // The button that writes the payment. The account sale replaces it with pushButton_aberto, the
    // other roads keep this one.
    QString botao = QStringLiteral("pushButton_fecharconta");
    // What the server has once the payment is recorded.
    QString gravado;
    int pedido = 0;
    std::unique_ptr<FechamentoConta> d(new FechamentoConta(nullptr));
    switch (Road(road)) {
    case AccountSale: {
        QVERIFY(QueryUtility::criarMesa(nullptr, 9));
        const int idMesa = QueryUtility::checkMesa(9);
        QVERIFY(idMesa > 0 && QueryUtility::updateMesa(idMesa, 2));
        QVERIFY(seed(QStringLiteral("update pedido set total=64, status=1 where id_mesa=%1").arg(idMesa)));
        pedido = count(QStringLiteral("select id_pedido from pedido where id_mesa=%1").arg(idMesa));
        QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &lista, 0));
        d->SetValues(0, &lista, 0, Money(), 0, QString(), false);
        // Stands in for the operator's choice of a customer: it fills in Ana's id with no address
        // and returns true, as a choice that was made.
        d->setEscolheCliente([cliente](int *id, int *endereco, QString *resumo) {
            *id = cliente;
            *endereco = 0;
            *resumo = QStringLiteral("Cliente: Ana\n");
            return true;
        });
        botao = QStringLiteral("pushButton_aberto");
        // Each road builds a query that gives 0 before the payment and 1 after it, so the same
        // text is checked on both sides of the press.
        gravado = QStringLiteral("select count(*) from pedido where id_pedido=%1 and status=16 and id_cliente=%2")
                      .arg(pedido)
                      .arg(cliente);
        break;
    }
    case Instalment:
        pedido = pedidoNovo(300, 1);
        // One unpaid instalment of 100 from an order of 300, due three days after the test's fixed
        // date.
        QVERIFY(seed(QStringLiteral("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago)"
                                    " values (%1, %2, 1, 100, %3, 0)")
                         .arg(cliente)
                         .arg(pedido)
                         .arg(kT + 3 * 86400)));
        // The list is read over the seed link, so it adds nothing to the traffic that the relay
        // watches and counts.
        lista.setQuery(QStringLiteral("select data, numparcela, 0, id_pedido, 0, parcela, id_parcela from parcelamento"),
                       seedDb());
        d->SetValues(0, &lista, 2, Money(), 0, QString(), false);
        gravado = QStringLiteral("select count(*) from parcelamento where id_pedido=%1 and pago=1").arg(pedido);
        break;
    case Consignment:
        pedido = pedidoNovo(90, 64);
        lista.setQuery(QStringLiteral("select id_pedido, %1, 0, total, desconto, id_cliente from pedido where"
                                      " id_pedido=%2")
                           .arg(kT)
                           .arg(pedido),
                       seedDb());
        d->SetValues(0, &lista, 1, Money(), 0, QString(), false);
        // The 2 matches the number of instalments set in the spin box below. Asking for exactly
        // two also tells a half-written plan, with one row, from a recorded one.
        gravado = QStringLiteral("select count(*) = 2 from parcelamento where id_pedido=%1").arg(pedido);
        break;
    case OpenAccounts: {
        pedido = pedidoNovo(40, 16);
        const int outro = pedidoNovo(60, 16);
        lista.setQuery(QStringLiteral("select id_pedido, total, 0, 0, 0, 0, 0, voucher, desconto, servico, entrega"
                                      " from pedido where id_pedido in (%1,%2) order by id_pedido")
                           .arg(pedido)
                           .arg(outro),
                       seedDb());
        // Two orders, 40 and 60, are paid together. Each must get its own formapagto row, and the
        // single COMMIT counted below has to cover both.
        d->setContasAbertos({lista.index(0, 0), lista.index(1, 0)}, &lista);
        gravado = QStringLiteral("select count(*) = 2 from formapagto where id_pedido in (%1,%2)").arg(pedido).arg(outro);
        break;
    }
    }
    QVERIFY(pedido > 0);
    QCOMPARE(count(gravado), 0);
    d->show();
    if (road == Consignment) {
        // The kind of plan is chosen before the number of instalments, as an operator would do it
        // on the open dialog.
        d->findChild<QRadioButton *>(QStringLiteral("radioButton_comEntrada"))->click();
        d->findChild<QSpinBox *>(QStringLiteral("spinBox_parcelas"))->setValue(2);
    }
    // The account sale is put on the customer's account, so no payment mode is chosen for it.
    if (road != AccountSale)
        chooseMode(*d, 4);
    auto *press = d->findChild<QPushButton *>(botao);
    QVERIFY(press->isEnabled());
    messages.clear();
    messages.answerSim();
    // The counter is read after all the preparation, so the difference of one belongs to the press
    // alone.
    const int commitsBefore = m_relay->commits();
    m_relay->onNextCommit(SqlRelay::Commit::LoseAnswer);
    m_relay->refuseNew(nobodyToAsk);
    press->click();
    m_relay->refuseNew(false);
    QCOMPARE(m_relay->commits(), commitsBefore + 1);

    // The server has the payment whatever the dialog could learn, and the
    // operator is never told it failed.
    QCOMPARE(count(gravado), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from marca_gravacao where pedido=%1").arg(pedido)), 1);
    QVERIFY2(!messages.sawText(QStringLiteral("Erro")), qPrintable(messages.texts().join('|')));
    // Taken after the first press, as the mark that the second press must not move. Absolute
    // numbers would differ from road to road.
    const int formas = count(QStringLiteral("select count(*) from formapagto"));
    const int parcelas = count(QStringLiteral("select count(*) from parcelamento"));
    const int fila = count(QStringLiteral("select count(*) from fila_impressao"));
    if (nobodyToAsk) {
        QVERIFY2(messages.sawText(QStringLiteral("O banco de dados não confirmou se")),
                 qPrintable(messages.texts().join('|')));
        QVERIFY2(!messages.sawText(QStringLiteral("sucesso")), qPrintable(messages.texts().join('|')));
        // Neither done nor failed: the dialog stays, and the press that
        // would write it again is not there.
        QVERIFY(!d->LeStatusConta());
        QVERIFY(!d->LerContaAberto());
        QVERIFY(!d->fechamentoAgendado());
        QVERIFY(d->isVisible());
        QVERIFY(!press->isEnabled());
        QVERIFY(!d->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->isEnabled());
        messages.clear();
        messages.answerSim();
        // click() on a disabled button does nothing in Qt. Both buttons are tried, since on the
        // account sale they are two different ones, and neither a COMMIT, a message nor a row may
        // follow.
        press->click();
        d->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
        QCOMPARE(m_relay->commits(), commitsBefore + 1);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from formapagto")), formas);
        QCOMPARE(count(QStringLiteral("select count(*) from parcelamento")), parcelas);
        QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), fila);
        QCOMPARE(count(QStringLiteral("select count(*) from marca_gravacao where pedido=%1").arg(pedido)), 1);
    } else {
        // Settled by asking: it goes on as any recorded payment.
        QVERIFY2(!messages.sawText(QStringLiteral("não confirmou")), qPrintable(messages.texts().join('|')));
        // The roads end differently: the account sale has closed its dialog by the time click()
        // returns, while the others may close theirs a little later and are therefore waited for.
        switch (Road(road)) {
        case AccountSale:
            QVERIFY(d->LeStatusConta());
            QVERIFY(d->LerContaAberto());
            QVERIFY(!d->isVisible());
            break;
        case Instalment:
            QVERIFY2(messages.sawText(QStringLiteral("Pagamento de parcela finalizado com sucesso!")),
                     qPrintable(messages.texts().join('|')));
            QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 15000);
            break;
        case Consignment:
            QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 15000);
            break;
        case OpenAccounts:
            QVERIFY(d->LeStatusConta());
            QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 15000);
            break;
        }
    }
}

QTEST_MAIN(TestLostAnswer)
#include "tst_lostanswer.moc"
