// The main road as one program, on an empty private database: the first
// administrator logs in and reaches the main dialog, the cashier fills the
// sales screen's cart with a two-flavour pizza, an add-on and a soda, pays
// it in cash with change in the payment dialog, the sale writer writes it, the
// spooler pass sends the ticket and the kitchen copy to
// two printers listening on 127.0.0.1, and the kitchen marks the order ready.
//
// With GESTAO_SCREENSHOTS set to a folder, the screens are saved there as PNG
// (scripts/screenshots.sh runs this under Xvfb).
#include "checkout/fechamentoconta.h"
#include "clock.h"
#include "configtags.h"
#include "cozinha.h"
#include "dialogdriver.h"
#include "globals.h"
#include "installsettings.h"
#include "jobkinds.h"
#include "login.h"
#include "messagerecorder.h"
#include "passwordhash.h"
#include "printqueue.h"
#include "printspooler.h"
#include "queryutility.h"
#include "shell/principal.h"
#include "testdatabase.h"
#include "gravadorvenda.h"
#include "settings/keypad.h"
#include "venda.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kHost = QStringLiteral("caixa01");

// Entries of the menu (cardapio ids).
enum Entry { Calabresa = 1, Mussarela = 2, Catupiry = 3, Refri = 4 };

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

// A printer on 127.0.0.1 that keeps what it is sent.
class Listener
{
public:
    Listener()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this]() {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, [this, s]() { received += s->readAll(); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received;

private:
    QTcpServer m_server;
};

// The amount tendered, typed on the keypad the payment dialog opens.
void typeOnKeypad(const QString &keys)
{
    whenModal<Keypad>([keys](Keypad *k) {
        for (const QChar c : keys)
            k->findChild<QPushButton *>(QStringLiteral("pushButtonKey%1").arg(c))->click();
        k->findChild<QPushButton *>(QStringLiteral("pushButtonKeyEnter"))->click();
    });
}

} // namespace

class TestE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstAdministratorReachesTheMainDialog();
    void catalogueUsersAndPrinters();
    void counterSaleInTheSalesScreen();
    void spoolerPrintsTicketAndKitchenCopy();
    void kitchenMarksTheOrderReady();

private:
    void shot(QWidget *w, const QString &name);
    int scalar(const QString &sql) { return m_db.scalar(sql).toInt(); }

    TestDatabase m_db;
    QTemporaryDir m_dir;
    QString m_shots;
    Listener m_balcao, m_cozinha;
    int m_pedido = 0;
    int m_caixa = 0;
};

void TestE2e::shot(QWidget *w, const QString &name)
{
    if (m_shots.isEmpty())
        return;
    w->show();
    QTest::qWait(300);
    QVERIFY(w->grab().save(QDir(m_shots).filePath(name + QStringLiteral(".png"))));
}

void TestE2e::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_shots = qEnvironmentVariable("GESTAO_SCREENSHOTS");
    if (!m_shots.isEmpty())
        QDir().mkpath(m_shots);
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    QDir::setCurrent(m_dir.path());
    Workstation::setHostName(kHost);
    hostname = kHost;
    modoSpooler = 0;
    QCOMPARE(scalar(QStringLiteral("select count(*) from usuario")), 0);
    // The shop's settings, as its settings screen stores them: two copies of
    // each ticket (the customer's and the kitchen's) and a kitchen screen.
    QVERIFY(m_db.exec(QStringLiteral("insert into loja (nome, endereco, numero, fone, numvias) values"
                                     " ('Pizzaria da Esquina', 'Rua do Forno', '45', '1130303030', 2)")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Cozinha, QStringLiteral("1")));
}

void TestE2e::cleanupTestCase()
{
    Utility::setMessageAnswerer(nullptr);
}

void TestE2e::firstAdministratorReachesTheMainDialog()
{
    MessageRecorder boxes;
    Login login;
    QVERIFY(login.findChild<QLabel *>(QStringLiteral("label_db"))->text().contains(QStringLiteral("Conectado")));
    shot(&login, QStringLiteral("login"));
    // An empty user table lets the first administrator in to create the users.
    bool opened = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        if (auto *p = qobject_cast<Principal *>(QApplication::activeModalWidget())) {
            if (opened)
                return;
            opened = true;
            shot(p, QStringLiteral("principal"));
            p->close();
        }
    });
    watcher.start();
    login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
    QVERIFY(opened);
    QCOMPARE(user_tipo, int(Role::Admin));
    QVERIFY(users);
    // The main dialog read the shop's settings.
    QCOMPARE(NumVias, 2);
    QCOMPARE(cozinha, QStringLiteral("1"));
}

