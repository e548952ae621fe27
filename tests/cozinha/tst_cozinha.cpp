// The kitchen and dispatch screens, the partial-payments list, the order
// detail dialog with its cancellation, the courier settlement and the
// price-row picker, driven offscreen on the private MariaDB.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "checkout/dividirpagamento.h"
#include "checkout/mostraantecipado.h"
#include "orders/acertopedido.h"
#include "orders/cozinha.h"
#include "orders/finalizarpedido.h"
#include "orders/showitens.h"
#include "orders/showorder.h"
#include "printing/printwakeup.h"
#include "platform/telegram/telegrambot.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testhelpers.h"
#include "tests/support/testdatabase.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {
// The fixed moment of the suite. init() sets Clock to it, addOrder() stamps orders 600 seconds
// earlier (13:50), and the settlement tests search from one hour before it to one hour after. The
// cancellation notice also expects its date, 05/03/2022, so moving this value means changing that
// text too.
const QDateTime kNow(QDate(2022, 3, 5), QTime(14, 0, 0));

// Ids of the usuario rows that initTestCase() inserts, not role values. The role is the tipo
// column and differs from the id: Caixa is id 3 with tipo 4, Operador is id 5 with tipo 8. The
// inactive sixth user has no name here.
enum User { Admin = 1, Gerente = 2, Caixa = 3, Caixa2 = 4, Operador = 5 };
// Values of id_cardapio. Each leads to a menu row of the same number: Pizza and Adicional belong
// to menus with cozinha=1, Bebida to one with cozinha=0, and so a Bebida line must stay off the
// kitchen tables.
enum Cardapio { Pizza = 1, Adicional = 2, Bebida = 3 };

// Looks a widget up by its object name at any depth below w. A missing name, or a widget of
// another type, ends the whole run through qFatal(), so callers use the result without a null
// check. Renaming a widget in a form therefore stops the suite here and not at a later comparison.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// First column of the first row. A failed query and an empty result both give an invalid QVariant,
// which toInt() turns into 0 and toString() into an empty string, so callers cannot tell the two
// apart.
QVariant scalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// Runs one statement and prints it with the database error when it fails, since the QVERIFY around
// most calls would show only the expression. The trigger in paymentSplitRollsBack() passes through
// here as a single statement, inner semicolons included.
bool exec(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// Reads the stored status and not what a screen shows, so a test sees whether the change reached
// the database. An order that does not exist reads as 0.
int orderStatus(int id)
{
    return scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(id)).toInt();
}

// Inserts the order directly, past the application's own code. idEndereco 0 stands for a counter
// order and idCaixa 0 for one without a cashier. nickname and correlation tie an order to iFood or
// Moxaro. The QVERIFY2 at the end marks the test as failed but returns only from this helper, so
// the calling test runs on.
void addOrder(int id, int status, int idEndereco = 0, int idCaixa = 0, const QString &nickname = QStringLiteral("caixa"),
              const QString &correlation = QString(), float total = 50)
{
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into pedido (id_pedido, status, id_endereco, id_caixa, nickname, correlationid, total, horario, "
        "limite, obsfinal, dadosUser) values (:id, :status, :end, :caixa, :nick, :corr, :total, :horario, 0, '', '')"));
    q.bindValue(QStringLiteral(":id"), id);
    q.bindValue(QStringLiteral(":status"), status);
    q.bindValue(QStringLiteral(":end"), idEndereco);
    q.bindValue(QStringLiteral(":caixa"), idCaixa);
    q.bindValue(QStringLiteral(":nick"), nickname);
    q.bindValue(QStringLiteral(":corr"), correlation);
    q.bindValue(QStringLiteral(":total"), total);
    // Ten minutes before kNow, which places each order made here inside the time windows that the
    // order list and the settlement are given.
    q.bindValue(QStringLiteral(":horario"), kNow.toSecsSinceEpoch() - 600);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// hora sets the place of the line within its order, and fracao 2 makes it a half, shown with "1/2
// " before the name. preco is the price of one unit: quantity 2 at 22.5 appears as 45.00 in the
// detail dialog.
void addLine(int pedido, int cardapio, int hora, float qtde = 1, const QString &obs = QString(), int fracao = 1,
             float preco = 10)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao) "
                             "values (:p, :c, :h, :q, :o, :preco, :f)"));
    q.bindValue(QStringLiteral(":p"), pedido);
    q.bindValue(QStringLiteral(":c"), cardapio);
    q.bindValue(QStringLiteral(":h"), hora);
    q.bindValue(QStringLiteral(":q"), qtde);
    q.bindValue(QStringLiteral(":o"), obs);
    q.bindValue(QStringLiteral(":preco"), preco);
    q.bindValue(QStringLiteral(":f"), fracao);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// modo is a mask as in modo_pag: 1 cash, 2 card, 4 cheque. Tests also pass 0 for a payment without
// a mode.
void addPayment(int pedido, float valor, int modo, float troco = 0)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, troco) values (:p, :v, :m, :t)"));
    q.bindValue(QStringLiteral(":p"), pedido);
    q.bindValue(QStringLiteral(":v"), valor);
    q.bindValue(QStringLiteral(":m"), modo);
    q.bindValue(QStringLiteral(":t"), troco);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// Reads the display text of the columns straight from the model, so columns the view hides are
// included: the fourth kitchen column is hidden on screen and still appears here. Cells without
// data become empty strings, which is how separator rows are recognised.
QStringList rowTexts(QAbstractItemModel *m, int row)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->index(row, c).data().toString();
    return out;
}

// Fills the user globals from the database without asking for a password. When the id is not found
// the globals keep the previous user. A test that wants a cached role different from the stored
// one has to change user_tipo after this call, because the call overwrites it.
void logIn(int id)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select username, nome, tipo from usuario where id_usuario=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (q.exec() && q.next()) {
        user_id = id;
        user_logado = q.value(0).toString();
        user_nome = q.value(1).toString();
        user_tipo = q.value(2).toInt();
    }
}

// Answers the supervisor dialog with a user and password, or cancels it.
void answerPassword(int idUsuario, const QString &senha)
{
    // Has to be called before the click that opens the dialog, because the modal dialog holds up
    // the test until it is answered. The values are captured by copy, since the lambda runs after
    // this function has returned.
    whenModal<PassWord>([idUsuario, senha](PassWord *dlg) {
        auto *combo = child<QComboBox>(dlg, "comboBox_user");
        // The combo is searched by user id. An id it does not offer cancels the dialog, and
        // cancellationMatrix() passes 999 to get exactly that.
        const int i = combo->findData(idUsuario);
        if (i < 0) {
            child<QPushButton>(dlg, "pushButton_cancelar")->click();
            return;
        }
        combo->setCurrentIndex(i);
        child<QLineEdit>(dlg, "lineEdit_pass")->setText(senha);
        child<QPushButton>(dlg, "pushButton_ok")->click();
    });
}

// Presses one button for each character and then Enter: "20" presses pushButtonKey2,
// pushButtonKey0 and pushButtonKeyEnter. A character without a button of that name ends the run in
// child().
void clickKeys(Keypad *pad, const QString &keys)
{
    for (QChar k : keys) {
        const QString name = k == QLatin1Char('.') ? QStringLiteral("pushButtonKeyDot")
                                                  : QStringLiteral("pushButtonKey%1").arg(k);
        child<QPushButton>(pad, qPrintable(name))->click();
    }
    child<QPushButton>(pad, "pushButtonKeyEnter")->click();
}

// Types on the keypad as soon as it is open.
void typeOnKeypad(const QString &keys, int tries = 500)
{
    // Looks for the keypad every 10 ms, because it is opened by a click that comes after this
    // call. With the default of 500 tries it looks 501 times, so for about five seconds, and then
    // stops without a message.
    QTimer::singleShot(10, [keys, tries]() {
        for (QWidget *w : QApplication::allWidgets()) {
            // A keypad may exist without being on screen, and the visibility test passes over such
            // a one. The return after typing also ends the chain of timers, so the keys are typed
            // once.
            if (auto *pad = qobject_cast<Keypad *>(w); pad && pad->isVisible()) {
                clickKeys(pad, keys);
                return;
            }
        }
        if (tries > 0)
            typeOnKeypad(keys, tries - 1);
    });
}

// One payment row per entry (mode mask, value typed or "" for the rest), then Ok.
void answerSplit(const QList<QPair<int, QString>> &rows, bool confirm = true)
{
    // The lambda works inside the open dialog. Each call of step fills one row, inserts it and
    // calls itself for the next, and the call whose index equals the number of rows closes the
    // dialog. Like answerPassword(), this must be set up before the click that opens the dialog.
    whenModal<DividirPagamento>([rows, confirm](DividirPagamento *dlg) {
        auto *modo = child<QComboBox>(dlg, "comboBox_modopagto");
        auto *bandeira = child<QComboBox>(dlg, "comboBox_bandeiras");
        auto step = std::make_shared<std::function<void(int)>>();
        *step = [=](int i) {
            if (i == rows.size()) {
                if (confirm)
                    child<QPushButton>(dlg, "pushButton_ok")->click();
                else
                    dlg->close();
                return;
            }
            // The mode is found by its mask, not its place in the list, because the two differ: in
            // the seeded modo_pag the card is third in order and has mask 2.
            modo->setCurrentIndex(modo->findData(rows.at(i).first));
            // QComboBox emits activated() only when a user picks an entry. setCurrentIndex() does
            // not, so the slot is called by hand to let the dialog react to the new mode.
            QMetaObject::invokeMethod(dlg, "on_comboBox_modopagto_activated", Q_ARG(int, modo->currentIndex()));
            // A card payment also needs a card brand. initTestCase() seeds a single one, Visa.
            if (rows.at(i).first == Pagto::Cartao)
                bandeira->setCurrentIndex(1);
            // An empty text leaves the amount the dialog itself offers, which is what is still
            // unpaid. With 1229.50 to pay and a first row of 20, a second row with an empty text
            // is inserted as 1209.50.
            if (!rows.at(i).second.isEmpty()) {
                const QString keys = rows.at(i).second;
                // The keypad typing is scheduled first, because the click on the next line opens
                // the keypad and the timer must already be waiting to find it.
                typeOnKeypad(keys);
                child<QPushButton>(dlg, "pushButton_valor")->click();
            }
            child<QPushButton>(dlg, "pushButton_inserir")->click();
            (*step)(i + 1);
        };
        (*step)(0);
    });
}
} // namespace

