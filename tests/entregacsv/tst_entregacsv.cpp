// The fee files of the delivery-area dialog on the private MariaDB: the
// export "precoentrega.csv" and its round trip, the hand-made neighbourhood
// and street lists checked and applied, malformed files refused with their
// line and nothing written, and a second import changing nothing.
#include "app/configtags.h"
#include "app/globals.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "delivery/entrega.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::count;
using TestHelpers::readFile;
using TestHelpers::scalar;

namespace {
// Every fee of every neighbourhood row, to see that nothing changed.
QString fees()
{
    // The whole table comes back as one string, "id/valor/percentual/extra/valorred/ativo" per row
    // in id order, so a single comparison covers every row, switched-off ones included. An
    // unpriced row reads "3/-1.00/0/0.00/0.00/1".
    return scalar(QStringLiteral("select group_concat(concat_ws('/', id_entrega, valor, percentual, extra, valorred, ativo) "
                                 "order by id_entrega separator ' ') from entrega"))
        .toString();
}

// Same idea for the streets, keyed by street number instead of row id. The row id only breaks
// ties, so a street stored twice would still give a stable string. Percentage and extra fee are
// left out.
QString streets()
{
    return scalar(QStringLiteral("select group_concat(concat_ws('/', log_nu_sequencial, valor, ativo, valorred) "
                                 "order by log_nu_sequencial, id_entregaruas separator ' ') from entrega_ruas"))
        .toString();
}

// Writes the bytes as they are: without QIODevice::Text no line ending is translated, so the
// byte-order mark and CR LF cases reach the disk exactly as built. Truncate lets a test reuse a
// file name with shorter contents. A short write counts as failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// The slots share one database and one temporary folder. init() empties the tables they write to
// before each test, so no test depends on another's rows, but the postcode data from
// initTestCase() stays for the whole run. Each test seeds its rows, builds the dialog, answers its
// file requests with FileAnswer, clicks, and then reads both the recorded boxes and the tables.
class TestEntregaCsv : public QObject
{
    Q_OBJECT

private slots:
    // Runs once. A failure here makes Qt Test skip all the test slots, so no test runs against a
    // half-filled database.
    void initTestCase();
    void init();
    void cleanup();

    void exportWritesQuotedUtf8();
    void exportCancelledWritesNothing();
    void exportRefusals();
    void roundTripChangesExactlyWhatWasEdited();
    void roundTripKeepsTheCent_data();
    void roundTripKeepsTheCent();
    void malformedExportFileRefused_data();
    void malformedExportFileRefused();
    void importNeedsAListAndAYes();
    void streetRoundTrip();

    void neighbourhoodListChecked_data();
    void neighbourhoodListChecked();
    void neighbourhoodListApplied();
    void editedCellCheckedAgain();
    void refusedWriteRollsBack();

    void streetListChecked_data();
    void streetListChecked();
    void streetListUpdatesByStreet();
    void streetListOnNewPostcodeTables();

private:
    // Called before the dialog whose list should show the rows is built.
    void seedNeighbourhoods();
    // Also switches the global config to 0, which init() sets back to 4 before the next test.
    void seedStreets();
    QString file(const QString &name) const { return m_dir.filePath(name); }
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestEntregaCsv::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the database is opened, so that code reading GESTAO_INI in this process is
    // pointed into the temporary folder.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Postcode data in both layouts: the log_ tables, used by nearly all the tests, and the cepbr_
    // tables, which only streetListOnNewPostcodeTables() turns to. Neighbourhood 13 has quotes, a
    // semicolon and accents in its name to strain the CSV quoting, and neighbourhood 20 lies in
    // another city. The numbers 10 to 14 and 500 to 503 are repeated in the seeds, the files and
    // the expected strings, so change them together.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(100,'SAO PAULO','São Paulo','SP'),(101,'CAMPINAS','Campinas','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
        "(10,'SP',100,'CENTRO'),(11,'SP',100,'MOOCA'),(12,'SP',100,'LAPA'),"
        "(13,'SP',100,'JARDIM \"SÃO\" JOSÉ; NORTE'),(14,'SP',100,'VILA INATIVA'),(20,'SP',101,'CAMBUI');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values "
        "(500,'SP',100,'AUGUSTA','RUA AUGUSTA',10,'01000000','RUA'),"
        "(501,'SP',100,'PAULISTA','AVENIDA PAULISTA',10,'01310000','AVENIDA'),"
        "(502,'SP',100,'DA MOOCA','RUA DA MOOCA',11,'03100000','RUA'),"
        "(503,'SP',100,'CLELIA','RUA CLELIA',12,'05040000','RUA');\n"
        "insert into cepbr_estado (uf, estado) values ('SP','São Paulo');\n"
        "insert into cepbr_cidade (id_cidade, cidade, uf) values (3550308,'São Paulo','SP');\n"
        "insert into cepbr_bairro (id_bairro, bairro, id_cidade) values (900,'Bela Vista',3550308);\n"
        "insert into cepbr_endereco (cep, tipo_logradouro, logradouro, id_cidade, id_bairro) values "
        "('01310100','Avenida','Paulista',3550308,900)")));
}

void TestEntregaCsv::init()
{
    // Only the tables that the tests write to are emptied. Clearing config also drops the postcode
    // setting made by streetListOnNewPostcodeTables(), which would otherwise change the tables
    // used by later tests.
    QVERIFY(m_db.clear({QStringLiteral("entrega"), QStringLiteral("entrega_ruas"), QStringLiteral("config"),
                        QStringLiteral("loja")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into loja (nome, cidade, estado) values ('PIZZARIA', 'SAO PAULO', 'SP')")));
    // Both shifts on, so that the dialog opens without a notice.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaHoras, QStringLiteral("11:00-15:00-18:00-23:00")));
    // These are globals that outlive a test. The street tests set config to 0, so it is put back
    // here, whatever order the tests run in.
    config = 4;
    user_tipo = Role::Admin;
    // The folder is shared by all the tests, and exportRefusals() checks that this file does not
    // exist.
    QFile::remove(file(QStringLiteral("precoentrega.csv")));
}

void TestEntregaCsv::cleanup()
{
    // Qt Test calls this after a failed test too, so an answer left behind by an early return does
    // not reach the next test.
    Utility::setFileAnswerer({});
}

// Listed by fee: JARDIM (not priced yet), CENTRO, MOOCA; VILA INATIVA is
// switched off.
void TestEntregaCsv::seedNeighbourhoods()
{
    // Row ids and neighbourhoods: 1 is CENTRO, 2 MOOCA, 3 JARDIM and 4 VILA INATIVA. The fee -1
    // marks a neighbourhood not priced yet. With row 4 switched off, an export holds three lines,
    // which is why the import counts below add up to 3.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, percentual, extra, ativo, "
        "valorred) values (1, 10, 100, 5, 0, 0, 1, 4.00), (2, 11, 100, 6.5, 10, 1, 1, 0), "
        "(3, 13, 100, -1, 0, 0, 1, 0), (4, 14, 100, 7, 0, 0, 0, 0)")));
}

