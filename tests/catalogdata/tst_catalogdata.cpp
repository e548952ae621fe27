// Statements of the catalogue, code lookups, promotions, payments, cash
// closings and instalment plans, run on the private MariaDB with small
// fixtures.
#include "app/clock.h"
#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QtTest>

using TestHelpers::modelColumn;

namespace {
// Wednesday: the fixtures below lay weekday masks around it.
const QDate kToday(2026, 12, 16);

// QDateTime built without a time zone means local time, so the seconds depend on the machine's
// zone. Fixtures and expected values both come through here, so they shift together and the day
// boundaries stay at local midnight.
qint64 at(const QDate &day, const QTime &time)
{
    return QDateTime(day, time).toSecsSinceEpoch();
}

// Qt counts weekdays from Monday = 1 to Sunday = 7, so Monday is bit 1 and Sunday bit 64. kToday
// is a Wednesday: 1 << (3 - 1) = 4. A mask of 127 has all seven bits set.
int bitOf(const QDate &day)
{
    return 1 << (day.dayOfWeek() - 1);
}

// A row or column outside the model gives an invalid QVariant, which also answers isNull() with
// true and converts to 0 or an empty text. Check the row count before relying on a null or zero
// cell.
QVariant cell(const QSqlQueryModel &model, int row, int col)
{
    return model.data(model.index(row, col));
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. init() runs before each of
// those runs, so a test starts from empty tables and loads its own fixture; no test may count on
// what an earlier one stored.
class TestCatalogData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // catalogue, menu and prices
    void menuSearch_data();
    void menuSearch();
    void menuSearchFollowsTheWeekday_data();
    void menuSearchFollowsTheWeekday();
    void menuSearchColumns();
    void menuGroupsAndAddOns();
    void entriesOfGroupsAndProducts();
    void categoriesSizesUnitsBands();
    void prices();
    void failedReadsKeepTheModel();

    // lookups and iFood ids
    void codeChecks_data();
    void codeChecks();
    void sizeCodes_data();
    void sizeCodes();
    void entryByCode();
    void ifoodCatalogue();
    void ifoodProductIds();
    void ifoodUnmatchedList();

    // promotions, happy hour, holidays
    void happyHour_data();
    void happyHour();
    void weekdayBit_data();
    void weekdayBit();
    void holidays();

    // payment modes, brands, payments, register
    void paymentModesAndBrands();
    void brandByName_data();
    void brandByName();
    void paymentsOfAnOrder();
    void paymentWriterFailures();
    void paymentAmountsStoredToTheCent_data();
    void paymentAmountsStoredToTheCent();
    void cashierSumsPerMode();
    void paymentsOfADay_data();
    void paymentsOfADay();
    void revenuePerModeAndBrand();
    void cashClosings();
    void closingDetails();

    // instalment plans
    void instalmentWriter();
    void instalmentPayment();
    void instalmentsOfADay_data();
    void instalmentsOfADay();
    void instalmentLists();
    void instalmentListLimit();
    void overdueAndJudicial();
    void instalmentsOfAnOrder();

private:
    // The loaders are plain private methods, not slots, so Qt Test doesn't run them as tests. They
    // insert fixed ids and therefore need the tables emptied by init(). loadPayments() and
    // loadInstalments() both insert usuario 1, so a test uses one or the other. A failing QVERIFY
    // inside a loader returns from the loader alone: the test is marked as failed but its body
    // still goes on.
    void loadCatalogue();
    void loadPayments();
    void loadInstalments();
    // One database for the whole class: opened in initTestCase() and emptied, not reopened, before
    // each test.
    TestDatabase m_db;
};

// When this check fails, Qt Test runs none of the test functions, so a missing database shows up
// as one failure with the driver's message instead of a failure in each test.
void TestCatalogData::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

// The clock and the auditoria flag are shared by the whole process, so the values left by the last
// test are replaced here.
void TestCatalogData::cleanupTestCase()
{
    Clock::set(QDateTime());
    auditoria = false;
}

// Runs before each test and again before each data row. Noon keeps the default "now" away from
// both midnights; a test that depends on another time sets the clock itself after this.
void TestCatalogData::init()
{
    Clock::set(QDateTime(kToday, QTime(12, 0)));
    auditoria = false;
    // Clearing works by table name. A test that fills a table not listed here would leave its rows
    // to the next test, so add the table when a fixture starts to use it.
    QVERIFY(m_db.clear({"tipo", "tamanho", "item", "preco", "cardapio", "menu", "submenu", "est_tam", "perc_venda",
                        "ifood", "promocao", "feriado", "modo_pag", "bandeira_cartaocredito", "formapagto", "caixa",
                        "fechamentocaixa", "usuario", "parcelamento", "judicial", "pedido", "cliente", "endereco",
                        "auditoria"}));
}

// Pizzas in two sizes sharing a code, a drink, a switched-off dessert and
// entries on sale on some weekdays only; one entry also sits in an add-on group.
void TestCatalogData::loadCatalogue()
{
    // For kToday the bit is 4, so %1 becomes 127 & ~4 = 123 (every day but Wednesday, price 6,
    // code 103) and %2 becomes 4 (Wednesday alone, price 7, code 104).
    const int today = bitOf(kToday);
    // Entries 1 to 7 in cardapio carry the same number as their price row; entry 8, which puts
    // price 1 into group 3, is the one that tells an entry id from a price id. The tipomenu values
    // 1, 2, 8 and 16 are single bits, so that a caller can ask for several kinds of group with one
    // mask. Changing a row here changes the expected lists of many tests.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida'),(3,'Sobremesa');\n"
        "insert into tamanho (id_tamanho, tamanho, codpdv) values (1,'Grande','G'),(2,'Média','M'),(3,'Lata','L'),"
        "(4,'Gigante','G');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values"
        " (1,1,'PIZZA CALABRESA ESPECIAL','molho de tomate'),(2,1,'PIZZA MUSSARELA','com calabresa fatiada'),"
        " (3,2,'REFRIGERANTE COLA','lata 350ml'),(4,3,'PUDIM',''),(5,1,'PIZZA PORTUGUESA','ovo');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, cbarraspreco, uuid, promocao)"
        " values (1,1,1,'101',50,1,127,'789001','-',35),(2,1,2,'101',40,1,127,'789011','-',0),"
        " (3,2,1,'102',45,1,127,'789002','-',0),(4,3,3,'201',6,1,127,'7894900011517','-',0),"
        " (5,4,3,'301',12,0,127,NULL,'-',0),(6,5,1,'103',48,1,%1,NULL,'-',0),(7,5,2,'104',38,1,%2,NULL,'-',0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,2,1,1),(2,'Bebidas',1,1,2,0),(3,'Bordas',2,1,1,0),(4,'Observações',16,3,2,0),"
        " (5,'Ingredientes',8,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,1,3),(4,2,4),(5,1,5),(6,1,6),"
        " (7,1,7),(8,3,1);\n"
        "insert into submenu (id_cardapio, id_menu, max) values (1,4,2),(1,3,1)")
                          .arg(127 & ~today)
                          .arg(today)));
}

// ---- catalogue, menu and prices -------------------------------------------

void TestCatalogData::menuSearch_data()
{
    // The columns follow the parameters of LeCardapio, with the model left out. The expected codes
    // are in result order, one per row, so a code repeats when it is listed more than once.
    QTest::addColumn<int>("idmenu");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("ativo");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("codes");

    // Group 1 holds prices 1, 2, 3, 5, 6 and 7. Price 5 (301) is switched off and price 6 (103)
    // isn't sold on Wednesdays, which leaves 101 twice (two sizes), 102 and 104.
    QTest::newRow("empty search: the group's entries on sale today")
        << 1 << "" << "" << "" << 1 << 50 << QStringList{"101", "101", "102", "104"};
    // Code 101 comes three times: entries 1 and 2 for its two sizes, and entry 8, which offers
    // price 1 again in the add-on group.
    QTest::newRow("group 0: every group") << 0 << "" << "" << "" << 1 << 50
                                          << QStringList{"101", "101", "101", "102", "104", "201"};
    // With several words, each must occur in the name. PIZZA MUSSARELA has "calabresa" in its
    // description alone, so 102 is missing here, while the single word "calabresa" below does find
    // it.
    QTest::newRow("two words in either order") << 1 << "calabresa pizza" << "" << "" << 1 << 50
                                               << QStringList{"101", "101"};
    QTest::newRow("words inside longer words") << 1 << "ESPEC CALAB" << "" << "" << 1 << 50
                                               << QStringList{"101", "101"};
    QTest::newRow("one word: the name or the description") << 1 << "calabresa" << "" << "" << 1 << 50
                                                            << QStringList{"101", "101", "102"};
    // "cola" is in REFRIGERANTE COLA and "pizza" in other names, but no single name has both, so
    // the list is empty and not the union of the two.
    QTest::newRow("a word missing from the name") << 1 << "pizza cola" << "" << "" << 1 << 50 << QStringList{};
    QTest::newRow("an apostrophe splits the words") << 1 << "PIZZA'MUSS" << "" << "" << 1 << 50
                                                    << QStringList{"102"};
    QTest::newRow("doubled blanks") << 1 << "  pizza   mussarela " << "" << "" << 1 << 50 << QStringList{"102"};
    // Part of a code is enough: "20" finds 201. The search spans all groups because idmenu is 0.
    QTest::newRow("the shop code") << 0 << "20" << "" << "" << 1 << 50 << QStringList{"201"};
    QTest::newRow("the barcode") << 0 << "7894900011517" << "" << "" << 1 << 50 << QStringList{"201"};
    QTest::newRow("size filter") << 1 << "" << "Méd" << "" << 1 << 50 << QStringList{"101", "104"};
    QTest::newRow("category filter") << 0 << "" << "" << "Bebi" << 1 << 50 << QStringList{"201"};
    QTest::newRow("switched-off entries") << 0 << "" << "" << "" << 0 << 50 << QStringList{"301"};
    // The four matches of group 1 are cut to the first two, both of code 101.
    QTest::newRow("at most max rows") << 1 << "" << "" << "" << 1 << 2 << QStringList{"101", "101"};
    // If the quotes ended the text inside the statement, the condition would hold for each entry
    // and the list would be full. Bound as a value, the text occurs in no name, description or
    // code, and the result is empty but still a success.
    QTest::newRow("quotes are plain text") << 0 << "' or '1'='1" << "" << "" << 1 << 50 << QStringList{};
    QTest::newRow("SQL text is only searched for") << 0 << "%' or 1=1 -- " << "" << "" << 1 << 50 << QStringList{};
}

