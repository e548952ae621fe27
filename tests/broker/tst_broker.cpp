// The main dialog's broker links and online tick against the private RabbitMQ
// node (through a relay that can play the broker going away) and a fake web
// shop: order announcements, the outgoing queue, pings, print wake-ups, the
// opening shifts and the status feedback.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "app/transaction.h"
#include "online/neworders.h"
#include "online/serviceapi.h"
#include "online/stockbatch.h"
#include "platform/amqp/amqpclient.h"
#include "platform/amqp/amqpexchange.h"
#include "platform/amqp/amqpqueue.h"
#include "platform/amqp/brokermessage.h"
#include "shell/brokerreceiver.h"
#include "shell/brokersender.h"
#include "shell/login.h"
#include "shell/principal.h"
#include "tests/broker/tcpproxy.h"
#include "tests/support/brokerlistener.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using TestHelpers::json;

namespace {
const QString kHost = QStringLiteral("caixa01");
constexpr int kShop = 12;

quint16 brokerPort() { return quint16(qEnvironmentVariableIntValue("GESTAO_TEST_AMQP_PORT")); }

// A listener of its own on the real broker: what the program published.
using Listener = BrokerListener;

QJsonObject order(int id, const QJsonArray &itens, const QString &nota = QString(), int mesa = 0)
{
    QJsonObject pedido{{"id", QString::number(id)}, {"data", 1700000000}, {"data_limite", 1700003600},
                       {"valor", "50.00"}, {"desconto", 5}, {"taxa_entrega", "7.5"}, {"troco_txt", "100,00"},
                       {"info_final", nota}, {"modo_pag", 1}, {"codcartao", ""}};
    QJsonObject usuario{{"nome_user", "Ana"}, {"fone", "11999"}, {"rua", "Rua A"}, {"numero", "10"},
                        {"bairro", "Centro"}, {"complemento", ""}, {"referencia", "perto"}, {"cidade", "SP"},
                        {"cep", "01000"}, {"cpf", "123"}, {"mesa", mesa}};
    return QJsonObject{{"pedido", pedido}, {"usuario", usuario}, {"itens", itens}};
}

// Every order is worth 50,00 of items: the lines' prices make it.
QJsonObject line(const QString &code, int time, int tipo, int qty = 1, int preco = 50)
{
    return QJsonObject{{"id", code}, {"qty", qty}, {"time", time}, {"tipo", tipo}, {"info", ""}, {"preco", preco},
                       {"promohh", 0}, {"starthh", 0}, {"endhh", 0}, {"diasemanahh", 0}};
}
} // namespace

class TestBroker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void messageForms_data();
    void messageForms();
    void bundleMustHaveTenFields_data();
    void bundleMustHaveTenFields();
    void startApiEncodesTheCredentials();
    void startApiReadsTheScrambledPassword();
    void pedidoNovoFetchesInsertsOnceAndRaisesTheAlarm();
    void batchWithAnUnknownCodeKeepsTheOthers();
    void batchWithTheMenuUnreadIsTakenAgain();
    void refusedOrderRingsNoAlarm();
    void statusMessagesGoInOrderAtTheirPace();
    void queuedMessagesSurviveTheBrokerGoingAway();
    void statusesWaitForTheWebShopThroughABrokerRestart();
    void statusRefusedIsRetriedWithAGrowingPause();
    void pingIsAnswered();
    void shiftStateIsSentAndRetried();
    void overnightShiftAndNextDay();
    void printWakeUpReachesThePrinterHostOnly();
    void deliveryIsReportedForServiceOrdersOnly();
    void closeRequestWaitsForTheIdAndIsRetried();
    void amqpsOnItsPortOnly();
    void closingTellsTheServiceTheShopIsClosed();
    void stockBatchConsumesEachLineOnce();
    void brokenLinkIsRebuiltAndPendingOrdersFetched();

private:
    std::unique_ptr<Principal> makePrincipal();
    std::unique_ptr<Principal> makeSender();
    void setBundle(const QString &bundle, const QString &host = kHost);
    QString bundle(int fields = 10) const;
    // Runs the outgoing tick until the queue is empty (or the time is up).
    bool drain(Principal &p, int ms = 10000);
    // Statuses waiting in the shop database, as the screens leave them.
    bool queue(const QStringList &texts)
    {
        for (const QString &t : texts)
            if (!QueryUtility::GravarMensagemBroker(t))
                return false;
        return true;
    }
    int count(const QString &sql) { return m_db.scalar(sql).toInt(); }

    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
    // The web shop's durable queue, as this program names it in the settings.
    const QString m_webShopQueue = QStringLiteral("moxaro.logs.teste");
    std::unique_ptr<TcpProxy> m_proxy;
    QJsonArray m_orders;
    QList<FakeHttpServer::Reply> m_statusReplies;
    QDateTime m_t0;
};

