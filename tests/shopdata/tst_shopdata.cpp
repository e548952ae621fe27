// Shared data access of customers and addresses, the two postcode databases,
// vouchers and coupons, stock, reports, the SAT tables and the print queue,
// run against the private MariaDB with small fixtures.
#include "app/advancedfilter.h"
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "common/helpers.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

using TestHelpers::modelColumn;

namespace {
// Reads one column of the model as integers, in row order. A NULL or non-numeric cell comes back
// as 0, so tests that care about NULL ask isNull() on the index instead. rowCount() covers only
// rows already loaded when a model fetches in batches; itemsSoldLimit() shows the loop that loads
// the rest first.
QList<int> column(const QSqlQueryModel &model, int col)
{
    QList<int> out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, col).data().toInt();
    return out;
}

// Drops both order and duplicates, for lists whose order is not part of the check.
// postcodeReaders() uses the second effect as well: a state column holding SP in each row compares
// equal to a set with the single element SP.
QSet<QString> asSet(const QStringList &l)
{
    return QSet<QString>(l.begin(), l.end());
}

// Takes its list by value, so the caller's copy keeps its order. Unlike asSet() it keeps
// duplicates: a row returned twice still makes the comparison fail.
QList<int> sorted(QList<int> l)
{
    std::sort(l.begin(), l.end());
    return l;
}

// Builds the time in the machine's local zone, so day and month limits in the fixtures fall at
// local midnight wherever the tests run. For example, localEpoch(2027, 2, 28, 23, 59, 59) is the
// last second before localEpoch(2027, 3, 1).
qint64 localEpoch(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toSecsSinceEpoch();
}
} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase() first and
// cleanupTestCase() last; a slot ending in _data only supplies the rows for the slot of the same
// name. The tests share one database, so each test that writes rows first empties the tables it
// fills and leans on nothing an earlier test left behind. Keep that habit when adding one, or the
// result will depend on the order of the slots.
class TestShopData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // postcode database choice and the word search
    void checkNewBDCep_data();
    void checkNewBDCep();
    void wordFilter();

    // customers
    void customerSearch_data();
    void customerSearch();
    void customerSearchLimit();
    void customerDetails();
    void customerIdentityCounts();
    void customerBlockOfOrder();

    // addresses, fees, bands, condominiums
    void addressesFeeModes();
    void streetAndNeighbourhoodSwitches();
    void deliveryFeeOfNeighbourhood();
    void distanceWrites();
    void distanceBand_data();
    void distanceBand();
    void distanceBandWithoutBands();
    void condominiums();

    // the two postcode databases
    void postcodeReaders_data();
    void postcodeReaders();
    void deliveredCities();
    void streetsForCustomerImport();
    void postcodeKnown();

    // withdrawals, advances, vouchers, blocks, coupons
    void withdrawals();
    void advancesMonthWindow_data();
    void advancesMonthWindow();
    void vouchersOfCustomer();
    void blockedCustomer();
    void voucherAndBlockSearch();
    void coupons();
    void firstPurchase();

    // stock
    void stockChangeAddsAndCreates();
    void stockChangeReportsFailure();
    void stockChangeKeepsConcurrentUpdate();
    void stockList();
    void stockAndRecipeOfMenuEntry();
    void consumablesAndRecipes();
    void goodsReceipt();

    // reports
    void lastCountedItem();
    void periodReports();
    void itemsSold();
    void itemsSoldLimit();

    // SAT
    void satSettingsPerHost();
    void satItemClassification();
    void satItemBatch();
    void satUnclassifiedMenuItems();
    void satPaymentCodes();
    void satCoupons();

    // printers, queue, routing, servers
    void printerLookup_data();
    void printerLookup();
    void printQueue();
    void buttonRouting();
    void printServers();

private:
    // These helpers are plain private methods, not slots, so Qt Test does not run them as tests. A
    // test that needs their rows has to call them itself, before adding rows of its own, because
    // they clear their tables first.
    void seedCatalogue();
    void seedOldPostcodes();
    void seedNewPostcodes();
    bool renameTable(const QString &from, const QString &to);

    // One database for the whole class, opened in initTestCase(). The QueryUtility calls receive
    // no connection from the tests, and advancesMonthWindow() creates a QSqlQuery without one, so
    // this database has to be the default connection.
    TestDatabase m_db;
};

// If opening the database fails, QVERIFY2 prints the reason and returns, and Qt Test then skips
// the test functions instead of letting each one fail on its own.
void TestShopData::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Time stands still at noon on 10 March 2027. Fixtures and checks can then ask Clock::epoch()
    // or Clock::now() separately and still get the same value, which the tests on exact expiry
    // (coupons) and exact timestamps (withdrawals, SAT sales, print queue) depend on.
    Clock::set(QDateTime(QDate(2027, 3, 10), QTime(12, 0)));
}

// Replaces the fixed noon with a null QDateTime, so the test time does not stay set after the last
// test.
void TestShopData::cleanupTestCase()
{
    Clock::set(QDateTime());
}

// Used to provoke a real SQL error: while a table carries another name, any statement on the old
// name fails. The table must get its name back within the same test, because the following tests
// clear and fill it by its usual name.
bool TestShopData::renameTable(const QString &from, const QString &to)
{
    return m_db.exec(QStringLiteral("rename table %1 to %2").arg(from, to));
}

// ---- postcode database choice and word search ------------------------------------

void TestShopData::checkNewBDCep_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("novo");
    // Only an empty tag and exactly CEPORG select the older tables; any other text selects the
    // newer ones. The comparison is case-sensitive, which is why the lower-case spelling expects
    // true.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("CEPORG") << QStringLiteral("CEPORG") << false;
    QTest::newRow("CEPNOVO") << QStringLiteral("CEPNOVO") << true;
    QTest::newRow("other") << QStringLiteral("fev21") << true;
    QTest::newRow("lower case ceporg") << QStringLiteral("ceporg") << true;
}

void TestShopData::checkNewBDCep()
{
    QFETCH(QString, tag);
    QFETCH(bool, novo);
    QCOMPARE(Utility::checkNewBDCep(tag), novo);
}

// The filter consists of a condition with placeholders and a list of pairs, placeholder name first
// and %word% second. The words are joined with "and", so a row must contain each of them, in
// whatever order. The typed text itself belongs in the values and must not turn up in the
// condition.
void TestShopData::wordFilter()
{
    const Utility::WordFilter two = Utility::AdvancedFilter(QStringLiteral("pizza grande"), QStringLiteral("item_nome"));
    QCOMPARE(two.values.size(), 2);
    QCOMPARE(two.values.at(0).second, QStringLiteral("%pizza%"));
    QCOMPARE(two.values.at(1).second, QStringLiteral("%grande%"));
    QVERIFY(two.condition.contains(QStringLiteral(" and ")));
    QVERIFY(!two.condition.contains(QStringLiteral("pizza")));

    // The apostrophe separates words just as a blank does: d'avila yields two values, so the
    // search still finds D'AVILA while no quote character reaches the condition.
    const Utility::WordFilter apostrophe = Utility::AdvancedFilter(QStringLiteral("d'avila"), QStringLiteral("nome"));
    QCOMPARE(apostrophe.values.size(), 2);
    QVERIFY(!apostrophe.condition.contains(QLatin1Char('\'')));

    // Empty input still yields one value, %%, so the caller gets a valid condition to put into its
    // statement. That pattern matches any text, even an empty one, but not NULL.
    const Utility::WordFilter empty = Utility::AdvancedFilter(QString(), QStringLiteral("nome"));
    QCOMPARE(empty.values.size(), 1);
    QCOMPARE(empty.values.at(0).second, QStringLiteral("%%"));

    // Two filters in one statement never share a placeholder.
    const Utility::WordFilter other = Utility::AdvancedFilter(QStringLiteral("pizza grande"), QStringLiteral("item_nome"));
    // Both filters were built from the same words and the same column, so the differing name
    // cannot come from the input. It matters when two filters are bound in one statement: with a
    // shared name, one value would take the place of the other.
    QVERIFY(other.values.at(0).first != two.values.at(0).first);
}

// ---- customers -------------------------------------------------------------------------

void TestShopData::customerSearch_data()
{
    QTest::addColumn<QString>("procura");
    QTest::addColumn<QList<int>>("ids");
    // The ids refer to the five customers inserted in customerSearch(). SILVA occurs in the names
    // of 1, 2 and 4, and the lower-case search has to find the upper-case names.
    QTest::newRow("one word") << QStringLiteral("silva") << QList<int>{1, 2, 4};
    // Both words must occur, but not in the order typed: only customer 1, JOAO DA SILVA, has the
    // two of them.
    QTest::newRow("two words, either order") << QStringLiteral("silva joao") << QList<int>{1};
    QTest::newRow("telephone digits") << QStringLiteral("4444") << QList<int>{1};
    // The hyphen is searched as typed: 99999-88 is the beginning of the stored mobile number
    // 99999-8888.
    QTest::newRow("mobile digits") << QStringLiteral("99999-88") << QList<int>{2};
    // Searched as two words, d and avila. Customers 1 and 4 also contain a D, but only customer 3
    // contains AVILA as well.
    QTest::newRow("apostrophe splits the word") << QStringLiteral("d'avila") << QList<int>{3};
    // The telephone condition lets a customer without a name through as well.
    QTest::newRow("empty lists every customer") << QString() << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("doubled blank") << QStringLiteral("maria  silva") << QList<int>{2};
    QTest::newRow("no match") << QStringLiteral("zzz") << QList<int>{};
}

// Each data row searches the same five customers. The ids are sorted before the comparison, so
// only the set of customers found is fixed here, not their order. Customer 5 has no name, which
// makes it the case a condition on the name alone would lose.
void TestShopData::customerSearch()
{
    QFETCH(QString, procura);
    QFETCH(QList<int>, ids);
    m_db.clear({QStringLiteral("cliente")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular, email, obscliente, rg, cpf, nasc) values "
        "(1, 'JOAO DA SILVA', '(11) 4444-1234', '', 'j@x', 'portao azul', '11', '111', 0),"
        "(2, 'MARIA SILVA', '3333-0000', '99999-8888', '', '', '22', '222', 0),"
        "(3, 'ANA D''AVILA', '2222-1111', '', '', '', NULL, NULL, 0),"
        "(4, 'PEDRO SILVA JUNIOR', '', '', '', '', NULL, NULL, 0),"
        "(5, NULL, '5555-5555', '', '', '', NULL, NULL, 0)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerClientebyNome(nullptr, procura, &model));
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(sorted(column(model, 0)), ids);
    // The column positions are checked only where customer 1 is expected. Testing isEmpty() first
    // keeps first() off an empty list, and the row is looked up by id because the order of the
    // result is left open.
    if (!ids.isEmpty() && ids.first() == 1) {
        const int row = column(model, 0).indexOf(1);
        QCOMPARE(model.index(row, 1).data().toString(), QStringLiteral("JOAO DA SILVA"));
        QCOMPARE(model.index(row, 5).data().toString(), QStringLiteral("portao azul"));
        QCOMPARE(model.index(row, 7).data().toString(), QStringLiteral("111"));
    }
}

// Compares two readers of the same table: LerClientebyNome() has no limit argument and stops at 20
// rows, while lerCliente() takes its limit from the caller.
void TestShopData::customerSearchLimit()
{
    m_db.clear({QStringLiteral("cliente")});
    // The recursive query counts i from 1 to 25 and so creates 25 customers, five more than the
    // built-in limit, each with a telephone number ending in its own counter.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (nome, fone, celular) with recursive n(i) as (select 1 union all select i+1 from n "
        "where i<25) select concat('CLIENTE ', i), concat('1000-', i), '' from n")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerClientebyNome(nullptr, QStringLiteral("cliente"), &model));
    QCOMPARE(model.rowCount(), 20);
    QVERIFY(QueryUtility::lerCliente(QStringLiteral("cliente"), &model, 3));
    QCOMPARE(model.rowCount(), 3);
    // The full number is needed to get a single row: 1000-25 belongs to customer 25 alone, whereas
    // 1000-2 would also match 2 and 20 to 24.
    QVERIFY(QueryUtility::lerCliente(QStringLiteral("1000-25"), &model, 20));
    QCOMPARE(modelColumn(model, 1), QStringList{QStringLiteral("CLIENTE 25")});
}

// The return value works the other way round from the bool readers: 0 means the customer was
// loaded and 1 means there is none with that id. It must not be read as a success flag or as a row
// count.
void TestShopData::customerDetails()
{
    m_db.clear({QStringLiteral("cliente")});
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular, obscliente) "
                                     "values (7, 'ANA', '1234', '9876', 'sem cebola')")));
    QSqlQueryModel model;
    QCOMPARE(QueryUtility::LerDadosCliente(7, &model), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("ANA"));
    QCOMPARE(model.index(0, 3).data().toInt(), 7);
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("sem cebola"));
    QCOMPARE(QueryUtility::LerDadosCliente(8, &model), 1);
}

void TestShopData::customerIdentityCounts()
{
    m_db.clear({QStringLiteral("cliente")});
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (nome, rg, cpf) values ('A', '100', '900'), "
                                     "('B', '100', '901'), ('C', '200', '902')")));
    // The result is the number of customers carrying the document, not a yes or no: 100 is stored
    // for both A and B.
    QCOMPARE(QueryUtility::verificaRgCadastrado(QStringLiteral("100")), 2);
    QCOMPARE(QueryUtility::verificaRgCadastrado(QStringLiteral("300")), 0);
    QCOMPARE(QueryUtility::verificaCpfCadastrado(QStringLiteral("902")), 1);
    // Either document is enough: rg 200 belongs to C and cpf 900 belongs to A, so two customers
    // are counted although none has both.
    QCOMPARE(QueryUtility::verificaClienteCadastrado(QStringLiteral("200"), QStringLiteral("900")), 2);
    QVERIFY(renameTable(QStringLiteral("cliente"), QStringLiteral("cliente_off")));
    // With the table gone the count is -1, which keeps a failed read apart from 0, "nobody has
    // this document". A caller that tests only for a value above 0 would treat the two alike.
    QCOMPARE(QueryUtility::verificaRgCadastrado(QStringLiteral("100")), -1);
    QVERIFY(renameTable(QStringLiteral("cliente_off"), QStringLiteral("cliente")));
}

