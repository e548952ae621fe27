// The customer CSV import on the private MariaDB: fixture files with quoted
// fields, short rows, duplicates and last records without a line end give
// the good rows as customers with an address and the rest in usuarios.txt,
// and the counts shown are those written; UTF-16 files read as text, an
// empty file imports nothing and says so; a second import adds nothing; refused writes, a folder not chosen and a
// folder that cannot be written are reported.
#include "app/filechooser.h"
#include "app/queryutility.h"
#include "common/csvreader.h"
#include "customers/importarclientes.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::column;
using TestHelpers::count;

namespace {
// Answers the file question with one path and the folder question with
// another, and keeps what was asked.
class Answers
{
public:
    // The installed lambda keeps a pointer to this object and copies of both paths, so the object
    // must stay where it was built while questions can still come. A request of any kind other
    // than OpenFile gets the folder.
    Answers(const QString &file, const QString &folder)
    {
        // Each request is stored before it is answered, so a test can check how many questions
        // came, in what order and with what caption.
        Utility::setFileAnswerer([this, file, folder](const Utility::FileRequest &r) {
            requests << r;
            return r.kind == Utility::FileRequest::OpenFile ? file : folder;
        });
    }
    // Takes the answerer away again; it holds a pointer to this object and must not be called once
    // the object is gone.
    ~Answers() { Utility::setFileAnswerer({}); }
    QList<Utility::FileRequest> requests;
};

void choose(QComboBox *combo, int index)
{
    // setCurrentIndex() does not emit activated(), which Qt sends only when the user picks an
    // entry. The signal is therefore invoked by name, so slots connected to it run as they would
    // after a real choice.
    combo->setCurrentIndex(index);
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index)));
}

// The closing box of a run that wrote: what was written and what went to
// usuarios.txt.
QString concluida(int clientes, int enderecos, int rejeitadas = 0)
{
    // One count above zero is enough for the closing text with numbers: concluida(0, 1) says 0
    // customers and 1 address were written. With both at zero the text says nothing was imported.
    QString texto = clientes > 0 || enderecos > 0
        ? QStringLiteral("Importação de clientes concluida!\nForam gravados %1 cliente(s) novo(s) e %2 endereço(s).")
              .arg(clientes)
              .arg(enderecos)
        : QStringLiteral("Nenhum cliente foi importado: nenhum cliente novo nem endereço novo foi gravado.");
    // The line on rejects is appended to either text, and left out at zero: concluida(0, 0, 4) is
    // the "Nenhum cliente" sentence followed by "4 linha(s) não importada(s)".
    if (rejeitadas > 0)
        texto += QStringLiteral("\n%1 linha(s) não importada(s) em usuarios.txt.").arg(rejeitadas);
    return texto;
}

// UTF-16 of a text, with its byte-order mark.
QByteArray utf16(const QString &text, bool bigEndian)
{
    // Neither byte of the mark is NUL, so the QByteArray made from the literal takes both and
    // stops at the terminator.
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        // Splits each UTF-16 code unit into two bytes: "J" (U+004A) gives hi 00 and lo 4A, written
        // 00 4A in big-endian and 4A 00 in little-endian. Characters beyond 16 bits arrive as two
        // units and come out as two pairs.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

QString readFile(const QString &path)
{
    // Text mode turns CRLF into a plain line feed, so the expected lists can be written with \n on
    // each platform.
    QFile f(path);
    // A file that cannot be opened gives a marker instead of an empty string. Comparing with
    // QString() thus demands a file that is there and empty, not one that is missing.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<missing>");
    return QString::fromLocal8Bit(f.readAll());
}
} // namespace

// Drives the import dialog through its buttons and combo boxes and then checks the message boxes,
// the tables and usuarios.txt. QtTest runs initTestCase() once, then init() and cleanup() around
// each test and each data row; a slot ending in _data feeds the test of the same name. Database
// and folder are shared by the tests, so each one relies on init() for empty customer and address
// tables and for a folder without a reject list. The address fixtures are loaded once and stay.
class TestImportarClientes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importsGoodRowsAndRejectsTheRest();
    void lastRecordWithoutLineEnd_data();
    void lastRecordWithoutLineEnd();
    void existingCustomerFoundByTelephoneDigits();
    void noCityChosenRejectsEveryRow();
    void refusedWriteKeepsNothingOfTheFile();
    void encodings_data();
    void encodings();
    void utf16FileReadAsText_data();
    void utf16FileReadAsText();
    void emptyFileImportsNothing_data();
    void emptyFileImportsNothing();
    void badLines_data();
    void badLines();
    void cancelWritesNothing();
    void manyLinesInOneRun();
    void folderNotChosenWritesNothing();
    void unwritableFolderIsReported();

