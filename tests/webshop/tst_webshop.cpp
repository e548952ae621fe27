// The web shop's routines without screens: the catalogue pushes and the online
// menu requests as the service receives them, the happy-hour price push, the
// service password setting, the batch stock consumption, the Telegram report
// texts, the web-order address text, and the formatters and table helpers.
#include "app/clock.h"
#include "app/globals.h"
#include "app/transaction.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "app/simplecrypt.h"
#include "common/formatters.h"
#include "common/helpers.h"
#include "online/catalogsync.h"
#include "online/neworders.h"
#include "online/onlinemenu.h"
#include "online/serviceapi.h"
#include "online/stockbatch.h"
#include "online/telegramreports.h"
#include "platform/telegram/telegrambot.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/screenhelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::count;
using TestHelpers::json;
using TestHelpers::scalar;

// pushStatusIsTheBooleanStatus_data() keeps replies in a table column, which goes through QVariant
// and so needs the type registered.
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

namespace {
const QString kBotToken = QStringLiteral("123456:AAbb-cc_DD");
// The Bot API puts the token in the path itself, right after "bot". This constant is built from
// kBotToken and therefore has to stay below it, since constants of one file are initialised in the
// order they are written.
const QString kSendPath = QStringLiteral("/bot") + kBotToken + QStringLiteral("/sendMessage");
// The shop id used throughout; it is the 7 at the end of many of the expected paths and in the
// id_pizzaria values.
constexpr int kShop = 7;

// A body that is not a JSON object gives an empty object, so a malformed request shows up as a
// failed comparison of its fields.
QJsonObject bodyOf(const FakeHttpServer::Request &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

} // namespace

// The tests share one database, one settings file and one fake server. The catalogue is seeded
// once, and later tests count on its codes P1 and P2 and its menu entries 11 and 12, so a test
// must not clear those tables. Tables of orders, stock, promotions and reports are cleared by the
// test that needs them, at its start, so the tests do not depend on what an earlier one left
// there.
class TestWebShop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // catalogue pushes and the online menu API
    void pushesSendTheirBodies_data();
    void pushesSendTheirBodies();
    void pushStatusIsTheBooleanStatus_data();
    void pushStatusIsTheBooleanStatus();
    void statusListSendsEveryElement();
    void happyHourPriceOfNow_data();
    void happyHourPriceOfNow();
    void happyHourPushStopsAtTheFirstRefusal();
    void menuReadersAskTheirPaths();
    void readersOfAnObjectGiveNoRows();

    // the service password
    void shippedPasswordIsUsedWithoutASetting();
    void passwordSettingIsKeptScrambled();

    // web-order address text
    void colonsInsideValuesKeepTheFields();
    void webOrderAmountsToTheCent_data();
    void webOrderAmountsToTheCent();
    void olderFlatFormStoresEachOrderOnce();
    void olderFlatFormWithAnUnknownCode();
    void olderFetchesAndCustomerLookUp();
    void badWebOrdersAreRefused_data();
    void badWebOrdersAreRefused();
    void itemsTotalReadings_data();
    void itemsTotalReadings();

    // batch stock consumption
    void batchConsumesEachLineOnce();
    void batchCostUsesThePackageSize();
    void refusedBatchLeavesEverything();
    void upgradedShopKeepsWhatWasConsumedByTime();

    // Telegram reports
    void ingredientsReportPieces_data();
    void ingredientsReportPieces();
    void ingredientsReportTexts();
    void ingredientsReportWithoutChat();
    void withdrawalsReportIsOneText();
    void botCutsLongTexts();

    // formatters and helpers
    void modoPagto_data();
    void modoPagto();
    void arredonda_data();
    void arredonda();
    void numberTexts_data();
    void numberTexts();
    void setBit_data();
    void setBit();
    void convertStrQDateTime();
    void lerInfoComandas_data();
    void lerInfoComandas();
    void tableColumnKeepsTheFirstColumn();
    void updatePedido();

private:
    void seedCatalogue();
    // Fills the report tables with n ingredients; called with 0 it just empties them.
    void seedReportRows(int n);
    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

// The order matters: the server must listen before its address goes into the settings, and the
// database must be open before the catalogue is seeded.
void TestWebShop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    ServiceApi::setTimeoutMs(2000);
    // PUT requests take their base from a key of their own, so both are set to the fake server;
    // with one missing, part of the pushes would go elsewhere.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), m_server.baseUrl());
    InstallSettings::setValue(QStringLiteral("telegram/timeoutMs"), 2000);
    // This name is what selects the development addresses set above.
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave-da-loja");
    seedCatalogue();
}

void TestWebShop::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    Clock::set(QDateTime());
    database_servername.clear();
    apikey.clear();
}

void TestWebShop::init()
{
    m_server.clearRequests();
    // statusListSendsEveryElement() installs a handler that refuses P2. It has to be taken out
    // here, or it would go on answering the tests that follow.
    m_server.setHandler({});
    // Pushes are accepted unless a test says otherwise, so a test sets a reply of its own only to
    // be refused or to read data.
    m_server.setDefaultReply(json(R"({"status": true, "message": "ok"})"));
    Clock::set(QDateTime());
}

// Gives P1 a price of 40 and a promotion price of 30, and P2 42 and 35; menu entry 11 stands for
// P1 and 12 for P2. I1 (cheese, 50) and I2 (flour, 8) are the ingredients for the stock tests.
// Expected prices, costs and entry numbers further down come from these rows, so changing one here
// changes them too.
void TestWebShop::seedCatalogue()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'Pizzas'), (2, 'Insumos');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande'), (2, 'Kg');\n"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1);\n"
        "insert into item (id_item, id_tipo, item_nome) values (1, 1, 'Mussarela'), (2, 1, 'Calabresa'),"
        " (3, 2, 'Queijo'), (4, 2, 'Farinha');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, promocao) values (1, 1, 1, 'P1', 40, 30),"
        " (2, 2, 1, 'P2', 42, 35), (3, 3, 2, 'I1', 50, 0), (4, 4, 2, 'I2', 8, 0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1), (12, 1, 2)")));
}

// ---- catalogue pushes and the online menu API ----------------------------------------------

void TestWebShop::pushesSendTheirBodies_data()
{
    // The number selects the case in the switch of pushesSendTheirBodies(), so a new row needs a
    // case with the same number.
    QTest::addColumn<int>("push");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    // Prices travel as text with a point and two decimals: 1250 centavos become "12.50". The
    // comparison of JSON objects is strict about types, so a price sent as a number would fail.
    QTest::newRow("price") << 0 << QByteArray("PUT") << "/api/itens/pricebypdv"
                           << QByteArray(R"({"preco":"12.50","id_pizzaria":7,"id":"P1"})");
    QTest::newRow("price and promotion") << 1 << QByteArray("PUT") << "/api/itens/pricepromo/7"
                                         << QByteArray(R"({"id":"P1","preco":"0.00","promo":"9.90"})");
    // Here the shop id and the state are texts, while the price push above sends the shop id as a
    // number. The expected bodies keep that difference.
    QTest::newRow("availability") << 2 << QByteArray("PUT") << "/api/itens/statusbypdv"
                                  << QByteArray(R"({"ativo":"0","id_pizzaria":"7","id":"P1"})");
    // The weekday mask has Monday as 1 and Sunday as 64, as in setBit_data(), so 65 means those
    // two days.
    QTest::newRow("happy hour") << 3 << QByteArray("PUT") << "/api/itens/happyhour/7"
                                << QByteArray(R"({"preco":"19.90","id":"P1","start":1700000000,"end":1700086400,"diasemana":65})");
    // Removal uses the same request as the happy hour itself: start equals end, and the mask 256
    // lies outside the seven weekday bits 1 to 64.
    QTest::newRow("happy hour removed") << 4 << QByteArray("PUT") << "/api/itens/happyhour/7"
                                        << QByteArray(R"({"preco":"30.00","id":"P1","start":10,"end":10,"diasemana":256})");
    QTest::newRow("happy-hour price") << 5 << QByteArray("PUT") << "/api/itens/pricehh/7"
                                      << QByteArray(R"({"preco":"25.00","id":"P2"})");
    QTest::newRow("holiday added") << 6 << QByteArray("POST") << "/api/itens/feriado/7"
                                   << QByteArray(R"({"data":"07/09","descricao":"Independência"})");
    QTest::newRow("holiday removed") << 7 << QByteArray("PUT") << "/api/itens/feriado/7"
                                     << QByteArray(R"({"data":"07/09"})");
    QTest::newRow("item deleted") << 8 << QByteArray("PUT") << "/api/itens/delitem/481"
                                  << QByteArray(R"({"id":481})");
    QTest::newRow("item created") << 9 << QByteArray("POST") << "/api/itens/insitem/7/P10"
                                  << QByteArray(R"({"nome":"Calabresa","descricao":"molho e cebola","tipo":3,)"
                                                R"("tamanho":5,"preco":"15.00","menu":12,"semana":3,)"
                                                R"("mask_cardapio":-1,"info_cardapio":"0"})");
    // The slash of P/1 must be sent as %2F, or the service would see one path segment more. The
    // empty body column means that the body is not compared in this row.
    QTest::newRow("code with a slash stays one segment")
        << 10 << QByteArray("POST") << "/api/itens/insitem/7/P%2F1" << QByteArray();
    QTest::newRow("type created") << 11 << QByteArray("POST") << "/api/itens/instipo/7"
                                  << QByteArray(R"({"tipo":"Esfihas"})");
}

