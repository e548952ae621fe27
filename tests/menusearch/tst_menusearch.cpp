// The menu search on a generated catalogue: every road it takes (the
// fragment index, the walk in code order, the plain statement when the index
// is not in place) must show what the plain statement shows, row for row; and
// every writer of items and prices keeps the fragments right.
#include "app/clock.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "catalogue/importarpreco.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QtTest>

namespace {
// The date falls on a Wednesday, Qt's day 3, so the weekday bit is 1 << 2 = 4. loadCatalogue() and
// the clock set in init() must use the same day, or the prices left out of today's sale would be
// the wrong ones.
const QDate kToday(2026, 12, 16);

// Wildcards inside the text are not escaped: "100%" becomes "%100%%" and "pi_za" also finds pizza.
// An empty text becomes "%%", which matches whatever is not null, so an empty size or category
// filters nothing out.
QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// The search as one statement over every price row: what staff were shown
// before the fragments existed. Entries alike in code, name and category
// (one price in two groups) come in the order they were made.
bool plainSearch(int idmenu, const QString &filtro, const QString &tam, const QString &tipo, int ativo, int max,
                 QSqlQueryModel *model)
{
    // The name is searched word by word, with an apostrophe counted as a blank: "d'ávila" gives
    // the words d and ávila. The description, code and barcode are compared below with filtro as
    // typed, blanks and apostrophes included.
    QString nomeFiltro = filtro;
    nomeFiltro.replace(QLatin1Char('\''), QLatin1Char(' '));
    const QStringList words = nomeFiltro.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList name;
    for (int i = 0; i < words.size(); ++i)
        name << QStringLiteral("item.item_nome like :palavra%1").arg(i);
    // The joins are inner, so an entry whose price, item, category, group or size is missing is
    // not shown. The tests that delete or misdirect such rows rely on this. The switch tested is
    // that of the price, not that of the entry.
    QString sql = QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo, preco.preco,"
        " cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes, menu.minsel, preco.vendafrac,"
        " preco.variavel, preco.id_preco, menu.itemmenu, preco.diasemana, preco.uuid"
        " from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho where preco.ativo=:ativo");
    // Group 0 means the whole menu. The condition and its bind further down hang on the same test,
    // so the statement has the placeholder exactly when a value is bound to it.
    if (idmenu != 0)
        sql += QStringLiteral(" and cardapio.id_menu=:idmenu");
    // With no word typed, the name condition becomes 1=1 and the whole bracket holds, so the other
    // filters alone decide. The entry's key ends the order so that rows alike in code, name and
    // category have one fixed place; without it the limit could cut differently in the two
    // searches being compared.
    sql += QStringLiteral(" and tamanho.tamanho like :tamanho and (preco.diasemana & :semana) and tipo.tipo like :tipo"
                          " and ((%1) or item.item_descricao like :descricao or preco.id like :codigo"
                          " or preco.cbarraspreco like :barras)"
                          " order by preco.id asc, item.item_nome asc, tipo.tipo asc, cardapio.id_cardapio asc"
                          " limit :max")
               .arg(name.isEmpty() ? QStringLiteral("1=1") : name.join(QStringLiteral(" and ")));
    QSqlQuery q;
    q.prepare(sql);
    q.bindValue(QStringLiteral(":ativo"), ativo);
    if (idmenu != 0)
        q.bindValue(QStringLiteral(":idmenu"), idmenu);
    q.bindValue(QStringLiteral(":tamanho"), contains(tam));
    // Monday is bit 0, since dayOfWeek() counts from 1. A price is on sale when its diasemana
    // shares this bit: on a Wednesday the bit is 4, which 127 contains and 123 does not.
    q.bindValue(QStringLiteral(":semana"), 1 << (Clock::today().dayOfWeek() - 1));
    q.bindValue(QStringLiteral(":tipo"), contains(tipo));
    // Typed text reaches the statement through binds alone; what was built into the SQL above is
    // the numbered placeholder names, one for each word.
    for (int i = 0; i < words.size(); ++i)
        q.bindValue(QStringLiteral(":palavra%1").arg(i), contains(words.at(i)));
    q.bindValue(QStringLiteral(":descricao"), contains(filtro));
    q.bindValue(QStringLiteral(":codigo"), contains(filtro));
    q.bindValue(QStringLiteral(":barras"), contains(filtro));
    q.bindValue(QStringLiteral(":max"), max);
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return false;
    }
    model->setQuery(q);
    return true;
}

// Flattens a result to one string per row, so that QCOMPARE checks content and order together and
// prints the first row that differs. Null and empty cells both come out as empty text here;
// readRows() is the one that keeps them apart.
QStringList rows(const QSqlQueryModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.data(model.index(r, c)).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Rows of a statement, each its columns joined, in the statement's order.
QStringList readRows(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << q.lastError().text();
        // A failed statement gives one row of its own rather than an empty list, so it cannot pass
        // for a table without rows.
        return {QStringLiteral("<erro>")};
    }
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // Null gets its own mark because the catalogue holds both null and empty descriptions, and
        // the copy of the entries has to keep the difference.
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The search's copy of the menu entries must hold, byte for byte, what the
// joins of the entries give.
const char kCopyRows[] = "select id_cardapio, id_menu, id_preco, id_item, id_tipo, id_tamanho, codigo, nome, descricao,"
                         " categoria, tamanho, barras, ativo, diasemana from busca_cardapio order by id_cardapio";
// Must list the same columns in the same order as kCopyRows, since the rows are compared as joined
// text. The join to menu adds no column; it is there to drop entries whose group does not exist.
// The comparison is made on Qt strings, so a difference in case or accent counts, which the
// collation might let pass.
const char kJoinedRows[] =
    "select cardapio.id_cardapio, cardapio.id_menu, cardapio.id_preco, preco.id_item, item.id_tipo, preco.id_tamanho,"
    " preco.id, item.item_nome, item.item_descricao, tipo.tipo, tamanho.tamanho, preco.cbarraspreco, preco.ativo,"
    " preco.diasemana from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
    " inner join item on preco.id_item=item.id_item inner join tipo on item.id_tipo=tipo.id_tipo"
    " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho inner join menu on cardapio.id_menu=menu.id_menu"
    " order by cardapio.id_cardapio";

// Column 1 is preco.id, the code, both in plainSearch() and in the search under test, whose
// columns compare() holds to the same layout. A null code comes out as empty text.
QStringList codes(const QSqlQueryModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.data(model.index(r, 1)).toString();
    return out;
}
} // namespace

