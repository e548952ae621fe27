/*
 * Runs the program's text, document-number, filter, file, item-table and printer-dialog code and
 * compares results with fixed expectations. Qt Test calls init() before each test, and the _data
 * slots supply rows that the slot of the same name fetches. Database tests share m_db and empty
 * the tables they count on before filling them, so they do not rely on rows left by one another.
 * Dialog tests find widgets by object name, drive them as an operator would, then check the stored
 * rows, the globals and the recorded messages. Time-dependent tests pin Clock before calling the
 * code.
 */
#include "app/advancedfilter.h"
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "common/csvreader.h"
#include "common/docnumbers.h"
#include "common/tagutils.h"
#include "common/textutils.h"
#include "printing/configprt.h"
#include "printing/impressao.h"
#include "printing/impressoras.h"
#include "printing/itemtable.h"
#include "printing/printerbutton.h"
#include "printing/utilities.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/prtnamedelegate.h"
#include "widgets/delegates/spinboxdelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::column;
using Refuse = TestHelpers::RefuseWrites;

namespace {
// Reads one config tag straight from the table, so a test can compare what was stored with what a
// dialog or global shows. The status of LerConfig is not looked at: if nothing is written to
// value, the result is a null string, which QCOMPARE treats as equal to an empty one.
QString configValue(int tag)
{
    QString value;
    QueryUtility::LerConfig(tag, &value);
    return value;
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared, and treats a name
// ending in _data as the row source of its partner. Helpers therefore stand under the plain
// private section: as slots without parameters they would be run as tests of their own.
class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // Text and number routines.
    void strSemAcento_data();
    void strSemAcento();
    void compareString_data();
    void compareString();
    void isNumber_data();
    void isNumber();
    void insertposstr_data();
    void insertposstr();
    void numeroPedido_data();
    void numeroPedido();
    void jobTitle_data();
    void jobTitle();
    void numberFormat_data();
    void numberFormat();
    void insertQuote();

    // Dates.
    void formatDataHora();
    void convertHoradoDia_data();
    void convertHoradoDia();
    void horarioAbertura();

    // Document numbers.
    void checarCpf_data();
    void checarCpf();
    void checarCnpj_data();
    void checarCnpj();

    // Search words against the database.
    void advancedFilterBindsWords();
    void advancedFilterFindsRows_data();
    void advancedFilterFindsRows();
    void twoFiltersInOneStatement();

    // Files, combos, user switch.
    void clearDirKeepsHiddenAndFolder();
    void fileExists();
    void loadComboBoxInt();
    void switchAndRestoreUser();

    // CSV, XML and HTML tags, e-mail.
    void csv_data();
    void csv();
    void csvMissingFile();
    void xmlTags();
    void htmlTags();
    void email_data();
    void email();

    // Item table and line groups.
    void comparaItens_data();
    void comparaItens();
    void insertItemTableWidget();
    void insertItemTableWidgetHappyHour();
    void insertItemTableWidgetHolidaysUnread_data();
    void insertItemTableWidgetHolidaysUnread();
    void insertListTableWidget();
    void lineValuesToTheCent_data();
    void lineValuesToTheCent();

    // The real confirmation box and system printing.
    void confirmBoxEscapeIsNao();
    void confirmBoxSimIsTrue();
    void impressaoNeverBlocks();

    // Printer choice boxes and routes.
    void printerButtonAndRoutes();

    // Printer registry dialog.
    void registryInsertsAndValidates();
    void registryFailedSaveIsReported();
    void registrySelectsAndUpdates();
    void registryPathForms_data();
    void registryPathForms();
    void registryRefusesPathsThatNeverPrint_data();
    void registryRefusesPathsThatNeverPrint();
    void registryReopenedPrinterKeepsPathPortAndRoles();
    void registryDeletes();
    void registryClothingShopKeepsCupom();
    void registryDetectsNothingTwice();
    void registryRefusesDuplicateNameOnOneWorkstation_data();
    void registryRefusesDuplicateNameOnOneWorkstation();

    // Spooler, broker, columns, routes, servers.
    void settingsOpeningRewritesTags();
    void brokerSaveScramblesPassword();
    void brokerSaveIsWholeOrNothing();
    void brokerClearedInBrokerModeFallsBackToTempo();
    void brokerPasswordInTheClearStillReads();
    void routingBoxes();
    void servers();

    // Item sectors.
    void prtNameDelegate_data();
    void prtNameDelegate();
    void configPrtSelectedItems_data();
    void configPrtSelectedItems();
    void configPrtAllItems();
    void configPrtFilters();
    void configPrtReportsFailedWrite();

private:
    void seedCatalogue();
    int itemId(const QString &name);
    // One database connection serves the whole run. Tests also create QSqlQuery and QSqlQueryModel
    // objects without naming a connection, so the database opened here has to be Qt's default
    // connection, or those objects would look elsewhere.
    TestDatabase m_db;
};

// Runs once before the other tests; if the database does not open, Qt Test skips the test
// functions rather than letting each fail. The hostname global is set to caixa1 for the whole run,
// and later expectations on routes, detected printers and host fields spell that name out.
void TestPrinting::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    hostname = QStringLiteral("caixa1");
}

// Replaces whatever date the last test pinned with a null one, since init() does not run again
// after the final test.
void TestPrinting::cleanupTestCase()
{
    Clock::set(QDateTime());
}

// Called before each test and also before each data row, so a row cannot inherit the shop type,
// spooler mode or clock of the row before it. Other globals that tests write, such as prtSysNcol
// and the user fields, are not put back here, nor is the database emptied; a test that depends on
// those has to prepare them.
void TestPrinting::init()
{
    tipoloja = 0;
    modoSpooler = 0;
    Clock::set(QDateTime());
}

// ---- text and numbers ----------------------------------------------------------

void TestPrinting::strSemAcento_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Each pair maps by position: letter i of the first string must become letter i of the second,
    // so both strings need the same length. Indexing by QChar also needs precomposed letters; an
    // accent typed as a separate combining mark would take a position of its own and shift the
    // pairs. The loop makes 42 one-letter rows from the table.
    const QList<QPair<QString, QString>> letters = {
        {QStringLiteral("ÁÀÂÃ"), QStringLiteral("AAAA")}, {QStringLiteral("ÉÈÊẼ"), QStringLiteral("EEEE")},
        {QStringLiteral("ÍÌÎĨ"), QStringLiteral("IIII")}, {QStringLiteral("ÓÒÔÕ"), QStringLiteral("OOOO")},
        {QStringLiteral("ÚÙÛŨ"), QStringLiteral("UUUU")}, {QStringLiteral("áàâã"), QStringLiteral("aaaa")},
        {QStringLiteral("éèêẽ"), QStringLiteral("eeee")}, {QStringLiteral("íìîĩ"), QStringLiteral("iiii")},
        {QStringLiteral("óòõô"), QStringLiteral("oooo")}, {QStringLiteral("úùũû"), QStringLiteral("uuuu")},
        {QStringLiteral("Ç"), QStringLiteral("c")},       {QStringLiteral("ç"), QStringLiteral("c")},
    };
    for (const auto &pair : letters) {
        for (int i = 0; i < pair.first.size(); ++i)
            QTest::newRow(qPrintable(pair.first.mid(i, 1))) << pair.first.mid(i, 1) << pair.second.mid(i, 1);
    }
    // Case is kept for the vowels, but a capital Ç turns into a small c, so AÇÃO gives AcAO and
    // not ACAO. Comparisons built on the stripped text feel this, as the rows of
    // compareString_data show.
    QTest::newRow("AÇÃO") << QStringLiteral("AÇÃO") << QStringLiteral("AcAO");
    QTest::newRow("Pão de Açúcar") << QStringLiteral("Pão de Açúcar") << QStringLiteral("Pao de Acucar");
    // Letters outside the table pass through unchanged: ü, ñ and the ordinal signs stay, so the
    // result is not guaranteed to be plain ASCII.
    QTest::newRow("unlisted stay") << QStringLiteral("Müller ñ º ª") << QStringLiteral("Müller ñ º ª");
    QTest::newRow("empty") << QString() << QString();
}

void TestPrinting::strSemAcento()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // The copy is compared after the call to show that the argument itself was left alone and that
    // the stripped text comes back only as the return value.
    const QString copy = in;
    QCOMPARE(Utility::StrSemAcento(in), out);
    QCOMPARE(in, copy);
}

void TestPrinting::compareString_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    // The rows fit a comparison that turns both sides to capitals first and strips accents after:
    // ação and AÇÃO both end as AcAO and are equal.
    QTest::newRow("ação/AÇÃO") << QStringLiteral("ação") << QStringLiteral("AÇÃO") << true;
    // Here the small c produced from Ç matters: AÇÃO ends as AcAO, which is not ACAO. Changing the
    // order of folding and stripping, or the letter Ç maps to, would turn this row around.
    QTest::newRow("AÇÃO/ACAO") << QStringLiteral("AÇÃO") << QStringLiteral("ACAO") << false;
    QTest::newRow("pão/PAO") << QStringLiteral("pão") << QStringLiteral("PAO") << true;
    QTest::newRow("different") << QStringLiteral("pao") << QStringLiteral("pão doce") << false;
}

void TestPrinting::compareString()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(Utility::CompareString(a, b), equal);
}

void TestPrinting::isNumber_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("flag");
    // The decimal comma is rewritten as a point in the returned text, and the flag reports on the
    // characters separately. The text comes back rewritten even when the flag is false, as the
    // next row shows.
    QTest::newRow("comma") << QStringLiteral("12,50") << QStringLiteral("12.50") << true;
    // The thousands point is not removed: 1.234,56 becomes 1.234.56, which has two points and is
    // flagged as no number. A caller must therefore pass amounts without grouping.
    QTest::newRow("two points") << QStringLiteral("1.234,56") << QStringLiteral("1.234.56") << false;
    QTest::newRow("letter") << QStringLiteral("12a") << QStringLiteral("12a") << false;
    QTest::newRow("accented letter") << QStringLiteral("1é") << QStringLiteral("1é") << false;
    // Empty text counts as a number, and so does the sign and blank row below. A true flag thus
    // means that no disallowed character was found, not that the text converts to a value; callers
    // needing a value must still handle an empty field.
    QTest::newRow("empty") << QString() << QString() << true;
    QTest::newRow("sign and blank") << QStringLiteral("-1 2") << QStringLiteral("-1 2") << true;
}

void TestPrinting::isNumber()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(bool, flag);
    // The flag starts as the opposite of what is expected, so a version of isNumber that forgot to
    // write it would fail each row instead of passing by luck.
    bool got = !flag;
    QCOMPARE(Utility::isNumber(&got, in), out);
    QCOMPARE(got, flag);
    // FloatNumber has to give the same rewritten text as isNumber, without the flag, so the two
    // cannot drift apart.
    QCOMPARE(Utility::FloatNumber(in), out);
}

void TestPrinting::insertposstr_data()
{
    QTest::addColumn<QString>("ins");
    QTest::addColumn<QString>("str");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("out");
    // n is the width of the finished line, not the number of blanks: ABC takes 3 and 12.50 takes
    // 5, so 10 - 3 - 5 = 2 blanks go between them and the price ends at column 10.
    QTest::newRow("short") << QStringLiteral("12.50") << QStringLiteral("ABC") << 10 << QStringLiteral("ABC  12.50");
    const QString long47(47, QLatin1Char('X'));
    // When the text already fills the line, nothing is cut: 47 characters plus 5 give a line of 52
    // with no blank between. The price is kept whole at the cost of the width.
    QTest::newRow("full line") << QStringLiteral("12.50") << long47 << 47 << long47 + QStringLiteral("12.50");
    QTest::newRow("exact fit") << QStringLiteral("12.50") << QStringLiteral("ABCDE") << 10 << QStringLiteral("ABCDE12.50");
    // 6 + 5 = 11 is one more than the width, so the padding would be -1; the expected result is
    // plain joining. The neighbouring row, 5 + 5 = 10, is the last case that fits exactly.
    QTest::newRow("one too long") << QStringLiteral("12.50") << QStringLiteral("ABCDEF") << 10
                                  << QStringLiteral("ABCDEF12.50");
}

void TestPrinting::insertposstr()
{
    QFETCH(QString, ins);
    QFETCH(QString, str);
    QFETCH(int, n);
    QFETCH(QString, out);
    QCOMPARE(Utility::insertposstr(ins, str, n), out);
}

void TestPrinting::numeroPedido_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("shown");
    // The shown number cycles from 1 to 1000. It behaves like id modulo 1000 with a remainder of 0
    // shown as 1000: 1001 leaves 1, 123456 leaves 456, while 1000 and 2000 both show 1000. Two
    // orders whose ids lie 1000 apart therefore show the same number.
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("999") << 999 << 999;
    QTest::newRow("1000") << 1000 << 1000;
    QTest::newRow("1001") << 1001 << 1;
    // Zero takes the same path as the exact thousands: its remainder is 0, so it shows as 1000.
    // The formula (id - 1) % 1000 + 1 would give 0 here in C++, because the remainder of a
    // negative number keeps its sign.
    QTest::newRow("0") << 0 << 1000;
    QTest::newRow("2000") << 2000 << 1000;
    QTest::newRow("123456") << 123456 << 456;
}

void TestPrinting::numeroPedido()
{
    QFETCH(int, id);
    QFETCH(int, shown);
    QCOMPARE(Utility::NumeroPedido(id), shown);
}

