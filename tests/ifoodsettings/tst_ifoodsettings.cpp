// The iFood settings dialog against the private MariaDB and a local server
// standing in for iFood: the settings saved once per row with their secrets
// scrambled and shown masked, the serving workstation, the store opened and
// closed only as iFood confirms it, the switches written at once, and the
// app's authorisation by user code, portal and first token.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/simplecrypt.h"
#include "online/categoriamenu.h"
#include "online/ifood.h"
#include "online/ifoodclient.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::editText;
using TestHelpers::formFields;
using TestHelpers::json;
using TestHelpers::RefuseWrites;
using TestHelpers::setText;

namespace {

// The workstation name initTestCase gives the program. A row or global holding this name makes the
// test machine the one serving iFood; "outro-caixa" in the tests below is any other machine.
const QString kHost = QStringLiteral("caixa-ifood");
// The paths begin with /m or /p because initTestCase appends those prefixes to the local server's
// address as merchantBase and posBase. Change a prefix in one place only and the prepared replies
// stop matching, so requests fall through to the default 404.
const QString kUserCode = QStringLiteral("/m/authentication/v1.0/oauth/userCode");
const QString kMerchantToken = QStringLiteral("/m/authentication/v1.0/oauth/token");
const QString kPosToken = QStringLiteral("/p/oauth/token");
// The merchant id is part of this path, so it has to stay equal to the ifood_merchantid that
// storeSwitchPosApi sets.
const QString kPosStatus = QStringLiteral("/p/v1.0/merchants/loja-pos/statuses");

// Types a value into the five fields that requiredFields_data lists, without saving. The plus sign
// in the secret and the space in the password are worth keeping: a form body must escape a plus or
// it is read back as a space, and authorisationFlow checks that the secret arrives whole.
void fillRequired(QObject *dlg)
{
    setText(dlg, "lineEdit_clientid", QStringLiteral("cli-1"));
    setText(dlg, "lineEdit_clientsecret", QStringLiteral("segredo+1"));
    setText(dlg, "lineEdit_username", QStringLiteral("loja@x"));
    setText(dlg, "lineEdit_password", QStringLiteral("senha 9"));
    setText(dlg, "lineEdit_merchantid", QStringLiteral("loja-pos"));
}

// Reads one config value straight from the table, so the tests see what was written and not what
// the dialog remembers. The tests count on an empty string when the tag has no row.
QString configTag(int tag)
{
    return TestHelpers::scalar(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString();
}

} // namespace

// Catches the addresses the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened. The object lives through the whole run, so init
    // empties the list before each test.
    QList<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by the name "open" passed to setUrlHandler, so a rename
    // here compiles and fails only at run time. It needs the single QUrl parameter.
    void open(const QUrl &url) { urls << url; }
};

// Qt Test runs the private slots in the order declared: initTestCase once, init before each test
// and before each row of a _data slot, cleanupTestCase last. The tests share one database, one
// server and the program's global ifood_ variables, and every test builds its own dialog after
// preparing those, because the dialog fills its fields when it is constructed.
class TestIfoodSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void emptyTableFirstSaveInsertsOneRow();
    void requiredFields_data();
    void requiredFields();
    void blanksAreStoredTrimmed();
    void savedRowShownWithSecretsRevealed();
    void servingHostQuestion();
    void refusedSaveKeepsTheRunningSettings();
    void feeAndRounding();
    void storeSwitchPosApi_data();
    void storeSwitchPosApi();
    void storeSwitchWithoutTokenChangesNothing();
    void storeSwitchMerchantApi();
    void generationAndItemCheckWrittenAtOnce();
    void alarmTest();
    void authorisationFlow();
    void userCodeNeedsClientId();
    void portalOnlyOnIfoodsHost();
    void tokenRefused_data();
    void tokenRefused();
    void tokenNeedsTheSavedClient();
    void catalogueAndStoreListButtons();

private:
    TestDatabase m_db;
    FakeHttpServer m_server;
    // Holds gestao.ini for the whole run; the folder is deleted when this member is destroyed.
    QTemporaryDir m_dir;
    UrlCatcher m_urls;
};

// A failed check here makes Qt Test skip all the tests. The order matters: the ini path comes
// before the first InstallSettings::setValue, and the server must be listening before its base
// address is written into the settings.
void TestIfoodSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the installation settings at the temporary folder, so that the values written below
    // stay out of the machine's own gestao.ini.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    Workstation::setHostName(kHost);
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 3000);
    // All three schemes are caught, not just https, because portalOnlyOnIfoodsHost offers http and
    // file addresses too. Without a handler, one opened by mistake would go to the real desktop
    // and the test would not notice.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

// Gives back what was changed for the whole process: the URL handlers, the host name and the
// clock.
void TestIfoodSettings::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    Workstation::setHostName(QString());
    Clock::set(QDateTime());
}

