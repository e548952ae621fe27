// The three small sales dialogs that callers drive by setters and getters,
// the barcode sale on the private MariaDB, and the printer page test printed
// to a PDF file.
#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "sales/inseriritem.h"
#include "sales/insobscart.h"
#include "sales/venda.h"
#include "sales/vendacodbarras.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::scalar;

namespace {
// Written to both workstation globals in initTestCase, then expected in the hostname column of
// cart rows.
const QString kHost = QStringLiteral("caixa-1");
constexpr int kUser = 5;

// A label of the shop's scale: prefix, five digits of code, seven of amount.
QString etiqueta(int prefixo, int codigo, int milesimos)
{
    // The zero padding keeps the positions fixed: etiqueta(2, 1234, 12507) gives 2, 01234 and
    // 0012507, joined as 2012340012507. The widths are minimums, so the result has 13 characters
    // only while prefixo is a single digit, codigo is at most 99999 and milesimos at most 9999999.
    return QStringLiteral("%1%2%3")
        .arg(prefixo)
        .arg(codigo, 5, 10, QLatin1Char('0'))
        .arg(milesimos, 7, 10, QLatin1Char('0'));
}
} // namespace

// Drives the dialogs through their real widgets and checks what they leave in the cart table. The
// catalogue is seeded once and shared by the tests, while the cart is emptied before each run, so
// a test may count cart rows from zero but must not change the seeded items or prices.
class TestVendaDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row added
    // there. The names must stay in step, and both must remain private slots to be found.
    void inserirItemRoundTrip_data();
    void inserirItemRoundTrip();
    void insObsCartRoundTrip_data();
    void insObsCartRoundTrip();
    void buttonsOnlyClose();

    void searchByCode();
    void barcodeSale_data();
    void barcodeSale();
    void barcodeRefused_data();
    void barcodeRefused();
    void barcodeRemove();
    void barcodeShowsTheCartItFinds();

    void pageTest();

private:
    // One connection for the whole run, opened in initTestCase and kept until the test object is
    // destroyed.
    TestDatabase m_db;
};

void TestVendaDialogs::initTestCase()
{
    // Must come first, as the inserts below need the open database. A failure here makes Qt Test
    // skip the remaining tests, with the database error as the message.
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    hostname = kHost;
    user_id = kUser;
    // Lookup rows go in before the rows that refer to them. The codes printed on labels are the
    // preco.id values 1234, 77 and 555, with prices 25.00, 1000.00 and 0. The cardapio ids 11 to
    // 13 tie those prices to the menu, and 11 is the id that the search and the cart tests use for
    // the cheese.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Frios');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Kg');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values"
        " (1,1,'Queijo','Mussarela fatiada'),(2,1,'Brinde','Sem preço');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) values"
        " (1,1,1,'1234',25.00,1),(2,1,1,'77',1000.00,1),(3,2,1,'555',0,1);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Balança',1,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11,1,1),(12,1,2),(13,1,3)")));
}

void TestVendaDialogs::init()
{
    // Runs before each data row too, so barcodeSale can expect exactly one cart row every time.
    QVERIFY(m_db.clear({QStringLiteral("cart")}));
}

void TestVendaDialogs::inserirItemRoundTrip_data()
{
    QTest::addColumn<int>("dada");
    QTest::addColumn<int>("lida");
    // The quantity is held between 1 and 99: 0 reads back as 1 and 150 as 99, with no error
    // reported to the caller.
    QTest::newRow("inside") << 7 << 7;
    QTest::newRow("below") << 0 << 1;
    QTest::newRow("above") << 150 << 99;
}

void TestVendaDialogs::inserirItemRoundTrip()
{
    QFETCH(int, dada);
    QFETCH(int, lida);
    InserirItem d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Inserir Item no carrinho"));
    d.WriteDescription(QStringLiteral("Pizza Calabresa"));
    d.WriteQuantity(dada);
    d.WriteObs(QStringLiteral("sem cebola"));
    QCOMPARE(child<QLabel>(&d, "label_descricao")->text(), QStringLiteral("Pizza Calabresa"));
    QCOMPARE(d.ReadQuantity(), lida);
    QCOMPARE(d.ReadObs(), QStringLiteral("sem cebola"));
}

void TestVendaDialogs::insObsCartRoundTrip_data()
{
    QTest::addColumn<int>("dada");
    QTest::addColumn<int>("lida");
    // This dialog has a tighter range than InserirItem: 1 to 10, so 15 comes back as 10.
    QTest::newRow("inside") << 4 << 4;
    QTest::newRow("below") << 0 << 1;
    QTest::newRow("above") << 15 << 10;
}

void TestVendaDialogs::insObsCartRoundTrip()
{
    QFETCH(int, dada);
    QFETCH(int, lida);
    InsObsCart d;
    d.SetQuantityValue(dada);
    d.SetObsValue(QStringLiteral("bem passada"));
    QCOMPARE(d.ReadQuantityValue(), lida);
    QCOMPARE(d.ReadObsValue(), QStringLiteral("bem passada"));
}

