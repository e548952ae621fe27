// The delivery-area dialog on the private MariaDB, with a fake web shop and
// distance service on 127.0.0.1: opening in each fee mode and postcode
// database, neighbourhood fees kept, switched and pushed, the extras per
// neighbourhood, the street list and its averages, the km bands and prices,
// the distance lookup, and the sales screen's road into the dialog.
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "common/helpers.h"
#include "delivery/entrega.h"
#include "online/serviceapi.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Drives Entrega dialogs through their named widgets, then compares the database rows, the widget
// texts, the recorded message boxes and the requests that reached the fake server. initTestCase
// opens the database and the server and seeds the postcode tables once; init rebuilds the shop
// row, the settings and the globals before every test and data row. A test therefore adds its own
// rows and changes globals such as config before SetValues, which loads the dialog. Modal keypads
// and file dialogs are answered by helpers armed before the click that opens them. Declaring Reply
// as a metatype lets the _data functions carry server replies as column values.
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::json;
using TestHelpers::modelColumn;
using TestHelpers::rowWith;
using TestHelpers::scalar;
using TestHelpers::silent;
using TestHelpers::typeFresh;

namespace {
// init puts this number into Moxaro_ID, and the push tests expect it back as idPizzaria in the
// request body.
constexpr int kShop = 12;
// Holds a slash and a blank so that the lookup test can see them encoded: the key has to arrive as
// AIzaChave%2FLoja%209, one path segment instead of two.
const QString kMapsKey = QStringLiteral("AIzaChave/Loja 9");

// Builds a distance reply whose outer status is OK and whose single element is the caller's. A
// test can so fail the element (ZERO_RESULTS) apart from the whole request (REQUEST_DENIED), which
// is sent with json() directly.
FakeHttpServer::Reply matrix(const QByteArray &element)
{
    // The raw text stops inside the elements array; the tail closes that array, the row object,
    // the rows array and the reply, in that order.
    return json(R"({"status":"OK","destination_addresses":["x"],"rows":[{"elements":[)" + element + "]}]}");
}

// Imitates a user's choice in a combo box. setCurrentIndex alone emits currentIndexChanged but not
// activated, so a slot connected to activated would not run.
void activate(QComboBox *box, int index)
{
    // The index is set before the signal goes out, so that a slot reading currentText or
    // currentData finds the new choice.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Selects every cell of the rows of the view whose column col reads text.
void selectRows(QTableView *view, int col, const QStringList &texts)
{
    // Drops what an earlier step selected, so that the selection afterwards is exactly the rows
    // named in texts. A text found in no row adds nothing and gives no error.
    view->clearSelection();
    // The model is asked of the view at each call, so callers may keep the view while the dialog
    // reloads its lists.
    QAbstractItemModel *m = view->model();
    // Cells are selected across the whole row because selectedRows() reports a row only when all
    // its columns are selected. Two rows with the same text are both taken.
    for (int r = 0; r < m->rowCount(); ++r)
        if (texts.contains(m->index(r, col).data().toString()))
            for (int c = 0; c < m->columnCount(); ++c)
                view->selectionModel()->select(m->index(r, c), QItemSelectionModel::Select);
}

// Returns the object names of the enabled tabs from left to right, so a comparison checks their
// order as well as which ones they are.
QStringList tabsEnabled(QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabEnabled(i))
            out << tabs->widget(i)->objectName();
    return out;
}
} // namespace

// QtTest runs the private slots in the order they are declared and calls initTestCase, init,
// cleanup and cleanupTestCase by their names around them. A function named like a test with _data
// added fills that test's rows and is not counted as a test.
class TestEntrega : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensInNeighbourhoodMode_data();
    void opensInNeighbourhoodMode();
    void opensInDistanceMode();
    void distanceLookupIsForAdministrators();

    void neighbourhoodsInsertedOnce();
    void stateChoiceListsItsFirstCity();
    void neighbourhoodsDeleted();
    void feeSaved_data();
    void feeSaved();
    void storedFeeShownAsTypedAndSavedBack_data();
    void storedFeeShownAsTypedAndSavedBack();
    void feeSaveNeedsARow();
    void refusedFeeKeepsTheForm();
    void neighbourhoodsSwitched_data();
    void neighbourhoodsSwitched();
    void withoutWebShopNothingIsSent();
    void importedFeesGoToTheWebShop_data();
    void importedFeesGoToTheWebShop();
    void searchesByNameAndFee();

    void extrasPerNeighbourhood();
    void extrasCityLeavesTheOtherTabsAlone();

    void streetsInserted();
    void streetsDeletedAndSwitched();
    void streetDistanceByHand();
    void streetAverages();

    void kmBands();
    void pricesPerKm();
    void unreadPricesAreNotWrittenOver();
    void pricesPerKmReadToTheCentavo();

    void lookupWithoutKey();
    void lookupReplies_data();
    void lookupReplies();
    void lookupMeasuresOnlyUnmeasuredStreets();

    void salesScreenOpensTheDialog();

private:
    // The seeding helpers stand outside the slots section; inside it QtTest would run those
    // without arguments as tests.
    void seedPostcodes();
    // Without mapsKey the shop has no key for the distance lookup; init passes one,
    // opensInNeighbourhoodMode does not.
    void seedLoja(const QString &cidade, const QString &mapsKey = QString());
    void seedStreets();
    TestDatabase m_db;
    // Holds gestao.ini and the exported precoentrega.csv, and is deleted with the test object.
    QTemporaryDir m_dir;
    // One server for the whole run. It goes on recording across tests, which is why init clears
    // its requests, handler and default reply.
    FakeHttpServer m_server;
};

// Prepares what lasts for the whole run. A failure here makes QtTest skip the tests, so none of
// them starts without a database or a server.
void TestEntrega::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the database is opened and before the first InstallSettings call below, so that
    // the path is in place when settings are first needed.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The server has to listen before its baseUrl() is written into the two settings below.
    QVERIFY(m_server.listen());
    // The /prj prefix returns in the paths the tests check, such as /prj/api/apps/updatetaxa. Both
    // bases name the same server, so lookups and pushes end up in one request list.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    // The time PBKDF2 takes grows with its iteration count; a low count keeps any password hashing
    // during the run short.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    // A silent() reply is waited for until this limit passes. Half a second keeps the rows without
    // an answer short while leaving the local server time to reply in the others.
    ServiceApi::setTimeoutMs(500);
    // Seeded once, because init leaves the postcode tables out of what it clears. A QVERIFY that
    // fails inside a helper leaves the helper, not its caller, so this stands last.
    seedPostcodes();
}

// Runs before each test and again before each data row, so a row finds nothing written by the row
// before it.
void TestEntrega::init()
{
    // These are the tables the tests write to. The log_ and cepbr_ tables are not listed: their
    // rows from initTestCase must stay.
    QVERIFY(m_db.clear({QStringLiteral("entrega"), QStringLiteral("entrega_ruas"), QStringLiteral("extracondo"),
                        QStringLiteral("faixakm"), QStringLiteral("config"), QStringLiteral("loja")}));
    // The city is spelled as in loc_nosub of the older postcode tables, which are the ones used
    // when no BaseCep tag is stored.
    seedLoja(QStringLiteral("SAO PAULO"), kMapsKey);
    // Both shifts on: the dialog then opens without the notice that shift 2
    // is off.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaHoras, QStringLiteral("11:00-15:00-18:00-23:30")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaDias, QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1")));
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave-api");
    Moxaro_ID = kShop;
    // The shop has a web shop: fee changes go to it.
    QVERIFY(m_db.clear({QStringLiteral("moxaro")}));
    // A row in moxaro makes the dialog push fee and status changes; withoutWebShopNothingIsSent
    // clears the table again to test the other case.
    QVERIFY(m_db.exec(QStringLiteral("insert into moxaro (mx_user, mx_pass, token, ativo, hostname) values"
                                     " ('loja', '', '', 1, 'caixa01')")));
    // With 4 the dialog opens on the neighbourhood tabs. Tests of streets and distances set 0
    // instead, and do so before they build the dialog.
    config = 4;
    // The strongest role as a start; tests of the role checks lower it themselves.
    user_tipo = Role::Admin;
    // Emptied so that a test can compare absolute request counts, including 0.
    m_server.clearRequests();
    // lookupMeasuresOnlyUnmeasuredStreets installs a handler that answers before the default
    // reply; left in place it would reach into later tests.
    m_server.setHandler({});
    m_server.setDefaultReply(json(R"({"status":true})"));
}

// Runs after a failed test as well, so an answerer cannot stay installed for the next test when
// this one returned early.
void TestEntrega::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
}

// Puts back the process-wide values that initTestCase and init changed: the service timeout, the
// server name, the API key, the shop number, the mode and the role.
void TestEntrega::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
    Moxaro_ID = 0;
    config = 0;
    user_tipo = 0;
}

// Fills both postcode layouts: the older log_ tables and the cepbr_ tables. The ids tie the older
// rows together: neighbourhoods 10 to 13 belong to city 100, and streets 500 to 504 to
// neighbourhoods 10, 10, 11, 12 and 12. Tests use these ids as plain numbers, so changing one here
// breaks them.
void TestEntrega::seedPostcodes()
{
    // One string with several statements. The doubled apostrophes store JARDIM D'ABRIL and RUA
    // D'AVILA with one each, so names that need quoting pass through the dialog's queries. All
    // five older street postcodes begin with 0, which streetsInserted uses to find every street at
    // once. loc_nosub and loc_no spell the city differently: the combo boxes show SAO PAULO, while
    // the distance lookup sends São Paulo.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('RJ','Rio de Janeiro'),('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(100,'SAO PAULO','São Paulo','SP'),(101,'CAMPINAS','Campinas','SP'),(200,'RIO DE JANEIRO','Rio','RJ');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
        "(10,'SP',100,'CENTRO'),(11,'SP',100,'MOOCA'),(12,'SP',100,'LAPA'),(13,'SP',100,'JARDIM D''ABRIL'),"
        "(20,'SP',101,'CAMBUI'),(30,'RJ',200,'COPACABANA');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values "
        "(500,'SP',100,'AUGUSTA','RUA AUGUSTA',10,'01000000','RUA'),"
        "(501,'SP',100,'PAULISTA','AVENIDA PAULISTA',10,'01310000','AVENIDA'),"
        "(502,'SP',100,'DA MOOCA','RUA DA MOOCA',11,'03100000','RUA'),"
        "(503,'SP',100,'CLELIA','RUA CLELIA',12,'05040000','RUA'),"
        "(504,'SP',100,'D''AVILA','RUA D''AVILA',12,'05041000','RUA');\n"
        "insert into cepbr_estado (uf, estado) values ('SP','São Paulo');\n"
        "insert into cepbr_cidade (id_cidade, cidade, uf) values (3550308,'São Paulo','SP'),(3509502,'Campinas','SP');\n"
        "insert into cepbr_bairro (id_bairro, bairro, id_cidade) values (900,'Bela Vista',3550308),"
        "(901,'Sé',3550308),(950,'Cambuí',3509502);\n"
        "insert into cepbr_endereco (cep, tipo_logradouro, logradouro, id_cidade, id_bairro) values "
        "('01310100','Avenida','Paulista',3550308,900),('01001000','Praça','da Sé',3550308,901)")));
}

