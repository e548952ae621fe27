// The LAN text server serving the shop's workstations only, and under load
// and abuse. The server and its peers live in a network of the test's own
// (198.18.77.x, see testnetwork.h): the server's workstation is .1, the
// listed workstations .2 to .12, an address no row lists .20, and the
// programs of the server's own machine come from loopback.
//
// Who may send: a listed workstation; a program of this machine only with
// this run's secret and while this workstation is listed; nobody else. What
// is taken: "entrega" lists of ready orders only, whole or not at all. And
// the limits: idle connections dropped after the time-out, a message that
// is not whole in time dropped (a peer dripping bytes), a burst of
// workstations all answered, a message split over several writes taken as
// one, one exchange after another on a connection, over-long messages and
// id lists refused with the server still answering, one address (and every
// program of this machine together) kept from holding every connection, a
// client that never reads kept from growing the program, and a peer check
// that never waits on the database.
#include "app/globals.h"
#include "app/installsettings.h"
#include "printing/lantoken.h"
#include "shell/myserver.h"
#include "shell/mythread.h"
#include "tests/lanserver/testnetwork.h"
#include "tests/support/printserverport.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
const QString kSelf = QStringLiteral("caixa-lan");
constexpr int kServerAddress = 1;
constexpr int kFirstStation = 2;
constexpr int kLastStation = 12;
constexpr int kStranger = 20;
// From this machine: a loopback address of the test network.
constexpr int kThisMachine = 0;

// Orders of the fixture: 1000 to 1499 ready; the others one of each status.
constexpr int kReady = 1000;
constexpr int kReadyCount = 500;
constexpr int kCozinha = 2000;
constexpr int kSaiu = 2001;
constexpr int kFinalizado = 2002;
constexpr int kCancelado = 2003;

// Resident memory of this process, in kB.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Reads what a client receives for waitMs.
QByteArray collect(QTcpSocket &client, int waitMs)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        QCoreApplication::processEvents();
        if (client.waitForReadyRead(10))
            got += client.readAll();
    }
    return got + client.readAll();
}

// Reads until the answer ends one way or the other (or is the echo
// expected).
QByteArray answerOf(QTcpSocket &client, int timeoutMs, const QByteArray &echo = QByteArray())
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && !got.endsWith(":ok") && !got.endsWith(":recusado")
           && !got.endsWith(":erro") && (echo.isEmpty() || got != echo)
           && client.state() == QAbstractSocket::ConnectedState) {
        QCoreApplication::processEvents();
        if (client.waitForReadyRead(20))
            got += client.readAll();
    }
    return got + client.readAll();
}

int statements()
{
    QSqlQuery q(QStringLiteral("show session status like 'Questions'"));
    return q.next() ? q.value(1).toInt() : -1;
}

QList<int> queued()
{
    QMutexLocker lock(&sharedStateMutex);
    return listaEntrega;
}

bool printFlag()
{
    QMutexLocker lock(&sharedStateMutex);
    return flagtoPrint;
}

QString ids(int first, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(first + i);
    return out.join(QLatin1Char(':'));
}

bool connected(const std::unique_ptr<QTcpSocket> &s)
{
    return s->state() == QAbstractSocket::ConnectedState;
}
} // namespace

class TestLanServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void whoIsServed_data();
    void whoIsServed();
    void strangerClosedAtOnce();
    void secretReadableByThisUserOnly();
    void hostNameRowsAreResolved();
    void onlyReadyOrdersLeave_data();
    void onlyReadyOrdersLeave();
    void unreadStatusTakesNothing();

    void idleConnectionsAreDropped();
    void drippingClientsCannotKeepAWorkstationOut();
    void burstOfWorkstationsAllAnswered();
    void listInPartsTakenAsOne_data();
    void listInPartsTakenAsOne();
    void exchangesOnOneConnectionEachApplied();
    void wakeUpAnsweredWithoutTheQuietTime_data();
    void wakeUpAnsweredWithoutTheQuietTime();
    void peerClosingBeforeTheAnswerStillCounts_data();
    void peerClosingBeforeTheAnswerStillCounts();
    void oneAddressCannotHoldEveryConnection();
    void overlongMessageRefused();
    void overlongIdListRefused();
    void clientThatNeverReadsStaysBounded();
    void peerCheckReadsNoDatabase();
    void withoutAPortNothingListens_data();
    void withoutAPortNothingListens();