private:
    // Returns the path of the written file, or an empty string if it could not be opened for
    // writing.
    QString writeCsv(const QByteArray &bytes);
    // Reads the file, chooses SP / SAO PAULO and runs the import.
    void runImport(ImportarClientes &d, const QString &csv, bool cidade = true);
    // Needs the dialog's state list to be filled; the city list is read after the state has been
    // chosen.
    void chooseSaoPaulo(ImportarClientes &d);

    TestDatabase m_db;
    // Holds the CSV file, the reject list and the path given for gestao.ini; it is deleted with
    // the test object.
    QTemporaryDir m_dir;
};

void TestImportarClientes::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the database is opened and before a dialog is built, so code run by either finds
    // the variable already pointing into the temporary folder.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The streets are picked for their outcome. AUGUSTA, PAULISTA and DA MOOCA each give one
    // street in a delivered neighbourhood. CLELIA lies in LAPA, whose entrega row has ativo 0.
    // ALFA is also the start of ALFA BETA, so looking it up is ambiguous although one name matches
    // exactly. Adding a street that begins with a name used below would change those results.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('RJ','Rio de Janeiro'),('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(100,'SAO PAULO','São Paulo','SP'),(101,'SANTOS','Santos','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
        "(10,'SP',100,'CENTRO'),(11,'SP',100,'MOOCA'),(12,'SP',100,'LAPA');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values "
        "(500,'SP',100,'AUGUSTA','AUGUSTA',10,'01000000','RUA'),"
        "(501,'SP',100,'PAULISTA','PAULISTA',10,'01310000','AVENIDA'),"
        "(502,'SP',100,'DA MOOCA','DA MOOCA',11,'03100000','RUA'),"
        "(503,'SP',100,'CLELIA','CLELIA',12,'05040000','RUA'),"
        "(504,'SP',100,'ALFA','ALFA',10,'01002000','RUA'),"
        "(505,'SP',100,'ALFA BETA','ALFA BETA',11,'03102000','RUA');\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values "
        "(10,100,5,1),(11,100,7,1),(12,100,9,0)")));
}

void TestImportarClientes::init()
{
    // Only the tables the import fills are emptied; the states, cities, streets and delivery rows
    // from initTestCase() remain.
    QVERIFY(m_db.clear({QStringLiteral("cliente"), QStringLiteral("endereco")}));
    // Several tests check that no reject list was written, so one left by the test before must go.
    // The result is ignored because often there is no file to remove.
    QFile::remove(m_dir.filePath(QStringLiteral("usuarios.txt")));
}

void TestImportarClientes::cleanup()
{
    // QtTest calls cleanup() after a failed test too, so no answerer is carried over into the next
    // one.
    Utility::setFileAnswerer({});
    Utility::setMessageAnswerer(nullptr);
}

