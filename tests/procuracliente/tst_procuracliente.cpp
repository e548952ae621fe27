// The customer search dialog, the blocking screen and the order history on
// the private MariaDB: a customer found by part of the name, addresses only
// where the shop delivers, the orders and their sum, the lines of an order
// with its flavours; blocks recorded once, with a reason that fits, lifted
// only by a manager, and refused at the sale; the last 6 and 12 months of
// orders with their lines priced.
#include "app/clock.h"
#include "app/globals.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "checkout/fechamentoconta.h"
#include "customers/bloqueioclientes.h"
#include "customers/cliente.h"
#include "customers/historico.h"
#include "customers/procurarcliente.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::column;
using TestHelpers::count;
using TestHelpers::label;
using TestHelpers::modelColumn;
using TestHelpers::scalar;

namespace {
// Clicks the search button after filling the field, because the tests go through the dialog's own
// slot. The widgets are looked up by object name, so renaming one in the form breaks the tests at
// run time and not at compile time.
void procura(ProcurarCliente *d, const QString &texto)
{
    child<QLineEdit>(d, "lineEdit_procurarcliente")->setText(texto);
    click(d, "pushButton_procurarcliente");
}

// Chooses a customer by emitting the list's clicked signal for the first row with exactly this
// name, which needs no visible window or mouse position. When no row matches, QFAIL marks the test
// as failed but returns from this helper alone, so the caller's next lines still run.
void clickName(ProcurarCliente *d, const QString &nome)
{
    auto *lista = child<QListView>(d, "listView_procurarcliente");
    const QAbstractItemModel *m = lista->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex index = m->index(r, lista->modelColumn());
        if (index.data().toString() == nome) {
            emit lista->clicked(index);
            return;
        }
    }
    QFAIL(qPrintable(nome));
}

// One row of an item table as texts. A cell without an item reads as an empty string, so the
// expected lists cannot tell a missing item from an empty one.
QStringList tableRow(QTableWidget *t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return out;
}

// The first cells of a row as the model gives them, in model order. Columns hidden in the view
// count too.
QStringList viewRow(QTableView *v, int row, int columns)
{
    QStringList out;
    for (int c = 0; c < columns; ++c)
        out << v->model()->index(row, c).data().toString();
    return out;
}

// Goes back by calendar months from the program's clock, so the clock must be pinned first. With
// init's 10 March 2025 at 12:00, 2 gives 10 January 2025, 8 gives 10 July 2024 and 14 gives 10
// January 2024, all at noon.
qint64 mesesAtras(int meses)
{
    return Clock::now().addMonths(-meses).toSecsSinceEpoch();
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test and around each row of a _data table. The menu, the shop and the user are written once in
// initTestCase; customers, addresses, orders and blocks are written again by init, so a test may
// change those freely.
class TestProcuraCliente : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void searchChooseAndClose();
    void searchWithoutResultKeepsTheList();
    void openedOnACustomer();
    void orderDetailGroupsFlavours();
    void clearAndCancel();
    void newCustomerTakesTheFirstAddress();
    void longHistoryByIndexShowsTheSameValues();
    void keptTotalFollowsEveryChange_data();
    void keptTotalFollowsEveryChange();
    void keptTotalFilledFromTheOrdersThere();
    void keptTotalReadsNoHistory();

    void blockFromTheCustomerDialogAndRefuseAtSale();
    void blockRefusals();
    void refusedBlockKeepsTheReason();
    void unblockNeedsAManager();

    void historyOfSixAndTwelveMonths();
    void historyLines();

private:
    // One database for the whole run. What a test changes outside the tables cleared by init stays
    // there for the tests after it.
    TestDatabase m_db;
    // Holds the settings file named in GESTAO_INI and is deleted with the test object, so it has
    // to live as long as the tests run.
    QTemporaryDir m_dir;
};

void TestProcuraCliente::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the database is opened, so that the path is in place before any of the program's
    // code called below runs.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Clock::set(QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
    // Neighbourhood 10 has a delivery row and 99 has none, which is what later hides RUA C. The
    // menu entries 1 to 4 are CALABRESA and MUSSARELA in size GRANDE, COCA-COLA as LATA and
    // CATUPIRY under BORDAS, the one menu with tipomenu 2. User 5 is the one the tests sign in as.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values (10,'SP',100,'CENTRO'),"
        "(99,'SP',100,'LONGE');\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (10,100,5,1);\n"
        "insert into loja (nome, endereco, numero, bairro, cidade, estado, facebook, coord) values "
        "('LOJA', 'RUA DA LOJA', '10', 'CENTRO', 'SAO PAULO', 'SP', '', ' ');\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes) values (1,'PIZZAS',1,2),(2,'BEBIDAS',1,1),"
        "(3,'BORDAS',2,1);\n"
        "insert into item (id_item, item_nome) values (1,'CALABRESA'),(2,'MUSSARELA'),(3,'COCA-COLA'),(4,'CATUPIRY');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'GRANDE'),(2,'LATA'),(3,'-');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1,1,1,'101',40),(2,2,1,'102',36),"
        "(3,3,2,'201',6),(4,4,3,'301',8);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,2,3),(4,3,4);\n"
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values (5,'gerente','Gerente',2,1)")));
    Clock::set(QDateTime());
}

