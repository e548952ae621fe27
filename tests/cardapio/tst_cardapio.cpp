/*
 * Drives the menu group, submenu and price entry dialogs through their widgets, then checks the
 * database rows, the message boxes and the requests that reached a local HTTP server. Each test
 * starts from the rows and global settings that init() lays down, and uses the row ids it stores
 * in the fixture's members. Dialogs read those globals, so a test sets shop type, iFood version or
 * credentials before the action that needs them. Keypad input and answers to modal windows are
 * prepared before the click that opens them, because a modal window holds up the caller. Failed
 * writes are provoked by a guard object that makes the database refuse chosen rows.
 */
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "catalogue/cardapio.h"
#include "catalogue/menu.h"
#include "catalogue/submenu.h"
#include "online/catalogsync.h"
#include "online/ifoodclient.h"
#include "online/mxcardapio.h"
#include "online/serviceapi.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

using TestHelpers::child;
using TestHelpers::insert;
using TestHelpers::click;
using TestHelpers::json;
using TestHelpers::rowWith;
using TestHelpers::selectRows;
using TestHelpers::setText;
using TestHelpers::typeFresh;
using Refuse = TestHelpers::RefuseWrites;

namespace {
// Chooses the entry of a combo box as the user would.
void activate(QObject *dialog, const char *combo, const QString &text)
{
    // Finds the combo box by object name and hands over to the shared helper, so that tests can
    // name widget and entry in one call.
    TestHelpers::activate(child<QComboBox>(dialog, combo), text);
}

// Must be called before the click that opens the keypad, since the callback is run while the pad
// is on screen. A digit is pressed before the reject, so the tests show that even a typed amount
// is dropped when the pad is left this way.
void cancelKeypad()
{
    whenModal<Keypad>([](Keypad *pad) {
        TestHelpers::clickKeys(pad, QStringLiteral("9"), false);
        pad->reject();
    });
}
} // namespace

class TestCardapio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void menuGroupKinds_data();
    void menuGroupKinds();
    void menuGroupRefusesEmptyName();
    void menuGroupFailedSaveIsReported();
    void menuGroupLoadAndDelete();
    void submenuAttachLimitRemove();
    void submenuFailedWritesAreWhole();

    void weekdayBoxesMirrorMask();
    void createWritesAllFourRows();
    void createRollsBackOnFailure();
    void createJoinsItemOnlyInSameCategory();
    void createRefusesCodeOfSeveralRows();
    void updateWritesAndPushesPromo();
    void updateRollsBackOnFailure();
    void copyIntoOtherSize();
    void copyRollsBackOnFailure();
    void copyRefusesOwnCode();
    void saveRefusesNoWeekday();

    void groupInsertSameCodeOtherSize();
    void groupInsertIsAllOrNothing();
    void groupDeleteIsAllOrNothing();

    void doubleClickSavesPriceAndPushes();
    void doubleClickKeypadCancelledSavesNothing();
    void priceListClickDropsLoadedEntry();
    void priceListDoubleClickKeepsRowsOwnValues();
    void promotionSwitch_data();
    void promotionSwitch();
    void deletePriceRows();

    void ifoodPriceMerchantApi();
    void ifoodPricePosApi_data();
    void ifoodPricePosApi();
    void ifoodPriceWithoutSettings();
    void ifoodProductIds();
    void ifoodTokenRenewal();
    void missingExtCode();
    void busyScreenRefusesSecondSave();
    void garmentShop();
    void onlineMenuButton();

private:
    void loadEntry(Cardapio &dlg, const QString &code);
    // Reads one value straight from the database, so that a check does not depend on what a dialog
    // chooses to show.
    QVariant value(const QString &sql) { return m_db.scalar(sql); }

    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
    // Row ids handed out by the database. init() fills them again for each test, so SQL in the
    // tests is built from these members and not from fixed numbers.
    int pizza = 0, bebida = 0, grande = 0, media = 0, calabresa = 0, coca = 0;
    int p1 = 0, p2 = 0, p3 = 0, pizzas = 0, bebidas = 0, adicionais = 0, bordas = 0;
};

// The order matters: the settings path is set before the first setting is written, and the server
// must be listening before its base URL is copied into the settings. Moxaro calls then go below
// /prj, the iFood merchant API below /m and the iFood POS API below /p, which keeps the three
// apart in the recorded requests.
void TestCardapio::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    // Three seconds here and for iFood below bound the wait for a reply, so a request that goes
    // unanswered ends in a failed test and not in a long stall.
    ServiceApi::setTimeoutMs(3000);
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 3000);
}

// Puts back process-wide values that the tests changed: the service timeout, the server name and
// the clock.
void TestCardapio::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    Clock::set(QDateTime());
}

// Runs before each test function and before each row of a data-driven one. It empties the tables,
// resets the globals that the dialogs and the iFood code read, and then inserts the common rows,
// so no test depends on what an earlier one left behind.
void TestCardapio::init()
{
    QVERIFY(m_db.clear({"tipo", "tamanho", "item", "preco", "estoque", "cardapio", "menu", "submenu", "ifood",
                        "ifood_lojas"}));
    m_server.clearRequests();
    // The handler of busyScreenRefusesSecondSave() holds a reference to a dialog local to that
    // test. Left installed, it would reach for a destroyed object on a later request.
    m_server.setHandler(nullptr);
    tipoloja = 0;
    Moxaro_ID = 0;
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave");
    ifoodVersao.clear();
    iFood_token.clear();
    ifood_expira = 0;
    ifood_ativo = false;
    ifood_clientid.clear();
    ifood_hostname.clear();
    ifood_merchantid.clear();
    ifoodMerchantID.clear();
    ifood_error = 0;
    // Undoes the fixed time that ifoodPricePosApi() sets; otherwise the tests after it would go on
    // at 10:00 of that day.
    Clock::set(QDateTime());

    // Categories and sizes come first because the items and price rows below store their ids.
    pizza = insert("insert into tipo (tipo) values ('Pizza')");
    bebida = insert("insert into tipo (tipo) values ('Bebida')");
    grande = insert("insert into tamanho (tamanho) values ('Grande')");
    media = insert("insert into tamanho (tamanho) values ('Media')");
    calabresa = insert(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean) values (%1,"
                                      " 'Calabresa', 'Calabresa', '7')").arg(pizza));
    coca = insert(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean) values (%1, 'Coca',"
                                 " 'Coca lata', '1')").arg(bebida));
    // Calabresa in Grande, code 10, is the entry most tests load. Its weekday mask 5 is 1 + 4,
    // Monday and Wednesday, its promotion of 35 lies below the price of 40, and flag_moxaro 1
    // gives it an online price of its own. That price has four digits before the point, so a
    // thousands separator in a pushed amount would show up.
    p1 = insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, diasemana, promocao,"
                               " preco_moxaro, flag_moxaro) values (%1, %2, '10', 40, 1, 5, 35, 1234.5, 1)")
                    .arg(calabresa).arg(grande));
    // The same item in Media, code 11, sold on all seven days (127). It makes Media an occupied
    // size for Calabresa, which is why the copy tests delete this row when they need the size
    // free.
    p2 = insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, diasemana, promocao,"
                               " preco_moxaro, flag_moxaro) values (%1, %2, '11', 30, 1, 127, 25, 28, 1)")
                    .arg(calabresa).arg(media));
    // Coca has code 20 and no promotion or online price set, so those columns take their defaults.
    // doubleClickSavesPriceAndPushes() relies on it to see the online price follow the normal one.
    p3 = insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, diasemana)"
                               " values (%1, %2, '20', 8, 1, 127)").arg(coca).arg(grande));
    // The five groups cover kinds 1, 2, 4 and 8, with two groups of kind 1. Their opcoes values
    // are used later: a submenu attached from Adicionais starts with its maximum of 3.
    pizzas = insert("insert into menu (itemmenu, tipomenu, opcoes, sequencia) values ('Pizzas', 1, 2, 1)");
    bebidas = insert("insert into menu (itemmenu, tipomenu, opcoes, sequencia) values ('Bebidas', 1, 1, 2)");
    adicionais = insert("insert into menu (itemmenu, tipomenu, opcoes, sequencia) values ('Adicionais', 2, 3, 3)");
    bordas = insert("insert into menu (itemmenu, tipomenu, opcoes, sequencia) values ('Bordas', 4, 1, 4)");
    insert("insert into menu (itemmenu, tipomenu, opcoes, sequencia) values ('Ingred', 8, 1, 99)");
    // Only Calabresa Grande starts out in a group and with a stock row. The rollback tests count
    // on this: one row in cardapio and one in estoque is the state before they act.
    insert(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, %2)").arg(pizzas).arg(p1));
    insert(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant) values (%1, 0, 0, 5)").arg(p1));
}

// The group must be chosen first, since the entry is looked up in the list of that group, by the
// code in column 1. The clicked signal is emitted directly, which spares the test from working out
// a mouse position. A code that is not listed fails with that code as the message.
void TestCardapio::loadEntry(Cardapio &dlg, const QString &code)
{
    auto *view = child<QTableView>(&dlg, "tableView_menu");
    const QModelIndex idx = rowWith(view, 1, code);
    QVERIFY2(idx.isValid(), qPrintable(code));
    emit view->clicked(idx);
}