// Inserts the single shop row that gives the dialog its home city and state and the distance
// lookup its origin address. The map key goes into the facebook column, encrypted.
void TestEntrega::seedLoja(const QString &cidade, const QString &mapsKey)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into loja (nome, endereco, numero, bairro, cidade, estado, facebook) values "
                             "('PIZZARIA', 'RUA DA LOJA', '10', 'CENTRO', :cidade, 'SP', :chave)"));
    q.bindValue(QStringLiteral(":cidade"), cidade);
    // A default-constructed QString is null and would be bound as SQL NULL, so the branch without
    // a key builds its string from a literal. The other branch encrypts with the installation's
    // cipher; the lookup test expects the plain key in the request path, so the dialog has to
    // decrypt it.
    q.bindValue(QStringLiteral(":chave"), mapsKey.isEmpty() ? QString(QLatin1String(""))
                                                             : SimpleCrypt::installation().encryptToString(mapsKey));
    QVERIFY(q.exec());
}

// Three delivered streets of CENTRO and LAPA (older tables), with their copies.
void TestEntrega::seedStreets()
{
    // A valor of -1 marks a street whose distance is not measured. AUGUSTA has 2.3 km and the
    // other two have none, so a lookup over these rows has exactly two streets to ask for. CLELIA
    // and DA MOOCA are left out so that they can be inserted.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega_ruas (id_entregaruas, log_nu_sequencial, valor, ativo, percentual, extra, tipo_log, "
        "log_no, log_nome, id_bairro, bairro, cidade) values "
        "(1, 500, 2.3, 1, 0, 0, 'RUA', 'AUGUSTA', 'RUA AUGUSTA', 10, 'CENTRO', 'SAO PAULO'),"
        "(2, 501, -1, 1, 0, 0, 'AVENIDA', 'PAULISTA', 'AVENIDA PAULISTA', 10, 'CENTRO', 'SAO PAULO'),"
        "(3, 504, -1, 1, 0, 0, 'RUA', 'D''AVILA', 'RUA D''AVILA', 12, 'LAPA', 'SAO PAULO')")));
}

// ---- opening ---------------------------------------------------------------------------

void TestEntrega::opensInNeighbourhoodMode_data()
{
    QTest::addColumn<QString>("bdCep");     // config tag 63; "-" for none
    QTest::addColumn<QString>("cidade");    // the shop's city
    QTest::addColumn<QStringList>("estados");
    QTest::addColumn<QStringList>("bairrosCidade");
    // The dash writes no tag at all. This row and CEPORG expect the same lists, so CEPORG names
    // what is used without a tag.
    QTest::newRow("no tag: older tables") << QStringLiteral("-") << QStringLiteral("SAO PAULO")
                                          << QStringList{"Rio de Janeiro", "São Paulo"}
                                          << QStringList{"CENTRO", "JARDIM D'ABRIL", "LAPA", "MOOCA"};
    QTest::newRow("CEPORG") << QStringLiteral("CEPORG") << QStringLiteral("SAO PAULO")
                            << QStringList{"Rio de Janeiro", "São Paulo"}
                            << QStringList{"CENTRO", "JARDIM D'ABRIL", "LAPA", "MOOCA"};
    // The city is spelled with its accent because cepbr_cidade has it so. There is one state
    // because cepbr_estado holds one, and Cambuí is absent because it belongs to Campinas.
    QTest::newRow("CEPNOVO") << QStringLiteral("CEPNOVO") << QStringLiteral("São Paulo") << QStringList{"São Paulo"}
                             << QStringList{"Bela Vista", "Sé"};
}

// Opens the dialog with the mode left at 4 and checks that the state, city and neighbourhood lists
// come from the postcode layout named by the tag.
void TestEntrega::opensInNeighbourhoodMode()
{
    QFETCH(QString, bdCep);
    QFETCH(QString, cidade);
    QFETCH(QStringList, estados);
    QFETCH(QStringList, bairrosCidade);
    if (bdCep != QLatin1String("-"))
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, bdCep));
    // The row written by init has the older spelling of the city and a map key; it is replaced by
    // one with this data row's spelling and no key.
    QVERIFY(m_db.exec(QStringLiteral("delete from loja")));
    seedLoja(cidade);
    // Made before the dialog, so that a box shown while it is built or loaded is recorded too. The
    // check for 0 boxes at the end depends on this.
    MessageRecorder boxes;
    Entrega d;
    // The tag and the shop row have to be stored by now, since the combo boxes and lists are
    // checked straight after this call.
    d.SetValues(nullptr);

    QCOMPARE(d.windowTitle(), QStringLiteral("Definir Área de Entrega"));
    auto *tabs = child<QTabWidget>(&d, "tabWidget");
    QCOMPARE(tabs->currentIndex(), 0);
    // tab_3 and tab_4, which the distance mode enables, are missing here. The extra parentheses
    // keep the commas of the list from being read as separate macro arguments.
    QCOMPARE(tabsEnabled(tabs), (QStringList{"tab", "tab_2", "tab_7", "tab_5", "tab_6"}));
    auto *estadosBox = child<QComboBox>(&d, "comboBox_estados");
    QStringList nomes;
    for (int i = 0; i < estadosBox->count(); ++i)
        nomes << estadosBox->itemText(i);
    QCOMPARE(nomes, estados);
    // In the older tables Rio de Janeiro stands first in the list, so SP here shows that the
    // shop's own state is chosen and not simply the first entry.
    QCOMPARE(estadosBox->currentData().toString(), QStringLiteral("SP"));
    QCOMPARE(child<QComboBox>(&d, "comboBox_cidade")->currentText(), cidade);
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_bairros")->model(), 0), bairrosCidade);
    // The state box of the street tab is locked in this mode; opensInDistanceMode checks the
    // reverse for comboBox_estados.
    QVERIFY(!child<QComboBox>(&d, "comboBox_ruas_estados")->isEnabled());
    QCOMPARE(boxes.count(), 0);
}

// With config at 0 the street tabs take the place of the neighbourhood tabs. The test checks which
// city the boxes open on, both street lists, the counts of streets switched on and off, and the
// texts of the price buttons.
void TestEntrega::opensInDistanceMode()
{
    config = 0;
    seedStreets();
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);

    auto *tabs = child<QTabWidget>(&d, "tabWidget");
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(tabsEnabled(tabs), (QStringList{"tab_4", "tab_3", "tab_7", "tab_5", "tab_6"}));
    QVERIFY(!child<QComboBox>(&d, "comboBox_estados")->isEnabled());
    QCOMPARE(child<QComboBox>(&d, "comboBox_ruas_cidade")->currentText(), QStringLiteral("SAO PAULO"));
    // The city box of the extras tab is filled on opening as well, so its neighbourhood list,
    // compared further down, needs no choice by the user.
    QCOMPARE(child<QComboBox>(&d, "comboBox_ruas_cidade_2")->currentText(), QStringLiteral("SAO PAULO"));
    // The city's streets on the left, the delivered ones on the right.
    QCOMPARE(child<QTableView>(&d, "tableView_ruascidade")->model()->rowCount(), 5);
    // Sorted by the full street name, with the type in front: AVENIDA comes before RUA. The seeded
    // order by id would begin with RUA AUGUSTA.
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_ruasatendidas")->model(), 1),
             (QStringList{"AVENIDA PAULISTA", "RUA AUGUSTA", "RUA D'AVILA"}));
    // The labels count delivered streets by their ativo flag: the three seeded ones are on, none
    // is off.
    QCOMPARE(child<QLabel>(&d, "label_resruason")->text(), QStringLiteral("(3)"));
    QCOMPARE(child<QLabel>(&d, "label_resruasoff")->text(), QStringLiteral("(0)"));
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_bairros_2")->model(), 0),
             (QStringList{"CENTRO", "JARDIM D'ABRIL", "LAPA", "MOOCA"}));
    // No prices stored yet.
    QCOMPARE(child<QPushButton>(&d, "pushButton_precokm")->text(), QStringLiteral("R$ 0,00/Km"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_kmminimo")->text(), QStringLiteral("R$ 0,00 (min)"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_redkm")->text(), QStringLiteral("0% (taxa red)"));
    QCOMPARE(boxes.count(), 0);
}

// The lookup is closed to other roles in two places: the button is disabled on opening, and the
// slot refuses when it is called past the button.
void TestEntrega::distanceLookupIsForAdministrators()
{
    config = 0;
    seedStreets();
    user_tipo = Role::Gerente;
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    QVERIFY(!child<QPushButton>(&d, "pushButton_googlemaps")->isEnabled());
    // The slot checks the role itself too.
    QVERIFY(QMetaObject::invokeMethod(&d, "on_pushButton_googlemaps_clicked"));
    // One box with this title comes from the slot's own check, and the request count below shows
    // that it returned before asking the server.
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Calcular Distâncias")});
    QCOMPARE(m_server.requests().size(), 0);

    // Roles are combined as bits. A user who is administrator and manager at once must pass, which
    // a comparison for equality with Admin would not allow.
    user_tipo = Role::Admin | Role::Gerente;
    // A second dialog is opened because the first one was loaded while the role was still Gerente.
    Entrega admin;
    admin.SetValues(nullptr);
    QVERIFY(child<QPushButton>(&admin, "pushButton_googlemaps")->isEnabled());
}