void TestVendaDialogs::buttonsOnlyClose()
{
    // Both buttons only close: what was typed reads back the same either way.
    for (const char *botao : {"pushButton_cancelar", "pushButton_obs"}) {
        InsObsCart d;
        d.show();
        child<QLineEdit>(&d, "lineEdit_obs")->setText(QStringLiteral("sem sal"));
        child<QSpinBox>(&d, "spinBox")->setValue(3);
        child<QPushButton>(&d, botao)->click();
        QVERIFY(!d.isVisible());
        // The result is Rejected for the confirming button as well, so a caller cannot tell from
        // result() which one was pressed.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.ReadObsValue(), QStringLiteral("sem sal"));
        QCOMPARE(d.ReadQuantityValue(), 3);
    }
    InserirItem i;
    i.show();
    child<QPushButton>(&i, "pushButton_inseriritem")->click();
    QVERIFY(!i.isVisible());
}

void TestVendaDialogs::searchByCode()
{
    QSqlQueryModel m;
    // The numeric argument matches the text code in preco.id, not a primary key. The column order
    // checked below is the cardapio id, code, item name, description, type and price.
    QVERIFY(QueryUtility::SearchbyID(1234, &m));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.columnCount(), 6);
    QCOMPARE(m.index(0, 0).data().toInt(), 11);
    QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("1234"));
    QCOMPARE(m.index(0, 2).data().toString(), QStringLiteral("Queijo"));
    QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("Mussarela fatiada"));
    QCOMPARE(m.index(0, 4).data().toString(), QStringLiteral("Frios"));
    QCOMPARE(m.index(0, 5).data().toDouble(), 25.0);
    // An unknown code still returns true, since the query itself worked. Callers have to look at
    // rowCount() to know whether something was found. Reusing the model also shows that the
    // earlier row is replaced.
    QVERIFY(QueryUtility::SearchbyID(4321, &m));
    QCOMPARE(m.rowCount(), 0);
}

void TestVendaDialogs::barcodeSale_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<QString>("total");
    // 12,507 over 25,00: the check digit counts in thousandths.
    QTest::newRow("weight") << etiqueta(2, 1234, 12507) << 0.50028 << "R$ 12,51";
    // The leading digit does not affect the sale: 7 gives the same quantity and total as 2.
    QTest::newRow("other prefix") << etiqueta(7, 1234, 12507) << 0.50028 << "R$ 12,51";
    // 25000 thousandths are 25.000, and divided by the price of 25.00 that is a quantity of 1.
    QTest::newRow("whole kilo") << etiqueta(2, 1234, 25000) << 1.0 << "R$ 25,00";
    // 1500000 thousandths are 1500.000, over a price of 1000.00 that is 1.5. The total also covers
    // the thousands separator.
    QTest::newRow("over a thousand") << etiqueta(2, 77, 1500000) << 1.5 << "R$ 1.500,00";
}

void TestVendaDialogs::barcodeSale()
{
    QFETCH(QString, codigo);
    QFETCH(double, quantidade);
    QFETCH(QString, total);
    MessageRecorder boxes;
    VendaCodBarras d;
    QCOMPARE(child<QLabel>(&d, "label_total")->text(), QStringLiteral("R$ 0,00"));
    d.show();
    // focusWidget() is reliable only once the window is active, so the focus check and the typing
    // wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto *campo = child<QLineEdit>(&d, "lineEdit_codbarras");
    QCOMPARE(QApplication::focusWidget(), campo);
    // The scanner types the label and ends it with Return.
    QTest::keyClicks(campo, codigo);
    QTest::keyClick(campo, Qt::Key_Return);
    // The button's shortcut clicks it the way a press does, a moment later.
    QTRY_COMPARE(count(QStringLiteral("select count(*) from cart")), 1);
    QCOMPARE(boxes.count(), 0);
    // Compared with a tolerance because the quantity is a fraction that passes through the
    // database: 12.507 / 25.00 is 0.50028.
    QVERIFY(qAbs(scalar(QStringLiteral("select qde from cart")).toDouble() - quantidade) < 1e-5);
    QCOMPARE(scalar(QStringLiteral("select hostname from cart")).toString(), kHost);
    QCOMPARE(scalar(QStringLiteral("select id_usuario from cart")).toInt(), kUser);
    QCOMPARE(scalar(QStringLiteral("select vendafrac from cart")).toInt(), 0);
    QCOMPARE(child<QLabel>(&d, "label_total")->text(), total);
    // After a sale the field is emptied, ready for the next label.
    QVERIFY(campo->text().isEmpty());
    QCOMPARE(child<QTableView>(&d, "tableView_cart")->model()->rowCount(), 1);
}

