// The login window against the private MariaDB: name normalisation, the
// password check (salted digests and the older MD5 rows), the first-run path,
// the per-workstation SAT switch and the users/nickname/audit statements.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "common/textutils.h"
#include "sales/venda.h"
#include "shell/login.h"
#include "shell/principal.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Doubles as the key of the rows in servidores, sat_config and nickname, and as the name of the
// audit log file, so the tests that insert rows for this workstation have to use the same text.
const QString kHost = QStringLiteral("caixa01");

// Gives the lower-case hex of the digest over the UTF-8 bytes, 32 characters, which is how the
// tests plant an older password row.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Inserts through the default connection and returns the new id, or 0 when the insert fails, so
// callers can wrap the call in QVERIFY. The password text goes in exactly as passed: the caller
// chooses between a salted digest, an MD5 one or none. The email column also carries the Telegram
// chat id, which loginAccepts and telegramLookups rely on.
int addUser(const QString &username, const QString &nome, int tipo, const QString &stored, int ativo = 1,
            const QString &email = QString())
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into usuario (username, nome, email, password, fone, tipo, data, ativo) "
                             "values (:u, :n, :e, :p, '', :t, 0, :a)"));
    q.bindValue(QStringLiteral(":u"), username);
    q.bindValue(QStringLiteral(":n"), nome);
    q.bindValue(QStringLiteral(":e"), email);
    q.bindValue(QStringLiteral(":p"), stored);
    q.bindValue(QStringLiteral(":t"), tipo);
    q.bindValue(QStringLiteral(":a"), ativo);
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

// Reads the column directly, bypassing the application's readers. A failed query and a missing row
// both give a null string, so a check on the result should expect a definite value.
QString storedPassword(int id)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select password from usuario where id_usuario=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// A login leaves its result in process-wide globals, which outlive the window. Without this reset
// a refused login could appear to have set a user that an earlier one left behind.
void resetLoginState()
{
    user_logado.clear();
    user_nome.clear();
    user_id = 0;
    user_tipo = 0;
    TelegramID.clear();
    users = false;
    flaguser = true;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each one and around each data row. All tests share one database, one settings directory and the
// login globals. Tests plant rows with addUser(), drive the real window with logIn(), then compare
// the globals, the labels and the stored rows. A test that renames a table or alters a column must
// undo it before its first check that can fail, because a failing QVERIFY returns at once.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void passwordHash();
    void passwordHashRejects_data();
    void passwordHashRejects();
    void accentStripping_data();
    void accentStripping();
    void userNameNormalised_data();
    void userNameNormalised();

    void loginAccepts_data();
    void loginAccepts();
    void loginRefuses_data();
    void loginRefuses();
    void duplicateUser();
    void legacyDigestIsRewritten();
    void legacyDigestKeptInNarrowColumn();
    void emptyTableStartsFirstRun();
    void failedReadAdmitsNobody();

    void spoolerServerLabel();
    void satSwitchWithoutRow();
    void satSwitchNeedsSupervisor_data();
    void satSwitchNeedsSupervisor();

    void usuarioSenha();
    void listsOfUsers();
    void nicknames();
    void telegramLookups();
    void auditTrail();
    // Runs the application's own loop: kept last.
    void programEndsOnlyWithItsWindows();

private:
    // Logs in through the window; returns whether the main dialog opened.
    bool logIn(Login &login, const QString &user, const QString &pass);
    // Callers dereference the result without testing it, so the name must be the object name of a
    // QLabel in the window.
    QLabel *label(Login &login, const char *name) { return login.findChild<QLabel *>(QLatin1String(name)); }

    // Opened once in initTestCase() and kept for the whole run; only the tables listed in init()
    // are emptied between tests.
    TestDatabase m_db;
    // Holds the settings file and the connection file, and is the current directory during the
    // tests. It is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

void TestLogin::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before the first InstallSettings call, so that the variable is already in place
    // when the number of rounds is written.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // Few rounds keep the suite fast; the stored form carries its own count.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Written to the directory that becomes the current one just below, so a relative lookup of
    // the connection file ends up here.
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    Workstation::setHostName(kHost);
}

