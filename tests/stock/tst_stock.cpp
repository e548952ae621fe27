/*
 * Drives the stock, goods receipt, ingredient and recipe dialogs through their widgets against a
 * test database, then checks both the screen and the tables. Before a test runs, the tables are
 * emptied and the same small catalogue is inserted, so no test depends on rows another one left. A
 * test usually adds its own rows, creates the message recorder and the dialog, calls SetValues to
 * fill the lists, and then clicks or emits view signals. Answers for pickers, keypads and file
 * dialogs have to be arranged before the action that asks for them. Write refusals last for one
 * block and show that a failed save leaves nothing behind.
 */
#include "app/clock.h"
#include "app/configtags.h"
#include "app/queryutility.h"
#include "checkout/retirartamref.h"
#include "orders/showitens.h"
#include "stock/consumivel.h"
#include "stock/definirestoque.h"
#include "stock/entrada.h"
#include "stock/mostrarestoque.h"
#include "stock/relacionaritensconsumo.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/screenhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using TestHelpers::activate;
using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::count;
using TestHelpers::scalar;
using TestHelpers::typeFresh;

namespace {

// The view index of the row whose column holds text; invalid when none does.
QModelIndex cell(QTableView *view, int column, const QString &text, int atColumn = -1)
{
    // Searches the model the view shows, so the returned index suits the view's signals and
    // selection model after a sort too. With atColumn the match and the result differ:
    // cell(produtos, 1, "101", 2) finds the row by its code in column 1 and returns the cell of
    // that row in column 2.
    QAbstractItemModel *model = view->model();
    // The comparison is exact and the first matching row wins, so the text looked for has to
    // identify a row within that column.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, column).data().toString() == text)
            return model->index(row, atColumn < 0 ? column : atColumn);
    // The invalid index also serves as an answer: stockControlCreatesOneRowPerEntry uses it to
    // prove that a code is absent from the list.
    return QModelIndex();
}

// Makes the given cells the whole selection, in the order given. Single cells are selected rather
// than rows, so a test can pick several cells of one line, or cells in different columns, and
// check that the dialog still counts lines correctly.
void select(QTableView *view, const QList<QModelIndex> &cells)
{
    // The Select flag below only adds to a selection; without this, cells left from an earlier
    // step would be acted on as well.
    view->clearSelection();
    // Selecting one index at a time keeps the order of the list, which matters where a dialog goes
    // by the first selected cell.
    for (const QModelIndex &index : cells)
        view->selectionModel()->select(index, QItemSelectionModel::Select);
}

// The pickers the main dialog hands to the goods receipt.
void ligarEscolhas(Entrada &entrada)
{
    // Passes plain function pointers, so the dialog can open the pickers without the main dialog.
    // The tests that use this call it before SetValues; those that only read documents or delete
    // lines do without it.
    entrada.setEscolherPreco(&ShowItens::escolherPreco);
    entrada.setEscolherCampo(&retirartamref::escolherCampo);
}

// Chooses the first row of the next price-row picker.
void pickFirstPrice()
{
    // Registers a callback and returns at once. It must be called before the click that opens the
    // picker, because a modal dialog holds up that click until it closes, and a later statement
    // would come too late to answer it.
    whenModal<ShowItens>([](ShowItens *picker) {
        auto *view = child<QTableView>(picker, "tableView_preco");
        // The signal is emitted directly instead of simulating a mouse, so neither the position
        // nor the visibility of the row matters. Row 0 must exist, so the search behind the picker
        // has to find at least one price row.
        emit view->doubleClicked(view->model()->index(0, 5));
    });
}


// The supplier documents: an NF-e of three items and a CF-e, which has no
// nNF (its lines carry document number 0) but an access key.
QString fixture(const char *name)
{
    // The macro has to expand to a string literal, since the compiler joins it to the text that
    // follows. Building the path from the source directory makes the files readable whatever
    // directory the test is started in.
    return QStringLiteral(GESTAO_SOURCE_DIR "/tests/stock/") + QLatin1String(name);
}

} // namespace

// Qt Test finds the tests through the meta-object: the private slots are run in the order of their
// declaration, apart from the reserved names and the _data slots. The only state they share is the
// open database and the temporary directory; dialogs and recorders are local to a test.
class TestStock : public QObject
{
    Q_OBJECT

private slots:
    // Reserved name: runs once before the first test, and a failure here keeps the tests from
    // running.
    void initTestCase();
    // Runs before every test, and for a data-driven test before each of its rows, so one row never
    // sees what another one wrote.
    void init();
    // Runs after every test, also when a check failed and left the test early.
    void cleanup();

    // Qt Test pairs a slot ending in _data with the test of the same name: it fills the table
    // first, then the test runs once per row. Renaming one means renaming the other.
    void cutField_data();
    void cutField();
    void salePriceFromBand_data();
    void salePriceFromBand();
    void uniqueStockAndRecipeRows();

    void stockControlCreatesOneRowPerEntry();
    void stockControlCountsEachRowOnce();
    void stockControlDelete();
    void stockControlRefusedInsert();

    void stockListShowsAndSavesInPackages();
    void stockListRefusesBadInput_data();
    void stockListRefusesBadInput();
    void stockListRefusedSaveKeepsTheForm();
    void alarmSettings();

    void receiptReadsDocument();
    void receiptWarnsOnSecondReading();
    void receiptReadingIsAllOrNothing();
    void receiptBadFiles();
    void receiptNewEntry();
    void receiptKnownEntry();
    void receiptNewEntryRollsBackWhenTheMarkFails();
    void receiptChecksBeforeWriting();
    void receiptEditsStockRow();
    void receiptRefusedStockRowEdit();
    void receiptStripsSizeField();
    void receiptDeletesLines();
    void receiptFiltersFollowEachOther();

    void ingredientsAdd();
    void ingredientsPackageQuantityAndDelete();
    void ingredientsSearchWaitsForTheTyping();

    void recipeCostAndMargin();
    void recipeCostWithoutPackageQuantity();
    void recipeDisplayText_data();
    void recipeDisplayText();
    void recipeDisplaysShowEveryCentavo();
    void recipeScreenRefreshesWhatOthersChanged();
    void recipeLinksOnce();
    void recipeSharedAmount();
    void recipeDuplicateNeedsIngredient();

private:
    // Declared outside the slots section so that Qt Test does not take it for a test.
    void seed();
    // Opened once for the whole run; the tests use this one connection and only its contents are
    // reset in between.
    TestDatabase m_db;
    // Holds the XML files that receiptBadFiles writes. QTemporaryDir removes the directory with
    // its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Sets up what is too costly or pointless to repeat for each test. Both checks stop the run early,
// with the database's own error text, instead of letting every test fail for the same reason.
void TestStock::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_dir.isValid());
}

// Gives each test the same starting point. The order matters: the seed uses fixed ids, which would
// collide with rows still in the tables.
void TestStock::init()
{
    // A test that writes to a table not named here would leave its rows to the next one, so the
    // list has to grow with the tests. Emptying config is what lets alarmSettings begin without
    // stored settings.
    QVERIFY(m_db.clear({"tipo", "tamanho", "item", "preco", "menu", "cardapio", "perc_venda", "estoque", "entrada",
                        "consumivel", "quant_ingrediente", "relacaoconsumiveis", "config"}));
    // A failing check inside seed() returns from seed() only. The failure is recorded all the same
    // and Qt Test then skips the test body, so nothing may be added below that relies on the seed
    // having worked.
    seed();
}

void TestStock::cleanup()
{
    // Passes an invalid QDateTime in place of the fixed time that receiptReadsDocument sets. Doing
    // it here rather than at the end of that test means it also happens when one of its checks
    // fails.
    Clock::set(QDateTime());
}

// Inserts the catalogue with fixed ids, which the tests quote directly: entries 1 to 3 are drinks
// with codes 101 to 103, 4 and 5 are ingredients with codes 900 and 901, and 6 is the pizza with
// code 500.
void TestStock::seed()
{
    // Many expectations rest on these rows. Six products, prices and placements are the base of
    // the counts, the price 60 of entry 4 gives the recipe costs, and the band of 30 % comes
    // first, so it prices a new receipt line. A changed or added row here means recalculating
    // those tests.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'BEBIDAS'), (2, 'INSUMOS'), (3, 'PIZZAS');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'LATA'), (2, 'KG'), (3, 'GRANDE');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values "
        "(1, 1, 'REFRIGERANTE COLA', 'REFRIGERANTE COLA', '9'), (2, 1, 'AGUA MINERAL', 'AGUA MINERAL', '9'), "
        "(3, 1, 'SUCO UVA', 'SUCO UVA', '9'), (4, 2, 'QUEIJO MUSSARELA', 'QUEIJO MUSSARELA', '0'), "
        "(5, 2, 'FARINHA', 'FARINHA', '0'), (6, 3, 'PIZZA CALABRESA', 'PIZZA CALABRESA', '4');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, cbarraspreco) values "
        "(1, 1, 1, '101', 6, '789001'), (2, 2, 1, '102', 3, ''), (3, 3, 1, '103', 7, ''), "
        "(4, 4, 2, '900', 60, ''), (5, 5, 2, '901', 20, ''), (6, 6, 3, '500', 10, '');\n"
        "insert into menu (id_menu, itemmenu, tipomenu, sequencia) values (1, 'BEBIDAS', 1, 1), "
        "(2, 'INGREDIENTES', 8, 2), (3, 'PIZZAS', 1, 3);\n"
        "insert into cardapio (id_menu, id_preco) values (1, 1), (1, 2), (1, 3), (2, 4), (2, 5), (3, 6);\n"
        "insert into perc_venda (id_percvenda, nomefaixa, percentual) values (1, 'Mercearia', 30), (2, 'Bebidas', 60)")));
}

// ---- helpers --------------------------------------------------------------------------------

void TestStock::cutField_data()
{
    // Fields are separated by dots and counted from 1. Removing one takes a neighbouring dot with
    // it, so "1234.M.AZ" without field 2 is "1234.AZ" and not "1234..AZ".
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("middle") << 2 << "1234.M.AZ" << "1234.AZ";
    QTest::newRow("first") << 1 << "1234.M.AZ" << "M.AZ";
    // With the last field the dot before it goes too, so no trailing dot is left.
    QTest::newRow("last") << 3 << "1234.M.AZ" << "1234.M";
    // A number outside the fields present leaves the code as it is. This matters because one
    // number is applied to several codes of different length.
    QTest::newRow("past the end") << 5 << "1234.M.AZ" << "1234.M.AZ";
    QTest::newRow("zero") << 0 << "1234.M.AZ" << "1234.M.AZ";
    // There is no fifth field to remove here, yet the empty field in front disappears: the result
    // does not keep a leading dot.
    QTest::newRow("empty leading field") << 5 << ".A" << "A";
    // Removing the only field gives an empty string, not the unchanged code.
    QTest::newRow("one field") << 1 << "ABC" << "";
}