void TestEntregaCsv::seedStreets()
{
    // The street tests run with config 0 instead of the 4 set by init(). It has to be set before
    // the dialog is built, so it is done here with the seed.
    config = 0;
    // AUGUSTA has a value, PAULISTA is unpriced but has a reduced fee, and CLELIA is switched off.
    // Street 502, DA MOOCA, gets no row on purpose, so that a list naming it has something to
    // insert.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega_ruas (id_entregaruas, log_nu_sequencial, valor, ativo, percentual, extra, valorred) values "
        "(1, 500, 2.3, 1, 0, 0, 0), (2, 501, -1, 1, 0, 0, 1.50), (3, 503, 4, 0, 0, 0, 0)")));
}

// ---- "precoentrega.csv" ---------------------------------------------------------------------

void TestEntregaCsv::exportWritesQuotedUtf8()
{
    seedNeighbourhoods();
    // A file already there must be replaced, not appended to: any trace of the old contents would
    // break the full comparison below.
    QVERIFY(writeAll(file(QStringLiteral("precoentrega.csv")), "old contents\n"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    // Answers the dialog's request for a folder and records it, so no real file dialog opens and
    // the caption can be checked.
    FileAnswer pasta(m_dir.path());
    click(&d, "pushButton_exportacsv");
    QCOMPARE(pasta.requests.size(), 1);
    QCOMPARE(pasta.requests.first().kind, Utility::FileRequest::ExistingDirectory);
    QCOMPARE(pasta.requests.first().caption, QStringLiteral("Procurando diretório para gravar precoentrega.csv"));
    // A successful export is silent; boxes appear only when it refuses.
    QCOMPARE(boxes.count(), 0);
    // Names quoted with their quotes doubled, so the ';' inside stays in the
    // field; UTF-8 whatever the locale.
    QCOMPARE(QString::fromUtf8(readFile(file(QStringLiteral("precoentrega.csv")))),
             QStringLiteral("3;\"JARDIM \"\"SÃO\"\" JOSÉ; NORTE\";\"SAO PAULO\";-1.00;0;0.00;0.00\n"
                            "1;\"CENTRO\";\"SAO PAULO\";5.00;0;0.00;4.00\n"
                            "2;\"MOOCA\";\"SAO PAULO\";6.50;10;1.00;0.00\n"));
}

// An empty folder answer stands for a cancelled dialog. Joined carelessly with the file name it
// would give a path in the root or in the current folder, so both places are checked.
void TestEntregaCsv::exportCancelledWritesNothing()
{
    seedNeighbourhoods();
    // Existence is compared before and after, not required to be false, so a file that happens to
    // lie there already does not fail the test.
    const bool naRaiz = QFile::exists(QStringLiteral("/precoentrega.csv"));
    const bool aqui = QFile::exists(QDir::current().filePath(QStringLiteral("precoentrega.csv")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    // The braces matter: with parentheses, FileAnswer nenhuma(QString()) would declare a function
    // instead of creating an object.
    FileAnswer nenhuma{QString()};
    click(&d, "pushButton_exportacsv");
    QCOMPARE(nenhuma.requests.size(), 1);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(QFile::exists(QStringLiteral("/precoentrega.csv")), naRaiz);
    QCOMPARE(QFile::exists(QDir::current().filePath(QStringLiteral("precoentrega.csv"))), aqui);
}

// Two refusals: an empty list, and a folder that cannot be written to. The second needs a new
// dialog, because the first one was filled while the table was still empty.
void TestEntregaCsv::exportRefusals()
{
    MessageRecorder boxes;
    {
        // Nothing listed: the folder is asked first, then the list is found empty.
        Entrega d;
        d.SetValues(nullptr);
        FileAnswer pasta(m_dir.path());
        click(&d, "pushButton_exportacsv");
        QCOMPARE(pasta.requests.size(), 1);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Tabela de endereços vazia")});
        // Holds only because init() removed the file that an earlier export may have left.
        QVERIFY(!QFile::exists(file(QStringLiteral("precoentrega.csv"))));
    }
    seedNeighbourhoods();
    boxes.clear();
    Entrega d;
    d.SetValues(nullptr);
    // The folder was never created, so the file cannot be opened for writing. The dialog reports
    // that with its permission message.
    FileAnswer pasta(file(QStringLiteral("no/such/folder")));
    click(&d, "pushButton_exportacsv");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Gravar CSV")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Você não tem permissão de escrita nessa pasta!")});
}

// Exports, edits two fields as a spreadsheet would, and imports the result: exactly those two
// fields may change. Importing the same file a second time must find nothing to do.
void TestEntregaCsv::roundTripChangesExactlyWhatWasEdited()
{
    seedNeighbourhoods();
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    {
        // The inner scope ends the folder answer before the file answer for the import is set up.
        FileAnswer pasta(m_dir.path());
        click(&d, "pushButton_exportacsv");
    }
    const QString exportado = file(QStringLiteral("precoentrega.csv"));
    QString texto = QString::fromUtf8(readFile(exportado));
    // Only MOOCA's percentage and CENTRO's reduced fee (with a decimal
    // comma), saved by a spreadsheet with a byte-order mark and CR LF.
    texto.replace(QStringLiteral("6.50;10;1.00"), QStringLiteral("6.50;12;1.00"));
    // replace() changes every match, so the pattern takes in all four numbers: "5.00;0;0.00;4.00"
    // occurs only in CENTRO's line.
    texto.replace(QStringLiteral("5.00;0;0.00;4.00"), QStringLiteral("5.00;0;0.00;3,50"));
    // Done after the field edits, so that every line of the file ends in CR LF. The reduced fee is
    // the last field, so a CR left on it would spoil the number.
    texto.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QString editado = file(QStringLiteral("editado.csv"));
    QVERIFY(writeAll(editado, "\xEF\xBB\xBF" + texto.toUtf8()));
    const QString antes = fees();

    // Stays in force to the end of the test, so the second import below reads the same edited
    // file.
    FileAnswer arquivo(editado);
    click(&d, "pushButton_importacsv");
    QCOMPARE(arquivo.requests.size(), 1);
    QCOMPARE(arquivo.requests.first().caption, QStringLiteral("Abrir CSV file"));
    // The question comes first, then the result. The recorder answers yes unless told otherwise
    // through answerNao().
    QCOMPARE(boxes.titles(), (QStringList{"Atualizar preços entrega", "Preços de Entrega"}));
    QCOMPARE(boxes.texts().first(), QStringLiteral("Confirma Atualizar Preços Entrega?"));
    QVERIFY2(boxes.texts().last().startsWith(QStringLiteral("Valores de Entrega Atualizados!")), qPrintable(boxes.texts().last()));
    // CENTRO and MOOCA changed. JARDIM counts as unchanged because its -1.00 equals the stored
    // value, and VILA INATIVA is not in the file, so it is not counted and keeps its 7.00.
    QVERIFY(boxes.texts().last().contains(QStringLiteral("Alterados: 2\nSem alteração: 1")));
    QCOMPARE(antes, QStringLiteral("1/5.00/0/0.00/4.00/1 2/6.50/10/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00/3.50/1 2/6.50/12/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));

    // The same file again changes nothing, and writes nothing.
    boxes.clear();
    // While this object lives, updates of entrega fail. An import that wrote equal values again
    // would therefore end in an error instead of reporting three unchanged rows.
    TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Update);
    QVERIFY(refuse.ok());
    click(&d, "pushButton_importacsv");
    QCOMPARE(boxes.count(), 2);
    QVERIFY2(boxes.texts().last().contains(QStringLiteral("Alterados: 0\nSem alteração: 3")), qPrintable(boxes.texts().last()));
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00/3.50/1 2/6.50/12/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));
}

