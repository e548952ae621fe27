// The sales screen's customer side and status tick on the private MariaDB:
// the customer card of telephone, consignment and credit sales read through
// the real customer dialog, the change-customer and history buttons, the
// cart item edit, the tick's labels and tray balloons, the iFood switch
// against a fake iFood, the web-shop switch, the iFood item check and the
// exit that "Fechar Sistema" asks for.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "customers/cliente.h"
#include "customers/historico.h"
#include "online/serviceapi.h"
#include "sales/inserirextras.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/screenhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::scalar;

namespace {
// Name this run goes by: Workstation, the hostname global, ifood_hostname and the cart rows
// written below share it, so the rows count as this workstation's own.
const QString kHost = QStringLiteral("caixa01");
// A Tuesday, at a second that is no multiple of 20 or 30.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0, 7));
// These ids are repeated as literals in the SQL of initTestCase (user 7, customers 49 and 50), so
// a change here has to be made there too.
constexpr int kCaixa = 7;
constexpr int kMaria = 49;
constexpr int kJoao = 50;

// The status defaults to 200. init passes 404 for the server's default reply, and ifoodSwitch
// passes each row's own status.
FakeHttpServer::Reply json(const QByteArray &body, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}

// Picks the customer found by the text in the open customer dialog and
// confirms the address shown; with an empty text it closes without a choice.
void escolheCliente(const QString &texto)
{
    // Has to be called before the action that opens the dialog, because a modal dialog holds up
    // its caller until it closes. The text is captured by value since the callback runs after this
    // function has returned.
    whenModal<Cliente>([texto](Cliente *d) {
        if (texto.isEmpty()) {
            d->close();
            return;
        }
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(texto);
        QMetaObject::invokeMethod(d, "SearchData");
        QMetaObject::invokeMethod(d, "SearchData");
        d->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
    });
}

// Chooses a sale mode by its visible text. setCurrentIndex does not emit activated(), which Qt
// keeps for a choice made by the user, so the slot is invoked by name afterwards with the same
// row.
void atendimento(Venda &v, const QString &modo)
{
    auto *combo = child<QComboBox>(&v, "comboBox_atendimento");
    const int row = combo->findText(modo);
    // A failed check leaves just this helper, and the calling test goes on. The text is passed as
    // the message so the log tells which mode the combo box lacked.
    QVERIFY2(row >= 0, qPrintable(modo));
    combo->setCurrentIndex(row);
    QMetaObject::invokeMethod(&v, "on_comboBox_atendimento_activated", Q_ARG(int, row));
}

QString texto(Venda &v, const char *name)
{
    return child<QLabel>(&v, name)->text();
}

// Runs one status tick at once, so a test sets the clock and the globals first and then sees the
// result without waiting for the screen's timer. invokeMethod returns false when no such slot
// exists, which fails the check.
void tick(Venda &v)
{
    QVERIFY(QMetaObject::invokeMethod(&v, "SearchItem"));
}

// Writes an order straight into pedido and returns its new id, or 0 when the insert fails. The
// total goes in as text with a decimal point, such as "30.5", and horario is in seconds since the
// epoch.
int addOrder(int idCliente, const QString &total, int pagamento, qint64 horario)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido (status, total, id_cliente, pagamento, horario, user_entrada)"
                             " values (16, :t, :c, :p, :h, 'caixa')"));
    q.bindValue(QStringLiteral(":t"), total);
    q.bindValue(QStringLiteral(":c"), idCliente);
    q.bindValue(QStringLiteral(":p"), pagamento);
    q.bindValue(QStringLiteral(":h"), horario);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// Records the tray balloons while it lives.
struct Bandeja {
    // One entry for each balloon, in order of arrival, as "title|text". Tests clear it between
    // steps so that a comparison covers the last tick alone.
    QStringList vistos;
    Bandeja()
    {
        // The listener keeps a pointer to this object, so the destructor has to put an empty one
        // in its place before the list goes away. A copy of the object would not be the one that
        // gets the balloons.
        Utility::setTrayListener([this](const QString &t, const QString &m) { vistos << t + QLatin1Char('|') + m; });
    }
    ~Bandeja() { Utility::setTrayListener({}); }
};
} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around
// every test and every data row. A slot ending in _data supplies the rows for the test of the same
// name. The screen takes much of its state from global variables, so each test starts from the
// values set in init, changes a few, and then builds its own Venda.
class TestVendaAtendimento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void telephoneSalePicksTheCustomerAndFee();
    void cardClosedGoesBackToTheCounter();
    void changeCustomer();
    void consignmentAndCreditChecks_data();
    void consignmentAndCreditChecks();
    void customerHistory();
    void cartEditFindsTheLinesOwnItem();

    void trayBalloonPeriod_data();
    void trayBalloonPeriod();
    void tickStatusLabels_data();
    void tickStatusLabels();
    void tickBalloonsAndPrintServer();
    void printServerLabelTellsItsPort_data();
    void printServerLabelTellsItsPort();
    void tickWebShopSwitchOnceAMinute();
    void ifoodItemCheckOncePerScreen();

    void ifoodSwitch_data();
    void ifoodSwitch();
    void ifoodSwitchWithoutIfood();
    void webShopSwitch();

    // Last: it runs the application's own loop to its end.
    void exitAfterTheNotice();

private:
    // Opened and seeded once for the whole class. init empties the tables that tests write to,
    // while customers, addresses and the menu stay as seeded.
    TestDatabase m_db;
    // Holds gestao.ini for this run, and is removed with its contents when the object is
    // destroyed.
    QTemporaryDir m_dir;
    // One server plays both iFood and the web shop. Its record of requests is cleared before each
    // test, so request counts start at zero.
    FakeHttpServer m_server;
};

