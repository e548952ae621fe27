// The LAN text server under load and abuse: idle connections dropped after
// the time-out, a burst of workstations all answered, a message split over
// several writes taken as one, one exchange after another on a connection, over-long messages and id lists refused with
// the server still answering, one address kept from holding every
// connection, a client that never reads kept from growing the program, and
// a peer check that never waits on the database.
#include "app/globals.h"
#include "app/installsettings.h"
#include "shell/myserver.h"
#include "shell/mythread.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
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

// 127.0.0.2, 127.0.0.3 ...: loopback addresses that stand for distinct hosts.
QHostAddress loopback(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n + 2));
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

int statements()
{
    QSqlQuery q(QStringLiteral("show session status like 'Questions'"));
    return q.next() ? q.value(1).toInt() : -1;
}
} // namespace

class TestLanServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void idleConnectionsAreDropped();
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

private:
    // Sends one message on a new connection and returns the answer.
    QString ask(const QString &message, int timeoutMs = 3000);

    QTemporaryDir m_dir;
    TestDatabase m_db;
    std::unique_ptr<MyServer> m_server;
};

void TestLanServer::initTestCase()
{
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

void TestLanServer::init()
{
    {
        QMutexLocker lock(&sharedStateMutex);
        flagtoPrint = false;
        listaEntrega.clear();
    }
    portaServer = 0;
    m_server = std::make_unique<MyServer>();
    m_server->startServer1();
    QVERIFY(serverActive);
}

void TestLanServer::cleanup()
{
    InstallSettings::setValue(QStringLiteral("lanserver/idleTimeoutMs"), QVariant());
    m_server.reset();
    QTest::qWait(50);
}

QString TestLanServer::ask(const QString &message, int timeoutMs)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    if (!client.waitForConnected(timeoutMs))
        return QString();
    client.write(message.toUtf8());
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && !got.endsWith(":ok") && !got.endsWith(":recusado")) {
        QCoreApplication::processEvents();
        if (client.waitForReadyRead(20))
            got += client.readAll();
    }
    return QString::fromUtf8(got);
}

void TestLanServer::idleConnectionsAreDropped()
{
    InstallSettings::setValue(QStringLiteral("lanserver/idleTimeoutMs"), 300);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
        QVERIFY(idle.back()->waitForConnected(2000));
    }
    // Held open and silent, they lock no one out.
    QCOMPARE(ask(QStringLiteral("balcao:print")), QStringLiteral("balcao:print:ok"));
    // And the server lets them go.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(idle.begin(), idle.end(),
                                         [](const std::unique_ptr<QTcpSocket> &s) {
                                             return s->state() == QAbstractSocket::UnconnectedState;
                                         }),
                             3000);
}

void TestLanServer::burstOfWorkstationsAllAnswered()
{
    constexpr int n = 64;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < n; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        // Workstations have addresses of their own: four of them here, each
        // within the per-address limit.
        QVERIFY(clients.back()->bind(loopback(i % 4)));
        clients.back()->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    }
    // All at once: the server accepts while the clients wait.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(clients.begin(), clients.end(),
                                         [](const std::unique_ptr<QTcpSocket> &c) {
                                             return c->state() == QAbstractSocket::ConnectedState;
                                         }),
                             5000);
    for (int i = 0; i < n; ++i)
        clients[size_t(i)]->write(QStringLiteral("pdv%1:print").arg(i).toUtf8());
    std::vector<QByteArray> got(n);
    QElapsedTimer clock;
    clock.start();
    int answered = 0;
    while (answered < n && clock.elapsed() < 5000) {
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
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QString::number(1000 + i);
    const QByteArray message = (QStringLiteral("pdv1:entrega:") + ids.join(QLatin1Char(':'))).toUtf8();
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
        expected << 1000 + i;
    for (int attempt = 0; attempt < 5; ++attempt) {
        {
            QMutexLocker lock(&sharedStateMutex);
            listaEntrega.clear();
        }
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
        QVERIFY(client.waitForConnected(2000));
        qint64 longest = 0;
        int from = 0;
        for (int i = 0; i < cuts.size(); ++i) {
            QElapsedTimer gap;
            gap.start();
            if (i > 0 && pausesMs.at(i - 1) > 0)
                QTest::qWait(pausesMs.at(i - 1));
            client.write(message.mid(from, cuts.at(i) - from));
            QVERIFY(client.waitForBytesWritten(1000));
            longest = qMax(longest, gap.elapsed());
            from = cuts.at(i);
        }
        // Retransmissions pause a message this long and more: a try whose
        // pause grew near a second on a loaded machine proves nothing.
        if (longest >= 900) {
            client.abort();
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
            if (client.waitForReadyRead(20))
                got += client.readAll();
        }
        got += collect(client, MyThread::kQuietMs + 300);
        QCOMPARE(QString::fromUtf8(got), QString::fromUtf8(expectedAnswer));
        QMutexLocker lock(&sharedStateMutex);
        QCOMPARE(listaEntrega, expected);
        return;
    }
    QSKIP("the machine never kept the pauses short enough");
}

