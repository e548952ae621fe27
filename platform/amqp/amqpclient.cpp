/*
 * Keeps one link to an AMQP broker through librabbitmq and fits it into Qt's event loop. A
 * detached thread opens the link and hands it to linkOpened; after that a socket notifier calls
 * onReadable whenever data arrives. A published message gets a tag and stays in m_unconfirmed
 * until an ack, a nack, its deadline or the loss of the link settles it through report. Failures
 * on an open link end in drop, which clears the shared state and may start the reconnect timer.
 * Queues and exchanges are children of the client; after a reconnect their user has to set them up
 * again.
 */
#include "platform/amqp/amqpclient.h"

#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <amqp.h>
#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>
#include <sys/time.h>
#include <thread>

namespace {
// Everything goes over this one channel. Delivery tags are counted per channel, so m_deliveryTag
// can follow the broker's count by simple increments.
constexpr amqp_channel_t kChannel = 1;
constexpr int kConfirmCheckMs = 200;

// Lends the array's memory without copying it. The QByteArray has to outlive the library call,
// which is why callers keep the converted names in local variables instead of passing temporaries.
amqp_bytes_t bytes(const QByteArray &b)
{
    amqp_bytes_t out;
    out.len = size_t(b.size());
    out.bytes = const_cast<char *>(b.constData());
    return out;
}

// Makes a deep copy, so the result stays valid after the library releases its buffers or the
// envelope is destroyed.
QByteArray toByteArray(amqp_bytes_t b)
{
    return QByteArray(static_cast<const char *>(b.bytes), int(b.len));
}

// An empty result means success, and openLink and checkReply rely on that. For a close sent by the
// broker, the method id tells which structure decoded points to, so it must be checked before the
// cast.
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
    , m_confirmTimer(new QTimer(this))
{
    m_reconnect->setSingleShot(true);
    connect(m_reconnect, &QTimer::timeout, this, &AmqpClient::doConnect);
    // A confirmation that never comes must not keep a message unsettled.
    m_confirmTimer->setInterval(kConfirmCheckMs);
    connect(m_confirmTimer, &QTimer::timeout, this, &AmqpClient::expireUnconfirmed);
}

// Closes the link directly instead of through drop, so no signal leaves an object that is being
// destroyed. A thread still opening a link finds its QPointer empty and destroys that link itself.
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

// The argument is not used; the address comes from the client's own settings. Two calls in a row
// are harmless: the second doConnect finds m_connecting set and returns.
void AmqpClient::connectToHost(const QString &)
{
    if (m_conn)
        return;
    // Let the caller connect its slots before the first result arrives.
    QTimer::singleShot(0, this, &AmqpClient::doConnect);
}

// A deliberate end: drop gets no reason, so it emits no error and starts no reconnect timer.
// Messages still waiting for the broker are nevertheless reported as failed. The auto-reconnect
// setting is put back for the next connection.
void AmqpClient::disconnectFromHost()
{
    m_reconnect->stop();
    // A link still being opened is closed when it comes.
    m_connecting = false;
    const bool wasAuto = m_autoReconnect;
    m_autoReconnect = false;
    if (m_conn) {
        amqp_channel_close(m_conn, kChannel, AMQP_REPLY_SUCCESS);
        amqp_connection_close(m_conn, AMQP_REPLY_SUCCESS);
    }
    drop(QString());
    m_autoReconnect = wasAuto;
}

namespace {
// Copies of the settings, so that the connecting thread never reads the client's members while the
// main thread may change or delete them.
struct LinkSettings {
    QByteArray host, vhost, user, password, caFile;
    quint16 port = 0;
    bool ssl = false;
    int timeoutSecs = 5;
};

// Opens the socket, logs in and opens the channel in confirm mode. Runs on a
// thread of its own: a broker that does not answer costs that thread the
// timeout, never the screen's.
amqp_connection_state_t openLink(const LinkSettings &s, QString *failure)
{
    // failure must come in empty: it decides at each step whether to go on, and the last check
    // destroys the connection if any step filled it.
    amqp_connection_state_t conn = amqp_new_connection();
    amqp_socket_t *socket = s.ssl ? amqp_ssl_socket_new(conn) : amqp_tcp_socket_new(conn);
    struct timeval tv {s.timeoutSecs, 0};
    if (socket && s.ssl) {
        // Both checks apply: the certificate must come from a known authority and must also name
        // the host being connected to.
        amqp_ssl_socket_set_verify_peer(socket, 1);
        amqp_ssl_socket_set_verify_hostname(socket, 1);
        if (amqp_ssl_socket_set_cacert(socket, s.caFile.constData()) != AMQP_STATUS_OK)
            *failure = QStringLiteral("certificados de autoridade ilegíveis");
    }
    if (!failure->isEmpty()) {
        // reported below
    } else if (!socket) {
        *failure = QStringLiteral("não foi possível criar o socket");
    } else if (int status = amqp_socket_open_noblock(socket, s.host.constData(), s.port, &tv)) {
        *failure = QString::fromLatin1(amqp_error_string2(status));
    } else {
        // The timeout given to the socket covers its opening alone; without these two, a broker
        // that accepts the connection and then stays silent could hold the login or a later call
        // for longer.
        amqp_set_handshake_timeout(conn, &tv);
        amqp_set_rpc_timeout(conn, &tv);
        const amqp_rpc_reply_t login = amqp_login(conn, s.vhost.constData(), 0, 131072, 0, AMQP_SASL_METHOD_PLAIN,
                                                  s.user.constData(), s.password.constData());
        *failure = replyText(login);
        if (failure->isEmpty()) {
            amqp_channel_open(conn, kChannel);
            *failure = replyText(amqp_get_rpc_reply(conn));
        }
        if (failure->isEmpty()) {
            // Confirm mode makes the broker answer each publish with an ack or nack and start
            // numbering at 1, which the bookkeeping in m_unconfirmed is built on.
            amqp_confirm_select(conn, kChannel);
            *failure = replyText(amqp_get_rpc_reply(conn));
        }
    }
    if (!failure->isEmpty()) {
        amqp_destroy_connection(conn);
        return nullptr;
    }
    return conn;
}
} // namespace

void AmqpClient::doConnect()
{
    if (m_conn || m_connecting)
        return;
    m_connecting = true;
    // Numbers the tries so that a late result can be told apart. Try 1 starts, disconnectFromHost
    // clears m_connecting, and a new connect starts try 2: when the link of try 1 arrives,
    // m_connecting is true again, but 1 is not 2, and the link is destroyed.
    const quint64 attempt = ++m_attempt;
    LinkSettings s;
    s.host = m_host.toUtf8();
    s.vhost = m_vhost.toUtf8();
    s.user = m_user.toUtf8();
    s.password = m_password.toUtf8();
    s.caFile = (m_caFile.isEmpty() ? QStringLiteral("/etc/ssl/certs/ca-certificates.crt") : m_caFile).toLocal8Bit();
    s.port = m_port;
    s.ssl = m_ssl;
    s.timeoutSecs = m_timeoutSecs;
    // The thread just carries this pointer along; it is tested in the queued call on the
    // application's thread, where the client cannot disappear between test and use.
    QPointer<AmqpClient> self(this);
    std::thread([s, self, attempt]() {
        QString failure;
        amqp_connection_state_t conn = openLink(s, &failure);
        // Handed back on the application's thread, where the client lives; a
        // client gone (or no longer waiting for this try) leaves the link
        // closed.
        QCoreApplication *app = QCoreApplication::instance();
        // With no application left there is no event loop to hand the link to, so the thread has
        // to destroy it here.
        if (!app) {
            if (conn)
                amqp_destroy_connection(conn);
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [self, conn, failure, attempt]() {
                if (!self || !self->m_connecting || self->m_attempt != attempt) {
                    if (conn)
                        amqp_destroy_connection(conn);
                    return;
                }
                self->linkOpened(conn, failure);
            },
            Qt::QueuedConnection);
    }).detach();
}

// Takes ownership of the link, or records why there is none. A failed try starts the reconnect
// timer only if auto-reconnect is on, and since the timer is single shot, each further failure has
// to start it again.
void AmqpClient::linkOpened(amqp_connection_state_t_ *conn, const QString &failure)
{
    m_connecting = false;
    if (!conn) {
        m_lastError = failure;
        emit error(failure);
        if (m_autoReconnect)
            m_reconnect->start();
        return;
    }
    m_conn = conn;
    // The broker counts from 1 on a new channel, so the count restarts with the link. A
    // half-received return from the old link would be completed with foreign frames if it were
    // kept.
    m_deliveryTag = 0;
    m_returning = Returning();
    m_notifier = new QSocketNotifier(amqp_get_sockfd(conn), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &AmqpClient::onReadable);
    emit connected();
}

// The common end of an open link. An empty reason marks a wanted end, without error or reconnect.
// The state is cleared before error and disconnected are emitted, so slots already find the client
// without a link.
void AmqpClient::drop(const QString &why)
{
    if (m_notifier) {
        // Switched off before the socket is closed, so that it does not watch a dead descriptor,
        // and deleted later because drop may be running inside its own activated signal.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    const bool had = m_conn != nullptr;
    if (m_conn) {
        amqp_destroy_connection(m_conn);
        m_conn = nullptr;
    }
    // Without this reset consume() would return at once on the next link, as it does nothing for a
    // queue marked as consuming.
    for (AmqpQueue *q : findChildren<AmqpQueue *>())
        q->m_consuming = false;
    for (AmqpExchange *e : findChildren<AmqpExchange *>())
        e->m_declared = false;
    m_returning = Returning();
    // The broker's answers for what was published on the old link will never come.
    failUnconfirmed(why.isEmpty() ? QStringLiteral("conexão encerrada") : why);
    if (!why.isEmpty()) {
        m_lastError = why;
        emit error(why);
    }
    if (had)
        emit disconnected();
    if (m_autoReconnect && !why.isEmpty())
        m_reconnect->start();
}

// Fetches the outcome of the synchronous call just made, so it must directly follow that call. A
// failure costs the whole link, not just the operation; callers must return at once, because
// m_conn is then null.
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

// Empties the link without waiting: zero timeouts let it read what is there and then return to the
// event loop. m_draining keeps it from being entered a second time, whether by a slot it triggered
// or during publish.
void AmqpClient::onReadable()
{
    if (!m_conn || m_draining)
        return;
    m_draining = true;
    for (;;) {
        // Checked on each round, because a slot run by deliver may have closed the link.
        if (!m_conn)
            break;
        // Gives back memory of frames already handled, so anything kept from them must have been
        // copied by now.
        amqp_maybe_release_buffers(m_conn);
        amqp_envelope_t envelope;
        struct timeval zero {0, 0};
        const amqp_rpc_reply_t reply = amqp_consume_message(m_conn, &envelope, &zero, 0);
        if (reply.reply_type == AMQP_RESPONSE_NORMAL) {
            deliver(&envelope, false);
            continue;
        }
        // A timeout is the normal way out: nothing more is waiting.
        if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION && reply.library_error == AMQP_STATUS_TIMEOUT)
            break;
        if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION
            && reply.library_error == AMQP_STATUS_UNEXPECTED_STATE) {
            // A frame that is not a delivery: a confirmation, a returned
            // message, or the broker closing the channel or connection.
            amqp_frame_t frame;
            // amqp_consume_message leaves the unexpected frame in place, so it has to be fetched
            // here; otherwise the next round would meet the same one again.
            if (amqp_simple_wait_frame_noblock(m_conn, &frame, &zero) != AMQP_STATUS_OK)
                break;
            if (!handleFrame(frame))
                break;
            continue;
        }
        drop(replyText(reply).isEmpty() ? QStringLiteral("conexão perdida") : replyText(reply));
        break;
    }
    m_draining = false;
}

