// The screens while the server is frozen (SIGSTOP: the link up, nothing
// answering), on a server of this program's own: the shared server of the
// test run serves every other program meanwhile. With the shop's own
// settings (a 5 s wait), each screen open with its ticks running: the event
// loop never stops for longer than one statement's own wait (the ping shows
// the sign but cuts nothing: a statement in flight waits its wait, and the
// ones after it fail at once), the connection sign shows as soon as the
// ping knows or that wait ends,
// nothing under it moves, and within 5 s of the server's return the screen
// reads and writes again. The sale keeps its own answer in 3 s.
#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/shopconnectionwatch.h"
#include "app/shopserverping.h"
#include "app/transaction.h"
#include "checkout/fechamentoconta.h"
#include "orders/cozinha.h"
#include "sales/venda.h"
#include "shell/principal.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/connectionindicator.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("caixa01");
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
constexpr int kUser = 7;
constexpr int kFrozenMs = 9000;
constexpr int kBoundMs = 5000;
// Past a statement's own wait: its failure, one bounded probe of the
// server, and the next turn of the loop.
constexpr int kAfterTheWaitMs = 2000;

qint64 waitBoundMs()
{
    return shopStatementSeconds() * 1000 + kAfterTheWaitMs;
}

// The latest the sign may show: the ping knows within its interval and its
// own wait, and the screen's thread shows it once a statement it had sent
// just before has waited its wait. On a busy machine each of these waits
// ends late by what the scheduler takes, so the margin is counted once per
// wait, not once in all.
qint64 signBoundMs()
{
    return ShopServerPing::kIntervalMs + ShopServerPing::kTimeoutSecs * 1000 + waitBoundMs() + 2 * kAfterTheWaitMs;
}

// The longest time between two turns of the event loop while it runs.
class LoopGaps
{
public:
    LoopGaps()
    {
        m_turn.start();
        QObject::connect(&m_beat, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_turn.restart()); });
        m_beat.start(20);
    }
    qint64 longest()
    {
        m_longest = qMax(m_longest, m_turn.elapsed());
        return m_longest;
    }

private:
    QTimer m_beat;
    QElapsedTimer m_turn;
    qint64 m_longest = 0;
};

struct Measures {
    qint64 longestGap = -1; // the event loop's longest stop, while frozen and until back
    qint64 signAfter = -1;  // from the freeze to the sign
    qint64 backAfter = -1;  // from the thaw to the screen working again
};

bool cartLine(int idCardapio, qint64 hora)
{
    return QueryUtility::InsertCart(kUser, idCardapio, 1, QString::number(hora), money(30), kHost, true);
}

bool kitchenShows(Cozinha &k, int pedido)
{
    QAbstractItemModel *m = k.findChild<QTableView *>(QStringLiteral("tableView_filaentrada"))->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toInt() == pedido)
            return true;
    return false;
}

// Another workstation's own connection.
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
        if (other.open())
            ok = QSqlQuery(other).exec(sql);
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
    return ok;
}

QMap<QString, QRect> buttonPlaces(QWidget *screen)
{
    QMap<QString, QRect> out;
    for (QPushButton *b : screen->findChildren<QPushButton *>())
        if (b->isVisible())
            out.insert(b->objectName(), QRect(b->mapTo(screen, QPoint(0, 0)), b->size()));
    return out;
}

// Runs what a change of the screens asked for: their layouts are done by
// events posted to them.
void layOut()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void clickEveryTab(Venda &v)
{
    auto *tabs = v.findChild<QTabWidget *>(QStringLiteral("tabWidget_2"));
    for (int i = 0; tabs && i < tabs->count(); ++i)
        QMetaObject::invokeMethod(&v, "on_tabWidget_2_tabBarClicked", Q_ARG(int, i));
}
} // namespace

class TestFreeze : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void salesScreenIdle();
    void salesScreenOnItsTabs();
    void waiter();
    void kitchen();
    void mainDialog();
    void signMovesNothing();
    void saleAnswersInThreeSeconds();
    void writeInATransactionRollsBack();

