/*
 * Puts the same question from two sides: each timer tick may start a worker thread, and askNow()
 * asks on the caller's. Both bring a final answer to answered(), which stops the timer and signals
 * once; Unknown changes nothing, so the next tick asks again. The worker's answer is queued to the
 * application object's thread, so the settler must live there.
 */
#include "app/commitsettler.h"

#include <QCoreApplication>
#include <QPointer>

CommitSettler::CommitSettler(const CommitMark &mark, QObject *parent)
    : QObject(parent)
    , m_mark(mark)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CommitSettler::askInBackground);
}

CommitSettler::~CommitSettler()
{
    m_timer.stop();
    // Destroying a QThread that still runs aborts the program, so the wait must come before
    // m_thread is released.
    if (m_thread)
        m_thread->wait();
}

void CommitSettler::start()
{
    if (!m_settled)
        m_timer.start();
}

void CommitSettler::askInBackground()
{
    if (m_settled || (m_thread && !m_thread->isFinished()))
        return;
    if (m_thread)
        m_thread->wait();
    const CommitMark mark = m_mark;
    QPointer<CommitSettler> self(this);
    m_thread.reset(QThread::create([mark, self]() mutable {
        int pedido = mark.pedido;
        const CommitOutcome outcome = CommitMarks::settle(mark, CommitMarks::kSettleMs, &pedido);
        if (outcome == CommitOutcome::Unknown)
            return;
        // Told on the settler's thread, where the pointer is looked at.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = std::move(self), outcome, pedido] {
                if (self)
                    self->answered(outcome, pedido);
            },
            Qt::QueuedConnection);
    }));
    m_thread->start();
}

CommitOutcome CommitSettler::askNow(int timeoutMs)
{
    if (m_settled)
        return m_outcome;
    int pedido = m_mark.pedido;
    const CommitOutcome outcome = CommitMarks::settle(m_mark, timeoutMs, &pedido);
    if (outcome != CommitOutcome::Unknown)
        answered(outcome, pedido);
    return outcome;
}

void CommitSettler::answered(CommitOutcome outcome, int pedido)
{
    // A worker's answer may still be queued when askNow() has settled the matter; this drops the
    // second one.
    if (m_settled)
        return;
    m_settled = true;
    m_outcome = outcome;
    m_timer.stop();
    emit settled(outcome, pedido);
}
