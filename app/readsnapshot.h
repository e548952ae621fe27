// One instant for a reading made of many statements on several connections:
// a report whose parts run one after another on the screen's connection and
// beside it on connections of their own would otherwise count the sales
// written meanwhile in some parts and not in others.
//
// The screen's connection reads in one consistent snapshot taken when the
// ReadSnapshot is made (a read-only repeatable-read transaction, ended when
// it goes). A connection of its own cannot share that snapshot: it takes its
// own and reads only the orders and order lines up to the newest ones the
// screen's snapshot saw (bounds()); join() checks, over the last ids below
// those bounds, that it sees the same rows, so that a sale still being
// written when the screen's snapshot was taken and committed before its own
// is not counted there alone. When it does not, the caller reads that part
// on the screen's connection instead.
#pragma once

#include "app/shopconnection.h"

#include <QSqlDatabase>

class ReadSnapshot
{
public:
    // The rows a reading at the instant counts: orders and order lines up to
    // these ids, and how many of each the snapshot saw among the last
    // kRecentIds ids up to them.
    struct Bounds {
        bool valid = false;
        qint64 lastOrder = 0;
        qint64 lastLine = 0;
        qint64 recentOrders = 0;
        qint64 recentLines = 0;
    };
    static constexpr int kRecentIds = 10000;

    // Opens the snapshot on db. A snapshot already open on the screen's
    // connection (a refresh inside another) is shared: this one then ends
    // nothing. Inside a write transaction none is opened (a new transaction
    // would commit it): the reading sees that transaction, as before.
    explicit ReadSnapshot(QSqlDatabase db = shopDb());
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    // Invalid bounds when no snapshot could be opened.
    Bounds bounds() const;

    // On a connection of a reader's own (not the screen's): opens a
    // snapshot there and gives its bounds, as the constructor does on the
    // screen's connection; invalid when none could be opened. Ended with
    // the connection or by leave().
    static Bounds open(const QSqlDatabase &db);

    // On another connection: opens a snapshot of its own there and answers
    // whether it sees the same orders and lines up to b. Ended with the
    // connection (or by leave()).
    static bool join(const QSqlDatabase &db, const Bounds &b);
    static void leave(const QSqlDatabase &db);

private:
    static Bounds readBounds(const QSqlDatabase &db);

    QSqlDatabase m_db;
    ReadSnapshot *m_outer = nullptr;
    bool m_open = false;
    Bounds m_bounds;
};