// ---- neighbourhoods ------------------------------------------------------------------------

void TestEntrega::neighbourhoodsInsertedOnce()
{
    // LAPA is switched off and CENTRO is delivered but hidden by the search.
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values "
                                     "(12, 100, 7, 0), (10, 100, 5, 1)")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *bairros = child<QTableView>(&d, "tableView_bairros");
    // The rows are selected before the search text is set, and SearchItem is not called in
    // between, so the four selected rows are what the button works on.
    selectRows(bairros, 0, {"MOOCA", "LAPA", "CENTRO", "JARDIM D'ABRIL"});
    // With MOO as the search text, a delivered list filtered by name would show neither CENTRO nor
    // LAPA. The check for rows already present must therefore hold without what the list shows.
    child<QLineEdit>(&d, "lineEdit_procurabairro")->setText(QStringLiteral("MOO"));
    child<QPushButton>(&d, "pushButton_inserirbairros")->click();

    // The two seeded rows plus MOOCA and JARDIM D'ABRIL make 4; the loop then rules out that one
    // neighbourhood has two rows while another has none.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 4);
    for (int bai : {10, 11, 12, 13})
        QCOMPARE(count(QStringLiteral("select count(*) from entrega where bai_nu_sequencial=%1").arg(bai)), 1);
    // A new row begins with the fee -1.00, meaning not set yet, is switched on and carries the id
    // of the chosen city.
    QCOMPARE(scalar(QStringLiteral("select concat(valor,'/',ativo,'/',loc_nu_sequencial) from entrega "
                                   "where bai_nu_sequencial=11")).toString(),
             QStringLiteral("-1.00/1/100"));
    // Adding LAPA again must not switch it back on: a row that exists is left as it is.
    QCOMPARE(scalar(QStringLiteral("select ativo from entrega where bai_nu_sequencial=12")).toInt(), 0);
    // One box names the neighbourhoods that were already there, not one box for each of them;
    // MOOCA was new and must not be named.
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.texts().first().contains(QLatin1String("LAPA")));
    QVERIFY(boxes.texts().first().contains(QLatin1String("CENTRO")));
    QVERIFY(!boxes.texts().first().contains(QLatin1String("MOOCA")));

    // Nothing selected: nothing happens.
    boxes.clear();
    bairros->clearSelection();
    child<QPushButton>(&d, "pushButton_inserirbairros")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 4);
    QCOMPARE(boxes.count(), 0);

    // A refused insert is reported and leaves nothing behind.
    QVERIFY(m_db.exec(QStringLiteral("delete from entrega where bai_nu_sequencial in (11, 13)")));
    // The refusal covers neighbourhood 13 alone. The insert of 11 would succeed by itself, which
    // makes a half-finished write visible.
    TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Insert,
                                     QStringLiteral("NEW.bai_nu_sequencial = 13"));
    // If the refusal could not be set up, the error checks below would fail for the wrong reason;
    // this stops the test here instead.
    QVERIFY(refuse.ok());
    // Clears the search and reloads, so that both neighbourhoods are in the list and can be
    // selected again.
    child<QLineEdit>(&d, "lineEdit_procurabairro")->clear();
    d.SearchItem();
    selectRows(bairros, 0, {"MOOCA", "JARDIM D'ABRIL"});
    child<QPushButton>(&d, "pushButton_inserirbairros")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // MOOCA's row must be missing too, although its insert was not refused: the selection is
    // stored whole or not at all.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega where bai_nu_sequencial in (11, 13)")), 0);
}

// Choosing a state has to fill the city box, take its first city and list that city's
// neighbourhoods without a further choice by the user.
void TestEntrega::stateChoiceListsItsFirstCity()
{
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *estados = child<QComboBox>(&d, "comboBox_estados");
    // Looked up by the state's code, kept as item data, because the visible text is the full name.
    activate(estados, estados->findData(QStringLiteral("RJ")));
    QCOMPARE(child<QComboBox>(&d, "comboBox_cidade")->currentText(), QStringLiteral("RIO DE JANEIRO"));
    auto *bairros = child<QTableView>(&d, "tableView_bairros");
    QCOMPARE(modelColumn(*bairros->model(), 0), QStringList{QStringLiteral("COPACABANA")});
    selectRows(bairros, 0, {"COPACABANA"});
    child<QPushButton>(&d, "pushButton_inserirbairros")->click();
    // The new row carries 200, the id of Rio de Janeiro, and not the 100 of the shop's own city.
    QCOMPARE(scalar(QStringLiteral("select loc_nu_sequencial from entrega where bai_nu_sequencial=30")).toInt(), 200);
}

// Takes deletion through its three outcomes in turn: nothing selected, refused by the database,
// and done. The extra seeded for CENTRO must outlive the row of CENTRO.
void TestEntrega::neighbourhoodsDeleted()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, "
                                     "ativo) values (1, 10, 100, 5, 1), (2, 11, 100, 6, 1);"
                                     "insert into extracondo (bai_nu_sequencial, extra) values (10, 2)")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *entrega = child<QTableView>(&d, "tableView_entrega");
    // The click without a selection is answered by a box, unlike the insert button, which stays
    // silent in the same case.
    child<QPushButton>(&d, "pushButton_apagar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nenhum item selecionado")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Seleção")});

    boxes.clear();
    {
        // The refusal lives in its own block, so that it is lifted before the second attempt
        // below.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Delete);
        selectRows(entrega, 3, {"CENTRO"});
        child<QPushButton>(&d, "pushButton_apagar")->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
        QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 2);
    }
    boxes.clear();
    // Selected anew, so that the second attempt does not depend on whether the failed one left the
    // selection in place.
    selectRows(entrega, 3, {"CENTRO"});
    child<QPushButton>(&d, "pushButton_apagar")->click();
    QCOMPARE(boxes.count(), 0);
    // Neighbourhood 11 remains, and the list on screen must match the table without being
    // reopened.
    QCOMPARE(TestHelpers::column(QStringLiteral("select bai_nu_sequencial from entrega")), QStringList{"11"});
    QCOMPARE(modelColumn(*entrega->model(), 3), QStringList{QStringLiteral("MOOCA")});
    // The extra of the neighbourhood is not touched.
    QCOMPARE(count(QStringLiteral("select count(*) from extracondo")), 1);
}

// Each row gives the three typed texts, the web shop's reply and what should follow. An empty
// gravado stands for refused input, and then enviado is empty as well.
void TestEntrega::feeSaved_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<QString>("extra");
    // A Reply as a column type works because of the metatype declared at the top.
    QTest::addColumn<FakeHttpServer::Reply>("site");
    QTest::addColumn<QString>("gravado"); // valor/percentual/extra as stored; empty: unchanged
    QTest::addColumn<QString>("enviado"); // the fee pushed; empty: none
    QTest::addColumn<QString>("mensagem");
    const auto ok = json(R"({"status":true})");
    // The comma is the decimal mark: 12,5 is stored and sent as 12.50. The percentage stays 10 and
    // the extra 1,50 becomes 1.50.
    QTest::newRow("decimal comma") << "12,5" << "10" << "1,50" << ok << "12.50/10/1.50" << "12.50"
                                   << "Taxa online atualizada!";
    // A dot groups thousands; before the centavos it is refused as ambiguous.
    QTest::newRow("thousands without centavos") << "1.500" << "0" << "0" << ok << "1500.00/0/0.00" << "1500.00"
                                                << "Taxa online atualizada!";
    // A dot followed by two digits could mean reais or centavos, so 8.00 is refused rather than
    // taken for 8 or 800.
    QTest::newRow("point before the centavos") << "8.00" << "0" << "0" << ok << "" << ""
                                               << "Erro na digitação de valores!!!";
    // With both marks the dot groups and the comma divides: 1.234,50 gives 1234.50. The percentage
    // accepts a comma too, 2,5 giving 2.5.
    QTest::newRow("thousands") << "1.234,50" << "2,5" << "0" << ok << "1234.50/2.5/0.00" << "1234.50"
                               << "Taxa online atualizada!";
    // The fee is stored here even though the web shop refuses it: the expected row holds 9.00, and
    // the message speaks of the site alone.
    QTest::newRow("web shop refuses") << "9" << "0" << "0" << json(R"({"status":false})") << "9.00/0/0.00" << "9.00"
                                      << "Erro na atualização do site online!";
    // No answer is treated like a refusal; this row lasts as long as the timeout set in
    // initTestCase.
    QTest::newRow("web shop silent") << "9" << "0" << "0" << silent() << "9.00/0/0.00" << "9.00"
                                     << "Erro na atualização do site online!";
    // In this row and the next four, one bad field is enough to stop the save: nothing is stored
    // and nothing is sent, even if the other fields are valid.
    QTest::newRow("empty fee") << "" << "0" << "0" << ok << "" << "" << "Erro na digitação de valores!!!";
    // A field holding just a blank counts as empty, not as 0.
    QTest::newRow("empty percentage") << "5" << " " << "0" << ok << "" << "" << "Erro na digitação de valores!!!";
    QTest::newRow("empty extra") << "5" << "0" << "" << ok << "" << "" << "Erro na digitação de valores!!!";
    QTest::newRow("two points") << "1.2.3" << "0" << "0" << ok << "" << "" << "Erro na digitação de valores!!!";
    QTest::newRow("a letter") << "5" << "1o" << "0" << ok << "" << "" << "Erro na digitação de valores!!!";
}

