/*
 * Runs the shop settings dialog (Estabelecimento) and the table names dialog (ConfigMesas) against
 * a real test database and a local fake HTTP server. A test stores rows, sets the program's
 * globals, builds the dialog, works its widgets by object name, then compares message boxes,
 * database columns, config tags and globals with what is expected. The connection file, the
 * working directory and the shared Login must be ready before the first dialog is built. Before
 * each test or data row the shop, config and table rows are emptied and the globals reset, so
 * tests depend on no earlier result.
 */
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "app/simplecrypt.h"
#include "online/serviceapi.h"
#include "settings/configmesas.h"
#include "settings/estabelecimento.h"
#include "shell/login.h"
#include "widgets/lerstring.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBox>
#include <QtTest>

#include <memory>

// A data column of this type is stored in a QVariant, so the type must be known to Qt's meta-type
// system. The declaration has to stand at global scope and before upload_data() and upload() use
// the type.
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

using TestHelpers::child;

namespace {
// Stands for a missing row, so that it can be told from a row holding an empty text. Both cases
// occur: unticking checkBox_prtQtde leaves an empty value in its row, while a refused save leaves
// no Comandas row.
const QString kAbsent = QStringLiteral("<absent>");

// The tag's value, or kAbsent when there is no row.
QString tag(int t)
{
    QString valor;
    return QueryUtility::LerConfig(t, &valor) ? valor : kAbsent;
}

// Takes the first row without any ordering, so the answer is definite while loja holds one row. An
// empty table or a failed query gives an invalid QVariant, which reads as an empty string or 0;
// where that is also the expected value, check the row count too. The column name goes into the
// SQL text as it is, so pass fixed names.
QVariant lojaColumn(const QString &column)
{
    QSqlQuery q;
    q.exec(QStringLiteral("select %1 from loja").arg(column));
    return q.next() ? q.value(0) : QVariant();
}

// Returns -1 when the query fails or gives no row, so that a mistyped statement cannot pass for a
// count of 0.
int count(const QString &sql)
{
    QSqlQuery q;
    q.exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

// Builds one canned answer for the data rows of upload_data(). The two flags default to false, so
// an ordinary answer needs a status and a body alone.
FakeHttpServer::Reply reply(int status, const QByteArray &body, bool garbage = false, bool silent = false)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    r.garbage = garbage;
    r.silent = silent;
    return r;
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the rows of the test of the same name, and init() runs again before each of those rows. A
// new test must be declared under private slots to be found; helpers belong under plain private,
// or they would be run as tests.
class TestShopSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // the shop record
    void emptyRecordOpensBlankAndInsertsOnce();
    void recordSavedAndReadBack();
    void unreadSettingsAreNotSavedOver_data();
    void unreadSettingsAreNotSavedOver();
    void refusedSaves_data();
    void refusedSaves();
    void typedAmountsAreTheStoredOnes_data();
    void typedAmountsAreTheStoredOnes();
    void unreadableAmountRefused_data();
    void unreadableAmountRefused();
    void fiscalRegistrationsChecked_data();
    void fiscalRegistrationsChecked();
    void mapsWarningDoesNotStopTheSave();
    void defaultsSaveWithoutAnError_data();
    void defaultsSaveWithoutAnError();
    void featuresOffAreNotChecked();
    void failedTagWriteRollsEverythingBack();
    void secretsAreMaskedAndKept();
    void secretsRevealedOnlyToAdmin();
    void optionBitsPassThrough();
    void ticketCopiesWaitForTheSave();
    void streetLookUp_data();
    void streetLookUp();
    void cityChosenWithoutAStreet();
    void newCityOfTheChosenState();

    // options written at once
    void eachOptionWritesItsTag_data();
    void eachOptionWritesItsTag();
    void optionsShownAtOpening();
    void shopTypeLocksKitchenControl();
    void defaultTabPerHost();

    // table names
    void tablesCreated_data();
    void tablesCreated();
    void tableRenamed();
    void tableRenameRefusedKeepsTheForm();
    void okWithoutPickChangesNothing();
    void uploadWithoutShopId();
    void upload_data();
    void upload();

private:
    // The defaults give a shop with no option bits, 10 tables, no token and no maps key. Tests
    // that want a save without the maps warning pass 4 as the first argument.
    void insertLoja(int config = 0, int mesas = 10, const QString &site = QString(), const QString &facebook = QString());
    TestDatabase m_db;
    QTemporaryDir m_dir;
    // Kept so that cleanupTestCase() can leave the temporary directory before m_dir is destroyed
    // and removes it; some systems refuse to remove a directory that is still current.
    QString m_oldCwd;
    // Owned by this class through a plain pointer: made in initTestCase(), deleted in
    // cleanupTestCase(). It outlives the dialogs that receive it, as those are local to their
    // tests. It starts null, so deleting it is harmless even if the set-up stopped before creating
    // it.
    Login *m_login = nullptr;
    FakeHttpServer m_server;
};

void TestShopSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the database, Login and InstallSettings are used, so that whatever reads the
    // variable from here on finds a path inside the temporary directory.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    m_oldCwd = QDir::currentPath();
    // The connection file is already in this directory when it becomes current, and both come
    // before Login is built. The next checks then require that Login opened its own database
    // connection and showed no message box on the way.
    QDir::setCurrent(m_dir.path());
    MessageRecorder boxes;
    m_login = new Login;
    QVERIFY(m_login->mydb.isOpen());
    QCOMPARE(boxes.count(), 0);

    // The server has to listen before its base URL is put into the settings. The prefix /prj added
    // there is the first part of the path that upload() expects the request to arrive at.
    QVERIFY(m_server.listen());
    database_servername = QStringLiteral("localhost");
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    // Half a second keeps the "no answer" row of upload_data() short: that upload ends when this
    // time runs out. cleanupTestCase() sets the value to 0 again.
    ServiceApi::setTimeoutMs(500);
}

void TestShopSettings::cleanupTestCase()
{
    delete m_login;
    QDir::setCurrent(m_oldCwd);
    ServiceApi::setTimeoutMs(0);
}

void TestShopSettings::init()
{
    // These three tables are the ones emptied for every test. The state, city, neighbourhood and
    // street tables are not among them, so the tests that use those clear and fill them
    // themselves.
    QVERIFY(m_db.clear({QStringLiteral("loja"), QStringLiteral("config"), QStringLiteral("defmesa")}));
    // The dialogs read and write the globals below, so each one starts from a known value here.
    // Several tests rely on them: a refused save is shown by Qtde_mesas still being 0 and
    // LigaCouvert still false, and the upload without a shop id relies on Moxaro_ID being 0. A
    // global that a dialog newly starts to change should be added to this list.
    hostname = QStringLiteral("PC-CAIXA");
    user_tipo = Role::Admin;
    tipoloja = 0;
    codbarras = QStringLiteral("0");
    consignacao = false;
    Qtde_mesas = 0;
    Base_comanda = 0;
    Qtde_comandas = 0;
    config = 0;
    NumVias = 1;
    ImprimirCupom = false;
    LigaCouvert = false;
    ValorCouvert = Money();
    taxa_servico = 0;
    taxaextra_condo = Money();
    Moxaro_ID = 0;
    // Requests recorded by an earlier test would spoil the check that an upload without a shop id
    // sends nothing.
    m_server.clearRequests();
}

void TestShopSettings::insertLoja(int cfg, int mesas, const QString &site, const QString &facebook)
{
    // Many tests compare with these fixed values: the name Pizzaria Bella, a service fee of 10, a
    // surcharge of 1.5, a cover charge of 5.00 that is switched on, 2 ticket copies and no ticket
    // printing. Changing one means changing those tests. The CNPJ has right check digits and the
    // three-digit state registration is accepted, so a save is not refused because of the record
    // itself.
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into loja (nome, endereco, numero, bairro, cidade, estado, cep, fone, inscrest, cnpj, site, facebook, "
        "config, hora_abertura, inscrmunicipal, qte_mesas, imprimecupom, numvias, taxaextra_condo, taxa_servico, "
        "coord, valcouvert, ligacouvert) values ('Pizzaria Bella', 'Rua das Flores', '100', 'Centro', 'Campinas', "
        "'SP', '13010000', '3232-0000', '111', '11222333000181', :site, :facebook, :config, '18:30', '333', :mesas, 0, 2, "
        "1.5, 10, '-22.9,-47.06', '5.00', 1)"));
    q.bindValue(QStringLiteral(":site"), site);
    q.bindValue(QStringLiteral(":facebook"), facebook);
    q.bindValue(QStringLiteral(":config"), cfg);
    q.bindValue(QStringLiteral(":mesas"), mesas);
    // A failing check inside a helper returns from the helper alone. The test is marked as failed,
    // yet its own lines still run, so a later failure in the same test may be just a consequence
    // of this one.
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// ---- the shop record ------------------------------------------------------------

