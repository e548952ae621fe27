// The money helpers: reading and writing both text forms, the float noise they
// absorb, sums checked against SQL DECIMAL on the private MariaDB, and shares
// that always add up to the amount.
#include "app/money.h"
#include "app/moneyperunit.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Under the test command (which sets GESTAO_TEST_DB_HOST) the private server
// is there: a missing one is a failure, not a quiet skip. Run by hand without
// it, the test skips.
#define NEEDS_DATABASE()                                                                                      \
    do {                                                                                                     \
        if (!m_dbOk) {                                                                                       \
            if (qEnvironmentVariableIsSet("GESTAO_TEST_DB_HOST"))                                            \
                QFAIL(qPrintable(QStringLiteral("no test database: ") + m_db.lastError()));                  \
            QSKIP(qPrintable(m_db.lastError()));                                                             \
        }                                                                                                    \
    } while (false)

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void typed_data();
    void typed();
    void typedLimits();
    void print_data();
    void print();
    void exactHalves_data();
    void exactHalves();
    void floatNoise();
    void variants();
    void numbers_data();
    void numbers();
    void timesAndPercent_data();
    void timesAndPercent();
    void sumsMatchDecimal();
    void sharesAddUp();
    void dividedBy_data();
    void dividedBy();
    void percentOf_data();
    void percentOf();
    void dividedByRate_data();
    void dividedByRate();
    void unitCost_data();
    void unitCost();
    void unitCostColumn();
    void perUnitExtraDecimals_data();
    void perUnitExtraDecimals();

private:
    TestDatabase m_db;
    bool m_dbOk = false;
};

void TestMoney::initTestCase()
{
    m_dbOk = m_db.open();
}

// What a machine wrote (a column's text, a file, the keypad): a single dot
// is the decimal point, and a comma makes the Brazilian form.
void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("br grouped") << "1.234,50" << qint64(123450);
    QTest::newRow("br plain") << "1234,50" << qint64(123450);
    QTest::newRow("br one decimal") << "12,9" << qint64(1290);
    QTest::newRow("br no whole") << ",50" << qint64(50);
    QTest::newRow("br millions") << "1.234.567,89" << qint64(123456789);
    QTest::newRow("br currency") << "R$ 3,00" << qint64(300);
    QTest::newRow("br negative") << "-R$ 0,05" << qint64(-5);
    QTest::newRow("plain") << "1234.50" << qint64(123450);
    QTest::newRow("plain one decimal") << "12.9" << qint64(1290);
    QTest::newRow("plain whole") << "42" << qint64(4200);
    QTest::newRow("plain negative") << "-0.50" << qint64(-50);
    QTest::newRow("plain rounds third digit") << "2.675" << qint64(268);
    QTest::newRow("plain drops below half") << "2.674" << qint64(267);
    QTest::newRow("grouped thousands") << "1.234.567" << qint64(123456700);
    QTest::newRow("blanks") << " 10 , 00 " << qint64(1000);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("three decimals are no thousands") << "1.500" << qint64(150);
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    const auto m = Money::fromPlain(text);
    QVERIFY2(m.has_value(), qPrintable(text));
    QCOMPARE(m->cents(), cents);
}

