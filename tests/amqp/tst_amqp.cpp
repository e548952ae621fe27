#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <QSignalSpy>
#include <QtTest>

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
    QObject owner;
    AmqpClient *client = newClient(&owner);
    AmqpExchange *ex = ownExchange(client, QStringLiteral("gestao.teste.confirmas"));
    QVERIFY(ex);
    QVERIFY(boundQueue(client, ex->name()));
    QSignalSpy published(client, &AmqpClient::published);
    QElapsedTimer clock;
    clock.start();
    QList<quint64> tags;
    for (int i = 0; i < 20; ++i)
        tags << ex->publishAsync(QStringLiteral("status:42:%1:1").arg(i), QString(), true);
    // No answer is waited for on the caller's thread.
    QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(published.count(), 0);
    QCOMPARE(client->unconfirmedCount(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(published.count(), 20, 5000);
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
