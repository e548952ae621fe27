// "Pausar Vendas" driven as the shop's staff would, on the private MariaDB
// with a fake online-ordering service and a fake iFood: entries taken off
// sale and put back locally, on the web shop and on iFood (both API
// generations), what stops a run, and the sales screen's "Ativar Itens".
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "catalogue/ligarcardapio.h"
#include "online/serviceapi.h"
#include "sales/venda.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using TestHelpers::activate;
using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::json;
using TestHelpers::scalar;
using TestHelpers::sorted;

namespace {
// The shop's id at the online service. The dialog gets it through SetMoxaro(), and each status
// request must carry it as the text "7".
constexpr int kShop = 7;
// A Tuesday.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
// Stored as the merchant site setting by initTestCase() and expected word for word at the end of
// the refusal message, so both uses have to share this constant.
const QString kSite = QStringLiteral("https://loja.exemplo");
// The "/prj" prefix comes from the service bases set in initTestCase(). If either changes alone,
// the requests land on another path and the counts here drop to zero.
const QString kStatusPath = QStringLiteral("/prj/api/itens/statusbypdv");
// "/m" is the merchant base set in initTestCase() and "m1" is the merchant_id that
// useMerchantApi() stores; the three have to agree.
const QString kLotePath = QStringLiteral("/m/catalog/v1.0/merchants/m1/products/status");

// Selects cells of a list: each pair is a shop code (its first row) and a column.
void selectCells(QTableView *view, const QList<QPair<QString, int>> &cells)
{
    // Column 1 holds the shop code, the key by which the helper finds the row; the second half of
    // each pair is only the column of the cell to select.
    TestHelpers::selectCells(view, 1, cells);
}

// Duplicates are kept: an entry placed in two groups gives its code twice. Sorting makes the
// comparison independent of the order shown on screen.
QStringList codes(QTableView *view)
{
    return sorted(TestHelpers::modelColumn(*view->model(), 1));
}

// Both ends are included and the number is padded to two digits, so bCodes(1, 12) runs from B01 to
// B12 and text order equals number order. The format has to match the codes initTestCase()
// inserts.
QStringList bCodes(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// Reads the price table itself, not the dialog's lists, so a code comes out once here even when
// its entry has several placements.
QStringList ativos(int ativo)
{
    return TestHelpers::column(QStringLiteral("select id from preco where ativo=%1 order by id").arg(ativo));
}
} // namespace

// Qt Test runs the private slots in the order declared, on one database, one server and one set of
// program globals. A test may leave these changed, because init() puts back the starting state
// before the next one.
class TestPausaVendas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void listsFollowGroupCategoryAndText();
    void pauseReachesEveryChannel();
    void resumeOnTheOlderIfoodApi();
    void serviceRefusalStopsTheRun();
    void ifoodRefusalStopsTheRun();
    void refusedLocalWriteStaysOutOfTheIfoodBatch();
    void manyEntriesGoToIfoodInGroupsOfTen();
    void withoutShopIdOrIfoodOnlyTheShopChanges();
    void nothingSelected();
    void secondPressWhileARunWaits();
    void salesScreenButton();
    void salesScreenButtonFollowsTheOnlineWorkstations();

private:
    // The dialog as the main menu opens it.
    void open(LigarCardapio &dialog, int idPizzaria = kShop);
    void useMerchantApi();
    void usePosApi();
    QList<QJsonObject> statusBodies() const;
    QStringList lote(int request = 0) const;

    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

void TestPausaVendas::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the first InstallSettings call below, so that the settings file named is one in
    // the temporary folder.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    // The read base and the write base point at the same server and prefix, so a status change
    // arrives at kStatusPath whichever of the two builds its address.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/merchantSite"), kSite);
    // The two iFood generations get different prefixes, "/m" and "/p", so the path of a request
    // alone tells which of them the program called.
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 2000);
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave");
    tipoloja = 0;
    Clock::set(kNow);
    // diasemana holds one bit per weekday: 127 (1+2+4+8+16+32+64) sells every day, while 64 leaves
    // P4 out on the Tuesday the clock is fixed to. P1 has two placements, 11 and 21. P2's uuid of
    // "-" marks an entry without an iFood product, and the slash and blank in "A/5 x" are there to
    // test address encoding.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza'), (2, 'Bebidas');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande');\n"
        "insert into menu (id_menu, itemmenu, tipomenu, sequencia) values (1, 'Pizzas', 1, 1), (2, 'Bebidas', 1, 2),"
        " (3, 'Lote', 1, 3);\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1, 1, 'Calabresa', ''),"
        " (2, 1, 'Mussarela', ''), (3, 2, 'Refrigerante', 'lata'), (4, 1, 'Pizza de Domingo', ''),"
        " (5, 1, 'Marguerita', ''), (6, 1, 'Atum', ''), (7, 2, 'Suco', '');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, diasemana, uuid) values"
        " (1, 1, 1, 'P1', 40, 127, 'u-1'), (2, 2, 1, 'P2', 38, 127, '-'), (3, 3, 1, 'R3', 8, 127, 'u-3'),"
        " (4, 4, 1, 'P4', 40, 64, 'u-4'), (5, 5, 1, 'A/5 x', 42, 127, 'u-5'), (6, 6, 1, 'P6', 41, 127, 'u-6');\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1), (21, 2, 1), (12, 1, 2),"
        " (23, 2, 3), (14, 1, 4), (15, 1, 5), (16, 1, 6);\n"
        "update item set cean='2'")));
    // Twelve more entries, enough to overflow one iFood batch. For i = 3 the row is price 103 with
    // code B03 and uuid u-b03, placed by cardapio 103 in group 3. Adding 100 keeps these ids clear
    // of the ones inserted above.
    for (int i = 1; i <= 12; ++i)
        QVERIFY(m_db.exec(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, diasemana, uuid)"
                                         " values (%1, 7, 1, 'B%2', 9, 127, 'u-b%2');\n"
                                         "insert into cardapio (id_cardapio, id_menu, id_preco) values (%1, 3, %1)")
                              .arg(100 + i)
                              .arg(i, 2, 10, QLatin1Char('0'))));
}

