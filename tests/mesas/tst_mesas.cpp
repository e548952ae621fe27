/*
 * Drives the checkout dialogs for coupons, vouchers, tables and order lines through their widgets,
 * then checks the outcome in the message boxes shown and in the database rows. Before each test
 * the tables are emptied and a small menu, five tables and three comandas are written again;
 * openTable then puts orders on the tables a test needs. Modal dialogs and confirmations block the
 * call that opens them, so their answers are set up before the click or slot call. The database
 * connection, the fixed clock and the global user are shared by the tests, so a test that changes
 * the role sets it back at its end.
 */
#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "checkout/alteraitem.h"
#include "checkout/comanda.h"
#include "checkout/cupom.h"
#include "checkout/juntarmesas.h"
#include "checkout/mesa.h"
#include "checkout/mudarmesa.h"
#include "checkout/voucher.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::insert;
using TestHelpers::run;
using Refuse = TestHelpers::RefuseWrites;

// QtTest finds the private slots through the meta-object and runs them in the order declared.
// initTestCase runs once, init runs before each test function and each data row, and a slot ending
// in _data supplies the rows of the slot with the same name.
class TestMesas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void couponMessagesAndCents();
    void couponValidityAndFirstPurchase();
    void couponPercentTyped_data();
    void couponPercentTyped();
    void voucherIssueAndDelete();
    void voucherNeedsSupervisor();
    void voucherRefusedIsReported();
    void tableDialogStatesAndPrint();
    void tableDialogPrintWithoutPrinterBlocksAndSaysSo();
    void tableDialogRefusedPeopleCountStaysOpen();
    void moveTable();
    void moveToTableTakenMeanwhileIsRefused();
    void mergeTables();
    void batchEditBehindTag48();
    void batchEditKeepsLinesAndTotalTogether();
    void lineEditDialogCancel();

private:
    // Opens number n with an order of the given lines (price each).
    int openTable(int n, int pessoas, const QList<QPair<QString, double>> &linhas, qint64 abertura = 1700000000);
    // Opened once in initTestCase and kept for the whole run; init only empties its tables.
    TestDatabase m_db;
    // Id of the single cardapio row. init writes it anew for each test, and openTable uses it for
    // each order line, so openTable can't run before init.
    int m_cardapio = 0;
};

// Sets what stays the same for the whole run. If opening the database fails, QtTest skips the test
// functions, so none of them runs without a connection.
void TestMesas::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Program time stands still at 18/12/2026 20:00, so a length of stay or an expiry date comes
    // out the same on each run.
    Clock::set(QDateTime(QDate(2026, 12, 18), QTime(20, 0)));
    user_id = 1;
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
    // The printer rows written in tableDialogStatesAndPrint carry this same host name; they have
    // to match for the bill to find its printer.
    hostname = QStringLiteral("caixa1");
}

// Rebuilds the starting data so that no test depends on what another left behind. It doesn't touch
// user_tipo, which is why the tests that lower the role restore it themselves.
void TestMesas::init()
{
    QVERIFY(m_db.clear({"cupom", "voucher", "cliente", "mesa", "pedido", "pedido_detalhe", "fila_impressao",
                        "impressoras", "lugar_prt", "config", "tipo", "tamanho", "item", "preco", "menu", "cardapio"}));
    // The globals and the stored "100:3" must describe the same range: base 100 with 3 comandas
    // gives 100, 101 and 102, the numbers created in the last loop.
    Qtde_mesas = 5;
    Base_comanda = 100;
    Qtde_comandas = 3;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Comandas, QStringLiteral("100:3")));
    // Each insert returns the new row's id, which the following rows refer to: the item needs its
    // tipo, the price needs item and size, and the cardapio row needs menu and price. The order
    // can't be changed.
    const int tipo = insert("insert into tipo (tipo) values ('Pizza')");
    const int tam = insert("insert into tamanho (tamanho) values ('Grande')");
    const int item = insert(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean) values (%1,'Mussarela','M','255')").arg(tipo));
    const int preco = insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo) values (%1,%2,'1',40,1)").arg(item).arg(tam));
    const int menu = insert("insert into menu (itemmenu, tipomenu, opcoes, sequencia) values ('Pizzas',1,1,1)");
    m_cardapio = insert(QStringLiteral("insert into cardapio (id_menu, id_preco, ativo) values (%1,%2,1)").arg(menu).arg(preco));
    for (int n = 1; n <= Qtde_mesas; ++n)
        QVERIFY(QueryUtility::criarMesa(nullptr, n));
    for (int n = 100; n < 103; ++n)
        QVERIFY(QueryUtility::criarMesa(nullptr, n));
}