// Each row edits one field of CENTRO. The field index counts from 0 after splitting at ';', and
// "exportado" is the form the next export must give, with a point and two decimals whatever was
// typed.
void TestEntregaCsv::roundTripKeepsTheCent_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("exportado");
    // CENTRO's fields in the file: 3 fee, 5 extra, 6 reduced fee.
    QTest::newRow("fee of ten centavos, comma") << 3 << "valor" << "0,10" << "0.10";
    QTest::newRow("fee of ten centavos, point") << 3 << "valor" << "0.10" << "0.10";
    QTest::newRow("fee of 33,33") << 3 << "valor" << "33,33" << "33.33";
    QTest::newRow("extra of 7,90") << 5 << "extra" << "7,90" << "7.90";
    QTest::newRow("extra of 33,33") << 5 << "extra" << "33,33" << "33.33";
    QTest::newRow("reduced fee of 0,10") << 6 << "valorred" << "0,10" << "0.10";
    QTest::newRow("reduced fee of 33,33") << 6 << "valorred" << "33,33" << "33.33";
    // With a comma present, the point is a thousands separator: "9.999,99" is 9999.99. A lone
    // point is the decimal mark, as in "0.10", which is why "9.999" is refused elsewhere as having
    // three decimals.
    QTest::newRow("top fee") << 3 << "valor" << "9.999,99" << "9999.99";
}

// A fee typed in the exported file is stored to the centavo, and the file
// exported afterwards holds it as the first one held its neighbours: the
// same bytes but for the edited field, and importing it again changes
// nothing.
void TestEntregaCsv::roundTripKeepsTheCent()
{
    QFETCH(int, campo);
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(QString, exportado);
    seedNeighbourhoods();
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    const QString arquivo = file(QStringLiteral("precoentrega.csv"));
    {
        FileAnswer pasta(m_dir.path());
        click(&d, "pushButton_exportacsv");
    }
    // Kept as raw bytes. The file ends in a newline, so the split leaves an empty last element,
    // and joining the lines again restores that newline.
    const QByteArray primeiro = readFile(arquivo);
    QStringList linhas = QString::fromUtf8(primeiro).split(QLatin1Char('\n'));
    int centro = -1;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas.at(i).startsWith(QLatin1String("1;\"CENTRO\"")))
            centro = i;
    // Without this check, a missing CENTRO line would lead to linhas.at(-1), which is out of
    // range.
    QVERIFY(centro >= 0);
    // A plain split is enough for CENTRO, whose quoted names hold no ';'. JARDIM's line would fall
    // into 8 pieces instead of 7, so this shortcut does not suit every line.
    QStringList campos = linhas.at(centro).split(QLatin1Char(';'));
    QCOMPARE(campos.size(), 7);
    campos[campo] = digitado;
    linhas[centro] = campos.join(QLatin1Char(';'));
    // A separate name, so that the edited input and the file written by the next export cannot be
    // mistaken for each other.
    const QString editado = file(QStringLiteral("editado.csv"));
    QVERIFY(writeAll(editado, linhas.join(QLatin1Char('\n')).toUtf8()));
    {
        FileAnswer abrir(editado);
        click(&d, "pushButton_importacsv");
    }
    // Every value in the data table differs from CENTRO's seeded 5, 0 and 4, so exactly one row
    // must change.
    QVERIFY2(boxes.texts().last().contains(QStringLiteral("Alterados: 1\nSem alteração: 2")), qPrintable(boxes.texts().join(" | ")));
    // Dereferenced without a check, so every "exportado" in the data table must be a plain amount
    // that Money can parse.
    const Money esperado = *Money::fromPlain(exportado);
    // Compared in whole centavos, so no floating-point tolerance can hide a lost cent: 33.33 must
    // give 3333, and 0.10 must give 10.
    QCOMPARE(scalar(QStringLiteral("select cast(round(%1 * 100) as signed) from entrega where id_entrega=1").arg(coluna))
                 .toLongLong(),
             esperado.cents());

    // Removed so that the next read can only see a file written by the second export.
    QVERIFY(QFile::remove(arquivo));
    {
        FileAnswer pasta(m_dir.path());
        click(&d, "pushButton_exportacsv");
    }
    const QByteArray segundo = readFile(arquivo);
    // The list is ordered by fee: a new fee may move its line.
    campos[campo] = exportado;
    // The expected file is the first export with one field replaced, now in its exported form
    // instead of the typed one. Any change to a neighbouring field or line shows up as a
    // difference.
    linhas[centro] = campos.join(QLatin1Char(';'));
    QStringList esperadas = linhas;
    QStringList lidas = QString::fromUtf8(segundo).split(QLatin1Char('\n'));
    // Both sides are sorted because the order may differ: with a fee of 33.33, CENTRO moves behind
    // MOOCA at 6.50.
    esperadas.sort();
    lidas.sort();
    QCOMPARE(lidas, esperadas);

    // The second file, imported as it is, finds every fee already stored,
    // and the next export is the same file byte for byte.
    boxes.clear();
    const QString antes = fees();
    {
        FileAnswer abrir(arquivo);
        click(&d, "pushButton_importacsv");
    }
    QVERIFY2(boxes.texts().last().contains(QStringLiteral("Alterados: 0\nSem alteração: 3")), qPrintable(boxes.texts().join(" | ")));
    QCOMPARE(fees(), antes);
    QVERIFY(QFile::remove(arquivo));
    {
        FileAnswer pasta(m_dir.path());
        click(&d, "pushButton_exportacsv");
    }
    // Compared unsorted this time: the fees have not changed, so the order must be the same too.
    QCOMPARE(readFile(arquivo), segundo);
}