// Starts from an order number and follows the links: order 100 leads to address 5, its id_ruacondo
// 8 to an internal street, and that street to condominium 3. The numbers differ from table to
// table, so a join on the wrong key would not find these rows by accident.
void TestShopData::customerBlockOfOrder()
{
    m_db.clear({QStringLiteral("cliente"), QStringLiteral("endereco"), QStringLiteral("pedido"),
                QStringLiteral("condominio"), QStringLiteral("rua_condominio")});
    // A single exec() carries several statements separated by semicolons; many fixtures in this
    // class rely on that to fill related tables in one call.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular, obscliente) values (1, 'JOAO', '1111', '2222', 'obs');"
        "insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor) values (3, 50, 'RESIDENCIAL SOL', '900', 2);"
        "insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values (8, 3, 'ALAMEDA A');"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, apto, bairro, cidade, id_ruacondo, numruacondo) "
        "values (5, 1, 'RUA X', '10', 'B', '12', 'CENTRO', 'SAO PAULO', 8, '44'), "
        "(6, 1, 'RUA Y', '20', '', '', 'MOOCA', 'SAO PAULO', 0, '');"
        "insert into pedido (id_pedido, id_endereco, id_cliente) values (100, 5, 1), (101, 6, 1), (102, 0, 0)")));
    QSqlQueryModel model;
    QCOMPARE(QueryUtility::LerCliente(nullptr, 100, &model), 1);
    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(model.rowCount(), 1);
    // Compared by position: 0 to 2 are the customer, 3 to 8 the address, 9 to 11 the condominium,
    // its internal street and the number there, and 12 the note on the customer. A column inserted
    // in the middle of the query would shift those after it.
    const QStringList expected = {QStringLiteral("JOAO"), QStringLiteral("1111"), QStringLiteral("2222"),
                                  QStringLiteral("RUA X"), QStringLiteral("10"), QStringLiteral("B"),
                                  QStringLiteral("12"), QStringLiteral("CENTRO"), QStringLiteral("SAO PAULO"),
                                  QStringLiteral("RESIDENCIAL SOL"), QStringLiteral("ALAMEDA A"),
                                  QStringLiteral("44"), QStringLiteral("obs")};
    for (int c = 0; c < expected.size(); ++c)
        QCOMPARE(model.index(0, c).data().toString(), expected.at(c));

    // Address 6 has id_ruacondo 0, which matches no internal street. The order must still produce
    // its row, with NULL in the condominium columns, so the link to the condominium has to stay
    // optional.
    QCOMPARE(QueryUtility::LerCliente(nullptr, 101, &model), 1);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.index(0, 9).data().isNull());
    // Order 102 has neither customer nor address. The result is still 1 because the query itself
    // succeeded, so a caller has to look at rowCount() before reading row 0.
    QCOMPARE(QueryUtility::LerCliente(nullptr, 102, &model), 1);
    QCOMPARE(model.rowCount(), 0);
}

// ---- addresses and fees ---------------------------------------------------------------

void TestShopData::addressesFeeModes()
{
    // The second argument of LerEndereco() picks the fee table: true joins entrega by
    // neighbourhood, false joins entrega_ruas by street. Address 1 has a row in both, with
    // different amounts, so the fee tells which table answered. Address 2 has a row in neither.
    // Address 3 shares the street and neighbourhood of address 1 but belongs to customer 8 and
    // must not be listed.
    m_db.clear({QStringLiteral("endereco"), QStringLiteral("entrega"), QStringLiteral("entrega_ruas"),
                QStringLiteral("condominio"), QStringLiteral("rua_condominio")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, apto, bairro, cep, cidade, estado, "
        "bai_nu_sequencial, log_nu_sequencial, id_ruacondo) values "
        "(1, 9, 'RUA A', '1', '', '', 'CENTRO', '01000000', 'SAO PAULO', 'SP', 10, 500, 4), "
        "(2, 9, 'RUA B', '2', '', '', 'LONGE', '02000000', 'SAO PAULO', 'SP', 20, 600, 0), "
        "(3, 8, 'RUA C', '3', '', '', 'CENTRO', '01000001', 'SAO PAULO', 'SP', 10, 500, 0);"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, percentual, extra, ativo, valorred) "
        "values (10, 100, 6.5, 1, 2, 1, 4);"
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo, percentual, extra, valorred, bairro, cidade) "
        "values (500, 3.2, 1, 0, 0.5, 1.5, 'CENTRO RUAS', 'CIDADE RUAS');"
        "insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor, percentual, extra) "
        "values (2, 500, 'VILA VERDE', '100', 3, 4, 5);"
        "insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values (4, 2, 'RUA INTERNA')")));

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerEndereco(9, true, &model));
    QCOMPARE(model.columnCount(), 19);
    QCOMPARE(column(model, 0), QList<int>{1}); // no delivery row for neighbourhood 20
    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("CENTRO"));
    // Column 10 holds the fee and column 18 the reduced fee, in both modes: 6.5 and 4 from the
    // neighbourhood here, 3.2 and 1.5 from the street further down.
    QCOMPARE(model.index(0, 10).data().toDouble(), 6.5);
    QCOMPARE(model.index(0, 12).data().toDouble(), 2.0);
    QCOMPARE(model.index(0, 13).data().toInt(), 4);
    QCOMPARE(model.index(0, 14).data().toString(), QStringLiteral("VILA VERDE"));
    QCOMPARE(model.index(0, 17).data().toDouble(), 5.0);
    QCOMPARE(model.index(0, 18).data().toDouble(), 4.0);

    // By street, an address without a fee row stays in the list and shows NULL as its fee, whereas
    // the neighbourhood mode leaves it out. The order is not fixed, so the two rows are located by
    // id.
    QVERIFY(QueryUtility::LerEndereco(9, false, &model));
    QCOMPARE(model.columnCount(), 19);
    QCOMPARE(sorted(column(model, 0)), (QList<int>{1, 2}));
    const int a = column(model, 0).indexOf(1);
    const int b = column(model, 0).indexOf(2);
    // The address's own neighbourhood and city, not the street row's copies.
    QCOMPARE(model.index(a, 6).data().toString(), QStringLiteral("CENTRO"));
    QCOMPARE(model.index(a, 8).data().toString(), QStringLiteral("SAO PAULO"));
    // 3.2 has no exact binary form and is therefore compared as float on both sides; 6.5 and 1.5
    // are exact and can be compared as double.
    QCOMPARE(model.index(a, 10).data().toFloat(), 3.2f);
    QCOMPARE(model.index(a, 18).data().toDouble(), 1.5);
    QVERIFY(model.index(b, 10).data().isNull());
    QVERIFY(model.index(b, 14).data().isNull());
}

void TestShopData::streetAndNeighbourhoodSwitches()
{
    m_db.clear({QStringLiteral("entrega"), QStringLiteral("entrega_ruas")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega_ruas (id_entregaruas, log_nu_sequencial, valor, ativo) values (7, 500, 1, 1), (8, 600, 1, 0);"
        "insert into entrega (id_entrega, bai_nu_sequencial, valor, ativo) values (3, 10, 5, 1), (4, 20, 5, 0)")));
    // The answer is the id of the active row, here 7, or 0. Switched off (600) and not present at
    // all (700) both give 0. The fallback -99 makes an empty result show up as itself instead of
    // passing for 0.
    QCOMPARE(QueryUtility::RuaAtiva(500).value_or(-99), 7);
    QCOMPARE(QueryUtility::RuaAtiva(600).value_or(-99), 0);
    QCOMPARE(QueryUtility::RuaAtiva(700).value_or(-99), 0);
    QCOMPARE(QueryUtility::BairroAtivo(10).value_or(-99), 3);
    QCOMPARE(QueryUtility::BairroAtivo(20).value_or(-99), 0);
}

// With two active rows for neighbourhood 10 the first, 5.00, is expected and the 9.00 is ignored.
// A fee of -1.00 means that there is none: it comes back both for a stored -1 (20) and for a
// neighbourhood without a row (30). The fallback of -999.99 differs from it, so an empty result
// cannot be taken for that answer.
void TestShopData::deliveryFeeOfNeighbourhood()
{
    m_db.clear({QStringLiteral("entrega")});
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (bai_nu_sequencial, valor, ativo) values "
                                     "(10, 5, 1), (10, 9, 1), (20, -1, 1)")));
    QCOMPARE(QueryUtility::lerTaxaEntrega(10).value_or(Money::fromCents(-99999)), Money::fromCents(500));
    QCOMPARE(QueryUtility::lerTaxaEntrega(20).value_or(Money::fromCents(-99999)), Money::fromCents(-100));
    QCOMPARE(QueryUtility::lerTaxaEntrega(30).value_or(Money::fromCents(-99999)), Money::fromCents(-100));
}

// Both columns start at -1, so finding 4.5 proves that the write happened. The keys differ:
// updateDistancia() goes by the id of the address, atualizaEntregaRua() by the street number
// log_nu_sequencial.
void TestShopData::distanceWrites()
{
    m_db.clear({QStringLiteral("endereco"), QStringLiteral("entrega_ruas")});
    QVERIFY(m_db.exec(QStringLiteral("insert into endereco (id_endereco, id_cliente, km) values (1, 1, -1);"
                                     "insert into entrega_ruas (log_nu_sequencial, valor, ativo) values (500, -1, 1)")));
    QVERIFY(QueryUtility::updateDistancia(1, 4.5f));
    QCOMPARE(m_db.scalar(QStringLiteral("select km from endereco where id_endereco=1")).toDouble(), 4.5);
    QVERIFY(QueryUtility::atualizaEntregaRua(500, 4.5f));
    QCOMPARE(m_db.scalar(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=500")).toDouble(), 4.5);

    // A failed write is reported as one.
    QVERIFY(renameTable(QStringLiteral("entrega_ruas"), QStringLiteral("entrega_ruas_off")));
    QVERIFY(!QueryUtility::atualizaEntregaRua(500, 2.0f));
    QVERIFY(renameTable(QStringLiteral("entrega_ruas_off"), QStringLiteral("entrega_ruas")));
}

// The expected prices follow from the bands in distanceBand(): up to 2 km 5.00, up to 3.1 km 7.00,
// up to 5 km 8.00 and up to 10 km 12.50. The band chosen is the smallest whose limit is not below
// the distance, so a limit belongs to its own band: 2.0 costs 5 and 2.01 already costs 7.
void TestShopData::distanceBand_data()
{
    QTest::addColumn<float>("km");
    QTest::addColumn<float>("preco");
    QTest::newRow("zero") << 0.0f << 5.0f;
    QTest::newRow("first bound") << 2.0f << 5.0f;
    QTest::newRow("just over") << 2.01f << 7.0f;
    // 3.1 has no exact binary form, so rounding could push this distance past its own limit and
    // into the 5 km band. It has to cost 7, not 8.
    QTest::newRow("decimal bound") << 3.1f << 7.0f;
    QTest::newRow("inside") << 4.0f << 8.0f;
    QTest::newRow("last bound") << 10.0f << 12.5f;
    // Beyond the last band there is no price, and -1 says so, the same mark that lerTaxaEntrega()
    // uses for a missing fee.
    QTest::newRow("past the last") << 10.5f << -1.0f;
}

void TestShopData::distanceBand()
{
    QFETCH(float, km);
    QFETCH(float, preco);
    m_db.clear({QStringLiteral("faixakm")});
    // The bands are inserted out of order on purpose. The lookup and the list both have to sort by
    // distance themselves; a lookup taking rows as stored would hit the 10 km band first and
    // answer 12.50 for each distance up to 10.
    QVERIFY(m_db.exec(QStringLiteral("insert into faixakm (km, preco) values (10, 12.5), (2, 5), (5, 8), (3.1, 7)")));
    QCOMPARE(QueryUtility::lerPrecoFaixakm(km).value_or(Money::fromCents(-99999)), Money::fromFloat(preco));

    QSqlQueryModel model;
    QVERIFY(QueryUtility::lerFaixakm(&model));
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.index(0, 1).data().toDouble(), 2.0);
    // The longest band comes last in the list, and its price arrives as text with two decimals.
    QCOMPARE(model.index(3, 2).data().toString(), QStringLiteral("12.50"));
}

// An empty table gives the same -1.00 as a distance past the last band, so a caller needs only one
// check for "no price".
void TestShopData::distanceBandWithoutBands()
{
    m_db.clear({QStringLiteral("faixakm")});
    QCOMPARE(QueryUtility::lerPrecoFaixakm(1.0).value_or(Money::fromCents(-99999)), Money::fromCents(-100));
}

void TestShopData::condominiums()
{
    m_db.clear({QStringLiteral("condominio"), QStringLiteral("rua_condominio")});
    // The condominiums refer to streets 1001 and 1002 of the older postcode tables. Without these
    // rows the list could not show RUA AUGUSTA, CONSOLACAO and SP for condominium 1, which has no
    // address text of its own.
    seedOldPostcodes();
    QStringList rows;
    rows << QStringLiteral("(1, 1001, 'RESIDENCIAL JARDIM DAS FLORES', '100', 3)")
         << QStringLiteral("(2, 1002, 'CONDOMINIO PARQUE', '200', 4)");
    QVERIFY(m_db.exec(QStringLiteral("insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor) values ")
                      + rows.join(QLatin1Char(','))));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into rua_condominio (id_condominio, nomerua) values (1, 'RUA DAS ROSAS'), (1, 'RUA DOS CRAVOS'), "
        "(2, 'ALAMEDA DAS ROSAS')")));

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerCondominios(QStringLiteral("flores jardim"), &model));
    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(column(model, 1), QList<int>{1});
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("RUA AUGUSTA"));
    QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("CONSOLACAO"));
    QCOMPARE(model.index(0, 7).data().toString(), QStringLiteral("SP"));
    QCOMPARE(model.index(0, 10).data().toDouble(), 3.0);

    QVERIFY(QueryUtility::LerRuasCondominio(QString(), 0, &model));
    QCOMPARE(model.columnCount(), 14);
    QCOMPARE(column(model, 1), (QList<int>{2, 1, 1})); // newest condominium first
    // The second argument restricts the search to one condominium, and 0 means all of them.
    // ALAMEDA DAS ROSAS also contains the word but belongs to condominium 2, so it is left out.
    QVERIFY(QueryUtility::LerRuasCondominio(QStringLiteral("rosas"), 1, &model));
    QCOMPARE(modelColumn(model, 2), QStringList{QStringLiteral("RUA DAS ROSAS")});
    // PARQUE occurs only in the name of condominium 2, not in its street: the search covers the
    // condominium's name as well as the street's.
    QVERIFY(QueryUtility::LerRuasCondominio(QStringLiteral("parque"), 0, &model));
    QCOMPARE(modelColumn(model, 2), QStringList{QStringLiteral("ALAMEDA DAS ROSAS")});
    QCOMPARE(model.index(0, 13).data().toDouble(), 4.0);

    // Adds 40 streets to the three already there. Of the 43 rows, the reader must return no more
    // than 30.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into rua_condominio (id_condominio, nomerua) with recursive n(i) as (select 1 union all "
        "select i+1 from n where i<40) select 1, concat('TRAVESSA ', i) from n")));
    QVERIFY(QueryUtility::LerRuasCondominio(QString(), 0, &model));
    QCOMPARE(model.rowCount(), 30);
}