QString TestImportarClientes::writeCsv(const QByteArray &bytes)
{
    // The same name is used for each fixture and truncated on opening, so a test has one CSV file
    // at a time.
    const QString path = m_dir.filePath(QStringLiteral("clientes.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The file is closed when f goes out of scope on return, so the bytes are on disk before a
    // dialog reads them.
    f.write(bytes);
    return path;
}

void TestImportarClientes::runImport(ImportarClientes &d, const QString &csv, bool cidade)
{
    // Must be in place before the first click: the handlers ask for the file and the folder while
    // click() is still running.
    Answers answers(csv, m_dir.path());
    child<QPushButton>(&d, "pushButton_lercsv")->click();
    // Chosen after the file is read and before the import starts. Without a city no street can be
    // looked up, which noCityChosenRejectsEveryRow() makes use of.
    if (cidade)
        chooseSaoPaulo(d);
    child<QPushButton>(&d, "pushButton_importar")->click();
    // Expects exactly the file question and then the folder question, so this helper suits runs
    // that get as far as writing the reject list. Tests that stop earlier, or that give another
    // folder, set up their own Answers. A failed check here marks the test as failed but returns
    // only from this helper.
    QCOMPARE(answers.requests.size(), 2);
    QCOMPARE(answers.requests.at(0).caption, QStringLiteral("Open CSV file"));
    QCOMPARE(answers.requests.at(0).filter, QStringLiteral("CSV (*.csv)"));
    QCOMPARE(answers.requests.at(1).kind, Utility::FileRequest::ExistingDirectory);
    QCOMPARE(answers.requests.at(1).caption, QStringLiteral("Escolha diretório para gravar usuarios.txt"));
}

void TestImportarClientes::chooseSaoPaulo(ImportarClientes &d)
{
    auto *estados = child<QComboBox>(&d, "comboBox_estados");
    // The state is found by the entry's data, not by its visible text.
    const int sp = estados->findData(QStringLiteral("SP"));
    // Above zero rules out both -1, for not found, and the first entry.
    QVERIFY(sp > 0);
    choose(estados, sp);
    auto *cidades = child<QComboBox>(&d, "comboBox_cidades");
    // The first entry is the prompt and no city, so the index found below has to be greater than
    // zero.
    QCOMPARE(cidades->itemText(0), QStringLiteral("Escolha a cidade"));
    const int sao = cidades->findText(QStringLiteral("SAO PAULO"));
    QVERIFY(sao > 0);
    choose(cidades, sao);
}

void TestImportarClientes::importsGoodRowsAndRejectsTheRest()
{
    // One case per line: a quoted name holding a separator and doubled quotes, two fields too
    // many, two too few, an ambiguous street, a street not delivered to, a repeat of João, a blank
    // line, a telephone of two digits, and an empty number at the end of the file without a line
    // feed.
    const QString csv = writeCsv(
        "\"Souza; Maria \"\"Mary\"\"\";11987654321;AUGUSTA;100\r\n"
        "João;3333-4444;DA MOOCA;20;cliente antigo;extra\n"
        "Ana;1234-5678\n"
        "Pedro;99998888;ALFA;5\n"
        "Lucas;55556666;CLELIA;7\n"
        "João;3333-4444;DA MOOCA;20\n"
        "\n"
        "Zé;12;AUGUSTA;1\n"
        "Rita;2222-1111;PAULISTA;");
    QVERIFY(!csv.isEmpty());
    MessageRecorder boxes;
    ImportarClientes d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Importar Lista de Clientes"));
    runImport(d, csv);

    // The preview: one row per record, extra fields under numbered headers.
    auto *model = qobject_cast<QStandardItemModel *>(child<QTableView>(&d, "tableView_lista")->model());
    QVERIFY(model);
    // The blank line and the repeated João have rows in the preview as well, which makes nine;
    // neither ends up in the reject list.
    QCOMPARE(model->rowCount(), 9);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Número"));
    // João's line has six fields, so the preview grows past the four named columns, and the fifth
    // is headed by its number.
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("5"));
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("Souza; Maria \"Mary\""));

    // Five customers: Souza, João, Pedro, Lucas and Rita. Three addresses, since Pedro and Lucas
    // get none. Four lines listed: Ana, Pedro, Lucas and Zé. Pedro and Lucas count on both sides,
    // as stored customers whose line is still reported.
    QCOMPARE(boxes.texts(), QStringList{concluida(5, 3, 4)});
    // Short rows and the bad telephone are no customers; streets found twice
    // or outside the delivery area leave the customer without an address.
    QCOMPARE(column(QStringLiteral("select concat(nome,'|',fone,'|',celular,'|',email,'|',rg,'|',cpf,'|',nasc) "
                                   "from cliente order by id_cliente")),
             (QStringList{QStringLiteral("Souza; Maria \"Mary\"|(11)9.8765-4321|(11)9.8765-4321||||0"),
                          QStringLiteral("João|3333-4444|3333-4444||||0"),
                          QStringLiteral("Pedro|9999-8888|9999-8888||||0"),
                          QStringLiteral("Lucas|5555-6666|5555-6666||||0"),
                          QStringLiteral("Rita|2222-1111|2222-1111||||0")}));
    QVERIFY(count(QStringLiteral("select count(*) from cliente where cadastro > 0")) == 5);
    // Rita's empty number is accepted and stored as an empty string. In MariaDB concat() gives
    // NULL if one part is NULL, so these lines also show that none of the joined columns is NULL.
    const QStringList enderecos{
        QStringLiteral("Souza; Maria \"Mary\"|AUGUSTA|100||0|CENTRO|01000000|SAO PAULO|SP|10|500|0||1"),
        QStringLiteral("João|DA MOOCA|20||0|MOOCA|03100000|SAO PAULO|SP|11|502|0||1"),
        QStringLiteral("Rita|PAULISTA|||0|CENTRO|01310000|SAO PAULO|SP|10|501|0||1")};
    const QString sqlEnderecos = QStringLiteral(
        "select concat(c.nome,'|',e.rua,'|',e.numero,'|',e.bloco,'|',e.apto,'|',e.bairro,'|',e.cep,'|',e.cidade,'|',"
        "e.estado,'|',e.bai_nu_sequencial,'|',e.log_nu_sequencial,'|',e.id_ruacondo,'|',e.numruacondo,'|',e.ativo) "
        "from endereco e join cliente c on c.id_cliente=e.id_cliente order by e.id_endereco");
    QCOMPARE(column(sqlEnderecos), enderecos);
    // Rejected lines keep the order of the file and are written as four fields joined by "; ".
    // Ana's missing two are filled with empty ones, hence the trailing "; ; ".
    const QString rejeitados = QStringLiteral("Ana; 1234-5678; ; \n"
                                              "Pedro; 99998888; ALFA; 5\n"
                                              "Lucas; 55556666; CLELIA; 7\n"
                                              "Zé; 12; AUGUSTA; 1\n");
    const QString usuarios = m_dir.filePath(QStringLiteral("usuarios.txt"));
    QCOMPARE(readFile(usuarios), rejeitados);

    // The same file again: every customer is found, no address doubles.
    boxes.clear();
    // Removed so that the file found after the second run can only come from that run.
    QVERIFY(QFile::remove(usuarios));
    runImport(d, csv);
    // Pedro and Lucas are customers by now, but their streets still cannot be settled, so the same
    // four lines are reported again.
    QCOMPARE(boxes.texts(), QStringList{concluida(0, 0, 4)});
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 5);
    QCOMPARE(column(sqlEnderecos), enderecos);
    QCOMPARE(readFile(usuarios), rejeitados);
}

