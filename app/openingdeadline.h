// Bounds the opening of a screen as a whole. Each statement of the screens'
// link waits at most the statement time-out (5 s), but a screen that reads
// a dozen things at its opening waited that much for each of them on a
// server that held a table: a minute and a half before the screen said
// anything.
//
// While an OpeningDeadline lives on the screens' thread, the statements the
// runner sends on the shop's link share one budget of waiting time: each is
// cut (its link shut from a second thread, as ShopStatementDeadline does)
// when the budget runs out under it, and once it is spent the statements
// that follow are not sent at all: they fail at once. Only the time spent
// waiting on the server counts: a message box or a dialog the operator
// answers during the opening does not use it up. The screen asks expired()
// and says what it could not read.
#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>

#include <memory>

class ShopStatementDeadline;

class OpeningDeadline
{
public:
    // The budget: two statement waits (database/readTimeout of gestao.ini,
    // 5 s), one read and its one retry.
    static int defaultMilliseconds();

    explicit OpeningDeadline(int milliseconds = defaultMilliseconds());
    ~OpeningDeadline();
    OpeningDeadline(const OpeningDeadline &) = delete;
    OpeningDeadline &operator=(const OpeningDeadline &) = delete;

    // The one in effect on the calling thread (the screens' thread), or null.
    static OpeningDeadline *current();

    // The runner's side. Before a statement on the shop's link db: false
    // when the budget is spent (the statement must not be sent); else the
    // rest of the budget bounds that statement until finished() is called.
    // A link opened again in between is bounded by calling it once more.
    // One watcher thread serves the whole opening: it waits only while a
    // statement does.
    bool admit(const QSqlDatabase &db);
    void finished();

    // The budget chosen, what was spent of it, and whether it ran out.
    int milliseconds() const { return m_ms; }
    qint64 spentMilliseconds() const;
    bool expired() const;
    // Statements that were not sent because the budget was spent.
    int refused() const { return m_refused; }

private:
    qint64 spentNanoseconds() const;

    const int m_ms;
    // Summed to the nanosecond: most statements take far less than one
    // millisecond, and so do the waits the budget is made of.
    qint64 m_spentNs = 0;
    bool m_cut = false;
    int m_refused = 0;
    bool m_inStatement = false;
    QElapsedTimer m_statement;
    int m_socket = -1;
    std::unique_ptr<ShopStatementDeadline> m_bound;
    OpeningDeadline *m_previous = nullptr;
};