// Puts the same customers, addresses and orders back before each test. The ids are fixed because
// the tests compare against them directly.
void TestProcuraCliente::init()
{
    QVERIFY(m_db.clear({QStringLiteral("cliente"), QStringLiteral("endereco"), QStringLiteral("pedido"),
                        QStringLiteral("pedido_detalhe"), QStringLiteral("bloqueados"), QStringLiteral("voucher")}));
    // Has to come before the insert below, whose order times are worked out from this clock.
    Clock::set(QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
    // ANA has orders 200, 201 and 202, made 2, 8 and 14 months ago, of 90.50, 20.20 and 30.30; the
    // last is cancelled (status 32). MARIANA has order 203 of 15.00 and BETO has none. Order 200
    // has two half pizzas and a border sharing hora 1000, and two drinks at hora 1001.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (51, 'ANA', '3333-1111', '(11)9.1111-2222'),"
        "(52, 'MARIANA', '3333-2222', '-'), (53, 'BETO', '4444-5555', '-');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, cep, cidade, bai_nu_sequencial, "
        "log_nu_sequencial) values (71, 51, 'RUA A', '1', 'CENTRO', '01000000', 'SAO PAULO', 10, 500),"
        "(72, 51, 'RUA B', '2', 'CENTRO', '01000001', 'SAO PAULO', 10, 501),"
        "(73, 51, 'RUA C', '3', 'LONGE', '09000000', 'SAO PAULO', 99, 502),"
        "(74, 52, 'RUA D', '4', 'CENTRO', '01000002', 'SAO PAULO', 10, 503),"
        "(75, 53, 'RUA E', '5', 'CENTRO', '01000003', 'SAO PAULO', 10, 504);\n"
        "insert into pedido (id_pedido, id_cliente, id_endereco, total, horario, status, user_entrada) values "
        "(200, 51, 71, 90.5, %1, 16, 'caixa'), (201, 51, 71, 20.2, %2, 16, 'iFood'),"
        " (202, 51, 72, 30.3, %3, 32, 'caixa'), (203, 52, 74, 15, %4, 16, 'caixa');\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao) values "
        "(200, 1, 1000, 1, 'sem cebola', 40, 2), (200, 2, 1000, 1, '', 36, 2), (200, 4, 1000, 1, '', 8, 1),"
        " (200, 3, 1001, 2, '', 10.5, 1)")
                          .arg(mesesAtras(2))
                          .arg(mesesAtras(8))
                          .arg(mesesAtras(14))
                          .arg(mesesAtras(1))));
    // The signed-in user lives in globals. They are set again for each test because
    // unblockNeedsAManager lowers user_tipo and does not put it back.
    config = 4;
    tipoloja = 0;
    user_id = 5;
    user_tipo = Role::Admin;
}

// Runs after a failed test as well, so neither a message answerer nor the pinned clock reaches the
// next one.
void TestProcuraCliente::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
    Clock::set(QDateTime());
}

void TestProcuraCliente::cleanupTestCase()
{
    config = 0;
    user_id = 0;
    user_tipo = 0;
}

// ---- the search dialog ---------------------------------------------------------------

void TestProcuraCliente::searchChooseAndClose()
{
    MessageRecorder boxes;
    // The two zeros are the customer and the address: the dialog opens with nothing chosen.
    ProcurarCliente d(nullptr, 0, 0);
    QCOMPARE(d.windowTitle(), QStringLiteral("Procurar Cliente"));
    procura(&d, QStringLiteral("ANA"));
    auto *lista = child<QListView>(&d, "listView_procurarcliente");
    // The text is matched anywhere in the name, so ANA also brings MARIANA.
    QCOMPARE(modelColumn(*lista->model(), 0), (QStringList{"ANA", "MARIANA"}));
    clickName(&d, QStringLiteral("ANA"));
    QCOMPARE(label(&d, "label_nomecliente"), QStringLiteral("ANA"));
    QCOMPARE(label(&d, "label_fonecliente"), QStringLiteral("3333-1111"));
    QCOMPARE(label(&d, "label_celularcliente"), QStringLiteral("(11)9.1111-2222"));
    // Only where the shop delivers; two addresses: none chosen yet.
    auto *enderecos = child<QTableView>(&d, "tableView_endereco");
    // ANA has a third address, RUA C, in LONGE, which has no delivery row and is therefore left
    // out.
    QCOMPARE(modelColumn(*enderecos->model(), 2), (QStringList{"RUA A", "RUA B"}));
    QCOMPARE(enderecos->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Bairro"));
    QVERIFY(enderecos->isColumnHidden(0) && enderecos->isColumnHidden(9) && !enderecos->isColumnHidden(8));
    QCOMPARE(label(&d, "label_ruacliente"), QStringLiteral("[rua]"));
    // Every order, the cancelled one too, newest first.
    auto *pedidos = child<QTableView>(&d, "tableView_ultimospedidos");
    QCOMPARE(modelColumn(*pedidos->model(), 0), (QStringList{"202", "201", "200"}));
    // 90.50 + 20.20 + 30.30 = 141.00, with the cancelled order 202 counted in.
    QCOMPARE(label(&d, "label_totalpedidos"), QStringLiteral("R$ 141,00"));

    boxes.clear();
    // A dialog that was never shown already counts as hidden, so without this the isHidden check
    // further down would pass even if the button did nothing.
    d.show();
    // Confirming with a customer but no address is refused, and the dialog stays open with the
    // customer still chosen.
    click(&d, "pushButton_cadastrocliente_2");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar endereço!")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Seleção")});
    QVERIFY(d.isVisible());

    // Row 1 is RUA B, address 72. The double click fills the labels and the id that LerIdEndereco
    // returns after the dialog has closed.
    emit enderecos->doubleClicked(enderecos->model()->index(1, 2));
    QCOMPARE(label(&d, "label_ruacliente"), QStringLiteral("RUA B, 2"));
    QCOMPARE(label(&d, "label_bairrocliente"), QStringLiteral("CENTRO"));
    click(&d, "pushButton_cadastrocliente_2");
    QVERIFY(d.isHidden());
    QCOMPARE(d.LerIdCliente(), 51);
    QCOMPARE(d.LerIdEndereco(), 72);

    // Another customer with one address: chosen at once.
    clickName(&d, QStringLiteral("MARIANA"));
    // Address 74 replaces ANA's 72 without a double click, and the total becomes that of MARIANA's
    // single order 203.
    QCOMPARE(d.LerIdEndereco(), 74);
    QCOMPARE(label(&d, "label_ruacliente"), QStringLiteral("RUA D, 4"));
    QCOMPARE(label(&d, "label_totalpedidos"), QStringLiteral("R$ 15,00"));
    // The customer already chosen: nothing reloads.
    emit enderecos->doubleClicked(QModelIndex());
    clickName(&d, QStringLiteral("MARIANA"));
    QCOMPARE(d.LerIdEndereco(), 74);
}