// Qt Test runs the slots in the order declared, and init() before each data row. Most checks go
// through compare(), which runs the search under test and plainSearch() on the same data. Tests
// that write load a small catalogue of their own first; those that only read reuse the one of 700
// items through m_loaded.
class TestMenuSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void sameAsThePlainStatement_data();
    void sameAsThePlainStatement();
    void longTextsCountUpToTheirCap_data();
    void longTextsCountUpToTheirCap();
    void fragmentsOfEveryWordEnding();
    void oneLetterAndAccents_data();
    void oneLetterAndAccents();

    void newItemsAndPricesAreFound();
    void renamedItemIsFoundByItsNewNameOnly();
    void codeAndBarcodeChangesAreFollowed();
    void csvImportOfCodesIsFollowed();
    void deletedRowsLeaveNoFragments();
    void priceOnlyChangesKeepTheFragments();
    void theEntriesCopyFollowsEveryWriter_data();
    void theEntriesCopyFollowsEveryWriter();
    void largeGroupsAreNarrowedByTheWordsFirst();

    void upgradeBuildsTheFragmentsOfRowsAlreadyThere();
    void withoutTheIndexTheSearchStillAnswers_data();
    void withoutTheIndexTheSearchStillAnswers();
    void aMissingTriggerIsPutBackBeforeTheFragmentsAreBuilt_data();
    void aMissingTriggerIsPutBackBeforeTheFragmentsAreBuilt();

private:
    // Items (and three times as many prices) made by one formula: a test
    // that writes loads its own; the ones that only read share one.
    void loadCatalogue(int items, bool willWrite);
    // Empties the six tables of the catalogue and checks that the search tables were emptied along
    // with them, as the fragments and copies of rows that are gone would spoil the next test.
    void clearCatalogue();
    int fragments(const QString &table, const QString &column, int id);
    // Runs both searches with the same arguments and compares the rows. A text that finds nothing
    // passes as long as both find nothing, so tests that need a hit check for it separately.
    void compare(int idmenu, const QString &filtro, const QString &tam, const QString &tipo, int ativo, int max);
    TestDatabase m_db;
    int m_loaded = 0; // items of the catalogue in place, unchanged since loaded
};

void TestMenuSearch::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

void TestMenuSearch::cleanupTestCase()
{
    // Gives the clock a null time in place of the fixed one, so the fixed noon does not outlast
    // the tests.
    Clock::set(QDateTime());
}

void TestMenuSearch::init()
{
    Clock::set(QDateTime(kToday, QTime(12, 0)));
}

void TestMenuSearch::clearCatalogue()
{
    // Reset before the tables are touched, so a clear or a load that stops halfway is not taken
    // for a catalogue that can be reused.
    m_loaded = 0;
    QVERIFY(m_db.clear({"tipo", "tamanho", "item", "preco", "cardapio", "menu"}));
    QCOMPARE(m_db.scalar("select count(*) from busca_item").toInt(), 0);
    QCOMPARE(m_db.scalar("select count(*) from busca_preco").toInt(), 0);
    QCOMPARE(m_db.scalar("select count(*) from busca_cardapio").toInt(), 0);
}

// Items in three sizes: half are pizzas (with 700 items, a word common
// enough to be walked), flavours with accents and apostrophes, descriptions with
// wildcard characters, codes shared by prices of different items or
// missing, barcodes, switched-off prices and prices not on sale today.
void TestMenuSearch::loadCatalogue(int items, bool willWrite)
{
    // A test that writes loads afresh even when the size fits. One that only reads may go on with
    // what is there, since m_loaded is set to a size just for catalogues loaded for reading.
    if (m_loaded == items && !willWrite)
        return;
    clearCatalogue();
    // The bit of the fixed day. Every eleventh price gets 127 & ~today, which is 127 - 4 = 123:
    // all weekdays but this one.
    const int today = 1 << (kToday.dayOfWeek() - 1);
    // Values follow from the row number, so a test can work out what it should find. Item 10 is 10
    // mod 4 = 2, a Pizza, with flavour 1 + 10 div 4 = 3: "Pizza Quatro Queijos 10". Item n has
    // prices 3n-2 to 3n, one for each size, so item 10 has 28, 29 and 30. Codes are the number
    // padded to five digits, but every fiftieth is "C" and the number div 150: 150, 200 and 250
    // share C1. The % of "100% tomate" is no place marker for arg(), as no digit follows it.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizzas'),(2,'Bebidas'),(3,'Lanches');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Broto'),(2,'Média'),(3,'Grande');\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,2,1,1),(2,'Bebidas',1,1,2,0),(3,'Lanches',1,0,3,0);\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) select seq, 1 + seq mod 3,"
        " concat(elt(1 + seq mod 4, 'Pizza', 'Esfiha', 'Pizza', 'Suco'), ' ',"
        " elt(1 + (seq div 4) mod 10, 'Calabresa', 'Brócolis', 'Quatro Queijos', 'Maçã', 'Pão de Açúcar',"
        " 'Frango', 'Atum', 'D''Ávila', 'Supercalifragilisticexpialidocious', 'Palmito'), ' ', seq),"
        " case seq mod 7 when 0 then null when 1 then '' when 2 then 'Molho 100% tomate'"
        " when 3 then 'com_sublinhado' else concat('Receita da casa nº ', seq) end"
        " from seq_1_to_%2;\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, cbarraspreco)"
        " select seq, 1 + (seq - 1) div 3, 1 + (seq - 1) mod 3,"
        " case when seq mod 97 = 0 then null when seq mod 50 = 0 then concat('C', seq div 150)"
        " else lpad(seq, 5, '0') end,"
        " 10 + seq mod 40, if(seq mod 13 = 0, 0, 1), if(seq mod 11 = 0, %1, 127),"
        " if(seq mod 5 = 0, null, concat('789', lpad(seq, 10, '0'))) from seq_1_to_%3;\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco, ativo) select seq, 1 + ((seq - 1) div 3) mod 3, seq, 1"
        " from seq_1_to_%3")
                          .arg(127 & ~today)
                          .arg(items)
                          .arg(items * 3)));
    // A catalogue loaded for writing is marked as not reusable at once, before the test changes
    // it. The next test that asks for one therefore loads again, whether the writing test passed
    // or stopped early.
    m_loaded = willWrite ? 0 : items;
}

