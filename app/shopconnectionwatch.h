// Watches the shop's connection for every role and screen: a link the server
// closed (a restart, a crash) or the client library dropped (a time-out) is
// opened again by itself as soon as the server answers, and screens learn
// while the database cannot be reached. The server is asked without holding
// the screen's thread: a frozen server (the socket alive, nothing
// answering) is found by the ping of ShopServerPing, on a thread and a
// connection of its own, within a few seconds; the sign shows then and the
// ticks skip their reads (a statement in flight is cut at its own wait
// only: a busy server answers it), and a link lost meanwhile is opened
// again as soon as the ping is answered.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QIODevice;

class ShopConnectionWatch : public QObject
{
    Q_OBJECT

public:
    static ShopConnectionWatch *instance();

    // Starts watching (once; the application's event loop runs it).
    static void start();
    // Whether the last thing known of the server is that it answers.
    static bool reachable();
    static void setReachable(bool reachable);

    // One look at the link now (the timer does it every kTickMs).
    void check();

protected:
    // Before each click or key of the staff: a link the server closed since
    // the last look is opened again first, so that what the click runs
    // finds it open, on every screen.
    bool eventFilter(QObject *watched, QEvent *event) override;

    static constexpr int kTickMs = 1000;
    // The pause between two probes of a server that does not answer grows
    // from the first to the last of these.
    static constexpr int kFirstPauseMs = 1000;
    static constexpr int kLastPauseMs = 8000;
    static constexpr int kProbeTimeoutMs = 3000;

signals:
    void reachableChanged(bool reachable);

private:
    explicit ShopConnectionWatch(QObject *parent);
    ~ShopConnectionWatch() override;
    // What the ping's thread found, on the screen's thread.
    void serverAnswered(bool answers);
    void probe();
    void probeDone(bool answered);
    void onProbeData();

    QTimer m_timer;
    QTimer m_probeTimeout;
    QPointer<QIODevice> m_probe;
    QByteArray m_greeting;
    QElapsedTimer m_sinceProbe;
    int m_pauseMs = 0;
    bool m_reachable = true;
};
