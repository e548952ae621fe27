// Included ahead of every test program's sources (tests/CMakeLists.txt): the
// QTEST_MAIN macros run the test object through MessageGuard::exec, so that
// no test program can leave out the guard.
#pragma once

#include <QtTest>

#include "tests/support/messageguard.h"

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN

// Standing after the QtTest include, this replaces Qt's own macro, and QtTest's include guards
// keep a later include from bringing Qt's back. The order inside matters: callInitMain runs the
// class's static initMain(), if it has one, before any application object exists, which is the
// place for settings the application reads while starting. The application is built before tc, so
// the test object may create widgets in its constructor, and it is destroyed after tc. What
// MessageGuard::exec returns becomes the exit code by which ctest judges the program.
#define QTEST_MAIN(TestObject)                                                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QTEST_DISABLE_KEYPAD_NAVIGATION                                                                                \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return MessageGuard::exec(&tc, argc, argv);                                                                    \
    }

// The same order with a QCoreApplication, for tests that need neither a display nor widgets:
// creating a QWidget under it aborts the program. Keypad navigation is left out because it is a
// QApplication setting.
#define QTEST_GUILESS_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        QCoreApplication app(argc, argv);                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return MessageGuard::exec(&tc, argc, argv);                                                                    \
    }
