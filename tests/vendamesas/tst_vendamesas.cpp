// The sales screen's tables tab and the dialog that moves lines between
// tables, on the private MariaDB: the open tables and their lines, line
// corrections (weighed lines keep their grams) with the supervisor rule,
// the bill, the deletion and reopening of a table by the roles allowed,
// moves of item groups and of whole tables with the release of an emptied
// table, and the waiter's table picker.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "checkout/alteraitem.h"
#include "checkout/fechamentoconta.h"
#include "checkout/mesa.h"
#include "checkout/mudarmesa.h"
#include "sales/moveitem.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
// Cart rows written by the waiter test carry this name, and init() puts the same one in the global
// hostname that ReadCart is called with. The two have to agree for the rows to be found.
const QString kHost = QStringLiteral("caixa01");
// Every time the tests store is counted from this fixed moment, not from the real clock: a table
// opened by openTable() starts 1800 s earlier, at 19:30, and its lines are stamped 600 s earlier,
// at 19:50.
const QDateTime kNow(QDate(2022, 3, 15), QTime(20, 0));
// Ids of the two users that initTestCase() inserts. The tests change the role through user_tipo
// alone, so even the waiter tests write their rows under this id.
constexpr int kCaixa = 7;
constexpr int kGerente = 8;
// Catalogue entries: two pizza flavours (40 and 50), an edge (8), a soda (6)
// and a salad sold by the kilo (60 per kg).
constexpr int Calabresa = 1, Mussarela = 2, Borda = 4, Refri = 3, Salada = 5;

// The supervisor prompt answered with the manager's password, or cancelled.
void answerSupervisor(bool autoriza)
{
    // An empty user name stands for the cancelled prompt. The password has to be the one hashed
    // for "ger" in initTestCase(). Call this before the action that opens the prompt, since that
    // action blocks until the prompt is closed.
    TestHelpers::answerPassWord(autoriza ? QStringLiteral("ger") : QString(), QStringLiteral("g9"));
}

// The next line editor takes this quantity and note and is confirmed.
void answerLineEdit(double quantidade, const QString &obs = QString(), bool mudaObs = false)
{
    // The values are captured by copy because the lambda runs later, when the editor opens and
    // this function has already returned. One call serves one editor, so a test that edits twice
    // calls it twice.
    whenModal<AlteraItem>([quantidade, obs, mudaObs](AlteraItem *d) {
        child<QDoubleSpinBox>(d, "spinBox_qtde")->setValue(quantidade);
        // Without the flag the note field is left as the editor filled it, so a test of the
        // quantity alone does not also blank the note.
        if (mudaObs)
            child<QLineEdit>(d, "lineEdit_obs")->setText(obs);
        child<QPushButton>(d, "pushButton_ok")->click();
    });
}

// One row of pedido_detalhe for openTable() to insert. Rows with the same hora belong to one item:
// a two-flavour pizza with an edge is three rows sharing hora 100, the flavours with fracao 2.
// Each flavour row holds the full number of pizzas, so one pizza is 1 and 1, not a half each.
struct Linha {
    int cardapio;
    double qtde;
    double preco;
    // Serves as the key of the item group, not as a time of day. Two separate items on one table
    // need different values, or a correction or a move takes them together.
    int hora;
    QString obs;
    int fracao = 1; // flavours of the item the line belongs to
};

// Gives null when the view has no model or one of another type, so linhaDe() checks the pointer
// before it loops.
QSqlQueryModel *mesasDe(Venda &v)
{
    return qobject_cast<QSqlQueryModel *>(child<QTableView>(&v, "tableView_mesas")->model());
}

// Column 1 of the list holds the table number. The result is a row of the list as last read, and
// -1 means the table is not listed, which is how a test proves that a table has left it.
int linhaDe(Venda &v, int numMesa)
{
    QSqlQueryModel *m = mesasDe(v);
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 1).data().toInt() == numMesa)
            return r;
    return -1;
}

// Reads the list, clicks the table and leaves exactly its cell selected.
void escolheMesa(Venda &v, int numMesa)
{
    // The list is read first because the row is looked up in the model: a table opened after the
    // last reading would not be found.
    QMetaObject::invokeMethod(&v, "on_pushButton_lermesas_clicked");
    auto *view = child<QTableView>(&v, "tableView_mesas");
    const int row = linhaDe(v, numMesa);
    // The check returns from this helper alone. The failure is recorded, but the calling test goes
    // on to its next statement.
    QVERIFY2(row >= 0, "mesa não listada");
    const QModelIndex cell = view->model()->index(row, 1);
    // Selecting through the selection model emits no clicked signal, so the slot is called by hand
    // on the next line. ClearAndSelect drops any earlier choice, which matters because the bill
    // and the deletion accept one selected table only.
    view->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    QMetaObject::invokeMethod(&v, "on_tableView_mesas_clicked", Q_ARG(QModelIndex, cell));
}

// invokeMethod merely returns false for a slot that does not exist. Checking the result turns a
// renamed slot into a failure that shows the slot's name.
void invoke(Venda &v, const char *slot)
{
    QVERIFY2(QMetaObject::invokeMethod(&v, slot), slot);
}

// Rounds to whole grams so that the result can be compared with a literal. A stored 0.350 that
// came back as 0.34999999 would be 349.99999 after the multiplication, 350 after rounding and
// exactly 0.35 after the division.
double qtdeDe(int idLinha)
{
    return std::round(scalar(QStringLiteral("select qtde from pedido_detalhe where id_pedidodetalhe=%1").arg(idLinha))
                          .toDouble()
                      * 1000.0)
           / 1000.0;
}
} // namespace

// QtTest calls initTestCase() once, then init() and cleanup() around each test and around each row
// of a _data function. The tests share one database and the application's globals, so whatever a
// test changes there must be put back by init(). The catalogue and the users are written once and
// must not be altered by a test.
class TestVendaMesas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listAndLinesOfATable();
    void clickRepairsTheStoredTotal();
    void billNeedsOneTable();
    void billOpensForTheChosenTable();

    void lineCorrectionKeepsFractions_data();
    void lineCorrectionKeepsFractions();
    void lineCorrectionOfAMainItemChangesItsGroup();
    void lineCorrectionTag48_data();
    void lineCorrectionTag48();
    void lastLineRemovedDeletesTheTable();
    void refusedLineWriteIsReported();

    void deleteTable();
    void reopenByAllowedRoles_data();
    void reopenByAllowedRoles();
    void buttonsNeedAClickedTable();

    void moveItemGroupKeepsQuantities();
    void moveAllReleasesTheTable();
    void moveRefusals();
    void moveFailureRollsBack();

    void waiterStartsAtTheTablePicker();
    void waiterNextRoundGoesToTheSameTable();
    void tableNamedAsATableWithoutTabs_data();
    void tableNamedAsATableWithoutTabs();

