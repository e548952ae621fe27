// Amounts of money kept to the centavo by the database: the upgrade of a
// shop database whose amounts are FLOAT columns, and the reports of a month
// of 1,000 orders whose sums must come out to the cent.
#include "app/clock.h"
#include "app/globals.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "reports/analisevendas.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"

#include <QDir>
#include <QMap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <optional>

using TestHelpers::child;
using TestHelpers::label;

namespace {

// The money columns as older shop databases have them, from the base schema
// and the migrations that made them.
struct OldColumn {
    // Both names go into the SQL between backticks in the fixture, and as bound text when the
    // column is looked up in information_schema.
    const char *table;
    const char *column;
    // Used twice: it makes the column FLOAT again in the fixture, and its "NOT NULL" tells the
    // test which nullability the converted column must still have.
    const char *definition;
    const char *defaultAfter; // information_schema's column_default once DECIMAL
    // Picks the expected type: 2 gives decimal(12,2), 3 gives decimal(12,3) and 4 gives
    // decimal(14,4).
    int decimals = 2;         // the street list's valor keeps metres, a receipt's unit cost four places
};

// One line here gives a column its FLOAT type, its ten fixture rows and its own row in the
// read-back test, so a new money column needs no other change in this test. Several lines may name
// the same table; the fixture groups them.
const OldColumn kOldColumns[] = {
    {"caixa", "valor_abertura", "float DEFAULT 0", "0.00"},
    {"cart", "preco", "float DEFAULT 0", "0.00"},
    {"condominio", "valor", "float DEFAULT 0", "0.00"},
    {"condominio", "extra", "float DEFAULT 0", "0.00"},
    {"contasapagar", "valor", "float DEFAULT 0", "0.00"},
    {"diariaentregador", "diaria", "float NOT NULL", nullptr},
    {"entrada", "custo", "float DEFAULT NULL", "NULL", 4},
    {"entrega", "valor", "float DEFAULT -1", "-1.00"},
    {"entrega", "extra", "float DEFAULT 0", "0.00"},
    {"entrega_ruas", "valor", "float DEFAULT -1", "-1.000", 3},
    {"entrega_ruas", "extra", "float DEFAULT 0", "0.00"},
    {"extracondo", "extra", "float(10,2) NOT NULL", nullptr},
    {"faixakm", "preco", "float(10,2) NOT NULL", nullptr},
    {"fechamentocaixa", "abertura", "float DEFAULT 0", "0.00"},
    {"fechamentocaixa", "total_cartao", "float DEFAULT 0", "0.00"},
    {"fechamentocaixa", "venda_cartao", "float DEFAULT 0", "0.00"},
    {"fechamentocaixa", "total_dinheiro", "float DEFAULT 0", "0.00"},
    {"fechamentocaixa", "venda_dinheiro", "float DEFAULT 0", "0.00"},
    {"formapagto", "valor", "float DEFAULT 0", "0.00"},
    {"formapagto", "troco", "float DEFAULT 0", "0.00"},
    {"loja", "taxaextra_condo", "float DEFAULT 0", "0.00"},
    {"pagtoentregador", "valor", "float NOT NULL", nullptr},
    {"parcelamento", "parcela", "float NOT NULL", nullptr},
    {"pedido", "desconto", "float DEFAULT 0", "0.00"},
    {"pedido", "entrega", "float DEFAULT 0", "0.00"},
    {"pedido", "total", "float DEFAULT 0", "0.00"},
    {"pedido", "troco", "float DEFAULT 0", "0.00"},
    {"pedido", "servico", "float DEFAULT 0", "0.00"},
    {"pedido_detalhe", "preco", "float DEFAULT 0", "0.00"},
    {"preco", "preco", "float DEFAULT 0", "0.00"},
    {"preco", "custo", "float DEFAULT 0", "0.00"},
    {"relatorio_ingredientes", "preco", "float DEFAULT 0", "0.00"},
    {"relatorio_itens", "preco", "float DEFAULT 0", "0.00"},
    {"transferencia", "valor", "float DEFAULT 0", "0.00"},
    {"transferencia", "total", "float DEFAULT 0", "0.00"},
    {"vale", "valor", "float(10,2) NOT NULL", nullptr},
};

// What the shop typed, as the FLOAT column kept it, and the centavos it
// must read back as. 11.0999985 is what single precision makes of 33,30
// less 11,10 twice.
struct Stored {
    // Pasted into the INSERT unquoted, so it must be a valid SQL number.
    const char *literal;
    qint64 cents;
};
// The order matters: entry i goes to fixture row 9000 + i. The check of pedido.total counts on
// 99999.99 at index 4, and the vale check spells out the whole list in this order. Two entries
// come to 1110 centavos on purpose, one exact and one with float noise.
const Stored kStored[] = {
    {"0.1", 10}, {"33.33", 3333}, {"11.1", 1110}, {"1234.5", 123450}, {"99999.99", 9999999},
    {"-0.05", -5}, {"11.0999985", 1110}, {"0", 0}, {"0.01", 1}, {"131071.99", 13107199},
};
// The kStored rows take keys 9000 to 9009. Row 8999 holds the values with more than two places,
// below the range that the read-back test selects, and row 9099 holds the empty cost, which that
// test filters out as null.
constexpr int kFirstFixtureRow = 9000;

// The PIS/COFINS per unit sold (reais to the ten-thousandth) as an older
// FLOAT column holds what the shop typed, and the text it must read back as.
struct PorUnidade {
    const char *literal;
    // Written with four decimals, as a cast of a decimal(14,4) to char prints it.
    const char *exato;
};
// 999.9999 is near the limit of what can be recovered: floats between 512 and 1024 lie about
// 0.00006 apart, so the stored value is off by at most 0.00003 and still rounds to the right
// ten-thousandth.
const PorUnidade kPorUnidade[] = {
    {"0.1", "0.1000"},   {"0.0125", "0.0125"}, {"0.65", "0.6500"},       {"1.2345", "1.2345"},
    {"0.0001", "0.0001"}, {"0", "0.0000"},     {"12.3456", "12.3456"}, {"999.9999", "999.9999"},
};
// Entry i of kPorUnidade becomes item 9500 + i, so the eight entries take 9500 to 9507.
constexpr int kFirstSatItem = 9500;

// First column of the first row as text, with SQL NULL given as the word "NULL". When the query
// fails the error text comes back instead, so that a QCOMPARE on the result prints the reason.
QString text(const QString &sql, bool *ok = nullptr)
{
    QSqlQuery q;
    // A query that runs but finds no row counts as a failure too.
    const bool good = q.exec(sql) && q.next();
    if (ok)
        *ok = good;
    if (!good)
        return q.lastError().text();
    return q.isNull(0) ? QStringLiteral("NULL") : q.value(0).toString();
}

// The key columns in key order. A table without a primary key gives an empty list, which the
// callers take as "this table holds the fixture's rows alone"; a query that fails gives the same
// empty list.
QStringList primaryKey(const QString &table)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select column_name from information_schema.key_column_usage where table_schema=database()"
                             " and table_name=:t and constraint_name='PRIMARY' order by ordinal_position"));
    q.bindValue(QStringLiteral(":t"), table);
    QStringList out;
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// A column as information_schema describes it, in the server's own spelling, so the tests compare
// plain strings.
struct ColumnInfo {
    QString type, nullable, defaultValue;
};