void TestE2e::catalogueUsersAndPrinters()
{
    // One user of each role, then the menu: two pizza flavours sold by
    // halves, a crust add-on group and a soda.
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into usuario (username, nome, email, password, fone, tipo, data, ativo) "
                             "values (:u, :n, '', :p, '', :t, 0, 1)"));
    for (int i = 0; i < funcao.size(); ++i) {
        q.bindValue(QStringLiteral(":u"), QStringLiteral("usuario%1").arg(i));
        q.bindValue(QStringLiteral(":n"), funcao.at(i));
        q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("senha%1").arg(i)));
        q.bindValue(QStringLiteral(":t"), 1 << i);
        QVERIFY(q.exec());
        if ((1 << i) == Role::Caixa)
            m_caixa = q.lastInsertId().toInt();
    }
    QCOMPARE(scalar(QStringLiteral("select count(distinct tipo) from usuario")), 7);
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida'),(3,'Borda');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata'),(3,'Única');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1,1,'PIZZA CALABRESA','calabresa e cebola','3'),(2,1,'PIZZA MUSSARELA','queijo','3'),"
        " (3,3,'BORDA CATUPIRY','','3'),(4,2,'REFRIGERANTE COLA','lata 350ml','1');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac) values"
        " (1,1,1,'101',40,1,127,1),(2,2,1,'102',36,1,127,1),(3,3,3,'401',8,1,127,1),(4,4,2,'201',6,1,127,1);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel, cozinha) values"
        " (1,'Pizzas',1,2,1,0,1),(2,'Bebidas',1,1,2,0,0),(3,'Bordas',2,1,1,0,1);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,3,3),(4,2,4);\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),('CARTÃO',2,2,1)")));
    // The counter's printer for sector 1, the kitchen's for sector 2.
    q.prepare(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
                             " fabricante) values (:id, :nome, :nome, :host, :path, 6)"));
    const QList<QPair<QString, QString>> printers = {
        {QStringLiteral("balcao"), QStringLiteral("127.0.0.1/%1:1").arg(m_balcao.port())},
        {QStringLiteral("cozinha"), QStringLiteral("127.0.0.1/%1:2").arg(m_cozinha.port())}};
    for (int i = 0; i < printers.size(); ++i) {
        q.bindValue(QStringLiteral(":id"), i + 1);
        q.bindValue(QStringLiteral(":nome"), printers.at(i).first);
        q.bindValue(QStringLiteral(":host"), kHost);
        q.bindValue(QStringLiteral(":path"), printers.at(i).second);
        QVERIFY(q.exec());
    }
    QSqlQueryModel menu;
    QVERIFY(QueryUtility::LeCardapio(0, QStringLiteral("pizza"), QString(), QString(), &menu, 1, 50));
    QCOMPARE(menu.rowCount(), 2);
}