private:
    // A negative total, the default, stores the plain sum of the lines. Passing a total plants a
    // stored value of the test's choice, such as the 90 that a click has to correct to 50.
    int openTable(int num, int pessoas, const QList<Linha> &linhas, double total = -1);
    int pedidoDe(int num);

    TestDatabase m_db;
    // Holds the settings file named in GESTAO_INI. As a member it lives as long as the test
    // object, and the directory is deleted with it.
    QTemporaryDir m_dir;
};

// The order counts: the settings path is set before the first setting is written, the iteration
// count is written before the password is hashed, and the database is opened before the catalogue
// and the users go in.
void TestVendaMesas::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // A low iteration count keeps the hashing of the manager's password, and each check of it,
    // quick.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    // Item, price and menu entry share one id from 1 to 5, so the constants at the top name the
    // same product in all three tables. The prices here are the ones the expected totals are
    // worked out from: 0.350 kg of salad at 60 is 21.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida'),(3,'Borda'),(4,'Salada');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata'),(3,'Única'),(4,'Kg');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1,1,'PIZZA CALABRESA','','2'),(2,1,'PIZZA MUSSARELA','','2'),(3,2,'REFRIGERANTE','','2'),"
        " (4,3,'BORDA CHEDDAR','','2'),(5,4,'SALADA','','2');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel) values"
        " (1,1,1,'101',40,1,127,1,0),(2,2,1,'102',50,1,127,1,0),(3,3,2,'201',6,1,127,1,0),(4,4,3,'401',8,1,127,1,0),"
        " (5,5,4,'501',60,1,127,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,2,1,0),(2,'Bebidas',1,1,2,0),(3,'Bordas',2,1,1,0),(4,'Saladas',1,1,3,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,2,3),(4,3,4),(5,4,5)")));
    // A prepared query carries the computed hash as a bound value. Only the manager gets a
    // password; the cashier's is left empty.
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, password, ativo) values"
                             " (:c,'caixa','Caixa',4,'',1), (:g,'ger','Gerente',2,:p,1)"));
    q.bindValue(QStringLiteral(":c"), kCaixa);
    q.bindValue(QStringLiteral(":g"), kGerente);
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY(q.exec());
}

void TestVendaMesas::init()
{
    // config is emptied too, so a tag 48 saved by one data row does not reach the next. The
    // catalogue and usuario are not in the list and keep what initTestCase() wrote.
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("config"), QStringLiteral("pedido"),
                        QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"), QStringLiteral("mesa"),
                        QStringLiteral("alteracao"), QStringLiteral("defmesa"), QStringLiteral("fila_impressao")}));
    // A trigger of this name still present from a run that was cut short would act on this test's
    // writes. "if exists" keeps the usual case, no trigger, from being an error.
    run(QStringLiteral("drop trigger if exists tst_recusa"));
    Clock::set(kNow);
    // Each test starts as the cashier. Tests that need another role change user_tipo themselves
    // and rely on this reset instead of restoring it.
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    hostname = kHost;
    tipoloja = 0;
    config = 0;
    // Ten tables and no tabs. The loop below writes one defmesa row per table, numbered 1 to 10,
    // so that the count and the rows agree.
    Qtde_mesas = 10;
    Base_comanda = 100;
    Qtde_comandas = 0;
    consignacao = false;
    libsat = 0;
    modoSpooler = 0;
    for (int n = 1; n <= Qtde_mesas; ++n)
        QVERIFY(m_db.exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (%1, '%1', '')").arg(n)));
}

void TestVendaMesas::cleanup()
{
    // Replaces kNow with a null date-time, so the fixed moment does not outlive the test; init()
    // sets it again for the next one.
    Clock::set(QDateTime());
}

// Opens table num with the given lines and returns its id_mesa, or 0 when the table could not be
// created. The table and its order are created by QueryUtility; the opening time, the lines and
// the order's amounts are then written straight to the database, without the sales screen's own
// calculations.
int TestVendaMesas::openTable(int num, int pessoas, const QList<Linha> &linhas, double total)
{
    if (!QueryUtility::criarMesa(nullptr, num))
        return 0;
    const int idMesa = QueryUtility::checkMesa(num);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    // A non-zero abertura_mesa marks the table as occupied. The tests recognise a free table by
    // abertura_mesa=0 together with fechamento_mesa=0.
    run(QStringLiteral("update mesa set abertura_mesa=%1, num_pessoas=%2 where id_mesa=%3")
            .arg(kNow.addSecs(-1800).toSecsSinceEpoch())
            .arg(pessoas)
            .arg(idMesa));
    // Price times quantity, line by line, with no rule for flavours: a pizza of 40 and 50 adds up
    // to 90 here, while the screen charges 50.
    double soma = 0;
    for (const Linha &l : linhas) {
        // Each arg() fills the lowest-numbered marker left, so fracao, marked %9, is passed last
        // although it stands fourth in the row. The note goes into the SQL text between quotes, so
        // a note used in a test may contain neither a quote nor a percent sign followed by a
        // digit.
        run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, fracao, obs, hora, comanda, preco,"
                           " id_usuario) values (%1,%2,%3,%9,'%4',%5,%6,%7,%8)")
                .arg(pedido)
                .arg(l.cardapio)
                .arg(l.qtde)
                .arg(l.obs)
                .arg(l.hora)
                .arg(kNow.addSecs(-600).toSecsSinceEpoch())
                .arg(l.preco)
                .arg(kCaixa)
                .arg(l.fracao));
        soma += l.preco * l.qtde;
    }
    // Discount and voucher are planted with non-zero values so that a test can see a correction or
    // a move set them back to 0.
    run(QStringLiteral("update pedido set status=1, total=%1, desconto=3, voucher=1 where id_pedido=%2")
            .arg(total < 0 ? soma : total)
            .arg(pedido));
    return idMesa;
}

// Goes from the number to the table's present occupation and from there to its order. Keep the
// result in a variable before an action that may release the table, because afterwards the number
// leads to a different row.
int TestVendaMesas::pedidoDe(int num)
{
    return QueryUtility::checkPedidoMesa(QueryUtility::checkMesa(num));
}

// ---------------------------------------------------------------- the list

