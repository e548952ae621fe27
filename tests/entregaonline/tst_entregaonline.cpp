// The online-ordering service calls of the delivery area: the distance and
// geocode requests with their readers, the shop-id request, the reduced-fee
// rule and the fee pushes to the web shop.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "online/distancia.h"
#include "online/serviceapi.h"
#include "online/taxareduzida.h"
#include "online/taxasonline.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::garbage;
using TestHelpers::json;
using TestHelpers::silent;

// Makes the reply type storable in a QVariant, which the "reply" columns of the distance and fee
// tables and their QFETCH calls depend on.
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

namespace {

// Includes "/prj" because the fake server records the whole path, and the base addresses stored in
// initTestCase already end in that segment.
const QString kDistancePrefix = QStringLiteral("/prj/api/merchants/getdistance/");
} // namespace

// Runs the service calls against one fake HTTP server and one test database shared by all tests.
// initTestCase points the installation settings at that server, and init empties its request list
// before every test row. A typical test then chooses a reply, calls a Utility function, and checks
// both the returned value and the requests the server recorded.
class TestEntregaOnline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void distanceRequestEncodesEverySegment_data();
    void distanceRequestEncodesEverySegment();
    void distanceReplies_data();
    void distanceReplies();
    void destinationAndRefusal_data();
    void destinationAndRefusal();
    void noRequestWithoutKeyOrInsideATransaction();
    void traceNeverCarriesTheKey();
    void geocodeRequest();
    void merchantIdRequest();

    void reducedFee_data();
    void reducedFee();

    void feePushes_data();
    void feePushes();

private:
    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

// The order matters: GESTAO_INI points into the temporary directory before InstallSettings is
// written, and the server is listening before its base address is read. A failed check here makes
// Qt Test skip the test functions.
void TestEntregaOnline::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave-api");
    // Both bases name the same fake server, so reads and fee pushes end up in one request list.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    // Keeps the rows with a silent server short, since those calls have to run into the timeout.
    ServiceApi::setTimeoutMs(500);
}

// Qt Test calls this before each data row as well as before each plain test, so the request counts
// below start from zero. The 404 default means that a test only gets a useful answer if it sets
// one itself.
void TestEntregaOnline::init()
{
    m_server.clearRequests();
    m_server.setHandler({});
    m_server.setDefaultReply(json("{}", 404));
}

void TestEntregaOnline::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    // reducedFee also resets the clock, but a failed QCOMPARE returns from that function before
    // its last line, so the reset is repeated here.
    Clock::set(QDateTime());
    database_servername.clear();
    apikey.clear();
}

void TestEntregaOnline::distanceRequestEncodesEverySegment_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("path");
    // The apostrophe is expected as a space (%20), and Á as its two UTF-8 bytes, %C3%81. The key
    // is the first argument of the call but the last segment of the path.
    QTest::newRow("apostrophe and accent")
        << QStringLiteral("CHAVE1") << QStringLiteral("Rua D'Ávila 10") << QStringLiteral("Av. Brasil 5")
        << kDistancePrefix + QStringLiteral("Rua%20D%20%C3%81vila%2010/Av.%20Brasil%205/CHAVE1");
    // Unencoded, the "?" would start a query and the "#" a fragment, cutting the path short. With
    // the slash sent as %2F, "k/../x" stays one segment and cannot climb out of the path.
    QTest::newRow("a slash cannot add a segment")
        << QStringLiteral("k/../x") << QStringLiteral("Rua A/B") << QStringLiteral("?x=1#y")
        << kDistancePrefix + QStringLiteral("Rua%20A%2FB/%3Fx%3D1%23y/k%2F..%2Fx");
}

void TestEntregaOnline::distanceRequestEncodesEverySegment()
{
    QFETCH(QString, key);
    QFETCH(QString, origem);
    QFETCH(QString, destino);
    QFETCH(QString, path);
    m_server.setDefaultReply(json(R"({"status":"OK"})"));
    Utility::lerDistancia(key, origem, destino);
    // Comes before the first() calls, because a failed comparison leaves the function and so
    // first() is never called on an empty list.
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(QString::fromUtf8(m_server.requests().first().path), path);
    QCOMPARE(m_server.requests().first().method, QByteArray("GET"));
}