// ---- the two postcode databases ----------------------------------------------------------

void TestShopData::seedOldPostcodes()
{
    // Older layout: numeric keys lead from city to neighbourhood to street, names are in capitals
    // without accents, and a street has its name both without its type (AUGUSTA) and with it (RUA
    // AUGUSTA). The state names carry "(LOG)" so that a test can tell which table they were read
    // from. Campinas has a street of its own to show that a search stays within the chosen city.
    m_db.clear({QStringLiteral("log_faixa_uf"), QStringLiteral("log_localidade"), QStringLiteral("log_bairro"),
                QStringLiteral("log_logradouro")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('SP', 'SAO PAULO (LOG)'), ('RJ', 'RIO DE JANEIRO (LOG)');"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(100, 'SAO PAULO', 'SAO PAULO', 'SP'), (101, 'CAMPINAS', 'CAMPINAS', 'SP'), (200, 'NITEROI', 'NITEROI', 'RJ');"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
        "(10, 'SP', 100, 'CONSOLACAO'), (11, 'SP', 100, 'MOOCA'), (12, 'SP', 100, 'VILA MARIANA'), "
        "(13, 'SP', 101, 'CAMBUI');"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values "
        "(1001, 'SP', 100, 'AUGUSTA', 'RUA AUGUSTA', 10, '01305000', 'RUA'), "
        "(1002, 'SP', 100, 'DA MOOCA', 'RUA DA MOOCA', 11, '03104000', 'RUA'), "
        "(1003, 'SP', 100, 'PAULISTA', 'AVENIDA PAULISTA', 10, '01310100', 'AVENIDA'), "
        "(1004, 'SP', 100, 'DOMINGOS DE MORAIS', 'RUA DOMINGOS DE MORAIS', 12, '04010100', 'RUA'), "
        "(1005, 'SP', 101, 'NORTE SUL', 'AVENIDA NORTE SUL', 13, '13025000', 'AVENIDA')")));
}

// Newer layout with the same places under other keys and spellings: São Paulo is city 3550308
// instead of 100, and its neighbourhoods are 1 to 3 instead of 10 to 12. Streets have no number of
// their own here, only the postcode. Belo Horizonte is there to be left out when the cities of SP
// are read.
void TestShopData::seedNewPostcodes()
{
    m_db.clear({QStringLiteral("cepbr_estado"), QStringLiteral("cepbr_cidade"), QStringLiteral("cepbr_bairro"),
                QStringLiteral("cepbr_endereco")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cepbr_estado (estado, uf) values ('São Paulo', 'SP'), ('Minas Gerais', 'MG');"
        "insert into cepbr_cidade (id_cidade, cidade, uf) values (3550308, 'São Paulo', 'SP'), "
        "(3509502, 'Campinas', 'SP'), (3106200, 'Belo Horizonte', 'MG');"
        "insert into cepbr_bairro (id_bairro, bairro, id_cidade) values (1, 'Consolação', 3550308), "
        "(2, 'Mooca', 3550308), (3, 'Vila Mariana', 3550308), (4, 'Cambuí', 3509502);"
        "insert into cepbr_endereco (cep, tipo_logradouro, logradouro, id_cidade, id_bairro) values "
        "('01305000', 'Rua', 'Augusta', 3550308, 1), ('03104000', 'Rua', 'da Mooca', 3550308, 2), "
        "('04010100', 'Rua', 'Domingos de Morais', 3550308, 3), ('13025000', 'Avenida', 'Norte Sul', 3509502, 4)")));
}

// Each row names a tag and what the readers must then return. The first two rows expect identical
// results, since a missing tag has to behave like CEPORG. The last column is the street's number:
// a real key in the older tables, but the postcode 03104000 read as an integer, 3104000, in the
// newer ones.
void TestShopData::postcodeReaders_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QStringList>("cidades");
    QTest::addColumn<int>("cidade");
    QTest::addColumn<QStringList>("bairros");
    QTest::addColumn<QStringList>("ruasMooca");
    QTest::addColumn<int>("numLogMooca");
    const QStringList oldCities{QStringLiteral("SAO PAULO"), QStringLiteral("CAMPINAS")};
    const QStringList newCities{QStringLiteral("São Paulo"), QStringLiteral("Campinas")};
    QTest::newRow("tag absent: older tables") << QString() << QStringLiteral("SAO PAULO (LOG)") << oldCities << 100
                                              << QStringList{QStringLiteral("VILA MARIANA")}
                                              << QStringList{QStringLiteral("DA MOOCA")} << 1002;
    QTest::newRow("CEPORG: older tables") << QStringLiteral("CEPORG") << QStringLiteral("SAO PAULO (LOG)") << oldCities
                                          << 100 << QStringList{QStringLiteral("VILA MARIANA")}
                                          << QStringList{QStringLiteral("DA MOOCA")} << 1002;
    QTest::newRow("CEPNOVO: newer tables") << QStringLiteral("CEPNOVO") << QStringLiteral("São Paulo") << newCities
                                           << 3550308 << QStringList{QStringLiteral("Vila Mariana")}
                                           << QStringList{QStringLiteral("da Mooca")} << 3104000;
}

// Both layouts are filled for each data row. A reader that asks the wrong tables therefore returns
// a wrong spelling or key instead of an empty list, and the comparison shows it. Each older reader
// and its V2 partner go through the same checks, which holds them to the same columns in the same
// places.
void TestShopData::postcodeReaders()
{
    QFETCH(QString, tag);
    QFETCH(QString, estado);
    QFETCH(QStringList, cidades);
    QFETCH(int, cidade);
    QFETCH(QStringList, bairros);
    QFETCH(QStringList, ruasMooca);
    QFETCH(int, numLogMooca);
    seedOldPostcodes();
    seedNewPostcodes();
    m_db.clear({QStringLiteral("config")});
    // A null tag stands for "not configured": nothing is written and the config table stays empty.
    // Testing isNull() keeps that case apart from a stored tag that is an empty text.
    if (!tag.isNull())
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, tag));

    // As the address screens do: the tag picks the layout once.
    QString bdCep;
    // The return value is not checked because the first data row has no such setting. bdCep is
    // then still empty, and checkNewBDCep() takes an empty tag as the older tables.
    QueryUtility::LerConfig(ConfigTag::BaseCep, &bdCep);
    const bool novo = Utility::checkNewBDCep(bdCep);

    QSqlQueryModel model;
    QVERIFY(novo ? QueryUtility::LerEstadosV2(&model) : QueryUtility::LerEstados(&model));
    QVERIFY(modelColumn(model, 0).contains(estado));
    QVERIFY(modelColumn(model, 1).contains(QStringLiteral("SP")));

    QVERIFY(novo ? QueryUtility::LerCidadesV2(QStringLiteral("SP"), &model)
                 : QueryUtility::LerCidades(QStringLiteral("SP"), &model));
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(asSet(modelColumn(model, 0)), asSet(cidades));
    QCOMPARE(asSet(modelColumn(model, 1)), QSet<QString>{QStringLiteral("SP")});
    QVERIFY(column(model, 2).contains(cidade));

    if (novo)
        QVERIFY(QueryUtility::leCidadesbyUfV2(QStringLiteral("SP"), &model));
    else
        QVERIFY(QueryUtility::leCidadesbyUf(QStringLiteral("SP"), &model));
    // This pair of readers returns one column fewer than the city readers above, for the same
    // cities.
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(asSet(modelColumn(model, 0)), asSet(cidades));

    QVERIFY(novo ? QueryUtility::LerBairrosV2(QStringLiteral("vila"), cidade, &model, 10)
                 : QueryUtility::LerBairros(QStringLiteral("vila"), cidade, &model, 10));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bairro"));
    QCOMPARE(modelColumn(model, 0), bairros);
    QVERIFY(novo ? QueryUtility::LerBairrosV2(QString(), cidade, &model, 2)
                 : QueryUtility::LerBairros(QString(), cidade, &model, 2));
    QCOMPARE(model.rowCount(), 2); // ordered by name: the first two of three
    // Comparing three letters in upper case fits both spellings, CONSOLACAO and Consolação,
    // because the accents come later in the word. It also proves that the limit is applied after
    // sorting by name.
    QCOMPARE(modelColumn(model, 0).first().left(3).toUpper(), QStringLiteral("CON"));

    QVERIFY(novo ? QueryUtility::lerRuasV2(QStringLiteral("mooca"), cidade, &model)
                 : QueryUtility::lerRuas(QStringLiteral("mooca"), cidade, &model));
    // Column 1 has the same name in both layouts and holds the street without its type: DA MOOCA,
    // not RUA DA MOOCA. Column 4 is the street's number as described by the data rows.
    QCOMPARE(model.record().fieldName(1), QStringLiteral("Logradouro"));
    QCOMPARE(modelColumn(model, 1), ruasMooca);
    QCOMPARE(model.index(0, 4).data().toInt(), numLogMooca);
    // A street is found by its own name in both layouts.
    QVERIFY(novo ? QueryUtility::lerRuasV2(QStringLiteral("augusta"), cidade, &model)
                 : QueryUtility::lerRuas(QStringLiteral("augusta"), cidade, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 1).data().toString().toUpper(), QStringLiteral("AUGUSTA"));
    // Column 5 is the key of the neighbourhood, and Consolação is number 1 in the newer tables but
    // 10 in the older ones. Such a key has a meaning only within its own layout.
    QCOMPARE(model.index(0, 5).data().toInt(), novo ? 1 : 10);
    // Digits search the postcode: among the streets of this city, 0401 occurs only in 04010100.
    QVERIFY(novo ? QueryUtility::lerRuasV2(QStringLiteral("0401"), cidade, &model)
                 : QueryUtility::lerRuas(QStringLiteral("0401"), cidade, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("04010100"));
    // A street of another city is never listed.
    QVERIFY(novo ? QueryUtility::lerRuasV2(QStringLiteral("norte"), cidade, &model)
                 : QueryUtility::lerRuas(QStringLiteral("norte"), cidade, &model));
    QCOMPARE(model.rowCount(), 0);
}

// The delivery rows mix keys of both layouts: city 100 exists only in the older tables, 3509502
// only in the newer ones. Each reader joins its own city table and therefore sees only its part. A
// city with several delivery rows must be listed once, which is why two rows for 100 and two
// streets in 3550308 each give a single entry.
void TestShopData::deliveredCities()
{
    seedOldPostcodes();
    seedNewPostcodes();
    m_db.clear({QStringLiteral("entrega"), QStringLiteral("entrega_ruas")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (10, 100, 5, 1), "
        "(11, 100, 6, 1), (4, 3509502, 7, 1);"
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo, cidade, id_cidade) values "
        "(1, 1, 1, 'São Paulo', 3550308), (2, 1, 1, 'São Paulo', 3550308)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::leCidades2(&model));
    QCOMPARE(modelColumn(model, 0), QStringList{QStringLiteral("SAO PAULO")});
    QVERIFY(QueryUtility::leCidades2V2(&model));
    QCOMPARE(modelColumn(model, 0), QStringList{QStringLiteral("Campinas")});
    QVERIFY(QueryUtility::leCidades2V2Rua(&model));
    QCOMPARE(column(model, 1), QList<int>{3550308});
}

void TestShopData::streetsForCustomerImport()
{
    seedOldPostcodes();
    m_db.clear({QStringLiteral("entrega")});
    // Neighbourhood 11 has a delivery row, but it is switched off. The search for mooca below
    // comes back empty for that reason, not because the row is missing.
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) "
                                     "values (10, 100, 5, 1), (11, 100, 6, 0)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::lerRuasBairro(QStringLiteral("augusta"), QString(), 100, &model));
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(model.rowCount(), 1);
    // Unlike lerRuas(), this reader returns the name with its type, RUA AUGUSTA, together with the
    // fee of the neighbourhood in column 4 and the street's number in column 6.
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("RUA AUGUSTA"));
    QCOMPARE(model.index(0, 4).data().toDouble(), 5.0);
    QCOMPARE(model.index(0, 6).data().toInt(), 1001);
    // Streets of neighbourhoods the shop does not serve are left out.
    QVERIFY(QueryUtility::lerRuasBairro(QStringLiteral("mooca"), QString(), 100, &model));
    QCOMPARE(model.rowCount(), 0);
    // Two texts have to match at once. Consolacao has two streets, RUA AUGUSTA and AVENIDA
    // PAULISTA, and only the first contains "rua".
    QVERIFY(QueryUtility::lerRuasBairro(QStringLiteral("rua"), QStringLiteral("consolacao"), 100, &model));
    QCOMPARE(modelColumn(model, 2), QStringList{QStringLiteral("RUA AUGUSTA")});
    // The postcode is not searched.
    QVERIFY(QueryUtility::lerRuasBairro(QStringLiteral("01305"), QString(), 100, &model));
    QCOMPARE(model.rowCount(), 0);
}

