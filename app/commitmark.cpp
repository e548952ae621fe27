#include "app/commitmark.h"

#include "app/clock.h"
#include "app/longread.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <atomic>

namespace {
std::atomic<int> g_sequence{0};

// Marks older than this were settled long ago: a lost answer is settled
// within minutes of the server coming back.
constexpr qint64 kKeepSecs = 7 * 24 * 3600;
constexpr qint64 kPruneEverySecs = 6 * 3600;
qint64 g_lastPrune = 0;

// A server started within this of the recorded start is the same run: the
// start is computed from the uptime, in whole seconds, at two moments.
constexpr qint64 kSameRunSecs = 2;
constexpr int kSessionPollMs = 50;

// The default connection's own options (a local socket, the character set)
// with short waits of the question's own in place of the link's.
QString askOptions(const QString &options, int seconds)
{
    QStringList kept;
    for (const QString &part : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().startsWith(QLatin1String("MYSQL_OPT_")))
            kept << part.trimmed();
    for (const char *name : {"MYSQL_OPT_CONNECT_TIMEOUT", "MYSQL_OPT_READ_TIMEOUT", "MYSQL_OPT_WRITE_TIMEOUT"})
        kept << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(seconds);
    return kept.join(QLatin1Char(';'));
}

// 1 the mark is there (its order in *pedido), 0 it is not, -1 the read failed.
int markThere(QSqlQuery &q, const CommitMark &mark, int *pedido)
{
    q.prepare(QStringLiteral("select pedido from marca_gravacao where marca=?"));
    q.addBindValue(mark.key);
    if (!q.exec())
        return -1;
    if (!q.next())
        return 0;
    if (pedido)
        *pedido = q.value(0).toInt();
    return 1;
}

// 1 the session is still on the server, 0 it is gone, -1 the read failed.
int sessionThere(QSqlQuery &q, qlonglong id)
{
    q.prepare(QStringLiteral("select count(*) from information_schema.processlist where id=?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt() > 0 ? 1 : 0;
}

CommitOutcome settleOn(QSqlDatabase &db, const CommitMark &mark, const QElapsedTimer &clock, int timeoutMs,
                       int *pedido)
{
    QSqlQuery q(db);
    const int first = markThere(q, mark, pedido);
    if (first != 0)
        return first > 0 ? CommitOutcome::Committed : CommitOutcome::Unknown;
    if (!mark.session.isValid())
        return CommitOutcome::Unknown;
    if (!q.exec(QStringLiteral("select unix_timestamp() - (select variable_value from"
                               " information_schema.global_status where variable_name='UPTIME')"))
        || !q.next())
        return CommitOutcome::Unknown;
    // Restarted since: every session of the last run ended with it, and
    // what the unit left is what the server recovered, read just now.
    if (qAbs(q.value(0).toLongLong() - mark.session.serverStart) > kSameRunSecs)
        return CommitOutcome::NotCommitted;
    bool killed = false;
    for (;;) {
        const int there = sessionThere(q, mark.session.connection);
        if (there < 0)
            return CommitOutcome::Unknown;
        if (there == 0) {
            // Over: committed or rolled back for good. The mark says which.
            const int now = markThere(q, mark, pedido);
            return now > 0 ? CommitOutcome::Committed : now == 0 ? CommitOutcome::NotCommitted : CommitOutcome::Unknown;
        }
        if (clock.elapsed() >= timeoutMs)
            return CommitOutcome::Unknown;
        if (!killed) {
            // The lost link the client gave up on (the ids of one run are
            // never given twice): what its session still has on its way
            // (a COMMIT the server has not read yet) must not land after
            // the answer is given.
            killed = true;
            QSqlQuery kill(db);
            if (!kill.exec(QStringLiteral("KILL CONNECTION %1").arg(mark.session.connection)))
                qWarning() << "CommitMarks: a sessão perdida não foi encerrada" << kill.lastError().text();
        }
        QThread::msleep(kSessionPollMs);
    }
}
} // namespace

CommitMark CommitMarks::make(const QSqlDatabase &db, int pedido)
{
    CommitMark mark;
    mark.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    mark.pedido = pedido;
    mark.session = shopSessionId(db);
    return mark;
}

bool CommitMarks::write(const CommitMark &mark)
{
    SqlStatement q;
    q.prepare(QStringLiteral("insert into marca_gravacao (marca, pedido, horario) values (:marca, :pedido, :horario)"));
    q.bindValue(QStringLiteral(":marca"), mark.key);
    q.bindValue(QStringLiteral(":pedido"), mark.pedido);
    q.bindValue(QStringLiteral(":horario"), Clock::epoch());
    if (!QueryUtility::exec(q)) {
        qWarning() << "CommitMarks::write" << q.lastError().text();
        return false;
    }
    return true;
}

int CommitMarks::readOnLink(const QSqlDatabase &db, const CommitMark &mark)
{
    QSqlQuery q(db);
    int pedido = 0;
    return markThere(q, mark, &pedido);
}

CommitOutcome CommitMarks::settle(const CommitMark &mark, int timeoutMs, int *pedido)
{
    if (!mark.isValid())
        return CommitOutcome::Unknown;
    QElapsedTimer clock;
    clock.start();
    const QString name = QStringLiteral("gestao-acerto-%1").arg(++g_sequence);
    CommitOutcome outcome = CommitOutcome::Unknown;
    {
        // The overload by name: safe while the screen's thread uses the
        // default connection.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), name);
        db.setConnectOptions(askOptions(db.connectOptions(), qMax(1, timeoutMs / 1500)));
        if (db.open()) {
            outcome = settleOn(db, mark, clock, timeoutMs, pedido);
            db.close();
        } else {
            qWarning() << "CommitMarks::settle: sem conexão" << db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    qWarning() << "CommitMarks::settle" << mark.key << "pedido" << mark.pedido << "->"
               << (outcome == CommitOutcome::Committed      ? "gravado"
                   : outcome == CommitOutcome::NotCommitted ? "não gravado"
                                                            : "ainda não se sabe");
    return outcome;
}

void CommitMarks::pruneOld()
{
    // On a connection and a thread of their own: the screens' link pays no
    // round trip for it.
    const qint64 now = Clock::epoch();
    if (g_lastPrune != 0 && qAbs(now - g_lastPrune) < kPruneEverySecs)
        return;
    g_lastPrune = now;
    const qint64 antes = now - kKeepSecs;
    QThread *worker = QThread::create([antes] {
        const QString name = QStringLiteral("gestao-marcas-%1").arg(++g_sequence);
        {
            QSqlDatabase db;
            if (LongRead::openConnection(name, &db)) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("delete from marca_gravacao where horario < ? limit 1000"));
                q.addBindValue(antes);
                if (!q.exec())
                    qWarning() << "CommitMarks::pruneOld" << q.lastError().text();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