void TestPrinting::jobTitle_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    // The accepted values here are single bits, and the lookup is for an exact value. 6, which is
    // 2 + 4, does not name either of its parts but gives erro, as do 0, 128 and negative numbers.
    QTest::newRow("1") << 1 << QStringLiteral("ADMIN");
    QTest::newRow("4") << 4 << QStringLiteral("CAIXA");
    QTest::newRow("64") << 64 << QStringLiteral("GARÇOM");
    QTest::newRow("6") << 6 << QStringLiteral("erro");
    QTest::newRow("0") << 0 << QStringLiteral("erro");
    QTest::newRow("128") << 128 << QStringLiteral("erro");
    QTest::newRow("-1") << -1 << QStringLiteral("erro");
}

void TestPrinting::jobTitle()
{
    QFETCH(int, value);
    QFETCH(QString, name);
    QCOMPARE(Utility::JobTitle(value), name);
}

void TestPrinting::numberFormat_data()
{
    QTest::addColumn<float>("num");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("2.5/3") << 2.5f << 3 << QStringLiteral("2.500");
    QTest::newRow("10/0") << 10.0f << 0 << QStringLiteral("10");
    // The nearest float to 1.005 lies slightly below it, at about 1.004999995, so two decimals
    // give 1.00 and not 1.01. The row ties the result to the float argument; a decimal type would
    // round the other way.
    QTest::newRow("1.005/2") << 1.005f << 2 << QStringLiteral("1.00");
    QTest::newRow("negative") << -3.25f << 2 << QStringLiteral("-3.25");
    // A point is used for decimals and thousands get no separator, whatever the locale of the
    // machine, so the text can be read back as a number.
    QTest::newRow("no grouping") << 12345.5f << 1 << QStringLiteral("12345.5");
}

void TestPrinting::numberFormat()
{
    QFETCH(float, num);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(Utility::NumberFormat(num, decimals), text);
}

void TestPrinting::insertQuote()
{
    // The literal stands for the three characters a, backslash, b. The backslash is replaced by ç
    // and the result is put between double quotes; a null string still gives the pair of quotes,
    // so the output has at least two characters.
    QCOMPARE(Utility::InsertQuote(QStringLiteral("a\\b")), QStringLiteral("\"açb\""));
    QCOMPARE(Utility::InsertQuote(QString()), QStringLiteral("\"\""));
}

// ---- dates ---------------------------------------------------------------------

void TestPrinting::formatDataHora()
{
    // Date and time arrive as bare digits, yyyyMMdd and HHmmss, and come out in day/month/year
    // order: 20220304 reads as 4 March, not as 3 April.
    QCOMPARE(Utility::FormatDataHora(QStringLiteral("20220304"), QStringLiteral("134501")),
             QStringLiteral("04/03/2022 - 13:45:01"));
}

void TestPrinting::convertHoradoDia_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("start");
    // The result is the latest opening time that is not after now. At 17:59 with an 18:00 opening
    // the business day still belongs to the day before, so sales after midnight count to the
    // evening that began them.
    QTest::newRow("before opening") << "2026-03-10 17:59" << "18:00" << "2026-03-09 18:00";
    // The opening minute itself already starts the new day: the comparison includes equality,
    // otherwise a sale at 18:00 sharp would fall into yesterday.
    QTest::newRow("at opening") << "2026-03-10 18:00" << "18:00" << "2026-03-10 18:00";
    QTest::newRow("after opening") << "2026-03-10 23:30" << "18:00" << "2026-03-10 18:00";
    QTest::newRow("midnight") << "2026-03-10 00:00" << "00:00" << "2026-03-10 00:00";
    QTest::newRow("midnight late") << "2026-03-10 23:59" << "00:00" << "2026-03-10 00:00";
    // Going back a day has to use calendar arithmetic. 2026 is no leap year, so the day before 1
    // March is 28 February.
    QTest::newRow("first of month") << "2026-03-01 08:00" << "10:30" << "2026-02-28 10:30";
    // A text that is no time is taken as midnight of the current day, so an unreadable setting
    // gives the calendar day and no error.
    QTest::newRow("not a time") << "2026-03-10 12:00" << "xx" << "2026-03-10 00:00";
}

void TestPrinting::convertHoradoDia()
{
    QFETCH(QString, now);
    QFETCH(QString, hora);
    QFETCH(QString, start);
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    // The clock is pinned before the call because ConvertHoradoDia takes now from it. Both sides
    // are built as local time and compared as seconds since the epoch, so the machine's time zone
    // does not affect the outcome.
    Clock::set(QDateTime::fromString(now, pattern));
    QCOMPARE(Utility::ConvertHoradoDia(hora), QDateTime::fromString(start, pattern).toSecsSinceEpoch());
}

void TestPrinting::horarioAbertura()
{
    // Without a shop row the opening time is an empty string, not a default hour; once the row
    // exists, the text comes back exactly as stored.
    QVERIFY(m_db.clear({QStringLiteral("loja")}));
    QCOMPARE(Utility::ler_horarioabertura(), QString());
    QVERIFY(m_db.exec(QStringLiteral("insert into loja (nome, hora_abertura) values ('Loja', '17:30')")));
    QCOMPARE(Utility::ler_horarioabertura(), QStringLiteral("17:30"));
}

// ---- CPF and CNPJ -----------------------------------------------------------------

void TestPrinting::checarCpf_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valid");
    // Empty and blank input is valid because the number is optional; a caller that needs one has
    // to check for an empty field itself.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("blanks") << QStringLiteral("   ") << true;
    // Worked check: the first nine digits times 10 down to 2 sum to 295, which leaves 9 modulo 11,
    // and 11 - 9 = 2. With that digit added and weights 11 down to 2 the sum is 347, remainder 6,
    // and 11 - 6 = 5. The number does end in 25.
    QTest::newRow("valid") << QStringLiteral("52998224725") << true;
    QTest::newRow("valid with blanks around") << QStringLiteral(" 52998224725 ") << true;
    QTest::newRow("formatted") << QStringLiteral("529.982.247-25") << true;
    QTest::newRow("last digit changed") << QStringLiteral("52998224726") << false;
    QTest::newRow("first check digit changed") << QStringLiteral("52998224715") << false;
    // Ten digits are accepted as a number whose leading zero was lost, for example when it was
    // kept as an integer. Filled up to 01234567890 it gives check digits 9 and 0, the same as the
    // next row.
    QTest::newRow("leading zero lost") << QStringLiteral("1234567890") << true;
    QTest::newRow("leading zero kept") << QStringLiteral("01234567890") << true;
    QTest::newRow("letters") << QStringLiteral("abcdefghijk") << false;
    QTest::newRow("letter inside") << QStringLiteral("5299822472A") << false;
    // Eleven ones satisfy the arithmetic: 54 and 65 both leave 10 modulo 11, which gives check
    // digit 1 twice. Eleven zeros satisfy it too. Repeated digits therefore need a test of their
    // own beside the sums.
    QTest::newRow("all ones") << QStringLiteral("111.111.111-11") << false;
    QTest::newRow("all zeros") << QStringLiteral("00000000000") << false;
    QTest::newRow("too long") << QStringLiteral("529982247250") << false;
    // Points and the hyphen are accepted as formatting, but other symbols are not just skipped.
    // Removing everything that is no digit would make this row valid.
    QTest::newRow("other symbol") << QStringLiteral("529*982*247-25") << false;
}

void TestPrinting::checarCpf()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valid);
    QCOMPARE(Utility::ChecarCPF(cpf), valid);
}

void TestPrinting::checarCnpj_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QString() << true;
    // Worked check: the twelve leading digits with weights 5 4 3 2 9 8 7 6 5 4 3 2 sum to 102,
    // remainder 3, so the first check digit is 11 - 3 = 8. The second pass starts at weight 6 and
    // sums to 120, remainder 10, which gives 1.
    QTest::newRow("valid") << QStringLiteral("11222333000181") << true;
    QTest::newRow("formatted") << QStringLiteral("11.222.333/0001-81") << true;
    QTest::newRow("first check digit changed") << QStringLiteral("11222333000191") << false;
    QTest::newRow("second check digit changed") << QStringLiteral("11222333000182") << false;
    // Twelve digits are filled with zeros on the left to fourteen, 00123456000149, before the
    // check digits are tested. Too few characters are thus repaired, while too many are refused
    // further down.
    QTest::newRow("leading zeros lost") << QStringLiteral("123456000149") << true;
    // A letter counts as its character code minus 48, so A is 17 and E is 21, and digits keep
    // their own value. The first sum is 459, remainder 8, digit 3; the second is 424, remainder 6,
    // digit 5, matching the final 35.
    QTest::newRow("alphanumeric") << QStringLiteral("12ABC34501DE35") << true;
    QTest::newRow("alphanumeric formatted") << QStringLiteral("12.ABC.345/01DE-35") << true;
    QTest::newRow("alphanumeric wrong digit") << QStringLiteral("12ABC34501DE36") << false;
    // Small letters are refused rather than raised to capitals, so a form has to convert its input
    // before asking.
    QTest::newRow("small letters") << QStringLiteral("12abc34501de35") << false;
    // Letters are allowed in the first twelve places only; the two check digits have to be digits.
    QTest::newRow("letter in check digits") << QStringLiteral("12ABC34501DE3A") << false;
    // Zeros throughout give sums of 0 and check digits 0 and 0, so the arithmetic alone would pass
    // them. The refusal has to come from a separate rule.
    QTest::newRow("fourteen zeros") << QStringLiteral("00000000000000") << false;
    QTest::newRow("all equal") << QStringLiteral("11111111111111") << false;
    QTest::newRow("too long") << QStringLiteral("112223330001810") << false;
    QTest::newRow("letters only") << QStringLiteral("abcdefghijklmn") << false;
}

void TestPrinting::checarCnpj()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, valid);
    QCOMPARE(Utility::ChecarCNPJ(cnpj), valid);
}

// ---- search words -------------------------------------------------------------------

void TestPrinting::advancedFilterBindsWords()
{
    // A search is split into words, each becoming one bound value wrapped in percent signs, and
    // the conditions are joined with and. The condition text holds placeholders only: the words
    // must not appear in it, which is what the contains checks below look for.
    const Utility::WordFilter one = Utility::AdvancedFilter(QStringLiteral("pizza grande"), QStringLiteral("item_nome"));
    QCOMPARE(one.values.size(), 2);
    QCOMPARE(one.values.at(0).second, QStringLiteral("%pizza%"));
    QCOMPARE(one.values.at(1).second, QStringLiteral("%grande%"));
    QVERIFY(one.condition.contains(QStringLiteral(" and ")));
    QVERIFY(!one.condition.contains(QStringLiteral("pizza")));
    // The apostrophe separates words, so d'agua gives the two values d and agua and no quote
    // reaches the condition. The search is a little wider than what was typed, since the two parts
    // may stand anywhere in the name.
    const Utility::WordFilter quote = Utility::AdvancedFilter(QStringLiteral("d'agua"), QStringLiteral("item_nome"));
    QCOMPARE(quote.values.size(), 2);
    QVERIFY(!quote.condition.contains(QLatin1Char('\'')));
    // An empty search still gives one condition with the value %%, so the statement around it
    // stays complete and the caller needs no special case for an empty field.
    const Utility::WordFilter empty = Utility::AdvancedFilter(QString(), QStringLiteral("item_nome"));
    QCOMPARE(empty.values.size(), 1);
    QCOMPARE(empty.values.at(0).second, QStringLiteral("%%"));
}

void TestPrinting::advancedFilterFindsRows_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("two words any order") << QStringLiteral("grande pizza") << QStringList{QStringLiteral("Pizza Grande")};
    QTest::newRow("apostrophe splits") << QStringLiteral("d'Agua") << QStringList{QStringLiteral("Pizza d'Agua")};
    QTest::newRow("statement breaker stays a value")
        << QStringLiteral("x' or '1'='1") << QStringList();
    // A percent sign typed by the user is not escaped. The bound value is %100%%, where it acts as
    // one more wildcard, and 100% Suco is the one seeded name that contains 100.
    QTest::newRow("percent keeps its meaning") << QStringLiteral("100%") << QStringList{QStringLiteral("100% Suco")};
    // The expected order puts d'Agua before Grande, which needs a collation that ignores case: by
    // character code, G would sort before d. The row with a NULL name is missing from the list
    // because NULL like '%%' is not true.
    QTest::newRow("empty matches every non-null") << QString()
                                                   << QStringList{QStringLiteral("100% Suco"), QStringLiteral("Pizza d'Agua"),
                                                                  QStringLiteral("Pizza Grande")};
}

void TestPrinting::advancedFilterFindsRows()
{
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    QVERIFY(m_db.clear({QStringLiteral("item")}));
    QSqlQuery insert;
    // The names are bound rather than written into the statement, because Pizza d'Agua contains a
    // quote that would end an SQL literal.
    insert.prepare(QStringLiteral("insert into item (item_nome) values (:n)"));
    for (const QString &name : {QStringLiteral("Pizza Grande"), QStringLiteral("Pizza d'Agua"), QStringLiteral("100% Suco")}) {
        insert.bindValue(QStringLiteral(":n"), name);
        QVERIFY(insert.exec());
    }
    // This row has no name. It shows that an empty search means every item that has a name, not
    // every row of the table.
    QVERIFY(m_db.exec(QStringLiteral("insert into item (item_nome) values (NULL)")));
    const Utility::WordFilter filter = Utility::AdvancedFilter(search, QStringLiteral("item_nome"));
    QSqlQuery query;
    QVERIFY(query.prepare(QStringLiteral("select item_nome from item where ") + filter.condition
                          + QStringLiteral(" order by item_nome")));
    // The order is fixed: the condition goes into the statement text, the statement is prepared,
    // and only then can bind() attach the words to their placeholders.
    filter.bind(query);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    QCOMPARE(names, found);
}

