// iFood event polling against a local server standing in for iFood: new
// orders stored once with their lines, customer texts and payment, failed
// stores left for the next poll, cancellations and broken replies.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/simplecrypt.h"
#include "online/ifoodclient.h"
#include "online/ifoodorder.h"
#include "online/ifoodpolling.h"
#include "online/ifoodstatus.h"
#include "shell/principal.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using TestHelpers::json;

namespace {

// "/m" and "/p" are the two bases set in initTestCase: the first belongs to the merchant API, the
// second to the older POS API. Keeping them apart lets a test see which API a request was meant
// for.
const QString kEvents = QStringLiteral("/m/order/v1.0/events:polling");
const QString kAck = QStringLiteral("/m/order/v1.0/events/acknowledgment");
const QString kOrder = QStringLiteral("/m/order/v1.0/orders/");
const QString kPosOrder = QStringLiteral("/p/v3.0/orders/");
const QString kPosAck = QStringLiteral("/p/v1.0/events/acknowledgment");

// The short code is the first three letters of the full one, so "PLACED" goes out as "PLA" and
// "CANCELLED" as "CAN". The same id may be sent in several polls, which is how the tests repeat an
// event.
QByteArray ev(const QString &id, const QString &code, const QString &orderId)
{
    return QJsonDocument(QJsonObject{{"id", id},
                                     {"code", code.left(3)},
                                     {"fullCode", code},
                                     {"orderId", orderId},
                                     {"createdAt", "2026-12-19T13:00:00.000Z"}})
        .toJson(QJsonDocument::Compact);
}

// Joins texts that are already JSON, with a comma before each one but the first; with no events
// the result is "[]".
QByteArray list(const QList<QByteArray> &events)
{
    QByteArray out = "[";
    for (int i = 0; i < events.size(); ++i)
        out += (i ? "," : "") + events.at(i);
    return out + "]";
}

// A delivery order: a coded pizza with a coded add-on, and a half-and-half
// pizza ordered by its size code with two flavours.
QJsonObject order(const QString &id, const QString &firstCode = QStringLiteral("P1"))
{
    // Three pizzas, each with two add-ons: 3 x (36.00 + 2 x 8.00) = 156.00. The emoji in the note
    // checks that it is dropped from the line's text, which is stored as "sem cebola " with the
    // blank that stood before it.
    QJsonObject item1{{"externalCode", firstCode},
                      {"quantity", 3},
                      {"unitPrice", 36.0},
                      {"observations", QStringLiteral("sem cebola \U0001F600")},
                      {"options", QJsonArray{QJsonObject{{"externalCode", "A1"}, {"quantity", 2}, {"unitPrice", 8.0}}}}};
    // The size itself costs 0 and its two flavours carry the price. 20.004 is stored as 20.00, so
    // the pizza comes to 41.00 and the order to 156.00 + 41.00 = 197.00, the subTotal below.
    // Changing a price or quantity here means changing subTotal too, or the order is refused
    // because the sums differ.
    QJsonObject item2{{"externalCode", "TG"},
                      {"quantity", 1},
                      {"unitPrice", 0},
                      {"options", QJsonArray{QJsonObject{{"externalCode", "P1"}, {"quantity", 1}, {"unitPrice", 20.004}},
                                             QJsonObject{{"externalCode", "P2"}, {"quantity", 1}, {"unitPrice", 21.0}}}}};
    // The customer pays 197.00 + 5.00 + 0.99 - 2.00 = 200.99, with a note of 250. Several tests
    // look for 200.99 in formapagto, so the four amounts belong together.
    return QJsonObject{
        {"id", id},
        {"displayId", "4321"},
        {"orderType", "DELIVERY"},
        {"preparationStartDateTime", "2026-12-19T13:00:00.000Z"},
        {"customer",
         QJsonObject{{"name", QStringLiteral("Maria \U0001F600")},
                     {"documentNumber", "12345678900"},
                     {"phone", QJsonObject{{"number", "0800"}, {"localizer", "777"}}}}},
        {"delivery",
         QJsonObject{{"deliveredBy", "MERCHANT"},
                     {"deliveryAddress",
                      QJsonObject{{"streetName", "Rua A"}, {"streetNumber", "10"}, {"neighborhood", "Centro"},
                                  {"complement", ""}, {"reference", "perto"}, {"city", "Campinas"},
                                  {"postalCode", "13000000"},
                                  {"coordinates", QJsonObject{{"latitude", -22.5}, {"longitude", -47.25}}}}}}},
        {"benefits", QJsonArray{QJsonObject{{"target", "DELIVERY_FEE"},
                                            {"value", 2.0},
                                            {"sponsorshipValues",
                                             QJsonArray{QJsonObject{{"name", "IFOOD"}, {"value", 2.0}}}}}}},
        {"total", QJsonObject{{"subTotal", 197.0}, {"deliveryFee", 5.0}, {"additionalFees", 0.99}}},
        {"payments", QJsonObject{{"methods", QJsonArray{QJsonObject{{"method", "CASH"},
                                                                     {"prepaid", false},
                                                                     {"cash", QJsonObject{{"changeFor", 250}}}}}}}},
        {"items", QJsonArray{item1, item2}}};
}

// Reads the first column of the first row, so it serves for a status as well as for a count. A
// refused statement or an empty result gives -1, which keeps a mistake in the SQL from passing as
// the 0 that many checks expect.
int count(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

// init runs before every test function and every data row. It resets the tables and globals it
// names and no others, so a test that touches ifood_lojas, ifoodMerchantID or user_tipo prepares
// or restores them itself. The tests are told apart by their order ids, because the program counts
// failures per order.
class TestIfoodPoll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void newOrderStoredOnceAndAcknowledged();
    void amountsStoredToTheCent_data();
    void amountsStoredToTheCent();
    void failedStoreNotAcknowledged();
    void thirdFailureGivesTheOrderUp();
    void cancelledByIfood();
    void brokenEventReplies_data();
    void brokenEventReplies();
    void brokenOrderDetail_data();
    void brokenOrderDetail();
    void storeUnavailableSendsNothing();
    void scheduledTakeoutPrepaidCard();
    void noCustomerDataOrTokenInTheTrace();
    void onlineTickPollsOnTheIfoodWorkstation();

    // the older POS API
    void posOrdersStoredIntegratedAndAcknowledged();
    void posThirdFailureRejectsTheOrder();
    void posEmptyTokenSendsNothing();
    void posItemCodedAsSizeFails();

    // store status
    void merchantCycleReadsTheStoreStatus();
    void everyStoreStatusIsRead_data();
    void everyStoreStatusIsRead();
    void storeAndEntryStatusRequests();
    void entryStatusTakenByEveryStore();

    // times, duplicates, summary, failures
    void timesReadWithTheirZone_data();
    void timesReadWithTheirZone();
    void replayedEventStoresOnce();
    void orderStoredMeanwhileIsNotStoredAgain_data();
    void orderStoredMeanwhileIsNotStoredAgain();
    void noActiveStoreNoPoll();
    void storeListNeverReadIsReadByThePoll();
    void colonsKeepTheSummaryInPlace();
    void refusedLineAuditSurvivesTheRollback();
    void failuresCountedPerOrder();
    void errorFilesKeptApartAndPrivate();

    // orders checked at the door
    void badOrdersRefusedAtTheDoor_data();
    void badOrdersRefusedAtTheDoor();
    void refusedCancellationAskedAgain();
    void posBadOrderGivenUpAtOnce();

private:
    // No parent window and a fixed token. Which API is read depends on ifoodVersao: "4" for the
    // merchant API, "3" for the older one. The token's text is one that
    // noCustomerDataOrTokenInTheTrace can search for.
    void poll() { Utility::poolingOnline(nullptr, QStringLiteral("tok-secret")); }
    // Merchant API acknowledgements only; those of the older API go to kPosAck and are looked up
    // there.
    QList<FakeHttpServer::Request> acks() const { return m_server.requestsTo(kAck); }

    TestDatabase m_db;
    FakeHttpServer m_server;
    QTemporaryDir m_dir;
};

void TestIfoodPoll::initTestCase()
{
    // The shop's zone: iFood's times are in UTC or carry their offset, and
    // the orders' times are read in local time.
    qputenv("TZ", "America/Sao_Paulo");
    // Makes the C library read TZ again; setting the variable alone may leave an already loaded
    // zone in use.
    tzset();
    // Sends the standard folders to a test location. errorFilesKeptApartAndPrivate deletes the
    // program's data folder with all it holds, so without this line it would delete the real one
    // of whoever runs the test.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // The connection file goes to the temporary folder, which the next line makes the current one,
    // so a relative path leads to this file and not to one lying where the test was started.
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    QDir::setCurrent(m_dir.path());
    // The name to which ifood_hostname is compared in onlineTickPollsOnTheIfoodWorkstation.
    Workstation::setHostName(QStringLiteral("caixa-ifood"));
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    // Ends the reads in which the server stays silent. It is the waiting time of the "no answer"
    // rows, so a larger value makes the whole run slower.
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 1500);
    // Leads from iFood's external codes to menu entries: P1 is price 1 and so cardapio 11, P2 is
    // 12 and A1 is 13. TG is the code of a size and has no price of its own, and XX, used for
    // orders that must fail, is nowhere. init does not empty these tables, so no test may change
    // them.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1), (2, 'Adicionais', 2);\n"
        "insert into item (id_item, item_nome) values (1, 'Mussarela'), (2, 'Calabresa'), (3, 'Borda');\n"
        "insert into tamanho (id_tamanho, tamanho, codpdv) values (5, 'Grande', 'TG');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 5, 'P1', 40), "
        "(2, 2, 5, 'P2', 42), (3, 3, 5, 'A1', 8);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1), (12, 1, 2), (13, 2, 3)")));
}

void TestIfoodPoll::cleanupTestCase()
{
    Clock::set(QDateTime());
}

void TestIfoodPoll::init()
{
    // config is emptied along with the orders, so settings written by one test do not reach the
    // next, and the audit folder has to be entered again below.
    QVERIFY(m_db.clear({"pedido", "pedido_detalhe", "formapagto", "config", "auditoria", "ifood_pedido",
                        "pedido_recusado"}));
    // The audit folder, where an order given up is saved.
    QDir audit(m_dir.filePath(QStringLiteral("audit")));
    // Files left by an earlier test would upset the counts of saved orders, and a name taken in
    // the same minute would get a suffix, since the clock is set to the same time for each test.
    audit.removeRecursively();
    QVERIFY(audit.mkpath(QStringLiteral(".")));
    // Tag 42 holds the folder where orders that were given up are saved.
    // errorFilesKeptApartAndPrivate deletes this row to see where they go without it.
    QVERIFY(m_db.exec(QStringLiteral("insert into config (tag, valor) values (42, '%1')").arg(audit.path())));
    m_server.clearRequests();
    m_server.setHandler(nullptr);
    // An order whose detail no test prepared answers 404, which the program counts as a failed
    // fetch.
    m_server.setDefaultReply(json("{}", 404));
    m_server.setReply(kAck, json("", 202));
    // This time shows up in several expected values: 10:30 is the start of an unscheduled POS
    // order, Clock::epoch() is the base of the line keys, and "2612191030" is part of the name of
    // a saved order.
    Clock::set(QDateTime(QDate(2026, 12, 19), QTime(10, 30)));
    ifoodVersao = QStringLiteral("4");
    ifood_disponivel = QStringLiteral("AVAILABLE");
    ifoodID = QStringLiteral("m-1");
    auditoria = false;
    ifood_alarme = false;
    ifood_error = 0;
    // Holds the count of the order that failed last. Setting it to 0 does not touch the counts
    // kept for each order, which is why a test that leaves an order failing needs an id of its
    // own.
    rxErrorIfood = 0;
    // Expected back as id_entrada in pedido and as id_caixa in formapagto.
    user_id = 7;
    // Minutes added to an order's start to get its limite: a start at 10:00 gives 10:50.
    limite_entrega = 50;
    limite_balcao = 20;
}

