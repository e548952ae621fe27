// The database server the run command starts for a shop, as the scripts leave
// it: root enters only with its own password, no other local user can use or
// change a file of the server, and a server made before root had a password
// is locked at its next start. Each case runs a server of its own, started by
// the script itself.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Gives an empty string when the file cannot be opened, so a missing port file reads as port 0 and
// a missing password file as no password. Trimming drops the newline at the end of such files,
// which would otherwise become part of a password.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// One server in a folder of its own, driven through scripts/mariadb.sh.
class ScriptServer
{
public:
    // With smallPool the script is told to use a 128 MB buffer pool, which keeps the test servers
    // light. Passing false leaves the choice to the script, as the memory test needs.
    explicit ScriptServer(bool smallPool = true)
        : m_smallPool(smallPool)
    {
    }
    // Stops the server even when a failed check leaves the test early. The members are destroyed
    // after this body, so the temporary folder is removed once the stop command has returned and
    // not under a running server.
    ~ScriptServer() { run({QStringLiteral("stop")}); }

    // A folder inside the temporary one that does not exist yet, so the first start has to create
    // it with the permissions the tests examine.
    QString dir() const { return m_tmp.filePath(QStringLiteral("mariadb")); }
    int port() const { return readFile(dir() + QStringLiteral("/port")).toInt(); }
    // Read from the file at each call, because a start may write a new password. The prefix
    // "password=" is 9 characters long, so mid(9) keeps all that follows, further equals signs
    // included: "password=ab=c" gives "ab=c". Empty when the file or the line is missing.
    QString rootPassword() const
    {
        for (const QString &line : readFile(dir() + QStringLiteral("/root.cnf")).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("password=")))
                return line.mid(9);
        return QString();
    }
    QString socket() const { return dir() + QStringLiteral("/mysqld.sock"); }

    // Runs one command of the script and waits for it. The first argument is the command, the
    // folder is put after it and the rest follow, so {"client", "-e", "X"} becomes mariadb.sh
    // client <folder> -e X. Returns true just for a normal exit with code 0; the text is then in
    // output(), which the next run replaces.
    bool run(const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (m_smallPool)
            env.insert(QStringLiteral("GESTAO_DB_BUFFER_POOL_MB"), QStringLiteral("128"));
        else
            env.remove(QStringLiteral("GESTAO_DB_BUFFER_POOL_MB"));
        // The environment starts as a copy of the test's own, so a pool size set by whoever runs
        // the tests has to be removed above; otherwise it would take the place of the script's own
        // choice.
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        QStringList all{QStringLiteral(GESTAO_SOURCE_DIR "/scripts/mariadb.sh"), args.value(0), dir()};
        all << args.mid(1);
        p.start(QStringLiteral("bash"), all);
        if (!input.isEmpty()) {
            p.write(input);
        }
        // Gives the script an end of input, so a client that reads its statements from there
        // finishes instead of waiting for more.
        p.closeWriteChannel();
        // Waits up to two minutes. Running out of time, a crash and a non-zero exit code all count
        // as failure.
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        m_output = QString::fromUtf8(p.readAll());
        if (!ok)
            m_output += QStringLiteral("\n[exit %1, %2]").arg(p.exitCode()).arg(p.errorString());
        return ok;
    }
    QString output() const { return m_output; }

private:
    // Under /tmp with a short name because the server's socket lies inside, and Linux limits the
    // path of a socket to about 108 bytes.
    QTemporaryDir m_tmp{QStringLiteral("/tmp/gestao-srv-XXXXXX")};
    bool m_smallPool;
    QString m_output;
};

