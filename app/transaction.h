// Writes that belong together: a guard that rolls the default connection back
// unless commit() was called. Nested guards join the outer transaction.
#pragma once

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
    bool commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_started = false;
    bool m_joined = false;
    bool m_done = false;
};
