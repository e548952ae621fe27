// The order board of the review dialog, its operations called directly on
// the private MariaDB: each step moves an order only from the status it was
// shown in, the cancellation of a finished order takes its payments with it
// and names the supervisor, the order lines, the customer panel, the stage
// tickets (escaped) and the stage printers; the tabs stay disabled.
#include "app/clock.h"
#include "app/globals.h"
#include "orders/pedidos.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace TestHelpers;

namespace {
// The one instant of these tests: init() sets the clock to it, and pedido() stores its epoch
// seconds as the time of the orders it inserts.
const QDateTime kNow(QDate(2022, 6, 1), QTime(20, 15));

// Inserts one order through run(), with the arguments in column order and zero for those left out,
// so an endereco of 0 is an order without an address. QVERIFY returns from this helper only: after
// a failed insert the test is marked as failed, but the calling function goes on.
void pedido(int id, int status, int endereco = 0, double desconto = 0, double entrega = 0, double total = 0,
            int pagamento = 0, double troco = 0)
{
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, status, id_endereco, desconto, entrega, total, pagamento,"
                               " troco, horario) values (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                    .arg(id)
                    .arg(status)
                    .arg(endereco)
                    .arg(desconto)
                    .arg(entrega)
                    .arg(total)
                    .arg(pagamento)
                    .arg(troco)
                    .arg(kNow.toSecsSinceEpoch())));
}

// Asks the database rather than the dialog, so that a test compares what was really stored.
int status(int id)
{
    return scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(id)).toInt();
}

// Builds the ticket header in the order it needs: lercliente() and lerloja() fill the two models
// first, then MontaCabecalhoHtml() reads them. It takes the shop before the customer. The queries
// stay alive until the HTML is built, and the operator is fixed as "caixa", which the Operador row
// must show.
QString cabecalho(Pedidos &p, int id)
{
    QSqlQueryModel cliente, loja;
    QSqlQuery qc, ql;
    p.lercliente(id, &cliente, &qc);
    p.lerloja(&loja, &ql);
    return p.MontaCabecalhoHtml(id, QStringLiteral("caixa"), &loja, &cliente);
}

// The exact markup of one label and value row. Nothing is escaped here, so an expected value must
// be given as it appears in the HTML.
QString linha(const QString &a, const QString &b)
{
    return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(a, b);
}
} // namespace

// Qt Test runs the private slots in the order they are declared and pairs each test with the slot
// of the same name ending in _data. Tests do not build on each other's orders, because init()
// empties the order tables before each of them.
class TestQuadroPedidos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tabsStayDisabled();
    void stepsMoveOnlyFromTheirStatus_data();
    void stepsMoveOnlyFromTheirStatus();
    void dispatchBatch();
    void finishBatch();
    void cancellation();
    void cancellationRefused_data();
    void cancellationRefused();
    void statusUpdateReportsTheRow();
    void orderLines();
    void customerPanel();
    void ticketHeader_data();
    void ticketHeader();
    void ticketEscapesWhatItIsGiven();
    void ticketTable();
    void stepMessages();
    void cancelButton_data();
    void cancelButton();
    void stagePrinters();

private:
    // Opened once in initTestCase() and shared by the tests, so rows outside the tables cleared by
    // init() last for the whole run.
    TestDatabase m_db;
};