// ---- menu groups -----------------------------------------------------------

void TestCardapio::menuGroupKinds_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("opcoes");
    QTest::addColumn<int>("minsel");
    QTest::addColumn<int>("sequencia");
    QTest::addColumn<int>("cozinha");
    QTest::newRow("menu") << "radioButton_menu" << 1 << 3 << 2 << 5 << 1;
    QTest::newRow("adicional") << "radioButton_adicional" << 2 << 3 << 2 << 5 << 1;
    // An optional group is limited to one choice: the typed 3 and 2 must both end up as 1, while
    // sequence and kitchen box are kept.
    QTest::newRow("opcional") << "radioButton_opcional" << 4 << 1 << 1 << 5 << 1;
    // An ingredients group overrides everything typed: limits of 1 and 1, sequence 99, and no
    // kitchen flag although the box was ticked.
    QTest::newRow("ingredientes") << "radioButton_ingredientes" << 8 << 1 << 1 << 99 << 0;
    QTest::newRow("observacao") << "radioButton_observacao" << 16 << 3 << 2 << 5 << 1;
}

void TestCardapio::menuGroupKinds()
{
    QFETCH(QString, radio);
    QFETCH(int, tipo);
    QFETCH(int, opcoes);
    QFETCH(int, minsel);
    QFETCH(int, sequencia);
    QFETCH(int, cozinha);
    MessageRecorder boxes;
    Menu dlg;
    dlg.SetValues(nullptr);
    // A new group starts with a wide validity range, which the test leaves as it is and finds
    // again in the stored row.
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_inicio")->text(), QStringLiteral("01/01/2017"));
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_final")->text(), QStringLiteral("31/12/2050"));
    setText(&dlg, "lineEdit_menu", QStringLiteral("Grupo novo"));
    setText(&dlg, "lineEdit_maxsel", QStringLiteral("3"));
    setText(&dlg, "lineEdit_minsel", QStringLiteral("2"));
    setText(&dlg, "lineEdit_sequencia", QStringLiteral("5"));
    child<QCheckBox>(&dlg, "checkBox_cozinha")->setChecked(true);
    // The kind is chosen after the limits were typed and the kitchen box was ticked, so the values
    // a kind imposes have to replace input that is already there.
    child<QRadioButton>(&dlg, radio.toLatin1().constData())->click();
    child<QCheckBox>(&dlg, "checkBox_ter")->setChecked(false);
    child<QCheckBox>(&dlg, "checkBox_dom")->setChecked(false);
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.count(), 0);

    QSqlQuery q;
    QVERIFY(q.exec("select tipomenu, opcoes, minsel, sequencia, cozinha, inicio, final, diasemana from menu"
                   " where itemmenu='Grupo novo'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), tipo);
    QCOMPARE(q.value(1).toInt(), opcoes);
    QCOMPARE(q.value(2).toInt(), minsel);
    QCOMPARE(q.value(3).toInt(), sequencia);
    QCOMPARE(q.value(4).toInt(), cozinha);
    // The two dates are stored as seconds since the epoch, taken at midnight local time. The
    // expected values are built in the same way and so hold in any time zone the test runs in.
    QCOMPARE(q.value(5).toLongLong(), QDateTime(QDate(2017, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
    QCOMPARE(q.value(6).toLongLong(), QDateTime(QDate(2050, 12, 31), QTime(0, 0)).toSecsSinceEpoch());
    // Tuesday is worth 2 and Sunday 64, so unticking both leaves 127 - 2 - 64 = 61.
    QCOMPARE(q.value(7).toInt(), 127 - 2 - 64);
    // The form is back to a new group.
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_novo")->text(), QStringLiteral("Novo"));
    QVERIFY(child<QLineEdit>(&dlg, "lineEdit_menu")->text().isEmpty());
}

// The group count is taken before the press and compared after it, so the refusal is checked in
// the table as well as in the message.
void TestCardapio::menuGroupRefusesEmptyName()
{
    MessageRecorder boxes;
    Menu dlg;
    dlg.SetValues(nullptr);
    const int before = value("select count(*) from menu").toInt();
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar um tipo!")});
    QCOMPARE(value("select count(*) from menu").toInt(), before);
    // An ingredients group may go without a name; empty limits store their defaults.
    child<QRadioButton>(&dlg, "radioButton_ingredientes")->click();
    click(&dlg, "pushButton_novo");
    // Still the one message from the first press: the nameless ingredients group was stored
    // without complaint.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(value("select count(*) from menu where itemmenu='' and tipomenu=8 and opcoes=1").toInt(), 1);
}

// A save that the database refuses must be reported, must store nothing and must leave the form as
// typed, so that the user can simply press again.
void TestCardapio::menuGroupFailedSaveIsReported()
{
    MessageRecorder boxes;
    Menu dlg;
    dlg.SetValues(nullptr);
    const int before = value("select count(*) from menu").toInt();
    auto *nome = child<QLineEdit>(&dlg, "lineEdit_menu");
    {
        // The refusal lasts as long as this block. Once the guard is gone, the second press below
        // goes through with the same input.
        Refuse refuse(QStringLiteral("menu"), Refuse::Insert);
        QVERIFY(refuse.ok());
        child<QRadioButton>(&dlg, "radioButton_menu")->click();
        nome->setText(QStringLiteral("Lanches"));
        click(&dlg, "pushButton_novo");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao gravar o grupo!")});
    // The icon is checked as well as the text: a lost save has to appear as an error and not as
    // plain information.
    QCOMPARE(boxes.messages().value(0).icon, QMessageBox::Critical);
    QCOMPARE(value("select count(*) from menu").toInt(), before);
    // What was typed is still there: the next press stores it.
    QCOMPARE(nome->text(), QStringLiteral("Lanches"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(value("select count(*) from menu where itemmenu='Lanches'").toInt(), 1);
}

// Clicking a row loads the group into the form and turns the save button into an update. The test
// follows one group through display, change, a declined deletion and a confirmed one.
void TestCardapio::menuGroupLoadAndDelete()
{
    MessageRecorder boxes;
    Menu dlg;
    dlg.SetValues(nullptr);
    auto *table = child<QTableWidget>(&dlg, "tableWidget_menu");
    QModelIndex bordasIdx = rowWith(table, 0, QStringLiteral("Bordas"));
    QVERIFY(bordasIdx.isValid());
    QCOMPARE(table->item(bordasIdx.row(), 1)->text(), QStringLiteral("Opcional"));
    // Column 8 spells out the weekday mask; the seed leaves diasemana at its default, which shows
    // here as all seven days.
    QCOMPARE(table->item(bordasIdx.row(), 8)->text(), QStringLiteral("SEG TER QUA QUI SEX SAB DOM"));
    emit table->clicked(bordasIdx);
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_novo")->text(), QStringLiteral("Atualizar"));
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_opcional")->isChecked());
    // For an optional group the maximum is fixed, so loading one must also lock the field that
    // holds it.
    QVERIFY(!child<QLineEdit>(&dlg, "lineEdit_maxsel")->isEnabled());
    setText(&dlg, "lineEdit_menu", QStringLiteral("Bordas recheadas"));
    child<QCheckBox>(&dlg, "checkBox_seg")->setChecked(false);
    click(&dlg, "pushButton_novo");
    // Monday is bit 0, so unticking it takes the mask from 127 to 126. Name and mask are read in
    // one string, which shows that a single save wrote both.
    QCOMPARE(value(QStringLiteral("select concat(itemmenu, '/', diasemana) from menu where id_menu=%1").arg(bordas))
                 .toString(),
             QStringLiteral("Bordas recheadas/126"));

    // Two cells of one row delete that group once; "No" deletes nothing.
    bordasIdx = rowWith(table, 0, QStringLiteral("Bordas recheadas"));
    table->selectionModel()->select(table->model()->index(bordasIdx.row(), 0), QItemSelectionModel::Select);
    table->selectionModel()->select(table->model()->index(bordasIdx.row(), 2), QItemSelectionModel::Select);
    boxes.answer(QMessageBox::No);
    click(&dlg, "pushButton_apagar");
    QCOMPARE(value("select count(*) from menu").toInt(), 5);
    // The cells are selected again so that the second press does not depend on whether the
    // declined question kept the selection.
    table->selectionModel()->select(table->model()->index(bordasIdx.row(), 0), QItemSelectionModel::Select);
    table->selectionModel()->select(table->model()->index(bordasIdx.row(), 2), QItemSelectionModel::Select);
    boxes.answer(QMessageBox::Yes);
    click(&dlg, "pushButton_apagar");
    // Five groups less one. Had the two selected cells been treated as two deletions of different
    // groups, the count would be lower.
    QCOMPARE(value("select count(*) from menu").toInt(), 4);
    QCOMPARE(value(QStringLiteral("select count(*) from menu where id_menu=%1").arg(bordas)).toInt(), 0);
}

// Follows attachments through their life: two entries get the same add-on group, one of them has
// its maximum changed, and both are removed.
void TestCardapio::submenuAttachLimitRemove()
{
    insert(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, %2)").arg(pizzas).arg(p2));
    // The cardapio row of code 10 is the entry that holds an attachment beforehand. Its maximum of
    // 9 differs from the group's own 3, so the two attachments can be told apart later.
    const int e1 = value(QStringLiteral("select id_cardapio from cardapio where id_preco=%1").arg(p1)).toInt();
    // The first entry already holds the add-on group.
    insert(QStringLiteral("insert into submenu (id_cardapio, id_menu, max) values (%1, %2, 9)").arg(e1).arg(adicionais));
    MessageRecorder boxes;
    Submenu dlg;
    dlg.SetValues(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    auto *list = child<QListView>(&dlg, "listView_submenu");
    QStringList attachable;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        attachable << list->model()->index(i, 0).data().toString();
    // Of the five groups only those of kind 2 and 4 are offered as submenus; the two of kind 1 and
    // the ingredients group of kind 8 are left out.
    QCOMPARE(attachable, (QStringList{"Adicionais", "Bordas"}));

    auto *itens = child<QTableView>(&dlg, "tableView_itens");
    QCOMPARE(itens->model()->rowCount(), 2);
    itens->selectAll();
    list->setCurrentIndex(list->model()->index(0, 0)); // Adicionais
    click(&dlg, "pushButton_inserirsubmenu");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Submenu(s) inserido(s)")});
    // Two rows and not three: both entries were selected, but the one that already had the group
    // did not get it again.
    QCOMPARE(value(QStringLiteral("select count(*) from submenu where id_menu=%1").arg(adicionais)).toInt(), 2);
    // The new attachment starts with the group's maximum; the old one keeps its own.
    QCOMPARE(value(QStringLiteral("select group_concat(max order by max) from submenu")).toString(),
             QStringLiteral("3,9"));

    // Change a maximum.
    auto *anexos = child<QTableView>(&dlg, "tableView_submenuitens");
    QCOMPARE(anexos->model()->rowCount(), 2);
    // Column 5 shows the maximum, so the 9 leads to the older attachment, the one on code 10.
    const QModelIndex nove = rowWith(anexos, 5, QStringLiteral("9"));
    QVERIFY(nove.isValid());
    emit anexos->clicked(nove);
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_max")->text(), QStringLiteral("9"));
    // Text that is no number must leave the stored maximum at 9, not turn it into 0.
    setText(&dlg, "lineEdit_max", QStringLiteral("abc"));
    click(&dlg, "pushButton_atualizar");
    QCOMPARE(value(QStringLiteral("select max from submenu where id_cardapio=%1").arg(e1)).toInt(), 9);
    setText(&dlg, "lineEdit_max", QStringLiteral("4"));
    click(&dlg, "pushButton_atualizar");
    QCOMPARE(value(QStringLiteral("select max from submenu where id_cardapio=%1").arg(e1)).toInt(), 4);

    // Remove both attachments, no question asked.
    boxes.clear();
    anexos->selectAll();
    click(&dlg, "pushButton_apagarsubmenuitens");
    QCOMPARE(value("select count(*) from submenu").toInt(), 0);
    QCOMPARE(anexos->model()->rowCount(), 0);
}

// Attaching a group to several entries must succeed for all of them or for none, and a refused
// change of maximum must not lose what the user typed.
void TestCardapio::submenuFailedWritesAreWhole()
{
    insert(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, %2)").arg(pizzas).arg(p2));
    MessageRecorder boxes;
    Submenu dlg;
    dlg.SetValues(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    auto *itens = child<QTableView>(&dlg, "tableView_itens");
    QCOMPARE(itens->model()->rowCount(), 2);
    auto *list = child<QListView>(&dlg, "listView_submenu");
    // The second attachment of the batch is refused, whichever entry comes first.
    {
        // The condition lets the first attachment of a group pass, because no row has its id yet,
        // and refuses the second. The count of 0 below therefore proves that an insert which had
        // succeeded was undone.
        Refuse refuse(QStringLiteral("submenu"), Refuse::Insert,
                      QStringLiteral("exists (select 1 from submenu where id_menu = new.id_menu)"));
        QVERIFY(refuse.ok());
        itens->selectAll();
        list->setCurrentIndex(list->model()->index(0, 0)); // Adicionais
        click(&dlg, "pushButton_inserirsubmenu");
        QCOMPARE(value("select count(*) from submenu").toInt(), 0);
        QVERIFY(!boxes.sawText(QStringLiteral("Submenu(s) inserido(s)")));
    }
    // Nothing is selected again here: after the failure both the entries and the chosen group have
    // to be still in place for this press to attach two rows.
    click(&dlg, "pushButton_inserirsubmenu");
    QCOMPARE(value(QStringLiteral("select count(*) from submenu where id_menu=%1").arg(adicionais)).toInt(), 2);

    // A refused change of maximum is reported and the typed value stays.
    auto *anexos = child<QTableView>(&dlg, "tableView_submenuitens");
    // Whichever attachment comes first will do, which is why the checks below search for max=7 and
    // not for a certain entry.
    emit anexos->clicked(anexos->model()->index(0, 1));
    boxes.clear();
    {
        Refuse refuse(QStringLiteral("submenu"), Refuse::Update);
        QVERIFY(refuse.ok());
        setText(&dlg, "lineEdit_max", QStringLiteral("7"));
        click(&dlg, "pushButton_atualizar");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao gravar o Max. Sel.!")});
    QCOMPARE(boxes.messages().value(0).icon, QMessageBox::Critical);
    QCOMPARE(value("select count(*) from submenu where max=7").toInt(), 0);
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_max")->text(), QStringLiteral("7"));
    click(&dlg, "pushButton_atualizar");
    QCOMPARE(value("select count(*) from submenu where max=7").toInt(), 1);
}

// ---- entry editor ----------------------------------------------------------

void TestCardapio::weekdayBoxesMirrorMask()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    // The order of the names fixes the bit of each day, from Monday as bit 0 (1) to Sunday as bit
    // 6 (64), the order that diasemana uses.
    const char *days[] = {"checkBox_seg", "checkBox_ter", "checkBox_qua", "checkBox_qui",
                          "checkBox_sex", "checkBox_sab", "checkBox_dom"};
    // Rebuilds the mask from the boxes as they stand at the moment of the call, so that one number
    // can be compared with the stored one.
    auto ticked = [&]() {
        int mask = 0;
        for (int i = 0; i < 7; ++i)
            if (child<QCheckBox>(&dlg, days[i])->isChecked())
                mask |= 1 << i;
        return mask;
    };
    QCOMPARE(ticked(), 127);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    // 5 is 1 + 4: loading code 10 must leave just Monday and Wednesday ticked.
    QCOMPARE(ticked(), 5);
    click(&dlg, "pushButton_limpar");
    QCOMPARE(ticked(), 127);
    // A new entry saved after the clear is on sale every day.
    setText(&dlg, "lineEdit_id", QStringLiteral("30"));
    setText(&dlg, "lineEdit_nome", QStringLiteral("Mussarela"));
    activate(&dlg, "comboBox_tipo", QStringLiteral("Pizza"));
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Grande"));
    click(&dlg, "pushButton_novo");
    // If the clear had left the days of the loaded entry behind, the new row would be stored with
    // 5 here.
    QCOMPARE(value("select diasemana from preco where id='30'").toInt(), 127);
}

// One press on save has to create the item, its price row, its place in the chosen group and its
// stock row. The test fills in each field with a value of its own, so a value written to the wrong
// column is noticed.
void TestCardapio::createWritesAllFourRows()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Bebidas"));
    setText(&dlg, "lineEdit_id", QStringLiteral("21"));
    setText(&dlg, "lineEdit_nome", QStringLiteral("Guaraná"));
    setText(&dlg, "lineEdit_cbarras", QStringLiteral("789"));
    setText(&dlg, "lineEdit_validade", QStringLiteral("30"));
    setText(&dlg, "lineEdit_quant", QStringLiteral("12"));
    child<QCheckBox>(&dlg, "checkBox_fracionado")->setChecked(true);
    child<QCheckBox>(&dlg, "checkBox_sab")->setChecked(false);
    activate(&dlg, "comboBox_tipo", QStringLiteral("Bebida"));
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Media"));
    // The amount is prepared before the button is clicked, because the click opens the keypad and
    // returns only when the keypad has closed.
    typeFresh(QStringLiteral("6.5"));
    click(&dlg, "pushButton_alterarpreco");
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_alterarpreco")->text(), QStringLiteral("R$ 6.50"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.count(), 0);

    QSqlQuery q;
    // The inner joins need a row in each of the four tables, so one that is missing shows as an
    // empty result.
    QVERIFY(q.exec("select item.id_tipo, item.item_descricao, item.cean, item.cbarras, preco.id_tamanho, preco.preco,"
                   " preco.vendafrac, preco.validade, preco.diasemana, preco.ativo, preco.cbarraspreco,"
                   " cardapio.id_menu, cardapio.ativo, estoque.quant, estoque.qmin from item"
                   " join preco on preco.id_item=item.id_item join cardapio on cardapio.id_preco=preco.id_preco"
                   " join estoque on estoque.id_preco=preco.id_preco where preco.id='21'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), bebida);
    // No description was typed; the item takes its name for it.
    QCOMPARE(q.value(1).toString(), QStringLiteral("Guaraná"));
    // An item created in this editor gets cean 255, whereas one that exists already keeps its own,
    // as createJoinsItemOnlyInSameCategory() checks.
    QCOMPARE(q.value(2).toString(), QStringLiteral("255"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("789"));
    QCOMPARE(q.value(4).toInt(), media);
    QCOMPARE(q.value(5).toDouble(), 6.5);
    // The box for fractions was ticked above and the column is expected to hold 0.
    QCOMPARE(q.value(6).toInt(), 0);
    QCOMPARE(q.value(7).toInt(), 30);
    // Saturday is bit 5, so the mask is 127 - 32 = 95.
    QCOMPARE(q.value(8).toInt(), 127 - 32);
    QCOMPARE(q.value(9).toInt(), 1);
    // The typed barcode is written twice, on the item and on the price row.
    QCOMPARE(q.value(10).toString(), QStringLiteral("789"));
    QCOMPARE(q.value(11).toInt(), bebidas);
    QCOMPARE(q.value(12).toInt(), 1);
    QCOMPARE(q.value(13).toDouble(), 12.0);
    QCOMPARE(q.value(14).toDouble(), 0.0);
    // A second joined row would mean that one of the inserts ran twice.
    QVERIFY(!q.next());
    // Listed, and the editor is clear again.
    QVERIFY(rowWith(child<QTableView>(&dlg, "tableView_menu"), 1, QStringLiteral("21")).isValid());
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_novo")->text(), QStringLiteral("Novo"));
}

// The stock row is refused, and the rows already written for item, price and group must vanish
// with it.
void TestCardapio::createRollsBackOnFailure()
{
    // The refusal depends on the quantity 666, so it can stay active for the whole test: the same
    // form saves at once when the quantity becomes 6.
    Refuse refuse(QStringLiteral("estoque"), Refuse::Insert, QStringLiteral("NEW.quant = 666"));
    QVERIFY(refuse.ok());
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Bebidas"));
    setText(&dlg, "lineEdit_id", QStringLiteral("21"));
    setText(&dlg, "lineEdit_nome", QStringLiteral("Guaraná"));
    setText(&dlg, "lineEdit_quant", QStringLiteral("666"));
    activate(&dlg, "comboBox_tipo", QStringLiteral("Bebida"));
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Media"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(value("select count(*) from item where item_nome='Guaraná'").toInt(), 0);
    QCOMPARE(value("select count(*) from preco where id='21'").toInt(), 0);
    // The one row left in each of the two tables is the one that init() inserted for code 10.
    QCOMPARE(value("select count(*) from cardapio").toInt(), 1);
    QCOMPARE(value("select count(*) from estoque").toInt(), 1);
    // Nothing was lost from the editor: fixing the quantity saves.
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_nome")->text(), QStringLiteral("Guaraná"));
    setText(&dlg, "lineEdit_quant", QStringLiteral("6"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(value("select count(*) from preco where id='21'").toInt(), 1);
}

// A new price entry looks for an item of the same name, but the category has to match too.
// Otherwise a drink named like a pizza would share the pizza's item and take on its category.
void TestCardapio::createJoinsItemOnlyInSameCategory()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    // Same name, same category: joins the item.
    setText(&dlg, "lineEdit_id", QStringLiteral("12"));
    setText(&dlg, "lineEdit_nome", QStringLiteral("Calabresa"));
    activate(&dlg, "comboBox_tipo", QStringLiteral("Pizza"));
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Grande"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(value("select id_item from preco where id='12'").toInt(), calabresa);
    // The item was only joined and not rewritten, so its cean is still the 7 it was seeded with.
    QCOMPARE(value(QStringLiteral("select cean from item where id_item=%1").arg(calabresa)).toString(),
             QStringLiteral("7"));
    // Same name in another category: a new item of that category.
    setText(&dlg, "lineEdit_id", QStringLiteral("13"));
    setText(&dlg, "lineEdit_nome", QStringLiteral("Calabresa"));
    activate(&dlg, "comboBox_tipo", QStringLiteral("Bebida"));
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Grande"));
    click(&dlg, "pushButton_novo");
    const int novo = value("select id_item from preco where id='13'").toInt();
    QVERIFY(novo != calabresa);
    // The second entry must hang on a new item in Bebida, even though an item named Calabresa was
    // there to be found.
    QCOMPARE(value(QStringLiteral("select id_tipo from item where id_item=%1").arg(novo)).toInt(), bebida);
    QCOMPARE(boxes.count(), 0);
}

// The check for a free code has to hold for any number of rows that carry it, not just for one. A
// search that expects a single match would take two for none.
void TestCardapio::createRefusesCodeOfSeveralRows()
{
    // Two rows share code 50 (a garment shop's copies); it is not free.
    insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo) values (%1, %2, '50', 1, 1)")
               .arg(coca).arg(grande));
    insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo) values (%1, %2, '50', 1, 1)")
               .arg(coca).arg(media));
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Bebidas"));
    setText(&dlg, "lineEdit_id", QStringLiteral("50"));
    setText(&dlg, "lineEdit_nome", QStringLiteral("Fanta"));
    activate(&dlg, "comboBox_tipo", QStringLiteral("Bebida"));
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Grande"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("ID já cadastrado!")});
    // Only the two rows inserted by the test carry the code; the refusal came before a row or an
    // item was written.
    QCOMPARE(value("select count(*) from preco where id='50'").toInt(), 2);
    QCOMPARE(value("select count(*) from item where item_nome='Fanta'").toInt(), 0);
}

// An update writes item, price and stock locally and then sends the online price and the promotion
// to the service. The second half shows that the two steps are separate: a refusal from the
// service is reported but does not undo the local save.
void TestCardapio::updateWritesAndPushesPromo()
{
    m_server.setReply(QStringLiteral("/prj/api/itens/pricepromo/77"), json(R"({"status": true})"));
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    // The id given here ends the request path, so the reply above is registered under 77.
    dlg.SetMoxaro(77);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_novo")->text(), QStringLiteral("Atualizar"));
    QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_nome")->text(), QStringLiteral("Calabresa"));
    // The code of a loaded entry is locked: an update changes the row but not the code it is known
    // by.
    QVERIFY(!child<QLineEdit>(&dlg, "lineEdit_id")->isEnabled());
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_moxaro")->isChecked());
    setText(&dlg, "lineEdit_nome", QStringLiteral("Calabresa Especial"));
    setText(&dlg, "lineEdit_quant", QStringLiteral("9"));
    child<QCheckBox>(&dlg, "checkBox_dom")->setChecked(true);
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Alteração de preço concluida!")});
    QCOMPARE(value(QStringLiteral("select item_nome from item where id_item=%1").arg(calabresa)).toString(),
             QStringLiteral("Calabresa Especial"));
    // Sunday (64) joins Monday and Wednesday (5), which gives 69. The online price, its switch and
    // the promotion were not touched and must come back unchanged from the round through the form.
    QCOMPARE(value(QStringLiteral("select concat(diasemana, '/', preco_moxaro, '/', flag_moxaro, '/', promocao)"
                                  " from preco where id_preco=%1").arg(p1)).toString(),
             QStringLiteral("69/1234.50/1/35.00"));
    QCOMPARE(value(QStringLiteral("select quant from estoque where id_preco=%1").arg(p1)).toInt(), 9);
    const auto reqs = m_server.requestsTo(QStringLiteral("/prj/api/itens/pricepromo/77"));
    QCOMPARE(reqs.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(reqs.first().body).object();
    QCOMPARE(body.value("id").toString(), QStringLiteral("10"));
    // The amounts travel as strings with a point and two decimals and no thousands separator,
    // hence 1234.50.
    QCOMPARE(body.value("preco").toString(), QStringLiteral("1234.50"));
    QCOMPARE(body.value("promo").toString(), QStringLiteral("35.00"));

    // The service refuses: the update stays, the refusal is reported.
    m_server.setReply(QStringLiteral("/prj/api/itens/pricepromo/77"), json(R"({"status": false})"));
    boxes.clear();
    // The editor is empty after a save, so the entry has to be loaded again before it can be
    // changed back.
    loadEntry(dlg, QStringLiteral("10"));
    setText(&dlg, "lineEdit_nome", QStringLiteral("Calabresa"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na alteração de preço Moxaro!")});
    QCOMPARE(value(QStringLiteral("select item_nome from item where id_item=%1").arg(calabresa)).toString(),
             QStringLiteral("Calabresa"));
}

// Name, price and stock quantity are changed together and the stock update is refused. None of the
// three may remain, and the service must not hear of a price that was never stored.
void TestCardapio::updateRollsBackOnFailure()
{
    Refuse refuse(QStringLiteral("estoque"), Refuse::Update, QStringLiteral("NEW.quant = 666"));
    QVERIFY(refuse.ok());
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    dlg.SetMoxaro(77);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    setText(&dlg, "lineEdit_nome", QStringLiteral("Outro nome"));
    setText(&dlg, "lineEdit_quant", QStringLiteral("666"));
    // Prepared before the click on the price button, which opens the keypad.
    typeFresh(QStringLiteral("45"));
    click(&dlg, "pushButton_alterarpreco");
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(value(QStringLiteral("select item_nome from item where id_item=%1").arg(calabresa)).toString(),
             QStringLiteral("Calabresa"));
    QCOMPARE(value(QStringLiteral("select preco from preco where id_preco=%1").arg(p1)).toDouble(), 40.0);
    // The push belongs after a successful save; a request here would have announced a change that
    // was rolled back.
    QVERIFY(m_server.requests().isEmpty());
}

// A copy takes the loaded item into another size under a new code. It keeps price, weekdays and
// group of its source, and it is refused as long as the item already has a row in that size.
void TestCardapio::copyIntoOtherSize()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    click(&dlg, "pushButton_copiar");
    // The copy hangs on the same item, so its name may not be edited here: a change would rename
    // the source as well.
    QVERIFY(!child<QLineEdit>(&dlg, "lineEdit_nome")->isEnabled());
    // The item has a price row in Media already.
    setText(&dlg, "lineEdit_id", QStringLiteral("14"));
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Media"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Item já cadastrado!")});
    // Removes the Media row behind the dialog's back. The next press succeeds only if the check
    // reads the database again and does not rely on what was loaded before.
    QSqlQuery().exec(QStringLiteral("delete from preco where id_preco=%1").arg(p2));
    boxes.clear();
    setText(&dlg, "lineEdit_quant", QStringLiteral("3"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.count(), 0);
    QSqlQuery q;
    QVERIFY(q.exec("select preco.id_item, preco.id_tamanho, preco.preco, preco.diasemana, cardapio.id_menu,"
                   " estoque.quant from preco join cardapio on cardapio.id_preco=preco.id_preco"
                   " join estoque on estoque.id_preco=preco.id_preco where preco.id='14'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), calabresa);
    QCOMPARE(q.value(1).toInt(), media);
    // Price 40 and mask 5 come from code 10; only the code, the size and the quantity were set for
    // the copy.
    QCOMPARE(q.value(2).toDouble(), 40.0);
    QCOMPARE(q.value(3).toInt(), 5);
    QCOMPARE(q.value(4).toInt(), pizzas);
    QCOMPARE(q.value(5).toDouble(), 3.0);
}

// As with a new entry, a refused stock row must take the copied price row and its place in the
// group with it.
void TestCardapio::copyRollsBackOnFailure()
{
    Refuse refuse(QStringLiteral("estoque"), Refuse::Insert, QStringLiteral("NEW.quant = 666"));
    QVERIFY(refuse.ok());
    // Media has to be free, or the copy would stop at the check for an occupied size and never
    // reach the refused insert.
    QSqlQuery().exec(QStringLiteral("delete from preco where id_preco=%1").arg(p2));
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    click(&dlg, "pushButton_copiar");
    setText(&dlg, "lineEdit_id", QStringLiteral("14"));
    setText(&dlg, "lineEdit_quant", QStringLiteral("666"));
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Media"));
    click(&dlg, "pushButton_novo");
    // The three exclamation marks tell this message from the "Item já cadastrado!" of the size
    // check in copyIntoOtherSize(), so the failure came from the write itself.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Item já cadastrado!!!")});
    QCOMPARE(value("select count(*) from preco where id='14'").toInt(), 0);
    QCOMPARE(value("select count(*) from cardapio").toInt(), 1);
}

// The code field still holds the source's code 10 after the copy button. Here a copy may not reuse
// it, while garmentShop() shows a kind of shop where it must.
void TestCardapio::copyRefusesOwnCode()
{
    QSqlQuery().exec(QStringLiteral("delete from preco where id_preco=%1").arg(p2));
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    click(&dlg, "pushButton_copiar");
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Media"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("ID inválido!!!")});
    // Three seeded price rows less the one deleted above: the copy was not written.
    QCOMPARE(value("select count(*) from preco").toInt(), 2);
}

// An entry sold on no day at all is refused with one message, and the stored mask of 5 stays.
void TestCardapio::saveRefusesNoWeekday()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    auto *todos = child<QCheckBox>(&dlg, "checkBox_todos");
    // Ticked first without a click, so that the click below surely switches the box off, whatever
    // state loading the entry had left it in.
    todos->setChecked(true);
    todos->click(); // unticks every day
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(value(QStringLiteral("select diasemana from preco where id_preco=%1").arg(p1)).toInt(), 5);
}

// ---- group membership ------------------------------------------------------

void TestCardapio::groupInsertSameCodeOtherSize()
{
    // A second row with code 10, in another size.
    const int p4 = insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo) values"
                                         " (%1, %2, '10', 20, 1)").arg(calabresa).arg(media));
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    auto *itens = child<QTableView>(&dlg, "tableView_itens");
    selectRows(itens, 1, {QStringLiteral("10")}); // p1 (already in) and p4
    click(&dlg, "pushButton_inserircardapio");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Itens gravados com sucesso!")});
    QCOMPARE(value(QStringLiteral("select count(*) from cardapio where id_menu=%1 and id_preco=%2").arg(pizzas).arg(p4))
                 .toInt(),
             1);
    // Two in all: the entry from init() was passed over and only the new row was added.
    QCOMPARE(value(QStringLiteral("select count(*) from cardapio where id_menu=%1").arg(pizzas)).toInt(), 2);
    // Again: everything is there.
    boxes.clear();
    selectRows(itens, 1, {QStringLiteral("10")});
    click(&dlg, "pushButton_inserircardapio");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Os dados selecionados já estavam no Cardápio!")});
    // A filtered group list still knows what the group holds.
    boxes.clear();
    activate(&dlg, "comboBox_tamanhoitem_itens", QStringLiteral("Media"));
    selectRows(itens, 1, {QStringLiteral("10")});
    click(&dlg, "pushButton_inserircardapio");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Os dados selecionados já estavam no Cardápio!")});
    QCOMPARE(value(QStringLiteral("select count(*) from cardapio where id_menu=%1").arg(pizzas)).toInt(), 2);
}

// Of the two selected rows only code 20 is refused. Code 11 could have been stored by itself, so
// an empty group afterwards proves that the batch is one unit.
void TestCardapio::groupInsertIsAllOrNothing()
{
    Refuse refuse(QStringLiteral("cardapio"), Refuse::Insert, QStringLiteral("NEW.id_preco = %1").arg(p3));
    QVERIFY(refuse.ok());
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Bebidas"));
    selectRows(child<QTableView>(&dlg, "tableView_itens"), 1, {QStringLiteral("11"), QStringLiteral("20")});
    click(&dlg, "pushButton_inserircardapio");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação dos dados!")});
    QCOMPARE(value(QStringLiteral("select count(*) from cardapio where id_menu=%1").arg(bebidas)).toInt(), 0);
}

// Three steps on one group of three entries: the question answered with no, a deletion that fails
// on one of the three, and one that succeeds.
void TestCardapio::groupDeleteIsAllOrNothing()
{
    insert(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, %2)").arg(pizzas).arg(p2));
    insert(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, %2)").arg(pizzas).arg(p3));
    // Held by a pointer so that reset() can lift the refusal in mid-test, without a block around
    // the dialog.
    auto refuse = std::make_unique<Refuse>(QStringLiteral("cardapio"), Refuse::Delete,
                                           QStringLiteral("OLD.id_preco = %1").arg(p3));
    QVERIFY(refuse->ok());
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    auto *view = child<QTableView>(&dlg, "tableView_menu");
    // "Não" changes nothing.
    selectRows(view, 1, {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("20")});
    boxes.answerNao();
    click(&dlg, "pushButton_apagar");
    QCOMPARE(value("select count(*) from cardapio").toInt(), 3);
    selectRows(view, 1, {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("20")});
    boxes.clear();
    boxes.answerSim();
    click(&dlg, "pushButton_apagar");
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro para apagar itens!"));
    // Codes 10 and 11 could have been deleted, but they must be back because code 20 was refused.
    QCOMPARE(value("select count(*) from cardapio").toInt(), 3);
    refuse.reset();
    // Chosen anew and without code 20, so one of the three entries remains for the count below.
    selectRows(view, 1, {QStringLiteral("10"), QStringLiteral("11")});
    boxes.clear();
    click(&dlg, "pushButton_apagar");
    QCOMPARE(boxes.texts().last(), QStringLiteral("Itens apagados!"));
    QCOMPARE(value("select count(*) from cardapio").toInt(), 1);
    // The price rows stay.
    QCOMPARE(value("select count(*) from preco").toInt(), 3);
}

// ---- prices ----------------------------------------------------------------

void TestCardapio::doubleClickSavesPriceAndPushes()
{
    insert(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, %2)").arg(bebidas).arg(p3));
    m_server.setReply(QStringLiteral("/prj/api/itens/pricebypdv"), json(R"({"status": true})"));
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    dlg.SetMoxaro(77);
    activate(&dlg, "comboBox_menu", QStringLiteral("Bebidas"));
    auto *view = child<QTableView>(&dlg, "tableView_menu");
    const QModelIndex idx = rowWith(view, 1, QStringLiteral("20"));
    // A real double click sends a click first, which loads the entry. The test emits both signals
    // in that order.
    emit view->clicked(idx);
    typeFresh(QStringLiteral("9.5"));
    emit view->doubleClicked(idx);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Preço Moxaro alterado!")});
    // flag_moxaro is 0 for this entry, so the new 9.50 is written both as the normal and as the
    // online price.
    QCOMPARE(value(QStringLiteral("select concat(preco, '/', preco_moxaro, '/', flag_moxaro) from preco"
                                  " where id_preco=%1").arg(p3)).toString(),
             QStringLiteral("9.50/9.50/0"));
    const auto reqs = m_server.requestsTo(QStringLiteral("/prj/api/itens/pricebypdv"));
    QCOMPARE(reqs.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(reqs.first().body).object();
    QCOMPARE(body.value("preco").toString(), QStringLiteral("9.50"));
    QCOMPARE(body.value("id").toString(), QStringLiteral("20"));
    QCOMPARE(body.value("id_pizzaria").toInt(), 77);
    // The form is back to a new entry, so the next save cannot write over the one whose price was
    // just changed.
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_novo")->text(), QStringLiteral("Novo"));

    // Refused by the service: the local price stays written.
    m_server.setReply(QStringLiteral("/prj/api/itens/pricebypdv"), json("{}", 500));
    boxes.clear();
    // The row is looked up again at each use, because an index from before the save may not
    // outlive a reload of the list.
    emit view->clicked(rowWith(view, 1, QStringLiteral("20")));
    typeFresh(QStringLiteral("11"));
    emit view->doubleClicked(rowWith(view, 1, QStringLiteral("20")));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na alteração de preço Moxaro!")});
    // The local price is written independently of the service's answer: 11 stays although the push
    // ended with status 500.
    QCOMPARE(value(QStringLiteral("select preco from preco where id_preco=%1").arg(p3)).toDouble(), 11.0);

    // An entry with its own online price sends nothing.
    m_server.clearRequests();
    boxes.clear();
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    emit view->clicked(rowWith(view, 1, QStringLiteral("10")));
    typeFresh(QStringLiteral("42"));
    emit view->doubleClicked(rowWith(view, 1, QStringLiteral("10")));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(m_server.requests().isEmpty());
    // Only the normal price moved from 40 to 42; the online price of 1234.50 with its switch on
    // was left alone.
    QCOMPARE(value(QStringLiteral("select concat(preco, '/', preco_moxaro) from preco where id_preco=%1").arg(p1))
                 .toString(),
             QStringLiteral("42.00/1234.50"));
}

// Leaving the keypad must count as no price at all, not as 9 or 0: the stored 40 stays, nothing is
// sent and no message appears.
void TestCardapio::doubleClickKeypadCancelledSavesNothing()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    dlg.SetMoxaro(77);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    auto *view = child<QTableView>(&dlg, "tableView_menu");
    const QModelIndex idx = rowWith(view, 1, QStringLiteral("10"));
    emit view->clicked(idx);
    // Set up before the double click, which opens the keypad and waits for it.
    cancelKeypad();
    emit view->doubleClicked(idx);
    QCOMPARE(value(QStringLiteral("select preco from preco where id_preco=%1").arg(p1)).toDouble(), 40.0);
    QVERIFY(m_server.requests().isEmpty());
    QCOMPARE(boxes.count(), 0);
}

// The editor holds Calabresa when another row of the price list is clicked. A save after that must
// not write the loaded values under the id of the row that was clicked last.
void TestCardapio::priceListClickDropsLoadedEntry()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    // The user then picks another row in the price list and saves.
    auto *itens = child<QTableView>(&dlg, "tableView_itens");
    emit itens->clicked(rowWith(itens, 1, QStringLiteral("20")));
    click(&dlg, "pushButton_novo");
    // Coca keeps its own values; nothing of Calabresa lands on it.
    QCOMPARE(value(QStringLiteral("select concat(id, '/', preco, '/', diasemana) from preco where id_preco=%1")
                       .arg(p3))
                 .toString(),
             QStringLiteral("20/8.00/127"));
    QCOMPARE(value(QStringLiteral("select item_nome from item where id_item=%1").arg(coca)).toString(),
             QStringLiteral("Coca"));
    // The press did not create a row either; there are still the three from init().
    QCOMPARE(value(QStringLiteral("select count(*) from preco")).toInt(), 3);
}

// The price list can change a price without loading the entry into the editor. Promotion, switch
// and online price must then come from the clicked row and not from the entry that was loaded
// before.
void TestCardapio::priceListDoubleClickKeepsRowsOwnValues()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    dlg.SetMoxaro(77);
    m_server.setReply(QStringLiteral("/prj/api/itens/pricebypdv"), json(R"({"status": true})"));
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10")); // own online price 1234.50, switch on
    auto *itens = child<QTableView>(&dlg, "tableView_itens");
    const QModelIndex idx = rowWith(itens, 1, QStringLiteral("11"));
    emit itens->clicked(idx);
    typeFresh(QStringLiteral("31"));
    emit itens->doubleClicked(idx);
    // Only the 31 is new. Had the loaded entry's values been used, promotion and online price
    // would read 35.00 and 1234.50 in place of 25.00 and 28.00.
    QCOMPARE(value(QStringLiteral("select concat(preco, '/', promocao, '/', promoligado, '/', preco_moxaro, '/',"
                                  " flag_moxaro) from preco where id_preco=%1").arg(p2)).toString(),
             QStringLiteral("31.00/25.00/0/28.00/1"));
    QCOMPARE(value(QStringLiteral("select preco_moxaro from preco where id_preco=%1").arg(p1)).toDouble(), 1234.5);
    // Row 11 has its own online price: nothing goes to the service.
    QVERIFY(m_server.requests().isEmpty());
    // Escape on the keypad saves nothing either.
    cancelKeypad();
    const QModelIndex again = rowWith(itens, 1, QStringLiteral("11"));
    emit itens->clicked(again);
    emit itens->doubleClicked(again);
    QCOMPARE(value(QStringLiteral("select preco from preco where id_preco=%1").arg(p2)).toDouble(), 31.0);
}

// All four amounts are held against the normal price of 40. A promotion is accepted when it is
// above zero and strictly below that price, so 40 itself is refused.
void TestCardapio::promotionSwitch_data()
{
    QTest::addColumn<QString>("promo");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("below normal") << "35" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("above normal") << "45" << false;
    QTest::newRow("equal") << "40" << false;
}

// Switching a promotion on swaps the two amounts: preco always holds what is charged now, and
// promocao keeps the other one for the way back.
void TestCardapio::promotionSwitch()
{
    QFETCH(QString, promo);
    QFETCH(bool, accepted);
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    // Prepared before the click on the promotion button, which opens the keypad for it.
    typeFresh(promo);
    click(&dlg, "pushButton_promocao");
    auto *box = child<QCheckBox>(&dlg, "checkBox_promocao");
    box->click();
    // A refused amount has to leave the box unticked again, although the user's click had just
    // ticked it.
    QCOMPARE(box->isChecked(), accepted);
    QCOMPARE(boxes.texts(), accepted ? QStringList() : QStringList{QStringLiteral("Corrija o valor da promoção")});
    click(&dlg, "pushButton_novo");
    const QString stored = value(QStringLiteral("select concat(preco, '/', promocao, '/', promoligado) from preco"
                                                " where id_preco=%1").arg(p1)).toString();
    // With 35 accepted, the row reads 35.00/40.00/1: the amounts have changed places. When the
    // switch was refused only the normal price is compared, because the rejected amount may still
    // be stored as the promotion.
    if (accepted)
        QCOMPARE(stored, QStringLiteral("35.00/40.00/1"));
    else
        QCOMPARE(stored.section('/', 0, 0), QStringLiteral("40.00"));

    if (accepted) {
        // Switching off brings the normal price back.
        loadEntry(dlg, QStringLiteral("10"));
        // Loading the entry has to restore the ticked box from promoligado. The click below then
        // switches it off and swaps the amounts back to 40 and 35.
        QVERIFY(box->isChecked());
        box->click();
        QVERIFY(!box->isChecked());
        click(&dlg, "pushButton_novo");
        QCOMPARE(value(QStringLiteral("select concat(preco, '/', promocao, '/', promoligado) from preco"
                                      " where id_preco=%1").arg(p1)).toString(),
                 QStringLiteral("40.00/35.00/0"));
    }
}

// Deletes price rows from the price list: first with nothing selected, then with the question
// declined, then with it confirmed.
void TestCardapio::deletePriceRows()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    auto *itens = child<QTableView>(&dlg, "tableView_itens");
    itens->clearSelection();
    click(&dlg, "pushButton_apagarpreco");
    // With an empty selection only a box with this title appears, and no row is touched.
    QCOMPARE(boxes.titles().last(), QStringLiteral("error::"));
    QCOMPARE(value("select count(*) from preco").toInt(), 3);
    boxes.clear();
    boxes.answerNao();
    selectRows(itens, 1, {QStringLiteral("11"), QStringLiteral("20")});
    click(&dlg, "pushButton_apagarpreco");
    QCOMPARE(value("select count(*) from preco").toInt(), 3);
    // This must also drop the "Não" set above, since the next press is expected to delete. The
    // rows are selected again for the same reason as in the other deletion tests: the test does
    // not rely on the selection outliving the question.
    boxes.clear();
    selectRows(itens, 1, {QStringLiteral("11"), QStringLiteral("20")});
    click(&dlg, "pushButton_apagarpreco");
    QCOMPARE(boxes.texts().last(), QStringLiteral("Preço apagado com sucesso!"));
    // Codes 11 and 20 are gone and code 10, which was not selected, remains.
    QCOMPARE(value("select count(*) from preco").toInt(), 1);
}

// ---- iFood -----------------------------------------------------------------

void TestCardapio::ifoodPriceMerchantApi()
{
    ifoodVersao = QStringLiteral("4");
    ifood_clientid = QStringLiteral("cli");
    // Both expiry dates lie far ahead, so the token is used as it is and no renewal request mixes
    // with the ones checked here.
    insert("insert into ifood (client_id, client_secret, token, tk_expire, rftoken, rftk_expire, ativo) values"
           " ('cli', 'sec', 'tok-valido', '2099-01-01 00:00:00', 'rf', '2099-01-01 00:00:00', 1)");
    // The id m1 from this reply becomes part of the price path below. Had the merchant not been
    // looked up, no request would arrive there.
    m_server.setReply(QStringLiteral("/m/merchant/v1.0/merchants"), json(R"([{"id": "m1", "name": "Loja"}])"));
    // The two replies are given out in order: the first price change is accepted with 202, the
    // second refused with 400.
    m_server.setReplies(QStringLiteral("/m/catalog/v1.0/merchants/m1/products/price"),
                        {json("{}", 202), json(R"({"error": "x"})", 400)});
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    typeFresh(QStringLiteral("44.9"));
    click(&dlg, "pushButton_alterarprecoonline");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Preço Alterado")});
    QCOMPARE(value(QStringLiteral("select preco_online from preco where id_preco=%1").arg(p1)).toDouble(), 44.9);
    const auto reqs = m_server.requestsTo(QStringLiteral("/m/catalog/v1.0/merchants/m1/products/price"));
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("PATCH"));
    QCOMPARE(reqs.first().headers.value("authorization"), QByteArray("bearer tok-valido"));
    // The body is an array of products even when one price changes, so the object is taken from
    // its first element.
    const QJsonObject obj = QJsonDocument::fromJson(reqs.first().body).array().first().toObject();
    QCOMPARE(obj.value("externalCode").toString(), QStringLiteral("10"));
    // The amount goes with two decimals, not as the float it was typed into.
    QCOMPARE(obj.value("price").toObject().value("value").toDouble(), 44.9);
    // Checked on the raw bytes, because a parsed number cannot tell 44.90 from 44.9.
    QVERIFY2(reqs.first().body.contains("\"value\": 44.90"), reqs.first().body.constData());
    QVERIFY(reqs.first().body.contains("\"originalValue\": 44.90"));
    QCOMPARE(obj.value("resources").toArray(), (QJsonArray{"ITEM", "OPTION"}));
    // iFood refuses: the shop is told, the local price stays.
    boxes.clear();
    typeFresh(QStringLiteral("50"));
    click(&dlg, "pushButton_alterarprecoonline");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na atualização de preços do iFood")});
    QCOMPARE(value(QStringLiteral("select preco_online from preco where id_preco=%1").arg(p1)).toDouble(), 50.0);
}

namespace {
// Another time zone for one test; the one before it afterwards.
struct ZoneGuard {
    // The old state is read in the initialiser list, before the body overwrites the variable.
    // tzset() makes the C library take up the new value at once, so local times worked out
    // afterwards follow it.
    explicit ZoneGuard(const QByteArray &zone)
        : had(qEnvironmentVariableIsSet("TZ"))
        , before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // A variable that was not set before is removed again and not set to an empty text, which the
    // C library would treat as a zone setting of its own.
    ~ZoneGuard()
    {
        if (had)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
    }
    // Needed beside the saved text, since qgetenv() returns an empty array both for a variable
    // that is unset and for one that is empty.
    bool had;
    QByteArray before;
};
} // namespace

// The message names the same local time in each zone, and only the offset in the request differs.
// The half hour of Kolkata catches an offset worked out in whole hours.
void TestCardapio::ifoodPricePosApi_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("offset");
    QTest::newRow("accepted") << 200 << "Aguarde 5 min para Atualização no iFood (a partir das 10:05)"
                              << QByteArray("America/Sao_Paulo") << "-0300";
    QTest::newRow("refused") << 400 << "Erro na atualização de preços do iFood" << QByteArray("America/Sao_Paulo")
                             << "-0300";
    // A shop an hour west of Brasília, and a zone with half hours.
    QTest::newRow("manaus") << 200 << "Aguarde 5 min para Atualização no iFood (a partir das 10:05)"
                            << QByteArray("America/Manaus") << "-0400";
    QTest::newRow("kolkata") << 200 << "Aguarde 5 min para Atualização no iFood (a partir das 10:05)"
                             << QByteArray("Asia/Kolkata") << "+0530";
}

// With version 3 the price goes through the POS API: a token is fetched first, then the price is
// sent with the moment from which it is valid, five minutes ahead of the clock.
void TestCardapio::ifoodPricePosApi()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QByteArray, zone);
    QFETCH(QString, offset);
    // Comes before the clock is set, because the QDateTime below is a local time and has to be
    // read in the zone under test.
    ZoneGuard guard(zone);
    Clock::set(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    ifoodVersao = QStringLiteral("3");
    ifood_ativo = true;
    // The stored host is made equal to this workstation's name, together with the active flag and
    // the merchant id that the request carries.
    ifood_hostname = Workstation::hostName();
    ifood_merchantid = QStringLiteral("loja-pos");
    m_server.setReply(QStringLiteral("/p/oauth/token"), json(R"({"access_token": "pos-tok"})"));
    m_server.setReply(QStringLiteral("/p/v1.0/skus/10/prices"), json("{}", status));
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    typeFresh(QStringLiteral("12.9"));
    click(&dlg, "pushButton_alterarprecoonline");
    QCOMPARE(boxes.texts(), QStringList{message});
    const auto reqs = m_server.requestsTo(QStringLiteral("/p/v1.0/skus/10/prices"));
    QCOMPARE(reqs.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(reqs.first().body).object();
    QCOMPARE(body.value("merchantIds").toArray(), QJsonArray{"loja-pos"});
    QCOMPARE(body.value("price").toDouble(), 12.9);
    // Looks at the raw text for the two decimals, which the parsed 12.9 above cannot show.
    QVERIFY2(reqs.first().body.contains("\"price\": 12.90"), reqs.first().body.constData());
    // The clock stands at 10:00, so the start is 10:05 local time with milliseconds and an offset
    // without a colon, such as 2026-03-10T10:05:00.000-0300.
    QCOMPARE(body.value("startDate").toString(), QStringLiteral("2026-03-10T10:05:00.000") + offset);
    QCOMPARE(reqs.first().headers.value("authorization"), QByteArray("bearer pos-tok"));
}

// init() leaves the iFood globals cleared, so no API can be chosen. The new online price is still
// stored; the user is told and nothing is sent.
void TestCardapio::ifoodPriceWithoutSettings()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    typeFresh(QStringLiteral("41"));
    click(&dlg, "pushButton_alterarprecoonline");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("iFood não configurado!!!")});
    QCOMPARE(value(QStringLiteral("select preco_online from preco where id_preco=%1").arg(p1)).toDouble(), 41.0);
    QVERIFY(m_server.requests().isEmpty());
}

