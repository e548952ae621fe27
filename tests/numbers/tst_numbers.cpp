// Numbers as the shop's queries read them (every DECIMAL as its exact text):
// their plain and whole readings, and how a view shows and sorts a number
// column of a query model, as it did when the column came as a double.
#include "app/dbnumber.h"
#include "tests/support/testdatabase.h"
#include "widgets/databasesortproxy.h"
#include "widgets/delegates/databasenumberdelegate.h"

#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

// Checks how decimal values held as text are turned into plain text, locale text, a rounded whole
// number and an ordering, then checks the same behaviour through a query model, a table view and a
// sort proxy. The first two tests are data driven and call the DbNumber functions directly. The
// last two query a table that initTestCase creates and fills once. They only read it, so neither
// depends on the other having run. The model keeps the server's text throughout, while the
// delegate alone changes what is displayed and the proxy what comes first.
class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void text_data();
    void text();
    void compare_data();
    void compare();
    void viewShowsNumbersInTheScreensLocale();
    void sortsByValue();

private:
    TestDatabase m_db;
};

void TestNumbers::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The rows make a text ordering visible: as strings, 100 and 1234.50 would come before 20 and
    // 3. The first nome looks like a number but sits in a varchar column, so it must be treated as
    // text.
    QVERIFY(m_db.exec(QStringLiteral(
        "create table tst_numeros (id int primary key, nome varchar(20), valor decimal(12,2), qtde decimal(10,3),"
        " taxa float);\n"
        "insert into tst_numeros values (1, '10.50', 1234.50, 1, 2.5), (2, 'b', 20, 0.35, 0),"
        " (3, 'c', 100, 12.5, 1), (4, 'd', -0.50, 0, -1), (5, 'e', 3, 1000, 10)")));
}

void TestNumbers::text_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("br");
    QTest::addColumn<qlonglong>("whole");
    QTest::newRow("whole quantity") << QVariant(QStringLiteral("1.000")) << "1" << "1" << 1LL;
    QTest::newRow("fraction") << QVariant(QStringLiteral("0.350")) << "0.35" << "0,35" << 0LL;
    // Halves round away from zero: 2.500 gives 3 here, and -0.50 gives -1 below.
    QTest::newRow("half up") << QVariant(QStringLiteral("2.500")) << "2.5" << "2,5" << 3LL;
    QTest::newRow("thousands") << QVariant(QStringLiteral("1234.50")) << "1234.5" << "1.234,5" << 1235LL;
    QTest::newRow("negative") << QVariant(QStringLiteral("-0.50")) << "-0.5" << "-0,5" << -1LL;
    QTest::newRow("negative zero") << QVariant(QStringLiteral("-0.00")) << "0" << "0" << 0LL;
    // Trailing zeros may be dropped only after a decimal point, otherwise 1000 would shrink to 1.
    QTest::newRow("no point") << QVariant(QStringLiteral("1000")) << "1000" << "1.000" << 1000LL;
    QTest::newRow("average") << QVariant(QStringLiteral("19.50000000")) << "19.5" << "19,5" << 20LL;
    // A value that is already a double keeps its point even in the Brazilian reading; only numbers
    // held as text are localised.
    QTest::newRow("double") << QVariant(38.5) << "38.5" << "38.5" << 39LL;
    QTest::newRow("integer") << QVariant(7) << "7" << "7" << 7LL;
    // Text that is not wholly a number comes back unchanged in both readings and counts as 0.
    QTest::newRow("not a number") << QVariant(QStringLiteral("12.50 reais")) << "12.50 reais" << "12.50 reais" << 0LL;
}

void TestNumbers::text()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QString, br);
    QFETCH(qlonglong, whole);
    QCOMPARE(DbNumber::text(value), text);
    QCOMPARE(DbNumber::localeText(value, QLocale(QLocale::Portuguese, QLocale::Brazil)), br);
    QCOMPARE(DbNumber::whole(value), whole);
}