void TestQuadroPedidos::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // These rows are inserted once and not renewed by init(), so a test must leave them as it
    // found them. Customer 2 has markup, quotes and an ampersand in the name for the escaping
    // test. Addresses 1 to 3 cover block with apartment, block alone and apartment alone. The
    // printer's hostname has to match the one init() sets.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values (1,'admin','ADMINISTRADOR',1,1),"
        " (7,'caixa','JOANA CAIXA',4,1),(12,'coz','COZINHEIRO',32,1),(9,'moto','CARLOS MOTO',16,1);\n"
        // The new database's own shop record gives way to the fixture's.
        "delete from loja;\n"
        "insert into loja (nome, endereco, numero, fone, hora_abertura) values ('Pizzaria Bella', 'Rua A', '10',"
        " '3333-0000', '18:00');\n"
        "insert into cliente (id_cliente, nome, fone, celular) values (1, 'Maria', '3333-1111', '99999-0000'),"
        " (2, '<img src=\"file:///etc/passwd\">Zé & Cia', '', '');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, apto, bairro, cidade) values"
        " (1, 1, 'Rua B', '20', 'B', '12', 'Centro', 'Santos'), (2, 1, 'Rua C', '5', 'A', '', 'Gonzaga', 'Santos'),"
        " (3, 2, 'Rua D', '1', '', '7', 'Boqueirão', 'Santos');\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path) values"
        " (3, 'balcao', 'Balcão', 'caixa01', '/dev/null')")));
    // The active payment modes as the main dialog loads them.
    for (int i = 0; i < kMaxModosPag; ++i) {
        // The arrays are globals, so the unused places are emptied too; an old id left in one of
        // them could match an order's payment mode.
        modos_pag[i].clear();
        indice_pag[i] = 0;
    }
    // The two arrays run in parallel: the name at a position belongs to the id at the same
    // position. An order stores the id, so pagamento 1 reads DINHEIRO from position 0 and
    // pagamento 2 reads CARTÃO from position 1.
    modos_pag[0] = QStringLiteral("DINHEIRO");
    indice_pag[0] = 1;
    modos_pag[1] = QStringLiteral("CARTÃO");
    indice_pag[1] = 2;
}

// Runs before each test and also before each data row, so a row never meets the orders of the row
// before. The user globals are set again because cancelButton() changes user_tipo.
void TestQuadroPedidos::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("formapagto"), QStringLiteral("transferencia"),
                        QStringLiteral("parcelamento"), QStringLiteral("lugar_prt")}));
    Clock::set(kNow);
    hostname = QStringLiteral("caixa01");
    user_id = 1;
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
}

void TestQuadroPedidos::tabsStayDisabled()
{
    MessageRecorder messages;
    Pedidos p(nullptr);
    auto *tabs = child<QTabWidget>(&p, "tabWidget");
    // Counting starts at 2: the first two tabs are not part of this check.
    for (int i = 2; i < tabs->count(); ++i)
        QVERIFY(!tabs->isTabEnabled(i));
}

void TestQuadroPedidos::stepsMoveOnlyFromTheirStatus_data()
{
    // In the rows that refuse the move, "para" repeats "de": the order must keep the status it
    // had.
    QTest::addColumn<int>("passo"); // 0 kitchen, 1 ready
    QTest::addColumn<int>("de");
    QTest::addColumn<bool>("move");
    QTest::addColumn<int>("para");
    QTest::newRow("kitchen from Entrada") << 0 << int(Status::Entrada) << true << int(Status::Cozinha);
    QTest::newRow("kitchen from Cancelado") << 0 << int(Status::Cancelado) << false << int(Status::Cancelado);
    QTest::newRow("kitchen from Finalizado") << 0 << int(Status::Finalizado) << false << int(Status::Finalizado);
    QTest::newRow("ready from Produção") << 1 << int(Status::Cozinha) << true << int(Status::Pronto);
    QTest::newRow("ready from Entrada") << 1 << int(Status::Entrada) << false << int(Status::Entrada);
    QTest::newRow("ready from Cancelado") << 1 << int(Status::Cancelado) << false << int(Status::Cancelado);
}

