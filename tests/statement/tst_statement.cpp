/*
 * Runs SQL through SqlStatement and QueryUtility::exec against a live server and checks what is
 * stored, what comes back and how many round trips it took. The tests share one link, the
 * program's default connection. They change its sql_mode, fill tst_valores and sometimes kill the
 * link, so init() brings all three back to a known state before each test row. Where a statement
 * must not have reached the server, the proof is a pair of SessionCounters readings around the
 * call; the reading itself counts as one question, so a difference of 1 means nothing else was
 * sent. The last tests apply the same counting to OpeningCache, and then check that decimals
 * become exact centavos by every way of reading.
 */
#include "app/openingcache.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/sqlstatement.h"
#include "tests/support/sessioncounters.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

Q_DECLARE_METATYPE(QVariant)

namespace {

// Compares a value read from the server with the expected one. Types may differ between the two,
// so null is settled first, then numbers, and the rest is left to QVariant.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null equals only null. An empty string is not null, so a column that came back NULL instead
    // of '' fails here.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // One double is enough to compare both sides as numbers: the text "-1234.56" and the double
    // -1234.56 count as the same value.
    if (a.userType() == QMetaType::Double || b.userType() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        // No tolerance, on purpose: a double has to come back as the very number that was bound,
        // so writing it with too few digits fails the test.
        return x == y;
    }
    return a == b;
}

// The session modes every row runs under: the shop's own, and those that
// change how the server reads quotes and backslashes, or refuses more.
const QVector<QPair<const char *, const char *>> &modes()
{
    // The data functions that loop over this list make one row per mode, so a mode added here
    // multiplies their rows without further change. The first text only labels the row; the second
    // is what sql_mode is set to.
    static const QVector<QPair<const char *, const char *>> list{
        {"loja", kShopSqlMode},
        {"sem barras", "NO_ENGINE_SUBSTITUTION,NO_BACKSLASH_ESCAPES"},
        {"aspas ANSI", "NO_ENGINE_SUBSTITUTION,ANSI_QUOTES"},
        {"sem barras e aspas ANSI", "NO_BACKSLASH_ESCAPES,ANSI_QUOTES"},
        {"estrito", "STRICT_TRANS_TABLES,STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION"},
    };
    return list;
}

// A data row for every mode: "name @ mode", with the mode's text first.
QTestData &modeRow(const char *name, const QPair<const char *, const char *> &mode)
{
    // Since the mode is streamed here, a data function that uses this helper has to declare its
    // "mode" column before the others, and the caller goes on with the second column.
    return QTest::newRow(qPrintable(QStringLiteral("%1 @ %2").arg(QLatin1String(name), QLatin1String(mode.first))))
        << QString::fromLatin1(mode.second);
}

// Sets the mode through the program's own function. It returns false when the server refuses the
// mode, so callers wrap it in QVERIFY.
bool useMode(const QString &mode)
{
    QSqlDatabase db = shopDb();
    return setShopSessionMode(db, mode);
}

// Kills connection id from a connection of its own after delayMs, while the
// test's statement is still running on it.
class Killer
{
public:
    // The thread starts as soon as the object is built. A Qt database connection may only be used
    // in the thread that created it, so the connection is added, opened and closed inside the
    // lambda.
    Killer(qlonglong id, int delayMs)
        : m_thread([id, delayMs]() {
              {
                  // The inner block ends the life of db and of the query on it before
                  // removeDatabase, which needs that no handle to the connection is left. The
                  // fixed connection name means two Killers must not be alive at the same time.
                  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("killer"));
                  db.setHostName(TestDatabase::host());
                  db.setPort(TestDatabase::port());
                  db.setUserName(TestDatabase::user());
                  db.setPassword(TestDatabase::password());
                  if (db.open()) {
                      // The wait begins once this connection is open, so the time taken to connect
                      // does not eat into delayMs. If the open fails nothing is killed, and the
                      // tests notice because the link still works under its old id.
                      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                      QSqlQuery q(db);
                      q.exec(QStringLiteral("kill connection %1").arg(id));
                  }
                  db.close();
              }
              QSqlDatabase::removeDatabase(QStringLiteral("killer"));
          })
    {
    }
    // A std::thread destroyed while joinable ends the program, so the join is required. It also
    // makes the end of the enclosing block the point at which the kill has been sent.
    ~Killer() { m_thread.join(); }

private:
    std::thread m_thread;
};
} // namespace

// Qt Test runs the private slots in the order declared here: initTestCase once, then each test
// once for every row of its _data function, with init before every row. A _data function runs
// before init for its rows, so it can rely on the open database but not on a reset session.
class TestStatement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void placeholders_data();
    void placeholders();
    void modeChangedAfterPrepare();
    void injectionStaysData_data();
    void injectionStaysData();
    void refusedAtPrepare_data();
    void refusedAtPrepare();
    void linkTakesOneStatement();
    void sessionAsSetOrNotUsed();
    void overTheServersLimitIsRefused_data();
    void overTheServersLimitIsRefused();
    void theServersLimitToTheByte_data();
    void theServersLimitToTheByte();
    void bindingByNameIsLinear();
    void decimalsReadExactly_data();
    void decimalsReadExactly();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void oneRoundTripPerStatement();
    void writeResults();
    void lostLinkRetriesOnlyReads_data();
    void lostLinkRetriesOnlyReads();
    void openingCacheReadsOnce();
    void openingCacheFollowsTheProgramsWrites();

private:
    // Opened in initTestCase and used by every later step. The tests read connection ids and
    // session variables with programScalar, and the rows of tables with scalar.
    TestDatabase m_db;
};

void TestStatement::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // One column for each type under test, chosen by name in the rows. The (3) on datetime and
    // time keeps milliseconds; without it 13:45:07.123 would lose its .123. n starts at 0, so an
    // update that adds to it shows how often it ran.
    QVERIFY(m_db.exec(QStringLiteral(
        "create table tst_valores (id int auto_increment primary key, s varchar(4000), t mediumtext,"
        " b mediumblob, i bigint, u bigint unsigned, d double, m decimal(12,2), dt datetime(3), da date,"
        " tm time(3), ti tinyint, n int not null default 0) default charset=utf8mb4")));
    // A table no test is meant to change: one row with x = 1. A stacked delete or update that got
    // through would alter the row count or x. init() does not restore it, so the damage would show
    // in later checks as well.
    QVERIFY(m_db.exec(QStringLiteral("create table tst_canario (x int);\ninsert into tst_canario values (1)")));
}

void TestStatement::init()
{
    // The row before may have left the link killed or dropped, so it is reopened first; setting
    // the mode and clearing the table come after.
    QVERIFY(ensureShopDb());
    // The mode belongs to the session and outlives a test row, so each row starts again from the
    // shop's own.
    QVERIFY(useMode(QString::fromLatin1(kShopSqlMode)));
    QVERIFY(m_db.exec(QStringLiteral("delete from tst_valores")));
}