ColumnInfo columnInfo(const QString &table, const QString &column)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select column_type, is_nullable, column_default from information_schema.columns"
                             " where table_schema=database() and table_name=:t and column_name=:c"));
    q.bindValue(QStringLiteral(":t"), table);
    q.bindValue(QStringLiteral(":c"), column);
    if (!q.exec() || !q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.isNull(2) ? QStringLiteral("<none>") : q.value(2).toString()};
}

qint64 t(int dia, int h, int m = 0)
{
    return QDateTime(QDate(2026, 3, dia), QTime(h, m)).toSecsSinceEpoch();
}

// Answers the next two date pickers with the two days.
void escolheData(const QDate &dia, const QDate &depois)
{
    // The answer for the second picker is set up inside the first one's handler, before the first
    // closes, so it is already waiting when the second opens.
    whenModal<Calendario>([dia, depois](Calendario *c) {
        c->SetObjData(dia);
        whenModal<Calendario>([depois](Calendario *d) {
            d->SetObjData(depois);
            d->close();
        });
        c->close();
    });
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one database. initTestCase
// makes the amounts FLOAT, fills them and runs the upgrade once; the slots after it inspect the
// result. The month of orders comes last because it empties pedido and formapagto, whose fixture
// rows the read-back test needs.
class TestMoneyColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void upgradeOfFloatAmountsShowsNoBox();
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row added here.
    void floatAmountsReadBackToTheCentavo_data();
    void floatAmountsReadBackToTheCentavo();
    void quantitiesAndRatesKeepTheirTypes_data();
    void quantitiesAndRatesKeepTheirTypes();
    void decimalColumnsAreLeftAsTheyAre();
    void valuesPerUnitReadBackExactly_data();
    void valuesPerUnitReadBackExactly();

    void monthOfOrdersSumsToTheCent();

private:
    void buildFloatFixture();
    void seedMonth();

    TestDatabase m_db;
    // Holds the test's own gestao.ini and is removed with the object, so the settings of the
    // machine stay out of the run.
    QTemporaryDir m_dir;
    // Texts of the message boxes shown during the upgrade. They are kept here because the recorder
    // lives only inside buildFloatFixture, while the check is a test of its own.
    QStringList m_upgradeBoxes;
    // The month: every sum in centavos, as integers add them.
    qint64 m_total = 0, m_desconto = 0, m_entrega = 0, m_servico = 0;
    // Filled by seedMonth, with 1 for cash and 2 for card.
    QMap<int, qint64> m_porModo;      // formapagto.modopagto -> sum
    QMap<QDate, qint64> m_porDia;     // cash and card payments of a day
    QMap<QDate, qint64> m_dinheiroDia;
};