// The postcode is passed as a number, which loses its leading zero: 1305000 must find the stored
// text 01305000, while the next number, 1305001, must not match anything.
void TestShopData::postcodeKnown()
{
    seedOldPostcodes();
    QVERIFY(QueryUtility::lerCep(1305000));
    QVERIFY(!QueryUtility::lerCep(1305001));
}

// ---- withdrawals, advances, vouchers, blocks, coupons -------------------------------

void TestShopData::withdrawals()
{
    m_db.clear({QStringLiteral("retirada"), QStringLiteral("usuario"), QStringLiteral("pagtoentregador")});
    // For user 1 the rows differ in one thing at a time: mode 1, 2 or 4, and one row at 500,
    // before the start of 1000 used below. User 2 has larger amounts in the same period, so a
    // missing filter on the user would change the totals.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome) values (1, 'caixa', 'CAIXA UM'), (2, 'outro', 'OUTRO');"
        "insert into retirada (id_user, valor, data, modo, descricao) values "
        "(1, 10, 1000, 1, 'troco'), (1, 20, 2000, 2, 'pagamento'), (1, 40, 3000, 4, 'outro tipo'), "
        "(1, 80, 500, 1, 'antes'), (2, 160, 2000, 1, 'de outro');"
        "insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) values "
        "(5, 1, 'caixa', 1500, 12.5), (5, 1, 'caixa', 900, 100), (5, 2, 'outro', 1500, 7)")));
    QSqlQueryModel model;
    // The start is inclusive: the withdrawal at exactly 1000 is listed. The last argument is the
    // mode, so the one of mode 2 at 2000 is not.
    QVERIFY(QueryUtility::LerRetirada(1, 1000, &model, 1));
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(modelColumn(model, 3), QStringList{QStringLiteral("troco")});
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("CAIXA UM"));
    // The value 3 covers modes 1 and 2 but not 4, so the total is 10 + 20 = 30.00. The 80 lies
    // before the start and the 160 belongs to user 2.
    QCOMPARE(QueryUtility::TotalRetirada(1, 1000, 3), std::make_optional(Money::fromCents(3000)));
    // In SQL the sum over no rows is NULL, not 0. The result must still be a filled optional
    // holding zero.
    QCOMPARE(QueryUtility::TotalRetirada(1, 5000, 3), std::make_optional(Money()));
    // Of the three payments only 12.50 counts: the 100 was made at 900, before the start, and the
    // 7 went through the other user's till.
    QCOMPARE(QueryUtility::TotalPagto(1, 1000), std::make_optional(Money::fromCents(1250)));
    QCOMPARE(QueryUtility::TotalPagto(3, 0), std::make_optional(Money()));

    QVERIFY(QueryUtility::InserirRetirada(1, QStringLiteral("sangria"), Money::fromCents(5550), 1));
    QCOMPARE(m_db.scalar(QStringLiteral("select data from retirada where descricao='sangria'")).toLongLong(),
             Clock::epoch());
    QVERIFY(QueryUtility::LerRetirada(1, 1000, &model, 1));
    QCOMPARE(modelColumn(model, 3), (QStringList{QStringLiteral("troco"), QStringLiteral("sangria")}));
    const int id = m_db.scalar(QStringLiteral("select id_retirada from retirada where descricao='sangria'")).toInt();
    QVERIFY(QueryUtility::ApagarRetirada(id));
    // Deleting the same id again also succeeds, because a delete that finds no row is not an error
    // in SQL. The count confirms that nothing else went with it: five rows, plus one, minus one.
    QVERIFY(QueryUtility::ApagarRetirada(id));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from retirada")).toInt(), 5);
}

// The window starts at the given time, start included, and runs for one calendar month with the
// end excluded. The ids are deliberately not in time order: February expects 1, 5, 2, which only
// sorting by date produces.
void TestShopData::advancesMonthWindow_data()
{
    QTest::addColumn<qint64>("inicio");
    QTest::addColumn<QList<int>>("vales");
    // Advances 1: 1 Feb 00:00, 2: 28 Feb 23:59:59, 3: 1 Mar 00:00, 4: 31 Jan 00:00, 5: 27 Feb 12:00.
    QTest::newRow("February") << localEpoch(2027, 2, 1) << QList<int>{1, 5, 2};
    // There is no 31 February, so the window closes on 28 February. Advance 5, at noon on the
    // 27th, is still inside; advance 2, in the last second of the 28th, is not.
    QTest::newRow("from 31 January") << localEpoch(2027, 1, 31) << QList<int>{4, 1, 5};
    QTest::newRow("March") << localEpoch(2027, 3, 1) << QList<int>{3};
}

void TestShopData::advancesMonthWindow()
{
    QFETCH(qint64, inicio);
    QFETCH(QList<int>, vales);
    m_db.clear({QStringLiteral("vale"), QStringLiteral("salario"), QStringLiteral("usuario")});
    QVERIFY(m_db.exec(QStringLiteral("insert into usuario (id_usuario, username, nome) values (3, 'joana', 'JOANA');"
                                     "insert into salario (id_user, salario) values (3, 1500)")));
    QSqlQuery insert;
    QVERIFY(insert.prepare(QStringLiteral("insert into vale (id_vale, id_usuario, id_caixa, data, valor, modo) "
                                          "values (?, ?, 1, ?, 10, 0)")));
    const QList<qint64> times = {localEpoch(2027, 2, 1), localEpoch(2027, 2, 28, 23, 59, 59), localEpoch(2027, 3, 1),
                                 localEpoch(2027, 1, 31), localEpoch(2027, 2, 27, 12)};
    for (int i = 0; i < times.size(); ++i) {
        // The values fill the question marks in order: advance, employee, time. After each exec()
        // Qt starts again at the first placeholder, so the prepared statement can be reused in the
        // loop without clearing anything.
        insert.addBindValue(i + 1);
        insert.addBindValue(3);
        insert.addBindValue(times.at(i));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    // An advance in the middle of February but for employee 4. It lies inside two of the windows
    // and must not appear in either, as only employee 3 is asked for.
    QVERIFY(m_db.exec(QStringLiteral("insert into vale (id_vale, id_usuario, id_caixa, data, valor, modo) "
                                     "values (9, 4, 1, %1, 10, 0)").arg(localEpoch(2027, 2, 10))));
    QSqlQueryModel model;
    // The reader takes its start as an int. Seconds since 1970 fit into 32 bits until January
    // 2038, so the dates of 2027 used here pass unchanged.
    QVERIFY(QueryUtility::LerAdiantamentoUsuarios(3, &model, int(inicio)));
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(column(model, 0), vales);
    QCOMPARE(model.index(0, 5).data().toDouble(), 1500.0);

    // Here the 1 is the id of the advance, not of an employee: the single row returned belongs to
    // employee 3.
    QVERIFY(QueryUtility::LerValeUsuario(1, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 1).data().toInt(), 3);
}

// An empty uso marks a voucher that can still be spent; a filled one holds the time of its use.
// The id lookup returns 0 for spent and unknown vouchers alike.
void TestShopData::vouchersOfCustomer()
{
    m_db.clear({QStringLiteral("voucher")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values "
        "(1, 1, '01/03/27 10:00', '02/03/27 10:00', 15, 1), (2, 2, '01/03/27 10:00', '', 7.5, 1)")));
    // Starts with an amount that no voucher has. The comparison with zero after the first lookup
    // then proves that the call resets the value for a spent voucher instead of leaving the
    // caller's old one in place.
    Money valor = Money::fromCents(-500);
    QCOMPARE(QueryUtility::lerVoucherbyId(1, &valor), 0);
    QCOMPARE(valor, Money());
    QCOMPARE(QueryUtility::lerVoucherbyId(2, &valor), 2);
    QCOMPARE(valor, Money::fromCents(750));
    QCOMPARE(QueryUtility::lerVoucherbyId(3, &valor), 0);
    QCOMPARE(valor, Money());

    // Spending: once, with the time of the sale; a spent or unknown voucher
    // changes nothing and says so.
    QVERIFY(QueryUtility::fechaVoucher(2));
    const QString uso = Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm"));
    QCOMPARE(m_db.scalar(QStringLiteral("select uso from voucher where idVoucher=2")).toString(), uso);
    QCOMPARE(QueryUtility::lerVoucherbyId(2, &valor), 0);
    const QDateTime agora = Clock::now();
    // The time of use is stored only to the minute. Without moving the clock, a second write would
    // store the same text and go unnoticed; one hour later it would be visible.
    Clock::set(agora.addSecs(3600));
    QVERIFY(!QueryUtility::fechaVoucher(2));
    QVERIFY(!QueryUtility::fechaVoucher(1));
    QVERIFY(!QueryUtility::fechaVoucher(3));
    QCOMPARE(m_db.scalar(QStringLiteral("select uso from voucher where idVoucher=2")).toString(), uso);
    QCOMPARE(m_db.scalar(QStringLiteral("select uso from voucher where idVoucher=1")).toString(),
             QStringLiteral("02/03/27 10:00"));
    // The clock is shared by the whole program, so the fixed noon is put back for the tests that
    // follow.
    Clock::set(agora);
}

void TestShopData::blockedCustomer()
{
    m_db.clear({QStringLiteral("bloqueados")});
    QVERIFY(m_db.exec(QStringLiteral("insert into bloqueados (idCliente, data, motivo, usuario) values "
                                     "(1, 100, 'calote', 1), (2, 100, 'calote', 1), (2, 200, 'de novo', 1)")));
    QCOMPARE(QueryUtility::lerBloqueadobyId(1), 1);
    QCOMPARE(QueryUtility::lerBloqueadobyId(2), 1); // blocked twice is still blocked
    QCOMPARE(QueryUtility::lerBloqueadobyId(3), 0);
}

// User 9, who issued the second voucher and the second block, does not exist. Both searches must
// keep those rows and show NULL as the user's name, so the join to the users has to be optional.
// The two results are laid out differently: the customer's id is in column 1 for vouchers and in
// column 0 for blocks.
void TestShopData::voucherAndBlockSearch()
{
    m_db.clear({QStringLiteral("cliente"), QStringLiteral("voucher"), QStringLiteral("bloqueados"),
                QStringLiteral("usuario")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome) values (1, 'gerente', 'GERENTE');"
        "insert into cliente (id_cliente, nome, fone, celular) values (1, 'JOAO DA SILVA', '4444-1234', ''), "
        "(2, 'MARIA SOUZA', '', '99999-0000'), (3, 'ANA D''AVILA', '2222-1111', '');"
        "insert into voucher (idCliente, data, uso, valor, usuario) values (1, '01/03/27 10:00', '', 10, 1), "
        "(2, '01/03/27 11:00', '', 20, 9), (3, '01/03/27 12:00', '', 30, 1);"
        "insert into bloqueados (idCliente, data, motivo, usuario) values (1, 100, 'calote', 1), (3, 200, 'cheque', 9)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerVoucherbyNome(nullptr, QStringLiteral("silva joao"), &model));
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(column(model, 1), QList<int>{1});
    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("GERENTE"));
    QVERIFY(QueryUtility::LerVoucherbyNome(nullptr, QStringLiteral("99999"), &model));
    QCOMPARE(column(model, 1), QList<int>{2});
    QVERIFY(model.index(0, 6).data().isNull()); // the issuing user is gone
    QVERIFY(QueryUtility::LerVoucherbyNome(nullptr, QString(), &model));
    QCOMPARE(model.rowCount(), 3);

    QVERIFY(QueryUtility::LerBloqueadobyNome(nullptr, QStringLiteral("d'avila"), &model));
    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(column(model, 0), QList<int>{3});
    QCOMPARE(model.index(0, 10).data().toString(), QStringLiteral("cheque"));
    QVERIFY(model.index(0, 11).data().isNull());
    QVERIFY(QueryUtility::LerBloqueadobyNome(nullptr, QStringLiteral("4444"), &model));
    QCOMPARE(column(model, 0), QList<int>{1});
    QCOMPARE(model.index(0, 11).data().toString(), QStringLiteral("GERENTE"));
}