// Handles what is not a delivery. The result tells the loop whether the link still stands: false
// is returned only after a close, when drop has already run.
bool AmqpClient::handleFrame(const amqp_frame_t &frame)
{
    if (frame.frame_type == AMQP_FRAME_HEADER) {
        // A returned message arrives in pieces: the return method, a header with the body size,
        // then the body frames. One without a body is complete at the header, as no body frame
        // follows.
        if (m_returning.active && !m_returning.haveHeader) {
            m_returning.haveHeader = true;
            m_returning.size = frame.payload.properties.body_size;
            if (m_returning.size == 0)
                finishReturn();
        }
        return true;
    }
    if (frame.frame_type == AMQP_FRAME_BODY) {
        if (m_returning.active && m_returning.haveHeader) {
            m_returning.body += toByteArray(frame.payload.body_fragment);
            // Large bodies are split over frames: with a size of 200000 and a first part of 131064
            // bytes, the message is finished when the second part brings the length to 200000.
            if (quint64(m_returning.body.size()) >= m_returning.size)
                finishReturn();
        }
        return true;
    }
    if (frame.frame_type != AMQP_FRAME_METHOD)
        return true;
    switch (frame.payload.method.id) {
    case AMQP_BASIC_ACK_METHOD: {
        auto *ack = static_cast<amqp_basic_ack_t *>(frame.payload.method.decoded);
        settle(ack->delivery_tag, ack->multiple, true);
        return true;
    }
    case AMQP_BASIC_NACK_METHOD: {
        auto *nack = static_cast<amqp_basic_nack_t *>(frame.payload.method.decoded);
        settle(nack->delivery_tag, nack->multiple, false);
        return true;
    }
    case AMQP_BASIC_RETURN_METHOD: {
        auto *ret = static_cast<amqp_basic_return_t *>(frame.payload.method.decoded);
        // Starts from an empty record, so nothing of an earlier return can mix with this one.
        m_returning = Returning();
        m_returning.active = true;
        m_returning.exchange = toByteArray(ret->exchange);
        m_returning.replyText = QString::fromUtf8(toByteArray(ret->reply_text));
        return true;
    }
    case AMQP_CONNECTION_CLOSE_METHOD:
    case AMQP_CHANNEL_CLOSE_METHOD:
        drop(QStringLiteral("o broker encerrou a conexão"));
        return false;
    default:
        return true;
    }
}