// Most of what the dialog reads and changes lives in tables and globals that outlast it, so each
// test and each data row starts from this state. ifood_error is not reset here; a test that reads
// it sets it first.
void TestIfoodSettings::init()
{
    QVERIFY(m_db.clear({"ifood", "config", "ifood_lojas"}));
    m_server.clearRequests();
    m_server.setHandler(nullptr);
    // A request no test has prepared for gets a 404, so it shows up as a refusal and cannot pass
    // for a success.
    m_server.setDefaultReply(json("{}", 404));
    m_urls.urls.clear();
    // A fixed time makes the expiry dates exact; authorisationFlow works them out from 10:30 on 19
    // December.
    Clock::set(QDateTime(QDate(2026, 12, 19), QTime(10, 30)));
    // Generation "3" is what the tests expect while config has no tag 67; "4" there selects the
    // merchant API.
    ifoodVersao = QStringLiteral("3");
    ifood_ativo = false;
    ifood_clientid.clear();
    ifood_clientsecret.clear();
    ifood_username.clear();
    ifood_password.clear();
    ifood_merchantid.clear();
    ifood_hostname.clear();
    ifood_authCode.clear();
    ifood_authCodeVerifier.clear();
    ifood_disponivel = QStringLiteral("AVAILABLE");
    ifood_taxa = 0;
    ifood_round = 0;
    ifood_expira = 0;
    ifood_testalarm = false;
    iFood_token.clear();
}

