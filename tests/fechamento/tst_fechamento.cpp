// The payment dialog driven on the private MariaDB in each of its modes: the
// totals and getters, the rows each closing writes, a refused write leaving
// none, the voucher of an order, the bill print and its broker notice.
#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "checkout/dividirpagamento.h"
#include "checkout/fechamentoconta.h"
#include "checkout/mostraantecipado.h"
#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpmessage.h"
#include "platform/amqp/amqpqueue.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtTest>

namespace QTest {
// Amounts in failure messages as the screen shows them.
template <>
inline char *toString(const Money &m)
{
    // QtTest frees the returned text with delete[], so it has to be a heap copy made by qstrdup.
    // The buffer behind qPrintable belongs to a temporary that is gone once the statement ends, so
    // returning it directly would leave a dangling pointer.
    return qstrdup(qPrintable(m.toBr()));
}
} // namespace QTest

using TestHelpers::chooseData;
using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::count;
using TestHelpers::label;
using TestHelpers::run;
using TestHelpers::scalar;
using TestHelpers::typeFresh;
using TestHelpers::typeOnKeypad;

namespace {
// The shop's service-fee setting (a percentage of the bill) as stored and as
// the program's copy: a bill reads the stored one when it opens.
void taxaServico(float percentual)
{
    // Both places get the same value, so tests that use this helper do not depend on which one is
    // read. Set the two apart by hand to test the refresh, as storedServiceFeeReachesTheNextBill
    // does. A failing QVERIFY here returns only from the helper: the test is marked failed, but
    // its body goes on.
    taxa_servico = percentual;
    QVERIFY(TestHelpers::run(QStringLiteral("update loja set taxa_servico=%1").arg(double(percentual))));
}

// The tests run as pdv1 while the only printer is registered on pdv2. The two names must stay
// different, because billPrintNoticeReachesBroker expects a notice addressed to the other
// workstation.
const QString kHost = QStringLiteral("pdv1");
const QString kPrinterHost = QStringLiteral("pdv2");
// The clock is frozen at this moment in initTestCase, so expected due dates, days of delay and the
// stamp of a spent voucher can be worked out exactly instead of being compared with a tolerance.
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0));
// The cashier id that init puts in user_id and that the closings are expected to write as
// id_caixa.
constexpr int kUser = 5;

// Chooses a payment mode by its bit, as the operator does on the combo.
void chooseMode(FechamentoConta &d, int bit)
{
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // the slot is called by name afterwards. A mode that opens a modal dialog, such as the card
    // brands or the split, does so inside this call. Its whenModal handler must therefore be
    // registered before chooseMode, and results captured by that handler can be read only after it
    // returns.
    auto *combo = child<QComboBox>(&d, "comboBox_modopagamento");
    combo->setCurrentIndex(combo->findData(bit));
    QMetaObject::invokeMethod(&d, "on_comboBox_modopagamento_activated", Q_ARG(int, combo->currentIndex()));
}

using Refuse = TestHelpers::RefuseWrites;
} // namespace

// Drives FechamentoConta through its widgets and then checks both the dialog's getters and the
// rows in the database. QtTest runs initTestCase once, and init and cleanup around each data row.
// The tests share program globals, the configuration and one database, so a test relies on init
// for its starting state and on cleanup for empty tables. A typical test adds rows, opens the
// dialog on a list model, types and clicks, and reads the tables back. The failure tests block one
// table during the click and expect nothing to have been written.
class TestFechamento : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls these three by name. They must stay private slots without arguments, or they
    // silently stop being run as fixtures.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the test of the same name, and that test runs
    // once per row. Renaming one without the other leaves the QFETCH calls without data.
    void tableTotals_data();
    void tableTotals();
    void storedServiceFeeReachesTheNextBill_data();
    void storedServiceFeeReachesTheNextBill();
    void tableServiceHalfCentavo_data();
    void tableServiceHalfCentavo();
    void serviceFeeIsAPercentOfTheBill_data();
    void serviceFeeIsAPercentOfTheBill();
    void tablePeopleCaption();
    void tableCloseCash();
    void tablePaidInCashOpensTheDrawer_data();
    void tablePaidInCashOpensTheDrawer();
    void emptyCashTenderIsTheExactAmount_data();
    void emptyCashTenderIsTheExactAmount();
    void tableCloseRefusedLeavesNothing();
    void tablePartialPaymentsCloseAsSeveral();
    void tablePartialPaymentsUnreadCloseNothing();
    void restSplitAmongThoseWhoHaveNotPaid_data();
    void restSplitAmongThoseWhoHaveNotPaid();
    void tableDiscountPercentOnTheBill();
    void tablePartialPayment();
    void tablePartialPaymentRefusedStaysOpen();
    void tablePartialPaymentsList();
    void tableCpfChecked();
    void tableAccountSale();
    void tableAccountSaleRefused();
    void tableFiscalCoupon();
    void billPrintQueuesAndBlocks();
    void billPrintRefusedStaysOpen();
    void billPrinterUnreadMarksNothing();
    void billPrintNoticeReachesBroker();
    void noNoticeOutsideBrokerMode();

    void consignmentInstalments_data();
    void consignmentInstalments();
    void consignmentRefusedLeavesNothing();
    void consignmentInstalmentsAddUp_data();
    void consignmentInstalmentsAddUp();

    void singleInstalmentLateNeedsFine();
    void singleInstalmentPaid();
    void singleInstalmentRefused();

    void severalInstalmentsFinePerInstalment();
    void severalInstalmentsMixedLateness();

    void openAccountsOneRowPerOrder();
    void openAccountsSameOrderOnce();
    void openAccountsRefused();

    void orderFirstPurchaseCoupon();
    void orderVoucherNotSpentByTheDialog();
    void orderCoupons_data();
    void orderCoupons();
    void orderCardBrandCancelled();
    void consignmentOrderMode();
    void creditSaleDownPaymentForcesTwo();

    void tableCashChangeToTheCent_data();
    void tableCashChangeToTheCent();
    void tableSplitToTheCent_data();
    void tableSplitToTheCent();

private:
    // Returns the id of the mesa row, or 0 when the table could not be created or updated. The
    // voucher is given apart from the discount, and the helper adds the two up for the desconto
    // column.
    int addTable(int num, int pessoas, float total, float desconto = 0, float voucher = 0);
    int addCustomer();
    int addOrder(int cliente, float total, int status = 1);
    int addInstalment(int pedido, int cliente, int num, float valor, qint64 vencimento);
    // Both functions query again into a member model and return its address. The pointer stays
    // valid for the whole test, but a later call replaces the rows seen through an earlier one.
    QSqlQueryModel *tables();
    QSqlQueryModel *instalments();

    TestDatabase m_db;
    QSqlQueryModel m_tables;
    QSqlQueryModel m_instalments;
};

// Prepares what the tests share and do not change for good: the database, the clock, the
// workstation name, the payment modes, one card brand and one printer. These rows survive cleanup,
// which does not list their tables.
void TestFechamento::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Clock::set(kNow);
    // The workstation name is kept in two places, the Workstation class and the hostname global,
    // and both must say pdv1.
    Workstation::setHostName(kHost);
    hostname = kHost;
    // The third column is the bit by which a mode is chosen and later stored: 1 for cash, 2 for
    // card, 4 for cheque, 128 for carnê. The assertions on pagamento and modopagto compare with
    // these same bits, so changing a mask here breaks them.
    QVERIFY(run("insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),"
                "('CARTÃO',2,2,1),('CHEQUE',3,4,1),('CARNE',4,128,1)"));
    QVERIFY(run("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao) values ('VISA',1,1)"));
    QVERIFY(run(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) "
                               "values ('caixa1','Caixa','%1','/dev/null:1',0)")
                    .arg(kPrinterHost)));
    // Assigns the printer to this workstation although the printer row names the other one as its
    // host. The bill is thus queued at pdv1 for a printer that hangs on pdv2. The subquery needs
    // the impressoras row to have been inserted already.
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (8,'%1',"
                               "(select id_impressora from impressoras where nome_sistema='caixa1'))")
                    .arg(kHost)));
}

// Puts back the globals and settings that tests change, such as tipoloja, libsat, modoSpooler and
// the discount setting. It happens before a test rather than after it, because a failed QVERIFY
// leaves the test at once and skips whatever it would have restored at its end.
void TestFechamento::init()
{
    user_id = kUser;
    user_logado = QStringLiteral("caixa");
    user_tipo = Role::Caixa;
    tipoloja = 0;
    taxaServico(0);
    LigaCouvert = false;
    ValorCouvert = Money();
    modoSpooler = 0;
    libsat = 0;
    consignacao = true;
    NomeRestaurante = QStringLiteral("Loja");
    // The tests start with discounts typed as a percentage. tableDiscountPercentOnTheBill switches
    // this to 1, and the fine tests rely on it being 0 again: 10 typed on an instalment of 100,00
    // has to add 10,00 because it is 10 %.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DescontoEmValor, QStringLiteral("0")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SenhaDesconto, QStringLiteral("0")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::MaxParcelas, QStringLiteral("12")));
}

void TestFechamento::cleanup()
{
    // Empties the tables the tests fill, so assertions such as a bare count of formapagto equal to
    // 0 hold whatever ran before. A test that starts writing to another table must add it here.
    QVERIFY(m_db.clear({"formapagto", "parcelamento", "fila_impressao", "voucher", "cupom", "mesa", "pedido",
                        "cliente"}));
}

// Creates the table through the program's own functions and then sets the amounts directly on its
// order. The order is found by id_mesa, so the update must come after updateMesa has set up the
// table.
int TestFechamento::addTable(int num, int pessoas, float total, float desconto, float voucher)
{
    if (!QueryUtility::criarMesa(nullptr, num))
        return 0;
    const int idMesa = QueryUtility::checkMesa(num);
    if (!QueryUtility::updateMesa(idMesa, pessoas))
        return 0;
    QSqlQuery q;
    q.prepare("update pedido set total=:t, desconto=:d, voucher=:v, status=1 where id_mesa=:m");
    q.bindValue(":t", total);
    // The desconto column holds the voucher too, and the voucher column says which part of it is
    // the voucher. For a voucher of 30 on a bill of 100, both columns become 30, and tableTotals
    // expects 70,00 and not 40,00: the amount is taken off once.
    q.bindValue(":d", desconto + voucher);
    q.bindValue(":v", voucher);
    q.bindValue(":m", idMesa);
    q.exec();
    return idMesa;
}

int TestFechamento::addCustomer()
{
    QSqlQuery q;
    q.exec("insert into cliente (nome, fone) values ('Ana','1133334444')");
    return q.lastInsertId().toInt();
}

// Inserts an order that belongs to no table, dated at the fixed clock. The default status 1 is an
// order still open. The consignment tests pass 64 and the open-account tests pass 16, the status a
// closed bill also gets.
int TestFechamento::addOrder(int cliente, float total, int status)
{
    QSqlQuery q;
    q.prepare("insert into pedido (id_cliente, total, status, horario) values (:c, :t, :s, :h)");
    q.bindValue(":c", cliente);
    q.bindValue(":t", total);
    q.bindValue(":s", status);
    q.bindValue(":h", kNow.toSecsSinceEpoch());
    q.exec();
    return q.lastInsertId().toInt();
}

