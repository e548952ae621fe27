// The customer and order searches with text people type: emoji and other
// characters beyond the basic plane find what holds them, and a text of
// thousands of words (or of blanks) runs a bounded statement quickly. No
// search ends in a failed statement.
#include "app/advancedfilter.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtTest>

class TestSearches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void emojiFindsTheCustomer_data();
    void emojiFindsTheCustomer();
    void emojiFindsTheOrder();
    void manyWords_data();
    void manyWords();
    void wordFilterIsBounded();

private:
    TestDatabase m_db;
};

namespace {
// Four bytes in UTF-8 and two UTF-16 units in a QString. Code that cuts or compares text one unit
// at a time would split it in the middle.
const QString kPizza = QString::fromUtf8("\xF0\x9F\x8D\x95"); // U+1F355
// The time of the first order in seconds; the second comes 60 later. The order searches look from
// 3600 before to 3600 after, so both orders fall inside the period and the time does not decide
// which is found.
constexpr qint64 kT = 1647345600;
}

// Seeds data in which one customer, number 1, has the emoji in the name and is also the only one
// with a voucher, and one order, number 100, has it in its note. The expected counts in the tests
// follow from these rows, so a change here has to be carried over to them.
void TestSearches::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values (1, :a, '3333-1111', ''),"
                             " (2, 'JOSE DA SILVA', '3333-2222', ''), (3, 'MARIA', '3333-3333', '')"));
    // Bound as a value and not written into the statement, so the text reaches the server through
    // the same kind of path as typed text.
    q.bindValue(QStringLiteral(":a"), QStringLiteral("ANA ") + kPizza + QStringLiteral(" PIZZARIA"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into endereco (id_endereco, id_cliente, bairro) values (10, 1, 'CENTRO'), (20, 2, 'VILA');\n"
        "insert into voucher (idCliente, data, uso, valor, usuario) values (1, '01/03/22', '', 5, 1)")));
    QSqlQuery p;
    p.prepare(QStringLiteral("insert into pedido (id_pedido, id_endereco, horario, status, pagamento, obsfinal, total)"
                             " values (100, 10, :t, 16, 1, :obs, 30), (101, 20, :t2, 16, 1, 'sem cebola', 40)"));
    p.bindValue(QStringLiteral(":t"), kT);
    p.bindValue(QStringLiteral(":t2"), kT + 60);
    p.bindValue(QStringLiteral(":obs"), QStringLiteral("entregar ") + kPizza + QStringLiteral(" rápido"));
    QVERIFY2(p.exec(), qPrintable(p.lastError().text()));
}

// The found column counts customers. A different emoji must find nobody, which catches a
// comparison that treats all characters beyond the basic plane as equal. The lower-case words are
// searched against names stored in capitals, so the rows also need matching that ignores case.
void TestSearches::emojiFindsTheCustomer_data()
{
    QTest::addColumn<QString>("procura");
    QTest::addColumn<int>("found");
    QTest::newRow("emoji alone") << kPizza << 1;
    QTest::newRow("emoji among words") << QStringLiteral("ana ") + kPizza << 1;
    QTest::newRow("emoji nobody has") << QString::fromUtf8("\xF0\x9F\x98\x80") << 0;
    QTest::newRow("plain") << QStringLiteral("silva") << 1;
}

// Runs one text through the three searches by customer name, which must agree on who matches. The
// model's error is checked besides the return value, since a failed statement would also leave the
// model empty and could pass for "nobody found".
void TestSearches::emojiFindsTheCustomer()
{
    QFETCH(QString, procura);
    QFETCH(int, found);
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerClientebyNome(nullptr, procura, &model));
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QCOMPARE(model.rowCount(), found);
    QSqlQueryModel limited;
    QVERIFY(QueryUtility::lerCliente(procura, &limited, 20));
    QVERIFY2(!limited.lastError().isValid(), qPrintable(limited.lastError().text()));
    QCOMPARE(limited.rowCount(), found);
    QSqlQueryModel vouchers;
    QVERIFY(QueryUtility::LerVoucherbyNome(nullptr, procura, &vouchers));
    QVERIFY2(!vouchers.lastError().isValid(), qPrintable(vouchers.lastError().text()));
    // Silva is customer 2, who has no voucher, so the count is 0 there although the customer
    // exists. The other rows lead to customer 1, who has one, or to nobody.
    QCOMPARE(vouchers.rowCount(), procura == QStringLiteral("silva") ? 0 : found);
}

