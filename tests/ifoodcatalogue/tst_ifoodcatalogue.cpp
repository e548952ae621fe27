// The store's iFood catalogue on the older POS API, against a local server
// standing in for iFood: the catalogue requests (paths, bodies, refusals, the
// multipart item with its picture), the table model over JSON rows, the item
// editor and the catalogue dialog with its tabs, driven as the shop uses
// them.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "online/categoriamenu.h"
#include "online/ifoodcatalogue.h"
#include "online/ifoodedititem.h"
#include "platform/jsonmodel/qjsontablemodel.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::editText;
using TestHelpers::insert;
using TestHelpers::json;
using TestHelpers::setText;

namespace {

// initTestCase gives this name to the workstation and init gives it to ifood_hostname. The tests
// that set ifood_hostname to another name expect no token, and so no request at all.
const QString kHost = QStringLiteral("caixa-ifood");
// The "/p" prefix comes from the ifood/posBase setting made in initTestCase. The merchant base
// gets "/m", so a call sent to the wrong API would not be found under any of these paths.
const QString kToken = QStringLiteral("/p/oauth/token");
// "loja-1" has to match ifood_merchantid as init sets it. The items of one category are read at
// this path plus the category's id, as in ".../categories/c-1".
const QString kCategories = QStringLiteral("/p/v1.0/merchants/loja-1/menus/categories");
// New items are posted here. Changes to an item go to this path plus its code, by PATCH.
const QString kSkus = QStringLiteral("/p/v1.0/skus");

// Chooses a combo entry as a user would. setCurrentIndex alone does not emit activated, which Qt
// keeps for a choice made by the user, so the signal is emitted by hand once the index is in
// place. The entry must match in full, including case.
void activate(QObject *dlg, const char *combo, const QString &entry)
{
    auto *box = child<QComboBox>(dlg, combo);
    const int i = box->findText(entry);
    // findText gives -1 for a missing entry. qFatal ends the whole run there, since a QVERIFY in a
    // helper would only leave the helper and let the test go on with the wrong choice.
    if (i < 0)
        qFatal("no entry %s in %s", qPrintable(entry), combo);
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// The "sku" part of a multipart item request, as JSON.
QJsonObject skuPart(const QByteArray &body)
{
    // Finds the part by its name, skips the part headers and takes the bytes up to the next
    // boundary. Without such a part the result is an empty object, which then fails the caller's
    // comparison.
    const int name = body.indexOf("name=\"sku\"");
    if (name < 0)
        return QJsonObject();
    // An empty line ends the part's headers; the 4 steps over its two CR LF pairs, so start is the
    // first byte of the JSON.
    const int start = body.indexOf("\r\n\r\n", name) + 4;
    // Every boundary line starts with two dashes after a CR LF. JSON escapes line breaks inside
    // strings, so this sequence cannot turn up inside a text value and cut the part short.
    const int end = body.indexOf("\r\n--", start);
    return QJsonDocument::fromJson(body.mid(start, end - start)).object();
}

// The cell of a view's row whose column col holds the given text.
QModelIndex cellOf(QTableView *view, int col, const QString &text)
{
    // The index belongs to the model the view shows, which may be a sorting proxy, so its row is
    // the row on screen and not the position in the JSON reply.
    const QModelIndex cell = TestHelpers::rowWith(view, col, text);
    if (!cell.isValid())
        qFatal("no row with %s", qPrintable(text));
    return cell;
}

// A click, and for a double click the click that comes before it, as the
// view emits them.
void clickRow(QTableView *view, int col, const QString &key, bool twice = false)
{
    const QModelIndex cell = cellOf(view, col, key);
    // The cell is made current before the signal, as with a real mouse press, so a handler that
    // asks the view for its current row gets the same row as the one it is passed.
    view->setCurrentIndex(cell);
    emit view->clicked(cell);
    // Both signals carry the same index, so the clicked handler must leave this view's own model
    // in place. A double click therefore runs the click's work first, which is why
    // itemCreatedInACategoryIsLinked counts two readings of the items.
    if (twice)
        emit view->doubleClicked(cell);
}

// Lists the weekdays in the order in which they were sent, so a comparison checks the order too.
// An item with no "schedules" gives an empty list, the same as one with an empty array.
QStringList days(const QJsonObject &item)
{
    QStringList out;
    for (const QJsonValue &d : item.value("schedules").toArray())
        out << d.toObject().value("dayOfWeek").toString();
    return out;
}

// Orders 2, 1 and 10 tell a sort by number (1, 2, 10) from a sort by text (1, 10, 2). "PAUSED" is
// an availability the form has no entry for, and the empty code is there for the refusal of a new
// item. Reads use the id (c-1), writes the externalCode (CAT1).
const QByteArray kCategoriesReply = R"([
    {"id": "c-1", "name": "Pizzas", "order": 2, "externalCode": "CAT1", "availability": "AVAILABLE"},
    {"id": "c-2", "name": "Bebidas", "order": 1, "externalCode": "CAT2", "availability": "UNAVAILABLE"},
    {"id": "c-3", "name": "Sem codigo", "order": 10, "externalCode": "", "availability": "PAUSED"}])";

// The two items differ in what the editor has to cope with: one has a plain price and a single
// day, the other a promotion with its original value and an empty schedule. Option groups are read
// by id (s-10), while changes are sent by externalCode (10).
const QByteArray kItemsReply = R"({"id": "c-1", "skus": [
    {"id": "s-10", "sequence": 1, "externalCode": "10", "name": "Calabresa", "description": "Molho e calabresa",
     "availability": "AVAILABLE", "price": {"value": 44.9, "promotional": false},
     "schedules": [{"dayOfWeek": "FRIDAY", "beginHour": "18:00", "endHour": "23:00"}]},
    {"id": "s-11", "sequence": 2, "externalCode": "11", "name": "Atum", "description": "",
     "availability": "UNAVAILABLE", "price": {"value": 30, "promotional": true, "originalValue": 35.5},
     "schedules": []}]})";

// The group's "code" differs from its externalCode on purpose of telling them apart: the paths
// expected below hold G1, not x1. The one option is sold on Mondays only and its price has no
// "promotional" key; the second group has no options.
const QByteArray kGroupsReply = R"([
    {"id": "g-1", "sequence": 1, "externalCode": "G1", "name": "Bordas", "minQuantity": 0, "maxQuantity": 1,
     "code": "x1", "options": [
        {"id": "o-1", "sequence": 1, "externalCode": "B1", "name": "Catupiry", "description": "Borda",
         "availability": "AVAILABLE", "price": {"value": 8.5}, "schedules": [{"dayOfWeek": "MONDAY"}]}]},
    {"id": "g-2", "sequence": 2, "externalCode": "G2", "name": "Extras", "minQuantity": 0, "maxQuantity": 3,
     "code": "x2", "options": []}])";

} // namespace

// The database, the server and the temporary directory live for the whole run, while init puts the
// replies and the iFood globals back before each test. Each test builds its own dialogs, so what
// is chosen or typed in one does not reach the next.
class TestIfoodCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before everything else; if it fails, no test is run, so the checks in
    // it guard the setup all the others rest on.
    void initTestCase();
    // QtTest calls this before every test function and again for every row of a data-driven one,
    // so request counts start from zero for each row.
    void init();
    void cleanupTestCase();

    // requests
    void reads_data();
    // QtTest pairs this with reads_data by name and runs it once for each row there.
    void reads();
    void jsonWrites_data();
    void jsonWrites();
    void itemCreatedWithoutPicture();
    void itemChangedWithPicture_data();
    void itemChangedWithPicture();
    void itemWritesRefused();

    // the table model
    void tableModelCells();

    // the item editor
    void newItemFromAShopEntry();
    void promotionMovesThePrice();
    void failedCreationHandsBackNothing();
    void editWithoutScheduleSendsEveryDay();
    void editOfAComplementWithPicture();
    void editRefusedOrWithoutToken();
    void clearWhileEditingLeavesNoCode();
    void priceMustBeAnAmount();

    // the catalogue dialog
    void categoriesListedAndChosenThroughTheSort();
    void categoryCreatedAndChanged();
    void categoryChecks_data();
    void categoryChecks();
    void itemCreatedInACategoryIsLinked();
    void itemEditedFromTheCategory();
    void optionGroupsOfAnItem();
    void optionGroupCreatedAndAttached();
    void optionGroupChanged();
    void optionGroupChecks();
    void optionAddedToAGroup();
    void quantityPresets();
    void withoutTokenNothingIsSent();

private:
    // Kept out of the slots because QtTest would run a private slot as a test of its own.
    void serveCatalogue();

    TestDatabase m_db;
    FakeHttpServer m_server;
    // Holds the ini file and the pictures the tests write. QTemporaryDir removes the directory
    // with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    // Key of the 'Pizzas' row in menu, used as id_menu for its two cardapio rows.
    int m_pizzas = 0;
};

