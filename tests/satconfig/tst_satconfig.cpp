// The SAT settings dialog on the private MariaDB and the SAT emulator: this
// workstation's row and switch, the shop's layout and mode, the device
// tests, the item classification screens, the payment codes and card
// operators, the IBPT import over a fixture file, and the coupon folders.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/requisitoscupom.h"
#include "fiscal/satconfig.h"
#include "fiscal/satlibrary.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// QtTest keeps the cells of a data table by metatype. The "faltam" column of
// missingIdentitiesByRoadAndMode is a QList<Requisito>, and this declaration is what lets
// addColumn and QFETCH carry that type.
Q_DECLARE_METATYPE(QList<RequisitosCupom::Requisito>)

using TestHelpers::child;
using TestHelpers::column;
using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
// One workstation name used on every side: initTestCase gives it to Workstation and to the global
// hostname, gravarConfig stores the row under it, and withoutRowTheFirstSaveInsertsItOff spells it
// out as "caixa01" in its expected row. Change them together.
const QString kHost = QStringLiteral("caixa01");
// The emulator is told this code through SAT_EMULADOR_CODIGO and gravarConfig stores the same one,
// so a call with the saved code is accepted. It must differ from the kit's 12345678, or
// developmentModeUsesTheKitCode could not tell which of the two was sent.
const QString kCodigo = QStringLiteral("87654321");

// Widgets are looked up by type and object name. The names are plain strings, so renaming a widget
// in the form shows up here when the tests run, not when they compile.
template <typename T>
T *w(SatConfig &d, const char *nome)
{
    return child<T>(&d, nome);
}

// The row of a payment mode in one of the two lists (name in that column).
int linhaModo(QTableView *view, int coluna, const QString &modo)
{
    // The name column depends on the list: callers pass 2 for tableView_modopagto and 3 for
    // tableView_credcartao. A name that is not found gives an invalid index, whose row is -1.
    return TestHelpers::rowWith(view, coluna, modo).row();
}

// click() runs the connected slot before it returns, so the caller can check boxes, tables and
// widgets on the next line. On a disabled button click() does nothing, and a test would then see
// no effect at all.
void clicar(SatConfig &d, const char *nome)
{
    w<QPushButton>(d, nome)->click();
}

// The view row of the entry with that item name; -1 when it is not listed.
int linhaDe(SatConfig &d, const QString &nome)
{
    return TestHelpers::rowWith(w<QTableView>(d, "tableView"), 2, nome).row();
}

// Reads column 2, the item name, of each listed row. The result is sorted, so the tests do not
// depend on the order the dialog lists in; the expected lists must therefore be written in
// ascending order too.
QStringList nomesListados(SatConfig &d)
{
    QAbstractItemModel *m = w<QTableView>(d, "tableView")->model();
    QStringList nomes;
    for (int r = 0; r < m->rowCount(); ++r)
        nomes << m->index(r, 2).data().toString();
    nomes.sort();
    return nomes;
}

// Chooses an entry as a double click does, which makes it the one entry the form edits and the
// copy starts from. That is separate from selecting cells with selecionar().
void escolher(SatConfig &d, const QString &nome)
{
    auto *view = w<QTableView>(d, "tableView");
    const QModelIndex i = view->model()->index(linhaDe(d, nome), 2);
    // A failed QVERIFY records the failure and leaves this helper only; the calling test carries
    // on with its next line. The first failure reported is the one to look at.
    QVERIFY(i.isValid());
    // The slot is called by name with no mouse event, so the view needs no visible geometry. The
    // name and the argument type must match the slot's signature, since this is resolved at run
    // time.
    QMetaObject::invokeMethod(&d, "on_tableView_doubleClicked", Q_ARG(QModelIndex, i));
}

// Adds one cell to the selection and keeps what was selected before. Without the Rows flag,
// several cells of one row can be selected apart; the copy and delete tests use this to check that
// a row counted twice is still handled once.
void selecionar(SatConfig &d, const QString &nome, int coluna)
{
    auto *view = w<QTableView>(d, "tableView");
    view->selectionModel()->select(view->model()->index(linhaDe(d, nome), coluna), QItemSelectionModel::Select);
}

// Picks the entry by its stored value, not by its position or text. setCurrentIndex() does not
// emit activated(), so the dialog's slot, which applies the enable rules, has to be called by hand
// afterwards.
void combo(SatConfig &d, const char *nome, int valor)
{
    auto *c = w<QComboBox>(d, nome);
    c->setCurrentIndex(c->findData(valor));
    // findData() gives -1 for a value the combo does not offer, and setCurrentIndex(-1) leaves it
    // with no choice. This check turns such a value into a failure instead of a silently empty
    // field.
    QVERIFY(c->currentIndex() >= 0);
    // Builds the slot name from the widget name: "comboBox_icms" becomes
    // "on_comboBox_icms_activated". The temporary QByteArray lives until the whole call has ended,
    // so the pointer passed stays valid.
    QMetaObject::invokeMethod(&d, (QByteArray("on_") + nome + "_activated").constData(),
                              Q_ARG(QString, c->currentText()));
}

// A classification ready to save: ICMS 00, origin 0, PIS and COFINS 01.
void classificacaoValida(SatConfig &d)
{
    // These four choices are the ones the save insists on, as saveReportsEveryFaultInOrder lists
    // them. Picking an ICMS code also switches the CSOSN combo off, and PIS 01 switches the value
    // per unit off, so a test that needs those fields must choose other codes afterwards.
    combo(d, "comboBox_icms", 0);
    combo(d, "comboBox_origem", 0);
    combo(d, "comboBox_piscst", 1);
    combo(d, "comboBox_cstcofins", 1);
}
} // namespace

// One database and one temporary folder serve the whole run. initTestCase seeds the menu, init
// empties the tables listed there and resets the globals, and a test then stores what it needs
// before it builds a SatConfig, because the dialog reads the stored row, the globals and the lists
// as it opens. Widgets are driven by name; results are checked in the database, in the globals
// such as libsat, in the recorded message boxes and in the emulator's log. A MessageRecorder must
// exist before the dialog, whose constructor already shows a box.
class TestSatConfig : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase once before the first test, and init and cleanup around each test
    // function and each row of a data table. Rows of one table therefore do not see what an
    // earlier row stored in the tables that init empties.
    void initTestCase();
    void init();
    void cleanup();

    // The workstation's row and switch.
    void withoutRowTheFirstSaveInsertsItOff();
    void switchingOnLoadsTheLibrary();
    void switchingOnWithoutLibraryLeavesSatOff();
    void openingFollowsTheStoredSwitch();
    void layoutAndModeAreShopSettings_data();
    void layoutAndModeAreShopSettings();
    void unknownLayoutChecksNeither();
    void taxRegimeIsAShopSetting();

    // What a coupon still lacks, listed on the screen and named by the
    // emission from one rule.
    void missingListShrinksAsTheScreenIsFilled();
    void missingIdentitiesByRoadAndMode_data();
    void missingIdentitiesByRoadAndMode();
    void menuItemsNeedAGroupAndTheRegime();
    void unreadIsNeitherPresentNorMissing();
    void emissionNamesEverythingMissingAtOnce();

    // The device tests.
    void statusAndLogFromTheDevice();
    void developmentModeUsesTheKitCode();
    void updateAnsweredNoCallsNothing();
    void testsWithoutSat();

    // Item classification.
    void listFilters_data();
    void listFilters();
    void saveReportsEveryFaultInOrder();
    void saveInsertsThenUpdates();
    void saveGoesOntoTheSelectedRows();
    void decimalCommaIsARate();
    void rateThatIsNoNumberIsRefused();
    void valuePerUnitKeptExactly_data();
    void valuePerUnitKeptExactly();
    void suspensionIsNotOffered();
    void enableRules_data();
    void enableRules();
    void copyGoesOnlyToUnclassifiedRows();
    void deleteAnsweredNoKeepsEverything();
    void deleteRemovesTheSelected();
    void checkItemsCountsMenuEntriesOnly();

    // Payment codes and card operators.
    void paymentCodeLinks();
    void paymentCodeHeldByAnotherModeIsRefused();
    void classifyWithoutARowAsks();
    void cardOperatorIsReplacedInPlace();

    // IBPT.
    void ibptImportOfTheFixtureFile();
    void ibptImportInBlocksWithProgress();
    void ibptEmptyImportIsRefused();
    void ibptFailingBlockKeepsTheOldTable();

    // Coupon folders and the accountant's address.
    void couponFolderNeedsWriting();
    void sendFolderRules();
    void accountantAddress_data();
    void accountantAddress();
    void calendarChoosesTheMonth();

private:
    // GravarConfigSat is not given the switch, so this helper writes the row first and sets
    // "ativo" with an update of its own.
    void gravarConfig(int ativo);
    // The shop record the coupon takes its registrations from.
    void loja(const QString &cnpj, const QString &ie);
    // What the emulator was asked since the test began.
    QByteArray logSat() const
    {
        // A missing file gives an empty array. init removes the file before each test, so "no log"
        // and "nothing was asked" read the same, which is what the checks for an absent call rely
        // on.
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestDatabase m_db;
    // Holds the settings file, the emulator's log, the link to the library and the coupon folders.
    // QTemporaryDir removes it with all its content when the test object goes.
    QTemporaryDir m_dir;
    // The folder with the link to the emulator's library. init points the setting
    // "sat/pastaBiblioteca" at it before each test; switchingOnWithoutLibraryLeavesSatOff points
    // that setting elsewhere.
    QString m_sat;
    // The path given to the emulator in SAT_EMULADOR_LOG. logSat and init must use this same path,
    // or old requests would stay and new ones would not be seen.
    QString m_log;
};

void TestSatConfig::initTestCase()
{
    // Comes first: the settings file, the log, the library link and the coupon folders are all
    // placed inside this folder.
    QVERIFY(m_dir.isValid());
    // The environment is set before the database is opened and before a dialog can load the
    // library, so both the settings and the emulator find their values from their first use on.
    // The settings file lies in the temporary folder and goes away with it.
    qputenv("GESTAO_INI", QFile::encodeName(m_dir.filePath(QStringLiteral("gestao.ini"))));
    qputenv("SAT_EMULADOR_CODIGO", kCodigo.toUtf8());
    m_log = m_dir.filePath(QStringLiteral("sat.log"));
    qputenv("SAT_EMULADOR_LOG", QFile::encodeName(m_log));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The name is kept in two places, in Workstation and in the global hostname, and both must
    // agree. init sets only the global one again.
    Workstation::setHostName(kHost);
    hostname = kHost;
    m_sat = m_dir.filePath(QStringLiteral("sat"));
    QDir().mkpath(m_sat);
    // The dialog is given a folder, not a file, so the emulator is linked there under the name
    // libsat.so, the name switchingOnLoadsTheLibrary expects. QFile::link fails when the link
    // already exists, hence once per run and not in init.
    QVERIFY(QFile::link(QStringLiteral(GESTAO_BINARY_DIR "/sat-emulator/libsat.so"), m_sat + QStringLiteral("/libsat.so")));
    // Seed shared by all tests and not restored by init, so a test must not change it for good.
    // "Pizza Doce" contains "Pizza" for the type filter; items 1 and 2 hold the same two words in
    // opposite order; item 5 has type 99, which does not exist, and so is not listed. Group 1 has
    // tipomenu 1 and holds prices 1, 2 and 4; the drink, price 3, sits in group 2 with tipomenu 2
    // and needs no classification for the menu checks.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida'),(3,'Pizza Doce');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1,1,'PIZZA CALABRESA GRANDE',''),"
        " (2,1,'GRANDE PIZZA MUSSARELA',''),(3,2,'REFRIGERANTE',''),(4,3,'PIZZA CHOCOLATE',''),(5,99,'SEM TIPO','');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana) values (1,1,1,'101',30,1,127),"
        " (2,2,1,'102',40,1,127),(3,3,2,'201',6,1,127),(4,4,1,'301',45,1,127),(5,5,1,'501',1,1,127);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Pizzas',1,2,1,0),"
        " (2,'Bebidas',2,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,2,3),(4,1,4);\n"
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values (1,'DINHEIRO',1,1,1),"
        " (2,'CARTÃO',2,2,1),(3,'CHEQUE',3,4,1);\n"
        "insert into sat_cred_cartao (id_satcred, descricao, cnpj, codcred) values (1,'Cielo','01027058000191','1'),"
        " (2,'Rede','01425787000104','4')")));
}

