// The connection under faults, on a server of this program's own: a restart
// of the server in the middle of a sale and under open screens, a frozen
// server, and the settings the run command gives a shop's server (durable,
// its user granted the shop database only).
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/shopconnectiondeadline.h"
#include "app/shopconnectionwatch.h"
#include "app/transaction.h"
#include "checkout/fechamentoconta.h"
#include "customers/bloqueioclientes.h"
#include "orders/cozinha.h"
#include "sales/gravadorvenda.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/privateserver.h"
#include "tests/support/salesscreen.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/connectionindicator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>

using TestHelpers::scalar;

using Read = std::function<bool()>;
Q_DECLARE_METATYPE(Read)

namespace {
const QString kHost = QStringLiteral("caixa01");
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
const qint64 kT = kNow.toSecsSinceEpoch();
constexpr int kUser = 7;

bool addCart(int idCardapio, float preco, qint64 hora)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac,"
                             " chave_item) values (:u, :c, 1, '', :h, :p, :host, 1, :k)"));
    q.bindValue(QStringLiteral(":u"), kUser);
    q.bindValue(QStringLiteral(":c"), idCardapio);
    q.bindValue(QStringLiteral(":h"), hora);
    q.bindValue(QStringLiteral(":p"), preco);
    q.bindValue(QStringLiteral(":host"), kHost);
    q.bindValue(QStringLiteral(":k"), hora);
    return q.exec();
}

// The server is back and the connection watch opened the link again, as it
// does by itself for every screen.
bool linkBack(int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (ShopConnectionWatch::reachable() && shopLinkState() == ShopLink::Up)
            return true;
        QTest::qWait(50);
    }
    return false;
}

void openRegister()
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente)"
                             " values (:u, :h, 100, 0)"));
    q.bindValue(QStringLiteral(":u"), kUser);
    q.bindValue(QStringLiteral(":h"), kT);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

using SalesScreen::cartTable;
using SalesScreen::payByCheque;
using SalesScreen::press;

bool showCart(Venda &v)
{
    if (!QueryUtility::ReadCart(hostname, v.cartModel()))
        return false;
    v.showcart(cartTable(v));
    v.calculatotal();
    v.AtualizaTotal(1, v.findChild<QLabel *>(QStringLiteral("label_total_2")),
                    v.findChild<QLabel *>(QStringLiteral("label_valorentrega_2")),
                    v.findChild<QLabel *>(QStringLiteral("label_valor_2")));
    return true;
}

void clickEveryTab(Venda &v)
{
    auto *tabs = v.findChild<QTabWidget *>(QStringLiteral("tabWidget_2"));
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        QMetaObject::invokeMethod(&v, "on_tabWidget_2_tabBarClicked", Q_ARG(int, i));
}

bool kitchenShows(Cozinha &k, int pedido)
{
    QAbstractItemModel *m = k.findChild<QTableView *>(QStringLiteral("tableView_filaentrada"))->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toInt() == pedido)
            return true;
    return false;
}

// With GESTAO_SCREENSHOTS set to a folder, the screen is saved there as it
// shows itself on a 1366x768 screen.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("GESTAO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    w->resize(1366, 740);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return;
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Another workstation's own connection: what it writes does not depend on
// this program's link coming back.
bool fromOtherStation(const QString &dbName, const QString &sql)
{
    bool ok = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("outra_estacao"));
        other.setHostName(TestDatabase::host());
        other.setPort(TestDatabase::port());
        other.setUserName(TestDatabase::user());
        other.setPassword(TestDatabase::password());
        other.setDatabaseName(dbName);
        if (other.open()) {
            QSqlQuery q(other);
            ok = q.exec(sql);
            if (!ok)
                qWarning() << sql << q.lastError().text();
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
    return ok;
}
// Kills connection id from a connection of this thread's own.
void fromOtherStationThread(const QString &dbName, qlonglong id)
{
    const QString name = QStringLiteral("matador_%1").arg(id);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        other.setHostName(TestDatabase::host());
        other.setPort(TestDatabase::port());
        other.setUserName(TestDatabase::user());
        other.setPassword(TestDatabase::password());
        other.setDatabaseName(dbName);
        if (other.open())
            QSqlQuery(other).exec(QStringLiteral("kill connection %1").arg(id));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

class TestReconnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void runServerIsDurableAndGrantsTheShopOnly();
    void restartInTheMiddleOfASale();
    void frozenServerFailsWithinTheTimeOut();
    void salesScreenSurvivesARestartAndSells();
    void waiterAddsAndSellsAfterARestart();
    void statementAfterARestartRunsOnce_data();
    void statementAfterARestartRunsOnce();
    void noReopenInsideATransaction();
    void clickAfterARestartFindsTheLinkOpen();
    void deadlineCutsTheLinkAndStopsWhileSuspended();
    void kitchenComesBackAfterARestart();
    void frozenServerFailsTheSaleQuicklyAndNeverHoldsTheScreen();
    void everyReadAfterALostLink_data();
    void everyReadAfterALostLink();
    void failedReadIsAFailureOnTheScreen();
    void linkLostDuringAWrite_data();
    void linkLostDuringAWrite();

private:
    DadosVenda balcao(QSqlQueryModel *cart);
    bool openWithTimeOuts();

    QTemporaryDir m_iniDir;
    PrivateServer m_server{QStringLiteral("gt_reconnect")};
    TestDatabase m_db{QStringLiteral("reconnect")};
    QSqlQueryModel m_cart;
};

