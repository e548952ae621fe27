// Brings the shop database up to the schema of this build; run at every start.
// Running it again against an upgraded database changes nothing.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QSqlDatabase;
class QSqlError;
class QWidget;

namespace SchemaUpgrade {

// The migrations that build the menu search's fragments and its copy of the
// menu entries; the search takes those roads only when every one of them is
// recorded.
constexpr int kMenuFragmentsFirst = 250;
constexpr int kMenuFragmentsLast = 262;
constexpr int kMenuEntriesFirst = 600;
constexpr int kMenuEntriesLast = 620;
// The procedure that turns the FLOAT money columns into DECIMAL, and its call.
constexpr int kMoneyColumnsFirst = 900;
constexpr int kMoneyColumnsLast = 901;
// The fiscal classification's values per unit become DECIMAL(14,4).
constexpr int kValorPorUnidadeSat = 910;
// Each customer's orders total, kept by the database: its table, its three
// triggers on the orders, and the sums of the orders already there. Read
// only when every one of them is recorded.
constexpr int kCustomerTotalsFirst = 1230;
constexpr int kCustomerTotalsFill = 1234;

// One numbered schema change, applied once per database and recorded in
// `atualizacao`.
struct Migration {
    Migration() = default;
    Migration(int n, QString statement, std::function<bool(const QSet<int> &)> skipWhen = {})
        : numero(n), sql(std::move(statement)), skip(std::move(skipWhen))
    {
    }

    int numero = 0;
    QString sql;
    // Optional: true when the change must not run because its effect is
    // already there by another road (a later migration superseded it, or a
    // data fix belongs to a column that was not added now). The number is
    // then recorded without running the statement. Gets the numbers applied
    // in this run.
    std::function<bool(const QSet<int> &appliedNow)> skip;
    // Rebuilds a search table over every row: it may take longer than the
    // time a sale's statement is given, and runs on a connection that waits
    // for it.
    bool longRunning = false;
};

enum class Outcome { Applied, AlreadyThere, Failed };

struct Report {
    QSet<int> appliedNow;   // ran successfully in this run
    QSet<int> recordedNow;  // recorded in this run (applied or already there)
    QStringList failures;   // one text per failed step, for the summary
};

// The upgrade runs on a connection of its own that waits for the server as
// long as a change of a big table takes (the schema's changes copy tables),
// in a thread of its own behind a progress window that can cancel it; what
// was not applied is tried again at the next start. Messages of failed steps
// are shown with parent, in one summary box; nothing is shown when every
// step went well. Returns 1, as the main dialog expects.
int apply(QWidget *parent = nullptr);
// The same, followed by further migrations (used by tests to apply a list of
// their own through the same road).
int apply(QWidget *parent, const QVector<Migration> &extra);

// The program's migrations, in the order they are applied.
const QVector<Migration> &migrations();

// Applies the migrations of list that are not in applied, in order, adding
// what happened to report and the newly recorded numbers to applied.
void applyMigrations(const QVector<Migration> &list, QSet<int> &applied, Report &report);

// The connection the upgrade's statements run on: its own while apply()
// runs (in apply's thread), the default connection otherwise.
QSqlDatabase connection();

// Runs one statement on connection(). A failure that only says the change
// is already there (duplicate column, key or table; column already dropped)
// counts as AlreadyThere.
Outcome run(const QString &sql, QString *error = nullptr);
// The same on a connection that waits up to kLongReadTimeoutSeconds for the
// answer (the upgrade's own, or one of its own outside the upgrade).
constexpr int kLongReadTimeoutSeconds = 900;
Outcome runLong(const QString &sql, QString *error = nullptr);
bool isAlreadyThere(const QSqlError &error);
// Records numero in `atualizacao`.
[[nodiscard]] bool record(int numero, QString *error = nullptr);
// The numbers recorded in `atualizacao`, read in one statement; false when the
// table cannot be read.
[[nodiscard]] bool readApplied(QSet<int> *applied, QString *error = nullptr);

} // namespace SchemaUpgrade