void TestBroker::initTestCase()
{
    QVERIFY2(brokerPort() > 0, "the private RabbitMQ node is not running");
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    QDir::setCurrent(m_dir.path());
    Workstation::setHostName(kHost);
    QVERIFY(m_server.listen());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    ServiceApi::setTimeoutMs(2000);
    InstallSettings::setValue(QStringLiteral("moxaro/filaLojaOnline"), m_webShopQueue);
    m_proxy.reset(new TcpProxy(brokerPort()));
    QVERIFY(m_proxy->start());

    // The web shop.
    m_server.setHandler([this](const FakeHttpServer::Request &r) {
        const QString path = QString::fromUtf8(r.path);
        if (path.startsWith(QLatin1String("/prj/api/merchants/getid/")))
            return json(R"({"id_pizzaria": 12})");
        if (path.startsWith(QLatin1String("/prj/api/merchants/getdiario/")))
            return json(R"([{"hora_inicio": "11:00", "hora_final": "15:00"},
                            {"hora_inicio": "18:00", "hora_final": "23:00"}])");
        if (path == QLatin1String("/prj/api/orders/openordersv7/12"))
            return json(QJsonDocument(m_orders).toJson());
        if (path == QLatin1String("/prj/api/orders/checkopen/12"))
            return json(R"({"neworders": false})");
        if (path == QLatin1String("/prj/api/merchants/status")) {
            if (m_statusReplies.size() > 1)
                return m_statusReplies.takeFirst();
            return m_statusReplies.isEmpty() ? json(R"({"status": true})") : m_statusReplies.first();
        }
        return json(R"({"status": true})");
    });

    // A small menu: two pizza flavours and an add-on.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1), (2, 'Adicionais', 2);\n"
        "insert into item (id_item, item_nome) values (1, 'Mussarela'), (2, 'Calabresa'), (3, 'Borda');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 1, 'P1', 40), "
        "(2, 2, 1, 'P2', 42), (3, 3, 1, 'A1', 8);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1), (12, 1, 2), (13, 2, 3)")));
}

void TestBroker::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("moxaro"), QStringLiteral("config"), QStringLiteral("pedido_recusado")}));
    m_server.clearRequests();
    m_orders = QJsonArray();
    m_statusReplies.clear();
    m_t0 = QDateTime(QDate(2026, 3, 4), QTime(12, 7, 30)); // a Wednesday
    Clock::set(m_t0);
    Moxaro_ID = 0;
    MoxaroOnline = false;
    MX_NewOrder = false;
    verificaMX = false;
    ifood_alarme = false;
    ifood_ativo = false;
    ifood_error = 0;
    errorMXPedido = 0;
    Moxaro_Status = 0;
    localOnly = false;
    tipoloja = 0;
    QVERIFY(TestHelpers::clearBrokerOutbox());
    listaEntrega.clear();
    database_servername.clear();
    brokerserver.clear();
    amqp_localclient = nullptr;
    user_id = 3;
    setBundle(bundle());
}

void TestBroker::cleanup()
{
    Clock::set(QDateTime());
    user_tipo = 0;
    m_proxy->start();
}

QString TestBroker::bundle(int fields) const
{
    QStringList f = {QStringLiteral("localhost"), QStringLiteral("mx"), QStringLiteral("u"), QStringLiteral("p"),
                     QStringLiteral("3306"), QStringLiteral("guest"), QStringLiteral("guest"),
                     QString::number(m_proxy->port()), QStringLiteral("/"), QStringLiteral("chave")};
    while (f.size() > fields)
        f.removeLast();
    while (f.size() < fields)
        f << QStringLiteral("x");
    return f.join(QLatin1Char(':'));
}

void TestBroker::setBundle(const QString &text, const QString &host)
{
    m_db.clear({QStringLiteral("moxaro")});
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into moxaro (mx_user, mx_pass, token, ativo, hostname) values "
                             "('loja/centro', 'sénha', :t, 1, :h)"));
    q.bindValue(QStringLiteral(":t"), SimpleCrypt::installation().encryptToString(text));
    q.bindValue(QStringLiteral(":h"), host);
    QVERIFY(q.exec());
}

// A rabbitmqctl command on the private node (a policy, a queue deleted).
bool brokerCommand(const QStringList &args)
{
    const QString dir = qEnvironmentVariable("GESTAO_TEST_AMQP_DIR");
    if (dir.isEmpty())
        return false;
    QProcess ctl;
    ctl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ctl.start(QStringLiteral("bash"),
              QStringList{QStringLiteral(GESTAO_SOURCE_DIR "/scripts/rabbitmq.sh"), QStringLiteral("ctl"), dir} + args);
    return ctl.waitForFinished(60000) && ctl.exitStatus() == QProcess::NormalExit && ctl.exitCode() == 0;
}