void TestWebShop::pushesSendTheirBodies()
{
    QFETCH(int, push);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);

    bool ok = false;
    switch (push) {
    case 0: ok = Utility::updatePriceMX(kShop, QStringLiteral("P1"), Money::fromCents(1250)); break;
    case 1: ok = Utility::updatePricePromoMX(kShop, QStringLiteral("P1"), Money(), Money::fromCents(990)); break;
    case 2: ok = Utility::updateStatusMXbyID(kShop, QStringLiteral("P1"), 0); break;
    case 3: ok = Utility::updateHappyHourMX(kShop, QStringLiteral("P1"), 1700000000, 1700086400, Money::fromCents(1990), 65); break;
    case 4: ok = Utility::updateHappyHourMX(kShop, QStringLiteral("P1"), 10, 10, Money::fromCents(3000), 256); break;
    case 5: ok = Utility::updatePriceHHMX(kShop, QStringLiteral("P2"), Money::fromCents(2500)); break;
    case 6: ok = Utility::addHoliday(kShop, QStringLiteral("07/09"), QStringLiteral("Independência")); break;
    case 7: ok = Utility::delHoliday(kShop, QStringLiteral("07/09")); break;
    case 8: ok = Utility::delItem(481); break;
    // The plain numbers are easy to swap: 3 and 5 arrive as tipo and tamanho, then 12, -1, 3 and 0
    // as menu, mask_cardapio, semana and info_cardapio. The last one is sent as the text "0".
    case 9:
        ok = Utility::insItem(kShop, QStringLiteral("P10"), QStringLiteral("Calabresa"), QStringLiteral("molho e cebola"),
                              3, 5, Money::fromCents(1500), 12, -1, 3, 0);
        break;
    case 10:
        ok = Utility::insItem(kShop, QStringLiteral("P/1"), QStringLiteral("x"), QString(), 1, 1, Money::fromCents(100), 1, 0, 0, 0);
        break;
    case 11: ok = Utility::insTipo(kShop, QStringLiteral("Esfihas")); break;
    }
    QVERIFY(ok);
    // One call must make one request; a second one would mean that the push was repeated.
    QCOMPARE(m_server.requests().size(), 1);
    const FakeHttpServer::Request &r = m_server.requests().first();
    QCOMPARE(r.method, method);
    // The path is compared as it was sent, still percent-encoded. A decoded path would hide
    // whether the slash in a code had been escaped.
    QCOMPARE(QString::fromLatin1(r.path), QStringLiteral("/prj") + path);
    if (!body.isEmpty())
        QCOMPARE(bodyOf(r), QJsonDocument::fromJson(body).object());
}

// A push counts as done only with an accepted HTTP status and the JSON boolean true. The text
// "true" is not enough, nor is a true in the body of a 500.
void TestWebShop::pushStatusIsTheBooleanStatus_data()
{
    QTest::addColumn<FakeHttpServer::Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("true") << json(R"({"status": true})") << true;
    QTest::newRow("false") << json(R"({"status": false, "message": "não"})") << false;
    QTest::newRow("text true") << json(R"({"status": "true"})") << false;
    QTest::newRow("no status") << json(R"({"message": "ok"})") << false;
    QTest::newRow("refused") << json(R"({"status": true})", 500) << false;
    QTest::newRow("not JSON") << json("<html>") << false;
}

void TestWebShop::pushStatusIsTheBooleanStatus()
{
    QFETCH(FakeHttpServer::Reply, reply);
    QFETCH(bool, ok);
    m_server.setDefaultReply(reply);
    // The three calls cover both methods: the availability goes by PUT, the holiday and the new
    // item by POST.
    QCOMPARE(Utility::updateStatusMXbyID(kShop, QStringLiteral("P1"), 1), ok);
    QCOMPARE(Utility::addHoliday(kShop, QStringLiteral("25/12"), QStringLiteral("Natal")), ok);
    QCOMPARE(Utility::insItem(kShop, QStringLiteral("P1"), QStringLiteral("a"), QString(), 1, 1, Money::fromCents(100), 1, 0, 0, 0), ok);
}

void TestWebShop::statusListSendsEveryElement()
{
    // The second is refused; the third still goes.
    m_server.setHandler([](const FakeHttpServer::Request &r) {
        // The answer depends on the code in the body and not on the order of arrival, so exactly
        // the element P2 is refused.
        const bool refuse = QJsonDocument::fromJson(r.body).object().value("id").toString() == QLatin1String("P2");
        return json(refuse ? R"({"status": false})" : R"({"status": true})");
    });
    // The lists run in parallel: shop, code and state of one element share an index. One refusal
    // makes the whole result false but does not stop the loop.
    QVERIFY(!Utility::updateStatusMX({7, 7, 7}, {"P1", "P2", "P3"}, {0, 0, 1}));
    QCOMPARE(m_server.requests().size(), 3);
    // The third request carries the state at index 2 of the last list, which shows that the lists
    // were not shifted after the refusal.
    QCOMPARE(bodyOf(m_server.requests().at(2)).value("ativo").toString(), QStringLiteral("1"));
    m_server.clearRequests();
    QVERIFY(Utility::updateStatusMX({7}, {"P1"}, {1}));
    // Lists of different lengths are a caller's fault, not a success.
    QVERIFY(!Utility::updateStatusMX({7, 7}, {"P1"}, {1, 1}));
}

void TestWebShop::happyHourPriceOfNow_data()
{
    // The two dates hold both the validity and the daily hours: from the 10th at 18:00 to the 12th
    // at 20:00 means 18:00 to 20:00 on each of those days. The expected prices are those of P1 in
    // the catalogue, 30.00 in promotion and 40.00 otherwise.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("holiday");
    QTest::addColumn<QString>("price");

    const auto at = [](const char *text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); };
    // 2025-03-10 is a Monday.
    QTest::newRow("inside the window") << at("2025-03-11T19:00:00") << "2025-03-10T18:00:00"
                                       << "2025-03-12T20:00:00" << 127 << false << "30.00";
    // One minute before the daily start on a day inside the validity: the dates alone are not
    // enough.
    QTest::newRow("before the daily window") << at("2025-03-11T17:59:00") << "2025-03-10T18:00:00"
                                             << "2025-03-12T20:00:00" << 127 << false << "40.00";
    // The mask 1 is Monday alone, and 2025-03-11 is a Tuesday, so the normal price is sent though
    // date and hour fit.
    QTest::newRow("day without the bit") << at("2025-03-11T19:00:00") << "2025-03-10T18:00:00"
                                         << "2025-03-12T20:00:00" << 1 << false << "40.00";
    QTest::newRow("after the validity") << at("2025-03-13T19:00:00") << "2025-03-10T18:00:00"
                                        << "2025-03-12T20:00:00" << 127 << false << "40.00";
    // Same moment and mask as the first row; the holiday alone turns the price back to normal.
    QTest::newRow("holiday") << at("2025-03-11T19:00:00") << "2025-03-10T18:00:00" << "2025-03-12T20:00:00" << 127
                             << true << "40.00";
    // When the start hour is later than the end hour the window runs into the night. At 23:30 the
    // promotion price is expected, and in the next row, at 01:00, the normal one.
    QTest::newRow("night window before midnight") << at("2025-03-11T23:30:00") << "2025-03-10T22:00:00"
                                                  << "2025-03-14T02:00:00" << 127 << false << "30.00";
    QTest::newRow("night window after midnight") << at("2025-03-12T01:00:00") << "2025-03-10T22:00:00"
                                                 << "2025-03-14T02:00:00" << 127 << false << "40.00";
}

void TestWebShop::happyHourPriceOfNow()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, mask);
    QFETCH(bool, holiday);
    QFETCH(QString, price);

    QVERIFY(m_db.clear({QStringLiteral("promocao"), QStringLiteral("feriado")}));
    // The promotion's own price is stored as 0, so a 30.00 in the request can only come from the
    // catalogue row of P1. Its two dates are stored as seconds since the epoch.
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, startDate, endDate, diaSemana, preco) "
                                     "values (1, 2, %1, %2, %3, 0)")
                          .arg(QDateTime::fromString(from, Qt::ISODate).toSecsSinceEpoch())
                          .arg(QDateTime::fromString(to, Qt::ISODate).toSecsSinceEpoch())
                          .arg(mask)));
    // Holidays are kept as day and month without a year, for example "11/03" for the rows of the
    // 11th.
    if (holiday)
        QVERIFY(m_db.exec(QStringLiteral("insert into feriado (data, descricao) values ('%1', 'x')")
                              .arg(now.date().toString(QStringLiteral("dd/MM")))));
    Clock::set(now);

    QSqlQueryModel model;
    // Fills the model with the running promotions and pushes the price of each. The model is used
    // again below, where a single row of it is pushed by its index.
    QVERIFY(Utility::atualHappyHourMX(kShop, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(bodyOf(m_server.requests().first()).value("preco").toString(), price);
    QCOMPARE(bodyOf(m_server.requests().first()).value("id").toString(), QStringLiteral("P1"));

    m_server.clearRequests();
    QVERIFY(Utility::atualHappyHourMXbyIndex(0, kShop, &model));
    QCOMPARE(bodyOf(m_server.requests().first()).value("preco").toString(), price);

    // Without the holidays the price of now is not known: nothing is sent.
    m_server.clearRequests();
    TestHelpers::HideTable semFeriados(QStringLiteral("feriado"));
    // If the table were still there, both calls below would find the holidays and push a price,
    // and the test would say nothing about the failure it is meant for.
    QVERIFY(semFeriados.ok());
    QVERIFY(!Utility::atualHappyHourMX(kShop, &model));
    QVERIFY(!Utility::atualHappyHourMXbyIndex(0, kShop, &model));
    QVERIFY(m_server.requests().isEmpty());
}

void TestWebShop::happyHourPushStopsAtTheFirstRefusal()
{
    QVERIFY(m_db.clear({QStringLiteral("promocao"), QStringLiteral("feriado")}));
    // Two promotions of type 2 and one of type 1. Only type 2 is read as a happy hour, so the
    // model ends with two rows.
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, startDate, endDate, diaSemana, preco) "
                                     "values (1, 2, 1, 2, 127, 0), (2, 2, 1, 2, 127, 0), (3, 1, 1, 2, 127, 0)")));
    m_server.setDefaultReply(json(R"({"status": false})"));
    QSqlQueryModel model;
    QVERIFY(!Utility::atualHappyHourMX(kShop, &model));
    QCOMPARE(model.rowCount(), 2); // the quantity promotion is no happy hour
    // The first refusal ends the loop, so the second row is not tried. updateStatusMX() behaves
    // differently and goes through its whole list.
    QCOMPARE(m_server.requests().size(), 1);
    // Without a shop id nothing is read or sent; a row that is not there is false.
    m_server.clearRequests();
    // The reply is still a refusal at this point; that nothing was sent is shown by the empty list
    // of requests checked after the next call.
    QVERIFY(!Utility::atualHappyHourMXbyIndex(0, 0, &model));
    m_server.setDefaultReply(json(R"({"status": true})"));
    // The model holds two rows, so index 5 does not exist. The server would accept now, which
    // makes the false come from the missing row and not from a reply.
    QVERIFY(!Utility::atualHappyHourMXbyIndex(5, kShop, &model));
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(m_db.clear({QStringLiteral("promocao")}));
    // With no promotion there is nothing that could be refused, so the result is true.
    QVERIFY(Utility::atualHappyHourMX(kShop, &model)); // none to push
}