// Qt Test runs the private slots in the order declared here: initTestCase() once, then init() and
// cleanup() around each test and each data row. Orders, payments, configuration and print queue
// start empty each time. Users, items, menus, prices, shop data and install settings are shared by
// the whole run, so a test that changes them must restore them or leave the others unaffected.
class TestCozinha : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kitchenSplitsAtMaxLines_data();
    void kitchenSplitsAtMaxLines();
    void kitchenRowTexts();
    void kitchenSettings();
    void kitchenTickKeepsTablesWhenNothingChanged();
    void kitchenTickFollowsChanges_data();
    void kitchenTickFollowsChanges();
    void kitchenLinesInTimeOrder();
    void prontoMovesToReady();
    void prontoAfterASingleClick();
    void columnTitlesFit();
    void lateProntoDoesNotRevive();
    void dispatchStatuses_data();
    void dispatchStatuses();
    void dispatchChoosesSingleOrder();
    void dispatchDoesNotReviveCancelled();

    void partialPayments();
    void priceRowPicker();

    void orderDetailShowsLines();
    void printButtons();
    void comandaWakesThePrintServerOnceForEachTicket();
    void mapLinkIsEncoded();
    void paymentSplitReplacesWhole();
    void paymentSplitRollsBack();
    void paymentSplitNeedsRole();
    void paymentSplitRefusesCancelled();

    void cancellationMatrix_data();
    void cancellationMatrix();
    void cancellationNotifiesAndTellsIFood();
    void cancellationOfServiceOrder();

    void settlementFinishes();
    void settlementSkipsChangedOrders();
    void settlementReportsRefusedDelivery();
    void settlementPaymentChange();

private:
    // Loads the order into lista through the application's own list query and hands its row to
    // dlg. lista belongs to the caller and is passed on by address, so it has to stay alive while
    // dlg is in use. A null bot means no Telegram notice. Printers are given as "name:host", and
    // an empty text means none.
    void openShowOrder(ShowOrder &dlg, int id, QSqlQueryModel &lista, Telegram::Bot *bot = nullptr,
                       const QString &prtPedido = QString(), const QString &prtComanda = QString());

    TestDatabase m_db;
    // Holds gestao.ini for the run. QTemporaryDir deletes the directory with its contents when the
    // test object goes.
    QTemporaryDir m_dir;
};

// Opens the database and writes the master data on which the enums at the top and the expected
// texts rely. It runs once, and init() does not restore these rows.
void TestCozinha::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The path of the ini file is set before the first InstallSettings value is written.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // Short limits, so that a server that does not answer holds a test up for a second or two at
    // most per wait.
    InstallSettings::setValue(QStringLiteral("telegram/timeoutMs"), 1000);
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 2000);
    // A cardapio row joins a menu to a price, and the price leads to item and size: 1 is
    // Calabresa, Grande, in Pizzas; 2 is Bacon in Adicionais, whose tipomenu 2 makes it an add-on;
    // 3 is Coca in Bebidas, outside the kitchen. The email column holds the Telegram chat ids: 111
    // and 222 for the two active managers, 666 for the inactive one.
    QVERIFY(m_db.exec(QStringLiteral(
        "delete from usuario;\n"
        "insert into usuario (id_usuario, username, nome, email, tipo, password, ativo) values "
        "(1, 'admin', 'Ana Admin', '111', 1, md5('1111'), 1), (2, 'gerente', 'Gil Gerente', '222', 2, md5('2222'), 1), "
        "(3, 'caixa', 'Carla Caixa', '', 4, md5('3333'), 1), (4, 'caixa2', 'Caio Caixa', '', 4, md5('4444'), 1), "
        "(5, 'operador', 'Otto Operador', '', 8, md5('5555'), 1), (6, 'antigo', 'Velho Gerente', '666', 2, md5('6'), 0);\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande');\n"
        "insert into cliente (id_cliente, nome) values (1, 'Cliente Um');\n"
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values "
        "(1, 1, 'Calabresa', 'Pizza de calabresa', '255'), (2, 1, 'Bacon', 'Adicional', '255'), "
        "(3, 1, 'Coca', 'Lata', '255');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 1, '101', 40), (2, 2, 1, '102', 5), "
        "(3, 3, 1, '103', 6);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, cozinha) values (1, 'Pizzas', 1, 2, 1), "
        "(2, 'Adicionais', 2, 5, 1), (3, 'Bebidas', 1, 1, 0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1, 1, 1), (2, 2, 2), (3, 3, 3);\n"
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo) values (1, 'Visa', 1)")));
    // Here the order of the modes and their masks differ on purpose of the lookup: cheque is
    // second with mask 4, card third with mask 2. Code that took the position for the mask would
    // store the wrong mode.
    QVERIFY(m_db.exec(QStringLiteral(
        "delete from modo_pag;\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1), "
        "('CHEQUE', 2, 4, 1), ('CARTÃO', 3, 2, 1)")));
}

// Brings tables and globals to the same start before each test and each data row. The globals live
// as long as the process, so without this a flag such as config = 256 from kitchenRowTexts() would
// change the texts that later tests expect.
void TestCozinha::init()
{
    Clock::set(kNow);
    // The config table is among those emptied, so each test starts without a stored line limit or
    // font size and sees the built-in defaults unless it writes its own.
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("transferencia"), QStringLiteral("parcelamento"), QStringLiteral("fila_impressao"),
                        QStringLiteral("config"), QStringLiteral("impressoras")}));
    config = 0;
    libsat = 0;
    iFood_token.clear();
    ifoodVersao.clear();
    // A token that is still valid: the refresh keeps it (merchant API), and
    // this workstation is the iFood one with the countdown running (POS API).
    ifoodTokenValid = kNow.addSecs(3600);
    ifoodRfTokenValid = kNow.addDays(3);
    Workstation::setHostName(QStringLiteral("caixa1"));
    ifood_hostname = hostname = QStringLiteral("caixa1");
    ifood_ativo = true;
    // A round start for the countdown. settlementFinishes() expects 9970 afterwards, so another
    // value here changes that figure too.
    ifood_expira = 10000;
    modoSpooler = 0;
    // The outbox outlives a single test, and cancellationOfServiceOrder() compares its whole
    // contents with one message.
    QVERIFY(TestHelpers::clearBrokerOutbox());
    // The cashier is the usual user. Tests that need an administrator, manager or operator call
    // logIn() again.
    logIn(Caixa);
}

// Runs after a failed test as well, so the fixed time does not outlast the test that set it.
void TestCozinha::cleanup()
{
    Clock::set(QDateTime());
}

// ---- kitchen -------------------------------------------------------------------

void TestCozinha::kitchenSplitsAtMaxLines_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // The three orders made by the test have 8, 5 and 4 lines, and each is followed by a
    // separator: 17 + 3 = 20 rows. A limit of 20 keeps them all on the left and a limit of 10
    // divides them 10 and 10. Text that is not a number, and zero, fall back to a default that
    // also holds all 20.
    QTest::newRow("20") << "20" << 20 << 0;
    QTest::newRow("10") << "10" << 10 << 10;
    QTest::newRow("not a number") << "abc" << 20 << 0;
    QTest::newRow("zero") << "0" << 20 << 0;
}

