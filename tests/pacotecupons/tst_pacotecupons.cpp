// The accountant's coupon package, on the private MariaDB, with a temporary
// coupon folder and a fake SMTP server over TLS on 127.0.0.1: the monthly run
// (month folder, report, ZIP and the e-mail with both attachments), the
// manual copy of a chosen month, names from data reduced to safe ones, the
// refusals, and the start-up job that sends each month once, again after a
// failed run, and never skips one.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "fiscal/enviomensalcupons.h"
#include "fiscal/pacotecupons.h"
#include "fiscal/satconfig.h"
#include "fiscal/satlibrary.h"
#include "fiscal/smtp/smtp.h"
#include "shell/principal.h"
#include "tests/support/fakesmtpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/mimemessage.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/JlCompress.h>

using namespace MimeMessage;
using TestHelpers::child;
using TestHelpers::column;
using TestHelpers::count;
using TestHelpers::readFile;
using TestHelpers::run;

namespace {
// The same name goes into the workstation's host name, the hostname global and the sat_config row
// of init(). The start-up tests need the three to agree, and expect this name in sat_envio_mensal.
const QString kHost = QStringLiteral("caixa01");
// The double blank and the blank at the end are wanted: report and e-mail must keep them, while
// file names must turn them into underscores or drop them. The insert into loja in initTestCase()
// repeats this text, so change both together.
const QString kLoja = QStringLiteral("Pizzaria  São João ");
const QString kContador = QStringLiteral("contador@escritorio.com.br");
const QString kConta = QStringLiteral("loja@exemplo.com.br");
// Kept as a constant because a run rewrites the stored value: later checks compare what reached
// the server, and what the settings file holds, with this text.
const QString kSenha = QStringLiteral("senha do e-mail");

// Seconds since the epoch of a full hour in local time, as QDateTime takes a date and time without
// a zone. The default of noon keeps a coupon away from the edges of its day; tests of those edges
// give the hour, as em(2021, 12, 31, 23) for 23:00 on New Year's Eve.
qint64 em(int ano, int mes, int dia, int hora = 12)
{
    return QDateTime(QDate(ano, mes, dia), QTime(hora, 0)).toSecsSinceEpoch();
}

// A CF-e as the device returns it, with what the package reads of it.
void gravarCupom(const QString &pasta, const QString &id, const QDateTime &quando, const QString &vCFe,
                 const QString &cancela = QString())
{
    // The file's name is the coupon's id, which must be the nomearquivo of its sat_venda row for
    // the two to be matched.
    QFile f(QDir(pasta).filePath(id + QStringLiteral(".xml")));
    // A failing QVERIFY here leaves this helper and not the test that called it, which then goes
    // on without the file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Emission date and time as two separate fields: 31/12/2021 23:59:50 becomes 20211231 and
    // 235950.
    const QString ide = QStringLiteral("<ide><dEmi>%1</dEmi><hEmi>%2</hEmi></ide>")
                            .arg(quando.toString(QStringLiteral("yyyyMMdd")), quando.toString(QStringLiteral("HHmmss")));
    // Without cancela the file is a sale, with vProd equal to vCFe and so no discount. With it the
    // root is CFeCanc and chCanc names the sale it undoes, which is how a sale and its
    // cancellation are paired even when no order knows them.
    if (cancela.isEmpty())
        f.write(QStringLiteral("<CFe><infCFe Id=\"%1\">%2<total><ICMSTot><vProd>%3</vProd></ICMSTot><vCFe>%3</vCFe>"
                               "</total></infCFe></CFe>")
                    .arg(id, ide, vCFe)
                    .toUtf8());
    else
        f.write(QStringLiteral("<CFeCanc><infCFe Id=\"%1\" chCanc=\"%2\">%3<total><vCFe>%4</vCFe></total>"
                               "</infCFe></CFeCanc>")
                    .arg(id, cancela, ide, vCFe)
                    .toUtf8());
}

// A coupon id of fixed width: "CFe" and the number filled up with zeros to 44 digits. As all have
// one length, none is part of another, so filtering report lines by an id can't pick up a
// different coupon.
QString chave(int n)
{
    return QStringLiteral("CFe%1").arg(n, 44, 10, QLatin1Char('0'));
}

// Gives the coupon lines and, as the last one, the total. The report ends with a line break, so
// the split leaves an empty piece at the end: of 7 pieces, mid(2, 4) drops title, column heads and
// that empty one and keeps three coupons and the total.
QStringList linhasDoRelatorio(const QString &caminho)
{
    QStringList linhas = QString::fromUtf8(TestHelpers::readFile(caminho)).split(QLatin1Char('\n'));
    return linhas.mid(2, linhas.size() - 3);
}

// Sorted, so that the result can be compared with a sorted folder listing whatever order the
// archive was written in.
QStringList nomesNoZip(const QString &zip)
{
    QStringList nomes = JlCompress::getFileList(zip);
    nomes.sort();
    return nomes;
}
} // namespace

// One object, with its database, folder and mail server, serves all the tests. init() rebuilds
// what a run reads or writes, but leaves the table pedido alone: tests that need an order of their
// own use "replace into" with a number from 505 up, so that the basic orders 501 to 504 keep their
// figures.
class TestPacoteCupons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Called before each test and again before each row of a data-driven one, so a row never meets
    // the files or records of the row before it.
    void init();
    // Called after failed tests too, so the wait for a client still at work doesn't depend on how
    // the test ended.
    void cleanup();

    void safeNames_data();
    void safeNames();
    void monthlyRunSendsTheMonthBefore();
    void monthlyRunLeavesUnsafeNamesOut();
    void monthWithoutCouponsStillGoes();
    void cancelledSaleListedOnceAsCancelled();
    void couponsWithoutOrderReachThePackage();
    void couponCountsInTheMonthOfItsEmission();
    void recoveredCancellationCountsAsCancelled();
    void fallbackTotalSubtractsTheDiscountOnce();
    void fileWithoutItsTotalCountsItsOwnItems_data();
    void fileWithoutItsTotalCountsItsOwnItems();
    void monthlyRunNeedsFolderAndAddress_data();
    void monthlyRunNeedsFolderAndAddress();
    void monthlyRunNeedsTheMailAccount();
    void passwordTypedInTheClearIsScrambled();
    void manualCopyOfAChosenMonth();
    void manualCopyWithoutAddressSaysSo();
    void manualCopyAnsweredNoKeepsTheFolder();

    void monthDue_data();
    void monthDue();
    void startUpSendsLastMonthOnce();
    void startUpSendsAgainAfterAFailedRun();
    void startUpNeverSkipsAMonth();
    void startUpLeavesAMonthAnotherStationHolds();
    void startUpWithoutSatSettingsDoesNothing();
    void startUpWithoutAccountantSettingsToldOnceAMonth();
    void mainDialogRunsTheJobWithoutWaitingForIt();

private:
    // Waits for the n-th message the server took.
    bool esperarMensagens(int n);
    // The folder stored as DirContador. It lies beside the coupon folder, both inside the
    // temporary one, so a name with ".." would still land where a test can look for it.
    QString envio() const { return m_dir.filePath(QStringLiteral("envio")); }

    TestDatabase m_db;
    QTemporaryDir m_dir;
    // Its port is written to the settings in init(), not fixed in the code.
    FakeSmtpServer m_smtp;
};