private:
    // A connection to the server from address n of the test network, or
    // from this machine (kThisMachine; loopback picks which loopback
    // address, all of them this machine).
    std::unique_ptr<QTcpSocket> connectFrom(int n, int loopback = 1);
    // Sends one message on a new connection and returns the answer.
    QString ask(const QString &message, int from = kFirstStation, int timeoutMs = 5000);
    // The same for a message the server echoes.
    QString askEcho(const QString &message, int from);
    // The sender's field with this run's secret, as the program's own
    // wake-up writes it.
    QString withSecret(const QString &sender) const;
    void listStations(bool self);

    QTemporaryDir m_dir;
    TestDatabase m_db;
    TestNetwork m_net;
    std::unique_ptr<MyServer> m_server;
};

void TestLanServer::initTestCase()
{
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QString why;
    if (!m_net.create(kStranger, &why))
        QSKIP(qPrintable(QStringLiteral("no network of the test's own on this machine: %1").arg(why)));
    hostname = kSelf;
    QStringList rows;
    for (int i = 0; i < kReadyCount; ++i)
        rows << QStringLiteral("(%1, %2)").arg(kReady + i).arg(Status::Pronto);
    rows << QStringLiteral("(%1, %2)").arg(kCozinha).arg(Status::Cozinha)
         << QStringLiteral("(%1, %2)").arg(kSaiu).arg(Status::SaiuEntrega)
         << QStringLiteral("(%1, %2)").arg(kFinalizado).arg(Status::Finalizado)
         << QStringLiteral("(%1, %2)").arg(kCancelado).arg(Status::Cancelado);
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("insert into pedido (id_pedido, status) values ") + rows.join(QLatin1Char(','))));
}

void TestLanServer::listStations(bool self)
{
    QVERIFY(m_db.exec(QStringLiteral("delete from servidores")));
    QStringList rows;
    if (self)
        rows << QStringLiteral("('%1', '%2', '9100')").arg(kSelf, TestNetwork::address(kServerAddress).toString());
    for (int n = kFirstStation; n <= kLastStation; ++n)
        rows << QStringLiteral("('pdv%1', '%2', '9100')").arg(n).arg(TestNetwork::address(n).toString());
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("insert into servidores (hostname, ip, porta) values ") + rows.join(QLatin1Char(','))));
}

void TestLanServer::init()
{
    {
        QMutexLocker lock(&sharedStateMutex);
        flagtoPrint = false;
        listaEntrega.clear();
    }
    listStations(true);
    m_server = std::make_unique<MyServer>();
    {
        // Listening inside, the server is reached by the test network only.
        InsideTestNetwork inside(m_net);
        QVERIFY(inside.entered());
        QVERIFY(TestHelpers::startOnFreePort(*m_server));
    }
    QVERIFY(serverActive);
}

void TestLanServer::cleanup()
{
    InstallSettings::setValue(QStringLiteral("lanserver/idleTimeoutMs"), QVariant());
    m_server.reset();
    QTest::qWait(50);
}

std::unique_ptr<QTcpSocket> TestLanServer::connectFrom(int n, int loopback)
{
    auto socket = std::make_unique<QTcpSocket>();
    const QHostAddress from = n == kThisMachine ? QHostAddress(QStringLiteral("127.0.0.%1").arg(loopback))
                                                : TestNetwork::address(n);
    {
        InsideTestNetwork inside(m_net);
        if (!inside.entered() || !socket->bind(from))
            return socket;
    }
    socket->connectToHost(n == kThisMachine ? QHostAddress(QHostAddress::LocalHost)
                                            : TestNetwork::address(kServerAddress),
                          m_server->serverPort());
    return socket;
}

QString TestLanServer::ask(const QString &message, int from, int timeoutMs)
{
    const std::unique_ptr<QTcpSocket> client = connectFrom(from);
    if (!client->waitForConnected(timeoutMs))
        return QString();
    client->write(message.toUtf8());
    return QString::fromUtf8(answerOf(*client, timeoutMs));
}

