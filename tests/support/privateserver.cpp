#include "tests/support/privateserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <signal.h>

namespace {
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}
} // namespace

namespace {
// Under the build tree, beside the run's shared server (the test command
// names that folder), never in the shared /tmp: another run's clean-up of
// /tmp, or a sweep of old files there, took a private server's files from
// under it. The socket's path stays well inside the 107 bytes allowed.
QString serversFolder()
{
    QString base = qEnvironmentVariable("GESTAO_TEST_SERVERS_DIR");
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath() + QStringLiteral("/test-servers");
    QDir().mkpath(base);
    return base;
}
} // namespace

PrivateServer::PrivateServer(const QString &dbName)
    : m_dbName(dbName)
    , m_dir(serversFolder() + QStringLiteral("/") + dbName + QStringLiteral("-XXXXXX"))
{
}

PrivateServer::~PrivateServer()
{
    stop();
}

bool PrivateServer::script(const QString &command)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GESTAO_DB_NAME"), m_dbName);
    // A shop's server takes a quarter of the machine's memory; the test's stays small.
    env.insert(QStringLiteral("GESTAO_DB_BUFFER_POOL_MB"), QStringLiteral("128"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(GESTAO_SOURCE_DIR "/scripts/mariadb.sh"), command,
                                     m_dir.filePath(QStringLiteral("mariadb"))});
    // No wait of its own: an install or a start on a busy machine takes what
    // it takes, the script bounds what may hang, and a kill here would leave
    // the install's own server running on a half-made folder.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // What the script said, and how it ended (a start refused under load
        // says nothing of its own).
        m_error = QStringLiteral("%1\n[exit %2, %3]").arg(QString::fromUtf8(p.readAll())).arg(p.exitCode()).arg(p.errorString());
        const QString log = readFile(m_dir.filePath(QStringLiteral("mariadb/install.log")));
        if (!log.isEmpty())
            m_error += QStringLiteral("\n") + log.right(2000);
        return false;
    }
    return true;
}

bool PrivateServer::start()
{
    if (!script(QStringLiteral("start")))
        return false;
    qputenv("GESTAO_TEST_DB_HOST", "127.0.0.1");
    qputenv("GESTAO_TEST_DB_PORT", QByteArray::number(port()));
    qputenv("GESTAO_TEST_DB_USER", "gestao");
    qputenv("GESTAO_TEST_DB_PASSWORD", password().toUtf8());
    return port() > 0;
}

bool PrivateServer::stop()
{
    return script(QStringLiteral("stop"));
}

qint64 PrivateServer::pid() const
{
    return readFile(m_dir.filePath(QStringLiteral("mariadb/pid"))).toLongLong();
}

bool PrivateServer::pause()
{
    const qint64 p = pid();
    if (p <= 0 || ::kill(pid_t(p), SIGSTOP) != 0)
        return false;
    // The signal is delivered on its own time: a statement sent before the
    // server really stopped would still be answered.
    const QString stat = QStringLiteral("/proc/%1/stat").arg(p);
    for (int i = 0; i < 200; ++i) {
        const QByteArray line = readFile(stat).toLatin1();
        const int close = line.lastIndexOf(')');
        if (close > 0 && line.mid(close + 2, 1) == "T")
            return true;
        QThread::msleep(10);
    }
    return false;
}

bool PrivateServer::resume()
{
    const qint64 p = pid();
    return p > 0 && ::kill(pid_t(p), SIGCONT) == 0;
}

int PrivateServer::port() const
{
    return readFile(m_dir.filePath(QStringLiteral("mariadb/port"))).toInt();
}

QString PrivateServer::password() const
{
    return readFile(m_dir.filePath(QStringLiteral("mariadb/password")));
}