// Distances are expected in kilometres, taken from the metres in "value": 5234 gives 5.234, not
// the rounded 5.2 of "text". Replies without a usable distance give -1.
void TestEntregaOnline::distanceReplies_data()
{
    QTest::addColumn<FakeHttpServer::Reply>("reply");
    QTest::addColumn<float>("km");
    // Wraps the given elements in a single row under an overall status of OK, so that the status
    // of each element is what decides the result.
    auto matrix = [](const QByteArray &elements) {
        return json(R"({"status":"OK","destination_addresses":["Rua B, 5"],"rows":[{"elements":[)" + elements
                    + "]}]}");
    };
    QTest::newRow("OK 1500 m") << matrix(R"({"status":"OK","distance":{"text":"1.5 km","value":1500}})") << 1.5f;
    QTest::newRow("OK 5234 m") << matrix(R"({"status":"OK","distance":{"text":"5.2 km","value":5234}})") << 5.234f;
    // A number sent as a JSON string must still be read: "2300" gives 2.3.
    QTest::newRow("value as text") << matrix(R"({"status":"OK","distance":{"text":"2.3 km","value":"2300"}})")
                                   << 2.3f;
    QTest::newRow("ZERO_RESULTS has no distance") << matrix(R"({"status":"ZERO_RESULTS"})") << -1.0f;
    QTest::newRow("NOT_FOUND") << matrix(R"({"status":"NOT_FOUND"})") << -1.0f;
    QTest::newRow("OK without a value") << matrix(R"({"status":"OK","distance":{"text":"?"}})") << -1.0f;
    QTest::newRow("the last OK element wins")
        << matrix(R"({"status":"OK","distance":{"value":1000}},{"status":"OK","distance":{"value":3000}})") << 3.0f;
    // An element that is not OK leaves the distance found so far alone: 800 m stays 0.8 and does
    // not fall back to -1.
    QTest::newRow("a later NOT_FOUND is skipped")
        << matrix(R"({"status":"OK","distance":{"value":800}},{"status":"NOT_FOUND"})") << 0.8f;
    QTest::newRow("no rows") << json(R"({"status":"OK","rows":[]})") << -1.0f;
    QTest::newRow("refused by the map service")
        << json(R"({"status":"REQUEST_DENIED","error_message":"The provided API key is invalid."})") << -1.0f;
    // The body holds a valid distance of 1 m, so a result of -1 instead of 0.001 shows that the
    // HTTP status counts even when the body is readable.
    QTest::newRow("HTTP error") << json(R"({"rows":[{"elements":[{"status":"OK","distance":{"value":1}}]}]})", 500)
                                << -1.0f;
    QTest::newRow("garbage") << garbage() << -1.0f;
    QTest::newRow("no answer") << silent() << -1.0f;
}

void TestEntregaOnline::distanceReplies()
{
    QFETCH(FakeHttpServer::Reply, reply);
    QFETCH(float, km);
    m_server.setDefaultReply(reply);
    const QJsonDocument answer = Utility::lerDistancia(QStringLiteral("K"), QStringLiteral("Loja"), QStringLiteral("Rua B"));
    // The network layer tries a garbled answer again on a new connection.
    QVERIFY(!m_server.requests().isEmpty());
    // QCOMPARE compares floats with a tolerance, so rounding in the conversion from metres does
    // not matter.
    QCOMPARE(Utility::distanciaGoogleMaps(answer), km);
}