void TestLogin::init()
{
    // Empties the tables these tests write to; a new test that fills another table has to add it
    // here, or its rows will still be there for the next one. If the clearing fails, QVERIFY
    // leaves init() and Qt Test does not run the test.
    QVERIFY(m_db.clear({QStringLiteral("usuario"), QStringLiteral("sat_config"), QStringLiteral("servidores"),
                        QStringLiteral("nickname"), QStringLiteral("auditoria"), QStringLiteral("config")}));
    resetLoginState();
    modoSpooler = 0;
    portaServer = 0;
    auditoria = false;
    logAuditoria.clear();
    hostname = kHost;
}

// Also runs after a check has failed and the test has returned early, so an answerer left
// installed cannot reply to the message boxes of the next test.
void TestLogin::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
}

// Fills both fields and clicks the button, while a timer closes whichever main screen appears. The
// main screen holds the click up in its own event loop, so by the time the click returns the
// screen has been closed again and the result is final. Other modal windows are left alone, so a
// box that appears during login needs someone else to answer it.
bool TestLogin::logIn(Login &login, const QString &user, const QString &pass)
{
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(user);
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(pass);
    // A watcher that lives only for this click, so that a refused login
    // leaves nothing behind to close a later test's dialog.
    bool opened = false;
    // Declared after the flag, so it is destroyed first and its lambda cannot write to a flag that
    // no longer exists.
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        // Null while no modal window is up; qobject_cast passes null through, so such a tick does
        // nothing.
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *p = qobject_cast<Principal *>(modal)) {
            opened = true;
            p->close();
            return;
        }
        // The main dialog's first tick, at once, opens the cashier's own
        // screen in its place.
        if (auto *v = qobject_cast<Venda *>(modal)) {
            opened = true;
            v->close();
        }
    });
    watcher.start();
    // The clicked signal is handled inside this call. The watcher can tick only while that handler
    // runs a nested event loop, so a login refused without one returns straight away with false.
    login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
    return opened;
}

void TestLogin::passwordHash()
{
    const QString a = PasswordHash::hash(QStringLiteral("segredo"));
    const QString b = PasswordHash::hash(QStringLiteral("segredo"));
    // The stored text starts with the scheme and the number of rounds, separated by dollar signs;
    // the 1000 is the setting written in initTestCase().
    QVERIFY(a.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    // Because equal passwords give different texts, a stored password cannot be looked up or
    // compared as text; each candidate row has to go through verify().
    QVERIFY2(a != b, "each digest has its own salt");
    QVERIFY(a.size() <= 255);
    QVERIFY(PasswordHash::verify(QStringLiteral("segredo"), a));
    QVERIFY(PasswordHash::verify(QStringLiteral("segredo"), b));
    QVERIFY(!PasswordHash::verify(QStringLiteral("Segredo"), a));
    QVERIFY(!PasswordHash::needsRehash(a));
    // Raising the rounds asks for a new digest at the next check.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 2000);
    // The digest carries 1000 rounds and the setting now says 2000, so the answer changes although
    // the digest is the same one that was current a moment ago.
    QVERIFY(PasswordHash::needsRehash(a));
    // The setting is shared by the whole run: left at 2000, every later digest would cost twice
    // the rounds, and digests made before would count as outdated.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);

    // Accented letters pin the encoding: these three characters are six bytes in UTF-8, and
    // verify() must hash the same bytes to match an older row.
    const QString legacy = md5(QStringLiteral("çãé"));
    QVERIFY(PasswordHash::verify(QStringLiteral("çãé"), legacy));
    // The hex digits of an older row match in either case.
    QVERIFY(PasswordHash::verify(QStringLiteral("çãé"), legacy.toUpper()));
    QVERIFY(PasswordHash::needsRehash(legacy));
    // An empty password is not refused as such: it matches when the row holds the digest of the
    // empty text. An empty stored value, by contrast, is rejected in the next test.
    QVERIFY(PasswordHash::verify(QString(), md5(QString())));
}

// Each stored value is tried with the password 1234. The malformed rows each break one part of the
// salted form, so verify() has to answer false to text it cannot parse.
void TestLogin::passwordHashRejects_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString();
    // This is the very password being tried, so the row would pass if verify() ever fell back to
    // comparing plain text.
    QTest::newRow("clear text") << QStringLiteral("1234");
    QTest::newRow("md5 of another") << md5(QStringLiteral("4321"));
    QTest::newRow("unknown scheme") << QStringLiteral("sha1$1000$c2FsdA==$a2V5");
    QTest::newRow("no rounds") << QStringLiteral("pbkdf2-sha256$0$c2FsdA==$a2V5");
    QTest::newRow("missing parts") << QStringLiteral("pbkdf2-sha256$1000$c2FsdA==");
    // All four parts are there but the last is empty. A comparison over only as many bytes as the
    // stored key holds would then accept any password.
    QTest::newRow("empty key") << QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$");
}