// Each row carries the value to bind and the value expected back. They differ where the column's
// type is not that of the bound value, as with a bool that returns as 1.
void TestStatement::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    for (const auto &mode : modes()) {
        // For the values that must come back unchanged: the same QVariant serves as input and as
        // expectation.
        auto same = [&mode](const char *name, const char *column, const QVariant &v) {
            modeRow(name, mode) << QString::fromLatin1(column) << v << v;
        };
        same("quotes", "s", QStringLiteral("O'Brien's \"pizza\" `x` ''"));
        // The last character is a backslash. Under backslash escapes, sent as it is, it would
        // escape the closing quote and the literal would run on into the rest of the statement.
        same("backslashes", "s", QStringLiteral("C:\\temp\\n \\' \\\\ fim\\"));
        same("nul inside", "s", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"));
        same("nul then quote", "s", QString(QChar(0)) + QStringLiteral("'); delete from tst_canario; -- "));
        same("control characters", "s", QStringLiteral("linha\r\nnova\ttab\x1a"));
        same("accents", "s", QStringLiteral("ação pão coração ñ ü €"));
        // These characters take four bytes in UTF-8, which MySQL's three-byte utf8 cannot hold;
        // both the table and the link have to be utf8mb4.
        same("emoji", "s", QStringLiteral("🍕 pizza 🍺"));
        // Text that looks like placeholders has to stay text: once a value is written into the
        // statement it must not be searched for placeholders again.
        same("placeholder text", "s", QStringLiteral(":id :idcaixa ? '?'"));
        // This row and the two after it keep '' and NULL apart: the empty string has to return as
        // an empty string, the null string and the invalid QVariant as NULL.
        same("empty string", "s", QString(QStringLiteral("")));
        same("null string", "s", QVariant(QString()));
        same("invalid value", "s", QVariant());
        QString longText;
        // Five characters a turn make 100,000 characters, or 140,000 bytes in UTF-8 because ç and
        // á take two each. That is beyond the varchar column and a plain text column, hence the
        // mediumtext.
        for (int i = 0; i < 20000; ++i)
            longText += QStringLiteral("çá'\\%1").arg(i % 10);
        same("long text", "t", longText);
        same("negative", "i", qlonglong(-42));
        same("int", "i", 7);
        same("bigint min", "i", std::numeric_limits<qlonglong>::min());
        same("bigint max", "i", std::numeric_limits<qlonglong>::max());
        // 18446744073709551615 fits only an unsigned 64-bit number, so a path through a signed
        // integer would turn it into -1.
        same("unsigned max", "u", std::numeric_limits<qulonglong>::max());
        // The five doubles need up to 17 significant digits to be read back as the same number,
        // and cover very small and very large exponents.
        same("double tenth", "d", 0.1);
        same("double third", "d", 1.0 / 3);
        same("double tiny", "d", -1e-300);
        same("double huge", "d", 1.7976931348623157e308);
        same("double long", "d", 123456789.12345679);
        modeRow("decimal as text", mode) << QStringLiteral("m") << QVariant(QStringLiteral("-1234.56"))
                                         << QVariant(-1234.56);
        modeRow("decimal from double", mode) << QStringLiteral("m") << QVariant(12.3) << QVariant(12.3);
        same("datetime", "dt", QDateTime(QDate(2026, 12, 27), QTime(13, 45, 7, 123)));
        same("date", "da", QDate(2024, 2, 29));
        same("time", "tm", QTime(23, 59, 58, 250));
        // All 256 byte values in one blob, so the nul, both quotes, the backslash and bytes that
        // are not valid UTF-8 are covered together.
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        same("every byte", "b", all);
        // The length is given because the data starts with a nul: without it QByteArray would stop
        // there and be empty.
        same("bytes with quotes", "b", QByteArray("\0'\\\"\xff", 5));
        same("empty bytes", "b", QByteArray(""));
        modeRow("bool", mode) << QStringLiteral("ti") << QVariant(true) << QVariant(1);
        // A character is text, as the prepared statement writes it.
        modeRow("char", mode) << QStringLiteral("s") << QVariant::fromValue('a') << QVariant(QStringLiteral("a"));
        modeRow("quote char", mode) << QStringLiteral("s") << QVariant::fromValue('\'') << QVariant(QStringLiteral("'"));
        modeRow("signed char", mode) << QStringLiteral("s") << QVariant::fromValue(static_cast<signed char>('A'))
                                     << QVariant(QStringLiteral("A"));
        modeRow("unsigned char", mode) << QStringLiteral("s") << QVariant::fromValue(static_cast<unsigned char>('B'))
                                       << QVariant(QStringLiteral("B"));
        modeRow("QChar", mode) << QStringLiteral("s") << QVariant(QChar(0x00e7)) << QVariant(QStringLiteral("ç"));
    }
}

// Writes the value with SqlStatement, reads it back by two routes, stores it again with a prepared
// QSqlQuery to compare the bytes, and last looks the row up by the same value. Null and empty
// values pass through the same steps apart from the final look-up, which nulls skip.
void TestStatement::valuesRoundTrip()
{
    QFETCH(QString, mode);
    QFETCH(QString, column);
    QVERIFY(useMode(mode));
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    SqlStatement insert;
    // A placeholder stands for a value and never for a column name, so the name is put in with
    // arg(). It comes from the rows above, not from input.
    QVERIFY(insert.prepare(QStringLiteral("insert into tst_valores (%1) values (:v)").arg(column)));
    insert.bindValue(QStringLiteral(":v"), value);
    QVERIFY2(QueryUtility::exec(insert), qPrintable(insert.lastError().text()));
    QCOMPARE(insert.numRowsAffected(), 1);
    const int id = insert.lastInsertId().toInt();
    QVERIFY(id > 0);

    // Read back through both protocols: the screens rely on the types the
    // prepared reads gave.
    SqlStatement text;
    QVERIFY(text.prepare(QStringLiteral("select %1 from tst_valores where id=:id").arg(column)));
    text.bindValue(QStringLiteral(":id"), id);
    QVERIFY2(QueryUtility::exec(text), qPrintable(text.lastError().text()));
    QVERIFY(text.next());
    QSqlQuery prepared;
    QVERIFY(prepared.prepare(QStringLiteral("select %1 from tst_valores where id=?").arg(column)));
    prepared.addBindValue(id);
    QVERIFY(prepared.exec() && prepared.next());

    const QVariant got = text.value(0);
    QVERIFY2(sameValue(got, expected), qPrintable(QStringLiteral("%1 != %2").arg(got.toString(), expected.toString())));
    QVERIFY(sameValue(prepared.value(0), expected));
    // Equal values are not enough: a reader that asks for the type, or tests for null, must get
    // the same answer from both ways of reading.
    QCOMPARE(got.userType(), prepared.value(0).userType());
    QCOMPARE(got.isNull(), prepared.value(0).isNull());

    // The prepared statement stores the same bytes (but for a bool, which
    // it writes as the text "true").
    if (column != QLatin1String("ti")) {
        QSqlQuery byPrepare;
        QVERIFY(byPrepare.prepare(QStringLiteral("insert into tst_valores (%1) values (?)").arg(column)));
        byPrepare.addBindValue(value);
        QVERIFY2(byPrepare.exec(), qPrintable(byPrepare.lastError().text()));
        SqlStatement both;
        // hex() of NULL and of '' both turn into an empty QString, so the "is null" flag is joined
        // to it: '' gives "0" and NULL gives "1". Ordering by id puts the row written by
        // SqlStatement first, as it was inserted first.
        QVERIFY(both.prepare(QStringLiteral("select hex(%1), %1 is null from tst_valores where id in (:a, :b) order by id")
                                 .arg(column)));
        both.bindValue(QStringLiteral(":a"), id);
        both.bindValue(QStringLiteral(":b"), byPrepare.lastInsertId());
        QVERIFY(QueryUtility::exec(both) && both.next());
        const QString ours = both.value(0).toString() + both.value(1).toString();
        QVERIFY(both.next());
        QCOMPARE(ours, both.value(0).toString() + both.value(1).toString());
        // The second copy has to go before the look-up below, which expects to find exactly one
        // row with this value.
        QVERIFY(m_db.exec(QStringLiteral("delete from tst_valores where id=%1").arg(byPrepare.lastInsertId().toInt())));
    }

    // The same value finds its row in a where clause.
    if (!expected.isNull() && column != QLatin1String("t")) {
        // Nulls are left out because in SQL "column = NULL" is never true, so the count would be 0
        // however well the value was written.
        SqlStatement find;
        QVERIFY(find.prepare(QStringLiteral("select count(*) from tst_valores where %1=:v").arg(column)));
        find.bindValue(QStringLiteral(":v"), value);
        QVERIFY(QueryUtility::exec(find) && find.next());
        QCOMPARE(find.value(0).toInt(), 1);
    }
}

