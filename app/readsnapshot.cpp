/*
 * Opens and closes read-only snapshot transactions and measures what each one sees. The
 * constructor serves the screen's connection, registering itself in g_current so that nested
 * readings share it; open() and join() serve other connections, which leave() releases. Bounds
 * taken by readBounds() on one connection are what join() compares on another.
 */
#include "app/readsnapshot.h"

#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"

#include <QDebug>
#include <QSqlError>

namespace {
// The screen's connection holds one snapshot at a time (screens run on one thread).
ReadSnapshot *g_current = nullptr;

bool begin(const QSqlDatabase &db)
{
    // Repeatable read for this transaction alone, whatever the server's
    // default: every statement then reads the snapshot taken at its start.
    for (const char *sql : {"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ",
                            "START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"}) {
        // The order matters: without SESSION or GLOBAL the isolation level applies to the next
        // transaction only, and the server refuses to set it inside an open one.
        SqlStatement q(db);
        if (!q.prepare(QLatin1String(sql)) || !q.exec()) {
            qWarning() << "ReadSnapshot:" << sql << q.lastError().text();
            return false;
        }
    }
    return true;
}

// Counts the ids in a window that ends at upTo: for 25000 it covers 15001 to 25000.
QString recent(const char *table, const char *id, const QString &upTo)
{
    return QStringLiteral("(select count(*) from %1 where %2 > %3 - %4 and %2 <= %3)")
        .arg(QLatin1String(table), QLatin1String(id), upTo)
        .arg(ReadSnapshot::kRecentIds);
}
} // namespace

ReadSnapshot::Bounds ReadSnapshot::readBounds(const QSqlDatabase &db)
{
    Bounds b;
    SqlStatement q(db);
    q.prepare(QStringLiteral("select p.m, %1, l.m, %2 from (select coalesce(max(id_pedido), 0) as m from pedido) p,"
                             " (select coalesce(max(id_pedidodetalhe), 0) as m from pedido_detalhe) l")
                  .arg(recent("pedido", "id_pedido", QStringLiteral("p.m")),
                       recent("pedido_detalhe", "id_pedidodetalhe", QStringLiteral("l.m"))));
    if (!QueryUtility::exec(q) || !q.next()) {
        qWarning() << "ReadSnapshot: limites" << q.lastError().text();
        return b;
    }
    b.lastOrder = q.value(0).toLongLong();
    b.recentOrders = q.value(1).toLongLong();
    b.lastLine = q.value(2).toLongLong();
    b.recentLines = q.value(3).toLongLong();
    b.valid = true;
    return b;
}

ReadSnapshot::Bounds ReadSnapshot::open(const QSqlDatabase &db)
{
    if (!db.isOpen() || !begin(db))
        return Bounds();
    const Bounds b = readBounds(db);
    // Without bounds the snapshot is of no use, so its transaction is ended here rather than left
    // open.
    if (!b.valid)
        leave(db);
    return b;
}

ReadSnapshot::ReadSnapshot(QSqlDatabase db)
    : m_db(db)
{
    if (g_current && g_current->m_db.connectionName() == db.connectionName()) {
        m_outer = g_current;
        m_bounds = g_current->m_bounds;
        return;
    }
    if (Transaction::active() || !db.isOpen() || !begin(db))
        return;
    m_open = true;
    g_current = this;
    m_bounds = readBounds(db);
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_open)
        return;
    // Only the instance that opened the snapshot gets here; nested ones must be gone before it,
    // since they rely on its transaction.
    g_current = nullptr;
    leave(m_db);
}

ReadSnapshot::Bounds ReadSnapshot::bounds() const
{
    return m_bounds;
}

bool ReadSnapshot::join(const QSqlDatabase &db, const Bounds &b)
{
    if (!b.valid || !begin(db))
        return false;
    SqlStatement q(db);
    q.prepare(QStringLiteral("select %1, %2")
                  .arg(recent("pedido", "id_pedido", QString::number(b.lastOrder)),
                       recent("pedido_detalhe", "id_pedidodetalhe", QString::number(b.lastLine))));
    if (!q.exec() || !q.next()) {
        qWarning() << "ReadSnapshot: conferência" << q.lastError().text();
        return false;
    }
    // A late commit shows as a higher count: 499 here against recentOrders 498 gives false. The
    // transaction stays open either way.
    return q.value(0).toLongLong() == b.recentOrders && q.value(1).toLongLong() == b.recentLines;
}

void ReadSnapshot::leave(const QSqlDatabase &db)
{
    SqlStatement q(db);
    if (!q.prepare(QStringLiteral("COMMIT")) || !q.exec())
        qWarning() << "ReadSnapshot: fim" << q.lastError().text();
}
