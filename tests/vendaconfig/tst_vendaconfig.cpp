// The shop's settings as the sales take them: never from a read that failed
// (a start that could not read them holds the sales until it does, a right
// read as failed is asked of the supervisor, a setting is not written twice
// over a read that failed), and a save at another workstation reaches an
// open sales screen's next sale.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/copiasloja.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "sales/inserirextras.h"
#include "sales/venda.h"
#include "shell/principal.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using TestHelpers::answerPassWord;
using TestHelpers::child;
using TestHelpers::clickKeys;
using TestHelpers::count;
using TestHelpers::HideTable;
using TestHelpers::run;
using TestHelpers::scalar;

using Gravacao = std::function<bool()>;
Q_DECLARE_METATYPE(Gravacao)

namespace {
const QString kHost = QStringLiteral("caixa01");
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
constexpr int kCaixa = 7;
constexpr int kAdmin = 8;
constexpr int kPizza = 1; // the menu entry sold
constexpr int kCliente = 48;
const QString kBloqueada = QStringLiteral("Configurações da loja não lidas: vendas bloqueadas");

template <typename T>
using Modal = EveryModal<T>;

// The config table given way to a stand-in that takes the program's insert
// but not its read (it has no id_config): a writer that inserted after a
// read that failed leaves a row in it.
class ConfigSemLeitura
{
public:
    ConfigSemLeitura()
        : m_ok(run(QStringLiteral("RENAME TABLE config TO config_guardada"))
               && run(QStringLiteral("CREATE TABLE config (tag int, valor varchar(255))")))
    {
    }
    ~ConfigSemLeitura()
    {
        run(QStringLiteral("DROP TABLE IF EXISTS config"));
        run(QStringLiteral("RENAME TABLE config_guardada TO config"));
    }
    ConfigSemLeitura(const ConfigSemLeitura &) = delete;
    ConfigSemLeitura &operator=(const ConfigSemLeitura &) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

void setUser(int id, int tipo, const QString &login)
{
    user_id = id;
    user_tipo = tipo;
    user_logado = login;
    user_nome = login;
}

// A counter sale of one pizza through the real screens, paid in cash: the
// new order's id, 0 when none was recorded.
int vendeBalcao(Venda &v)
{
    const int antes = scalar(QStringLiteral("select coalesce(max(id_pedido), 0) from pedido")).toInt();
    auto *grupos = child<QComboBox>(&v, "comboBox_menu_2");
    grupos->setCurrentIndex(grupos->findData(1));
    QMetaObject::invokeMethod(&v, "on_comboBox_menu_2_activated", Q_ARG(QString, grupos->currentText()));
    auto *view = child<QTableView>(&v, "tableView_cardapio_2");
    QSqlQueryModel *m = v.cardapioModel();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->data(m->index(r, 0)).toInt() == kPizza)
            view->setCurrentIndex(m->index(r, 2));
    whenModal<InserirExtras>([](InserirExtras *x) {
        x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        if (x->isVisible())
            x->reject();
    });
    QMetaObject::invokeMethod(&v, "on_tableView_cardapio_2_doubleClicked", Q_ARG(QModelIndex, view->currentIndex()));
    child<QPushButton>(&v, "pushButton_inseriritem_2")->click();
    whenModal<FechamentoConta>([](FechamentoConta *f) {
        whenModal<Keypad>([](Keypad *k) { clickKeys(k, QStringLiteral("100")); });
        auto *modos = f->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
        modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
        f->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
        if (!f->LeStatusConta())
            f->reject();
    });
    child<QPushButton>(&v, "pushButton_finalizarcompra_2")->click();
    const int depois = scalar(QStringLiteral("select coalesce(max(id_pedido), 0) from pedido")).toInt();
    return depois > antes ? depois : 0;
}

// The print jobs of an order: its customer ticket and, for each further
// copy of the shop's setting, the kitchen's.
int jobsDoPedido(int pedido)
{
    return count(QStringLiteral("select count(*) from fila_impressao where pedido=%1").arg(pedido));
}
} // namespace

class TestVendaConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedStartReadHoldsTheSales_data();
    void refusedStartReadHoldsTheSales();
    void startThatReadsEverythingShowsTheShop();
    void savedSettingReachesAnOpenSalesScreen();
    void unreadRightIsAskedOfTheSupervisor_data();
    void unreadRightIsAskedOfTheSupervisor();
    void failedReadWritesNoSecondRow_data();
    void failedReadWritesNoSecondRow();