// The fixture is loaded for each row because init() has emptied the tables in between. The
// comparison covers content and order, so it also fails if the sorting of the search changes.
void TestCatalogData::menuSearch()
{
    QFETCH(int, idmenu);
    QFETCH(QString, filtro);
    QFETCH(QString, tamanho);
    QFETCH(QString, tipo);
    QFETCH(int, ativo);
    QFETCH(int, max);
    QFETCH(QStringList, codes);
    loadCatalogue();

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(idmenu, filtro, tamanho, tipo, &model, ativo, max));
    QCOMPARE(modelColumn(model, 1), codes);
}

void TestCatalogData::menuSearchFollowsTheWeekday_data()
{
    // days is added to kToday: 0 and 7 both fall on a Wednesday, 1 on a Thursday.
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("codes");
    // 103 is on sale every day but today, 104 only today.
    QTest::newRow("today") << 0 << QStringList{"101", "101", "102", "104"};
    QTest::newRow("tomorrow") << 1 << QStringList{"101", "101", "102", "103"};
    QTest::newRow("a week later") << 7 << QStringList{"101", "101", "102", "104"};
}

void TestCatalogData::menuSearchFollowsTheWeekday()
{
    QFETCH(int, days);
    QFETCH(QStringList, codes);
    loadCatalogue();
    // Replaces the noon set by init(). Thursday's bit is 8: 123 & 8 is not zero, so 103 appears,
    // and 4 & 8 is zero, so 104 goes. The weekday has to come from Clock; a query using the
    // server's own date would give the same list for each row.
    Clock::set(QDateTime(kToday.addDays(days), QTime(12, 0)));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(1, QString(), QString(), QString(), &model, 1, 50));
    QCOMPARE(modelColumn(model, 1), codes);
}

// Columns are read by position, so their number and order are part of the contract. Adding a
// column in the middle of the query breaks this test on purpose.
void TestCatalogData::menuSearchColumns()
{
    loadCatalogue();
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(2, QString(), QString(), QString(), &model, 1, 50));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 17);
    // Entry 4, left to right; the last two values are the weekday mask and the uuid, still "-".
    // Both sides are compared as text, so it doesn't matter whether the driver delivers a number
    // as an integer, a double or a string: the price 6.00 has to read "6".
    const QVariantList expected{4, "201", "REFRIGERANTE COLA", "lata 350ml", "Bebida", 6, 2, 1, "Lata", 1, 0, 1, 0, 4,
                                "Bebidas", 127, "-"};
    for (int c = 0; c < expected.size(); ++c)
        QCOMPARE(DbNumber::text(cell(model, 0, c)), expected.at(c).toString());

    QSqlQueryModel one;
    QVERIFY(QueryUtility::LeItemCardapio(4, &one));
    QCOMPARE(one.columnCount(), 11);
    QCOMPARE(cell(one, 0, 5).toFloat(), 6.0f);
    QCOMPARE(cell(one, 0, 10).toInt(), 4);
    // An id that doesn't exist is no failure: the call returns true and leaves an empty model.
    // Callers must look at the row count to learn whether the entry was found.
    QVERIFY(QueryUtility::LeItemCardapio(999, &one));
    QCOMPARE(one.rowCount(), 0);
}

void TestCatalogData::menuGroupsAndAddOns()
{
    loadCatalogue();
    QSqlQueryModel model;
    // The second argument is a mask over tipomenu. 1 selects the two menu groups; 31 = 1 + 2 + 4 +
    // 8 + 16 selects all five. The list goes by tipomenu first and by sequencia inside it, which
    // is why Bordas (2, sequence 1) comes after Bebidas (1, sequence 2).
    QVERIFY(QueryUtility::LerMenu(&model, 1));
    QCOMPARE(modelColumn(model, 1), (QStringList{"Pizzas", "Bebidas"}));
    QCOMPARE(model.columnCount(), 10);
    QVERIFY(QueryUtility::LerMenu(&model, 31));
    QCOMPARE(modelColumn(model, 1), (QStringList{"Pizzas", "Bebidas", "Bordas", "Ingredientes", "Observações"}));

    // 7 = 1 + 2 + 4 takes in Bordas (2) but neither Ingredientes (8) nor Observações (16).
    QVERIFY(QueryUtility::LerItemMenu(nullptr, &model, 7));
    QCOMPARE(modelColumn(model, 0), (QStringList{"Pizzas", "Bebidas", "Bordas"}));
    QCOMPARE(model.columnCount(), 3);

    // The fixture stores Observações first, so Bordas in front shows the sorting. The maximum of
    // Observações is 2, from submenu.max, and not the 3 that the group itself has in opcoes.
    QVERIFY(QueryUtility::LeSubMenu(1, &model));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(modelColumn(model, 0), (QStringList{"Bordas", "Observações"})); // by sequencia, then as stored
    QCOMPARE(modelColumn(model, 4), (QStringList{"1", "2"}));                // the entry's own maximum

    // True means that the entry is linked to that group in submenu. Entry 1 is linked to groups 3
    // and 4, so 5 gives false; entry 2 has no links at all.
    QVERIFY(QueryUtility::LerSubitens(nullptr, 1, 4));
    QVERIFY(!QueryUtility::LerSubitens(nullptr, 1, 5));
    QVERIFY(!QueryUtility::LerSubitens(nullptr, 2, 4));
}

void TestCatalogData::entriesOfGroupsAndProducts()
{
    loadCatalogue();
    QSqlQueryModel model;
    // Entry 1 sits in a Menu group and an add-on group: listed twice.
    QVERIFY(QueryUtility::LerItensMenu(nullptr, &model, "calabresa", 3));
    // Column 0 holds the price id: a list of entry ids would read 1, 2, 8. The ids are sorted here
    // because the order of the rows is not part of this check. Price 3 is absent although its
    // description has "calabresa", so this search goes by the name.
    QStringList ids = modelColumn(model, 0);
    ids.sort();
    QCOMPARE(ids, (QStringList{"1", "1", "2"}));
    // Mask 2 leaves the add-on groups, where price 1 sits through entry 8.
    QVERIFY(QueryUtility::LerItensMenu(nullptr, &model, "calabresa", 2));
    QCOMPARE(modelColumn(model, 0), QStringList{"1"});
    QCOMPARE(model.columnCount(), 7);

    // Every sellable entry, placed in a group or not.
    QVERIFY(m_db.exec("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) values (8,4,1,'302',20,1)"));
    // The two rows are 301, which is switched off, and the new 302, which is in no group. Neither
    // state keeps a price out of this list.
    QVERIFY(QueryUtility::LerProdutos(nullptr, &model, "PUDIM", "", ""));
    QCOMPARE(modelColumn(model, 1).size(), 2);
    // Category and size are matched by a part of their names. 301 is dropped because its size is
    // Lata, not Grande.
    QVERIFY(QueryUtility::LerProdutos(nullptr, &model, "", "Sobre", "Gran"));
    QCOMPARE(modelColumn(model, 1), QStringList{"302"});
}

void TestCatalogData::categoriesSizesUnitsBands()
{
    loadCatalogue();
    QSqlQueryModel model;
    // Sorted by name: the fixture stores Pizza before Bebida.
    QVERIFY(QueryUtility::LerTipos(&model));
    QCOMPARE(modelColumn(model, 0), (QStringList{"Bebida", "Pizza", "Sobremesa"}));
    QVERIFY(QueryUtility::LerCategoria(&model));
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(QueryUtility::LerTamanho(&model));
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 2);

    // Id 0 inserts a new row; another id updates that row. Updating an id that doesn't exist still
    // returns true, as the "Nada" call below shows, so the result alone doesn't prove that a row
    // was changed.
    QVERIFY(QueryUtility::GravarUnidades(nullptr, 0, "Caixa 12", 12, 0, "un"));
    QVERIFY(QueryUtility::LerUnidades(nullptr, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 5);
    // The id is read back instead of assumed, because the database hands it out.
    const int id = cell(model, 0, 0).toInt();
    QVERIFY(QueryUtility::GravarUnidades(nullptr, id, "Fardo", 6.5f, 1, "kg"));
    QVERIFY(QueryUtility::GravarUnidades(nullptr, id + 100, "Nada", 1, 2, "l")); // no such row: nothing changes
    QVERIFY(QueryUtility::LerUnidades(nullptr, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 0, 1).toString(), QStringLiteral("Fardo"));
    QCOMPARE(cell(model, 0, 2).toFloat(), 6.5f);
    QCOMPARE(cell(model, 0, 4).toString(), QStringLiteral("kg"));

    QVERIFY(m_db.exec("insert into perc_venda (nomefaixa, percentual) values ('Varejo', 30)"));
    QVERIFY(QueryUtility::LerPercVenda(&model));
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(cell(model, 0, 2).toFloat(), 30.0f);
}

// Money is compared in whole cents, so 45.00 is 4500. An unknown price id gives Money(), that is
// zero, which must stay distinct from the -100 cents that stand for a failed read in
// failedReadsKeepTheModel(). AtualPreco writes the price and the barcode in one call.
void TestCatalogData::prices()
{
    loadCatalogue();
    QCOMPARE(QueryUtility::LerPrecobyID(3), Money::fromCents(4500));
    QCOMPARE(QueryUtility::LerPrecobyID(999), Money());
    QVERIFY(QueryUtility::AtualPreco(3, Money::fromCents(4750), "555"));
    QCOMPARE(QueryUtility::LerPrecobyID(3), Money::fromCents(4750));
    QCOMPARE(m_db.scalar("select cbarraspreco from preco where id_preco=3").toString(), QStringLiteral("555"));
}