void TestPrinting::twoFiltersInOneStatement()
{
    QVERIFY(m_db.clear({QStringLiteral("item")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into item (item_nome, item_descricao) values ('Pizza Grande', 'com borda'),"
                                     " ('Pizza Grande', 'sem borda'), ('Suco', 'com gelo')")));
    // Two filters share one statement, so their placeholders must differ. With equal names the
    // second bind() would overwrite the values of the first, and pizza would be looked up as com.
    // The names are the same kind of text in both, only the column differs.
    const Utility::WordFilter a = Utility::AdvancedFilter(QStringLiteral("pizza"), QStringLiteral("item_nome"));
    const Utility::WordFilter b = Utility::AdvancedFilter(QStringLiteral("com"), QStringLiteral("item_descricao"));
    QSqlQuery query;
    QVERIFY(query.prepare(QStringLiteral("select item_descricao from item where ") + a.condition + QStringLiteral(" and ")
                          + b.condition));
    a.bind(query);
    b.bind(query);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    // Each of the other rows meets one condition only: sem borda has the right name but not com,
    // and com gelo belongs to Suco. Exactly one row may come back, so a lost filter shows up as a
    // second row.
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("com borda"));
    QVERIFY(!query.next());
}

// ---- files, combos, user switch ---------------------------------------------------

void TestPrinting::clearDirKeepsHiddenAndFolder()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QDir root(tmp.path());
    // The tree has files at three depths and one empty folder, so emptying only the top level, or
    // only folders that hold files, would leave something behind.
    QVERIFY(root.mkpath(QStringLiteral("target/sub/deeper")));
    QVERIFY(root.mkpath(QStringLiteral("target/other")));
    const QString target = root.filePath(QStringLiteral("target"));
    for (const QString &name : {QStringLiteral("target/a.xml"), QStringLiteral("target/b.txt"),
                                QStringLiteral("target/sub/c.xml"), QStringLiteral("target/sub/deeper/d.xml"),
                                QStringLiteral("target/.hidden")}) {
        QFile f(root.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    Utility::clearDir(target);
    QVERIFY(QDir(target).exists());
    // The listing asks for hidden entries explicitly; without that flag the surviving .hidden
    // would not show up and the test could not tell it from a deleted one. What remains is the
    // folder itself and that one file.
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral(".hidden")});
}

void TestPrinting::fileExists()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("lib.so"));
    QVERIFY(!Utility::fileExists(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(Utility::fileExists(file));
    // The path of the directory exists, yet the answer has to be false: a caller asking for a file
    // to load must not be sent to a folder.
    QVERIFY(!Utility::fileExists(tmp.path()));
}

void TestPrinting::loadComboBoxInt()
{
    QSqlQueryModel model;
    // Column 0 carries the text and column 1 the number, matching the two column arguments of
    // LoadComboBoxInt below.
    model.setQuery(QStringLiteral("select 'um', 1 union all select 'dois', 2"));
    QComboBox combo;
    combo.addItem(QStringLiteral("antes"), 0);
    // Filling appends: the entry added beforehand stays at index 0, giving 1 + 2 = 3. A caller
    // that refills a box has to clear it first or the entries double.
    Utility::LoadComboBoxInt(&combo, 0, 1, &model);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(2), QStringLiteral("dois"));
    // The stored data must be of type int itself, not just convertible to one, whatever number
    // type the database driver delivered for the column.
    QCOMPARE(combo.itemData(2).type(), QVariant::Int);
    QCOMPARE(combo.itemData(2).toInt(), 2);
}

void TestPrinting::switchAndRestoreUser()
{
    user_id = 5;
    user_logado = QStringLiteral("ana");
    user_nome = QStringLiteral("Ana");
    user_tipo = Role::Caixa;
    TelegramID = QStringLiteral("77");
    // Restoring without an earlier switch has to change nothing. If it copied the empty saved user
    // back, the person logged in would be lost.
    Utility::RestoreUser();
    QCOMPARE(user_id, 5);
    QCOMPARE(user_logado, QStringLiteral("ana"));

    Utility::SwitchUser(9, QStringLiteral("bia"), QStringLiteral("Bia"), Role::Gerente, 88);
    QCOMPARE(user_id, 9);
    QCOMPARE(user_tipo, int(Role::Gerente));
    // A second switch while one is in force is ignored, so user 9 stays. If it were carried out
    // and saved the current user, Ana's data would be overwritten by Bia's and the restore could
    // not bring her back.
    Utility::SwitchUser(11, QStringLiteral("caio"), QStringLiteral("Caio"), Role::Admin, 99);
    QCOMPARE(user_id, 9);
    Utility::RestoreUser();
    QCOMPARE(user_id, 5);
    QCOMPARE(user_logado, QStringLiteral("ana"));
    QCOMPARE(user_nome, QStringLiteral("Ana"));
    QCOMPARE(user_tipo, int(Role::Caixa));
    QCOMPARE(TelegramID, QStringLiteral("77"));
    // After the restore the saved user is cleared again. That emptied state is what lets a later
    // restore do nothing and a later switch be accepted.
    QCOMPARE(superuser_id, 0);
    QVERIFY(superuser_logado.isEmpty());
}

// ---- CSV, XML, HTML, e-mail ---------------------------------------------------------

void TestPrinting::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("crlf lines") << QByteArray("a;b\r\nc;d\r\ne;f\r\n")
                                << QList<QStringList>{{"a", "b"}, {"c", "d"}, {"e", "f"}};
    // Inside quotes both the separator and a line feed belong to the field, so the file cannot be
    // cut into lines first and split at semicolons afterwards; the reader has to follow the quote
    // state over both.
    QTest::newRow("quoted separator and line feed")
        << QByteArray("\"x;y\nz\";2\n") << QList<QStringList>{{"x;y\nz", "2"}};
    QTest::newRow("doubled quotes") << QByteArray("\"a \"\"b\"\" c\"\n") << QList<QStringList>{{"a \"b\" c"}};
    // Quotes inside an unquoted field do not vanish: the doubled pair is halved to one and stays
    // in the text, giving ab\"c without the backslash.
    QTest::newRow("quote inside stays, doubled halved")
        << QByteArray("ab\"\"c;d\n") << QList<QStringList>{{"ab\"c", "d"}};
    // A quote in the middle of a field still opens a quoted stretch, so the semicolon after b
    // belongs to the field. Unlike quotes at the field's start, these two are kept in the text.
    QTest::newRow("open quote swallows separators")
        << QByteArray("a\"b;c\"d;e\n") << QList<QStringList>{{"a\"b;c\"d", "e"}};
    QTest::newRow("last line without line feed") << QByteArray("a;b\nc;d") << QList<QStringList>{{"a", "b"}, {"c", "d"}};
    // At the end of the file a record is kept if its last field has text, as in the row above, but
    // dropped if the file stops right after a semicolon. A trailing empty field survives only when
    // a line feed follows it.
    QTest::newRow("final semicolon drops record") << QByteArray("a;b\nc;") << QList<QStringList>{{"a", "b"}};
    // Two separators give three empty fields, and an empty line is a record with one empty field,
    // so blank lines are not skipped. An entirely empty file, by contrast, gives no record.
    QTest::newRow("empty fields") << QByteArray(";;\n\n") << QList<QStringList>{{"", "", ""}, {""}};
    QTest::newRow("empty file") << QByteArray() << QList<QStringList>{};
    QTest::newRow("accents utf8") << QByteArray("Pão;Açúcar\n") << QList<QStringList>{{"Pão", "Açúcar"}};
    // A quote that is never closed swallows the rest of the file, line feeds included, and that
    // unfinished record is thrown away. Complete records before it stay.
    QTest::newRow("unterminated quote dropped") << QByteArray("a;b\n\"c;d\n") << QList<QStringList>{{"a", "b"}};
    // "Unicode text" files: UTF-16 with a byte-order mark, in either order.
    const QString unicode = QStringLiteral("João;11 9999\r\nAçaí;€ 5\r\n");
    // The byte-order marks are written by hand, then each character is added as two bytes. For the
    // euro sign, U+20AC, the little-endian file gets AC 20 and the big-endian one 20 AC; the same
    // expected rows serve both.
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (const QChar c : unicode) {
        le += char(c.unicode() & 0xff);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xff);
    }
    const QList<QStringList> unicodeRows{{"João", "11 9999"}, {"Açaí", "€ 5"}};
    QTest::newRow("utf-16 little-endian") << le << unicodeRows;
    QTest::newRow("utf-16 big-endian") << be << unicodeRows;
    // A NUL character ends the text, in UTF-16 as in UTF-8.
    QTest::newRow("utf-16 cut at a NUL") << le + QByteArray("\0\0x\0", 4) << unicodeRows;
    // The explicit length of 9 is needed: built from the literal alone, the array would end at the
    // NUL and hold just the first line, so the row would pass without testing anything.
    QTest::newRow("utf-8 cut at a NUL") << QByteArray("a;b\n\0c;d\n", 9) << QList<QStringList>{{"a", "b"}};
}

// Writes the raw bytes to a file of its own and reads them through the same entry point as the
// program. The file is closed before reading, because bytes still waiting in the buffer would be
// missing from it.
void TestPrinting::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, rows);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("f.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QStandardItemModel model;
    Utility::AnalizarCSV(path, &model);
    QCOMPARE(model.rowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) {
            // The model is as wide as its widest record, so shorter records have no item in the
            // extra columns. Skipping those null items gives each record its own length back; a
            // field that exists but is empty still has an item and counts.
            if (QStandardItem *item = model.item(r, c))
                cells << item->text();
        }
        QCOMPARE(cells, rows.at(r));
    }
    // A second read appends and never picks up the first file's leftovers.
    Utility::AnalizarCSV(path, &model);
    QCOMPARE(model.rowCount(), 2 * rows.size());
}

void TestPrinting::csvMissingFile()
{
    // A file that cannot be opened must leave the model as it was. The row put in beforehand shows
    // that the model is not cleared on the way to the failure.
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("kept")));
    Utility::AnalizarCSV(QStringLiteral("/nonexistent/file.csv"), &model);
    QCOMPARE(model.rowCount(), 1);
}

void TestPrinting::xmlTags()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("CFe"));
    doc.appendChild(root);
    // The arguments after the parent are tag name, text, attribute name and attribute value. The
    // new element is returned, so it can serve as the parent of the next call; the CNPJ tag below
    // is nested that way.
    QDomElement inf = Utility::InsertTagXML(&doc, &root, QStringLiteral("infCFe"), QString(), QStringLiteral("versao"),
                                            QStringLiteral("0.08"));
    Utility::InsertTagXML(&doc, &inf, QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), QString(), QString());
    // An attribute value without an attribute name is dropped. With empty text the element still
    // has to be written as an opening and a closing tag, not in the short form ending in a slash.
    Utility::InsertTagXML(&doc, &inf, QStringLiteral("vazio"), QString(), QString(), QStringLiteral("ignored"));
    // An indent of -1 makes Qt write the document without added line breaks or blanks, so the
    // search for the two adjoining tags cannot fail on formatting.
    const QString xml = doc.toString(-1);
    QVERIFY2(xml.contains(QStringLiteral("<vazio></vazio>")), qPrintable(xml));
    QVERIFY(!xml.contains(QStringLiteral("ignored")));
    QCOMPARE(Utility::ReadTagAtribXML(&doc, &root, QStringLiteral("infCFe"), QStringLiteral("versao")),
             QStringLiteral("0.08"));
    // The CNPJ element is not a child of root but of infCFe, so the reading functions search the
    // whole tree below the given element. A missing tag and a missing attribute both read as an
    // empty string and cannot be told apart from an empty value.
    QCOMPARE(Utility::ReadTagTextXML(&doc, &root, QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
    QCOMPARE(Utility::ReadTagTextXML(&doc, &root, QStringLiteral("nada")), QString());
    QCOMPARE(Utility::ReadTagAtribXML(&doc, &root, QStringLiteral("CNPJ"), QStringLiteral("x")), QString());
    // root itself is not searched
    QCOMPARE(Utility::ReadTagTextXML(&doc, &root, QStringLiteral("CFe")), QString());
}

void TestPrinting::htmlTags()
{
    // The attribute value is put between double quotes and the tag is left open. The calls below
    // show that an empty attribute name and value add nothing, not even a blank before the closing
    // bracket.
    QCOMPARE(Utility::OpenTag(QStringLiteral("table"), QString(), QStringLiteral("border"), QStringLiteral("0")),
             QStringLiteral("<table border=\"0\">"));
    QCOMPARE(Utility::InsertTag(QStringLiteral("td"), QStringLiteral("5"), QString(), QString()),
             QStringLiteral("<td>5</td>"));
    QCOMPARE(Utility::CloseTag(QStringLiteral("tr")), QStringLiteral("</tr>"));
}

void TestPrinting::email_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valid");
    // The part after the last point needs two to four letters: br and info pass, c and abcde do
    // not. Longer endings are refused even though such domains exist, so widening the rule means
    // changing these rows too.
    QTest::newRow("one-letter local") << QStringLiteral("a@contador.com") << true;
    QTest::newRow("capitals") << QStringLiteral("Fulano.Silva@Escritorio.COM.BR") << true;
    QTest::newRow("four letters") << QStringLiteral("x@y.info") << true;
    QTest::newRow("one letter label") << QStringLiteral("x@y.c") << false;
    QTest::newRow("five letters") << QStringLiteral("x@y.abcde") << false;
    // Blanks around the address make it invalid; they are not trimmed here, so a form has to do so
    // before the check.
    QTest::newRow("blank before") << QStringLiteral(" x@y.com") << false;
    QTest::newRow("blank after") << QStringLiteral("x@y.com ") << false;
    QTest::newRow("no at") << QStringLiteral("contador.com") << false;
}

