// The web shop's two screens, driven as the shop's staff would: the service
// settings (Moxaro) against the shop database, and the online-menu upload
// (MxCardapio) against a fake online-ordering service.
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/simplecrypt.h"
#include "online/moxaro.h"
#include "online/mxcardapio.h"
#include "online/serviceapi.h"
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
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::comboTexts;
using TestHelpers::count;
using TestHelpers::json;
using TestHelpers::scalar;

namespace {
// The fake service's paths spell this number out as /7, so a change here has to be made in the
// handler and in the expected paths too.
constexpr int kShop = 7;
// Goes into the global hostname in initTestCase(). The workstation combo offers it even when the
// settings table is empty.
const QString kHost = QStringLiteral("CAIXA1");
// Ten fields joined by colons, the one count the form splits into its boxes. The fourth, seventh
// and tenth are secrets that must never appear in a line edit; the other seven are shown
// read-only.
const QString kBundle = QStringLiteral("mx.example:loja_db:loja_user:db-secret:3306:broker_user:broker-secret:5672:vh:"
                                       "KEY-123");

// Gives a text the form in which the settings row keeps it. Tests that check the token hold on to
// the returned string and compare the column with that.
QString scrambled(const QString &plain)
{
    return SimpleCrypt::installation().encryptToString(plain);
}

// The operator picks text in a combo: the index changes and the combo tells
// that an entry was activated.
void activate(QComboBox *combo, const QString &text)
{
    // A text that is not in the list gives -1: the index then stays as it was, but the signals
    // below still go out, carrying -1 and the text.
    const int i = combo->findText(text);
    if (i >= 0)
        combo->setCurrentIndex(i);
    // setCurrentIndex() never emits activated, which Qt keeps for a choice made by the user, so it
    // is fired by hand. Both signatures are invoked so that a slot connected to either one runs,
    // and the direct connection means those slots have finished before the test goes on.
    QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(int, i));
    QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(QString, text));
}

// Collects the JSON bodies of the recorded requests whose path begins with pathPrefix, in the
// order the server lists them. A body that is not a JSON object still adds an empty object, so the
// size of the result equals the number of matching requests.
QList<QJsonObject> bodiesTo(const FakeHttpServer &server, const QString &pathPrefix)
{
    QList<QJsonObject> out;
    for (const auto &r : server.requests())
        if (QString::fromLatin1(r.path).startsWith(pathPrefix))
            out << QJsonDocument::fromJson(r.body).object();
    return out;
}
} // namespace

// Both screens share one test database, one fake server and the program's globals, set up once in
// initTestCase(). Before each test init() empties the settings table and puts the server's replies
// back, while the seeded catalogue stays for the whole run. Each test fills in a real dialog
// through its widgets' object names, clicks its buttons, then checks the recorded message boxes,
// the database rows or the requests the server received.
class TestWebShopScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // service settings
    void firstSettingsAreInserted();
    void storedSecretsAreNotShownBack();
    void settingsOfAnotherWorkstation();
    // Qt Test pairs a slot ending in _data with the slot of the same name, which then runs once
    // for each row, with init() before every run.
    void bundleWithOtherFieldCounts_data();
    void bundleWithOtherFieldCounts();
    void refusedSaveKeepsTheForm();
    void rowDeletedElsewhereIsNotSavedSilently();
    void deleteAsksAndEmptiesTheForm();

    // online menu upload
    void opensWithTheServiceLists();
    void uploadSendsTheSelectedEntries();
    void referenceItemGivesTheComplements();
    void uploadStopsAtAMissingTypeOrSize_data();
    void uploadStopsAtAMissingTypeOrSize();
    void uploadNeedsOneGroup();
    void deleteOnlineItems();
    void newOnlineTypeFromALocalOne();
    void weekdayMaskForTheService_data();
    void weekdayMaskForTheService();

private:
    void seedCatalogue();
    // The token goes into the row exactly as passed, so a caller can store one that does not
    // decode.
    void insertSettings(const QString &host, const QString &token);
    // An open upload dialog with the local list on type Pizzas, size Grande.
    void openUpload(MxCardapio &dialog);
    // Row 0 is the group with id 12 and row 1 the group with id 13, in the order of the handler's
    // reply.
    void chooseMenuGroup(MxCardapio &dialog, int row = 0);
    void selectLocalRows(MxCardapio &dialog, const QStringList &codes);
    // The service's reply to the request for its types. The handler reads it when the request
    // arrives, so a test can change it while a dialog is open; init() puts it back to Pizzas
    // alone.
    QByteArray m_tipos;
    QString m_refuseCode; // an entry code whose upload the service refuses
    TestDatabase m_db;
    // Holds the settings file named in GESTAO_INI, and is deleted along with the test object.
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

// The order counts: the settings path is in the environment before InstallSettings is written, the
// server listens before its base URL is asked for, and the database is open before the catalogue
// goes in. If a check fails here, Qt Test skips the test functions.
void TestWebShopScreens::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    // Two seconds instead of the usual limit, so that a request without an answer fails the run
    // soon. cleanupTestCase() sets it to 0 again.
    ServiceApi::setTimeoutMs(2000);
    // Both addresses lead to the fake server. The /prj at their end is why the handler's paths
    // begin with /prj/api.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    // The dialogs take no connection data from the tests; what they need from the program's
    // globals has to be set before the first one is built.
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave");
    hostname = kHost;
    Moxaro_ID = kShop;
    seedCatalogue();
}

