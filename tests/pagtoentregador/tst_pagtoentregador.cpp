// The courier payment on the private MariaDB: each courier's counted orders
// and fees matched by his id, iFood orders net of the commission, the
// courier share and the daily rate, a courier paid once for a period (also
// when another cash register paid him meanwhile), open transfers refusing a
// payment, a refused insert reported, the receipt printer and the receipt
// job, and the cash register's button that opens the dialog.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "delivery/pagtoentregador.h"
#include "finance/caixa.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::label;
using TestHelpers::modelColumn;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
const QDateTime kNow(QDate(2023, 5, 10), QTime(20, 0));
// The period opens at 19:00, one hour before the frozen clock. Orders, transfers and payments are
// placed at small offsets from it, so a row at offset 0 or -1 tests the exact edge of the period,
// and every positive offset used here stays well before kNow.
const qint64 kAbertura = kNow.toSecsSinceEpoch() - 3600;
// These ids must match the usuario rows that initTestCase inserts. A second cashier, id 8, and an
// unregistered courier, id 99, are written as literals where they are needed.
constexpr int kCaixa = 7;
constexpr int kAna = 20;
constexpr int kMariana = 21;
constexpr int kZeca = 22;

QPushButton *pagar(PagtoEntregador *d)
{
    // Looked up afresh at each use, so a test can read the enabled state or click without holding
    // a pointer from one dialog to the next.
    return child<QPushButton>(d, "pushButton_pagamento");
}

// Clicks the courier list's row whose name is nome.
void escolhe(PagtoEntregador *d, const QString &nome)
{
    auto *view = child<QTableView>(d, "tableView_entregador");
    const QModelIndex cell = TestHelpers::rowWith(view, 1, nome);
    // A failed QVERIFY2 in a helper returns from the helper only, by default. The test is marked
    // as failed but goes on with no courier chosen, so later mismatches in the same test may just
    // follow from this one.
    QVERIFY2(cell.isValid(), qPrintable(QStringLiteral("no courier %1").arg(nome)));
    // Emitting the signal runs the dialog's slots at once, without the window being shown. It does
    // not move the view's own selection as a real click would.
    emit view->clicked(cell);
}

// The courier's id and name are separate parameters so that a test can make them disagree, such as
// Mariana's id with the name "ana". The text in entrada decides the iFood commission, and status
// and horario decide whether the order is counted. A failed insert ends this helper, not the
// calling test.
void pedido(int id, int entregador, const QString &userEntrega, const QString &entrada, double entrega, int status,
            qint64 horario)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido (id_pedido, id_entrega, user_entrega, user_entrada, entrega, status, "
                             "horario, pagamento, id_endereco) values (:id, :e, :ue, :en, :v, :s, :h, 1, 5)"));
    q.bindValue(QStringLiteral(":id"), id);
    q.bindValue(QStringLiteral(":e"), entregador);
    q.bindValue(QStringLiteral(":ue"), userEntrega);
    q.bindValue(QStringLiteral(":en"), entrada);
    q.bindValue(QStringLiteral(":v"), entrega);
    q.bindValue(QStringLiteral(":s"), status);
    q.bindValue(QStringLiteral(":h"), horario);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// What choosing an entry of the printer box sends.
void escolheImpressora(QComboBox *combo, int indice)
{
    // setCurrentIndex does not emit activated, which Qt sends for a user's choice only, so the
    // signal is invoked by name afterwards. The order matters because the text sent is read from
    // the entry just made current. invokeMethod returns false if no signal takes a QString, and
    // the QVERIFY catches that.
    combo->setCurrentIndex(indice);
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->currentText())));
}

QString pagamentos()
{
    // Puts all payments, oldest id first, into one string such as "20/7/caixa/<seconds>/1525.80",
    // so a single comparison checks both the content and the number of rows. The cast fixes two
    // decimals whatever the column's own format is. With no rows group_concat gives NULL, which
    // becomes an empty string.
    return scalar(QStringLiteral("select group_concat(concat_ws('/', id_entregador, id_caixa, user_caixa, horario, "
                                 "cast(valor as decimal(12,2))) order by id_pagtoentregador separator ' ') "
                                 "from pagtoentregador"))
        .toString();
}
} // namespace

