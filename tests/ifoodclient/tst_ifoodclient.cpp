// The iFood client against a local server standing in for iFood: the access
// tokens of both API generations (fetched, renewed, refused), the request
// bodies, and every order status action with iFood's answer, taken or
// refused.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "online/ifoodclient.h"
#include "online/ifoodrequests.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using TestHelpers::formFields;
using TestHelpers::json;

namespace {

// The /m and /p prefixes come from the two base addresses set in initTestCase, so the path of a
// recorded request tells which API generation was called.
const QString kMerchantToken = QStringLiteral("/m/authentication/v1.0/oauth/token");
const QString kPosToken = QStringLiteral("/p/oauth/token");
const QString kMerchants = QStringLiteral("/m/merchant/v1.0/merchants");

// Test rows carry these as int, because the data column is declared as int; act() turns the number
// back into a call.
enum Action { Confirm, Ready, Dispatch, Delivery, Cancel, AcceptCancel, DenyCancel, Integration };

// Gives the status calls one signature, so that a single table can drive them all. The id goes in
// unescaped: a test passes "o/1" and expects the client to send "o%2F1".
bool act(int action, const QString &id, const QString &token)
{
    switch (action) {
    case Confirm: return Utility::getConfirmation(id, token);
    case Ready: return Utility::readyToDeliver(id, token);
    case Dispatch: return Utility::dispatchOnline(id, token);
    case Delivery: return Utility::delivery(id, token);
    // The code 509 and the reason text must stay equal to those in cancel4 and cancel3 in
    // statusActions_data, which are compared with the body sent.
    case Cancel: return Utility::cancellationRequested(509, QStringLiteral("Dificuldades do restaurante"), id, token);
    case AcceptCancel: return Utility::cancellationAccepted(id, token);
    case DenyCancel: return Utility::cancellationDenied(id, token);
    // Integration has no case of its own and lands here, as would any value outside the enum.
    default: return Utility::iFood_Integration2(id, token);
    }
}

} // namespace

class TestIfoodClient : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before all tests, init before each test and again before each
    // data row, and cleanupTestCase once at the end. A slot named like a test with _data appended
    // supplies its rows.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void merchantTokenReadThenRenewed();
    void merchantRenewalRefusedKeepsTheGrant_data();
    void merchantRenewalRefusedKeepsTheGrant();
    void merchantIdsAreTheActiveStores();
    void posTokenGoesAsAFormBody();
    void posTokenCountdown();
    void posTokenFailureAsksAgain();
    void jsonBodiesAreUtf8();
    void userCodeAsAFormBody();
    void amountsWithTwoDecimals_data();
    void amountsWithTwoDecimals();
    void pricesTakenByEveryStore();
    void productsOfEveryStore();
    void portalAddress_data();
    void portalAddress();
    void statusActions_data();
    void statusActions();

private:
    TestDatabase m_db;
    FakeHttpServer m_server;
    // Holds the settings file of this run; the directory is deleted with the test object.
    QTemporaryDir m_dir;
};

void TestIfoodClient::initTestCase()
{
    // A failing QVERIFY returns from the function, and a failure in initTestCase makes Qt Test
    // skip the tests, so none runs without a database or a server.
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    QVERIFY(m_dir.isValid());
    // Set ahead of the setValue calls below, so that the settings path already points into the
    // temporary directory when they write.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // The same name is given to ifood_hostname in init() and passed as the workstation in the
    // token calls. posTokenCountdown passes a different one to get the refusal.
    Workstation::setHostName(QStringLiteral("caixa-ifood"));
    // The server must be listening by now, since its base address becomes part of the settings.
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 1500);
}

void TestIfoodClient::cleanupTestCase()
{
    // The fixed time and the host name are set through static calls rather than on the test
    // object, so they are taken back here explicitly.
    Clock::set(QDateTime());
    Workstation::setHostName(QString());
}

// Brings tables, server and globals to one known state before every test and data row.
// ifoodMerchantID is not among the globals reset here, which is why productsOfEveryStore clears it
// itself.
void TestIfoodClient::init()
{
    QVERIFY(m_db.clear({"ifood", "ifood_lojas"}));
    m_server.clearRequests();
    // Removes the handler installed by productsOfEveryStore, which would otherwise go on answering
    // the catalog paths in later tests.
    m_server.setHandler(nullptr);
    // A request to an address for which a test has set no reply is answered with 404, so an
    // unexpected call does not pass for a success. Tests that need another default set it
    // themselves.
    m_server.setDefaultReply(json("{}", 404));
    // The grants in the tests are dated against this time: one ending at 11:30 has an hour left,
    // one ending at 09:00 has already run out.
    Clock::set(QDateTime(QDate(2026, 12, 19), QTime(10, 30)));
    // "4" leads getToken to the merchant token address. The tests of the other generation set "3"
    // or an empty text.
    ifoodVersao = QStringLiteral("4");
    ifood_ativo = true;
    ifood_hostname = QStringLiteral("caixa-ifood");
    ifood_error = 0;
    ifood_expira = 0;
    ifood_authCode.clear();
    ifood_authCodeVerifier.clear();
    iFood_token.clear();
    ifoodID.clear();
}