void TestVendaMesas::listAndLinesOfATable()
{
    // Table 5 is opened before table 2, so a list in order of creation would read 5, 2 and fail
    // the comparison below.
    openTable(5, 3, {{Refri, 2, 6, 100, QString()}});
    openTable(2, 1, {{Refri, 1, 6, 101, QString()}});
    MessageRecorder messages;
    Venda v(nullptr);
    invoke(v, "on_pushButton_lermesas_clicked");
    QSqlQueryModel *m = mesasDe(v);
    QVERIFY(m);
    // Only the open tables, by number; free ones are not listed.
    QCOMPARE(TestHelpers::modelColumn(*m, 1), (QStringList{"2", "5"}));
    // The tests read columns by position: 1 is the number, 5 the total and 10 the state of the
    // bill. A column inserted in the query shifts them, and these header checks show it first.
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Total\n(R$)"));
    QCOMPARE(m->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Conta"));
    auto *view = child<QTableView>(&v, "tableView_mesas");
    for (int c : {0, 4, 7})
        QVERIFY(view->isColumnHidden(c));
    QVERIFY(!view->isColumnHidden(8));

    escolheMesa(v, 5);
    auto *grid = child<QTableWidget>(&v, "tableWidget_mesadetalhe");
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("2"));
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("REFRIGERANTE"));
    // Reading the list and choosing a table must not raise any message box.
    QCOMPARE(messages.count(), 0);
}

// The order is stored with 90, the plain sum of the two flavours. Choosing the table has to
// correct both the pedido row and the figure shown in the list, which is why the value is checked
// in the two places.
void TestVendaMesas::clickRepairsTheStoredTotal()
{
    // A two-flavour pizza costs its dearest flavour once: 50, not 90.
    openTable(5, 2, {{Calabresa, 1, 40, 100, QString(), 2}, {Mussarela, 1, 50, 100, QString(), 2}}, 90);
    MessageRecorder messages;
    Venda v(nullptr);
    escolheMesa(v, 5);
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedidoDe(5))).toDouble(), 50.0);
    QCOMPARE(mesasDe(v)->index(linhaDe(v, 5), 5).data().toDouble(), 50.0);
}

void TestVendaMesas::billNeedsOneTable()
{
    MessageRecorder messages;
    Venda v(nullptr);
    // An empty list is read again first.
    QMetaObject::invokeMethod(&v, "on_tableView_mesas_doubleClicked", Q_ARG(QModelIndex, QModelIndex()));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Não temos mesas com conta em aberto!")});
    // Drops the first message, so the comparisons below see just what the second double-click
    // produced.
    messages.clear();
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    openTable(6, 2, {{Refri, 1, 6, 101, QString()}});
    invoke(v, "on_pushButton_lermesas_clicked");
    auto *view = child<QTableView>(&v, "tableView_mesas");
    // With both tables selected the slot still receives a valid index for one of them. The bill
    // has to be refused on the number of tables selected, not on the index passed in.
    view->selectAll();
    QMetaObject::invokeMethod(&v, "on_tableView_mesas_doubleClicked", Q_ARG(QModelIndex, view->model()->index(0, 1)));
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Fechar conta")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor Selecionar uma mesa!")});
}

// Table 5 is open as well and comes first in the list, so a bill opened for the first row instead
// of the chosen one would show 5.
void TestVendaMesas::billOpensForTheChosenTable()
{
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    const int mesa7 = openTable(7, 4, {{Refri, 2, 6, 101, QString()}});
    MessageRecorder messages;
    Venda v(nullptr);
    escolheMesa(v, 7);
    // Despite its name it receives the table number read from the dialog's label. The initial 0
    // makes the test fail if the dialog does not open.
    int pedidoNoDialogo = 0;
    whenModal<FechamentoConta>([&pedidoNoDialogo](FechamentoConta *f) {
        pedidoNoDialogo = child<QLabel>(f, "label_nummesa")->text().toInt();
        // The double-click slot is blocked in the dialog, and closing it lets the slot, and with
        // it the test, go on.
        f->close();
    });
    auto *view = child<QTableView>(&v, "tableView_mesas");
    // value(0) yields an invalid index when nothing is selected, where indexing an empty list
    // would be out of range.
    QMetaObject::invokeMethod(&v, "on_tableView_mesas_doubleClicked",
                              Q_ARG(QModelIndex, view->selectionModel()->selectedIndexes().value(0)));
    QCOMPARE(pedidoNoDialogo, 7);
    // Closed without payment: the table stays open.
    QCOMPARE(scalar(QStringLiteral("select fechamento_mesa from mesa where id_mesa=%1").arg(mesa7)).toInt(), 0);
}

// ---------------------------------------------------------------- corrections

void TestVendaMesas::lineCorrectionKeepsFractions_data()
{
    // guardada is the quantity stored, nova the one typed in; total and saldo are the results
    // expected in the order and in the change log.
    QTest::addColumn<int>("cardapio");
    QTest::addColumn<double>("guardada");
    QTest::addColumn<double>("nova");
    QTest::addColumn<bool>("mudaObs");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("saldo");
    // A weighed salad whose note alone is corrected keeps its 350 g.
    QTest::newRow("note of 0.350 kg") << Salada << 0.350 << 0.350 << true << 21.0 << 0.0;
    // 0.500 kg at 60 gives 30, and the log's difference is 0.500 - 0.350 = 0.150.
    QTest::newRow("0.350 kg to 0.500 kg") << Salada << 0.350 << 0.500 << false << 30.0 << 0.150;
    // A product sold by the piece: 3 at 6 gives 18, and the difference is 3 - 1 = 2.
    QTest::newRow("whole quantity") << Refri << 1.0 << 3.0 << false << 18.0 << 2.0;
}