// Drives the payment dialog through its widgets and then checks labels, models and database rows.
// Qt Test runs initTestCase once for the users and daily rates, then init and cleanup around each
// test and each data row, so every case starts from the same orders. The tests share the database
// and the program's globals; one that needs another role, cashier or shop type sets the global
// before it builds the dialog.
class TestPagtoEntregador : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void courierListAndFigures();
    void sumsAreTheCouriersOwn();
    void courierShare_data();
    void courierShare();
    void courierWithoutDailyRateOrCountedOrders();
    void paidOncePerPeriod();
    void paidElsewhereMeanwhile();
    void openTransfersRefuse();
    void transferMadeWhileOpenRefuses();
    void refusedInsertIsReported();
    void answeredNoChangesNothing();
    void everyOrderCounts();
    void removedCourier();
    void receiptPrinter();
    void printerComboForAdministratorsOnly();
    void cashRegisterOpensIt();

private:
    TestDatabase m_db;
};

void TestPagtoEntregador::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // These two tables are not in init's clear list, so their rows last for the whole run and no
    // test should change them. Ana's rate of 1500 is large enough to need a thousands separator,
    // Mariana has 20, and Zeca has no row so that the case without a rate is covered.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values"
        " (1,'admin','ADMINISTRADOR',1,1),(7,'caixa','JOANA CAIXA',4,1),(8,'caixa2','PEDRO CAIXA',4,1),"
        " (20,'ana','ANA MOTO',16,1),(21,'mariana','MARIANA MOTO',16,1),(22,'zeca','ZECA MOTO',16,1);\n"
        "insert into diariaentregador (id_usuario, diaria) values (20, 1500), (21, 20)")));
}

void TestPagtoEntregador::init()
{
    // Payments, transfers, printer routes and settings left by one test would disable buttons or
    // change amounts in the next, so they go before the orders are inserted again. The fixed order
    // ids also need pedido to be empty.
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pagtoentregador"), QStringLiteral("transferencia"),
                        QStringLiteral("config"), QStringLiteral("fila_impressao"), QStringLiteral("lugar_prt"),
                        QStringLiteral("impressoras"), QStringLiteral("fechamentocaixa"), QStringLiteral("caixa")}));
    // With the clock fixed, a payment's horario is exactly kNow and can be compared as a number.
    Clock::set(kNow);
    hostname = QStringLiteral("caixa01");
    modoSpooler = 1;
    // Set again for every test because some of them change the cashier, the role or the shop type,
    // and globals outlive the test that changed them.
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    user_nome = QStringLiteral("JOANA CAIXA");
    tipoloja = 0;
    ifood_taxa = 12;
    // Ana's orders: counted ones of every kind, and the ones that are not.
    pedido(1001, kAna, QStringLiteral("ana"), QStringLiteral("caixa"), 5, Status::Finalizado, kAbertura + 10);
    // With a rate of 12 this order is worth 10 x 0.88 = 8.80 to the courier. The next one has the
    // same fee but a lower-case "ifood", which is not matched, and so keeps its full 10.
    pedido(1002, kAna, QStringLiteral("ana"), QStringLiteral("IFOOD"), 10, Status::Finalizado, kAbertura + 20);
    pedido(1003, kAna, QStringLiteral("ana"), QStringLiteral("ifood"), 10, Status::Pronto, kAbertura + 30);
    pedido(1004, kAna, QStringLiteral("ana"), QStringLiteral("caixa"), 7, Status::SaiuEntrega, kAbertura + 40);
    // A cancelled order is in the courier list's sum but not in the counted figures. The list
    // therefore shows 5 + 10 + 10 + 7 + 9 = 41, while the counted total leaves out both the 7
    // still out for delivery and this 9.
    pedido(1005, kAna, QStringLiteral("ana"), QStringLiteral("caixa"), 9, Status::Cancelado, kAbertura + 50);
    pedido(1006, kAna, QStringLiteral("ana"), QStringLiteral("caixa"), 2, Status::Finalizado, kAbertura);
    // One second before the opening, so it belongs to an earlier period. The fee of 50 is high
    // enough to stand out in any total that lets it in.
    pedido(1007, kAna, QStringLiteral("ana"), QStringLiteral("caixa"), 50, Status::Finalizado, kAbertura - 1);
    // Mariana's name holds Ana's.
    pedido(2001, kMariana, QStringLiteral("mariana"), QStringLiteral("caixa"), 6, Status::Finalizado, kAbertura + 60);
}