int TestMenuSearch::fragments(const QString &table, const QString &column, int id)
{
    // Table and column names cannot be bound as values, so they are put into the text. The callers
    // pass fixed names.
    return m_db.scalar(QStringLiteral("select count(*) from %1 where %2=%3").arg(table, column).arg(id)).toInt();
}

void TestMenuSearch::compare(int idmenu, const QString &filtro, const QString &tam, const QString &tipo, int ativo,
                             int max)
{
    QSqlQueryModel expected, got;
    QVERIFY(plainSearch(idmenu, filtro, tam, tipo, ativo, max, &expected));
    QVERIFY(QueryUtility::LeCardapio(idmenu, filtro, tam, tipo, &got, ativo, max));
    // Checked by itself because two empty results give equal lists whatever their columns are.
    QCOMPARE(got.columnCount(), 17);
    QCOMPARE(rows(got), rows(expected));
}

// The rows vary one thing at a time: how common the words are, where in a word the text sits,
// which column holds it, the group and the limit. Expected results are not listed, as
// plainSearch() works them out on the same catalogue.
void TestMenuSearch::sameAsThePlainStatement_data()
{
    QTest::addColumn<int>("idmenu");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("ativo");
    QTest::addColumn<int>("max");

    QTest::newRow("nothing typed") << 0 << "" << "" << "" << 1 << 50;
    QTest::newRow("nothing typed, one group") << 2 << "" << "" << "" << 1 << 50;
    // The catalogue has 700 x 3 = 2100 prices with one entry each, so a limit of 3000 cuts nothing
    // and the full order is compared.
    QTest::newRow("nothing typed, every row") << 0 << "" << "" << "" << 1 << 3000;
    QTest::newRow("one letter") << 0 << "p" << "" << "" << 1 << 50;
    QTest::newRow("two letters") << 0 << "pi" << "" << "" << 1 << 50;
    QTest::newRow("a common word") << 0 << "pizza" << "" << "" << 1 << 50;
    QTest::newRow("a common word, every row") << 0 << "pizza" << "" << "" << 1 << 3000;
    QTest::newRow("a common word, few of the size") << 3 << "pizza" << "Gran" << "Lanc" << 1 << 500;
    QTest::newRow("a rare word") << 0 << "palmito" << "" << "" << 1 << 50;
    QTest::newRow("inside a word") << 0 << "labre" << "" << "" << 1 << 50;
    QTest::newRow("two words") << 0 << "pizza calab" << "" << "" << 1 << 50;
    QTest::newRow("two words, second one letter") << 0 << "esfiha q" << "" << "" << 1 << 50;
    QTest::newRow("two words in either order") << 0 << "queijos esfiha" << "" << "" << 1 << 50;
    QTest::newRow("two common letters") << 0 << "a e" << "" << "" << 1 << 50;
    QTest::newRow("two common letters, few of the size") << 2 << "a e" << "Bro" << "Beb" << 1 << 50;
    QTest::newRow("a common word, one group") << 2 << "pizza" << "" << "" << 1 << 50;
    QTest::newRow("two common letters, one group") << 3 << "a e" << "" << "" << 1 << 50;
    QTest::newRow("one letter, one group, few rows") << 2 << "a" << "" << "" << 1 << 5;
    QTest::newRow("shared code, one group") << 2 << "C1" << "" << "" << 1 << 50;
    QTest::newRow("words of the description") << 0 << "receita da casa" << "" << "" << 1 << 50;
    // No blank-separated word of this text is complete, but the description is searched with the
    // text as typed, blanks included, so it is found inside "Receita da casa".
    QTest::newRow("description across words") << 0 << "ta da ca" << "" << "" << 1 << 50;
    QTest::newRow("no such word") << 0 << "zzz" << "" << "" << 1 << 50;
    // Words of the name must all be there. The first is common and the second is in no row, so a
    // search that goes by the first word alone would show too much.
    QTest::newRow("a word of no row") << 0 << "pizza zzz" << "" << "" << 1 << 50;
    // Finds more than price 123: the barcode of price 1231 is 7890000001231, which also contains
    // 00123. Code and barcode matches have to be merged into one order by code.
    QTest::newRow("code") << 0 << "00123" << "" << "" << 1 << 50;
    QTest::newRow("digits of many codes") << 0 << "00" << "" << "" << 1 << 50;
    // Prices 150, 200 and 250 share C1 and are then ordered by item name: 250 (Pizza Brócolis 84),
    // 150 (Pizza Quatro Queijos 50), 200 (Suco Atum 67). The text is also part of the codes C10 to
    // C14.
    QTest::newRow("shared code") << 0 << "C1" << "" << "" << 1 << 50;
    QTest::newRow("barcode") << 0 << "7890000001234" << "" << "" << 1 << 50;
    QTest::newRow("end of a barcode") << 0 << "01234" << "" << "" << 1 << 50;
    // 24 letters, while a fragment holds at most 20, so a match on the fragment alone could not
    // settle whether the whole text is there.
    QTest::newRow("longer than a fragment") << 0 << "califragilisticexpialido" << "" << "" << 1 << 50;
    QTest::newRow("end of a long word") << 0 << "expialidocious" << "" << "" << 1 << 50;
    QTest::newRow("apostrophe") << 0 << "d'ávila" << "" << "" << 1 << 50;
    QTest::newRow("apostrophe glued") << 0 << "d'á" << "" << "" << 1 << 50;
    QTest::newRow("percent sign") << 0 << "100%" << "" << "" << 1 << 50;
    // The pattern becomes three percent signs and matches every name, so the result is the same as
    // with nothing typed.
    QTest::newRow("percent sign alone") << 0 << "%" << "" << "" << 1 << 50;
    QTest::newRow("underscore") << 0 << "com_s" << "" << "" << 1 << 50;
    QTest::newRow("underscore as a letter") << 0 << "pi_za" << "" << "" << 1 << 50;
    // In LIKE a backslash escapes the sign after it, which here is the closing percent sign that
    // contains() adds. The search has to treat that ending as the plain statement does.
    QTest::newRow("backslash") << 0 << "a\\" << "" << "" << 1 << 50;
    QTest::newRow("blanks around") << 0 << "  palmito   pizza " << "" << "" << 1 << 50;
    QTest::newRow("switched-off prices") << 0 << "pizza" << "" << "" << 0 << 50;
    QTest::newRow("at most a few") << 0 << "pizza" << "" << "" << 1 << 3;
    // A limit of 0 gives no rows, yet the result must still be a valid one with its 17 columns.
    QTest::newRow("none asked for") << 0 << "pizza" << "" << "" << 1 << 0;
    // The text is bound and so searched as plain words: %, or, 1=1 and --, the apostrophe having
    // become a blank.
    QTest::newRow("SQL text") << 0 << "%' or 1=1 -- " << "" << "" << 1 << 50;
}