// What is needed once for the whole run: the settings path, database, current folder, host name,
// mail server and the orders shared by the tests. What a test may change belongs in init().
void TestPacoteCupons::initTestCase()
{
    // An invalid QTemporaryDir gives empty paths, so nothing below may run without this check.
    QVERIFY(m_dir.isValid());
    // Moves the standard locations of Qt to its test folders, away from the data of the user who
    // runs the tests.
    QStandardPaths::setTestModeEnabled(true);
    // Set before init() makes the first use of InstallSettings among the tests, and naming a file
    // inside the temporary folder.
    qputenv("GESTAO_INI", QFile::encodeName(m_dir.filePath(QStringLiteral("gestao.ini"))));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    // Comes after the connection file is written to this same folder, so that a relative path
    // finds it there.
    QDir::setCurrent(m_dir.path());
    Workstation::setHostName(kHost);
    QVERIFY2(m_smtp.iniciar(), qPrintable(m_smtp.erro()));
    m_smtp.trust();
    // The orders of the basic coupons. In December 501, 502 and 503 give 30 + 45.50 + 20 = 95.50,
    // less the discount of 0.10 = 95.40: the base on which the totals in the tests below are
    // built. Order 504 is for the January coupon and must stay out of them.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into loja (nome, cnpj, inscrest, config) values ('Pizzaria  São João ', '61099008000141', '1', 0);\n"
        "insert into pedido (id_pedido, status, total, desconto, pagamento, horario, limite, obsfinal, dadosUser, cpf)"
        " values (501, 16, 30, 0.10, 1, 0, 0, '', '', ''), (502, 16, 45.5, 0, 1, 0, 0, '', '', ''),"
        " (503, 32, 20, 0, 1, 0, 0, '', '', ''), (504, 16, 12, 2, 1, 0, 0, '', '', '')")));
}

// Puts database, globals, clock, folders, settings and mail server into one known state: 15
// January 2022, three coupons in December and one in January, with the folder, the accountant's
// address and the mail account all set. A test then takes away or adds just what it is about.
void TestPacoteCupons::init()
{
    // pedido and loja are not in this list, as their rows are written once in initTestCase().
    QVERIFY(m_db.clear({QStringLiteral("sat_config"), QStringLiteral("sat_venda"), QStringLiteral("config"),
                        QStringLiteral("sat_envio_mensal")}));
    // The start-up job does nothing on a workstation without a row here, so the row must be
    // written again after the table is cleared.
    QVERIFY(QueryUtility::GravarConfigSat(nullptr, 0, 0, QString(), QString(), QString(), QString(), kHost));
    // Tests change these globals, such as hostname to a second station or libsat to 2, and rely on
    // them being set back here.
    hostname = kHost;
    NomeRestaurante = kLoja;
    libsat = 0;
    satBusy = false;
    // A fixed day makes December 2021 the month before, which gives the expected names 12_21 and
    // the 15/01/22 in the subject of the e-mail.
    Clock::set(QDateTime(QDate(2022, 1, 15), QTime(10, 0)));
    dir_cupom = m_dir.filePath(QStringLiteral("cupons"));
    // Removed first and then made again, so that a folder, report or ZIP left by the test before
    // can't satisfy a check of this one.
    QDir(dir_cupom).removeRecursively();
    QDir(envio()).removeRecursively();
    QDir().mkpath(dir_cupom);
    QDir().mkpath(envio());
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DirContador, envio()));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::EmailContador, kContador));
    // Written anew for each test: a run replaces the stored password by a scrambled one, and one
    // test blanks the server.
    InstallSettings::setValue(QStringLiteral("smtp/servidor"), QStringLiteral("127.0.0.1"));
    InstallSettings::setValue(QStringLiteral("smtp/porta"), m_smtp.porta());
    InstallSettings::setValue(QStringLiteral("smtp/conta"), kConta);
    InstallSettings::setValue(QStringLiteral("smtp/senha"), kSenha);
    // Shorter than the 10 seconds of esperarMensagens(), so a client that hangs gives up while the
    // test is still waiting.
    InstallSettings::setValue(QStringLiteral("smtp/timeoutMs"), 5000);
    // Takes back an answer set with responder() and starts the server's records anew, because
    // tests compare the messages and connections with exact numbers.
    m_smtp.restaurar();
    m_smtp.limpar();

    // December 2021: three coupons (one cancelled later, one whose file is
    // gone) and one at the very first second of January.
    const QString cfe = QStringLiteral("CFe352112%1");
    // quando is the time in the sat_venda row; arquivo tells whether the XML is written too, so
    // that a recorded coupon without its file can be set up.
    struct Cupom {
        int pedido;
        QString nome;
        qint64 quando;
        bool arquivo;
    };
    // The first lies at midnight on 1 December and the third in the last hour of the 31st, so a
    // month cut short at either end would change the totals of 95.50 and 95.40. The ids differ in
    // one repeated digit, which also fixes their order when sorted.
    const Cupom cupons[] = {
        {501, cfe.arg(QStringLiteral("1").repeated(35)), em(2021, 12, 1, 0), true},
        {502, cfe.arg(QStringLiteral("2").repeated(35)), em(2021, 12, 20), true},
        {503, cfe.arg(QStringLiteral("3").repeated(35)), em(2021, 12, 31, 23), false},
        {504, cfe.arg(QStringLiteral("4").repeated(35)), QDateTime(QDate(2022, 1, 1), QTime(0, 0)).toSecsSinceEpoch(), true},
    };
    for (const Cupom &c : cupons) {
        // data is left empty and the files below carry no emission date, so for these coupons the
        // timestamp alone decides the month and the date in the report.
        QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) "
                                   "values (%1, '%2', '', 1, %3)")
                        .arg(c.pedido)
                        .arg(c.nome)
                        .arg(c.quando)));
        if (c.arquivo) {
            QFile f(QDir(dir_cupom).filePath(c.nome + QStringLiteral(".xml")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Neither date nor totals inside: the report has to take its figures from the order.
            // The file is closed when f leaves this block, before any test reads it.
            f.write("<CFe>" + c.nome.toLatin1() + "</CFe>");
        }
    }
}

void TestPacoteCupons::cleanup()
{
    // Takes out an answerer a test may have left, before boxes are caught here by a recorder of
    // cleanup()'s own; the test's recorder is already gone with its function.
    Utility::setMessageAnswerer(nullptr);
    // A client still talking must not reach the next test's server state,
    // nor its "sent" box the next test's boxes.
    MessageRecorder tarde;
    // The macro keeps the event loop running while it waits, which the client needs to get to its
    // end; after 20 seconds the test fails.
    QTRY_COMPARE_WITH_TIMEOUT(Smtp::emCurso(), 0, 20000);
    // What the last one says on its way out is told from the event loop.
    QCoreApplication::processEvents();
}

// Counts from the last limpar(), so a test that sends twice waits for 1 and then for 2. The event
// loop runs meanwhile, and after 10 seconds the answer is false. More messages than n pass as
// well: a test that must exclude them checks the connections.
bool TestPacoteCupons::esperarMensagens(int n)
{
    return QTest::qWaitFor([this, n] { return m_smtp.mensagens().size() >= n; }, 10000);
}

// ---------------------------------------------------------------- names

void TestPacoteCupons::safeNames_data()
{
    QTest::addColumn<QString>("loja");
    QTest::addColumn<QString>("mensal");
    QTest::addColumn<QString>("manual");
    // In the monthly form each blank becomes an underscore, so the double one gives two and the
    // last one stays at the end; the manual form drops them. Both turn "ã" into "a".
    QTest::newRow("blanks") << kLoja << "Pizzaria__Sao_Joao_" << "PizzariaSaoJoao";
    // Dots and slashes go, which leaves one plain name that can't lead out of the send folder.
    QTest::newRow("a path") << "../../etc/Loja" << "etcLoja" << "etcLoja";
    // The "&" goes but the blanks on both sides of it stay as two underscores; the full stop goes
    // too.
    QTest::newRow("signs") << "Bar & Cia." << "Bar__Cia" << "BarCia";
    // If no character is left, a fixed word stands in, so the name is never empty.
    QTest::newRow("nothing left") << "***" << "loja" << "loja";
}