void TestIfoodCatalogue::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The ini path is put in the environment ahead of the database and the InstallSettings calls
    // below, and it lies in the temporary directory.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The server has to listen before baseUrl() is read for the settings below.
    QVERIFY(m_server.listen());
    Workstation::setHostName(kHost);
    // The two bases share one server and differ only by prefix, so a recorded path shows which API
    // was called.
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_server.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_server.baseUrl() + QStringLiteral("/p"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 3000);

    // The shop's own menu: two groups; the pizzas hold two entries.
    const int pizza = insert("insert into tipo (tipo) values ('Pizza')");
    const int calabresa =
        insert(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao) values (%1, 'Calabresa',"
                              " 'Molho e calabresa')").arg(pizza));
    const int atum = insert(
        QStringLiteral("insert into item (id_tipo, item_nome, item_descricao) values (%1, 'Atum', 'Atum e cebola')")
            .arg(pizza));
    const int coca = insert("insert into item (id_tipo, item_nome, item_descricao) values (0, 'Coca', 'Lata')");
    // Two keys are at play here: the text '10' in the id column is the code the editor shows and
    // sends to iFood, while the number insert returns is the row's key, used in cardapio. The
    // codes 10, 12 and 20 are also what the checks on new category and group codes run into.
    const int p10 = insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco) values (%1, 1, '10', 12.9)")
                               .arg(calabresa));
    const int p12 =
        insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco) values (%1, 1, '12', 20)").arg(atum));
    const int p20 =
        insert(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco) values (%1, 1, '20', 6.5)").arg(coca));
    m_pizzas = insert("insert into menu (itemmenu, tipomenu) values ('Pizzas', 1)");
    const int bebidas = insert("insert into menu (itemmenu, tipomenu) values ('Bebidas', 2)");
    // One statement adds two rows: the first arg fills both places of %1, then %2 and %3 take the
    // two prices. This is why the editor's second combo must offer 2 entries for Pizzas.
    insert(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, %2), (%1, %3)")
               .arg(m_pizzas).arg(p10).arg(p12));
    insert(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, %2)").arg(bebidas).arg(p20));
}

void TestIfoodCatalogue::cleanupTestCase()
{
    // Undoes the name given in initTestCase, so that it does not outlast the tests.
    Workstation::setHostName(QString());
}

void TestIfoodCatalogue::init()
{
    m_server.clearRequests();
    m_server.setHandler(nullptr);
    // A path with no reply of its own gets an empty object and status 200. An unexpected request
    // therefore does not fail by itself; the tests catch it by counting requests.
    m_server.setDefaultReply(json("{}", 200));
    // "pos-tok" is what the dialogs must send as their bearer token. The tests that call Utility
    // directly pass "tok" instead, so the two sources stay apart.
    m_server.setReply(kToken, json(R"({"access_token": "pos-tok"})"));
    ifoodVersao = QStringLiteral("4"); // the catalogue is on the POS API whatever this says
    ifood_ativo = true;
    ifood_hostname = kHost;
    ifood_merchantid = QStringLiteral("loja-1");
    ifood_clientid = QStringLiteral("cli");
    // With an expiry of 0 and an empty token, one obtained in an earlier test cannot serve this
    // one. editRefusedOrWithoutToken repeats both steps when it changes the host.
    ifood_expira = 0;
    iFood_token.clear();
}

// Has to run before a CategoriaMenu is built, since the dialog reads the categories while it is
// being constructed. c-3 gets no reply here and so falls back to the empty object from init, which
// holds no items.
void TestIfoodCatalogue::serveCatalogue()
{
    m_server.setReply(kCategories, json(kCategoriesReply));
    m_server.setReply(kCategories + QStringLiteral("/c-1"), json(kItemsReply));
    m_server.setReply(kCategories + QStringLiteral("/c-2"), json(R"({"skus": []})"));
    // Reading uses the item's id and "option_groups" with an underscore. Creating, changing and
    // linking groups goes by code and "option-groups" with a hyphen, so a mix-up of the two ends
    // on another path.
    m_server.setReply(QStringLiteral("/p/v1.0/merchants/loja-1/skus/s-10/option_groups"), json(kGroupsReply));
    m_server.setReply(QStringLiteral("/p/v1.0/merchants/loja-1/skus/s-11/option_groups"), json("[]"));
}

// ---- requests ------------------------------------------------------------------

void TestIfoodCatalogue::reads_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("jsonHeader");
    // The merchant is "loja/1" and the category "c 1", so the expected paths also check the
    // encoding: the slash becomes %2F and the space %20. A bare slash would split the merchant
    // into two path segments.
    QTest::newRow("categories") << 0 << "/p/v1.0/merchants/loja%2F1/menus/categories" << false;
    QTest::newRow("category") << 1 << "/p/v1.0/merchants/loja%2F1/menus/categories/c%201" << false;
    QTest::newRow("option groups") << 2 << "/p/v1.0/merchants/loja%2F1/skus/s-10/option_groups" << true;
}

void TestIfoodCatalogue::reads()
{
    QFETCH(int, which);
    QFETCH(QString, path);
    QFETCH(bool, jsonHeader);
    // Calls the request the row stands for, with only the token left open, so the same checks run
    // over all three. Row 2 falls to the default.
    auto read = [which](const QString &token) {
        const QString loja = QStringLiteral("loja/1");
        switch (which) {
        case 0: return Utility::iFood_categoriesMenu(loja, token);
        case 1: return Utility::iFood_categoriesItens(loja, QStringLiteral("c 1"), token);
        default: return Utility::iFood_optionGroups(loja, QStringLiteral("s-10"), token);
        }
    };
    // No token: nothing asked, nothing read.
    QVERIFY(read(QString()).isEmpty());
    // Not even a request for a token is made: an empty one stops the read on the spot.
    QVERIFY(m_server.requests().isEmpty());
    m_server.setReply(path, json(R"([{"id": "x"}])"));
    QCOMPARE(read(QStringLiteral("tok")).array().size(), 1);
    const auto reqs = m_server.requestsTo(path);
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("GET"));
    QCOMPARE(reqs.first().headers.value("authorization"), QByteArray("bearer tok"));
    // Checked both ways: the option groups must carry the JSON header, and the two menu reads must
    // not.
    QCOMPARE(reqs.first().headers.value("content-type") == "application/json", jsonHeader);
    // A reply that is no JSON reads as nothing.
    m_server.setReply(path, json("<html>erro</html>", 500));
    QVERIFY(read(QStringLiteral("tok")).isEmpty());
}

void TestIfoodCatalogue::jsonWrites_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("method");
    // Creating and changing a category share one path and differ only in the method, so the method
    // column is what tells them apart.
    QTest::newRow("add category") << 0 << "/p/v1.0/categories" << QByteArray("POST");
    QTest::newRow("edit category") << 1 << "/p/v1.0/categories" << QByteArray("PUT");
    // The slash in the code "CAT/1" is encoded as %2F, while the colon of "skus:link" stays as it
    // is.
    QTest::newRow("link to category") << 2 << "/p/v1.0/categories/CAT%2F1/skus:link" << QByteArray("POST");
    QTest::newRow("add group") << 3 << "/p/v1.0/option-groups" << QByteArray("POST");
    QTest::newRow("edit group") << 4 << "/p/v1.0/option-groups/G1" << QByteArray("PUT");
    QTest::newRow("link group to item") << 5 << "/p/v1.0/skus/10/option-groups:link" << QByteArray("POST");
    QTest::newRow("link item to group") << 6 << "/p/v1.0/option-groups/G1/skus:link" << QByteArray("POST");
}

void TestIfoodCatalogue::jsonWrites()
{
    QFETCH(int, which);
    QFETCH(QString, path);
    QFETCH(QByteArray, method);
    // The accents in the name are there for the check at the end that the body goes out as UTF-8.
    const QJsonDocument body(QJsonObject{{"merchantId", "loja-1"}, {"name", QStringLiteral("Pão de açúcar")}});
    auto write = [which, &body](const QString &token) {
        switch (which) {
        case 0: return Utility::iFood_addCategories(body, token);
        case 1: return Utility::iFood_editCategories(body, token);
        case 2: return Utility::iFood_linkCategories(QStringLiteral("CAT/1"), body, token);
        case 3: return Utility::iFood_addComplement(body, token);
        case 4: return Utility::iFood_editGroup(QStringLiteral("G1"), body, token);
        case 5: return Utility::iFood_linkOptionGroup(QStringLiteral("10"), body, token);
        default: return Utility::iFood_linkOptionGroups(QStringLiteral("G1"), body, token);
        }
    };
    // These calls return true for success. The item writes further down do the opposite and return
    // true for a failure, so take care when moving a check from one to the other.
    QVERIFY(!write(QString()));
    QVERIFY(m_server.requests().isEmpty());
    m_server.setReply(path, json("{}", 201));
    QVERIFY(write(QStringLiteral("tok")));
    // The same path now refuses. The write must turn the 400 into false, yet the request still
    // goes out, hence the 2 requests counted below.
    m_server.setReply(path, json(R"({"error": "x"})", 400));
    QVERIFY(!write(QStringLiteral("tok")));
    const auto reqs = m_server.requestsTo(path);
    QCOMPARE(reqs.size(), 2);
    QCOMPARE(reqs.first().method, method);
    QCOMPARE(reqs.first().headers.value("authorization"), QByteArray("bearer tok"));
    QCOMPARE(reqs.first().headers.value("content-type"), QByteArray("application/json"));
    // Compared as parsed JSON, so spacing and key order do not matter; the next check looks at the
    // raw bytes, where the accents must stand as UTF-8 and not as escapes.
    QCOMPARE(QJsonDocument::fromJson(reqs.first().body), body);
    QVERIFY(reqs.first().body.contains(QStringLiteral("Pão de açúcar").toUtf8()));
}