void TestVendaAtendimento::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the settings file at the temporary directory. This comes before the first
    // InstallSettings call below, so the values written here are not meant for the machine's own
    // file.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // The cost of PBKDF2 grows with its iteration count, so a low count keeps password hashing
    // quick in the test run.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    Workstation::setHostName(kHost);
    // Bounds the wait for a reply to two seconds, so a request that gets no answer does not hang
    // the run.
    ServiceApi::setTimeoutMs(2000);
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave");
    // The bases differ in their path prefix (none, /prj, /p and /m), so the one server can tell by
    // the path which service was called. ifoodSwitch looks for requests under /p, and
    // exitAfterTheNotice looks for a path without a prefix.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 2000);
    // The ids link the rows that later checks depend on. Maria's address 81 lies in neighbourhood
    // 11, whose delivery fee is 7; Joao's address 82 lies in neighbourhood 10, with a fee of 5.
    // Menu entry 1 leads through price 1 to CALABRESA at 40, and entry 2 through price 2 to
    // MUSSARELA at 50. The rows are inserted once, so a test that alters them would change what
    // the later tests see.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values (7,'caixa','Caixa',4,1);\n"
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values (100,'SAO PAULO','São Paulo','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values"
        " (10,'SP',100,'CENTRO'),(11,'SP',100,'MOOCA');\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (10,100,5,1),(11,100,7,1);\n"
        "insert into loja (nome, endereco, numero, bairro, cidade, estado, facebook, coord) values"
        " ('PIZZARIA', 'RUA DA LOJA', '10', 'CENTRO', 'SAO PAULO', 'SP', '', ' ');\n"
        "insert into cliente (id_cliente, nome, fone, celular, obscliente) values"
        " (49, 'Maria', '-', '9999-1212', 'portao azul'), (50, 'Joao', '3333-1111', '-', '');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, bairro, bai_nu_sequencial,"
        " log_nu_sequencial, cep) values (81, 49, 'RUA DA MOOCA', '10', 'TORRE A', 'MOOCA', 11, 502, '03100000'),"
        " (82, 50, 'RUA AUGUSTA', '5', '', 'CENTRO', 10, 500, '01000000');\n"
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1,1,'CALABRESA','','2'),(2,1,'MUSSARELA','','2');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel) values"
        " (1,1,1,'101',40,1,127,1,0),(2,2,1,'102',50,1,127,1,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Pizzas',1,2,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2)")));
}

void TestVendaAtendimento::cleanupTestCase()
{
    // These values belong to the whole process, so what initTestCase set is taken back here.
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
    Workstation::setHostName(QString());
}

void TestVendaAtendimento::init()
{
    // Clears the tables filled by the tests or by the screen. config is among them because a
    // leftover tag 12 or 69 would change the iFood tests.
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("parcelamento"),
                        QStringLiteral("cart"), QStringLiteral("config"), QStringLiteral("auditoria")}));
    m_server.clearRequests();
    m_server.setHandler(nullptr);
    // A path without a reply of its own gets 404, so an unplanned request is not taken for a
    // success.
    m_server.setDefaultReply(json("{}", 404));
    // The tests work on this fixed time. Those that need another second set the clock again, and
    // no real time has to pass.
    Clock::set(kNow);
    // From here on the globals go back to a plain state: a cashier at the counter, iFood and web
    // shop off, no errors. A test that changes a global not listed here has to restore it itself,
    // as printServerLabelTellsItsPort does.
    hostname = kHost;
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    tipoloja = 0;
    consignacao = false;
    config = 4;
    Qtde_mesas = 0;
    libsat = 0;
    ifood_ativo = false;
    ifood_alarme = false;
    ifood_error = 0;
    // This workstation is the one that serves iFood by default. tickBalloonsAndPrintServer changes
    // the name to see the screen of another workstation.
    ifood_hostname = kHost;
    ifood_merchantid = QStringLiteral("loja-pos");
    ifood_disponivel = QStringLiteral("AVAILABLE");
    ifoodVersao = QStringLiteral("3");
    ifood_expira = 0;
    iFood_token.clear();
    ifoodStatus = true;
    ifoodPooling = QDateTime();
    Moxaro_ID = 0;
    MoxaroAtivo = false;
    MoxaroOnline = false;
    Moxaro_Status = 0;
    moxaroHost.clear();
    localOnly = false;
    MX_error = 0;
    errorcode = 0;
    printerNameError.clear();
    errorClient = false;
}

void TestVendaAtendimento::cleanup()
{
    // Takes back the fixed time, whichever one the test set last.
    Clock::set(QDateTime());
}

// ---------------------------------------------------------------- customer card

void TestVendaAtendimento::telephoneSalePicksTheCustomerAndFee()
{
    // One cash and one card order, both in the customer's sales total: 30.5 + 12 gives the "R$
    // 42,50" checked below. They are in the table before the customer is chosen, since the card is
    // filled at that moment.
    addOrder(kMaria, QStringLiteral("30.5"), Pagto::Dinheiro, kNow.toSecsSinceEpoch());
    addOrder(kMaria, QStringLiteral("12"), Pagto::Cartao, kNow.toSecsSinceEpoch());
    MessageRecorder messages;
    Venda v(nullptr);
    QVERIFY(child<QComboBox>(&v, "comboBox_atendimento")->isEnabled());
    QVERIFY(!child<QPushButton>(&v, "pushButton_alterarcadastro")->isEnabled());
    // Sets up the answer to the dialog that the next line opens.
    escolheCliente(QStringLiteral("MARIA"));
    atendimento(v, QStringLiteral("Telefone"));

    // The mode codes used in these tests are 0 for telephone, 1 for the counter, 3 for consignment
    // and 4 for credit.
    QCOMPARE(v.modoAtendimento(), 0);
    QCOMPARE(v.idCliente(), kMaria);
    QCOMPARE(v.idEndereco(), 81);
    // The fee comes from the neighbourhood of the chosen address: address 81 is in MOOCA, whose
    // entrega row holds 7.
    QCOMPARE(v.taxaEntrega(), money(7.0f));
    QCOMPARE(texto(v, "label_nomecliente_3"), QStringLiteral("MARIA"));
    QCOMPARE(texto(v, "label_celularcliente_3"), QStringLiteral("9999-1212"));
    QCOMPARE(texto(v, "label_fonecliente_3"), QStringLiteral("-"));
    QCOMPARE(texto(v, "label_obscliente"), QStringLiteral("portao azul"));
    // Street and number are joined with a comma, and the building goes to a label of its own.
    QCOMPARE(texto(v, "label_ruacliente_3"), QStringLiteral("RUA DA MOOCA, 10"));
    QCOMPARE(texto(v, "label_bairrocliente_3"), QStringLiteral("MOOCA"));
    QCOMPARE(texto(v, "label_condominiocliente"), QStringLiteral("TORRE A"));
    QCOMPARE(texto(v, "label_totalpedidos_2"), QStringLiteral("Vendas: R$ 42,50"));
    QCOMPARE(texto(v, "label_valorentrega_2"), QStringLiteral("7,00"));
    // The cart is empty, so the total is the delivery fee alone.
    QCOMPARE(texto(v, "label_total_2"), QStringLiteral("7,00"));
    QVERIFY(!child<QPushButton>(&v, "pushButton_historico")->isHidden());
    QVERIFY(child<QPushButton>(&v, "pushButton_alterarcadastro")->isEnabled());

    // Collected at the counter: the fee comes back as a discount.
    auto *retirar = child<QCheckBox>(&v, "checkBox_retirarBalcao");
    QVERIFY(retirar->isEnabled());
    retirar->click();
    // The fee is not removed but offset: 7,00 of fee less 7,00 of discount leaves a total of 0,00.
    QCOMPARE(texto(v, "label_desconto"), QStringLiteral("7,00"));
    QCOMPARE(texto(v, "label_total_2"), QStringLiteral("0,00"));
    QCOMPARE(messages.count(), 0);

    // Back to the counter: nobody.
    atendimento(v, QStringLiteral("Balcão"));
    // The return to the counter has to clear the customer, the fee and the address labels
    // together; otherwise the next counter sale would show or charge Maria's delivery.
    QCOMPARE(v.idCliente(), 0);
    QCOMPARE(v.taxaEntrega(), money(0.0f));
    QCOMPARE(texto(v, "label_nomecliente_3"), QStringLiteral("Balcão"));
    QVERIFY(texto(v, "label_ruacliente_3").isEmpty());
    QVERIFY(texto(v, "label_celularcliente_3").isEmpty());
    QVERIFY(child<QPushButton>(&v, "pushButton_historico")->isHidden());
    QVERIFY(!child<QPushButton>(&v, "pushButton_alterarcadastro")->isEnabled());
}

