// The promotions dialog driven as the shop's manager would, on the private
// MariaDB with a fake online-ordering service: quantity promotions of table
// orders, happy hours, the free-delivery window and holidays, each read back
// where the sale uses it.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "catalogue/cardapio.h"
#include "catalogue/promocao.h"
#include "online/serviceapi.h"
#include "sales/venda.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

using TestHelpers::activate;
using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::json;
using TestHelpers::scalar;
using TestHelpers::typeFresh;

namespace {
// The id that init puts into Moxaro_ID. The same 7 is written out at the end of each fake service
// path, such as /prj/api/itens/happyhour/7, so changing it here alone would leave the replies and
// request counts looking at the wrong address.
constexpr int kShop = 7;
// A Tuesday.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
// The first day is itself a Tuesday, while the last is a Thursday. A test of a Tuesday-only
// promotion on its last effective day therefore has to step back two days, to 29 March.
const QDate kPrimeiro(2022, 3, 1);
const QDate kUltimo(2022, 3, 31);
// Shown when the service refuses a push or does not answer. By then the local row is already
// written and it stays, so tests that expect this text also check that the row exists.
const QString kErroOnline = QStringLiteral("Erro na atualização do site online!");

// Entries of the fixture (id_preco) and their menu entries (id_cardapio).
enum Preco { Calabresa = 1, Mussarela = 2, Chocolate = 3, Refri = 4, Lagosta = 5 };
// Order lines refer to the menu entry and promotions to the price entry, so Refrigerante is 14 in
// pedido_detalhe but 4 in promocao. Mixing the two ids would make the sale find no promotion.
constexpr int kCardapioRefri = 14;

// The next date dialog takes this day.
void pickDay(const QDate &day)
{
    // Has to be called before the click that opens the picker: the picker is modal, so the click
    // does not return until this handler has closed it. Closing the window is enough for the
    // selected day to be taken.
    whenModal<Calendario>([day](Calendario *c) {
        child<QCalendarWidget>(c, "calendarWidget")->setSelectedDate(day);
        c->close();
    });
}

// The view's index of the row with this shop code in column 4.
QModelIndex cellOf(QTableView *view, const QString &codigo, int column)
{
    // Finds the row by its code rather than by position, so the order of the list does not matter.
    // A code that is not listed gives an invalid index, whose sibling is invalid too; clickRow
    // checks for that.
    const QModelIndex key = TestHelpers::rowWith(view, 4, codigo);
    return key.sibling(key.row(), column);
}

// Loads an entry into the form the way a mouse click does. QVERIFY2 inside a helper returns only
// from the helper: the test is marked as failed but the caller carries on with whatever entry was
// selected before.
void clickRow(QTableView *view, const QString &codigo, int column = 5)
{
    const QModelIndex cell = cellOf(view, codigo, column);
    QVERIFY2(cell.isValid(), qPrintable(codigo));
    view->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    // Selecting through the selection model does not raise the view's clicked signal, so it is
    // emitted by hand. Without it the cell would be highlighted but the dialog would not hear of a
    // click.
    emit view->clicked(cell);
}

// Selects several cells at once, each given as a shop code and a column; the 4 is the column that
// holds the code, as in cellOf. Nothing is clicked, so this serves the deletion and paste buttons,
// which work on the selection.
void selectCells(QTableView *view, const QList<QPair<QString, int>> &cells)
{
    TestHelpers::selectCells(view, 4, cells);
}

// The shop codes listed, sorted, so that a comparison checks which entries are shown and not the
// order in which the query returned them.
QStringList codes(QTableView *view)
{
    return TestHelpers::sorted(TestHelpers::modelColumn(*view->model(), 4));
}

// Reads date and time as local time. Promotions are stored as seconds since the epoch, with the
// day and the time of day folded into one number, so the expected values hold in whatever time
// zone the test runs.
qint64 secs(const QDate &d, const QTime &t)
{
    return QDateTime(d, t).toSecsSinceEpoch();
}

// Reads a setting straight from the store and not from the widgets. The tests take an empty result
// to mean that the dialog has not written the tag, which works because init empties the config
// table.
QString tagValue(int tag)
{
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor;
}

// The happy-hour price the sale takes for an entry at a moment.
float precoNaVenda(int idPreco, const QDateTime &quando, float normal)
{
    // The clock stays at this moment after the call. A test that goes on using the dialog must set
    // it back first, as holidayTurnsHappyHourOff does, or the dialog would work with the moved
    // time.
    Clock::set(quando);
    // The normal price is put in beforehand and the lookup overwrites it only when a happy hour
    // applies. That is why the return value can be ignored: 40 stays 40 outside the window and
    // becomes 35 inside it.
    Money valor = Money::fromFloat(normal);
    // Outside a happy hour the price stays the normal one.
    (void)QueryUtility::lerItemHappyHour(idPreco, &valor);
    return valor.toFloat();
}

// setChecked raises the toggled signal only if the state really changes, and never raises clicked.
// On the free-delivery tab such a change is stored at once; on the promotion tabs it waits for the
// save button.
void tick(QCheckBox *box, bool on)
{
    box->setChecked(on);
}
} // namespace

// Qt Test runs the private slots in the order declared, with init before and cleanup after each
// test and each data row. Each test builds its own dialog; the database, the settings directory
// and the fake server live for the whole run. A test therefore starts from the fixed catalogue of
// initTestCase plus the tables and globals that init resets, and anything else it changes would
// leak into the next one.
class TestPromocao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // the dialog and its lists
    void opensOnTheQuantityTab();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for
    // every row that slot adds. The suffix must be kept when either of them is renamed.
    void listFilters_data();
    void listFilters();
    void entryWithTheOtherKindIsListed();
    void tabChangeClearsTheFilters();
    void datePickersKeepStartBeforeEnd();
    void menuAssemblyOpensTheDialog();

    // quantity promotions
    void quantityPromotionAtSale_data();
    void quantityPromotionAtSale();
    void savedPromotionIsEditedInPlace();
    void saveNeedsAnEntryAndReportsARefusal();
    void deleteQuantityPromotion();

    // happy hours
    void happyHourAtSale_data();
    void happyHourAtSale();
    void holidayTurnsHappyHourOff();
    void overnightHappyHour();
    void happyHourPushRefusedKeepsTheLocalRow();
    void happyHourWithoutTheService();
    void happyHourPriceEdit();
    void deleteHappyHours();
    void copyAndPaste();
    void refusedPasteRollsBackAndPushesNothing();
    void secondSaveWhileAPushWaits();

    // free delivery
    void freeDeliveryFirstOpening();
    void freeDeliveryWindowAtSale();
    void freeDeliveryEndBeforeStart();
    void freeDeliveryTimesAndWeekdays();

    // holidays
    void holidaysAddedLocallyThenSent();
    void holidayRefusedByTheServiceStaysLocal();
    void holidaysWithoutTheService();
    void holidayInputChecks();
    void removeHoliday();

private:
    // An open dialog on the given tab.
    void open(Promocao &dialog, int tab);
    // Builds, fills, saves and closes a dialog of its own, so callers start from a stored row and
    // then open a second dialog that has to read it back from the database.
    void saveQuantityPromotion();
    // Works on a dialog that is already open on the happy-hour tab. The days are object names of
    // check boxes, which child looks up, so they must match the names in the form.
    void saveHappyHour(Promocao &dialog, const QString &codigo, const QDate &de, const QDate &ate,
                       const QTime &inicio, const QTime &fim, const QList<const char *> &dias);
    void addHoliday(Promocao &dialog, const QDate &day, const QString &descricao);
    // The JSON objects posted to one address, in the order of the requests. A body that is not a
    // JSON object comes out as an empty object, so it shows up as missing values and not as a
    // missing entry.
    QList<QJsonObject> bodiesTo(const QString &path) const;

    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

void TestPromocao::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the first InstallSettings call, so that the settings written below go with an ini
    // file in the temporary directory and not with one of the machine's own.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    // Two seconds is ample for a server on the same machine and keeps a test whose push gets no
    // answer from holding up the run.
    ServiceApi::setTimeoutMs(2000);
    // The server has to be listening before its base address is written here. The /prj added to it
    // is the first part of the paths that the tests later give to setReply and requestsTo.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave");
    tipoloja = 0;
    // In preco, the column preco is the normal price and promocao the happy-hour price, so P1
    // sells at 40 or 35. Lagosta is above 1000 to show up number formatting, Chocolate has a type
    // whose name begins with another type's name, and the third menu group must stay out of the
    // dialog. Each id_cardapio is the id_preco plus 10, and the id_preco values must match the
    // Preco enum.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza'), (2, 'Pizza Doce'), (3, 'Bebidas');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande'), (2, 'Broto');\n"
        "insert into menu (id_menu, itemmenu, tipomenu, sequencia) values (1, 'Pizzas', 1, 1), (2, 'Bebidas', 1, 2),"
        " (3, 'Insumos', 8, 1);\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1, 1, 'Calabresa', 'cebola'),"
        " (2, 1, 'Mussarela Especial', 'queijo'), (3, 2, 'Chocolate', ''), (4, 3, 'Refrigerante', 'lata'),"
        " (5, 1, 'Lagosta', 'da casa');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, promocao, diasemana) values"
        " (1, 1, 1, 'P1', 40, 35, 127), (2, 2, 1, 'P2', 38.5, 30, 127), (3, 3, 2, 'D3', 30, 25, 127),"
        " (4, 4, 1, 'R4', 10, 0, 127), (5, 5, 1, 'L5', 1250, 1100, 127);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1), (12, 1, 2), (13, 1, 3),"
        " (14, 2, 4), (15, 1, 5)")));
    // The sales screen opens for a cashier without printing warnings.
    QVERIFY(m_db.exec(QStringLiteral("update item set cean='2'")));
}