QString TestLanServer::askEcho(const QString &message, int from)
{
    const std::unique_ptr<QTcpSocket> client = connectFrom(from);
    if (!client->waitForConnected(5000))
        return QString();
    client->write(message.toUtf8());
    return QString::fromUtf8(answerOf(*client, 5000, message.toUtf8()));
}

QString TestLanServer::withSecret(const QString &sender) const
{
    return sender + QLatin1Char(LanToken::kSeparator) + QString::fromLatin1(LanToken::forPort(m_server->serverPort()));
}

// ---- who may send ------------------------------------------------------------------------

void TestLanServer::whoIsServed_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("sender"); // "{secret}" stands for this run's
    QTest::addColumn<bool>("selfListed");
    QTest::addColumn<bool>("taken");

    QTest::newRow("listed workstation") << kFirstStation << "pdv2" << true << true;
    QTest::newRow("listed workstation, this one not listed") << kLastStation << "pdv12" << false << true;
    // What the tester did: a plain client on the workstation itself.
    QTest::newRow("program of this machine") << kThisMachine << "intruso" << true << false;
    QTest::newRow("program of this machine, wrong secret") << kThisMachine << "caixa-lan#0123456789abcdef" << true
                                                           << false;
    QTest::newRow("program of this machine, empty secret") << kThisMachine << "caixa-lan#" << true << false;
    QTest::newRow("this program") << kThisMachine << "caixa-lan{secret}" << true << true;
    QTest::newRow("this program, this workstation not listed") << kThisMachine << "caixa-lan{secret}" << false << false;
}

void TestLanServer::whoIsServed()
{
    QFETCH(int, from);
    QFETCH(QString, sender);
    QFETCH(bool, selfListed);
    QFETCH(bool, taken);
    if (!selfListed) {
        listStations(false);
        MyServer::refreshAllowedPeers();
        QVERIFY(!MyServer::selfListed());
    }
    sender.replace(QStringLiteral("{secret}"), withSecret(QString()));

    const QString entrega = QStringLiteral("%1:entrega:%2:%3").arg(sender).arg(kReady).arg(kSaiu);
    const QString print = sender + QStringLiteral(":print");
    QCOMPARE(ask(entrega, from), taken ? entrega + QStringLiteral(":ok") : sender + QStringLiteral(":entrega:recusado"));
    QCOMPARE(ask(print, from), taken ? print + QStringLiteral(":ok") : sender + QStringLiteral(":print:recusado"));
    QCOMPARE(queued(), taken ? (QList<int>{kReady, kSaiu}) : QList<int>());
    QCOMPARE(printFlag(), taken);
    // Anything else is echoed, whoever sends it.
    QCOMPARE(askEcho(sender + QStringLiteral(":delete:all"), from), sender + QStringLiteral(":delete:all"));
    // The orders stay as they were: the server only hands the ids on.
    QCOMPARE(m_db.scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(kReady)).toInt(),
             int(Status::Pronto));
}

void TestLanServer::strangerClosedAtOnce()
{
    const std::unique_ptr<QTcpSocket> client = connectFrom(kStranger);
    // The server closes it on its own, well before the idle time-out.
    QTRY_VERIFY_WITH_TIMEOUT(client->state() == QAbstractSocket::UnconnectedState, MyThread::kIdleTimeoutMs / 2);
    QCOMPARE(client->readAll(), QByteArray());
    QVERIFY(queued().isEmpty());
    QVERIFY(!printFlag());
}