// Chooses a neighbourhood, types the three values, saves, and follows them to the message, the
// stored row and the request. JARDIM D'ABRIL is used so that the apostrophe travels through the
// list, the form and the JSON body.
void TestEntrega::feeSaved()
{
    QFETCH(QString, valor);
    QFETCH(QString, percentual);
    QFETCH(QString, extra);
    QFETCH(FakeHttpServer::Reply, site);
    QFETCH(QString, gravado);
    QFETCH(QString, enviado);
    QFETCH(QString, mensagem);
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, "
                                     "percentual, extra, ativo) values (7, 13, 100, -1, 0, 0, 1)")));
    // Only the reply of the web shop changes from row to row; the save itself follows the same
    // steps.
    m_server.setDefaultReply(site);
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_precoentrega");
    // The signal is emitted directly, because it is the click on a row, not the selection, that
    // loads the form.
    emit view->clicked(rowWith(view, 3, QStringLiteral("JARDIM D'ABRIL")));
    QCOMPARE(child<QLabel>(&d, "label_bairro")->text(), QStringLiteral("JARDIM D'ABRIL"));
    // A fee never set leaves its field empty to type into (no "-1.00" to
    // type after); the others show the Brazilian form.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_valor")->text(), QString());
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_percentual")->text(), QStringLiteral("0,00"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_extra")->text(), QStringLiteral("0,00"));
    child<QLineEdit>(&d, "lineEdit_valor")->setText(valor);
    child<QLineEdit>(&d, "lineEdit_percentual")->setText(percentual);
    child<QLineEdit>(&d, "lineEdit_extra")->setText(extra);
    child<QPushButton>(&d, "pushButton_gravar")->click();

    // Compares the whole list, so a second message would fail the test as well.
    QCOMPARE(boxes.texts(), QStringList{mensagem});
    // Adding 0 makes concat write each column as a number: valor and extra keep two decimals,
    // 12.50, while percentual reads 10 or 2.5.
    const QString stored =
        scalar(QStringLiteral("select concat(valor+0,'/',percentual+0,'/',extra+0) from entrega where id_entrega=7"))
            .toString();
    // An empty gravado means the row must still be as it was seeded: fee -1.00, percentage 0,
    // extra 0.00.
    QCOMPARE(stored, gravado.isEmpty() ? QStringLiteral("-1.00/0/0.00") : gravado);
    const auto pushes = m_server.requestsTo(QStringLiteral("/prj/api/apps/updatetaxa"));
    // These are the rows with refused input. The checks below need a request body, so the test
    // ends here for them.
    if (enviado.isEmpty()) {
        QCOMPARE(pushes.size(), 0);
        // What was typed stays for a correction.
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_valor")->text(), valor);
        return;
    }
    QCOMPARE(pushes.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(pushes.first().body).object();
    // The fee travels as text with a decimal point, whatever form was typed: 1.234,50 goes out as
    // 1234.50.
    QCOMPARE(body.value(QStringLiteral("valor")).toString(), enviado);
    QCOMPARE(body.value(QStringLiteral("idPizzaria")).toInt(), kShop);
    QCOMPARE(body.value(QStringLiteral("bairro")).toString(), QStringLiteral("JARDIM D'ABRIL"));
    // The form is emptied also when the web shop refused or kept silent, because the fee is
    // already stored at that point.
    QVERIFY(child<QLineEdit>(&d, "lineEdit_valor")->text().isEmpty());
    QVERIFY(child<QLabel>(&d, "label_bairro")->text().isEmpty());
}

// The first three columns are numbers as SQL reads them; mostrado holds the texts of the fee,
// percentage and extra fields in that order.
void TestEntrega::storedFeeShownAsTypedAndSavedBack_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("mostrado");
    QTest::newRow("whole reais") << "8" << "0" << "0" << QStringList{"8,00", "0,00", "0,00"};
    QTest::newRow("centavos") << "12.5" << "2.5" << "1.75" << QStringList{"12,50", "2,50", "1,75"};
    // 1234.5 has to appear as 1.234,50. Shown with a plain decimal point it would not follow the
    // form that the save reads back.
    QTest::newRow("thousands") << "1234.5" << "10" << "0" << QStringList{"1.234,50", "10,00", "0,00"};
}

// What the fields show is what they read: saving a fee untouched stores
// the same numbers.
void TestEntrega::storedFeeShownAsTypedAndSavedBack()
{
    QFETCH(QString, valor);
    QFETCH(QString, percentual);
    QFETCH(QString, extra);
    QFETCH(QStringList, mostrado);
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, "
                                     "percentual, extra, ativo) values (7, 13, 100, %1, %2, %3, 1)")
                          .arg(valor, percentual, extra)));
    // Read back from the table instead of being built from the row's texts, so that both sides of
    // the last comparison have the database's own formatting.
    const QString antes =
        scalar(QStringLiteral("select concat(valor+0,'/',percentual+0,'/',extra+0) from entrega where id_entrega=7"))
            .toString();
    m_server.setDefaultReply(json(R"({"status":true})"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_precoentrega");
    emit view->clicked(rowWith(view, 3, QStringLiteral("JARDIM D'ABRIL")));
    QCOMPARE((QStringList{child<QLineEdit>(&d, "lineEdit_valor")->text(),
                          child<QLineEdit>(&d, "lineEdit_percentual")->text(),
                          child<QLineEdit>(&d, "lineEdit_extra")->text()}),
             mostrado);
    // Saved straight after choosing the row, with nothing typed: the displayed texts themselves
    // are what gets read.
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(scalar(QStringLiteral("select concat(valor+0,'/',percentual+0,'/',extra+0) from entrega where id_entrega=7"))
                 .toString(),
             antes);
}

// Text in the fee field is not enough to save: without a clicked row there is no neighbourhood to
// write to, even when the table holds just one.
void TestEntrega::feeSaveNeedsARow()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, "
                                     "ativo) values (7, 10, 100, 5, 1)")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    child<QLineEdit>(&d, "lineEdit_valor")->setText(QStringLiteral("9"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Bairro não selecionado!")});
    QCOMPARE(scalar(QStringLiteral("select valor from entrega")).toDouble(), 5.0);
    QCOMPARE(m_server.requests().size(), 0);
}

// When the database refuses the fee, the typed value and the chosen neighbourhood stay for another
// attempt, and the web shop hears nothing.
void TestEntrega::refusedFeeKeepsTheForm()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, "
                                     "ativo) values (7, 10, 100, 5, 1)")));
    // Stays in force to the end of the test. It refuses updates, so the row seeded just before is
    // not affected.
    TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Update);
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_precoentrega");
    emit view->clicked(rowWith(view, 3, QStringLiteral("CENTRO")));
    child<QLineEdit>(&d, "lineEdit_valor")->setText(QStringLiteral("9,90"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Inserir Valor de Entrega")});
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_valor")->text(), QStringLiteral("9,90"));
    QCOMPARE(child<QLabel>(&d, "label_bairro")->text(), QStringLiteral("CENTRO"));
    // The push follows a successful write; sending first would give the web shop a fee that the
    // shop itself does not have.
    QCOMPARE(m_server.requests().size(), 0);
}

// A shop without a web shop saves fees and switches neighbourhoods without
// a word about a site it does not have.
void TestEntrega::withoutWebShopNothingIsSent()
{
    // Takes away the row that init inserted, before the dialog is built.
    QVERIFY(m_db.clear({QStringLiteral("moxaro")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, "
                                     "percentual, extra, ativo) values (1, 10, 100, 5, 0, 0, 1), (2, 11, 100, 6, 0, 0, 1)")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_precoentrega");
    emit view->clicked(rowWith(view, 3, QStringLiteral("CENTRO")));
    child<QLineEdit>(&d, "lineEdit_valor")->setText(QStringLiteral("7,50"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where id_entrega=1")).toDouble(), 7.5);
    // A fee saved without a web shop ends without any box, since the usual success message is
    // about the online fee.
    QVERIFY(boxes.texts().isEmpty());

    selectRows(view, 3, {"MOOCA"});
    child<QPushButton>(&d, "pushButton_desligar")->click();
    // Switching does report success here: this message is about the local status and does not
    // depend on a site.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Status Atualizado!")});
    QCOMPARE(scalar(QStringLiteral("select ativo from entrega where id_entrega=2")).toInt(), 0);
    QCOMPARE(m_server.requests().size(), 0);
}

// The import stores the fees in both rows; they differ in whether a warning about the web shop has
// to appear.
void TestEntrega::importedFeesGoToTheWebShop_data()
{
    QTest::addColumn<FakeHttpServer::Reply>("site");
    QTest::addColumn<bool>("aviso"); // the web shop's failure is reported
    QTest::newRow("web shop takes them") << json(R"({"status":true})") << false;
    QTest::newRow("web shop refuses") << json(R"({"status":false})") << true;
}

// A fee changed by a file is sent as a single save sends it; a line whose
// fee did not change (only its percentage) sends nothing.
void TestEntrega::importedFeesGoToTheWebShop()
{
    QFETCH(FakeHttpServer::Reply, site);
    QFETCH(bool, aviso);
    // Two neighbourhoods, so that one can get a new fee while the other changes in its percentage
    // alone.
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, "
                                     "percentual, extra, ativo) values (1, 10, 100, 5, 0, 0, 1), (2, 11, 100, 6, 0, 0, 1)")));
    m_server.setDefaultReply(site);
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    {
        // The export is answered with a directory and puts its own file name in it. The answer
        // lasts for this block and the import gets another one.
        FileAnswer pasta(m_dir.path());
        child<QPushButton>(&d, "pushButton_exportacsv")->click();
    }
    const QString caminho = QDir(m_dir.path()).filePath(QStringLiteral("precoentrega.csv"));
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(arquivo.readAll());
    arquivo.close();
    // QString::replace does nothing when it finds no match. This check makes a changed file format
    // fail here and not later as a missing fee.
    QVERIFY(texto.contains(QStringLiteral("\"CENTRO\";\"SAO PAULO\";5.00;0")));
    // CENTRO goes from 5.00 to 8.25, a changed fee that has to be sent.
    texto.replace(QStringLiteral("\"CENTRO\";\"SAO PAULO\";5.00;0"), QStringLiteral("\"CENTRO\";\"SAO PAULO\";8.25;0"));
    // MOOCA keeps its 6.00 and gets 15 as percentage, a change that is stored but not sent.
    texto.replace(QStringLiteral("\"MOOCA\";\"SAO PAULO\";6.00;0"), QStringLiteral("\"MOOCA\";\"SAO PAULO\";6.00;15"));
    // Truncate empties the file before writing; the close below pushes out what is buffered before
    // the dialog opens the same file.
    QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(texto.toUtf8());
    arquivo.close();
    // Drops whatever the export reported, then agrees in advance to the question the import asks.
    boxes.clear();
    boxes.answerSim();
    {
        FileAnswer escolhido(caminho);
        child<QPushButton>(&d, "pushButton_importacsv")->click();
    }
    // Both changes are in the table whatever the web shop replied, so a refusal does not undo the
    // import.
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where id_entrega=1")).toDouble(), 8.25);
    QCOMPARE(scalar(QStringLiteral("select percentual from entrega where id_entrega=2")).toDouble(), 15.0);
    const auto pushes = m_server.requestsTo(QStringLiteral("/prj/api/apps/updatetaxa"));
    // One request for two changed lines: CENTRO's fee went out, MOOCA's percentage did not.
    QCOMPARE(pushes.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(pushes.first().body).object();
    QCOMPARE(body.value(QStringLiteral("bairro")).toString(), QStringLiteral("CENTRO"));
    QCOMPARE(body.value(QStringLiteral("valor")).toString(), QStringLiteral("8.25"));
    QCOMPARE(body.value(QStringLiteral("idPizzaria")).toInt(), kShop);
    // Compared with aviso in both directions: the warning with the name of CENTRO must appear when
    // the site refuses and must be absent when it accepts.
    QCOMPARE(boxes.sawText(QStringLiteral("Erro na atualização do site online!\nTaxas gravadas aqui, mas não "
                                          "enviadas à loja online: CENTRO")),
             aviso);
}

// A refusal and a missing answer give the same message. The expected database state is the same in
// all three rows, so it is not a column.
void TestEntrega::neighbourhoodsSwitched_data()
{
    QTest::addColumn<FakeHttpServer::Reply>("site");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("web shop accepts") << json(R"({"status":true})") << "Status Atualizado!";
    QTest::newRow("web shop refuses") << json(R"({"status":false})") << "Erro na atualização do site online!";
    QTest::newRow("no answer") << silent() << "Erro na atualização do site online!";
}

// Switches neighbourhoods off and on again through the two lists. The local state changes first
// and stays changed even when the web shop fails; just the message differs.
void TestEntrega::neighbourhoodsSwitched()
{
    QFETCH(FakeHttpServer::Reply, site);
    QFETCH(QString, mensagem);
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, "
                                     "ativo) values (1, 10, 100, 5, 1), (2, 11, 100, 6, 1), (3, 12, 100, 7, 1)")));
    m_server.setDefaultReply(site);
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *ativos = child<QTableView>(&d, "tableView_precoentrega");
    auto *desligados = child<QTableView>(&d, "tableView_entregabairrodesl");

    // Nothing selected: nothing written, nothing sent.
    child<QPushButton>(&d, "pushButton_desligar")->click();
    // An empty selection ends before the table or the web shop is reached, as the two checks below
    // confirm.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nenhum item selecionado")});
    QCOMPARE(count(QStringLiteral("select count(*) from entrega where ativo=1")), 3);
    QCOMPARE(m_server.requests().size(), 0);

    boxes.clear();
    // Two of the three are chosen, so that MOOCA shows whether others are touched.
    selectRows(ativos, 3, {"CENTRO", "LAPA"});
    child<QPushButton>(&d, "pushButton_desligar")->click();
    // One message for the whole selection, although two requests were made.
    QCOMPARE(boxes.texts(), QStringList{mensagem});
    QCOMPARE(TestHelpers::column(QStringLiteral("select bai_nu_sequencial from entrega where ativo=0 order by 1")),
             (QStringList{"10", "12"}));
    QCOMPARE(modelColumn(*desligados->model(), 3), (QStringList{"CENTRO", "LAPA"}));
    QCOMPARE(modelColumn(*ativos->model(), 3), QStringList{QStringLiteral("MOOCA")});
    auto pushes = m_server.requestsTo(QStringLiteral("/prj/api/apps/statusbairro"));
    // One request for each neighbourhood. Two are expected in the failing rows as well, so the
    // first failure must not stop the second request.
    QCOMPARE(pushes.size(), 2);
    QStringList enviados;
    for (const auto &p : pushes) {
        const QJsonObject body = QJsonDocument::fromJson(p.body).object();
        QCOMPARE(body.value(QStringLiteral("status")).toString(), QStringLiteral("OFF"));
        QCOMPARE(body.value(QStringLiteral("idPizzaria")).toInt(), kShop);
        enviados << body.value(QStringLiteral("bairro")).toString();
    }
    // Sent in the order of the list.
    QCOMPARE(enviados, (QStringList{"CENTRO", "LAPA"}));

    boxes.clear();
    // Cleared so that the count below covers the switch back on alone.
    m_server.clearRequests();
    // Taken from the list of those switched off; LAPA is in it now because of the step before.
    selectRows(desligados, 3, {"LAPA"});
    child<QPushButton>(&d, "pushButton_ligar")->click();
    QCOMPARE(boxes.texts(), QStringList{mensagem});
    QCOMPARE(scalar(QStringLiteral("select ativo from entrega where id_entrega=3")).toInt(), 1);
    pushes = m_server.requestsTo(QStringLiteral("/prj/api/apps/statusbairro"));
    QCOMPARE(pushes.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(pushes.first().body).object().value(QStringLiteral("status")).toString(),
             QStringLiteral("ON"));

    // A refused switch is reported and nothing is sent.
    boxes.clear();
    m_server.clearRequests();
    TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Update);
    selectRows(ativos, 3, {"MOOCA"});
    child<QPushButton>(&d, "pushButton_desligar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(scalar(QStringLiteral("select ativo from entrega where id_entrega=2")).toInt(), 1);
    // The database refused first, so there was no new state to send.
    QCOMPARE(m_server.requests().size(), 0);
}