void TestSearches::emojiFindsTheOrder()
{
    QSqlQueryModel model;
    // Both orders lie within the period, so the single row expected below proves that the text
    // left out order 101.
    QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), kPizza, 0xff, kT - 3600, kT + 3600, &model,
                                     false));
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 0)).toInt(), 100);
}

// Extreme lengths with different content: 70000 characters without a single word, 5000 words
// making 19999 characters with their blanks, and the same number of emoji, two units each, making
// 14999.
void TestSearches::manyWords_data()
{
    QTest::addColumn<QString>("procura");
    QTest::newRow("70000 blanks") << QString(70000, QLatin1Char(' '));
    QStringList words;
    for (int i = 0; i < 5000; ++i)
        words << QStringLiteral("ana");
    QTest::newRow("5000 words") << words.join(QLatin1Char(' '));
    // replaceInStrings changes the list it is called on, so it works on a copy of the words.
    QTest::newRow("5000 emoji words") << QStringList(words.mid(0, 5000)).replaceInStrings(QStringLiteral("ana"), kPizza)
                                                .join(QLatin1Char(' '));
}

void TestSearches::manyWords()
{
    QFETCH(QString, procura);
    // What the searches cost here (building and reading them), apart from
    // the moments a busy machine kept the thread waiting; and the whole
    // within what a screen's statement may wait.
    TestHelpers::ThreadCpuTimer work;
    // Runs beside the CPU timer: that one counts the work of this thread, this one the time that
    // passes, including the wait for the server.
    QElapsedTimer clock;
    clock.start();
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerClientebyNome(nullptr, procura, &model));
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QVERIFY(QueryUtility::lerCliente(procura, &model, 20));
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QVERIFY(QueryUtility::LerVoucherbyNome(nullptr, procura, &model));
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), procura, 0xff, kT - 3600, kT + 3600, &model,
                                     false));
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    // One budget of 500 ms of processor time for the four searches together, not for each.
    QVERIFY2(work.elapsedMs() < 500, qPrintable(QString::number(work.elapsedMs())));
    // The limit is given in seconds and the clock counts milliseconds, hence the factor of 1000.
    QVERIFY2(clock.elapsed() < shopStatementSeconds() * 1000, qPrintable(QString::number(clock.elapsed())));
}

void TestSearches::wordFilterIsBounded()
{
    // Calls the filter directly, without a database, to check the bound that the timed test relies
    // on indirectly.
    const Utility::WordFilter f = Utility::AdvancedFilter(QString(70000, QLatin1Char(' ')), QStringLiteral("nome"));
    QVERIFY(f.values.size() <= Utility::kMaxSearchWords);
    QStringList words;
    for (int i = 0; i < 100; ++i)
        words << QStringLiteral("w%1").arg(i);
    const Utility::WordFilter g = Utility::AdvancedFilter(words.join(QLatin1Char(' ')), QStringLiteral("nome"));
    // The words w0 to w99 are all different, so repeats cannot explain a shorter list: the filter
    // must cut it at exactly the maximum. This needs kMaxSearchWords to be 100 or less.
    QCOMPARE(g.values.size(), Utility::kMaxSearchWords);
    // The first words are the ones kept, in order.
    QCOMPARE(g.values.first().second, QStringLiteral("%w0%"));
}

QTEST_MAIN(TestSearches)
#include "tst_searches.moc"