void TestMoney::refused_data()
{
    QTest::addColumn<QString>("text");
    for (const char *t : {"", " ", "abc", "12a", "1,2,3", "1.23,4.5", "12.34.5", "R$", "-", "1e5", "12,,0"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

void TestMoney::refused()
{
    QFETCH(QString, text);
    QVERIFY(!Money::fromPlain(text).has_value());
    QString motivo;
    QVERIFY(!Money::parse(text, &motivo).has_value());
    QVERIFY2(!motivo.isEmpty(), qPrintable(text));
}

// What an operator typed into an amount field, the Brazilian way: a dot
// groups thousands and only the comma parts the centavos. cents -1: refused,
// with a reason that names the problem.
void TestMoney::typed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("reason");
    QTest::newRow("1.500") << "1.500" << true << qint64(150000) << QString();
    QTest::newRow("12.345") << "12.345" << true << qint64(1234500) << QString();
    QTest::newRow("1.500,00") << "1.500,00" << true << qint64(150000) << QString();
    QTest::newRow("1500") << "1500" << true << qint64(150000) << QString();
    QTest::newRow("1500,5") << "1500,5" << true << qint64(150050) << QString();
    QTest::newRow("1.234.567") << "1.234.567" << true << qint64(123456700) << QString();
    QTest::newRow("R$ 1.500") << "R$ 1.500" << true << qint64(150000) << QString();
    QTest::newRow("zeros past the centavo") << "1,500" << true << qint64(150) << QString();
    QTest::newRow("-5") << "-5" << true << qint64(-500) << QString();
    // Read: the limits of a column are the field's to check.
    QTest::newRow("99999999999999") << "99999999999999" << true << qint64(9999999999999900LL) << QString();
    QTest::newRow("0,001") << "0,001" << false << qint64(0) << "centavo";
    QTest::newRow("12,345") << "12,345" << false << qint64(0) << "centavo";
    QTest::newRow("empty") << "" << false << qint64(0) << "Nenhum valor";
    QTest::newRow("abc") << "abc" << false << qint64(0) << "não é um valor";
    QTest::newRow("1.5") << "1.5" << false << qint64(0) << "ambíguo";
    QTest::newRow("12.34") << "12.34" << false << qint64(0) << "ambíguo";
    QTest::newRow("1234.50") << "1234.50" << false << qint64(0) << "ambíguo";
    QTest::newRow("0.001") << "0.001" << false << qint64(0) << "ambíguo";
    QTest::newRow("dots out of place") << "1.50.000" << false << qint64(0) << "não é um valor";
    QTest::newRow("sixteen digits") << "1234567890123456" << false << qint64(0) << "grande demais";
}

void TestMoney::typed()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(qint64, cents);
    QFETCH(QString, reason);
    QString motivo = QStringLiteral("stale");
    const std::optional<Money> m = Money::parse(text, &motivo);
    QCOMPARE(m.has_value(), read);
    if (m) {
        QCOMPARE(m->cents(), cents);
        QVERIFY(motivo.isEmpty());
        // What a field shows reads back as itself.
        QCOMPARE(Money::parse(m->toBr()), m);
    } else {
        QVERIFY2(motivo.contains(reason), qPrintable(motivo));
    }
}

// The largest amount of a DECIMAL column agrees with what the server keeps.
void TestMoney::typedLimits()
{
    QCOMPARE(Money::largestInColumn(10), *Money::parse(QStringLiteral("99.999.999,99")));
    QCOMPARE(Money::largestInColumn(12).toBr(), QStringLiteral("9.999.999.999,99"));
    NEEDS_DATABASE();
    QCOMPARE(TestHelpers::scalar(QStringLiteral("SELECT CAST(99999999999999 AS DECIMAL(12,2))")).toString(),
             Money::largestInColumn(12).toPlain());
}

void TestMoney::print_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("br");
    QTest::newRow("zero") << qint64(0) << "0.00" << "0,00";
    QTest::newRow("centavos") << qint64(5) << "0.05" << "0,05";
    QTest::newRow("negative centavos") << qint64(-5) << "-0.05" << "-0,05";
    QTest::newRow("hundreds") << qint64(99999) << "999.99" << "999,99";
    QTest::newRow("thousand") << qint64(100000) << "1000.00" << "1.000,00";
    QTest::newRow("millions") << qint64(-123456789) << "-1234567.89" << "-1.234.567,89";
}

void TestMoney::print()
{
    QFETCH(qint64, cents);
    QFETCH(QString, plain);
    QFETCH(QString, br);
    const Money m = Money::fromCents(cents);
    QCOMPARE(m.toPlain(), plain);
    QCOMPARE(m.toBr(), br);
    // Both forms read back as the same amount: the plain one as a machine
    // wrote it, the Brazilian one as typed too.
    QCOMPARE(Money::fromPlain(plain)->cents(), cents);
    QCOMPARE(Money::fromPlain(br)->cents(), cents);
    QCOMPARE(Money::parse(br)->cents(), cents);
}

void TestMoney::exactHalves_data()
{
    // Values a binary double holds exactly, so that every road meets the
    // very half and only the rounding rule decides.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("0,125") << "0.125" << qint64(13);
    QTest::newRow("-0,125") << "-0.125" << qint64(-13);
    QTest::newRow("0,375") << "0.375" << qint64(38);
    QTest::newRow("-0,375") << "-0.375" << qint64(-38);
    QTest::newRow("0,625") << "0.625" << qint64(63);
    QTest::newRow("-0,875") << "-0.875" << qint64(-88);
    QTest::newRow("10,625") << "10.625" << qint64(1063);
    QTest::newRow("-10,625") << "-10.625" << qint64(-1063);
}