// Only marks the message. It is settled by the ack that follows, and settle then turns that ack
// into a failure, because no queue took the message.
void AmqpClient::finishReturn()
{
    // The broker returns a message before it confirms it, and the return
    // names no tag: it belongs to the oldest unsettled mandatory message with
    // the same exchange and body.
    for (auto it = m_unconfirmed.begin(); it != m_unconfirmed.end(); ++it) {
        Unconfirmed &u = it.value();
        if (u.mandatory && !u.returned && u.exchange == m_returning.exchange && u.body == m_returning.body) {
            u.returned = true;
            u.why = QStringLiteral("nenhuma fila recebeu a mensagem (%1)").arg(m_returning.replyText);
            break;
        }
    }
    m_returning = Returning();
}

// Applies one answer of the broker to one or several messages. With tags 3, 4 and 5 open, an ack
// for 4 with multiple set settles 3 and 4 and leaves 5. The early stop relies on m_unconfirmed
// being ordered by tag. A tag no longer in the map, for instance one already expired, is ignored.
void AmqpClient::settle(quint64 tag, bool multiple, bool ack)
{
    QList<quint64> tags;
    if (multiple) {
        for (auto it = m_unconfirmed.begin(); it != m_unconfirmed.end() && it.key() <= tag; ++it)
            tags << it.key();
    } else if (m_unconfirmed.contains(tag)) {
        tags << tag;
    }
    for (quint64 t : qAsConst(tags)) {
        // Taken out before it is reported, so each message is settled once.
        const Unconfirmed u = m_unconfirmed.take(t);
        if (!ack)
            report(t, false, QStringLiteral("o broker recusou a mensagem"));
        else if (u.returned)
            report(t, false, u.why);
        else
            report(t, true, QString());
    }
    if (m_unconfirmed.isEmpty())
        m_confirmTimer->stop();
}