// Each row gives a statement, its values by name or by position, and the text that has to come
// back. The text shows which marks were taken as placeholders and which were left alone.
void TestStatement::placeholders_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("named");
    QTest::addColumn<QVariantList>("positional");
    QTest::addColumn<QString>("expected");

    // Read alike in every mode.
    for (const auto &mode : modes()) {
        // :id is the beginning of the other two names. Each name has to be read to its full
        // length; plain replacement of :id by 1 would leave "1caixa" and "1_" behind.
        modeRow("prefix names", mode) << QStringLiteral("select concat(:id, '-', :idcaixa, '-', :id_)")
                                      << QVariantMap{{QStringLiteral(":id"), 1}, {QStringLiteral(":idcaixa"), 22},
                                                     {QStringLiteral(":id_"), 333}}
                                      << QVariantList() << QStringLiteral("1-22-333");
        // The name :a is bound once and used twice, so one value has to fill both places.
        modeRow("name repeated", mode) << QStringLiteral("select concat(:a, :b, :a)")
                                       << QVariantMap{{QStringLiteral(":a"), QStringLiteral("x")},
                                                      {QStringLiteral(":b"), QStringLiteral("y")}}
                                       << QVariantList() << QStringLiteral("xyx");
        // Only the last :id is outside a literal. The doubled quote in 'it''s :id' does not end
        // that literal, so the pieces are ":id", "it's :id", "?" and 5, joined as ":idit's :id?5".
        modeRow("inside literals", mode) << QStringLiteral("select concat(':id', 'it''s :id', '?', :id)")
                                         << QVariantMap{{QStringLiteral(":id"), 5}} << QVariantList()
                                         << QStringLiteral(":idit's :id?5");
        modeRow("quoted name", mode) << QStringLiteral("select `:x` from (select :x as `:x`) t")
                                     << QVariantMap{{QStringLiteral(":x"), 9}} << QVariantList() << QStringLiteral("9");
        // All three comment styles hold a placeholder and a semicolon. None of them may ask for a
        // value or count as the start of a second statement; only :b is bound.
        modeRow("comments", mode) << QStringLiteral("select /* :a ? ; */ :b -- :c ? ;\n # :d ;\n")
                                  << QVariantMap{{QStringLiteral(":b"), QStringLiteral("só b")}} << QVariantList()
                                  << QStringLiteral("só b");
        modeRow("optimizer hint", mode) << QStringLiteral("select /*+ :a */ :b")
                                        << QVariantMap{{QStringLiteral(":b"), 2}} << QVariantList() << QStringLiteral("2");
        // The colon of := is an operator of the server and not the start of a name.
        modeRow("assignment", mode) << QStringLiteral("select @tst := :a") << QVariantMap{{QStringLiteral(":a"), 4}}
                                    << QVariantList() << QStringLiteral("4");
        modeRow("positional", mode) << QStringLiteral("select concat(?, '?', ?)") << QVariantMap()
                                    << QVariantList{QStringLiteral("p"), 2} << QStringLiteral("p?2");
        // The value brings its own minus right behind the one in the text. The two must still mean
        // 1 - (-5), which is 6, and not begin a comment.
        modeRow("minus before a negative", mode) << QStringLiteral("select 1 -:v")
                                                 << QVariantMap{{QStringLiteral(":v"), -5}} << QVariantList()
                                                 << QStringLiteral("6");
    }
    // Read as each mode has the server read them: a backslash escapes only
    // with backslash escapes, and "x" is a name under ANSI_QUOTES.
    const auto row = [](const char *name, const char *mode, const char *sql, const char *expected) {
        // These rows run under one fixed mode each and bind only :id, as 5, so a 5 in the answer
        // marks where a placeholder was seen.
        QTest::newRow(name) << QString::fromLatin1(mode) << QString::fromUtf8(sql)
                            << QVariantMap{{QStringLiteral(":id"), 5}} << QVariantList() << QString::fromUtf8(expected);
    };
    // The server sees 'a\':id'. With backslash escapes the \' is a quote inside the literal, so
    // the first :id is text and only the second is bound: a':id followed by 5.
    row("backslash escapes a quote", "NO_ENGINE_SUBSTITUTION", "select concat('a\\':id', :id)", "a':id5");
    row("backslash in a double-quoted string", "NO_ENGINE_SUBSTITUTION", "select concat(\"b\\\":id\", :id)",
        "b\":id5");
    row("backslash ends a string", "NO_BACKSLASH_ESCAPES", "select concat('a\\', :id)", "a\\5");
    row("backslash ends a double-quoted string", "NO_BACKSLASH_ESCAPES", "select concat(\"a\\\", :id)", "a\\5");
    // Under ANSI_QUOTES the double quotes hold a name, and a backslash escapes nothing in a name
    // even while it does in strings. The name ends at the quote after the backslash; read
    // otherwise, the quote would stay open.
    row("double quotes name a column", "ANSI_QUOTES", "select :id as \"n\\\"", "5");
    row("double quotes name a column, no escapes", "ANSI_QUOTES,NO_BACKSLASH_ESCAPES",
        "select concat('x\\', :id) as \"n:id\"", "x\\5");
}

// Each row fills either the named values or the positional ones, so one of the two loops below
// does nothing.
void TestStatement::placeholders()
{
    QFETCH(QString, mode);
    QFETCH(QString, sql);
    QFETCH(QVariantMap, named);
    QFETCH(QVariantList, positional);
    QFETCH(QString, expected);

    QVERIFY(useMode(mode));
    SqlStatement q;
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        q.bindValue(it.key(), it.value());
    for (const QVariant &v : positional)
        q.addBindValue(v);
    QVERIFY2(QueryUtility::exec(q), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), expected);
    // lastQuery gives back the text as it was prepared, placeholders included, and not the text
    // with the values written in.
    QCOMPARE(q.lastQuery(), sql);
}