void TestLogin::passwordHashRejects()
{
    QFETCH(QString, stored);
    QVERIFY(!PasswordHash::verify(QStringLiteral("1234"), stored));
}

void TestLogin::accentStripping_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // The capital cedilla comes out as a lower-case c while the accented A keeps its case, so the
    // result does not preserve case throughout.
    QTest::newRow("capital cedilla") << QStringLiteral("AÇÃO") << QStringLiteral("AcAO");
    QTest::newRow("phrase") << QStringLiteral("Pão de Açúcar") << QStringLiteral("Pao de Acucar");
    // Only vowels with an acute, grave, circumflex or tilde, and the cedilla, are replaced; the
    // diaeresis, the ñ and the ordinal sign pass through unchanged.
    QTest::newRow("other accents stay") << QStringLiteral("Müller ñ º") << QStringLiteral("Müller ñ º");
    QTest::newRow("every vowel") << QStringLiteral("ÁÀÂÃÉÈÊẼÍÌÎĨÓÒÔÕÚÙÛŨáàâãéèêẽíìîĩóòõôúùũû")
                                 << QStringLiteral("AAAAEEEEIIIIOOOOUUUUaaaaeeeeiiiioooouuuu");
}

void TestLogin::accentStripping()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Utility::StrSemAcento(in), out);
}

void TestLogin::userNameNormalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("upper case, trailing blank") << QStringLiteral("MARIA ") << QStringLiteral("maria");
    QTest::newRow("accent") << QStringLiteral("Mária") << QStringLiteral("maria");
    // Blanks are removed everywhere, not just trimmed at the ends, so a name typed with or without
    // a space between its words reaches the same user.
    QTest::newRow("blanks inside and around") << QStringLiteral("  João  Silva ") << QStringLiteral("joaosilva");
    QTest::newRow("tab and cedilla") << QStringLiteral("Conceição\tLima") << QStringLiteral("conceicaolima");
}

void TestLogin::userNameNormalised()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(Login::normalizeUserName(typed), stored);
}

// The row in the table is the same "maria" each time; what varies is how the name is typed, the
// role, and whether there is a chat id.
void TestLogin::loginAccepts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("email");
    QTest::newRow("admin") << QStringLiteral("maria") << int(Role::Admin) << QStringLiteral("5123456789");
    QTest::newRow("upper case name") << QStringLiteral("MARIA ") << int(Role::Gerente) << QString();
    QTest::newRow("accented name") << QStringLiteral("Mária") << int(Role::Caixa) << QString();
    QTest::newRow("cook") << QStringLiteral("maria") << int(Role::Cozinha) << QStringLiteral("42");
}