void TestWebShopScreens::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
    Moxaro_ID = 0;
}

// Runs before each test function and before each row of the data-driven ones, so changed replies
// and saved settings do not leak into the next run.
void TestWebShopScreens::init()
{
    // Just the settings table is emptied. The catalogue tables are seeded once and the upload
    // tests count on finding them filled.
    QVERIFY(m_db.clear({QStringLiteral("moxaro")}));
    m_server.clearRequests();
    m_tipos = R"([{"id_tipocardapio": 3, "tipocardapio": "Pizzas"}])";
    // Plays the service. The lists give some ids as numbers and some as text (12 and "13", 5 and
    // "6", 481 and "482"), so the dialog has to accept both kinds.
    m_server.setHandler([this](const FakeHttpServer::Request &r) {
        const QString path = QString::fromLatin1(r.path);
        if (path == QLatin1String("/prj/api/itens/menu/7"))
            return json(R"([{"id_menu": 12, "item_menu": "Pizzas", "mascara": 0, "max_sel": 1, "min_sel": 1,
                             "opcional": 0},
                            {"id_menu": "13", "item_menu": "Doces", "mascara": 0, "max_sel": 1, "min_sel": 0,
                             "opcional": 1}])");
        if (path == QLatin1String("/prj/api/itens/complemento/7"))
            return json(R"([{"id_menu": 20, "item_menu": "Bordas", "mascara": 4, "max_sel": 1, "min_sel": 0,
                             "opcional": 1}])");
        if (path == QLatin1String("/prj/api/itens/lertipo/7"))
            return json(m_tipos);
        if (path == QLatin1String("/prj/api/itens/lertamanho/7"))
            return json(R"([{"id_tamanho": 5, "nome": "Grande"}, {"id_tamanho": "6", "nome": "Broto"}])");
        // The same two items come back for any group and any filter. Tests of the filters
        // therefore check the path that was asked for, not the rows shown.
        if (path.startsWith(QLatin1String("/prj/api/itens/leritensmenu/")))
            return json(R"([{"id_precoitem": 481, "dia_semana": 127, "mask_cardapio": 4, "id": "P1",
                             "nome_item": "Calabresa", "nome": "Grande", "tipocardapio": "Pizzas", "id_tamanho": 5,
                             "id_tipocardapio": 3},
                            {"id_precoitem": "482", "dia_semana": 127, "mask_cardapio": 0, "id": "P2",
                             "nome_item": "Mussarela", "nome": "Grande", "tipocardapio": "Pizzas", "id_tamanho": 5,
                             "id_tipocardapio": 3}])");
        // Refuses the upload of a single entry, while the others fall through to the default
        // reply. An empty m_refuseCode turns this off.
        if (!m_refuseCode.isEmpty() && path == QLatin1String("/prj/api/itens/insitem/7/") + m_refuseCode)
            return json(R"({"status": false, "message": "recusado"})");
        // Uploads, deletions and new types end up here, so setDefaultReply() in a test changes
        // their answer while the lists above go on working.
        return json(QByteArray(), 0); // the fixed or default reply
    });
    // Several tests switch the default reply to a refusal; this makes the next one start with a
    // service that accepts.
    m_server.setDefaultReply(json(R"({"status": true, "message": "ok"})"));
}

void TestWebShopScreens::seedCatalogue()
{
    // The data is built around edge cases. The sizes Grande and grande differ only in case, and P4
    // uses the second. E1 is the one entry of type Esfihas, which the service lacks at first. The
    // weekday masks cover every day (127), Monday (1), Sunday (64) and both of these (65).
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'Pizzas'), (2, 'Esfihas');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande'), (2, 'grande');\n"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1);\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1, 1, 'Calabresa', 'molho e cebola'),"
        " (2, 1, 'Mussarela', 'queijo'), (3, 2, 'Esfiha de carne', ''), (4, 1, 'Atum', ''), (5, 1, 'Portuguesa', '');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, diasemana) values (1, 1, 1, 'P1', 40, 127),"
        " (2, 2, 1, 'P2', 38.5, 1), (3, 3, 1, 'E1', 6, 64), (4, 4, 2, 'P4', 45, 65), (5, 5, 1, 'P5', 44, 65);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1), (12, 1, 2), (13, 1, 3), (14, 1, 4),"
        " (15, 1, 5)")));
}

// ---- service settings ---------------------------------------------------------------------

void TestWebShopScreens::insertSettings(const QString &host, const QString &token)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into moxaro (mx_user, mx_pass, token, ativo, hostname) values "
                             "('loja', :pass, :token, 1, :host)"));
    // The password is scrambled here, unlike the token, because the tests read it back through
    // SimpleCrypt::revealStored().
    q.bindValue(QStringLiteral(":pass"), scrambled(QStringLiteral("segredo1")));
    q.bindValue(QStringLiteral(":token"), token);
    q.bindValue(QStringLiteral(":host"), host);
    QVERIFY(q.exec());
}