void TestEntrega::searchesByNameAndFee()
{
    // The fees 5, 15, 7 and -1 are picked so that sorting by fee differs from sorting by name, and
    // so that a search for 5 matches two of them.
    QVERIFY(m_db.exec(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values "
                                     "(10, 100, 5, 1), (11, 100, 15, 1), (12, 100, 7, 1), (13, 100, -1, 1)")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *precos = child<QTableView>(&d, "tableView_precoentrega");
    // Older tables: ordered by fee first, a new neighbourhood on top.
    QCOMPARE(modelColumn(*precos->model(), 3), (QStringList{"JARDIM D'ABRIL", "CENTRO", "LAPA", "MOOCA"}));

    // Digits search the fee as part of its text: 5 finds both 5.00 and 15.00, while 7.00 and -1.00
    // contain no 5.
    child<QLineEdit>(&d, "lineEdit_procurabairro_2")->setText(QStringLiteral("5"));
    d.SearchItem();
    QCOMPARE(modelColumn(*precos->model(), 3), (QStringList{"CENTRO", "MOOCA"}));
    // The words may come in any order and in small letters: abril and jard are each found in
    // JARDIM D'ABRIL.
    child<QLineEdit>(&d, "lineEdit_procurabairro_2")->setText(QStringLiteral("abril jard"));
    d.SearchItem();
    QCOMPARE(modelColumn(*precos->model(), 3), QStringList{QStringLiteral("JARDIM D'ABRIL")});

    // Tab 0's search narrows the city's list and the delivered one.
    child<QLineEdit>(&d, "lineEdit_procurabairro")->setText(QStringLiteral("LA"));
    d.SearchItem();
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_bairros")->model(), 0), QStringList{QStringLiteral("LAPA")});
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_entrega")->model(), 3), QStringList{QStringLiteral("LAPA")});
    QCOMPARE(boxes.count(), 0);
}

// ---- extras per neighbourhood ----------------------------------------------------------------

void TestEntrega::extrasPerNeighbourhood()
{
    // Adds an extra by double click, edits it on the keypad and deletes it, watching the
    // extracondo table and the list on screen after the changes.
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *estados = child<QComboBox>(&d, "comboBox_ruas_estados_2");
    auto *cidades = child<QComboBox>(&d, "comboBox_ruas_cidade_2");
    // The state is chosen first because it fills the city box that the next line searches.
    activate(estados, estados->findData(QStringLiteral("SP")));
    activate(cidades, cidades->findText(QStringLiteral("SAO PAULO")));
    auto *candidatos = child<QTableView>(&d, "tableView_bairros_2");
    auto *extras = child<QTableView>(&d, "tableView_extrabairros");
    // Double-clicked twice: the first adds MOOCA with an extra of 0 and the second must not add
    // another row. The row is looked up again for the second click.
    emit candidatos->doubleClicked(rowWith(candidatos, 0, QStringLiteral("MOOCA")));
    emit candidatos->doubleClicked(rowWith(candidatos, 0, QStringLiteral("MOOCA")));
    QCOMPARE(count(QStringLiteral("select count(*) from extracondo where bai_nu_sequencial=11")), 1);
    QCOMPARE(scalar(QStringLiteral("select extra from extracondo")).toDouble(), 0.0);
    QCOMPARE(modelColumn(*extras->model(), 1), QStringList{QStringLiteral("MOOCA")});

    // An extra of 1000 or more opens the keypad on its own value.
    typeFresh(QStringLiteral("1500"));
    // The double click blocks while its keypad is open, so the keys to type were arranged before
    // it.
    emit extras->doubleClicked(rowWith(extras, 1, QStringLiteral("MOOCA")));
    QCOMPARE(scalar(QStringLiteral("select extra from extracondo")).toDouble(), 1500.0);
    // Starts at -1 so that a keypad which never opened fails the comparison with 1500 below.
    float visto = -1;
    whenModal<Keypad>([&](Keypad *pad) {
        // toFloat takes a dot as the decimal mark. A keypad opened on the grouped text 1.500 would
        // give 1.5 here and be noticed.
        visto = pad->readString().toFloat();
        // Closed without Enter, after which the stored 1500 must still be there.
        pad->close();
    });
    emit extras->doubleClicked(rowWith(extras, 1, QStringLiteral("MOOCA")));
    QCOMPARE(visto, 1500.0f);
    QCOMPARE(scalar(QStringLiteral("select extra from extracondo")).toDouble(), 1500.0);

    // Deleting asks first.
    selectRows(extras, 1, {"MOOCA"});
    // Answers no before the click, since the question is asked inside it; the row has to survive.
    boxes.answerNao();
    child<QPushButton>(&d, "pushButton_delbairro")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from extracondo")), 1);
    boxes.clear();
    // The selection is made again, so the second attempt does not rely on what the declined one
    // left behind.
    selectRows(extras, 1, {"MOOCA"});
    boxes.answerSim();
    child<QPushButton>(&d, "pushButton_delbairro")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma apagar seleção?")});
    QCOMPARE(count(QStringLiteral("select count(*) from extracondo")), 0);
    QCOMPARE(extras->model()->rowCount(), 0);
}

// The extras tab has its own state and city. A choice there must not change the city under which
// tab 0 inserts neighbourhoods.
void TestEntrega::extrasCityLeavesTheOtherTabsAlone()
{
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *estados = child<QComboBox>(&d, "comboBox_ruas_estados_2");
    activate(estados, estados->findData(QStringLiteral("RJ")));
    // Index 0 is Rio's single seeded city; activating it loads that city's neighbourhoods.
    activate(child<QComboBox>(&d, "comboBox_ruas_cidade_2"), 0);
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_bairros_2")->model(), 0),
             QStringList{QStringLiteral("COPACABANA")});
    // Tab 0 still adds São Paulo's neighbourhoods under São Paulo.
    QCOMPARE(child<QComboBox>(&d, "comboBox_cidade")->currentText(), QStringLiteral("SAO PAULO"));
    selectRows(child<QTableView>(&d, "tableView_bairros"), 0, {"MOOCA"});
    child<QPushButton>(&d, "pushButton_inserirbairros")->click();
    // With a shared city this would be 200, Rio's id, for a neighbourhood of São Paulo.
    QCOMPARE(scalar(QStringLiteral("select loc_nu_sequencial from entrega where bai_nu_sequencial=11")).toInt(), 100);
}