// The expected text is looked up inside the message, so most rows give only the part with line and
// column. Lines and columns in the messages count from 1.
void TestEntregaCsv::malformedExportFileRefused_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("mensagem");
    // The first line always holds a real change, which must not be written.
    const QByteArray boa = "1;\"CENTRO\";\"SAO PAULO\";9.00;0;0.00;4.00\n";
    QTest::newRow("fee not a number") << boa + "2;\"MOOCA\";\"SAO PAULO\";abc;10;1.00;0.00\n"
                                      << "Valor incorreto na linha 2, coluna 4: \"abc\"\nNenhum valor foi gravado.";
    QTest::newRow("percentage not a number") << boa + "2;\"MOOCA\";\"SAO PAULO\";6.50;dez;1.00;0.00\n"
                                             << "linha 2, coluna 5: \"dez\"";
    // An empty field is an error and is not read as zero.
    QTest::newRow("extra fee empty") << boa + "2;\"MOOCA\";\"SAO PAULO\";6.50;10;;0.00\n" << "linha 2, coluna 6: \"\"";
    QTest::newRow("reduced fee not a number") << boa + "2;\"MOOCA\";\"SAO PAULO\";6.50;10;1.00;R$\n"
                                              << "linha 2, coluna 7: \"R$\"";
    // No header is skipped: the first line is data like the others, so its "id" fails as a row
    // number.
    QTest::newRow("a header line") << "id;bairro;cidade;valor;perc;extra;red\n" + boa << "linha 1, coluna 1: \"id\"";
    // Both lines are well formed on their own. They are refused because two different fees for row
    // 1 leave no clear winner, and the message names both lines.
    QTest::newRow("an id twice") << boa + "1;\"CENTRO\";\"SAO PAULO\";8.00;0;0.00;4.00\n"
                                 << "Código 1 repetido na linha 2 (já na linha 1)\nNenhum valor foi gravado.";
    // Without quotes the name splits in two, giving 8 fields instead of 7. This is the case that
    // the quoting in the export prevents.
    QTest::newRow("a name with a bare ';'") << boa + "2;MOOCA; LESTE;SAO PAULO;6.50;10;1.00;0.00\n"
                                            << "Número incorreto de colunas!\nNúmero de Colunas correto: 7\nColunas: 8";
    // A negative fee is refused even though the unpriced -1.00 passes when it comes back
    // unchanged, as the round trips show.
    QTest::newRow("negative fee") << boa + "2;\"MOOCA\";\"SAO PAULO\";-9.00;10;1.00;0.00\n"
                                  << "linha 2, coluna 4: \"-9.00\"";
    QTest::newRow("a fee of billions") << boa + "2;\"MOOCA\";\"SAO PAULO\";99999999999;10;1.00;0.00\n"
                                       << "linha 2, coluna 4: \"99999999999\"";
    // Read with a decimal point, so it has three decimals. It is neither rounded to 10.00 nor
    // taken as 9999.
    QTest::newRow("a fee with a third decimal") << boa + "2;\"MOOCA\";\"SAO PAULO\";9.999;10;1.00;0.00\n"
                                                << "linha 2, coluna 4: \"9.999\"";
    QTest::newRow("percentage of 500") << boa + "2;\"MOOCA\";\"SAO PAULO\";6.50;500;1.00;0.00\n"
                                       << "linha 2, coluna 5: \"500\"";
    QTest::newRow("percentage of -50") << boa + "2;\"MOOCA\";\"SAO PAULO\";6.50;-50;1.00;0.00\n"
                                       << "linha 2, coluna 5: \"-50\"";
    // The smallest step below zero, just outside the lower bound.
    QTest::newRow("negative reduced fee") << boa + "2;\"MOOCA\";\"SAO PAULO\";6.50;10;1.00;-0.01\n"
                                          << "linha 2, coluna 7: \"-0.01\"";
    QTest::newRow("six fields") << QByteArray("1;\"CENTRO\";\"SAO PAULO\";9.00;0;0.00\n")
                                << "Número incorreto de colunas!\nNúmero de Colunas correto: 7\nColunas: 6";
}

// Each file must end in one refusal after the yes/no question, with the table as it was before.
// The file is checked as a whole before anything counts as imported.
void TestEntregaCsv::malformedExportFileRefused()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    seedNeighbourhoods();
    const QString antes = fees();
    const QString caminho = file(QStringLiteral("ruim.csv"));
    QVERIFY(writeAll(caminho, conteudo));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    FileAnswer arquivo(caminho);
    click(&d, "pushButton_importacsv");
    // The confirmation question and the refusal; no success box may follow.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.titles().last(), QStringLiteral("Preços de Entrega"));
    QVERIFY2(boxes.texts().last().contains(mensagem), qPrintable(boxes.texts().last()));
    QCOMPARE(fees(), antes);
}