// The timeout, the server name, the key, the shop id and the clock are process-wide and outlive
// the test object, so they are cleared here.
void TestPromocao::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
    Moxaro_ID = 0;
    Clock::set(QDateTime());
}

void TestPromocao::init()
{
    // Only the tables that the tests fill are emptied. The catalogue from initTestCase stays,
    // which is why prices changed by a test need the updates that follow.
    QVERIFY(m_db.clear({QStringLiteral("promocao"), QStringLiteral("feriado"), QStringLiteral("config"),
                        QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("cart")}));
    // happyHourPriceEdit writes 1234.5 and then 36 into Calabresa's row. Without this reset, later
    // tests that expect 35.00 in a push or at the sale would depend on the order in which the
    // tests run.
    QVERIFY(m_db.exec(QStringLiteral("update preco set promocao=35 where id_preco=1;\n"
                                     "update preco set promocao=30 where id_preco=2")));
    Clock::set(kNow);
    // Some tests set this to 0 to run without the online service, so it has to be put back before
    // each test.
    Moxaro_ID = kShop;
    m_server.clearRequests();
    m_server.setHandler(FakeHttpServer::Handler());
    const FakeHttpServer::Reply ok = json(R"({"status": true, "message": "ok"})");
    m_server.setDefaultReply(ok);
    // A reply set for one path would outlast the test that set it, and the default reply alone
    // might not replace it. Each path that a test can turn into a refusal is therefore set back to
    // success by name.
    for (const char *path : {"/prj/api/itens/happyhour/7", "/prj/api/itens/pricehh/7", "/prj/api/itens/feriado/7"})
        m_server.setReply(QLatin1String(path), ok);
    // secondSaveWhileAPushWaits lowers the timeout, and a check that fails there could leave the
    // lower value behind for the tests after it.
    ServiceApi::setTimeoutMs(2000);
    user_id = 3;
    user_tipo = Role::Caixa;
    hostname = QStringLiteral("caixa01");
}

void TestPromocao::cleanup()
{
    // Runs even when a check has ended the test early, so a clock moved into the evening or into
    // April does not carry over.
    Clock::set(kNow);
}

QList<QJsonObject> TestPromocao::bodiesTo(const QString &path) const
{
    QList<QJsonObject> out;
    for (const auto &r : m_server.requestsTo(path))
        out << QJsonDocument::fromJson(r.body).object();
    return out;
}

void TestPromocao::open(Promocao &dialog, int tab)
{
    // The values are loaded before the tab is chosen. Tab 0 is quantity promotions, 1 free
    // delivery, 2 happy hours and 3 holidays; changing to another tab also reloads its list, so
    // the tables are filled when this returns.
    dialog.SetValues(nullptr);
    child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(tab);
}

// ---- the dialog and its lists --------------------------------------------------------------

void TestPromocao::opensOnTheQuantityTab()
{
    // Created before the dialog, here and in the other tests, so that a message raised while the
    // dialog is built or loaded is recorded as well. The final count of 0 covers the whole
    // opening.
    MessageRecorder boxes;
    Promocao dialog;
    dialog.SetValues(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Promoção"));
    QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->currentIndex(), 0);
    auto *menu = child<QComboBox>(&dialog, "comboBox_menu");
    QCOMPARE(menu->count(), 2); // no ingredient group
    QCOMPARE(menu->itemText(0), QStringLiteral("Pizzas"));
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_menuHH")->count(), 2);
    auto *tipo = child<QComboBox>(&dialog, "comboBox_tipo");
    QCOMPARE(tipo->itemText(0), QStringLiteral("Tipo"));
    // The three types of the fixture plus the heading entry at index 0, which stands for no
    // filter.
    QCOMPARE(tipo->count(), 4);
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_tamanhoHH")->itemText(0), QStringLiteral("Tamanho"));
    auto *view = child<QTableView>(&dialog, "tableView_promo");
    // Only the first group, Pizzas, is listed. Refrigerante is missing because it belongs to
    // Bebidas, not because it has no promotion: none of the four shown has one either.
    QCOMPARE(codes(view), (QStringList{"D3", "L5", "P1", "P2"}));
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(!view->isColumnHidden(4));
    QCOMPARE(view->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Num.Mínimo"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_ini")->text(), QStringLiteral("Data Inicial: 15/03/2022"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_fim")->text(), QStringLiteral("Data Final: 15/03/2022"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_preco")->text(), QStringLiteral("R$ 0,00"));
    QVERIFY(child<QProgressBar>(&dialog, "progressBar")->isHidden());
    // No promotion: its cells are empty, not 1970.
    const QModelIndex inicio = cellOf(view, QStringLiteral("P1"), 11);
    // The class is compared by name through the meta object, so the test needs no header of the
    // delegate. The empty cell is checked separately, because a null start turned into 0 would be
    // shown as a date in 1970.
    QCOMPARE(view->itemDelegateForColumn(11)->metaObject()->className(), "DateFormatDelegate");
    QVERIFY(inicio.data().isNull());
    QCOMPARE(boxes.count(), 0);
}

void TestPromocao::listFilters_data()
{
    // An empty type or size leaves that combo box untouched. The expected codes must be in sorted
    // order, since codes() sorts what the table holds.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("one word") << "cala" << "" << "" << QStringList{"P1"};
    // Each word is looked for by itself, so the two words find "Mussarela Especial" although the
    // name has them the other way round.
    QTest::newRow("two words, any order") << "especial muss" << "" << "" << QStringList{"P2"};
    // Both words have to match the same entry. "especial" fits only Mussarela and "cala" only
    // Calabresa, so nothing is left.
    QTest::newRow("two words, one missing") << "especial cala" << "" << "" << QStringList{};
    QTest::newRow("a code") << "D3" << "" << "" << QStringList{"D3"};
    // The quote splits the text into "Cala" and "bresa", and both parts occur in Calabresa.
    // Dropping the quote would also find it; the next row, with "doce", shows that the parts are
    // really searched one by one.
    QTest::newRow("a quote is a blank") << "Cala'bresa" << "" << "" << QStringList{"P1"};
    QTest::newRow("words of a quote, one missing") << "Cala'doce" << "" << "" << QStringList{};
    QTest::newRow("a quote cannot break the query") << "' or 1=1 --" << "" << "" << QStringList{};
    // The type filter matches part of the name: "Pizza" also takes in "Pizza Doce", and with it
    // D3. The next row shows that the longer name does not reach back to the plain pizzas.
    QTest::newRow("type holds a longer type") << "" << "Pizza" << "" << QStringList{"D3", "L5", "P1", "P2"};
    QTest::newRow("the longer type") << "" << "Pizza Doce" << "" << QStringList{"D3"};
    QTest::newRow("size") << "" << "" << "Broto" << QStringList{"D3"};
    // All four pizzas would have to pass the text alone, as "a" is in each name; the type then
    // leaves only Chocolate, so the two conditions are joined and not alternatives.
    QTest::newRow("type and text") << "a" << "Pizza Doce" << "" << QStringList{"D3"};
}

void TestPromocao::listFilters()
{
    QFETCH(QString, texto);
    QFETCH(QString, tipo);
    QFETCH(QString, tamanho);
    QFETCH(QStringList, esperado);
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 0);
    // The combo boxes are set before the text and the button click, so the last query is the one
    // that combines all the filters.
    if (!tipo.isEmpty())
        activate(child<QComboBox>(&dialog, "comboBox_tipo"), tipo);
    if (!tamanho.isEmpty())
        activate(child<QComboBox>(&dialog, "comboBox_tamanho"), tamanho);
    child<QLineEdit>(&dialog, "lineEdit_filtrar")->setText(texto);
    child<QPushButton>(&dialog, "pushButton_filtrar")->click();
    QCOMPARE(codes(child<QTableView>(&dialog, "tableView_promo")), esperado);

    // The happy-hour tab lists alike.
    child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(2);
    // The happy-hour tab has widgets of its own, ending in HH, and a tab change clears filters.
    // The same input is therefore entered a second time and has to give the same list.
    if (!tipo.isEmpty())
        activate(child<QComboBox>(&dialog, "comboBox_tipoHH"), tipo);
    if (!tamanho.isEmpty())
        activate(child<QComboBox>(&dialog, "comboBox_tamanhoHH"), tamanho);
    child<QLineEdit>(&dialog, "lineEdit_filtrarHH")->setText(texto);
    child<QPushButton>(&dialog, "pushButton_filtrarHH")->click();
    QCOMPARE(codes(child<QTableView>(&dialog, "tableView_hh")), esperado);
}

