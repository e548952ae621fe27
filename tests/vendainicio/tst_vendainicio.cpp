// The sales window's start-up for each role and shop type, its waiting-time
// buttons against a fake web shop, and the record keeping behind the
// follow-up tabs: dispatch and cancellation records, table line edits with
// the change log, account figures, consigned stock and the print-queue purge.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/openingdeadline.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "checkout/mesa.h"
#include "online/serviceapi.h"
#include "sales/venda.h"
#include "settings/senhausuario.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Init puts this name into the hostname global and initTestCase passes it to Workstation. Several
// SQL texts below spell the same name as a literal, so a change here has to be made there too.
const QString kHost = QStringLiteral("caixa01");
// A Tuesday.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
// These ids are written into usuario by initTestCase. Some queries repeat them as plain numbers,
// such as id_usuario=7 in the cart case and id_caixa=7 in the open accounts, so both places must
// change together.
constexpr int kCaixa = 7;
constexpr int kGerente = 8;
constexpr int kEntregador = 9;
// The limit for a web shop call during the tests; cleanupTestCase sets it back to 0. It only has
// to be longer than a local answer takes.
constexpr int kTimeoutMs = 3000;

// Looks the widget up by its object name, through all levels below the parent. A missing name
// gives a warning and a null pointer, and the tests use the result without checking it, so the
// warning is the clue to read when a renamed widget ends a run.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

// The texts are returned in combo order, so comparing the list also checks the sequence and that
// there is no extra entry.
QStringList comboTexts(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Turns each character into the object name of a key: "12.7" clicks pushButtonKey1,
// pushButtonKey2, pushButtonKeyDot and pushButtonKey7. A character with no key fails the test
// under its own name. It does not press Enter; answerKeypad does that afterwards.
void clickKeys(Keypad *k, const QString &keys)
{
    for (const QChar c : keys) {
        const QString nome = c == QLatin1Char('.') ? QStringLiteral("Dot") : QString(c);
        auto *botao = k->findChild<QPushButton *>(QStringLiteral("pushButtonKey") + nome);
        QVERIFY2(botao, qPrintable(nome));
        botao->click();
    }
}

// Answers the keypad with the keys and Enter; an empty text closes it.
void answerKeypad(const QString &keys)
{
    // This has to be called before the slot that opens the keypad, because a modal dialog holds
    // the test until something answers it. The keys are captured by value, so the handler does not
    // depend on the caller's string still being there.
    whenModal<Keypad>([keys](Keypad *k) {
        if (keys.isEmpty()) {
            k->close();
            return;
        }
        clickKeys(k, keys);
        k->findChild<QPushButton *>(QStringLiteral("pushButtonKeyEnter"))->click();
    });
}

// The supervisor prompt answered with the manager's password, or cancelled.
void answerSupervisor(bool autoriza)
{
    // Must be armed before the action that asks for the password. The name and password must match
    // the manager row inserted by initTestCase; a refusal is played by giving an empty name.
    TestHelpers::answerPassWord(autoriza ? QStringLiteral("ger") : QString(), QStringLiteral("g9"));
}

// Gives the first column of the first row. Without a row it gives an invalid QVariant, which
// toInt() turns into 0, so queries that count rows are the clearer choice where 0 is the expected
// answer.
QVariant scalar(const QString &sql)
{
    QSqlQuery q(sql);
    return q.next() ? q.value(0) : QVariant();
}

// Only the body is set and the rest of the reply keeps its defaults. The text is not checked,
// which lets the garbage answer case send something that is not JSON.
FakeHttpServer::Reply json(const QByteArray &body)
{
    FakeHttpServer::Reply r;
    r.body = body;
    return r;
}
} // namespace

// The cases share one database, one settings folder and one fake server, and init brings tables
// and globals back to a known state before each case. A case sets its globals and rows first, then
// creates a MessageRecorder, then the Venda window: the constructor already reads that state and
// may show boxes, which a recorder created later would not see. Slots ending in _data supply the
// rows for the slot of the same name.
class TestVendaInicio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startByRoleAndShop_data();
    void startByRoleAndShop();
    void userSwitchFollowsTheRole();
    void roleWarning_data();
    void roleWarning();
    void cartOfAnotherWorkstationStays();
    void onlineStoreKeepsTheChosenState_data();
    void onlineStoreKeepsTheChosenState();
    void printerRoutingAndChecks();
    void printerPathCheck_data();
    void printerPathCheck();
    void kitchenRoutingWarning();
    void tableDefinitionWarning();
    void ifoodIntegrationAlarm_data();
    void ifoodIntegrationAlarm();
    void printerChoiceStoredAndRemoved();
    void openingBoundedAsAWhole();

    void waitingTimeSentToTheShop_data();
    void waitingTimeSentToTheShop();
    void waitingTimeKeypadCancelled();
    void waitingTimeWithoutShopId();

    void dispatchWithCourierAndChange();
    void dispatchAgainAtTheCounter();
    void recordListsEmpty();
    void dispatchStopsAtTheFirstFailure();
    void cancellationRecordsTheAuthoriser();
    void listedTotals();

    void tableTotalRepair_data();
    void tableTotalRepair();
    void tableTotalRewriteFailureStops();
    void tableLineGroupEditAndLog();
    void tableAddOnEditTouchesOnlyItsLine();
    void tableLineDeletionNeedsSupervisor();
    void tableDeletion();
    void tableDeletionRefusedKeepsEverything();

    void instalmentFigures();
    void openAccounts();
    void previousSales();
    void consignedStock_data();
    void consignedStock();

    void printQueuePurge();
    void printQueuePurgeNeedsManager();

private:
    // Arguments left out are stored as 0, so a case names only the columns it cares about. The new
    // order's id is returned.
    int addOrder(int status, float total, float entrega = 0, int idMesa = 0, int idCliente = 0, int pagamento = 0);
    int addPayment(int idPedido, float valor, float troco, int modo);
    // The id comes back through a pointer because QVERIFY leaves the function with a plain return,
    // which needs a void function.
    void tableFixture(int *idPedido);

    TestDatabase m_db;
    // Holds the settings file for the run and is removed with the test object, so nothing is left
    // behind on the machine.
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

// Runs once, and the order matters. The settings path is in the environment before the first
// InstallSettings call, and the server listens before its base address is stored, since the port
// is part of that address. The iteration count is stored before the manager's password is hashed
// at the end.
void TestVendaInicio::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // A low count keeps hashing quick, as several cases check the supervisor's password.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    ServiceApi::setTimeoutMs(kTimeoutMs);
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave");
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl());
    Workstation::setHostName(kHost);

    // This catalogue stays for the whole run, as init does not clear these tables. The cases rely
    // on its numbers: cardapio 1 and 2 are the pizzas at 40 and 50, 3 is the drink at 6 and 4 is
    // the edge at 8. Client 3 has a row in judicial, which instalmentFigures needs. A case that
    // changes any of this must put it back.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida'),(3,'Borda');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata'),(3,'Única');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1,1,'PIZZA CALABRESA','','2'),(2,1,'PIZZA MUSSARELA','','2'),(3,2,'REFRIGERANTE','','2'),"
        " (4,3,'BORDA CHEDDAR','','2');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel) values"
        " (1,1,1,'101',40,1,127,1,0),(2,2,1,'102',50,1,127,1,0),(3,3,2,'201',6,1,127,1,0),(4,4,3,'401',8,1,127,1,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,2,1,0),(2,'Bebidas',1,1,2,0),(3,'Bordas',2,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,2,3),(4,3,4);\n"
        "insert into cliente (id_cliente, nome) values (1,'Ana Souza'),(2,'Bruno 100% Lima'),(3,'Carla Dias');\n"
        "insert into judicial (idCliente, data) values (3, 0)")));
    QSqlQuery q;
    // Only the manager gets a password hash, because only the supervisor prompt is answered with a
    // password. The cashier is signed in by setting the globals in init, and the courier is there
    // to be listed and to receive dispatches.
    q.prepare(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, password, ativo) values"
                             " (:c,'caixa','Caixa',4,'',1), (:g,'ger','Gerente',2,:p,1),"
                             " (:e,'moto','Motoboy',16,'',1)"));
    q.bindValue(QStringLiteral(":c"), kCaixa);
    q.bindValue(QStringLiteral(":g"), kGerente);
    q.bindValue(QStringLiteral(":e"), kEntregador);
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// Puts the process-wide values set in initTestCase back to empty or 0. The temporary folder goes
// with the test object.
void TestVendaInicio::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
}

// Runs before each case and also before each data row. It empties the tables the cases write to
// and leaves the catalogue, clients and users of initTestCase alone. A table that a new case
// writes to should be added to the list, or its rows will be seen by the cases after it.
void TestVendaInicio::init()
{
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("config"), QStringLiteral("pedido"),
                        QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("transferencia"), QStringLiteral("mesa"), QStringLiteral("alteracao"),
                        QStringLiteral("parcelamento"), QStringLiteral("estoque"), QStringLiteral("fila_impressao"),
                        QStringLiteral("impressoras"), QStringLiteral("lugar_prt"), QStringLiteral("auditoria"),
                        QStringLiteral("defmesa")}));
    m_server.clearRequests();
    // A fixed clock makes due dates, dispatch times and log times exact values that can be
    // compared. Cases that need another moment set it again themselves.
    Clock::set(kNow);
    user_id = kCaixa;
    // The default setting is a cashier in a food shop without tables, with consignment, iFood and
    // the online shop off. Cases change only what they are about, so a new global that the window
    // reads at start-up needs its default here.
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    hostname = kHost;
    tipoloja = 0;
    config = 0;
    Qtde_mesas = 0;
    Base_comanda = 0;
    Qtde_comandas = 0;
    consignacao = false;
    ifood_ativo = false;
    ifood_alarme = false;
    MoxaroOnline = false;
    Moxaro_ID = 0;
    Moxaro_Status = 0;
    libsat = 0;
    auditoria = false;
    modoSpooler = 0;
}

