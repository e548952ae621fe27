/*
 * Exercises the web service helpers against a fake HTTP server on the loopback, checking both the
 * request that arrives and the value handed back. The usual path is to register a canned reply
 * under /prj plus the service path, call a Utility function, then read the recorded request. The
 * settings file and the globals database_servername and apikey are shared state: init() puts known
 * values back before each test function and each data row, so a test may change them freely. The
 * server has to be listening before init() can use its address. Helpers that need no network are
 * checked directly from tables.
 */
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "common/helpers.h"
#include "online/serviceapi.h"
#include "online/statusfeedback.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QJsonArray>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::garbage;
using TestHelpers::json;
using TestHelpers::silent;

// QTest::addColumn() and QFETCH carry values through QVariant, so the Reply columns below need the
// type registered.
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

namespace {
// The timeout test derives its window from this: 600 - 50 = 550 ms at the least and 600 + 1500 =
// 2100 ms at the most.
constexpr int kTimeoutMs = 600;

// Removes the key altogether instead of storing an empty value, so that readers fall back to their
// defaults. The temporary QSettings writes the change out when it is destroyed at the end of the
// statement.
void removeSetting(const QString &key)
{
    QSettings(InstallSettings::filePath(), QSettings::IniFormat).remove(key);
}

// A loopback port on which nobody listens.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The number has to be read before close(), because
    // a closed QTcpServer reports port 0.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. Helpers such as useDevelopmentBase() stay
// outside the slots section, or they would be run as tests.
class TestWebApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void getSendsHeadersAndCredentials();
    void putAndPostSendTheBody_data();
    void putAndPostSendTheBody();
    void failuresGiveAnEmptyDocument_data();
    void failuresGiveAnEmptyDocument();
    void refusedConnection();
    void noAnswerIsAbortedAtTheTimeout();
    void arrayReply();
    void olderPutReadsErrorBodies();
    void requestUrls_data();
    void requestUrls();
    void tracesLeaveSecretsOut();
    void debugOutputHoldsNoSecret();

    void updateMesas_data();
    void updateMesas();

    void jsonReaders();
    void configReaders_data();
    void configReaders();
    void satCfg_data();
    void satCfg();
    void checkNewBDCep_data();
    void checkNewBDCep();
    void hosts_data();
    void hosts();
    void sendMsg();
    void ipAddress();
    void checkInternet();

private:
    void useDevelopmentBase(const QString &base);
    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

// A failed check here makes Qt Test skip the test functions, so none of them has to test again for
// a missing database or server.
void TestWebApi::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before init() makes this class's first InstallSettings call, with a path inside the
    // temporary directory that is deleted along with the test object.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    ServiceApi::setTimeoutMs(kTimeoutMs);
}

// The timeout, the server name and the key are process-wide values, so they are put back to zero
// and empty at the end.
void TestWebApi::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
}

void TestWebApi::init()
{
    // Several tests expect exactly one recorded request, so requests of the previous test or row
    // must not be counted.
    m_server.clearRequests();
    // getSendsHeadersAndCredentials() and requestUrls() store these keys. Without the removal a
    // later row would not see the default user and password that requestUrls() expects.
    for (const char *key : {"moxaro/apiUser", "moxaro/apiPassword", "moxaro/publicHost"})
        removeSetting(QLatin1String(key));
    // The name "localhost" selects the development addresses, as the three development rows of
    // requestUrls_data() show; that is how the calls reach the fake server.
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave-da-loja");
    useDevelopmentBase(m_server.baseUrl() + QStringLiteral("/prj"));
}

// PUT takes its base from developmentPutBase while GET and POST use developmentBase, so both keys
// have to point to the same place for the three methods to arrive there.
void TestWebApi::useDevelopmentBase(const QString &base)
{
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), base);
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), base);
}