// Reads the product list from iFood page by page and stores each product's id on the local price
// row whose code matches. Products without a code, and products whose code is unknown here, are
// reported in two separate boxes.
void TestCardapio::ifoodProductIds()
{
    ifoodVersao = QStringLiteral("4");
    ifood_clientid = QStringLiteral("cli");
    insert("insert into ifood (client_id, client_secret, token, tk_expire, rftoken, rftk_expire, ativo) values"
           " ('cli', 'sec', 'tok', '2099-01-01 00:00:00', 'rf', '2099-01-01 00:00:00', 1)");
    m_server.setReply(QStringLiteral("/m/merchant/v1.0/merchants"), json(R"([{"id": "m1"}])"));
    // A reply with status 0 leaves the request to the replies registered by path, which is how the
    // merchant list above is still served while this handler answers for the products.
    m_server.setHandler([](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        reply.status = 0;
        if (!r.path.startsWith("/m/catalog/v1.0/merchants/m1/products"))
            return reply;
        reply.status = 200;
        // The first page has one product for each outcome: code 10 exists locally, one code is
        // empty, and 77 belongs to no row. The other pages are empty, which tells the reader of
        // the list to stop.
        if (r.path.contains("page=1"))
            reply.body = R"({"elements": [{"id": "u10", "name": "Calabresa", "externalCode": "10"},
                                          {"id": "u99", "name": "Sem codigo", "externalCode": ""},
                                          {"id": "u77", "name": "Fantasma", "externalCode": "77"}]})";
        else
            reply.body = R"({"elements": []})";
        return reply;
    });
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    click(&dlg, "pushButton_ifoodUUID");
    // The two reports come last, so they are taken from the end and other boxes before them do not
    // matter.
    QCOMPARE(boxes.titles().mid(boxes.count() - 2),
             (QStringList{"Itens no iFood sem código PDV", "Itens iFood não encontrados local"}));
    QVERIFY(boxes.texts().at(boxes.count() - 2).contains(QStringLiteral("Sem codigo")));
    QCOMPARE(value(QStringLiteral("select uuid from preco where id_preco=%1").arg(p1)).toString(),
             QStringLiteral("u10"));
    // Coca was not in iFood's list; its row is marked with a dash.
    QCOMPARE(value(QStringLiteral("select uuid from preco where id_preco=%1").arg(p3)).toString(), QStringLiteral("-"));
    // At least the merchant list, the page with products and the empty page that ends the reading.
    QCOMPARE(m_server.requests().size() >= 3, true);
}