void TestLogin::loginAccepts()
{
    QFETCH(QString, typed);
    QFETCH(int, tipo);
    QFETCH(QString, email);
    MessageRecorder messages;
    const int id = addUser(QStringLiteral("maria"), QStringLiteral("Maria Souza"), tipo,
                           PasswordHash::hash(QStringLiteral("s3nha")), 1, email);
    QVERIFY(id);
    Login login;
    QVERIFY(logIn(login, typed, QStringLiteral("s3nha")));
    // The global receives the stored name and not the typed one: "MARIA " also ends as "maria".
    QCOMPARE(user_logado, QStringLiteral("maria"));
    QCOMPARE(user_id, id);
    QCOMPARE(user_tipo, tipo);
    QCOMPARE(user_nome, QStringLiteral("Maria Souza"));
    // The chat id comes from the email column; for the rows without one, a null and an empty
    // string compare equal here.
    QCOMPARE(TelegramID, email);
    QVERIFY(!users);
    // The window is hidden rather than destroyed, which is why its label can still be read after
    // the login.
    QVERIFY(login.isHidden());
    QCOMPARE(label(login, "label_db")->text(), QStringLiteral("Usuário e senha corretos"));
    QVERIFY(messages.titles().contains(QStringLiteral("Aguarde carregamento...")));
    // The main dialog has opened the default connection again.
    QVERIFY(QSqlDatabase::database().isOpen());
}

// Every row must end in the same label, so the window does not tell a wrong password from an
// unknown or inactive user. "pedro" and "inativo" are tried with the password that is right for
// the planted rows, so only the name or the ativo flag can refuse them.
void TestLogin::loginRefuses_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::newRow("wrong password") << QStringLiteral("joao") << QStringLiteral("errada");
    QTest::newRow("unknown user") << QStringLiteral("pedro") << QStringLiteral("certa");
    // With users in the table, empty fields are refused; the same input on an empty table starts
    // the first run, as emptyTableStartsFirstRun() shows.
    QTest::newRow("empty fields") << QString() << QString();
    QTest::newRow("inactive user") << QStringLiteral("inativo") << QStringLiteral("certa");
}

void TestLogin::loginRefuses()
{
    QFETCH(QString, user);
    QFETCH(QString, pass);
    MessageRecorder messages;
    QVERIFY(addUser(QStringLiteral("joao"), QStringLiteral("João"), Role::Admin, PasswordHash::hash("certa")));
    QVERIFY(addUser(QStringLiteral("inativo"), QStringLiteral("Inativo"), Role::Admin, PasswordHash::hash("certa"), 0));
    Login login;
    QVERIFY(!logIn(login, user, pass));
    QCOMPARE(label(login, "label_db")->text(), QStringLiteral("Usuário não encontrado"));
    QCOMPARE(user_id, 0);
    QCOMPARE(user_tipo, 0);
    QVERIFY(user_logado.isEmpty());
    QVERIFY(!users);
}

void TestLogin::duplicateUser()
{
    MessageRecorder messages;
    QVERIFY(addUser(QStringLiteral("ana"), QStringLiteral("Ana 1"), Role::Caixa, PasswordHash::hash("igual")));
    // The second row keeps the same password in the older form, so the clash is found only if
    // every row with that name is verified; comparing the stored texts would miss it.
    QVERIFY(addUser(QStringLiteral("ana"), QStringLiteral("Ana 2"), Role::Caixa, md5(QStringLiteral("igual"))));
    Login login;
    QVERIFY(!logIn(login, QStringLiteral("ana"), QStringLiteral("igual")));
    QCOMPARE(label(login, "label_db")->text(), QStringLiteral("Usuário e senha duplicados"));
    QCOMPARE(user_id, 0);

    // Same name, other password: only the one whose password matches counts.
    QVERIFY(m_db.exec(QStringLiteral("update usuario set password='%1' where nome='Ana 2'")
                          .arg(md5(QStringLiteral("outra")))));
    // The same window is used again after its refusal, so a refused attempt must leave it ready
    // for another.
    QVERIFY(logIn(login, QStringLiteral("ana"), QStringLiteral("igual")));
    QCOMPARE(user_nome, QStringLiteral("Ana 1"));
}