void TestProcuraCliente::searchWithoutResultKeepsTheList()
{
    MessageRecorder boxes;
    ProcurarCliente d(nullptr, 0, 0);
    // A piece of a telephone finds the customer.
    procura(&d, QStringLiteral("1111-22"));
    auto *lista = child<QListView>(&d, "listView_procurarcliente");
    QCOMPARE(modelColumn(*lista->model(), 0), QStringList{"ANA"});
    // A search that finds nothing reports it and leaves the earlier result in the list, where ANA
    // can still be clicked.
    procura(&d, QStringLiteral("ZZZ"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Cliente não cadastrado!")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Procura de Cliente")});
    QCOMPARE(modelColumn(*lista->model(), 0), QStringList{"ANA"});
    clickName(&d, QStringLiteral("ANA"));
    QCOMPARE(d.LerIdCliente(), 51);
    // No text: the first customers.
    procura(&d, QString());
    // Three is the number of customers init writes, so an empty text filters nobody out here.
    QCOMPARE(lista->model()->rowCount(), 3);
}

void TestProcuraCliente::openedOnACustomer()
{
    MessageRecorder boxes;
    // Given both ids, the constructor loads the customer, the address and the orders by itself.
    // The search list and the address table stay empty, since no search was made.
    ProcurarCliente d(nullptr, 51, 72);
    QCOMPARE(label(&d, "label_nomecliente"), QStringLiteral("ANA"));
    QCOMPARE(label(&d, "label_ruacliente"), QStringLiteral("RUA B, 2"));
    QCOMPARE(label(&d, "label_totalpedidos"), QStringLiteral("R$ 141,00"));
    QCOMPARE(child<QListView>(&d, "listView_procurarcliente")->model()->rowCount(), 0);
    QCOMPARE(child<QTableView>(&d, "tableView_endereco")->model()->rowCount(), 0);
    d.show();
    // Accepted at once, without the request for an address, because address 72 came with the
    // constructor and not from a row of the table.
    click(&d, "pushButton_cadastrocliente_2");
    QVERIFY(d.isHidden());
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(d.LerIdEndereco(), 72);
}

void TestProcuraCliente::orderDetailGroupsFlavours()
{
    MessageRecorder boxes;
    ProcurarCliente d(nullptr, 51, 71);
    auto *pedidos = child<QTableView>(&d, "tableView_ultimospedidos");
    // The orders run from the newest, 202, 201, 200, so row 2 is order 200, the one with lines.
    emit pedidos->clicked(pedidos->model()->index(2, 0));
    auto *t = child<QTableWidget>(&d, "tableWidget_detalhe");
    QCOMPARE(t->rowCount(), 4);
    QCOMPARE(t->horizontalHeaderItem(4)->text(), QStringLiteral("Tamanho"));
    // The three lines with hora 1000 show as one item: the first carries the quantity, the size
    // and its remark in brackets, and the others leave quantity and size empty. A fracao of 2 puts
    // 1/2 before the flavour. The border shows its menu's name where a flavour shows its remark.
    QCOMPARE(tableRow(t, 0), (QStringList{"1", "101", "1/2 CALABRESA", "(sem cebola)", "GRANDE"}));
    QCOMPARE(tableRow(t, 1), (QStringList{"", "102", "1/2 MUSSARELA", "", ""}));
    QCOMPARE(tableRow(t, 2), (QStringList{"", "301", "CATUPIRY", "BORDAS", ""}));
    // Its hora is 1001, so it starts a new item with its own quantity and size.
    QCOMPARE(tableRow(t, 3), (QStringList{"2", "201", "COCA-COLA", "", "LATA"}));
}

void TestProcuraCliente::clearAndCancel()
{
    MessageRecorder boxes;
    ProcurarCliente d(nullptr, 0, 0);
    procura(&d, QStringLiteral("MARIANA"));
    clickName(&d, QStringLiteral("MARIANA"));
    QCOMPARE(d.LerIdEndereco(), 74);
    // Clearing puts the placeholder texts back, sets both ids to 0 and empties the two lists, but
    // leaves the typed text so that the search can be repeated or corrected.
    click(&d, "pushButton_limparcliente");
    QCOMPARE(label(&d, "label_nomecliente"), QStringLiteral("[nome]"));
    QCOMPARE(label(&d, "label_ruacliente"), QStringLiteral("[rua]"));
    QCOMPARE(d.LerIdCliente(), 0);
    QCOMPARE(d.LerIdEndereco(), 0);
    QCOMPARE(child<QListView>(&d, "listView_procurarcliente")->model()->rowCount(), 0);
    QCOMPARE(child<QTableView>(&d, "tableView_endereco")->model()->rowCount(), 0);
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_procurarcliente")->text(), QStringLiteral("MARIANA"));

    // Cancelled after a choice: the caller reads no choice.
    ProcurarCliente c(nullptr, 52, 74);
    c.show();
    click(&c, "pushButton_cancelar");
    QVERIFY(c.isHidden());
    QCOMPARE(c.LerIdCliente(), 0);
    QCOMPARE(c.LerIdEndereco(), 0);
}