void TestShopData::coupons()
{
    const qint64 now = Clock::epoch();
    m_db.clear({QStringLiteral("cupom")});
    // %1 stands for one hour from now and appears twice, since arg() replaces each occurrence of
    // the lowest number; %2 is one hour ago and %3 exactly now. Apart from the expiry, PRIMEIRA
    // differs by its modo 3, which is what keeps it out of the results below.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cupom (idCupom, tag, modoPag, diaSemana, modo, minValor, quantCupom, validade) values "
        "(1, 'DEZ', 3, 127, 1, 10, -1, %1), (2, 'VELHO', 3, 127, 2, 5, -1, %2), "
        "(3, 'PRIMEIRA', 3, 127, 3, 15, -1, %1), (4, 'HOJE', 3, 127, 2, 5, -1, %3)")
                          .arg(now + 3600).arg(now - 3600).arg(now)));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::lerCupom(QStringLiteral("DEZ"), &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(model.index(0, 5).data().toDouble(), 10.0);
    // A refusal also empties the model, so the row of DEZ loaded just before does not linger and
    // look like the answer.
    QVERIFY(!QueryUtility::lerCupom(QStringLiteral("VELHO"), &model));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!QueryUtility::lerCupom(QStringLiteral("HOJE"), &model)); // validade not after now
    // This coupon has not expired, but modo 3 is reserved for the first purchase. lerCupom() must
    // refuse it when it is asked for by its tag; lerPrimeiraCompra() is the reader that finds such
    // coupons.
    QVERIFY(!QueryUtility::lerCupom(QStringLiteral("PRIMEIRA"), &model));
    QVERIFY(!QueryUtility::lerCupom(QStringLiteral("NENHUM"), &model));
}

// Two conditions are combined: a coupon of modo 3 that has not expired, and a customer without any
// order. Customer 5 has one order and customer 6 has none. The expired coupon has a different
// minimum, 50, so the value 15 shows that the right one was picked.
void TestShopData::firstPurchase()
{
    const qint64 now = Clock::epoch();
    m_db.clear({QStringLiteral("cupom"), QStringLiteral("pedido")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom, validade) values "
        "('BEMVINDO', 3, 127, 3, 15, -1, %1), ('ANTIGO', 3, 127, 3, 50, -1, %2);"
        "insert into pedido (id_pedido, id_cliente, horario) values (1, 5, 100)")
                          .arg(now + 60).arg(now - 60)));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::lerPrimeiraCompra(6, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 5).data().toDouble(), 15.0);
    QVERIFY(!QueryUtility::lerPrimeiraCompra(5, &model)); // has ordered before
    QCOMPARE(model.rowCount(), 0);
    // Loads a row again, because the refusal for customer 5 emptied the model. Without it, the
    // check that customer 0 leaves the model alone would have nothing to observe.
    QVERIFY(QueryUtility::lerPrimeiraCompra(6, &model));
    QVERIFY(!QueryUtility::lerPrimeiraCompra(0, &model)); // no customer: model untouched
    QCOMPARE(model.rowCount(), 1);
    // Both coupons now expire at this very second. Expiry has to lie strictly after now, so
    // neither is offered any more.
    m_db.exec(QStringLiteral("update cupom set validade=%1").arg(now));
    QVERIFY(!QueryUtility::lerPrimeiraCompra(6, &model));
}

// ---- stock -------------------------------------------------------------------------------

void TestShopData::seedCatalogue()
{
    m_db.clear({QStringLiteral("tipo"), QStringLiteral("tamanho"), QStringLiteral("item"), QStringLiteral("preco"),
                QStringLiteral("cardapio"), QStringLiteral("menu"), QStringLiteral("estoque"),
                QStringLiteral("consumivel"), QStringLiteral("quant_ingrediente"),
                QStringLiteral("relacaoconsumiveis")});
    // Base data for stock, recipes, sales and SAT. An item gets its price and size in preco, and
    // cardapio puts a price on the menu: entries 11, 12, 13 and 15 stand for prices 1, 2, 3 and 5.
    // Price 3 appears only in the add-on group, and price 4 on no menu at all. The two pizzas
    // share the words FRANGO and CATUPIRY in opposite order, for the search tests. Stock and
    // recipe tables are left empty for the tests to fill.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'PIZZAS'), (2, 'INSUMOS'), (3, 'BEBIDAS');"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'GRANDE'), (2, 'KG'), (3, 'LATA');"
        "insert into item (id_item, id_tipo, item_nome) values (1, 1, 'PIZZA FRANGO CATUPIRY'), "
        "(2, 1, 'PIZZA CATUPIRY COM FRANGO'), (3, 2, 'QUEIJO MUSSARELA'), (4, 2, 'FRANGO DESFIADO'), "
        "(5, 3, 'REFRIGERANTE');"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, cbarraspreco) values "
        "(1, 1, 1, '101', 50, '789001'), (2, 2, 1, '102', 48, ''), (3, 3, 2, '900', 40, ''), "
        "(4, 4, 2, '901', 30, ''), (5, 5, 3, '555', 6, '789555');"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'PIZZAS', 1), (2, 'ADICIONAIS', 2);"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1), (12, 1, 2), (13, 2, 3), (15, 1, 5)")));
}

// The amount is a change, not a new total. The first call finds no row for the price and creates
// one with minimum and optimum at 0; the later ones add to it: 12 - 2.5 + 0 = 9.5.
void TestShopData::stockChangeAddsAndCreates()
{
    seedCatalogue();
    QVERIFY(QueryUtility::AtualEstoque(5, 12));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from estoque where id_preco=5")).toInt(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select concat(qmin, ':', qopt, ':', quant) from estoque where id_preco=5")).toString(),
             QStringLiteral("0:0:12"));
    QVERIFY(QueryUtility::AtualEstoque(5, -2.5f));
    // By default MySQL counts only rows whose values really changed, so adding 0 may report no
    // affected row although the row exists. Taking that for "not there yet" would insert a second
    // stock row for the same price.
    QVERIFY(QueryUtility::AtualEstoque(5, 0)); // nothing changes, no second row
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from estoque where id_preco=5")).toInt(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select quant from estoque where id_preco=5")).toDouble(), 9.5);
}

void TestShopData::stockChangeReportsFailure()
{
    seedCatalogue();
    QVERIFY(renameTable(QStringLiteral("estoque"), QStringLiteral("estoque_off")));
    // The result is kept and checked only after the table has its name back. QVERIFY leaves the
    // function when it fails, and a check made here would leave the table renamed for the tests
    // that follow.
    const bool ok = QueryUtility::AtualEstoque(5, 1);
    QVERIFY(renameTable(QStringLiteral("estoque_off"), QStringLiteral("estoque")));
    QVERIFY(!ok);
}

void TestShopData::stockChangeKeepsConcurrentUpdate()
{
    // Another workstation adds 5 to the stock and commits while this one adds
    // 3: both changes must remain.
    seedCatalogue();
    QVERIFY(m_db.exec(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant) values (5, 0, 0, 10)")));
    // Starts at 0, so acquire() below blocks until the other thread has either updated the row or
    // given up. Both of its paths release once; a path without release would leave this test
    // waiting for good.
    QSemaphore locked;
    QString error;
    QThread *other = QThread::create([&] {
        {
            // A connection may be used only in the thread that created it, so the second
            // workstation opens its own, under a name that leaves the default connection alone.
            // The inner braces end the life of db and q before removeDatabase(), which requires
            // that nothing uses the connection any more.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("outro_caixa"));
            db.setHostName(TestDatabase::host());
            db.setPort(TestDatabase::port());
            db.setUserName(TestDatabase::user());
            db.setPassword(TestDatabase::password());
            db.setDatabaseName(m_db.databaseName());
            if (!db.open() || !db.transaction()) {
                error = db.lastError().text();
                locked.release();
                return;
            }
            QSqlQuery q(db);
            // The update runs inside an open transaction, so its lock on the row and its new
            // quantity stay pending until commit().
            if (!q.exec(QStringLiteral("update estoque set quant=quant+5 where id_preco=5")))
                error = q.lastError().text();
            locked.release();
            // Keeps the transaction open long enough for AtualEstoque() to meet the uncommitted
            // change. Code that reads the quantity first would see 10 here, write 13 and lose the
            // other 5.
            QThread::msleep(400);
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outro_caixa"));
    });
    other->start();
    locked.acquire();
    // The error is written before release() and read after acquire(), so the two threads do not
    // touch the text at the same time.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QueryUtility::AtualEstoque(5, 3));
    other->wait();
    delete other;
    // 10 + 5 + 3 = 18: the change has to be made by the database in a single update that waits for
    // the lock and then works on the committed quantity.
    QCOMPARE(m_db.scalar(QStringLiteral("select quant from estoque where id_preco=5")).toDouble(), 18.0);
}

void TestShopData::stockList()
{
    seedCatalogue();
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into estoque (id_estoque, id_preco, qmin, qopt, quant) values (1, 1, 1, 2, 3), (2, 2, 0, 0, 1), "
        "(3, 3, 5, 10, 7), (4, 5, 0, 0, 24);"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 3, 1000)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerEstoque(nullptr, &model, QStringLiteral("catupiry frango"), QString(), QString(), 200));
    QCOMPARE(model.columnCount(), 15);
    QCOMPARE(column(model, 0), (QList<int>{2, 1})); // either word order, newest first
    // Both words occur in the catalogue, but not in the same item, so nothing matches: the words
    // must all be found in one name.
    QVERIFY(QueryUtility::LerEstoque(nullptr, &model, QStringLiteral("frango mussarela"), QString(), QString(), 200));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(QueryUtility::LerEstoque(nullptr, &model, QString(), QString(), QString(), 200));
    QCOMPARE(column(model, 0), (QList<int>{4, 3, 2, 1}));
    // The last argument limits the rows; of the four stock rows two are returned.
    QVERIFY(QueryUtility::LerEstoque(nullptr, &model, QString(), QString(), QString(), 2));
    QCOMPARE(model.rowCount(), 2);
    // 90 is part of shop code 900, which belongs to price 3. It is also part of the barcode 789001
    // of price 1, which is not listed, so the barcode is not searched. Code 901 matches as well,
    // but price 4 has no stock row.
    QVERIFY(QueryUtility::LerEstoque(nullptr, &model, QStringLiteral("90"), QString(), QString(), 200));
    QCOMPARE(column(model, 0), QList<int>{3}); // the shop code matches too
    QCOMPARE(model.index(0, 14).data().toDouble(), 1000.0);
    // The two further texts narrow the list by type and by size. Parts of a word in lower case are
    // enough: bebida finds BEBIDAS.
    QVERIFY(QueryUtility::LerEstoque(nullptr, &model, QString(), QStringLiteral("bebida"), QStringLiteral("lata"), 200));
    QCOMPARE(column(model, 0), QList<int>{4});
    QCOMPARE(model.index(0, 8).data().toDouble(), 24.0);
    QCOMPARE(model.index(0, 13).data().toString(), QStringLiteral("789555"));
    // The drink is not a consumable and so has no package size. The row stays in the list with
    // NULL there, unlike the 1000 shown for the cheese above.
    QVERIFY(model.index(0, 14).data().isNull());

    QVERIFY(QueryUtility::AtualizarItemEstoque(nullptr, 4, 2, 6, 30));
    QCOMPARE(m_db.scalar(QStringLiteral("select concat(qmin, ':', qopt, ':', quant) from estoque where id_estoque=4")).toString(),
             QStringLiteral("2:6:30"));
    // Empty lists are a valid call that writes nothing. The next call adds one row for price 4,
    // which makes five in all.
    QVERIFY(QueryUtility::GravarEstoque(nullptr, {}, {}, {}, {}));
    QVERIFY(QueryUtility::GravarEstoque(nullptr, {4}, {0}, {0}, {0}));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from estoque")).toInt(), 5);
}

void TestShopData::stockAndRecipeOfMenuEntry()
{
    seedCatalogue();
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into estoque (id_estoque, id_preco, quant) values (7, 3, 2000), (8, 1, 4);"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 3, 1000), (2, 4, 500);"
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 300), (2, 2, 150);"
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (1, 1), (1, 2)")));
    QSqlQueryModel model;
    // Takes a menu entry, not a price: entry 11 stands for price 1, whose recipe has two portions,
    // one of cheese and one of chicken. Each ingredient brings its own stock row, portion, package
    // size and price.
    QVERIFY(QueryUtility::lerIngred(11, &model));
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.rowCount(), 2);
    const int r = column(model, 1).indexOf(1);
    QCOMPARE(model.index(r, 0).data().toInt(), 7);
    QCOMPARE(model.index(r, 2).data().toDouble(), 2000.0);
    QCOMPARE(model.index(r, 3).data().toDouble(), 300.0);
    QCOMPARE(model.index(r, 4).data().toDouble(), 1000.0);
    QCOMPARE(model.index(r, 5).data().toDouble(), 40.0);
    // The test has just verified that there are exactly two rows, so 1 - r is the other one.
    QVERIFY(model.index(1 - r, 0).data().isNull()); // that ingredient has no stock row

    QVERIFY(QueryUtility::lerIngred(15, &model)); // no recipe: one row of nulls
    QCOMPARE(model.rowCount(), 1);
    for (int c = 0; c < 6; ++c)
        QVERIFY(model.index(0, c).data().isNull());

    // lerEstoque() with a small l is a different function from the LerEstoque() list: it takes one
    // menu entry and returns the stock row and price of that entry itself, not of its ingredients.
    QVERIFY(QueryUtility::lerEstoque(11, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toInt(), 8);
    QCOMPARE(model.index(0, 3).data().toDouble(), 50.0);
    // Entry 12 has no stock row. One row is still returned, with NULL as the stock id and the
    // price id 2 filled in, so a caller can recognise the case and still knows which price to
    // create stock for.
    QVERIFY(QueryUtility::lerEstoque(12, &model));
    QVERIFY(model.index(0, 0).data().isNull());
    QCOMPARE(model.index(0, 1).data().toInt(), 2);
}