void TestMoneyColumns::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Fixes the program's clock at noon on the last day of the month that seedMonth fills.
    Clock::set(QDateTime(QDate(2026, 3, 31), QTime(12, 0)));
    hostname = QStringLiteral("caixa01");
    // Comes last: a QVERIFY that fails in the helper returns from the helper alone. The failure is
    // still recorded against initTestCase, and Qt Test then skips the test slots.
    buildFloatFixture();
}

// The database as an older shop has it: its money columns FLOAT, the
// conversion not yet recorded, each column holding every value of kStored.
void TestMoneyColumns::buildFloatFixture()
{
    // Grouped by table so that each table is altered once: the five columns of pedido become five
    // MODIFY clauses of a single ALTER TABLE.
    QMap<QString, QStringList> modify;
    QMap<QString, QStringList> columns;
    for (const OldColumn &c : kOldColumns) {
        modify[QLatin1String(c.table)] << QStringLiteral("MODIFY `%1` %2").arg(QLatin1String(c.column),
                                                                            QLatin1String(c.definition));
        columns[QLatin1String(c.table)] << QLatin1String(c.column);
    }
    for (auto it = modify.cbegin(); it != modify.cend(); ++it)
        QVERIFY(m_db.exec(QStringLiteral("ALTER TABLE `%1` %2").arg(it.key(), it.value().join(QStringLiteral(", ")))));
    // With these numbers gone from atualizacao the upgrade takes the conversion as still to do.
    // The procedure is dropped as well, so the later CALL valores_em_decimal() can only work if
    // the upgrade has created it again.
    QVERIFY(m_db.exec(QStringLiteral("DELETE FROM atualizacao WHERE numero IN (%1, %2);\n"
                                     "DROP PROCEDURE IF EXISTS valores_em_decimal")
                          .arg(SchemaUpgrade::kMoneyColumnsFirst)
                          .arg(SchemaUpgrade::kMoneyColumnsLast)));
    // The fiscal classification's values per unit, FLOAT as they were.
    QVERIFY(m_db.exec(QStringLiteral("ALTER TABLE sat_item MODIFY valiq_pis float DEFAULT 0, MODIFY valiq_cofins float "
                                     "DEFAULT 0;\nDELETE FROM atualizacao WHERE numero=%1")
                          .arg(SchemaUpgrade::kValorPorUnidadeSat)));
    QStringList porUnidade;
    // Both keys get the same number and both rates the same literal: entry 1 gives (9501, 9501,
    // 0.0125, 0.0125). The rows go in after the ALTER, so the values really pass through FLOAT.
    for (int i = 0; i < int(std::size(kPorUnidade)); ++i)
        porUnidade << QStringLiteral("(%1, %1, %2, %2)").arg(kFirstSatItem + i).arg(QLatin1String(kPorUnidade[i].literal));
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO sat_item (id_satitem, id_preco, valiq_pis, valiq_cofins) VALUES %1")
                          .arg(porUnidade.join(QStringLiteral(", ")))));
    // Proves the starting point. If the columns were still DECIMAL here, the later tests would
    // pass without any conversion having taken place.
    QCOMPARE(columnInfo(QStringLiteral("pedido"), QStringLiteral("total")).type, QStringLiteral("float"));

    // Rows hold nothing but their keys and amounts: the session lets the
    // other columns take their type's zero and the foreign keys wait.
    const QString sqlMode = m_db.scalar(QStringLiteral("select @@session.sql_mode")).toString();
    // Both settings belong to the session. They are put back before the upgrade, so the upgrade
    // itself does not run under these loosened rules.
    QVERIFY(m_db.exec(QStringLiteral("SET SESSION sql_mode='';\nSET FOREIGN_KEY_CHECKS=0")));
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // A table without a key holds the fixture's rows alone.
        const QStringList key = primaryKey(it.key());
        // Without a key the fixture's rows could not be told from others, so the read-back test
        // selects the whole table and expects exactly these ten.
        if (key.isEmpty())
            QVERIFY(m_db.clear({it.key()}));
        // Key columns first, then the amounts; the values of each row are built in the same order
        // below.
        QStringList names = key + it.value();
        QStringList rows;
        // Row i carries kStored[i] in every money column of the table, so one expected list serves
        // for each column. With a key of several columns, each part gets 9000 + i, which keeps the
        // rows unique.
        for (int i = 0; i < int(std::size(kStored)); ++i) {
            QStringList values;
            for (int k = 0; k < key.size(); ++k)
                values << QString::number(kFirstFixtureRow + i);
            for (int k = 0; k < it.value().size(); ++k)
                values << QLatin1String(kStored[i].literal);
            rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // The backtick separators close one name and open the next. For one key column k and one
        // amount a this gives (`k`, `a`) VALUES (9000, 0.1), (9001, 33.33) and so on.
        QVERIFY(m_db.exec(QStringLiteral("INSERT INTO `%1` (`%2`) VALUES %3")
                              .arg(it.key(), names.join(QStringLiteral("`, `")), rows.join(QStringLiteral(", ")))));
    }
    // A measured street keeps its metres.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO entrega_ruas (id_entregaruas, valor) VALUES (%1, 5.234)")
                          .arg(kFirstFixtureRow - 1)));
    // A unit cost past the centavo keeps it.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO entrada (id_entrada, custo) VALUES (%1, 0.0125)").arg(kFirstFixtureRow - 1)));
    // A nullable amount stays empty.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO entrada (id_entrada, custo) VALUES (%1, NULL)").arg(kFirstFixtureRow + 99)));
    // As float, 99999.99 is 99999.9921875: what the old column holds.
    QCOMPARE(text(QStringLiteral("select pedido.total + 0 from pedido where id_pedido=%1").arg(kFirstFixtureRow + 4)),
             QStringLiteral("99999.9921875"));
    // Made on the link of m_db because sql_mode is a session variable and must be restored on the
    // connection where it was changed. The mode is a comma-separated list of names, so it is bound
    // as one text value.
    QSqlQuery restore(m_db.link());
    restore.prepare(QStringLiteral("SET SESSION sql_mode=:mode"));
    restore.bindValue(QStringLiteral(":mode"), sqlMode);
    QVERIFY(restore.exec());
    QVERIFY(m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1")));

    // Must exist before the upgrade starts, to catch the boxes it may show.
    MessageRecorder boxes;
    // The step under test. It runs here, once, over the finished fixture; the slots afterwards
    // read what it left.
    SchemaUpgrade::apply(nullptr);
    m_upgradeBoxes = boxes.texts();
}