void TestIfoodSettings::emptyTableFirstSaveInsertsOneRow()
{
    MessageRecorder boxes;
    iFood dlg;
    QCOMPARE(child<QLabel>(&dlg, "label_hostname")->text(), kHost);
    // A plain word for a store never set up, not the form's placeholder.
    QCOMPARE(child<QLabel>(&dlg, "label_status")->text(), QStringLiteral("iFood não configurado"));
    QVERIFY(editText(&dlg, "lineEdit_clientid").isEmpty());
    QVERIFY(!child<QRadioButton>(&dlg, "radioButton_10")->isChecked());
    QVERIFY(!child<QRadioButton>(&dlg, "radioButton_50")->isChecked());
    auto *hosts = child<QComboBox>(&dlg, "comboBox_hostname");
    // One entry only: with no saved row there is no other host to offer. servingHostQuestion shows
    // the case with two.
    QCOMPARE(hosts->count(), 1);
    QCOMPARE(hosts->currentText(), kHost);
    // The secrets are typed and shown masked.
    for (const char *name : {"lineEdit_clientsecret", "lineEdit_password", "lineEdit_authCode",
                             "lineEdit_authCodeVerifier"})
        QCOMPARE(child<QLineEdit>(&dlg, name)->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_clientid")->echoMode(), QLineEdit::Normal);

    fillRequired(&dlg);
    child<QCheckBox>(&dlg, "checkBox_ativo")->setChecked(true);
    click(&dlg, "pushButton_salvar");
    // A successful save is silent, so an empty recorder is the sign that it went through.
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(TestHelpers::count("select count(*) from ifood"), 1);
    QSqlQuery q;
    QVERIFY(q.exec("select client_id, client_secret, username, password, merchant_id, hostname, ativo, round_mode,"
                   " taxa, token, rftoken from ifood"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("cli-1"));
    // Scrambled in the table, and read back by the same key.
    QVERIFY(q.value(1).toString() != QStringLiteral("segredo+1"));
    QVERIFY(!q.value(1).toString().contains(QStringLiteral("segredo")));
    QCOMPARE(SimpleCrypt::installation().decryptToString(q.value(1).toString()), QStringLiteral("segredo+1"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("loja@x"));
    QVERIFY(!q.value(3).toString().contains(QStringLiteral("senha")));
    QCOMPARE(SimpleCrypt::installation().decryptToString(q.value(3).toString()), QStringLiteral("senha 9"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("loja-pos"));
    QCOMPARE(q.value(5).toString(), kHost);
    QCOMPARE(q.value(6).toInt(), 1);
    // Neither rounding button was chosen, and the save still writes 0, the same value as
    // radioButton_10.
    QCOMPARE(q.value(7).toInt(), 0);
    QCOMPARE(q.value(8).toInt(), 0);
    // Both token columns start as a single blank, neither null nor empty. tokenRefused compares
    // against exactly this value to show that nothing was stored.
    QCOMPARE(q.value(9).toString(), QStringLiteral(" "));
    QCOMPARE(q.value(10).toString(), QStringLiteral(" "));
    // The running program has the clear values at once.
    QVERIFY(ifood_ativo);
    // The globals hold the clear secret while the row holds the scrambled one; authorisationFlow
    // passes them on to the token request in this form.
    QCOMPARE(ifood_clientsecret, QStringLiteral("segredo+1"));
    QCOMPARE(ifood_password, QStringLiteral("senha 9"));
    QCOMPARE(ifood_hostname, kHost);
    QCOMPARE(ifood_merchantid, QStringLiteral("loja-pos"));

    // A second save in the same run changes that row.
    setText(&dlg, "lineEdit_username", QStringLiteral("outro@x"));
    click(&dlg, "pushButton_salvar");
    QCOMPARE(TestHelpers::count("select count(*) from ifood"), 1);
    QCOMPARE(TestHelpers::scalar("select username from ifood").toString(), QStringLiteral("outro@x"));
}

void TestIfoodSettings::requiredFields_data()
{
    QTest::addColumn<QString>("field");
    for (const char *f : {"lineEdit_clientid", "lineEdit_clientsecret", "lineEdit_username", "lineEdit_password",
                          "lineEdit_merchantid"})
        QTest::newRow(f) << f;
}

// Each row empties one field of an otherwise complete form. The save has to stop before both the
// insert and the globals, which is why the table and ifood_clientid are both checked.
void TestIfoodSettings::requiredFields()
{
    QFETCH(QString, field);
    MessageRecorder boxes;
    iFood dlg;
    fillRequired(&dlg);
    setText(&dlg, qPrintable(field), QString());
    click(&dlg, "pushButton_salvar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Formuário iFood")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor completar formulário!")});
    QCOMPARE(TestHelpers::count("select count(*) from ifood"), 0);
    QVERIFY(ifood_clientid.isEmpty());
}

// A field holding only blanks counts as filled in, unlike the empty one in requiredFields, and
// trimming happens on the way to the table.
void TestIfoodSettings::blanksAreStoredTrimmed()
{
    MessageRecorder boxes;
    iFood dlg;
    fillRequired(&dlg);
    setText(&dlg, "lineEdit_merchantid", QStringLiteral("   "));
    setText(&dlg, "lineEdit_clientid", QStringLiteral("  cli-1 "));
    click(&dlg, "pushButton_salvar");
    QCOMPARE(boxes.count(), 0);
    // The brackets make leftover blanks visible: "  cli-1 " has to come out as [cli-1] and the
    // three blanks as [].
    QCOMPARE(TestHelpers::scalar("select concat('[', client_id, '][', merchant_id, ']') from ifood").toString(),
             QStringLiteral("[cli-1][]"));
}

void TestIfoodSettings::savedRowShownWithSecretsRevealed()
{
    QSqlQuery q;
    q.prepare("insert into ifood (client_id, client_secret, username, password, merchant_id, hostname, ativo,"
              " round_mode, taxa, token, rftoken) values ('cli', :secret, 'u', 'senha-antiga', 'm', :host, 1, 1,"
              " 12, ' ', ' ')");
    // The secret as this dialog writes it, the password as older
    // installations left it, in the clear.
    q.bindValue(":secret", SimpleCrypt::installation().encryptToString(QStringLiteral("s3gredo")));
    q.bindValue(":host", kHost);
    QVERIFY(q.exec());
    // The inserted row names no code columns, so the two code fields checked below can only have
    // been filled from these globals.
    ifood_authCode = QStringLiteral("auth-1");
    ifood_authCodeVerifier = QStringLiteral("ver-1");
    ifood_disponivel = QStringLiteral("UNAVAILABLE");
    MessageRecorder boxes;
    iFood dlg;
    QCOMPARE(editText(&dlg, "lineEdit_clientid"), QStringLiteral("cli"));
    QCOMPARE(editText(&dlg, "lineEdit_clientsecret"), QStringLiteral("s3gredo"));
    QCOMPARE(editText(&dlg, "lineEdit_password"), QStringLiteral("senha-antiga"));
    QCOMPARE(editText(&dlg, "lineEdit_conveniencia"), QStringLiteral("12"));
    QCOMPARE(editText(&dlg, "lineEdit_authCode"), QStringLiteral("auth-1"));
    QCOMPARE(editText(&dlg, "lineEdit_authCodeVerifier"), QStringLiteral("ver-1"));
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_ativo")->isChecked());
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_50")->isChecked());
    // With a saved row the label shows ifood_disponivel as it stands; without one it shows the
    // fixed text checked in emptyTableFirstSaveInsertsOneRow.
    QCOMPARE(child<QLabel>(&dlg, "label_status")->text(), QStringLiteral("UNAVAILABLE"));
    // The saved host is this workstation, so it is listed once and not twice.
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_hostname")->count(), 1);

    // Saved again without touching the rounding: it stays; the old clear
    // password is now scrambled too.
    click(&dlg, "pushButton_salvar");
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(TestHelpers::scalar("select round_mode from ifood").toInt(), 1);
    const QString stored = TestHelpers::scalar("select password from ifood").toString();
    QVERIFY(stored != QStringLiteral("senha-antiga"));
    QCOMPARE(SimpleCrypt::revealStored(stored), QStringLiteral("senha-antiga"));
}

// The row belongs to another machine, so each save from here asks first. The answer decides
// whether anything is written at all; the combo decides which host is written.
void TestIfoodSettings::servingHostQuestion()
{
    QVERIFY(m_db.exec("insert into ifood (client_id, client_secret, username, password, merchant_id, hostname, ativo,"
                      " token, rftoken) values ('cli', 's', 'u', 'p', 'm', 'outro-caixa', 1, ' ', ' ')"));
    MessageRecorder boxes;
    iFood dlg;
    auto *hosts = child<QComboBox>(&dlg, "comboBox_hostname");
    // The saved host comes first and is selected, and this workstation is offered second. Opening
    // the dialog and saving therefore does not move the service by accident.
    QCOMPARE(hosts->count(), 2);
    QCOMPARE(hosts->itemText(0), QStringLiteral("outro-caixa"));
    QCOMPARE(hosts->itemText(1), kHost);
    QCOMPARE(hosts->currentIndex(), 0);

    // "Não": nothing is written.
    setText(&dlg, "lineEdit_username", QStringLiteral("novo"));
    // Set before the click because the question is asked and answered inside it. The later saves
    // set no answer and are taken as "Sim".
    boxes.answerNao();
    click(&dlg, "pushButton_salvar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Trocar Hostname")});
    // The question names this workstation even though the combo still stands on outro-caixa.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Quer trocar [outro-caixa] por [%1]").arg(kHost)});
    QCOMPARE(TestHelpers::scalar("select username from ifood").toString(), QStringLiteral("u"));
    // "Não" must also leave the running settings alone, not just the table.
    QVERIFY(ifood_username.isEmpty());

    // "Sim" with the combo left on the other host keeps it.
    boxes.clear();
    click(&dlg, "pushButton_salvar");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(TestHelpers::scalar("select concat(username, '/', hostname) from ifood").toString(),
             QStringLiteral("novo/outro-caixa"));
    // Taking the service over: this workstation chosen, and "Sim".
    boxes.clear();
    // Index 1 is this workstation, as checked above; only now does the stored hostname change.
    hosts->setCurrentIndex(1);
    click(&dlg, "pushButton_salvar");
    QCOMPARE(TestHelpers::scalar("select hostname from ifood").toString(), kHost);
    QCOMPARE(ifood_hostname, kHost);
    QCOMPARE(TestHelpers::count("select count(*) from ifood"), 1);
}

// The row is written first and the globals follow only if that worked, so a failed save leaves the
// program running on the settings the table still holds.
void TestIfoodSettings::refusedSaveKeepsTheRunningSettings()
{
    QVERIFY(m_db.exec("insert into ifood (client_id, client_secret, username, password, merchant_id, hostname, ativo,"
                      " token, rftoken) values ('cli', 's', 'u', 'p', 'm', '', 1, ' ', ' ')"));
    // Set to the saved value so that the check after the failed save can tell "kept" from
    // "replaced by cli-novo".
    ifood_clientid = QStringLiteral("cli");
    MessageRecorder boxes;
    iFood dlg;
    // A saved row without a host: the combo starts on the empty entry, and
    // saving asks nothing.
    auto *hosts = child<QComboBox>(&dlg, "comboBox_hostname");
    // The blank host takes the first entry as any saved host would, with this workstation second.
    QCOMPARE(hosts->count(), 2);
    QCOMPARE(hosts->currentText(), QString());
    setText(&dlg, "lineEdit_clientid", QStringLiteral("cli-novo"));
    {
        // The refusal lasts until the closing brace, so the block has to cover the click and
        // nothing more; the second save below needs the table writable again.
        RefuseWrites refuse(QStringLiteral("ifood"), RefuseWrites::Update);
        // Without this check a refusal that was never set up would look like a fault in the
        // dialog.
        QVERIFY(refuse.ok());
        click(&dlg, "pushButton_salvar");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(ifood_clientid, QStringLiteral("cli"));
    // The typed text stays in the form, so the user can simply press save again.
    QCOMPARE(editText(&dlg, "lineEdit_clientid"), QStringLiteral("cli-novo"));
    // Saved once the server takes it.
    boxes.clear();
    click(&dlg, "pushButton_salvar");
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(ifood_clientid, QStringLiteral("cli-novo"));
    QCOMPARE(TestHelpers::scalar("select concat(client_id, '[', hostname, ']') from ifood").toString(),
             QStringLiteral("cli-novo[]"));
}

void TestIfoodSettings::feeAndRounding()
{
    MessageRecorder boxes;
    iFood dlg;
    fillRequired(&dlg);
    auto *fee = child<QLineEdit>(&dlg, "lineEdit_conveniencia");
    // The field holds three characters, and setText cuts the rest: "1234" becomes "123".
    fee->setText(QStringLiteral("1234"));
    QCOMPARE(fee->text(), QStringLiteral("123"));
    fee->setText(QStringLiteral("12"));
    // A real click and not setChecked, so that whatever hangs on the button's clicked signal runs
    // as well. This button stores round_mode 1, radioButton_10 stores 0.
    child<QRadioButton>(&dlg, "radioButton_50")->click();
    click(&dlg, "pushButton_salvar");
    QCOMPARE(TestHelpers::scalar("select concat(taxa, '/', round_mode) from ifood").toString(), QStringLiteral("12/1"));
    QCOMPARE(ifood_taxa, 12);
    QCOMPARE(ifood_round, 1);
    // An empty fee is saved as 0, so the second save reads "0/0".
    fee->clear();
    child<QRadioButton>(&dlg, "radioButton_10")->click();
    click(&dlg, "pushButton_salvar");
    QCOMPARE(TestHelpers::scalar("select concat(taxa, '/', round_mode) from ifood").toString(), QStringLiteral("0/0"));
    QCOMPARE(boxes.count(), 0);
}

// Opening and closing are each tried with a success and a refusal. The refusals use one 5xx and
// one 4xx status, since both must leave the store's state unchanged.
void TestIfoodSettings::storeSwitchPosApi_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("status");
    QTest::newRow("open taken") << true << 200;
    QTest::newRow("close taken") << false << 200;
    QTest::newRow("open refused") << true << 500;
    QTest::newRow("close refused") << false << 400;
}

// The state changes in three places (the global, config tag 12 and the label) and the three must
// agree: all move when iFood accepts, none when it refuses.
void TestIfoodSettings::storeSwitchPosApi()
{
    QFETCH(bool, open);
    QFETCH(int, status);
    // The rows with 500 and 400 give false, those with 200 give true.
    const bool taken = status < 400;
    // These stand in for a saved row, as the ifood table is empty in this test. The host must be
    // this workstation: storeSwitchWithoutTokenChangesNothing shows that with another one no token
    // is obtained.
    ifood_ativo = true;
    ifood_hostname = kHost;
    ifood_merchantid = QStringLiteral("loja-pos");
    // The starting state is the opposite of the one asked for; opening, for instance, begins at
    // UNAVAILABLE. Otherwise a switch that did nothing would look like one that worked.
    const QString before = open ? QStringLiteral("UNAVAILABLE") : QStringLiteral("AVAILABLE");
    const QString after = open ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE");
    ifood_disponivel = before;
    // The row exists beforehand so that the refused cases can show it was not touched.
    QVERIFY(m_db.exec(QStringLiteral("insert into config (tag, valor) values (12, '%1')").arg(before)));
    m_server.setReply(kPosToken, json(R"({"access_token": "pos-tok"})"));
    m_server.setReply(kPosStatus, json("{}", status));
    MessageRecorder boxes;
    iFood dlg;
    click(&dlg, open ? "pushButton_liga" : "pushButton_desliga");
    const auto reqs = m_server.requestsTo(kPosStatus);
    // Exactly one PUT: the switch is not repeated, even when it is refused.
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("PUT"));
    QCOMPARE(reqs.first().headers.value("authorization"), QByteArray("bearer pos-tok"));
    QCOMPARE(QJsonDocument::fromJson(reqs.first().body).object().value("status").toString(), after);
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Status iFood")});
    if (taken) {
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Em alguns minutos seu STATUS será atualizado pelo iFood")});
        QCOMPARE(ifood_disponivel, after);
        QCOMPARE(configTag(12), after);
        QCOMPARE(child<QLabel>(&dlg, "label_status")->text(), after);
    } else {
        // iFood did not take it: the shop's state stays as iFood has it.
        QCOMPARE(boxes.messages().first().icon, QMessageBox::Critical);
        QVERIFY(boxes.texts().first().contains(QStringLiteral("não confirmou")));
        QCOMPARE(ifood_disponivel, before);
        QCOMPARE(configTag(12), before);
        // There is no ifood row, so the label still has the text it started with; a refusal does
        // not write to it.
        QCOMPARE(child<QLabel>(&dlg, "label_status")->text(), QStringLiteral("iFood não configurado"));
    }
}

void TestIfoodSettings::storeSwitchWithoutTokenChangesNothing()
{
    // Another workstation serves iFood: no token, nothing sent or changed.
    ifood_ativo = true;
    ifood_hostname = QStringLiteral("outro-caixa");
    ifood_merchantid = QStringLiteral("loja-pos");
    MessageRecorder boxes;
    iFood dlg;
    click(&dlg, "pushButton_desliga");
    QVERIFY(m_server.requests().isEmpty());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Critical);
    // init left the state at AVAILABLE, so a close that went ahead without a token would show
    // here.
    QCOMPARE(ifood_disponivel, QStringLiteral("AVAILABLE"));
    // No tag 12 row existed and none may be created.
    QVERIFY(configTag(12).isEmpty());
}