void TestPausaVendas::cleanupTestCase()
{
    database_servername.clear();
    apikey.clear();
    Moxaro_ID = 0;
    ifood_ativo = false;
    Clock::set(QDateTime());
}

void TestPausaVendas::init()
{
    // Earlier tests leave entries switched either way, so everything is put on sale first and then
    // P6 alone is paused. This is why P6 turns up in nearly every expected list of paused codes.
    QVERIFY(m_db.exec(QStringLiteral("update preco set ativo=1;\n"
                                     "update preco set ativo=0 where id_preco=6")));
    // Emptying the ifood table removes the credentials row of an earlier test, so useMerchantApi()
    // can insert its own. The catalogue is not cleared, as it is only filled once, in
    // initTestCase().
    QVERIFY(m_db.clear({QStringLiteral("ifood"), QStringLiteral("cart")}));
    Clock::set(kNow);
    Moxaro_ID = kShop;
    localOnly = false;
    ifood_ativo = false;
    ifoodVersao = QStringLiteral("4");
    // The token and its expiry live in globals; emptied here, they cannot carry over from one
    // test's iFood generation to the next.
    iFood_token.clear();
    ifood_expira = 0;
    ifoodMerchantID.clear();
    ifood_hostname.clear();
    moxaroHost.clear();
    user_id = 3;
    user_tipo = Role::Caixa;
    hostname = QStringLiteral("caixa01");
    ServiceApi::setTimeoutMs(2000);
    m_server.clearRequests();
    // An empty handler drops the one serviceRefusalStopsTheRun() installs, whose refusal of R3
    // would otherwise reach later tests.
    m_server.setHandler(FakeHttpServer::Handler());
    const FakeHttpServer::Reply ok = json(R"({"status": true, "message": "ok"})");
    m_server.setDefaultReply(ok);
    // Set again each time because secondPressWhileARunWaits() replaces this reply with one that
    // never comes.
    m_server.setReply(kStatusPath, ok);
    // The batch answers 202 with an empty object, and the run has to take that as accepted.
    m_server.setReply(kLotePath, json("{}", 202));
}