void TestVendaAtendimento::cardClosedGoesBackToTheCounter()
{
    MessageRecorder messages;
    Venda v(nullptr);
    escolheCliente(QString());
    atendimento(v, QStringLiteral("Telefone"));
    // The combo box was already on "Telefone" when the dialog closed without a choice. Both the
    // mode and the shown text have to return to the counter, or the screen would show a telephone
    // sale without a customer.
    QCOMPARE(v.modoAtendimento(), 1);
    QCOMPARE(child<QComboBox>(&v, "comboBox_atendimento")->currentText(), QStringLiteral("Balcão"));
    QCOMPARE(texto(v, "label_nomecliente_3"), QStringLiteral("Balcão"));
    QCOMPARE(v.idEndereco(), 0);
    QVERIFY(child<QPushButton>(&v, "pushButton_historico")->isHidden());
    QCOMPARE(messages.count(), 0);
}

void TestVendaAtendimento::changeCustomer()
{
    MessageRecorder messages;
    Venda v(nullptr);
    escolheCliente(QStringLiteral("MARIA"));
    atendimento(v, QStringLiteral("Telefone"));
    auto *alterar = child<QPushButton>(&v, "pushButton_alterarcadastro");

    // Closed without confirming: the sale keeps its customer, shown again.
    child<QLabel>(&v, "label_ruacliente_3")->clear();
    escolheCliente(QString());
    alterar->click();
    QCOMPARE(v.idCliente(), kMaria);
    QCOMPARE(v.taxaEntrega(), money(7.0f));
    QCOMPARE(texto(v, "label_ruacliente_3"), QStringLiteral("RUA DA MOOCA, 10"));

    // Another customer: another address and fee.
    escolheCliente(QStringLiteral("JOAO"));
    alterar->click();
    QCOMPARE(v.idCliente(), kJoao);
    QCOMPARE(v.idEndereco(), 82);
    QCOMPARE(texto(v, "label_nomecliente_3"), QStringLiteral("JOAO"));
    QCOMPARE(texto(v, "label_ruacliente_3"), QStringLiteral("RUA AUGUSTA, 5"));
    // Joao's address has no building, so Maria's "TORRE A" must not stay on the card.
    QVERIFY(texto(v, "label_condominiocliente").isEmpty());
    QCOMPARE(texto(v, "label_valorentrega_2"), QStringLiteral("5,00"));
    QCOMPARE(v.modoAtendimento(), 0);
    QCOMPARE(messages.count(), 0);
}

// consignados and parcelas choose which open debts the test creates. modoFinal and cliente tell
// how the sale ends: 1 and 0 mean that it was refused and fell back to the counter without a
// customer.
void TestVendaAtendimento::consignmentAndCreditChecks_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("consignados");
    QTest::addColumn<bool>("parcelas");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("modoFinal");
    QTest::addColumn<int>("cliente");
    // Of the two open consignments, 100 and 50, the message names the older one's 100 and not the
    // sum of 150. New credit is refused outright.
    QTest::newRow("credit with two open consignments")
        << "Crediário" << true << false << "Consignado aberto"
        << "Esta ficha já possui um consignado aberto no valor de R$100,00.\n\nNão é permitido a abertura de novo crediário"
        << 1 << 0;
    // A further consignment is allowed, so the same debts give a notice and the sale stays in mode
    // 3 with Maria. The parts are joined into one message by blank lines.
    QTest::newRow("consignment with open consignments and instalments")
        << "Consignação" << true << true << "Consignado aberto"
        << "Esta ficha já possui um consignado aberto no valor de R$100,00\n\n"
           "Esta ficha possui um total de R$30,00 em parcelas abertas.\n\n"
           "Esta ficha possui um total de R$10,00 em parcelas atrasadas."
        << 3 << kMaria;
    // Without a consignment the first part is missing, and the text begins with its two line
    // breaks. The title changes as well.
    QTest::newRow("consignment with instalments only")
        << "Consignação" << false << true << "Novo Crediário"
        << "\n\nEsta ficha já possui um total de R$30,00 em parcelas abertas.\n\n"
           "Esta ficha possui um total de R$10,00 em parcelas atrasadas."
        << 3 << kMaria;
    // Empty title and message mean that no notice is expected at all.
    QTest::newRow("credit with nothing open") << "Crediário" << false << false << "" << "" << 4 << kMaria;
}