void TestPagtoEntregador::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
    // A null date replaces the fixed time, so the frozen clock does not outlast the test.
    Clock::set(QDateTime());
}

void TestPagtoEntregador::courierListAndFigures()
{
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    // The second argument is the start of the period that the dialog works on. Each test calls
    // SetValue before it chooses a courier or records a payment.
    d.SetValue(nullptr, kAbertura);
    QCOMPARE(d.windowTitle(), QStringLiteral("Pagamento a Entregadores"));
    QCOMPARE(label(&d, "label_ifood"), QStringLiteral("Taxa iFood: 12%"));
    QCOMPARE(label(&d, "label_repasse"), QStringLiteral("Repasse Loja: 100%"));
    // Until a courier is chosen there is nobody to pay, so the button starts disabled.
    QVERIFY(!pagar(&d)->isEnabled());

    auto *lista = child<QTableView>(&d, "tableView_entregador");
    QAbstractItemModel *m = lista->model();
    // Zeca is registered but has no order in the period, so he is not listed. The list follows the
    // orders, not the user table.
    QCOMPARE(modelColumn(*m, 1), (QStringList{"ANA MOTO", "MARIANA MOTO"}));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Usuário"));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Entregas"));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Diária"));
    QVERIFY(lista->isColumnHidden(0));
    // Every status after the opening time, as the database formats it; the
    // order dated at the opening time is not in this sum.
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("41.00"));
    QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("1,500.00"));

    escolhe(&d, QStringLiteral("ANA MOTO"));
    QCOMPARE(boxes.count(), 0);
    // 5 + 10 x 0.88 + 10 ("ifood" is no iFood order) + 2 at the opening time.
    QCOMPARE(label(&d, "label_numentregas"), QStringLiteral("Entregas: 4"));
    // The gross total is already net of the iFood commission: 5 + 8.80 + 10 + 2 = 25.80. The net
    // total equals it here because without a configured share the courier gets 100%.
    QCOMPARE(label(&d, "label_totalbruto"), QStringLiteral("Total bruto: R$ 25,80"));
    QCOMPARE(label(&d, "label_totalliquido"), QStringLiteral("Total líquido: R$ 25,80"));
    QCOMPARE(label(&d, "label_usuario"), QStringLiteral("ANA MOTO"));
    // A daily rate of a thousand and more is read as the number it is.
    QCOMPARE(label(&d, "label_valor"), QStringLiteral("R$ 1.525,80"));
    QVERIFY(pagar(&d)->isEnabled());

    auto *entregas = child<QTableView>(&d, "tableView_entregas");
    QStringList ids = modelColumn(*entregas->model(), 0);
    // Sorted so that the check is on which orders are shown, not on the order of the rows.
    ids.sort();
    QCOMPARE(ids, (QStringList{"1001", "1002", "1003", "1006"}));
    QCOMPARE(entregas->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pedido"));
    QCOMPARE(entregas->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Entrega\n(R$)"));
}

void TestPagtoEntregador::sumsAreTheCouriersOwn()
{
    // Orders whose courier name merely contains "ana", and an order of
    // another courier with the same name, are not Ana's.
    pedido(3001, kMariana, QStringLiteral("ana"), QStringLiteral("caixa"), 40, Status::Finalizado, kAbertura + 70);
    // Zeca gets his first order here, which puts him in the list. It has 30 in fees and a courier
    // name that ends in "ana", so matching by part of the name would raise Ana's total from 25.80
    // to 55.80.
    pedido(3002, kZeca, QStringLiteral("banana"), QStringLiteral("caixa"), 30, Status::Finalizado, kAbertura + 80);
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QStringLiteral("ANA MOTO"));
    QCOMPARE(d.numEntregas(), 4);
    QCOMPARE(d.bruto(), Money::fromCents(2580));
    // The same dialog is used for all three couriers, so each choice must replace the figures and
    // not add to them. Mariana has 6 + 40 = 46 in fees, and her daily rate of 20 makes 66.
    escolhe(&d, QStringLiteral("MARIANA MOTO"));
    QCOMPARE(d.numEntregas(), 2);
    QCOMPARE(label(&d, "label_totalbruto"), QStringLiteral("Total bruto: R$ 46,00"));
    QCOMPARE(label(&d, "label_valor"), QStringLiteral("R$ 66,00"));
    escolhe(&d, QStringLiteral("ZECA MOTO"));
    QCOMPARE(d.numEntregas(), 1);
    QCOMPARE(d.bruto(), Money::fromCents(3000));
    QCOMPARE(boxes.count(), 0);
}