void TestSatConfig::init()
{
    // Empties the tables the dialog writes to, "config" with the shop's settings among them. The
    // table loja is not in this list: a test whose result depends on the shop's registrations has
    // to call loja() itself.
    QVERIFY(m_db.clear({QStringLiteral("sat_config"), QStringLiteral("sat_item"), QStringLiteral("sat_ncm"),
                        QStringLiteral("sat_modpag"), QStringLiteral("sat_cartoes"), QStringLiteral("config")}));
    // The emulator's log then holds this test's requests only, so a search in logSat() cannot find
    // a call made earlier.
    QFile::remove(m_log);
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), m_sat);
    // Forgets the library an earlier test chose, and libsat says SAT is off. testsWithoutSat
    // depends on this: it expects the log button to find no library.
    biblioteca().setFileName(QString());
    libsat = 0;
    hostname = kHost;
    // The dialog checks its layout and mode buttons from these two globals as it opens. A test
    // that needs others must set them before it builds the dialog.
    satXML = QStringLiteral("0.07");
    satModo = QStringLiteral("PRODUCAO");
    satBusy = false;
    // The folder in use by the program, which the dialog shows at opening. It is only the global;
    // the "config" table holds no coupon folder yet, which is why a new shop is still told that
    // one is missing.
    dir_cupom = m_dir.filePath(QStringLiteral("cupons"));
    QDir().mkpath(dir_cupom);
    // statusAndLogFromTheDevice leaves this variable set to force a refusal. Left in place, it
    // would go on forcing that answer in the tests after it.
    qunsetenv("SAT_EMULADOR_RESPOSTA");
}

void TestSatConfig::cleanup()
{
    // Takes off whatever answerer is still installed, also when a test left early at a failed
    // check, so no answer to a question box carries over into the next test.
    Utility::setMessageAnswerer(nullptr);
}

void TestSatConfig::gravarConfig(int ativo)
{
    // Stores a complete row: ISSQN regime 3, apportionment "N", software house, signature and the
    // emulator's code. switchingOnLoadsTheLibrary reads the regime, the apportionment and the code
    // back from the widgets, so a change here must be made there too.
    QVERIFY(QueryUtility::GravarConfigSat(nullptr, 0, 3, QStringLiteral("N"), QStringLiteral("11111111000191"),
                                          QStringLiteral("ASSINATURA"), kCodigo, kHost));
    // There is no condition because init emptied the table and the line above wrote its single
    // row. With rows for other workstations this would switch them as well.
    QVERIFY(run(QStringLiteral("update sat_config set ativo=%1").arg(ativo)));
}

void TestSatConfig::loja(const QString &cnpj, const QString &ie)
{
    // Replaces the shop's row instead of adding one. init does not empty this table, so a row from
    // an earlier test may still be there.
    QVERIFY(run(QStringLiteral("delete from loja")));
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into loja (nome, cnpj, inscrest) values ('Pizzaria', :cnpj, :ie)"));
    // A null QString is bound as SQL NULL, so loja(QString(), QString()) gives a shop that exists
    // but has neither registration.
    q.bindValue(QStringLiteral(":cnpj"), cnpj);
    q.bindValue(QStringLiteral(":ie"), ie);
    QVERIFY(q.exec());
}

// ---------------------------------------------------------------- the row

void TestSatConfig::withoutRowTheFirstSaveInsertsItOff()
{
    // The recorder is made before the dialog because the constructor itself shows the "Lendo
    // arquivos" box, which the check below looks for.
    MessageRecorder caixas;
    SatConfig d(nullptr);
    QVERIFY(caixas.sawText(QStringLiteral("Lendo arquivos, por favor aguarde...")));
    QVERIFY(w<QRadioButton>(d, "radioButton_nao")->isChecked());
    QVERIFY(w<QLineEdit>(d, "lineEdit_cnpjswhouse")->text().isEmpty());
    QCOMPARE(w<QComboBox>(d, "comboBox_regespissqn")->currentIndex(), 0);
    QCOMPARE(libsat, 0);

    caixas.clear();
    // The switch needs a row to be stored in. With none, the click is answered with a box, the
    // choice falls back to "Não" and no row is created as a side effect; only "Gravar Dados"
    // inserts one.
    w<QRadioButton>(d, "radioButton_sim")->click();
    QVERIFY(caixas.sawText(QStringLiteral("Configuração de SAT não encontrada!")));
    QVERIFY(w<QRadioButton>(d, "radioButton_nao")->isChecked());
    QCOMPARE(count("select count(*) from sat_config"), 0);

    // The three texts carry blanks or line breaks at their ends. The save trims the ends only: "
    // 1234 5678 " is stored as "1234 5678", with its inner blank.
    w<QLineEdit>(d, "lineEdit_cnpjswhouse")->setText(QStringLiteral("  16716114000172 "));
    w<QLineEdit>(d, "lineEdit_codativacao")->setText(QStringLiteral(" 1234 5678 "));
    w<QTextEdit>(d, "textEdit_signac")->setPlainText(QStringLiteral("\n ASSINATURA DO AC \n"));
    auto *desconto = w<QComboBox>(d, "comboBox_descontoissqn");
    desconto->setCurrentIndex(desconto->findData(QStringLiteral("S")));
    w<QComboBox>(d, "comboBox_regespissqn")->setCurrentIndex(5);
    clicar(d, "pushButton_gravarsat");
    QVERIFY(caixas.sawText(QStringLiteral("Itens gravados com sucesso!")));
    // The row belongs to this workstation and starts with ativo 0: saving the data does not switch
    // SAT on. The ISSQN regime at index 5 is stored as 5, because index 0 stands for no choice.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', regtribissqn, indratissqn, cnpj_sh, sign_ac, ativo, hostname) "
                                   "from sat_config")),
             QStringList{QStringLiteral("5|S|16716114000172|ASSINATURA DO AC|0|caixa01")});
    // The activation code is kept scrambled.
    const QString guardado = scalar(QStringLiteral("select codativacao from sat_config")).toString();
    QVERIFY(guardado != QStringLiteral("1234 5678"));
    QCOMPARE(SimpleCrypt::revealStored(guardado), QStringLiteral("1234 5678"));
    QCOMPARE(libsat, 0);

    // Now "Sim" finds the row.
    caixas.clear();
    w<QRadioButton>(d, "radioButton_sim")->click();
    QCOMPARE(count("select ativo from sat_config"), 1);
    // 2 is the value libsat takes once the library is loaded; 0 means SAT is off, and the Daruma
    // row of missingIdentitiesByRoadAndMode_data uses 1. The click changes the stored switch and
    // the running program at once, with no further save.
    QCOMPARE(libsat, 2);
}

void TestSatConfig::switchingOnLoadsTheLibrary()
{
    MessageRecorder caixas;
    gravarConfig(0);
    SatConfig d(nullptr);
    // The code is kept scrambled in the table, yet the field shows it readable, so the dialog
    // unscrambles it when it opens.
    QCOMPARE(w<QLineEdit>(d, "lineEdit_codativacao")->text(), kCodigo);
    QCOMPARE(w<QComboBox>(d, "comboBox_regespissqn")->currentData().toInt(), 3);
    QCOMPARE(w<QComboBox>(d, "comboBox_descontoissqn")->currentData().toString(), QStringLiteral("N"));
    w<QRadioButton>(d, "radioButton_sim")->click();
    QCOMPARE(libsat, 2);
    // The full path is compared, to show that the library comes from the folder in the settings
    // and not from some other place the system loader searches.
    QCOMPARE(biblioteca().fileName(), QDir(m_sat).filePath(QStringLiteral("libsat.so")));
    w<QRadioButton>(d, "radioButton_nao")->click();
    QCOMPARE(count("select ativo from sat_config"), 0);
    QCOMPARE(libsat, 0);
}

void TestSatConfig::switchingOnWithoutLibraryLeavesSatOff()
{
    MessageRecorder caixas;
    gravarConfig(0);
    // The coupon folder exists but holds no library, so the search itself fails, not the access to
    // the folder. The setting must change before the click that looks for the library; init puts
    // it right for the next test.
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), dir_cupom);
    SatConfig d(nullptr);
    w<QRadioButton>(d, "radioButton_sim")->click();
    QVERIFY(caixas.sawText(QStringLiteral("A Biblioteca SAT não foi encontrada ")));
    // The stored switch and the running state part here: the row keeps the user's choice as 1,
    // while libsat stays 0.
    QCOMPARE(count("select ativo from sat_config"), 1);
    // No coupon can go out without a library: SAT is not on in the program.
    QCOMPARE(libsat, 0);
}

void TestSatConfig::openingFollowsTheStoredSwitch()
{
    MessageRecorder caixas;
    gravarConfig(1);
    {
        // The inner scope destroys the first dialog before the row changes. libsat stays at 2
        // after it, so the second dialog proves that opening with ativo 0 also takes SAT off
        // again, not merely that it leaves it off.
        SatConfig d(nullptr);
        QCOMPARE(libsat, 2);
        QVERIFY(w<QRadioButton>(d, "radioButton_sim")->isChecked());
    }
    run(QStringLiteral("update sat_config set ativo=0"));
    SatConfig d(nullptr);
    QCOMPARE(libsat, 0);
    QVERIFY(w<QRadioButton>(d, "radioButton_nao")->isChecked());
}

void TestSatConfig::layoutAndModeAreShopSettings_data()
{
    // Each row gives the radio button, the setting it is stored under and the text stored. The tag
    // is cast to int because the column is declared as int, and LerConfig is called with that
    // number.
    QTest::addColumn<QString>("botao");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("valor");
    QTest::newRow("0.07") << "radioButton_007" << int(ConfigTag::SatLayout) << "0.07";
    QTest::newRow("0.08") << "radioButton_008" << int(ConfigTag::SatLayout) << "0.08";
    QTest::newRow("produção") << "radioButton_producao" << int(ConfigTag::SatModo) << "PRODUCAO";
    QTest::newRow("desenvolvimento") << "radioButton_desenvolvimento" << int(ConfigTag::SatModo) << "DESENVOLVIMENTO";
}