void TestMoneyColumns::upgradeOfFloatAmountsShowsNoBox()
{
    // Comparing the lists rather than their sizes makes a failure print the text of the box.
    QCOMPARE(m_upgradeBoxes, QStringList());
    // The fixture deleted both numbers from atualizacao, so finding them again shows that the
    // upgrade ran the conversion and recorded it.
    QSet<int> applied;
    QVERIFY(SchemaUpgrade::readApplied(&applied));
    QVERIFY(applied.contains(SchemaUpgrade::kMoneyColumnsFirst));
    QVERIFY(applied.contains(SchemaUpgrade::kMoneyColumnsLast));
}

void TestMoneyColumns::floatAmountsReadBackToTheCentavo_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("nullable");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<int>("decimals");
    // Each row is named after its column, such as "pedido.total", so a failure names the column.
    // The nullability is read from the old definition: the conversion must not change it. For
    // entrada.custo the row expects YES, the text "NULL" and 4 decimals.
    for (const OldColumn &c : kOldColumns)
        QTest::newRow(qPrintable(QStringLiteral("%1.%2").arg(QLatin1String(c.table), QLatin1String(c.column))))
            << QString::fromLatin1(c.table) << QString::fromLatin1(c.column)
            << (QByteArray(c.definition).contains("NOT NULL") ? QStringLiteral("NO") : QStringLiteral("YES"))
            << (c.defaultAfter ? QString::fromLatin1(c.defaultAfter) : QStringLiteral("<none>")) << c.decimals;
}