// Corrects one line through the editor and checks what the editor showed, the line, the order and
// the log row in turn.
void TestVendaMesas::lineCorrectionKeepsFractions()
{
    QFETCH(int, cardapio);
    QFETCH(double, guardada);
    QFETCH(double, nova);
    QFETCH(bool, mudaObs);
    QFETCH(double, total);
    QFETCH(double, saldo);
    // Has to repeat the catalogue price, because the expected totals in the data rows are worked
    // out from it.
    const double preco = cardapio == Salada ? 60 : 6;
    openTable(5, 2, {{cardapio, guardada, preco, 100, QStringLiteral("sem sal")}});
    const int pedido = pedidoDe(5);
    // The order has a single line, so the query needs no condition. The queries on obs and
    // alteracao below rely on the same.
    const int linha = scalar(QStringLiteral("select id_pedidodetalhe from pedido_detalhe")).toInt();
    MessageRecorder messages;
    Venda v(nullptr);
    escolheMesa(v, 5);
    // -1 is a value the editor cannot have shown in these rows, so the comparisons fail if it
    // never opened.
    double mostrada = -1;
    int decimais = -1;
    // Capturing by reference is sound here because the editor opens and closes inside the
    // double-click call below, while these variables still exist.
    whenModal<AlteraItem>([&](AlteraItem *d) {
        auto *spin = child<QDoubleSpinBox>(d, "spinBox_qtde");
        mostrada = spin->value();
        decimais = spin->decimals();
        spin->setValue(nova);
        if (mudaObs)
            child<QLineEdit>(d, "lineEdit_obs")->setText(QStringLiteral("com sal"));
        child<QPushButton>(d, "pushButton_ok")->click();
    });
    QMetaObject::invokeMethod(&v, "on_tableWidget_mesadetalhe_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&v, "tableWidget_mesadetalhe")->model()->index(0, 0)));
    QCOMPARE(mostrada, guardada);
    // Weighed goods are edited with three decimals, down to the gram, and goods sold by the piece
    // with none. An editor without decimals could not hold 0.350.
    QCOMPARE(decimais, cardapio == Salada ? 3 : 0);
    QCOMPARE(qtdeDe(linha), nova);
    QCOMPARE(scalar(QStringLiteral("select obs from pedido_detalhe")).toString(),
             mudaObs ? QStringLiteral("com sal") : QStringLiteral("sem sal"));
    // The order is back in entry with its new total; discount and voucher
    // go, as on every correction.
    QSqlQuery q(QStringLiteral("select total, status, desconto, voucher from pedido where id_pedido=%1").arg(pedido));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), total);
    QCOMPARE(q.value(1).toInt(), 1);
    // openTable() stored a discount of 3 and a voucher of 1, so the zeros here and on the next
    // line come from the correction.
    QCOMPARE(q.value(2).toDouble(), 0.0);
    QCOMPARE(q.value(3).toDouble(), 0.0);
    QSqlQuery log(QStringLiteral("select quantOrg, quantFinal, saldo, userCaixa from alteracao"));
    QVERIFY(log.next());
    // The log keeps the old quantity, the new one and new minus old. A correction of the note
    // alone is logged as well, with a difference of 0.
    QCOMPARE(log.value(0).toDouble(), guardada);
    QCOMPARE(log.value(1).toDouble(), nova);
    QCOMPARE(log.value(2).toDouble(), saldo);
    QCOMPARE(log.value(3).toString(), QStringLiteral("caixa"));
    QCOMPARE(messages.count(), 0);
}

// The three rows with hora 100 are one pizza with its edge. Editing the first flavour, row 0 of
// the grid, must carry quantity and note to all three and leave the soda, hora 200, at 1. The new
// total is 100 + 16 + 6 = 122.
void TestVendaMesas::lineCorrectionOfAMainItemChangesItsGroup()
{
    openTable(5, 2,
              {{Calabresa, 1, 40, 100, QString(), 2}, {Mussarela, 1, 50, 100, QString(), 2}, {Borda, 1, 8, 100, QString()},
               {Refri, 1, 6, 200, QString()}});
    MessageRecorder messages;
    Venda v(nullptr);
    escolheMesa(v, 5);
    answerLineEdit(2, QStringLiteral("bem assada"), true);
    QMetaObject::invokeMethod(&v, "on_tableWidget_mesadetalhe_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&v, "tableWidget_mesadetalhe")->model()->index(0, 0)));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where hora=100 and qtde=2 and obs='bem assada'")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where hora=200 and qtde=1")), 1);
    // Two pizzas at the dearest flavour, two edges and the soda.
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedidoDe(5))).toDouble(),
             2 * 50.0 + 2 * 8.0 + 6.0);
}

// The rows cross the value of tag 48 with the user's role. Only a cashier with the tag at exactly
// "SIM" is asked for a password.
void TestVendaMesas::lineCorrectionTag48_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("papel");
    QTest::addColumn<int>("senha"); // -1 none asked, 0 wrong, 1 right
    QTest::addColumn<bool>("altera");
    QTest::newRow("cashier, tag SIM, wrong password") << "SIM" << int(Role::Caixa) << 0 << false;
    QTest::newRow("cashier, tag SIM, manager's password") << "SIM" << int(Role::Caixa) << 1 << true;
    // The lower-case value does not switch the rule on: no prompt appears and the line is changed.
    QTest::newRow("cashier, tag sim in lower case") << "sim" << int(Role::Caixa) << -1 << true;
    QTest::newRow("manager, tag SIM") << "SIM" << int(Role::Gerente) << -1 << true;
    // The waiter is turned away outright, with neither a prompt nor an editor.
    QTest::newRow("waiter") << "" << int(Role::Garcom) << -1 << false;
}

// Watches for two dialogs in one double-click, the password prompt and then the line editor, and
// compares which of them opened with what the data row expects.
void TestVendaMesas::lineCorrectionTag48()
{
    QFETCH(QString, tag);
    QFETCH(int, papel);
    QFETCH(int, senha);
    QFETCH(bool, altera);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SenhaCorrigeMesa, tag));
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    MessageRecorder messages;
    Venda v(nullptr);
    escolheMesa(v, 5);
    // The role is changed after the screen is built and the table chosen. A waiter's role set
    // earlier would open the table picker while Venda is being constructed.
    user_tipo = papel;
    bool pediuSenha = false;
    if (senha >= 0)
        whenModal<PassWord>([&pediuSenha, senha](PassWord *p) {
            pediuSenha = true;
            // The rows called "wrong password" are played by cancelling the prompt, not by typing
            // a false password.
            if (senha == 0) {
                child<QPushButton>(p, "pushButton_cancelar")->click();
                return;
            }
            auto *combo = child<QComboBox>(p, "comboBox_user");
            // findText() gives -1 for a missing user; qMax turns that into the first entry, so the
            // index handed to the slot is never negative. setCurrentIndex() does not emit
            // activated, hence the explicit call that follows.
            combo->setCurrentIndex(qMax(0, combo->findText(QStringLiteral("ger"))));
            QMetaObject::invokeMethod(p, "on_comboBox_user_activated", Q_ARG(int, combo->currentIndex()));
            p->findChild<QLineEdit *>()->setText(QStringLiteral("g9"));
            child<QPushButton>(p, "pushButton_ok")->click();
        });
    bool abriuEditor = false;
    // Where no editor is expected the watcher gets 300 instead of 20000, so it does not wait long
    // for a dialog that should not come. QPointer turns null if the timer is deleted before
    // stopWatching() is called.
    const QPointer<QTimer> editor = whenModal<AlteraItem>([&abriuEditor](AlteraItem *d) {
        abriuEditor = true;
        child<QDoubleSpinBox>(d, "spinBox_qtde")->setValue(4);
        child<QPushButton>(d, "pushButton_ok")->click();
    }, senha == 0 || !altera ? 300 : 20000);
    QMetaObject::invokeMethod(&v, "on_tableWidget_mesadetalhe_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&v, "tableWidget_mesadetalhe")->model()->index(0, 0)));
    // The double click's work is done: the editor would have opened in it.
    stopWatching(editor);
    QCOMPARE(pediuSenha, senha >= 0);
    QCOMPARE(abriuEditor, altera);
    // 4 is typed by the watcher and nowhere else in this test, so a row with it proves that the
    // edit was saved.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where qtde=4")), altera ? 1 : 0);
    if (senha == 0)
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Senha Incorreta")});
}