void TestIfoodCatalogue::itemCreatedWithoutPicture()
{
    const QJsonDocument item(QJsonObject{{"externalCode", "10"}, {"name", QStringLiteral("Calabresa")}});
    m_server.setReply(kSkus, json("{}", 201));
    // True means failure here, so the negation asks for success.
    QVERIFY(!Utility::iFood_addItem(item, QStringLiteral("tok")));
    const auto reqs = m_server.requestsTo(kSkus);
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("POST"));
    // Only the start is compared, since the boundary after it is chosen by the sender.
    QVERIFY(reqs.first().headers.value("content-type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(reqs.first().headers.value("authorization"), QByteArray("bearer tok"));
    QCOMPARE(skuPart(reqs.first().body), item.object());
    // With no picture the file part is left out altogether; an empty one would not do.
    QVERIFY(!reqs.first().body.contains("name=\"file\""));
}

void TestIfoodCatalogue::itemChangedWithPicture_data()
{
    QTest::addColumn<QString>("group"); // empty: an item of a category
    QTest::addColumn<QString>("path");
    QTest::newRow("item") << "" << "/p/v1.0/skus/10";
    QTest::newRow("complement") << "G1" << "/p/v1.0/option_groups/G1/skus/10";
}

void TestIfoodCatalogue::itemChangedWithPicture()
{
    QFETCH(QString, group);
    QFETCH(QString, path);
    const QString photo = m_dir.filePath(QStringLiteral("foto.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4 + 3000 + 2 = 3006 bytes, not valid as text at either end. The test wants them in the body
    // as one unbroken run, so any conversion to text or encoding on the way would show.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(3000, 'j') + QByteArray("\xff\xd9", 2);
    file.write(jpeg);
    // Closing writes out what QFile still buffers, so the upload reads the whole picture.
    file.close();
    const QJsonDocument item(QJsonObject{{"externalCode", "10"}});
    // An empty group picks the item call, whose path holds just the code; with a group it is the
    // complement call, whose path names the group as well. Both return true for a failure.
    auto change = [&](const QString &picture) {
        return group.isEmpty() ? Utility::iFood_editItem(QStringLiteral("10"), item, QStringLiteral("tok"), picture, "x")
                               : Utility::iFood_editComplement(QStringLiteral("10"), item, QStringLiteral("tok"),
                                                               picture, group);
    };
    m_server.setReply(path, json("{}", 200));
    QVERIFY(!change(photo));
    QVERIFY(!change(QString()));
    const auto reqs = m_server.requestsTo(path);
    QCOMPARE(reqs.size(), 2);
    QCOMPARE(reqs.first().method, QByteArray("PATCH"));
    QCOMPARE(skuPart(reqs.first().body), item.object());
    const QByteArray &body = reqs.first().body;
    const int part = body.indexOf("name=\"file\"");
    QVERIFY(part > 0);
    // The search runs backwards from the name of the file part, so it finds the nearest image type
    // before it. That must lie after the name of the sku part, which shows that the type belongs
    // to the picture and not to the JSON.
    QVERIFY(body.lastIndexOf("Content-Type: image/jpeg", part) > body.indexOf("name=\"sku\""));
    QVERIFY(body.contains(jpeg));
    QVERIFY(!reqs.at(1).body.contains("name=\"file\""));
    // A picture that cannot be read: nothing is sent, and it is a failure.
    QVERIFY(change(m_dir.filePath(QStringLiteral("nao-existe.jpg"))));
    // Still the two requests from before: the change is given up before anything goes to the
    // server, so the item is not altered without the picture that was asked for.
    QCOMPARE(m_server.requestsTo(path).size(), 2);
}

void TestIfoodCatalogue::itemWritesRefused()
{
    const QJsonDocument item(QJsonObject{{"externalCode", "10"}});
    // Without a token: nothing sent, a failure.
    QVERIFY(Utility::iFood_addItem(item, QString()));
    QVERIFY(Utility::iFood_editItem(QStringLiteral("10"), item, QString(), QString(), QString()));
    QVERIFY(Utility::iFood_editComplement(QStringLiteral("10"), item, QString(), QString(), QStringLiteral("G1")));
    QVERIFY(m_server.requests().isEmpty());
    m_server.setReply(kSkus, json(R"({"error": "x"})", 400));
    // A 400 and a 500 must both come back as a failure, each from a different call.
    m_server.setReply(QStringLiteral("/p/v1.0/skus/10"), json("{}", 500));
    QVERIFY(Utility::iFood_addItem(item, QStringLiteral("tok")));
    QVERIFY(Utility::iFood_editItem(QStringLiteral("10"), item, QStringLiteral("tok"), QString(), QString()));
}

// ---- the table model -----------------------------------------------------------

void TestIfoodCatalogue::tableModelCells()
{
    // Each column pairs a title with the key it reads. "falta" is in none of the rows below, so
    // that column stays empty from top to bottom.
    QJsonTableModel model({{"Nome", "name"}, {"Preço", "preco"}, {"Ativo", "ativo"}, {"Falta", "falta"}});
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Preço"));
    model.setJson(QJsonDocument::fromJson(R"([{"name": "A", "preco": 12.899999618530273, "ativo": true},
                                              {"name": "B", "preco": 1234567.5, "ativo": null},
                                              {"name": "C", "preco": 9}])"));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(TestHelpers::modelColumn(model, 0), (QStringList{"A", "B", "C"}));
    // 12.899999618530273 is what 12.9 becomes when it passes through a 32-bit float, and it has to
    // show as 12.9. The large value is written out with two decimals and not with an exponent, and
    // the whole number gets no decimals.
    QCOMPARE(TestHelpers::modelColumn(model, 1), (QStringList{"12.9", "1234567.50", "9"}));
    // True, null and a missing key all give an empty cell.
    QCOMPARE(TestHelpers::modelColumn(model, 2), (QStringList{"", "", ""}));
    QCOMPARE(TestHelpers::modelColumn(model, 3), (QStringList{"", "", ""}));
    // The row's JSON object can still be had from the model, with the number as a number; the cell
    // text is not the only way to it.
    QCOMPARE(model.getJsonObject(model.index(2, 0)).value("preco").toInt(), 9);
    // Numbers sort as numbers through the edit role.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // As numbers the rows sort 9, 12.9, 1234567.5, which is C, A, B. Sorted by the displayed text
    // they would be "12.9", "1234567.50", "9", which is A, B, C.
    proxy.setSortRole(Qt::EditRole);
    proxy.sort(1, Qt::AscendingOrder);
    QCOMPARE(TestHelpers::modelColumn(proxy, 0), (QStringList{"C", "A", "B"}));
    // What is not an array gives no rows.
    model.setJson(QJsonDocument::fromJson(R"({"skus": []})"));
    // The three rows from before are gone too: a document that is not an array empties the model
    // and does not leave the old rows standing.
    QCOMPARE(model.rowCount(), 0);
}

// ---- the item editor -------------------------------------------------------------

void TestIfoodCatalogue::newItemFromAShopEntry()
{
    // Follows a new item from the shop's own menu to the request: initValue names the category,
    // the two combos pick a shop entry, its data fills the fields, and the button sends them.
    // After success the code and order can be read back, which the catalogue dialog needs for the
    // link.
    m_server.setReply(kSkus, json("{}", 201));
    MessageRecorder boxes;
    IfoodEditItem dlg;
    dlg.initValue(QStringLiteral("CAT1"), QStringLiteral("Pizzas"));
    QCOMPARE(child<QLabel>(&dlg, "label_nomeItem")->text(), QStringLiteral("CAT1 Pizzas"));
    // The code is not typed by hand for a new item; it is filled in from the chosen shop entry.
    QVERIFY(!child<QLineEdit>(&dlg, "lineEdit_id_2")->isEnabled());
    QVERIFY(!child<QLineEdit>(&dlg, "lineEdit_precoOriginal_2")->isEnabled());
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_disponivel_2")->currentData().toString(), QStringLiteral("AVAILABLE"));
    // Nothing copied before an entry is chosen.
    QVERIFY(editText(&dlg, "lineEdit_id_2").isEmpty());
    activate(&dlg, "comboBox_itemMenu", QStringLiteral("Pizzas"));
    // The first combo fills the second, so it must be activated first. Pizzas has two entries in
    // cardapio, Calabresa and Atum.
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_filtroItem")->count(), 2);
    activate(&dlg, "comboBox_filtroItem", QStringLiteral("Calabresa"));
    QCOMPARE(editText(&dlg, "lineEdit_nomeItem_2"), QStringLiteral("Calabresa"));
    QCOMPARE(editText(&dlg, "lineEdit_descricaoItem_2"), QStringLiteral("Molho e calabresa"));
    QCOMPARE(editText(&dlg, "lineEdit_id_2"), QStringLiteral("10"));
    // Shown as the shop types it; sent to iFood in the API's form below.
    QCOMPARE(editText(&dlg, "lineEdit_precoPreco_2"), QStringLiteral("12,90"));
    // A new item starts with every day ticked, so the loop after this one takes days away until
    // only the weekend is left.
    for (const char *d : {"checkBox_dom_2", "checkBox_seg_2", "checkBox_ter_2", "checkBox_qua_2", "checkBox_qui_2",
                          "checkBox_sex_2", "checkBox_sab_2"})
        QVERIFY(child<QCheckBox>(&dlg, d)->isChecked());
    // Only on weekends, as the third entry.
    for (const char *d : {"checkBox_seg_2", "checkBox_ter_2", "checkBox_qua_2", "checkBox_qui_2", "checkBox_sex_2"})
        child<QCheckBox>(&dlg, d)->setChecked(false);
    setText(&dlg, "lineEdit_ordem_2", QStringLiteral("3"));
    // A picture chosen for a new entry is not sent.
    FileAnswer answer(m_dir.filePath(QStringLiteral("foto.jpg")));
    // The answer to the file dialog is set up before this click, because the dialog opens inside
    // it.
    click(&dlg, "pushButton_foto");
    QCOMPARE(answer.requests.size(), 1);
    QCOMPARE(answer.requests.first().caption, QStringLiteral("Abrir Jpeg file"));
    QCOMPARE(answer.requests.first().filter, QStringLiteral("JPG (*.jpg)"));
    click(&dlg, "pushButton_item");
    QCOMPARE(boxes.count(), 0);
    const auto reqs = m_server.requestsTo(kSkus);
    QCOMPARE(reqs.size(), 1);
    QVERIFY(!reqs.first().body.contains("name=\"file\""));
    // This token comes from the reply init sets for the token path, so the editor fetched it
    // without help from the test.
    QCOMPARE(reqs.first().headers.value("authorization"), QByteArray("bearer pos-tok"));
    const QJsonObject sku = skuPart(reqs.first().body);
    QCOMPARE(sku.value("merchantId").toString(), QStringLiteral("loja-1"));
    QCOMPARE(sku.value("availability").toString(), QStringLiteral("AVAILABLE"));
    QCOMPARE(sku.value("name").toString(), QStringLiteral("Calabresa"));
    QCOMPARE(sku.value("description").toString(), QStringLiteral("Molho e calabresa"));
    // Days go out with Sunday first, which puts SUNDAY ahead of SATURDAY.
    QCOMPARE(days(sku), (QStringList{"SUNDAY", "SATURDAY"}));
    // The order is sent as the text "3" and not as a number.
    QCOMPARE(sku.value("order"), QJsonValue("3"));
    // The field shows "12,90" and the request carries "12.90": text with a point and two decimals.
    // Without a promotion there is no originalValue key.
    QCOMPARE(sku.value("price").toObject(), (QJsonObject{{"promotional", false}, {"value", "12.90"}}));
    QCOMPARE(sku.value("externalCode").toString(), QStringLiteral("10"));
    QCOMPARE(dlg.readCodPDV(), QStringLiteral("10"));
    QCOMPARE(dlg.readOrdem(), QStringLiteral("3"));

    // No weekday ticked: an empty schedule.
    IfoodEditItem other;
    activate(&other, "comboBox_itemMenu", QStringLiteral("Bebidas"));
    activate(&other, "comboBox_filtroItem", QStringLiteral("Coca"));
    // All seven day boxes share the suffix "_2" with the promotion box, so that one is left out by
    // name.
    for (QCheckBox *box : other.findChildren<QCheckBox *>())
        if (box->objectName().endsWith("_2") && box->objectName() != "checkBox_promocaoPreco_2")
            box->setChecked(false);
    click(&other, "pushButton_item");
    // The last request is the one from this second editor; the first came from the item above.
    const QJsonObject coca = skuPart(m_server.requestsTo(kSkus).last().body);
    QCOMPARE(coca.value("schedules").toArray(), QJsonArray());
    QCOMPARE(coca.value("price").toObject().value("value").toString(), QStringLiteral("6.50"));
}

// Ticking the promotion moves the price to the original price and empties the price field for the
// new value. Atum goes from 20,00 to an original of 20,00, and 17,90 is typed as the price. The
// second round clears that field and unticks the box, which must bring 20,00 back and send no
// promotion.
void TestIfoodCatalogue::promotionMovesThePrice()
{
    m_server.setReply(kSkus, json("{}", 201));
    MessageRecorder boxes;
    for (bool undo : {false, true}) {
        IfoodEditItem dlg;
        activate(&dlg, "comboBox_itemMenu", QStringLiteral("Pizzas"));
        activate(&dlg, "comboBox_filtroItem", QStringLiteral("Atum"));
        QCOMPARE(editText(&dlg, "lineEdit_precoPreco_2"), QStringLiteral("20,00"));
        auto *promo = child<QCheckBox>(&dlg, "checkBox_promocaoPreco_2");
        // click() toggles the box and also emits clicked, as a user's click does; setChecked would
        // not emit clicked.
        promo->click();
        QCOMPARE(editText(&dlg, "lineEdit_precoOriginal_2"), QStringLiteral("20,00"));
        QVERIFY(editText(&dlg, "lineEdit_precoPreco_2").isEmpty());
        setText(&dlg, "lineEdit_precoPreco_2", QStringLiteral("17,90"));
        if (undo) {
            setText(&dlg, "lineEdit_precoPreco_2", QString());
            promo->click();
            QCOMPARE(editText(&dlg, "lineEdit_precoPreco_2"), QStringLiteral("20,00"));
            QVERIFY(editText(&dlg, "lineEdit_precoOriginal_2").isEmpty());
        }
        click(&dlg, "pushButton_item");
        const QJsonObject price = skuPart(m_server.requestsTo(kSkus).last().body).value("price").toObject();
        if (undo)
            QCOMPARE(price, (QJsonObject{{"promotional", false}, {"value", "20.00"}}));
        else
            QCOMPARE(price, (QJsonObject{{"promotional", true}, {"originalValue", "20.00"}, {"value", "17.90"}}));
    }
    QCOMPARE(boxes.count(), 0);
}

// The request is sent and refused with 409. The code and order must then read back empty, as the
// caller takes a code to mean that an item was created and can be linked.
void TestIfoodCatalogue::failedCreationHandsBackNothing()
{
    m_server.setReply(kSkus, json(R"({"error": "duplicated"})", 409));
    MessageRecorder boxes;
    IfoodEditItem dlg;
    activate(&dlg, "comboBox_itemMenu", QStringLiteral("Pizzas"));
    activate(&dlg, "comboBox_filtroItem", QStringLiteral("Calabresa"));
    click(&dlg, "pushButton_item");
    QCOMPARE(m_server.requestsTo(kSkus).size(), 1);
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Editar item")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro no iFood para criação do item")});
    QVERIFY(dlg.readCodPDV().isEmpty());
    QVERIFY(dlg.readOrdem().isEmpty());
}