private:
    // Freezes the server for kFrozenMs while during() runs every second on
    // the screen's thread, thaws it, and waits for works() to hold.
    void freeze(ConnectionIndicator *sign, const std::function<void()> &during, const std::function<bool()> &works,
                Measures *m);
    void check(const Measures &m);

    QTemporaryDir m_iniDir;
    PrivateServer m_server{QStringLiteral("gt_freeze")};
    TestDatabase m_db{QStringLiteral("freeze")};
};

void TestFreeze::initTestCase()
{
    qputenv("GESTAO_INI", m_iniDir.filePath(QStringLiteral("gestao.ini")).toUtf8());
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The main dialog opens the connection its connection file names.
    QVERIFY(m_db.writeConnectionFile(m_iniDir.path()));
    QDir::setCurrent(m_iniDir.path());
    Workstation::setHostName(kHost);
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1,1,'CALABRESA','');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',30,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel, cozinha) values (1,'Pizzas',1,2,1,0,1);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1);\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),('CHEQUE',2,4,1);\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path) values"
        " (1, 'balcao', 'balcao', 'caixa01', '')")));
}

void TestFreeze::cleanupTestCase()
{
    m_server.resume();
    QSqlDatabase db = shopDb();
    db.close();
    QVERIFY(m_server.stop());
}

void TestFreeze::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(ShopConnectionWatch::reachable() && ensureShopDb(), 15000);
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"),
                        QStringLiteral("formapagto"), QStringLiteral("fila_impressao"), QStringLiteral("mesa"),
                        QStringLiteral("fechamentocaixa"), QStringLiteral("auditoria")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente)"
                                     " values (%1, %2, 100, 0)")
                          .arg(kUser)
                          .arg(kNow.toSecsSinceEpoch())));
    Clock::set(kNow);
    user_id = kUser;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    user_nome = QStringLiteral("caixa");
    hostname = kHost;
    flagentrada = false;
    auditoria = false;
}

void TestFreeze::freeze(ConnectionIndicator *sign, const std::function<void()> &during,
                        const std::function<bool()> &works, Measures *m)
{
    QVERIFY(sign);
    QVERIFY(sign->isHidden());

    LoopGaps gaps;
    QVERIFY(m_server.pause());
    // The server never stays frozen after a failed check: the other
    // functions (and the server's own stop) need it.
    auto thaw = qScopeGuard([this] { m_server.resume(); });
    QElapsedTimer clock;
    clock.start();
    qint64 lastDuring = 0;
    // Frozen for kFrozenMs at least, and on until the sign shows (or well
    // past its bound): a sign that shows late is measured, not missed.
    while (clock.elapsed() < kFrozenMs || (m->signAfter < 0 && clock.elapsed() < 2 * signBoundMs())) {
        QTest::qWait(20);
        if (m->signAfter < 0 && !sign->isHidden())
            m->signAfter = clock.elapsed();
        if (clock.elapsed() - lastDuring >= 1000) {
            lastDuring = clock.elapsed();
            during();
        }
    }
    QVERIFY(m_server.resume());
    thaw.dismiss();
    clock.restart();
    while (clock.elapsed() < 15000) {
        if (ShopConnectionWatch::reachable() && works()) {
            m->backAfter = clock.elapsed();
            break;
        }
        QTest::qWait(50);
    }
    m->longestGap = gaps.longest();
    QVERIFY(sign->isHidden());
    qInfo() << "longest stop" << m->longestGap << "ms, sign after" << m->signAfter << "ms, back after"
            << m->backAfter << "ms";
}

void TestFreeze::check(const Measures &m)
{
    QVERIFY2(m.signAfter >= 0 && m.signAfter < signBoundMs(), qPrintable(QString::number(m.signAfter)));
    QVERIFY2(m.backAfter >= 0 && m.backAfter < kBoundMs, qPrintable(QString::number(m.backAfter)));
    QVERIFY2(m.longestGap < waitBoundMs(), qPrintable(QString::number(m.longestGap)));
}