void TestStatement::modeChangedAfterPrepare()
{
    // Prepared under the shop's mode, sent after the link's mode changed:
    // the text is read again under the new one, and one that holds other
    // placeholders there is refused rather than sent.
    SqlStatement same;
    // This text has no backslash, so it reads the same under both modes and has to run after the
    // change.
    QVERIFY(same.prepare(QStringLiteral("select concat('x', :id)")));
    same.bindValue(QStringLiteral(":id"), 5);
    SqlStatement other;
    // Under the shop's mode this has one placeholder, the last :id. Without backslash escapes 'a\'
    // is already complete, the first :id becomes a placeholder and the final quote opens a literal
    // that never ends.
    QVERIFY(other.prepare(QStringLiteral("select concat('a\\':id', :id)")));
    other.bindValue(QStringLiteral(":id"), 5);
    QVERIFY(useMode(QStringLiteral("NO_BACKSLASH_ESCAPES")));
    QVERIFY2(QueryUtility::exec(same), qPrintable(same.lastError().text()));
    QVERIFY(same.next());
    QCOMPARE(same.value(0).toString(), QStringLiteral("x5"));
    // Read before the call and again after it. The second reading is the one question allowed, so
    // the refusal happened without sending anything.
    const SessionCounters before = SessionCounters::read();
    QVERIFY(!QueryUtility::exec(other));
    QCOMPARE(SessionCounters::read().questions - before.questions, 1);

    // A mode set behind the program's back is seen by the client library
    // (backslashes), and read again.
    QSqlQuery raw;
    // A plain SET, so setShopSessionMode takes no part in it. The statement refused above is then
    // run again without another prepare or bind: a refusal leaves it usable once the mode suits
    // its text.
    QVERIFY(raw.exec(QStringLiteral("SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'")));
    QVERIFY(QueryUtility::exec(other));
    QVERIFY(other.next());
    QCOMPARE(other.value(0).toString(), QStringLiteral("a':id5"));
}

// Texts that would change the statement's meaning if they got out of their quotes: some close the
// literal and add a delete, some make the condition true for every row.
void TestStatement::injectionStaysData_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("attack");
    for (const auto &mode : modes()) {
        modeRow("close and stack", mode) << QStringLiteral("x'); delete from tst_canario; --  ");
        // Escaping just the quote would give \\' here. Under backslash escapes that is an escaped
        // backslash followed by a real closing quote, so the backslash needs escaping too.
        modeRow("backslash quote", mode) << QStringLiteral("\\'; delete from tst_canario; #");
        modeRow("always true", mode) << QStringLiteral("' or '1'='1");
        modeRow("double quote", mode) << QStringLiteral("\" or 1=1 or \"");
        modeRow("nul then quote", mode) << QString(QChar(0)) + QStringLiteral("' or 1=1 -- ");
        modeRow("nul, close and stack", mode) << QString(QChar(0)) + QStringLiteral("'); delete from tst_canario; -- ");
        modeRow("multibyte before quote", mode) << QStringLiteral("\xbf' or 1=1 -- ");
        modeRow("backslash then nul", mode) << QStringLiteral("\\") + QString(QChar(0)) + QStringLiteral("' or 1=1 #");
        modeRow("executable comment", mode) << QStringLiteral("'/*! or 1=1 */ '");
    }
}

// Puts the text through an insert, a select and an update, and checks after each that it touched
// just its own row.
void TestStatement::injectionStaysData()
{
    QFETCH(QString, mode);
    QFETCH(QString, attack);
    QVERIFY(useMode(mode));
    // Two more rows for a widened condition to catch. The empty one would also match if the
    // literal were closed straight away, as in s=''.
    QVERIFY(m_db.exec(QStringLiteral("insert into tst_valores (s) values ('outro'), ('')")));
    SqlStatement insert;
    QVERIFY(insert.prepare(QStringLiteral("insert into tst_valores (s, n) values (:s, 1)")));
    insert.bindValue(QStringLiteral(":s"), attack);
    QVERIFY2(QueryUtility::exec(insert), qPrintable(insert.lastError().text()));
    // The two rows above and the new one. A failed or repeated insert would give another number.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from tst_valores")).toInt(), 3);

    SqlStatement find;
    QVERIFY(find.prepare(QStringLiteral("select s from tst_valores where s=:s")));
    find.bindValue(QStringLiteral(":s"), attack);
    QVERIFY(QueryUtility::exec(find));
    QCOMPARE(find.size(), 1);
    QVERIFY(find.next());
    QCOMPARE(find.value(0).toString(), attack);

    // A write's clause keeps its meaning: only the attack's own row.
    SqlStatement update;
    QVERIFY(update.prepare(QStringLiteral("update tst_valores set n=n+10 where s=:s")));
    update.bindValue(QStringLiteral(":s"), attack);
    QVERIFY(QueryUtility::exec(update));
    QCOMPARE(update.numRowsAffected(), 1);
    // The row started with n = 1 and gets 10, the other two stay at 0, so the sum is 11. Had the
    // condition matched every row it would be 31.
    QCOMPARE(m_db.scalar(QStringLiteral("select sum(n) from tst_valores")).toInt(), 11);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from tst_canario")).toInt(), 1);
}

// Texts that must be turned down before any value is bound: more than one statement, comments the
// server would execute, and comments or quotes that never end.
void TestStatement::refusedAtPrepare_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("stacked") << QStringLiteral("select :a; update tst_canario set x=x+1");
    // The first semicolon is inside a literal and harmless; the second one really separates two
    // statements. The literal must not hide it.
    QTest::newRow("stacked after a literal") << QStringLiteral("select ';'; update tst_canario set x=x+1");
    // A semicolon at the very end is refused too, although nothing follows it, so statements have
    // to be written without one.
    QTest::newRow("trailing semicolon") << QStringLiteral("update tst_canario set x=x+:a;");
    // This looks like a comment but MySQL executes its content, so its :a could be neither skipped
    // nor bound with certainty. The next two rows are its versioned and MariaDB forms.
    QTest::newRow("executable comment") << QStringLiteral("select 1 /*! , :a */");
    QTest::newRow("versioned executable comment") << QStringLiteral("select 1 /*!50000 , (select x from tst_canario) */");
    QTest::newRow("MariaDB executable comment") << QStringLiteral("select 1 /*M! , :a */");
    QTest::newRow("open comment") << QStringLiteral("select 1 /* :a");
    QTest::newRow("open quote") << QStringLiteral("select 'a, :a");
}

void TestStatement::refusedAtPrepare()
{
    QFETCH(QString, sql);
    // The answer must not depend on how the mode treats quotes and backslashes, so the loop runs
    // every text under all the modes.
    for (const auto &mode : modes()) {
        QVERIFY(useMode(QString::fromLatin1(mode.second)));
        SqlStatement q;
        QVERIFY2(!q.prepare(sql), mode.first);
        QVERIFY(!q.lastError().text().isEmpty());
        // Binding and running after a failed prepare has to be harmless: exec returns false, so a
        // caller that ignored the result of prepare still sends nothing.
        q.bindValue(QStringLiteral(":a"), 1);
        QVERIFY(!QueryUtility::exec(q));
    }
    // Still 1 after all the modes; each update that got through would have added 1.
    QCOMPARE(m_db.scalar(QStringLiteral("select x from tst_canario")).toInt(), 1);
}

void TestStatement::linkTakesOneStatement()
{
    // Whatever builds the text, the shop's link runs one statement of it.
    QSqlQuery raw;
    // A plain QSqlQuery is used so that SqlStatement's own check plays no part: the link itself
    // has to refuse the text.
    QVERIFY(!raw.exec(QStringLiteral("select 1; update tst_canario set x=x+1")));
    QVERIFY(ensureShopDb());
    QCOMPARE(m_db.scalar(QStringLiteral("select x from tst_canario")).toInt(), 1);
    // A compound statement is one statement.
    QVERIFY(raw.exec(QStringLiteral("begin not atomic declare v int default 1; select v; end")));
}

