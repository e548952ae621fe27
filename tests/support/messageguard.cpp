/*
 * Wraps a Qt Test run in a message handler that turns guarded warnings into failures. exec
 * installs guard over the handler in place, guard either fails the running test or counts the
 * warning, and exec adds that count to the result at the end.
 */
#include "tests/support/messageguard.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {
QtMessageHandler previous = nullptr;
// Atomic because a message can arrive from any thread.
QAtomicInt outsideTests;

void guard(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg) {
        const QByteArray text = message.toLocal8Bit();
        if (MessageGuard::isGuarded(text.constData())) {
            // QTest::qFail marks the current test function, so it is called only on the
            // application's thread while one is running.
            const bool mainThread = QCoreApplication::instance()
                                    && QThread::currentThread() == QCoreApplication::instance()->thread();
            if (mainThread && QTest::currentTestFunction()) {
                const QByteArray why = "unconnected slot: " + text;
                // The context may carry no file name, as in builds without message context.
                QTest::qFail(why.constData(), context.file ? context.file : __FILE__, context.line);
            } else {
                outsideTests.ref();
            }
        }
    }
    if (previous)
        previous(type, context, message);
}
} // namespace

bool MessageGuard::isGuarded(const char *message)
{
    return message && std::strstr(message, "No matching signal") != nullptr;
}

int MessageGuard::exec(QObject *testObject, int argc, char **argv)
{
    // The test log installs its handler when logging starts: ours goes on
    // top of it, and passes every message on.
    QTest::qInit(testObject, argc, argv);
    previous = qInstallMessageHandler(guard);
    int result = QTest::qRun();
    qInstallMessageHandler(previous);
    QTest::qCleanup();
    if (outsideTests.loadRelaxed() > 0) {
        std::fprintf(stderr, "FAIL: %d unconnected slot warning(s) outside a test function\n",
                     outsideTests.loadRelaxed());
        // A run that already failed keeps its own count: 3 stays 3, and only 0 becomes 1.
        if (result == 0)
            result = 1;
    }
    return result;
}