void TestImportarClientes::lastRecordWithoutLineEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("numero");
    // All four rows must store one customer with one address; they differ in how the record ends.
    QTest::newRow("no line end") << QByteArray("Bia;4444-3333;AUGUSTA;9") << QStringLiteral("9");
    // The last separator opens a fifth, empty field, which must not cost the line its place among
    // the good ones.
    QTest::newRow("ends in a separator") << QByteArray("Bia;4444-3333;AUGUSTA;9;") << QStringLiteral("9");
    // Here the separator opens the fourth field, so the number is present but empty and the line
    // is good. Without that separator the line is short and rejected, as the row "a field missing"
    // in badLines_data() shows.
    QTest::newRow("number left empty") << QByteArray("Bia;4444-3333;AUGUSTA;") << QString();
    QTest::newRow("quoted, crlf") << QByteArray("\"Bia\";\"4444-3333\";\"AUGUSTA\";\"9\"\r\n") << QStringLiteral("9");
}

void TestImportarClientes::lastRecordWithoutLineEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, numero);
    MessageRecorder boxes;
    ImportarClientes d;
    runImport(d, writeCsv(bytes));
    QCOMPARE(boxes.texts(), QStringList{concluida(1, 1)});
    QCOMPARE(column(QStringLiteral("select concat(c.nome,'|',c.fone,'|',e.rua,'|',e.numero) from cliente c "
                                   "join endereco e on e.id_cliente=c.id_cliente")),
             QStringList{QStringLiteral("Bia|4444-3333|AUGUSTA|%1").arg(numero)});
    // Even with nothing rejected the list is written, as an empty file.
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("usuarios.txt"))), QString());
}

void TestImportarClientes::existingCustomerFoundByTelephoneDigits()
{
    // Saved by the customer dialog: upper case, telephone formatted; and a
    // namesake with another telephone.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (7, 'MARIA SOUZA', '(11)9.8765-4321', '-'),"
        "(8, 'MARIA SOUZA', '3333-0000', '-')")));
    MessageRecorder boxes;
    ImportarClientes d;
    // Without blanks and punctuation the telephone is 11987654321, the digits of the stored
    // (11)9.8765-4321, and the name matches whatever its case and outer blanks. Customer 8 has the
    // same name but other digits and must not be taken.
    runImport(d, writeCsv(" Maria Souza; 11 98765-4321 ;AUGUSTA;100\n"));
    // No new customer, but the line still adds an address to the one found.
    QCOMPARE(boxes.texts(), QStringList{concluida(0, 1)});
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 2);
    QCOMPARE(column(QStringLiteral("select concat(id_cliente,'|',rua,'|',numero) from endereco")),
             QStringList{QStringLiteral("7|AUGUSTA|100")});
}

void TestImportarClientes::noCityChosenRejectsEveryRow()
{
    MessageRecorder boxes;
    ImportarClientes d;
    runImport(d, writeCsv("Bia;4444-3333;AUGUSTA;9\n"), false);
    // The customer is stored although the address cannot be resolved, so the line counts both as a
    // new customer and as not imported.
    QCOMPARE(boxes.texts(), QStringList{concluida(1, 0, 1)});
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 0);
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("usuarios.txt"))), QStringLiteral("Bia; 4444-3333; AUGUSTA; 9\n"));
}

