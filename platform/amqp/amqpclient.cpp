#include "platform/amqp/amqpclient.h"

#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <amqp.h>
#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>
#include <sys/time.h>

namespace {
constexpr amqp_channel_t kChannel = 1;

amqp_bytes_t bytes(const QByteArray &b)
{
    amqp_bytes_t out;
    out.len = size_t(b.size());
    out.bytes = const_cast<char *>(b.constData());
    return out;
}

QByteArray toByteArray(amqp_bytes_t b)
{
    return QByteArray(static_cast<const char *>(b.bytes), int(b.len));
}

QString replyText(const amqp_rpc_reply_t &reply)
{
    switch (reply.reply_type) {
    case AMQP_RESPONSE_NORMAL:
        return QString();
    case AMQP_RESPONSE_NONE:
        return QStringLiteral("sem resposta do broker");
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
        return QString::fromLatin1(amqp_error_string2(reply.library_error));
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        if (reply.reply.id == AMQP_CONNECTION_CLOSE_METHOD) {
            auto *m = static_cast<amqp_connection_close_t *>(reply.reply.decoded);
            return toByteArray(m->reply_text);
        }
        if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
            auto *m = static_cast<amqp_channel_close_t *>(reply.reply.decoded);
            return toByteArray(m->reply_text);
        }
        return QStringLiteral("erro do broker");
    }
    return QString();
}
} // namespace

AmqpClient::AmqpClient(QObject *parent)
    : QObject(parent)
    , m_reconnect(new QTimer(this))
{
    m_reconnect->setSingleShot(true);
    connect(m_reconnect, &QTimer::timeout, this, &AmqpClient::doConnect);
}

AmqpClient::~AmqpClient()
{
    m_autoReconnect = false;
    if (m_conn) {
        amqp_channel_close(m_conn, kChannel, AMQP_REPLY_SUCCESS);
        amqp_connection_close(m_conn, AMQP_REPLY_SUCCESS);
        amqp_destroy_connection(m_conn);
        m_conn = nullptr;
    }
}

void AmqpClient::setAutoReconnect(bool on, int intervalMs)
{
    m_autoReconnect = on;
    m_reconnect->setInterval(intervalMs);
}

void AmqpClient::connectToHost(const QString &)
{
    if (m_conn)
        return;
    // Let the caller connect its slots before the first result arrives.
    QTimer::singleShot(0, this, &AmqpClient::doConnect);
}

void AmqpClient::disconnectFromHost()
{
    m_reconnect->stop();
    const bool wasAuto = m_autoReconnect;
    m_autoReconnect = false;
    if (m_conn) {
        amqp_channel_close(m_conn, kChannel, AMQP_REPLY_SUCCESS);
        amqp_connection_close(m_conn, AMQP_REPLY_SUCCESS);
    }
    drop(QString());
    m_autoReconnect = wasAuto;
}

void AmqpClient::doConnect()
{
    if (m_conn)
        return;
    amqp_connection_state_t conn = amqp_new_connection();
    amqp_socket_t *socket = m_ssl ? amqp_ssl_socket_new(conn) : amqp_tcp_socket_new(conn);
    struct timeval tv {m_timeoutSecs, 0};
    const QByteArray host = m_host.toUtf8();
    QString failure;
    if (socket && m_ssl) {
        amqp_ssl_socket_set_verify_peer(socket, 1);
        amqp_ssl_socket_set_verify_hostname(socket, 1);
        const QByteArray ca =
            (m_caFile.isEmpty() ? QStringLiteral("/etc/ssl/certs/ca-certificates.crt") : m_caFile).toLocal8Bit();
        if (amqp_ssl_socket_set_cacert(socket, ca.constData()) != AMQP_STATUS_OK)
            failure = QStringLiteral("certificados de autoridade ilegíveis");
    }
    if (!failure.isEmpty()) {
        // reported below
    } else if (!socket) {
        failure = QStringLiteral("não foi possível criar o socket");
    } else if (int status = amqp_socket_open_noblock(socket, host.constData(), m_port, &tv)) {
        failure = QString::fromLatin1(amqp_error_string2(status));
    } else {
        const QByteArray vhost = m_vhost.toUtf8(), user = m_user.toUtf8(), pass = m_password.toUtf8();
        amqp_set_handshake_timeout(conn, &tv);
        amqp_set_rpc_timeout(conn, &tv);
        const amqp_rpc_reply_t login = amqp_login(conn, vhost.constData(), 0, 131072, 0, AMQP_SASL_METHOD_PLAIN,
                                                  user.constData(), pass.constData());
        failure = replyText(login);
        if (failure.isEmpty()) {
            amqp_channel_open(conn, kChannel);
            failure = replyText(amqp_get_rpc_reply(conn));
        }
        if (failure.isEmpty()) {
            amqp_confirm_select(conn, kChannel);
            failure = replyText(amqp_get_rpc_reply(conn));
        }
    }
    if (!failure.isEmpty()) {
        amqp_destroy_connection(conn);
        m_lastError = failure;
        emit error(failure);
        if (m_autoReconnect)
            m_reconnect->start();
        return;
    }
    m_conn = conn;
    m_deliveryTag = 0;
    m_notifier = new QSocketNotifier(amqp_get_sockfd(conn), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &AmqpClient::onReadable);
    emit connected();
}

