// The shop's day end to end, on a shop already set up (its menu, printers,
// payment modes, streets and customers; the screens that set a shop up are
// driven from an empty database by the e2e program): every road goes
// through the login window, the main dialog and the screens an operator
// opens from there, against the private MariaDB and RabbitMQ, the SAT
// emulator library, a network printer on 127.0.0.1 and fake online
// service, Telegram, distance and SMTP peers.
//
// The roads, in the order of the day: telephone delivery sales to
// registered customers found by telephone in the customer dialog, priced
// in each fee mode (by the street's stored distance, by a distance measured
// online, and by neighbourhood after the owner switches the mode in the
// shop screen), paid on the payment dialog, readied by the kitchen and
// dispatched to a courier; a counter sale with SAT on, its CF-e sent
// through the emulator, its extract printed and its coupon cancelled from
// the order detail; a pizza whose recipe lowers its ingredient's stock
// once, listed by the low-stock text sent by Telegram; an iFood order
// polled, accepted in the online-order list, cooked, dispatched and
// settled, each step reported to iFood; a web-shop order announced on the
// broker, fetched, accepted and finished the same way, its statuses sent
// back to the web shop and on the broker; the day's sales analysis, opened
// by the owner at the cashier's workstation, matching those sales on
// screen, in its CSV files and in its Telegram texts; the cash register
// counted, signed off and approved with the manager's password; and the
// month's coupons zipped and mailed when the next month's first main
// dialog starts.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/money.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "checkout/fechamentoconta.h"
#include "customers/cliente.h"
#include "finance/caixa.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/smtp/smtp.h"
#include "online/serviceapi.h"
#include "orders/acertopedido.h"
#include "orders/cozinha.h"
#include "orders/pedidoonline.h"
#include "orders/pedidos.h"
#include "orders/showorder.h"
#include "platform/amqp/brokermessage.h"
#include "reports/analisevendas.h"
#include "sales/inserirextras.h"
#include "sales/venda.h"
#include "settings/estabelecimento.h"
#include "shell/login.h"
#include "shell/principal.h"
#include "tests/support/brokerlistener.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/fakesmtpserver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/shopdriver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/JlCompress.h>

#include <algorithm>

using ShopDriver::text;
using TestHelpers::child;
using TestHelpers::typeOnKeypad;

namespace {
const QString kCodigoSat = QStringLiteral("87654321");
const QString kHost = QStringLiteral("caixa01");
// A Friday in May.
const QDateTime kAbertura(QDate(2026, 5, 15), QTime(11, 0));
const QString kMapas = QStringLiteral("chave-mapas");
const QString kBotToken = QStringLiteral("123456:AAbb-cc_DD");
const QString kTelegram = QStringLiteral("/bot") + kBotToken + QStringLiteral("/sendMessage");
// The shop's store on iFood and its id at the online-ordering service.
const QString kLojaIfood = QStringLiteral("m-pizzaria");
const QString kPedidoIfood = QStringLiteral("5f0c3d2e-ifood-0001");
constexpr int kLojaWeb = 12;
const QString kPedidoWeb = QStringLiteral("9001");
constexpr int kAdmin = 1, kGerente = 2, kCaixa = 3, kMoto = 4;

FakeHttpServer::Reply json(const QByteArray &body, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}

// The distance service's answer for a street so many metres away.
QByteArray metros(int m)
{
    return R"({"status":"OK","destination_addresses":["Rua X"],"rows":[{"elements":[{"status":"OK","distance":{"value":)"
        + QByteArray::number(m) + "}}]}]}";
}
} // namespace

class TestE2eLoja : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void deliverySalesInTheStreetModes();
    void deliverySaleByNeighbourhoodAndDispatch();
    void counterSaleWithSatAndItsCancellation();
    void recipeLowersItsIngredientOnce();
    void ifoodOrderPolledAcceptedCookedAndDelivered();
    void webShopOrderAnnouncedAcceptedAndDelivered();
    void daysReportsMatchItsSales();
    void registerClosedSignedAndApproved();
    void monthsCouponsZippedAndMailed();

private:
    int scalar(const QString &sql) { return m_db.scalar(sql).toInt(); }
    QString texto(const QString &sql) { return m_db.scalar(sql).toString(); }
    void later(int segundos)
    {
        m_agora = m_agora.addSecs(segundos);
        relogio();
    }
    // The program's clock and the SAT device's: the device dates its coupons.
    void relogio()
    {
        Clock::set(m_agora);
        qputenv("SAT_EMULADOR_RELOGIO", m_agora.toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1());
    }
    // Logs in through the login window and hands the main dialog to fn,
    // which must close it (or let the sales screen end it).
    bool entra(const QString &usuario, const std::function<void(Principal *)> &fn);
    // A cashier's run: the main dialog opens the sales screen by itself,
    // fn drives it, and closing it ends the run.
    bool vende(const std::function<void(Venda *)> &fn);
    // A telephone sale in the open sales screen: the customer found by
    // telephone in the customer dialog, a pizza, paid in cash on the payment
    // dialog. Returns the order, 0 when it was not recorded.
    int vendaPorTelefone(Venda *v, const QString &fone, QString *taxa);
    // The kitchen's run: its screen, opened from the main dialog, marks
    // every order of its queue ready. Returns the orders it marked.
    QList<int> cozinhaPronta();
    // The main dialog behind the open sales screen, whose online tick and
    // outgoing-message tick a road runs when it needs them.
    static Principal *principal();
    // In the open sales screen, the online key opens the online-order list,
    // where the order is confirmed. Returns the boxes it showed.
    QStringList confirmaOnline(Venda *v, int pedido);
    // The cashier's run after the kitchen: the orders go out with the
    // courier from the delivery list, and the courier settlement opened from
    // it finishes them. False when either step did not run.
    bool despachaEFinaliza(const QList<int> &pedidos);

    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_web;
    PrinterListener m_balcao;
    QDateTime m_agora = kAbertura;
    QList<int> m_entregas;
    int m_pedidoSat = 0;
    int m_pedidoIfood = 0;
    int m_pedidoWeb = 0;
    QString m_cupons;
    // What the boxes of the last run said.
    QStringList m_caixas;
};

