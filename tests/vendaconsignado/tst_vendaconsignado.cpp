// The garment shop's follow-up tabs of the sales screen on the private
// MariaDB: consigned orders with goods coming back (edited or deleted
// lines, their stock returned and the order recomputed in one transaction)
// and their settlement; open instalments with their totals and payments,
// one or several at a time; and the list of paid instalments with the
// day's figures and the reprint of their receipts.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "checkout/alteraitem.h"
#include "checkout/fechamentoconta.h"
#include "customers/cliente.h"
#include "finance/caixa.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("caixa01");
// The clock is pinned here, so each date given as kNow.addDays() falls on a known side of today.
// An instalment at kNow.addDays(-10) is overdue (5 March) and one at kNow.addDays(20) is still to
// come (4 April).
const QDateTime kNow(QDate(2022, 3, 15), QTime(15, 0));
// Must stay equal to the id_usuario seeded in initTestCase and to the literal 7 written by
// consignedOrder and instalment. The paid list finds the cashier's name through it.
constexpr int kCaixa = 7;
// Price rows: a shirt (50), trousers (100) and a belt (30).
constexpr int Camisa = 1, Calca = 2, Cinto = 3;

// Reaches the slot by name through the meta-object, so its access level in Venda does not matter.
// A wrong name makes invokeMethod return false. QVERIFY2 then records the failure with that name
// but returns only from this helper, so the calling test runs on.
void invoke(Venda &v, const char *slot)
{
    QVERIFY2(QMetaObject::invokeMethod(&v, slot), slot);
}

QString label(Venda &v, const char *name)
{
    return child<QLabel>(&v, name)->text();
}

// Reads the database and not the screen, so a check made with it sees what was really written. The
// argument is a price row, one of Camisa, Calca or Cinto.
double estoque(int idPreco)
{
    return scalar(QStringLiteral("select quant from estoque where id_preco=%1").arg(idPreco)).toDouble();
}

// Pays the dialog that opens next by cheque (no keypad for the change).
void pagaEmCheque(bool *abriu = nullptr)
{
    // Has to be armed before the slot that opens the dialog, because that slot does not return
    // until the dialog closes. The pointer abriu is written while the dialog is up, so the
    // caller's variable must outlive it. The closing timer has the dialog as its context and is
    // dropped if the dialog is destroyed before the 3 seconds are over.
    whenModal<FechamentoConta>([abriu](FechamentoConta *f) {
        if (abriu)
            *abriu = true;
        auto *combo = child<QComboBox>(f, "comboBox_modopagamento");
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the slot
        // is invoked by hand on the next line. Without that call the dialog would not learn of the
        // cheque.
        combo->setCurrentIndex(combo->findData(int(Pagto::Cheque)));
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, combo->currentIndex()));
        child<QPushButton>(f, "pushButton_fecharconta")->click();
        // A payment the dialog refused leaves it open: the test goes on.
        QTimer::singleShot(3000, f, [f]() { f->close(); });
    });
}

// Cells are {row, column} pairs. The old selection is cleared first and each cell is then added
// with Select, so the selection ends as exactly the cells given, however many of them share a row.
void selecionaCelulas(QTableView *view, const QList<QPair<int, int>> &celulas)
{
    view->selectionModel()->clearSelection();
    for (const auto &c : celulas)
        view->selectionModel()->select(view->model()->index(c.first, c.second), QItemSelectionModel::Select);
}
// Lists the customer's consignments in the screen and clicks the first one;
// its lines are in the table returned.
QTableView *abreConsignado(Venda &v, int cliente)
{
    // The argument filters the list by customer, and 0 lists the consignments of all customers.
    // The click that follows matters as much as the list: it makes the order's customer the
    // screen's, and the return slots refuse to work without one.
    v.AtualizaConsignados(cliente);
    auto *view = child<QTableView>(&v, "tableView_consignados");
    QMetaObject::invokeMethod(&v, "on_tableView_consignados_clicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    return child<QTableView>(&v, "tableView_detalheconsig");
}

} // namespace

// Drives a real Venda against the test database, calling its slots as a user's clicks would and
// then comparing both the tables and what the screen shows. The shop's catalogue and customers are
// seeded once for the whole run, while orders, instalments, stock and printers are emptied before
// each test. A test that changes a catalogue row must therefore put it back itself.
class TestVendaConsignado : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void consignedOrdersOfAllOrOne();
    void returnByEditingALine_data();
    void returnByEditingALine();
    void zeroQuantityAsksFirst();
    void returnByDeletingLines();
    void deletingACartItemReturnsEveryLine();
    void refusedStockRollsBackTheReturn();
    void returnsNeedACustomer();
    void settlementThroughThePaymentDialog();

    void openInstalmentsAndTotals();
    void dueDateWindow();
    void payOneInstalment();
    void paySeveralInstalments();
    void instalmentSelectionRefusals();
    void orderOfAnInstalmentAsText();

    void paidInstalmentsOfADay();
    void paidInstalmentsByText();
    void receiptsOfTheSelection();

