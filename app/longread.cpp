/*
 * Runs long database work in a worker thread with its own connection while the caller waits in a
 * local event loop. The worker and the cancel button share one Shared block: the worker publishes
 * its server connection id and outcome there, and the button sets the cancelled flag and has
 * stopStatement kill the running statement from another connection. The work itself learns of the
 * cancel through a thread-local pointer to that flag. Qt ties a connection to the thread that made
 * it, so each thread opens and removes its own.
 */
#include "app/longread.h"

#include "app/shopconnection.h"

#include <QApplication>
#include <QDebug>
#include <QEventLoop>
#include <QProgressDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {
// Numbers both kinds of connection name, so that two running at once never share one; Qt would
// replace the first.
std::atomic<int> g_sequence{0};
// Set only in the thread that runs the work. In a helper thread started by the work it is null,
// and cancelRequested answers false there.
thread_local const std::atomic<bool> *t_cancelled = nullptr;

// Held by shared_ptr from both the worker and the cancel handler. The outcome starts as
// NoConnection, so a failed open has nothing to write; connection id 0 means not known yet.
struct Shared {
    std::atomic<int> outcome{int(LongRead::Outcome::NoConnection)};
    std::atomic<qlonglong> connectionId{0};
    std::atomic<bool> cancelled{false};
};

} // namespace

void LongRead::stopStatement(qlonglong id)
{
    QThread *killer = QThread::create([id] {
        const QString name = QStringLiteral("gestao-cancelar-%1").arg(++g_sequence);
        {
            // The inner block destroys the query and the handle before removeDatabase, which needs
            // the connection to be out of use.
            QSqlDatabase db;
            if (LongRead::openConnection(name, &db)) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("KILL QUERY %1").arg(id)))
                    qWarning() << "LongRead: a leitura não pôde ser cancelada" << q.lastError().text();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
    // Called from a reader's thread too, which turns no event loop: the
    // screen's thread deletes it once done.
    if (QCoreApplication::instance() && killer->thread() != QCoreApplication::instance()->thread())
        killer->moveToThread(QCoreApplication::instance()->thread());
    // Connected before the start, so that a thread that ends at once is still deleted.
    QObject::connect(killer, &QThread::finished, killer, &QObject::deleteLater);
    killer->start();
}

bool LongRead::cancelRequested()
{
    return t_cancelled && t_cancelled->load();
}

// On failure the connection stays registered under its name, so the caller removes it in either
// case. The error text is written only on failure.
bool LongRead::openConnection(const QString &name, QSqlDatabase *db, QString *error)
{
    // The overload by name is the one safe to call while the screen's
    // thread uses the default connection.
    *db = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), name);
    // Connect options count only when set before the open.
    db->setConnectOptions(shopConnectOptions(kLongReadSeconds));
    if (!db->open()) {
        if (error)
            *error = db->lastError().text();
        qWarning() << "LongRead: sem conexão" << db->lastError().text();
        return false;
    }
    if (!prepareShopSession(*db)) {
        if (error)
            *error = QStringLiteral("a sessão da conexão não ficou como o programa precisa");
        db->close();
        return false;
    }
    return true;
}

LongRead::Outcome LongRead::run(QWidget *parent, const QString &title, const QString &text,
                                const std::function<bool(const QSqlDatabase &)> &work)
{
    auto shared = std::make_shared<Shared>();
    std::unique_ptr<QThread> thread(QThread::create([shared, work] {
        const QString name = QStringLiteral("gestao-leitura-longa-%1").arg(++g_sequence);
        {
            QSqlDatabase db;
            if (openConnection(name, &db)) {
                QSqlQuery id(db);
                // Asked before the work starts, so that a cancel during its first statement
                // already has an id to kill.
                if (id.exec(QStringLiteral("select connection_id()")) && id.next())
                    shared->connectionId = id.value(0).toLongLong();
                t_cancelled = &shared->cancelled;
                const bool ok = work(db);
                t_cancelled = nullptr;
                // A cancel outranks the work's own answer: work that returns true just after the
                // button was pressed is still reported as Cancelled.
                shared->outcome = int(shared->cancelled ? Outcome::Cancelled : ok ? Outcome::Done : Outcome::Failed);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }));

    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();

    // A short piece of work shows no window at all; meanwhile the screen's
    // timers and painting go on, and what the staff types waits.
    QTimer moment;
    moment.setSingleShot(true);
    QObject::connect(&moment, &QTimer::timeout, &loop, &QEventLoop::quit);
    moment.start(kWindowAfterMs);
    // If the thread ends between this check and exec, its quit is waiting in the event queue and
    // ends the loop at once.
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    moment.stop();

    // Without a QApplication no widget can be made, so the code goes straight to the blocking
    // wait. The window's 0 to 0 range shows a busy bar, as the length of the work is unknown.
    if (!thread->isFinished() && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Modal: the window's "Cancelar" is all the staff can press.
        QProgressDialog window(text, QStringLiteral("Cancelar"), 0, 0, parent);
        window.setObjectName(QStringLiteral("progresso_leituraLonga"));
        window.setWindowTitle(title);
        window.setWindowModality(Qt::ApplicationModal);
        window.setMinimumDuration(0);
        window.setAutoClose(false);
        window.setAutoReset(false);
        QObject::connect(&window, &QProgressDialog::canceled, [shared] {
            // Only the first press acts. With the id still 0 no kill is sent, and the work stops
            // only by asking cancelRequested.
            if (shared->cancelled.exchange(true))
                return;
            if (const qlonglong id = shared->connectionId)
                stopStatement(id);
        });
        window.show();
        if (!thread->isFinished())
            loop.exec();
        window.hide();
    }
    // The thread must have ended before its QThread is destroyed, and before the caller reads what
    // the work stored through its captures.
    thread->wait();
    return Outcome(shared->outcome.load());
}