// Looks up the row of table n and its current order, both of which init must have created, and
// fills them in by SQL without going through a dialog. Returns the id of the mesa row, not the
// table number.
int TestMesas::openTable(int n, int pessoas, const QList<QPair<QString, double>> &linhas, qint64 abertura)
{
    const int idMesa = QueryUtility::checkMesa(n);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    run(QStringLiteral("update mesa set abertura_mesa=%1, num_pessoas=%2 where id_mesa=%3").arg(abertura).arg(pessoas).arg(idMesa));
    double total = 0;
    static int hora = 1000; // cart group keys are unique across orders
    for (const auto &l : linhas) {
        // Each line has quantity 1, and the first of the pair is its note. The comanda column
        // takes the opening time, so the default 1700000000 is also the value the batch edit tests
        // pass to Comanda::SetValues.
        run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, fracao, obs, hora, comanda, preco) "
                            "values (%1,%2,1,1,'%3',%4,%5,%6)")
                 .arg(pedido).arg(m_cardapio).arg(l.first).arg(hora++).arg(abertura).arg(l.second));
        total += l.second;
    }
    // Keeps the order's total equal to the sum of its lines, which the later checks rely on:
    // prices 40 and 35.5 store 75.5.
    run(QStringLiteral("update pedido set status=1, total=%1 where id_pedido=%2").arg(total).arg(pedido));
    return idMesa;
}

// Presses OK on one dialog again and again, filling in one missing field each time. This pins the
// order of the checks: first the tag, then the weekdays, then the discount.
void TestMesas::couponMessagesAndCents()
{
    MessageRecorder boxes;
    Cupom dialog;
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    QVERIFY(boxes.sawText("Favor preencher o TAG do cupom"));
    child<QLineEdit>(&dialog, "lineEdit_tag")->setText("natal");
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    QVERIFY(boxes.sawText("Favor escolher os dias da semana"));
    child<QCheckBox>(&dialog, "checkBox_seg")->setChecked(true);
    child<QCheckBox>(&dialog, "checkBox_dom")->setChecked(true);
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    QVERIFY(boxes.sawText("Favor escolher o valor do desconto"));

    // The keys are set up before the click, because the typed value has to be on the button as
    // soon as click() returns.
    TestHelpers::typeOnKeypad(QStringLiteral("12.40"));
    child<QPushButton>(&dialog, "pushButton_minValor")->click();
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_minValor")->text(), QStringLiteral("R$ 12,40"));
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    // The tag typed as "natal" is stored in capitals. 65 is 64 + 1, one bit for each of the two
    // days ticked. The amount shown as 12,40 is stored with a point, and the quantity nobody
    // touched stays -1.
    QCOMPARE(m_db.scalar("select concat(tag,':',modoPag,':',diaSemana,':',modo,':',minValor,':',quantCupom) from cupom").toString(),
             QStringLiteral("NATAL:1:65:2:12.40:-1"));

    // A percentage above 100 is refused.
    dialog.findChild<QRadioButton *>("radioButton_perc")->click();
    // Forgets the earlier messages, so the check below can only be met by the refusal of 150.
    boxes.clear();
    TestHelpers::typeOnKeypad(QStringLiteral("150"));
    child<QPushButton>(&dialog, "pushButton_minValor")->click();
    QVERIFY(boxes.sawText("Favor corrigir o valor do desconto"));
}