void TestWebShop::menuReadersAskTheirPaths()
{
    m_server.setDefaultReply(json(R"([{"id_menu": 3, "item_menu": "Pizzas"}])"));
    QCOMPARE(Utility::lerMXMenu(kShop).array().size(), 1);
    Utility::lerMXComplemento(kShop);
    Utility::lerMXTipo(kShop);
    Utility::lerMXTamanho(kShop);
    // Without the two filters the segments stay in the path but empty, giving "/12//"; with them
    // it ends in "/12/3/5".
    Utility::lerMXMenuItens(12, QString(), QString());
    Utility::lerMXMenuItens(12, QStringLiteral("3"), QStringLiteral("5"));
    QStringList paths;
    for (const auto &r : m_server.requests()) {
        QCOMPARE(r.method, QByteArray("GET"));
        paths << QString::fromLatin1(r.path);
    }
    // The list follows the order of the calls above, so a reader that asks for the wrong path
    // shows up at its own position.
    QCOMPARE(paths, (QStringList{"/prj/api/itens/menu/7", "/prj/api/itens/complemento/7", "/prj/api/itens/lertipo/7",
                                 "/prj/api/itens/lertamanho/7", "/prj/api/itens/leritensmenu/12//",
                                 "/prj/api/itens/leritensmenu/12/3/5"}));
}

void TestWebShop::readersOfAnObjectGiveNoRows()
{
    m_server.setDefaultReply(json(R"({"status": true})"));
    // The service may answer with an object instead of a list. The array of such a document is
    // empty, so a caller looping over the rows simply finds none.
    QVERIFY(Utility::lerMXMenu(kShop).array().isEmpty());
    QVERIFY(Utility::lerMXTipo(kShop).array().isEmpty());
}

// ---- the service password ------------------------------------------------------------------

void TestWebShop::shippedPasswordIsUsedWithoutASetting()
{
    // init() leaves this key alone in this class, so it is removed here to make sure that the
    // default is what gets used.
    QSettings(InstallSettings::filePath(), QSettings::IniFormat).remove(QStringLiteral("moxaro/apiPassword"));
    Utility::apiNetworkGet(QStringLiteral("/api/orders/teste/"));
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(m_server.requests().first().headers.value("authorization"),
             QByteArray("Basic " + QByteArray("admin:VentanaBravo8142").toBase64()));
}

void TestWebShop::passwordSettingIsKeptScrambled()
{
    // A password written into the file by hand is used, and scrambled at once.
    InstallSettings::setValue(QStringLiteral("moxaro/apiPassword"), QStringLiteral("Outra Senha9"));
    TestHelpers::TraceRecorder trace;
    // This first request does three things: it reads the plain text from the file, signs the
    // request with it, and writes the scrambled form back. The stored value is therefore read only
    // after it.
    Utility::apiNetworkGet(QStringLiteral("/api/orders/teste/"));
    trace.stop();
    QCOMPARE(m_server.requests().first().headers.value("authorization"),
             QByteArray("Basic " + QByteArray("admin:Outra Senha9").toBase64()));
    QString stored = InstallSettings::value(QStringLiteral("moxaro/apiPassword")).toString();
    QVERIFY(!stored.contains(QLatin1String("Senha")));
    // Scrambling has to be reversible, because the password itself is needed again for the header
    // of the next request.
    QCOMPARE(SimpleCrypt::revealStored(stored), QStringLiteral("Outra Senha9"));
    for (const QString &line : trace.lines())
        QVERIFY2(!line.contains(QLatin1String("Outra Senha9")), qPrintable(line));

    // A password set through the program is stored scrambled right away, without waiting for a
    // request as the handwritten one does.
    ServiceApi::setAuthPassword(QStringLiteral("Nova Senha1"));
    stored = InstallSettings::value(QStringLiteral("moxaro/apiPassword")).toString();
    QVERIFY(!stored.contains(QLatin1String("Nova")));
    QCOMPARE(ServiceApi::authPassword(), QStringLiteral("Nova Senha1"));
    // Setting a null text brings the shipped password back, and leaves the setting in that state
    // for the tests that follow.
    ServiceApi::setAuthPassword(QString());
    QCOMPARE(ServiceApi::authPassword(), QStringLiteral("VentanaBravo8142"));
}

// ---- the older forms of the web-order fetch ---------------------------------------------

namespace {
// One line of the flat form, carrying its order's fields. Every order is
// worth 60,00 of items: one line of 60, or lines that make it.
QJsonObject flatLine(int order, const QString &code, int time, int tipo, const QString &apto = QStringLiteral("0"),
                     const QString &complemento = QStringLiteral("0"), const QString &preco = QStringLiteral("60"))
{
    // The amounts come in several forms: texts with a point or a comma, a whole number as text,
    // and a JSON number. Lines of one order with the same time belong to one product; tipo 0 is a
    // flavour and tipo 1 an add-on. A "0" in complemento or apto_num means that there is none.
    return QJsonObject{{"id_pedido", order}, {"data", 1700000000}, {"data_limite", 1700003600}, {"valor", "60.00"},
                       {"desconto", "5"}, {"taxa_entrega", 7}, {"troco_txt", "100,00"}, {"modo_pag", 3},
                       {"codcartao", ""}, {"info_final", "sem cebola"}, {"apto_num", apto}, {"referencia", "portão azul"},
                       {"complemento", complemento}, {"cpf", "12345678909"}, {"cidade", "SP"}, {"bairro", "Centro"},
                       {"numero", "10"}, {"rua", "Rua A"}, {"fone", "11999"}, {"nome_user", "Ana"},
                       {"id", code}, {"time", time}, {"tipo", tipo}, {"qty", 1}, {"info", ""}, {"preco", preco}};
}
} // namespace

void TestWebShop::olderFlatFormStoresEachOrderOnce()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto")}));
    // A half-and-half pizza with an add-on, then an order for an apartment
    // with a complement.
    // The pizza is priced by its dearer flavour (30) and the add-on (30).
    QJsonDocument doc(QJsonArray{flatLine(801, "P1", 5, 0, "0", "0", "30"), flatLine(801, "P2", 5, 0, "0", "0", "30"),
                                 flatLine(801, "P1", 5, 1, "0", "0", "30"), flatLine(802, "P1", 9, 0, "12", "Bloco B")});
    {
        // The orders are stored inside a transaction of the caller's, which is committed before
        // the counts below are read.
        Transaction t;
        // The 1 says that something new was stored; it is not a count, for two orders go in here.
        QCOMPARE(Utility::inserirMoxaroOrderApi(nullptr, kShop, &doc), 1);
        QVERIFY(t.commit());
    }
    // Four lines make two orders: the three with number 801 are gathered into one.
    QCOMPARE(scalar("select count(*) from pedido where user_entrada='MOXARO' and status=128").toInt(), 2);
    // The address text has fixed places divided by colons. The "0" complement leaves its place
    // empty, and the "0" apartment adds nothing to the reference.
    QCOMPARE(scalar("select obsfinal from pedido where correlationid='801'").toString(),
             QStringLiteral("Ana:11999:Rua A:10:Centro::portão azul:SP:::"));
    // The apartment has no place of its own, so 12 goes in front of the reference: "12 portão
    // azul".
    QCOMPARE(scalar("select obsfinal from pedido where correlationid='802'").toString(),
             QStringLiteral("Ana:11999:Rua A:10:Centro:Bloco B:12 portão azul:SP:::"));
    QCOMPARE(scalar("select cpf from pedido where correlationid='802'").toString(), QStringLiteral("12345678909"));
    // The service's payment code 3 is stored as 2, the shop's own code for a card in
    // modoPagto_data().
    QCOMPARE(scalar("select pagamento from pedido where correlationid='801'").toInt(), 2);
    // fracao holds the number of flavours. Two lines of tipo 0 share the time 5, so the count is
    // 2, and the add-on gets the same value as the flavours it belongs to.
    QCOMPARE(scalar("select count(*) from pedido_detalhe d join pedido p on p.id_pedido=d.id_pedido"
                    " where p.correlationid='801' and d.fracao=2").toInt(), 3);
    QCOMPARE(scalar("select count(*) from pedido_detalhe d join pedido p on p.id_pedido=d.id_pedido"
                    " where p.correlationid='802' and d.fracao=1").toInt(), 1);
    // 60 - 5 + 7, with the change as typed with a comma.
    QCOMPARE(scalar("select count(*) from formapagto where valor=62 and troco=100 and modopagto=2").toInt(), 2);

    // Fetched again (the broker and the periodic check close together).
    QCOMPARE(Utility::inserirMoxaroOrderApi(nullptr, kShop, &doc), 0);
    // The second pass recognises the orders by their number and adds neither headers nor lines, so
    // the counts stay at two orders and 3 + 1 = 4 lines.
    QCOMPARE(scalar("select count(*) from pedido").toInt(), 2);
    QCOMPARE(scalar("select count(*) from pedido_detalhe").toInt(), 4);
}

void TestWebShop::olderFlatFormWithAnUnknownCode()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto")}));
    // Both globals report the last refused order. They are cleared first so that the values
    // checked below come from this call.
    ifood_error = 0;
    errorMXPedido = 0;
    QJsonDocument doc(QJsonArray{flatLine(811, "P1", 1, 0), flatLine(812, "P1", 2, 0, "0", "0", "30"),
                                 flatLine(812, "ZZ", 2, 1, "0", "0", "30"), flatLine(813, "P2", 3, 0)});
    // Order 812 has one good line and one with the unknown code ZZ. The whole order is left out,
    // while the ones before and after it are stored, and the result is still 1.
    QCOMPARE(Utility::inserirMoxaroOrderApi(nullptr, kShop, &doc), 1);
    QCOMPARE(scalar("select count(*) from pedido where correlationid in ('811','813')").toInt(), 2);
    QCOMPARE(scalar("select count(*) from pedido where correlationid='812'").toInt(), 0);
    // One line each for 811 and 813. A third would mean that the good line of 812 had been stored
    // without its order.
    QCOMPARE(scalar("select count(*) from pedido_detalhe").toInt(), 2);
    QCOMPARE(scalar("select count(*) from formapagto").toInt(), 2);
    // The refused order is named here so that the operator can be told which one failed.
    QCOMPARE(errorMXPedido, 812);
    QCOMPARE(ifood_error, 4);
    ifood_error = 0;
    errorMXPedido = 0;
    // An empty list gives 1, unlike a list of orders that are already stored, which gives 0.
    QJsonDocument empty(QJsonArray{});
    QCOMPARE(Utility::inserirMoxaroOrderApi(nullptr, kShop, &empty), 1);
}