// Also runs after a case that failed half way. The clock is released, and the trigger is dropped
// here and not in the cases that create it, since a failed check would skip their last lines and
// later updates of pedido would still be refused.
void TestVendaInicio::cleanup()
{
    Clock::set(QDateTime());
    QSqlQuery(QStringLiteral("drop trigger if exists pedido_falha"));
}

// The order is stamped with the fixed test time kNow, not with the current Clock value;
// ifoodIntegrationAlarm therefore moves horario with an update of its own. An insert the database
// refuses is reported as a warning and does not stop the case here.
int TestVendaInicio::addOrder(int status, float total, float entrega, int idMesa, int idCliente, int pagamento)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido (status, total, entrega, id_mesa, id_cliente, pagamento, horario,"
                             " id_endereco) values (:s, :t, :e, :m, :c, :p, :h, 0)"));
    q.bindValue(QStringLiteral(":s"), status);
    q.bindValue(QStringLiteral(":t"), total);
    q.bindValue(QStringLiteral(":e"), entrega);
    q.bindValue(QStringLiteral(":m"), idMesa);
    q.bindValue(QStringLiteral(":c"), idCliente);
    q.bindValue(QStringLiteral(":p"), pagamento);
    q.bindValue(QStringLiteral(":h"), kNow.toSecsSinceEpoch());
    if (!q.exec())
        qWarning() << q.lastError().text();
    return q.lastInsertId().toInt();
}

// The column troco holds what the customer hands over, not the change to give back: 30 paid with a
// 50 note is stored as valor 30 and troco 50, and the dispatch works out the 20 from these.
int TestVendaInicio::addPayment(int idPedido, float valor, float troco, int modo)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto) values (:p, :v, :t, :m)"));
    q.bindValue(QStringLiteral(":p"), idPedido);
    q.bindValue(QStringLiteral(":v"), valor);
    q.bindValue(QStringLiteral(":t"), troco);
    q.bindValue(QStringLiteral(":m"), modo);
    if (!q.exec())
        qWarning() << q.lastError().text();
    return q.lastInsertId().toInt();
}

// ---------------------------------------------------------------- start-up

void TestVendaInicio::startByRoleAndShop_data()
{
    // The columns loja to consig are the inputs, copied to the globals before the window opens.
    // The others are expectations: the service combo in order, the mode it starts in, two captions
    // that differ by shop type, and the indexes of the tabs that must be closed.
    QTest::addColumn<int>("loja");
    QTest::addColumn<int>("papel");
    QTest::addColumn<int>("mesas");
    QTest::addColumn<bool>("consig");
    QTest::addColumn<QStringList>("atendimento");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("sabores");
    QTest::addColumn<QList<int>>("abasFechadas");

    QTest::newRow("food cashier with tables")
        << 0 << int(Role::Caixa) << 4 << false << QStringList{"Balcão", "Telefone", "Mesa"} << 1 << "Cardápio"
        << "Sabores:" << QList<int>{4, 5, 6, 7};
    // Differs from the row above only in having no tables: the table service leaves the combo and
    // tab 3 is closed as well.
    QTest::newRow("food cashier without tables")
        << 0 << int(Role::Caixa) << 0 << false << QStringList{"Balcão", "Telefone"} << 1 << "Cardápio" << "Sabores:"
        << QList<int>{3, 4, 5, 6, 7};
    QTest::newRow("food waiter with tables")
        << 0 << int(Role::Garcom) << 4 << false << QStringList{"Mesa"} << 2 << "Cardápio" << "Sabores:"
        << QList<int>{1, 2, 4, 5, 6, 7};
    // A waiter may only serve tables, so without any there is no service to offer: the combo is
    // empty, the mode is 0 and the tabs 1 to 7 are all closed.
    QTest::newRow("food waiter without tables")
        << 0 << int(Role::Garcom) << 0 << false << QStringList{} << 0 << "Cardápio" << "Sabores:"
        << QList<int>{1, 2, 3, 4, 5, 6, 7};
    // In a garment shop credit and consignment take the place of telephone and tables, and
    // consignment is in the combo only when its switch is on. Tabs 4 to 7, closed in the food shop
    // rows, are not listed as closed here.
    QTest::newRow("garment cashier with consignment")
        << 1 << int(Role::Caixa) << 0 << true << QStringList{"Balcão", "Crediário", "Consignação"} << 1 << "Catálogo"
        << "Itens:" << QList<int>{1, 3};
    QTest::newRow("garment waiter")
        << 1 << int(Role::Garcom) << 0 << false << QStringList{"Crediário"} << 4 << "Catálogo" << "Itens:"
        << QList<int>{1, 3};
}