// A quantity of 0 means deleting the line, after a question. The first round answers no and must
// leave the line in place; the second answers yes, and since it was the only line, the table and
// its order go as well.
void TestVendaMesas::lastLineRemovedDeletesTheTable()
{
    const int idMesa = openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    // Read now because after the deletion number 5 no longer leads to this order, and the test
    // still has to prove that the row is gone.
    const int pedido = pedidoDe(5);
    MessageRecorder messages;
    Venda v(nullptr);
    user_tipo = Role::Gerente;
    escolheMesa(v, 5);
    // "Não" first: nothing changes.
    answerLineEdit(0);
    messages.answerNao();
    QMetaObject::invokeMethod(&v, "on_tableWidget_mesadetalhe_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&v, "tableWidget_mesadetalhe")->model()->index(0, 0)));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma apagar REFRIGERANTE?")});
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 1);

    messages.clear();
    // The first editor has used up the earlier call, so the second round needs its own.
    answerLineEdit(0);
    messages.answerSim();
    QMetaObject::invokeMethod(&v, "on_tableWidget_mesadetalhe_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&v, "tableWidget_mesadetalhe")->model()->index(0, 0)));
    QVERIFY(messages.sawText(QStringLiteral("Mesa Apagada!")));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from mesa where id_mesa=%1").arg(idMesa)), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=%1").arg(pedido)), 0);
    // Number 5 is a free table again.
    QCOMPARE(count(QStringLiteral("select count(*) from mesa where num_mesa=5 and fechamento_mesa=0"
                                  " and abertura_mesa=0")),
             1);
    // -1 shows that the screen has read its list again and not merely changed the database.
    QCOMPARE(linhaDe(v, 5), -1);
}

// An update refused by the database must show one error and leave nothing behind: the quantity
// stays at 1 and no log row is written for a change that did not happen.
void TestVendaMesas::refusedLineWriteIsReported()
{
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    MessageRecorder messages;
    Venda v(nullptr);
    user_tipo = Role::Gerente;
    escolheMesa(v, 5);
    // Refuses updates alone and is set up after the table is opened and chosen, so that only the
    // correction meets it.
    TestHelpers::RefuseWrites recusa(QStringLiteral("pedido_detalhe"), TestHelpers::RefuseWrites::Update);
    QVERIFY(recusa.ok());
    answerLineEdit(3);
    QMetaObject::invokeMethod(&v, "on_tableWidget_mesadetalhe_doubleClicked",
                              Q_ARG(QModelIndex, child<QTableWidget>(&v, "tableWidget_mesadetalhe")->model()->index(0, 0)));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where qtde=1")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from alteracao")), 0);
}

// ---------------------------------------------------------------- tables

void TestVendaMesas::deleteTable()
{
    const int idMesa = openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    openTable(6, 2, {{Refri, 1, 6, 101, QString()}});
    MessageRecorder messages;
    Venda v(nullptr);
    user_tipo = Role::Gerente;
    // The list is read but nothing is selected, so the button has rows to work on and must still
    // refuse.
    invoke(v, "on_pushButton_lermesas_clicked");
    invoke(v, "on_pushButton_apagarMesa_clicked");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Selecione somente uma mesa!")});

    messages.clear();
    escolheMesa(v, 5);
    messages.answerSim();
    invoke(v, "on_pushButton_apagarMesa_clicked");
    // Both the question and the notice are expected, in this order and with nothing else between
    // them.
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Confirma Apagar mesa?"), QStringLiteral("Mesa Apagada!")}));
    QCOMPARE(count(QStringLiteral("select count(*) from mesa where id_mesa=%1").arg(idMesa)), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 1);
    QCOMPARE(TestHelpers::modelColumn(*mesasDe(v), 1), QStringList{"6"});
}

void TestVendaMesas::reopenByAllowedRoles_data()
{
    // A cashier may reopen freely while tag 48 is empty and needs the manager's password when it
    // is "SIM"; the manager is not asked, and the waiter is refused without a prompt.
    QTest::addColumn<int>("papel");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("senha"); // -1 none asked, 0 wrong, 1 right
    QTest::addColumn<bool>("reaberta");
    QTest::newRow("manager") << int(Role::Gerente) << "SIM" << -1 << true;
    QTest::newRow("cashier without tag 48") << int(Role::Caixa) << "" << -1 << true;
    QTest::newRow("cashier, tag 48, manager's password") << int(Role::Caixa) << "SIM" << 1 << true;
    QTest::newRow("cashier, tag 48, wrong password") << int(Role::Caixa) << "SIM" << 0 << false;
    QTest::newRow("waiter") << int(Role::Garcom) << "" << -1 << false;
}

void TestVendaMesas::reopenByAllowedRoles()
{
    QFETCH(int, papel);
    QFETCH(QString, tag);
    QFETCH(int, senha);
    QFETCH(bool, reaberta);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SenhaCorrigeMesa, tag));
    const int idMesa = openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    // block=1 is what the list shows as FECHADA. Service charge and cover are set to 1 as well, so
    // that a reopening which cleared block alone would be noticed.
    run(QStringLiteral("update mesa set block=1, taxaservico=1, couvert=1 where id_mesa=%1").arg(idMesa));
    MessageRecorder messages;
    Venda v(nullptr);
    escolheMesa(v, 5);
    QCOMPARE(mesasDe(v)->index(linhaDe(v, 5), 10).data().toString(), QStringLiteral("FECHADA"));
    // Changed only now because a screen built for a waiter would start with the table picker.
    user_tipo = papel;
    // The prompt is prepared only for rows that expect one, and before the button is pressed,
    // since the press blocks while the prompt is open.
    if (senha >= 0)
        answerSupervisor(senha == 1);
    messages.answerSim();
    invoke(v, "on_pushButton_reabrirMesa_clicked");
    QSqlQuery q(QStringLiteral("select block, taxaservico, couvert from mesa where id_mesa=%1").arg(idMesa));
    QVERIFY(q.next());
    // The three fields change together or not at all: all 0 after a reopening, all still 1 after a
    // refusal.
    QCOMPARE(q.value(0).toInt(), reaberta ? 0 : 1);
    QCOMPARE(q.value(1).toInt(), reaberta ? 0 : 1);
    QCOMPARE(q.value(2).toInt(), reaberta ? 0 : 1);
    if (reaberta)
        QCOMPARE(mesasDe(v)->index(linhaDe(v, 5), 10).data().toString(), QStringLiteral("ABERTA"));
    if (senha == 0)
        QVERIFY(messages.sawText(QStringLiteral("Senha Incorreta ou Usuário não permitido")));
}