void TestE2eLoja::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // The SAT emulator answers with this activation code.
    qputenv("SAT_EMULADOR_CODIGO", kCodigoSat.toUtf8());
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    QDir::setCurrent(m_dir.path());
    relogio();
    Workstation::setHostName(kHost);
    hostname = kHost;
    modoSpooler = 0;

    // One fake server plays the online-ordering service (distances, web
    // orders), iFood and Telegram, each under its own path.
    QVERIFY(m_web.listen());
    m_web.setDefaultReply(json(R"({"status": true})"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_web.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_web.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/timeoutMs"), 3000);
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_web.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_web.baseUrl() + QStringLiteral("/p"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 3000);
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), m_web.baseUrl());
    ServiceApi::setTimeoutMs(3000);

    // The staff: the Telegram chat of each is kept in "email".
    const QList<QStringList> equipe = {{"1", "admin", "ADMIN", "1", "5001"},
                                       {"2", "gerente", "GERSON GERENTE", "2", "5002"},
                                       {"3", "caixa", "CARLA CAIXA", "4", "5003"},
                                       {"4", "moto", "MOTOBOY", "16", "5004"},
                                       {"5", "cozinha", "COZINHA", "32", ""}};
    for (const QStringList &u : equipe) {
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, email, password, ativo)"
                                 " values (:id, :u, :n, :t, :e, :p, 1)"));
        q.bindValue(QStringLiteral(":id"), u.at(0).toInt());
        q.bindValue(QStringLiteral(":u"), u.at(1));
        q.bindValue(QStringLiteral(":n"), u.at(2));
        q.bindValue(QStringLiteral(":t"), u.at(3).toInt());
        q.bindValue(QStringLiteral(":e"), u.at(4));
        q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("senha-") + u.at(1)));
        QVERIFY2(q.exec(), qPrintable(u.at(1)));
    }

    // The shop, priced by street and distance to begin with (option bit 4
    // clear), its maps key kept scrambled as the shop screen keeps it. It
    // takes the place of the blank record a new database starts with.
    QVERIFY(m_db.exec(QStringLiteral("delete from loja")));
    QSqlQuery loja;
    loja.prepare(QStringLiteral(
        "insert into loja (nome, endereco, numero, bairro, cidade, estado, fone, cnpj, inscrest, facebook, config,"
        " qte_mesas, imprimecupom, numvias, coord) values ('Pizzaria do Bairro', 'RUA DA LOJA', '10', 'CENTRO',"
        " 'SAO PAULO', 'SP', '1130303030', '61099008000141', '111111111111', :chave, 0, 0, 1, 1, ' ')"));
    loja.bindValue(QStringLiteral(":chave"), SimpleCrypt::installation().encryptToString(kMapas));
    QVERIFY(loja.exec());
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Cozinha, QStringLiteral("1")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("1.50")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaKmMinima, QStringLiteral("5")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ArredondaTaxaKm, QStringLiteral("0")));

    QVERIFY(m_db.exec(QStringLiteral(
        // Streets of the city, the delivered neighbourhoods and streets.
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values (100,'SAO PAULO','São Paulo','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values"
        " (10,'SP',100,'CENTRO'),(11,'SP',100,'MOOCA');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome,"
        " bai_nu_sequencial_ini, cep, log_tipo_logradouro) values"
        " (500,'SP',100,'AUGUSTA','RUA AUGUSTA',10,'01000000','RUA'),"
        " (501,'SP',100,'PAULISTA','AVENIDA PAULISTA',10,'01310000','AVENIDA'),"
        " (502,'SP',100,'DA MOOCA','RUA DA MOOCA',11,'03100000','RUA');\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (10,100,5,1),(11,100,7,1);\n"
        // Kilometres from the shop: one street measured before, one not yet.
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo) values (500,2.2,1),(501,-1,1),(502,4.3,1);\n"
        // Registered customers.
        "insert into cliente (id_cliente, nome, fone, celular, obscliente) values"
        " (41, 'ANA SOUZA', '3333-1111', '-', ''), (42, 'BRUNO LIMA', '-', '(11)9.2222-3333', 'portao azul'),"
        " (43, 'CARLA DIAS', '3444-5555', '-', '');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial,"
        " cep, cidade, estado) values (71, 41, 'RUA AUGUSTA', '100', 'CENTRO', 10, 500, '01000000', 'SAO PAULO', 'SP'),"
        " (72, 42, 'RUA DA MOOCA', '20', 'MOOCA', 11, 502, '03100000', 'SAO PAULO', 'SP'),"
        " (73, 43, 'AVENIDA PAULISTA', '900', 'CENTRO', 10, 501, '01310000', 'SAO PAULO', 'SP');\n"
        // The menu: two pizzas and a soda.
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida'),(3,'Insumos');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata'),(3,'Kg');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1,1,'PIZZA CALABRESA','calabresa e cebola','3'),(2,1,'PIZZA MUSSARELA','queijo','3'),"
        " (3,2,'REFRIGERANTE COLA','lata 350ml','3');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',40,1,127,1,0,0,0),(2,2,1,'102',36,1,127,1,0,0,0),"
        " (3,3,2,'201',6,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,2,1,0),(2,'Bebidas',1,1,2,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,2,3);\n"
        // Payment modes and the card flag.
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values (1,'DINHEIRO',1,1,1),"
        " (2,'CARTÃO',2,2,1);\n"
        "insert into bandeira_cartaocredito (nomebandeira, ativo, posicao) values ('VISA',1,1)")));

    // The counter's printer of this workstation, for finishing a sale.
    QVERIFY(m_db.exec(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname,"
                                      " path, fabricante) values (1, 'balcao', 'Balcao', '%1', '127.0.0.1/%2:1', 6),"
                                     " (2, 'cozinha', 'Cozinha', '%1', '127.0.0.1/%2:2', 6);\n"
                                     "insert into lugar_prt (cod_botao, hostname, id_impressora) values (1, '%1', 1)")
                          .arg(kHost)
                          .arg(m_balcao.port())));
    // The shop's account at the online-ordering service, and the broker it
    // announces web orders on (this machine's private RabbitMQ node).
    const QString pacote = QStringList{QStringLiteral("localhost"), QStringLiteral("mx"), QStringLiteral("u"),
                                       QStringLiteral("p"), QStringLiteral("3306"), QStringLiteral("guest"),
                                       QStringLiteral("guest"), qEnvironmentVariable("GESTAO_TEST_AMQP_PORT"),
                                       QStringLiteral("/"), QStringLiteral("chave")}
                               .join(QLatin1Char(':'));
    QSqlQuery moxaro;
    moxaro.prepare(QStringLiteral("insert into moxaro (mx_user, mx_pass, token, ativo, hostname) values"
                                  " ('pizzaria', 'senha-web', :t, 1, :h)"));
    moxaro.bindValue(QStringLiteral(":t"), SimpleCrypt::installation().encryptToString(pacote));
    moxaro.bindValue(QStringLiteral(":h"), kHost);
    QVERIFY(moxaro.exec());
    // The cashier's shift, opened without a float.
    QVERIFY(m_db.exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente,"
                                     " hor_abertura) values (%1, %2, 0, 0, %2)")
                          .arg(kCaixa)
                          .arg(m_agora.toSecsSinceEpoch())));
}

void TestE2eLoja::cleanupTestCase()
{
    Utility::setMessageAnswerer(nullptr);
    ServiceApi::setTimeoutMs(0);
    Clock::set(QDateTime());
}

bool TestE2eLoja::entra(const QString &usuario, const std::function<void(Principal *)> &fn)
{
    // Each login is a new run of the program, which starts on the
    // workstation's own screen.
    users = false;
    flagentrada = true;
    MessageRecorder boxes;
    Login login;
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(usuario);
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("senha-") + usuario);
    bool visto = false;
    whenModal<Principal>([&](Principal *p) {
        visto = true;
        fn(p);
    });
    login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
    m_caixas = boxes.texts();
    return visto && user_logado == usuario;
}

bool TestE2eLoja::vende(const std::function<void(Venda *)> &fn)
{
    bool vendeu = false;
    const bool entrou = entra(QStringLiteral("caixa"), [&](Principal *) {
        whenModal<Venda>([&](Venda *v) {
            vendeu = true;
            fn(v);
            v->close();
        });
    });
    if (!entrou || !vendeu)
        qWarning() << "sales run" << entrou << vendeu << user_logado << m_caixas;
    return entrou && vendeu;
}

int TestE2eLoja::vendaPorTelefone(Venda *v, const QString &fone, QString *taxa)
{
    MessageRecorder boxes;
    // "Telefone" opens the customer dialog: the telephone typed in its
    // search finds the customer, whose one address is taken with its fee.
    QString taxaNoCadastro;
    whenModal<Cliente>([&](Cliente *c) {
        c->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(fone);
        // The dialog's poll: the customer and the address, then the
        // address's street with its distance.
        for (int tick = 0; tick < 3; ++tick)
            QMetaObject::invokeMethod(c, "SearchData");
        // A street whose distance is not known yet has no fee: the
        // operator picks it in the street list, which has it measured.
        if (text(c, "label_taxaentrega") == QLatin1String("[R$]")) {
            auto *ruas = c->findChild<QTableView *>(QStringLiteral("tableView_enderecos"));
            const QModelIndex rua = ruas->model()->index(0, 2);
            ruas->selectionModel()->select(rua, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            emit ruas->clicked(rua);
        }
        taxaNoCadastro = text(c, "label_taxaentrega");
        c->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
    });
    auto *atendimento = child<QComboBox>(v, "comboBox_atendimento");
    const int telefone = atendimento->findText(QStringLiteral("Telefone"));
    atendimento->setCurrentIndex(telefone);
    QMetaObject::invokeMethod(v, "on_comboBox_atendimento_activated", Q_ARG(int, telefone));
    *taxa = text(v, "label_valorentrega_2");
    if (taxaNoCadastro != QStringLiteral("R$ ") + *taxa) {
        qWarning() << "fee in the customer dialog" << taxaNoCadastro << "on the sale" << *taxa;
        return 0;
    }

    // A calabresa from the menu list, confirmed in the flavour dialog.
    whenModal<InserirExtras>([](InserirExtras *x) {
        x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        if (x->isVisible())
            x->reject();
    });
    if (!ShopDriver::pickFromMenu(*v, QStringLiteral("Pizzas"), {1}))
        return 0;
    // One flavour of a pizza of up to two: the insert key takes it.
    child<QPushButton>(v, "pushButton_inseriritem_2")->click();
    later(5);

    // The finishing key: paid in cash, 100 tendered.
    const int antes = scalar(QStringLiteral("select coalesce(max(id_pedido), 0) from pedido"));
    bool pago = false;
    whenModal<FechamentoConta>([&](FechamentoConta *f) {
        typeOnKeypad(QStringLiteral("100"));
        auto *modos = child<QComboBox>(f, "comboBox_modopagamento");
        modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
        child<QPushButton>(f, "pushButton_fecharconta")->click();
        pago = f->LeStatusConta();
        if (!pago)
            f->reject();
    });
    child<QPushButton>(v, "pushButton_finalizarcompra_2")->click();
    const int pedido = scalar(QStringLiteral("select coalesce(max(id_pedido), 0) from pedido"));
    if (!pago || pedido == antes) {
        qWarning() << "sale not recorded:" << boxes.texts();
        return 0;
    }
    later(60);
    return pedido;
}

QList<int> TestE2eLoja::cozinhaPronta()
{
    QList<int> prontos;
    const bool entrou = entra(QStringLiteral("cozinha"), [&](Principal *p) {
        whenModal<Cozinha>([&](Cozinha *k) {
            MessageRecorder boxes;
            auto *fila = child<QTableView>(k, "tableView_filaentrada");
            for (int vez = 0; vez < 10 && fila->model()->rowCount() > 0; ++vez) {
                const QModelIndex primeiro = fila->model()->index(0, 0);
                const int pedido = primeiro.data().toInt();
                QMetaObject::invokeMethod(k, "on_tableView_filaentrada_doubleClicked", Q_ARG(QModelIndex, primeiro));
                boxes.answerSim();
                child<QPushButton>(k, "pushButton_pronto")->click();
                if (scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(pedido)) == Status::Pronto)
                    prontos << pedido;
            }
            k->close();
        });
        child<QPushButton>(p, "pushButton_cozinha")->click();
        p->close();
    });
    if (!entrou)
        qWarning() << "kitchen run" << m_caixas;
    return prontos;
}