void TestNumbers::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("more digits") << "100.00" << "20.00" << 1;
    QTest::newRow("fraction") << "0.35" << "0.350" << 0;
    // The fraction digits must be compared by position: read as integers, 05 and 5 would tie.
    QTest::newRow("fraction digits") << "1.05" << "1.5" << -1;
    QTest::newRow("negatives") << "-100" << "-20" << -1;
    QTest::newRow("sign") << "-0.01" << "0" << -1;
    QTest::newRow("leading zeros") << "007" << "7.000" << 0;
}

void TestNumbers::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const int got = DbNumber::compare(a, b);
    // Only the sign of the result counts, so any positive value becomes 1 and any negative one -1.
    QCOMPARE((got > 0) - (got < 0), order);
    // Swapping the arguments must flip the sign, a property that sorting relies on.
    const int back = DbNumber::compare(b, a);
    QCOMPARE((back > 0) - (back < 0), -order);
}

void TestNumbers::viewShowsNumbersInTheScreensLocale()
{
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select nome, valor, qtde, taxa, id from tst_numeros order by id"));
    QCOMPARE(model.rowCount(), 5);
    // Read exactly: the text the server wrote.
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("1234.50"));
    QTableView view;
    view.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The plain default delegate was replaced when the view was polished.
    QVERIFY(qobject_cast<DatabaseNumberDelegate *>(view.itemDelegate()));
    QVERIFY(DatabaseNumberDelegate::isDatabaseNumber(model.index(0, 1)));
    QVERIFY(DatabaseNumberDelegate::isDatabaseNumber(model.index(1, 2)));
    // A text column that looks like a number stays text.
    QVERIFY(!DatabaseNumberDelegate::isDatabaseNumber(model.index(0, 0)));

    // A column's own delegate still decides it.
    class Own : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QString displayText(const QVariant &, const QLocale &) const override { return QStringLiteral("próprio"); }
    };
    Own own;
    view.setItemDelegateForColumn(3, &own);
    QCOMPARE(view.itemDelegate(model.index(0, 3)), &own);

    // What the view paints: grabbed cell texts are not readable, so the
    // delegate's option is read through a subclass.
    struct Probe : DatabaseNumberDelegate {
        QString text(const QModelIndex &index, const QLocale &locale) const
        {
            QStyleOptionViewItem option;
            option.locale = locale;
            // Qt formats the display value with option.locale inside this protected call, so the
            // locale has to be set beforehand.
            initStyleOption(&option, index);
            return option.text;
        }
    } probe;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Columns follow the select: 1 is valor, 2 qtde, 4 id. In the expected texts the point groups
    // thousands, so 1.000 means one thousand.
    QCOMPARE(probe.text(model.index(0, 1), br), QStringLiteral("1.234,5"));
    QCOMPARE(probe.text(model.index(0, 2), br), QStringLiteral("1"));
    QCOMPARE(probe.text(model.index(1, 2), br), QStringLiteral("0,35"));
    QCOMPARE(probe.text(model.index(3, 1), br), QStringLiteral("-0,5"));
    QCOMPARE(probe.text(model.index(4, 2), br), QStringLiteral("1.000"));
    QCOMPARE(probe.text(model.index(0, 0), br), QStringLiteral("10.50"));
    QCOMPARE(probe.text(model.index(0, 4), br), QStringLiteral("1"));
}

void TestNumbers::sortsByValue()
{
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select nome, valor from tst_numeros"));
    DatabaseSortProxy proxy;
    proxy.setSourceModel(&model);
    proxy.sort(1, Qt::AscendingOrder);
    QStringList order;
    for (int r = 0; r < proxy.rowCount(); ++r)
        order << proxy.index(r, 1).data().toString();
    // The proxy still returns the server's text, so this shows that only the order, not the data,
    // follows the numeric value.
    QCOMPARE(order, (QStringList{"-0.50", "3.00", "20.00", "100.00", "1234.50"}));
    proxy.sort(0, Qt::AscendingOrder);
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("10.50"));
}

QTEST_MAIN(TestNumbers)
#include "tst_numbers.moc"
