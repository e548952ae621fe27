// The main dialog against the private MariaDB: the role table applied to the
// menu, user switching, the supervisor dialog, the nickname dialog and the
// settings actions of the "Painel" tab.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "catalogue/ligarcardapio.h"
#include "catalogue/promocao.h"
#include "checkout/modopag.h"
#include "checkout/retirartamref.h"
#include "customers/cadastrocliente.h"
#include "customers/cliente.h"
#include "customers/importarclientes.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/condominio.h"
#include "delivery/endereco.h"
#include "delivery/entrega.h"
#include "finance/aberturacaixa.h"
#include "finance/contasapagar.h"
#include "finance/fornecedor.h"
#include "finance/vales.h"
#include "online/ifood.h"
#include "online/moxaro.h"
#include "online/serviceapi.h"
#include "orders/confeccao.h"
#include "orders/showitens.h"
#include "printing/configprt.h"
#include "printing/impressoras.h"
#include "reports/analisevendas.h"
#include "reports/gestaobandeiras.h"
#include "reports/relatorios.h"
#include "sales/venda.h"
#include "settings/apelido.h"
#include "settings/configmesas.h"
#include "settings/estabelecimento.h"
#include "settings/senhausuario.h"
#include "shell/login.h"
#include "shell/principal.h"
#include "stock/consumivel.h"
#include "stock/definirestoque.h"
#include "stock/entrada.h"
#include "stock/mostrarestoque.h"
#include "stock/relacionaritensconsumo.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpServer>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QJsonArray>
#include <QtTest>
#include <functional>
#include <optional>

using TestHelpers::answerPassWord;
using TestHelpers::child;

namespace {
// The workstation name the tests give this machine. Rows that belong to a workstation, such as
// nicknames and printers, are inserted under it, so the results do not depend on the real host
// name.
const QString kHost = QStringLiteral("balcao02");

// Inserts a user whose password is stored as a hash, the form the login dialogs check against.
// Returns the new id, or 0 when the insert fails. As 0 is also the id of "nobody logged in", a
// comparison with user_id after a login shows a failed insert as well. The email column is where
// the dialogs take the user's Telegram id from.
int addUser(const QString &username, const QString &nome, int tipo, const QString &senha, int ativo = 1,
            const QString &email = QString())
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into usuario (username, nome, email, password, fone, tipo, data, ativo) "
                             "values (:u, :n, :e, :p, '', :t, 0, :a)"));
    q.bindValue(QStringLiteral(":u"), username);
    q.bindValue(QStringLiteral(":n"), nome);
    q.bindValue(QStringLiteral(":e"), email);
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(senha));
    q.bindValue(QStringLiteral(":t"), tipo);
    q.bindValue(QStringLiteral(":a"), ativo);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// Puts a user into the session globals without a login and without a row in the database. The main
// dialog reads them while it is constructed, so call this first. For a dialog that already exists,
// Acesso() has to follow, as in clothingShop().
void setUser(int id, int tipo, const QString &login = QStringLiteral("alguem"))
{
    user_id = id;
    user_tipo = tipo;
    user_logado = login;
    user_nome = login;
}

// The role table as the shop runs it. Letters: A ADMIN, G GERENTE, C CAIXA,
// O OPERADOR, E ENTREGADOR, K COZINHA, W GARÇOM.
const QList<QPair<QString, QString>> kTable = {
    {"pushButton", "A"},
    {"pushButton_configloja", "A"},
    {"pushButton_analisevendas", "AG"},
    {"pushButton_impressoras", "AG"},
    {"pushButton_cadastroendereco_2", "AG"},
    {"pushButton_contasapagar", "AG"},
    {"pushButton_aberturacaixa", "AG"},
    {"pushButton_modopag", "A"},
    {"pushButton_configsat", "AG"},
    {"pushButton_apelidos", "AGEK"},
    {"pushButton_bandeiras", "AG"},
    {"pushButton_ifood", "AG"},
    {"pushButton_cupons", "AG"},
    {"pushButton_cadastrarmenu", "A"},
    {"pushButton_precoitem", "AG"},
    {"pushButton_produto", "A"},
    {"pushButton_montarcardapio", "A"},
    {"pushButton_submenu", "A"},
    {"pushButton_entrega", "A"},
    {"pushButton_condominio", "A"},
    {"pushButton_novasruas", "AG"},
    {"pushButton_relatorios", "AG"},
    {"pushButton_consumiveis", "AG"},
    {"pushButton_relacionaritens", "AG"},
    {"pushButton_definirestoque", "AG"},
    {"pushButton_mostrarcontrolados", "AG"},
    {"pushButton_venda", "AGCOW"},
    {"pushButton_ligar", "AGCOW"},
    {"pushButton_moxaro", "AG"},
    {"pushButton_promocao", "AG"},
    {"pushButton_entrada", "AG"},
    {"pushButton_percvenda", "AG"},
    {"pushButton_configprt", "AG"},
    {"pushButton_importaclientes", "AG"},
    {"pushButton_defMesas", "AGCOEKW"},
    // The shop-wide settings of the panel: a cashier or an operator with a
    // manager's password, the floor and the kitchen never.
    {"pushButton_logAuditoria", "AGCO"},
    {"lineEdit_msgTicket", "AGCO"},
    {"pushButton_msgTicket", "AGCO"},
    {"checkBox_auditoria", "AGCO"},
    {"pushButton_teste", "AGCOEKW"},
    {"pushButton_vales", "AGCOEKW"},
    {"pushButton_ifoodplay", "AGCOEKW"},
    {"pushButton_ifoodstop", "AGCOEKW"},
    {"pushButton_cadastrocontacliente", "AG"},
};

// Turns one role bit into its letter in kTable. For 0, or for several bits at once, it returns
// '?', which stands in no row of the table, so nothing is expected to be permitted.
QChar roleLetter(int tipo)
{
    switch (tipo) {
    case Role::Admin: return QLatin1Char('A');
    case Role::Gerente: return QLatin1Char('G');
    case Role::Caixa: return QLatin1Char('C');
    case Role::Operador: return QLatin1Char('O');
    case Role::Entregador: return QLatin1Char('E');
    case Role::Cozinha: return QLatin1Char('K');
    case Role::Garcom: return QLatin1Char('W');
    }
    return QLatin1Char('?');
}

// Answers the dialogs of type T that open while the object lives, and count() tells how many there
// were. The tests give it a block of its own, so that it serves only the step inside that block.
template <typename T>
using ModalDriver = EveryModal<T>;

} // namespace

// The tests share one database and the program's session globals, and init() brings both back to a
// known state. Most tests set the user, build a Principal and press a button. Such a click does
// not return while the dialog it opens is running, so the answer is always prepared before the
// click and the checks on the dialog run inside that answer.
class TestPrincipal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roleTable_data();
    void roleTable();
    void firstRunAdministrator();
    void firstRunAdministratorHandsOver();
    void clothingShop();
    void startUpValues();
    void shopWithoutRecordGetsOneWithOneCopy();
    void paymentModesStopAtSixteen();
    void paymentModesButtonOpensDialog();
    void openingFloatButtonOpensDialog();
    void escapeAsksBeforeLeaving();
    void deliveryAreaButtonOpensDialog();
    void newStreetsButtonOpensLookup();
    void condominiumButtonOpensRegister();
    void ifoodButtonOpensSettings();
    void onlineOrdersButtonFollowsTheChannelSettings_data();
    void onlineOrdersButtonFollowsTheChannelSettings();
    void promotionsAndPauseButtonsOpenTheirDialogs();
    void financeButtonsOpenTheirDialogs_data();
    void financeButtonsOpenTheirDialogs();
    void customerImportAndOldAccountButtonsOpenTheirDialogs();
    void addressEditorOpensTheCustomerDialog();
    void kitchenUserGetsNoSalesScreen();
    void cashierStartsOnTheSalesScreen();
    void reducedCartScreenOpens();
    void nonAdminStartsMinimised();

    void switchCancelledDeniesEverything();
    void switchToAnotherUser();
    void printingFollowsTheWorkstation_data();
    void printingFollowsTheWorkstation();
    void switchFromCashierToManager();
    void senhaUsuarioRemembersRole();
    void senhaUsuarioWrongPassword();

    void passWordLists();
    void passWordAnswers_data();
    void passWordAnswers();

    void apelido();
    void shopSettingsButtons();

    void auditSwitch_data();
    void auditSwitch();
    void auditFolder();
    void ticketMessage();
    void shopSettingsNeedAManager_data();
    void shopSettingsNeedAManager();
    void alarmTest();
    void serviceTest_data();
    void serviceTest();
    void telegramCadastroIsKeptAndAnswered();
    void lowStockReport_data();
    void lowStockReport();
    void lowStockReportFromStockListSettings();
    void stockButtonsOpenTheirScreens();
    void reportButtonsOpenTheirScreens();
    void closingRunsNoneOfItsTicks();

private:
    // Compares each widget of kTable with what the role may use. The dialog is passed in because
    // some tests call this while it is still running modally.
    void checkGating(Principal &p, int tipo);

    TestDatabase m_db;
    QTemporaryDir m_dir;
};

// The order matters: the settings path is set before the first setting is written, and the
// connection file lies in the temporary folder before that becomes the current folder. The host
// name is fixed last, but still before any dialog is built.
void TestPrincipal::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // The cost of a PBKDF2 hash grows with this count. The tests hash a password for each user
    // they add and again for each login they try, so the count bears directly on how long the run
    // takes.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    QDir::setCurrent(m_dir.path());
    Workstation::setHostName(kHost);
}

// The dialogs write the session globals, and these outlive the dialogs. Each test therefore starts
// with nobody logged in, no audit and the first role preselected.
void TestPrincipal::init()
{
    // Only the tables that most tests touch are emptied here. Tests that fill others, such as the
    // printers, the stock or the online channels, clear those themselves.
    QVERIFY(m_db.clear({QStringLiteral("usuario"), QStringLiteral("nickname"), QStringLiteral("auditoria"),
                        QStringLiteral("config"), QStringLiteral("loja"), QStringLiteral("modo_pag")}));
    // The first-tick start screen is tested on its own.
    flagentrada = false;
    user_logado.clear();
    user_nome.clear();
    user_id = 0;
    user_tipo = 0;
    TelegramID.clear();
    // True would mark the first run, where the administrator has no sales screen. Left over from
    // such a test, it would change the permissions in the next one.
    users = false;
    // A cancelled user switch leaves this false, and then nobody is asked to log in.
    // kitchenUserGetsNoSalesScreen() depends on being asked.
    flaguser = true;
    // This is the index of the role the user switch shows first, here 0 for the administrator.
    // Tests that type only a password rely on it: with the wrong role preselected the user would
    // not be in the list.
    tipo_funcao = 0;
    auditoria = false;
    logAuditoria.clear();
    nickname.clear();
    ifood_testalarm = false;
}

// Runs after each test, also after one that a failed check ended early, so no message answerer is
// carried into the next test.
void TestPrincipal::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
}