// Renaming the table makes the statement itself fail, which is different from finding nothing. On
// failure the model must keep the rows it already shows, so that a screen isn't emptied by a lost
// read.
void TestCatalogData::failedReadsKeepTheModel()
{
    loadCatalogue();
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(0, QString(), QString(), QString(), &model, 1, 50));
    const int rows = model.rowCount();
    QVERIFY(rows > 0);

    QVERIFY(m_db.exec("rename table preco to preco_fora"));
    // The guard runs on each way out, including the early return of a failed QVERIFY. Without it
    // preco would stay renamed and the tests that follow would fail too.
    auto restore = qScopeGuard([this] { m_db.exec("rename table preco_fora to preco"); });
    QVERIFY(!QueryUtility::LeCardapio(0, QString(), QString(), QString(), &model, 1, 50));
    QCOMPARE(model.rowCount(), rows);
    // A price of -1.00 marks a failed read. Callers have to test for it before using the amount;
    // zero would be taken for an unknown id.
    QCOMPARE(QueryUtility::LerPrecobyID(1), Money::fromCents(-100));
    QVERIFY(!QueryUtility::LeItemCardapio(1, &model));
    QCOMPARE(model.rowCount(), rows);
}

// ---- lookups and iFood ids --------------------------------------------------

void TestCatalogData::codeChecks_data()
{
    // Both lookups answer 0 for a free code and otherwise the price id. checkID looks at the code
    // alone, so a code shared by sizes has no single id and gets CodeInUseSeveral; checkIDbyTam
    // also takes the size. Code 102 exists in size 1 only: asked with size 2, checkID still gives
    // 3 but checkIDbyTam gives 0.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("checkID");
    QTest::addColumn<int>("checkIDbyTam");

    QTest::newRow("a free code") << "999" << 1 << 0 << 0;
    QTest::newRow("an empty code") << "" << 1 << 0 << 0;
    QTest::newRow("a code of one entry") << "102" << 1 << 3 << 3;
    // The cast is needed because the column was declared as int, and Qt Test checks the type of
    // each value against its column.
    QTest::newRow("a code of two sizes is in use") << "101" << 2 << int(QueryUtility::CodeInUseSeveral) << 2;
    QTest::newRow("the size tells them apart") << "101" << 1 << int(QueryUtility::CodeInUseSeveral) << 1;
    QTest::newRow("a code in another size") << "102" << 2 << 3 << 0;
}

void TestCatalogData::codeChecks()
{
    QFETCH(QString, code);
    QFETCH(int, size);
    QFETCH(int, checkID);
    QFETCH(int, checkIDbyTam);
    loadCatalogue();
    QCOMPARE(QueryUtility::checkID(code), checkID);
    QCOMPARE(QueryUtility::checkIDbyTam(code, size), checkIDbyTam);
}

void TestCatalogData::sizeCodes_data()
{
    // Code G belongs to sizes 1 and 4. Two matches give 0, the same as no match, so a caller never
    // gets one of the two sizes by chance.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("size");
    QTest::newRow("one size") << "M" << 2;
    QTest::newRow("a code of two sizes") << "G" << 0;
    QTest::newRow("no size") << "X" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestCatalogData::sizeCodes()
{
    QFETCH(QString, code);
    QFETCH(int, size);
    loadCatalogue();
    QCOMPARE(QueryUtility::lerTamanhobyId(code), size);
}

// The lookups return an optional: a value of 0 means not found, no value means not read.
// value_or(-99) keeps these two apart in the comparison. tipo is an output, set to 99 before the
// calls that find nothing so that the expected -1 must have been written by the call.
void TestCatalogData::entryByCode()
{
    loadCatalogue();
    int tipo = 99;
    QCOMPARE(QueryUtility::LerItembyId("201", &tipo).value_or(-99), 4);
    QCOMPARE(tipo, 1);
    // Entry 1 is placed in a Menu group and an add-on group: the first found.
    const int entry = QueryUtility::lerItembyIdTam("101", 1, &tipo).value_or(-99);
    QVERIFY(entry == 1 || entry == 8);
    // The kind of group must belong to the entry that was returned: entry 1 is in Pizzas (tipomenu
    // 1), entry 8 in Bordas (tipomenu 2).
    QCOMPARE(tipo, entry == 1 ? 1 : 2);
    QCOMPARE(QueryUtility::lerItembyIdTam("101", 2, &tipo), 2);
    QCOMPARE(tipo, 1);
    tipo = 99;
    QCOMPARE(QueryUtility::LerItembyId("", &tipo).value_or(-99), 0);
    QCOMPARE(tipo, -1);
    tipo = 99;
    QCOMPARE(QueryUtility::LerItembyId("888", &tipo).value_or(-99), 0);
    QCOMPARE(tipo, -1);
    tipo = 99;
    // Code 102 exists, but not in size 3. The wrong size counts as not found.
    QCOMPARE(QueryUtility::lerItembyIdTam("102", 3, &tipo), 0);
    QCOMPARE(tipo, -1);

    QSqlQueryModel model;
    // Two rows, one per size, although price 1 is placed in two groups: this read goes by price
    // and not by menu entry. The sizes are sorted before comparing since the order of the rows
    // isn't checked.
    QVERIFY(QueryUtility::ReadbyCode("101", &model));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 11);
    QStringList sizes = modelColumn(model, 8);
    sizes.sort();
    QCOMPARE(sizes, (QStringList{"Grande", "Média"}));
    QCOMPARE(cell(model, 0, 4).toString(), QStringLiteral("101"));
}

void TestCatalogData::ifoodCatalogue()
{
    loadCatalogue();
    QSqlQueryModel model;
    // Here an empty table counts as false, unlike the list reads above, which return true with no
    // rows. One row in ifood is enough to turn the answer.
    QVERIFY(!QueryUtility::LeriFood(&model));
    QVERIFY(m_db.exec("insert into ifood (client_id) values ('abc')"));
    QVERIFY(QueryUtility::LeriFood(&model));
    QCOMPARE(model.rowCount(), 1);

    QVERIFY(QueryUtility::lerMenuIfood(&model));
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(cell(model, model.rowCount() - 1, 0).toString(), QStringLiteral("Observações"));

    // An entry whose price row is gone is still listed, with empty columns.
    QVERIFY(m_db.exec("insert into cardapio (id_cardapio, id_menu, id_preco) values (9,2,777)"));
    QVERIFY(QueryUtility::lerItensIfood(2, &model));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 5);
    QVERIFY(cell(model, 0, 0).isNull());
    QCOMPARE(cell(model, 1, 0).toString(), QStringLiteral("REFRIGERANTE COLA"));
}

// The three lists run in parallel: name, code and iFood id of the same product share an index.
// Code 101 matches prices 1 and 2; price 1 still has "-" and takes the new id, while price 2
// already has one and keeps it. The product with an empty code is passed over and not reported, so
// the returned text is empty.
void TestCatalogData::ifoodProductIds()
{
    loadCatalogue();
    QVERIFY(m_db.exec("update preco set uuid='ifood-old' where id_preco=2"));
    const QString result = QueryUtility::atualUUID({"Calabresa", "Cola", "Sem código"}, {"101", "201", ""},
                                                   {"ifood-101", "ifood-201", "ifood-x"});
    QCOMPARE(result, QString());
    QCOMPARE(m_db.scalar("select uuid from preco where id_preco=1").toString(), QStringLiteral("ifood-101"));
    QCOMPARE(m_db.scalar("select uuid from preco where id_preco=2").toString(), QStringLiteral("ifood-old"));
    QCOMPARE(m_db.scalar("select uuid from preco where id_preco=4").toString(), QStringLiteral("ifood-201"));
    QCOMPARE(m_db.scalar("select count(*) from preco where uuid='ifood-x'").toInt(), 0);
}

// None of the codes X00 to X29 exists in preco, so each product ends up in the returned text, as
// far as its length limit allows.
void TestCatalogData::ifoodUnmatchedList()
{
    loadCatalogue();
    QStringList nomes, codigos, ids;
    for (int i = 0; i < 30; ++i) {
        nomes << QStringLiteral("Produto%1").arg(i, 2, 10, QLatin1Char('0'));
        codigos << QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0'));
        ids << QStringLiteral("id%1").arg(i);
    }
    const QString result = QueryUtility::atualUUID(nomes, codigos, ids);
    QVERIFY(result.startsWith("Erro: X00-Produto00, X01-Produto01, X02-Produto02"));
    // Each product adds ", Xnn-Produtonn" (15 characters) while the text is
    // at most 199 characters long, then a line feed once it passed 50.
    QString expected = QStringLiteral("Erro: X00-Produto00");
    // The text starts with 19 characters and has 34 and 49 after the next two products. X03 brings
    // it to 64, so the first line feed follows, making 65. From there each product adds 16: X11
    // ends at 193, which still lets X12 in, giving 209. Products 13 to 29 then add a line feed
    // each, 17 in all, and no name.
    for (int i = 1; i < 30; ++i) {
        if (expected.size() <= 199)
            expected += QStringLiteral(", X%1-Produto%1").arg(i, 2, 10, QLatin1Char('0'));
        if (expected.size() > 50)
            expected += QLatin1Char('\n');
    }
    QCOMPARE(result, expected);
    QVERIFY(result.endsWith("\n\n\n"));
    QVERIFY(!result.contains("X29"));
}

// ---- promotions, happy hour, holidays --------------------------------------