// Checks that the date given is the last valid day. It is stored as the midnight that ends it:
// 10/05 becomes 11/05 00:00, and the dialog turns that back into 10/05/26. With the clock in
// December the coupon has long expired.
void TestMesas::couponValidityAndFirstPurchase()
{
    MessageRecorder boxes;
    QVERIFY(Cupom::gravarCupom(0, "PRIMEIRA", 1, 127, Cupom::PrimeiraCompra, Money::fromCents(1000), -1, QDate(2026, 5, 10)));
    QCOMPARE(m_db.scalar("select validade from cupom").toLongLong(),
             QDateTime(QDate(2026, 5, 11), QTime(0, 0)).toSecsSinceEpoch());
    Cupom dialog;
    // Even an expired first-purchase coupon refuses a second one.
    child<QCheckBox>(&dialog, "checkBox_1aCompra")->click();
    QVERIFY(boxes.sawText("1a Compra válida e já existente"));
    QVERIFY(!child<QCheckBox>(&dialog, "checkBox_1aCompra")->isChecked());
    // The loaded one is shown with its last valid day.
    auto *view = child<QTableView>(&dialog, "tableView_cupons");
    // Calls the slot by name instead of simulating a mouse click. The dialog lives in this thread,
    // so the slot has finished when invokeMethod returns and the widgets can be read at once.
    QMetaObject::invokeMethod(&dialog, "on_tableView_cupons_clicked", Q_ARG(QModelIndex, view->model()->index(0, 1)));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_validade")->text(), QStringLiteral("10/05/26"));
    QVERIFY(child<QCheckBox>(&dialog, "checkBox_1aCompra")->isChecked());
    // For this coupon the amount is a rate in hundredths of a percent: 1000 is 10.00, shown as
    // 10%.
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_minValor")->text(), QStringLiteral("10%"));
    boxes.answerSim();
    child<QPushButton>(&dialog, "pushButton_apagar")->click();
    QCOMPARE(m_db.scalar("select count(*) from cupom").toInt(), 0);
}

// Rows for couponPercentTyped. An empty "stored" marks a rate that must be refused; the button
// then shows 0% because the typed value is not kept.
void TestMesas::couponPercentTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("12,5 %") << QStringLiteral("12.5") << QStringLiteral("12.5%") << QStringLiteral("12.50");
    QTest::newRow("7,25 %") << QStringLiteral("7.25") << QStringLiteral("7.25%") << QStringLiteral("7.25");
    QTest::newRow("10 %") << QStringLiteral("10") << QStringLiteral("10%") << QStringLiteral("10.00");
    QTest::newRow("above 100 % refused") << QStringLiteral("150") << QStringLiteral("0%") << QString();
}

// A percentage coupon keeps the rate typed, to the hundredth, and refuses
// more than 100 %.
void TestMesas::couponPercentTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    MessageRecorder boxes;
    Cupom dialog;
    child<QLineEdit>(&dialog, "lineEdit_tag")->setText("pct");
    child<QCheckBox>(&dialog, "checkBox_sex")->setChecked(true);
    child<QRadioButton>(&dialog, "radioButton_perc")->click();
    TestHelpers::typeOnKeypad(typed);
    child<QPushButton>(&dialog, "pushButton_minValor")->click();
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_minValor")->text(), shown);
    // Compares two truth values, so the refusal must appear for the row with nothing stored and
    // must be absent for the others: 150 gives true and true, 7.25 gives false and false.
    QCOMPARE(boxes.sawText("Favor corrigir o valor do desconto"), stored.isEmpty());
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    // A refused rate leaves no discount behind, so OK stops at the missing discount and writes no
    // coupon.
    if (stored.isEmpty()) {
        QVERIFY(boxes.sawText("Favor escolher o valor do desconto"));
        QCOMPARE(m_db.scalar("select count(*) from cupom").toInt(), 0);
        return;
    }
    QCOMPARE(m_db.scalar("select concat(modo,':',minValor) from cupom where tag='PCT'").toString(),
             QStringLiteral("%1:%2").arg(int(Cupom::Percentual)).arg(stored));
}

