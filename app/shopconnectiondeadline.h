// Bounds how long the statements of one piece of work may wait on the shop's
// server together: when the time is up, the link is cut from a second
// thread, the statement waiting on it fails at once (as a lost connection)
// and its transaction rolls back. Each statement has its own wait besides
// (the link's read time-out, with the server's limits below it); a sale
// must end within seconds on a frozen server, with the cart kept.
#pragma once

#include <QSqlDatabase>

#include <memory>
#include <thread>

class ShopStatementDeadline
{
public:
    // Arms the deadline on the link db has now: construct it after the
    // transaction started (a link reopened there is the one bounded).
    explicit ShopStatementDeadline(int milliseconds, const QSqlDatabase &db);
    ~ShopStatementDeadline();
    ShopStatementDeadline(const ShopStatementDeadline &) = delete;
    ShopStatementDeadline &operator=(const ShopStatementDeadline &) = delete;

    // The link was opened again (the transaction's start does it): the
    // deadline now bounds the new one.
    void follow(const QSqlDatabase &db);

    // Stops the clock while the work waits on something else (a device
    // with its own bound), and starts it again with the time that was left.
    void suspend();
    void resume();

    // Whether the time ran out and the link was cut.
    bool expired() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