// Adds one unpaid instalment and returns its id_parcela. The due date is in seconds since the
// epoch, so a late instalment is simply one dated before kNow.
int TestFechamento::addInstalment(int pedido, int cliente, int num, float valor, qint64 vencimento)
{
    QSqlQuery q;
    q.prepare("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago) values "
              "(:c, :p, :n, :v, :d, 0)");
    q.bindValue(":c", cliente);
    q.bindValue(":p", pedido);
    q.bindValue(":n", num);
    q.bindValue(":v", valor);
    q.bindValue(":d", vencimento);
    q.exec();
    return q.lastInsertId().toInt();
}

QSqlQueryModel *TestFechamento::tables()
{
    // A failed read only leaves a warning in the log. The test goes on with the model as it is,
    // and the failure then shows as a mismatch in the comparisons that follow.
    if (!QueryUtility::LerMesasAbertas(nullptr, &m_tables, 0))
        qWarning() << "tables: mesas abertas não lidas";
    return &m_tables;
}

// The instalment list in the caller's layout: 0 due date, 1 number, 3 order,
// 5 value, 6 instalment id.
QSqlQueryModel *TestFechamento::instalments()
{
    // The dialog reads this list by column position, so the constant 0 columns keep the others in
    // place. The order by id_parcela makes row 0 the instalment that was added first, which the
    // tests count on when they pass row numbers or indexes.
    m_instalments.setQuery("select data, numparcela, 0, id_pedido, 0, parcela, id_parcela from parcelamento "
                           "order by id_parcela");
    return &m_instalments;
}

// ---------------------------------------------------------------- table bill

void TestFechamento::tableTotals_data()
{
    // This column goes to taxaServico as it stands, so it is a percentage: 10 on a bill of 100,00
    // charges 10,00. A value of 0 means no fee, and then the box to waive it is hidden.
    QTest::addColumn<float>("divisor");
    QTest::addColumn<bool>("couvertOn");
    QTest::addColumn<float>("voucher");
    QTest::addColumn<bool>("waiveService");
    QTest::addColumn<bool>("waiveCover");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << 0.0f << false << 0.0f << false << false << "100,00";
    QTest::newRow("service 10%") << 10.0f << false << 0.0f << false << false << "110,00";
    QTest::newRow("service waived") << 10.0f << false << 0.0f << true << false << "100,00";
    // The cover is charged per person: three people at the 5,00 set in the test make 15,00 on top
    // of the 100,00.
    QTest::newRow("cover 3 x 5") << 0.0f << true << 0.0f << false << false << "115,00";
    QTest::newRow("cover waived") << 0.0f << true << 0.0f << false << true << "100,00";
    QTest::newRow("voucher 30") << 0.0f << false << 30.0f << false << false << "70,00";
    // A voucher of 130 on a bill of 100 is expected to leave the full 100,00 to pay, so the total
    // never goes below zero here.
    QTest::newRow("voucher above the bill") << 0.0f << false << 130.0f << false << false << "100,00";
}

void TestFechamento::tableTotals()
{
    QFETCH(float, divisor);
    QFETCH(bool, couvertOn);
    QFETCH(float, voucher);
    QFETCH(bool, waiveService);
    QFETCH(bool, waiveCover);
    QFETCH(QString, expected);
    // The fee and the cover are set before the dialog is built and given its values, since the
    // totals are worked out when the bill opens.
    taxaServico(divisor);
    LigaCouvert = couvertOn;
    ValorCouvert = Money::fromCents(500);
    MessageRecorder rec;
    addTable(4, 3, 100, 0, voucher);

    FechamentoConta d(nullptr);
    // The first argument is the row of the list and the third is the mode of the dialog. Mode 0
    // closes a table, 1 closes a consignment, 2 pays one instalment, and 3, 4 and 5 are order
    // modes that take no list but the amount and, where there is one, the customer. SetParcelas
    // and setContasAbertos open the remaining modes, which work on several rows at once.
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    QCOMPARE(child<QCheckBox>(&d, "checkBox_taxaServico")->isHidden(), divisor == 0);
    // Ticking the box takes the fee off, it does not add it: with 10 % on 100,00 the total goes
    // from 110,00 back to 100,00. The cover box below works the same way.
    if (waiveService)
        child<QCheckBox>(&d, "checkBox_taxaServico")->click();
    if (waiveCover)
        child<QCheckBox>(&d, "checkBox_couvert")->click();
    QCOMPARE(label(&d, "label_total"), expected);
    if (couvertOn)
        QCOMPARE(label(&d, "label_couvert"), QStringLiteral("15,00"));
    QCOMPARE(d.LerListaValor().size(), 1);

    // Card: the amount tendered is the amount due, no change.
    whenModal<QDialog>([](QDialog *b) {
        // Picks the brand as a double click would. Row 0 is the single brand inserted in
        // initTestCase, so the id read back after the mode is chosen can be compared with the only
        // row of bandeira_cartaocredito.
        auto *list = b->findChild<QAbstractItemView *>(QStringLiteral("listView_bandeiras"));
        emit list->doubleClicked(list->model()->index(0, 0));
    });
    chooseMode(d, Pagto::Cartao);
    QCOMPARE(d.LerIDBandeira(), int(scalar("select id_bandeira from bandeira_cartaocredito").toInt()));
    QCOMPARE(label(&d, "label_pagamento"), expected);
    QCOMPARE(label(&d, "label_troco"), QStringLiteral("0,00"));
}

void TestFechamento::storedServiceFeeReachesTheNextBill_data()
{
    QTest::addColumn<float>("copia");  // the copy read when the program started
    QTest::addColumn<QString>("gravada"); // the fee the shop settings stored since
    QTest::addColumn<bool>("oculta");
    QTest::addColumn<QString>("expected");
    QTest::newRow("saved after the start") << 0.0f << "10" << false << "110,00";
    QTest::newRow("changed after the start") << 10.0f << "20" << false << "120,00";
    QTest::newRow("switched off after the start") << 10.0f << "0" << true << "100,00";
}

// A fee saved in the shop settings (at this or another workstation) is the
// one the next bill charges, without a restart; without it the box is hidden.
void TestFechamento::storedServiceFeeReachesTheNextBill()
{
    QFETCH(float, copia);
    QFETCH(QString, gravada);
    QFETCH(bool, oculta);
    QFETCH(QString, expected);
    // The stored fee and the program's copy are set to different values on purpose, so
    // taxaServico, which makes them equal, cannot be used here. In the second row the copy says 10
    // and the table says 20; only reading the table gives 120,00.
    QVERIFY(run(QStringLiteral("update loja set taxa_servico=%1").arg(gravada)));
    taxa_servico = copia;
    MessageRecorder rec;
    addTable(4, 2, 100);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    QCOMPARE(child<QCheckBox>(&d, "checkBox_taxaServico")->isHidden(), oculta);
    QCOMPARE(label(&d, "label_total"), expected);
    // Opening the bill must also bring the program's copy up to date, not just use the stored fee
    // for this one total.
    QCOMPARE(double(taxa_servico), gravada.toDouble());
}

void TestFechamento::tableServiceHalfCentavo_data()
{
    QTest::addColumn<float>("conta");
    QTest::addColumn<QString>("servico");
    QTest::addColumn<QString>("expected");
    // A tenth of the bill, rounded once: half a centavo goes up, as the
    // printed bill charges it.
    QTest::newRow("100,05") << 100.05f << "10,01" << "110,06";
    // A tenth of 33,35 is 3,335, which goes up to 3,34, and the total is the bill plus that
    // rounded fee: 36,69.
    QTest::newRow("33,35") << 33.35f << "3,34" << "36,69";
    // The opposite case: 10,004 is below half a centavo and stays at 10,00. A rule that rounded up
    // whatever is left over would fail here.
    QTest::newRow("100,04") << 100.04f << "10,00" << "110,04";
    QTest::newRow("0,15") << 0.15f << "0,02" << "0,17";
}

void TestFechamento::tableServiceHalfCentavo()
{
    QFETCH(float, conta);
    QFETCH(QString, servico);
    QFETCH(QString, expected);
    taxaServico(10);
    MessageRecorder rec;
    addTable(4, 2, conta);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    QCOMPARE(label(&d, "label_servico"), servico);
    QCOMPARE(label(&d, "label_total"), expected);
}

void TestFechamento::serviceFeeIsAPercentOfTheBill_data()
{
    // The bill is kept as text with a decimal point, the form Money::fromPlain reads, while the
    // expected amounts use the comma, as on the labels.
    QTest::addColumn<float>("percentual");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("servico");
    QTest::addColumn<QString>("total");
    // The field says "%": 12 is 12 % of the bill (not the bill over 12, which
    // made it 8,33 %), 5 is 5 % (not 20 %); 10 charges what it always did.
    QTest::newRow("12 %") << 12.0f << "58.00" << "6,96" << "64,96";
    QTest::newRow("5 %") << 5.0f << "58.00" << "2,90" << "60,90";
    // A fractional rate on a bill that does not divide evenly: 12,5 % of 100,05 is 12,50625,
    // rounded to 12,51, and 100,05 + 12,51 = 112,56.
    QTest::newRow("12,5 %") << 12.5f << "100.05" << "12,51" << "112,56";
    QTest::newRow("10 %") << 10.0f << "58.00" << "5,80" << "63,80";
}

