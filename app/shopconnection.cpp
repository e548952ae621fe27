#include "app/shopconnection.h"

#include "app/installsettings.h"
#include "app/shopconnectiondeadline.h"
#include "app/shopconnectionwatch.h"
#include "app/shopserverping.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocalSocket>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>

namespace {
int seconds(const char *key, int fallback)
{
    const int v = InstallSettings::value(QLatin1String(key), fallback).toInt();
    return v > 0 ? v : fallback;
}

// The client library's own socket of a connection: the Qt driver hands out
// the library's handle, and the library (loaded by the driver) says which
// socket it reads. The library is found among those the process has loaded,
// so the program needs no development package of it.
using GetSocket = int (*)(void *);
GetSocket socketFunction()
{
    static const auto found = reinterpret_cast<GetSocket>(shopClientFunction("mysql_get_socket"));
    return found;
}

constexpr int kSocketUnknown = -2;

int librarySocket(const QSqlDatabase &db)
{
    void *mysql = shopClientHandle(db);
    const GetSocket get = socketFunction();
    if (!mysql || !get)
        return kSocketUnknown;
    return get(mysql);
}

QString optionValue(const QString &options, const QString &name)
{
    for (const QString &part : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed() == name)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

// A server's first packet: a 3-byte length, sequence 0, then the protocol
// version (10) or an error packet (0xFF: the server answers, and refuses).
bool isGreeting(const QByteArray &head)
{
    return head.size() >= 5 && head.at(3) == 0 && (quint8(head.at(4)) == 10 || quint8(head.at(4)) == 0xFF);
}

// Addresses resolved once per host name: asking a name server on the
// screen's thread could wait without a bound.
QHostAddress addressOf(const QString &host)
{
    static QHash<QString, QHostAddress> known;
    QHostAddress address(host);
    if (!address.isNull())
        return address;
    auto it = known.constFind(host);
    if (it != known.constEnd())
        return *it;
    const QHostInfo info = QHostInfo::fromName(host);
    if (!info.addresses().isEmpty())
        address = info.addresses().constFirst();
    known.insert(host, address);
    return address;
}

// How the client library reaches the server: "localhost" (or no host) is the
// server's local socket, as the library does it.
QString localSocketPath(const QSqlDatabase &db)
{
    if (!db.hostName().isEmpty() && db.hostName() != QLatin1String("localhost"))
        return QString();
    const QString path = optionValue(db.connectOptions(), QStringLiteral("UNIX_SOCKET"));
    return path.isEmpty() ? QStringLiteral("/run/mysqld/mysqld.sock") : path;
}

// The driver's own open flag. Qt's MySQL driver closes the library's handle
// whenever it opens while it counts itself open; cleared first, it opens a
// new handle and leaves the old one to the results that still use it.
// The open flag is protected: a pointer to the member, taken through a class
// derived from QSqlDriver, may be applied to any driver (no object is cast
// to a type it is not).
struct DriverState : QSqlDriver {
    static void markClosed(QSqlDriver *driver) { (driver->*(&DriverState::setOpen))(false); }
};

QElapsedTimer &lastFailedTry()
{
    static QElapsedTimer t;
    return t;
}
} // namespace

void *shopClientFunction(const char *name)
{
    void *f = dlsym(RTLD_DEFAULT, name);
    for (const char *lib : {"libmariadb.so.3", "libmysqlclient.so.21", "libmysqlclient.so.20", "libmariadbclient.so.18"}) {
        if (f)
            break;
        if (void *h = dlopen(lib, RTLD_LAZY | RTLD_NOLOAD))
            f = dlsym(h, name);
    }
    return f;
}

void *shopClientHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "MYSQL*") != 0)
        return nullptr;
    return *static_cast<void *const *>(handle.constData());
}

QSqlDatabase shopDb()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

// Strict: a value the column cannot hold (a name longer than its column, a
// number out of its range, a text where a number goes) refuses the
// statement instead of being cut or turned into something else.
const char *const kShopSqlMode = "STRICT_TRANS_TABLES,STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION";