// With the merchant API the switch only decides whether this program reads orders. Opening changes
// the global and config without asking iFood, and closing is answered with a warning and no
// change.
void TestIfoodSettings::storeSwitchMerchantApi()
{
    // Inserted before the dialog is built, because the constructor reads it. init left ifoodVersao
    // at "3", so the ticked box below comes from this row and not from the global.
    QVERIFY(m_db.exec("insert into config (tag, valor) values (67, '4'), (12, 'UNAVAILABLE')"));
    ifood_disponivel = QStringLiteral("UNAVAILABLE");
    MessageRecorder boxes;
    iFood dlg;
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_v2021")->isChecked());
    // Opening: the orders are read here again.
    click(&dlg, "pushButton_liga");
    QCOMPARE(ifood_disponivel, QStringLiteral("AVAILABLE"));
    QCOMPARE(configTag(12), QStringLiteral("AVAILABLE"));
    // Closing is done on iFood's portal: the orders keep being read.
    boxes.clear();
    click(&dlg, "pushButton_desliga");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Warning);
    QVERIFY(boxes.texts().first().contains(QStringLiteral("Portal do Parceiro")));
    QCOMPARE(ifood_disponivel, QStringLiteral("AVAILABLE"));
    QCOMPARE(configTag(12), QStringLiteral("AVAILABLE"));
    // Neither button may send a request on this path.
    QVERIFY(m_server.requests().isEmpty());
}