void TestProcuraCliente::newCustomerTakesTheFirstAddress()
{
    MessageRecorder boxes;
    ProcurarCliente d(nullptr, 0, 0);
    // Chosen in the customer dialog with its second address.
    whenModal<Cliente>([](Cliente *c) {
        // This handler works on the customer dialog while it is open. It must be registered before
        // the click below, because that click does not return until the modal dialog has closed.
        c->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(QStringLiteral("3333-1111"));
        QMetaObject::invokeMethod(c, "SearchData");
        auto *enderecos = c->findChild<QTableView *>(QStringLiteral("tableView_endcadast"));
        // Stays at -1 when RUA B is not listed, and then no row is selected or clicked.
        int row = -1;
        for (int r = 0; r < enderecos->model()->rowCount(); ++r)
            if (enderecos->model()->index(r, 2).data().toString() == QLatin1String("RUA B"))
                row = r;
        if (row >= 0) {
            const QModelIndex index = enderecos->model()->index(row, 2);
            // Emitting clicked does not move the selection as a real click would, so the row is
            // selected first and the signal sent after it.
            enderecos->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            emit enderecos->clicked(index);
        }
        QMetaObject::invokeMethod(c, "SearchData");
        c->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
        // If the button left the dialog open, it is closed here; otherwise its event loop would go
        // on and the test would hang.
        if (c->isVisible())
            c->close();
    });
    click(&d, "pushButton_cadastrocliente");
    QCOMPARE(d.LerIdCliente(), 51);
    QCOMPARE(label(&d, "label_nomecliente"), QStringLiteral("ANA"));
    // RUA B, address 72, was picked in the customer dialog, yet the search dialog takes the
    // customer's first address, 71. The search list is also reduced to this one customer.
    QCOMPARE(d.LerIdEndereco(), 71);
    QCOMPARE(label(&d, "label_ruacliente"), QStringLiteral("RUA A, 1"));
    QCOMPARE(modelColumn(*child<QListView>(&d, "listView_procurarcliente")->model(), 0), QStringList{"ANA"});
}

// ---- blocking ------------------------------------------------------------------------------

// A regular customer's history, longer than the list: the newest orders are
// the rows the whole history would show first, and the sum counts every
// order, as read without the customer index; both statements read only that
// index.
void TestProcuraCliente::longHistoryByIndexShowsTheSameValues()
{
    // 37 more than the list shows, so the list has to cut the history while the sum must not.
    constexpr int kPedidos = QueryUtility::kUltimosPedidosCliente + 37;
    QStringList linhas;
    // ANA gets the ids 1000, 1003, 1006 and so on, MARIANA and the counter the two ids after each.
    // For i = 5 ANA's order is 1015, of 12.05, with status 32 as for each fifth one. Her orders
    // lie one hour apart, the last one hour before the pinned time.
    for (int i = 0; i < kPedidos; ++i) {
        // Other customers' orders and counter sales in between, every status.
        linhas << QStringLiteral("(%1, 51, 71, %2.%3, %4, %5)")
                      .arg(1000 + 3 * i)
                      .arg(7 + i % 90)
                      .arg(i % 100, 2, 10, QLatin1Char('0'))
                      .arg(mesesAtras(0) - 3600 * (kPedidos - i))
                      .arg(i % 5 ? 16 : 32);
        linhas << QStringLiteral("(%1, 52, 74, 11.11, %2, 16)").arg(1001 + 3 * i).arg(mesesAtras(0) - 60);
        linhas << QStringLiteral("(%1, 0, 0, 3.33, %2, 16)").arg(1002 + 3 * i).arg(mesesAtras(0) - 30);
    }
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, id_cliente, id_endereco, total, horario, status)"
                                     " values ")
                      + linhas.join(QLatin1Char(','))));
    // Refreshes the table's statistics after the large insert, so that the plans explained at the
    // end are chosen for the data as it now is.
    QVERIFY(m_db.exec(QStringLiteral("analyze table pedido")));

    ProcurarCliente d(nullptr, 0, 0);
    procura(&d, QStringLiteral("ANA"));
    clickName(&d, QStringLiteral("ANA"));
    auto *pedidos = child<QTableView>(&d, "tableView_ultimospedidos");
    QAbstractItemModel *m = pedidos->model();
    QSqlQuery semIndice;
    // Ignoring the customer index makes the server find the rows another way, so a wrong answer
    // through that index could not agree with itself.
    QVERIFY(semIndice.exec(QStringLiteral("select id_pedido, total, horario from pedido ignore index"
                                          " (idx_pedido_cliente) where id_cliente=51 order by id_pedido desc")));
    int r = 0;
    // This query has no limit, so the loop stops at the number of rows the dialog shows.
    while (semIndice.next() && r < QueryUtility::kUltimosPedidosCliente) {
        for (int c = 0; c < 3; ++c)
            QCOMPARE(m->index(r, c).data().toString(), semIndice.value(c).toString());
        ++r;
    }
    // Makes sure the loop above compared a full list and did not end early on a short result.
    QCOMPARE(r, QueryUtility::kUltimosPedidosCliente);
    QCOMPARE(m->rowCount(), QueryUtility::kUltimosPedidosCliente);
    const Money soma = Money::fromVariant(
        scalar(QStringLiteral("select sum(total) from pedido ignore index (idx_pedido_cliente) where id_cliente=51")));
    QCOMPARE(label(&d, "label_totalpedidos"), soma.toReais());
    // Each of these orders is worth at least 7.00: i = 0 gives 7.00 and i = 90 gives 7.90. The
    // check rules out two equal sums that are both zero or nearly so.
    QVERIFY(soma > Money::fromCents(100 * kPedidos * 7));

    // A customer without orders: an empty list and nothing summed.
    procura(&d, QStringLiteral("BETO"));
    clickName(&d, QStringLiteral("BETO"));
    // The pointer was taken while ANA was chosen, so this also relies on the dialog refilling the
    // same model and not replacing it.
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(label(&d, "label_totalpedidos"), Money().toReais());

    // The index alone answers both statements, whatever the history's size.
    for (const QString &sql : {QStringLiteral("select sum(total) from pedido where id_cliente=51"),
                               QStringLiteral("select id_pedido, total, horario from pedido where id_cliente=51"
                                              " order by id_pedido desc limit 100")}) {
        // The statements are written out above, so a change to the query the program runs has to
        // be repeated here to be tested.
        QSqlQuery plano;
        QVERIFY(plano.exec(QStringLiteral("explain ") + sql));
        QVERIFY(plano.next());
        const QSqlRecord rec = plano.record();
        // The key column names the index the server picked. Using index in Extra means the values
        // come from the index without reading the table's rows, and the absence of filesort means
        // the descending order comes from the index as well.
        QCOMPARE(plano.value(rec.indexOf(QStringLiteral("key"))).toString(), QStringLiteral("idx_pedido_cliente"));
        QVERIFY2(plano.value(rec.indexOf(QStringLiteral("Extra"))).toString().contains(QLatin1String("Using index")),
                 qPrintable(sql));
        QVERIFY(!plano.value(rec.indexOf(QStringLiteral("Extra"))).toString().contains(QLatin1String("filesort")));
    }
}