// Stores the limit under key 7 and then builds the screen, in that order, because the constructor
// already reads the setting and fills the tables: the checks follow without any call of
// SearchData().
void TestCozinha::kitchenSplitsAtMaxLines()
{
    QFETCH(QString, stored);
    QFETCH(int, left);
    QFETCH(int, right);
    QVERIFY(QueryUtility::GravarConfig(7, stored));
    const int sizes[] = {8, 5, 4};
    for (int o = 0; o < 3; ++o) {
        addOrder(101 + o, Status::Cozinha);
        for (int l = 0; l < sizes[o]; ++l)
            addLine(101 + o, Pizza, 1000 + l);
    }
    addOrder(200, Status::Pronto); // not in the kitchen
    addLine(200, Pizza, 1);
    MessageRecorder rec;
    Cozinha k;
    auto *esq = child<QTableView>(&k, "tableView_pedido")->model();
    auto *dir = child<QTableView>(&k, "tableView_pedido_2nd")->model();
    QCOMPARE(esq->rowCount(), left);
    QCOMPARE(dir->rowCount(), right);
    // The queue counts orders, not rows: three in the kitchen, with the ready order 200 left out.
    QCOMPARE(child<QTableView>(&k, "tableView_filaentrada")->model()->rowCount(), 3);
    if (left == 10) {
        // First order's 8 lines, its separator, then the second order's first line.
        QCOMPARE(esq->index(7, 0).data().toString(), QStringLiteral("101"));
        QCOMPARE(rowTexts(esq, 8), (QStringList{"", "", "", ""}));
        QCOMPARE(esq->index(9, 0).data().toString(), QStringLiteral("102"));
        // The second order is cut in two. The left table ends with its first line, and the right
        // one goes on with its other four lines in rows 0 to 3, a separator in row 4, the third
        // order's four lines in rows 5 to 8 and the last separator in row 9. The order number is
        // repeated at the top of the right table, so the cook can tell whose lines they are.
        QCOMPARE(dir->index(0, 0).data().toString(), QStringLiteral("102"));
        QCOMPARE(rowTexts(dir, 9), (QStringList{"", "", "", ""}));
    }
    QCOMPARE(esq->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Detalhe do Pedido"));
    QVERIFY(child<QTableView>(&k, "tableView_pedido")->isColumnHidden(3));
}

// Pins the text of each kind of row: a line with its number, quantity and name, a note row, an
// add-on, a separator. The expected five rows are pizza, its note, add-on and separator for order
// 2000, and a lone separator for order 2001, whose only line is a drink.
void TestCozinha::kitchenRowTexts()
{
    addOrder(2000, Status::Cozinha);
    addLine(2000, Pizza, 10, 1, QStringLiteral("sem cebola"), 2);
    addLine(2000, Adicional, 10, 2, QStringLiteral("bem passado"));
    addLine(2000, Bebida, 11); // not a kitchen line
    addOrder(2001, Status::Cozinha);
    addLine(2001, Bebida, 12);
    MessageRecorder rec;
    {
        Cozinha k;
        auto *esq = child<QTableView>(&k, "tableView_pedido")->model();
        QCOMPARE(esq->rowCount(), 5);
        // The tables shorten the order number: 2000 appears as 1000 and not as 0, which is why an
        // id ending in three zeros is used. The full id is still needed for the choice, and the
        // double-click below checks that it is kept.
        QCOMPARE(rowTexts(esq, 0), (QStringList{"1000", "1", "1/2 Calabresa", "caixa"}));
        QCOMPARE(rowTexts(esq, 1), (QStringList{"", "obs", "(sem cebola)", ""}));
        // An add-on shows neither number nor note.
        QCOMPARE(rowTexts(esq, 2), (QStringList{"", "2", " Bacon", "caixa"}));
        QCOMPARE(rowTexts(esq, 3), (QStringList{"", "", "", ""}));
        // An order with no kitchen line still gets its separator.
        QCOMPARE(rowTexts(esq, 4), (QStringList{"", "", "", ""}));
        auto *fila = child<QTableView>(&k, "tableView_filaentrada");
        // The queue shortens its numbers in a delegate, so its model keeps the real id, which the
        // screen needs to find the order again.
        QCOMPARE(fila->itemDelegateForColumn(0)->metaObject()->className(), "NumeroPedidoDelegate");
        // A double-click shows the full id.
        QMetaObject::invokeMethod(&k, "on_tableView_filaentrada_doubleClicked",
                                  Q_ARG(QModelIndex, fila->model()->index(0, 0)));
        QCOMPARE(child<QLabel>(&k, "label_pronto")->text(), QStringLiteral("2000"));
    }
    // With this flag the size follows the name. It is set before the second screen is built,
    // because the texts are made during construction. Rows 0 and 2 are checked, since row 1 is the
    // note and has no size.
    config = 256;
    Cozinha k;
    auto *esq = child<QTableView>(&k, "tableView_pedido")->model();
    QCOMPARE(esq->index(0, 2).data().toString(), QStringLiteral("1/2 Calabresa, Grande"));
    QCOMPARE(esq->index(2, 2).data().toString(), QStringLiteral(" Bacon, Grande"));
}

// Key 9 holds the font size and key 7 the line limit, the same key that kitchenSplitsAtMaxLines()
// writes. Only key 9 is stored here, so the line height of 30 appears without any stored value
// behind it.
void TestCozinha::kitchenSettings()
{
    QVERIFY(QueryUtility::GravarConfig(9, QStringLiteral("18")));
    MessageRecorder rec;
    Cozinha k;
    QCOMPARE(child<QSpinBox>(&k, "spinBox_fontsize")->value(), 18);
    QCOMPARE(child<QSpinBox>(&k, "spinBox_lineheight")->value(), 30);
    QCOMPARE(child<QTableView>(&k, "tableView_pedido")->font().pointSize(), 18);
    auto *linhas = child<QSpinBox>(&k, "spinBox_maxlines");
    linhas->setValue(3);
    // setValue() does not emit editingFinished(), which needs Enter or a loss of focus, so the
    // slot that saves the value is called directly.
    QMetaObject::invokeMethod(&k, "on_spinBox_maxlines_editingFinished");
    QString v;
    QueryUtility::LerConfig(7, &v);
    QCOMPARE(v, QStringLiteral("3"));
    // The dispatch screen opens beside the kitchen.
    QVERIFY(k.findChild<FinalizarPedido *>());
}

// Repeats the refresh by hand with the database unchanged. Replacing the models or filling them
// anew would drop the selection in the queue, and the operator would lose the chosen order at each
// refresh.
void TestCozinha::kitchenTickKeepsTablesWhenNothingChanged()
{
    addOrder(501, Status::Cozinha);
    addLine(501, Pizza, 10);
    addOrder(502, Status::Cozinha);
    MessageRecorder rec;
    Cozinha k;
    auto *pedido = child<QTableView>(&k, "tableView_pedido");
    auto *fila = child<QTableView>(&k, "tableView_filaentrada");
    // The model's address is kept to be compared after two refreshes. The second call guards
    // against a first refresh that leaves a state which the next one takes for a change.
    QAbstractItemModel *antes = pedido->model();
    fila->selectRow(1);
    k.SearchData();
    k.SearchData();
    // The same models, and the operator's choice in the queue stays.
    QCOMPARE(pedido->model(), antes);
    QCOMPARE(fila->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(fila->selectionModel()->selectedRows().first().row(), 1);
    QCOMPARE(rowTexts(antes, 0), (QStringList{"501", "1", " Calabresa", "caixa"}));
    // The order without kitchen lines still has its separator.
    QCOMPARE(antes->rowCount(), 3);
}

void TestCozinha::kitchenTickFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    // The left table's rows: number, quantity and description.
    QTest::addColumn<QStringList>("rows");
    // Each string is the first three columns joined with "|", so "||" is a separator row with
    // three empty cells. The hidden fourth column is left out.
    const QStringList before{"601|1| Calabresa", "||", "602|1| Calabresa", "||"};
    QTest::newRow("nothing") << QString() << before;
    // Order 600 has no lines, so it adds one separator, and it comes first because its id is the
    // lowest.
    QTest::newRow("new order") << "insert into pedido (id_pedido, status, nickname, horario, limite, obsfinal, dadosUser)"
                                  " values (600, 2, 'caixa', 0, 0, '', '')"
                               << (QStringList{"||"} + before);
    QTest::newRow("order ready") << "update pedido set status=4 where id_pedido=601"
                                 << QStringList{"602|1| Calabresa", "||"};
    // The new line has a later hora (30 after 20), so it comes below the pizza. As an add-on it
    // shows no order number.
    QTest::newRow("new line") << "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao)"
                                 " values (602, 2, 30, 2, '', 5, 1)"
                              << QStringList{"601|1| Calabresa", "||", "602|1| Calabresa", "|2| Bacon", "||"};
    QTest::newRow("quantity") << "update pedido_detalhe set qtde=3 where id_pedido=601"
                              << QStringList{"601|3| Calabresa", "||", "602|1| Calabresa", "||"};
    QTest::newRow("note") << "update pedido_detalhe set obs='sem cebola' where id_pedido=602"
                          << QStringList{"601|1| Calabresa", "||", "602|1| Calabresa", "|obs|(sem cebola)", "||"};
    QTest::newRow("half") << "update pedido_detalhe set fracao=2 where id_pedido=601"
                          << QStringList{"601|1|1/2 Calabresa", "||", "602|1| Calabresa", "||"};
    // This and the next row change master data and leave the orders alone. The refresh has to
    // notice that too, so it cannot rely on the order tables only.
    QTest::newRow("item renamed") << "update item set item_nome='Calabresa Especial' where id_item=1"
                                  << QStringList{"601|1| Calabresa Especial", "||", "602|1| Calabresa Especial", "||"};
    // Both orders lose their only kitchen line but stay in the kitchen, so two separators remain.
    QTest::newRow("group leaves the kitchen") << "update menu set cozinha=0 where id_menu=1"
                                              << QStringList{"||", "||"};
}

// Builds the screen first and changes the database afterwards, so the one refresh that follows has
// a real difference to find. The expected rows then show both that the change arrived and that the
// other rows stayed as they were.
void TestCozinha::kitchenTickFollowsChanges()
{
    QFETCH(QString, change);
    QFETCH(QStringList, rows);
    addOrder(601, Status::Cozinha);
    addLine(601, Pizza, 10);
    addOrder(602, Status::Cozinha);
    addLine(602, Pizza, 20);
    MessageRecorder rec;
    // The item and menu rows are shared with later tests and init() does not restore them. A scope
    // guard does it even when a QCOMPARE fails and returns early.
    auto restore = qScopeGuard([this] {
        m_db.exec("update item set item_nome='Calabresa' where id_item=1;\nupdate menu set cozinha=1 where id_menu=1");
    });
    Cozinha k;
    auto *pedido = child<QTableView>(&k, "tableView_pedido");
    if (!change.isEmpty())
        QVERIFY(exec(change));
    k.SearchData();
    // The model is fetched after the refresh, since a refresh that finds a change is free to give
    // the view another one.
    QAbstractItemModel *m = pedido->model();
    QStringList got;
    for (int r = 0; r < m->rowCount(); ++r)
        got << rowTexts(m, r).mid(0, 3).join(QLatin1Char('|'));
    QCOMPARE(got, rows);
    // The expected count comes from the database because it depends on the data row: 3 with the
    // new order, 1 when an order became ready, 2 otherwise.
    QCOMPARE(child<QTableView>(&k, "tableView_filaentrada")->model()->rowCount(),
             m_db.scalar("select count(*) from pedido where status=2").toInt());
}

// Lines of one order in time order, whatever order they were written in.
void TestCozinha::kitchenLinesInTimeOrder()
{
    addOrder(701, Status::Cozinha);
    // The quantities serve as marks. Written with times 30, 10, 20 and quantities 1, 2, 3, the
    // lines must come out as 2, 3, 1. The add-on is written first and still ends last, so time
    // alone decides and not the kind of line.
    addLine(701, Adicional, 30, 1);
    addLine(701, Pizza, 10, 2);
    addLine(701, Pizza, 20, 3);
    MessageRecorder rec;
    Cozinha k;
    auto *esq = child<QTableView>(&k, "tableView_pedido")->model();
    QCOMPARE(esq->index(0, 1).data().toString(), QStringLiteral("2"));
    QCOMPARE(esq->index(1, 1).data().toString(), QStringLiteral("3"));
    QCOMPARE(esq->index(2, 1).data().toString(), QStringLiteral("1"));
    QCOMPARE(esq->index(2, 2).data().toString(), QStringLiteral(" Bacon"));
}

// Follows the button through its three outcomes: no order chosen, question declined, question
// accepted. The declined question must keep the choice, because the second click is made without
// choosing again.
void TestCozinha::prontoMovesToReady()
{
    addOrder(301, Status::Cozinha);
    addLine(301, Pizza, 1);
    addOrder(302, Status::Cozinha);
    addLine(302, Pizza, 1);
    MessageRecorder rec;
    Cozinha k;
    // Without a choice nothing happens.
    child<QPushButton>(&k, "pushButton_pronto")->click();
    QCOMPARE(rec.count(), 0);
    auto *fila = child<QTableView>(&k, "tableView_filaentrada");
    QMetaObject::invokeMethod(&k, "on_tableView_filaentrada_doubleClicked", Q_ARG(QModelIndex, fila->model()->index(1, 0)));
    // The answer is set before the click, since the question is asked while the click is being
    // handled.
    rec.answerNao();
    child<QPushButton>(&k, "pushButton_pronto")->click();
    QCOMPARE(orderStatus(302), int(Status::Cozinha));
    rec.answerSim();
    child<QPushButton>(&k, "pushButton_pronto")->click();
    QCOMPARE(rec.titles().last(), QStringLiteral("Pedido Pronto"));
    QCOMPARE(orderStatus(302), int(Status::Pronto));
    QCOMPARE(orderStatus(301), int(Status::Cozinha));
    // The choice is dropped with the order, so that another click cannot act on an order that has
    // already left, and the queue is read again at once without waiting for a refresh.
    QCOMPARE(child<QLabel>(&k, "label_pronto")->text(), QStringLiteral("--"));
    QCOMPARE(fila->model()->rowCount(), 1);
}

// The other tests call the double-click slot directly. This one sends a real mouse click, and so
// also covers the connection from the view to the choice.
void TestCozinha::prontoAfterASingleClick()
{
    addOrder(311, Status::Cozinha);
    addLine(311, Pizza, 1);
    addOrder(312, Status::Cozinha);
    addLine(312, Pizza, 1);
    MessageRecorder rec;
    Cozinha k;
    k.show();
    // The rows have their final place on screen only once the window is shown, and the click
    // position is computed from that place.
    QVERIFY(QTest::qWaitForWindowExposed(&k));
    auto *fila = child<QTableView>(&k, "tableView_filaentrada");
    // One click on the second order, as a cook taps it, then "Pronto".
    const QRect linha = fila->visualRect(fila->model()->index(1, 0));
    // Item views receive mouse events in their viewport, and visualRect() gives its result in
    // viewport coordinates, so both belong together.
    QTest::mouseClick(fila->viewport(), Qt::LeftButton, Qt::NoModifier, linha.center());
    QCOMPARE(child<QLabel>(&k, "label_pronto")->text(), QStringLiteral("312"));
    rec.answerSim();
    child<QPushButton>(&k, "pushButton_pronto")->click();
    QCOMPARE(rec.titles().value(0), QStringLiteral("Pedido Pronto"));
    QCOMPARE(orderStatus(312), int(Status::Pronto));
    QCOMPARE(orderStatus(311), int(Status::Cozinha));
}

// Compares the width of each visible column with the width its title and its cells need. Both
// checks depend on the fonts in use, so the widths are measured at run time and no pixel numbers
// are written down.
void TestCozinha::columnTitlesFit()
{
    addOrder(321, Status::Cozinha);
    addLine(321, Pizza, 1);
    // A note makes the row whose quantity column reads "obs".
    addLine(321, Pizza, 2, 1, QStringLiteral("bem passada"));
    MessageRecorder rec;
    Cozinha k;
    // A fixed window size, so that the result does not depend on the form's default size.
    k.resize(1366, 768);
    k.show();
    QVERIFY(QTest::qWaitForWindowExposed(&k));
    // With the lines in their large font, every title of both tables is
    // shown whole.
    for (const char *nome : {"tableView_pedido", "tableView_pedido_2nd"}) {
        auto *tabela = child<QTableView>(&k, nome);
        QHeaderView *titulos = tabela->horizontalHeader();
        const QFontMetrics fm(titulos->font());
        for (int c = 0; c < tabela->model()->columnCount(); ++c) {
            // A hidden section has size 0 and would fail any comparison with a text width.
            if (tabela->isColumnHidden(c))
                continue;
            const QString titulo = tabela->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(titulos->sectionSize(c) >= fm.horizontalAdvance(titulo),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(nome), titulo)));
        }
        // And every cell is whole, not cut short: each column as wide as
        // the view itself measures its cells (the measure its eliding
        // follows).
        for (int c = 0; c < tabela->model()->columnCount(); ++c) {
            // QTableView makes sizeHintForColumn() protected, while the base class declares it
            // public. The cast makes the call possible, and as the function is virtual the table's
            // own measure is still the one used.
            if (!tabela->isColumnHidden(c))
                QVERIFY2(titulos->sectionSize(c) >= static_cast<QAbstractItemView *>(tabela)->sizeHintForColumn(c),
                         qPrintable(QStringLiteral("%1: coluna %2").arg(QLatin1String(nome)).arg(c)));
        }
    }
}