void TestVendaInicio::startByRoleAndShop()
{
    QFETCH(int, loja);
    QFETCH(int, papel);
    QFETCH(int, mesas);
    QFETCH(bool, consig);
    QFETCH(QStringList, atendimento);
    QFETCH(int, modo);
    QFETCH(QString, grupo);
    QFETCH(QString, sabores);
    QFETCH(QList<int>, abasFechadas);

    tipoloja = loja;
    user_tipo = papel;
    Qtde_mesas = mesas;
    consignacao = consig;
    // One definition for each table, numbered from 1. Without them the opening would show the
    // table definition warning, as tableDefinitionWarning proves, and the check for no messages
    // would fail.
    for (int n = 1; n <= mesas; ++n)
        QVERIFY(m_db.exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (%1, '%1', '')").arg(n)));
    MessageRecorder messages;
    // A waiter of a shop with tables starts at the table picker.
    const bool picker = loja == 0 && papel == Role::Garcom && mesas > 0;
    bool abriuPicker = false;
    // Armed before the window is created, because the constructor itself opens the picker and
    // would wait there. The flag is captured by reference and is compared both ways, so a picker
    // that should open and did not is noticed too.
    if (picker)
        whenModal<Mesa>([&abriuPicker](Mesa *m) {
            abriuPicker = true;
            m->close();
        });
    Venda v(nullptr);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(abriuPicker, picker);

    auto *combo = child<QComboBox>(&v, "comboBox_atendimento");
    QCOMPARE(comboTexts(combo), atendimento);
    QCOMPARE(v.modoAtendimento(), modo);
    QCOMPARE(child<QGroupBox>(&v, "groupBox_cardapio")->title(), grupo);
    QCOMPARE(child<QLabel>(&v, "label_sabores")->text(), sabores);

    auto *tabs = child<QTabWidget>(&v, "tabWidget_2");
    QCOMPARE(tabs->currentIndex(), 0);
    for (int t : abasFechadas)
        QVERIFY2(!tabs->isTabEnabled(t) || tabs->tabText(t).isEmpty(), qPrintable(QString::number(t)));
    // Stricter than the loop before it, which accepts a tab that is disabled or has no title. Here
    // the title must be empty, except for tab 4 in a shop with consignment.
    for (int t : abasFechadas)
        if (t != 4 || !consig)
            QVERIFY2(tabs->tabText(t).isEmpty(), qPrintable(QString::number(t)));
    QVERIFY(tabs->isTabEnabled(0));
    QVERIFY(tabs->isTabEnabled(9));

    const bool roupa = loja == 1;
    QCOMPARE(child<QPushButton>(&v, "pushButton_entrega")->isHidden(), roupa);
    QCOMPARE(child<QPushButton>(&v, "pushButton_moxaroonoff")->isHidden(), roupa);
    // findData gives -1 for a value the combo does not hold, so a result of 0 or more means that
    // the payment form is offered.
    auto *pagtoFinal = child<QComboBox>(&v, "comboBox_pagamento_final");
    QCOMPARE(pagtoFinal->findData(128) >= 0, roupa);
    QCOMPARE(pagtoFinal->findData(64) >= 0, !roupa);
    // In a garment shop the value 16 is not in the combo, findData gives -1 and itemText(-1) is an
    // empty string, so this one line checks the absence there and the caption in food shops. The
    // space at the end of the caption belongs to the expected text.
    QCOMPARE(pagtoFinal->itemText(pagtoFinal->findData(16)), roupa ? QString() : QStringLiteral("Vários "));
    QCOMPARE(pagtoFinal->findData(8) >= 0, consig);
    // The instalment table was emptied by init, so the total must be a formatted zero and not an
    // empty label.
    if (roupa)
        QCOMPARE(child<QLabel>(&v, "label_totalparcelas")->text(), QStringLiteral("R$ 0,00"));

    // Tables and tabs are prepared in food shops.
    QCOMPARE(scalar(QStringLiteral("select count(*) from mesa where fechamento_mesa=0")).toInt(), roupa ? 0 : mesas);

    // Staff in their combos.
    QVERIFY(child<QComboBox>(&v, "comboBox_entregador")->findData(QString::number(kEntregador)) >= 0);
    QVERIFY(child<QComboBox>(&v, "comboBox_caixa")->findText(QStringLiteral("caixa")) >= 0);
    QCOMPARE(child<QComboBox>(&v, "comboBox_entradafinal")->findData(QStringLiteral("IFOOD")) >= 0, !roupa);
}

// The sales screen's own user switch: a waiter taking over a cashier's
// screen gets the tables only (no counter sale he may not take), and a
// cashier taking over a waiter's screen gets the counter, the telephone and
// the delivery tabs back.
void TestVendaInicio::userSwitchFollowsTheRole()
{
    tipoloja = 0;
    user_tipo = Role::Caixa;
    Qtde_mesas = 4;
    for (int n = 1; n <= 4; ++n)
        QVERIFY(m_db.exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (%1, '%1', '')").arg(n)));
    MessageRecorder messages;
    Venda v(nullptr);
    auto *combo = child<QComboBox>(&v, "comboBox_atendimento");
    auto *tabs = child<QTabWidget>(&v, "tabWidget_2");
    // The titles are read while the cashier's screen is still whole. Closing a tab may blank its
    // title, so the check after the second switch needs these copies to show that the same text
    // came back.
    const QString delivery = tabs->tabText(1), diarios = tabs->tabText(2);
    QCOMPARE(comboTexts(combo), (QStringList{"Balcão", "Telefone", "Mesa"}));

    // Stands in for a sign-in: the handler writes the three user globals as the new user and
    // closes the dialog, then the window has to rebuild itself from them. The handler is armed
    // before the click because the click does not return while the dialog is open.
    auto trocarPara = [&](int papel) {
        whenModal<SenhaUsuario>([papel](SenhaUsuario *s) {
            user_id = papel == Role::Garcom ? 41 : 42;
            user_tipo = papel;
            user_logado = papel == Role::Garcom ? QStringLiteral("garcom") : QStringLiteral("caixa2");
            s->close();
        });
        child<QPushButton>(&v, "pushButton_trocarusuario")->click();
    };
    bool abriuMesas = false;
    // The switch to a waiter opens the table picker within the same click, so its handler must be
    // waiting before trocarPara is called. Both handlers wait at once, each for its own type of
    // dialog.
    whenModal<Mesa>([&abriuMesas](Mesa *m) {
        abriuMesas = true;
        m->close();
    });
    trocarPara(Role::Garcom);
    QCOMPARE(comboTexts(combo), QStringList{"Mesa"});
    QVERIFY(abriuMesas);
    for (int t : {1, 2})
        QVERIFY(!tabs->isTabEnabled(t) && !tabs->isTabVisible(t));

    // Going back is the harder direction: entries and tabs that were removed must return in their
    // old order and with their old titles, and the mode must be the counter again.
    trocarPara(Role::Caixa);
    QCOMPARE(comboTexts(combo), (QStringList{"Balcão", "Telefone", "Mesa"}));
    QCOMPARE(v.modoAtendimento(), 1);
    QCOMPARE(tabs->tabText(1), delivery);
    QCOMPARE(tabs->tabText(2), diarios);
    for (int t : {1, 2})
        QVERIFY(tabs->isTabEnabled(t) && tabs->isTabVisible(t));
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
}

// The text depends on the shop type, since the garment version does not mention the waiter. The
// cashier row has no text and expects silence.
void TestVendaInicio::roleWarning_data()
{
    QTest::addColumn<int>("loja");
    QTest::addColumn<int>("papel");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("food manager") << 0 << int(Role::Gerente) << "Você não está logado como CAIXA/GARÇOM!";
    QTest::newRow("garment operator") << 1 << int(Role::Operador) << "Você não está logado como CAIXA!";
    QTest::newRow("cashier") << 0 << int(Role::Caixa) << QString();
}

void TestVendaInicio::roleWarning()
{
    QFETCH(int, loja);
    QFETCH(int, papel);
    QFETCH(QString, aviso);
    tipoloja = loja;
    user_tipo = papel;
    MessageRecorder messages;
    Venda v(nullptr);
    // The whole list is compared, so a second box or a repeated warning fails as well as a missing
    // one.
    QCOMPARE(messages.texts(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
    if (!aviso.isEmpty())
        QCOMPARE(messages.titles(), QStringList{QStringLiteral("Vendas")});
    // Only managers may change the printer choices.
    QCOMPARE(child<QComboBox>(&v, "comboBox_impressoras_2")->isEnabled(), papel == Role::Gerente);
}

void TestVendaInicio::cartOfAnotherWorkstationStays()
{
    // Three rows that differ from the window's user and workstation in one point at most: the
    // first matches both, the second has another workstation, the third another user. Opening the
    // screen discards the first only, which leaves two rows and an empty cart on the screen.
    QVERIFY(QueryUtility::InsertCart(kCaixa, 3, 1, QString(), money(6), kHost, true));
    QVERIFY(QueryUtility::InsertCart(kCaixa, 3, 2, QString(), money(6), QStringLiteral("caixa02"), true));
    QVERIFY(QueryUtility::InsertCart(kGerente, 3, 3, QString(), money(6), kHost, true));
    MessageRecorder messages;
    Venda v(nullptr);
    QCOMPARE(v.cartModel()->rowCount(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart where id_usuario=7 and hostname='caixa02'")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart where id_usuario=8")).toInt(), 1);
}

// The wanted state is 2 with a green button when the shop was left on, and 1 with a red one when
// it was left off.
void TestVendaInicio::onlineStoreKeepsTheChosenState_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("pedido");
    QTest::addColumn<QString>("cor");
    QTest::newRow("on") << true << 2 << "QPushButton{ background-color: green }";
    QTest::newRow("switched off") << false << 1 << "QPushButton{ background-color: red }";
}

void TestVendaInicio::onlineStoreKeepsTheChosenState()
{
    QFETCH(bool, online);
    QFETCH(int, pedido);
    QFETCH(QString, cor);
    MoxaroOnline = online;
    MessageRecorder messages;
    Venda v(nullptr);
    // Init set this to 0, which is neither expected value, so the number found here was written by
    // the opening.
    QCOMPARE(Moxaro_Status, pedido);
    QCOMPARE(child<QPushButton>(&v, "pushButton_moxaroonoff")->styleSheet(), cor);
    QCOMPARE(child<QPushButton>(&v, "pushButton_moxaroonoff")->text(), QStringLiteral("Moxaro"));
}

void TestVendaInicio::printerRoutingAndChecks()
{
    // Printer 1 belongs to this workstation and printer 2 to the kitchen's. The routes give button
    // code 1 to the first and code 20 to the second, both for this workstation: a route may point
    // to a printer on another machine.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path) values"
        " (1,'EPSON1','Balcão','caixa01','/dev/usb/lp0:1'),(2,'COZ','Cozinha','cozinha','/dev/usb/lp1:2');\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (1,'caixa01',1),(20,'caixa01',2)")));
    MessageRecorder messages;
    Venda v(nullptr);
    QCOMPARE(messages.count(), 0);
    QVERIFY(v.gavetaNestaMaquina());
    // The printer is named by its system name and host joined with a colon, while the combo below
    // shows the display name with the host.
    QCOMPARE(v.printerFinalizar(), QStringLiteral("EPSON1:caixa01"));
    auto *combo = child<QComboBox>(&v, "comboBox_impressoras_2");
    QCOMPARE(comboTexts(combo),
             (QStringList{"Não Imprimir", "Balcão:caixa01", "Cozinha:cozinha"}));
    // Entry 0 is "Não Imprimir", so the printers stand at 1 and 2. The third combo has no route in
    // lugar_prt and stays at 0.
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(&v, "comboBox_impressoras_3")->currentIndex(), 2);
    QCOMPARE(child<QComboBox>(&v, "comboBox_impressoras_pedidos")->currentIndex(), 0);
}

// A path is complete when a colon and a number follow the device. The column aviso tells whether
// the opening shows the box, which is not the same as the result of the check itself.
void TestVendaInicio::printerPathCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("loja");
    QTest::addColumn<bool>("aviso");
    QTest::newRow("no printer here") << QString() << 0 << false;
    QTest::newRow("path without colon") << "/dev/usb/lp0" << 0 << true;
    QTest::newRow("path with sector mask") << "/dev/usb/lp0:3" << 0 << false;
    QTest::newRow("garment shop") << "/dev/usb/lp0" << 1 << false;
}

void TestVendaInicio::printerPathCheck()
{
    QFETCH(QString, path);
    QFETCH(int, loja);
    QFETCH(bool, aviso);
    tipoloja = loja;
    // An empty path means that no printer is registered at all, not a printer with an empty path.
    if (!path.isEmpty()) {
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path) values"
                                 " ('P','P','caixa01',:p)"));
        q.bindValue(QStringLiteral(":p"), path);
        QVERIFY(q.exec());
    }
    MessageRecorder messages;
    Venda v(nullptr);
    // VerificaPrinters reports a path without a colon in either type of shop. In the garment row
    // it returns true and still no box is shown, because only the warning depends on the shop
    // type.
    QCOMPARE(v.VerificaPrinters(), path.count(QLatin1Char(':')) == 0 && !path.isEmpty());
    QCOMPARE(messages.sawText(QStringLiteral("Existem impressoras não configuradas corretamente!")), aviso);
}