// Checks the property that holds the decision as well as the widget's enabled state, because a
// widget can be permitted and still be disabled by something else. A failed check leaves only this
// function, not the test that called it.
void TestPrincipal::checkGating(Principal &p, int tipo)
{
    const QChar letter = roleLetter(tipo);
    for (const auto &row : kTable) {
        QWidget *w = p.findChild<QWidget *>(row.first);
        QVERIFY2(w, qPrintable(row.first));
        // Both conditions are needed: with user_id 0 everything is denied, whatever role is passed
        // in.
        const bool expected = user_id != 0 && row.second.contains(letter);
        const QVariant permitted = w->property(Principal::permittedProperty());
        // A property that was never set gives an invalid value that converts to false. Without
        // this check a widget the dialog forgot would pass as correctly denied.
        QVERIFY2(permitted.isValid(), qPrintable(row.first));
        QVERIFY2(permitted.toBool() == expected, qPrintable(QStringLiteral("%1 for %2").arg(row.first).arg(tipo)));
        QVERIFY2(w->isEnabled() == expected,
                 qPrintable(QStringLiteral("%1 enabled for %2").arg(row.first).arg(tipo)));
    }
    // Never gated: the user switch, and the kitchen screen, which is the
    // kitchen's only way to its orders.
    QVERIFY(p.findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario"))->isEnabled());
    QVERIFY(p.findChild<QPushButton *>(QStringLiteral("pushButton_cozinha"))->isEnabled());
}

// One row per role: the position in funcao is the number of the role's bit, so index 0 gives tipo
// 1, index 2 gives 4 and index 6 gives 64.
void TestPrincipal::roleTable_data()
{
    QTest::addColumn<int>("tipo");
    for (int i = 0; i < funcao.size(); ++i)
        QTest::newRow(qPrintable(funcao.at(i))) << (1 << i);
}

// Takes the real way in, from the login dialog to the main dialog, where the other tests set the
// globals by hand. The click on the login button runs the main dialog modally, so the checks are
// made in the driver, and closing the dialog there is what lets the click return.
void TestPrincipal::roleTable()
{
    QFETCH(int, tipo);
    MessageRecorder messages;
    const int id = addUser(QStringLiteral("usuario%1").arg(tipo), QStringLiteral("Fulano"), tipo, QStringLiteral("x"));
    Login login;
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(QStringLiteral("usuario%1").arg(tipo));
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("x"));
    // If the login were refused, no main dialog would open, no check in the driver would run, and
    // the test would pass without having tested anything. This flag prevents that.
    bool seen = false;
    {
        ModalDriver<Principal> driver([&](Principal *p) {
            seen = true;
            checkGating(*p, tipo);
            QCOMPARE(p->findChild<QLabel *>(QStringLiteral("label_nomeuser"))->text(),
                     QStringLiteral("usuario%1").arg(tipo));
            // Turns the role bit back into its position: tipo 4 has two trailing zero bits, so the
            // label must show funcao.at(2).
            QCOMPARE(p->findChild<QLabel *>(QStringLiteral("label_status"))->text(), funcao.at(qCountTrailingZeroBits(uint(tipo))));
            // Food shop: the customer file button is hidden for every role.
            QVERIFY(p->findChild<QPushButton *>(QStringLiteral("pushButton_cadastrocontacliente"))->isHidden());
            p->close();
        });
        login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
    }
    QVERIFY(seen);
    QCOMPARE(user_id, id);
}

// On a first run the administrator gets what the role table gives an ADMIN, except the sales
// screen. The user is set by hand with id 1 and has no row in the database.
void TestPrincipal::firstRunAdministrator()
{
    MessageRecorder messages;
    users = true;
    setUser(1, Role::Admin, QStringLiteral("usuario"));
    Principal p;
    for (const auto &row : kTable) {
        // This is the expected value: the row must contain A, and pushButton_venda is left out
        // although its row contains A too.
        const bool expected = row.second.contains(QLatin1Char('A')) && row.first != QLatin1String("pushButton_venda");
        QVERIFY2(p.findChild<QWidget *>(row.first)->property(Principal::permittedProperty()).toBool() == expected,
                 qPrintable(row.first));
    }
}

// The first-run administrator registers the owner and hands the workstation
// over through "Trocar Usuário": the owner sells in the same run.
void TestPrincipal::firstRunAdministratorHandsOver()
{
    MessageRecorder messages;
    users = true;
    setUser(1, Role::Admin, QStringLiteral("usuario"));
    Principal p;
    auto *venda = p.findChild<QPushButton *>(QStringLiteral("pushButton_venda"));
    QVERIFY(!venda->isEnabled());
    // The owner is added while the main dialog is already open, so the user switch has to read the
    // users when it is opened.
    const int id = addUser(QStringLiteral("dono"), QStringLiteral("Dono da Loja"), Role::Admin, QStringLiteral("d1"));
    {
        // Only the password is typed. The switch opens on role index 0, the administrator, and the
        // owner is the one user with that role.
        ModalDriver<SenhaUsuario> driver([](SenhaUsuario *d) {
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("d1"));
            d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario"))->click();
    }
    QCOMPARE(user_id, id);
    QVERIFY(!users);
    // The role is ADMIN before and after the switch, so the role table cannot be what enables the
    // button. It is the first-run flag, which the switch has cleared.
    QVERIFY(venda->isEnabled());
}

// The kind of shop is a setting the dialog reads while it is built, so it is written first. Value
// 1 shows the customer file button, renames the menu texts to catalogue ones and hides four
// buttons.
void TestPrincipal::clothingShop()
{
    MessageRecorder messages;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TipoLoja, QStringLiteral("1")));
    setUser(5, Role::Gerente);
    Principal p;
    auto *cliente = p.findChild<QPushButton *>(QStringLiteral("pushButton_cadastrocontacliente"));
    // The dialog is never shown, so isVisible() would be false for each of its widgets. isHidden()
    // tells whether this one was hidden on purpose.
    QVERIFY(!cliente->isHidden());
    QVERIFY(cliente->property(Principal::permittedProperty()).toBool());
    QCOMPARE(p.findChild<QPushButton *>(QStringLiteral("pushButton_montarcardapio"))->text(),
             QStringLiteral("Montar Catálogo"));
    auto *tabs = p.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Configurar Catálogo"));
    for (const char *hidden : {"pushButton_cozinha", "pushButton_qtdeinsumos", "pushButton_relacionaritens",
                               "pushButton_consumiveis"})
        QVERIFY2(p.findChild<QPushButton *>(QLatin1String(hidden))->isHidden(), hidden);

    setUser(6, Role::Caixa);
    // Applies the role table again for the user just set, on the same dialog. The customer file's
    // row is "AG", so a cashier must lose the button a manager had.
    p.Acesso();
    QVERIFY(!cliente->property(Principal::permittedProperty()).toBool());
}

// A shop database without its shop record (never saved in the settings)
// gets one at the start, and its receipts count one copy, as the settings
// form shows, not 0.
void TestPrincipal::shopWithoutRecordGetsOneWithOneCopy()
{
    MessageRecorder messages;
    QVERIFY(m_db.exec(QStringLiteral("delete from atualizacao where numero=350")));
    // The global outlives the dialogs, and startUpValues(), which runs earlier, leaves it at 2.
    // Starting from 0 proves that the 1 checked below comes from this start.
    NumVias = 0;
    setUser(2, Role::Admin);
    Principal p;
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from loja")).toInt(), 1);
    // concat_ws leaves out null columns, so a column without a value would shorten the string. The
    // comparison therefore also proves that all four columns were filled.
    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws('|', numvias, qte_mesas, taxa_servico, config) from loja"))
                 .toString(),
             QStringLiteral("1|0|0|0"));
    QCOMPARE(NumVias, 1);
}

// Gives each start-up setting a value of its own, in the shop record, the nickname table or the
// configuration tags, then builds the dialog and looks for the values in the globals and on the
// screen. All rows must be there first, because the constructor does the loading.
void TestPrincipal::startUpValues()
{
    MessageRecorder messages;
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into loja (nome, endereco, numero, fone, cnpj, site, config, qte_mesas, imprimecupom, numvias, "
        "taxaextra_condo, taxa_servico, valcouvert, ligacouvert) values ('Pizzaria Boa', 'Rua A', '10', "
        "'1133334444', '123', 'token-em-claro', 6, 12, 1, 2, 3.5, 10, '7.50', 1)")));
    QVERIFY(m_db.exec(QStringLiteral("insert into nickname (hostname, apelido) values ('%1', 'Balcão')").arg(kHost)));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ModoSpooler, QStringLiteral("2")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrtSysNcol, QStringLiteral("0")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Consignacao, QStringLiteral("1")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Auditoria, QStringLiteral("1")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::MsgTicket, QStringLiteral("Volte sempre")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SatLayout, QStringLiteral("0.08")));
    setUser(2, Role::Admin);
    Principal p;
    QCOMPARE(hostname, kHost);
    QCOMPARE(NomeRestaurante, QStringLiteral("Pizzaria Boa"));
    // Street and number are two columns that are joined with a comma and no space.
    QCOMPARE(endRestaurante, QStringLiteral("Rua A,10"));
    QCOMPARE(Qtde_mesas, 12);
    QVERIFY(ImprimirCupom);
    QCOMPARE(NumVias, 2);
    QCOMPARE(config, 6);
    QCOMPARE(taxa_servico, 10.0f);
    // Amounts are compared as whole cents: the 3.5 of the record becomes 350, and the text '7.50'
    // of the cover charge below becomes 750.
    QCOMPARE(taxaextra_condo, Money::fromCents(350));
    QCOMPARE(ValorCouvert, Money::fromCents(750));
    QVERIFY(LigaCouvert);
    QCOMPARE(TokenTelegram, QStringLiteral("token-em-claro"));
    QCOMPARE(nickname, QStringLiteral("Balcão"));
    QCOMPARE(modoSpooler, 2);
    QCOMPARE(prtSysNcol, 0);
    QVERIFY(consignacao);
    QVERIFY(auditoria);
    QCOMPARE(msgTicket, QStringLiteral("Volte sempre"));
    QCOMPARE(satXML, QStringLiteral("0.08"));
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("label_modoSpooler"))->text(), QStringLiteral("Spooler->Broker"));
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("label_nickname"))->text(), QStringLiteral("Balcão"));
    QCOMPARE(p.findChild<QLineEdit *>(QStringLiteral("lineEdit_msgTicket"))->text(), QStringLiteral("Volte sempre"));
    QVERIFY(p.findChild<QCheckBox *>(QStringLiteral("checkBox_auditoria"))->isChecked());
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("label_ifoodalarm"))->text(), QStringLiteral("Alarme OFF"));
    auto *tabs = p.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    // An administrator starts on the "Admin" tab with the dialog at normal size.
    // nonAdminStartsMinimised() covers the other case.
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Admin"));
    QVERIFY(!p.isMinimized() && !(p.windowState() & Qt::WindowMinimized));
    QVERIFY(messages.titles().contains(QStringLiteral("Iniciando")));
    // The row exists only if the audit setting was loaded before the start was logged. init() has
    // emptied the table, so exactly one row is expected.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from auditoria where descricao='Start'")).toInt(), 1);
}

// Inserts eighteen active payment modes, two more than the arrays are to take. The start must stop
// at the last slot, since a write beyond it would run over other memory.
void TestPrincipal::paymentModesStopAtSixteen()
{
    MessageRecorder messages;
    // Each mode gets a bit of its own: M0 has mask 1, M4 has 16 and M17 has 131072. Name and mask
    // follow from the index, which lets the loop at the end check both arrays.
    for (int i = 0; i < 18; ++i)
        QVERIFY(m_db.exec(QStringLiteral("insert into modo_pag (modo_pagamento, mask, ativo) values ('M%1', %2, 1)")
                              .arg(i)
                              .arg(1 << i)));
    QVERIFY(m_db.exec(QStringLiteral("insert into modo_pag (modo_pagamento, mask, ativo) values ('OFF', 7, 0)")));
    setUser(2, Role::Admin);
    Principal p;
    // Name and mask must sit at the same index in the two arrays. The loop ends at kMaxModosPag,
    // so M16 and M17 are not looked for.
    for (int i = 0; i < kMaxModosPag; ++i) {
        QCOMPARE(modos_pag[i], QStringLiteral("M%1").arg(i));
        QCOMPARE(indice_pag[i], 1 << i);
    }
}