// The secret of the run is the server's own: another program of this user
// finds it in a file no one else may read, and it goes with the server.
void TestLanServer::secretReadableByThisUserOnly()
{
    const quint16 port = m_server->serverPort();
    const QByteArray secret = LanToken::forPort(port);
    QVERIFY(secret.size() >= 32);
    QFile file(LanToken::filePath(port));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), secret + '\n' + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    // A new run, a new secret.
    m_server.reset();
    QVERIFY(!QFile::exists(LanToken::filePath(port)));
    QVERIFY(LanToken::forPort(port).isEmpty());
    // The file of another running program of this user is read; one a
    // process that is gone left behind is not.
    QFile other(LanToken::filePath(port));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("0123456789abcdef\n" + QByteArray::number(QCoreApplication::applicationPid()) + "\n");
    other.close();
    QCOMPARE(LanToken::forPort(port), QByteArray("0123456789abcdef"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("0123456789abcdef\n1073741823\n");
    other.close();
    QVERIFY(LanToken::forPort(port).isEmpty());
    QVERIFY(other.remove());
    init();
    QVERIFY(LanToken::forPort(m_server->serverPort()) != secret);
}

// A row may name its workstation's host instead of its address: it is
// resolved (here "localhost", which names this machine and so this
// workstation itself).
void TestLanServer::hostNameRowsAreResolved()
{
    listStations(false);
    MyServer::refreshAllowedPeers();
    QVERIFY(!MyServer::selfListed());
    QVERIFY(m_db.exec(QStringLiteral("insert into servidores (hostname, ip, porta) values ('balcao', 'localhost', '9100')")));
    MyServer::refreshAllowedPeers();
    QTRY_VERIFY_WITH_TIMEOUT(MyServer::selfListed(), 5000);
    const QString print = withSecret(kSelf) + QStringLiteral(":print");
    QCOMPARE(ask(print, kThisMachine), print + QStringLiteral(":ok"));
}

// ---- what is taken ---------------------------------------------------------------------------

void TestLanServer::onlyReadyOrdersLeave_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("taken");
    const QByteArray ready = QByteArray::number(kReady);
    QTest::newRow("ready") << ready << true;
    QTest::newRow("ready and out for delivery") << ready + ":" + QByteArray::number(kSaiu) << true;
    QTest::newRow("blanks around, line end") << " " + ready + " :" + QByteArray::number(kReady + 1) + "\r\n" << true;
    QTest::newRow("no ids") << QByteArray() << true;
    QTest::newRow("in the kitchen") << ready + ":" + QByteArray::number(kCozinha) << false;
    QTest::newRow("finished") << ready + ":" + QByteArray::number(kFinalizado) << false;
    QTest::newRow("cancelled") << QByteArray::number(kCancelado) << false;
    QTest::newRow("no such order") << ready + ":99999" << false;
    // Refused whole, never cut where the junk begins.
    QTest::newRow("NUL inside the list") << ready + QByteArray(1, '\0') + ":" + QByteArray::number(kReady + 1) << false;
    QTest::newRow("NUL inside an id") << QByteArray("10") + QByteArray(1, '\0') + "00" << false;
    QTest::newRow("letters") << ready + ":12a" << false;
    QTest::newRow("sign") << "+" + ready << false;
    QTest::newRow("zero") << ready + ":0" << false;
    QTest::newRow("empty id") << ready + "::" + QByteArray::number(kReady + 1) << false;
    QTest::newRow("trailing colon") << ready + ":" << false;
    QTest::newRow("too big") << ready + ":99999999999" << false;
}

void TestLanServer::onlyReadyOrdersLeave()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, taken);
    const QByteArray message = "pdv3:entrega" + (list.isEmpty() ? QByteArray() : ":" + list);
    const std::unique_ptr<QTcpSocket> client = connectFrom(3);
    QVERIFY(client->waitForConnected(3000));
    client->write(message);
    const QByteArray got = answerOf(*client, MyThread::kMessageMs * 2);
    QCOMPARE(got, taken ? message + ":ok" : QByteArray("pdv3:entrega:recusado"));
    QList<int> expected;
    for (const QByteArray &id : list.split(':'))
        if (taken && !id.trimmed().isEmpty())
            expected << id.trimmed().toInt();
    QCOMPARE(queued(), expected);
}

// A failed read of the orders is not "not ready" nor "ready": the sender is
// told, and nothing is queued.
void TestLanServer::unreadStatusTakesNothing()
{
    QVERIFY(m_db.exec(QStringLiteral("rename table pedido to pedido_fora")));
    const QString message = QStringLiteral("pdv4:entrega:%1").arg(kReady);
    const QString answer = ask(message, 4);
    QVERIFY(m_db.exec(QStringLiteral("rename table pedido_fora to pedido")));
    QCOMPARE(answer, QStringLiteral("pdv4:entrega:erro"));
    QVERIFY(queued().isEmpty());
    QCOMPARE(ask(message, 4), message + QStringLiteral(":ok"));
}

