// One connection of the LAN text server, served on a thread of its own. The
// protocol has no delimiter, and the network may split a message over several
// reads: what arrives is joined until the connection has been quiet for
// kQuietMs (or the peer closed it), and then handled as one message, so that
// no part of a list, nor an id cut in two, is applied on its own. A wake-up
// ("sender:print") is whole as soon as it has arrived. A connection is one
// exchange after another: a message, then its answer.
//
// No peer holds a connection for long without a reason: one that sends
// nothing for the idle time-out ("lanserver/idleTimeoutMs", 10 s) after it
// connected or was last answered is dropped, and so is one whose message is
// not whole within kMessageMs of its first byte (a peer dripping a byte now
// and then never lets the quiet time come); a message longer than
// kMaxMessage bytes, or a peer that lets more than kMaxUnsent bytes of
// answers pile up unread, ends the connection too. What was collected of a
// dropped message is never applied.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QThread>

#include <optional>

class QTcpSocket;
class QTimer;

class MyThread : public QThread
{
    Q_OBJECT

public:
    // Who is at the other end, as the server found it when it accepted.
    struct Peer {
        // This machine: any program running here. Its messages count only
        // with this run's secret after the sender's name.
        bool thisMachine = true;
        // The port the server listens on, whose secret is asked for.
        quint16 serverPort = 0;
    };

    // A connection whose peer is not told counts as this machine without
    // the secret: nothing it sends is taken.
    MyThread(qintptr ID, QObject *parent = nullptr);
    MyThread(qintptr ID, const Peer &peer, QObject *parent = nullptr);

    void run() override;

    // Applies one message to the shared state and returns its answer: the
    // message plus ":ok" for "print" and "entrega" that were taken,
    // "sender:command:recusado" for those refused, the message unchanged for
    // anything else. Refused: a message of this machine without this run's
    // secret, or while this workstation is not one of the shop's print
    // servers; an "entrega" list that is longer than kMaxIds, or holds
    // anything but order ids (decimal digits, blanks around them allowed),
    // or names an order that is neither ready (PRONTO) nor out for delivery
    // already (SAIU PARA ENTREGA, set by the dispatch screen): such a list
    // queues none of its ids. When the orders' status
    // cannot be read the answer is "sender:entrega:erro", and nothing is
    // queued either.
    static QString handleMessage(const QString &message, const Peer &peer);
    // "sender:print" and nothing else: a message that is complete as it
    // stands, since nothing can follow "print".
    static bool isWholeWakeUp(const QByteArray &message);
    // Status of each order of ids that exists, read on a connection of this
    // thread's own; nothing when it could not be read.
    static std::optional<QHash<int, int>> orderStatus(const QList<int> &ids);
    // Whether a servidores row names this workstation now, read the same
    // way; nothing when the rows could not be read.
    static std::optional<bool> selfListedNow();

    static constexpr int kMaxMessage = 8192;
    static constexpr int kMaxIds = 500;
    static constexpr qint64 kMaxUnsent = 64 * 1024;
    static constexpr int kIdleTimeoutMs = 10 * 1000;
    // Senders write a message at once and wait for the answer; a pause this
    // long means the message is complete. A lost segment is sent again after
    // 200 ms and more (then 400 ms, doubling): the quiet time outlasts the
    // first retransmissions, and costs a wake-up no more than a second.
    static constexpr int kQuietMs = 1000;
    // A message, from its first byte to its quiet time, within this: the
    // retransmissions of a short message fit in it many times over.
    static constexpr int kMessageMs = 5000;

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
    QTimer *deadline = nullptr;
    QByteArray pending;
    qintptr socketDescriptor;
    Peer peer;
};
