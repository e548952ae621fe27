#include "shell/brokersender.h"

#include "app/installsettings.h"
#include "app/queryutility.h"
#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"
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
    connect(m_client, &AmqpClient::disconnected, this, [this] { m_bound = false; });
    connect(m_client, &AmqpClient::published, this, &BrokerSender::onPublished);
}

QString BrokerSender::webShopQueue()
{
    const QString name = InstallSettings::value(QStringLiteral("moxaro/filaLojaOnline")).toString().trimmed();
    return name.isEmpty() ? QStringLiteral("moxaro.logs") : name;
}

void BrokerSender::configure(const QString &host, quint16 port, const QString &virtualHost, const QString &user,
                             const QString &password)
{
    BrokerReceiver::configure(m_client, host, port, virtualHost, user, password);
}

bool BrokerSender::isReady() const
{
    return m_client->isConnected() && m_exchange && m_exchange->isDeclared() && m_bound;
}

void BrokerSender::pump()
{
    if (!isReady()) {
        // Once started, the client's own reconnection keeps trying.
        if (!m_started) {
            m_started = true;
            m_client->connectToHost();
        }
        return;
    }
    if (!m_ping.isEmpty()) {
        // Not kept: a ping that did not go is worth nothing later.
        if (m_exchange->publishAsync(m_ping) == 0)
            qDebug() << "txMessage: ping não enviado";
        m_ping.clear();
        if (!isReady())
            return;
    }
    if (m_tag != 0)
        return;
    if (m_pauseMs > 0 && m_sinceFailure.isValid() && m_sinceFailure.elapsed() < m_pauseMs)
        return;
    QList<QueryUtility::MensagemBroker> next;
    if (!QueryUtility::LerMensagensBroker(1, &next) || next.isEmpty())
        return;
    const QueryUtility::MensagemBroker &m = next.first();
    qDebug() << "txMessage" << m.mensagem.section(QLatin1Char(':'), 0, 0) << "tentativa" << m.tentativas + 1;
    m_id = m.id;
    m_text = m.mensagem;
    m_tag = m_exchange->publishAsync(m_text, QString(), true, true);
    if (m_tag == 0)
        fail(m_client->lastError().isEmpty() ? QStringLiteral("conexão perdida") : m_client->lastError());
}

void BrokerSender::onPublished(quint64 tag, bool ok, const QString &why)
{
    if (tag == 0 || tag != m_tag)
        return;
    if (!ok) {
        fail(why);
        return;
    }
    m_tag = 0;
    m_pauseMs = 0;
    // Should the delete fail, the status goes again later: the web shop sees
    // it twice rather than never.
    if (!QueryUtility::ApagarMensagemBroker(m_id))
        qWarning() << "txMessage: entregue, mas não retirado da fila:" << m_id;
    const QString text = m_text;
    m_id = 0;
    m_text.clear();
    emit delivered(text);
}

void BrokerSender::fail(const QString &why)
{
    m_tag = 0;
    m_pauseMs = m_pauseMs == 0 ? m_firstPauseMs : qMin(m_pauseMs * 2, m_maxPauseMs);
    qWarning() << "txMessage: mensagem não entregue:" << why << "- nova tentativa em" << m_pauseMs / 1000 << "s";
    if (m_id != 0 && !QueryUtility::FalhaMensagemBroker(m_id, why))
        qWarning() << "txMessage: falha não registrada:" << m_id;
    const QString text = m_text;
    m_id = 0;
    m_text.clear();
    // The pause runs from the failure as it is told, once it is recorded.
    m_sinceFailure.start();
    // Should the web shop's queue have gone (deleted on the broker), the
    // next try finds it declared and bound again.
    if (m_client->isConnected() && m_exchange && m_exchange->isDeclared()) {
        m_bound = false;
        exchangeTxDeclared();
    }
    emit failed(text, why);
}

void BrokerSender::clientTxConnected()
{
    m_bound = false;
    if (m_exchange)
        m_exchange->deleteLater();
    // Declared as every workstation and the web shop declare it: a fanout
    // exchange that does not outlive the broker. Other flags would be
    // refused by a broker that has it already.
    m_exchange = m_client->createExchange(kExchange);
    connect(m_exchange, &AmqpExchange::declared, this, &BrokerSender::exchangeTxDeclared);
    m_exchange->declare(AmqpExchange::FanOut);
}

void BrokerSender::exchangeTxDeclared()
{
    if (m_queue)
        m_queue->deleteLater();
    // The web shop's queue outlives its consumer and the broker; its binding
    // to "logs" does not outlive the exchange, so it is made on every
    // connection.
    m_queue = m_client->createQueue(webShopQueue());
    connect(m_queue, &AmqpQueue::declared, this, &BrokerSender::queueTxDeclared);
    connect(m_queue, &AmqpQueue::bound, this, &BrokerSender::queueTxBound);
    m_queue->declare(AmqpQueue::Durable);
}

void BrokerSender::queueTxDeclared()
{
    auto *queue = qobject_cast<AmqpQueue *>(sender());
    if (queue && queue == m_queue)
        queue->bind(kExchange, queue->name());
}

void BrokerSender::queueTxBound()
{
    auto *queue = qobject_cast<AmqpQueue *>(sender());
    if (!queue || queue != m_queue)
        return;
    m_bound = true;
    emit ready();
}