void TestMenuSearch::sameAsThePlainStatement()
{
    QFETCH(int, idmenu);
    QFETCH(QString, filtro);
    QFETCH(QString, tamanho);
    QFETCH(QString, tipo);
    QFETCH(int, ativo);
    QFETCH(int, max);
    // Asks for the same size on each data row, so the catalogue is loaded for the first and reused
    // for the rest.
    loadCatalogue(700, false);
    compare(idmenu, filtro, tamanho, tipo, ativo, max);
}

// filtro is the text passed to the search and lido the part of it that is expected to count. The
// rows put the cap at ten words or 100 characters, whichever comes first.
void TestMenuSearch::longTextsCountUpToTheirCap_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("lido");

    QStringList muitas;
    for (int i = 0; i < 5000; ++i)
        muitas << (i % 2 ? QStringLiteral("a") : QStringLiteral("pizza"));
    QTest::newRow("5,000 words: the first ten") << muitas.join(QLatin1Char(' ')) << QStringLiteral(
        "pizza a pizza a pizza a pizza a pizza a");
    // Each repeat is five characters with the letter third, so the tenth word ends at 9 x 5 + 3 =
    // 48. The blanks in front stay, as the description is compared with them.
    QTest::newRow("blanks between the words") << QStringLiteral("  e  ").repeated(2000)
                                              << QStringLiteral("  e  ").repeated(10).left(48);
    // With apostrophes as blanks the words are d and then ad again and again. The first 29
    // characters hold exactly ten words, d and nine times ad; the eleventh would start right after
    // them.
    QTest::newRow("apostrophes count as blanks") << QStringLiteral("d'a").repeated(3000)
                                                 << QStringLiteral("d'a").repeated(3000).left(29);
    // A single word, so the cap on words does not cut it; 5 + 95 letters are what remains of it.
    QTest::newRow("one word of 100,000 letters") << QStringLiteral("pizza") + QString(99995, QLatin1Char('z'))
                                                 << QStringLiteral("pizza") + QString(95, QLatin1Char('z'));
    // Nine words of ten characters with their blank make 90, which leaves room for 10 of the 500
    // letters of the tenth word.
    QTest::newRow("a long text of a few words") << QStringLiteral("calabresa ").repeated(9) + QString(500, QLatin1Char('x'))
                                                << QStringLiteral("calabresa ").repeated(9) + QString(10, QLatin1Char('x'));
}

// A pasted text of thousands of words or characters is searched as its first
// words and characters: the same rows, at the cost of a short text.
void TestMenuSearch::longTextsCountUpToTheirCap()
{
    QFETCH(QString, filtro);
    QFETCH(QString, lido);
    loadCatalogue(700, false);
    // Run for the whole menu and for one group, so the cap is checked with and without the group
    // condition.
    for (int idmenu : {0, 2}) {
        QSqlQueryModel expected, got;
        QVERIFY(plainSearch(idmenu, lido, QString(), QString(), 1, 50, &expected));
        QVERIFY(QueryUtility::LeCardapio(idmenu, filtro, QString(), QString(), &got, 1, 50));
        QCOMPARE(rows(got), rows(expected));
    }
}