void TestVendaAtendimento::consignmentAndCreditChecks()
{
    QFETCH(QString, modo);
    QFETCH(bool, consignados);
    QFETCH(bool, parcelas);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);
    QFETCH(int, modoFinal);
    QFETCH(int, cliente);
    // init leaves both of these off. They are turned on before the screen is built, for the
    // consignment and credit modes.
    tipoloja = 1;
    consignacao = true;
    int antigo = 0;
    if (consignados) {
        // The order of 20 days ago is the older one, so its id is kept to compare with
        // idConsignado below. The order of two days ago must not be picked in its place.
        antigo = addOrder(kMaria, QStringLiteral("100"), Pagto::Consignado, kNow.addDays(-20).toSecsSinceEpoch());
        addOrder(kMaria, QStringLiteral("50"), Pagto::Consignado, kNow.addDays(-2).toSecsSinceEpoch());
    }
    if (parcelas) {
        const int venda = addOrder(kMaria, QStringLiteral("40"), Pagto::Carne, kNow.addDays(-40).toSecsSinceEpoch());
        // An order of 40 in three instalments: 10 already paid, 10 due yesterday and 20 due in ten
        // days. The unpaid ones add up to 30, of which 10 is overdue, as the messages say. %1
        // stands three times and one arg() call fills all three, so the calls must follow the
        // order of the markers.
        QVERIFY(m_db.exec(QStringLiteral(
            "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago) values"
            " (49, %1, 1, 10, %2, 1), (49, %1, 2, 10, %3, 0), (49, %1, 3, 20, %4, 0)")
                              .arg(venda)
                              .arg(kNow.addDays(-30).toSecsSinceEpoch())
                              .arg(QDateTime(kNow.date().addDays(-1), QTime(12, 0)).toSecsSinceEpoch())
                              .arg(kNow.addDays(10).toSecsSinceEpoch())));
    }
    MessageRecorder messages;
    Venda v(nullptr);
    escolheCliente(QStringLiteral("MARIA"));
    atendimento(v, modo);
    // The whole lists are compared, so a second notice would fail the test just as a missing one
    // would.
    QCOMPARE(messages.titles(), titulo.isEmpty() ? QStringList() : QStringList{titulo});
    QCOMPARE(messages.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // The notice has the critical icon even in the rows where the sale goes on.
    if (!titulo.isEmpty())
        QCOMPARE(messages.messages().first().icon, QMessageBox::Critical);
    QCOMPARE(v.modoAtendimento(), modoFinal);
    QCOMPARE(v.idCliente(), cliente);
    // A consignment sale goes on with the customer's oldest open consignment.
    QCOMPARE(v.idConsignado(), modoFinal == 3 ? antigo : 0);
    if (modoFinal == 4) {
        // In a credit sale this label shows the open instalments in place of the past sales. The
        // total is 0,00 because this row creates none.
        QCOMPARE(texto(v, "label_totalpedidos_2"), QStringLiteral("Parcelas abertas: R$ 0,00"));
        QVERIFY(!child<QCheckBox>(&v, "checkBox_imprimircupom")->isEnabled());
    }
}

void TestVendaAtendimento::customerHistory()
{
    // The orders lie on each side of the two filters: 13 months ago is outside both, 8 months ago
    // is within twelve but not six, and 2 months ago is within both. Joao's order would fit both
    // by its date, so it shows that the list is kept to the chosen customer.
    addOrder(kMaria, QStringLiteral("99"), Pagto::Dinheiro, kNow.addMonths(-13).toSecsSinceEpoch());
    const int antigo = addOrder(kMaria, QStringLiteral("45.5"), Pagto::Dinheiro, kNow.addMonths(-8).toSecsSinceEpoch());
    const int recente = addOrder(kMaria, QStringLiteral("30"), Pagto::Dinheiro, kNow.addMonths(-2).toSecsSinceEpoch());
    addOrder(kJoao, QStringLiteral("20"), Pagto::Dinheiro, kNow.addMonths(-1).toSecsSinceEpoch());
    // Two half pizzas share hora 100, and fracao '2' makes them appear as "1/2". The last line is
    // whole: two at 10.5 show as 21.00. The older order gets no detail lines.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao) values"
        " (%1, 1, 100, 1, '', 40, '2'), (%1, 2, 100, 1, 'bem assada', 50, '2'), (%1, 1, 101, 2, '', 10.5, '1')")
                          .arg(recente)));

    MessageRecorder messages;
    Venda v(nullptr);
    escolheCliente(QStringLiteral("MARIA"));
    atendimento(v, QStringLiteral("Telefone"));
    auto *historico = child<QPushButton>(&v, "pushButton_historico");
    QVERIFY(historico->isEnabled());
    // The callback fills these lists by reference. That holds because the click below does not
    // return until the dialog has closed, and the lists are checked after it.
    QList<int> seis, doze;
    QStringList descricoes, precos;
    // A QCOMPARE that fails in here leaves just the callback, before it reaches h->close().
    whenModal<Historico>([&](Historico *h) {
        QCOMPARE(h->windowTitle(), QStringLiteral("Histórico Cliente "));
        auto *pedidos = h->findChild<QTableView *>(QStringLiteral("tableView_pedidos"));
        // Reads the order ids from column 0, asking the view for its model on each call, so the
        // same function serves before and after the filter changes.
        auto ids = [pedidos]() {
            QList<int> out;
            for (int r = 0; r < pedidos->model()->rowCount(); ++r)
                out << pedidos->model()->index(r, 0).data().toInt();
            return out;
        };
        QVERIFY(h->findChild<QRadioButton *>(QStringLiteral("radioButton_6meses"))->isChecked());
        seis = ids();
        QVERIFY(!pedidos->isColumnHidden(5));
        QVERIFY(pedidos->isColumnHidden(1));
        h->findChild<QRadioButton *>(QStringLiteral("radioButton_12meses"))->click();
        doze = ids();
        // The older order in row 1 is clicked first and the recent one in row 0 last. The details
        // then have to be those of the last click, and lines kept from an earlier click would show
        // up as a difference.
        QMetaObject::invokeMethod(h, "on_tableView_pedidos_clicked", Q_ARG(QModelIndex, pedidos->model()->index(1, 0)));
        QMetaObject::invokeMethod(h, "on_tableView_pedidos_clicked", Q_ARG(QModelIndex, pedidos->model()->index(0, 0)));
        QAbstractItemModel *linhas = h->findChild<QTableView *>(QStringLiteral("tableView_detalhes"))->model();
        descricoes = TestHelpers::modelColumn(*linhas, 1);
        precos = TestHelpers::modelColumn(*linhas, 5);
        h->close();
    });
    historico->click();
    QCOMPARE(seis, QList<int>{recente});
    // The newest order comes first, which is also why row 0 above is the recent one.
    QCOMPARE(doze, (QList<int>{recente, antigo}));
    QCOMPARE(descricoes, (QStringList{"1/2 CALABRESA", "1/2 MUSSARELA", "CALABRESA"}));
    QCOMPARE(precos, (QStringList{"40.00", "50.00", "21.00"}));
}