void TestReconnect::initTestCase()
{
    qputenv("GESTAO_INI", m_iniDir.filePath(QStringLiteral("gestao.ini")).toUtf8());
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1,1,'CALABRESA','');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',30,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Pizzas',1,2,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1);\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),('CHEQUE',2,4,1)")));
}

void TestReconnect::cleanupTestCase()
{
    QSqlDatabase db = shopDb();
    db.close();
    QVERIFY(m_server.stop());
}

void TestReconnect::init()
{
    QVERIFY(ensureShopDb());
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"),
                        QStringLiteral("formapagto"), QStringLiteral("fila_impressao"), QStringLiteral("mesa"),
                        QStringLiteral("fechamentocaixa"), QStringLiteral("auditoria")}));
    Clock::set(kNow);
    user_id = kUser;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    hostname = kHost;
    cozinha = QStringLiteral("0");
    NumVias = 1;
    auditoria = false;
}

DadosVenda TestReconnect::balcao(QSqlQueryModel *cart)
{
    DadosVenda d;
    d.modo = 1;
    d.cart = cart;
    d.total = money(30);
    d.modoPagto = 1;
    d.pagtoValor = {30.0};
    d.pagtoTroco = {30.0};
    d.pagtoModo = {1};
    d.pagtoBandeira = {0};
    d.pagtoIdCaixa = {kUser};
    d.pagtoData = {kT};
    return d;
}