// Selects the iFood generation that takes batches. The stored token expires in 2099, far beyond
// the fixed clock of 2022, so a run can use it as it is. Call it before the dialog is opened and
// once per test, since it inserts a row that only init() removes.
void TestPausaVendas::useMerchantApi()
{
    ifood_ativo = true;
    ifoodVersao = QStringLiteral("4");
    ifood_clientid = QStringLiteral("cli");
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into ifood (client_id, client_secret, token, tk_expire, rftoken, rftk_expire, ativo, merchant_id)"
        " values ('cli', 'sec', 'tok-valido', '2099-01-01 00:00:00', 'rf', '2099-01-01 00:00:00', 1, 'm1')")));
    m_server.setReply(QStringLiteral("/m/merchant/v1.0/merchants"), json(R"([{"id": "m1", "name": "Loja"}])"));
}

// Selects the iFood generation that takes one request per entry, at an address ending in the code.
// init() has emptied the token, so it has to come from the token reply set below.
void TestPausaVendas::usePosApi()
{
    ifood_ativo = true;
    ifoodVersao = QStringLiteral("3");
    ifood_merchantid = QStringLiteral("loja-pos");
    // The older API's token is fetched only on the iFood workstation.
    ifood_hostname = Workstation::hostName();
    m_server.setReply(QStringLiteral("/p/oauth/token"), json(R"({"access_token": "pos-tok", "expires_in": 3600})"));
}

void TestPausaVendas::open(LigarCardapio &dialog, int idPizzaria)
{
    dialog.SetValues(nullptr);
    // Zero stands for a shop with no id at the service, and then the run sends no status request
    // at all.
    dialog.SetMoxaro(idPizzaria);
}

// Bodies keep the order of arrival, and tests index them to check which entry went first. A body
// that is not a JSON object becomes an empty one, so it still counts but fails the field
// comparisons.
QList<QJsonObject> TestPausaVendas::statusBodies() const
{
    QList<QJsonObject> out;
    for (const auto &r : m_server.requestsTo(kStatusPath))
        out << QJsonDocument::fromJson(r.body).object();
    return out;
}

// The codes of one batch request to iFood, each checked for its form.
QStringList TestPausaVendas::lote(int request) const
{
    // A fault in the form is returned as a marker text, because QCOMPARE cannot be used in a
    // function that returns a value; the caller's comparison then fails and shows the marker. A
    // good entry reads like "P1 UNAVAILABLE".
    QStringList out;
    const auto reqs = m_server.requestsTo(kLotePath);
    // Also keeps at() below from being called with an index out of range when fewer batches
    // arrived than expected.
    if (request >= reqs.size())
        return {QStringLiteral("<no request>")};
    if (reqs.at(request).method != "PATCH")
        return {QStringLiteral("<not a PATCH>")};
    for (const QJsonValue &v : QJsonDocument::fromJson(reqs.at(request).body).array()) {
        const QJsonObject o = v.toObject();
        // JSON arrays compare by position, so both names must be present, in this order, and
        // nothing else.
        if (o.value("resources").toArray() != QJsonArray{"ITEM", "OPTION"})
            return {QStringLiteral("<resources>")};
        out << o.value("externalCode").toString() + QLatin1Char(' ') + o.value("status").toString();
    }
    return out;
}