void TestE2eLoja::deliverySalesInTheStreetModes()
{
    // The online service measures the street not measured yet: 3.5 km.
    m_web.setHandler([](const FakeHttpServer::Request &r) {
        if (r.path.startsWith("/prj/api/merchants/getdistance/"))
            return json(metros(3500));
        return FakeHttpServer::Reply{0, {}, {}, false, false, {}};
    });
    QString taxaRua, taxaDistancia;
    int porRua = 0, porDistancia = 0;
    QVERIFY(vende([&](Venda *v) {
        // By the street's stored distance: 4.3 km at 1.50, to the next half.
        porRua = vendaPorTelefone(v, QStringLiteral("2222-3333"), &taxaRua);
        // By a distance measured now: 3.5 km at 1.50, to the next half.
        porDistancia = vendaPorTelefone(v, QStringLiteral("3444-5555"), &taxaDistancia);
    }));
    QVERIFY(porRua > 0);
    QVERIFY(porDistancia > 0);
    QCOMPARE(taxaRua, QStringLiteral("6,50"));
    QCOMPARE(taxaDistancia, QStringLiteral("5,50"));
    const auto medicoes = m_web.requests();
    int pedidosDeDistancia = 0;
    for (const auto &r : medicoes)
        if (r.path.startsWith("/prj/api/merchants/getdistance/"))
            ++pedidosDeDistancia;
    QCOMPARE(pedidosDeDistancia, 1);
    // The measured street keeps its distance for the next sale.
    QCOMPARE(m_db.scalar(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=501")).toDouble(), 3.5);

    // Each order keeps its customer, address and fee, and its cash payment.
    QCOMPARE(texto(QStringLiteral("select concat(id_cliente, ':', id_endereco, ':', entrega, ':', total, ':', status)"
                                  " from pedido where id_pedido=%1").arg(porRua)),
             QStringLiteral("42:72:6.50:40.00:%1").arg(int(Status::Cozinha)));
    QCOMPARE(texto(QStringLiteral("select concat(id_cliente, ':', id_endereco, ':', entrega, ':', total)"
                                  " from pedido where id_pedido=%1").arg(porDistancia)),
             QStringLiteral("43:73:5.50:40.00"));
    // Paid in cash with the fee, 100 tendered.
    QCOMPARE(texto(QStringLiteral("select group_concat(concat(valor, '/', troco) order by id_pedido) from formapagto"
                                  " where id_pedido in (%1, %2) and modopagto=1 and id_caixa=%3")
                       .arg(porRua)
                       .arg(porDistancia)
                       .arg(kCaixa)),
             QStringLiteral("46.50/100.00,45.50/100.00"));
    // Every item is routed to a printer, every printer to this workstation.
    QVERIFY2(!m_caixas.join(QLatin1Char('|')).contains(QLatin1String("Configuração")), qPrintable(m_caixas.join('|')));
    m_entregas << porRua << porDistancia;
    m_web.setHandler(nullptr);
}

void TestE2eLoja::deliverySaleByNeighbourhoodAndDispatch()
{
    QCOMPARE(m_entregas.size(), 2);
    // The owner switches the shop to fees by neighbourhood in the shop
    // screen of the main dialog.
    bool salvo = false;
    QVERIFY(entra(QStringLiteral("admin"), [&](Principal *p) {
        whenModal<Estabelecimento>([&](Estabelecimento *e) {
            child<QRadioButton>(e, "radioButton_bairro")->click();
            // The order cards start above the tables; no cover charge.
            child<QLineEdit>(e, "lineEdit_comanda")->setText(QStringLiteral("100"));
            child<QLineEdit>(e, "lineEdit_couvert")->setText(QStringLiteral("0"));
            child<QPushButton>(e, "pushButton_salvar")->click();
            e->close();
        });
        child<QPushButton>(p, "pushButton_configloja")->click();
        salvo = true;
        p->close();
    }));
    QVERIFY(salvo);
    QVERIFY2(m_caixas.contains(QStringLiteral("Dados alterados com sucesso!")), qPrintable(m_caixas.join(QLatin1Char('|'))));
    QCOMPARE(scalar(QStringLiteral("select config & 4 from loja")), 4);

    later(300);
    QString taxa;
    int porBairro = 0;
    QStringList confirmacoes;
    QVERIFY(vende([&](Venda *v) {
        // Ana lives in the centre: the neighbourhood's fee.
        porBairro = vendaPorTelefone(v, QStringLiteral("3333-1111"), &taxa);
    }));
    QVERIFY(porBairro > 0);
    // The kitchen makes the three pizzas.
    QList<int> prontos = cozinhaPronta();
    std::sort(prontos.begin(), prontos.end());
    QCOMPARE(prontos, (QList<int>{m_entregas.at(0), m_entregas.at(1), porBairro}));
    later(20 * 60);
    QVERIFY(vende([&](Venda *v) {
        // The delivery list: the three orders of the day go with the courier.
        MessageRecorder boxes;
        QMetaObject::invokeMethod(v, "on_pushButton_buscapedido_clicked");
        auto *lista = child<QTableView>(v, "tableView_buscapedido");
        QAbstractItemModel *m = lista->model();
        lista->selectionModel()->clearSelection();
        for (int r = 0; m && r < m->rowCount(); ++r)
            if (m_entregas.contains(m->index(r, 0).data().toInt()) || m->index(r, 0).data().toInt() == porBairro)
                lista->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select);
        auto *entregadores = child<QComboBox>(v, "comboBox_entregador");
        entregadores->setCurrentIndex(entregadores->findText(QStringLiteral("moto")));
        QMetaObject::invokeMethod(v, "on_comboBox_entregador_activated", Q_ARG(QString, entregadores->currentText()));
        confirmacoes = boxes.texts();
    }));
    QCOMPARE(taxa, QStringLiteral("5,00"));
    QCOMPARE(texto(QStringLiteral("select concat(id_cliente, ':', id_endereco, ':', entrega, ':', total)"
                                  " from pedido where id_pedido=%1").arg(porBairro)),
             QStringLiteral("41:71:5.00:40.00"));
    m_entregas << porBairro;
    QCOMPARE(confirmacoes, QStringList{QStringLiteral("Entregas para moto\nConfirma?")});
    QStringList ids;
    for (int id : qAsConst(m_entregas))
        ids << QString::number(id);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido where id_pedido in (%1) and status=%2"
                                   " and user_entrega='moto' and id_entrega=%3 and id_caixa=%4")
                        .arg(ids.join(QLatin1Char(',')))
                        .arg(int(Status::SaiuEntrega))
                        .arg(kMoto)
                        .arg(kCaixa)),
             3);
}