// ---- streets ------------------------------------------------------------------------------------

void TestEntrega::streetsInserted()
{
    config = 0;
    seedStreets();
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *cidade = child<QTableView>(&d, "tableView_ruascidade");
    // Search by postcode: the delivered lists (by name) then hold none of
    // the found streets, yet AUGUSTA is delivered already.
    child<QLineEdit>(&d, "lineEdit_procurarua")->setText(QStringLiteral("0"));
    // Loads the five streets, whose postcodes all begin with 0. No street name contains a 0, so
    // the delivered lists come out empty.
    d.SearchItem();
    // The search text is carried over to the filter field of the other street tab.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_filtrorua")->text(), QStringLiteral("0"));
    // In the city's list column 1 holds the name without its type, AUGUSTA; the delivered lists
    // hold RUA AUGUSTA there.
    selectRows(cidade, 1, {"AUGUSTA", "DA MOOCA", "CLELIA"});
    child<QPushButton>(&d, "pushButton_inserirruas")->click();
    // One message covers the street already present and one the new streets together, in this
    // order. AUGUSTA does not keep the other two from being inserted.
    QCOMPARE(boxes.texts(), (QStringList{"Rua já estava na área de entrega!",
                                         "Rua Inserida. Favor preencher taxa de entrega!"}));
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas where log_nu_sequencial=500")), 1);
    // The new row holds copies of the street's name, type, neighbourhood and city beside its key;
    // -1.000 marks the distance as not measured.
    QCOMPARE(scalar(QStringLiteral("select concat(valor,'/',ativo,'/',log_nome,'/',tipo_log,'/',log_no,'/',id_bairro,"
                                   "'/',bairro,'/',cidade,'/',uf,'/',id_cidade) from entrega_ruas "
                                   "where log_nu_sequencial=502"))
                 .toString(),
             // The city's street list reads both postcode layouts alike, so
             // the copy holds the state and the city key with either.
             QStringLiteral("-1.000/1/RUA DA MOOCA/RUA/DA MOOCA/11/MOOCA/SAO PAULO/SP/100"));
    // Three seeded streets plus DA MOOCA and CLELIA.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas")), 5);

    // A street in either list shows the message and is not inserted again.
    boxes.clear();
    child<QLineEdit>(&d, "lineEdit_procurarua")->clear();
    d.SearchItem();
    selectRows(cidade, 1, {"PAULISTA"});
    child<QPushButton>(&d, "pushButton_inserirruas")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Rua já estava na área de entrega!")});
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas")), 5);

    // Nothing selected: nothing at all.
    boxes.clear();
    cidade->clearSelection();
    child<QPushButton>(&d, "pushButton_inserirruas")->click();
    QCOMPARE(boxes.count(), 0);
}

// Switches a street off and on, then deletes one, with an empty selection and a refused delete in
// between. The counts on the labels must follow the switch.
void TestEntrega::streetsDeletedAndSwitched()
{
    config = 0;
    seedStreets();
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *ativas = child<QTableView>(&d, "tableView_ruas");
    auto *inativas = child<QTableView>(&d, "tableView_ruasdesl");
    selectRows(ativas, 1, {"RUA AUGUSTA"});
    child<QPushButton>(&d, "pushButton_desligarrua")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Status Atualizado!")});
    QCOMPARE(scalar(QStringLiteral("select ativo from entrega_ruas where id_entregaruas=1")).toInt(), 0);
    // One street moved from one list to the other: 3 and 0 become 2 and 1 without reopening the
    // dialog.
    QCOMPARE(child<QLabel>(&d, "label_resruason")->text(), QStringLiteral("(2)"));
    QCOMPARE(child<QLabel>(&d, "label_resruasoff")->text(), QStringLiteral("(1)"));

    boxes.clear();
    selectRows(inativas, 1, {"RUA AUGUSTA"});
    child<QPushButton>(&d, "pushButton_ligarrua")->click();
    QCOMPARE(scalar(QStringLiteral("select ativo from entrega_ruas where id_entregaruas=1")).toInt(), 1);

    // Removes the status message left by switching the street on, so the next comparison sees the
    // delete button's box alone.
    boxes.clear();
    auto *atendidas = child<QTableView>(&d, "tableView_ruasatendidas");
    child<QPushButton>(&d, "pushButton_apagarruas")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nenhum item selecionado")});
    boxes.clear();
    {
        // Lifted at the end of the block, so that the same street can be deleted afterwards.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrega_ruas"), TestHelpers::RefuseWrites::Delete);
        selectRows(atendidas, 1, {"RUA D'AVILA"});
        child<QPushButton>(&d, "pushButton_apagarruas")->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
        QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas")), 3);
    }
    boxes.clear();
    selectRows(atendidas, 1, {"RUA D'AVILA"});
    child<QPushButton>(&d, "pushButton_apagarruas")->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas where id_entregaruas=3")), 0);
    QCOMPARE(modelColumn(*atendidas->model(), 1), (QStringList{"AVENIDA PAULISTA", "RUA AUGUSTA"}));
}

// The km button opens a keypad for the clicked street. The test covers no street, a new distance,
// the return to unmeasured and a refused write.
void TestEntrega::streetDistanceByHand()
{
    config = 0;
    seedStreets();
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *ativas = child<QTableView>(&d, "tableView_ruas");
    auto *alterar = child<QPushButton>(&d, "pushButton_atualizarrua");

    // No street chosen: a changed value asks for one; an unchanged one does nothing.
    TestHelpers::typeOnKeypad(QStringLiteral("3"));
    alterar->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Selecionar Rua!")});

    boxes.clear();
    emit ativas->clicked(rowWith(ativas, 1, QStringLiteral("RUA AUGUSTA")));
    QCOMPARE(child<QLabel>(&d, "label_rua")->text(), QStringLiteral("RUA AUGUSTA"));
    // The stored 2.3 is shown with a decimal comma; it is also the value that the typing below has
    // to replace.
    QCOMPARE(alterar->text(), QStringLiteral("2,3 km"));
    typeFresh(QStringLiteral("4.5"));
    alterar->click();
    QCOMPARE(boxes.count(), 0);
    // 4.5 has an exact binary form, so comparing floats for equality is sound here.
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas where id_entregaruas=1")).toFloat(), 4.5f);
    // After a successful write the choice is dropped: the button and the label return to their
    // neutral texts, so each further edit below clicks its street again.
    QCOMPARE(alterar->text(), QStringLiteral("Alterar km"));
    QCOMPARE(child<QLabel>(&d, "label_rua")->text(), QStringLiteral("[Rua]"));

    // The sign key marks a street for a new lookup.
    emit ativas->clicked(rowWith(ativas, 1, QStringLiteral("RUA AUGUSTA")));
    // AC empties the display, 1 is typed, Return turns it into -1 and Enter confirms. clickKeys
    // gets false so that Enter does not come before the sign.
    whenModal<Keypad>([](Keypad *pad) {
        child<QPushButton>(pad, "pushButtonKeyAC")->click();
        TestHelpers::clickKeys(pad, QStringLiteral("1"), false);
        child<QPushButton>(pad, "pushButtonKeyReturn")->click();
        child<QPushButton>(pad, "pushButtonKeyEnter")->click();
    });
    alterar->click();
    // -1 is the mark for unmeasured, so the next lookup would ask for AUGUSTA again.
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas where id_entregaruas=1")).toFloat(), -1.0f);

    // A refused write keeps the chosen street.
    emit ativas->clicked(rowWith(ativas, 1, QStringLiteral("RUA D'AVILA")));
    TestHelpers::RefuseWrites refuse(QStringLiteral("entrega_ruas"), TestHelpers::RefuseWrites::Update);
    typeFresh(QStringLiteral("7"));
    alterar->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // The label still names the street, so the value can be entered again without searching for
    // it.
    QCOMPARE(child<QLabel>(&d, "label_rua")->text(), QStringLiteral("RUA D'AVILA"));
}