void TestMenuSearch::fragmentsOfEveryWordEnding()
{
    // Loads no catalogue: the fragments come from the item and price rows alone, without a
    // category, size or menu entry for them.
    clearCatalogue();
    QVERIFY(m_db.exec("insert into item (id_item, id_tipo, item_nome, item_descricao) values"
                      " (1, 1, 'Pão  Doce', 'Supercalifragilisticexpialidocious');\n"
                      "insert into preco (id_preco, id_item, id_tamanho, id, cbarraspreco) values (1, 1, 1, 'A1', '78 9')"));
    QSqlQuery q;
    // Sorting by the bytes gives an order that does not hang on the collation, which the sort
    // below repeats on the Qt side.
    QVERIFY(q.exec("select fragmento from busca_item where id_item=1 order by binary fragmento"));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    // A fragment is a word from some letter to its end, so "Pão" gives Pão, ão and o. A typed text
    // inside a word is then the start of one of its fragments. The double blank in the name must
    // not add an empty one.
    QStringList expected{"ão", "o", "Pão", "Doce", "oce", "ce", "e"};
    const QString longWord = QStringLiteral("Supercalifragilisticexpialidocious");
    // Each ending is cut to 20 letters. The word has 34, so the first 15 endings are 20 long and
    // the others run to the end of the word.
    for (int i = 0; i < longWord.size(); ++i)
        expected << longWord.mid(i).left(20);
    expected.removeDuplicates();
    // Equal under the column's collation counts once ("o" of Pão and of Doce).
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        // Compares the UTF-8 bytes, to match "order by binary" in the statement: an accented
        // letter sorts after the plain ones.
        return a.toUtf8() < b.toUtf8();
    });
    QCOMPARE(got.size(), expected.size() - 0);
    QCOMPARE(got, expected);
    QVERIFY(q.exec("select group_concat(fragmento order by binary fragmento separator ' ') from busca_preco"
                   " where id_preco=1"));
    QVERIFY(q.next());
    // The code A1 gives A1 and 1. The barcode is split at its blank like a name, into 78 and 9,
    // and 78 also gives 8.
    QCOMPARE(q.value(0).toString(), QStringLiteral("1 78 8 9 A1"));
}

// The codes are written out by hand, in code order, so these rows say what accents and case should
// match, apart from what the plain statement happens to give.
void TestMenuSearch::oneLetterAndAccents_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("one letter inside a word") << "q" << QStringList{"Q1", "Q2"};
    // Under the collation ç equals c, so this also finds Brócolis, "Massa doce" and Quiche, where
    // no cedilla is stored.
    QTest::newRow("cedilla is a c") << "ç" << QStringList{"A1", "B1", "P1", "Q2"};
    QTest::newRow("c stands for cedilla") << "aca" << QStringList{"A1", "Q2"};
    QTest::newRow("without accents") << "brocolis" << QStringList{"B1"};
    QTest::newRow("accents typed, none stored") << "fríto" << QStringList{"F1"};
    QTest::newRow("capitals") << "BRÓC" << QStringList{"B1"};
    QTest::newRow("tilde") << "pao" << QStringList{"P1"};
    QTest::newRow("description across words") << "sa do" << QStringList{"P1"};
    // The description "Massa doce" has a blank between ssa and do, which a match may not skip.
    QTest::newRow("not across a blank") << "ssad" << QStringList{};
}

void TestMenuSearch::oneLetterAndAccents()
{
    QFETCH(QString, filtro);
    QFETCH(QStringList, codes);
    clearCatalogue();
    QVERIFY(m_db.exec("insert into tipo (id_tipo, tipo) values (1,'Geral');\n"
                      "insert into tamanho (id_tamanho, tamanho) values (1,'Único');\n"
                      "insert into menu (id_menu, itemmenu, tipomenu) values (1,'Tudo',1);\n"
                      "insert into item (id_item, id_tipo, item_nome, item_descricao) values"
                      " (1,1,'Torta de Maçã',''),(2,1,'Brócolis',''),(3,1,'Frito',''),(4,1,'Pão','Massa doce'),"
                      " (5,1,'Queijo',''),(6,1,'Esfiha','de Quiche com Açafrão');\n"
                      "insert into preco (id_preco, id_item, id_tamanho, id, ativo, diasemana) values"
                      " (1,1,1,'A1',1,127),(2,2,1,'B1',1,127),(3,3,1,'F1',1,127),(4,4,1,'P1',1,127),"
                      " (5,5,1,'Q1',1,127),(6,6,1,'Q2',1,127);\n"
                      "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,1,3),(4,1,4),"
                      " (5,1,5),(6,1,6)"));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(0, filtro, QString(), QString(), &model, 1, 50));
    // The local variable hides the helper of the same name, hence the "::". This check comes on
    // top of compare(), which would pass if both searches missed the same row.
    QCOMPARE(::codes(model), codes);
    compare(0, filtro, QString(), QString(), 1, 50);
}

// ---- the writers keep the fragments right ---------------------------------

void TestMenuSearch::newItemsAndPricesAreFound()
{
    loadCatalogue(70, true);
    // Keys 900 and 5000 lie beyond the 70 items and 210 prices loaded, so they collide with
    // nothing. The row reaches the search by way of its item, price and entry inserts, with no
    // rebuild called.
    QVERIFY(m_db.exec("insert into item (id_item, id_tipo, item_nome, item_descricao) values"
                      " (900, 1, 'Torta de Limão', 'Massa podre');\n"
                      "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, cbarraspreco)"
                      " values (5000, 900, 2, 'T9', 20, 1, 127, '5550001');\n"
                      "insert into cardapio (id_cardapio, id_menu, id_preco) values (5000, 1, 5000)"));
    // These reach the new row by the name without its accent, the inside of a word, the
    // description, the code, the end of the barcode, and two words of which the second is cut
    // short.
    for (const char *typed : {"limao", "orta", "podr", "T9", "550001", "torta lim"}) {
        QSqlQueryModel model;
        QVERIFY(QueryUtility::LeCardapio(0, QString::fromUtf8(typed), QString(), QString(), &model, 1, 50));
        QVERIFY2(::codes(model).contains("T9"), typed);
        compare(0, QString::fromUtf8(typed), QString(), QString(), 1, 50);
    }
}