void TestVendaInicio::kitchenRoutingWarning()
{
    // Pizzas print only on the customer ticket; an item without any mask
    // value is not listed.
    QVERIFY(m_db.exec(QStringLiteral("update item set cean='1' where id_item=1;\n"
                                     "update item set cean=NULL where id_item=3")));
    MessageRecorder messages;
    {
        // The window lives in its own block, so it is gone before the catalogue is put back. The
        // opening has already shown the warning by itself; VerificaPrt is called again only to see
        // the list it builds.
        Venda v(nullptr);
        QString lista;
        QVERIFY(v.VerificaPrt(&lista));
        // The list names the menu and not the item. One of the two pizzas was changed and "Pizzas"
        // appears once, with the separator still after it, and the same text ends the message
        // below.
        QCOMPARE(lista, QStringLiteral("Pizzas, "));
    }
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Existem itens não configurados para impressão:\nPizzas, ")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Configuração de impressão")});
    // Init does not clear the item table, so the seeded value must be restored here, or the
    // following cases would open with this warning.
    QVERIFY(m_db.exec(QStringLiteral("update item set cean='2'")));
}

void TestVendaInicio::tableDefinitionWarning()
{
    // Three tables are configured while defmesa is empty after init, which is the mismatch the
    // warning is about.
    Qtde_mesas = 3;
    MessageRecorder messages;
    Venda v(nullptr);
    QVERIFY(messages.sawText(QStringLiteral("Por favor, atualize sua definição de mesas antes de iniciar as operações")));
    QCOMPARE(messages.titles().value(0), QStringLiteral("Erro na Definição de Mesas"));
    // The window still opens, with its tables prepared.
    QCOMPARE(scalar(QStringLiteral("select count(*) from mesa")).toInt(), 3);
}

// The limit lies between two and three days ahead of the fixed date: an order for the 17th raises
// the alarm on the 15th, one for the 18th does not. An order for the same day raises none on a
// workstation that is not the one handling iFood.
void TestVendaInicio::ifoodIntegrationAlarm_data()
{
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("alarme");
    QTest::newRow("day after tomorrow") << 2 << kHost << true;
    QTest::newRow("three days ahead") << 3 << kHost << false;
    QTest::newRow("another workstation") << 0 << QStringLiteral("outra") << false;
}

void TestVendaInicio::ifoodIntegrationAlarm()
{
    QFETCH(int, dias);
    QFETCH(QString, host);
    QFETCH(bool, alarme);
    // All three globals are set before the window is created, because the alarm and the button's
    // colour are checked straight after the opening.
    ifood_ativo = true;
    ifood_hostname = host;
    ifood_disponivel = QStringLiteral("AVAILABLE");
    // addOrder stamps kNow, so the delivery time of the row is written afterwards, at ten in the
    // morning of the wanted day.
    const int id = addOrder(Status::Integracao, 30);
    QVERIFY(m_db.exec(QStringLiteral("update pedido set horario=%1 where id_pedido=%2")
                          .arg(QDateTime(kNow.date().addDays(dias), QTime(10, 0)).toSecsSinceEpoch())
                          .arg(id)));
    MessageRecorder messages;
    Venda v(nullptr);
    QCOMPARE(bool(ifood_alarme), alarme);
    auto *botao = child<QPushButton>(&v, "pushButton_ifoodonoff");
    QVERIFY(!botao->isHidden());
    // The button is visible on each workstation while iFood is active, but only the one that
    // handles it shows green; the others get grey.
    QCOMPARE(botao->styleSheet(), host == kHost ? QStringLiteral("QPushButton{ background-color: green }")
                                                : QStringLiteral("QPushButton{ background-color: grey; color:black }"));
}

void TestVendaInicio::printerChoiceStoredAndRemoved()
{
    // Set before the opening, as the printer combos are enabled for managers only.
    user_tipo = Role::Gerente;
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path) values"
        " (1,'EPSON1','Balcão','caixa01','/dev/usb/lp0:1')")));
    MessageRecorder messages;
    Venda v(nullptr);
    auto *combo = child<QComboBox>(&v, "comboBox_impressoras_2");
    combo->setCurrentIndex(1);
    // Setting the index from code does not emit activated(), which Qt sends only when the user
    // picks an entry. The slot is therefore called by name with the text, as the signal would do,
    // and its QString signature must stay as it is for the call to find it.
    QMetaObject::invokeMethod(&v, "on_comboBox_impressoras_2_activated", Q_ARG(QString, combo->currentText()));
    QCOMPARE(v.printerFinalizar(), QStringLiteral("EPSON1:caixa01"));
    QCOMPARE(scalar(QStringLiteral("select id_impressora from lugar_prt where cod_botao=1 and hostname='caixa01'"))
                 .toInt(),
             1);
    combo->setCurrentIndex(0);
    QMetaObject::invokeMethod(&v, "on_comboBox_impressoras_2_activated", Q_ARG(QString, combo->currentText()));
    // With no printer chosen the name before the colon is empty and the host remains. The route is
    // deleted and not stored with an id of 0, as the count below shows.
    QCOMPARE(v.printerFinalizar(), QStringLiteral(":caixa01"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from lugar_prt")).toInt(), 0);
    QCOMPARE(combo->currentIndex(), 0);
}

// The printers' table held by another workstation while the screen opens:
// its reads share one budget (two statement waits), so the opening ends
// within about that budget, not after a wait for each read (nine routes
// read twice waited a minute and a half), says what it could not read, and
// does not open: the main dialog comes back. The server gives up on each
// read of the held table a second before the screens would: the printers'
// read and its retry are refused within the budget, and the budget runs out
// on the next read of that table, the items' print routes.
void TestVendaInicio::openingBoundedAsAWhole()
{
    // The rows go in before the table is locked, since the inserts would have to wait for the lock
    // too.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path) values"
        " (1,'EPSON1','Balcão','caixa01','/dev/usb/lp0:1');\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (1,'caixa01',1)")));
    // The budget cuts the program's own link: whatever this case finds, the
    // next ones start on one that is open.
    struct LinkBack {
        // A destructor runs on each way out, including a failed check. The object is declared
        // before the lock and is therefore destroyed after it, so the link is opened again when
        // the table is no longer held.
        ~LinkBack()
        {
            if (shopLinkState(shopDb()) != ShopLink::Up && !ensureShopDb())
                qWarning() << "the program's link could not be opened again";
        }
    } linkBack;
    TestHelpers::LockTable trava(QStringLiteral("impressoras"));
    QVERIFY(trava.locked());
    MessageRecorder messages;
    Venda v(nullptr);
    // Cut under the statement that was waiting when the budget ran out: the
    // link it waited on was shut, and the opening did not open it again.
    const ShopLink depois = shopLinkState(shopDb());
    // Released before the checks so that a failed one does not leave the table held for longer,
    // and because the read at the end of the case needs it free.
    trava.release();

    QCOMPARE(v.prazoAberturaMs(), OpeningDeadline::defaultMilliseconds());
    QVERIFY(!v.abriu());
    QVERIFY2(depois != ShopLink::Up, "the statement waiting on the held table was not cut");
    // Given up only once the budget was spent by the opening's own account,
    // and nothing waited on the server after it: the statements left were
    // not sent, and what the account holds past the budget is less than one
    // statement's own wait (what a statement sent after it would have added).
    QVERIFY2(v.esperaAberturaMs() >= v.prazoAberturaMs(), qPrintable(QString::number(v.esperaAberturaMs())));
    QVERIFY(v.comandosNaoEnviadosAbertura() >= 1);
    const qint64 esperaDeUm = shopStatementLimits(shopStatementSeconds()).statementMs;
    QVERIFY(esperaDeUm > 0);
    QVERIFY2(v.esperaAberturaMs() < v.prazoAberturaMs() + esperaDeUm,
             qPrintable(QStringLiteral("%1 ms of %2").arg(v.esperaAberturaMs()).arg(v.prazoAberturaMs())));
    // One box: the unread printers of a screen that does not open are not told.
    QCOMPARE(messages.count(), 1);
    // Either text is right, since the budget may run out during the printers' read or during the
    // read of the item routes, depending on how the waits fall.
    QVERIFY2(messages.sawText(QStringLiteral("não foi possível ler as impressoras desta estação"))
                 || messages.sawText(QStringLiteral("não foi possível ler a configuração de impressão dos itens")),
             qPrintable(messages.texts().join(QLatin1Char('\n'))));
    QVERIFY(messages.sawText(QStringLiteral("A tela de vendas não foi aberta")));
    QVERIFY(messages.sawText(QStringLiteral("(%1 s de espera)").arg(v.prazoAberturaMs() / 1000)));
    // No handler is armed to close the window, so exec has to return by itself for the case to go
    // on.
    QCOMPARE(v.exec(), int(QDialog::Rejected));
    QVERIFY(v.voltarAoMenu());

    // The next screen reads as before: the program opens its link again.
    QSqlQueryModel impressoras;
    QVERIFY(QueryUtility::ImpressorasCadastradas(nullptr, &impressoras));
    QCOMPARE(impressoras.rowCount(), 1);
}

// ---------------------------------------------------------------- waiting times