// ---- limits ------------------------------------------------------------------------------------

void TestLanServer::idleConnectionsAreDropped()
{
    InstallSettings::setValue(QStringLiteral("lanserver/idleTimeoutMs"), 300);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(connectFrom(kFirstStation));
        QVERIFY(idle.back()->waitForConnected(2000));
    }
    // Held open and silent, they lock no one out.
    QCOMPARE(ask(QStringLiteral("balcao:print"), kFirstStation + 1), QStringLiteral("balcao:print:ok"));
    // And the server lets them go.
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(idle.begin(), idle.end(), connected), 15000);
}

// What the tester measured: 256 connections dripping a byte now and then
// from 8 loopback addresses kept a workstation out. Every program of this
// machine shares one allowance, and a message has kMessageMs to be whole.
void TestLanServer::drippingClientsCannotKeepAWorkstationOut()
{
    std::vector<std::unique_ptr<QTcpSocket>> drip;
    for (int i = 0; i < MyServer::kMaxConnections; ++i)
        drip.push_back(connectFrom(kThisMachine, 2 + i % 8));
    // A listed workstation that drips, too.
    for (int i = 0; i < 4; ++i)
        drip.push_back(connectFrom(kLastStation));
    QTimer dripper;
    QObject::connect(&dripper, &QTimer::timeout, [&drip] {
        for (const auto &s : drip)
            if (connected(s))
                s->write("1");
    });
    // Well inside the quiet time, so that no message ever looks complete.
    dripper.start(MyThread::kQuietMs / 4);
    // The machine's allowance is all the server takes of them.
    QTRY_COMPARE_WITH_TIMEOUT(int(std::count_if(drip.begin(), drip.end() - 4, connected)), MyServer::kMaxPerPeer,
                              MyThread::kMessageMs);
    // A workstation is answered meanwhile, its wake-up and its list.
    QCOMPARE(ask(QStringLiteral("pdv2:print")), QStringLiteral("pdv2:print:ok"));
    const QString list = QStringLiteral("pdv5:entrega:%1").arg(kReady);
    QCOMPARE(ask(list, 5), list + QStringLiteral(":ok"));
    // And the drippers go once their time is up, their bytes applied to
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(drip.begin(), drip.end(), connected), MyThread::kMessageMs * 3);
    dripper.stop();
    QCOMPARE(queued(), QList<int>{kReady});
}

void TestLanServer::burstOfWorkstationsAllAnswered()
{
    constexpr int n = 64;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Four workstations, each within the per-address limit.
    for (int i = 0; i < n; ++i)
        clients.push_back(connectFrom(kFirstStation + i % 4));
    // All at once: the server accepts while the clients wait.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(clients.begin(), clients.end(), connected), 5000);
    for (int i = 0; i < n; ++i)
        clients[size_t(i)]->write(QStringLiteral("pdv%1:print").arg(i).toUtf8());
    std::vector<QByteArray> got(n);
    QElapsedTimer clock;
    clock.start();
    int answered = 0;
    while (answered < n && clock.elapsed() < 15000) {
        QCoreApplication::processEvents();
        answered = 0;
        for (int i = 0; i < n; ++i) {
            got[size_t(i)] += clients[size_t(i)]->readAll();
            answered += got[size_t(i)].endsWith(":ok");
        }
        QTest::qWait(5);
    }
    QCOMPARE(answered, n);
    for (int i = 0; i < n; ++i)
        QCOMPARE(QString::fromUtf8(got[size_t(i)]), QStringLiteral("pdv%1:print:ok").arg(i));
}

void TestLanServer::listInPartsTakenAsOne_data()
{
    QTest::addColumn<int>("count");
    // The pauses between the parts; every cut falls inside an id.
    QTest::addColumn<QList<int>>("pausesMs");
    QTest::newRow("400 ids, a 150 ms pause") << 400 << QList<int>{150};
    QTest::newRow("400 ids, a 300 ms pause") << 400 << QList<int>{300};
    QTest::newRow("400 ids, 150 ms and 300 ms pauses") << 400 << QList<int>{150, 300};
    QTest::newRow("20 ids, back to back") << 20 << QList<int>{0};
}