void TestImportarClientes::refusedWriteKeepsNothingOfTheFile()
{
    // Only an address with number 13 is refused. That is the second line of the file, so a good
    // line comes before the failure and a line meant for the reject list comes after it.
    TestHelpers::RefuseWrites refuse(QStringLiteral("endereco"), TestHelpers::RefuseWrites::Insert,
                                     QStringLiteral("NEW.numero = '13'"));
    QVERIFY(refuse.ok());
    MessageRecorder boxes;
    ImportarClientes d;
    // runImport() is not used because it demands two questions, and this run must stop before the
    // folder is asked for.
    Answers answers(writeCsv("Caio;4444-1111;AUGUSTA;14\nBia;4444-3333;AUGUSTA;13\nZé;12;AUGUSTA;1\n"), m_dir.path());
    child<QPushButton>(&d, "pushButton_lercsv")->click();
    chooseSaoPaulo(d);
    child<QPushButton>(&d, "pushButton_importar")->click();
    // The file goes in whole or not at all: the customer of the good line
    // is not left behind, and no reject list stands for a run that wrote
    // nothing.
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 0);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("usuarios.txt"))));
    // The one request is for the CSV file.
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Critical);
    // Only the opening of the message is compared; the full text is printed if it differs.
    QVERIFY2(boxes.texts().first().startsWith(
                 QStringLiteral("Importação de clientes não concluida!\nNenhum cliente foi gravado.\n")),
             qPrintable(boxes.texts().first()));
}

void TestImportarClientes::folderNotChosenWritesNothing()
{
    // An empty folder joined with "/usuarios.txt" would name a file in the root directory. Whether
    // one was there before is noted first, so that a file from elsewhere does not fail the test.
    const bool naRaiz = QFile::exists(QStringLiteral("/usuarios.txt"));
    MessageRecorder boxes;
    ImportarClientes d;
    // The empty folder stands for a closed folder dialog. Ana's short line is rejected whatever
    // the city, so there is a list to write and no city needs choosing.
    Answers answers(writeCsv("Ana;1234-5678\n"), QString());
    child<QPushButton>(&d, "pushButton_lercsv")->click();
    child<QPushButton>(&d, "pushButton_importar")->click();
    if (!naRaiz)
        QVERIFY(!QFile::exists(QStringLiteral("/usuarios.txt")));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("usuarios.txt"))));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Importação de clientes não concluida!\nA lista de clientes não "
                                                       "importados (usuarios.txt) não foi gravada.")});
}

void TestImportarClientes::unwritableFolderIsReported()
{
    MessageRecorder boxes;
    ImportarClientes d;
    // This folder is never created, so opening a file for writing in it fails without any change
    // to access rights.
    Answers answers(writeCsv("Ana;1234-5678\n"), m_dir.filePath(QStringLiteral("nao/existe")));
    child<QPushButton>(&d, "pushButton_lercsv")->click();
    child<QPushButton>(&d, "pushButton_importar")->click();
    // value() gives an empty string when there is no such box, so a missing message shows up as a
    // failed comparison and not as an index out of range.
    QCOMPARE(boxes.texts().value(0), QStringLiteral("Você não tem permissão para gravar o arquivo"));
    QCOMPARE(boxes.titles().value(0), QStringLiteral("Erro"));
    // First the box about the file, then the closing box saying that the import did not complete.
    QCOMPARE(boxes.count(), 2);
    QVERIFY(boxes.texts().value(1).startsWith(QStringLiteral("Importação de clientes não concluida!")));
}

void TestImportarClientes::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("nome");
    // In these literals a \x escape runs on through all following hex digits. It ends properly
    // here because the next character is o, a blank, a semicolon or another escape; a letter from
    // a to f right after one would be swallowed.
    QTest::newRow("UTF-8") << QByteArray("Jo\xc3\xa3o Concei\xc3\xa7\xc3\xa3o;4444-3333;AUGUSTA;9\n")
                           << QStringLiteral("João Conceição");
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xef\xbb\xbfJo\xc3\xa3o;4444-3333;AUGUSTA;9\n") << QStringLiteral("João");
    QTest::newRow("Latin-1") << QByteArray("Jo\xe3o Concei\xe7\xe3o;4444-3333;AUGUSTA;9\n")
                             << QStringLiteral("João Conceição");
    // Bytes 93, 94 and 96 are curly quotes and a dash in Windows-1252 but control codes in
    // Latin-1, so this row tells the two apart.
    QTest::newRow("Windows-1252 quotes and dash")
        << QByteArray("Jo\xe3o \x96 \x93Jo\xe3ozinho\x94;4444-3333;AUGUSTA;9\r\n")
        << QStringLiteral("João – “Joãozinho”");
    // The accented AUGUSTÁ still has to find AUGUSTA, and the address holds the street table's
    // spelling.
    QTest::newRow("Latin-1 street") << QByteArray("Z\xe9;4444-3333;AUGUST\xc1;9\n") << QStringLiteral("Zé");
}