void TestIfoodCatalogue::editWithoutScheduleSendsEveryDay()
{
    m_server.setReply(QStringLiteral("/p/v1.0/skus/11"), json("{}", 200));
    MessageRecorder boxes;
    IfoodEditItem dlg;
    const QJsonObject sku{{"availability", "PAUSED"}};
    // The empty last argument marks an item of a category; the complement test passes a group
    // there. The empty array before it is the schedule.
    dlg.editValue(QStringLiteral("11"), QStringLiteral("Atum"), QStringLiteral("Atum e cebola"), QStringLiteral("2"), sku,
                  QJsonObject{{"value", 30}, {"promotional", true}, {"originalValue", 35.5}}, QJsonArray(), QString());
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_item")->text(), QStringLiteral("ALTERAR"));
    // Both shop combos are locked during an edit, so another entry cannot put its code over that
    // of the item being changed.
    QVERIFY(!child<QComboBox>(&dlg, "comboBox_itemMenu")->isEnabled());
    QVERIFY(!child<QComboBox>(&dlg, "comboBox_filtroItem")->isEnabled());
    QCOMPARE(child<QLabel>(&dlg, "label_nomeItem")->text(), QStringLiteral("11 Atum"));
    // Shown as every amount field shows it, and read back so.
    QCOMPARE(editText(&dlg, "lineEdit_precoPreco_2"), QStringLiteral("30,00"));
    QCOMPARE(editText(&dlg, "lineEdit_precoOriginal_2"), QStringLiteral("35,50"));
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_promocaoPreco_2")->isChecked());
    // An availability iFood has and the form does not: none current.
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_disponivel_2")->currentIndex(), -1);
    click(&dlg, "pushButton_item");
    QCOMPARE(boxes.count(), 0);
    const auto reqs = m_server.requestsTo(QStringLiteral("/p/v1.0/skus/11"));
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("PATCH"));
    const QJsonObject body = skuPart(reqs.first().body);
    // iFood gave no schedule, so the form ticks every day, and saving sends all seven by name.
    QCOMPARE(days(body), (QStringList{"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"}));
    // isNull() is false for a missing key, so the key has to be there with a null in it. That is
    // what the form sends when no availability is chosen.
    QVERIFY(body.value("availability").isNull());
    QCOMPARE(body.value("order"), QJsonValue("2"));
    QCOMPARE(body.value("price").toObject(),
             (QJsonObject{{"promotional", true}, {"originalValue", "35.50"}, {"value", "30.00"}}));
    // An edit hands back no code: nothing is linked after it.
    QVERIFY(dlg.readCodPDV().isEmpty());
}