// Fixes the order of the import's steps: an empty list stops it first, then the question is asked,
// and only after a yes is a file requested. The export differs, asking for the folder before it
// finds the list empty.
void TestEntregaCsv::importNeedsAListAndAYes()
{
    MessageRecorder boxes;
    {
        Entrega d;
        d.SetValues(nullptr);
        FileAnswer arquivo(file(QStringLiteral("x.csv")));
        click(&d, "pushButton_importacsv");
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Tabela de endereços vazia")});
        QCOMPARE(arquivo.requests.size(), 0);
    }
    seedNeighbourhoods();
    boxes.clear();
    Entrega d;
    d.SetValues(nullptr);
    FileAnswer arquivo(file(QStringLiteral("missing.csv")));
    // The answer no must end the import before any file is requested. After the clear() below, the
    // question is answered yes again.
    boxes.answerNao();
    click(&d, "pushButton_importacsv");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(arquivo.requests.size(), 0);

    // A file that cannot be read is said so.
    boxes.clear();
    // missing.csv was never written, so opening it fails. The request count is 1 because the first
    // click, answered no, made no request.
    click(&d, "pushButton_importacsv");
    QCOMPARE(arquivo.requests.size(), 1);
    QCOMPARE(boxes.count(), 2);
    QVERIFY(boxes.texts().last().startsWith(QStringLiteral("Não foi possível ler o arquivo:")));
}

// The street counterpart of the neighbourhood round trip, with its own pair of buttons but the
// same file name, so the cleanup in init() covers it too.
void TestEntregaCsv::streetRoundTrip()
{
    seedStreets();
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    {
        FileAnswer pasta(m_dir.path());
        click(&d, "pushButton_exportarcsvruas");
    }
    QCOMPARE(boxes.count(), 0);
    const QString exportado = file(QStringLiteral("precoentrega.csv"));
    QString texto = QString::fromUtf8(readFile(exportado));
    // Six fields, starting with the id of the entrega_ruas row and not the street number: PAULISTA
    // is 2 here, though its street number is 501. The street has no percentage or extra fee in the
    // file, and the switched-off CLELIA is left out.
    QCOMPARE(texto, QStringLiteral("2;\"AVENIDA PAULISTA\";\"CENTRO\";\"São Paulo\";-1.00;1.50\n"
                                   "1;\"RUA AUGUSTA\";\"CENTRO\";\"São Paulo\";2.30;0.00\n"));
    texto.replace(QStringLiteral("2.30;0.00"), QStringLiteral("3,10;0.00"));
    QVERIFY(writeAll(exportado, texto.toUtf8()));

    FileAnswer arquivo(exportado);
    click(&d, "pushButton_importarcsvruas");
    QVERIFY2(boxes.texts().last().contains(QStringLiteral("Alterados: 1\nSem alteração: 1")), qPrintable(boxes.texts().last()));
    // The value column shows three decimals and the reduced fee two, hence 3.100 next to 0.00.
    // PAULISTA keeps its unpriced -1.
    QCOMPARE(streets(), QStringLiteral("500/3.100/1/0.00 501/-1.000/1/1.50 503/4.000/0/0.00"));

    boxes.clear();
    // As with the neighbourhoods, updates now fail, so the unchanged count proves that no equal
    // value was written again.
    TestHelpers::RefuseWrites refuse(QStringLiteral("entrega_ruas"), TestHelpers::RefuseWrites::Update);
    QVERIFY(refuse.ok());
    click(&d, "pushButton_importarcsvruas");
    QVERIFY2(boxes.texts().last().contains(QStringLiteral("Alterados: 0\nSem alteração: 2")), qPrintable(boxes.texts().last()));
    QCOMPARE(streets(), QStringLiteral("500/3.100/1/0.00 501/-1.000/1/1.50 503/4.000/0/0.00"));
}

// ---- the neighbourhood fee list ------------------------------------------------------------------

void TestEntregaCsv::neighbourhoodListChecked_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    const QString ok = QStringLiteral("Confira os dados e faça a importação dos dados!");
    QTest::newRow("good") << QByteArray("CENTRO;SAO PAULO;7.50;5;2\n") << "Leitura de Arquivo CSV" << ok;
    // Also the case without a final newline: no '\n' and one unfinished line, so one row is
    // expected on screen.
    QTest::newRow("decimal commas") << QByteArray("CENTRO;SAO PAULO;7,50;2,5;1,00") << "Leitura de Arquivo CSV" << ok;
    // The header passes the two name columns, since any text will do there, and fails at the fee
    // in column 3.
    QTest::newRow("a header line") << QByteArray("Bairro;Cidade;Valor;%;Extra\nCENTRO;SAO PAULO;7.50;5;2\n")
                                   << "Valor de entrega incorreto" << "Erro de valor na linha: 1\nColuna 3: \"Valor\" (de 0 a 9.999,99, com até duas casas decimais)";
    QTest::newRow("no neighbourhood") << QByteArray("CENTRO;SAO PAULO;7.50;5;2\n;SAO PAULO;1;1;1\n")
                                      << "Bairro não encontrado" << "Erro de nome de bairro linha: 2";
    QTest::newRow("no city") << QByteArray("CENTRO;;7.50;5;2\n") << "Cidade não encontrado"
                             << "Erro de nome de cidade linha: 1";
    QTest::newRow("bad percentage") << QByteArray("CENTRO;SAO PAULO;7.50;x;2\n") << "Valor de % incorreto"
                                    << "Erro de % na linha: 1\nColuna 4: \"x\" (de 0 a 100, com até duas casas decimais)";
    QTest::newRow("bad extra fee") << QByteArray("CENTRO;SAO PAULO;7.50;5;R$\n") << "Valor Extra incorreto"
                                   << "Erro de valor extra na linha: 1\nColuna 5: \"R$\" (de 0 a 9.999,99, com até duas casas decimais)";
    QTest::newRow("four fields") << QByteArray("CENTRO;SAO PAULO;7.50;5\n") << "Arquivo Bairros CSV"
                                 << "Número de colunas incorreto! 4";
    // The blank line counts as a row of its own: three newlines, three rows. It is reported as a
    // missing neighbourhood, not as a wrong number of columns.
    QTest::newRow("an empty line at the end") << QByteArray("CENTRO;SAO PAULO;7.50;5;2\nMOOCA;SAO PAULO;1;1;1\n\n")
                                              << "Bairro não encontrado" << "Erro de nome de bairro linha: 3";
    QTest::newRow("an empty file") << QByteArray() << "Arquivo Bairros CSV" << "Número de colunas incorreto! 0";
    // Values no shop charges, refused with their line and column.
    const auto valor = [](int linha, int coluna, const char *texto) {
        // The full message for a refused fee, built in one place for the five cases below that
        // share it.
        return QStringLiteral("Erro de valor na linha: %1\nColuna %2: \"%3\" (de 0 a 9.999,99, com até duas casas decimais)").arg(linha).arg(coluna).arg(texto);
    };
    QTest::newRow("negative fee") << QByteArray("CENTRO;SAO PAULO;-9.00;5;2\n") << "Valor de entrega incorreto"
                                  << valor(1, 3, "-9.00");
    QTest::newRow("a fee of billions") << QByteArray("CENTRO;SAO PAULO;7;5;2\nMOOCA;SAO PAULO;99999999999;5;2\n")
                                       << "Valor de entrega incorreto" << valor(2, 3, "99999999999");
    // The smallest whole amount above the top fee of 9.999,99.
    QTest::newRow("just over the top fee") << QByteArray("CENTRO;SAO PAULO;10000;5;2\n") << "Valor de entrega incorreto"
                                           << valor(1, 3, "10000");
    QTest::newRow("a third decimal") << QByteArray("CENTRO;SAO PAULO;9.999;5;2\n") << "Valor de entrega incorreto"
                                     << valor(1, 3, "9.999");
    // A general number parser would read this as 1000, which is within range, so the form must be
    // checked as well as the value.
    QTest::newRow("an exponent") << QByteArray("CENTRO;SAO PAULO;1e3;5;2\n") << "Valor de entrega incorreto"
                                 << valor(1, 3, "1e3");
    QTest::newRow("percentage of 500") << QByteArray("CENTRO;SAO PAULO;7;500;2\n") << "Valor de % incorreto"
                                       << "Erro de % na linha: 1\nColuna 4: \"500\" (de 0 a 100, com até duas casas decimais)";
    QTest::newRow("percentage of -50") << QByteArray("CENTRO;SAO PAULO;7;-50;2\n") << "Valor de % incorreto"
                                       << "Erro de % na linha: 1\nColuna 4: \"-50\" (de 0 a 100, com até duas casas decimais)";
    // Two decimals at most for the percentage too: the 2,5 further up passes, 2,125 does not.
    QTest::newRow("percentage with three decimals") << QByteArray("CENTRO;SAO PAULO;7;2,125;2\n") << "Valor de % incorreto"
                                                    << "Erro de % na linha: 1\nColuna 4: \"2,125\" (de 0 a 100, com até duas casas decimais)";
    QTest::newRow("negative extra fee") << QByteArray("CENTRO;SAO PAULO;7;5;-1\n") << "Valor Extra incorreto"
                                        << "Erro de valor extra na linha: 1\nColuna 5: \"-1\" (de 0 a 9.999,99, com até duas casas decimais)";
    // Lower and upper bounds are both allowed, and the top fee is given in both notations,
    // "9.999,99" and "9999.99".
    QTest::newRow("the bounds themselves") << QByteArray("CENTRO;SAO PAULO;9.999,99;100;0\nMOOCA;SAO PAULO;0;0,00;9999.99\n")
                                           << "Leitura de Arquivo CSV" << ok;
}