// Opens a connection as user/password over TCP (or over the socket); the
// error text when refused.
bool canConnect(const QString &user, const QString &password, int port, const QString &socket = QString(),
                QString *error = nullptr, QString *bufferPool = nullptr)
{
    // Numbers the connections so that each probe opens one of its own. Qt keeps connections by
    // name, and adding a name again would replace the earlier one.
    static int n = 0;
    const QString name = QStringLiteral("probe%1").arg(++n);
    bool ok = false;
    {
        // The connection object and the query live in this block because removeDatabase below
        // requires that nothing still refers to the connection; Qt warns otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port);
        db.setUserName(user);
        db.setPassword(password);
        if (!socket.isEmpty())
            db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(socket));
        ok = db.open();
        if (!ok && error)
            *error = db.lastError().text();
        // Asked just on an open connection and when the caller wants it. The value is in bytes, as
        // text; if the query fails the caller's string is left as it was.
        if (ok && bufferPool) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT @@innodb_buffer_pool_size")) && q.next())
                *bufferPool = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Entries of the folder that a user other than the owner may write (or, for
// the secrets, read), the folder itself included.
QStringList openEntries(const QString &dir)
{
    // Looks at the write bits of group and others and lists the offenders with their mode in
    // octal, for example "path (666)". Whether the secrets can be read is checked in the tests
    // through modeOf.
    QStringList out;
    auto check = [&](const QString &path) {
        struct stat st;
        // lstat looks at a link itself and not at its target. Links are skipped because Linux
        // shows them as open to all whatever the target allows. An entry that vanished since it
        // was listed, as a running server's temporary files may, is skipped too.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return;
        if (st.st_mode & (S_IWGRP | S_IWOTH))
            out << QStringLiteral("%1 (%2)").arg(path, QString::number(st.st_mode & 07777, 8));
    };
    // The iterator returns what is inside the folder but not the folder itself, so that is checked
    // first.
    check(dir);
    // Hidden adds names that begin with a dot, and System adds entries that are not regular files,
    // such as the server's socket.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return out;
}

// The permission bits of a file, following links. When the file cannot be examined it returns
// 07777, the most open mode, so a missing file fails the comparisons with 0600, 0700 or 0 instead
// of passing them.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// Works out, apart from the script, the pool size it should choose: a quarter of the memory the
// server may use, in MB. With 16384000 kB of memory that is 16000 / 4 = 4000; under a container
// limit of 2147483648 bytes it is 2048 / 4 = 512.
qint64 expectedPoolMb()
{
    qint64 kb = 0;
    for (const QString &line : readFile(QStringLiteral("/proc/meminfo")).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("MemTotal:")))
            kb = line.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1).toLongLong();
    const QString limit = readFile(QStringLiteral("/sys/fs/cgroup/memory.max"));
    bool numeric = false;
    const qint64 bytes = limit.toLongLong(&numeric);
    // The limit file holds the word "max" when there is no limit and may not exist at all; neither
    // is a number, so the machine's memory stands. A limit counts when it is the smaller of the
    // two.
    if (numeric && bytes / 1024 < kb)
        kb = bytes / 1024;
    // Kept between 128 and 8192 MB: a 400 MB machine would give 100 and gets 128, one of 64 GB
    // would give 16384 and gets 8192.
    return qBound<qint64>(128, kb / 1024 / 4, 8192);
}
} // namespace

class TestServers : public QObject
{
    Q_OBJECT

private slots:
    void newServerLetsRootInOnlyWithItsPassword();
    void noServerFileIsOpenToOthers();
    void earlierServerIsLockedAtItsNextStart();
    void shopServerGetsAQuarterOfTheMemory_data();
    void shopServerGetsAQuarterOfTheMemory();
};