void TestMenuSearch::renamedItemIsFoundByItsNewNameOnly()
{
    loadCatalogue(70, true);
    QVERIFY(m_db.exec("update item set item_nome='Pizza Margherita Especial', item_descricao='nova' where id_item=10"));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(0, "margher", QString(), QString(), &model, 1, 50));
    // Item 10 has prices 3 x 10 - 2 = 28 to 30. All three are switched on and on sale today, as
    // none is a multiple of 13 or 11.
    QCOMPARE(::codes(model), (QStringList{"00028", "00029", "00030"}));
    compare(0, "margher", QString(), QString(), 1, 50);
    // The old name was 'Pizza Quatro Queijos 10'.
    QVERIFY(QueryUtility::LeCardapio(0, "queijos", QString(), QString(), &model, 1, 50));
    QVERIFY(!::codes(model).contains("00028"));
    QVERIFY(::codes(model).contains("00031")); // item 11 keeps the flavour
    compare(0, "queijos", QString(), QString(), 1, 50);
    // The comparison follows the collation, so it would also find a leftover stored as Queijos.
    QCOMPARE(m_db.scalar("select count(*) from busca_item where id_item=10 and fragmento='queijos'").toInt(), 0);
    QCOMPARE(m_db.scalar("select count(*) from busca_item where id_item=10 and fragmento='argherita'").toInt(), 1);
    // A change of case alone is a rename too: the fragments follow it.
    QVERIFY(m_db.exec("update item set item_nome='PIZZA MARGHERITA ESPECIAL' where id_item=10"));
    // A plain comparison would hold for the old small letters too; binary shows that the stored
    // text itself was written again.
    QCOMPARE(m_db.scalar("select count(*) from busca_item where id_item=10 and binary fragmento='ARGHERITA'").toInt(), 1);
}

void TestMenuSearch::codeAndBarcodeChangesAreFollowed()
{
    loadCatalogue(70, true);
    // Price 100 is a multiple of 5 and so had no barcode before: the change replaces one value and
    // fills a null one.
    QVERIFY(m_db.exec("update preco set id='K77', cbarraspreco='4441112' where id_preco=100"));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(0, "K77", QString(), QString(), &model, 1, 50));
    QCOMPARE(::codes(model), QStringList{"K77"});
    QVERIFY(QueryUtility::LeCardapio(0, "41112", QString(), QString(), &model, 1, 50));
    QCOMPARE(::codes(model), QStringList{"K77"});
    // The old code of price 100 was the shared 'C0'.
    compare(0, "C0", QString(), QString(), 1, 50);
    QCOMPARE(m_db.scalar("select count(*) from busca_preco where id_preco=100 and fragmento='C0'").toInt(), 0);
    // A code cleared leaves only the barcode's fragments.
    QVERIFY(m_db.exec("update preco set id=null, cbarraspreco=null where id_preco=100"));
    // Code and barcode are both null now, so nothing is left to make fragments of.
    QCOMPARE(fragments("busca_preco", "id_preco", 100), 0);
    compare(0, "K77", QString(), QString(), 1, 50);
}

void TestMenuSearch::csvImportOfCodesIsFollowed()
{
    loadCatalogue(70, true);
    // The three lists run side by side: position 0 gives price 7 the value 11.5 and the code
    // NOVO7. They must be of equal length and in the same order.
    QVariantList ids{QVariant(7), QVariant(8)}, precos{QVariant(11.5), QVariant(12.5)},
        codigos{QVariant(QStringLiteral("NOVO7")), QVariant(QStringLiteral("NOVO8"))};
    QVERIFY(ImportarPreco::AlteraPreco(&ids, &precos, &codigos));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(0, "ovo", QString(), QString(), &model, 1, 50));
    QCOMPARE(::codes(model), (QStringList{"NOVO7", "NOVO8"}));
    // The old code has to stop finding price 7, though 00007 may still be part of other rows'
    // texts; the plain statement settles which.
    compare(0, "00007", QString(), QString(), 1, 50);
    compare(0, "ovo", QString(), QString(), 1, 50);
}

void TestMenuSearch::deletedRowsLeaveNoFragments()
{
    loadCatalogue(70, true);
    // Checked before the delete, as a count of 0 afterwards proves nothing if there were no
    // fragments to begin with.
    QVERIFY(fragments("busca_item", "id_item", 5) > 0);
    QVERIFY(fragments("busca_preco", "id_preco", 13) > 0);
    // Item 5 owns prices 13 to 15. Prices 14 and 15 stay behind without their item, and the joins
    // then leave their entries out.
    QVERIFY(m_db.exec("delete from preco where id_preco=13;\ndelete from item where id_item=5"));
    QCOMPARE(fragments("busca_item", "id_item", 5), 0);
    QCOMPARE(fragments("busca_preco", "id_preco", 13), 0);
    // One statement that removes several rows, prices 16 to 18, each of which must lose its own
    // fragments.
    QVERIFY(m_db.exec("delete from preco where id_item=6"));
    QCOMPARE(fragments("busca_preco", "id_preco", 16) + fragments("busca_preco", "id_preco", 17)
                 + fragments("busca_preco", "id_preco", 18),
             0);
    compare(0, "00013", QString(), QString(), 1, 50);
    compare(0, "Brócolis 5", QString(), QString(), 1, 50);
}

void TestMenuSearch::priceOnlyChangesKeepTheFragments()
{
    loadCatalogue(70, true);
    // Price 40 has no barcode, being a multiple of 5, so these are the endings of its code 00040.
    // The text is sorted, which makes before and after comparable whatever the order of storage.
    const QString before = m_db.scalar("select group_concat(fragmento order by fragmento) from busca_preco"
                                       " where id_preco=40").toString();
    QVERIFY(!before.isEmpty());
    QVERIFY(m_db.exec("update preco set preco=99, ativo=1, diasemana=127 where id_preco=40;\n"
                      "update item set id_tipo=2 where id_item=14"));
    QCOMPARE(m_db.scalar("select group_concat(fragmento order by fragmento) from busca_preco where id_preco=40")
                 .toString(),
             before);
    compare(0, "00040", QString(), QString(), 1, 50);
    // Item 14 is a pizza that has just moved to Bebidas. Its fragments stay as they were, but the
    // category filter must see the move.
    compare(0, "pizza", QString(), "Bebi", 1, 50);
}