private:
    // Returns the new order's id, or 0 when the order row could not be inserted.
    int consignedOrder(int cliente, const QList<QVector<double>> &linhas);
    // The defaults describe an open instalment. A paid one passes pago 1 and its payment mode.
    // Returns the new id_parcela, or 0 when the insert failed.
    int instalment(int pedido, int cliente, int numero, double valor, const QDateTime &vencimento, int pago = 0,
                   int modo = 0);

    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestVendaConsignado::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the program's settings at a file in the temporary directory before the database is
    // opened and a screen is built, so the run does not use an installation's own file.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    // The ids line up on purpose: each garment has the same number as item, price row and menu
    // entry, and each customer the same number as his address. consignedOrder uses a price row as
    // id_cardapio and a customer as id_endereco, so a new row that breaks the pairing would point
    // orders at the wrong data.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Roupa');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'M');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1,1,'CAMISA','','2'),(2,1,'CALCA','','2'),(3,1,'CINTO','','2');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel) values"
        " (1,1,1,'1',50,1,127,1,0),(2,2,1,'2',100,1,127,1,0),(3,3,1,'3',30,1,127,1,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Roupas',1,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,1,3);\n"
        "insert into cliente (id_cliente, nome, fone, celular) values (1,'Ana Souza','1133334444','11999998888'),"
        " (2,'Bruno Lima','','');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values (1,1,'RUA A','10','CENTRO'),"
        " (2,2,'RUA B','20','VILA');\n"
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values (7,'caixa','Caixa',4,'',1);\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),('CARTÃO',2,2,1),"
        " ('CHEQUE',3,4,1),('CARNE',4,128,1)")));
}

void TestVendaConsignado::init()
{
    // Only the tables the tests write to are emptied; those seeded in initTestCase are left alone.
    // With formapagto, parcelamento and pedido_detalhe empty, tests can count or sum over the
    // whole table.
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("parcelamento"), QStringLiteral("estoque"), QStringLiteral("fila_impressao"),
                        QStringLiteral("impressoras"), QStringLiteral("lugar_prt"), QStringLiteral("config"),
                        QStringLiteral("fechamentocaixa"), QStringLiteral("cart")}));
    // The starting point of the stock sums: 10 shirts and 4 pairs of trousers. The belt has no
    // stock row, so a test that returns belts has to add one.
    QVERIFY(m_db.exec(QStringLiteral("insert into estoque (id_preco, quant) values (1, 10), (2, 4)")));
    Clock::set(kNow);
    // These globals belong to the process and not to a screen, so a value changed in one test
    // would carry over to the next. They are set again here, before the test builds its Venda.
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    hostname = kHost;
    tipoloja = 1;
    consignacao = true;
    config = 0;
    Qtde_mesas = 0;
    libsat = 0;
    modoSpooler = 0;
    NomeRestaurante = QStringLiteral("Loja");
}

void TestVendaConsignado::cleanup()
{
    // An empty date-time takes the place of kNow, so the pinned moment does not outlast the test.
    // init pins it again for the next one.
    Clock::set(QDateTime());
}

// Lines as {price row, quantity, price, hora}.
int TestVendaConsignado::consignedOrder(int cliente, const QList<QVector<double>> &linhas)
{
    // The order's total is the sum of quantity times price, so it agrees with its lines from the
    // start. {Camisa, 3, 50} and {Calca, 1, 100} give 150 + 100 = 250, the figure the return tests
    // count down from.
    double total = 0;
    for (const auto &l : linhas)
        total += l[1] * l[2];
    QSqlQuery q;
    // Discount 5, voucher 2 and service 1 are not zero on purpose: a return has to set them to 0,
    // which could not be seen if they started there. Status 1 and pagamento 8 are the values an
    // order keeps while it stays consigned.
    q.prepare(QStringLiteral("insert into pedido (id_cliente, id_endereco, total, desconto, voucher, servico, status,"
                             " pagamento, horario) values (:c, :c, :t, 5, 2, 1, 1, 8, :h)"));
    q.bindValue(QStringLiteral(":c"), cliente);
    q.bindValue(QStringLiteral(":t"), total);
    q.bindValue(QStringLiteral(":h"), kNow.addDays(-3).toSecsSinceEpoch());
    if (!q.exec())
        return 0;
    const int pedido = q.lastInsertId().toInt();
    // The fourth value, hora, is the time key that ties lines into one cart item: lines with the
    // same hora are deleted together. Give lines different values unless they are meant to go as
    // one. Ids and hora are cast back to int because the vector holds doubles.
    for (const auto &l : linhas)
        run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, fracao, obs, hora, comanda,"
                           " preco, id_usuario) values (%1,%2,%3,1,'',%4,0,%5,7)")
                .arg(pedido)
                .arg(int(l[0]))
                .arg(l[1])
                .arg(int(l[3]))
                .arg(l[2]));
    return pedido;
}

int TestVendaConsignado::instalment(int pedido, int cliente, int numero, double valor, const QDateTime &vencimento,
                                    int pago, int modo)
{
    // The data column takes the date argument whether the instalment is open or paid. For an open
    // one the searches read it as the due date. The paid-instalment tests pass the day of payment
    // in the same place.
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago,"
                             " modopagto, id_caixa) values (:c, :p, :n, :v, :d, :pg, :m, 7)"));
    q.bindValue(QStringLiteral(":c"), cliente);
    q.bindValue(QStringLiteral(":p"), pedido);
    q.bindValue(QStringLiteral(":n"), numero);
    q.bindValue(QStringLiteral(":v"), valor);
    q.bindValue(QStringLiteral(":d"), vencimento.toSecsSinceEpoch());
    q.bindValue(QStringLiteral(":pg"), pago);
    q.bindValue(QStringLiteral(":m"), modo);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// ---------------------------------------------------------------- consignment