void TestLanServer::listInPartsTakenAsOne()
{
    QFETCH(int, count);
    QFETCH(QList<int>, pausesMs);
    const QByteArray message = (QStringLiteral("pdv3:entrega:") + ids(kReady, count)).toUtf8();
    // Cut inside an id, as the network may: "1198" must not become 11.
    QList<int> cuts;
    for (int i = 0; i < pausesMs.size(); ++i) {
        const int cut = message.indexOf(':', message.size() * (i + 1) / (pausesMs.size() + 1)) + 3;
        QVERIFY(message.at(cut) != ':' && message.at(cut - 1) != ':');
        cuts << cut;
    }
    cuts << message.size();

    QList<int> expected;
    for (int i = 0; i < count; ++i)
        expected << kReady + i;
    for (int attempt = 0; attempt < 5; ++attempt) {
        {
            QMutexLocker lock(&sharedStateMutex);
            listaEntrega.clear();
        }
        const std::unique_ptr<QTcpSocket> client = connectFrom(3);
        QVERIFY(client->waitForConnected(2000));
        qint64 longest = 0;
        int from = 0;
        for (int i = 0; i < cuts.size(); ++i) {
            QElapsedTimer gap;
            gap.start();
            if (i > 0 && pausesMs.at(i - 1) > 0)
                QTest::qWait(pausesMs.at(i - 1));
            client->write(message.mid(from, cuts.at(i) - from));
            QVERIFY(client->waitForBytesWritten(1000));
            longest = qMax(longest, gap.elapsed());
            from = cuts.at(i);
        }
        // Retransmissions pause a message this long and more: a try whose
        // pause grew near a second on a loaded machine proves nothing.
        if (longest >= 900) {
            client->abort();
            QTest::qWait(MyThread::kQuietMs * 2); // the server applies what it had
            continue;
        }

        // One answer, for the whole list, and nothing after it: queued once.
        const QByteArray expectedAnswer = message + ":ok";
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < expectedAnswer.size() && clock.elapsed() < MyThread::kQuietMs * 5) {
            QCoreApplication::processEvents();
            if (client->waitForReadyRead(20))
                got += client->readAll();
        }
        got += collect(*client, MyThread::kQuietMs + 300);
        QCOMPARE(QString::fromUtf8(got), QString::fromUtf8(expectedAnswer));
        QCOMPARE(queued(), expected);
        return;
    }
    QSKIP("the machine never kept the pauses short enough");
}

void TestLanServer::exchangesOnOneConnectionEachApplied()
{
    const std::unique_ptr<QTcpSocket> client = connectFrom(kFirstStation);
    QVERIFY(client->waitForConnected(2000));
    const QList<QByteArray> messages{"pdv2:entrega:" + QByteArray::number(kReady), "pdv2:print",
                                     "pdv2:entrega:" + QByteArray::number(kReady + 1) + ":"
                                         + QByteArray::number(kReady + 2)};
    for (const QByteArray &m : messages) {
        // The next message only once the previous one is answered.
        client->write(m);
        QCOMPARE(answerOf(*client, MyThread::kQuietMs * 5), m + ":ok");
    }
    QCOMPARE(queued(), (QList<int>{kReady, kReady + 1, kReady + 2}));
    QVERIFY(printFlag());
}

// A wake-up can take nothing after "print": the print server answers it
// as soon as it is whole, also when it came in two reads, and never takes a
// text that only begins like one.
void TestLanServer::wakeUpAnsweredWithoutTheQuietTime_data()
{
    QTest::addColumn<QByteArrayList>("parts");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("whole") << QByteArrayList{"caixa1:print"} << true;
    QTest::newRow("split inside print") << QByteArrayList{"caixa1:pri", "nt"} << true;
    QTest::newRow("entrega list") << QByteArrayList{"caixa1:entrega:" + QByteArray::number(kReady)} << false;
    QTest::newRow("print then more") << QByteArrayList{"caixa1:print:x"} << false;
}