void TestWebShop::olderFetchesAndCustomerLookUp()
{
    m_server.setDefaultReply(json(R"([{"id_pedido": 1}])"));
    QCOMPARE(Utility::lerAPIMX_NewOrder(kShop).array().size(), 1);
    QCOMPARE(Utility::lerAPIMX_NewOrderV2(kShop).array().size(), 1);
    m_server.setDefaultReply(json(R"([{"nome_user": "Velho", "cpf": "1"},
        {"nome_user": "Ana", "fone": "11999", "rua": "Rua A", "numero": "10", "bairro": "Centro",
         "complemento": "0", "referencia": "praça", "apto_num": "31", "cidade": "SP", "cpf": "12345678909"}])"));
    QString cpf;
    // The answer lists two records and the second one, Ana, is used. The text has the same places
    // as the address of a stored order, with apartment 31 in front of the reference and the "0"
    // complement left empty.
    QCOMPARE(Utility::LerMXApi_Cliente(55, 2, &cpf), QStringLiteral("Ana:11999:Rua A:10:Centro::31 praça:SP:::"));
    QCOMPARE(cpf, QStringLiteral("12345678909"));
    QStringList paths;
    for (const auto &r : m_server.requests())
        paths << QString::fromLatin1(r.path);
    QCOMPARE(paths, (QStringList{"/prj/api/orders/openorders/7", "/prj/api/orders/openordersV2/7",
                                 "/prj/api/orders/userorder/55/2"}));

    // No answer: nothing, and the CPF is left alone.
    m_server.setDefaultReply(FakeHttpServer::Reply{500, "{}", "application/json", false, false, {}});
    // A recognisable value, so the check below can tell an untouched argument from one that was
    // emptied.
    cpf = QStringLiteral("antes");
    QCOMPARE(Utility::LerMXApi_Cliente(55, 2, &cpf), QString());
    QCOMPARE(cpf, QStringLiteral("antes"));
    QVERIFY(Utility::lerAPIMX_NewOrder(kShop).array().isEmpty());
}

// ---- web orders checked at the door -----------------------------------------------------------

namespace {
// A web order of P1 x 2 at 20,00 and 5,00 of delivery.
QJsonObject webOrder(int id, const QJsonArray &itens = {})
{
    // The valor must equal the sum of the lines, here 2 x 20,00 = 40,00, or the order is refused;
    // tests that pass other lines have to adjust it. With the delivery the customer pays 45,00.
    const QJsonObject pedido{{"id", id}, {"data", 1700000000}, {"data_limite", 1700003600}, {"valor", "40.00"},
                             {"desconto", 0}, {"taxa_entrega", "5.00"}, {"troco_txt", "50,00"}, {"modo_pag", 1},
                             {"codcartao", ""}, {"info_final", ""}};
    const QJsonObject usuario{{"nome_user", "Ana"}, {"fone", "11999"}, {"rua", "Rua A"}, {"numero", "10"},
                              {"bairro", "Centro"}, {"cidade", "SP"}, {"cep", "01000000"}, {"cpf", ""}, {"mesa", 0}};
    // An empty list stands for the usual line, so an order without items cannot be asked for
    // through this argument. The "no items" row puts its empty list into the finished order
    // instead.
    const QJsonArray linhas = !itens.isEmpty()
        ? itens
        : QJsonArray{QJsonObject{{"id", "P1"}, {"qty", 2}, {"time", 1}, {"tipo", 0}, {"info", ""}, {"preco", "20.00"}}};
    return QJsonObject{{"pedido", pedido}, {"usuario", usuario}, {"itens", linhas}};
}

// The price is a QJsonValue so that a test can send it as a number or as a text. Lines given the
// same time belong to one product, with tipo 0 for a flavour and 1 for what is added to it.
QJsonObject webLine(const QString &code, int time, int tipo, const QJsonValue &preco, int qty = 1)
{
    return QJsonObject{{"id", code}, {"qty", qty}, {"time", time}, {"tipo", tipo}, {"info", ""}, {"preco", preco}};
}
} // namespace

void TestWebShop::badWebOrdersAreRefused_data()
{
    // Where the bad value goes in the second order of the batch: "pedido"
    // (a key of the order), "item" (a key of its line), "itens" (the list
    // itself) or "seguinte" (a line of a further element of the same order).
    QTest::addColumn<QString>("onde");
    // Empty for the "itens" rows, where the whole list is replaced and no key is needed.
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QJsonValue>("valor");
    // A part of the reason expected in pedido_recusado; the test looks for it inside the stored
    // text.
    QTest::addColumn<QString>("motivo");

    const QString naoValor = QStringLiteral("não é um valor em reais");
    const QString quantidade = QStringLiteral("a quantidade deve ser um número inteiro de 1 a 10.000");
    QTest::newRow("valor abc") << "pedido" << "valor" << QJsonValue("abc") << naoValor;
    QTest::newRow("valor empty") << "pedido" << "valor" << QJsonValue("") << naoValor;
    // The exponent form is refused as a text, but the same value as a JSON number in the next row
    // is a readable amount and fails later, against the sum of the items.
    QTest::newRow("valor 1e9 as text") << "pedido" << "valor" << QJsonValue("1e9") << naoValor;
    QTest::newRow("valor 1e9") << "pedido" << "valor" << QJsonValue(1e9) << "não confere com a soma dos itens";
    // A thousandth is not rounded away: an amount with a part smaller than a centavo is refused.
    QTest::newRow("valor 0,001") << "pedido" << "valor" << QJsonValue("0,001") << "fração de centavo";
    QTest::newRow("valor -5") << "pedido" << "valor" << QJsonValue("-5") << "valor negativo";
    QTest::newRow("valor true") << "pedido" << "valor" << QJsonValue(true) << naoValor;
    // Undefined is a signal to the test to remove the key, since JSON has no way to write such a
    // value.
    QTest::newRow("valor missing") << "pedido" << "valor" << QJsonValue(QJsonValue::Undefined) << "não veio";
    // A difference of ten centavos is enough, and the reason shows both amounts so that the
    // operator can compare them.
    QTest::newRow("valor of other items") << "pedido" << "valor" << QJsonValue("39.90")
                                          << "\"valor\" (R$ 39,90) não confere com a soma dos itens (R$ 40,00)";
    QTest::newRow("delivery -5") << "pedido" << "taxa_entrega" << QJsonValue(-5) << "valor negativo";
    // One centavo more than the 45,00 of items and delivery together.
    QTest::newRow("discount past the order") << "pedido" << "desconto" << QJsonValue("45.01") << "é maior que o valor";
    QTest::newRow("change abc") << "pedido" << "troco_txt" << QJsonValue("abc") << naoValor;
    QTest::newRow("items a text") << "itens" << "" << QJsonValue("P1") << "não é uma lista";
    QTest::newRow("no items") << "itens" << "" << QJsonValue(QJsonArray()) << "não tem itens";
    QTest::newRow("qty abc") << "item" << "qty" << QJsonValue("abc") << quantidade;
    QTest::newRow("qty -3") << "item" << "qty" << QJsonValue(-3) << quantidade;
    // A whole number, but above the limit of 10.000; the 1.5 in the next row is within the range
    // but not whole. Both give the same reason.
    QTest::newRow("qty 1e9") << "item" << "qty" << QJsonValue(1e9) << quantidade;
    QTest::newRow("qty 1.5") << "item" << "qty" << QJsonValue(1.5) << quantidade;
    QTest::newRow("preco -20") << "item" << "preco" << QJsonValue(-20) << "valor negativo";
    QTest::newRow("preco abc") << "item" << "preco" << QJsonValue("abc") << naoValor;
    // A price for one unit has an upper limit of its own, so this is caught as too high and not as
    // a wrong sum.
    QTest::newRow("preco 1e9") << "item" << "preco" << QJsonValue(1e9) << "acima do limite";
    // The first element of the order is good and the second is bad. It checks that the later
    // element spoils the order as a whole.
    QTest::newRow("bad line further down") << "seguinte" << "qty" << QJsonValue(-3) << quantidade;
    QTest::newRow("code not in the menu") << "item" << "id" << QJsonValue("ZZ") << "não está no cardápio";
}

void TestWebShop::badWebOrdersAreRefused()
{
    QFETCH(QString, onde);
    QFETCH(QString, chave);
    QFETCH(QJsonValue, valor);
    QFETCH(QString, motivo);

    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("pedido_recusado")}));
    ifood_error = 0;
    errorMXPedido = 0;
    // Starts as a good order, so the single value changed below is the only reason for a refusal.
    QJsonObject bad = webOrder(972);
    QJsonArray extra; // a further element of order 972
    // toObject() returns a copy, so the changed object has to be written back into the order.
    if (onde == QLatin1String("pedido")) {
        QJsonObject pedido = bad["pedido"].toObject();
        if (valor.isUndefined())
            pedido.remove(chave);
        else
            pedido[chave] = valor;
        bad["pedido"] = pedido;
    } else if (onde == QLatin1String("itens")) {
        bad["itens"] = valor;
    } else {
        // The line goes at 40,00 in one element, or 20,00 in each of two.
        QJsonObject line = webLine(QStringLiteral("P1"), 1, 0, "20.00", onde == QLatin1String("item") ? 2 : 1);
        line[chave] = valor;
        if (onde == QLatin1String("item")) {
            bad["itens"] = QJsonArray{line};
        } else {
            // The order is spread over two elements with the same number, each with one P1 at
            // 20,00, which together match its valor of 40,00. The bad line sits in the second
            // element.
            bad["itens"] = QJsonArray{webLine(QStringLiteral("P1"), 1, 0, "20.00")};
            QJsonObject more = webOrder(972, QJsonArray{line});
            extra.append(more);
        }
    }
    // The bad order stands between two good ones, which shows that a refusal does not stop those
    // after it.
    QJsonArray batch{webOrder(971), bad};
    for (const QJsonValue &e : extra)
        batch.append(e);
    batch.append(webOrder(973, QJsonArray{webLine(QStringLiteral("P2"), 2, 0, 33.33)}));
    // The price of 33,33 does not match the 40,00 that webOrder() writes, so the valor is
    // corrected on copies and stored back. Otherwise 973 would be refused as well.
    QJsonObject last = batch.last().toObject();
    QJsonObject lastPedido = last["pedido"].toObject();
    lastPedido["valor"] = 33.33;
    last["pedido"] = lastPedido;
    batch[batch.size() - 1] = last;
    QJsonDocument doc(batch);

    // Starts at a value that no count can have, to prove that the call fills it in.
    int naLoja = -1;
    QCOMPARE(Utility::inserirMoxaroOrderApiV2(nullptr, kShop, &doc, &naLoja), 1);
    // Counts the orders of the list that are in the shop, whether stored now or before: 971 and
    // 973. It is 2 again on the second call, where nothing new is stored.
    QCOMPARE(naLoja, 2);
    // The good ones go in whole, with the money they carried.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where correlationid in ('971','973')")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where correlationid='972'")), 0);
    // Reads prices as whole centavos with their quantity, so "971:2000x2" is two units at 20,00.
    // Integers avoid comparing decimals as floating point.
    QCOMPARE(scalar(QStringLiteral("select group_concat(concat(p.correlationid, ':', cast(round(d.preco*100) as signed),"
                                   " 'x', cast(d.qtde as signed)) order by p.correlationid) from pedido_detalhe d"
                                   " join pedido p using (id_pedido)"))
                 .toString(),
             QStringLiteral("971:2000x2,973:3333x1"));
    // What is paid includes the delivery of 5,00: 4000 + 500 = 4500 and 3333 + 500 = 3833.
    QCOMPARE(scalar(QStringLiteral("select group_concat(cast(round(f.valor*100) as signed) order by p.correlationid)"
                                   " from formapagto f join pedido p using (id_pedido)"))
                 .toString(),
             QStringLiteral("4500,3833"));
    // Looks for lines without an order, which would be left over if the refused order had been
    // stored in part.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe d left join pedido p using (id_pedido)"
                                  " where p.id_pedido is null")),
             0);

    // The refused one is kept for the operator, with its reason and as it came.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_recusado")), 1);
    const QString razao =
        scalar(QStringLiteral("select motivo from pedido_recusado where canal='MOXARO' and id_externo='972'")).toString();
    QVERIFY2(razao.contains(motivo), qPrintable(razao));
    QVERIFY(scalar(QStringLiteral("select conteudo from pedido_recusado")).toString().contains(QLatin1String("972")));
    QCOMPARE(ifood_error, 4);
    QCOMPARE(errorMXPedido, 972);

    // The service lists the same orders again: nothing more is stored and
    // the refusal, told once, is not raised again.
    ifood_error = 0;
    errorMXPedido = 0;
    // The result 0 means nothing new. Together with the two globals staying at 0 it lets the
    // periodic check run again and again without another alarm.
    QCOMPARE(Utility::inserirMoxaroOrderApiV2(nullptr, kShop, &doc, &naLoja), 0);
    QCOMPARE(naLoja, 2);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_recusado")), 1);
    QCOMPARE(ifood_error, 0);
    QCOMPARE(errorMXPedido, 0);
}

