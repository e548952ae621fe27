// The shop's database connection: the one default connection that every
// screen and every data function runs on, and the one place that opens it,
// notices that it was lost and opens it again.
#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// The default connection as it stands (it is not opened here).
QSqlDatabase shopDb();

// Session settings every connection to the shop database needs: the
// character set, the SQL mode the statements were written for (strict: a
// value its column cannot hold is refused, never cut), one statement per
// text (a second statement stacked after a ";" is refused by the server),
// and the server's own limits for a statement and a lock wait below the
// link's read wait (shopStatementLimits). Each is read back; false when one
// did not take, and such a link must not be used.
[[nodiscard]] bool prepareShopSession(QSqlDatabase &db);
// The session mode of the shop's links.
extern const char *const kShopSqlMode;

// What the server itself gives up at on a link whose client waits
// readTimeoutSeconds for an answer (max_statement_time and
// innodb_lock_wait_timeout; a second below the client's wait): the server
// stops a statement, and undoes what it changed, before the client stops
// waiting, so that a write the client
// calls failed was not applied, and is not applied later either. A link
// without a read wait gets no statement limit and the server's usual lock
// wait.
constexpr int kServerLockWaitSecs = 50;
struct ShopStatementLimits {
    qint64 statementMs = 0; // 0: none
    int lockWaitSeconds = kServerLockWaitSecs;
};
ShopStatementLimits shopStatementLimits(int readTimeoutSeconds);

// Who the server knows a link as: its session's id and when the server
// started (after a restart the same ids name other sessions). Recorded when
// the link's session was prepared; invalid for a link not prepared here.
struct ShopSessionId {
    qlonglong connection = 0;
    qint64 serverStart = 0;
    bool isValid() const { return connection > 0; }
};
ShopSessionId shopSessionId(const QSqlDatabase &db);

// How the server reads the text of a statement on one link: what
// SqlStatement follows to find its placeholders, and the largest statement
// the server takes (max_allowed_packet).
struct ShopSessionRules {
    bool backslashEscapes = true; // a backslash escapes in a quoted string
    bool ansiQuotes = false;      // "x" is a name, not a string
    qint64 maxStatementBytes = 0; // 0 when not known
    bool operator==(const ShopSessionRules &o) const
    {
        return backslashEscapes == o.backslashEscapes && ansiQuotes == o.ansiQuotes;
    }
    bool operator!=(const ShopSessionRules &o) const { return !(*this == o); }
};
// The rules of db's link, as recorded when its session was prepared (or
// its mode set here); a link of which nothing is recorded is asked once.
// The client library's own view of backslashes (it follows the server's
// status of every answer) is checked each time: a mode changed behind our
// back is read again. False when the link is not open or cannot be asked.
bool shopSessionRules(const QSqlDatabase &db, ShopSessionRules *rules);
// Sets db's session mode and records what it means for reading statements;
// false (and the link's record dropped) when the server did not take it.
// The only way the program changes a link's mode after preparing it.
[[nodiscard]] bool setShopSessionMode(QSqlDatabase &db, const QString &mode);

// Opens the default connection on those values with the time-outs of the
// settings, and prepares its session. An open connection to the same place
// is kept as it is: screens that are open keep their queries on it. False
// with the server's text in *error when it cannot be opened.
bool openShopDb(const QString &host, int port, const QString &user, const QString &password,
                const QString &dbname, QString *error = nullptr);

// Whether an error says that the connection itself is gone (the server went
// away or restarted, the link broke, a read or write timed out), rather than
// that a statement was refused.
bool connectionLost(const QSqlError &error);

// Opens db again on its own values and prepares its session. Only between
// units of work: a transaction that was open on the lost connection is gone
// with it, and nothing is written in its place. The connection is opened
// again in place (the same driver), so that the models and queries screens
// hold on it stay valid: they keep what they read and read again on the new
// link.
bool reopenShopDb(QSqlDatabase &db);

// The client library the MySQL driver loaded: one of its functions by name
// (null when it is not loaded), and the library's handle of db's link (null
// when db has none or its driver is not the MySQL one). The program needs
// no development package of the library.
void *shopClientFunction(const char *name);
void *shopClientHandle(const QSqlDatabase &db);

// What the connection's socket says without waiting for the server.
enum class ShopLink {
    Up,     // open, and nothing says the server went away
    Closed, // the server closed the link (restart, crash, idle time-out)
    Broken, // the client library dropped it after a failed read or write
    Down,   // the connection is not open
};
ShopLink shopLinkState(const QSqlDatabase &db = shopDb());
// The client library's socket of db; negative when it has none (or the
// driver is not the MySQL one).
int shopLinkSocket(const QSqlDatabase &db);

// Whether the server of db answers a new connection (its greeting arrives)
// within timeoutMs: a server that is down or frozen costs at most that wait.
bool shopServerAnswers(const QSqlDatabase &db, int timeoutMs);

// Between units of work: a connection found lost is opened again, without
// ever freezing the screen on a server that does not answer: the server is
// first asked with a short bounded wait, and after such a try failed the
// next one waits kRetryPauseSecs (the connection watch keeps trying in the
// background meanwhile). True when the connection is open afterwards.
bool ensureShopDb(QSqlDatabase db = shopDb());
constexpr int kShopProbeMs = 700;

// Before a piece of work that must not wait long on the server (a sale): the
// link is made usable as ensureShopDb does, and the server must answer a
// round trip within timeoutMs, or the link is cut and the work not begun.
bool checkShopDb(int timeoutMs, QSqlDatabase db = shopDb());
// The connection watch reopened the connection after its own probe: the
// pause after a failed try no longer holds.
void forgetFailedShopTry();
constexpr int kRetryPauseSecs = 30;
// A statement of the screens' link waited its whole wait and no answer
// came: the next ones fail at once, without holding the screen for a
// probe, until the connection watch finds the server answering again.
void shopServerSilent();

// Time-outs of the connection, in seconds, from the installation's settings
// "database/connectTimeout" (5), "database/readTimeout" (5) and
// "database/writeTimeout" (5): no statement of the screens' link waits on
// the server longer than that, and one that does fails as a lost link, with
// the usual message, instead of freezing the screen. A server that is only
// slow answers within that wait: the ping shows the sign sooner, but never
// cuts a statement that waits.
constexpr int kShopStatementSecs = 5;
int shopStatementSeconds();
QString shopConnectOptions();
// The same with read and write time-outs of their own, for the connections
// of long reads (reports, imports, the upgrade), which run off the screen's
// thread.
QString shopConnectOptions(int readTimeoutSeconds);