void TestVendaConsignado::consignedOrdersOfAllOrOne()
{
    const int ana = consignedOrder(1, {{Camisa, 1, 50, 100}});
    const int bruno = consignedOrder(2, {{Calca, 1, 100, 100}});
    MessageRecorder messages;
    Venda v(nullptr);
    // "Procurar" closed without a customer lists every customer's.
    whenModal<Cliente>([](Cliente *c) { c->close(); });
    // The customer dialog opens inside this call and is closed by the handler armed just before
    // it. With no customer chosen, the list is not narrowed.
    invoke(v, "on_pushButton_procurar_clicked");
    // Drops what the closed search may have recorded, so the count of 0 at the end speaks only for
    // the steps from here on.
    messages.clear();
    auto *view = child<QTableView>(&v, "tableView_consignados");
    // The order created last comes first in the list, which puts Bruno's in row 0 and Ana's in row
    // 1. The click below relies on that.
    QCOMPARE(TestHelpers::modelColumn(*view->model(), 0), (QStringList{QString::number(bruno), QString::number(ana)}));
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Total (R$)"));
    QVERIFY(view->isColumnHidden(5));

    // A click makes the order's customer the screen's and shows its lines.
    QMetaObject::invokeMethod(&v, "on_tableView_consignados_clicked", Q_ARG(QModelIndex, view->model()->index(1, 0)));
    // Row 1 is Ana's order, so the customer and the address both become 1 and idConsignado becomes
    // her order's id. The later slots take the order to work on from this state.
    QCOMPARE(v.idCliente(), 1);
    QCOMPARE(v.idEndereco(), 1);
    QCOMPARE(v.idConsignado(), ana);
    auto *linhas = child<QTableView>(&v, "tableView_detalheconsig");
    QCOMPARE(linhas->model()->rowCount(), 1);
    QCOMPARE(linhas->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Item"));
    // Columns are addressed by number in these tests, so a change in the query's column order
    // shows up here first. Column 17 is also one of the cells returnByDeletingLines selects.
    QVERIFY(linhas->isColumnHidden(16));
    QVERIFY(!linhas->isColumnHidden(17));

    // The card of a customer chosen with "Procurar", and only that
    // customer's orders.
    v.MostrarConsignador(1, 1, nullptr, nullptr);
    // The call above passes null models and is expected only to get through. The two models are
    // then filled for the real card. The two readers report success differently: LerDadosCliente
    // returns 0, LerEndereco returns true.
    QSqlQueryModel clientes, enderecos;
    QCOMPARE(QueryUtility::LerDadosCliente(1, &clientes), 0);
    QVERIFY(QueryUtility::LerEndereco(1, false, &enderecos));
    v.MostrarConsignador(1, 1, &clientes, &enderecos);
    // The name is seeded as 'Ana Souza' and the card shows it in capitals. Street and number are
    // joined by a comma.
    QCOMPARE(label(v, "label_nomeconsignador"), QStringLiteral("ANA SOUZA"));
    QCOMPARE(label(v, "label_endconsignador"), QStringLiteral("RUA A, 10"));
    QCOMPARE(label(v, "label_bairroconsignador"), QStringLiteral("CENTRO"));
    v.AtualizaConsignados(2);
    QCOMPARE(TestHelpers::modelColumn(*view->model(), 0), QStringList{QString::number(bruno)});
    QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join(QLatin1Char('|'))));
}

void TestVendaConsignado::returnByEditingALine_data()
{
    // The order starts as 3 shirts at 50 and one pair of trousers at 100, with 10 shirts in stock.
    // With 1 left, stock is 10 + (3 - 1) = 12 and the total 50 + 100 = 150. With 4, stock is 10 +
    // (3 - 4) = 9 and the total 200 + 100 = 300.
    QTest::addColumn<double>("nova");
    QTest::addColumn<double>("estoqueFinal");
    QTest::addColumn<double>("total");
    QTest::newRow("3 shirts, 2 come back") << 1.0 << 12.0 << 150.0;
    QTest::newRow("one more shirt goes out") << 4.0 << 9.0 << 300.0;
}