void TestWebShop::itemsTotalReadings_data()
{
    // Flavours of 20 and 30 with a border of 5, all of one product group.
    QTest::addColumn<QJsonValue>("valor");
    // The service may price a half-and-half pizza in more than one way, so the sum of the items is
    // tried against several readings and one match is enough.
    QTest::addColumn<bool>("aceito");
    // The dearer flavour at 30 plus the border: 30 + 5 = 35.
    QTest::newRow("by the dearer flavour") << QJsonValue("35.00") << true;
    // The average of the flavours plus the border: (20 + 30) / 2 + 5 = 30.
    QTest::newRow("by the flavours' average") << QJsonValue(30) << true;
    // Both flavour prices taken as shares of the pizza and added up: 20 + 30 + 5 = 55.
    QTest::newRow("each flavour its share") << QJsonValue("55,00") << true;
    // One centavo away from the 35,00 reading is still accepted, which leaves room for rounding on
    // the service's side.
    QTest::newRow("within a centavo") << QJsonValue("35.01") << true;
    // Lies between the readings 35 and 55 without matching either; falling inside the range is not
    // enough.
    QTest::newRow("none of them") << QJsonValue("45.00") << false;
    QTest::newRow("nothing") << QJsonValue(0) << false;
}

void TestWebShop::itemsTotalReadings()
{
    QFETCH(QJsonValue, valor);
    QFETCH(bool, aceito);
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("pedido_recusado")}));
    // The three lines share the time 4, which makes them one pizza; the tipo 1 line is the border.
    // Numbers and texts are mixed among the prices.
    QJsonObject o = webOrder(981, QJsonArray{webLine(QStringLiteral("P1"), 4, 0, 20), webLine(QStringLiteral("P2"), 4, 0, "30"),
                                             webLine(QStringLiteral("P2"), 4, 1, "5.00")});
    QJsonObject pedido = o["pedido"].toObject();
    pedido["valor"] = valor;
    o["pedido"] = pedido;
    QJsonDocument doc(QJsonArray{o});
    QCOMPARE(Utility::inserirMoxaroOrderApiV2(nullptr, kShop, &doc), aceito ? 1 : 0);
    // An accepted pizza leaves three lines, and the border carries the flavour count of 2 as well.
    // A refused one leaves none and a row in pedido_recusado instead.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where fracao=2")), aceito ? 3 : 0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_recusado where id_externo='981'")), aceito ? 0 : 1);
}

// ---- web-order address text ---------------------------------------------------------------

void TestWebShop::colonsInsideValuesKeepTheFields()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto")}));
    const QByteArray batch = R"([{"pedido": {"id": 901, "data": 1700000000, "data_limite": 1700003600,
        "valor": "40", "desconto": 0, "taxa_entrega": 5, "troco_txt": "0", "info_final": "tocar: 2 vezes",
        "modo_pag": 1, "codcartao": ""},
        "usuario": {"nome_user": "Ana", "fone": "11 9999", "rua": "Rua A", "numero": "10", "bairro": "Centro",
                    "complemento": "Bloco: B", "referencia": "perto: praça", "cidade": "SP", "cep": "01000000",
                    "cpf": "", "mesa": 0},
        "itens": [{"id": "P1", "qty": 1, "time": 1, "tipo": 0, "info": "", "preco": "40"}]}])";
    QJsonDocument doc = QJsonDocument::fromJson(batch);
    QVERIFY(doc.isArray());
    QCOMPARE(Utility::inserirMoxaroOrderApiV2(nullptr, kShop, &doc), 1);
    // obsfinal is one text divided by colons, so a colon typed by the customer would push the
    // later fields one place on. It is stored as a point instead.
    const QStringList fields = scalar(QStringLiteral("select obsfinal from pedido where correlationid='901'"))
                                   .toString()
                                   .split(QLatin1Char(':'));
    // The number of places is fixed at 14. This order has three values with a colon inside, so
    // unreplaced they would give 17.
    QCOMPARE(fields.size(), 14);
    QCOMPARE(fields.at(5), QStringLiteral("Bloco. B"));
    QCOMPARE(fields.at(6), QStringLiteral("perto. praça"));
    // The post code comes after the complement and the reference, so finding it at its place shows
    // that neither of them shifted the rest.
    QCOMPARE(fields.at(12), QStringLiteral("01000000"));
    // The final remark is the last place, index 13.
    QCOMPARE(Utility::getfromList(13, fields), QStringLiteral("tocar. 2 vezes"));
    // The customer record itself is kept as it came.
    QVERIFY(scalar(QStringLiteral("select dadosUser from pedido where correlationid='901'"))
                .toString()
                .contains(QLatin1String("Bloco: B")));
}

// ---- web-order amounts ---------------------------------------------------------------------

void TestWebShop::webOrderAmountsToTheCent_data()
{
    // How the service writes each amount: a JSON number, or a text with a
    // point or a decimal comma.
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QJsonValue>("desconto");
    QTest::addColumn<QJsonValue>("taxa");
    QTest::addColumn<QJsonValue>("troco");
    QTest::addColumn<QJsonValue>("precoA");
    QTest::addColumn<QJsonValue>("precoB");
    // The two expected columns are in centavos. The other amounts are the same in each row and are
    // written out in the test itself.
    QTest::addColumn<qint64>("descontoCentavos");
    QTest::addColumn<qint64>("trocoCentavos");

    // 0,10 x 3 + 33,33 = 33,63 of items, 7,90 of delivery.
    QTest::newRow("numbers") << QJsonValue(33.63) << QJsonValue(0) << QJsonValue(7.9) << QJsonValue(50)
                             << QJsonValue(0.1) << QJsonValue(33.33) << qint64(0) << qint64(5000);
    // The same order as above written as texts, now with a discount of three centavos.
    QTest::newRow("texts with a point") << QJsonValue("33.63") << QJsonValue("0.03") << QJsonValue("7.90")
                                        << QJsonValue("50.00") << QJsonValue("0.10") << QJsonValue("33.33")
                                        << qint64(3) << qint64(5000);
    // In "1.000,00" the point groups the thousands and the comma marks the decimals, so the change
    // is 100000 centavos and not 100.
    QTest::newRow("texts with a comma") << QJsonValue("33,63") << QJsonValue("0,03") << QJsonValue("7,90")
                                        << QJsonValue("1.000,00") << QJsonValue("0,10") << QJsonValue("33,33")
                                        << qint64(3) << qint64(100000);
    // A discount close to the whole order: 33,63 - 33,33 + 7,90 leaves 8,20 to pay.
    QTest::newRow("discount of 33,33") << QJsonValue("33.63") << QJsonValue(33.33) << QJsonValue(7.9)
                                       << QJsonValue("0") << QJsonValue("0.1") << QJsonValue("33.33")
                                       << qint64(3333) << qint64(0);
}

void TestWebShop::webOrderAmountsToTheCent()
{
    QFETCH(QJsonValue, valor);
    QFETCH(QJsonValue, desconto);
    QFETCH(QJsonValue, taxa);
    QFETCH(QJsonValue, troco);
    QFETCH(QJsonValue, precoA);
    QFETCH(QJsonValue, precoB);
    QFETCH(qint64, descontoCentavos);
    QFETCH(qint64, trocoCentavos);

    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto")}));
    const QJsonObject pedido{{"id", 951}, {"data", 1700000000}, {"data_limite", 1700003600}, {"valor", valor},
                             {"desconto", desconto}, {"taxa_entrega", taxa}, {"troco_txt", troco}, {"modo_pag", 1},
                             {"codcartao", ""}};
    const QJsonObject usuario{{"nome_user", "Ana"}, {"fone", "11999"}, {"rua", "Rua A"}, {"numero", "10"},
                              {"bairro", "Centro"}, {"cidade", "SP"}, {"cep", "01000000"}, {"cpf", ""}, {"mesa", 0}};
    const QJsonArray itens{QJsonObject{{"id", "P1"}, {"qty", 3}, {"time", 1}, {"tipo", 0}, {"info", ""}, {"preco", precoA}},
                           QJsonObject{{"id", "P2"}, {"qty", 1}, {"time", 2}, {"tipo", 0}, {"info", ""}, {"preco", precoB}}};
    QJsonDocument doc(QJsonArray{QJsonObject{{"pedido", pedido}, {"usuario", usuario}, {"itens", itens}}});
    {
        Transaction t;
        QCOMPARE(Utility::inserirMoxaroOrderApiV2(nullptr, kShop, &doc), 1);
        QVERIFY(t.commit());
    }
    // The queries round to whole centavos in the database, so the comparisons are between integers
    // and a tiny error in a decimal cannot hide or cause a difference.
    const auto centavos = [](const char *sql) { return scalar(QString::fromLatin1(sql)).toLongLong(); };
    QCOMPARE(centavos("select cast(round(total*100) as signed) from pedido where correlationid='951'"), qint64(3363));
    QCOMPARE(centavos("select cast(round(entrega*100) as signed) from pedido where correlationid='951'"), qint64(790));
    QCOMPARE(centavos("select cast(round(desconto*100) as signed) from pedido where correlationid='951'"),
             descontoCentavos);
    QCOMPARE(centavos("select cast(round(troco*100) as signed) from pedido where correlationid='951'"), trocoCentavos);
    // Read in the order of insertion: three units at 10 centavos, then one at 3333.
    QCOMPARE(scalar(QStringLiteral("select group_concat(concat(cast(round(preco*100) as signed), 'x', cast(qtde as signed)) "
                                   "order by id_pedidodetalhe) from pedido_detalhe"))
                 .toString(),
             QStringLiteral("10x3,3333x1"));
    // The stored lines must add up to the stored total: 3 x 10 + 3333 = 3363.
    QCOMPARE(centavos("select cast(sum(round(preco*100) * qtde) as signed) from pedido_detalhe"), qint64(3363));
    // Paid: the items less the discount plus the delivery, with the change.
    QCOMPARE(centavos("select cast(round(valor*100) as signed) from formapagto"), 3363 - descontoCentavos + 790);
    QCOMPARE(centavos("select cast(round(troco*100) as signed) from formapagto"), trocoCentavos);
}