void TestVendaInicio::waitingTimeSentToTheShop_data()
{
    // The column balcao chooses between the counter's button and the delivery one. minutos is what
    // must be stored, shown and sent for the typed keys, and mensagens holds the expected boxes in
    // order.
    QTest::addColumn<bool>("balcao");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("ifood");
    QTest::addColumn<QStringList>("mensagens");

    // The typed 12.7 must become 12: minutes are whole and the fraction is cut, not rounded.
    QTest::newRow("delivery, accepted") << false << "12.7" << 12 << QByteArray("{\"status\":true}") << false
                                        << QStringList{};
    // Two boxes in this order: the failed update first, then the reminder that the iFood portal
    // has to be changed by hand.
    QTest::newRow("delivery, refused, iFood reminder")
        << false << "45" << 45 << QByteArray("{\"status\":false}") << true
        << QStringList{"Erro para atualizar Moxaro", "Acesse o Portal iFood e atualize o tempo para entrega"};
    QTest::newRow("counter, accepted") << true << "20" << 20 << QByteArray("{\"status\":true}") << false
                                       << QStringList{};
    // An answer that cannot be read as JSON counts as a refusal. The space at the end of the
    // reminder is part of the text being compared.
    QTest::newRow("counter, garbage answer") << true << "15" << 15 << QByteArray("not json") << true
                                             << QStringList{"Erro para atualizar Moxaro",
                                                            "Acesse o Portal iFood e atualize o tempo para retirada "};
}

void TestVendaInicio::waitingTimeSentToTheShop()
{
    QFETCH(bool, balcao);
    QFETCH(QString, teclas);
    QFETCH(int, minutos);
    QFETCH(QByteArray, resposta);
    QFETCH(bool, ifood);
    QFETCH(QStringList, mensagens);

    // The counter and the delivery time go to different addresses, and the field in the body
    // differs as well, as checked at the end.
    const QString path = balcao ? QStringLiteral("/api/merchants/takeoff") : QStringLiteral("/api/merchants/wait");
    m_server.setReply(path, json(resposta));
    Moxaro_ID = 42;
    MessageRecorder messages;
    Venda v(nullptr);
    v.SetMoxaro(&Moxaro_ID);
    // Switched on only after the window exists, so the opening runs without iFood, and clear()
    // then drops whatever it showed. The messages compared below come from the button alone.
    ifood_ativo = ifood;
    messages.clear();

    answerKeypad(teclas);
    auto *botao = child<QPushButton>(&v, balcao ? "pushButton_entrega_balcao" : "pushButton_entrega");
    QMetaObject::invokeMethod(&v, balcao ? "on_pushButton_entrega_balcao_clicked" : "on_pushButton_entrega_clicked");

    QCOMPARE(messages.texts(), mensagens);
    if (!mensagens.isEmpty())
        QCOMPARE(messages.titles().value(0),
                 balcao ? QStringLiteral("Tempo para retirada") : QStringLiteral("Tempo de Espera"));
    // Stored locally whatever the shop answered.
    QString valor;
    // Read back from the configuration table, so the number is known to be stored and not only
    // kept in the global and on the button.
    QueryUtility::LerConfig(balcao ? ConfigTag::LimiteBalcao : ConfigTag::LimiteEntrega, &valor);
    QCOMPARE(valor, QString::number(minutos));
    QCOMPARE(balcao ? limite_balcao : limite_entrega, minutos);
    QCOMPARE(botao->text(), balcao ? QStringLiteral("Balcão:%1 min").arg(minutos)
                                   : QStringLiteral("Delivery:%1 min").arg(minutos));
    // The button must be usable again after a refused or unreadable answer too, or the time could
    // not be corrected.
    QVERIFY(botao->isEnabled());

    const QList<FakeHttpServer::Request> sent = m_server.requestsTo(path);
    // Exactly one request: a refused update is reported to the user and not sent a second time.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().method, QByteArray("PUT"));
    const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
    QCOMPARE(body.value(QStringLiteral("id")).toInt(), 42);
    QCOMPARE(body.value(balcao ? QStringLiteral("takeoff") : QStringLiteral("espera")).toInt(), minutos);
}

void TestVendaInicio::waitingTimeKeypadCancelled()
{
    // Stored before the opening, which loads it into limite_entrega and onto the button. The three
    // places must still hold 40 after the cancelled keypad.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::LimiteEntrega, QStringLiteral("40")));
    Moxaro_ID = 42;
    // A good answer is ready although no request is expected, so a call made by mistake would get
    // through and be seen in the server's list.
    m_server.setReply(QStringLiteral("/api/merchants/wait"), json("{\"status\":true}"));
    MessageRecorder messages;
    Venda v(nullptr);
    v.SetMoxaro(&Moxaro_ID);
    QCOMPARE(child<QPushButton>(&v, "pushButton_entrega")->text(), QStringLiteral("Delivery:40 min"));
    answerKeypad(QString());
    QMetaObject::invokeMethod(&v, "on_pushButton_entrega_clicked");
    QString valor;
    QueryUtility::LerConfig(ConfigTag::LimiteEntrega, &valor);
    QCOMPARE(valor, QStringLiteral("40"));
    QCOMPARE(limite_entrega, 40);
    QCOMPARE(child<QPushButton>(&v, "pushButton_entrega")->text(), QStringLiteral("Delivery:40 min"));
    QVERIFY(m_server.requests().isEmpty());
}

// Init leaves the shop id at 0. The new limit must still work on this workstation, but without an
// id there is nothing to address, so no request is made and no error is shown.
void TestVendaInicio::waitingTimeWithoutShopId()
{
    MessageRecorder messages;
    Venda v(nullptr);
    v.SetMoxaro(&Moxaro_ID);
    answerKeypad(QStringLiteral("30"));
    QMetaObject::invokeMethod(&v, "on_pushButton_entrega_balcao_clicked");
    QCOMPARE(limite_balcao, 30);
    QVERIFY(m_server.requests().isEmpty());
    QCOMPARE(messages.count(), 0);
}

// ---------------------------------------------------------------- dispatch records

namespace {
// The dispatch as the delivery tab runs it, inside one transaction.
bool despacha(Venda &v, int idPedido, const QString &entregador, int idEntregador, float taxa)
{
    // Puts the old transfers' removal, the order's new state and the new transfers into one unit.
    // The function is true only after the commit.
    Transaction transaction;
    const bool balcao = entregador == QStringLiteral("Balcão");
    // The lists are parallel: position n in each belongs to the same record. The first set gets
    // one entry per order, the second one entry per payment, so the two sets may differ in length.
    QVariantList pedidos, status, nomes, horas, taxas, ids, caixas, nomesCaixa, enderecos;
    QVariantList fp, ent, cx, ped, troco, devido, horario;
    const qint64 agora = Clock::now().toSecsSinceEpoch();
    QSqlQueryModel pagamentos;
    // The previous transfers are removed before new ones are written, which is why a repeated
    // dispatch replaces them instead of doubling them.
    if (!v.ApagaTransf(idPedido) || !v.LeFormaPagto(idPedido, &pagamentos))
        return false;
    pedidos << idPedido;
    // The counter gives status 1 and no delivery fee, whatever fee is passed in; a courier gives
    // status 8 and keeps the fee.
    status << (balcao ? 1 : 8);
    nomes << entregador;
    horas << Clock::now().toString(QStringLiteral("hh:mm"));
    taxas << (balcao ? 0.0f : taxa);
    ids << idEntregador;
    caixas << user_id;
    nomesCaixa << user_logado;
    enderecos << 0;
    // With no courier nobody carries money, so the second set of lists stays empty. GravaTransf
    // accepts that as a success, which recordListsEmpty makes sure of.
    if (idEntregador != 0) {
        for (int r = 0; r < pagamentos.rowCount(); ++r) {
            const float valor = pagamentos.record(r).value(QStringLiteral("valor")).toFloat();
            const float dado = pagamentos.record(r).value(QStringLiteral("troco")).toFloat();
            fp << pagamentos.record(r).value(QStringLiteral("id_formapagto"));
            ent << idEntregador;
            cx << user_id;
            ped << idPedido;
            // The change the courier takes along: 50 handed over for 30 gives 20, while a card
            // payment of 20 for 20 gives 0. The comparison keeps a payment without a note, stored
            // as 0, from giving a negative amount.
            troco << (dado > valor ? dado - valor : 0.0f);
            devido << valor;
            horario << agora;
        }
    }
    // The transfers are written only if the order's update went through, and a failure in either
    // one leads to the rollback below.
    if (v.GravarStatusPedido(pedidos, status, nomes, horas, taxas, ids, caixas, nomesCaixa, enderecos)
        && v.GravaTransf(fp, ent, cx, ped, troco, devido, horario))
        return transaction.commit();
    transaction.rollback();
    return false;
}
} // namespace