void TestPrincipal::paymentModesButtonOpensDialog()
{
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    auto *button = p.findChild<QPushButton *>(QStringLiteral("pushButton_modopag"));
    QVERIFY(button->isEnabled());
    bool opened = false;
    // Must stand before the click. The click runs the dialog and returns only once it is closed,
    // so an answer registered afterwards would come too late. The other button tests follow the
    // same order.
    whenModal<ModoPag>([&](ModoPag *d) {
        opened = true;
        d->close();
    });
    button->click();
    // The flag is set inside the answer, so it stays false when the click opens nothing or opens a
    // dialog of another type.
    QVERIFY(opened);
}

// Besides the opening, this checks what the dialog lists: the one cashier in the database, shown
// by full name in column 1 and not by login.
void TestPrincipal::openingFloatButtonOpensDialog()
{
    MessageRecorder messages;
    addUser(QStringLiteral("cx"), QStringLiteral("Carla Caixa"), Role::Caixa, QStringLiteral("1"));
    setUser(2, Role::Gerente);
    Principal p;
    auto *button = p.findChild<QPushButton *>(QStringLiteral("pushButton_aberturacaixa"));
    QVERIFY(button->isEnabled());
    QStringList nomes;
    whenModal<AberturaCaixa>([&](AberturaCaixa *d) {
        // The model is read while the dialog is open, and the names are copied into a list that
        // outlives it.
        QAbstractItemModel *m = d->findChild<QTableView *>(QStringLiteral("tableView_caixa"))->model();
        for (int r = 0; r < m->rowCount(); ++r)
            nomes << m->index(r, 1).data().toString();
        d->close();
    });
    button->click();
    QCOMPARE(nomes, QStringList{QStringLiteral("Carla Caixa")});
}

void TestPrincipal::escapeAsksBeforeLeaving()
{
    MessageRecorder messages;
    addUser(QStringLiteral("cx"), QStringLiteral("Carla Caixa"), Role::Caixa, QStringLiteral("1"));
    setUser(2, Role::Gerente);
    Principal p;
    p.show();
    // The key presses and the isVisible() checks need the dialog on the screen. Most other tests
    // never show it.
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    messages.clear(); // the start-up notice

    // Escape on a dialog the main dialog opened closes that dialog only.
    bool fechou = false;
    whenModal<AberturaCaixa>([&](AberturaCaixa *d) {
        QTest::keyClick(d, Qt::Key_Escape);
        // Taken inside the answer, right after the key press, so it tells that Escape itself
        // closed the dialog.
        fechou = !d->isVisible();
    });
    p.findChild<QPushButton *>(QStringLiteral("pushButton_aberturacaixa"))->click();
    QVERIFY(fechou);
    QCOMPARE(messages.count(), 0);
    QVERIFY(p.isVisible());

    // On the main dialog it asks, and "Não" keeps the program.
    messages.answerNao();
    QTest::keyClick(&p, Qt::Key_Escape);
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Fechar Sistema")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma sair do sistema?")});
    QVERIFY(p.isVisible());

    messages.answerSim();
    QTest::keyClick(&p, Qt::Key_Escape);
    // The recorder was not cleared after the first question, so 2 means that each Escape asked
    // exactly once.
    QCOMPARE(messages.count(), 2);
    QVERIFY(!p.isVisible());
    // Leaving with Escape ends the dialog as rejected, and whoever ran it can tell that from its
    // result.
    QCOMPARE(p.result(), int(QDialog::Rejected));
}

void TestPrincipal::deliveryAreaButtonOpensDialog()
{
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    auto *button = p.findChild<QPushButton *>(QStringLiteral("pushButton_entrega"));
    QVERIFY(button->isEnabled());
    bool opened = false;
    whenModal<Entrega>([&](Entrega *d) {
        // No parent and yet modal: the dialog is a window of its own, but the main dialog takes no
        // input while it is open. Several of the button tests below check the same pair.
        opened = d->parentWidget() == nullptr && d->isModal();
        d->close();
    });
    button->click();
    QVERIFY(opened);
}

void TestPrincipal::newStreetsButtonOpensLookup()
{
    MessageRecorder messages;
    setUser(2, Role::Gerente);
    Principal p;
    auto *button = p.findChild<QPushButton *>(QStringLiteral("pushButton_novasruas"));
    QVERIFY(button->isEnabled());
    bool opened = false;
    // The marks stand for "not read". The lookup should open with both fields empty, and had the
    // strings started empty, the comparisons would hold even if the answer never ran.
    QString cidade = QStringLiteral("-"), busca = QStringLiteral("-");
    whenModal<CadastrarNovaRua>([&](CadastrarNovaRua *d) {
        opened = d->parentWidget() == nullptr && d->isModal();
        cidade = d->findChild<QComboBox *>(QStringLiteral("comboBox_cidade"))->currentText();
        busca = d->findChild<QLineEdit *>(QStringLiteral("lineEdit_cep"))->text();
        d->close();
    });
    button->click();
    QVERIFY(opened);
    QCOMPARE(cidade, QString());
    QCOMPARE(busca, QString());
}

// A view that was given no model returns a null pointer, so the check means more than a list with
// no rows: nothing has been put into the view at all.
void TestPrincipal::condominiumButtonOpensRegister()
{
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    auto *button = p.findChild<QPushButton *>(QStringLiteral("pushButton_condominio"));
    QVERIFY(button->isEnabled());
    bool opened = false;
    whenModal<Condominio>([&](Condominio *d) {
        // Nothing is listed until the operator asks.
        opened = d->parentWidget() == nullptr && d->isModal()
            && d->findChild<QTableView *>(QStringLiteral("tableView_condominio"))->model() == nullptr;
        d->close();
    });
    button->click();
    QVERIFY(opened);
}

// The manager's role is enough here, as the button's row in kTable is "AG". Opening and having no
// parent are kept in two flags, so a failure tells which of them went wrong.
void TestPrincipal::ifoodButtonOpensSettings()
{
    MessageRecorder messages;
    setUser(2, Role::Gerente);
    Principal p;
    auto *button = p.findChild<QPushButton *>(QStringLiteral("pushButton_ifood"));
    QVERIFY(button->isEnabled());
    bool opened = false, topLevel = false;
    whenModal<iFood>([&](iFood *d) {
        opened = true;
        topLevel = d->parentWidget() == nullptr;
        d->close();
    });
    button->click();
    QVERIFY(opened);
    QVERIFY(topLevel);
}

// The column holds the name of the button that opens the channel's settings. The test also uses it
// to choose the dialog to fill in and the table to read back.
void TestPrincipal::onlineOrdersButtonFollowsTheChannelSettings_data()
{
    QTest::addColumn<QString>("canal");
    QTest::newRow("iFood") << QStringLiteral("pushButton_ifood");
    QTest::newRow("loja online") << QStringLiteral("pushButton_moxaro");
}

// The sales screen's "Pedido Online" is for the workstation an online
// channel names. Naming this one in the channel's settings lights it at the
// next opening of the sales screen, without a new login.
void TestPrincipal::onlineOrdersButtonFollowsTheChannelSettings()
{
    QFETCH(QString, canal);
    // Neither table is cleared by init(), and a workstation named there by another test would
    // light the button before this test has named one.
    QVERIFY(m_db.clear({QStringLiteral("ifood"), QStringLiteral("moxaro")}));
    MessageRecorder messages;
    setUser(2, Role::Admin);
    // A shop without the web shop's account: the button follows the
    // channels' workstations on every tick of the sales screen.
    localOnly = true;
    Moxaro_ID = 0;
    ifood_hostname.clear();
    moxaroHost.clear();
    Principal p;
    QCOMPARE(hostname, kHost);

    // Opens the sales screen, reads the state of its online button and closes it again. An empty
    // result means the screen never opened, which a plain false could not tell from a disabled
    // button.
    auto botaoNaVenda = [&p]() {
        bool aberta = false, habilitado = false;
        whenModal<Venda>([&](Venda *v) {
            aberta = true;
            // Runs the screen's own tick at once, so the test need not wait for a timer before it
            // reads the button.
            QMetaObject::invokeMethod(v, "SearchItem");
            habilitado = child<QPushButton>(v, "pushButton_atendonline")->isEnabled();
            v->close();
        });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_venda"))->click();
        return aberta ? std::optional<bool>(habilitado) : std::nullopt;
    };
    // The starting point: no channel names a workstation, so the button is off. Without this the
    // final true would not prove that the settings dialog made the difference.
    QCOMPARE(botaoNaVenda(), std::optional<bool>(false));

    bool gravou = false;
    if (canal == QLatin1String("pushButton_ifood")) {
        whenModal<iFood>([&gravou](iFood *d) {
            for (const char *campo : {"lineEdit_clientid", "lineEdit_clientsecret", "lineEdit_username",
                                      "lineEdit_password", "lineEdit_merchantid"})
                child<QLineEdit>(d, campo)->setText(QStringLiteral("x"));
            auto *estacao = child<QComboBox>(d, "comboBox_hostname");
            // This dialog's list is searched by the text it shows, the other channel's by the data
            // behind the entry. If the host were missing from the list, the index would be -1 and
            // nothing would be selected.
            estacao->setCurrentIndex(estacao->findText(kHost));
            child<QPushButton>(d, "pushButton_salvar")->click();
            gravou = true;
            d->close();
        });
    } else {
        whenModal<Moxaro>([&gravou](Moxaro *d) {
            auto *estacao = child<QComboBox>(d, "comboBox_hostname");
            estacao->setCurrentIndex(estacao->findData(kHost));
            child<QLineEdit>(d, "lineEdit_username")->setText(QStringLiteral("loja"));
            child<QPushButton>(d, "pushButton_gravar")->click();
            // There is no close() here as there is in the other branch: a successful save closes
            // this dialog by itself, and that is what lets the click below return.
            gravou = true;
        });
    }
    p.findChild<QPushButton *>(canal)->click();
    QVERIFY(gravou);
    const QString tabela = canal == QLatin1String("pushButton_ifood") ? QStringLiteral("ifood") : QStringLiteral("moxaro");
    // Reads the workstation back from the channel's own table, so a later failure can be placed:
    // either the save or the sales screen.
    QCOMPARE(m_db.scalar(QStringLiteral("select hostname from %1").arg(tabela)).toString(), kHost);
    QVERIFY2(!messages.texts().contains(QStringLiteral("Erro na gravação de dados!")),
             qPrintable(messages.texts().join(QLatin1Char('|'))));

    // Same main dialog and same user as before. Only the settings have changed, so a new opening
    // of the sales screen must be enough.
    QCOMPARE(botaoNaVenda(), std::optional<bool>(true));

    // init() does not reset these globals, and the tests that open the sales screen later would
    // otherwise still find a channel on this workstation.
    localOnly = false;
    ifood_hostname.clear();
    moxaroHost.clear();
    ifood_ativo = false;
}

// The second half uses the same flag again and sets it back to false first. Otherwise the first
// dialog's success would hide a second button that opens nothing.
void TestPrincipal::promotionsAndPauseButtonsOpenTheirDialogs()
{
    MessageRecorder messages;
    setUser(2, Role::Gerente);
    Principal p;
    auto *promocao = p.findChild<QPushButton *>(QStringLiteral("pushButton_promocao"));
    QVERIFY(promocao->isEnabled());
    bool opened = false;
    whenModal<Promocao>([&](Promocao *d) {
        opened = d->parentWidget() == nullptr && d->isModal();
        d->close();
    });
    promocao->click();
    QVERIFY(opened);

    auto *ligar = p.findChild<QPushButton *>(QStringLiteral("pushButton_ligar"));
    QVERIFY(ligar->isEnabled());
    opened = false;
    whenModal<LigarCardapio>([&](LigarCardapio *d) {
        opened = d->parentWidget() == nullptr && d->isModal();
        d->close();
    });
    ligar->click();
    QVERIFY(opened);
}

