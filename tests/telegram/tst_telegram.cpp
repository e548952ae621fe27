/*
 * Exercises a Telegram bot client against a local fake HTTP server and checks what it sends, what
 * it reports through signals and how its polling carries on after bad answers. Before a test, a
 * new server starts and its address goes into the install settings, so the bot built afterwards
 * talks to it. A test queues replies by request path, lets the event loop run until a signal spy
 * or the server's request list shows the expected result, then reads the recorded requests back.
 * After the test, the recorded trace lines are searched for the token.
 */
#include "app/installsettings.h"
#include "platform/telegram/telegrambot.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/testhelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

using TestHelpers::json;

namespace {
const QString kToken = QStringLiteral("123456:AAbb-cc_DD");
// Telegram puts the token in the URL path, so replies and recorded requests are looked up by a
// path that contains it.
const QString kSendPath = QStringLiteral("/bot") + kToken + QStringLiteral("/sendMessage");
const QString kUpdatesPath = QStringLiteral("/bot") + kToken + QStringLiteral("/getUpdates");

// Every trace the program writes while a test runs, to check that the token
// never appears in one.

QByteArray updatesWith(qint64 updateId, qint64 senderId, const QString &firstName, const QString &text)
{
    // Ids go in as doubles, which hold whole numbers exactly up to 2^53, so 6000000000001 arrives
    // with no digit lost.
    QJsonObject from{{"id", double(senderId)}, {"is_bot", false}, {"first_name", firstName}};
    // A private chat has the same id as the person writing, so the receiving test can expect one
    // number in both places.
    QJsonObject chat{{"id", double(senderId)}, {"type", "private"}, {"first_name", firstName}};
    QJsonObject message{{"message_id", 7}, {"from", from}, {"chat", chat}, {"date", 1766100000}, {"text", text}};
    QJsonObject update{{"update_id", double(updateId)}, {"message", message}};
    QJsonObject root{{"ok", true}, {"result", QJsonArray{update}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}
} // namespace

class TestTelegram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsTextToChat();
    void sendsInOrder();
    void refusedSendReportsFailure_data();
    void refusedSendReportsFailure();
    void unusableCallsSendNothing_data();
    void unusableCallsSendNothing();
    void receivesCadastroAndAdvancesOffset();
    void pollingSurvivesRefusal_data();
    void pollingSurvivesRefusal();
    void garbageServer();
    void remoteHttpBaseUrlIsNotUsed();

private:
    // Holds the settings file for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
    // Made in init() and deleted in cleanup(), so no queued reply or recorded request passes from
    // one test to the next.
    FakeHttpServer *m_server = nullptr;
    std::unique_ptr<TestHelpers::TraceRecorder> m_trace;
};

void TestTelegram::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must come before the first setValue, so that the settings written by these tests go to a
    // file in the temporary directory.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // A server that stays silent is given up after this time, well inside the 5000 ms and 15000 ms
    // waits of the tests.
    InstallSettings::setValue(QStringLiteral("telegram/timeoutMs"), 400);
}

void TestTelegram::init()
{
    m_server = new FakeHttpServer(this);
    // The server has to be listening before its address is written to the settings on the next
    // line.
    QVERIFY(m_server->listen());
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), m_server->baseUrl());
    m_trace = std::make_unique<TestHelpers::TraceRecorder>();
}

void TestTelegram::cleanup()
{
    // Recording ends before the lines are searched, so the teardown below adds nothing to them.
    m_trace->stop();
    // The part after the colon is searched for on its own as well, so a trace that masks just the
    // leading number still fails.
    for (const QString &t : m_trace->lines())
        QVERIFY2(!t.contains(kToken) && !t.contains(QStringLiteral("AAbb-cc_DD")), qPrintable(t));
    delete m_server;
    m_server = nullptr;
}

void TestTelegram::sendsTextToChat()
{
    m_server->setReply(kSendPath, json(R"({"ok":true,"result":{"message_id":1}})"));
    Telegram::Bot bot(kToken);
    // The spy is attached before sending, otherwise a result could be emitted with nobody counting
    // it.
    QSignalSpy sent(&bot, &Telegram::Bot::messageSent);
    // Chat ids outgrow 32 bits.
    const qint64 chat = 5000000000123LL;
    QVERIFY(bot.sendMessage(chat, QStringLiteral("Olá Ana, recebemos sua mensagem e seu ID foi armazenado!")));
    QVERIFY(sent.wait(15000));
    // The signal carries the chat id first and the success flag second; the id must come back
    // unchanged at 64 bits.
    QCOMPARE(sent.at(0).at(0).toLongLong(), chat);
    QCOMPARE(sent.at(0).at(1).toBool(), true);

    const auto requests = m_server->requestsTo(kSendPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).method, QByteArray("POST"));
    const QJsonObject body = QJsonDocument::fromJson(requests.at(0).body).object();
    // The id was passed as an integer but travels as a JSON string, so its digits do not depend on
    // how JSON numbers are stored.
    QCOMPARE(body.value("chat_id").toString(), QStringLiteral("5000000000123"));
    QCOMPARE(body.value("text").toString(), QStringLiteral("Olá Ana, recebemos sua mensagem e seu ID foi armazenado!"));
    // Plain text: no parse mode, no reply-to, no markup.
    QCOMPARE(body.keys(), (QStringList{"chat_id", "text"}));
}

