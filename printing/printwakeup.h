// The wake-ups of spooler mode 3 ("Servidor"): "host:print" sent over TCP to
// the print server of the workstation that owns a printer, which answers
// "host:print:ok" once it has taken it ("...:recusado" when it does not take
// wake-ups from here). A server on this same machine gets this run's secret
// after the host name (LanToken). Any workstation sends them, whoever is
// logged in.
//
// Nothing here waits on the screen: each print server has a socket of its
// own, one exchange at a time. errorClient (the print server's error sign)
// is up from a wake-up until its server answers. A wake-up that is refused,
// finds no server, or gets no answer in time is reported once (the signal
// below, and the log) and sent again every few seconds until the server
// answers; that answer takes the sign down, and the jobs left waiting print.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class PrintWakeUp : public QObject
{
    Q_OBJECT

public:
    // The one instance of the program, living on the thread of the
    // application object.
    static PrintWakeUp *instance();

    // Wakes the print server at ip:port. Safe from any thread.
    void wake(const QString &ip, int port);

    // Some server has not answered its last wake-up yet (or failed it).
    bool unanswered() const;

    // The printer's workstation has no print server to wake: reported as a
    // wake-up that failed (the sign is the caller's to raise).
    void reportNoServer(const QString &printer);
    // The print server of the printer's workstation could not be read: the
    // same, said as what it is (the job waits, nobody was woken).
    void reportServerUnread(const QString &printer);

    // Drops every server with its pending wake-ups: the queue was emptied,
    // nothing waits for them any more.
    void forget();

    // How long a server has to answer, and the pause before a wake-up that
    // went unanswered is sent again (settings lanserver/wakeUpAnswerMs and
    // lanserver/wakeUpRetryMs of gestao.ini).
    static int answerMs();
    static int retryMs();

signals:
    // The first wake-up of a server that went unanswered since it last
    // answered: server is "ip:port", reason says what happened.
    void failed(const QString &server, const QString &reason);
    // The server answered (after a failure or not).
    void answered(const QString &server);
    // Each wake-up sent, once it ended (answered or not); a failure is
    // reported (failed) only the first time.
    void tryEnded(const QString &server, bool ok);

private:
    explicit PrintWakeUp(QObject *parent);
    ~PrintWakeUp() override;
    struct Server;
    void send(Server *server);
    void finish(Server *server, bool ok, const QString &reason);
    void refreshSign();

    QHash<QString, Server *> m_servers;
};