// True once no queue is bound to "logs" any more: the queues of the cases
// before go with their connections, which the broker closes a moment later.
bool noQueueOnLogs()
{
    AmqpClient probe;
    probe.setHost(QStringLiteral("127.0.0.1"));
    probe.setPort(brokerPort());
    QSignalSpy connected(&probe, &AmqpClient::connected);
    probe.connectToHost();
    if (!connected.wait(5000))
        return false;
    AmqpExchange *logs = probe.createExchange(QStringLiteral("logs"));
    QSignalSpy declared(logs, &AmqpExchange::declared);
    logs->declare(AmqpExchange::FanOut);
    if (!declared.wait(15000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (!logs->publish(QStringLiteral("sonda"), QString(), true))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// The workstation with the service link but no receiver of its own on the
// broker, so that the web shop's consumer is the only queue there can be.
std::unique_ptr<Principal> TestBroker::makeSender()
{
    user_tipo = Role::Gerente;
    std::unique_ptr<Principal> p(new Principal);
    user_tipo = Role::Caixa;
    database_servername = QStringLiteral("127.0.0.1");
    portbroker = QString::number(m_proxy->port());
    virtualhost = QStringLiteral("/");
    userbroker = QStringLiteral("guest");
    passbroker = QStringLiteral("guest");
    Moxaro_ID = kShop;
    return p;
}

std::unique_ptr<Principal> TestBroker::makePrincipal()
{
    // Built as a manager, so that its own online timer stays off: the tests
    // run the ticks themselves, as the cashier.
    user_tipo = Role::Gerente;
    std::unique_ptr<Principal> p(new Principal);
    p->startReceiver();
    user_tipo = Role::Caixa;
    return p;
}

bool TestBroker::drain(Principal &p, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!TestHelpers::brokerOutbox().isEmpty() && clock.elapsed() < ms) {
        p.txMessage();
        QTest::qWait(100);
    }
    return TestHelpers::brokerOutbox().isEmpty();
}

void TestBroker::messageForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("shop");
    using K = BrokerMessage::Kind;
    QTest::newRow("ping") << "ping:12" << int(K::Ping) << 12;
    QTest::newRow("pedido_novo") << "pedido_novo:12" << int(K::PedidoNovo) << 12;
    QTest::newRow("status") << "status:12:777:3" << int(K::Status) << 12;
    QTest::newRow("print") << "print:COZINHA:caixa01" << int(K::Print) << 0;
    QTest::newRow("extra field") << "pedido_novo:12:x" << int(K::Other) << 0;
    QTest::newRow("signed id") << "pedido_novo:+12" << int(K::Other) << 0;
    QTest::newRow("blank in id") << "ping: 12" << int(K::Other) << 0;
    QTest::newRow("id 0") << "ping:0" << int(K::Other) << 0;
    QTest::newRow("print without host") << "print:COZINHA" << int(K::Print) * 0 << 0;
    QTest::newRow("print with a path") << "print:a:b:/tmp/x" << int(K::Other) << 0;
    QTest::newRow("unknown status") << "status:12:777:9" << int(K::Other) << 0;
    QTest::newRow("other") << "reboot:12" << int(K::Other) << 0;
}

void TestBroker::messageForms()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, shop);
    const BrokerMessage::Parsed m = BrokerMessage::parse(text);
    QCOMPARE(int(m.kind), kind);
    QCOMPARE(m.shopId, shop);
    QVERIFY(!BrokerMessage::isPingFor(BrokerMessage::parse(QStringLiteral("ping:12")), 0));
    QCOMPARE(BrokerMessage::print(QStringLiteral("COZINHA"), kHost), QStringLiteral("print:COZINHA:caixa01"));
}

void TestBroker::bundleMustHaveTenFields_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("9") << 9 << false;
    QTest::newRow("10") << 10 << true;
    QTest::newRow("11") << 11 << false;
}

void TestBroker::bundleMustHaveTenFields()
{
    QFETCH(int, fields);
    QFETCH(bool, accepted);
    setBundle(bundle(fields));
    MessageRecorder recorder;
    auto p = makePrincipal();
    QList<Utility::MessageRequest> errors;
    for (const auto &m : recorder.messages())
        if (m.icon == QMessageBox::Critical)
            errors << m;
    if (accepted) {
        QVERIFY(errors.isEmpty());
        QCOMPARE(database_servername, QStringLiteral("localhost"));
        QCOMPARE(apikey, QStringLiteral("chave"));
        QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 8000);
    } else {
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().title, QStringLiteral("Erro Moxaro"));
        QCOMPARE(errors.first().text, QStringLiteral("Erro na configuração de Moxaro"));
        QVERIFY(!MoxaroOnline);
        // No receiver was started toward the service's broker.
        for (const BrokerReceiver *r : p->findChildren<BrokerReceiver *>())
            QVERIFY(r->client()->port() != m_proxy->port());
        QVERIFY(!p->remoteBrokerListening());
    }
}

void TestBroker::startApiReadsTheScrambledPassword()
{
    // The settings screen stores the password scrambled; the digest sent is
    // the one of the password itself.
    QSqlQuery q;
    q.prepare(QStringLiteral("update moxaro set mx_pass=:p"));
    q.bindValue(QStringLiteral(":p"), SimpleCrypt::installation().encryptToString(QStringLiteral("sénha")));
    QVERIFY(q.exec());
    auto p = makePrincipal();
    p->startAPI();
    QCOMPARE(Moxaro_ID, kShop);
    const QByteArray digest = QCryptographicHash::hash(QStringLiteral("sénha").toUtf8(), QCryptographicHash::Md5).toHex();
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/merchants/getid/loja%2Fcentro/") + digest).size(), 1);
}

void TestBroker::startApiEncodesTheCredentials()
{
    auto p = makePrincipal();
    p->startAPI();
    QCOMPARE(Moxaro_ID, kShop);
    QVERIFY(MoxaroOnline);
    const QByteArray digest = QCryptographicHash::hash(QStringLiteral("sénha").toUtf8(), QCryptographicHash::Md5).toHex();
    const auto id = m_server.requestsTo(QStringLiteral("/prj/api/merchants/getid/loja%2Fcentro/") + digest);
    QCOMPARE(id.size(), 1);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/merchants/getdiario/12/3")).size(), 1);

    // Another workstation of the shop has no credentials: it stays local.
    setBundle(bundle(), QStringLiteral("outro"));
    Moxaro_ID = 0;
    auto other = makePrincipal();
    other->startAPI();
    QVERIFY(localOnly);
    QCOMPARE(Moxaro_ID, 0);
}