// Runs on the timer, so a message is reported at the first check after its deadline, normally
// within 200 ms of it. Late tags are collected first because removing them while iterating would
// invalidate the iterator.
void AmqpClient::expireUnconfirmed()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<quint64> late;
    for (auto it = m_unconfirmed.cbegin(); it != m_unconfirmed.cend(); ++it)
        if (it.value().deadline <= now)
            late << it.key();
    for (quint64 t : qAsConst(late)) {
        m_unconfirmed.remove(t);
        report(t, false, QStringLiteral("o broker não confirmou a mensagem a tempo"));
    }
    if (m_unconfirmed.isEmpty())
        m_confirmTimer->stop();
}

void AmqpClient::failUnconfirmed(const QString &why)
{
    // Works on a copy of the tags with the map already empty, so the reports cannot meet an entry
    // that is still open.
    const QList<quint64> tags = m_unconfirmed.keys();
    m_unconfirmed.clear();
    m_confirmTimer->stop();
    for (quint64 t : tags)
        report(t, false, why);
}

// Tells the outcome in two ways: publish, which blocks the event loop while it waits, is told at
// once through the m_wait fields, and everyone else by the queued signal.
void AmqpClient::report(quint64 tag, bool delivered, const QString &why)
{
    if (m_waitTag != 0 && tag == m_waitTag) {
        m_waitDone = true;
        m_waitDelivered = delivered;
    }
    // Queued: the receivers' slots never run inside the frame loop, where a
    // new publish would write on the link being read.
    QMetaObject::invokeMethod(
        this, [this, tag, delivered, why]() { emit published(tag, delivered, why); }, Qt::QueuedConnection);
}