// These two boxes do not wait for the save button: each click writes its own config row.
void TestIfoodSettings::generationAndItemCheckWrittenAtOnce()
{
    MessageRecorder boxes;
    iFood dlg;
    auto *v2021 = child<QCheckBox>(&dlg, "checkBox_v2021");
    auto *chk = child<QCheckBox>(&dlg, "checkBox_chkitem");
    // With no row for tag 67 or tag 69 both boxes start unticked.
    QVERIFY(!v2021->isChecked());
    QVERIFY(!chk->isChecked());
    v2021->click();
    // The table was empty, so this first click has to create the row; the later clicks change it.
    QCOMPARE(configTag(67), QStringLiteral("4"));
    QCOMPARE(ifoodVersao, QStringLiteral("4"));
    chk->click();
    QCOMPARE(configTag(69), QStringLiteral("1"));
    {
        // Reopened: both read back.
        iFood again;
        QVERIFY(child<QCheckBox>(&again, "checkBox_v2021")->isChecked());
        QVERIFY(child<QCheckBox>(&again, "checkBox_chkitem")->isChecked());
    }
    v2021->click();
    chk->click();
    // Unticking writes the off value, "3" here and "0" for tag 69, and does not delete the row.
    QCOMPARE(configTag(67), QStringLiteral("3"));
    QCOMPARE(ifoodVersao, QStringLiteral("3"));
    QCOMPARE(configTag(69), QStringLiteral("0"));
    // A refused write says so and leaves the switch as it was.
    {
        // Refusing updates is enough because the tag 67 row exists by now.
        RefuseWrites refuse(QStringLiteral("config"), RefuseWrites::Update);
        v2021->click();
    }
    // The only message in the whole test, so the clicks that worked were silent. The box had
    // already turned on when the write failed and has to be turned back, in step with ifoodVersao.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QVERIFY(!v2021->isChecked());
    QCOMPARE(ifoodVersao, QStringLiteral("3"));
    QCOMPARE(configTag(67), QStringLiteral("3"));
}