void TestWebApi::getSendsHeadersAndCredentials()
{
    InstallSettings::setValue(QStringLiteral("moxaro/apiUser"), QStringLiteral("loja"));
    InstallSettings::setValue(QStringLiteral("moxaro/apiPassword"), QStringLiteral("Senha Secreta1"));
    m_server.setReply(QStringLiteral("/prj/api/orders/checkopen/7"), json(R"({"neworders": true})"));

    const QJsonDocument doc = Utility::apiNetworkGet(QStringLiteral("/api/orders/checkopen/7"));

    QCOMPARE(doc.object().value(QStringLiteral("neworders")).toBool(), true);
    const auto requests = m_server.requestsTo(QStringLiteral("/prj/api/orders/checkopen/7"));
    QCOMPARE(requests.size(), 1);
    const FakeHttpServer::Request &r = requests.first();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(r.headers.value("x-api-key"), QByteArray("chave-da-loja"));
    // Basic authentication is the user, a colon and the password in Base64. The password here
    // contains a space, which must come through unchanged.
    QCOMPARE(r.headers.value("authorization"), QByteArray("Basic " + QByteArray("loja:Senha Secreta1").toBase64()));

}

void TestWebApi::putAndPostSendTheBody_data()
{
    QTest::addColumn<bool>("put");
    QTest::newRow("PUT") << true;
    QTest::newRow("POST") << false;
}

void TestWebApi::putAndPostSendTheBody()
{
    QFETCH(bool, put);
    const QString path = QStringLiteral("/api/itens/feriado/12");
    m_server.setReply(QStringLiteral("/prj") + path, json(R"({"status": true, "message": "ok"})"));
    QJsonObject body;
    body.insert(QStringLiteral("data"), QStringLiteral("25/12"));
    // The accented letters make the comparison of the bodies fail if the text is not sent as
    // UTF-8.
    body.insert(QStringLiteral("descricao"), QStringLiteral("Natal ção"));

    const QJsonDocument doc = put ? Utility::apiNetworkPut(body, path) : Utility::apiNetworkPost(body, path);

    QVERIFY(doc.object().value(QStringLiteral("status")).toBool());
    const auto requests = m_server.requestsTo(QStringLiteral("/prj") + path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, put ? QByteArray("PUT") : QByteArray("POST"));
    // Both sides are compared as parsed objects, so key order and spacing in the sent text do not
    // matter.
    QCOMPARE(QJsonDocument::fromJson(requests.first().body).object(), body);
    QCOMPARE(requests.first().headers.value("x-api-key"), QByteArray("chave-da-loja"));
}

// Builds 5 replies x 3 methods = 15 rows, named for example "500 PUT". The 401 and 500 replies
// carry a well-formed body with status true, so a client that parsed the body of an error would be
// noticed.
void TestWebApi::failuresGiveAnEmptyDocument_data()
{
    QTest::addColumn<FakeHttpServer::Reply>("reply");
    QTest::addColumn<int>("method"); // 0 GET, 1 PUT, 2 POST
    const QList<QPair<const char *, FakeHttpServer::Reply>> replies = {
        {"401 with a JSON body", json(R"({"status": true})", 401)},
        {"500", json(R"({"status": true})", 500)},
        {"404", json("{}", 404)},
        {"garbage", garbage()},
        {"not JSON", json("<html>ok</html>")},
    };
    const char *methods[] = {"GET", "PUT", "POST"};
    for (const auto &r : replies)
        for (int m = 0; m < 3; ++m)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(methods[m]), QLatin1String(r.first))))
                << r.second << m;
}