// "NOK" stands for no destination, and with several addresses the last one is returned. An error
// text is expected only for REQUEST_DENIED; OVER_QUERY_LIMIT yields an empty string although it
// carries a message.
void TestEntregaOnline::destinationAndRefusal_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("erro");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("NOK") << QString();
    QTest::newRow("two destinations") << QByteArray(R"({"status":"OK","destination_addresses":["A","Rua B, 5"]})")
                                      << QStringLiteral("Rua B, 5") << QString();
    QTest::newRow("no destinations") << QByteArray(R"({"status":"OK","destination_addresses":[]})")
                                     << QStringLiteral("NOK") << QString();
    QTest::newRow("denied") << QByteArray(R"({"status":"REQUEST_DENIED","error_message":"Chave inválida"})")
                            << QStringLiteral("NOK") << QStringLiteral("Chave inválida");
    QTest::newRow("other error status") << QByteArray(R"({"status":"OVER_QUERY_LIMIT","error_message":"x"})")
                                        << QStringLiteral("NOK") << QString();
}

// Works on parsed bodies without the server. The empty body parses to a null document, which both
// readers have to accept.
void TestEntregaOnline::destinationAndRefusal()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, destino);
    QFETCH(QString, erro);
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    QCOMPARE(Utility::destinoDistanceMatrix(doc), destino);
    QCOMPARE(Utility::errorMsg(doc), erro);
}

// An empty key or an active transaction must stop the call before anything is sent, giving a null
// document and no recorded request.
void TestEntregaOnline::noRequestWithoutKeyOrInsideATransaction()
{
    m_server.setDefaultReply(json(R"({"status":"OK"})"));
    QVERIFY(Utility::lerDistancia(QString(), QStringLiteral("A"), QStringLiteral("B")).isNull());
    {
        // The inner block limits the transaction's lifetime: it ends at the closing brace, which
        // the check after the block confirms.
        Transaction transaction;
        QVERIFY(Transaction::active());
        QVERIFY(Utility::lerDistancia(QStringLiteral("K"), QStringLiteral("A"), QStringLiteral("B")).isNull());
        QVERIFY(Utility::lerGeoCode(QStringLiteral("K"), QStringLiteral("A")).isNull());
        QVERIFY(Utility::lerAPIMerchantID(QStringLiteral("u"), QStringLiteral("p")).isNull());
    }
    QVERIFY(!Transaction::active());
    QCOMPARE(m_server.requests().size(), 0);
    // Counter-check with the same reply: with a key and no transaction the call does go out, so
    // the zero above is not caused by a server that cannot be reached.
    QVERIFY(!Utility::lerDistancia(QStringLiteral("K"), QStringLiteral("A"), QStringLiteral("B")).isNull());
    QCOMPARE(m_server.requests().size(), 1);
}

// The key contains a space, so it reads differently raw and percent-encoded. Searching for the
// part before the space finds both forms.
void TestEntregaOnline::traceNeverCarriesTheKey()
{
    const QString key = QStringLiteral("AIzaSegredo 123");
    const QList<FakeHttpServer::Reply> replies = {
        json(R"({"status":"OK","rows":[{"elements":[{"status":"OK","distance":{"value":1200}}]}]})"),
        json(R"({"status":"REQUEST_DENIED","error_message":"denied"})", 403), silent()};
    TestHelpers::TraceRecorder trace;
    for (const FakeHttpServer::Reply &r : replies) {
        m_server.setDefaultReply(r);
        Utility::lerDistancia(key, QStringLiteral("Rua A 1"), QStringLiteral("Rua B 2"));
        Utility::lerGeoCode(key, QStringLiteral("Rua A 1"));
    }
    trace.stop();
    // Three replies times two calls. The count shows that every call was really sent while the
    // trace was recording, including those refused or left unanswered.
    QCOMPARE(m_server.requests().size(), 6);
    // Without this, an empty trace would pass the loop below unchecked.
    QVERIFY(!trace.lines().isEmpty());
    for (const QString &line : trace.lines()) {
        QVERIFY2(!line.contains(QLatin1String("AIzaSegredo")), qPrintable(line));
        // Looks for the distance path followed by the key's first letter, which also catches a key
        // cut short to less than the text searched for above.
        QVERIFY2(!line.contains(QLatin1String("getdistance/Rua%20A%201/Rua%20B%202/A")), qPrintable(line));
    }
}