void TestVendaConsignado::returnByEditingALine()
{
    QFETCH(double, nova);
    QFETCH(double, estoqueFinal);
    QFETCH(double, total);
    const int pedido = consignedOrder(1, {{Camisa, 3, 50, 100}, {Calca, 1, 100, 200}});
    MessageRecorder messages;
    Venda v(nullptr);
    v.AtualizaConsignados(0);
    auto *view = child<QTableView>(&v, "tableView_consignados");
    QMetaObject::invokeMethod(&v, "on_tableView_consignados_clicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    // Armed before the double click, because AlteraItem runs inside that slot. By the time the
    // slot returns, the quantity is accepted and the return is already written.
    whenModal<AlteraItem>([nova](AlteraItem *d) {
        child<QDoubleSpinBox>(d, "spinBox_qtde")->setValue(nova);
        child<QPushButton>(d, "pushButton_ok")->click();
    });
    auto *linhas = child<QTableView>(&v, "tableView_detalheconsig");
    QMetaObject::invokeMethod(&v, "on_tableView_detalheconsig_doubleClicked",
                              Q_ARG(QModelIndex, linhas->model()->index(0, 3)));
    QCOMPARE(estoque(Camisa), estoqueFinal);
    // The line that was not edited must leave its own stock alone.
    QCOMPARE(estoque(Calca), 4.0);
    // The return recomputes the money but does not settle the order: status 1 and pagamento 8
    // stay, while the discount of 5, the voucher of 2 and the service of 1 drop to 0. The total is
    // then the plain sum of the lines.
    QSqlQuery q(QStringLiteral("select total, status, pagamento, desconto, voucher, servico, id_caixa from pedido"
                               " where id_pedido=%1").arg(pedido));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), total);
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toInt(), 8);
    QCOMPARE(q.value(3).toDouble(), 0.0);
    QCOMPARE(q.value(4).toDouble(), 0.0);
    QCOMPARE(q.value(5).toDouble(), 0.0);
    QCOMPARE(q.value(6).toInt(), 0);
    QCOMPARE(messages.count(), 0);
}

void TestVendaConsignado::zeroQuantityAsksFirst()
{
    const int pedido = consignedOrder(1, {{Camisa, 3, 50, 100}, {Calca, 1, 100, 200}});
    MessageRecorder messages;
    Venda v(nullptr);
    auto *linhas = abreConsignado(v, 1);
    // Arms the answer to one AlteraItem dialog, so it is called again before the second double
    // click.
    auto zero = []() {
        whenModal<AlteraItem>([](AlteraItem *d) {
            child<QDoubleSpinBox>(d, "spinBox_qtde")->setValue(0);
            child<QPushButton>(d, "pushButton_ok")->click();
        });
    };
    zero();
    // The answer is set before the slot runs, because the question is asked while it runs. After a
    // No, both lines and the stock of 10 have to be as they were.
    messages.answerNao();
    QMetaObject::invokeMethod(&v, "on_tableView_detalheconsig_doubleClicked",
                              Q_ARG(QModelIndex, linhas->model()->index(0, 3)));
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Apagar item")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma apagar CAMISA?")});
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 2);
    QCOMPARE(estoque(Camisa), 10.0);

    // The refused deletion changed nothing, so row 0 is still the shirt and the same index serves
    // again. This time the line goes: stock 10 + 3 = 13 and total 250 - 150 = 100.
    zero();
    messages.answerSim();
    QMetaObject::invokeMethod(&v, "on_tableView_detalheconsig_doubleClicked",
                              Q_ARG(QModelIndex, linhas->model()->index(0, 3)));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 1);
    QCOMPARE(estoque(Camisa), 13.0);
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble(), 100.0);
}