// Compares the session as the server reports it with what the program set and with what
// shopSessionRules reads, then kills the link to see that a dead session is reported and replaced.
void TestStatement::sessionAsSetOrNotUsed()
{
    QSqlDatabase db = shopDb();
    QCOMPARE(m_db.programScalar(QStringLiteral("select @@session.sql_mode")).toString(),
             QString::fromLatin1(kShopSqlMode));
    QCOMPARE(m_db.programScalar(QStringLiteral("select @@session.character_set_connection")).toString(),
             QStringLiteral("utf8mb4"));
    ShopSessionRules rules;
    QVERIFY(shopSessionRules(db, &rules));
    QVERIFY(rules.backslashEscapes);
    QVERIFY(!rules.ansiQuotes);
    // This number is the limit a statement's length is measured against, so it has to be the value
    // of this session.
    QCOMPARE(rules.maxStatementBytes,
             m_db.programScalar(QStringLiteral("select @@session.max_allowed_packet")).toLongLong());
    // The server rejects a mode it does not know, and the function has to pass that on as false.
    QVERIFY(!setShopSessionMode(db, QStringLiteral("NO_SUCH_MODE")));

    // A link whose session cannot be prepared (it is gone) is not used.
    const qlonglong id = m_db.programScalar(QStringLiteral("select connection_id()")).toLongLong();
    {
        // The object lives only for this block: its destructor waits for the thread, so the kill
        // has been sent before the next line uses the link.
        Killer killer(id, 0);
    }
    // This call reports the dead link and does not reopen it. Reopening is left to ensureShopDb,
    // and the new connection id below shows that it happened.
    QVERIFY(!prepareShopSession(db));
    QVERIFY(ensureShopDb());
    QVERIFY(m_db.programScalar(QStringLiteral("select connection_id()")).toLongLong() != id);
}

void TestStatement::overTheServersLimitIsRefused_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("fits");
    // The sizes follow the server's own setting, so the rows work for different limits. The two
    // refused values grow to limit + 2000 bytes when written; the blob that fits grows to limit -
    // 2000, which leaves room for the rest of the statement.
    const qlonglong limit = m_db.programScalar(QStringLiteral("select @@session.max_allowed_packet")).toLongLong();
    // Quotes are escaped to two bytes each, bytes written as two hex digits.
    QTest::newRow("text of quotes") << QVariant(QString(int(limit / 2 + 1000), QLatin1Char('\''))) << false;
    QTest::newRow("blob") << QVariant(QByteArray(int(limit / 2 + 1000), '\xab')) << false;
    QTest::newRow("blob that fits") << QVariant(QByteArray(int(limit / 2 - 1000), '\xab')) << true;
}

void TestStatement::overTheServersLimitIsRefused()
{
    QFETCH(QVariant, value);
    QFETCH(bool, fits);
    // Read before the counters, so that this query is not counted between the two readings.
    const qlonglong id = m_db.programScalar(QStringLiteral("select connection_id()")).toLongLong();
    const SessionCounters before = SessionCounters::read();
    SqlStatement q;
    QVERIFY(q.prepare(QStringLiteral("insert into tst_valores (%1) values (:v)")
                          .arg(value.userType() == QMetaType::QByteArray ? QStringLiteral("b") : QStringLiteral("t"))));
    q.bindValue(QStringLiteral(":v"), value);
    const bool ok = QueryUtility::exec(q);
    // Taken right after exec, before the row count and the id are asked for, since such queries
    // could raise the counters.
    const SessionCounters after = SessionCounters::read();
    QCOMPARE(ok, fits);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from tst_valores")).toInt(), fits ? 1 : 0);
    if (!fits) {
        // Refused before sending (the link's only statement since is the
        // reading of its counters): the link was never dropped.
        QVERIFY(!connectionLost(q.lastError()));
        // A statement error, not a connection error: a caller that reconnects and tries again on a
        // lost link must not do so for a statement that will never fit.
        QCOMPARE(q.lastError().type(), QSqlError::StatementError);
        QCOMPARE(after.questions - before.questions, 1);
    }
    // The same id means the link was neither dropped nor reopened, whether the value fitted or
    // not.
    QCOMPARE(m_db.programScalar(QStringLiteral("select connection_id()")).toLongLong(), id);
}

void TestStatement::theServersLimitToTheByte_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("pastTheLimit");
    // The server takes a statement while it and its command byte stay below
    // max_allowed_packet: max_allowed_packet - 2 bytes run, one more byte
    // would drop the link.
    for (const QString &c : {QStringLiteral("x"), QStringLiteral("€")}) {
        // "€" takes three bytes in UTF-8 but is one QChar. A limit counted in characters would
        // pass the first kind of row and fail the second.
        const QByteArray kind = c == QLatin1String("x") ? "one byte each" : "three bytes each";
        QTest::newRow("the largest statement, characters of " + kind) << c << 0;
        QTest::newRow("one byte more, characters of " + kind) << c << 1;
    }
}

