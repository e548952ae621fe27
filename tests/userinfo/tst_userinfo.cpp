/*
 * Drives the user account dialog as an operator would, filling fields, picking list rows and
 * pressing buttons, then checks the message boxes, the database and the global login state. Before
 * a test the same seven accounts are written, the clock is fixed and the manager is logged in; a
 * test that needs another login sets it before opening the dialog. A recorder catches the message
 * boxes and gives the answers prepared for them. The last tests bring a Telegram id into the form,
 * from a bot on a fake server or from a global, and check that it is stored on saving.
 */
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "platform/telegram/telegrambot.h"
#include "settings/userinfo.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/jobfunctioncolumndelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// With the time fixed, the creation date stored for a new account can be compared to the second.
const QDateTime kNow(QDate(2026, 12, 16), QTime(14, 30, 0));
const QString kToken = QStringLiteral("123456:AAbb-cc_DD");

// Accounts of the fixture, by id.
enum { Admin = 1, Gerente = 2, Caixa = 3, Motoboy = 4, MotoboyComDiaria = 5, Garcom = 6, Admin2 = 7 };

// Builds a getUpdates answer holding one private message. The last name and username are fixed, so
// a sender called Ana should be shown as "Ana Souza (@anasouza)". The chat id equals the sender's,
// which is where the bot's answer is expected to go.
QByteArray cadastroUpdate(qint64 sender, const QString &firstName, const QString &text)
{
    QJsonObject from{{"id", double(sender)}, {"is_bot", false}, {"first_name", firstName},
                     {"last_name", "Souza"}, {"username", "anasouza"}};
    QJsonObject chat{{"id", double(sender)}, {"type", "private"}};
    QJsonObject message{{"message_id", 3}, {"from", from}, {"chat", chat}, {"date", 1766100000}, {"text", text}};
    QJsonObject root{{"ok", true}, {"result", QJsonArray{QJsonObject{{"update_id", 10}, {"message", message}}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}
} // namespace

class TestUserinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithLists();
    void createsAccount();
    void newAccountNeedsNameAndPassword_data();
    void newAccountNeedsNameAndPassword();
    void updateKeepsOrReplacesPassword();
    void roleRules_data();
    void roleRules();
    void roleCheckReadsTheDatabase();
    void badTelegramIdRefused();
    void failedSaveKeepsTheAccount();
    void deleteRules_data();
    void deleteRules();
    void deleteIgnoresTypedName();
    void deleteNeedsConfirmation();
    void deleteCascadesRate();
    void pickingSelfLocksControls();
    void deactivateAndReactivate();
    void firstAccountIsAdmin();
    void courierRate();
    void cadastroFillsFormAndAnswers();
    void cadastroOtherTextOrNoToken_data();
    void cadastroOtherTextOrNoToken();
    void cadastroTakenByTheMainDialog();

private:
    void logIn(int id, const QString &username, int tipo);
    void open(Userinfo &dlg, Telegram::Bot *bot = nullptr);
    void pick(Userinfo &dlg, const char *view, int id, int idColumn = 0);
    // Looks widgets up by object name. findChild gives null when name or type does not match and
    // callers use the result at once, so a widget renamed in the dialog must be renamed here too.
    template <typename T> T *w(Userinfo &dlg, const char *name) { return dlg.findChild<T *>(QLatin1String(name)); }
    // QPushButton::click() does nothing on a disabled button. A test that has to reach the slot in
    // that state must invoke it directly, as deleteRules() does.
    void click(Userinfo &dlg, const char *name) { w<QPushButton>(dlg, name)->click(); }
    void setRole(Userinfo &dlg, int role);
    QVariant col(int id, const QString &column);
    int count(const QString &where = QStringLiteral("1=1"));

    // Opened once for the run; its tables are emptied and filled again before a test.
    TestDatabase m_db;
    QTemporaryDir m_dir;
    // Lives from init() to cleanup(), so the boxes and prepared answers of one test cannot reach
    // the next.
    MessageRecorder *m_boxes = nullptr;
};

void TestUserinfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the settings are first written, so they go to the temporary directory.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // A low iteration count keeps the saves that hash a password quick.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    InstallSettings::setValue(QStringLiteral("telegram/timeoutMs"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

void TestUserinfo::init()
{
    Clock::set(kNow);
    // Rate rows carry the id of an account, so their table is named before usuario.
    QVERIFY(m_db.clear({"diariaentregador", "salario", "usuario"}));
    // Accounts 1, 2, 3, 4 and 7 are active, 5 and 6 are not; 4 and 5 are the couriers (tipo 16),
    // and just 5 has a rate. The email column holds the Telegram id. Passwords start as MD5
    // digests, which PasswordHash::verify must still accept. The counts in the tests below rest on
    // these rows.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, fone, email, data, tipo, password, ativo) values "
        "(1, 'admin', 'Ana Admin', '1111', '900', 100, 1, md5('a'), 1),"
        "(2, 'gerente', 'Gil Gerente', '2222', '', 100, 2, md5('g'), 1),"
        "(3, 'caixa', 'Caio Caixa', '3333', '', 100, 4, md5('c'), 1),"
        "(4, 'moto', 'Mario Moto', '4444', '', 100, 16, md5('m'), 1),"
        "(5, 'moto2', 'Nina Moto', '5555', '', 100, 16, md5('n'), 0),"
        "(6, 'garcom', 'Gustavo Garcom', '6666', '', 100, 64, md5('w'), 0),"
        "(7, 'admin2', 'Beto Admin', '7777', '', 100, 1, md5('b'), 1);\n"
        "insert into diariaentregador (id_diariaentregador, id_usuario, diaria) values (40, 5, 30)")));
    // False is the normal state with accounts present; firstAccountIsAdmin() sets it to true for
    // an empty table.
    users = false;
    // Globals outlive a test, so a token or id left by an earlier one would otherwise change which
    // fields the dialog enables.
    TokenTelegram.clear();
    TelegramID.clear();
    TelegramCadastroID.clear();
    // The manager is the default login because its rights are limited: refusals show up without
    // further setup.
    logIn(Gerente, QStringLiteral("gerente"), 2);
    m_boxes = new MessageRecorder;
}