void TestVendaConsignado::returnByDeletingLines()
{
    const int pedido = consignedOrder(1, {{Camisa, 3, 50, 100}, {Calca, 1, 100, 200}});
    MessageRecorder messages;
    Venda v(nullptr);
    v.AtualizaConsignados(1);
    auto *view = child<QTableView>(&v, "tableView_consignados");
    QMetaObject::invokeMethod(&v, "on_tableView_consignados_clicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    auto *linhas = child<QTableView>(&v, "tableView_detalheconsig");
    // Three cells of the shirt's line: its quantity comes back once.
    selecionaCelulas(linhas, {{0, 3}, {0, 4}, {0, 17}});
    messages.answerSim();
    invoke(v, "on_pushButton_delitemconsig_clicked");
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Tem certeza de que quer apagar os itens?\nEssa operação não poderá ser desfeita")});
    // Three selected cells are one line, so 3 shirts come back and stock is 13. Counting the
    // quantity once per cell would give 10 + 9 = 19.
    QCOMPARE(estoque(Camisa), 13.0);
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble(), 100.0);

    // The last lines go: so does the order.
    messages.clear();
    // With the shirt gone, the trousers have moved up to row 0. Their single piece takes the stock
    // from 4 to 5, and the order left without lines is deleted and leaves the list.
    selecionaCelulas(linhas, {{0, 4}});
    messages.answerSim();
    invoke(v, "on_pushButton_delitemconsig_clicked");
    QCOMPARE(estoque(Calca), 5.0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=%1").arg(pedido)), 0);
    QCOMPARE(view->model()->rowCount(), 0);

    // Nothing selected.
    messages.clear();
    consignedOrder(1, {{Cinto, 1, 30, 300}});
    v.AtualizaConsignados(1);
    QMetaObject::invokeMethod(&v, "on_tableView_consignados_clicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    // The selection is cleared explicitly, so the refusal does not depend on what the click on the
    // order may have selected.
    linhas->selectionModel()->clearSelection();
    messages.answerSim();
    invoke(v, "on_pushButton_delitemconsig_clicked");
    // The confirmation is asked before the selection is looked at, so the refusal is the second
    // text, at index 1. That is also why a Sim is prepared although nothing gets deleted.
    QCOMPARE(messages.texts().value(1), QStringLiteral("Favor Selecionar itens!"));
}

void TestVendaConsignado::deletingACartItemReturnsEveryLine()
{
    // Shirt and belt sold as one cart item share its time key: both lines go
    // and both return to stock.
    run(QStringLiteral("insert into estoque (id_preco, quant) values (3, 1)"));
    // Shirt and belt share hora 100 and the trousers have 200, so deleting the first cart item has
    // to leave exactly the trousers' line.
    consignedOrder(1, {{Camisa, 2, 50, 100}, {Cinto, 2, 30, 100}, {Calca, 1, 100, 200}});
    MessageRecorder messages;
    Venda v(nullptr);
    auto *linhas = abreConsignado(v, 1);
    selecionaCelulas(linhas, {{0, 3}, {1, 3}});
    messages.answerSim();
    invoke(v, "on_pushButton_delitemconsig_clicked");
    // Both lines of the cart item are selected, yet each quantity returns once: 10 + 2 = 12 shirts
    // and 1 + 2 = 3 belts. Handling the shared key once per selected row would give 14 and 5.
    QCOMPARE(estoque(Camisa), 12.0);
    QCOMPARE(estoque(Cinto), 3.0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 1);
}

void TestVendaConsignado::refusedStockRollsBackTheReturn()
{
    const int pedido = consignedOrder(1, {{Camisa, 3, 50, 100}, {Calca, 1, 100, 200}});
    MessageRecorder messages;
    Venda v(nullptr);
    auto *linhas = abreConsignado(v, 1);
    // Refuses updates of the trousers' stock row alone, so the shirt's update can be accepted
    // before the failure comes. Refusing the whole table would stop the return at its first write
    // and show nothing about undoing earlier ones. The refusal lasts as long as this object, to
    // the end of the test.
    TestHelpers::RefuseWrites recusa(QStringLiteral("estoque"), TestHelpers::RefuseWrites::Update,
                                     QStringLiteral("OLD.id_preco = 2"));
    QVERIFY(recusa.ok());
    // The shirt's stock and line would go through; the trousers' stock is
    // refused: nothing of the return is kept.
    selecionaCelulas(linhas, {{0, 3}, {1, 3}});
    messages.answerSim();
    invoke(v, "on_pushButton_delitemconsig_clicked");
    // Index 0 holds the confirmation, so the error is the second text. After it the database has
    // the shirt stock of 10, both lines and the total of 250, and the screen still lists both
    // lines.
    QCOMPARE(messages.texts().value(1), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(estoque(Camisa), 10.0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(pedido)), 2);
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble(), 250.0);
    QCOMPARE(linhas->model()->rowCount(), 2);
}

void TestVendaConsignado::returnsNeedACustomer()
{
    consignedOrder(1, {{Camisa, 3, 50, 100}});
    MessageRecorder messages;
    Venda v(nullptr);
    // No order has been clicked on this new screen, so it has no customer. Both ways of returning
    // goods have to stop there. The double click even carries an invalid index, and the message
    // shows that the customer is checked before the index matters.
    invoke(v, "on_pushButton_delitemconsig_clicked");
    QMetaObject::invokeMethod(&v, "on_tableView_detalheconsig_doubleClicked", Q_ARG(QModelIndex, QModelIndex()));
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("!Selecionar Cliente"), QStringLiteral("!Selecionar Cliente")}));
    QCOMPARE(messages.titles().value(0), QStringLiteral("Apagar itens consignados"));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 1);
}

void TestVendaConsignado::settlementThroughThePaymentDialog()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 50, 100}});
    MessageRecorder messages;
    Venda v(nullptr);
    v.AtualizaConsignados(1);
    auto *view = child<QTableView>(&v, "tableView_consignados");
    QMetaObject::invokeMethod(&v, "on_tableView_consignados_clicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    // The dialog settles the clicked order (its number is shown); once it
    // is settled the list, read again, no longer has it.
    QString mostrado;
    // The settlement is written straight to the order while the dialog is open, so this test
    // covers the way into the dialog and the refresh after it, not the payment itself. The handler
    // writes to mostrado, which must outlive the dialog.
    whenModal<FechamentoConta>([&mostrado, pedido](FechamentoConta *f) {
        mostrado = child<QLabel>(f, "label_nummesa")->text();
        run(QStringLiteral("update pedido set pagamento=1, status=16 where id_pedido=%1").arg(pedido));
        f->close();
    });
    QMetaObject::invokeMethod(&v, "on_tableView_consignados_doubleClicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    // mostrado starts empty, so this comparison also fails if the dialog did not open.
    QCOMPARE(mostrado, QString::number(pedido));
    QCOMPARE(view->model()->rowCount(), 0);
}

// ---------------------------------------------------------------- instalments

void TestVendaConsignado::openInstalmentsAndTotals()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 80, 100}});
    // Turns the consigned order into one paid by instalments: 128 is the mask seeded for CARNE in
    // modo_pag.
    run(QStringLiteral("update pedido set pagamento=128, status=256 where id_pedido=%1").arg(pedido));
    // One instalment is 10 days overdue and the other is due in 20. This separates the search
    // without text, which finds one row, from the search by name, which finds both.
    instalment(pedido, 1, 1, 50, kNow.addDays(-10));
    instalment(pedido, 1, 2, 30, kNow.addDays(20));
    MessageRecorder messages;
    Venda v(nullptr);
    // Without a text only what is due from today on.
    invoke(v, "on_pushButton_carneprocura_clicked");
    auto *view = child<QTableView>(&v, "tableView_carne");
    QCOMPARE(view->model()->rowCount(), 1);
    child<QLineEdit>(&v, "lineEdit_carneprocura")->setText(QStringLiteral("souza"));
    invoke(v, "on_pushButton_carneprocura_clicked");
    QCOMPARE(view->model()->rowCount(), 2);
    // The total is 50 + 30 = 80. The part already overdue is 50, and the balance is what remains,
    // 80 - 50 = 30.
    QCOMPARE(label(v, "label_totalcarne"), QStringLiteral("R$ 80,00"));
    QCOMPARE(label(v, "label_atraso"), QStringLiteral("R$ 50,00"));
    QCOMPARE(label(v, "label_saldoparcelas"), QStringLiteral("R$ 30,00"));
    // The interval shown runs from the earliest to the latest due date found, here 05/03/2022 to
    // 04/04/2022.
    QCOMPARE(label(v, "label_crediariointervalo"),
             kNow.addDays(-10).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
                 + kNow.addDays(20).toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Vencimento"));
    QVERIFY(view->isColumnHidden(6));
    // The order number is searched as a part too.
    child<QLineEdit>(&v, "lineEdit_carneprocura")->setText(QString::number(pedido));
    invoke(v, "on_pushButton_carneprocura_clicked");
    QCOMPARE(view->model()->rowCount(), 2);

    // The selection total stays in one column.
    selecionaCelulas(view, {{0, 5}, {1, 5}});
    // Adds a cell of another column to the two values and then reports the click on it. The slot
    // has to drop that cell again, leaving the two value cells and their sum, 50 + 30 = 80.
    view->selectionModel()->select(view->model()->index(1, 2), QItemSelectionModel::Select);
    QMetaObject::invokeMethod(&v, "on_tableView_carne_clicked", Q_ARG(QModelIndex, view->model()->index(1, 2)));
    QCOMPARE(label(v, "label_totalselecao"), QStringLiteral("80,00"));
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 2);
}