void TestServers::newServerLetsRootInOnlyWithItsPassword()
{
    ScriptServer server;
    QVERIFY2(server.run({QStringLiteral("start")}), qPrintable(server.output()));
    const QString pw = server.rootPassword();
    QVERIFY(pw.size() >= 20);
    QCOMPARE(modeOf(server.dir() + QStringLiteral("/root.cnf")), mode_t(0600));

    QString error;
    QVERIFY2(!canConnect(QStringLiteral("root"), QString(), server.port(), QString(), &error), "root without password");
    // A server that is down refuses everyone as well. The text shows that it answered and turned
    // root away, which gives the refusals that follow their meaning.
    QVERIFY2(error.contains(QLatin1String("Access denied")), qPrintable(error));
    QVERIFY(!canConnect(QStringLiteral("root"), QString(), server.port(), server.socket()));
    QVERIFY(!canConnect(QStringLiteral("root"), QStringLiteral("root"), server.port()));
    // No name, and below a name that has no account. A server with an anonymous account would let
    // both in.
    QVERIFY(!canConnect(QString(), QString(), server.port()));
    QVERIFY(!canConnect(QStringLiteral("qualquer"), QString(), server.port()));
    QVERIFY(canConnect(QStringLiteral("root"), pw, server.port()));
    QVERIFY(canConnect(QStringLiteral("root"), pw, server.port(), server.socket()));
    // The shop's user goes on entering with its own password.
    QVERIFY(canConnect(QStringLiteral("gestao"), readFile(server.dir() + QStringLiteral("/password")), server.port()));

    // The run command's way in as root still works.
    QVERIFY2(server.run({QStringLiteral("client"), QStringLiteral("-N"), QStringLiteral("-e"),
                         QStringLiteral("SELECT CURRENT_USER()")}),
             qPrintable(server.output()));
    // CURRENT_USER() gives the account the server matched, so this proves that the script's client
    // came in as root and not under another name.
    QVERIFY2(server.output().contains(QLatin1String("root@localhost")), qPrintable(server.output()));

    // A restart keeps the password.
    QVERIFY(server.run({QStringLiteral("stop")}));
    QVERIFY2(server.run({QStringLiteral("start")}), qPrintable(server.output()));
    // The second start must find the existing password file and leave it. A new password here
    // would lock out anything that still holds the old one.
    QCOMPARE(server.rootPassword(), pw);
    QVERIFY(canConnect(QStringLiteral("root"), pw, server.port()));
    QVERIFY(!canConnect(QStringLiteral("root"), QString(), server.port()));
}

void TestServers::noServerFileIsOpenToOthers()
{
    // The work is done through the client before the check, because files created while the server
    // runs get their permissions from the server process and not from the script's preparation of
    // the folder.
    ScriptServer server;
    QVERIFY2(server.run({QStringLiteral("start")}), qPrintable(server.output()));
    // Tables, logs and temporary files the server writes while it works.
    QVERIFY2(server.run({QStringLiteral("client"), QStringLiteral("-e"),
                         QStringLiteral("CREATE DATABASE gestao; CREATE TABLE gestao.t (a INT) ENGINE=InnoDB;"
                                        "INSERT INTO gestao.t VALUES (1); CREATE TABLE gestao.m (a INT) ENGINE=Aria;"
                                        "FLUSH LOGS")}),
             qPrintable(server.output()));
    QCOMPARE(openEntries(server.dir()), QStringList());
    QCOMPARE(modeOf(server.dir()), mode_t(0700));
    // Whatever the owner may do with the socket is left open; the check is that group and others
    // have no permission on it at all.
    QCOMPARE(modeOf(server.socket()) & 0077, mode_t(0));
    QCOMPARE(modeOf(server.dir() + QStringLiteral("/password")), mode_t(0600));
}