// Issues a voucher by double-clicking a customer. The search text has the name's words in reverse
// order, so the match must not depend on word order.
void TestMesas::voucherIssueAndDelete()
{
    MessageRecorder boxes;
    run("insert into cliente (id_cliente, nome, fone, celular) values (7,'Maria Souza','1133334444','')");
    Voucher dialog;
    QVERIFY(dialog.SetValues(nullptr, "souza maria"));
    auto *clientes = child<QTableView>(&dialog, "tableView_usuarios");
    QCOMPARE(clientes->model()->rowCount(), 1);
    TestHelpers::typeOnKeypad(QStringLiteral("25"));
    boxes.answerSim();
    QMetaObject::invokeMethod(&dialog, "on_tableView_usuarios_doubleClicked", Q_ARG(QModelIndex, clientes->model()->index(0, 1)));
    QVERIFY(boxes.sawText("Confirma emissão de Voucher de R$25.00\npara Maria Souza"));
    // Customer 7, amount 25.00, an empty uso for a voucher not spent yet, and user 1, the user_id
    // set for the run.
    QCOMPARE(m_db.scalar("select concat(idCliente,':',valor,':',uso,':',usuario) from voucher").toString(),
             QStringLiteral("7:25.00::1"));
    Money valor;
    QVERIFY(QueryUtility::lerVoucherbyId(7, &valor) > 0);
    QCOMPARE(valor, Money::fromCents(2500));

    // Spent meanwhile on another workstation: the delete refuses.
    run("update voucher set uso='18/12/26 20:00'");
    auto *vouchers = child<QTableView>(&dialog, "tableView_vouchers");
    QMetaObject::invokeMethod(&dialog, "on_tableView_vouchers_doubleClicked", Q_ARG(QModelIndex, vouchers->model()->index(0, 2)));
    QVERIFY(boxes.sawText("Voucher usado não pode ser apagado!"));
    QCOMPARE(m_db.scalar("select count(*) from voucher").toInt(), 1);
}

void TestMesas::voucherNeedsSupervisor()
{
    MessageRecorder boxes;
    user_tipo = Role::Caixa;
    // Has to be set up before SetValues, which for this role opens a password dialog and doesn't
    // return until that is closed. Rejecting it makes SetValues return false.
    whenModal<QDialog>([](QDialog *d) { d->reject(); });
    Voucher dialog;
    QVERIFY(!dialog.SetValues(nullptr, QString()));
    QVERIFY(boxes.sawText("Senha Incorreta"));
    user_tipo = Role::Admin;
}

// Makes the database refuse the insert after the operator has confirmed. There must be exactly two
// boxes, the confirmation at index 0 and the critical error at index 1, and no voucher row.
void TestMesas::voucherRefusedIsReported()
{
    MessageRecorder boxes;
    run("insert into cliente (id_cliente, nome, fone, celular) values (7,'Maria Souza','1133334444','')");
    Voucher dialog;
    QVERIFY(dialog.SetValues(nullptr, "souza maria"));
    auto *clientes = child<QTableView>(&dialog, "tableView_usuarios");
    Refuse refuse(QStringLiteral("voucher"), Refuse::Insert);
    // Without this check, a refusal that never took effect would let the insert through and the
    // later failures would point at the dialog.
    QVERIFY(refuse.ok());
    TestHelpers::typeOnKeypad(QStringLiteral("2"));
    boxes.answerSim();
    QMetaObject::invokeMethod(&dialog, "on_tableView_usuarios_doubleClicked", Q_ARG(QModelIndex, clientes->model()->index(0, 1)));
    refuse.drop();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.texts().value(1), QStringLiteral("Erro ao emitir o voucher!"));
    QCOMPARE(boxes.messages().value(1).icon, QMessageBox::Critical);
    QCOMPARE(m_db.scalar("select count(*) from voucher").toInt(), 0);
}