void TestTelegram::sendsInOrder()
{
    m_server->setReply(kSendPath, json(R"({"ok":true,"result":{}})"));
    Telegram::Bot bot(kToken);
    QSignalSpy sent(&bot, &Telegram::Bot::messageSent);
    // The test waits for no answer between the three calls, so their order at the server rests on
    // the bot alone.
    QVERIFY(bot.sendMessage(QStringLiteral("42"), QStringLiteral("parte 1")));
    QVERIFY(bot.sendMessage(QStringLiteral("42"), QStringLiteral("parte 2")));
    QVERIFY(bot.sendMessage(QStringLiteral("42"), QStringLiteral("parte 3")));
    // Three signals mean the three messages are finished, and the server's list can be read
    // without a race.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 3, 5000);
    QStringList texts;
    for (const auto &r : m_server->requestsTo(kSendPath))
        texts << QJsonDocument::fromJson(r.body).object().value("text").toString();
    QCOMPARE(texts, (QStringList{"parte 1", "parte 2", "parte 3"}));
}

void TestTelegram::refusedSendReportsFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("garbage");
    QTest::addColumn<bool>("silent");
    QTest::newRow("unauthorized") << 401 << QByteArray(R"({"ok":false,"description":"Unauthorized"})") << false << false;
    // HTTP 200 with "ok" false is still a failure: the body has to be read, the status alone does
    // not decide.
    QTest::newRow("ok false") << 200 << QByteArray(R"({"ok":false,"description":"chat not found"})") << false << false;
    QTest::newRow("not json") << 200 << QByteArray("<html>") << false << false;
    // Nothing comes back in this row, so the send can end just by the timeout set in
    // initTestCase().
    QTest::newRow("no answer") << 200 << QByteArray() << false << true;
}

void TestTelegram::refusedSendReportsFailure()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, garbage);
    QFETCH(bool, silent);
    FakeHttpServer::Reply r = json(body, status);
    r.garbage = garbage;
    r.silent = silent;
    // Replies are served in order: the bad one goes to chat 77 and the good one to chat 78, which
    // gives the false and true flags checked below.
    m_server->setReplies(kSendPath, {r, json(R"({"ok":true,"result":{}})")});
    Telegram::Bot bot(kToken);
    QSignalSpy sent(&bot, &Telegram::Bot::messageSent);
    QVERIFY(bot.sendMessage(77, QStringLiteral("um")));
    QVERIFY(bot.sendMessage(78, QStringLiteral("dois")));
    // The failed message is reported, and the queue goes on with the next one.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 2, 5000);
    QCOMPARE(sent.at(0).at(0).toLongLong(), 77);
    QCOMPARE(sent.at(0).at(1).toBool(), false);
    QCOMPARE(sent.at(1).at(0).toLongLong(), 78);
    QCOMPARE(sent.at(1).at(1).toBool(), true);
}

void TestTelegram::unusableCallsSendNothing_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("chat");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty token") << QString() << "42" << "oi";
    // A slash or a question mark in the token would change the request's path or start its query,
    // so such a token must be turned down as a whole.
    QTest::newRow("token with a path") << "123:abc/../x" << "42" << "oi";
    QTest::newRow("token with a query") << "123:abc?x=1" << "42" << "oi";
    QTest::newRow("no chat") << kToken << "" << "oi";
    QTest::newRow("chat not a number") << kToken << "abc" << "oi";
    QTest::newRow("chat 0") << kToken << "0" << "oi";
    QTest::newRow("no text") << kToken << "42" << "";
}

void TestTelegram::unusableCallsSendNothing()
{
    QFETCH(QString, token);
    QFETCH(QString, chat);
    QFETCH(QString, text);
    m_server->setDefaultReply(json(R"({"ok":true,"result":[]})"));
    // Polling is on, so an unusable token has the chance to cause a request; the last argument is
    // the long-poll time, here 0 seconds.
    Telegram::Bot bot(token, true, 50, 0);
    QVERIFY(!bot.sendMessage(chat, text));
    // With an unusable token the server must see nothing at all. With the good one getUpdates
    // requests are expected, so just the send path is examined.
    if (token != kToken) {
        // Not even a poll: none under way, none to come.
        QVERIFY(bot.findChildren<QNetworkReply *>().isEmpty());
        // An active timer would mean a poll still to come, which the empty request list below
        // could not show yet.
        for (const QTimer *t : bot.findChildren<QTimer *>())
            QVERIFY(!t->isActive());
        QVERIFY(m_server->requests().isEmpty());
    } else {
        QList<FakeHttpServer::Request> sent;
        QVERIFY(TestHelpers::botSentBeforeMarker(*m_server, bot, kSendPath, &sent));
        QVERIFY(sent.isEmpty());
    }
}