void TestLogin::legacyDigestIsRewritten()
{
    MessageRecorder messages;
    const int id = addUser(QStringLiteral("velho"), QStringLiteral("Usuário Antigo"), Role::Gerente,
                           md5(QStringLiteral("antiga")));
    Login login;
    QVERIFY(logIn(login, QStringLiteral("velho"), QStringLiteral("antiga")));
    QCOMPARE(user_id, id);
    // Read before the second login, to have the text of the first rewrite to compare with.
    const QString stored = storedPassword(id);
    QVERIFY2(stored.startsWith(QLatin1String("pbkdf2-sha256$")), qPrintable(stored));
    QVERIFY(PasswordHash::verify(QStringLiteral("antiga"), stored));

    // The new form logs in as well, and is not rewritten again.
    resetLoginState();
    Login again;
    QVERIFY(logIn(again, QStringLiteral("velho"), QStringLiteral("antiga")));
    // A rewrite would draw a new salt and change the text, so an identical text proves that the
    // row was left alone.
    QCOMPARE(storedPassword(id), stored);
}

void TestLogin::legacyDigestKeptInNarrowColumn()
{
    // A database not yet upgraded still has the 50-character column: the
    // older digest stays until the column is wide enough.
    MessageRecorder messages;
    // The width is read from the live schema before it is narrowed, so the column can be put back
    // to exactly what it was.
    const QString width = m_db.scalar(QStringLiteral(
        "select character_maximum_length from information_schema.columns where table_schema=database() "
        "and table_name='usuario' and column_name='password'")).toString();
    QVERIFY(m_db.exec(QStringLiteral("alter table usuario modify password varchar(50) default ''")));
    const int id = addUser(QStringLiteral("velho"), QStringLiteral("Antigo"), Role::Caixa, md5(QStringLiteral("pw")));
    Login login;
    // The outcome is kept in a variable and checked only after the column is widened again; a
    // failing check here would leave the narrow column to every later test.
    const bool opened = logIn(login, QStringLiteral("velho"), QStringLiteral("pw"));
    const QString stored = storedPassword(id);
    QVERIFY(m_db.exec(QStringLiteral("alter table usuario modify password varchar(%1) default ''").arg(width)));
    QVERIFY(opened);
    // The 32 hex characters fit in the narrow column, and the login must succeed without replacing
    // or truncating them.
    QCOMPARE(stored, md5(QStringLiteral("pw")));
}

// With no user at all, empty fields are let in as a built-in administrator with id 1, and the
// users flag is raised to mark the first run.
void TestLogin::emptyTableStartsFirstRun()
{
    MessageRecorder messages;
    Login login;
    QVERIFY(logIn(login, QString(), QString()));
    QVERIFY(users);
    QCOMPARE(user_logado, QStringLiteral("usuario"));
    QCOMPARE(user_tipo, int(Role::Admin));
    QCOMPARE(user_id, 1);
    QCOMPARE(user_nome, QStringLiteral("nome"));
    QVERIFY(TelegramID.isEmpty());
}

// The table is both empty and unreadable here. If a failed read were taken for "no users", the
// first-run path would admit anyone as administrator, so the two cases must stay apart.
void TestLogin::failedReadAdmitsNobody()
{
    MessageRecorder messages;
    Login login;
    // Hidden only after the window is built, so the failure meets the click and not the
    // constructor. It is renamed back before any check can return early.
    QVERIFY(m_db.exec(QStringLiteral("rename table usuario to usuario_fora")));
    const bool opened = logIn(login, QStringLiteral("qualquer"), QStringLiteral("coisa"));
    QVERIFY(m_db.exec(QStringLiteral("rename table usuario_fora to usuario")));
    QVERIFY(!opened);
    QVERIFY(!users);
    QCOMPARE(user_id, 0);
    QCOMPARE(label(login, "label_db")->text(), QStringLiteral("Erro ao ler os usuários"));
    QVERIFY(messages.sawText(QStringLiteral("Não foi possível ler a tabela de usuários.")));
}