void TestWebApi::failuresGiveAnEmptyDocument()
{
    QFETCH(FakeHttpServer::Reply, reply);
    QFETCH(int, method);
    const QString path = QStringLiteral("/api/orders/teste/");
    m_server.setReply(QStringLiteral("/prj") + path, reply);
    // Starts as a non-null document, so the check below proves that the helper returned a null
    // one.
    QJsonDocument doc = QJsonDocument::fromJson(R"({"x": 1})");
    if (method == 0)
        doc = Utility::apiNetworkGet(path);
    else if (method == 1)
        doc = Utility::apiNetworkPut(QJsonObject(), path);
    else
        doc = Utility::apiNetworkPost(QJsonObject(), path);
    // isNull() is stricter than isEmpty(): a parsed "{}" is empty but not null, so the 404 rows
    // would fail here if that body were read.
    QVERIFY(doc.isNull());
    // Qt's HTTP layer itself may resend once the peer drops a connection
    // without a valid answer; the client adds no retry of its own.
    QVERIFY(!m_server.requestsTo(QStringLiteral("/prj") + path).isEmpty());
}

void TestWebApi::refusedConnection()
{
    // Replaces the address set by init() with one that refuses the connection, which takes a
    // different path from a server that accepts and stays silent.
    useDevelopmentBase(QStringLiteral("http://127.0.0.1:%1/prj").arg(closedPort()));
    QVERIFY(Utility::apiNetworkGet(QStringLiteral("/api/orders/teste/")).isNull());
    QVERIFY(Utility::apiNetworkPut(QJsonObject(), QStringLiteral("/api/orders/teste/")).isNull());
}

void TestWebApi::noAnswerIsAbortedAtTheTimeout()
{
    const QString path = QStringLiteral("/api/merchants/updatemesas");
    m_server.setReply(QStringLiteral("/prj") + path, silent());
    // The screen keeps running during the wait: a timer still fires.
    bool ticked = false;
    // The timer can fire only if the call below runs an event loop while it waits. With a blocking
    // wait ticked would still be false at the check, since nothing else handles events in between.
    QTimer::singleShot(50, [&ticked]() { ticked = true; });
    QElapsedTimer clock;
    clock.start();
    const QJsonDocument doc = Utility::apiNetworkPut(QJsonObject(), path);
    const qint64 elapsed = clock.elapsed();
    QVERIFY(doc.isNull());
    QVERIFY(ticked);
    // The lower bound shows that the call really waited for the timeout instead of failing early;
    // the upper one leaves room for a slow machine.
    QVERIFY2(elapsed >= kTimeoutMs - 50 && elapsed < kTimeoutMs + 1500, qPrintable(QString::number(elapsed)));
}

void TestWebApi::arrayReply()
{
    m_server.setReply(QStringLiteral("/prj/api/itens/lertipo/3"),
                      json(R"([{"id_tipocardapio": 1, "tipocardapio": "Pizza"}])"));
    const QJsonDocument doc = Utility::apiNetworkGet(QStringLiteral("/api/itens/lertipo/3"));
    // An array at the top level is handed through as it is. Asking such a document for its object
    // gives an empty one, so a caller must know which form its path answers with.
    QVERIFY(doc.isArray());
    QCOMPARE(doc.array().size(), 1);
    QVERIFY(doc.object().isEmpty());
}

// Unlike apiNetworkPut(), which gives a null document for an error status, apiNetworkPut_org()
// returns the body of a 400 so that its message can be shown. The second half checks that it obeys
// the same timeout.
void TestWebApi::olderPutReadsErrorBodies()
{
    const QString path = QStringLiteral("/api/itens/delitem/9");
    m_server.setReply(QStringLiteral("/prj") + path, json(R"({"status": false, "message": "nao achou"})", 400));
    QJsonDocument doc = Utility::apiNetworkPut_org(QJsonObject(), path);
    QCOMPARE(doc.object().value(QStringLiteral("message")).toString(), QStringLiteral("nao achou"));

    m_server.setReply(QStringLiteral("/prj") + path, silent());
    QElapsedTimer clock;
    clock.start();
    doc = Utility::apiNetworkPut_org(QJsonObject(), path);
    QVERIFY(doc.isNull());
    QVERIFY(clock.elapsed() < kTimeoutMs + 1500);
}