void TestCatalogData::happyHour_data()
{
    // inForce is the returned answer, price the amount afterwards. They are separate results: at
    // 17:59:59 there is a happy hour today, so the answer is true, but the price is still the full
    // 50.00.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<bool>("todayInMask");
    QTest::addColumn<bool>("holiday");
    QTest::addColumn<bool>("inForce");
    QTest::addColumn<float>("price");

    const QTime six(18, 0), eight(20, 0);
    // Both ends of the period are included: 18:00:00 and 20:00:00 give 35.00, the promotional
    // price of price row 1, and one second outside gives 50.00.
    QTest::newRow("a second early") << QDateTime(kToday, QTime(17, 59, 59)) << six << eight << true << false << true
                                    << 50.0f;
    QTest::newRow("18:00:00") << QDateTime(kToday, six) << six << eight << true << false << true << 35.0f;
    QTest::newRow("19:30") << QDateTime(kToday, QTime(19, 30)) << six << eight << true << false << true << 35.0f;
    QTest::newRow("20:00:00") << QDateTime(kToday, eight) << six << eight << true << false << true << 35.0f;
    QTest::newRow("20:00:01") << QDateTime(kToday, QTime(20, 0, 1)) << six << eight << true << false << true
                              << 50.0f;
    QTest::newRow("a holiday") << QDateTime(kToday, QTime(19, 0)) << six << eight << true << true << false << 50.0f;
    QTest::newRow("a weekday outside the mask") << QDateTime(kToday, QTime(19, 0)) << six << eight << false << false
                                                << false << 50.0f;
    // This day is again a Wednesday, exactly three weeks after kToday, so the weekday matches and
    // it is the end date of 31 December that rules it out.
    QTest::newRow("after the period") << QDateTime(QDate(2027, 1, 6), QTime(19, 0)) << six << eight << true << false
                                      << false << 50.0f;
    // A period whose end is earlier in the day than its start. For 22:00 to 02:00 the price drops
    // at 23:30, while 01:00 is expected to keep the full price; the answer is true in both.
    QTest::newRow("overnight, before midnight") << QDateTime(kToday, QTime(23, 30)) << QTime(22, 0) << QTime(2, 0)
                                                << true << false << true << 35.0f;
    QTest::newRow("overnight, after midnight") << QDateTime(kToday, QTime(1, 0)) << QTime(22, 0) << QTime(2, 0)
                                               << true << false << true << 50.0f;
}

void TestCatalogData::happyHour()
{
    QFETCH(QDateTime, now);
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(bool, todayInMask);
    QFETCH(bool, holiday);
    QFETCH(bool, inForce);
    QFETCH(float, price);
    loadCatalogue();
    // Takes the weekday of the tested moment out of the mask. For Wednesday 16 December that is
    // 127 - 4 = 123.
    const int mask = todayInMask ? 127 : (127 & ~bitOf(now.date()));
    // Each of the two stamps carries two facts: its date bounds the promotion period and its time
    // of day bounds the daily hours. tipoPromo 2 is the happy hour; its own preco is 0 here, and
    // the reduced 35.00 comes from preco.promocao.
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                     " preco) values (1, 2, 0, %1, %2, %3, 0)")
                          .arg(at(QDate(2026, 12, 1), from))
                          .arg(at(QDate(2026, 12, 31), to))
                          .arg(mask)));
    // Holidays are stored as day and month without a year, so the text must have the form dd/MM to
    // match.
    if (holiday)
        QVERIFY(m_db.exec(QStringLiteral("insert into feriado (data, descricao) values ('%1', 'Feriado')")
                              .arg(now.date().toString("dd/MM"))));
    Clock::set(now);
    // valor goes in as the normal price and is lowered in place. Outside the hours it must come
    // back as it was, which is why it is set anew before each call.
    Money valor = Money::fromCents(5000);
    QCOMPARE(QueryUtility::lerItemHappyHour(1, &valor), std::optional<bool>(inForce));
    QCOMPARE(valor, Money::fromFloat(price));
    // Another entry has no happy hour.
    valor = Money::fromCents(4500);
    QCOMPARE(QueryUtility::lerItemHappyHour(3, &valor), std::optional<bool>(false));
    QCOMPARE(valor, Money::fromCents(4500));

    // The holidays unread: an entry with a happy hour today does not know
    // whether it runs (nothing, the price as it was); one without any has
    // none all the same.
    const bool hojeTemHappyHour = inForce || holiday;
    {
        TestHelpers::HideTable semFeriados(QStringLiteral("feriado"));
        QVERIFY(semFeriados.ok());
        valor = Money::fromCents(5000);
        QCOMPARE(QueryUtility::lerItemHappyHour(1, &valor),
                 hojeTemHappyHour ? std::optional<bool>() : std::optional<bool>(false));
        QCOMPARE(valor, Money::fromCents(5000));
        QCOMPARE(QueryUtility::lerItemHappyHour(3, &valor), std::optional<bool>(false));
    }
    // The promotions unread: not known, unless today is a holiday (no
    // happy hour runs on one).
    TestHelpers::HideTable semPromocoes(QStringLiteral("promocao"));
    QVERIFY(semPromocoes.ok());
    valor = Money::fromCents(5000);
    QCOMPARE(QueryUtility::lerItemHappyHour(1, &valor), holiday ? std::optional<bool>(false) : std::optional<bool>());
    QCOMPARE(valor, Money::fromCents(5000));
}

void TestCatalogData::weekdayBit_data()
{
    // Seven rows in a row from a Monday, so each weekday is tried once, with the weekday's name as
    // the row's label.
    QTest::addColumn<QDate>("day");
    for (int i = 0; i < 7; ++i) {
        const QDate day = QDate(2026, 12, 14).addDays(i); // Monday to Sunday
        QTest::newRow(qPrintable(day.toString("dddd"))) << day;
    }
}

// One quantity promotion per weekday, each with its own bit; nItens names the
// day. Only today's is listed, never the happy hour nor an ended promotion.
void TestCatalogData::weekdayBit()
{
    QFETCH(QDate, day);
    loadCatalogue();
    const qint64 from = at(QDate(2026, 12, 1), QTime(0, 0));
    const qint64 to = at(QDate(2026, 12, 31), QTime(23, 59, 59));
    // Bit and number belong together: d = 3 gets the mask 1 << 2 = 4 and nItens 3. A result of 3
    // therefore means that Wednesday's bit was used, and a shift by one day would show as a wrong
    // number.
    for (int d = 1; d <= 7; ++d)
        QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate,"
                                         " diaSemana, preco) values (1, 1, %1, %2, %3, %4, 9.9)")
                              .arg(d)
                              .arg(from)
                              .arg(to)
                              .arg(1 << (d - 1))));
    // Two rows that must stay out on each of the days although their mask is 127: a happy hour
    // (tipoPromo 2) on price 1, and a quantity promotion on price 3 that ended 60 seconds after
    // the start of 1 December.
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                     " preco) values (1, 2, 0, %1, %2, 127, 0), (3, 1, 3, %1, %3, 127, 1)")
                          .arg(from)
                          .arg(to)
                          .arg(from + 60)));
    Clock::set(QDateTime(day, QTime(12, 0)));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::lerPromocao(&model));
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(modelColumn(model, 1), QStringList{QString::number(day.dayOfWeek())});
    QCOMPARE(cell(model, 0, 0).toInt(), 1);
    QCOMPARE(cell(model, 0, 2).toFloat(), 9.9f);
}

// The stored text has no year, so 01/01 also matches in 2031. The helper gives a word for each
// outcome, and the last text, with its quotes, is looked up as an ordinary value that matches no
// holiday.
void TestCatalogData::holidays()
{
    QVERIFY(m_db.exec("insert into feriado (data, descricao) values ('25/12','Natal'),('01/01','Ano novo')"));
    QCOMPARE(TestHelpers::feriado("25/12"), QStringLiteral("feriado"));
    QCOMPARE(TestHelpers::feriado(QDate(2031, 1, 1).toString("dd/MM")), QStringLiteral("feriado"));
    QCOMPARE(TestHelpers::feriado("24/12"), QStringLiteral("dia comum"));
    QCOMPARE(TestHelpers::feriado("' or ''='"), QStringLiteral("dia comum"));
}

// ---- payment modes, brands, payments, register ------------------------------

// Two cashiers (1 and 2), a manager (3), modes and brands, orders of two days.
void TestCatalogData::loadPayments()
{
    // Payments refer to a mode by its mask and not by id_modopag: PAGO ONLINE has id 4, but its
    // payments are stored with 32. The ordem and posicao values differ from the id order, so that
    // a list sorted by id would be noticed.
    QVERIFY(m_db.exec(
        "insert into usuario (id_usuario, username, nome, tipo) values (1,'ana','Ana Caixa',4),(2,'bia','Bia',4),"
        " (3,'gil','Gil Gerente',2);\n"
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values (1,'DINHEIRO',2,1,1),"
        " (2,'CARTÃO',1,2,1),(3,'CHEQUE',3,4,0),(4,'PAGO ONLINE',4,32,1);\n"
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao, codigo, taxa) values"
        " (1,'VISA',1,2,'VIS',3.5),(2,'MASTER',1,1,'MAS',0),(3,'ELO',0,3,'ELO',2),(4,'PIX',1,4,'PIX',0)"));
}