void TestMesas::tableDialogStatesAndPrint()
{
    MessageRecorder boxes;
    run("insert into impressoras (id_impressora, nome_sistema, path, modelo, hostname) values (1,'balcao','', 0,'caixa1')");
    run("insert into lugar_prt (cod_botao, id_impressora, hostname) values (14,1,'caixa1')");
    // Opened 45 minutes before the fixed clock, at 19:15, which gives the "45 min" checked below.
    // The prices 40 and 35.5 give the R$ 75,50.
    openTable(2, 3, {{"", 40}, {"", 35.5}}, Clock::now().addSecs(-45 * 60).toSecsSinceEpoch());
    Mesa dialog(nullptr, 0, QString());
    auto *mesas = child<QComboBox>(&dialog, "comboBox_mesa");
    // One leading entry plus the five tables, so a table's index in the list equals its number.
    QCOMPARE(mesas->count(), 6);
    QCOMPARE(mesas->itemText(1), QStringLiteral("Mesa 1 (livre)"));
    QCOMPARE(mesas->itemText(2), QStringLiteral("Mesa  (ABERTA)"));
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_comanda")->itemText(1), QStringLiteral("Comanda 100 LIVRE"));
    mesas->setCurrentIndex(2);
    // setCurrentIndex doesn't emit activated, which Qt keeps for choices made by the user, so the
    // slot is called by hand.
    QMetaObject::invokeMethod(&dialog, "on_comboBox_mesa_activated", Q_ARG(int, 2));
    QCOMPARE(child<QLabel>(&dialog, "label_despesas")->text(), QStringLiteral("R$ 75,50"));
    QCOMPARE(child<QLabel>(&dialog, "label_permanencia")->text(), QStringLiteral("45 min"));
    QCOMPARE(child<QSpinBox>(&dialog, "spinBox_pessoas")->value(), 3);
    QVERIFY(child<QPushButton>(&dialog, "pushButton_imprimir")->isEnabled());
    child<QPushButton>(&dialog, "pushButton_imprimir")->click();
    QCOMPARE(m_db.scalar("select count(*) from fila_impressao where tipo=3").toInt(), 1);
    // A table number can have several rows, one for each time it was closed; fechamento_mesa=0
    // picks the one now in use.
    QCOMPARE(m_db.scalar("select block from mesa where num_mesa=2 and fechamento_mesa=0").toInt(), 1);
    // A blocked table is refused.
    mesas->setCurrentIndex(2);
    QMetaObject::invokeMethod(&dialog, "on_comboBox_mesa_activated", Q_ARG(int, 2));
    QVERIFY(boxes.sawText("Conta em Fechamento"));
    // 0 means that no table is chosen: the refusal also drops the selection made earlier.
    QCOMPARE(dialog.LerIdMesa(), 0);
}

void TestMesas::tableDialogPrintWithoutPrinterBlocksAndSaysSo()
{
    MessageRecorder boxes;
    openTable(3, 2, {{"", 10}});
    // Passing a table number to the constructor selects that table at once, so LerIdMesa is
    // already set without touching the list.
    Mesa dialog(nullptr, 3, QString());
    QCOMPARE(dialog.LerIdMesa(), QueryUtility::checkMesa(3));
    child<QPushButton>(&dialog, "pushButton_imprimir")->click();
    // Nothing is queued, yet the bill was asked for: the table is blocked
    // and the waiter is told that no bill came out.
    QCOMPARE(m_db.scalar("select count(*) from fila_impressao").toInt(), 0);
    QCOMPARE(m_db.scalar("select block from mesa where num_mesa=3 and fechamento_mesa=0").toInt(), 1);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nenhuma impressora escolhida: a conta não foi impressa.\n"
                                                       "A mesa foi bloqueada para o fechamento.")});
}

