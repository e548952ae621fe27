// Long pieces of database work run on connections of their own, off the
// screen's thread: they may wait for the server longer than the screens'
// link (5 s) lets a statement wait, the screen's event loop keeps turning
// meanwhile, a progress window offers "Cancelar", and cancelling stops the
// statement on the server. The schema upgrade is one of them.
#include "app/longread.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "app/shopconnection.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {
QProgressDialog *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<QProgressDialog *>(w))
            if (p->isVisible())
                return p;
    return nullptr;
}

// The longest time between two turns of the event loop while it runs.
class LoopGaps
{
public:
    LoopGaps()
    {
        m_turn.start();
        QObject::connect(&m_beat, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_turn.restart()); });
        m_beat.start(20);
    }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_beat;
    QElapsedTimer m_turn;
    qint64 m_longest = 0;
};
} // namespace

class TestLongRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screensLinkWaitsFiveSecondsAtMost();
    void longWorkRunsOffTheScreensThread();
    void cancelStopsTheStatement();
    void outcomeSaysHowTheWorkEnded_data();
    void outcomeSaysHowTheWorkEnded();
    void upgradeWaitsForLongChanges();

private:
    TestDatabase m_db;
};

void TestLongRead::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

void TestLongRead::screensLinkWaitsFiveSecondsAtMost()
{
    // A statement that would keep the server for 30 s: the server itself
    // stops it at its limit for the screens' link, before the link's 5 s
    // wait, the read is not run a second time, and the link stays. The
    // limit is the one the program gives the link: not sooner, and the
    // statement was not waited out.
    const qint64 limitMs = shopStatementLimits(shopStatementSeconds()).statementMs;
    QCOMPARE(limitMs, qint64(kShopStatementSecs - 1) * 1000);
    QSqlQuery q;
    QVERIFY(q.prepare(QStringLiteral("select sleep(30)")));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!QueryUtility::exec(q));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("1969"));
    QVERIFY2(elapsed >= limitMs && elapsed < 15000, qPrintable(QString::number(elapsed)));
    QCOMPARE(shopLinkState(), ShopLink::Up);
    QTRY_VERIFY_WITH_TIMEOUT(ensureShopDb(), 10000);
}

void TestLongRead::longWorkRunsOffTheScreensThread()
{
    bool windowSeen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { windowSeen = windowSeen || progressWindow(); });
    look.start(50);
    LoopGaps gaps;
    qlonglong read = 0;
    const LongRead::Outcome outcome =
        LongRead::run(nullptr, QStringLiteral("Relatório"), QStringLiteral("Lendo..."), [&read](const QSqlDatabase &db) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("select sleep(6), 42")) || !q.next())
                return false;
            read = q.value(1).toLongLong();
            return true;
        });
    QCOMPARE(int(outcome), int(LongRead::Outcome::Done));
    QCOMPARE(read, 42LL);
    QVERIFY(windowSeen);
    QVERIFY(!progressWindow());
    // Work run on the screen's thread would stop its loop for all of its
    // 6 s; a busy machine's own pauses stay well below half of that.
    QVERIFY2(gaps.longest() < 3000, qPrintable(QString::number(gaps.longest())));
    // The screens' link was not touched.
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

void TestLongRead::cancelStopsTheStatement()
{
    // "Cancelar" pressed once the window shows.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&press] {
        if (QProgressDialog *p = progressWindow())
            if (auto *button = p->findChild<QPushButton *>()) {
                press.stop();
                button->click();
            }
    });
    press.start(50);
    QElapsedTimer clock;
    clock.start();
    bool finished = true;
    const LongRead::Outcome outcome =
        LongRead::run(nullptr, QStringLiteral("Relatório"), QStringLiteral("Lendo..."), [&finished](const QSqlDatabase &db) {
            QSqlQuery q(db);
            finished = q.exec(QStringLiteral("select sleep(30)")) && q.next() && q.value(0).toInt() == 0;
            return finished;
        });
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(int(outcome), int(LongRead::Outcome::Cancelled));
    QVERIFY(!finished);
    // Well before the statement's own 30 s.
    QVERIFY2(elapsed < 15000, qPrintable(QString::number(elapsed)));
    // Nothing of it runs on the server any more.
    QTRY_COMPARE_WITH_TIMEOUT(m_db.scalar(QStringLiteral("select count(*) from information_schema.processlist"
                                                         " where info like 'select sleep(30)%'"))
                                  .toInt(),
                              0, 15000);
}

void TestLongRead::outcomeSaysHowTheWorkEnded_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("outcome");
    QTest::newRow("the work succeeded") << 0 << int(LongRead::Outcome::Done);
    QTest::newRow("the work says it failed") << 1 << int(LongRead::Outcome::Failed);
    QTest::newRow("its statement was refused") << 2 << int(LongRead::Outcome::Failed);
    QTest::newRow("no connection of its own") << 3 << int(LongRead::Outcome::NoConnection);
}

void TestLongRead::outcomeSaysHowTheWorkEnded()
{
    // Work that ran to its end, well or not, is told as such: only the
    // operator's "Cancelar" makes it cancelled, and work that never ran is
    // neither done nor failed.
    QFETCH(int, how);
    QFETCH(int, outcome);
    QSqlDatabase screens = QSqlDatabase::database();
    const int port = screens.port();
    if (how == 3)
        screens.setPort(1); // where nothing listens: the work's own connection cannot be opened
    auto back = qScopeGuard([&] { screens.setPort(port); });
    bool ran = false;
    bool read = false;
    const LongRead::Outcome got =
        LongRead::run(nullptr, QStringLiteral("Relatório"), QStringLiteral("Lendo..."), [&](const QSqlDatabase &db) {
            ran = true;
            QSqlQuery q(db);
            if (how == 2)
                return q.exec(QStringLiteral("select * from tabela_que_nao_existe"));
            read = q.exec(QStringLiteral("select 1")) && q.next() && q.value(0).toInt() == 1;
            return how == 0 && read;
        });
    back.dismiss();
    screens.setPort(port);
    QCOMPARE(int(got), outcome);
    QCOMPARE(ran, how != 3);
    QCOMPARE(read, how == 0 || how == 1);
    QVERIFY(!progressWindow());
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

void TestLongRead::upgradeWaitsForLongChanges()
{
    // A change that takes longer than the screens' link waits (a big table
    // copied) is applied and recorded.
    QVERIFY(m_db.exec(QStringLiteral("delete from atualizacao where numero=979")));
    SchemaUpgrade::Migration slow(979, QStringLiteral("do sleep(6)"));
    SchemaUpgrade::apply(nullptr, {slow});
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao where numero=979")).toInt(), 1);
    QVERIFY(m_db.exec(QStringLiteral("delete from atualizacao where numero=979")));
}

QTEST_MAIN(TestLongRead)
#include "tst_longread.moc"