// The first argument selects by the ativo flag. CHEQUE is off and is left out; the rest follow
// ordem, so CARTÃO (1) comes before DINHEIRO (2). The brands follow posicao in the same way:
// MASTER, VISA, PIX.
void TestCatalogData::paymentModesAndBrands()
{
    loadPayments();
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerModosPagamento(1, &model));
    QCOMPARE(modelColumn(model, 0), (QStringList{"CARTÃO", "DINHEIRO", "PAGO ONLINE"}));
    QCOMPARE(modelColumn(model, 2), (QStringList{"2", "1", "32"}));

    QVERIFY(QueryUtility::LerBandeiras(1, &model));
    QCOMPARE(modelColumn(model, 1), (QStringList{"MASTER", "VISA", "PIX"}));
    QCOMPARE(model.columnCount(), 6);
    QVERIFY(QueryUtility::LerBandeiras(0, &model));
    QCOMPARE(modelColumn(model, 1), QStringList{"ELO"});

    // Id 0 inserts a brand, switched on, and the code is stored in capitals. With an existing id
    // the same call updates name, position, code and fee but leaves ativo alone; that flag has its
    // own call, GravaStatusBandeira.
    QVERIFY(QueryUtility::GravaBandeira(0, "Hipercard", 5, "hip", 4.25f));
    const int id = m_db.scalar("select id_bandeira from bandeira_cartaocredito where nomebandeira='Hipercard'").toInt();
    QVERIFY(id > 0);
    QCOMPARE(m_db.scalar(QStringLiteral("select codigo from bandeira_cartaocredito where id_bandeira=%1").arg(id))
                 .toString(),
             QStringLiteral("HIP"));
    QCOMPARE(m_db.scalar(QStringLiteral("select ativo from bandeira_cartaocredito where id_bandeira=%1").arg(id)).toInt(),
             1);
    QVERIFY(QueryUtility::GravaStatusBandeira(id, 0));
    QVERIFY(QueryUtility::GravaBandeira(id, "Hiper", 6, "hpr", 1));
    QVERIFY(QueryUtility::LerBandeiras(0, &model));
    QCOMPARE(modelColumn(model, 1), (QStringList{"ELO", "Hiper"})); // the update left it switched off
    QCOMPARE(cell(model, 1, 4).toString(), QStringLiteral("HPR"));
    QCOMPARE(cell(model, 1, 5).toDouble(), 1.0);

    // An unknown code gives 0, the value that payments without a brand also carry in id_bandeira.
    QCOMPARE(QueryUtility::LerBandeirabyCodigo("PIX"), 4);
    QCOMPARE(QueryUtility::LerBandeirabyCodigo("NADA"), 0);
}

void TestCatalogData::brandByName_data()
{
    // The name must match as a whole, ignoring case. The rows with % and _ guard against a pattern
    // match: with LIKE, "VIS_" would find VISA and "%" would find all the brands.
    QTest::addColumn<QString>("brand");
    QTest::addColumn<int>("id");
    QTest::newRow("the name") << "VISA" << 1;
    QTest::newRow("case ignored") << "master" << 2;
    QTest::newRow("unknown") << "AMEX" << 0;
    QTest::newRow("a percent sign matches nothing") << "%" << 0;
    QTest::newRow("an underscore matches nothing") << "VIS_" << 0;
    QTest::newRow("a partial name") << "VIS" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestCatalogData::brandByName()
{
    QFETCH(QString, brand);
    QFETCH(int, id);
    loadPayments();
    QCOMPARE(QueryUtility::lerBandeirabyBrand(brand), id);
}

void TestCatalogData::paymentsOfAnOrder()
{
    loadPayments();
    const qint64 t = at(kToday, QTime(11, 0));
    // The lists are parallel, and index i of each makes one formapagto row: amount, troco, mode,
    // brand, caixa and time. Here the second row is 20.50 on mode 2 with brand 1 (VISA).
    QVERIFY(QueryUtility::GravaFormaPagto(nullptr, 70, 99, {30.0, 20.5, 5.0}, {50.0, 0, 0}, {1, 2, 64}, {0, 1, 0},
                                          {1, 1, 1}, {t, t + 1, t + 2}));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerFormasPagtoPedido(70, &model));
    QCOMPARE(model.rowCount(), 3);
    // Rows are found through their mode, since no order is promised for the payments of an order.
    QMap<int, int> rowOfMode;
    for (int r = 0; r < 3; ++r)
        rowOfMode[cell(model, r, 4).toInt()] = r;
    QCOMPARE(cell(model, rowOfMode[1], 0).toString(), QStringLiteral("DINHEIRO"));
    // Cash is stored with brand 0, which has no row in bandeira_cartaocredito. The payment must
    // still be listed, with an empty brand name, instead of vanishing in the join.
    QVERIFY(cell(model, rowOfMode[1], 1).isNull());
    QCOMPARE(cell(model, rowOfMode[1], 3).toFloat(), 50.0f);
    QCOMPARE(cell(model, rowOfMode[2], 1).toString(), QStringLiteral("VISA"));
    QCOMPARE(cell(model, rowOfMode[2], 2).toFloat(), 20.5f);
    QVERIFY(cell(model, rowOfMode[64], 0).isNull()); // a mode without a modo_pag row

    QVERIFY(QueryUtility::lerFormaPagtobyId(70, &model));
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), 3);
    // 30.00 + 20.50 + 5.00 = 55.50, which includes the mode that has no modo_pag row. An order
    // without payments gives a present zero, not an empty optional.
    QCOMPARE(QueryUtility::lerPagtoAntecip(70), std::make_optional(Money::fromCents(5550)));
    QCOMPARE(QueryUtility::lerPagtoAntecip(71), std::make_optional(Money::fromCents(0)));
    // Empty lists are a valid call: it succeeds and writes nothing.
    QVERIFY(QueryUtility::GravaFormaPagto(nullptr, 71, 0, {}, {}, {}, {}, {}, {}));
    QCOMPARE(m_db.scalar("select count(*) from formapagto where id_pedido=71").toInt(), 0);
}

void TestCatalogData::paymentAmountsStoredToTheCent_data()
{
    // valor is a QVariant because the writers take their amounts that way, and the caller may hold
    // a float, a double, a text or a Money. centavos is what must be stored for each of them.
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<qint64>("centavos");
    // A float's noise (11.10f is 11.0999985) never reaches the column, and
    // neither does a third decimal; a caller's Money goes in as it is.
    QTest::newRow("float 11,10") << QVariant(11.1f) << qint64(1110);
    QTest::newRow("double 0,10 x 3") << QVariant(0.1 + 0.1 + 0.1) << qint64(30);
    QTest::newRow("text 33.33") << QVariant(QStringLiteral("33.33")) << qint64(3333);
    // Half a centavo goes up: 50.255 becomes 5026 cents. The amount is given as text, so the third
    // decimal really is a 5 when it reaches the conversion.
    QTest::newRow("third decimal rounds") << QVariant(QStringLiteral("50.255")) << qint64(5026);
    QTest::newRow("money") << QVariant::fromValue(Money::fromCents(3333)) << qint64(3333);
    QTest::newRow("money one centavo") << QVariant::fromValue(Money::fromCents(1)) << qint64(1);
}

// Sends the same amount through the three writers that store money: GravaFormaPagto,
// GravaParcelamento and GravaStatusPagtoCarne. After each it compares the raw column and a sum
// read through QueryUtility, so an error in either direction shows.
void TestCatalogData::paymentAmountsStoredToTheCent()
{
    QFETCH(QVariant, valor);
    QFETCH(qint64, centavos);
    loadPayments();
    QVERIFY(QueryUtility::GravaFormaPagto(nullptr, 90, 1, {valor}, {valor}, {1}, {0}, {1}, {1}));
    const Money esperado = Money::fromCents(centavos);
    // Read back as the exact decimal of the stored number.
    const auto lido = [this](const char *coluna, const char *tabela, const char *onde) {
        return Money::fromVariant(m_db.scalar(QStringLiteral("select cast(%1 as decimal(14,2)) from %2 where %3")
                                                   .arg(QLatin1String(coluna), QLatin1String(tabela), QLatin1String(onde))));
    };
    QCOMPARE(lido("valor", "formapagto", "id_pedido=90"), esperado);
    QCOMPARE(lido("troco", "formapagto", "id_pedido=90"), esperado);
    QCOMPARE(QueryUtility::lerPagtoAntecip(90), std::make_optional(esperado));

    // The instalment needs an existing order and customer; an unknown order makes the insert fail,
    // as instalmentWriter() shows.
    QVERIFY(m_db.exec("insert into cliente (id_cliente, nome) values (1,'MARIA SILVA');\n"
                      "insert into pedido (id_pedido, total, id_cliente) values (10,0,1)"));
    QVariantList pedidos{10}, clientes{1}, valores{valor}, datas{111}, pagos{0}, numeros{7}, modos{1};
    QVERIFY(QueryUtility::GravaParcelamento(&pedidos, &clientes, &valores, &datas, &pagos, &numeros, &modos));
    QCOMPARE(lido("parcela", "parcelamento", "numparcela=7"), esperado);
    QCOMPARE(QueryUtility::LerSomaParcelas(1), std::make_optional(esperado));
    // Paid: the amount bound is the one given, to the centavo.
    QVERIFY(m_db.exec("update parcelamento set parcela=0 where numparcela=7"));
    const int parcela = m_db.scalar("select id_parcela from parcelamento where numparcela=7").toInt();
    QVERIFY(QueryUtility::GravaStatusPagtoCarne(parcela, 1, esperado, 1, 1));
    QCOMPARE(lido("parcela", "parcelamento", "numparcela=7"), esperado);
    QCOMPARE(QueryUtility::LeSomaParcelasbyID(1, 1), std::make_optional(esperado));
}

void TestCatalogData::paymentWriterFailures()
{
    loadPayments();
    // init() switches the audit off. It is needed here because the two failures are counted in the
    // auditoria table at the end.
    auditoria = true;
    // Lists of different lengths: nothing is written.
    QVERIFY(!QueryUtility::GravaFormaPagto(nullptr, 80, 2, {10.0, 20.0}, {0, 0}, {1}, {0, 0}, {1, 1}, {1, 1}));
    QCOMPARE(m_db.scalar("select count(*) from formapagto").toInt(), 0);

    // The second insert fails: the first row stays (the caller's transaction
    // decides), the failure goes to the audit trail.
    QVERIFY(m_db.exec("alter table formapagto add constraint valor_positivo check (valor >= 0)"));
    // init() empties tables but doesn't undo changes to their definition. The constraint must go
    // even after a failed check, or it would stay for the tests that follow.
    auto restore = qScopeGuard([this] { m_db.exec("alter table formapagto drop constraint valor_positivo"); });
    // 10.00 is stored, -1.00 breaks the constraint, and 5.00 is no longer tried, hence one row for
    // order 81.
    QVERIFY(!QueryUtility::GravaFormaPagto(nullptr, 81, 3, {10.0, -1.0, 5.0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0},
                                           {1, 1, 1}, {1, 2, 3}));
    QCOMPARE(m_db.scalar("select count(*) from formapagto where id_pedido=81").toInt(), 1);
    // One entry for the unequal lists and one for the refused insert: both kinds of failure leave
    // a trace.
    QCOMPARE(m_db.scalar("select count(*) from auditoria where descricao like 'GravaFormaPagto %'").toInt(), 2);
}