void TestSatConfig::layoutAndModeAreShopSettings()
{
    QFETCH(QString, botao);
    QFETCH(int, tag);
    QFETCH(QString, valor);
    MessageRecorder caixas;
    // Each case starts from the opposite of what it clicks. For "0.08" the global is first set to
    // "0.07"; without that the last comparison would pass even if the click did nothing.
    satXML = QStringLiteral("0.08");
    satModo = QStringLiteral("DESENVOLVIMENTO");
    if (valor == QLatin1String("0.08"))
        satXML = QStringLiteral("0.07");
    if (valor == QLatin1String("DESENVOLVIMENTO"))
        satModo = QStringLiteral("PRODUCAO");
    SatConfig d(nullptr);
    child<QRadioButton>(&d, qPrintable(botao))->click();
    QString guardado;
    QueryUtility::LerConfig(tag, &guardado);
    QCOMPARE(guardado, valor);
    // The click must reach both places: the shop's setting, for the next start, and the global the
    // running program uses. The tag tells which of the two globals belongs to this row.
    QCOMPARE(tag == ConfigTag::SatLayout ? satXML : satModo, valor);
}

void TestSatConfig::unknownLayoutChecksNeither()
{
    MessageRecorder caixas;
    // A layout the dialog has no button for leaves both layout buttons unchecked and is not
    // replaced by a default. The mode is a separate group and is still shown.
    satXML = QStringLiteral("0.09");
    SatConfig d(nullptr);
    QVERIFY(!w<QRadioButton>(d, "radioButton_007")->isChecked());
    QVERIFY(!w<QRadioButton>(d, "radioButton_008")->isChecked());
    QVERIFY(w<QRadioButton>(d, "radioButton_producao")->isChecked());
}

void TestSatConfig::taxRegimeIsAShopSetting()
{
    MessageRecorder caixas;
    {
        SatConfig d(nullptr);
        auto *crt = w<QComboBox>(d, "comboBox_crt");
        // Three regimes plus the "Escolha ..." entry at index 0, whose value is 0 and which means
        // that none has been chosen.
        QCOMPARE(crt->count(), 4);
        QCOMPARE(crt->currentData().toInt(), 0);
        QCOMPARE(crt->itemText(1), QStringLiteral("1-Simples Nacional"));
        QCOMPARE(crt->itemText(3), QStringLiteral("3-Regime Normal"));
        crt->setCurrentIndex(crt->findData(3));
        // setCurrentIndex() does not emit activated(), so the slot that stores the regime is
        // called here. This slot takes the index, unlike those called by combo(), which take the
        // text.
        QMetaObject::invokeMethod(&d, "on_comboBox_crt_activated", Q_ARG(int, crt->currentIndex()));
    }
    QString guardado;
    QueryUtility::LerConfig(ConfigTag::RegimeTributario, &guardado);
    QCOMPARE(guardado, QStringLiteral("3"));
    {
        // Shown as chosen when the dialog opens again; "Escolha ..." clears it.
        SatConfig d(nullptr);
        auto *crt = w<QComboBox>(d, "comboBox_crt");
        QCOMPARE(crt->currentData().toInt(), 3);
        crt->setCurrentIndex(0);
        QMetaObject::invokeMethod(&d, "on_comboBox_crt_activated", Q_ARG(int, 0));
    }
    QueryUtility::LerConfig(ConfigTag::RegimeTributario, &guardado);
    // guardado still holds "3" from the first read, so this passes only if LerConfig overwrites it
    // with the cleared value. QCOMPARE takes a null and an empty QString as equal.
    QCOMPARE(guardado, QString());
    QVERIFY2(!caixas.sawText(QStringLiteral("Erro")), qPrintable(caixas.texts().join('|')));
}

// ---------------------------------------------------------------- what a coupon lacks

namespace {
// Reads the label the dialog rewrites after each change. It must be read again after every step; a
// copy kept in a variable shows the state before that step.
QString pendencias(SatConfig &d)
{
    return w<QLabel>(d, "label_pendencias")->text();
}

// Selects whole rows of the item list, as clicks (with Ctrl) do.
void selecionarLinhas(SatConfig &d, const QStringList &nomes)
{
    // Clears the old selection first, then adds row by row, so the result is exactly the names
    // given. The Rows flag widens each cell to its whole row, unlike selecionar(), which selects
    // single cells.
    auto *view = w<QTableView>(d, "tableView");
    view->clearSelection();
    for (const QString &nome : nomes) {
        const int r = linhaDe(d, nome);
        QVERIFY2(r >= 0, qPrintable(nome));
        view->selectionModel()->select(view->model()->index(r, 2),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Classifying joins the current row of the list with the current entry of the code combo, so both
// are set before the click. The text must match an entry in full; findText() gives -1 otherwise,
// which the check catches.
void classificarModo(SatConfig &d, const QString &modo, const QString &codigo)
{
    auto *modos = w<QTableView>(d, "tableView_modopagto");
    modos->setCurrentIndex(modos->model()->index(linhaModo(modos, 2, modo), 2));
    auto *codigos = w<QComboBox>(d, "comboBox_codpagto");
    codigos->setCurrentIndex(codigos->findText(codigo));
    QVERIFY2(codigos->currentIndex() >= 0, qPrintable(codigo));
    clicar(d, "pushButton");
}
} // namespace

// A new shop opens the screen and sees everything still missing, at once;
// each change made on the screen takes its line away, until nothing is.
void TestSatConfig::missingListShrinksAsTheScreenIsFilled()
{
    using RequisitosCupom::Requisito;
    MessageRecorder caixas;
    // The shop exists but has no CNPJ and no state registration. Those two lines stay in the list
    // to the end, because this dialog does not edit them.
    loja(QString(), QString());
    SatConfig d(nullptr);
    QString lista = pendencias(d);
    // Only parts of the text are compared, so this does not fix the order of the lines. Within the
    // item line the order is fixed, by name: code 102 comes before 101, since "GRANDE PIZZA" sorts
    // before "PIZZA CALABRESA".
    for (const QString &linha :
         {QStringLiteral("Falta para o cupom fiscal nesta estação:"),
          QStringLiteral("os dados do SAT desta estação gravados (aba \"SAT\", \"Gravar Dados\")"),
          RequisitosCupom::nome(Requisito::CnpjSoftwareHouse), RequisitosCupom::nome(Requisito::AssinaturaAC),
          RequisitosCupom::nome(Requisito::CodigoAtivacao), RequisitosCupom::nome(Requisito::RateioIssqn),
          RequisitosCupom::nome(Requisito::CnpjLoja), RequisitosCupom::nome(Requisito::IeLoja),
          QStringLiteral("a pasta dos cupons fiscais"),
          QStringLiteral("a classificação fiscal de 3 itens do cardápio (aba \"Itens\"): GRANDE PIZZA MUSSARELA "
                         "Grande (código 102), PIZZA CALABRESA GRANDE Grande (código 101) e PIZZA CHOCOLATE Grande "
                         "(código 301)"),
          QStringLiteral("o código fiscal dos modos de pagamento DINHEIRO, CARTÃO e CHEQUE (aba \"Modo de "
                         "Pagamento\", \"Classificar\")")})
        QVERIFY2(lista.contains(linha), qPrintable(linha + QStringLiteral("\n--\n") + lista));
    // The library is in its folder; the drink is in no group of sold items.
    QVERIFY2(!lista.contains(QStringLiteral("biblioteca")), qPrintable(lista));
    QVERIFY(!lista.contains(QStringLiteral("REFRIGERANTE")));
    // Shown in the screen, not in a box.
    QVERIFY2(!caixas.sawText(QStringLiteral("Falta")), qPrintable(caixas.texts().join('|')));

    // Tab "SAT": the identities, then the switch.
    w<QLineEdit>(d, "lineEdit_cnpjswhouse")->setText(QStringLiteral("16716114000172"));
    w<QLineEdit>(d, "lineEdit_codativacao")->setText(kCodigo);
    w<QTextEdit>(d, "textEdit_signac")->setPlainText(QStringLiteral("ASSINATURA DO AC"));
    auto *rateio = w<QComboBox>(d, "comboBox_descontoissqn");
    rateio->setCurrentIndex(rateio->findData(QStringLiteral("N")));
    clicar(d, "pushButton_gravarsat");
    lista = pendencias(d);
    // The save takes away the four lines about the workstation's identities. The row now exists
    // but is switched off, so the list must ask for the switch.
    for (Requisito r : {Requisito::CnpjSoftwareHouse, Requisito::AssinaturaAC, Requisito::CodigoAtivacao,
                        Requisito::RateioIssqn})
        QVERIFY2(!lista.contains(RequisitosCupom::nome(r)), qPrintable(lista));
    QVERIFY2(lista.contains(QStringLiteral("o SAT ligado nesta estação (aba \"SAT\", \"Ativar SAT\": \"Sim\")")),
             qPrintable(lista));
    w<QRadioButton>(d, "radioButton_sim")->click();
    QCOMPARE(libsat, 2);
    QVERIFY2(!pendencias(d).contains(QStringLiteral("SAT ligado")), qPrintable(pendencias(d)));

    // The coupon folder.
    {
        // Stands in for the folder dialog while it is alive, so it must exist before the click
        // that opens that dialog. Choosing the folder and storing it are two buttons; the line is
        // checked only after the second.
        FileAnswer pasta(dir_cupom);
        clicar(d, "pushButton_findcupomdir");
    }
    clicar(d, "pushButton_gravardir");
    QVERIFY2(!pendencias(d).contains(QStringLiteral("pasta dos cupons")), qPrintable(pendencias(d)));

    // The items, all three in one save; the payment modes one by one.
    selecionarLinhas(d, {QStringLiteral("GRANDE PIZZA MUSSARELA"), QStringLiteral("PIZZA CALABRESA GRANDE"),
                         QStringLiteral("PIZZA CHOCOLATE")});
    classificacaoValida(d);
    clicar(d, "pushButton_gravar");
    QVERIFY2(!pendencias(d).contains(QStringLiteral("classificação fiscal")), qPrintable(pendencias(d)));
    // Each mode gets a code of its own, because a code already linked to another mode is refused,
    // as paymentCodeHeldByAnotherModeIsRefused shows.
    classificarModo(d, QStringLiteral("DINHEIRO"), QStringLiteral("Dinheiro"));
    classificarModo(d, QStringLiteral("CARTÃO"), QStringLiteral("Cartão de Crédito"));
    // With one mode left the wording turns from plural to singular, and the two classified modes
    // are no longer named.
    QVERIFY2(pendencias(d).contains(QStringLiteral("o código fiscal do modo de pagamento CHEQUE")), qPrintable(pendencias(d)));
    classificarModo(d, QStringLiteral("CHEQUE"), QStringLiteral("Cheque"));

    // Only the shop's registrations are left, which another screen keeps.
    QCOMPARE(pendencias(d), QStringLiteral("Falta para o cupom fiscal nesta estação:\n• %1\n• %2")
                                .arg(RequisitosCupom::nome(Requisito::CnpjLoja), RequisitosCupom::nome(Requisito::IeLoja)));
    loja(QStringLiteral("61.099.008/0001-41"), QStringLiteral("111.111.111.111"));
    // loja() writes to the table directly, not through the open dialog. A second dialog reads the
    // new registrations as it opens.
    SatConfig outra(nullptr);
    QCOMPARE(pendencias(outra), QStringLiteral("Nada falta para o cupom fiscal nesta estação."));
}

void TestSatConfig::missingIdentitiesByRoadAndMode_data()
{
    using RequisitosCupom::Requisito;
    // "road" is the value of libsat: 2 for the library, 1 for the Daruma framework. "layout007"
    // and "modo" decide which identities the development kit supplies by itself.
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("layout007");
    QTest::addColumn<bool>("preenchido");
    QTest::addColumn<QList<Requisito>>("faltam");
    // QCOMPARE compares lists element by element, so this is also the order in which faltas() must
    // report, and the shorter lists below keep it.
    const QList<Requisito> todas{Requisito::CnpjSoftwareHouse, Requisito::AssinaturaAC, Requisito::CodigoAtivacao,
                                 Requisito::RateioIssqn, Requisito::CnpjLoja, Requisito::IeLoja};
    QTest::newRow("produção, nada preenchido") << 2 << "PRODUCAO" << false << false << todas;
    QTest::newRow("produção, tudo preenchido") << 2 << "PRODUCAO" << false << true << QList<Requisito>{};
    // Only that exact word takes the kit's identities.
    QTest::newRow("modo digitado errado") << 2 << "desenvolvimento" << false << false << todas;
    // In development mode the kit supplies the software house, the signature and the activation
    // code. With layout 0.08 the shop's own registrations are still needed, with 0.07 they are
    // not; the ISSQN apportionment is asked for in both.
    QTest::newRow("desenvolvimento, 0.08: a loja é a loja")
        << 2 << "DESENVOLVIMENTO" << false << false
        << QList<Requisito>{Requisito::RateioIssqn, Requisito::CnpjLoja, Requisito::IeLoja};
    QTest::newRow("desenvolvimento, 0.07: o kit também emite")
        << 2 << "DESENVOLVIMENTO" << true << false << QList<Requisito>{Requisito::RateioIssqn};
    // The framework keeps the workstation's identities itself.
    QTest::newRow("Daruma") << 1 << "PRODUCAO" << false << false
                            << QList<Requisito>{Requisito::CnpjLoja, Requisito::IeLoja};
    QTest::newRow("Daruma, preenchido") << 1 << "PRODUCAO" << false << true << QList<Requisito>{};
}

void TestSatConfig::missingIdentitiesByRoadAndMode()
{
    QFETCH(int, road);
    QFETCH(QString, modo);
    QFETCH(bool, layout007);
    QFETCH(bool, preenchido);
    QFETCH(QList<RequisitosCupom::Requisito>, faltam);
    // The mode does not travel in Identidades: faltas() takes it from this global. The rest is
    // passed in the struct, so the rule is tested without a dialog or a stored row.
    satModo = modo;
    RequisitosCupom::Identidades i;
    i.libsat = road;
    i.layout007 = layout007;
    if (preenchido) {
        i.cnpjSoftwareHouse = QStringLiteral("16.716.114/0001-72");
        i.signAC = QStringLiteral("ASSINATURA");
        i.codigoAtivacao = kCodigo;
        i.indRatISSQN = QStringLiteral("N");
        i.cnpjLoja = QStringLiteral("61.099.008/0001-41");
        i.ieLoja = QStringLiteral("111.111.111.111");
    } else {
        // Blanks and punctuation are no value; "ISENTO" is no registration
        // the coupon can carry.
        i.cnpjSoftwareHouse = QStringLiteral(" ./- ");
        i.signAC = QStringLiteral("  ");
        i.ieLoja = QStringLiteral("ISENTO");
    }
    QCOMPARE(RequisitosCupom::faltas(i), faltam);
}

void TestSatConfig::menuItemsNeedAGroupAndTheRegime()
{
    MessageRecorder caixas;
    // Both codes: the shop's regime decides. CST 50 alone: no group in the
    // CF-e, whatever the regime.
    QVERIFY(run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, csosn, cst_pis, cst_cofins, ncm) "
                               "values (1, 0, 0, 102, 1, 1, ''), (2, 0, 50, -9999, 1, 1, ''), "
                               "(4, 0, 0, -9999, 1, 1, '')")));
    {
        SatConfig d(nullptr);
        const QString lista = pendencias(d);
        QVERIFY2(lista.contains(QStringLiteral("o regime tributário da loja (CRT), que decide entre o CST e o CSOSN de "
                                               "PIZZA CALABRESA GRANDE Grande (código 101)")),
                 qPrintable(lista));
        QVERIFY2(lista.contains(QStringLiteral("um código de ICMS que o CF-e aceite (aba \"Itens\"): GRANDE PIZZA "
                                               "MUSSARELA Grande (código 102)")),
                 qPrintable(lista));
        // All three entries have a row, so none may be listed as unclassified; what is wrong is
        // the code in the row, not a missing row.
        QVERIFY(!lista.contains(QStringLiteral("classificação fiscal de")));
        auto *crt = w<QComboBox>(d, "comboBox_crt");
        // Choosing regime 1 settles price 1, and its line goes at once in the same dialog. Price 2
        // stays listed, since no regime makes its code acceptable.
        crt->setCurrentIndex(crt->findData(1));
        QMetaObject::invokeMethod(&d, "on_comboBox_crt_activated", Q_ARG(int, crt->currentIndex()));
        QVERIFY2(!pendencias(d).contains(QStringLiteral("regime tributário")), qPrintable(pendencias(d)));
        QVERIFY(pendencias(d).contains(QStringLiteral("um código de ICMS que o CF-e aceite")));
    }
}