void TestPausaVendas::listsFollowGroupCategoryAndText()
{
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pausar Vendas"));
    auto *on = child<QTableView>(&dialog, "tableView_on");
    auto *off = child<QTableView>(&dialog, "tableView_off");
    // Calabresa is in two groups; the Sunday pizza is in neither list today.
    QCOMPARE(codes(on), sorted(QStringList{"A/5 x", "P1", "P1", "P2", "R3"} + bCodes(1, 12)));
    QCOMPARE(codes(off), QStringList{"P6"});
    // The label counts rows, not distinct entries: A/5 x, P1 twice, P2 and R3 make 5, and the
    // twelve B codes bring it to 17.
    QCOMPARE(child<QLabel>(&dialog, "label_resitemon")->text(), QStringLiteral("(17)"));
    QCOMPARE(child<QLabel>(&dialog, "label_resitemoff")->text(), QStringLiteral("(1)"));
    QVERIFY(on->isColumnHidden(0));
    QVERIFY(on->isColumnHidden(13));
    QVERIFY(!on->isColumnHidden(16));
    QCOMPARE(on->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));

    // A group changes only the on-sale list.
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Bebidas"));
    // P1 is here through its placement 21. P6 belongs to Pizzas and still stays in the paused list
    // below, which the group does not filter.
    QCOMPARE(codes(on), (QStringList{"P1", "R3"}));
    QCOMPARE(codes(off), QStringList{"P6"});
    QCOMPARE(child<QLabel>(&dialog, "label_resitemon")->text(), QStringLiteral("(2)"));

    // Text is applied at the next tick; a category empties it.
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Pizzas"));
    child<QLineEdit>(&dialog, "lineEdit_filtrar")->setText(QStringLiteral("cala"));
    // Calls the slot of the periodic tick directly, so the test need not wait for the timer.
    QMetaObject::invokeMethod(&dialog, "SearchItem");
    QCOMPARE(codes(on), QStringList{"P1"});
    activate(child<QComboBox>(&dialog, "comboBox_categoria"), QStringLiteral("Pizza"));
    QVERIFY(child<QLineEdit>(&dialog, "lineEdit_filtrar")->text().isEmpty());
    // P1 shows once because the group Pizzas still applies along with the category; by category
    // alone its placement in Bebidas would add a second row.
    QCOMPARE(codes(on), (QStringList{"A/5 x", "P1", "P2"}));
    QCOMPARE(codes(off), QStringList{"P6"});
    QCOMPARE(boxes.count(), 0);
}

void TestPausaVendas::pauseReachesEveryChannel()
{
    useMerchantApi();
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    auto *on = child<QTableView>(&dialog, "tableView_on");
    // Two cells of Calabresa count as one entry; Mussarela has no iFood product.
    selectCells(on, {{QStringLiteral("P1"), 2}, {QStringLiteral("P1"), 3}, {QStringLiteral("P2"), 2}});
    // click() returns only when the whole run is over, its message boxes having been answered by
    // the recorder, so the results can be checked straight away.
    child<QPushButton>(&dialog, "pushButton_desligar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Operação Finalizada!!!")});
    QCOMPARE(ativos(0), (QStringList{"P1", "P2", "P6"}));
    const QList<QJsonObject> bodies = statusBodies();
    QCOMPARE(bodies.size(), 2);
    for (const QJsonObject &b : bodies) {
        // Both values must travel as JSON strings: toString() on a JSON number gives an empty
        // text, so sending 0 or 7 as numbers would fail here.
        QCOMPARE(b.value("ativo").toString(), QStringLiteral("0"));
        QCOMPARE(b.value("id_pizzaria").toString(), QStringLiteral("7"));
    }
    QCOMPARE(bodies.at(0).value("id").toString(), QStringLiteral("P1"));
    QCOMPARE(bodies.at(1).value("id").toString(), QStringLiteral("P2"));
    QCOMPARE(m_server.requestsTo(kLotePath).size(), 1);
    // P2 was paused in the shop and at the service, but its uuid of "-" keeps it out of the batch.
    QCOMPARE(lote(), QStringList{"P1 UNAVAILABLE"});
    QCOMPARE(m_server.requestsTo(kLotePath).first().headers.value("authorization"), QByteArray("bearer tok-valido"));
    // Both placements of Calabresa move to the paused list.
    QCOMPARE(codes(child<QTableView>(&dialog, "tableView_off")), (QStringList{"P1", "P1", "P2", "P6"}));
    QCOMPARE(child<QLabel>(&dialog, "label_contador")->text(), QString());
    QVERIFY(child<QWidget>(&dialog, "progressBar")->isHidden());
}