void TestPromocao::entryWithTheOtherKindIsListed()
{
    // Calabresa has a happy hour, Mussarela a quantity promotion: both are on
    // both tabs, each showing only its own kind.
    const qint64 de = secs(kPrimeiro, QTime(18, 0));
    const qint64 ate = secs(kUltimo, QTime(23, 0));
    // QString::arg replaces every occurrence of the lowest marker, so one call fills %1 in both
    // rows and the next fills %2. Kind 2 is a happy hour and kind 1 a quantity promotion.
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                     " preco) values (1, 2, 0, %1, %2, 31, 0), (2, 1, 3, %1, %2, 127, 30)")
                          .arg(de)
                          .arg(ate)));
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 0);
    auto *promo = child<QTableView>(&dialog, "tableView_promo");
    QCOMPARE(codes(promo), (QStringList{"D3", "L5", "P1", "P2"}));
    // Calabresa does have a row in promocao, but of the other kind. The cell must be empty while
    // the entry itself stays listed; a filter on the kind that is applied after joining would drop
    // the entry altogether.
    QVERIFY(cellOf(promo, QStringLiteral("P1"), 10).data().isNull());
    QCOMPARE(cellOf(promo, QStringLiteral("P2"), 10).data().toInt(), 3);
    child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(2);
    auto *hh = child<QTableView>(&dialog, "tableView_hh");
    QCOMPARE(codes(hh), (QStringList{"D3", "L5", "P1", "P2"}));
    // The weekday mask adds 1 for Monday, 2 for Tuesday, 4, 8 and 16 for Friday, so 31 is Monday
    // to Friday. Saturday is 32 and Sunday 64.
    QCOMPARE(cellOf(hh, QStringLiteral("P1"), 13).data().toInt(), 31);
    QVERIFY(cellOf(hh, QStringLiteral("P2"), 13).data().isNull());
}

void TestPromocao::tabChangeClearsTheFilters()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 0);
    auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
    // The filter is applied and its result checked first, so that the full lists seen after the
    // tab changes prove that it was cleared and not that it never worked.
    child<QLineEdit>(&dialog, "lineEdit_filtrar")->setText(QStringLiteral("cala"));
    child<QPushButton>(&dialog, "pushButton_filtrar")->click();
    QCOMPARE(codes(child<QTableView>(&dialog, "tableView_promo")), QStringList{"P1"});
    tabs->setCurrentIndex(2);
    QCOMPARE(codes(child<QTableView>(&dialog, "tableView_hh")), (QStringList{"D3", "L5", "P1", "P2"}));
    tabs->setCurrentIndex(0);
    QVERIFY(child<QLineEdit>(&dialog, "lineEdit_filtrar")->text().isEmpty());
    QCOMPARE(codes(child<QTableView>(&dialog, "tableView_promo")), (QStringList{"D3", "L5", "P1", "P2"}));
    // Another group lists its own entries.
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Bebidas"));
    QCOMPARE(codes(child<QTableView>(&dialog, "tableView_promo")), QStringList{"R4"});
}

void TestPromocao::datePickersKeepStartBeforeEnd()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 0);
    pickDay(QDate(2022, 3, 20));
    child<QPushButton>(&dialog, "pushButton_ini")->click();
    // Start after the end (today): moved back to the end's day.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Data Inválida!")});
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_ini")->text(), QStringLiteral("Data Inicial: 15/03/2022"));
    boxes.clear();
    // The mirror case: an end on the 10th lies before the start on the 15th, so the end is moved
    // forward to the start's day. In both cases the date just picked gives way and the other one
    // is kept.
    pickDay(QDate(2022, 3, 10));
    child<QPushButton>(&dialog, "pushButton_fim")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Data Inválida!")});
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_fim")->text(), QStringLiteral("Data Final: 15/03/2022"));
    boxes.clear();
    // The happy-hour tab keeps its own pair of dates. The end moves to the 31st while the start is
    // still the 15th, then the start goes back to the 2nd; start is never after end on the way, so
    // no message appears.
    pickDay(QDate(2022, 3, 31));
    child<QPushButton>(&dialog, "pushButton_fimhh")->click();
    pickDay(QDate(2022, 3, 2));
    child<QPushButton>(&dialog, "pushButton_inihh")->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_inihh")->text(), QStringLiteral("Data Inicial: 02/03/2022"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_fimhh")->text(), QStringLiteral("Data Final: 31/03/2022"));
}

void TestPromocao::menuAssemblyOpensTheDialog()
{
    MessageRecorder boxes;
    Cardapio cardapio(nullptr);
    auto *button = child<QPushButton>(&cardapio, "pushButton_promocoes");
    QVERIFY(button->isEnabled());
    bool opened = false;
    // Armed before the click, which returns only after the dialog has been closed. That is also
    // why the lambda may hold opened by reference. If no dialog of this type appears, opened stays
    // false and the last check fails.
    whenModal<Promocao>([&](Promocao *d) {
        opened = d->parentWidget() == nullptr
            && child<QTableView>(d, "tableView_promo")->model()->rowCount() == 4;
        d->close();
    });
    button->click();
    QVERIFY(opened);
}

// ---- quantity promotions -------------------------------------------------------------------

// Refrigerante from its third unit at 8,00, 11:00 to 15:00 on Tuesdays of March.
void TestPromocao::saveQuantityPromotion()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 0);
    // The table starts on Pizzas, so the group has to be changed before R4 can be found in it.
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Bebidas"));
    auto *view = child<QTableView>(&dialog, "tableView_promo");
    clickRow(view, QStringLiteral("R4"));
    QCOMPARE(child<QLabel>(&dialog, "label_item")->text(), QStringLiteral("Refrigerante"));
    pickDay(kUltimo);
    child<QPushButton>(&dialog, "pushButton_fim")->click();
    pickDay(kPrimeiro);
    child<QPushButton>(&dialog, "pushButton_ini")->click();
    child<QTimeEdit>(&dialog, "timeEdit_promoIni")->setTime(QTime(11, 0));
    child<QTimeEdit>(&dialog, "timeEdit_promoFim")->setTime(QTime(15, 0));
    // The price is entered in a modal keypad that the next click opens, so the typing has to be
    // arranged before that click. The same order holds for each typeFresh call here.
    typeFresh(QStringLiteral("8"));
    child<QPushButton>(&dialog, "pushButton_preco")->click();
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_preco")->text(), QStringLiteral("R$ 8,00"));
    child<QSpinBox>(&dialog, "spinBox")->setValue(3);
    tick(child<QCheckBox>(&dialog, "checkBox_ter"), true);
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(boxes.count(), 0);
    // A successful save empties the form: entry, price, quantity and days. Tests that save twice
    // in one dialog rely on this, since otherwise ticked days would carry over to the next entry.
    QCOMPARE(child<QLabel>(&dialog, "label_item")->text(), QStringLiteral("[item selec.]"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_preco")->text(), QStringLiteral("R$ 0,00"));
    QCOMPARE(child<QSpinBox>(&dialog, "spinBox")->value(), 0);
    QVERIFY(!child<QCheckBox>(&dialog, "checkBox_ter")->isChecked());
    // The list is read again after the save without another filter or tab change, so the new
    // minimum is already in column 10.
    QCOMPARE(cellOf(view, QStringLiteral("R4"), 10).data().toInt(), 3);
}

void TestPromocao::quantityPromotionAtSale_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<int>("unidades");
    QTest::addColumn<double>("voucher");
    const QDate terca(2022, 3, 15);
    // The voucher is the reduction, not the price: units from the third on, times 10 minus 8. With
    // 5 units that is 3 x 2 = 6, with 3 units 1 x 2 = 2, and with 2 units nothing.
    QTest::newRow("5 units: 2 normal, 3 promotional") << QDateTime(terca, QTime(12, 0)) << 5 << 6.0;
    QTest::newRow("3 units") << QDateTime(terca, QTime(12, 0)) << 3 << 2.0;
    QTest::newRow("2 units: none") << QDateTime(terca, QTime(12, 0)) << 2 << 0.0;
    QTest::newRow("at the start time") << QDateTime(terca, QTime(11, 0)) << 5 << 6.0;
    // Both ends of the daily window count as inside. The next row, one minute later, fixes where
    // it stops.
    QTest::newRow("at the end time") << QDateTime(terca, QTime(15, 0)) << 5 << 6.0;
    QTest::newRow("past the end time") << QDateTime(terca, QTime(15, 1)) << 5 << 0.0;
    QTest::newRow("first day at its start") << QDateTime(kPrimeiro, QTime(11, 0)) << 5 << 6.0;
    // 31 March is a Thursday and the promotion is for Tuesdays, so the last day it can apply is
    // the 29th.
    QTest::newRow("last day at its end") << QDateTime(kUltimo.addDays(-2), QTime(15, 0)) << 5 << 6.0;
    // 5 April is a Tuesday at noon, so weekday and time of day both fit and only the end date can
    // rule it out. The Wednesday row in turn is inside the dates and hours and fails on the
    // weekday alone.
    QTest::newRow("past the last day") << QDateTime(QDate(2022, 4, 5), QTime(12, 0)) << 5 << 0.0;
    QTest::newRow("a Wednesday") << QDateTime(QDate(2022, 3, 16), QTime(12, 0)) << 5 << 0.0;
}