void TestUserinfo::cleanup()
{
    delete m_boxes;
    m_boxes = nullptr;
    // Takes the fixed time away, so it does not stay behind after the test.
    Clock::set(QDateTime());
}

// The login is three globals that must agree with one another. Call this before open(), so the
// dialog starts with the right user.
void TestUserinfo::logIn(int id, const QString &username, int tipo)
{
    user_id = id;
    user_logado = username;
    user_tipo = tipo;
}

void TestUserinfo::open(Userinfo &dlg, Telegram::Bot *bot)
{
    dlg.SetValues(nullptr, bot);
    // The opening notice is reported, not waited on.
    QVERIFY(m_boxes->sawText(QStringLiteral("Abrindo conexão, por favor aguarde...")));
    // With the opening notice removed, a test can compare the complete list of boxes and so notice
    // an extra one.
    m_boxes->clear();
}

// Finds the row by account id and emits the list's clicked signal for it, which loads the account
// into the form. The id sits in column 0 of the two account lists but in column 1 of the courier
// list, hence the last parameter.
void TestUserinfo::pick(Userinfo &dlg, const char *view, int id, int idColumn)
{
    auto *table = w<QTableView>(dlg, view);
    QAbstractItemModel *model = table->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        // The id column is hidden in the view, yet the model still gives its value.
        if (model->index(r, idColumn).data().toInt() == id) {
            // A click on a visible cell of that row.
            QMetaObject::invokeMethod(table, "clicked", Q_ARG(QModelIndex, model->index(r, 2)));
            return;
        }
    }
    // Reached when no row matched, for instance when an inactive account is looked for in the
    // active list.
    QFAIL("account not in the list");
}

void TestUserinfo::setRole(Userinfo &dlg, int role)
{
    auto *combo = w<QComboBox>(dlg, "comboBox_funcao");
    // Items are found by the role number stored with them, not by their text. An unknown number
    // gives index -1, which clears the choice.
    combo->setCurrentIndex(combo->findData(role));
}

// Column names cannot be bound as SQL values, so the name is placed in the text; pass fixed names
// from the tests.
QVariant TestUserinfo::col(int id, const QString &column)
{
    return m_db.scalar(QStringLiteral("select %1 from usuario where id_usuario=%2").arg(column).arg(id));
}

// The condition is appended as SQL; the default 1=1 counts all accounts, active or not.
int TestUserinfo::count(const QString &where)
{
    return m_db.scalar(QStringLiteral("select count(*) from usuario where ") + where).toInt();
}