// A server name wins over the public host and is reached by https. With no server name GET falls
// back to the public host, while PUT and POST have no address at all, written here as an empty
// url. "localhost" leads to the development bases.
void TestWebApi::requestUrls_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("publicHost");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("url"); // without the user information
    QTest::newRow("GET service") << "api.loja.test" << "pub.test" << 0 << "https://api.loja.test/api/x";
    QTest::newRow("PUT service") << "api.loja.test" << "pub.test" << 1 << "https://api.loja.test/api/x";
    QTest::newRow("POST service") << "api.loja.test" << "pub.test" << 2 << "https://api.loja.test/api/x";
    QTest::newRow("GET public host") << "" << "pub.test" << 0 << "https://pub.test/api/x";
    QTest::newRow("PUT without host") << "" << "pub.test" << 1 << "";
    QTest::newRow("POST without host") << "" << "pub.test" << 2 << "";
    QTest::newRow("GET development") << "localhost" << "pub.test" << 0 << "http://dev.test/prj/api/x";
    QTest::newRow("PUT development") << "localhost" << "pub.test" << 1 << "http://local.test/prj/api/x";
    QTest::newRow("POST development") << "localhost" << "pub.test" << 2 << "http://dev.test/prj/api/x";
}

void TestWebApi::requestUrls()
{
    QFETCH(QString, server);
    QFETCH(QString, publicHost);
    QFETCH(int, method);
    QFETCH(QString, url);
    database_servername = server;
    InstallSettings::setValue(QStringLiteral("moxaro/publicHost"), publicHost);
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), QStringLiteral("http://dev.test/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), QStringLiteral("http://local.test/prj"));
    // The table's 0, 1 and 2 are cast straight to ServiceApi::Method, so they must follow the
    // order of that enumeration: GET, PUT, POST.
    const QUrl built = ServiceApi::requestUrl(ServiceApi::Method(method), QStringLiteral("/api/x"));
    if (url.isEmpty()) {
        QVERIFY(built.host().isEmpty());
        // Nothing is sent for a request without a host.
        QVERIFY(Utility::apiNetworkPut(QJsonObject(), QStringLiteral("/api/x")).isNull());
        QCOMPARE(m_server.requests().size(), 0);
    } else {
        // The built address carries the user and password, so they are taken off for the
        // comparison and checked apart. init() removed both settings, hence the defaults.
        QCOMPARE(built.adjusted(QUrl::RemoveUserInfo).toString(), url);
        QCOMPARE(built.userName(), QStringLiteral("admin"));
        QCOMPARE(built.password(), QStringLiteral("VentanaBravo8142"));
    }
}

// The last segment is masked for the getid and getdistance paths, where it is a key or hash, but
// an order path keeps its number.
void TestWebApi::tracesLeaveSecretsOut()
{
    QCOMPARE(ServiceApi::tracePath(QStringLiteral("/api/merchants/getid/loja/0123456789abcdef")),
             QStringLiteral("/api/merchants/getid/loja/***"));
    QCOMPARE(ServiceApi::tracePath(QStringLiteral("/api/merchants/getdistance/-23.5,-46.6/Rua%20A/CHAVE")),
             QStringLiteral("/api/merchants/getdistance/-23.5,-46.6/Rua%20A/***"));
    QCOMPARE(ServiceApi::tracePath(QStringLiteral("/api/orders/checkopen/7")), QStringLiteral("/api/orders/checkopen/7"));
}