namespace {
using SetServerOption = int (*)(void *, int);
using EscapeFunction = unsigned long (*)(void *, char *, const char *, unsigned long);
constexpr int kMultiStatementsOff = 1; // MYSQL_OPTION_MULTI_STATEMENTS_OFF
const char *const kSessionProperty = "gestaoSessao";

// Whether the client library escapes a backslash on this link now (1), or
// not (0), or cannot say (-1). It follows the status the server sends with
// every answer, so it knows the mode as the server has it.
int libraryBackslashes(void *mysql)
{
    static const auto escape = reinterpret_cast<EscapeFunction>(shopClientFunction("mysql_real_escape_string"));
    if (!mysql || !escape)
        return -1;
    char out[3] = {};
    return escape(mysql, out, "\\", 1) == 2 ? 1 : 0;
}

struct SessionValues {
    QStringList modes;
    QStringList charsets;
    ShopSessionRules rules;
    ShopSessionId id;
    qint64 statementMs = 0;
    int lockWaitSeconds = 0;
};

bool readSession(const QSqlDatabase &db, SessionValues *values)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select @@session.sql_mode, @@session.max_allowed_packet,"
                               " @@session.character_set_client, @@session.character_set_connection,"
                               " @@session.character_set_results, connection_id(),"
                               " unix_timestamp() - (select variable_value from information_schema.global_status"
                               " where variable_name='UPTIME'),"
                               " cast(round(@@session.max_statement_time * 1000) as signed),"
                               " @@session.innodb_lock_wait_timeout"))
        || !q.next())
        return false;
    values->modes = q.value(0).toString().toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    values->rules.backslashEscapes = !values->modes.contains(QLatin1String("NO_BACKSLASH_ESCAPES"));
    values->rules.ansiQuotes = values->modes.contains(QLatin1String("ANSI_QUOTES"));
    values->rules.maxStatementBytes = q.value(1).toLongLong();
    values->charsets = QStringList{q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
    values->id.connection = q.value(5).toLongLong();
    values->id.serverStart = q.value(6).toLongLong();
    values->statementMs = q.value(7).toLongLong();
    values->lockWaitSeconds = q.value(8).toInt();
    return true;
}

// The rules are kept on the connection's driver, with the library handle
// of the link they were read on: a link opened again is prepared again.
void recordRules(const QSqlDatabase &db, void *mysql, const ShopSessionRules &r, const ShopSessionId &id)
{
    db.driver()->setProperty(kSessionProperty,
                             QVariantList{QVariant::fromValue(quintptr(mysql)), r.backslashEscapes, r.ansiQuotes,
                                          r.maxStatementBytes, id.connection, id.serverStart});
}

bool recordedRules(const QSqlDatabase &db, void *mysql, ShopSessionRules *r, ShopSessionId *id = nullptr)
{
    const QVariantList v = db.driver()->property(kSessionProperty).toList();
    if (v.size() != 6 || v.at(0).value<quintptr>() != quintptr(mysql))
        return false;
    r->backslashEscapes = v.at(1).toBool();
    r->ansiQuotes = v.at(2).toBool();
    r->maxStatementBytes = v.at(3).toLongLong();
    if (id) {
        id->connection = v.at(4).toLongLong();
        id->serverStart = v.at(5).toLongLong();
    }
    return true;
}

// The client's read wait of a link, from its options; 0 when it has none.
int readTimeoutOf(const QSqlDatabase &db)
{
    return optionValue(db.connectOptions(), QStringLiteral("MYSQL_OPT_READ_TIMEOUT")).toInt();
}

QStringList modeWords(const QString &mode)
{
    QStringList words = mode.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

void forgetRules(const QSqlDatabase &db)
{
    if (db.driver())
        db.driver()->setProperty(kSessionProperty, QVariant());
}
} // namespace

ShopStatementLimits shopStatementLimits(int readTimeoutSeconds)
{
    ShopStatementLimits limits;
    if (readTimeoutSeconds <= 0)
        return limits; // a client that waits for ever: no limit of ours
    // A second between the server's giving up and the client's: the
    // server's answer (the statement refused, what it changed undone) reaches
    // the client before it stops waiting, also on a busy machine. A lock is
    // waited for as long.
    limits.statementMs = readTimeoutSeconds >= 2 ? (readTimeoutSeconds - 1) * 1000 : readTimeoutSeconds * 500;
    limits.lockWaitSeconds = qBound(1, readTimeoutSeconds - 1, kServerLockWaitSecs);
    return limits;
}

