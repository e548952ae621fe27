#include "app/openingdeadline.h"

#include "app/shopconnection.h"
#include "app/shopconnectiondeadline.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {
OpeningDeadline *g_current = nullptr;

bool onScreensThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

int OpeningDeadline::defaultMilliseconds()
{
    return 2 * shopStatementSeconds() * 1000;
}

OpeningDeadline::OpeningDeadline(int milliseconds)
    : m_ms(qMax(0, milliseconds))
{
    if (onScreensThread()) {
        m_previous = g_current;
        g_current = this;
    }
}

OpeningDeadline::~OpeningDeadline()
{
    finished();
    m_bound.reset();
    if (g_current == this)
        g_current = m_previous;
    if (expired())
        qWarning().noquote() << QStringLiteral("Abertura da tela: o servidor não respondeu em %1 ms; %2 comando(s) "
                                               "não enviado(s)")
                                    .arg(m_ms)
                                    .arg(m_refused);
}

OpeningDeadline *OpeningDeadline::current()
{
    return onScreensThread() ? g_current : nullptr;
}

bool OpeningDeadline::admit(const QSqlDatabase &db)
{
    if (expired()) {
        // A statement cut under its own wait is not counted as one refused.
        if (!m_inStatement)
            ++m_refused;
        return false;
    }
    // The statement's clock starts before the watcher's and stops after it
    // (finished), so the watcher never counts more than the budget's own
    // sum: a link it cut is one whose budget is spent by that sum too.
    const bool starting = !m_inStatement;
    if (starting) {
        m_inStatement = true;
        m_statement.start();
    }
    const int socket = shopLinkSocket(db);
    if (!m_bound) {
        // One watcher for the whole opening, its clock running only while a
        // statement waits.
        const qint64 leftNs = qint64(m_ms) * 1000000 - m_spentNs;
        m_bound = std::make_unique<ShopStatementDeadline>(int(qMax<qint64>(1, (leftNs + 999999) / 1000000)), db);
        m_socket = socket;
    } else {
        if (socket != m_socket) {
            // The link was opened again: the watcher bounds the new one.
            m_socket = socket;
            m_bound->follow(db);
        }
        if (starting)
            m_bound->resume();
    }
    return true;
}

void OpeningDeadline::finished()
{
    if (!m_inStatement)
        return;
    m_inStatement = false;
    m_bound->suspend();
    m_spentNs += m_statement.nsecsElapsed();
    if (m_bound->expired())
        m_cut = true;
}

qint64 OpeningDeadline::spentNanoseconds() const
{
    return m_spentNs + (m_inStatement ? m_statement.nsecsElapsed() : 0);
}

qint64 OpeningDeadline::spentMilliseconds() const
{
    return spentNanoseconds() / 1000000;
}

bool OpeningDeadline::expired() const
{
    return m_cut || (m_bound && m_bound->expired()) || spentNanoseconds() >= qint64(m_ms) * 1000000;
}