// Follows one grant through its life by moving the clock: read from the table, renewed, stored,
// read back and renewed again. The request log is not cleared in between, so the counts add up
// over the steps.
void TestIfoodClient::merchantTokenReadThenRenewed()
{
    // The stored client_secret 'x' differs from the secret passed to getToken. The form is later
    // checked against the argument, so the two cannot be mistaken for each other.
    QVERIFY(m_db.exec("insert into ifood (client_id, client_secret, token, tk_expire, rftoken, rftk_expire, ativo)"
                      " values ('cli', 'x', 'tk-1', '2026-12-19 11:30:00', 'rf-1', '2026-12-22 10:00:00', 1)"));
    m_server.setReply(kMerchants, json("[]"));
    m_server.setReply(kMerchantToken, json(R"({"accessToken": "tk-2", "refreshToken": "rf-2", "expiresIn": 21600})"));
    int expira = 0;
    // Each special character would change in a form body that is not escaped: + is read as a
    // space, & starts a new field and %41 turns into A.
    const QString secret = QStringLiteral("s+c&r%41 t");

    // At start the stored grant is read; still valid, nothing is asked.
    QCOMPARE(Utility::getToken(QString(), &expira, QStringLiteral("cli"), secret, QString(), QString(), QString()),
             QStringLiteral("tk-1"));
    QVERIFY(m_server.requestsTo(kMerchantToken).isEmpty());
    QCOMPARE(ifood_error, 0);
    // getToken also asks for the merchants, and that request must already carry the token just
    // read from the table.
    QCOMPARE(m_server.requestsTo(kMerchants).first().headers.value("authorization"), QByteArray("bearer tk-1"));

    // An hour later it has run out: renewed with the stored refresh token.
    Clock::set(QDateTime(QDate(2026, 12, 19), QTime(11, 30)));
    // The clock stands exactly on tk_expire, so this also fixes the boundary: a token is run out
    // at its expiry time, not one second later.
    QCOMPARE(Utility::getToken(QStringLiteral("tk-1"), &expira, QStringLiteral("cli"), secret, QString(), QString(),
                               QString()),
             QStringLiteral("tk-2"));
    QCOMPARE(ifood_error, 0);
    const auto reqs = m_server.requestsTo(kMerchantToken);
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("POST"));
    QCOMPARE(reqs.first().path, kMerchantToken.toLatin1());
    QCOMPARE(reqs.first().headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    const QMap<QString, QString> form = formFields(reqs.first().body);
    QCOMPARE(form.value("clientId"), QStringLiteral("cli"));
    QCOMPARE(form.value("clientSecret"), secret);
    QCOMPARE(form.value("grantType"), QStringLiteral("refresh_token"));
    QCOMPARE(form.value("refreshToken"), QStringLiteral("rf-1"));
    // Only the presence of these two fields is checked. init() has emptied the globals of the same
    // names, and a renewal still sends the keys.
    QVERIFY(form.contains("authorizationCode") && form.contains("authorizationCodeVerifier"));

    // Stored: valid for expiresIn less 10 minutes, the refresh for 7 days.
    QSqlQuery q;
    // The dates are formatted by the database, so the comparison is between plain texts and does
    // not depend on how the driver returns a date.
    QVERIFY(q.exec("select token, date_format(tk_expire, '%Y-%m-%d %H:%i:%s'), rftoken,"
                   " date_format(rftk_expire, '%Y-%m-%d %H:%i:%s') from ifood where client_id='cli'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("tk-2"));
    // 21600 s less 600 s is 21000 s, or 5 h 50 min; counted from 11:30 that gives 17:20.
    QCOMPARE(q.value(1).toString(), QStringLiteral("2026-12-19 17:20:00"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("rf-2"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("2026-12-26 11:30:00"));

    // The program restarts: the renewed grant is read back, nothing is asked.
    Clock::set(QDateTime(QDate(2026, 12, 19), QTime(17, 19)));
    QCOMPARE(Utility::getToken(QString(), &expira, QStringLiteral("cli"), secret, QString(), QString(), QString()),
             QStringLiteral("tk-2"));
    QCOMPARE(m_server.requestsTo(kMerchantToken).size(), 1);
    // 21000 s after the grant it counts as run out.
    Clock::set(QDateTime(QDate(2026, 12, 19), QTime(17, 20)));
    // The answer is not compared here, as the server still hands out tk-2; only the second request
    // shows that a renewal took place.
    Utility::getToken(QStringLiteral("tk-2"), &expira, QStringLiteral("cli"), secret, QString(), QString(), QString());
    QCOMPARE(m_server.requestsTo(kMerchantToken).size(), 2);
}

// Three ways for a renewal to bring no token. The last one has status 200, so a good status alone
// must not count as a renewal.
void TestIfoodClient::merchantRenewalRefusedKeepsTheGrant_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("error object") << 400 << QByteArray(R"({"error": {"message": "invalid_grant"}})");
    QTest::newRow("no body") << 500 << QByteArray();
    QTest::newRow("no token") << 200 << QByteArray(R"({"expiresIn": 21600})");
}

void TestIfoodClient::merchantRenewalRefusedKeepsTheGrant()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // The token ran out at 09:00 while the refresh token holds until the 22nd, so the client has a
    // reason to renew and something to renew with.
    QVERIFY(m_db.exec("insert into ifood (client_id, client_secret, token, tk_expire, rftoken, rftk_expire, ativo)"
                      " values ('cli', 'x', 'velho', '2026-12-19 09:00:00', 'rf-1', '2026-12-22 10:00:00', 1)"));
    m_server.setReply(kMerchants, json("[]"));
    m_server.setReply(kMerchantToken, json(body, status));
    int expira = 0;
    QCOMPARE(Utility::getToken(QString(), &expira, QStringLiteral("cli"), QStringLiteral("sec"), QString(), QString(),
                               QString()),
             QStringLiteral("velho"));
    QCOMPARE(ifood_error, 6);
    QCOMPARE(m_server.requestsTo(kMerchantToken).size(), 1);
    // Both tokens are read as one text, which shows that neither was overwritten by the refused
    // reply. init() emptied the table, so this is the only row.
    QCOMPARE(m_db.scalar("select concat(token, '/', rftoken) from ifood").toString(), QStringLiteral("velho/rf-1"));
}

// The id list is what iFood reports and the table marks as active, in the order of iFood's reply.
// Here m-2 is switched off and m-9 is not in the table, which leaves "m-3,m-1".
void TestIfoodClient::merchantIdsAreTheActiveStores()
{
    QVERIFY(m_db.exec("insert into ifood (client_id, client_secret, token, tk_expire, rftoken, rftk_expire, ativo)"
                      " values ('cli', 'x', 'tk-1', '2026-12-19 11:30:00', 'rf-1', '2026-12-22 10:00:00', 1);\n"
                      "insert into ifood_lojas (name, id, ativa) values ('Centro', 'm-1', 1), ('Bairro', 'm-2', 0),"
                      " ('Praia', 'm-3', 1)"));
    m_server.setReply(kMerchants, json(R"([{"id": "m-3", "name": "Praia"}, {"id": "m-2", "name": "Bairro"},
                                          {"id": "m-1", "name": "Centro"}, {"id": "m-9", "name": "Outra"}])"));
    int expira = 0;
    Utility::getToken(QString(), &expira, QStringLiteral("cli"), QStringLiteral("sec"), QString(), QString(), QString());
    QCOMPARE(ifoodID, QStringLiteral("m-3,m-1"));

    // Every store switched off: no id at all.
    QVERIFY(m_db.exec("update ifood_lojas set ativa=0"));
    // The grant is still valid at 10:30, so the token stays as it is; the id list is nevertheless
    // built anew by this call and becomes empty.
    Utility::getToken(QStringLiteral("tk-1"), &expira, QStringLiteral("cli"), QStringLiteral("sec"), QString(),
                      QString(), QString());
    QCOMPARE(ifoodID, QString());
    // Without a token nothing is asked.
    m_server.clearRequests();
    // The log was cleared just before, because the two getToken calls above had already asked for
    // the merchants.
    QCOMPARE(Utility::iFood_getID(QString()), QString());
    QVERIFY(m_server.requests().isEmpty());
}

// With version 3 the same getToken goes to the other token address and sends the user name and
// password, under field names with underscores.
void TestIfoodClient::posTokenGoesAsAFormBody()
{
    ifoodVersao = QStringLiteral("3");
    m_server.setReply(kPosToken, json(R"({"access_token": "pos-1", "expires_in": 21600})"));
    const QString secret = QStringLiteral("s3gr&do=1");
    // Beside + and %41 this has letters outside ASCII, so the encoding of the text is checked
    // along with the escaping.
    const QString password = QStringLiteral("p+w%41 ção");
    int expira = 0;
    QCOMPARE(Utility::getToken(QString(), &expira, QStringLiteral("cli"), secret, QStringLiteral("loja@x"), password,
                               QStringLiteral("caixa-ifood")),
             QStringLiteral("pos-1"));
    // The countdown starts at 21599. posTokenCountdown gets the same start from a reply without
    // expires_in, so the value does not hang on that field.
    QCOMPARE(expira, 21599);
    const auto reqs = m_server.requestsTo(kPosToken);
    QCOMPARE(reqs.size(), 1);
    const FakeHttpServer::Request &r = reqs.first();
    QCOMPARE(r.method, QByteArray("POST"));
    // Nothing of the grant in the address, which ends up in access logs.
    QCOMPARE(r.path, kPosToken.toLatin1());
    QVERIFY(!r.headers.contains("authorization"));
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    const QMap<QString, QString> form = formFields(r.body);
    // QMap returns its keys sorted, hence the alphabetical order. Comparing the whole list also
    // shows that no further field is sent.
    QCOMPARE(form.keys(), (QStringList{"client_id", "client_secret", "grant_type", "password", "username"}));
    QCOMPARE(form.value("client_id"), QStringLiteral("cli"));
    QCOMPARE(form.value("client_secret"), secret);
    QCOMPARE(form.value("grant_type"), QStringLiteral("password"));
    QCOMPARE(form.value("username"), QStringLiteral("loja@x"));
    QCOMPARE(form.value("password"), password);
}

// The remaining time is counted in calls, not read from the clock: expira belongs to the caller,
// and each call that keeps the token takes 30 off it. The clock stands still during the whole
// test.
void TestIfoodClient::posTokenCountdown()
{
    ifoodVersao = QString();
    // Two different tokens in sequence, so that the token returned shows which of the two fetches
    // it came from.
    m_server.setReplies(kPosToken, {json(R"({"access_token": "pos-1"})"), json(R"({"access_token": "pos-2"})")});
    int expira = 0;
    QString token = Utility::iFood_getToken2(QString(), &expira, "cli", "sec", "u", "p", "caixa-ifood");
    QCOMPARE(token, QStringLiteral("pos-1"));
    // Calls 1 to 719 after the fetch keep the token and count down by 30.
    for (int call = 1; call <= 719; ++call) {
        token = Utility::iFood_getToken2(token, &expira, "cli", "sec", "u", "p", "caixa-ifood");
        QCOMPARE(token, QStringLiteral("pos-1"));
    }
    // 719 steps of 30 are 21570, which leaves 29. That is less than one more step, and the next
    // call fetches a new token.
    QCOMPARE(expira, 21599 - 719 * 30);
    QCOMPARE(m_server.requestsTo(kPosToken).size(), 1);
    // The 720th asks again.
    QCOMPARE(Utility::iFood_getToken2(token, &expira, "cli", "sec", "u", "p", "caixa-ifood"), QStringLiteral("pos-2"));
    QCOMPARE(m_server.requestsTo(kPosToken).size(), 2);
    QCOMPARE(expira, 21599);

    // Another workstation, or iFood switched off: no token, no request, the
    // countdown left alone.
    QCOMPARE(Utility::iFood_getToken2(token, &expira, "cli", "sec", "u", "p", "outro-caixa"), QString());
    ifood_ativo = false;
    QCOMPARE(Utility::iFood_getToken2(token, &expira, "cli", "sec", "u", "p", "caixa-ifood"), QString());
    QCOMPARE(expira, 21599);
    QCOMPARE(m_server.requestsTo(kPosToken).size(), 2);
}

// After a refusal the countdown must not start at its full length, or the caller would go without
// a token until it had run down.
void TestIfoodClient::posTokenFailureAsksAgain()
{
    ifoodVersao = QStringLiteral("3");
    m_server.setReplies(kPosToken, {json(R"({"error": "unauthorized"})", 401), json(R"({"access_token": "pos-1"})")});
    int expira = 0;
    QCOMPARE(Utility::iFood_getToken2(QString(), &expira, "cli", "sec", "u", "p", "caixa-ifood"), QString());
    // No six hours without a token: the next call asks again.
    QVERIFY(expira < 31);
    // The caller passes on what the failed call left behind, an empty token and the same expira,
    // and this is enough to get a new request.
    QCOMPARE(Utility::iFood_getToken2(QString(), &expira, "cli", "sec", "u", "p", "caixa-ifood"),
             QStringLiteral("pos-1"));
    QCOMPARE(m_server.requestsTo(kPosToken).size(), 2);
}

void TestIfoodClient::jsonBodiesAreUtf8()
{
    // Neither address below has a reply of its own, so the 404 set by init() would otherwise
    // answer both.
    m_server.setDefaultReply(json("{}", 200));
    // The emoji lies outside the 16-bit range: two code units in a QString, four bytes in UTF-8.
    // Together with the ç and ã it shows up a body sent in another encoding.
    const QJsonDocument body(QJsonObject{{"nome", QStringLiteral("Açaí \U0001F600")}});
    QCOMPARE(Utility::networkPatch(m_server.baseUrl() + "/m/patch", QStringLiteral("tok"), body), 0);
    QCOMPARE(Utility::networkPut(m_server.baseUrl() + "/m/put", QStringLiteral("tok"), body), 0);
    for (const QString &path : {QStringLiteral("/m/patch"), QStringLiteral("/m/put")}) {
        const auto reqs = m_server.requestsTo(path);
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs.first().headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(QJsonDocument::fromJson(reqs.first().body), body);
        QVERIFY(reqs.first().body.contains(QStringLiteral("Açaí \U0001F600").toUtf8()));
    }
    QCOMPARE(m_server.requestsTo("/m/patch").first().method, QByteArray("PATCH"));
    QCOMPARE(m_server.requestsTo("/m/put").first().method, QByteArray("PUT"));
}

void TestIfoodClient::userCodeAsAFormBody()
{
    // Under the merchant base address, like the token request; getUserCode takes just the client
    // id.
    const QString path = QStringLiteral("/m/authentication/v1.0/oauth/userCode");
    m_server.setReply(path, json(R"({"userCode": "ABCD-EFGH", "authorizationCodeVerifier": "ver-1",
                                     "verificationUrlComplete": "https://portal.ifood.com.br/apps/code?c=ABCD-EFGH"})"));
    const QJsonObject reply = Utility::getUserCode(QStringLiteral("cli+1")).object();
    QCOMPARE(reply.value("userCode").toString(), QStringLiteral("ABCD-EFGH"));
    QCOMPARE(reply.value("authorizationCodeVerifier").toString(), QStringLiteral("ver-1"));
    const auto reqs = m_server.requestsTo(path);
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("POST"));
    QCOMPARE(reqs.first().path, path.toLatin1());
    QCOMPARE(reqs.first().headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // The whole map is compared, so clientId must be the only field, and its + must arrive as a +
    // and not as a space.
    QCOMPARE(formFields(reqs.first().body), (QMap<QString, QString>{{"clientId", "cli+1"}}));
    // A refusal gives iFood's reply, without a user code.
    m_server.setReply(path, json(R"({"error": {"message": "invalid client"}})", 400));
    QVERIFY(Utility::getUserCode(QStringLiteral("cli")).object().value("userCode").toString().isEmpty());
}

// Each row gives a document, the keys whose numbers are amounts, and the expected text.
// QJsonObject keeps its keys sorted, so originalValue stands before value whatever the order in
// the source.
void TestIfoodClient::amountsWithTwoDecimals_data()
{
    QTest::addColumn<QJsonDocument>("doc");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("compact"); // the text without blanks and line breaks

    // 12.9 has no exact float form; widened to double it is about 12.8999996, and this is what
    // would be sent without rounding.
    const QJsonObject noise{{"value", double(12.9f)}, {"originalValue", double(12.9f)}};
    QTest::newRow("float noise") << QJsonDocument(QJsonArray{QJsonObject{{"externalCode", "10"}, {"price", noise}}})
                                 << QStringList{"value", "originalValue"}
                                 << QByteArray(R"([{"externalCode":"10","price":{"originalValue":12.90,"value":12.90}}])");
    // Only the listed keys are formatted: price gets its two decimals while order stays a plain 3.
    QTest::newRow("whole and cents") << QJsonDocument(QJsonObject{{"price", 44.0}, {"order", 3}})
                                     << QStringList{"price"} << QByteArray(R"({"order":3,"price":44.00})");
    // 0.125 is exact in binary, so this is a true tie between 0.12 and 0.13, and it must go up.
    // The same number under an unlisted key keeps its three decimals.
    QTest::newRow("rounded to the centavo") << QJsonDocument(QJsonObject{{"price", 0.125}, {"other", 0.125}})
                                            << QStringList{"price"} << QByteArray(R"({"other":0.125,"price":0.13})");
    QTest::newRow("negative") << QJsonDocument(QJsonObject{{"price", -3.5}}) << QStringList{"price"}
                              << QByteArray(R"({"price":-3.50})");
    // Text under an amount key, and a typed text that looks like a marker,
    // stay as they are.
    QTest::newRow("texts untouched")
        << QJsonDocument(QJsonObject{{"price", "12.9"}, {"name", QString(QChar(1)) + QStringLiteral("valor-0")},
                                     {"value", 1.5}})
        << QStringList{"price", "value"} << QByteArray(R"({"name":"\u0001valor-0","price":"12.9","value":1.50})");
    // With eleven amounts the numbering reaches two digits. Should amounts be put in by numbered
    // markers, the one for 1 must not match the beginning of the one for 10.
    QTest::newRow("eleven amounts")
        << QJsonDocument([] {
               QJsonArray a;
               for (int i = 0; i < 11; ++i)
                   a.append(QJsonObject{{"value", i + 0.1}});
               return a;
           }())
        << QStringList{"value"}
        << QByteArray(R"([{"value":0.10},{"value":1.10},{"value":2.10},{"value":3.10},{"value":4.10},{"value":5.10},)"
                      R"({"value":6.10},{"value":7.10},{"value":8.10},{"value":9.10},{"value":10.10}])");
}

void TestIfoodClient::amountsWithTwoDecimals()
{
    QFETCH(QJsonDocument, doc);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, compact);
    QByteArray text = IfoodApi::jsonText(doc, keys);
    // Checked before the blanks are taken out, so it is the text as produced that has to be valid
    // JSON.
    QVERIFY(!QJsonDocument::fromJson(text).isNull());
    // This also removes blanks inside texts, so the rows must not use names or values containing
    // any.
    text.replace(' ', "").replace('\n', "");
    QCOMPARE(text, compact);
}

void TestIfoodClient::pricesTakenByEveryStore()
{
    const QJsonDocument prices(QJsonArray{QJsonObject{{"externalCode", "10"},
                                                      {"price", QJsonObject{{"value", 12.9}, {"originalValue", 12.9}}},
                                                      {"resources", QJsonArray{"ITEM", "OPTION"}}}});
    const QString p1 = QStringLiteral("/m/catalog/v1.0/merchants/m-1/products/price");
    const QString p2 = QStringLiteral("/m/catalog/v1.0/merchants/m-2/products/price");
    // init() has emptied ifood_lojas, and still both stores listed here are sent the prices.
    m_server.setReply(kMerchants, json(R"([{"id": "m-1"}, {"id": "m-2"}])"));
    // The refusal sits on the first store on purpose: a result taken from the last answer alone
    // would be true here.
    m_server.setReply(p1, json("{}", 400));
    m_server.setReply(p2, json("{}", 202));
    // A refusal of the first store is not hidden by the last one's answer.
    QVERIFY(!Utility::updatePrices(prices, QStringLiteral("tok")));
    // Both stores are asked once, so a refusal by one does not keep the prices from the next.
    QCOMPARE(m_server.requestsTo(p1).size(), 1);
    QCOMPARE(m_server.requestsTo(p2).size(), 1);
    QVERIFY(m_server.requestsTo(p2).first().body.contains("\"value\": 12.90"));
    m_server.setReply(p1, json("{}", 202));
    QVERIFY(Utility::updatePrices(prices, QStringLiteral("tok")));
    // No store, or no token: false, and no price sent.
    m_server.clearRequests();
    m_server.setReply(kMerchants, json("[]"));
    QVERIFY(!Utility::updatePrices(prices, QStringLiteral("tok")));
    QVERIFY(!Utility::updatePrices(prices, QString()));
    // The single request is the merchants list of the first call, which came back empty. The call
    // without a token sends nothing.
    QCOMPARE(m_server.requests().size(), 1);
}

// Merges the products of several stores into three parallel lists, where the same index in each
// belongs to one product. Switched off stores must not be asked at all.
void TestIfoodClient::productsOfEveryStore()
{
    QVERIFY(m_db.exec("insert into ifood (client_id, client_secret, token, tk_expire, rftoken, rftk_expire, ativo)"
                      " values ('cli', 'x', 'tk-1', '2026-12-19 11:30:00', 'rf-1', '2026-12-22 10:00:00', 1);\n"
                      "insert into ifood_lojas (name, id, ativa) values ('Centro', 'm-1', 1), ('Praia', 'm-2', 1),"
                      " ('Fechada', 'm-3', 0)"));
    // getProductsList is given neither a client nor a token, so the test provides this global and
    // a stored grant that is still valid.
    ifood_clientid = QStringLiteral("cli");
    ifoodMerchantID.clear();
    m_server.setReply(kMerchants, json(R"([{"id": "m-1"}, {"id": "m-2"}, {"id": "m-3"}])"));
    // The store m-3 would answer with a product on every page, so asking it would show in the
    // lists as well as in the request log.
    m_server.setHandler([](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        // Status 0 leaves the request to the replies set elsewhere; the merchants list above
        // depends on this.
        reply.status = 0;
        if (!r.path.startsWith("/m/catalog/v1.0/merchants/"))
            return reply;
        reply.status = 200;
        // Only page 1 has products for the active stores. Later pages return an empty list, which
        // gives the client an end to its paging.
        const bool first = r.path.contains("page=1");
        if (r.path.startsWith("/m/catalog/v1.0/merchants/m-1/products") && first)
            reply.body = R"({"elements": [{"id": "u10", "name": "Calabresa", "externalCode": "10"},
                                          {"id": "u99", "name": "Sem codigo", "externalCode": ""}]})";
        else if (r.path.startsWith("/m/catalog/v1.0/merchants/m-2/products") && first)
            reply.body = R"({"elements": [{"id": "u10b", "name": "Calabresa", "externalCode": "10"},
                                          {"id": "u20", "name": "Praiana", "externalCode": "20"}]})";
        else if (r.path.startsWith("/m/catalog/v1.0/merchants/m-3/"))
            reply.body = R"({"elements": [{"id": "u30", "name": "De outra loja", "externalCode": "30"}]})";
        else
            reply.body = R"({"elements": []})";
        return reply;
    });
    QStringList codes, names, ids;
    Utility::getProductsList(&codes, &names, &ids);
    // Code 10 exists in both stores and is listed once, with the id of the first store, so u10b is
    // dropped. A product without a code is kept.
    QCOMPARE(codes, (QStringList{"10", "", "20"}));
    QCOMPARE(names, (QStringList{"Calabresa", "Sem codigo", "Praiana"}));
    QCOMPARE(ids, (QStringList{"u10", "u99", "u20"}));
    QCOMPARE(ifoodMerchantID, QStringLiteral("m-1,m-2"));
    // %2C is an escaped comma: it would mean that the joined text "m-1,m-2" went into one address
    // instead of one store at a time.
    for (const auto &r : m_server.requests())
        QVERIFY2(!r.path.contains("m-3") && !r.path.contains("%2C"), r.path.constData());
    ifoodMerchantID.clear();
}