void TestPrinting::email()
{
    QFETCH(QString, email);
    QFETCH(bool, valid);
    QCOMPARE(Utility::isValidEmail(email), valid);
}

// ---- item table and line groups ------------------------------------------------------

void TestPrinting::comparaItens_data()
{
    // Rows: group time stamp, note, price row, line price.
    QTest::addColumn<QStringList>("rows");
    // In each row the lines stamped 100 form one group and those stamped 200 the other; the
    // expected flag says whether the two groups hold the same things.
    QTest::addColumn<bool>("equal");
    QTest::newRow("one line each, same") << QStringList{"100|sem sal|7|10.50", "200|sem sal|7|10.50"} << true;
    QTest::newRow("notes differ in case") << QStringList{"100|sem sal|7|10.50", "200|Sem sal|7|10.50"} << false;
    QTest::newRow("other price row") << QStringList{"100||7|10.50", "200||8|10.50"} << false;
    // Prices are compared as text, so 10.50 and 10.5 count as different although the amounts are
    // equal. Both groups must have their prices written with the same number of decimals.
    QTest::newRow("other line price") << QStringList{"100||7|10.50", "200||7|10.5"} << false;
    // The first two lines agree and only the third has no partner, so a comparison that stopped at
    // the end of the shorter group would wrongly call them equal.
    QTest::newRow("two and three lines")
        << QStringList{"100||7|5", "100||8|5", "200||7|5", "200||8|5", "200||9|5"} << false;
    QTest::newRow("two lines each, same")
        << QStringList{"100||7|5", "100|x|8|6", "200||7|5", "200|x|8|6"} << true;
}

void TestPrinting::comparaItens()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, equal);
    QStringList selects;
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        // The column positions are what the comparison reads: 2 is the group stamp, 7 the note, 9
        // the price row and 10 the price; the rest is filler. All four values go in through one
        // arg() call, which replaces them in a single pass, so text from one value is not taken
        // for a place marker of the next.
        selects << QStringLiteral("select 0,0,%1,1,'i','m','t','%2',1,%3,'%4'").arg(f[0], f[1], f[2], f[3]);
    }
    QSqlQueryModel model;
    model.setQuery(selects.join(QStringLiteral(" union all ")));
    QCOMPARE(model.rowCount(), rows.size());
    // The number of lines in group 100 is counted independently from the test rows by their
    // prefix, so NumSelItem is checked for one-line and two-line groups alike.
    QCOMPARE(Utility::NumSelItem(100, &model), int(std::count_if(rows.begin(), rows.end(), [](const QString &r) {
                 return r.startsWith(QStringLiteral("100|"));
             })));
    QCOMPARE(Utility::ComparaItens(100, 200, &model), equal);
}

void TestPrinting::insertItemTableWidget()
{
    seedCatalogue();
    QVERIFY(m_db.clear({QStringLiteral("promocao"), QStringLiteral("feriado")}));
    const int calabresa = m_db.scalar(QStringLiteral("select id_cardapio from cardapio where id_preco=1")).toInt();
    const int cola = m_db.scalar(QStringLiteral("select id_cardapio from cardapio where id_preco=4")).toInt();
    QTableWidget table;
    // Quantities and notes are matched by table row, not by position in the id list. The unknown
    // id 99999 adds no row and uses up nothing, so Cola becomes row 1 and takes quantity 3 and the
    // note gelada; the 7 is never used.
    Utility::InsertItemTableWidget({calabresa, 99999, cola}, {2, 3, 7}, {QString(), QStringLiteral("gelada")}, &table);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.columnCount(), 12);
    QCOMPARE(table.horizontalHeaderItem(6)->text(), QStringLiteral("Vl Unit"));
    QVERIFY(table.isColumnHidden(1));
    QVERIFY(table.isColumnHidden(9));
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("2"));
    QCOMPARE(table.item(0, 1)->text(), QString::number(calabresa));
    QCOMPARE(table.item(0, 3)->text(), QStringLiteral("Calabresa"));
    QCOMPARE(table.item(0, 6)->text(), QStringLiteral("50.00"));
    QCOMPARE(table.item(0, 10)->text(), QStringLiteral("100"));
    QCOMPARE(table.item(0, 11)->text(), QString());
    // Line total is quantity times unit price: 3 x 6 = 18 for Cola, and 2 x 50 = 100 for Calabresa
    // above. The total has no fixed decimals, while the unit price in column 6 is written with
    // two.
    QCOMPARE(table.item(1, 10)->text(), QStringLiteral("18"));
    QCOMPARE(table.item(1, 11)->text(), QStringLiteral("gelada"));
    // The unit price may be selected but not edited. The flags are compared as a whole, so an
    // extra one such as editable would fail the test.
    QCOMPARE(table.item(0, 6)->flags(), Qt::ItemFlags(Qt::ItemIsSelectable));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(table.itemDelegateForColumn(6)));
    QVERIFY(qobject_cast<SpinBoxDelegate *>(table.itemDelegateForColumn(0)));
}

void TestPrinting::insertItemTableWidgetHappyHour()
{
    seedCatalogue();
    QVERIFY(m_db.clear({QStringLiteral("promocao"), QStringLiteral("feriado")}));
    QVERIFY(m_db.exec(QStringLiteral("update preco set promocao=39.9 where id_preco=1")));
    // The two stamps mean two things at once: the range of days, 1 to 31 March, and the hours
    // within each day, 18:00 to 20:00. 10 March at 20:01 lies between the two stamps as moments,
    // yet is expected at the normal price because the hour is past.
    const QDateTime from(QDate(2026, 3, 1), QTime(18, 0));
    const QDateTime to(QDate(2026, 3, 31), QTime(20, 0));
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, diaSemana, startDate, endDate) "
                                     "values (1, 2, 127, %1, %2)").arg(from.toSecsSinceEpoch()).arg(to.toSecsSinceEpoch())));
    const int calabresa = m_db.scalar(QStringLiteral("select id_cardapio from cardapio where id_preco=1")).toInt();
    // The pairs give the time and the expected price. 20:00 itself still has the lower price, one
    // minute later it is gone, and in April the hour fits but the date does not.
    const QStringList prices = {QStringLiteral("2026-03-10 19:00|39.90"), QStringLiteral("2026-03-10 20:00|39.90"),
                                QStringLiteral("2026-03-10 20:01|50.00"), QStringLiteral("2026-04-10 19:00|50.00")};
    for (const QString &c : prices) {
        // The clock is set before the line is added, since the price is chosen at that moment.
        // Each case uses a fresh table so that row 0 is the line just added.
        Clock::set(QDateTime::fromString(c.section(QLatin1Char('|'), 0, 0), QStringLiteral("yyyy-MM-dd HH:mm")));
        QTableWidget table;
        Utility::InsertItemTableWidget({calabresa}, {}, {}, &table);
        QCOMPARE(table.item(0, 6)->text(), c.section(QLatin1Char('|'), 1));
    }
    // No happy hour on a holiday.
    QVERIFY(m_db.exec(QStringLiteral("insert into feriado (data, descricao) values ('10/03', 'Feriado')")));
    // The same moment gave 39.90 in the first case above; only the holiday row has changed. That
    // row holds day and month without a year, 10/03.
    Clock::set(QDateTime(QDate(2026, 3, 10), QTime(19, 0)));
    QTableWidget table;
    Utility::InsertItemTableWidget({calabresa}, {}, {}, &table);
    QCOMPARE(table.item(0, 6)->text(), QStringLiteral("50.00"));
}

void TestPrinting::insertItemTableWidgetHolidaysUnread_data()
{
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<double>("happyHour"); // the entry's happy-hour price
    QTest::addColumn<QString>("preco");    // what the line takes
    QTest::addColumn<bool>("avisa");
    // Whether today is a holiday is not known: inside the window the line
    // takes the lower of the two prices, and the operator is told.
    QTest::newRow("inside the window") << QTime(19, 0) << 39.9 << "39.90" << true;
    QTest::newRow("outside the window") << QTime(21, 0) << 39.9 << "50.00" << false;
    // A happy-hour price above the normal one is never taken unknowing.
    QTest::newRow("dearer happy hour") << QTime(19, 0) << 55.0 << "50.00" << true;
    // With equal prices the unread holiday list makes no difference to the line, so no message is
    // due although the hour is inside the window. Outside the window the question does not come up
    // either.
    QTest::newRow("same price") << QTime(19, 0) << 50.0 << "50.00" << false;
}

void TestPrinting::insertItemTableWidgetHolidaysUnread()
{
    QFETCH(QTime, hora);
    QFETCH(double, happyHour);
    QFETCH(QString, preco);
    QFETCH(bool, avisa);
    seedCatalogue();
    QVERIFY(m_db.clear({QStringLiteral("promocao"), QStringLiteral("feriado")}));
    QVERIFY(m_db.exec(QStringLiteral("update preco set promocao=%1 where id_preco=1").arg(happyHour)));
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, diaSemana, startDate, endDate) "
                                     "values (1, 2, 127, %1, %2)")
                          .arg(QDateTime(QDate(2026, 3, 1), QTime(18, 0)).toSecsSinceEpoch())
                          .arg(QDateTime(QDate(2026, 3, 31), QTime(20, 0)).toSecsSinceEpoch())));
    const int calabresa = m_db.scalar(QStringLiteral("select id_cardapio from cardapio where id_preco=1")).toInt();
    const int cola = m_db.scalar(QStringLiteral("select id_cardapio from cardapio where id_preco=4")).toInt();
    Clock::set(QDateTime(QDate(2026, 3, 10), hora));
    // The recorder has to exist before the call, because the message is raised while the line is
    // being added.
    MessageRecorder messages;
    QTableWidget table;
    {
        // The holiday table is out of reach only inside this block. Both items are added there in
        // one call, so the test can see that the trouble affects the line with a happy hour and
        // leaves the other alone.
        TestHelpers::HideTable semFeriados(QStringLiteral("feriado"));
        QVERIFY(semFeriados.ok());
        Utility::InsertItemTableWidget({calabresa, cola}, {}, {}, &table);
    }
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.item(0, 6)->text(), preco);
    // An entry without a happy hour is not touched by the question.
    QCOMPARE(table.item(1, 6)->text(), QStringLiteral("6.00"));
    const QString aviso = QStringLiteral(
        "Não foi possível ler a lista de feriados: não se sabe se hoje é feriado, dia sem Happy Hour.\nCalabresa: "
        "entrou com o menor preço, entre o normal e o de Happy Hour. Se hoje for feriado, o preço certo é o normal.");
    // One message is expected, and it names Calabresa alone. The comparison covers the whole list,
    // so a second message for the same line, or one mentioning Cola, would fail as well.
    QCOMPARE(messages.texts(), avisa ? QStringList{aviso} : QStringList());
}

void TestPrinting::insertListTableWidget()
{
    seedCatalogue();
    QSqlQueryModel model;
    // InsertListTableWidget reads this model by position: id, code, name, description, kind, unit
    // price, then group, a number, size and a last column. Ordering by id_cardapio matters to the
    // test too, as rows 0 and 1 are taken to be Calabresa and Mussarela.
    model.setQuery(QStringLiteral("select id_cardapio, preco.id, item_nome, item_descricao, 'Pizza', preco.preco, "
                                  "cardapio.id_menu, 1, 'Grande', 0 from cardapio join preco on cardapio.id_preco=preco.id_preco "
                                  "join item on preco.id_item=item.id_item order by id_cardapio"));
    const int first = model.record(0).value(0).toInt();
    const int second = model.record(1).value(0).toInt();
    QTableWidget table;
    // An empty selection returns false and leaves the table without rows, so a caller can pass on
    // whatever was chosen without checking it first.
    QVERIFY(!Utility::InsertListTableWidget(nullptr, {}, &model, &table));
    QCOMPARE(table.rowCount(), 0);
    // The same id twice becomes one line with quantity 2 and total 2 x 50 = 100, not two lines.
    QVERIFY(!Utility::InsertListTableWidget(nullptr, {first, first}, &model, &table));
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("2"));
    QCOMPARE(table.item(0, 10)->text(), QStringLiteral("100"));
    QCOMPARE(table.item(0, 11)->text(), QString());
    // A later call adds to the table instead of starting over: the first line stays and Mussarela
    // becomes row 1.
    QVERIFY(Utility::InsertListTableWidget(nullptr, {second}, &model, &table));
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.item(1, 3)->text(), QStringLiteral("Mussarela"));
    QCOMPARE(table.item(1, 2)->flags(), Qt::ItemFlags(Qt::ItemIsSelectable));
}

void TestPrinting::lineValuesToTheCent_data()
{
    QTest::addColumn<QString>("preco");
    QTest::addColumn<int>("vezes");
    QTest::addColumn<QString>("valor");
    // Amounts go through decimal rounding on their way to text. In double arithmetic 3 x 0.1 is
    // 0.30000000000000004, and the line must read 0.3. Trailing zeros are not written, hence 60
    // and not 60.00 further down.
    QTest::newRow("0,10 x 3") << "0.10" << 3 << "0.3";
    QTest::newRow("33,33 x 3") << "33.33" << 3 << "99.99";
    QTest::newRow("0,07 x 7") << "0.07" << 7 << "0.49";
    QTest::newRow("whole") << "30.00" << 2 << "60";
    // Six significant digits showed 12345.7: the centavo was lost.
    QTest::newRow("large keeps its centavos") << "12345.67" << 1 << "12345.67";
    // The doubled amount has six digits before the point, so a conversion limited to six
    // significant digits would drop both decimals and show 108642.
    QTest::newRow("large times two") << "54321.09" << 2 << "108642.18";
}