// Reading the list only checks and shows it. The import button must become available for a good
// file and for no other, and the fees stay as they were in every case.
void TestEntregaCsv::neighbourhoodListChecked()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    seedNeighbourhoods();
    const QString caminho = file(QStringLiteral("lista.csv"));
    QVERIFY(writeAll(caminho, conteudo));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *importar = child<QPushButton>(&d, "pushButton_importar");
    // Starts disabled, so the check after reading shows a real change for the good files.
    QVERIFY(!importar->isEnabled());
    FileAnswer arquivo(caminho);
    click(&d, "pushButton_csv");
    QCOMPARE(arquivo.requests.first().caption, QStringLiteral("Open CSV file"));
    QCOMPARE(arquivo.requests.first().filter, QStringLiteral("CSV (*.csv)"));
    QCOMPARE(boxes.titles(), QStringList{titulo});
    QCOMPARE(boxes.texts(), QStringList{texto});
    QCOMPARE(importar->isEnabled(), titulo == QStringLiteral("Leitura de Arquivo CSV"));
    // The list stays on screen for a look, and nothing is written by reading.
    QCOMPARE(child<QTableView>(&d, "tableView_csv")->model()->rowCount(), conteudo.count('\n') + (conteudo.endsWith('\n') || conteudo.isEmpty() ? 0 : 1));
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00/4.00/1 2/6.50/10/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));

    // Clearing must work after a good and a refused file alike, leaving no rows and no way to
    // import.
    click(&d, "pushButton_limpar");
    QVERIFY(!importar->isEnabled());
    QCOMPARE(child<QTableView>(&d, "tableView_csv")->model()->rowCount(), 0);
}

