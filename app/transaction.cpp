#include "app/transaction.h"

#include "app/shopconnection.h"
#include "app/shopserverping.h"

#include <QDebug>
#include <QSqlError>

namespace {
int g_depth = 0;       // transactions are per connection; the program uses one
bool g_spoiled = false; // an inner unit failed: the outer one must not commit
CommitMark g_mark;      // the mark of the unit open now, if it wrote one
}

bool Transaction::active()
{
    return g_depth > 0;
}

Transaction::Transaction(QSqlDatabase db)
    : m_db(db)
{
    if (g_depth > 0) {
        m_joined = true;
    } else {
        g_spoiled = false;
        g_mark = CommitMark();
        // The outermost unit is the one place between units of work: a
        // connection that was lost (the server restarted, the link broke)
        // is opened again here, never in the middle of a transaction.
        // A server that does not answer is asked with a short bounded wait
        // (and then left to the connection watch): the unit fails at once
        // rather than freezing the screen.
        if (m_db.isValid() && shopLinkState(m_db) != ShopLink::Up)
            ensureShopDb(m_db);
        m_started = m_db.isOpen() && m_db.transaction();
        if (!m_started && m_db.isOpen() && connectionLost(m_db.lastError()) && ensureShopDb(m_db))
            m_started = m_db.transaction();
    }
    if (ok())
        ++g_depth;
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

bool Transaction::mark(int pedido)
{
    if (m_done || !ok())
        return false;
    const CommitMark mark = CommitMarks::make(m_db, pedido);
    if (!CommitMarks::write(mark))
        return false;
    g_mark = mark;
    return true;
}

const CommitMark &Transaction::commitMark() const
{
    return g_mark;
}

bool Transaction::commit()
{
    if (m_done || !ok())
        return false;
    m_done = true;
    --g_depth;
    if (m_joined) {
        m_outcome = g_spoiled ? CommitOutcome::NotCommitted : CommitOutcome::Committed;
        return !g_spoiled;
    }
    if (g_spoiled) {
        m_db.rollback();
        m_outcome = CommitOutcome::NotCommitted;
        return false;
    }
    if (m_db.commit()) {
        m_outcome = CommitOutcome::Committed;
        if (g_mark.isValid())
            CommitMarks::pruneOld();
        return true;
    }
    const QSqlError error = m_db.lastError();
    const bool lost = connectionLost(error);
    qWarning() << "Transaction::commit" << error.text();
    if (!g_mark.isValid()) {
        // A refused commit leaves no unit open for the next one's start to
        // commit by itself.
        if (!lost)
            m_db.rollback();
        m_answerLost = lost;
        m_outcome = lost ? CommitOutcome::Unknown : CommitOutcome::NotCommitted;
        return false;
    }
    if (!lost) {
        // The server answered and refused: once rolled back, this session
        // has no unit open, and its own link says whether the mark is there.
        m_db.rollback();
        const int there = CommitMarks::readOnLink(m_db, g_mark);
        if (there >= 0) {
            m_outcome = there > 0 ? CommitOutcome::Committed : CommitOutcome::NotCommitted;
            return there > 0;
        }
    }
    m_answerLost = true;
    m_outcome = ShopServerPing::answers() ? CommitMarks::settle(g_mark, CommitMarks::kSettleMs) : CommitOutcome::Unknown;
    return m_outcome == CommitOutcome::Committed;
}

void Transaction::rollback()
{
    if (m_done || !ok())
        return;
    m_done = true;
    --g_depth;
    m_outcome = CommitOutcome::NotCommitted;
    if (m_joined) {
        // An inner failure spoils the whole unit: the outer guard cannot commit.
        g_spoiled = true;
        return;
    }
    m_db.rollback();
}