// The choice was made while the order was in the kitchen, and the screen is not refreshed before
// the click. The status must therefore be checked in the database at the moment of the change: an
// update by id alone would turn status 32 back into ready.
void TestCozinha::lateProntoDoesNotRevive()
{
    addOrder(401, Status::Cozinha);
    addLine(401, Pizza, 1);
    MessageRecorder rec;
    Cozinha k;
    auto *fila = child<QTableView>(&k, "tableView_filaentrada");
    QMetaObject::invokeMethod(&k, "on_tableView_filaentrada_doubleClicked", Q_ARG(QModelIndex, fila->model()->index(0, 0)));
    // Cancelled at another workstation after the screen showed it.
    QVERIFY(exec(QStringLiteral("update pedido set status=32 where id_pedido=401")));
    rec.answerSim();
    child<QPushButton>(&k, "pushButton_pronto")->click();
    QCOMPARE(orderStatus(401), int(Status::Cancelado));
    QVERIFY(rec.sawText(QStringLiteral("não está mais na cozinha")));
    QCOMPARE(child<QLabel>(&k, "label_pronto")->text(), QStringLiteral("--"));
}

// ---- dispatch --------------------------------------------------------------------

void TestCozinha::dispatchStatuses_data()
{
    QTest::addColumn<int>("endereco");
    QTest::addColumn<int>("expected");
    // Only the address id decides. A value other than 0 sends the order out for delivery, and 0
    // finishes it at the counter. No address row 7 is created, as the number on the order is
    // enough.
    QTest::newRow("delivery") << 7 << int(Status::SaiuEntrega);
    QTest::newRow("counter") << 0 << int(Status::Finalizado);
}

// Goes through the dispatch screen from empty to finished. Unlike the kitchen screen it reads
// nothing when built: the list is empty until SearchData() is called, and finishing before that
// only brings the request to choose an order.
void TestCozinha::dispatchStatuses()
{
    QFETCH(int, endereco);
    QFETCH(int, expected);
    addOrder(501, Status::Pronto, endereco);
    addLine(501, Pizza, 1);
    addOrder(502, Status::Pronto);
    MessageRecorder rec;
    FinalizarPedido f;
    QCOMPARE(child<QTableView>(&f, "tableView_lista")->model()->rowCount(), 0);
    child<QPushButton>(&f, "pushButton_finalizar")->click();
    QCOMPARE(rec.texts().last(), QStringLiteral("Favor selecionar um pedido para finalizar!"));
    f.SearchData();
    auto *lista = child<QTableView>(&f, "tableView_lista");
    QCOMPARE(lista->model()->rowCount(), 2);
    QCOMPARE(child<QLabel>(&f, "label_idpedido")->text(), QStringLiteral("----")); // two: no choice
    QMetaObject::invokeMethod(&f, "on_tableView_lista_doubleClicked", Q_ARG(QModelIndex, lista->model()->index(0, 0)));
    QCOMPARE(child<QLabel>(&f, "label_idpedido")->text(), QStringLiteral("501"));
    QCOMPARE(child<QTableView>(&f, "tableView_detalhe")->model()->rowCount(), 1);
    rec.answerSim();
    child<QPushButton>(&f, "pushButton_finalizar")->click();
    QCOMPARE(orderStatus(501), expected);
    // The second order guards against an update that reaches more than the chosen one.
    QCOMPARE(orderStatus(502), int(Status::Pronto));
    // One ready order is left now, yet it is not taken as the new choice by the click itself. The
    // label shows "--", where the untouched screen showed "----".
    QCOMPARE(child<QLabel>(&f, "label_idpedido")->text(), QStringLiteral("--"));
}

