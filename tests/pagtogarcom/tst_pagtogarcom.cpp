// The waiter payout on the private MariaDB: the pool of service fees since
// the shift's opening, what was paid already, one payout per waiter and
// shift up to what remains (checked again when another workstation paid
// meanwhile), its receipt, the refusals, and the cash shift screen's button.
#include "app/clock.h"
#include "app/globals.h"
#include "finance/caixa.h"
#include "finance/pagtogarcom.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

using namespace TestHelpers;

using Pagamentos = QList<QPair<int, double>>;
// The alias keeps the comma of QPair<int, double> out of the macro arguments here and in QFETCH.
// The registration lets a test table carry the list as a column.
Q_DECLARE_METATYPE(Pagamentos)

namespace {
const QDateTime kNow(QDate(2022, 7, 3), QTime(14, 5));
const qint64 kT = kNow.toSecsSinceEpoch();
// The shift opens one hour before the fixed clock, at 13:05 on 03/07/22. Tests place a row inside
// or outside the shift by its offset from this second.
const qint64 kAbertura = kT - 3600;
constexpr int kCaixa = 7;
constexpr int kGarcom = 30;
constexpr int kGarcom2 = 31;

// An order with its fee and the payments made on it.
void pedido(int id, double total, double servico, const QList<QPair<int, double>> &pagamentos,
            qint64 data = kAbertura + 60)
{
    // The order and its payments share one timestamp, by default a minute into the shift. Passing
    // another value for data moves both across the opening. A failed QVERIFY returns from this
    // helper alone, so the calling test is marked as failed but still runs on.
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, total, servico, status, horario) values (%1, %2, %3,"
                               " 16, %4)")
                    .arg(id)
                    .arg(total)
                    .arg(servico)
                    .arg(data)));
    // Each pair is payment mode first, amount second, the reverse of the column order in the
    // insert. {2, 55} is therefore 55.00 paid in mode 2.
    for (const auto &p : pagamentos)
        QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data) values"
                                   " (%1, %2, %3, 7, %4)")
                        .arg(id)
                        .arg(p.second)
                        .arg(p.first)
                        .arg(data)));
}

// Sets the card fee in config tag 60. A null text leaves no row at all, while an empty text leaves
// a row with an empty value; the pool test covers both cases.
void taxaCartao(const QString &valor)
{
    // Removing the old row first keeps a single fee row, since init() has already written one
    // before a test sets its own.
    QVERIFY(run(QStringLiteral("delete from config where tag=60")));
    if (!valor.isNull()) {
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into config (tag, valor) values (60, :v)"));
        q.bindValue(QStringLiteral(":v"), valor);
        QVERIFY(q.exec());
    }
}

// Chooses an item of the waiter box as the operator does.
void escolher(PagtoGarcom &d, int id)
{
    // The box items carry the user id as their data. Choosing one runs the whole payout before
    // this returns, so the keypad input and the message answers must be set up before the call.
    chooseData(child<QComboBox>(&d, "comboBox_garcom"), id);
}

// Filled by position in pagamentos(), so the order of the fields matters: garcom comes third here
// although it is the last column of the query.
struct Pagamento {
    int entregador = 0, caixa = 0, garcom = -1;
    QString user;
    qint64 horario = 0;
    double valor = 0;
};

QList<Pagamento> pagamentos()
{
    QList<Pagamento> out;
    // Ordering by the key returns the rows as they were inserted, so a test can index them.
    QSqlQuery q(QStringLiteral("select id_entregador, id_caixa, user_caixa, horario, valor, garcom from pagtoentregador"
                               " order by id_pagtoentregador"));
    while (q.next())
        out << Pagamento{q.value(0).toInt(), q.value(1).toInt(), q.value(5).toInt(), q.value(2).toString(),
                         q.value(3).toLongLong(), q.value(4).toDouble()};
    return out;
}
} // namespace

// One database serves all the tests. Each starts from the tables that init() empties and sets up
// its own orders, payouts and printers.
class TestPagtoGarcom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pool_data();
    void pool();
    void poolListTexts();
    void waitersInTheBox();
    void payoutRecordedAndPrinted();
    void payoutRefused_data();
    void payoutRefused();
    void amountEqualToWhatRemainsIsPaid();
    void earlierPayoutsCount_data();
    void earlierPayoutsCount();
    void paidMeanwhileElsewhere_data();
    void paidMeanwhileElsewhere();
    void refusedWriteIsReported();
    void registerButtonOpensPayout();