// The payment dialog, the split it opens and what the closing records all
// charge the same fee.
void TestFechamento::serviceFeeIsAPercentOfTheBill()
{
    QFETCH(float, percentual);
    QFETCH(QString, conta);
    QFETCH(QString, servico);
    QFETCH(QString, total);
    taxaServico(percentual);
    MessageRecorder rec;
    const int idMesa = addTable(33, 2, Money::fromPlain(conta)->toFloat());
    // The order id is looked up before the bill is closed. Closing opens a fresh row for the same
    // table number, so the test keeps the id of the order that was paid.
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    QCOMPARE(label(&d, "label_servico"), servico);
    QCOMPARE(label(&d, "label_total"), total);

    // Filled by the handler and compared after chooseMode has returned. A QCOMPARE inside the
    // handler would return only from the lambda, leave the split dialog open and let the test go
    // on.
    QString aDividir;
    whenModal<DividirPagamento>([&](DividirPagamento *dividir) {
        aDividir = label(dividir, "label_total");
        chooseData(child<QComboBox>(dividir, "comboBox_modopagto"), int(Pagto::Dinheiro));
        // The expected total is in screen form, such as 64,96, and the keypad takes the plain
        // form, so it is parsed and written again. One cash part for the full amount leaves
        // nothing to pay, which lets the split be confirmed.
        typeFresh(Money::parse(total)->toPlain());
        child<QPushButton>(dividir, "pushButton_valor")->click();
        child<QPushButton>(dividir, "pushButton_inserir")->click();
        child<QPushButton>(dividir, "pushButton_ok")->click();
    });
    chooseMode(d, Pagto::Varios);
    QCOMPARE(aDividir, total);
    QCOMPARE(label(&d, "label_troco"), QStringLiteral("0,00"));
    click(&d, "pushButton_fecharconta");
    QVERIFY2(d.LeStatusConta(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    // The fee is stored on the order by itself, and the payments add up to the bill with the fee
    // included. For 12 % of 58,00 that means 6,96 in servico and 64,96 in formapagto.
    QCOMPARE(Money::fromVariant(scalar(QString("select servico from pedido where id_pedido=%1").arg(pedido))).toBr(),
             servico);
    QCOMPARE(Money::fromVariant(scalar(QString("select sum(valor) from formapagto where id_pedido=%1").arg(pedido)))
                 .toBr(),
             total);
}

// Two tables are open at once, and the row number selects between them: row 0 is table 1 with one
// person, row 1 is table 2 with two. The caption changes from singular to plural, and 50,00
// between two is 25,00 each.
void TestFechamento::tablePeopleCaption()
{
    MessageRecorder rec;
    addTable(1, 1, 50);
    addTable(2, 2, 50);
    FechamentoConta one(nullptr);
    one.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    QCOMPARE(label(&one, "label_pessoas"), QStringLiteral("1 pessoa"));
    FechamentoConta two(nullptr);
    two.SetValues(1, tables(), 0, Money(), 0, QString(), false);
    QCOMPARE(label(&two, "label_pessoas"), QStringLiteral("2 pessoas"));
    QCOMPARE(label(&two, "label_valorpessoa"), QStringLiteral("25,00"));
}

void TestFechamento::tableCloseCash()
{
    MessageRecorder rec;
    const int idMesa = addTable(7, 2, 80);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    // Cash takes the amount on the keypad at the moment the mode is chosen, so the 100 must be
    // typed before chooseMode. The change of 20,00 is the 100 handed over less the bill of 80.
    typeOnKeypad("100");
    chooseMode(d, Pagto::Dinheiro);
    QCOMPARE(label(&d, "label_troco"), QStringLiteral("20,00"));
    click(&d, "pushButton_fecharconta");

    QVERIFY(d.LeStatusConta());
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 16);
    QCOMPARE(scalar(QString("select pagamento from pedido where id_pedido=%1").arg(pedido)).toInt(), 1);
    QCOMPARE(scalar(QString("select user_caixa from pedido where id_pedido=%1").arg(pedido)).toString(),
             QStringLiteral("caixa"));
    // The row records the 80 of the bill and not the 100 handed over; otherwise the change would
    // be counted as money received.
    QCOMPARE(count(QString("select count(*) from formapagto where id_pedido=%1 and valor=80 and modopagto=1 "
                           "and id_caixa=%2")
                       .arg(pedido)
                       .arg(kUser)),
             1);
    QVERIFY(scalar(QString("select fechamento_mesa from mesa where id_mesa=%1").arg(idMesa)).toInt() > 0);
    // The closed row stays blocked, and the next assertion expects one open row with the same
    // number, ready for the next guests. Looking for table 7 by number alone would therefore find
    // two rows.
    QCOMPARE(scalar(QString("select block from mesa where id_mesa=%1").arg(idMesa)).toInt(), 1);
    QCOMPARE(count("select count(*) from mesa where num_mesa=7 and fechamento_mesa=0"), 1);
    // The button goes off once the bill is closed, as the dialog stays on screen for a while until
    // its timer hides it and a second click would otherwise be possible.
    QVERIFY(!child<QPushButton>(&d, "pushButton_fecharconta")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
}

// The last column is the number of drawer jobs expected in the print queue: one when cash is
// taken, for the whole bill or a part of it, and none for a cheque.
void TestFechamento::tablePaidInCashOpensTheDrawer_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("parcial");
    QTest::addColumn<int>("pulsos");
    QTest::newRow("closed in cash") << int(Pagto::Dinheiro) << false << 1;
    QTest::newRow("closed by cheque") << int(Pagto::Cheque) << false << 0;
    QTest::newRow("part paid in cash") << int(Pagto::Dinheiro) << true << 1;
    QTest::newRow("part paid by cheque") << int(Pagto::Cheque) << true << 0;
}

// The drawer opens when a table's cash is taken, on the printer the drawer
// hangs on.
void TestFechamento::tablePaidInCashOpensTheDrawer()
{
    QFETCH(int, modo);
    QFETCH(bool, parcial);
    QFETCH(int, pulsos);
    MessageRecorder rec;
    // The printer row is shared by the tests and is not touched by cleanup, so the drawer is
    // switched on here and off again below.
    QVERIFY(run("update impressoras set gaveta=1 where nome_sistema='caixa1'"));
    const int idMesa = addTable(13, 2, 80);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    {
        // The braces destroy the dialog before the queue is counted, so a job written while it
        // closes would be counted as well.
        FechamentoConta d(nullptr);
        d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
        d.show();
        // Cash asks for the amount handed over first.
        if (modo == Pagto::Dinheiro)
            typeOnKeypad("100");
        // The order matters for a cash part payment: the 100 typed before goes with the mode, and
        // the 30 typed afterwards is the part to be paid.
        chooseMode(d, modo);
        if (parcial)
            typeOnKeypad("30");
        click(&d, parcial ? "pushButton_pagtoParcial" : "pushButton_fecharconta");
        QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
    }
    const int gavetas = count(QString("select count(*) from fila_impressao where tipo=%1 and pedido=%2")
                                  .arg(JobKind::Gaveta)
                                  .arg(pedido));
    const int pagamentos = count(QString("select count(*) from formapagto where id_pedido=%1").arg(pedido));
    // The drawer is switched off before the two comparisons, because a failed QCOMPARE returns at
    // once and would leave it on for the tests that follow.
    QVERIFY(run("update impressoras set gaveta=0 where nome_sistema='caixa1'"));
    QCOMPARE(pagamentos, 1);
    QCOMPARE(gavetas, pulsos);
}

// On a sale of 50,00, nothing typed and a typed 0 both count as 50,00 paid with no change, while
// 100 gives 50,00 back. Treating 0 as an amount would instead count as paying less than the bill.
void TestFechamento::emptyCashTenderIsTheExactAmount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("paid");
    QTest::addColumn<QString>("change");
    QTest::newRow("Enter with nothing typed") << QString() << 50.0f << QStringLiteral("0,00");
    QTest::newRow("zero typed") << QStringLiteral("0") << 50.0f << QStringLiteral("0,00");
    QTest::newRow("a note") << QStringLiteral("100") << 100.0f << QStringLiteral("50,00");
}

// A cash tender left empty on the keypad pays the exact amount of the sale:
// the sale never records a cash payment of 0,00.
void TestFechamento::emptyCashTenderIsTheExactAmount()
{
    QFETCH(QString, typed);
    QFETCH(float, paid);
    QFETCH(QString, change);
    MessageRecorder rec;
    FechamentoConta d(nullptr);
    // Mode 3 is a sale that has no list to read from: the model is null and the amount is passed
    // in directly, here 5000 centavos.
    d.SetValues(0, nullptr, 3, Money::fromCents(5000), 0, QString(), false);
    d.show();
    typeOnKeypad(typed);
    chooseMode(d, Pagto::Dinheiro);
    QCOMPARE(d.LerPagamento(), Money::fromFloat(paid));
    QCOMPARE(label(&d, "label_pagamento"), Money::fromFloat(paid).toBr());
    QCOMPARE(label(&d, "label_troco"), change);
    // The total is the sale's, whatever was handed over.
    QCOMPARE(label(&d, "label_total"), QStringLiteral("50,00"));
    // The first entry of this list is the amount handed over, so for the empty tender it must
    // already be 50 and not 0.
    QCOMPARE(d.LerListaTroco().value(0).toDouble(), double(paid));
    QVERIFY(!rec.sawText(QStringLiteral("O valor digitado é inferior ao valor da conta!")));
}

void TestFechamento::tableCloseRefusedLeavesNothing()
{
    MessageRecorder rec;
    const int idMesa = addTable(8, 2, 60);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    chooseMode(d, Pagto::Cheque);
    {
        // The refusal lasts as long as this object, so the braces limit it to the one click. The
        // ok check matters: if the block could not be set up, the closing would succeed and the
        // test would fail for the wrong reason.
        Refuse refuse(QStringLiteral("formapagto"), Refuse::Insert);
        QVERIFY(refuse.ok());
        click(&d, "pushButton_fecharconta");
    }
    QVERIFY(!d.LeStatusConta());
    QVERIFY(rec.sawText("Erro na gravação de dados!"));
    QCOMPARE(count("select count(*) from formapagto"), 0);
    // The order is still open, its table is not closed and no second row exists for table 8. The
    // payment insert is only one of several writes, so these checks show that the rest was undone
    // together with it.
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 1);
    QCOMPARE(scalar(QString("select fechamento_mesa from mesa where id_mesa=%1").arg(idMesa)).toInt(), 0);
    QCOMPARE(count("select count(*) from mesa where num_mesa=8"), 1);
    // It closes only by its own timer, and that was not started.
    QVERIFY(!d.fechamentoAgendado());
    QVERIFY(d.isVisible());
}

void TestFechamento::tablePartialPaymentsCloseAsSeveral()
{
    MessageRecorder rec;
    const int idMesa = addTable(9, 1, 100);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    QVERIFY(run(QString("insert into formapagto (id_pedido, valor, modopagto) values (%1, 20, 1)").arg(pedido)));
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    QCOMPARE(label(&d, "label_valAntecip"), QStringLiteral("20,00"));
    QCOMPARE(label(&d, "label_total"), QStringLiteral("80,00"));
    chooseMode(d, Pagto::Cheque);
    click(&d, "pushButton_fecharconta");
    // The bill was paid 20 in cash earlier and 80 by cheque now. The order gets 16, the code for
    // several modes, and not the 4 of the cheque that closed it. The payments then add up to the
    // whole 100.
    QCOMPARE(scalar(QString("select pagamento from pedido where id_pedido=%1").arg(pedido)).toInt(), 16);
    QCOMPARE(scalar(QString("select sum(valor) from formapagto where id_pedido=%1").arg(pedido)).toDouble(), 100.0);
}

void TestFechamento::tablePartialPaymentsUnreadCloseNothing()
{
    // The table's earlier payments could not be read: the bill is not
    // offered as if nobody had paid, and it is not closed on that.
    MessageRecorder rec;
    const int idMesa = addTable(9, 1, 100);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    QVERIFY(run(QString("insert into formapagto (id_pedido, valor, modopagto) values (%1, 20, 1)").arg(pedido)));
    const QString erro = QStringLiteral("Erro na leitura dos pagamentos antecipados da mesa! A conta não pode ser "
                                        "fechada agora.");
    // Built outside the braces because it must outlive the hidden table: the read fails in
    // SetValues, and the rest of the test works with the table back in place.
    FechamentoConta d(nullptr);
    {
        TestHelpers::HideTable hidden(QStringLiteral("formapagto"));
        QVERIFY(hidden.ok());
        d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    }
    QCOMPARE(rec.texts(), QStringList{erro});
    // The label stays empty instead of showing 0,00, which would claim that nothing had been paid.
    QCOMPARE(label(&d, "label_valAntecip"), QString());
    rec.clear();
    chooseMode(d, Pagto::Cheque);
    // By now formapagto can be read again, yet the closing is still refused with the same message.
    // The dialog goes by the read that failed when it opened; closing on it would charge the full
    // 100 although 20 was already paid.
    click(&d, "pushButton_fecharconta");
    QCOMPARE(rec.texts(), QStringList{erro});
    QCOMPARE(scalar(QString("select sum(valor) from formapagto where id_pedido=%1").arg(pedido)).toDouble(), 20.0);
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 1);
}