void TestQuadroPedidos::stepsMoveOnlyFromTheirStatus()
{
    QFETCH(int, passo);
    QFETCH(int, de);
    QFETCH(bool, move);
    QFETCH(int, para);
    pedido(5, de);
    MessageRecorder messages;
    Pedidos p(nullptr);
    const bool feito = passo == 0 ? p.enviarCozinha(5, QStringLiteral("coz")) : p.marcarPronto(5);
    QCOMPARE(feito, move);
    QCOMPARE(status(5), para);
    // The cook is recorded only by a kitchen step that succeeds. A refused step and the ready step
    // both leave the column empty, and a null value reads as an empty string here.
    QCOMPARE(scalar(QStringLiteral("select user_cozinha from pedido where id_pedido=5")).toString(),
             move && passo == 0 ? QStringLiteral("coz") : QString());
    // An order that is not there moves nowhere.
    QVERIFY(!(passo == 0 ? p.enviarCozinha(99, QStringLiteral("coz")) : p.marcarPronto(99)));
}

// Sends a mixed batch first, where an order in the wrong status is passed over and the others
// still leave, and then a batch with a database error, where none may leave.
void TestQuadroPedidos::dispatchBatch()
{
    pedido(1, Status::Pronto, 1, 0, 7.5, 40);
    pedido(2, Status::Pronto, 2, 0, 5, 30);
    pedido(3, Status::Cancelado, 1, 0, 5, 30); // cancelled at another station meanwhile
    MessageRecorder messages;
    Pedidos p(nullptr);
    QList<Pedidos::Saida> saidas;
    for (int id : {1, 2, 3}) {
        Pedidos::Saida s;
        s.id = id;
        s.entregador = QStringLiteral("moto");
        // Order 2 was inserted with a fee of 5 and is sent with zero, so reading 0.0 back below
        // shows that the batch's fee replaces the stored one. The 750 cents of order 1 come back
        // as 7.5.
        s.entrega = id == 2 ? Money() : Money::fromCents(750);
        s.horario = QStringLiteral("20:15");
        saidas << s;
    }
    // The result counts the orders that moved: 1 and 2 were Pronto, while 3 was already cancelled
    // and is left out without failing the batch.
    QCOMPARE(p.sairParaEntrega(saidas), 2);
    QSqlQuery q(QStringLiteral("select id_pedido, status, user_entrega, entrega, horario_entrega from pedido"
                               " order by id_pedido"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), int(Status::SaiuEntrega));
    QCOMPARE(q.value(2).toString(), QStringLiteral("moto"));
    QCOMPARE(q.value(3).toDouble(), 7.5);
    QCOMPARE(q.value(4).toString(), QStringLiteral("20:15"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), int(Status::SaiuEntrega));
    QCOMPARE(q.value(3).toDouble(), 0.0);
    QVERIFY(q.next());
    // The order passed over keeps its status and gets no courier either.
    QCOMPARE(q.value(1).toInt(), int(Status::Cancelado));
    QCOMPARE(q.value(2).toString(), QString());

    // A refused batch changes none of its orders.
    pedido(4, Status::Pronto, 1);
    pedido(5, Status::Pronto, 1);
    // Only the update of order 5 is refused. Order 4 comes first in the list and could be written
    // before the error, so the batch has to be undone as a whole for it to remain Pronto.
    RefuseWrites refuse(QStringLiteral("pedido"), RefuseWrites::Update, QStringLiteral("NEW.id_pedido = 5"));
    QVERIFY(refuse.ok());
    // The list still holds the three orders of the first batch, which must not be sent again.
    saidas.clear();
    for (int id : {4, 5}) {
        Pedidos::Saida s;
        s.id = id;
        s.entregador = QStringLiteral("moto");
        saidas << s;
    }
    // A database error gives -1, which keeps it apart from 0, a batch in which no order was in the
    // right status.
    QCOMPARE(p.sairParaEntrega(saidas), -1);
    QCOMPARE(status(4), int(Status::Pronto));
    QCOMPARE(status(5), int(Status::Pronto));
}

void TestQuadroPedidos::finishBatch()
{
    pedido(1, Status::SaiuEntrega);
    pedido(2, Status::Pronto);
    pedido(3, Status::SaiuEntrega);
    MessageRecorder messages;
    Pedidos p(nullptr);
    // Order 2 has not left for delivery yet, so it is skipped and the count is 2; the orders
    // before and after it are still finished.
    QCOMPARE(p.finalizarPedidos({1, 2, 3}), 2);
    QCOMPARE(status(1), int(Status::Finalizado));
    QCOMPARE(status(2), int(Status::Pronto));
    QCOMPARE(status(3), int(Status::Finalizado));
}