// Takes a server back to its earlier, open state and starts it again, twice: once while it is
// still running and once after a stop. Both ways must end with root locked, the files closed and
// the shop's data still there.
void TestServers::earlierServerIsLockedAtItsNextStart()
{
    ScriptServer server;
    QVERIFY2(server.run({QStringLiteral("start")}), qPrintable(server.output()));
    QVERIFY2(server.run({QStringLiteral("client"), QStringLiteral("-e"),
                         QStringLiteral("CREATE DATABASE gestao; CREATE TABLE gestao.t (a INT);"
                                        "INSERT INTO gestao.t VALUES (7)")}),
             qPrintable(server.output()));
    // As an earlier version left it: root with no password, no option file,
    // the folder and the socket open to all.
    QVERIFY2(server.run({QStringLiteral("client"), QStringLiteral("-e"),
                         QStringLiteral("ALTER USER 'root'@'localhost' IDENTIFIED BY '';"
                                        "ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '';")}),
             qPrintable(server.output()));
    QVERIFY(QFile::remove(server.dir() + QStringLiteral("/root.cnf")));
    // Qt's permission flags use one hexadecimal digit each for owner, current user, group and
    // others, so 0x7777 is mode 0777 and the 0x6666 below is 0666.
    QVERIFY(QFile::setPermissions(server.dir(), QFileDevice::Permissions(0x7777)));
    QVERIFY(QFile::setPermissions(server.dir() + QStringLiteral("/password"), QFileDevice::Permissions(0x6666)));
    QVERIFY(::chmod(QFile::encodeName(server.socket()).constData(), 0777) == 0);
    // Proves that the server really is open at this point. Without it, the refusal after the next
    // start could come from a change above that had no effect.
    QVERIFY(canConnect(QStringLiteral("root"), QString(), server.port()));

    // Already running when the new version starts it...
    QVERIFY2(server.run({QStringLiteral("start")}), qPrintable(server.output()));
    QVERIFY(!canConnect(QStringLiteral("root"), QString(), server.port()));
    // The option file was deleted, so a password found here was written by the start just made.
    const QString pw = server.rootPassword();
    QVERIFY(!pw.isEmpty());
    QVERIFY(canConnect(QStringLiteral("root"), pw, server.port()));
    QCOMPARE(openEntries(server.dir()), QStringList());

    // ...and stopped first: the same again, and nothing of the shop lost.
    QVERIFY2(server.run({QStringLiteral("client"), QStringLiteral("-e"),
                         QStringLiteral("ALTER USER 'root'@'localhost' IDENTIFIED BY '';"
                                        "ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '';")}),
             qPrintable(server.output()));
    QVERIFY(QFile::remove(server.dir() + QStringLiteral("/root.cnf")));
    QVERIFY(server.run({QStringLiteral("stop")}));
    // Done after the stop, on a file that outlives the server, so the next start has to close a
    // file it did not create.
    QVERIFY(QFile::setPermissions(server.dir() + QStringLiteral("/error.log"), QFileDevice::Permissions(0x6666)));
    QVERIFY2(server.run({QStringLiteral("start")}), qPrintable(server.output()));
    QVERIFY(!canConnect(QStringLiteral("root"), QString(), server.port()));
    QVERIFY(canConnect(QStringLiteral("root"), server.rootPassword(), server.port()));
    QCOMPARE(openEntries(server.dir()), QStringList());
    QVERIFY(server.run({QStringLiteral("client"), QStringLiteral("-N"), QStringLiteral("-e"),
                        QStringLiteral("SELECT a FROM gestao.t")}));
    // The row written at the beginning, read back through both rounds. The client ran with -N, so
    // the output is the value without a column heading.
    QCOMPARE(server.output().trimmed(), QStringLiteral("7"));
    QVERIFY(canConnect(QStringLiteral("gestao"), readFile(server.dir() + QStringLiteral("/password")), server.port()));
}

// An empty mode means a plain start, whose expected size depends on this machine; the "test" mode
// must give 128 MB on any machine.
void TestServers::shopServerGetsAQuarterOfTheMemory_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<qint64>("expectedMb");
    QTest::newRow("shop") << QString() << expectedPoolMb();
    QTest::newRow("test") << QStringLiteral("test") << qint64(128);
}

void TestServers::shopServerGetsAQuarterOfTheMemory()
{
    QFETCH(QString, mode);
    QFETCH(qint64, expectedMb);
    // False keeps the pool size out of the environment, so the result comes from the script and
    // the mode it is given.
    ScriptServer server(false);
    QStringList args{QStringLiteral("start")};
    if (!mode.isEmpty())
        args << mode;
    QVERIFY2(server.run(args), qPrintable(server.output()));
    QString pool;
    QVERIFY(canConnect(QStringLiteral("root"), server.rootPassword(), server.port(), QString(), nullptr, &pool));
    // From bytes to whole MB: 134217728 becomes 128.
    const qint64 mb = pool.toLongLong() / (1024 * 1024);
    // The server may round the size up to a whole number of its chunks.
    QVERIFY2(mb >= expectedMb && mb < expectedMb + 128, qPrintable(QStringLiteral("%1 MB").arg(mb)));
}

// These tests open no window, so they run without a display. An application object is still
// created, which the SQL driver plugin needs.
QTEST_GUILESS_MAIN(TestServers)
#include "tst_servers.moc"