void TestFechamento::restSplitAmongThoseWhoHaveNotPaid_data()
{
    QTest::addColumn<int>("pessoas");
    QTest::addColumn<QList<int>>("pagos"); // partial payments already taken, in reais
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("porPessoa");
    QTest::newRow("nobody paid yet") << 2 << QList<int>{} << "2 pessoas" << "50,00";
    QTest::newRow("one of two paid") << 2 << QList<int>{50} << "1 pessoa" << "50,00";
    // 100 less 40 leaves 60 for the two who have not paid, so 30,00 each. Dividing by all three
    // people would show 20,00 and leave the bill short.
    QTest::newRow("one of three paid") << 3 << QList<int>{40} << "2 pessoas" << "30,00";
    QTest::newRow("two of four paid") << 4 << QList<int>{25, 25} << "2 pessoas" << "25,00";
    // More payments than people: the rest is one share.
    QTest::newRow("more payments than people") << 2 << QList<int>{10, 10, 10} << "1 pessoa" << "70,00";
}

// The bill's "per person" is the rest over the people who have not paid:
// after one of two paid, the other pays what is left, not half of it.
void TestFechamento::restSplitAmongThoseWhoHaveNotPaid()
{
    QFETCH(int, pessoas);
    QFETCH(QList<int>, pagos);
    QFETCH(QString, caption);
    QFETCH(QString, porPessoa);
    MessageRecorder rec;
    const int idMesa = addTable(11, pessoas, 100);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    // The payments go in before the dialog opens, because the caption and the share are worked out
    // from what SetValues reads.
    for (int valor : pagos)
        QVERIFY(run(QString("insert into formapagto (id_pedido, valor, modopagto) values (%1, %2, 1)")
                        .arg(pedido)
                        .arg(valor)));
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    QCOMPARE(label(&d, "label_pessoas"), caption);
    QCOMPARE(label(&d, "label_valorpessoa"), porPessoa);
}

void TestFechamento::tableDiscountPercentOnTheBill()
{
    MessageRecorder rec;
    const int idMesa = addTable(10, 1, 100);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    QVERIFY(run(QString("insert into formapagto (id_pedido, valor, modopagto) values (%1, 20, 1)").arg(pedido)));
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    typeOnKeypad("10");
    click(&d, "pushButton_desconto");
    // 10 % of the R$100 bill, whatever was paid of it already.
    QCOMPARE(d.LerDesconto(), Money::fromCents(1000));
    // The total is the bill less the 20 paid and the 10 discount. Had the percentage been taken
    // from the remaining 80, the discount would be 8,00 and the total 72,00.
    QCOMPARE(label(&d, "label_total"), QStringLiteral("70,00"));

    // Typed in R$, the typed value is the discount.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DescontoEmValor, QStringLiteral("1")));
    // A second dialog is opened after the setting has changed. With the setting at 1, a typed 7 is
    // 7,00 and not 7 %.
    FechamentoConta r(nullptr);
    r.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    typeOnKeypad("7");
    click(&r, "pushButton_desconto");
    QCOMPARE(r.LerDesconto(), Money::fromCents(700));
}

void TestFechamento::tablePartialPayment()
{
    MessageRecorder rec;
    const int idMesa = addTable(11, 1, 100);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    // With 80 of 100 already paid, 20 is left, and a part payment must stay below it. 30 is
    // refused with nothing written, and 19.99, one centavo under the limit, is the largest part
    // that is accepted. Paying the full rest is a closing, not a part payment.
    QVERIFY(run(QString("insert into formapagto (id_pedido, valor, modopagto) values (%1, 80, 1)").arg(pedido)));
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    chooseMode(d, Pagto::Cheque);
    typeOnKeypad("30");
    click(&d, "pushButton_pagtoParcial");
    QVERIFY(rec.sawText("Valor superior ou igual ao restante!"));
    QCOMPARE(count("select count(*) from formapagto"), 1);

    typeOnKeypad("19.99");
    click(&d, "pushButton_pagtoParcial");
    // The amount is compared within a thousandth, much less than a centavo, so the check does not
    // depend on how the column holds 19.99.
    QCOMPARE(count(QString("select count(*) from formapagto where id_pedido=%1 and modopagto=4 and "
                           "abs(valor-19.99)<0.001")
                       .arg(pedido)),
             1);
    // A part payment hides the dialog but does not count as closing: the caller sees false here,
    // and the table stays open for the rest.
    QVERIFY(!d.LeStatusConta());
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
    QCOMPARE(scalar(QString("select fechamento_mesa from mesa where id_mesa=%1").arg(idMesa)).toInt(), 0);
}

// The counterpart of tablePartialPayment with the insert refused: the operator gets an error, no
// row is left, and the dialog stays up so that the payment can be tried again.
void TestFechamento::tablePartialPaymentRefusedStaysOpen()
{
    MessageRecorder rec;
    addTable(12, 1, 100);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    chooseMode(d, Pagto::Cheque);
    typeOnKeypad("10");
    {
        Refuse refuse(QStringLiteral("formapagto"), Refuse::Insert);
        click(&d, "pushButton_pagtoParcial");
    }
    QVERIFY(rec.sawText("Erro na gravação do pagamento parcial!"));
    QCOMPARE(count("select count(*) from formapagto"), 0);
    // It closes only by its own timer, and that was not started.
    QVERIFY(!d.fechamentoAgendado());
    QVERIFY(d.isVisible());
}

void TestFechamento::tablePartialPaymentsList()
{
    MessageRecorder rec;
    const int idMesa = addTable(13, 1, 100);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    {
        // Nothing paid yet: F2 shows nothing.
        FechamentoConta d(nullptr);
        d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
        // A zero timer looks for the list of part payments. If the click opened it, the timer
        // would run inside that dialog's own event loop, find it as the active modal window and
        // set the flag.
        bool abriu = false;
        QTimer::singleShot(0, &d, [&abriu]() { abriu = qobject_cast<MostraAntecipado *>(QApplication::activeModalWidget()); });
        click(&d, "pushButton_imprParcial");
        QVERIFY(!abriu);
    }
    QVERIFY(run(QString("insert into formapagto (id_pedido, valor, modopagto) values (%1, 30, 1)").arg(pedido)));
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    bool abriu = false;
    // The handler has to close the list, because the click below returns only when the modal
    // dialog has ended.
    whenModal<MostraAntecipado>([&abriu](MostraAntecipado *m) {
        abriu = true;
        m->close();
    });
    click(&d, "pushButton_imprParcial");
    QVERIFY(abriu);
}

void TestFechamento::tableCpfChecked()
{
    MessageRecorder rec;
    addTable(13, 1, 10);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    chooseMode(d, Pagto::Cheque);
    // A number that fails the check stops the closing before anything is written. Emptying the
    // field and clicking again closes the bill, so the number is optional but must be valid when
    // given.
    child<QLineEdit>(&d, "lineEdit_cpf")->setText("123");
    click(&d, "pushButton_fecharconta");
    QVERIFY(rec.sawText("Erro na digitação de CPF/CNPJ!"));
    QVERIFY(!d.LeStatusConta());
    QCOMPARE(count("select count(*) from formapagto"), 0);
    child<QLineEdit>(&d, "lineEdit_cpf")->clear();
    click(&d, "pushButton_fecharconta");
    QVERIFY(d.LeStatusConta());
}

void TestFechamento::tableAccountSale()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int idMesa = addTable(19, 2, 64);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    // The button for putting the bill on a customer's account is off until a way to choose the
    // customer has been supplied. The call to setEscolheCliente below provides it, and the click
    // then goes through.
    QVERIFY(!child<QPushButton>(&d, "pushButton_aberto")->isEnabled());
    // Takes the place of the customer screen. It returns true for a customer chosen and fills in
    // the id, the address and the text for the summary; the id is captured by value, so the lambda
    // does not depend on the local variable.
    d.setEscolheCliente([cliente](int *id, int *endereco, QString *resumo) {
        *id = cliente;
        *endereco = 0;
        *resumo = QStringLiteral("Cliente: Ana\n");
        return true;
    });
    d.show();
    // The answer is set up before the click because the question about the amount is asked during
    // it.
    rec.answerSim();
    click(&d, "pushButton_aberto");
    QVERIFY(rec.sawText("Valor: R$ 64,00"));
    QVERIFY(d.LeStatusConta());
    QVERIFY(d.LerContaAberto());
    QCOMPARE(d.LerModoPagto(), int(Pagto::Caderno));
    // The order is closed with status 16 like a paid one, but its pagamento is 64, the account
    // mode, and it now carries the customer. That is how the debt can be found later.
    QCOMPARE(scalar(QString("select pagamento from pedido where id_pedido=%1").arg(pedido)).toInt(), 64);
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 16);
    QCOMPARE(scalar(QString("select id_cliente from pedido where id_pedido=%1").arg(pedido)).toInt(), cliente);
    QVERIFY(scalar(QString("select fechamento_mesa from mesa where id_mesa=%1").arg(idMesa)).toInt() > 0);
    QCOMPARE(count("select count(*) from mesa where num_mesa=19 and fechamento_mesa=0"), 1);
    // Checked without waiting: an account sale hides the dialog within the click, unlike the other
    // closings, which are waited for until a timer ends them.
    QVERIFY(!d.isVisible());
}

void TestFechamento::tableAccountSaleRefused()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int idMesa = addTable(20, 2, 64);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.setEscolheCliente([cliente](int *id, int *endereco, QString *) {
        *id = cliente;
        *endereco = 0;
        return true;
    });
    rec.answerSim();
    {
        // Refusing inserts into mesa blocks the new open row that a closing adds for the table.
        // The order must then not stay at 16, so the change to the order and the new row stand or
        // fall together.
        Refuse refuse(QStringLiteral("mesa"), Refuse::Insert);
        click(&d, "pushButton_aberto");
    }
    QVERIFY(rec.sawText("Erro na gravação de dados!"));
    QVERIFY(!d.LeStatusConta());
    QVERIFY(!d.LerContaAberto());
    QCOMPARE(scalar(QString("select fechamento_mesa from mesa where id_mesa=%1").arg(idMesa)).toInt(), 0);
    QCOMPARE(count("select count(*) from pedido where status=16"), 0);
}