void TestIfoodPoll::newOrderStoredOnceAndAcknowledged()
{
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-1")})));
    m_server.setReply(kOrder + "o-1", json(QJsonDocument(order("o-1")).toJson()));

    poll();
    const auto polls = m_server.requestsTo(kEvents);
    QCOMPARE(polls.size(), 1);
    // The comma in the query may be sent as it is or as %2C; both mean the same to the server.
    QVERIFY(polls.first().path.contains("groups=ORDER_STATUS,DELIVERY") ||
            polls.first().path.contains("groups=ORDER_STATUS%2CDELIVERY"));
    QCOMPARE(polls.first().headers.value("x-polling-merchants"), QByteArray("m-1"));
    QCOMPARE(polls.first().headers.value("authorization"), QByteArray("bearer tok-secret"));
    // The alarm rings for an order that is in the list now. failedStoreNotAcknowledged checks that
    // a failed one does not set it.
    QVERIFY(ifood_alarme);
    QCOMPARE(ifood_error, 0);
    // The poll notes the time it ran; the clock is fixed, so the two are equal to the second.
    QCOMPARE(Clock::now(), ifoodPooling);

    QSqlQuery h;
    QVERIFY(h.exec("select id_pedido, user_entrada, nickname, status, correlationid, obsfinal, dadosUser, total,"
                   " entrega, servico, desconto, ifoodvalor, target, pagamento, troco, cpf, horario, limite,"
                   " id_entrada, id_cliente from pedido"));
    QVERIFY(h.next());
    const int id = h.value(0).toInt();
    QCOMPARE(h.value(1).toString(), QStringLiteral("IFOOD"));
    QCOMPARE(h.value(2).toString(), QStringLiteral("iFood"));
    // 128 is the status of a new order without a schedule; a scheduled one gets 4096, as in
    // scheduledTakeoutPrepaidCard.
    QCOMPARE(h.value(3).toInt(), 128);
    QCOMPARE(h.value(4).toString(), QStringLiteral("o-1"));
    // Fourteen fields separated by colons, the last one empty because the text ends in a colon. An
    // empty complement still takes its place, hence "Centro::perto". The two blanks after "Maria"
    // are what is left when the emoji between them is dropped. Readers of this text count on the
    // positions, which colonsKeepTheSummaryInPlace checks.
    QCOMPARE(h.value(5).toString(), QStringLiteral("Maria  Pedido iFOOD 4321:0800:Rua A:10:Centro::perto:Campinas:"
                                                   "DELIVERY:777::MERCHANT:13000000:"));
    const QJsonObject user = QJsonDocument::fromJson(h.value(6).toString().toUtf8()).object();
    // Unlike obsfinal, the customer object keeps the emoji.
    QCOMPARE(user.value("nome_user").toString(), QStringLiteral("Maria \U0001F600 Pedido iFOOD 4321"));
    QCOMPARE(user.value("coord").toString(), QStringLiteral("-22.5,-47.25"));
    // Due: items, delivery fee and the extra fees, less the discount.
    QCOMPARE(user.value("modoPagto").toString(), QStringLiteral("DINHEIRO Troco p/ R$250,00 (R$49.01)"));
    QCOMPARE(h.value(7).toDouble(), 197.0);
    QCOMPARE(h.value(8).toDouble(), 5.0);
    QCOMPARE(h.value(9).toDouble(), 0.99);
    QCOMPARE(h.value(10).toDouble(), 2.0);
    // The part of the discount that iFood pays, taken from the sponsor named "IFOOD"; here it is
    // the whole 2.00.
    QCOMPARE(h.value(11).toDouble(), 2.0);
    QCOMPARE(h.value(12).toString(), QStringLiteral("DELIVERY_FEE"));
    QCOMPARE(h.value(13).toInt(), 1);
    QCOMPARE(h.value(14).toDouble(), 250.0);
    QCOMPARE(h.value(15).toString(), QStringLiteral("12345678900"));
    const qint64 start = QDateTime(QDate(2026, 12, 19), QTime(10, 0)).toSecsSinceEpoch();
    // The order starts at its preparation time, 13:00 UTC or 10:00 in the shop, and not at the
    // 10:30 of the clock.
    QCOMPARE(h.value(16).toLongLong(), start);
    QCOMPARE(h.value(17).toLongLong(), start + 50 * 60);
    QCOMPARE(h.value(18).toInt(), 7);
    QCOMPARE(h.value(19).toInt(), 0);
    QVERIFY(!h.next());

    QSqlQuery l;
    QVERIFY(l.exec(QStringLiteral("select id_cardapio, qtde, obs, preco, fracao, hora, comanda from pedido_detalhe"
                                  " where id_pedido=%1 order by id_pedidodetalhe")
                       .arg(id)));
    // The lines of one item share a key, stored in both hora and comanda, by which a pizza and its
    // add-ons or its two halves stay together. The first item gets k0 + 1; the second is three
    // further on, as many as the first item's quantity.
    const qint64 k0 = Clock::epoch();
    struct Row { int cardapio; double qtde; QString obs; double preco; int fracao; qint64 key; };
    // The add-on's 2 is multiplied by the 3 pizzas to give 6, and its row repeats the pizza's
    // note. The half-and-half pizza has no row for TG itself: each flavour gets one, with fracao 2
    // and its own price, 20.004 rounded to 20.
    const QList<Row> expected{{11, 3, "sem cebola ", 36, 1, k0 + 1},
                              {13, 6, "sem cebola ", 8, 1, k0 + 1},
                              {11, 1, "", 20, 2, k0 + 1 + 3},
                              {12, 1, "", 21, 2, k0 + 1 + 3}};
    for (const Row &r : expected) {
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toInt(), r.cardapio);
        QCOMPARE(l.value(1).toDouble(), r.qtde);
        QCOMPARE(l.value(2).toString(), r.obs);
        QCOMPARE(l.value(3).toDouble(), r.preco);
        QCOMPARE(l.value(4).toInt(), r.fracao);
        QCOMPARE(l.value(5).toLongLong(), r.key);
        QCOMPARE(l.value(6).toLongLong(), r.key);
    }
    // Four lines and no more; a row for the size code would turn up here.
    QVERIFY(!l.next());
    // Compared with a small tolerance because valor - 200.99 may not come out as an exact zero.
    QCOMPARE(count(QStringLiteral("select count(*) from formapagto where id_pedido=%1 and abs(valor-200.99)<0.001"
                                  " and troco=250 and modopagto=1 and id_caixa=7").arg(id)),
             1);

    QCOMPARE(acks().size(), 1);
    // The body is a list even for a single event, and each entry carries the order's id and
    // metadata besides the event's own id.
    const QJsonArray ack = QJsonDocument::fromJson(acks().first().body).array();
    QCOMPARE(ack.size(), 1);
    QCOMPARE(ack.first()["id"].toString(), QStringLiteral("e1"));
    QCOMPARE(ack.first()["orderId"].toString(), QStringLiteral("o-1"));
    QCOMPARE(ack.first()["metadata"].toObject().size(), 3);

    // The same event again (its acknowledgement was lost), even days later:
    // nothing is stored twice and the order is not fetched again.
    Clock::set(QDateTime(QDate(2026, 12, 23), QTime(10, 30)));
    poll();
    QCOMPARE(count("select count(*) from pedido"), 1);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 4);
    QCOMPARE(count("select count(*) from formapagto"), 1);
    // The order is recognised before its detail is asked for, so the second poll costs one read of
    // the events. It is still acknowledged again, which gives the two acknowledgements below;
    // otherwise the event would keep coming.
    QCOMPARE(m_server.requestsTo(kOrder + "o-1").size(), 1);
    QCOMPARE(acks().size(), 2);
}

void TestIfoodPoll::amountsStoredToTheCent_data()
{
    // The amounts are JSON values and not numbers so that a row can send the same price as a
    // number or as a text.
    QTest::addColumn<QJsonValue>("precoA");
    QTest::addColumn<QJsonValue>("precoB");
    QTest::addColumn<QJsonValue>("subTotal");
    QTest::addColumn<QJsonValue>("taxa");
    QTest::addColumn<QJsonValue>("adicional");
    QTest::addColumn<QJsonArray>("beneficios");
    QTest::addColumn<qint64>("servico");
    QTest::addColumn<qint64>("desconto");

    // 0,10 x 3 and 33,33: 33,63 of items; 7,90 of delivery; change for 50.
    const auto voucher = [](double value) {
        return QJsonArray{QJsonObject{{"target", "CART"}, {"value", value},
                                      {"sponsorshipValues", QJsonArray{QJsonObject{{"name", "MERCHANT"}, {"value", value}}}}}};
    };
    // Amounts that have no exact binary form: 0.1 x 3 in floating point is slightly more than 0.3.
    // Summing without rounding to cents could miss the 33.63 of subTotal and refuse a correct
    // order. Due here: 3363 + 790 = 4153 cents.
    QTest::newRow("plain") << QJsonValue(0.1) << QJsonValue(33.33) << QJsonValue(33.63) << QJsonValue(7.9)
                           << QJsonValue(0) << QJsonArray() << qint64(0) << qint64(0);
    // Due: 3363 + 790 + 99 - 10 = 4242 cents.
    QTest::newRow("extra fee and a voucher of 0,10") << QJsonValue(0.1) << QJsonValue(33.33) << QJsonValue(33.63)
                                                     << QJsonValue(7.9) << QJsonValue(0.99) << voucher(0.1)
                                                     << qint64(99) << qint64(10);
    // Due: 3363 + 790 - 3333 = 820 cents, after a discount as large as one of the items.
    QTest::newRow("voucher of 33,33") << QJsonValue(0.1) << QJsonValue(33.33) << QJsonValue(33.63) << QJsonValue(7.9)
                                      << QJsonValue(0) << voucher(33.33) << qint64(0) << qint64(3333);
    // Both decimal signs are accepted in a text, "0.10" as well as "33,33", and give the same
    // cents as the numbers in the first row.
    QTest::newRow("amounts as texts") << QJsonValue("0.10") << QJsonValue("33,33") << QJsonValue("33.63")
                                      << QJsonValue("7,90") << QJsonValue("0") << QJsonArray() << qint64(0) << qint64(0);
}

void TestIfoodPoll::amountsStoredToTheCent()
{
    QFETCH(QJsonValue, precoA);
    QFETCH(QJsonValue, precoB);
    QFETCH(QJsonValue, subTotal);
    QFETCH(QJsonValue, taxa);
    QFETCH(QJsonValue, adicional);
    QFETCH(QJsonArray, beneficios);
    QFETCH(qint64, servico);
    QFETCH(qint64, desconto);

    // Items, total, benefits and payments are all replaced, because each of them enters the sums
    // that are checked; the rest of the order stays as order() builds it.
    QJsonObject o = order("o-9");
    o["items"] = QJsonArray{QJsonObject{{"externalCode", "P1"}, {"quantity", 3}, {"unitPrice", precoA}},
                            QJsonObject{{"externalCode", "P2"}, {"quantity", 1}, {"unitPrice", precoB}}};
    o["total"] = QJsonObject{{"subTotal", subTotal}, {"deliveryFee", taxa}, {"additionalFees", adicional}};
    o["benefits"] = beneficios;
    o["payments"] = QJsonObject{{"methods", QJsonArray{QJsonObject{{"method", "CASH"}, {"prepaid", false},
                                                                   {"cash", QJsonObject{{"changeFor", 50}}}}}}};
    m_server.setReply(kEvents, json(list({ev("e9", "PLACED", "o-9")})));
    m_server.setReply(kOrder + "o-9", json(QJsonDocument(o).toJson()));
    poll();
    QCOMPARE(ifood_error, 0);
    QCOMPARE(count("select count(*) from pedido"), 1);

    // Whole cents are compared, so no tolerance is needed. A failed query gives -1, an amount that
    // no row expects.
    const auto centavos = [](const QString &sql) {
        QSqlQuery q;
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : qint64(-1);
    };
    // The rounding is done by the database before the cast; a plain cast could cut a value stored
    // just under the cent.
    const auto coluna = [&](const char *c) {
        return centavos(QStringLiteral("select cast(round(%1*100) as signed) from pedido").arg(QLatin1String(c)));
    };
    QCOMPARE(coluna("total"), qint64(3363));
    QCOMPARE(coluna("entrega"), qint64(790));
    QCOMPARE(coluna("servico"), servico);
    QCOMPARE(coluna("desconto"), desconto);
    QCOMPARE(coluna("troco"), qint64(5000));
    QSqlQuery l;
    QVERIFY(l.exec("select cast(round(preco*100) as signed), qtde from pedido_detalhe order by id_pedidodetalhe"));
    QVERIFY(l.next());
    // 10 cents is the price of one unit; the quantity of 3 stays in its own column and is not
    // multiplied in.
    QCOMPARE(l.value(0).toLongLong(), qint64(10));
    QCOMPARE(l.value(1).toDouble(), 3.0);
    QVERIFY(l.next());
    QCOMPARE(l.value(0).toLongLong(), qint64(3333));
    QCOMPARE(l.value(1).toDouble(), 1.0);
    QVERIFY(!l.next());
    // Due: items, delivery and extra fees, less the discount.
    const qint64 devido = 3363 + 790 + servico - desconto;
    // The payment has to equal the sum of the separately stored columns: 4153, 4242, 820 and 4153
    // cents for the four rows.
    QCOMPARE(centavos("select cast(round(valor*100) as signed) from formapagto"), devido);
    QCOMPARE(centavos("select cast(round(troco*100) as signed) from formapagto"), qint64(5000));
}

void TestIfoodPoll::failedStoreNotAcknowledged()
{
    // The first item's code is in no menu: the order cannot be stored.
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-9"), ev("e2", "CONFIRMED", "o-8")})));
    // The detail arrives and is well formed; only the external code "XX" cannot be found, so the
    // failure happens while the lines are being stored.
    m_server.setReply(kOrder + "o-9", json(QJsonDocument(order("o-9", "XX")).toJson()));

    poll();
    // The header may not stay behind without its lines, so all three tables have to be empty after
    // the rollback.
    QCOMPARE(count("select count(*) from pedido"), 0);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 0);
    QCOMPARE(count("select count(*) from formapagto"), 0);
    QCOMPARE(ifood_error, 2);
    // The alarm is for orders waiting in the list: this one is not there.
    QVERIFY(!ifood_alarme);
    QCOMPARE(rxErrorIfood, 1);
    // The request to cancel is for the third failure, not the first.
    QCOMPARE(m_server.requestsTo("/m/order/v1.0/orders/o-9/requestCancellation").size(), 0);
    QCOMPARE(acks().size(), 1);
    const QJsonArray ack = QJsonDocument::fromJson(acks().first().body).array();
    QCOMPARE(ack.size(), 1);
    // Only the event of o-8 is acknowledged. Leaving e1 out is what makes iFood send it again, and
    // so gives the order its next try.
    QCOMPARE(ack.first()["id"].toString(), QStringLiteral("e2"));

    // Once the menu knows the code, the next poll stores it.
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-9")})));
    m_server.setReply(kOrder + "o-9", json(QJsonDocument(order("o-9")).toJson()));
    poll();
    QCOMPARE(count("select count(*) from pedido where correlationid='o-9'"), 1);
    // A stored order takes its failure count with it.
    QCOMPARE(rxErrorIfood, 0);
    QCOMPARE(QJsonDocument::fromJson(acks().last().body).array().first()["id"].toString(), QStringLiteral("e1"));
}