void TestStock::cutField()
{
    QFETCH(int, num);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // cutField is static, so the rule is tested without creating a dialog. receiptStripsSizeField
    // covers the same rule through the screen.
    QCOMPARE(Entrada::cutField(num, code), expected);
}

// The sale price is the cost raised by the percentage and then brought up to the next whole real,
// and the expected values are in cents. So 7.30 at 60 % is 11.68, which becomes 12.00 or 1200.
void TestStock::salePriceFromBand_data()
{
    QTest::addColumn<QString>("custo");
    QTest::addColumn<double>("pct");
    QTest::addColumn<qint64>("venda");
    QTest::newRow("7.30 at 60 %") << "7.30" << 60.0 << qint64(1200);
    // 10.00 x 130 % is 13.00 already, so it must not move up to 14.
    QTest::newRow("10.00 at 30 %") << "10.00" << 30.0 << qint64(1300);
    // 2.40 x 250 % is 6 exactly; in float it came out a hair above and rose to 7.
    QTest::newRow("exact whole") << "2.40" << 150.0 << qint64(600);
    // A percentage of 0 still rounds up: 7.30 becomes 8.00.
    QTest::newRow("no band") << "7.30" << 0.0 << qint64(800);
    // Zero is a whole amount, so an item without a cost gets the price 0 and not 1.
    QTest::newRow("cost 0") << "0" << 30.0 << qint64(0);
    // The percentage may have decimals: 10.00 x 112.5 % is 11.25 and goes up to 12.
    QTest::newRow("fractional band") << "10.00" << 12.5 << qint64(1200);
    // 3,0849 x 130 % is 4,0104: above 4. Rounded to 3,08 first it was 4,00
    // and the price stayed at 4.
    QTest::newRow("cost below the centavo") << "3.0849" << 30.0 << qint64(500);
    // 3.0769 x 130 % is 3.99997, which goes up to 4 and no further.
    QTest::newRow("exactly whole from the fourth decimal") << "3.0769" << 30.0 << qint64(400);
    // 0.0125 x 350 % is 0.04375. However small the cost, any amount above zero ends at 1.00 or
    // more.
    QTest::newRow("napkin") << "0.0125" << 250.0 << qint64(100);
}

void TestStock::salePriceFromBand()
{
    QFETCH(QString, custo);
    QFETCH(double, pct);
    QFETCH(qint64, venda);
    // The cost is parsed from text with a dot, so its four decimals arrive without passing through
    // a double. value() needs a text that parses, which holds for the rows above. Comparing cents
    // as integers leaves no room for a rounding tolerance.
    QCOMPARE(Entrada::precoVenda(MoneyPerUnit::parse(custo).value(), pct).cents(), venda);
}

// Tests the rules of the tables themselves, with no dialog involved. Even if two screens write at
// the same time, the database keeps one stock row per price row and one link per pair of price row
// and amount record.
void TestStock::uniqueStockAndRecipeRows()
{
    QVERIFY(m_db.exec("insert into estoque (id_preco, quant) values (1, 5)"));
    // A different quantity does not make the row different: id_preco alone has to be unique. Here
    // the statement is expected to fail, so the result is negated.
    QVERIFY(!TestHelpers::run("insert into estoque (id_preco, quant) values (1, 3)"));
    QVERIFY(m_db.exec("insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1)"));
    QVERIFY(!TestHelpers::run("insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1)"));
    // The same price row with another record is accepted, so the uniqueness covers the pair. A
    // constraint on id_preco alone would limit a recipe to one ingredient.
    QVERIFY(m_db.exec("insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 2)"));
}

// ---- stock-controlled entries -----------------------------------------------------------------

void TestStock::stockControlCreatesOneRowPerEntry()
{
    // Entry 101 is controlled, but its stock row is older than the 200 the
    // list shows.
    QVERIFY(m_db.exec("insert into estoque (id_estoque, id_preco, qmin, qopt, quant) values (1, 1, 1, 5, 4)"));
    // Builds 200 filler entries in two value lists. For i = 0 they hold price 100 with code X100
    // and stock row 2; for i = 199, price 299 with code X299 and stock row 201. Their stock ids
    // are above that of entry 101, which makes its row the oldest.
    QStringList prices, stock;
    for (int i = 0; i < 200; ++i) {
        prices << QStringLiteral("(%1, 5, 2, 'X%1', 1)").arg(100 + i);
        // The two arg calls fill %1 and then %2: the stock id first, the price id second.
        stock << QStringLiteral("(%1, %2)").arg(i + 2).arg(100 + i);
    }
    QVERIFY(m_db.exec("insert into preco (id_preco, id_item, id_tamanho, id, preco) values " + prices.join(',')));
    // One statement for the 200 rows. Only the ids are given, so the quantities take the defaults
    // of the table.
    QVERIFY(m_db.exec("insert into estoque (id_estoque, id_preco) values " + stock.join(',')));

    MessageRecorder boxes;
    DefinirEstoque dialog;
    // Fills both lists. The model counts checked below are only meaningful after this call.
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    auto *estoque = child<QTableView>(&dialog, "tableView_estoque");
    // The table holds 201 rows at this point and the list stops at 200.
    QCOMPARE(estoque->model()->rowCount(), 200);
    // Proves the setup: entry 101 has a stock row that the screen does not show. A dialog that
    // looked only at its own list would try to insert it again.
    QVERIFY(!cell(estoque, 2, "101").isValid());
    // The selection mixes one entry that is already controlled with two that are not; the first
    // must not block the others or raise an error.
    select(produtos, {cell(produtos, 1, "101", 2), cell(produtos, 1, "102", 2), cell(produtos, 1, "103", 2)});
    click(&dialog, "pushButton_inserir");
    QVERIFY(boxes.texts().isEmpty());
    QCOMPARE(count("select count(*) from estoque where id_preco=1"), 1);
    // The quantity 4 survives, so the existing row was neither replaced nor reset.
    QCOMPARE(scalar("select quant from estoque where id_preco=1").toDouble(), 4.0);
    QCOMPARE(count("select count(*) from estoque where id_preco in (2, 3) and qmin=0 and qopt=0 and quant=0"), 2);
    // 1 older row, 200 fillers and 2 new rows make 203.
    QCOMPARE(count("select count(*) from estoque"), 203);
    // The newest rows lead the list.
    QCOMPARE(estoque->model()->index(0, 2).data().toString(), QStringLiteral("103"));

    // Pressing again adds nothing.
    select(produtos, {cell(produtos, 1, "102", 2)});
    click(&dialog, "pushButton_inserir");
    QCOMPARE(count("select count(*) from estoque"), 203);
}

// Checks how selected cells are turned into entries. A row can contribute several cells and rows
// can be selected through different columns, so counting cells would insert too much.
void TestStock::stockControlCountsEachRowOnce()
{
    MessageRecorder boxes;
    DefinirEstoque dialog;
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    // Two products by their name and a third by its category, the names first:
    // the category cell is not in the column of the first selected cell.
    select(produtos, {cell(produtos, 1, "102", 2), cell(produtos, 1, "103", 2), cell(produtos, 1, "101", 3),
                      cell(produtos, 1, "102", 3)});
    click(&dialog, "pushButton_inserir");
    // The first selected cell lies in column 2, and that column decides. Entry 101 has only its
    // column 3 cell selected and is left out; entry 102 has a cell in both columns and still gives
    // one row.
    QCOMPARE(TestHelpers::column("select id_preco from estoque order by id_preco"), (QStringList{"2", "3"}));
    // Nothing selected: nothing happens.
    produtos->clearSelection();
    click(&dialog, "pushButton_inserir");
    QCOMPARE(count("select count(*) from estoque"), 2);
    QVERIFY(boxes.texts().isEmpty());
}

// Follows deletion from an empty list, through a list with nothing selected, to one selected row
// in a sorted list.
void TestStock::stockControlDelete()
{
    MessageRecorder boxes;
    {
        // The inner block destroys this dialog before rows are inserted, so the next dialog loads
        // the list afresh.
        DefinirEstoque empty;
        empty.SetValues(nullptr);
        click(&empty, "pushButton_apagar");
        QVERIFY(boxes.texts().isEmpty()); // an empty list asks nothing
    }
    QVERIFY(m_db.exec("insert into estoque (id_estoque, id_preco, quant) values (1, 1, 4), (2, 2, 5), (3, 3, 6)"));
    DefinirEstoque dialog;
    dialog.SetValues(nullptr);
    auto *estoque = child<QTableView>(&dialog, "tableView_estoque");
    // Removes a selection the list may have after loading, so the next click really runs with
    // nothing selected.
    estoque->clearSelection();
    click(&dialog, "pushButton_apagar");
    // The confirmation is asked before the selection is looked at, and the recorder answers yes
    // unless told otherwise. That is why both texts appear, in this order.
    QCOMPARE(boxes.texts(), (QStringList{"Confirma apagar?", "Nenhum item selecionado!"}));

    // Sorted by name, every cell of one row selected: exactly that row goes.
    estoque->sortByColumn(3, Qt::AscendingOrder);
    // Sorting moves the rows. The newest row leads an unsorted list, so row 0 belonged to entry 3
    // before and belongs to entry 2 now. A deletion using the old position would remove the wrong
    // row.
    const QModelIndex agua = cell(estoque, 3, "AGUA MINERAL");
    QCOMPARE(agua.row(), 0);
    // Selects a cell in each column of one row; the deletion must treat them as a single row and
    // ask once.
    QList<QModelIndex> cells;
    for (int c = 0; c < estoque->model()->columnCount(); ++c)
        cells << estoque->model()->index(agua.row(), c);
    select(estoque, cells);
    // The recorder accumulates texts, so it is emptied to let the next comparison cover only the
    // next click.
    boxes.clear();
    click(&dialog, "pushButton_apagar");
    QCOMPARE(boxes.texts(), QStringList{"Confirma apagar?"});
    // Entry 2 is gone and its neighbours remain, which shows that the row was identified by its
    // record and not by its place.
    QCOMPARE(TestHelpers::column("select id_preco from estoque order by id_preco"), (QStringList{"1", "3"}));
    QCOMPARE(count("select count(*) from preco"), 6); // the entries stay
    QCOMPARE(estoque->model()->rowCount(), 2);
}

// The insertion of several entries succeeds or fails as a whole: a refusal at the second row has
// to undo the first.
void TestStock::stockControlRefusedInsert()
{
    MessageRecorder boxes;
    DefinirEstoque dialog;
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    select(produtos, {cell(produtos, 1, "101", 2), cell(produtos, 1, "102", 2)});
    {
        // The second row of the batch is refused: the first must not stay.
        TestHelpers::RefuseWrites refuse(QStringLiteral("estoque"), TestHelpers::RefuseWrites::Insert,
                                         QStringLiteral("NEW.id_preco = 2"));
        // Makes sure the refusal is really in force. Otherwise the insert would succeed and the
        // failure reported below would hide the cause.
        QVERIFY(refuse.ok());
        // The refusal lasts as long as the refuse object, so the click has to stay inside this
        // block.
        click(&dialog, "pushButton_inserir");
    }
    // One message for the whole batch, not one per row.
    QCOMPARE(boxes.texts(), QStringList{"erro na gravação dos itens!"});
    QCOMPARE(boxes.titles(), QStringList{"Estoque"});
    QCOMPARE(count("select count(*) from estoque"), 0);
}