// What could not be read is said so, never listed as missing nor passed
// over as present.
void TestSatConfig::unreadIsNeitherPresentNorMissing()
{
    gravarConfig(1);
    loja(QString(), QString());
    // Renaming the table makes the query on it fail, which stands for a read error. An empty table
    // would not do: that is a valid answer meaning "no codes".
    QVERIFY(run(QStringLiteral("rename table sat_modpag to tst_sat_modpag")));
    RequisitosCupom::Verificacao v = RequisitosCupom::verificar(nullptr);
    // The name is put back before anything about the result is checked. A failed check leaves the
    // function at once, and the table would then be missing for the tests that follow.
    QVERIFY(run(QStringLiteral("rename table tst_sat_modpag to sat_modpag")));
    QVERIFY2(v.naoLido.contains(QStringLiteral("a configuração do SAT desta estação")), qPrintable(v.texto()));
    QVERIFY2(v.naoLido.contains(QStringLiteral("os códigos fiscais dos modos de pagamento")), qPrintable(v.texto()));
    // Something unread is enough to make the verification incomplete, even if nothing were known
    // to be missing.
    QVERIFY(!v.completa());
    const QString texto = v.texto();
    QVERIFY2(texto.contains(QStringLiteral("Não foi possível ler a configuração do SAT desta estação e os códigos "
                                           "fiscais dos modos de pagamento")),
             qPrintable(texto));
    // A failed read must not turn into a claim: the payment modes and the AC signature are not
    // named as missing, because nobody knows whether they are there.
    QVERIFY2(!texto.contains(QStringLiteral("modos de pagamento DINHEIRO")), qPrintable(texto));
    QVERIFY2(!texto.contains(QStringLiteral("assinatura do AC")), qPrintable(texto));
    // What was read is still listed: the shop has no registrations.
    QVERIFY(texto.contains(RequisitosCupom::nome(RequisitosCupom::Requisito::CnpjLoja)));
}

// The coupon that cannot be built names every setting it lacks in its one
// box, with the items of the sale it cannot declare.
void TestSatConfig::emissionNamesEverythingMissingAtOnce()
{
    using RequisitosCupom::Requisito;
    loja(QString(), QStringLiteral("ISENTO"));
    // The row has the software house and the activation code but an empty apportionment and
    // signature. With the shop's missing CNPJ and "ISENTO" this makes exactly the four settings
    // expected in the message.
    QVERIFY(QueryUtility::GravarConfigSat(nullptr, 0, 0, QString(), QStringLiteral("11111111000191"), QString(),
                                          kCodigo, kHost));
    // The payment mode of this order gets its fiscal code, so payment is not one more fault to
    // report.
    QVERIFY(run(QStringLiteral("insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)")));
    QVERIFY(run(QStringLiteral("insert into pedido (total, desconto, entrega, pagamento, status, horario, cpf, "
                               "obsfinal) values (30, 0, 0, 1, 16, 0, '', '')")));
    // The new order has the highest id, and the detail and payment rows below need it to belong to
    // the order.
    const int pedido = scalar(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    // Menu entry 1 is PIZZA CALABRESA GRANDE, code 101. sat_item is empty, so the message has to
    // name this item along with the missing settings.
    QVERIFY(run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) values "
                               "(%1, 1, 100, 1, 30, 1)")
                    .arg(pedido)));
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, "
                               "data, id_modopag) values (%1, 30, 30, 1, 0, 1, 0, 1)")
                    .arg(pedido)));
    satXML = QStringLiteral("0.08");
    MessageRecorder caixas;
    EmitirNotaFiscal cupom(nullptr);
    // No XML comes back when something is missing, and one single box tells it all; a second box
    // would mean that a fault is reported apart from the others.
    QCOMPARE(cupom.MontarXML_008(1, pedido), QString());
    QCOMPARE(caixas.count(), 1);
    const QString texto = caixas.texts().first();
    QVERIFY2(texto.startsWith(QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: ").arg(pedido)), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("o item \"PIZZA CALABRESA GRANDE\" (código 101) não tem classificação fiscal")),
             qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("falta %1, %2, %3 e %4")
                                .arg(RequisitosCupom::nome(Requisito::AssinaturaAC),
                                     RequisitosCupom::nome(Requisito::RateioIssqn),
                                     RequisitosCupom::nome(Requisito::CnpjLoja),
                                     RequisitosCupom::nome(Requisito::IeLoja))),
             qPrintable(texto));
    // init does not empty these three tables, so the order is removed here. The details and the
    // payment go before the order they refer to.
    run(QStringLiteral("delete from formapagto"));
    run(QStringLiteral("delete from pedido_detalhe"));
    run(QStringLiteral("delete from pedido"));
}

// ---------------------------------------------------------------- device tests

void TestSatConfig::statusAndLogFromTheDevice()
{
    MessageRecorder caixas;
    gravarConfig(1);
    SatConfig d(nullptr);
    QCOMPARE(libsat, 2);
    // A code typed but not saved is not the one the tests use.
    w<QLineEdit>(d, "lineEdit_codativacao")->setText(QStringLiteral("00000000"));
    caixas.clear();
    clicar(d, "pushButton_consultarstatus");
    // One click gives one box, with the device's raw answer: fields divided by "|", among them the
    // return code, here 10000. The tests search for the code between its bars, so it cannot match
    // part of another number.
    QCOMPARE(caixas.count(), 1);
    QCOMPARE(caixas.messages().first().title, QStringLiteral("Consultar Status Operacional SAT"));
    QVERIFY(caixas.messages().first().text.contains(QStringLiteral("|10000|Resposta com Sucesso.")));
    caixas.clear();
    clicar(d, "pushButton_consultarsat");
    QVERIFY(caixas.messages().first().text.contains(QStringLiteral("|08000|")));
    caixas.clear();
    // The log goes to the text field, not to a box, hence a count of zero.
    clicar(d, "pushButton_log");
    QCOMPARE(caixas.count(), 0);
    QVERIFY(w<QTextEdit>(d, "textEdit_log")->toPlainText().contains(QStringLiteral("emulador:")));

    // A refusal's log field is empty: so is the log shown.
    qputenv("SAT_EMULADOR_RESPOSTA", "15001");
    clicar(d, "pushButton_log");
    QCOMPARE(w<QTextEdit>(d, "textEdit_log")->toPlainText(), QString());
}

