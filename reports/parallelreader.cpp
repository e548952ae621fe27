#include "reports/parallelreader.h"

#include "app/shopconnection.h"

#include <QDebug>
#include <QSqlError>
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
    wait();
    m_result = int(Result::NoConnection);
    const QString name = QStringLiteral("gestao_leitura_%1").arg(++g_sequence);
    m_thread.reset(QThread::create([this, name, work = std::move(work)]() {
        {
            // The overload by name is the one safe to call while the
            // screen's thread uses the default connection.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), name);
            if (!db.open() || !prepareShopSession(db)) {
                qWarning() << "ParallelReader: sem conexão" << db.lastError().text();
            } else {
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
    m_thread->wait();
    m_thread.reset();
    const Result r = Result(m_result.load());
    m_result = int(Result::Idle);
    return r;
}