// The last column tells whether the dialog is to open. The button for the advances is enabled for
// each role, so the refusal for an operator can only come after the click, when a supervisor's
// password is asked for.
void TestPrincipal::financeButtonsOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("abre");
    QTest::newRow("advances, cashier") << QStringLiteral("pushButton_vales") << int(Role::Caixa) << true;
    QTest::newRow("advances, manager") << QStringLiteral("pushButton_vales") << int(Role::Gerente) << true;
    QTest::newRow("advances, operator without a supervisor") << QStringLiteral("pushButton_vales")
                                                             << int(Role::Operador) << false;
    QTest::newRow("bills") << QStringLiteral("pushButton_contasapagar") << int(Role::Gerente) << true;
    QTest::newRow("suppliers") << QStringLiteral("pushButton_cadastroendereco_2") << int(Role::Admin) << true;
}

void TestPrincipal::financeButtonsOpenTheirDialogs()
{
    QFETCH(QString, botao);
    QFETCH(int, tipo);
    QFETCH(bool, abre);
    MessageRecorder messages;
    setUser(2, tipo);
    Principal p;
    auto *button = p.findChild<QPushButton *>(botao);
    QVERIFY(button->isEnabled());
    // Drops the start-up notice, so that the first recorded message is the refusal the end of the
    // test looks at.
    messages.clear();
    // The answers are stored and may outlive this function if their dialog never opens. They share
    // ownership of the flag, so it stays valid for as long as one of them exists.
    auto aberto = std::make_shared<bool>(false);
    const auto fecha = [aberto](QDialog *d) {
        *aberto = d->parentWidget() == nullptr && d->isModal();
        d->close();
    };
    // Exactly one answer is prepared, for the dialog this row should lead to. In the refused row
    // that is the password dialog, and cancelling it has to count as a wrong password.
    if (!abre)
        whenModal<PassWord>([](PassWord *d) { d->reject(); });
    else if (botao == QLatin1String("pushButton_vales"))
        whenModal<Vales>(fecha);
    else if (botao == QLatin1String("pushButton_contasapagar"))
        whenModal<ContasaPagar>(fecha);
    else
        whenModal<Fornecedor>(fecha);
    button->click();
    QCOMPARE(*aberto, abre);
    if (!abre) {
        QCOMPARE(messages.titles().value(0), QStringLiteral("Digite sua senha"));
        QCOMPARE(messages.texts().value(0), QStringLiteral("Senha Incorreta"));
    }
}

void TestPrincipal::customerImportAndOldAccountButtonsOpenTheirDialogs()
{
    MessageRecorder messages;
    // The button for the customers' accounts is hidden in a food shop, so the shop is made a
    // clothing shop before the dialog is built.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TipoLoja, QStringLiteral("1")));
    setUser(2, Role::Gerente);
    Principal p;
    auto *importa = p.findChild<QPushButton *>(QStringLiteral("pushButton_importaclientes"));
    QVERIFY(importa->isEnabled());
    bool opened = false;
    whenModal<ImportarClientes>([&](ImportarClientes *d) {
        opened = d->parentWidget() == nullptr && d->isModal();
        d->close();
    });
    importa->click();
    QVERIFY(opened);

    auto *conta = p.findChild<QPushButton *>(QStringLiteral("pushButton_cadastrocontacliente"));
    QVERIFY(conta->isEnabled() && !conta->isHidden());
    opened = false;
    whenModal<CadastroCliente>([&](CadastroCliente *d) {
        opened = d->parentWidget() == nullptr && d->isModal();
        d->close();
    });
    conta->click();
    QVERIFY(opened);
}

// Once the main dialog is up, an address editor built anywhere opens the
// customer dialog from its "Novo Cliente".
void TestPrincipal::addressEditorOpensTheCustomerDialog()
{
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    // The editor is given no link to the main dialog. What its button opens is set up while p is
    // constructed, so p has to be built first.
    Endereco editor(nullptr);
    auto *novo = editor.findChild<QPushButton *>(QStringLiteral("pushButton_novocliente"));
    QVERIFY(novo->isEnabled());
    bool opened = false;
    whenModal<Cliente>([&](Cliente *d) {
        opened = d->parentWidget() == nullptr && d->isModal();
        d->close();
    });
    novo->click();
    QVERIFY(opened);
}

// The sales key asks for a user when nobody is logged in; the kitchen
// logging in there does not get the sales screen.
void TestPrincipal::kitchenUserGetsNoSalesScreen()
{
    MessageRecorder messages;
    addUser(QStringLiteral("chef"), QStringLiteral("Chef"), Role::Cozinha, QStringLiteral("k"));
    Principal p;
    // Index 5 preselects the kitchen in the user switch. Its only user is then already chosen, and
    // the password is all the answer has to type.
    tipo_funcao = 5; // "Cozinha"
    bool venda = false;
    {
        ModalDriver<SenhaUsuario> login([](SenhaUsuario *d) {
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("k"));
            d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        });
        // No sales screen is expected. If one opened all the same, this driver would note it and
        // close it, so the test would fail instead of waiting for someone to close the screen.
        ModalDriver<Venda> vendas([&venda](Venda *v) {
            venda = true;
            v->close();
        });
        // The slot is called by name because the button is disabled while nobody is logged in, and
        // a click on a disabled button does nothing.
        QMetaObject::invokeMethod(&p, "on_pushButton_venda_clicked");
    }
    // The login itself succeeds and stays in force. Only the sales screen is refused.
    QCOMPARE(user_tipo, int(Role::Cozinha));
    QVERIFY(!venda);
    QVERIFY(messages.sawText(QStringLiteral("O usuário chef não tem acesso à tela de vendas!")));
}

void TestPrincipal::cashierStartsOnTheSalesScreen()
{
    MessageRecorder messages;
    setUser(3, Role::Caixa);
    // init() switches the start screen off, and this test switches it on again. The first tick
    // after that opens the screen that belongs to the role.
    flagentrada = true;
    Principal p;
    int runs = 0;
    whenModal<Venda>([&](Venda *v) {
        ++runs;
        // The sales key while the screen is open opens no second one.
        p.findChild<QPushButton *>(QStringLiteral("pushButton_venda"))->click();
        v->close();
    });
    // The tick is called directly and returns only when the sales screen has been closed, so both
    // checks below see the final state.
    p.spoolerTimeout();
    QCOMPARE(runs, 1);
    // The tick must clear the flag, or the next one would open the sales screen again.
    QVERIFY(!flagentrada);
}

// Calls the slot itself instead of looking for a button, and checks that one click's worth of work
// opens the screen once, modal and without a parent.
void TestPrincipal::reducedCartScreenOpens()
{
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    int runs = 0;
    bool topLevel = false, modal = false;
    whenModal<Confeccao>([&](Confeccao *d) {
        ++runs;
        topLevel = d->parentWidget() == nullptr;
        modal = d->isModal();
        d->close();
    });
    p.on_pushButton_confeccao_clicked();
    QCOMPARE(runs, 1);
    QVERIFY(topLevel);
    QVERIFY(modal);
}

void TestPrincipal::nonAdminStartsMinimised()
{
    MessageRecorder messages;
    setUser(3, Role::Caixa);
    Principal p;
    // The state is set during construction, so it can be read without showing the dialog.
    QVERIFY(p.windowState() & Qt::WindowMinimized);
}

// A cancelled switch does not go back to the previous user: it leaves nobody logged in, and
// everything in the role table is disabled.
void TestPrincipal::switchCancelledDeniesEverything()
{
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    // Makes sure there is something to take away. On a dialog that was disabled from the start the
    // later checks would prove nothing.
    QVERIFY(p.findChild<QPushButton *>(QStringLiteral("pushButton_apelidos"))->isEnabled());
    {
        ModalDriver<SenhaUsuario> driver([](SenhaUsuario *d) { d->close(); });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario"))->click();
        QCOMPARE(driver.count(), 1);
    }
    QCOMPARE(user_id, 0);
    QCOMPARE(user_tipo, 0);
    QVERIFY(!flaguser);
    // Role 0 has no letter in the table and user_id is 0, so each widget of kTable is expected to
    // be denied.
    checkGating(p, 0);
    // With nobody logged in the label shows this literal word. The global of the same name is not
    // displayed.
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("label_nomeuser"))->text(), QStringLiteral("user_logado"));
    QVERIFY(p.findChild<QLabel *>(QStringLiteral("label_nome"))->text().isEmpty());
    // Once cancelled, nobody is asked again until the next switch.
    {
        ModalDriver<SenhaUsuario> driver([](SenhaUsuario *d) { d->close(); });
        // The cancel has left flaguser false, so this call must come back without opening the
        // dialog. The driver would have counted it.
        p.NovoUsuario();
        QCOMPARE(driver.count(), 0);
    }
}