void TestEntregaCsv::neighbourhoodListApplied()
{
    seedNeighbourhoods();
    // MOOCA as it is; CENTRO changed, then again (the first one counts);
    // a neighbourhood of another city, one switched off and one in other
    // case are not on the list.
    const QByteArray lista = "MOOCA;SAO PAULO;6,50;10;1\r\nCENTRO;SAO PAULO;7.25;3;0.5\r\nCENTRO;SAO PAULO;99;9;9\r\n"
                             "CAMBUI;CAMPINAS;3;0;0\r\nVILA INATIVA;SAO PAULO;1;1;1\r\ncentro;SAO PAULO;1;1;1\r\n";
    const QString caminho = file(QStringLiteral("lista.csv"));
    QVERIFY(writeAll(caminho, lista));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    FileAnswer arquivo(caminho);
    // The reading accepts names that match nothing, because it checks only the form of the lines.
    // Unmatched lines are found when the list is applied.
    click(&d, "pushButton_csv");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Leitura de Arquivo CSV")});
    boxes.clear();
    click(&d, "pushButton_importar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Atualização de Dados")});
    QCOMPARE(boxes.texts().first(),
             QStringLiteral("Dados atualizados com sucesso!\n\nAlterados: 1\nSem alteração: 1\n"
                            "Ignoradas, sem correspondente na lista: linha(s) 3, 4, 5, 6"));
    // The reduced fee and the switch are not part of this list.
    QCOMPARE(fees(), QStringLiteral("1/7.25/3/0.50/4.00/1 2/6.50/10/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));
    // After a successful import the list is emptied and the button disabled, so the same list
    // cannot be applied twice by a second click.
    QCOMPARE(child<QTableView>(&d, "tableView_csv")->model()->rowCount(), 0);
    QVERIFY(!child<QPushButton>(&d, "pushButton_importar")->isEnabled());

    // The list on screen shows the new fee at once.
    QAbstractItemModel *atendidos = child<QTableView>(&d, "tableView_entrega")->model();
    // Columns 3 and 5 of this model are the neighbourhood and its fee. The flag also stays false
    // when CENTRO is not listed at all, so an empty list fails the test.
    bool achou = false;
    for (int r = 0; r < atendidos->rowCount(); ++r)
        if (atendidos->index(r, 3).data().toString() == QStringLiteral("CENTRO"))
            achou = qFuzzyCompare(atendidos->index(r, 5).data().toDouble(), 7.25);
    QVERIFY(achou);

    // Read and imported again: nothing to change.
    boxes.clear();
    click(&d, "pushButton_csv");
    // Set up after the file is read and before the import, so it covers exactly the step that must
    // not write.
    TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Update);
    QVERIFY(refuse.ok());
    click(&d, "pushButton_importar");
    QVERIFY2(boxes.texts().last().contains(QStringLiteral("Alterados: 0\nSem alteração: 2")), qPrintable(boxes.texts().last()));
    QCOMPARE(fees(), QStringLiteral("1/7.25/3/0.50/4.00/1 2/6.50/10/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));
}

// A list that passed the check can still be edited on screen, so the import has to check it again
// and not rely on the earlier result.
void TestEntregaCsv::editedCellCheckedAgain()
{
    seedNeighbourhoods();
    const QString caminho = file(QStringLiteral("lista.csv"));
    QVERIFY(writeAll(caminho, "MOOCA;SAO PAULO;8;10;1\nCENTRO;SAO PAULO;7.25;3;0.5\n"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    FileAnswer arquivo(caminho);
    click(&d, "pushButton_csv");
    // The operator types over a checked cell.
    QAbstractItemModel *lista = child<QTableView>(&d, "tableView_csv")->model();
    QVERIFY(lista->setData(lista->index(1, 2), QStringLiteral("sete")));
    boxes.clear();
    click(&d, "pushButton_importar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Valor de entrega incorreto")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro de valor na linha: 2\nColuna 3: \"sete\" (de 0 a 9.999,99, com até duas casas decimais)")});
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00/4.00/1 2/6.50/10/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));
    QVERIFY(!child<QPushButton>(&d, "pushButton_importar")->isEnabled());
}

// Makes the second of two writes fail, so that the first must be undone. Refusing the first would
// prove nothing about the rollback.
void TestEntregaCsv::refusedWriteRollsBack()
{
    seedNeighbourhoods();
    const QString caminho = file(QStringLiteral("lista.csv"));
    QVERIFY(writeAll(caminho, "MOOCA;SAO PAULO;8;10;1\nCENTRO;SAO PAULO;7.25;3;0.5\n"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    FileAnswer arquivo(caminho);
    click(&d, "pushButton_csv");
    boxes.clear();
    {
        // CENTRO is written before MOOCA, whose write is refused.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Update,
                                         QStringLiteral("NEW.bai_nu_sequencial = 11"));
        // Without the refusal in place the import would simply succeed, so its setup is checked
        // before the click.
        QVERIFY(refuse.ok());
        click(&d, "pushButton_importar");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!\nNenhum preço foi alterado.")});
    // CENTRO is back at 5.00 although its update had already gone through.
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00/4.00/1 2/6.50/10/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));
    // The list is kept for another try, which goes through.
    QCOMPARE(child<QTableView>(&d, "tableView_csv")->model()->rowCount(), 2);
    boxes.clear();
    // The refusal ended with the inner scope, so the same list is now written in full without
    // being read again.
    click(&d, "pushButton_importar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Atualização de Dados")});
    QCOMPARE(fees(), QStringLiteral("1/7.25/3/0.50/4.00/1 2/8.00/10/1.00/0.00/1 3/-1.00/0/0.00/0.00/1 4/7.00/0/0.00/0.00/0"));
}

// ---- the street list ---------------------------------------------------------------------------------

void TestEntregaCsv::streetListChecked_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("good") << QByteArray("500;CENTRO;RUA AUGUSTA;2.8\n502;MOOCA;RUA DA MOOCA;5,5\n")
                          << "Leitura de Arquivo CSV" << "Confira os dados e faça a importação dos dados!";
    QTest::newRow("a header line") << QByteArray("Código;Bairro;Rua;Valor\n500;CENTRO;RUA AUGUSTA;2.8\n")
                                   << "Código de rua incorreto" << "Erro de código de rua na linha: 1";
    QTest::newRow("bad value") << QByteArray("500;CENTRO;RUA AUGUSTA;2.8\n502;MOOCA;RUA DA MOOCA;x\n")
                               << "Valor de entrega incorreto" << "Erro de valor na linha: 2\nColuna 4: \"x\" (de 0 a 9.999,99, com até duas casas decimais)";
    // An unknown street refuses the file at once, whereas an unknown neighbourhood is only
    // reported as ignored on import.
    QTest::newRow("unknown street") << QByteArray("999;CENTRO;RUA NENHUMA;1\n") << "Rua não encontrada"
                                    << "Rua de código 999 não encontrada na base de CEP, linha: 1";
    // A repeated street is an error here. In the neighbourhood list the first line counts and
    // later ones are ignored.
    QTest::newRow("a street twice") << QByteArray("500;CENTRO;RUA AUGUSTA;2.8\n500;CENTRO;RUA AUGUSTA;3\n")
                                    << "Rua repetida" << "Rua de código 500 repetida na linha: 2 (já na linha 1)";
    QTest::newRow("three fields") << QByteArray("500;CENTRO;2.8\n") << "Arquivo Ruas CSV"
                                  << "Número de colunas incorreto! 3";
    // The blank line fails at the street code, the first field checked, and not at the column
    // count.
    QTest::newRow("an empty line at the end") << QByteArray("500;CENTRO;RUA AUGUSTA;2.8\n\n") << "Código de rua incorreto"
                                              << "Erro de código de rua na linha: 2";
    QTest::newRow("negative value") << QByteArray("500;CENTRO;RUA AUGUSTA;-2\n") << "Valor de entrega incorreto"
                                    << "Erro de valor na linha: 1\nColuna 4: \"-2\" (de 0 a 9.999,99, com até duas casas decimais)";
    QTest::newRow("a value of billions") << QByteArray("500;CENTRO;RUA AUGUSTA;99999999999\n") << "Valor de entrega incorreto"
                                         << "Erro de valor na linha: 1\nColuna 4: \"99999999999\" (de 0 a 9.999,99, com até duas casas decimais)";
    // Refused even though the street value column shows three decimals: an amount in the file has
    // at most two.
    QTest::newRow("a third decimal") << QByteArray("500;CENTRO;RUA AUGUSTA;2,875\n") << "Valor de entrega incorreto"
                                     << "Erro de valor na linha: 1\nColuna 4: \"2,875\" (de 0 a 9.999,99, com até duas casas decimais)";
}