// With one ready order the refresh makes the choice itself and loads its lines. The label gives
// the full id 2000, where the kitchen tables would show 1000.
void TestCozinha::dispatchChoosesSingleOrder()
{
    addOrder(2000, Status::Pronto);
    addLine(2000, Pizza, 1);
    MessageRecorder rec;
    FinalizarPedido f;
    f.SearchData();
    QCOMPARE(child<QLabel>(&f, "label_idpedido")->text(), QStringLiteral("2000"));
    QCOMPARE(child<QTableView>(&f, "tableView_lista")->model()->index(0, 0).data().toInt(), 2000);
    auto *detalhe = child<QTableView>(&f, "tableView_detalhe");
    QCOMPARE(detalhe->model()->rowCount(), 1);
    QVERIFY(detalhe->isColumnHidden(0));
    QVERIFY(!detalhe->isColumnHidden(12));
    QCOMPARE(detalhe->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
}

// The order is chosen by the refresh, since it is the only one, and then cancelled behind the
// screen's back. As in the kitchen, the update has to look at the current status, or a cancelled
// delivery would be sent out.
void TestCozinha::dispatchDoesNotReviveCancelled()
{
    addOrder(601, Status::Pronto, 3);
    MessageRecorder rec;
    FinalizarPedido f;
    f.SearchData();
    QCOMPARE(child<QLabel>(&f, "label_idpedido")->text(), QStringLiteral("601"));
    QVERIFY(exec(QStringLiteral("update pedido set status=32 where id_pedido=601")));
    rec.answerSim();
    child<QPushButton>(&f, "pushButton_finalizar")->click();
    QCOMPARE(orderStatus(601), int(Status::Cancelado));
    QVERIFY(rec.sawText(QStringLiteral("não está mais pronto")));
}

// ---- small lists -------------------------------------------------------------------

void TestCozinha::partialPayments()
{
    addOrder(701, Status::Entrada);
    addPayment(701, 12.5, Pagto::Dinheiro);
    // A payment without a mode still counts as a row of the list.
    addPayment(701, 10, 0);
    MostraAntecipado m;
    // The two payments add up to 12.50 + 10.00 = 22.50 and the total is 17.50, so 17.50 - 22.50 =
    // -5.00 is left. A table that has paid too much shows a negative rest and not zero.
    m.SetValue(701, 4, Money::fromCents(2250), Money::fromCents(1750));
    QCOMPARE(child<QLabel>(&m, "label_mesa")->text(), QStringLiteral("Mesa 4"));
    QCOMPARE(child<QLabel>(&m, "label_antecipado")->text(), QStringLiteral("R$ 22,50"));
    QCOMPARE(child<QLabel>(&m, "label_total")->text(), QStringLiteral("R$ 17,50"));
    QCOMPARE(child<QLabel>(&m, "label_restante")->text(), QStringLiteral("R$ -5,00"));
    auto *t = child<QTableView>(&m, "tableView_pagtoParcial");
    QCOMPARE(t->model()->rowCount(), 2);
    QCOMPARE(t->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Modo Pagto"));
    QCOMPARE(t->itemDelegateForColumn(2)->metaObject()->className(), "ModoPagtoDelegate");
}

void TestCozinha::priceRowPicker()
{
    // Two prices share the code 900 and differ in size, price and bar code, which is the case the
    // picker exists for. The rows stay in the table afterwards, because init() does not clear
    // preco.
    QVERIFY(exec(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, cbarraspreco) "
                                "values (9, 1, 1, '900', 30, '789'), (10, 1, 0, '900', 35, '790')")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::ReadbyCode(QStringLiteral("900"), &model));
    QVERIFY(model.rowCount() >= 1);
    {
        ShowItens s;
        s.SetValues(&model);
        // Before a choice the item, description and price already come from the first row, but
        // price id, size and bar code stay empty. A caller can therefore tell by price id 0 that
        // no row was picked.
        QCOMPARE(s.ReadId_Preco(), 0);
        QCOMPARE(s.ReadId_Tamanho(), 0);
        QCOMPARE(s.ReadCodBarras(), QString());
        QCOMPARE(s.ReadId_Item(), model.index(0, 3).data().toInt());
        QCOMPARE(s.ReadDescricao(), model.index(0, 6).data().toString());
        QCOMPARE(s.ReadPreco(), Money::fromVariant(model.index(0, 10).data()));
        auto *t = child<QTableView>(&s, "tableView_preco");
        QVERIFY(t->isColumnHidden(0) && t->isColumnHidden(9) && !t->isColumnHidden(4));
        QCOMPARE(model.headerData(10, Qt::Horizontal).toString(), QStringLiteral("Preço (R$)"));
    }
    ShowItens s;
    s.SetValues(&model);
    // The last row is computed from the model, so the test does not depend on how many rows the
    // search returns.
    const int last = model.rowCount() - 1;
    // The double-click lands on column 5, while the results are read from columns 0, 9 and 10: the
    // row counts, not the cell.
    QMetaObject::invokeMethod(&s, "on_tableView_preco_doubleClicked", Q_ARG(QModelIndex, model.index(last, 5)));
    QCOMPARE(s.ReadId_Preco(), model.index(last, 0).data().toInt());
    QCOMPARE(s.ReadCodBarras(), model.index(last, 9).data().toString());
    QCOMPARE(s.ReadPreco(), Money::fromVariant(model.index(last, 10).data()));
}

// ---- order detail -------------------------------------------------------------------

void TestCozinha::openShowOrder(ShowOrder &dlg, int id, QSqlQueryModel &lista, Telegram::Bot *bot,
                                const QString &prtPedido, const QString &prtComanda)
{
    // The filters are left wide open and only the id and the end time narrow the search, so orders
    // of any status used here are found, cancelled ones included.
    QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString::number(id), 0xffff, 0,
                                     kNow.toSecsSinceEpoch() + 3600, &lista, false));
    int row = -1;
    for (int r = 0; r < lista.rowCount(); ++r)
        if (lista.index(r, 0).data().toInt() == id)
            row = r;
    // Returns from this helper only, leaving dlg without values. The calling test goes on but is
    // already marked as failed.
    QVERIFY2(row >= 0, "order not listed");
    dlg.setValues(nullptr, lista.index(row, 0), &lista, prtPedido, prtComanda, bot);
}

// Checks what the dialog shows without changing anything. The last check matters for the caller:
// readAtualizar() stays false, so the list behind the dialog needs no reload.
void TestCozinha::orderDetailShowsLines()
{
    addOrder(1234, Status::Finalizado);
    addLine(1234, Pizza, 1, 1, QString(), 2, 22.5);
    addLine(1234, Adicional, 1, 2, QStringLiteral("extra"), 1, 22.5);
    addPayment(1234, 50, Pagto::Dinheiro);
    MessageRecorder rec;
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 1234, lista);
    // The title keeps the last three digits: 1234 becomes 234.
    QCOMPARE(child<QLabel>(&dlg, "label_pedido")->text(), QStringLiteral("Pedido: 234"));
    QCOMPARE(child<QLabel>(&dlg, "label_data")->text(), kNow.addSecs(-600).toString(QStringLiteral("dd/MM/yy hh:mm")));
    auto *m = child<QTableView>(&dlg, "tableView_detalhe")->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(rowTexts(m, 0), (QStringList{"1", "1/2 Calabresa", "Pizzas", "Grande", "", "22.50"}));
    // The last column is quantity times price, 2 x 22.50 = 45.00. Here the add-on does show its
    // note, unlike in the kitchen.
    QCOMPARE(rowTexts(m, 1), (QStringList{"2", "Bacon", "Adicionais", "Grande", "extra", "45.00"}));
    const QString texto = child<QTextBrowser>(&dlg, "textBrowser_dados")->toPlainText();
    QVERIFY2(texto.contains(QStringLiteral("Retirada no Balcão")), qPrintable(texto));
    // The total is the one stored with the order. The lines add up to 22.50 + 45.00 = 67.50, so a
    // total computed from them would be noticed.
    QVERIFY2(texto.contains(QStringLiteral("Total: R$50.00")), qPrintable(texto));
    // The main dialog hands the order dialog its coupon road; this test gives
    // none, so the coupon button stays off.
    QVERIFY(!child<QPushButton>(&dlg, "pushButton_cupomFiscal")->isEnabled());
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_5")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(!dlg.readAtualizar());
}

// In spooler mode 3 the two tickets of one click are two wake-ups: each
// reaches the print server as a message of its own, the second once the
// first is answered, never as one text of both.
void TestCozinha::comandaWakesThePrintServerOnceForEachTicket()
{
    // Plays the print server on the local machine. listen() without a port takes a free one, and
    // that number is then written to servidores, where the sender looks up the address for host
    // caixa1.
    QTcpServer printServer;
    QVERIFY(printServer.listen(QHostAddress::LocalHost));
    QVERIFY(exec(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, "
                                "fabricante) values (1, 'balcao', 'Balcão', 'caixa1', '/dev/null:1', 0), "
                                "(2, 'cozinha', 'Cozinha', 'caixa1', '/dev/null:4', 0)")));
    QVERIFY(exec(QStringLiteral("delete from servidores")));
    QVERIFY(exec(QStringLiteral("insert into servidores (hostname, ip, porta) values ('caixa1', '127.0.0.1', %1)")
                     .arg(printServer.serverPort())));
    addOrder(801, Status::Finalizado);
    QTcpSocket socket;
    // The global points to a local object, so it must be set back to null before this function
    // ends.
    gSocket = &socket;
    modoSpooler = 3;
    MessageRecorder rec;
    // Created before the click, since a spy counts only the signals emitted after it exists.
    QSignalSpy answered(PrintWakeUp::instance(), &PrintWakeUp::answered);
    {
        ShowOrder dlg;
        QSqlQueryModel lista;
        openShowOrder(dlg, 801, lista, nullptr, QStringLiteral("balcao:caixa1"), QStringLiteral("cozinha:caixa1"));
        child<QPushButton>(&dlg, "pushButton_prtComanda")->click();
    }
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=801")).toInt(), 2);

    // What each connection carried, until the sender has nothing more to
    // send: both wake-ups answered, and none left (a wake-up queued behind
    // an answered one goes at the next turn of the event loop).
    QList<QTcpSocket *> peers;
    QList<QByteArray> got;
    QElapsedTimer clock;
    clock.start();
    int settled = 0;
    // The test is sender and receiver in one thread, so each turn must both run the event loop and
    // serve the connections. The end has to hold for two turns in a row: after the second answer a
    // third, unwanted wake-up would still get a turn to be sent and would be seen. The 15 seconds
    // only bound a run that goes wrong.
    while (clock.elapsed() < 15000 && settled < 2) {
        QCoreApplication::processEvents();
        printServer.waitForNewConnection(10);
        while (printServer.hasPendingConnections()) {
            peers << printServer.nextPendingConnection();
            // got runs parallel to peers, one text for each connection, so that the texts of two
            // connections are not mixed.
            got << QByteArray();
        }
        for (int i = 0; i < peers.size(); ++i) {
            const QByteArray part = peers.at(i)->readAll();
            got[i] += part;
            // Answered as the print server does, so that the sender may go on.
            if (got.at(i) == "caixa1:print" && !part.isEmpty())
                peers.at(i)->write("caixa1:print:ok");
        }
        const bool done = answered.count() >= 2 && !PrintWakeUp::instance()->unanswered();
        settled = done ? settled + 1 : 0;
    }
    // A last read for bytes that came after the loop had already decided to stop.
    for (int i = 0; i < peers.size(); ++i)
        got[i] += peers.at(i)->readAll();
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave a
    // pointer to the destroyed socket.
    gSocket = nullptr;
    modoSpooler = 0;
    QCOMPARE(got, (QList<QByteArray>{"caixa1:print", "caixa1:print"}));
}

// The four cases differ in the printer texts given to the dialog and in the order's status.
// Results are read from fila_impressao, where tipo 0 is the order ticket and tipo 32768 the
// kitchen ticket.
void TestCozinha::printButtons()
{
    QVERIFY(exec(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, "
                                "fabricante) values (1, 'balcao', 'Balcão', 'caixa1', '/dev/null:1', 0), "
                                "(2, 'cozinha', 'Cozinha', 'caixa1', '/dev/null:4', 0)")));
    addOrder(801, Status::Finalizado);
    addOrder(802, Status::Agendamento);
    MessageRecorder rec;
    {
        ShowOrder dlg;
        QSqlQueryModel lista;
        openShowOrder(dlg, 801, lista, nullptr, QStringLiteral("balcao:caixa1"));
        // An empty printer text is refused with a message. That differs from ":caixa1" further
        // down, where the host is there but the name is empty, and which falls back to the first
        // printer.
        child<QPushButton>(&dlg, "pushButton_prtComanda")->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Favor Selecionar Impressora!"));
        child<QPushButton>(&dlg, "pushButton_prtPedido")->click();
        QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=801 and tipo=0 and id_prt=1")).toInt(), 1);
    }
    {
        ShowOrder dlg;
        QSqlQueryModel lista;
        openShowOrder(dlg, 801, lista, nullptr, QStringLiteral("balcao:caixa1"), QStringLiteral("cozinha:caixa1"));
        child<QPushButton>(&dlg, "pushButton_prtComanda")->click();
        // The ticket of the first block is still queued, and the filter on tipo leaves it out. Two
        // rows mean one copy for each of the two printers.
        QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=801 and tipo=32768")).toInt(), 2);
    }
    {
        // A shop with one printer leaves the second box at "Não Imprimir":
        // the kitchen copy goes to the first printer, with no error.
        QVERIFY(exec(QStringLiteral("delete from fila_impressao")));
        // The queue was emptied just before, so the second count, without a filter on tipo or
        // printer, shows that nothing but this one copy was queued.
        ShowOrder dlg;
        QSqlQueryModel lista;
        openShowOrder(dlg, 801, lista, nullptr, QStringLiteral("balcao:caixa1"), QStringLiteral(":caixa1"));
        rec.clear();
        child<QPushButton>(&dlg, "pushButton_prtComanda")->click();
        QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=801 and tipo=32768 "
                                       "and id_prt=1")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=801")).toInt(), 1);
        QCOMPARE(rec.texts(), QStringList());
    }
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 802, lista, nullptr, QStringLiteral("balcao:caixa1"), QStringLiteral("cozinha:caixa1"));
    rec.clear();
    // Order 802 is scheduled. Both printers are given, so the refusal comes from the status alone.
    child<QPushButton>(&dlg, "pushButton_prtPedido")->click();
    QVERIFY(rec.sawText(QStringLiteral("Pedidos Agendados não podem ser impressos")));
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=802")).toInt(), 0);
}

