// The mark a unit of work writes with its rows: a row of marca_gravacao with
// a key of its own, written in the same transaction, so that it is there
// exactly when the unit was committed. A commit whose answer was lost (the
// link broke, the server went away or stopped answering after the COMMIT
// went out) is settled by asking for the mark; until then it is neither
// "recorded" nor "not recorded".
#pragma once

#include "app/shopconnection.h"

#include <QSqlDatabase>
#include <QString>

enum class CommitOutcome {
    Committed,
    NotCommitted,
    Unknown, // the answer was lost and the server could not be asked yet
};

struct CommitMark {
    QString key;
    int pedido = 0;        // the order the unit wrote (kept with the mark)
    ShopSessionId session; // the session of the link the unit ran on
    bool isValid() const { return !key.isEmpty(); }
};

namespace CommitMarks {
// How long a question may take: the connection, the reads, and the wait
// for the lost session to end.
constexpr int kSettleMs = 3000;

// A new mark for a unit that runs on db's link now.
CommitMark make(const QSqlDatabase &db, int pedido);

// Writes the mark's row on db, inside the unit; false when the statement
// failed (the unit must not commit then: it could not be settled).
[[nodiscard]] bool write(const CommitMark &mark);

// Whether the mark is on db's own link: 1 there, 0 not there, -1 the read
// failed. Only decisive on a link whose session ran the unit and has ended
// its transaction (a refused commit, rolled back).
int readOnLink(const QSqlDatabase &db, const CommitMark &mark);

// Asks the server, on a connection of its own (in the calling thread), for
// at most timeoutMs. The mark there: committed. Not there: not committed
// only once the unit's session is known to be over (the server restarted
// since, or the session is gone, or ended here with KILL: it is the lost
// link the client gave up); a session still there when the time is up, or
// a server that cannot be reached, leaves it unknown.
CommitOutcome settle(const CommitMark &mark, int timeoutMs, int *pedido = nullptr);

// Drops the marks of units settled long ago (a few times a day at most).
void pruneOld();
} // namespace CommitMarks