void TestLanServer::exchangesOnOneConnectionEachApplied()
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(client.waitForConnected(2000));
    const QList<QByteArray> messages{"pdv1:entrega:9001", "pdv1:print", "pdv1:entrega:9002:9003"};
    for (const QByteArray &m : messages) {
        // The next message only once the previous one is answered.
        client.write(m);
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (!got.endsWith(":ok") && clock.elapsed() < MyThread::kQuietMs * 5) {
            QCoreApplication::processEvents();
            if (client.waitForReadyRead(20))
                got += client.readAll();
        }
        QCOMPARE(got, m + ":ok");
    }
    QMutexLocker lock(&sharedStateMutex);
    QCOMPARE(listaEntrega, (QList<int>{9001, 9002, 9003}));
    QVERIFY(flagtoPrint);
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
    QTest::newRow("entrega list") << QByteArrayList{"caixa1:entrega:9001"} << false;
    QTest::newRow("print then more") << QByteArrayList{"caixa1:print:x"} << false;
}

void TestLanServer::wakeUpAnsweredWithoutTheQuietTime()
{
    QFETCH(QByteArrayList, parts);
    QFETCH(bool, prompt);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(client.waitForConnected(2000));
    for (const QByteArray &part : parts) {
        client.write(part);
        QVERIFY(client.waitForBytesWritten(1000));
        QTest::qWait(50);
    }
    // Well inside the quiet time, which a loaded machine still leaves room for.
    const QByteArray early = collect(client, MyThread::kQuietMs / 2);
    QCOMPARE(!early.isEmpty(), prompt);
    const QByteArray got = early + collect(client, prompt ? 0 : MyThread::kQuietMs * 3);
    QVERIFY(!got.isEmpty());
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
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(client.waitForConnected(2000));
    client.write("pdv1:entrega:41:42");
    QVERIFY(client.waitForBytesWritten(1000));
    if (abort)
        client.abort();
    else
        client.disconnectFromHost();
    const auto queued = [] {
        QMutexLocker lock(&sharedStateMutex);
        return listaEntrega;
    };
    QTRY_COMPARE_WITH_TIMEOUT(queued(), (QList<int>{41, 42}), 3000);
}

void TestLanServer::oneAddressCannotHoldEveryConnection()
{
    QVERIFY(MyServer::kMaxPerPeer * 4 < MyServer::kMaxConnections);
    // One host opens more connections than it may and holds them open.
    std::vector<std::unique_ptr<QTcpSocket>> greedy;
    for (int i = 0; i < MyServer::kMaxPerPeer + 8; ++i) {
        greedy.push_back(std::make_unique<QTcpSocket>());
        QVERIFY(greedy.back()->bind(loopback(0)));
        greedy.back()->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
        QVERIFY(greedy.back()->waitForConnected(2000));
    }
    // The ones past the limit are closed by the server.
    QTRY_COMPARE_WITH_TIMEOUT(int(std::count_if(greedy.begin(), greedy.end(),
                                                [](const std::unique_ptr<QTcpSocket> &s) {
                                                    return s->state() == QAbstractSocket::ConnectedState;
                                                })),
                              MyServer::kMaxPerPeer, 5000);
    // Another host still gets in and is answered.
    QTcpSocket other;
    QVERIFY(other.bind(loopback(1)));
    other.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(other.waitForConnected(2000));
    other.write("balcao:print");
    QByteArray got;
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(got += collect(other, 20)), QStringLiteral("balcao:print:ok"), 3000);
}

void TestLanServer::overlongMessageRefused()
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(client.waitForConnected(2000));
    client.write("x:print:" + QByteArray(200 * 1024, 'a'));
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QAbstractSocket::UnconnectedState, 3000);
    {
        QMutexLocker lock(&sharedStateMutex);
        QVERIFY(!flagtoPrint);
    }
    QCOMPARE(ask(QStringLiteral("balcao:print")), QStringLiteral("balcao:print:ok"));
}

void TestLanServer::overlongIdListRefused()
{
    QStringList ids;
    for (int i = 0; i < MyThread::kMaxIds + 1; ++i)
        ids << QString::number(i + 1);
    const QString message = QStringLiteral("pdv1:entrega:") + ids.join(QLatin1Char(':'));
    QVERIFY(message.toUtf8().size() <= MyThread::kMaxMessage);
    QCOMPARE(ask(message), QStringLiteral("pdv1:entrega:recusado"));
    {
        QMutexLocker lock(&sharedStateMutex);
        QVERIFY(listaEntrega.isEmpty());
    }
    // A list within the bound is queued whole, and the server still answers.
    ids = ids.mid(0, MyThread::kMaxIds);
    const QString within = QStringLiteral("pdv1:entrega:") + ids.join(QLatin1Char(':'));
    QCOMPARE(ask(within), within + QStringLiteral(":ok"));
    QMutexLocker lock(&sharedStateMutex);
    QCOMPARE(listaEntrega.size(), MyThread::kMaxIds);
}

void TestLanServer::clientThatNeverReadsStaysBounded()
{
    const qint64 before = residentKb();
    QTcpSocket client;
    client.setReadBufferSize(1); // read nothing of the answers
    client.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(client.waitForConnected(2000));
    // 4 kB messages, each answered with as much, for up to 100 MB.
    const QByteArray message = "x:print:" + QByteArray(4000, 'b');
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0;
    while (client.state() == QAbstractSocket::ConnectedState && sent < 100LL * 1024 * 1024
           && clock.elapsed() < 8000) {
        if (client.bytesToWrite() < 256 * 1024) {
            client.write(message);
            sent += message.size();
        }
        client.waitForBytesWritten(5);
    }
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QAbstractSocket::UnconnectedState, 3000);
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
    }
    QCOMPARE(statements() - antes, 1);
}

QTEST_MAIN(TestLanServer)
#include "tst_lanserver.moc"