// Builds a statement of an exact length in bytes and runs it: at the limit it must be accepted,
// one byte above it must be refused without being sent.
void TestStatement::theServersLimitToTheByte()
{
    QFETCH(QString, character);
    QFETCH(int, pastTheLimit);
    const qlonglong limit = m_db.programScalar(QStringLiteral("select @@session.max_allowed_packet")).toLongLong();
    QVERIFY(limit > 1000);
    // In bytes of the finished statement. With a limit of 1,048,576 the accepted row is 1,048,574
    // bytes long and the refused one 1,048,575.
    const qint64 target = limit - 2 + pastTheLimit;
    const QString sql = QStringLiteral("select length(:v)");
    // Gives the length in UTF-8 bytes of the statement with its value written in, without sending
    // it. A failed render gives -1, which makes the length without the value negative and stops
    // the test at its check.
    const auto rendered = [&sql](const QString &value) {
        SqlStatement q;
        q.prepare(sql);
        q.bindValue(QStringLiteral(":v"), value);
        QString text, error;
        return q.render(&text, &error) ? qint64(text.toUtf8().size()) : qint64(-1);
    };
    // What the statement is without its value's characters.
    const qint64 empty = rendered(QStringLiteral("x")) - 1;
    QVERIFY(empty > 0);
    // A value that makes the statement exactly target bytes long.
    const qint64 each = character.toUtf8().size();
    // Fills with whole characters and tops up with one-byte x for what is left. With 10 bytes to
    // fill and "€", that is three of them (9 bytes) and one x.
    QString value(int((target - empty) / each), character.at(0));
    value += QString(int((target - empty) % each), QLatin1Char('x'));
    QCOMPARE(rendered(value), target);

    const qlonglong id = m_db.programScalar(QStringLiteral("select connection_id()")).toLongLong();
    SqlStatement q;
    QVERIFY(q.prepare(sql));
    q.bindValue(QStringLiteral(":v"), value);
    const SessionCounters before = SessionCounters::read();
    const bool ok = QueryUtility::exec(q);
    const SessionCounters after = SessionCounters::read();
    if (pastTheLimit) {
        // Refused here, never sent: the link stays as it was.
        QVERIFY(!ok);
        QVERIFY(!connectionLost(q.lastError()));
        QCOMPARE(q.lastError().type(), QSqlError::StatementError);
        QCOMPARE(after.questions - before.questions, 1);
    } else {
        // Sent and run, all of it.
        QVERIFY2(ok, qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        // The server's length() counts bytes, so the comparison is with the UTF-8 size; a value
        // cut short on the way would show here.
        QCOMPARE(q.value(0).toLongLong(), qlonglong(value.toUtf8().size()));
    }
    QCOMPARE(m_db.programScalar(QStringLiteral("select connection_id()")).toLongLong(), id);
}

// Guards the cost of binding by name: doing it for many placeholders must take time in proportion
// to their number.
void TestStatement::bindingByNameIsLinear()
{
    // 20,000 placeholders by name: a look-up along the list for each would
    // take seconds.
    QStringList names;
    for (int i = 0; i < 20000; ++i)
        names << QStringLiteral(":p%1").arg(i);
    const QString sql = QStringLiteral("select length(concat(%1))").arg(names.join(QLatin1Char(',')));
    SqlStatement q;
    QVERIFY(q.prepare(sql));
    // The work of binding and rendering, not the moments a busy machine
    // kept the thread waiting.
    TestHelpers::ThreadCpuTimer clock;
    // Binding and rendering are both timed, prepare is not. Walking the list for each name would
    // mean about 200 million comparisons for 20,000 names.
    for (int i = 0; i < 20000; ++i)
        q.bindValue(names.at(i), QStringLiteral("x"));
    QString text, error;
    QVERIFY(q.render(&text, &error));
    QVERIFY2(clock.elapsedMs() < 1000, qPrintable(QString::number(clock.elapsedMs())));
    QVERIFY2(QueryUtility::exec(q), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    // One x for each placeholder, so the length 20,000 shows that every one of them got its value.
    QCOMPARE(q.value(0).toInt(), 20000);
}

// Each row binds its value to :s. The rows fail for different reasons, but all have to fail on the
// program's side.
void TestStatement::refusedBeforeSending_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    // Only :s gets a value. The :i left without one has to stop the statement instead of being
    // sent as NULL.
    QTest::newRow("unbound placeholder") << QStringLiteral("insert into tst_valores (s, i) values (:s, :i)")
                                         << QVariant(QStringLiteral("a"));
    // SQL has no way to write NaN or infinity as a number, so this row and the next cannot be
    // turned into text.
    QTest::newRow("not a number") << QStringLiteral("insert into tst_valores (d) values (:s)")
                                  << QVariant(std::nan(""));
    QTest::newRow("infinity") << QStringLiteral("insert into tst_valores (d) values (:s)")
                              << QVariant(std::numeric_limits<double>::infinity());
    // A list has no single value to write in the place of one placeholder.
    QTest::newRow("list") << QStringLiteral("insert into tst_valores (s) values (:s)")
                          << QVariant(QVariantList{1, 2});
    QTest::newRow("open quote") << QStringLiteral("insert into tst_valores (s) values ('a, :s)")
                                << QVariant(QStringLiteral("a"));
}

void TestStatement::refusedBeforeSending()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    const SessionCounters before = SessionCounters::read();
    SqlStatement q;
    // The result is not checked because the rows differ: the open quote fails here already, while
    // the others are stopped by the exec below.
    q.prepare(sql);
    q.bindValue(QStringLiteral(":s"), value);
    QVERIFY(!QueryUtility::exec(q));
    QVERIFY(!q.lastError().text().isEmpty());
    // Nothing reached the server: only the counters' own statement.
    QCOMPARE(SessionCounters::read().questions - before.questions, 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from tst_valores")).toInt(), 0);
}

// Runs one prepared object five times with new values. A server-side prepare would add its own
// trips, so prepares and resets are counted next to the questions.
void TestStatement::oneRoundTripPerStatement()
{
    SqlStatement q;
    QVERIFY(q.prepare(QStringLiteral("insert into tst_valores (s, i) values (:s, :i)")));
    const SessionCounters before = SessionCounters::read();
    for (int i = 0; i < 5; ++i) {
        // Binding a name again replaces its value; neither a new prepare nor any clearing is
        // needed between the runs.
        q.bindValue(QStringLiteral(":s"), QStringLiteral("linha %1").arg(i));
        q.bindValue(QStringLiteral(":i"), i);
        QVERIFY(QueryUtility::exec(q));
    }
    const SessionCounters after = SessionCounters::read();
    // Five statements and the counters' own.
    QCOMPARE(after.questions - before.questions, 6);
    QCOMPARE(after.prepares - before.prepares, 0);
    QCOMPARE(after.resets - before.resets, 0);
    // The list 0 to 4 shows that each run stored its own values and none repeated those of the run
    // before.
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(i order by i) from tst_valores")).toString(),
             QStringLiteral("0,1,2,3,4"));
}

void TestStatement::writeResults()
{
    // Two rows have n = 1 and one has n = 2, so the update below must report 2 rows and not 3.
    QVERIFY(m_db.exec(QStringLiteral("insert into tst_valores (s, n) values ('a', 1), ('b', 1), ('c', 2)")));
    SqlStatement update;
    QVERIFY(update.prepare(QStringLiteral("update tst_valores set n=n+10 where n=:n")));
    update.bindValue(QStringLiteral(":n"), 1);
    QVERIFY(QueryUtility::exec(update));
    QCOMPARE(update.numRowsAffected(), 2);
    QVERIFY(!update.isSelect());

    SqlStatement insert;
    QVERIFY(insert.prepare(QStringLiteral("insert into tst_valores (s) values (?)")));
    insert.addBindValue(QStringLiteral("d"));
    QVERIFY(QueryUtility::exec(insert));
    QCOMPARE(insert.lastInsertId().toLongLong(),
             m_db.scalar(QStringLiteral("select max(id) from tst_valores")).toLongLong());

    // A refused statement reports the server's error.
    SqlStatement bad;
    // prepare only reads the text and does not ask the server, so an unknown table passes here and
    // is found out at exec.
    QVERIFY(bad.prepare(QStringLiteral("insert into tst_sem_tabela (s) values (:s)")));
    bad.bindValue(QStringLiteral(":s"), QStringLiteral("x"));
    QVERIFY(!QueryUtility::exec(bad));
    // 1146 is MySQL's code for a table that does not exist; it has to arrive unchanged from the
    // server.
    QCOMPARE(bad.lastError().nativeErrorCode(), QStringLiteral("1146"));
}

void TestStatement::lostLinkRetriesOnlyReads_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("read");
    // sleep(1) keeps the statement running for a second on its one row, so a kill after 300 ms
    // strikes while it is at work.
    QTest::newRow("read") << QStringLiteral("select s, sleep(1) from tst_valores where s=:s") << true;
    // Here sleep is part of the condition, so the kill comes before the row is changed. n stays 0
    // unless the update is sent a second time.
    QTest::newRow("write") << QStringLiteral("update tst_valores set n=n+1 where s=:s and sleep(1)=0") << false;
}

void TestStatement::lostLinkRetriesOnlyReads()
{
    QFETCH(QString, sql);
    QFETCH(bool, read);
    // Exactly one matching row: with none, sleep would not be called and the statement could
    // finish before the kill.
    QVERIFY(m_db.exec(QStringLiteral("insert into tst_valores (s) values ('alvo')")));
    const qlonglong id = m_db.programScalar(QStringLiteral("select connection_id()")).toLongLong();
    SqlStatement q;
    QVERIFY(q.prepare(sql));
    q.bindValue(QStringLiteral(":s"), QStringLiteral("alvo"));
    bool ok = false;
    {
        // Declared before exec so that its waiting time runs alongside the statement; the block's
        // end then waits for the thread.
        Killer killer(id, 300);
        ok = QueryUtility::exec(q);
    }
    QVERIFY(ensureShopDb());
    // A changed id proves that the kill took effect; otherwise the read row would pass without any
    // retry.
    QVERIFY(m_db.programScalar(QStringLiteral("select connection_id()")).toLongLong() != id);
    if (read) {
        // Read again on the reopened link.
        QVERIFY2(ok, qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("alvo"));
    } else {
        // A write that may have run is not sent again.
        QVERIFY(!ok);
        QVERIFY(connectionLost(q.lastError()));
        QCOMPARE(m_db.scalar(QStringLiteral("select n from tst_valores")).toInt(), 0);
    }
}