void TestUserinfo::opensWithLists()
{
    Userinfo dlg;
    open(dlg);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Informações de Usuário"));
    auto *ativos = w<QTableView>(dlg, "tableView_ativo");
    auto *inativos = w<QTableView>(dlg, "tableView_inativo");
    auto *motos = w<QTableView>(dlg, "tableView_entregadores");
    // Five active and two inactive accounts from the fixture.
    QCOMPARE(ativos->model()->rowCount(), 5);
    QCOMPARE(inativos->model()->rowCount(), 2);
    QCOMPARE(motos->model()->rowCount(), 2); // active and inactive couriers
    // Column 0 is the account id that pick() reads; it has to stay in the model although it is not
    // shown.
    QVERIFY(ativos->isColumnHidden(0) && ativos->isColumnHidden(7) && ativos->isColumnHidden(8));
    QCOMPARE(ativos->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Função"));
    // qobject_cast gives null for a missing delegate or one of another class, so these lines check
    // that the right formatter is on the right column.
    QVERIFY(qobject_cast<DateFormatDelegate *>(ativos->itemDelegateForColumn(5)));
    QVERIFY(qobject_cast<JobFunctionColumnDelegate *>(inativos->itemDelegateForColumn(6)));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(motos->itemDelegateForColumn(4)));
    // Two hidden columns here, of which column 1 is the account id used to pick a courier.
    QVERIFY(motos->isColumnHidden(0) && motos->isColumnHidden(1));
    QCOMPARE(motos->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Diária (R$)"));
    // Digests never reach a list.
    for (int r = 0; r < ativos->model()->rowCount(); ++r)
        QVERIFY(ativos->model()->index(r, 7).data().toString().isEmpty());
    auto *combo = w<QComboBox>(dlg, "comboBox_funcao");
    // Seven roles, the last one at index 6. The item data is the number stored in tipo, so a label
    // may change without touching stored accounts.
    QCOMPARE(combo->count(), 7);
    QCOMPARE(combo->itemText(6), QStringLiteral("GARÇOM"));
    QCOMPARE(combo->itemData(6).toInt(), 64);
    // A new account starts as role 4, the cashier, until another is chosen.
    QCOMPARE(combo->currentData().toInt(), 4);
    QVERIFY(combo->isEnabled());
    // No bot token: no Telegram registration.
    QVERIFY(!w<QLineEdit>(dlg, "lineEdit_idtelegram")->isEnabled());
    // isHidden() reports an explicit hide, whereas isVisible() is also false for a widget whose
    // window is not on screen.
    QVERIFY(w<QLabel>(dlg, "label_lbltelegram")->isHidden());
    QCOMPARE(w<QTabWidget>(dlg, "tabWidget_2")->currentIndex(), 0);
}

void TestUserinfo::createsAccount()
{
    Userinfo dlg;
    open(dlg);
    // Logins are normalised: spaces go, letters become lower case and accents are dropped, so this
    // text is stored as "joaodasilva". The name in the next field is stored as typed.
    w<QLineEdit>(dlg, "lineEdit_user")->setText(QStringLiteral("  João da  Silva "));
    w<QLineEdit>(dlg, "lineEdit_nome")->setText(QStringLiteral("João da Silva"));
    w<QLineEdit>(dlg, "lineEdit_pass")->setText(QStringLiteral("segredo"));
    w<QLineEdit>(dlg, "lineEdit_fone")->setText(QStringLiteral("11 99999-0000"));
    setRole(dlg, 8);
    click(dlg, "pushButton_save");

    // One box in all, so neither a question nor a second notice may appear on a plain save.
    QCOMPARE(m_boxes->titles(), QStringList{"Salvar"});
    QCOMPARE(m_boxes->texts(), QStringList{"Dados inseridos com sucesso!"});
    // A success reads as one: not under the error icon.
    QCOMPARE(m_boxes->messages().at(0).icon, QMessageBox::Information);
    QCOMPARE(count(QStringLiteral("username='joaodasilva'")), 1);
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("select nome, fone, email, data, tipo, password, ativo from usuario where username='joaodasilva'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("João da Silva"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("11 99999-0000"));
    // No Telegram id was entered. An empty text and a null value both pass here, since QString
    // treats them as equal.
    QCOMPARE(q.value(2).toString(), QString());
    QCOMPARE(q.value(3).toLongLong(), kNow.toSecsSinceEpoch());
    QCOMPARE(q.value(4).toInt(), 8);
    // The stored text is put through verify() rather than compared, and a wrong password is tried
    // as well, so a check that accepts everything would fail.
    QVERIFY(PasswordHash::verify(QStringLiteral("segredo"), q.value(5).toString()));
    QVERIFY(!PasswordHash::verify(QStringLiteral("outra"), q.value(5).toString()));
    // A new account is active from the start, which is also why it appears in the active list
    // below.
    QCOMPARE(q.value(6).toInt(), 1);
    // The form is back to a new account and the list shows the new one.
    QVERIFY(w<QLineEdit>(dlg, "lineEdit_user")->text().isEmpty());
    QVERIFY(w<QLineEdit>(dlg, "lineEdit_pass")->text().isEmpty());
    QCOMPARE(w<QPushButton>(dlg, "pushButton_save")->text(), QStringLiteral("Salvar"));
    // The five active accounts of the fixture plus the new one; the list must have been reloaded
    // after the save.
    QCOMPARE(w<QTableView>(dlg, "tableView_ativo")->model()->rowCount(), 6);
}

void TestUserinfo::newAccountNeedsNameAndPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("pass");
    QTest::newRow("no login") << "" << "Nome" << "x";
    // Spaces are removed from logins, so three blanks leave nothing and count as a missing login.
    QTest::newRow("blank login") << "   " << "Nome" << "x";
    QTest::newRow("no name") << "novo" << "" << "x";
    QTest::newRow("no password") << "novo" << "Nome" << "";
}

void TestUserinfo::newAccountNeedsNameAndPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, nome);
    QFETCH(QString, pass);
    Userinfo dlg;
    open(dlg);
    w<QLineEdit>(dlg, "lineEdit_user")->setText(user);
    w<QLineEdit>(dlg, "lineEdit_nome")->setText(nome);
    w<QLineEdit>(dlg, "lineEdit_pass")->setText(pass);
    click(dlg, "pushButton_save");
    QCOMPARE(m_boxes->titles(), QStringList{"error::"});
    QCOMPARE(m_boxes->texts(), QStringList{"Entre com user,nome e senha"});
    // Still the seven fixture accounts: the refused save has inserted nothing.
    QCOMPARE(count(), 7);
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_nome")->text(), nome); // the form keeps what was typed
}

void TestUserinfo::updateKeepsOrReplacesPassword()
{
    // Kept to prove that the first save, made with an empty password field, leaves the stored
    // digest as it was.
    const QString before = col(Caixa, "password").toString();
    Userinfo dlg;
    open(dlg);
    pick(dlg, "tableView_ativo", Caixa);
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_user")->text(), QStringLiteral("caixa"));
    // The login of an existing account cannot be edited; it is chosen when the account is created.
    QVERIFY(!w<QLineEdit>(dlg, "lineEdit_user")->isEnabled());
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_nome")->text(), QStringLiteral("Caio Caixa"));
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_fone")->text(), QStringLiteral("3333"));
    // The button's text tells the two modes apart: "Atualizar" changes the picked account,
    // "Salvar" creates one.
    QCOMPARE(w<QPushButton>(dlg, "pushButton_save")->text(), QStringLiteral("Atualizar"));
    QCOMPARE(w<QComboBox>(dlg, "comboBox_funcao")->currentData().toInt(), 4);
    w<QLineEdit>(dlg, "lineEdit_fone")->setText(QStringLiteral("3334"));
    click(dlg, "pushButton_save");
    QCOMPARE(m_boxes->texts(), QStringList{"Dados inseridos com sucesso!"});
    QCOMPARE(col(Caixa, "fone").toString(), QStringLiteral("3334"));
    // An empty password field means "keep the old one" when updating, although it is an error for
    // a new account.
    QCOMPARE(col(Caixa, "password").toString(), before);

    // Picked again, so the second save is aimed at this account whatever the first one left in the
    // form.
    pick(dlg, "tableView_ativo", Caixa);
    w<QLineEdit>(dlg, "lineEdit_pass")->setText(QStringLiteral("nova"));
    click(dlg, "pushButton_save");
    QVERIFY(PasswordHash::verify(QStringLiteral("nova"), col(Caixa, "password").toString()));
    // Two updates and still seven rows: neither save has added an account.
    QCOMPARE(count(), 7);
}