// ---- batch stock consumption --------------------------------------------------------------

void TestWebShop::batchConsumesEachLineOnce()
{
    // The stock, the recipes and the consumption reports are emptied together, because the batch
    // reads or writes each of them and the counts below start from zero.
    QVERIFY(m_db.clear({QStringLiteral("estoque"), QStringLiteral("consumivel"), QStringLiteral("quant_ingrediente"),
                        QStringLiteral("relacaoconsumiveis"), QStringLiteral("relatorio_itens"),
                        QStringLiteral("relatorio_ingredientes"), QStringLiteral("pedido_detalhe")}));
    // Mussarela (menu entry 11) has stock 10 and a recipe of 0.3 of cheese
    // (entry 3, package of 1, stock 5).
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into estoque (id_estoque, id_preco, quant) values (1, 1, 10), (3, 3, 5);\n"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 3, 1);\n"
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 0.3);\n"
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (1, 1);\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) values (1, 11, 1000, 1, 40, 1)")));
    // The clock is fixed at 5000, later than the sales at 1000 but far earlier than the service's
    // 99999999, so the two kinds of line can be told apart.
    Clock::set(QDateTime::fromSecsSinceEpoch(5000));
    Utility::atualizaItens(nullptr);
    // One pizza sold from a stock of 10.
    QCOMPARE(scalar(QStringLiteral("select quant from estoque where id_estoque=1")).toDouble(), 9.0);
    QCOMPARE(count(QStringLiteral("select count(*) from relatorio_itens")), 1);

    // Two lines of the same second as the last one, one of them with a flavour
    // count of 0, and a service line whose "time" is the service's own
    // (far ahead of the clock).
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) values "
        "(2, 11, 1000, 2, 40, 2), (2, 11, 1000, 1, 40, 0), (3, 11, 99999999, 1, 40, 1)")));
    Utility::atualizaItens(nullptr);
    // Each line takes its quantity divided by its flavour count, and a count of 0 is treated as 1:
    // 2/2 + 1 + 1 = 3, so 9 - 3 = 6.
    QCOMPARE(scalar(QStringLiteral("select quant from estoque where id_estoque=1")).toDouble(), 6.0);
    // Four pizzas have been counted over both runs, each with 0.3 of cheese: 5 - 4 x 0.3 = 3.8.
    // The rounding in the query removes the noise of the decimals.
    QCOMPARE(scalar(QStringLiteral("select round(quant, 3) from estoque where id_estoque=3")).toDouble(), 3.8);
    // One row from the first run and three from the second; lines are not merged, although they
    // sell the same product.
    QCOMPARE(count(QStringLiteral("select count(*) from relatorio_itens")), 4);
    QCOMPARE(count(QStringLiteral("select count(*) from relatorio_ingredientes")), 4);
    // The batch's time is its newest sale, not the service's "time".
    QCOMPARE(count(QStringLiteral("select count(*) from relatorio_itens where horaitem=1000")), 4);
    // The consumido mark, not the time of a line, decides what is still to be counted. That is how
    // lines with the same second as an earlier run are picked up.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where consumido=0")), 0);

    // Run again: nothing is taken twice.
    Utility::atualizaItens(nullptr);
    QCOMPARE(scalar(QStringLiteral("select quant from estoque where id_estoque=1")).toDouble(), 6.0);
    QCOMPARE(count(QStringLiteral("select count(*) from relatorio_itens")), 4);

    // A batch of service lines alone is counted at the moment it runs.
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) "
                                     "values (4, 12, 99999999, 1, 42, 1)")));
    Utility::atualizaItens(nullptr);
    // Entry 12 stands for price 2. With no sale time of the shop's own in the batch, the fixed
    // clock value 5000 is used.
    QCOMPARE(count(QStringLiteral("select count(*) from relatorio_itens where horaitem=5000 and id_preco=2")), 1);
}

void TestWebShop::batchCostUsesThePackageSize()
{
    QVERIFY(m_db.clear({QStringLiteral("estoque"), QStringLiteral("consumivel"), QStringLiteral("quant_ingrediente"),
                        QStringLiteral("relacaoconsumiveis"), QStringLiteral("relatorio_itens"),
                        QStringLiteral("relatorio_ingredientes"), QStringLiteral("pedido_detalhe")}));
    // A pizza takes 0.25 of a 5 kg cheese package (R$ 50) and 0.5 of flour
    // whose package size is not set yet.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into estoque (id_estoque, id_preco, quant) values (3, 3, 10), (4, 4, 10);\n"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 3, 5), (2, 4, 0);\n"
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 0.25), (2, 2, 0.5);\n"
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (1, 1), (1, 2);\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) values (1, 11, 1000, 2, 40, 1)")));
    Utility::atualizaItens(nullptr);
    // The cost is the share of the package used: 2 pizzas x 0.25 = 0.5 of a package of 5 at R$ 50,
    // so 0.5 / 5 x 50 = 5.
    QCOMPARE(scalar(QStringLiteral("select preco from relatorio_ingredientes where id_consumivel=1")).toDouble(), 5.0);
    // A package size of 0 cannot be divided by, so the cost is 0, while the quantity is still
    // reported in full: 2 x 0.5 = 1.
    QCOMPARE(scalar(QStringLiteral("select preco from relatorio_ingredientes where id_consumivel=2")).toDouble(), 0.0);
    QCOMPARE(scalar(QStringLiteral("select qtde_item from relatorio_ingredientes where id_consumivel=2")).toDouble(), 1.0);
    // The item report holds the amount of the whole line, 2 x 40, and not the unit price.
    QCOMPARE(scalar(QStringLiteral("select preco from relatorio_itens")).toDouble(), 80.0);
}

void TestWebShop::refusedBatchLeavesEverything()
{
    QVERIFY(m_db.clear({QStringLiteral("estoque"), QStringLiteral("consumivel"), QStringLiteral("quant_ingrediente"),
                        QStringLiteral("relacaoconsumiveis"), QStringLiteral("relatorio_itens"),
                        QStringLiteral("relatorio_ingredientes"), QStringLiteral("pedido_detalhe")}));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into estoque (id_estoque, id_preco, quant) values (1, 1, 10), (3, 3, 5);\n"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 3, 1);\n"
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 1);\n"
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (1, 1);\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) values (1, 11, 1000, 1, 40, 1)")));
    {
        // Inserts into the ingredient report are refused while this object lives, which makes the
        // batch fail in the middle of its work. The block ends before the second run, so that one
        // can succeed.
        TestHelpers::RefuseWrites refuse(QStringLiteral("relatorio_ingredientes"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        Utility::atualizaItens(nullptr);
        // Stock, item report and mark have to be undone together. Stock taken while the line stays
        // unmarked would be taken a second time at the next run.
        QCOMPARE(scalar(QStringLiteral("select quant from estoque where id_estoque=1")).toDouble(), 10.0);
        QCOMPARE(count(QStringLiteral("select count(*) from relatorio_itens")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where consumido=0")), 1);
    }
    // Taken at the next run.
    Utility::atualizaItens(nullptr);
    // One pizza with 1 of cheese from a stock of 5: taken once, although the batch ran twice.
    QCOMPARE(scalar(QStringLiteral("select quant from estoque where id_estoque=3")).toDouble(), 4.0);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where consumido=0")), 0);
}

void TestWebShop::upgradedShopKeepsWhatWasConsumedByTime()
{
    // A shop whose earlier build counted consumption by line time: the lines
    // up to its last count stay consumed, the later ones are given back.
    QVERIFY(m_db.clear({QStringLiteral("relatorio_itens"), QStringLiteral("pedido_detalhe")}));
    // Rebuilds the older state: the column and its key are dropped and the upgrade steps 520 to
    // 523 are forgotten, so that apply() runs them again. The last row written to the report is
    // the one of 1500, not the higher time 2000, and it is the one that sets the limit.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into relatorio_itens (horaitem, id_preco, preco, qtde) values (2000, 1, 40, 1), (1500, 1, 40, 1);\n"
        "alter table pedido_detalhe drop key consumido;\n"
        "alter table pedido_detalhe drop column consumido;\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde) values (1, 11, 1400, 1), (1, 11, 1500, 1),"
        " (1, 11, 1600, 1);\n"
        "delete from atualizacao where numero in (520, 521, 522, 523)")));
    // Collects the message boxes, and the count of 0 shows that the upgrade finished without
    // showing one.
    MessageRecorder boxes;
    SchemaUpgrade::apply(nullptr);
    QCOMPARE(boxes.count(), 0);
    // The lines of 1400 and 1500 are taken as counted, with the limit itself included, and 1600 is
    // given back to the batch.
    QCOMPARE(TestHelpers::column(QStringLiteral("select hora from pedido_detalhe where consumido=0 order by hora")),
             (QStringList{"1600"}));
    // New lines wait for the batch.
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde) values (2, 11, 100, 1)")));
    // The new line has the time 100, long before the limit, and still waits. After the upgrade the
    // mark counts and the time no longer does.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where consumido=0")), 2);
    // Upgraded again: nothing changes.
    SchemaUpgrade::apply(nullptr);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido_detalhe where consumido=0")), 2);
}

// ---- Telegram reports ----------------------------------------------------------------------