void TestIfoodSettings::alarmTest()
{
    iFood dlg;
    auto *label = child<QLabel>(&dlg, "label_statusalarme");
    QCOMPARE(label->text(), QStringLiteral("Alarme OFF"));
    click(&dlg, "pushButton_play");
    QVERIFY(ifood_testalarm);
    QCOMPARE(label->text(), QStringLiteral("Alarme ON"));
    click(&dlg, "pushButton_stop");
    QVERIFY(!ifood_testalarm);
    QCOMPARE(label->text(), QStringLiteral("Alarme OFF"));
}

// Walks the authorisation in the order a user must follow, each step feeding the next: the saved
// client id allows the token request, the user code brings the verifier, the code typed from the
// portal is saved beside it, and both go out with the token request.
void TestIfoodSettings::authorisationFlow()
{
    QVERIFY(m_db.exec("insert into config (tag, valor) values (67, '4')"));
    m_server.setReply(kUserCode, json(R"({"userCode": "WXYZ-1234", "authorizationCodeVerifier": "verif-9",
        "verificationUrlComplete": "https://portal.ifood.com.br/apps/code?c=WXYZ-1234"})"));
    m_server.setReply(kMerchantToken, json(R"({"accessToken": "acc-1", "refreshToken": "ref-1", "expiresIn": 21600})"));
    // An empty store list, so that a request for it does not meet the default 404.
    m_server.setReply(QStringLiteral("/m/merchant/v1.0/merchants"), json("[]"));
    // The blank a program has in hand when it has never been authorised. The check for an empty
    // iFood_token further down depends on starting from something else.
    iFood_token = QStringLiteral(" ");
    MessageRecorder boxes;
    iFood dlg;
    // The client id and secret saved first.
    fillRequired(&dlg);
    click(&dlg, "pushButton_salvar");
    // The user code: shown, with its verifier in the masked field.
    click(&dlg, "pushButton_userCode");
    QCOMPARE(child<QLabel>(&dlg, "label_userCode")->text(), QStringLiteral("WXYZ-1234"));
    QCOMPARE(editText(&dlg, "lineEdit_authCodeVerifier"), QStringLiteral("verif-9"));
    QCOMPARE(formFields(m_server.requestsTo(kUserCode).first().body).value("clientId"), QStringLiteral("cli-1"));
    // The portal.
    click(&dlg, "pushButton_userCodeLink");
    QCOMPARE(m_urls.urls, (QList<QUrl>{QUrl("https://portal.ifood.com.br/apps/code?c=WXYZ-1234")}));
    // The authorisation code typed and saved with the verifier.
    setText(&dlg, "lineEdit_authCode", QStringLiteral("auth-77"));
    click(&dlg, "pushButton_salvar");
    QCOMPARE(TestHelpers::scalar("select concat(authCode, '/', authCodeVerifier) from ifood").toString(),
             QStringLiteral("auth-77/verif-9"));
    // The first token.
    click(&dlg, "pushButton_token");
    // Still the only message: the two saves, the user code and the portal button all worked
    // without one.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados Gravados com sucesso!")});
    const auto reqs = m_server.requestsTo(kMerchantToken);
    QCOMPARE(reqs.size(), 1);
    const QMap<QString, QString> form = formFields(reqs.first().body);
    QCOMPARE(form.value("grantType"), QStringLiteral("authorization_code"));
    QCOMPARE(form.value("clientId"), QStringLiteral("cli-1"));
    QCOMPARE(form.value("clientSecret"), QStringLiteral("segredo+1"));
    QCOMPARE(form.value("authorizationCode"), QStringLiteral("auth-77"));
    QCOMPARE(form.value("authorizationCodeVerifier"), QStringLiteral("verif-9"));
    // Passes whether the field is missing or sent empty; a first token has no refresh token to
    // send.
    QCOMPARE(form.value("refreshToken"), QString());
    QSqlQuery q;
    QVERIFY(q.exec("select token, date_format(tk_expire, '%Y-%m-%d %H:%i:%s'), rftoken,"
                   " date_format(rftk_expire, '%Y-%m-%d %H:%i:%s') from ifood"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("acc-1"));
    // 10:30 plus 21600 seconds is 16:30, less a margin of ten minutes gives 16:20, so the token is
    // renewed before iFood drops it.
    QCOMPARE(q.value(1).toString(), QStringLiteral("2026-12-19 16:20:00"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("ref-1"));
    // The refresh token is given seven days from the fixed clock.
    QCOMPARE(q.value(3).toString(), QStringLiteral("2026-12-26 10:30:00"));
    // The running program takes the new grant at its next token request,
    // with no restart and no "authorise again" error.
    QVERIFY(iFood_token.isEmpty());
    // Cleared here because init does not do it; otherwise the check below could read an earlier
    // test's error.
    ifood_error = 0;
    int expira = 0;
    QCOMPARE(Utility::getToken(iFood_token, &expira, ifood_clientid, ifood_clientsecret, ifood_username,
                               ifood_password, ifood_hostname),
             QStringLiteral("acc-1"));
    QCOMPARE(ifood_error, 0);

    // Asked again: the latest reply is the one the portal button opens.
    m_server.setReply(kUserCode, json(R"({"userCode": "NEW-1", "authorizationCodeVerifier": "verif-10",
        "verificationUrlComplete": "https://portal.ifood.com.br/apps/code?c=NEW-1"})"));
    click(&dlg, "pushButton_userCode");
    click(&dlg, "pushButton_userCodeLink");
    // The list already holds the first address, so only the last entry tells which reply was used.
    QCOMPARE(m_urls.urls.last(), QUrl("https://portal.ifood.com.br/apps/code?c=NEW-1"));
}

void TestIfoodSettings::userCodeNeedsClientId()
{
    MessageRecorder boxes;
    iFood dlg;
    click(&dlg, "pushButton_userCode");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Client ID")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor preencher Client ID")});
    // Before any user code there is no address: nothing opens.
    click(&dlg, "pushButton_userCodeLink");
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(m_urls.urls.isEmpty());
    // Still just the one message about the client id: with no address yet, the portal button stays
    // silent. An address that is turned down does raise a message, see portalOnlyOnIfoodsHost.
    QCOMPARE(boxes.count(), 1);
    // A refused request leaves the label and the verifier empty.
    m_server.setReply(kUserCode, json(R"({"error": {"message": "x"}})", 400));
    // The client id is typed but not saved, which is enough for the user code, unlike the token.
    setText(&dlg, "lineEdit_clientid", QStringLiteral("cli"));
    click(&dlg, "pushButton_userCode");
    QVERIFY(child<QLabel>(&dlg, "label_userCode")->text().isEmpty());
    QVERIFY(editText(&dlg, "lineEdit_authCodeVerifier").isEmpty());
    // and says so, with iFood's reason.
    QCOMPARE(boxes.titles().last(), QStringLiteral("Gerar User Code"));
    // The final "x" is the message field of the reply, passed through to the user.
    QCOMPARE(boxes.texts().last(), QStringLiteral("O iFood recusou o pedido de código de usuário: x"));
    // No answer at all (no network): said as well.
    FakeHttpServer::Reply mudo;
    // The server takes the request and never answers, so this step lasts as long as the client is
    // willing to wait.
    mudo.silent = true;
    m_server.setReply(kUserCode, mudo);
    click(&dlg, "pushButton_userCode");
    QVERIFY(child<QLabel>(&dlg, "label_userCode")->text().isEmpty());
    QCOMPARE(boxes.messages().last().icon, QMessageBox::Critical);
    QVERIFY2(boxes.texts().last().contains(QStringLiteral("confira a conexão com a internet")),
             qPrintable(boxes.texts().last()));
}