// Only https with exactly the portal's host may open. Qt Test turns the plain literals into
// QString, as the column requires.
void TestIfoodClient::portalAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    QTest::newRow("portal") << "https://portal.ifood.com.br/apps/code?c=ABCD" << true;
    // Host names do not depend on case, so this is the same portal.
    QTest::newRow("upper case host") << "https://PORTAL.ifood.com.br/apps/code" << true;
    QTest::newRow("plain http") << "http://portal.ifood.com.br/apps/code" << false;
    // The portal's name is only the beginning here; the host really ends in example.net, which a
    // comparison by prefix would miss.
    QTest::newRow("other host") << "https://portal.ifood.com.br.example.net/apps" << false;
    // Everything before the @ is a user name, so the host is example.net.
    QTest::newRow("user part") << "https://portal.ifood.com.br@example.net/" << false;
    // The host is right this time, but an address that carries a user and password is refused all
    // the same.
    QTest::newRow("credentials") << "https://x:y@portal.ifood.com.br/" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("command") << "javascript:alert(1)" << false;
    QTest::newRow("empty") << "" << false;
}

void TestIfoodClient::portalAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, opens);
    // StrictMode keeps QUrl from repairing a malformed address before it is judged.
    QCOMPARE(IfoodApi::isPortalUrl(QUrl(url, QUrl::StrictMode)), opens);
}

