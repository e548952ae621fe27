// A relay on 127.0.0.1, in a thread of its own, between the program and a
// test's MariaDB: it passes the protocol's packets on, and when told it makes
// the server slow (its answers held back a while), loses the answer of a
// COMMIT (the COMMIT goes on to the server, nothing comes back on that link),
// loses a COMMIT before the server has it, or turns new connections away.
// The program's own link, its ping and the connections it opens to ask all
// go through it, as through a shop's network.
#pragma once

#include <QString>
#include <QThread>

#include <functional>

class SqlRelayWorker;

class SqlRelay
{
public:
    SqlRelay(const QString &host, quint16 port);
    ~SqlRelay();
    SqlRelay(const SqlRelay &) = delete;
    SqlRelay &operator=(const SqlRelay &) = delete;

    bool start();
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }

    // What happens to the next COMMIT any link sends (once; then they pass
    // as before). before runs on the relay's thread just before (a test
    // freezes the server there).
    enum class Commit {
        Pass,
        LoseAnswer, // sent on to the server; the link's answers stop there
        Lose,       // never reaches the server; the link's answers stop
    };
    void onNextCommit(Commit what, std::function<void()> before = {});
    // How many COMMITs the relay has seen.
    int commits() const;

    // Every answer of the server reaches the program this much later
    // (0: at once), on every link, open or new, but the one whose own end
    // is on port except (a slow server for everyone else).
    void setAnswerDelay(int ms, quint16 except = 0);
    // New connections are closed as they arrive (the server cannot be
    // asked); links already open go on.
    void refuseNew(bool refuse);

private:
    QThread m_thread;
    SqlRelayWorker *m_worker = nullptr;
    quint16 m_port = 0;
};