// Halves go away from zero on every road into Money, as a DECIMAL(…,2)
// column rounds them: a sum of rounded lines agrees with the column's.
void TestMoney::exactHalves()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromPlain(text)->cents(), cents);
    QString br = text;
    br.replace(QLatin1Char('.'), QLatin1Char(','));
    QCOMPARE(Money::fromPlain(br)->cents(), cents);
    // Typed, the half centavo is refused rather than rounded.
    QVERIFY(!Money::parse(br).has_value());
    QCOMPARE(Money::fromVariant(QVariant(text)).cents(), cents);
    QCOMPARE(Money::fromDouble(text.toDouble()).cents(), cents);
    QCOMPARE(Money::fromVariant(QVariant(text.toDouble())).cents(), cents);
    if (m_dbOk) {
        const QVariant coluna =
            TestHelpers::scalar(QStringLiteral("SELECT CAST('%1' AS DECIMAL(16,2))").arg(text));
        QCOMPARE(Money::fromPlain(coluna.toString())->cents(), cents);
    }
}

void TestMoney::floatNoise()
{
    // The split that float arithmetic refused: 33,30 - 11,10 - 11,10.
    const float resto = 33.30f - 11.10f - 11.10f;
    QVERIFY(resto != 11.10f);
    QCOMPARE(Money::fromFloat(resto), Money::fromFloat(11.10f));
    QCOMPARE((Money::fromFloat(33.30f) - Money::fromFloat(11.10f) * 3).cents(), qint64(0));
    // A remainder of -0.0000001 is a settled bill, not "-0.00".
    QCOMPARE(Money::fromDouble(-0.0000001).toPlain(), QStringLiteral("0.00"));
    QCOMPARE(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()).cents(), qint64(0));
    // Just below half a centavo is no half: it stays down, on both sides.
    QCOMPARE(Money::fromDouble(0.004999999999999999).cents(), qint64(0));
    QCOMPARE(Money::fromDouble(-0.004999999999999999).cents(), qint64(0));
}

void TestMoney::variants()
{
    QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("1234.50"))).cents(), qint64(123450));
    QCOMPARE(Money::fromVariant(QVariant(12)).cents(), qint64(1200));
    QCOMPARE(Money::fromVariant(QVariant(12.9)).cents(), qint64(1290));
    QCOMPARE(Money::fromVariant(QVariant(12.9f)).cents(), qint64(1290));
    QCOMPARE(Money::fromVariant(QVariant()).cents(), qint64(0));
    QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("x"))).cents(), qint64(0));
    QCOMPARE(Money::fromCents(123450).toSql().toString(), QStringLiteral("1234.50"));
}

void TestMoney::numbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("decimal text") << QVariant(QStringLiteral("12.50")) << true << qint64(1250);
    QTest::newRow("typed text") << QVariant(QStringLiteral("1.234,50")) << true << qint64(123450);
    QTest::newRow("float cell") << QVariant(11.1f) << true << qint64(1110);
    QTest::newRow("whole number") << QVariant(qlonglong(-7)) << true << qint64(-700);
    QTest::newRow("null") << QVariant() << false << qint64(0);
    QTest::newRow("null of a column") << QVariant(QVariant::Double) << false << qint64(0);
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false << qint64(0);
    QTest::newRow("infinite") << QVariant(-std::numeric_limits<double>::infinity()) << false << qint64(0);
    QTest::newRow("no number") << QVariant(QStringLiteral("doze")) << false << qint64(0);
    QTest::newRow("an exponent is no amount") << QVariant(QStringLiteral("1e3")) << false << qint64(0);
    // Past what the centavos count: held at the bound, never wrapped into a
    // negative amount.
    QTest::newRow("huge double") << QVariant(1e20) << true << qint64(100000000000000000LL);
    QTest::newRow("huge negative double") << QVariant(-1e300) << true << qint64(-100000000000000000LL);
    QTest::newRow("huge whole number") << QVariant(std::numeric_limits<qulonglong>::max()) << true
                                       << qint64(100000000000000000LL);
    QTest::newRow("huge negative whole") << QVariant(std::numeric_limits<qlonglong>::min()) << true
                                         << qint64(-100000000000000000LL);
}