void TestPrincipal::switchToAnotherUser()
{
    MessageRecorder messages;
    // The last argument is stored as the email, and the switch must deliver it in TelegramID. At
    // twelve digits it is too large for a 32-bit integer and has to be handled as text or in a
    // wider type.
    const int id = addUser(QStringLiteral("carla"), QStringLiteral("Carla Dias"), Role::Caixa, QStringLiteral("c1"),
                           1, QStringLiteral("987654321012"));
    setUser(2, Role::Admin);
    Principal p;
    {
        ModalDriver<SenhaUsuario> driver([](SenhaUsuario *d) {
            auto *roles = d->findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
            roles->setCurrentIndex(2);
            // setCurrentIndex() does not send activated, which Qt keeps for a choice made by the
            // user. The slot that fills the list of users for the role is therefore called by
            // hand.
            QMetaObject::invokeMethod(d, "on_comboBox_funcao_activated", Q_ARG(int, 2));
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("c1"));
            d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario"))->click();
    }
    QCOMPARE(user_id, id);
    QCOMPARE(user_logado, QStringLiteral("carla"));
    QCOMPARE(user_nome, QStringLiteral("Carla Dias"));
    QCOMPARE(user_tipo, int(Role::Caixa));
    QCOMPARE(TelegramID, QStringLiteral("987654321012"));
    // The switch keeps the index of the chosen role, 2 for the cashier, and not the role's bit,
    // which is 4. The next switch opens on it.
    QCOMPARE(tipo_funcao, 2);
    checkGating(p, Role::Caixa);
}

// In the first row the printer exists before the main dialog is built. In the other two it is
// added later, and only the user switch named in the second column can start the printing.
void TestPrincipal::printingFollowsTheWorkstation_data()
{
    QTest::addColumn<bool>("printerAtStart");
    // How the workstation changes hands once its printer is registered:
    // nobody, the main dialog's "Trocar Usuário" or the sales screen's.
    QTest::addColumn<QString>("road");
    QTest::newRow("administrator, printer at start") << true << QStringLiteral("none");
    QTest::newRow("printer registered, main dialog's switch to a waiter") << false << QStringLiteral("principal");
    QTest::newRow("printer registered, sales screen's switch to a waiter") << false << QStringLiteral("venda");
}

// A workstation that prints does so for whoever is logged in there: an
// administrator at its start, and, where the printer was registered after
// the start, the waiter who takes it over through either user switch; the
// queued job reaches the printer without a restart.
void TestPrincipal::printingFollowsTheWorkstation()
{
    QFETCH(bool, printerAtStart);
    QFETCH(QString, road);
    MessageRecorder messages;
    addUser(QStringLiteral("wal"), QStringLiteral("Wal Garçom"), Role::Garcom, QStringLiteral("w1"));
    // A plain TCP server plays the printer. Listening on port 0 lets the system choose a free
    // port, which registerPrinter then writes into the printer's path.
    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost, 0));
    QVERIFY(m_db.clear({QStringLiteral("impressoras"), QStringLiteral("fila_impressao")}));
    // Adds the printer and one queued job for it. The job's insert selects from impressoras, so it
    // makes one job per printer, and the table was emptied just before.
    auto registerPrinter = [&] {
        QVERIFY(m_db.exec(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path,"
                                         " fabricante, modelo, gaveta) values ('Balcao', 'Balcao', '%1',"
                                         " '127.0.0.1/%2:1', 3, 'Bematech', 1)")
                              .arg(kHost)
                              .arg(printer.serverPort())));
        QVERIFY(m_db.exec(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa,"
                                         " comanda) select id_impressora, 0, '', 7, 0, 0 from impressoras")));
    };
    if (printerAtStart)
        registerPrinter();
    // init() does not reset this mode, so a value left by an earlier test, such as the 2 of
    // startUpValues(), is replaced here.
    modoSpooler = 0;
    setUser(2, Role::Admin);
    Principal p;
    // The dialog starts its timer only if this workstation already has a printer. In the two later
    // rows it must still be idle here, or the switch would have nothing to prove.
    QCOMPARE(p.spoolerTimer().isActive(), printerAtStart);
    // Both signs are needed: a connection shows that the printer was reached, and the empty queue
    // that the job is done. The connection is never accepted, so it stays pending and the check
    // can be repeated.
    auto printed = [&] {
        return printer.hasPendingConnections()
            && m_db.scalar(QStringLiteral("select count(*) from fila_impressao")).toInt() == 0;
    };
    // Works on either screen, as both have a button with the same name. The driver is local, so it
    // ends as soon as the switch is complete.
    auto switchToWaiter = [](QObject *screen) {
        ModalDriver<SenhaUsuario> driver([](SenhaUsuario *d) {
            auto *roles = d->findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
            // The entry is found by the role bit stored as its data, so the test does not depend
            // on the order of the list.
            const int garcom = roles->findData(int(Role::Garcom));
            roles->setCurrentIndex(garcom);
            QMetaObject::invokeMethod(d, "on_comboBox_funcao_activated", Q_ARG(int, garcom));
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("w1"));
            d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        });
        screen->findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario"))->click();
    };
    if (road == QLatin1String("principal")) {
        registerPrinter();
        switchToWaiter(&p);
    } else if (road == QLatin1String("venda")) {
        registerPrinter();
        bool sawIt = false;
        whenModal<Venda>([&](Venda *v) {
            // The switch is made while the sales screen is open. The waiting that follows keeps
            // events running, so the main dialog's timer can fire underneath the modal screen.
            switchToWaiter(v);
            // The sales screen's switch starts the pass while it is open.
            QTRY_VERIFY_WITH_TIMEOUT(printed(), 10000);
            // Reached only when the job has been printed. A failed wait leaves the answer before
            // this line, and the check after the call then reports it.
            sawIt = true;
            v->close();
        });
        QMetaObject::invokeMethod(&p, "on_pushButton_venda_clicked");
        QVERIFY(sawIt);
    }
    if (road != QLatin1String("none"))
        QCOMPARE(user_tipo, int(Role::Garcom));
    // In the rows with a late printer the timer was idle at the start, so the switch must have
    // started it. In the first row it simply has to be running still.
    QVERIFY(p.spoolerTimer().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(printed(), 10000);
    // init() does not empty these tables. A printer left behind would start the timer in the main
    // dialogs of the tests that follow.
    QVERIFY(m_db.clear({QStringLiteral("impressoras"), QStringLiteral("fila_impressao")}));
}

void TestPrincipal::switchFromCashierToManager()
{
    MessageRecorder messages;
    addUser(QStringLiteral("gil"), QStringLiteral("Gil"), Role::Gerente, QStringLiteral("g"));
    setUser(3, Role::Caixa);
    Principal p;
    // Index 1 preselects the manager, so the answer needs to type only the password.
    tipo_funcao = 1; // "Gerente"
    {
        ModalDriver<SenhaUsuario> driver([](SenhaUsuario *d) {
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("g"));
            d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario"))->click();
    }
    QCOMPARE(user_tipo, int(Role::Gerente));
    // What a manager may use does not depend on who was logged in before.
    checkGating(p, Role::Gerente);
}

// What is remembered has to live outside the dialog, because the first one is destroyed at the end
// of its block before the second is built. Role and user must both come back.
void TestPrincipal::senhaUsuarioRemembersRole()
{
    addUser(QStringLiteral("chef"), QStringLiteral("Chef"), Role::Cozinha, QStringLiteral("k"));
    addUser(QStringLiteral("moto"), QStringLiteral("Moto"), Role::Entregador, QStringLiteral("m"));
    addUser(QStringLiteral("ex"), QStringLiteral("Ex"), Role::Entregador, QStringLiteral("m"), 0);
    {
        SenhaUsuario d;
        auto *roles = d.findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
        QCOMPARE(roles->count(), 7);
        QCOMPARE(roles->itemText(6), QStringLiteral("Entrega"));
        // Each entry carries its role bit as data, so the position in the list need not follow the
        // order of the bits.
        QCOMPARE(roles->itemData(6).toInt(), int(Role::Entregador));
        roles->setCurrentIndex(6);
        QMetaObject::invokeMethod(&d, "on_comboBox_funcao_activated", Q_ARG(int, 6));
        auto *names = d.findChild<QComboBox *>(QStringLiteral("comboBox_usuario"));
        // Two users have this role, but one was added with ativo 0 and must not be offered.
        QCOMPARE(names->count(), 1);
        QCOMPARE(names->itemText(0), QStringLiteral("moto"));
        roles->setCurrentIndex(5);
        // Called by hand for the second role as well: without it the list would still hold the
        // users of the role chosen before.
        QMetaObject::invokeMethod(&d, "on_comboBox_funcao_activated", Q_ARG(int, 5));
        d.findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("k"));
        d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        QCOMPARE(user_logado, QStringLiteral("chef"));
    }
    SenhaUsuario again;
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("comboBox_funcao"))->currentText(), QStringLiteral("Cozinha"));
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("comboBox_usuario"))->currentText(), QStringLiteral("chef"));
}

void TestPrincipal::senhaUsuarioWrongPassword()
{
    addUser(QStringLiteral("adm"), QStringLiteral("Adm"), Role::Admin, QStringLiteral("certa"));
    MessageRecorder messages;
    SenhaUsuario d;
    // Shown without running it modally, so the click on "OK" returns and the test can look at the
    // dialog between the two attempts.
    d.show();
    d.findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("errada"));
    d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    QVERIFY(d.isVisible());
    QCOMPARE(user_id, 0);
    // The typed text stays in the field after the refusal. The second attempt below replaces it
    // with the right password.
    QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->text(), QStringLiteral("errada"));
    // The cashier is told, once, and may type again.
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.messages().at(0).icon, QMessageBox::Critical);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    d.findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("certa"));
    d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    QVERIFY(!d.isVisible());
    QVERIFY(user_id != 0);
    // Still one message: a successful login closes the dialog without saying anything.
    QCOMPARE(messages.count(), 1);
}

// Of four users only two may appear. One manager is switched off and the cashier is outside the
// mask, and by full name both would come before the two expected, so they would show up at index 0
// as well as in the count.
void TestPrincipal::passWordLists()
{
    addUser(QStringLiteral("zz"), QStringLiteral("Zulmira"), Role::Admin, QStringLiteral("1"));
    addUser(QStringLiteral("aa"), QStringLiteral("Zeca"), Role::Gerente, QStringLiteral("1"));
    addUser(QStringLiteral("mm"), QStringLiteral("Abel"), Role::Gerente, QStringLiteral("1"), 0);
    addUser(QStringLiteral("cc"), QStringLiteral("Alan"), Role::Caixa, QStringLiteral("1"));
    // Roles are single bits, so several can be joined into one mask. With 1 for the administrator
    // and 2 for the manager the dialog gets 3.
    PassWord d(nullptr, Role::Admin | Role::Gerente, nullptr);
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("comboBox_user"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("aa")); // by full name: Zeca before Zulmira
    QCOMPARE(combo->itemText(1), QStringLiteral("zz"));
}

// An empty name stands for closing the dialog without an answer. The third refusal uses a password
// that is right for another permitted user, so the check must be made against the chosen one.
void TestPrincipal::passWordAnswers_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<bool>("granted");
    QTest::newRow("manager, right password") << QStringLiteral("ger") << QStringLiteral("g9") << true;
    QTest::newRow("manager, wrong password") << QStringLiteral("ger") << QStringLiteral("G9") << false;
    QTest::newRow("manager, empty password") << QStringLiteral("ger") << QString() << false;
    QTest::newRow("admin's password for the manager") << QStringLiteral("ger") << QStringLiteral("a9") << false;
    QTest::newRow("cancelled") << QString() << QString() << false;
}

void TestPrincipal::passWordAnswers()
{
    QFETCH(QString, who);
    QFETCH(QString, pass);
    QFETCH(bool, granted);
    addUser(QStringLiteral("adm"), QStringLiteral("Adm"), Role::Admin, QStringLiteral("a9"));
    // The email given here is not a number, so the dialog has to return an empty Telegram id even
    // when the password is right.
    const int id = addUser(QStringLiteral("ger"), QStringLiteral("Gerson Lima"), Role::Gerente, QStringLiteral("g9"),
                           1, QStringLiteral("não é número"));
    PassWord d(nullptr, Role::Admin | Role::Gerente, nullptr);
    d.setModal(true);
    {
        ModalDriver<PassWord> driver([&](PassWord *dialog) { answerPassWord(dialog, who, pass); });
        d.exec();
    }
    // After a refusal or a cancel each getter must return its empty value: 0 or an empty string. A
    // caller that skipped the first check would still not receive a manager's id.
    QCOMPARE(d.UsuarioPermitido(), granted);
    QCOMPARE(d.IDUsuarioPermitido(), granted ? id : 0);
    QCOMPARE(d.NomeUsuarioPermitido(), granted ? QStringLiteral("Gerson Lima") : QString());
    QCOMPARE(d.LoginUsuarioPermitido(), granted ? QStringLiteral("ger") : QString());
    QCOMPARE(d.TipoUsuarioPermitido(), granted ? int(Role::Gerente) : 0);
    QVERIFY(d.TelegramID().isEmpty());
    // The logged-in user never changes here.
    QCOMPARE(user_id, 0);
}

// Each dialog has a block and a driver of its own, so a count of 1 belongs to exactly one button
// and shows that one click opens the dialog once.
void TestPrincipal::shopSettingsButtons()
{
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    {
        ModalDriver<Estabelecimento> driver([](Estabelecimento *d) { d->close(); });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_configloja"))->click();
        QCOMPARE(driver.count(), 1);
    }
    {
        ModalDriver<ConfigMesas> driver([](ConfigMesas *d) { d->close(); });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_defMesas"))->click();
        QCOMPARE(driver.count(), 1);
    }
    {
        ModalDriver<Impressoras> driver([](Impressoras *d) { d->close(); });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_impressoras"))->click();
        QCOMPARE(driver.count(), 1);
    }
    {
        ModalDriver<ConfigPrt> driver([](ConfigPrt *d) { d->close(); });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_configprt"))->click();
        QCOMPARE(driver.count(), 1);
    }
    {
        ModalDriver<Moxaro> driver([](Moxaro *d) { d->close(); });
        p.findChild<QPushButton *>(QStringLiteral("pushButton_moxaro"))->click();
        QCOMPARE(driver.count(), 1);
    }
}

