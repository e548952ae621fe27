// Asks the shop's server, from a thread and a connection of its own, whether
// it answers: every kIntervalMs a round trip that may take kTimeoutSecs at
// most. A server that is frozen (the link up, nothing answering) is known
// within a few seconds whatever the screens are doing, also while the
// screen's thread itself waits on it. When the server stops answering, the
// screens' link is cut, so that a statement waiting on it fails at once (as
// a lost link) and the next ones fail without waiting; the connection watch
// is told on the screen's thread and opens the link again when the server
// answers once more.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace ShopServerPing {
constexpr int kIntervalMs = 1000;
constexpr int kTimeoutSecs = 2;

// Starts asking the server of db's values (once; later calls take new
// values, as after a login to another shop). answered is called on the
// ping's thread at every change of the answer.
void start(const QSqlDatabase &db, std::function<void(bool)> answered);
// Stops the thread (at the end of the program).
void stop();
// Whether the server answered the last round trip (true before the first).
bool answers();

// The screens' link as it is now (after it was opened or opened again):
// the one cut when the server stops answering. The ping looks at once.
void followLink(const QSqlDatabase &db);
} // namespace ShopServerPing