// The address comes before the key in the path, with the same encoding as for distances: ç becomes
// %C3%A7 and the apostrophe a space. An empty result list still counts as an answer, so the
// document is not null.
void TestEntregaOnline::geocodeRequest()
{
    m_server.setDefaultReply(json(R"({"results":[]})"));
    QVERIFY(!Utility::lerGeoCode(QStringLiteral("K 1"), QStringLiteral("Praça D'Água")).isNull());
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(QString::fromUtf8(m_server.requests().first().path),
             QStringLiteral("/prj/api/merchants/getgeocode/Pra%C3%A7a%20D%20%C3%81gua/K%201"));
}

void TestEntregaOnline::merchantIdRequest()
{
    const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef");
    // The reply is registered for this exact path, and other paths get the 404 from init.
    // Receiving 12 therefore proves that the slash in the user name was encoded and the digest
    // passed on unchanged.
    m_server.setReply(QStringLiteral("/prj/api/merchants/getid/loja%2Fcentro/") + digest, json(R"({"id_pizzaria": 12})"));
    const QJsonDocument answer = Utility::lerAPIMerchantID(QStringLiteral("loja/centro"), digest);
    QCOMPARE(answer.object().value(QStringLiteral("id_pizzaria")).toInt(), 12);
    QCOMPARE(m_server.requests().size(), 1);
}

// Tag 45 holds two windows as start-end-start-end. Tag 46 holds fourteen values, two per day from
// Monday to Sunday, one for each window, where 2 means reduced. In "segunda", Monday is 0:2, so
// only its evening window is reduced, and Sunday is 2:0, so only its midday window is.
void TestEntregaOnline::reducedFee_data()
{
    QTest::addColumn<QString>("horas");  // tag 45; "-" for none
    QTest::addColumn<QString>("dias");   // tag 46; "-" for none
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("reduzida");
    const QString horas = QStringLiteral("11:00-14:00-18:00-23:00");
    const QString segunda = QStringLiteral("0:2:1:1:1:1:1:1:1:1:1:1:2:0");
    // 2024-01-01 is a Monday, 2024-01-07 a Sunday.
    auto at = [](int day, const char *time) {
        return QDateTime(QDate(2024, 1, day), QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm:ss")));
    };
    QTest::newRow("Monday noon, window 1 normal") << horas << segunda << at(1, "12:00:00") << false;
    QTest::newRow("Monday 19:30, window 2 reduced") << horas << segunda << at(1, "19:30:00") << true;
    // Both ends belong to the window: 23:00:00 is still reduced, while 23:00:01 in the next row is
    // not.
    QTest::newRow("Monday at the end, included") << horas << segunda << at(1, "23:00:00") << true;
    QTest::newRow("Monday one second later") << horas << segunda << at(1, "23:00:01") << false;
    QTest::newRow("Monday at the start, included") << horas << segunda << at(1, "18:00:00") << true;
    QTest::newRow("Monday between the windows") << horas << segunda << at(1, "16:00:00") << false;
    QTest::newRow("Sunday noon, window 1 reduced") << horas << segunda << at(7, "12:00:00") << true;
    QTest::newRow("Sunday evening, window 2 normal") << horas << segunda << at(7, "20:00:00") << false;
    // With inclusive ends, midnight would match this window exactly, and every day is set to 2.
    // The expected false shows that 00:00-00:00 counts as no window.
    QTest::newRow("a window from 00:00 to 00:00 never applies")
        << QStringLiteral("00:00-00:00-18:00-23:00") << QStringLiteral("2:2:2:2:2:2:2:2:2:2:2:2:2:2")
        << at(1, "00:00:00") << false;
    // The end must be read with its seconds: cut to 14:00 the window would already be over at
    // 14:00:30.
    QTest::newRow("seconds in the settings") << QStringLiteral("11:00:00-14:00:30-18:00-23:00") << segunda
                                             << at(7, "14:00:30") << true;
    // Sunday noon is reduced when both tags exist, so this row and the next show that losing
    // either one is enough for the normal fee.
    QTest::newRow("no tag 46") << horas << QStringLiteral("-") << at(7, "12:00:00") << false;
    QTest::newRow("no tag 45") << QStringLiteral("-") << segunda << at(7, "12:00:00") << false;
    QTest::newRow("a window across midnight never applies")
        << QStringLiteral("22:00-02:00-00:00-00:00") << QStringLiteral("2:2:2:2:2:2:2:2:2:2:2:2:2:2")
        << at(1, "23:00:00") << false;
}

void TestEntregaOnline::reducedFee()
{
    QFETCH(QString, horas);
    QFETCH(QString, dias);
    QFETCH(QDateTime, agora);
    QFETCH(bool, reduzida);
    // Removes tags saved by the previous row; otherwise a "-" row would still find them.
    QVERIFY(m_db.clear({QStringLiteral("config")}));
    if (horas != QLatin1String("-"))
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaHoras, horas));
    if (dias != QLatin1String("-"))
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaDias, dias));
    Clock::set(agora);
    QCOMPARE(Utility::taxaReduzida(), reduzida);
    Clock::set(QDateTime());
}