void TestVendaConsignado::dueDateWindow()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 80, 100}});
    // Two instalments lie inside the window and two outside. A click on 10 March covers 180 days,
    // to 6 September, so 8 September is too late and 9 March at 23:00 too early. Each amount is
    // double the one before, so a wrong total tells which rows were counted; the right one is 10 +
    // 20 = 30.
    instalment(pedido, 1, 1, 10, QDateTime(QDate(2022, 3, 10), QTime(8, 0)));
    instalment(pedido, 1, 2, 20, QDateTime(QDate(2022, 9, 6), QTime(12, 0)));
    instalment(pedido, 1, 3, 40, QDateTime(QDate(2022, 9, 8), QTime(12, 0)));
    instalment(pedido, 1, 4, 80, QDateTime(QDate(2022, 3, 9), QTime(23, 0)));
    MessageRecorder messages;
    Venda v(nullptr);
    // A text is put in first, so that its clearing by the calendar click can be seen. The day's
    // window replaces the search by text.
    child<QLineEdit>(&v, "lineEdit_carneprocura")->setText(QStringLiteral("x"));
    QMetaObject::invokeMethod(&v, "on_calendarWidget_crediario_clicked", Q_ARG(QDate, QDate(2022, 3, 10)));
    QVERIFY(child<QLineEdit>(&v, "lineEdit_carneprocura")->text().isEmpty());
    QCOMPARE(label(v, "label_crediariointervalo"), QStringLiteral("10/03/2022 à 06/09/2022"));
    QCOMPARE(TestHelpers::modelColumn(*child<QTableView>(&v, "tableView_carne")->model(), 1), (QStringList{"1", "2"}));
    QCOMPARE(label(v, "label_totalcarne"), QStringLiteral("R$ 30,00"));
}

void TestVendaConsignado::payOneInstalment()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 80, 100}});
    const int primeira = instalment(pedido, 1, 1, 40, kNow.addDays(5));
    instalment(pedido, 1, 2, 40, kNow.addDays(35));
    MessageRecorder messages;
    Venda v(nullptr);
    invoke(v, "on_pushButton_carneprocura_clicked");
    auto *view = child<QTableView>(&v, "tableView_carne");
    QCOMPARE(view->model()->rowCount(), 2);
    bool abriu = false;
    pagaEmCheque(&abriu);
    QMetaObject::invokeMethod(&v, "on_tableView_carne_doubleClicked", Q_ARG(QModelIndex, view->model()->index(0, 5)));
    // Separates a dialog that did not open from a payment that was not recorded, which the checks
    // below would not tell apart.
    QVERIFY(abriu);
    QCOMPARE(scalar(QStringLiteral("select pago from parcelamento where id_parcela=%1").arg(primeira)).toInt(), 1);
    // The payment recorded is the instalment's 40, not the order's 80. The sum covers this payment
    // alone because init emptied formapagto.
    QCOMPARE(scalar(QStringLiteral("select sum(valor) from formapagto where id_pedido=%1").arg(pedido)).toDouble(), 40.0);
    // The list is searched again: only the open one is left.
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(label(v, "label_totalcarne"), QStringLiteral("R$ 40,00"));
}