void TestMoneyColumns::floatAmountsReadBackToTheCentavo()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, nullable);
    QFETCH(QString, defaultValue);
    QFETCH(int, decimals);

    const ColumnInfo info = columnInfo(table, column);
    // Four places come with two more digits in all, so decimal(14,4) leaves the same ten digits
    // before the point as decimal(12,2).
    QCOMPARE(info.type, decimals == 4 ? QStringLiteral("decimal(14,4)") : QStringLiteral("decimal(12,%1)").arg(decimals));
    QCOMPARE(info.nullable, nullable);
    QCOMPARE(info.defaultValue, defaultValue);

    // The first key column is enough, since the fixture gave every part of a key the same number.
    // For a table without a key, value(0) is an empty string.
    const QString key = primaryKey(table).value(0);
    QSqlQuery q;
    // The amount is read twice, as the server's text and as the value the driver delivers. The key
    // condition leaves out row 8999 and the null test leaves out row 9099, so ten rows remain.
    QVERIFY(q.exec(key.isEmpty() ? QStringLiteral("select cast(`%1` as char), `%1` from `%2` order by `%1`").arg(column, table)
                                 : QStringLiteral("select cast(`%1` as char), `%1` from `%2` where `%3`>=%4"
                                                  " and `%1` is not null order by `%1`")
                                       .arg(column, table, key)
                                       .arg(kFirstFixtureRow)));
    QVector<qint64> expected;
    for (const Stored &v : kStored)
        expected << v.cents;
    // Sorted to match the query's "order by" on the amount: -5, 0, 1, 10, 1110, 1110, 3333,
    // 123450, 9999999, 13107199. The two equal values may come back in either order without harm.
    std::sort(expected.begin(), expected.end());
    for (qint64 cents : qAsConst(expected)) {
        QVERIFY(q.next());
        // The column holds the amount to the centavo, and the program reads
        // it so: the driver hands a DECIMAL over as the double nearest to it.
        // Past 131.072 a float holds no second decimal of its own, past
        // 16.384 no third and past 1.024 no fourth: above those the last
        // digits are the float's, and only the centavos are checked.
        const qint64 exatoAte = decimals == 2 ? 13107200 : decimals == 3 ? 1638400 : 102400;
        // The limits are in centavos: 131072.00, 16384.00 and 1024.00. Just below the first one
        // floats lie 1/128 apart, so 131071.99 is off by less than 0.004 and rounds back
        // correctly; above it the step is 1/64, too coarse for a centavo. In the four-place column
        // 1234.50 is already past its limit.
        if (qAbs(cents) < exatoAte) {
            // The text must have the column's full number of places, so zeros are added: 1110
            // centavos read "11.10", "11.100" or "11.1000".
            QCOMPARE(q.value(0).toString(), Money::fromCents(cents).toPlain() + QString(decimals - 2, QLatin1Char('0')));
            // QCOMPARE allows doubles a relative difference of about 1e-12. A value still carrying
            // single-precision noise, which is around 1e-8, would fail.
            QCOMPARE(q.value(1).toDouble(), Money::fromCents(cents).toDouble());
        }
        // Checked for each amount, including those past the limit above.
        QCOMPARE(Money::fromVariant(q.value(1)), Money::fromCents(cents));
    }
    // No row more than expected: the conversion has neither added rows nor let the extra ones into
    // the selection.
    QVERIFY(!q.next());
    if (table == QLatin1String("entrega_ruas") && column == QLatin1String("valor"))
        QCOMPARE(text(QStringLiteral("select cast(valor as char) from entrega_ruas where id_entregaruas=%1")
                          .arg(kFirstFixtureRow - 1)),
                 QStringLiteral("5.234"));
    if (table == QLatin1String("entrada"))
        QCOMPARE(text(QStringLiteral("select cast(custo as char) from entrada where id_entrada=%1").arg(kFirstFixtureRow - 1)),
                 QStringLiteral("0.0125"));
    if (table == QLatin1String("entrada"))
        QCOMPARE(text(QStringLiteral("select custo from entrada where id_entrada=%1").arg(kFirstFixtureRow + 99)),
                 QStringLiteral("NULL"));
}

// The counterpart of the money list: columns that must keep their type, many of them in tables
// where the upgrade does convert an amount, such as cart.qde beside cart.preco.
void TestMoneyColumns::quantitiesAndRatesKeepTheirTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");
    QTest::newRow("cart.qde") << "cart" << "qde" << "float";
    // A DECIMAL with three places, unlike any type the money conversion gives.
    QTest::newRow("pedido_detalhe.qtde") << "pedido_detalhe" << "qtde" << "decimal(10,3)";
    QTest::newRow("relatorio_itens.qtde") << "relatorio_itens" << "qtde" << "float";
    QTest::newRow("relatorio_ingredientes.qtde_item") << "relatorio_ingredientes" << "qtde_item" << "float";
    QTest::newRow("estoque.quant") << "estoque" << "quant" << "float";
    QTest::newRow("est_tam.qtde_pac") << "est_tam" << "qtde_pac" << "float";
    QTest::newRow("consumivel.embalagem") << "consumivel" << "embalagem" << "float";
    QTest::newRow("entrega.percentual") << "entrega" << "percentual" << "float";
    QTest::newRow("condominio.percentual") << "condominio" << "percentual" << "float";
    QTest::newRow("loja.taxa_servico") << "loja" << "taxa_servico" << "float";
    // Its table is altered by the upgrade for valiq_pis and valiq_cofins, yet this rate must
    // remain FLOAT.
    QTest::newRow("sat_item.perc_icms") << "sat_item" << "perc_icms" << "float";
    QTest::newRow("sat_ncm.nacionalfederal") << "sat_ncm" << "nacionalfederal" << "float";
    // faixakm.preco had this very definition and is converted, so the type alone cannot decide
    // which columns hold money.
    QTest::newRow("faixakm.km") << "faixakm" << "km" << "float(10,2)";
    QTest::newRow("endereco.km") << "endereco" << "km" << "float";
}

void TestMoneyColumns::quantitiesAndRatesKeepTheirTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, type);
    QCOMPARE(columnInfo(table, column).type, type);
}