void TestReconnect::runServerIsDurableAndGrantsTheShopOnly()
{
    QCOMPARE(scalar(QStringLiteral("select @@innodb_flush_log_at_trx_commit")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select @@innodb_doublewrite")).toInt(), 1);
    QSqlQuery grants;
    QVERIFY(grants.exec(QStringLiteral("show grants")));
    QStringList lines;
    while (grants.next())
        lines << grants.value(0).toString();
    for (const QString &line : qAsConst(lines)) {
        if (line.contains(QLatin1String(" ON *.* ")))
            QVERIFY2(line.startsWith(QLatin1String("GRANT USAGE ON *.*")), qPrintable(line));
    }
    QVERIFY2(lines.join(QLatin1Char('\n')).contains(QLatin1String("ON `gt_reconnect`.*")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QSqlQuery other;
    QVERIFY(!other.exec(QStringLiteral("create database gt_outro")));
}

void TestReconnect::restartInTheMiddleOfASale()
{
    QVERIFY(QueryUtility::criarMesa(nullptr, 5));
    QVERIFY(addCart(1, 30, kT));
    QVERIFY(addCart(1, 30, kT + 1));
    QVERIFY(QueryUtility::ReadCart(kHost, &m_cart));
    QCOMPARE(m_cart.rowCount(), 2);

    // A table round: the promotions step runs inside the sale's
    // transaction, and there the server restarts.
    DadosVenda d = balcao(&m_cart);
    d.modo = 2;
    d.numMesa = 5;
    d.modoPagto = 0;
    d.total = money(60);
    bool reiniciou = false;
    d.promocaoMesa = [&](int) { reiniciou = m_server.stop() && m_server.start(); };
    GravadorVenda primeiro(nullptr);
    QCOMPARE(primeiro.gravar(d), int(GravadorVenda::FalhaGravacao));
    QVERIFY2(reiniciou, qPrintable(m_server.error()));

    // The retry, on the same cart and without restarting anything, is
    // written once.
    DadosVenda d2 = balcao(&m_cart);
    d2.modo = 2;
    d2.numMesa = 5;
    d2.modoPagto = 0;
    d2.total = money(60);
    GravadorVenda segundo(nullptr);
    QCOMPARE(segundo.gravar(d2), int(GravadorVenda::Gravado));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select total from pedido")).toDouble(), 60.0);
    // The session settings came back with the connection.
    QCOMPARE(TestHelpers::programScalar(QStringLiteral("select @@session.sql_mode")).toString(),
             QString::fromLatin1(kShopSqlMode));
}

bool TestReconnect::openWithTimeOuts()
{
    return openShopDb(TestDatabase::host(), TestDatabase::port(), TestDatabase::user(), TestDatabase::password(),
                      m_db.databaseName());
}

void TestReconnect::frozenServerFailsWithinTheTimeOut()
{
    InstallSettings::setValue(QStringLiteral("database/connectTimeout"), 1);
    InstallSettings::setValue(QStringLiteral("database/readTimeout"), 1);
    InstallSettings::setValue(QStringLiteral("database/writeTimeout"), 1);
    QVERIFY(openWithTimeOuts());
    QVERIFY(shopDb().connectOptions().contains(QLatin1String("MYSQL_OPT_READ_TIMEOUT=1")));
    QVERIFY(addCart(1, 30, kT));
    QVERIFY(QueryUtility::ReadCart(kHost, &m_cart));

    QVERIFY(m_server.pause());
    QElapsedTimer clock;
    clock.start();
    DadosVenda d = balcao(&m_cart);
    GravadorVenda frozen(nullptr);
    const int result = frozen.gravar(d);
    const qint64 elapsed = clock.elapsed();
    QVERIFY(m_server.resume());
    QCOMPARE(result, int(GravadorVenda::FalhaGravacao));
    QVERIFY2(elapsed < 8000, qPrintable(QString::number(elapsed)));

    // Thawed, the connection watch opens the link again by itself; the cart
    // the window read before the loss is still readable (the link was
    // reopened in place) and is sold once at most.
    QVERIFY(linkBack());
    DadosVenda stale = balcao(&m_cart);
    GravadorVenda old(nullptr);
    const int staleResult = old.gravar(stale);
    QVERIFY(staleResult == GravadorVenda::CarrinhoAlterado || staleResult == GravadorVenda::Gravado);
    QVERIFY(ensureShopDb());
    QVERIFY(QueryUtility::ReadCart(kHost, &m_cart));
    if (staleResult == GravadorVenda::Gravado)
        QVERIFY(addCart(1, 30, kT + 5) && QueryUtility::ReadCart(kHost, &m_cart));
    QCOMPARE(m_cart.rowCount(), 1);
    DadosVenda again = balcao(&m_cart);
    GravadorVenda thawed(nullptr);
    QCOMPARE(thawed.gravar(again), int(GravadorVenda::Gravado));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(),
             staleResult == GravadorVenda::Gravado ? 2 : 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);

    InstallSettings::setValue(QStringLiteral("database/connectTimeout"), QVariant());
    InstallSettings::setValue(QStringLiteral("database/readTimeout"), QVariant());
    InstallSettings::setValue(QStringLiteral("database/writeTimeout"), QVariant());
    QVERIFY(openWithTimeOuts());
}

void TestReconnect::salesScreenSurvivesARestartAndSells()
{
    // The sales screen open with its lists loaded and a query model of the
    // test's own kept on the connection, while the server goes and comes
    // back: clearing and reloading every tab (what crashed) and the models
    // held across it must stay sound, and the next sale is written.
    MessageRecorder messages;
    openRegister();
    Venda v(nullptr);
    QVERIFY(addCart(1, 30, kT));
    QVERIFY(showCart(v));
    clickEveryTab(v);
    QSqlQuery held;
    QVERIFY(held.prepare(QStringLiteral("select id_cardapio, preco from cart where hostname=:h")));
    held.bindValue(QStringLiteral(":h"), kHost);
    QVERIFY(held.exec());
    QSqlQueryModel kept;
    kept.setQuery(held);
    QCOMPARE(kept.rowCount(), 1);

    QVERIFY2(m_server.stop(), qPrintable(m_server.error()));
    clickEveryTab(v);
    QVERIFY(!showCart(v));
    // Down until the program knows it.
    QTRY_VERIFY_WITH_TIMEOUT(!ShopConnectionWatch::reachable(), 15000);
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    clickEveryTab(v);

    // What was read before stays readable, and the model can be cleared.
    QCOMPARE(kept.rowCount(), 1);
    QCOMPARE(kept.index(0, 0).data().toInt(), 1);
    QCOMPARE(cartTable(v)->rowCount(), 1);
    QVERIFY(linkBack());
    // Also once the link was opened again.
    QCOMPARE(kept.index(0, 1).data().toDouble(), 30.0);
    kept.clear();
    QVERIFY(showCart(v));
    QCOMPARE(cartTable(v)->rowCount(), 1);
    payByCheque();
    press(v);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
    QCOMPARE(cartTable(v)->rowCount(), 0);
    QVERIFY2(!messages.sawText(QStringLiteral("não foi gravada")), qPrintable(messages.texts().join('|')));
    QCOMPARE(TestHelpers::programScalar(QStringLiteral("select @@session.sql_mode")).toString(),
             QString::fromLatin1(kShopSqlMode));
}

void TestReconnect::waiterAddsAndSellsAfterARestart()
{
    // A waiter's workstation runs no cashier tick: the first statement
    // after the restart finds the link lost and opens it again itself,
    // with no event loop turn in between.
    user_tipo = Role::Garcom;
    QVERIFY(QueryUtility::criarMesa(nullptr, 3));
    QVERIFY2(m_server.stop() && m_server.start(), qPrintable(m_server.error()));
    QVERIFY(QueryUtility::InsertCart(kUser, 1, 1, QString(), money(30), kHost, true));
    QVERIFY(QueryUtility::ReadCart(kHost, &m_cart));
    QCOMPARE(m_cart.rowCount(), 1);
    DadosVenda d = balcao(&m_cart);
    d.modo = 2;
    d.numMesa = 3;
    d.modoPagto = 0;
    GravadorVenda mesa(nullptr);
    QCOMPARE(mesa.gravar(d), int(GravadorVenda::Gravado));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
}

void TestReconnect::statementAfterARestartRunsOnce_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::newRow("read") << QStringLiteral("select id_cardapio from cart where hostname=:h") << 1;
    QTest::newRow("write") << QStringLiteral("update cart set obs=concat(obs, 'x') where hostname=:h") << 1;
}

void TestReconnect::statementAfterARestartRunsOnce()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QVERIFY(addCart(1, 30, kT));
    QVERIFY2(m_server.stop() && m_server.start(), qPrintable(m_server.error()));
    QSqlQuery q;
    q.prepare(sql);
    q.bindValue(QStringLiteral(":h"), kHost);
    QVERIFY2(QueryUtility::exec(q), qPrintable(q.lastError().text()));
    QCOMPARE(q.isSelect() ? q.size() : q.numRowsAffected(), rows);
    // A write is never run twice.
    QCOMPARE(scalar(QStringLiteral("select obs from cart")).toString(),
             sql.startsWith(QLatin1String("update")) ? QStringLiteral("x") : QString());
}

void TestReconnect::noReopenInsideATransaction()
{
    // Within a unit of work a lost link fails the unit: a reopened link
    // would run the rest of it outside the transaction.
    QVERIFY(addCart(1, 30, kT));
    {
        Transaction t;
        QVERIFY(t.ok());
        QVERIFY2(m_server.stop() && m_server.start(), qPrintable(m_server.error()));
        QSqlQuery q;
        q.prepare(QStringLiteral("delete from cart where hostname=:h"));
        q.bindValue(QStringLiteral(":h"), kHost);
        QVERIFY(!QueryUtility::exec(q));
        QVERIFY(!t.commit());
    }
    QVERIFY(ensureShopDb());
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
}

void TestReconnect::clickAfterARestartFindsTheLinkOpen()
{
    // Any screen's own statement, run by the staff's click right after the
    // restart (before the watch's next look), finds the link open.
    QVERIFY(addCart(1, 30, kT));
    QPushButton botao(QStringLiteral("Ler"));
    int lidos = -1;
    connect(&botao, &QPushButton::clicked, [&] {
        QSqlQuery q;
        lidos = q.exec(QStringLiteral("select count(*) from cart")) && q.next() ? q.value(0).toInt() : -2;
    });
    botao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&botao));
    QVERIFY2(m_server.stop() && m_server.start(), qPrintable(m_server.error()));
    QTest::mouseClick(&botao, Qt::LeftButton);
    QCOMPARE(lidos, 1);
}