void TestBroker::pedidoNovoFetchesInsertsOnceAndRaisesTheAlarm()
{
    // Two flavours of 20 and a border of 30: 50,00 by the dearer flavour.
    m_orders = QJsonArray{order(5001, QJsonArray{line("P1", 1, 0, 1, 20), line("P2", 1, 0, 1, 20), line("A1", 1, 1, 1, 30)},
                                "sem cebola")};
    auto p = makePrincipal();
    QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 8000);
    Moxaro_ID = kShop;
    MoxaroOnline = true;
    Listener shop;
    QVERIFY(shop.open());

    // Another shop's announcement, or a forged form, changes nothing.
    QVERIFY(shop.publish(QStringLiteral("pedido_novo:7")));
    QVERIFY(shop.publish(QStringLiteral("pedido_novo:12:1")));
    QTRY_COMPARE_WITH_TIMEOUT(p->findChild<QLabel *>("label_msgRemoteBroker")->text(), QStringLiteral("pedido_novo:12:1"), 5000);
    QVERIFY(!MX_NewOrder);

    QVERIFY(shop.publish(QStringLiteral("pedido_novo:12")));
    QTRY_VERIFY_WITH_TIMEOUT(MX_NewOrder, 5000);
    p->LerPedidoOnline();
    QVERIFY(!MX_NewOrder);
    QVERIFY(ifood_alarme);
    QCOMPARE(count("select count(*) from pedido where correlationid='5001' and user_entrada='MOXARO' and status=128"), 1);
    QCOMPARE(count("select count(*) from pedido_detalhe where fracao=2"), 3);
    QCOMPARE(m_db.scalar("select obsfinal from pedido").toString(),
             QStringLiteral("Ana:11999:Rua A:10:Centro::perto:SP:::::01000:sem cebola"));
    QCOMPARE(m_db.scalar("select valor from formapagto").toDouble(), 52.5);
    QCOMPARE(m_db.scalar("select troco from formapagto").toDouble(), 100.0);

    // The same order announced again: fetched, nothing stored, alarm again.
    ifood_alarme = false;
    QVERIFY(shop.publish(QStringLiteral("pedido_novo:12")));
    QTRY_VERIFY_WITH_TIMEOUT(MX_NewOrder, 5000);
    p->LerPedidoOnline();
    QVERIFY(ifood_alarme);
    QCOMPARE(count("select count(*) from pedido"), 1);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 3);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/orders/openordersv7/12")).size(), 2);
}

void TestBroker::batchWithAnUnknownCodeKeepsTheOthers()
{
    QJsonDocument doc(QJsonArray{order(601, QJsonArray{line("P1", 5, 0)}),
                                 order(602, QJsonArray{line("P1", 6, 0, 1, 25), line("ZZ", 6, 1, 1, 25)}),
                                 order(603, QJsonArray{line("P2", 7, 0)}, QString(), 5)});
    {
        Transaction t;
        QCOMPARE(Utility::inserirMoxaroOrderApiV2(nullptr, kShop, &doc), 1);
        QVERIFY(t.commit());
    }
    QCOMPARE(count("select count(*) from pedido where correlationid in ('601','603')"), 2);
    QCOMPARE(count("select count(*) from pedido where correlationid='602'"), 0);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 2);
    QCOMPARE(errorMXPedido, 602);
    QCOMPARE(ifood_error, 4);
    // The table order (mesa 5) has no payment row.
    QCOMPARE(count("select count(*) from formapagto"), 1);

    // Only a failing order: nothing to store.
    QJsonDocument bad(QJsonArray{order(604, QJsonArray{line("ZZ", 1, 0)})});
    QCOMPARE(Utility::inserirMoxaroOrderApiV2(nullptr, kShop, &bad), 0);
}

// The menu could not be read for one order of a batch while it came in: its
// codes are not known to be unknown, so it is not refused as holding one nor
// stored, and it is taken again at the next announcement; the order of the
// batch whose items were read goes in at once.
void TestBroker::batchWithTheMenuUnreadIsTakenAgain()
{
    m_orders = QJsonArray{order(611, QJsonArray{line("P1", 5, 0)}), order(612, QJsonArray{line("P2", 6, 0)})};
    auto p = makePrincipal();
    QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 8000);
    Moxaro_ID = kShop;
    MoxaroOnline = true;
    Listener shop;
    QVERIFY(shop.open());
    {
        // The look-up of P2's menu entry fails; P1's reads.
        TestHelpers::HideTable escondida(QStringLiteral("cardapio"));
        QVERIFY(escondida.ok());
        QVERIFY(TestHelpers::run(QStringLiteral(
            "CREATE FUNCTION cardapio_falha(id INT) RETURNS INT DETERMINISTIC BEGIN"
            " IF id = 12 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cardapio ilegivel'; END IF;"
            " RETURN id; END")));
        QVERIFY(TestHelpers::run(QStringLiteral(
            "CREATE ALGORITHM=MERGE VIEW cardapio AS SELECT cardapio_falha(id_cardapio) AS id_cardapio, id_menu,"
            " id_preco, ativo FROM cardapio_escondida")));
        QVERIFY(shop.publish(QStringLiteral("pedido_novo:12")));
        QTRY_VERIFY_WITH_TIMEOUT(MX_NewOrder, 5000);
        p->LerPedidoOnline();
        QVERIFY(TestHelpers::run(QStringLiteral("DROP VIEW cardapio")));
        QVERIFY(TestHelpers::run(QStringLiteral("DROP FUNCTION cardapio_falha")));
    }
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/orders/openordersv7/12")).size(), 1);
    QCOMPARE(count("select count(*) from pedido where correlationid='611'"), 1);
    QCOMPARE(count("select count(*) from pedido where correlationid='612'"), 0);
    QCOMPARE(count("select count(*) from pedido_recusado"), 0);
    QCOMPARE(errorMXPedido, 0);
    QCOMPARE(ifood_error, 0);
    QVERIFY(ifood_alarme);

    ifood_alarme = false;
    QVERIFY(shop.publish(QStringLiteral("pedido_novo:12")));
    QTRY_VERIFY_WITH_TIMEOUT(MX_NewOrder, 5000);
    p->LerPedidoOnline();
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/orders/openordersv7/12")).size(), 2);
    QCOMPARE(count("select count(*) from pedido where correlationid='611'"), 1);
    QCOMPARE(count("select count(*) from pedido where correlationid='612'"), 1);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 2);
    QCOMPARE(count("select count(*) from pedido_recusado"), 0);
    QVERIFY(ifood_alarme);
}