// Every write to the six tables of an entry, one at a time on a fresh
// catalogue: the copy holds what the joins give, and the search still shows
// what the plain statement shows.
void TestMenuSearch::theEntriesCopyFollowsEveryWriter_data()
{
    QTest::addColumn<QString>("writes");
    QTest::addColumn<QString>("typed");
    QTest::newRow("new entry of a price") << "insert into cardapio (id_cardapio, id_menu, id_preco) values (900, 3, 5)"
                                          << "00005";
    QTest::newRow("entry moved to another group") << "update cardapio set id_menu=3 where id_cardapio=5" << "00005";
    QTest::newRow("entry of another price") << "update cardapio set id_preco=8 where id_cardapio=5" << "00008";
    // The joins drop an entry whose group is missing, so it has to leave the copy while its row in
    // cardapio stays.
    QTest::newRow("entry in a group that does not exist") << "update cardapio set id_menu=77 where id_cardapio=5"
                                                           << "00005";
    QTest::newRow("entry removed") << "delete from cardapio where id_cardapio=5" << "00005";
    // Changes each copied column of the price except its item in one statement. Switched off and
    // limited to Mondays, the price must no longer be shown either.
    QTest::newRow("code, barcode, switch, weekdays and size")
        << "update preco set id='Z1', cbarraspreco='42', ativo=0, diasemana=1, id_tamanho=2 where id_preco=10" << "Z1";
    QTest::newRow("price alone") << "update preco set preco=99, custo=3 where id_preco=10" << "00010";
    QTest::newRow("price of another item") << "update preco set id_item=30 where id_preco=10" << "00010";
    QTest::newRow("price of a size that does not exist") << "update preco set id_tamanho=99 where id_preco=10"
                                                         << "00010";
    QTest::newRow("price removed") << "delete from preco where id_preco=10" << "00010";
    // The entry of price 10 outlives the delete. Making the price again must bring that entry back
    // into the copy with the new values, without a write to cardapio.
    QTest::newRow("price made again") << "delete from preco where id_preco=10;\n"
                                         "insert into preco (id_preco, id_item, id_tamanho, id, ativo, diasemana)"
                                         " values (10, 2, 1, 'DE-NOVO', 1, 127)"
                                      << "novo";
    QTest::newRow("item renamed, described and moved")
        << "update item set item_nome='Torta Alemã', item_descricao='de bolacha', id_tipo=2 where id_item=4" << "alem";
    QTest::newRow("a change of case alone") << "update item set item_nome=upper(item_nome) where id_item=4" << "pizza";
    QTest::newRow("item removed") << "delete from item where id_item=4" << "00010";
    QTest::newRow("item made again") << "delete from item where id_item=4;\n"
                                        "insert into item (id_item, id_tipo, item_nome) values (4, 3, 'Pastel de Vento')"
                                     << "vento";
    QTest::newRow("category renamed") << "update tipo set tipo='Massas' where id_tipo=1" << "pizza";
    QTest::newRow("category removed and made again") << "delete from tipo where id_tipo=2;\n"
                                                        "insert into tipo (id_tipo, tipo) values (2, 'Drinques')"
                                                     << "esfiha";
    QTest::newRow("size renamed") << "update tamanho set tamanho='Gigante' where id_tamanho=3" << "pizza";
    QTest::newRow("size removed") << "delete from tamanho where id_tamanho=3" << "pizza";
    QTest::newRow("group removed and made again")
        << "delete from menu where id_menu=2;\n"
           "insert into menu (id_menu, itemmenu, tipomenu) values (2, 'Doces', 1)"
        << "esfiha";
    // Entries still point to group 2, which no longer exists, so they drop out of the copy as if
    // the group had been deleted.
    QTest::newRow("group's key changed") << "update menu set id_menu=20 where id_menu=2" << "esfiha";
    // One statement over 61 rows. Typed as M4, it finds the codes M40 to M49.
    QTest::newRow("many at once") << "update preco set id=concat('M', id_preco) where id_preco between 30 and 90" << "M4";
}

void TestMenuSearch::theEntriesCopyFollowsEveryWriter()
{
    QFETCH(QString, writes);
    QFETCH(QString, typed);
    loadCatalogue(70, true);
    const QStringList before = readRows(QLatin1String(kCopyRows));
    // Compared before the write as well, so that a difference left by the load is not blamed on
    // the write under test.
    QCOMPARE(before, readRows(QLatin1String(kJoinedRows)));
    QVERIFY(!before.isEmpty());
    QVERIFY(m_db.exec(writes));
    QCOMPARE(readRows(QLatin1String(kCopyRows)), readRows(QLatin1String(kJoinedRows)));
    for (int group : {0, 1, 3})
        compare(group, typed, QString(), QString(), 1, 50);
}

// A group larger than the ones read whole takes the roads of the whole menu,
// with the group as one more filter.
void TestMenuSearch::largeGroupsAreNarrowedByTheWordsFirst()
{
    loadCatalogue(700, false);
    // Each group has about 700 entries, far above 10, so none counts as small. The guard puts 8000
    // back even if the test returns early, since the limit is static and would otherwise carry
    // over into later tests.
    QueryUtility::setMenuGroupWalkLimit(10);
    auto restore = qScopeGuard([] { QueryUtility::setMenuGroupWalkLimit(8000); });
    for (int group : {1, 2, 3})
        for (const char *typed : {"", "p", "pizza", "palmito", "pizza calab", "esfiha q", "00123", "C1", "zzz",
                                  "receita da casa", "100%"})
            compare(group, QString::fromUtf8(typed), QString(), QString(), 1, 50);
}