void TestWebApi::debugOutputHoldsNoSecret()
{
    const QString path = QStringLiteral("/api/itens/delitem/9");
    m_server.setReply(QStringLiteral("/prj") + path, json(R"({"status": false})", 401));
    m_server.setReply(QStringLiteral("/prj/api/merchants/getid/loja/abc123hash"), json(R"({"id_pizzaria": 4})"));
    // Recording starts after the replies are set up, so the lines come from the calls below: a
    // refused PUT in both forms, a GET that succeeds and a refused PUT whose path ends in the
    // hash.
    TestHelpers::TraceRecorder trace;
    Utility::apiNetworkPut_org(QJsonObject(), path);
    Utility::apiNetworkPut(QJsonObject(), path);
    Utility::apiNetworkGet(QStringLiteral("/api/merchants/getid/loja/abc123hash"));
    m_server.setReply(QStringLiteral("/prj/api/merchants/getid/loja/abc123hash"), json("{}", 403));
    Utility::apiNetworkPut_org(QJsonObject(), QStringLiteral("/api/merchants/getid/loja/abc123hash"));
    trace.stop();
    // Without this check an empty trace would let the loop below pass without testing anything.
    QVERIFY(!trace.lines().isEmpty());
    for (const QString &line : trace.lines()) {
        QVERIFY2(!line.contains(QLatin1String("VentanaBravo8142")), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("chave-da-loja")), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("abc123hash")), qPrintable(line));
    }
}

// Success takes both an accepted HTTP status and a JSON boolean true. The text "true" and a true
// sent with status 500 both count as failure.
void TestWebApi::updateMesas_data()
{
    QTest::addColumn<FakeHttpServer::Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("status true") << json(R"({"status":true})") << true;
    QTest::newRow("status false") << json(R"({"status":false})") << false;
    QTest::newRow("status as text") << json(R"({"status":"true"})") << false;
    QTest::newRow("no status") << json(R"({"message":"ok"})") << false;
    QTest::newRow("error status") << json(R"({"status":true})", 500) << false;
    QTest::newRow("garbage") << garbage() << false;
    QTest::newRow("no answer") << silent() << false;
}

void TestWebApi::updateMesas()
{
    QFETCH(FakeHttpServer::Reply, reply);
    QFETCH(bool, ok);
    m_server.setReply(QStringLiteral("/prj/api/merchants/updatemesas"), reply);
    QJsonObject mesa{{QStringLiteral("nummesa"), QStringLiteral("1")}, {QStringLiteral("apelido"), QStringLiteral("Varanda")},
                     {QStringLiteral("idPizzaria"), 5}};
    const QJsonObject obj{{QStringLiteral("idPizzaria"), 5}, {QStringLiteral("mesas"), QJsonArray{mesa}}};
    QCOMPARE(Utility::updateMesas(obj), ok);
    const auto requests = m_server.requestsTo(QStringLiteral("/prj/api/merchants/updatemesas"));
    // Asks for at least one request, not exactly one, because a dropped connection may be resent
    // by Qt. The body is checked in the failing rows too, since it does not depend on the reply.
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().method, QByteArray("PUT"));
    QCOMPARE(QJsonDocument::fromJson(requests.first().body).object(), obj);
}

// The readers convert nothing: the number 12 read as text is empty, and the text "true" read as a
// boolean is false. A missing key gives the same empty result as a value of the wrong type.
void TestWebApi::jsonReaders()
{
    const QJsonValue v = QJsonObject{{QStringLiteral("nome"), QStringLiteral("Ana")},
                                     {QStringLiteral("n"), 12},
                                     {QStringLiteral("ativo"), true},
                                     {QStringLiteral("texto"), QStringLiteral("true")}};
    QCOMPARE(Utility::jsontoString(QStringLiteral("nome"), v), QStringLiteral("Ana"));
    QCOMPARE(Utility::jsontoString(QStringLiteral("n"), v), QString());
    QCOMPARE(Utility::jsontoString(QStringLiteral("falta"), v), QString());
    QCOMPARE(Utility::jsontoBool(QStringLiteral("ativo"), v), true);
    QCOMPARE(Utility::jsontoBool(QStringLiteral("texto"), v), false);
    QCOMPARE(Utility::jsontoBool(QStringLiteral("falta"), v), false);

    const QJsonDocument doc = QJsonDocument::fromJson(R"({"id": 7, "loja": {"a": 1}, "itens": [1, 2]})");
    QCOMPARE(Utility::valuefromJsonDoc(QStringLiteral("id"), doc).toInt(), 7);
    QVERIFY(Utility::valuefromJsonDoc(QStringLiteral("falta"), doc).isNull());
    QCOMPARE(Utility::objfromJsonDoc(QStringLiteral("loja"), doc).value(QStringLiteral("a")).toInt(), 1);
    QVERIFY(Utility::objfromJsonDoc(QStringLiteral("itens"), doc).isEmpty());
    QCOMPARE(Utility::listfromJson(QStringLiteral("itens"), doc).size(), 2);
    QVERIFY(Utility::listfromJson(QStringLiteral("loja"), doc).isEmpty());

    const QJsonDocument lista = QJsonDocument::fromJson(R"([{"id": 7}])");
    // A document that is an array has no keys of its own, so the three readers give nothing
    // although its element has an "id".
    QVERIFY(Utility::valuefromJsonDoc(QStringLiteral("id"), lista).isNull());
    QVERIFY(Utility::objfromJsonDoc(QStringLiteral("id"), lista).isEmpty());
    QVERIFY(Utility::listfromJson(QStringLiteral("id"), lista).isEmpty());
}