void TestE2e::counterSaleInTheSalesScreen()
{
    MessageRecorder boxes;
    user_id = m_caixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("usuario2");
    user_nome = QStringLiteral("CAIXA");
    Venda v(nullptr);
    // Half calabresa, half mussarela with a catupiry crust, and a soda: the
    // rows of one item share the second and the key of its first row.
    const qint64 hora = Clock::epoch();
    QVERIFY(QueryUtility::InsertCart(user_id, Calabresa, 1, QStringLiteral("bem passada"), 40, hostname, true));
    const int first = scalar(QStringLiteral("select max(id_cart) from cart"));
    QVERIFY(QueryUtility::InsertCart(user_id, Mussarela, 1, QString(), 36, hostname, true));
    QVERIFY(QueryUtility::InsertCart(user_id, Catupiry, 1, QString(), 8, hostname, true));
    QVERIFY(m_db.exec(QStringLiteral("update cart set hora=%1, chave_item=%2").arg(hora).arg(first)));
    QVERIFY(QueryUtility::InsertCart(user_id, Refri, 2, QString(), 6, hostname, true));

    QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
    v.showcart(child<QTableWidget>(&v, "tableWidget_carrinho_2"));
    v.calculatotal();
    v.AtualizaTotal(1, child<QLabel>(&v, "label_total_2"), child<QLabel>(&v, "label_valorentrega_2"),
                    child<QLabel>(&v, "label_valor_2"));
    // The dearer half prices the pizza: 40 + 8 + 2 x 6.
    QCOMPARE(v.totalCarrinho(), 60.0f);
    QCOMPARE(child<QTableWidget>(&v, "tableWidget_carrinho_2")->rowCount(), 4);
    shot(&v, QStringLiteral("venda"));

    // Paid in cash: 100 tendered, 40 change (the tendered amount is what the
    // payment rows keep as "troco").
    FechamentoConta pagamento(nullptr);
    pagamento.SetValues(0, nullptr, 3, v.totalCarrinho(), 0, QString(), false);
    pagamento.show();
    typeOnKeypad(QStringLiteral("100"));
    auto *modos = child<QComboBox>(&pagamento, "comboBox_modopagamento");
    modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
    QMetaObject::invokeMethod(&pagamento, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
    QCOMPARE(child<QLabel>(&pagamento, "label_troco")->text(), QStringLiteral("40.00"));
    child<QPushButton>(&pagamento, "pushButton_fecharconta")->click();
    QVERIFY(pagamento.LeStatusConta());
    QCOMPARE(pagamento.LerModoPagto(), int(Pagto::Dinheiro));

    // The sale writer turns the cart into the order, its lines, its payment
    // and the jobs of both printers, in one transaction.
    DadosVenda dados;
    dados.modo = 1;
    dados.printer1 = QStringLiteral("balcao");
    dados.printer2 = QStringLiteral("cozinha");
    dados.cart = v.cartModel();
    dados.total = v.totalCarrinho();
    dados.troco = pagamento.LerPagamento();
    dados.modoPagto = pagamento.LerModoPagto();
    dados.valorEntrada = pagamento.LerEntrada();
    dados.pagtoValor = pagamento.LerListaValor();
    dados.pagtoTroco = pagamento.LerListaTroco();
    dados.pagtoModo = pagamento.LerListaModo();
    dados.pagtoBandeira = pagamento.LerListaBandeira();
    dados.pagtoIdCaixa = pagamento.LerListaIDUser();
    dados.pagtoData = pagamento.LerListaData();
    GravadorVenda gravador(nullptr);
    QCOMPARE(gravador.gravar(dados), int(GravadorVenda::Gravado));
    m_pedido = gravador.idPedido();
    QVERIFY(m_pedido > 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(m_pedido)), 4);
    QVERIFY(scalar(QStringLiteral("select count(*) from fila_impressao")) >= 2);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto where id_pedido=%1 and modopagto=1 and valor=60"
                                   " and troco=100").arg(m_pedido)), 1);
}

void TestE2e::spoolerPrintsTicketAndKitchenCopy()
{
    QVERIFY(m_pedido > 0);
    PrintSpooler spooler(nullptr, nullptr);
    // One network job per pass.
    for (int pass = 0; pass < 6 && scalar(QStringLiteral("select count(*) from fila_impressao")) > 0; ++pass)
        spooler.run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_balcao.received.isEmpty() && !m_cozinha.received.isEmpty(), 5000);
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")), 0);
    QVERIFY(m_balcao.received.contains("REFRIGERANTE COLA"));
    QVERIFY(m_balcao.received.contains("Troco p/ R$100.00 (R$40.00)"));
    QVERIFY(m_cozinha.received.contains("CALABRESA"));
    QVERIFY(m_cozinha.received.contains("bem passada"));
    // The soda is not made in the kitchen.
    QVERIFY(!m_cozinha.received.contains("REFRIGERANTE"));
}

void TestE2e::kitchenMarksTheOrderReady()
{
    QVERIFY(m_pedido > 0);
    MessageRecorder boxes;
    user_tipo = Role::Cozinha;
    Cozinha k;
    auto *fila = child<QTableView>(&k, "tableView_filaentrada");
    QCOMPARE(fila->model()->rowCount(), 1);
    // The pizza's lines are on the kitchen's large tables, the soda is not.
    QStringList shown;
    QAbstractItemModel *linhas = child<QTableView>(&k, "tableView_pedido")->model();
    QVERIFY(linhas);
    for (int r = 0; r < linhas->rowCount(); ++r)
        for (int c = 0; c < linhas->columnCount(); ++c)
            shown << linhas->index(r, c).data().toString();
    const QString texto = shown.join(QLatin1Char(' '));
    QVERIFY2(texto.contains(QLatin1String("CALABRESA")), qPrintable(texto));
    QVERIFY2(!texto.contains(QLatin1String("REFRIGERANTE")), qPrintable(texto));
    shot(&k, QStringLiteral("cozinha"));
    QMetaObject::invokeMethod(&k, "on_tableView_filaentrada_doubleClicked", Q_ARG(QModelIndex, fila->model()->index(0, 0)));
    boxes.answerSim();
    child<QPushButton>(&k, "pushButton_pronto")->click();
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedido)), int(Status::Pronto));
    QCOMPARE(fila->model()->rowCount(), 0);
}

QTEST_MAIN(TestE2e)
#include "tst_e2e.moc"