void TestPromocao::quantityPromotionAtSale()
{
    QFETCH(QDateTime, agora);
    QFETCH(int, unidades);
    QFETCH(double, voucher);
    saveQuantityPromotion();
    // Checks the stored row before the sale uses it, so a failure tells saving from reading. One
    // number holds both the first day and the daily start, another the last day and the daily end;
    // Tuesday alone is mask 2.
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=4 and tipoPromo=1 and nItens=3"
                                  " and diaSemana=2 and preco=8.00 and startDate=%1 and endDate=%2")
                       .arg(secs(kPrimeiro, QTime(11, 0)))
                       .arg(secs(kUltimo, QTime(15, 0)))),
             1);
    // The order has to exist before checaPromocao runs, since that reads its lines and writes the
    // result to voucher. The unit price of 10 is the normal price from which the reduction to 8 is
    // counted.
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, id_mesa, total, voucher) values (40, 3, 0, 0);\n"
                                     "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco)"
                                     " values (40, %1, 0, %2, 10)")
                          .arg(kCardapioRefri)
                          .arg(unidades)));
    // Moved only after the promotion is saved, because saveQuantityPromotion relies on today being
    // 15 March. Venda is created after this, so it already starts at the tested moment.
    Clock::set(agora);
    Venda venda(nullptr);
    venda.checaPromocao(40);
    QCOMPARE(scalar(QStringLiteral("select voucher from pedido where id_pedido=40")).toDouble(), voucher);
}

void TestPromocao::savedPromotionIsEditedInPlace()
{
    saveQuantityPromotion();
    // Kept so that the check after the second save can tell an update from a delete followed by an
    // insert: both leave one row, but only the update keeps its id.
    const int id = scalar(QStringLiteral("select idPromocao from promocao")).toInt();
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 0);
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Bebidas"));
    auto *view = child<QTableView>(&dialog, "tableView_promo");
    clickRow(view, QStringLiteral("R4"));
    // Clicking the entry has to load the stored promotion into the form. The values come from the
    // database, as the dialog that saved them no longer exists.
    QCOMPARE(child<QSpinBox>(&dialog, "spinBox")->value(), 3);
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_preco")->text(), QStringLiteral("R$ 8,00"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_ini")->text(), QStringLiteral("Data Inicial: 01/03/2022"));
    QCOMPARE(child<QTimeEdit>(&dialog, "timeEdit_promoFim")->time(), QTime(15, 0));
    QVERIFY(child<QCheckBox>(&dialog, "checkBox_ter")->isChecked());
    QVERIFY(!child<QCheckBox>(&dialog, "checkBox_qua")->isChecked());
    child<QSpinBox>(&dialog, "spinBox")->setValue(1);
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from promocao")), 1);
    QCOMPARE(scalar(QStringLiteral("select idPromocao from promocao where nItens=1")).toInt(), id);

    // An entry without a promotion takes what the form shows.
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Bebidas"));
    // The save has emptied the form, so R4 is clicked again to fill it with 1 unit, R$ 8,00 and
    // Tuesday. P1 has no promotion, and clicking it changes only the entry, so saving gives P1
    // those same values.
    clickRow(view, QStringLiteral("R4"));
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Pizzas"));
    clickRow(view, QStringLiteral("P1"));
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=1 and nItens=1 and preco=8.00"
                                  " and diaSemana=2")),
             1);
}

void TestPromocao::saveNeedsAnEntryAndReportsARefusal()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 0);
    // No entry has been clicked yet, so the save stops with a message before it writes anything.
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor Selecionar Item!")});
    QCOMPARE(count(QStringLiteral("select count(*) from promocao")), 0);

    boxes.clear();
    clickRow(child<QTableView>(&dialog, "tableView_promo"), QStringLiteral("P1"));
    child<QSpinBox>(&dialog, "spinBox")->setValue(4);
    {
        // The refusal lasts as long as this object, so the braces end it before the second save.
        // ok() is checked because, if the refusal had not been set up, the test would fail later
        // with a misleading message.
        TestHelpers::RefuseWrites refuse(QStringLiteral("promocao"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        child<QPushButton>(&dialog, "pushButton_gravar")->click();
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // The form keeps what was typed, so the save can be tried again.
    QCOMPARE(child<QLabel>(&dialog, "label_item")->text(), QStringLiteral("Calabresa"));
    QCOMPARE(child<QSpinBox>(&dialog, "spinBox")->value(), 4);
    boxes.clear();
    // Clicked again without selecting or typing anything: the entry and the 4 units must still be
    // in the form from the failed attempt.
    child<QPushButton>(&dialog, "pushButton_gravar")->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=1 and nItens=4")), 1);
}

void TestPromocao::deleteQuantityPromotion()
{
    saveQuantityPromotion();
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 0);
    // Without a selected entry the dialog reports an error and asks no question, so there is
    // nothing to answer here.
    child<QPushButton>(&dialog, "pushButton_apagarPromo")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na seleção de promoção!")});
    activate(child<QComboBox>(&dialog, "comboBox_menu"), QStringLiteral("Bebidas"));
    clickRow(child<QTableView>(&dialog, "tableView_promo"), QStringLiteral("R4"));
    boxes.clear();
    boxes.answerNao();
    child<QPushButton>(&dialog, "pushButton_apagarPromo")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Apagar item em promoção?")});
    QCOMPARE(count(QStringLiteral("select count(*) from promocao")), 1);
    boxes.clear();
    {
        // With the recorder cleared the question is answered yes again, so this click gets as far
        // as the database. The failure text is the last one because the question comes before it.
        TestHelpers::RefuseWrites refuse(QStringLiteral("promocao"), TestHelpers::RefuseWrites::Delete);
        child<QPushButton>(&dialog, "pushButton_apagarPromo")->click();
    }
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(count(QStringLiteral("select count(*) from promocao")), 1);
    boxes.clear();
    child<QPushButton>(&dialog, "pushButton_apagarPromo")->click();
    // Only the question is recorded, no error. The entry was not clicked again, so the selection
    // survives the failed deletion.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from promocao")), 0);
    // The entry itself stays in the list; only the promotion's cells become empty.
    QVERIFY(cellOf(child<QTableView>(&dialog, "tableView_promo"), QStringLiteral("R4"), 10).data().isNull());
}

// ---- happy hours ---------------------------------------------------------------------------

void TestPromocao::saveHappyHour(Promocao &dialog, const QString &codigo, const QDate &de, const QDate &ate,
                                 const QTime &inicio, const QTime &fim, const QList<const char *> &dias)
{
    auto *view = child<QTableView>(&dialog, "tableView_hh");
    clickRow(view, codigo);
    // The end is picked before the start, because a start later than the current end would be
    // pulled back with a message. The time boxes follow, and the save joins each day with its
    // time.
    pickDay(ate);
    child<QPushButton>(&dialog, "pushButton_fimhh")->click();
    pickDay(de);
    child<QPushButton>(&dialog, "pushButton_inihh")->click();
    child<QTimeEdit>(&dialog, "timeEdit_ini")->setTime(inicio);
    child<QTimeEdit>(&dialog, "timeEdit_fim")->setTime(fim);
    // Days are only ticked here, never cleared. Boxes left ticked by an earlier save that failed
    // would be part of this one too.
    for (const char *dia : dias)
        tick(child<QCheckBox>(&dialog, dia), true);
    // The click returns after the push has been answered or has timed out, so callers can look at
    // the message, the row and the request right away.
    child<QPushButton>(&dialog, "pushButton_gravar_hh")->click();
}

void TestPromocao::happyHourAtSale_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<float>("preco");
    const QDate terca(2022, 3, 15);
    // P1 costs 40 normally and 35 in the happy hour, and each row says which of the two the sale
    // must take. As with quantity promotions, both ends of the window are inside it.
    QTest::newRow("inside the window") << QDateTime(terca, QTime(19, 0)) << 35.0f;
    QTest::newRow("at its start") << QDateTime(terca, QTime(18, 0)) << 35.0f;
    QTest::newRow("at its end") << QDateTime(terca, QTime(23, 0)) << 35.0f;
    QTest::newRow("before it") << QDateTime(terca, QTime(17, 59)) << 40.0f;
    QTest::newRow("after it") << QDateTime(terca, QTime(23, 1)) << 40.0f;
    QTest::newRow("a Saturday") << QDateTime(QDate(2022, 3, 19), QTime(19, 0)) << 40.0f;
    // Friday is the last of the five ticked days, so this row and the Saturday one mark the edge
    // of the mask 31.
    QTest::newRow("a Friday") << QDateTime(QDate(2022, 3, 18), QTime(19, 0)) << 35.0f;
    // 1 April 2022 is a Friday at 19:00, so the weekday and the hour fit and only the end date
    // excludes it.
    QTest::newRow("past the last day") << QDateTime(QDate(2022, 4, 1), QTime(19, 0)) << 40.0f;
}