void TestUserinfo::roleRules_data()
{
    QTest::addColumn<int>("actor");     // id of the logged-in user
    QTest::addColumn<int>("target");    // 0 = new account
    QTest::addColumn<int>("role");      // role chosen, 0 = as loaded
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("telegram"); // "-" = as loaded
    QTest::addColumn<QString>("fone");     // "-" = as loaded
    QTest::addColumn<bool>("allowed");

    // Creating accounts: an administrator may hand out roles 1 and 2, a manager neither of them,
    // though a manager may create a cashier.
    QTest::newRow("gerente creates admin") << int(Gerente) << 0 << 1 << "x" << "" << "" << false;
    QTest::newRow("gerente creates gerente") << int(Gerente) << 0 << 2 << "x" << "" << "" << false;
    QTest::newRow("gerente creates caixa") << int(Gerente) << 0 << 4 << "x" << "" << "" << true;
    QTest::newRow("admin creates admin") << int(Admin) << 0 << 1 << "x" << "" << "" << true;
    QTest::newRow("admin creates gerente") << int(Admin) << 0 << 2 << "x" << "" << "" << true;
    // Raising an existing account follows the same limits as creating one, so the rule cannot be
    // passed by creating low and promoting later.
    QTest::newRow("gerente grants gerente") << int(Gerente) << int(Caixa) << 2 << "" << "-" << "-" << false;
    QTest::newRow("gerente grants admin") << int(Gerente) << int(Caixa) << 1 << "" << "-" << "-" << false;
    QTest::newRow("admin grants gerente") << int(Admin) << int(Caixa) << 2 << "" << "-" << "-" << true;
    QTest::newRow("gerente sets caixa password") << int(Gerente) << int(Caixa) << 0 << "novo" << "-" << "-" << true;
    QTest::newRow("gerente demotes caixa") << int(Gerente) << int(Caixa) << 8 << "" << "-" << "-" << true;
    // On an administrator's account a manager may not touch the password, the role or the Telegram
    // id, but may correct the phone number. The check therefore has to look at which fields
    // changed, not just at whose account it is.
    QTest::newRow("gerente sets admin password") << int(Gerente) << int(Admin) << 0 << "novo" << "-" << "-" << false;
    QTest::newRow("gerente demotes admin") << int(Gerente) << int(Admin) << 4 << "" << "-" << "-" << false;
    QTest::newRow("gerente sets admin telegram") << int(Gerente) << int(Admin) << 0 << "" << "12345" << "-" << false;
    QTest::newRow("gerente sets admin phone") << int(Gerente) << int(Admin) << 0 << "" << "-" << "9999" << true;
    QTest::newRow("caixa creates admin") << int(Caixa) << 0 << 1 << "x" << "" << "" << false;
    // Administrators may change one another, including taking the role away.
    QTest::newRow("admin sets admin password") << int(Admin) << int(Admin2) << 0 << "novo" << "-" << "-" << true;
    QTest::newRow("admin demotes admin") << int(Admin) << int(Admin2) << 2 << "" << "-" << "-" << true;
}

void TestUserinfo::roleRules()
{
    QFETCH(int, actor);
    QFETCH(int, target);
    QFETCH(int, role);
    QFETCH(QString, password);
    QFETCH(QString, telegram);
    QFETCH(QString, fone);
    QFETCH(bool, allowed);
    // Login name and role come from the actor's own row, so the globals and the database tell the
    // same story.
    logIn(actor, col(actor, "username").toString(), col(actor, "tipo").toInt());
    TokenTelegram = kToken; // the Telegram id field is editable
    QSqlQuery snapshot;
    // Turns the accounts into text lines in id order, password digest included. Comparing two such
    // lists shows whether a save changed one of the selected columns.
    auto table = [&snapshot]() {
        QStringList rows;
        snapshot.exec(QStringLiteral("select id_usuario, username, nome, fone, email, tipo, password from usuario order by id_usuario"));
        while (snapshot.next()) {
            QStringList cells;
            // The bound must match the seven columns of the select; a column added there is
            // otherwise left out of the comparison.
            for (int i = 0; i < 7; ++i)
                cells << snapshot.value(i).toString();
            rows << cells.join('|');
        }
        return rows;
    };
    const QStringList before = table();

    Userinfo dlg;
    open(dlg);
    // Target 0 stays in the new-account mode of a freshly opened dialog and needs a login and a
    // name; other targets are loaded from the list.
    if (target == 0) {
        w<QLineEdit>(dlg, "lineEdit_user")->setText(QStringLiteral("novo"));
        w<QLineEdit>(dlg, "lineEdit_nome")->setText(QStringLiteral("Novo"));
    } else {
        pick(dlg, "tableView_ativo", target);
    }
    // Role 0 leaves the combo box as loaded, so the save carries no role change.
    if (role)
        setRole(dlg, role);
    w<QLineEdit>(dlg, "lineEdit_pass")->setText(password);
    // A dash keeps the loaded value, while an empty text would really clear the field; the two
    // must not be mixed up in the data rows.
    if (telegram != "-")
        w<QLineEdit>(dlg, "lineEdit_idtelegram")->setText(telegram);
    if (fone != "-")
        w<QLineEdit>(dlg, "lineEdit_fone")->setText(fone);
    click(dlg, "pushButton_save");

    if (allowed) {
        QCOMPARE(m_boxes->texts(), QStringList{"Dados inseridos com sucesso!"});
        // The message alone is not enough: an allowed save must also have changed something, such
        // as the digest in the password rows.
        QVERIFY(table() != before);
        // Checked for existing accounts, whose id is known from the data row; a new account's id
        // is not.
        if (target && role)
            QCOMPARE(col(target, "tipo").toInt(), role);
        if (target && !password.isEmpty())
            QVERIFY(PasswordHash::verify(password, col(target, "password").toString()));
    } else {
        QCOMPARE(m_boxes->titles(), QStringList{"Erro!"});
        QCOMPARE(m_boxes->texts(), QStringList{"Operação não permitida!"});
        // Nothing may differ after a refusal, so the permission check has to come before the first
        // write.
        QCOMPARE(table(), before);
    }
}