void TestIfoodCatalogue::editOfAComplementWithPicture()
{
    const QString photo = m_dir.filePath(QStringLiteral("borda.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("JPEGDATA");
    file.close();
    const QString path = QStringLiteral("/p/v1.0/option_groups/G1/skus/B1");
    m_server.setReply(path, json("{}", 200));
    MessageRecorder boxes;
    IfoodEditItem dlg;
    // "FERIADO" is not one of the seven weekdays. The form has no box for it, so it is dropped,
    // and only MONDAY and SATURDAY are sent back.
    dlg.editValue(QStringLiteral("B1"), QStringLiteral("Catupiry"), QStringLiteral("Borda"), QStringLiteral("1"),
                  QJsonObject{{"availability", "UNAVAILABLE"}}, QJsonObject{{"value", 8.5}},
                  QJsonArray{QJsonObject{{"dayOfWeek", "MONDAY"}}, QJsonObject{{"dayOfWeek", "FERIADO"}},
                             QJsonObject{{"dayOfWeek", "SATURDAY"}}},
                  QStringLiteral("G1"));
    QVERIFY(!child<QCheckBox>(&dlg, "checkBox_dom_2")->isChecked());
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_seg_2")->isChecked());
    QVERIFY(child<QCheckBox>(&dlg, "checkBox_sab_2")->isChecked());
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_disponivel_2")->currentData().toString(), QStringLiteral("UNAVAILABLE"));
    FileAnswer answer(photo);
    // Unlike a new item, an edit does send the chosen picture, and the bytes of the file are
    // looked for in the body below.
    click(&dlg, "pushButton_foto");
    click(&dlg, "pushButton_item");
    QCOMPARE(boxes.count(), 0);
    const auto reqs = m_server.requestsTo(path);
    QCOMPARE(reqs.size(), 1);
    QVERIFY(reqs.first().body.contains("JPEGDATA"));
    const QJsonObject body = skuPart(reqs.first().body);
    QCOMPARE(days(body), (QStringList{"MONDAY", "SATURDAY"}));
    QCOMPARE(body.value("availability").toString(), QStringLiteral("UNAVAILABLE"));
    // The price came in without a "promotional" key, which counts as false; 8.5 goes out as
    // "8.50".
    QCOMPARE(body.value("price").toObject(), (QJsonObject{{"promotional", false}, {"value", "8.50"}}));
}

void TestIfoodCatalogue::editRefusedOrWithoutToken()
{
    m_server.setReply(QStringLiteral("/p/v1.0/skus/10"), json("{}", 422));
    for (const QString &host : {kHost, QStringLiteral("outro-caixa")}) {
        // The token is dropped along with the change of host, as one left from the first round
        // could still be used in the second.
        ifood_hostname = host;
        ifood_expira = 0;
        iFood_token.clear();
        MessageRecorder boxes;
        IfoodEditItem dlg;
        dlg.editValue(QStringLiteral("10"), QStringLiteral("Calabresa"), QString(), QStringLiteral("1"),
                      QJsonObject{{"availability", "AVAILABLE"}}, QJsonObject{{"value", 44.9}}, QJsonArray(), QString());
        click(&dlg, "pushButton_item");
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro no iFood para edição do item")});
        QCOMPARE(boxes.messages().first().icon, QMessageBox::Critical);
    }
    // Refused once on the serving workstation; never sent from the other.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/p/v1.0/skus/10")).size(), 1);
}

void TestIfoodCatalogue::clearWhileEditingLeavesNoCode()
{
    MessageRecorder boxes;
    IfoodEditItem dlg;
    // The editor is shown so that isVisible() below can tell whether it stayed open after the
    // refusal.
    dlg.show();
    dlg.editValue(QStringLiteral("10"), QStringLiteral("Calabresa"), QString(), QStringLiteral("1"),
                  QJsonObject{{"availability", "AVAILABLE"}}, QJsonObject{{"value", 44.9}}, QJsonArray(), QString());
    // Clearing puts the button back to "Novo" and empties the code, but the shop combos stay
    // locked. No code can then be chosen, so the next click must be stopped by the check for an
    // empty one, before any request.
    click(&dlg, "pushButton_limparItem");
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_item")->text(), QStringLiteral("Novo"));
    QVERIFY(editText(&dlg, "lineEdit_id_2").isEmpty());
    QVERIFY(!child<QComboBox>(&dlg, "comboBox_itemMenu")->isEnabled());
    click(&dlg, "pushButton_item");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Editar item")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("ID Vazio!!!")});
    QVERIFY(dlg.isVisible());
    QVERIFY(m_server.requests().isEmpty());
}

void TestIfoodCatalogue::priceMustBeAnAmount()
{
    MessageRecorder boxes;
    IfoodEditItem dlg;
    dlg.show();
    activate(&dlg, "comboBox_itemMenu", QStringLiteral("Pizzas"));
    activate(&dlg, "comboBox_filtroItem", QStringLiteral("Calabresa"));
    // A point before the centavos is ambiguous to the shop: refused too.
    for (const QString &typed :
         {QStringLiteral("doze"), QString(), QStringLiteral("-5"), QStringLiteral("12.90"), QStringLiteral("0,001")}) {
        // Cleared in each round, so the count of 1 below belongs to the text just typed.
        boxes.clear();
        setText(&dlg, "lineEdit_precoPreco_2", typed);
        click(&dlg, "pushButton_item");
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.texts().value(0).startsWith(QStringLiteral("Preço inválido!")), qPrintable(boxes.texts().value(0)));
        // A refused price keeps the editor open for correction.
        QVERIFY(dlg.isVisible());
    }
    QVERIFY(m_server.requests().isEmpty());
    // Typed in the shop's form, sent as a decimal text.
    m_server.setReply(kSkus, json("{}", 201));
    // The point groups the thousands and the comma starts the decimals, so "1.234,5" is sent as
    // "1234.50".
    setText(&dlg, "lineEdit_precoPreco_2", QStringLiteral("1.234,5"));
    click(&dlg, "pushButton_item");
    QCOMPARE(skuPart(m_server.requestsTo(kSkus).first().body).value("price").toObject().value("value").toString(),
             QStringLiteral("1234.50"));
}

// ---- the catalogue dialog ---------------------------------------------------------

void TestIfoodCatalogue::categoriesListedAndChosenThroughTheSort()
{
    serveCatalogue();
    MessageRecorder boxes;
    CategoriaMenu dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Categorias e Itens (iFood)"));
    auto *tabs = child<QTabWidget>(&dlg, "tabWidget");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->count(), 3);
    auto *cats = child<QTableView>(&dlg, "tableView_ifoodCategorias");
    QCOMPARE(cats->model()->rowCount(), 3);
    QCOMPARE(cats->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cod PDV"));
    // Its token came from the POS API's password grant.
    QCOMPARE(m_server.requestsTo(kCategories).first().headers.value("authorization"), QByteArray("bearer pos-tok"));
    // Sorted by order, numbers as numbers: 1, 2, 10.
    cats->sortByColumn(0, Qt::AscendingOrder);
    // By text the order would be 1, 10, 2, with "Sem codigo" in the middle.
    QCOMPARE(TestHelpers::modelColumn(*cats->model(), 2), (QStringList{"Bebidas", "Pizzas", "Sem codigo"}));
    // The click acts on the entry under the mouse, whatever the sort.
    clickRow(cats, 2, QStringLiteral("Pizzas"));
    // After the sort Pizzas is in row 1 on screen but row 0 in the reply. Using the screen row on
    // the unsorted data would load Bebidas with code CAT2.
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_novaCategoria")->text(), QStringLiteral("Alterar"));
    QCOMPARE(editText(&dlg, "lineEdit_idCategoria"), QStringLiteral("CAT1"));
    QCOMPARE(editText(&dlg, "lineEdit_ordemCategoria"), QStringLiteral("2"));
    QCOMPARE(editText(&dlg, "lineEdit_categoria"), QStringLiteral("Pizzas"));
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_disponivelCategoria")->currentData().toString(),
             QStringLiteral("AVAILABLE"));
    auto *items = child<QTableView>(&dlg, "tableView_ifoodItens");
    QCOMPARE(items->model()->rowCount(), 2);
    // The model keeps the amounts as they came, and showing them as prices is left to the delegate
    // on column 6, which the next checks look for in both item tables.
    QCOMPARE(TestHelpers::modelColumn(*items->model(), 6), (QStringList{"44.9", "30"}));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(items->itemDelegateForColumn(6)));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(
        child<QTableView>(&dlg, "tableView_listaAdicionais")->itemDelegateForColumn(6)));
    // A category whose availability the form does not know: none current.
    clickRow(cats, 2, QStringLiteral("Sem codigo"));
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_disponivelCategoria")->currentIndex(), -1);
    // "Limpar" empties the fields and goes back to creating.
    click(&dlg, "pushButton_limpar");
    // The button's caption tells the mode: "Nova" creates, "Alterar" changes the chosen category.
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_novaCategoria")->text(), QStringLiteral("Nova"));
    QVERIFY(editText(&dlg, "lineEdit_idCategoria").isEmpty());
    QVERIFY(editText(&dlg, "lineEdit_categoria").isEmpty());
    QCOMPARE(boxes.count(), 0);
}

