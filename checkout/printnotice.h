// One broker print notice: connects to the local broker, declares the fan-out
// exchange "logs", publishes the text once and goes away. It does not depend
// on the screen that sent it, which may be closed by then; a broker that
// cannot be reached only loses this notice (the spooler's own schedule still
// prints the job).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AmqpClient;
class AmqpExchange;

class PrintNotice : public QObject
{
    Q_OBJECT

public:
    // Uses the local broker settings read at start (config tags 35 to 39).
    explicit PrintNotice(QObject *parent = nullptr);
    void send(const QString &msg);

signals:
    // Emitted once, just before the notice goes away.
    void finished(bool published);

private slots:
    void localClientConnected();
    void localExchangeDeclared();
    void failed();

private:
    void finish(bool published);

    AmqpClient *client;
    QPointer<AmqpExchange> exchange;
    QString txMessage;
    bool done = false;
};