// A spreadsheet on Windows saves in its code page, others in UTF-8: both
// read alike, and the street is found either way.
void TestImportarClientes::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, nome);
    MessageRecorder boxes;
    ImportarClientes d;
    runImport(d, writeCsv(bytes));
    QCOMPARE(boxes.texts(), QStringList{concluida(1, 1)});
    QCOMPARE(column(QStringLiteral("select concat(c.nome,'|',e.rua) from cliente c join endereco e on "
                                   "e.id_cliente=c.id_cliente")),
             QStringList{nome + QStringLiteral("|AUGUSTA")});
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("usuarios.txt"))), QString());
}

void TestImportarClientes::utf16FileReadAsText_data()
{
    // Only the byte order varies; the text is built in the test itself, so both rows must give the
    // same result.
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("little-endian") << false;
    QTest::newRow("big-endian") << true;
}

// "Unicode text" saved by a spreadsheet: every other byte is NUL. It reads
// as the text it is, and the reject list holds the line as written, with no
// line of garbage.
void TestImportarClientes::utf16FileReadAsText()
{
    QFETCH(bool, bigEndian);
    MessageRecorder boxes;
    ImportarClientes d;
    runImport(d, writeCsv(utf16(QStringLiteral("João Conceição;4444-3333;AUGUSTA;9\r\n"
                                               "Zé;4444-1111;NENHUMA;2\r\n"),
                                bigEndian)));
    // Both lines give a customer. NENHUMA is not among the streets, so the second has no address
    // and is listed.
    QCOMPARE(boxes.texts(), QStringList{concluida(2, 1, 1)});
    QCOMPARE(column(QStringLiteral("select concat(c.nome,'|',c.fone,'|',coalesce(e.rua,''),'|',coalesce(e.numero,''))"
                                   " from cliente c left join endereco e on e.id_cliente=c.id_cliente"
                                   " order by c.id_cliente")),
             (QStringList{QStringLiteral("João Conceição|4444-3333|AUGUSTA|9"), QStringLiteral("Zé|4444-1111||")}));
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("usuarios.txt"))), QStringLiteral("Zé; 4444-1111; NENHUMA; 2\n"));
}

void TestImportarClientes::emptyFileImportsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // An empty file, line ends alone and a mark alone must all count as having no customer line,
    // whichever encoding the mark announces.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\n\r\n\n");
    QTest::newRow("a byte-order mark alone") << QByteArray("\xef\xbb\xbf");
    QTest::newRow("UTF-16, a byte-order mark alone") << QByteArray("\xff\xfe");
}

void TestImportarClientes::emptyFileImportsNothing()
{
    QFETCH(QByteArray, bytes);
    MessageRecorder boxes;
    ImportarClientes d;
    Answers answers(writeCsv(bytes), m_dir.path());
    child<QPushButton>(&d, "pushButton_lercsv")->click();
    chooseSaoPaulo(d);
    child<QPushButton>(&d, "pushButton_importar")->click();
    // This text differs from concluida(0, 0): there the file had lines but nothing new, here it
    // had none.
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Nenhum cliente foi importado: o arquivo não tem nenhuma linha de cliente.")});
    // Nothing to list: no folder is asked for and no file written.
    QCOMPARE(answers.requests.size(), 1);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("usuarios.txt"))));
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 0);
}