void TestIfoodCatalogue::categoryCreatedAndChanged()
{
    serveCatalogue();
    m_server.setReply(QStringLiteral("/p/v1.0/categories"), json("{}", 201));
    MessageRecorder boxes;
    CategoriaMenu dlg;
    auto *tabs = child<QTabWidget>(&dlg, "tabWidget");
    setText(&dlg, "lineEdit_idCategoria", QStringLiteral("CAT9"));
    setText(&dlg, "lineEdit_ordemCategoria", QStringLiteral("4"));
    setText(&dlg, "lineEdit_categoria", QStringLiteral("Sobremesas"));
    child<QComboBox>(&dlg, "comboBox_disponivelCategoria")->setCurrentIndex(1);
    // Another tab is opened so that the return to tab 0 after the creation can be seen.
    tabs->setCurrentIndex(2);
    // Counted after the dialog's own first reading, so the one extra request expected below is the
    // list being read again after the creation.
    const int reads = m_server.requestsTo(kCategories).size();
    click(&dlg, "pushButton_novaCategoria");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Nova Categoria")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Categoria criada com sucesso!")});
    auto reqs = m_server.requestsTo(QStringLiteral("/p/v1.0/categories"));
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("POST"));
    // The order travels as text here too, and "UNAVAILABLE" is the second entry of the combo,
    // chosen by index above.
    QCOMPARE(QJsonDocument::fromJson(reqs.first().body).object(),
             (QJsonObject{{"merchantId", "loja-1"}, {"name", "Sobremesas"}, {"order", "4"}, {"template", "PADRAO"},
                          {"externalCode", "CAT9"}, {"availability", "UNAVAILABLE"}}));
    QCOMPARE(m_server.requestsTo(kCategories).size(), reads + 1);
    QVERIFY(editText(&dlg, "lineEdit_idCategoria").isEmpty());
    QCOMPARE(tabs->currentIndex(), 0);

    // Changing the chosen one goes by PUT.
    boxes.clear();
    clickRow(child<QTableView>(&dlg, "tableView_ifoodCategorias"), 1, QStringLiteral("CAT2"));
    setText(&dlg, "lineEdit_categoria", QStringLiteral("Bebidas geladas"));
    click(&dlg, "pushButton_novaCategoria");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Categoria alterada com sucesso!")});
    reqs = m_server.requestsTo(QStringLiteral("/p/v1.0/categories"));
    QCOMPARE(reqs.size(), 2);
    QCOMPARE(reqs.last().method, QByteArray("PUT"));
    QCOMPARE(QJsonDocument::fromJson(reqs.last().body).object().value("name").toString(),
             QStringLiteral("Bebidas geladas"));
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_novaCategoria")->text(), QStringLiteral("Nova"));

    // Refusals are told, and the fields kept.
    m_server.setReply(QStringLiteral("/p/v1.0/categories"), json("{}", 400));
    boxes.clear();
    clickRow(child<QTableView>(&dlg, "tableView_ifoodCategorias"), 1, QStringLiteral("CAT2"));
    click(&dlg, "pushButton_novaCategoria");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de categoria!")});
    QCOMPARE(editText(&dlg, "lineEdit_idCategoria"), QStringLiteral("CAT2"));
    boxes.clear();
    // Goes back to creating; without it the click below would change CAT2 once more.
    click(&dlg, "pushButton_limpar");
    setText(&dlg, "lineEdit_idCategoria", QStringLiteral("CAT9"));
    setText(&dlg, "lineEdit_categoria", QStringLiteral("Sobremesas"));
    click(&dlg, "pushButton_novaCategoria");
    // Creating and changing have their own error texts, and in both cases what was typed stays in
    // the fields for another try.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na criação de nova categoria!")});
    QCOMPARE(editText(&dlg, "lineEdit_categoria"), QStringLiteral("Sobremesas"));
}

void TestIfoodCatalogue::categoryChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no code") << "" << "Doces" << "ID em branco ou já existente!";
    // "10" is the code of a priced entry from initTestCase, so a category cannot take a code that
    // an item of the shop already has.
    QTest::newRow("code of a sellable entry") << "10" << "Doces" << "ID em branco ou já existente!";
    QTest::newRow("no name") << "CAT9" << "" << "Nome da categoria em branco";
}

void TestIfoodCatalogue::categoryChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    serveCatalogue();
    MessageRecorder boxes;
    CategoriaMenu dlg;
    // The dialog has already read its categories, so the record is emptied here and the final
    // check sees just what the click caused.
    m_server.clearRequests();
    setText(&dlg, "lineEdit_idCategoria", code);
    setText(&dlg, "lineEdit_categoria", name);
    click(&dlg, "pushButton_novaCategoria");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Entrega")});
    QCOMPARE(boxes.texts(), QStringList{message});
    QVERIFY(m_server.requests().isEmpty());
}

void TestIfoodCatalogue::itemCreatedInACategoryIsLinked()
{
    serveCatalogue();
    m_server.setReply(kSkus, json("{}", 201));
    // The link goes by the category's code, CAT1, while its items are read again by the id, c-1.
    const QString link = QStringLiteral("/p/v1.0/categories/CAT1/skus:link");
    MessageRecorder boxes;
    CategoriaMenu dlg;
    auto *cats = child<QTableView>(&dlg, "tableView_ifoodCategorias");
    QString header;
    // Set up before the double click, because the editor is modal and clickRow returns only after
    // it closes. The header is therefore copied out while the editor is open and compared
    // afterwards.
    whenModal<IfoodEditItem>([&](IfoodEditItem *ed) {
        header = child<QLabel>(ed, "label_nomeItem")->text();
        activate(ed, "comboBox_itemMenu", QStringLiteral("Pizzas"));
        activate(ed, "comboBox_filtroItem", QStringLiteral("Atum"));
        setText(ed, "lineEdit_ordem_2", QStringLiteral("5"));
        click(ed, "pushButton_item");
    });
    child<QTabWidget>(&dlg, "tabWidget")->setCurrentIndex(1);
    // The double click reads the items twice: once for the click that comes first and once after
    // the new item is linked.
    const int itemReads = m_server.requestsTo(kCategories + QStringLiteral("/c-1")).size();
    clickRow(cats, 2, QStringLiteral("Pizzas"), true);
    QCOMPARE(header, QStringLiteral("CAT1 Pizzas"));
    const auto reqs = m_server.requestsTo(link);
    QCOMPARE(reqs.size(), 1);
    // Code 12 and order 5 are what the editor handed back through readCodPDV and readOrdem after
    // creating Atum.
    QCOMPARE(QJsonDocument::fromJson(reqs.first().body).object(),
             (QJsonObject{{"externalCode", "12"}, {"merchantId", "loja-1"}, {"order", "5"}}));
    // The items are read again (after the click's own reading).
    QCOMPARE(m_server.requestsTo(kCategories + QStringLiteral("/c-1")).size(), itemReads + 2);
    QCOMPARE(child<QTabWidget>(&dlg, "tabWidget")->currentIndex(), 0);
    QCOMPARE(boxes.count(), 0);

    // A link iFood refused is told.
    m_server.setReply(link, json("{}", 400));
    whenModal<IfoodEditItem>([&](IfoodEditItem *ed) {
        activate(ed, "comboBox_itemMenu", QStringLiteral("Pizzas"));
        activate(ed, "comboBox_filtroItem", QStringLiteral("Atum"));
        click(ed, "pushButton_item");
    });
    clickRow(cats, 2, QStringLiteral("Pizzas"), true);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.texts().first().contains(QStringLiteral("não foi associado")));

    // The editor closed without creating anything: no link.
    whenModal<IfoodEditItem>([](IfoodEditItem *ed) { ed->close(); });
    clickRow(cats, 2, QStringLiteral("Pizzas"), true);
    // One link that worked and one that was refused make 2; closing the editor has added none.
    QCOMPARE(m_server.requestsTo(link).size(), 2);
    // A category without a code gets no item.
    boxes.clear();
    clickRow(cats, 2, QStringLiteral("Sem codigo"), true);
    // No answer for an editor is set up before this double click, as none may open: the missing
    // code is reported first.
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Novo item")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Categoria com Cód. PDV em branco")});
}