private:
    TestDatabase m_db;
};

void TestPagtoGarcom::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // These users stay for the whole run, as init() does not clear usuario. Users 30 and 31 are
    // the waiters on offer; 32 is inactive and 33 has type 16, so that the box has someone to
    // leave out.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values"
        " (1,'admin','ADMINISTRADOR',1,1),(7,'caixa','JOANA CAIXA',4,1),(8,'caixa2','PEDRO CAIXA',4,1),"
        " (30,'ze','ZE GARCOM',64,1),(31,'rui','RUI GARCOM',64,1),(32,'ex','EX GARCOM',64,0),"
        " (33,'moto','CARLOS MOTO',16,1)")));
}

void TestPagtoGarcom::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("formapagto"), QStringLiteral("pagtoentregador"),
                        QStringLiteral("fila_impressao"), QStringLiteral("lugar_prt"), QStringLiteral("impressoras"),
                        QStringLiteral("fechamentocaixa"), QStringLiteral("retirada")}));
    // Undoes what earlierPayoutsCount() does to user 30, which would otherwise drop out of the box
    // in later tests.
    QVERIFY(run(QStringLiteral("update usuario set ativo=1, tipo=64 where id_usuario in (30, 31)")));
    taxaCartao(QStringLiteral("5"));
    // With the clock fixed, the time of a payout and of its print job can be compared exactly with
    // kT.
    Clock::set(kNow);
    // Has to match the hostname in the printer rows that the receipt tests insert.
    hostname = QStringLiteral("caixa01");
    modoSpooler = 1;
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    user_nome = QStringLiteral("JOANA CAIXA");
}

void TestPagtoGarcom::pool_data()
{
    QTest::addColumn<QString>("taxa"); // config tag 60; a null text: no row
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("servico");
    QTest::addColumn<Pagamentos>("pagos");
    QTest::addColumn<QString>("pool");

    // Each payment covers half of the 110.00 and so carries 5.00 of the fee. The cash half counts
    // in full and the card half loses 5%, giving 5.00 + 4.75 = 9.75.
    QTest::newRow("half cash, half card") << QStringLiteral("5") << 100.0 << 10.0
                                          << QList<QPair<int, double>>{{1, 55}, {2, 55}} << QStringLiteral("9.75");
    QTest::newRow("one cash payment") << QStringLiteral("5") << 1200.0 << 120.0
                                      << QList<QPair<int, double>>{{1, 1320}} << QStringLiteral("120.00");
    // The single payment carries the whole fee of 10.00, and 10% off leaves 9.00. Mode 32 in the
    // next row gives the same sum.
    QTest::newRow("cheque counts as card") << QStringLiteral("10") << 90.0 << 10.0
                                           << QList<QPair<int, double>>{{4, 100}} << QStringLiteral("9.00");
    QTest::newRow("online counts as card") << QStringLiteral("10") << 90.0 << 10.0
                                           << QList<QPair<int, double>>{{32, 100}} << QStringLiteral("9.00");
    QTest::newRow("no card fee set") << QString() << 90.0 << 10.0 << QList<QPair<int, double>>{{2, 100}}
                                     << QStringLiteral("10.00");
    QTest::newRow("card fee empty") << QStringLiteral("") << 90.0 << 10.0 << QList<QPair<int, double>>{{2, 100}}
                                    << QStringLiteral("10.00");
    // A fee that is not a whole number counts as no fee: 3.5% off would give 9.65, but the full
    // 10.00 is expected.
    QTest::newRow("fractional card fee") << QStringLiteral("3.5") << 90.0 << 10.0
                                         << QList<QPair<int, double>>{{2, 100}} << QStringLiteral("10.00");
    QTest::newRow("card fee not a number") << QStringLiteral("abc") << 90.0 << 10.0
                                           << QList<QPair<int, double>>{{2, 100}} << QStringLiteral("10.00");
    // Thirds of a fee: every payment's part to the centavo, summed exactly.
    QTest::newRow("three equal payments") << QStringLiteral("0") << 90.0 << 10.0
                                          << QList<QPair<int, double>>{{1, 33.33}, {1, 33.33}, {1, 33.34}}
                                          << QStringLiteral("10.00");
    QTest::newRow("no fee, no pool") << QStringLiteral("5") << 90.0 << 0.0 << QList<QPair<int, double>>{{1, 90}}
                                     << QStringLiteral("0.00");
}

