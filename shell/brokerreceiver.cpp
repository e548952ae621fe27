/*
 * Turns broker messages into textReceived signals through a chain of asynchronous steps, each
 * started by the signal that ends the one before: connected, exchange declared, queue declared,
 * queue bound. The slots that bind and consume take the queue from sender() and compare it with
 * m_queue, so a late signal from a replaced queue is ignored. start() sets the client up before it
 * connects.
 */
#include "shell/brokerreceiver.h"

#include "app/installsettings.h"
#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"

#include <QDebug>

namespace {
const QString kExchange = QStringLiteral("logs");
constexpr int kReconnectMs = 3000;
}

BrokerReceiver::BrokerReceiver(QObject *parent)
    : QObject(parent)
    , m_client(new AmqpClient(this))
{
    connect(m_client, &AmqpClient::connected, this, &BrokerReceiver::clientConnected);
}

void BrokerReceiver::configure(AmqpClient *client, const QString &host, quint16 port, const QString &virtualHost,
                               const QString &user, const QString &password)
{
    constexpr quint16 kAmqpsPort = 5671;
    client->setHost(host);
    client->setPort(port);
    client->setVirtualHost(virtualHost);
    client->setUsername(user);
    client->setPassword(password);
    client->setAutoReconnect(true, kReconnectMs);
    // The port alone decides on TLS: 5671 turns it on, any other, such as 5672, leaves it off.
    client->setSsl(port == kAmqpsPort, InstallSettings::value(QStringLiteral("amqp/caFile")).toString());
}

void BrokerReceiver::start(const QString &host, quint16 port, const QString &virtualHost, const QString &user,
                           const QString &password)
{
    configure(m_client, host, port, virtualHost, user, password);
    m_client->connectToHost();
}

bool BrokerReceiver::isConnected() const
{
    return m_client->isConnected();
}

bool BrokerReceiver::isListening() const
{
    // m_queue is null until an exchange has been declared for the first time, so it is tested
    // before use.
    return m_client->isConnected() && m_queue && m_queue->isConsuming();
}

void BrokerReceiver::clientConnected()
{
    // The objects of the previous connection are dead with it.
    if (m_exchange)
        m_exchange->deleteLater();
    if (m_queue)
        m_queue->deleteLater();
    m_exchange = m_client->createExchange(kExchange);
    connect(m_exchange, &AmqpExchange::declared, this, &BrokerReceiver::exchangeDeclared);
    m_exchange->declare(AmqpExchange::FanOut);
}

void BrokerReceiver::exchangeDeclared()
{
    m_queue = m_client->createQueue();
    connect(m_queue, &AmqpQueue::declared, this, &BrokerReceiver::queueDeclared);
    connect(m_queue, &AmqpQueue::bound, this, &BrokerReceiver::queueBound);
    connect(m_queue, &AmqpQueue::messageReceived, this, &BrokerReceiver::messageReceived);
    m_queue->declare(AmqpQueue::Exclusive);
}

void BrokerReceiver::queueDeclared()
{
    auto *queue = qobject_cast<AmqpQueue *>(sender());
    // The name is read only now because createQueue() was given none: the broker picks it while
    // declaring.
    if (queue && queue == m_queue)
        queue->bind(kExchange, queue->name());
}

void BrokerReceiver::queueBound()
{
    auto *queue = qobject_cast<AmqpQueue *>(sender());
    if (!queue || queue != m_queue)
        return;
    queue->consume();
    if (queue->isConsuming())
        emit listening();
}

void BrokerReceiver::messageReceived()
{
    auto *queue = qobject_cast<AmqpQueue *>(sender());
    if (!queue)
        return;
    // Takes all that is waiting, so several messages behind one signal each give their own
    // textReceived, in queue order.
    while (!queue->isEmpty()) {
        const QString text = QString::fromUtf8(queue->dequeue().payload());
        qDebug() << " [x] " << text;
        emit textReceived(text);
    }
}