void TestSatConfig::developmentModeUsesTheKitCode()
{
    MessageRecorder caixas;
    gravarConfig(1);
    // The stored row keeps the shop's code; only the mode changes. The refusal is therefore the
    // proof that the kit's code was sent in place of the stored one.
    satModo = QStringLiteral("DESENVOLVIMENTO");
    SatConfig d(nullptr);
    caixas.clear();
    clicar(d, "pushButton_consultarstatus");
    // The emulator's code is the shop's: the kit's 12345678 is refused.
    QVERIFY(caixas.messages().first().text.contains(QStringLiteral("|10001|")));
    // The request is in the emulator's log, so the 10001 came from the device and was not produced
    // by the dialog before the call.
    QVERIFY(logSat().contains("ConsultarStatusOperacional|"));
}

void TestSatConfig::updateAnsweredNoCallsNothing()
{
    MessageRecorder caixas;
    gravarConfig(1);
    SatConfig d(nullptr);
    caixas.clear();
    caixas.answerNao();
    clicar(d, "pushButton_3");
    QVERIFY(caixas.sawText(QStringLiteral("Confirma atualizar?")));
    // The question box alone does not show what happened after the "No". The emulator's own log
    // does: the update function was never reached.
    QVERIFY(!logSat().contains("AtualizarSoftwareSAT"));
    caixas.clear();
    // The same button with "Sim" gives the device's answer. Without this half, a button that does
    // nothing at all would pass the test.
    caixas.answerSim();
    clicar(d, "pushButton_3");
    QVERIFY(caixas.sawText(QStringLiteral("|14000|")));
}

void TestSatConfig::testsWithoutSat()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    caixas.clear();
    // There is no row, so libsat is 0, and both tests stop with the same box before any call to a
    // library.
    clicar(d, "pushButton_consultarstatus");
    clicar(d, "pushButton_consultarsat");
    QCOMPARE(caixas.texts(), (QStringList{QStringLiteral("SAT não Ativado nesta máquina"),
                                          QStringLiteral("SAT não Ativado nesta máquina")}));
    // The update and the log go to the library last chosen: none.
    caixas.clear();
    clicar(d, "pushButton_log");
    QCOMPARE(w<QTextEdit>(d, "textEdit_log")->toPlainText(), QStringLiteral("Biblioteca SAT não encontrada"));
}

// ---------------------------------------------------------------- items

void TestSatConfig::listFilters_data()
{
    // An empty "tipo" stands for the first entry, "Mostrar tudo". The expected names are in
    // ascending order because nomesListados() sorts what it reads.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("listados");
    const QStringList todos{"GRANDE PIZZA MUSSARELA", "PIZZA CALABRESA GRANDE", "PIZZA CHOCOLATE", "REFRIGERANTE"};
    QTest::newRow("everything, no entry without a type") << QString() << QString() << todos;
    QTest::newRow("a type takes the types containing it")
        << "Pizza" << QString() << QStringList{"GRANDE PIZZA MUSSARELA", "PIZZA CALABRESA GRANDE", "PIZZA CHOCOLATE"};
    // The words must appear in the order typed, with anything between them, and case does not
    // matter. "pizza grande" finds PIZZA CALABRESA GRANDE but not GRANDE PIZZA MUSSARELA, which
    // has the same words the other way round.
    QTest::newRow("words in the typed order") << QString() << "pizza grande" << QStringList{"PIZZA CALABRESA GRANDE"};
    QTest::newRow("the other order") << QString() << "grande pizza" << QStringList{"GRANDE PIZZA MUSSARELA"};
    QTest::newRow("type and word") << "Bebida" << "refri" << QStringList{"REFRIGERANTE"};
}

void TestSatConfig::listFilters()
{
    QFETCH(QString, tipo);
    QFETCH(QString, nome);
    QFETCH(QStringList, listados);
    MessageRecorder caixas;
    SatConfig d(nullptr);
    auto *filtro = w<QComboBox>(d, "comboBox_filtrartipo");
    QCOMPARE(filtro->itemText(0), QStringLiteral("Mostrar tudo"));
    // The type is found by the entry's data, not by its text. Nothing is filtered until the button
    // is clicked, so both filters are set first and act together.
    filtro->setCurrentIndex(tipo.isEmpty() ? 0 : filtro->findData(tipo));
    w<QLineEdit>(d, "lineEdit_filtroProdutos")->setText(nome);
    clicar(d, "pushButton_filtrar");
    QCOMPARE(nomesListados(d), listados);
}

void TestSatConfig::saveReportsEveryFaultInOrder()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    escolher(d, QStringLiteral("REFRIGERANTE"));
    QCOMPARE(w<QLabel>(d, "label_produto")->text(), QStringLiteral("REFRIGERANTE"));
    caixas.clear();
    clicar(d, "pushButton_gravar");
    // All the faults are told in one go, a box for each and in this order; the save does not stop
    // at the first. An entry is chosen here, so the fifth check, about the entry, stays silent.
    QCOMPARE(caixas.texts(),
             (QStringList{QStringLiteral("Favor escolher modo Tributação ICMS"),
                          QStringLiteral("Favor escolher origem da Mercadoria"), QStringLiteral("Favor preencher PIS"),
                          QStringLiteral("Favor preencher COFINS")}));
    QCOMPARE(caixas.titles(), (QStringList{"ICMS", "ICMS", "PIS", "COFINS"}));
    QCOMPARE(count("select count(*) from sat_item"), 0);

    // Without a chosen entry the fifth check speaks too.
    SatConfig outro(nullptr);
    classificacaoValida(outro);
    caixas.clear();
    clicar(outro, "pushButton_gravar");
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Favor selecionar um item para preenchimento!")});
}

void TestSatConfig::saveInsertsThenUpdates()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    escolher(d, QStringLiteral("REFRIGERANTE"));
    // The barcode and the NCM are typed with blanks around them and must be stored without them.
    w<QLineEdit>(d, "lineEdit_cean")->setText(QStringLiteral(" 7891234567895 "));
    w<QLineEdit>(d, "lineEdit_ncm")->setText(QStringLiteral("22021000 "));
    w<QLineEdit>(d, "lineEdit_cfop")->setText(QStringLiteral("5405"));
    // This entry uses a CSOSN instead of an ICMS code, so cst_icms is expected as -9999. COFINS 03
    // is the case with a value per unit, which leaves that field open for the 0.05 below.
    combo(d, "comboBox_csosn", 500);
    combo(d, "comboBox_origem", 2);
    combo(d, "comboBox_piscst", 4);
    combo(d, "comboBox_cstcofins", 3);
    w<QLineEdit>(d, "lineEdit_aliqvalcofins")->setText(QStringLiteral("0.05"));
    clicar(d, "pushButton_gravar");
    // concat_ws() skips NULL values, which would shift the result without a sign. ifnull() makes
    // the NULL in vitem12741 visible as a word.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', id_preco, origem, cst_icms, csosn, cst_pis, cst_cofins, "
                                   "round(valiq_cofins, 4), cean, ncm, cfop, ifnull(vitem12741, 'null')) from sat_item")),
             QStringList{QStringLiteral("3|2|-9999|500|4|3|0.0500|7891234567895|22021000|5405|null")});
    // The list is read again and the form cleared.
    QCOMPARE(w<QLabel>(d, "label_produto")->text(), QStringLiteral("Produto"));
    QVERIFY(w<QLineEdit>(d, "lineEdit_ncm")->text().isEmpty());
    // The id is remembered to tell an update from a delete followed by an insert: the second save
    // must change the NCM in this same row.
    const int id = scalar(QStringLiteral("select id_satitem from sat_item")).toInt();

    escolher(d, QStringLiteral("REFRIGERANTE"));
    QCOMPARE(w<QLineEdit>(d, "lineEdit_ncm")->text(), QStringLiteral("22021000"));
    QCOMPARE(w<QComboBox>(d, "comboBox_csosn")->currentData().toInt(), 500);
    QCOMPARE(w<QComboBox>(d, "comboBox_icms")->currentIndex(), 0);
    // Loading a stored CSOSN applies the same rule as choosing one by hand: the ICMS combo goes
    // back to its first entry and is switched off.
    QVERIFY(!w<QComboBox>(d, "comboBox_icms")->isEnabled());
    QCOMPARE(w<QLineEdit>(d, "lineEdit_aliqvalcofins")->text(), QStringLiteral("0.05"));
    w<QLineEdit>(d, "lineEdit_ncm")->setText(QStringLiteral("22029900"));
    clicar(d, "pushButton_gravar");
    QCOMPARE(column(QStringLiteral("select concat_ws('|', id_satitem, ncm) from sat_item")),
             QStringList{QStringLiteral("%1|22029900").arg(id)});
}

// The form is filled first and the entries chosen after, by clicks: what
// was typed is saved onto every selected entry, in one transaction.
void TestSatConfig::saveGoesOntoTheSelectedRows()
{
    MessageRecorder caixas;
    // The chocolate pizza starts with other codes and NCM "1", so each compared column must change
    // for it, while the calabresa has no row yet. One save thus needs an update and an insert.
    QVERIFY(run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, csosn, cst_pis, cst_cofins, ncm) "
                               "values (4, 0, 60, -9999, 4, 4, '1')")));
    const int chocolate = scalar(QStringLiteral("select id_satitem from sat_item")).toInt();
    SatConfig d(nullptr);
    classificacaoValida(d);
    w<QLineEdit>(d, "lineEdit_ncm")->setText(QStringLiteral("21069090"));
    w<QLineEdit>(d, "lineEdit_cfop")->setText(QStringLiteral("5102"));
    selecionarLinhas(d, {QStringLiteral("PIZZA CALABRESA GRANDE"), QStringLiteral("PIZZA CHOCOLATE")});
    const QString rotulo = w<QLabel>(d, "label_produto")->text();
    // With several entries the label gives their number and the names with sizes. The order is
    // left open: each name is looked for on its own.
    QVERIFY2(rotulo.startsWith(QStringLiteral("2 itens: ")) && rotulo.contains(QStringLiteral("PIZZA CHOCOLATE Grande"))
                 && rotulo.contains(QStringLiteral("PIZZA CALABRESA GRANDE Grande")),
             qPrintable(rotulo));
    // Choosing the entries left the form as it was typed.
    QCOMPARE(w<QLineEdit>(d, "lineEdit_ncm")->text(), QStringLiteral("21069090"));
    QCOMPARE(w<QComboBox>(d, "comboBox_piscst")->currentData().toInt(), 1);
    caixas.clear();
    clicar(d, "pushButton_gravar");
    QCOMPARE(caixas.texts(), QStringList());
    // The classified entry is rewritten in place, the other gets its first.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', id_preco, cst_icms, cst_pis, cst_cofins, ncm, cfop) from "
                                   "sat_item order by id_preco")),
             (QStringList{QStringLiteral("1|0|1|1|21069090|5102"), QStringLiteral("4|0|1|1|21069090|5102")}));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_item where id_satitem=%1").arg(chocolate)), 1);

    // A write refused for one entry saves it for none, and keeps the form.
    classificacaoValida(d);
    w<QLineEdit>(d, "lineEdit_ncm")->setText(QStringLiteral("19059090"));
    selecionarLinhas(d, {QStringLiteral("PIZZA CALABRESA GRANDE"), QStringLiteral("GRANDE PIZZA MUSSARELA")});
    {
        // Refuses inserts but not updates. The calabresa now has a row and is updated, the
        // mussarela has none and its insert fails; the calabresa must then go back to 21069090,
        // which shows that both writes share one transaction. The scope lifts the refusal before
        // the checks.
        TestHelpers::RefuseWrites recusa(QStringLiteral("sat_item"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(recusa.ok());
        caixas.clear();
        clicar(d, "pushButton_gravar");
    }
    QCOMPARE(caixas.count(), 1);
    QVERIFY2(caixas.texts().first().contains(QStringLiteral("Nenhum item foi classificado")), qPrintable(caixas.texts().first()));
    QCOMPARE(column(QStringLiteral("select concat_ws('|', id_preco, ncm) from sat_item order by id_preco")),
             (QStringList{QStringLiteral("1|21069090"), QStringLiteral("4|21069090")}));
    // The new NCM is still in the field, so the user can try again without typing it anew.
    QCOMPARE(w<QLineEdit>(d, "lineEdit_ncm")->text(), QStringLiteral("19059090"));
}

void TestSatConfig::decimalCommaIsARate()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    escolher(d, QStringLiteral("PIZZA CHOCOLATE"));
    classificacaoValida(d);
    // Comma and point are both taken as the decimal sign: "18,5" is stored as 18.50, "0,0065" as
    // 0.0065 and "0.03" as 0.0300. The columns are rounded in the query so that the comparison is
    // between fixed texts.
    w<QLineEdit>(d, "lineEdit_picms")->setText(QStringLiteral("18,5"));
    w<QLineEdit>(d, "lineEdit_aliqpercpis")->setText(QStringLiteral("0,0065"));
    w<QLineEdit>(d, "lineEdit_aliqperccofins")->setText(QStringLiteral("0.03"));
    clicar(d, "pushButton_gravar");
    QCOMPARE(column(QStringLiteral("select concat_ws('|', round(perc_icms, 2), round(perc_pis, 4), "
                                   "round(perc_cofins, 4)) from sat_item")),
             QStringList{QStringLiteral("18.50|0.0065|0.0300")});
}