void TestFechamento::tableFiscalCoupon()
{
    MessageRecorder rec;
    libsat = 1;
    addTable(21, 1, 30);
    addTable(22, 1, 25);
    addTable(23, 1, 0);
    // Collects the orders for which a coupon was requested, across the blocks below. The emitters
    // hold it by reference, so it has to be declared before the dialogs and outlive them.
    QList<int> asked;
    // The coupon is asked for once the closing is committed: the order is
    // finished and no transaction is open when the emitter runs.
    bool afterCommit = true;
    // Builds an emitter with a fixed result: the outer lambda takes that result and returns the
    // function the dialog calls. True is returned only if the printer name also begins with
    // caixa1:, and the order id is recorded whatever the result.
    auto emissor = [&asked, &afterCommit](bool attempted) {
        return [&asked, &afterCommit, attempted](int pedido, Money, const QString &printer, bool, const QString &) {
            asked << pedido;
            // The old value comes first in the chain, so one bad call keeps the flag false for the
            // rest of the test. Each call needs no open transaction and the order already at
            // status 16. A coupon issued before the commit could belong to a sale that is later
            // rolled back.
            afterCommit = afterCommit && !Transaction::active()
                && count(QString("select count(*) from pedido where id_pedido=%1 and status=16").arg(pedido)) == 1;
            return attempted && printer.startsWith(QLatin1String("caixa1:"));
        };
    };
    {
        // The device busy with another coupon refuses this one before
        // anything is written: the bill stays open and the device is not asked.
        satBusy = true;
        // The refused closing leaves table 21 open, so the next block finds it in row 0 again.
        FechamentoConta d(nullptr);
        d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
        d.setEmissorCupomFiscal(emissor(true));
        chooseMode(d, Pagto::Cheque);
        click(&d, "pushButton_fecharconta");
        satBusy = false;
        QVERIFY(rec.sawText("SAT Ocupado!"));
        QCOMPARE(asked.size(), 0);
        QVERIFY(!d.LeStatusConta());
        QCOMPARE(count("select count(*) from formapagto"), 0);
        QCOMPARE(count("select count(*) from pedido where status=16"), 0);
    }
    {
        // The device refused or did not answer: the bill is closed all the
        // same (the emitter tells the operator about the coupon).
        FechamentoConta d(nullptr);
        // tables() reads the open tables anew in each block. Once table 21 is closed, row 0 is
        // table 22, and after that table 23, which is why the row number stays 0 throughout.
        d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
        d.setEmissorCupomFiscal(emissor(false));
        chooseMode(d, Pagto::Cheque);
        click(&d, "pushButton_fecharconta");
        QCOMPARE(asked.size(), 1);
        QVERIFY(d.LeStatusConta());
        QCOMPARE(count("select count(*) from pedido where status=16"), 1);
    }
    {
        FechamentoConta d(nullptr);
        d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
        d.setEmissorCupomFiscal(emissor(true));
        chooseMode(d, Pagto::Cheque);
        click(&d, "pushButton_fecharconta");
        QCOMPARE(asked.size(), 2);
        QVERIFY(d.LeStatusConta());
    }
    QVERIFY(afterCommit);
    {
        // A bill of 0 asks for no coupon.
        FechamentoConta d(nullptr);
        d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
        QCOMPARE(child<QLabel>(&d, "label_valor")->text(), QStringLiteral("0,00"));
        d.setEmissorCupomFiscal(emissor(true));
        chooseMode(d, Pagto::Cheque);
        click(&d, "pushButton_fecharconta");
        // The count stays at 2 although the bill was closed: with nothing to charge, the emitter
        // is not called at all.
        QCOMPARE(asked.size(), 2);
        QVERIFY(d.LeStatusConta());
    }
    libsat = 0;
}

void TestFechamento::billPrintQueuesAndBlocks()
{
    MessageRecorder rec;
    const int idMesa = addTable(14, 2, 45);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    taxaServico(10);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    // This waives the 10 % fee before printing, so the bill goes out at 45,00 and not 49,50.
    child<QCheckBox>(&d, "checkBox_taxaServico")->click();
    click(&d, "pushButton_imprimirrecibo");
    QCOMPARE(count(QString("select count(*) from fila_impressao where pedido=%1 and tipo=3 and nummesa=14")
                       .arg(pedido)),
             1);
    QCOMPARE(scalar(QString("select block from mesa where id_mesa=%1").arg(idMesa)).toInt(), 1);
    // Here 1 records that the fee was waived, and block marks the table as having its bill
    // printed. Printing changes only the table: the order stays at status 1 and the dialog does
    // not report a closing.
    QCOMPARE(scalar(QString("select taxaservico from mesa where id_mesa=%1").arg(idMesa)).toInt(), 1);
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 1);
    QVERIFY(!d.LeStatusConta());
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);

    // Reopened, the waiver shows ticked and locked.
    FechamentoConta again(nullptr);
    // The waiver is read back from the table row. Locking the box keeps the total on screen equal
    // to the bill the guests already hold; unlocked, the fee could come back after the printout.
    again.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    QVERIFY(child<QCheckBox>(&again, "checkBox_taxaServico")->isChecked());
    QVERIFY(!child<QCheckBox>(&again, "checkBox_taxaServico")->isEnabled());
    QCOMPARE(label(&again, "label_total"), QStringLiteral("45,00"));
}

void TestFechamento::billPrintRefusedStaysOpen()
{
    MessageRecorder rec;
    const int idMesa = addTable(15, 2, 45);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    {
        // Marking the table is an update of mesa, and that is what fails here. The queue must stay
        // empty too: a bill printed for a table that is not marked would let more items be added
        // after it.
        Refuse refuse(QStringLiteral("mesa"), Refuse::Update);
        click(&d, "pushButton_imprimirrecibo");
    }
    QVERIFY(rec.sawText("Erro na gravação de dados!"));
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
    QCOMPARE(scalar(QString("select block from mesa where id_mesa=%1").arg(idMesa)).toInt(), 0);
    // It closes only by its own timer, and that was not started.
    QVERIFY(!d.fechamentoAgendado());
    QVERIFY(d.isVisible());
}

// The bill's printer could not be read: the operator is told the bill will
// not come, and the table is neither marked nor its bill queued (it was
// taken for "no printer chosen" before).
void TestFechamento::billPrinterUnreadMarksNothing()
{
    MessageRecorder rec;
    const int idMesa = addTable(15, 2, 45);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    {
        TestHelpers::HideTable semImpressoras(QStringLiteral("impressoras"));
        QVERIFY(semImpressoras.ok());
        // Drops messages from the opening of the bill, so the comparison below can ask for exactly
        // one message and not merely look for it among others.
        rec.clear();
        click(&d, "pushButton_imprimirrecibo");
    }
    QCOMPARE(rec.texts(), QStringList{Utility::textoImpressoraNaoLida(QStringLiteral("a conta"))});
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
    QCOMPARE(scalar(QString("select block from mesa where id_mesa=%1").arg(idMesa)).toInt(), 0);
    // Read again, the same click prints it.
    click(&d, "pushButton_imprimirrecibo");
    // Unlike the unread part payments, this failure is not remembered: the printer is looked up at
    // each click, and one job and the block mark are the result of the second.
    QCOMPARE(count("select count(*) from fila_impressao"), 1);
    QCOMPARE(scalar(QString("select block from mesa where id_mesa=%1").arg(idMesa)).toInt(), 1);
}

void TestFechamento::billPrintNoticeReachesBroker()
{
    // The port comes from the environment. An unset or non-numeric variable reads as 0, and the
    // test is then skipped rather than failed, so the rest can run without a broker.
    const quint16 port = quint16(qEnvironmentVariableIntValue("GESTAO_TEST_AMQP_PORT"));
    if (port == 0)
        QSKIP("needs the private broker");
    brokerserver = QStringLiteral("127.0.0.1");
    brokerport = QString::number(port);
    brokervirtualhost = QStringLiteral("/");
    brokeruser = QStringLiteral("guest");
    brokerpass = QStringLiteral("guest");
    modoSpooler = 2;

    // Parent of the receiving client, so the client is also deleted when one of the checks below
    // returns early.
    QObject owner;
    auto *rx = new AmqpClient(&owner);
    rx->setHost(brokerserver);
    rx->setPort(port);
    QSignalSpy up(rx, &AmqpClient::connected);
    rx->connectToHost();
    QVERIFY(up.wait(5000));
    AmqpExchange *logs = rx->createExchange(QStringLiteral("logs"));
    // Each spy is created before the call whose answer it waits for, and each step is confirmed
    // before the next begins. A fanout exchange drops messages that have no queue bound to it, so
    // the bill may be printed only after the bound signal has arrived.
    QSignalSpy declared(logs, &AmqpExchange::declared);
    logs->declare(AmqpExchange::FanOut);
    QVERIFY(declared.wait(15000));
    AmqpQueue *queue = rx->createQueue();
    QSignalSpy queueDeclared(queue, &AmqpQueue::declared);
    queue->declare(AmqpQueue::Exclusive);
    QVERIFY(queueDeclared.wait(15000));
    QSignalSpy bound(queue, &AmqpQueue::bound);
    queue->bind(QStringLiteral("logs"), queue->name());
    QVERIFY(bound.wait(15000));
    QSignalSpy got(queue, &AmqpQueue::messageReceived);
    queue->consume();

    MessageRecorder rec;
    addTable(16, 1, 30);
    {
        // The dialog is destroyed at the end of this block, while the notice may still be on its
        // way. The receiver is checked only afterwards, which shows that sending does not depend
        // on the dialog being alive.
        FechamentoConta d(nullptr);
        d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
        click(&d, "pushButton_imprimirrecibo");
        // The printer belongs to another workstation: that one is told to print.
        QCOMPARE(d.lastPrintNotice(), QStringLiteral("print:caixa1:%1").arg(kPrinterHost));
    }
    // The notice goes on after the dialog is gone.
    QTRY_VERIFY_WITH_TIMEOUT(got.count() >= 1, 8000);
    QCOMPARE(QString::fromUtf8(queue->dequeue().payload()), QStringLiteral("print:caixa1:%1").arg(kPrinterHost));

    // A broker that cannot be reached only loses the notice.
    brokerport = QStringLiteral("1");
    addTable(17, 1, 30);
    FechamentoConta down(nullptr);
    // Tables list by number: 16, then 17.
    down.SetValues(1, tables(), 0, Money(), 0, QString(), false);
    down.show();
    click(&down, "pushButton_imprimirrecibo");
    QCOMPARE(count("select count(*) from fila_impressao where nummesa=17"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!down.isVisible(), 5000);
    // Runs the event loop a little longer, so that what the failed connection still delivers is
    // handled inside this test and not in the next one.
    QTest::qWait(200);
    modoSpooler = 0;
}

void TestFechamento::noNoticeOutsideBrokerMode()
{
    MessageRecorder rec;
    addTable(18, 1, 30);
    // Mode 2 is the one that talks to the broker, so the other values from 0 to 3 are tried. The
    // notice is requested directly, without printing a bill, and must stay empty in each of them.
    for (int mode : {0, 1, 3}) {
        modoSpooler = mode;
        FechamentoConta d(nullptr);
        d.enviaPrintAmqp(QStringLiteral("caixa1:%1").arg(kHost));
        QVERIFY(d.lastPrintNotice().isEmpty());
    }
    modoSpooler = 0;
}

// ---------------------------------------------------------------- consignment close

void TestFechamento::consignmentInstalments_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("downPayment");
    QTest::addColumn<QList<qint64>>("dueDates");
    QTest::addColumn<QList<int>>("paid");

    // The chosen first due date: within the calendar's 15 days of the one proposed.
    const QDateTime first(kNow.date().addDays(-3).addMonths(1).addDays(5), QTime(0, 0));
    const qint64 now = kNow.toSecsSinceEpoch();
    const QDateTime sale = kNow.addDays(-3);
    // The chosen 12 April is the first instalment, followed by 12 May and 12 June. With a down
    // payment, the first instalment is dated now and marked as paid, and the chosen date moves to
    // the second.
    QTest::newRow("cash, no down payment")
        << int(Pagto::Dinheiro) << false
        << QList<qint64>{first.toSecsSinceEpoch(), first.addMonths(1).toSecsSinceEpoch(),
                         first.addMonths(2).toSecsSinceEpoch()}
        << QList<int>{0, 0, 0};
    QTest::newRow("cash, down payment")
        << int(Pagto::Dinheiro) << true
        << QList<qint64>{now, first.toSecsSinceEpoch(), first.addMonths(1).toSecsSinceEpoch()} << QList<int>{1, 0, 0};
    // For a cheque the dates run from the sale and not from the calendar: 7 March, 7 April and 7
    // May, each at 15:00, with the first one paid.
    QTest::newRow("cheque, down payment")
        << int(Pagto::Cheque) << true
        << QList<qint64>{sale.toSecsSinceEpoch(), sale.addMonths(1).toSecsSinceEpoch(),
                         sale.addMonths(2).toSecsSinceEpoch()}
        << QList<int>{1, 0, 0};
}