void TestFreeze::salesScreenIdle()
{
    // A cashier's workstation: the main dialog's ticks (print queue,
    // keep-alive, online orders) and the sales screen over it.
    MessageRecorder messages;
    Principal p;
    p.startTasks();
    Venda v(nullptr);
    v.resize(1366, 740);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(cartLine(1, 1));
    QTest::qWait(300);
    Measures m;
    QSqlQueryModel cart;
    freeze(v.findChild<ConnectionIndicator *>(), [] {},
           [&] { return QueryUtility::ReadCart(kHost, &cart) && cart.rowCount() == 1; }, &m);
    check(m);
}

void TestFreeze::salesScreenOnItsTabs()
{
    MessageRecorder messages;
    Principal p;
    p.startTasks();
    Venda v(nullptr);
    v.resize(1366, 740);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    clickEveryTab(v);
    Measures m;
    int n = 0;
    freeze(v.findChild<ConnectionIndicator *>(), [&] { clickEveryTab(v); },
           [&] {
               // Every tab reads again, and a line goes into the cart.
               clickEveryTab(v);
               return cartLine(1, 100 + ++n);
           },
           &m);
    check(m);
    QVERIFY(scalar(QStringLiteral("select count(*) from cart")).toInt() >= 1);
}

void TestFreeze::waiter()
{
    // A waiter's workstation runs no cashier tick: the waiter adds lines
    // and looks at the tables now and then.
    MessageRecorder messages;
    user_tipo = Role::Garcom;
    user_logado = QStringLiteral("garcom");
    QVERIFY(QueryUtility::criarMesa(nullptr, 3));
    Venda v(nullptr);
    v.resize(1366, 740);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    Measures m;
    int n = 0;
    freeze(v.findChild<ConnectionIndicator *>(),
           [&] {
               cartLine(1, 200 + ++n);
               clickEveryTab(v);
           },
           [&] { return cartLine(1, 300 + ++n); }, &m);
    check(m);
}

void TestFreeze::kitchen()
{
    MessageRecorder messages;
    user_tipo = Role::Operador;
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, status, nickname, horario, limite, obsfinal,"
                                     " dadosUser) values (901, %1, 'caixa', 0, 0, '', '');\n"
                                     "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco,"
                                     " fracao) values (901, 1, 10, 1, '', 30, 1)")
                          .arg(Status::Cozinha)));
    Cozinha k;
    k.resize(1366, 740);
    k.show();
    QVERIFY(QTest::qWaitForWindowExposed(&k));
    QVERIFY(kitchenShows(k, 901));
    bool inserted = false;
    Measures m;
    freeze(k.findChild<ConnectionIndicator *>(), [] {},
           [&] {
               if (!inserted)
                   inserted = fromOtherStation(m_db.databaseName(),
                                               QStringLiteral("insert into pedido (id_pedido, status, nickname, horario,"
                                                              " limite, obsfinal, dadosUser) values (902, %1, 'caixa',"
                                                              " 0, 0, '', '')")
                                                   .arg(Status::Cozinha));
               // The next poll shows the new order.
               k.SearchData();
               return inserted && kitchenShows(k, 902);
           },
           &m);
    check(m);
    QVERIFY(kitchenShows(k, 901));
}

void TestFreeze::mainDialog()
{
    MessageRecorder messages;
    Principal p;
    p.startTasks();
    p.resize(1366, 740);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    // The spooler tick reads the queue every 2 s; a job queued for a printer
    // of this workstation leaves the queue when a pass prints it.
    Measures m;
    QSqlQueryModel fila;
    freeze(p.findChild<ConnectionIndicator *>(), [] {},
           [&] { return QueryUtility::LeFilaImpressao(nullptr, kHost, &fila) == 1; }, &m);
    check(m);
}