void TestShopSettings::emptyRecordOpensBlankAndInsertsOnce()
{
    // The recorder is built before the dialog, so a box shown while the dialog opens is recorded
    // too instead of waiting for a click.
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    // With no row in loja the dialog shows its own starting values: 0 tables, 1 ticket copy, fees
    // by street and the three default sale mode names.
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Loja"));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_nomeloja")->text(), QString());
    QCOMPARE(child<QSpinBox>(&dlg, "spinBox_mesas")->value(), 0);
    QCOMPARE(child<QSpinBox>(&dlg, "spinBox_viasrecibo")->value(), 1);
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_entregavalor")->isChecked());
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_mult_maior")->isChecked());
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_rua")->isChecked());
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_balcao")->text(), QStringLiteral("Balcão"));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_telefone")->text(), QStringLiteral("Telefone"));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_Mesas")->text(), QStringLiteral("Mesas"));

    child<QLineEdit>(&dlg, "lineEdit_nomeloja")->setText(QStringLiteral("Lanches Zé"));
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("1"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    // The last box is compared, not the whole list: this shop charges by street and has no maps
    // key, so the GoogleMaps warning comes before the success message.
    QCOMPARE(boxes.texts().last(), QStringLiteral("Dados alterados com sucesso!"));
    QCOMPARE(boxes.titles().last(), QStringLiteral("Editar"));
    QCOMPARE(count(QStringLiteral("select count(*) from loja")), 1);
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Lanches Zé"));
    QCOMPARE(lojaColumn(QStringLiteral("numvias")).toInt(), 1);

    // A second save in the same opening updates the row it inserted.
    child<QLineEdit>(&dlg, "lineEdit_nomeloja")->setText(QStringLiteral("Lanches do Zé"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from loja")), 1);
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Lanches do Zé"));
}

void TestShopSettings::recordSavedAndReadBack()
{
    // 4 | 8 is 12. Bit 4 means delivery fees by neighbourhood, which also keeps the maps warning
    // away. No option is clicked in this test, so the same 12 must come back from the save, both
    // in the column and in the global.
    insertLoja(4 | 8, 10);
    // One tag holds two numbers joined by a colon: the first number of the tabs and how many there
    // are. 100:50 opens as 100 in the line edit and 50 in the spin box, and the save below writes
    // 200:30.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Comandas, QStringLiteral("100:50")));
    MessageRecorder boxes;
    {
        Estabelecimento dlg(m_login);
        QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_nomeloja")->text(), QStringLiteral("Pizzaria Bella"));
        // Amounts are shown in Brazilian form with two decimals, however they are stored: 10
        // becomes 10,00 and 1.5 becomes 1,50.
        QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_taxaservico")->text(), QStringLiteral("10,00"));
        QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_taxaextracondo")->text(), QStringLiteral("1,50"));
        QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_couvert")->text(), QStringLiteral("5,00"));
        QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_comanda")->text(), QStringLiteral("100"));
        QCOMPARE(child<QSpinBox>(&dlg, "spinBox_comanda")->value(), 50);
        QCOMPARE(child<QSpinBox>(&dlg, "spinBox_viasrecibo")->value(), 2);
        QCOMPARE(child<QTimeEdit>(&dlg, "timeEdit_horarioabertura")->time(), QTime(18, 30));
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_bairro")->isChecked());
        QVERIFY(child<QCheckBox>(&dlg, "checkBox_couvert")->isChecked());

        child<QLineEdit>(&dlg, "lineEdit_nomeloja")->setText(QStringLiteral("Pizzaria Bella Napoli"));
        child<QTextEdit>(&dlg, "textEdit_fone")->setPlainText(QStringLiteral("3232-0000\n99999-0000"));
        // Blanks around the number are dropped and its punctuation is kept. The coordinates on the
        // next line also lose the blank after the comma, so they are stored as -22.90,-47.06.
        child<QLineEdit>(&dlg, "lineEdit_cnpj")->setText(QStringLiteral("  12.345.678/0001-95 "));
        child<QLineEdit>(&dlg, "lineEdit_coord")->setText(QStringLiteral("  -22.90, -47.06 "));
        child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("2,50"));
        child<QSpinBox>(&dlg, "spinBox_mesas")->setValue(20);
        // With tabs in use the first tab number must be above the number of tables, so 200 goes
        // with the 20 tables set just before.
        child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("200"));
        child<QSpinBox>(&dlg, "spinBox_comanda")->setValue(30);
        child<QLineEdit>(&dlg, "lineEdit_balcao")->setText(QStringLiteral("Loja"));
        child<QLineEdit>(&dlg, "lineEdit_telefone")->setText(QStringLiteral("Entrega"));
        child<QLineEdit>(&dlg, "lineEdit_Mesas")->setText(QStringLiteral("Salão"));
        child<QTimeEdit>(&dlg, "timeEdit_horarioabertura")->setTime(QTime(17, 5));
        child<QLineEdit>(&dlg, "lineEdit_taxaextracondo")->setText(QStringLiteral("3,5"));
        child<QPushButton>(&dlg, "pushButton_salvar")->click();
        // The whole list is compared, so this also proves that no warning came along with the
        // success message.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    }
    QCOMPARE(count(QStringLiteral("select count(*) from loja")), 1);
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Pizzaria Bella Napoli"));
    QCOMPARE(lojaColumn(QStringLiteral("cnpj")).toString(), QStringLiteral("12.345.678/0001-95"));
    QCOMPARE(lojaColumn(QStringLiteral("coord")).toString(), QStringLiteral("-22.90,-47.06"));
    // The typed 2,50 is stored with a point. The global holds the same amount as a Money of 250
    // centavos.
    QCOMPARE(lojaColumn(QStringLiteral("valcouvert")).toString(), QStringLiteral("2.50"));
    QCOMPARE(lojaColumn(QStringLiteral("qte_mesas")).toInt(), 20);
    QCOMPARE(lojaColumn(QStringLiteral("config")).toInt(), 4 | 8);
    QCOMPARE(lojaColumn(QStringLiteral("hora_abertura")).toString(), QStringLiteral("17:05"));
    QCOMPARE(lojaColumn(QStringLiteral("taxaextra_condo")).toDouble(), 3.5);
    QCOMPARE(lojaColumn(QStringLiteral("bairro")).toString(), QStringLiteral("Centro"));
    QCOMPARE(tag(ConfigTag::Comandas), QStringLiteral("200:30"));
    // The three sale mode names share one tag, joined by colons in the order counter, telephone,
    // tables.
    QCOMPARE(tag(ConfigTag::TextosModoVenda), QStringLiteral("Loja:Entrega:Salão"));
    // A successful save must also refresh the globals that the rest of the program works with.
    // Before the click Qtde_mesas was 0, as init() left it, although the record held 10.
    QCOMPARE(Qtde_mesas, 20);
    QCOMPARE(config, 4 | 8);
    QVERIFY(LigaCouvert);
    QCOMPARE(ValorCouvert, Money::fromCents(250));
    // The receipts of this workstation carry what was saved at once.
    QCOMPARE(NomeRestaurante, QStringLiteral("Pizzaria Bella Napoli"));
    // The street and the number are joined by a comma without a blank.
    QCOMPARE(endRestaurante, QStringLiteral("Rua das Flores,100"));
    QCOMPARE(foneRestaurante, QStringLiteral("3232-0000\n99999-0000"));
    QCOMPARE(cnpjRestaurante, QStringLiteral("12.345.678/0001-95"));

    // The first dialog is gone by now, so what this one shows was loaded again and cannot come
    // from the old widgets.
    Estabelecimento again(m_login);
    QCOMPARE(child<QLineEdit>(&again, "lineEdit_balcao")->text(), QStringLiteral("Loja"));
    QCOMPARE(child<QLineEdit>(&again, "lineEdit_telefone")->text(), QStringLiteral("Entrega"));
    QCOMPARE(child<QLineEdit>(&again, "lineEdit_Mesas")->text(), QStringLiteral("Salão"));
    QCOMPARE(child<QTextEdit>(&again, "textEdit_fone")->toPlainText(), QStringLiteral("3232-0000\n99999-0000"));
    QCOMPARE(child<QLineEdit>(&again, "lineEdit_comanda")->text(), QStringLiteral("200"));
}

void TestShopSettings::unreadSettingsAreNotSavedOver_data()
{
    // The first column names the table to hide, the second the words the message must use for what
    // could not be read.
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("oque");
    QTest::newRow("dados da loja") << "loja" << "os dados da loja";
    QTest::newRow("configurações") << "config" << "todas as configurações da loja";
}

// What the screen could not read at its opening is not saved over: it
// says so and only shows; a record not read is not saved as a second shop,
// and the program's copies keep nothing of the failed read.
void TestShopSettings::unreadSettingsAreNotSavedOver()
{
    QFETCH(QString, tabela);
    QFETCH(QString, oque);
    insertLoja(0, 10);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Comandas, QStringLiteral("100:50")));
    // 4 copies and printing switched on differ both from the stored record (2 and off) and from
    // what init() sets (1 and off). Any write to these globals during the failed read would
    // therefore show.
    NumVias = 4;
    ImprimirCupom = true;
    MessageRecorder boxes;
    // The pointer lets the table be hidden just while the dialog is being built. It is back before
    // the click on Salvar, so a save would be able to reach the database; what keeps the old
    // values is the dialog's refusal. The row checks further down need the table as well.
    auto escondida = std::make_unique<TestHelpers::HideTable>(tabela);
    QVERIFY(escondida->ok());
    Estabelecimento dlg(m_login);
    escondida.reset();
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.texts().first().contains(QStringLiteral("Não foi possível ler ") + oque), qPrintable(boxes.texts().first()));
    QVERIFY(!child<QPushButton>(&dlg, "pushButton_salvar")->isEnabled());
    QVERIFY(!child<QToolBox>(&dlg, "toolBox")->isEnabled());
    // Checked for the shop record alone. With config hidden the record itself is read, and opening
    // the dialog then loads the copies and the printing option from it.
    if (tabela == QLatin1String("loja")) {
        QCOMPARE(NumVias, 4);
        QVERIFY(ImprimirCupom);
    }
    // QAbstractButton::click() does nothing on a disabled button, so this does just what a user's
    // click on the greyed button would do.
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from loja")), 1);
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Pizzaria Bella"));
    QCOMPARE(tag(ConfigTag::Comandas), QStringLiteral("100:50"));
    // An absent discount setting gets its first value; one not read is not
    // taken for absent.
    if (tabela == QLatin1String("config"))
        QCOMPARE(count(QStringLiteral("select count(*) from config where tag=%1").arg(ConfigTag::SenhaDesconto)), 0);
}