void TestVendaConsignado::paySeveralInstalments()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 90, 100}});
    instalment(pedido, 1, 1, 30, kNow.addDays(5));
    instalment(pedido, 1, 2, 30, kNow.addDays(35));
    instalment(pedido, 1, 3, 30, kNow.addDays(65));
    MessageRecorder messages;
    Venda v(nullptr);
    // Read before a search is made: the screen fills the shop-wide figures when it is built, so
    // the instalments have to exist before Venda does.
    QCOMPARE(label(v, "label_totalparcelas"), QStringLiteral("R$ 90,00"));
    invoke(v, "on_pushButton_carneprocura_clicked");
    auto *view = child<QTableView>(&v, "tableView_carne");
    // Two values and a name cell: the name leaves the selection.
    selecionaCelulas(view, {{0, 5}, {1, 5}, {2, 2}});
    pagaEmCheque();
    invoke(v, "on_pushButton_parcelas_clicked");
    // Only the two rows with a selected value are paid, 30 + 30. The third had just its name cell
    // selected and stays open, which leaves 90 - 60 = 30 in the shop-wide figures.
    QCOMPARE(count(QStringLiteral("select count(*) from parcelamento where pago=1")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from parcelamento where pago=0 and numparcela=3")), 1);
    QCOMPARE(view->model()->rowCount(), 1);
    // The shop-wide figures follow.
    QCOMPARE(label(v, "label_totalparcelas"), QStringLiteral("R$ 30,00"));
    QCOMPARE(label(v, "label_saldototalparcelas"), QStringLiteral("R$ 30,00"));
}

void TestVendaConsignado::instalmentSelectionRefusals()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 60, 100}});
    instalment(pedido, 1, 1, 30, kNow.addDays(5));
    instalment(pedido, 1, 2, 30, kNow.addDays(35));
    MessageRecorder messages;
    Venda v(nullptr);
    invoke(v, "on_pushButton_carneprocura_clicked");
    auto *view = child<QTableView>(&v, "tableView_carne");
    // Removes a selection the search may have left, so that the payment button finds none.
    view->selectionModel()->clearSelection();
    invoke(v, "on_pushButton_parcelas_clicked");
    // Both rows belong to the same order, and the two buttons still refuse: they want a single
    // row, not merely a single order.
    selecionaCelulas(view, {{0, 3}, {1, 3}});
    invoke(v, "on_pushButton_prtcarne_clicked");
    invoke(v, "on_pushButton_detalhepedido_clicked");
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Favor Selecionar Parcelas!"),
                                           QStringLiteral("Favor Selecionar um Pedido!"),
                                           QStringLiteral("Favor Selecionar um Pedido!")}));
    QCOMPARE(count(QStringLiteral("select count(*) from parcelamento where pago=1")), 0);
}

void TestVendaConsignado::orderOfAnInstalmentAsText()
{
    // The other customer's instalment is due first, so it takes row 0 and the wanted order is in
    // row 1. A slot that used the first row instead of the selected one would show CALCA, which
    // the last check rules out.
    const int outro = consignedOrder(2, {{Calca, 1, 100, 100}});
    // The two lines have different time keys, 200 and 201, so they are separate cart items. The
    // text expected below has a blank line between them.
    const int pedido = consignedOrder(1, {{Camisa, 1, 60, 200}, {Cinto, 1, 30, 201}});
    instalment(outro, 2, 1, 100, kNow.addDays(1));
    instalment(pedido, 1, 1, 30, kNow.addDays(5));
    MessageRecorder messages;
    Venda v(nullptr);
    // The belt made on the product screen is routed to no printer; the text
    // says what the order holds all the same.
    QVERIFY(run(QStringLiteral("update item set cean='' where id_item=%1").arg(Cinto)));
    invoke(v, "on_pushButton_carneprocura_clicked");
    auto *view = child<QTableView>(&v, "tableView_carne");
    selecionaCelulas(view, {{1, 2}});
    invoke(v, "on_pushButton_detalhepedido_clicked");
    // Put back before the checks, because a failing QCOMPARE leaves the function at once and init
    // does not restore the item table. Later tests would otherwise find the belt changed.
    QVERIFY(run(QStringLiteral("update item set cean='2' where id_item=%1").arg(Cinto)));
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Venda")});
    QVERIFY2(messages.sawText(QStringLiteral("\n\nItens do Pedido\n\n1  CAMISA (M)\n\n1  CINTO (M)")),
             qPrintable(messages.texts().join(QLatin1Char('|'))));
    QVERIFY(!messages.sawText(QStringLiteral("CALCA")));
}

// ---------------------------------------------------------------- payments

