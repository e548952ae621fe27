#pragma once

#include <QObject>
#include <QString>

class AmqpClient;

class AmqpExchange : public QObject
{
    Q_OBJECT

public:
    enum ExchangeType { Direct, FanOut, Topic, Headers };

    QString name() const { return m_name; }
    bool isDeclared() const { return m_declared; }
    // The result comes as declared() or as the client's error().
    void declare(ExchangeType type = FanOut);
    // Publishes and waits for the broker's confirmation: true only when the
    // broker took the message (and, when mandatory, some queue took it).
    // A persistent message outlives a restart of the broker in a durable queue.
    bool publish(const QString &message, const QString &routingKey = QString(), bool mandatory = false,
                 bool persistent = false);
    // Publishes without waiting; the outcome comes as the client's published()
    // with the tag returned (0: not sent).
    quint64 publishAsync(const QString &message, const QString &routingKey = QString(), bool mandatory = false,
                         bool persistent = false);

signals:
    void declared();

private:
    friend class AmqpClient;
    AmqpExchange(AmqpClient *client, const QString &name);

    AmqpClient *m_client;
    QString m_name;
    bool m_declared = false;
};