void TestShopSettings::refusedSaves_data()
{
    QTest::addColumn<int>("mesas");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("couvert");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString comanda = QStringLiteral("Erro na config de Comanda!");
    const QString couvert = QStringLiteral("Erro no valor do Couvert");
    // The shop uses tabs and charges a cover (the record's box is ticked).
    QTest::newRow("base equal to tables") << 30 << "30" << "2,50" << "Comanda" << comanda;
    // With tabs in use the base must be greater than the number of tables, otherwise a tab and a
    // table would share a number. With 30 tables, 30 and 12 are refused, while the 31 of the cover
    // charge rows passes.
    QTest::newRow("base below tables") << 30 << "12" << "2,50" << "Comanda" << comanda;
    // With 0 tables the comparison with the table count is not what fails here; the base is
    // refused because it is no number.
    QTest::newRow("base not a number") << 0 << "abc" << "2,50" << "Comanda" << comanda;
    QTest::newRow("empty cover charge") << 30 << "31" << "" << "Valor Couvert" << couvert;
    QTest::newRow("cover charge text") << 30 << "31" << "dois" << "Valor Couvert" << couvert;
    QTest::newRow("negative cover charge") << 30 << "31" << "-1" << "Valor Couvert" << couvert;
    // In an amount the point groups thousands, so 2.50 is not a well-formed number, while 2,50 in
    // the first rows is.
    QTest::newRow("cover charge with a point") << 30 << "31" << "2.50" << "Valor Couvert" << couvert;
}

void TestShopSettings::refusedSaves()
{
    QFETCH(int, mesas);
    QFETCH(QString, base);
    QFETCH(QString, couvert);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Bit 4 turns the maps warning off, so the one box counted below can only be the refusal. The
    // record has 10 tables and the cover charge switched on.
    insertLoja(4, 10);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    // The name is changed too, so that the checks at the end can tell whether any part of the
    // record was stored.
    child<QLineEdit>(&dlg, "lineEdit_nomeloja")->setText(QStringLiteral("Outro nome"));
    child<QSpinBox>(&dlg, "spinBox_mesas")->setValue(mesas);
    // A quantity above 0 is what makes the dialog check the tab base at all; with 0 the base rows
    // would be saved.
    child<QSpinBox>(&dlg, "spinBox_comanda")->setValue(20);
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(base);
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(couvert);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.titles().first(), title);
    QCOMPARE(boxes.texts().first(), text);
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Critical);
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Pizzaria Bella"));
    QCOMPARE(lojaColumn(QStringLiteral("qte_mesas")).toInt(), 10);
    // Neither tag existed before, and a refused save must not create them. The checks on the form
    // come before the first write.
    QCOMPARE(tag(ConfigTag::Comandas), kAbsent);
    QCOMPARE(tag(ConfigTag::TextosModoVenda), kAbsent);
    QCOMPARE(Qtde_mesas, 0);
}

void TestShopSettings::typedAmountsAreTheStoredOnes_data()
{
    // The first three columns are typed by the user, the next three are what must be stored, and
    // the last is what a newly opened dialog shows.
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("couvert");
    QTest::addColumn<double>("taxaGravada");
    QTest::addColumn<QString>("extraGravado");
    QTest::addColumn<QString>("couvertGravado");
    QTest::addColumn<QStringList>("mostrado"); // the three fields when the dialog opens again
    const QStringList dez = {QStringLiteral("10,00"), QStringLiteral("3,50"), QStringLiteral("2,50")};
    QTest::newRow("Brazilian form") << "10,00" << "3,50" << "2,50" << 10.0 << "3.50" << "2.50" << dez;
    QTest::newRow("whole numbers") << "10" << "3,5" << "2,5" << 10.0 << "3.50" << "2.50" << dez;
    // A rate reads with a point too; in an amount a dot groups thousands.
    QTest::newRow("point in the rate") << "10.00" << "3,50" << "2,50" << 10.0 << "3.50" << "2.50" << dez;
    // The point groups thousands in amounts: 1.500 is stored as 1500.00 and shown again as
    // 1.500,00.
    QTest::newRow("thousands") << "10" << "1.500" << "2.500" << 10.0 << "1500.00" << "2500.00"
                               << QStringList{"10,00", "1.500,00", "2.500,00"};
    // Blanks and the R$ sign around an amount are ignored, so " R$ 7 " is stored as 7.00.
    QTest::newRow("blanks around") << " 12,5 " << " 1.234,00 " << " R$ 7 " << 12.5 << "1234.00" << "7.00"
                                   << QStringList{"12,50", "1.234,00", "7,00"};
    // An empty service fee or surcharge counts as 0. The cover charge is typed as 0 because this
    // record charges one, and then an empty field is refused.
    QTest::newRow("empty: no fee") << "" << "" << "0" << 0.0 << "0.00" << "0.00"
                                   << QStringList{"0,00", "0,00", "0,00"};
}

// What the owner types is what is stored and shown again: "10,00", "10" and
// "10.00" are one service fee, and the next bill charges it at once.
void TestShopSettings::typedAmountsAreTheStoredOnes()
{
    QFETCH(QString, taxa);
    QFETCH(QString, extra);
    QFETCH(QString, couvert);
    QFETCH(double, taxaGravada);
    QFETCH(QString, extraGravado);
    QFETCH(QString, couvertGravado);
    QFETCH(QStringList, mostrado);
    insertLoja(4, 10);
    // insertLoja() stores a fee of 10, which is also what most rows expect. Setting it to 0 first
    // means that a 10 found later was really written by this save.
    QVERIFY(m_db.exec(QStringLiteral("update loja set taxa_servico=0")));
    taxa_servico = 0;
    MessageRecorder boxes;
    {
        Estabelecimento dlg(m_login);
        QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_taxaservico")->text(), QStringLiteral("0,00"));
        child<QLineEdit>(&dlg, "lineEdit_taxaservico")->setText(taxa);
        child<QLineEdit>(&dlg, "lineEdit_taxaextracondo")->setText(extra);
        child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(couvert);
        child<QPushButton>(&dlg, "pushButton_salvar")->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    }
    QCOMPARE(lojaColumn(QStringLiteral("taxa_servico")).toDouble(), taxaGravada);
    // The surcharge is compared as Money, so the way the column writes the number does not matter.
    // The cover charge on the next line is compared as text: a point and exactly two decimals.
    QCOMPARE(Money::fromVariant(lojaColumn(QStringLiteral("taxaextra_condo"))), Money::fromPlain(extraGravado).value());
    QCOMPARE(lojaColumn(QStringLiteral("valcouvert")).toString(), couvertGravado);
    // QCOMPARE needs both sides to have the same type, hence the conversion. This line and the
    // next two check the globals, which must change with the save and not at the next start.
    QCOMPARE(double(taxa_servico), taxaGravada);
    QCOMPARE(taxaextra_condo, Money::fromPlain(extraGravado).value());
    QCOMPARE(ValorCouvert, Money::fromPlain(couvertGravado).value());
    // The fee another workstation saved is the one a bill reads.
    QCOMPARE(QueryUtility::LerTaxaServico().value_or(-1), taxaGravada);

    Estabelecimento again(m_login);
    // The extra parentheses hold the braced list together. Without them the preprocessor would
    // split it at its commas into several macro arguments.
    QCOMPARE((QStringList{child<QLineEdit>(&again, "lineEdit_taxaservico")->text(),
                          child<QLineEdit>(&again, "lineEdit_taxaextracondo")->text(),
                          child<QLineEdit>(&again, "lineEdit_couvert")->text()}),
             mostrado);
}

void TestShopSettings::unreadableAmountRefused_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("fee in words") << "lineEdit_taxaservico" << "dez" << "Taxa Serviço";
    QTest::newRow("fee with two commas") << "lineEdit_taxaservico" << "1,0,0" << "Taxa Serviço";
    QTest::newRow("negative fee") << "lineEdit_taxaservico" << "-10" << "Taxa Serviço";
    // A percentage of the bill: more than the whole bill is a slip.
    QTest::newRow("fee above 100 %") << "lineEdit_taxaservico" << "110" << "Taxa Serviço";
    QTest::newRow("surcharge in words") << "lineEdit_taxaextracondo" << "três" << "Taxa Extra Condomínio";
    QTest::newRow("negative surcharge") << "lineEdit_taxaextracondo" << "-2,00" << "Taxa Extra Condomínio";
    // The service fee accepts 10.00, but the surcharge is an amount, where a point groups
    // thousands. 3.50 is therefore refused instead of being read as 3,50 or 350.
    QTest::newRow("surcharge with a point before the centavos")
        << "lineEdit_taxaextracondo" << "3.50" << "Taxa Extra Condomínio";
    // An amount finer than a centavo is refused rather than stored as 0.
    QTest::newRow("surcharge below a centavo") << "lineEdit_taxaextracondo" << "0,001" << "Taxa Extra Condomínio";
}

// A text that is no number is said so and nothing is stored, instead of a
// fee of 0 saved with "Dados alterados com sucesso!".
void TestShopSettings::unreadableAmountRefused()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, titulo);
    // The service fee in this record is 10 and must still be 10 at the end. The changed name below
    // shows in the same way that the rest of the record was left alone.
    insertLoja(4, 10);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    child<QLineEdit>(&dlg, "lineEdit_nomeloja")->setText(QStringLiteral("Outro nome"));
    // qPrintable() gives a pointer into a temporary byte array that lives until the end of the
    // full statement, long enough for this lookup. Don't keep such a pointer in a variable.
    child<QLineEdit>(&dlg, qPrintable(campo))->setText(digitado);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.titles(), QStringList{titulo});
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Critical);
    QVERIFY2(boxes.texts().first().contains(QStringLiteral("não foram gravados")), qPrintable(boxes.texts().first()));
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Pizzaria Bella"));
    QCOMPARE(lojaColumn(QStringLiteral("taxa_servico")).toDouble(), 10.0);
}