void TestPagtoEntregador::courierShare_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("repasse");
    QTest::addColumn<QString>("liquido");
    QTest::addColumn<QString>("valor");
    QTest::newRow("sem tag") << QString() << 100 << "25.80" << "1525.80";
    QTest::newRow("zero") << "0" << 100 << "25.80" << "1525.80";
    // The share applies to the fees only: 25.80 x 0.70 = 18.06, and the full daily rate makes
    // 1518.06. A missing setting, a zero and a text that is no number all fall back to 100.
    QTest::newRow("setenta") << "70" << 70 << "18.06" << "1518.06";
    QTest::newRow("texto") << "muito" << 100 << "25.80" << "1525.80";
}

void TestPagtoEntregador::courierShare()
{
    QFETCH(QString, tag);
    QFETCH(int, repasse);
    QFETCH(QString, liquido);
    QFETCH(QString, valor);
    // A null string stands for no row in the configuration, which is a different case from a
    // stored value. The setting is written before the dialog is built.
    if (!tag.isNull())
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::PercEntregador, tag));
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    QCOMPARE(d.repasse(), repasse);
    QCOMPARE(label(&d, "label_repasse"), QStringLiteral("Repasse Loja: %1%").arg(repasse));
    escolhe(&d, QStringLiteral("ANA MOTO"));
    QCOMPARE(label(&d, "label_totalbruto"), QStringLiteral("Total bruto: R$ 25,80"));
    QCOMPARE(label(&d, "label_totalliquido"), QStringLiteral("Total líquido: %1").arg(Money::fromPlain(liquido).value_or(Money()).toReais()));
    QCOMPARE(label(&d, "label_valor"), Money::fromPlain(valor).value_or(Money()).toReais());
    boxes.answerSim();
    pagar(&d)->click();
    // The amount recorded must be the one shown to the cashier, the share plus the daily rate, and
    // not the gross total.
    QCOMPARE(pagamentos(), QStringLiteral("20/7/caixa/%1/%2").arg(kNow.toSecsSinceEpoch()).arg(valor));
}