void TestMoneyColumns::decimalColumnsAreLeftAsTheyAre()
{
    // Run again (by hand, or at a start after a run cut short), the
    // conversion finds no FLOAT amount and alters nothing: a table it
    // altered would get a new creation time, and a new table id (the time
    // alone may fall in the same second).
    const QString tables = QStringLiteral("select group_concat(concat(table_name, ':', create_time) order by table_name)"
                                          " from information_schema.tables where table_schema=database()");
    // Folds the names and ids of the schema's InnoDB tables into one short text, the table count
    // and a sum of checksums. A table that is rebuilt gets another id and so changes the sum.
    const QString ids = QStringLiteral("select concat(count(*), ':', sum(crc32(concat(name, ':', table_id))))"
                                       " from information_schema.innodb_sys_tables where name like concat(database(), '/%')");
    const QString before = text(tables);
    // text() returns the error message when a query fails, and the same message before and after
    // would compare equal. The check below therefore asks for a leading count other than zero.
    const QString idsBefore = text(ids);
    // Read, and of the tables there are.
    QVERIFY2(!idsBefore.isEmpty() && idsBefore.at(0).isDigit() && !idsBefore.startsWith(QStringLiteral("0:")),
             qPrintable(idsBefore));
    QString error;
    // Applied here means that the call ran without error; that it altered nothing is shown by the
    // two comparisons after it.
    QCOMPARE(SchemaUpgrade::run(QStringLiteral("CALL valores_em_decimal()"), &error), SchemaUpgrade::Outcome::Applied);
    QCOMPARE(text(tables), before);
    QCOMPARE(text(ids), idsBefore);

    // One table left FLOAT is converted alone, and keeps its values.
    QVERIFY(m_db.exec(QStringLiteral("ALTER TABLE vale MODIFY valor float(10,2) NOT NULL")));
    QCOMPARE(SchemaUpgrade::run(QStringLiteral("CALL valores_em_decimal()"), &error), SchemaUpgrade::Outcome::Applied);
    QCOMPARE(columnInfo(QStringLiteral("vale"), QStringLiteral("valor")).type, QStringLiteral("decimal(12,2)"));
    // In key order this is kStored itself, written with two places. The values have now gone from
    // DECIMAL to FLOAT and back once more without losing a centavo.
    QCOMPARE(text(QStringLiteral("select group_concat(valor order by id_vale) from vale where id_vale>=%1").arg(kFirstFixtureRow)),
             QStringLiteral("0.10,33.33,11.10,1234.50,99999.99,-0.05,11.10,0.00,0.01,131071.99"));
}

void TestMoneyColumns::valuesPerUnitReadBackExactly_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("exato");
    // Named by the literal as typed; the id follows the numbering that the fixture used for
    // sat_item.
    for (int i = 0; i < int(std::size(kPorUnidade)); ++i)
        QTest::newRow(kPorUnidade[i].literal) << kFirstSatItem + i << QString::fromLatin1(kPorUnidade[i].exato);
}

void TestMoneyColumns::valuesPerUnitReadBackExactly()
{
    QFETCH(int, id);
    QFETCH(QString, exato);
    // The fixture wrote the same literal to both columns, so one expected text serves for both.
    for (const char *coluna : {"valiq_pis", "valiq_cofins"}) {
        const ColumnInfo info = columnInfo(QStringLiteral("sat_item"), QLatin1String(coluna));
        QCOMPARE(info.type, QStringLiteral("decimal(14,4)"));
        QCOMPARE(info.defaultValue, QStringLiteral("0.0000"));
        QCOMPARE(text(QStringLiteral("select cast(%1 as char) from sat_item where id_satitem=%2").arg(QLatin1String(coluna)).arg(id)),
                 exato);
    }
    // The coupon reads them so, to the ten-thousandth.
    QSqlQueryModel fiscais;
    // The id matches whether the reader looks for id_satitem or id_preco, as the fixture gave both
    // the same number.
    QVERIFY(QueryUtility::LerDadosFiscais(nullptr, id, &fiscais));
    QCOMPARE(fiscais.rowCount(), 1);
    // Read through MoneyPerUnit, which keeps four places. In centavos 0.0125 could not be told
    // from 0.01.
    QCOMPARE(MoneyPerUnit::fromVariant(fiscais.index(0, 8).data()).toPlain(), exato);
    QCOMPARE(MoneyPerUnit::fromVariant(fiscais.index(0, 11).data()).toPlain(), exato);
}