void TestUserinfo::roleCheckReadsTheDatabase()
{
    Userinfo dlg;
    open(dlg);
    // Picked before the table is changed, so list and form still hold the old role 4.
    pick(dlg, "tableView_ativo", Caixa);
    // Made an administrator behind the dialog's back: the list still says CAIXA.
    QVERIFY(m_db.exec(QStringLiteral("update usuario set tipo=1 where id_usuario=3")));
    // The chosen role now equals the stored one, so by the database no role is granted. What
    // remains is a new password on an administrator's account, which a manager may not set.
    setRole(dlg, 1);
    w<QLineEdit>(dlg, "lineEdit_pass")->setText(QStringLiteral("tomada"));
    click(dlg, "pushButton_save");
    QCOMPARE(m_boxes->texts(), QStringList{"Operação não permitida!"});
    // The fixture password still verifies, so the refused save has not written "tomada".
    QVERIFY(PasswordHash::verify(QStringLiteral("c"), col(Caixa, "password").toString()));
}

void TestUserinfo::badTelegramIdRefused()
{
    // Set before the dialog opens: without a token the Telegram field is disabled.
    TokenTelegram = kToken;
    Userinfo dlg;
    open(dlg);
    pick(dlg, "tableView_ativo", Caixa);
    // Digits followed by letters: the text has to be a number as a whole, not just start with one.
    w<QLineEdit>(dlg, "lineEdit_idtelegram")->setText(QStringLiteral("12ab"));
    click(dlg, "pushButton_save");
    QCOMPARE(m_boxes->titles(), QStringList{"error::"});
    QCOMPARE(col(Caixa, "email").toString(), QString());
    // Emptied so that the next comparison sees the box of the second save alone.
    m_boxes->clear();
    // Chat ids outgrow 32 bits; group chats are negative.
    w<QLineEdit>(dlg, "lineEdit_idtelegram")->setText(QStringLiteral("-1005000000000"));
    click(dlg, "pushButton_save");
    QCOMPARE(m_boxes->texts(), QStringList{"Dados inseridos com sucesso!"});
    // Stored as text, minus sign included, in the email column.
    QCOMPARE(col(Caixa, "email").toString(), QStringLiteral("-1005000000000"));
}

void TestUserinfo::failedSaveKeepsTheAccount()
{
    // The server refuses any account named "falha".
    TestHelpers::RefuseWrites refuse(QStringLiteral("usuario"), TestHelpers::RefuseWrites::Update,
                                     QStringLiteral("new.nome = 'falha'"), QStringLiteral("recusado pelo servidor"));
    // If the refusal was not set up, the save below would succeed and the test would blame the
    // dialog, so this is checked first.
    QVERIFY(refuse.ok());
    Userinfo dlg;
    open(dlg);
    pick(dlg, "tableView_ativo", Caixa);
    w<QLineEdit>(dlg, "lineEdit_nome")->setText(QStringLiteral("falha"));
    click(dlg, "pushButton_save");
    QCOMPARE(m_boxes->titles(), QStringList{"error::"});
    // The database's own message is passed on to the operator inside the error box.
    QVERIFY(m_boxes->texts().at(0).contains(QStringLiteral("recusado pelo servidor")));
    // After a failed save the form stays in update mode with the typed name. Had it gone back to a
    // new account, the next save would try to insert instead of correcting the same row.
    QCOMPARE(w<QPushButton>(dlg, "pushButton_save")->text(), QStringLiteral("Atualizar"));
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_nome")->text(), QStringLiteral("falha"));
    m_boxes->clear();
    // Corrected and saved again: the same account is updated, nothing is added.
    w<QLineEdit>(dlg, "lineEdit_nome")->setText(QStringLiteral("Caio Corrigido"));
    click(dlg, "pushButton_save");
    // Needed during the corrected save too, which passes because its name is not "falha"; removed
    // once both saves are done.
    refuse.drop();
    QCOMPARE(m_boxes->texts(), QStringList{"Dados inseridos com sucesso!"});
    QCOMPARE(count(), 7);
    QCOMPARE(col(Caixa, "nome").toString(), QStringLiteral("Caio Corrigido"));
}

void TestUserinfo::deleteRules_data()
{
    QTest::addColumn<int>("actor");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("gerente deletes caixa") << int(Gerente) << int(Caixa) << true;
    QTest::newRow("gerente deletes admin") << int(Gerente) << int(Admin) << false;
    // Roles below the target's are refused, and the last two rows show that nobody's role permits
    // deleting their own account.
    QTest::newRow("caixa deletes gerente") << int(Caixa) << int(Gerente) << false;
    QTest::newRow("admin deletes gerente") << int(Admin) << int(Gerente) << true;
    QTest::newRow("admin deletes admin") << int(Admin) << int(Admin2) << true;
    QTest::newRow("admin deletes self") << int(Admin) << int(Admin) << false;
    QTest::newRow("gerente deletes self") << int(Gerente) << int(Gerente) << false;
}

void TestUserinfo::deleteRules()
{
    QFETCH(int, actor);
    QFETCH(int, target);
    QFETCH(bool, allowed);
    // Taken from the actor's row before the dialog opens, so self-deletion is recognised by the
    // real id.
    logIn(actor, col(actor, "username").toString(), col(actor, "tipo").toInt());
    Userinfo dlg;
    open(dlg);
    pick(dlg, "tableView_ativo", target);
    // Prepared beforehand, because the question comes up while the slot is still running.
    m_boxes->answer(QMessageBox::Yes);
    // The button is disabled on one's own account; the slot refuses all the same.
    QVERIFY(QMetaObject::invokeMethod(&dlg, "on_pushButton_delete_clicked"));
    if (allowed) {
        // The order matters: first the question, then the result.
        QCOMPARE(m_boxes->titles(), (QStringList{"Titulo", "Apagar"}));
        QCOMPARE(m_boxes->messages().at(0).icon, QMessageBox::Information);
        QCOMPARE(m_boxes->texts(), (QStringList{"Confirma?", "Dados apagados com sucesso!"}));
        QCOMPARE(count(QStringLiteral("id_usuario=%1").arg(target)), 0);
        QCOMPARE(count(), 6);
    } else {
        // The refusal is the single box, so permission is checked before the operator is asked to
        // confirm.
        QCOMPARE(m_boxes->texts(), QStringList{"Operação não permitida!"});
        QCOMPARE(count(), 7);
    }
}