void TestPagtoEntregador::courierWithoutDailyRateOrCountedOrders()
{
    // Zeca's only order is still out for delivery: he is listed, nothing
    // counts, and he has no daily rate.
    pedido(4001, kZeca, QStringLiteral("zeca"), QStringLiteral("caixa"), 8, Status::SaiuEntrega, kAbertura + 5);
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QStringLiteral("ZECA MOTO"));
    QCOMPARE(label(&d, "label_numentregas"), QStringLiteral("Entregas: 0"));
    QCOMPARE(label(&d, "label_totalbruto"), QStringLiteral("Total bruto: R$ 0,00"));
    QCOMPARE(label(&d, "label_valor"), QStringLiteral("R$ 0,00"));
    QCOMPARE(d.diariaEntregador(), Money());
    // An amount of zero does not block the payment. The button depends on whether the courier is
    // registered, already paid or has open transfers.
    QVERIFY(pagar(&d)->isEnabled());
}

void TestPagtoEntregador::paidOncePerPeriod()
{
    MessageRecorder boxes;
    {
        PagtoEntregador d(nullptr);
        d.SetValue(nullptr, kAbertura);
        escolhe(&d, QStringLiteral("ANA MOTO"));
        // The answer is set before the click because the confirmation box opens and is answered
        // while click() is still running.
        boxes.answerSim();
        pagar(&d)->click();
        QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Pagamento de Entregador?")});
        QCOMPARE(pagamentos(), QStringLiteral("20/7/caixa/%1/1525.80").arg(kNow.toSecsSinceEpoch()));
        QVERIFY(!pagar(&d)->isEnabled());
        auto *feitos = child<QTableView>(&d, "tableView_pagamento")->model();
        QCOMPARE(modelColumn(*feitos, 2), QStringList{QStringLiteral("ANA MOTO")});
        QCOMPARE(feitos->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Valor(R$)"));
        // Mariana is still to be paid.
        escolhe(&d, QStringLiteral("MARIANA MOTO"));
        QVERIFY(pagar(&d)->isEnabled());
        // Going to Mariana and back shows that the block belongs to the courier and is worked out
        // again at each choice.
        escolhe(&d, QStringLiteral("ANA MOTO"));
        QVERIFY(!pagar(&d)->isEnabled());
    }
    // Another cashier, another dialog: Ana was paid in this period.
    user_id = 8;
    user_logado = QStringLiteral("caixa2");
    boxes.clear();
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QStringLiteral("ANA MOTO"));
    QVERIFY(!pagar(&d)->isEnabled());
    // Starts at -1 so the check for 0 proves that the call itself wrote the value. GravaEntregador
    // is called directly because the disabled button would keep the click from reaching it; the
    // rule must hold there as well.
    int novo = -1;
    QCOMPARE(d.GravaEntregador(kAna, Money::fromCents(100), &novo), PagtoEntregador::Gravacao::JaPago);
    QCOMPARE(novo, 0);
    QCOMPARE(count(QStringLiteral("select count(*) from pagtoentregador")), 1);
    // A later period pays her again.
    PagtoEntregador depois(nullptr);
    // Ana's payment is dated kNow, so a period that starts one second later no longer holds it and
    // she can be paid again.
    depois.SetValue(nullptr, kNow.toSecsSinceEpoch() + 1);
    QCOMPARE(depois.GravaEntregador(kAna, Money::fromCents(100), &novo), PagtoEntregador::Gravacao::Gravado);
    QVERIFY(novo > 0);
}

void TestPagtoEntregador::paidElsewhereMeanwhile()
{
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QStringLiteral("ANA MOTO"));
    QVERIFY(pagar(&d)->isEnabled());
    // The other cash register pays her while this dialog shows her.
    QVERIFY(run(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) "
                               "values (20, 8, 'caixa2', %1, 30)")
                    .arg(kAbertura + 100)));
    boxes.answerSim();
    // The button was enabled when Ana was chosen and nothing has refreshed it since. Only a new
    // look at the database during the click can find the other register's payment.
    pagar(&d)->click();
    QCOMPARE(boxes.texts().last(), QStringLiteral("Entregador já foi pago nesse período!"));
    QCOMPARE(count(QStringLiteral("select count(*) from pagtoentregador")), 1);
    QVERIFY(!pagar(&d)->isEnabled());
    // The list of payments is loaded again after the refusal, so the cashier sees who paid her.
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_pagamento")->model(), 4), QStringList{"caixa2"});
}