// A push succeeds only with a successful HTTP status and the JSON boolean true. The text "true" is
// refused, and so is a true status sent with HTTP 500.
void TestEntregaOnline::feePushes_data()
{
    QTest::addColumn<FakeHttpServer::Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("status true") << json(R"({"status":true})") << true;
    QTest::newRow("status false") << json(R"({"status":false})") << false;
    QTest::newRow("no status") << json(R"({"message":"ok"})") << false;
    QTest::newRow("status as text") << json(R"({"status":"true"})") << false;
    QTest::newRow("HTTP error") << json(R"({"status":true})", 500) << false;
    QTest::newRow("no answer") << silent() << false;
}

// Both pushes get the same reply and must report the same result. The request checks run for
// failing rows too, so each push is expected to be sent exactly once, without a retry after an
// error or a timeout.
void TestEntregaOnline::feePushes()
{
    QFETCH(FakeHttpServer::Reply, reply);
    QFETCH(bool, ok);
    m_server.setDefaultReply(reply);
    QCOMPARE(Utility::updateTaxaApi(12, QStringLiteral("Centro"), Money::fromCents(1250)), ok);
    QCOMPARE(Utility::statusBairroApi(12, QStringLiteral("Jardim Ângela"), QStringLiteral("OFF")), ok);

    const auto taxa = m_server.requestsTo(QStringLiteral("/prj/api/apps/updatetaxa"));
    QCOMPARE(taxa.size(), 1);
    QCOMPARE(taxa.first().method, QByteArray("PUT"));
    const QJsonObject corpoTaxa = QJsonDocument::fromJson(taxa.first().body).object();
    // The fee travels as text with a point and two decimals: 1250 cents become "12.50". toString()
    // gives an empty string for a JSON number, so a numeric fee would fail here.
    QCOMPARE(corpoTaxa.value(QStringLiteral("valor")).toString(), QStringLiteral("12.50"));
    // toInt() returns 0 for a JSON string, so this also requires the shop id to be sent as a
    // number.
    QCOMPARE(corpoTaxa.value(QStringLiteral("idPizzaria")).toInt(), 12);
    QCOMPARE(corpoTaxa.value(QStringLiteral("bairro")).toString(), QStringLiteral("Centro"));

    const auto status = m_server.requestsTo(QStringLiteral("/prj/api/apps/statusbairro"));
    QCOMPARE(status.size(), 1);
    const QJsonObject corpoStatus = QJsonDocument::fromJson(status.first().body).object();
    QCOMPARE(corpoStatus.value(QStringLiteral("status")).toString(), QStringLiteral("OFF"));
    QCOMPARE(corpoStatus.value(QStringLiteral("idPizzaria")).toInt(), 12);
    // The accented name has to survive the UTF-8 round trip through the request body.
    QCOMPARE(corpoStatus.value(QStringLiteral("bairro")).toString(), QStringLiteral("Jardim Ângela"));
}

// Supplies main() for this test program. The moc file is included after it because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_MAIN(TestEntregaOnline)
#include "tst_entregaonline.moc"