void AmqpClient::drop(const QString &why)
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    const bool had = m_conn != nullptr;
    if (m_conn) {
        amqp_destroy_connection(m_conn);
        m_conn = nullptr;
    }
    for (AmqpQueue *q : findChildren<AmqpQueue *>())
        q->m_consuming = false;
    for (AmqpExchange *e : findChildren<AmqpExchange *>())
        e->m_declared = false;
    if (!why.isEmpty()) {
        m_lastError = why;
        emit error(why);
    }
    if (had)
        emit disconnected();
    if (m_autoReconnect && !why.isEmpty())
        m_reconnect->start();
}

bool AmqpClient::checkReply(const char *what)
{
    const QString failure = replyText(amqp_get_rpc_reply(m_conn));
    if (failure.isEmpty())
        return true;
    qDebug() << "amqp:" << what << failure;
    drop(failure);
    return false;
}

void AmqpClient::scheduleDrain()
{
    // Replies may have left deliveries in librabbitmq's buffer, where the socket
    // notifier cannot see them.
    QTimer::singleShot(0, this, &AmqpClient::onReadable);
}

void AmqpClient::onReadable()
{
    if (!m_conn || m_draining)
        return;
    m_draining = true;
    for (;;) {
        if (!m_conn)
            break;
        amqp_maybe_release_buffers(m_conn);
        amqp_envelope_t envelope;
        struct timeval zero {0, 0};
        const amqp_rpc_reply_t reply = amqp_consume_message(m_conn, &envelope, &zero, 0);
        if (reply.reply_type == AMQP_RESPONSE_NORMAL) {
            deliver(&envelope, false);
            continue;
        }
        if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION && reply.library_error == AMQP_STATUS_TIMEOUT)
            break;
        if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION
            && reply.library_error == AMQP_STATUS_UNEXPECTED_STATE) {
            // A method frame that is not a delivery: a late confirmation, or the
            // broker closing the channel or connection.
            amqp_frame_t frame;
            if (amqp_simple_wait_frame_noblock(m_conn, &frame, &zero) != AMQP_STATUS_OK)
                break;
            if (frame.frame_type == AMQP_FRAME_METHOD
                && (frame.payload.method.id == AMQP_CONNECTION_CLOSE_METHOD
                    || frame.payload.method.id == AMQP_CHANNEL_CLOSE_METHOD)) {
                drop(QStringLiteral("o broker encerrou a conexão"));
                break;
            }
            continue;
        }
        drop(replyText(reply).isEmpty() ? QStringLiteral("conexão perdida") : replyText(reply));
        break;
    }
    m_draining = false;
}

void AmqpClient::deliver(amqp_envelope_t_ *envelope, bool queued)
{
    const QString consumer = toByteArray(envelope->consumer_tag);
    const AmqpMessage message(toByteArray(envelope->exchange), toByteArray(envelope->routing_key),
                              toByteArray(envelope->message.body));
    amqp_destroy_envelope(envelope);
    for (AmqpQueue *q : findChildren<AmqpQueue *>()) {
        if (q->m_consumerTag != consumer)
            continue;
        q->m_messages.enqueue(message);
        if (queued)
            QMetaObject::invokeMethod(q, "messageReceived", Qt::QueuedConnection);
        else
            emit q->messageReceived();
        break;
    }
}

bool AmqpClient::publish(const QString &exchange, const QString &routingKey, const QByteArray &body)
{
    if (!m_conn)
        return false;
    const QByteArray ex = exchange.toUtf8(), key = routingKey.toUtf8();
    const int status = amqp_basic_publish(m_conn, kChannel, bytes(ex), bytes(key), 0, 0, nullptr, bytes(body));
    if (status != AMQP_STATUS_OK) {
        drop(QString::fromLatin1(amqp_error_string2(status)));
        return false;
    }
    ++m_deliveryTag;
    return waitConfirm();
}