// As for the neighbourhoods, reading decides whether the import button becomes available and
// leaves the stored streets alone.
void TestEntregaCsv::streetListChecked()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    seedStreets();
    const QString antes = streets();
    const QString caminho = file(QStringLiteral("ruas.csv"));
    QVERIFY(writeAll(caminho, conteudo));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    FileAnswer arquivo(caminho);
    click(&d, "pushButton_uploadruas");
    QCOMPARE(boxes.titles(), QStringList{titulo});
    QCOMPARE(boxes.texts(), QStringList{texto});
    QCOMPARE(child<QPushButton>(&d, "pushButton_importarruas")->isEnabled(),
             titulo == QStringLiteral("Leitura de Arquivo CSV"));
    QCOMPARE(streets(), antes);
}

// One list that updates, inserts and leaves alone, then the same list again, and last an import
// whose insert is refused. The steps build on each other's rows, so their order matters.
void TestEntregaCsv::streetListUpdatesByStreet()
{
    seedStreets();
    // AUGUSTA is delivered already (a new value), DA MOOCA is new, CLELIA is
    // switched off and keeps its value.
    const QString caminho = file(QStringLiteral("ruas.csv"));
    // Against the seed, 500 goes from 2.3 to 2.8, 502 has no row yet, and 503 already holds 4.
    // That gives one changed, one inserted and one unchanged.
    QVERIFY(writeAll(caminho, "500;CENTRO;RUA AUGUSTA;2.8\n502;MOOCA;RUA DA MOOCA;5\n503;LAPA;RUA CLELIA;4\n"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    FileAnswer arquivo(caminho);
    click(&d, "pushButton_uploadruas");
    boxes.clear();
    click(&d, "pushButton_importarruas");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados atualizados com sucesso!\n\nAlterados: 1\nSem alteração: 1\n"
                                                       "Inseridos: 1")});
    // The inserted 502 is switched on. CLELIA matches by value and stays switched off, and
    // PAULISTA, not in the file, keeps its row: the list adds and updates but removes nothing.
    QCOMPARE(streets(), QStringLiteral("500/2.800/1/0.00 501/-1.000/1/1.50 502/5.000/1/0.00 503/4.000/0/0.00"));
    // The new row carries the street's names, as the street lists need.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', tipo_log, log_no, log_nome, id_bairro, bairro, cidade) "
                                   "from entrega_ruas where log_nu_sequencial=502")).toString(),
             QStringLiteral("RUA|DA MOOCA|RUA DA MOOCA|11|MOOCA|SAO PAULO"));
    // Streets 500, 501 and 502. The table has four rows, but the switched-off CLELIA is not
    // listed.
    QCOMPARE(child<QTableView>(&d, "tableView_ruas")->model()->rowCount(), 3);
    QCOMPARE(child<QTableView>(&d, "tableView_csvruas")->model()->rowCount(), 0);

    // Twice: nothing more.
    boxes.clear();
    click(&d, "pushButton_uploadruas");
    click(&d, "pushButton_importarruas");
    QCOMPARE(boxes.texts().last(), QStringLiteral("Dados atualizados com sucesso!\n\nAlterados: 0\nSem alteração: 3\n"
                                                  "Inseridos: 0"));
    // The second import finds the row it inserted the first time, so street 502 is not doubled.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas")), 4);

    // A refused insert takes the update of the same file back with it.
    QVERIFY(writeAll(caminho, "500;CENTRO;RUA AUGUSTA;3.3\n501;CENTRO;AVENIDA PAULISTA;1.2\n"));
    // With its row gone, street 501 must be inserted, while 500 needs an update. The file
    // therefore holds one write of each kind.
    QVERIFY(m_db.exec(QStringLiteral("delete from entrega_ruas where log_nu_sequencial=501")));
    click(&d, "pushButton_uploadruas");
    boxes.clear();
    {
        // Only inserts fail, so the update of 500 to 3.3 is let through and must be taken back by
        // the rollback.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrega_ruas"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        click(&d, "pushButton_importarruas");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!\nNenhuma rua foi alterada.")});
    // Street 500 is still at 2.800 and 501 has not come back.
    QCOMPARE(streets(), QStringLiteral("500/2.800/1/0.00 502/5.000/1/0.00 503/4.000/0/0.00"));
}

// With the newer postcode tables there is no street number: the postcode itself identifies the
// street and is stored in log_nu_sequencial.
void TestEntregaCsv::streetListOnNewPostcodeTables()
{
    config = 0;
    // Must be stored before the dialog is built. seedStreets() is not used, because the test needs
    // an empty street table and would gain only rows keyed by the old street numbers.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, QStringLiteral("CEPNOVO")));
    const QString caminho = file(QStringLiteral("ruas.csv"));
    // The postcode '01310100' without its leading zero, as a spreadsheet leaves it when it treats
    // the column as a number. It must still find the street.
    QVERIFY(writeAll(caminho, "1310100;Bela Vista;Avenida Paulista;2.5\n"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    FileAnswer arquivo(caminho);
    click(&d, "pushButton_uploadruas");
    click(&d, "pushButton_importarruas");
    QVERIFY2(boxes.texts().last().endsWith(QStringLiteral("Inseridos: 1")), qPrintable(boxes.texts().last()));
    // Only the value comes from the file. The spelling "São Paulo" and the ids 900 and 3550308
    // come from the cepbr_ tables, so the street was looked up there.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', valor, ativo, tipo_log, log_no, log_nome, id_bairro, bairro, "
                                   "cidade, id_cidade, uf) from entrega_ruas where log_nu_sequencial=1310100")).toString(),
             QStringLiteral("2.500|1|Avenida|Paulista|Avenida Paulista|900|Bela Vista|São Paulo|3550308|SP"));
    // The street lists on these tables read the row's own copies.
    QCOMPARE(child<QTableView>(&d, "tableView_ruasatendidas")->model()->index(0, 1).data().toString(),
             QStringLiteral("Avenida Paulista"));
}

QTEST_MAIN(TestEntregaCsv)
#include "tst_entregacsv.moc"
