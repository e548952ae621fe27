// A small AMQP 0-9-1 client over librabbitmq, driven by the Qt event loop: one
// connection, one channel, exchanges and queues created on it. Broker replies
// arrive as signals, so callers chain their steps on declared()/bound().
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QTimer;
class AmqpExchange;
class AmqpQueue;

struct amqp_connection_state_t_;
struct amqp_envelope_t_;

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

signals:
    void connected();
    void disconnected();
    void error(const QString &message);

private:
    friend class AmqpExchange;
    friend class AmqpQueue;

    void doConnect();
    void drop(const QString &why);
    void onReadable();
    void scheduleDrain();
    // Reads a reply of an RPC; false (and the link dropped) on failure.
    bool checkReply(const char *what);
    // Hands a received message to the queue that consumes it.
    void deliver(amqp_envelope_t_ *envelope, bool queued);
    bool publish(const QString &exchange, const QString &routingKey, const QByteArray &body);
    bool waitConfirm();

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
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_reconnect = nullptr;
    quint64 m_deliveryTag = 0; // publish confirms counted by the channel
    bool m_draining = false;
};