void TestWebShopScreens::firstSettingsAreInserted()
{
    // The recorder is in place before anything can open a message box: it keeps the titles and
    // texts and gives the answers the test has set.
    MessageRecorder boxes;
    Moxaro dialog;
    dialog.SetValues(nullptr);
    // Shown for real, because the test later takes isVisible() turning false as the sign that the
    // save closed the dialog.
    dialog.show();
    auto *hosts = child<QComboBox>(&dialog, "comboBox_hostname");
    QCOMPARE(comboTexts(hosts), (QStringList{"Escolha Host...", kHost}));
    // Index 0 is the prompt and not a workstation. With no stored row nothing is preselected, not
    // even the present machine.
    QCOMPARE(hosts->currentIndex(), 0);

    child<QLineEdit>(&dialog, "lineEdit_username")->setText(QStringLiteral("loja"));
    child<QLineEdit>(&dialog, "lineEdit_password")->setText(QStringLiteral("segredo1"));
    // The token is typed already scrambled and must reach the column unchanged, whereas the
    // password is typed plain and scrambled by the save.
    const QString token = scrambled(kBundle);
    child<QLineEdit>(&dialog, "lineEdit_token")->setText(token);
    child<QCheckBox>(&dialog, "checkBox_ativo")->setChecked(true);
    hosts->setCurrentIndex(1);
    child<QPushButton>(&dialog, "pushButton_gravar")->click();

    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor reiniciar programa para ativar modificações!")});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(count(QStringLiteral("select count(*) from moxaro")), 1);
    QCOMPARE(scalar(QStringLiteral("select mx_user from moxaro")).toString(), QStringLiteral("loja"));
    const QString pass = scalar(QStringLiteral("select mx_pass from moxaro")).toString();
    // Looks for a part of the password, so that a column holding just a piece of it in plain text
    // fails as well.
    QVERIFY(!pass.contains(QLatin1String("segredo")));
    QCOMPARE(SimpleCrypt::revealStored(pass), QStringLiteral("segredo1"));
    QCOMPARE(scalar(QStringLiteral("select token from moxaro")).toString(), token);
    QCOMPARE(scalar(QStringLiteral("select ativo from moxaro")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select hostname from moxaro")).toString(), kHost);

    // Nothing chosen: no workstation is stored.
    QVERIFY(m_db.clear({QStringLiteral("moxaro")}));
    // A second dialog on the emptied table, saved with nothing filled in. The save is still
    // accepted and leaves a row.
    Moxaro again;
    again.SetValues(nullptr);
    child<QPushButton>(&again, "pushButton_gravar")->click();
    // A NULL column and an empty one both pass, since a null QString compares equal to an empty
    // one.
    QCOMPARE(scalar(QStringLiteral("select hostname from moxaro")).toString(), QString());
    QCOMPARE(scalar(QStringLiteral("select ativo from moxaro")).toInt(), 0);
}

void TestWebShopScreens::storedSecretsAreNotShownBack()
{
    const QString token = scrambled(kBundle);
    insertSettings(kHost, token);
    MessageRecorder boxes;
    Moxaro dialog;
    dialog.SetValues(nullptr);
    auto *hosts = child<QComboBox>(&dialog, "comboBox_hostname");
    // The stored workstation is also the present one, and it must be listed once, not twice.
    QCOMPARE(comboTexts(hosts), (QStringList{"Escolha Host...", kHost}));
    QCOMPARE(hosts->currentIndex(), 1);
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_username")->text(), QStringLiteral("loja"));
    QVERIFY(child<QCheckBox>(&dialog, "checkBox_ativo")->isChecked());
    // Neither the password nor the token nor the API key sits in the form.
    QVERIFY(child<QLineEdit>(&dialog, "lineEdit_password")->text().isEmpty());
    QVERIFY(child<QLineEdit>(&dialog, "lineEdit_token")->text().isEmpty());
    QVERIFY(child<QLineEdit>(&dialog, "lineEdit_apikey")->text().isEmpty());
    // Goes through every line edit of the dialog, so a box added later that shows a secret fails
    // here without being named.
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        for (const char *secret : {"segredo1", "KEY-123", "db-secret", "broker-secret"})
            QVERIFY2(!edit->text().contains(QLatin1String(secret)), qPrintable(edit->objectName()));
    // The placeholder is how the operator learns that a password is stored although the box is
    // empty.
    QVERIFY(child<QLineEdit>(&dialog, "lineEdit_password")->placeholderText().startsWith(QLatin1String("guardada")));
    // The bundle's plain fields, read-only.
    const QList<QPair<const char *, QString>> shown = {
        {"lineEdit_servername", "mx.example"}, {"lineEdit_serverdb", "loja_db"},
        {"lineEdit_serveruser", "loja_user"},  {"lineEdit_serverport", "3306"},
        {"lineEdit_brokeruser", "broker_user"}, {"lineEdit_brokerport", "5672"},
        {"lineEdit_brokervirtualhost", "vh"}};
    for (const auto &s : shown) {
        QCOMPARE(child<QLineEdit>(&dialog, s.first)->text(), s.second);
        QVERIFY(child<QLineEdit>(&dialog, s.first)->isReadOnly());
    }

    // Saved untouched: the password and the token stay.
    child<QLineEdit>(&dialog, "lineEdit_username")->setText(QStringLiteral("loja2"));
    // The password and token boxes are empty at this point. An empty box has to mean "keep what is
    // stored", or saving a new user name would wipe both.
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    // Still one row: the save updated the loaded one and did not insert another.
    QCOMPARE(count(QStringLiteral("select count(*) from moxaro")), 1);
    QCOMPARE(scalar(QStringLiteral("select mx_user from moxaro")).toString(), QStringLiteral("loja2"));
    QCOMPARE(SimpleCrypt::revealStored(scalar(QStringLiteral("select mx_pass from moxaro")).toString()),
             QStringLiteral("segredo1"));
    QCOMPARE(scalar(QStringLiteral("select token from moxaro")).toString(), token);

    // A new password typed replaces the stored one.
    Moxaro next;
    // A new dialog reads the row as the first save left it, so this also shows that the row can be
    // loaded and saved again.
    next.SetValues(nullptr);
    child<QLineEdit>(&next, "lineEdit_password")->setText(QStringLiteral("outra2"));
    child<QPushButton>(&next, "pushButton_gravar")->click();
    QCOMPARE(SimpleCrypt::revealStored(scalar(QStringLiteral("select mx_pass from moxaro")).toString()),
             QStringLiteral("outra2"));
}

// The stored workstation is not the present one. It must be listed and preselected, and a save
// without a new choice must not move the settings to this machine.
void TestWebShopScreens::settingsOfAnotherWorkstation()
{
    insertSettings(QStringLiteral("GERENCIA"), scrambled(kBundle));
    MessageRecorder boxes;
    Moxaro dialog;
    dialog.SetValues(nullptr);
    auto *hosts = child<QComboBox>(&dialog, "comboBox_hostname");
    QCOMPARE(comboTexts(hosts), (QStringList{"Escolha Host...", "GERENCIA", kHost}));
    QCOMPARE(hosts->currentIndex(), 1);
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(scalar(QStringLiteral("select hostname from moxaro")).toString(), QStringLiteral("GERENCIA"));
}

// A valid bundle has ten fields. The rows try one too few, one too many, and ten that were never
// scrambled, where the count would fit but the text does not decode.
void TestWebShopScreens::bundleWithOtherFieldCounts_data()
{
    QTest::addColumn<QString>("token");
    QTest::newRow("9 fields") << scrambled(QStringLiteral("a:b:c:d:e:f:g:h:i"));
    QTest::newRow("11 fields") << scrambled(QStringLiteral("a:b:c:d:e:f:g:h:i:j:k"));
    QTest::newRow("not scrambled") << QStringLiteral("a:b:c:d:e:f:g:h:i:j");
}

// A token that cannot be split into ten fields must leave all the bundle's boxes empty, not fill
// some of them with shifted values.
void TestWebShopScreens::bundleWithOtherFieldCounts()
{
    QFETCH(QString, token);
    insertSettings(kHost, token);
    Moxaro dialog;
    dialog.SetValues(nullptr);
    for (const char *box : {"lineEdit_servername", "lineEdit_serverdb", "lineEdit_serveruser", "lineEdit_serverport",
                            "lineEdit_brokeruser", "lineEdit_brokerport", "lineEdit_brokervirtualhost",
                            "lineEdit_apikey"})
        QVERIFY2(child<QLineEdit>(&dialog, box)->text().isEmpty(), box);
    MessageRecorder boxes;
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    // The token box was empty, so the save keeps even a token the form could not read. Clearing it
    // would destroy the stored value.
    QCOMPARE(scalar(QStringLiteral("select token from moxaro")).toString(), token); // kept as stored
}

void TestWebShopScreens::refusedSaveKeepsTheForm()
{
    MessageRecorder boxes;
    Moxaro dialog;
    dialog.SetValues(nullptr);
    dialog.show();
    child<QLineEdit>(&dialog, "lineEdit_username")->setText(QStringLiteral("loja"));
    {
        // Makes inserts into the table fail for as long as this object lives. The block ends it,
        // so the second save below meets a table that accepts writes again.
        TestHelpers::RefuseWrites refuse(QStringLiteral("moxaro"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        child<QPushButton>(&dialog, "pushButton_gravar")->click();
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // Staying open with its contents is the point: the operator can press save again without
    // typing everything anew.
    QVERIFY(dialog.isVisible());
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_username")->text(), QStringLiteral("loja"));
    QCOMPARE(count(QStringLiteral("select count(*) from moxaro")), 0);
    // Given again, it goes in.
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from moxaro")), 1);
}

// The dialog has loaded a row that then disappears, so its update finds nothing to change. That is
// no SQL error, yet it must be reported as a failed save.
void TestWebShopScreens::rowDeletedElsewhereIsNotSavedSilently()
{
    insertSettings(kHost, scrambled(kBundle));
    MessageRecorder boxes;
    Moxaro dialog;
    dialog.SetValues(nullptr);
    QVERIFY(m_db.clear({QStringLiteral("moxaro")}));
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
}

void TestWebShopScreens::deleteAsksAndEmptiesTheForm()
{
    {
        // The block keeps this recorder apart from the next one. With no stored row the button
        // reports that and asks no question.
        MessageRecorder boxes;
        Moxaro empty;
        empty.SetValues(nullptr);
        child<QPushButton>(&empty, "pushButton_apagar")->click();
        QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Dados")});
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Configuração não encontrada")});
    }
    insertSettings(kHost, scrambled(kBundle));
    MessageRecorder boxes;
    Moxaro dialog;
    dialog.SetValues(nullptr);
    dialog.show();
    boxes.answerNao();
    child<QPushButton>(&dialog, "pushButton_apagar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma apagar config?")});
    QCOMPARE(count(QStringLiteral("select count(*) from moxaro")), 1);
    // After "Não" the form must still show the loaded settings, as the row is still there.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_servername")->text(), QStringLiteral("mx.example"));

    boxes.clear();
    boxes.answerSim();
    child<QPushButton>(&dialog, "pushButton_apagar")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from moxaro")), 0);
    // Deleting does not close the dialog, unlike a successful save.
    QVERIFY(dialog.isVisible());
    QVERIFY(!child<QCheckBox>(&dialog, "checkBox_ativo")->isChecked());
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_hostname")->currentIndex(), 0);
    // With -1 the dialog is tied to no row. Had the old id stayed, the save below would try to
    // update a row that is gone, the case rowDeletedElsewhereIsNotSavedSilently() shows as an
    // error.
    QCOMPARE(dialog.idMoxaro(), -1);

    // Saved in the same opening: a new row, and the save says so truthfully.
    boxes.clear();
    child<QLineEdit>(&dialog, "lineEdit_username")->setText(QStringLiteral("nova"));
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor reiniciar programa para ativar modificações!")});
    QCOMPARE(scalar(QStringLiteral("select mx_user from moxaro")).toString(), QStringLiteral("nova"));
    // Only the user name was typed, so nothing of the deleted row's password may come back with
    // the new row.
    QCOMPARE(scalar(QStringLiteral("select mx_pass from moxaro")).toString(), QString());
}

// ---- online menu upload ---------------------------------------------------------------------

void TestWebShopScreens::openUpload(MxCardapio &dialog)
{
    // Fills the combos first; the type and size can be looked up only after that.
    dialog.SetValues(nullptr);
    auto *tipo = child<QComboBox>(&dialog, "comboBox_tipolocal");
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("Pizzas")));
    auto *tam = child<QComboBox>(&dialog, "comboBox_tamlocal");
    // findText() matches exactly and with case by default, so this finds Grande and not the size
    // grande.
    tam->setCurrentIndex(tam->findText(QStringLiteral("Grande")));
    // The index is already right, so the call changes nothing in the combo and just fires the
    // activated signals.
    activate(tam, tam->currentText());
}

void TestWebShopScreens::chooseMenuGroup(MxCardapio &dialog, int row)
{
    auto *menus = child<QTableView>(&dialog, "tableView_menu");
    // Column 1 is the visible name; the id sits in hidden column 0.
    const QModelIndex cell = menus->model()->index(row, 1);
    menus->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    // Selecting through the selection model emits no clicked signal, so it is sent by hand to make
    // the dialog ask for the group's items. It comes after the selection so that the slot finds
    // the group selected.
    emit menus->clicked(cell);
}

// Rows are found by the code in column 1 and not by position, so the order of the local list does
// not matter. One cell in a row is enough to pick the entry, and each code adds to the selection
// after the first clearing.
void TestWebShopScreens::selectLocalRows(MxCardapio &dialog, const QStringList &codes)
{
    auto *local = child<QTableView>(&dialog, "tableView_cardapio");
    QAbstractItemModel *model = local->model();
    local->selectionModel()->clearSelection();
    for (const QString &code : codes) {
        bool found = false;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 1).data().toString() != code)
                continue;
            local->selectionModel()->select(model->index(r, 2), QItemSelectionModel::Select);
            found = true;
        }
        // A code missing from the list fails with its name; otherwise the upload would run with
        // fewer entries than the test means.
        QVERIFY2(found, qPrintable(code));
    }
}