void TestUserinfo::deleteIgnoresTypedName()
{
    Userinfo dlg;
    open(dlg);
    // Nothing picked: a typed name deletes nothing.
    w<QLineEdit>(dlg, "lineEdit_user")->setText(QStringLiteral("caixa"));
    // Yes is prepared although no question is expected: a slot that did ask and delete would then
    // be caught by the count below.
    m_boxes->answer(QMessageBox::Yes);
    click(dlg, "pushButton_delete");
    QCOMPARE(m_boxes->texts(), QStringList{"Selecione na lista o usuário a apagar."});
    QCOMPARE(count(), 7);
    m_boxes->clear();
    // Picked the cashier, then typed an administrator's name.
    pick(dlg, "tableView_ativo", Caixa);
    // setText() works on a disabled field as well, so the form now shows one login while another
    // account is picked.
    w<QLineEdit>(dlg, "lineEdit_user")->setText(QStringLiteral("admin"));
    m_boxes->answer(QMessageBox::Yes);
    click(dlg, "pushButton_delete");
    // The picked id decides: account 3 is gone and the administrator whose name was typed is still
    // there.
    QCOMPARE(count(QStringLiteral("id_usuario=3")), 0);
    QCOMPARE(count(QStringLiteral("username='admin'")), 1);
    // The login field is open for typing again, so the form has left the deleted account and is
    // back to creating one.
    QVERIFY(w<QLineEdit>(dlg, "lineEdit_user")->isEnabled());
}

void TestUserinfo::deleteNeedsConfirmation()
{
    Userinfo dlg;
    open(dlg);
    pick(dlg, "tableView_ativo", Caixa);
    m_boxes->answer(QMessageBox::No);
    click(dlg, "pushButton_delete");
    // After a No there is no second box, neither success nor error.
    QCOMPARE(m_boxes->texts(), QStringList{"Confirma?"});
    QCOMPARE(count(), 7);
}

void TestUserinfo::deleteCascadesRate()
{
    // Account 5 is inactive in the fixture and would not be found in the active list, so it is
    // activated before the dialog loads its lists.
    QVERIFY(m_db.exec(QStringLiteral("update usuario set ativo=1 where id_usuario=5")));
    Userinfo dlg;
    open(dlg);
    pick(dlg, "tableView_ativo", MotoboyComDiaria);
    m_boxes->answer(QMessageBox::Yes);
    click(dlg, "pushButton_delete");
    // The fixture's single rate row belonged to this account and must not outlive it.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from diariaentregador")).toInt(), 0);
    // Of the two couriers one is left, so the courier list is reloaded after a deletion as well.
    QCOMPARE(w<QTableView>(dlg, "tableView_entregadores")->model()->rowCount(), 1);
}

void TestUserinfo::pickingSelfLocksControls()
{
    Userinfo dlg;
    open(dlg);
    // The manager is the logged-in user, so this is their own account: role, deletion and
    // deactivation are locked, and they cannot shut themselves out.
    pick(dlg, "tableView_ativo", Gerente);
    QVERIFY(!w<QComboBox>(dlg, "comboBox_funcao")->isEnabled());
    QVERIFY(!w<QPushButton>(dlg, "pushButton_delete")->isEnabled());
    QVERIFY(!w<QPushButton>(dlg, "pushButton_ativo")->isEnabled());
    // Clearing returns to a new account. The role can be chosen again, but delete and deactivate
    // stay disabled because no account is picked.
    click(dlg, "pushButton_limpar");
    QVERIFY(w<QComboBox>(dlg, "comboBox_funcao")->isEnabled());
    QCOMPARE(w<QComboBox>(dlg, "comboBox_funcao")->currentData().toInt(), 4);
    QVERIFY(!w<QPushButton>(dlg, "pushButton_delete")->isEnabled());
    QVERIFY(!w<QPushButton>(dlg, "pushButton_ativo")->isEnabled());
    QCOMPARE(w<QPushButton>(dlg, "pushButton_save")->text(), QStringLiteral("Salvar"));
    // Someone else's account unlocks what one's own had locked; the state must be set anew at each
    // pick.
    pick(dlg, "tableView_ativo", Caixa);
    QVERIFY(w<QPushButton>(dlg, "pushButton_delete")->isEnabled());
    QVERIFY(w<QPushButton>(dlg, "pushButton_ativo")->isEnabled());
}

void TestUserinfo::deactivateAndReactivate()
{
    Userinfo dlg;
    open(dlg);
    auto *ativos = w<QTableView>(dlg, "tableView_ativo");
    // Stays at -1 when the cashier is not listed, which the check after the loop turns into a
    // clear failure.
    int row = -1;
    for (int r = 0; r < ativos->model()->rowCount(); ++r)
        if (ativos->model()->index(r, 0).data().toInt() == Caixa)
            row = r;
    QVERIFY(row >= 0);
    // Three cells of one row: one account.
    for (int c : {1, 2, 3})
        ativos->selectionModel()->select(ativos->model()->index(row, c), QItemSelectionModel::Select);
    // No account was picked into the form: this button works on the rows selected in the list.
    click(dlg, "pushButton_ativo");
    QCOMPARE(col(Caixa, "ativo").toInt(), 0);
    // Two inactive accounts in the fixture plus this one. Three selected cells must not count as
    // three accounts.
    QCOMPARE(count(QStringLiteral("ativo=0")), 3);
    QCOMPARE(w<QTableView>(dlg, "tableView_inativo")->model()->rowCount(), 3);

    // Nothing selected: nothing changes.
    click(dlg, "pushButton_inativo");
    QCOMPARE(count(QStringLiteral("ativo=0")), 3);

    // The cashier's row is searched for again in this list, which was reloaded when the account
    // moved over.
    auto *inativos = w<QTableView>(dlg, "tableView_inativo");
    for (int r = 0; r < inativos->model()->rowCount(); ++r)
        if (inativos->model()->index(r, 0).data().toInt() == Caixa)
            inativos->selectionModel()->select(inativos->model()->index(r, 1), QItemSelectionModel::Select);
    click(dlg, "pushButton_inativo");
    QCOMPARE(col(Caixa, "ativo").toInt(), 1);
    // Back to the fixture's two, so just the selected account was reactivated.
    QCOMPARE(count(QStringLiteral("ativo=0")), 2);
}

