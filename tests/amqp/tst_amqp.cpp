#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"

#include <QProcess>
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
    if (!declared.wait(3000))
        return nullptr;
    AmqpQueue *queue = client->createQueue();
    QSignalSpy queueDeclared(queue, &AmqpQueue::declared);
    queue->declare(AmqpQueue::Exclusive);
    if (!queueDeclared.wait(3000))
        return nullptr;
    QSignalSpy bound(queue, &AmqpQueue::bound);
    queue->bind(QStringLiteral("logs"), queue->name());
    if (!bound.wait(3000))
        return nullptr;
    queue->consume();
    return queue;
}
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
    QVERIFY(declared.wait(3000));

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

QTEST_GUILESS_MAIN(TestAmqp)
#include "tst_amqp.moc"