void TestPausaVendas::resumeOnTheOlderIfoodApi()
{
    usePosApi();
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    // A code with a slash and a blank stays one path segment.
    selectCells(child<QTableView>(&dialog, "tableView_on"), {{QStringLiteral("A/5 x"), 2}});
    child<QPushButton>(&dialog, "pushButton_desligar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Operação Finalizada!!!")});
    // The path is compared in its encoded form, with the slash as %2F and the blank as %20. A bare
    // slash would cut the code into two segments and address another product.
    const auto sku = m_server.requestsTo(QStringLiteral("/p/v1.0/merchants/loja-pos/skus/A%2F5%20x"));
    QCOMPARE(sku.size(), 1);
    QCOMPARE(sku.first().method, QByteArray("PATCH"));
    QCOMPARE(QJsonDocument::fromJson(sku.first().body).object().value("status").toString(),
             QStringLiteral("UNAVAILABLE"));
    QCOMPARE(ativos(0), (QStringList{"A/5 x", "P6"}));

    boxes.clear();
    m_server.clearRequests();
    selectCells(child<QTableView>(&dialog, "tableView_off"), {{QStringLiteral("P6"), 2}, {QStringLiteral("A/5 x"), 1}});
    child<QPushButton>(&dialog, "pushButton_ligar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Operação Finalizada!!!")});
    QCOMPARE(ativos(0), QStringList{});
    // value(0) yields an empty request when none arrived, so the comparison fails cleanly where
    // first() would be undefined on an empty list.
    QCOMPARE(QJsonDocument::fromJson(m_server.requestsTo(QStringLiteral("/p/v1.0/merchants/loja-pos/skus/P6")).value(0).body)
                 .object()
                 .value("status")
                 .toString(),
             QStringLiteral("AVAILABLE"));
    const QList<QJsonObject> bodies = statusBodies();
    QCOMPARE(bodies.size(), 2);
    QCOMPARE(bodies.at(0).value("ativo").toString(), QStringLiteral("1"));
    // The older API has no batch.
    QCOMPARE(m_server.requestsTo(kLotePath).size(), 0);
}

void TestPausaVendas::serviceRefusalStopsTheRun()
{
    useMerchantApi();
    // The handler is asked before the fixed replies. A reply with code 0 means it has no answer of
    // its own, and the replies set in init() then serve the request, as happens for P1.
    m_server.setHandler([](const FakeHttpServer::Request &r) {
        if (r.path == "/prj/api/itens/statusbypdv"
            && QJsonDocument::fromJson(r.body).object().value("id").toString() == QLatin1String("R3"))
            return json(R"({"status": false})");
        return json(QByteArray(), 0);
    });
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    // The order of selection matters: P1 passes, R3 is refused, and P2, selected last, must never
    // be sent.
    selectCells(child<QTableView>(&dialog, "tableView_on"),
                {{QStringLiteral("P1"), 2}, {QStringLiteral("R3"), 2}, {QStringLiteral("P2"), 2}});
    child<QPushButton>(&dialog, "pushButton_desligar")->click();
    // The closing message appears even after a failed run, so it tells that the run ended and not
    // that it succeeded.
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("Erro encontrado para pausar/voltar itens.\nVerificar no site ")
                                             + kSite,
                                         QStringLiteral("Operação Finalizada!!!")}));
    // The entry before the refusal stays paused everywhere; the rest is untouched.
    QCOMPARE(ativos(0), (QStringList{"P1", "P6"}));
    // One request for P1 and the refused one for R3. R3 stays on sale because the local write
    // waits for the service's consent.
    QCOMPARE(statusBodies().size(), 2);
    // The batch goes out even though the run stopped, carrying what had been switched up to then;
    // otherwise P1 would stay on sale at iFood alone.
    QCOMPARE(lote(), QStringList{"P1 UNAVAILABLE"});
}