void TestPacoteCupons::safeNames()
{
    QFETCH(QString, loja);
    QFETCH(QString, mensal);
    QFETCH(QString, manual);
    QCOMPARE(PacoteCupons::parteNomeMensal(loja), mensal);
    QCOMPARE(PacoteCupons::parteNomeManual(loja), manual);
}

// ---------------------------------------------------------------- monthly run

void TestPacoteCupons::monthlyRunSendsTheMonthBefore()
{
    MessageRecorder caixas;
    SatConfig pacote(nullptr);
    bool enviado = false;
    // The lambda writes to a local variable of this test, so the test must not end before the call
    // has come; the wait for enviado further down sees to that. It is set before the run, since
    // the run starts the sending.
    pacote.setAoConcluirEnvio([&enviado](bool ok) { enviado = ok; });
    // Drops whatever was said while the dialog was built, so the counts below speak of the run
    // alone.
    caixas.clear();
    // True means that the package was made and its sending begun. Whether the mail server took it
    // is told later, through the callback and the message box.
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    // Nothing is said to be sent before the mail server took it.
    QCOMPARE(caixas.count(), 0);

    // The month folder with December's files (the missing one left out).
    const QString pasta = envio() + QStringLiteral("/12_21");
    QStringList arquivos = QDir(pasta).entryList(QDir::Files);
    arquivos.sort();
    // Of the four coupons the third has no file and the fourth is January's.
    QCOMPARE(arquivos.size(), 2);
    QVERIFY(arquivos.at(0).startsWith(QStringLiteral("CFe352112111")));
    QVERIFY(arquivos.at(1).startsWith(QStringLiteral("CFe352112222")));

    // The report lists every coupon row of the month, the missing file too.
    QString relatorio = QString::fromUtf8(readFile(envio() + QStringLiteral("/rel_12_21.csv")));
    QStringList linhas = relatorio.split(QLatin1Char('\n'));
    // Title, column heads, three coupons, the total, and the empty piece after the last line
    // break.
    QCOMPARE(linhas.size(), 7);
    QCOMPARE(linhas.at(0), QStringLiteral("Relatório de cupons fiscais emitidos em 12/2021-") + kLoja);
    QCOMPARE(linhas.at(1), QStringLiteral("Data;Valor(R$);Desconto(R$);Total(R$);Arquivo XML;Situação"));
    // Files without totals: the orders' figures.
    QCOMPARE(linhas.at(2),
             QStringLiteral("01/12/2021;30.00;0.10;29.90;CFe352112") + QStringLiteral("1").repeated(35) + ";EMITIDO");
    QCOMPARE(linhas.at(3),
             QStringLiteral("20/12/2021;45.50;0.00;45.50;CFe352112") + QStringLiteral("2").repeated(35) + ";EMITIDO");
    // Order 503 has status 32 and its coupon no file, yet the line says EMITIDO and its 20.00
    // counts: neither of the two makes a coupon cancelled or takes it out of the report.
    QCOMPARE(linhas.at(4),
             QStringLiteral("31/12/2021;20.00;0.00;20.00;CFe352112") + QStringLiteral("3").repeated(35) + ";EMITIDO");
    QCOMPARE(linhas.at(5), QStringLiteral("Total dos cupons válidos (3);95.50;0.10;95.40;;"));

    // The ZIP beside the folder, with the folder's files.
    const QString zip = envio() + QStringLiteral("/12_21_Pizzaria__Sao_Joao_.zip");
    // The names in the archive are bare, with no folder in front, or they would not equal the
    // listing.
    QCOMPARE(nomesNoZip(zip), arquivos);

    // The e-mail: to the accountant, the subject and text with the shop's
    // name as it is, the ZIP and then the report.
    QVERIFY(esperarMensagens(1));
    // The server has the message before the client has read its last answer, so the callback and
    // then the box are waited for separately.
    QVERIFY(QTest::qWaitFor([&enviado] { return enviado; }, 5000));
    QVERIFY(QTest::qWaitFor([&caixas] { return caixas.count() == 1; }, 5000));
    QCOMPARE(caixas.texts(),
             QStringList{QStringLiteral("Arquivo ZIP com cupons criado e enviado para o email: %1").arg(kContador)});
    QCOMPARE(m_smtp.usuario(), kConta);
    QCOMPARE(m_smtp.senha(), kSenha);
    QVERIFY(m_smtp.comandos().contains("RCPT TO:<" + kContador.toUtf8() + ">"));
    Parte topo;
    // topo receives the headers of the whole message; the list holds its parts in order, the text
    // first and then the attachments.
    const QList<Parte> lista = partes(semPontos(m_smtp.mensagens().first()), &topo);
    // The date is the day of the run, not the month sent. The shop's name already ends in a blank
    // and one more follows it, so the subject ends in two.
    QCOMPARE(decodificarCabecalho(topo.cabecalhos.value("subject")),
             QStringLiteral("Envio de Cupons Fiscais (15/01/22) - ") + kLoja + QLatin1Char(' '));
    QCOMPARE(lista.size(), 3);
    QCOMPARE(texto(lista.at(0)),
             QStringLiteral("Olá, esta é uma mensagem automática enviada pelo Sistema Moxaro.\n"
                            "Segue o arquivo contendo os cupons fiscais emitidos no mês 12/2021 por ")
                 + kLoja + QStringLiteral("\nFavor não responder esse email.\nAtt. ") + kLoja
                 + QStringLiteral("\n\n\n\n"));
    QCOMPARE(lista.at(1).cabecalhos.value("content-disposition"),
             QByteArray("attachment; filename=\"12_21_Pizzaria__Sao_Joao_.zip\""));
    // Decoded and compared with the file on disk, byte for byte; fromBase64 passes over the line
    // breaks of the encoded body.
    QCOMPARE(QByteArray::fromBase64(lista.at(1).corpo), readFile(zip));
    QCOMPARE(lista.at(2).cabecalhos.value("content-disposition"), QByteArray("attachment; filename=\"rel_12_21.csv\""));
    QCOMPARE(QByteArray::fromBase64(lista.at(2).corpo), readFile(envio() + QStringLiteral("/rel_12_21.csv")));
}

void TestPacoteCupons::monthlyRunLeavesUnsafeNamesOut()
{
    MessageRecorder caixas;
    // Both rows are dated 5 December and belong to an order that exists, so nothing but their
    // names can keep them out.
    QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) values "
                               "(502, '../fora', '', 1, %1), (502, 'sub/dentro', '', 1, %1)")
                    .arg(em(2021, 12, 5))));
    // The file that "../fora" leads to from the coupon folder really exists, as does
    // sub/dentro.xml below. Otherwise the coupons would be left out merely for a missing file and
    // the test would prove nothing.
    QFile fora(m_dir.filePath(QStringLiteral("fora.xml")));
    QVERIFY(fora.open(QIODevice::WriteOnly));
    fora.close();
    QDir().mkpath(dir_cupom + QStringLiteral("/sub"));
    QFile dentro(dir_cupom + QStringLiteral("/sub/dentro.xml"));
    QVERIFY(dentro.open(QIODevice::WriteOnly));
    dentro.close();
    SatConfig pacote(nullptr);
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    const QStringList arquivos = QDir(envio() + QStringLiteral("/12_21")).entryList(QDir::Files | QDir::Dirs
                                                                                     | QDir::NoDotAndDotDot);
    // Folders are listed too, so a copied "sub" would raise the count above the two usual coupons.
    QCOMPARE(arquivos.size(), 2);
    // Where a copy of "../fora" into the month folder would end up: one level above 12_21.
    QVERIFY(!QFile::exists(envio() + QStringLiteral("/fora.xml")));
    QVERIFY(!QFile::exists(envio() + QStringLiteral("/12_21/sub")));
    QVERIFY(esperarMensagens(1));
}