void TestVendaAtendimento::cartEditFindsTheLinesOwnItem()
{
    // Two items put in the cart in the same second, and a weighed line.
    const qint64 hora = kNow.toSecsSinceEpoch();
    MessageRecorder messages;
    Venda v(nullptr);
    // The screen starts with an empty cart.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cart (id_cart, id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora, preco, hostname,"
        " vendafrac, chave_item) values"
        " (501, 7, 0, 0, 1, 1, 'primeira', %1, 40, '%2', 1, 501),"
        " (502, 7, 0, 0, 2, 1, 'segunda', %1, 50, '%2', 1, 502),"
        " (503, 7, 0, 0, 2, 0.35, 'pesada', %1, 50, '%2', 0, 503)")
                          .arg(hora)
                          .arg(kHost)));
    auto *carrinho = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    // The rows went into the table after the screen was built, so they have to be read into its
    // cart model and then drawn in the table by showcart.
    QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
    v.showcart(carrinho);
    int linha = -1, pesada = -1;
    for (int r = 0; r < v.cartModel()->rowCount(); ++r) {
        // Column 8 of the cart model holds the note. Rows are found by their note because the
        // order in which the cart is read is not taken for granted.
        const QString obs = v.cartModel()->data(v.cartModel()->index(r, 8)).toString();
        if (obs == QLatin1String("segunda"))
            linha = r;
        if (obs == QLatin1String("pesada"))
            pesada = r;
    }
    // If either row were missing, its -1 would give an invalid index in the calls below.
    QVERIFY(linha >= 0 && pesada >= 0);

    QStringList notas;
    whenModal<InserirExtras>([&notas](InserirExtras *d) {
        auto *t = d->findChild<QTableWidget *>(QStringLiteral("tableWidget_item"));
        // Column 11 of the dialog's table holds the note, and a cell without an item counts as
        // empty text. Cancelling afterwards has to leave the cart at three rows.
        for (int r = 0; r < t->rowCount(); ++r)
            notas << (t->item(r, 11) ? t->item(r, 11)->text() : QString());
        d->findChild<QPushButton *>(QStringLiteral("pushButton_cancelar"))->click();
    });
    // The row number found in the cart model is used as a row of the table, so both must keep
    // their lines in the same order.
    QMetaObject::invokeMethod(&v, "on_tableWidget_carrinho_2_doubleClicked",
                              Q_ARG(QModelIndex, carrinho->model()->index(linha, 2)));
    // Exactly one line may be loaded. "primeira" here would mean that the line was looked up by
    // its time.
    QCOMPARE(notas, QStringList{QStringLiteral("segunda")});
    QCOMPARE(carrinho->rowCount(), 3);
    QCOMPARE(messages.count(), 0);

    // A weighed line is not edited.
    QMetaObject::invokeMethod(&v, "on_tableWidget_carrinho_2_doubleClicked",
                              Q_ARG(QModelIndex, carrinho->model()->index(pesada, 2)));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Item com venda fracionada/variável não permite edição")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Editar item")});
}

// ---------------------------------------------------------------- the tick

void TestVendaAtendimento::trayBalloonPeriod_data()
{
    // A balloon shows when the second of the minute is a multiple of the period: 40 is a multiple
    // of 20 and shows, while 30 leaves a remainder of 10 and does not. A period of 0 shows
    // nothing, even at second 0.
    QTest::addColumn<int>("segundo");
    QTest::addColumn<int>("periodo");
    QTest::addColumn<bool>("mostra");
    QTest::newRow("0 s, every 20") << 0 << 20 << true;
    QTest::newRow("20 s, every 20") << 20 << 20 << true;
    QTest::newRow("40 s, every 20") << 40 << 20 << true;
    QTest::newRow("30 s, every 20") << 30 << 20 << false;
    QTest::newRow("21 s, every 20") << 21 << 20 << false;
    QTest::newRow("30 s, every 30") << 30 << 30 << true;
    QTest::newRow("40 s, every 30") << 40 << 30 << false;
    QTest::newRow("no period") << 0 << 0 << false;
}

void TestVendaAtendimento::trayBalloonPeriod()
{
    QFETCH(int, segundo);
    QFETCH(int, periodo);
    QFETCH(bool, mostra);
    // Minute 5 is arbitrary, since the second is what counts.
    Clock::set(QDateTime(kNow.date(), QTime(12, 5, segundo)));
    Bandeja bandeja;
    Utility::sysTrayIcon(nullptr, QStringLiteral("Título"), QStringLiteral("Texto"), periodo);
    QCOMPARE(bandeja.vistos, mostra ? QStringList{QStringLiteral("Título|Texto")} : QStringList());
}

void TestVendaAtendimento::tickStatusLabels_data()
{
    QTest::addColumn<int>("erroImpressao");
    QTest::addColumn<int>("erroMoxaro");
    QTest::addColumn<int>("erroIfood");
    QTest::addColumn<QString>("mensagem");
    // When several errors stand together, one message wins: iFood before the web shop, and the web
    // shop before the printer. An iFood error code of 4 is shown as a web shop error, while 2 is
    // iFood's own.
    QTest::newRow("all well") << 0 << 0 << 0 << "";
    QTest::newRow("a printer") << 1 << 0 << 0 << "COZINHA: Impressora Desligada!!!";
    QTest::newRow("the web shop") << 1 << 3 << 0 << "ERRO MOXARO!!!";
    QTest::newRow("a web shop order's item") << 0 << 0 << 4 << "ERRO MOXARO!!!";
    QTest::newRow("iFood") << 1 << 3 << 2 << "ERRO IFOOD!!!";
}