void TestIfoodPoll::thirdFailureGivesTheOrderUp()
{
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-9")})));
    // The code stays unknown in every poll, so the same order fails three times in a row.
    m_server.setReply(kOrder + "o-9", json(QJsonDocument(order("o-9", "XX")).toJson()));
    m_server.setReply("/m/order/v1.0/orders/o-9/requestCancellation", json("", 202));
    poll();
    poll();
    // After two failures nothing has been given up yet: no acknowledgement, and no file in the
    // audit folder.
    QVERIFY(acks().isEmpty());
    QVERIFY(QDir(m_dir.filePath("audit")).entryList(QDir::Files).isEmpty());
    poll();
    // Giving up ends the count as well, as a success would.
    QCOMPARE(rxErrorIfood, 0);
    const auto cancel = m_server.requestsTo("/m/order/v1.0/orders/o-9/requestCancellation");
    QCOMPARE(cancel.size(), 1);
    // The merchant API gets the code as the text "501"; the older API gets the number 801, as
    // posThirdFailureRejectsTheOrder shows.
    QCOMPARE(QJsonDocument::fromJson(cancel.first().body).object()["cancellationCode"].toString(),
             QStringLiteral("501"));
    // After the third failure the event is acknowledged. An order refused for its contents is
    // treated differently: badOrdersRefusedAtTheDoor expects no acknowledgement until iFood has
    // cancelled it.
    QCOMPARE(acks().size(), 1);
    // The name carries the fixed clock as year, month, day, hour and minute: 26 12 19 10 30.
    const QString file = m_dir.filePath(QStringLiteral("audit/ifoodErro_2612191030.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(f.readAll()).object()["id"].toString(), QStringLiteral("o-9"));
    QCOMPARE(count("select count(*) from pedido"), 0);
}

void TestIfoodPoll::cancelledByIfood()
{
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-1")})));
    m_server.setReply(kOrder + "o-1", json(QJsonDocument(order("o-1")).toJson()));
    poll();
    QCOMPARE(count("select status from pedido where correlationid='o-1'"), 128);
    // The new order has set the alarm; it is put out by hand so that the check further down sees
    // the one raised by the cancellation.
    ifood_alarme = false;

    m_server.setReply(kEvents, json(list({ev("e2", "CANCELLED", "o-1")})));
    poll();
    // The cancelled status replaces 128, which moves to oldstatus.
    QCOMPARE(count("select status from pedido where correlationid='o-1'"), 32384);
    QCOMPARE(count("select oldstatus from pedido where correlationid='o-1'"), 128);
    QVERIFY(ifood_alarme);
    QCOMPARE(ifood_error, 5);
    // The same cancellation again keeps the status saved before it.
    poll();
    // If the second event were handled like the first, oldstatus would become 32384 and the status
    // from before the cancellation would be lost.
    QCOMPARE(count("select oldstatus from pedido where correlationid='o-1'"), 128);
    QCOMPARE(acks().size(), 3);
}

void TestIfoodPoll::brokenEventReplies_data()
{
    // The number picks the reply in the switch of brokenEventReplies; a new row needs a case
    // there, or it falls to the default, the empty list.
    QTest::addColumn<int>("kind");
    QTest::newRow("garbage") << 0;
    QTest::newRow("no answer") << 1;
    QTest::newRow("not json") << 2;
    QTest::newRow("object") << 3;
    QTest::newRow("refused") << 4;
    QTest::newRow("empty list") << 5;
}

void TestIfoodPoll::brokenEventReplies()
{
    QFETCH(int, kind);
    FakeHttpServer::Reply r;
    switch (kind) {
    case 0: r.garbage = true; break;
    case 1: r.silent = true; break;
    case 2: r = json("<html>oops"); break;
    case 3: r = json(R"({"id": "e1", "fullCode": "PLACED", "orderId": "o-1"})"); break;
    // A usable list under status 500: the status decides, and the event in it must not be
    // followed.
    case 4: r = json(list({ev("e1", "PLACED", "o-1")}), 500); break;
    default: r = json("[]"); break;
    }
    m_server.setReply(kEvents, r);
    poll();
    // (the network layer may repeat a request that got garbage back)
    QVERIFY(!m_server.requestsTo(kEvents).isEmpty());
    // No order may be fetched from any of these replies, not even from the object, whose fields
    // are those of a single valid event.
    QVERIFY(m_server.requestsTo(kOrder + "o-1").isEmpty());
    QVERIFY(acks().isEmpty());
    QCOMPARE(count("select count(*) from pedido"), 0);
    QVERIFY(!ifood_alarme);
}

void TestIfoodPoll::brokenOrderDetail_data()
{
    // As in brokenEventReplies_data, the number picks the reply; here it also becomes part of the
    // order's id.
    QTest::addColumn<int>("kind");
    QTest::newRow("garbage") << 0;
    QTest::newRow("no answer") << 1;
    QTest::newRow("refused") << 2;
    QTest::newRow("list") << 3;
}

void TestIfoodPoll::brokenOrderDetail()
{
    QFETCH(int, kind);
    // An order of its own per case: failures are counted per order.
    const QString id = QStringLiteral("o-b%1").arg(kind);
    FakeHttpServer::Reply r;
    switch (kind) {
    case 0: r.garbage = true; break;
    case 1: r.silent = true; break;
    // A complete order under status 500 is not stored.
    case 2: r = json(QJsonDocument(order(id)).toJson(), 500); break;
    default: r = json("[1,2]"); break;
    }
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", id)})));
    m_server.setReply(kOrder + id, r);
    poll();
    // Each kind of reply counts as one failure of the order and leaves its event unacknowledged,
    // so the next poll tries again.
    QCOMPARE(rxErrorIfood, 1);
    QCOMPARE(count("select count(*) from pedido"), 0);
    QCOMPARE(ifood_error, 2);
    QVERIFY(acks().isEmpty());
}

void TestIfoodPoll::storeUnavailableSendsNothing()
{
    ifood_disponivel = QStringLiteral("UNAVAILABLE");
    // Kept for the comparison at the end: a poll that is skipped must not move the time of the
    // last poll.
    const QDateTime before = ifoodPooling;
    poll();
    QVERIFY(m_server.requests().isEmpty());
    QCOMPARE(ifoodPooling, before);
}

void TestIfoodPoll::scheduledTakeoutPrepaidCard()
{
    // The order goes straight to insertOrder without a poll, since only the way it is stored is
    // looked at.
    QJsonObject o = order("o-5");
    o["orderType"] = "TAKEOUT";
    // The delivery time of the schedule, 18:00 UTC, takes the place of the preparation time of
    // 13:00 UTC that order() sets, so the start is 15:00 in the shop. Having a schedule also gives
    // the status 4096.
    o["schedule"] = QJsonObject{{"deliveryDateTimeStart", "2026-12-19T18:00:00.000Z"}};
    o["payments"] = QJsonObject{{"methods", QJsonArray{QJsonObject{{"method", "CREDIT"},
                                                                    {"prepaid", true},
                                                                    {"card", QJsonObject{{"brand", "VISA"}}}}}}};
    o["benefits"] = QJsonArray{QJsonObject{{"target", "ITEM"}, {"targetId", "abcdefghijklmnopqrstuvwxyz"}, {"value", 3}},
                               QJsonObject{{"target", "DELIVERY_FEE"}, {"value", 1}},
                               QJsonObject{{"target", "DELIVERY_FEE"}, {"value", 2}}};
    QVERIFY(Utility::insertOrder(nullptr, QStringLiteral("o-5"), QJsonDocument(o)));
    QSqlQuery h;
    QVERIFY(h.exec("select status, horario, limite, user_entrega, pagamento, troco, target, desconto, dadosUser"
                   " from pedido"));
    QVERIFY(h.next());
    const qint64 start = QDateTime(QDate(2026, 12, 19), QTime(15, 0)).toSecsSinceEpoch();
    QCOMPARE(h.value(0).toInt(), 4096);
    QCOMPARE(h.value(1).toLongLong(), start);
    QCOMPARE(h.value(2).toLongLong(), start + 50 * 60);
    QCOMPARE(h.value(3).toString(), QStringLiteral("Balcão"));
    // Prepaid orders get 32 whatever the method, and no change, so the card's brand plays no part
    // in "PAGO ONLINE".
    QCOMPARE(h.value(4).toInt(), 32);
    QCOMPARE(h.value(5).toDouble(), 0.0);
    // Cut to 30 characters: "ITEM(" takes 5 and the letters a to y the other 25, so the z and the
    // closing bracket are gone.
    QCOMPARE(h.value(6).toString(), QStringLiteral("ITEM(abcdefghijklmnopqrstuvwxy"));
    QCOMPARE(h.value(7).toDouble(), 5.0);
    QCOMPARE(QJsonDocument::fromJson(h.value(8).toString().toUtf8()).object()["modoPagto"].toString(),
             QStringLiteral("PAGO ONLINE"));
}

void TestIfoodPoll::noCustomerDataOrTokenInTheTrace()
{
    // One order that is stored and one that fails on its item code, so the trace lines of both
    // paths are searched.
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-1"), ev("e2", "PLACED", "o-2")})));
    m_server.setReply(kOrder + "o-1", json(QJsonDocument(order("o-1")).toJson()));
    m_server.setReply(kOrder + "o-2", json(QJsonDocument(order("o-2", "XX")).toJson()));
    TestHelpers::TraceRecorder trace;
    poll();
    // Recording ends before the checks, so that their own messages are not among the lines
    // searched.
    trace.stop();
    QCOMPARE(count("select count(*) from pedido"), 1);
    // A recorder that caught nothing would pass the search below without proving anything.
    QVERIFY(!trace.lines().isEmpty());
    for (const QString &line : trace.lines())
        for (const char *secret : {"tok-secret", "Maria", "0800", "Rua A", "12345678900", "Campinas"})
            QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
}

void TestIfoodPoll::onlineTickPollsOnTheIfoodWorkstation()
{
    // init does not empty this table, so rows of an earlier test could still be in it.
    QVERIFY(m_db.clear({"ifood_lojas"}));
    QVERIFY(m_db.exec("insert into ifood_lojas (name, id, ativa) values ('Loja', 'm-1', 1)"));
    m_server.setReply("/m/merchant/v1.0/merchants", json(R"([{"id": "m-1", "name": "Loja"}])"));
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-1")})));
    m_server.setReply(kOrder + "o-1", json(QJsonDocument(order("o-1")).toJson()));
    QVERIFY(m_db.clear({"ifood"}));
    // The secrets are stored scrambled.
    const QString secret = SimpleCrypt::installation().encryptToString(QStringLiteral("s3gr3do-do-app"));
    // The colon and the blanks in the password check that the text comes back whole after being
    // scrambled and revealed.
    const QString password = SimpleCrypt::installation().encryptToString(QStringLiteral("senha: da loja"));
    QSqlQuery row;
    row.prepare("insert into ifood (client_id, client_secret, username, password, hostname, ativo, token, tk_expire,"
                " rftoken, rftk_expire) values ('cli', :secret, 'loja', :password, 'caixa-ifood', 1, 'tok-secret',"
                " '2026-12-19 12:00:00', 'rf', '2026-12-22 10:00:00')");
    // The scrambled texts are bound as values, so whatever characters they contain need no quoting
    // in the statement.
    row.bindValue(":secret", secret);
    row.bindValue(":password", password);
    QVERIFY(row.exec());
    // Emptied so that the values found once Principal exists can only have been loaded from the
    // ifood row.
    ifood_ativo = false;
    ifood_hostname.clear();
    ifood_disponivel.clear();
    iFood_token.clear();
    MessageRecorder messages;
    // Built as a manager so that its own timers stay off; the tick runs here.
    user_tipo = Role::Gerente;
    // Started before Principal is built, because the secrets are revealed while it loads the
    // settings and the search at the end has to cover that moment too.
    TestHelpers::TraceRecorder trace;
    Principal p;
    // The settings come from the ifood row; the store counts as open.
    QVERIFY(ifood_ativo);
    // Revealed in memory only.
    QCOMPARE(ifood_clientsecret, QStringLiteral("s3gr3do-do-app"));
    QCOMPARE(ifood_password, QStringLiteral("senha: da loja"));
    QCOMPARE(m_db.scalar("select client_secret from ifood").toString(), secret);
    QCOMPARE(ifood_hostname, QStringLiteral("caixa-ifood"));
    QCOMPARE(ifood_disponivel, QStringLiteral("AVAILABLE"));
    QCOMPARE(m_db.scalar("select valor from config where tag=12").toString(), QStringLiteral("AVAILABLE"));
    // Set only now because building Principal fills globals from the database; the ticks below are
    // to use the merchant API.
    ifoodVersao = QStringLiteral("4");

    // Another workstation's tick leaves iFood alone.
    ifood_hostname = QStringLiteral("outro-caixa");
    // The manager's role has served to keep the timers off; from here on the ticks run as a
    // cashier.
    user_tipo = Role::Caixa;
    // The workstation is called caixa-ifood, so with another name in ifood_hostname the tick must
    // not poll, or two machines would store the same orders.
    p.LerPedidoOnline();
    QVERIFY(m_server.requestsTo(kEvents).isEmpty());

    ifood_hostname = QStringLiteral("caixa-ifood");
    p.LerPedidoOnline();
    QCOMPARE(m_server.requestsTo(kEvents).size(), 1);
    QCOMPARE(m_server.requestsTo(kEvents).first().headers.value("x-polling-merchants"), QByteArray("m-1"));
    QCOMPARE(count("select count(*) from pedido where correlationid='o-1' and user_entrada='IFOOD'"), 1);
    QCOMPARE(acks().size(), 1);
    QVERIFY(ifood_alarme);

    // The store switched off in the store list: the next tick polls nothing.
    QVERIFY(m_db.exec("update ifood_lojas set ativa=0"));
    // The count of polls stays at 1 although nothing but the table has changed: each tick looks at
    // the stored switches again.
    p.LerPedidoOnline();
    QCOMPARE(m_server.requestsTo(kEvents).size(), 1);
    trace.stop();
    for (const QString &line : trace.lines())
        for (const QString &hidden : {QStringLiteral("s3gr3do"), QStringLiteral("senha: da"), QStringLiteral("tok-secret")})
            QVERIFY2(!line.contains(hidden), qPrintable(line));
    // init sets neither of these two, so they are put back here for the tests that follow.
    ifood_ativo = false;
    user_tipo = 0;
}

namespace {

// Events of the older API have a single code, written in full, and name the order in correlationId
// instead of orderId.
QByteArray posEv(const QString &id, const QString &code, const QString &orderId)
{
    return QJsonDocument(QJsonObject{{"id", id}, {"code", code}, {"correlationId", orderId}})
        .toJson(QJsonDocument::Compact);
}

// An order of the older API: a coded pizza with a coded sub-item, a soda.
QJsonObject posOrder(bool scheduled, const QString &mode, const QJsonArray &payments,
                     const QString &firstCode = QStringLiteral("P1"))
{
    // Two pizzas with three sub-items each: 2 x (40.00 + 3 x 8.00) = 128.00. The sub-item has a
    // note of its own, unlike the options of the merchant API, whose rows repeat the note of the
    // item.
    QJsonObject item1{{"externalCode", firstCode},
                      {"quantity", 2},
                      {"price", 40.0},
                      {"observations", QStringLiteral("bem assada \U0001F600")},
                      {"subItems", QJsonArray{QJsonObject{{"externalCode", "A1"},
                                                          {"quantity", 3},
                                                          {"price", 8.0},
                                                          {"observations", "na borda"}}}}};
    // totalPrice includes the delivery: 128.00 + 6.00 = 134.00. The sponsors are an object of
    // names and values here, not a list as in order(). The phone contains colons on purpose,
    // because a colon separates the fields of obsfinal.
    QJsonObject order{
        {"shortReference", "77"},
        {"scheduled", scheduled},
        {"preparationStartDateTime", "2026-12-19T18:40:00Z"},
        {"deliveryDateTime", "2026-12-19T19:30:00Z"},
        {"deliveryMethod", QJsonObject{{"id", "dm-5"}, {"mode", mode}, {"deliveredBy", "IFOOD"}}},
        {"localizer", QJsonObject{{"id", "L42"}}},
        {"customer", QJsonObject{{"name", "Jose"}, {"phone", "0800:123:4"}, {"taxPayerIdentificationNumber", "111"}}},
        {"deliveryAddress", QJsonObject{{"streetName", "Rua B"}, {"streetNumber", "5"}, {"neighborhood", "Vila"},
                                        {"complement", "ap 1"}, {"reference", ""}, {"city", "Santos"},
                                        {"postalCode", "11000000"}}},
        {"benefits", QJsonArray{QJsonObject{{"target", "ITEM"}, {"targetId", "x9"}, {"value", 3.0},
                                            {"sponsorshipValues", QJsonObject{{"IFOOD", 1.0}, {"MERCHANT", 2.0}}}}}},
        {"totalPrice", 134.0},
        {"deliveryFee", 6.0},
        {"payments", payments},
        {"items", QJsonArray{item1}}};
    return order;
}
} // namespace

void TestIfoodPoll::posOrdersStoredIntegratedAndAcknowledged()
{
    QVERIFY(m_db.clear({"bandeira_cartaocredito"}));
    // The codes sent with a payment lead to these rows: "VIS" to brand 3 and "MC" to brand 4.
    QVERIFY(m_db.exec("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao, codigo)"
                      " values (3, 'Visa', 1, 1, 'VIS'), (4, 'Master', 1, 2, 'MC')"));
    // o-2 is here already: its request to cancel sets "CANC. REQ.".
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (user_entrada, status, horario, correlationid)"
                                     " values ('IFOOD', 2, %1, 'o-2')").arg(Clock::epoch() - 600)));
    ifoodVersao = QStringLiteral("3");
    ifood_disponivel = QStringLiteral("UNAVAILABLE"); // read by the merchant API only
    // Turned on because the rows written to auditoria are counted further down; init leaves it
    // off.
    auditoria = true;
    // Two payments in both orders, in opposite sequence. The checks below expect the last one to
    // be stored: the Visa card for o-s, cash with change for 150 for o-u.
    const QJsonArray dinThenCard{QJsonObject{{"code", "DIN"}, {"prepaid", false}, {"changeFor", "0"}},
                                 QJsonObject{{"code", "VIS"}, {"prepaid", false}, {"changeFor", "0"}}};
    const QJsonArray cardThenDin{QJsonObject{{"code", "MC"}, {"prepaid", false}, {"changeFor", "0"}},
                                 QJsonObject{{"code", "DIN"}, {"prepaid", false}, {"changeFor", "150"}}};
    // The events are answered by a function that looks only at the start of the path, so anything
    // after "/events" does not matter. Status 0 hands every other request over to the replies
    // fixed below.
    m_server.setHandler([](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        reply.status = 0; // other paths: the fixed replies
        if (r.path.startsWith("/p/v2.0/events")) {
            // One event of each kind: two new orders, a customer's request to cancel an order that
            // is here already, and the dispatch of an order the shop does not have.
            reply.body = list({posEv("e1", "PLACED", "o-s"), posEv("e2", "PLACED", "o-u"),
                               posEv("e3", "CANCELLATION_REQUESTED", "o-2"), posEv("e4", "DISPATCHED", "o-0")});
            reply.status = 200;
        }
        return reply;
    });
    m_server.setReply(kPosOrder + "o-s", json(QJsonDocument(posOrder(true, "DELIVERY", dinThenCard)).toJson()));
    // The empty mode is deliberate: further down the order is expected to be stored as DELIVERY.
    m_server.setReply(kPosOrder + "o-u", json(QJsonDocument(posOrder(false, "", cardThenDin)).toJson()));
    m_server.setReply("/p/v1.0/orders/o-s/statuses/integration", json("", 202));
    m_server.setReply("/p/v1.0/orders/o-u/statuses/integration", json("", 202));
    m_server.setReply(kPosAck, json("", 202));

    // On this API a true result means that an order was given up, as
    // posThirdFailureRejectsTheOrder shows, so false is the normal outcome here.
    QVERIFY(!Utility::poolingOnline(nullptr, QStringLiteral("tok-secret")));
    QCOMPARE(Clock::now(), ifoodPooling);
    QVERIFY(ifood_alarme);
    QCOMPARE(ifood_error, 0);
    const auto orderReads = m_server.requestsTo(kPosOrder + "o-s");
    QCOMPARE(orderReads.size(), 1);
    QCOMPARE(orderReads.first().headers.value("authorization"), QByteArray("bearer tok-secret"));

    QSqlQuery h;
    QVERIFY(h.exec("select correlationid, status, horario, limite, total, entrega, servico, desconto, voucher,"
                   " ifoodvalor, merchantvalor, target, pagamento, troco, cpf, obsfinal, dadosUser, user_entrega,"
                   " id_pedido from pedido where user_entrada='IFOOD' and correlationid<>'o-2' order by id_pedido"));
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toString(), QStringLiteral("o-s"));
    QCOMPARE(h.value(1).toInt(), 4096);
    // "Z" is UTC: 15:40 and 16:30 in the shop.
    QCOMPARE(h.value(2).toLongLong(), QDateTime(QDate(2026, 12, 19), QTime(15, 40)).toSecsSinceEpoch());
    // For a scheduled order the limit is the delivery time iFood sent, not the start plus 50
    // minutes.
    QCOMPARE(h.value(3).toLongLong(), QDateTime(QDate(2026, 12, 19), QTime(16, 30)).toSecsSinceEpoch());
    // totalPrice less the delivery fee: 134.00 - 6.00 = 128.00. The columns hold the items and the
    // fee apart.
    QCOMPARE(h.value(4).toDouble(), 128.0);
    QCOMPARE(h.value(5).toDouble(), 6.0);
    QCOMPARE(h.value(6).toDouble(), 0.0);
    // The discount of 3.00 is stored again as voucher and then split by sponsor, 1.00 for iFood
    // and 2.00 for the shop.
    QCOMPARE(h.value(7).toDouble(), 3.0);
    QCOMPARE(h.value(8).toDouble(), 3.0);
    QCOMPARE(h.value(9).toDouble(), 1.0);
    QCOMPARE(h.value(10).toDouble(), 2.0);
    QCOMPARE(h.value(11).toString(), QStringLiteral("ITEM (x9)"));
    QCOMPARE(h.value(12).toInt(), 2);
    QCOMPARE(h.value(14).toString(), QStringLiteral("111"));
    // The colons of "0800:123:4" have become dashes, so the address and the mode keep their
    // places. Field 10 holds the delivery method's id, dm-5, which the merchant API leaves empty.
    QCOMPARE(h.value(15).toString(), QStringLiteral("Jose Pedido iFOOD 77:0800-123-4:Rua B:5:Vila:ap 1::Santos:"
                                                    "DELIVERY:L42:dm-5:IFOOD:11000000:"));
    QVERIFY(h.value(16).isNull());
    QCOMPARE(h.value(17).toString(), QString());
    const int scheduledId = h.value(18).toInt();
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toString(), QStringLiteral("o-u"));
    QCOMPARE(h.value(1).toInt(), 128);
    // Without a schedule the order starts at the clock's time; the 18:40 UTC in the document is
    // not used, and the limit is 50 minutes later.
    QCOMPARE(h.value(2).toLongLong(), Clock::epoch());
    QCOMPARE(h.value(3).toLongLong(), Clock::epoch() + 50 * 60);
    QCOMPARE(h.value(12).toInt(), 1);
    QCOMPARE(h.value(13).toDouble(), 150.0);
    QVERIFY(h.value(15).toString().contains(QLatin1String(":DELIVERY:L42:")));
    QVERIFY(!h.next());

    // The payment is the price less the discount, with the card's brand.
    QCOMPARE(count(QStringLiteral("select count(*) from formapagto where id_pedido=%1 and valor=131 and modopagto=2"
                                  " and id_bandeira=3").arg(scheduledId)),
             1);
    // Cash clears the brand, so the "MC" payment that came first leaves no trace in the row.
    QCOMPARE(count("select count(*) from formapagto f join pedido p using (id_pedido)"
                   " where p.correlationid='o-u' and f.id_bandeira=0 and f.modopagto=1 and f.troco=150"),
             1);
    // Sub-item rows multiply the quantities and keep their own note.
    QSqlQuery l;
    QVERIFY(l.exec(QStringLiteral("select id_cardapio, qtde, obs, preco from pedido_detalhe where id_pedido=%1"
                                  " order by id_pedidodetalhe").arg(scheduledId)));
    QVERIFY(l.next());
    QCOMPARE(l.value(0).toInt(), 11);
    QCOMPARE(l.value(1).toDouble(), 2.0);
    QCOMPARE(l.value(2).toString(), QStringLiteral("bem assada "));
    QCOMPARE(l.value(3).toDouble(), 40.0);
    QVERIFY(l.next());
    QCOMPARE(l.value(0).toInt(), 13);
    // 3 sub-items for each of the 2 pizzas.
    QCOMPARE(l.value(1).toDouble(), 6.0);
    QCOMPARE(l.value(2).toString(), QStringLiteral("na borda"));
    QCOMPARE(l.value(3).toDouble(), 8.0);
    QVERIFY(!l.next());

    // Each stored order is followed by its integration status, with an
    // audit row.
    QCOMPARE(m_server.requestsTo("/p/v1.0/orders/o-s/statuses/integration").size(), 1);
    QCOMPARE(m_server.requestsTo("/p/v1.0/orders/o-u/statuses/integration").size(), 1);
    // One audit row for each of the two orders whose integration was sent.
    QCOMPARE(count("select count(*) from auditoria where descricao='iFood_Integration2'"), 2);
    // The customer asked to cancel: its status is kept to restore it.
    QCOMPARE(count("select count(*) from pedido where correlationid='o-2' and status=8192 and oldstatus=2"), 1);
    // Only the dispatch is acknowledged, by its id alone.
    QCOMPARE(m_server.requestsTo(kPosAck).size(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_server.requestsTo(kPosAck).first().body).array(),
             (QJsonArray{QJsonObject{{"id", "e4"}}}));
    // No store status read on this API.
    QVERIFY(m_server.requestsTo("/m/merchant/v1.0/merchants").isEmpty());

    // The unacknowledged events come again: nothing is stored twice, and the
    // repeated request to cancel keeps the status it saved.
    QVERIFY(!Utility::poolingOnline(nullptr, QStringLiteral("tok-secret")));
    QCOMPARE(count("select count(*) from pedido where correlationid in ('o-s', 'o-u')"), 2);
    // Still one read after two polls: the stored order is recognised before its detail is asked
    // for.
    QCOMPARE(m_server.requestsTo(kPosOrder + "o-s").size(), 1);
    QCOMPARE(count("select count(*) from pedido where correlationid='o-2' and status=8192 and oldstatus=2"), 1);
}

