// Drives a modal dialog from a test: when a dialog of type T becomes the
// active modal widget, fn is called with it (fn must close it). The wait is
// long because a loaded CI machine can take seconds to show a dialog.
//
// A watch belongs to the test (and data row) that set it: it ends by itself
// once that test is over, so that a watch whose dialog never came can
// neither answer nor close a later test's dialog. A test that checks that a
// dialog did not open stops its watch (stopWatching) once the action that
// would have opened it is done: the screens open their dialogs with exec(),
// inside the click, so that by then the watch would have seen it.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

namespace DialogDriver {
// The test function and data row running now.
inline QByteArray currentTest()
{
    const char *function = QTest::currentTestFunction();
    const char *row = QTest::currentDataTag();
    return QByteArray(function ? function : "") + '/' + QByteArray(row ? row : "");
}
} // namespace DialogDriver

template <typename T>
QPointer<QTimer> whenModal(std::function<void(T *)> fn, int timeoutMs = 60000)
{
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const QByteArray test = DialogDriver::currentTest();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, clock, timeoutMs, test]() {
        if (DialogDriver::currentTest() != test) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(dialog);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        }
    });
    timer->start();
    return timer;
}

// Ends a watch that has not acted yet (a dialog that must not open).
inline void stopWatching(const QPointer<QTimer> &watch)
{
    if (watch) {
        watch->stop();
        watch->deleteLater();
    }
}

// Runs fn on each dialog of type T that becomes the active modal one while
// the guard lives, and counts them; a dialog that never opens leaves nothing
// behind.
template <typename T>
class EveryModal
{
public:
    explicit EveryModal(std::function<void(T *)> fn)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, fn] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                ++m_count;
                fn(dialog);
            }
        });
        m_timer.start();
    }
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};