void TestPacoteCupons::monthWithoutCouponsStillGoes()
{
    MessageRecorder caixas;
    // On 3 November the month before is October, in which init() placed no coupon.
    Clock::set(QDateTime(QDate(2021, 11, 3), QTime(9, 0)));
    SatConfig pacote(nullptr);
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    QVERIFY(QDir(envio() + QStringLiteral("/10_21")).isEmpty());
    // The whole report is compared: title, column heads and a total of zero coupons, with the
    // amounts written as 0.00 and not left blank.
    QCOMPARE(QString::fromUtf8(readFile(envio() + QStringLiteral("/rel_10_21.csv"))),
             QStringLiteral("Relatório de cupons fiscais emitidos em 10/2021-") + kLoja
                 + QStringLiteral("\nData;Valor(R$);Desconto(R$);Total(R$);Arquivo XML;Situação\n"
                                  "Total dos cupons válidos (0);0.00;0.00;0.00;;\n"));
    QVERIFY(nomesNoZip(envio() + QStringLiteral("/10_21_Pizzaria__Sao_Joao_.zip")).isEmpty());
    QVERIFY(esperarMensagens(1));
}

void TestPacoteCupons::cancelledSaleListedOnceAsCancelled()
{
    MessageRecorder caixas;
    // Order 505: sold and cancelled in December, with the device's totals in
    // its file; order 506: sold on 30 November, cancelled just after midnight.
    QVERIFY(run(QStringLiteral("replace into pedido (id_pedido, status, total, desconto, pagamento, horario, limite,"
                               " obsfinal, dadosUser, cpf) values (505, 32, 99, 0, 1, 0, 0, '', '', ''),"
                               " (506, 32, 7, 0, 1, 0, 0, '', '', '')")));
    const QDateTime venda(QDate(2021, 12, 10), QTime(12, 0));
    const QDateTime antes(QDate(2021, 11, 30), QTime(23, 55));
    const QDateTime depois(QDate(2021, 12, 1), QTime(0, 5));
    // The file says 50.00 while order 505 has a total of 99. The expected line has 50.00, so the
    // coupon's own figure goes before the order's.
    gravarCupom(dir_cupom, chave(51), venda, QStringLiteral("50.00"));
    gravarCupom(dir_cupom, chave(52), venda.addSecs(300), QStringLiteral("50.00"), chave(51));
    gravarCupom(dir_cupom, chave(61), antes, QStringLiteral("7.00"));
    gravarCupom(dir_cupom, chave(62), depois, QStringLiteral("7.00"), chave(61));
    // A cancellation is a second row with the order number of its sale. The times equal those in
    // the files, so here both sources agree on the month.
    QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) values "
                               "(505, '%1', '', 0, %2), (505, '%3', '', 0, %4), (506, '%5', '', 0, %6), "
                               "(506, '%7', '', 0, %8)")
                    .arg(chave(51))
                    .arg(venda.toSecsSinceEpoch())
                    .arg(chave(52))
                    .arg(venda.toSecsSinceEpoch() + 300)
                    .arg(chave(61))
                    .arg(antes.toSecsSinceEpoch())
                    .arg(chave(62))
                    .arg(depois.toSecsSinceEpoch())));
    SatConfig pacote(nullptr);
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    const QStringList linhas = linhasDoRelatorio(envio() + QStringLiteral("/rel_12_21.csv"));
    // One line per sale: 505 once, as cancelled, with the coupon's own
    // figures; 506 by its cancellation; the total is the valid coupons'.
    QCOMPARE(linhas.size(), 6);
    // Comparing the filtered lines with a list of one also proves that the sale isn't listed
    // twice.
    QCOMPARE(linhas.filter(chave(51)), QStringList{"10/12/2021;50.00;0.00;50.00;" + chave(51) + ";CANCELADO"});
    QVERIFY(linhas.filter(chave(52)).isEmpty());
    // The sale of 506 is in November's report, so in December the cancellation has no sale to be
    // shown with and gets a line of its own. It adds nothing to the total.
    QCOMPARE(linhas.filter(chave(62)), QStringList{"01/12/2021;7.00;0.00;7.00;" + chave(62) + ";CANCELAMENTO"});
    QCOMPARE(linhas.last(), QStringLiteral("Total dos cupons válidos (3);95.50;0.10;95.40;;"));
    // Both documents of December are in the package; November's sale is not.
    const QStringList zip = nomesNoZip(envio() + QStringLiteral("/12_21_Pizzaria__Sao_Joao_.zip"));
    QVERIFY(zip.contains(chave(51) + QStringLiteral(".xml")));
    QVERIFY(zip.contains(chave(52) + QStringLiteral(".xml")));
    QVERIFY(zip.contains(chave(62) + QStringLiteral(".xml")));
    QVERIFY(!zip.contains(chave(61) + QStringLiteral(".xml")));
    QVERIFY(esperarMensagens(1));
}

void TestPacoteCupons::couponsWithoutOrderReachThePackage()
{
    MessageRecorder caixas;
    // Accepted by the device for sales that could not be kept: one cancelled
    // (its cancellation beside it), one never cancelled; a third of November.
    const QDateTime quando(QDate(2021, 12, 15), QTime(20, 0));
    // No row is written to sat_venda for these four: they can be found only by reading the coupon
    // folder itself, and their month only from the emission date in the file.
    gravarCupom(dir_cupom, chave(71), quando, QStringLiteral("12.50"));
    gravarCupom(dir_cupom, chave(72), quando.addSecs(60), QStringLiteral("12.50"), chave(71));
    gravarCupom(dir_cupom, chave(73), quando.addSecs(600), QStringLiteral("8.00"));
    gravarCupom(dir_cupom, chave(74), QDateTime(QDate(2021, 11, 15), QTime(20, 0)), QStringLiteral("3.00"));
    SatConfig pacote(nullptr);
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    const QStringList linhas = linhasDoRelatorio(envio() + QStringLiteral("/rel_12_21.csv"));
    QCOMPARE(linhas.filter(chave(71)),
             QStringList{"15/12/2021;12.50;0.00;12.50;" + chave(71) + ";CANCELADO SEM PEDIDO"});
    QCOMPARE(linhas.filter(chave(73)), QStringList{"15/12/2021;8.00;0.00;8.00;" + chave(73) + ";EMITIDO SEM PEDIDO"});
    // The cancellation shows through the line of its sale, though its file still goes into the ZIP
    // below.
    QVERIFY(linhas.filter(chave(72)).isEmpty());
    QVERIFY(linhas.filter(chave(74)).isEmpty());
    // A valid coupon counts, whether an order records it or not.
    QCOMPARE(linhas.last(), QStringLiteral("Total dos cupons válidos (4);103.50;0.10;103.40;;"));
    const QStringList zip = nomesNoZip(envio() + QStringLiteral("/12_21_Pizzaria__Sao_Joao_.zip"));
    // The basic three give 95.50 and 95.40; adding the 8.00 of the valid coupon makes the 103.50
    // and 103.40 above, while the cancelled 12.50 stays out.
    for (int n : {71, 72, 73})
        QVERIFY2(zip.contains(chave(n) + QStringLiteral(".xml")), qPrintable(chave(n)));
    QVERIFY(!zip.contains(chave(74) + QStringLiteral(".xml")));

    // The manual copy of the month takes them too.
    SatConfig d(nullptr);
    libsat = 2;
    auto *cal = child<QCalendarWidget>(&d, "calendarWidget_datacupons");
    cal->setSelectedDate(QDate(2021, 12, 9));
    // setSelectedDate() doesn't emit clicked, so the signal is sent by hand as a user's click
    // would. Any day will do: the 9th stands for the whole of December.
    emit cal->clicked(QDate(2021, 12, 9));
    child<QPushButton>(&d, "pushButton_copiarcupons")->click();
    // The manual copy writes the year with four digits and the shop's name without blanks, so it
    // doesn't overwrite the archive of the monthly run.
    const QStringList manual = nomesNoZip(envio() + QStringLiteral("/12_2021_PizzariaSaoJoao.zip"));
    for (int n : {71, 72, 73})
        QVERIFY(manual.contains(chave(n) + QStringLiteral(".xml")));
    // One message from the monthly run and one from the manual copy.
    QVERIFY(esperarMensagens(2));
}