private:
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestVendaConfig::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    QDir::setCurrent(m_dir.path());
    Workstation::setHostName(kHost);
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1,1,'PIZZA CALABRESA','calabresa e cebola','2');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',30,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Pizzas',1,3,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1);\n"
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values"
        " (%1,'caixa','Caixa',4,'',1), (%2,'admin','Admin',1,'',1);\n"
        "insert into cliente (id_cliente, nome, fone, celular) values (%3, 'ANA', '3333-1111', '');\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values"
        " (1, 'balcao', 'Balcao', '%4', '127.0.0.1/9100:15', 6);\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) select seq, '%4', 1 from seq_1_to_23;\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1)")
                          .arg(kCaixa)
                          .arg(kAdmin)
                          .arg(kCliente)
                          .arg(kHost)));
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into usuario (username, nome, tipo, password, ativo) values"
                             " ('ger','Gerente',2,:p,1)"));
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY(q.exec());
}

void TestVendaConfig::init()
{
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("config"), QStringLiteral("pedido"),
                        QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("fila_impressao"), QStringLiteral("fechamentocaixa"),
                        QStringLiteral("sat_config"), QStringLiteral("loja")}));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into loja (nome, endereco, numero, fone, config, qte_mesas, imprimecupom, numvias, taxa_servico,"
        " valcouvert, ligacouvert) values ('PIZZARIA BOA', 'Rua A', '10', '1133334444', 2, 10, 1, 3, 10,"
        " '4.00', 1);\n"
        "insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (%1, %2, %2)")
                          .arg(kCaixa)
                          .arg(kNow.toSecsSinceEpoch())));
    Clock::set(kNow);
    hostname = kHost;
    flagentrada = false;
    tipoloja = 0;
    config = 2;
    Qtde_mesas = 0;
    libsat = 0;
    setUser(kCaixa, Role::Caixa, QStringLiteral("caixa"));
}

void TestVendaConfig::cleanup()
{
    Clock::set(QDateTime());
    Utility::setMessageAnswerer(nullptr);
}

// Every part read at the start: the shop's name, not the warning that the
// sales are held (the SAT's switch is read last).
void TestVendaConfig::startThatReadsEverythingShowsTheShop()
{
    MessageRecorder messages;
    setUser(kAdmin, Role::Admin, QStringLiteral("admin"));
    auto p = std::make_unique<Principal>();
    QCOMPARE(CopiasLoja::bloqueioVenda(), QString());
    QCOMPARE(TestHelpers::label(p.get(), "label_nomerestaurante"), QStringLiteral("PIZZARIA BOA"));
    QVERIFY2(!messages.sawText(QStringLiteral("Não foi possível ler ")), qPrintable(messages.texts().join('|')));
}

void TestVendaConfig::refusedStartReadHoldsTheSales_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("oque");
    QTest::newRow("dados da loja") << "loja" << "os dados da loja";
    QTest::newRow("configurações") << "config" << "as configurações da loja";
    QTest::newRow("SAT da estação") << "sat_config" << "a configuração do SAT desta estação";
}