void TestCatalogData::cashierSumsPerMode()
{
    loadPayments();
    const qint64 opening = at(kToday, QTime(8, 0));
    // Ana has two caixa rows: her payments must still count once.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into caixa (id_caixa, id_usuario, data, valor_abertura) values (1,1,%1,100),(2,1,%1,150);\n"
        "insert into formapagto (id_pedido, valor, modopagto, id_bandeira, troco, id_caixa, data) values"
        " (1,10,1,0,0,1,%2),(2,15,1,0,0,1,%3),(3,40,2,1,0,1,%3),(4,99,1,0,0,1,%4),(5,7,1,0,0,2,%3)")
                          .arg(opening)
                          .arg(opening)
                          .arg(opening + 3600)
                          .arg(opening - 1)));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerFormaPagto(1, &model, int(opening)));
    QCOMPARE(model.rowCount(), 2);
    // The sums are collected by mode because the order of the rows isn't checked. Each row repeats
    // the opening amount, and it must be the 100 of the first caixa row, not the 150 of the
    // second.
    QMap<int, float> sums;
    for (int r = 0; r < model.rowCount(); ++r) {
        QCOMPARE(cell(model, r, 0).toFloat(), 100.0f);
        sums[cell(model, r, 1).toInt()] = cell(model, r, 2).toFloat();
    }
    QCOMPARE(sums.value(1), 25.0f);
    QCOMPARE(sums.value(2), 40.0f);

    // Bia has no caixa row: her opening amount is empty.
    QVERIFY(QueryUtility::LerFormaPagto(2, &model, int(opening)));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(cell(model, 0, 0).isNull());
    QCOMPARE(cell(model, 0, 2).toFloat(), 7.0f);

    // Again the first of Ana's two openings, 100.00. A user without a caixa row gets a present
    // zero here, while the list above leaves the opening amount empty.
    QCOMPARE(QueryUtility::LerAberturaCaixa(1), std::make_optional(Money::fromCents(10000)));
    QCOMPARE(QueryUtility::LerAberturaCaixa(3), std::make_optional(Money::fromCents(0)));
}

void TestCatalogData::paymentsOfADay_data()
{
    // intervalo is the number of days added after the first one: 0 is a single day and 6 a whole
    // week. The range runs from midnight of the first day up to, but without, the midnight after
    // the last.
    QTest::addColumn<QDateTime>("stamp");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<bool>("counted");
    QTest::newRow("midnight") << QDateTime(kToday, QTime(0, 0)) << 0 << true;
    QTest::newRow("23:59:59") << QDateTime(kToday, QTime(23, 59, 59)) << 0 << true;
    QTest::newRow("the next midnight") << QDateTime(kToday.addDays(1), QTime(0, 0)) << 0 << false;
    QTest::newRow("the day before") << QDateTime(kToday.addDays(-1), QTime(23, 59, 59)) << 0 << false;
    QTest::newRow("the seventh day of a week") << QDateTime(kToday.addDays(6), QTime(23, 59, 59)) << 6 << true;
    QTest::newRow("the eighth day") << QDateTime(kToday.addDays(7), QTime(0, 0)) << 6 << false;
}

void TestCatalogData::paymentsOfADay()
{
    QFETCH(QDateTime, stamp);
    QFETCH(int, intervalo);
    QFETCH(bool, counted);
    // The second payment, 3.00 at noon, always counts. With the same mode and brand it keeps the
    // result at one row in each case, and the total alone tells whether the tested stamp was in:
    // 12.50 + 3.00 = 15.50 or just 3.00.
    QVERIFY(m_db.exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, troco,"
                                     " id_caixa, data) values (1, 12.5, 2, 1, 0, 1, %1), (2, 3, 2, 1, 0, 1, %2)")
                          .arg(stamp.toSecsSinceEpoch())
                          .arg(at(kToday, QTime(12, 0)))));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerFormaPagtoByData(kToday, &model, intervalo));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 0, 0).toFloat(), counted ? 15.5f : 3.0f);
    QCOMPARE(cell(model, 0, 1).toInt(), 2);
}

void TestCatalogData::revenuePerModeAndBrand()
{
    loadPayments();
    const qint64 day = at(kToday, QTime(0, 0));
    const qint64 yesterday = day - 86400;
    // Orders 1-3 were taken today, order 4 yesterday but paid today.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, total, horario) values (1,0,%1),(2,0,%1),(3,0,%1),(4,0,%2);\n"
        "insert into formapagto (id_pedido, valor, modopagto, id_bandeira, troco, id_caixa, data) values"
        " (1,100,2,1,0,1,%3),(2,50,2,2,0,1,%3),(3,30,1,0,0,1,%3),(3,20,2,0,0,1,%3),(4,10,2,1,0,1,%3),"
        " (2,8,32,4,0,1,%3)")
                          .arg(day + 3600)
                          .arg(yesterday + 3600)
                          .arg(day + 7200)));
    QSqlQueryModel model;
    // Card totals by the order's time: order 4 is left out, and so is the
    // card payment without a brand.
    QVERIFY(QueryUtility::LerCartoesCredito(int(day), int(day + 86399), &model));
    QMap<QString, float> perBrand;
    for (int r = 0; r < model.rowCount(); ++r)
        perBrand[cell(model, r, 0).toString()] = cell(model, r, 1).toFloat();
    QCOMPARE(perBrand, (QMap<QString, float>{{"VISA", 100.0f}, {"MASTER", 50.0f}}));

    // Revenue by the payment's time.
    QVERIFY(QueryUtility::LerFaturamento(day, day + 86399, &model));
    QCOMPARE(modelColumn(model, 0), (QStringList{"2", "1", "32"}));
    QCOMPARE(cell(model, 0, 1).toFloat(), 180.0f);
    QCOMPARE(cell(model, 1, 1).toFloat(), 30.0f);

    // VISA has 100 + 10 = 110. Its fee of 3.5 percent is 3.85, which leaves 106.15 net; the small
    // tolerance allows for floating-point results. PIX is listed because the payment carries a
    // brand, whatever its mode; the payment with brand 0 is not.
    QVERIFY(QueryUtility::LerFaturamentoByCartao(day, day + 86399, &model));
    QCOMPARE(modelColumn(model, 0), (QStringList{"VISA", "MASTER", "PIX"}));
    QCOMPARE(cell(model, 0, 1).toFloat(), 110.0f);
    QCOMPARE(cell(model, 0, 2).toDouble(), 3.5);
    QVERIFY(qAbs(cell(model, 0, 3).toDouble() - 106.15) < 0.001);
    QCOMPARE(cell(model, 1, 3).toDouble(), 50.0); // no fee: net equals gross
}

// Follows one register through its life: nothing yet, opened, amounts updated, a second opening
// refused without an error, closed by a manager. The steps build on each other and on the same id,
// so their order matters.
void TestCatalogData::cashClosings()
{
    loadPayments();
    QSqlQueryModel model;
    // A user without any closing.
    QCOMPARE(QueryUtility::LerFechamentoCaixa(1, &model), 0);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!QueryUtility::checkCaixaAberto(1));

    const qint64 t = at(kToday, QTime(8, 0));
    // Id 0 opens a register. Both times are set to the moment given and id_gerente is 0 until a
    // manager closes it.
    QVERIFY(QueryUtility::GravaFechamentoCaixa(0, 1, Money::fromCents(10000), Money(), Money(), Money(), Money(), t));
    const int id = m_db.scalar("select max(id_fechacaixa) from fechamentocaixa").toInt();
    QCOMPARE(m_db.scalar(QStringLiteral("select concat(horario,'/',hor_abertura,'/',id_gerente) from fechamentocaixa"
                                        " where id_fechacaixa=%1")
                             .arg(id))
                 .toString(),
             QStringLiteral("%1/%1/0").arg(t));
    QVERIFY(QueryUtility::checkCaixaAberto(1));
    QCOMPARE(QueryUtility::LerFechamentoCaixa2(1, &model), id);
    QCOMPARE(model.columnCount(), 14);

    // With an id the call updates the amounts and nothing else: user 2 and t + 999 are passed on
    // purpose, and the row must still show user 1 and both times as t. The amounts differ from
    // each other so that two swapped columns would be noticed.
    QVERIFY(QueryUtility::GravaFechamentoCaixa(id, 2, Money::fromCents(12000), Money::fromCents(4000), Money::fromCents(4100),
                                                   Money::fromCents(6000), Money::fromCents(6100), t + 999));
    QCOMPARE(m_db.scalar(QStringLiteral("select concat(id_usuario,'/',horario,'/',hor_abertura,'/',abertura,'/',"
                                        "total_cartao,'/',venda_cartao,'/',total_dinheiro,'/',venda_dinheiro)"
                                        " from fechamentocaixa where id_fechacaixa=%1")
                             .arg(id))
                 .toString(),
             QStringLiteral("1/%1/%1/120.00/40.00/41.00/60.00/61.00").arg(t));

    // Opening again while one is open adds none: true and the open one's id.
    QVERIFY(QueryUtility::GravaFechamentoCaixa(0, 1, Money::fromCents(10000), Money(), Money(), Money(), Money(), t + 10));
    QCOMPARE(QueryUtility::LerFechamentoCaixa2(1, &model), id);
    QCOMPARE(model.rowCount(), 1);

    // Once a manager closed them, none is open; the latest shows.
    QVERIFY(m_db.exec(QStringLiteral("update fechamentocaixa set id_gerente=3, user_gerente='gil', horario=horario+5000"
                                     " where id_usuario=1")));
    QVERIFY(!QueryUtility::checkCaixaAberto(1));
    // The two reads differ once all is closed. LerFechamentoCaixa2 gives 0 and no rows;
    // LerFechamentoCaixa also gives 0 but still fills the model with the latest closing. The
    // returned id, not the row count, says whether one is open.
    QCOMPARE(QueryUtility::LerFechamentoCaixa2(1, &model), 0);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(QueryUtility::LerFechamentoCaixa(1, &model), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 0, 2).toLongLong(), t + 5000);

    // Reads one closing by its id, with the user's and the manager's names.
    QVERIFY(QueryUtility::lerCaixa(id, &model));
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(cell(model, 0, 0).toString(), QStringLiteral("ana"));
    QCOMPARE(cell(model, 0, 7).toString(), QStringLiteral("gil"));
    QCOMPARE(cell(model, 0, 8).toInt(), 1);
}