void TestShopSettings::fiscalRegistrationsChecked_data()
{
    // An empty title marks a row that must be saved; otherwise it is the title of the refusal. In
    // each refused row just one of the two numbers is wrong, so the title shows which check spoke.
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("title");
    // The two check digits follow from the first twelve by weighted sums modulo 11. For
    // 123456780001 the first sum is 222, remainder 2, digit 11 - 2 = 9; with that 9 added the
    // second sum is 237, remainder 6, digit 11 - 6 = 5. The right ending is 95, so 90 fails on its
    // last digit.
    QTest::newRow("CNPJ with a wrong check digit") << "12.345.678/0001-90" << "111.222.333.444" << "CNPJ";
    // 15 digits where a CNPJ has 14.
    QTest::newRow("CNPJ too long") << "123456780001950" << "111222333444" << "CNPJ";
    QTest::newRow("CNPJ of one digit repeated") << "11.111.111/1111-11" << "111222333444" << "CNPJ";
    QTest::newRow("IE with letters") << "12.345.678/0001-95" << "ISENTO" << "Inscrição Estadual";
    // 15 digits are refused here and a single digit in the next row, while the 12 digits of the
    // accepted rows pass. The three digits that insertLoja() stores pass as well.
    QTest::newRow("IE too long") << "12.345.678/0001-95" << "123456789012345" << "Inscrição Estadual";
    QTest::newRow("IE of one digit") << "12.345.678/0001-95" << "1" << "Inscrição Estadual";
    QTest::newRow("both punctuated and right") << "12.345.678/0001-95" << "111.222.333.444" << "";
    // Letters count as their character code minus 48, so A is 17 and E is 21. For 12ABC34501DE the
    // sums are 459 and 424, with remainders 8 and 6, which gives the check digits 3 and 5.
    QTest::newRow("alphanumeric CNPJ") << "12.ABC.345/01DE-35" << "111222333444" << "";
    // Both numbers may be left empty; the checks apply to what is filled in.
    QTest::newRow("none") << "" << "" << "";
}

void TestShopSettings::fiscalRegistrationsChecked()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, ie);
    QFETCH(QString, title);
    insertLoja(4, 10);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    child<QLineEdit>(&dlg, "lineEdit_nomeloja")->setText(QStringLiteral("Outro nome"));
    child<QLineEdit>(&dlg, "lineEdit_cnpj")->setText(cnpj);
    child<QLineEdit>(&dlg, "lineEdit_inscrest")->setText(ie);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    if (title.isEmpty()) {
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
        // An accepted number is stored as it was typed, with its punctuation; the marks are passed
        // over when checking but not removed.
        QCOMPARE(lojaColumn(QStringLiteral("cnpj")).toString(), cnpj);
        QCOMPARE(lojaColumn(QStringLiteral("inscrest")).toString(), ie);
        return;
    }
    // Refused with what to correct; nothing of the record is stored.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.titles().first(), title);
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Critical);
    // The message must quote the refused value, so that the user sees which of the two numbers to
    // correct.
    QVERIFY(boxes.texts().first().contains(title == QLatin1String("CNPJ") ? cnpj : ie));
    QVERIFY(boxes.texts().first().endsWith(QStringLiteral("Os dados da loja não foram gravados.")));
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Pizzaria Bella"));
    QCOMPARE(lojaColumn(QStringLiteral("cnpj")).toString(), QStringLiteral("11222333000181"));
}

void TestShopSettings::mapsWarningDoesNotStopTheSave()
{
    insertLoja(0, 10); // fees by street, no maps key
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("11"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    // The order matters: the warning is shown first and the save then goes on to its success
    // message.
    QCOMPARE(boxes.titles(), (QStringList{QStringLiteral("GoogleMaps"), QStringLiteral("Editar")}));
    QCOMPARE(boxes.texts().first(), QStringLiteral("Erro na config de GoogleMaps (Token ou Coordenadas)"));
    // The icon marks the difference between the two kinds of box: a Warning lets the save
    // continue, while the refusals in the other tests are Critical and stop it.
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Warning);
    // The tag is written although no tabs are in use; the quantity after the colon is then 0.
    QCOMPARE(tag(ConfigTag::Comandas), QStringLiteral("11:0"));

    // By neighbourhood the maps key is not needed.
    boxes.clear();
    child<QRadioButton>(&dlg, "radioButton_bairro")->click();
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Editar")});
    // Choosing fees by neighbourhood sets bit 4, the one bit set in this record.
    QCOMPARE(lojaColumn(QStringLiteral("config")).toInt(), 4);
}

void TestShopSettings::defaultsSaveWithoutAnError_data()
{
    QTest::addColumn<bool>("registro");
    QTest::newRow("no shop record") << false;
    QTest::newRow("the record of a new database") << true;
}

// A first "Salvar" of the form as it opens on a new shop stores the record:
// the only other box is the maps warning, shown as a warning.
void TestShopSettings::defaultsSaveWithoutAnError()
{
    QFETCH(bool, registro);
    // Removing the entry numbered 350 from atualizacao makes SchemaUpgrade::apply() run that step
    // again on the emptied tables, and the step puts the shop record of a new database back. The
    // count on the next line confirms it: 1 with the record, 0 without.
    if (registro)
        QVERIFY(m_db.exec(QStringLiteral("delete from atualizacao where numero=350")) && SchemaUpgrade::apply(nullptr));
    QCOMPARE(count(QStringLiteral("select count(*) from loja")), registro ? 1 : 0);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.titles(), (QStringList{QStringLiteral("GoogleMaps"), QStringLiteral("Editar")}));
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Warning);
    QCOMPARE(boxes.texts().last(), QStringLiteral("Dados alterados com sucesso!"));
    // Both starting points must end with one row: the save inserts when there is none and updates
    // when the upgrade has already made one.
    QCOMPARE(count(QStringLiteral("select count(*) from loja")), 1);
    QCOMPARE(lojaColumn(QStringLiteral("numvias")).toInt(), 1);
    // With the cover charge off, an empty field is stored as empty and not as 0.00. The count
    // above has already proved that the row exists, which an empty result could not show by
    // itself.
    QCOMPARE(lojaColumn(QStringLiteral("valcouvert")).toString(), QString());
    QCOMPARE(lojaColumn(QStringLiteral("ligacouvert")).toInt(), 0);
    QCOMPARE(tag(ConfigTag::Comandas), QStringLiteral("0:0"));
}

// With no tabs and no cover charge, their fields are not checked; the typed
// cover charge is kept when it is a number.
void TestShopSettings::featuresOffAreNotChecked()
{
    insertLoja(4, 10);
    QVERIFY(m_db.exec(QStringLiteral("update loja set ligacouvert=0")));
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    QVERIFY(!child<QCheckBox>(&dlg, "checkBox_couvert")->isChecked());
    // 5 is below the 10 tables of the record and would be refused with tabs in use. The quantity
    // is 0, so it is stored as it is, as 5:0.
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("5"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("3,00"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    QCOMPARE(tag(ConfigTag::Comandas), QStringLiteral("5:0"));
    QCOMPARE(lojaColumn(QStringLiteral("valcouvert")).toString(), QStringLiteral("3.00"));
    QVERIFY(!LigaCouvert);

    // Switched on, the same checks apply again.
    boxes.clear();
    // Raising the quantity to 20 brings the check on the base into force: the 5 typed earlier is
    // not above the 10 tables. The same dialog is used throughout, so the recorder is cleared
    // between the steps.
    child<QSpinBox>(&dlg, "spinBox_comanda")->setValue(20);
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na config de Comanda!")});
    boxes.clear();
    // 11 satisfies the tab check, which leaves the empty cover charge as the one thing to refuse
    // once its box is ticked.
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("11"));
    child<QCheckBox>(&dlg, "checkBox_couvert")->setChecked(true);
    child<QLineEdit>(&dlg, "lineEdit_couvert")->clear();
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro no valor do Couvert")});
}

void TestShopSettings::failedTagWriteRollsEverythingBack()
{
    insertLoja(4, 10);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    child<QLineEdit>(&dlg, "lineEdit_nomeloja")->setText(QStringLiteral("Não deve ficar"));
    child<QSpinBox>(&dlg, "spinBox_mesas")->setValue(12);
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("50"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("1,00"));
    QSqlQuery q;
    // The table is taken away after the dialog has opened. Its reading has therefore succeeded and
    // Salvar is enabled, and the failure happens in the middle of the save.
    QVERIFY(q.exec(QStringLiteral("RENAME TABLE config TO config_fora")));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    // Put no check between the click and this line. A failing check returns at once and would
    // leave config under the other name, so that the following tests fail too.
    QVERIFY(q.exec(QStringLiteral("RENAME TABLE config_fora TO config")));
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("error::")});
    QVERIFY(!boxes.texts().first().isEmpty());
    // The loja table was available all the time, yet the record is unchanged: the record and its
    // tags are stored together or not at all.
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Pizzaria Bella"));
    QCOMPARE(lojaColumn(QStringLiteral("qte_mesas")).toInt(), 10);
    // The globals also wait for the whole save. The record has the cover charge switched on, but
    // LigaCouvert keeps the false that init() gave it.
    QCOMPARE(Qtde_mesas, 0);
    QVERIFY(!LigaCouvert);

    // The dialog keeps the edited values: saving again now works.
    boxes.clear();
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Editar")});
    QCOMPARE(lojaColumn(QStringLiteral("nome")).toString(), QStringLiteral("Não deve ficar"));
    QCOMPARE(Qtde_mesas, 12);
}