void TestVendaDialogs::barcodeRefused_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    const QString invalido = QStringLiteral("Digitação de código de barras inválido");
    QTest::newRow("12 digits") << "201234001250" << invalido;
    QTest::newRow("14 digits") << "20123400125070" << invalido;
    // This row and the three below it have 13 characters, so they get past a length check and must
    // be refused for their content.
    QTest::newRow("letter") << "2012340012a07" << invalido;
    QTest::newRow("two points") << "2012.4.012507" << invalido;
    QTest::newRow("commas") << "2012,4,012507" << invalido;
    QTest::newRow("one point") << "20123.0012507" << invalido;
    QTest::newRow("empty") << "" << invalido;
    QTest::newRow("unknown code") << etiqueta(2, 4321, 12507) << "Item não encontrado";
    // The item exists but its price is 0, so dividing the label's amount by it can give no
    // quantity.
    QTest::newRow("no unit price") << etiqueta(2, 555, 12507) << "não dá uma quantidade";
    // Here the price is fine and the amount is 0, which would sell a quantity of zero.
    QTest::newRow("no amount") << etiqueta(2, 1234, 0) << "não dá uma quantidade";
}

void TestVendaDialogs::barcodeRefused()
{
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    MessageRecorder boxes;
    VendaCodBarras d;
    auto *campo = child<QLineEdit>(&d, "lineEdit_codbarras");
    campo->setText(codigo);
    // click() runs the slot before it returns, so the checks need no waiting, unlike the Return
    // key in barcodeSale.
    child<QPushButton>(&d, "pushButton_ok")->click();
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.sawText(mensagem), qPrintable(boxes.texts().join(QLatin1Char('|'))));
    QCOMPARE(boxes.titles().value(0), QStringLiteral("Código de Barras"));
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 0);
    // A refused code stays in the field, in contrast to the emptied field after a sale.
    QCOMPARE(campo->text(), codigo);
}

void TestVendaDialogs::barcodeRemove()
{
    MessageRecorder boxes;
    VendaCodBarras d;
    auto *campo = child<QLineEdit>(&d, "lineEdit_codbarras");
    auto *apagar = child<QPushButton>(&d, "pushButton_apagar");
    // Nothing has been clicked in the table yet, so the button must answer with a notice instead
    // of deleting.
    apagar->click();
    QVERIFY(boxes.sawText(QStringLiteral("Selecione um item para apagar")));
    for (int milesimos : {12507, 25000}) {
        campo->setText(etiqueta(2, 1234, milesimos));
        child<QPushButton>(&d, "pushButton_ok")->click();
    }
    // 12.507 and 25.00 add up to 37.507, shown as 37,51.
    QCOMPARE(child<QLabel>(&d, "label_total")->text(), QStringLiteral("R$ 37,51"));
    auto *tabela = child<QTableView>(&d, "tableView_cart");
    // Calls the slot by name in place of a mouse click. Row 0 is the first sale, as the 25,00 left
    // after the removal confirms.
    QMetaObject::invokeMethod(&d, "on_tableView_cart_clicked", Q_ARG(QModelIndex, tabela->model()->index(0, 5)));
    // Drops the notice from the first click, so the count below covers the removal alone and the
    // later sawText() can only match a new notice.
    boxes.clear();
    apagar->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 1);
    QCOMPARE(child<QLabel>(&d, "label_total")->text(), QStringLiteral("R$ 25,00"));
    QCOMPARE(d.totalCarrinho(), Money::fromCents(2500));
    // A second removal needs a new click.
    apagar->click();
    QVERIFY(boxes.sawText(QStringLiteral("Selecione um item para apagar")));
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 1);
}

void TestVendaDialogs::barcodeShowsTheCartItFinds()
{
    // Rows of this user and workstation are shown; another workstation's stay out.
    QVERIFY(QueryUtility::InsertCart(kUser, 11, 2, QString(), money(25.0f), kHost, false));
    // If this row were counted, the total would be 125,00 instead of the 50,00 that comes from 2
    // at 25,00.
    QVERIFY(QueryUtility::InsertCart(kUser, 11, 3, QString(), money(25.0f), QStringLiteral("outro"), false));
    // Built after the inserts because the dialog is expected to load the existing cart on
    // construction, without being shown.
    VendaCodBarras d;
    auto *tabela = child<QTableView>(&d, "tableView_cart");
    QCOMPARE(tabela->model()->rowCount(), 1);
    QCOMPARE(child<QLabel>(&d, "label_total")->text(), QStringLiteral("R$ 50,00"));
    // Columns are addressed by position, so a change to the cart query's column order has to be
    // matched here and in the header checks below.
    for (int c : {0, 1, 2, 3, 8, 10, 11, 12})
        QVERIFY(tabela->isColumnHidden(c));
    QCOMPARE(tabela->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Qtde"));
    QCOMPARE(tabela->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Preço"));
}

void TestVendaDialogs::pageTest()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pagina.pdf"));
    // The printer is handed to the slot already set to write a PDF, so no real printer is needed.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    MessageRecorder boxes; // the sales window's opening notices
    Venda v(nullptr);
    v.on_pushButton_clicked(&printer);
    // A new QPrinter does not start in full page mode, so this shows that the slot changed the
    // caller's printer.
    QVERIFY(printer.fullPage());
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Checks the file signature and a minimum size, not the drawn content. The file can be read
    // here because printing has finished by the time the slot returns.
    QVERIFY(f.read(4) == "%PDF");
    QVERIFY(f.size() > 500);
}

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestVendaDialogs)
#include "tst_vendadialogs.moc"