namespace {
// The sum of the customer's orders as the screens always showed it: every
// order, whatever its status, walked one by one.
Money somaDosPedidos(int cliente)
{
    // A sum over no rows is NULL in SQL, not 0, so for a customer without orders
    // Money::fromVariant is handed a null value. Orders whose own total is NULL are skipped by the
    // sum.
    return Money::fromVariant(scalar(QStringLiteral("select sum(total) from pedido ignore index (idx_pedido_cliente)"
                                                    " where id_cliente=%1")
                                         .arg(cliente)));
}

// What the screens read now for each customer against that walk; the
// counter's 0 too.
void confereTotais()
{
    // Customer 54 has no row in cliente and no orders at first, which covers a total read for an
    // id that was never seen.
    for (int cliente : {0, 51, 52, 53, 54}) {
        // Starts at minus one centavo, a value no sum here can have, so a read that reports
        // success without filling it in is caught.
        Money lida(Money::fromCents(-1));
        QVERIFY(QueryUtility::LerSomaPedidosCliente(cliente, &lida));
        QVERIFY2(lida == somaDosPedidos(cliente),
                 qPrintable(QStringLiteral("cliente %1: %2, os pedidos somam %3")
                                .arg(cliente)
                                .arg(lida.toReais(), somaDosPedidos(cliente).toReais())));
    }
}

// A counter of the rows read onward along an index, kept by the server for each session. It is of
// use as a difference between two readings, and the query being measured must run on this same
// connection.
qlonglong leiturasDeIndice()
{
    return scalar(QStringLiteral("select variable_value from information_schema.session_status"
                                 " where variable_name='Handler_read_next'"))
        .toLongLong();
}
} // namespace

// Every kind of change of an order, by whatever writer, leaves the total
// kept for each customer equal to the sum of their orders.
void TestProcuraCliente::keptTotalFollowsEveryChange_data()
{
    // Each row is a list of statements run in order on init's fresh data.
    QTest::addColumn<QStringList>("comandos");
    auto caso = [](const char *nome, const QStringList &c) { QTest::newRow(nome) << c; };
    caso("venda nova", {QStringLiteral("insert into pedido (id_cliente, total, status) values (51, 10.01, 16)")});
    caso("venda no balcão", {QStringLiteral("insert into pedido (id_cliente, total, status) values (0, 99.99, 16)")});
    // ANA stays at 141.00, because the status plays no part in the sum.
    caso("cancelada (continua na soma)", {QStringLiteral("update pedido set status=32 where id_pedido=200")});
    // ANA goes from 141.00 to 198.57: 20.20 comes off and 77.77 goes on.
    caso("total editado", {QStringLiteral("update pedido set total=77.77 where id_pedido=201")});
    // 30.30 moves across: ANA falls to 110.70 and BETO, who had nothing, gets 30.30.
    caso("outro cliente", {QStringLiteral("update pedido set id_cliente=53 where id_pedido=202")});
    // Customer and amount change in one statement, so the old amount must leave the old customer
    // and the new one reach the new: ANA falls by 90.50 to 50.50 and MARIANA rises by 1.50 to
    // 16.50.
    caso("outro cliente e outro total", {QStringLiteral("update pedido set id_cliente=52, total=1.5 where id_pedido=200")});
    // Customer 54 receives a first total of 12.34, and the counter gives the same amount up.
    caso("do balcão para um cliente",
         {QStringLiteral("insert into pedido (id_cliente, total, status) values (0, 12.34, 16)"),
          QStringLiteral("update pedido set id_cliente=54 where id_cliente=0")});
    caso("de um cliente para o balcão", {QStringLiteral("update pedido set id_cliente=0 where id_pedido=203")});
    caso("apagado", {QStringLiteral("delete from pedido where id_pedido=203")});
    // Three orders go in one statement, and ANA's total must come down to zero.
    caso("todos os pedidos do cliente apagados", {QStringLiteral("delete from pedido where id_cliente=51")});
    // A NULL total has to count as nothing, since adding NULL to a number would turn the whole sum
    // into NULL. BETO ends at 0.10, and ANA loses the 20.20 of order 201 and ends at 120.80.
    caso("total nulo e depois posto",
         {QStringLiteral("insert into pedido (id_pedido, id_cliente, total, status) values (300, 53, NULL, 1)"),
          QStringLiteral("update pedido set total=0.10 where id_pedido=300"),
          QStringLiteral("update pedido set total=NULL where id_pedido=201")});
    // Each row of a statement has to be counted, not the statement once. ANA gets 0.01 and 0.02,
    // then 0.01 on each of her five orders, and ends at 141.08; MARIANA's two orders end at 48.35.
    caso("várias linhas num comando",
         {QStringLiteral("insert into pedido (id_cliente, total, status) values (51, 0.01, 16), (52, 33.33, 16),"
                         " (51, 0.02, 32)"),
          QStringLiteral("update pedido set total=total+0.01 where id_cliente in (51, 52)")});
    // Touches every order without changing a customer or a total, so the sums must stay as they
    // were.
    caso("outras colunas mudadas", {QStringLiteral("update pedido set horario=horario+1, user_entrada='x'")});
    // The kept totals must belong to the same transaction as the orders, so that the rollback
    // takes both back together.
    caso("transação desfeita",
         {QStringLiteral("start transaction"),
          QStringLiteral("insert into pedido (id_cliente, total, status) values (51, 500, 16)"),
          QStringLiteral("update pedido set total=1 where id_pedido=203"), QStringLiteral("rollback")});
}

void TestProcuraCliente::keptTotalFollowsEveryChange()
{
    QFETCH(QStringList, comandos);
    // Checked before the change too, so that a total already wrong at the start is not taken for
    // an effect of the statements.
    confereTotais();
    for (const QString &sql : comandos) {
        QSqlQuery q;
        QVERIFY2(q.exec(sql), qPrintable(sql + QLatin1Char(' ') + q.lastError().text()));
    }
    confereTotais();
}