void TestIfoodCatalogue::itemEditedFromTheCategory()
{
    serveCatalogue();
    m_server.setReply(QStringLiteral("/p/v1.0/skus/11"), json("{}", 200));
    MessageRecorder boxes;
    CategoriaMenu dlg;
    clickRow(child<QTableView>(&dlg, "tableView_ifoodCategorias"), 2, QStringLiteral("Pizzas"));
    auto *items = child<QTableView>(&dlg, "tableView_ifoodItens");
    // Atum is now in row 0 on screen and row 1 in the reply, so the edit also checks that the
    // right item is taken through the sort.
    items->sortByColumn(2, Qt::AscendingOrder); // Atum, Calabresa
    QString shown, price, original;
    bool promo = false, allDays = false;
    whenModal<IfoodEditItem>([&](IfoodEditItem *ed) {
        shown = child<QLabel>(ed, "label_nomeItem")->text();
        price = editText(ed, "lineEdit_precoPreco_2");
        original = editText(ed, "lineEdit_precoOriginal_2");
        promo = child<QCheckBox>(ed, "checkBox_promocaoPreco_2")->isChecked();
        allDays = child<QCheckBox>(ed, "checkBox_dom_2")->isChecked() && child<QCheckBox>(ed, "checkBox_sab_2")->isChecked();
        click(ed, "pushButton_item");
    });
    // Text typed over the category and not saved: after the edit the chosen category is loaded
    // again and replaces it.
    setText(&dlg, "lineEdit_categoria", QStringLiteral("digitado"));
    clickRow(items, 2, QStringLiteral("Atum"), true);
    QCOMPARE(shown, QStringLiteral("11 Atum"));
    QCOMPARE(price, QStringLiteral("30,00"));
    QCOMPARE(original, QStringLiteral("35,50"));
    QVERIFY(promo);
    // Sunday and Saturday, the two ends of the week, stand in for all the days; the item's empty
    // schedule is shown as every day.
    QVERIFY(allDays);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/p/v1.0/skus/11")).size(), 1);
    // The chosen category is shown again.
    QCOMPARE(editText(&dlg, "lineEdit_categoria"), QStringLiteral("Pizzas"));
    QCOMPARE(editText(&dlg, "lineEdit_idCategoria"), QStringLiteral("CAT1"));
    // The schedule of the item looked at.
    clickRow(items, 2, QStringLiteral("Calabresa"));
    auto *schedule = child<QTableView>(&dlg, "tableView_disponibilicade");
    QCOMPARE(TestHelpers::modelColumn(*schedule->model(), 0), QStringList{"FRIDAY"});
    // Column 2 holds the end of the day's hours, 23:00 in the reply for Calabresa.
    QCOMPARE(TestHelpers::modelColumn(*schedule->model(), 2), QStringList{"23:00"});
    QCOMPARE(boxes.count(), 0);
}

void TestIfoodCatalogue::optionGroupsOfAnItem()
{
    serveCatalogue();
    CategoriaMenu dlg;
    // Each click fills the next table: the category its items, the item its groups, the group its
    // options. The tests on groups start with the same clicks, as a group can be worked on only
    // with an item chosen.
    clickRow(child<QTableView>(&dlg, "tableView_ifoodCategorias"), 2, QStringLiteral("Pizzas"));
    clickRow(child<QTableView>(&dlg, "tableView_ifoodItens"), 2, QStringLiteral("Calabresa"));
    QCOMPARE(child<QLabel>(&dlg, "label_idItem")->text(), QStringLiteral("10"));
    QCOMPARE(child<QLabel>(&dlg, "label_nomeItem")->text(), QStringLiteral("Calabresa"));
    QCOMPARE(child<QLabel>(&dlg, "label_descricaoItem")->text(), QStringLiteral("Molho e calabresa"));
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_defQtd")->isChecked());
    const auto reqs = m_server.requestsTo(QStringLiteral("/p/v1.0/merchants/loja-1/skus/s-10/option_groups"));
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().headers.value("content-type"), QByteArray("application/json"));
    auto *groups = child<QTableView>(&dlg, "tableView_adicionais");
    QCOMPARE(TestHelpers::modelColumn(*groups->model(), 2), (QStringList{"Bordas", "Extras"}));
    clickRow(groups, 2, QStringLiteral("Bordas"));
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_Complemento")->text(), QStringLiteral("Alterar"));
    // The code is locked for an existing group, since it names the group in the path of the
    // change.
    QVERIFY(!child<QLineEdit>(&dlg, "lineEdit_complementoID")->isEnabled());
    QCOMPARE(editText(&dlg, "lineEdit_complementoID"), QStringLiteral("G1"));
    QCOMPARE(editText(&dlg, "lineEdit_complementoNome"), QStringLiteral("Bordas"));
    QCOMPARE(editText(&dlg, "lineEdit_complementoMin"), QStringLiteral("0"));
    QCOMPARE(editText(&dlg, "lineEdit_complementoMax"), QStringLiteral("1"));
    QCOMPARE(child<QLabel>(&dlg, "label_nomeAdicional")->text(), QStringLiteral("Bordas"));
    auto *options = child<QTableView>(&dlg, "tableView_listaAdicionais");
    QCOMPARE(TestHelpers::modelColumn(*options->model(), 2), QStringList{"Catupiry"});
    QCOMPARE(TestHelpers::modelColumn(*options->model(), 6), QStringList{"8.5"});
    // Another item: its groups are read, the option list stays.
    clickRow(child<QTableView>(&dlg, "tableView_ifoodItens"), 2, QStringLiteral("Atum"));
    // The reply for s-11 is an empty list, so the groups of Calabresa are gone, while the options
    // and the group's fields keep what was last chosen.
    QCOMPARE(groups->model()->rowCount(), 0);
    QCOMPARE(options->model()->rowCount(), 1);
    QCOMPARE(editText(&dlg, "lineEdit_complementoNome"), QStringLiteral("Bordas"));
}

// Saving a new group takes two requests, one to create it and one to attach it to the chosen item.
// They are reported apart, and the second is sent even when the first fails.
void TestIfoodCatalogue::optionGroupCreatedAndAttached()
{
    serveCatalogue();
    const QString groups = QStringLiteral("/p/v1.0/option-groups");
    const QString attach = QStringLiteral("/p/v1.0/skus/10/option-groups:link");
    m_server.setReply(groups, json("{}", 201));
    m_server.setReply(attach, json("{}", 201));
    MessageRecorder boxes;
    CategoriaMenu dlg;
    auto *tabs = child<QTabWidget>(&dlg, "tabWidget");
    clickRow(child<QTableView>(&dlg, "tableView_ifoodCategorias"), 2, QStringLiteral("Pizzas"));
    clickRow(child<QTableView>(&dlg, "tableView_ifoodItens"), 2, QStringLiteral("Calabresa"));
    tabs->setCurrentIndex(1);
    setText(&dlg, "lineEdit_complementoOrdem", QStringLiteral("3"));
    setText(&dlg, "lineEdit_complementoID", QStringLiteral("G9"));
    setText(&dlg, "lineEdit_complementoNome", QStringLiteral("Molhos"));
    // This preset fills in the quantities, which is where the 1 and 0 in the group's body come
    // from.
    child<QRadioButton>(&dlg, "radioButton_max")->click();
    click(&dlg, "pushButton_Complemento");
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(QJsonDocument::fromJson(m_server.requestsTo(groups).first().body).object(),
             (QJsonObject{{"merchantId", "loja-1"}, {"name", "Molhos"}, {"sequence", 3}, {"externalCode", "G9"},
                          {"minQuantity", 1}, {"maxQuantity", 0}}));
    // The link has quantities of its own, 1 and 1, which here differ from the 1 and 0 of the
    // group, and an order of 0 although 3 was typed as the group's sequence.
    QCOMPARE(QJsonDocument::fromJson(m_server.requestsTo(attach).first().body).object(),
             (QJsonObject{{"merchantId", "loja-1"}, {"maxQuantity", 1}, {"minQuantity", 1}, {"externalCode", "G9"},
                          {"order", 0}}));
    QVERIFY(editText(&dlg, "lineEdit_complementoID").isEmpty());
    QCOMPARE(tabs->currentIndex(), 0);

    // The creation fails: told, and the group is attached all the same.
    m_server.setReply(groups, json("{}", 409));
    // The fields are filled again because the successful save above emptied them.
    setText(&dlg, "lineEdit_complementoID", QStringLiteral("G9"));
    setText(&dlg, "lineEdit_complementoNome", QStringLiteral("Molhos"));
    setText(&dlg, "lineEdit_complementoMin", QStringLiteral("dois"));
    click(&dlg, "pushButton_Complemento");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao criar novo grupo de complementos!")});
    QCOMPARE(m_server.requestsTo(attach).size(), 2);
    // "dois" is not a number and is sent as 0. The default of -1 makes a missing or non-numeric
    // value fail here, where a plain toInt() would also give 0.
    QCOMPARE(QJsonDocument::fromJson(m_server.requestsTo(groups).last().body).object().value("minQuantity").toInt(-1), 0);
    // Attaching refused.
    m_server.setReply(groups, json("{}", 201));
    m_server.setReply(attach, json("{}", 400));
    boxes.clear();
    setText(&dlg, "lineEdit_complementoID", QStringLiteral("G8"));
    setText(&dlg, "lineEdit_complementoNome", QStringLiteral("Molhos"));
    click(&dlg, "pushButton_Complemento");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao associar complemento ao item!")});
}