// Takes over the envelope: its contents are copied and it is destroyed here, so the caller must
// not touch it again. The consumer tag selects the queue; a message whose tag no queue holds is
// discarded.
void AmqpClient::deliver(amqp_envelope_t_ *envelope, bool queued)
{
    const QString consumer = toByteArray(envelope->consumer_tag);
    const AmqpMessage message(toByteArray(envelope->exchange), toByteArray(envelope->routing_key),
                              toByteArray(envelope->message.body));
    amqp_destroy_envelope(envelope);
    for (AmqpQueue *q : findChildren<AmqpQueue *>()) {
        if (q->m_consumerTag != consumer)
            continue;
        // Stored before the signal, so that a slot finds the message in the queue.
        q->m_messages.enqueue(message);
        if (queued)
            QMetaObject::invokeMethod(q, "messageReceived", Qt::QueuedConnection);
        else
            emit q->messageReceived();
        break;
    }
}

// Returns the message's tag, or 0 if there is no link or the write failed. A tag means the message
// was written, not that it arrived; that is told later by published.
quint64 AmqpClient::publishAsync(const QString &exchange, const QString &routingKey, const QByteArray &body,
                                 bool mandatory, bool persistent)
{
    if (!m_conn)
        return 0;
    const QByteArray ex = exchange.toUtf8(), key = routingKey.toUtf8();
    // Only the delivery mode is set: the text is the message, as before.
    amqp_basic_properties_t properties {};
    // The flag tells the library which property fields are set; without it the delivery mode would
    // be ignored.
    properties._flags = AMQP_BASIC_DELIVERY_MODE_FLAG;
    properties.delivery_mode = AMQP_DELIVERY_PERSISTENT;
    const int status = amqp_basic_publish(m_conn, kChannel, bytes(ex), bytes(key), mandatory ? 1 : 0, 0,
                                          persistent ? &properties : nullptr, bytes(body));
    if (status != AMQP_STATUS_OK) {
        drop(QString::fromLatin1(amqp_error_string2(status)));
        return 0;
    }
    // Counted only after a successful write, to stay in step with the broker. One increment too
    // many would make every later ack settle the wrong message.
    const quint64 tag = ++m_deliveryTag;
    Unconfirmed u;
    u.exchange = ex;
    u.body = body;
    u.mandatory = mandatory;
    // With a timeout of 5 seconds the message may stay open for 5000 ms from now.
    u.deadline = QDateTime::currentMSecsSinceEpoch() + qint64(m_timeoutSecs) * 1000;
    m_unconfirmed.insert(tag, u);
    if (!m_confirmTimer->isActive())
        m_confirmTimer->start();
    return tag;
}