void TestIfoodPoll::posThirdFailureRejectsTheOrder()
{
    ifoodVersao = QStringLiteral("3");
    ifood_horaAlarme = Clock::now();
    auditoria = true;
    // The same event is offered at every poll, as it would be while the order is neither
    // integrated nor cancelled.
    m_server.setHandler([](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        reply.status = 0; // other paths: the fixed replies
        if (r.path.startsWith("/p/v2.0/events")) {
            reply.body = list({posEv("e1", "PLACED", "o-9")});
            reply.status = 200;
        }
        return reply;
    });
    const QJsonArray cash{QJsonObject{{"code", "DIN"}, {"prepaid", false}, {"changeFor", "0"}}};
    m_server.setReply(kPosOrder + "o-9", json(QJsonDocument(posOrder(false, "DELIVERY", cash, "XX")).toJson()));
    m_server.setReply("/p/v1.0/orders/o-9/statuses/integration", json("", 202));
    m_server.setReply("/p/v3.0/orders/o-9/statuses/cancellationRequested", json("", 202));
    const QString cancel = QStringLiteral("/p/v3.0/orders/o-9/statuses/cancellationRequested");

    // Called directly and not through poolingOnline, so that each return value can be checked:
    // false for the first two failures, true once the order is given up.
    QVERIFY(!Utility::iFood_Pooling2V3(nullptr, QStringLiteral("tok")));
    QVERIFY(!Utility::iFood_Pooling2V3(nullptr, QStringLiteral("tok")));
    QCOMPARE(rxErrorIfood, 2);
    QVERIFY(m_server.requestsTo(cancel).isEmpty());
    QVERIFY(!ifood_alarme);

    QVERIFY(Utility::iFood_Pooling2V3(nullptr, QStringLiteral("tok")));
    QCOMPARE(rxErrorIfood, 0);
    // Giving up after three failures is reported as 3, whereas an order refused for its contents
    // gives 2, as in posBadOrderGivenUpAtOnce.
    QCOMPARE(ifood_error, 3);
    QVERIFY(!ifood_alarme);
    // The order is reported as integrated although it was not stored, and the request to cancel it
    // goes out as well, each of them once.
    QCOMPARE(m_server.requestsTo("/p/v1.0/orders/o-9/statuses/integration").size(), 1);
    const auto cancels = m_server.requestsTo(cancel);
    QCOMPARE(cancels.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(cancels.first().body).object();
    // A number here, while the merchant API takes its code as a text.
    QCOMPARE(body["cancellationCode"].toInt(), 801);
    QCOMPARE(body["details"].toString(), QStringLiteral("Problemas ao receber os itens do pedido"));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("audit/ifoodErro_2612191030.txt"))));
    QCOMPARE(count("select count(*) from pedido"), 0);
    QCOMPARE(count("select count(*) from auditoria where descricao='iFood_error:3'"), 1);

    // The error row is written at most once per 180 s.
    QVERIFY(Utility::iFood_Pooling2V3(nullptr, QStringLiteral("tok")));
    QCOMPARE(count("select count(*) from auditoria where descricao='iFood_error:3'"), 1);
    // One second more than the 180 allowed, so the next poll may write the row again. Before this
    // step the clock has not moved and the repeated error adds nothing.
    Clock::set(Clock::now().addSecs(181));
    QVERIFY(Utility::iFood_Pooling2V3(nullptr, QStringLiteral("tok")));
    QCOMPARE(count("select count(*) from auditoria where descricao='iFood_error:3'"), 2);
}