void TestWebShop::seedReportRows(int n)
{
    QVERIFY(m_db.clear({QStringLiteral("relatorio_ingredientes"), QStringLiteral("consumivel")}));
    QStringList consumiveis;
    QStringList linhas;
    QStringList items;
    QStringList precos;
    for (int i = 0; i < n; ++i) {
        // The number is padded to two digits, giving "Insumo 01", so that the names sort as text
        // in the same order as their numbers.
        items << QStringLiteral("(%1, 2, 'Insumo %2')").arg(100 + i).arg(i + 1, 2, 10, QLatin1Char('0'));
        precos << QStringLiteral("(%1, %1, 2, 8)").arg(100 + i);
        consumiveis << QStringLiteral("(%1, %2, 5)").arg(i + 1).arg(100 + i);
        linhas << QStringLiteral("(1000, %1, 1, 0.5)").arg(i + 1);
    }
    // Removes the ingredients of an earlier call by their id range, before rows with the same ids
    // are inserted again.
    QVERIFY(m_db.exec(QStringLiteral("delete from item where id_item>=100;\ndelete from preco where id_preco>=100")));
    // With no rows the lists are empty, and an insert without values would not be valid SQL.
    if (n == 0)
        return;
    QVERIFY(m_db.exec(QStringLiteral("insert into item (id_item, id_tipo, item_nome) values %1;\n"
                                     "insert into preco (id_preco, id_item, id_tamanho, preco) values %2;\n"
                                     "insert into consumivel (id_consumivel, id_precoitem, embalagem) values %3;\n"
                                     "insert into relatorio_ingredientes (hora, id_consumivel, preco, qtde_item) values %4")
                          .arg(items.join(','), precos.join(','), consumiveis.join(','), linhas.join(','))));
}

void TestWebShop::ingredientsReportPieces_data()
{
    QTest::addColumn<int>("rows");
    // The first message closes after 31 rows and later ones after 30. The total goes into the last
    // message, which may have no rows of its own: 61 rows give 31, 30 and 0.
    QTest::addColumn<QList<int>>("rowsPerMessage");
    QTest::newRow("30 rows") << 30 << QList<int>{30};
    QTest::newRow("31 rows: the total still closes") << 31 << QList<int>{31, 0};
    QTest::newRow("32 rows") << 32 << QList<int>{31, 1};
    QTest::newRow("61 rows") << 61 << QList<int>{31, 30, 0};
}

void TestWebShop::ingredientsReportPieces()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerMessage);
    seedReportRows(rows);
    m_server.setReply(kSendPath, json(R"({"ok":true,"result":{"message_id":1}})"));
    Telegram::Bot bot(kBotToken);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(0);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(2000);
    QVERIFY(Utility::enviaRelatorioInsumos(nullptr, start, end, &bot, QStringLiteral("42")));
    // The bot sends in the background, so the test has to run the event loop until the expected
    // number of messages has arrived.
    QTRY_COMPARE(m_server.requestsTo(kSendPath).size(), rowsPerMessage.size());
    const auto sent = m_server.requestsTo(kSendPath);
    for (int i = 0; i < sent.size(); ++i) {
        const QString text = bodyOf(sent.at(i)).value("text").toString();
        QCOMPARE(bodyOf(sent.at(i)).value("chat_id").toString(), QStringLiteral("42"));
        // Counts the rows by the start of the name column. The header line and the total do not
        // contain this text.
        QCOMPARE(text.count(QStringLiteral("|Insumo ")), rowsPerMessage.at(i));
        // The total must stand in the last message and in no earlier one, or a reader would take a
        // partial sum for the whole.
        QCOMPARE(text.contains(QLatin1String("Gasto total dos insumos consumidos: R$")), i == sent.size() - 1);
    }
    const QString last = bodyOf(sent.last()).value("text").toString();
    // Each row costs R$ 1, so 31 rows must end in "R$31.00".
    QVERIFY2(last.endsWith(QStringLiteral("R$%1").arg(QString::number(rows, 'f', 2))), qPrintable(last));
}

void TestWebShop::ingredientsReportTexts()
{
    // Called for its clearing alone; the rows of this test are inserted next, again with ids from
    // 100 up.
    seedReportRows(0);
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into item (id_item, id_tipo, item_nome) values (100, 2, 'Mussarela ralada');\n"
        "insert into preco (id_preco, id_item, id_tamanho, preco) values (100, 100, 2, 50);\n"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 100, 5);\n"
        "insert into relatorio_ingredientes (hora, id_consumivel, preco, qtde_item) values (1000, 1, 1000, 10),"
        " (2000, 1, 234.5, 2.5), (2001, 1, 99, 1)")));
    m_server.setReply(kSendPath, json(R"({"ok":true,"result":{"message_id":1}})"));
    Telegram::Bot bot(kBotToken);
    // The period runs from 1000 to 2000 with both ends included, so the row at 2001 with its cost
    // of 99 must be missing from the total.
    QVERIFY(Utility::enviaRelatorioInsumos(nullptr, QDateTime::fromSecsSinceEpoch(1000),
                                           QDateTime::fromSecsSinceEpoch(2000), &bot, QStringLiteral("42")));
    QTRY_COMPARE(m_server.requestsTo(kSendPath).size(), 1);
    const QString text = bodyOf(m_server.requestsTo(kSendPath).first()).value("text").toString();
    // Formatted here with the same local time conversion, so the expected text holds in other time
    // zones.
    const QString from = QDateTime::fromSecsSinceEpoch(1000).toString(QStringLiteral("dd/MM/yy"));
    // The two rows of one ingredient are added up: 10 + 2.5 = 12.50 and 1000 + 234.50 = 1234.50.
    // Numbers are filled with zeros to a fixed width, and a longer one is shown whole.
    QCOMPARE(text, QStringLiteral("Relatório de Ingredientes consumidos no período\n"
                                  "De %1 a %1\n"
                                  "Item|Quant|Total(R$)|Embalagem|Custo Embalagem(R$)|Nome|Unidade\n"
                                  "01|012.50|1234.50|05.0|050.00|Mussarela ralada|Kg\n"
                                  "\nGasto total dos insumos consumidos: R$1234.50")
                       .arg(from));
}

void TestWebShop::ingredientsReportWithoutChat()
{
    seedReportRows(3);
    Telegram::Bot bot(kBotToken);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(0);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(2000);
    // Three cases give false: no chat, no bot and, further down, no rows in the period.
    QVERIFY(!Utility::enviaRelatorioInsumos(nullptr, start, end, &bot, QString()));
    QVERIFY(!Utility::enviaRelatorioInsumos(nullptr, start, end, nullptr, QStringLiteral("42")));
    seedReportRows(0);
    QVERIFY(!Utility::enviaRelatorioInsumos(nullptr, start, end, &bot, QStringLiteral("42")));
    QList<FakeHttpServer::Request> sent;
    // Nothing should arrive, so there is no request to wait for. The helper returns what the bot
    // sent before a marker, and that list has to be empty.
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kSendPath, &sent));
    QVERIFY(sent.isEmpty());
}

void TestWebShop::withdrawalsReportIsOneText()
{
    QVERIFY(m_db.clear({QStringLiteral("retirada"), QStringLiteral("usuario")}));
    QStringList rows;
    // One withdrawal per second from 1000 to 1099. The first one is 1234.50, wider than the padded
    // column, and the others are 5.00.
    for (int i = 0; i < 100; ++i)
        rows << QStringLiteral("(1, %1, %2, 1, 'troco %3')").arg(i == 0 ? QStringLiteral("1234.5") : QStringLiteral("5"))
                    .arg(1000 + i)
                    .arg(i);
    QVERIFY(m_db.exec(QStringLiteral("insert into usuario (id_usuario, username, nome) values (1, 'caixa', 'CAIXA');\n"
                                     "insert into retirada (id_user, valor, data, modo, descricao) values %1")
                          .arg(rows.join(','))));
    m_server.setReply(kSendPath, json(R"({"ok":true,"result":{"message_id":1}})"));
    Telegram::Bot bot(kBotToken);
    Utility::enviaRelatorioRetirada(nullptr, QDateTime::fromSecsSinceEpoch(1000), QDateTime::fromSecsSinceEpoch(1099),
                                    &bot, 42);
    // One text, which the bot cuts at line ends when it is longer than a
    // message may be.
    QList<FakeHttpServer::Request> sent;
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kSendPath, &sent));
    QVERIFY(!sent.isEmpty());
    QString all;
    // The pieces are joined again before the content is checked, so the checks do not depend on
    // where the text was cut.
    for (const auto &r : qAsConst(sent)) {
        const QString piece = bodyOf(r).value("text").toString();
        QVERIFY(piece.size() <= Telegram::Bot::kMaxTextLength);
        all += piece;
    }
    QVERIFY(all.startsWith(QStringLiteral("Relatório de Retirada(s) no período\n")));
    // All 100 rows are present, so both the first second and the last second of the period are
    // included.
    QCOMPARE(all.count(QLatin1String("|CAIXA\n")), 100);
    const QString first = QDateTime::fromSecsSinceEpoch(1000).toString(QStringLiteral("dd/MM/yy hh:mm"));
    QVERIFY(all.contains(QStringLiteral("\n%1|troco 0|1234.50|CAIXA\n").arg(first)));
    // A small amount is filled to six characters, so that the column lines up.
    QVERIFY(all.contains(QStringLiteral("|troco 1|005.00|CAIXA\n")));

    // No chat: nothing sent.
    m_server.clearRequests();
    // This report takes the chat as a number, and 0 stands for no chat.
    Utility::enviaRelatorioRetirada(nullptr, QDateTime::fromSecsSinceEpoch(1000), QDateTime::fromSecsSinceEpoch(1099),
                                    &bot, 0);
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kSendPath, &sent));
    QVERIFY(sent.isEmpty());
}

void TestWebShop::botCutsLongTexts()
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("linha %1 de um relatório comprido\n").arg(i, 3, 10, QLatin1Char('0'));
    // 300 lines of 35 characters make 10500, which is more than one message may hold.
    const QStringList pieces = Telegram::Bot::pieces(text);
    QVERIFY(pieces.size() > 1);
    // Joining the pieces gives back the exact text, so no character is lost or added at a cut.
    QCOMPARE(pieces.join(QString()), text);
    for (const QString &p : pieces) {
        QVERIFY(p.size() <= Telegram::Bot::kMaxTextLength);
        // With line breaks available the cut falls after one of them, which keeps report rows
        // whole.
        QVERIFY(p.endsWith(QLatin1Char('\n')));
    }
    // A text without line breaks is cut at the limit, never inside a
    // character outside the basic plane.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8D\x95");
    // The emoji takes two units in a QString, at positions 9 and 10. A cut at the limit of 10
    // would fall between them, so the first piece ends one unit early, after the nine letters.
    const QString one = QString(9, QLatin1Char('a')) + emoji + QStringLiteral("bbbb");
    const QStringList cut = Telegram::Bot::pieces(one, 10);
    QCOMPARE(cut.join(QString()), one);
    QCOMPARE(cut.first(), QString(9, QLatin1Char('a')));
    QVERIFY(cut.at(1).startsWith(emoji));
    // A text within the limit comes back as a single piece, unchanged, even without a line break
    // at its end.
    QCOMPARE(Telegram::Bot::pieces(QStringLiteral("curto")), QStringList{QStringLiteral("curto")});
}

