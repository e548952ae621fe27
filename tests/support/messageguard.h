// Runs a Qt Test program with a message handler that fails the test on a
// warning that names a fault of a form: a slot named on_<object>_<signal>
// whose object or signal the form does not have is never connected, so its
// button silently does nothing.
#pragma once

class QObject;

namespace MessageGuard {
// QTest::qExec with the guard installed over the test log's own handler for
// the whole run. A guarded warning inside a test function fails that test; one
// outside any test function (a worker thread, the end of the run) makes the
// program's result non-zero.
int exec(QObject *testObject, int argc, char **argv);

// True when the message is one the guard fails a test on.
bool isGuarded(const char *message);
} // namespace MessageGuard