void TestIfoodPoll::posEmptyTokenSendsNothing()
{
    ifoodVersao = QStringLiteral("3");
    // A date far from the test's clock, so that a poll that wrongly noted its time would be seen
    // in the comparison below.
    ifoodPooling = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    QVERIFY(!Utility::iFood_Pooling2V3(nullptr, QString()));
    QVERIFY(!Utility::iFood_Orders2v3(nullptr, QStringLiteral("o-1"), QString()));
    QVERIFY(m_server.requests().isEmpty());
    QCOMPARE(ifoodPooling, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    // A missing token is no fault of the order, so it does not use up one of its three tries.
    QCOMPARE(rxErrorIfood, 0);
}

void TestIfoodPoll::posItemCodedAsSizeFails()
{
    // "TG" is a size's code; the older API has no size-coded items.
    const QJsonArray cash{QJsonObject{{"code", "DIN"}, {"prepaid", false}, {"changeFor", "0"}}};
    m_server.setReply(kPosOrder + "o-7", json(QJsonDocument(posOrder(false, "TAKEOUT", cash, "TG")).toJson()));
    // The same code works as a size in the merchant API, where the flavours come as options, so it
    // exists in the database; it just may not be taken for an entry here.
    QVERIFY(!Utility::iFood_Orders2v3(nullptr, QStringLiteral("o-7"), QStringLiteral("tok")));
    QCOMPARE(rxErrorIfood, 1);
    QCOMPARE(count("select count(*) from pedido"), 0);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 0);
    // An empty reply is a failure as well, counted for its own order.
    QVERIFY(!Utility::iFood_Orders2v3(nullptr, QStringLiteral("o-8"), QStringLiteral("tok")));
    // Still 1 although two orders have failed: the figure is the count of the order that failed
    // last. o-7 comes back with 2, so its first failure was remembered meanwhile.
    QCOMPARE(rxErrorIfood, 1);
    QVERIFY(!Utility::iFood_Orders2v3(nullptr, QStringLiteral("o-7"), QStringLiteral("tok")));
    QCOMPARE(rxErrorIfood, 2);
}

void TestIfoodPoll::merchantCycleReadsTheStoreStatus()
{
    // The stores whose status is read are named here, separately from ifoodID, which names those
    // polled. init does not reset it, so the test clears it at the end.
    ifoodMerchantID = QStringLiteral("m-1");
    ifoodStatus = false;
    ifoodStatusMsg.clear();
    m_server.setReply(kEvents, json("[]"));
    // The replies are used up in turn: the list for the first poll, the 500 for the second.
    m_server.setReplies("/m/merchant/v1.0/merchants/m-1/status",
                        {json(R"([{"available": false, "message": {"title": "Fechada"}},)"
                              R"( {"available": true, "message": {"title": "Loja aberta"}}])"),
                         json("falhou", 500)});
    poll();
    // Of the two entries of this one store, the available one counts, and its title becomes the
    // message. With several stores it is the other way round: one closed store is enough, as
    // everyStoreStatusIsRead shows.
    QVERIFY(ifoodStatus);
    QCOMPARE(ifoodStatusMsg, QStringLiteral("Loja aberta"));
    // A failed read keeps what was known.
    poll();
    QCOMPARE(m_server.requestsTo("/m/merchant/v1.0/merchants/m-1/status").size(), 2);
    QVERIFY(ifoodStatus);
    QCOMPARE(ifoodStatusMsg, QStringLiteral("Loja aberta"));
    // On the older API there is no status read.
    ifoodVersao = QStringLiteral("3");
    // False without sending anything, so the count below is still the 2 of the polls above.
    QVERIFY(!Utility::getMerchantStatus(QStringLiteral("tok")));
    QCOMPARE(m_server.requestsTo("/m/merchant/v1.0/merchants/m-1/status").size(), 2);
    ifoodMerchantID.clear();
}

void TestIfoodPoll::everyStoreStatusIsRead_data()
{
    // first and second are the replies for m-1 and m-2; open and message are what the screen
    // should then say for the account as a whole.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("message");
    const QByteArray aberta = R"([{"available": true, "message": {"title": "Aberta"}}])";
    const QByteArray almoco = R"([{"available": false, "message": {"title": "Fechada para almoço"}}])";
    const QByteArray feriado = R"([{"available": false, "message": {"title": "Feriado"}}])";
    // Open only if every store that could be read is open. When one is closed its message is
    // shown, and when both are, the message of the first.
    QTest::newRow("both open") << aberta << aberta << true << "Aberta";
    QTest::newRow("second closed") << aberta << almoco << false << "Fechada para almoço";
    QTest::newRow("first closed") << almoco << aberta << false << "Fechada para almoço";
    QTest::newRow("both closed") << almoco << feriado << false << "Fechada para almoço";
    // One store unreadable: the other one's status stands.
    QTest::newRow("first unread") << QByteArray("falhou") << almoco << false << "Fechada para almoço";
}

void TestIfoodPoll::everyStoreStatusIsRead()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, open);
    QFETCH(QString, message);
    // Two stores of one account, both served here.
    ifoodMerchantID = QStringLiteral("m-1,m-2");
    // Starts as the opposite of the expected value, so a read that changes nothing cannot pass.
    ifoodStatus = !open;
    ifoodStatusMsg.clear();
    // Only a reply that begins like a list is served with 200; "falhou" becomes a server error and
    // stands for the store that cannot be read.
    m_server.setReply("/m/merchant/v1.0/merchants/m-1/status", json(first, first.startsWith('[') ? 200 : 500));
    m_server.setReply("/m/merchant/v1.0/merchants/m-2/status", json(second));
    QVERIFY(!Utility::getMerchantStatus(QStringLiteral("tok")));
    QCOMPARE(ifoodStatus, open);
    QCOMPARE(ifoodStatusMsg, message);
    // One request per store under its own path. The loop below makes sure that the text "m-1,m-2"
    // never went out as if it were one id, with its comma plain or encoded.
    QCOMPARE(m_server.requestsTo("/m/merchant/v1.0/merchants/m-1/status").size(), 1);
    QCOMPARE(m_server.requestsTo("/m/merchant/v1.0/merchants/m-2/status").size(), 1);
    for (const auto &r : m_server.requests())
        QVERIFY2(!r.path.contains("%2C") && !r.path.contains(','), r.path.constData());
    ifoodMerchantID.clear();
}

void TestIfoodPoll::storeAndEntryStatusRequests()
{
    // Anything asked is accepted, so the empty request list below shows that the program held back
    // and not that the server refused.
    m_server.setDefaultReply(json("{}", 200));
    // Merchant API: the store is opened on iFood's portal, nothing is sent.
    QVERIFY(Utility::merchantStatus(QStringLiteral("m-1"), false, QStringLiteral("tok")));
    // The merchant API has no switch for a single entry in this form and answers false; entries go
    // through updateStatus, tested next.
    QVERIFY(!Utility::skuStatus(QStringLiteral("m-1"), QStringLiteral("P1"), false, QStringLiteral("tok")));
    QVERIFY(m_server.requests().isEmpty());

    // Every merchant of the account gets the same body.
    m_server.setReply("/m/merchant/v1.0/merchants", json(R"([{"id": "m-1"}, {"id": "m-2"}])"));
    // m-2 refuses, so the result is false, yet both stores must have received the list.
    m_server.setReply("/m/catalog/v1.0/merchants/m-2/products/status", json("{}", 400));
    const QJsonDocument products(QJsonArray{QJsonObject{{"externalCode", "P1"}, {"status", "UNAVAILABLE"}}});
    QVERIFY(!Utility::updateStatus(products, QStringLiteral("tok")));
    const auto first = m_server.requestsTo("/m/catalog/v1.0/merchants/m-1/products/status");
    const auto second = m_server.requestsTo("/m/catalog/v1.0/merchants/m-2/products/status");
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QCOMPARE(first.first().method, QByteArray("PATCH"));
    QCOMPARE(QJsonDocument::fromJson(second.first().body), products);

    // POS API: opening and closing by PUT; the close gives a reason; the
    // JSON text goes in UTF-8, as its content type says.
    ifoodVersao = QStringLiteral("3");
    // An empty token means false and no request, which the next line confirms.
    QVERIFY(!Utility::merchantStatus(QStringLiteral("m-1"), true, QString()));
    QVERIFY(m_server.requestsTo("/p/v1.0/merchants/m-1/statuses").isEmpty());
    QVERIFY(Utility::merchantStatus(QStringLiteral("m-1"), true, QStringLiteral("tok")));
    QVERIFY(Utility::merchantStatus(QStringLiteral("m-1"), false, QStringLiteral("tok")));
    const auto statuses = m_server.requestsTo("/p/v1.0/merchants/m-1/statuses");
    QCOMPARE(statuses.size(), 2);
    QCOMPARE(statuses.at(0).method, QByteArray("PUT"));
    QCOMPARE(QJsonDocument::fromJson(statuses.at(0).body).object(), (QJsonObject{{"status", "AVAILABLE"}}));
    QCOMPARE(QJsonDocument::fromJson(statuses.at(1).body).object(),
             (QJsonObject{{"status", "UNAVAILABLE"}, {"reason", "MANUTENCAO SISTEMA"}}));
    // networkPut returns 0 on success. The text has an accent and an emoji, and the check below
    // looks for their UTF-8 bytes in the body, so escaped or Latin-1 text would not be found.
    QCOMPARE(Utility::networkPut(m_server.baseUrl() + "/p/put", QStringLiteral("tok"),
                                 QJsonDocument(QJsonObject{{"nome", QStringLiteral("pão \U0001F600")}})),
             0);
    QVERIFY(m_server.requestsTo("/p/put").first().body.contains(QStringLiteral("\"pão \U0001F600\"").toUtf8()));

    // One entry on or off, its code kept to one path segment.
    QVERIFY(Utility::skuStatus(QStringLiteral("m-1"), QStringLiteral("A/B"), true, QStringLiteral("tok")));
    // The slash in "A/B" has to go out as %2F; sent plain, it would make the server see two
    // segments and another address.
    const auto sku = m_server.requestsTo("/p/v1.0/merchants/m-1/skus/A%2FB");
    QCOMPARE(sku.size(), 1);
    QCOMPARE(sku.first().method, QByteArray("PATCH"));
    QCOMPARE(QJsonDocument::fromJson(sku.first().body).object(), (QJsonObject{{"status", "AVAILABLE"}}));
}