// ---- stock list and alarm ---------------------------------------------------------------------

void TestStock::stockListShowsAndSavesInPackages()
{
    // The table stores base units. Entry 1 has no package quantity; entry 4 is bought in packages
    // of 2, so its values 2, 4 and 10 appear as 1, 2 and 5 packages.
    QVERIFY(m_db.exec("insert into estoque (id_estoque, id_preco, qmin, qopt, quant) values (1, 1, 2, 10, 5), "
                      "(2, 4, 2, 4, 10);\n"
                      "insert into consumivel (id_precoitem, embalagem) values (4, 2)"));
    MessageRecorder boxes;
    MostrarEstoque dialog;
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_estoque");
    auto *qmin = child<QLineEdit>(&dialog, "lineEdit_qmin");
    auto *qopt = child<QLineEdit>(&dialog, "lineEdit_qopt");
    auto *quant = child<QLineEdit>(&dialog, "lineEdit_quant");
    QCOMPARE(view->model()->rowCount(), 2);

    // The order is changed before a row is clicked, so the panel has to follow the row on screen
    // rather than the order of loading.
    view->sortByColumn(3, Qt::DescendingOrder);
    emit view->clicked(cell(view, 3, "REFRIGERANTE COLA"));
    // Without a package quantity the factor is 1, and the stored 2, 10 and 5 are shown as they
    // are.
    QCOMPARE(qmin->text(), QStringLiteral("2.00"));
    QCOMPARE(qopt->text(), QStringLiteral("10.00"));
    QCOMPARE(quant->text(), QStringLiteral("5.00"));
    QCOMPARE(child<QLabel>(&dialog, "label_item")->text(), QStringLiteral("REFRIGERANTE COLA"));
    QCOMPARE(child<QLabel>(&dialog, "label_embalagem")->text(), QStringLiteral("Embalagem: 1.00 LATA"));

    // An ingredient in packages of 2: 10 kg read as 5 packages; 6 typed are 12 kg.
    emit view->clicked(cell(view, 3, "QUEIJO MUSSARELA"));
    QCOMPARE(quant->text(), QStringLiteral("5.00"));
    // The optimum is converted like the quantity: 4 kg in packages of 2 are 2 packages.
    QCOMPARE(qopt->text(), QStringLiteral("2.00"));
    QCOMPARE(child<QLabel>(&dialog, "label_embalagem")->text(), QStringLiteral("Embalagem: 2.00 KG"));
    // Two fields are changed and qopt is left as loaded. Saving has to convert the three of them
    // back, not just those that were edited.
    quant->setText(QStringLiteral("6"));
    qmin->setText(QStringLiteral("0.5"));
    click(&dialog, "pushButton_atualizar");
    QVERIFY(boxes.texts().isEmpty());
    // Typed packages times 2: 0.5 becomes 1, the untouched 2.00 goes back to 4, and 6 becomes 12.
    // Forgetting the conversion for qopt would halve it with every save.
    QCOMPARE(scalar("select concat(qmin, ':', qopt, ':', quant) from estoque where id_estoque=2").toString(),
             QStringLiteral("1:4:12"));
    // The panel is cleared: saving again needs a row.
    QVERIFY(quant->text().isEmpty());
    QCOMPARE(child<QLabel>(&dialog, "label_item")->text(), QStringLiteral("[item]"));
    click(&dialog, "pushButton_atualizar");
    QCOMPARE(boxes.texts(), QStringList{"Nenhum dado selecionado"});
}

// Each row spoils one field and keeps the other valid, so both fields are known to be checked.
void TestStock::stockListRefusesBadInput_data()
{
    QTest::addColumn<QString>("qmin");
    QTest::addColumn<QString>("quant");
    // The fields take a dot as the decimal sign; a comma is refused rather than cut off at 1.
    QTest::newRow("comma") << "1,5" << "3";
    // An empty field is an error and does not count as 0, which would silently clear the stock.
    QTest::newRow("empty") << "1" << "";
    QTest::newRow("letters") << "abc" << "3";
}

void TestStock::stockListRefusesBadInput()
{
    QFETCH(QString, qmin);
    QFETCH(QString, quant);
    QVERIFY(m_db.exec("insert into estoque (id_estoque, id_preco, qmin, qopt, quant) values (1, 1, 2, 10, 5)"));
    MessageRecorder boxes;
    MostrarEstoque dialog;
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_estoque");
    // Loads the row into the panel first. Without it the click would stop at the message about
    // missing data instead of reaching the check of the input.
    emit view->clicked(view->model()->index(0, 3));
    child<QLineEdit>(&dialog, "lineEdit_qmin")->setText(qmin);
    child<QLineEdit>(&dialog, "lineEdit_quant")->setText(quant);
    click(&dialog, "pushButton_atualizar");
    QCOMPARE(boxes.texts(), QStringList{"Erro na entrada de dados"});
    // The whole row is compared: the valid field must not be saved when the other one is refused.
    QCOMPARE(scalar("select concat(qmin, ':', qopt, ':', quant) from estoque").toString(), QStringLiteral("2:10:5"));
}

// After a failed save the form still holds both the typed value and the chosen row, so the user
// can simply press the button again.
void TestStock::stockListRefusedSaveKeepsTheForm()
{
    QVERIFY(m_db.exec("insert into estoque (id_estoque, id_preco, qmin, qopt, quant) values (1, 1, 2, 10, 5)"));
    MessageRecorder boxes;
    MostrarEstoque dialog;
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_estoque");
    emit view->clicked(view->model()->index(0, 3));
    child<QLineEdit>(&dialog, "lineEdit_quant")->setText(QStringLiteral("7.5"));
    {
        // Refuses updates of the table until the block ends; the second click below therefore goes
        // through.
        TestHelpers::RefuseWrites refuse(QStringLiteral("estoque"), TestHelpers::RefuseWrites::Update);
        click(&dialog, "pushButton_atualizar");
    }
    QCOMPARE(boxes.texts(), QStringList{"Erro na gravação de dados!"});
    // A successful save empties the panel, so finding the text here shows that clearing waits for
    // the write to succeed.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_quant")->text(), QStringLiteral("7.5"));
    click(&dialog, "pushButton_atualizar");
    // Nothing was selected or typed again, so the dialog also remembered which row it was editing.
    QCOMPARE(scalar("select quant from estoque").toDouble(), 7.5);
}

// Reads and writes the alarm settings through a dialog on which SetValues is not called: the
// constructor alone loads them. Changes are stored as soon as a control is used, without a save
// button.
void TestStock::alarmSettings()
{
    QString valor;
    {
        // A missing tag 31 is written as "0" on opening.
        MostrarEstoque dialog;
        // An absent setting counts as switched off.
        QVERIFY(!child<QCheckBox>(&dialog, "checkBox_telegramdiario")->isChecked());
        // LerConfig puts its result into the string passed by pointer, which is reused for the
        // later readings.
        QueryUtility::LerConfig(ConfigTag::RelEstoqueDiario, &valor);
        QCOMPARE(valor, QStringLiteral("0"));
        // With no stored category the box stands on its first, general entry, whose stored value
        // is 0 as checked further down.
        QCOMPARE(child<QComboBox>(&dialog, "comboBox_alrtipo")->currentText(), QStringLiteral("Categoria"));
    }
    // Stores 1 on purpose. Opening the dialog shows it as ticked and rewrites it as 2, the same
    // value a click on the box stores, so two values for "on" do not stay side by side.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RelEstoqueDiario, QStringLiteral("1")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RelEstoqueTipo, QStringLiteral("2")));
    MostrarEstoque dialog;
    auto *box = child<QCheckBox>(&dialog, "checkBox_telegramdiario");
    auto *tipo = child<QComboBox>(&dialog, "comboBox_alrtipo");
    QVERIFY(box->isChecked());
    QueryUtility::LerConfig(ConfigTag::RelEstoqueDiario, &valor);
    QCOMPARE(valor, QStringLiteral("2"));
    // The setting holds an id_tipo, and 2 belongs to INSUMOS in the seed.
    QCOMPARE(tipo->currentText(), QStringLiteral("INSUMOS"));

    // The first click switches off and stores 0, the second switches on and stores 2.
    box->click();
    QueryUtility::LerConfig(ConfigTag::RelEstoqueDiario, &valor);
    QCOMPARE(valor, QStringLiteral("0"));
    box->click();
    QueryUtility::LerConfig(ConfigTag::RelEstoqueDiario, &valor);
    QCOMPARE(valor, QStringLiteral("2"));
    // What is stored is the id of the category, 1 for BEBIDAS, not its text. Renaming a category
    // therefore keeps the setting.
    activate(tipo, QStringLiteral("BEBIDAS"));
    QueryUtility::LerConfig(ConfigTag::RelEstoqueTipo, &valor);
    QCOMPARE(valor, QStringLiteral("1"));
    activate(tipo, QStringLiteral("Categoria"));
    QueryUtility::LerConfig(ConfigTag::RelEstoqueTipo, &valor);
    QCOMPARE(valor, QStringLiteral("0"));

    // A category that no longer exists leaves the box without a choice.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RelEstoqueTipo, QStringLiteral("99")));
    MostrarEstoque again;
    // Index -1 means no current entry. Falling back to the first entry would look like a
    // deliberate choice of the general one.
    QCOMPARE(child<QComboBox>(&again, "comboBox_alrtipo")->currentIndex(), -1);
}

// ---- goods receipt: reading ----------------------------------------------------------------------