// The upgrade sums the orders that were there before the totals were
// kept, replacing whatever the table held; without its three triggers it
// refuses to, so that no order written meanwhile is left out.
void TestProcuraCliente::keptTotalFilledFromTheOrdersThere()
{
    // The SQL comes from the program's own list of migrations, picked by number, so the test runs
    // the same text as an upgrade does.
    QString sqlPreencher, sqlGatilho;
    for (const SchemaUpgrade::Migration &m : SchemaUpgrade::migrations()) {
        if (m.numero == SchemaUpgrade::kCustomerTotalsFill)
            sqlPreencher = m.sql;
        if (m.numero == SchemaUpgrade::kCustomerTotalsFirst + 3)
            sqlGatilho = m.sql;
    }
    // These two checks stop the test if the migrations are renumbered and the numbers no longer
    // lead to the fill and to the delete trigger.
    QVERIFY(sqlPreencher.contains(QLatin1String("INSERT")));
    QVERIFY(sqlGatilho.contains(QLatin1String("AFTER DELETE")));
    // Three ways for the table to be wrong: no row for MARIANA, a false amount for ANA, and a row
    // for customer 54, who has no orders. The last one allows for a row of 54 that an earlier test
    // may have left.
    QVERIFY(m_db.exec(QStringLiteral("delete from cliente_total_pedidos where id_cliente=52;\n"
                                     "update cliente_total_pedidos set total=999 where id_cliente=51;\n"
                                     "insert into cliente_total_pedidos (id_cliente, total) values (54, -5)"
                                     " on duplicate key update total=-5")));

    QVERIFY(m_db.exec(QStringLiteral("drop trigger cliente_total_pedidos_ad")));
    // The trigger is back for the tests that follow, whatever happens here.
    struct Volta {
        QString sql;
        // The result is not looked at: when the test goes well, the trigger has already been put
        // back further down.
        ~Volta() { SchemaUpgrade::run(sql); }
    } volta{sqlGatilho};
    QString erro;
    // With one trigger missing the fill must fail, say so in its message and leave the table
    // alone, which is why ANA's false 999.00 is still there afterwards.
    QCOMPARE(SchemaUpgrade::run(sqlPreencher, &erro), SchemaUpgrade::Outcome::Failed);
    QVERIFY2(erro.contains(QLatin1String("gatilhos")), qPrintable(erro));
    QCOMPARE(scalar(QStringLiteral("select total from cliente_total_pedidos where id_cliente=51")).toString(),
             QStringLiteral("999.00"));
    // The trigger has to be back before the next call, or the fill would be refused again.
    QCOMPARE(SchemaUpgrade::run(sqlGatilho, &erro), SchemaUpgrade::Outcome::Applied);

    QCOMPARE(SchemaUpgrade::run(sqlPreencher, &erro), SchemaUpgrade::Outcome::Applied);
    confereTotais();
    // The row itself has to go, not just drop to zero: the fill replaces the table's whole
    // content, and 54 has no orders to be summed.
    QCOMPARE(scalar(QStringLiteral("select count(*) from cliente_total_pedidos where id_cliente=54")).toInt(), 0);
    // Filled again, nothing changes.
    QCOMPARE(SchemaUpgrade::run(sqlPreencher, &erro), SchemaUpgrade::Outcome::Applied);
    confereTotais();
}

// A regular customer's 3,000 orders: the total is read from the row kept
// for them, not by walking their orders, and is their sum to the centavo.
void TestProcuraCliente::keptTotalReadsNoHistory()
{
    // seq_1_to_3000 is a virtual table of MariaDB's sequence engine, giving one row for each
    // number. The totals run from 0.07, at seq = 997, to 10.03, at seq = 996, and each seventh
    // order has status 32.
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_cliente, total, horario, status)"
                                     " select 51, (seq % 997) / 100 + 0.07, 1000 + seq, if(seq % 7, 16, 32)"
                                     " from seq_1_to_3000")));
    // Both readings stand right around the one call, so that the sum walked for the comparison
    // below is not counted.
    const qlonglong antes = leiturasDeIndice();
    Money lida;
    QVERIFY(QueryUtility::LerSomaPedidosCliente(51, &lida));
    const qlonglong lidas = leiturasDeIndice() - antes;
    // Walking the customer's orders would take about 3,000 steps along the index. The limit of 100
    // is far below that and leaves room for the few reads of the call and of the counter.
    QVERIFY2(lidas < 100, qPrintable(QString::number(lidas)));
    QCOMPARE(lida, somaDosPedidos(51));
    // 3,000 orders of at least 0.07 each make more than 210.00, so a zero on both sides cannot
    // pass for agreement.
    QVERIFY(lida > Money::fromCents(3000 * 7));

    // The customer search shows the same total.
    ProcurarCliente d(nullptr, 0, 0);
    procura(&d, QStringLiteral("ANA"));
    clickName(&d, QStringLiteral("ANA"));
    QCOMPARE(label(&d, "label_totalpedidos"), lida.toReais());
}