void TestPrinting::lineValuesToTheCent()
{
    QFETCH(QString, preco);
    QFETCH(int, vezes);
    QFETCH(QString, valor);
    // The add-ons list layout: id, code, name, description, kind, price, ...
    QSqlQueryModel model;
    // The price is put into the statement without quotes, so the database returns it as a number,
    // as the real list does, and not as text.
    model.setQuery(QStringLiteral("select 1, '101', 'Borda', '', 'Pizza', %1, 1, 1, 'Grande', 0").arg(preco));
    // A failed statement would leave the model empty and show up later as a puzzling row count;
    // checking here names the real cause.
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QTableWidget table;
    QList<int> ids;
    // The quantity is expressed by repeating the id, since this function takes no list of
    // quantities. The single resulting line has to carry the repeat count in column 0.
    for (int i = 0; i < vezes; ++i)
        ids << 1;
    (void)Utility::InsertListTableWidget(nullptr, ids, &model, &table);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QString::number(vezes));
    QCOMPARE(table.item(0, 10)->text(), valor);
}

// ---- the real confirmation box and system printing ---------------------------------

void TestPrinting::confirmBoxEscapeIsNao()
{
    // Taking the answerer away makes confirm_btn show its real message box, which is what this
    // test is about. The box then waits for input, so something has to be prepared beforehand to
    // answer it.
    Utility::setMessageAnswerer(nullptr);
    QString title;
    bool closedByEscape = false;
    // confirm_btn does not return until the box is closed, but the box runs an event loop of its
    // own in which this timer fires. Holding the local variables by reference works because this
    // function is still waiting in that call when the lambda runs.
    QTimer::singleShot(50, [&title, &closedByEscape]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Escape);
        // Whether Escape closed the box is recorded at once, before the fallback below can close
        // it by a click. Without this flag both ways would end in the same false result.
        closedByEscape = !box->isVisible();
        // Should Escape not close it, do not hang the run.
        if (!closedByEscape) {
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == QStringLiteral("Não"))
                    b->click();
            }
        }
    });
    QVERIFY(!Utility::confirm_btn(QStringLiteral("Apagar"), QStringLiteral("Confirma?")));
    QCOMPARE(title, QStringLiteral("Apagar"));
    QVERIFY(closedByEscape);
}

void TestPrinting::confirmBoxSimIsTrue()
{
    Utility::setMessageAnswerer(nullptr);
    QStringList captions;
    // Same arrangement as in the Escape test, but the captions are collected before the click,
    // while the box is certain to be open.
    QTimer::singleShot(50, [&captions]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *b : box->buttons())
            captions << b->text();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QStringLiteral("Sim"))
                b->click();
        }
    });
    QVERIFY(Utility::confirm_btn(QStringLiteral("Apagar"), QStringLiteral("Confirma?")));
    // The order of buttons in a message box depends on the platform's style, so the captions are
    // sorted before they are compared.
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
}

void TestPrinting::impressaoNeverBlocks()
{
    // Without system printers nothing happens; with some, the dialog that
    // asks for one is cancelled and nothing is printed.
    bool dialogShown = false;
    // The handler is set up before the call because the print dialog blocks the caller until it is
    // closed. It rejects the dialog, so nothing is sent to a printer.
    whenModal<QPrintDialog>([&dialogShown](QPrintDialog *dialog) {
        dialogShown = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Imprimir Nota"));
        dialog->reject();
    }, 2000);
    Utility::Impressao(QStringLiteral("<b>teste</b>"), QString(), true, nullptr);
    // The expected value depends on the machine: the dialog must appear exactly when the system
    // lists at least one printer. The test is therefore meaningful with and without printers
    // installed.
    QCOMPARE(dialogShown, !QPrinterInfo::availablePrinters().isEmpty());
}

// ---- printer choice boxes ------------------------------------------------------------

void TestPrinting::printerButtonAndRoutes()
{
    // A route joins a button number and a workstation to a printer. The first printer has
    // different system and shown names, which lets the test tell where each of the two is used.
    QVERIFY(m_db.clear({QStringLiteral("impressoras"), QStringLiteral("lugar_prt")}));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values "
        "('Cozinha', 'Cozinha Quente', 'cozinha1', '/dev/usb/lp0:4', 6), ('Caixa', 'Caixa', 'caixa1', ':1', 0)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::ImpressorasCadastradas(nullptr, &model));
    QCOMPARE(model.rowCount(), 2);
    QComboBox combo;
    // The call does two jobs: it fills the box and returns the route as system name, colon,
    // workstation. Without a route the name is empty and the workstation is the local one, hence
    // :caixa1. The box has one entry more than there are printers, because entry 0 means do not
    // print.
    QCOMPARE(Utility::PrinterButton(15, &model, &combo), QStringLiteral(":caixa1"));
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QStringLiteral("Não Imprimir"));
    QCOMPARE(combo.itemText(1), QStringLiteral("Cozinha Quente:cozinha1"));
    QCOMPARE(combo.currentIndex(), 0);

    combo.setCurrentIndex(1);
    // Entry 1 of the box stands for row 0 of the model, shifted by the entry for not printing. The
    // return value is the id of the chosen printer, column 0 of that row.
    QCOMPARE(QueryUtility::SetarImpressora(nullptr, 15, &combo, hostname), model.record(0).value(0).toString());
    QCOMPARE(QueryUtility::ProcuraImpressora(15, hostname), QStringLiteral("Cozinha"));
    // Routes belong to one workstation: the same button asked for from another one has no printer,
    // and the answer is an empty name.
    QCOMPARE(QueryUtility::ProcuraImpressora(15, QStringLiteral("outro")), QString());
    // The string names the printer's own workstation, not the one routing it.
    QCOMPARE(Utility::PrinterButton(15, &model, &combo), QStringLiteral("Cozinha:cozinha1"));
    QCOMPARE(combo.currentIndex(), 1);

    // "Não Imprimir" deletes the route...
    combo.setCurrentIndex(0);
    QueryUtility::SetarImpressora(nullptr, 15, &combo, hostname);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from lugar_prt")).toInt(), 0);
    // ...and with no route stores one that routes nowhere.
    QueryUtility::SetarImpressora(nullptr, 15, &combo, hostname);
    // An id of 0 marks a button that was set not to print. Looking it up gives an empty name, just
    // as a missing row does, so callers need not tell the two apart.
    QCOMPARE(m_db.scalar(QStringLiteral("select id_impressora from lugar_prt")).toInt(), 0);
    QCOMPARE(QueryUtility::ProcuraImpressora(15, hostname), QString());
}

// ---- printer registry -------------------------------------------------------------------

void TestPrinting::registryInsertsAndValidates()
{
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    MessageRecorder messages;
    Impressoras dlg;
    // The dialog is built first and given its values in a second step; the tests that use the
    // registry make both calls before touching a widget.
    dlg.SetValues(nullptr);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Impressoras do sistema"));
    auto *name = child<QLineEdit>(&dlg, "lineEdit_printername");
    auto *host = child<QLineEdit>(&dlg, "lineEdit_hostname");
    auto *path = child<QLineEdit>(&dlg, "lineEdit_path");
    auto *model = child<QComboBox>(&dlg, "comboBox_modelo");
    QCOMPARE(model->count(), 7);
    QCOMPARE(model->itemText(6), QStringLiteral("Epson TM-T20"));

    // Saving an untouched form has to end in a message and write no row, which the count below
    // confirms.
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Nenhuma impressora selecionada")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Atualizar Impressoras")});
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from impressoras")).toInt(), 0);

    // A name and no device: a system printer.
    name->setText(QStringLiteral("HP_Escritorio"));
    // This button copies the name of the local workstation into the host field, saving the
    // operator from typing it.
    child<QPushButton>(&dlg, "pushButton_cadHost")->click();
    QCOMPARE(host->text(), QStringLiteral("caixa1"));
    child<QCheckBox>(&dlg, "checkBox_principal")->setChecked(true);
    child<QCheckBox>(&dlg, "checkBox_gaveta")->setChecked(true);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    // The path column joins device and roles with a colon. No device and the Cupom box alone give
    // :1, since that box has the value 1. concat_ws puts the row into one string for a single
    // comparison; it leaves out NULL columns, so a value stored as NULL would shorten the text and
    // be noticed.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', nome_sistema, printer_name, hostname, path, fabricante, modelo, gaveta) from impressoras")),
             QStringList{QStringLiteral("HP_Escritorio|HP_Escritorio|caixa1|:1|0|Sistema|1")});

    // No mask box ticked stores ":0"; the form was reset by the save.
    QVERIFY(name->text().isEmpty());
    QVERIFY(!child<QCheckBox>(&dlg, "checkBox_gaveta")->isChecked());
    name->setText(QStringLiteral("Bar"));
    host->setText(QStringLiteral("bar1"));
    path->setText(QStringLiteral("/dev/usb/lp1"));
    model->setCurrentIndex(3);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    // The index of the chosen model is stored as fabricante and its caption as modelo, here 3 and
    // Bematech. The order of the entries in the box is thus part of the stored data and cannot be
    // changed freely.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', path, fabricante, modelo) from impressoras where nome_sistema='Bar'")),
             QStringList{QStringLiteral("/dev/usb/lp1:0|3|Bematech")});

    auto *table = child<QTableWidget>(&dlg, "tableWidget_impressoras");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 8);
    // Columns 2 and 5 stay in the table but out of sight. Column 7, read below, shows the drawer
    // flag as Sim or Não instead of 1 or 0.
    QVERIFY(table->isColumnHidden(2));
    QVERIFY(table->isColumnHidden(5));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Nome Sistema"));
    QCOMPARE(table->item(0, 7)->text(), QStringLiteral("Sim"));
    QCOMPARE(table->item(1, 7)->text(), QStringLiteral("Não"));
}

void TestPrinting::registryFailedSaveIsReported()
{
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    // Inserts into the table are made to fail from here on, after the dialog has loaded normally,
    // so the failure hits the save and not the opening.
    Refuse refuse(QStringLiteral("impressoras"), Refuse::Insert);
    QVERIFY(refuse.ok());
    auto *name = child<QLineEdit>(&dlg, "lineEdit_printername");
    name->setText(QStringLiteral("Cozinha"));
    child<QLineEdit>(&dlg, "lineEdit_hostname")->setText(QStringLiteral("caixa1"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    // Writing is allowed again before the results are compared. A failed comparison leaves the
    // function, and the second save further down needs a table that accepts rows.
    refuse.drop();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro ao gravar a impressora!")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Atualizar Impressoras")});
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from impressoras")).toInt(), 0);
    // After a failed save the form keeps what was typed. That is what makes the next click enough
    // to save the printer without entering anything again.
    QCOMPARE(name->text(), QStringLiteral("Cozinha"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from impressoras where nome_sistema='Cozinha'")).toInt(), 1);
}

void TestPrinting::registrySelectsAndUpdates()
{
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante, modelo, gaveta)"
                                     " values ('Cozinha', 'Cozinha', 'coz', '/dev/usb/lp0:6', 6, 'Epson TM-T20', 1)")));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    auto *table = child<QTableWidget>(&dlg, "tableWidget_impressoras");
    table->selectRow(0);
    // selectRow() marks the row but sends no clicked signal, so the dialog would not load the
    // printer. The slot is called by its name instead, and the returned flag shows that the name
    // still exists.
    QVERIFY(QMetaObject::invokeMethod(&dlg, "on_tableWidget_impressoras_clicked", Q_ARG(QModelIndex, table->model()->index(0, 1))));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_printername")->text(), QStringLiteral("Cozinha"));
    // The stored path /dev/usb/lp0:6 is taken apart on loading: the device goes into the field,
    // and 6 = 2 + 4 ticks Chapa and Cozinha while Cupom and Bebidas stay clear.
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_path")->text(), QStringLiteral("/dev/usb/lp0"));
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_modelo")->currentIndex(), 6);
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_gaveta")->isChecked());
    QVERIFY(!child<QCheckBox>(&dlg, "checkBox_principal")->isChecked());
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_chapa")->isChecked());
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_cozinha")->isChecked());
    QVERIFY(!child<QCheckBox>(&dlg, "checkBox_bebidas")->isChecked());

    // Renaming keeps the system name.
    child<QLineEdit>(&dlg, "lineEdit_printername")->setText(QStringLiteral("Cozinha Nova"));
    child<QCheckBox>(&dlg, "checkBox_bebidas")->setChecked(true);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(messages.count(), 0);
    // Adding Bebidas, which is worth 8, turns the mask from 6 into 14. The system name stays
    // Cozinha because that is the name the printer was registered under; only the shown name
    // follows the edit.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', nome_sistema, printer_name, path, gaveta) from impressoras")),
             QStringList{QStringLiteral("Cozinha|Cozinha Nova|/dev/usb/lp0:14|1")});
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Cozinha"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Cozinha Nova"));
}