void TestBroker::refusedOrderRingsNoAlarm()
{
    // Announced and fetched, but its quantity is no quantity: nothing waits
    // in the list, so nothing rings; the error mark tells the cashier.
    m_orders = QJsonArray{order(5101, QJsonArray{line("P1", 1, 0, -3)})};
    auto p = makePrincipal();
    QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 8000);
    Moxaro_ID = kShop;
    MoxaroOnline = true;
    MX_NewOrder = true;
    p->LerPedidoOnline();
    QVERIFY(!MX_NewOrder);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/orders/openordersv7/12")).size(), 1);
    QVERIFY(!ifood_alarme);
    QCOMPARE(ifood_error, 4);
    QCOMPARE(errorMXPedido, 5101);
    QCOMPARE(count("select count(*) from pedido"), 0);
    QCOMPARE(count("select count(*) from pedido_recusado where canal='MOXARO' and id_externo='5101'"), 1);
}

void TestBroker::statusMessagesGoInOrderAtTheirPace()
{
    auto p = makePrincipal();
    Listener shop;
    QVERIFY(shop.open());
    QVERIFY(queue({"status:12:1:1", "status:12:2:2", "status:12:3:3"}));

    // Without a shop id nothing leaves and the tick keeps its slow pace:
    // not even a link to the broker is begun.
    p->txMessage();
    const auto *tx = p->findChild<BrokerSender *>();
    QVERIFY(!tx || !tx->isSending());
    QCOMPARE(TestHelpers::brokerOutbox().size(), 3);
    QCOMPARE(p->sendMessageTimer().interval(), 60000);

    Moxaro_ID = kShop;
    QVERIFY(drain(*p));
    QCOMPARE(p->sendMessageTimer().interval(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(shop.of("status:").size(), 3, 5000);
    QCOMPARE(shop.of("status:"), (QStringList{"status:12:1:1", "status:12:2:2", "status:12:3:3"}));

    // Left to its own timer, one message goes per 5 s tick.
    shop.received.clear();
    shop.times.clear();
    QVERIFY(queue({"status:12:4:3", "status:12:5:3"}));
    QTRY_COMPARE_WITH_TIMEOUT(shop.received.size(), 2, 12000);
    QCOMPARE(shop.received, (QStringList{"status:12:4:3", "status:12:5:3"}));
    QVERIFY2(shop.times.at(1) - shop.times.at(0) >= 4500, qPrintable(QString::number(shop.times.at(1) - shop.times.at(0))));
}

void TestBroker::queuedMessagesSurviveTheBrokerGoingAway()
{
    auto p = makePrincipal();
    Listener shop;
    QVERIFY(shop.open());
    Moxaro_ID = kShop;
    QVERIFY(queue({"status:12:10:1"}));
    QVERIFY(drain(*p)); // the link is up

    m_proxy->stop();
    QVERIFY(queue({"status:12:11:1", "status:12:12:3"}));
    // The tick goes on until the sender knows the link is gone: a status it
    // published before that was lost with the link, and told so.
    auto *tx = p->findChild<BrokerSender *>();
    QVERIFY(tx);
    QVERIFY(QTest::qWaitFor(
        [&] {
            p->txMessage();
            return !tx->isReady() && !tx->isSending();
        },
        15000));
    p->txMessage();
    QCOMPARE(TestHelpers::brokerOutbox(), (QStringList{"status:12:11:1", "status:12:12:3"}));

    QVERIFY(m_proxy->start());
    QVERIFY(drain(*p, 15000));
    QTRY_COMPARE_WITH_TIMEOUT(shop.of("status:").size(), 3, 5000);
    QCOMPARE(shop.of("status:"), (QStringList{"status:12:10:1", "status:12:11:1", "status:12:12:3"}));
}

void TestBroker::statusesWaitForTheWebShopThroughABrokerRestart()
{
    if (qEnvironmentVariable("GESTAO_TEST_AMQP_DIR").isEmpty())
        QSKIP("needs the test command's broker folder");
    // What the cases before left for the web shop is not this case's.
    brokerCommand({QStringLiteral("delete_queue"), m_webShopQueue});
    // A cashier's own queue is bound to "logs", and the web shop's consumer
    // is away: every status is still taken by the web shop's durable queue.
    auto p = makePrincipal();
    QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 8000);
    Moxaro_ID = kShop;
    QStringList sent{"status:12:901:1", "status:12:902:2", "status:12:903:3"};
    QVERIFY(queue(sent));
    QVERIFY(drain(*p, 15000)); // confirmed, and gone from the shop database
    auto *tx = p->findChild<BrokerSender *>();
    QVERIFY(tx);
    tx->setPauses(200, 1000);

    // The broker restarts; statuses keep coming while it is away.
    QProcess restart;
    restart.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    restart.start(QStringLiteral("bash"), {QStringLiteral(GESTAO_SOURCE_DIR "/scripts/rabbitmq.sh"),
                                           QStringLiteral("restart"), qEnvironmentVariable("GESTAO_TEST_AMQP_DIR")});
    QVERIFY(restart.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    int next = 904;
    while (restart.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        if (clock.elapsed() > (next - 904) * 1500) {
            const QString text = QStringLiteral("status:12:%1:3").arg(next++);
            QVERIFY(queue({text}));
            sent << text;
        }
        p->txMessage();
        QTest::qWait(100);
    }
    QCOMPARE(restart.exitStatus(), QProcess::NormalExit);
    QCOMPARE(restart.exitCode(), 0);
    QVERIFY2(sent.size() >= 6, qPrintable(sent.join(QLatin1Char(' '))));
    QVERIFY(drain(*p, 30000));

    // The web shop comes back and reads its queue: every status, in the
    // order sent, as the text it always was, from "logs". A status whose
    // confirmation the restart cut may come twice, never not at all.
    Listener shop;
    QVERIFY(shop.openWebShop(m_webShopQueue));
    QTRY_COMPARE_WITH_TIMEOUT(QSet<QString>(shop.received.begin(), shop.received.end()).size(), sent.size(), 5000);
    QStringList once;
    for (const QString &m : qAsConst(shop.received))
        if (!once.contains(m))
            once << m;
    QCOMPARE(once, sent);
    QCOMPARE(QSet<QString>(shop.exchanges.begin(), shop.exchanges.end()), QSet<QString>{QStringLiteral("logs")});
}

void TestBroker::statusRefusedIsRetriedWithAGrowingPause()
{
    if (qEnvironmentVariable("GESTAO_TEST_AMQP_DIR").isEmpty())
        QSKIP("needs the test command's broker folder");
    // The web shop's queue is full and refuses more, as a broker policy
    // can make it.
    const QString policy = QStringLiteral("cheia");
    QVERIFY(brokerCommand({QStringLiteral("set_policy"), policy,
                           QStringLiteral("^%1$").arg(QRegularExpression::escape(m_webShopQueue)),
                           QStringLiteral(R"({"max-length":0,"overflow":"reject-publish"})"),
                           QStringLiteral("--apply-to"), QStringLiteral("queues")}));
    auto p = makeSender();
    QVERIFY(queue({"status:12:950:2"}));
    p->txMessage();
    auto *tx = p->findChild<BrokerSender *>();
    QVERIFY(tx);
    tx->setPauses(200, 700);
    QSignalSpy failed(tx, &BrokerSender::failed);
    QSignalSpy delivered(tx, &BrokerSender::delivered);
    QList<int> pauses;
    QList<qint64> at;
    QElapsedTimer clock;
    clock.start();
    // Each failure is timed as it is told, not when the loop next looks: a
    // loaded machine may take far longer than the loop's wait to come back.
    const QMetaObject::Connection timing = connect(tx, &BrokerSender::failed, this, [&] {
        pauses << tx->pauseMs();
        at << clock.elapsed();
    });
    while (failed.count() < 4 && clock.elapsed() < 15000) {
        p->txMessage();
        QTest::qWait(20);
    }
    disconnect(timing);
    QVERIFY2(failed.count() >= 4, qPrintable(QString::number(failed.count())));
    QCOMPARE(failed.first().at(1).toString(), QStringLiteral("o broker recusou a mensagem"));
    // The pause doubles at each failure, up to its bound, and no try comes
    // before the pause is over.
    QCOMPARE(pauses, (QList<int>{200, 400, 700, 700}));
    // Whole milliseconds on both clocks: a pause may read one short.
    QVERIFY2(at.at(1) - at.at(0) >= 200 - 1, qPrintable(QString::number(at.at(1) - at.at(0))));
    QVERIFY2(at.at(2) - at.at(1) >= 400 - 1, qPrintable(QString::number(at.at(2) - at.at(1))));
    QCOMPARE(count("select tentativas from mensagem_broker"), 4);
    QVERIFY(m_db.scalar("select ultimo_erro from mensagem_broker").toString().contains(QLatin1String("recusou")));
    QCOMPARE(delivered.count(), 0);

    // Once the queue takes it again, it goes and the pause is over.
    QVERIFY(brokerCommand({QStringLiteral("clear_policy"), policy}));
    QTRY_VERIFY_WITH_TIMEOUT((p->txMessage(), delivered.count() == 1), 10000);
    QCOMPARE(tx->pauseMs(), 0);
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList());

    // The web shop's queue deleted on the broker: the status that finds no
    // queue waits, and the queue is declared and bound again for it.
    QVERIFY(brokerCommand({QStringLiteral("delete_queue"), m_webShopQueue}));
    QVERIFY(noQueueOnLogs());
    failed.clear();
    QVERIFY(queue({"status:12:951:3"}));
    QTRY_VERIFY_WITH_TIMEOUT((p->txMessage(), delivered.count() == 2), 10000);
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.first().at(1).toString().contains(QLatin1String("nenhuma fila")),
             qPrintable(failed.first().at(1).toString()));
    Listener shop;
    QVERIFY(shop.openWebShop(m_webShopQueue));
    QTRY_COMPARE_WITH_TIMEOUT(shop.of("status:"), QStringList{QStringLiteral("status:12:951:3")}, 5000);
}