void TestFechamento::consignmentInstalments()
{
    QFETCH(int, modo);
    QFETCH(bool, downPayment);
    QFETCH(QList<qint64>, dueDates);
    QFETCH(QList<int>, paid);
    tipoloja = 1;
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int pedido = addOrder(cliente, 90, 64);
    QSqlQueryModel list;
    // The columns stand where the dialog expects them: order, date of the sale, a filler, total,
    // discount and customer. The sale date is written into the query as a number, since addOrder
    // stamps the order itself with the current clock.
    list.setQuery(QString("select id_pedido, %1, 0, total, desconto, id_cliente from pedido where id_pedido=%2")
                      .arg(kNow.addDays(-3).toSecsSinceEpoch())
                      .arg(pedido));

    FechamentoConta d(nullptr);
    d.SetValues(0, &list, 1, Money(), 0, QString(), false);
    d.show();
    child<QRadioButton>(&d, downPayment ? "radioButton_comEntrada" : "radioButton_semEntrada")->click();
    // The down payment option is chosen before the number of instalments. Choosing it can change
    // that number, as creditSaleDownPaymentForcesTwo shows, and would otherwise disturb the 3 set
    // here.
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    // One third of the 90 is tendered, the value of one instalment, so the cash covers the first
    // one exactly.
    if (modo == Pagto::Dinheiro)
        typeOnKeypad("30");
    chooseMode(d, modo);
    // The first due date as the calendar would give it.
    whenModal<QDialog>([](QDialog *cal) {
        auto *w = cal->findChild<QCalendarWidget *>();
        const QDate day = Clock::today().addDays(-3).addMonths(1).addDays(5);
        // Selecting a date in code does not emit clicked, which the calendar dialog waits for, so
        // the signal is emitted by hand after the selection.
        w->setSelectedDate(day);
        emit w->clicked(day);
    });
    click(&d, "pushButton_dataParcela");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    click(&d, "pushButton_fecharconta");

    QSqlQuery q(QString("select data, pago, parcela, modopagto from parcelamento where id_pedido=%1 order by numparcela")
                    .arg(pedido));
    QList<qint64> dates;
    QList<int> paidFlags;
    QList<int> modes;
    while (q.next()) {
        dates << q.value(0).toLongLong();
        paidFlags << q.value(1).toInt();
        modes << q.value(3).toInt();
    }
    QCOMPARE(paidFlags, paid);
    QCOMPARE(dates, dueDates);
    // The instalments still to be paid carry no payment mode yet: how they are paid is known only
    // when each of them is settled.
    QCOMPARE(modes.value(1), 0);
    QCOMPARE(modes.value(2), 0);
    // The order leaves status 64, the open consignment, for 256. The refused case in
    // consignmentRefusedLeavesNothing checks that it stays at 64.
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 256);
    QCOMPARE(count(QString("select count(*) from fila_impressao where pedido=%1 and tipo=0").arg(pedido)), 1);
    QCOMPARE(count(QString("select count(*) from formapagto where id_pedido=%1").arg(pedido)),
             (modo == Pagto::Dinheiro || downPayment) ? 1 : 0);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
}

void TestFechamento::consignmentInstalmentsAddUp_data()
{
    QTest::addColumn<bool>("downPayment");
    QTest::addColumn<float>("total");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("100,00 in 3") << false << 100.0f << QStringList{"33.33", "33.33", "33.34"};
    QTest::newRow("100,00 in 3, down payment") << true << 100.0f << QStringList{"33.33", "33.33", "33.34"};
    // This row shows that the share is cut and not rounded: 0,20 / 3 = 0,0666 becomes 0,06 twice,
    // and the last takes 0,20 - 0,12 = 0,08. Rounding would give 0,07, 0,07 and 0,06.
    QTest::newRow("0,20 in 3") << false << 0.2f << QStringList{"0.06", "0.06", "0.08"};
}

void TestFechamento::consignmentInstalmentsAddUp()
{
    // Even instalments are whole centavos; the last takes what is left, so
    // the plan adds up to the sale.
    QFETCH(bool, downPayment);
    QFETCH(float, total);
    QFETCH(QStringList, rows);
    tipoloja = 1;
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int pedido = addOrder(cliente, total, 64);
    QSqlQueryModel list;
    list.setQuery(QString("select id_pedido, %1, 0, total, desconto, id_cliente from pedido where id_pedido=%2")
                      .arg(kNow.addDays(-3).toSecsSinceEpoch())
                      .arg(pedido));
    FechamentoConta d(nullptr);
    d.SetValues(0, &list, 1, Money(), 0, QString(), false);
    d.show();
    child<QRadioButton>(&d, downPayment ? "radioButton_comEntrada" : "radioButton_semEntrada")->click();
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    chooseMode(d, Pagto::Cheque);
    click(&d, "pushButton_fecharconta");
    QStringList stored;
    // The database formats the amounts to two decimals, so they can be compared as text with the
    // expected rows, in the order of the instalment numbers.
    QSqlQuery q(QString("select format(parcela, 2) from parcelamento where id_pedido=%1 order by numparcela").arg(pedido));
    while (q.next())
        stored << q.value(0).toString();
    QCOMPARE(stored, rows);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
}

void TestFechamento::consignmentRefusedLeavesNothing()
{
    tipoloja = 1;
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int pedido = addOrder(cliente, 90, 64);
    QSqlQueryModel list;
    list.setQuery(QString("select id_pedido, %1, 0, total, desconto, id_cliente from pedido where id_pedido=%2")
                      .arg(kNow.toSecsSinceEpoch())
                      .arg(pedido));
    FechamentoConta d(nullptr);
    d.SetValues(0, &list, 1, Money(), 0, QString(), false);
    d.show();
    child<QRadioButton>(&d, "radioButton_comEntrada")->click();
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(2);
    chooseMode(d, Pagto::Cheque);
    {
        // The instalment rows are refused while the other writes are allowed. No payment, no print
        // job and no change of status may remain, or the sale would look closed without a plan to
        // collect it.
        Refuse refuse(QStringLiteral("parcelamento"), Refuse::Insert);
        click(&d, "pushButton_fecharconta");
    }
    QCOMPARE(count("select count(*) from parcelamento"), 0);
    QCOMPARE(count("select count(*) from formapagto"), 0);
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 64);
    // It closes only by its own timer, and that was not started.
    QVERIFY(!d.fechamentoAgendado());
    QVERIFY(d.isVisible());
}

// ---------------------------------------------------------------- instalments

void TestFechamento::singleInstalmentLateNeedsFine()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int pedido = addOrder(cliente, 300);
    // Due five days before the fixed clock, which is the 5 the delay label must show. A late
    // instalment cannot be settled until a fine has been entered, so the closing only gives the
    // message and marks nothing as paid.
    addInstalment(pedido, cliente, 2, 100, kNow.addDays(-5).toSecsSinceEpoch());
    FechamentoConta d(nullptr);
    d.SetValues(0, instalments(), 2, Money(), 0, QString(), false);
    QCOMPARE(label(&d, "label_numatraso"), QStringLiteral("5"));
    QVERIFY(child<QPushButton>(&d, "pushButton_desconto")->isEnabled());
    chooseMode(d, Pagto::Cheque);
    click(&d, "pushButton_fecharconta");
    QVERIFY(rec.sawText("Entre com o valor da multa por atraso"));
    QCOMPARE(count("select count(*) from parcelamento where pago=1"), 0);
}

void TestFechamento::singleInstalmentPaid()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int pedido = addOrder(cliente, 300);
    const int parcela = addInstalment(pedido, cliente, 2, 100, kNow.addDays(-5).toSecsSinceEpoch());
    FechamentoConta d(nullptr);
    d.SetValues(0, instalments(), 2, Money(), 0, QString(), false);
    d.show();
    typeOnKeypad("10");
    // On an instalment the discount button enters the fine, and the amount is added: 10 % of
    // 100,00 brings the total to 110,00.
    click(&d, "pushButton_desconto");
    chooseMode(d, Pagto::Cheque);
    QCOMPARE(label(&d, "label_total"), QStringLiteral("110,00"));
    click(&d, "pushButton_fecharconta");
    QVERIFY(rec.sawText("Pagamento de parcela finalizado com sucesso!"));
    QCOMPARE(scalar(QString("select pago from parcelamento where id_parcela=%1").arg(parcela)).toInt(), 1);
    // The instalment row itself is rewritten with the fine included, so it agrees with the 110
    // recorded as the payment.
    QCOMPARE(scalar(QString("select parcela from parcelamento where id_parcela=%1").arg(parcela)).toDouble(), 110.0);
    QCOMPARE(count(QString("select count(*) from formapagto where id_pedido=%1 and valor=110 and modopagto=4")
                       .arg(pedido)),
             1);
    // For this kind of job the nummesa column carries the instalment id instead of a table number,
    // which ties the receipt to the instalment that was paid.
    QCOMPARE(count(QString("select count(*) from fila_impressao where pedido=%1 and tipo=8 and nummesa=%2")
                       .arg(pedido)
                       .arg(parcela)),
             1);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
}

void TestFechamento::singleInstalmentRefused()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int pedido = addOrder(cliente, 300);
    // Due in three days, so no fine is asked for and the closing gets as far as the payment row,
    // where the refusal is set.
    const int parcela = addInstalment(pedido, cliente, 1, 100, kNow.addDays(3).toSecsSinceEpoch());
    FechamentoConta d(nullptr);
    d.SetValues(0, instalments(), 2, Money(), 0, QString(), false);
    d.show();
    chooseMode(d, Pagto::Cheque);
    {
        // The payment row cannot be written: the instalment must stay open.
        Refuse refuse(QStringLiteral("formapagto"), Refuse::Insert);
        click(&d, "pushButton_fecharconta");
    }
    QVERIFY(rec.sawText("Erro no pagamento de Carnê"));
    // The success message must not appear along with the error: the operator would hand out a
    // receipt for an instalment that is still open.
    QVERIFY(!rec.sawText("finalizado com sucesso"));
    QCOMPARE(scalar(QString("select pago from parcelamento where id_parcela=%1").arg(parcela)).toInt(), 0);
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
    // It closes only by its own timer, and that was not started.
    QVERIFY(!d.fechamentoAgendado());
    QVERIFY(d.isVisible());
}