void TestPromocao::happyHourAtSale()
{
    QFETCH(QDateTime, agora);
    QFETCH(float, preco);
    {
        // The dialog is limited to this block, so the sale's price further down comes from what
        // was stored and not from an open form.
        MessageRecorder boxes;
        Promocao dialog;
        open(dialog, 2);
        saveHappyHour(dialog, QStringLiteral("P1"), kPrimeiro, kUltimo, QTime(18, 0), QTime(23, 0),
                      {"checkBox_seg_hh", "checkBox_ter_hh", "checkBox_qua_hh", "checkBox_qui_hh", "checkBox_sex_hh"});
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Gravação de dados Ok!")});
        // The form is ready for the next entry.
        QCOMPARE(child<QLabel>(&dialog, "label_itemHH")->text(), QStringLiteral("[item selec.]"));
        QVERIFY(!child<QCheckBox>(&dialog, "checkBox_seg_hh")->isChecked());
        QCOMPARE(child<QTimeEdit>(&dialog, "timeEdit_ini")->time(), QTime(0, 0));
        QCOMPARE(cellOf(child<QTableView>(&dialog, "tableView_hh"), QStringLiteral("P1"), 13).data().toInt(), 31);
    }
    const qint64 de = secs(kPrimeiro, QTime(18, 0));
    const qint64 ate = secs(kUltimo, QTime(23, 0));
    // A happy hour stores neither a quantity nor a price in promocao: both are 0. Its price is in
    // the promocao column of preco, so every happy hour of an entry sells at that one price.
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=1 and tipoPromo=2 and nItens=0"
                                  " and preco=0 and diaSemana=31 and startDate=%1 and endDate=%2")
                       .arg(de)
                       .arg(ate)),
             1);
    const QList<QJsonObject> bodies = bodiesTo(QStringLiteral("/prj/api/itens/happyhour/7"));
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.first().value("id").toString(), QStringLiteral("P1"));
    // The price travels as text with two decimals and a point, while the times and the day mask
    // travel as numbers.
    QCOMPARE(bodies.first().value("preco").toString(), QStringLiteral("35.00"));
    // JSON numbers are read as doubles, which hold a count of seconds exactly, so turning them
    // into whole numbers before comparing loses nothing.
    QCOMPARE(qint64(bodies.first().value("start").toDouble()), de);
    QCOMPARE(qint64(bodies.first().value("end").toDouble()), ate);
    QCOMPARE(bodies.first().value("diasemana").toInt(), 31);

    QCOMPARE(precoNaVenda(Calabresa, agora, 40.0f), preco);
}

void TestPromocao::holidayTurnsHappyHourOff()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    saveHappyHour(dialog, QStringLiteral("P1"), kPrimeiro, kUltimo, QTime(18, 0), QTime(23, 0), {"checkBox_ter_hh"});
    const QDateTime terca(QDate(2022, 3, 15), QTime(19, 0));
    // Shows first that the happy hour works on that evening. Without this, a price of 40 after the
    // holiday is added could just as well come from a happy hour that never applied.
    QCOMPARE(precoNaVenda(Calabresa, terca, 40.0f), 35.0f);
    // The price check has left the clock at 19:00, so it goes back to noon before the dialog is
    // used again.
    Clock::set(kNow);
    child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(3);
    addHoliday(dialog, QDate(2022, 3, 15), QStringLiteral("Aniversário"));
    QCOMPARE(precoNaVenda(Calabresa, terca, 40.0f), 40.0f);
    // Only on that day of the year.
    QCOMPARE(precoNaVenda(Calabresa, QDateTime(QDate(2022, 3, 22), QTime(19, 0)), 40.0f), 35.0f);
}

void TestPromocao::overnightHappyHour()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    // The window runs from 22:00 to 02:00, so its time of day ends before it starts. The dialog
    // must accept that without a message, which holds because the last day is still later than the
    // first.
    saveHappyHour(dialog, QStringLiteral("P2"), kPrimeiro, kUltimo, QTime(22, 0), QTime(2, 0),
                  {"checkBox_ter_hh", "checkBox_qua_hh"});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Gravação de dados Ok!")});
    // Stored as entered: the end's time is before the start's.
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=2 and startDate=%1 and endDate=%2")
                       .arg(secs(kPrimeiro, QTime(22, 0)))
                       .arg(secs(kUltimo, QTime(2, 0)))),
             1);
    const QDate terca(2022, 3, 15);
    // At 23:30 the time is later than both 22:00 and 02:00. A plain test of start <= time <= end
    // would call this outside the window; the sale has to see that the window passes midnight.
    QCOMPARE(precoNaVenda(Mussarela, QDateTime(terca, QTime(23, 30)), 38.5f), 30.0f);
    QCOMPARE(precoNaVenda(Mussarela, QDateTime(terca, QTime(21, 59)), 38.5f), 38.5f);
}

void TestPromocao::happyHourPushRefusedKeepsTheLocalRow()
{
    m_server.setReply(QStringLiteral("/prj/api/itens/happyhour/7"), json(R"({"status": false})"));
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    saveHappyHour(dialog, QStringLiteral("D3"), kPrimeiro, kUltimo, QTime(18, 0), QTime(23, 0), {"checkBox_sex_hh"});
    QCOMPARE(boxes.texts(), QStringList{kErroOnline});
    // The service said no, but the row is there with mask 16 for Friday. The counter keeps working
    // from the local table whatever the service answers.
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=3 and tipoPromo=2 and diaSemana=16")),
             1);

    // A refused local write pushes nothing.
    boxes.clear();
    m_server.clearRequests();
    {
        // Now the local insert is what fails. No request may reach the server, which shows that
        // the row is written first and the push is made only after that has worked.
        TestHelpers::RefuseWrites refuse(QStringLiteral("promocao"), TestHelpers::RefuseWrites::Insert);
        saveHappyHour(dialog, QStringLiteral("P2"), kPrimeiro, kUltimo, QTime(18, 0), QTime(23, 0), {});
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(m_server.requests().size(), 0);
    // After a failed save the entry stays selected, whereas a successful one puts the placeholder
    // back in the label.
    QCOMPARE(child<QLabel>(&dialog, "label_itemHH")->text(), QStringLiteral("Mussarela Especial"));
}

void TestPromocao::happyHourWithoutTheService()
{
    // Shop id 0 means there is no online shop. It is set before the dialog is created; the save
    // then reports success from the local write alone and no request is made.
    Moxaro_ID = 0;
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    saveHappyHour(dialog, QStringLiteral("P1"), kPrimeiro, kUltimo, QTime(18, 0), QTime(23, 0), {"checkBox_ter_hh"});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Gravação de dados Ok!")});
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=1 and tipoPromo=2")), 1);
    QCOMPARE(m_server.requests().size(), 0);
}

void TestPromocao::happyHourPriceEdit()
{
    const qint64 de = secs(kPrimeiro, QTime(18, 0));
    const qint64 ate = secs(kUltimo, QTime(23, 0));
    // Only Calabresa gets a happy hour. The price can be edited just for entries that have one, so
    // Mussarela, without a row, serves as the refused case.
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                     " preco) values (1, 2, 0, %1, %2, 31, 0)")
                          .arg(de)
                          .arg(ate)));
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    auto *view = child<QTableView>(&dialog, "tableView_hh");
    // Prices of 1000 and more read as numbers, not as formatted text.
    QCOMPARE(cellOf(view, QStringLiteral("L5"), 8).data().toDouble(), 1250.0);
    emit view->doubleClicked(cellOf(view, QStringLiteral("P2"), 9));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Item não participa da promoção!!!")});
    boxes.clear();
    // Column 8 is the normal price and column 9 the happy-hour price. A double click on 8 gives a
    // hint and opens no keypad.
    emit view->doubleClicked(cellOf(view, QStringLiteral("P1"), 8));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Clique na coluna do valor de Happy Hour para alterar!!!")});
    boxes.clear();
    // The same price again writes and sends nothing.
    typeFresh(QStringLiteral("35"));
    emit view->doubleClicked(cellOf(view, QStringLiteral("P1"), 9));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_server.requests().size(), 0);
    typeFresh(QStringLiteral("1234.5"));
    emit view->doubleClicked(cellOf(view, QStringLiteral("P1"), 9));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Gravação de dados Ok!")});
    // The new price goes to the entry in preco, not to the promocao row, so that row does not
    // change with it.
    QCOMPARE(scalar(QStringLiteral("select promocao from preco where id_preco=1")).toDouble(), 1234.5);
    const QList<QJsonObject> bodies = bodiesTo(QStringLiteral("/prj/api/itens/pricehh/7"));
    QCOMPARE(bodies.size(), 1);
    // No thousands separator may appear in the text sent, although the screen writes such amounts
    // as in R$ 10.000,00.
    QCOMPARE(bodies.first().value("preco").toString(), QStringLiteral("1234.50"));
    QCOMPARE(bodies.first().value("id").toString(), QStringLiteral("P1"));
    QCOMPARE(cellOf(view, QStringLiteral("P1"), 9).data().toDouble(), 1234.5);

    boxes.clear();
    // An error status with an empty body counts as a refusal like {"status": false}. The local
    // price of 36 must be kept all the same.
    m_server.setReply(QStringLiteral("/prj/api/itens/pricehh/7"), json("", 500));
    typeFresh(QStringLiteral("36"));
    emit view->doubleClicked(cellOf(view, QStringLiteral("P1"), 9));
    QCOMPARE(boxes.texts(), QStringList{kErroOnline});
    QCOMPARE(scalar(QStringLiteral("select promocao from preco where id_preco=1")).toDouble(), 36.0);
}