void TestShopSettings::secretsAreMaskedAndKept()
{
    SimpleCrypt crypt = SimpleCrypt::installation();
    // One value is stored scrambled and the other in the clear, so both forms a database may
    // contain are covered. The site column holds the token and the facebook column the maps key.
    insertLoja(4, 10, crypt.encryptToString(QStringLiteral("123:TOKEN")), QStringLiteral("CHAVE-EM-CLARO"));
    user_tipo = Role::Gerente;
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    QLineEdit *site = child<QLineEdit>(&dlg, "lineEdit_site");
    QLineEdit *maps = child<QLineEdit>(&dlg, "lineEdit_facebook");
    QCOMPARE(site->echoMode(), QLineEdit::Password);
    QCOMPARE(maps->echoMode(), QLineEdit::Password);
    QVERIFY(site->text().isEmpty());
    QVERIFY(maps->text().isEmpty());
    // The field is empty although a value is stored, so the placeholder text is what can tell the
    // user so.
    QVERIFY(!site->placeholderText().isEmpty());

    // Left empty, both keep their values; the one stored in the clear is now scrambled.
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("11"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.titles().last(), QStringLiteral("Editar"));
    // Both columns are read straight from the table: neither may contain the readable text, and
    // revealStored() must give the original value back for each.
    const QString storedSite = lojaColumn(QStringLiteral("site")).toString();
    const QString storedMaps = lojaColumn(QStringLiteral("facebook")).toString();
    QVERIFY(!storedSite.contains(QLatin1String("TOKEN")));
    QVERIFY(!storedMaps.contains(QLatin1String("CHAVE")));
    QCOMPARE(SimpleCrypt::revealStored(storedSite), QStringLiteral("123:TOKEN"));
    QCOMPARE(SimpleCrypt::revealStored(storedMaps), QStringLiteral("CHAVE-EM-CLARO"));

    // A typed value replaces the stored one.
    site->setText(QStringLiteral("456:NOVO"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(SimpleCrypt::revealStored(lojaColumn(QStringLiteral("site")).toString()), QStringLiteral("456:NOVO"));
    QCOMPARE(SimpleCrypt::revealStored(lojaColumn(QStringLiteral("facebook")).toString()),
             QStringLiteral("CHAVE-EM-CLARO"));
    // After a save the typed token is removed from the field. Empty again means "keep what is
    // stored", so a further save does not change it.
    QVERIFY(site->text().isEmpty());
}

void TestShopSettings::secretsRevealedOnlyToAdmin()
{
    SimpleCrypt crypt = SimpleCrypt::installation();
    insertLoja(4, 10, crypt.encryptToString(QStringLiteral("123:TOKEN")), crypt.encryptToString(QStringLiteral("KEY")));
    MessageRecorder boxes;
    {
        // The role is set before the dialog is built, because the dialog under test decides by it
        // whether the box that reveals the values can be used.
        user_tipo = Role::Gerente;
        Estabelecimento dlg(m_login);
        QVERIFY(!child<QCheckBox>(&dlg, "checkBox_mostrarchaves")->isEnabled());
    }
    user_tipo = Role::Admin;
    Estabelecimento dlg(m_login);
    QCheckBox *mostrar = child<QCheckBox>(&dlg, "checkBox_mostrarchaves");
    QVERIFY(mostrar->isEnabled());
    // From here on an empty field has another meaning. While the values are masked, empty means
    // that nothing was typed and the stored value stays; once they are shown, empty means that the
    // user has deleted the value.
    mostrar->click();
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_site")->text(), QStringLiteral("123:TOKEN"));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_site")->echoMode(), QLineEdit::Normal);
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_facebook")->text(), QStringLiteral("KEY"));

    // Shown in clear, emptying the field empties the stored token.
    child<QLineEdit>(&dlg, "lineEdit_site")->clear();
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("11"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.titles().last(), QStringLiteral("Editar"));
    QCOMPARE(lojaColumn(QStringLiteral("site")).toString(), QString());
    // The maps key was shown and left as it was, so the save must store the same key again,
    // scrambled and unharmed by the emptied token next to it.
    QCOMPARE(SimpleCrypt::revealStored(lojaColumn(QStringLiteral("facebook")).toString()), QStringLiteral("KEY"));
}