void TestFechamento::severalInstalmentsFinePerInstalment()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int pedidoA = addOrder(cliente, 300);
    const int pedidoB = addOrder(cliente, 100);
    const qint64 late = kNow.addDays(-2).toSecsSinceEpoch();
    const int a = addInstalment(pedidoA, cliente, 1, 100, late);
    const int b = addInstalment(pedidoB, cliente, 1, 50, late);
    QSqlQueryModel *list = instalments();
    FechamentoConta d(nullptr);
    // The selection is passed as indexes of the same model that is given as the list. Both
    // instalments are equally late; a mix would be refused, as severalInstalmentsMixedLateness
    // shows.
    d.SetParcelas({list->index(0, 1), list->index(1, 1)}, list, 6);
    d.show();
    typeOnKeypad("10");
    click(&d, "pushButton_desconto");
    chooseMode(d, Pagto::Cheque);
    // The 10 % is applied to each instalment: 100 becomes 110 and 50 becomes 55, together 165. The
    // amounts are stored one by one below, so a fine worked out only on the sum would not be
    // enough.
    QCOMPARE(label(&d, "label_total"), QStringLiteral("165,00"));
    click(&d, "pushButton_fecharconta");
    QCOMPARE(scalar(QString("select parcela from parcelamento where id_parcela=%1").arg(a)).toDouble(), 110.0);
    QCOMPARE(scalar(QString("select parcela from parcelamento where id_parcela=%1").arg(b)).toDouble(), 55.0);
    // Each order carries the payment of its own instalment.
    QCOMPARE(scalar(QString("select sum(valor) from formapagto where id_pedido=%1").arg(pedidoA)).toDouble(), 110.0);
    QCOMPARE(scalar(QString("select sum(valor) from formapagto where id_pedido=%1").arg(pedidoB)).toDouble(), 55.0);
    // One receipt is queued for each instalment, although they were paid in a single closing.
    QCOMPARE(count("select count(*) from fila_impressao where tipo=8"), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
}

void TestFechamento::severalInstalmentsMixedLateness()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int pedido = addOrder(cliente, 300);
    addInstalment(pedido, cliente, 1, 100, kNow.addDays(-2).toSecsSinceEpoch());
    addInstalment(pedido, cliente, 2, 100, kNow.addDays(20).toSecsSinceEpoch());
    QSqlQueryModel *list = instalments();
    FechamentoConta d(nullptr);
    d.SetParcelas({list->index(0, 1), list->index(1, 1)}, list, 6);
    // One instalment is two days late and the other is due in twenty. A single fine would also hit
    // the one that is on time, so the selection is refused as soon as it is handed over and the
    // closing button is switched off.
    QVERIFY(rec.sawText("ERRO!!! 1 de 2 parcela(s) selecionada(s) em atraso!"));
    QVERIFY(!child<QPushButton>(&d, "pushButton_fecharconta")->isEnabled());
}

// ---------------------------------------------------------------- open accounts

void TestFechamento::openAccountsOneRowPerOrder()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int a = addOrder(cliente, 40, 16);
    const int b = addOrder(cliente, 60, 16);
    QSqlQueryModel list;
    // The dialog takes the order from column 0, the total from column 1, and the voucher,
    // discount, fee and delivery from columns 7 to 10. The zeros in between only hold the
    // positions.
    list.setQuery(QString("select id_pedido, total, 0, 0, 0, 0, 0, voucher, desconto, servico, entrega from pedido "
                          "where id_pedido in (%1,%2) order by id_pedido")
                      .arg(a)
                      .arg(b));
    FechamentoConta d(nullptr);
    d.setContasAbertos({list.index(0, 0), list.index(1, 0)}, &list);
    d.show();
    QCOMPARE(label(&d, "label_total"), QStringLiteral("100,00"));
    chooseMode(d, Pagto::Cheque);
    click(&d, "pushButton_fecharconta");
    QVERIFY(d.LeStatusConta());
    // Both orders get the mode and the cashier, and each has its own payment row for its own
    // total, 40 and 60. A single row of 100 would leave one order without a payment.
    QCOMPARE(count(QString("select count(*) from pedido where id_pedido in (%1,%2) and pagamento=4 and id_caixa=%3")
                       .arg(a)
                       .arg(b)
                       .arg(kUser)),
             2);
    QCOMPARE(scalar(QString("select sum(valor) from formapagto where id_pedido=%1").arg(a)).toDouble(), 40.0);
    QCOMPARE(scalar(QString("select sum(valor) from formapagto where id_pedido=%1").arg(b)).toDouble(), 60.0);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
}

void TestFechamento::openAccountsSameOrderOnce()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int a = addOrder(cliente, 40, 16);
    QSqlQueryModel list;
    // The union all returns the same order in two rows, as a list with one line per item would.
    // Its total must be counted once: 40,00 and not 80,00.
    list.setQuery(QString("select id_pedido, total, 0, 0, 0, 0, 0, voucher, desconto, servico, entrega from pedido "
                          "where id_pedido=%1 union all select id_pedido, total, 1, 0, 0, 0, 0, voucher, desconto, "
                          "servico, entrega from pedido where id_pedido=%1")
                      .arg(a));
    FechamentoConta d(nullptr);
    d.setContasAbertos({list.index(0, 0), list.index(1, 0)}, &list);
    QCOMPARE(label(&d, "label_total"), QStringLiteral("40,00"));
}

void TestFechamento::openAccountsRefused()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    const int a = addOrder(cliente, 40, 16);
    const int b = addOrder(cliente, 60, 16);
    QSqlQueryModel list;
    list.setQuery(QString("select id_pedido, total, 0, 0, 0, 0, 0, voucher, desconto, servico, entrega from pedido "
                          "where id_pedido in (%1,%2) order by id_pedido")
                      .arg(a)
                      .arg(b));
    FechamentoConta d(nullptr);
    d.setContasAbertos({list.index(0, 0), list.index(1, 0)}, &list);
    chooseMode(d, Pagto::Cheque);
    {
        // The payment insert fails after the accounts were selected. Neither order may end up with
        // pagamento 4, since an account marked as paid without a payment row would no longer be
        // collected.
        Refuse refuse(QStringLiteral("formapagto"), Refuse::Insert);
        click(&d, "pushButton_fecharconta");
    }
    QVERIFY(rec.sawText("Erro no pagamento de Conta"));
    QVERIFY(!d.LeStatusConta());
    QCOMPARE(count("select count(*) from pedido where pagamento=4"), 0);
    QCOMPARE(count("select count(*) from formapagto"), 0);
}

// ---------------------------------------------------------------- order modes

void TestFechamento::orderFirstPurchaseCoupon()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    // A coupon of modo 3 applies by itself when the sale opens for this customer, who has no
    // orders yet; the test enters no code. The 10 in minValor acts as the percentage: 10 % of
    // 50,00 is 5,00, which leaves 45,00.
    QVERIFY(run(QString("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom, validade) values "
                        "('', 1, 127, 3, 10, -1, %1)")
                    .arg(kNow.addDays(5).toSecsSinceEpoch())));
    FechamentoConta d(nullptr);
    d.SetValues(0, nullptr, 3, Money::fromCents(5000), cliente, QString(), false);
    QCOMPARE(d.LerDesconto(), Money::fromCents(500));
    QCOMPARE(d.LerEntrada(), Money::fromCents(4500));
}

void TestFechamento::orderVoucherNotSpentByTheDialog()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    QVERIFY(run(QString("insert into voucher (idCliente, data, uso, valor, usuario) values (%1, '01/03/26', '', 12, 1)")
                    .arg(cliente)));
    const int idVoucher = scalar("select idVoucher from voucher").toInt();
    FechamentoConta d(nullptr);
    d.SetValues(0, nullptr, 3, Money::fromCents(5000), cliente, QString(), false);
    QVERIFY(rec.sawText("Vc tem um voucher de R$ 12,00"));
    QCOMPARE(d.LerVoucher(), Money::fromCents(1200));
    QCOMPARE(d.LerIdVoucher(), idVoucher);
    QVERIFY(!child<QPushButton>(&d, "pushButton_voucher")->isEnabled());
    // The voucher is applied as the dialog opens and its button is switched off, so it cannot be
    // taken twice: 50,00 - 12,00 = 38,00.
    QCOMPARE(d.LerEntrada(), Money::fromCents(3800));
    chooseMode(d, Pagto::Cheque);
    click(&d, "pushButton_fecharconta");
    QVERIFY(d.LeStatusConta());
    QCOMPARE(d.LerModoPagto(), int(Pagto::Cheque));
    // The sale is not written yet: the voucher is still unspent.
    QCOMPARE(scalar("select uso from voucher").toString(), QString());

    // Spent in a sale's transaction that fails, it stays unspent.
    {
        // Leaving the block without a commit rolls the transaction back. fechaVoucher reports
        // success inside it, but the mark is gone afterwards, so the caller must spend the voucher
        // in the same transaction that writes the sale.
        Transaction t;
        QVERIFY(FechamentoConta::fechaVoucher(idVoucher));
    }
    QCOMPARE(scalar("select uso from voucher").toString(), QString());
    {
        Transaction t;
        QVERIFY(FechamentoConta::fechaVoucher(idVoucher));
        QVERIFY(t.commit());
    }
    QCOMPARE(scalar("select uso from voucher").toString(), kNow.toString("dd/MM/yy hh:mm"));
    // A spent voucher cannot be spent again.
    QVERIFY(!FechamentoConta::fechaVoucher(idVoucher));
}

void TestFechamento::orderCoupons_data()
{
    QTest::addColumn<int>("couponMode");  // 1 %, 2 R$
    QTest::addColumn<int>("couponPagto");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<float>("discount");
    QTest::addColumn<float>("voucher");
    QTest::addColumn<QString>("message");

    // A coupon of mode 1 takes a percentage, which ends up as a discount: 10 % of 80,00 is 8,00. A
    // coupon of mode 2 takes a fixed amount, which ends up as a voucher value of 5,00. The last
    // row allows only payment bit 1 while bit 4 is chosen, so neither value may be set.
    QTest::newRow("10 % on 80") << 1 << 4 << 4 << 8.0f << 0.0f << QString();
    QTest::newRow("fixed 5") << 2 << 4 << 4 << 0.0f << 5.0f << QString();
    QTest::newRow("for cash, card chosen") << 2 << 1 << 4 << 0.0f << 0.0f
                                          << QStringLiteral("Forma de pagamento para cupom inválida!");
}

void TestFechamento::orderCoupons()
{
    QFETCH(int, couponMode);
    QFETCH(int, couponPagto);
    QFETCH(int, chosen);
    QFETCH(float, discount);
    QFETCH(float, voucher);
    QFETCH(QString, message);
    MessageRecorder rec;
    QVERIFY(run(QString("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom, validade) values "
                        "('PROMO', %1, 127, %2, %3, -1, %4)")
                    .arg(couponPagto)
                    .arg(couponMode)
                    .arg(couponMode == 1 ? 10 : 5)
                    .arg(kNow.addDays(5).toSecsSinceEpoch())));
    FechamentoConta d(nullptr);
    d.SetValues(0, nullptr, 3, Money::fromCents(8000), 0, QString(), false);
    // The payment mode comes before the coupon: the coupon is checked against the chosen mode, and
    // changing the mode afterwards clears it. The code is typed in lower case and must still match
    // the stored PROMO.
    chooseMode(d, chosen);
    child<QLineEdit>(&d, "lineEdit_cupom")->setText("promo");
    click(&d, "pushButton_cupom");
    QCOMPARE(d.LerDesconto(), Money::fromFloat(discount));
    QCOMPARE(d.LerVoucher(), Money::fromFloat(voucher));
    if (!message.isEmpty())
        QVERIFY(rec.sawText(message));

    if (couponMode == 2 && message.isEmpty()) {
        // Changing the mode empties the coupon field and drops its value.
        chooseMode(d, Pagto::Cheque);
        QVERIFY(child<QLineEdit>(&d, "lineEdit_cupom")->text().isEmpty());
        QCOMPARE(d.LerVoucher(), Money::fromCents(0));
    }
}