void TestVendaAtendimento::tickStatusLabels()
{
    QFETCH(int, erroImpressao);
    QFETCH(int, erroMoxaro);
    QFETCH(int, erroIfood);
    QFETCH(QString, mensagem);
    MessageRecorder messages;
    Venda v(nullptr);
    // Set after the screen is built, so the label can get its text from the tick and not from the
    // constructor.
    errorcode = erroImpressao;
    printerNameError = QStringLiteral("COZINHA");
    MX_error = erroMoxaro;
    ifood_error = erroIfood;
    tick(v);
    auto *erro = child<QLabel>(&v, "label_msgerror");
    QCOMPARE(erro->text(), mensagem);
    // An empty message goes with the green style, any other text with the red one.
    QCOMPARE(erro->styleSheet(), mensagem.isEmpty() ? QStringLiteral("QLabel { background-color : green; color : black; }")
                                                    : QStringLiteral("QLabel { background-color : red; color : blue; }"));
}

void TestVendaAtendimento::printServerLabelTellsItsPort_data()
{
    QTest::addColumn<int>("porta");
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("estilo");
    const QString verde = QStringLiteral("QLabel{ background-color: green }");
    const QString vermelho = QStringLiteral("QLabel{ background-color: red }");
    // The colour follows serverActive and the text follows the port. With the same port 9100 the
    // label is therefore green when listening and red when the port is taken.
    QTest::newRow("listening") << 9100 << true << "Servidor de Impressão: porta 9100" << verde;
    QTest::newRow("port in use") << 9100 << false << "Servidor de Impressão: porta 9100" << vermelho;
    // No port of its own: the server did not listen at all.
    QTest::newRow("no port") << 0 << false << "Servidor de Impressão: sem porta cadastrada" << vermelho;
}

void TestVendaAtendimento::printServerLabelTellsItsPort()
{
    QFETCH(int, porta);
    QFETCH(bool, ativo);
    QFETCH(QString, texto);
    QFETCH(QString, estilo);
    // These three are set before the screen is built, because the label is checked without any
    // tick.
    modoSpooler = 3;
    portaServer = porta;
    serverActive = ativo;
    MessageRecorder messages;
    {
        // The inner block destroys the screen before the globals are put back.
        Venda v(nullptr);
        QCOMPARE(child<QLabel>(&v, "label_tcpserver")->text(), texto);
        QCOMPARE(child<QLabel>(&v, "label_tcpserver")->styleSheet(), estilo);
    }
    // init does not reset these three, so the test does it for the ones that follow.
    modoSpooler = 0;
    portaServer = 0;
    serverActive = false;
}

void TestVendaAtendimento::tickBalloonsAndPrintServer()
{
    MessageRecorder messages;
    Venda v(nullptr);
    Bandeja bandeja;
    // Another workstation serves iFood.
    ifood_hostname = QStringLiteral("caixa02");
    // The alarm shows on this workstation although another one serves iFood.
    ifood_alarme = true;
    tick(v);
    QCOMPARE(texto(v, "label_msgonline"), QStringLiteral("PEDIDO ONLINE!!!"));
    QCOMPARE(child<QPushButton>(&v, "pushButton_atendonline")->styleSheet(),
             QStringLiteral("QPushButton{ background-color: yellow }"));
    // Second 7: no balloon; second 20: the online order's.
    QVERIFY(bandeja.vistos.isEmpty());
    // The label changed at once, but the balloon waits for a second that is a multiple of its
    // period, and 20 is the first one after second 7.
    Clock::set(QDateTime(kNow.date(), QTime(12, 0, 20)));
    tick(v);
    QCOMPARE(bandeja.vistos, QStringList{QStringLiteral("Pedido Online|Chegou pedido online que requer aprovação!")});

    // Without an alarm, a printer in error and the print server down.
    bandeja.vistos.clear();
    // The clock stays at second 20, so the next tick may show balloons again. The printer and the
    // print server each get one, in that order.
    ifood_alarme = false;
    errorcode = 1;
    printerNameError = QStringLiteral("BAR");
    errorClient = true;
    tick(v);
    QVERIFY(texto(v, "label_msgonline").isEmpty());
    QCOMPARE(bandeja.vistos, (QStringList{QStringLiteral("Impressora|BAR: Impressora Desligada!!!"),
                                          QStringLiteral("Servidor de Impressão|Erro no servidor de Impressão!!!")}));
    QCOMPARE(texto(v, "label_errotcpserver"), QStringLiteral("Erro no Servidor de Impressão!!!"));
    // Beside the tabs, so the cashier sees it while selling, not only on
    // the control panel.
    auto *abas = child<QTabWidget>(&v, "tabWidget_2");
    // The notice sits in the tab widget's corner. The cast gives null if nothing is there or it is
    // no label, and the check after it stops the test before the pointer is used.
    auto *aviso = qobject_cast<QLabel *>(abas->cornerWidget(Qt::TopRightCorner));
    QVERIFY(aviso);
    QCOMPARE(aviso->objectName(), QStringLiteral("label_avisoimpressao"));
    // Both errors share the one label, separated by two spaces.
    QCOMPARE(aviso->text(), QStringLiteral("BAR: Impressora Desligada!!!  Erro no Servidor de Impressão!!!"));
    QVERIFY(!aviso->isHidden());
    errorClient = false;
    errorcode = 0;
    tick(v);
    QCOMPARE(texto(v, "label_errotcpserver"), QStringLiteral("Servidor de Impressão Ok"));
    // With both errors gone the label is hidden, so an empty notice takes no room beside the tabs.
    QVERIFY(aviso->isHidden());

    // The iFood workstation on the merchant API, with iFood closed: every
    // 30 s; polling silent for more than 70 s: every 20 s.
    bandeja.vistos.clear();
    ifood_hostname = kHost;
    ifood_ativo = true;
    ifoodVersao = QStringLiteral("4");
    ifoodStatus = false;
    // The last poll was at 11:59:07. At 12:00:30 it is 83 s old, over the limit of 70, but 30 is
    // no multiple of 20, so the balloon for the closed store comes alone.
    ifoodPooling = kNow.addSecs(-60);
    Clock::set(QDateTime(kNow.date(), QTime(12, 0, 30)));
    tick(v);
    QCOMPARE(bandeja.vistos, QStringList{QStringLiteral("IFOOD|O IFOOD encontra-se fechado para pedidos ou apresenta erro.")});
    QCOMPARE(child<QPushButton>(&v, "pushButton_atendonline")->styleSheet(),
             QStringLiteral("QPushButton{ background-color: red }"));
    bandeja.vistos.clear();
    // Second 0 is a multiple of both 20 and 30. The store therefore has to be open again, or its
    // balloon would come along with the one for the silent polling, now 113 s old.
    ifoodStatus = true;
    ifoodStatusMsg = QStringLiteral("Loja aberta");
    Clock::set(QDateTime(kNow.date(), QTime(12, 1, 0)));
    tick(v);
    QCOMPARE(texto(v, "label_ifoodpooling"), QStringLiteral("iFood: Loja aberta"));
    QCOMPARE(bandeja.vistos.size(), 1);
    // The beginning of the text is enough to tell which balloon it is, so the rest may be reworded
    // without breaking the test.
    QVERIFY(bandeja.vistos.first().startsWith(QLatin1String("Erro Inesperado|O Sistema sofreu um erro inesperado")));
}