void TestBroker::pingIsAnswered()
{
    auto p = makePrincipal();
    QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 8000);
    Moxaro_ID = kShop;
    MoxaroOnline = true;
    p->LerPedidoOnline();
    QVERIFY(p->findChild<BrokerSender *>());
    QCOMPARE(p->findChild<BrokerSender *>()->pendingPing(), QStringLiteral("ping:12"));
    // A ping is not kept for later: it tests the link now.
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList());
    QCOMPARE(p->pingsPending(), 1);

    // Another shop's ping is not ours.
    Listener shop;
    QVERIFY(shop.open());
    QVERIFY(shop.publish(QStringLiteral("ping:7")));
    QTRY_COMPARE_WITH_TIMEOUT(p->findChild<QLabel *>("label_msgRemoteBroker")->text(), QStringLiteral("ping:7"), 5000);
    QCOMPARE(p->pingsPending(), 1);

    QTRY_VERIFY_WITH_TIMEOUT((p->txMessage(), p->findChild<BrokerSender *>()->pendingPing().isEmpty()), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(p->pingsPending(), 0, 5000);
    QCOMPARE(p->findChild<QLabel *>("label_msgRemoteBroker")->text(), m_t0.toString(QStringLiteral("dd/MM/yy hh:mm")));
}

