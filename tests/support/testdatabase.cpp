/*
 * Builds a fresh database for a test program and serves it over two connections: the program's
 * default one, and a named one for fixtures with longer time-outs. open() drops and creates the
 * database, runs the scripts of the db folder, applies the program's upgrade and, for fixtures,
 * clears the starting rows they write themselves. After that exec(), scalar() and clear() go
 * through link(), which opens a lost connection again, while programScalar() asks on the program's
 * own. Failures leave their text in m_error.
 */
#include "tests/support/testdatabase.h"

#include "app/connectionfile.h"
#include "app/schemaupgrade.h"
#include "app/shopconnection.h"
#include "shell/login.h"
#include "tests/support/messagerecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QDebug>

namespace {
QString env(const char *name, const QString &fallback = QString())
{
    const QString v = qEnvironmentVariable(name);
    // A variable set to nothing counts as not set: an empty GESTAO_TEST_DB_PORT still gives 3306.
    return v.isEmpty() ? fallback : v;
}

// The fixtures' link waits far longer than the screens' 5 s (a seed of
// thousands of rows on a loaded machine), and still less than a test
// program's time limit, so that a server that froze fails the case that met
// it instead of the whole program.
constexpr int kLinkConnectSecs = 30;
constexpr int kLinkWaitSecs = 120;

bool openLink(QSqlDatabase &db, QString *error)
{
    db.close();
    // The link counts as open only once its session is prepared as well.
    if (db.open() && prepareShopSession(db))
        return true;
    if (error)
        *error = db.lastError().text();
    qWarning() << "TestDatabase: the fixtures' link cannot be opened:" << db.lastError().text();
    // A link that opened but could not be prepared is closed too, so that isOpen() alone tells
    // callers whether it can be used.
    db.close();
    return false;
}

// Runs one statement on the fixtures' link; a link found lost is opened
// again and the statement run once more. On a link that waits this long
// only the server itself drops it (a restart, a kill), and a fixture
// statement that met that is run again rather than failing every later case.
bool execOnLink(QSqlQuery *q, const QString &statement)
{
    if (q->exec(statement))
        return true;
    // Only a lost link is worth a second try; an error in the statement itself would come back the
    // same.
    if (!connectionLost(q->lastError()))
        return false;
    // link() does the reopening. The query is then made anew on that connection and put in the
    // caller's variable, so the caller's next statements use it too.
    QSqlDatabase db = TestDatabase::link();
    if (!db.isOpen())
        return false;
    *q = QSqlQuery(db);
    return q->exec(statement);
}

// Cuts a script at the semicolons that stand outside quotes, because the statements are sent one
// at a time. "insert into t values ('a;b'); select 1" gives two statements, not three. At most one
// of the three flags is set at any moment.
QStringList splitStatements(const QString &sql)
{
    QStringList out;
    QString current;
    bool inSingle = false, inDouble = false, inBacktick = false;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A comment is dropped here because an apostrophe or semicolon in it would upset the
        // split. The newline put in its place keeps the words on either side apart. Only the "--"
        // form is recognised.
        if (!inSingle && !inDouble && !inBacktick && c == QLatin1Char('-') && i + 1 < n
            && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        // The escaped character is taken along with its backslash, so the quote in 'it\'s' does
        // not end the string. Backticks have no such escape.
        if (c == QLatin1Char('\\') && (inSingle || inDouble) && i + 1 < n) {
            current += c;
            current += sql.at(++i);
            continue;
        }
        // A doubled quote needs no case of its own: 'it''s' closes and opens again at once, and no
        // semicolon can stand between.
        if (c == QLatin1Char('\'') && !inDouble && !inBacktick)
            inSingle = !inSingle;
        else if (c == QLatin1Char('"') && !inSingle && !inBacktick)
            inDouble = !inDouble;
        else if (c == QLatin1Char('`') && !inSingle && !inDouble)
            inBacktick = !inBacktick;
        if (c == QLatin1Char(';') && !inSingle && !inDouble && !inBacktick) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its semicolon, as the one in SatEmulator::lojaDeTeste() does.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}
} // namespace

TestDatabase::TestDatabase(const QString &name)
{
    QString base = name;
    if (base.isEmpty())
        base = env("GESTAO_TEST_NAME", QFileInfo(QCoreApplication::applicationFilePath()).baseName());
    // Only letters, digits and underscores remain, so the name can stand between backticks in the
    // statements of open(): "Sat-Test.1" becomes "gt_sat_test_1". Names that differ only in case
    // or punctuation share a database.
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    m_name = QStringLiteral("gt_") + base.toLower();
}

TestDatabase::~TestDatabase()
{
    if (QSqlDatabase::contains(QLatin1String(kLinkName))) {
        // The handle is a temporary, gone by the end of this line, as removeDatabase() wants no
        // handle left in use. The database itself stays on the server until open() next drops it.
        QSqlDatabase::database(QLatin1String(kLinkName), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(kLinkName));
    }
}

QSqlDatabase TestDatabase::link()
{
    const QString name = QLatin1String(kLinkName);
    if (!QSqlDatabase::contains(name))
        return QSqlDatabase();
    // The false keeps Qt from opening the link by itself, which would skip the session settings
    // that openLink() makes.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen() || shopLinkState(db) != ShopLink::Up) {
        if (db.isOpen())
            qWarning() << "TestDatabase: the fixtures' link was lost; opening it again";
        openLink(db, nullptr);
    }
    // Returned even when it could not be opened again, so a caller has to check isOpen() or the
    // result of its statement.
    return db;
}

