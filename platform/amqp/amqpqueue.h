/*
 * Buffers the messages received for one broker queue until a reader takes them with dequeue(),
 * which removes the oldest and gives an invalid message when none is left.
 */
#pragma once

#include "platform/amqp/amqpmessage.h"

#include <QObject>
#include <QQueue>
#include <QString>

class AmqpClient;

class AmqpQueue : public QObject
{
    Q_OBJECT

public:
    // Bit flags, combined with |: Durable | AutoDelete is 10.
    enum Option { NoOptions = 0, Passive = 1, Durable = 2, Exclusive = 4, AutoDelete = 8 };

    QString name() const { return m_name; }
    void declare(int options = Exclusive);
    void bind(const QString &exchange, const QString &key);
    // Deliveries are not acknowledged: the broker forgets them once sent.
    void consume();
    bool isConsuming() const { return m_consuming; }
    bool isEmpty() const { return m_messages.isEmpty(); }
    // The oldest message received.
    AmqpMessage dequeue() { return m_messages.isEmpty() ? AmqpMessage() : m_messages.dequeue(); }

signals:
    void declared();
    void bound();
    void messageReceived();

private:
    // The constructor is private, so outside code gets its queues through the client.
    friend class AmqpClient;
    AmqpQueue(AmqpClient *client, const QString &name);

    AmqpClient *m_client;
    QString m_name;
    QString m_consumerTag;
    bool m_consuming = false;
    QQueue<AmqpMessage> m_messages;
};