void TestIfoodPoll::entryStatusTakenByEveryStore()
{
    const QJsonDocument products(QJsonArray{QJsonObject{{"externalCode", "P1"}, {"status", "AVAILABLE"}}});
    m_server.setReply("/m/merchant/v1.0/merchants", json(R"([{"id": "m-1"}, {"id": "m-2"}])"));
    // The first store refuses, the last one takes it: not a success.
    m_server.setReply("/m/catalog/v1.0/merchants/m-1/products/status", json("{}", 400));
    m_server.setReply("/m/catalog/v1.0/merchants/m-2/products/status", json("{}", 202));
    // A loop that returned the result of the last store alone would report success here. The
    // request to m-2 still has to be made after the refusal of m-1.
    QVERIFY(!Utility::updateStatus(products, QStringLiteral("tok")));
    QCOMPARE(m_server.requestsTo("/m/catalog/v1.0/merchants/m-2/products/status").size(), 1);
    m_server.setReply("/m/catalog/v1.0/merchants/m-1/products/status", json("{}", 202));
    QVERIFY(Utility::updateStatus(products, QStringLiteral("tok")));
    // No store at all: nothing was switched.
    m_server.clearRequests();
    m_server.setReply("/m/merchant/v1.0/merchants", json("[]"));
    QVERIFY(!Utility::updateStatus(products, QStringLiteral("tok")));
    // The one request is the read of the stores; with none in the account there is nowhere to send
    // the status.
    QCOMPARE(m_server.requests().size(), 1);

    // POS API: a refused switch is reported.
    ifoodVersao = QStringLiteral("3");
    m_server.setReply("/p/v1.0/merchants/m-1/skus/P1", json("{}", 404));
    QVERIFY(!Utility::skuStatus(QStringLiteral("m-1"), QStringLiteral("P1"), false, QStringLiteral("tok")));
    // The empty token sends nothing, so the count below stays at 1, the request that got the 404.
    QVERIFY(!Utility::skuStatus(QStringLiteral("m-1"), QStringLiteral("P1"), false, QString()));
    QCOMPARE(m_server.requestsTo("/p/v1.0/merchants/m-1/skus/P1").size(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_server.requestsTo("/p/v1.0/merchants/m-1/skus/P1").first().body).object(),
             (QJsonObject{{"status", "UNAVAILABLE"}}));
    // Puts a list of two stores back, so that the empty one set above is not what a later test
    // finds on this path.
    m_server.setReply("/m/merchant/v1.0/merchants", json(R"([{"id": "m-1"}, {"id": "m-2"}])"));
}

// ---- times, duplicates, summary, failures --------------------------------------

namespace {
// Another zone for one test; the shop's zone again afterwards.
struct ZoneGuard {
    explicit ZoneGuard(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    // A destructor because QCOMPARE leaves the test function at the first failure; code at the end
    // of the test would then not run. The name has to be the same zone that initTestCase sets.
    ~ZoneGuard()
    {
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }
};
} // namespace

void TestIfoodPoll::timesReadWithTheirZone_data()
{
    QTest::addColumn<bool>("pos");
    QTest::addColumn<QString>("when");
    // The same instant in three spellings, for each API: 10:00 at -03:00 is 13:00 UTC, written
    // with and without milliseconds.
    for (bool pos : {false, true}) {
        const char *api = pos ? "pos" : "merchant";
        QTest::newRow(qPrintable(QStringLiteral("%1 -03:00").arg(api))) << pos << "2026-12-19T10:00:00-03:00";
        QTest::newRow(qPrintable(QStringLiteral("%1 Z").arg(api))) << pos << "2026-12-19T13:00:00Z";
        QTest::newRow(qPrintable(QStringLiteral("%1 Z ms").arg(api))) << pos << "2026-12-19T13:00:00.000Z";
    }
}

void TestIfoodPoll::timesReadWithTheirZone()
{
    QFETCH(bool, pos);
    QFETCH(QString, when);
    // A shop an hour west of Brasília: no fixed three hours will do.
    ZoneGuard zone("America/Manaus");
    // Built in UTC, independent of the zone in use, so it can serve as the measure for both APIs.
    const qint64 expected = QDateTime(QDate(2026, 12, 19), QTime(13, 0), Qt::UTC).toSecsSinceEpoch();
    // Checks the guard itself: Manaus is four hours behind UTC, so 13:00 UTC is 09:00 there. If
    // the zone had not taken effect the rest would prove nothing.
    QCOMPARE(QDateTime(QDate(2026, 12, 19), QTime(9, 0)).toSecsSinceEpoch(), expected);
    if (pos) {
        const QJsonArray cash{QJsonObject{{"code", "DIN"}, {"prepaid", false}, {"changeFor", "0"}}};
        // Scheduled, because only then does the older API take the start from the document instead
        // of the clock.
        QJsonObject o = posOrder(true, "DELIVERY", cash);
        o["preparationStartDateTime"] = when;
        // The 250 milliseconds are dropped: the limit is exactly 40 minutes after 13:00 UTC.
        o["deliveryDateTime"] = "2026-12-19T13:40:00.250Z";
        m_server.setReply(kPosOrder + "o-t", json(QJsonDocument(o).toJson()));
        QVERIFY(Utility::iFood_Orders2v3(nullptr, QStringLiteral("o-t"), QStringLiteral("tok")));
        QCOMPARE(m_db.scalar("select limite from pedido").toLongLong(), expected + 40 * 60);
    } else {
        QJsonObject o = order("o-t");
        o["preparationStartDateTime"] = when;
        QVERIFY(Utility::insertOrder(nullptr, QStringLiteral("o-t"), QJsonDocument(o)));
        // The merchant API's limit is the start plus the 50 minutes of limite_entrega, where the
        // older API used the delivery time.
        QCOMPARE(m_db.scalar("select limite from pedido").toLongLong(), expected + 50 * 60);
    }
    QCOMPARE(m_db.scalar("select horario from pedido").toLongLong(), expected);
}

void TestIfoodPoll::replayedEventStoresOnce()
{
    // The same order twice in one read, and again at the next read.
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-1"), ev("e2", "PLACED", "o-1")})));
    m_server.setReply(kOrder + "o-1", json(QJsonDocument(order("o-1")).toJson()));
    poll();
    poll();
    QCOMPARE(count("select count(*) from pedido"), 1);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 4);
    QCOMPARE(count("select count(*) from formapagto"), 1);
    // This table holds one row per iFood order and is what a second copy runs into.
    QCOMPARE(count("select count(*) from ifood_pedido where correlationid='o-1'"), 1);
    QCOMPARE(ifood_error, 0);
    QCOMPARE(acks().size(), 2);
    // Both events of the repeated order are acknowledged, the one that stored nothing too;
    // otherwise e2 would be sent for ever.
    QCOMPARE(QJsonDocument::fromJson(acks().last().body).array().size(), 2);

    // Even called again directly, the store refuses a second copy.
    bool known = false;
    // False alone does not mean a failure: known tells that the order was here already, so the
    // caller neither counts an error nor gives the order up, and rxErrorIfood stays 0.
    QVERIFY(!Utility::insertOrder(nullptr, QStringLiteral("o-1"), QJsonDocument(order("o-1")), &known));
    QVERIFY(known);
    QCOMPARE(rxErrorIfood, 0);
    QCOMPARE(count("select count(*) from pedido"), 1);
    QCOMPARE(count("select count(*) from formapagto"), 1);
}

void TestIfoodPoll::orderStoredMeanwhileIsNotStoredAgain_data()
{
    QTest::addColumn<bool>("pos");
    QTest::newRow("merchant") << false;
    QTest::newRow("pos") << true;
}

void TestIfoodPoll::orderStoredMeanwhileIsNotStoredAgain()
{
    QFETCH(bool, pos);
    // Two reads that overlap: another copy of the program stores the order
    // while this one is fetching it, after its first look found nothing.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("outra-copia"));
    // A connection of its own, because what it writes must be committed independently of the
    // transaction in which the program stores the order.
    QVERIFY(other.open());
    const QString id = QStringLiteral("o-m");
    // Writes both the order and its entry in ifood_pedido, the row by which a copy is recognised.
    // The key of the new order is read from q before the same query is executed again for the
    // second insert.
    auto storeElsewhere = [&other, id]() {
        QSqlQuery q(other);
        q.exec(QStringLiteral("insert into pedido (user_entrada, status, horario, correlationid) values"
                              " ('IFOOD', 128, unix_timestamp(), '%1')").arg(id));
        q.exec(QStringLiteral("insert into ifood_pedido (correlationid, id_pedido) values ('%1', %2)")
                   .arg(id, q.lastInsertId().toString()));
    };
    const QString orderPath = pos ? kPosOrder + id : kOrder + id;
    const QJsonArray cash{QJsonObject{{"code", "DIN"}, {"prepaid", false}, {"changeFor", "0"}}};
    const QByteArray doc = QJsonDocument(pos ? posOrder(false, "DELIVERY", cash) : order(id)).toJson();
    // The other copy stores the order at the moment its detail is requested, which is after the
    // program has looked for it and before it writes. The function uses local variables by
    // reference, so it is taken off the server before they go.
    m_server.setHandler([&, orderPath, doc](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        reply.status = 0;
        if (r.path.startsWith("/p/v2.0/events")) {
            reply.status = 200;
            reply.body = list({posEv("e1", "PLACED", id)});
        } else if (r.path == orderPath.toLatin1()) {
            storeElsewhere();
            reply.status = 200;
            reply.body = doc;
        }
        return reply;
    });
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", id)})));
    // A cancellation or an integration sent by mistake would be accepted and show up in the
    // request list, instead of failing in a way that hides the mistake.
    m_server.setDefaultReply(json("", 202));
    if (pos)
        ifoodVersao = QStringLiteral("3");
    poll();
    m_server.setHandler(nullptr);
    other.close();
    // removeDatabase needs every handle on the connection to be gone, so the local one is replaced
    // by an empty one first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("outra-copia"));

    QCOMPARE(count("select count(*) from pedido"), 1);
    // The single order is the other copy's, which has no lines and no payment. Any row here would
    // have been added by this program to an order that was not its own.
    QCOMPARE(count("select count(*) from pedido_detalhe"), 0);
    QCOMPARE(count("select count(*) from formapagto"), 0);
    // Nothing failed: no error, no retry count, no cancellation or second
    // integration sent.
    QCOMPARE(ifood_error, 0);
    QCOMPARE(rxErrorIfood, 0);
    for (const auto &r : m_server.requests())
        QVERIFY2(!r.path.contains("ancel") && !r.path.contains("integration"), r.path.constData());
    if (!pos)
        QCOMPARE(acks().size(), 1);
}