void TestReconnect::deadlineCutsTheLinkAndStopsWhileSuspended()
{
    {
        // Suspended at once, it outlives the time it was given by a second:
        // its clock runs only while it is not suspended. The time is long
        // enough that a loaded machine does not spend it between the two
        // statements.
        const int givenMs = 1500;
        QElapsedTimer armed;
        armed.start();
        ShopStatementDeadline prazo(givenMs, shopDb());
        prazo.suspend();
        QVERIFY2(armed.elapsed() < givenMs, qPrintable(QString::number(armed.elapsed())));
        QVERIFY(QTest::qWaitFor([&] { return armed.elapsed() > givenMs + 1000; }, givenMs + 60000));
        QVERIFY(!prazo.expired());
        QCOMPARE(shopLinkState(), ShopLink::Up);
        prazo.resume();
        QTRY_VERIFY_WITH_TIMEOUT(prazo.expired(), 10000);
    }
    // The link it bounded is cut, and the next unit of work opens it again.
    QVERIFY(shopLinkState() != ShopLink::Up);
    QSqlQuery cortada;
    QVERIFY(!cortada.exec(QStringLiteral("do 1")));
    QVERIFY(ensureShopDb());
    {
        // Done in time: nothing is cut. The time given is one no loaded
        // machine spends on "do 1"; ending the work ends the wait at once.
        ShopStatementDeadline prazo(15000, shopDb());
        QVERIFY(QSqlQuery().exec(QStringLiteral("do 1")));
    }
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

void TestReconnect::kitchenComesBackAfterARestart()
{
    // The kitchen's own workstation: nothing but its poll runs there. While
    // the server is down the screen says so and keeps its queue; an order
    // made on another workstation after the restart appears by itself.
    QVERIFY(m_db.exec(QStringLiteral("update menu set cozinha=1 where id_menu=1;\n"
                                     "insert into pedido (id_pedido, status, nickname, horario, limite, obsfinal,"
                                     " dadosUser) values (901, %1, 'caixa', 0, 0, '', '');\n"
                                     "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco,"
                                     " fracao) values (901, 1, 10, 1, '', 30, 1)")
                          .arg(Status::Cozinha)));
    user_tipo = Role::Operador;
    MessageRecorder messages;
    Cozinha k;
    QVERIFY(kitchenShows(k, 901));
    auto *indicador = k.findChild<ConnectionIndicator *>();
    QVERIFY(indicador);
    QVERIFY(indicador->isHidden());

    QVERIFY2(m_server.stop(), qPrintable(m_server.error()));
    QTRY_VERIFY_WITH_TIMEOUT(!indicador->isHidden(), 5000);
    shot(&k, QStringLiteral("cozinha-sem-conexao"));
    k.SearchData();
    QVERIFY(kitchenShows(k, 901));
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    QVERIFY(fromOtherStation(m_db.databaseName(),
                             QStringLiteral("insert into pedido (id_pedido, status, nickname, horario, limite,"
                                            " obsfinal, dadosUser) values (902, %1, 'caixa', 0, 0, '', '')")
                                 .arg(Status::Cozinha)));
    QTRY_VERIFY_WITH_TIMEOUT(kitchenShows(k, 902), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(indicador->isHidden(), 5000);
    QVERIFY(kitchenShows(k, 901));
    QVERIFY(m_db.exec(QStringLiteral("update menu set cozinha=0 where id_menu=1")));
}

void TestReconnect::frozenServerFailsTheSaleQuicklyAndNeverHoldsTheScreen()
{
    // The shop's own time-outs (a 30 s read time-out), a frozen server: the
    // sale fails within seconds saying that nothing was recorded and the
    // cart is kept, and for the next half minute nothing holds the screen
    // for long, also when the cashier tries again.
    MessageRecorder messages;
    openRegister();
    Venda v(nullptr);
    QVERIFY(addCart(1, 30, kT));
    QVERIFY(showCart(v));
    QVERIFY(m_server.pause());
    auto thaw = qScopeGuard([this] { m_server.resume(); });

    QElapsedTimer clock;
    clock.start();
    payByCheque();
    press(v);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
    QVERIFY2(messages.sawText(QStringLiteral("a venda não foi gravada e o carrinho foi mantido")),
             qPrintable(messages.texts().join('|')));
    QCOMPARE(cartTable(v)->rowCount(), 1);

    // The longest time between two turns of the event loop, while the
    // screen goes on and the cashier tries again now and then.
    qint64 longest = 0;
    QElapsedTimer turn;
    turn.start();
    QTimer beat;
    connect(&beat, &QTimer::timeout, [&] {
        longest = qMax(longest, turn.restart());
    });
    beat.start(50);
    int tries = 0, readWhileFrozen = 0;
    QTimer again;
    connect(&again, &QTimer::timeout, [&] {
        ++tries;
        press(v);
        readWhileFrozen += showCart(v);
        clickEveryTab(v);
    });
    again.start(7000);
    clock.restart();
    while (clock.elapsed() < 30000)
        QTest::qWait(100);
    again.stop();
    beat.stop();
    QVERIFY(tries >= 3);
    QCOMPARE(readWhileFrozen, 0);
    QVERIFY(messages.count() >= tries);
    QVERIFY2(longest <= 1000, qPrintable(QString::number(longest)));
    QVERIFY(!ShopConnectionWatch::reachable());
    QVERIFY(!v.findChild<ConnectionIndicator *>()->isHidden());
    shot(&v, QStringLiteral("venda-sem-conexao"));

    QVERIFY(m_server.resume());
    thaw.dismiss();
    QVERIFY(linkBack());
    QVERIFY(v.findChild<ConnectionIndicator *>()->isHidden());
    messages.clear();
    QVERIFY(showCart(v));
    payByCheque();
    press(v);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
}

void TestReconnect::everyReadAfterALostLink_data()
{
    // Each read of the data layer, run just after the server closed the
    // link (as at a restart): it reads its rows on the link opened again.
    QTest::addColumn<Read>("read");
    QTest::addColumn<int>("rows");
    auto add = [&](const char *name, std::function<bool(QSqlQueryModel *)> f, int rows) {
        QTest::newRow(name) << Read([f, rows] {
            QSqlQueryModel model;
            if (!f(&model))
                return false;
            while (model.canFetchMore())
                model.fetchMore();
            return rows < 0 || model.rowCount() == rows;
        }) << rows;
    };
    add("ReadCart", [](QSqlQueryModel *m) { return QueryUtility::ReadCart(kHost, m); }, 1);
    add("LerClientebyNome", [](QSqlQueryModel *m) { return QueryUtility::LerClientebyNome(nullptr, QString(), m); }, 0);
    add("LerVoucherbyNome", [](QSqlQueryModel *m) { return QueryUtility::LerVoucherbyNome(nullptr, QString(), m); }, 0);
    add("LerBloqueadobyNome", [](QSqlQueryModel *m) { return QueryUtility::LerBloqueadobyNome(nullptr, QString(), m); }, 0);
    add("LerModosPagamento", [](QSqlQueryModel *m) { return QueryUtility::LerModosPagamento(1, m); }, 2);
    add("LerBandeiras", [](QSqlQueryModel *m) { return QueryUtility::LerBandeiras(1, m); }, -1);
    add("LerTipos", [](QSqlQueryModel *m) { return QueryUtility::LerTipos(m); }, 1);
    add("LerCategoria", [](QSqlQueryModel *m) { return QueryUtility::LerCategoria(m); }, -1);
    add("LerTamanho", [](QSqlQueryModel *m) { return QueryUtility::LerTamanho(m); }, 1);
    add("LerMenu", [](QSqlQueryModel *m) { return QueryUtility::LerMenu(m, 1); }, 1);
    add("LerItemMenu", [](QSqlQueryModel *m) { return QueryUtility::LerItemMenu(nullptr, m, 1); }, 1);
    add("LeSubMenu", [](QSqlQueryModel *m) { return QueryUtility::LeSubMenu(1, m); }, -1);
    add("LeCardapio", [](QSqlQueryModel *m) { return QueryUtility::LeCardapio(1, QString(), QString(), QString(), m, 1, 50); }, 1);
    add("LeItemCardapio", [](QSqlQueryModel *m) { return QueryUtility::LeItemCardapio(1, m); }, 1);
    add("ReadbyCode", [](QSqlQueryModel *m) { return QueryUtility::ReadbyCode(QStringLiteral("101"), m); }, -1);
    add("LerUnidades", [](QSqlQueryModel *m) { return QueryUtility::LerUnidades(nullptr, m); }, -1);
    add("LerPercVenda", [](QSqlQueryModel *m) { return QueryUtility::LerPercVenda(m); }, -1);
    add("LerUsuarios", [](QSqlQueryModel *m) { return QueryUtility::LerUsuarios(m, 1); }, -1);
    add("LerColaboradores", [](QSqlQueryModel *m) { return QueryUtility::LerColaboradores(1, m); }, -1);
    add("LerUsersByStatus", [](QSqlQueryModel *m) { return QueryUtility::LerUsersByStatus(1, 1, m); }, -1);
    add("LerAdmins", [](QSqlQueryModel *m) { return QueryUtility::LerAdmins(m); }, -1);
    add("LerEntregador", [](QSqlQueryModel *m) { return QueryUtility::LerEntregador(1, m); }, -1);
    add("LerEstados", [](QSqlQueryModel *m) { return QueryUtility::LerEstados(m); }, -1);
    add("LerCidades", [](QSqlQueryModel *m) { return QueryUtility::LerCidades(QStringLiteral("SP"), m); }, -1);
    add("LerBairros", [](QSqlQueryModel *m) { return QueryUtility::LerBairros(QString(), 0, m, 10); }, -1);
    add("lerRuas", [](QSqlQueryModel *m) { return QueryUtility::lerRuas(QStringLiteral("a"), 0, m); }, -1);
    add("LerPedido", [](QSqlQueryModel *m) { return QueryUtility::LerPedido(nullptr, 1, m); }, 0);
    add("LerItensPedido", [](QSqlQueryModel *m) { return QueryUtility::LerItensPedido(nullptr, 1, m, 0); }, 0);
    add("LerDetalhes", [](QSqlQueryModel *m) { return QueryUtility::LerDetalhes(1, m); }, 0);
    add("LerDetalhesComanda", [](QSqlQueryModel *m) { return QueryUtility::LerDetalhesComanda(1, 0, m); }, 0);
    add("lerUltimosDetalhes", [](QSqlQueryModel *m) { return QueryUtility::lerUltimosDetalhes(10, m); }, 0);
    add("LerConsignados", [](QSqlQueryModel *m) { return QueryUtility::LerConsignados(0, m); }, 0);
    add("LerPedidobyNum", [](QSqlQueryModel *m) { return QueryUtility::LerPedidobyNum(1, m); }, 0);
    add("lerPedidosbyCliente", [](QSqlQueryModel *m) { return QueryUtility::lerPedidosbyCliente(1, 0, m); }, 0);
    add("LerFilaPedidos", [](QSqlQueryModel *m) { return QueryUtility::LerFilaPedidos(Status::Cozinha, m); }, 0);
    add("LerItemCartbyHora", [](QSqlQueryModel *m) { return QueryUtility::LerItemCartbyHora(kUser, int(kT), m); }, -1);
    add("lerMesasLivres", [](QSqlQueryModel *m) { return QueryUtility::lerMesasLivres(nullptr, m); }, -1);
    add("LerMesasAbertas", [](QSqlQueryModel *m) { return QueryUtility::LerMesasAbertas(nullptr, m, 0); }, -1);
    add("LerFormasPagtoPedido", [](QSqlQueryModel *m) { return QueryUtility::LerFormasPagtoPedido(1, m); }, 0);
    add("LerFormaPagto", [](QSqlQueryModel *m) { return QueryUtility::LerFormaPagto(kUser, m, 0); }, -1);
    add("LerFormaPagtoByData", [](QSqlQueryModel *m) { return QueryUtility::LerFormaPagtoByData(kNow.date(), m, 1); }, -1);
    add("LerCartoesCredito", [](QSqlQueryModel *m) { return QueryUtility::LerCartoesCredito(0, int(kT), m); }, 0);
    add("LerFaturamento", [](QSqlQueryModel *m) { return QueryUtility::LerFaturamento(0, kT, m); }, 0);
    add("LerFaturamentoByCartao", [](QSqlQueryModel *m) { return QueryUtility::LerFaturamentoByCartao(0, kT, m); }, 0);
    add("lerCaixa", [](QSqlQueryModel *m) { return QueryUtility::lerCaixa(kUser, m); }, -1);
    add("LerFechamentoPorId", [](QSqlQueryModel *m) { return QueryUtility::LerFechamentoPorId(1, m); }, -1);
    add("LerParcelamento", [](QSqlQueryModel *m) { return QueryUtility::LerParcelamento(1, m); }, 0);
    add("LerCarne", [](QSqlQueryModel *m) { return QueryUtility::LerCarne(QString(), m, 0); }, 0);
    add("LerCarnebyCliente", [](QSqlQueryModel *m) { return QueryUtility::LerCarnebyCliente(QStringLiteral("a"), m, 0); }, 0);
    add("LerRetirada", [](QSqlQueryModel *m) { return QueryUtility::LerRetirada(kUser, int(kT), m, 0); }, -1);
    add("LerValeUsuario", [](QSqlQueryModel *m) { return QueryUtility::LerValeUsuario(1, m); }, 0);
    add("lerCupom", [](QSqlQueryModel *m) { return QueryUtility::lerCupom(QStringLiteral("X"), m) || m->rowCount() == 0; }, 0);
    add("LerItensConsumiveis", [](QSqlQueryModel *m) { return QueryUtility::LerItensConsumiveis(nullptr, m, QString()); }, -1);
    add("LerIDIngredientes", [](QSqlQueryModel *m) { return QueryUtility::LerIDIngredientes(nullptr, 1, m); }, 0);
    add("LerEstoque", [](QSqlQueryModel *m) { return QueryUtility::LerEstoque(nullptr, m, QString(), QString(), QString(), 10); }, -1);
    add("LerEntrada", [](QSqlQueryModel *m) { return QueryUtility::LerEntrada(QString(), m); }, 0);
    add("lerPromocao", [](QSqlQueryModel *m) { return QueryUtility::lerPromocao(m); }, 0);
    add("readHappyHour", [](QSqlQueryModel *m) { return QueryUtility::readHappyHour(m); }, -1);
    add("LerSatItens", [](QSqlQueryModel *m) { return QueryUtility::LerSatItens(nullptr, m, QString(), QString()); }, -1);
    add("LerDadosFiscaisPedido", [](QSqlQueryModel *m) { return QueryUtility::LerDadosFiscaisPedido(nullptr, 1, m); }, 0);
    add("LerSatModosPagamento", [](QSqlQueryModel *m) { return QueryUtility::LerSatModosPagamento(nullptr, m); }, -1);
    // True only when the shop uses iFood: here, that the read itself worked.
    add("LeriFood", [](QSqlQueryModel *m) { return QueryUtility::LeriFood(m) || !m->lastError().isValid(); }, -1);
}

void TestReconnect::everyReadAfterALostLink()
{
    QFETCH(Read, read);
    static bool restarted = false;
    if (!restarted) {
        // The first one after a real restart of the server.
        restarted = true;
        QVERIFY(m_db.exec(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname,"
                                         " vendafrac, chave_item) values (7, 1, 1, '', 1, 30, 'caixa01', 1, 1)")));
        QVERIFY2(m_server.stop() && m_server.start(), qPrintable(m_server.error()));
    } else {
        QVERIFY(m_db.exec(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname,"
                                         " vendafrac, chave_item) values (7, 1, 1, '', 1, 30, 'caixa01', 1, 1)")));
        // The server closes the link, as when it restarts.
        const qlonglong id = TestHelpers::programScalar(QStringLiteral("select connection_id()")).toLongLong();
        QVERIFY(fromOtherStation(m_db.databaseName(), QStringLiteral("kill connection %1").arg(id)));
        QTRY_VERIFY_WITH_TIMEOUT(shopLinkState() != ShopLink::Up, 15000);
    }
    QVERIFY(read());
}