void TestFreeze::signMovesNothing()
{
    // The sign lies over each screen: no button of it moves, and a click
    // where a button is reaches the button.
    MessageRecorder messages;
    Principal p;
    Venda v(nullptr);
    user_tipo = Role::Operador;
    Cozinha k;
    for (QWidget *screen : {static_cast<QWidget *>(&v), static_cast<QWidget *>(&k), static_cast<QWidget *>(&p)}) {
        screen->resize(1366, 740);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        auto *sign = screen->findChild<ConnectionIndicator *>();
        QVERIFY(sign);
        layOut();
        const QMap<QString, QRect> before = buttonPlaces(screen);
        QVERIFY(!before.isEmpty());
        // As the watch tells the screens (without its own state, which its
        // timer would set back).
        emit ShopConnectionWatch::instance()->reachableChanged(false);
        layOut();
        QVERIFY(!sign->isHidden());
        QCOMPARE(sign->geometry().top(), 0);
        QCOMPARE(sign->width(), screen->width());
        QCOMPARE(buttonPlaces(screen), before);
        QVERIFY(sign->testAttribute(Qt::WA_TransparentForMouseEvents));
        emit ShopConnectionWatch::instance()->reachableChanged(true);
        layOut();
        QVERIFY(sign->isHidden());
        QCOMPARE(buttonPlaces(screen), before);
        screen->hide();
    }
}

void TestFreeze::saleAnswersInThreeSeconds()
{
    // Pressed the moment the server froze, before anything noticed: the sale
    // gives its answer within its own 3 s, the cart kept.
    MessageRecorder messages;
    Venda v(nullptr);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(cartLine(1, 1));
    QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
    v.showcart(v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2")));
    v.calculatotal();
    whenModal<FechamentoConta>([](FechamentoConta *f) {
        auto *combo = f->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
        combo->setCurrentIndex(combo->findData(4));
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, combo->currentIndex()));
        f->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
    });
    QVERIFY(m_server.pause());
    auto thaw = qScopeGuard([this] { m_server.resume(); });
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
    const qint64 elapsed = clock.elapsed();
    QVERIFY(m_server.resume());
    thaw.dismiss();
    QVERIFY2(elapsed < 4000, qPrintable(QString::number(elapsed)));
    QVERIFY2(messages.sawText(QStringLiteral("a venda não foi gravada e o carrinho foi mantido")),
             qPrintable(messages.texts().join('|')));
    QTRY_VERIFY_WITH_TIMEOUT(ShopConnectionWatch::reachable() && shopLinkState() == ShopLink::Up, 10000);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido")).toInt(), 0);
}

void TestFreeze::writeInATransactionRollsBack()
{
    // A unit of work whose second write waits on a frozen server: it fails
    // with the plain lost-link error at its own wait, and the server, back,
    // keeps none of it.
    bool second = true;
    bool committed = true;
    QSqlError error;
    {
        Transaction t;
        QVERIFY(t.ok());
        QVERIFY(cartLine(1, 1));
        QVERIFY(m_server.pause());
        auto thaw = qScopeGuard([this] { m_server.resume(); });
        QElapsedTimer clock;
        clock.start();
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname,"
                                 " vendafrac, chave_item) values (7, 1, 1, 'b', 2, 30, :h, 1, 2)"));
        q.bindValue(QStringLiteral(":h"), kHost);
        second = QueryUtility::exec(q);
        error = q.lastError();
        QVERIFY2(clock.elapsed() < waitBoundMs(), qPrintable(QString::number(clock.elapsed())));
        committed = t.commit();
        QVERIFY(m_server.resume());
        thaw.dismiss();
    }
    QVERIFY(!second);
    QVERIFY(connectionLost(error));
    QVERIFY(!committed);
    QTRY_VERIFY_WITH_TIMEOUT(ShopConnectionWatch::reachable() && ensureShopDb(), 10000);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
}

QTEST_MAIN(TestFreeze)
#include "tst_freeze.moc"