void TestQuadroPedidos::cancellation()
{
    // Two finished orders with the same kinds of records: 8 is cancelled, and 9 is there to show
    // that the deletions are limited to one order.
    pedido(8, Status::Finalizado, 1, 0, 5, 50, 1);
    pedido(9, Status::Finalizado, 1, 0, 5, 20, 1);
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa) values (8, 55, 1, 7),"
                               " (9, 25, 1, 7);\n")));
    QVERIFY(run(QStringLiteral("insert into transferencia (id_caixa, id_entrega, id_pedido, valor) values (7, 9, 8, 10),"
                               " (7, 9, 9, 3)")));
    MessageRecorder messages;
    Pedidos p(nullptr);
    // The supervisor's id 11 and name are passed in by the caller and stored as given; neither
    // belongs to a user of the fixture.
    QVERIFY(p.cancelarPedido(8, 11, QStringLiteral("gerente")));
    QCOMPARE(status(8), int(Status::Cancelado));
    QCOMPARE(scalar(QStringLiteral("select user_admin from pedido where id_pedido=8")).toString(),
             QStringLiteral("gerente"));
    QCOMPARE(count(QStringLiteral("select id_admin from pedido where id_pedido=8")), 11);
    QCOMPARE(count(QStringLiteral("select count(*) from formapagto where id_pedido=8")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from transferencia where id_pedido=8")), 0);
    // The other order keeps its money.
    QCOMPARE(count(QStringLiteral("select count(*) from formapagto where id_pedido=9")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from transferencia where id_pedido=9")), 1);
}

void TestQuadroPedidos::cancellationRefused_data()
{
    QTest::addColumn<int>("de"); // 0: the order does not exist
    QTest::newRow("out for delivery") << int(Status::SaiuEntrega);
    QTest::newRow("already cancelled") << int(Status::Cancelado);
    QTest::newRow("deleted meanwhile") << 0;
}

// For an order that exists, the refusal must leave both the status and the payment as they were.
// With "de" at 0 nothing is inserted, and only the returned false can be checked.
void TestQuadroPedidos::cancellationRefused()
{
    QFETCH(int, de);
    if (de != 0) {
        pedido(8, de);
        QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa) values (8, 55, 1, 7)")));
    }
    MessageRecorder messages;
    Pedidos p(nullptr);
    QVERIFY(!p.cancelarPedido(8, 11, QStringLiteral("gerente")));
    if (de != 0) {
        QCOMPARE(status(8), de);
        QCOMPARE(count(QStringLiteral("select count(*) from formapagto where id_pedido=8")), 1);
    }
}

// The fourth argument is the status the order is expected to have. The update reports false when
// no row fits, first because order 4 does not exist, then because order 3 is Finalizado and not
// Entrada. It reports true only when both id and status match.
void TestQuadroPedidos::statusUpdateReportsTheRow()
{
    pedido(3, Status::Finalizado);
    MessageRecorder messages;
    Pedidos p(nullptr);
    QVERIFY(!p.AtualizaStatusPedido(4, Status::Cancelado, QStringLiteral("admin"), Status::Finalizado));
    QVERIFY(!p.AtualizaStatusPedido(3, Status::Cancelado, QStringLiteral("admin"), Status::Entrada));
    QCOMPARE(status(3), int(Status::Finalizado));
    QVERIFY(p.AtualizaStatusPedido(3, Status::Cancelado, QStringLiteral("admin"), Status::Finalizado, 1));
    QCOMPARE(status(3), int(Status::Cancelado));
}

void TestQuadroPedidos::orderLines()
{
    MessageRecorder messages;
    Pedidos p(nullptr);
    // A half-and-half pizza with one add-on, then a soft drink: the columns
    // of the order lines (code, menu type, hora, quantity, name, group, size,
    // note, flavours).
    QSqlQueryModel linhas;
    // The columns are read by position. The first three rows share hora 1000 and form one item;
    // 1005 begins the next. A flavour count of 2 puts "1/2 " before the name, and menu type 2
    // marks the add-on.
    linhas.setQuery(QStringLiteral(
        "select '101', 1, 1000, 1, 'CALABRESA', 'Pizzas', 'Grande', 'sem cebola', 2 union all"
        " select '102', 1, 1000, 1, 'MUSSARELA', 'Pizzas', 'Grande', '', 2 union all"
        " select '900', 2, 1000, 1, 'BORDA CATUPIRY', 'Bordas', '', '', 1 union all"
        " select '300', 1, 1005, 2, 'GUARANÁ', 'Bebidas', 'Lata', '', 1"));
    QTableWidget tabela;
    p.MontaDetalhe(&tabela, &linhas);
    QCOMPARE(tabela.rowCount(), 4);
    QCOMPARE(tabela.columnCount(), 7);
    QCOMPARE(tabela.horizontalHeaderItem(0)->text(), QStringLiteral("Qde"));
    QCOMPARE(tabela.horizontalHeaderItem(4)->text(), QStringLiteral("Tamanho"));
    // A cell that was never given an item is a null pointer in QTableWidget; it reads as empty
    // text here, the same as a blank cell.
    const auto texto = [&tabela](int r, int c) { return tabela.item(r, c) ? tabela.item(r, c)->text() : QString(); };
    QCOMPARE(texto(0, 0), QStringLiteral("1"));
    QCOMPARE(texto(0, 1), QStringLiteral("101"));
    QCOMPARE(texto(0, 2), QStringLiteral("1/2 CALABRESA"));
    QCOMPARE(texto(0, 3), QStringLiteral("(sem cebola)"));
    QCOMPARE(texto(0, 4), QStringLiteral("Grande"));
    // The second flavour belongs to the pizza above, so quantity and size are shown on the first
    // row only; a repeated quantity would look like another pizza.
    QCOMPARE(texto(1, 0), QString());
    QCOMPARE(texto(1, 1), QStringLiteral("102"));
    QCOMPARE(texto(1, 2), QStringLiteral("1/2 MUSSARELA"));
    QCOMPARE(texto(1, 4), QString());
    // An add-on shows no code, and its group takes the place of the note.
    QCOMPARE(texto(2, 1), QString());
    QCOMPARE(texto(2, 2), QStringLiteral("BORDA CATUPIRY"));
    QCOMPARE(texto(2, 3), QStringLiteral("Bordas"));
    QCOMPARE(texto(3, 0), QStringLiteral("2"));
    QCOMPARE(texto(3, 2), QStringLiteral("GUARANÁ"));

    // The ticket's table: one empty row before each item after the first.
    const QString html = p.MontaTabelaHtml(77, &tabela);
    QVERIFY(html.startsWith(QStringLiteral("<html><body>Pedido: 77<table border=\"0\">"
                                           "<tr><td>QTD</td><td>DESCR</td><td>TIPO</td><td>TAMANHO</td></tr>")));
    // A filled quantity cell marks the start of an item. Rows 0 and 3 have one, so the single
    // separator stands before row 3, and the flavours and the add-on stay together. The code
    // column is not printed on the ticket.
    QCOMPARE(html.count(QStringLiteral("<tr></tr>")), 1);
    QVERIFY(html.contains(QStringLiteral("<tr><td></td><td>BORDA CATUPIRY</td><td>Bordas</td><td></td></tr><tr></tr>"
                                         "<tr><td>2</td><td>GUARANÁ</td>")));
    p.LimpaDetalhe(&tabela);
    QCOMPARE(tabela.rowCount(), 0);
}

void TestQuadroPedidos::customerPanel()
{
    pedido(1, Status::Entrada, 1);
    pedido(2, Status::Entrada, 0);
    MessageRecorder messages;
    Pedidos p(nullptr);
    QSqlQueryModel lista;
    // MostraCliente() takes a row of this list, not an order id: row 0 holds order 1 and row 1
    // holds order 2.
    lista.setQuery(QStringLiteral("select 1 union all select 2"));
    messages.clear(); // the loading notice
    p.MostraCliente(0, &lista);
    p.MostraCliente(1, &lista);
    QCOMPARE(messages.titles(), (QStringList{QStringLiteral("Cliente"), QStringLiteral("Cliente")}));
    QCOMPARE(messages.texts().value(0),
             QStringLiteral("Maria\nFone: 3333-1111 Celular: 99999-0000\nRua B, 20\nBairro:Centro-Santos"));
    // Order 2 has no address and so leads to no customer: the labels and separators remain, with
    // nothing between them.
    QCOMPARE(messages.texts().value(1), QStringLiteral("\nFone:  Celular: \n, \nBairro:-"));
}

void TestQuadroPedidos::ticketHeader_data()
{
    QTest::addColumn<int>("endereco");
    QTest::addColumn<int>("pagamento");
    QTest::addColumn<QStringList>("tem");
    QTest::addColumn<QStringList>("naoTem");
    const QString loja = QStringLiteral("<html><body><table border=\"0\"><tr><td>Pizzaria Bella</td></tr>"
                                        "<tr><td>Rua A, 10</td></tr><tr><td>3333-0000</td></tr>");
    // The test stores total 40, delivery 5 and discount 2, so the total printed is 40 + 5 - 2 =
    // 43.00. Only the total has two decimals; discount and change appear as 2 and 50. Without an
    // address the customer rows are left out.
    QTest::newRow("counter order") << 0 << 1
                                   << QStringList{loja, linha(QStringLiteral("Operador"), QStringLiteral("caixa")),
                                                  linha(QStringLiteral("Desconto R$"), QStringLiteral("2")),
                                                  linha(QStringLiteral("Total R$"), QStringLiteral("43.00")),
                                                  linha(QStringLiteral("Pagamento"), QStringLiteral("DINHEIRO")),
                                                  linha(QStringLiteral("Troco para:"), QStringLiteral("50"))}
                                   << QStringList{QStringLiteral(">Nome<"), QStringLiteral(">Rua<"),
                                                  QStringLiteral(">Edifício<")};
    QTest::newRow("block and apartment") << 1 << 2
                                         << QStringList{linha(QStringLiteral("Nome"), QStringLiteral("Maria")),
                                                        linha(QStringLiteral("Rua"), QStringLiteral("Rua B 20")),
                                                        linha(QStringLiteral("Edifício"), QStringLiteral("B apto:12")),
                                                        linha(QStringLiteral("Pagamento"), QStringLiteral("CARTÃO"))}
                                         << QStringList{QStringLiteral("Centro")};
    // Mode 16 is not among the active ids, so the name falls back to "erro". A block without an
    // apartment gives no building row.
    QTest::newRow("block, no apartment") << 2 << 16
                                         << QStringList{linha(QStringLiteral("Pagamento"), QStringLiteral("erro"))}
                                         << QStringList{QStringLiteral(">Edifício<")};
    // The apartment alone is enough for the building row; the empty block leaves the space at the
    // start of the value.
    QTest::newRow("apartment, no block") << 3 << 1
                                         << QStringList{linha(QStringLiteral("Edifício"), QStringLiteral(" apto:7"))}
                                         << QStringList{};
}

void TestQuadroPedidos::ticketHeader()
{
    QFETCH(int, endereco);
    QFETCH(int, pagamento);
    QFETCH(QStringList, tem);
    QFETCH(QStringList, naoTem);
    pedido(1, Status::Entrada, endereco, 2, 5, 40, pagamento, 50);
    MessageRecorder messages;
    Pedidos p(nullptr);
    const QString html = cabecalho(p, 1);
    for (const QString &t : tem)
        QVERIFY2(html.contains(t), qPrintable(t + QStringLiteral(" in ") + html));
    for (const QString &t : naoTem)
        QVERIFY2(!html.contains(t), qPrintable(t + QStringLiteral(" in ") + html));
    QVERIFY(html.endsWith(QStringLiteral("<tr><td></td></tr></table></body></html>")));
}

void TestQuadroPedidos::ticketEscapesWhatItIsGiven()
{
    // Address 3 belongs to customer 2, whose name contains the markup.
    pedido(1, Status::Entrada, 3, 0, 0, 10, 1);
    MessageRecorder messages;
    Pedidos p(nullptr);
    const QString html = cabecalho(p, 1);
    QVERIFY2(!html.contains(QStringLiteral("<img")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("&lt;img src=&quot;file:///etc/passwd&quot;&gt;Zé &amp; Cia")));

    // A nonexistent order: the shop, the operator, the empty rows and 0.00.
    const QString nenhum = cabecalho(p, 0);
    QVERIFY(nenhum.contains(linha(QStringLiteral("Total R$"), QStringLiteral("0.00"))));
    QVERIFY(!nenhum.contains(QStringLiteral(">Troco para:<")));

    // Cells without an item must be accepted as well: only columns 0 and 2 are filled here.
    QTableWidget tabela(2, 5);
    tabela.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
    tabela.setItem(0, 2, new QTableWidgetItem(QStringLiteral("PIZZA\n<b>GRANDE</b>")));
    tabela.setItem(1, 0, new QTableWidgetItem(QStringLiteral("1")));
    tabela.setItem(1, 2, new QTableWidgetItem(QStringLiteral("SUCO")));
    const QString linhas = p.MontaTabelaHtml(1, &tabela);
    // The text has to be escaped before its line break becomes a tag; the other way round, the
    // break itself would be printed as text.
    QVERIFY(linhas.contains(QStringLiteral("<td>PIZZA<br/>&lt;b&gt;GRANDE&lt;/b&gt;</td>")));
    QCOMPARE(linhas.count(QStringLiteral("<tr></tr>")), 1);
}

void TestQuadroPedidos::ticketTable()
{
    MessageRecorder messages;
    Pedidos p(nullptr);
    QTableWidget tabela(5, 5);
    // Rows 1 and 3 hold no items at all and count as continuations of the row above.
    for (int r : {0, 2, 4})
        tabela.setItem(r, 0, new QTableWidgetItem(QStringLiteral("1")));
    const QString html = p.MontaTabelaHtml(5, &tabela);
    // Three items: two separator rows.
    QCOMPARE(html.count(QStringLiteral("<tr></tr>")), 2);
    QVERIFY(html.endsWith(QStringLiteral("</table></body></html>")));
}

// The board's tabs are disabled: their buttons are pressed through the slots
// the buttons are connected to.
void clicar(Pedidos &p, const char *slot)
{
    // The slot is looked up by name at run time, and a name that does not exist makes this return
    // false. The dialog lives in the calling thread, so the slot has finished, messages included,
    // when the call returns.
    QVERIFY(QMetaObject::invokeMethod(&p, slot));
}

void TestQuadroPedidos::stepMessages()
{
    MessageRecorder messages;
    Pedidos p(nullptr);
    // Drops what was recorded while the dialog was being built, so that the lists below hold only
    // the answers to the clicks.
    messages.clear();
    clicar(p, "on_pushButton_marcarcozinha_clicked");
    clicar(p, "on_pushButton_marcarcozinha_2_clicked");
    clicar(p, "on_pushButton_entrega_clicked");
    clicar(p, "on_pushButton_finalizar_clicked");
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Cozinha não selecionado!"),
                                            QStringLiteral("Pedido não selecionado!"),
                                            QStringLiteral("Retirada não selecionado!"),
                                            QStringLiteral("Favor selecionar um pedido para entrega!")}));
    QCOMPARE(messages.titles(), (QStringList{QStringLiteral("Erro!"), QStringLiteral("Erro de seleção!"),
                                             QStringLiteral("Erro!"), QStringLiteral("Erro de seleção!")}));
    // A courier chosen, nothing selected.
    messages.clear();
    auto *entrega = child<QComboBox>(&p, "comboBox_entrega");
    entrega->setCurrentIndex(1);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user; it is sent by hand so that the dialog learns of the courier.
    emit entrega->activated(1);
    clicar(p, "on_pushButton_entrega_clicked");
    // The same button complained about the missing courier before; with one chosen, the check goes
    // on to the missing order.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor selecionar um pedido para entrega!")});
    // A cook chosen, no order clicked: nothing happens.
    messages.clear();
    auto *cozinha = child<QComboBox>(&p, "comboBox_cozinha");
    cozinha->setCurrentIndex(1);
    emit cozinha->activated(1);
    clicar(p, "on_pushButton_marcarcozinha_clicked");
    QCOMPARE(messages.count(), 0);
}