// The window settles the spooler mode, the server port and both labels while it is constructed, so
// each state of the tables needs a new Login made after the tables are changed.
void TestLogin::spoolerServerLabel()
{
    MessageRecorder messages;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ModoSpooler, QStringLiteral("3")));
    {
        Login login;
        QCOMPARE(modoSpooler, 3);
        QCOMPARE(portaServer, 0);
        QCOMPARE(label(login, "label_tcpserver")->text(), QStringLiteral("Máquina não possui impressora"));
        QCOMPARE(label(login, "label_tcpserver")->styleSheet(), QStringLiteral("QLabel{ background-color: yellow }"));
    }
    QVERIFY(m_db.exec(QStringLiteral("insert into servidores (hostname, porta) values ('%1', '9100')").arg(kHost)));
    Login login;
    // The port is inserted as text and arrives as a number; 0 stands for a workstation without a
    // row.
    QCOMPARE(portaServer, 9100);
    QCOMPARE(hostname, kHost);
    QCOMPARE(label(login, "label_tcpserver")->text(), QStringLiteral("Config TCP Server Ok!"));
    QCOMPARE(label(login, "label_db")->text(), QStringLiteral("DataBase Conectado..."));
    QVERIFY(login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->isEnabled());

    // The servers could not be read: the workstation is no server, and the
    // label says why (it said "no printer").
    QVERIFY(m_db.exec(QStringLiteral("rename table servidores to servidores_fora")));
    // Only this constructor runs against the hidden table, which is renamed back before the
    // checks.
    Login semLeitura;
    QVERIFY(m_db.exec(QStringLiteral("rename table servidores_fora to servidores")));
    // The global still held 9100 from the previous window, so a failed read has to overwrite it
    // instead of leaving the old port in force.
    QCOMPARE(portaServer, 0);
    QCOMPARE(label(semLeitura, "label_tcpserver")->text(), QStringLiteral("Servidor de impressão não pôde ser lido"));
    QCOMPARE(label(semLeitura, "label_tcpserver")->styleSheet(), QStringLiteral("QLabel{ background-color: red }"));
}

void TestLogin::satSwitchWithoutRow()
{
    MessageRecorder messages;
    // The row belongs to another host, so finding some row in the table is not enough to enable
    // the switch.
    QVERIFY(m_db.exec(QStringLiteral("insert into sat_config (hostname, ativo) values ('outra', 1)")));
    Login login;
    QVERIFY(!login.findChild<QCheckBox *>(QStringLiteral("checkBox_sat"))->isEnabled());
}

void TestLogin::satSwitchNeedsSupervisor_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<bool>("changed");
    QTest::newRow("manager") << QStringLiteral("gerente") << QStringLiteral("g1") << true;
    QTest::newRow("wrong password") << QStringLiteral("gerente") << QStringLiteral("x") << false;
    QTest::newRow("cancelled") << QString() << QString() << false;
}

void TestLogin::satSwitchNeedsSupervisor()
{
    QFETCH(QString, who);
    QFETCH(QString, pass);
    QFETCH(bool, changed);
    MessageRecorder messages;
    QVERIFY(addUser(QStringLiteral("gerente"), QStringLiteral("Gerente"), Role::Gerente, PasswordHash::hash("g1")));
    QVERIFY(m_db.exec(QStringLiteral("insert into sat_config (hostname, ativo) values ('%1', 1)").arg(kHost)));
    Login login;
    auto *box = login.findChild<QCheckBox *>(QStringLiteral("checkBox_sat"));
    QVERIFY(box->isEnabled());
    QVERIFY(box->isChecked());

    // Set up before the click, because the click itself asks for the password and needs the answer
    // while it is still running.
    TestHelpers::answerPassWord(who, pass);
    box->click();
    const int stored =
        m_db.scalar(QStringLiteral("select ativo from sat_config where hostname='%1'").arg(kHost)).toInt();
    QCOMPARE(stored, changed ? 0 : 1);
    // The click has already flipped the tick by the time the password is asked, so a refusal must
    // put it back: box and row both start at 1, and go to 0 together or stay at 1 together.
    QCOMPARE(box->isChecked(), !changed);
    // Cancelling is reported with the same message as a wrong password.
    QCOMPARE(messages.sawText(QStringLiteral("Senha Incorreta")), !changed);
}