// Publishes and then reads the link itself until the answer for this tag arrives, the link is lost
// or the time is up. It returns true only for a confirmed message that was not returned. The
// calling thread is blocked meanwhile, and published is still emitted afterwards.
bool AmqpClient::publish(const QString &exchange, const QString &routingKey, const QByteArray &body, bool mandatory,
                         bool persistent)
{
    const quint64 tag = publishAsync(exchange, routingKey, body, mandatory, persistent);
    if (tag == 0)
        return false;
    // Deliveries that arrive while we wait go to their queues as usual.
    const bool wasDraining = m_draining;
    // Keeps onReadable from reading the same link during the wait. The old value is restored
    // because publish may be called from a slot that onReadable itself triggered.
    m_draining = true;
    m_waitTag = tag;
    m_waitDone = false;
    m_waitDelivered = false;
    QElapsedTimer clock;
    clock.start();
    while (m_conn && !m_waitDone && clock.elapsed() < m_timeoutSecs * 1000) {
        amqp_maybe_release_buffers(m_conn);
        amqp_envelope_t envelope;
        // Waits in slices of 200 ms, so the loop regularly looks at the clock; with a limit of 5
        // seconds it ends at about 5.2 at the latest when nothing arrives.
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
            handleFrame(frame);
            continue;
        }
        drop(replyText(reply).isEmpty() ? QStringLiteral("conexão perdida") : replyText(reply));
    }
    // Reached with the message still open when time ran out. If the link was lost instead, drop
    // has already reported the tag and set m_waitDone.
    if (!m_waitDone && m_unconfirmed.contains(tag)) {
        m_unconfirmed.remove(tag);
        report(tag, false, QStringLiteral("o broker não confirmou a mensagem a tempo"));
    }
    const bool delivered = m_waitDone && m_waitDelivered;
    m_waitTag = 0;
    m_draining = wasDraining;
    if (m_conn)
        scheduleDrain();
    return delivered;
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

// type is used as an index into kinds, so the enum's values must keep this order. The zeros ask
// for an exchange that is neither passive, durable, auto-deleted nor internal.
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
    // Emitted from the event loop, so a slot that goes on to declare or bind something does not
    // run inside this call.
    QTimer::singleShot(0, this, [this]() { emit declared(); });
}

bool AmqpExchange::publish(const QString &message, const QString &routingKey, bool mandatory, bool persistent)
{
    return m_client->publish(m_name, routingKey, message.toUtf8(), mandatory, persistent);
}

quint64 AmqpExchange::publishAsync(const QString &message, const QString &routingKey, bool mandatory, bool persistent)
{
    return m_client->publishAsync(m_name, routingKey, message.toUtf8(), mandatory, persistent);
}

// ---- queue ----------------------------------------------------------------

AmqpQueue::AmqpQueue(AmqpClient *client, const QString &name)
    : QObject(client)
    , m_client(client)
    , m_name(name)
{
}

// Options are bits and can be combined; each becomes one argument of the library call.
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
    // A queue declared without a name gets one from the broker, and bind and consume need it. It
    // is copied now because ok points into memory the library reuses.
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

// Starts deliveries without acknowledgements: the broker regards a message as done once it is
// sent, so one that is lost here is not sent again.
void AmqpQueue::consume()
{
    if (!m_client->m_conn || m_consuming)
        return;
    const QByteArray q = m_name.toUtf8();
    amqp_basic_consume_ok_t *ok =
        amqp_basic_consume(m_client->m_conn, kChannel, bytes(q), amqp_empty_bytes, 0, 1, 0, amqp_empty_table);
    if (!m_client->checkReply("basic.consume") || !ok)
        return;
    // The broker chooses the tag, and deliver finds this queue by it. Deliveries that came in
    // along with the reply stay buffered until the drain scheduled below, when the tag is already
    // known.
    m_consumerTag = QString::fromUtf8(toByteArray(ok->consumer_tag));
    m_consuming = true;
    m_client->scheduleDrain();
}