void TestVendaMesas::buttonsNeedAClickedTable()
{
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    MessageRecorder messages;
    Venda v(nullptr);
    user_tipo = Role::Gerente;
    // Fills the list without choosing a row, so each button below has to notice the missing
    // selection for itself.
    invoke(v, "on_pushButton_lermesas_clicked");
    // Nothing clicked: no table or order 0 is acted on.
    invoke(v, "on_pushButton_mudarmesa_clicked");
    invoke(v, "on_pushButton_reabrirMesa_clicked");
    invoke(v, "on_pushButton_comanda_clicked");
    // One message per button, in the order pressed; each button has its own wording.
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Selecione 1 mesa!"), QStringLiteral("Selecione somente uma mesa!"),
                                           QStringLiteral("Selecione mesa e linha da comanda!")}));
    QCOMPARE(count(QStringLiteral("select count(*) from mesa where num_mesa=0")), 0);

    // A cell chosen without a click is the table acted on.
    messages.clear();
    auto *view = child<QTableView>(&v, "tableView_mesas");
    // Column 2 is selected instead of the number in column 1, and no click is sent, so the table
    // has to be found from the row of the selected cell.
    view->selectionModel()->select(view->model()->index(linhaDe(v, 5), 2), QItemSelectionModel::ClearAndSelect);
    // The table is closed directly in the database after the list was read. The condition on
    // fechamento_mesa limits the update to the occupation still open.
    run(QStringLiteral("update mesa set block=1 where num_mesa=5 and fechamento_mesa=0"));
    messages.answerSim();
    invoke(v, "on_pushButton_reabrirMesa_clicked");
    // abertura_mesa>0 makes sure that the occupied table was reopened and that it has not been
    // released to a free one.
    QCOMPARE(count(QStringLiteral("select count(*) from mesa where num_mesa=5 and block=0 and abertura_mesa>0")), 1);
}

// ---------------------------------------------------------------- moves

void TestVendaMesas::moveItemGroupKeepsQuantities()
{
    openTable(5, 2,
              {{Calabresa, 3, 40, 100, QString(), 2}, {Mussarela, 3, 50, 100, QString(), 2}, {Borda, 3, 8, 100, QString()},
               {Salada, 0.35, 60, 200, QString()}});
    openTable(7, 2, {{Refri, 1, 6, 300, QString()}});
    const int origem = pedidoDe(5), destino = pedidoDe(7);
    MessageRecorder messages;
    MoveItem dialog;
    dialog.setValues(nullptr);
    auto *esquerda = child<QComboBox>(&dialog, "comboBox_origem");
    auto *direita = child<QComboBox>(&dialog, "comboBox_destino");
    // Entry 0 is a caption and not a table, which is why a refused or released table sets the box
    // back to index 0 in the tests that follow.
    QCOMPARE(esquerda->itemText(0), QStringLiteral("Mesa/Comanda"));
    esquerda->setCurrentIndex(esquerda->findText(QStringLiteral("5")));
    // Setting the index in code does not emit activated, so the slot that reacts to the choice is
    // called by hand here and for the right-hand box.
    QMetaObject::invokeMethod(&dialog, "on_comboBox_origem_activated", Q_ARG(int, esquerda->currentIndex()));
    direita->setCurrentIndex(direita->findText(QStringLiteral("7")));
    QMetaObject::invokeMethod(&dialog, "on_comboBox_destino_activated", Q_ARG(int, direita->currentIndex()));
    auto *viewOrigem = child<QTableView>(&dialog, "tableView_origem");
    QCOMPARE(viewOrigem->model()->rowCount(), 4);
    QVERIFY(viewOrigem->isColumnHidden(2));
    QVERIFY(!viewOrigem->isColumnHidden(17));

    // A double-click on the second flavour moves the whole pizza.
    QMetaObject::invokeMethod(&dialog, "on_tableView_origem_doubleClicked", Q_ARG(QModelIndex, viewOrigem->model()->index(1, 4)));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1 and hora=100 and qtde=3")
                       .arg(destino)),
             3);
    // Only the salad, at hora 200, is left on table 5.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(origem)), 1);
    QCOMPARE(viewOrigem->model()->rowCount(), 1);
    QCOMPARE(child<QTableView>(&dialog, "tableView_destino")->model()->rowCount(), 4);
    // Both totals recomputed: 0.350 kg of salad, and three pizzas at the
    // dearest flavour with their edges and the soda.
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(origem)).toDouble(), 21.0);
    // 150 for the pizzas, 24 for the edges and 6 for the soda already there make 180.
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(destino)).toDouble(),
             3 * 50.0 + 3 * 8.0 + 6.0);
    // Table 7 started with a discount of 3, so the move clears it on the receiving order too.
    QCOMPARE(scalar(QStringLiteral("select desconto from pedido where id_pedido=%1").arg(destino)).toDouble(), 0.0);

    // The weighed line moves back left with its grams.
    QMetaObject::invokeMethod(&dialog, "on_tableView_origem_doubleClicked", Q_ARG(QModelIndex, viewOrigem->model()->index(0, 3)));
    // Compared as whole grams, so a small rounding difference in the stored fraction does not fail
    // the test.
    QCOMPARE(std::round(scalar(QStringLiteral("select qtde from pedido_detalhe where hora=200")).toDouble() * 1000), 350.0);
    QCOMPARE(messages.count(), 0);
}