void TestVendaInicio::dispatchWithCourierAndChange()
{
    // An order of 50 paid in two parts, to see one transfer for each payment: cash with change to
    // give, and a card without.
    const int id = addOrder(Status::Pronto, 50, 5);
    const int dinheiro = addPayment(id, 30, 50, Pagto::Dinheiro);
    const int cartao = addPayment(id, 20, 20, Pagto::Cartao);
    MessageRecorder messages;
    Venda v(nullptr);
    // Moved after the window was opened, so 19:07 in the order can only come from the moment of
    // dispatch.
    Clock::set(QDateTime(kNow.date(), QTime(19, 7)));
    QVERIFY(despacha(v, id, QStringLiteral("moto"), kEntregador, 5));

    QSqlQuery q(QStringLiteral("select status, user_entrega, id_entrega, id_caixa, user_caixa, horario_entrega,"
                               " entrega from pedido where id_pedido=%1").arg(id));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 8);
    QCOMPARE(q.value(1).toString(), QStringLiteral("moto"));
    QCOMPARE(q.value(2).toInt(), kEntregador);
    QCOMPARE(q.value(3).toInt(), kCaixa);
    QCOMPARE(q.value(4).toString(), QStringLiteral("caixa"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("19:07"));
    QCOMPARE(q.value(6).toFloat(), 5.0f);

    // In this table valor is the change and total the amount due, so the cash row reads 20 and 30.
    // Sorting by payment puts the cash first, as it was inserted first.
    QSqlQuery t(QStringLiteral("select id_formapagto, valor, total, horario, id_entrega, id_caixa from transferencia"
                               " order by id_formapagto"));
    QVERIFY(t.next());
    QCOMPARE(t.value(0).toInt(), dinheiro);
    QCOMPARE(t.value(1).toFloat(), 20.0f);
    QCOMPARE(t.value(2).toFloat(), 30.0f);
    const qint64 horario = t.value(3).toLongLong();
    QCOMPARE(horario, Clock::now().toSecsSinceEpoch());
    QCOMPARE(t.value(4).toInt(), kEntregador);
    QCOMPARE(t.value(5).toInt(), kCaixa);
    QVERIFY(t.next());
    QCOMPARE(t.value(0).toInt(), cartao);
    QCOMPARE(t.value(1).toFloat(), 0.0f);
    QCOMPARE(t.value(2).toFloat(), 20.0f);
    // Both payments of a dispatch carry the same time, since it is taken once before the loop.
    QCOMPARE(t.value(3).toLongLong(), horario);
    QVERIFY(!t.next());
}

void TestVendaInicio::dispatchAgainAtTheCounter()
{
    const int id = addOrder(Status::Pronto, 50, 5);
    addPayment(id, 50, 100, Pagto::Dinheiro);
    MessageRecorder messages;
    Venda v(nullptr);
    QVERIFY(despacha(v, id, QStringLiteral("moto"), kEntregador, 5));
    // The same dispatch again: one payment must still have one transfer and not two.
    QVERIFY(despacha(v, id, QStringLiteral("moto"), kEntregador, 5));
    QCOMPARE(scalar(QStringLiteral("select count(*) from transferencia")).toInt(), 1);
    // Moving the order back to the counter takes the transfer away and sets the fee to 0, although
    // 5 is passed here.
    QVERIFY(despacha(v, id, QStringLiteral("Balcão"), 0, 5));
    QCOMPARE(scalar(QStringLiteral("select count(*) from transferencia")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select status from pedido")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select entrega from pedido")).toFloat(), 0.0f);
    QCOMPARE(scalar(QStringLiteral("select user_entrega from pedido")).toString(), QStringLiteral("Balcão"));
}

void TestVendaInicio::recordListsEmpty()
{
    MessageRecorder messages;
    Venda v(nullptr);
    const QVariantList vazio;
    // The two empty cases differ on purpose: an update without any order is refused, while a
    // dispatch without transfers is normal at the counter.
    QVERIFY(!v.GravarStatusPedido(vazio, vazio, vazio, vazio, vazio, vazio, vazio, vazio, vazio));
    QVERIFY(v.GravaTransf(vazio, vazio, vazio, vazio, vazio, vazio, vazio));
    QSqlQueryModel m;
    // An order without payments is not an error: the read succeeds and the model has no rows.
    QVERIFY(v.LeFormaPagto(999, &m));
    QCOMPARE(m.rowCount(), 0);
}

void TestVendaInicio::dispatchStopsAtTheFirstFailure()
{
    const int a = addOrder(Status::Pronto, 10);
    const int b = addOrder(Status::Pronto, 20);
    const int c = addOrder(Status::Pronto, 30);
    MessageRecorder messages;
    Venda v(nullptr);
    // Switched on after the opening, so the audit lines counted below come from this update.
    auditoria = true;
    QSqlQuery gatilho;
    // The trigger refuses only status 99, so the first and third orders would pass by themselves.
    // It is created before the transaction begins, because a CREATE TRIGGER in MySQL commits
    // whatever is open.
    QVERIFY2(gatilho.exec(QStringLiteral("create trigger pedido_falha before update on pedido for each row"
                                         " if new.status=99 then signal sqlstate '45000' set message_text='falha';"
                                         " end if")),
             qPrintable(gatilho.lastError().text()));
    Transaction transaction;
    // The database refuses the second update.
    const bool ok = v.GravarStatusPedido({a, b, c}, {8, 99, 8}, {"moto", "moto", "moto"},
                                         {"19:00", "19:00", "19:00"}, {0, 0, 0}, {9, 9, 9}, {7, 7, 7},
                                         {"caixa", "caixa", "caixa"}, {0, 0, 0});
    QVERIFY(!ok);
    // Read inside the same transaction, so the first order already shows its new status. The third
    // still has its old one, which proves that the loop stopped at the second and did not skip
    // over it.
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(a)).toInt(), 8);
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(c)).toInt(), int(Status::Pronto));
    QCOMPARE(scalar(QStringLiteral("select count(*) from auditoria where descricao like 'GravarStatusPedido - Entrega:%'"))
                 .toInt(),
             1);
    // Stopping leaves the first order changed, so undoing it is the caller's part: the rollback
    // brings back its old status.
    transaction.rollback();
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(a)).toInt(), int(Status::Pronto));
}

void TestVendaInicio::cancellationRecordsTheAuthoriser()
{
    const int id = addOrder(Status::Entrada, 10);
    const int outro = addOrder(Status::Entrada, 10);
    MessageRecorder messages;
    Venda v(nullptr);
    // Status 32 is the cancellation, the one that also stores the name and id of who authorised
    // it.
    QVERIFY(v.FinalizarPedido(32, {id}, {32}, {QStringLiteral("Gerente")}, {kGerente}));
    QSqlQuery q(QStringLiteral("select status, user_admin, id_admin from pedido where id_pedido=%1").arg(id));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 32);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Gerente"));
    QCOMPARE(q.value(2).toInt(), kGerente);
    // Another status writes the status alone.
    QVERIFY(v.FinalizarPedido(16, {outro}, {16}, {QStringLiteral("x")}, {99}));
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(outro)).toInt(), 16);
    QCOMPARE(scalar(QStringLiteral("select id_admin from pedido where id_pedido=%1").arg(outro)).toInt(), 0);
}

void TestVendaInicio::listedTotals()
{
    MessageRecorder messages;
    Venda v(nullptr);
    QSqlQueryModel lista;
    // AtualizaValores reads by position, so the columns between are only fillers: the value is at
    // 5, the delivery fee at 6 and the discount at 13. The amounts are formatted text, and
    // 1,234.50 has a thousands separator that must not end the number early.
    lista.setQuery(QStringLiteral(
        "select 1,0,0,0,0,'1,234.50' as valor,'0.00',0,0,0,0,0,0,'0.00'"
        " union all select 2,0,0,0,0,'20.00','5.00',0,0,0,0,0,0,'2.00'"));
    QVERIFY(!lista.lastError().isValid());
    v.AtualizaValores(&lista);
    // The value is 1234.50 + 20.00 = 1254.50. The grand total adds the fees and takes off the
    // discounts: 1254.50 + 5.00 - 2.00 = 1257.50.
    QCOMPARE(v.totalValor(), money(1254.5f));
    QCOMPARE(v.totalEntrega(), money(5.0f));
    QCOMPARE(v.totalDesconto(), money(2.0f));
    QCOMPARE(v.totalPedidos(), money(1257.5f));
}

// ---------------------------------------------------------------- table lines

void TestVendaInicio::tableFixture(int *idPedido)
{
    // Table 5 has the id 50, far from the ids the window creates by itself. Its order starts with
    // total 0. Lines with the same hora belong together: the two flavours and the edge share 100,
    // the drink has 200, and the edits and deletions below depend on that grouping.
    QVERIFY(m_db.exec(QStringLiteral("insert into mesa (id_mesa, num_mesa) values (50, 5)")));
    *idPedido = addOrder(Status::Entrada, 0, 0, 50);
    // A two-flavour pizza with its edge, and a soda of its own round.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, id_usuario) values"
        " (%1,1,100,1,'',40,%2),(%1,2,100,1,'',50,%2),(%1,4,100,1,'',8,%2),(%1,3,200,1,'',6,%2)")
                          .arg(*idPedido)
                          .arg(kCaixa)));
}

void TestVendaInicio::tableTotalRepair_data()
{
    QTest::addColumn<int>("opcoes");
    QTest::addColumn<float>("guardado");
    QTest::addColumn<bool>("reescrito");
    QTest::addColumn<float>("final");
    // With the option at 0 the dearest flavour sets the pizza's price: 50 + 8 for the edge + 6 for
    // the drink = 64. The wrong 104 is the plain sum of the four lines. With option 2 the flavours
    // are averaged: 45 + 8 + 6 = 59, so 64 is then the wrong one.
    QTest::newRow("highest, agrees") << 0 << 64.0f << false << 64.0f;
    QTest::newRow("highest, wrong total") << 0 << 104.0f << true << 64.0f;
    QTest::newRow("average, wrong total") << 2 << 64.0f << true << 59.0f;
}

