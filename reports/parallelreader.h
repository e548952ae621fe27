// A read run on a connection of its own, in a thread of its own, while the
// screen's thread goes on with its other statements on the shop's
// connection. The screen waits for both as it waited for each before, but
// for the longer of the two rather than their sum: a year's sales analysis
// reads its items sold (half the refresh) beside its sums and lists.
//
// Only for reads: a write belongs to the screen's connection and its
// transaction. The work runs on a copy of the default connection's settings
// (host, user, time-outs) and sees what was committed when it runs, or, given
// the bounds of the screen's snapshot, what that snapshot saw.
#pragma once

#include "app/readsnapshot.h"

#include <QSqlDatabase>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

class ParallelReader
{
public:
    enum class Result {
        Idle,         // nothing started
        Done,         // the work ran and said it succeeded
        Failed,       // the work ran and failed (its statement was refused)
        NoConnection, // the connection could not be opened: nothing ran
        OtherInstant, // it could not read at the screen's instant: nothing ran
    };

    ParallelReader();
    ~ParallelReader();
    ParallelReader(const ParallelReader &) = delete;
    ParallelReader &operator=(const ParallelReader &) = delete;

    // Starts work in a new thread on a new connection to the shop's
    // database; work answers whether it succeeded. Work started earlier and
    // not yet waited for is waited for first, and its result dropped.
    void start(std::function<bool(const QSqlDatabase &)> work);
    // The same, read at the instant of the screen's snapshot: work runs in
    // a snapshot of its own that sees the same orders and lines up to
    // instant (ReadSnapshot::join), and must read no further than it.
    void start(const ReadSnapshot::Bounds &instant, std::function<bool(const QSqlDatabase &)> work);
    // Waits for the work started last and answers how it went (Idle when
    // none was started since the last wait). After NoConnection or
    // OtherInstant the caller runs the work on its own connection instead.
    // Waited for inside the work of a LongRead::run, the work's cancel
    // stops its statement too.
    Result wait();

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<int> m_result{int(Result::Idle)};
    std::atomic<qlonglong> m_connectionId{0};
};
