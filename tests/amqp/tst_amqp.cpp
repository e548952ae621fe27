#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
quint16 brokerPort() { return quint16(qEnvironmentVariableIntValue("GESTAO_TEST_AMQP_PORT")); }

AmqpClient *newClient(QObject *parent)
{
    auto *client = new AmqpClient(parent);
    client->setHost(QStringLiteral("127.0.0.1"));
    client->setPort(brokerPort());
    client->setUsername(QStringLiteral("guest"));
    client->setPassword(QStringLiteral("guest"));
    client->setVirtualHost(QStringLiteral("/"));
    return client;
}

// Connects, declares "logs" and a bound, consuming exclusive queue.
AmqpQueue *listen(AmqpClient *client)
{
    QSignalSpy connected(client, &AmqpClient::connected);
    client->connectToHost();
    if (!connected.wait(5000))
        return nullptr;
    AmqpExchange *logs = client->createExchange(QStringLiteral("logs"));
    QSignalSpy declared(logs, &AmqpExchange::declared);
    logs->declare(AmqpExchange::FanOut);
    if (!declared.wait(15000))
        return nullptr;
    AmqpQueue *queue = client->createQueue();
    QSignalSpy queueDeclared(queue, &AmqpQueue::declared);
    queue->declare(AmqpQueue::Exclusive);
    if (!queueDeclared.wait(15000))
        return nullptr;
    QSignalSpy bound(queue, &AmqpQueue::bound);
    queue->bind(QStringLiteral("logs"), queue->name());
    if (!bound.wait(15000))
        return nullptr;
    queue->consume();
    return queue;
}
} // namespace

namespace {
// Counts the calls handed to the application object from other threads (a
// link's try handing back its outcome), each counted as it is run.
class HandBacks : public QObject
{
public:
    HandBacks() { QCoreApplication::instance()->installEventFilter(this); }
    ~HandBacks() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};
} // namespace

namespace {
// A relay on 127.0.0.1, on a thread of its own, between one client and the
// broker. Everything passes as it comes, but while held the broker's
// answers stay in the relay: to the client the broker has gone quiet. Let
// go, it hands them on in order. What the client sent is kept, to tell what
// it handed over.
class HeldRelay
{
public:
    HeldRelay()
    {
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    ~HeldRelay()
    {
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                for (const auto &l : qAsConst(m_links)) {
                    delete l->client;
                    delete l->broker;
                }
                m_links.clear();
                delete m_server;
                m_server = nullptr;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    HeldRelay(const HeldRelay &) = delete;
    HeldRelay &operator=(const HeldRelay &) = delete;

    // Listens; the port to give the client (0 when it cannot listen).
    quint16 start(quint16 brokerPort)
    {
        quint16 port = 0;
        QMetaObject::invokeMethod(
            m_context,
            [&] {
                m_server = new QTcpServer;
                QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this, brokerPort] {
                    while (QTcpSocket *c = m_server->nextPendingConnection())
                        link(c, brokerPort);
                });
                if (m_server->listen(QHostAddress::LocalHost))
                    port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
        return port;
    }
    // Holds the broker's answers back, or hands the held ones on and lets the
    // rest pass; done on the relay's thread before it returns.
    void hold(bool on)
    {
        QMetaObject::invokeMethod(
            m_context,
            [this, on] {
                m_hold = on;
                if (on)
                    return;
                for (const auto &l : qAsConst(m_links)) {
                    l->client->write(l->held);
                    l->held.clear();
                }
                QMutexLocker lock(&m_mutex);
                m_heldBytes = 0;
            },
            Qt::BlockingQueuedConnection);
    }
    // Everything the client sent, and how many bytes of the broker's answers
    // are held now.
    QByteArray sent() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sent;
    }
    qint64 heldBytes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_heldBytes;
    }

private:
    struct Link {
        QTcpSocket *client = nullptr;
        QTcpSocket *broker = nullptr;
        QByteArray early; // the client's bytes before the broker's link is up
        QByteArray held;
    };