void TestStock::receiptReadsDocument()
{
    const QString path = fixture("nfe.xml");
    // The date column is filled from Clock, so the time is fixed before the document is read. The
    // expected rows below can then use Clock::epoch() without a second passing in between.
    Clock::set(QDateTime(QDate(2024, 1, 15), QTime(9, 30)));

    MessageRecorder boxes;
    // Answers the file dialog with this path and records how the dialog was asked for.
    FileAnswer answer(path);
    Entrada dialog;
    dialog.SetValues(nullptr);
    click(&dialog, "pushButton_ajuste_2");
    // value(0) gives a default object if no file was requested, so a missing request shows up as a
    // failed comparison and not as an access out of range.
    QCOMPARE(answer.requests.value(0).caption, QStringLiteral("Abrir arquivo XML"));
    QCOMPARE(answer.requests.value(0).filter, QStringLiteral("XML (*.xml)"));
    QCOMPARE(boxes.texts(), QStringList{"Sucesso na leitura de Nota Fiscal XML!\n"
                                        "Verifique se o tamanho dos itens está no código de referência CEAN"});
    // Joins the columns of a line into one text, so a single comparison covers them. concat_ws
    // leaves out NULL values, which means a column that stays NULL shifts the rest and fails the
    // test. Ordering by id also checks that the lines are stored in the order of the document.
    QCOMPARE(TestHelpers::column(
                 "select concat_ws('|', data, notafiscal, cean, descricao, custo, qtde, entrada, ncm, cfop, "
                 "csosn, orig, piscst, pisperc, pisvaliq, cofinscst, cofinsperc, cofinsvaliq, qtde_ins, chave) "
                 "from entrada order by id_entrada"),
             (QStringList{
                 QStringLiteral("%1|1234|ab.p.1|QUEIJO PRATO KG|3.4900|2.9990|0|04069010|5102|102|0|1|0|3|1|7|4|0.0000|"
                                "35240112345678000195550010000012341000012345")
                     .arg(Clock::epoch()),
                 QStringLiteral("%1|1234|CD.G|AZEITE LITRO|30.0000|0.5000|0|15091000|5405|500|2|49|0|0|99|3|1|0.0000|"
                                "35240112345678000195550010000012341000012345")
                     .arg(Clock::epoch()),
                 QStringLiteral("%1|1234|777|FARINHA 5KG|12.5000|4.0000|0|11010010|5102|102|0|0|0|0|0|0|0|0.0000|"
                                "35240112345678000195550010000012341000012345")
                     .arg(Clock::epoch()),
                 // Below the centavo the supplier's price keeps its four
                 // decimals (0,012499 rounds to 0,0125, not to 0,01).
                 QStringLiteral("%1|1234|GD-50|GUARDANAPO|0.0125|5000.0000|0|48183000|5102|102|0|0|0|0|0|0|0|0.0000|"
                                "35240112345678000195550010000012341000012345")
                     .arg(Clock::epoch())}));
    // The list shows the pending lines, newest first.
    auto *view = child<QTableView>(&dialog, "tableView_entrada");
    QCOMPARE(view->model()->rowCount(), 4);
    QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("GUARDANAPO"));
    QCOMPARE(view->model()->index(1, 3).data().toString(), QStringLiteral("FARINHA 5KG"));
    QCOMPARE(view->model()->index(1, 6).data().toDouble(), 4.0);

    // Taken up, the napkin shows its exact cost; the first band (30 %) makes
    // the sale price from it: 0,01625 brought up to a whole real.
    emit view->doubleClicked(cell(view, 3, "GUARDANAPO"));
    // Here the cost is shown with four decimals, while receiptNewEntry expects 10 as "R$ 10,00":
    // the extra places appear only when they are needed.
    QCOMPARE(child<QLabel>(&dialog, "label_precocusto")->text(), QStringLiteral("R$ 0,0125"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_venda")->text(), QStringLiteral("R$ 1,00"));
}

// Detects a repeated document by its access key. The CF-e shows why: its lines carry document
// number 0, so the number could not tell two of them apart.
void TestStock::receiptWarnsOnSecondReading()
{
    const QString path = fixture("cfe.xml");
    MessageRecorder boxes;
    FileAnswer answer(path);
    Entrada dialog;
    dialog.SetValues(nullptr);
    click(&dialog, "pushButton_ajuste_2");
    QCOMPARE(scalar("select concat(notafiscal, '|', qtde, '|', chave) from entrada").toString(),
             QStringLiteral("0|12.0000|35240111111111000191590000123450001234567890"));

    // The same key again: asked, and "Não" reads nothing.
    boxes.clear();
    // The recorder answers yes by default, so the refusal has to be arranged before the click.
    boxes.answerNao();
    click(&dialog, "pushButton_ajuste_2");
    QCOMPARE(boxes.texts(), QStringList{"Esta Nota Fiscal já foi lida. Deseja ler novamente?"});
    // Still the one line from the first reading.
    QCOMPARE(count("select count(*) from entrada"), 1);
    // "Sim" reads it again, even after its line was applied.
    QVERIFY(m_db.exec("update entrada set entrada=1"));
    boxes.clear();
    click(&dialog, "pushButton_ajuste_2");
    // Only the first text is compared, since the question is followed by the message about the
    // result of the reading.
    QCOMPARE(boxes.texts().value(0), QStringLiteral("Esta Nota Fiscal já foi lida. Deseja ler novamente?"));
    // The document has one line, so the second reading brings the count from 1 to 2. The applied
    // line is kept beside the new one.
    QCOMPARE(count("select count(*) from entrada"), 2);
}

// Reading a document is one unit: if an item cannot be stored, the items before it are withdrawn
// too. Otherwise a second attempt would store them twice.
void TestStock::receiptReadingIsAllOrNothing()
{
    const QString path = fixture("nfe.xml");
    MessageRecorder boxes;
    FileAnswer answer(path);
    Entrada dialog;
    dialog.SetValues(nullptr);
    {
        // Code 777 belongs to the third item, so two lines have been inserted by the time the
        // refusal strikes.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrada"), TestHelpers::RefuseWrites::Insert,
                                         QStringLiteral("NEW.cean = '777'"));
        click(&dialog, "pushButton_ajuste_2");
    }
    // The position in the message counts from 0, so the third item is reported as 2.
    QCOMPARE(boxes.texts(), QStringList{"Erro de leitura na linha: 2"});
    QCOMPARE(boxes.messages().value(0).icon, QMessageBox::Critical);
    // The first two lines are gone again.
    QCOMPARE(count("select count(*) from entrada"), 0);
}

// Runs through the ways a reading can bring in nothing: no file chosen, a file that does not
// exist, broken XML, and a document without items. One dialog is reused throughout, so a failure
// must also leave it able to read again.
void TestStock::receiptBadFiles()
{
    MessageRecorder boxes;
    Entrada dialog;
    dialog.SetValues(nullptr);
    {
        // The braces are needed: with parentheses, FileAnswer none(QString()) would declare a
        // function instead of an object. The empty path is what a cancelled file dialog returns,
        // and cancelling gives no message.
        FileAnswer none{QString()};
        click(&dialog, "pushButton_ajuste_2");
        QVERIFY(boxes.texts().isEmpty());
    }
    {
        // The file is named but not created, so opening it fails. This message differs from the
        // one for a file that opens but cannot be parsed.
        FileAnswer missing(m_dir.filePath(QStringLiteral("nao-existe.xml")));
        click(&dialog, "pushButton_ajuste_2");
        QCOMPARE(boxes.texts(), QStringList{"Erro na abertura de arquivo!"});
    }
    const QString bad = m_dir.filePath(QStringLiteral("ruim.xml"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The elements are not closed, so the document is not well-formed XML.
    file.write("<nfe><det>");
    // Closing writes the buffered bytes to disk; before that the dialog could find an empty file.
    file.close();
    {
        boxes.clear();
        FileAnswer broken(bad);
        click(&dialog, "pushButton_ajuste_2");
        QCOMPARE(boxes.texts(), QStringList{"Falha na leitura de arquivo!"});
    }
    const QString empty = m_dir.filePath(QStringLiteral("vazia.xml"));
    QFile emptyFile(empty);
    QVERIFY(emptyFile.open(QIODevice::WriteOnly));
    // Well-formed and with a document number, but without any det element.
    emptyFile.write("<NFe><infNFe><ide><nNF>9</nNF></ide></infNFe></NFe>");
    emptyFile.close();
    {
        boxes.clear();
        FileAnswer noItems(empty);
        click(&dialog, "pushButton_ajuste_2");
        // A document without items is not an error: the reading reports success and stores
        // nothing.
        QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("Sucesso na leitura")));
    }
    // Checked once for the four attempts together.
    QCOMPARE(count("select count(*) from entrada"), 0);
}

// ---- goods receipt: applying ----------------------------------------------------------------------

void TestStock::receiptNewEntry()
{
    // A pending line with its code in lower case and a code that no entry uses, so no picker is
    // expected and the line leads to a new product.
    QVERIFY(m_db.exec("insert into entrada (id_entrada, cean, descricao, custo, qtde, data, entrada, notafiscal, qtde_ins) "
                      "values (1, 'cx-77', 'CERVEJA LATA', 10, 2.5, 0, 0, 55, 0)"));
    MessageRecorder boxes;
    Entrada dialog;
    ligarEscolhas(dialog);
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_entrada");
    // Takes the line up into the form. The code appears in capitals, which is also how it is
    // stored later.
    emit view->doubleClicked(cell(view, 3, "CERVEJA LATA"));
    // No entry has the code: priced from the first band, 30 %.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_codigo")->text(), QStringLiteral("CX-77"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_venda")->text(), QStringLiteral("R$ 13,00"));
    QCOMPARE(child<QLabel>(&dialog, "label_precocusto")->text(), QStringLiteral("R$ 10,00"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_qtde")->text(), QStringLiteral("2.5"));
    // These choices cannot come from the supplier's document. The category goes to the product,
    // the size to the price row, and the menu decides the placement.
    activate(child<QComboBox>(&dialog, "comboBox_tipo"), QStringLiteral("BEBIDAS"));
    activate(child<QComboBox>(&dialog, "comboBox_tamanho"), QStringLiteral("LATA"));
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("BEBIDAS"));
    child<QLineEdit>(&dialog, "lineEdit_cbarras")->setText(QStringLiteral("7890077"));
    // Writes the product, price row, placement and stock row, and marks the receipt line, all from
    // this one click.
    click(&dialog, "pushButton_ajuste");
    // A new entry is saved without a message. If a box did appear, its text is printed as the
    // reason for the failure.
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('|')));

    // One product whose printing sectors are left alone and whose supplier
    // code has its own column; one price row, placement and stock row.
    QCOMPARE(scalar("select concat_ws('|', item_nome, item_descricao, id_tipo, cean, cod_fornecedor) from item "
                    "where id_item > 6").toString(),
             QStringLiteral("CERVEJA LATA|CERVEJA LATA|1|255|CX-77"));
    // The six seeded products plus one: a single line must not create two products.
    QCOMPARE(count("select count(*) from item"), 7);
    // The price is rounded in the query, so the comparison does not depend on how many decimals
    // the column returns.
    QCOMPARE(scalar("select concat_ws('|', id_tamanho, id, round(preco, 2), ativo, vendafrac, validade, variavel, "
                    "cbarraspreco) from preco where id='CX-77'").toString(),
             QStringLiteral("1|CX-77|13.00|1|1|0|0|7890077"));
    QCOMPARE(count("select count(*) from cardapio inner join preco on cardapio.id_preco=preco.id_preco "
                   "where preco.id='CX-77' and cardapio.id_menu=1 and cardapio.ativo=1"),
             1);
    // The new stock row starts with the quantity received, while both limits stay at 0 until
    // someone sets them.
    QCOMPARE(scalar("select concat(qmin, ':', qopt, ':', quant) from estoque inner join preco on "
                    "estoque.id_preco=preco.id_preco where preco.id='CX-77'").toString(),
             QStringLiteral("0:0:2.5"));
    // Marked as applied, with the quantity that went into stock noted beside it.
    QCOMPARE(scalar("select concat(entrada, ':', qtde_ins) from entrada").toString(), QStringLiteral("1:2.5000"));
    QCOMPARE(view->model()->rowCount(), 0); // the line left the list
    // The form is emptied, so pressing the button again cannot apply the same line twice.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_codigo")->text(), QString());
}