// ---- the upgrade ----------------------------------------------------------

void TestMenuSearch::upgradeBuildsTheFragmentsOfRowsAlreadyThere()
{
    loadCatalogue(70, true);
    // These counts come from the writes of the load. The rebuild during the upgrade must arrive at
    // the same ones, so both ways of making fragments are held to one result.
    const int items = m_db.scalar("select count(*) from busca_item").toInt();
    const int prices = m_db.scalar("select count(*) from busca_preco").toInt();
    QVERIFY(items > 0 && prices > 0);
    const QStringList entries = readRows(QLatin1String(kCopyRows));
    QVERIFY(!entries.isEmpty());
    // A shop upgraded from before the fragments and the copy of the
    // entries: rows there, fragments and copy not.
    QVERIFY(m_db.exec("delete from busca_item;\ndelete from busca_preco;\ndelete from busca_cardapio;\n"
                      "delete from atualizacao where numero in (262, 620)"));
    // Set up before apply() so that a message box raised during the upgrade is recorded; one
    // recorded text fails the test and is printed as the reason.
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(m_db.scalar("select count(*) from busca_item").toInt(), items);
    QCOMPARE(m_db.scalar("select count(*) from busca_preco").toInt(), prices);
    // Compares the text of the rows and not just their number, so a rebuild that filled in wrong
    // values would show.
    QCOMPARE(readRows(QLatin1String(kCopyRows)), entries);
    compare(0, "palmito", QString(), QString(), 1, 50);
}

void TestMenuSearch::withoutTheIndexTheSearchStillAnswers_data()
{
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<int>("lastStep");
    // Each row pairs the tables to empty with the number of the step that fills them. The number
    // is removed as well, since it is what tells a table not built yet from one that is empty.
    QTest::newRow("fragments") << "delete from busca_item;\ndelete from busca_preco" << 262;
    QTest::newRow("copy of the entries") << "delete from busca_cardapio" << 620;
}

void TestMenuSearch::withoutTheIndexTheSearchStillAnswers()
{
    QFETCH(QString, emptied);
    QFETCH(int, lastStep);
    loadCatalogue(70, true);
    // Not built yet (their last step failed): the search must not trust the
    // empty tables.
    QVERIFY(m_db.exec(emptied + QStringLiteral(";\ndelete from atualizacao where numero=%1").arg(lastStep)));
    // Runs the upgrade again at the end, even after an early return, so that later tests find the
    // tables built and the step recorded. The recorder takes up any message raised on the way.
    auto restore = qScopeGuard([] {
        MessageRecorder boxes;
        SchemaUpgrade::apply(nullptr);
    });
    for (int group : {0, 2})
        for (const char *typed : {"palmito", "pizza calab", "p", "", "00123"})
            compare(group, QString::fromUtf8(typed), QString(), QString(), 1, 50);
    QSqlQueryModel model;
    // compare() would accept two empty results, so one text known to be in the catalogue must also
    // give rows.
    QVERIFY(QueryUtility::LeCardapio(0, "palmito", QString(), QString(), &model, 1, 50));
    QVERIFY(model.rowCount() > 0);
}

void TestMenuSearch::aMissingTriggerIsPutBackBeforeTheFragmentsAreBuilt_data()
{
    // created is the step that makes the trigger, built the one that fills the tables and
    // procedure what does the filling. write is a change that the trigger has to carry over to the
    // search.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("created");
    QTest::addColumn<int>("built");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("typed");
    QTest::newRow("fragments") << "busca_item_au" << 256 << 262 << "busca_reindexar"
                               << "update item set item_nome='Nome Trocado' where id_item=3" << "trocado";
    QTest::newRow("copy of the entries") << "busca_cardapio_tipo_au" << 611 << 620 << "busca_cardapio_reindexar"
                                         << "update tipo set tipo='Trocado' where id_tipo=1" << "pizza";
}

void TestMenuSearch::aMissingTriggerIsPutBackBeforeTheFragmentsAreBuilt()
{
    QFETCH(QString, trigger);
    QFETCH(int, created);
    QFETCH(int, built);
    QFETCH(QString, procedure);
    QFETCH(QString, write);
    QFETCH(QString, typed);
    loadCatalogue(70, true);
    // Makes sure the name is right and the trigger is there; otherwise the drop below would fail
    // and tell nothing about the upgrade.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from information_schema.triggers where trigger_schema=database()"
                                        " and trigger_name='%1'").arg(trigger)).toInt(), 1);
    // Both numbers go, so the upgrade has to do both steps again, with the trigger in place before
    // the tables are filled.
    QVERIFY(m_db.exec(QStringLiteral("drop trigger %1;\ndelete from atualizacao where numero in (%2, %3)")
                          .arg(trigger).arg(created).arg(built)));
    // The procedure must refuse to run while the trigger is missing: tables filled now would count
    // as complete, yet later writes would not reach them.
    QVERIFY(m_db.exec(QStringLiteral("call %1()").arg(procedure)) == false);
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from atualizacao where numero in (%1, %2)")
                             .arg(created).arg(built)).toInt(), 2);
    // Nothing but the restored trigger carries this change over, so the comparisons below show
    // that it works and does not merely exist.
    QVERIFY(m_db.exec(write));
    compare(0, typed, QString(), QString(), 1, 50);
    // Filters by the category name written in the second data row. In the first row no category
    // has that name, and both searches must come back empty.
    compare(0, typed, QString(), QStringLiteral("Trocado"), 1, 50);
    QCOMPARE(readRows(QLatin1String(kCopyRows)), readRows(QLatin1String(kJoinedRows)));
}

// The class is declared in this source file and not in a header, so the moc output has to be
// included here, after the class, for its slots to be found.
QTEST_MAIN(TestMenuSearch)
#include "tst_menusearch.moc"