// The link has the form /maps/dir/start/destination, with the shop's coordinates as start. Each
// part must be encoded on its own before it goes into the path, since free text from an address
// can hold characters with a meaning in a URL.
void TestCozinha::mapLinkIsEncoded()
{
    QVERIFY(exec(QStringLiteral("update loja set coord=' -23.5, -46.6 ', endereco='Rua A'")));
    // The update changes nothing when the table has no shop yet, and then a row is inserted.
    if (scalar(QStringLiteral("select count(*) from loja")).toInt() == 0)
        QVERIFY(exec(QStringLiteral("insert into loja (nome, coord) values ('Loja', ' -23.5, -46.6 ')")));
    addOrder(901, Status::Finalizado);
    // The coordinate "0" means none is known, so the destination is built from the address. The
    // street holds a slash, dots, a question mark and a hash. Left as they are, these would add
    // path segments or begin a query or a fragment.
    QVERIFY(exec(QStringLiteral("update pedido set dadosUser='{\"coord\":\"0\",\"rua\":\"Rua B/../x?y#z\","
                                "\"numero\":\"10\",\"bairro\":\"Centro\",\"cidade\":\"São Paulo\",\"cep\":\"01000\"}' "
                                "where id_pedido=901")));
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 901, lista);
    const QUrl url = dlg.linkMapa();
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.host(), QStringLiteral("www.google.com"));
    QVERIFY(url.query().isEmpty());
    QVERIFY(url.fragment().isEmpty());
    // The path is taken in encoded form, since decoding would turn the street's own slash into a
    // separator. "/maps/dir/" has 10 characters, and the rest must split into exactly two parts.
    const QString path = url.path(QUrl::FullyEncoded);
    QVERIFY2(path.startsWith(QStringLiteral("/maps/dir/")), qPrintable(path));
    const QStringList segs = path.mid(10).split(QLatin1Char('/'));
    QCOMPARE(segs.size(), 2);
    // The stored coordinate has a blank at each end, which is gone in the link, while the one
    // after the comma is kept.
    QCOMPARE(QUrl::fromPercentEncoding(segs.at(0).toUtf8()), QStringLiteral("-23.5, -46.6"));
    QCOMPARE(QUrl::fromPercentEncoding(segs.at(1).toUtf8()),
             QStringLiteral("Rua B/../x?y#z 10 Centro São Paulo 01000"));
}

// Opens the split dialog twice: once closed with nothing entered, which must leave all as it was,
// and once with two rows, which must replace the two old payments and not add to them.
void TestCozinha::paymentSplitReplacesWhole()
{
    QVERIFY(exec(QStringLiteral("insert into pedido (id_pedido, status, total, entrega, desconto, servico, voucher, "
                                "horario) values (1001, 16, 1234.5, 5, 10, 0, 0, %1)")
                     .arg(kNow.toSecsSinceEpoch() - 60)));
    addPayment(1001, 1229.5, Pagto::Dinheiro);
    addPayment(1001, 1, Pagto::Cheque);
    MessageRecorder rec;
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 1001, lista);
    float seen = 0;
    whenModal<DividirPagamento>([&seen](DividirPagamento *d) {
        // The amount to pay is total plus delivery minus discount: 1234.50 + 5.00 - 10.00 =
        // 1229.50. The fraction .5 is exact in a float, so the values can be compared directly.
        seen = Money::fromPlain(child<QLabel>(d, "label_total")->text()).value_or(Money()).toFloat();
        d->close();
    });
    child<QPushButton>(&dlg, "pushButton_alterarPagto")->click();
    QCOMPARE(seen, 1229.5f);
    // Closed without rows: nothing changes, nothing is said.
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto where id_pedido=1001")).toInt(), 2);
    QCOMPARE(rec.count(), 0);
    QVERIFY(!dlg.readAtualizar());

    answerSplit({{Pagto::Dinheiro, QStringLiteral("20")}, {Pagto::Cartao, QString()}});
    child<QPushButton>(&dlg, "pushButton_alterarPagto")->click();
    QCOMPARE(rec.texts().last(), QStringLiteral("Modo de pagamento alterado!"));
    // Sorted by amount, so the cash row of 20.00 comes before the card row of 1209.50 whatever
    // order they were written in.
    QSqlQuery q(QStringLiteral("select valor, modopagto, id_caixa, data from formapagto where id_pedido=1001 "
                               "order by valor"));
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{QString::number(q.value(0).toDouble(), 'f', 2), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()};
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).mid(0, 3), (QStringList{"20.00", "1", QString::number(Caixa)}));
    QCOMPARE(rows.at(1).mid(0, 3), (QStringList{"1209.50", "2", QString::number(Caixa)}));
    // Both rows carry the same time, so they can be recognised as one payment.
    QCOMPARE(rows.at(0).at(3), rows.at(1).at(3));
    QCOMPARE(orderStatus(1001), 16);
    // An order paid in more than one way stores 16 here and not the two masks together, which
    // would be 3. With a single row the mask of that mode is stored, as the 2 in
    // paymentSplitNeedsRole() shows.
    QCOMPARE(scalar(QStringLiteral("select pagamento from pedido where id_pedido=1001")).toInt(), 16);
    QVERIFY(dlg.readAtualizar());
}

// Replacing the payments takes a delete, several inserts and an update of the order, and they must
// succeed or fail together. The error strikes in the middle to show that the steps before it are
// undone.
void TestCozinha::paymentSplitRollsBack()
{
    addOrder(1002, Status::Finalizado, 0, 0, QStringLiteral("caixa"), QString(), 30);
    addPayment(1002, 30, Pagto::Dinheiro);
    QVERIFY(exec(QStringLiteral("update pedido set pagamento=1 where id_pedido=1002")));
    // The second insert of the split fails inside the database.
    QVERIFY(exec(QStringLiteral("create trigger falha_pagto before insert on formapagto for each row "
                                "begin if new.modopagto=2 then signal sqlstate '45000' set message_text='falha'; "
                                "end if; end")));
    MessageRecorder rec;
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 1002, lista);
    answerSplit({{Pagto::Dinheiro, QStringLiteral("10")}, {Pagto::Cartao, QString()}});
    child<QPushButton>(&dlg, "pushButton_alterarPagto")->click();
    // The trigger belongs to the table and would outlive the test, so it is dropped before the
    // first check that could return early.
    QVERIFY(exec(QStringLiteral("drop trigger falha_pagto")));
    QCOMPARE(rec.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    // The old state must be back in full: one cash payment and pagamento 1. Without a rollback
    // there would be the new cash row at best, or none.
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto where id_pedido=1002")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select modopagto from formapagto where id_pedido=1002")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select pagamento from pedido where id_pedido=1002")).toInt(), 1);
    QVERIFY(!dlg.readAtualizar());
}

// A cached role must not be enough to change a payment. The role is looked up in the database, and
// a user without the right has to bring in a supervisor.
void TestCozinha::paymentSplitNeedsRole()
{
    addOrder(1003, Status::Finalizado, 0, 0, QStringLiteral("caixa"), QString(), 30);
    addPayment(1003, 30, Pagto::Dinheiro);
    logIn(Operador);
    // The cached role says cashier; the database says operator.
    user_tipo = Role::Caixa;
    MessageRecorder rec;
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 1003, lista);
    // The operator's own password is correct, but his role does not allow the change, so the
    // answer is the same as for a wrong password.
    answerPassword(Operador, QStringLiteral("5555"));
    child<QPushButton>(&dlg, "pushButton_alterarPagto")->click();
    QCOMPARE(rec.texts().last(), QStringLiteral("Senha Incorreta"));
    QCOMPARE(scalar(QStringLiteral("select modopagto from formapagto where id_pedido=1003")).toInt(), 1);

    // Both answers are set up before the one click. The password dialog comes first and the split
    // dialog after it, and each answer waits for a dialog of its own type.
    answerPassword(Gerente, QStringLiteral("2222"));
    answerSplit({{Pagto::Cartao, QString()}});
    child<QPushButton>(&dlg, "pushButton_alterarPagto")->click();
    QCOMPARE(rec.texts().last(), QStringLiteral("Modo de pagamento alterado!"));
    QCOMPARE(scalar(QStringLiteral("select modopagto from formapagto where id_pedido=1003")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("select pagamento from pedido where id_pedido=1003")).toInt(), 2);
}

void TestCozinha::paymentSplitRefusesCancelled()
{
    addOrder(1004, Status::Cancelado, 0, 0, QStringLiteral("caixa"), QString(), 30);
    MessageRecorder rec;
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 1004, lista);
    // An answer is prepared even though the order is cancelled. If the split dialog opened all the
    // same, it would be filled in and confirmed, and the row count below would show it.
    answerSplit({{Pagto::Dinheiro, QString()}});
    child<QPushButton>(&dlg, "pushButton_alterarPagto")->click();
    QVERIFY(rec.sawText(QStringLiteral("Pedido cancelado não pode ter o pagamento alterado!")));
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto where id_pedido=1004")).toInt(), 0);
}

// ---- cancellation ---------------------------------------------------------------------