void TestPrinting::registryPathForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("mask");
    // A path without a colon has no roles written down; it counts as a coupon printer, mask 1, and
    // the whole text is the device.
    QTest::newRow("no colon counts as mask 1") << QStringLiteral("COM1") << QStringLiteral("COM1") << 1;
    // The roles follow the last colon: a device typed with one keeps it.
    QTest::newRow("two colons") << QStringLiteral("127.0.0.1:39173:5") << QStringLiteral("127.0.0.1:39173") << 5;
    // An empty device with a mask is a printer reached through the system: 9 = 1 + 8 ticks Cupom
    // and Bebidas.
    QTest::newRow("system printer") << QStringLiteral(":9") << QString() << 9;
    QTest::newRow("network") << QStringLiteral("192.168.0.20/9100:15") << QStringLiteral("192.168.0.20/9100") << 15;
}

void TestPrinting::registryPathForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, device);
    QFETCH(int, mask);
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    QSqlQuery insert;
    insert.prepare(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) "
                                  "values ('P', 'P', 'h', :path, 1)"));
    // The row is inserted directly, past the dialog, because the test covers path forms the save
    // button would not accept.
    insert.bindValue(QStringLiteral(":path"), stored);
    QVERIFY(insert.exec());
    Impressoras dlg;
    dlg.SetValues(nullptr);
    auto *table = child<QTableWidget>(&dlg, "tableWidget_impressoras");
    table->selectRow(0);
    QMetaObject::invokeMethod(&dlg, "on_tableWidget_impressoras_clicked", Q_ARG(QModelIndex, table->model()->index(0, 0)));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_path")->text(), device);
    // The four boxes stand for the bits 1, 2, 4 and 8. The mask 5 therefore ticks Cupom and
    // Cozinha and must leave the other two clear.
    QCOMPARE(child<QCheckBox>(&dlg, "checkBox_principal")->isChecked(), bool(mask & 1));
    QCOMPARE(child<QCheckBox>(&dlg, "checkBox_chapa")->isChecked(), bool(mask & 2));
    QCOMPARE(child<QCheckBox>(&dlg, "checkBox_cozinha")->isChecked(), bool(mask & 4));
    QCOMPARE(child<QCheckBox>(&dlg, "checkBox_bebidas")->isChecked(), bool(mask & 8));
}

void TestPrinting::registryRefusesPathsThatNeverPrint_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    // An address and its port are joined by a slash, not a colon, because the colon divides the
    // device from the roles in the stored path. The row below shows the usual colon form being
    // refused.
    QTest::newRow("network") << QStringLiteral("127.0.0.1/39173") << true;
    QTest::newRow("network with colon") << QStringLiteral("127.0.0.1:39173") << false;
    QTest::newRow("network without port") << QStringLiteral("127.0.0.1/") << false;
    QTest::newRow("network port 0") << QStringLiteral("192.168.0.9/0") << false;
    // A network printer has to be given by its numeric address; a name is refused even with a
    // valid port.
    QTest::newRow("host name") << QStringLiteral("impressora/9100") << false;
    QTest::newRow("usb line printer") << QStringLiteral("/dev/usb/lp0") << true;
    QTest::newRow("parallel line printer") << QStringLiteral("/dev/lp0") << true;
    // The form of the path is judged, not whether the device is there. A printer that is unplugged
    // at the moment can still be registered.
    QTest::newRow("serial device not plugged in") << QStringLiteral("/dev/ttyUSB7") << true;
    QTest::newRow("serial port name") << QStringLiteral("COM3") << true;
    QTest::newRow("bare device name") << QStringLiteral("lp0") << false;
    QTest::newRow("file outside /dev") << QStringLiteral("/etc/passwd") << false;
    // The text begins with /dev/ but leads out of it, so looking at the beginning alone is not
    // enough.
    QTest::newRow("climbing out of /dev") << QStringLiteral("/dev/../etc/passwd") << false;
    QTest::newRow("system printer") << QString() << true;
}

// A path the spooler could never write to is refused when it is saved, with
// the forms that are accepted; the form keeps what was typed.
void TestPrinting::registryRefusesPathsThatNeverPrint()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    child<QLineEdit>(&dlg, "lineEdit_printername")->setText(QStringLiteral("Balcao"));
    child<QLineEdit>(&dlg, "lineEdit_hostname")->setText(QStringLiteral("caixa1"));
    child<QLineEdit>(&dlg, "lineEdit_path")->setText(path);
    child<QCheckBox>(&dlg, "checkBox_principal")->setChecked(true);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from impressoras")).toInt(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(messages.count(), 0);
        // An accepted path is stored as typed, with the roles added: the Cupom box gives :1. The
        // empty path of the system printer is stored as :1 by the same rule.
        QCOMPARE(m_db.scalar(QStringLiteral("select path from impressoras")).toString(), path + QStringLiteral(":1"));
        return;
    }
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Atualizar Impressoras")});
    // value(0) gives an empty string if no message was recorded, so the test then fails at the
    // comparison instead of reading past the end of the list.
    const QString text = messages.texts().value(0);
    QVERIFY2(text.contains(path) && text.contains(QStringLiteral("Formas aceitas")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("192.168.0.50/9100")));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_path")->text(), path);
}

// A saved printer opened again shows its own path (no roles glued on) and,
// saved unchanged, keeps its path, port, roles and drawer.
void TestPrinting::registryReopenedPrinterKeepsPathPortAndRoles()
{
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    child<QLineEdit>(&dlg, "lineEdit_printername")->setText(QStringLiteral("Balcao"));
    child<QLineEdit>(&dlg, "lineEdit_hostname")->setText(QStringLiteral("caixa1"));
    child<QLineEdit>(&dlg, "lineEdit_path")->setText(QStringLiteral("127.0.0.1/39173"));
    child<QComboBox>(&dlg, "comboBox_modelo")->setCurrentIndex(6);
    child<QCheckBox>(&dlg, "checkBox_principal")->setChecked(true);
    child<QCheckBox>(&dlg, "checkBox_cozinha")->setChecked(true);
    child<QCheckBox>(&dlg, "checkBox_gaveta")->setChecked(true);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    // The id is part of the compared row, so saving again has to update this very row. Deleting it
    // and inserting an equal one would give a new id and fail.
    const QString row = QStringLiteral("select concat_ws('|', id_impressora, nome_sistema, printer_name, hostname, path,"
                                       " fabricante, modelo, gaveta) from impressoras");
    const QStringList saved = column(row);
    QCOMPARE(saved.size(), 1);
    // The roles Cupom and Cozinha give 1 + 4 = 5 after the colon. Only the end of the string is
    // compared because the id at its beginning is chosen by the database.
    QVERIFY2(saved.at(0).endsWith(QStringLiteral("|Balcao|Balcao|caixa1|127.0.0.1/39173:5|6|Epson TM-T20|1")),
             qPrintable(saved.at(0)));

    auto *table = child<QTableWidget>(&dlg, "tableWidget_impressoras");
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("127.0.0.1/39173"));
    table->selectRow(0);
    QMetaObject::invokeMethod(&dlg, "on_tableWidget_impressoras_clicked", Q_ARG(QModelIndex, table->model()->index(0, 4)));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_path")->text(), QStringLiteral("127.0.0.1/39173"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(messages.count(), 0);
    QCOMPARE(column(row), saved);
}

void TestPrinting::registryDeletes()
{
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values"
                                     " ('A', 'A', 'h', ':1', 0), ('B', 'B', 'h', ':1', 0)")));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    // In spite of its object name this is the button that deletes the selected printer; the
    // messages checked below confirm it.
    auto *remove = child<QPushButton>(&dlg, "pushButton_detectar_2");
    remove->click();
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Apagar Impressora")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Nenhuma impressora selecionada")});

    auto *table = child<QTableWidget>(&dlg, "tableWidget_impressoras");
    table->selectRow(1);
    QMetaObject::invokeMethod(&dlg, "on_tableWidget_impressoras_clicked", Q_ARG(QModelIndex, table->model()->index(1, 0)));
    messages.clear();
    // The negative answer holds for the next question only. The second click below is answered
    // with yes without any further setting, and it is that one which deletes the row.
    messages.answerNao();
    remove->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma apagar impressora selecionada?")});
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from impressoras")).toInt(), 2);

    messages.clear();
    remove->click();
    QCOMPARE(column(QStringLiteral("select nome_sistema from impressoras")), QStringList{QStringLiteral("A")});
    QCOMPARE(table->rowCount(), 1);
    // Nothing is selected afterwards.
    messages.clear();
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    // Deleting has to forget the selected id as well. Otherwise a save right after it would try to
    // update a row that no longer exists.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Nenhuma impressora selecionada")});
}

void TestPrinting::registryClothingShopKeepsCupom()
{
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    // The shop type has to be set before the dialog is built, because the boxes are laid out for
    // it. init() returns the global to 0 for the next test.
    tipoloja = 1;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    auto *cupom = child<QCheckBox>(&dlg, "checkBox_principal");
    QVERIFY(cupom->isChecked());
    QVERIFY(!cupom->isEnabled());
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_chapa")->isHidden());
    // Saving twice in a row shows that the reset after the first save leaves the locked Cupom box
    // ticked. If the reset cleared it, the second path would end in :0, and the operator could not
    // tick the disabled box again.
    for (const QString &printer : {QStringLiteral("Loja1"), QStringLiteral("Loja2")}) {
        child<QLineEdit>(&dlg, "lineEdit_printername")->setText(printer);
        child<QLineEdit>(&dlg, "lineEdit_path")->setText(QStringLiteral("/dev/usb/lp0"));
        child<QPushButton>(&dlg, "pushButton_salvar")->click();
    }
    QCOMPARE(column(QStringLiteral("select path from impressoras order by id_impressora")),
             (QStringList{QStringLiteral("/dev/usb/lp0:1"), QStringLiteral("/dev/usb/lp0:1")}));
}

void TestPrinting::registryDetectsNothingTwice()
{
    // The system lists whatever printers this machine has (often none); each
    // must be registered once, and printers of other workstations kept.
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    Impressoras dlg;
    dlg.SetValues(nullptr);
    auto *detect = child<QPushButton>(&dlg, "pushButton_detectar");
    detect->click();
    // The number of printers found depends on the machine, so the test keeps the first count and
    // demands the same one after the second run instead of expecting a fixed number.
    const int first = m_db.scalar(QStringLiteral("select count(*) from impressoras")).toInt();
    detect->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from impressoras")).toInt(), first);
    // Detected printers are stored with an empty path, maker 0 and the local workstation. The
    // count looks for rows that break any of the three, so it also holds when no printer was
    // found.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from impressoras where path<>'' or fabricante<>0 or hostname<>'caixa1'"))
                 .toInt(),
             0);
}

void TestPrinting::registryRefusesDuplicateNameOnOneWorkstation_data()
{
    QTest::addColumn<QString>("editing"); // system name of the row opened first, empty for a new printer
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same name, same station") << QString() << "Cozinha" << "caixa1" << true;
    // Names are compared without regard to case. The next row adds that the shown name of an
    // existing printer is taken too, not just its system name.
    QTest::newRow("differing case") << QString() << "COZINHA" << "caixa1" << true;
    QTest::newRow("another's shown name") << QString() << "Cozinha Quente" << "caixa1" << true;
    QTest::newRow("same name, other station") << QString() << "Cozinha" << "caixa2" << false;
    QTest::newRow("new name") << QString() << "Bar" << "caixa1" << false;
    // The check applies to edits as well: moving Balcao from caixa2 to caixa3 meets the other
    // Balcao already there. The name alone is no obstacle, since both exist side by side on
    // different stations.
    QTest::newRow("moved onto a station that has its name") << "Balcao" << "Balcao" << "caixa3" << true;
    QTest::newRow("renamed to a name used elsewhere") << "Balcao" << "Cozinha" << "caixa2" << false;
    QTest::newRow("moved and named as a printer there") << "Balcao" << "Cozinha" << "caixa1" << true;
    // The row being edited is left out of the comparison. If it were included, a printer could not
    // be saved again under its own name.
    QTest::newRow("saved unchanged") << "Balcao" << "Balcao" << "caixa2" << false;
}

void TestPrinting::registryRefusesDuplicateNameOnOneWorkstation()
{
    QFETCH(QString, editing);
    QFETCH(QString, name);
    QFETCH(QString, host);
    QFETCH(bool, refused);
    QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values "
        "('Cozinha', 'Cozinha Quente', 'caixa1', '', 0), ('Balcao', 'Balcao', 'caixa2', '', 0), "
        "('Balcao', 'Balcao', 'caixa3', '', 0)")));
    // A snapshot of names and stations in id order is taken before the save. Comparing it
    // afterwards covers a changed, added or missing row in one step.
    const QString before = column(QStringLiteral(
        "select concat_ws('|', nome_sistema, printer_name, hostname) from impressoras order by id_impressora")).join(';');
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    if (!editing.isEmpty()) {
        auto *table = child<QTableWidget>(&dlg, "tableWidget_impressoras");
        int row = 0;
        // Two rows are called Balcao, so the name does not identify the printer; the station in
        // column 3 has to match too. The row is searched for because the order of the table is not
        // assumed.
        while (row < table->rowCount()
               && !(table->item(row, 0)->text() == editing && table->item(row, 3)->text() == QLatin1String("caixa2")))
            ++row;
        QVERIFY(row < table->rowCount());
        table->selectRow(row);
        QVERIFY(QMetaObject::invokeMethod(&dlg, "on_tableWidget_impressoras_clicked",
                                          Q_ARG(QModelIndex, table->model()->index(row, 1))));
    }
    // The fields are filled after the row was opened. In the other order, opening the row would
    // replace the typed values with the stored ones.
    child<QLineEdit>(&dlg, "lineEdit_printername")->setText(name);
    child<QLineEdit>(&dlg, "lineEdit_hostname")->setText(host);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    const QString after = column(QStringLiteral(
        "select concat_ws('|', nome_sistema, printer_name, hostname) from impressoras order by id_impressora")).join(';');
    if (refused) {
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.sawText(QStringLiteral("Já existe uma impressora \"%1\" na estação \"%2\"").arg(name, host)),
                 qPrintable(messages.texts().join('|')));
        QVERIFY(messages.sawText(QStringLiteral("nada foi gravado")));
        QCOMPARE(after, before);
        // The form keeps what was typed, for another go.
        QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_printername")->text(), name);
    } else {
        QCOMPARE(messages.texts(), QStringList());
        // A save that was not refused must change the snapshot, with one exception: a printer
        // saved under its own name may leave it equal. For a new printer editing is empty, so an
        // unchanged table always fails.
        QVERIFY(after != before || editing == name);
    }
}