namespace {
// Round trips of the default connection since before, the counters' own
// statement left out.
qlonglong idasDesde(const SessionCounters &before)
{
    // A prepared query costs more than a question, so prepares and resets are added in: a read
    // that changed from text to prepared would still be counted in full.
    const SessionCounters after = SessionCounters::read();
    return after.questions + after.prepares + after.resets - before.questions - before.prepares - before.resets - 1;
}

// A change made at another workstation: a connection of its own.
bool outraEstacao(const QString &sql)
{
    bool ok = false;
    {
        // Has the same settings as the default connection but a session of its own. The block
        // releases the query and the handle before the connection is removed by name.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection),
                                                      QStringLiteral("outra_estacao"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
    return ok;
}

bool fixtureDaAbertura(TestDatabase &db)
{
    // Empties the five tables first, so it can be called at the start of each cache test. Tag 4
    // has two rows on purpose, and buttons 1 and 7 have a route while others have none.
    return db.exec(QStringLiteral(
        "delete from config;\ndelete from impressoras;\ndelete from lugar_prt;\ndelete from modo_pag;\n"
        "delete from feriado;\n"
        "insert into config (tag, valor) values (1, '40'), (4, '20'), (4, 'segunda linha');\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values"
        " (1, 'balcao', 'Balcao', 'caixa01', '127.0.0.1/9100:15', 6), (2, 'cozinha', 'Cozinha', 'caixa01',"
        " '127.0.0.1/9101:15', 6);\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (1, 'caixa01', 1), (7, 'caixa01', 2);\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1), ('CARTÃO', 2, 2, 1);\n"
        "insert into feriado (data, descricao) values ('25/12', 'Natal')"));
}
} // namespace

// While the sales screen is open its settings, printers, routes, payment
// modes and holiday are read once: the same answers as from the server,
// whatever is asked again, in one round trip each kind.
void TestStatement::openingCacheReadsOnce()
{
    QVERIFY(fixtureDaAbertura(m_db));
    // Without the cache, a round trip each time.
    QString valor;
    // The baseline: the same setting asked twice costs two trips, so the single trip counted
    // further down is the cache's doing.
    SessionCounters antes = SessionCounters::read();
    QVERIFY(QueryUtility::LerConfig(4, &valor) != 0);
    QCOMPARE(valor, QStringLiteral("20"));
    QVERIFY(QueryUtility::LerConfig(4, &valor) != 0);
    QCOMPARE(idasDesde(antes), 2);
    QueryUtility::RotaLida rota = QueryUtility::RotaImpressora(7, QStringLiteral("caixa01"));
    QVERIFY(rota.lida);
    // The route is the printer's nome_sistema and the host joined by a colon: button 7 leads to
    // printer 2, "cozinha", on "caixa01".
    QCOMPARE(rota.impressora, QStringLiteral("cozinha:caixa01"));
    QCOMPARE(rota.id, 2);

    {
        // The cache works for as long as this object lives, so the block stands for one opening of
        // the sales screen.
        OpeningCache abertura;
        antes = SessionCounters::read();
        // Nine reads in all, for three tags, and one trip. The settings are therefore read
        // together, and a tag that does not exist is answered from the cache as well.
        for (int k = 0; k < 3; ++k) {
            QVERIFY(QueryUtility::LerConfig(1, &valor) != 0);
            QCOMPARE(valor, QStringLiteral("40"));
            // A tag of two rows answers its first, as the tag's own statement.
            QVERIFY(QueryUtility::LerConfig(4, &valor) != 0);
            QCOMPARE(valor, QStringLiteral("20"));
            // A tag without a row returns 0 and clears the text, which still holds "20" from the
            // read before.
            QCOMPARE(QueryUtility::LerConfig(99, &valor), 0);
            QVERIFY(valor.isEmpty());
        }
        QCOMPARE(idasDesde(antes), 1);

        antes = SessionCounters::read();
        // Button 12 has no route. That is an answer and not a failure: lida is true, the printer
        // is empty and the id is 0.
        for (int codigo : {1, 7, 12, 1, 7}) {
            const QString esperada = codigo == 1   ? QStringLiteral("balcao:caixa01")
                                     : codigo == 7 ? QStringLiteral("cozinha:caixa01")
                                                   : QString();
            rota = QueryUtility::RotaImpressora(codigo, QStringLiteral("caixa01"));
            QVERIFY(rota.lida);
            QCOMPARE(rota.impressora, esperada);
            QCOMPARE(rota.id, codigo == 1 ? 1 : codigo == 7 ? 2 : 0);
        }
        QCOMPARE(idasDesde(antes), 1);

        antes = SessionCounters::read();
        QSqlQueryModel primeira, segunda, modos, outrosModos;
        QVERIFY(QueryUtility::ImpressorasCadastradas(nullptr, &primeira));
        QVERIFY(QueryUtility::ImpressorasCadastradas(nullptr, &segunda));
        QVERIFY(QueryUtility::LerModosPagamento(1, &modos));
        QVERIFY(QueryUtility::LerModosPagamento(1, &outrosModos));
        // Four reads and two trips: one for the printers and one for the payment modes.
        QCOMPARE(idasDesde(antes), 2);
        // Each model reads its own rows from the kept result.
        for (QSqlQueryModel *m : {&primeira, &segunda}) {
            QCOMPARE(m->rowCount(), 2);
            QCOMPARE(m->record(1).value(QStringLiteral("nome_sistema")).toString(), QStringLiteral("cozinha"));
            QCOMPARE(m->record(0).value(QStringLiteral("nome_sistema")).toString(), QStringLiteral("balcao"));
        }
        QCOMPARE(modos.rowCount(), 2);
        QCOMPARE(outrosModos.index(1, 0).data().toString(), QStringLiteral("CARTÃO"));
        QCOMPARE(modos.index(0, 0).data().toString(), QStringLiteral("DINHEIRO"));

        // Holidays are kept by date, so the two dates cost one trip each. That a day is not a
        // holiday is remembered too, or the second 24/12 would be a third trip.
        antes = SessionCounters::read();
        QCOMPARE(TestHelpers::feriado(QStringLiteral("25/12")), QStringLiteral("feriado"));
        QCOMPARE(TestHelpers::feriado(QStringLiteral("25/12")), QStringLiteral("feriado"));
        QCOMPARE(TestHelpers::feriado(QStringLiteral("24/12")), QStringLiteral("dia comum"));
        QCOMPARE(TestHelpers::feriado(QStringLiteral("24/12")), QStringLiteral("dia comum"));
        QCOMPARE(idasDesde(antes), 2);

        // Another workstation's change is seen at the next opening.
        QVERIFY(outraEstacao(QStringLiteral("update config set valor='41' where tag=1")));
        // The old value is still the right answer here: while the object lives, changes made by
        // others are not looked for.
        QVERIFY(QueryUtility::LerConfig(1, &valor) != 0);
        QCOMPARE(valor, QStringLiteral("40"));
    }
    // With the object gone the reads go to the server again and find the other workstation's 41.
    QVERIFY(QueryUtility::LerConfig(1, &valor) != 0);
    QCOMPARE(valor, QStringLiteral("41"));
}

// The program's own writes of what the cache holds are answered at once: a
// setting saved, a button routed again; after a payment mode or a holiday
// changed (their screens say so) they are read again.
void TestStatement::openingCacheFollowsTheProgramsWrites()
{
    QVERIFY(fixtureDaAbertura(m_db));
    OpeningCache abertura;
    QString valor;
    // Loads the settings, so the writes that follow meet a cache already filled.
    QVERIFY(QueryUtility::LerConfig(1, &valor) != 0);
    QVERIFY(QueryUtility::GravarConfig(1, QStringLiteral("45")));
    // A tag that is new to the table and to the cache, beside the existing one changed above: both
    // kinds of write have to show in the cache.
    QVERIFY(QueryUtility::GravarConfig(77, QStringLiteral("novo")));
    // Read after the two writes, so the zero trips checked below concern the reads alone.
    const SessionCounters antes = SessionCounters::read();
    QVERIFY(QueryUtility::LerConfig(1, &valor) != 0);
    QCOMPARE(valor, QStringLiteral("45"));
    const int id = QueryUtility::LerConfig(77, &valor);
    QCOMPARE(idasDesde(antes), 0);
    QCOMPARE(valor, QStringLiteral("novo"));
    // The id of the new row has to be in the cache as well, and not only its text, since LerConfig
    // returns it.
    QCOMPARE(id, m_db.scalar(QStringLiteral("select id_config from config where tag=77")).toInt());
    QCOMPARE(m_db.scalar(QStringLiteral("select valor from config where tag=1")).toString(), QStringLiteral("45"));

    QCOMPARE(QueryUtility::RotaImpressora(1, QStringLiteral("caixa01")).impressora, QStringLiteral("balcao:caixa01"));
    // Sends button 1 to printer 2. The route read just before is in the cache by now, so this
    // write has to replace it.
    QVERIFY(QueryUtility::GravarImpressora(nullptr, 1, 2, QStringLiteral("caixa01")));
    QCOMPARE(QueryUtility::RotaImpressora(1, QStringLiteral("caixa01")).impressora, QStringLiteral("cozinha:caixa01"));
    // Printer 0 takes the button's route away, and the next read gives an empty printer.
    QVERIFY(QueryUtility::GravarImpressora(nullptr, 1, 0, QStringLiteral("caixa01")));
    QCOMPARE(QueryUtility::RotaImpressora(1, QStringLiteral("caixa01")).impressora, QString());

    QSqlQueryModel modos;
    QVERIFY(QueryUtility::LerModosPagamento(1, &modos));
    QCOMPARE(modos.rowCount(), 2);
    QVERIFY(m_db.exec(QStringLiteral("update modo_pag set ativo=0 where modo_pagamento='CARTÃO'")));
    // The update above went through the test's own database object, which tells the cache nothing.
    // Whoever changes payment modes has to call forget, or the old list of two would be given
    // again.
    OpeningCache::forget(OpeningCache::Kind::PaymentModes);
    QVERIFY(QueryUtility::LerModosPagamento(1, &modos));
    QCOMPARE(modos.rowCount(), 1);

    QCOMPARE(TestHelpers::feriado(QStringLiteral("01/05")), QStringLiteral("dia comum"));
    QVERIFY(m_db.exec(QStringLiteral("insert into feriado (data, descricao) values ('01/05', 'Trabalho')")));
    // The answer "dia comum" for 01/05 is already kept, so without this call the new holiday would
    // not be seen.
    OpeningCache::forget(OpeningCache::Kind::Holidays);
    QCOMPARE(TestHelpers::feriado(QStringLiteral("01/05")), QStringLiteral("feriado"));
}

// Each row gives amounts for column m, an expression over them and the centavos it must become.
// Halves are rounded away from zero: 1.005 gives 101 and -2.675 gives -268.
void TestStatement::decimalsReadExactly_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<qlonglong>("cents");
    // Read as binary doubles these give 1,00, 1,00 and 0,28.
    QTest::newRow("four decimals") << QStringLiteral("0") << QStringLiteral("cast(1.005 as decimal(14,4))") << 101LL;
    QTest::newRow("average of 2,01 and 0") << QStringLiteral("2.01,0") << QStringLiteral("avg(m)") << 101LL;
    // The average is 0.285, just on the half, and has to give 29. The nearest double lies a little
    // below it, which is how 28 would come out.
    QTest::newRow("average of 0,57 and 0") << QStringLiteral("0.57,0") << QStringLiteral("avg(m)") << 29LL;
    QTest::newRow("sum") << QStringLiteral("0.10,0.20,33.33") << QStringLiteral("sum(m)") << 3363LL;
    QTest::newRow("negative half") << QStringLiteral("0") << QStringLiteral("cast(-2.675 as decimal(14,3))") << -268LL;
    QTest::newRow("large") << QStringLiteral("0") << QStringLiteral("cast(123456789012.345 as decimal(16,3))")
                           << 12345678901235LL;
}

void TestStatement::decimalsReadExactly()
{
    QFETCH(QString, values);
    QFETCH(QString, expression);
    QFETCH(qlonglong, cents);
    // At least one row is needed even where the expression ignores m, because without a row in the
    // table the select would return nothing.
    for (const QString &v : values.split(QLatin1Char(','), Qt::SkipEmptyParts))
        QVERIFY(m_db.exec(QStringLiteral("insert into tst_valores (m) values (%1)").arg(v)));
    // ":n=:n" is true for every row. It is there to give the statement a placeholder, so that the
    // prepared paths are used without changing the result.
    const QString sql = QStringLiteral("select %1 from tst_valores where :n=:n").arg(expression);
    const QString plain = QStringLiteral("select %1 from tst_valores").arg(expression);

    // One statement.
    SqlStatement statement;
    QVERIFY(statement.prepare(sql));
    statement.bindValue(QStringLiteral(":n"), 1);
    QVERIFY(QueryUtility::exec(statement) && statement.next());
    QCOMPARE(Money::fromVariant(statement.value(0)).cents(), cents);
    // A prepared query through the runner, and one of a screen's own.
    QSqlQuery prepared;
    QVERIFY(prepared.prepare(sql));
    prepared.bindValue(QStringLiteral(":n"), 1);
    QVERIFY(QueryUtility::exec(prepared) && prepared.next());
    QCOMPARE(Money::fromVariant(prepared.value(0)).cents(), cents);
    QSqlQuery screens;
    QVERIFY(screens.exec(plain) && screens.next());
    QCOMPARE(Money::fromVariant(screens.value(0)).cents(), cents);
    // A model filled by a statement's text.
    QSqlQueryModel model;
    // The model is given only the text and makes its own query, so exact reading has to hold for
    // the link and not just for queries the program sets up.
    model.setQuery(plain);
    QCOMPARE(Money::fromVariant(model.index(0, 0).data()).cents(), cents);
    // A reader's connection of its own.
    {
        QSqlDatabase own = QSqlDatabase::cloneDatabase(shopDb(), QStringLiteral("leitor"));
        QVERIFY(own.open());
        // A connection of its own starts with a new session, so it is prepared like the shop's
        // link before anything is read from it.
        QVERIFY(prepareShopSession(own));
        QSqlQuery q(own);
        QVERIFY(q.exec(plain) && q.next());
        QCOMPARE(Money::fromVariant(q.value(0)).cents(), cents);
        // Closed, and its handle and query released by the end of the block, before the name is
        // removed below.
        own.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("leitor"));
}

// Nothing here draws a window, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