void TestImportarClientes::badLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("clientes"); // nome|fone|numero of what is stored
    QTest::addColumn<QString>("rejeitados");
    QTest::addColumn<QString>("aviso");
    // "Maria " has 6 characters, so with 144 more the name is 150 long. The expected cut at 100
    // keeps "Maria " and 94 times x.
    const QByteArray nome150 = QByteArray("Maria ") + QByteArray(144, 'x');
    const QByteArray numero30 = QByteArray(30, '7');
    // The text for a run in which the single line is rejected and nothing is stored.
    const QString nenhum = concluida(0, 0, 1);

    // Where the telephone or the name is unusable, or a field is missing, no customer is stored;
    // the empty list of customers says so.
    QTest::newRow("letters for a telephone") << QByteArray("Ana;sem telefone;AUGUSTA;1\n") << QStringList()
                                             << "Ana; sem telefone; AUGUSTA; 1\n" << nenhum;
    QTest::newRow("no telephone") << QByteArray("Ana;;AUGUSTA;1\n") << QStringList() << "Ana; ; AUGUSTA; 1\n"
                                  << nenhum;
    // The reject list repeats the field with its blanks: "; " followed by "  - " gives the three
    // blanks before the dash.
    QTest::newRow("blanks for a telephone") << QByteArray("Ana;  - ;AUGUSTA;1\n") << QStringList()
                                            << "Ana;   - ; AUGUSTA; 1\n" << nenhum;
    QTest::newRow("too few digits") << QByteArray("Ana;123;AUGUSTA;1\n") << QStringList() << "Ana; 123; AUGUSTA; 1\n"
                                    << nenhum;
    QTest::newRow("no name") << QByteArray("  ;4444-3333;AUGUSTA;1\n") << QStringList()
                             << "  ; 4444-3333; AUGUSTA; 1\n" << nenhum;
    // Three fields are rejected even though the street is known; the list shows the absent fourth
    // as empty.
    QTest::newRow("a field missing") << QByteArray("Ana;4444-3333;AUGUSTA\n") << QStringList()
                                     << "Ana; 4444-3333; AUGUSTA; \n" << nenhum;
    // From here on the telephone and name are good, so the customer is stored. The empty last part
    // after "|" means no address.
    QTest::newRow("street of no delivered neighbourhood")
        << QByteArray("Ana;4444-3333;CLELIA;1\n") << QStringList{QStringLiteral("Ana|4444-3333|")}
        << "Ana; 4444-3333; CLELIA; 1\n" << concluida(1, 0, 1);
    QTest::newRow("street found twice") << QByteArray("Ana;4444-3333;ALFA;1\n")
                                        << QStringList{QStringLiteral("Ana|4444-3333|")} << "Ana; 4444-3333; ALFA; 1\n"
                                        << concluida(1, 0, 1);
    // A value that is too long is cut and stored, not rejected: the reject list stays empty and
    // the closing box names the line, counted from 1, the limit and the text kept.
    QTest::newRow("name of 150 characters")
        << nome150 + ";4444-3333;AUGUSTA;1\n" << QStringList{QString::fromLatin1(nome150.left(100)) + "|4444-3333|1"}
        << QString() << concluida(1, 1) + "\n\nCortados ao tamanho do cadastro:\nlinha 1: nome cortado em 100 caracteres (\""
               + QString::fromLatin1(nome150.left(100)) + "…\")";
    QTest::newRow("number of 30 digits")
        << "Ana;4444-3333;AUGUSTA;" + numero30 + "\n" << QStringList{"Ana|4444-3333|" + QString::fromLatin1(numero30.left(20))}
        << QString() << concluida(1, 1) + "\n\nCortados ao tamanho do cadastro:\nlinha 1: número cortado em 20 caracteres (\""
               + QString::fromLatin1(numero30.left(20)) + "…\")";
    // The quote and dashes must reach the name column as plain text. The emoji takes four bytes in
    // UTF-8, so it also shows that such characters survive the way into the database and back.
    QTest::newRow("SQL and emoji are names like any other")
        << QByteArray("Ana') or 1=1 -- \xf0\x9f\x8d\x95;4444-3333;AUGUSTA;1\n")
        << QStringList{QStringLiteral("Ana') or 1=1 -- 🍕|4444-3333|1")} << QString() << concluida(1, 1);
}

void TestImportarClientes::badLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, clientes);
    QFETCH(QString, rejeitados);
    QFETCH(QString, aviso);
    MessageRecorder boxes;
    ImportarClientes d;
    runImport(d, writeCsv(bytes));
    QCOMPARE(boxes.texts(), QStringList{aviso});
    // The left join keeps customers without an address, and coalesce() stops their missing number
    // from turning the whole concat() into NULL.
    QCOMPARE(column(QStringLiteral("select concat(c.nome,'|',c.fone,'|',coalesce(e.numero,'')) from cliente c"
                                   " left join endereco e on e.id_cliente=c.id_cliente order by c.id_cliente")),
             clientes);
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("usuarios.txt"))), rejeitados);
}

void TestImportarClientes::cancelWritesNothing()
{
    QByteArray bytes;
    // Enough lines for the import to be still running when the timer fires. Each telephone is 1199
    // and the index padded to seven digits, so index 7 gives 11990000007 and no two lines match.
    for (int i = 0; i < 20000; ++i)
        bytes += QStringLiteral("Cliente %1;1199%2;AUGUSTA;%3\n").arg(i).arg(i, 7, 10, QLatin1Char('0')).arg(i).toLatin1();
    MessageRecorder boxes;
    ImportarClientes d;
    Answers answers(writeCsv(bytes), m_dir.path());
    child<QPushButton>(&d, "pushButton_lercsv")->click();
    chooseSaoPaulo(d);

    // Cancel as soon as rows are being written; the timer running at all
    // shows the screen answering during the import.
    int ticks = 0;
    bool cancelado = false;
    QTimer relogio;
    relogio.setInterval(2);
    // The handler can run only if the import lets events through, because click() below does not
    // return until the import is over.
    connect(&relogio, &QTimer::timeout, &d, [&]() {
        ++ticks;
        auto *progresso = d.findChild<QProgressDialog *>();
        // A value above zero means the run has made progress, so the cancel comes midway and not
        // before the first row. The flag keeps later ticks from clicking again.
        if (!cancelado && progresso && progresso->isVisible() && progresso->value() > 0) {
            cancelado = true;
            QPushButton *botao = progresso->findChild<QPushButton *>();
            // A failed check in here leaves only the lambda; the flag is set already, so the
            // button is not tried a second time.
            QVERIFY(botao);
            QCOMPARE(botao->text(), QStringLiteral("Cancelar"));
            botao->click();
        }
    });
    relogio.start();
    child<QPushButton>(&d, "pushButton_importar")->click();
    relogio.stop();
    // Without this check, an import that finished before the cancel could be mistaken for one that
    // was cancelled.
    QVERIFY(cancelado);
    QVERIFY(ticks > 1);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Importação cancelada: nenhum cliente foi gravado.")});
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 0);
    // The search fragments must vanish along with the customers they belong to.
    QCOMPARE(count(QStringLiteral("select count(*) from busca_cliente")), 0);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("usuarios.txt"))));
}