// One stored text is read in two ways: "12.5" is no whole number and gives 0 as an integer, but
// 1250 centavos as an amount. A decimal comma is not understood by either reader.
void TestWebApi::configReaders_data()
{
    QTest::addColumn<QString>("valor"); // "<absent>" for no row
    QTest::addColumn<int>("inteiro");
    QTest::addColumn<qint64>("centavos");
    QTest::newRow("absent") << "<absent>" << 0 << qint64(0);
    QTest::newRow("empty") << "" << 0 << qint64(0);
    QTest::newRow("12") << "12" << 12 << qint64(1200);
    QTest::newRow("12abc") << "12abc" << 0 << qint64(0);
    QTest::newRow("12.5") << "12.5" << 0 << qint64(1250);
    QTest::newRow("12,5") << "12,5" << 0 << qint64(0);
    // A float holds 131072,00 here: the price per km keeps its centavo.
    QTest::newRow("131072.01") << "131072.01" << 0 << qint64(13107201);
}

void TestWebApi::configReaders()
{
    QFETCH(QString, valor);
    QFETCH(int, inteiro);
    QFETCH(qint64, centavos);
    const int tag = 55;
    // The table is emptied for each row, so that "<absent>" really means no row and can be told
    // from a stored empty text.
    QVERIFY(m_db.clear({QStringLiteral("config")}));
    if (valor != QLatin1String("<absent>"))
        QVERIFY(QueryUtility::GravarConfig(tag, valor));
    QCOMPARE(Utility::lerConfigInt(tag), inteiro);
    QCOMPARE(Utility::lerConfigFloat(tag), Money::fromCents(centavos));
    QCOMPARE(Utility::lerConfigString(tag), valor == QLatin1String("<absent>") ? QString() : valor);
}

// The first argument is returned only for exactly "PRODUCAO"; lower case and an empty mode give
// the second.
void TestWebApi::satCfg_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("result");
    QTest::newRow("PRODUCAO") << "PRODUCAO" << "prod";
    QTest::newRow("producao") << "producao" << "dev";
    QTest::newRow("DESENVOLVIMENTO") << "DESENVOLVIMENTO" << "dev";
    QTest::newRow("empty") << "" << "dev";
}

void TestWebApi::satCfg()
{
    QFETCH(QString, modo);
    QFETCH(QString, result);
    // satModo is a global, so its value is kept and put back after the call.
    const QString before = satModo;
    satModo = modo;
    QCOMPARE(Utility::satCFG(QStringLiteral("prod"), QStringLiteral("dev")), result);
    satModo = before;
}