// fromNumber tells no number from zero; fromVariant reads the same value
// with zero for no number, as a statement binds it.
void TestMoney::numbers()
{
    QFETCH(QVariant, value);
    QFETCH(bool, isNumber);
    QFETCH(qint64, cents);
    const std::optional<Money> read = Money::fromNumber(value);
    QCOMPARE(read.has_value(), isNumber);
    if (read)
        QCOMPARE(read->cents(), cents);
    QCOMPARE(Money::fromVariant(value).cents(), cents);
}

void TestMoney::timesAndPercent_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<double>("factor");
    QTest::addColumn<qint64>("times");
    QTest::addColumn<qint64>("percent");
    QTest::newRow("weight") << qint64(1290) << 0.350 << qint64(452) << qint64(5);
    QTest::newRow("three units") << qint64(1110) << 3.0 << qint64(3330) << qint64(33);
    QTest::newRow("ten percent") << qint64(10000) << 10.0 << qint64(100000) << qint64(1000);
    QTest::newRow("half centavo up") << qint64(5) << 0.5 << qint64(3) << qint64(0);
    QTest::newRow("barcode quantity") << qint64(2500) << 0.50028 << qint64(1251) << qint64(13);
    QTest::newRow("float quantity") << qint64(1290) << double(0.35f) << qint64(452) << qint64(5);
    QTest::newRow("negative") << qint64(-1290) << 0.350 << qint64(-452) << qint64(-5);
    QTest::newRow("negative half centavo") << qint64(-5) << 0.5 << qint64(-3) << qint64(0);
    QTest::newRow("half of a percent") << qint64(25) << 50.0 << qint64(1250) << qint64(13);
    QTest::newRow("negative half of a percent") << qint64(-25) << 50.0 << qint64(-1250) << qint64(-13);
}

void TestMoney::timesAndPercent()
{
    QFETCH(qint64, cents);
    QFETCH(double, factor);
    QFETCH(qint64, times);
    QFETCH(qint64, percent);
    QCOMPARE(Money::fromCents(cents).times(factor).cents(), times);
    QCOMPARE(Money::fromCents(cents).percent(factor).cents(), percent);
}

void TestMoney::sumsMatchDecimal()
{
    NEEDS_DATABASE();
    QSqlQuery q(TestHelpers::fixtureLink());
    QVERIFY(q.exec(QStringLiteral("CREATE TEMPORARY TABLE valores (v DECIMAL(12,2))")));
    QRandomGenerator rng(20261219);
    Money soma;
    QStringList linhas;
    for (int i = 0; i < 5000; ++i) {
        // Amounts as the screens hold them: floats of a typed price.
        const float v = float(rng.bounded(1, 2000000)) / 100.0f;
        const Money m = Money::fromFloat(v);
        soma += m;
        linhas << QStringLiteral("(%1)").arg(m.toPlain());
    }
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO valores VALUES ") + linhas.join(QLatin1Char(','))),
             qPrintable(q.lastError().text()));
    const QVariant total = TestHelpers::scalar(QStringLiteral("SELECT SUM(v) FROM valores"));
    QCOMPARE(Money::fromVariant(total), soma);
    QCOMPARE(total.toString(), soma.toPlain());
}

void TestMoney::sharesAddUp()
{
    for (qint64 c = 1; c <= 20000; ++c) {
        const Money total = Money::fromCents(c);
        for (int n = 2; n <= 6; ++n) {
            const QVector<Money> partes = total.split(n);
            QCOMPARE(partes.size(), n);
            Money soma;
            for (const Money &p : partes) {
                soma += p;
                QVERIFY(!p.isNegative());
            }
            if (soma != total)
                QFAIL(qPrintable(QStringLiteral("%1 em %2 partes soma %3").arg(total.toBr()).arg(n).arg(soma.toBr())));
            // Equal shares but the last, which takes the rest.
            for (int i = 1; i < n - 1; ++i)
                QCOMPARE(partes.at(i), partes.at(0));
        }
    }
    QVERIFY(Money::fromCents(100).split(0).isEmpty());
    QCOMPARE(Money::fromCents(1000).split(3), (QVector<Money>{Money::fromCents(333), Money::fromCents(333),
                                                               Money::fromCents(334)}));
}