void TestMesas::tableDialogRefusedPeopleCountStaysOpen()
{
    MessageRecorder boxes;
    const int idMesa = openTable(2, 3, {{"", 40}});
    Mesa dialog(nullptr, 0, QString());
    // The dialog must be shown, because the checks below use isVisible to tell whether OK closed
    // it.
    dialog.show();
    auto *mesas = child<QComboBox>(&dialog, "comboBox_mesa");
    mesas->setCurrentIndex(2);
    QMetaObject::invokeMethod(&dialog, "on_comboBox_mesa_activated", Q_ARG(int, 2));
    // Comes after openTable and the table selection, since openTable itself updates mesa and would
    // be refused too.
    Refuse refuse(QStringLiteral("mesa"), Refuse::Update);
    QVERIFY(refuse.ok());
    auto *pessoas = child<QSpinBox>(&dialog, "spinBox_pessoas");
    pessoas->setValue(5);
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    refuse.drop();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao gravar o número de pessoas!")});
    QCOMPARE(boxes.messages().value(0).icon, QMessageBox::Critical);
    QCOMPARE(m_db.scalar(QStringLiteral("select num_pessoas from mesa where id_mesa=%1").arg(idMesa)).toInt(), 3);
    // Still open with the count chosen; the next press stores it and closes.
    QVERIFY(dialog.isVisible());
    QCOMPARE(pessoas->value(), 5);
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select num_pessoas from mesa where id_mesa=%1").arg(idMesa)).toInt(), 5);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.LerIdMesa(), idMesa);
}

// Moves an occupied table to a free one. The order keeps its id and its lines and only changes
// table, while number 1 is left with an open row whose opening time is 0. The opening time differs
// from openTable's default so that a copied value can be recognised.
void TestMesas::moveTable()
{
    MessageRecorder boxes;
    const int origem = openTable(1, 4, {{"", 20}}, 1700000500);
    run(QStringLiteral("update mesa set block=1 where id_mesa=%1").arg(origem));
    const int pedido = QueryUtility::checkPedidoMesa(origem);
    MudarMesa dialog;
    dialog.SetValues(nullptr, origem, 1);
    auto *livres = child<QComboBox>(&dialog, "comboBox_mesalivre");
    QCOMPARE(livres->itemText(0), QStringLiteral("Escolher Mesa Livre"));
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    QVERIFY(boxes.sawText("Favor selecionar nova mesa!"));
    livres->setCurrentIndex(livres->findText("Mesa 4"));
    boxes.answerSim();
    child<QPushButton>(&dialog, "pushButton_ok")->click();
    QVERIFY(boxes.sawText("Mudança de mesa confirmada!"));
    const int destino = QueryUtility::checkMesa(4);
    // Opening time and people count go along with the move. The block set on the origin doesn't:
    // the new table has block 0.
    QCOMPARE(m_db.scalar(QStringLiteral("select concat(abertura_mesa,':',num_pessoas,':',block) from mesa where id_mesa=%1").arg(destino)).toString(),
             QStringLiteral("1700000500:4:0"));
    QCOMPARE(QueryUtility::checkPedidoMesa(destino), pedido);
    QCOMPARE(m_db.scalar(QStringLiteral("select user_entrega from pedido where id_pedido=%1").arg(pedido)).toString(), QStringLiteral("Mesa 4"));
    QCOMPARE(m_db.scalar("select abertura_mesa from mesa where num_mesa=1 and fechamento_mesa=0").toInt(), 0);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(pedido)).toInt(), 1);
}

void TestMesas::moveToTableTakenMeanwhileIsRefused()
{
    MessageRecorder boxes;
    const int origem = openTable(1, 2, {{"", 20}});
    MudarMesa dialog;
    // The list of free tables must be read while table 4 is still free. AtualizarMesa is then
    // called directly with the table that was taken, so the refusal has to come from its own check
    // and leave both orders where they were.
    dialog.SetValues(nullptr, origem, 1);
    // Another workstation opens table 4 after the list was read.
    const int tomada = openTable(4, 3, {{"", 55}});
    const int pedidoTomado = QueryUtility::checkPedidoMesa(tomada);
    QVERIFY(!dialog.AtualizarMesa(origem, 1, tomada, "Mesa 4"));
    QCOMPARE(m_db.scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedidoTomado)).toDouble(), 55.0);
    QCOMPARE(QueryUtility::checkPedidoMesa(tomada), pedidoTomado);
    QCOMPARE(QueryUtility::checkMesa(1), origem);
}