// Applies a line whose code belongs to an existing entry. Nothing new is created: the received
// quantity is added to the stock row, and the entry keeps its price and barcode.
void TestStock::receiptKnownEntry()
{
    // Stock 4 and a received quantity of 6.75 lead to 10.75 below.
    QVERIFY(m_db.exec("insert into estoque (id_preco, quant) values (1, 4);\n"
                      "insert into entrada (id_entrada, cean, descricao, custo, qtde, data, entrada, notafiscal, qtde_ins) "
                      "values (1, '101', 'COLA LATA 350', 3.5, 6.75, 0, 0, 55, 0)"));
    MessageRecorder boxes;
    Entrada dialog;
    ligarEscolhas(dialog);
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_entrada");
    // Set up before the double click, because the known code 101 makes that double click open the
    // picker.
    pickFirstPrice();
    emit view->doubleClicked(cell(view, 3, "COLA LATA 350"));
    // The chosen entry brings its description, price and barcode.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_descricao_2")->text(), QStringLiteral("REFRIGERANTE COLA"));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_cbarras")->text(), QStringLiteral("789001"));
    // The barcode belongs to the chosen entry, so it is locked against changes from this form.
    QVERIFY(!child<QLineEdit>(&dialog, "lineEdit_cbarras")->isEnabled());
    // The entry's own price is kept. Calculated from the cost it would be 3.50 x 130 % = 4.55,
    // brought up to 5,00.
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_venda")->text(), QStringLiteral("R$ 6,00"));
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_tamanho")->currentText(), QStringLiteral("LATA"));
    click(&dialog, "pushButton_ajuste");
    // Adding to a known entry is confirmed with a message, unlike the creation of a new one.
    QCOMPARE(boxes.texts(), QStringList{"Gravação de dados Ok!"});
    // The existing stock row was updated; a second row for the same entry would also break the
    // unique rule.
    QCOMPARE(count("select count(*) from estoque where id_preco=1"), 1);
    QCOMPARE(scalar("select quant from estoque where id_preco=1").toDouble(), 10.75);
    // The receipt line takes over the name of the chosen entry in place of the supplier's
    // description.
    QCOMPARE(scalar("select concat_ws('|', entrada, qtde_ins, descricao) from entrada").toString(),
             QStringLiteral("1|6.7500|REFRIGERANTE COLA"));
    QCOMPARE(scalar("select concat(round(preco, 2), '|', cbarraspreco) from preco where id_preco=1").toString(),
             QStringLiteral("6.00|789001"));
    // Applied once: the line is gone from the list and nothing counts twice.
    QCOMPARE(view->model()->rowCount(), 0);
    QCOMPARE(count("select count(*) from item where cean <> '9' and id_item <= 3"), 0);

    // After "Limpar", a code typed with a quantity from the keypad adds to
    // the same entry and changes no receipt line.
    boxes.clear();
    // A code set by hand is tied to no receipt line, which makes this an addition to stock only.
    child<QLineEdit>(&dialog, "lineEdit_codigo")->setText(QStringLiteral("101"));
    // Prepares what the keypad will be given, so it has to come before the click that opens it.
    typeFresh(QStringLiteral("0.25"));
    click(&dialog, "pushButton_qtde");
    // This time the picker opens from the save button, since the code was typed and no line was
    // double-clicked.
    pickFirstPrice();
    click(&dialog, "pushButton_ajuste");
    QCOMPARE(boxes.texts(), QStringList{"Gravação de dados Ok!"});
    // 10.75 + 0.25 = 11.
    QCOMPARE(scalar("select quant from estoque where id_preco=1").toDouble(), 11.0);
    // The line applied earlier keeps its 6.75: the form no longer refers to it.
    QCOMPARE(scalar("select qtde_ins from entrada").toDouble(), 6.75);
}

// Marking the receipt line belongs to the same unit of work as creating the product. If the mark
// fails, the product must go too, or the still pending line would create it a second time.
void TestStock::receiptNewEntryRollsBackWhenTheMarkFails()
{
    QVERIFY(m_db.exec("insert into entrada (id_entrada, cean, descricao, custo, qtde, data, entrada, notafiscal, qtde_ins) "
                      "values (1, 'NOVO-1', 'OREGANO', 0, 0.5, 0, 0, 55, 0)"));
    MessageRecorder boxes;
    Entrada dialog;
    ligarEscolhas(dialog);
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_entrada");
    emit view->doubleClicked(cell(view, 3, "OREGANO"));
    activate(child<QComboBox>(&dialog, "comboBox_tipo"), QStringLiteral("INSUMOS"));
    activate(child<QComboBox>(&dialog, "comboBox_tamanho"), QStringLiteral("KG"));
    {
        // Only updates of entrada are refused, so the failure comes from marking the line and not
        // from the inserts for the new entry.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrada"), TestHelpers::RefuseWrites::Update);
        click(&dialog, "pushButton_ajuste");
    }
    QCOMPARE(boxes.texts(), QStringList{"Erro na gravação de dados!"});
    // The seeded counts are back, so no half-finished product is left behind.
    QCOMPARE(count("select count(*) from item"), 6);
    QCOMPARE(count("select count(*) from preco"), 6);
    QCOMPARE(count("select count(*) from cardapio"), 6);
    QCOMPARE(count("select count(*) from estoque"), 0);
    QCOMPARE(scalar("select entrada from entrada").toInt(), 0);
    // The line stays pending in the list and can be taken up again.
    QCOMPARE(view->model()->rowCount(), 1);

    // Linked again, it goes through once; the product of the failed try is
    // not taken for an existing one.
    boxes.clear();
    emit view->doubleClicked(cell(view, 3, "OREGANO"));
    activate(child<QComboBox>(&dialog, "comboBox_tipo"), QStringLiteral("INSUMOS"));
    activate(child<QComboBox>(&dialog, "comboBox_tamanho"), QStringLiteral("KG"));
    click(&dialog, "pushButton_ajuste");
    QVERIFY(boxes.texts().isEmpty());
    // Joining product and price row shows that exactly one complete pair exists after the second
    // attempt.
    QCOMPARE(count("select count(*) from item inner join preco on preco.id_item=item.id_item "
                   "where preco.id='NOVO-1' and item.item_nome='OREGANO'"),
             1);
    QCOMPARE(scalar("select quant from estoque inner join preco on estoque.id_preco=preco.id_preco "
                    "where preco.id='NOVO-1'").toDouble(), 0.5);
}

// Follows the checks one by one: a band is required, then a size, then a combination that does not
// exist yet. Each click reports only the first problem, and nothing is written until they are all
// passed.
void TestStock::receiptChecksBeforeWriting()
{
    // Code 900 already belongs to the cheese, whose existing size is KG.
    QVERIFY(m_db.exec("insert into entrada (id_entrada, cean, descricao, custo, qtde, data, entrada, notafiscal, qtde_ins) "
                      "values (1, '900', 'QUEIJO KG', 20, 1, 0, 0, 55, 0)"));
    MessageRecorder boxes;
    Entrada dialog;
    ligarEscolhas(dialog);
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_entrada");
    // The picker closed without a choice: a new size of the product it showed.
    whenModal<ShowItens>([](ShowItens *picker) { picker->close(); });
    emit view->doubleClicked(cell(view, 3, "QUEIJO KG"));
    // The category is taken over from the product although no price row was chosen.
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_tipo")->currentText(), QStringLiteral("INSUMOS"));
    auto *faixa = child<QComboBox>(&dialog, "comboBox_faixa");
    // Chooses the heading entry of the box, which stands for no band. The price then falls back to
    // the plain cost of 20,00, and saving is refused.
    activate(faixa, QStringLiteral("Faixa %"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_venda")->text(), QStringLiteral("R$ 20,00"));
    click(&dialog, "pushButton_ajuste");
    QCOMPARE(boxes.texts(), QStringList{"Selecionar Faixa de %"});
    activate(faixa, QStringLiteral("Bebidas%"));
    // 20 x 160 % = 32.
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_venda")->text(), QStringLiteral("R$ 32,00"));
    boxes.clear();
    click(&dialog, "pushButton_ajuste");
    // With the band settled, the missing size is the next thing reported.
    QCOMPARE(boxes.texts(), QStringList{"Selecionar tamanho"});
    // The size the product already has for this code.
    activate(child<QComboBox>(&dialog, "comboBox_tamanho"), QStringLiteral("KG"));
    boxes.clear();
    click(&dialog, "pushButton_ajuste");
    // This product already has code 900 in size KG, so a second price row would duplicate it.
    QCOMPARE(boxes.texts(), QStringList{"Sistema já possui item cadastrado"});
    // Neither a price row nor a stock row came from the three refused clicks.
    QCOMPARE(count("select count(*) from preco"), 6);
    QCOMPARE(count("select count(*) from estoque"), 0);
}

// Uses the form to correct an existing stock row, opened from the stock list and not from a
// receipt line. The same save button then overwrites the name, code, price and quantity.
void TestStock::receiptEditsStockRow()
{
    QVERIFY(m_db.exec("insert into estoque (id_estoque, id_preco, qmin, qopt, quant) values (1, 2, 1, 3, 8)"));
    MessageRecorder boxes;
    Entrada dialog;
    ligarEscolhas(dialog);
    dialog.SetValues(nullptr);
    auto *estoque = child<QTableView>(&dialog, "tableView_estoque");
    QCOMPARE(estoque->model()->rowCount(), 1);
    emit estoque->doubleClicked(estoque->model()->index(0, 3));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_codigo")->text(), QStringLiteral("102"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_qtde")->text(), QStringLiteral("8"));
    // The price is edited directly in this mode, so no percentage band may recalculate it.
    QVERIFY(!child<QComboBox>(&dialog, "comboBox_faixa")->isEnabled());
    child<QLineEdit>(&dialog, "lineEdit_descricao_2")->setText(QStringLiteral("AGUA COM GAS"));
    child<QLineEdit>(&dialog, "lineEdit_codigo")->setText(QStringLiteral("102G"));
    // Each keypad value is prepared just before the button that opens the keypad: 7.25 for the
    // quantity, then 3.5 for the price.
    typeFresh(QStringLiteral("7.25"));
    click(&dialog, "pushButton_qtde");
    typeFresh(QStringLiteral("3.5"));
    click(&dialog, "pushButton_venda");
    click(&dialog, "pushButton_ajuste");
    // Correcting a row succeeds without a message.
    QVERIFY(boxes.texts().isEmpty());
    // The quantity is replaced, not added; the printing sectors stay.
    QCOMPARE(scalar("select quant from estoque where id_estoque=1").toDouble(), 7.25);
    // Both name columns change together, and the new code also goes into cod_fornecedor. The cean
    // column keeps its 9.
    QCOMPARE(scalar("select concat_ws('|', item_nome, item_descricao, cean, cod_fornecedor) from item where id_item=2")
                 .toString(),
             QStringLiteral("AGUA COM GAS|AGUA COM GAS|9|102G"));
    // The code and the price changed in the same row, and the size stayed as it was.
    QCOMPARE(scalar("select concat(id, '|', round(preco, 2), '|', id_tamanho) from preco where id_preco=2").toString(),
             QStringLiteral("102G|3.50|1"));
}