// The start could not read one part of the settings: it says so, the shop's
// copies keep nothing from that read, the sales screen does not open; a
// later look reads it, and the next sale goes with the shop's copies.
void TestVendaConfig::refusedStartReadHoldsTheSales()
{
    QFETCH(QString, tabela);
    QFETCH(QString, oque);
    MessageRecorder messages;
    NumVias = 1;
    NomeRestaurante = QStringLiteral("antes");
    setUser(kAdmin, Role::Admin, QStringLiteral("admin"));

    auto escondida = std::make_unique<HideTable>(tabela);
    QVERIFY(escondida->ok());
    auto p = std::make_unique<Principal>();
    QVERIFY2(messages.sawText(QStringLiteral("Não foi possível ler ") + oque), qPrintable(messages.texts().join('|')));
    QVERIFY(messages.sawText(QStringLiteral("As vendas ficam bloqueadas até que sejam lidos")));
    QCOMPARE(TestHelpers::label(p.get(), "label_nomerestaurante"), kBloqueada);
    if (tabela == QLatin1String("loja")) {
        // Nothing was taken from the read that failed.
        QCOMPARE(NumVias, 1);
        QCOMPARE(NomeRestaurante, QStringLiteral("antes"));
    }
    {
        Modal<Venda> vendas([](Venda *v) { v->close(); });
        messages.clear();
        child<QPushButton>(p.get(), "pushButton_venda")->click();
        QCOMPARE(vendas.count(), 0);
        QVERIFY(messages.titles().contains(QStringLiteral("F1 - Venda")));
        QVERIFY(messages.sawText(oque));
    }
    QVERIFY(CopiasLoja::atual());

    // A look while the table is still refused changes nothing.
    CopiasLoja::atual()->verificar();
    QVERIFY(!CopiasLoja::bloqueioVenda().isEmpty());

    escondida.reset();
    CopiasLoja::atual()->verificar();
    QCOMPARE(CopiasLoja::bloqueioVenda(), QString());
    QCOMPARE(NumVias, 3);
    QCOMPARE(NomeRestaurante, QStringLiteral("PIZZARIA BOA"));
    QCOMPARE(TestHelpers::label(p.get(), "label_nomerestaurante"), QStringLiteral("PIZZARIA BOA"));
    {
        Modal<Venda> vendas([](Venda *v) { v->close(); });
        child<QPushButton>(p.get(), "pushButton_venda")->click();
        QCOMPARE(vendas.count(), 1);
    }
    p.reset();

    // The cashier's next sale prints the shop's copies: its ticket and two
    // kitchen copies for each further copy on both kitchen printers.
    setUser(kCaixa, Role::Caixa, QStringLiteral("caixa"));
    Venda v(nullptr);
    v.show();
    const int pedido = vendeBalcao(v);
    QVERIFY2(pedido != 0, qPrintable(messages.texts().join('|')));
    QCOMPARE(jobsDoPedido(pedido), 1 + 2 * (3 - 1));
}

// Another workstation saves the shop's record and a fiscal setting while
// this one's sales screen is open: within the look's period the open screen
// takes them, without being opened again.
void TestVendaConfig::savedSettingReachesAnOpenSalesScreen()
{
    MessageRecorder messages;
    QVERIFY(m_db.exec(QStringLiteral("update loja set numvias=1")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RegimeTributario, QStringLiteral("1")));
    CopiasLoja copias(nullptr, 50);
    QVERIFY(CopiasLoja::lerRegistro());
    QCOMPARE(NumVias, 1);

    Venda v(nullptr);
    v.show();
    QCoreApplication::processEvents();
    // Read through the screen's own copy of the settings.
    QCOMPARE(QueryUtility::LerConfigLida(ConfigTag::RegimeTributario).valor, QStringLiteral("1"));
    const int primeiro = vendeBalcao(v);
    QVERIFY2(primeiro != 0, qPrintable(messages.texts().join('|')));
    QCOMPARE(jobsDoPedido(primeiro), 1);

    {
        QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("outra_estacao"));
        outra.setHostName(TestDatabase::host());
        outra.setPort(TestDatabase::port());
        outra.setUserName(TestDatabase::user());
        outra.setPassword(TestDatabase::password());
        outra.setDatabaseName(m_db.databaseName());
        QVERIFY(outra.open());
        QSqlQuery q(outra);
        QVERIFY(q.exec(QStringLiteral("update loja set numvias=3, nome='PIZZARIA NOVA', fone='1144445555'")));
        QVERIFY(q.exec(QStringLiteral("update config set valor='3' where tag=%1").arg(ConfigTag::RegimeTributario)));
        outra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));

    QTRY_COMPARE(NumVias, 3);
    QCOMPARE(NomeRestaurante, QStringLiteral("PIZZARIA NOVA"));
    QCOMPARE(foneRestaurante, QStringLiteral("1144445555"));
    QCOMPARE(QueryUtility::LerConfigLida(ConfigTag::RegimeTributario).valor, QStringLiteral("3"));
    const int segundo = vendeBalcao(v);
    QVERIFY2(segundo != 0, qPrintable(messages.texts().join('|')));
    QCOMPARE(jobsDoPedido(segundo), 1 + 2 * (3 - 1));
}