void TestPagtoGarcom::pool()
{
    QFETCH(QString, taxa);
    QFETCH(double, total);
    QFETCH(double, servico);
    QFETCH(Pagamentos, pagos);
    QFETCH(QString, pool);
    // Replaces the 5% from init(), and has to come before the dialog reads the fee.
    taxaCartao(taxa);
    pedido(1, total, servico, pagos);
    // Before the opening: another shift's.
    pedido(2, 100, 10, {{1, 110}}, kAbertura - 1);
    MessageRecorder messages;
    PagtoGarcom d;
    d.setValues(nullptr, int(kAbertura));
    // Order 2 was paid in cash one second before the opening. Were it counted, the pool would be
    // 10.00 higher in each row of the table.
    QCOMPARE(d.totalLiquido().toPlain(), pool);
    QCOMPARE(label(&d, "label_totalPagto"), QStringLiteral("Total Taxa (líquido): %1").arg(Money::fromPlain(pool).value_or(Money()).toReais()));
    // With no payout recorded yet, what remains equals the whole pool.
    QCOMPARE(label(&d, "label_restante"), QStringLiteral("Restante a pagar: %1").arg(Money::fromPlain(pool).value_or(Money()).toReais()));
    // A missing or unreadable fee passes without a message to the operator.
    QCOMPARE(messages.count(), 0);
}

void TestPagtoGarcom::poolListTexts()
{
    pedido(1, 1200, 120, {{1, 1320}});
    // A payment in the opening's own second belongs to the shift, as it does
    // on the cash shift screen.
    pedido(2, 50, 5, {{2, 55}}, kAbertura);
    PagtoGarcom d;
    d.setValues(nullptr, int(kAbertura));
    QCOMPARE(label(&d, "label_abertura"), QStringLiteral("Abertura de caixa: 03/07/22 13:05"));
    QCOMPARE(label(&d, "label_taxacartao"), QStringLiteral("Taxa adm. de Cartão:5%"));
    auto *view = child<QTableView>(&d, "tableView_pagto");
    QAbstractItemModel *m = view->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Serviços (R$)"));
    // Row 1 holds order 1, because order 2, inserted later but dated a minute earlier, is listed
    // first. The table writes 1,200.00 where the labels use the Brazilian form, such as R$ 5,25.
    QStringList linha;
    for (int col = 0; col < 5; ++col)
        linha << m->index(1, col).data().toString();
    QCOMPARE(linha, (QStringList{QStringLiteral("1"), QStringLiteral("DINHEIRO"), QStringLiteral("1,200.00"),
                                 QStringLiteral("120.00"), QStringLiteral("1,320.00")}));
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("CARTÃO"));
    // 120.00 in cash and 4.75 of the card payment's 5.00.
    QCOMPARE(d.totalLiquido().toPlain(), QStringLiteral("124.75"));
}

void TestPagtoGarcom::waitersInTheBox()
{
    PagtoGarcom d;
    auto *combo = child<QComboBox>(&d, "comboBox_garcom");
    QStringList nomes;
    for (int i = 0; i < combo->count(); ++i)
        nomes << combo->itemText(i);
    // The names come in alphabetical order, not by id: RUI (31) stands before ZE (30). The box is
    // already filled here, before setValues() is called.
    QCOMPARE(nomes, (QStringList{QStringLiteral("Escolha o garçom"), QStringLiteral("RUI GARCOM"),
                                 QStringLiteral("ZE GARCOM")}));
    QCOMPARE(combo->itemData(0).toInt(), 0);
    QCOMPARE(combo->itemData(2).toInt(), kGarcom);

    // "Escolha o garçom" does nothing.
    d.setValues(nullptr, int(kAbertura));
    MessageRecorder messages;
    // Emitted by hand because QComboBox sends activated() for a user's choice, not when code sets
    // the index.
    emit combo->activated(0);
    QCOMPARE(messages.count(), 0);
    QVERIFY(pagamentos().isEmpty());
}