// Takes the token through three states: expired with a good refresh token, expired with a refused
// renewal, and refresh token expired as well. The return value, ifood_error and the stored row are
// checked together, because callers depend on all of them.
void TestCardapio::ifoodTokenRenewal()
{
    ifoodVersao = QStringLiteral("04");
    ifood_clientid = QStringLiteral("cli");
    // The access token ran out in 2020 while the refresh token is good until 2099, so a renewal is
    // both needed and possible.
    insert("insert into ifood (client_id, client_secret, token, tk_expire, rftoken, rftk_expire, ativo) values"
           " ('cli', 'sec', 'velho', '2020-01-01 00:00:00', 'rf-velho', '2099-01-01 00:00:00', 1)");
    m_server.setReply(QStringLiteral("/m/merchant/v1.0/merchants"), json("[]"));
    // One reply for each renewal: the first grants new tokens, the second carries an error object
    // in place of them.
    m_server.setReplies(QStringLiteral("/m/authentication/v1.0/oauth/token"),
                        {json(R"({"accessToken": "novo", "refreshToken": "rf-novo", "expiresIn": 21600})"),
                         json(R"({"error": {"message": "invalid"}})")});
    int expira = 0;
    QCOMPARE(Utility::getToken(QString(), &expira, ifood_clientid, QStringLiteral("sec"), QString(), QString(),
                               QString()),
             QStringLiteral("novo"));
    const auto reqs = m_server.requestsTo(QStringLiteral("/m/authentication/v1.0/oauth/token"));
    QCOMPARE(reqs.size(), 1);
    // The refresh token is the one from the database row; the call itself did not pass it.
    QVERIFY(reqs.first().body.contains("refreshToken=rf-velho"));
    QVERIFY(reqs.first().body.contains("grantType=refresh_token"));
    // The secret does not appear in the request's path, where it could end up in logs of
    // addresses.
    QVERIFY(!reqs.first().path.contains("clientSecret"));
    // Both tokens are replaced together. Keeping the old refresh token would make the next renewal
    // present one that has been superseded.
    QCOMPARE(value("select concat(token, '/', rftoken) from ifood").toString(), QStringLiteral("novo/rf-novo"));
    QCOMPARE(ifood_error, 0);

    // A refused renewal keeps the stored grant and reports code 6.
    QSqlQuery().exec("update ifood set token='velho', tk_expire='2020-01-01 00:00:00'");
    QCOMPARE(Utility::getToken(QString(), &expira, ifood_clientid, QStringLiteral("sec"), QString(), QString(),
                               QString()),
             QStringLiteral("velho"));
    QCOMPARE(ifood_error, 6);
    QCOMPARE(value("select concat(token, '/', rftoken) from ifood").toString(), QStringLiteral("velho/rf-novo"));

    // Refresh token run out: code 9, nothing requested.
    QSqlQuery().exec("update ifood set rftk_expire='2020-01-01 00:00:00'");
    // Forgets the two renewals above, so that the empty list at the end speaks for this call
    // alone.
    m_server.clearRequests();
    Utility::getToken(QString(), &expira, ifood_clientid, QStringLiteral("sec"), QString(), QString(), QString());
    QCOMPARE(ifood_error, 9);
    QVERIFY(m_server.requestsTo(QStringLiteral("/m/authentication/v1.0/oauth/token")).isEmpty());
}