void TestPagtoEntregador::openTransfersRefuse()
{
    // Dated exactly at the opening time: an open pendency.
    QVERIFY(run(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario, id_pedido) "
                               "values (7, 20, 10, 45.5, %1, 1001), (7, 20, 0, 4.5, %2, 1002)")
                    .arg(kAbertura)
                    .arg(kAbertura + 5)));
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    // Mariana has no transfers, so Ana's open ones must not stop her payment.
    escolhe(&d, QStringLiteral("MARIANA MOTO"));
    QVERIFY(pagar(&d)->isEnabled());
    escolhe(&d, QStringLiteral("ANA MOTO"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Pendências em aberto!")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Pagamento de entregador")});
    QVERIFY(!pagar(&d)->isEnabled());
    // Her share, minus the change and the amounts she holds, plus the daily rate.
    QCOMPARE(label(&d, "label_valor"), QStringLiteral("R$ 1.465,80"));
    auto *transf = child<QTableView>(&d, "tableView_transf")->model();
    QCOMPARE(transf->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Total Entregas\n(R$)"));
    // The two transfers are summed into one row, 45.50 + 4.50 = 50.00. With the change of 10 they
    // explain the amount above: 25.80 - 10 - 50 + 1500 = 1465.80.
    QCOMPARE(Money::fromVariant(transf->index(0, 2).data()), Money::fromCents(5000));
}

void TestPagtoEntregador::transferMadeWhileOpenRefuses()
{
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QStringLiteral("ANA MOTO"));
    QVERIFY(run(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario, id_pedido) "
                               "values (7, 20, 5, 20, %1, 1008)")
                    .arg(kAbertura + 200)));
    // No transfer existed when Ana was chosen, so the refusal has to come from a check made during
    // the click. The last message is compared so that an earlier confirmation box does not matter.
    boxes.answerSim();
    pagar(&d)->click();
    QCOMPARE(boxes.texts().last(), QStringLiteral("Pendências em aberto!"));
    QCOMPARE(count(QStringLiteral("select count(*) from pagtoentregador")), 0);
}

void TestPagtoEntregador::refusedInsertIsReported()
{
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) "
                               "values (1, 'termica', 'Térmica', 'caixa01')")));
    // Button 9 is the receipt's route. Without it no job would be queued even after a good
    // payment, and the count of zero jobs below would prove nothing.
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (9, 'caixa01', 1)")));
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QStringLiteral("ANA MOTO"));
    {
        // The refusal lasts as long as this object. Leaving the block lifts it, so the second try
        // below meets a table that accepts inserts again.
        TestHelpers::RefuseWrites recusa(QStringLiteral("pagtoentregador"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(recusa.ok());
        boxes.answerSim();
        pagar(&d)->click();
    }
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(boxes.messages().last().icon, QMessageBox::Critical);
    QCOMPARE(count(QStringLiteral("select count(*) from pagtoentregador")), 0);
    // A receipt must not be queued for a payment that was never stored.
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);
    // Nothing was paid: the cashier tries again.
    QVERIFY(pagar(&d)->isEnabled());
    boxes.answerSim();
    pagar(&d)->click();
    QCOMPARE(count(QStringLiteral("select count(*) from pagtoentregador")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 1);
}

void TestPagtoEntregador::answeredNoChangesNothing()
{
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QStringLiteral("ANA MOTO"));
    boxes.answerNao();
    pagar(&d)->click();
    QCOMPARE(count(QStringLiteral("select count(*) from pagtoentregador")), 0);
    QVERIFY(pagar(&d)->isEnabled());
}