void TestUserinfo::firstAccountIsAdmin()
{
    QVERIFY(m_db.clear({"diariaentregador", "usuario"}));
    users = true;
    logIn(1, QStringLiteral("usuario"), 1);
    Userinfo dlg;
    open(dlg);
    auto *combo = w<QComboBox>(dlg, "comboBox_funcao");
    QCOMPARE(combo->currentData().toInt(), 1);
    // The first account has to be an administrator, otherwise nobody could create one later, so
    // the role is preset and locked.
    QVERIFY(!combo->isEnabled());
    w<QLineEdit>(dlg, "lineEdit_user")->setText(QStringLiteral("Dono"));
    w<QLineEdit>(dlg, "lineEdit_nome")->setText(QStringLiteral("Dono da Loja"));
    w<QLineEdit>(dlg, "lineEdit_pass")->setText(QStringLiteral("primeira"));
    click(dlg, "pushButton_save");
    // "Dono" was typed and "dono" is stored, by the same login rule as in createsAccount().
    QCOMPARE(m_db.scalar(QStringLiteral("select tipo from usuario where username='dono'")).toInt(), 1);
    // Once the first account exists the form returns to its normal state, with the cashier as
    // default and the role free to choose.
    QCOMPARE(combo->currentData().toInt(), 4);
    QVERIFY(combo->isEnabled());
}

void TestUserinfo::courierRate()
{
    Userinfo dlg;
    open(dlg);
    auto *rate = w<QLineEdit>(dlg, "lineEdit_diaria");
    auto *name = w<QLabel>(dlg, "label_entregador");
    // Counts the rate rows of courier 4, to tell an insert from an update.
    auto rateRows = [this]() { return m_db.scalar(QStringLiteral("select count(*) from diariaentregador where id_usuario=4")).toInt(); };

    pick(dlg, "tableView_entregadores", Motoboy, 1);
    // This courier has no rate row yet and is shown with zero instead of an empty field.
    QCOMPARE(rate->text(), QStringLiteral("0,00"));
    QCOMPARE(name->text(), QStringLiteral("Mario Moto"));
    rate->setText(QStringLiteral("12,5"));
    click(dlg, "pushButton_ok");
    QCOMPARE(rateRows(), 1);
    // Input uses the decimal comma: "12,5" is stored as 12.5 and shown as "12,50" when picked
    // again.
    QCOMPARE(m_db.scalar(QStringLiteral("select diaria from diariaentregador where id_usuario=4")).toDouble(), 12.5);
    // The field is emptied after a successful save; the rejected text further down stays, which
    // tells the two outcomes apart.
    QVERIFY(rate->text().isEmpty());

    // Picked again: the same row is updated.
    pick(dlg, "tableView_entregadores", Motoboy, 1);
    QCOMPARE(rate->text(), QStringLiteral("12,50"));
    rate->setText(QStringLiteral("15"));
    click(dlg, "pushButton_ok");
    // One row per courier: a second insert would make this 2.
    QCOMPARE(rateRows(), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select diaria from diariaentregador where id_usuario=4")).toDouble(), 15.0);

    // A rate that does not parse is ignored without a message.
    pick(dlg, "tableView_entregadores", MotoboyComDiaria, 1);
    QCOMPARE(rate->text(), QStringLiteral("30,00"));
    rate->setText(QStringLiteral("trinta"));
    click(dlg, "pushButton_ok");
    QCOMPARE(m_db.scalar(QStringLiteral("select diaria from diariaentregador where id_usuario=5")).toDouble(), 30.0);
    QCOMPARE(rate->text(), QStringLiteral("trinta"));
    // The opening notice was cleared by open(), so this covers the whole test: saving a rate shows
    // no box either.
    QCOMPARE(m_boxes->count(), 0);
}

void TestUserinfo::cadastroFillsFormAndAnswers()
{
    FakeHttpServer server;
    QVERIFY(server.listen());
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), server.baseUrl());
    const QString updates = QStringLiteral("/bot") + kToken + QStringLiteral("/getUpdates");
    const QString send = QStringLiteral("/bot") + kToken + QStringLiteral("/sendMessage");
    FakeHttpServer::Reply none;
    none.body = R"({"ok":true,"result":[]})";
    FakeHttpServer::Reply cadastro;
    cadastro.body = cadastroUpdate(6000000000001LL, QStringLiteral("Ana"), QStringLiteral("/cadastro"));
    FakeHttpServer::Reply sent;
    sent.body = R"({"ok":true,"result":{}})";
    // Polls get empty lists at first, so the message cannot arrive before the dialog is open and
    // an account is picked.
    server.setReplies(updates, {none});
    server.setReply(send, sent);

    TokenTelegram = kToken;
    logIn(Admin, QStringLiteral("admin"), 1);
    // The logged-in user's id matches the 900 stored for account 1, so a change in either place
    // can be seen below.
    TelegramID = QStringLiteral("900");
    // The bot reads its address from the settings, so they are written before it is built.
    Telegram::Bot bot(kToken, true, 50, 0);
    Userinfo dlg;
    open(dlg, &bot);
    QVERIFY(w<QLineEdit>(dlg, "lineEdit_idtelegram")->isEnabled());
    pick(dlg, "tableView_ativo", Admin); // editing one's own account
    QSignalSpy answered(&bot, &Telegram::Bot::messageSent);
    // From here the next poll brings the registration message; the spy above is already attached,
    // so the answer is not missed.
    server.setReplies(updates, {cadastro, none});
    // Waits for the dialog's reply to the sender to be finished, after which form and server can
    // be inspected.
    QVERIFY(answered.wait(15000));

    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_idtelegram")->text(), QStringLiteral("6000000000001"));
    // The operator sees who sent the message, with full name and username, before deciding to
    // save.
    QVERIFY(w<QLabel>(dlg, "label_telegramremetente")->text().contains(QStringLiteral("Ana Souza (@anasouza)")));
    const auto requests = server.requestsTo(send);
    // One registration gets one answer, sent to the chat it came from.
    QCOMPARE(requests.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(requests.at(0).body).object();
    QCOMPARE(body.value("chat_id").toString(), QStringLiteral("6000000000001"));
    QCOMPARE(body.value("text").toString(), QStringLiteral("Olá Ana, recebemos sua mensagem e seu ID foi armazenado!"));
    // Nothing is bound before the operator saves.
    QCOMPARE(TelegramID, QStringLiteral("900"));
    QCOMPARE(col(Admin, "email").toString(), QStringLiteral("900"));

    click(dlg, "pushButton_save");
    QCOMPARE(col(Admin, "email").toString(), QStringLiteral("6000000000001"));
    // The saved account is the login's own, so the global id follows the database.
    QCOMPARE(TelegramID, QStringLiteral("6000000000001"));
    // The sender's name belongs to the pending registration and goes away once it has been saved.
    QVERIFY(w<QLabel>(dlg, "label_telegramremetente")->text().isEmpty());
}