void TestCozinha::cancellationMatrix_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("supervisor"); // 0: not asked; -1: asked and cancelled
    QTest::addColumn<int>("idCaixa");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("admin");

    const QString ok = QStringLiteral("Pedido cancelado!");
    const QString semPermissao = QStringLiteral("Você não tem permissão para cancelar esse pedido!");
    // An administrator may cancel his own order and one without a cashier, but not the order of
    // another cashier, which the third row shows. The name expected in the last column is the one
    // stored with the order.
    QTest::newRow("admin, own order") << int(Admin) << 0 << int(Admin) << 16 << true << ok << "Ana Admin";
    QTest::newRow("admin, no cashier") << int(Admin) << 0 << 0 << 1 << true << ok << "Ana Admin";
    QTest::newRow("admin, other cashier") << int(Admin) << 0 << int(Caixa) << 16 << false << semPermissao << "";
    QTest::newRow("manager, no cashier, integration") << int(Gerente) << 0 << 0 << 128 << true << ok << "Gil Gerente";
    // When a cashier cancels, the supervisor's name is stored, since he is the one who answers for
    // it.
    QTest::newRow("cashier, manager authorises") << int(Caixa) << int(Gerente) << int(Caixa) << 8 << true << ok
                                                 << "Gil Gerente";
    QTest::newRow("cashier, cancel request status") << int(Caixa) << int(Admin) << 0 << 8192 << true << ok
                                                    << "Ana Admin";
    // The password given is the right one for Caixa2, so it is his role that fails. Closing the
    // dialog gives the same message.
    QTest::newRow("cashier, wrong supervisor") << int(Caixa) << int(Caixa2) << int(Caixa) << 16 << false
                                               << "Senha Incorreta" << "";
    QTest::newRow("cashier, password dialog closed") << int(Caixa) << -1 << int(Caixa) << 16 << false
                                                     << "Senha Incorreta" << "";
    // A manager stands ready to authorise, but the order belongs to another cashier and stays
    // refused: authorising does not lift the rule about whose order it is.
    QTest::newRow("cashier, other cashier's order") << int(Caixa) << int(Gerente) << int(Caixa2) << 16 << false
                                                    << semPermissao << "";
    QTest::newRow("already cancelled") << int(Admin) << 0 << int(Admin) << 32 << false
                                       << "Pedido já está cancelado!" << "";
}

// Runs one row of the matrix and checks that all related tables move together: either the order is
// cancelled and its payment, courier change and instalment are gone, or nothing has changed at
// all.
void TestCozinha::cancellationMatrix()
{
    QFETCH(int, user);
    QFETCH(int, supervisor);
    QFETCH(int, idCaixa);
    QFETCH(int, status);
    QFETCH(bool, cancelled);
    QFETCH(QString, message);
    QFETCH(QString, admin);

    addOrder(1100, status, 0, idCaixa);
    addPayment(1100, 50, Pagto::Dinheiro);
    QVERIFY(exec(QStringLiteral("insert into transferencia (id_pedido, valor) values (1100, 5)")));
    QVERIFY(exec(QStringLiteral("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago) "
                                "values (1, 1100, 1, 50, 0, 0)")));
    logIn(user);
    MessageRecorder rec;
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 1100, lista);
    if (supervisor > 0) {
        // Indexed by user id, so the first place is left empty because ids begin at 1.
        const QStringList senhas{"", "1111", "2222", "3333", "4444", "5555"};
        answerPassword(supervisor, senhas.at(supervisor));
    } else if (supervisor < 0) {
        // No user has id 999, so answerPassword() does not find it in the list and presses cancel.
        answerPassword(999, QString());
    }
    child<QPushButton>(&dlg, "pushButton_cancelar")->click();
    QCOMPARE(rec.titles().first(), QStringLiteral("Cancelar Pedidos"));
    QCOMPARE(rec.texts().last(), message);
    // One row was written to each of the three tables, so the sum is 3 when nothing was touched
    // and 0 after a cancellation. Anything between would mean that only part was removed.
    const int rows = scalar(QStringLiteral("select count(*) from formapagto where id_pedido=1100")).toInt()
        + scalar(QStringLiteral("select count(*) from transferencia where id_pedido=1100")).toInt()
        + scalar(QStringLiteral("select count(*) from parcelamento where id_pedido=1100")).toInt();
    if (cancelled) {
        QCOMPARE(orderStatus(1100), int(Status::Cancelado));
        QCOMPARE(rows, 0);
        QCOMPARE(scalar(QStringLiteral("select user_admin from pedido where id_pedido=1100")).toString(), admin);
        QVERIFY(dlg.readAtualizar());
    } else {
        QCOMPARE(orderStatus(1100), status);
        QCOMPARE(rows, 3);
        // A refused cancellation must not make the caller reload its list.
        QVERIFY(!dlg.readAtualizar());
    }
    QVERIFY(exec(QStringLiteral("delete from parcelamento")));
}

// Two local servers stand in for Telegram and iFood. The first order is accepted by iFood and
// announced to the managers, the second is refused by iFood, and both must end as cancelled in the
// database.
void TestCozinha::cancellationNotifiesAndTellsIFood()
{
    FakeHttpServer telegram;
    QVERIFY(telegram.listen());
    telegram.setDefaultReply({200, R"({"ok":true,"result":{}})", "application/json", false, false, {}});
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), telegram.baseUrl());
    FakeHttpServer ifood;
    QVERIFY(ifood.listen());
    // Any iFood address without a reply of its own answers 500. Only the cancellation of abc-123
    // is accepted, so the second order, with correlation zzz, is refused without further setup.
    ifood.setDefaultReply({500, "{}", "application/json", false, false, {}});
    ifood.setReply(QStringLiteral("/order/v1.0/orders/abc-123/requestCancellation"),
                   {202, "", "application/json", false, false, {}});
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), ifood.baseUrl());
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), ifood.baseUrl());

    Telegram::Bot bot(QStringLiteral("123456:AAbb-cc_DD"));
    QSignalSpy sent(&bot, &Telegram::Bot::messageSent);
    logIn(Admin);
    iFood_token = QStringLiteral("tok");
    ifoodVersao = QStringLiteral("4");
    addOrder(1234, Status::Entrada, 0, 0, QStringLiteral("iFood"), QStringLiteral("abc-123"));
    MessageRecorder rec;
    {
        ShowOrder dlg;
        QSqlQueryModel lista;
        openShowOrder(dlg, 1234, lista, &bot);
        child<QPushButton>(&dlg, "pushButton_cancelar")->click();
    }
    QCOMPARE(rec.texts().last(), QStringLiteral("Pedido cancelado!"));
    QCOMPARE(orderStatus(1234), 32);
    const auto reqs = ifood.requestsTo(QStringLiteral("/order/v1.0/orders/abc-123/requestCancellation"));
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().headers.value("authorization"), QByteArray("bearer tok"));
    const QJsonObject body = QJsonDocument::fromJson(reqs.first().body).object();
    QCOMPARE(body.value(QStringLiteral("cancellationCode")).toString(), QStringLiteral("509"));
    QCOMPARE(body.value(QStringLiteral("reason")).toString(), QStringLiteral("Dificuldades do restaurante"));

    // Both active managers with a chat id hear of it; the inactive one does not.
    QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 2, 5000);
    QStringList chats;
    for (const auto &r : telegram.requests()) {
        const QJsonObject m = QJsonDocument::fromJson(r.body).object();
        // The body is read as JSON first and as form data when that yields no chat id, so the test
        // checks what is sent and not in which of the two formats.
        const QUrlQuery form(QString::fromUtf8(r.body));
        QString chat = m.value(QStringLiteral("chat_id")).toVariant().toString();
        QString text = m.value(QStringLiteral("text")).toString();
        if (chat.isEmpty()) {
            chat = form.queryItemValue(QStringLiteral("chat_id"));
            text = form.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        }
        chats << chat;
        QCOMPARE(text, QStringLiteral("Pedido Cancelado:1234 Data:05/03/2022\n"));
    }
    // The two messages may arrive in either order.
    chats.sort();
    QCOMPARE(chats, (QStringList{"111", "222"}));

    // iFood refusing: the order is cancelled here all the same, with a notice.
    addOrder(1235, Status::Entrada, 0, 0, QStringLiteral("iFood"), QStringLiteral("zzz"));
    rec.clear();
    ShowOrder dlg;
    QSqlQueryModel lista;
    // No bot this time, so the cancellation also has to work without Telegram.
    openShowOrder(dlg, 1235, lista, nullptr);
    child<QPushButton>(&dlg, "pushButton_cancelar")->click();
    QCOMPARE(orderStatus(1235), 32);
    QVERIFY(rec.sawText(QStringLiteral("Erro ao Cancelar no iFood")));
    QCOMPARE(rec.texts().last(), QStringLiteral("Pedido cancelado!"));
}

// An order from the Moxaro service is reported in two ways: a PUT to its web interface and a
// message to the broker. Both name the order by the service's own number, 555 from the
// correlation, and not by the local id 1300.
void TestCozinha::cancellationOfServiceOrder()
{
    FakeHttpServer servico;
    QVERIFY(servico.listen());
    servico.setDefaultReply({200, R"({"status":true})", "application/json", false, false, {}});
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), servico.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), servico.baseUrl());
    // The iFood addresses lead to the same server, so a mistaken call to iFood would raise the
    // number of requests above the one expected.
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), servico.baseUrl());
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), servico.baseUrl());
    database_servername = QStringLiteral("localhost");
    Moxaro_ID = 77;
    iFood_token = QStringLiteral("tok");
    logIn(Gerente);
    addOrder(1300, Status::Entrada, 0, 0, QStringLiteral("Moxaro"), QStringLiteral("555"));
    MessageRecorder rec;
    ShowOrder dlg;
    QSqlQueryModel lista;
    openShowOrder(dlg, 1300, lista);
    child<QPushButton>(&dlg, "pushButton_cancelar")->click();
    QCOMPARE(orderStatus(1300), 32);
    QCOMPARE(servico.requests().size(), 1);
    QVERIFY2(servico.requests().first().path.endsWith("/api/orders/orderstatus"),
             servico.requests().first().path.constData());
    QCOMPARE(servico.requests().first().method, QByteArray("PUT"));
    const QJsonObject body = QJsonDocument::fromJson(servico.requests().first().body).object();
    QCOMPARE(body.value(QStringLiteral("status")).toInt(), 4);
    // The correlation is stored as text but sent as a number.
    QCOMPARE(body.value(QStringLiteral("id_pedido")).toInt(), 555);
    // The message carries Moxaro_ID 77 and the order number 555. The whole outbox is compared, so
    // a second message would fail the test too.
    QCOMPARE(TestHelpers::brokerOutbox(), QStringList{QStringLiteral("status:77:555:2")});
    // init() does not reset this global, so the test does it itself.
    database_servername.clear();
}