bool prepareShopSession(QSqlDatabase &db)
{
    // The shop's statements run strict (see kShopSqlMode), without
    // ONLY_FULL_GROUP_BY. Names and notes typed by people may hold any
    // character (emoji included): the session speaks utf8mb4, as the tables
    // store it. The driver opens links that take several statements in one
    // text; the program sends one at a time, and a second one behind a ";"
    // is refused by the server whatever builds the text. The server gives up
    // on a statement (and on a lock it waits for) before the client stops
    // waiting for its answer: a statement the client calls failed was undone
    // by the server, never applied after the client gave up on it.
    forgetRules(db);
    // Numbers arrive as the server writes them: a DECIMAL as its exact
    // text, which Money rounds once, never first as a binary double
    // (1.005 read as a double is 1.00499...).
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const ShopStatementLimits limits = shopStatementLimits(readTimeoutOf(db));
    QSqlQuery q(db);
    const bool set = q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_general_ci"))
        && q.exec(QStringLiteral("SET SESSION sql_mode='%1'").arg(QLatin1String(kShopSqlMode)))
        && q.exec(QStringLiteral("SET SESSION max_statement_time=%1.%2, innodb_lock_wait_timeout=%3")
                      .arg(limits.statementMs / 1000)
                      .arg(limits.statementMs % 1000, 3, 10, QLatin1Char('0'))
                      .arg(limits.lockWaitSeconds));
    void *mysql = shopClientHandle(db);
    static const auto setOption = reinterpret_cast<SetServerOption>(shopClientFunction("mysql_set_server_option"));
    const bool single = set && mysql && setOption && setOption(mysql, kMultiStatementsOff) == 0;
    SessionValues values;
    const bool read = single && readSession(db, &values);
    const bool asSet = read && modeWords(values.modes.join(QLatin1Char(','))) == modeWords(QLatin1String(kShopSqlMode))
        && values.charsets == QStringList{QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4")}
        && values.statementMs == limits.statementMs
        && values.lockWaitSeconds == limits.lockWaitSeconds
        && values.id.isValid();
    if (!asSet) {
        qWarning() << "prepareShopSession: a sessão não ficou como o programa precisa; a conexão não é usada"
                   << values.modes << values.charsets << values.statementMs << values.lockWaitSeconds
                   << q.lastError().text() << db.lastError().text();
        return false;
    }
    recordRules(db, mysql, values.rules, values.id);
    return true;
}

ShopSessionId shopSessionId(const QSqlDatabase &db)
{
    void *mysql = db.isValid() && db.isOpen() ? shopClientHandle(db) : nullptr;
    ShopSessionRules rules;
    ShopSessionId id;
    if (!mysql || !recordedRules(db, mysql, &rules, &id))
        return ShopSessionId();
    return id;
}

bool shopSessionRules(const QSqlDatabase &db, ShopSessionRules *rules)
{
    void *mysql = db.isValid() && db.isOpen() ? shopClientHandle(db) : nullptr;
    if (!mysql)
        return false;
    ShopSessionRules r;
    const bool known = recordedRules(db, mysql, &r);
    const int library = libraryBackslashes(mysql);
    if (!known || (library >= 0 && bool(library) != r.backslashEscapes)) {
        SessionValues values;
        if (!readSession(db, &values))
            return false;
        r = values.rules;
        recordRules(db, mysql, r, values.id);
    }
    *rules = r;
    return true;
}

bool setShopSessionMode(QSqlDatabase &db, const QString &mode)
{
    forgetRules(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SET SESSION sql_mode=?"));
    q.addBindValue(mode);
    ShopSessionRules rules;
    return q.exec() && shopSessionRules(db, &rules);
}

int shopStatementSeconds()
{
    return seconds("database/readTimeout", kShopStatementSecs);
}

QString shopConnectOptions()
{
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%3")
        .arg(seconds("database/connectTimeout", 5))
        .arg(shopStatementSeconds())
        .arg(seconds("database/writeTimeout", kShopStatementSecs));
}

QString shopConnectOptions(int readTimeoutSeconds)
{
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
        .arg(seconds("database/connectTimeout", 5))
        .arg(readTimeoutSeconds);
}

bool openShopDb(const QString &host, int port, const QString &user, const QString &password,
                const QString &dbname, QString *error)
{
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
    const QString options = shopConnectOptions();
    const bool same = db.isOpen() && db.databaseName() == dbname && db.hostName() == host && db.port() == port
        && db.userName() == user && db.connectOptions() == options;
    if (same)
        return true;
    db.close();
    db.setDatabaseName(dbname);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(options);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        qWarning() << "openShopDb" << db.lastError().text();
        return false;
    }
    if (!prepareShopSession(db)) {
        if (error)
            *error = QStringLiteral("o servidor não aceitou os ajustes da sessão (modo SQL, caracteres)");
        db.close();
        return false;
    }
    ShopServerPing::lookNow();
    forgetFailedShopTry();
    // Resolved now, while the server just answered: the bounded probes
    // later must not wait on a name server.
    if (localSocketPath(db).isEmpty())
        addressOf(host);
    ShopConnectionWatch::start();
    ShopConnectionWatch::setReachable(true);
    return true;
}

bool connectionLost(const QSqlError &error)
{
    // Client error numbers: 2006 gone away, 2013 lost during a statement,
    // 2055 lost at reading; 4031 the server closed an idle session.
    static const QStringList codes{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                   QStringLiteral("4031")};
    if (codes.contains(error.nativeErrorCode()))
        return true;
    const QString text = error.text().toLower();
    return text.contains(QLatin1String("gone away")) || text.contains(QLatin1String("lost connection"))
        || text.contains(QLatin1String("server closed"));
}

bool reopenShopDb(QSqlDatabase &db)
{
    qWarning() << "reopenShopDb: a conexão com o banco de dados foi perdida; reabrindo";
    // In place: the driver stays, and with it every query and model the
    // screens hold on it; their next statement runs on the new link.
    // Removing the connection instead deleted the driver under them, and the
    // next query a screen cleared crashed the program. What the screens
    // already read stays in the client's memory (the driver stores every
    // result), but the rows of a prepared statement are read through the
    // library's handle of the link they came from: closing that handle would
    // leave them pointing at nothing. So the lost link's handle is let go of
    // rather than closed (a few kilobytes per server restart), and only its
    // socket is shut.
    if (db.isOpen() && db.driver()) {
        const int fd = librarySocket(db);
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
        if (fd != kSocketUnknown)
            DriverState::markClosed(db.driver());
        else
            db.close();
    }
    if (!db.open()) {
        qWarning() << "reopenShopDb" << db.lastError().text();
        return false;
    }
    if (!prepareShopSession(db)) {
        db.close();
        return false;
    }
    ShopServerPing::lookNow();
    return true;
}

int shopLinkSocket(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen())
        return -1;
    const int fd = librarySocket(db);
    return fd == kSocketUnknown ? -1 : fd;
}