void TestEntrega::streetAverages()
{
    config = 0;
    // Row 1 counts; unmeasured streets (-1) and switched-off ones do not.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega_ruas (id_entregaruas, log_nu_sequencial, valor, ativo) values "
        "(1, 500, 2, 1), (2, 501, 4, 1), (3, 502, -1, 1), (4, 503, 1.5, 1), (5, 504, 9, 0), (6, 504, -1, 1)")));
    // The six rows leave CENTRO with 2 and 4, MOOCA with no measured street, and LAPA with 1.5
    // beside a switched-off 9 and an unmeasured -1.
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *tabs = child<QTabWidget>(&d, "tabWidget");
    // The list is read after its tab has become current, because that is what loads it.
    tabs->setCurrentIndex(tabs->indexOf(child<QWidget>(&d, "tab_6")));
    auto *view = child<QTableView>(&d, "tableView_kmruas");
    QAbstractItemModel *m = view->model();
    // CENTRO and LAPA; MOOCA has no measured street and so gets no row, not a row of zeros.
    QCOMPARE(m->rowCount(), 2);
    // Kept by neighbourhood name, so that the checks do not depend on the order of the rows.
    QHash<QString, QString> linhas;
    for (int r = 0; r < m->rowCount(); ++r)
        linhas.insert(m->index(r, 0).data().toString(), QStringLiteral("%1/%2/%3")
                                                            .arg(m->index(r, 1).data().toDouble())
                                                            .arg(m->index(r, 2).data().toDouble())
                                                            .arg(m->index(r, 3).data().toDouble()));
    // Average, smallest and largest distance: (2 + 4) / 2 = 3, then 2 and 4. A switched-off 9
    // counted for LAPA would have raised its 1.5 below.
    QCOMPARE(linhas.value(QStringLiteral("CENTRO")), QStringLiteral("3/2/4"));
    QCOMPARE(linhas.value(QStringLiteral("LAPA")), QStringLiteral("1.5/1.5/1.5"));
    QVERIFY(!linhas.contains(QStringLiteral("MOOCA")));

    // Reloaded each time the tab becomes current.
    QVERIFY(m_db.exec(QStringLiteral("update entrega_ruas set valor=3 where id_entregaruas=3")));
    // Another tab comes first because setting the index that is already current emits no change
    // signal and would load nothing.
    tabs->setCurrentIndex(tabs->indexOf(child<QWidget>(&d, "tab_7")));
    tabs->setCurrentIndex(tabs->indexOf(child<QWidget>(&d, "tab_6")));
    // MOOCA now has a measured street and becomes the third row.
    QCOMPARE(view->model()->rowCount(), 3);
}

// ---- km bands and prices ------------------------------------------------------------------------

