#include "reports/parallelreader.h"

#include "app/longread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {
std::atomic<int> g_sequence{0};
} // namespace

ParallelReader::ParallelReader() = default;

ParallelReader::~ParallelReader()
{
    wait();
}

void ParallelReader::start(std::function<bool(const QSqlDatabase &)> work)
{
    start(ReadSnapshot::Bounds(), std::move(work));
}

void ParallelReader::start(const ReadSnapshot::Bounds &instant, std::function<bool(const QSqlDatabase &)> work)
{
    wait();
    m_result = int(Result::NoConnection);
    m_connectionId = 0;
    const QString name = QStringLiteral("gestao_leitura_%1").arg(++g_sequence);
    m_thread.reset(QThread::create([this, name, instant, work = std::move(work)]() {
        {
            // A connection of the long reads: a year's items may keep the
            // server longer than the screens' link waits.
            QSqlDatabase db;
            if (LongRead::openConnection(name, &db)) {
                QSqlQuery id(db);
                if (id.exec(QStringLiteral("select connection_id()")) && id.next())
                    m_connectionId = id.value(0).toLongLong();
                if (instant.valid && !ReadSnapshot::join(db, instant))
                    m_result = int(Result::OtherInstant);
                else
                    m_result = int(work(db) ? Result::Done : Result::Failed);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }));
    m_thread->start();
}

ParallelReader::Result ParallelReader::wait()
{
    if (!m_thread)
        return Result::Idle;
    // The screen keeps painting and its timers keep running meanwhile; what
    // the staff types waits for the screen.
    if (!m_thread->isFinished() && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QEventLoop loop;
        QObject::connect(m_thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        if (!m_thread->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        // Inside a long read's work: cancelling it stops this statement too
        // (again while it runs, in case the first stop came between two of
        // its statements).
        QElapsedTimer sinceStop;
        while (!m_thread->wait(50)) {
            if (!LongRead::cancelRequested() || (sinceStop.isValid() && sinceStop.elapsed() < 500))
                continue;
            if (const qlonglong id = m_connectionId)
                LongRead::stopStatement(id);
            sinceStop.start();
        }
    }
    m_thread->wait();
    m_thread.reset();
    const Result r = Result(m_result.load());
    m_result = int(Result::Idle);
    return r;
}