// Follows the nickname through three openings of the dialog: a first save, a value changed in the
// table behind the program's back, and an emptied field.
void TestPrincipal::apelido()
{
    // No main dialog is built in this test, so nothing else sets the global host name the dialog
    // looks its row up by.
    hostname = kHost;
    {
        Apelido d;
        auto *field = d.findChild<QLineEdit *>(QStringLiteral("lineEdit_apelido"));
        QCOMPARE(d.findChild<QLabel *>(QStringLiteral("label_hostname"))->text(), kHost);
        QVERIFY(field->text().isEmpty());
        field->setText(QStringLiteral("Caixa Frente"));
        d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    }
    QCOMPARE(nickname, QStringLiteral("Caixa Frente"));
    // The read returns an empty optional when it fails. The substitute text keeps that apart from
    // a nickname that is stored but empty.
    QCOMPARE(QueryUtility::LerApelido(kHost).value_or(QStringLiteral("(falhou)")), QStringLiteral("Caixa Frente"));

    // The field shows the table's value even when the program's copy differs.
    QVERIFY(m_db.exec(QStringLiteral("update nickname set apelido='Outro' where hostname='%1'").arg(kHost)));
    {
        Apelido d;
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_apelido"))->text(), QStringLiteral("Outro"));
        // Confirmed without typing: the global, which still held the old name, must take over the
        // value the field loaded from the table.
        d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    }
    QCOMPARE(nickname, QStringLiteral("Outro"));
    // The second save must have updated the workstation's row. An insert would have left two.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from nickname")).toInt(), 1);

    // An empty field does not delete the stored nickname.
    {
        Apelido d;
        d.findChild<QLineEdit *>(QStringLiteral("lineEdit_apelido"))->clear();
        d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    }
    QCOMPARE(QueryUtility::LerApelido(kHost).value_or(QStringLiteral("(falhou)")), QStringLiteral("Outro"));
}

// The empty name means that the password dialog is closed without an answer. A wrong password and
// a cancel must have the same effect.
void TestPrincipal::auditSwitch_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<bool>("switched");
    QTest::newRow("manager") << QStringLiteral("ger") << QStringLiteral("g") << true;
    QTest::newRow("wrong password") << QStringLiteral("ger") << QStringLiteral("x") << false;
    QTest::newRow("cancelled") << QString() << QString() << false;
}

void TestPrincipal::auditSwitch()
{
    QFETCH(QString, who);
    QFETCH(QString, pass);
    QFETCH(bool, switched);
    MessageRecorder messages;
    addUser(QStringLiteral("ger"), QStringLiteral("Ger"), Role::Gerente, QStringLiteral("g"));
    // A cashier may switch it too, with a manager's password.
    setUser(3, Role::Caixa);
    Principal p;
    auto *box = p.findChild<QCheckBox *>(QStringLiteral("checkBox_auditoria"));
    QVERIFY(box->isEnabled());
    QVERIFY(!box->isChecked());
    {
        ModalDriver<PassWord> driver([&](PassWord *dialog) { answerPassWord(dialog, who, pass); });
        // The click first changes the box and then runs the handler that asks for the password. On
        // a refusal the handler therefore has to set the box back, which the comparison below
        // covers.
        box->click();
    }
    QCOMPARE(auditoria, switched);
    QCOMPARE(box->isChecked(), switched);
    QString valor;
    QueryUtility::LerConfig(ConfigTag::Auditoria, &valor);
    // After a refusal the setting must not exist at all, so an empty string is expected and not
    // "0".
    QCOMPARE(valor, switched ? QStringLiteral("1") : QString());
    QCOMPARE(messages.sawText(QStringLiteral("Senha Incorreta")), !switched);
    if (!switched)
        QVERIFY(messages.titles().contains(QStringLiteral("Trocar Usuário")));
    else {
        // Audit rows start at once.
        QueryUtility::gravaAuditoria(QStringLiteral("depois"), false);
        QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from auditoria where descricao='depois'")).toInt(), 1);
    }
}

void TestPrincipal::auditFolder()
{
    MessageRecorder messages;
    QTemporaryDir logs;
    setUser(2, Role::Admin);
    Principal p;
    auto *button = p.findChild<QPushButton *>(QStringLiteral("pushButton_logAuditoria"));
    {
        // An empty answer stands for a folder dialog that was cancelled. The button must keep its
        // caption and no setting may be written.
        FileAnswer answer{QString()};
        button->click();
        // value(0) gives a default request when the list is empty, so a folder dialog that never
        // opened cannot make the test read past the end.
        QCOMPARE(answer.requests.value(0).kind, Utility::FileRequest::ExistingDirectory);
    }
    QCOMPARE(button->text(), QStringLiteral("Gravar Diretório"));
    // Only the existence of the setting matters here, so no string is passed for its value. The 0
    // means that no such setting was found.
    QCOMPARE(QueryUtility::LerConfig(ConfigTag::LogAuditoria, nullptr), 0);
    {
        FileAnswer answer{logs.path()};
        button->click();
    }
    QString valor;
    QueryUtility::LerConfig(ConfigTag::LogAuditoria, &valor);
    // The folder is stored with the separators of the platform, and the button then shows the
    // stored text.
    QCOMPARE(valor, QDir::toNativeSeparators(logs.path()));
    QCOMPARE(button->text(), valor);
    // Used from the next start only.
    QVERIFY(logAuditoria.isEmpty());
}

void TestPrincipal::ticketMessage()
{
    MessageRecorder messages;
    // A manager saves without being asked for a password, so no answer is prepared for one.
    // shopSettingsNeedAManager() covers the other roles.
    setUser(2, Role::Gerente);
    Principal p;
    auto *field = p.findChild<QLineEdit *>(QStringLiteral("lineEdit_msgTicket"));
    auto *save = p.findChild<QPushButton *>(QStringLiteral("pushButton_msgTicket"));
    field->setText(QStringLiteral("Obrigado pela preferência!"));
    save->click();
    QString valor;
    QueryUtility::LerConfig(ConfigTag::MsgTicket, &valor);
    QCOMPARE(valor, QStringLiteral("Obrigado pela preferência!"));
    QCOMPARE(msgTicket, valor);
    QVERIFY(messages.sawText(QStringLiteral("Mensagem Gravada!")));

    // The same notice is expected from the second save, and without this the first one would
    // satisfy the check.
    messages.clear();
    field->clear();
    save->click();
    // An empty message is stored as a setting with an empty value, not left out. Hence the read
    // must succeed and still deliver nothing.
    QVERIFY(QueryUtility::LerConfig(ConfigTag::MsgTicket, &valor));
    QVERIFY(valor.isEmpty());
    QVERIFY(msgTicket.isEmpty());
    QVERIFY(messages.sawText(QStringLiteral("Mensagem Gravada!")));
}

// There are three outcomes: saved at once, a manager's password asked for first, and refused
// without asking. The last is the case where both flags are false, and there the prepared password
// must never be used.
void TestPrincipal::shopSettingsNeedAManager_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha");  // the manager's password typed when asked
    QTest::addColumn<bool>("pergunta");  // a manager's password is asked
    QTest::addColumn<bool>("grava");
    QTest::addColumn<QString>("recusa"); // the refusal's text
    QTest::newRow("ADMIN") << int(Role::Admin) << QString() << false << true << QString();
    QTest::newRow("GERENTE") << int(Role::Gerente) << QString() << false << true << QString();
    QTest::newRow("CAIXA with the manager") << int(Role::Caixa) << "g" << true << true << QString();
    QTest::newRow("OPERADOR, wrong password") << int(Role::Operador) << "x" << true << false << "Senha Incorreta";
    QTest::newRow("CAIXA, cancelled") << int(Role::Caixa) << QString() << true << false << "Senha Incorreta";
    for (int tipo : {int(Role::Entregador), int(Role::Cozinha), int(Role::Garcom)})
        QTest::newRow(qPrintable(funcao.at(qCountTrailingZeroBits(uint(tipo))))) << tipo << "g" << false << false
                                                                               << "Operação não permitida!";
    QTest::newRow("nobody") << 0 << "g" << false << false << "Operação não permitida!";
}

// The audit folder (tag 42), the ticket message (tag 50) and the audit
// switch (tag 41) are the whole shop's: the role table disables them for the
// floor and the kitchen, and the handlers ask it again when run anyway.
void TestPrincipal::shopSettingsNeedAManager()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(bool, pergunta);
    QFETCH(bool, grava);
    QFETCH(QString, recusa);
    MessageRecorder messages;
    addUser(QStringLiteral("ger"), QStringLiteral("Ger"), Role::Gerente, QStringLiteral("g"));
    QTemporaryDir logs;
    // The settings start with a recognisable old value, so a refused save is shown by the value
    // still being there, not merely by nothing having been stored.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::LogAuditoria, QStringLiteral("antes")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::MsgTicket, QStringLiteral("antes")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Auditoria, QStringLiteral("0")));
    // The row for nobody needs user id 0 as well as role 0. The other rows get an id that has no
    // user in the database, as the role alone decides.
    setUser(tipo ? 3 : 0, tipo);
    Principal p;
    auto *pasta = p.findChild<QPushButton *>(QStringLiteral("pushButton_logAuditoria"));
    auto *mensagem = p.findChild<QPushButton *>(QStringLiteral("pushButton_msgTicket"));
    auto *auditoriaBox = p.findChild<QCheckBox *>(QStringLiteral("checkBox_auditoria"));
    // A role reaches the settings if it may save at once or is asked for a password. The cashier
    // who cancels still sees them enabled, although nothing is saved.
    const bool alcanca = pergunta || grava;
    QCOMPARE(pasta->isEnabled(), alcanca);
    QCOMPARE(mensagem->isEnabled(), alcanca);
    QCOMPARE(p.findChild<QLineEdit *>(QStringLiteral("lineEdit_msgTicket"))->isEnabled(), alcanca);
    QCOMPARE(auditoriaBox->isEnabled(), alcanca);
    // Reads the stored value afresh each time, as the settings are compared both after the first
    // two handlers and after the audit switch.
    const auto tag = [](int t) {
        QString valor;
        QueryUtility::LerConfig(t, &valor);
        return valor;
    };

    // The handlers, as a click or a queued call would run them.
    int pedidas = 0;
    {
        // A row without a password closes the dialog unanswered, and the others log the manager in
        // with what the row gives.
        ModalDriver<PassWord> driver([&](PassWord *d) {
            answerPassWord(d, senha.isEmpty() ? QString() : QStringLiteral("ger"), senha);
        });
        FileAnswer answer{logs.path()};
        QMetaObject::invokeMethod(&p, "on_pushButton_logAuditoria_clicked");
        // The folder dialog may open only once the permission is settled, so a refused user is
        // never asked for a folder.
        QCOMPARE(answer.requests.size(), grava ? 1 : 0);
        p.findChild<QLineEdit *>(QStringLiteral("lineEdit_msgTicket"))->setText(QStringLiteral("depois"));
        QMetaObject::invokeMethod(&p, "on_pushButton_msgTicket_clicked");
        pedidas = driver.count();
    }
    // Two handlers were run and each asks for itself: a password given for the folder does not
    // count for the message.
    QCOMPARE(pedidas, pergunta ? 2 : 0);
    QCOMPARE(tag(ConfigTag::LogAuditoria), grava ? QDir::toNativeSeparators(logs.path()) : QStringLiteral("antes"));
    QCOMPARE(tag(ConfigTag::MsgTicket), grava ? QStringLiteral("depois") : QStringLiteral("antes"));
    // The program's copy of the message must follow the table: new after a save, unchanged after a
    // refusal.
    QCOMPARE(msgTicket == QStringLiteral("depois"), grava);
    if (recusa.isEmpty())
        QVERIFY2(!messages.sawText(QStringLiteral("Senha Incorreta")), qPrintable(messages.texts().join('|')));
    else
        QCOMPARE(messages.texts().filter(recusa).size(), 2);

    // The audit switch always asks for a manager, but only of the roles
    // that reach it.
    messages.clear();
    {
        ModalDriver<PassWord> driver([&](PassWord *d) { answerPassWord(d, QString(), QString()); });
        // Calling the slot by name does not change the box as a real click would, so the box is
        // set first. This also sends no clicked signal, so the handler runs only once.
        auditoriaBox->setChecked(true);
        QMetaObject::invokeMethod(&p, "on_checkBox_auditoria_clicked");
        pedidas = driver.count();
    }
    QCOMPARE(pedidas > 0, alcanca);
    // The password is cancelled for all roles here, even for the administrator, so the box must be
    // back to off, with the global and the stored setting unchanged.
    QVERIFY(!auditoriaBox->isChecked());
    QVERIFY(!auditoria);
    QCOMPARE(tag(ConfigTag::Auditoria), QStringLiteral("0"));
    QVERIFY(messages.sawText(alcanca ? QStringLiteral("Senha Incorreta") : QStringLiteral("Operação não permitida!")));
}