// A refused correction leaves the database as it was and the form as typed.
void TestStock::receiptRefusedStockRowEdit()
{
    QVERIFY(m_db.exec("insert into estoque (id_estoque, id_preco, qmin, qopt, quant) values (1, 2, 1, 3, 8)"));
    MessageRecorder boxes;
    Entrada dialog;
    ligarEscolhas(dialog);
    dialog.SetValues(nullptr);
    auto *estoque = child<QTableView>(&dialog, "tableView_estoque");
    emit estoque->doubleClicked(estoque->model()->index(0, 3));
    child<QLineEdit>(&dialog, "lineEdit_descricao_2")->setText(QStringLiteral("AGUA COM GAS"));
    typeFresh(QStringLiteral("2"));
    click(&dialog, "pushButton_qtde");
    {
        // The last of the three statements is refused: the first two go back.
        TestHelpers::RefuseWrites refuse(QStringLiteral("estoque"), TestHelpers::RefuseWrites::Update);
        click(&dialog, "pushButton_ajuste");
    }
    QCOMPARE(boxes.texts(), QStringList{"Erro na gravação de dados!"});
    // The product is written before the stock row, so finding the old name proves a rollback and
    // not merely that the stock update failed.
    QCOMPARE(scalar("select item_nome from item where id_item=2").toString(), QStringLiteral("AGUA MINERAL"));
    QCOMPARE(scalar("select quant from estoque").toDouble(), 8.0);
    // The typed name is kept, so the correction can be repeated without entering it again.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_descricao_2")->text(), QStringLiteral("AGUA COM GAS"));

    // Taking the size away would drop the entry from every list.
    boxes.clear();
    // "Tamanhos" is the heading entry of the box and stands for no size.
    activate(child<QComboBox>(&dialog, "comboBox_tamanho"), QStringLiteral("Tamanhos"));
    click(&dialog, "pushButton_ajuste");
    QCOMPARE(boxes.texts(), QStringList{"Selecionar tamanho"});
    // The refused click left the size in place.
    QCOMPARE(scalar("select id_tamanho from preco where id_preco=2").toInt(), 1);
}

// Removes one field from the codes of the lines on screen. A clicked line supplies the code for
// the picker, the picker gives the number of the field, and that number is then applied to the
// listed lines.
void TestStock::receiptStripsSizeField()
{
    QVERIFY(m_db.exec("insert into entrada (id_entrada, cean, descricao, custo, qtde, entrada) values "
                      "(1, 'ab.p.1', 'CAMISA P', 10, 1, 0), (2, 'CD.G', 'CAMISA G', 10, 1, 0), "
                      "(3, 'EF.M.2', 'CALCA M', 10, 1, 0)"));
    MessageRecorder boxes;
    Entrada dialog;
    ligarEscolhas(dialog);
    dialog.SetValues(nullptr);
    click(&dialog, "pushButton_retirarTam");
    // Without a clicked line there is no code to choose a field from, so the picker does not open.
    QCOMPARE(boxes.texts(), QStringList{"Favor selecionar um código de referência"});

    // Only the listed lines change: the filter keeps the trousers out.
    auto *filtro = child<QLineEdit>(&dialog, "lineEdit_notaFiscal");
    filtro->setText(QStringLiteral("CAMISA"));
    // Called by hand in place of the timer that polls the filter field; until then the list still
    // shows the three lines.
    dialog.SearchData();
    auto *view = child<QTableView>(&dialog, "tableView_entrada");
    QCOMPARE(view->model()->rowCount(), 2);
    emit view->clicked(cell(view, 3, "CAMISA P"));
    // Registered before the click, as the picker is modal. It chooses field 2 and confirms.
    whenModal<retirartamref>([](retirartamref *picker) {
        child<QSpinBox>(picker, "spinBox")->setValue(2);
        child<QPushButton>(picker, "pushButton_confirma")->click();
    });
    boxes.clear();
    click(&dialog, "pushButton_retirarTam");
    // The middle text is the progress notice, which the recorder also picks up.
    QCOMPARE(boxes.texts(), (QStringList{"Confirma retirar o tamanho do código de referência?",
                                         "Aguarde processamento...", "Códigos Alterados"}));
    // Field 2 goes from both shirts: "ab.p.1" becomes "AB.1", in capitals, and "CD.G" becomes
    // "CD". The trousers would have become "EF.2" if the change had reached lines hidden by the
    // filter.
    QCOMPARE(TestHelpers::column("select cean from entrada order by id_entrada"),
             (QStringList{"AB.1", "CD", "EF.M.2"}));

    // A picker closed without a field changes nothing.
    whenModal<retirartamref>([](retirartamref *picker) { picker->close(); });
    boxes.clear();
    click(&dialog, "pushButton_retirarTam");
    // With no field chosen the confirmation is not asked either.
    QVERIFY(boxes.texts().isEmpty());
}

// Deletes the receipt lines that have a selected cell, whatever the sort order and however many
// cells of a line are selected.
void TestStock::receiptDeletesLines()
{
    QVERIFY(m_db.exec("insert into entrada (id_entrada, cean, descricao, custo, qtde, entrada) values "
                      "(1, 'A1', 'ARROZ', 10, 1, 0), (2, 'F1', 'FEIJAO', 10, 1, 0), (3, 'M1', 'MILHO', 10, 1, 0)"));
    MessageRecorder boxes;
    Entrada dialog;
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_entrada");
    view->clearSelection();
    click(&dialog, "pushButton_ajuste_3");
    // Here the selection is checked first: without one, no confirmation is asked, unlike in the
    // stock control dialog.
    QCOMPARE(boxes.texts(), QStringList{"Favor Selecionar Item!"});
    view->sortByColumn(3, Qt::DescendingOrder);
    // Three cells but two lines, chosen after sorting. The two cells of FEIJAO must count as one
    // line, and ARROZ must go as well.
    select(view, {cell(view, 3, "FEIJAO"), cell(view, 3, "FEIJAO", 4), cell(view, 3, "ARROZ")});
    boxes.clear();
    click(&dialog, "pushButton_ajuste_3");
    QCOMPARE(boxes.texts(), QStringList{"Confirma apagar?"});
    // Only the line without a selected cell remains.
    QCOMPARE(TestHelpers::column("select descricao from entrada"), QStringList{"MILHO"});
    QCOMPARE(view->model()->rowCount(), 1);
}

// With the box ticked, the filter of the receipt lines also drives the stock list, so a received
// item can be compared with what is already stocked.
void TestStock::receiptFiltersFollowEachOther()
{
    QVERIFY(m_db.exec("insert into estoque (id_preco, quant) values (1, 4), (2, 5);\n"
                      "insert into entrada (id_entrada, cean, descricao, custo, qtde, entrada) values "
                      "(1, 'A1', 'AGUA MINERAL 500', 1, 1, 0), (2, 'C1', 'COLA 2L', 1, 1, 0)"));
    Entrada dialog;
    dialog.SetValues(nullptr);
    auto *linhas = child<QTableView>(&dialog, "tableView_entrada");
    auto *estoque = child<QTableView>(&dialog, "tableView_estoque");
    auto *filtroEstoque = child<QLineEdit>(&dialog, "lineEdit_filtroNovosItens");
    // Ticking the box links the two filters and locks the second one, so they cannot differ while
    // linked.
    child<QCheckBox>(&dialog, "checkBox_filtrarNF")->click();
    QVERIFY(!filtroEstoque->isEnabled());
    child<QLineEdit>(&dialog, "lineEdit_notaFiscal")->setText(QStringLiteral("agua"));
    // Nothing changes before the tick; one tick filters both lists.
    QCOMPARE(linhas->model()->rowCount(), 2);
    dialog.SearchData();
    // The text was typed in lower case and finds "AGUA MINERAL 500", so the search ignores case.
    QCOMPARE(linhas->model()->rowCount(), 1);
    // The text is copied into the locked field and the stock list is filtered by it.
    QCOMPARE(filtroEstoque->text(), QStringLiteral("agua"));
    QCOMPARE(estoque->model()->rowCount(), 1);
    QCOMPARE(estoque->model()->index(0, 3).data().toString(), QStringLiteral("AGUA MINERAL"));
    child<QCheckBox>(&dialog, "checkBox_filtrarNF")->click();
    // Unticking the box hands the second filter back to the user.
    QVERIFY(filtroEstoque->isEnabled());
}

// ---- ingredients ---------------------------------------------------------------------------------

void TestStock::ingredientsAdd()
{
    // The cheese is an ingredient already, with a package quantity that must survive.
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2000)"));
    MessageRecorder boxes;
    Consumivel dialog;
    dialog.SetValues(nullptr);
    auto *itens = child<QTableView>(&dialog, "tableView_itens");
    auto *consumiveis = child<QTableView>(&dialog, "tableView_consumiveis");
    // Only entries of the Ingredientes groups are candidates.
    QCOMPARE(itens->model()->rowCount(), 2);
    // Takes columns 1 to 4 of both candidates, eight cells in total, which must come down to two
    // entries.
    QList<QModelIndex> cells;
    for (int c = 1; c < 5; ++c)
        cells << cell(itens, 1, "900", c) << cell(itens, 1, "901", c);
    select(itens, cells);
    click(&dialog, "pushButton_ok");
    QVERIFY(boxes.texts().isEmpty());
    // "4:2000" shows that the existing ingredient was skipped and not reset; the new one starts
    // with package quantity 0.
    QCOMPARE(TestHelpers::column("select concat(id_precoitem, ':', embalagem) from consumivel order by id_precoitem"),
             (QStringList{"4:2000", "5:0"}));
    QCOMPARE(consumiveis->model()->rowCount(), 2);
    QCOMPARE(cell(consumiveis, 2, "FARINHA", 4).data().toDouble(), 0.0);

    // Another workstation added the entry meanwhile: it is not added twice.
    QVERIFY(m_db.exec("delete from consumivel where id_precoitem=5"));
    // Places the cola in the ingredients menu, so it becomes a candidate beside the two seeded
    // ones.
    QVERIFY(m_db.exec("insert into cardapio (id_menu, id_preco) values (2, 1)"));
    Consumivel second;
    second.SetValues(nullptr);
    // Inserted after SetValues, so the lists of this dialog know nothing about it. Only a check
    // against the table at the moment of saving can notice the duplicate.
    QVERIFY(m_db.exec("insert into consumivel (id_precoitem, embalagem) values (1, 6)"));
    auto *itens2 = child<QTableView>(&second, "tableView_itens");
    select(itens2, {cell(itens2, 1, "101", 2), cell(itens2, 1, "901", 2)});
    click(&second, "pushButton_ok");
    // Entry 1 appears once although it was selected, and entry 5 from the same selection was still
    // added.
    QCOMPARE(TestHelpers::column("select id_precoitem from consumivel order by id_precoitem"),
             (QStringList{"1", "4", "5"}));
}