void TestShopData::consumablesAndRecipes()
{
    seedCatalogue();
    QVERIFY(QueryUtility::GravarConsumivel(nullptr, {}, {}));
    // The two lists run in parallel: prices 3 and 4, each with a package size of 0. The size is
    // filled in afterwards for the cheese only.
    QVERIFY(QueryUtility::GravarConsumivel(nullptr, {3, 4}, {0, 0}));
    const int queijo = m_db.scalar(QStringLiteral("select id_consumivel from consumivel where id_precoitem=3")).toInt();
    QVERIFY(QueryUtility::AtualizarConsumivel(nullptr, queijo, 1000));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerItensConsumiveis(nullptr, &model, QStringLiteral("queijo")));
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 4).data().toDouble(), 1000.0);
    QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("KG"));

    // Both portions use the cheese, 300 for the recipe of price 1 and 150 for that of price 2. The
    // id was generated by the database, which is why it is read back and put in through arg().
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, %1, 300), (2, %1, 150);"
        "insert into relacaoconsumiveis (id_relconsumiveis, id_preco, id_quantingr) values (1, 1, 1), (2, 2, 2)")
                          .arg(queijo)));
    QVERIFY(QueryUtility::Ingredientes(nullptr, &model, QString()));
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(model.rowCount(), 3); // cheese twice (two portions), chicken once with no portion
    // The text is compared with the ingredient's own name. The cheese belongs to the recipes of
    // two pizzas with FRANGO in their names, yet only the chicken is found.
    QVERIFY(QueryUtility::Ingredientes(nullptr, &model, QStringLiteral("frango")));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.index(0, 2).data().isNull());

    // Returns the recipe of one price. Price 2 uses the cheese too, but in another portion, so
    // exactly one row with 300 may come back for price 1.
    QVERIFY(QueryUtility::LerIDIngredientes(nullptr, 1, &model));
    QCOMPARE(model.columnCount(), 10);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toInt(), 1);
    QCOMPARE(model.index(0, 1).data().toInt(), 3);
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("QUEIJO MUSSARELA"));
    QCOMPARE(model.index(0, 5).data().toDouble(), 300.0);
    QCOMPARE(model.index(0, 8).data().toDouble(), 40.0);
    QCOMPARE(model.index(0, 9).data().toInt(), 1);
}

void TestShopData::goodsReceipt()
{
    m_db.clear({QStringLiteral("entrada")});
    // An id of 0 inserts a new receipt. The function returns the error text, so an empty string
    // means success, the reverse of a bool result.
    const QString ok = QueryUtility::GravarEntrada(0, 1700000000, QStringLiteral("12345"), QStringLiteral("7891000"),
                                                   QStringLiteral("LEITE INTEGRAL 1L"), MoneyPerUnit::parse(QStringLiteral("4.5")).value(), 12,
                                                   QStringLiteral("04011000"), QStringLiteral("5102"),
                                                   QStringLiteral("102"), QStringLiteral("0"), QStringLiteral("01"),
                                                   QStringLiteral("0.65"), QStringLiteral("3"), QStringLiteral("01"),
                                                   QStringLiteral("3.00"), QStringLiteral("2"));
    QVERIFY2(ok.isEmpty(), qPrintable(ok));
    // Joins the stored columns into one text so that a value in the wrong column shows at once.
    // concat_ws() leaves NULL out instead of printing it, so a NULL would also shorten the text.
    // The last two parts show that a new receipt starts with entrada and qtde_ins at 0.
    QCOMPARE(m_db.scalar(QStringLiteral(
                 "select concat_ws(':', notafiscal, ncm, cfop, csosn, orig, piscst, pisvaliq, pisperc, cofinscst, "
                 "cofinsvaliq, cofinsperc, entrada, qtde_ins) from entrada")).toString(),
             QStringLiteral("12345:04011000:5102:102:0:1:3:0:1:2:0:0:0.0000"));
    QVERIFY(QueryUtility::GravarEntrada(0, 1700000000, QStringLiteral("1"), QStringLiteral("7892000"),
                                        QStringLiteral("LEITE DESNATADO"), MoneyPerUnit::parse(QStringLiteral("0.0125")).value(), 6, QString(), QString(), QString(),
                                        QString(), QString(), QString(), QString(), QString(), QString(), QString())
                .isEmpty());
    const int id = m_db.scalar(QStringLiteral("select id_entrada from entrada where cean='7891000'")).toInt();
    // With an existing id the receipt is updated. Invoice, quantity and cost change, but the tax
    // fields passed as empty leave the stored ones alone: ncm is still 04011000 afterwards. The
    // cost may be written with a decimal comma as well as with a point.
    QVERIFY(QueryUtility::GravarEntrada(id, 1700000500, QStringLiteral("12346"), QStringLiteral("7891000"),
                                        QStringLiteral("LEITE INTEGRAL"), MoneyPerUnit::parse(QStringLiteral("5,0375")).value(), 10, QString(), QString(), QString(),
                                        QString(), QString(), QString(), QString(), QString(), QString(), QString())
                .isEmpty());
    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws(':', notafiscal, qtde, ncm, custo) from entrada where id_entrada=%1").arg(id)).toString(),
             QStringLiteral("12346:10.0000:04011000:5.0375"));
    // A cost below the centavo is stored as the supplier gave it.
    QCOMPARE(m_db.scalar(QStringLiteral("select custo from entrada where cean='7892000'")).toString(),
             QStringLiteral("0.0125"));

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerEntrada(QStringLiteral("leite"), &model));
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(modelColumn(model, 3), (QStringList{QStringLiteral("LEITE DESNATADO"), QStringLiteral("LEITE INTEGRAL")}));
    // The last argument sets the status of the receipt. With 1 it disappears from the list, so the
    // empty search that follows returns only the other one.
    QVERIFY(QueryUtility::GravaStatusEntrada(id, QStringLiteral("LEITE INTEGRAL CX"), 10, 1));
    QVERIFY(QueryUtility::LerEntrada(QString(), &model));
    QCOMPARE(modelColumn(model, 3), QStringList{QStringLiteral("LEITE DESNATADO")});
    QVERIFY(QueryUtility::LerEntrada(QStringLiteral("7892"), &model));
    QCOMPARE(model.rowCount(), 1);

    QVERIFY(renameTable(QStringLiteral("entrada"), QStringLiteral("entrada_off")));
    // The error text is kept in a variable so that the table gets its name back before anything is
    // checked.
    const QString error = QueryUtility::GravarEntrada(0, 1, QStringLiteral("1"), QString(), QString(), MoneyPerUnit::parse(QStringLiteral("1")).value(), 1, QString(),
                                                      QString(), QString(), QString(), QString(), QString(), QString(),
                                                      QString(), QString(), QString());
    QVERIFY(renameTable(QStringLiteral("entrada_off"), QStringLiteral("entrada")));
    QVERIFY(!error.isEmpty());
}

// ---- reports -------------------------------------------------------------------------------

void TestShopData::lastCountedItem()
{
    m_db.clear({QStringLiteral("relatorio_itens")});
    QCOMPARE(QueryUtility::lerUltimoItem(), qint64(0));
    QVERIFY(m_db.exec(QStringLiteral("insert into relatorio_itens (id_controleitens, horaitem, id_preco, preco, qtde) "
                                     "values (1, 5000, 1, 10, 1), (2, 4000, 1, 10, 1)")));
    QCOMPARE(QueryUtility::lerUltimoItem(), qint64(4000)); // the row written last, not the latest time
    // A failed read must not look like "nothing counted yet".
    QVERIFY(renameTable(QStringLiteral("relatorio_itens"), QStringLiteral("relatorio_itens_off")));
    // Kept until the table is renamed back, so that a failing comparison cannot leave the next
    // test without its table.
    const qint64 failed = QueryUtility::lerUltimoItem();
    QVERIFY(renameTable(QStringLiteral("relatorio_itens_off"), QStringLiteral("relatorio_itens")));
    QCOMPARE(failed, qint64(-1));
}

void TestShopData::periodReports()
{
    seedCatalogue();
    m_db.clear({QStringLiteral("relatorio_itens"), QStringLiteral("relatorio_ingredientes"),
                QStringLiteral("retirada"), QStringLiteral("usuario")});
    // The rows at 999 and 2001 lie one second outside the period 1000 to 2000, and those at 1000
    // and 2000 exactly on its limits. The reports must include both limits and nothing beyond
    // them.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into relatorio_itens (horaitem, id_preco, preco, qtde) values (1000, 1, 50, 1), (1500, 1, 100, 2), "
        "(2000, 5, 120, 20), (999, 5, 6, 1), (2001, 1, 50, 1);"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 3, 1000), (2, 4, 500);"
        "insert into relatorio_ingredientes (hora, id_consumivel, preco, qtde_item) values (1000, 1, 12, 300), "
        "(2000, 1, 6, 150), (1500, 2, 9, 150), (3000, 2, 9, 150);"
        "insert into usuario (id_usuario, username, nome) values (1, 'caixa', 'CAIXA');"
        "insert into retirada (id_user, valor, data, modo, descricao) values (1, 10, 1000, 1, 'a'), "
        "(1, 20, 2000, 1, 'b'), (9, 30, 1500, 1, 'usuario apagado'), (1, 40, 2001, 1, 'depois')")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::RelatorioItens(nullptr, 1000, 2000, &model));
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(column(model, 7), (QList<int>{1, 5})); // 150 before 120
    // Column 0 counts the report rows behind the line, not the pieces: two rows, at 1000 and 1500,
    // with 1 + 2 = 3 pieces worth 50 + 100 = 150.
    QCOMPARE(model.index(0, 0).data().toInt(), 2);
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("PIZZA FRANGO CATUPIRY"));
    QCOMPARE(model.index(0, 4).data().toDouble(), 3.0);
    QCOMPARE(model.index(0, 5).data().toDouble(), 150.0);
    QCOMPARE(model.index(1, 6).data().toDouble(), 6.0);
    QVERIFY(QueryUtility::RelatorioItens(nullptr, 5000, 6000, &model));
    QCOMPARE(model.rowCount(), 0);

    QVERIFY(QueryUtility::RelatorioIngredientes(nullptr, 1000, 2000, &model));
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.rowCount(), 2);
    const int queijo = modelColumn(model, 0).indexOf(QStringLiteral("QUEIJO MUSSARELA"));
    // The two cheese rows inside the period add up to 300 + 150 = 450 used, worth 12 + 6 = 18. The
    // 40 in column 5 is the catalogue price and is not summed.
    QCOMPARE(model.index(queijo, 1).data().toDouble(), 450.0);
    QCOMPARE(model.index(queijo, 4).data().toDouble(), 18.0);
    QCOMPARE(model.index(queijo, 5).data().toDouble(), 40.0);

    QVERIFY(QueryUtility::RelatorioRetirada(nullptr, 1000, 2000, &model));
    QCOMPARE(model.columnCount(), 4);
    // The withdrawal of user 9 falls inside the period but is left out because that user no longer
    // exists. This report needs a matching user, unlike the voucher search, which keeps such rows
    // with NULL.
    QCOMPARE(asSet(modelColumn(model, 1)), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

void TestShopData::itemsSold()
{
    seedCatalogue();
    m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe")});
    // Order 3 lies outside the period. Of the orders inside it, 1 and 5 count as sales and 2 and 4
    // do not. Order 4 contains both pizzas, so counting it by mistake would change the quantity of
    // the first and bring the second into the list.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, horario, status) values (1, 1000, 16), (2, 2000, 32), (3, 3000, 16), "
        "(4, 1500, 32384), (5, 1600, 8192);"
        "insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco) values (1, 11, 2, 50), (2, 12, 1, 48), "
        "(1, 13, 3, 4), (1, 15, 10, 6), (3, 11, 5, 50), (4, 12, 2, 48), (4, 11, 1, 50), (5, 15, 1, 6)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerItensVendidos(1000, 2000, QString(), &model));
    QCOMPARE(model.columnCount(), 6);
    // Menu groups only. A cancelled order, or one iFood cancelled, sold
    // nothing; one whose customer asked for the cancellation is still a
    // sale until it is answered.
    QCOMPARE(modelColumn(model, 0), (QStringList{QStringLiteral("PIZZA FRANGO CATUPIRY"), QStringLiteral("REFRIGERANTE")}));
    // Two pizzas at 50 make 100. The drink adds up over two orders: 10 + 1 = 11 pieces, at 6 each
    // 66.
    QCOMPARE(model.index(0, 3).data().toDouble(), 2.0);
    QCOMPARE(model.index(0, 5).data().toDouble(), 100.0);
    QCOMPARE(model.index(1, 3).data().toDouble(), 11.0);
    QCOMPARE(model.index(1, 5).data().toDouble(), 66.0);
    // A text for the type changes the selection: the list then also covers items sold from add-on
    // groups, here the cheese of type INSUMOS that the list without a text left out.
    QVERIFY(QueryUtility::LerItensVendidos(1000, 2000, QStringLiteral("insumo"), &model));
    QCOMPARE(modelColumn(model, 0), QStringList{QStringLiteral("QUEIJO MUSSARELA")}); // from an add-on group
}

void TestShopData::itemsSoldLimit()
{
    m_db.clear({QStringLiteral("tipo"), QStringLiteral("tamanho"), QStringLiteral("item"), QStringLiteral("preco"),
                QStringLiteral("cardapio"), QStringLiteral("menu"), QStringLiteral("pedido"),
                QStringLiteral("pedido_detalhe")});
    // Creates 401 items, one more than the limit, and uses the same number as id in each table and
    // as the price. Each is sold once, so its turnover equals its number and the expected ranking
    // is known in advance.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'LANCHES');"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'UN');"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'LANCHES', 1);"
        "insert into pedido (id_pedido, horario, status) values (1, 1000, 16);"
        "insert into item (id_item, id_tipo, item_nome) with recursive n(i) as (select 1 union all select i+1 from n "
        "where i<401) select i, 1, concat('LANCHE ', i) from n;"
        "insert into preco (id_preco, id_item, id_tamanho, preco) select id_item, id_item, 1, id_item from item;"
        "insert into cardapio (id_cardapio, id_menu, id_preco) select id_preco, 1, id_preco from preco;"
        "insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco) select 1, id_cardapio, 1, id_cardapio from cardapio")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerItensVendidos(0, 5000, QString(), &model));
    // The model may hold only a first batch of rows, and rowCount() would then count just those.
    // The loop loads the rest before the limit is checked.
    while (model.canFetchMore())
        model.fetchMore();
    QCOMPARE(model.rowCount(), 400);
    // The list is sorted by turnover before it is cut: the item worth 401 comes first and the one
    // worth 1 is dropped. contains() compares whole strings, so LANCHE 10 does not count as LANCHE
    // 1.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("LANCHE 401"));
    QVERIFY(!modelColumn(model, 0).contains(QStringLiteral("LANCHE 1")));
}

