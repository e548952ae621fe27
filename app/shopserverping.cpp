/*
 * Keeps one worker thread that pings the server over its own connection and reports only when the
 * answer changes. Callers and thread share one State: start() leaves the connection values and
 * callback there, lookNow() cuts the pause short, and stop() ends the loop and waits for it. The
 * mutex is released while a connection is opened or pinged, so a frozen server does not hold up
 * start() or lookNow().
 */
#include "app/shopserverping.h"

#include "app/shopconnection.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>


namespace {
struct Target {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString options;
    bool operator==(const Target &o) const
    {
        return host == o.host && port == o.port && user == o.user && password == o.password && options == o.options;
    }
};

struct State {
    ~State()
    {
        // Left running at the end of the program: stopped before the rest goes.
        if (thread) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopping = true;
            }
            wake.notify_all();
            thread->wait();
        }
    }
    std::mutex mutex;
    std::condition_variable wake;
    Target target;
    bool changed = false;
    bool checkNow = false;
    bool stopping = false;
    std::function<void(bool)> answered;
    std::unique_ptr<QThread> thread;
};

State &state()
{
    static State s;
    return s;
}

std::atomic<bool> g_answers{true};

// Every MYSQL_OPT_ entry is dropped, not just the time-outs:
// "UNIX_SOCKET=/tmp/s;MYSQL_OPT_RECONNECT=1" keeps the socket only and gains three waits of 2
// seconds.
QString pingOptions(const QString &options)
{
    // The link's own options (a local socket, the character set) with the
    // ping's short waits in place of the link's.
    QStringList kept;
    for (const QString &part : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().startsWith(QLatin1String("MYSQL_OPT_")))
            kept << part.trimmed();
    for (const char *name : {"MYSQL_OPT_CONNECT_TIMEOUT", "MYSQL_OPT_READ_TIMEOUT", "MYSQL_OPT_WRITE_TIMEOUT"})
        kept << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(ShopServerPing::kTimeoutSecs);
    return kept.join(QLatin1Char(';'));
}

void run()
{
    const QString name = QStringLiteral("gestao-ping");
    State &s = state();
    {
        // The handle lives in this inner block because removeDatabase() needs it gone first.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        // Matches the initial g_answers, so a first ping that succeeds calls nobody, while a first
        // failure is reported.
        bool last = true;
        for (;;) {
            Target target;
            {
                std::unique_lock<std::mutex> lock(s.mutex);
                if (s.stopping)
                    break;
                target = s.target;
                if (s.changed) {
                    s.changed = false;
                    // Closed here so that the block below applies the new values; an open
                    // connection would stay on the old ones.
                    db.close();
                }
            }
            if (!db.isOpen()) {
                db.setHostName(target.host);
                db.setPort(target.port);
                db.setUserName(target.user);
                db.setPassword(target.password);
                db.setConnectOptions(pingOptions(target.options));
            }
            bool ok = db.isOpen() || db.open();
            if (ok) {
                QSqlQuery ping(db);
                // An open handle does not show that the server still answers; this statement
                // forces a round trip and returns no rows.
                ok = ping.exec(QStringLiteral("do 1"));
                if (!ok)
                    db.close();
            }
            if (ok != last) {
                last = ok;
                g_answers = ok;
                // Only said: a statement the screens wait for meanwhile is
                // cut at its own wait, not here (a busy server answers it).
                if (!ok)
                    qWarning() << "ShopServerPing: o servidor não respondeu em" << ShopServerPing::kTimeoutSecs << "s";
                std::function<void(bool)> answered;
                {
                    // Copied under the lock but called outside it: a callback that calls lookNow()
                    // would otherwise block on the mutex its own thread holds.
                    std::lock_guard<std::mutex> lock(s.mutex);
                    answered = s.answered;
                }
                if (answered)
                    answered(ok);
            }
            std::unique_lock<std::mutex> lock(s.mutex);
            // The flags are tested before sleeping, so a request made during the ping is not lost:
            // the wait then returns at once.
            s.wake.wait_for(lock, std::chrono::milliseconds(ShopServerPing::kIntervalMs),
                            [&s] { return s.stopping || s.changed || s.checkNow; });
            // Only this flag is cleared; changed must survive until the top of the loop closes the
            // old connection.
            s.checkNow = false;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

void ShopServerPing::start(const QSqlDatabase &db, std::function<void(bool)> answered)
{
    State &s = state();
    const Target target{db.hostName(), db.port(), db.userName(), db.password(), db.connectOptions()};
    std::lock_guard<std::mutex> lock(s.mutex);
    s.answered = std::move(answered);
    if (!(s.target == target)) {
        s.target = target;
        s.changed = true;
        s.wake.notify_all();
    }
    if (!s.thread) {
        s.stopping = false;
        s.thread.reset(QThread::create(run));
        s.thread->start();
    }
}

void ShopServerPing::stop()
{
    State &s = state();
    std::unique_ptr<QThread> thread;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        s.answered = nullptr;
        // Taken out under the lock but waited for without it, since run() needs the mutex to see
        // stopping.
        thread = std::move(s.thread);
    }
    s.wake.notify_all();
    if (thread)
        thread->wait();
    // Reset after the thread has ended, so it cannot overwrite this; a later start() begins from
    // true again, as last does.
    g_answers = true;
}

bool ShopServerPing::answers()
{
    return g_answers;
}

void ShopServerPing::lookNow()
{
    // The link was just opened, so the server answers again: the ping looks
    // now rather than at its next turn.
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.checkNow = true;
    s.wake.notify_all();
}