// ---- spooler, broker, routes, servers -------------------------------------------------

void TestPrinting::settingsOpeningRewritesTags()
{
    // The config table is empty apart from the spooler mode, so there is neither a stored column
    // width nor a broker address. The global width of 10 is set on purpose, to show that opening
    // the dialog replaces it.
    QVERIFY(m_db.clear({QStringLiteral("config")}));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ModoSpooler, QStringLiteral("2")));
    modoSpooler = 2;
    prtSysNcol = 10;
    Impressoras dlg;
    // Building the dialog is enough to settle the width: box, tag and global all hold 255 before
    // SetValues() is called. Just opening the window therefore writes to the database.
    QCOMPARE(child<QSpinBox>(&dlg, "spinBox_prtsys")->value(), 255);
    QCOMPARE(configValue(ConfigTag::PrtSysNcol), QStringLiteral("255"));
    QCOMPARE(prtSysNcol, 255);
    dlg.SetValues(nullptr);
    // Mode 2 needs a broker address and none is stored, so the dialog falls back to the timed
    // mode. The fallback goes to the tag and the global as well, both becoming 0, so the program
    // does not stay in a mode it cannot run.
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_tempo")->isChecked());
    QVERIFY(!child<QRadioButton>(&dlg, "radioButton_broker")->isEnabled());
    QCOMPARE(configValue(ConfigTag::ModoSpooler), QStringLiteral("0"));
    QCOMPARE(modoSpooler, 0);
    QCOMPARE(child<QLabel>(&dlg, "label_dllTP650")->text(), QStringLiteral("DLL TP 650 não carregada"));

    // The choices on this page have no save button: a click on the mode and a change of the width
    // are each stored at once in both the tag and the global.
    child<QRadioButton>(&dlg, "radioButton_server")->click();
    QCOMPARE(configValue(ConfigTag::ModoSpooler), QStringLiteral("3"));
    QCOMPARE(modoSpooler, 3);
    child<QSpinBox>(&dlg, "spinBox_prtsys")->setValue(48);
    QCOMPARE(configValue(ConfigTag::PrtSysNcol), QStringLiteral("48"));
    QCOMPARE(prtSysNcol, 48);

    // A stored width that is no usable number reads as 255.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrtSysNcol, QStringLiteral("0")));
    Impressoras again;
    QCOMPARE(child<QSpinBox>(&again, "spinBox_prtsys")->value(), 255);
}

void TestPrinting::brokerSaveScramblesPassword()
{
    QVERIFY(m_db.clear({QStringLiteral("config")}));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    child<QLineEdit>(&dlg, "lineEdit_brokerserver")->setText(QStringLiteral("10.0.0.5"));
    child<QLineEdit>(&dlg, "lineEdit_brokerport")->setText(QStringLiteral("5672"));
    child<QLineEdit>(&dlg, "lineEdit_virtualhost")->setText(QStringLiteral("/loja"));
    child<QLineEdit>(&dlg, "lineEdit_brokeruser")->setText(QStringLiteral("loja"));
    auto *pass = child<QLineEdit>(&dlg, "lineEdit_brokerpass");
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    pass->setText(QStringLiteral("s3gredo"));
    // This button saves the five broker fields together, separately from the printer form, which
    // has its own button.
    child<QPushButton>(&dlg, "pushButton_save")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Config Broker Server Ok")});
    QCOMPARE(configValue(ConfigTag::BrokerHost), QStringLiteral("10.0.0.5"));
    QCOMPARE(configValue(ConfigTag::BrokerPort), QStringLiteral("5672"));
    QCOMPARE(configValue(ConfigTag::BrokerVirtualHost), QStringLiteral("/loja"));
    QCOMPARE(configValue(ConfigTag::BrokerUser), QStringLiteral("loja"));
    // The table must not contain the password as typed. The test checks that the text is absent
    // and that revealStored() brings it back, without fixing the scrambled form itself.
    const QString stored = configValue(ConfigTag::BrokerPass);
    QVERIFY(!stored.contains(QStringLiteral("s3gredo")));
    QCOMPARE(SimpleCrypt::revealStored(stored), QStringLiteral("s3gredo"));
    // The broker mode can be chosen only once a broker address is stored; the save enables it
    // without the dialog being opened again.
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_broker")->isEnabled());

    // A second dialog reads from the table and has to show the password turned back. If it showed
    // the stored form, the next save would scramble the scrambled text.
    Impressoras reopened;
    reopened.SetValues(nullptr);
    QCOMPARE(child<QLineEdit>(&reopened, "lineEdit_brokerpass")->text(), QStringLiteral("s3gredo"));
    QVERIFY(child<QRadioButton>(&reopened, "radioButton_broker")->isEnabled());
}

void TestPrinting::brokerSaveIsWholeOrNothing()
{
    QVERIFY(m_db.clear({QStringLiteral("config")}));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    QVERIFY(!child<QRadioButton>(&dlg, "radioButton_broker")->isEnabled());
    // The password, written last, is refused: the four tags before it must not stay.
    Refuse refuse(QStringLiteral("config"), Refuse::Insert, QStringLiteral("new.tag = %1").arg(int(ConfigTag::BrokerPass)));
    QVERIFY(refuse.ok());
    child<QLineEdit>(&dlg, "lineEdit_brokerserver")->setText(QStringLiteral("10.0.0.5"));
    child<QLineEdit>(&dlg, "lineEdit_brokerport")->setText(QStringLiteral("5672"));
    child<QLineEdit>(&dlg, "lineEdit_virtualhost")->setText(QStringLiteral("/loja"));
    child<QLineEdit>(&dlg, "lineEdit_brokeruser")->setText(QStringLiteral("loja"));
    child<QLineEdit>(&dlg, "lineEdit_brokerpass")->setText(QStringLiteral("s3gredo"));
    child<QPushButton>(&dlg, "pushButton_save")->click();
    refuse.drop();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Broker Config")});
    // The broker tags lie between 35 and 39. A count of 0 shows that the four values accepted
    // before the refusal were rolled back and no half of a configuration stays.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from config where tag between 35 and 39")).toInt(), 0);
    QVERIFY(!child<QRadioButton>(&dlg, "radioButton_broker")->isEnabled());
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_brokerserver")->text(), QStringLiteral("10.0.0.5"));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_brokerpass")->text(), QStringLiteral("s3gredo"));

    messages.clear();
    // With writing allowed again, the same form is saved without retyping; it had kept its values
    // through the failure.
    child<QPushButton>(&dlg, "pushButton_save")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Config Broker Server Ok")});
    QCOMPARE(configValue(ConfigTag::BrokerHost), QStringLiteral("10.0.0.5"));
    QCOMPARE(SimpleCrypt::revealStored(configValue(ConfigTag::BrokerPass)), QStringLiteral("s3gredo"));
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_broker")->isEnabled());
}

void TestPrinting::brokerClearedInBrokerModeFallsBackToTempo()
{
    QVERIFY(m_db.clear({QStringLiteral("config")}));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BrokerHost, QStringLiteral("10.0.0.5")));
    // Only the global says broker mode; no mode tag is stored. The radio button being ticked below
    // shows that the dialog goes by the global when an address is present.
    modoSpooler = 2;
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_broker")->isChecked());
    child<QLineEdit>(&dlg, "lineEdit_brokerserver")->clear();
    child<QPushButton>(&dlg, "pushButton_save")->click();
    // Saving an empty address is allowed and reported as a success, but the broker can no longer
    // be used. The dialog therefore has to leave broker mode in the same step and store mode 0.
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_tempo")->isChecked());
    QVERIFY(!child<QRadioButton>(&dlg, "radioButton_broker")->isEnabled());
    QCOMPARE(configValue(ConfigTag::ModoSpooler), QStringLiteral("0"));
    QCOMPARE(modoSpooler, 0);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Config Broker Server Ok")});
}

void TestPrinting::brokerPasswordInTheClearStillReads()
{
    QVERIFY(m_db.clear({QStringLiteral("config")}));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BrokerHost, QStringLiteral("broker")));
    // The password is written straight into the table without scrambling, the way a plain value
    // would stand there. The dialog has to show it unchanged instead of trying to turn it back.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BrokerPass, QStringLiteral("antiga")));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_brokerpass")->text(), QStringLiteral("antiga"));
    child<QPushButton>(&dlg, "pushButton_save")->click();
    // Saving without any edit converts the plain value: afterwards the stored text differs from
    // it, yet revealStored() still gives antiga.
    QVERIFY(configValue(ConfigTag::BrokerPass) != QStringLiteral("antiga"));
    QCOMPARE(SimpleCrypt::revealStored(configValue(ConfigTag::BrokerPass)), QStringLiteral("antiga"));
}

void TestPrinting::routingBoxes()
{
    QVERIFY(m_db.clear({QStringLiteral("impressoras"), QStringLiteral("lugar_prt")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values"
                                     " ('Adm', 'Escritorio', 'gerencia', ':1', 0), ('Mesa', 'Salao', 'caixa1', 'COM1:1', 1)")));
    // Both routes of button 15 lead to the same printer but belong to different workstations, so
    // the test can see that an edit on caixa1 leaves the other one alone.
    const int mesa = m_db.scalar(QStringLiteral("select id_impressora from impressoras where nome_sistema='Mesa'")).toInt();
    QVERIFY(m_db.exec(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (15, 'caixa1', %1),"
                                     " (15, 'outra', %1)").arg(mesa)));
    Impressoras dlg;
    dlg.SetValues(nullptr);
    auto *comanda = child<QComboBox>(&dlg, "comboBox_prtcomanda");
    QCOMPARE(comanda->currentText(), QStringLiteral("Salao:caixa1"));
    auto *admin = child<QComboBox>(&dlg, "comboBox_admin");
    QCOMPARE(admin->currentText(), QStringLiteral("Não Imprimir"));
    QCOMPARE(admin->count(), 3);

    admin->setCurrentIndex(1);
    // Setting the index from code does not send activated(), which Qt reserves for a choice made
    // by the user. The signal is sent by hand, otherwise the route would not be stored.
    emit admin->activated(1);
    // The admin box belongs to button 23. The lookup returns the system name Adm, while the box
    // goes on showing the shown name with its station.
    QCOMPARE(QueryUtility::ProcuraImpressora(23, QStringLiteral("caixa1")), QStringLiteral("Adm"));
    QCOMPARE(admin->currentText(), QStringLiteral("Escritorio:gerencia"));

    comanda->setCurrentIndex(0);
    emit comanda->activated(0);
    QCOMPARE(QueryUtility::ProcuraImpressora(15, QStringLiteral("caixa1")), QString());
    QCOMPARE(comanda->currentText(), QStringLiteral("Não Imprimir"));
    // Another workstation's route stays.
    QCOMPARE(QueryUtility::ProcuraImpressora(15, QStringLiteral("outra")), QStringLiteral("Mesa"));
}

void TestPrinting::servers()
{
    QVERIFY(m_db.clear({QStringLiteral("servidores")}));
    MessageRecorder messages;
    Impressoras dlg;
    dlg.SetValues(nullptr);
    auto *name = child<QLineEdit>(&dlg, "lineEdit_servidor");
    auto *ip = child<QLineEdit>(&dlg, "lineEdit_ip");
    auto *port = child<QLineEdit>(&dlg, "lineEdit_porta");
    auto *save = child<QPushButton>(&dlg, "pushButton_gravar");
    auto *view = child<QTableView>(&dlg, "tableView_servidores");
    QVERIFY(view->isColumnHidden(0));

    child<QPushButton>(&dlg, "pushButton_hostname")->click();
    QCOMPARE(name->text(), QStringLiteral("caixa1"));
    save->click();
    // The button filled in the server name only; address and port are still empty, so nothing may
    // be saved yet.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Obrigatório preencher todos os campos!")});

    messages.clear();
    ip->setText(QStringLiteral("192.168.0"));
    port->setText(QStringLiteral("9100"));
    save->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor corrigir IP para o formato X.X.X.X!")});
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from servidores")).toInt(), 0);

    messages.clear();
    ip->setText(QStringLiteral("1.2.3."));
    save->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor reiniciar programa para iniciar servidor!")});
    QCOMPARE(column(QStringLiteral("select concat_ws('|', hostname, ip, porta) from servidores")),
             QStringList{QStringLiteral("caixa1|1.2.3.|9100")});
    // A successful save empties the form, so the next save would add a server unless a row is
    // opened first.
    QVERIFY(name->text().isEmpty());
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Servidor"));

    // Selecting the row and saving updates it.
    QMetaObject::invokeMethod(&dlg, "on_tableView_servidores_clicked", Q_ARG(QModelIndex, view->model()->index(0, 1)));
    QCOMPARE(ip->text(), QStringLiteral("1.2.3."));
    ip->setText(QStringLiteral("192.168.0.7"));
    save->click();
    // One row with the new address shows an update; an insert would have left the earlier address
    // beside it.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', hostname, ip, porta) from servidores")),
             QStringList{QStringLiteral("caixa1|192.168.0.7|9100")});

    // Deleting with nothing selected asks and only reloads.
    messages.clear();
    child<QPushButton>(&dlg, "pushButton_apagar")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma apagar Dados?")});
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from servidores")).toInt(), 1);

    QMetaObject::invokeMethod(&dlg, "on_tableView_servidores_clicked", Q_ARG(QModelIndex, view->model()->index(0, 1)));
    messages.clear();
    messages.answerNao();
    child<QPushButton>(&dlg, "pushButton_apagar")->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from servidores")).toInt(), 1);
    // The refused question must not drop the selection: the second click deletes the row without
    // it being clicked again. The No held for one question only.
    child<QPushButton>(&dlg, "pushButton_apagar")->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from servidores")).toInt(), 0);
    QCOMPARE(view->model()->rowCount(), 0);
}

