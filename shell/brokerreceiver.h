// One receiving link to a broker: connects, declares the fanout exchange
// "logs", a private server-named queue bound to it and consumes without
// acknowledgement. After every (re)connection the chain runs again, since the
// queue went away with the old connection.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AmqpClient;
class AmqpExchange;
class AmqpQueue;

class BrokerReceiver : public QObject
{
    Q_OBJECT

public:
    explicit BrokerReceiver(QObject *parent = nullptr);

    // Configures the client (automatic reconnection on) and connects.
    void start(const QString &host, quint16 port, const QString &virtualHost, const QString &user,
               const QString &password);
    AmqpClient *client() const { return m_client; }
    // The one rule for both links and the sender: settings, automatic
    // reconnection, and TLS on the AMQPS port 5671 (CA file: setting
    // "amqp/caFile", the system's bundle when empty).
    static void configure(AmqpClient *client, const QString &host, quint16 port, const QString &virtualHost,
                          const QString &user, const QString &password);
    bool isConnected() const;
    // True once the queue consumes: messages published from now on arrive.
    bool isListening() const;

signals:
    void textReceived(const QString &text);
    void listening();

private slots:
    void clientConnected();
    void exchangeDeclared();
    void queueDeclared();
    void queueBound();
    void messageReceived();

private:
    AmqpClient *m_client = nullptr;
    QPointer<AmqpExchange> m_exchange;
    QPointer<AmqpQueue> m_queue;
};