// The two buttons change only a global flag and the label beside them, so the pair must stay in
// step in both directions.
void TestPrincipal::alarmTest()
{
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    auto *label = p.findChild<QLabel *>(QStringLiteral("label_ifoodalarm"));
    p.findChild<QPushButton *>(QStringLiteral("pushButton_ifoodplay"))->click();
    QVERIFY(ifood_testalarm);
    QCOMPARE(label->text(), QStringLiteral("Alarme ON"));
    p.findChild<QPushButton *>(QStringLiteral("pushButton_ifoodstop"))->click();
    QVERIFY(!ifood_testalarm);
    QCOMPARE(label->text(), QStringLiteral("Alarme OFF"));
}

// Success takes all of it: an answer in time, HTTP status 200, valid JSON and a status that is the
// boolean true. Each failing row breaks one of these and must give the same error text. The public
// host only changes the name shown on success.
void TestPrincipal::serviceTest_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("garbage");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("publicHost");
    QTest::addColumn<QString>("expected");
    const QString erro = QStringLiteral("Erro! Verifique sua configuração ou sua conexão com internet");
    QTest::newRow("ok, public host named") << 200 << QByteArray(R"({"status":true})") << false << false
                                           << "pedidos.exemplo.com.br"
                                           << "Comunicação com pedidos.exemplo.com.br está OK";
    QTest::newRow("ok, host asked") << 200 << QByteArray(R"({"status":true})") << false << false << ""
                                    << "Comunicação com 127.0.0.1 está OK";
    QTest::newRow("status false") << 200 << QByteArray(R"({"status":false})") << false << false << "" << erro;
    // The word "true" in quotes is a JSON string. It must not be converted into a boolean and
    // taken for success.
    QTest::newRow("status not a boolean") << 200 << QByteArray(R"({"status":"true"})") << false << false << ""
                                          << erro;
    QTest::newRow("no status") << 200 << QByteArray(R"({"ok":true})") << false << false << "" << erro;
    // The body alone would pass. The HTTP status has to be looked at as well.
    QTest::newRow("server error") << 500 << QByteArray(R"({"status":true})") << false << false << "" << erro;
    QTest::newRow("not json") << 200 << QByteArray("<html>") << false << false << "" << erro;
    QTest::newRow("garbage") << 200 << QByteArray() << true << false << "" << erro;
    QTest::newRow("no answer") << 200 << QByteArray() << false << true << "" << erro;
}

void TestPrincipal::serviceTest()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, garbage);
    QFETCH(bool, silent);
    QFETCH(QString, publicHost);
    QFETCH(QString, expected);

    FakeHttpServer server;
    QVERIFY(server.listen());
    FakeHttpServer::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.garbage = garbage;
    reply.silent = silent;
    server.setReply(QStringLiteral("/prj/api/orders/teste/"), reply);
    // The address ends in /prj, and the service adds the rest of the path. Together they must give
    // the path the reply was registered for.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/publicHost"), publicHost);
    // The row in which the server stays silent lasts as long as this timeout, so half a second
    // bounds the wait.
    ServiceApi::setTimeoutMs(500);

    MessageRecorder messages;
    setUser(2, Role::Gerente);
    Principal p;
    database_servername = QStringLiteral("localhost");
    auto *button = p.findChild<QPushButton *>(QStringLiteral("pushButton_teste"));
    QVERIFY(button->isEnabled());
    button->click();

    // Put back before the checks and not after them: a failed check leaves the function at once,
    // and the following tests would inherit the short timeout and the server name.
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    // Qt may send a request again on a connection that answered garbage.
    QVERIFY(!server.requestsTo(QStringLiteral("/prj/api/orders/teste/")).isEmpty());
    QVERIFY2(messages.sawText(expected), qPrintable(expected));
    // A failing row must not report success beside the error.
    if (!expected.startsWith(QStringLiteral("Comunicação")))
        QVERIFY(!messages.sawText(QStringLiteral("está OK")));
}

void TestPrincipal::lowStockReport_data()
{
    QTest::addColumn<QString>("ligado");
    QTest::addColumn<bool>("enviado");
    QTest::newRow("switched on") << "1" << true;
    QTest::newRow("switched off") << "0" << false;
}

// Runs the shop's bot against a local server that speaks for Telegram. The first tick of the main
// dialog builds the bot, which fetches two messages: the first must be ignored, the second must
// store the sender's id and get one reply.
void TestPrincipal::telegramCadastroIsKeptAndAnswered()
{
    const QString token = QStringLiteral("123456:AAbb-cc_DD");
    const QString updates = QStringLiteral("/bot") + token + QStringLiteral("/getUpdates");
    const QString send = QStringLiteral("/bot") + token + QStringLiteral("/sendMessage");
    FakeHttpServer server;
    QVERIFY(server.listen());
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), server.baseUrl());
    // Builds a getUpdates answer with one private message. The sender's id is larger than 32 bits
    // can hold, and a double still carries it exactly. The update number is its remainder by 1000,
    // so 7000000000001 gives 1 and 7000000000002 gives 2, in rising order as Telegram numbers
    // them.
    auto update = [](qint64 id, const QString &text) {
        QJsonObject from{{"id", double(id)}, {"is_bot", false}, {"first_name", "Bia"}};
        QJsonObject chat{{"id", double(id)}, {"type", "private"}};
        QJsonObject message{{"message_id", 1}, {"from", from}, {"chat", chat}, {"date", 1766100000}, {"text", text}};
        QJsonObject root{{"ok", true},
                         {"result", QJsonArray{QJsonObject{{"update_id", int(id % 1000)}, {"message", message}}}}};
        FakeHttpServer::Reply r;
        r.body = QJsonDocument(root).toJson(QJsonDocument::Compact);
        return r;
    };
    FakeHttpServer::Reply none;
    none.body = R"({"ok":true,"result":[]})";
    FakeHttpServer::Reply sent;
    sent.body = R"({"ok":true,"result":{}})";
    server.setReply(send, sent);
    // Another text first: neither kept nor answered.
    server.setReplies(updates, {update(7000000000001LL, QStringLiteral("oi")),
                                update(7000000000002LL, QStringLiteral("/cadastro")), none});
    TelegramCadastroID.clear();

    setUser(2, Role::Admin);
    Principal p;
    // Set after the dialog is built, because the constructor loads this global from the shop
    // record. It must be there before the tick that builds the bot.
    TokenTelegram = token;
    flagentrada = true;
    p.spoolerTimeout();
    // The bot already has its token by now, so the global can be emptied at once and later tests
    // build no bot by accident.
    TokenTelegram.clear();
    QTRY_COMPARE_WITH_TIMEOUT(TelegramCadastroID, QStringLiteral("7000000000002"), 5000);
    // The bot works in the background, so the test waits for the request. Exactly one reply is
    // expected although two messages were delivered.
    QTRY_COMPARE_WITH_TIMEOUT(server.requestsTo(send).size(), 1, 5000);
    const QJsonObject body = QJsonDocument::fromJson(server.requestsTo(send).at(0).body).object();
    QCOMPARE(body.value("chat_id").toString(), QStringLiteral("7000000000002"));
    QCOMPARE(body.value("text").toString(), QStringLiteral("Olá Bia, recebemos sua mensagem e seu ID foi armazenado!"));
    TelegramCadastroID.clear();
}

// Sends the daily stock report to the local server and reads the messages back. It has to choose
// the right items, the right receivers and the point where a long list is cut into a second
// message.
void TestPrincipal::lowStockReport()
{
    QFETCH(QString, ligado);
    QFETCH(bool, enviado);
    const QString token = QStringLiteral("123456:AAbb-cc_DD");
    const QString sendPath = QStringLiteral("/bot") + token + QStringLiteral("/sendMessage");
    FakeHttpServer server;
    QVERIFY(server.listen());
    FakeHttpServer::Reply ok;
    ok.body = R"({"ok":true,"result":[]})";
    // One answer serves both kinds of request: an empty list of updates for the polling, and an
    // "ok" for the messages sent.
    server.setDefaultReply(ok);
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), server.baseUrl());

    QVERIFY(m_db.clear({QStringLiteral("tipo"), QStringLiteral("item"), QStringLiteral("preco"),
                        QStringLiteral("estoque")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into tipo (id_tipo, tipo) values (7, 'Bebidas'), (8, 'Pizzas')")));
    // 31 drinks below their programmed quantity, one at it, and a low pizza
    // of another type.
    QStringList items, prices, stock;
    // Items 1 to 31 have 2 of 10 and belong to the chosen type. Item 32 has 10 of 10, which is not
    // below its limit, and item 33 is low but of type 8. So 31 lines are due.
    for (int i = 1; i <= 33; ++i) {
        items << QStringLiteral("(%1, %2, 'Item %3')").arg(i).arg(i == 33 ? 8 : 7).arg(i, 2, 10, QLatin1Char('0'));
        prices << QStringLiteral("(%1, %1)").arg(i);
        stock << QStringLiteral("(%1, 10, %2)").arg(i).arg(i == 32 ? 10 : 2);
    }
    QVERIFY(m_db.exec(QStringLiteral("insert into item (id_item, id_tipo, item_nome) values ") + items.join(',')));
    QVERIFY(m_db.exec(QStringLiteral("insert into preco (id_preco, id_item) values ") + prices.join(',')));
    QVERIFY(m_db.exec(QStringLiteral("insert into estoque (id_preco, qopt, quant) values ") + stock.join(',')));
    // Only the first may receive the report. The manager has no Telegram id, the third is a
    // cashier, and the last is an administrator who is switched off.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (username, nome, tipo, ativo, email) values ('adm', 'Adm', 1, 1, '555'), "
        "('ger', 'Ger', 2, 1, ''), ('cx', 'Cx', 4, 1, '777'), ('velho', 'Velho', 1, 0, '888')")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RelEstoqueDiario, ligado));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RelEstoqueTipo, QStringLiteral("7")));
    // Fixes the program's clock, since the report carries the date and its heading is compared
    // word for word.
    Clock::set(QDateTime(QDate(2026, 3, 4), QTime(8, 0)));

    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    // The first tick builds the shop's bot.
    TokenTelegram = token;
    flagentrada = true;
    p.spoolerTimeout();
    p.EnviarRelatorioEstoque();
    // An invalid date ends the fixed time, so the tests that follow see the real clock again.
    Clock::set(QDateTime());
    TokenTelegram.clear();

    // What the shop's bot (if one was built) sent for the report.
    auto *bot = p.findChild<Telegram::Bot *>();
    QList<FakeHttpServer::Request> sent;
    // That nothing was sent can only be claimed once the bot's earlier messages are known to have
    // arrived. The helper settles that before it hands over the list.
    if (bot)
        QVERIFY(TestHelpers::botSentBeforeMarker(server, *bot, sendPath, &sent));
    if (!enviado) {
        QVERIFY(sent.isEmpty());
        if (!bot)
            QVERIFY(server.requestsTo(sendPath).isEmpty());
        return;
    }
    QVERIFY(bot);
    // The 31 items are split after the thirtieth, so the one receiver gets two messages.
    QCOMPARE(sent.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(sent.at(0).body).object();
    const QJsonObject second = QJsonDocument::fromJson(sent.at(1).body).object();
    QCOMPARE(first.value(QStringLiteral("chat_id")).toString(), QStringLiteral("555"));
    QCOMPARE(second.value(QStringLiteral("chat_id")).toString(), QStringLiteral("555"));
    const QString text = first.value(QStringLiteral("text")).toString();
    QVERIFY2(text.startsWith(QStringLiteral("Itens com quantidade abaixo do programado\nData: 04/03/2026\n"
                                            "Item|quant|limite\n1-Item 01 2 10\n")),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("30-Item 30 2 10\n")));
    // Three heading lines and thirty items, each ending in a line break, make 33. The second
    // message has no heading and starts with item 31.
    QCOMPARE(text.count(QLatin1Char('\n')), 33);
    QCOMPARE(second.value(QStringLiteral("text")).toString(), QStringLiteral("31-Item 31 2 10\n"));
}