void TestMoney::dividedBy_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<int>("n");
    QTest::addColumn<qint64>("quotient");
    // The average price of a pizza's flavours.
    QTest::newRow("even") << qint64(6100) << 2 << qint64(3050);
    QTest::newRow("two thirds round up") << qint64(3200) << 3 << qint64(1067);
    QTest::newRow("a third rounds down") << qint64(3100) << 3 << qint64(1033);
    QTest::newRow("half away from zero") << qint64(5) << 2 << qint64(3);
    QTest::newRow("negative half") << qint64(-5) << 2 << qint64(-3);
    QTest::newRow("one") << qint64(1234) << 1 << qint64(1234);
    QTest::newRow("none") << qint64(1234) << 0 << qint64(0);
}

void TestMoney::dividedBy()
{
    QFETCH(qint64, cents);
    QFETCH(int, n);
    QFETCH(qint64, quotient);
    QCOMPARE(Money::fromCents(cents).dividedBy(n).cents(), quotient);
}

void TestMoney::percentOf_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("percent");
    // An item's share of the period's sales, as the ABC curve shows it.
    QTest::newRow("a third") << qint64(3333) << qint64(9999) << 100.0 / 3.0;
    QTest::newRow("all") << qint64(7490) << qint64(7490) << 100.0;
    QTest::newRow("a centavo of a lot") << qint64(1) << qint64(1000000000) << 1e-7;
    QTest::newRow("no sales") << qint64(500) << qint64(0) << 0.0;
    QTest::newRow("negative total") << qint64(500) << qint64(-500) << 0.0;
}

void TestMoney::percentOf()
{
    QFETCH(qint64, cents);
    QFETCH(qint64, total);
    QFETCH(double, percent);
    QCOMPARE(Money::fromCents(cents).percentOf(Money::fromCents(total)), percent);
}

void TestMoney::dividedByRate_data()
{
    // The rate is the shop's service divisor, kept as a float setting.
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<float>("rate");
    QTest::addColumn<qint64>("quotient");
    QTest::newRow("a tenth") << qint64(10000) << 10.0f << qint64(1000);
    // Through a double, 100,05 / 10 is 10,00499... and lost the centavo.
    QTest::newRow("half centavo rounds up") << qint64(10005) << 10.0f << qint64(1001);
    QTest::newRow("just below half") << qint64(10004) << 10.0f << qint64(1000);
    QTest::newRow("half of a small bill") << qint64(15) << 10.0f << qint64(2);
    QTest::newRow("33,35 over 10") << qint64(3335) << 10.0f << qint64(334);
    QTest::newRow("eight percent") << qint64(10000) << 12.5f << qint64(800);
    QTest::newRow("half a centavo") << qint64(1) << 2.0f << qint64(1);
    QTest::newRow("a third of the bill") << qint64(1000) << 3.0f << qint64(333);
    QTest::newRow("rate with float noise") << qint64(7300) << 7.3f << qint64(1000);
    QTest::newRow("negative half") << qint64(-10005) << 10.0f << qint64(-1001);
    QTest::newRow("a big bill") << qint64(123456789) << 10.0f << qint64(12345679);
    QTest::newRow("no rate") << qint64(10000) << 0.0f << qint64(0);
    QTest::newRow("negative rate") << qint64(10000) << -10.0f << qint64(0);
}

void TestMoney::dividedByRate()
{
    QFETCH(qint64, cents);
    QFETCH(float, rate);
    QFETCH(qint64, quotient);
    QCOMPARE(Money::fromCents(cents).dividedByRate(rate).cents(), quotient);
}

void TestMoney::unitCost_data()
{
    // A supplier's unit price: the text of its document, the ten-thousandths
    // kept, how a statement binds it, how the screen shows it, the nearest
    // centavo, and the price at a 30 % markup before any rounding up.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("reais");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("markup");
    QTest::newRow("napkin") << "0.0125" << qint64(125) << "0.0125" << "R$ 0,0125" << qint64(1) << qint64(2);
    QTest::newRow("document's ten decimals") << "0.0124990000" << qint64(125) << "0.0125" << "R$ 0,0125"
                                             << qint64(1) << qint64(2);
    QTest::newRow("half of the last decimal") << "0.01255" << qint64(126) << "0.0126" << "R$ 0,0126" << qint64(1)
                                              << qint64(2);
    QTest::newRow("below half of the last decimal") << "0.012549" << qint64(125) << "0.0125" << "R$ 0,0125"
                                                    << qint64(1) << qint64(2);
    QTest::newRow("half a centavo") << "0,005" << qint64(50) << "0.0050" << "R$ 0,005" << qint64(1) << qint64(1);
    QTest::newRow("whole centavos") << "3.49" << qint64(34900) << "3.4900" << "R$ 3,49" << qint64(349)
                                    << qint64(454);
    QTest::newRow("three decimals") << "2.125" << qint64(21250) << "2.1250" << "R$ 2,125" << qint64(213)
                                    << qint64(276);
    QTest::newRow("grouped") << "1.234,5678" << qint64(12345678) << "1234.5678" << "R$ 1.234,5678"
                             << qint64(123457) << qint64(160494);
    QTest::newRow("negative") << "-0.0125" << qint64(-125) << "-0.0125" << "R$ -0,0125" << qint64(-1)
                              << qint64(-2);
    QTest::newRow("zero") << "0" << qint64(0) << "0.0000" << "R$ 0,00" << qint64(0) << qint64(0);
}

