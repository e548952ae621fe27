// Writes that belong together: a guard that rolls the default connection back
// unless commit() was called. Nested guards join the outer transaction.
#pragma once

#include "app/commitmark.h"
#include "app/shopconnection.h"

#include <QSqlDatabase>

class Transaction
{
public:
    // The connection as it stands: a closed one is not opened here with an
    // unbounded wait (QSqlDatabase::database() would).
    explicit Transaction(QSqlDatabase db = shopDb());
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // True while a guard holds a transaction open on the shop's connection.
    static bool active();

    bool ok() const { return m_started || m_joined; }

    // Marks the unit, as its last write before commit(): a row of its own
    // (CommitMarks), by which a commit whose answer is lost is settled.
    // pedido is the order the unit wrote, kept with the mark. A nested guard
    // marks the whole unit. False (the unit must then roll back) when the
    // mark could not be written.
    [[nodiscard]] bool mark(int pedido);

    // True when the unit was committed. A marked unit whose commit's answer
    // was lost is settled here by asking (CommitMarks::settle, bounded; not
    // tried while the ping gets no answer): true when the server has it.
    bool commit();
    void rollback();

    // What is known after commit(): Committed, NotCommitted (refused, or
    // rolled back), or Unknown (the commit's answer was lost and, for a
    // marked unit, the server could not be asked yet: commitMark() is how
    // to ask later).
    CommitOutcome outcome() const { return m_outcome; }
    // Whether the commit went out and its answer was lost (whatever asking
    // then found).
    bool answerLost() const { return m_answerLost; }
    const CommitMark &commitMark() const;

private:
    QSqlDatabase m_db;
    bool m_started = false;
    bool m_joined = false;
    bool m_done = false;
    bool m_answerLost = false;
    CommitOutcome m_outcome = CommitOutcome::NotCommitted;
};
