// The sending link to the service's broker: one connection kept open (and
// re-opened by itself). The statuses for the web shop wait in the shop
// database until delivered. On every connection the link declares the fanout
// exchange "logs" as it always was, and the web shop's own durable queue
// (setting "moxaro/filaLojaOnline", "moxaro.logs" by default) bound to it, so
// that a status waits there for the web shop whether or not its consumer is
// connected, and through a restart of the broker. pump() publishes the
// oldest status on "logs" as persistent and mandatory, under publisher
// confirms, without waiting on the screen's thread: the broker confirms it
// once the durable queue has it on disk. It leaves the database only then; a
// status that no queue took, that the broker refused or did not confirm in
// time, or that the link lost, stays first in line and is tried again after
// a pause that doubles at each failure (the queue declared and bound again
// first). A restart of the program sends what is left. Pings test the link
// only now: they are sent over a ready link and never kept.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class AmqpClient;
class AmqpExchange;
class AmqpQueue;

class BrokerSender : public QObject
{
    Q_OBJECT

public:
    // The pause after the first failed try, and the longest one.
    static constexpr int kFirstPauseMs = 5000;
    static constexpr int kMaxPauseMs = 300000;

    explicit BrokerSender(QObject *parent = nullptr);

    void configure(const QString &host, quint16 port, const QString &virtualHost, const QString &user,
                   const QString &password);
    // The web shop's durable queue on the broker.
    static QString webShopQueue();

    // Connected, with "logs" declared and the web shop's queue bound to it.
    bool isReady() const;
    // Publishes the pending ping, then the oldest pending status, unless a
    // status is already on its way or the pause after a failure still runs.
    // Starts connecting when the link is not up.
    void pump();
    // The ping the next pump() sends (a newer one replaces it).
    void queuePing(const QString &text) { m_ping = text; }
    QString pendingPing() const { return m_ping; }
    // A status on its way to the broker.
    bool isSending() const { return m_tag != 0; }
    // The pause before the next try: 0 after a success.
    int pauseMs() const { return m_pauseMs; }
    // The first and the longest pause (kFirstPauseMs, kMaxPauseMs unless set).
    void setPauses(int firstMs, int maxMs)
    {
        m_firstPauseMs = firstMs;
        m_maxPauseMs = maxMs;
    }

signals:
    void ready();
    void delivered(const QString &text);
    void failed(const QString &text, const QString &why);

private slots:
    void clientTxConnected();
    void exchangeTxDeclared();
    void queueTxDeclared();
    void queueTxBound();
    void onPublished(quint64 tag, bool ok, const QString &why);

private:
    void fail(const QString &why);

    AmqpClient *m_client = nullptr;
    QPointer<AmqpExchange> m_exchange;
    QPointer<AmqpQueue> m_queue;
    bool m_bound = false;
    bool m_started = false;
    QString m_ping;
    // The status on its way: its delivery tag, row and text.
    quint64 m_tag = 0;
    qint64 m_id = 0;
    QString m_text;
    int m_pauseMs = 0;
    int m_firstPauseMs = kFirstPauseMs;
    int m_maxPauseMs = kMaxPauseMs;
    QElapsedTimer m_sinceFailure;
};