void TestPagtoGarcom::payoutRecordedAndPrinted()
{
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path)"
                               " values (4, 'recibos', 'Recibos', 'caixa01', '/dev/null')")));
    // Ties button code 9 on this workstation to printer 4, the printer expected in the print job
    // below.
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (9, 'caixa01', 4)")));
    pedido(1, 100, 10, {{1, 55}, {2, 55}});
    MessageRecorder messages;
    PagtoGarcom d;
    d.setValues(nullptr, int(kAbertura));

    // 4.50 is below the pool of 9.75, so the payout gets as far as the confirmation, which the
    // recorder accepts unless told to answer no.
    typeOnKeypad(QStringLiteral("4.5"));
    escolher(d, kGarcom);
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Pagamento Garçom")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma pagamento de R$4.50")});
    const auto rows = pagamentos();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].entregador, kGarcom);
    QCOMPARE(rows[0].caixa, kCaixa);
    QCOMPARE(rows[0].user, QStringLiteral("caixa"));
    QCOMPARE(rows[0].horario, kT);
    QCOMPARE(rows[0].valor, 4.5);
    QCOMPARE(rows[0].garcom, 1);
    // 9.75 less the 4.50 just paid. The dialog updates its own figure without a new setValues().
    QCOMPARE(d.restanteAPagar().toPlain(), QStringLiteral("5.25"));
    QCOMPARE(label(&d, "label_restante"), QStringLiteral("Restante a pagar: R$ 5,25"));

    // The receipt: kind 6 for the new row, the time of the payout.
    QSqlQuery job(QStringLiteral("select id_prt, pedido, tipo, nummesa, comanda from fila_impressao"));
    QVERIFY(job.next());
    QCOMPARE(job.value(0).toInt(), 4);
    // The job's pedido column carries the payout's key here, not an order number, and comanda
    // carries the payout time.
    QCOMPARE(job.value(1).toInt(), scalar(QStringLiteral("select max(id_pagtoentregador) from pagtoentregador")).toInt());
    QCOMPARE(job.value(2).toInt(), 6);
    QCOMPARE(job.value(3).toInt(), 0);
    QCOMPARE(job.value(4).toLongLong(), kT);
    // One payout queues exactly one receipt.
    QVERIFY(!job.next());

    // The payouts list: name, cashier, time, amount.
    QAbstractItemModel *lista = child<QTableView>(&d, "tableView_garcom")->model();
    QCOMPARE(lista->rowCount(), 1);
    QCOMPARE(lista->index(0, 2).data().toString(), QStringLiteral("ZE GARCOM"));
    QCOMPARE(lista->index(0, 3).data().toString(), QStringLiteral("caixa"));
    QCOMPARE(lista->index(0, 4).data().toString(), QStringLiteral("14:05 03/07/22"));
    QCOMPARE(lista->index(0, 5).data().toString(), QStringLiteral("4.50"));

    // The same waiter again in this shift.
    messages.clear();
    // No keypad input is set up this time: the refusal comes before an amount is asked for. 5.25
    // still remains, so the reason is the earlier payout and not an empty pool.
    escolher(d, kGarcom);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Pagamento já foi efetuado!!!")});
    QCOMPARE(pagamentos().size(), 1);
}

void TestPagtoGarcom::payoutRefused_data()
{
    QTest::addColumn<QString>("teclas"); // empty: keypad closed without Enter
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QString>("mensagem"); // empty: none but the question
    QTest::newRow("keypad closed") << QString() << true << QStringLiteral("Valor não pode ser 0!!!");
    QTest::newRow("zero") << QStringLiteral("0") << true << QStringLiteral("Valor não pode ser 0!!!");
    // One centavo above the pool of 9.75; amountEqualToWhatRemainsIsPaid() tests the other side of
    // this limit.
    QTest::newRow("above what remains") << QStringLiteral("9.76") << true
                                        << QStringLiteral("Valor superior ao restante do dia!!!");
    // 3.00 is a valid amount, so this row reaches the question and stops at the answer.
    QTest::newRow("answered no") << QStringLiteral("3") << false << QString();
}

