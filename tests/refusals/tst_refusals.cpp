// Writes that were once left unchecked: when the server refuses one, the
// operator is told "Erro na gravação de dados!", what was typed stays, and
// nothing else changes.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "checkout/fechamentoconta.h"
#include "orders/cozinha.h"
#include "printing/impressoras.h"
#include "sales/precovariavel.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::RefuseWrites;
using TestHelpers::scalar;

namespace {
const QString kErro = QStringLiteral("Erro na gravação de dados!");
const QString kHost = QStringLiteral("caixa1");
} // namespace

class TestRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void variablePriceCartInsert();
    void variablePriceStored();
    void salesWaitingTime();
    void paymentPrinterRoute();
    void kitchenFontSize();
    void spoolerMode();

private:
    TestDatabase m_db;
};

void TestRefusals::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    user_id = 7;
    user_tipo = Role::Caixa;
}

void TestRefusals::init()
{
    QVERIFY(m_db.clear({"cart", "config", "lugar_prt"}));
}

void TestRefusals::variablePriceCartInsert()
{
    MessageRecorder messages;
    RefuseWrites refuse(QStringLiteral("cart"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    PrecoVariavel d;
    d.SetValues(5);
    d.show();
    child<QLineEdit>(&d, "lineEdit_preco")->setText(QStringLiteral("12,50"));
    child<QLineEdit>(&d, "lineEdit_obs")->setText(QStringLiteral("sem cebola"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    QCOMPARE(messages.texts(), QStringList{kErro});
    // The dialog stays open with what was typed, to be tried again.
    QVERIFY(d.isVisible());
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_preco")->text(), QStringLiteral("12,50"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_obs")->text(), QStringLiteral("sem cebola"));
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 0);
}

void TestRefusals::variablePriceStored()
{
    // Without the refusal the same entry goes to the cart to the centavo.
    MessageRecorder messages;
    PrecoVariavel d;
    d.SetValues(5);
    d.show();
    child<QLineEdit>(&d, "lineEdit_preco")->setText(QStringLiteral("12,50"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(!d.isVisible());
    QCOMPARE(scalar(QStringLiteral("select concat(id_cardapio, '|', format(preco, 2)) from cart")).toString(),
             QStringLiteral("5|12.50"));
}

void TestRefusals::salesWaitingTime()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into config (tag, valor) values (%1, '30')").arg(ConfigTag::LimiteEntrega)));
    MessageRecorder messages;
    Venda v(nullptr);
    messages.clear();
    RefuseWrites update(QStringLiteral("config"), RefuseWrites::Update);
    RefuseWrites insert(QStringLiteral("config"), RefuseWrites::Insert);
    QVERIFY(update.ok() && insert.ok());
    const int linhas = count(QStringLiteral("select count(*) from config"));
    TestHelpers::typeOnKeypad(QStringLiteral("45"));
    QMetaObject::invokeMethod(&v, "on_pushButton_entrega_clicked");
    QVERIFY(messages.sawText(kErro));
    QCOMPARE(scalar(QStringLiteral("select valor from config where tag=%1").arg(ConfigTag::LimiteEntrega)).toString(),
             QStringLiteral("30"));
    QCOMPARE(count(QStringLiteral("select count(*) from config")), linhas);
}

void TestRefusals::paymentPrinterRoute()
{
    MessageRecorder messages;
    FechamentoConta f(nullptr);
    RefuseWrites refuse(QStringLiteral("lugar_prt"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    auto *combo = child<QComboBox>(&f, "comboBox_impressoras");
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, combo->currentIndex()));
    QCOMPARE(messages.texts(), QStringList{kErro});
    QCOMPARE(count(QStringLiteral("select count(*) from lugar_prt")), 0);
}

void TestRefusals::kitchenFontSize()
{
    MessageRecorder messages;
    Cozinha c;
    messages.clear();
    RefuseWrites refuse(QStringLiteral("config"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    const int linhas = count(QStringLiteral("select count(*) from config"));
    auto *spin = child<QSpinBox>(&c, "spinBox_fontsize");
    spin->setValue(spin->value() + 2);
    emit spin->editingFinished();
    QCOMPARE(messages.texts(), QStringList{kErro});
    QCOMPARE(count(QStringLiteral("select count(*) from config")), linhas);
}

void TestRefusals::spoolerMode()
{
    MessageRecorder messages;
    modoSpooler = 1;
    Impressoras i;
    messages.clear();
    RefuseWrites refuse(QStringLiteral("config"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    child<QRadioButton>(&i, "radioButton_tempo")->click();
    QCOMPARE(messages.texts(), QStringList{kErro});
    // The mode in force is the one stored.
    QCOMPARE(modoSpooler, 1);
    QCOMPARE(count(QStringLiteral("select count(*) from config where tag=%1").arg(ConfigTag::ModoSpooler)), 0);
}

QTEST_MAIN(TestRefusals)
#include "tst_refusals.moc"