void TestE2eLoja::counterSaleWithSatAndItsCancellation()
{
    // The SAT device of this workstation: the emulator library in the
    // folder the settings name, the items' tax rows and the coupons' folder.
    const QString biblioteca = m_dir.filePath(QStringLiteral("sat"));
    QVERIFY(QDir().mkpath(biblioteca));
    QVERIFY(QFile::link(QStringLiteral(GESTAO_BINARY_DIR "/sat-emulator/libsat.so"),
                        biblioteca + QStringLiteral("/libsat.so")));
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), biblioteca);
    m_cupons = m_dir.filePath(QStringLiteral("cupons"));
    QVERIFY(QDir().mkpath(m_cupons));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DirCupom, m_cupons));
    QVERIFY(QueryUtility::GravarConfigSat(nullptr, 0, 3, QStringLiteral("N"), QStringLiteral("11111111000191"),
                                          QStringLiteral("ASSINATURA"), kCodigoSat, kHost));
    QVERIFY(m_db.exec(QStringLiteral(
        "update sat_config set ativo=1;\n"
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, cst_cofins,"
        " perc_cofins, valiq_cofins, ncm, cfop) values (1,0,0,18,-9999,7,0,0,7,0,0,'21069090','5102'),"
        " (2,0,0,18,-9999,7,0,0,7,0,0,'21069090','5102'), (3,0,0,18,-9999,7,0,0,7,0,0,'22021000','5102');\n"
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1), (2, 3);\n"
        // The month before was sent to the accountant already.
        "insert into sat_envio_mensal (mes, hostname, inicio, enviado) values ('2026-04', 'caixa01', 0, 1)")));

    later(600);
    m_balcao.received.clear();
    QString cupomAntes, cupomDepois;
    QStringList caixas;
    bool detalheAberto = false;
    QVERIFY(vende([&](Venda *v) {
        MessageRecorder boxes;
        // The main dialog loaded the device library at start.
        QCOMPARE(libsat, 2);
        // A counter sale: two sodas, paid in cash.
        whenModal<InserirExtras>([](InserirExtras *x) {
            auto *linhas = x->findChild<QTableWidget *>(QStringLiteral("tableWidget_item"));
            if (linhas->rowCount() > 0 && linhas->item(0, 0))
                linhas->item(0, 0)->setText(QStringLiteral("2"));
            x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
            if (x->isVisible())
                x->reject();
        });
        QVERIFY(ShopDriver::pickFromMenu(*v, QStringLiteral("Bebidas"), {3}));
        whenModal<FechamentoConta>([&](FechamentoConta *f) {
            typeOnKeypad(QStringLiteral("20"));
            auto *modos = child<QComboBox>(f, "comboBox_modopagamento");
            modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
            QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
            child<QPushButton>(f, "pushButton_fecharconta")->click();
            if (!f->LeStatusConta())
                f->reject();
        });
        child<QPushButton>(v, "pushButton_finalizarcompra_2")->click();
        m_pedidoSat = scalar(QStringLiteral("select max(id_pedido) from pedido where id_endereco=0"));
        cupomAntes = texto(QStringLiteral("select nomearquivo from sat_venda where pedido=%1 and status=1").arg(m_pedidoSat));
        // The spooler tick of the cashier's workstation prints the extract.
        QTRY_VERIFY_WITH_TIMEOUT(scalar(QStringLiteral("select count(*) from fila_impressao")) == 0, 15000);

        // The order detail of the sale, as the sales screen opens it from
        // its order list (a counter order that went to the kitchen is not
        // in that list, so the list row is read here): its coupon key opens
        // the coupon dialog the main dialog installed, which cancels it.
        later(300);
        QSqlQueryModel pedidos;
        QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString::number(m_pedidoSat), 0xffff, 0,
                                         Clock::epoch(), &pedidos, false));
        QCOMPARE(pedidos.rowCount(), 1);
        whenModal<ShowOrder>([&](ShowOrder *d) {
            detalheAberto = true;
            whenModal<EmitirNotaFiscal>([&](EmitirNotaFiscal *n) {
                cupomDepois = text(n, "label_status");
                child<QPushButton>(n, "pushButton_cancelar")->click();
                n->close();
            });
            child<QPushButton>(d, "pushButton_cupomFiscal")->click();
            d->close();
        });
        const QString impressora = QStringLiteral("balcao:%1").arg(kHost);
        ShowOrder::abrir(nullptr, pedidos.index(0, 0), &pedidos, impressora, impressora, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(scalar(QStringLiteral("select count(*) from fila_impressao")) == 0, 15000);
        caixas = boxes.texts();
    }));
    QVERIFY(m_pedidoSat > 0);
    QVERIFY2(EmitirNotaFiscal::idCupomValido(cupomAntes), qPrintable(cupomAntes));
    // The CF-e of the sale as the device took it: 12.00 in cash.
    QFile cfe(QDir(m_cupons).filePath(cupomAntes + QStringLiteral(".xml")));
    QVERIFY(cfe.open(QIODevice::ReadOnly));
    const QByteArray xml = cfe.readAll();
    QVERIFY2(xml.contains("<vCFe>12.00</vCFe>"), xml.constData());
    QVERIFY(xml.contains("<cMP>01</cMP>"));
    QVERIFY(xml.contains("REFRIGERANTE COLA"));
    QVERIFY(detalheAberto);
    QCOMPARE(cupomDepois, QStringLiteral("Status do Cupom: EMITIDO!"));
    QVERIFY2(caixas.contains(QStringLiteral("Confirma cancelamento de Cupom Fiscal?")), qPrintable(caixas.join('|')));
    // The sale's coupon and its cancellation; the sale's extract on the
    // counter's printer.
    QCOMPARE(scalar(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(m_pedidoSat)), 2);
    QCOMPARE(scalar(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(m_pedidoSat)), 0);
    // The listener reads what the spooler wrote from the event loop: the
    // bytes may still be on their way when the queue is already empty.
    QTRY_VERIFY_WITH_TIMEOUT(m_balcao.received.contains("Cupom Fiscal Eletronico-SAT"), 5000);
    QVERIFY(m_balcao.received.contains("REFRIGERANTE COLA 2.0000 X 6.00     12.00"));
    QVERIFY(m_balcao.received.contains("CNPJ:61099008000141 IE:111111111111"));
    // The cancellation's own coupon, stored beside the sale's, and its
    // extract on the order detail's printer after the sale's: the heading of
    // a cancellation, the cancelled total and the cancellation's key in the
    // QR code.
    const QString cancelamento = texto(QStringLiteral("select nomearquivo from sat_venda where pedido=%1"
                                                      " and nomearquivo<>'%2'").arg(m_pedidoSat).arg(cupomAntes));
    QVERIFY2(EmitirNotaFiscal::idCupomValido(cancelamento), qPrintable(cancelamento));
    QVERIFY(QFile::exists(QDir(m_cupons).filePath(cancelamento + QStringLiteral(".xml"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_balcao.received.contains("Dados do Cupom Fiscal Eletronico Cancelado"), 5000);
    const int venda = m_balcao.received.indexOf("REFRIGERANTE COLA 2.0000 X 6.00");
    const int cancelado = m_balcao.received.indexOf("Cancelamento\n\rDados do Cupom Fiscal Eletronico Cancelado");
    QVERIFY2(venda >= 0 && cancelado > venda, m_balcao.received.constData());
    const QByteArray extrato = m_balcao.received.mid(cancelado);
    QVERIFY(extrato.contains("Total R$ 12.00"));
    QVERIFY(!extrato.contains("REFRIGERANTE COLA"));
    QVERIFY(extrato.contains(cancelamento.mid(3).toLatin1() + '|'));
}

void TestE2eLoja::recipeLowersItsIngredientOnce()
{
    // The mussarela's recipe takes 0.3 kg of cheese, kept in stock by the
    // kilo; this workstation takes the stock; its low-stock text goes to
    // the managers by the shop's Telegram bot.
    QSqlQuery bot;
    bot.prepare(QStringLiteral("update loja set site=:token"));
    bot.bindValue(QStringLiteral(":token"), SimpleCrypt::installation().encryptToString(kBotToken));
    QVERIFY(bot.exec());
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values (4,3,'QUEIJO MUSSARELA','','1');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (4,4,3,'901',30,0,127,1,0,0,0);\n"
        "insert into estoque (id_preco, qmin, qopt, quant) values (4, 1, 2, 2.2);\n"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 4, 1);\n"
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 0.3);\n"
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (2, 1)")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::HostEstoque, kHost));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RelEstoqueDiario, QStringLiteral("1")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RelEstoqueTipo, QStringLiteral("3")));
    m_web.clearRequests();
    later(600);
    int pedido = 0;
    double depoisDaVenda = -1, depoisDoSegundoLote = -1;
    QVERIFY(vende([&](Venda *v) {
        // A mussarela at the counter, paid in cash.
        QVERIFY(ShopDriver::pickFromMenu(*v, QStringLiteral("Pizzas"), {2}));
        whenModal<InserirExtras>([](InserirExtras *x) {
            x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
            if (x->isVisible())
                x->reject();
        });
        child<QPushButton>(v, "pushButton_inseriritem_2")->click();
        whenModal<FechamentoConta>([&](FechamentoConta *f) {
            typeOnKeypad(QStringLiteral("36"));
            auto *modos = child<QComboBox>(f, "comboBox_modopagamento");
            modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
            QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
            child<QPushButton>(f, "pushButton_fecharconta")->click();
            if (!f->LeStatusConta())
                f->reject();
        });
        child<QPushButton>(v, "pushButton_finalizarcompra_2")->click();
        pedido = scalar(QStringLiteral("select max(id_pedido) from pedido"));
        // The main dialog's once-a-minute job takes the new lines, and the
        // next minute's finds none left.
        Principal *principal = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<Principal *>(w))
                principal = p;
        QVERIFY(principal);
        later(60);
        principal->LerPedidoOnline();
        depoisDaVenda = m_db.scalar(QStringLiteral("select quant from estoque where id_preco=4")).toDouble();
        later(60);
        principal->LerPedidoOnline();
        depoisDoSegundoLote = m_db.scalar(QStringLiteral("select quant from estoque where id_preco=4")).toDouble();
        principal->EnviarRelatorioEstoque();
        QTRY_VERIFY_WITH_TIMEOUT(m_web.requestsTo(kTelegram).size() >= 2, 5000);
    }));
    QVERIFY(pedido > 0);
    QCOMPARE(texto(QStringLiteral("select id_cardapio from pedido_detalhe where id_pedido=%1").arg(pedido)),
             QStringLiteral("2"));
    QVERIFY2(qAbs(depoisDaVenda - 1.9) < 1e-4, qPrintable(QString::number(depoisDaVenda)));
    QVERIFY2(qAbs(depoisDoSegundoLote - 1.9) < 1e-4, qPrintable(QString::number(depoisDoSegundoLote)));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe where consumido=0")), 0);
    // The low-stock text lists the cheese, to the admin and the manager.
    QStringList textos, chats;
    for (const auto &r : m_web.requestsTo(kTelegram)) {
        const QJsonObject corpo = QJsonDocument::fromJson(r.body).object();
        chats << corpo.value(QStringLiteral("chat_id")).toVariant().toString();
        textos << corpo.value(QStringLiteral("text")).toString();
    }
    QVERIFY2(textos.contains(QStringLiteral("Itens com quantidade abaixo do programado\nData: 15/05/2026\n"
                                            "Item|quant|limite\n1-QUEIJO MUSSARELA 1.9 2\n")),
             qPrintable(textos.join('|')));
    QVERIFY2(chats.contains(QStringLiteral("5001")) && chats.contains(QStringLiteral("5002")), qPrintable(chats.join(' ')));
}

Principal *TestE2eLoja::principal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<Principal *>(w))
            return p;
    return nullptr;
}