void TestTelegram::receivesCadastroAndAdvancesOffset()
{
    const qint64 sender = 6000000000001LL;
    // The first poll gets update 900 and the second an empty list, so a second delivery would have
    // to come from the bot itself.
    m_server->setReplies(kUpdatesPath, {json(updatesWith(900, sender, QStringLiteral("Ana"), QStringLiteral("/cadastro"))),
                                        json(R"({"ok":true,"result":[]})")});
    Telegram::Bot bot(kToken, true, 50, 4);
    QSignalSpy received(&bot, &Telegram::Bot::message);
    QVERIFY(received.wait(15000));
    const auto m = received.at(0).at(0).value<Telegram::Message>();
    QCOMPARE(m.type, Telegram::Message::TextType);
    QCOMPARE(m.string, QStringLiteral("/cadastro"));
    QCOMPARE(m.from.id, sender);
    QCOMPARE(m.chat.id, sender);
    QCOMPARE(m.from.firstname, QStringLiteral("Ana"));

    // The next request confirms update 900 and long-polls for 4 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kUpdatesPath).size() >= 2, 15000);
    const auto requests = m_server->requestsTo(kUpdatesPath);
    // The recorded path includes the query string, from which the offset and the timeout are read.
    const QUrlQuery first(QUrl(QString::fromLatin1(requests.at(0).path)));
    const QUrlQuery second(QUrl(QString::fromLatin1(requests.at(1).path)));
    QCOMPARE(first.queryItemValue("offset"), QStringLiteral("0"));
    QCOMPARE(first.queryItemValue("timeout"), QStringLiteral("4"));
    // The offset is the last update id plus one, 900 + 1 = 901; Telegram then drops the updates
    // below it.
    QCOMPARE(second.queryItemValue("offset"), QStringLiteral("901"));
    // The second poll's answer was read once the bot polls a third time.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kUpdatesPath).size() >= 3, 15000);
    QCOMPARE(received.size(), 1); // delivered once
}

void TestTelegram::pollingSurvivesRefusal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    QTest::newRow("unauthorized") << 401 << QByteArray(R"({"ok":false,"description":"Unauthorized"})") << false;
    QTest::newRow("conflict") << 409 << QByteArray(R"({"ok":false})") << false;
    QTest::newRow("not json") << 200 << QByteArray("Bad Gateway") << false;
    // An answer that says "ok" but has no result list counts as a failed poll too, not as an empty
    // one.
    QTest::newRow("no result") << 200 << QByteArray(R"({"ok":true})") << false;
    QTest::newRow("no answer") << 200 << QByteArray() << true;
}

void TestTelegram::pollingSurvivesRefusal()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    FakeHttpServer::Reply bad = json(body, status);
    bad.silent = silent;
    m_server->setReplies(kUpdatesPath, {bad, json(updatesWith(5, 42, QStringLiteral("Bia"), QStringLiteral("oi")))});
    Telegram::Bot bot(kToken, true, 50, 0);
    // Both spies are attached before control returns to the event loop, so the outcome of the
    // first poll cannot slip past them.
    QSignalSpy failed(&bot, &Telegram::Bot::updateFailed);
    QSignalSpy received(&bot, &Telegram::Bot::message);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 15000);
    // A refused poll must report its failure without delivering a message.
    QCOMPARE(received.size(), 0);
    // Polling goes on and gets the next answer.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 15000);
    QCOMPARE(received.at(0).at(0).value<Telegram::Message>().from.firstname, QStringLiteral("Bia"));
}

void TestTelegram::garbageServer()
{
    FakeHttpServer::Reply garbage;
    garbage.garbage = true;
    // The default reply covers both paths, so sending and polling meet the same broken answer in
    // one test.
    m_server->setDefaultReply(garbage);
    Telegram::Bot bot(kToken, true, 50, 0);
    QSignalSpy sent(&bot, &Telegram::Bot::messageSent);
    QSignalSpy failed(&bot, &Telegram::Bot::updateFailed);
    QVERIFY(bot.sendMessage(77, QStringLiteral("um")));
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 15000);
    QCOMPARE(sent.at(0).at(1).toBool(), false);
    // At least one, not exactly one: polling goes on against the same server and may fail again
    // before the check.
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() >= 1, 15000);
}

void TestTelegram::remoteHttpBaseUrlIsNotUsed()
{
    // The token travels in the address: plain http only to this machine.
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), QStringLiteral("http://example.com:8080/"));
    // Built after the setting was changed; the remote http address is passed over and the built-in
    // default taken.
    Telegram::Bot remote(kToken);
    QCOMPARE(remote.baseUrl(), QUrl(Telegram::Bot::defaultBaseUrl()));
    // The slash added here must be gone from baseUrl(), which is compared with the address without
    // it.
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), m_server->baseUrl() + QStringLiteral("/"));
    Telegram::Bot local(kToken);
    QCOMPARE(local.baseUrl(), QUrl(m_server->baseUrl()));
}

QTEST_MAIN(TestTelegram)
#include "tst_telegram.moc"