// Fills March 2026 with 1,000 orders, one payment each, and adds up the expected sums on the way.
// The members are added to and not reset, so a second call would double what the test expects.
void TestMoneyColumns::seedMonth()
{
    // This also removes the fixture's rows from pedido, pedido_detalhe and formapagto, so the
    // reports see the month's orders alone.
    QVERIFY(m_db.clear({"pedido", "pedido_detalhe", "formapagto", "usuario", "mesa", "retirada", "despesas",
                        "contaspagas", "config", "modo_pag", "bandeira_cartaocredito"}));
    // Mode 1 is cash and mode 2 is card. The card brand has a rate of 0, which is why the card
    // report further on may expect the same amount in two of its columns.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, email, tipo, ativo) values (1, 'ana', 'Ana Caixa', '', 4, 1);\n"
        "insert into config (tag, valor) values (26, '100:50');\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1), ('CARTÃO', 2, 2, 1);\n"
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa) values (1, 'VISA', 0)")));

    // Amounts of the kind that float sums get wrong: 0,10 and 33,33 have no
    // exact binary form.
    const qint64 totais[] = {10, 3333, 1110, 1, 1999, 123456, 5, 777, 3330};
    // The lists have 9, 5, 4 and 4 entries, so the combinations of amounts repeat only after 180
    // orders. Discounts come to 348 centavos per round of five, 200 rounds in the month: 696.00.
    const qint64 descontos[] = {0, 10, 333, 0, 5};
    const qint64 entregas[] = {0, 333, 10, 750};
    const qint64 servicos[] = {0, 0, 333, 10};
    QStringList pedidos, pagamentos;
    for (int i = 0; i < 1000; ++i) {
        const int id = i + 1;
        // Goes round the 31 days: 1,000 orders are 32 rounds and 8 more, so days 1 to 8 have 33
        // orders and the others 32. No day is empty, which the daily table's row count relies on.
        const int dia = i % 31 + 1;
        // Hours run from 11 to 22 and minutes from 0 to 59, so no order slips into the next day.
        const qint64 horario = t(dia, 11 + i % 12, i % 60);
        const qint64 total = totais[i % std::size(totais)];
        const qint64 desconto = descontos[i % std::size(descontos)];
        const qint64 entrega = entregas[i % std::size(entregas)];
        const qint64 servico = servicos[i % std::size(servicos)];
        // Even i pays by card and odd i by cash, 500 orders each. As 31 is odd, the orders of one
        // day alternate between the two, so every day has both.
        const int modo = i % 2 == 0 ? 2 : 1;
        // Integer centavos, so the expected sums carry no rounding. One round of totals is 134021
        // centavos; 111 rounds and one more order of 10 make 14876341, or 148763.41. Discount,
        // delivery and service are counted apart and do not enter the total.
        m_total += total;
        m_desconto += desconto;
        m_entrega += entrega;
        m_servico += servico;
        m_porModo[modo] += total;
        m_porDia[QDate(2026, 3, dia)] += total;
        if (modo == 1)
            m_dinheiroDia[QDate(2026, 3, dia)] += total;
        // The values follow the column list of the INSERT below. For i = 1 they are order 2,
        // discount 0.10, delivery 3.33, total 33.33, service 0.00, mode 1. The closing zeros are
        // id_endereco and id_mesa: no order belongs to a table.
        pedidos << QStringLiteral("(%1, 'ana', 'ana', '', %2, %3, %4, %5, %6, %7, 16, 0, 0)")
                       .arg(id)
                       .arg(Money::fromCents(desconto).toPlain(), Money::fromCents(entrega).toPlain(),
                            Money::fromCents(total).toPlain(), Money::fromCents(servico).toPlain())
                       .arg(modo)
                       .arg(horario);
        // One payment for the whole total, at the order's own time, so sums over formapagto and
        // over pedido must agree. Card payments carry brand 1, cash payments 0.
        pagamentos << QStringLiteral("(%1, %2, %3, %4, %5)")
                          .arg(id)
                          .arg(Money::fromCents(total).toPlain())
                          .arg(modo)
                          .arg(modo == 2 ? 1 : 0)
                          .arg(horario);
    }
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, user_caixa, user_entrada, user_entrega, desconto,"
                                     " entrega, total, servico, pagamento, horario, status, id_endereco, id_mesa) values ")
                      + pedidos.join(QStringLiteral(", "))));
    QVERIFY(m_db.exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, data) values ")
                      + pagamentos.join(QStringLiteral(", "))));
}

