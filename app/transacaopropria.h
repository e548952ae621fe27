// Writes that belong together on a connection of its own (a long import's):
// a guard that rolls that connection back unless commit() was called. The
// screens' guard (app/transaction.h) counts the units of the shop's
// connection only, and joins nested guards there; this one does neither.
#pragma once

#include <QSqlDatabase>

class TransacaoPropria
{
public:
    explicit TransacaoPropria(const QSqlDatabase &db) : m_db(db), m_ok(m_db.transaction()) {}
    ~TransacaoPropria() { rollback(); }
    TransacaoPropria(const TransacaoPropria &) = delete;
    TransacaoPropria &operator=(const TransacaoPropria &) = delete;

    bool ok() const { return m_ok; }
    bool commit()
    {
        if (!m_ok || m_feita)
            return false;
        m_feita = true;
        return m_db.commit();
    }
    void rollback()
    {
        if (m_ok && !m_feita)
            m_db.rollback();
        m_feita = true;
    }

private:
    QSqlDatabase m_db;
    bool m_ok = false;
    bool m_feita = false;
};