bool AmqpClient::waitConfirm()
{
    // Deliveries that arrive while we wait go to their queues as usual.
    m_draining = true;
    bool confirmed = false;
    QElapsedTimer clock;
    clock.start();
    while (m_conn && !confirmed && clock.elapsed() < m_timeoutSecs * 1000) {
        amqp_maybe_release_buffers(m_conn);
        amqp_envelope_t envelope;
        struct timeval tv {0, 200000};
        const amqp_rpc_reply_t reply = amqp_consume_message(m_conn, &envelope, &tv, 0);
        if (reply.reply_type == AMQP_RESPONSE_NORMAL) {
            // Inside a wait the receiver's slots must not run yet.
            deliver(&envelope, true);
            continue;
        }
        if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION && reply.library_error == AMQP_STATUS_TIMEOUT)
            continue;
        if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION
            && reply.library_error == AMQP_STATUS_UNEXPECTED_STATE) {
            amqp_frame_t frame;
            struct timeval zero {0, 0};
            if (amqp_simple_wait_frame_noblock(m_conn, &frame, &zero) != AMQP_STATUS_OK)
                continue;
            if (frame.frame_type != AMQP_FRAME_METHOD)
                continue;
            if (frame.payload.method.id == AMQP_BASIC_ACK_METHOD) {
                auto *ack = static_cast<amqp_basic_ack_t *>(frame.payload.method.decoded);
                confirmed = ack->delivery_tag >= m_deliveryTag;
            } else if (frame.payload.method.id == AMQP_BASIC_NACK_METHOD) {
                m_draining = false;
                return false;
            } else if (frame.payload.method.id == AMQP_CONNECTION_CLOSE_METHOD
                       || frame.payload.method.id == AMQP_CHANNEL_CLOSE_METHOD) {
                m_draining = false;
                drop(QStringLiteral("o broker encerrou a conexão"));
                return false;
            }
            continue;
        }
        m_draining = false;
        drop(replyText(reply).isEmpty() ? QStringLiteral("conexão perdida") : replyText(reply));
        return false;
    }
    m_draining = false;
    if (m_conn)
        scheduleDrain();
    return confirmed;
}

AmqpExchange *AmqpClient::createExchange(const QString &name)
{
    return new AmqpExchange(this, name);
}

AmqpQueue *AmqpClient::createQueue(const QString &name)
{
    return new AmqpQueue(this, name);
}

// ---- exchange -------------------------------------------------------------

AmqpExchange::AmqpExchange(AmqpClient *client, const QString &name)
    : QObject(client)
    , m_client(client)
    , m_name(name)
{
}

void AmqpExchange::declare(ExchangeType type)
{
    if (!m_client->m_conn)
        return;
    static const char *const kinds[] = {"direct", "fanout", "topic", "headers"};
    const QByteArray name = m_name.toUtf8();
    amqp_exchange_declare(m_client->m_conn, kChannel, bytes(name), amqp_cstring_bytes(kinds[type]), 0, 0, 0, 0,
                          amqp_empty_table);
    if (!m_client->checkReply("exchange.declare"))
        return;
    m_declared = true;
    m_client->scheduleDrain();
    QTimer::singleShot(0, this, [this]() { emit declared(); });
}

bool AmqpExchange::publish(const QString &message, const QString &routingKey)
{
    return m_client->publish(m_name, routingKey, message.toUtf8());
}

// ---- queue ----------------------------------------------------------------

AmqpQueue::AmqpQueue(AmqpClient *client, const QString &name)
    : QObject(client)
    , m_client(client)
    , m_name(name)
{
}

void AmqpQueue::declare(int options)
{
    if (!m_client->m_conn)
        return;
    const QByteArray name = m_name.toUtf8();
    amqp_queue_declare_ok_t *ok = amqp_queue_declare(m_client->m_conn, kChannel, bytes(name), options & Passive ? 1 : 0,
                                                     options & Durable ? 1 : 0, options & Exclusive ? 1 : 0,
                                                     options & AutoDelete ? 1 : 0, amqp_empty_table);
    if (!m_client->checkReply("queue.declare") || !ok)
        return;
    m_name = QString::fromUtf8(toByteArray(ok->queue));
    m_client->scheduleDrain();
    QTimer::singleShot(0, this, [this]() { emit declared(); });
}

void AmqpQueue::bind(const QString &exchange, const QString &key)
{
    if (!m_client->m_conn)
        return;
    const QByteArray q = m_name.toUtf8(), ex = exchange.toUtf8(), k = key.toUtf8();
    amqp_queue_bind(m_client->m_conn, kChannel, bytes(q), bytes(ex), bytes(k), amqp_empty_table);
    if (!m_client->checkReply("queue.bind"))
        return;
    m_client->scheduleDrain();
    QTimer::singleShot(0, this, [this]() { emit bound(); });
}

void AmqpQueue::consume()
{
    if (!m_client->m_conn || m_consuming)
        return;
    const QByteArray q = m_name.toUtf8();
    amqp_basic_consume_ok_t *ok =
        amqp_basic_consume(m_client->m_conn, kChannel, bytes(q), amqp_empty_bytes, 0, 1, 0, amqp_empty_table);
    if (!m_client->checkReply("basic.consume") || !ok)
        return;
    m_consumerTag = QString::fromUtf8(toByteArray(ok->consumer_tag));
    m_consuming = true;
    m_client->scheduleDrain();
}
