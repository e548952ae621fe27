// Writes that belong together: a guard that rolls the default connection back
// unless commit() was called. Nested guards join the outer transaction.
#pragma once

#include <QSqlDatabase>

class Transaction
{
public:
    explicit Transaction(QSqlDatabase db = QSqlDatabase::database());
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return m_started || m_joined; }
    // Whether a unit of work is open on the program's connection.
    static bool active();
    bool commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_started = false;
    bool m_joined = false;
    bool m_done = false;
};