void TestSatConfig::valuePerUnitKeptExactly_data()
{
    // What is typed in "Valor do PIS (R$)" and "Valor da COFINS (R$)"; what
    // the column keeps, or nothing when the text is refused.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("quatro casas") << "0.0125" << "0.0125";
    QTest::newRow("vírgula") << "0,0125" << "0.0125";
    // With a comma present, the point groups thousands, so "1.234,5" is 1234.5. The opposite use,
    // "1,234.5", is refused further down and not guessed at; a point alone, as in "0.0125", is the
    // decimal sign.
    QTest::newRow("milhar") << "1.234,5" << "1234.5000";
    QTest::newRow("em reais") << "R$ 0,10" << "0.1000";
    QTest::newRow("vazio") << "" << "0.0000";
    // The column keeps four decimal places. A fifth one would be lost by rounding, here down to
    // zero, so the text is refused.
    QTest::newRow("cinco casas") << "0.00001" << "";
    QTest::newRow("ponto e vírgula trocados") << "1,234.5" << "";
    QTest::newRow("negativo") << "-0.10" << "";
}

void TestSatConfig::valuePerUnitKeptExactly()
{
    QFETCH(QString, digitado);
    QFETCH(QString, guardado);
    MessageRecorder caixas;
    SatConfig d(nullptr);
    escolher(d, QStringLiteral("PIZZA CHOCOLATE"));
    classificacaoValida(d);
    // classificacaoValida() chose code 01, which goes by percentage and switches the value field
    // off. Code 03 goes by value per unit and opens it, for PIS and COFINS alike.
    combo(d, "comboBox_piscst", 3);
    combo(d, "comboBox_cstcofins", 3);
    w<QLineEdit>(d, "lineEdit_aliqvalpis")->setText(digitado);
    w<QLineEdit>(d, "lineEdit_aliqvalcofins")->setText(digitado);
    caixas.clear();
    clicar(d, "pushButton_gravar");
    if (guardado.isEmpty()) {
        // Both fields hold the refused text, yet one box is expected and no row is written.
        QCOMPARE(caixas.count(), 1);
        QVERIFY2(caixas.sawText(QStringLiteral("Use reais com até quatro casas decimais")), qPrintable(caixas.texts().join('|')));
        QCOMPARE(count("select count(*) from sat_item"), 0);
        return;
    }
    QCOMPARE(caixas.count(), 0);
    // The cast shows the decimals as the column keeps them, with all four places. A number read
    // into a double could hide a small difference.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', cast(valiq_pis as char), cast(valiq_cofins as char)) "
                                   "from sat_item")),
             QStringList{guardado + QLatin1Char('|') + guardado});
    // Shown again as typed, without the zeros that end it.
    escolher(d, QStringLiteral("PIZZA CHOCOLATE"));
    // The expected text is worked out from the stored one: "1234.5000" has to be shown as
    // "1234.5". The parse cannot fail here, because the refused texts returned earlier.
    QCOMPARE(w<QLineEdit>(d, "lineEdit_aliqvalpis")->text(), MoneyPerUnit::parse(guardado)->toShortPlain());
}

void TestSatConfig::suspensionIsNotOffered()
{
    // No ICMS group of the CF-e takes CST 50: it is not offered, and an item
    // stored with it must be classified again before it is saved.
    MessageRecorder caixas;
    // Written straight into the table, since the dialog no longer offers this code and could not
    // store it. All the other fields are valid, so the ICMS choice is the only thing left to
    // complain about.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, cst_cofins, "
        "perc_cofins, valiq_cofins, cean, ncm, cfop) values (4, 0, 50, 0, -9999, 1, 0.0065, 0, 1, 0.03, 0, '', "
        "'21069090', '5102')")));
    SatConfig d(nullptr);
    auto *icms = w<QComboBox>(d, "comboBox_icms");
    QCOMPARE(icms->findData(50), -1);
    for (int i = 0; i < icms->count(); ++i)
        QVERIFY2(!icms->itemText(i).contains(QStringLiteral("Suspens")), qPrintable(icms->itemText(i)));
    escolher(d, QStringLiteral("PIZZA CHOCOLATE"));
    // Either no entry or the first one, which asks for a choice. The stored 50 must not be shown
    // as some other real code, or a save would change the item's tax without being asked.
    QVERIFY(icms->currentIndex() <= 0);
    caixas.clear();
    clicar(d, "pushButton_gravar");
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Favor escolher modo Tributação ICMS")});
    QCOMPARE(scalar(QStringLiteral("select cst_icms from sat_item")).toInt(), 50);
}

void TestSatConfig::rateThatIsNoNumberIsRefused()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    escolher(d, QStringLiteral("PIZZA CHOCOLATE"));
    classificacaoValida(d);
    // The comma alone would be fine, as decimalCommaIsARate shows; the percent sign is what makes
    // the text no number. It is refused whole and not cut down to 0.65.
    w<QLineEdit>(d, "lineEdit_aliqpercpis")->setText(QStringLiteral("0,65%"));
    caixas.clear();
    clicar(d, "pushButton_gravar");
    QCOMPARE(caixas.count(), 1);
    QVERIFY(caixas.sawText(QStringLiteral("Valor inválido")));
    QCOMPARE(count("select count(*) from sat_item"), 0);
    // What was typed stays for correction.
    QCOMPARE(w<QLineEdit>(d, "lineEdit_aliqpercpis")->text(), QStringLiteral("0,65%"));
}

void TestSatConfig::enableRules_data()
{
    // "desligados" names the widgets that must be off after the choice; the other ones of the
    // seven checked in enableRules must be on. The list is therefore complete: a widget left out
    // of it is a claim that it stays enabled.
    QTest::addColumn<QString>("comboNome");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QStringList>("desligados");
    QTest::newRow("CSOSN 102") << "comboBox_csosn" << 102 << QStringList{"comboBox_icms", "lineEdit_picms"};
    QTest::newRow("CSOSN 900") << "comboBox_csosn" << 900 << QStringList{"comboBox_icms"};
    QTest::newRow("CSOSN back to none") << "comboBox_csosn" << -9999 << QStringList{};
    QTest::newRow("ICMS 40") << "comboBox_icms" << 40 << QStringList{"comboBox_csosn", "lineEdit_picms"};
    QTest::newRow("PIS 01") << "comboBox_piscst" << 1 << QStringList{"lineEdit_aliqvalpis"};
    QTest::newRow("PIS 03") << "comboBox_piscst" << 3 << QStringList{"lineEdit_aliqpercpis"};
    QTest::newRow("PIS 07") << "comboBox_piscst" << 7 << QStringList{"lineEdit_aliqpercpis", "lineEdit_aliqvalpis"};
    QTest::newRow("PIS 99") << "comboBox_piscst" << 99 << QStringList{};
    QTest::newRow("COFINS 49") << "comboBox_cstcofins" << 49
                               << QStringList{"lineEdit_aliqperccofins", "lineEdit_aliqvalcofins"};
}

void TestSatConfig::enableRules()
{
    QFETCH(QString, comboNome);
    QFETCH(int, valor);
    QFETCH(QStringList, desligados);
    MessageRecorder caixas;
    SatConfig d(nullptr);
    // A new dialog already has no CSOSN chosen, so going "back to none" would prove nothing.
    // Choosing 102 first switches the ICMS fields off, and -9999 then has to switch them on again.
    if (valor == -9999)
        combo(d, qPrintable(comboNome), 102);
    combo(d, qPrintable(comboNome), valor);
    for (const char *nome : {"comboBox_icms", "comboBox_csosn", "lineEdit_picms", "lineEdit_aliqpercpis",
                             "lineEdit_aliqvalpis", "lineEdit_aliqperccofins", "lineEdit_aliqvalcofins"})
        QCOMPARE(child<QWidget>(&d, nome)->isEnabled(), !desligados.contains(QLatin1String(nome)));
}

void TestSatConfig::copyGoesOnlyToUnclassifiedRows()
{
    MessageRecorder caixas;
    // The rates for NCM 21069090. The copied row must take its three tax columns from here, not
    // from the source row, which has none.
    QVERIFY(run(QStringLiteral(
        "insert into sat_ncm (codigo, nacionalfederal, estadual, municipal) values ('21069090', 13.45, 18, 0)")));
    QVERIFY(run(QStringLiteral(
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, cst_cofins, "
        "perc_cofins, valiq_cofins, cean, ncm, cfop) values (1, 0, 0, 18, -9999, 1, 0.0065, 0, 1, 0.03, 0, 'SEM GTIN', "
        "'21069090', '5102'), (3, 0, 60, 0, -9999, 4, 0, 0, 4, 0, 0, '', '22021000', '5405')")));
    SatConfig d(nullptr);
    escolher(d, QStringLiteral("PIZZA CALABRESA GRANDE"));
    // Unsaved edits of the source do not travel.
    w<QLineEdit>(d, "lineEdit_ncm")->setText(QStringLiteral("99999999"));
    // Three cells of one row stand for one entry: the copy must insert a single row for it, not
    // three.
    for (int c : {2, 3, 4})
        selecionar(d, QStringLiteral("GRANDE PIZZA MUSSARELA"), c);
    // The source itself and an entry that is already classified are selected as well. Both must
    // come out unchanged, the drink with its own codes and NCM.
    selecionar(d, QStringLiteral("PIZZA CALABRESA GRANDE"), 2);
    selecionar(d, QStringLiteral("REFRIGERANTE"), 2);
    clicar(d, "pushButton_copiar");
    // Only price 2 is new. It repeats the codes of price 1 and has 13.45, 18 and 0 looked up by
    // its NCM. The other rows end in empty texts, which concat_ws() keeps, unlike NULL.
    QCOMPARE(column(QStringLiteral("select concat_ws('|', id_preco, origem, cst_icms, round(perc_icms, 2), csosn, "
                                   "cst_pis, round(perc_pis, 4), cst_cofins, round(perc_cofins, 4), cean, ncm, cfop, "
                                   "trib_fed, trib_est, trib_mun) from sat_item order by id_preco")),
             (QStringList{QStringLiteral("1|0|0|18.00|-9999|1|0.0065|1|0.0300|SEM GTIN|21069090|5102|||"),
                          QStringLiteral("2|0|0|18.00|-9999|1|0.0065|1|0.0300|SEM GTIN|21069090|5102|13.45|18|0"),
                          QStringLiteral("3|0|60|0.00|-9999|4|0.0000|4|0.0000||22021000|5405|||")}));
    QCOMPARE(w<QLabel>(d, "label_produto")->text(), QStringLiteral("Produto"));

    // Without a chosen entry nothing is copied.
    caixas.clear();
    // The finished copy forgot its source, as the label shows. Selecting cells does not choose a
    // new one, so this click can only ask for an entry.
    selecionar(d, QStringLiteral("PIZZA CHOCOLATE"), 2);
    clicar(d, "pushButton_copiar");
    QCOMPARE(caixas.count(), 1);
    QCOMPARE(count("select count(*) from sat_item"), 3);
}