QStringList TestE2eLoja::confirmaOnline(Venda *v, int pedido)
{
    MessageRecorder boxes;
    bool confirmado = false;
    whenModal<PedidoOnline>([&](PedidoOnline *d) {
        auto *fila = child<QTableView>(d, "tableView_incoming");
        const QModelIndex linha = ShopDriver::rowWith(fila, 0, QString::number(pedido));
        if (linha.isValid()) {
            fila->selectionModel()->select(linha, QItemSelectionModel::ClearAndSelect);
            QMetaObject::invokeMethod(d, "on_tableView_incoming_clicked", Q_ARG(QModelIndex, linha));
            child<QPushButton>(d, "pushButton")->click();
            confirmado = true;
        }
        // Confirming the last order of the queue closes the list.
        if (d->isVisible())
            d->close();
    });
    child<QPushButton>(v, "pushButton_atendonline")->click();
    if (!confirmado)
        qWarning() << "order" << pedido << "not in the online-order list";
    return boxes.texts();
}

bool TestE2eLoja::despachaEFinaliza(const QList<int> &pedidos)
{
    bool despachou = false, finalizou = false;
    const bool vendeu = vende([&](Venda *v) {
        MessageRecorder boxes;
        auto seleciona = [&] {
            QMetaObject::invokeMethod(v, "on_pushButton_buscapedido_clicked");
            auto *lista = child<QTableView>(v, "tableView_buscapedido");
            QAbstractItemModel *m = lista->model();
            lista->selectionModel()->clearSelection();
            int achados = 0;
            for (int r = 0; m && r < m->rowCount(); ++r)
                if (pedidos.contains(m->index(r, 0).data().toInt())) {
                    lista->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select);
                    ++achados;
                }
            return achados == pedidos.size();
        };
        if (!seleciona())
            return;
        auto *entregadores = child<QComboBox>(v, "comboBox_entregador");
        entregadores->setCurrentIndex(entregadores->findText(QStringLiteral("moto")));
        QMetaObject::invokeMethod(v, "on_comboBox_entregador_activated", Q_ARG(QString, entregadores->currentText()));
        despachou = true;
        // Back from the street: the courier settlement finishes them.
        later(30 * 60);
        if (!seleciona())
            return;
        whenModal<AcertoPedido>([&](AcertoPedido *a) {
            boxes.answerSim();
            child<QPushButton>(a, "pushButton_finalizar")->click();
            finalizou = true;
            if (a->isVisible())
                a->close();
        });
        child<QPushButton>(v, "pushButton_acertopedido")->click();
        m_caixas = boxes.texts();
    });
    if (!despachou || !finalizou)
        qWarning() << "dispatch" << despachou << "settlement" << finalizou << m_caixas;
    return vendeu && despachou && finalizou;
}

void TestE2eLoja::ifoodOrderPolledAcceptedCookedAndDelivered()
{
    // The shop's iFood account on this workstation (merchant API, a token
    // still valid), its one store switched on, and the online orders'
    // tickets routed to the counter printer.
    QSqlQuery conta;
    conta.prepare(QStringLiteral(
        "insert into ifood (client_id, client_secret, username, password, hostname, ativo, token, tk_expire,"
        " rftoken, rftk_expire) values ('cliente-pizzaria', :segredo, 'pizzaria', :senha, :host, 1, 'tok-ifood',"
        " '2026-12-31 23:00:00', 'rf-ifood', '2027-01-31 23:00:00')"));
    conta.bindValue(QStringLiteral(":segredo"), SimpleCrypt::installation().encryptToString(QStringLiteral("segredo")));
    conta.bindValue(QStringLiteral(":senha"), SimpleCrypt::installation().encryptToString(QStringLiteral("senha")));
    conta.bindValue(QStringLiteral(":host"), kHost);
    QVERIFY(conta.exec());
    QVERIFY(m_db.exec(QStringLiteral("insert into ifood_lojas (name, id, ativa) values ('Pizzaria do Bairro', '%1', 1);\n"
                                     "insert into lugar_prt (cod_botao, hostname, id_impressora) values (10, '%2', 1)")
                          .arg(kLojaIfood, kHost)));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::IfoodVersao, QStringLiteral("4")));

    // iFood: one new order in the store's events, a calabresa and two sodas
    // for delivery, paid online by card, to be made from now.
    later(600);
    const QString eventos = QStringLiteral("/m/order/v1.0/events:polling");
    const QString pedidoUrl = QStringLiteral("/m/order/v1.0/orders/") + kPedidoIfood;
    const QJsonObject pedido{
        {"id", kPedidoIfood},
        {"displayId", "7781"},
        {"orderType", "DELIVERY"},
        {"createdAt", m_agora.addSecs(-60).toUTC().toString(Qt::ISODateWithMs)},
        {"preparationStartDateTime", m_agora.toUTC().toString(Qt::ISODateWithMs)},
        {"customer", QJsonObject{{"name", "Rita Prado"}, {"documentNumber", ""},
                                 {"phone", QJsonObject{{"number", "0800 700 1000"}, {"localizer", "4455"}}}}},
        {"delivery", QJsonObject{{"deliveredBy", "MERCHANT"},
                                 {"deliveryAddress", QJsonObject{{"streetName", "Rua Augusta"}, {"streetNumber", "310"},
                                                                 {"neighborhood", "Centro"}, {"complement", "ap 4"},
                                                                 {"reference", ""}, {"city", "Sao Paulo"},
                                                                 {"postalCode", "01000000"}}}}},
        {"total", QJsonObject{{"subTotal", 52.0}, {"deliveryFee", 6.0}, {"additionalFees", 0}}},
        {"payments", QJsonObject{{"methods", QJsonArray{QJsonObject{{"method", "CREDIT"}, {"prepaid", true},
                                                                     {"value", 58.0},
                                                                     {"card", QJsonObject{{"brand", "VISA"}}}}}}}},
        {"items", QJsonArray{QJsonObject{{"externalCode", "101"}, {"quantity", 1}, {"unitPrice", 40.0}},
                             QJsonObject{{"externalCode", "201"}, {"quantity", 2}, {"unitPrice", 6.0}}}}};
    const QByteArray evento = QJsonDocument(QJsonArray{QJsonObject{{"id", "ev-1"}, {"code", "PLC"}, {"fullCode", "PLACED"},
                                                                  {"orderId", kPedidoIfood},
                                                                  {"createdAt", "2026-05-15T19:40:01.000Z"}}})
                                  .toJson(QJsonDocument::Compact);
    m_web.setReply(QStringLiteral("/m/merchant/v1.0/merchants"),
                   json(QStringLiteral(R"([{"id": "%1", "name": "Pizzaria do Bairro"}])").arg(kLojaIfood).toUtf8()));
    m_web.setReply(QStringLiteral("/m/merchant/v1.0/merchants/%1/status").arg(kLojaIfood),
                   json(R"([{"available": true, "message": {"title": "Loja aberta"}}])"));
    m_web.setReplies(eventos, {json(evento), json("[]")});
    m_web.setReply(pedidoUrl, json(QJsonDocument(pedido).toJson()));
    FakeHttpServer::Reply aceito = json("", 202);
    for (const char *acao : {"/confirm", "/dispatch", "/readyToPickup"})
        m_web.setReply(pedidoUrl + QLatin1String(acao), aceito);
    m_web.setReply(QStringLiteral("/m/order/v1.0/events/acknowledgment"), aceito);
    m_web.clearRequests();
    m_balcao.received.clear();

    const qint64 preparo = m_agora.toSecsSinceEpoch();
    QStringList confirmacao;
    int status = 0;
    QVERIFY(vende([&](Venda *v) {
        // The online tick of the cashier's main dialog polls the store.
        Principal *p = principal();
        QVERIFY(p);
        p->LerPedidoOnline();
        m_pedidoIfood = scalar(QStringLiteral("select coalesce(max(id_pedido), 0) from pedido where correlationid='%1'")
                                   .arg(kPedidoIfood));
        QVERIFY(m_pedidoIfood > 0);
        status = scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedidoIfood));
        // The order alarm rings until the list is opened.
        QVERIFY(ifood_alarme);
        later(60);
        confirmacao = confirmaOnline(v, m_pedidoIfood);
        QTRY_VERIFY_WITH_TIMEOUT(scalar(QStringLiteral("select count(*) from fila_impressao")) == 0, 15000);
    }));
    QCOMPARE(status, int(Status::Integracao));
    // Timed from when iFood says it is to be made.
    QCOMPARE(m_db.scalar(QStringLiteral("select horario from pedido where id_pedido=%1").arg(m_pedidoIfood)).toLongLong(),
             preparo);
    QVERIFY2(!ifood_alarme, qPrintable(confirmacao.join('|')));
    // The store's events were polled with the token, the order read, the
    // event acknowledged and the order confirmed.
    const auto polls = m_web.requestsTo(eventos);
    QVERIFY(!polls.isEmpty());
    QCOMPARE(polls.first().headers.value("x-polling-merchants"), kLojaIfood.toUtf8());
    QCOMPARE(polls.first().headers.value("authorization"), QByteArray("bearer tok-ifood"));
    QCOMPARE(m_web.requestsTo(pedidoUrl).size(), 1);
    const auto acks = m_web.requestsTo(QStringLiteral("/m/order/v1.0/events/acknowledgment"));
    QCOMPARE(acks.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(acks.first().body).array().first().toObject().value("id").toString(),
             QStringLiteral("ev-1"));
    const auto confirmacoes = m_web.requestsTo(pedidoUrl + QStringLiteral("/confirm"));
    QCOMPARE(confirmacoes.size(), 1);
    QCOMPARE(confirmacoes.first().method, QByteArray("POST"));
    QCOMPARE(confirmacoes.first().headers.value("authorization"), QByteArray("bearer tok-ifood"));
    // Stored as sold: its lines, its total and fee, paid online; accepted by
    // the cashier into the kitchen.
    QCOMPARE(texto(QStringLiteral("select concat(user_entrada, ':', total, ':', entrega, ':', pagamento, ':', status,"
                                  " ':', id_entrada) from pedido where id_pedido=%1").arg(m_pedidoIfood)),
             QStringLiteral("IFOOD:52.00:6.00:%1:%2:%3").arg(int(Pagto::PagoOnline)).arg(int(Status::Cozinha)).arg(kCaixa));
    QCOMPARE(texto(QStringLiteral("select group_concat(concat(id_cardapio, 'x', qtde) order by id_cardapio)"
                                  " from pedido_detalhe where id_pedido=%1").arg(m_pedidoIfood)),
             QStringLiteral("1x1.000,3x2.000"));
    QCOMPARE(texto(QStringLiteral("select concat(modopagto, ':', valor, ':', id_caixa) from formapagto"
                                  " where id_pedido=%1").arg(m_pedidoIfood)),
             QStringLiteral("%1:58.00:%2").arg(int(Pagto::PagoOnline)).arg(kCaixa));
    // Its ticket on the online orders' printer.
    QTRY_VERIFY2_WITH_TIMEOUT(m_balcao.received.contains("Rita Prado Pedido iFOOD 7781"), m_balcao.received.constData(),
                              5000);
    QVERIFY(m_balcao.received.contains("REFRIGERANTE COLA"));

    // The kitchen makes it, the cashier sends it out with the courier and
    // settles it when he is back.
    later(15 * 60);
    QVERIFY(cozinhaPronta().contains(m_pedidoIfood));
    QVERIFY(despachaEFinaliza({m_pedidoIfood}));
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedidoIfood)),
             int(Status::Finalizado));
    QCOMPARE(texto(QStringLiteral("select user_entrega from pedido where id_pedido=%1").arg(m_pedidoIfood)),
             QStringLiteral("moto"));
    // iFood heard it go out; the merchant API has no delivered status to
    // send, and iFood was told nothing else.
    const auto saidas = m_web.requestsTo(pedidoUrl + QStringLiteral("/dispatch"));
    QCOMPARE(saidas.size(), 1);
    QCOMPARE(saidas.first().headers.value("authorization"), QByteArray("bearer tok-ifood"));
    QStringList acoes;
    for (const auto &r : m_web.requests())
        if (r.path.startsWith(pedidoUrl.toUtf8() + '/'))
            acoes << QString::fromUtf8(r.path.mid(pedidoUrl.size() + 1));
    QCOMPARE(acoes, (QStringList{QStringLiteral("confirm"), QStringLiteral("dispatch")}));
}