void TestProcuraCliente::blockFromTheCustomerDialogAndRefuseAtSale()
{
    MessageRecorder boxes;
    {
        Cliente c(nullptr);
        c.findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(QStringLiteral("BETO"));
        QVERIFY(QMetaObject::invokeMethod(&c, "SearchData"));
        QString procurado;
        // Counts the steps that went as expected inside the dialog; they are checked after it has
        // closed. A failing QVERIFY in the handler would return before the dialog is closed and
        // leave the test waiting in it.
        int bloqueado = 0;
        whenModal<BloqueioClientes>([&](BloqueioClientes *b) {
            // The name searched in the customer dialog must already stand in the blocking screen's
            // search field, so the user need not type it again.
            procurado = b->findChild<QLineEdit *>(QStringLiteral("lineEdit_procura"))->text();
            auto *usuarios = b->findChild<QTableView *>(QStringLiteral("tableView_usuarios"));
            emit usuarios->doubleClicked(usuarios->model()->index(0, 1));
            if (b->findChild<QLabel *>(QStringLiteral("label_bloquear"))->text() == QLatin1String("Bloquear BETO?"))
                ++bloqueado;
            b->findChild<QLineEdit *>(QStringLiteral("lineEdit_motivo"))->setText(QStringLiteral("cheque sem fundo"));
            b->findChild<QPushButton *>(QStringLiteral("pushButton_bloquear"))->click();
            auto *lista = b->findChild<QTableView *>(QStringLiteral("tableView_bloqueados"));
            // The new block must show in the list at once, with its reason in column 10 and, in
            // column 11, the name of the signed-in user and not the id.
            if (lista->model()->rowCount() == 1 && lista->model()->index(0, 10).data().toString() == "cheque sem fundo"
                && lista->model()->index(0, 11).data().toString() == "Gerente")
                ++bloqueado;
            // After a block the screen is back to no choice: the button is disabled and the reason
            // is empty, so a second click cannot block again.
            if (!b->findChild<QPushButton *>(QStringLiteral("pushButton_bloquear"))->isEnabled()
                && b->findChild<QLineEdit *>(QStringLiteral("lineEdit_motivo"))->text().isEmpty())
                ++bloqueado;
            b->close();
        });
        click(&c, "pushButton");
        QCOMPARE(procurado, QStringLiteral("BETO"));
        QCOMPARE(bloqueado, 3);
    }
    // The stored row holds BETO's id, the time of the pinned clock, the reason and the user's id
    // 5. Exactly one row is expected.
    QCOMPARE(column(QStringLiteral("select concat(idCliente,'|',data,'|',motivo,'|',usuario) from bloqueados")),
             QStringList{QStringLiteral("53|%1|cheque sem fundo|5").arg(Clock::epoch())});

    // At the sale: the open-account payment's customer chooser refuses him.
    boxes.clear();
    QSqlQueryModel vazio;
    FechamentoConta f(nullptr);
    f.SetValues(0, &vazio, 0, Money::fromCents(2500), 0, QString(), false);
    // The payment screen is given its customer chooser as a function; here it opens the customer
    // dialog through escolherConta, where the block has to be noticed.
    f.setEscolheCliente([](int *cliente, int *endereco, QString *resumo) {
        return Cliente::escolherConta(nullptr, cliente, endereco, resumo);
    });
    whenModal<Cliente>([](Cliente *c) {
        c->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(QStringLiteral("BETO"));
        QMetaObject::invokeMethod(c, "SearchData");
        QMetaObject::invokeMethod(c, "SearchData");
        c->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
        if (c->isVisible())
            c->close();
    });
    child<QPushButton>(&f, "pushButton_aberto")->click();
    QVERIFY(boxes.sawText(QStringLiteral("Cliente Bloqueado!")));
    // After the refusal the payment must be left as before: not on an open account and with no
    // customer.
    QVERIFY(!f.LerContaAberto());
    QCOMPARE(f.LerIdCliente(), 0);
}