void TestVendaInicio::tableTotalRepair()
{
    QFETCH(int, opcoes);
    QFETCH(float, guardado);
    QFETCH(bool, reescrito);
    QFETCH(float, final);
    config = opcoes;
    int id = 0;
    tableFixture(&id);
    QVERIFY(m_db.exec(QStringLiteral("update pedido set total=%1 where id_pedido=%2").arg(guardado).arg(id)));
    MessageRecorder messages;
    Venda v(nullptr);
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerDetalhes(id, &linhas));
    QCOMPARE(linhas.rowCount(), 4);
    // Starts as true, so the check below shows that the call itself cleared it.
    bool falhou = true;
    // The result says whether the stored total was rewritten, not whether the call succeeded;
    // success is told through falhou. An unchanged total gives false with falhou false.
    QCOMPARE(v.calculaTotal(money(guardado), id, &linhas, &falhou), reescrito);
    QVERIFY(!falhou);
    QCOMPARE(scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(id)).toFloat(), final);
}

void TestVendaInicio::tableTotalRewriteFailureStops()
{
    int id = 0;
    tableFixture(&id);
    // Created after the fixture and refusing any update of pedido. The lines add up to 64, so
    // passing 96 forces the rewrite that then fails.
    QVERIFY(m_db.exec(QStringLiteral("create trigger pedido_falha before update on pedido for each row"
                                     " signal sqlstate '45000' set message_text='falha'")));
    MessageRecorder messages;
    Venda v(nullptr);
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerDetalhes(id, &linhas));
    bool falhou = false;
    // The result is false, as it is for a total that was already right. Only falhou tells the two
    // apart, so a caller has to look at it before closing the table.
    QVERIFY(!v.calculaTotal(money(96), id, &linhas, &falhou));
    QVERIFY(falhou);
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Fechar Mesas")});
}

void TestVendaInicio::tableLineGroupEditAndLog()
{
    int id = 0;
    tableFixture(&id);
    MessageRecorder messages;
    Venda v(nullptr);
    // Another date than the fixture's, so the logged time can only come from the edit. It must
    // read back exact to the second.
    Clock::set(QDateTime(QDate(2022, 3, 4), QTime(9, 5, 7)));
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerDetalhes(id, &linhas));
    // Row 0 is the first flavour of the pizza.
    QCOMPARE(linhas.data(linhas.index(0, 1)).toInt(), 1);
    QCOMPARE(linhas.data(linhas.index(0, 11)).toFloat(), 40.0f);
    // The edit is asked for one flavour but goes to the three lines with hora 100: both flavours
    // and the edge are one pizza and must keep the same quantity and note.
    QVERIFY(v.alteraQtde(0, &linhas, 2, QStringLiteral("sem cebola")));
    // Called with the model read before the edit, which still holds the old quantity 1. Reading
    // the lines again first would lose the difference: the log gets 2 - 1 = 1 as saldo and 1 x 40
    // as the value.
    QVERIFY(v.gravaAlteracao(2, &linhas, 0));

    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe where hora=100 and qtde=2 and obs='sem cebola'"))
                 .toInt(),
             3);
    QCOMPARE(scalar(QStringLiteral("select qtde from pedido_detalhe where hora=200")).toDouble(), 1.0);
    QSqlQuery q(QStringLiteral("select userCaixa, userEntrada, quantOrg, quantFinal, saldo, idPreco, item, precoUnit,"
                               " valorAlt, dataHora from alteracao"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("caixa"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("caixa"));
    QCOMPARE(q.value(2).toDouble(), 1.0);
    QCOMPARE(q.value(3).toDouble(), 2.0);
    QCOMPARE(q.value(4).toDouble(), 1.0);
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(6).toString(), QStringLiteral("PIZZA CALABRESA"));
    QCOMPARE(q.value(7).toDouble(), 40.0);
    QCOMPARE(q.value(8).toDouble(), 40.0);
    QCOMPARE(q.value(9).toDateTime(), QDateTime(QDate(2022, 3, 4), QTime(9, 5, 7)));
    // One log row for the whole edit, though three lines changed.
    QVERIFY(!q.next());
}

void TestVendaInicio::tableAddOnEditTouchesOnlyItsLine()
{
    int id = 0;
    tableFixture(&id);
    MessageRecorder messages;
    Venda v(nullptr);
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerDetalhes(id, &linhas));
    int borda = -1;
    // Column 1 holds 1 for a flavour and 2 for an add-on, as tipomenu is seeded. The edge is
    // searched for by that, so the case does not depend on the order of the lines.
    for (int r = 0; r < linhas.rowCount(); ++r)
        if (linhas.data(linhas.index(r, 1)).toInt() == 2)
            borda = r;
    QVERIFY(borda >= 0);
    // The opposite of an edit on a flavour: the edge can have its own quantity, so the pizza it
    // belongs to stays at 1 although it has the same hora.
    QVERIFY(v.alteraQtde(borda, &linhas, 3, QStringLiteral("bem recheada")));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe where qtde=3")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe where qtde=1")).toInt(), 3);
}

void TestVendaInicio::tableLineDeletionNeedsSupervisor()
{
    int id = 0;
    tableFixture(&id);
    MessageRecorder messages;
    Venda v(nullptr);
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerDetalhes(id, &linhas));

    // A cashier without the supervisor's password deletes nothing.
    answerSupervisor(false);
    // A quantity of 0 means deletion, which is what makes the window ask for the supervisor.
    QVERIFY(!v.alteraQtde(0, &linhas, 0, QString()));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 4);
    QVERIFY(messages.sawText(QStringLiteral("Senha Incorreta")));

    // With it the whole group goes; the log shows what was taken back.
    answerSupervisor(true);
    QVERIFY(v.alteraQtde(0, &linhas, 0, QString()));
    // Works after the lines are gone because the model still holds them: 0 - 1 gives a saldo of -1
    // and a value of -40. The count below is 1, as only the drink is left.
    QVERIFY(v.gravaAlteracao(0, &linhas, 0));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select saldo from alteracao")).toDouble(), -1.0);
    QCOMPARE(scalar(QStringLiteral("select valorAlt from alteracao")).toDouble(), -40.0);

    // A manager needs no password.
    user_tipo = Role::Gerente;
    // The model must be read again here, since its row 0 was still the deleted pizza. Now row 0 is
    // the drink.
    QVERIFY(QueryUtility::LerDetalhes(id, &linhas));
    QVERIFY(v.alteraQtde(0, &linhas, 0, QString()));
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 0);
}

void TestVendaInicio::tableDeletion()
{
    int id = 0;
    tableFixture(&id);
    // A payment is added so that the check on formapagto has a row to see removed.
    addPayment(id, 10, 10, Pagto::Dinheiro);
    user_tipo = Role::Gerente;
    MessageRecorder messages;
    Venda v(nullptr);
    // The arguments are the table's number, its id and its order. The number outlives the
    // deletion: the old table goes with its order, lines and payments, and a fresh one takes over
    // number 5.
    QVERIFY(v.apagarMesa(5, 50, id));
    QCOMPARE(scalar(QStringLiteral("select count(*) from mesa where id_mesa=50")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido where id_pedido=%1").arg(id)).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto")).toInt(), 0);
    // A new free table for number 5 with its empty order.
    QCOMPARE(scalar(QStringLiteral("select count(*) from mesa where num_mesa=5 and fechamento_mesa=0")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido inner join mesa on pedido.id_mesa=mesa.id_mesa"
                                   " where mesa.num_mesa=5 and pedido.status=0"))
                 .toInt(),
             1);
}

void TestVendaInicio::tableDeletionRefusedKeepsEverything()
{
    int id = 0;
    tableFixture(&id);
    MessageRecorder messages;
    Venda v(nullptr);
    answerSupervisor(false);
    // The table has lines and the user is a cashier, so the supervisor is asked; the cancelled
    // prompt must leave table and lines as they were.
    QVERIFY(!v.apagarMesa(5, 50, id));
    QCOMPARE(scalar(QStringLiteral("select count(*) from mesa where id_mesa=50")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 4);
    // An empty table needs no password.
    QVERIFY(m_db.exec(QStringLiteral("delete from pedido_detalhe")));
    // No answer is armed for a password now, as an order without lines is nothing to protect. One
    // table with number 5 must remain afterwards.
    QVERIFY(v.apagarMesa(5, 50, id));
    QCOMPARE(scalar(QStringLiteral("select count(*) from mesa where num_mesa=5")).toInt(), 1);
}

// ---------------------------------------------------------------- accounts

void TestVendaInicio::instalmentFigures()
{
    // Two clients with instalments: client 3 has the judicial row from initTestCase, so the 500
    // open there must stay out of the figures.
    const int a = addOrder(Status::Finalizado, 300, 0, 0, 1, Pagto::Carne);
    const int c = addOrder(Status::Finalizado, 500, 0, 0, 3, Pagto::Carne);
    const qint64 ontem = QDateTime(kNow.date().addDays(-1), QTime(10, 0)).toSecsSinceEpoch();
    const qint64 hoje = QDateTime(kNow.date(), QTime(10, 0)).toSecsSinceEpoch();
    const qint64 mes = QDateTime(kNow.date().addMonths(1), QTime(10, 0)).toSecsSinceEpoch();
    // For client 1 there are 120 due yesterday, 100 today, 80 next month and 50 already paid. The
    // open total is 120 + 100 + 80 = 300. Only yesterday's 120 is late, as an instalment due today
    // is still in time, which leaves 300 - 120 = 180.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago) values"
        " (1,%1,1,120,%3,0),(1,%1,2,100,%4,0),(1,%1,3,80,%5,0),(1,%1,0,50,%3,1),(3,%2,1,500,%3,0)")
                          .arg(a)
                          .arg(c)
                          .arg(ontem)
                          .arg(hoje)
                          .arg(mes)));
    tipoloja = 1;
    MessageRecorder messages;
    Venda v(nullptr);
    QCOMPARE(child<QLabel>(&v, "label_totalparcelas")->text(), QStringLiteral("R$ 300,00"));
    QCOMPARE(child<QLabel>(&v, "label_totalparcelasatraso")->text(), QStringLiteral("R$ 120,00"));
    QCOMPARE(child<QLabel>(&v, "label_saldototalparcelas")->text(), QStringLiteral("R$ 180,00"));
    QCOMPARE(v.totalParcelas(), money(300.0f));
    QCOMPARE(v.totalAtraso(), money(120.0f));
}