void TestPacoteCupons::couponCountsInTheMonthOfItsEmission()
{
    MessageRecorder caixas;
    QVERIFY(run(QStringLiteral("replace into pedido (id_pedido, status, total, desconto, pagamento, horario, limite,"
                               " obsfinal, dadosUser, cpf) values (507, 16, 10, 0, 1, 0, 0, '', '', ''),"
                               " (508, 16, 20, 0, 1, 0, 0, '', '', ''), (509, 16, 30, 0, 1, 0, 0, '', '', '')")));
    // 507: emitted at 23:59:50 on 31 December, its answer settled (and the
    // coupon recorded) just after midnight. 508: emitted at 00:00:05 on 1
    // January, recorded by a workstation whose clock runs ahead. 509: its
    // file is gone; the device's time stamp of the answer says 31 December,
    // the record was written on 3 January.
    const QDateTime ultimo(QDate(2021, 12, 31), QTime(23, 59, 50));
    const QDateTime primeiro(QDate(2022, 1, 1), QTime(0, 0, 5));
    gravarCupom(dir_cupom, chave(81), ultimo, QStringLiteral("10.00"));
    gravarCupom(dir_cupom, chave(82), primeiro, QStringLiteral("20.00"));
    // The recorded times point to the wrong month on purpose: 507 at 00:00:10 on 1 January, 508 at
    // 23:59:55 on 31 December. The date in the file must win over them. 509 has no file, so its
    // data field wins over its timestamp of 3 January. The basic coupons have neither date and go
    // by the timestamp.
    QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) values "
                               "(507, '%1', '', 1, %2), (508, '%3', '', 1, %4), (509, '%5', '20211231235959', 1, %6)")
                    .arg(chave(81))
                    .arg(ultimo.toSecsSinceEpoch() + 20)
                    .arg(chave(82))
                    .arg(primeiro.toSecsSinceEpoch() - 10)
                    .arg(chave(83))
                    .arg(em(2022, 1, 3))));
    {
        // The dialog is destroyed at the end of this block, before the message is waited for, so
        // the sending must not depend on the dialog still being there.
        SatConfig pacote(nullptr);
        QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    }
    const QStringList dezembro = linhasDoRelatorio(envio() + QStringLiteral("/rel_12_21.csv"));
    QCOMPARE(dezembro.filter(chave(81)), QStringList{"31/12/2021;10.00;0.00;10.00;" + chave(81) + ";EMITIDO"});
    // Without a file there are no totals to read, so the 30.00 comes from order 509.
    QCOMPARE(dezembro.filter(chave(83)), QStringList{"31/12/2021;30.00;0.00;30.00;" + chave(83) + ";EMITIDO"});
    QVERIFY(dezembro.filter(chave(82)).isEmpty());
    const QStringList zipDezembro = nomesNoZip(envio() + QStringLiteral("/12_21_Pizzaria__Sao_Joao_.zip"));
    QVERIFY(zipDezembro.contains(chave(81) + QStringLiteral(".xml")));
    QVERIFY(!zipDezembro.contains(chave(82) + QStringLiteral(".xml")));
    QVERIFY(esperarMensagens(1));

    // January's package has the coupon of 1 January, and not the others.
    Clock::set(QDateTime(QDate(2022, 2, 2), QTime(10, 0)));
    {
        SatConfig pacote(nullptr);
        QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    }
    // The total isn't checked here, as the basic coupon of order 504 also falls in January.
    const QStringList janeiro = linhasDoRelatorio(envio() + QStringLiteral("/rel_01_22.csv"));
    QCOMPARE(janeiro.filter(chave(82)), QStringList{"01/01/2022;20.00;0.00;20.00;" + chave(82) + ";EMITIDO"});
    QVERIFY(janeiro.filter(chave(81)).isEmpty());
    QVERIFY(janeiro.filter(chave(83)).isEmpty());
    const QStringList zipJaneiro = nomesNoZip(envio() + QStringLiteral("/01_22_Pizzaria__Sao_Joao_.zip"));
    QVERIFY(zipJaneiro.contains(chave(82) + QStringLiteral(".xml")));
    QVERIFY(!zipJaneiro.contains(chave(81) + QStringLiteral(".xml")));
    // Counted from the start of the test: December's message and January's.
    QVERIFY(esperarMensagens(2));
}

void TestPacoteCupons::recoveredCancellationCountsAsCancelled()
{
    MessageRecorder caixas;
    QVERIFY(run(QStringLiteral("replace into pedido (id_pedido, status, total, desconto, pagamento, horario, limite,"
                               " obsfinal, dadosUser, cpf) values (510, 32, 40, 0, 1, 0, 0, '', '', '')")));
    // Sold on 20 December; the device cancelled it at 23:58 on the 31st and
    // its answer was lost: asked again after the restart, the cancellation
    // was recorded on 2 January.
    const QDateTime venda(QDate(2021, 12, 20), QTime(19, 0));
    const QDateTime cancelamento(QDate(2021, 12, 31), QTime(23, 58));
    gravarCupom(dir_cupom, chave(91), venda, QStringLiteral("40.00"));
    gravarCupom(dir_cupom, chave(92), cancelamento, QStringLiteral("40.00"), chave(91));
    // The sale is recorded with its true time, the cancellation at noon on 2 January, though its
    // file says 31 December. Going by the record, December's report would still show the sale as
    // valid and count its 40.00.
    QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) values "
                               "(510, '%1', '', 0, %2), (510, '%3', '', 0, %4)")
                    .arg(chave(91))
                    .arg(venda.toSecsSinceEpoch())
                    .arg(chave(92))
                    .arg(em(2022, 1, 2))));
    SatConfig pacote(nullptr);
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    const QStringList linhas = linhasDoRelatorio(envio() + QStringLiteral("/rel_12_21.csv"));
    // Dated by the sale, 20 December, and not by the day of its cancellation.
    QCOMPARE(linhas.filter(chave(91)), QStringList{"20/12/2021;40.00;0.00;40.00;" + chave(91) + ";CANCELADO"});
    QVERIFY(linhas.filter(chave(92)).isEmpty());
    // The month's total is that of December's other, valid coupons.
    QCOMPARE(linhas.last(), QStringLiteral("Total dos cupons válidos (3);95.50;0.10;95.40;;"));
    const QStringList zip = nomesNoZip(envio() + QStringLiteral("/12_21_Pizzaria__Sao_Joao_.zip"));
    // Both files belong to December by their emission, so both are in this package.
    QVERIFY(zip.contains(chave(91) + QStringLiteral(".xml")));
    QVERIFY(zip.contains(chave(92) + QStringLiteral(".xml")));
    QVERIFY(esperarMensagens(1));
}