void TestWebShopScreens::opensWithTheServiceLists()
{
    MxCardapio dialog;
    openUpload(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Cardápio Moxaro"));
    QCOMPARE(comboTexts(child<QComboBox>(&dialog, "comboBox_tipoonline")), (QStringList{"Tipos", "Pizzas"}));
    QCOMPARE(comboTexts(child<QComboBox>(&dialog, "comboBox_tamanhoonline")), (QStringList{"Tamanho", "Grande", "Broto"}));
    // The local types come sorted by name: Pizzas has the lower id but stands after Esfihas.
    QCOMPARE(comboTexts(child<QComboBox>(&dialog, "comboBox_tipolocal")), (QStringList{"Tipos", "Esfihas", "Pizzas"}));
    auto *menus = child<QTableView>(&dialog, "tableView_menu");
    QCOMPARE(menus->model()->rowCount(), 2);
    QVERIFY(menus->isColumnHidden(0) && menus->isColumnHidden(2) && menus->isColumnHidden(5));
    QVERIFY(!menus->isColumnHidden(1));
    QCOMPARE(child<QTableView>(&dialog, "tableView_opcionais")->model()->rowCount(), 1);
    // Type Pizzas and size Grande: the local pizzas of that size only (the
    // database compares names without case).
    auto *local = child<QTableView>(&dialog, "tableView_cardapio");
    QStringList codes = TestHelpers::modelColumn(*local->model(), 1);
    codes.sort();
    // P4 has the size grande and is listed all the same, while E1 is left out because of its type.
    // The codes are sorted first, as the order of rows is not checked here.
    QCOMPARE(codes, (QStringList{"P1", "P2", "P4", "P5"}));
    QVERIFY(local->isColumnHidden(0) && !local->isColumnHidden(6));
    QCOMPARE(local->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Preço\n(R$)"));
    // The online item list is asked for once a group is chosen.
    QVERIFY(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/0//")).isEmpty());
    chooseMenuGroup(dialog);
    // The path ends in the group id and the two online filters, and with no filter set it is 12
    // followed by two slashes.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/12//")).size(), 1);
    QCOMPARE(child<QTableView>(&dialog, "tableView_mxitens")->model()->rowCount(), 2);
    QCOMPARE(child<QLabel>(&dialog, "label_Item")->text(), QStringLiteral("Pizzas"));
    // A group whose id comes as text works alike.
    chooseMenuGroup(dialog, 1);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/13//")).size(), 1);
    // The online filters narrow the list.
    child<QComboBox>(&dialog, "comboBox_tamanhoonline")->setCurrentIndex(2);
    // Entry 2 is Broto, whose id is 6, so the path ends in 13//6: group 13, no type, size 6.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/13//6")).size(), 1);
}

void TestWebShopScreens::uploadSendsTheSelectedEntries()
{
    MessageRecorder boxes;
    MxCardapio dialog;
    openUpload(dialog);
    chooseMenuGroup(dialog);
    selectLocalRows(dialog, {"P1", "P2", "P5"});
    // Two cells of one row upload that entry once.
    auto *local = child<QTableView>(&dialog, "tableView_cardapio");
    // Adds a second cell in the row of P1. The dialog has to reduce selected cells to rows, or P1
    // would be sent twice and the count of three below would be four.
    for (int r = 0; r < local->model()->rowCount(); ++r)
        if (local->model()->index(r, 1).data().toString() == QLatin1String("P1"))
            local->selectionModel()->select(local->model()->index(r, 3), QItemSelectionModel::Select);
    // Forgets the requests made while opening, so the counts below cover the upload alone.
    m_server.clearRequests();
    boxes.answerSim(); // no reference item: go on without one
    child<QPushButton>(&dialog, "pushButton_inserir")->click();

    QCOMPARE(boxes.texts(), (QStringList{"Selecione Item Online para referência de Complementos!", "Dados gravados!"}));
    QList<QJsonObject> bodies = bodiesTo(m_server, QStringLiteral("/prj/api/itens/insitem/7/"));
    QCOMPARE(bodies.size(), 3);
    // Keyed by name, so the check does not depend on the order in which the entries were sent.
    QMap<QString, QJsonObject> byName;
    for (const QJsonObject &b : bodies)
        byName.insert(b.value("nome").toString(), b);
    const QJsonObject calabresa = byName.value(QStringLiteral("Calabresa"));
    // Type 3 and size 5 are the service's ids, found through the names Pizzas and Grande; the
    // local ids are both 1. The price travels as text with two decimals, 40 becoming 40.00. The
    // mask is -1 because the operator went on without a reference item.
    QCOMPARE(calabresa, (QJsonObject{{"nome", "Calabresa"}, {"descricao", "molho e cebola"}, {"tipo", 3},
                                     {"tamanho", 5}, {"preco", "40.00"}, {"menu", 12}, {"semana", 127},
                                     {"mask_cardapio", -1}, {"info_cardapio", "0"}}));
    QCOMPARE(byName.value(QStringLiteral("Mussarela")).value("preco").toString(), QStringLiteral("38.50"));
    QCOMPARE(byName.value(QStringLiteral("Mussarela")).value("semana").toInt(), 2);    // Monday
    QCOMPARE(byName.value(QStringLiteral("Portuguesa")).value("semana").toInt(), 3);   // Monday and Sunday
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/insitem/7/P1")).size(), 1);
    // The online list is read again afterwards.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/12//")).size(), 1);
    // The counter label must be blank again once the run is over.
    QCOMPARE(child<QLabel>(&dialog, "label_contador")->text(), QString());

    // Answered "Não": nothing goes.
    boxes.clear();
    m_server.clearRequests();
    boxes.answerNao();
    // The three entries are still selected, so it is the answer alone that keeps them from being
    // sent.
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
    QVERIFY(bodiesTo(m_server, QStringLiteral("/prj/api/itens/insitem/")).isEmpty());

    // A refused upload says so.
    boxes.clear();
    m_server.setDefaultReply(json(R"({"status": false, "message": "duplicado"})"));
    boxes.answerSim();
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro no gravação dos Dados!"));
    // Three entries are selected but just one request goes out: the first refusal ends the run.
    QCOMPARE(bodiesTo(m_server, QStringLiteral("/prj/api/itens/insitem/")).size(), 1);
}

void TestWebShopScreens::referenceItemGivesTheComplements()
{
    MessageRecorder boxes;
    MxCardapio dialog;
    openUpload(dialog);
    chooseMenuGroup(dialog);
    auto *online = child<QTableView>(&dialog, "tableView_mxitens");
    // A double click on row 0, item 481, makes it the reference. Its mask_cardapio is 4, the value
    // the next upload must carry.
    emit online->doubleClicked(online->model()->index(0, 4));
    auto *label = child<QLabel>(&dialog, "label_referencia");
    QCOMPARE(label->text(), QStringLiteral("Calabresa (Grande-Pizzas)"));
    QVERIFY(label->styleSheet().contains(QLatin1String("green")));

    selectLocalRows(dialog, {"P2"});
    m_server.clearRequests();
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados gravados!")}); // no question
    // The 4 comes from the reference item Calabresa and not from Mussarela, the entry being
    // uploaded, whose own online item has 0.
    QCOMPARE(bodiesTo(m_server, QStringLiteral("/prj/api/itens/insitem/")).first().value("mask_cardapio").toInt(), 4);

    // A size chosen by hand: no reference any more, complements 0, no question.
    auto *tamanho = child<QComboBox>(&dialog, "comboBox_tamanhoonline");
    // The same size is activated again: the act of choosing, not a change of value, is what drops
    // the reference.
    activate(tamanho, tamanho->currentText());
    QVERIFY(label->styleSheet().contains(QLatin1String("yellow")));
    boxes.clear();
    m_server.clearRequests();
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados gravados!")});
    // Here the mask is 0, not the -1 sent when the operator agrees to go on without a reference.
    QCOMPARE(bodiesTo(m_server, QStringLiteral("/prj/api/itens/insitem/")).first().value("mask_cardapio").toInt(), 0);
}

// The refused column names the entry the fake service turns down, and sent is the number of upload
// requests expected, the refused one included.
void TestWebShopScreens::uploadStopsAtAMissingTypeOrSize_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("sent");
    QTest::newRow("type the service lacks") << "Esfihas" << "Grande" << QStringList{"E1"} << QString()
                                            << "Categoria não Cadastrado no site!" << 0;
    // The database treats the two spellings as equal, but the search among the service's sizes
    // does not, so P4 is listed locally and still cannot be sent.
    QTest::newRow("size differs in case") << "Pizzas" << "grande" << QStringList{"P4"} << QString()
                                          << "Tamanho não cadastrado no site!" << 0;
    // The first stays on the service, the third is not sent.
    QTest::newRow("second of three refused") << "Pizzas" << "Grande" << QStringList{"P1", "P2", "P5"} << "P2"
                                             << "Erro no gravação dos Dados!" << 2;
}

void TestWebShopScreens::uploadStopsAtAMissingTypeOrSize()
{
    QFETCH(QString, tipo);
    QFETCH(QString, tamanho);
    QFETCH(QStringList, codes);
    QFETCH(QString, refused);
    QFETCH(QString, error);
    QFETCH(int, sent);
    // Set before the dialog exists, which is early enough because the handler looks at it on each
    // request.
    m_refuseCode = refused;
    MessageRecorder boxes;
    MxCardapio dialog;
    dialog.SetValues(nullptr);
    auto *tipoLocal = child<QComboBox>(&dialog, "comboBox_tipolocal");
    auto *tamLocal = child<QComboBox>(&dialog, "comboBox_tamlocal");
    // Does what openUpload() does, but with the type and size of the data row, and with the size
    // chosen before the type.
    tamLocal->setCurrentIndex(tamLocal->findText(tamanho));
    activate(tamLocal, tamanho);
    tipoLocal->setCurrentIndex(tipoLocal->findText(tipo));
    chooseMenuGroup(dialog);
    selectLocalRows(dialog, codes);
    m_server.clearRequests();
    // Answers the question about the missing reference item. That box is recorded too, so the
    // error is looked for in the last one.
    boxes.answerSim();
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
    QCOMPARE(boxes.titles().last(), QStringLiteral("Erro!"));
    QCOMPARE(boxes.texts().last(), error);
    QStringList paths;
    for (const auto &r : m_server.requests())
        if (r.path.startsWith("/prj/api/itens/insitem/"))
            paths << QString::fromLatin1(r.path.mid(int(qstrlen("/prj/api/itens/insitem/7/"))));
    QCOMPARE(paths.size(), sent);
    // P1 was accepted and P2 refused, so the order is checked as well: P5 must not have gone ahead
    // of either.
    if (sent == 2)
        QCOMPARE(paths, (QStringList{"P1", "P2"}));
    // The online list is not read again after a failed upload.
    QVERIFY(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/12//")).isEmpty());
    m_refuseCode.clear();
}

void TestWebShopScreens::uploadNeedsOneGroup()
{
    MessageRecorder boxes;
    MxCardapio dialog;
    openUpload(dialog);
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar Menu ou Complemento")});
    chooseMenuGroup(dialog);
    auto *menus = child<QTableView>(&dialog, "tableView_menu");
    // Select without clearing adds a second group to the first, which the single-group check must
    // reject.
    menus->selectionModel()->select(menus->model()->index(1, 1), QItemSelectionModel::Select);
    boxes.clear();
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar somente um item Menu/Complemento")});
    // A complement group chosen clears the menu table's selection.
    auto *compl_ = child<QTableView>(&dialog, "tableView_opcionais");
    const QModelIndex borda = compl_->model()->index(0, 1);
    compl_->selectionModel()->select(borda, QItemSelectionModel::ClearAndSelect);
    emit compl_->clicked(borda);
    // The two group tables act as one choice. If the menu table kept its selection, the upload
    // would see more than one group.
    QVERIFY(menus->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/20//")).size(), 1);
    // Shows that the server was reached at all, so the absence of uploads checked next means
    // something.
    QVERIFY(m_server.requests().size() > 0);
    QVERIFY(bodiesTo(m_server, QStringLiteral("/prj/api/itens/insitem/")).isEmpty());
}

void TestWebShopScreens::deleteOnlineItems()
{
    MessageRecorder boxes;
    MxCardapio dialog;
    openUpload(dialog);
    chooseMenuGroup(dialog);
    auto *online = child<QTableView>(&dialog, "tableView_mxitens");
    QItemSelectionModel *sel = online->selectionModel();
    sel->select(online->model()->index(0, 4), QItemSelectionModel::Select);
    // Two cells of item 481 are selected, and the check for a single delitem/481 request below
    // proves that it is deleted once.
    sel->select(online->model()->index(0, 5), QItemSelectionModel::Select); // same item twice
    sel->select(online->model()->index(1, 4), QItemSelectionModel::Select);

    boxes.answerNao();
    child<QPushButton>(&dialog, "pushButton_apagar")->click();
    QVERIFY(bodiesTo(m_server, QStringLiteral("/prj/api/itens/delitem/")).isEmpty());

    boxes.clear();
    m_server.clearRequests();
    boxes.answerSim();
    child<QPushButton>(&dialog, "pushButton_apagar")->click();
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/delitem/481")).size(), 1);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/delitem/482")).size(), 1);
    // The id goes out as a number in the body as well as in the path.
    QCOMPARE(bodiesTo(m_server, QStringLiteral("/prj/api/itens/delitem/481")).first(), (QJsonObject{{"id", 481}}));
    QCOMPARE(boxes.texts().last(), QStringLiteral("Item removido do cardapio online"));
    // The list is read again once after the whole run, not after each deleted item.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/12//")).size(), 1);

    // A refusal stops the run and says so; the list shows the service's state.
    boxes.clear();
    m_server.clearRequests();
    m_server.setDefaultReply(json(R"({"status": false})"));
    // The items are selected anew after the reload. The pointer sel is the one taken at the start,
    // so a reload has to keep the view's selection model and not replace it.
    sel->select(online->model()->index(0, 4), QItemSelectionModel::Select);
    sel->select(online->model()->index(1, 4), QItemSelectionModel::Select);
    boxes.answerSim();
    child<QPushButton>(&dialog, "pushButton_apagar")->click();
    QCOMPARE(bodiesTo(m_server, QStringLiteral("/prj/api/itens/delitem/")).size(), 1);
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na remoção do Item online"));
    // Unlike a failed upload, a failed deletion does read the list again, since items before the
    // refused one may be gone already.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/leritensmenu/12//")).size(), 1);
}

void TestWebShopScreens::newOnlineTypeFromALocalOne()
{
    MessageRecorder boxes;
    MxCardapio dialog;
    openUpload(dialog);
    auto *tipoLocal = child<QComboBox>(&dialog, "comboBox_tipolocal");
    // A type the service has, and the "Tipos" entry: nothing is asked.
    activate(tipoLocal, QStringLiteral("Pizzas"));
    activate(tipoLocal, QStringLiteral("Tipos"));
    QCOMPARE(boxes.count(), 0);

    m_server.clearRequests();
    boxes.answerNao();
    activate(tipoLocal, QStringLiteral("Esfihas"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Inserir novo tipo em Moxaro")});
    QVERIFY(m_server.requestsTo(QStringLiteral("/prj/api/itens/instipo/7")).isEmpty());

    boxes.clear();
    // Set before the answer, because the dialog reads the types again after a successful insertion
    // and fills the combo from this reply.
    m_tipos = R"([{"id_tipocardapio": 3, "tipocardapio": "Pizzas"}, {"id_tipocardapio": 4, "tipocardapio": "Esfihas"}])";
    boxes.answerSim();
    activate(tipoLocal, QStringLiteral("Esfihas"));
    const auto posts = m_server.requestsTo(QStringLiteral("/prj/api/itens/instipo/7"));
    QCOMPARE(posts.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(posts.first().body).object(), (QJsonObject{{"tipo", "Esfihas"}}));
    QCOMPARE(boxes.texts().last(), QStringLiteral("Novo Tipo inserido em Moxaro"));
    QCOMPARE(comboTexts(child<QComboBox>(&dialog, "comboBox_tipoonline")), (QStringList{"Tipos", "Pizzas", "Esfihas"}));

    // A refusal is told, and the combo stays.
    boxes.clear();
    m_server.setDefaultReply(json(R"({"status": false})"));
    // An empty list would leave just "Tipos" in the combo if the types were read again. Pizzas
    // still being there at the end proves they were not.
    m_tipos = R"([])";
    // Takes Esfihas out of the online combo; while it is listed there, the dialog would ask
    // nothing.
    child<QComboBox>(&dialog, "comboBox_tipoonline")->removeItem(2);
    boxes.answerSim();
    activate(tipoLocal, QStringLiteral("Esfihas"));
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na inserção do novo tipo em Moxaro!"));
    QCOMPARE(comboTexts(child<QComboBox>(&dialog, "comboBox_tipoonline")), (QStringList{"Tipos", "Pizzas"}));
}

// Locally the week starts with Monday at 1 and ends with Sunday at 64; the service starts with
// Sunday at 1 and ends with Saturday at 64. Each day moves up one bit and Sunday wraps round: 65
// is Monday plus Sunday, giving 2 + 1 = 3.
void TestWebShopScreens::weekdayMaskForTheService_data()
{
    QTest::addColumn<int>("local");
    QTest::addColumn<int>("online");
    QTest::newRow("every day") << 127 << 127;
    QTest::newRow("Monday") << 1 << 2;
    QTest::newRow("Sunday") << 64 << 1;
    QTest::newRow("Monday and Sunday") << 65 << 3;
    QTest::newRow("Saturday") << 32 << 64;
    QTest::newRow("none") << 0 << 0;
}

void TestWebShopScreens::weekdayMaskForTheService()
{
    QFETCH(int, local);
    QFETCH(int, online);
    // The conversion is a static function, so no dialog, database or server takes part.
    QCOMPARE(MxCardapio::semanaOnline(local), online);
}

// Builds the application object that widgets need and runs the private slots in the order of their
// declaration. The moc include after it is required because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(TestWebShopScreens)
#include "tst_webshopscreens.moc"