void TestMoneyColumns::monthOfOrdersSumsToTheCent()
{
    // Must come first: the expected sums are zero until it has run.
    seedMonth();
    QCOMPARE(text(QStringLiteral("select count(*) from pedido")), QStringLiteral("1000"));
    const qint64 ini = t(1, 0);
    // The last second of the month, so that orders of the 31st fall inside the range.
    const qint64 fim = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)).toSecsSinceEpoch();

    // The data layer's readers, as the day book and the order lists take them.
    QueryUtility::TotaisDiario diario;
    // These filters must let every order through, as the comparisons ask for the sums of all
    // 1,000.
    QVERIFY(QueryUtility::SomaDiarios(0x7FFF, QString(), QString(), QString(), QString(), 0xFF, ini, fim, &diario));
    QCOMPARE(diario.valor.cents(), m_total);
    QCOMPARE(diario.desconto.cents(), m_desconto);
    QCOMPARE(diario.entrega.cents(), m_entrega);
    QCOMPARE(diario.servico.cents(), m_servico);
    // Every order has id_mesa 0, so the sum without tables equals the full one.
    QCOMPARE(diario.valorSemMesa.cents(), m_total);
    QCOMPARE(diario.pedidosSemMesa, 1000);
    Money valor, taxas, descontos;
    QVERIFY(QueryUtility::SomaPedidos(0x7FFF, QString(), QString(), QString(), QString(), 0xFF, ini, fim, false, &valor,
                                      &taxas, &descontos));
    QCOMPARE(valor.cents(), m_total);
    // The fees here are the delivery fees alone; the service charge is not part of them.
    QCOMPARE(taxas.cents(), m_entrega);
    QCOMPARE(descontos.cents(), m_desconto);
    // The revenue by mode, summed by the server: each cell is the sum to the
    // centavo (the double nearest to it), not a sum of floats.
    QSqlQueryModel faturamento;
    QVERIFY(QueryUtility::LerFaturamento(ini, fim, &faturamento));
    QCOMPARE(faturamento.rowCount(), 2);
    for (int r = 0; r < faturamento.rowCount(); ++r) {
        // The expected sum is looked up by the mode found in the row, so the order of the rows
        // does not matter.
        const int modo = faturamento.index(r, 0).data().toInt();
        QCOMPARE(faturamento.index(r, 1).data().toDouble(), Money::fromCents(m_porModo.value(modo)).toDouble());
    }
    QSqlQueryModel cartao;
    QVERIFY(QueryUtility::LerFaturamentoByCartao(ini, fim, &cartao));
    // One row, because all card payments carry the same brand.
    QCOMPARE(cartao.rowCount(), 1);
    QCOMPARE(cartao.index(0, 1).data().toDouble(), Money::fromCents(m_porModo.value(2)).toDouble());
    // Equal to column 1 because the brand's rate is 0, so nothing is taken off.
    QCOMPARE(Money::fromVariant(cartao.index(0, 3).data()), Money::fromCents(m_porModo.value(2)));

    // The sales analysis of the month.
    MessageRecorder messages;
    user_tipo = Role::Admin;
    AnaliseVendas a(nullptr);
    messages.clear();
    // The start button picks the start and then the end.
    escolheData(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The answers for the pickers had to be set up before this click, since the dialogs open while
    // it is being handled.
    child<QPushButton>(&a, "pushButton_dataInicial")->click();
    // The labels use two formats, toReais and toBr, and each is compared with the expected
    // centavos formatted the same way.
    QCOMPARE(label(&a, "label_totalvendas"), Money::fromCents(m_total).toReais());
    QCOMPARE(label(&a, "label_total_diario"), Money::fromCents(m_total).toBr());
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("1000"));
    QCOMPARE(label(&a, "label_total_desconto"), Money::fromCents(m_desconto).toBr());
    QCOMPARE(label(&a, "label_total_entregas"), Money::fromCents(m_entrega).toBr());
    QCOMPARE(label(&a, "label_totalservico"), Money::fromCents(m_servico).toReais());
    QCOMPARE(label(&a, "label_totalfaturamento"), Money::fromCents(m_total).toReais());
    // With GESTAO_SCREENSHOTS set to a folder, the month's tabs are saved there.
    const QString shots = qEnvironmentVariable("GESTAO_SCREENSHOTS");
    // The window is shown only for the pictures; the labels and the table are read from it without
    // its being on screen.
    if (!shots.isEmpty()) {
        a.resize(1366, 700);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        a.grab().save(QDir(shots).filePath(QStringLiteral("analise_pedidos.png")));
    }

    // Its daily table: each day's cash and the day's total, and the days
    // together make the month.
    auto *tabs = child<QTabWidget>(&a, "tabWidget");
    // Changing the tab from code does not emit tabBarClicked, as a user's click would, so the test
    // sends the signal itself before it switches.
    emit tabs->tabBarClicked(1);
    tabs->setCurrentIndex(1);
    auto *dias = child<QTableWidget>(&a, "tableWidget_selecao");
    QCOMPARE(dias->rowCount(), 31);
    qint64 soma = 0;
    for (int r = 0; r < dias->rowCount(); ++r) {
        const QString dia = dias->item(r, 0)->text();
        // The first five characters are day and month, so a cell starting with "05/03" becomes
        // "05/03/2026", the form in which the map's dates can be looked up.
        const QDate data = QDate::fromString(dia.left(5) + QStringLiteral("/2026"), QStringLiteral("dd/MM/yyyy"));
        QVERIFY2(m_porDia.contains(data), qPrintable(dia));
        // Column 1 is the day's cash and column 4 the day's cash and card together.
        QCOMPARE(dias->item(r, 1)->text(), Money::fromCents(m_dinheiroDia.value(data)).toPlain());
        QCOMPARE(dias->item(r, 4)->text(), Money::fromCents(m_porDia.value(data)).toPlain());
        // Added from the text as displayed, not from the map, so it tests what the user reads. A
        // cell that cannot be parsed counts as zero and makes the sum below fall short.
        soma += Money::fromPlain(dias->item(r, 4)->text()).value_or(Money()).cents();
    }
    QCOMPARE(soma, m_total);
    if (!shots.isEmpty())
        a.grab().save(QDir(shots).filePath(QStringLiteral("analise_diario.png")));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestMoneyColumns)
#include "tst_moneycolumns.moc"