void TestPacoteCupons::fallbackTotalSubtractsTheDiscountOnce()
{
    MessageRecorder caixas;
    // The order's total is its items; the coupon's file tells its discount
    // but not its total, so the order's figures stand for it: 30,00 less
    // 2,50, once.
    QVERIFY(run(QStringLiteral("replace into pedido (id_pedido, status, total, desconto, pagamento, horario, limite,"
                               " obsfinal, dadosUser, cpf) values (511, 16, 30, 2.5, 1, 0, 0, '', '', '')")));
    const QDateTime quando(QDate(2021, 12, 22), QTime(12, 0));
    QFile f(QDir(dir_cupom).filePath(chave(95) + QStringLiteral(".xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file has vDescSubtot but neither vProd nor vCFe, which forces the step back to the
    // order's total of 30.
    f.write(QStringLiteral("<CFe><infCFe Id=\"%1\"><ide><dEmi>20211222</dEmi><hEmi>120000</hEmi></ide><total>"
                           "<DescAcrEntr><vDescSubtot>2.50</vDescSubtot></DescAcrEntr></total></infCFe></CFe>")
                .arg(chave(95))
                .toUtf8());
    // f lives until the end of the test, so without this close the text could still be in its
    // buffer when the run reads the file.
    f.close();
    QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) values "
                               "(511, '%1', '', 1, %2)")
                    .arg(chave(95))
                    .arg(quando.toSecsSinceEpoch())));
    SatConfig pacote(nullptr);
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    const QStringList linhas = linhasDoRelatorio(envio() + QStringLiteral("/rel_12_21.csv"));
    // 30.00 - 2.50 = 27.50. Taking off the discount of the file and that of the order as well
    // would give 25.00.
    QCOMPARE(linhas.filter(chave(95)), QStringList{"22/12/2021;30.00;2.50;27.50;" + chave(95) + ";EMITIDO"});
    // With the basic coupons: 95.50 + 30.00 = 125.50, 0.10 + 2.50 = 2.60 and 95.40 + 27.50 =
    // 122.90.
    QCOMPARE(linhas.last(), QStringLiteral("Total dos cupons válidos (4);125.50;2.60;122.90;;"));
    QVERIFY(esperarMensagens(1));
}

void TestPacoteCupons::fileWithoutItsTotalCountsItsOwnItems_data()
{
    QTest::addColumn<QString>("totais");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("total");
    // A sale paid 48,00 after a 2,00 discount, its order keeping what was
    // charged (48,00) and the discount; the coupon's file has its items and
    // discount, not its total.
    QTest::newRow("discount") << "<ICMSTot><vProd>50.00</vProd></ICMSTot><DescAcrEntr><vDescSubtot>2.00</vDescSubtot>"
                                 "</DescAcrEntr>"
                              << "50.00;2.00;48.00" << "Total dos cupons válidos (4);145.50;2.10;143.40;;";
    // The delivery fee the coupon carries as a surcharge, and an item's own
    // discount.
    QTest::newRow("surcharge and item discount")
        << "<ICMSTot><vProd>50.00</vProd><vDesc>1.00</vDesc></ICMSTot><DescAcrEntr><vAcresSubtot>5.00</vAcresSubtot>"
           "</DescAcrEntr>"
        << "50.00;0.00;54.00" << "Total dos cupons válidos (4);145.50;0.10;149.40;;";
}

void TestPacoteCupons::fileWithoutItsTotalCountsItsOwnItems()
{
    QFETCH(QString, totais);
    QFETCH(QString, linha);
    QFETCH(QString, total);
    MessageRecorder caixas;
    // The same order for both rows, 48 with a discount of 2, so the different results can come
    // only from the file.
    QVERIFY(run(QStringLiteral("replace into pedido (id_pedido, status, total, desconto, pagamento, horario, limite,"
                               " obsfinal, dadosUser, cpf) values (512, 16, 48, 2, 1, 0, 0, '', '', '')")));
    QFile f(QDir(dir_cupom).filePath(chave(96) + QStringLiteral(".xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Both values go in with one call of arg(), which fills the places in a single pass and
    // doesn't search the inserted text for further ones.
    f.write(QStringLiteral("<CFe><infCFe Id=\"%1\"><ide><dEmi>20211223</dEmi><hEmi>120000</hEmi></ide><total>%2"
                           "</total></infCFe></CFe>")
                .arg(chave(96), totais)
                .toUtf8());
    f.close();
    QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) values "
                               "(512, '%1', '', 1, %2)")
                    .arg(chave(96))
                    .arg(em(2021, 12, 23))));
    SatConfig pacote(nullptr);
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    const QStringList linhas = linhasDoRelatorio(envio() + QStringLiteral("/rel_12_21.csv"));
    QCOMPARE(linhas.filter(chave(96)), QStringList{"23/12/2021;" + linha + ";" + chave(96) + ";EMITIDO"});
    QCOMPARE(linhas.last(), total);
    QVERIFY(esperarMensagens(1));
}

void TestPacoteCupons::monthlyRunNeedsFolderAndAddress_data()
{
    // The setting to blank goes through as an int, a type QFETCH knows without being registered.
    QTest::addColumn<int>("tag");
    QTest::newRow("no send folder") << int(ConfigTag::DirContador);
    QTest::newRow("no accountant") << int(ConfigTag::EmailContador);
}

void TestPacoteCupons::monthlyRunNeedsFolderAndAddress()
{
    QFETCH(int, tag);
    MessageRecorder caixas;
    // Just one of the two settings is blanked and the other keeps its value from init(), so each
    // must be enough to refuse the run, with the same message.
    QVERIFY(QueryUtility::GravarConfig(tag, QString()));
    SatConfig pacote(nullptr);
    caixas.clear();
    QVERIFY(!pacote.GravarCupomFiscal(Clock::now()));
    QCOMPARE(caixas.texts(),
             QStringList{QStringLiteral("ERRO! Verifique pasta para gravação e endereço de email para envio!")});
    // No e-mail was started: it would be on its way now.
    QCOMPARE(Smtp::emCurso(), 0);
    QCOMPARE(m_smtp.conexoes(), 0);
}

void TestPacoteCupons::monthlyRunNeedsTheMailAccount()
{
    MessageRecorder caixas;
    InstallSettings::setValue(QStringLiteral("smtp/servidor"), QString());
    SatConfig pacote(nullptr);
    caixas.clear();
    QVERIFY(!pacote.GravarCupomFiscal(Clock::now()));
    QVERIFY(caixas.sawText(QStringLiteral("A conta de e-mail para envio não está configurada!")));
    // The account is checked before anything is written: a refused run leaves no month folder
    // behind.
    QVERIFY(!QDir(envio() + QStringLiteral("/12_21")).exists());
}

void TestPacoteCupons::passwordTypedInTheClearIsScrambled()
{
    MessageRecorder caixas;
    SatConfig pacote(nullptr);
    // init() stored the password as typed. The run has to log in with it and also replace what is
    // stored.
    QVERIFY(pacote.GravarCupomFiscal(Clock::now()));
    QVERIFY(esperarMensagens(1));
    QCOMPARE(m_smtp.senha(), kSenha);
    // Not empty, so it wasn't simply erased, and not the typed text. The last check reads the raw
    // settings file, so the typed text may not remain under another key either.
    const QString guardada = InstallSettings::value(QStringLiteral("smtp/senha")).toString();
    QVERIFY(!guardada.isEmpty());
    QVERIFY(guardada != kSenha);
    QVERIFY(!readFile(InstallSettings::filePath()).contains(kSenha.toUtf8()));
}