void TestBroker::shiftStateIsSentAndRetried()
{
    auto p = makePrincipal();
    p->startAPI(); // shifts 11:00-15:00 and 18:00-23:00
    const auto puts = [this] { return m_server.requestsTo(QStringLiteral("/prj/api/merchants/status")); };
    const auto state = [&](int i) { return QJsonDocument::fromJson(puts().at(i).body).object().value("status").toString(); };

    // 12:07, in the first shift: open. The service refuses the first time.
    m_statusReplies = {json(R"({"status": false})"), json(R"({"status": true})")};
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(puts().size(), 1);
    QCOMPARE(state(0), QStringLiteral("OPEN"));
    QCOMPARE(QJsonDocument::fromJson(puts().at(0).body).object().value("id_pizzaria").toInt(), kShop);
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(puts().size(), 2);
    QCOMPARE(state(1), QStringLiteral("OPEN"));
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(puts().size(), 2); // accepted: nothing more to say

    Clock::set(m_t0.addSecs(4 * 3600)); // 16:00
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(puts().size(), 3);
    QCOMPARE(state(2), QStringLiteral("CLOSED"));
    Clock::set(m_t0.addSecs(6 * 3600 + 1800)); // 18:30
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(puts().size(), 4);
    QCOMPARE(state(3), QStringLiteral("OPEN"));

    // The next day's shifts are read again.
    Clock::set(m_t0.addDays(1));
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/merchants/getdiario/12/4")).size(), 1);
    QCOMPARE(puts().size(), 4); // 12:07 on Thursday: open, as last sent
}

void TestBroker::overnightShiftAndNextDay()
{
    auto p = makePrincipal();
    Moxaro_ID = kShop;
    Clock::set(QDateTime(QDate(2026, 3, 4), QTime(18, 30)));
    p->defineTurnoMXjson(QJsonDocument::fromJson(R"([{"hora_inicio": "18:00", "hora_final": "02:00"}])"));
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    const auto puts = [this] { return m_server.requestsTo(QStringLiteral("/prj/api/merchants/status")); };
    QCOMPARE(puts().size(), 1);
    // 01:00 the next day: the day's shifts are read (11:00 onwards), and
    // yesterday's shift still holds.
    Clock::set(QDateTime(QDate(2026, 3, 5), QTime(1, 0)));
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(puts().size(), 1);
    Clock::set(QDateTime(QDate(2026, 3, 5), QTime(2, 30)));
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(puts().size(), 2);
    QCOMPARE(QJsonDocument::fromJson(puts().at(1).body).object().value("status").toString(), QStringLiteral("CLOSED"));

    // A reply that is no list closes the shop and is read again next time.
    m_server.clearRequests();
    p->defineTurnoMXjson(QJsonDocument());
    p->VerificaPeriodoAberturaMX(Moxaro_ID, nullptr);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/merchants/getdiario/12/4")).size(), 1);
}

void TestBroker::printWakeUpReachesThePrinterHostOnly()
{
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BrokerHost, QStringLiteral("127.0.0.1")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BrokerPort, QString::number(brokerPort())));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BrokerVirtualHost, QStringLiteral("/")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BrokerUser, QStringLiteral("guest")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BrokerPass, QStringLiteral("guest")));
    auto p = makePrincipal();
    QTRY_VERIFY_WITH_TIMEOUT(p->localBrokerListening(), 8000);
    QVERIFY(amqp_localclient && amqp_localclient->isConnected());
    Listener lan;
    QVERIFY(lan.open());
    const QDateTime before = m_t0.addSecs(-600);
    printRelatorio = before;

    for (const QString &text : {QStringLiteral("print:COZINHA:outro"), QStringLiteral("print:caixa01"),
                                QStringLiteral("<b>print</b>:x:caixa01")})
        QVERIFY(lan.publish(text));
    QTRY_COMPARE_WITH_TIMEOUT(p->findChild<QLabel *>("label_msgLocalBroker")->text(),
                              QStringLiteral("<b>print</b>:x:caixa01"), 5000);
    QCOMPARE(p->findChild<QLabel *>("label_msgLocalBroker")->textFormat(), Qt::PlainText);
    QCOMPARE(printRelatorio, before);

    QVERIFY(lan.publish(BrokerMessage::print(QStringLiteral("COZINHA"), kHost)));
    QTRY_COMPARE_WITH_TIMEOUT(printRelatorio, m_t0, 5000);
}

void TestBroker::deliveryIsReportedForServiceOrdersOnly()
{
    auto p = makePrincipal();
    Moxaro_ID = kShop;
    MoxaroOnline = true;
    const QString obs = QStringLiteral("Ana:1:R:1:B:::SP:::::0100:tocar campainha");
    const auto insert = [&](const QString &entrada, const QString &corr) {
        return QueryUtility::InsertPedido(entrada, QString(), QString(), QString(), 0, money(0), money(0), money(10), m_t0.toSecsSinceEpoch(),
                                          0, 8, 1, money(0), 0, QString(), QString(), 0, money(0), 1, 0, 0, 1, obs, 0, QString(),
                                          QString(), corr, QJsonDocument());
    };
    const int web = insert(QStringLiteral("MOXARO"), QStringLiteral("777"));
    const int counter = insert(QStringLiteral("balcao"), QString());
    QVERIFY(web && counter);
    listaEntrega = {web, counter, 99999};
    for (int i = 0; i < 3; ++i) {
        p->LerPedidoOnline();
        Clock::set(Clock::now().addSecs(30));
    }
    QVERIFY(listaEntrega.isEmpty());
    const auto puts = m_server.requestsTo(QStringLiteral("/prj/api/orders/orderstatus"));
    QCOMPARE(puts.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(puts.first().body).object();
    QCOMPARE(body.value("id_pedido").toInt(), 777);
    QCOMPARE(body.value("status").toInt(), 3);
    QCOMPARE(body.value("info_final").toString(), QStringLiteral("tocar campainha"));
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList{QStringLiteral("status:12:777:3")});
}