void TestPausaVendas::ifoodRefusalStopsTheRun()
{
    usePosApi();
    // With this generation an entry goes to iFood first, then to the service, and last into the
    // shop's own table. A 500 at the first step therefore leaves P2 untouched in the other two.
    m_server.setReply(QStringLiteral("/p/v1.0/merchants/loja-pos/skus/P2"), json("{}", 500));
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    selectCells(child<QTableView>(&dialog, "tableView_on"), {{QStringLiteral("P1"), 2}, {QStringLiteral("P2"), 2}});
    child<QPushButton>(&dialog, "pushButton_desligar")->click();
    QCOMPARE(boxes.texts(),
             (QStringList{QStringLiteral("Erro na comunicação com iFood!\nErro de Internet ou código em branco"),
                          QStringLiteral("Operação Finalizada!!!")}));
    QCOMPARE(ativos(0), (QStringList{"P1", "P6"}));
    // The service never heard of the entry iFood refused.
    QCOMPARE(statusBodies().size(), 1);
    QCOMPARE(statusBodies().first().value("id").toString(), QStringLiteral("P1"));
}

void TestPausaVendas::refusedLocalWriteStaysOutOfTheIfoodBatch()
{
    useMerchantApi();
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    selectCells(child<QTableView>(&dialog, "tableView_on"), {{QStringLiteral("P1"), 2}, {QStringLiteral("R3"), 2}});
    {
        // Refuses updates of price 3 only, which is R3, so P1 is written normally in the same run.
        // The inner block limits the refusal to the click, since init() updates the same table
        // before the next test.
        TestHelpers::RefuseWrites refuse(QStringLiteral("preco"), TestHelpers::RefuseWrites::Update,
                                         QStringLiteral("NEW.id_preco = 3"));
        QVERIFY(refuse.ok());
        child<QPushButton>(&dialog, "pushButton_desligar")->click();
    }
    QCOMPARE(boxes.count(), 2);
    // Only the opening and the test's own refusal text are compared, because the database driver
    // may add wording around it.
    QVERIFY(boxes.texts().first().startsWith(QStringLiteral("Erro na gravação de dados!\n")));
    QVERIFY(boxes.texts().first().contains(QStringLiteral("recusado pelo teste")));
    QCOMPARE(boxes.texts().last(), QStringLiteral("Operação Finalizada!!!"));
    QCOMPARE(ativos(0), (QStringList{"P1", "P6"}));
    // Refrigerante is on iFood but did not change here: iFood is not told.
    QCOMPARE(lote(), QStringList{"P1 UNAVAILABLE"});
}

void TestPausaVendas::manyEntriesGoToIfoodInGroupsOfTen()
{
    useMerchantApi();
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    // Narrows the list to the twelve B codes, which also lets the last check expect an empty list.
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Lote"));
    auto *on = child<QTableView>(&dialog, "tableView_on");
    QList<QPair<QString, int>> cells;
    for (const QString &code : bCodes(1, 12))
        cells << qMakePair(code, 2);
    selectCells(on, cells);
    child<QPushButton>(&dialog, "pushButton_desligar")->click();
    // No limit: every selected entry is switched.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Operação Finalizada!!!")});
    QCOMPARE(count(QStringLiteral("select count(*) from preco where ativo=0 and id like 'B%'")), 12);
    QCOMPARE(statusBodies().size(), 12);
    // Twelve entries make one full batch of ten and a second one of two, while the service still
    // gets one request per entry.
    QCOMPARE(m_server.requestsTo(kLotePath).size(), 2);
    QStringList first = lote(0);
    QStringList second = lote(1);
    QCOMPARE(first.size(), LigarCardapio::kLoteIfood);
    QCOMPARE(second.size(), 2);
    // The two batches are joined and sorted, so the test does not fix which codes travel together,
    // only that each goes exactly once.
    QStringList all = first + second;
    all.sort();
    QStringList expected;
    for (const QString &code : bCodes(1, 12))
        expected << code + QStringLiteral(" UNAVAILABLE");
    QCOMPARE(all, expected);
    // The list is reloaded under the group still chosen: had the run reset the filter, the entries
    // of the other groups would appear here.
    QCOMPARE(codes(on), QStringList{});
}