void TestIfoodPoll::noActiveStoreNoPoll()
{
    // The ifood row is needed as well, because getToken works from the stored token, which the
    // test's clock leaves valid until noon.
    QVERIFY(m_db.clear({"ifood", "ifood_lojas"}));
    QVERIFY(m_db.exec("insert into ifood (client_id, client_secret, hostname, ativo, token, tk_expire, rftoken,"
                      " rftk_expire) values ('cli', 'sec', 'caixa-ifood', 1, 'tok-secret', '2026-12-19 12:00:00',"
                      " 'rf', '2026-12-22 10:00:00');\n"
                      "insert into ifood_lojas (name, id, ativa) values ('Loja', 'm-1', 0), ('Outra', 'm-2', 0)"));
    m_server.setReply("/m/merchant/v1.0/merchants", json(R"([{"id": "m-1"}, {"id": "m-2"}])"));
    m_server.setReply(kEvents, json(list({ev("e1", "PLACED", "o-1")})));
    m_server.setReply(kOrder + "o-1", json(QJsonDocument(order("o-1")).toJson()));
    // init does not reset this one; an id left from another test would cause a status read, which
    // the loop below forbids.
    ifoodMerchantID.clear();
    int expira = 0;
    const QString token = Utility::getToken(QString(), &expira, QStringLiteral("cli"), QStringLiteral("sec"),
                                            QString(), QString(), QStringLiteral("caixa-ifood"));
    // init had put "m-1" here, so the empty text shows that getToken replaced it with the stores
    // switched on, of which there are none.
    QCOMPARE(ifoodID, QString());
    QVERIFY(!Utility::poolingOnline(nullptr, token));
    // The read of the events is called with an empty store list too: it has to hold back by
    // itself, not just rely on poolingOnline.
    QVERIFY(Utility::iFood_Pooling4(token, QString()).isEmpty());
    // No event read (whose empty header would bring every store's events),
    // no store status read, nothing stored.
    for (const auto &r : m_server.requests())
        QVERIFY2(r.path.startsWith("/m/merchant/v1.0/merchants") && !r.path.contains("status"), r.path.constData());
    QCOMPARE(count("select count(*) from pedido"), 0);

    // One store switched on: polled with its id alone.
    QVERIFY(m_db.exec("update ifood_lojas set ativa=1 where id='m-2'"));
    // The change was made in the table, and a new call to getToken carries it into ifoodID for the
    // poll.
    Utility::getToken(token, &expira, QStringLiteral("cli"), QStringLiteral("sec"), QString(), QString(),
                      QStringLiteral("caixa-ifood"));
    poll();
    QCOMPARE(m_server.requestsTo(kEvents).size(), 1);
    QCOMPARE(m_server.requestsTo(kEvents).first().headers.value("x-polling-merchants"), QByteArray("m-2"));
    ifoodMerchantID.clear();
}

// A shop that set iFood up and never pressed "Ler Lojas": the poll reads
// the account's stores itself, stores them switched on and polls them; an
// account without stores is said to have none rather than to be offline.
void TestIfoodPoll::storeListNeverReadIsReadByThePoll()
{
    // An empty table means that the list was never read, which is not the same as a table whose
    // stores are all off, as in noActiveStoreNoPoll.
    QVERIFY(m_db.clear({"ifood_lojas"}));
    ifoodID.clear();
    m_server.setReply("/m/merchant/v1.0/merchants", json(R"([{"id": "m-7", "name": "Centro"}])"));
    m_server.setReply(kEvents, json("[]"));
    poll();
    QCOMPARE(count("select count(*) from ifood_lojas where id='m-7' and ativa=1"), 1);
    // The poll that found no list goes on to use the one it has just stored, so a single call both
    // reads the stores and polls them.
    QCOMPARE(ifoodID, QStringLiteral("m-7"));
    QCOMPARE(m_server.requestsTo(kEvents).size(), 1);
    QCOMPARE(m_server.requestsTo(kEvents).first().headers.value("x-polling-merchants"), QByteArray("m-7"));
    QVERIFY(!Utility::ifoodSemLojaAtiva());

    // iFood out of reach: nothing stored, and no claim that there is no store.
    QVERIFY(m_db.clear({"ifood_lojas"}));
    ifoodID.clear();
    m_server.clearRequests();
    // A failed read leaves the question open, so the program must not claim that the account has
    // no store; only the empty list further down allows that.
    m_server.setReply("/m/merchant/v1.0/merchants", json("{}", 503));
    poll();
    QCOMPARE(count("select count(*) from ifood_lojas"), 0);
    QVERIFY(m_server.requestsTo(kEvents).isEmpty());
    QVERIFY(!Utility::ifoodSemLojaAtiva());

    // An account without stores: nothing to poll, and the screen can say why.
    m_server.setReply("/m/merchant/v1.0/merchants", json("[]"));
    poll();
    QVERIFY(m_server.requestsTo(kEvents).isEmpty());
    QVERIFY(Utility::ifoodSemLojaAtiva());
    ifoodID = QStringLiteral("m-1");
}

void TestIfoodPoll::colonsKeepTheSummaryInPlace()
{
    QJsonObject o = order("o-c");
    o["orderType"] = "TAKEOUT";
    // toObject gives a copy, so each changed object has to be put back into the one that holds it:
    // the customer into the order, the address into the delivery and that into the order.
    QJsonObject customer = o["customer"].toObject();
    customer["name"] = "Ana: a Bela";
    customer["phone"] = QJsonObject{{"number", "11:9999"}, {"localizer", "7:7"}};
    o["customer"] = customer;
    QJsonObject delivery = o["delivery"].toObject();
    QJsonObject address = delivery["deliveryAddress"].toObject();
    address["streetName"] = "Rua: das Flores";
    delivery["deliveryAddress"] = address;
    o["delivery"] = delivery;
    QVERIFY(Utility::insertOrder(nullptr, QStringLiteral("o-c"), QJsonDocument(o)));

    const QJsonArray cash{QJsonObject{{"code", "DIN"}, {"prepaid", false}, {"changeFor", "0"}}};
    // Only the complement gets a colon this time; the phone of posOrder has two already, so both
    // texts are cleaned in one summary.
    QJsonObject p = posOrder(false, "TAKEOUT", cash);
    QJsonObject posAddress = p["deliveryAddress"].toObject();
    posAddress["complement"] = "bloco: 2";
    p["deliveryAddress"] = posAddress;
    m_server.setReply(kPosOrder + "o-d", json(QJsonDocument(p).toJson()));
    QVERIFY(Utility::iFood_Orders2v3(nullptr, QStringLiteral("o-d"), QStringLiteral("tok")));

    QSqlQuery q;
    QVERIFY(q.exec("select obsfinal, dadosUser from pedido order by id_pedido"));
    QVERIFY(q.next());
    QStringList fields = q.value(0).toString().split(QLatin1Char(':'));
    // Thirteen colons, the closing one included, give 14 parts. A colon left in the name, phone or
    // street would add a part and move all that follow.
    QCOMPARE(fields.size(), 14);
    // The colon becomes a dash and the blank after it stays.
    QCOMPARE(fields.at(0), QStringLiteral("Ana- a Bela Pedido iFOOD 4321"));
    QCOMPARE(fields.at(1), QStringLiteral("11-9999"));
    QCOMPARE(fields.at(2), QStringLiteral("Rua- das Flores"));
    // The mode stays in its field, so the order is reported ready, not dispatched.
    QCOMPARE(fields.at(8), QStringLiteral("TAKEOUT"));
    QCOMPARE(fields.at(9), QStringLiteral("7-7"));
    // The customer object keeps the texts as they came.
    QCOMPARE(QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object()["fone"].toString(),
             QStringLiteral("11:9999"));
    QVERIFY(q.next());
    fields = q.value(0).toString().split(QLatin1Char(':'));
    QCOMPARE(fields.size(), 14);
    QCOMPARE(fields.at(5), QStringLiteral("bloco- 2"));
    QCOMPARE(fields.at(8), QStringLiteral("TAKEOUT"));
}

void TestIfoodPoll::refusedLineAuditSurvivesTheRollback()
{
    auditoria = true;
    // The database refuses one line.
    TestHelpers::RefuseWrites refuse(QStringLiteral("pedido_detalhe"), TestHelpers::RefuseWrites::Insert,
                                     QStringLiteral("NEW.obs = 'recusar'"), QStringLiteral("linha recusada"));
    // Confirms that the refusal is in place; without it the order would be stored and the test
    // would fail for the wrong reason.
    QVERIFY(refuse.ok());
    QJsonObject o = order("o-l");
    QJsonArray items = o["items"].toArray();
    QJsonObject first = items.at(0).toObject();
    // Only this text triggers the refusal, so the header and the registration of the order are
    // accepted first and have to be undone afterwards.
    first["observations"] = "recusar";
    items[0] = first;
    o["items"] = items;
    const bool stored = Utility::insertOrder(nullptr, QStringLiteral("o-l"), QJsonDocument(o));
    // Taken off before the first check that could leave the function, so the result is kept in a
    // variable until then.
    refuse.drop();
    QVERIFY(!stored);
    QCOMPARE(count("select count(*) from pedido"), 0);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 0);
    QCOMPARE(count("select count(*) from ifood_pedido"), 0);
    // The three tables above are empty again, yet this row is there, with the database's own
    // message in it. It must therefore be written outside the transaction that is undone; inside
    // it, the reason for the failure would vanish with the order.
    QCOMPARE(count("select count(*) from auditoria where descricao like 'insertOrder(flagdetalhe):%linha recusada%'"),
             1);
    QCOMPARE(rxErrorIfood, 1);
}

void TestIfoodPoll::failuresCountedPerOrder()
{
    // Both orders use the unknown code XX and go straight to insertOrder, so each call is one try
    // of one order.
    const QJsonDocument a(order("o-a", "XX")), b(order("o-b", "XX"));
    const QString audit = m_dir.filePath(QStringLiteral("audit"));
    // Two orders failing in turn: each gets its own three tries.
    QVERIFY(!Utility::insertOrder(nullptr, "o-a", a));
    QVERIFY(!Utility::insertOrder(nullptr, "o-b", b));
    QVERIFY(!Utility::insertOrder(nullptr, "o-a", a));
    QVERIFY(!Utility::insertOrder(nullptr, "o-b", b));
    // The fourth call in all, but the second for o-b. A single counter for all orders would have
    // given up at the third call.
    QCOMPARE(rxErrorIfood, 2);
    QVERIFY(QDir(audit).entryList(QDir::Files).isEmpty());
    QVERIFY(!Utility::insertOrder(nullptr, "o-a", a));
    QCOMPARE(rxErrorIfood, 0);
    // Only o-a has reached three failures, so one file is there.
    QCOMPARE(QDir(audit).entryList(QDir::Files).size(), 1);
    // Another order stored in between does not spare o-b its third failure.
    QVERIFY(Utility::insertOrder(nullptr, "o-ok", QJsonDocument(order("o-ok"))));
    // The third failure of o-b: the success of o-ok has cleared neither its count nor the need to
    // save it.
    QVERIFY(!Utility::insertOrder(nullptr, "o-b", b));
    QCOMPARE(rxErrorIfood, 0);
    // Both files were saved within the same minute of the fixed clock, so this also depends on the
    // second getting a name of its own.
    QCOMPARE(QDir(audit).entryList(QDir::Files).size(), 2);
}