// An address from the reply is opened only if both scheme and host are right: the first one fails
// on the scheme alone, the second on a host that merely resembles iFood's, the third has no web
// host at all.
void TestIfoodSettings::portalOnlyOnIfoodsHost()
{
    for (const char *url : {"http://portal.ifood.com.br/apps/code?c=1", "https://portal-ifood.example.net/code",
                            "file:///etc/passwd"}) {
        m_server.setReply(kUserCode, json(QJsonDocument(QJsonObject{{"userCode", "A"},
                                                                    {"verificationUrlComplete", url}})
                                              .toJson()));
        MessageRecorder boxes;
        iFood dlg;
        setText(&dlg, "lineEdit_clientid", QStringLiteral("cli"));
        click(&dlg, "pushButton_userCode");
        click(&dlg, "pushButton_userCodeLink");
        // The list is not cleared between the turns, which is fine as it must stay empty
        // throughout. The address is printed so that a failure shows which one got through.
        QVERIFY2(m_urls.urls.isEmpty(), url);
        QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Portal iFood")});
    }
}

// iFood's own message is shown when there is one, and a fixed sentence otherwise. The last row
// answers 200 without an accessToken, so a good status alone is not taken as success.
void TestIfoodSettings::tokenRefused_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << 400 << QByteArray(R"({"error": {"code": "x", "message": "Código expirado"}})")
                             << "Código expirado";
    QTest::newRow("no answer") << 502 << QByteArray() << "O iFood não respondeu com um token de acesso.";
    QTest::newRow("no token") << 200 << QByteArray(R"({"expiresIn": 21600})")
                              << "O iFood não respondeu com um token de acesso.";
}