// Checks a password for a user id without any window. The cases separate a wrong password, an
// inactive user with the right one, and an id that does not exist.
void TestLogin::usuarioSenha()
{
    const int active = addUser(QStringLiteral("a"), QStringLiteral("A"), Role::Caixa, PasswordHash::hash("pa"));
    const int inactive = addUser(QStringLiteral("b"), QStringLiteral("B"), Role::Caixa, PasswordHash::hash("pb"), 0);
    const int legacy = addUser(QStringLiteral("c"), QStringLiteral("C"), Role::Caixa, md5(QStringLiteral("pc")));
    QVERIFY(QueryUtility::LerUsuarioSenha(active, QStringLiteral("pa")));
    QVERIFY(!QueryUtility::LerUsuarioSenha(active, QStringLiteral("pb")));
    QVERIFY2(!QueryUtility::LerUsuarioSenha(inactive, QStringLiteral("pb")), "an inactive user never authorises");
    QVERIFY(!QueryUtility::LerUsuarioSenha(999999, QStringLiteral("pa")));
    QVERIFY(QueryUtility::LerUsuarioSenha(legacy, QStringLiteral("pc")));
    // A successful check here upgrades an older digest just as the login window does; the call
    // after it proves that the rewritten row still accepts the password.
    QVERIFY(storedPassword(legacy).startsWith(QLatin1String("pbkdf2-sha256$")));
    QVERIFY(QueryUtility::LerUsuarioSenha(legacy, QStringLiteral("pc")));
}

