// A long piece of database work (the schema upgrade, a report, the sales
// analysis, an import) on a connection of its own that waits
// kLongReadSeconds for the server, in a thread of its own. The screen's
// thread goes on meanwhile: after a moment it shows a progress window with
// "Cancelar", which stops the statement that runs on the server (KILL
// QUERY) and leaves the work unfinished. The screens' own link keeps its
// short wait.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QWidget;

namespace LongRead {
constexpr int kLongReadSeconds = 900;
// The progress window shows when the work takes longer than this.
constexpr int kWindowAfterMs = 400;

enum class Outcome {
    Done,         // the work ran and said it succeeded
    Failed,       // the work ran and failed
    Cancelled,    // the operator cancelled it
    NoConnection, // no connection could be opened: nothing ran
};

// Runs work(db) on a new connection to the shop's database (the default
// connection's values, with the long waits) and waits for it in a local
// event loop; text says in the window what is being done. The work must
// not touch widgets or the screens' connection: it hands back what it read
// through its captures, for the caller to show afterwards.
Outcome run(QWidget *parent, const QString &title, const QString &text,
            const std::function<bool(const QSqlDatabase &db)> &work);

// In the work of run: whether the operator cancelled it (the statement that
// ran is stopped on the server; the work stops at its next step).
bool cancelRequested();

// Stops the statement that runs on the server for the connection of that
// id (KILL QUERY), from a connection and a thread of their own: the caller
// does not wait. A reader beside the work of run stops so with it.
void stopStatement(qlonglong connectionId);

// Opens a connection of the kind run uses, in the calling thread, under
// name (removed by the caller with QSqlDatabase::removeDatabase); false
// when it cannot be opened or its session prepared.
bool openConnection(const QString &name, QSqlDatabase *db, QString *error = nullptr);
} // namespace LongRead