// ---- settlement --------------------------------------------------------------------------

void TestCozinha::settlementFinishes()
{
    // Settles a delivery order and a counter order of one cashier together. The server accepts all
    // requests and counts them, which lets the test show at the end that iFood was told once and
    // only about the delivery.
    FakeHttpServer ifood;
    QVERIFY(ifood.listen());
    ifood.setDefaultReply({200, "{}", "application/json", false, false, {}});
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), ifood.baseUrl());
    iFood_token = QStringLiteral("tok");
    ifoodVersao = QStringLiteral("3");
    addOrder(1401, Status::SaiuEntrega, 5, Caixa, QStringLiteral("iFood"), QStringLiteral("if-1"));
    addPayment(1401, 40, Pagto::Dinheiro, 50);
    QVERIFY(exec(QStringLiteral("insert into transferencia (id_pedido, id_formapagto, valor) select 1401, "
                                "id_formapagto, 10 from formapagto where id_pedido=1401")));
    addOrder(1402, Status::Entrada, 0, Caixa);
    addOrder(1403, Status::Entrada, 0, Caixa2); // another cashier's: not shown
    MessageRecorder rec;
    // The same order twice, as a list with one entry for each payment could hold it. Finishing and
    // reporting must still happen once.
    QVariantList ids{1401, 1401, 1402};
    QDateTime ini = kNow.addSecs(-3600), fim = kNow.addSecs(3600);
    AcertoPedido a;
    // The third argument is the order shown first, here 1401, which the label gives as 401. With 0
    // no order is chosen.
    a.SetValues(nullptr, Caixa, 1401, &ids, &ini, &fim);
    auto *t = child<QTableWidget>(&a, "tableWidget_lista");
    // The id listed twice shows twice; the order without payment shows as on account.
    QCOMPARE(t->rowCount(), 3);
    // Row 2 is order 1402, which has no payment, and is therefore treated as on account.
    QCOMPARE(t->item(2, 4)->text().toInt(), int(Pagto::Caderno));
    QCOMPARE(child<QLabel>(&a, "label_pedido")->text(), QStringLiteral("Pedido 401"));
    QCOMPARE(child<QLabel>(&a, "label_valor")->text(), QStringLiteral("40.00"));
    // The customer hands over 50 for an order of 40. The courier change in transferencia is the
    // same 10.
    QCOMPARE(child<QLabel>(&a, "label_troco")->text(), QStringLiteral("10.00"));
    QMetaObject::invokeMethod(&a, "on_tableWidget_lista_clicked", Q_ARG(QModelIndex, t->model()->index(2, 0)));
    // Order 1402 has no address and is a counter order. Order 1401 has one but no courier, and the
    // label says so when its row is clicked.
    QCOMPARE(child<QLabel>(&a, "label_entregador")->text(), QStringLiteral("Balcão"));
    QMetaObject::invokeMethod(&a, "on_tableWidget_lista_clicked", Q_ARG(QModelIndex, t->model()->index(0, 0)));
    QCOMPARE(child<QLabel>(&a, "label_entregador")->text(), QStringLiteral("Não saiu para entrega!!!"));

    rec.answerSim();
    child<QPushButton>(&a, "pushButton_finalizar")->click();
    QCOMPARE(orderStatus(1401), 16);
    QCOMPARE(orderStatus(1402), 16);
    QCOMPARE(orderStatus(1403), 1);
    QCOMPARE(scalar(QStringLiteral("select user_caixa from pedido where id_pedido=1402")).toString(),
             QStringLiteral("caixa"));
    // The courier change is settled and removed, while the payment itself stays.
    QCOMPARE(scalar(QStringLiteral("select count(*) from transferencia where id_pedido=1401")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from formapagto where id_pedido=1401")).toInt(), 1);
    // The POS token was refreshed (its countdown ran) before the finish.
    QCOMPARE(ifood_expira, 9970);
    // Reported delivered once, after the commit.
    QCOMPARE(ifood.requestsTo(QStringLiteral("/v1.0/orders/if-1/statuses/delivery")).size(), 1);
    // The delivery report is the only request, so the token check found the token still valid and
    // asked for no new one.
    QCOMPARE(ifood.requests().size(), 1);
}

// Mixes orders that can be finished with ones that cannot. The two that are skipped must not hold
// back the other two, and their numbers are named to the user.
void TestCozinha::settlementSkipsChangedOrders()
{
    FakeHttpServer ifood;
    QVERIFY(ifood.listen());
    ifood.setDefaultReply({200, "{}", "application/json", false, false, {}});
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), ifood.baseUrl());
    iFood_token = QStringLiteral("tok");
    ifoodVersao = QStringLiteral("3");
    addOrder(1501, Status::SaiuEntrega, 5, Caixa, QStringLiteral("iFood"), QStringLiteral("if-2"));
    addOrder(1502, Status::Entrada, 0, Caixa);
    addOrder(1503, Status::Cancelado, 0, Caixa); // listed but not open
    addOrder(1504, Status::SaiuEntrega, 5, Caixa, QStringLiteral("Moxaro"), QStringLiteral("88"));
    QVERIFY(exec(QStringLiteral("insert into transferencia (id_pedido, valor) values (1501, 3)")));
    MessageRecorder rec;
    QVariantList ids{1501, 1502, 1503, 1504};
    QDateTime ini = kNow.addSecs(-3600), fim = kNow.addSecs(3600);
    AcertoPedido a;
    // Order number 0 chooses nothing, which the label reports as undefined.
    a.SetValues(nullptr, Caixa, 0, &ids, &ini, &fim);
    QCOMPARE(child<QLabel>(&a, "label_pedido")->text(), QStringLiteral("Pedido Indefinido"));
    // Cancelled at another workstation after the list was read.
    QVERIFY(exec(QStringLiteral("update pedido set status=32 where id_pedido=1501")));
    rec.answerSim();
    child<QPushButton>(&a, "pushButton_finalizar")->click();
    QCOMPARE(orderStatus(1501), 32);
    QCOMPARE(orderStatus(1502), 16);
    QCOMPARE(orderStatus(1503), 32);
    QCOMPARE(orderStatus(1504), 16);
    // Both skipped orders appear in one message: 1501, cancelled after the list was read, and
    // 1503, already cancelled when it was listed.
    QVERIFY(rec.sawText(QStringLiteral("1501, 1503")));
    // The order left alone keeps its courier change.
    QCOMPARE(scalar(QStringLiteral("select count(*) from transferencia where id_pedido=1501")).toInt(), 1);
    // Neither the skipped iFood order nor the service order is reported to iFood.
    QCOMPARE(ifood.requests().size(), 0);
}

void TestCozinha::settlementReportsRefusedDelivery()
{
    FakeHttpServer ifood;
    QVERIFY(ifood.listen());
    // Every request is answered with an error. The local finish must stand all the same, since
    // iFood is told only after the data has been stored.
    ifood.setDefaultReply({500, "{}", "application/json", false, false, {}});
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), ifood.baseUrl());
    iFood_token = QStringLiteral("tok");
    ifoodVersao = QStringLiteral("3");
    addOrder(1701, Status::SaiuEntrega, 5, Caixa, QStringLiteral("iFood"), QStringLiteral("if-7"));
    MessageRecorder rec;
    QVariantList ids{1701};
    QDateTime ini = kNow.addSecs(-3600), fim = kNow.addSecs(3600);
    AcertoPedido a;
    a.SetValues(nullptr, Caixa, 1701, &ids, &ini, &fim);
    rec.answerSim();
    child<QPushButton>(&a, "pushButton_finalizar")->click();
    // Finished here; iFood's refusal is told, not passed over.
    QCOMPARE(orderStatus(1701), 16);
    QCOMPARE(ifood.requestsTo(QStringLiteral("/v1.0/orders/if-7/statuses/delivery")).size(), 1);
    QVERIFY(rec.sawText(QStringLiteral("o iFood não recebeu a entrega:\n1701")));
}

// Changes the payment of an order from the settlement list. The first two attempts are refused,
// once because no order is chosen and once because the chosen one has no payment yet.
void TestCozinha::settlementPaymentChange()
{
    addOrder(1601, Status::SaiuEntrega, 5, Caixa, QStringLiteral("caixa"), QString(), 45);
    addPayment(1601, 45, Pagto::Dinheiro, 50);
    addOrder(1602, Status::Entrada, 0, Caixa);
    MessageRecorder rec;
    QVariantList ids{1601, 1602};
    QDateTime ini = kNow.addSecs(-3600), fim = kNow.addSecs(3600);
    AcertoPedido a;
    a.SetValues(nullptr, Caixa, 0, &ids, &ini, &fim);
    auto *t = child<QTableWidget>(&a, "tableWidget_lista");
    child<QPushButton>(&a, "pushButton_alterapagto")->click();
    QCOMPARE(rec.texts().last(), QStringLiteral("Pedido não selecionado"));
    // The order on account cannot be changed.
    QMetaObject::invokeMethod(&a, "on_tableWidget_lista_clicked", Q_ARG(QModelIndex, t->model()->index(1, 0)));
    // Calling the clicked slot does not move the table's current cell, so both are done here, as a
    // real click would do them.
    t->setCurrentCell(1, 0);
    child<QPushButton>(&a, "pushButton_alterapagto")->click();
    QCOMPARE(rec.texts().last(), QStringLiteral("Pagamento em aberto não pode ser alterado"));

    QMetaObject::invokeMethod(&a, "on_tableWidget_lista_clicked", Q_ARG(QModelIndex, t->model()->index(0, 0)));
    t->setCurrentCell(0, 0);
    // One card row without an amount takes over the full 45. The cash payment is replaced, and the
    // single mode, 2, is also stored with the order.
    answerSplit({{Pagto::Cartao, QString()}});
    child<QPushButton>(&a, "pushButton_alterapagto")->click();
    QCOMPARE(scalar(QStringLiteral("select modopagto from formapagto where id_pedido=1601")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("select pagamento from pedido where id_pedido=1601")).toInt(), 2);
    // The new payment is booked to the cashier who made the change.
    QCOMPARE(scalar(QStringLiteral("select id_caixa from formapagto where id_pedido=1601")).toInt(), int(Caixa));
}

// Supplies main() with the application object that the widgets need. The .moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestCozinha)
#include "tst_cozinha.moc"