void TestVendaConfig::unreadRightIsAskedOfTheSupervisor_data()
{
    QTest::addColumn<bool>("escondida");
    QTest::addColumn<QString>("tag49");
    QTest::addColumn<QString>("senha"); // the supervisor's answer; empty cancels
    QTest::addColumn<bool>("pediu");
    QTest::addColumn<bool>("aberta");
    QTest::newRow("NAO: sem senha") << false << "NAO" << "" << false << true;
    QTest::newRow("SIM: senha cancelada") << false << "SIM" << "" << true << false;
    QTest::newRow("não lida: senha cancelada") << true << "NAO" << "" << true << false;
    QTest::newRow("não lida: o supervisor autoriza") << true << "NAO" << "g9" << true << true;
}

// A sale on account needs the supervisor when the shop says so, and when
// what the shop says could not be read.
void TestVendaConfig::unreadRightIsAskedOfTheSupervisor()
{
    QFETCH(bool, escondida);
    QFETCH(QString, tag49);
    QFETCH(QString, senha);
    QFETCH(bool, pediu);
    QFETCH(bool, aberta);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::SenhaContaAberta, tag49));
    MessageRecorder messages;
    QSqlQueryModel vazio;
    FechamentoConta f(nullptr);
    f.SetValues(0, &vazio, 0, Money::fromCents(6400), 0, QString(), false);
    bool escolheu = false;
    f.setEscolheCliente([&escolheu](int *cliente, int *endereco, QString *resumo) {
        escolheu = true;
        *cliente = kCliente;
        *endereco = 0;
        *resumo = QStringLiteral("Cliente: ANA\n");
        return true;
    });
    std::unique_ptr<HideTable> semConfig;
    if (escondida) {
        semConfig = std::make_unique<HideTable>(QStringLiteral("config"));
        QVERIFY(semConfig->ok());
    }
    {
        Modal<PassWord> prompt(
            [senha](PassWord *d) { answerPassWord(d, senha.isEmpty() ? QString() : QStringLiteral("ger"), senha); });
        child<QPushButton>(&f, "pushButton_aberto")->click();
        QCOMPARE(prompt.count() > 0, pediu);
    }
    semConfig.reset();
    QCOMPARE(escolheu, aberta);
    QCOMPARE(f.LerContaAberto(), aberta);
    QCOMPARE(messages.sawText(QStringLiteral("Senha Incorreta")), !aberta);
}

void TestVendaConfig::failedReadWritesNoSecondRow_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<Gravacao>("primeira");
    QTest::addColumn<Gravacao>("segunda");
    QTest::newRow("GravarConfig") << int(ConfigTag::SenhaContaAberta)
                                  << Gravacao([] { return QueryUtility::GravarConfig(ConfigTag::SenhaContaAberta,
                                                                                     QStringLiteral("NAO")); })
                                  << Gravacao([] { return QueryUtility::GravarConfig(ConfigTag::SenhaContaAberta,
                                                                                     QStringLiteral("SIM")); });
    QTest::newRow("GravarTabDefault") << int(ConfigTag::TabDefault)
                                      << Gravacao([] { return QueryUtility::GravarTabDefault(2, kHost); })
                                      << Gravacao([] { return QueryUtility::GravarTabDefault(0, kHost); });
}

// A setting is written over its row, or a row is added when the server said
// it has none; a read that failed adds none.
void TestVendaConfig::failedReadWritesNoSecondRow()
{
    QFETCH(int, tag);
    QFETCH(Gravacao, primeira);
    QFETCH(Gravacao, segunda);
    QVERIFY(primeira());
    const QString guardado = scalar(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString();
    {
        ConfigSemLeitura semLeitura;
        QVERIFY(semLeitura.ok());
        QVERIFY(!segunda());
        QCOMPARE(count(QStringLiteral("select count(*) from config")), 0);
    }
    QCOMPARE(count(QStringLiteral("select count(*) from config where tag=%1").arg(tag)), 1);
    QCOMPARE(scalar(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString(), guardado);
    QVERIFY(segunda());
    QCOMPARE(count(QStringLiteral("select count(*) from config where tag=%1").arg(tag)), 1);
    QVERIFY(scalar(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString() != guardado);
}

QTEST_MAIN(TestVendaConfig)
#include "tst_vendaconfig.moc"
