/*
 * Sends one text to the exchange "logs" through a chain of signals: send stores the text and
 * connects, the connection declares the exchange, and the declaration publishes. Success, error
 * and disconnection all end in finish, which reports the result and deletes the object. An
 * instance therefore has to live on the heap and serves a single send.
 */
#include "checkout/printnotice.h"

#include "app/globals.h"
#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"

#include <QDebug>

namespace {
// A notice that cannot be delivered quickly is worth nothing: the spooler
// prints the job on its own schedule anyway.
constexpr int kTimeoutSecs = 3;
}

PrintNotice::PrintNotice(QObject *parent)
    : QObject(parent)
    , client(new AmqpClient(this))
{
    client->setHost(brokerserver);
    client->setVirtualHost(brokervirtualhost);
    client->setPort(quint16(brokerport.toUInt()));
    client->setUsername(brokeruser);
    client->setPassword(brokerpass);
    client->setTimeout(kTimeoutSecs);
    // No reconnection: a client that kept retrying would outlive its notice.
    client->setAutoReconnect(false);
    connect(client, &AmqpClient::connected, this, &PrintNotice::localClientConnected);
    connect(client, &AmqpClient::error, this, &PrintNotice::failed);
    connect(client, &AmqpClient::disconnected, this, &PrintNotice::failed);
}

void PrintNotice::send(const QString &msg)
{
    txMessage = msg;
    client->connectToHost();
}

void PrintNotice::localClientConnected()
{
    exchange = client->createExchange(QStringLiteral("logs"));
    connect(exchange, &AmqpExchange::declared, this, &PrintNotice::localExchangeDeclared);
    exchange->declare(AmqpExchange::FanOut);
}

void PrintNotice::localExchangeDeclared()
{
    // Only the exchange held now may trigger the publishing.
    if (sender() != exchange)
        return;
    const bool ok = exchange->publish(txMessage, QString());
    qDebug() << "print notice" << txMessage << ok;
    finish(ok);
}

void PrintNotice::failed()
{
    qDebug() << "print notice lost" << txMessage << client->lastError();
    finish(false);
}

void PrintNotice::finish(bool published)
{
    // One failure can raise both error and disconnected; the first to arrive decides the result.
    if (done)
        return;
    // Set before the signal, so that a call arriving while receivers run returns at once.
    done = true;
    emit finished(published);
    client->disconnect(this);
    // Deferred because this runs inside a signal of the client or the exchange, and the client is
    // a child of this object.
    deleteLater();
}
