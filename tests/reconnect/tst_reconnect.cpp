// The connection under faults, on a server of this program's own: a restart
// of the server in the middle of a sale, a frozen server, and the settings
// the run command gives a shop's server (durable, its user granted the shop
// database only).
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "sales/gravadorvenda.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::scalar;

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
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1)")));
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
                        QStringLiteral("formapagto"), QStringLiteral("fila_impressao"), QStringLiteral("mesa")}));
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
    d.total = 30;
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
    d.total = 60;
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
    d2.total = 60;
    GravadorVenda segundo(nullptr);
    QCOMPARE(segundo.gravar(d2), int(GravadorVenda::Gravado));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select total from pedido")).toDouble(), 60.0);
    // The session settings came back with the connection.
    QCOMPARE(scalar(QStringLiteral("select @@session.sql_mode")).toString(), QStringLiteral("NO_ENGINE_SUBSTITUTION"));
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

    // Thawed, the window reads its cart again on a new connection and the
    // next sale goes through; the cart read before the loss writes nothing.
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

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