void TestLogin::listsOfUsers()
{
    addUser(QStringLiteral("zeca"), QStringLiteral("Zeca"), Role::Admin, PasswordHash::hash("1"));
    addUser(QStringLiteral("bia"), QStringLiteral("Beatriz"), Role::Gerente, PasswordHash::hash("1"));
    addUser(QStringLiteral("caio"), QStringLiteral("Caio"), Role::Caixa, PasswordHash::hash("1"));
    addUser(QStringLiteral("velha"), QStringLiteral("Alice"), Role::Gerente, PasswordHash::hash("1"), 0);

    QSqlQueryModel model;
    // Asking for level 3 gives the manager and the administrator but not the cashier; the last
    // argument picks active users with 1 and inactive ones with 0.
    QCOMPARE(QueryUtility::LerUsers(3, &model, 1), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("bia"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("zeca"));
    QCOMPARE(model.columnCount(), 6);
    // The column that must be blank depends on the reader: 4 here, 1 for LerUsuarios and 7 for
    // LerColaboradores. Changing the order of a select list moves it, and these checks with it.
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY2(model.index(row, 4).data().toString().isEmpty(), "no digest reaches a model");
    QCOMPARE(QueryUtility::LerUsers(3, &model, 0), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Alice"));

    QVERIFY(QueryUtility::LerUsuarios(&model, 1));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("zeca")); // by role, then name
    QVERIFY(model.index(0, 1).data().toString().isEmpty());

    QVERIFY(QueryUtility::LerColaboradores(Role::Caixa, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Caio"));
    QVERIFY(model.index(0, 7).data().toString().isEmpty());

    QVERIFY(QueryUtility::LerUsersByStatus(3, 1, &model));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 5);
}

void TestLogin::nicknames()
{
    // A present but empty optional means the read worked and found no nickname; an empty optional
    // would mean that the read failed.
    QCOMPARE(QueryUtility::LerApelido(kHost), std::optional<QString>(QString()));
    QVERIFY(QueryUtility::GravarApelido(QStringLiteral("Balcão"), kHost));
    // With value_or a failed read shows up as a plain mismatch instead of reading a value that is
    // not there.
    QCOMPARE(QueryUtility::LerApelido(kHost).value_or(QStringLiteral("(falhou)")), QStringLiteral("Balcão"));
    QVERIFY(QueryUtility::GravarApelido(QStringLiteral("Caixa 1"), kHost));
    QCOMPARE(QueryUtility::LerApelido(kHost).value_or(QStringLiteral("(falhou)")), QStringLiteral("Caixa 1"));
    // The second save must replace the first row, not add another for the same host.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from nickname")).toInt(), 1);
}

void TestLogin::telegramLookups()
{
    addUser(QStringLiteral("adm"), QStringLiteral("Adm"), Role::Admin, QString(), 1, QStringLiteral("111"));
    addUser(QStringLiteral("ger"), QStringLiteral("Ger"), Role::Gerente, QString(), 1, QStringLiteral("222"));
    addUser(QStringLiteral("semchat"), QStringLiteral("Sem"), Role::Gerente, QString(), 1, QString());
    QVERIFY(QueryUtility::checkTelegram(111) > 0);
    // The id 222 belongs to a manager and still gives 0, while the administrator's 111 gives a
    // positive number.
    QCOMPARE(QueryUtility::checkTelegram(222), 0);
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerGerenteTelegram(&model));
    // The administrator and the manager are both listed; the manager without a chat id is left
    // out, since there is nowhere to send to.
    QCOMPARE(model.rowCount(), 2);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    QVERIFY(!names.contains(QStringLiteral("semchat")));
}

void TestLogin::auditTrail()
{
    QTemporaryDir logs;
    QVERIFY(logs.isValid());
    // Freezes the application's clock so that the time in the row and in the log line can be
    // compared as exact text.
    Clock::set(QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
    logAuditoria = logs.path();

    // init() turned auditing off, so neither this call nor the next may leave a row or a log file,
    // whatever the second argument is.
    QueryUtility::gravaAuditoria(QStringLiteral("desligada"), false);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from auditoria")).toInt(), 0);
    QueryUtility::gravaAuditoria(QStringLiteral("keepAlive"), true);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from auditoria")).toInt(), 0);
    QVERIFY(!QFile::exists(QDir(logs.path()).filePath(kHost + QStringLiteral(".log"))));

    auditoria = true;
    QueryUtility::gravaAuditoria(QStringLiteral("Fechando Venda"), false);
    QSqlQuery q(QStringLiteral("select hostname, hora, descricao from auditoria"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), kHost);
    QCOMPARE(q.value(1).toString(), QStringLiteral("05/03/26 14:30"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Fechando Venda"));
    QFile file(QDir(logs.path()).filePath(kHost + QStringLiteral(".log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One call writes both the table row and a UTF-8 line in a file named after the host: time,
    // host and text, separated by blanks and ended by a newline.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("05/03/26 14:30 caixa01 Fechando Venda\n"));

    // A host name cannot lead the file out of the folder, and a folder that
    // does not exist is not created.
    hostname = QStringLiteral("../fora");
    QueryUtility::gravaAuditoria(QStringLiteral("x"), false);
    QVERIFY(!QFile::exists(QDir(logs.path()).filePath(QStringLiteral("../fora.log"))));
    logAuditoria = QDir(logs.path()).filePath(QStringLiteral("naoexiste"));
    QueryUtility::gravaAuditoria(QStringLiteral("y"), false);
    QVERIFY(!QDir(logAuditoria).exists());
    // The clock is global too; without this the tests that follow would stay at the frozen time.
    Clock::set(QDateTime());
}

// Between the login and the main dialog no window is on the screen: a box
// answered there is the last window closed, and must not end the program;
// closing the login window does. Only the application's own loop ends on a
// last window, so it runs here.
void TestLogin::programEndsOnlyWithItsWindows()
{
    Login login;
    login.endProgramOnClose();
    bool ranOn = false;
    // A zero timer fires only once the loop started further down is running, so the box opens and
    // closes under the real application loop.
    QTimer::singleShot(0, &login, [&] {
        auto *box = new QDialog;
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        box->close();
        // The pause gives a quit caused by closing the box time to end the loop first. In that
        // case this timer does not get to run, ranOn stays false and the first check below fails.
        QTimer::singleShot(300, &login, [&] {
            ranOn = true;
            login.close();
        });
    });
    // Whatever happens, the loop ends.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
    // The guard ends the loop at 10 seconds and the last check demands less than 9, so an exit
    // forced by the guard cannot pass for one caused by closing the window.
    guard.start(10000);
    QElapsedTimer clock;
    clock.start();
    QApplication::exec();
    QVERIFY2(ranOn, "answering a box with no window on the screen ended the program");
    QVERIFY2(clock.elapsed() < 9000, "closing the login window did not end the program");
}

// These tests need a QApplication for their windows, and the macro creates one when the Widgets
// module is in use.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