void TestMesas::mergeTables()
{
    MessageRecorder boxes;
    const int a = openTable(1, 2, {{"", 10}, {"", 20}});
    const int b = openTable(2, 3, {{"", 5}});
    QSqlQueryModel abertas;
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &abertas, 0));
    QCOMPARE(abertas.rowCount(), 2);
    JuntarMesas dialog;
    dialog.SetValues(nullptr, {abertas.index(0, 0), abertas.index(1, 0)}, &abertas);
    boxes.answerSim();
    child<QPushButton>(&dialog, "pushButton_transf_ed")->click();
    const int pedidoB = QueryUtility::checkPedidoMesa(b);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(pedidoB)).toInt(), 3);
    QCOMPARE(m_db.scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedidoB)).toDouble(), 35.0);
    QCOMPARE(m_db.scalar(QStringLiteral("select num_pessoas from mesa where id_mesa=%1").arg(b)).toInt(), 5);
    // The emptied table's old row gets a closing time and keeps an order with total 0, while a new
    // open row takes over number 1 so that the table can be used again.
    QVERIFY(m_db.scalar(QStringLiteral("select fechamento_mesa from mesa where id_mesa=%1").arg(a)).toLongLong() > 0);
    QCOMPARE(m_db.scalar("select count(*) from mesa where num_mesa=1 and fechamento_mesa=0").toInt(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select total from pedido where id_mesa=%1").arg(a)).toDouble(), 0.0);
    // Both directions are switched off after a merge, so the same pair can't be merged a second
    // time from this dialog.
    QVERIFY(!child<QPushButton>(&dialog, "pushButton_transf_de")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "pushButton_transf_ed")->isEnabled());
}

void TestMesas::batchEditBehindTag48()
{
    MessageRecorder boxes;
    const int id = openTable(2, 2, {{"sem cebola", 40}, {"", 40}});
    // With this setting on, editing a line asks a waiter for a password. The manager below goes
    // straight to AlteraItem.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SenhaCorrigeMesa, QStringLiteral("SIM")));
    QSqlQueryModel abertas, linhas;
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &abertas, 0));
    const int pedido = QueryUtility::checkPedidoMesa(id);
    QVERIFY(QueryUtility::LerDetalhes(pedido, &linhas));

    // A waiter without a supervisor password changes nothing.
    user_tipo = Role::Garcom;
    {
        // Lives in its own block so that it is gone before the manager's dialog opens. The models
        // read above can be used again because this attempt changes nothing.
        Comanda dialog;
        dialog.SetValues(nullptr, 0, 1700000000, &abertas, &linhas);
        whenModal<QDialog>([](QDialog *d) { d->reject(); });
        QMetaObject::invokeMethod(&dialog, "on_tableWidget_comanda_doubleClicked",
                                  Q_ARG(QModelIndex, child<QTableWidget>(&dialog, "tableWidget_comanda")->model()->index(0, 0)));
        QVERIFY(boxes.sawText("Senha Incorreta"));
    }
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(pedido)).toInt(), 2);

    // A manager sets the first line to 0 and confirms: the line goes, the total is rewritten.
    user_tipo = Role::Gerente;
    boxes.clear();
    Comanda dialog;
    dialog.SetValues(nullptr, 0, 1700000000, &abertas, &linhas);
    // Runs while the slot called below waits inside AlteraItem. Quantity 0 removes the line, which
    // also asks for a confirmation; of 40 + 40, one line and a total of 40 remain.
    whenModal<AlteraItem>([](AlteraItem *d) {
        child<QDoubleSpinBox>(d, "spinBox_qtde")->setValue(0);
        child<QPushButton>(d, "pushButton_ok")->click();
    });
    boxes.answerSim();
    QMetaObject::invokeMethod(&dialog, "on_tableWidget_comanda_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&dialog, "tableWidget_comanda")->model()->index(0, 0)));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(pedido)).toInt(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble(), 40.0);
    user_tipo = Role::Admin;
}