void TestLanServer::wakeUpAnsweredWithoutTheQuietTime()
{
    QFETCH(QByteArrayList, parts);
    QFETCH(bool, prompt);
    // The quiet time is the server's own single-shot timer, of Qt's coarse
    // kind: it may end up to 5 % early, never earlier. Counted from before
    // the last part was written, an answer that waited for it comes no
    // sooner than this, however loaded the machine; one that did not wait
    // comes sooner unless the machine held the server (or this test) for
    // that long, and then the try is made again.
    const qint64 quietFloor = MyThread::kQuietMs * 95 / 100;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::unique_ptr<QTcpSocket> client = connectFrom(kFirstStation);
        QVERIFY(client->waitForConnected(2000));
        QElapsedTimer sinceLast;
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                QTest::qWait(50); // the parts in separate reads, as the network may give them
            sinceLast.start();
            client->write(parts.at(i));
            QVERIFY(client->waitForBytesWritten(1000));
        }
        QByteArray got;
        qint64 firstByteMs = -1;
        while (got.isEmpty() && sinceLast.elapsed() < MyThread::kQuietMs * 5
               && client->state() == QAbstractSocket::ConnectedState) {
            QCoreApplication::processEvents();
            if (client->waitForReadyRead(10) || client->bytesAvailable() > 0) {
                got += client->readAll();
                if (!got.isEmpty())
                    firstByteMs = sinceLast.elapsed();
            }
        }
        QVERIFY2(!got.isEmpty(), "no answer");
        if (!prompt) {
            QVERIFY2(firstByteMs >= quietFloor,
                     qPrintable(QStringLiteral("answered %1 ms after the last part").arg(firstByteMs)));
            return;
        }
        // The answer to the whole wake-up, not to a first part the server
        // took alone because this test was held between the parts.
        const QByteArray whole = parts.join();
        if (got.size() < whole.size())
            got += answerOf(*client, MyThread::kQuietMs * 5);
        if (firstByteMs < quietFloor && got.startsWith(whole))
            return;
        qWarning() << "try" << attempt << "answered" << got << firstByteMs << "ms after the last part; trying again";
    }
    QFAIL("a wake-up was answered only after the quiet time in every try");
}

void TestLanServer::peerClosingBeforeTheAnswerStillCounts_data()
{
    QTest::addColumn<bool>("abort");
    QTest::newRow("closed") << false;
    // As a workstation's next wake-up does to one still unanswered.
    QTest::newRow("aborted") << true;
}

void TestLanServer::peerClosingBeforeTheAnswerStillCounts()
{
    QFETCH(bool, abort);
    const std::unique_ptr<QTcpSocket> client = connectFrom(kFirstStation);
    QVERIFY(client->waitForConnected(2000));
    client->write(QStringLiteral("pdv2:entrega:%1:%2").arg(kReady + 41).arg(kReady + 42).toUtf8());
    QVERIFY(client->waitForBytesWritten(1000));
    if (abort)
        client->abort();
    else
        client->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(queued(), (QList<int>{kReady + 41, kReady + 42}), 15000);
}

void TestLanServer::oneAddressCannotHoldEveryConnection()
{
    QVERIFY(MyServer::kMaxPerPeer * 4 < MyServer::kMaxConnections);
    // One host opens more connections than it may and holds them open.
    std::vector<std::unique_ptr<QTcpSocket>> greedy;
    for (int i = 0; i < MyServer::kMaxPerPeer + 8; ++i) {
        greedy.push_back(connectFrom(kFirstStation));
        QVERIFY(greedy.back()->waitForConnected(2000));
    }
    // The ones past the limit are closed by the server.
    QTRY_COMPARE_WITH_TIMEOUT(int(std::count_if(greedy.begin(), greedy.end(), connected)), MyServer::kMaxPerPeer, 5000);
    // Another host still gets in and is answered.
    QCOMPARE(ask(QStringLiteral("balcao:print"), kFirstStation + 1), QStringLiteral("balcao:print:ok"));
}