void TestQuadroPedidos::cancelButton_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("mensagens");
    // A cashier has to pass the password prompt first, and leaving it ends the cancellation with a
    // single message. An administrator goes straight to the confirmation, and the missing
    // selection is noticed only after it.
    QTest::newRow("cashier, prompt cancelled") << int(Role::Caixa) << QStringList{QStringLiteral("Senha Incorreta")};
    QTest::newRow("administrator, nothing selected")
        << int(Role::Admin)
        << QStringList{QStringLiteral("Cancelar Pedidos.\nConfirma?"),
                       QStringLiteral("Favor selecionar um pedido para cancelar!")};
}

void TestQuadroPedidos::cancelButton()
{
    QFETCH(int, tipo);
    QFETCH(QStringList, mensagens);
    user_tipo = tipo;
    MessageRecorder messages;
    Pedidos p(nullptr);
    messages.clear();
    if (tipo == Role::Caixa)
        whenModal<PassWord>([](PassWord *d) { d->reject(); });
    clicar(p, "on_pushButton_cancela_clicked");
    QCOMPARE(messages.texts(), mensagens);
}

void TestQuadroPedidos::stagePrinters()
{
    MessageRecorder messages;
    Pedidos p(nullptr);
    messages.clear();
    auto *combo = child<QComboBox>(&p, "comboBox_imprimir_final");
    QCOMPARE(combo->itemText(0), QStringLiteral("Sem Impressora"));
    const int balcao = combo->findText(QStringLiteral("Balcão"));
    // findText() gives -1 for a missing entry and 0 is "Sem Impressora", so only a position above
    // 0 is a real printer.
    QVERIFY(balcao > 0);
    combo->setCurrentIndex(balcao);
    emit combo->activated(balcao);
    // The choice is stored at once, for this station and for the button code of this stage, with
    // the printer's id rather than its name.
    QCOMPARE(count(QStringLiteral("select id_impressora from lugar_prt where cod_botao=5 and hostname='caixa01'")), 3);
    // Choosing "Sem Impressora" deletes the route instead of storing an empty one.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QCOMPARE(count(QStringLiteral("select count(*) from lugar_prt where cod_botao=5")), 0);
    QCOMPARE(messages.count(), 0);
    // Opened again, the routed printer is preselected.
    combo->setCurrentIndex(balcao);
    emit combo->activated(balcao);
    Pedidos outra(nullptr);
    QCOMPARE(child<QComboBox>(&outra, "comboBox_imprimir_final")->currentText(), QStringLiteral("Balcão"));
    // Routes are kept for each stage: the one stored for the final stage must not show up in
    // another box.
    QCOMPARE(child<QComboBox>(&outra, "comboBox_imprimir_entrada")->currentText(), QStringLiteral("Sem Impressora"));
}

// Supplies the main function with a QApplication, which the dialogs need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestQuadroPedidos)
#include "tst_quadropedidos.moc"