// Checks that a line's quantity and the order's total are stored together or not at all. When the
// total is refused, the quantities stay 1 + 1 = 2 and the total stays 70.
void TestMesas::batchEditKeepsLinesAndTotalTogether()
{
    MessageRecorder boxes;
    const int id = openTable(2, 2, {{"", 40}, {"", 30}});
    QSqlQueryModel abertas, linhas;
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &abertas, 0));
    const int pedido = QueryUtility::checkPedidoMesa(id);
    QVERIFY(QueryUtility::LerDetalhes(pedido, &linhas));
    Comanda dialog;
    dialog.SetValues(nullptr, 0, 1700000000, &abertas, &linhas);
    // The line's new quantity goes in, the order's new total is refused.
    Refuse refuse(QStringLiteral("pedido"), Refuse::Update);
    QVERIFY(refuse.ok());
    whenModal<AlteraItem>([](AlteraItem *d) {
        child<QDoubleSpinBox>(d, "spinBox_qtde")->setValue(3);
        child<QPushButton>(d, "pushButton_ok")->click();
    });
    QMetaObject::invokeMethod(&dialog, "on_tableWidget_comanda_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&dialog, "tableWidget_comanda")->model()->index(0, 0)));
    refuse.drop();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao gravar a alteração do item!")});
    QCOMPARE(m_db.scalar(QStringLiteral("select sum(qtde) from pedido_detalhe where id_pedido=%1").arg(pedido)).toDouble(), 2.0);
    QCOMPARE(m_db.scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble(), 70.0);

    // Repeats the edit in the same dialog, so the failed attempt must have left it usable. Now the
    // quantities are 3 + 1 = 4 and the total 3 * 40 + 30 = 150, and the only box is still the
    // earlier error.
    whenModal<AlteraItem>([](AlteraItem *d) {
        child<QDoubleSpinBox>(d, "spinBox_qtde")->setValue(3);
        child<QPushButton>(d, "pushButton_ok")->click();
    });
    QMetaObject::invokeMethod(&dialog, "on_tableWidget_comanda_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&dialog, "tableWidget_comanda")->model()->index(0, 0)));
    QCOMPARE(m_db.scalar(QStringLiteral("select sum(qtde) from pedido_detalhe where id_pedido=%1").arg(pedido)).toDouble(), 4.0);
    QCOMPARE(m_db.scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble(),
             3 * 40.0 + 30.0);
    QCOMPARE(boxes.count(), 1);
}

// After Cancel the dialog must hand back the line's original quantity and note, not what was
// typed, since the caller reads them through ReadQuantity and ReadObs.
void TestMesas::lineEditDialogCancel()
{
    const int id = openTable(2, 2, {{"bem passada", 40}});
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerDetalhes(QueryUtility::checkPedidoMesa(id), &linhas));
    AlteraItem dialog;
    dialog.SetValues(nullptr, 0, &linhas);
    child<QDoubleSpinBox>(&dialog, "spinBox_qtde")->setValue(5);
    child<QLineEdit>(&dialog, "lineEdit_obs")->setText("mal passada");
    child<QPushButton>(&dialog, "pushButton_cancelar")->click();
    QCOMPARE(dialog.ReadQuantity(), 1.0);
    QCOMPARE(dialog.ReadObs(), QStringLiteral("bem passada"));
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it;
// without that the meta-object that QtTest reads the slots from would not be linked in.
QTEST_MAIN(TestMesas)
#include "tst_mesas.moc"
