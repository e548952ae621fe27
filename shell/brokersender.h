// The sending link to the remote broker: one connection kept open (and
// re-opened by itself) for the outgoing queue. send() publishes only over a
// ready link and reports whether the broker confirmed the message, so the
// caller keeps a message until it was really published.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AmqpClient;
class AmqpExchange;

class BrokerSender : public QObject
{
    Q_OBJECT

public:
    explicit BrokerSender(QObject *parent = nullptr);

    void configure(const QString &host, quint16 port, const QString &virtualHost, const QString &user,
                   const QString &password);
    // Connected with "logs" declared.
    bool isReady() const;
    // Publishes with an empty routing key; true only when the broker
    // confirmed it. Starts connecting when the link is not up.
    bool send(const QString &text);

signals:
    void ready();

private slots:
    void clientTxConnected();
    void exchangeTxDeclared();

private:
    AmqpClient *m_client = nullptr;
    QPointer<AmqpExchange> m_exchange;
    bool m_started = false;
};