// Many lines in one run (several statements' worth): each customer gets its
// own address, duplicates inside the file count once, and the search finds
// the new customers.
void TestImportarClientes::manyLinesInOneRun()
{
    // The digits of this telephone are 11990000007, the same as for "Cliente 7" in the file, so
    // that line must find customer 40 and not add another.
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values"
                                     " (40, 'CLIENTE 7', '(11)9.9000-0007', '-')")));
    QByteArray bytes;
    for (int i = 0; i < 1203; ++i)
        bytes += QStringLiteral("Cliente %1;1199%2;%3;%4\n")
                     .arg(i)
                     .arg(i, 7, 10, QLatin1Char('0'))
                     .arg(i % 3 ? QStringLiteral("AUGUSTA") : QStringLiteral("DA MOOCA"))
                     .arg(i)
                     .toLatin1();
    // Repeats the line of index 5 exactly; it must add neither a customer nor an address and is
    // not a reject.
    bytes += "Cliente 5;11990000005;AUGUSTA;5\n";
    MessageRecorder boxes;
    ImportarClientes d;
    runImport(d, writeCsv(bytes));
    // The loop writes 1203 different lines. One of them finds customer 40, which leaves 1202 new
    // customers, while all 1203 get an address.
    QCOMPARE(boxes.texts(), QStringList{concluida(1202, 1203)});
    // The 1202 new ones and customer 40.
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 1203);
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 1203);
    // Each address is its own customer's: name and number agree.
    QCOMPARE(count(QStringLiteral("select count(*) from endereco e join cliente c on c.id_cliente=e.id_cliente"
                                  " where concat('Cliente ', e.numero) <> c.nome and c.id_cliente <> 40")),
             0);
    // Customer 40 is left out of the comparison above, as its name was stored in upper case, and
    // has its address checked here.
    QCOMPARE(count(QStringLiteral("select count(*) from endereco where id_cliente=40 and numero='7'")), 1);
    // Indexes divisible by 3, from 0 to 1200, go to DA MOOCA: 1200 / 3 + 1 = 401.
    QCOMPARE(count(QStringLiteral("select count(*) from endereco where rua='DA MOOCA' and bairro='MOOCA'")), 401);
    QSqlQueryModel achados;
    // The last line of the loop, so the end of the run is shown to be searchable too.
    QVERIFY(QueryUtility::lerCliente(QStringLiteral("Cliente 1202"), &achados, 20));
    QCOMPARE(achados.rowCount(), 1);
    // The search's fragments written in bulk are those the insert trigger
    // writes for a customer saved alone, and the rebuild makes.
    const QString fragmentos = QStringLiteral("select concat(id_cliente, ':', hex(fragmento)) from busca_cliente"
                                              " order by id_cliente, hex(fragmento)");
    // Taken before the rebuild, as the call below makes the fragments anew. The fixed order in the
    // query lets the two lists be compared item by item.
    const QStringList importados = column(fragmentos);
    // Guards the comparison below, which two empty lists would pass as well.
    QVERIFY(importados.size() > 1203 * 20);
    QVERIFY(m_db.exec(QStringLiteral("call busca_cliente_reindexar()")));
    QCOMPARE(column(fragmentos), importados);
    // Inserted by a plain statement, without the import, so its fragments come from the trigger
    // alone. The expected 16 belongs to this very name and telephone; other values may give
    // another count.
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (nome, fone, celular) values ('Avulso', '3333-2222', '-')")));
    QCOMPARE(count(QStringLiteral("select count(*) from busca_cliente b join cliente c on c.id_cliente=b.id_cliente"
                                  " where c.nome='Avulso'")),
             16);
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("usuarios.txt"))), QString());
}

// Supplies main() with the application object the widgets need. The .moc file is included because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestImportarClientes)
#include "tst_importarclientes.moc"