void TestPagtoEntregador::everyOrderCounts()
{
    // A busy day: more orders than any list shows, each paid.
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido (id_entrega, user_entrega, user_entrada, entrega, status, horario, "
                             "pagamento, id_endereco) values (22, 'zeca', 'caixa', 1.1, 16, :h, 1, 5)"));
    QVariantList horarios;
    for (int i = 0; i < 600; ++i)
        horarios << kAbertura + 1 + i;
    // The list is bound to the single placeholder, and execBatch runs the insert once for each of
    // its 600 values. The orders are one second apart, and 600 x 1.10 gives the expected 660,00.
    q.bindValue(QStringLiteral(":h"), horarios);
    QVERIFY(q.execBatch());
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QStringLiteral("ZECA MOTO"));
    QCOMPARE(label(&d, "label_numentregas"), QStringLiteral("Entregas: 600"));
    QCOMPARE(label(&d, "label_totalbruto"), QStringLiteral("Total bruto: R$ 660,00"));
    QCOMPARE(child<QTableView>(&d, "tableView_entregas")->model()->rowCount(), 600);
}

void TestPagtoEntregador::removedCourier()
{
    // No user has id 99 and the name is empty, so the list row has an empty name too. That is why
    // the test chooses it with an empty string.
    pedido(5001, 99, QStringLiteral(""), QStringLiteral("caixa"), 12, Status::Finalizado, kAbertura + 5);
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    escolhe(&d, QString());
    // His own orders only, never every courier's; and nobody to pay.
    QCOMPARE(d.numEntregas(), 1);
    QCOMPARE(d.bruto(), Money::fromCents(1200));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Entregador não cadastrado!")});
    QVERIFY(!pagar(&d)->isEnabled());
    int novo = 0;
    // The function refuses the unknown id by itself, with its own result, and does not rely on the
    // disabled button.
    QCOMPARE(d.GravaEntregador(99, Money::fromCents(1200), &novo), PagtoEntregador::Gravacao::NaoCadastrado);
    QCOMPARE(count(QStringLiteral("select count(*) from pagtoentregador")), 0);
}

void TestPagtoEntregador::receiptPrinter()
{
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) values "
                               "(1, 'termica', 'Térmica Caixa', 'caixa01'), (2, 'cozinha', 'Cozinha', 'cozinha01')")));
    // The role is set before the dialog is built, since only an administrator gets the printer box
    // enabled.
    user_tipo = Role::Admin;
    MessageRecorder boxes;
    PagtoEntregador d(nullptr);
    d.SetValue(nullptr, kAbertura);
    auto *combo = child<QComboBox>(&d, "comboBox_impressoras");
    QVERIFY(combo->isEnabled());
    // "Não Imprimir" plus both printers, so one that belongs to another workstation is offered
    // too. With no route stored, the box starts on the first entry.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QStringLiteral("Não Imprimir"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Térmica Caixa"));

    // Paid with "Não Imprimir": recorded, nothing printed.
    escolhe(&d, QStringLiteral("ANA MOTO"));
    boxes.answerSim();
    pagar(&d)->click();
    QCOMPARE(count(QStringLiteral("select count(*) from pagtoentregador")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);

    // Choosing a printer routes button 9 of this workstation to it.
    escolheImpressora(combo, 1);
    QCOMPARE(scalar(QStringLiteral("select concat(cod_botao,'/',hostname,'/',id_impressora) from lugar_prt")).toString(),
             QStringLiteral("9/caixa01/1"));
    const int idAna = scalar(QStringLiteral("select id_pagtoentregador from pagtoentregador")).toInt();
    auto *feitos = child<QTableView>(&d, "tableView_pagamento");
    // A double click on a recorded payment queues its receipt again. The job carries the payment's
    // id, not an order's, in the column pedido.
    emit feitos->doubleClicked(feitos->model()->index(0, 2));
    QCOMPARE(scalar(QStringLiteral("select concat(id_prt,'/',pedido,'/',tipo,'/',nummesa) from fila_impressao"))
                 .toString(),
             QStringLiteral("1/%1/6/0").arg(idAna));

    // A new payment prints on it, stamped with the moment it was made.
    QVERIFY(run(QStringLiteral("delete from fila_impressao")));
    escolhe(&d, QStringLiteral("MARIANA MOTO"));
    boxes.answerSim();
    pagar(&d)->click();
    const int idMariana = scalar(QStringLiteral("select max(id_pagtoentregador) from pagtoentregador")).toInt();
    QCOMPARE(scalar(QStringLiteral("select concat(id_prt,'/',pedido,'/',tipo,'/',comanda) from fila_impressao"))
                 .toString(),
             QStringLiteral("1/%1/6/%2").arg(idMariana).arg(kNow.toSecsSinceEpoch()));

    // The next dialog on this workstation shows the routed printer, and
    // "Não Imprimir" takes the route away.
    PagtoEntregador outro(nullptr);
    outro.SetValue(nullptr, kAbertura);
    auto *combo2 = child<QComboBox>(&outro, "comboBox_impressoras");
    QCOMPARE(combo2->currentText(), QStringLiteral("Térmica Caixa"));
    escolheImpressora(combo2, 0);
    // Choosing "Não Imprimir" deletes the row and does not store an empty route, so a missing row
    // is what means no printing.
    QCOMPARE(count(QStringLiteral("select count(*) from lugar_prt")), 0);
}