void TestCatalogData::closingDetails()
{
    loadPayments();
    const qint64 opening = at(kToday, QTime(8, 0));
    // Four of the payments are Ana's from 08:01 to 09:00, in four different modes. Order 15
    // belongs to user 2 and must not appear, and order 16 is hers but dated 12:00.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, abertura, total_cartao, venda_cartao,"
        " total_dinheiro, venda_dinheiro, hor_abertura) values (5,1,%1,100,0,0,0,0,%1);\n"
        "insert into formapagto (id_pedido, valor, modopagto, id_bandeira, troco, id_caixa, data) values"
        " (11,12.5,2,1,0,1,%2),(12,30,1,0,0,1,%3),(13,8,32,4,0,1,%3),(14,4,64,0,0,1,%3),(15,9,1,0,0,2,%3),"
        " (16,1,1,0,0,1,%4)")
                          .arg(opening)
                          .arg(opening + 60)
                          .arg(opening + 3600)
                          .arg(opening + 4 * 3600)));
    Clock::set(QDateTime(kToday, QTime(10, 0)));
    QSqlQueryModel model;
    // Not closed yet: up to now (10:00), so order 16 at 12:00 is left out.
    QVERIFY(QueryUtility::lerDetalhes(1, 5, &model, opening, opening));
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.record().fieldName(2), QStringLiteral("Valor (R$)"));
    // Ordered by mode (1, 2, 32, 64) and not by time: order 11 was paid first but comes second.
    // Mode 64 has no label, so its cell is empty, yet the payment is listed.
    QCOMPARE(modelColumn(model, 0), (QStringList{"12", "11", "13", "14"}));
    QCOMPARE(modelColumn(model, 1), (QStringList{"Dinheiro", "Cartão", "Online", ""}));
    QVERIFY(cell(model, 3, 1).isNull());
    // The amount arrives as text with two decimals, ready for display, so it is compared as text.
    QCOMPARE(cell(model, 1, 2).toString(), QStringLiteral("12.50"));
    QCOMPARE(cell(model, 0, 3).toString(), QStringLiteral("ana"));
    QCOMPARE(cell(model, 0, 4).toInt(), 5);

    // Closing time is now 13:00 while the clock still says 10:00. Order 16 is included, so the end
    // comes from the argument once the register is closed.
    QVERIFY(QueryUtility::lerDetalhes(1, 5, &model, opening, opening + 5 * 3600));
    QCOMPARE(model.rowCount(), 5);
}

// ---- instalment plans --------------------------------------------------------

// Customers 1 (Maria) and 2 (João, in judicial collection); orders 10 and 20
// with an address, 30 without; instalments around the fixed "now"
// (kToday 12:00).
void TestCatalogData::loadInstalments()
{
    const QDate d = kToday;
    // The data column has two meanings: the due date while pago is 0 and the time of payment once
    // it is 1. Instalment 1 was thus paid at 15:00 yesterday, and instalment 2 was due at 10:00
    // yesterday. The instalments add up to the order totals: 3 x 100 = 300, 50 + 150 = 200, and
    // 90.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo) values (1,'ana','Ana Caixa',4);\n"
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values (7,'DINHEIRO',1,1,1);\n"
        "insert into cliente (id_cliente, nome, fone, celular) values (1,'MARIA SILVA','1133','1199'),"
        " (2,'JOAO SOUZA 21','2133','2199');\n"
        "insert into endereco (id_endereco, rua, id_cliente) values (5,'Rua A',1),(6,'Rua B',2);\n"
        "insert into pedido (id_pedido, id_endereco, total, horario, id_cliente) values (10,5,300,%1,1),"
        " (20,6,200,%1,2),(30,0,90,%1,1);\n"
        "insert into judicial (idCliente, data) values (2,%1);\n"
        "insert into parcelamento (id_parcela, id_cliente, id_pedido, numparcela, parcela, data, pago, modopagto,"
        " id_caixa) values"
        " (1,1,10,1,100,%2,1,1,1),"  // paid yesterday
        " (2,1,10,2,100,%3,0,0,0),"  // overdue since yesterday
        " (3,1,10,3,100,%4,0,0,0),"  // due today at 10:00
        " (4,2,20,1,50,%3,0,0,0),"   // overdue, judicial
        " (5,2,20,2,150,%5,0,0,0),"  // due in a month, judicial
        " (6,1,30,1,90,%5,0,0,0)")   // order without an address
                          .arg(at(d.addDays(-40), QTime(9, 0)))
                          .arg(at(d.addDays(-1), QTime(15, 0)))
                          .arg(at(d.addDays(-1), QTime(10, 0)))
                          .arg(at(d, QTime(10, 0)))
                          .arg(at(d.addMonths(1), QTime(10, 0)))));
}

void TestCatalogData::instalmentWriter()
{
    loadInstalments();
    // Seven parallel lists, passed by pointer; index i of each makes one instalment. The numbers 4
    // and 5 lie above those of the fixture, so numparcela > 3 picks exactly the new rows.
    QVariantList pedidos{10, 10}, clientes{1, 1}, valores{25.0, 25.0}, datas{111, 222}, pagos{1, 0},
        numeros{4, 5}, modos{1, 0};
    QVERIFY(QueryUtility::GravaParcelamento(&pedidos, &clientes, &valores, &datas, &pagos, &numeros, &modos));
    QCOMPARE(m_db.scalar("select group_concat(concat(id_cliente,'/',id_pedido,'/',numparcela,'/',parcela,'/',data,'/',"
                         "pago,'/',modopagto) order by numparcela) from parcelamento where numparcela>3")
                 .toString(),
             QStringLiteral("1/10/4/25.00/111/1/1,1/10/5/25.00/222/0/0"));

    QVariantList none;
    QVERIFY(QueryUtility::GravaParcelamento(&none, &none, &none, &none, &none, &none, &none));

    // Lists of different lengths: nothing written.
    auditoria = true;
    QVariantList shortList{1};
    QVERIFY(!QueryUtility::GravaParcelamento(&pedidos, &clientes, &valores, &shortList, &pagos, &numeros, &modos));
    // Six instalments from the fixture plus the two written above; the refused call added none.
    QCOMPARE(m_db.scalar("select count(*) from parcelamento").toInt(), 8);

    // An insert fails (no such order): stops there, with an audit entry.
    QVariantList badOrders{10, 999, 10};
    QVariantList three{1, 1, 1}, nums{7, 8, 9};
    QVERIFY(!QueryUtility::GravaParcelamento(&badOrders, &three, &three, &three, &three, &nums, &three));
    QCOMPARE(m_db.scalar("select count(*) from parcelamento where numparcela>=7").toInt(), 1);
    // One for the lists of unequal length and one for the failed insert.
    QCOMPARE(m_db.scalar("select count(*) from auditoria where descricao like 'GravaParcelamento: %'").toInt(), 2);
}

// Paying overwrites the due date: data becomes the clock's 16:30 today and parcela the amount
// really paid, 110.00 instead of 100.00. The original due date is gone from the row afterwards.
void TestCatalogData::instalmentPayment()
{
    loadInstalments();
    Clock::set(QDateTime(kToday, QTime(16, 30)));
    QVERIFY(QueryUtility::GravaStatusPagtoCarne(2, 1, Money::fromCents(11000), 1, 1));
    QCOMPARE(m_db.scalar("select concat(pago,'/',data,'/',parcela,'/',modopagto,'/',id_caixa) from parcelamento"
                         " where id_parcela=2")
                 .toString(),
             QStringLiteral("1/%1/110.00/1/1").arg(at(kToday, QTime(16, 30))));
    // An unknown instalment returns true and changes nothing, so two are paid: instalment 1 from
    // the fixture and 2 from the call above.
    QVERIFY(QueryUtility::GravaStatusPagtoCarne(999, 1, Money::fromCents(100), 1, 1));
    QCOMPARE(m_db.scalar("select count(*) from parcelamento where pago=1").toInt(), 2);

    // Paid today: the day list of paid instalments finds it, with the cashier.
    QSqlQueryModel model;
    // Instalment 1 is paid too, but yesterday, so it isn't in today's list. The mode was stored as
    // mask 1, and column 10 gives the id behind it, which is 7 in this fixture.
    QVERIFY(QueryUtility::LerCarnebyData(kToday, &model, 1, 0));
    QCOMPARE(modelColumn(model, 6), QStringList{"2"});
    QCOMPARE(model.columnCount(), 12);
    QCOMPARE(cell(model, 0, 11).toString(), QStringLiteral("Ana Caixa"));
    QCOMPARE(cell(model, 0, 10).toInt(), 7);

    // The amount paid, the total of the whole order and the name of the mode, looked up through
    // the mask.
    QVERIFY(QueryUtility::LerPagtoParcela(2, &model));
    QCOMPARE(cell(model, 0, 0).toFloat(), 110.0f);
    QCOMPARE(cell(model, 0, 1).toFloat(), 300.0f);
    QCOMPARE(cell(model, 0, 2).toString(), QStringLiteral("DINHEIRO"));
}

void TestCatalogData::instalmentsOfADay_data()
{
    // The same day limits as for the payments: intervalo counts the days added to the first, both
    // midnights belong to the day they begin, so 23:59:59 of the last day is in and the following
    // second is out.
    QTest::addColumn<QDateTime>("stamp");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<bool>("listed");
    QTest::newRow("midnight") << QDateTime(kToday, QTime(0, 0)) << 0 << true;
    QTest::newRow("23:59:59") << QDateTime(kToday, QTime(23, 59, 59)) << 0 << true;
    QTest::newRow("the next midnight") << QDateTime(kToday.addDays(1), QTime(0, 0)) << 0 << false;
    QTest::newRow("the day before") << QDateTime(kToday.addDays(-1), QTime(23, 59, 59)) << 0 << false;
    QTest::newRow("the last of two days") << QDateTime(kToday.addDays(1), QTime(23, 59, 59)) << 1 << true;
}