void TestReconnect::failedReadIsAFailureOnTheScreen()
{
    // With the server down, a customer search says that it could not read,
    // on the screen and in its result, instead of showing nobody.
    MessageRecorder messages;
    QSqlQueryModel model;
    QVERIFY2(m_server.stop(), qPrintable(m_server.error()));
    auto back = qScopeGuard([this] { m_server.start(); });
    QVERIFY(!QueryUtility::LerClientebyNome(nullptr, QStringLiteral("maria"), &model));
    QVERIFY(!QueryUtility::LerVoucherbyNome(nullptr, QStringLiteral("maria"), &model));
    {
        BloqueioClientes tela(nullptr);
        tela.SetValues(nullptr, QString());
        tela.findChild<QLineEdit *>(QStringLiteral("lineEdit_procura"))->setText(QStringLiteral("maria"));
        QMetaObject::invokeMethod(&tela, "on_pushButton_buscar_clicked");
    }
    QVERIFY2(messages.sawText(QStringLiteral("Erro na leitura dos clientes")), qPrintable(messages.texts().join('|')));
    back.dismiss();
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    QVERIFY(linkBack());
    QVERIFY(QueryUtility::LerClientebyNome(nullptr, QStringLiteral("maria"), &model));
}

void TestReconnect::linkLostDuringAWrite_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("on its own") << false;
    QTest::newRow("in a unit of work") << true;
}