void TestStock::ingredientsPackageQuantityAndDelete()
{
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 0), (2, 5, 1)"));
    MessageRecorder boxes;
    Consumivel dialog;
    dialog.SetValues(nullptr);
    auto *consumiveis = child<QTableView>(&dialog, "tableView_consumiveis");
    // The value is prepared first, because the double click opens the keypad and waits for it.
    typeFresh(QStringLiteral("2.5"));
    emit consumiveis->doubleClicked(cell(consumiveis, 2, "QUEIJO MUSSARELA", 4));
    QCOMPARE(scalar("select embalagem from consumivel where id_consumivel=1").toDouble(), 2.5);
    // The list shows the new value at once, without a reload by the test.
    QCOMPARE(cell(consumiveis, 2, "QUEIJO MUSSARELA", 4).data().toDouble(), 2.5);

    {
        // The refusal covers updates only, so the deletion further down would not be affected even
        // without the block.
        TestHelpers::RefuseWrites refuse(QStringLiteral("consumivel"), TestHelpers::RefuseWrites::Update);
        typeFresh(QStringLiteral("3"));
        emit consumiveis->doubleClicked(cell(consumiveis, 2, "FARINHA", 4));
    }
    QCOMPARE(boxes.texts(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(scalar("select embalagem from consumivel where id_consumivel=2").toDouble(), 1.0);

    // Sorted by name, the cells selected on screen say what goes.
    consumiveis->sortByColumn(2, Qt::DescendingOrder);
    // One cell is enough to choose its line.
    select(consumiveis, {cell(consumiveis, 2, "FARINHA")});
    boxes.clear();
    click(&dialog, "pushButton_apagar");
    QCOMPARE(boxes.texts(), QStringList{"Confirma apagar?"});
    // The cheese stays, so the deletion followed the sorted order on screen.
    QCOMPARE(TestHelpers::column("select id_precoitem from consumivel"), QStringList{"4"});
}

void TestStock::ingredientsSearchWaitsForTheTyping()
{
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2), (2, 5, 1)"));
    // The ticks are given by hand: no event loop runs in between.
    Consumivel dialog;
    // Both lists start unfiltered, with two lines each.
    dialog.SetValues(nullptr);
    auto *itens = child<QTableView>(&dialog, "tableView_itens");
    auto *consumiveis = child<QTableView>(&dialog, "tableView_consumiveis");
    child<QLineEdit>(&dialog, "lineEdit_procurar")->setText(QStringLiteral("farin"));
    // The tick that sees the change and four unchanged ones: not yet.
    for (int i = 0; i < 5; ++i)
        dialog.SearchItem();
    // Five ticks have passed and the list is unchanged, so typing does not start a query for every
    // letter.
    QCOMPARE(itens->model()->rowCount(), 2);
    // The sixth tick is the fifth without a change, and this one runs the search.
    dialog.SearchItem();
    // One search text filters both lists, again without regard to case.
    QCOMPARE(itens->model()->rowCount(), 1);
    QCOMPARE(consumiveis->model()->rowCount(), 1);
    QCOMPARE(consumiveis->model()->index(0, 2).data().toString(), QStringLiteral("FARINHA"));
    // A character typed and erased before the pause reloads nothing.
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (3, 1, 1)"));
    child<QLineEdit>(&dialog, "lineEdit_procurar")->setText(QStringLiteral("farinh"));
    // This tick sees the longer text. The next statement restores the old one, so the text ends
    // where the last search left it.
    dialog.SearchItem();
    child<QLineEdit>(&dialog, "lineEdit_procurar")->setText(QStringLiteral("farin"));
    for (int i = 0; i < 8; ++i)
        dialog.SearchItem();
    QCOMPARE(consumiveis->model()->rowCount(), 1);
}

// ---- recipes ----------------------------------------------------------------------------------------

void TestStock::recipeCostAndMargin()
{
    // The recipe links price row 6 to amount record 1. That record points to ingredient 1, which
    // holds the package quantity, and through it to price row 4, where the cost of the package
    // comes from.
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2000);\n"
                      "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 150);\n"
                      "insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1)"));
    RelacionarItensConsumo dialog;
    dialog.SetValues(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Relacionar Itens de Consumo"));
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    auto *receita = child<QTableView>(&dialog, "tableView_ingredientes_2");
    auto *custo = child<QLCDNumber>(&dialog, "lcdNumber_custo");
    auto *venda = child<QLCDNumber>(&dialog, "lcdNumber_venda");
    auto *lucro = child<QLCDNumber>(&dialog, "lcdNumber_lucro");

    // 150 of a 2000 package costing 60: 4.50; sold at 10, a margin of 122.2 %.
    emit produtos->clicked(cell(produtos, 2, "PIZZA CALABRESA"));
    QCOMPARE(receita->model()->rowCount(), 1);
    QCOMPARE(receita->model()->index(0, 0).data().toString(), QStringLiteral("QUEIJO MUSSARELA"));
    QCOMPARE(receita->model()->index(0, 1).data().toString(), QStringLiteral("150"));
    QCOMPARE(receita->model()->index(0, 2).data().toString(), QStringLiteral("2000"));
    QCOMPARE(receita->model()->index(0, 3).data().toString(), QStringLiteral("KG"));
    // 60 x 150 / 2000 = 4.50, with two decimals.
    QCOMPARE(receita->model()->index(0, 4).data().toString(), QStringLiteral("4.50"));
    QCOMPARE(custo->value(), 4.5);
    QCOMPARE(venda->value(), 10.0);
    // (10 - 4.50) / 4.50 x 100 = 122.222... The fraction does not end, so it is compared with a
    // tolerance and not for equality.
    QVERIFY(qAbs(lucro->value() - 122.2222) < 0.001);
    QCOMPARE(lucro->digitCount(), 5);

    // No recipe: cost 0, the sale price and margin 0.
    emit produtos->clicked(cell(produtos, 2, "SUCO UVA"));
    QCOMPARE(receita->model()->rowCount(), 0);
    QCOMPARE(custo->value(), 0.0);
    QCOMPARE(venda->value(), 7.0);
    // A cost of 0 would mean dividing by zero, so the margin is given as 0.
    QCOMPARE(lucro->value(), 0.0);

    // A price below the cost gives a negative margin: 4.50 against 3.00.
    QVERIFY(m_db.exec("update preco set preco=3 where id_preco=6"));
    // The price was changed in the table after the first dialog had loaded its list, so a new
    // dialog is created to read it.
    RelacionarItensConsumo again;
    again.SetValues(nullptr);
    auto *produtos2 = child<QTableView>(&again, "tableView_produtos");
    emit produtos2->clicked(cell(produtos2, 2, "PIZZA CALABRESA"));
    // (3 - 4.50) / 4.50 x 100 = -33.333..., hence the plus sign in the difference.
    QVERIFY(qAbs(child<QLCDNumber>(&again, "lcdNumber_lucro")->value() + 33.3333) < 0.001);
}

// The cost of a line is divided by the package quantity, so a quantity of 0 cannot give one. The
// tests cover a recipe with one such line and a recipe made up only of such lines.
void TestStock::recipeCostWithoutPackageQuantity()
{
    // A new ingredient has package quantity 0: its line has no cost yet and
    // stays out of the total and the margin.
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2000), (2, 5, 0);\n"
                      "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 150), (2, 2, 300);\n"
                      "insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1), (6, 2)"));
    RelacionarItensConsumo dialog;
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    auto *receita = child<QTableView>(&dialog, "tableView_ingredientes_2");
    emit produtos->clicked(cell(produtos, 2, "PIZZA CALABRESA"));
    QCOMPARE(receita->model()->rowCount(), 2);
    // A dash instead of 0.00 keeps an unknown cost apart from a cost of zero.
    QCOMPARE(cell(receita, 0, "FARINHA", 4).data().toString(), QStringLiteral("—"));
    QCOMPARE(cell(receita, 0, "QUEIJO MUSSARELA", 4).data().toString(), QStringLiteral("4.50"));
    QCOMPARE(child<QLCDNumber>(&dialog, "lcdNumber_custo")->value(), 4.5);
    // The margin equals that of the cheese alone; the 300 of flour change nothing.
    QVERIFY(qAbs(child<QLCDNumber>(&dialog, "lcdNumber_lucro")->value() - 122.2222) < 0.001);

    // Leaves the flour as the only line. The recipe is then clicked again, since the change was
    // made behind the dialog's back.
    QVERIFY(m_db.exec("delete from relacaoconsumiveis where id_quantingr=1"));
    emit produtos->clicked(cell(produtos, 2, "PIZZA CALABRESA"));
    // A recipe in which no line has a cost behaves like one without lines: cost and margin are
    // both 0.
    QCOMPARE(child<QLCDNumber>(&dialog, "lcdNumber_custo")->value(), 0.0);
    QCOMPARE(child<QLCDNumber>(&dialog, "lcdNumber_lucro")->value(), 0.0);
}

// The short form drops zeros at the end of the decimals and uses a dot: 450 cents are "4.5" and
// 1000 cents are "10".
void TestStock::recipeDisplayText_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
    // Zeros that carry a value stay: 5 cents are "0.05".
    QTest::newRow("centavos") << qint64(5) << QStringLiteral("0.05");
    QTest::newRow("tenths") << qint64(450) << QStringLiteral("4.5");
    QTest::newRow("whole") << qint64(1000) << QStringLiteral("10");
    QTest::newRow("hundreds") << qint64(11999) << QStringLiteral("119.99");
    // There is no separator for thousands.
    QTest::newRow("thousands") << qint64(123456) << QStringLiteral("1234.56");
    QTest::newRow("beyond five digits") << qint64(12345678) << QStringLiteral("123456.78");
    // The sign comes first and the same shortening applies: -310 cents are "-3.1".
    QTest::newRow("negative") << qint64(-310) << QStringLiteral("-3.1");
}

void TestStock::recipeDisplayText()
{
    QFETCH(qint64, cents);
    QFETCH(QString, texto);
    // The text is formed from integer cents, so the expected strings can be compared exactly.
    QCOMPARE(Money::fromCents(cents).toShortPlain(), texto);
}