void TestSatConfig::deleteAnsweredNoKeepsEverything()
{
    MessageRecorder caixas;
    QVERIFY(run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, csosn, cst_pis, cst_cofins, ncm) "
                               "values (1, 0, 0, -9999, 1, 1, '21069090')")));
    SatConfig d(nullptr);
    // The entry is both chosen and selected: the deletion works on the selection, while the chosen
    // entry is what the last part of this test checks.
    escolher(d, QStringLiteral("PIZZA CALABRESA GRANDE"));
    selecionar(d, QStringLiteral("PIZZA CALABRESA GRANDE"), 2);
    caixas.clear();
    caixas.answerNao();
    clicar(d, "pushButton_apagar");
    QVERIFY(caixas.sawText(QStringLiteral("Confirma?")));
    QCOMPARE(count("select count(*) from sat_item"), 1);
    QCOMPARE(w<QLabel>(d, "label_produto")->text(), QStringLiteral("Produto"));
    // The chosen entry is forgotten: a save now asks for one.
    classificacaoValida(d);
    caixas.clear();
    clicar(d, "pushButton_gravar");
    QVERIFY(caixas.sawText(QStringLiteral("Favor selecionar um item para preenchimento!")));
}

void TestSatConfig::deleteRemovesTheSelected()
{
    MessageRecorder caixas;
    QVERIFY(run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, csosn, cst_pis, cst_cofins, ncm) "
                               "values (1, 0, 0, -9999, 1, 1, '21069090'), (2, 0, 0, -9999, 1, 1, '21069090'), "
                               "(3, 0, 0, -9999, 1, 1, '22021000')")));
    SatConfig d(nullptr);
    selecionar(d, QStringLiteral("PIZZA CALABRESA GRANDE"), 2);
    // A second cell of the same row, and further down an entry with no classification. Neither may
    // disturb the deletion; of the three stored rows only price 2, which is not selected, stays.
    selecionar(d, QStringLiteral("PIZZA CALABRESA GRANDE"), 5);
    selecionar(d, QStringLiteral("REFRIGERANTE"), 3);
    selecionar(d, QStringLiteral("PIZZA CHOCOLATE"), 3);
    caixas.answerSim();
    clicar(d, "pushButton_apagar");
    QCOMPARE(column(QStringLiteral("select id_preco from sat_item")), QStringList{QStringLiteral("2")});
}

void TestSatConfig::checkItemsCountsMenuEntriesOnly()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    caixas.clear();
    clicar(d, "pushButton_checaritens");
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Existem itens que não estão com classificação fiscal")});
    // The drink sits in a group whose type is not 1: it is never counted.
    QVERIFY(run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, csosn, cst_pis, cst_cofins, ncm) "
                               "values (1, 0, 0, -9999, 1, 1, '1'), (2, 0, 0, -9999, 1, 1, '1'), "
                               "(4, 0, 0, -9999, 1, 1, '')")));
    caixas.clear();
    clicar(d, "pushButton_checaritens");
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Todos os itens estão com classificação fiscal")});
}

// ---------------------------------------------------------------- payment modes

void TestSatConfig::paymentCodeLinks()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    auto *modos = w<QTableView>(d, "tableView_modopagto");
    QCOMPARE(modos->model()->rowCount(), 3);
    // The first two columns are hidden but still belong to the model, so column numbers in these
    // tests count them: the name is 2, the code 4.
    QVERIFY(modos->isColumnHidden(0) && modos->isColumnHidden(1));
    QCOMPARE(modos->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Classificação"));
    modos->setCurrentIndex(modos->model()->index(linhaModo(modos, 2, QStringLiteral("CHEQUE")), 2));
    auto *codigos = w<QComboBox>(d, "comboBox_codpagto");
    codigos->setCurrentIndex(codigos->findText(QStringLiteral("Cheque")));
    clicar(d, "pushButton");
    // The table keeps the id of the code's own row, not the fiscal code. "Cheque" is id 2, and
    // mode 3 is CHEQUE in the seed.
    QCOMPARE(column(QStringLiteral("select concat(id_modopag, '|', id_satcodmodpag) from sat_modpag")),
             QStringList{QStringLiteral("3|2")});
    // Another code for the same mode replaces its link.
    modos->setCurrentIndex(modos->model()->index(linhaModo(modos, 2, QStringLiteral("CHEQUE")), 2));
    codigos->setCurrentIndex(codigos->findText(QStringLiteral("Outros")));
    clicar(d, "pushButton");
    // Still one row: a mode has one code at a time. "Outros" is id 10, while the list shows the
    // fiscal code that goes with it, 99.
    QCOMPARE(column(QStringLiteral("select concat(id_modopag, '|', id_satcodmodpag) from sat_modpag")),
             QStringList{QStringLiteral("3|10")});
    QCOMPARE(modos->model()->index(linhaModo(modos, 2, QStringLiteral("CHEQUE")), 4).data().toInt(), 99);
}

void TestSatConfig::paymentCodeHeldByAnotherModeIsRefused()
{
    MessageRecorder caixas;
    // DINHEIRO already holds the code with id 1, the one called "Dinheiro". A code belongs to one
    // mode only, so CARTÃO is refused and no second row appears.
    QVERIFY(run(QStringLiteral("insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)")));
    SatConfig d(nullptr);
    auto *modos = w<QTableView>(d, "tableView_modopagto");
    modos->setCurrentIndex(modos->model()->index(linhaModo(modos, 2, QStringLiteral("CARTÃO")), 2));
    auto *codigos = w<QComboBox>(d, "comboBox_codpagto");
    codigos->setCurrentIndex(codigos->findText(QStringLiteral("Dinheiro")));
    caixas.clear();
    clicar(d, "pushButton");
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Classificação já existente!")});
    QCOMPARE(column(QStringLiteral("select concat(id_modopag, '|', id_satcodmodpag) from sat_modpag")),
             QStringList{QStringLiteral("1|1")});
}

void TestSatConfig::classifyWithoutARowAsks()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    caixas.clear();
    // Both buttons are clicked with no current row in their lists. Each must ask for one, and
    // neither table may get a row.
    clicar(d, "pushButton");
    clicar(d, "pushButton_cred");
    QCOMPARE(caixas.texts(), (QStringList{QStringLiteral("Favor Selecionar um modo de pagamento!"),
                                          QStringLiteral("Favor Selecionar um modo de pagamento!")}));
    QCOMPARE(count("select count(*) from sat_modpag") + count("select count(*) from sat_cartoes"), 0);
}

void TestSatConfig::cardOperatorIsReplacedInPlace()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    auto *cartoes = w<QTableView>(d, "tableView_credcartao");
    auto *operadoras = w<QComboBox>(d, "comboBox_credenciadores");
    QCOMPARE(operadoras->itemText(0), QStringLiteral("Cielo"));
    const QString cartao = QStringLiteral("CARTÃO");
    // In this list the name is in column 3, one further than in the list of payment codes. The row
    // is picked again before the second click.
    cartoes->setCurrentIndex(cartoes->model()->index(linhaModo(cartoes, 3, cartao), 3));
    operadoras->setCurrentIndex(0);
    clicar(d, "pushButton_cred");
    cartoes->setCurrentIndex(cartoes->model()->index(linhaModo(cartoes, 3, cartao), 3));
    operadoras->setCurrentIndex(1);
    clicar(d, "pushButton_cred");
    // Mode 2 is CARTÃO and operator 2 is Rede. One row shows that the second choice took the place
    // of Cielo instead of being added to it.
    QCOMPARE(column(QStringLiteral("select concat(id_modopag, '|', id_cred) from sat_cartoes")),
             QStringList{QStringLiteral("2|2")});
    QCOMPARE(cartoes->model()->index(linhaModo(cartoes, 3, cartao), 4).data().toString(), QStringLiteral("Rede"));
}

// ---------------------------------------------------------------- IBPT

void TestSatConfig::ibptImportOfTheFixtureFile()
{
    MessageRecorder caixas;
    // A row that is not in the file. An import replaces the whole table, so this one must be gone
    // from the list compared below.
    QVERIFY(run(QStringLiteral("insert into sat_ncm (codigo) values ('antigo')")));
    // An item with an NCM that the file holds, so the last check can follow a new rate into the
    // item list.
    QVERIFY(run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, csosn, cst_pis, cst_cofins, ncm) "
                               "values (1, 0, 0, -9999, 1, 1, '21069090')")));
    SatConfig d(nullptr);
    {
        FileAnswer arquivo(QStringLiteral(GESTAO_SOURCE_DIR "/tests/satconfig/ibpt.csv"));
        clicar(d, "pushButton_csv");
        QCOMPARE(arquivo.requests.first().caption, QStringLiteral("Open CSV file"));
        QCOMPARE(arquivo.requests.first().filter, QStringLiteral("CSV (*.csv)"));
    }
    // Reading the file only fills the list of new rows; the database is not touched until the
    // import button is confirmed. The count of five takes in each line of the file.
    QCOMPARE(w<QTableView>(d, "tableView_ibptnovo")->model()->rowCount(), 5);
    caixas.clear();
    caixas.answerSim();
    clicar(d, "pushButton_importar");
    QVERIFY(caixas.sawText(QStringLiteral("Confirma importar nova tabela IBPT?")));
    QVERIFY(caixas.sawText(QStringLiteral("Tabela IBPT importada: 5 linhas.")));
    QCOMPARE(w<QProgressBar>(d, "progressBar_import")->value(), 100);
    // A text that is no number gives 0 in "ex" and "tipo" and NULL in the rates, and a line with
    // fewer fields leaves the rest empty. ifnull() is needed because concat_ws() would drop a NULL
    // without a trace.
    QCOMPARE(column(QStringLiteral(
                 "select concat_ws('|', codigo, ex, tipo, descricao, ifnull(round(nacionalfederal, 2), 'null'), "
                 "ifnull(round(estadual, 2), 'null'), vigenciafim, fonte) from sat_ncm order by codigo")),
             (QStringList{QStringLiteral("1001|0|1|Serviço curto|null|null||"),
                          QStringLiteral("21069090|0|0|Outras preparações alimentícias; pizzas|13.45|18.00|31/03/2022|"
                                         "IBPT/empresometro.com.br"),
                          QStringLiteral("22021000|0|0|Águas minerais|15.90|20.00|31/03/2022|IBPT/empresometro.com.br"),
                          QStringLiteral("22030000|1|0|Cervejas \"Pilsen\"|18.20|25.00|31/03/2022|"
                                         "IBPT/empresometro.com.br"),
                          QStringLiteral("codigo|0|0|descricao|null|null|vigenciafim|fonte")}));
    // Both lists follow: the stored table above, the item rates in the list.
    QCOMPARE(w<QTableView>(d, "tableView_ibpt")->model()->rowCount(), 5);
    QCOMPARE(w<QTableView>(d, "tableView_ibptnovo")->model()->rowCount(), 0);
    const QAbstractItemModel *itens = w<QTableView>(d, "tableView")->model();
    // Column 19 holds the entry's federal rate, found by its NCM. The 13.45 shows that the item
    // list was read again after the import.
    QCOMPARE(itens->index(linhaDe(d, QStringLiteral("PIZZA CALABRESA GRANDE")), 19).data().toDouble(), 13.45);
}

