// What the measures of the bench share: the shop's size, statements run on
// the seeded database, and the timing and printing of the figures.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QTcpServer;

namespace Bench {

struct Shop {
    int orders = 0;
    int lines = 0;
    int customers = 0;
    int prices = 0;
};

// The size of the shop being measured.
Shop shop();

// A statement of the bench itself (seed or fixture); a refused one fails the run.
bool exec(const QString &sql);
QVariant scalar(const QString &sql);
void fail(const QString &what);
// A word of a fixed list picked by a number, as SQL: ELT over the list.
QString elt(const QString &index, const QStringList &words);
// Runs the statements of a seed in order, printing the time of each; false at
// the first refused one.
bool seedStatements(const QStringList &statements);

// Runs fn n times (after a few warm-up runs) and returns the times in ms.
std::vector<double> timed(int n, const std::function<void()> &fn, int warm = 3);
// Prints and keeps a figure: median and p95 of ms, against a target in ms
// (0: printed only); floor: the same statements sent without the program.
void report(const QString &name, std::vector<double> ms, double target, const std::vector<double> &floor = {},
            bool onMedian = false);
// The same with the round trips and statements per run given (-1: not
// counted), for a measure that counts them itself.
void reportCounted(const QString &name, std::vector<double> ms, double target, const std::vector<double> &floor,
                   double trips, double statements, bool onMedian = false);
// Statements sent as text, one round trip each: the floor of a measure.
bool raw(const QStringList &statements);
// The statements fn sends on the default connection, as the server received
// them (its general log, the bound values in place): sent again by raw(),
// alone, they are fn's floor. fn runs once, untimed.
QStringList statementsOf(const std::function<void()> &fn);
// The server's counters of the default connection's session: every round
// trip (statements, and the server-side prepares and resets) and the
// statements. Reading them is itself one round trip and one statement.
struct Trips {
    qlonglong trips = 0;
    qlonglong statements = 0;
};
Trips tripsNow();
// The workstation's one printer, a network printer listening on 127.0.0.1,
// with an empty queue; what it receives goes to onBytes. False (and the run
// failed) when it cannot listen.
bool networkPrinter(QTcpServer &printer, const std::function<void(const QByteArray &)> &onBytes);

} // namespace Bench

// The measures of the other roads of the shop (bench/benchroads.cpp).
namespace BenchRoads {

// Adds what these measures need to a freshly seeded shop: telephones in the
// program's format, streets of the postal tables with their fees, payments,
// the consumption history and the fiscal rows of every price.
bool seed(qint64 now);

// Each measure; flag: the --only name that runs it alone.
struct Measure {
    const char *flag;
    std::function<void()> run;
};
QList<Measure> measures();

} // namespace BenchRoads

// The measures of the cashier's screens (bench/benchscreens.cpp).
namespace BenchScreens {
QList<BenchRoads::Measure> measures();
}