void TestStock::recipeDisplaysShowEveryCentavo()
{
    // A sale price of 119,99 needs six places: the display widens rather than
    // showing 120. A price that fits keeps the five places.
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2000);\n"
                      "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 150);\n"
                      "insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1);\n"
                      "update preco set preco=119.99 where id_preco=6"));
    RelacionarItensConsumo dialog;
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    auto *custo = child<QLCDNumber>(&dialog, "lcdNumber_custo");
    auto *venda = child<QLCDNumber>(&dialog, "lcdNumber_venda");
    auto *lucro = child<QLCDNumber>(&dialog, "lcdNumber_lucro");
    emit produtos->clicked(cell(produtos, 2, "PIZZA CALABRESA"));
    // By default the decimal point of a QLCDNumber takes a place of its own, so 119.99 needs five
    // digits and the point.
    QCOMPARE(venda->digitCount(), 6);
    QCOMPARE(venda->value(), 119.99);
    // The displays widen independently: the cost still fits into five places.
    QCOMPARE(custo->digitCount(), 5);
    QCOMPARE(custo->value(), 4.5);
    QCOMPARE(lucro->digitCount(), 5);
    // (119.99 - 4.50) / 4.50 x 100 = 2566.444...
    QVERIFY(qAbs(lucro->value() - 2566.4444) < 0.001);

    emit produtos->clicked(cell(produtos, 2, "SUCO UVA"));
    // The display goes back to five places for a short price, so the widening does not stick after
    // an expensive item.
    QCOMPARE(venda->digitCount(), 5);
    QCOMPARE(venda->value(), 7.0);
    QCOMPARE(custo->value(), 0.0);
}

// The refresh slot reloads both the ingredient lines and the recipe on screen, so changes made at
// another workstation appear without choosing the product again.
void TestStock::recipeScreenRefreshesWhatOthersChanged()
{
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2000);\n"
                      "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 150);\n"
                      "insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1)"));
    RelacionarItensConsumo dialog;
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    auto *linhas = child<QTableView>(&dialog, "tableView_ingredientes");
    auto *receita = child<QTableView>(&dialog, "tableView_ingredientes_2");
    emit produtos->clicked(cell(produtos, 2, "PIZZA CALABRESA"));
    QCOMPARE(linhas->model()->rowCount(), 1);
    QCOMPARE(receita->model()->rowCount(), 1);

    // Another workstation adds an ingredient and a recipe line meanwhile.
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (2, 5, 1000);\n"
                      "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (2, 2, 200);\n"
                      "insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 2)"));
    // The rows are in the table, but the list keeps its two-step state until the refresh runs.
    QCOMPARE(linhas->model()->rowCount(), 1);
    // The slot is called by name. invokeMethod returns false when no such method exists, so a
    // renamed slot fails here and not at compile time. Within one thread the call is direct, and
    // the lists are up to date on the next line.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "AtualizarTelaItens"));
    QCOMPARE(linhas->model()->rowCount(), 2);
    // The recipe of the pizza is reloaded as well, so the refresh remembers which product was
    // chosen.
    QCOMPARE(receita->model()->rowCount(), 2);
    QCOMPARE(cell(receita, 0, "FARINHA", 1).data().toString(), QStringLiteral("200"));
}

// Links a chosen amount record to the selected products, skipping pairs that already exist, and
// then removes a line from one recipe only.
void TestStock::recipeLinksOnce()
{
    // Record 1 starts in the recipes of entries 6 and 3, record 2 in none.
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2000), (2, 5, 1000);\n"
                      "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 150), (2, 2, 200);\n"
                      "insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1), (3, 1)"));
    MessageRecorder boxes;
    RelacionarItensConsumo dialog;
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    auto *linhas = child<QTableView>(&dialog, "tableView_ingredientes");
    emit produtos->clicked(cell(produtos, 2, "PIZZA CALABRESA"));
    // After a click on an entry no record is chosen yet.
    click(&dialog, "pushButton_relacionar");
    QCOMPARE(boxes.texts(), QStringList{"Quantidade utilizada não encontrada!"});

    // Record 1 is already in both selected recipes (the second one is not the
    // recipe on screen): nothing is added. Several cells of one line count once.
    emit linhas->clicked(cell(linhas, 3, "QUEIJO MUSSARELA"));
    // The clicked line supplies the record, while the selection of products says which recipes it
    // goes into.
    select(produtos, {cell(produtos, 2, "PIZZA CALABRESA"), cell(produtos, 2, "SUCO UVA")});
    select(linhas, {cell(linhas, 3, "QUEIJO MUSSARELA"), cell(linhas, 3, "QUEIJO MUSSARELA", 4)});
    boxes.clear();
    click(&dialog, "pushButton_relacionar");
    QVERIFY(boxes.texts().isEmpty());
    // Both pairs existed, so the count stays at 2 and no message appears. Looking only at the
    // recipe on screen would have missed the pair 3:1 and run into the unique rule.
    QCOMPARE(count("select count(*) from relacaoconsumiveis"), 2);

    // Record 2 goes into both, once each.
    select(produtos, {cell(produtos, 2, "PIZZA CALABRESA"), cell(produtos, 2, "SUCO UVA")});
    select(linhas, {cell(linhas, 3, "FARINHA"), cell(linhas, 3, "FARINHA", 5)});
    click(&dialog, "pushButton_relacionar");
    // Two selected products and two cells of one ingredient line give two new pairs, not four.
    QCOMPARE(TestHelpers::column("select concat(id_preco, ':', id_quantingr) from relacaoconsumiveis "
                                 "order by id_preco, id_quantingr"),
             (QStringList{"3:1", "3:2", "6:1", "6:2"}));
    // The recipe on screen shows the new line without another click.
    QCOMPARE(child<QTableView>(&dialog, "tableView_ingredientes_2")->model()->rowCount(), 2);

    // Deleting a recipe line: chosen in the recipe table.
    auto *receita = child<QTableView>(&dialog, "tableView_ingredientes_2");
    emit receita->clicked(cell(receita, 0, "FARINHA"));
    // The label names the chosen line, so the user sees what the delete button will remove.
    QCOMPARE(child<QLabel>(&dialog, "label_ingrediente_2")->text(), QStringLiteral("FARINHA"));
    click(&dialog, "pushButton_apagaringrediente");
    // Only 6:2 is gone. The juice keeps record 2, so the deletion removes the link of the recipe
    // on screen and not the record.
    QCOMPARE(TestHelpers::column("select concat(id_preco, ':', id_quantingr) from relacaoconsumiveis "
                                 "order by id_preco, id_quantingr"),
             (QStringList{"3:1", "3:2", "6:1"}));
    QCOMPARE(receita->model()->rowCount(), 1);
}

// An amount record can serve several recipes. Editing it changes one row in quant_ingrediente, and
// the cost of each recipe linked to it follows.
void TestStock::recipeSharedAmount()
{
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2000);\n"
                      "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 150);\n"
                      "insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1), (3, 1)"));
    RelacionarItensConsumo dialog;
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    auto *linhas = child<QTableView>(&dialog, "tableView_ingredientes");
    auto *receita = child<QTableView>(&dialog, "tableView_ingredientes_2");
    emit produtos->clicked(cell(produtos, 2, "PIZZA CALABRESA"));
    // Prepared for the keypad that the double click opens.
    typeFresh(QStringLiteral("200"));
    emit linhas->doubleClicked(cell(linhas, 3, "QUEIJO MUSSARELA"));
    QCOMPARE(scalar("select quant from quant_ingrediente where id_quantingr=1").toDouble(), 200.0);
    // 60 x 200 / 2000 = 6.00; the recipe is recalculated right after the edit.
    QCOMPARE(receita->model()->index(0, 4).data().toString(), QStringLiteral("6.00"));
    // Both entries that share the record take the new amount.
    emit produtos->clicked(cell(produtos, 2, "SUCO UVA"));
    QCOMPARE(receita->model()->index(0, 4).data().toString(), QStringLiteral("6.00"));
}

// Duplicating adds a further amount record for an ingredient, so it needs a line chosen in the
// ingredient list that already has a record. The steps go through the states in which one of the
// two is lacking, then the working case.
void TestStock::recipeDuplicateNeedsIngredient()
{
    // The flour is an ingredient without an amount record, yet it still has a line in the
    // ingredient list.
    QVERIFY(m_db.exec("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 2000), (2, 5, 1000);\n"
                      "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 150);\n"
                      "insert into relacaoconsumiveis (id_preco, id_quantingr) values (6, 1)"));
    MessageRecorder boxes;
    RelacionarItensConsumo dialog;
    dialog.SetValues(nullptr);
    auto *produtos = child<QTableView>(&dialog, "tableView_produtos");
    auto *linhas = child<QTableView>(&dialog, "tableView_ingredientes");
    auto *receita = child<QTableView>(&dialog, "tableView_ingredientes_2");
    const QString pedir = QStringLiteral("Favor selecionar um ingrediente na lista de ingredientes!");

    // At the start no ingredient is chosen.
    click(&dialog, "pushButton_duplicar");
    QCOMPARE(boxes.texts(), QStringList{pedir});
    // A record chosen in the recipe table names no ingredient line.
    emit linhas->clicked(cell(linhas, 3, "FARINHA"));
    // Choosing a product drops the ingredient line clicked before, so the flour no longer counts
    // as chosen.
    emit produtos->clicked(cell(produtos, 2, "PIZZA CALABRESA"));
    emit receita->clicked(receita->model()->index(0, 0));
    boxes.clear();
    click(&dialog, "pushButton_duplicar");
    QCOMPARE(boxes.texts(), QStringList{pedir});
    // An ingredient line without a record.
    emit linhas->clicked(cell(linhas, 3, "FARINHA"));
    boxes.clear();
    click(&dialog, "pushButton_duplicar");
    // A line is chosen this time, but there is no record to duplicate, which gives a different
    // message.
    QCOMPARE(boxes.texts(), QStringList{"Quantidade utilizada não encontrada!"});
    // The refused clicks added nothing.
    QCOMPARE(count("select count(*) from quant_ingrediente"), 1);

    // A line with a record: a further record of that ingredient, amount 0.
    emit linhas->clicked(cell(linhas, 3, "QUEIJO MUSSARELA"));
    boxes.clear();
    click(&dialog, "pushButton_duplicar");
    QVERIFY(boxes.texts().isEmpty());
    // The new record belongs to the same ingredient but starts at 0 instead of copying the 150.
    QCOMPARE(TestHelpers::column("select concat(id_consumivel, ':', quant) from quant_ingrediente "
                                 "order by id_quantingr"),
             (QStringList{"1:150", "1:0"}));
    // The cheese now has two lines, one per record, and the flour keeps the one without a record.
    QCOMPARE(linhas->model()->rowCount(), 3);
    // ... and the choice is spent.
    click(&dialog, "pushButton_duplicar");
    // Clearing the choice after a success means a second press cannot create another record by
    // accident.
    QCOMPARE(boxes.texts(), QStringList{pedir});

    // Deleting a record chosen in the ingredient table.
    emit linhas->clicked(cell(linhas, 4, "0"));
    // The line was found by the exact text "0" in the amount column, so the record with 150 cannot
    // be hit by mistake.
    click(&dialog, "pushButton_apagar");
    QCOMPARE(count("select count(*) from quant_ingrediente"), 1);
    // The lines of the cheese with 150 and of the flour remain.
    QCOMPARE(linhas->model()->rowCount(), 2);
}

// Generates a main() with a QApplication, which the widgets need. The moc include has to follow
// because the class with Q_OBJECT is defined in a source file; without it its meta-object code
// would be missing when linking.
QTEST_MAIN(TestStock)
#include "tst_stock.moc"