void TestSatConfig::ibptImportInBlocksWithProgress()
{
    MessageRecorder caixas;
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("grande.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 2500 lines with different codes, from 10000000 to 10002499. The number is chosen so that it
    // does not divide evenly into blocks of 1000.
    for (int i = 0; i < 2500; ++i)
        f.write(QStringLiteral("%1;;0;item %1;1.5;2;3;0;01/01/2022;31/03/2022;X;22.1.A;IBPT\n").arg(10000000 + i).toUtf8());
    // Closed before the dialog reads it, so that the buffered lines are in the file.
    f.close();
    SatConfig d(nullptr);
    {
        FileAnswer arquivo(caminho);
        clicar(d, "pushButton_csv");
    }
    QList<int> barra;
    // Connected just before the import, so values set earlier are not recorded. valueChanged is
    // emitted when the value really changes, so a block that moves nothing would not show here.
    connect(w<QProgressBar>(d, "progressBar_import"), &QProgressBar::valueChanged, this,
            [&barra](int v) { barra << v; });
    caixas.answerSim();
    clicar(d, "pushButton_importar");
    // Blocks of 1000 lines: 1000 of 2500 is 40 percent, 2000 is 80, and the last 500 bring it to
    // 100. Another block size changes this list.
    QCOMPARE(barra, (QList<int>{40, 80, 100}));
    QCOMPARE(count("select count(*) from sat_ncm"), 2500);
}

void TestSatConfig::ibptEmptyImportIsRefused()
{
    MessageRecorder caixas;
    QVERIFY(run(QStringLiteral("insert into sat_ncm (codigo) values ('21069090')")));
    SatConfig d(nullptr);
    caixas.clear();
    // No file was read, so there is nothing to confirm: the refusal is the only box. Since an
    // import replaces the table, going on here would have emptied it.
    clicar(d, "pushButton_importar");
    QCOMPARE(caixas.count(), 1);
    QVERIFY(caixas.sawText(QStringLiteral("Nenhuma linha para importar!")));
    QCOMPARE(count("select count(*) from sat_ncm"), 1);
}

void TestSatConfig::ibptFailingBlockKeepsTheOldTable()
{
    MessageRecorder caixas;
    QVERIFY(run(QStringLiteral("insert into sat_ncm (codigo, nacionalfederal) values ('21069090', 13.45), "
                               "('22021000', 15.9)")));
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("grande.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The refused code is at position 1200, in the second block of 1000. The first block is
    // already written when the failure comes, so this tells a rollback of the whole import from
    // one of the last block only.
    for (int i = 0; i < 1500; ++i)
        f.write(QStringLiteral("%1;;0;item;1;2;3;0\n").arg(i == 1200 ? QStringLiteral("recusar") : QString::number(i)).toUtf8());
    f.close();
    SatConfig d(nullptr);
    {
        FileAnswer arquivo(caminho);
        clicar(d, "pushButton_csv");
    }
    // Refuses the insert of that one code and lets the rest through.
    TestHelpers::RefuseWrites recusa(QStringLiteral("sat_ncm"), TestHelpers::RefuseWrites::Insert,
                                     QStringLiteral("NEW.codigo = 'recusar'"));
    QVERIFY(recusa.ok());
    caixas.answerSim();
    clicar(d, "pushButton_importar");
    QVERIFY(caixas.sawText(QStringLiteral("A tabela IBPT anterior foi mantida.")));
    // The two old rows are back and none of the first thousand new ones is left: emptying the
    // table and filling it belong to one transaction.
    QCOMPARE(column(QStringLiteral("select codigo from sat_ncm order by codigo")),
             (QStringList{QStringLiteral("21069090"), QStringLiteral("22021000")}));
    // The rows read stay for another try.
    QCOMPARE(w<QTableView>(d, "tableView_ibptnovo")->model()->rowCount(), 1500);
}

// ---------------------------------------------------------------- coupon folders

void TestSatConfig::couponFolderNeedsWriting()
{
    MessageRecorder caixas;
    SatConfig d(nullptr);
    // No folder is stored yet; the field shows the global the program is using. It is disabled, so
    // the path can only be changed through the folder dialog.
    QCOMPARE(w<QLineEdit>(d, "lineEdit_cupomdir")->text(), dir_cupom);
    QVERIFY(!w<QLineEdit>(d, "lineEdit_cupomdir")->isEnabled());
    QCOMPARE(w<QLabel>(d, "label_dircupom")->text(), dir_cupom);
    {
        // A folder that does not exist stands for one that cannot be written to. The choice is
        // accepted; the writing test comes when the folder is stored.
        FileAnswer pasta(m_dir.filePath(QStringLiteral("nao-existe")));
        clicar(d, "pushButton_findcupomdir");
    }
    caixas.clear();
    clicar(d, "pushButton_gravardir");
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Você não tem permissão para gravação nesse diretório!")});
    QString tag;
    QueryUtility::LerConfig(ConfigTag::DirCupom, &tag);
    QVERIFY(tag.isEmpty());

    const QString nova = m_dir.filePath(QStringLiteral("cupons2"));
    QDir().mkpath(nova);
    {
        FileAnswer pasta(nova);
        clicar(d, "pushButton_findcupomdir");
    }
    caixas.clear();
    clicar(d, "pushButton_gravardir");
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Diretório Gravado!")});
    QueryUtility::LerConfig(ConfigTag::DirCupom, &tag);
    QCOMPARE(tag, nova);
    // The right to write is tried with a real file, and that file stays in the folder afterwards.
    QVERIFY(QFile::exists(nova + QStringLiteral("/testeescrita.txt")));
    // The folder in use changes at the next start.
    QCOMPARE(dir_cupom, m_dir.filePath(QStringLiteral("cupons")));
}

void TestSatConfig::sendFolderRules()
{
    MessageRecorder caixas;
    {
        // No FileAnswer is set: without SAT the click must end at the box, before any folder is
        // asked for.
        SatConfig semSat(nullptr);
        caixas.clear();
        clicar(semSat, "pushButton_sendfindcupomdir");
        QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Essa máquina não tem SAT!")});
    }
    // The row is stored only now, so the first dialog really opened without SAT. The second one
    // loads the library as it opens.
    gravarConfig(1);
    SatConfig d(nullptr);
    QCOMPARE(libsat, 2);
    {
        // The coupon folder with a slash at its end. It must be seen as the same folder, so a
        // plain comparison of the two texts would not do.
        FileAnswer pasta(dir_cupom + QStringLiteral("/"));
        caixas.clear();
        clicar(d, "pushButton_sendfindcupomdir");
    }
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Diretório não pode ser o mesmo de gravação de Cupons!")});
    QVERIFY(w<QLabel>(d, "label_enviocupomdir")->text().isEmpty());

    // A folder inside the coupon folder is allowed; only the very same one is refused. Here
    // choosing it also stores it, with no second button as for the coupon folder.
    const QString dentro = dir_cupom + QStringLiteral("/envio");
    QDir().mkpath(dentro);
    {
        FileAnswer pasta(dentro);
        caixas.clear();
        clicar(d, "pushButton_sendfindcupomdir");
    }
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Diretório Gravado!")});
    QString tag;
    QueryUtility::LerConfig(ConfigTag::DirContador, &tag);
    QCOMPARE(tag, dentro);
    QCOMPARE(w<QLabel>(d, "label_enviocupomdir")->text(), dentro);
    QVERIFY(!w<QLabel>(d, "label_enviocupomdir")->isEnabled());
}

void TestSatConfig::accountantAddress_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("address") << "contador@escritorio.com.br" << true;
    // An empty text is a valid entry: it is how the address is taken out, and it is stored as
    // empty.
    QTest::newRow("empty clears it") << "" << true;
    QTest::newRow("no domain") << "contador@" << false;
    QTest::newRow("two addresses") << "a@b.com, c@d.com" << false;
}

void TestSatConfig::accountantAddress()
{
    QFETCH(QString, digitado);
    QFETCH(bool, aceito);
    MessageRecorder caixas;
    // An old address is stored first, so that a refused text can be seen to leave it in place
    // instead of clearing it.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::EmailContador, QStringLiteral("antigo@escritorio.com")));
    SatConfig d(nullptr);
    QCOMPARE(w<QLineEdit>(d, "lineEdit_email")->text(), QStringLiteral("antigo@escritorio.com"));
    w<QLineEdit>(d, "lineEdit_email")->setText(digitado);
    caixas.clear();
    clicar(d, "pushButton_2");
    QCOMPARE(caixas.texts(), QStringList{aceito ? QStringLiteral("Email gravado com sucesso!")
                                                : QStringLiteral("Email inválido!")});
    QString tag;
    QueryUtility::LerConfig(ConfigTag::EmailContador, &tag);
    QCOMPARE(tag, aceito ? digitado : QStringLiteral("antigo@escritorio.com"));
}

void TestSatConfig::calendarChoosesTheMonth()
{
    MessageRecorder caixas;
    // SAT is on and the accountant's folder is stored, so the month not chosen is the one thing
    // left to ask for.
    gravarConfig(1);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DirContador, m_dir.path()));
    SatConfig outro(nullptr);
    caixas.clear();
    clicar(outro, "pushButton_copiarcupons");
    QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Selecione o mês para copiar!")});
    auto *cal = w<QCalendarWidget>(outro, "calendarWidget_datacupons");
    QCOMPARE(cal->minimumDate(), QDate(2018, 1, 1));
    cal->setSelectedDate(QDate(2021, 12, 9));
    // setSelectedDate() does not emit clicked(), the signal a user's click sends, so it is emitted
    // here with the same date.
    emit cal->clicked(QDate(2021, 12, 9));
    // Any day stands for its whole month: the span runs from midnight on the first day to midnight
    // on the first day of the next one. December is used because the end must also move into the
    // next year, from 9 December 2021 to 01/01/2022.
    QCOMPARE(w<QLabel>(outro, "label_datainicio")->text(), QStringLiteral("Inicio: 01/12/2021 00:00:00"));
    QCOMPARE(w<QLabel>(outro, "label_datafinal")->text(), QStringLiteral("Fim   : 01/01/2022 00:00:00"));
}

// Supplies main() with an application object fit for widgets. The class is declared in this source
// file and not in a header, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestSatConfig)
#include "tst_satconfig.moc"