// Moves everything from table 5 to table 7, first answering no and then yes, and follows what
// becomes of the emptied table, its payment and the two boxes.
void TestVendaMesas::moveAllReleasesTheTable()
{
    const int mesa5 = openTable(5, 2, {{Refri, 2, 6, 100, QString()}, {Calabresa, 1, 40, 101, QString()}});
    openTable(7, 3, {{Refri, 1, 6, 300, QString()}});
    openTable(8, 3, {{Refri, 1, 6, 400, QString()}});
    // Both orders are looked up before the move, because table 5's order is deleted by it.
    const int origem = pedidoDe(5), destino = pedidoDe(7);
    // A payment already taken at table 5 goes with its lines.
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto) values (%1, 10, 10, 1)")
                    .arg(origem)));
    MessageRecorder messages;
    MoveItem dialog;
    dialog.setValues(nullptr);
    auto *esquerda = child<QComboBox>(&dialog, "comboBox_origem");
    auto *direita = child<QComboBox>(&dialog, "comboBox_destino");
    esquerda->setCurrentIndex(esquerda->findText(QStringLiteral("5")));
    QMetaObject::invokeMethod(&dialog, "on_comboBox_origem_activated", Q_ARG(int, esquerda->currentIndex()));
    direita->setCurrentIndex(direita->findText(QStringLiteral("7")));
    QMetaObject::invokeMethod(&dialog, "on_comboBox_destino_activated", Q_ARG(int, direita->currentIndex()));

    messages.answerNao();
    child<QPushButton>(&dialog, "pushButton_moveDireita")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma mover TODOS itens da esquerda para a direita?")});
    // Answering no leaves both lines on the left.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(origem)), 2);

    messages.clear();
    messages.answerSim();
    child<QPushButton>(&dialog, "pushButton_moveDireita")->click();
    // The question is the only message: a successful move is not announced.
    QCOMPARE(messages.count(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(destino)), 3);
    // 2 x 6 + 40 from table 5 and 6 already at table 7 make 58.
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(destino)).toDouble(), 58.0);
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(destino)).toInt(), 1);
    // Table 5 is released: its occupation and order go, its number is free.
    QCOMPARE(count(QStringLiteral("select count(*) from mesa where id_mesa=%1").arg(mesa5)), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=%1").arg(origem)), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from mesa where num_mesa=5 and abertura_mesa=0"
                                  " and fechamento_mesa=0")),
             1);
    // The test stores one payment, so the query needs no condition. It must now point to the
    // receiving order, as its old order no longer exists.
    QCOMPARE(scalar(QStringLiteral("select id_pedido from formapagto")).toInt(), destino);
    // Neither side offers the released table any more.
    QCOMPARE(esquerda->findText(QStringLiteral("5")), -1);
    QCOMPARE(direita->findText(QStringLiteral("5")), -1);
    // The left box falls back to the caption because its table is gone, while the right box keeps
    // table 7. The last part of the test depends on this empty left side.
    QCOMPARE(esquerda->currentIndex(), 0);
    QCOMPARE(direita->currentText(), QStringLiteral("7"));
    // And a move without a left table does nothing.
    messages.clear();
    messages.answerSim();
    child<QPushButton>(&dialog, "pushButton_moveEsquerda")->click();
    QVERIFY(messages.sawText(QStringLiteral("Escolha as mesas da esquerda e da direita!")));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(destino)), 3);
    // A move made without a left table must not write lines to an order 0.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=0")), 0);
}

// Two choices are refused as soon as they are made, before any move: a table whose bill is closed,
// and the same table on both sides. The box concerned goes back to its caption.
void TestVendaMesas::moveRefusals()
{
    const int mesa5 = openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    openTable(7, 2, {{Refri, 1, 6, 300, QString()}});
    run(QStringLiteral("update mesa set block=1 where id_mesa=%1").arg(mesa5));
    MessageRecorder messages;
    MoveItem dialog;
    dialog.setValues(nullptr);
    auto *esquerda = child<QComboBox>(&dialog, "comboBox_origem");
    auto *direita = child<QComboBox>(&dialog, "comboBox_destino");
    esquerda->setCurrentIndex(esquerda->findText(QStringLiteral("5")));
    QMetaObject::invokeMethod(&dialog, "on_comboBox_origem_activated", Q_ARG(int, esquerda->currentIndex()));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Mesa já está fechada")});
    QCOMPARE(esquerda->currentIndex(), 0);

    messages.clear();
    esquerda->setCurrentIndex(esquerda->findText(QStringLiteral("7")));
    QMetaObject::invokeMethod(&dialog, "on_comboBox_origem_activated", Q_ARG(int, esquerda->currentIndex()));
    direita->setCurrentIndex(direita->findText(QStringLiteral("7")));
    QMetaObject::invokeMethod(&dialog, "on_comboBox_destino_activated", Q_ARG(int, direita->currentIndex()));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Mesa da DIREITA não pode ser igual à mesa da ESQUERDA")});
    QCOMPARE(direita->currentIndex(), 0);
    // Refusing the right-hand choice leaves the left side loaded with table 7's one line.
    QCOMPARE(child<QTableView>(&dialog, "tableView_origem")->model()->rowCount(), 1);
}

// The three sodas have different hora values, so they are three separate items and the move has
// rows to change before it meets the refused one. The lines can all still be at table 5 afterwards
// only if the move is undone as a whole.
void TestVendaMesas::moveFailureRollsBack()
{
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}, {Refri, 1, 6, 101, QString()}, {Refri, 1, 6, 102, QString()}});
    openTable(7, 2, {{Refri, 1, 6, 300, QString()}});
    const int origem = pedidoDe(5);
    // The highest id belongs to the line inserted last, which is the one the trigger is told to
    // refuse.
    const int terceira = scalar(QStringLiteral("select max(id_pedidodetalhe) from pedido_detalhe where id_pedido=%1")
                                    .arg(origem))
                             .toInt();
    MessageRecorder messages;
    MoveItem dialog;
    dialog.setValues(nullptr);
    auto *esquerda = child<QComboBox>(&dialog, "comboBox_origem");
    auto *direita = child<QComboBox>(&dialog, "comboBox_destino");
    esquerda->setCurrentIndex(esquerda->findText(QStringLiteral("5")));
    QMetaObject::invokeMethod(&dialog, "on_comboBox_origem_activated", Q_ARG(int, esquerda->currentIndex()));
    direita->setCurrentIndex(direita->findText(QStringLiteral("7")));
    QMetaObject::invokeMethod(&dialog, "on_comboBox_destino_activated", Q_ARG(int, direita->currentIndex()));
    // The third line cannot be moved: the first two stay where they were.
    TestHelpers::RefuseWrites recusa(QStringLiteral("pedido_detalhe"), TestHelpers::RefuseWrites::Update,
                                     QStringLiteral("OLD.id_pedidodetalhe = %1").arg(terceira));
    QVERIFY(recusa.ok());
    messages.answerSim();
    child<QPushButton>(&dialog, "pushButton_moveDireita")->click();
    // Message 0 is the question, so the error is message 1. value() returns an empty string if it
    // is absent, and the comparison then fails without reading past the end.
    QCOMPARE(messages.texts().value(1), QStringLiteral("Erro na gravação de dados!!!"));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(origem)), 3);
    QCOMPARE(child<QTableView>(&dialog, "tableView_origem")->model()->rowCount(), 3);
    // The table must not be released when its lines could not leave it.
    QCOMPARE(count(QStringLiteral("select count(*) from mesa where num_mesa=5 and abertura_mesa>0")), 1);
}

// ---------------------------------------------------------------- the waiter