// ---- formatters and helpers ----------------------------------------------------------------

void TestWebShop::modoPagto_data()
{
    // Each mode is a single bit, and the value 16 has a text of its own, "VÁRIOS". Values without
    // an entry, such as 0 or the combination 1 + 2 = 3, give "Vários" in mixed case.
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("text");
    QTest::newRow("cash") << 1 << "DINHEIRO";
    QTest::newRow("cheque") << 4 << "CHEQUE";
    QTest::newRow("card") << 2 << QStringLiteral("CARTÃO");
    QTest::newRow("consigned") << 8 << "CONSIGNADO";
    QTest::newRow("online") << 32 << "PAGO ONLINE";
    QTest::newRow("booklet") << 128 << "CARNE";
    QTest::newRow("account") << 64 << "CADERNO";
    QTest::newRow("several") << 16 << QStringLiteral("VÁRIOS");
    QTest::newRow("unpaid") << 0 << QStringLiteral("Vários");
    QTest::newRow("two bits") << 3 << QStringLiteral("Vários");
}

void TestWebShop::modoPagto()
{
    QFETCH(int, modo);
    QFETCH(QString, text);
    QCOMPARE(Utility::ModoPagto(modo), text);
}

void TestWebShop::arredonda_data()
{
    // Mode 0 rounds up to the next half and mode 1 up to the next whole. A value already on a step
    // stays, and one centavo past it is enough to move on: 2.01 becomes 2.5 in mode 0 and 3 in
    // mode 1.
    QTest::addColumn<int>("modo");
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("rounded");
    QTest::newRow("half: whole stays") << 0 << 2.0f << 2.0f;
    QTest::newRow("half: 2.3") << 0 << 2.3f << 2.5f;
    QTest::newRow("half: 2.5 stays") << 0 << 2.5f << 2.5f;
    QTest::newRow("half: 2.51") << 0 << 2.51f << 3.0f;
    QTest::newRow("half: 2.7") << 0 << 2.7f << 3.0f;
    QTest::newRow("half: a centavo past the whole") << 0 << 2.01f << 2.5f;
    QTest::newRow("half: a centavo short of the half") << 0 << 2.49f << 2.5f;
    QTest::newRow("half: a centavo short of the whole") << 0 << 99.99f << 100.0f;
    QTest::newRow("whole: 2 stays") << 1 << 2.0f << 2.0f;
    QTest::newRow("whole: 2.01") << 1 << 2.01f << 3.0f;
    QTest::newRow("whole: 2.1") << 1 << 2.1f << 3.0f;
    QTest::newRow("whole: 2.99") << 1 << 2.99f << 3.0f;
    QTest::newRow("whole: 2.5") << 1 << 2.5f << 3.0f;
}

void TestWebShop::arredonda()
{
    QFETCH(int, modo);
    QFETCH(float, a);
    QFETCH(float, rounded);
    // Both values become amounts before they are compared, so the inexact decimals of the float
    // columns do not decide the result.
    QCOMPARE(Utility::arredonda(modo, money(a)), money(rounded));
}

void TestWebShop::numberTexts_data()
{
    // Commas are dropped as thousands separators, the way the database writes a formatted sum.
    // That makes "1,234.50" come out right, but turns "12,50" into 1250. A text without a number
    // gives 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("number");
    QTest::newRow("database sum") << "1,234.50" << 1234.5f;
    QTest::newRow("plain") << "12.5" << 12.5f;
    QTest::newRow("decimal comma is lost") << "12,50" << 1250.0f;
    QTest::newRow("no digits") << "abc" << 0.0f;
    QTest::newRow("empty") << "" << 0.0f;
}

void TestWebShop::numberTexts()
{
    QFETCH(QString, text);
    QFETCH(float, number);
    QCOMPARE(Utility::strtoFloat(text), Money::fromFloat(number));
    QCOMPARE(Utility::strFloat(Money::fromCents(123450)), QStringLiteral("1234.50"));
    QCOMPARE(Utility::strFloat(Money()), QStringLiteral("0.00"));
    // The arguments are the value, the decimals and the least width of the whole text. The point
    // counts too, so 12.5 becomes the six characters "012.50".
    QCOMPARE(Utility::zeroPadded(12.5, 2, 6), QStringLiteral("012.50"));
    // The width is a minimum: a longer number is not cut.
    QCOMPARE(Utility::zeroPadded(1234.5, 2, 6), QStringLiteral("1234.50"));
    QCOMPARE(Utility::zeroPadded(1, 1, 4), QStringLiteral("01.0"));
    // The sign comes first and counts in the width, with the zeros after it.
    QCOMPARE(Utility::zeroPadded(-2.5, 2, 6), QStringLiteral("-02.50"));
    // Amounts, with the same padding.
    QCOMPARE(Utility::zeroPadded(Money::fromCents(1250), 6), QStringLiteral("012.50"));
    QCOMPARE(Utility::zeroPadded(Money::fromCents(10), 6), QStringLiteral("000.10"));
    QCOMPARE(Utility::zeroPadded(Money::fromCents(123450), 6), QStringLiteral("1234.50"));
    QCOMPARE(Utility::zeroPadded(Money::fromCents(-250), 6), QStringLiteral("-02.50"));
}

void TestWebShop::setBit_data()
{
    // A flag of 1 sets the bit and 0 clears it, and the other bits stay: 3 with 64 set is 67, and
    // 127 without 2 is 125. Repeating an operation changes nothing, which subtraction or addition
    // in place of bit operations would not give.
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("var");
    QTest::addColumn<int>("result");
    QTest::newRow("set Monday") << 1 << 1 << 0 << 1;
    QTest::newRow("set Sunday on a mask") << 2 << 64 << 3 << 67;
    QTest::newRow("set what is set") << 1 << 2 << 3 << 3;
    QTest::newRow("clear Tuesday") << 0 << 2 << 127 << 125;
    QTest::newRow("clear what is clear") << 0 << 4 << 3 << 3;
}

void TestWebShop::setBit()
{
    QFETCH(int, flag);
    QFETCH(int, bit);
    QFETCH(int, var);
    QFETCH(int, result);
    QCOMPARE(Utility::setBit(flag, bit, var), result);
}

void TestWebShop::convertStrQDateTime()
{
    // The text is read by the format given. A day that does not exist, such as the 31st of
    // February, gives an invalid date instead of one moved into March.
    QCOMPARE(Utility::convertStrQDateTime(QStringLiteral("25/12/2024 19:30"), QStringLiteral("dd/MM/yyyy hh:mm")),
             QDateTime(QDate(2024, 12, 25), QTime(19, 30)));
    QVERIFY(!Utility::convertStrQDateTime(QStringLiteral("31/02/2024"), QStringLiteral("dd/MM/yyyy")).isValid());
    QVERIFY(!Utility::convertStrQDateTime(QStringLiteral("ontem"), QStringLiteral("dd/MM/yyyy")).isValid());
}

void TestWebShop::lerInfoComandas_data()
{
    // The setting holds the first number and the quantity divided by a colon. Without a setting
    // the first number is 9999; without a colon the quantity is 0; a part that is no number reads
    // as 0.
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("quantidade");
    QTest::newRow("no setting") << QString() << 9999 << 0;
    QTest::newRow("100:50") << "100:50" << 100 << 50;
    QTest::newRow("no colon") << "200" << 200 << 0;
    QTest::newRow("not numbers") << "x:y" << 0 << 0;
}

void TestWebShop::lerInfoComandas()
{
    QFETCH(QString, valor);
    QFETCH(int, inicio);
    QFETCH(int, quantidade);
    // The setting of the previous row is removed first, so that the "no setting" row really finds
    // none.
    QVERIFY(m_db.exec(QStringLiteral("delete from config where tag=26")));
    if (!valor.isEmpty())
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::Comandas, valor));
    // Both start at -1, which no row expects, so a result that was not written would be noticed.
    int a = -1;
    int b = -1;
    Utility::LerInfoComandas(&a, &b);
    QCOMPARE(a, inicio);
    QCOMPARE(b, quantidade);
}

void TestWebShop::tableColumnKeepsTheFirstColumn()
{
    QStandardItemModel model(4, 4);
    QTableView view;
    view.setModel(&model);
    // Multiple selection lets cells of different columns be selected together, the situation that
    // TableColumn() has to clean up.
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    QItemSelectionModel *sel = view.selectionModel();
    sel->select(model.index(0, 2), QItemSelectionModel::Select);
    sel->select(model.index(1, 3), QItemSelectionModel::Select);
    sel->select(model.index(2, 2), QItemSelectionModel::Select);
    sel->select(model.index(3, 0), QItemSelectionModel::Select);
    Utility::TableColumn(&view);
    const QModelIndexList left = sel->selectedIndexes();
    // The column of the first selected cell wins. Of the four cells the two in column 2 stay, and
    // those in columns 3 and 0 are dropped.
    QCOMPARE(left.size(), 2);
    for (const QModelIndex &i : left)
        QCOMPARE(i.column(), 2);
    sel->clearSelection();
    Utility::TableColumn(&view); // an empty selection stays empty
    QVERIFY(sel->selectedIndexes().isEmpty());
}

void TestWebShop::updatePedido()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido")}));
    // The order starts with values different from the ones set below, so each of the three checks
    // proves that its column was written.
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, total, embalagem, obsfinal) values (5, 10, 0, '')")));
    QVERIFY(Utility::updatePedido(5, money(37.5f), true, QStringLiteral("Ana:11")));
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=5")).toDouble(), 37.5);
    QCOMPARE(scalar(QStringLiteral("select embalagem from pedido where id_pedido=5")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select obsfinal from pedido where id_pedido=5")).toString(), QStringLiteral("Ana:11"));
    // Updates of the table are refused from here on, and the function has to report that as false
    // instead of taking the write for granted.
    TestHelpers::RefuseWrites refuse(QStringLiteral("pedido"), TestHelpers::RefuseWrites::Update);
    QVERIFY(refuse.ok());
    QVERIFY(!Utility::updatePedido(5, money(1.0f), false, QString()));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included right after the
// main function.
QTEST_MAIN(TestWebShop)
#include "tst_webshop.moc"