void TestPausaVendas::withoutShopIdOrIfoodOnlyTheShopChanges()
{
    MessageRecorder boxes;
    LigarCardapio dialog;
    // Moxaro_ID still holds kShop from init(); it is the zero handed to the dialog that keeps the
    // service out.
    open(dialog, 0);
    selectCells(child<QTableView>(&dialog, "tableView_on"), {{QStringLiteral("R3"), 2}});
    child<QPushButton>(&dialog, "pushButton_desligar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Operação Finalizada!!!")});
    QCOMPARE(ativos(0), (QStringList{"P6", "R3"}));
    QCOMPARE(m_server.requests().size(), 0);
    // A double click in the paused list resumes.
    auto *off = child<QTableView>(&dialog, "tableView_off");
    selectCells(off, {{QStringLiteral("R3"), 2}});
    // The signal is emitted by hand with the selected cell, which reaches the dialog's slot
    // without depending on mouse positions.
    emit off->doubleClicked(off->selectionModel()->selectedIndexes().first());
    QCOMPARE(ativos(0), QStringList{"P6"});
    QCOMPARE(m_server.requests().size(), 0);
}

void TestPausaVendas::nothingSelected()
{
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    child<QPushButton>(&dialog, "pushButton_ligar")->click();
    // This is the only box: with nothing selected no run starts, so the closing message must not
    // follow.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nenhum item selecionado!")});
    QCOMPARE(m_server.requests().size(), 0);
    QCOMPARE(ativos(0), QStringList{"P6"});
}

void TestPausaVendas::secondPressWhileARunWaits()
{
    FakeHttpServer::Reply silent;
    silent.silent = true;
    m_server.setReply(kStatusPath, silent);
    // Must stay well above the 300 ms of the second press below, so that the first run is still
    // waiting when that press comes.
    ServiceApi::setTimeoutMs(800);
    MessageRecorder boxes;
    LigarCardapio dialog;
    open(dialog);
    selectCells(child<QTableView>(&dialog, "tableView_on"), {{QStringLiteral("R3"), 2}});
    // Has to be queued before the first press, because that click() returns only when its run
    // ends. The timer fires from the event loop that runs while the first request waits for its
    // answer.
    QTimer::singleShot(300, [&]() { child<QPushButton>(&dialog, "pushButton_desligar")->click(); });
    child<QPushButton>(&dialog, "pushButton_desligar")->click();
    QCOMPARE(boxes.texts().first(), QStringLiteral("Aguarde finalização de operação anterior"));
    // The second press must be turned away before it sends anything; a single request proves that
    // no nested run began.
    QCOMPARE(m_server.requestsTo(kStatusPath).size(), 1);
    // Unanswered, the service counts as refusing: nothing changed here.
    QCOMPARE(ativos(0), QStringList{"P6"});
}