void TestPacoteCupons::manualCopyOfAChosenMonth()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    libsat = 2; // the buttons test the library kind; no device call is made
    auto *cal = child<QCalendarWidget>(&d, "calendarWidget_datacupons");
    cal->setSelectedDate(QDate(2021, 12, 9));
    emit cal->clicked(QDate(2021, 12, 9));
    // The box counted first below must come from the button and not from building the dialog.
    caixas.clear();
    child<QPushButton>(&d, "pushButton_copiarcupons")->click();
    // When click() returns, the copy is made but the mail server hasn't answered, so this is the
    // only box so far.
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Criada pasta do mês corrente")});
    const QString zip = envio() + QStringLiteral("/12_2021_PizzariaSaoJoao.zip");
    QCOMPARE(nomesNoZip(zip).size(), 2);
    // A manual copy makes no report, which is why its e-mail has two parts, the text and the ZIP,
    // where the monthly run has three.
    QVERIFY(!QFile::exists(envio() + QStringLiteral("/rel_12_2021.csv")));
    QVERIFY(esperarMensagens(1));
    // "Sent" once the server took it.
    QVERIFY(QTest::qWaitFor([&caixas] { return caixas.count() == 2; }, 5000));
    QCOMPARE(caixas.texts().at(1), QStringLiteral("Os arquivos foram copiados e enviados com sucesso!"));
    Parte topo;
    const QList<Parte> lista = partes(semPontos(m_smtp.mensagens().first()), &topo);
    QCOMPARE(lista.size(), 2);
    QVERIFY(texto(lista.at(0)).contains(QStringLiteral("no mês 12/2021 por ")));
    QCOMPARE(QByteArray::fromBase64(lista.at(1).corpo), readFile(zip));
}

void TestPacoteCupons::manualCopyWithoutAddressSaysSo()
{
    MessageRecorder caixas;
    // Only the address is taken away; the folder stays set, so the copy itself must still succeed.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::EmailContador, QString()));
    SatConfig d(nullptr);
    libsat = 2;
    auto *cal = child<QCalendarWidget>(&d, "calendarWidget_datacupons");
    cal->setSelectedDate(QDate(2021, 12, 9));
    emit cal->clicked(QDate(2021, 12, 9));
    caixas.clear();
    child<QPushButton>(&d, "pushButton_copiarcupons")->click();
    // Two boxes at once, without any waiting: as nothing is sent, there is no answer of a server
    // to wait for.
    QCOMPARE(caixas.count(), 2);
    QVERIFY(caixas.sawText(QStringLiteral("Nenhum e-mail foi enviado: o e-mail do contador não está cadastrado.")));
    QVERIFY(!caixas.sawText(QStringLiteral("enviados com sucesso")));
    QVERIFY(QFile::exists(envio() + QStringLiteral("/12_2021_PizzariaSaoJoao.zip")));
    // No e-mail was started: it would be on its way now.
    QCOMPARE(Smtp::emCurso(), 0);
    QCOMPARE(m_smtp.conexoes(), 0);
}

void TestPacoteCupons::manualCopyAnsweredNoKeepsTheFolder()
{
    MessageRecorder caixas;
    const QString pasta = envio() + QStringLiteral("/12_2021");
    QDir().mkpath(pasta);
    // A file already in the month folder makes the copy ask before it empties it.
    QFile antigo(pasta + QStringLiteral("/antigo.xml"));
    QVERIFY(antigo.open(QIODevice::WriteOnly));
    antigo.close();
    SatConfig d(nullptr);
    libsat = 2;
    auto *cal = child<QCalendarWidget>(&d, "calendarWidget_datacupons");
    cal->setSelectedDate(QDate(2021, 12, 9));
    emit cal->clicked(QDate(2021, 12, 9));
    caixas.clear();
    // Set after clear() and before the click, as the question comes up inside click().
    caixas.answerNao();
    child<QPushButton>(&d, "pushButton_copiarcupons")->click();
    // The question is the only box: after a "no" the copy ends without going on to its other
    // messages.
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Confirma apagar conteúdo da pasta para envio:") + pasta});
    // The old file is still there, and no coupon of December has been added to it.
    QCOMPARE(QDir(pasta).entryList(QDir::Files), QStringList{QStringLiteral("antigo.xml")});
}

// ---------------------------------------------------------------- the start-up job

void TestPacoteCupons::monthDue_data()
{
    // hoje is the day of the start, enviados the months sent as "yyyy-MM", devido the first day of
    // the month to send; an invalid date means that nothing is due.
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QStringList>("enviados");
    QTest::addColumn<QDate>("devido");
    // With no month on record just the last one is due, not the whole past before it.
    QTest::newRow("nothing sent yet") << QDate(2022, 1, 15) << QStringList{} << QDate(2021, 12, 1);
    QTest::newRow("sent") << QDate(2022, 1, 2) << QStringList{"2021-12"} << QDate();
    QTest::newRow("the 10th after the 5th") << QDate(2022, 2, 10) << QStringList{"2021-12"} << QDate(2022, 1, 1);
    // On 1 April, with January sent, both February and March are missing: the older comes first.
    QTest::newRow("two months behind") << QDate(2022, 4, 1) << QStringList{"2022-01"} << QDate(2022, 2, 1);
    // A later month on record doesn't hide the gap: with January and March sent, February is due.
    QTest::newRow("a hole") << QDate(2022, 4, 1) << QStringList{"2022-01", "2022-03"} << QDate(2022, 2, 1);
    QTest::newRow("year end") << QDate(2023, 1, 1) << QStringList{"2022-11"} << QDate(2022, 12, 1);
}

void TestPacoteCupons::monthDue()
{
    QFETCH(QDate, hoje);
    QFETCH(QStringList, enviados);
    QFETCH(QDate, devido);
    // The choice depends on these two arguments alone, so it is tested without database or mail.
    QCOMPARE(EnvioMensalCupons::mesDevido(hoje, enviados), devido);
}

void TestPacoteCupons::startUpSendsLastMonthOnce()
{
    MessageRecorder caixas;
    EnvioMensalCupons::executar(nullptr);
    QVERIFY(esperarMensagens(1));
    // The row is marked as sent some time after the server has the message, so it needs its own
    // wait.
    QVERIFY(QTest::qWaitFor([] { return count("select count(*) from sat_envio_mensal where enviado=1") == 1; }, 5000));
    QCOMPARE(column(QStringLiteral("select concat(mes, '|', hostname) from sat_envio_mensal")),
             QStringList{QStringLiteral("2021-12|caixa01")});
    // The first sending must be fully over, or the check for 0 further down could count it instead
    // of a new one.
    QTRY_COMPARE_WITH_TIMEOUT(Smtp::emCurso(), 0, 20000);

    // Later starts that month, on this or another workstation: nothing.
    Clock::set(QDateTime(QDate(2022, 1, 28), QTime(8, 0)));
    EnvioMensalCupons::executar(nullptr);
    hostname = QStringLiteral("caixa02");
    // The second station needs its own settings row. Without it the job would stop for that reason
    // and not because the month was already sent.
    QVERIFY(QueryUtility::GravarConfigSat(nullptr, 0, 0, QString(), QString(), QString(), QString(), hostname));
    EnvioMensalCupons::executar(nullptr);
    // No e-mail was started: it would be on its way now.
    QCOMPARE(Smtp::emCurso(), 0);
    // The one connection is that of the first start.
    QCOMPARE(m_smtp.conexoes(), 1);
}