void TestVendaMesas::waiterStartsAtTheTablePicker()
{
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    // Set before Venda is built, because the picker opens inside the constructor and only for this
    // role.
    user_tipo = Role::Garcom;
    MessageRecorder messages;
    bool abriu = false;
    // The picker, shown when the screen opens, takes open table 5.
    whenModal<Mesa>([&abriu](Mesa *m) {
        abriu = true;
        auto *mesas = child<QComboBox>(m, "comboBox_mesa");
        // Matches the beginning because an entry may carry more text after the number. With ten
        // tables, "Mesa 5" begins one number only.
        const int item = mesas->findText(QStringLiteral("Mesa 5"), Qt::MatchStartsWith);
        mesas->setCurrentIndex(item);
        QMetaObject::invokeMethod(m, "on_comboBox_mesa_activated", Q_ARG(int, item));
        child<QPushButton>(m, "pushButton_ok")->click();
    });
    // The constructor returns after the picker has been answered, so the watcher had to be ready
    // before this line.
    Venda v(nullptr);
    QVERIFY(abriu);
    QCOMPARE(v.modoAtendimento(), 2);
    QCOMPARE(child<QLabel>(&v, "label_nomecliente_3")->text(), QStringLiteral("Mesa 5"));
}

// After each round the picker opens again on the table just served: the
// waiter confirms it and the next round joins the same order, with no
// "Favor escolher uma mesa!" in between.
void TestVendaMesas::waiterNextRoundGoesToTheSameTable()
{
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    user_tipo = Role::Garcom;
    user_logado = QStringLiteral("garcom");
    MessageRecorder messages;
    whenModal<Mesa>([](Mesa *m) {
        auto *mesas = child<QComboBox>(m, "comboBox_mesa");
        // The entry's data is the table number, so this search does not depend on how the text is
        // worded.
        const int item = mesas->findData(5);
        mesas->setCurrentIndex(item);
        QMetaObject::invokeMethod(m, "on_comboBox_mesa_activated", Q_ARG(int, item));
        child<QPushButton>(m, "pushButton_ok")->click();
    });
    Venda v(nullptr);
    QCOMPARE(child<QLabel>(&v, "label_nomecliente_3")->text(), QStringLiteral("Mesa 5"));
    for (int rodada = 0; rodada < 2; ++rodada) {
        // Puts one soda in the cart for each round. The time and chave_item grow with the round,
        // which keeps the two lines distinct; id_usuario is kCaixa because init() left user_id at
        // that value.
        QVERIFY(run(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs,"
                                   " hora, preco, hostname, vendafrac, chave_item) values (%1, 0, 0, %2, 1, '', %3,"
                                   " 6, '%4', 1, %5)")
                        .arg(kCaixa)
                        .arg(Refri)
                        .arg(kNow.toSecsSinceEpoch() + rodada)
                        .arg(kHost)
                        .arg(rodada + 1)));
        // The rows were written behind the screen's back, so the model is filled from the database
        // and shown in the grid before the round is finished.
        QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
        v.showcart(child<QTableWidget>(&v, "tableWidget_carrinho_2"));
        int inicio = -1;
        bool abriu = false;
        whenModal<Mesa>([&inicio, &abriu](Mesa *m) {
            abriu = true;
            // The current entry is read without choosing anything, so it proves that the picker
            // came up on table 5 by itself. The button then confirms it as it stands.
            inicio = child<QComboBox>(m, "comboBox_mesa")->currentData().toInt();
            child<QPushButton>(m, "pushButton_ok")->click();
        });
        invoke(v, "on_pushButton_finalizarcompra_2_clicked");
        QVERIFY2(abriu, qPrintable(QStringLiteral("rodada %1").arg(rodada)));
        QCOMPARE(inicio, 5);
        QCOMPARE(v.modoAtendimento(), 2);
        QCOMPARE(child<QLabel>(&v, "label_nomecliente_3")->text(), QStringLiteral("Mesa 5"));
    }
    QVERIFY(!messages.sawText(QStringLiteral("Favor escolher uma mesa!")));
    // A waiter keeps no register: no register notice on the way.
    QVERIFY(!messages.sawText(QStringLiteral("Abertura de caixa para novos pedidos!")));
    // One line from the opening and one from each of the two rounds make three. The next check
    // counts three in the whole table, so no round went to another order.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(pedidoDe(5))), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 0);
}

// In all three rows table 5 is expected to be named "Mesa 5"; only the tab settings differ.
void TestVendaMesas::tableNamedAsATableWithoutTabs_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("comandas");
    // A new shop's tab base is 0, below every table: without tabs a table
    // is a table ("Comanda 5 ()" before).
    QTest::newRow("new shop, no tabs") << 0 << 0;
    QTest::newRow("tabs from 100") << 100 << 3;
    // Table 5 lies above this base of 3, so the number alone would place it among the tabs. Only
    // the count of 0 tells that it is a table.
    QTest::newRow("a base but no tabs") << 3 << 0;
}

void TestVendaMesas::tableNamedAsATableWithoutTabs()
{
    QFETCH(int, base);
    QFETCH(int, comandas);
    // The setting is given both in the globals and in the saved tag, as "base:count", for example
    // "100:3", so that the two sources agree whichever is read. Both are in place before the
    // screen is built.
    Base_comanda = base;
    Qtde_comandas = comandas;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Comandas, QStringLiteral("%1:%2").arg(base).arg(comandas)));
    openTable(5, 2, {{Refri, 1, 6, 100, QString()}});
    user_tipo = Role::Garcom;
    MessageRecorder messages;
    bool escolheu = false;
    whenModal<Mesa>([&escolheu](Mesa *m) {
        auto *mesas = child<QComboBox>(m, "comboBox_mesa");
        const int item = mesas->findData(5);
        // Entry 0 does not count as a table, and -1 means not found, so only a positive index is
        // accepted.
        escolheu = item > 0;
        mesas->setCurrentIndex(item);
        QMetaObject::invokeMethod(m, "on_comboBox_mesa_activated", Q_ARG(int, item));
        child<QPushButton>(m, "pushButton_ok")->click();
    });
    Venda v(nullptr);
    QVERIFY(escolheu);
    QCOMPARE(child<QLabel>(&v, "label_nomecliente_3")->text(), QStringLiteral("Mesa 5"));
    // Moving it offers the free tables, tabs or not.
    MudarMesa mover(nullptr);
    // SetValues() is given the table's id_mesa as well as its number; the id is looked up because
    // openTable()'s result was not kept.
    mover.SetValues(nullptr, scalar(QStringLiteral("select id_mesa from mesa where num_mesa=5")).toInt(), 5);
    auto *livres = child<QComboBox>(&mover, "comboBox_mesalivre");
    QVERIFY(livres->findText(QStringLiteral("Mesa 3")) > 0);
    // The table being moved is occupied and must not be offered as its own destination.
    QCOMPARE(livres->findText(QStringLiteral("Mesa 5")), -1);
}

// Supplies main() and runs the test class. The class with Q_OBJECT is declared in a .cpp, so the
// generated moc file has to be included below it for the slots to be found.
QTEST_MAIN(TestVendaMesas)
#include "tst_vendamesas.moc"