    void link(QTcpSocket *client, quint16 brokerPort)
    {
        client->setParent(nullptr);
        auto l = std::make_shared<Link>();
        l->client = client;
        l->broker = new QTcpSocket;
        Link *raw = l.get();
        QObject::connect(client, &QTcpSocket::readyRead, m_context, [this, raw] {
            const QByteArray data = raw->client->readAll();
            {
                QMutexLocker lock(&m_mutex);
                m_sent += data;
            }
            if (raw->broker->state() == QAbstractSocket::ConnectedState)
                raw->broker->write(data);
            else
                raw->early += data;
        });
        QObject::connect(l->broker, &QTcpSocket::connected, m_context, [raw] {
            raw->broker->write(raw->early);
            raw->early.clear();
        });
        QObject::connect(l->broker, &QTcpSocket::readyRead, m_context, [this, raw] {
            const QByteArray data = raw->broker->readAll();
            if (!m_hold) {
                raw->client->write(data);
                return;
            }
            raw->held += data;
            QMutexLocker lock(&m_mutex);
            m_heldBytes += data.size();
        });
        QObject::connect(client, &QTcpSocket::disconnected, m_context, [raw] { raw->broker->disconnectFromHost(); });
        QObject::connect(l->broker, &QTcpSocket::disconnected, m_context, [raw] { raw->client->disconnectFromHost(); });
        m_links << l;
        l->broker->connectToHost(QHostAddress::LocalHost, brokerPort);
    }

    QThread m_thread;
    QObject *m_context = nullptr;
    QTcpServer *m_server = nullptr;
    QList<std::shared_ptr<Link>> m_links;
    bool m_hold = false;
    mutable QMutex m_mutex;
    QByteArray m_sent;
    qint64 m_heldBytes = 0;
};
} // namespace

class TestAmqp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(brokerPort() > 0, "the private RabbitMQ node is not running"); }
    void fanoutReachesEveryReceiver();
    void publishWithoutConnectionFails();
    void wrongPasswordReportsError();
    void reconnectsAfterTheBrokerDropsTheLink();
    void mandatoryMessageNoQueueTookComesBack_data();
    void mandatoryMessageNoQueueTookComesBack();
    void confirmsComeWithoutBlocking();
    void returnedMessageIsToldApartFromTheOthers();
    void noBrokerFileIsOpenToOthers();
    void silentBrokerNeverBlocksTheEventLoop();
};

