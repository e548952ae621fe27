#include "shell/brokersender.h"

#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "shell/brokerreceiver.h"

#include <QDebug>

namespace {
const QString kExchange = QStringLiteral("logs");
}

BrokerSender::BrokerSender(QObject *parent)
    : QObject(parent)
    , m_client(new AmqpClient(this))
{
    connect(m_client, &AmqpClient::connected, this, &BrokerSender::clientTxConnected);
}

void BrokerSender::configure(const QString &host, quint16 port, const QString &virtualHost, const QString &user,
                             const QString &password)
{
    BrokerReceiver::configure(m_client, host, port, virtualHost, user, password);
}

bool BrokerSender::isReady() const
{
    return m_client->isConnected() && m_exchange && m_exchange->isDeclared();
}

bool BrokerSender::send(const QString &text)
{
    if (!isReady()) {
        // Once started, the client's own reconnection keeps trying.
        if (!m_started) {
            m_started = true;
            m_client->connectToHost();
        }
        return false;
    }
    return m_exchange->publish(text);
}

void BrokerSender::clientTxConnected()
{
    if (m_exchange)
        m_exchange->deleteLater();
    m_exchange = m_client->createExchange(kExchange);
    connect(m_exchange, &AmqpExchange::declared, this, &BrokerSender::exchangeTxDeclared);
    m_exchange->declare(AmqpExchange::FanOut);
}

void BrokerSender::exchangeTxDeclared()
{
    emit ready();
}