void TestShopSettings::optionBitsPassThrough()
{
    // 4 + 8 + 64 + 256 is 332. The clicks below add the bits 1, 2 and 16, so the save must give
    // 332 + 19 = 351, with the bits that no click touched still in place.
    insertLoja(4 | 8 | 64 | 256, 10);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_imprimirtamanho")->isChecked());
    // Two clicks switch the option off and on again. Its bit must come back without disturbing the
    // others.
    child<QCheckBox>(&dlg, "checkBox_imprimirtamanho")->click();
    child<QCheckBox>(&dlg, "checkBox_imprimirtamanho")->click();
    child<QCheckBox>(&dlg, "checkBox_expand")->click();
    child<QRadioButton>(&dlg, "radioButton_mult_media")->click();
    child<QRadioButton>(&dlg, "radioButton_entregaperc")->click();
    QVERIFY(dlg.taxaBairro());
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("11"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(lojaColumn(QStringLiteral("config")).toInt(), 1 | 2 | 4 | 8 | 16 | 64 | 256);
    QCOMPARE(config, 1 | 2 | 4 | 8 | 16 | 64 | 256);
}

void TestShopSettings::ticketCopiesWaitForTheSave()
{
    insertLoja(4, 10);
    MessageRecorder boxes;
    {
        Estabelecimento dlg(m_login);
        // Opening the dialog already loads the number of copies from the record into the global, 2
        // in place of the 1 from init(). Edits after that must not reach it before a save.
        QCOMPARE(NumVias, 2);
        QVERIFY(!ImprimirCupom);
        child<QCheckBox>(&dlg, "checkBox_imprimircupomfiscal")->click();
        QSpinBox *vias = child<QSpinBox>(&dlg, "spinBox_viasrecibo");
        vias->setValue(4);
        // setValue() does not emit editingFinished, which Qt sends when the user leaves the field
        // or presses Enter. The signal is raised by hand so that a slot tied to it would run
        // before the cancel.
        QMetaObject::invokeMethod(vias, "editingFinished");
        child<QSpinBox>(&dlg, "spinBox_mesas")->setValue(15);
        child<QPushButton>(&dlg, "pushButton_cancelar")->click();
    }
    QVERIFY(!ImprimirCupom);
    QCOMPARE(NumVias, 2);
    QCOMPARE(Qtde_mesas, 0);
    QCOMPARE(lojaColumn(QStringLiteral("imprimecupom")).toInt(), 0);

    Estabelecimento dlg(m_login);
    child<QCheckBox>(&dlg, "checkBox_imprimircupomfiscal")->click();
    child<QSpinBox>(&dlg, "spinBox_viasrecibo")->setValue(4);
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("11"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QVERIFY(ImprimirCupom);
    QCOMPARE(NumVias, 4);
    // 10 is the value of the record. The 15 typed into the cancelled dialog has left no trace, and
    // the number of tables reaches the global with this save even though it was not edited.
    QCOMPARE(Qtde_mesas, 10);
    QCOMPARE(lojaColumn(QStringLiteral("imprimecupom")).toInt(), 1);
    QCOMPARE(lojaColumn(QStringLiteral("numvias")).toInt(), 4);
}

void TestShopSettings::streetLookUp_data()
{
    // The first column is the value stored in the BaseCep tag, the second the text searched for,
    // the third the streets that must be listed. The older tables are searched by street and by
    // neighbourhood, the newer ones by street alone, so Cambuí finds a street in the first and
    // nothing in the second.
    QTest::addColumn<QString>("bdcep");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("ruas");
    QTest::newRow("old, by street") << "CEPORG" << "Flores" << QStringList{QStringLiteral("Rua das Flores")};
    QTest::newRow("old, by neighbourhood") << "" << "Cambuí"
                                           << QStringList{QStringLiteral("Rua Coronel Quirino")};
    QTest::newRow("new, by street") << "CEPNOVO" << "Flores" << QStringList{QStringLiteral("Rua das Flores")};
    QTest::newRow("new, not by neighbourhood") << "CEPNOVO" << "Cambuí" << QStringList();
}

void TestShopSettings::streetLookUp()
{
    QFETCH(QString, bdcep);
    QFETCH(QString, filtro);
    QFETCH(QStringList, ruas);
    // init() does not empty the address tables, so rows left by another test would change the
    // counts and results here. Both sets are cleared because the data rows use one or the other.
    QVERIFY(m_db.clear({QStringLiteral("log_faixa_uf"), QStringLiteral("log_localidade"), QStringLiteral("log_bairro"),
                        QStringLiteral("log_logradouro"), QStringLiteral("cepbr_estado"), QStringLiteral("cepbr_cidade"),
                        QStringLiteral("cepbr_bairro"), QStringLiteral("cepbr_endereco")}));
    // Both sets of tables get the same places, so the rows differ just in which set is searched.
    // Santos has a Rua das Flores as well: a search that was not limited to the chosen city would
    // list two streets instead of one.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('MG', 'Minas Gerais'), ('SP', 'São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(10, 'Campinas', 'Campinas', 'SP'), (11, 'Santos', 'Santos', 'SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
        "(1, 'SP', 10, 'Centro'), (2, 'SP', 10, 'Cambuí');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values "
        "(100, 'SP', 10, 'das Flores', 'Rua das Flores', 1, '13010000', 'Rua'), "
        "(101, 'SP', 10, 'Coronel Quirino', 'Rua Coronel Quirino', 2, '13025000', 'Rua'), "
        "(102, 'SP', 11, 'das Flores', 'Rua das Flores', 1, '11010000', 'Rua');\n"
        "insert into cepbr_estado (estado, uf) values ('Minas Gerais', 'MG'), ('São Paulo', 'SP');\n"
        "insert into cepbr_cidade (id_cidade, cidade, uf) values (10, 'Campinas', 'SP'), (11, 'Santos', 'SP');\n"
        "insert into cepbr_bairro (id_bairro, bairro, id_cidade) values (1, 'Centro', 10), (2, 'Cambuí', 10);\n"
        "insert into cepbr_endereco (cep, tipo_logradouro, logradouro, id_cidade, id_bairro) values "
        "('13010000', 'Rua', 'das Flores', 10, 1), ('13025000', 'Rua', 'Coronel Quirino', 10, 2), "
        "('11010000', 'Rua', 'das Flores', 11, 1)")));
    // A row with an empty value writes no tag, which checks that the older tables are the ones
    // used when nothing was chosen.
    if (!bdcep.isEmpty())
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, bdcep));
    insertLoja(4, 10);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    QComboBox *estados = child<QComboBox>(&dlg, "comboBox_estados");
    QComboBox *cidades = child<QComboBox>(&dlg, "comboBox_cidades");
    QTableView *view = child<QTableView>(&dlg, "tableView");

    // Searching before a city is chosen looks in city 0: nothing.
    child<QPushButton>(&dlg, "pushButton_procurar")->click();
    QCOMPARE(view->model()->rowCount(), 0);

    QCOMPARE(estados->count(), 2);
    const int sp = estados->findText(QStringLiteral("São Paulo"));
    estados->setCurrentIndex(sp);
    // QComboBox emits activated when the user picks an entry, not when setCurrentIndex() is
    // called. The signal is therefore raised by name with the new text, which makes the dialog
    // fill the city box.
    QMetaObject::invokeMethod(estados, "activated", Q_ARG(QString, estados->currentText()));
    QCOMPARE(cidades->count(), 2);
    cidades->setCurrentIndex(cidades->findText(QStringLiteral("Campinas")));
    // The filter must be in place before the city is activated, because that signal starts the
    // search and the procurar button is not clicked again.
    child<QLineEdit>(&dlg, "lineEdit_procurarua")->setText(filtro);
    QMetaObject::invokeMethod(cidades, "activated", Q_ARG(QString, cidades->currentText()));

    QStringList listed;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        listed << view->model()->index(row, 0).data().toString();
    QCOMPARE(listed, ruas);
    // The columns of the list are street, neighbourhood and postcode; the save below is compared
    // with columns 1 and 2 by these positions.
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rua"));
    QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("CEP"));
    // The row without a match ends here, as there is no first line to activate.
    if (ruas.isEmpty())
        return;

    // Activating a line copies its street into the edit field and its city, state and postcode
    // into the labels. The save then takes them from there.
    QMetaObject::invokeMethod(view, "activated", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_nomerua")->text(), ruas.first());
    QCOMPARE(child<QLabel>(&dlg, "label_cidade")->text(), QStringLiteral("Campinas"));
    QCOMPARE(child<QLabel>(&dlg, "label_estado")->text(), QStringLiteral("SP"));
    const QString cep = view->model()->index(0, 2).data().toString();
    QCOMPARE(child<QLabel>(&dlg, "label_cep")->text(), cep);
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("11"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(lojaColumn(QStringLiteral("cep")).toString(), cep);
    // The neighbourhood is not checked on the form in this test, so this is the proof that it came
    // over from the chosen line with the rest.
    QCOMPARE(lojaColumn(QStringLiteral("bairro")).toString(), view->model()->index(0, 1).data().toString());
    QCOMPARE(lojaColumn(QStringLiteral("endereco")).toString(), ruas.first());
}

// A shop whose streets are not loaded yet: the state and city boxes alone
// make its city, and the city it lacks is added to the chosen state.
void TestShopSettings::cityChosenWithoutAStreet()
{
    // With no streets and no neighbourhoods loaded, there is no line in the list to activate. What
    // changes the labels below is the pair of boxes alone.
    QVERIFY(m_db.clear({QStringLiteral("log_faixa_uf"), QStringLiteral("log_localidade"), QStringLiteral("log_bairro"),
                        QStringLiteral("log_logradouro")}));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('MG', 'Minas Gerais'), ('SP', 'São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(10, 'Campinas', 'Campinas', 'SP'), (11, 'Santos', 'Santos', 'SP'), (20, 'Uberaba', 'Uberaba', 'MG')")));
    insertLoja(4, 10);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    QComboBox *estados = child<QComboBox>(&dlg, "comboBox_estados");
    QComboBox *cidades = child<QComboBox>(&dlg, "comboBox_cidades");
    // Selects an entry by its text and raises activated, which Qt sends for a user's choice but
    // not for setCurrentIndex(). If the text is missing, findText() gives -1 and the box is left
    // without a selection.
    auto escolher = [&](QComboBox *box, const QString &texto) {
        box->setCurrentIndex(box->findText(texto));
        QMetaObject::invokeMethod(box, "activated", Q_ARG(QString, box->currentText()));
    };
    // The same city keeps the shop's neighbourhood and postcode.
    escolher(estados, QStringLiteral("São Paulo"));
    escolher(cidades, QStringLiteral("Campinas"));
    QCOMPARE(child<QLabel>(&dlg, "label_bairro")->text(), QStringLiteral("Centro"));
    QCOMPARE(child<QLabel>(&dlg, "label_cep")->text(), QStringLiteral("13010000"));
    // Another city drops them: they belong to the old one.
    escolher(estados, QStringLiteral("Minas Gerais"));
    // Choosing a state is half of the choice: the label keeps the old city until a city of the new
    // state is picked.
    QCOMPARE(child<QLabel>(&dlg, "label_cidade")->text(), QStringLiteral("Campinas"));
    escolher(cidades, QStringLiteral("Uberaba"));
    QCOMPARE(child<QLabel>(&dlg, "label_cidade")->text(), QStringLiteral("Uberaba"));
    QCOMPARE(child<QLabel>(&dlg, "label_estado")->text(), QStringLiteral("MG"));
    QCOMPARE(child<QLabel>(&dlg, "label_bairro")->text(), QString());
    QCOMPARE(child<QLabel>(&dlg, "label_cep")->text(), QString());
    child<QLineEdit>(&dlg, "lineEdit_comanda")->setText(QStringLiteral("11"));
    child<QLineEdit>(&dlg, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QPushButton>(&dlg, "pushButton_salvar")->click();
    QCOMPARE(boxes.texts().last(), QStringLiteral("Dados alterados com sucesso!"));
    QCOMPARE(lojaColumn(QStringLiteral("cidade")).toString(), QStringLiteral("Uberaba"));
    QCOMPARE(lojaColumn(QStringLiteral("estado")).toString(), QStringLiteral("MG"));
    QCOMPARE(lojaColumn(QStringLiteral("bairro")).toString(), QString());
    // The street is kept although the city changed, in contrast to the neighbourhood and the
    // postcode, which are stored as empty.
    QCOMPARE(lojaColumn(QStringLiteral("endereco")).toString(), QStringLiteral("Rua das Flores"));
}

void TestShopSettings::newCityOfTheChosenState()
{
    QVERIFY(m_db.clear({QStringLiteral("log_faixa_uf"), QStringLiteral("log_localidade")}));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('MG', 'Minas Gerais'), ('SP', 'São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(10, 'Campinas', 'Campinas', 'SP'), (20, 'Uberaba', 'Uberaba', 'MG')")));
    insertLoja(4, 10);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    QComboBox *estados = child<QComboBox>(&dlg, "comboBox_estados");
    QComboBox *cidades = child<QComboBox>(&dlg, "comboBox_cidades");
    QPushButton *nova = child<QPushButton>(&dlg, "pushButton_novacidade");
    // Prepares the answer to the next LerString dialog and must be called before the click that
    // opens it, because the click does not return while a modal dialog is open. The name is
    // captured by value, since the handler runs after this lambda has returned.
    auto digitar = [](const QString &nome) {
        whenModal<LerString>([nome](LerString *d) {
            child<QLineEdit>(d, "lineEdit_str")->setText(nome);
            child<QPushButton>(d, "pushButton_ok")->click();
        });
    };

    // No state chosen: nothing is asked and nothing written.
    nova->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Escolha primeiro o Estado da cidade.")});
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from log_localidade")).toInt(), 2);

    estados->setCurrentIndex(estados->findText(QStringLiteral("São Paulo")));
    QMetaObject::invokeMethod(estados, "activated", Q_ARG(QString, estados->currentText()));
    // The blanks around the name must be dropped before it is stored and looked for in the city
    // box.
    digitar(QStringLiteral("  Valinhos "));
    nova->click();
    // The new number is the highest one in the table plus one: 20 + 1 = 21, counted over all
    // states and not just the chosen one. Joining the columns lets one comparison check the
    // number, both name columns and the state.
    QCOMPARE(m_db.scalar(QStringLiteral("select concat(loc_nu_sequencial, '|', loc_nosub, '|', loc_no, '|', ufe_sg) "
                                        "from log_localidade where loc_nosub='Valinhos'")).toString(),
             QStringLiteral("21|Valinhos|Valinhos|SP"));
    // Campinas and the new Valinhos; Uberaba belongs to Minas Gerais and must not appear. The new
    // city is selected at once and copied to the labels.
    QCOMPARE(cidades->count(), 2);
    QCOMPARE(cidades->currentText(), QStringLiteral("Valinhos"));
    QCOMPARE(child<QLabel>(&dlg, "label_cidade")->text(), QStringLiteral("Valinhos"));
    QCOMPARE(child<QLabel>(&dlg, "label_estado")->text(), QStringLiteral("SP"));

    // A name the state has already is that city, whatever its case.
    digitar(QStringLiteral("campinas"));
    nova->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from log_localidade")).toInt(), 3);
    QCOMPARE(cidades->currentText(), QStringLiteral("Campinas"));
    // Closed without a name: nothing.
    whenModal<LerString>([](LerString *d) { d->close(); });
    nova->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from log_localidade")).toInt(), 3);
    // The single box is the request for a state from the beginning. Adding a city, typing a known
    // one and closing the dialog all happen without a message.
    QCOMPARE(boxes.count(), 1);

    // The newer postcode tables get no city by hand, as they get no street.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, QStringLiteral("CEPNOVO")));
    Estabelecimento novo(m_login);
    QVERIFY(!child<QPushButton>(&novo, "pushButton_novacidade")->isEnabled());
}

// ---- options written at once ----------------------------------------------------

void TestShopSettings::eachOptionWritesItsTag_data()
{
    // The tags are given as plain numbers and not through the ConfigTag names. A constant that
    // changed its value would then fail here, where stored databases would no longer be
    // understood.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("expected");
    // The object name of the control also serves as the name of the data row, so a failure report
    // says which control it concerns.
    auto row = [](const char *control, int t, const char *expected) {
        QTest::newRow(control) << QString::fromLatin1(control) << t << QString::fromUtf8(expected);
    };
    row("radioButton_sim", 6, "1");
    row("radioButton_codbarrassim", 11, "1");
    row("radioButton_consigsim", 21, "1");
    row("radioButton_descontosenha_nao", 22, "0");
    row("checkBox_justif", 24, "1");
    row("radioButton_real", 25, "1");
    row("checkBox_endexpandido", 27, "1");
    row("checkBox_prtidcozinha", 28, "1");
    // The stored forms are not uniform: most options use 1 and 0, these two use SIM, the choice of
    // postcode tables stores a name, and the option of tag 64 stores a word.
    row("radioButton_mesasenha_sim", 48, "SIM");
    row("radioButton_contaAberto_sim", 49, "SIM");
    row("checkBox_categoria", 57, "1");
    row("checkBox_cfiscaltaxaEntr", 58, "1");
    row("radioButton_bdNovo", 63, "CEPNOVO");
    row("checkBox_prtQtde", 64, "Linha");
    row("radioButton_arred5", 66, "1");
    row("checkBox_beep", 70, "1");
}

void TestShopSettings::eachOptionWritesItsTag()
{
    QFETCH(QString, control);
    QFETCH(int, tag);
    QFETCH(QString, expected);
    MessageRecorder boxes;
    Estabelecimento dlg(m_login);
    // The common base class finds radio buttons and check boxes alike. The cast below then tells
    // which of the two it is.
    auto *button = dlg.findChild<QAbstractButton *>(control);
    QVERIFY(button);
    // The scope sign is needed because the fetched variable has the same name as the helper
    // function and hides it.
    const QString before = ::tag(tag);
    button->click();
    QCOMPARE(::tag(tag), expected);
    // A check box can be switched off by a second click, a radio button cannot. Switched off, the
    // options store 0, except tag 64, whose row stays with an empty text instead of being deleted.
    if (auto *box = qobject_cast<QCheckBox *>(button)) {
        box->click();
        QCOMPARE(::tag(tag), tag == 64 ? QString() : QStringLiteral("0"));
    }
    Q_UNUSED(before)
    QCOMPARE(boxes.count(), 0);
}

void TestShopSettings::optionsShownAtOpening()
{
    MessageRecorder boxes;
    {
        // Nothing stored yet.
        Estabelecimento dlg(m_login);
        // The first opening stores a 1 for the discount password when the tag is missing. That is
        // not done for every default: the delivery share shows 100 while its tag remains absent.
        QCOMPARE(tag(ConfigTag::SenhaDesconto), QStringLiteral("1"));
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_descontosenha_sim")->isChecked());
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_nao")->isChecked());
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_mesasenha_nao")->isChecked());
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_bdOriginal")->isChecked());
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_arred0")->isChecked());
        QCOMPARE(child<QSpinBox>(&dlg, "spinBox_repasse")->value(), 100);
        QCOMPARE(tag(ConfigTag::PercEntregador), kAbsent);
        QCOMPARE(child<QSpinBox>(&dlg, "spinBox_parcelas")->value(), 1);
        QCOMPARE(child<QComboBox>(&dlg, "comboBox_termpadrao")->currentText(), QStringLiteral("Balcão"));
    }
    // From here the tags get unusual values, to fix how each is read. The password for correcting
    // a table, stored as nao in small letters, opens as yes, while NAO for the open bill opens as
    // no; the unknown postcode name xyz opens as the newer tables; and a 2 for the beep opens as
    // switched off.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SenhaDesconto, QStringLiteral("0")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SenhaCorrigeMesa, QStringLiteral("nao")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SenhaContaAberta, QStringLiteral("NAO")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::QtdeNaLinha, QStringLiteral("1")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, QStringLiteral("xyz")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BeepImpressao, QStringLiteral("2")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PercEntregador, QStringLiteral("40")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::AdicionalDireita, QStringLiteral("7")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::MaxParcelas, QStringLiteral("6")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ArredondaTaxaKm, QStringLiteral("1")));
    {
        Estabelecimento dlg(m_login);
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_descontosenha_nao")->isChecked());
        QCOMPARE(tag(ConfigTag::SenhaDesconto), QStringLiteral("0"));
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_mesasenha_sim")->isChecked());
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_contaAberto_nao")->isChecked());
        QVERIFY(child<QCheckBox>(&dlg, "checkBox_prtQtde")->isChecked());
        // Opening the dialog also rewrites older or odd forms in the stored tag: 1 becomes Linha
        // here, and the 7 of AdicionalDireita becomes 1 further down.
        QCOMPARE(tag(ConfigTag::QtdeNaLinha), QStringLiteral("Linha"));
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_bdNovo")->isChecked());
        QVERIFY(!child<QCheckBox>(&dlg, "checkBox_beep")->isChecked());
        QCOMPARE(child<QSpinBox>(&dlg, "spinBox_repasse")->value(), 40);
        QVERIFY(child<QCheckBox>(&dlg, "checkBox_justif")->isChecked());
        QCOMPARE(tag(ConfigTag::AdicionalDireita), QStringLiteral("1"));
        QCOMPARE(child<QSpinBox>(&dlg, "spinBox_parcelas")->value(), 6);
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_arred5")->isChecked());

        QSpinBox *parcelas = child<QSpinBox>(&dlg, "spinBox_parcelas");
        parcelas->setValue(12);
        // setValue() alone does not emit editingFinished, the signal Qt sends when the user leaves
        // the field, so it is raised by hand before the tag is read.
        QMetaObject::invokeMethod(parcelas, "editingFinished");
        QCOMPARE(tag(ConfigTag::MaxParcelas), QStringLiteral("12"));
        // This spin box stores its tag as soon as the value changes, with no editingFinished
        // needed.
        child<QSpinBox>(&dlg, "spinBox_admcartao")->setValue(3);
        QCOMPARE(tag(ConfigTag::TaxaCartao), QStringLiteral("3"));
    }
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BeepImpressao, QStringLiteral("1")));
    Estabelecimento dlg(m_login);
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_beep")->isChecked());
    QCOMPARE(boxes.count(), 0);
}

void TestShopSettings::shopTypeLocksKitchenControl()
{
    MessageRecorder boxes;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Cozinha, QStringLiteral("1")));
    {
        Estabelecimento dlg(m_login);
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_sim")->isChecked());
        child<QRadioButton>(&dlg, "radioButton_codbarrassim")->click();
        QCOMPARE(tag(ConfigTag::CodBarras), QStringLiteral("1"));
        QCOMPARE(tag(ConfigTag::TipoLoja), kAbsent);
        // The bar code option updates the global together with its tag, and it does not write the
        // shop type, which is still absent.
        QCOMPARE(codbarras, QStringLiteral("1"));

        child<QRadioButton>(&dlg, "radioButton_confeccao")->click();
        QCOMPARE(tag(ConfigTag::TipoLoja), QStringLiteral("1"));
        // Changing to a garment shop also switches kitchen control off in the database and locks
        // its yes button, so the 1 stored at the beginning is lost.
        QCOMPARE(tag(ConfigTag::Cozinha), QStringLiteral("0"));
        QCOMPARE(tipoloja, 1);
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_nao")->isChecked());
        QVERIFY(!child<QRadioButton>(&dlg, "radioButton_sim")->isEnabled());

        child<QRadioButton>(&dlg, "radioButton_alimentacao")->click();
        QCOMPARE(tag(ConfigTag::TipoLoja), QStringLiteral("0"));
        // Going back to food unlocks the button but does not bring back the earlier setting; the
        // user has to switch kitchen control on again.
        QCOMPARE(tag(ConfigTag::Cozinha), QStringLiteral("0"));
        QCOMPARE(tipoloja, 0);
        QVERIFY(child<QRadioButton>(&dlg, "radioButton_sim")->isEnabled());
    }
    // A garment shop opens with the discount in percent only.
    tipoloja = 1;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DescontoEmValor, QStringLiteral("1")));
    Estabelecimento dlg(m_login);
    // The stored type is 0 after the last click above while the global was set to 1, so this shows
    // that the dialog takes the type from the global.
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_confeccao")->isChecked());
    QVERIFY(!child<QRadioButton>(&dlg, "radioButton_real")->isEnabled());
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_perc")->isChecked());
    // The stored 1, a discount in money, is corrected to 0 while the dialog opens, without any
    // click.
    QCOMPARE(tag(ConfigTag::DescontoEmValor), QStringLiteral("0"));
}