void TestUserinfo::cadastroOtherTextOrNoToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("token");
    // The command must match exactly: other text, another case or extra words after it leave the
    // form alone.
    QTest::newRow("other text") << "oi" << true;
    QTest::newRow("upper case") << "/CADASTRO" << true;
    QTest::newRow("with more") << "/cadastro agora" << true;
    // The bot itself still has a token and delivers the message; what is empty is TokenTelegram,
    // and the dialog has to go by that.
    QTest::newRow("no token configured") << "/cadastro" << false;
}

void TestUserinfo::cadastroOtherTextOrNoToken()
{
    QFETCH(QString, text);
    QFETCH(bool, token);
    FakeHttpServer server;
    QVERIFY(server.listen());
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), server.baseUrl());
    FakeHttpServer::Reply none;
    none.body = R"({"ok":true,"result":[]})";
    FakeHttpServer::Reply message;
    message.body = cadastroUpdate(42, QStringLiteral("Ana"), text);
    // The message comes with the first poll and empty lists follow, so the text is delivered once.
    server.setReplies(QStringLiteral("/bot") + kToken + QStringLiteral("/getUpdates"), {message, none});
    if (token)
        TokenTelegram = kToken;
    Telegram::Bot bot(kToken, true, 50, 0);
    QSignalSpy delivered(&bot, &Telegram::Bot::message);
    Userinfo dlg;
    open(dlg, &bot);
    // The empty field proves something after the bot has delivered the message; before that it
    // would be empty anyway.
    QTRY_VERIFY_WITH_TIMEOUT(delivered.count() > 0, 15000);
    QVERIFY(w<QLineEdit>(dlg, "lineEdit_idtelegram")->text().isEmpty());
    QList<FakeHttpServer::Request> sent;
    QVERIFY(TestHelpers::botSentBeforeMarker(server, bot, QStringLiteral("/bot") + kToken + QStringLiteral("/sendMessage"),
                                             &sent));
    // No greeting may go out for a text that was not accepted as a registration.
    QVERIFY(sent.isEmpty());
}

void TestUserinfo::cadastroTakenByTheMainDialog()
{
    logIn(Admin, QStringLiteral("admin"), 1);
    TelegramID = QStringLiteral("900");
    Userinfo dlg;
    // Opened without a bot: here the id comes from the global TelegramCadastroID.
    open(dlg);
    pick(dlg, "tableView_ativo", Admin); // editing one's own account
    // None taken yet: the form keeps the stored id.
    QVERIFY(QMetaObject::invokeMethod(&dlg, "task"));
    // With that global empty, the slot must not wipe the id already loaded from the account.
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_idtelegram")->text(), QStringLiteral("900"));

    // Simulates the registration being received elsewhere in the program; the slot is then invoked
    // directly, so the test need not wait for it to run.
    TelegramCadastroID = QStringLiteral("6000000000002");
    QVERIFY(QMetaObject::invokeMethod(&dlg, "task"));
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_idtelegram")->text(), QStringLiteral("6000000000002"));
    // Anyone may have sent it: nothing changes before the operator saves.
    QCOMPARE(TelegramID, QStringLiteral("900"));
    QCOMPARE(col(Admin, "email").toString(), QStringLiteral("900"));
    // Saving one's own account writes the id to the row and to the login's global together.
    click(dlg, "pushButton_save");
    QCOMPARE(col(Admin, "email").toString(), QStringLiteral("6000000000002"));
    QCOMPARE(TelegramID, QStringLiteral("6000000000002"));

    // Another user's account takes it too, and the login's id stays.
    pick(dlg, "tableView_ativo", Caixa);
    // A new value is set for the second round, so an id left over from the first would be noticed.
    TelegramCadastroID = QStringLiteral("6000000000003");
    QVERIFY(QMetaObject::invokeMethod(&dlg, "task"));
    click(dlg, "pushButton_save");
    QCOMPARE(col(Caixa, "email").toString(), QStringLiteral("6000000000003"));
    // Account 3 is not the login, so its save must leave the global at the administrator's id
    // ending in 2.
    QCOMPARE(TelegramID, QStringLiteral("6000000000002"));
}

QTEST_MAIN(TestUserinfo)
#include "tst_userinfo.moc"