void TestVendaAtendimento::tickWebShopSwitchOnceAMinute()
{
    MessageRecorder messages;
    Venda v(nullptr);
    auto *moxaro = child<QPushButton>(&v, "pushButton_moxaroonoff");
    Moxaro_ID = 5;
    MoxaroOnline = true;
    // Disabled by hand, so that finding the button enabled later can be put down to the tick.
    moxaro->setEnabled(false);
    tick(v);
    // Within the first minute nothing changes.
    QVERIFY(!moxaro->isEnabled());
    // The next minute has begun although just 53 s have passed since kNow.
    Clock::set(QDateTime(kNow.date(), QTime(12, 1, 0)));
    tick(v);
    QVERIFY(moxaro->isEnabled());
    QCOMPARE(moxaro->text(), QStringLiteral("Moxaro"));
    QCOMPARE(moxaro->styleSheet(), QStringLiteral("QPushButton{ background-color: green }"));
    // Without a web shop id the button is turned off and grey, whatever MoxaroOnline says; it is
    // still true here.
    Moxaro_ID = 0;
    Clock::set(QDateTime(kNow.date(), QTime(12, 2, 0)));
    tick(v);
    QVERIFY(!moxaro->isEnabled());
    QCOMPARE(moxaro->styleSheet(), QStringLiteral("QPushButton{ background-color: grey; color:black }"));
}

void TestVendaAtendimento::ifoodItemCheckOncePerScreen()
{
    ifood_ativo = true;
    // Written before either screen is built, so both see the same setting and differ by the API
    // version alone.
    QVERIFY(m_db.exec(QStringLiteral("insert into config (tag, valor) values (69, '1')")));
    {
        // The older API: no check.
        MessageRecorder messages;
        Venda v(nullptr);
        tick(v);
        QCOMPARE(messages.count(), 0);
    }
    // The version is changed between two screens. The first one is already destroyed and had a
    // recorder of its own, so the counts below belong to the second.
    ifoodVersao = QStringLiteral("4");
    MessageRecorder messages;
    Venda v(nullptr);
    tick(v);
    QCOMPARE(messages.titles(), (QStringList{QStringLiteral("Itens no iFood sem código PDV"),
                                             QStringLiteral("Itens iFood não encontrados local")}));
    tick(v);
    tick(v);
    // Two more ticks add no message: the two notices of the first tick are still the only ones for
    // this screen.
    QCOMPARE(messages.count(), 2);
}

// ---------------------------------------------------------------- online switches

void TestVendaAtendimento::ifoodSwitch_data()
{
    // antes is the state before the click, resposta the HTTP status of iFood's reply and depois
    // the state expected here. The state changes when the reply is 200 and stays as it was on 400
    // or 500.
    QTest::addColumn<QString>("antes");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("depois");
    QTest::newRow("close taken") << "AVAILABLE" << 200 << "UNAVAILABLE";
    QTest::newRow("open taken") << "UNAVAILABLE" << 200 << "AVAILABLE";
    QTest::newRow("close refused") << "AVAILABLE" << 500 << "AVAILABLE";
    QTest::newRow("open refused") << "UNAVAILABLE" << 400 << "UNAVAILABLE";
}

void TestVendaAtendimento::ifoodSwitch()
{
    QFETCH(QString, antes);
    QFETCH(int, resposta);
    QFETCH(QString, depois);
    ifood_ativo = true;
    ifood_disponivel = antes;
    // The table starts with the same status as the global, so the checks below can tell whether
    // both moved together or both stayed.
    QVERIFY(m_db.exec(QStringLiteral("insert into config (tag, valor) values (12, '%1')").arg(antes)));
    // The token has its own reply because the default one is a 404. The status call can then be
    // refused on its own, apart from the login.
    m_server.setReply(QStringLiteral("/p/oauth/token"), json(R"({"access_token": "pos-tok"})"));
    m_server.setReply(QStringLiteral("/p/v1.0/merchants/loja-pos/statuses"), json("{}", resposta));
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = child<QPushButton>(&v, "pushButton_ifoodonoff");
    QVERIFY(botao->isEnabled());
    botao->click();
    const auto pedidos = m_server.requestsTo(QStringLiteral("/p/v1.0/merchants/loja-pos/statuses"));
    QCOMPARE(pedidos.size(), 1);
    // The request asks for the opposite of the state before the click, also in the rows where
    // iFood refuses it.
    QCOMPARE(QJsonDocument::fromJson(pedidos.first().body).object().value(QStringLiteral("status")).toString(),
             antes == QLatin1String("AVAILABLE") ? QStringLiteral("UNAVAILABLE") : QStringLiteral("AVAILABLE"));
    QCOMPARE(ifood_disponivel, depois);
    // The stored value has to agree with the global after a refusal too, so that the two do not
    // drift apart.
    QCOMPARE(scalar(QStringLiteral("select valor from config where tag=12")).toString(), depois);
    QCOMPARE(botao->text(), QStringLiteral("iFood"));
    // The colour follows the state that came out, not the one that was asked for: a refused
    // closing leaves the button green.
    QCOMPARE(botao->styleSheet(), depois == QLatin1String("AVAILABLE") ? QStringLiteral("QPushButton{ background-color: green }")
                                                                     : QStringLiteral("QPushButton{ background-color: red }"));
    // There is one notice either way, under the same title; success and refusal differ in text and
    // icon.
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Status iFood")});
    if (resposta == 200)
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Em alguns minutos seu STATUS será atualizado pelo iFood")});
    else
        QCOMPARE(messages.messages().first().icon, QMessageBox::Critical);
}

