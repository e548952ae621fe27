// A small AMQP 0-9-1 client over librabbitmq, driven by the Qt event loop: one
// connection, one channel, exchanges and queues created on it. Broker replies
// arrive as signals, so callers chain their steps on declared()/bound().
// The channel runs in publisher-confirm mode: every publish is answered by the
// broker, and a mandatory one that no queue took comes back (basic.return)
// before its confirmation.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QTimer;
class AmqpExchange;
class AmqpQueue;

struct amqp_connection_state_t_;
struct amqp_envelope_t_;
struct amqp_frame_t_;

class AmqpClient : public QObject
{
    Q_OBJECT

public:
    explicit AmqpClient(QObject *parent = nullptr);
    ~AmqpClient() override;

    void setHost(const QString &host) { m_host = host; }
    void setPort(quint16 port) { m_port = port; }
    void setVirtualHost(const QString &vhost) { m_vhost = vhost; }
    void setUsername(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    void setAutoReconnect(bool on, int intervalMs = 3000);
    // Seconds to wait for the broker in each step (connect, log in, replies).
    void setTimeout(int seconds) { m_timeoutSecs = seconds; }
    // AMQPS: TLS with the broker's certificate and host name checked against
    // the CA certificates of caFile (empty: the system's bundle).
    void setSsl(bool on, const QString &caFile = QString())
    {
        m_ssl = on;
        m_caFile = caFile;
    }
    bool isSsl() const { return m_ssl; }

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    QString virtualHost() const { return m_vhost; }
    QString username() const { return m_user; }

    // Connects with the values set (an empty uri uses them); the result comes
    // as connected() or error().
    void connectToHost(const QString &uri = QString());
    void disconnectFromHost();
    bool isConnected() const { return m_conn != nullptr; }
    QString lastError() const { return m_lastError; }

    AmqpExchange *createExchange(const QString &name);
    AmqpQueue *createQueue(const QString &name = QString());

    // Publishes without waiting and returns the message's delivery tag (0 when
    // nothing was sent: no link, or the write failed). The outcome comes
    // later, once, as published() with that tag. A persistent message is
    // kept on disk by a durable queue, through a restart of the broker, and
    // its confirmation comes once it is written there.
    quint64 publishAsync(const QString &exchange, const QString &routingKey, const QByteArray &body,
                         bool mandatory, bool persistent = false);
    int unconfirmedCount() const { return m_unconfirmed.size(); }

signals:
    void connected();
    void disconnected();
    void error(const QString &message);
    // delivered: the broker confirmed the message and, for a mandatory one,
    // some queue took it. Otherwise why says what happened (no queue, refused,
    // no confirmation within the timeout, link lost).
    void published(quint64 tag, bool delivered, const QString &why);

private:
    friend class AmqpExchange;
    friend class AmqpQueue;

    void doConnect();
    void linkOpened(amqp_connection_state_t_ *conn, const QString &failure);
    void drop(const QString &why);
    void onReadable();
    void scheduleDrain();
    // Reads a reply of an RPC; false (and the link dropped) on failure.
    bool checkReply(const char *what);
    // Hands a received message to the queue that consumes it.
    void deliver(amqp_envelope_t_ *envelope, bool queued);
    // Publishes and waits (up to the timeout) for the outcome.
    bool publish(const QString &exchange, const QString &routingKey, const QByteArray &body, bool mandatory,
                 bool persistent);
    // A frame that is no delivery: confirmations, returns and their content,
    // the broker closing the link. False when the link was dropped.
    bool handleFrame(const amqp_frame_t_ &frame);
    void settle(quint64 tag, bool multiple, bool ack);
    void finishReturn();
    void expireUnconfirmed();
    void failUnconfirmed(const QString &why);
    void report(quint64 tag, bool delivered, const QString &why);

    struct Unconfirmed {
        QByteArray exchange;
        QByteArray body;
        bool mandatory = false;
        bool returned = false;
        QString why;
        qint64 deadline = 0;
    };
    // A basic.return being read: its method, then a header and body frames.
    struct Returning {
        bool active = false;
        bool haveHeader = false;
        QByteArray exchange;
        QString replyText;
        quint64 size = 0;
        QByteArray body;
    };

    QString m_host = QStringLiteral("localhost");
    quint16 m_port = 5672;
    QString m_vhost = QStringLiteral("/");
    QString m_user = QStringLiteral("guest");
    QString m_password = QStringLiteral("guest");
    bool m_autoReconnect = false;
    bool m_ssl = false;
    QString m_caFile;
    int m_timeoutSecs = 5;
    QString m_lastError;

    amqp_connection_state_t_ *m_conn = nullptr;
    // A link being opened on its own thread, and which try it is.
    bool m_connecting = false;
    quint64 m_attempt = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_reconnect = nullptr;
    quint64 m_deliveryTag = 0; // publish confirms counted by the channel
    QMap<quint64, Unconfirmed> m_unconfirmed;
    Returning m_returning;
    QTimer *m_confirmTimer = nullptr;
    // The tag a blocking publish waits for, and its outcome once known.
    quint64 m_waitTag = 0;
    bool m_waitDone = false;
    bool m_waitDelivered = false;
    bool m_draining = false;
};