void TestMoney::unitCost()
{
    QFETCH(QString, text);
    QFETCH(qint64, units);
    QFETCH(QString, plain);
    QFETCH(QString, reais);
    QFETCH(qint64, cents);
    QFETCH(qint64, markup);
    const std::optional<MoneyPerUnit> custo = MoneyPerUnit::parse(text);
    QVERIFY(custo.has_value());
    QCOMPARE(custo->tenThousandths(), units);
    QCOMPARE(custo->toPlain(), plain);
    QCOMPARE(custo->toReais(), reais);
    QCOMPARE(custo->toMoney().cents(), cents);
    QCOMPARE(custo->percent(130.0).cents(), markup);
    // What the column gives back reads as the same cost, as text or number.
    QCOMPARE(MoneyPerUnit::fromVariant(QVariant(plain)), *custo);
    QCOMPARE(MoneyPerUnit::fromVariant(QVariant(plain.toDouble())), *custo);
    QCOMPARE(MoneyPerUnit::fromMoney(custo->toMoney()).toMoney(), custo->toMoney());
}

// A field that holds only what the layout carries (vAliqProd) refuses a
// digit past the fourth decimal instead of rounding it away; zeros after it
// are no digit. A driver's exponent form reads as its value.
void TestMoney::perUnitExtraDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units"); // -1: refused
    QTest::newRow("four decimals") << "0,0125" << qint64(125);
    QTest::newRow("zeros past the fourth") << "0.012500" << qint64(125);
    QTest::newRow("a fifth decimal") << "0,01255" << qint64(-1);
    QTest::newRow("grouped, four decimals") << "1.234,5678" << qint64(12345678);
    QTest::newRow("grouped, five decimals") << "1.234,56781" << qint64(-1);
    QTest::newRow("whole reais") << "2" << qint64(20000);
}

void TestMoney::perUnitExtraDecimals()
{
    QFETCH(QString, text);
    QFETCH(qint64, units);
    const std::optional<MoneyPerUnit> lido = MoneyPerUnit::parse(text, MoneyPerUnit::Extra::Refuse);
    QCOMPARE(lido.has_value(), units >= 0);
    if (lido)
        QCOMPARE(lido->tenThousandths(), units);
    QCOMPARE(MoneyPerUnit::fromVariant(QVariant(QStringLiteral("1.25e-02"))).tenThousandths(), qint64(125));
}

// The receipt's DECIMAL(14,4) column keeps what the statement binds, and
// reads back as the same cost.
void TestMoney::unitCostColumn()
{
    NEEDS_DATABASE();
    QSqlQuery q(TestHelpers::fixtureLink());
    QVERIFY(q.exec(QStringLiteral("CREATE TEMPORARY TABLE custos (c DECIMAL(14,4))")));
    for (const char *texto : {"0.0125", "0.0001", "-0.0125", "9999999999.9999", "3.4900"}) {
        const MoneyPerUnit custo = MoneyPerUnit::parse(QString::fromLatin1(texto)).value();
        QVERIFY(q.exec(QStringLiteral("DELETE FROM custos")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO custos VALUES (:c)")));
        q.bindValue(QStringLiteral(":c"), custo.toSql());
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QCOMPARE(TestHelpers::scalar(QStringLiteral("SELECT CAST(c AS CHAR) FROM custos")).toString(),
                 QString::fromLatin1(texto));
        QCOMPARE(MoneyPerUnit::fromVariant(TestHelpers::scalar(QStringLiteral("SELECT c FROM custos"))), custo);
    }
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