void TestIfoodPoll::errorFilesKeptApartAndPrivate()
{
    const QString audit = m_dir.filePath(QStringLiteral("audit"));
    QVERIFY(Utility::saveJson(QJsonDocument(order("o-1"))));
    QVERIFY(Utility::saveJson(QJsonDocument(order("o-2"))));
    // Same minute: the second keeps a name of its own.
    const QStringList files = QDir(audit).entryList(QDir::Files, QDir::Name);
    // Sorted by name, the plain one comes first because a point sorts before an underscore. The
    // second gets "_2" instead of overwriting the first.
    QCOMPARE(files, (QStringList{"ifoodErro_2612191030.txt", "ifoodErro_2612191030_2.txt"}));
    // The files hold a customer's name, address and document, so neither the group nor others may
    // read or write them. The mask leaves the owner's rights out of the comparison.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const QString &name : files)
        QCOMPARE(QFile(QDir(audit).filePath(name)).permissions() & others, QFileDevice::Permissions());
    // Opens the file with the suffix to make sure it has the second order and is not a copy of the
    // first.
    QFile second(QDir(audit).filePath(files.at(1)));
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(second.readAll()).object()["id"].toString(), QStringLiteral("o-2"));

    // No audit folder set: the program's data folder, not the root.
    QVERIFY(m_db.exec("delete from config where tag=42"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Emptied before and after, so an old file cannot satisfy the check and none stays behind. It
    // is the test folder only because of setTestModeEnabled in initTestCase.
    QDir(data).removeRecursively();
    QVERIFY(Utility::saveJson(QJsonDocument(order("o-3"))));
    QVERIFY(QFile::exists(QDir(data).filePath("ifoodErro_2612191030.txt")));
    // An unset folder joined to the name by a slash would give this path in the root.
    QVERIFY(!QFile::exists(QStringLiteral("/ifoodErro_2612191030.txt")));
    QDir(data).removeRecursively();
}

// ---- orders checked at the door -------------------------------------------------------------

namespace {
// The order with the value at path ("total.subTotal", "items.0.unitPrice")
// replaced, or removed when the value is undefined.
QJsonValue changed(const QJsonValue &node, const QStringList &path, const QJsonValue &value)
{
    // The end of the path: the new value takes the place of whatever was there. For
    // "items.0.unitPrice" the calls go down through items, element 0 and unitPrice, and each level
    // hands back a changed copy to the one above.
    if (path.isEmpty())
        return value;
    const QString key = path.first();
    const QStringList rest = path.mid(1);
    // In a list the part of the path is read as an index, which has to exist. JSON values are
    // copied, so the order passed in stays as it was.
    if (node.isArray()) {
        QJsonArray a = node.toArray();
        const int i = key.toInt();
        a[i] = changed(a.at(i), rest, value);
        return a;
    }
    QJsonObject o = node.toObject();
    // Only the last part of the path removes a member; further up, the changed object is put back
    // as usual.
    if (rest.isEmpty() && value.isUndefined())
        o.remove(key);
    else
        o[key] = changed(o.value(key), rest, value);
    return o;
}
} // namespace

void TestIfoodPoll::badOrdersRefusedAtTheDoor_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("motivo");

    // Parts of the stored reason, found with contains, so the rows do not depend on how the reason
    // names the field.
    const QString naoValor = QStringLiteral("não é um valor em reais");
    const QString quantidade = QStringLiteral("a quantidade deve ser um número inteiro de 1 a 10.000");
    // As the value of a row it means that the field is left out altogether, not that it is sent as
    // null.
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("unitPrice abc") << "items.0.unitPrice" << QJsonValue("abc") << naoValor;
    QTest::newRow("unitPrice -40") << "items.0.unitPrice" << QJsonValue(-40) << "valor negativo";
    // A price far above what an order can cost; it is refused by a limit and not left to overflow
    // the column.
    QTest::newRow("unitPrice 1e9") << "items.0.unitPrice" << QJsonValue(1e9) << "acima do limite";
    QTest::newRow("unitPrice missing") << "items.0.unitPrice" << none << "não veio";
    QTest::newRow("quantity -3") << "items.0.quantity" << QJsonValue(-3) << quantidade;
    QTest::newRow("quantity abc") << "items.0.quantity" << QJsonValue("abc") << quantidade;
    // Quantities have to be whole: 2.5 is refused instead of being cut to 2.
    QTest::newRow("quantity 2.5") << "items.0.quantity" << QJsonValue(2.5) << quantidade;
    QTest::newRow("option price true") << "items.0.options.0.unitPrice" << QJsonValue(true) << naoValor;
    // Checks the second flavour of the second item, so the rules have to reach the options of
    // every item and not only the first.
    QTest::newRow("option quantity 0") << "items.1.options.1.quantity" << QJsonValue(0) << quantidade;
    QTest::newRow("options a text") << "items.0.options" << QJsonValue("A1") << "não é uma lista";
    QTest::newRow("subTotal abc") << "total.subTotal" << QJsonValue("abc") << naoValor;
    // The items add up to 156.00 + 41.00 = 197.00, so 150 is a valid amount that contradicts them.
    QTest::newRow("subTotal other than the items") << "total.subTotal" << QJsonValue(150)
                                                   << "\"subTotal\" (R$ 150,00) não confere com a soma dos itens (R$ 197,00)";
    QTest::newRow("no total") << "total" << none << "\"total\" não veio";
    QTest::newRow("total a number") << "total" << QJsonValue(197) << "não é um objeto";
    QTest::newRow("deliveryFee -5") << "total.deliveryFee" << QJsonValue(-5) << "valor negativo";
    QTest::newRow("additionalFees abc") << "total.additionalFees" << QJsonValue("abc") << naoValor;
    // order() sends no orderAmount and is accepted, so the field may be missing; when it is there
    // it has to match the order's sum, which 200 does not.
    QTest::newRow("orderAmount other than the order") << "total.orderAmount" << QJsonValue(200) << "não confere";
    QTest::newRow("no items") << "items" << none << "não tem itens";
    QTest::newRow("items a text") << "items" << QJsonValue("P1") << "não é uma lista";
    QTest::newRow("benefit abc") << "benefits.0.value" << QJsonValue("abc") << naoValor;
    // The order comes to 197.00 + 5.00 + 0.99 = 202.99 before discounts, so one of 250 would make
    // the amount due negative.
    QTest::newRow("benefit past the order") << "benefits.0.value" << QJsonValue(250) << "passam do pedido";
    QTest::newRow("change abc") << "payments.methods.0.cash.changeFor" << QJsonValue("abc") << naoValor;
}

void TestIfoodPoll::badOrdersRefusedAtTheDoor()
{
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, motivo);

    const QString cancel = QStringLiteral("/m/order/v1.0/orders/o-x/requestCancellation");
    // Starts from a valid order and changes one place, so the refusal can only be due to that
    // change.
    const QJsonValue bad = changed(order("o-x"), path.split(QLatin1Char('.')), value);
    // The bad order stands between two good ones: the second good one is stored only if the
    // refusal does not end the batch.
    m_server.setReply(kEvents, json(list({ev("e-a", "PLACED", "o-a"), ev("e-x", "PLACED", "o-x"),
                                          ev("e-c", "PLACED", "o-c")})));
    m_server.setReply(kOrder + "o-a", json(QJsonDocument(order("o-a")).toJson()));
    m_server.setReply(kOrder + "o-x", json(QJsonDocument(bad.toObject()).toJson()));
    m_server.setReply(kOrder + "o-c", json(QJsonDocument(order("o-c")).toJson()));
    m_server.setReply(cancel, json("", 202));

    poll();
    // The good ones of the batch go in whole and ring the alarm.
    QCOMPARE(count("select count(*) from pedido where correlationid in ('o-a', 'o-c')"), 2);
    QCOMPARE(count("select count(*) from pedido_detalhe d join pedido p using (id_pedido)"
                   " where p.correlationid in ('o-a', 'o-c')"), 8);
    QCOMPARE(count("select count(*) from formapagto where abs(valor-200.99)<0.001"), 2);
    QVERIFY(ifood_alarme);
    // The bad one: nothing of it is stored, and it is kept with its reason.
    QCOMPARE(count("select count(*) from pedido where correlationid='o-x'"), 0);
    QCOMPARE(count("select count(*) from ifood_pedido where correlationid='o-x'"), 0);
    QCOMPARE(count("select count(*) from pedido_recusado"), 1);
    QSqlQuery r;
    QVERIFY(r.exec("select motivo, conteudo, avisado from pedido_recusado where canal='IFOOD' and id_externo='o-x'"));
    QVERIFY(r.next());
    // The whole reason is printed when the expected part is missing from it.
    QVERIFY2(r.value(0).toString().contains(motivo), qPrintable(r.value(0).toString()));
    // The order is kept as it was received, so it can still be looked at though nothing of it is
    // in the order tables.
    QCOMPARE(QJsonDocument::fromJson(r.value(1).toString().toUtf8()).object()["id"].toString(), QStringLiteral("o-x"));
    // avisado is 1 because the request to cancel got its 202; refusedCancellationAskedAgain has
    // the case in which it stays 0.
    QCOMPARE(r.value(2).toInt(), 1);
    QCOMPARE(ifood_error, 2);
    // A refusal for the contents is final at once and does not enter the count of three tries: the
    // same text would fail again.
    QCOMPARE(rxErrorIfood, 0);
    // Not acknowledged: iFood is asked to cancel it instead.
    QCOMPARE(acks().size(), 1);
    QJsonArray ack = QJsonDocument::fromJson(acks().first().body).array();
    // The acknowledgement has e-a and e-c only. e-x stays open at iFood until the order is
    // cancelled there.
    QCOMPARE(ack.size(), 2);
    QCOMPARE(ack.at(0)["id"].toString(), QStringLiteral("e-a"));
    QCOMPARE(ack.at(1)["id"].toString(), QStringLiteral("e-c"));
    const auto cancels = m_server.requestsTo(cancel);
    QCOMPARE(cancels.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(cancels.first().body).object()["cancellationCode"].toString(),
             QStringLiteral("501"));

    // iFood sends it again until it has cancelled it: not fetched, nor
    // asked again, nor acknowledged, and no new alarm.
    ifood_alarme = false;
    ifood_error = 0;
    poll();
    // The refused order is recognised from pedido_recusado before its detail is asked for, so
    // neither the fetch nor the request to cancel is repeated.
    QCOMPARE(m_server.requestsTo(kOrder + "o-x").size(), 1);
    QCOMPARE(m_server.requestsTo(cancel).size(), 1);
    QCOMPARE(acks().size(), 2);
    ack = QJsonDocument::fromJson(acks().last().body).array();
    // The good orders are acknowledged again because their events came again; e-x is still left
    // out.
    QCOMPARE(ack.size(), 2);
    QVERIFY(!ifood_alarme);
    QCOMPARE(ifood_error, 0);
    QCOMPARE(count("select count(*) from pedido"), 2);

    // iFood cancels it: its events are acknowledged, and no order of the
    // shop is touched.
    m_server.setReply(kEvents, json(list({ev("e-x", "PLACED", "o-x"), ev("e-x2", "CANCELLED", "o-x")})));
    // Both events of o-x come in one read, and both are acknowledged now, the PLACED one that was
    // held back included, since the CANCELLED one settles the matter.
    poll();
    ack = QJsonDocument::fromJson(acks().last().body).array();
    QCOMPARE(ack.size(), 2);
    QCOMPARE(ack.at(0)["id"].toString(), QStringLiteral("e-x"));
    QCOMPARE(ack.at(1)["id"].toString(), QStringLiteral("e-x2"));
    QVERIFY(!ifood_alarme);
    QCOMPARE(ifood_error, 0);
    QCOMPARE(count("select cancelado from pedido_recusado where id_externo='o-x'"), 1);
    // The cancellation is noted in pedido_recusado alone; no order of the shop may get the
    // cancelled status from it.
    QCOMPARE(count("select count(*) from pedido where status=32384"), 0);
}

void TestIfoodPoll::refusedCancellationAskedAgain()
{
    // iFood did not take the first request to cancel: the next poll asks
    // again, once it does the request is not repeated.
    const QString cancel = QStringLiteral("/m/order/v1.0/orders/o-x/requestCancellation");
    QJsonObject bad = order("o-x");
    // Only the amount in total is unusable; the order is fetched and read, and then refused.
    bad["total"] = QJsonObject{{"subTotal", "abc"}};
    m_server.setReply(kEvents, json(list({ev("e-x", "PLACED", "o-x")})));
    m_server.setReply(kOrder + "o-x", json(QJsonDocument(bad).toJson()));
    // The replies are used in turn: the first request to cancel fails, the second is taken.
    m_server.setReplies(cancel, {json("{}", 500), json("", 202)});
    poll();
    // The refusal is stored even though iFood could not be told, so the next poll knows that only
    // the request is still due.
    QCOMPARE(count("select avisado from pedido_recusado where id_externo='o-x'"), 0);
    poll();
    QCOMPARE(count("select avisado from pedido_recusado where id_externo='o-x'"), 1);
    poll();
    // Three polls, two requests: one failed and one taken, after which avisado is 1 and the third
    // poll asks for nothing.
    QCOMPARE(m_server.requestsTo(cancel).size(), 2);
    // Asking again works from the stored refusal, without fetching the order a second time.
    QCOMPARE(m_server.requestsTo(kOrder + "o-x").size(), 1);
    QVERIFY(acks().isEmpty());
    QCOMPARE(count("select count(*) from pedido"), 0);
}

void TestIfoodPoll::posBadOrderGivenUpAtOnce()
{
    ifoodVersao = QStringLiteral("3");
    m_server.setHandler([](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        reply.status = 0; // other paths: the fixed replies
        if (r.path.startsWith("/p/v2.0/events")) {
            reply.body = list({posEv("e1", "PLACED", "o-p")});
            reply.status = 200;
        }
        return reply;
    });
    const QJsonArray cash{QJsonObject{{"code", "DIN"}, {"prepaid", false}, {"changeFor", "0"}}};
    QJsonObject bad = posOrder(false, "DELIVERY", cash);
    // Everything else in the order is valid, so the refusal comes from the total price alone, and
    // the stored reason has to name that field.
    bad["totalPrice"] = "abc";
    m_server.setReply(kPosOrder + "o-p", json(QJsonDocument(bad).toJson()));
    m_server.setReply("/p/v1.0/orders/o-p/statuses/integration", json("", 202));
    const QString cancel = QStringLiteral("/p/v3.0/orders/o-p/statuses/cancellationRequested");
    m_server.setReply(cancel, json("", 202));

    // True at the first poll: an order with unusable contents is given up at once, while
    // posThirdFailureRejectsTheOrder needs three polls for an unknown item code.
    QVERIFY(Utility::iFood_Pooling2V3(nullptr, QStringLiteral("tok")));
    QCOMPARE(ifood_error, 2);
    QVERIFY(!ifood_alarme);
    // As in the merchant API, a refusal is not counted as a failed try.
    QCOMPARE(rxErrorIfood, 0);
    QCOMPARE(count("select count(*) from pedido"), 0);
    QVERIFY(m_db.scalar("select motivo from pedido_recusado where id_externo='o-p'").toString().contains("totalPrice"));
    const auto cancels = m_server.requestsTo(cancel);
    QCOMPARE(cancels.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(cancels.first().body).object()["cancellationCode"].toInt(), 801);
    QVERIFY(m_server.requestsTo(kPosAck).isEmpty());

    // Offered again: not fetched, nor given up twice.
    QVERIFY(Utility::iFood_Pooling2V3(nullptr, QStringLiteral("tok")));
    // The second poll returns true as well, but does nothing more for the order: one fetch and one
    // request to cancel in all.
    QCOMPARE(m_server.requestsTo(kPosOrder + "o-p").size(), 1);
    QCOMPARE(m_server.requestsTo(cancel).size(), 1);
}

QTEST_MAIN(TestIfoodPoll)
#include "tst_ifoodpoll.moc"