// The two lists run side by side: names whose code is empty are collected, here A and C, and
// joined by a line break and a comma. If each name has a code the result is empty.
void TestCardapio::missingExtCode()
{
    QCOMPARE(Utility::missingExtCode({"A", "B", "C"}, {"", "x", ""}), QStringLiteral("A\n, C"));
    QCOMPARE(Utility::missingExtCode({"A", "B"}, {"a", "b"}), QString());
}

// While the dialog waits for the service it still handles events, so the user can press buttons. A
// second save or a price change in that time must be turned away and not start another write.
void TestCardapio::busyScreenRefusesSecondSave()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    dlg.SetMoxaro(77);
    // While the service has not answered, the user tries again.
    m_server.setHandler([&dlg](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        reply.status = 0;
        if (r.path.startsWith("/prj/api/itens/pricepromo")) {
            click(&dlg, "pushButton_novo");
            auto *view = child<QTableView>(&dlg, "tableView_menu");
            // No keypad input is prepared for this double click: the refusal has to come before a
            // keypad is opened, or the handler would wait on it.
            emit view->doubleClicked(view->model()->index(0, 1));
            reply.status = 200;
            reply.body = R"({"status": true})";
        }
        return reply;
    });
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    click(&dlg, "pushButton_novo");
    // The order tells the story: both refused attempts are reported before the first save
    // completes.
    QCOMPARE(boxes.texts(), (QStringList{"Aguarde. Operação pendente...", "Aguarde. Operação pendente...",
                                         "Alteração de preço concluida!"}));
    // One request means that neither of the two attempts reached the service.
    QCOMPARE(m_server.requests().size(), 1);
}