void TestCatalogData::instalmentsOfADay()
{
    QFETCH(QDateTime, stamp);
    QFETCH(int, intervalo);
    QFETCH(bool, listed);
    loadInstalments();
    // Instalment 50 is the one whose date varies; instalment 3 is listed in each case and shows
    // that the query works even where 50 must be missing.
    QVERIFY(m_db.exec(QStringLiteral("insert into parcelamento (id_parcela, id_cliente, id_pedido, numparcela, parcela,"
                                     " data, pago) values (50,1,10,9,10,%1,0)")
                          .arg(stamp.toSecsSinceEpoch())));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerCarnebyData(kToday, &model, 0, intervalo));
    QCOMPARE(modelColumn(model, 6).contains("50"), listed);
    QVERIFY(modelColumn(model, 6).contains("3")); // due today at 10:00
    // Despite its name this read also starts at the given day: an instalment due yesterday isn't
    // listed, so both reads share one expected value.
    QVERIFY(QueryUtility::LerCarneUntilDate(kToday, &model, 0, intervalo));
    QCOMPARE(modelColumn(model, 6).contains("50"), listed);
}

void TestCatalogData::instalmentLists()
{
    loadInstalments();
    QSqlQueryModel model;
    // Without a search: the unpaid ones due from today on.
    QVERIFY(QueryUtility::LerCarne(QString(), &model, 0));
    QCOMPARE(modelColumn(model, 6), (QStringList{"3", "6", "5"})); // by due date, then number
    QCOMPARE(model.columnCount(), 11);
    // Digits: order numbers containing them and names containing them.
    QVERIFY(QueryUtility::LerCarne("21", &model, 0));
    QCOMPARE(modelColumn(model, 6), (QStringList{"4", "5"}));
    QVERIFY(QueryUtility::LerCarne("0", &model, 0));
    QCOMPARE(modelColumn(model, 6), (QStringList{"4", "2", "3", "6", "5"}));
    // A search finds past due dates too.
    QVERIFY(QueryUtility::LerCarne("maria", &model, 0));
    QCOMPARE(modelColumn(model, 6), (QStringList{"2", "3", "6"}));

    // Row 0 is instalment 2. Its cells are compared by position and as text, so the column order
    // of the query is fixed here.
    const QVariantList layout{at(kToday.addDays(-1), QTime(10, 0)), 2, "MARIA SILVA", 10,
                              at(kToday.addDays(-40), QTime(9, 0)), 100, 2, "1133", "1199", 0};
    for (int c = 0; c < layout.size(); ++c)
        QCOMPARE(DbNumber::text(cell(model, 0, c)), layout.at(c).toString());
    QVERIFY(cell(model, 0, 10).isNull()); // mode 0 has no modo_pag row

    // Paid and unpaid: the paid one by its payment time.
    QVERIFY(QueryUtility::lerTotalCarne("maria", &model));
    QCOMPARE(modelColumn(model, 6), (QStringList{"2", "1", "3", "6"}));

    QVERIFY(QueryUtility::LerCarnebyCliente("maria", &model, 1));
    QCOMPARE(modelColumn(model, 6), QStringList{"1"});
    // An empty name doesn't restrict the list: all five unpaid instalments come, the overdue ones
    // included.
    QVERIFY(QueryUtility::LerCarnebyCliente("", &model, 0));
    QCOMPARE(model.rowCount(), 5);

    QVERIFY(QueryUtility::LerCarnebyId(2, &model));
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(modelColumn(model, 6), (QStringList{"4", "5"}));

    QVERIFY(QueryUtility::ListarClientesParcelamento(&model));
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(modelColumn(model, 2), (QStringList{"MARIA SILVA", "JOAO SOUZA 21"}));
    // 300 for order 10 plus 90 for order 30. The instalment already paid is part of it, so this is
    // the whole plan and not what is still owed.
    QCOMPARE(cell(model, 0, 1).toFloat(), 390.0f);
    QCOMPARE(cell(model, 1, 1).toFloat(), 200.0f);
}

void TestCatalogData::instalmentListLimit()
{
    loadInstalments();
    // A QSqlQuery built without a database uses Qt's default connection, so this insert relies on
    // the test database being that one. execBatch() runs it once for each pair of bound values.
    QSqlQuery insert;
    QVERIFY(insert.prepare("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago)"
                           " values (1, 10, ?, 1, ?, 0)"));
    QVariantList numbers, dates;
    for (int i = 0; i < 305; ++i) {
        numbers << i + 10;
        // The dates run against the numbers: i = 0 is due 305 minutes after midnight and i = 304
        // one minute after. Rows in insertion order would therefore fail the sorting check at the
        // end.
        dates << at(kToday.addDays(2), QTime(0, 0)) + (305 - i) * 60;
    }
    insert.addBindValue(numbers);
    insert.addBindValue(dates);
    QVERIFY(insert.execBatch());
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerCarneUntilDate(kToday, &model, 0, 180));
    // QSqlQueryModel may load a long result in steps, and rowCount() counts what is loaded so far.
    // The limit shows only when nothing is left to fetch: more than 300 instalments match, and 300
    // are delivered.
    while (model.canFetchMore())
        model.fetchMore();
    QCOMPARE(model.rowCount(), 300);
    QCOMPARE(cell(model, 0, 6).toInt(), 3); // due today, the earliest
    for (int r = 1; r < model.rowCount(); ++r)
        QVERIFY(cell(model, r - 1, 0).toLongLong() <= cell(model, r, 0).toLongLong());
}

void TestCatalogData::overdueAndJudicial()
{
    loadInstalments();
    // Before 10:00 the instalment due today is not overdue anywhere.
    Clock::set(QDateTime(kToday, QTime(9, 0)));
    QCOMPARE(QueryUtility::LerSomaParcelasAtraso(), std::make_optional(Money::fromCents(10000)));        // instalment 2; 4 is judicial
    QCOMPARE(QueryUtility::LerSomaParcelasAberto(), std::make_optional(Money::fromCents(29000)));        // 2, 3 and 6
    QCOMPARE(QueryUtility::LeSomaParcelasAtrasobyID(1), std::make_optional(Money::fromCents(10000)));
    QCOMPARE(QueryUtility::LeSomaParcelasAtrasobyID(2), std::make_optional(Money::fromCents(5000)));     // per customer: judicial counts
    QCOMPARE(QueryUtility::LeSomaParcelasbyID(1, 0), std::make_optional(Money::fromCents(29000)));
    QCOMPARE(QueryUtility::LeSomaParcelasbyID(1, 1), std::make_optional(Money::fromCents(10000)));
    QCOMPARE(QueryUtility::LeSomaParcelasbyID(2, 0), std::make_optional(Money::fromCents(20000)));
    QCOMPARE(QueryUtility::LerSomaParcelas(2), std::make_optional(Money::fromCents(20000)));
    QCOMPARE(QueryUtility::LerSomaParcelas(9), std::make_optional(Money::fromCents(0)));
    QCOMPARE(QueryUtility::LeSomaParcelasbyID(9, 0), std::make_optional(Money::fromCents(0)));
    QCOMPARE(QueryUtility::LeSomaParcelasAtrasobyID(9), std::make_optional(Money::fromCents(0)));

    QSqlQueryModel model;
    // João has an overdue instalment too but is in judicial collection, so Maria is the only
    // customer listed.
    QVERIFY(QueryUtility::listarClientesAtraso(&model));
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(modelColumn(model, 2), QStringList{"MARIA SILVA"});
    QCOMPARE(cell(model, 0, 1).toFloat(), 100.0f);
    QCOMPARE(cell(model, 0, 5).toInt(), 1);
    QCOMPARE(cell(model, 0, 0).toString().size(), 8); // "dd/mm/yy"

    // From 10:00:01 the overdue list counts it; the sums wait for tomorrow.
    Clock::set(QDateTime(kToday, QTime(10, 0, 1)));
    QVERIFY(QueryUtility::listarClientesAtraso(&model));
    QCOMPARE(cell(model, 0, 1).toFloat(), 200.0f);
    QCOMPARE(QueryUtility::LerSomaParcelasAtraso(), std::make_optional(Money::fromCents(10000)));
    Clock::set(QDateTime(kToday.addDays(1), QTime(0, 0)));
    QCOMPARE(QueryUtility::LerSomaParcelasAtraso(), std::make_optional(Money::fromCents(20000)));

    // No instalments at all: every sum is 0.
    QVERIFY(m_db.clear({"parcelamento"}));
    QCOMPARE(QueryUtility::LerSomaParcelasAtraso(), std::make_optional(Money::fromCents(0)));
    QCOMPARE(QueryUtility::LerSomaParcelasAberto(), std::make_optional(Money::fromCents(0)));
}

void TestCatalogData::instalmentsOfAnOrder()
{
    loadInstalments();
    QSqlQueryModel model;
    // All three instalments of the order, paid or not, each with the customer's name and the
    // order's total of 300.
    QVERIFY(QueryUtility::LerParcelamento(10, &model));
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(cell(model, 0, 4).toString(), QStringLiteral("MARIA SILVA"));
    QCOMPARE(cell(model, 0, 5).toFloat(), 300.0f);
    // The customer comes through the delivery address: none, no rows.
    QVERIFY(QueryUtility::LerParcelamento(30, &model));
    QCOMPARE(model.rowCount(), 0);
}

// Runs the test with a QCoreApplication, so no display is needed. The class is defined in this
// .cpp and has Q_OBJECT, so the moc output has to be included at the end, after the class is
// known.
QTEST_GUILESS_MAIN(TestCatalogData)
#include "tst_catalogdata.moc"