void TestEntrega::kmBands()
{
    config = 0;
    // Its id is 1, so that the band added later can be picked out as the one with another id.
    QVERIFY(m_db.exec(QStringLiteral("insert into faixakm (idFaixakm, km, preco) values (1, 10, 1250)")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_faixakm");
    auto *kmBotao = child<QPushButton>(&d, "pushButton_km");
    auto *precoBotao = child<QPushButton>(&d, "pushButton_precokm_2");
    auto *nova = child<QPushButton>(&d, "pushButton_faixakm");

    // A band needs its km; without one the click asks for it and inserts nothing.
    nova->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Valor km vazio")});
    boxes.clear();
    TestHelpers::typeOnKeypad(QStringLiteral("5"));
    kmBotao->click();
    QCOMPARE(kmBotao->text(), QStringLiteral("5.0 km"));
    // Inserts the band with km 5 and no price chosen; the price is stored as 0.
    nova->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(scalar(QStringLiteral("select concat(km+0,'/',preco+0) from faixakm where idFaixakm<>1")).toString(),
             QStringLiteral("5.00/0.00"));
    // After the insert the buttons go back to their neutral texts, ready for another band.
    QCOMPARE(nova->text(), QStringLiteral("Nova"));
    QCOMPARE(kmBotao->text(), QStringLiteral("km"));
    // Sorted as numbers: as text, 10 would come before 5.
    QCOMPARE(modelColumn(*view->model(), 1), (QStringList{"5", "10"}));

    // A band of R$ 1.250,00 is edited from its stored price.
    emit view->clicked(view->model()->index(1, 1));
    // Row 1 is the band of 10 km. Its price has to appear grouped, and the changed button text,
    // Ok, shows that the next click updates instead of inserting.
    QCOMPARE(precoBotao->text(), QStringLiteral("R$ 1.250,00"));
    QCOMPARE(kmBotao->text(), QStringLiteral("10.0 km"));
    QCOMPARE(nova->text(), QStringLiteral("Ok"));
    typeFresh(QStringLiteral("1300"));
    // The keypad changes just the text and the pending price; the band is written by the click on
    // nova below.
    precoBotao->click();
    nova->click();
    QCOMPARE(scalar(QStringLiteral("select preco from faixakm where idFaixakm=1")).toDouble(), 1300.0);
    // Still two bands, so the edit did not insert a third.
    QCOMPARE(count(QStringLiteral("select count(*) from faixakm")), 2);

    // A zero price is refused and the previous value stays.
    emit view->clicked(view->model()->index(1, 1));
    // An empty text leaves the emptied keypad at zero, which is refused as a price even though a
    // new band starts with it.
    typeFresh(QString());
    precoBotao->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Valor inválido!!!")});
    QCOMPARE(precoBotao->text(), QStringLiteral("R$ 1.300,00"));

    // A refused update is reported and the band stays chosen.
    boxes.clear();
    {
        // The refusal covers this one click; it must be gone before the delete below and its
        // checks.
        TestHelpers::RefuseWrites refuse(QStringLiteral("faixakm"), TestHelpers::RefuseWrites::Update);
        nova->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
        QCOMPARE(nova->text(), QStringLiteral("Ok"));
    }

    // Deleting asks; without a chosen band nothing goes.
    boxes.clear();
    boxes.answerSim();
    // Deletes the band still chosen from the refused update, the one of 10 km; the band of 5 km is
    // what remains.
    child<QPushButton>(&d, "pushButton_apagafaixakm")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma apagar faixa de km?")});
    QCOMPARE(count(QStringLiteral("select count(*) from faixakm")), 1);
    QCOMPARE(nova->text(), QStringLiteral("Nova"));
    boxes.clear();
    // The yes is ready again, so if the row stays it is because no band is chosen and not because
    // the question was declined.
    boxes.answerSim();
    child<QPushButton>(&d, "pushButton_apagafaixakm")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from faixakm")), 1);
}

// The stored settings are read as their text: a float of 300000.07 is
// 300000.0625 and showed 300.000,06.
void TestEntrega::pricesPerKmReadToTheCentavo()
{
    config = 0;
    // Between 262144 and 524288 a float moves in steps of 0.03125, so 262144.01 would become
    // 262144.00 and lose its centavo.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("262144.01")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaKmMinima, QStringLiteral("300000.07")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    QCOMPARE(child<QPushButton>(&d, "pushButton_precokm")->text(), QStringLiteral("R$ 262.144,01/Km"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_kmminimo")->text(), QStringLiteral("R$ 300.000,07 (min)"));
}

// Each of the three buttons opens a keypad and stores its result as text in the config table: the
// price and the minimum with two decimals, the reduction as a whole number.
void TestEntrega::pricesPerKm()
{
    config = 0;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("1.75")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *precokm = child<QPushButton>(&d, "pushButton_precokm");
    QCOMPARE(precokm->text(), QStringLiteral("R$ 1,75/Km"));

    // Closing the keypad without Enter writes the old value again.
    QVERIFY(m_db.exec(QStringLiteral("update config set valor='x' where tag=55")));
    // The stored text was just changed to x behind the dialog's back. Without that, writing the
    // old value again could not be told apart from writing nothing.
    typeFresh(QStringLiteral("9"), false);
    precokm->click();
    // The 1.75 comes from what the dialog loaded on opening, not from the row, which held x.
    QCOMPARE(Utility::lerConfigString(ConfigTag::PrecoKm), QStringLiteral("1.75"));

    // Return changes the sign, so the keypad gives back -4.5; the price is expected as 4.50,
    // without the sign.
    whenModal<Keypad>([](Keypad *pad) {
        child<QPushButton>(pad, "pushButtonKeyAC")->click();
        TestHelpers::clickKeys(pad, QStringLiteral("4.5"), false);
        child<QPushButton>(pad, "pushButtonKeyReturn")->click();
        child<QPushButton>(pad, "pushButtonKeyEnter")->click();
    });
    precokm->click();
    QCOMPARE(Utility::lerConfigString(ConfigTag::PrecoKm), QStringLiteral("4.50"));
    QCOMPARE(precokm->text(), QStringLiteral("R$ 4,50/Km"));

    typeFresh(QStringLiteral("6"));
    child<QPushButton>(&d, "pushButton_kmminimo")->click();
    QCOMPARE(Utility::lerConfigString(ConfigTag::TaxaKmMinima), QStringLiteral("6.00"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_kmminimo")->text(), QStringLiteral("R$ 6,00 (min)"));

    // The reduction is cut to a whole number, not rounded: 12.7 gives 12, not 13.
    typeFresh(QStringLiteral("12.7"));
    child<QPushButton>(&d, "pushButton_redkm")->click();
    QCOMPARE(Utility::lerConfigString(ConfigTag::ReducaoKm), QStringLiteral("12"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_redkm")->text(), QStringLiteral("12% (taxa red)"));

    // A refused write is reported.
    TestHelpers::RefuseWrites refuse(QStringLiteral("config"), TestHelpers::RefuseWrites::Update);
    typeFresh(QStringLiteral("3"));
    precokm->click();
    // No box was cleared in this test, so this also shows that the edits before it raised none.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(boxes.count(), 1);
}

// The price per km, the minimum and the reduction could not be read when
// the screen opened: the buttons say so and write nothing (the keypad wrote
// its start value, 0, over the shop's price). Readable again, the button
// reads them first, and leaving its keypad keeps the shop's price.
void TestEntrega::unreadPricesAreNotWrittenOver()
{
    config = 0;
    // The minimum is stored as a bare 6. A rewrite by the dialog would give 6.00, so the text
    // itself tells later whether it was touched.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("1.75")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaKmMinima, QStringLiteral("6")));
    MessageRecorder boxes;
    // Only the price per km fails: the rest of the screen's settings read.
    auto recusada = std::make_unique<TestHelpers::FailConfigTag>(ConfigTag::PrecoKm);
    // Held by a pointer so that reset() can end the failure halfway through the test, while the
    // dialog stays open.
    QVERIFY(recusada->ok());
    Entrega d;
    d.SetValues(nullptr);
    const QString naoLidas = QStringLiteral("Não foi possível ler o preço por km, o mínimo e a redução da taxa: nada "
                                            "foi alterado. Tente de novo.");
    // The notice already appears on opening, before any button is used.
    QVERIFY(boxes.sawText(naoLidas));
    auto *precokm = child<QPushButton>(&d, "pushButton_precokm");
    auto *minimo = child<QPushButton>(&d, "pushButton_kmminimo");
    QCOMPARE(precokm->text(), QStringLiteral("Preço/Km não lido"));
    // The minimum is marked unread although its own tag did not fail: the three values are taken
    // as one group.
    QCOMPARE(minimo->text(), QStringLiteral("Mínimo não lido"));
    // No keypad is armed in this loop, so each click has to return with the notice alone; the
    // reduction button is held to the same rule.
    for (QPushButton *botao : {precokm, minimo, child<QPushButton>(&d, "pushButton_redkm")}) {
        boxes.clear();
        botao->click();
        QCOMPARE(boxes.texts(), QStringList{naoLidas});
    }
    // From here on the setting can be read again. The two comparisons below show that the three
    // clicks wrote nothing.
    recusada.reset();
    QCOMPARE(Utility::lerConfigString(ConfigTag::PrecoKm), QStringLiteral("1.75"));
    QCOMPARE(Utility::lerConfigString(ConfigTag::TaxaKmMinima), QStringLiteral("6"));

    typeFresh(QStringLiteral("9"), false);
    // This click reads the settings before it opens the keypad. Leaving the keypad without Enter
    // then keeps the shop's 1.75.
    precokm->click();
    QCOMPARE(Utility::lerConfigString(ConfigTag::PrecoKm), QStringLiteral("1.75"));
    QCOMPARE(precokm->text(), QStringLiteral("R$ 1,75/Km"));
    // The minimum's button was not clicked, yet it shows its price: reading again refreshed the
    // group.
    QCOMPARE(minimo->text(), QStringLiteral("R$ 6,00 (min)"));
}

// ---- distance lookup ---------------------------------------------------------------------------

void TestEntrega::lookupWithoutKey()
{
    config = 0;
    seedStreets();
    // Overwrites the encrypted key that init stored. The dialog has to notice the missing key
    // before it sends anything.
    QVERIFY(m_db.exec(QStringLiteral("update loja set facebook=''")));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    child<QPushButton>(&d, "pushButton_googlemaps")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("API Google Maps vazia")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Endereço não Atendido")});
    QCOMPARE(m_server.requests().size(), 0);
    // PAULISTA and D'AVILA are still unmeasured, so the stop changed no row.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas where valor<0")), 2);
}

// Each row gives the service's reply, the distance expected in the table and whether a warning
// must appear. -1 there means the street stays unmeasured and can be looked up again.
void TestEntrega::lookupReplies_data()
{
    QTest::addColumn<FakeHttpServer::Reply>("reply");
    QTest::addColumn<float>("km");
    QTest::addColumn<bool>("aviso");
    // The distance comes from value, in metres: 1500 / 1000 = 1.5 km.
    QTest::newRow("OK 1500 m") << matrix(R"({"status":"OK","distance":{"text":"1.5 km","value":1500}})") << 1.5f
                               << false;
    // The reply as a whole is OK and the failure sits in the element, so checking the outer status
    // alone would miss it.
    QTest::newRow("ZERO_RESULTS") << matrix(R"({"status":"ZERO_RESULTS"})") << -1.0f << true;
    QTest::newRow("NOT_FOUND") << matrix(R"({"status":"NOT_FOUND"})") << -1.0f << true;
    // Here the failure is at the top, with a text for the user and no rows at all.
    QTest::newRow("refused") << json(R"({"status":"REQUEST_DENIED","error_message":"Chave recusada"})") << -1.0f
                             << true;
    QTest::newRow("no answer") << silent() << -1.0f << true;
}

// Runs the lookup over a single unmeasured street, CLELIA, and compares the table, the progress
// label and the warning.
void TestEntrega::lookupReplies()
{
    QFETCH(FakeHttpServer::Reply, reply);
    QFETCH(float, km);
    QFETCH(bool, aviso);
    config = 0;
    // The row has no copied names, so the address in the warning must come from the postcode
    // tables by way of street 503.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega_ruas (id_entregaruas, log_nu_sequencial, valor, ativo) values (1, 503, -1, 1)")));
    m_server.setDefaultReply(reply);
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    child<QPushButton>(&d, "pushButton_googlemaps")->click();
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas")).toFloat(), km);
    // The label reports the end of the run, not its success: it reads the same when the street got
    // no distance.
    QCOMPARE(child<QLabel>(&d, "label_contador")->text(), QStringLiteral("Atualização completa!"));
    QCOMPARE(boxes.count(), aviso ? 1 : 0);
    if (aviso) {
        QVERIFY(boxes.texts().first().contains(QStringLiteral("1 rua(s) ficaram sem distância")));
        QVERIFY(boxes.texts().first().contains(QStringLiteral("RUA CLELIA LAPA São Paulo SP")));
        // The service's own text must appear in the refused row and in no other. Comparing the tag
        // with a QByteArray compares the characters; two plain char pointers would compare
        // addresses.
        QCOMPARE(boxes.texts().first().contains(QLatin1String("Chave recusada")),
                 QTest::currentDataTag() == QByteArray("refused"));
    }
}

// Three streets with one already measured: the lookup may ask for two. The test follows the
// request paths, the stored distances, the refreshed list and a second run.
void TestEntrega::lookupMeasuresOnlyUnmeasuredStreets()
{
    config = 0;
    seedStreets();
    // Answers by street, since the two requests of one run need different results.
    m_server.setHandler([](const FakeHttpServer::Request &r) {
        if (r.path.contains("PAULISTA"))
            return matrix(R"({"status":"OK","distance":{"value":5234}})");
        // Status 0 hands the request on to the default reply, so D'AVILA gets ZERO_RESULTS.
        return FakeHttpServer::Reply{0, {}, {}, false, false, {}};
    });
    m_server.setDefaultReply(matrix(R"({"status":"ZERO_RESULTS"})"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    auto *contador = child<QLabel>(&d, "label_contador");
    child<QPushButton>(&d, "pushButton_googlemaps")->click();

    // AUGUSTA already has 2.3 km and is not asked for.
    QCOMPARE(m_server.requests().size(), 2);
    QStringList paths;
    for (const auto &r : m_server.requests())
        paths << QString::fromUtf8(r.path);
    // Origin and destination as the shop and the street are written; an
    // apostrophe travels as a blank; the key is one encoded segment.
    const QString origem = QStringLiteral("RUA%20DA%20LOJA%2010%20CENTRO%20SAO%20PAULO%20SP");
    const QString chave = QStringLiteral("AIzaChave%2FLoja%209");
    // The city is sent as São Paulo from loc_no, although the street rows themselves hold SAO
    // PAULO. D'AVILA becomes D%20AVILA, its apostrophe replaced by a blank.
    QCOMPARE(paths, (QStringList{
                        QStringLiteral("/prj/api/merchants/getdistance/%1/AVENIDA%20PAULISTA%20CENTRO%20S%C3%A3o%20Paulo%20SP/%2")
                            .arg(origem, chave),
                        QStringLiteral("/prj/api/merchants/getdistance/%1/RUA%20D%20AVILA%20LAPA%20S%C3%A3o%20Paulo%20SP/%2")
                            .arg(origem, chave)}));
    // 5234 metres are stored as 5.234 km, with three decimals kept.
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas where id_entregaruas=2")).toFloat(), 5.234f);
    // Without a result the -1 stays, which keeps the street due for the next run.
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas where id_entregaruas=3")).toFloat(), -1.0f);
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas where id_entregaruas=1")).toFloat(), 2.3f);
    QCOMPARE(contador->text(), QStringLiteral("Atualização completa!"));
    // The origin is emptied again once the run has ended.
    QVERIFY(child<QLabel>(&d, "label_origem")->text().isEmpty());
    // The lists and the averages show the new distance.
    auto *ativas = child<QTableView>(&d, "tableView_ruasatendidas");
    // Column 4 of the delivered list holds the distance. The row is looked up by name, because the
    // list may have been loaded again.
    QCOMPARE(ativas->model()->index(rowWith(ativas, 1, QStringLiteral("AVENIDA PAULISTA")).row(), 4).data().toFloat(),
             5.234f);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.texts().first().contains(QLatin1String("RUA D'AVILA")));

    // A second run asks only for the street still unmeasured.
    m_server.clearRequests();
    boxes.clear();
    child<QPushButton>(&d, "pushButton_googlemaps")->click();
    // PAULISTA now has its distance, so D'AVILA is the one request left.
    QCOMPARE(m_server.requests().size(), 1);
}

// ---- the sales screen's road ---------------------------------------------------------------------

void TestEntrega::salesScreenOpensTheDialog()
{
    // A manager gets into the dialog directly; a cashier has to pass the password dialog first.
    MessageRecorder boxes;
    user_tipo = Role::Gerente;
    Venda v(nullptr);
    auto *botao = child<QPushButton>(&v, "pushButton_areaentrega");
    QVERIFY(botao->isEnabled());
    bool aberto = false;
    // Armed before the click, because the modal dialog blocks it. Closing the dialog inside is
    // what lets the click return.
    whenModal<Entrega>([&](Entrega *d) {
        aberto = true;
        d->close();
    });
    botao->click();
    QVERIFY(aberto);

    // Another role needs a supervisor; a refusal opens nothing.
    user_tipo = Role::Caixa;
    // Set back so that the check below speaks of the second click alone.
    aberto = false;
    bool pediuSenha = false;
    // Closing the password dialog without typing counts as a refusal: the message about the wrong
    // password follows and the delivery dialog stays shut.
    whenModal<PassWord>([&](PassWord *p) {
        pediuSenha = true;
        p->close();
    });
    boxes.clear();
    botao->click();
    QVERIFY(pediuSenha);
    QVERIFY(!aberto);
    QVERIFY(boxes.sawText(QStringLiteral("Senha Incorreta")));
}

// Creates the application object that the widgets need and runs the test object. The moc file is
// included below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestEntrega)
#include "tst_entrega.moc"