void TestVendaInicio::openAccounts()
{
    // Client 1 has 30 + 20 on account and a cash order of 99 that must not be added; client 2 has
    // 15. So the search by name finds one account of 50, and the empty search finds two.
    const int a1 = addOrder(Status::Finalizado, 30, 0, 0, 1, Pagto::Caderno);
    addOrder(Status::Finalizado, 20, 0, 0, 1, Pagto::Caderno);
    addOrder(Status::Finalizado, 99, 0, 0, 1, Pagto::Dinheiro);
    addOrder(Status::Finalizado, 15, 0, 0, 2, Pagto::Caderno);
    // An amount above a thousand, so that a thousands separator would show in the text checked
    // below.
    addPayment(a1, 1234.5f, 0, Pagto::Dinheiro);
    QVERIFY(m_db.exec(QStringLiteral("update pedido set id_caixa=7, voucher=2 where id_pedido=%1").arg(a1)));
    MessageRecorder messages;
    Venda v(nullptr);
    QSqlQueryModel contas;
    QVERIFY(v.lerContasAberto(QStringLiteral("Souza"), &contas));
    QCOMPARE(contas.rowCount(), 1);
    QCOMPARE(contas.data(contas.index(0, 0)).toString(), QStringLiteral("Ana Souza"));
    QCOMPARE(contas.data(contas.index(0, 1)).toFloat(), 50.0f);
    QCOMPARE(contas.data(contas.index(0, 2)).toInt(), 1);
    QVERIFY(v.lerContasAberto(QString(), &contas));
    QCOMPARE(contas.rowCount(), 2);
    // A typed wildcard matches only itself.
    QVERIFY(v.lerContasAberto(QStringLiteral("%"), &contas));
    QCOMPARE(contas.rowCount(), 1);
    QCOMPARE(contas.data(contas.index(0, 0)).toString(), QStringLiteral("Bruno 100% Lima"));
    // Taken as a wildcard, the underscore would match the space in the first client's name and
    // give one row. Taken as typed, it matches none.
    QVERIFY(v.lerContasAberto(QStringLiteral("a_S"), &contas));
    QCOMPARE(contas.rowCount(), 0);

    QSqlQueryModel pedidos;
    QVERIFY(v.lerPedidosAberto(1, &pedidos));
    QCOMPARE(pedidos.rowCount(), 2);
    QCOMPARE(pedidos.columnCount(), 11);
    // The two orders may come in either order, so the row of the first is looked up and the other
    // one is 1 - linha.
    int linha = pedidos.data(pedidos.index(0, 0)).toInt() == a1 ? 0 : 1;
    QCOMPARE(pedidos.data(pedidos.index(linha, 5)).toString(), QStringLiteral("Caixa"));
    // Plain amounts, no thousands separator: the payment dialog adds them up.
    QCOMPARE(pedidos.data(pedidos.index(linha, 6)).toDouble(), 1234.5);
    QVERIFY(!pedidos.data(pedidos.index(linha, 6)).toString().contains(QLatin1Char(',')));
    QCOMPARE(pedidos.data(pedidos.index(linha, 7)).toDouble(), 2.0);
    // An order without any payment must read as 0 and still be listed.
    QCOMPARE(pedidos.data(pedidos.index(1 - linha, 6)).toDouble(), 0.0);
}

void TestVendaInicio::previousSales()
{
    addOrder(Status::Finalizado, 30, 0, 0, 1, Pagto::Dinheiro);
    addOrder(Status::Cancelado, 20, 0, 0, 1, Pagto::Cartao);
    MessageRecorder messages;
    Venda v(nullptr);
    // The cancelled order counts too: 30 + 20 = 50, over different payment forms. A client without
    // orders gives zero.
    QCOMPARE(v.lerultimospedidos(1), money(50.0f));
    QCOMPARE(v.lerultimospedidos(2), money(0.0f));
}

void TestVendaInicio::consignedStock_data()
{
    QTest::addColumn<float>("estoque");
    QTest::addColumn<float>("quant");
    QTest::addColumn<int>("modo");
    QTest::addColumn<float>("final");
    // Mode 0 takes the quantity off and mode 1 adds it, and the stock never goes below zero: 3 - 5
    // and 1 - 4 both end at 0. A negative amount in mode 1 lowers the stock, 3 - 2 = 1.
    QTest::newRow("subtract below zero") << 3.0f << 5.0f << 0 << 0.0f;
    QTest::newRow("add a negative amount") << 3.0f << -2.0f << 1 << 1.0f;
    QTest::newRow("back from consignment") << 3.0f << 2.0f << 1 << 5.0f;
    QTest::newRow("add below zero") << 1.0f << -4.0f << 1 << 0.0f;
}

void TestVendaInicio::consignedStock()
{
    QFETCH(float, estoque);
    QFETCH(float, quant);
    QFETCH(int, modo);
    QFETCH(float, final);
    QVERIFY(m_db.exec(QStringLiteral("insert into estoque (id_preco, quant) values (1, %1)").arg(estoque)));
    MessageRecorder messages;
    Venda v(nullptr);
    QVERIFY(v.ControlarEstoqueItens(1, quant, modo));
    QCOMPARE(scalar(QStringLiteral("select quant from estoque where id_preco=1")).toFloat(), final);
    // Without stock control nothing changes.
    QVERIFY(v.ControlarEstoqueItens(2, 1, 0));
    QCOMPARE(scalar(QStringLiteral("select count(*) from estoque")).toInt(), 1);
}

// ---------------------------------------------------------------- print queue

void TestVendaInicio::printQueuePurge()
{
    user_tipo = Role::Gerente;
    // One row has another tipo than the rest, to show that the purge really empties the whole
    // queue.
    QVERIFY(m_db.exec(QStringLiteral("insert into fila_impressao (id_prt, pedido, tipo) values (1,1,0),(2,2,0),(3,3,7)")));
    MessageRecorder messages;
    Venda v(nullptr);
    // Set after the opening, so the zero and false found below come from the purge, which also
    // clears a pending printing error.
    errorcode = 1;
    errorClient = true;
    messages.clear();
    messages.answerSim();
    QVERIFY(child<QPushButton>(&v, "pushButton_delFilaPrt")->isEnabled());
    QMetaObject::invokeMethod(&v, "on_pushButton_delFilaPrt_clicked");
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), 0);
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Apagar TODA a Fila de impressão?\nEssa operação não poderá"
                                                          " ser desfeita!"),
                                            QStringLiteral("Fila de impressão foi apagada!")}));
    QCOMPARE(messages.titles().value(1), QStringLiteral("Impressoras"));
    QCOMPARE(errorcode, 0);
    QVERIFY(!errorClient);
    // The queue is empty by now, and purging it again is still a success.
    QVERIFY(v.apagarFilaImpressao());
}

void TestVendaInicio::printQueuePurgeNeedsManager()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into fila_impressao (id_prt, pedido, tipo) values (1,1,0),(2,2,0)")));
    MessageRecorder messages;
    Venda v(nullptr);
    messages.clear();
    messages.answerSim();
    // The question is answered first and the password asked after it, so both answers are prepared
    // before the slot is called. A "Sim" alone deletes nothing for a cashier.
    answerSupervisor(false);
    QMetaObject::invokeMethod(&v, "on_pushButton_delFilaPrt_clicked");
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), 2);
    QVERIFY(messages.sawText(QStringLiteral("Senha Incorreta")));

    // "Não" to the question leaves the queue without asking for a password.
    messages.clear();
    messages.answerNao();
    QMetaObject::invokeMethod(&v, "on_pushButton_delFilaPrt_clicked");
    // Only the question was shown. No password answer is armed, so a prompt here would have nobody
    // to close it.
    QCOMPARE(messages.count(), 1);

    messages.clear();
    messages.answerSim();
    answerSupervisor(true);
    QMetaObject::invokeMethod(&v, "on_pushButton_delFilaPrt_clicked");
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), 0);
}

// Widgets need a QApplication, which this macro sets up before running the slots. The moc output
// is included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestVendaInicio)
#include "tst_vendainicio.moc"
