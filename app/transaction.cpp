#include "app/transaction.h"

#include "app/shopconnection.h"

#include <QSqlError>

namespace {
int g_depth = 0;       // transactions are per connection; the program uses one
bool g_spoiled = false; // an inner unit failed: the outer one must not commit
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

bool Transaction::commit()
{
    if (m_done || !ok())
        return false;
    m_done = true;
    --g_depth;
    if (m_joined)
        return !g_spoiled;
    if (g_spoiled) {
        m_db.rollback();
        return false;
    }
    return m_db.commit();
}

void Transaction::rollback()
{
    if (m_done || !ok())
        return;
    m_done = true;
    --g_depth;
    if (m_joined) {
        // An inner failure spoils the whole unit: the outer guard cannot commit.
        g_spoiled = true;
        return;
    }
    m_db.rollback();
}
