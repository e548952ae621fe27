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
    return v.isEmpty() ? fallback : v;
}

QStringList splitStatements(const QString &sql)
{
    QStringList out;
    QString current;
    bool inSingle = false, inDouble = false, inBacktick = false;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!inSingle && !inDouble && !inBacktick && c == QLatin1Char('-') && i + 1 < n
            && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\\') && (inSingle || inDouble) && i + 1 < n) {
            current += c;
            current += sql.at(++i);
            continue;
        }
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
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    m_name = QStringLiteral("gt_") + base.toLower();
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::host() { return env("GESTAO_TEST_DB_HOST", QStringLiteral("127.0.0.1")); }
int TestDatabase::port() { return env("GESTAO_TEST_DB_PORT", QStringLiteral("3306")).toInt(); }
QString TestDatabase::user() { return env("GESTAO_TEST_DB_USER", QStringLiteral("gestao")); }
QString TestDatabase::password() { return env("GESTAO_TEST_DB_PASSWORD"); }

bool TestDatabase::open(Rows rows)
{
    {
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

    const QDir dbDir(QStringLiteral(GESTAO_SOURCE_DIR "/db"));
    for (const QString &file : dbDir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        if (!execFile(dbDir.filePath(file), &m_error)) {
            qWarning() << "TestDatabase:" << file << m_error;
            return false;
        }
    }
    {
        // A failing upgrade must show up in the test log, not wait on a box.
        MessageRecorder boxes;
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
    QSqlQuery q;
    // Fixtures (thousands of rows at once, with their triggers) are not
    // held to the limit the server keeps for the screens' statements: that
    // limit is lifted while they run and put back afterwards.
    bool limited = false;
    if (q.exec(QStringLiteral("select @@session.max_statement_time <> 0")) && q.next())
        limited = q.value(0).toBool();
    if (limited)
        limited = q.exec(QStringLiteral("SET @gestao_limite_telas = @@session.max_statement_time"))
            && q.exec(QStringLiteral("SET SESSION max_statement_time=0"));
    const auto restore = qScopeGuard([&] {
        if (limited)
            QSqlQuery().exec(QStringLiteral("SET SESSION max_statement_time=@gestao_limite_telas"));
    });
    for (const QString &statement : splitStatements(sql)) {
        if (!q.exec(statement)) {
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
    QSqlQuery q;
    if (!q.exec(sql) || !q.next()) {
        m_error = q.lastError().text();
        return QVariant();
    }
    return q.value(0);
}

bool TestDatabase::clear(const QStringList &tables)
{
    QSqlQuery q;
    q.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    bool ok = true;
    for (const QString &t : tables)
        ok = q.exec(QStringLiteral("DELETE FROM `%1`").arg(t)) && ok;
    q.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    return ok;
}

bool TestDatabase::writeConnectionFile(const QString &dir) const
{
    ConnectionFile conf;
    conf.host = host();
    conf.port = QString::number(port());
    conf.user = user();
    conf.password = password();
    conf.dbname = m_name;
    return conf.write(QDir(dir).filePath(ConnectionFile::fileName()));
}
