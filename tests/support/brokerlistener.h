// A client of its own on the private RabbitMQ node, bound to the fanout
// exchange "logs" that the shops' workstations share: a test publishes there
// as the web shop or another workstation does, and reads back what the
// program published, on a private queue of its own or, as the web shop
// does, on the web shop's durable queue.
#pragma once

#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>

class BrokerListener : public QObject
{
public:
    // The node's AMQP port, which the test command exports.
    static quint16 testPort() { return quint16(qEnvironmentVariableIntValue("GESTAO_TEST_AMQP_PORT")); }

    bool open(quint16 port = testPort()) { return openQueue(QString(), port); }
    // Reads the web shop's durable queue of that name: what waited there
    // first, then what comes.
    bool openWebShop(const QString &queueName, quint16 port = testPort()) { return openQueue(queueName, port); }

    bool openQueue(const QString &durableName, quint16 port)
    {
        client = new AmqpClient(this);
        client->setHost(QStringLiteral("127.0.0.1"));
        client->setPort(port);
        QSignalSpy connected(client, &AmqpClient::connected);
        client->connectToHost();
        if (!connected.wait(5000))
            return false;
        exchange = client->createExchange(QStringLiteral("logs"));
        QSignalSpy declared(exchange, &AmqpExchange::declared);
        exchange->declare(AmqpExchange::FanOut);
        if (!declared.wait(3000))
            return false;
        queue = client->createQueue(durableName);
        QSignalSpy qd(queue, &AmqpQueue::declared);
        queue->declare(durableName.isEmpty() ? int(AmqpQueue::Exclusive) : int(AmqpQueue::Durable));
        if (!qd.wait(3000))
            return false;
        QSignalSpy bound(queue, &AmqpQueue::bound);
        queue->bind(QStringLiteral("logs"), queue->name());
        if (!bound.wait(3000))
            return false;
        connect(queue, &AmqpQueue::messageReceived, this, [this] {
            while (!queue->isEmpty()) {
                const AmqpMessage m = queue->dequeue();
                received << QString::fromUtf8(m.payload());
                exchanges << m.exchangeName();
                times << QDateTime::currentMSecsSinceEpoch();
            }
        });
        queue->consume();
        return queue->isConsuming();
    }
    bool publish(const QString &text) { return exchange->publish(text); }
    // What arrived, leaving out the program's own pings unless asked.
    QStringList of(const QString &prefix) const
    {
        QStringList out;
        for (const QString &m : received)
            if (m.startsWith(prefix))
                out << m;
        return out;
    }

    AmqpClient *client = nullptr;
    AmqpExchange *exchange = nullptr;
    AmqpQueue *queue = nullptr;
    QStringList received;
    QStringList exchanges; // the exchange each message came through
    QList<qint64> times;
};