// An empty name and exactly "CEPORG" give false. The comparison is case-sensitive, so "ceporg"
// gives true.
void TestWebApi::checkNewBDCep_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("novo");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("CEPORG") << "CEPORG" << false;
    QTest::newRow("CEPNOVO") << "CEPNOVO" << true;
    QTest::newRow("ceporg") << "ceporg" << true;
    QTest::newRow("other") << "x" << true;
}

void TestWebApi::checkNewBDCep()
{
    QFETCH(QString, name);
    QFETCH(bool, novo);
    QCOMPARE(Utility::checkNewBDCep(name), novo);
}

// The host is the part after the colon. The result is true when both hosts are present and
// different, so PC1 against PC2 gives true and a missing host on either side gives false.
void TestWebApi::hosts_data()
{
    QTest::addColumn<QString>("p1");
    QTest::addColumn<QString>("p2");
    QTest::addColumn<bool>("differ");
    QTest::newRow("different hosts") << "Caixa:PC1" << "Cozinha:PC2" << true;
    QTest::newRow("same host") << "Caixa:PC1" << "Cozinha:PC1" << false;
    QTest::newRow("first without host") << "Caixa" << "Cozinha:PC2" << false;
    QTest::newRow("second empty host") << "Caixa:PC1" << "Cozinha:" << false;
}

void TestWebApi::hosts()
{
    QFETCH(QString, p1);
    QFETCH(QString, p2);
    QFETCH(bool, differ);
    QCOMPARE(Utility::sameHost(p1, p2), differ);
    // With more than one colon the second field is taken, not the rest of the text.
    QCOMPARE(Utility::returnHost(QStringLiteral("a:b:c")), QStringLiteral("b"));
    QCOMPARE(Utility::returnHost(QStringLiteral("abc")), QString());
}

void TestWebApi::sendMsg()
{
    QVERIFY(!Utility::sendMsg(nullptr, QStringLiteral("127.0.0.1"), 1, QStringLiteral("x")));

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket socket;
    QVERIFY(Utility::sendMsg(&socket, QStringLiteral("127.0.0.1"), server.serverPort(), QStringLiteral("PC1:print")));
    QVERIFY(server.waitForNewConnection(3000));
    QTcpSocket *peer = server.nextPendingConnection();
    QByteArray got;
    // The bytes may arrive in pieces, so they are gathered in got. Adding an empty read changes
    // nothing, which keeps the condition true when the macro evaluates it again.
    QTRY_VERIFY_WITH_TIMEOUT((got += peer->readAll()) == "PC1:print", 15000);
}

// The loopback address is the right answer exactly when the machine has no other IPv4 address, so
// the expectation is worked out from the interfaces of the machine running the test.
void TestWebApi::ipAddress()
{
    const QString ip = Utility::getIpAddress();
    QHostAddress address;
    QVERIFY(address.setAddress(ip));
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    bool otherAddress = false;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        otherAddress = otherAddress || (a.protocol() == QAbstractSocket::IPv4Protocol && a != QHostAddress::LocalHost);
    QCOMPARE(ip == QLatin1String("127.0.0.1"), !otherAddress);
}

void TestWebApi::checkInternet()
{
    // The probe has its own address and timeout settings, apart from those of ServiceApi. An HTML
    // page is enough for a yes; silence until the timeout and a refused connection both give no.
    InstallSettings::setValue(QStringLiteral("network/probeUrl"), m_server.baseUrl() + QStringLiteral("/home"));
    InstallSettings::setValue(QStringLiteral("network/probeTimeoutMs"), kTimeoutMs);
    m_server.setReply(QStringLiteral("/home"), json("<html>ola</html>"));
    QVERIFY(Utility::checkInternet());
    m_server.setReply(QStringLiteral("/home"), silent());
    QVERIFY(!Utility::checkInternet());
    InstallSettings::setValue(QStringLiteral("network/probeUrl"), QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    QVERIFY(!Utility::checkInternet());
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it
// for the program to link.
QTEST_MAIN(TestWebApi)
#include "tst_webapi.moc"