void TestFechamento::orderCardBrandCancelled()
{
    MessageRecorder rec;
    FechamentoConta d(nullptr);
    d.SetValues(0, nullptr, 3, Money::fromCents(2000), 0, QString(), false);
    // Closing the brand list without a choice counts as a cancel. The combo returns to its first
    // entry, which is not a payment mode, so the closing that follows must ask for one instead of
    // recording a card payment without a brand.
    whenModal<QDialog>([](QDialog *b) { b->close(); });
    chooseMode(d, Pagto::Cartao);
    QCOMPARE(child<QComboBox>(&d, "comboBox_modopagamento")->currentIndex(), 0);
    click(&d, "pushButton_fecharconta");
    QVERIFY(rec.sawText("Favor Selecionar modo de pagamento!"));
    QVERIFY(!d.LeStatusConta());
}

void TestFechamento::consignmentOrderMode()
{
    MessageRecorder rec;
    const int cliente = addCustomer();
    FechamentoConta d(nullptr);
    d.SetValues(0, nullptr, 4, Money::fromCents(7000), cliente, QString(), false);
    auto *combo = child<QComboBox>(&d, "comboBox_modopagamento");
    // Mode 4 offers a single way of payment, already selected, so the sale can be closed without
    // touching the combo. Discounts are off, and the full 70,00 is kept as the amount of the sale.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentData().toInt(), int(Pagto::Consignado));
    QCOMPARE(d.LerModoPagto(), int(Pagto::Consignado));
    QVERIFY(!child<QPushButton>(&d, "pushButton_desconto")->isEnabled());
    click(&d, "pushButton_fecharconta");
    QVERIFY(d.LeStatusConta());
    QCOMPARE(d.LerEntrada(), Money::fromCents(7000));
    QCOMPARE(d.LerIdCliente(), cliente);
}

void TestFechamento::creditSaleDownPaymentForcesTwo()
{
    tipoloja = 1;
    MessageRecorder rec;
    const int cliente = addCustomer();
    FechamentoConta d(nullptr);
    d.SetValues(0, nullptr, 5, Money::fromCents(10000), cliente, QString(), false);
    QCOMPARE(d.LerModoPagto(), int(Pagto::Carne));
    // The first due date proposed is one month after the fixed clock: 10 April.
    QCOMPARE(d.lerDataParcela().date(), kNow.date().addMonths(1));
    child<QRadioButton>(&d, "radioButton_comEntrada")->click();
    // With a down payment, one part is paid now and at least one more must remain, so a plan of
    // one instalment is raised to two. The 100,00 then splits into two of 50,00.
    QVERIFY(d.LerNumParcelas() >= 2);
    QCOMPARE(child<QSpinBox>(&d, "spinBox_parcelas")->value(), 2);
    QCOMPARE(d.LerParcela(), Money::fromCents(5000));
}

// ---------------------------------------------------------------- amounts to the centavo

// Amounts that binary floats cannot hold: 33,30, 0,30, 99,99 are each a
// little off in float, and a change or a remainder worked out from them is a
// centavo away from zero or from the typed value.
void TestFechamento::tableCashChangeToTheCent_data()
{
    QTest::addColumn<qint64>("bill");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("change");
    QTest::newRow("33,30 from 50,00") << qint64(3330) << QStringLiteral("50") << QStringLiteral("16,70");
    QTest::newRow("33,33 paid exactly") << qint64(3333) << QStringLiteral("33.33") << QStringLiteral("0,00");
    QTest::newRow("0,30 paid exactly") << qint64(30) << QStringLiteral("0.3") << QStringLiteral("0,00");
    QTest::newRow("99,99 from 100,00") << qint64(9999) << QStringLiteral("100") << QStringLiteral("0,01");
    QTest::newRow("0,30 from 1,00") << qint64(30) << QStringLiteral("1") << QStringLiteral("0,70");
    QTest::newRow("0,10 from 1,00") << qint64(10) << QStringLiteral("1") << QStringLiteral("0,90");
    QTest::newRow("33,33 from 50,00") << qint64(3333) << QStringLiteral("50") << QStringLiteral("16,67");
    // The keypad's text is read as its display shows it: digits and one
    // decimal point, which both the point and the comma key write.
    QTest::newRow("1.500,00 paid exactly") << qint64(150000) << QStringLiteral("1500") << QStringLiteral("0,00");
    QTest::newRow("1.500,00 from 2.000,00") << qint64(150000) << QStringLiteral("2000") << QStringLiteral("500,00");
    // The bill is 12,50 and the typed 12,5 must be read as exactly that. A lost separator would
    // give 125 and a large change.
    QTest::newRow("12,50 with the comma key") << qint64(1250) << QStringLiteral("12,5") << QStringLiteral("0,00");
    // The point is a decimal separator here and not one for thousands: 1.500 means 1,50, while one
    // thousand five hundred is typed as 1500.
    QTest::newRow("1,50 as the display shows 1.500") << qint64(150) << QStringLiteral("1.500") << QStringLiteral("0,00");
}

void TestFechamento::tableCashChangeToTheCent()
{
    QFETCH(qint64, bill);
    QFETCH(QString, typed);
    QFETCH(QString, change);
    MessageRecorder rec;
    const Money total = Money::fromCents(bill);
    const int idMesa = addTable(31, 1, total.toFloat());
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    // The expected payment is read with the same rule as the keypad text. The optional is opened
    // without a check because each typed text in the table is a valid amount.
    const Money pago = Money::fromPlain(typed).value();
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    QCOMPARE(label(&d, "label_total"), total.toBr());
    typeOnKeypad(typed);
    chooseMode(d, Pagto::Dinheiro);
    QCOMPARE(d.LerPagamento(), pago);
    QCOMPARE(label(&d, "label_pagamento"), pago.toBr());
    QCOMPARE(label(&d, "label_troco"), change);
    // Paying the exact amount is not paying less than the bill.
    QVERIFY(!rec.sawText(QStringLiteral("O valor digitado é inferior ao valor da conta!")));
    click(&d, "pushButton_fecharconta");

    QVERIFY(d.LeStatusConta());
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 16);
    QCOMPARE(count(QString("select count(*) from formapagto where id_pedido=%1").arg(pedido)), 1);
    // The amount stored is the bill, compared as Money so that the check is exact to the centavo.
    // In the first row that is 33,30, although 50,00 was handed over.
    QCOMPARE(Money::fromVariant(scalar(QString("select valor from formapagto where id_pedido=%1").arg(pedido))),
             total);
}

void TestFechamento::tableSplitToTheCent_data()
{
    QTest::addColumn<qint64>("bill");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("33,33 in three of 11,11") << qint64(3333) << QStringList{"11.11", "11.11", "11.11"};
    QTest::newRow("0,30 in three of 0,10") << qint64(30) << QStringList{"0.1", "0.1", "0.1"};
    // Adding 0.1, 0.2 and 0.4 in binary floating point does not give exactly 0.7. Centavos kept as
    // whole numbers, 10 + 20 + 40 = 70, leave a rest of exactly zero.
    QTest::newRow("0,70 as 0,10 + 0,20 + 0,40") << qint64(70) << QStringList{"0.1", "0.2", "0.4"};
    QTest::newRow("100,00 as 33,33 + 33,33 + 33,34") << qint64(10000) << QStringList{"33.33", "33.33", "33.34"};
}

// The bill paid in several parts that add up to it closes: nothing is left
// to pay, no change is due and the rows written add up to the bill.
void TestFechamento::tableSplitToTheCent()
{
    QFETCH(qint64, bill);
    QFETCH(QStringList, parts);
    MessageRecorder rec;
    const Money total = Money::fromCents(bill);
    const int idMesa = addTable(32, 1, total.toFloat());
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    FechamentoConta d(nullptr);
    d.SetValues(0, tables(), 0, Money(), 0, QString(), false);
    d.show();
    QString restante;
    bool okLigado = false;
    whenModal<DividirPagamento>([&](DividirPagamento *dividir) {
        for (const QString &parte : parts) {
            // The mode and the amount are given again for each part, as each insertion is a
            // separate payment even when all of them are in cash.
            chooseData(child<QComboBox>(dividir, "comboBox_modopagto"), int(Pagto::Dinheiro));
            typeFresh(parte);
            child<QPushButton>(dividir, "pushButton_valor")->click();
            child<QPushButton>(dividir, "pushButton_inserir")->click();
        }
        // The rest and the state of the OK button are read before OK is clicked, while the split
        // dialog still exists, and are compared outside the handler, where a failure ends the
        // test.
        restante = label(dividir, "label_restante");
        okLigado = child<QPushButton>(dividir, "pushButton_ok")->isEnabled();
        child<QPushButton>(dividir, "pushButton_ok")->click();
    });
    chooseMode(d, Pagto::Varios);
    QCOMPARE(restante, QStringLiteral("0,00"));
    QVERIFY(okLigado);
    QCOMPARE(d.LerListaValor().size(), parts.size());
    Money soma;
    for (const QVariant &v : d.LerListaValor())
        soma += Money::fromVariant(v);
    QCOMPARE(soma, total);
    QCOMPARE(label(&d, "label_total"), total.toBr());
    QCOMPARE(label(&d, "label_troco"), QStringLiteral("0,00"));
    click(&d, "pushButton_fecharconta");

    QVERIFY(d.LeStatusConta());
    QCOMPARE(scalar(QString("select status from pedido where id_pedido=%1").arg(pedido)).toInt(), 16);
    // The order is stored as paid in several modes even though the parts are all cash: 16 stands
    // for the split itself, and the single payments are in formapagto.
    QCOMPARE(scalar(QString("select pagamento from pedido where id_pedido=%1").arg(pedido)).toInt(), 16);
    QSqlQuery linhas;
    QVERIFY(linhas.exec(QString("select valor from formapagto where id_pedido=%1").arg(pedido)));
    Money gravado;
    int n = 0;
    // Counts and adds up the rows in one pass. Both checks are needed: the right sum in one row
    // would lose the parts, and the right number of rows could still be a centavo off.
    while (linhas.next()) {
        gravado += Money::fromVariant(linhas.value(0));
        ++n;
    }
    QCOMPARE(n, parts.size());
    QCOMPARE(gravado, total);
    QVERIFY(!rec.sawText(QStringLiteral("O valor digitado é inferior ao valor da conta!")));
}

// Builds a main with a QApplication, which the widgets need. The class is declared in a .cpp file,
// so its moc output has to be included below, after the class definition.
QTEST_MAIN(TestFechamento)
#include "tst_fechamento.moc"
