/*
 * Carries one message's exchange, routing key and payload together as a plain value.
 */
#pragma once

#include <QByteArray>
#include <QString>

class AmqpMessage
{
public:
    AmqpMessage() = default;
    AmqpMessage(const QString &exchange, const QString &routingKey, const QByteArray &payload)
        : m_exchange(exchange), m_routingKey(routingKey), m_payload(payload) {}

    /* Default-built messages fail this test; an empty but non-null payload passes, and the routing
       key is not looked at. */
    bool isValid() const { return !m_exchange.isNull() || !m_payload.isNull(); }
    QString exchangeName() const { return m_exchange; }
    QString routingKey() const { return m_routingKey; }
    QByteArray payload() const { return m_payload; }

private:
    QString m_exchange;
    QString m_routingKey;
    QByteArray m_payload;
};
