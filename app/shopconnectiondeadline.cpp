/*
 * Each deadline has a thread that sleeps on a condition variable until the time is up, then shuts
 * the link's socket down, which ends a read blocked on it in the working thread. Both threads
 * share one State, guarded by its mutex. Suspending, resuming and destroying change that state and
 * wake the thread to look at it again, while following a new link only swaps the descriptor.
 */
#include "app/shopconnectiondeadline.h"

#include "app/shopconnection.h"

#include <QDebug>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/socket.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

struct ShopStatementDeadline::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    bool suspended = false;
    Clock::time_point deadline;
    Clock::duration left{};
    int fd = -1; // our own descriptor of the link's socket
    std::atomic<bool> expired{false};
};

namespace {
// A descriptor of our own on the link's socket: the library may close its
// own at any time, and a number closed there could be given to another file
// before the deadline comes.
int ownSocket(const QSqlDatabase &db)
{
    const int fd = shopLinkSocket(db);
    // The duplicate names the same socket, so a shutdown through it reaches the library's
    // descriptor too, while closing it leaves the link open.
    return fd < 0 ? -1 : ::dup(fd);
}
} // namespace

ShopStatementDeadline::ShopStatementDeadline(int milliseconds, const QSqlDatabase &db)
    : m_state(std::make_shared<State>())
{
    m_state->fd = ownSocket(db);
    m_state->deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::shared_ptr<State> state = m_state;
    m_thread = std::thread([state] {
        std::unique_lock<std::mutex> lock(state->mutex);
        while (!state->done) {
            if (state->suspended) {
                state->wake.wait(lock);
                continue;
            }
            if (Clock::now() >= state->deadline) {
                state->expired = true;
                // Still under the mutex, so follow() cannot close this descriptor in between.
                if (state->fd >= 0)
                    ::shutdown(state->fd, SHUT_RDWR);
                return;
            }
            state->wake.wait_until(lock, state->deadline);
        }
    });
}

void ShopStatementDeadline::follow(const QSqlDatabase &db)
{
    const int fd = ownSocket(db);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->fd >= 0)
        ::close(m_state->fd);
    m_state->fd = fd;
    // The thread ended when the time ran out, so a link opened after that is cut here.
    if (m_state->expired && fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void ShopStatementDeadline::suspend()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->suspended || m_state->expired)
            return;
        m_state->suspended = true;
        // With 8000 ms set and 3000 gone, 5000 are kept, and resume() counts them from its own
        // call.
        m_state->left = m_state->deadline - Clock::now();
    }
    m_state->wake.notify_all();
}

void ShopStatementDeadline::resume()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->suspended)
            return;
        m_state->suspended = false;
        m_state->deadline = Clock::now() + m_state->left;
    }
    m_state->wake.notify_all();
}

ShopStatementDeadline::~ShopStatementDeadline()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->done = true;
    }
    m_state->wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, since the thread may use the descriptor until it ends.
    if (m_state->fd >= 0)
        ::close(m_state->fd);
    if (m_state->expired)
        qWarning() << "ShopStatementDeadline: o servidor não respondeu a tempo; a conexão foi cortada";
}

bool ShopStatementDeadline::expired() const
{
    return m_state->expired;
}