void TestShopSettings::defaultTabPerHost()
{
    MessageRecorder boxes;
    // An entry for another workstation, which must neither be shown on PC-CAIXA nor be changed by
    // the choice made there.
    QVERIFY(QueryUtility::GravarTabDefault(2, QStringLiteral("PC-OUTRO")));
    Estabelecimento dlg(m_login);
    QComboBox *combo = child<QComboBox>(&dlg, "comboBox_termpadrao");
    QCOMPARE(combo->currentText(), QStringLiteral("Balcão"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("Entrega")));
    // The signal is raised by hand with the index, as setCurrentIndex() does not emit activated.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, combo->currentIndex()));
    QCOMPARE(QueryUtility::LerTabDefault(QStringLiteral("PC-CAIXA")), 0);
    QCOMPARE(QueryUtility::LerTabDefault(QStringLiteral("PC-OUTRO")), 2);
    Estabelecimento again(m_login);
    // Entrega is stored as 0, while a workstation without an entry shows Balcão. The text shown
    // here therefore also tells a stored 0 from no entry at all.
    QCOMPARE(child<QComboBox>(&again, "comboBox_termpadrao")->currentText(), QStringLiteral("Entrega"));
}

// ---- table names ----------------------------------------------------------------

void TestShopSettings::tablesCreated_data()
{
    // The columns are the numbers already stored, the number of tables of the shop, and the
    // numbers expected after the dialog has opened. Missing numbers from 1 to the count are added
    // and nothing is deleted: with 1, 2 and 5 stored and a count of 5, 3 and 4 are added; with 7
    // and 8 stored and a count of 3, 1 to 3 are added and 7 and 8 stay.
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("mesas");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("empty, 10 tables") << QList<int>{} << 10 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("gaps are filled") << QList<int>{1, 2, 5} << 5 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("more rows than tables") << QList<int>{1, 2, 3, 4} << 2 << QList<int>{1, 2, 3, 4};
    QTest::newRow("numbers above the count") << QList<int>{7, 8} << 3 << QList<int>{1, 2, 3, 7, 8};
}