// ---- item sectors ------------------------------------------------------------------------

void TestPrinting::prtNameDelegate_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Empty and null values stay empty, while a stored 0 gives three blanks. An item without a
    // setting can thus be told from one whose mask has no role.
    QTest::newRow("empty") << QVariant(QString()) << QString();
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("0") << QVariant(QStringLiteral("0")) << QStringLiteral("   ");
    // The four names, or nothing in their place, are joined by single blanks. 5 = 1 + 4 gives
    // Cupom, an empty place, Cozinha and an empty place, which explains the double blank in the
    // middle and the one at the end.
    QTest::newRow("5") << QVariant(QStringLiteral("5")) << QStringLiteral("Cupom  Cozinha ");
    // Only the four lowest bits have names; the higher ones in 255 add nothing to the text.
    QTest::newRow("255") << QVariant(QStringLiteral("255")) << QStringLiteral("Cupom Chapa Cozinha Bebidas");
}

void TestPrinting::prtNameDelegate()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    PrtNameDelegate delegate;
    QCOMPARE(delegate.displayText(value, QLocale()), text);
}

// Builds the menu the catalogue tests rely on. Price row 5 is inactive, so Pizzas lists three
// entries and not four; Sem grupo has no price and is on no menu. The cean column holds the
// printer mask of an item, and Calabresa starts at 255 so that a change can be seen. estoque is
// emptied and stays empty.
void TestPrinting::seedCatalogue()
{
    QVERIFY(m_db.clear({QStringLiteral("menu"), QStringLiteral("tipo"), QStringLiteral("tamanho"), QStringLiteral("item"),
                        QStringLiteral("preco"), QStringLiteral("cardapio"), QStringLiteral("estoque")}));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1), (2, 'Bebidas', 1);\n"
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza'), (2, 'Refrigerante'), (3, 'Pizza Doce');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande'), (2, 'Lata');\n"
        "insert into item (id_item, item_nome, item_descricao, id_tipo, cean) values "
        "(1, 'Calabresa', 'c', 1, '255'), (2, 'Mussarela', 'm', 1, ''), (3, 'Chocolate', 'd', 3, '1'),"
        " (4, 'Cola', 'r', 2, '9'), (5, 'Sem grupo', 's', 1, '1');\n"
        "insert into preco (id_preco, id, id_item, id_tamanho, preco, ativo, cbarraspreco) values "
        "(1, '101', 1, 1, 50, 1, ''), (2, '102', 2, 1, 45, 1, '789100'), (3, '103', 3, 1, 55, 1, ''),"
        " (4, '201', 4, 2, 6, 1, ''), (5, '104', 2, 1, 45, 0, '');\n"
        "insert into cardapio (id_menu, id_preco) values (1, 1), (1, 2), (1, 3), (2, 4), (1, 5)")));
}

int TestPrinting::itemId(const QString &name)
{
    return m_db.scalar(QStringLiteral("select id_item from item where item_nome='%1'").arg(name)).toInt();
}

void TestPrinting::configPrtSelectedItems_data()
{
    QTest::addColumn<bool>("chapa");
    QTest::addColumn<bool>("cozinha");
    QTest::addColumn<bool>("bebidas");
    QTest::addColumn<QString>("mask");
    // The coupon role, worth 1, is part of the mask in each row although the dialog offers no box
    // for it here: none ticked gives 1, and Cozinha with Bebidas gives 1 + 4 + 8 = 13.
    QTest::newRow("none") << false << false << false << QStringLiteral("1");
    QTest::newRow("chapa") << true << false << false << QStringLiteral("3");
    QTest::newRow("cozinha and bebidas") << false << true << true << QStringLiteral("13");
    QTest::newRow("all three") << true << true << true << QStringLiteral("15");
}

void TestPrinting::configPrtSelectedItems()
{
    QFETCH(bool, chapa);
    QFETCH(bool, cozinha);
    QFETCH(bool, bebidas);
    QFETCH(QString, mask);
    seedCatalogue();
    MessageRecorder messages;
    ConfigPrt dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Configuração de impressão de itens"));
    auto *view = child<QTableView>(&dlg, "tableView_menu");
    QCOMPARE(view->model()->rowCount(), 3); // the active entries of "Pizzas"
    QCOMPARE(view->model()->headerData(17, Qt::Horizontal).toString(), QStringLiteral("Impressoras"));
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(!view->isColumnHidden(8));

    auto *button = child<QPushButton>(&dlg, "pushButton_impressora");
    // With nothing selected the button explains what to do and does not ask for confirmation.
    button->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Selecione itens para configurar impressora")});

    child<QCheckBox>(&dlg, "checkBox_chapa")->setChecked(chapa);
    child<QCheckBox>(&dlg, "checkBox_cozinha")->setChecked(cozinha);
    child<QCheckBox>(&dlg, "checkBox_bebidas")->setChecked(bebidas);
    // Two cells of Calabresa and one of Chocolate.
    QItemSelectionModel *sel = view->selectionModel();
    // Selecting two cells in one row must not count as two items. Rows 0 and 2 are Calabresa and
    // Chocolate; Mussarela between them stays out, so writing a whole range would be noticed.
    sel->select(view->model()->index(0, 2), QItemSelectionModel::Select);
    sel->select(view->model()->index(0, 3), QItemSelectionModel::Select);
    sel->select(view->model()->index(2, 2), QItemSelectionModel::Select);

    messages.clear();
    messages.answerNao();
    button->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Configurar itens selecionados?")});
    QCOMPARE(m_db.scalar(QStringLiteral("select cean from item where id_item=1")).toString(), QStringLiteral("255"));

    // The cells are selected again, so the second attempt does not depend on whether the selection
    // outlived the No.
    sel->select(view->model()->index(0, 2), QItemSelectionModel::Select);
    sel->select(view->model()->index(2, 2), QItemSelectionModel::Select);
    messages.clear();
    button->click();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Configurar itens selecionados?"),
                                            QStringLiteral("Itens gravados com sucesso!")}));
    // The whole item table is compared, not just the two chosen items: Mussarela keeps its empty
    // mask and Cola its 9.
    QCOMPARE(column(QStringLiteral("select concat(item_nome, '=', cean) from item order by id_item")),
             (QStringList{QStringLiteral("Calabresa=") + mask, QStringLiteral("Mussarela="),
                          QStringLiteral("Chocolate=") + mask, QStringLiteral("Cola=9"), QStringLiteral("Sem grupo=1")}));
    // The list was read again and shows the new mask.
    QCOMPARE(view->model()->index(0, 17).data().toString(), mask);
}

void TestPrinting::configPrtAllItems()
{
    seedCatalogue();
    MessageRecorder messages;
    ConfigPrt dlg;
    child<QCheckBox>(&dlg, "checkBox_cozinha")->setChecked(true);
    messages.answerNao();
    child<QPushButton>(&dlg, "pushButton_allitens")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("ATENÇÃO ATENÇÃO!!!\n\nCONFIGURAR TODOS OS ITENS DO CARDAPIO?")});
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from item where cean='5'")).toInt(), 0);
    child<QPushButton>(&dlg, "pushButton_allitens")->click();
    // The count of 5 is more than the list shows. Cola in the other group and Sem grupo, which is
    // on no menu, are written too, so the button works on the item table and not on the visible
    // rows.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from item where cean='5'")).toInt(), 5);
    QVERIFY(messages.sawText(QStringLiteral("Itens gravados com sucesso!")));

    // An empty menu table: both buttons do nothing.
    QVERIFY(m_db.clear({QStringLiteral("menu")}));
    messages.clear();
    // The dialog is built after the menu table was emptied, since the groups are loaded when it
    // opens. Without a group there is no list to act on, and neither button may show a question or
    // a message.
    ConfigPrt empty;
    child<QPushButton>(&empty, "pushButton_allitens")->click();
    child<QPushButton>(&empty, "pushButton_impressora")->click();
    QCOMPARE(messages.count(), 0);
}

void TestPrinting::configPrtFilters()
{
    seedCatalogue();
    ConfigPrt dlg;
    auto *view = child<QTableView>(&dlg, "tableView_menu");
    auto *tipo = child<QComboBox>(&dlg, "comboBox_tipo");
    auto *tamanho = child<QComboBox>(&dlg, "comboBox_tamanho");
    QCOMPARE(tipo->itemText(0), QStringLiteral("Tipo"));
    QCOMPARE(tamanho->itemText(0), QStringLiteral("Tamanho"));

    // "Pizza" also lists "Pizza Doce".
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("Pizza")));
    // As with the routing boxes, the signal has to be sent by hand, because changing the index
    // from code does not apply the filter.
    emit tipo->activated(tipo->currentIndex());
    QCOMPARE(view->model()->rowCount(), 3);
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("Pizza Doce")));
    emit tipo->activated(tipo->currentIndex());
    QCOMPARE(view->model()->rowCount(), 1);
    // Entry 0 is the caption Tipo and stands for no filter, so choosing it brings the three
    // entries back.
    tipo->setCurrentIndex(0);
    emit tipo->activated(0);
    QCOMPARE(view->model()->rowCount(), 3);

    // The search text applies at the next timer tick; a code or a barcode finds it.
    child<QLineEdit>(&dlg, "lineEdit_filtrar")->setText(QStringLiteral("7891"));
    // The text is not applied at once but by a timer in the dialog, so the test keeps asking for
    // up to 15 seconds. 7891 matches the beginning of Mussarela's barcode 789100.
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 1, 15000);
    QCOMPARE(view->model()->index(0, 2).data().toString(), QStringLiteral("Mussarela"));
    child<QLineEdit>(&dlg, "lineEdit_filtrar")->setText(QStringLiteral("10"));
    // 10 is contained in the codes 101, 102 and 103. The code 104 contains it as well but belongs
    // to the inactive price row, so three entries remain.
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 3, 15000);

    // Another group: filters of type and size are reset, the search stays.
    child<QLineEdit>(&dlg, "lineEdit_filtrar")->setText(QStringLiteral("Calab"));
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 1, 15000);
    // The search has to be emptied before the group changes. It would stay in force, and Calab
    // does not match Cola, so the new list would be empty.
    child<QLineEdit>(&dlg, "lineEdit_filtrar")->clear();
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 3, 15000);
    tamanho->setCurrentIndex(tamanho->findText(QStringLiteral("Grande")));
    emit tamanho->activated(tamanho->currentIndex());
    auto *menu = child<QComboBox>(&dlg, "comboBox_menu");
    menu->setCurrentIndex(1);
    emit menu->activated(1);
    // The size goes back to its caption with the new group. If Grande stayed in force, Cola, which
    // comes as Lata, would be hidden and the count below would be 0.
    QCOMPARE(tamanho->currentIndex(), 0);
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(view->model()->index(0, 2).data().toString(), QStringLiteral("Cola"));
}

void TestPrinting::configPrtReportsFailedWrite()
{
    seedCatalogue();
    MessageRecorder messages;
    ConfigPrt dlg;
    // The mask column refuses the write (a mask needs no more than two characters).
    QVERIFY(m_db.exec(QStringLiteral("ALTER TABLE item ADD CONSTRAINT cean_check CHECK (cean <> '15')")));
    // Ticking the three boxes gives 1 + 2 + 4 + 8 = 15, exactly the value the constraint refuses.
    // Any other choice would be written without an error.
    child<QCheckBox>(&dlg, "checkBox_chapa")->setChecked(true);
    child<QCheckBox>(&dlg, "checkBox_cozinha")->setChecked(true);
    child<QCheckBox>(&dlg, "checkBox_bebidas")->setChecked(true);
    child<QPushButton>(&dlg, "pushButton_allitens")->click();
    const QStringList texts = messages.texts();
    // The constraint is removed before the first comparison. A failing check leaves the function
    // at once, and the constraint would then stay on the table and disturb later tests.
    QVERIFY(m_db.exec(QStringLiteral("ALTER TABLE item DROP CONSTRAINT cean_check")));
    QVERIFY2(!texts.contains(QStringLiteral("Itens gravados com sucesso!")), qPrintable(texts.join('|')));
    // The last message has to be an error box. Together with the counts below it shows that the
    // failed write is reported and that the old masks, such as Calabresa's 255, are still there.
    QCOMPARE(messages.messages().last().icon, QMessageBox::Critical);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from item where cean='15'")).toInt(), 0);
    QCOMPARE(m_db.scalar(QStringLiteral("select cean from item where id_item=1")).toString(), QStringLiteral("255"));
}

// Creates the application object before any test runs, which the widgets need. The moc file has to
// be included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