void TestPromocao::deleteHappyHours()
{
    const qint64 de = secs(kPrimeiro, QTime(18, 0));
    const qint64 ate = secs(kUltimo, QTime(23, 0));
    // Lagosta has both kinds of promotion. Deleting by entry alone would also remove its quantity
    // promotion, which is what the count of kind 1 at the end guards against.
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                     " preco) values (1, 2, 0, %1, %2, 31, 0), (5, 2, 0, %1, %2, 31, 0),"
                                     " (5, 1, 2, %1, %2, 31, 900)")
                          .arg(de)
                          .arg(ate)));
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    auto *view = child<QTableView>(&dialog, "tableView_hh");
    child<QPushButton>(&dialog, "pushButton_apagarHH")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nenhum item selecionado!")});
    boxes.clear();
    selectCells(view, {{QStringLiteral("P1"), 5}, {QStringLiteral("L5"), 5}});
    boxes.answerNao();
    child<QPushButton>(&dialog, "pushButton_apagarHH")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Apagar seleção de itens?")});
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where tipoPromo=2")), 2);
    QCOMPARE(m_server.requests().size(), 0);
    boxes.clear();
    // The cells are selected once more before the second attempt, so the test does not depend on
    // whether the selection outlives the answer no.
    selectCells(view, {{QStringLiteral("P1"), 5}, {QStringLiteral("L5"), 5}});
    child<QPushButton>(&dialog, "pushButton_apagarHH")->click();
    QCOMPARE(boxes.texts(),
             (QStringList{QStringLiteral("Apagar seleção de itens?"), QStringLiteral("Os Dados foram apagados!!!")}));
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where tipoPromo=2")), 0);
    // The quantity promotion of the same entry stays.
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where tipoPromo=1")), 1);
    // Each removal carries its own entry's code and normal price.
    const QList<QJsonObject> bodies = bodiesTo(QStringLiteral("/prj/api/itens/happyhour/7"));
    QCOMPARE(bodies.size(), 2);
    QStringList sent;
    for (const QJsonObject &b : bodies) {
        // A removal goes to the same address as a save and differs only in its values: start and
        // end are both 10 and the day mask is 256, which lies beyond the seven weekday bits, whose
        // sum is 127.
        QCOMPARE(b.value("start").toInt(), 10);
        QCOMPARE(b.value("end").toInt(), 10);
        QCOMPARE(b.value("diasemana").toInt(), 256);
        sent << b.value("id").toString() + QLatin1Char(' ') + b.value("preco").toString();
    }
    // Sorted because the order in which the selected entries are sent is not part of what is
    // checked. Pairing code and price in one string still catches a price sent with the wrong
    // code.
    sent.sort();
    QCOMPARE(sent, (QStringList{"L5 1250.00", "P1 40.00"}));
    QCOMPARE(child<QLabel>(&dialog, "label_contador")->text(), QString());
}

void TestPromocao::copyAndPaste()
{
    const qint64 de = secs(kPrimeiro, QTime(18, 0));
    const qint64 ate = secs(kUltimo, QTime(23, 0));
    // Calabresa's row is the one to copy. Lagosta's has quite different values, 1000, 2000 and
    // mask 64, so that a row left from before the paste cannot be mistaken for the copy.
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                     " preco) values (1, 2, 0, %1, %2, 31, 0), (5, 2, 0, 1000, 2000, 64, 0)")
                          .arg(de)
                          .arg(ate)));
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    auto *view = child<QTableView>(&dialog, "tableView_hh");
    child<QPushButton>(&dialog, "pushButton_colarHH")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Selecione antes de copiar!!!")});
    boxes.clear();
    clickRow(view, QStringLiteral("P1"));
    child<QPushButton>(&dialog, "pushButton_copiarHH")->click();
    QCOMPARE(boxes.count(), 0);
    // Two cells of Mussarela and one of Lagosta, which has a happy hour of
    // its own that the paste replaces.
    selectCells(view, {{QStringLiteral("P2"), 5}, {QStringLiteral("P2"), 6}, {QStringLiteral("L5"), 5}});
    child<QPushButton>(&dialog, "pushButton_colarHH")->click();
    QCOMPARE(boxes.texts(),
             (QStringList{QStringLiteral("Colar nos itens selecionados?"), QStringLiteral("Gravação de Dados Ok!!!")}));
    // Exactly one row for each: two selected cells of Mussarela must not give it two happy hours,
    // and Lagosta's old row must be gone, not kept beside the new one.
    for (int id : {Mussarela, Lagosta})
        QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=%1 and tipoPromo=2 and startDate=%2"
                                      " and endDate=%3 and diaSemana=31")
                           .arg(id)
                           .arg(de)
                           .arg(ate)),
                 1);
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where tipoPromo=2")), 3);
    // One push per cell, each with its entry's happy-hour price.
    const QList<QJsonObject> bodies = bodiesTo(QStringLiteral("/prj/api/itens/happyhour/7"));
    QCOMPARE(bodies.size(), 3);
    QStringList sent;
    for (const QJsonObject &b : bodies) {
        QCOMPARE(qint64(b.value("start").toDouble()), de);
        QCOMPARE(b.value("diasemana").toInt(), 31);
        sent << b.value("id").toString() + QLatin1Char(' ') + b.value("preco").toString();
    }
    sent.sort();
    // Only the dates and days are copied, never the price: Lagosta is sent with 1100.00 and
    // Mussarela with 30.00, not with the 35.00 of Calabresa, which was the source.
    QCOMPARE(sent, (QStringList{"L5 1100.00", "P2 30.00", "P2 30.00"}));
    QVERIFY(child<QProgressBar>(&dialog, "progressBar")->isHidden());
    // The copy is used up.
    boxes.clear();
    selectCells(view, {{QStringLiteral("D3"), 5}});
    child<QPushButton>(&dialog, "pushButton_colarHH")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Selecione antes de copiar!!!")});
}

void TestPromocao::refusedPasteRollsBackAndPushesNothing()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                     " preco) values (1, 2, 0, 5000, 9000, 31, 0), (5, 2, 0, 1000, 2000, 64, 0)")));
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    auto *view = child<QTableView>(&dialog, "tableView_hh");
    clickRow(view, QStringLiteral("P1"));
    child<QPushButton>(&dialog, "pushButton_copiarHH")->click();
    // Lagosta comes along so that something has already been changed when Mussarela's insert
    // fails; that earlier change is what has to be undone.
    selectCells(view, {{QStringLiteral("L5"), 5}, {QStringLiteral("P2"), 5}});
    {
        // Lagosta's row goes and its copy goes in; Mussarela's copy is refused.
        TestHelpers::RefuseWrites refuse(QStringLiteral("promocao"), TestHelpers::RefuseWrites::Insert,
                                         QStringLiteral("NEW.idPreco = 2"));
        QVERIFY(refuse.ok());
        child<QPushButton>(&dialog, "pushButton_colarHH")->click();
    }
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!!!"));
    // Lagosta's old row is back with its own dates, so the whole paste is one transaction. With
    // the count of 2 below, neither copy is left behind.
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=5 and startDate=1000 and endDate=2000")),
             1);
    QCOMPARE(count(QStringLiteral("select count(*) from promocao")), 2);
    // Even the entry whose copy went in is not sent. The pushes wait until the whole paste is
    // stored, so the service is never told of something that was rolled back.
    QCOMPARE(m_server.requests().size(), 0);
    // The copy is kept for another try.
    boxes.clear();
    selectCells(view, {{QStringLiteral("L5"), 5}});
    child<QPushButton>(&dialog, "pushButton_colarHH")->click();
    QCOMPARE(boxes.texts().last(), QStringLiteral("Gravação de Dados Ok!!!"));
    QCOMPARE(count(QStringLiteral("select count(*) from promocao where idPreco=5 and startDate=5000")), 1);
}