// One row for each action and API generation. The slash in the id must appear as %2F, or it would
// split the id into two path segments.
void TestIfoodClient::statusActions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QString>("path"); // empty: nothing is sent
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("fixedAnswer"); // the answer when nothing is sent

    const QJsonObject none;
    // The generations differ in more than the address: here the code is a text and the explanation
    // is called reason, while the older body has a number and details.
    const QJsonObject cancel4{{"cancellationCode", "509"}, {"reason", "Dificuldades do restaurante"}};
    const QJsonObject cancel3{{"cancellationCode", 509}, {"details", "Dificuldades do restaurante"}};
    QTest::newRow("4 confirm") << int(Confirm) << "4" << "/m/order/v1.0/orders/o%2F1/confirm" << none << false;
    QTest::newRow("4 ready") << int(Ready) << "4" << "/m/order/v1.0/orders/o%2F1/readyToPickup" << none << false;
    QTest::newRow("4 dispatch") << int(Dispatch) << "4" << "/m/order/v1.0/orders/o%2F1/dispatch" << none << false;
    QTest::newRow("4 cancel") << int(Cancel) << "4" << "/m/order/v1.0/orders/o%2F1/requestCancellation" << cancel4
                              << false;
    // Version 4 sends nothing for these three actions. Delivery reports success all the same,
    // while accepting or denying a cancellation reports failure.
    QTest::newRow("4 delivery") << int(Delivery) << "4" << "" << none << true;
    QTest::newRow("4 accept cancel") << int(AcceptCancel) << "4" << "" << none << false;
    QTest::newRow("4 deny cancel") << int(DenyCancel) << "4" << "" << none << false;
    QTest::newRow("3 confirm") << int(Confirm) << "3" << "/p/v1.0/orders/o%2F1/statuses/confirmation" << none << false;
    QTest::newRow("3 ready") << int(Ready) << "3" << "/p/v2.0/orders/o%2F1/statuses/readyToDeliver" << none << false;
    QTest::newRow("3 dispatch") << int(Dispatch) << "3" << "/p/v1.0/orders/o%2F1/statuses/dispatch" << none << false;
    QTest::newRow("3 delivery") << int(Delivery) << "3" << "/p/v1.0/orders/o%2F1/statuses/delivery" << none << false;
    // The version is left empty here on purpose: it must lead to the same addresses as "3".
    QTest::newRow("3 cancel") << int(Cancel) << "" << "/p/v3.0/orders/o%2F1/statuses/cancellationRequested" << cancel3
                              << false;
    QTest::newRow("3 accept cancel") << int(AcceptCancel) << "3"
                                     << "/p/v2.0/orders/o%2F1/statuses/consumerCancellationAccepted" << none << false;
    QTest::newRow("3 deny cancel") << int(DenyCancel) << "3"
                                   << "/p/v2.0/orders/o%2F1/statuses/consumerCancellationDenied" << none << false;
    QTest::newRow("3 integration") << int(Integration) << "3" << "/p/v1.0/orders/o%2F1/statuses/integration" << none
                                   << false;
}