void TestAmqp::fanoutReachesEveryReceiver()
{
    QObject owner;
    AmqpQueue *a = listen(newClient(&owner));
    AmqpQueue *b = listen(newClient(&owner));
    QVERIFY(a && b);
    QVERIFY(!a->name().isEmpty());

    AmqpClient *tx = newClient(&owner);
    QSignalSpy connected(tx, &AmqpClient::connected);
    tx->connectToHost();
    QVERIFY(connected.wait(5000));
    AmqpExchange *logs = tx->createExchange(QStringLiteral("logs"));
    QSignalSpy declared(logs, &AmqpExchange::declared);
    logs->declare(AmqpExchange::FanOut);
    QVERIFY(declared.wait(15000));

    QSignalSpy gotA(a, &AmqpQueue::messageReceived);
    QSignalSpy gotB(b, &AmqpQueue::messageReceived);
    QVERIFY(logs->publish(QStringLiteral("ping:42")));
    QVERIFY(logs->publish(QStringLiteral("status:42:abc:1")));
    QTRY_COMPARE_WITH_TIMEOUT(gotA.count(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(gotB.count(), 2, 5000);
    QCOMPARE(QString::fromUtf8(a->dequeue().payload()), QStringLiteral("ping:42"));
    QCOMPARE(QString::fromUtf8(a->dequeue().payload()), QStringLiteral("status:42:abc:1"));
    QVERIFY(a->isEmpty());
    QCOMPARE(QString::fromUtf8(b->dequeue().payload()), QStringLiteral("ping:42"));
}

void TestAmqp::publishWithoutConnectionFails()
{
    QObject owner;
    AmqpClient *tx = newClient(&owner);
    AmqpExchange *logs = tx->createExchange(QStringLiteral("logs"));
    QVERIFY(!logs->publish(QStringLiteral("ping:1")));
}

void TestAmqp::wrongPasswordReportsError()
{
    QObject owner;
    AmqpClient *client = newClient(&owner);
    client->setPassword(QStringLiteral("errada"));
    QSignalSpy failed(client, &AmqpClient::error);
    QSignalSpy connected(client, &AmqpClient::connected);
    client->connectToHost();
    QVERIFY(failed.wait(8000));
    QCOMPARE(connected.count(), 0);
    QVERIFY(!client->isConnected());
}

void TestAmqp::reconnectsAfterTheBrokerDropsTheLink()
{
    const QString dir = qEnvironmentVariable("GESTAO_TEST_AMQP_DIR");
    if (dir.isEmpty())
        QSKIP("needs the test command's broker folder");
    QObject owner;
    AmqpClient *client = newClient(&owner);
    client->setAutoReconnect(true, 200);
    QSignalSpy connected(client, &AmqpClient::connected);
    QSignalSpy disconnected(client, &AmqpClient::disconnected);
    QVERIFY(listen(client));
    QCOMPARE(connected.count(), 1);

    QProcess::execute(QStringLiteral("bash"), {QStringLiteral(GESTAO_SOURCE_DIR "/scripts/rabbitmq.sh"),
                                               QStringLiteral("close-connections"), dir});
    QVERIFY(disconnected.wait(10000) || disconnected.count() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() >= 2, 10000);
    QVERIFY(client->isConnected());
}

namespace {
// A connected client with a fanout exchange of the test's own: nothing is
// bound to it unless the test binds a queue.
AmqpExchange *ownExchange(AmqpClient *client, const QString &name)
{
    QSignalSpy connected(client, &AmqpClient::connected);
    client->connectToHost();
    if (!connected.wait(5000))
        return nullptr;
    AmqpExchange *ex = client->createExchange(name);
    QSignalSpy declared(ex, &AmqpExchange::declared);
    ex->declare(AmqpExchange::FanOut);
    return declared.wait(15000) ? ex : nullptr;
}

AmqpQueue *boundQueue(AmqpClient *client, const QString &exchange)
{
    AmqpQueue *queue = client->createQueue();
    QSignalSpy declared(queue, &AmqpQueue::declared);
    queue->declare(AmqpQueue::Exclusive);
    if (!declared.wait(15000))
        return nullptr;
    QSignalSpy bound(queue, &AmqpQueue::bound);
    queue->bind(exchange, queue->name());
    if (!bound.wait(15000))
        return nullptr;
    queue->consume();
    return queue;
}
} // namespace

void TestAmqp::mandatoryMessageNoQueueTookComesBack_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<bool>("withQueue");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("mandatory, no queue") << true << false << false;
    QTest::newRow("mandatory, a queue") << true << true << true;
    // Without mandatory the broker drops it and confirms: taken as sent.
    QTest::newRow("not mandatory, no queue") << false << false << true;
}

void TestAmqp::mandatoryMessageNoQueueTookComesBack()
{
    QFETCH(bool, mandatory);
    QFETCH(bool, withQueue);
    QFETCH(bool, delivered);
    QObject owner;
    AmqpClient *client = newClient(&owner);
    const QString name = QStringLiteral("gestao.teste.%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    AmqpExchange *ex = ownExchange(client, name);
    QVERIFY(ex);
    AmqpQueue *queue = withQueue ? boundQueue(client, name) : nullptr;
    QVERIFY(!withQueue || queue);

    // Waiting for the outcome...
    QCOMPARE(ex->publish(QStringLiteral("status:42:1:1"), QString(), mandatory), delivered);
    // ...or not: the outcome comes as a signal, once per message.
    QSignalSpy published(client, &AmqpClient::published);
    const quint64 tag = ex->publishAsync(QStringLiteral("status:42:2:1"), QString(), mandatory);
    QVERIFY(tag > 1);
    QTRY_COMPARE_WITH_TIMEOUT(published.count(), 2, 5000);
    // A third message, waited for: the broker confirms in order, so any
    // second outcome of the first two would come before the third's.
    QCOMPARE(ex->publish(QStringLiteral("status:42:3:1"), QString(), mandatory), delivered);
    QTRY_VERIFY_WITH_TIMEOUT(published.count() >= 3, 5000);
    QCOMPARE(published.count(), 3);
    QCOMPARE(published.at(0).at(0).toULongLong(), tag - 1);
    QCOMPARE(published.at(1).at(0).toULongLong(), tag);
    QCOMPARE(published.at(2).at(0).toULongLong(), tag + 1);
    for (const auto &args : qAsConst(published)) {
        QCOMPARE(args.at(1).toBool(), delivered);
        if (!delivered)
            QVERIFY2(args.at(2).toString().contains(QLatin1String("nenhuma fila")), qPrintable(args.at(2).toString()));
    }
    QCOMPARE(client->unconfirmedCount(), 0);
    if (queue)
        QTRY_VERIFY_WITH_TIMEOUT(!queue->isEmpty(), 5000);
    // The link is fine after a returned message.
    QVERIFY(client->isConnected());
}

void TestAmqp::confirmsComeWithoutBlocking()
{
    HeldRelay relay;
    const quint16 port = relay.start(brokerPort());
    QVERIFY(port != 0);
    QObject owner;
    AmqpClient *client = newClient(&owner);
    client->setPort(port);
    // The client's own wait for a confirmation outlasts the hold below by
    // far: no message is given up for late while the broker seems quiet
    // (and a publish that waited for it would come back settled, after it).
    client->setTimeout(30);
    AmqpExchange *ex = ownExchange(client, QStringLiteral("gestao.teste.confirmas"));
    QVERIFY(ex);
    QVERIFY(boundQueue(client, ex->name()));
    QSignalSpy published(client, &AmqpClient::published);
    // To the client the broker says nothing from here on: a publish that
    // waited for its confirmation would not come back.
    relay.hold(true);
    QList<quint64> tags;
    for (int i = 0; i < 20; ++i) {
        tags << ex->publishAsync(QStringLiteral("status:42:%1:1").arg(i), QString(), true);
        QCOMPARE(client->unconfirmedCount(), i + 1);
    }
    // All twenty were handed over, none waited for: each has its tag and
    // none is settled.
    QCOMPARE(QSet<quint64>(tags.begin(), tags.end()).size(), 20);
    QVERIFY(!tags.contains(0));
    QCOMPARE(published.count(), 0);
    QCOMPARE(client->unconfirmedCount(), 20);
    // They reach the broker, which confirms them, while the client still
    // hears nothing and keeps all twenty open.
    QTRY_VERIFY_WITH_TIMEOUT(relay.sent().contains("status:42:19:1") && relay.heldBytes() > 0, 15000);
    const QByteArray sent = relay.sent();
    for (int i = 0; i < 20; ++i)
        QVERIFY2(sent.contains(QStringLiteral("status:42:%1:1").arg(i).toUtf8()), qPrintable(QString::number(i)));
    QCOMPARE(published.count(), 0);
    QCOMPARE(client->unconfirmedCount(), 20);

    // The answers come through: each message is settled once, as delivered.
    relay.hold(false);
    QTRY_COMPARE_WITH_TIMEOUT(published.count(), 20, 15000);
    QSet<quint64> seen;
    for (const auto &args : qAsConst(published)) {
        QVERIFY(args.at(1).toBool());
        seen << args.at(0).toULongLong();
    }
    QCOMPARE(seen, QSet<quint64>(tags.begin(), tags.end()));
    QCOMPARE(client->unconfirmedCount(), 0);
}

void TestAmqp::returnedMessageIsToldApartFromTheOthers()
{
    QObject owner;
    AmqpClient *client = newClient(&owner);
    AmqpExchange *empty = ownExchange(client, QStringLiteral("gestao.teste.sem_fila"));
    QVERIFY(empty);
    AmqpExchange *served = client->createExchange(QStringLiteral("gestao.teste.com_fila"));
    QSignalSpy declared(served, &AmqpExchange::declared);
    served->declare(AmqpExchange::FanOut);
    QVERIFY(declared.wait(15000));
    QVERIFY(boundQueue(client, served->name()));

    QSignalSpy published(client, &AmqpClient::published);
    const quint64 a = served->publishAsync(QStringLiteral("status:42:7:1"), QString(), true);
    const quint64 b = empty->publishAsync(QStringLiteral("status:42:7:1"), QString(), true);
    const quint64 c = empty->publishAsync(QStringLiteral("status:42:8:1"), QString(), false);
    const quint64 d = served->publishAsync(QStringLiteral("status:42:8:1"), QString(), true);
    QTRY_COMPARE_WITH_TIMEOUT(published.count(), 4, 5000);
    QMap<quint64, bool> outcome;
    for (const auto &args : qAsConst(published))
        outcome.insert(args.at(0).toULongLong(), args.at(1).toBool());
    QCOMPARE(outcome.value(a), true);
    QCOMPARE(outcome.value(b), false);
    QCOMPARE(outcome.value(c), true);
    QCOMPARE(outcome.value(d), true);
}

void TestAmqp::noBrokerFileIsOpenToOthers()
{
    const QString dir = qEnvironmentVariable("GESTAO_TEST_AMQP_DIR");
    if (dir.isEmpty())
        QSKIP("needs the test command's broker folder");
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList open;
    if (QFileInfo(dir).permissions() & others)
        open << dir;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int entries = 0;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        ++entries;
        if (!info.isSymLink() && (info.permissions() & others))
            open << info.filePath();
    }
    QVERIFY(entries > 5);
    QCOMPARE(open, QStringList());
}

void TestAmqp::silentBrokerNeverBlocksTheEventLoop()
{
    // Takes the connection and never says a word, as a broker host behind a
    // stalled link does.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QObject owner;
    auto *client = new AmqpClient(&owner);
    client->setHost(QStringLiteral("127.0.0.1"));
    client->setPort(silent.serverPort());
    client->setTimeout(2);
    QSignalSpy failed(client, &AmqpClient::error);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] {
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(20);
    client->connectToHost();
    QVERIFY(failed.wait(8000));
    QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));
    // A link opened on the event loop's thread would hold it for the
    // client's whole wait (2 s); a busy machine's own pauses stay below half.
    QVERIFY2(longest < 1000, qPrintable(QStringLiteral("event loop held %1 ms").arg(longest)));
    QVERIFY(!client->isConnected());

    // A client that goes while its link is being opened takes nothing with it.
    while (silent.hasPendingConnections())
        delete silent.nextPendingConnection();
    auto *gone = new AmqpClient;
    gone->setHost(QStringLiteral("127.0.0.1"));
    gone->setPort(silent.serverPort());
    gone->setTimeout(1);
    gone->connectToHost();
    // Its link is being opened: the server has it.
    QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 10000);
    HandBacks handBacks;
    delete gone;
    // The try ends on its own thread and hands its outcome to the
    // application's thread, where the client is gone by then.
    QTRY_VERIFY_WITH_TIMEOUT(handBacks.count() > 0, 10000);
}

QTEST_GUILESS_MAIN(TestAmqp)
#include "tst_amqp.moc"