void TestE2eLoja::webShopOrderAnnouncedAcceptedAndDelivered()
{
    // The web shop knows the shop's account as shop 12; its open orders list
    // holds nothing until the order below is placed.
    const QString abertos = QStringLiteral("/prj/api/orders/openordersv7/%1").arg(kLojaWeb);
    const QString situacao = QStringLiteral("/prj/api/orders/orderstatus");
    const QJsonArray pedidos{QJsonObject{
        {"pedido", QJsonObject{{"id", kPedidoWeb}, {"data", m_agora.addSecs(900).toSecsSinceEpoch()},
                               {"data_limite", m_agora.addSecs(900 + 3600).toSecsSinceEpoch()}, {"valor", "46.00"},
                               {"desconto", 0}, {"taxa_entrega", "5.00"}, {"troco_txt", "0"},
                               {"info_final", "sem cebola"}, {"modo_pag", 2}, {"codcartao", ""}}},
        {"usuario", QJsonObject{{"nome_user", "Dani Web"}, {"fone", "11955550000"}, {"rua", "Rua da Mooca"},
                                {"numero", "77"}, {"bairro", "Mooca"}, {"complemento", ""}, {"referencia", ""},
                                {"cidade", "Sao Paulo"}, {"cep", "03100000"}, {"cpf", ""}, {"mesa", 0}}},
        {"itens", QJsonArray{QJsonObject{{"id", "101"}, {"qty", 1}, {"time", 1}, {"tipo", 0}, {"info", ""},
                                         {"preco", "40.00"}, {"promohh", 0}, {"starthh", 0}, {"endhh", 0},
                                         {"diasemanahh", 0}},
                             QJsonObject{{"id", "201"}, {"qty", 1}, {"time", 2}, {"tipo", 0}, {"info", "gelada"},
                                         {"preco", "6.00"}, {"promohh", 0}, {"starthh", 0}, {"endhh", 0},
                                         {"diasemanahh", 0}}}}}};
    // The handler outlives a failed check of this road: it owns what it reads.
    auto anunciado = std::make_shared<bool>(false);
    const QByteArray lista = QJsonDocument(pedidos).toJson();
    m_web.setHandler([anunciado, lista, abertos](const FakeHttpServer::Request &r) {
        if (r.path.startsWith("/prj/api/merchants/getid/pizzaria/"))
            return json(QByteArray(R"({"id_pizzaria": 12})"));
        if (r.path.startsWith(abertos.toUtf8()))
            return json(*anunciado ? lista : QByteArray("[]"));
        return FakeHttpServer::Reply{0, {}, {}, false, false, {}};
    });
    m_web.clearRequests();
    m_balcao.received.clear();
    BrokerListener loja;
    QVERIFY(loja.open());

    later(600);
    QString anuncioVisto;
    QStringList confirmacao;
    QVERIFY(vende([&](Venda *v) {
        Principal *p = principal();
        QVERIFY(p);
        // The main dialog is linked to the shop's broker; its online tick
        // finds the shop's id at the web shop and looks at its open orders.
        QTRY_VERIFY_WITH_TIMEOUT(p->remoteBrokerListening(), 10000);
        later(15);
        p->LerPedidoOnline();
        QCOMPARE(Moxaro_ID, kLojaWeb);
        const int lidos = m_web.requestsTo(abertos).size();
        // The customer orders; the web shop announces it on the broker.
        *anunciado = true;
        QVERIFY(loja.publish(BrokerMessage::pedidoNovo(kLojaWeb)));
        auto *recebido = child<QLabel>(p, "label_msgRemoteBroker");
        QTRY_COMPARE_WITH_TIMEOUT(recebido->text(), QStringLiteral("pedido_novo:12"), 10000);
        anuncioVisto = recebido->text();
        QCOMPARE(m_web.requestsTo(abertos).size(), lidos);
        later(5);
        p->LerPedidoOnline();
        QCOMPARE(m_web.requestsTo(abertos).size(), lidos + 1);
        m_pedidoWeb = scalar(QStringLiteral("select coalesce(max(id_pedido), 0) from pedido where correlationid='%1'"
                                            " and user_entrada='MOXARO'").arg(kPedidoWeb));
        QVERIFY(m_pedidoWeb > 0);
        QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedidoWeb)),
                 int(Status::Integracao));
        later(60);
        confirmacao = confirmaOnline(v, m_pedidoWeb);
        QTRY_VERIFY_WITH_TIMEOUT(scalar(QStringLiteral("select count(*) from fila_impressao")) == 0, 15000);
        // The outgoing-message tick publishes the acceptance on the broker.
        QVERIFY(QTest::qWaitFor([&] {
            p->txMessage();
            return !loja.of(QStringLiteral("status:")).isEmpty();
        }, 10000));
    }));
    QCOMPARE(anuncioVisto, QStringLiteral("pedido_novo:12"));
    // Stored from the web shop's order, accepted into the kitchen, paid by
    // card with the fee.
    QCOMPARE(texto(QStringLiteral("select concat(total, ':', entrega, ':', pagamento, ':', status, ':', nickname)"
                                  " from pedido where id_pedido=%1").arg(m_pedidoWeb)),
             QStringLiteral("46.00:5.00:%1:%2:Moxaro").arg(int(Pagto::Cartao)).arg(int(Status::Cozinha)));
    QCOMPARE(texto(QStringLiteral("select group_concat(concat(id_cardapio, 'x', qtde, ':', obs) order by id_cardapio)"
                                  " from pedido_detalhe where id_pedido=%1").arg(m_pedidoWeb)),
             QStringLiteral("1x1.000:,3x1.000:gelada"));
    QCOMPARE(texto(QStringLiteral("select concat(modopagto, ':', valor, ':', id_caixa) from formapagto"
                                  " where id_pedido=%1").arg(m_pedidoWeb)),
             QStringLiteral("%1:51.00:%2").arg(int(Pagto::Cartao)).arg(kCaixa));
    QTRY_VERIFY2_WITH_TIMEOUT(m_balcao.received.contains("Dani Web"), m_balcao.received.constData(), 5000);
    // The acceptance went back to the web shop, with the customer's note,
    // and on the broker.
    auto situacoes = [&] {
        QStringList out;
        for (const auto &r : m_web.requestsTo(situacao)) {
            const QJsonObject o = QJsonDocument::fromJson(r.body).object();
            out << QStringLiteral("%1:%2:%3").arg(o.value("id_pedido").toInt()).arg(o.value("status").toInt())
                       .arg(o.value("info_final").toString());
        }
        return out;
    };
    QCOMPARE(situacoes(), QStringList{QStringLiteral("9001:1:sem cebola")});
    QCOMPARE(loja.of(QStringLiteral("status:")), QStringList{QStringLiteral("status:12:9001:1")});

    later(15 * 60);
    QVERIFY(cozinhaPronta().contains(m_pedidoWeb));
    QVERIFY(despachaEFinaliza({m_pedidoWeb}));
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedidoWeb)),
             int(Status::Finalizado));
    // Out for delivery: the web shop hears it at once, the broker with the
    // next outgoing tick of a cashier's main dialog.
    QCOMPARE(situacoes(), (QStringList{QStringLiteral("9001:1:sem cebola"), QStringLiteral("9001:3:sem cebola")}));
    QVERIFY(vende([&](Venda *) {
        Principal *p = principal();
        QVERIFY(QTest::qWaitFor([&] {
            p->txMessage();
            return loja.of(QStringLiteral("status:")).size() >= 2;
        }, 10000));
    }));
    QCOMPARE(loja.of(QStringLiteral("status:")),
             (QStringList{QStringLiteral("status:12:9001:1"), QStringLiteral("status:12:9001:3")}));
    m_web.setHandler(nullptr);
}