void TestPromocao::secondSaveWhileAPushWaits()
{
    FakeHttpServer::Reply silent;
    // The server takes the request and never answers, so the push waits until the timeout ends it.
    silent.silent = true;
    m_server.setReply(QStringLiteral("/prj/api/itens/happyhour/7"), silent);
    // Must stay longer than the timer's 300 ms, so that the second click falls inside the wait; a
    // shorter timeout would end the push first and the click would be an ordinary save.
    ServiceApi::setTimeoutMs(800);
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 2);
    auto *gravar = child<QPushButton>(&dialog, "pushButton_gravar_hh");
    // Starts at -1, which no count can give, so a timer that never fired is told apart from an
    // empty table.
    int promocoesDuranteEspera = -1;
    // Started before the save because saveHappyHour does not return until the push ends. The timer
    // can fire in between, as events are still handled during the wait; the second click must then
    // be turned away.
    QTimer::singleShot(300, [&]() {
        gravar->click();
        promocoesDuranteEspera = count(QStringLiteral("select count(*) from promocao"));
    });
    saveHappyHour(dialog, QStringLiteral("P1"), kPrimeiro, kUltimo, QTime(18, 0), QTime(23, 0), {"checkBox_ter_hh"});
    ServiceApi::setTimeoutMs(2000);
    // The order shows the sequence: first the second click is told to wait, then the first save
    // reports the timeout. A second save that got through would have left more requests and
    // messages behind.
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("Aguarde...aguardando resposta!!!"), kErroOnline}));
    QCOMPARE(promocoesDuranteEspera, 1);
    QCOMPARE(count(QStringLiteral("select count(*) from promocao")), 1);
}

// ---- free delivery -------------------------------------------------------------------------

void TestPromocao::freeDeliveryFirstOpening()
{
    MessageRecorder boxes;
    Promocao dialog;
    // The free-delivery tab is not even opened: loading the values is enough to fill its widgets
    // and to store the end checked below.
    dialog.SetValues(nullptr);
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_entrGratisIni")->text(), QStringLiteral("Data Inicial: 15/03/2022"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_entrGratisFim")->text(), QStringLiteral("Data Final: 15/03/2022"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_valEntrGratis")->text(), QStringLiteral("R$ 10.000,00"));
    QVERIFY(!child<QCheckBox>(&dialog, "checkBox_entrGrseg")->isChecked());
    // Loading stores the end as the time box shows it; the sale still grants
    // nothing without a start and a minimum.
    QCOMPARE(tagValue(ConfigTag::FreteGratisFim), QStringLiteral("15/03/2022 23:59"));
    QVERIFY(tagValue(ConfigTag::FreteGratisInicio).isEmpty());
    QVERIFY(tagValue(ConfigTag::FreteGratisMinimo).isEmpty());
    // Closing the keypad without Enter still stores the minimum shown.
    typeFresh(QStringLiteral("5"), false);
    child<QPushButton>(&dialog, "pushButton_valEntrGratis")->click();
    QCOMPARE(tagValue(ConfigTag::FreteGratisMinimo), QStringLiteral("10000.00"));
    QCOMPARE(boxes.count(), 0);
}

void TestPromocao::freeDeliveryWindowAtSale()
{
    {
        MessageRecorder boxes;
        Promocao dialog;
        open(dialog, 1);
        // This tab has no save button: each picker, time box, check box and keypad stores its own
        // setting when it changes, so the block can simply close the dialog afterwards.
        pickDay(kUltimo);
        child<QPushButton>(&dialog, "pushButton_entrGratisFim")->click();
        pickDay(kPrimeiro);
        child<QPushButton>(&dialog, "pushButton_entrGratisIni")->click();
        child<QTimeEdit>(&dialog, "timeEdit_entrIni")->setTime(QTime(18, 0));
        child<QTimeEdit>(&dialog, "timeEdit_entrFim")->setTime(QTime(23, 0));
        tick(child<QCheckBox>(&dialog, "checkBox_entrGrter"), true);
        typeFresh(QStringLiteral("50"));
        child<QPushButton>(&dialog, "pushButton_valEntrGratis")->click();
        QCOMPARE(child<QPushButton>(&dialog, "pushButton_valEntrGratis")->text(), QStringLiteral("R$ 50,00"));
        QCOMPARE(boxes.count(), 0);
    }
    QCOMPARE(tagValue(ConfigTag::FreteGratisInicio), QStringLiteral("01/03/2022 18:00"));
    QCOMPARE(tagValue(ConfigTag::FreteGratisFim), QStringLiteral("31/03/2022 23:00"));
    QCOMPARE(tagValue(ConfigTag::FreteGratisMinimo), QStringLiteral("50.00"));
    QCOMPARE(tagValue(ConfigTag::FreteGratisDias), QStringLiteral("2"));

    // Reopened, the dialog shows what it stored and changes nothing.
    {
        MessageRecorder boxes;
        Promocao dialog;
        // Filling the widgets raises the same signals as a change by hand. The stored values are
        // read again after this block to show that loading did not overwrite them with defaults.
        dialog.SetValues(nullptr);
        QCOMPARE(child<QTimeEdit>(&dialog, "timeEdit_entrIni")->time(), QTime(18, 0));
        QVERIFY(child<QCheckBox>(&dialog, "checkBox_entrGrter")->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBox_entrGrqua")->isChecked());
        QCOMPARE(child<QPushButton>(&dialog, "pushButton_entrGratisIni")->text(),
                 QStringLiteral("Data Inicial: 01/03/2022"));
    }
    QCOMPARE(tagValue(ConfigTag::FreteGratisInicio), QStringLiteral("01/03/2022 18:00"));
    QCOMPARE(tagValue(ConfigTag::FreteGratisDias), QStringLiteral("2"));

    // The sales screen opened inside the window waives the fee of an order
    // that reaches the minimum.
    const struct {
        QDateTime agora;
        bool gratis;
    } casos[] = {{QDateTime(QDate(2022, 3, 15), QTime(19, 0)), true},
                 {QDateTime(QDate(2022, 3, 15), QTime(17, 59)), false},
                 {QDateTime(QDate(2022, 3, 16), QTime(19, 0)), false},
                 {QDateTime(QDate(2022, 4, 5), QTime(19, 0)), false}};
    for (const auto &caso : casos) {
        // The clock is set before Venda is created, and each case gets a new Venda, since the
        // window is looked at from the moment that screen opens.
        Clock::set(caso.agora);
        MessageRecorder boxes;
        Venda venda(nullptr);
        QCOMPARE(venda.entregaGratisAberta(), caso.gratis);
    }
}

void TestPromocao::freeDeliveryEndBeforeStart()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 1);
    pickDay(QDate(2022, 3, 20));
    child<QPushButton>(&dialog, "pushButton_entrGratisFim")->click();
    pickDay(QDate(2022, 3, 18));
    child<QPushButton>(&dialog, "pushButton_entrGratisIni")->click();
    QCOMPARE(boxes.count(), 0);
    // The 10th lies before the start on the 18th, so the end is moved to the 18th and stored with
    // its 23:59. The picked day reaches neither the setting nor the button.
    pickDay(QDate(2022, 3, 10));
    child<QPushButton>(&dialog, "pushButton_entrGratisFim")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Data Inválida!")});
    QCOMPARE(tagValue(ConfigTag::FreteGratisFim), QStringLiteral("18/03/2022 23:59"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_entrGratisFim")->text(), QStringLiteral("Data Final: 18/03/2022"));
    // A start after the end is stored as chosen.
    boxes.clear();
    // The start is treated differently from the end on this tab: the 25th is after the end on the
    // 18th, yet it is stored without a message. The other tabs would pull it back.
    pickDay(QDate(2022, 3, 25));
    child<QPushButton>(&dialog, "pushButton_entrGratisIni")->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(tagValue(ConfigTag::FreteGratisInicio), QStringLiteral("25/03/2022 00:00"));
}

void TestPromocao::freeDeliveryTimesAndWeekdays()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 1);
    auto *ini = child<QTimeEdit>(&dialog, "timeEdit_entrIni");
    auto *fim = child<QTimeEdit>(&dialog, "timeEdit_entrFim");
    // Changing a time stores it at once, together with the day on the button, so today's date
    // appears although no day was picked.
    fim->setTime(QTime(20, 0));
    QCOMPARE(tagValue(ConfigTag::FreteGratisFim), QStringLiteral("15/03/2022 20:00"));
    // A start later than the end's time of day is not stored.
    ini->setTime(QTime(21, 0));
    QVERIFY(tagValue(ConfigTag::FreteGratisInicio).isEmpty());
    // 19:00 is before the stored end of 20:00 and is accepted. An end of 18:00 would then come
    // before that start, so it is left out and the setting keeps 20:00.
    ini->setTime(QTime(19, 0));
    QCOMPARE(tagValue(ConfigTag::FreteGratisInicio), QStringLiteral("15/03/2022 19:00"));
    fim->setTime(QTime(18, 0));
    QCOMPARE(tagValue(ConfigTag::FreteGratisFim), QStringLiteral("15/03/2022 20:00"));

    tick(child<QCheckBox>(&dialog, "checkBox_entrGrsab"), true);
    tick(child<QCheckBox>(&dialog, "checkBox_entrGrdom"), true);
    // Saturday is 32 and Sunday 64, together 96. Unticking Saturday must take away only its own
    // bit and leave 64.
    QCOMPARE(tagValue(ConfigTag::FreteGratisDias), QStringLiteral("96"));
    tick(child<QCheckBox>(&dialog, "checkBox_entrGrsab"), false);
    QCOMPARE(tagValue(ConfigTag::FreteGratisDias), QStringLiteral("64"));

    // A refused write is said, not swallowed.
    TestHelpers::RefuseWrites refuse(QStringLiteral("config"), TestHelpers::RefuseWrites::Update);
    tick(child<QCheckBox>(&dialog, "checkBox_entrGrseg"), true);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // Monday would have made the mask 65; the refused write leaves 64. Here the table is queried
    // directly, so the check does not go through the settings code.
    QCOMPARE(scalar(QStringLiteral("select valor from config where tag=54")).toString(), QStringLiteral("64"));
}