void TestVendaAtendimento::ifoodSwitchWithoutIfood()
{
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = child<QPushButton>(&v, "pushButton_ifoodonoff");
    // click() does nothing on a disabled button, so the slot is called by name to test its own
    // handling of iFood being off.
    QMetaObject::invokeMethod(&v, "on_pushButton_ifoodonoff_clicked");
    QVERIFY(!botao->isEnabled());
    QCOMPARE(botao->styleSheet(), QStringLiteral("QPushButton{ background-color: red }"));
    // The call must leave no trace: no status row in config and no request to the server.
    QVERIFY(scalar(QStringLiteral("select count(*) from config where tag=12")).toInt() == 0);
    QVERIFY(m_server.requests().isEmpty());

    // The merchant API closes the store on iFood's portal: nothing changes here.
    ifood_ativo = true;
    ifoodVersao = QStringLiteral("4");
    // A new screen is built so that the button starts from the changed globals. Here a real click
    // works, since iFood is active.
    Venda v4(nullptr);
    // The recorder is shared by both screens, so it is emptied before the click that is to be
    // checked.
    messages.clear();
    child<QPushButton>(&v4, "pushButton_ifoodonoff")->click();
    QCOMPARE(messages.messages().first().icon, QMessageBox::Warning);
    QCOMPARE(ifood_disponivel, QStringLiteral("AVAILABLE"));
    QCOMPARE(child<QPushButton>(&v4, "pushButton_ifoodonoff")->styleSheet(),
             QStringLiteral("QPushButton{ background-color: green }"));
}

void TestVendaAtendimento::webShopSwitch()
{
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = child<QPushButton>(&v, "pushButton_moxaroonoff");
    Moxaro_Status = 0;
    // With MoxaroAtivo false the call changes nothing. It goes by name because a click would be
    // lost if the button were disabled.
    QMetaObject::invokeMethod(&v, "on_pushButton_moxaroonoff_clicked");
    QCOMPARE(Moxaro_Status, 0);
    QVERIFY(!MoxaroOnline);

    MoxaroAtivo = true;
    QMetaObject::invokeMethod(&v, "on_pushButton_moxaroonoff_clicked");
    // Status 2 goes with online and green, 1 with offline and red. The first call moves 0 to 2,
    // and later ones alternate between 1 and 2.
    QCOMPARE(Moxaro_Status, 2);
    QVERIFY(MoxaroOnline);
    QCOMPARE(botao->styleSheet(), QStringLiteral("QPushButton{ background-color: green }"));
    QMetaObject::invokeMethod(&v, "on_pushButton_moxaroonoff_clicked");
    QCOMPARE(Moxaro_Status, 1);
    QVERIFY(!MoxaroOnline);
    QCOMPARE(botao->styleSheet(), QStringLiteral("QPushButton{ background-color: red }"));
    QMetaObject::invokeMethod(&v, "on_pushButton_moxaroonoff_clicked");
    QCOMPARE(Moxaro_Status, 2);
    QCOMPARE(botao->text(), QStringLiteral("Moxaro"));
    // The switch changes the state in this program and the button, without sending a request
    // itself.
    QVERIFY(m_server.requests().isEmpty());
}

// ---------------------------------------------------------------- exit

void TestVendaAtendimento::exitAfterTheNotice()
{
    // This id has to come back as id_pizzaria in the body of the closing notice.
    Moxaro_ID = 42;
    m_server.setReply(QStringLiteral("/api/merchants/status"), json(R"({"status": true})"));
    MessageRecorder messages;
    Venda v(nullptr);
    tick(v);
    // An ordinary tick does not begin the exit; the state stays 0 until it is asked for.
    QCOMPARE(v.estadoFechamento(), 0);
    v.pedirFechamento();
    // The request is followed by a tick, after which the message is shown, the web shop has been
    // told and the state is 2.
    tick(v);
    QCOMPARE(v.estadoFechamento(), 2);
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Fechando Sistema")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Fechando Moxaro. Aguarde...")});
    const auto avisos = m_server.requestsTo(QStringLiteral("/api/merchants/status"));
    QCOMPARE(avisos.size(), 1);
    const QJsonObject corpo = QJsonDocument::fromJson(avisos.first().body).object();
    // The body tells the web shop that this store is closed, with the id set at the start of the
    // test.
    QCOMPARE(corpo.value(QStringLiteral("status")).toString(), QStringLiteral("CLOSED"));
    QCOMPARE(corpo.value(QStringLiteral("id_pizzaria")).toInt(), 42);
    // Asked again meanwhile: still one exit.
    v.pedirFechamento();
    QCOMPARE(v.estadoFechamento(), 2);

    // The screen's own timer runs the tick inside the application's loop;
    // a guard ends the loop when the tick does not.
    auto corre = [] {
        bool guarda = false;
        QTimer relogio;
        relogio.setSingleShot(true);
        QObject::connect(&relogio, &QTimer::timeout, [&guarda] {
            guarda = true;
            QCoreApplication::quit();
        });
        relogio.start(1000);
        QCoreApplication::exec();
        return !guarda;
    };
    // The exit waits some seconds on the Clock after the notice: at 3 s the loop must still be
    // running when the guard stops it, and at 5 s the tick must end it. The wait therefore lies
    // between the two.
    Clock::set(kNow.addSecs(3));
    QVERIFY2(!corre(), "the program ended before its time");
    Clock::set(kNow.addSecs(5));
    QVERIFY2(corre(), "the program did not end");
    // The ticks run inside the loop must not tell the web shop a second time.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/api/merchants/status")).size(), 1);
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(TestVendaAtendimento)
#include "tst_vendaatendimento.moc"