void TestLanServer::overlongMessageRefused()
{
    const std::unique_ptr<QTcpSocket> client = connectFrom(kFirstStation);
    QVERIFY(client->waitForConnected(2000));
    client->write("x:print:" + QByteArray(200 * 1024, 'a'));
    QTRY_VERIFY_WITH_TIMEOUT(client->state() == QAbstractSocket::UnconnectedState, 15000);
    QVERIFY(!printFlag());
    QCOMPARE(ask(QStringLiteral("balcao:print")), QStringLiteral("balcao:print:ok"));
}

void TestLanServer::overlongIdListRefused()
{
    const QString message = QStringLiteral("pdv1:entrega:") + ids(kReady, MyThread::kMaxIds + 1);
    QVERIFY(MyThread::kMaxIds + 1 <= kReadyCount + 1);
    QVERIFY(message.toUtf8().size() <= MyThread::kMaxMessage);
    QCOMPARE(ask(message), QStringLiteral("pdv1:entrega:recusado"));
    QVERIFY(queued().isEmpty());
    // A list within the bound is queued whole, and the server still answers.
    const QString within = QStringLiteral("pdv1:entrega:") + ids(kReady, MyThread::kMaxIds);
    QCOMPARE(ask(within), within + QStringLiteral(":ok"));
    QCOMPARE(queued().size(), MyThread::kMaxIds);
}

void TestLanServer::clientThatNeverReadsStaysBounded()
{
    const qint64 before = residentKb();
    const std::unique_ptr<QTcpSocket> client = connectFrom(kFirstStation);
    client->setReadBufferSize(1); // read nothing of the answers
    QVERIFY(client->waitForConnected(2000));
    // 4 kB messages, each answered with as much, for up to 100 MB.
    const QByteArray message = "x:print:" + QByteArray(4000, 'b');
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0;
    while (client->state() == QAbstractSocket::ConnectedState && sent < 100LL * 1024 * 1024
           && clock.elapsed() < 8000) {
        if (client->bytesToWrite() < 256 * 1024) {
            client->write(message);
            sent += message.size();
        }
        client->waitForBytesWritten(5);
    }
    QTRY_VERIFY_WITH_TIMEOUT(client->state() == QAbstractSocket::UnconnectedState, 15000);
    const qint64 grown = residentKb() - before;
    QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("%1 kB more after %2 bytes sent").arg(grown).arg(sent)));
    QCOMPARE(ask(QStringLiteral("balcao:print")), QStringLiteral("balcao:print:ok"));
}

void TestLanServer::peerCheckReadsNoDatabase()
{
    QVERIFY(m_db.exec(QStringLiteral("delete from servidores;\n"
                                     "insert into servidores (hostname, ip, porta) values ('balcao', '10.4.4.4', 9000)")));
    MyServer::refreshAllowedPeers();
    const int antes = statements();
    for (int i = 0; i < 100; ++i) {
        QVERIFY(MyServer::peerAllowed(QHostAddress(QStringLiteral("10.4.4.4"))));
        QVERIFY(!MyServer::peerAllowed(QHostAddress(QStringLiteral("10.4.4.5"))));
        QVERIFY(!MyServer::selfListed());
    }
    QCOMPARE(statements() - antes, 1);
}

void TestLanServer::withoutAPortNothingListens_data()
{
    QTest::addColumn<int>("porta");
    QTest::addColumn<QString>("registro");
    QTest::newRow("none set") << 0 << "Servidor de impressão não iniciado: nenhuma porta cadastrada para esta estação";
    QTest::newRow("not a port") << 70000
                                << "Servidor de impressão não iniciado: a porta 70000 cadastrada para esta estação "
                                   "não é válida";
}

// A workstation without a port of its own (no servidores row, or not in
// server mode) does not listen on one the system picks, which no other
// workstation could know: it says so, and tells that it is not serving.
void TestLanServer::withoutAPortNothingListens()
{
    QFETCH(int, porta);
    QFETCH(QString, registro);
    portaServer = porta;
    MyServer semPorta;
    QTest::ignoreMessage(QtWarningMsg, qPrintable(registro));
    semPorta.startServer1();
    QVERIFY(!serverActive);
    QVERIFY(!semPorta.isListening());
    QCOMPARE(semPorta.serverPort(), quint16(0));
}

QTEST_MAIN(TestLanServer)
#include "tst_lanserver.moc"