void TestVendaConsignado::paidInstalmentsOfADay()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 300, 100}});
    instalment(pedido, 1, 1, 50, QDateTime(kNow.date(), QTime(9, 0)), 1, Pagto::Dinheiro);
    instalment(pedido, 1, 2, 60, QDateTime(kNow.date(), QTime(10, 0)), 1, Pagto::Cartao);
    // A cheque is listed but counted in neither figure; another day and an
    // open one are not listed.
    instalment(pedido, 1, 3, 70, QDateTime(kNow.date(), QTime(11, 0)), 1, Pagto::Cheque);
    // These two rows each miss one condition: the first is paid but on the day before, the second
    // falls on the day but is open.
    instalment(pedido, 1, 4, 80, QDateTime(kNow.date().addDays(-1), QTime(11, 0)), 1, Pagto::Dinheiro);
    instalment(pedido, 1, 5, 90, QDateTime(kNow.date(), QTime(11, 0)), 0, 0);
    MessageRecorder messages;
    Venda v(nullptr);
    // The text is there to be cleared: the calendar click searches by day and empties the field.
    child<QLineEdit>(&v, "lineEdit_pagto")->setText(QStringLiteral("ana"));
    QMetaObject::invokeMethod(&v, "on_calendarWidget_pagto_clicked", Q_ARG(QDate, kNow.date()));
    auto *view = child<QTableView>(&v, "tableView_pagto");
    QCOMPARE(TestHelpers::modelColumn(*view->model(), 1), (QStringList{"1", "2", "3"}));
    QVERIFY(child<QLineEdit>(&v, "lineEdit_pagto")->text().isEmpty());
    // Cash 50 and card 60 give a total of 110. With the cheque of 70 counted it would be 180, so
    // the total is the sum of the two figures and not of the rows listed.
    QCOMPARE(label(v, "label_pagtodinheiro_2"), QStringLiteral("R$ 50,00"));
    QCOMPARE(label(v, "label_pagtocartao_2"), QStringLiteral("R$ 60,00"));
    QCOMPARE(label(v, "label_pagtototal_2"), QStringLiteral("R$ 110,00"));
    QCOMPARE(view->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Caixa"));
    // The instalment stores only id_caixa 7, and the list shows that user's name. The seeded name
    // happens to be the same word as the column's heading.
    QCOMPARE(view->model()->index(0, 11).data().toString(), QStringLiteral("Caixa"));

    // A day without payments.
    QMetaObject::invokeMethod(&v, "on_calendarWidget_pagto_clicked", Q_ARG(QDate, kNow.date().addDays(3)));
    QCOMPARE(view->model()->rowCount(), 0);
    // An empty day has to bring the figures back to zero and not leave those of the day shown
    // before.
    QCOMPARE(label(v, "label_pagtototal_2"), QStringLiteral("R$ 0,00"));
}

void TestVendaConsignado::paidInstalmentsByText()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 300, 100}});
    // Paid 40 days ago, so it shows that a search by text is not limited to one day. Both rows are
    // found and their cash adds up to 50 + 60 = 110.
    instalment(pedido, 1, 1, 50, kNow.addDays(-40), 1, Pagto::Dinheiro);
    instalment(pedido, 1, 2, 60, kNow, 1, Pagto::Dinheiro);
    MessageRecorder messages;
    Venda v(nullptr);
    // With the field empty the slot asks for a name or order number instead of searching.
    invoke(v, "on_pushButton_pagto_clicked");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor digitar nome ou número do pedido")});
    child<QLineEdit>(&v, "lineEdit_pagto")->setText(QStringLiteral("Souza"));
    invoke(v, "on_pushButton_pagto_clicked");
    QCOMPARE(child<QTableView>(&v, "tableView_pagto")->model()->rowCount(), 2);
    QCOMPARE(label(v, "label_pagtodinheiro_2"), QStringLiteral("R$ 110,00"));
}

void TestVendaConsignado::receiptsOfTheSelection()
{
    const int pedido = consignedOrder(1, {{Camisa, 1, 300, 100}});
    const int a = instalment(pedido, 1, 1, 50, QDateTime(kNow.date(), QTime(9, 0)), 1, Pagto::Dinheiro);
    const int b = instalment(pedido, 1, 2, 60, QDateTime(kNow.date(), QTime(10, 0)), 1, Pagto::Dinheiro);
    // init empties the printer tables, so this test sets up its own printer and, in the next
    // insert, ties it to button 12 on this workstation. Its path is /dev/null, so a job sent there
    // prints nothing.
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
                               " fabricante) values (1,'EPSON1','Epson','%1','/dev/null',0)")
                    .arg(kHost)));
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (12,'%1',1)").arg(kHost)));
    // The cashier's shift is open.
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, id_gerente) values (7, %1, 0)")
                    .arg(kNow.addSecs(-3600).toSecsSinceEpoch())));
    MessageRecorder messages;
    Venda v(nullptr);
    // Checks the shift row inserted above before the printing steps, so a mistake in that setup is
    // reported here and not as a missing receipt.
    QVERIFY(QueryUtility::checkCaixaAberto(user_id));
    QMetaObject::invokeMethod(&v, "on_calendarWidget_pagto_clicked", Q_ARG(QDate, kNow.date()));
    auto *view = child<QTableView>(&v, "tableView_pagto");
    view->selectionModel()->clearSelection();
    invoke(v, "on_pushButton_printpagto_clicked");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor Selecionar Parcelas!")});
    // Two cells of the first row and one of the second: one receipt each.
    selecionaCelulas(view, {{0, 1}, {0, 2}, {1, 2}});
    invoke(v, "on_pushButton_printpagto_clicked");
    // A receipt's job carries the instalment's id in nummesa, which lets the two be told apart
    // within one order. Three selected cells in two rows give two jobs, and a comes first because
    // it was inserted first.
    QCOMPARE(TestHelpers::column(QStringLiteral("select nummesa from fila_impressao where tipo=8 and pedido=%1"
                                                " order by nummesa").arg(pedido)),
             (QStringList{QString::number(a), QString::number(b)}));
}

// Supplies main with the application object the screens need. The .moc file is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestVendaConsignado)
#include "tst_vendaconsignado.moc"
