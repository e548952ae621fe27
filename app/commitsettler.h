// Goes on asking whether a marked unit of work whose commit's answer was
// lost was committed, every kIntervalMs on a thread and a connection of its
// own (the screen goes on meanwhile), until the server can say; then tells
// the thread that made it, once.
#pragma once

#include "app/commitmark.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <memory>

class CommitSettler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 2000;

    CommitSettler(const CommitMark &mark, QObject *parent);
    // A question on its way is waited for (it is bounded): no thread is left
    // behind the settler.
    ~CommitSettler() override;

    const CommitMark &mark() const { return m_mark; }
    bool settledAlready() const { return m_settled; }

    // Starts asking in the background.
    void start();
    // Asks at once on the calling thread, for at most timeoutMs (a staff's
    // press that must not go on before the answer); a known answer is also
    // signalled, as from the background.
    CommitOutcome askNow(int timeoutMs = CommitMarks::kSettleMs);

signals:
    // Committed or NotCommitted (pedido: the mark's order); never Unknown.
    void settled(CommitOutcome outcome, int pedido);

private:
    void askInBackground();
    void answered(CommitOutcome outcome, int pedido);

    CommitMark m_mark;
    QTimer m_timer;
    std::unique_ptr<QThread> m_thread;
    bool m_settled = false;
    CommitOutcome m_outcome = CommitOutcome::Unknown;
};