void TestE2eLoja::daysReportsMatchItsSales()
{
    // The day's sales, as the roads above made them: three telephone
    // deliveries (40.00 with fees of 6.50, 5.50 and 5.00), the counter's two
    // sodas (12.00) and mussarela (36.00), all in cash; the iFood order
    // (52.00 and 6.00 of fee, paid online) and the web-shop order (46.00 and
    // 5.00 of fee, by card).
    QVERIFY(m_pedidoIfood > 0 && m_pedidoWeb > 0 && m_pedidoSat > 0);
    m_web.setReply(kTelegram, json(R"({"ok":true,"result":{"message_id":1}})"));
    m_web.clearRequests();
    const QString pasta = m_dir.filePath(QStringLiteral("relatorios"));
    QVERIFY(QDir().mkpath(pasta));
    later(600);

    // At the end of the day the owner opens the sales analysis at the
    // cashier's workstation, from the sales screen with the owner's
    // password: it starts on today, and sends its texts by the shop's bot to
    // the owner's chat.
    bool aberto = false;
    QString pedidos, totalVendas, entregas, totalPorModo;
    QStringList porModo, diario, itens, caixas, perguntas;
    QVERIFY(vende([&](Venda *v) {
        whenModal<PassWord>([](PassWord *senha) {
            auto *quem = child<QComboBox>(senha, "comboBox_user");
            quem->setCurrentIndex(quem->findText(QStringLiteral("admin")));
            child<QLineEdit>(senha, "lineEdit_pass")->setText(QStringLiteral("senha-admin"));
            child<QPushButton>(senha, "pushButton_ok")->click();
            if (senha->isVisible())
                senha->reject();
        });
        whenModal<AnaliseVendas>([&](AnaliseVendas *a) {
            aberto = true;
            MessageRecorder boxes;
            auto aba = [a](int indice) {
                auto *tabs = child<QTabWidget>(a, "tabWidget");
                emit tabs->tabBarClicked(indice);
                tabs->setCurrentIndex(indice);
            };
            auto linhas = [](const QTableWidget *w, int colunas) {
                QStringList out;
                for (int r = 0; r < w->rowCount(); ++r) {
                    QStringList cel;
                    for (int c = 0; c < colunas; ++c)
                        cel << (w->item(r, c) ? w->item(r, c)->text().trimmed() : QString());
                    out << cel.join(QLatin1Char('|'));
                }
                return out;
            };
            // The order list of the period and its totals.
            pedidos = text(a, "label_qtde_diario");
            totalVendas = text(a, "label_total_diario").trimmed();
            entregas = text(a, "label_total_entregas").trimmed();
            // The revenue by payment mode.
            aba(3);
            QAbstractItemModel *modos = child<QTableView>(a, "tableView_faturamento")->model();
            for (int r = 0; modos && r < modos->rowCount(); ++r)
                porModo << modos->index(r, 0).data().toString() + QLatin1Char('=')
                               + Money::fromVariant(modos->index(r, 1).data()).toPlain();
            totalPorModo = text(a, "label_totalvendas").trimmed();
            child<QPushButton>(a, "pushButton_sendfaturamento")->click();
            // The daily totals: cash and card of the day, in CSV and by
            // Telegram.
            aba(1);
            diario = linhas(child<QTableWidget>(a, "tableWidget_selecao"), 5);
            {
                FileAnswer resposta(pasta);
                child<QPushButton>(a, "pushButton_csvdiario")->click();
                for (const auto &r : resposta.requests)
                    perguntas << r.caption;
            }
            child<QPushButton>(a, "pushButton_diariotelegram")->click();
            // The items sold, in CSV.
            aba(2);
            itens = linhas(child<QTableWidget>(a, "tableWidget_itensvendidos"), 5);
            {
                FileAnswer resposta(pasta);
                child<QPushButton>(a, "pushButton_csvitens")->click();
                for (const auto &r : resposta.requests)
                    perguntas << r.caption;
            }
            caixas = boxes.texts();
            a->close();
        });
        child<QPushButton>(v, "pushButton_analisevendas")->click();
        // The bot sends while the workstation runs.
        QVERIFY(QTest::qWaitFor([&] { return m_web.requestsTo(kTelegram).size() >= 2; }, 5000));
    }));
    QVERIFY(aberto);
    const QString hoje = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_agora.date(), QStringLiteral("dd/MM ddd"));
    // On screen: the seven orders, their items (266.00) and fees (28.00);
    // by payment mode the cash of the five cash sales, the online payment
    // and the card; the day's row has cash and card only.
    QCOMPARE(pedidos, QStringLiteral("7"));
    QCOMPARE(totalVendas, QStringLiteral("266,00"));
    QCOMPARE(entregas, QStringLiteral("28,00"));
    QCOMPARE(totalPorModo, QStringLiteral("R$ 266,00"));
    std::sort(porModo.begin(), porModo.end());
    QCOMPARE(porModo, (QStringList{QStringLiteral("1=185.00"), QStringLiteral("2=51.00"), QStringLiteral("32=58.00")}));
    QCOMPARE(diario, QStringList{hoje + QStringLiteral("|185.00|51.00|0.00|236.00")});
    // Five calabresas (three by telephone, one each online), the mussarela,
    // five sodas (two at the counter, two from iFood, one from the web shop).
    QCOMPARE(itens, (QStringList{QStringLiteral("PIZZA CALABRESA|Pizza|Grande|5|200,00"),
                                 QStringLiteral("PIZZA MUSSARELA|Pizza|Grande|1|36,00"),
                                 QStringLiteral("REFRIGERANTE COLA|Bebida|Lata|5|30,00")}));
    QCOMPARE(perguntas, (QStringList{QStringLiteral("Procurando diretório para gravar diarios.csv"),
                                     QStringLiteral("Procurando diretório para gravar itensvendidos.csv")}));
    QCOMPARE(caixas, (QStringList{QStringLiteral("O relatório foi enviado para o seu celular!"),
                                  QStringLiteral("Arquivo gravado com sucesso!"),
                                  QStringLiteral("O relatório foi enviado para o seu celular!"),
                                  QStringLiteral("Arquivo gravado com sucesso!")}));

    // In CSV: the daily file and the items file of the day.
    auto arquivo = [&](const QString &nome) {
        QFile f(QDir(pasta).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<sem %1>").arg(nome);
    };
    QCOMPARE(arquivo(QStringLiteral("diarios_1505_1505.csv")),
             QStringLiteral("Resultado de vendas\nPeríodo: 15/05 até 15/05\n\nData;Dinheiro;Cartão;Total\n"
                            "%1;  185.00;   51.00;  236.00\n\nTotal das vendas no período\nTotal Dinheiro: R$; 185.00\n"
                            "Total Cartão: R$; 51.00\nTotal (Período): R$; 236.00\n")
                 .arg(hoje));
    const QString csvItens = arquivo(QStringLiteral("itensvendidos__1505_1505.csv"));
    QVERIFY2(csvItens.startsWith(QStringLiteral("Relatório de itens vendidos no período\nDe 15/05/26 a 15/05/26\n"
                                                "Faturamento: R$266.00\n\nItem;Nome;Tipo;Tamanho;Qtde;Total(R$);%\n")),
             qPrintable(csvItens));
    for (const QString &linha : {QStringLiteral("  1;%1;%2;%3;  5;R$  200.00;75.19%\n")
                                     .arg(QStringLiteral("PIZZA CALABRESA").leftJustified(50),
                                          QStringLiteral("Pizza").leftJustified(15), QStringLiteral("Grande").leftJustified(15)),
                                 QStringLiteral("  2;%1;%2;%3;  1;R$   36.00;13.53%\n")
                                     .arg(QStringLiteral("PIZZA MUSSARELA").leftJustified(50),
                                          QStringLiteral("Pizza").leftJustified(15), QStringLiteral("Grande").leftJustified(15)),
                                 QStringLiteral("  3;%1;%2;%3;  5;R$   30.00;11.28%\n")
                                     .arg(QStringLiteral("REFRIGERANTE COLA").leftJustified(50),
                                          QStringLiteral("Bebida").leftJustified(15), QStringLiteral("Lata").leftJustified(15))})
        QVERIFY2(csvItens.contains(linha), qPrintable(csvItens));

    // By Telegram, to the owner's chat: the revenue by payment mode, then
    // the daily text.
    const auto enviados = m_web.requestsTo(kTelegram);
    QCOMPARE(enviados.size(), 2);
    QStringList textos;
    for (const auto &r : enviados) {
        const QJsonObject corpo = QJsonDocument::fromJson(r.body).object();
        QCOMPARE(corpo.value(QStringLiteral("chat_id")).toVariant().toString(), QStringLiteral("5001"));
        textos << corpo.value(QStringLiteral("text")).toString();
    }
    for (const char *trecho : {"Faturamento\nPeríodo: 15/05 até 15/05\n\nTotal Vendas: R$266.00\nTotal Desconto: R$0.00\n"
                               "Total Entregas: R$28.00\nTaxa de Serviço: R$0.00\nSub-Total: R$294.00\nCancelados: 0 (R$0.00)\n",
                               "Total Faturamento: R$294.00\n\niFood\nPagamento Online: R$58.00\n",
                               "\nPagamentos\nDINHEIRO             R$185.00\nPAGO ONLINE          R$58.00\n"
                               "CARTÃO               R$51.00\n",
                               "Ticket Médio (fone): R$40.00 (3 pedidos)\n", "Média Geral: R$38.00 (7 ocorrências)\n"})
        QVERIFY2(textos.first().contains(QString::fromUtf8(trecho)), qPrintable(textos.first()));
    QCOMPARE(textos.last(),
             QStringLiteral("Resultado de vendas\nPeríodo: 15/05 até 15/05\n\nData|Dinheiro|Cartão|Total\n"
                            "%1 |   185.00 |    51.00 |   236.00\n\nTotal das vendas no período\n"
                            "Total Dinheiro: R$ 185.00\nTotal Cartão: R$ 51.00\nTotal (Período): R$ 236.00\n")
                 .arg(hoje));
    m_web.setReply(kTelegram, json(R"({"status": true})"));
}