void TestProcuraCliente::blockRefusals()
{
    // Written before the screen is built, so MARIANA is in the blocked list when it opens.
    QVERIFY(m_db.exec(QStringLiteral("insert into bloqueados (idCliente, data, motivo, usuario) values (52, 0, 'x', 5)")));
    MessageRecorder boxes;
    BloqueioClientes b;
    b.SetValues(nullptr, QStringLiteral("ANA"));
    auto *usuarios = child<QTableView>(&b, "tableView_usuarios");
    auto *botao = child<QPushButton>(&b, "pushButton_bloquear");
    QVERIFY(!botao->isEnabled());
    QCOMPARE(child<QTableView>(&b, "tableView_bloqueados")->model()->rowCount(), 1);
    // A click on a disabled button does nothing, so the slot is called directly to show that it
    // also refuses by itself when no customer is chosen.
    QVERIFY(QMetaObject::invokeMethod(&b, "on_pushButton_bloquear_clicked"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Escolha o cliente!")});

    // MARIANA is blocked already.
    auto rowOf = [usuarios](const QString &nome) { return TestHelpers::rowWith(usuarios, 1, nome); };
    boxes.clear();
    emit usuarios->doubleClicked(rowOf(QStringLiteral("MARIANA")));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Cliente já está bloqueado!")});
    QVERIFY(!botao->isEnabled());
    // The label must keep its neutral text, as a sign that the refused customer was not taken as
    // the choice.
    QCOMPARE(label(&b, "label_bloquear"), QStringLiteral("Usuários Bloqueados"));

    // ANA: a reason is needed.
    boxes.clear();
    emit usuarios->doubleClicked(rowOf(QStringLiteral("ANA")));
    QVERIFY(botao->isEnabled());
    // The reason field is still empty, so the block is refused, while ANA stays chosen for the
    // next attempt.
    botao->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Escreva o motivo!")});
    // Blocked meanwhile at another workstation: not blocked twice.
    QVERIFY(m_db.exec(QStringLiteral("insert into bloqueados (idCliente, data, motivo, usuario) values (51, 0, 'y', 5)")));
    child<QLineEdit>(&b, "lineEdit_motivo")->setText(QStringLiteral("devendo"));
    boxes.clear();
    botao->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Cliente já está bloqueado!")});
    QCOMPARE(count(QStringLiteral("select count(*) from bloqueados where idCliente=51")), 1);
}

void TestProcuraCliente::refusedBlockKeepsTheReason()
{
    MessageRecorder boxes;
    BloqueioClientes b;
    b.SetValues(nullptr, QStringLiteral("BETO"));
    auto *usuarios = child<QTableView>(&b, "tableView_usuarios");
    emit usuarios->doubleClicked(usuarios->model()->index(0, 1));
    auto *motivo = child<QLineEdit>(&b, "lineEdit_motivo");
    // The reason column holds 255 characters: the field takes no more.
    motivo->setText(QString(300, QLatin1Char('m')));
    QCOMPARE(motivo->text().size(), 255);
    {
        // While this object lives, inserts into bloqueados fail. The braces end its life before
        // the second attempt.
        TestHelpers::RefuseWrites refuse(QStringLiteral("bloqueados"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        child<QPushButton>(&b, "pushButton_bloquear")->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
        // After a failed write the reason and the choice stay, so the user can try again without
        // typing anew.
        QCOMPARE(motivo->text().size(), 255);
        QVERIFY(child<QPushButton>(&b, "pushButton_bloquear")->isEnabled());
    }
    child<QPushButton>(&b, "pushButton_bloquear")->click();
    // length counts bytes, and the text is made of one-byte letters, so 255 means nothing was cut
    // on the way to the table.
    QCOMPARE(scalar(QStringLiteral("select length(motivo) from bloqueados where idCliente=53")).toInt(), 255);
}

void TestProcuraCliente::unblockNeedsAManager()
{
    // BETO blocked twice by an older version: one row lifted keeps him blocked.
    QVERIFY(m_db.exec(QStringLiteral("insert into bloqueados (idBloqueados, idCliente, data, motivo, usuario) values "
                                     "(901, 53, 0, 'a', 5), (902, 53, 0, 'b', 5)")));
    MessageRecorder boxes;
    BloqueioClientes b;
    b.SetValues(nullptr, QStringLiteral("BETO"));
    auto *lista = child<QTableView>(&b, "tableView_bloqueados");
    QCOMPARE(lista->model()->rowCount(), 2);
    user_tipo = Role::Caixa;
    // A cashier is asked for a password, and the dialog is closed here without one. That counts as
    // a wrong password, and both rows stay.
    whenModal<PassWord>([](PassWord *p) { p->close(); });
    emit lista->doubleClicked(lista->model()->index(0, 1));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    QCOMPARE(count(QStringLiteral("select count(*) from bloqueados")), 2);

    user_tipo = Role::Gerente;
    boxes.clear();
    // Read before the double click, because the list loads again once the row is lifted and row 0
    // is then another block.
    const int id = lista->model()->index(0, 12).data().toInt();
    // No password handler is registered this time: a manager gets just the confirmation, and with
    // it the row that was clicked goes and the other stays.
    emit lista->doubleClicked(lista->model()->index(0, 1));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma desbloquear cliente?")});
    QCOMPARE(count(QStringLiteral("select count(*) from bloqueados where idBloqueados=%1").arg(id)), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from bloqueados")), 1);
    QCOMPARE(lista->model()->rowCount(), 1);
}

// ---- order history -------------------------------------------------------------------------

void TestProcuraCliente::historyOfSixAndTwelveMonths()
{
    MessageRecorder boxes;
    Historico h;
    QCOMPARE(h.windowTitle(), QStringLiteral("Histórico Cliente "));
    h.setValue(51);
    QVERIFY(child<QRadioButton>(&h, "radioButton_6meses")->isChecked());
    auto *pedidos = child<QTableView>(&h, "tableView_pedidos");
    // Six months back from 10 March 2025 is 10 September 2024: order 200, of January 2025, is
    // inside and 201, of July 2024, is not.
    QCOMPARE(modelColumn(*pedidos->model(), 0), QStringList{"200"});
    QCOMPARE(pedidos->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Entrada"));
    // Checks the 29 columns one by one: 0, 2, 5 and 8 are shown and the others must be hidden.
    for (int c = 0; c < 29; ++c)
        QCOMPARE(pedidos->isColumnHidden(c), !(c == 0 || c == 2 || c == 5 || c == 8));

    emit pedidos->clicked(pedidos->model()->index(0, 0));
    auto *linhas = child<QTableView>(&h, "tableView_detalhes");
    QCOMPARE(linhas->model()->rowCount(), 4);

    // Twelve months: the older order too, newest first; the lines stay.
    auto *doze = child<QRadioButton>(&h, "radioButton_12meses");
    doze->setChecked(true);
    // setChecked does not emit clicked, so the signal is sent by hand, after the button is already
    // checked.
    emit doze->clicked();
    // The limit is now 10 March 2024, which lets in order 201 and still leaves out 202, of January
    // 2024.
    QCOMPARE(modelColumn(*pedidos->model(), 0), (QStringList{"201", "200"}));
    QCOMPARE(modelColumn(*pedidos->model(), 2), (QStringList{"iFood", "caixa"}));
    QCOMPARE(linhas->model()->rowCount(), 4);

    // A customer without orders in the period: nothing to click.
    Historico vazio;
    vazio.setValue(53);
    auto *nenhum = child<QTableView>(&vazio, "tableView_pedidos");
    QCOMPARE(nenhum->model()->rowCount(), 0);
    // An invalid index must be ignored without a message.
    emit nenhum->clicked(QModelIndex());
    QCOMPARE(boxes.count(), 0);
}

void TestProcuraCliente::historyLines()
{
    Historico h;
    h.setValue(51);
    auto *pedidos = child<QTableView>(&h, "tableView_pedidos");
    emit pedidos->clicked(pedidos->model()->index(0, 0));
    auto *linhas = child<QTableView>(&h, "tableView_detalhes");
    QCOMPARE(linhas->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Preço (R$)"));
    // A half pizza shows the price stored on its line, 40.00, and is not divided by its fracao.
    // The remark has no brackets here, unlike in the search dialog.
    QCOMPARE(viewRow(linhas, 0, 6), (QStringList{"1", "1/2 CALABRESA", "PIZZAS", "GRANDE", "sem cebola", "40.00"}));
    QCOMPARE(viewRow(linhas, 1, 6), (QStringList{"1", "1/2 MUSSARELA", "PIZZAS", "GRANDE", "", "36.00"}));
    // The border shows its menu and its size as stored, while the search dialog leaves that size
    // empty.
    QCOMPARE(viewRow(linhas, 2, 6), (QStringList{"1", "CATUPIRY", "BORDAS", "-", "", "8.00"}));
    // The price column is the amount for the line, quantity times unit price: 2 x 10.50 = 21.00.
    QCOMPARE(viewRow(linhas, 3, 6), (QStringList{"2", "COCA-COLA", "BEBIDAS", "LATA", "", "21.00"}));
}

// Supplies main with the application object that the widgets need. The moc file is included after
// it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestProcuraCliente)
#include "tst_procuracliente.moc"