void TestIfoodCatalogue::optionGroupChanged()
{
    serveCatalogue();
    const QString path = QStringLiteral("/p/v1.0/option-groups/G1");
    m_server.setReply(path, json("{}", 200));
    MessageRecorder boxes;
    CategoriaMenu dlg;
    clickRow(child<QTableView>(&dlg, "tableView_ifoodCategorias"), 2, QStringLiteral("Pizzas"));
    clickRow(child<QTableView>(&dlg, "tableView_ifoodItens"), 2, QStringLiteral("Calabresa"));
    clickRow(child<QTableView>(&dlg, "tableView_adicionais"), 2, QStringLiteral("Bordas"));
    setText(&dlg, "lineEdit_complementoNome", QStringLiteral("Bordas recheadas"));
    setText(&dlg, "lineEdit_complementoMax", QStringLiteral("2"));
    // Taken before the save, so the one extra reading expected below is the list of groups being
    // refreshed after it.
    const int reads = m_server.requestsTo(QStringLiteral("/p/v1.0/merchants/loja-1/skus/s-10/option_groups")).size();
    click(&dlg, "pushButton_Complemento");
    QCOMPARE(boxes.count(), 0);
    const auto reqs = m_server.requestsTo(path);
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs.first().method, QByteArray("PUT"));
    // The body has no externalCode, as the path already names G1. Sequence 1 and minimum 0 were
    // not touched and come from the group as it was read.
    QCOMPARE(QJsonDocument::fromJson(reqs.first().body).object(),
             (QJsonObject{{"merchantId", "loja-1"}, {"name", "Bordas recheadas"}, {"sequence", 1},
                          {"minQuantity", 0}, {"maxQuantity", 2}}));
    QCOMPARE(m_server.requestsTo(QStringLiteral("/p/v1.0/merchants/loja-1/skus/s-10/option_groups")).size(),
             reads + 1);
    QCOMPARE(child<QPushButton>(&dlg, "pushButton_Complemento")->text(), QStringLiteral("Novo"));
    QVERIFY(child<QLineEdit>(&dlg, "lineEdit_complementoID")->isEnabled());
    // Refused: told, the fields kept.
    m_server.setReply(path, json("{}", 400));
    clickRow(child<QTableView>(&dlg, "tableView_adicionais"), 2, QStringLiteral("Bordas"));
    click(&dlg, "pushButton_Complemento");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao editar complemento!")});
    QCOMPARE(editText(&dlg, "lineEdit_complementoID"), QStringLiteral("G1"));
}

void TestIfoodCatalogue::optionGroupChecks()
{
    serveCatalogue();
    MessageRecorder boxes;
    CategoriaMenu dlg;
    m_server.clearRequests();
    click(&dlg, "pushButton_Complemento");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Item não selecionado!")});
    clickRow(child<QTableView>(&dlg, "tableView_ifoodCategorias"), 2, QStringLiteral("Pizzas"));
    clickRow(child<QTableView>(&dlg, "tableView_ifoodItens"), 2, QStringLiteral("Calabresa"));
    // Choosing the category and the item makes requests of its own; from here on none may follow,
    // through all the refusals below.
    m_server.clearRequests();
    // An empty code and one that already belongs to a shop entry, Atum's 12, are refused with the
    // same message.
    for (const QString &code : {QString(), QStringLiteral("12")}) {
        boxes.clear();
        setText(&dlg, "lineEdit_complementoID", code);
        setText(&dlg, "lineEdit_complementoNome", QStringLiteral("Molhos"));
        click(&dlg, "pushButton_Complemento");
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Cod. PDV inválido!")});
    }
    boxes.clear();
    setText(&dlg, "lineEdit_complementoID", QStringLiteral("G9"));
    setText(&dlg, "lineEdit_complementoNome", QString());
    click(&dlg, "pushButton_Complemento");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nome em branco!")});
    QVERIFY(m_server.requests().isEmpty());
}

void TestIfoodCatalogue::optionAddedToAGroup()
{
    serveCatalogue();
    m_server.setReply(kSkus, json("{}", 201));
    const QString link = QStringLiteral("/p/v1.0/option-groups/G2/skus:link");
    m_server.setReply(QStringLiteral("/p/v1.0/option_groups/G1/skus/B1"), json("{}", 200));
    MessageRecorder boxes;
    CategoriaMenu dlg;
    clickRow(child<QTableView>(&dlg, "tableView_ifoodCategorias"), 2, QStringLiteral("Pizzas"));
    clickRow(child<QTableView>(&dlg, "tableView_ifoodItens"), 2, QStringLiteral("Calabresa"));
    auto *groups = child<QTableView>(&dlg, "tableView_adicionais");
    // Extras is now row 0 on screen but row 1 in the reply, so the double click must find the
    // group through the sort.
    groups->sortByColumn(2, Qt::DescendingOrder); // Extras, Bordas
    QString header;
    whenModal<IfoodEditItem>([&](IfoodEditItem *ed) {
        header = child<QLabel>(ed, "label_nomeItem")->text();
        activate(ed, "comboBox_itemMenu", QStringLiteral("Bebidas"));
        activate(ed, "comboBox_filtroItem", QStringLiteral("Coca"));
        setText(ed, "lineEdit_ordem_2", QStringLiteral("2"));
        click(ed, "pushButton_item");
    });
    clickRow(groups, 2, QStringLiteral("Extras"), true);
    // The code shown is that of the category and the name that of the group, but the link below
    // goes to the group, G2.
    QCOMPARE(header, QStringLiteral("CAT1 Extras"));
    QCOMPARE(QJsonDocument::fromJson(m_server.requestsTo(link).first().body).object(),
             (QJsonObject{{"externalCode", "20"}, {"merchantId", "loja-1"}, {"order", "2"}}));
    // The group chosen before is chosen again.
    QCOMPARE(editText(&dlg, "lineEdit_complementoNome"), QStringLiteral("Extras"));
    // The groups are read again after the link, so this also shows that the choice is restored in
    // the sorted view, with Extras still on top.
    QCOMPARE(groups->currentIndex().row(), 0);

    // An option edited as an option of its group.
    clickRow(groups, 2, QStringLiteral("Bordas"));
    bool asOption = false;
    whenModal<IfoodEditItem>([&](IfoodEditItem *ed) {
        // Code B1 with Monday ticked and Sunday not matches the option as it was read, so its
        // schedule reached the editor.
        asOption = editText(ed, "lineEdit_id_2") == QStringLiteral("B1")
            && child<QCheckBox>(ed, "checkBox_seg_2")->isChecked() && !child<QCheckBox>(ed, "checkBox_dom_2")->isChecked();
        click(ed, "pushButton_item");
    });
    auto *options = child<QTableView>(&dlg, "tableView_listaAdicionais");
    clickRow(options, 2, QStringLiteral("Catupiry"), true);
    QVERIFY(asOption);
    // The path holds the group as well as the option's code; the plain path of an item would mean
    // that the group had been lost on the way.
    QCOMPARE(m_server.requestsTo(QStringLiteral("/p/v1.0/option_groups/G1/skus/B1")).size(), 1);
    QCOMPARE(boxes.count(), 0);
}

void TestIfoodCatalogue::quantityPresets()
{
    serveCatalogue();
    CategoriaMenu dlg;
    auto *min = child<QLineEdit>(&dlg, "lineEdit_complementoMin");
    auto *max = child<QLineEdit>(&dlg, "lineEdit_complementoMax");
    child<QRadioButton>(&dlg, "radioButton_min")->click();
    // The first preset sets minimum 0 and maximum 1, the second 1 and 0. Both lock the fields so
    // that the numbers stay as set, and the default goes back to 0 and 1 with the fields open for
    // typing.
    QCOMPARE(min->text() + '/' + max->text(), QStringLiteral("0/1"));
    QVERIFY(!min->isEnabled() && !max->isEnabled());
    child<QRadioButton>(&dlg, "radioButton_max")->click();
    QCOMPARE(min->text() + '/' + max->text(), QStringLiteral("1/0"));
    QVERIFY(!min->isEnabled() && !max->isEnabled());
    child<QRadioButton>(&dlg, "radioButton_defQtd")->click();
    QCOMPARE(min->text() + '/' + max->text(), QStringLiteral("0/1"));
    QVERIFY(min->isEnabled() && max->isEnabled());
}

void TestIfoodCatalogue::withoutTokenNothingIsSent()
{
    serveCatalogue();
    // Set before the dialog is built, since its constructor already asks for the categories. The
    // server is ready to answer, so the empty table comes from the missing token and not from a
    // missing reply.
    ifood_hostname = QStringLiteral("outro-caixa");
    MessageRecorder boxes;
    CategoriaMenu dlg;
    QCOMPARE(child<QTableView>(&dlg, "tableView_ifoodCategorias")->model()->rowCount(), 0);
    setText(&dlg, "lineEdit_idCategoria", QStringLiteral("CAT9"));
    setText(&dlg, "lineEdit_categoria", QStringLiteral("Doces"));
    click(&dlg, "pushButton_novaCategoria");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na criação de nova categoria!")});
    // Covers the token request as well: on a workstation that is not the one named for iFood, none
    // is made.
    QVERIFY(m_server.requests().isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestIfoodCatalogue)
#include "tst_ifoodcatalogue.moc"