void TestPagtoEntregador::printerComboForAdministratorsOnly()
{
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) values "
                               "(1, 'termica', 'Térmica Caixa', 'caixa01')")));
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (9, 'caixa01', 1)")));
    // A new dialog is built for each role after the global is set. The box is locked for both, yet
    // it still shows where the receipt will print.
    for (int tipo : {Role::Gerente, Role::Caixa}) {
        user_tipo = tipo;
        PagtoEntregador d(nullptr);
        d.SetValue(nullptr, kAbertura);
        auto *combo = child<QComboBox>(&d, "comboBox_impressoras");
        QVERIFY(!combo->isEnabled());
        QCOMPARE(combo->currentText(), QStringLiteral("Térmica Caixa"));
    }
}

void TestPagtoEntregador::cashRegisterOpensIt()
{
    // The cashier's open shift started at the opening time.
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (7, %1, %1)")
                    .arg(kAbertura)));
    MessageRecorder boxes;
    Caixa c(nullptr);
    auto *botao = child<QPushButton>(&c, "pushButton_pagtoentregador");
    QVERIFY(botao->isEnabled());
    QCOMPARE(label(&c, "label_pagtodinheiro"), QStringLiteral("0,00"));
    bool aberto = false;
    // Set up before the click because the dialog is modal: click() does not return until it
    // closes, so everything done in it has to happen in this callback. The OK button at its end is
    // what lets the click return.
    whenModal<PagtoEntregador>([&](PagtoEntregador *d) {
        aberto = d->parentWidget() == nullptr;
        escolhe(d, QStringLiteral("ANA MOTO"));
        boxes.answerSim();
        pagar(d)->click();
        child<QPushButton>(d, "pushButton_ok")->click();
    });
    botao->click();
    // Fails if the dialog never opened, as the flag then keeps its first value, and also if it was
    // opened with a parent.
    QVERIFY(aberto);
    QCOMPARE(pagamentos(), QStringLiteral("20/7/caixa/%1/1525.80").arg(kNow.toSecsSinceEpoch()));
    // Paid out of this drawer.
    QCOMPARE(label(&c, "label_pagtodinheiro"), QStringLiteral("1.525,80"));

    // Clothing shops have no couriers.
    tipoloja = 1;
    Caixa roupa(nullptr);
    // isHidden tells whether the button itself was hidden. The window is never shown here, so
    // isVisible would be false for every button in it and would prove nothing.
    QVERIFY(child<QPushButton>(&roupa, "pushButton_pagtoentregador")->isHidden());
}

// Creates the QApplication that the widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPagtoEntregador)
#include "tst_pagtoentregador.moc"