void TestReconnect::linkLostDuringAWrite()
{
    // The link breaks while the server runs a write: the write fails with
    // the lost-link error, is not sent again on the reopened link, and a unit
    // of work it belonged to is not half kept.
    QFETCH(bool, inTransaction);
    QVERIFY(addCart(1, 30, kT));
    const qlonglong id = TestHelpers::programScalar(QStringLiteral("select connection_id()")).toLongLong();
    bool ok = true;
    bool committed = false;
    QSqlError error;
    {
        std::unique_ptr<Transaction> unit;
        if (inTransaction) {
            unit.reset(new Transaction);
            QVERIFY(unit->ok());
            QVERIFY(addCart(1, 30, kT + 1));
        }
        QSqlQuery write;
        QVERIFY(write.prepare(QStringLiteral("update cart set obs=concat(obs, 'x') where hostname=:h and sleep(1)=0")));
        write.bindValue(QStringLiteral(":h"), kHost);
        std::thread killer([this, id] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            fromOtherStationThread(m_db.databaseName(), id);
        });
        ok = QueryUtility::exec(write);
        error = write.lastError();
        killer.join();
        if (unit)
            committed = unit->commit();
    }
    QVERIFY(!ok);
    QVERIFY(connectionLost(error));
    QVERIFY(!committed);
    QVERIFY(linkBack());
    // Never run twice; in a unit of work, nothing of it kept.
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
    QVERIFY(scalar(QStringLiteral("select obs from cart")).toString().size() <= 1);
    if (inTransaction)
        QCOMPARE(scalar(QStringLiteral("select obs from cart")).toString(), QString());
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
