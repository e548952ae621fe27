// The split-payment dialog places every even split of every amount from
// R$ 0,01 to R$ 200,00 in 2 to 6 payments, and its Ok comes on exactly when
// nothing is left to place.
#include "app/globals.h"
#include "app/money.h"
#include "checkout/dividirpagamento.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using TestHelpers::child;

class TestSplitPay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedOnTheKeypad_data();
    void typedOnTheKeypad();
    void everyEvenSplit();
    void valueAboveRemainderRefused();
    void rowsAreNotEditable();

private:
    TestDatabase m_db;
};

void TestSplitPay::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.exec("insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1)"));
    user_id = 7;
}

namespace {
void chooseCash(DividirPagamento &d)
{
    auto *modos = child<QComboBox>(&d, "comboBox_modopagto");
    modos->setCurrentIndex(modos->findData(1));
    QVERIFY(modos->currentIndex() > 0);
}
} // namespace

void TestSplitPay::typedOnTheKeypad_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("payments");
    QTest::addColumn<QString>("typed");
    // Each of these was refused at its last payment when the remainder was
    // kept in a float.
    QTest::newRow("33,30 in 3") << "33.30" << 3 << "11.10";
    QTest::newRow("0,21 in 3") << "0.21" << 3 << "0.07";
    QTest::newRow("120,60 in 3") << "120.60" << 3 << "40.20";
    QTest::newRow("comma key") << "33.30" << 3 << "11,10";
}

void TestSplitPay::typedOnTheKeypad()
{
    QFETCH(QString, amount);
    QFETCH(int, payments);
    QFETCH(QString, typed);
    MessageRecorder messages;
    DividirPagamento d;
    chooseCash(d);
    d.SetValues(*Money::fromPlain(amount));
    auto *ok = child<QPushButton>(&d, "pushButton_ok");
    for (int i = 0; i < payments; ++i) {
        QVERIFY(!ok->isEnabled());
        TestHelpers::typeOnKeypad(typed);
        child<QPushButton>(&d, "pushButton_valor")->click();
        child<QPushButton>(&d, "pushButton_inserir")->click();
    }
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(child<QLabel>(&d, "label_restante")->text(), QStringLiteral("0,00"));
    QVERIFY(ok->isEnabled());
    whenModal<DividirPagamento>([](DividirPagamento *p) { child<QPushButton>(p, "pushButton_ok")->click(); });
    d.exec();
    QCOMPARE(d.RowCount(), payments);
    Money sum;
    for (const QVariant &v : d.LerValor())
        sum += Money::fromVariant(v);
    QCOMPARE(sum, *Money::fromPlain(amount));
}

void TestSplitPay::everyEvenSplit()
{
    // The value key's keypad hands the typed amount to valorDigitado; calling
    // it straight keeps the 100 000 splits within seconds.
    MessageRecorder messages;
    DividirPagamento d;
    chooseCash(d);
    auto *ok = child<QPushButton>(&d, "pushButton_ok");
    auto *inserir = child<QPushButton>(&d, "pushButton_inserir");
    auto *resto = child<QLabel>(&d, "label_restante");
    auto *table = child<QTableWidget>(&d, "tableWidget");
    int cases = 0;
    QStringList failures;
    for (int n = 2; n <= 6; ++n) {
        // Below n centavos some share would be nothing at all.
        for (qint64 cents = n; cents <= 20000 && failures.size() < 10; ++cents) {
            const Money amount = Money::fromCents(cents);
            d.SetValues(amount);
            const QVector<Money> shares = amount.split(n);
            bool good = true;
            for (int i = 0; i < n && good; ++i) {
                good = !ok->isEnabled() && inserir->isEnabled();
                d.valorDigitado(shares.at(i));
                inserir->click();
            }
            good = good && ok->isEnabled() && !inserir->isEnabled() && resto->text() == QLatin1String("0,00")
                && table->rowCount() == n && messages.count() == 0;
            if (!good)
                failures << QStringLiteral("%1 em %2 (resta %3)").arg(amount.toBr()).arg(n).arg(resto->text());
            messages.clear();
            ++cases;
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    QCOMPARE(cases, 5 * 20000 - (2 + 3 + 4 + 5 + 6) + 5);
}

void TestSplitPay::valueAboveRemainderRefused()
{
    MessageRecorder messages;
    DividirPagamento d;
    chooseCash(d);
    d.SetValues(*Money::fromPlain("0,21"));
    d.valorDigitado(Money::fromCents(7));
    child<QPushButton>(&d, "pushButton_inserir")->click();
    d.valorDigitado(Money::fromCents(15));
    QCOMPARE(messages.texts(), QStringList{"Valor digitado superior ao restante!"});
    QCOMPARE(child<QPushButton>(&d, "pushButton_valor")->text(), QStringLiteral("Valor (R$)"));
    // A cent above is refused, the remainder itself is not.
    messages.clear();
    d.valorDigitado(Money::fromCents(14));
    QVERIFY(messages.texts().isEmpty());
    child<QPushButton>(&d, "pushButton_inserir")->click();
    QVERIFY(child<QPushButton>(&d, "pushButton_ok")->isEnabled());
}

void TestSplitPay::rowsAreNotEditable()
{
    // A row's value edited in place would leave the remainder counted from
    // the old one: the only way to change it is to remove the row.
    MessageRecorder messages;
    DividirPagamento d;
    chooseCash(d);
    d.SetValues(*Money::fromPlain(QStringLiteral("30.00")));
    d.valorDigitado(*Money::fromPlain(QStringLiteral("10.00")));
    child<QPushButton>(&d, "pushButton_inserir")->click();
    auto *table = child<QTableWidget>(&d, "tableWidget");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    table->setCurrentCell(0, 0);
    table->edit(table->model()->index(0, 0));
    QVERIFY(!table->isPersistentEditorOpen(table->item(0, 0)));
    QCOMPARE(child<QLabel>(&d, "label_restante")->text(), QStringLiteral("20,00"));
}

QTEST_MAIN(TestSplitPay)
#include "tst_splitpay.moc"