QString TestDatabase::host() { return env("GESTAO_TEST_DB_HOST", QStringLiteral("127.0.0.1")); }
int TestDatabase::port() { return env("GESTAO_TEST_DB_PORT", QStringLiteral("3306")).toInt(); }
QString TestDatabase::user() { return env("GESTAO_TEST_DB_USER", QStringLiteral("gestao")); }
QString TestDatabase::password() { return env("GESTAO_TEST_DB_PASSWORD"); }

bool TestDatabase::open(Rows rows)
{
    {
        // Connects without a database name, as the database may not exist yet. The block ends the
        // handle and its query before removeDatabase() is called.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("testadmin"));
        admin.setHostName(host());
        admin.setPort(port());
        admin.setUserName(user());
        admin.setPassword(password());
        if (!admin.open()) {
            m_error = admin.lastError().text();
            qWarning() << "TestDatabase: cannot reach the private server:" << m_error;
            return false;
        }
        QSqlQuery q(admin);
        // The result is not looked at: if the old database is still there, the CREATE below fails
        // and reports it.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
        if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name))) {
            m_error = q.lastError().text();
            return false;
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("testadmin"));

    // The program's own way in: the same time-outs and session settings.
    if (!openShopDb(host(), port(), user(), password(), m_name, &m_error))
        return false;
    {
        const QString name = QLatin1String(kLinkName);
        // A second open() reuses the connection already registered under this name.
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.close();
        db.setHostName(host());
        db.setPort(port());
        db.setUserName(user());
        db.setPassword(password());
        db.setDatabaseName(m_name);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                            "MYSQL_OPT_WRITE_TIMEOUT=%2")
                                 .arg(kLinkConnectSecs)
                                 .arg(kLinkWaitSecs));
        // Has to be open before the scripts run, since execFile() sends them over this link.
        if (!openLink(db, &m_error))
            return false;
    }

    const QDir dbDir(QStringLiteral(GESTAO_SOURCE_DIR "/db"));
    // Taken in name order, so a script can build only on those whose names sort before its own.
    for (const QString &file : dbDir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        if (!execFile(dbDir.filePath(file), &m_error)) {
            qWarning() << "TestDatabase:" << file << m_error;
            return false;
        }
    }
    {
        // A failing upgrade must show up in the test log, not wait on a box.
        MessageRecorder boxes;
        // What the upgrade reports is logged and does not make open() fail.
        SchemaUpgrade::apply(nullptr);
        for (const QString &text : boxes.texts())
            qWarning() << "TestDatabase: the upgrade reported:" << text;
    }
    // The fixtures number their modes from 1, as a table that never had a
    // row does.
    if (rows == Rows::Fixture
        && !exec(QStringLiteral("delete from modo_pag;\nalter table modo_pag auto_increment = 1"))) {
        m_error = QStringLiteral("the starting payment mode could not be removed");
        return false;
    }
    // The fixtures load the states their postcode rows need.
    if (rows == Rows::Fixture && !exec(QStringLiteral("delete from log_faixa_uf;\ndelete from cepbr_estado"))) {
        m_error = QStringLiteral("the starting states could not be removed");
        return false;
    }
    return true;
}

bool TestDatabase::execScript(const QString &sql, QString *error)
{
    QSqlQuery q(link());
    // Stops at the first statement that fails; those before it have already run. One query serves
    // the whole script, as execOnLink() may replace it with one on a reopened link.
    for (const QString &statement : splitStatements(sql)) {
        if (!execOnLink(&q, statement)) {
            if (error)
                *error = q.lastError().text() + QStringLiteral(" in: ") + statement.left(200);
            return false;
        }
    }
    return true;
}

bool TestDatabase::execFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    return execScript(QString::fromUtf8(f.readAll()), error);
}

bool TestDatabase::exec(const QString &sql)
{
    if (execScript(sql, &m_error))
        return true;
    qWarning() << "TestDatabase::exec:" << m_error;
    return false;
}

QVariant TestDatabase::scalar(const QString &sql)
{
    QSqlQuery q(link());
    // A failed statement and an empty result both give an invalid QVariant; only the first leaves
    // a message in m_error.
    if (!execOnLink(&q, sql) || !q.next()) {
        m_error = q.lastError().text();
        return QVariant();
    }
    return q.value(0);
}

QVariant TestDatabase::programScalar(const QString &sql)
{
    // Uses the default connection, so it sees what the program has written but not yet committed,
    // which scalar() on its own link does not. A lost connection is not opened again here.
    QSqlQuery q;
    if (!q.exec(sql) || !q.next()) {
        m_error = q.lastError().text();
        return QVariant();
    }
    return q.value(0);
}

bool TestDatabase::clear(const QStringList &tables)
{
    QSqlQuery q(link());
    // The setting belongs to the session, so it leaves the program's connection alone. With it
    // off, the tables can be emptied in any order.
    bool ok = execOnLink(&q, QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const QString &t : tables) {
        // DELETE leaves the auto-increment counters where they were, so new rows do not start from
        // 1 again. A table that fails does not stop the others.
        if (!execOnLink(&q, QStringLiteral("DELETE FROM `%1`").arg(t))) {
            qWarning() << "TestDatabase::clear:" << t << q.lastError().text();
            ok = false;
        }
    }
    // The call stands before "&& ok" so that the checks are turned on again even after a failed
    // delete.
    ok = execOnLink(&q, QStringLiteral("SET FOREIGN_KEY_CHECKS=1")) && ok;
    return ok;
}

bool TestDatabase::writeConnectionFile(const QString &dir) const
{
    ConnectionFile conf;
    conf.host = host();
    conf.port = QString::number(port());
    conf.user = user();
    conf.password = password();
    // Names the test's own database, so a program that reads this file connects to the one open()
    // made.
    conf.dbname = m_name;
    return conf.write(QDir(dir).filePath(ConnectionFile::fileName()));
}