// ---- holidays ------------------------------------------------------------------------------

void TestPromocao::addHoliday(Promocao &dialog, const QDate &day, const QString &descricao)
{
    auto *calendario = child<QCalendarWidget>(&dialog, "calendarWidget_feriado");
    calendario->setSelectedDate(day);
    // setSelectedDate moves the selection but does not raise clicked, so the signal is sent by
    // hand; the dialog learns the day from it.
    emit calendario->clicked(day);
    child<QLineEdit>(&dialog, "lineEdit_descricao")->setText(descricao);
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
}

void TestPromocao::holidaysAddedLocallyThenSent()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 3);
    // Without touching the calendar the day is today.
    child<QLineEdit>(&dialog, "lineEdit_descricao")->setText(QStringLiteral("Festa"));
    child<QPushButton>(&dialog, "pushButton_inserir")->click();
    addHoliday(dialog, QDate(2022, 12, 25), QStringLiteral("Natal"));
    QCOMPARE(child<QLabel>(&dialog, "label_data")->text(), QStringLiteral("25/12"));
    addHoliday(dialog, QDate(2022, 9, 7), QStringLiteral("Independência"));
    addHoliday(dialog, QDate(2022, 5, 1), QStringLiteral("Trabalho"));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(child<QLineEdit>(&dialog, "lineEdit_descricao")->text().isEmpty());
    QCOMPARE(count(QStringLiteral("select count(*) from feriado where data='25/12' and descricao='Natal'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from feriado where data='07/09' and descricao='Independência'")),
             1);
    // Calendar order, month first.
    auto *view = child<QTableView>(&dialog, "tableView_feriado");
    // They were added as March, December, September and May. Sorted as plain text, 01/05 would
    // come first; 15/03 in front shows that the month decides before the day.
    QCOMPARE(TestHelpers::modelColumn(*view->model(), 1), (QStringList{"15/03", "01/05", "07/09", "25/12"}));
    QVERIFY(view->isColumnHidden(0));
    QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    const auto requests = m_server.requestsTo(QStringLiteral("/prj/api/itens/feriado/7"));
    QCOMPARE(requests.size(), 4);
    // A new holiday is sent with POST and a removed one with PUT, both to the same address, so the
    // method is what tells them apart. Request 1 is the second one added, Natal.
    QCOMPARE(requests.at(1).method, QByteArray("POST"));
    const QJsonObject natal = QJsonDocument::fromJson(requests.at(1).body).object();
    QCOMPARE(natal.value("data").toString(), QStringLiteral("25/12"));
    QCOMPARE(natal.value("descricao").toString(), QStringLiteral("Natal"));
}

void TestPromocao::holidayRefusedByTheServiceStaysLocal()
{
    // The status is the text "true" and not the JSON value true. That must count as a refusal:
    // only a real boolean is accepted as success.
    m_server.setReply(QStringLiteral("/prj/api/itens/feriado/7"), json(R"({"status": "true"})"));
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 3);
    addHoliday(dialog, QDate(2022, 11, 2), QStringLiteral("Finados"));
    QCOMPARE(boxes.texts(), QStringList{kErroOnline});
    QCOMPARE(count(QStringLiteral("select count(*) from feriado where data='02/11'")), 1);
    QCOMPARE(TestHelpers::modelColumn(*child<QTableView>(&dialog, "tableView_feriado")->model(), 1),
             QStringList{"02/11"});
    // It still counts at the counter.
    QCOMPARE(TestHelpers::feriado(QStringLiteral("02/11")), QStringLiteral("feriado"));
}

void TestPromocao::holidaysWithoutTheService()
{
    Moxaro_ID = 0;
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 3);
    addHoliday(dialog, QDate(2022, 4, 21), QStringLiteral("Tiradentes"));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from feriado where data='21/04'")), 1);
    // Answers yes to the question that the double click raises. The click is emitted on row 0
    // because the table holds just the one holiday added above.
    boxes.answerSim();
    emit child<QTableView>(&dialog, "tableView_feriado")->doubleClicked(
        child<QTableView>(&dialog, "tableView_feriado")->model()->index(0, 1));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma apagar data de feriado?")});
    QCOMPARE(count(QStringLiteral("select count(*) from feriado")), 0);
    QCOMPARE(m_server.requests().size(), 0);
}

void TestPromocao::holidayInputChecks()
{
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 3);
    // Spaces alone count as an empty description, so nothing is stored or sent.
    addHoliday(dialog, QDate(2022, 12, 25), QStringLiteral("   "));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Preencher descrição do feriado!!!")});
    QCOMPARE(m_server.requests().size(), 0);
    // The box keeps to the column's 20 characters.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_descricao")->maxLength(), 20);

    boxes.clear();
    {
        TestHelpers::RefuseWrites refuse(QStringLiteral("feriado"), TestHelpers::RefuseWrites::Insert);
        addHoliday(dialog, QDate(2022, 12, 25), QStringLiteral("Natal"));
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // The description stays in the box after a failed write, so the manager need not type it
    // again; after a successful one the box is empty.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_descricao")->text(), QStringLiteral("Natal"));
    QCOMPARE(m_server.requests().size(), 0);

    boxes.clear();
    addHoliday(dialog, QDate(2022, 12, 25), QStringLiteral("Natal"));
    QCOMPARE(boxes.count(), 0);
    // The same day again is refused: the service keeps a day only once.
    addHoliday(dialog, QDate(2023, 12, 25), QStringLiteral("Natal de novo"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("A data 25/12 já está cadastrada como feriado!")});
    QCOMPARE(count(QStringLiteral("select count(*) from feriado")), 1);
    // The one request belongs to the accepted holiday. Neither the blank description, the refused
    // write nor the duplicate got as far as the service.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/prj/api/itens/feriado/7")).size(), 1);
}

void TestPromocao::removeHoliday()
{
    // Two rows of one day, as lists kept before duplicates were refused may hold.
    QVERIFY(m_db.exec(QStringLiteral("insert into feriado (data, descricao) values ('25/12', 'Natal'),"
                                     " ('25/12', 'Natal 2'), ('01/01', 'Ano Novo')")));
    MessageRecorder boxes;
    Promocao dialog;
    open(dialog, 3);
    auto *view = child<QTableView>(&dialog, "tableView_feriado");
    // Looks rows up by description, as two of them share the same date, and returns the date cell
    // of that row for the double click.
    auto rowOf = [view](const QString &descricao) {
        const QModelIndex cell = TestHelpers::rowWith(view, 2, descricao);
        return cell.sibling(cell.row(), 1);
    };
    boxes.answerNao();
    emit view->doubleClicked(rowOf(QStringLiteral("Ano Novo")));
    QCOMPARE(count(QStringLiteral("select count(*) from feriado")), 3);
    QCOMPARE(m_server.requests().size(), 0);

    boxes.clear();
    // Only the clicked row may go. A deletion by date would remove both rows of 25/12, and the
    // count of 1 below would be 0.
    emit view->doubleClicked(rowOf(QStringLiteral("Natal 2")));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from feriado where data='25/12'")), 1);
    // The day is still a holiday here: the service is not told.
    QCOMPARE(m_server.requests().size(), 0);

    emit view->doubleClicked(rowOf(QStringLiteral("Natal")));
    QCOMPARE(count(QStringLiteral("select count(*) from feriado where data='25/12'")), 0);
    const auto requests = m_server.requestsTo(QStringLiteral("/prj/api/itens/feriado/7"));
    // One request for two deletions: the service is told only when the last row of that day has
    // gone.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("PUT"));
    QCOMPARE(QJsonDocument::fromJson(requests.first().body).object().value("data").toString(), QStringLiteral("25/12"));

    boxes.clear();
    m_server.setReply(QStringLiteral("/prj/api/itens/feriado/7"), json(R"({"status": false, "message": "x"})"));
    emit view->doubleClicked(rowOf(QStringLiteral("Ano Novo")));
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("Confirma apagar data de feriado?"),
                                         QStringLiteral("Erro para apagar data no Moxaro!!!")}));
    // The local row is deleted although the service refused, so the message is only a notice and
    // does not undo anything. The list is refreshed in this case too.
    QCOMPARE(count(QStringLiteral("select count(*) from feriado")), 0);
    QCOMPARE(TestHelpers::modelColumn(*view->model(), 1), QStringList{});
}

// Supplies main with an application object, which the widgets need before any of them is created.
// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestPromocao)
#include "tst_promocao.moc"