void TestPagtoGarcom::payoutRefused()
{
    QFETCH(QString, teclas);
    QFETCH(bool, confirma);
    QFETCH(QString, mensagem);
    pedido(1, 100, 10, {{1, 55}, {2, 55}});
    MessageRecorder messages;
    if (!confirma)
        messages.answerNao();
    PagtoGarcom d;
    d.setValues(nullptr, int(kAbertura));
    // A null text in the table makes the second argument false, which closes the keypad without
    // Enter.
    typeOnKeypad(teclas, !teclas.isNull());
    escolher(d, kGarcom);
    // The whole list is compared, so a refused amount must show its message alone: the check comes
    // before the confirmation question.
    if (!mensagem.isEmpty())
        QCOMPARE(messages.texts(), QStringList{mensagem});
    else
        QCOMPARE(messages.titles(), QStringList{QStringLiteral("Pagamento Garçom")});
    QVERIFY(pagamentos().isEmpty());
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);
}

void TestPagtoGarcom::amountEqualToWhatRemainsIsPaid()
{
    pedido(1, 100, 10, {{1, 55}, {2, 55}});
    MessageRecorder messages;
    PagtoGarcom d;
    d.setValues(nullptr, int(kAbertura));
    typeOnKeypad(QStringLiteral("9.75"));
    escolher(d, kGarcom);
    QCOMPARE(pagamentos().size(), 1);
    // Money compares exactly to the centavo, so 9.75 less 9.75 is zero with no remainder from
    // rounding.
    QVERIFY(d.restanteAPagar().isZero());
    // Nothing left for the next waiter.
    messages.clear();
    // This waiter has not been paid, so the refusal comes from the empty pool. It too appears
    // before any amount is typed.
    escolher(d, kGarcom2);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("A taxa de serviço do dia já foi paga!!!")});
    QCOMPARE(pagamentos().size(), 1);
}

void TestPagtoGarcom::earlierPayoutsCount_data()
{
    QTest::addColumn<QString>("depois"); // what became of the payee
    // In all three rows the payout must still count: the garcom mark stored with the payout
    // decides, not the payee's present type or state.
    QTest::newRow("still a waiter") << QString();
    QTest::newRow("no longer active") << QStringLiteral("update usuario set ativo=0 where id_usuario=30");
    QTest::newRow("now a courier") << QStringLiteral("update usuario set tipo=16 where id_usuario=30");
}

void TestPagtoGarcom::earlierPayoutsCount()
{
    QFETCH(QString, depois);
    pedido(1, 100, 10, {{1, 110}});
    // Paid earlier in the shift by another cashier; a courier's payment and
    // a waiter's payout of the shift before do not count.
    QVERIFY(run(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor, garcom)"
                               " values (30, 8, 'caixa2', %1, 6, 1), (33, 7, 'caixa', %1, 20, 0),"
                               " (31, 7, 'caixa', %2, 3, 1)")
                    .arg(kAbertura + 10)
                    .arg(kAbertura - 1)));
    // Changes the payee after the payout was recorded but before the dialog loads its figures.
    if (!depois.isEmpty())
        QVERIFY(run(depois));
    MessageRecorder messages;
    PagtoGarcom d;
    d.setValues(nullptr, int(kAbertura));
    // The pool is 10.00, less the 6.00 paid by the other cashier. Counting the payout from before
    // the opening as well would leave 1.00, and the courier's 20.00 would use up more than the
    // pool.
    QCOMPARE(d.restanteAPagar().toPlain(), QStringLiteral("4.00"));
    QCOMPARE(child<QTableView>(&d, "tableView_garcom")->model()->rowCount(), 1);
    typeOnKeypad(QStringLiteral("4.01"));
    // User 31 was paid one second before the opening, yet the refusal concerns the amount: the
    // limit of one payout per waiter covers the current shift alone.
    escolher(d, kGarcom2);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Valor superior ao restante do dia!!!")});
}

void TestPagtoGarcom::paidMeanwhileElsewhere_data()
{
    QTest::addColumn<int>("garcomPago"); // whom the other workstation paid
    QTest::addColumn<double>("valorPago");
    QTest::addColumn<QString>("mensagem");
    // 1.00 leaves 9.00 in the pool, enough for the 5.00 typed, so the refusal can come only from
    // the waiter having been paid.
    QTest::newRow("the same waiter") << kGarcom << 1.0 << QStringLiteral("Pagamento já foi efetuado!!!");
    // 6.00 leaves 4.00, less than the 5.00 typed, although the dialog still shows 10.00 as
    // remaining.
    QTest::newRow("another waiter, past the pool") << kGarcom2 << 6.0
                                                   << QStringLiteral("Valor superior ao restante do dia!!!");
}