void TestE2eLoja::registerClosedSignedAndApproved()
{
    // The night's end: the cashier counts the drawer in the register screen
    // of the sales screen and signs the shift off.
    later(3 * 3600);
    const int turno = scalar(QStringLiteral("select id_fechacaixa from fechamentocaixa where id_usuario=%1").arg(kCaixa));
    QVERIFY(turno > 0);
    QString dinheiro, saldo;
    QStringList caixas;
    QVERIFY(vende([&](Venda *v) {
        MessageRecorder boxes;
        whenModal<Caixa>([&](Caixa *c) {
            dinheiro = text(c, "label_dinheiro");
            // The day's cash sales are in the drawer.
            typeOnKeypad(QStringLiteral("185"));
            child<QPushButton>(c, "pushButton_totaldinheiro")->click();
            saldo = text(c, "label_saldodinheiro");
            boxes.answerSim();
            child<QPushButton>(c, "pushButton_assinaCaixa")->click();
            if (c->isVisible())
                c->close();
        });
        child<QPushButton>(v, "pushButton_caixa")->click();
        caixas = boxes.texts();
    }));
    // Cash: the three deliveries (fee included) and the two counter sales.
    QCOMPARE(dinheiro, QStringLiteral("185,00"));
    QCOMPARE(saldo, QStringLiteral("0,00"));
    QVERIFY2(caixas.contains(QStringLiteral("Confirma a assinatura pelo Caixa?")), qPrintable(caixas.join('|')));
    QVERIFY(!QueryUtility::checkCaixaAberto(kCaixa));
    QCOMPARE(texto(QStringLiteral("select concat(venda_dinheiro, ':', total_dinheiro, ':', id_gerente, ':', aprovado)"
                                  " from fechamentocaixa where id_fechacaixa=%1").arg(turno)),
             QStringLiteral("185.00:185.00:%1:0").arg(kCaixa));

    // The manager, at the cashier's workstation, reviews the signed shift
    // from the sales screen with the manager's password and approves it.
    later(600);
    QStringList revisao;
    bool aprovou = false;
    QVERIFY(vende([&](Venda *v) {
        MessageRecorder boxes;
        whenModal<PassWord>([](PassWord *senha) {
            auto *quem = child<QComboBox>(senha, "comboBox_user");
            quem->setCurrentIndex(quem->findText(QStringLiteral("gerente")));
            child<QLineEdit>(senha, "lineEdit_pass")->setText(QStringLiteral("senha-gerente"));
            child<QPushButton>(senha, "pushButton_ok")->click();
            if (senha->isVisible())
                senha->reject();
        });
        whenModal<Pedidos>([&](Pedidos *r) {
            child<QPushButton>(r, "pushButton_atualizar")->click();
            auto *lista = child<QTableView>(r, "tableView_fechamentodecaixa");
            for (int row = 0; row < lista->model()->rowCount(); ++row)
                if (lista->model()->index(row, 8).data().toInt() == turno) {
                    lista->setCurrentIndex(lista->model()->index(row, 0));
                    QMetaObject::invokeMethod(r, "on_tableView_fechamentodecaixa_clicked",
                                              Q_ARG(QModelIndex, lista->model()->index(row, 0)));
                    boxes.answerSim();
                    child<QPushButton>(r, "pushButton_assinatura")->click();
                    aprovou = true;
                }
            r->close();
        });
        child<QPushButton>(v, "pushButton_aprovaCaixa")->click();
        revisao = boxes.texts();
    }));
    QVERIFY(aprovou);
    QVERIFY2(revisao.contains(QStringLiteral("Confirma a prestação de contas?")), qPrintable(revisao.join('|')));
    QCOMPARE(texto(QStringLiteral("select concat(aprovado, ':', id_aprovador, ':', hor_aprovacao) from fechamentocaixa"
                                  " where id_fechacaixa=%1").arg(turno)),
             QStringLiteral("1:%1:%2").arg(kGerente).arg(m_agora.toSecsSinceEpoch()));
}

void TestE2eLoja::monthsCouponsZippedAndMailed()
{
    QVERIFY(m_pedidoSat > 0);
    const QString cupom = texto(QStringLiteral("select nomearquivo from sat_venda where pedido=%1 order by timestamp"
                                               " limit 1").arg(m_pedidoSat));
    QVERIFY(!cupom.isEmpty());
    // The accountant's address and folder, and the shop's mail account.
    FakeSmtpServer smtp;
    QVERIFY2(smtp.iniciar(), qPrintable(smtp.erro()));
    smtp.trust();
    const QString envio = m_dir.filePath(QStringLiteral("contador"));
    QVERIFY(QDir().mkpath(envio));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DirContador, envio));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::EmailContador, QStringLiteral("contador@escritorio.com.br")));
    InstallSettings::setValue(QStringLiteral("smtp/servidor"), QStringLiteral("127.0.0.1"));
    InstallSettings::setValue(QStringLiteral("smtp/porta"), smtp.porta());
    InstallSettings::setValue(QStringLiteral("smtp/conta"), QStringLiteral("loja@exemplo.com.br"));
    InstallSettings::setValue(QStringLiteral("smtp/senha"), QStringLiteral("senha do e-mail"));
    InstallSettings::setValue(QStringLiteral("smtp/timeoutMs"), 5000);

    // The first main dialog of June sends May's coupons by itself.
    m_agora = QDateTime(QDate(2026, 6, 1), QTime(9, 0));
    relogio();
    bool enviado = false;
    QVERIFY(entra(QStringLiteral("admin"), [&](Principal *p) {
        enviado = QTest::qWaitFor([&] { return !smtp.mensagens().isEmpty(); }, 15000);
        // The client's dialogue ends (and the month is recorded sent) before
        // the dialog goes.
        enviado = enviado && QTest::qWaitFor([] { return Smtp::emCurso() == 0; }, 15000);
        p->close();
    }));
    QVERIFY(enviado);
    QVERIFY(smtp.comandos().contains("RCPT TO:<contador@escritorio.com.br>"));
    const QString zip = envio + QStringLiteral("/05_26_Pizzaria_do_Bairro.zip");
    QVERIFY2(QFile::exists(zip), qPrintable(QDir(envio).entryList().join(' ')));
    QVERIFY2(JlCompress::getFileList(zip).contains(cupom + QStringLiteral(".xml")),
             qPrintable(JlCompress::getFileList(zip).join(' ')));
    const QByteArray mensagem = smtp.mensagens().first();
    QVERIFY(mensagem.contains("05_26_Pizzaria_do_Bairro.zip"));
    QVERIFY(mensagem.contains("rel_05_26.csv"));
    QTRY_COMPARE_WITH_TIMEOUT(scalar(QStringLiteral("select enviado from sat_envio_mensal where mes='2026-05'")), 1, 5000);
}

QTEST_MAIN(TestE2eLoja)
#include "tst_e2eloja.moc"