void TestPausaVendas::salesScreenButton()
{
    useMerchantApi();
    MessageRecorder boxes;
    int idPizzaria = 0;
    Venda venda(nullptr);
    // The screen is given a pointer, so the assignment to idPizzaria further down reaches it
    // without another call. The variable is declared before the screen and outlives it.
    venda.SetMoxaro(&idPizzaria);
    auto *ativar = child<QPushButton>(&venda, "pushButton_ativar");
    QVERIFY(!ativar->isEnabled());
    Moxaro_ID = 0;
    QMetaObject::invokeMethod(&venda, "SearchItem");
    QVERIFY(!ativar->isEnabled());
    // Before the shop's id at the service is known the staff is asked to wait.
    QMetaObject::invokeMethod(&venda, "on_pushButton_ativar_clicked");
    // The slot was invoked by name because click() does nothing on a disabled button.
    QVERIFY(boxes.texts().contains(QStringLiteral("Inicializando. Aguarde 1 minuto...")));

    boxes.clear();
    Moxaro_ID = kShop;
    idPizzaria = kShop;
    QMetaObject::invokeMethod(&venda, "SearchItem");
    QVERIFY(ativar->isEnabled());
    auto *menu = child<QComboBox>(&venda, "comboBox_menu_2");
    // Picks the group by its id, 1 for Pizzas, which is why the menu checked at the end holds no
    // drinks.
    menu->setCurrentIndex(menu->findData(1));
    bool opened = false;
    // Prepared before the click on the button, which blocks while the dialog is modal. The steps
    // here act as the staff, and the close() at their end lets that click return.
    whenModal<LigarCardapio>([&](LigarCardapio *d) {
        // Becomes true only if the dialog appeared and has no parent window, so the one check
        // after the click covers both.
        opened = d->parentWidget() == nullptr;
        selectCells(child<QTableView>(d, "tableView_on"), {{QStringLiteral("P1"), 2}});
        child<QPushButton>(d, "pushButton_desligar")->click();
        d->close();
    });
    ativar->click();
    QVERIFY(opened);
    QCOMPARE(ativos(0), (QStringList{"P1", "P6"}));
    QCOMPARE(statusBodies().size(), 1);
    QCOMPARE(lote(), QStringList{"P1 UNAVAILABLE"});
    // The sale's menu no longer offers the paused entry.
    QStringList menuCodes = TestHelpers::modelColumn(*venda.cardapioModel(), 1);
    menuCodes.sort();
    // Of the Pizzas group, P1 was just paused, P6 was paused from the start and P4 is not sold on
    // a Tuesday, which leaves these two.
    QCOMPARE(menuCodes, (QStringList{"A/5 x", "P2"}));
}

void TestPausaVendas::salesScreenButtonFollowsTheOnlineWorkstations()
{
    MessageRecorder boxes;
    Moxaro_ID = kShop;
    // Neither online channel is served here.
    ifood_hostname = QStringLiteral("outra");
    moxaroHost = QStringLiteral("servidor");
    {
        Venda venda(nullptr);
        QMetaObject::invokeMethod(&venda, "SearchItem");
        QVERIFY(!child<QPushButton>(&venda, "pushButton_ativar")->isEnabled());
    }
    // This workstation serves the web shop.
    moxaroHost = hostname;
    {
        // ifood_hostname still names another workstation, so serving one of the two channels is
        // enough to enable the button. Each case builds a new screen after its globals are set.
        Venda venda(nullptr);
        QMetaObject::invokeMethod(&venda, "SearchItem");
        QVERIFY(child<QPushButton>(&venda, "pushButton_ativar")->isEnabled());
    }
    // A shop without the service works with its local menu at once.
    Moxaro_ID = 0;
    // This flag makes the difference: in salesScreenButton() the same id of zero without it leaves
    // the button disabled.
    localOnly = true;
    moxaroHost.clear();
    ifood_hostname.clear();
    {
        Venda venda(nullptr);
        QMetaObject::invokeMethod(&venda, "SearchItem");
        QVERIFY(child<QPushButton>(&venda, "pushButton_ativar")->isEnabled());
        // Pausing works on the local menu, but attending online orders still needs the service, so
        // this button stays off.
        QVERIFY(!child<QPushButton>(&venda, "pushButton_atendonline")->isEnabled());
    }
    localOnly = false;
}

// Supplies main() with the application object that widgets need before any of them is created.
QTEST_MAIN(TestPausaVendas)
#include "tst_pausavendas.moc"