// ---- SAT ----------------------------------------------------------------------------------

void TestShopData::satSettingsPerHost()
{
    m_db.clear({QStringLiteral("sat_config")});
    QSqlQueryModel model;
    // A host without settings gives 0, which is also the id that tells GravarConfigSat() to insert
    // a new row. The result can therefore be passed straight on when saving.
    QCOMPARE(QueryUtility::LerConfigSat(nullptr, QStringLiteral("caixa1"), &model), 0);
    QVERIFY(!QueryUtility::temSat(QStringLiteral("caixa1")));
    QVERIFY(!QueryUtility::LerStatusSAT(QStringLiteral("caixa1")));

    QVERIFY(QueryUtility::GravarConfigSat(nullptr, 0, 1, QStringLiteral("N"), QStringLiteral("16716114000172"),
                                          QStringLiteral("SGR-SAT"), QStringLiteral("12345678"),
                                          QStringLiteral("caixa1")));
    const int id = QueryUtility::LerConfigSat(nullptr, QStringLiteral("caixa1"), &model);
    QVERIFY(id > 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toInt(), id);
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("16716114000172"));
    QCOMPARE(model.index(0, 6).data().toInt(), 0); // a new row starts switched off
    QCOMPARE(model.index(0, 7).data().toString(), QStringLiteral("caixa1"));
    const QString stored = model.index(0, 5).data().toString();
    QVERIFY(stored != QStringLiteral("12345678")); // never in the clear
    QCOMPARE(SimpleCrypt::revealStored(stored), QStringLiteral("12345678"));
    // Two separate questions: temSat() is true as soon as the host has settings, while
    // LerStatusSAT() stays false until AtivarSAT() switches them on.
    QVERIFY(QueryUtility::temSat(QStringLiteral("caixa1")));
    QVERIFY(!QueryUtility::LerStatusSAT(QStringLiteral("caixa1")));
    QCOMPARE(QueryUtility::LerConfigSat(nullptr, QStringLiteral("caixa2"), &model), 0);

    QVERIFY(QueryUtility::AtivarSAT(id, 1));
    QVERIFY(QueryUtility::LerStatusSAT(QStringLiteral("caixa1")));
    // Saving with the existing id changes that row and keeps its id. The switch is not among the
    // saved values and must stay on, as the status check below confirms.
    QVERIFY(QueryUtility::GravarConfigSat(nullptr, id, 2, QStringLiteral("S"), QStringLiteral("1"),
                                          QStringLiteral("2"), QStringLiteral("87654321"), QStringLiteral("caixa1")));
    QCOMPARE(QueryUtility::LerConfigSat(nullptr, QStringLiteral("caixa1"), &model), id);
    QCOMPARE(model.index(0, 1).data().toInt(), 2);
    QCOMPARE(SimpleCrypt::revealStored(model.index(0, 5).data().toString()), QStringLiteral("87654321"));
    QVERIFY(QueryUtility::LerStatusSAT(QStringLiteral("caixa1")));
    QVERIFY(QueryUtility::AtivarSAT(id, 0));
    QVERIFY(!QueryUtility::LerStatusSAT(QStringLiteral("caixa1")));
}

void TestShopData::satItemClassification()
{
    seedCatalogue();
    m_db.clear({QStringLiteral("sat_item"), QStringLiteral("sat_ncm")});
    // Only one classification code is known here. The second item saved below uses a code that is
    // not in this table, to show what the lists do when the tax rates are missing.
    QVERIFY(m_db.exec(QStringLiteral("insert into sat_ncm (codigo, nacionalfederal, estadual, municipal) "
                                     "values ('21069090', 13.45, 18, 0)")));
    QVERIFY(QueryUtility::GravarSatItem(nullptr, 0, 1, QStringLiteral("SEM GTIN"), QStringLiteral("21069090"),
                                        QStringLiteral("5102"), QStringLiteral("texto"), 0, 102, 0, 0, 49, 0.0065f,
                                        MoneyPerUnit::fromTenThousandths(125), 49, 0.03f,
                                        MoneyPerUnit::fromTenThousandths(12345)));
    QVERIFY(QueryUtility::GravarSatItem(nullptr, 0, 2, QString(), QStringLiteral("99999999"), QStringLiteral("5102"),
                                        QString(), 0, 500, 0, 0, 49, 0, MoneyPerUnit(), 49, 0, MoneyPerUnit()));
    QSqlQueryModel model;
    // Type and name are searched separately, and the name as one phrase: PIZZA CATUPIRY COM FRANGO
    // has both words but in the other order, and is not found. LerEstoque() in stockList() accepts
    // either order.
    QVERIFY(QueryUtility::LerSatItens(nullptr, &model, QStringLiteral("pizza"), QStringLiteral("frango catupiry")));
    QCOMPARE(model.columnCount(), 22);
    QCOMPARE(column(model, 1), QList<int>{1}); // the words in this order only
    QCOMPARE(model.index(0, 12).data().toInt(), 102);
    QCOMPARE(model.index(0, 19).data().toDouble(), 13.45);
    QVERIFY(QueryUtility::LerSatItens(nullptr, &model, QString(), QString()));
    // All five prices are listed, whether classified or not. Without a classification its id is
    // NULL; with an unknown code the code itself is shown and only the rates are NULL.
    QCOMPARE(model.rowCount(), 5);
    const int bebida = column(model, 1).indexOf(5);
    QVERIFY(model.index(bebida, 0).data().isNull());
    const int semNcm = column(model, 1).indexOf(2);
    QCOMPARE(model.index(semNcm, 6).data().toString(), QStringLiteral("99999999"));
    QVERIFY(model.index(semNcm, 19).data().isNull());

    QVERIFY(QueryUtility::LerDadosFiscais(nullptr, 1, &model));
    QCOMPARE(model.columnCount(), 18);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 13).data().toString(), QStringLiteral("21069090"));
    QCOMPARE(model.index(0, 16).data().toDouble(), 18.0);
    // The values per unit come back as they were written, to the
    // ten-thousandth.
    QCOMPARE(MoneyPerUnit::fromVariant(model.index(0, 8).data()), MoneyPerUnit::fromTenThousandths(125));
    QCOMPARE(MoneyPerUnit::fromVariant(model.index(0, 11).data()).toPlain(), QStringLiteral("1.2345"));
    // An item without a classification is not an error: the call succeeds with an empty model, so
    // the caller has to check rowCount().
    QVERIFY(QueryUtility::LerDadosFiscais(nullptr, 5, &model));
    QCOMPARE(model.rowCount(), 0);

    const int idsat = m_db.scalar(QStringLiteral("select id_satitem from sat_item where id_preco=1")).toInt();
    // Gives both rows the same rates, so that the next save shows which of them it touches.
    QVERIFY(m_db.exec(QStringLiteral("update sat_item set trib_fed='13.45', trib_est='18', trib_mun='0'")));
    QVERIFY(QueryUtility::GravarSatItem(nullptr, idsat, 1, QString(), QStringLiteral("21069090"),
                                        QStringLiteral("5405"), QString(), 60, 500, 0, 0, 49, 0, MoneyPerUnit(), 49, 0,
                                        MoneyPerUnit()));
    // Saving over a row clears its stored federal rate. ifnull() is needed to see that, because
    // concat_ws() would silently skip a NULL. The other row keeps its 13.45, so only the row with
    // the given id was written.
    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws(':', cfop, csosn, ifnull(trib_fed, 'null')) from sat_item "
                                        "where id_satitem=%1").arg(idsat)).toString(),
             QStringLiteral("5405:500:null"));
    QCOMPARE(m_db.scalar(QStringLiteral("select trib_fed from sat_item where id_preco=2")).toString(),
             QStringLiteral("13.45"));
}

void TestShopData::satItemBatch()
{
    m_db.clear({QStringLiteral("sat_item")});
    // One list per column, 18 in all, with the values of one item at the same position in each.
    // Called with all of them empty, the function succeeds and writes nothing.
    QVector<QVariantList> lists(18);
    QVERIFY(QueryUtility::GravarSatItensBatch(nullptr, &lists[0], &lists[1], &lists[2], &lists[3], &lists[4],
                                              &lists[5], &lists[6], &lists[7], &lists[8], &lists[9], &lists[10],
                                              &lists[11], &lists[12], &lists[13], &lists[14], &lists[15],
                                              &lists[16], &lists[17]));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from sat_item")).toInt(), 0);

    // Values for one item in the order of the lists. Position 0 is the price id and is only a
    // placeholder here; the loop puts 3 and then 4 in its place, so the two rows differ in nothing
    // else.
    const QVariantList row = {0, 0, 0, 0, 102, 49, 0, 0, 49, 0, 0, QStringLiteral("SEM GTIN"),
                              QStringLiteral("21069090"), QStringLiteral("5102"), QStringLiteral("t"),
                              QStringLiteral("13.45"), QStringLiteral("18"), QStringLiteral("0")};
    for (int target : {3, 4}) {
        for (int i = 0; i < 18; ++i)
            lists[i] << (i == 0 ? QVariant(target) : row.at(i));
    }
    QVERIFY(QueryUtility::GravarSatItensBatch(nullptr, &lists[0], &lists[1], &lists[2], &lists[3], &lists[4],
                                              &lists[5], &lists[6], &lists[7], &lists[8], &lists[9], &lists[10],
                                              &lists[11], &lists[12], &lists[13], &lists[14], &lists[15],
                                              &lists[16], &lists[17]));
    // group_concat() with its own ordering turns both rows into a single text, so one comparison
    // covers the number of rows and their contents.
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat_ws(':', id_preco, csosn, ncm, trib_fed, trib_mun) "
                                        "order by id_preco) from sat_item")).toString(),
             QStringLiteral("3:102:21069090:13.45:0,4:102:21069090:13.45:0"));

    // Rows are taken by position: a short list would shift classifications.
    lists[0] << 5;
    // The first list now has three values and the others have two. The call has to refuse before
    // writing anything: the count stays at 2, without even the rows that are still complete.
    QVERIFY(!QueryUtility::GravarSatItensBatch(nullptr, &lists[0], &lists[1], &lists[2], &lists[3], &lists[4],
                                               &lists[5], &lists[6], &lists[7], &lists[8], &lists[9], &lists[10],
                                               &lists[11], &lists[12], &lists[13], &lists[14], &lists[15],
                                               &lists[16], &lists[17]));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from sat_item")).toInt(), 2);

    QVariantList ids;
    // This constructor runs the statement at once, so the loop can start without exec().
    QSqlQuery q(QStringLiteral("select id_satitem from sat_item"));
    while (q.next())
        ids << q.value(0);
    QVariantList empty;
    QVERIFY(QueryUtility::ApagarSatItens(nullptr, &empty));
    QVERIFY(QueryUtility::ApagarSatItens(nullptr, &ids));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from sat_item")).toInt(), 0);
}

// Five prices exist and two are expected. Price 1 already has a classification, price 4 is on no
// menu, and price 3 is dropped for the reason given below.
void TestShopData::satUnclassifiedMenuItems()
{
    seedCatalogue();
    m_db.clear({QStringLiteral("sat_item")});
    QVERIFY(m_db.exec(QStringLiteral("insert into sat_item (id_preco, ncm) values (1, '1')")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::CheckSatItens(&model));
    // Entry 3 sits only in an add-on group and is not asked for.
    QCOMPARE(sorted(column(model, 0)), (QList<int>{2, 5}));
}

void TestShopData::satPaymentCodes()
{
    m_db.clear({QStringLiteral("modo_pag"), QStringLiteral("sat_codmodopag"), QStringLiteral("sat_modpag"),
                QStringLiteral("sat_cred_cartao"), QStringLiteral("sat_cartoes")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values (1, 'DINHEIRO', 1, 1, 1), "
        "(2, 'CARTÃO', 2, 2, 1), (3, 'CHEQUE', 3, 4, 1);"
        "insert into sat_codmodopag (id_codmodopag, descricao, codigo) values (1, 'Dinheiro', 1), "
        "(2, 'Cartão de Crédito', 3), (3, 'Cartão de Débito', 4);"
        "insert into sat_cred_cartao (id_satcred, descricao, cnpj, codcred) values (1, 'CIELO', '01027058000191', 2), "
        "(2, 'REDE', '01425787000104', 1)")));
    QVERIFY(QueryUtility::GravarSatCodigoPagamento(nullptr, 1, 0, 1));
    QVERIFY(QueryUtility::GravarSatCodigoPagamento(nullptr, 2, 0, 2));
    // A link id of 0 inserts, as in the two calls above, and any other value updates that row. The
    // 2 is the row just written for the card, so the ids must start from 1 in this table. Code
    // entry 3 then replaces entry 2.
    QVERIFY(QueryUtility::GravarSatCodigoPagamento(nullptr, 2, 2, 3)); // card: credit code becomes debit
    QVERIFY(QueryUtility::GravarSatCartao(nullptr, 2, 0, 1));
    const int link = m_db.scalar(QStringLiteral("select id_satcartoes from sat_cartoes")).toInt();
    // Changes the card's company from 1 to 2 in the same row, using the id that was read back.
    QVERIFY(QueryUtility::GravarSatCartao(nullptr, 2, link, 2));

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerSATModosPagamento(nullptr, &model));
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(sorted(column(model, 1)), (QList<int>{1, 2})); // the cheque has no SAT code
    const int card = column(model, 1).indexOf(2);
    // The values are the codes themselves, not the ids of their entries: entry 3 has code 4, and
    // company 2 has code 1. The fixture keeps ids and codes different so that a mix-up shows.
    QCOMPARE(model.index(card, 2).data().toInt(), 4);
    QCOMPARE(model.index(card, 3).data().toInt(), 1);
    QVERIFY(model.index(1 - card, 3).data().isNull());

    // This name differs from LerSATModosPagamento() only in the spelling of SAT, but the result is
    // another: all three payment modes, with NULL for the cheque that has no code yet, instead of
    // only those with a code.
    QVERIFY(QueryUtility::LerSatModosPagamento(nullptr, &model));
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(model.index(column(model, 0).indexOf(3), 1).data().isNull());
    QVERIFY(QueryUtility::LerSatCartoes(nullptr, &model));
    QCOMPARE(model.columnCount(), 8);
    const int row = column(model, 0).indexOf(2);
    QCOMPARE(model.index(row, 4).data().toString(), QStringLiteral("REDE"));
    QCOMPARE(model.index(row, 7).data().toInt(), 2);
    QVERIFY(QueryUtility::LerSatCredenciadoras(nullptr, &model));
    QCOMPARE(modelColumn(model, 1), (QStringList{QStringLiteral("REDE"), QStringLiteral("CIELO")}));
    QVERIFY(QueryUtility::LerSatCodigosPagamento(nullptr, &model));
    QCOMPARE(model.rowCount(), 3);
}