void TestPagtoGarcom::paidMeanwhileElsewhere()
{
    QFETCH(int, garcomPago);
    QFETCH(double, valorPago);
    QFETCH(QString, mensagem);
    pedido(1, 100, 10, {{1, 110}});
    MessageRecorder messages;
    PagtoGarcom d;
    d.setValues(nullptr, int(kAbertura));
    // Another cashier's payout after this dialog read its list.
    QVERIFY(run(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor, garcom)"
                               " values (%1, 8, 'caixa2', %2, %3, 1)")
                    .arg(garcomPago)
                    .arg(kT - 5)
                    .arg(valorPago)));
    typeOnKeypad(QStringLiteral("5"));
    escolher(d, kGarcom);
    // The first text is the confirmation, since 5.00 passes against the figures the dialog loaded
    // earlier. The refusal comes second, from the check repeated after the answer. value(1) gives
    // an empty text instead of failing when there is no second message.
    QCOMPARE(messages.texts().value(1), mensagem);
    // The single row is the other workstation's; this dialog wrote none.
    QCOMPARE(pagamentos().size(), 1);
    // The list now shows the other payout.
    QCOMPARE(child<QTableView>(&d, "tableView_garcom")->model()->rowCount(), 1);
}

void TestPagtoGarcom::refusedWriteIsReported()
{
    pedido(1, 100, 10, {{1, 110}});
    // With a printer in place, the empty print queue checked below shows that the failed write
    // held the receipt back, and not a lack of somewhere to print.
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path)"
                               " values (4, 'recibos', 'Recibos', 'caixa01', '/dev/null')")));
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (9, 'caixa01', 4)")));
    MessageRecorder messages;
    PagtoGarcom d;
    d.setValues(nullptr, int(kAbertura));
    {
        // The inner block limits the refusal of inserts to the first attempt, so the retry after
        // it can write.
        RefuseWrites refuse(QStringLiteral("pagtoentregador"), RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        typeOnKeypad(QStringLiteral("5"));
        escolher(d, kGarcom);
    }
    QCOMPARE(messages.texts().value(1), QStringLiteral("Erro na gravação de dados!"));
    QVERIFY(pagamentos().isEmpty());
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);
    // The box can be used again.
    messages.clear();
    // The same waiter is paid at the second attempt: a failed write does not count as this shift's
    // payout.
    typeOnKeypad(QStringLiteral("5"));
    escolher(d, kGarcom);
    QCOMPARE(pagamentos().size(), 1);
}

void TestPagtoGarcom::registerButtonOpensPayout()
{
    MessageRecorder messages;
    pedido(1, 100, 10, {{1, 110}});
    // Gives cashier 7 a shift opened at kAbertura. The one argument fills both %1 places, so both
    // times are equal.
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (7, %1, %1)")
                    .arg(kAbertura)));
    Caixa caixa(nullptr);
    auto *botao = child<QPushButton>(&caixa, "pushButton_pagtogarcom");
    QVERIFY(botao->isEnabled());
    QCOMPARE(child<QLabel>(&caixa, "label_pagtodinheiro")->text(), QStringLiteral("0,00"));
    QString restante;
    // Set up before the click, because click() does not return until the payout dialog has closed.
    // That also makes it sound to capture the local restante by reference.
    whenModal<PagtoGarcom>([&restante](PagtoGarcom *d) {
        restante = d->restanteAPagar().toPlain();
        typeOnKeypad(QStringLiteral("7"));
        escolher(*d, kGarcom);
        // The dialog stays open after a payout and has to be closed for the test to go on.
        d->reject();
    });
    botao->click();
    // The cash shift screen passes the opening itself. 10.00 is the whole fee of the one order,
    // paid in cash.
    QCOMPARE(restante, QStringLiteral("10.00"));
    QCOMPARE(pagamentos().size(), 1);
    // The payout is one of the shift's payments out.
    QCOMPARE(child<QLabel>(&caixa, "label_pagtodinheiro")->text(), QStringLiteral("7,00"));
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPagtoGarcom)
#include "tst_pagtogarcom.moc"