// The first save is needed, or the button would stop at the "Token" message before any request. No
// tag 67 is set here, and the token is still asked of the merchant address.
void TestIfoodSettings::tokenRefused()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    m_server.setReply(kMerchantToken, json(body, status));
    MessageRecorder boxes;
    iFood dlg;
    fillRequired(&dlg);
    click(&dlg, "pushButton_salvar");
    click(&dlg, "pushButton_token");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Código Autorização")});
    QCOMPARE(boxes.texts(), QStringList{message});
    // Both columns keep the single blank from the first save, so a refusal overwrites nothing.
    QCOMPARE(TestHelpers::scalar("select concat('[', token, '][', rftoken, ']') from ifood").toString(),
             QStringLiteral("[ ][ ]"));
}

// The tokens are stored in the ifood row, so the client id in the form must be the one saved
// there. Otherwise a grant made for one client would end up beside another's settings.
void TestIfoodSettings::tokenNeedsTheSavedClient()
{
    m_server.setReply(kMerchantToken, json(R"({"accessToken": "acc-1", "refreshToken": "ref-1", "expiresIn": 21600})"));
    MessageRecorder boxes;
    iFood dlg;
    fillRequired(&dlg);
    // Nothing saved yet: the tokens would have no row to go to.
    click(&dlg, "pushButton_token");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Token")});
    QVERIFY(m_server.requestsTo(kMerchantToken).isEmpty());
    // Saved, then another client id typed over it.
    click(&dlg, "pushButton_salvar");
    // Typed but not saved, so the form says cli-2 while the row still says cli-1.
    setText(&dlg, "lineEdit_clientid", QStringLiteral("cli-2"));
    boxes.clear();
    click(&dlg, "pushButton_token");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Token")});
    QVERIFY(m_server.requestsTo(kMerchantToken).isEmpty());
    // Tokens that cannot be stored.
    setText(&dlg, "lineEdit_clientid", QStringLiteral("cli-1"));
    boxes.clear();
    {
        RefuseWrites refuse(QStringLiteral("ifood"), RefuseWrites::Update);
        click(&dlg, "pushButton_token");
    }
    // Three exclamation marks here, one in the message of a failed save: the texts tell the two
    // failures apart.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!!!")});
}

void TestIfoodSettings::catalogueAndStoreListButtons()
{
    iFood dlg;
    // The store list has its own test program.
    auto *lojas = child<QPushButton>(&dlg, "pushButton_lerlojas");
    QVERIFY(lojas->isEnabled());
    // Only recorded inside the callback and checked after the click, because a failing QVERIFY in
    // the lambda would leave the lambda and not the test.
    bool opened = false, topLevel = false;
    // Must be set up before the click, which does not return while the modal dialog is open. The
    // callback also has to close it, or the test would hang there.
    whenModal<CategoriaMenu>([&](CategoriaMenu *c) {
        opened = true;
        topLevel = c->parentWidget() == nullptr;
        c->close();
    });
    click(&dlg, "pushButton_ifoodCardapio");
    QVERIFY(opened);
    QVERIFY(topLevel);
}

// Creates the application object the widgets need and runs the slots. The .moc include below is
// needed because the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(TestIfoodSettings)
#include "tst_ifoodsettings.moc"