void TestShopSettings::tablesCreated()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, mesas);
    QFETCH(QList<int>, numbers);
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (:n, :nome, :apelido)"));
    for (int n : existing) {
        q.bindValue(QStringLiteral(":n"), n);
        q.bindValue(QStringLiteral(":nome"), QStringLiteral("Mesa %1").arg(n));
        q.bindValue(QStringLiteral(":apelido"), QStringLiteral("M%1").arg(n));
        QVERIFY(q.exec());
    }
    // Must be set before the dialog is built, because building it is what adds the missing rows.
    // No button is clicked in this test.
    Qtde_mesas = mesas;
    ConfigMesas dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Config de Mesas"));
    QList<int> got;
    QVERIFY(q.exec(QStringLiteral("select numero, nummesa, apelido from defmesa order by numero")));
    while (q.next()) {
        got << q.value(0).toInt();
        // A row made by the dialog has its own number as both name and nickname. Other tests count
        // untouched tables by this.
        if (!existing.contains(q.value(0).toInt())) {
            QCOMPARE(q.value(1).toString(), q.value(0).toString());
            QCOMPARE(q.value(2).toString(), q.value(0).toString());
        }
    }
    QCOMPARE(got, numbers);
    QTableView *view = child<QTableView>(&dlg, "tableView_mesas");
    QCOMPARE(view->model()->rowCount(), numbers.size());
    // Column 0 is hidden but still counts in the model, so the visible number, name and nickname
    // are columns 1, 2 and 3. The tests below use these positions.
    QVERIFY(view->isColumnHidden(0));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Número"));
    QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Apelido"));
}

void TestShopSettings::tableRenamed()
{
    Qtde_mesas = 5;
    ConfigMesas dlg;
    QTableView *view = child<QTableView>(&dlg, "tableView_mesas");
    view->sortByColumn(1, Qt::DescendingOrder); // the view's row 0 is table 5
    QMetaObject::invokeMethod(view, "clicked", Q_ARG(QModelIndex, view->model()->index(0, 2)));
    QCOMPARE(child<QLabel>(&dlg, "label_mesa")->text(), QStringLiteral("Mesa: 5"));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_nome")->text(), QStringLiteral("5"));
    child<QLineEdit>(&dlg, "lineEdit_nome")->setText(QStringLiteral("Varanda"));
    child<QLineEdit>(&dlg, "lineEdit_apelido")->setText(QStringLiteral("VR"));
    child<QPushButton>(&dlg, "pushButton_ok")->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select nummesa from defmesa where numero=5")).toString(),
             QStringLiteral("Varanda"));
    QCOMPARE(m_db.scalar(QStringLiteral("select apelido from defmesa where numero=5")).toString(), QStringLiteral("VR"));
    // The other four tables must still have their number as name, so the update touched one row.
    QCOMPARE(count(QStringLiteral("select count(*) from defmesa where nummesa=numero")), 4);
    // After a save the form is emptied and the label asks for a table again, so a second OK cannot
    // rename the same table by accident.
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_nome")->text(), QString());
    QCOMPARE(child<QLabel>(&dlg, "label_mesa")->text(), QStringLiteral("Selecione a mesa na tabela abaixo"));
    bool listed = false;
    // Looks through all lines, since after the list is read again the renamed table need not be at
    // the same place.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        listed = listed || view->model()->index(row, 2).data().toString() == QLatin1String("Varanda");
    QVERIFY(listed);
}

void TestShopSettings::tableRenameRefusedKeepsTheForm()
{
    Qtde_mesas = 3;
    MessageRecorder boxes;
    ConfigMesas dlg;
    QTableView *view = child<QTableView>(&dlg, "tableView_mesas");
    QMetaObject::invokeMethod(view, "clicked", Q_ARG(QModelIndex, view->model()->index(1, 2)));
    // Set up after the dialog was built and the table picked, so the rows exist already and the
    // refusal meets the update from the OK button alone.
    TestHelpers::RefuseWrites refuse(QStringLiteral("defmesa"), TestHelpers::RefuseWrites::Update);
    QVERIFY(refuse.ok());
    auto *nome = child<QLineEdit>(&dlg, "lineEdit_nome");
    auto *apelido = child<QLineEdit>(&dlg, "lineEdit_apelido");
    nome->setText(QStringLiteral("Varanda"));
    apelido->setText(QStringLiteral("VR"));
    child<QPushButton>(&dlg, "pushButton_ok")->click();
    // Lifted before the checks, so that the second OK at the end can succeed.
    refuse.drop();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao gravar a mesa!")});
    // value(0) gives a default message when the list is empty, where first() would not be allowed.
    QCOMPARE(boxes.messages().value(0).icon, QMessageBox::Critical);
    QCOMPARE(count(QStringLiteral("select count(*) from defmesa where nummesa=numero and apelido=numero")), 3);
    QCOMPARE(nome->text(), QStringLiteral("Varanda"));
    QCOMPARE(apelido->text(), QStringLiteral("VR"));
    QCOMPARE(child<QLabel>(&dlg, "label_mesa")->text(), QStringLiteral("Mesa: 2"));
    child<QPushButton>(&dlg, "pushButton_ok")->click();
    QCOMPARE(m_db.scalar(QStringLiteral("select apelido from defmesa where numero=2")).toString(), QStringLiteral("VR"));
}

void TestShopSettings::okWithoutPickChangesNothing()
{
    Qtde_mesas = 3;
    ConfigMesas dlg;
    // No table was clicked, so there is no row this name could belong to. The OK must leave all
    // three rows alone and just empty the field.
    child<QLineEdit>(&dlg, "lineEdit_nome")->setText(QStringLiteral("Nada"));
    child<QPushButton>(&dlg, "pushButton_ok")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from defmesa where nummesa=numero and apelido=numero")), 3);
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_nome")->text(), QString());
}

void TestShopSettings::uploadWithoutShopId()
{
    MessageRecorder boxes;
    Qtde_mesas = 2;
    ConfigMesas dlg;
    child<QPushButton>(&dlg, "pushButton_online")->click();
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Atualizar Online")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Moxaro não inicializado")});
    // Moxaro_ID is 0 from init(). The message must come before any network traffic, so the server
    // has seen no request.
    QCOMPARE(m_server.requests().size(), 0);
}

void TestShopSettings::upload_data()
{
    // An upload counts as done when the HTTP status and the status field of the body are both
    // good. The row with code 500 carries a body that says true, which must not be enough.
    QTest::addColumn<FakeHttpServer::Reply>("answer");
    QTest::addColumn<bool>("ok");
    QTest::newRow("status true") << reply(200, R"({"status":true})") << true;
    QTest::newRow("status false") << reply(200, R"({"status":false})") << false;
    QTest::newRow("error status") << reply(500, R"({"status":true})") << false;
    QTest::newRow("garbage") << reply(200, QByteArray(), true) << false;
    QTest::newRow("no answer") << reply(200, QByteArray(), false, true) << false;
}

void TestShopSettings::upload()
{
    QFETCH(FakeHttpServer::Reply, answer);
    QFETCH(bool, ok);
    MessageRecorder boxes;
    // The path is the /prj from the base address set in initTestCase() followed by the path of the
    // service. The answer must be in place before the upload button is clicked.
    m_server.setReply(QStringLiteral("/prj/api/merchants/updatemesas"), answer);
    Moxaro_ID = 42;
    Qtde_mesas = 3;
    ConfigMesas dlg;
    QTableView *view = child<QTableView>(&dlg, "tableView_mesas");
    // Sorted downwards, so that the order on the screen differs from the order of the table
    // numbers. The request below must follow the numbers all the same.
    view->sortByColumn(1, Qt::DescendingOrder);
    QMetaObject::invokeMethod(view, "clicked", Q_ARG(QModelIndex, view->model()->index(2, 2))); // table 1
    child<QLineEdit>(&dlg, "lineEdit_nome")->setText(QStringLiteral("Janela"));
    child<QLineEdit>(&dlg, "lineEdit_apelido")->setText(QStringLiteral("J"));
    child<QPushButton>(&dlg, "pushButton_ok")->click();

    child<QPushButton>(&dlg, "pushButton_online")->click();
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Atualizar Online")});
    QCOMPARE(boxes.texts().first(),
             ok ? QStringLiteral("Mesas em Moxaro atualizado!") : QStringLiteral("Erro na atualização em Moxaro!"));
    QCOMPARE(boxes.messages().first().icon, ok ? QMessageBox::Information : QMessageBox::Critical);
    // The button must be usable again after every outcome, also when the server gave no answer and
    // the time ran out.
    QVERIFY(child<QPushButton>(&dlg, "pushButton_online")->isEnabled());

    // The request itself is checked in the failing rows too: what is sent does not depend on the
    // answer.
    const auto requests = m_server.requestsTo(QStringLiteral("/prj/api/merchants/updatemesas"));
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().method, QByteArray("PUT"));
    const QJsonObject body = QJsonDocument::fromJson(requests.first().body).object();
    QCOMPARE(body.value(QStringLiteral("idPizzaria")).toInt(), 42);
    // The id has to travel as a JSON number, not as a text with digits in it.
    QVERIFY(body.value(QStringLiteral("idPizzaria")).isDouble());
    const QJsonArray mesas = body.value(QStringLiteral("mesas")).toArray();
    QCOMPARE(mesas.size(), 3);
    // Table 1 comes first, with the name given above, followed by the two tables that still have
    // their number as name and nickname. The upload thus takes the saved names and sends them by
    // rising table number.
    const QStringList nomes{QStringLiteral("Janela"), QStringLiteral("2"), QStringLiteral("3")};
    const QStringList apelidos{QStringLiteral("J"), QStringLiteral("2"), QStringLiteral("3")};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject mesa = mesas.at(i).toObject();
        QCOMPARE(mesa.value(QStringLiteral("nummesa")).toString(), nomes.at(i));
        QCOMPARE(mesa.value(QStringLiteral("apelido")).toString(), apelidos.at(i));
        QCOMPARE(mesa.value(QStringLiteral("idPizzaria")).toInt(), 42);
    }
}

// Makes the main function with a QApplication, which the widgets need. The class with Q_OBJECT is
// defined in a .cpp, so the moc output has to be included after it for the program to link.
QTEST_MAIN(TestShopSettings)
#include "tst_shopsettings.moc"
