// One connection of the LAN text server, served on a thread of its own. The
// protocol has no delimiter, and the network may split a message over several
// reads: what arrives is joined until the connection has been quiet for
// kQuietMs (or the peer closed it), and then handled as one message, so that
// no part of a list, nor an id cut in two, is applied on its own. A wake-up
// ("sender:print") is whole as soon as it has arrived. A
// connection is one exchange after another: a message, then its answer. A
// connection that stays silent for the idle time-out
// ("lanserver/idleTimeoutMs", 10 s) after its last answer is dropped; a
// message longer than kMaxMessage bytes, or a peer that lets more than
// kMaxUnsent bytes of answers pile up unread, ends the connection.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QThread>

class QTcpSocket;
class QTimer;

class MyThread : public QThread
{
    Q_OBJECT

public:
    MyThread(qintptr ID, QObject *parent = nullptr);

    void run() override;

    // Applies one message to the shared state and returns its answer: the
    // message plus ":ok" for "print" and "entrega", the message unchanged
    // otherwise. A message can do nothing but set the print flag or queue
    // order ids; a list of more than kMaxIds ids queues none and is answered
    // "sender:entrega:recusado". An id that is empty, not a number or not
    // above 0 names no order: it is skipped and traced.
    static QString handleMessage(const QString &message);
    // "sender:print" and nothing else: a message that is complete as it
    // stands, since nothing can follow "print".
    static bool isWholeWakeUp(const QByteArray &message);

    static constexpr int kMaxMessage = 8192;
    static constexpr int kMaxIds = 500;
    static constexpr qint64 kMaxUnsent = 64 * 1024;
    static constexpr int kIdleTimeoutMs = 10 * 1000;
    // Senders write a message at once and wait for the answer; a pause this
    // long means the message is complete. A lost segment is sent again after
    // 200 ms and more (then 400 ms, doubling): the quiet time outlasts the
    // first retransmissions, and costs a wake-up no more than a second.
    static constexpr int kQuietMs = 1000;

signals:
    void error(QAbstractSocket::SocketError socketerror);

public slots:
    void readyRead();
    void disconnected();

private:
    void drop(const char *why);
    void answer();

    QTcpSocket *socket = nullptr;
    QTimer *idle = nullptr;
    QTimer *quiet = nullptr;
    QByteArray pending;
    qintptr socketDescriptor;
};