void TestIfoodClient::statusActions()
{
    QFETCH(int, action);
    QFETCH(QString, versao);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(bool, fixedAnswer);
    ifoodVersao = versao;
    // The delivered status goes with the program-wide token.
    iFood_token = QStringLiteral("tok");
    const QString id = QStringLiteral("o/1");

    if (path.isEmpty()) {
        // With 200 as the default, a false answer in this branch cannot be the result of a request
        // that was refused.
        m_server.setDefaultReply(json("{}", 200));
        QCOMPARE(act(action, id, QStringLiteral("tok")), fixedAnswer);
        QVERIFY(m_server.requests().isEmpty());
        return;
    }

    // Taken, refused, failed: only the first is a success.
    const QList<QPair<FakeHttpServer::Reply, bool>> answers{
        {json("", 202), true}, {json(R"({"message": "order not found"})", 404), false},
        {json("{}", 500), false}, {json("{}", 200), true}};
    for (int i = 0; i < answers.size(); ++i) {
        m_server.setReply(path, answers.at(i).first);
        QCOMPARE(act(action, id, QStringLiteral("tok")), answers.at(i).second);
        const auto reqs = m_server.requestsTo(path);
        // One more request per round, also after the 404 and the 500: a failed action is not
        // repeated by the client.
        QCOMPARE(reqs.size(), i + 1);
        QCOMPARE(reqs.last().method, QByteArray("POST"));
        QCOMPARE(reqs.last().headers.value("authorization"), QByteArray("bearer tok"));
        QCOMPARE(reqs.last().headers.value("content-type"), QByteArray("application/json"));
        // Actions without data send an empty body and not "{}", although the content type is JSON
        // in both cases.
        if (body.isEmpty())
            QVERIFY(reqs.last().body.isEmpty());
        else
            QCOMPARE(QJsonDocument::fromJson(reqs.last().body).object(), body);
    }
    // Counts the requests to all addresses, so the action has called nothing besides its own path.
    QCOMPARE(m_server.requests().size(), answers.size());

    // iFood out of reach is a failure as well.
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), QStringLiteral("http://127.0.0.1:1/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), QStringLiteral("http://127.0.0.1:1/p"));
    // The result is kept and checked only after both addresses are restored. A failing QVERIFY
    // returns at once and would leave the dead addresses to the rows that follow.
    const bool unreachable = act(action, id, QStringLiteral("tok"));
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    QVERIFY(!unreachable);
}

// Supplies main() with the application object that Qt's networking needs. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestIfoodClient)
#include "tst_ifoodclient.moc"