void TestBroker::closeRequestWaitsForTheIdAndIsRetried()
{
    auto p = makePrincipal();
    const auto puts = [this] { return m_server.requestsTo(QStringLiteral("/prj/api/merchants/status")); };
    Moxaro_Status = 1;
    p->LerPedidoOnline();
    QCOMPARE(puts().size(), 0);
    QCOMPARE(Moxaro_Status, 1);

    Moxaro_ID = kShop; // the link came up; not the service station itself
    m_statusReplies = {json(R"({"status": false})"), json(R"({"status": true})")};
    p->LerPedidoOnline();
    QCOMPARE(puts().size(), 1);
    QCOMPARE(Moxaro_Status, 1); // refused: asked again on the next tick
    p->LerPedidoOnline();
    QCOMPARE(puts().size(), 2);
    QCOMPARE(QJsonDocument::fromJson(puts().at(1).body).object().value("status").toString(), QStringLiteral("CLOSED"));
    QCOMPARE(Moxaro_Status, 0);
    p->LerPedidoOnline();
    QCOMPARE(puts().size(), 2);
}

void TestBroker::brokenLinkIsRebuiltAndPendingOrdersFetched()
{
    auto p = makePrincipal();
    QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 8000);
    Moxaro_ID = kShop;
    MoxaroOnline = true;
    m_orders = QJsonArray{order(7001, QJsonArray{line("P1", 1, 0)})};

    m_proxy->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!p->remoteBrokerListening(), 5000);
    Clock::set(m_t0.addSecs(31));
    p->LerPedidoOnline(); // rebuilds the receiver
    QVERIFY(m_proxy->start());
    QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 10000);
    QCOMPARE(count("select count(*) from pedido"), 0);

    // 30 s on: the service answers its test, so what was announced meanwhile
    // is fetched.
    Clock::set(m_t0.addSecs(62));
    p->LerPedidoOnline();
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/orders/teste/")).size(), 1);
    QCOMPARE(count("select count(*) from pedido where correlationid='7001'"), 1);
    QVERIFY(ifood_alarme);
}

void TestBroker::amqpsOnItsPortOnly()
{
    AmqpClient client;
    BrokerReceiver::configure(&client, QStringLiteral("mx.example"), 5671, QStringLiteral("/"), QStringLiteral("u"),
                              QStringLiteral("p"));
    QVERIFY(client.isSsl());
    BrokerReceiver::configure(&client, QStringLiteral("mx.example"), 5672, QStringLiteral("/"), QStringLiteral("u"),
                              QStringLiteral("p"));
    QVERIFY(!client.isSsl());

    // TLS is really asked for: a broker that does not speak it is refused,
    // nothing goes over in the clear.
    AmqpClient tls;
    tls.setHost(QStringLiteral("127.0.0.1"));
    tls.setPort(brokerPort());
    tls.setSsl(true);
    QSignalSpy failed(&tls, &AmqpClient::error);
    QSignalSpy connected(&tls, &AmqpClient::connected);
    tls.connectToHost();
    QVERIFY(failed.wait(8000));
    QCOMPARE(connected.count(), 0);
}

void TestBroker::stockBatchConsumesEachLineOnce()
{
    QVERIFY(m_db.clear({QStringLiteral("estoque"), QStringLiteral("consumivel"), QStringLiteral("quant_ingrediente"),
                        QStringLiteral("relacaoconsumiveis"), QStringLiteral("relatorio_itens"),
                        QStringLiteral("relatorio_ingredientes")}));
    // Mussarela (entry 11) has stock and a recipe of 2 borders (entry 13's
    // item); Calabresa (entry 12) has neither.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into estoque (id_estoque, id_preco, quant) values (1, 1, 10), (3, 3, 100);\n"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 3, 1);\n"
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 2);\n"
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (1, 1);\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) values "
        "(1, 11, 1000, 1, 40, 2), (1, 11, 1001, 1, 40, 2), (1, 12, 1001, 2, 42, 1)")));
    Utility::atualizaItens(nullptr);
    QCOMPARE(m_db.scalar("select quant from estoque where id_estoque=1").toDouble(), 9.0);
    QCOMPARE(m_db.scalar("select quant from estoque where id_estoque=3").toDouble(), 98.0);
    QCOMPARE(count("select count(*) from relatorio_itens where horaitem=1001"), 3);
    QCOMPARE(m_db.scalar("select sum(qtde) from relatorio_itens where id_preco=1").toDouble(), 1.0);
    QCOMPARE(m_db.scalar("select sum(preco) from relatorio_itens where id_preco=1").toDouble(), 40.0);
    QCOMPARE(count("select count(*) from relatorio_ingredientes where id_consumivel=1 and qtde_item=1"), 2);

    // Nothing new: nothing taken again.
    Utility::atualizaItens(nullptr);
    QCOMPARE(m_db.scalar("select quant from estoque where id_estoque=1").toDouble(), 9.0);
    QCOMPARE(count("select count(*) from relatorio_itens"), 3);
}

void TestBroker::closingTellsTheServiceTheShopIsClosed()
{
    auto p = makePrincipal();
    Moxaro_ID = kShop;
    MoxaroOnline = true;
    p.reset();
    const auto puts = m_server.requestsTo(QStringLiteral("/prj/api/merchants/status"));
    QCOMPARE(puts.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(puts.first().body).object().value("status").toString(), QStringLiteral("CLOSED"));
}

QTEST_MAIN(TestBroker)
#include "tst_broker.moc"