void TestPacoteCupons::startUpSendsAgainAfterAFailedRun()
{
    MessageRecorder caixas;
    // The server turns down the login, so the run fails after the package is made but before any
    // message is taken.
    m_smtp.responder(FakeSmtpServer::Senha, "535 5.7.8 Error: authentication failed\r\n");
    EnvioMensalCupons::executar(nullptr);
    QVERIFY(QTest::qWaitFor(
        [&caixas] { return caixas.sawText(QStringLiteral("recusou o usuário ou a senha da conta de envio")); }, 10000));
    QVERIFY(!caixas.sawText(QStringLiteral("enviado para o email")));
    // The failed run gives up its row, which leaves the month free for the next start.
    QVERIFY(QTest::qWaitFor([] { return count("select count(*) from sat_envio_mensal") == 0; }, 5000));

    // The next start tries the same month again.
    m_smtp.restaurar();
    Clock::set(QDateTime(QDate(2022, 1, 16), QTime(8, 0)));
    EnvioMensalCupons::executar(nullptr);
    QVERIFY(esperarMensagens(1));
    QVERIFY(QTest::qWaitFor([] { return count("select count(*) from sat_envio_mensal where enviado=1") == 1; }, 5000));
    Parte topo;
    // The e-mail names the same month as the failed run, December.
    QVERIFY(texto(partes(semPontos(m_smtp.mensagens().first()), &topo).at(0)).contains(QStringLiteral("12/2021")));
}

void TestPacoteCupons::startUpNeverSkipsAMonth()
{
    MessageRecorder caixas;
    QVERIFY(run(QStringLiteral("insert into sat_envio_mensal (mes, hostname, inicio, enviado) "
                               "values ('2021-10', 'caixa01', 0, 1)")));
    // With October on record and January as the present month, November and December are missing.
    // One start sends a single month, the older one.
    EnvioMensalCupons::executar(nullptr);
    QVERIFY(esperarMensagens(1));
    // October's row and now November's. The mark must be there before the second start, which
    // would otherwise find November still held.
    QVERIFY(QTest::qWaitFor([] { return count("select count(*) from sat_envio_mensal where enviado=1") == 2; }, 5000));
    QVERIFY(QFile::exists(envio() + QStringLiteral("/rel_11_21.csv")));
    EnvioMensalCupons::executar(nullptr);
    QVERIFY(esperarMensagens(2));
    QVERIFY(QTest::qWaitFor([] { return count("select count(*) from sat_envio_mensal where enviado=1") == 3; }, 5000));
    QCOMPARE(column(QStringLiteral("select mes from sat_envio_mensal order by mes")),
             (QStringList{"2021-10", "2021-11", "2021-12"}));
}

void TestPacoteCupons::startUpLeavesAMonthAnotherStationHolds()
{
    MessageRecorder caixas;
    // A row with enviado 0 is a hold: another station began a minute ago and is taken to be still
    // at work.
    QVERIFY(run(QStringLiteral("insert into sat_envio_mensal (mes, hostname, inicio, enviado) "
                               "values ('2021-12', 'caixa02', %1, 0)")
                    .arg(Clock::epoch() - 60)));
    EnvioMensalCupons::executar(nullptr);
    // No e-mail was started: it would be on its way now.
    QCOMPARE(Smtp::emCurso(), 0);
    QCOMPARE(m_smtp.conexoes(), 0);
    // The user isn't told that another station has the month in hand.
    QCOMPARE(caixas.count(), 0);

    // A hold that never ended (the other program closed on the way) is taken over.
    QVERIFY(run(QStringLiteral("update sat_envio_mensal set inicio=%1").arg(Clock::epoch() - 2 * 3600)));
    EnvioMensalCupons::executar(nullptr);
    QVERIFY(esperarMensagens(1));
    QVERIFY(QTest::qWaitFor([] { return count("select count(*) from sat_envio_mensal where enviado=1") == 1; }, 5000));
}

void TestPacoteCupons::startUpWithoutSatSettingsDoesNothing()
{
    MessageRecorder caixas;
    QVERIFY(run(QStringLiteral("delete from sat_config")));
    EnvioMensalCupons::executar(nullptr);
    // No e-mail was started: it would be on its way now.
    QCOMPARE(Smtp::emCurso(), 0);
    QCOMPARE(caixas.count(), 0);
    QCOMPARE(m_smtp.conexoes(), 0);
    // Not even a hold is written, so a station with settings finds the month free.
    QCOMPARE(count("select count(*) from sat_envio_mensal"), 0);
    QString dia;
    QueryUtility::LerConfig(ConfigTag::DiaCuponsMes, &dia);
    QVERIFY(dia.isEmpty());
}

void TestPacoteCupons::startUpWithoutAccountantSettingsToldOnceAMonth()
{
    MessageRecorder caixas;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::EmailContador, QString()));
    // This mark is kept in the installation's settings and not in the database, so init() doesn't
    // clear it. It is blanked here and again at the end, to keep one test from silencing another.
    InstallSettings::setValue(QStringLiteral("contador/avisoSemConfiguracao"), QString());
    EnvioMensalCupons::executar(nullptr);
    // Told, as information, what is missing.
    QCOMPARE(caixas.count(), 1);
    QCOMPARE(caixas.messages().first().icon, QMessageBox::Information);
    QVERIFY(caixas.sawText(QStringLiteral("Os cupons fiscais de 12/2021 não foram enviados ao contador: falta o e-mail "
                                          "do contador.")));
    // Not again at the next starts of the month.
    Clock::set(QDateTime(QDate(2022, 1, 20), QTime(8, 0)));
    EnvioMensalCupons::executar(nullptr);
    EnvioMensalCupons::executar(nullptr);
    // Still the one box from the first start, after two more starts on 20 January.
    QCOMPARE(caixas.count(), 1);
    // No e-mail was started: it would be on its way now.
    QCOMPARE(Smtp::emCurso(), 0);
    QCOMPARE(m_smtp.conexoes(), 0);
    // No row is left for a month that could not be sent, so it stays due once the address is
    // filled in.
    QCOMPARE(count("select count(*) from sat_envio_mensal"), 0);
    // Next month, once more.
    Clock::set(QDateTime(QDate(2022, 2, 2), QTime(8, 0)));
    EnvioMensalCupons::executar(nullptr);
    QCOMPARE(caixas.count(), 2);
    InstallSettings::setValue(QStringLiteral("contador/avisoSemConfiguracao"), QString());
}

void TestPacoteCupons::mainDialogRunsTheJobWithoutWaitingForIt()
{
    MessageRecorder caixas;
    // The main dialog is built for a logged-in user, here an administrator.
    user_id = 1;
    user_tipo = Role::Admin;
    Principal principal;
    // The dialog is up before the package is even begun: no e-mail is on
    // its way yet.
    QCOMPARE(Smtp::emCurso(), 0);
    QCOMPARE(m_smtp.conexoes(), 0);
    // Waiting here runs the event loop, which is what lets the postponed job begin.
    QVERIFY(esperarMensagens(1));
    QVERIFY(QTest::qWaitFor([] { return count("select count(*) from sat_envio_mensal where enviado=1") == 1; }, 5000));
    // init() doesn't reset these two, so the test has to do it itself.
    user_id = 0;
    user_tipo = 0;
}

// Makes the application object with its event loop, which the dialogs and the mail client need,
// and runs the slots in the order of their declaration. The moc file is included below because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestPacoteCupons)
#include "tst_pacotecupons.moc"
