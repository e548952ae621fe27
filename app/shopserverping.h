// Asks the shop's server, from a thread and a connection of its own, whether
// it answers: every kIntervalMs a round trip that may take kTimeoutSecs at
// most. A server that stops answering is known within a few seconds
// whatever the screens are doing, also while the screen's thread itself
// waits on it: the connection watch is told on the screen's thread, shows
// the sign and holds the ticks' reads, and opens the link again when the
// server answers once more. The ping cuts nothing: a server that is only
// slow (a busy machine) may miss the ping's short wait and still answer the
// statement the screens wait for, which is cut at its own wait only.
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

// The screens' link was opened or opened again: the ping looks at once.
void lookNow();
} // namespace ShopServerPing