void TestShopData::satCoupons()
{
    m_db.clear({QStringLiteral("sat_venda")});
    QSqlQueryModel model;
    // Only puts the model into a known state; any result that is not negative will do. The next
    // call must leave this content alone when the order has no SAT sale.
    QVERIFY(QueryUtility::LerConfigSat(nullptr, QStringLiteral("x"), &model) >= 0);
    const int before = model.rowCount();
    QCOMPARE(QueryUtility::LerVendaSAT(nullptr, 77, &model, 1), 0);
    QCOMPARE(model.rowCount(), before); // left as it was

    QCOMPARE(QueryUtility::GravarVendaSAT(nullptr, 77, QStringLiteral("CFe3527"), QStringLiteral("20270310120000"), 1), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select timestamp from sat_venda where pedido=77")).toLongLong(), Clock::epoch());
    // Without a coupon key nothing new is inserted. The row already stored for the order gets
    // status 0, so the order still has one row and the sum of its statuses is 0.
    QCOMPARE(QueryUtility::GravarVendaSAT(nullptr, 77, QString(), QString(), 0), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select concat(count(*), ':', sum(status)) from sat_venda where pedido=77")).toString(),
             QStringLiteral("1:0"));
    // After that a new coupon for the same order gets a row of its own. The earlier one stays as
    // history and comes first when the order is read.
    QCOMPARE(QueryUtility::GravarVendaSAT(nullptr, 77, QStringLiteral("CFe3528"), QStringLiteral("20270310120500"), 1), 1);
    QCOMPARE(QueryUtility::LerVendaSAT(nullptr, 77, &model, 1), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("CFe3528"));
    QCOMPARE(model.index(0, 4).data().toInt(), 0);
    QCOMPARE(model.index(1, 4).data().toInt(), 1);
}

// ---- printers, queue, routing, servers ---------------------------------------------

void TestShopData::printerLookup_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("id");
    // A printer is given as name and host joined by a colon, but only the name decides. The host
    // may be missing or be a different one, and the result is still row 2, which belongs to
    // caixa1.
    QTest::newRow("name and host") << QStringLiteral("Cozinha:caixa1") << 2;
    QTest::newRow("bare name") << QStringLiteral("Cozinha") << 2;
    QTest::newRow("another host, same name") << QStringLiteral("Cozinha:caixa9") << 2;
    // The fixture holds a printer with an empty system name. An empty search must give 0 and not
    // pick that row.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("unknown") << QStringLiteral("Bar:caixa1") << 0;
}

// Two lookups for the same question must agree: LeImpressora() also fills a model,
// LeImpressoraV2() returns just the id. Both use 0 for "not found", so the model is examined only
// when an id is expected.
void TestShopData::printerLookup()
{
    QFETCH(QString, printer);
    QFETCH(int, id);
    m_db.clear({QStringLiteral("impressoras")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values "
        "(1, 'Caixa', 'Caixa', 'caixa1', '/dev/usb/lp0:1', 1), (2, 'Cozinha', 'Cozinha', 'caixa1', '/dev/ttyS0:2', 2), "
        "(3, '', 'sem nome', 'caixa1', '', 1)")));
    QSqlQueryModel model;
    QCOMPARE(QueryUtility::LeImpressora(nullptr, printer, &model), id);
    QCOMPARE(QueryUtility::LeImpressoraV2(printer), id);
    if (id) {
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Cozinha"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("caixa1"));
    }
    QVERIFY(QueryUtility::ImpressorasCadastradas(nullptr, &model));
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(QueryUtility::computerHasPrinter(QStringLiteral("caixa1")));
    QVERIFY(!QueryUtility::computerHasPrinter(QStringLiteral("caixa2")));
}

// Follows a job from being queued, through being read by the host its printer belongs to, to being
// deleted. Besides the table the functions work on two globals: modoSpooler selects how printing
// is started, and printRelatorio receives the time of a request.
void TestShopData::printQueue()
{
    m_db.clear({QStringLiteral("impressoras"), QStringLiteral("fila_impressao"), QStringLiteral("pedido")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values "
        "(1, 'Caixa', 'Caixa', 'caixa1', '/dev/usb/lp0:1', 1), (2, 'Bar', 'Bar', 'caixa2', '../../etc/x:2', 3);"
        "insert into pedido (id_pedido, id_endereco, nickname) values (40, 9, 'BALCAO')")));
    // The mode is global and outlives this test, so the old value is kept and put back once the
    // queue has been filled.
    const int oldMode = modoSpooler;
    modoSpooler = 1;
    printRelatorio = QDateTime();
    // Printer 0 means "do not print": the result is 0, no row is written and no printing is
    // requested.
    QCOMPARE(QueryUtility::GravaFilaImpressao(nullptr, 0, 40, QString(), 1, 0, 0), 0);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), 0);
    QVERIFY(!printRelatorio.isValid());
    // In mode 1, queueing a job also sets printRelatorio to the current time. It was cleared
    // before, so the value can only come from this call.
    QCOMPARE(QueryUtility::GravaFilaImpressao(nullptr, 1, 40, QString(), 1, 0, 123), 1);
    QCOMPARE(printRelatorio, Clock::now());

    modoSpooler = 2; // broker mode: the broker's notice starts the pass
    printRelatorio = QDateTime();
    // Order 41 does not exist. The job is accepted anyway, and reading it later gives NULL for the
    // order's nickname instead of dropping the job.
    QCOMPARE(QueryUtility::GravaFilaImpressao(nullptr, 2, 41, QStringLiteral("/tmp/cfe.xml"), 5, 3, 0), 1);
    QVERIFY(!printRelatorio.isValid());
    modoSpooler = oldMode;

    QSqlQueryModel model;
    // Each host receives only the jobs for its own printers. A result of 1 means that the query
    // worked, not that there are jobs: caixa3 below gets 1 with an empty model.
    QCOMPARE(QueryUtility::LeFilaImpressao(nullptr, QStringLiteral("caixa1"), &model), 1);
    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toInt(), 40);
    QCOMPARE(model.index(0, 1).data().toInt(), 9);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("/dev/usb/lp0:1"));
    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("Caixa"));
    QCOMPARE(model.index(0, 8).data().toInt(), 123);
    QCOMPARE(model.index(0, 10).data().toString(), QStringLiteral("BALCAO"));
    // Column 9 is the id of the job, which ApagaFilaImpressao() needs. The order number in column
    // 0 would not do, as it names the order and not the job.
    const int job = model.index(0, 9).data().toInt();

    QCOMPARE(QueryUtility::LeFilaImpressao(nullptr, QStringLiteral("caixa2"), &model), 1);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("../../etc/x:2")); // handed on as stored
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("/tmp/cfe.xml"));
    QVERIFY(model.index(0, 10).data().isNull()); // no such order
    QCOMPARE(QueryUtility::LeFilaImpressao(nullptr, QStringLiteral("caixa3"), &model), 1);
    QCOMPARE(model.rowCount(), 0);

    QVERIFY(QueryUtility::ApagaFilaImpressao(nullptr, job));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), 1);
}

// A button's printer is stored per host: the same button has a printer on caixa1 and none on
// caixa2. Saving again for the same button and host replaces the printer, which the count of one
// row confirms.
void TestShopData::buttonRouting()
{
    m_db.clear({QStringLiteral("impressoras"), QStringLiteral("lugar_prt")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (id_impressora, nome_sistema, hostname) values (1, 'Caixa', 'caixa1'), "
        "(2, 'Cozinha', 'caixa1')")));
    QVERIFY(QueryUtility::GravarImpressora(nullptr, 10, 1, QStringLiteral("caixa1")));
    QCOMPARE(QueryUtility::ProcuraImpressora(10, QStringLiteral("caixa1")), QStringLiteral("Caixa"));
    QCOMPARE(QueryUtility::ProcuraImpressora(10, QStringLiteral("caixa2")), QString());
    QVERIFY(QueryUtility::GravarImpressora(nullptr, 10, 2, QStringLiteral("caixa1")));
    QCOMPARE(QueryUtility::ProcuraImpressora(10, QStringLiteral("caixa1")), QStringLiteral("Cozinha"));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from lugar_prt")).toInt(), 1);

    // Each entry carries the printer's id as its data, and the entry for not printing carries an
    // empty text. SetarImpressora() returns the data of the selected entry as text and stores the
    // choice for the button.
    QComboBox combo;
    combo.addItem(QStringLiteral("Não Imprimir"), QString());
    combo.addItem(QStringLiteral("Caixa"), 1);
    combo.addItem(QStringLiteral("Cozinha"), 2);
    combo.setCurrentIndex(1);
    QCOMPARE(QueryUtility::SetarImpressora(nullptr, 11, &combo, QStringLiteral("caixa1")), QStringLiteral("1"));
    QCOMPARE(QueryUtility::ProcuraImpressora(11, QStringLiteral("caixa1")), QStringLiteral("Caixa"));
    combo.setCurrentIndex(0);
    // Choosing not to print on a button that already has a row deletes the row.
    QCOMPARE(QueryUtility::SetarImpressora(nullptr, 10, &combo, QStringLiteral("caixa1")), QString());
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from lugar_prt where cod_botao=10")).toInt(), 0);
    // "Não Imprimir" on a button without a row stores a row for no printer.
    QCOMPARE(QueryUtility::SetarImpressora(nullptr, 12, &combo, QStringLiteral("caixa1")), QString());
    QCOMPARE(m_db.scalar(QStringLiteral("select id_impressora from lugar_prt where cod_botao=12")).toInt(), 0);
    QCOMPARE(QueryUtility::ProcuraImpressora(12, QStringLiteral("caixa1")), QString());
}

void TestShopData::printServers()
{
    m_db.clear({QStringLiteral("impressoras"), QStringLiteral("servidores")});
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (id_impressora, nome_sistema, hostname) values (1, 'Caixa', 'caixa1'), "
        "(2, 'Bar', 'bar');"
        "insert into servidores (hostname, ip, porta) values ('caixa1', '192.168.0.10', '5000'), "
        "('estranho', '192.168.0.11', 'abc')")));
    // The port is stored as text and returned as a number. 0 means that the host is not a server,
    // and the same answer is given for a host without a row and for a port that is not a number.
    // The fallback -99 makes an empty result visible.
    QCOMPARE(QueryUtility::isServer(QStringLiteral("caixa1")).value_or(-99), 5000);
    QCOMPARE(QueryUtility::isServer(QStringLiteral("bar")).value_or(-99), 0);
    QCOMPARE(QueryUtility::isServer(QStringLiteral("estranho")).value_or(-99), 0);
    int porta = -1;
    // Goes from the printer to its host and from there to the server's address and port. The
    // fallback text differs from an empty string, so "no server" and an empty optional cannot be
    // confused.
    QCOMPARE(QueryUtility::ipServer(1, QStringLiteral("Caixa:caixa1"), &porta).value_or(QStringLiteral("(falhou)")), QStringLiteral("192.168.0.10"));
    QCOMPARE(porta, 5000);
    // Set to -1 before each call, so that a 0 afterwards proves that the function wrote it and did
    // not leave the old value.
    porta = -1;
    QCOMPARE(QueryUtility::ipServer(2, QString(), &porta).value_or(QStringLiteral("(falhou)")), QString());
    QCOMPARE(porta, 0);
    porta = -1;
    // An unknown printer gives the same answer as a printer whose host has no server: an empty
    // address and port 0.
    QCOMPARE(QueryUtility::ipServer(99, QString(), &porta).value_or(QStringLiteral("(falhou)")), QString());
    QCOMPARE(porta, 0);
}

// In a build with Qt Widgets this macro creates a QApplication, which the QComboBox in
// buttonRouting() requires. Because the class with Q_OBJECT is declared in a source file and not
// in a header, the generated .moc file has to be included after it.
QTEST_MAIN(TestShopData)
#include "tst_shopdata.moc"