// With tipoloja 1 the same screen becomes a catalogue: single weekdays and fractions are switched
// off, and copies share the code and are told apart by barcode.
void TestCardapio::garmentShop()
{
    // Set before the dialog is built, because title and enabled boxes are checked straight after
    // construction.
    tipoloja = 1;
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Montar Catálogo"));
    QVERIFY(!child<QCheckBox>(&dlg, "checkBox_seg")->isEnabled());
    QVERIFY(!child<QCheckBox>(&dlg, "checkBox_fracionado")->isEnabled());
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_todos")->isEnabled());
    // Gives the source row the barcode 111, so that the first attempt to copy runs into one that
    // is taken.
    QSqlQuery().exec(QStringLiteral("update preco set cbarraspreco='111' where id_preco=%1").arg(p1));
    activate(&dlg, "comboBox_menu", QStringLiteral("Pizzas"));
    loadEntry(dlg, QStringLiteral("10"));
    click(&dlg, "pushButton_copiar");
    // A copy keeps the code and needs a barcode that no row has.
    setText(&dlg, "lineEdit_cbarras", QStringLiteral("111"));
    // The copy stays in the size of its source. In this kind of shop that is allowed as long as
    // the barcode is new, whereas copyIntoOtherSize() is refused for a size already in use.
    activate(&dlg, "comboBox_tamanho", QStringLiteral("Grande"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Item já cadastrado!!!")});
    boxes.clear();
    setText(&dlg, "lineEdit_cbarras", QStringLiteral("222"));
    click(&dlg, "pushButton_novo");
    QCOMPARE(boxes.count(), 0);
    // Source and copy now both carry code 10, the situation createRefusesCodeOfSeveralRows()
    // starts from.
    QCOMPARE(value("select count(*) from preco where id='10'").toInt(), 2);
    QCOMPARE(value("select id_item from preco where cbarraspreco='222'").toInt(), calabresa);
}

// The button stays enabled without a Moxaro id and explains itself when pressed. With an id it
// opens the upload dialog, which asks the service for the shop's menu.
void TestCardapio::onlineMenuButton()
{
    MessageRecorder boxes;
    Cardapio dlg(nullptr);
    auto *button = child<QPushButton>(&dlg, "pushButton_mxcardapio");
    QVERIFY(button->isEnabled());
    // Without the shop's id at the service there is nothing to upload to.
    bool opened = false;
    button->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Moxaro não está configurado!")});
    Moxaro_ID = 7;
    // Registered before the click, since the dialog is modal and the click returns only after the
    // callback has closed it. The flag proves that the callback ran.
    whenModal<MxCardapio>([&opened](MxCardapio *d) {
        opened = true;
        d->close();
    });
    button->click();
    QVERIFY(opened);
    // The id set above ends the path, so the request shows that the dialog took it from Moxaro_ID.
    QVERIFY(!m_server.requestsTo(QStringLiteral("/prj/api/itens/menu/7")).isEmpty());
    Moxaro_ID = 0;
}

// Supplies main() with the QApplication that the widgets need. The include after it brings in the
// meta-object code for the class, which is needed here because the class is declared in a source
// file and not in a header.
QTEST_MAIN(TestCardapio)
#include "tst_cardapio.moc"