ShopLink shopLinkState(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen())
        return ShopLink::Down;
    const int fd = librarySocket(db);
    if (fd == kSocketUnknown)
        return ShopLink::Up;
    if (fd < 0)
        return ShopLink::Broken;
    // Between statements the server sends nothing: a socket with something
    // to read is one the server closed, or its last words before closing
    // (an error packet, as at an idle time-out).
    pollfd p{fd, short(POLLIN | POLLRDHUP), 0};
    if (::poll(&p, 1, 0) <= 0)
        return ShopLink::Up;
    if (p.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL))
        return ShopLink::Closed;
    unsigned char head[5] = {};
    const ssize_t n = ::recv(fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n == 5 && head[4] == 0xFF))
        return ShopLink::Closed;
    return ShopLink::Up;
}

bool shopServerAnswers(const QSqlDatabase &db, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return int(qMax<qint64>(1, timeoutMs - clock.elapsed())); };
    QByteArray head;
    const QString path = localSocketPath(db);
    if (!path.isEmpty()) {
        QLocalSocket s;
        s.connectToServer(path);
        if (!s.waitForConnected(left()))
            return false;
        while (head.size() < 5 && clock.elapsed() < timeoutMs && s.waitForReadyRead(left()))
            head += s.readAll();
        s.abort();
    } else {
        const QHostAddress address = addressOf(db.hostName());
        if (address.isNull())
            return false;
        QTcpSocket s;
        s.connectToHost(address, quint16(db.port() > 0 ? db.port() : 3306));
        if (!s.waitForConnected(left()))
            return false;
        while (head.size() < 5 && clock.elapsed() < timeoutMs && s.waitForReadyRead(left()))
            head += s.readAll();
        s.abort();
    }
    return isGreeting(head);
}

bool ensureShopDb(QSqlDatabase db)
{
    if (!db.isValid() || db.databaseName().isEmpty())
        return false;
    if (shopLinkState(db) == ShopLink::Up)
        return true;
    // A server that did not answer a moment ago is left to the connection
    // watch, which asks it without holding the screen.
    QElapsedTimer &failed = lastFailedTry();
    if (failed.isValid() && failed.elapsed() < kRetryPauseSecs * 1000) {
        ShopConnectionWatch::setReachable(false);
        return false;
    }

    if (!shopServerAnswers(db, kShopProbeMs) || !reopenShopDb(db)) {
        failed.start();
        ShopConnectionWatch::setReachable(false);
        return false;
    }
    failed.invalidate();
    ShopConnectionWatch::setReachable(true);
    return true;
}

bool checkShopDb(int timeoutMs, QSqlDatabase db)
{
    if (!ensureShopDb(db))
        return false;
    bool answered = false;
    {
        ShopStatementDeadline deadline(timeoutMs, db);
        QSqlQuery ping(db);
        answered = ping.exec(QStringLiteral("do 1"));
    }
    if (!answered) {
        // The link is cut: the connection watch opens it again when the
        // server answers, and until then the screens fail at once.
        lastFailedTry().start();
        ShopConnectionWatch::setReachable(false);
    }
    return answered;
}

void forgetFailedShopTry()
{
    lastFailedTry().invalidate();
}

void shopServerSilent()
{
    lastFailedTry().start();
    ShopConnectionWatch::setReachable(false);
}