// Here the report is switched on through the stock list's own controls and not by writing the
// settings directly. This proves that the screen saves in the form the report reads.
void TestPrincipal::lowStockReportFromStockListSettings()
{
    const QString token = QStringLiteral("123456:AAbb-cc_DD");
    const QString sendPath = QStringLiteral("/bot") + token + QStringLiteral("/sendMessage");
    FakeHttpServer server;
    QVERIFY(server.listen());
    FakeHttpServer::Reply ok;
    ok.body = R"({"ok":true,"result":[]})";
    server.setDefaultReply(ok);
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), server.baseUrl());
    QVERIFY(m_db.clear({QStringLiteral("tipo"), QStringLiteral("item"), QStringLiteral("preco"),
                        QStringLiteral("estoque")}));
    // The last item is low as well, with 1 of 10, but belongs to the type that is not chosen.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (7, 'Bebidas'), (8, 'Pizzas');\n"
        "insert into item (id_item, id_tipo, item_nome) values (1, 7, 'Agua'), (2, 7, 'Cola'), (3, 7, 'Suco'), "
        "(4, 8, 'Massa');\n"
        "insert into preco (id_preco, id_item) values (1, 1), (2, 2), (3, 3), (4, 4);\n"
        "insert into estoque (id_preco, qopt, quant) values (1, 10, 9.5), (2, 10, 10), (3, 4, 12), (4, 10, 1)")));
    QVERIFY(m_db.exec(QStringLiteral("insert into usuario (username, nome, tipo, ativo, email) values "
                                     "('adm', 'Adm', 1, 1, '555')")));
    {
        // The operator switches the alarm on for the drinks in the stock list.
        MessageRecorder boxes;
        // The screen is closed at the end of this block, before the main dialog is built, so the
        // choice can reach the report only through what was saved.
        MostrarEstoque estoque;
        estoque.findChild<QCheckBox *>(QStringLiteral("checkBox_telegramdiario"))->click();
        auto *tipo = estoque.findChild<QComboBox *>(QStringLiteral("comboBox_alrtipo"));
        tipo->setCurrentIndex(tipo->findText(QStringLiteral("Bebidas")));
        // Choosing the entry in code does not send activated, and the screen saves on that signal,
        // so it is sent by hand.
        emit tipo->activated(tipo->currentIndex());
        QVERIFY(boxes.texts().isEmpty());
    }
    Clock::set(QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    MessageRecorder messages;
    setUser(2, Role::Admin);
    Principal p;
    TokenTelegram = token;
    flagentrada = true;
    p.spoolerTimeout();
    p.EnviarRelatorioEstoque();
    Clock::set(QDateTime());
    TokenTelegram.clear();
    QTRY_COMPARE_WITH_TIMEOUT(server.requestsTo(sendPath).size(), 1, 5000);
    // Only what is below its optimum: 9.5 of 10, not 10 of 10 nor 12 of 4.
    const QJsonObject sent = QJsonDocument::fromJson(server.requestsTo(sendPath).at(0).body).object();
    QCOMPARE(sent.value(QStringLiteral("text")).toString(),
             QStringLiteral("Itens com quantidade abaixo do programado\nData: 04/03/2026\nItem|quant|limite\n"
                            "1-Agua 9.5 10\n"));
}

void TestPrincipal::reportButtonsOpenTheirScreens()
{
    MessageRecorder messages;
    setUser(2, Role::Gerente);
    Principal p;
    QStringList opened;
    // Checks that the button exists and is enabled before it is pressed, as a click on a disabled
    // button would do nothing. The answer for the dialog has to be prepared before each call.
    auto press = [&](const char *name) {
        auto *button = p.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button && button->isEnabled(), name);
        button->click();
    };
    whenModal<AnaliseVendas>([&](AnaliseVendas *d) { opened << d->windowTitle(); d->close(); });
    press("pushButton_analisevendas");
    whenModal<Relatorios>([&](Relatorios *d) { opened << d->objectName(); d->close(); });
    press("pushButton_relatorios");
    whenModal<GestaoBandeiras>([&](GestaoBandeiras *d) { opened << d->objectName(); d->close(); });
    press("pushButton_bandeiras");
    // The list holds one entry per dialog in the order of the presses, so a button that opens the
    // wrong screen or none is noticed here.
    QCOMPARE(opened, (QStringList{QStringLiteral("Análise de Vendas"), QStringLiteral("Relatorios"),
                                  QStringLiteral("GestaoBandeiras")}));
}

// Opens the five stock screens one after another. The last, the receipt, is also used to open two
// further dialogs from inside it, which shows that it was given them when the main dialog opened
// it.
void TestPrincipal::stockButtonsOpenTheirScreens()
{
    QVERIFY(m_db.clear({QStringLiteral("tipo"), QStringLiteral("tamanho"), QStringLiteral("item"),
                        QStringLiteral("preco"), QStringLiteral("entrada")}));
    // The rows serve the receipt at the end: the price row with code '101' is what the first
    // picker needs, and the receipt line 'AB.P' is what the second works on.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'BEBIDAS');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'LATA');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1, 1, 'COLA', 'COLA');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 1, '101', 6);\n"
        "insert into entrada (cean, descricao, custo, qtde, entrada) values ('AB.P', 'CAMISA P', 10, 1, 0)")));
    MessageRecorder messages;
    setUser(2, Role::Gerente);
    Principal p;
    QStringList opened;
    auto press = [&](const char *name) {
        auto *button = p.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button && button->isEnabled(), name);
        button->click();
    };
    whenModal<DefinirEstoque>([&](DefinirEstoque *d) { opened << d->windowTitle(); d->close(); });
    press("pushButton_definirestoque");
    whenModal<MostrarEstoque>([&](MostrarEstoque *d) { opened << d->windowTitle(); d->close(); });
    press("pushButton_mostrarcontrolados");
    whenModal<Consumivel>([&](Consumivel *d) { opened << d->windowTitle(); d->close(); });
    press("pushButton_consumiveis");
    whenModal<RelacionarItensConsumo>([&](RelacionarItensConsumo *d) { opened << d->objectName(); d->close(); });
    press("pushButton_relacionaritens");

    // The receipt gets both pickers: a code of a catalogue entry opens the
    // price-row picker, and a reference code the field picker.
    bool precos = false;
    bool campos = false;
    // The answer runs while the receipt is open and prepares further answers in its turn. Each
    // inner click returns when its picker is closed, and only then is the receipt itself closed.
    whenModal<Entrada>([&](Entrada *d) {
        opened << d->windowTitle();
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_codigo"))->setText(QStringLiteral("101"));
        whenModal<ShowItens>([&](ShowItens *s) { precos = true; s->close(); });
        d->findChild<QPushButton *>(QStringLiteral("pushButton_ajuste"))->click();
        auto *linhas = d->findChild<QTableView *>(QStringLiteral("tableView_entrada"));
        // The second picker works on a chosen line, so the first line is clicked before its
        // button. The signal is sent directly, as the view takes no real mouse press here.
        emit linhas->clicked(linhas->model()->index(0, 3));
        whenModal<retirartamref>([&](retirartamref *r) { campos = true; r->close(); });
        d->findChild<QPushButton *>(QStringLiteral("pushButton_retirarTam"))->click();
        d->close();
    });
    press("pushButton_entrada");
    QCOMPARE(opened, (QStringList{"Definir itens para controle de estoque", "Itens Controlados", "Ingredientes",
                                  "RelacionarItensConsumo", "Entrada de Dados"}));
    QVERIFY(precos);
    QVERIFY(campos);
}

void TestPrincipal::closingRunsNoneOfItsTicks()
{
    // A cashier's workstation with a printer: the ticks start with the
    // dialog. It is closed again and again with its first tick already due,
    // while the web shop takes its time over the "closed" notice (the
    // notice waits for it in a local event loop): no tick runs in the
    // closing dialog, and each close tells the web shop.
    FakeHttpServer web;
    QVERIFY(web.listen());
    FakeHttpServer::Reply late;
    late.silent = true;
    web.setReply(QStringLiteral("/prj/api/merchants/status"), late);
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), web.baseUrl() + QStringLiteral("/prj"));
    // The web shop never answers the notice, so each close waits this long. In that time the
    // overdue tick would have its chance to run.
    ServiceApi::setTimeoutMs(300);
    QVERIFY(m_db.exec(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path,"
                                     " fabricante) values ('Balcao', 'Balcao', '%1', '/dev/null', 0)")
                          .arg(kHost)));
    // Runs when the test ends, also after a failed check. init() resets none of these values, and
    // a printer left in the table would start the timers of later dialogs.
    auto restore = qScopeGuard([this] {
        ServiceApi::setTimeoutMs(0);
        database_servername.clear();
        MoxaroOnline = false;
        Moxaro_ID = 0;
        QVERIFY(m_db.clear({QStringLiteral("impressoras")}));
    });
    MessageRecorder messages;
    setUser(3, Role::Caixa);
    constexpr int kCloses = 5;
    for (int i = 0; i < kCloses; ++i) {
        // Built with new so that the test decides when it is destroyed: the delete below is the
        // closing under test.
        auto *p = new Principal;
        QVERIFY(p->spoolerTimer().isActive());
        QVERIFY(p->onlineTimer().isActive());
        // These three are set after construction, which loads the shop's data itself. Together
        // they make the shop count as open online, so that the closing has something to report.
        database_servername = QStringLiteral("localhost");
        MoxaroOnline = true;
        Moxaro_ID = 77;
        // Due, and not yet run: no event loop has turned since it started.
        QElapsedTimer due;
        due.start();
        // Waits without running any events: the timer passes its due time, but its tick cannot be
        // delivered yet. The ten seconds only keep the loop from running forever.
        while (p->spoolerTimer().remainingTime() > 0 && due.elapsed() < 10000)
            QThread::yieldCurrentThread();
        // For an active timer 0 means that it is due. A stopped one would give -1, and then the
        // test would not exercise the case it is meant for.
        QCOMPARE(p->spoolerTimer().remainingTime(), 0);
        delete p;
        // Exactly one notice more after each round: a close that sent none, or sent it twice,
        // fails in the round where it happens.
        QCOMPARE(web.requestsTo(QStringLiteral("/prj/api/merchants/status")).size(), i + 1);
    }
    // The count alone does not tell what was sent, so the body of each request is read as well.
    for (const FakeHttpServer::Request &r : web.requestsTo(QStringLiteral("/prj/api/merchants/status")))
        QCOMPARE(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("status")).toString(),
                 QStringLiteral("CLOSED"));
}

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
