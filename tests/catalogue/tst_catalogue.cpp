/*
 * Drives the catalogue dialogs as an operator would: it types into widgets found by object name,
 * presses buttons, then compares the database rows, the recorded message boxes and the written
 * files with what is expected. A few tests call the pure helpers of Catalogo and ArquivoPreco
 * directly. The tables are emptied before every test function and every data row, so a test seeds
 * its own rows, and it does so before SetValues() so that the dialog's lists find them. One
 * database connection and one temporary folder serve the whole run.
 */
#include "app/queryutility.h"
#include "catalogue/arquivopreco.h"
#include "catalogue/catalogo.h"
#include "catalogue/importarpreco.h"
#include "catalogue/percvenda.h"
#include "catalogue/preco.h"
#include "catalogue/produto.h"
#include "catalogue/tamanhounidade.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlError>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::insert;
using TestHelpers::click;
using TestHelpers::readFile;
using TestHelpers::rowWith;
using TestHelpers::selectRows;
using Refuse = TestHelpers::RefuseWrites;

namespace {
// Truncates the file, so a test can reuse a name with other content. The QFile closes when it goes
// out of scope, which flushes the bytes before a dialog opens the file. QVERIFY returns from this
// helper alone: the test is marked failed but its caller carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for its namesake, which then runs once for each row. The private non-slot
// members are not run as tests.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test knows these two names: initTestCase() runs once at the start and init() before each
    // test function and each data row.
    void initTestCase();
    void init();

    void helpers();
    void mgv5Line_data();
    void mgv5Line();
    void csvFieldQuoting();

    void categoriesSaveAndRefuseDeleteWithItems();
    void sizeKeepsItsCodeOnCreate();
    void itemSearchAndDeleteWithPrices();
    void packageUnits();
    void priceRowChecks();
    void typedPriceStoredToTheCent_data();
    void typedPriceStoredToTheCent();
    void badPriceStoresNothing_data();
    void badPriceStoresNothing();
    void badPriceInTheFileRefused_data();
    void badPriceInTheFileRefused();
    void priceRowDeleteIsOneTransaction();
    void exportsMatchGoldenFiles();
    void importPreviewAndCommit();
    void importRollsBackOnBadLine();
    void importRefusesBadPrice();
    void reimportWritesOnlyChangedListedRows();
    void reimportRefusesFileWithBadLine_data();
    void reimportRefusesFileWithBadLine();
    void markupBands();
    void failedSaveKeepsTheForm_data();
    void failedSaveKeepsTheForm();

private:
    void seedCatalogue();
    // Opened once in initTestCase() and shared by the tests, which also use it to read results
    // without going through a dialog.
    TestDatabase m_db;
    // Removed with the test object at the end of the run. Unlike the tables it is not emptied
    // between tests, so a file lasts until another test writes the same name.
    QTemporaryDir m_dir;
};

// A failure here makes Qt Test skip the tests that follow, so a missing database gives one clear
// error instead of a failure in each test.
void TestCatalogue::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

// Tests count whole tables and expect totals such as 1 or 2, so a row left by an earlier test
// would break them. A table that a new test writes to belongs in this list.
void TestCatalogue::init()
{
    QVERIFY(m_db.clear({"tipo", "tamanho", "item", "preco", "estoque", "est_tam", "perc_venda", "cardapio"}));
}

// Two categories, two sizes and one priced item of each pair. The price rows get fixed keys, 10
// for Calabresa in size Grande and 11 for Coca; Cola in size Lata, because the tests name them
// directly. The awkward values are there on purpose: a semicolon and double quotes for the CSV
// export, and 12A as a code that is not a number.
void TestCatalogue::seedCatalogue()
{
    const int pizza = insert("insert into tipo (tipo) values ('Pizza')");
    const int bebida = insert("insert into tipo (tipo) values ('Bebida')");
    const int grande = insert("insert into tamanho (tamanho, codpdv) values ('Grande','G')");
    const int lata = insert("insert into tamanho (tamanho, codpdv) values ('Lata','L')");
    const int calabresa = insert(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean) values "
                                                "(%1,'Calabresa','Calabresa com cebola','255')").arg(pizza));
    const int coca = insert(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean) values "
                                           "(%1,'Coca; Cola','Refrigerante \"gelado\"','255')").arg(bebida));
    insert(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, vendafrac, validade, "
                          "preco_online) values (10,%1,%2,'101',1234.5,1,1,7,40)").arg(calabresa).arg(grande));
    // preco_online is left out here, which is the case the CSV export must write as 0.00.
    insert(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, vendafrac, validade) "
                          "values (11,%1,%2,'12A',0.53,1,0,0)").arg(coca).arg(lata));
}

void TestCatalogue::helpers()
{
    // The days are a bit mask with Monday in the lowest bit: 127 is 1+2+4+8+16+32+64, the whole
    // week, and 64 alone is Sunday.
    QCOMPARE(Catalogo::diasDaSemana(127), QStringLiteral("SEG TER QUA QUI SEX SAB DOM"));
    QCOMPARE(Catalogo::diasDaSemana(64), QStringLiteral("DOM"));
    QVERIFY(Catalogo::vendeNoDia(64, QDate(2026, 12, 20)));  // a Sunday
    QVERIFY(!Catalogo::vendeNoDia(64, QDate(2026, 12, 21)));
    // An empty mask matches no day; it does not mean every day.
    QVERIFY(!Catalogo::vendeNoDia(0, QDate(2026, 12, 21)));
    QVERIFY(Catalogo::grupoCombina(Catalogo::Grupo::Observacao, Catalogo::Mascara::Anexaveis));
    QVERIFY(!Catalogo::grupoCombina(Catalogo::Grupo::Ingredientes, Catalogo::Mascara::Anexaveis));
    QVERIFY(!Catalogo::grupoCombina(Catalogo::Grupo::Ingredientes, Catalogo::Mascara::SemIngredientes));
    // The check box has the opposite sense of the column: ticked stores 0. priceRowChecks() sees
    // the same inversion through the form.
    QCOMPARE(Catalogo::vendafracDoCheckBox(true), 0);
    // An empty result means the price is accepted, otherwise it holds the reason. The first call
    // has no day chosen, the second has a zero price, and the third has both in order.
    QVERIFY(!Catalogo::validaPrecoVenda(0, false, Money::fromCents(1000)).isEmpty());
    QVERIFY(!Catalogo::validaPrecoVenda(127, true, Money()).isEmpty());
    QVERIFY(Catalogo::validaPrecoVenda(127, true, Money::fromCents(500)).isEmpty());
}

void TestCatalogue::mgv5Line_data()
{
    QTest::addColumn<int>("vendafrac");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<double>("preco");
    QTest::addColumn<int>("validade");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("linha");
    // The line is 0100, vendafrac, the code in six digits, the price in centavos in six digits,
    // the validity in three, then the name. Here that is 0100, 1, 000101, 123450, 007, Calabresa.
    QTest::newRow("plain") << 1 << "101" << 1234.5 << 7 << "Calabresa" << "01001000101123450007Calabresa\n";
    // A code that is not a number is written as 000000, and 0.53 becomes 000053.
    QTest::newRow("cents, code not a number") << 0 << "12A" << 0.53 << 0 << "Abc" << "01000000000000053000Abc\n";
    // The six digits of the price are a minimum: 10000.00 is 1000000 centavos and takes seven,
    // which shifts what follows by one place. The name is cut from 30 characters to 25.
    QTest::newRow("long name") << 1 << "7" << 10000.0 << 365 << QString(30, QLatin1Char('x'))
                               << "010010000071000000365" + QString(25, QLatin1Char('x')) + "\n";
}

void TestCatalogue::mgv5Line()
{
    QFETCH(int, vendafrac);
    QFETCH(QString, codigo);
    QFETCH(double, preco);
    QFETCH(int, validade);
    QFETCH(QString, nome);
    QFETCH(QString, linha);
    QCOMPARE(ArquivoPreco::linhaMgv5(vendafrac, codigo, Money::fromDouble(preco), validade, nome), linha);
}

void TestCatalogue::csvFieldQuoting()
{
    // A field is quoted only when it needs it, here for the separator or a quote, and an inner
    // quote is doubled.
    QCOMPARE(ArquivoPreco::campoCsv("Pizza"), QStringLiteral("Pizza"));
    QCOMPARE(ArquivoPreco::campoCsv("a;b"), QStringLiteral("\"a;b\""));
    QCOMPARE(ArquivoPreco::campoCsv("diz \"oi\""), QStringLiteral("\"diz \"\"oi\"\"\""));
    // The code is quoted even when it is plain digits, while the texts beside it follow
    // campoCsv(). Money is written with a dot and two decimals, and a zero second price as 0.00.
    QCOMPARE(ArquivoPreco::linhaPrecoCsv(3, "9", "X", "Y", "T", "S", Money::fromCents(50), Money()),
             QStringLiteral("3;\"9\";X;Y;T;S;0.50;0.00\n"));
}

void TestCatalogue::categoriesSaveAndRefuseDeleteWithItems()
{
    MessageRecorder boxes;
    Produto dialog;
    dialog.SetValues(nullptr);
    child<QLineEdit>(&dialog, "lineEdit_tipo")->setText("Pizza");
    click(&dialog, "pushButton_inserirtipo");
    QCOMPARE(m_db.scalar("select count(*) from tipo where tipo='Pizza'").toInt(), 1);

    // Rename through the list.
    auto *list = child<QListView>(&dialog, "listView_tipo");
    // invokeMethod() finds the slot by its name at run time. Renaming the slot still compiles, but
    // the call then does nothing and the checks below fail.
    QMetaObject::invokeMethod(&dialog, "on_listView_tipo_clicked", Q_ARG(QModelIndex, list->model()->index(0, 0)));
    // The button's text shows that the form is now editing a row. The next press must rename the
    // category, not insert a second one.
    QCOMPARE(child<QPushButton>(&dialog, "pushButton_inserirtipo")->text(), QStringLiteral("Atualizar"));
    child<QLineEdit>(&dialog, "lineEdit_tipo")->setText("Pizzas");
    click(&dialog, "pushButton_inserirtipo");
    QCOMPARE(m_db.scalar("select tipo from tipo").toString(), QStringLiteral("Pizzas"));
    // The combo box of the item form must follow the rename: one entry, with no stale copy of the
    // old name.
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_tipo")->count(), 1);

    // A category with items is not deleted.
    const int id = m_db.scalar("select id_tipo from tipo").toInt();
    insert(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean) values (%1,'M','M','')").arg(id));
    QMetaObject::invokeMethod(&dialog, "on_listView_tipo_clicked", Q_ARG(QModelIndex, list->model()->index(0, 0)));
    click(&dialog, "pushButton_apagartipo");
    QCOMPARE(m_db.scalar("select count(*) from tipo").toInt(), 1);
    QVERIFY(boxes.sawText("item(ns) cadastrado"));

    m_db.clear({"item"});
    boxes.clear();
    // The answer is set before the press because the question is asked while click() is still
    // running. The refusal left the category chosen, so the list is not clicked again.
    boxes.answerSim();
    click(&dialog, "pushButton_apagartipo");
    QCOMPARE(m_db.scalar("select count(*) from tipo").toInt(), 0);
    QVERIFY(boxes.titles().contains("Apagar Tipo"));
}

void TestCatalogue::sizeKeepsItsCodeOnCreate()
{
    MessageRecorder boxes;
    Produto dialog;
    dialog.SetValues(nullptr);
    // The first press, with both fields empty, checks the refusal; the second stores the size and
    // its code together in one insert.
    click(&dialog, "pushButton_instamanho");
    QVERIFY(boxes.sawText("Tamanho não pode ser vazio!"));
    child<QLineEdit>(&dialog, "lineEdit_desctamanho")->setText("Broto");
    child<QLineEdit>(&dialog, "lineEdit_codpdv")->setText("BR");
    click(&dialog, "pushButton_instamanho");
    QCOMPARE(m_db.scalar("select codpdv from tamanho where tamanho='Broto'").toString(), QStringLiteral("BR"));
}

void TestCatalogue::itemSearchAndDeleteWithPrices()
{
    seedCatalogue();
    MessageRecorder boxes;
    Produto dialog;
    dialog.SetValues(nullptr);
    auto *view = child<QTableView>(&dialog, "tableView_itens");
    QCOMPARE(view->model()->rowCount(), 2);

    // The words match in any order and without regard to case: "cola coca" finds "Coca; Cola".
    child<QLineEdit>(&dialog, "lineEdit_procurar")->setText("cola coca");
    dialog.SearchItem();
    QCOMPARE(view->model()->rowCount(), 1);
    child<QLineEdit>(&dialog, "lineEdit_procurar")->setText("Pizza");
    dialog.SearchItem(); // the category matches as a whole text
    QCOMPARE(view->model()->rowCount(), 1);
    // The quote and the dashes must be looked for as plain text. No item contains them, so the
    // list is empty; if they acted as SQL, the condition 1=1 could list items that do not match.
    child<QLineEdit>(&dialog, "lineEdit_procurar")->setText("' or 1=1 -- ");
    dialog.SearchItem();
    QCOMPARE(view->model()->rowCount(), 0);
    child<QLineEdit>(&dialog, "lineEdit_procurar")->clear();
    dialog.SearchItem();
    QCOMPARE(view->model()->rowCount(), 2);

    // A new item with no description takes its name.
    child<QLineEdit>(&dialog, "lineEdit_nomeitem")->setText("Mussarela");
    click(&dialog, "pushButton_novoitem");
    QCOMPARE(m_db.scalar("select item_descricao from item where item_nome='Mussarela'").toString(),
             QStringLiteral("Mussarela"));
    QCOMPARE(m_db.scalar("select cean from item where item_nome='Mussarela'").toString(), QString());

    // Two cells of one row delete that item once, with its price rows.
    const QModelIndex cell = rowWith(view, 1, "Calabresa");
    QVERIFY(cell.isValid());
    view->selectionModel()->select(cell, QItemSelectionModel::Select);
    view->selectionModel()->select(cell.sibling(cell.row(), 2), QItemSelectionModel::Select);
    boxes.answerSim();
    click(&dialog, "pushButton_apagaritem");
    QCOMPARE(m_db.scalar("select count(*) from item where item_nome='Calabresa'").toInt(), 0);
    QCOMPARE(m_db.scalar("select count(*) from preco where id_preco=10").toInt(), 0);
    // The other item's price row must survive, which shows that the delete is bound to the chosen
    // item.
    QCOMPARE(m_db.scalar("select count(*) from preco where id_preco=11").toInt(), 1);
}

void TestCatalogue::packageUnits()
{
    MessageRecorder boxes;
    TamanhoUnidade dialog;
    dialog.SetValues(nullptr);
    child<QLineEdit>(&dialog, "lineEdit_nome")->setText("Caixa");
    // This field takes a decimal dot, not a comma: "1,5" stores nothing and "1.5" is accepted. The
    // price and markup fields do take a comma, so the parsers are not interchangeable.
    child<QLineEdit>(&dialog, "lineEdit_qde")->setText("1,5");
    click(&dialog, "pushButton_ok");
    QCOMPARE(m_db.scalar("select count(*) from est_tam").toInt(), 0);
    child<QLineEdit>(&dialog, "lineEdit_qde")->setText("1.5");
    // Index 1 of the combo box is stored twice, as the number 1 and as its text Kg, and the joined
    // query below checks both.
    child<QComboBox>(&dialog, "comboBox_unid")->setCurrentIndex(1);
    click(&dialog, "pushButton_ok");
    QCOMPARE(m_db.scalar("select concat(nome_unidade,':',qtde_pac,':',unidade,':',unidstr) from est_tam").toString(),
             QStringLiteral("Caixa:1.5:1:Kg"));
    auto *view = child<QTableView>(&dialog, "tableView_unidades");
    // Two cells of the same row are selected, so the delete has to treat them as one unit.
    view->selectionModel()->select(view->model()->index(0, 1), QItemSelectionModel::Select);
    view->selectionModel()->select(view->model()->index(0, 2), QItemSelectionModel::Select);
    boxes.answerSim();
    click(&dialog, "pushButton_apagar");
    QCOMPARE(m_db.scalar("select count(*) from est_tam").toInt(), 0);
}

void TestCatalogue::priceRowChecks()
{
    seedCatalogue();
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    auto *precos = child<QTableView>(&dialog, "tableView_precos");
    QCOMPARE(precos->model()->rowCount(), 2);

    // Loading a price of 1234.50 and saving it again keeps it.
    QMetaObject::invokeMethod(&dialog, "on_tableView_precos_clicked",
                              Q_ARG(QModelIndex, rowWith(precos, Preco::ColCodigo, "101")));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_preco")->text(), QStringLiteral("1.234,50"));
    // The list shows it in the same form.
    auto *delegate = qobject_cast<QStyledItemDelegate *>(precos->itemDelegateForColumn(Preco::ColPrecoTexto));
    QVERIFY(delegate);
    const QModelIndex celula = rowWith(precos, Preco::ColCodigo, "101").siblingAtColumn(Preco::ColPrecoTexto);
    // In the program's locale (main sets Brazilian Portuguese for every view).
    QCOMPARE(delegate->displayText(celula.data(), QLocale(QLocale::Portuguese, QLocale::Brazil)).trimmed(),
             QStringLiteral("1.234,50"));
    // A successful save shows no message, so a box count of zero is the sign of success here and
    // in later tests.
    click(&dialog, "pushButton_inserir");
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_db.scalar("select preco from preco where id_preco=10").toDouble(), 1234.5);

    // An empty price is refused.
    QMetaObject::invokeMethod(&dialog, "on_tableView_precos_clicked",
                              Q_ARG(QModelIndex, rowWith(precos, Preco::ColCodigo, "101")));
    child<QLineEdit>(&dialog, "lineEdit_preco")->clear();
    click(&dialog, "pushButton_inserir");
    QVERIFY(boxes.sawText("Valor inválido"));

    // Moving a row onto a size where its code is taken is refused.
    insert("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) select 12, id_item, "
           "(select id_tamanho from tamanho where tamanho='Lata'), '101', 5, 1 from preco where id_preco=10");
    dialog.AtualizarPrecos();
    boxes.clear();
    // Two rows now carry code 101, so the row is found by its price text, which belongs to row 10
    // alone.
    QMetaObject::invokeMethod(&dialog, "on_tableView_precos_clicked",
                              Q_ARG(QModelIndex, rowWith(precos, Preco::ColPrecoTexto, "1,234.50")));
    child<QLineEdit>(&dialog, "lineEdit_preco")->setText("12,50");
    auto *tamanho = child<QComboBox>(&dialog, "comboBox_tamanhoitem");
    tamanho->setCurrentIndex(tamanho->findText("Lata"));
    click(&dialog, "pushButton_inserir");
    QVERIFY(boxes.sawText("Item com esse ID e tamanho já existente"));
    // The refusal covers the whole row: the 12,50 typed together with the new size is not stored
    // either.
    QCOMPARE(m_db.scalar("select preco from preco where id_preco=10").toDouble(), 1234.5);

    // A new row for a chosen item, with a comma price.
    boxes.clear();
    auto *itens = child<QTableView>(&dialog, "tableView_itens");
    // Clicking an item, rather than a price row, starts a new price row for it, so the save below
    // inserts and leaves row 10 alone.
    QMetaObject::invokeMethod(&dialog, "on_tableView_itens_clicked", Q_ARG(QModelIndex, rowWith(itens, 1, "Calabresa")));
    child<QLineEdit>(&dialog, "lineEdit_id")->setText("102");
    child<QLineEdit>(&dialog, "lineEdit_preco")->setText("39,90");
    child<QCheckBox>(&dialog, "checkBox_vendafrac")->setChecked(true);
    tamanho->setCurrentIndex(tamanho->findText("Grande"));
    click(&dialog, "pushButton_inserir");
    QCOMPARE(boxes.count(), 0);
    // The parts are price, vendafrac and ativo. The ticked box gives vendafrac 0, and a new row
    // starts active.
    QCOMPARE(m_db.scalar("select concat(preco,':',vendafrac,':',ativo) from preco where id='102'").toString(),
             QStringLiteral("39.90:0:1"));
}

void TestCatalogue::typedPriceStoredToTheCent_data()
{
    // The columns are the typed text, the centavos expected in the database, and the text expected
    // when the price is read back.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("lido");
    // The qint64() is required: Qt Test checks the type of each value against its column, and a
    // plain int would stop the run.
    QTest::newRow("33,33") << "33,33" << qint64(3333) << "33,33";
    QTest::newRow("0,10") << "0,10" << qint64(10) << "0,10";
    QTest::newRow("sem centavos") << "1234" << qint64(123400) << "1.234,00";
    QTest::newRow("milhar") << "1.234,50" << qint64(123450) << "1.234,50";
    // A dot groups thousands: "1.500" is one thousand five hundred.
    QTest::newRow("1.500") << "1.500" << qint64(150000) << "1.500,00";
    QTest::newRow("12.345") << "12.345" << qint64(1234500) << "12.345,00";
    QTest::newRow("1.500,00") << "1.500,00" << qint64(150000) << "1.500,00";
    QTest::newRow("1500") << "1500" << qint64(150000) << "1.500,00";
    QTest::newRow("1500,5") << "1500,5" << qint64(150050) << "1.500,50";
    // Zero is a valid price in this editor. An empty field is not, and is refused in
    // badPriceStoresNothing_data().
    QTest::newRow("zero") << "0" << qint64(0) << "0,00";
    // The highest price is itself accepted. The row "um centavo a mais" in the next table tests
    // the first value above it.
    QTest::newRow("o mais caro") << "100.000,00" << qint64(10000000) << "100.000,00";
}

void TestCatalogue::badPriceStoresNothing_data()
{
    QTest::addColumn<QString>("digitado");
    // A fragment that the message must contain, so that each input is refused for its own reason
    // and not by some earlier check.
    QTest::addColumn<QString>("motivo");
    QTest::newRow("negativo") << "-5" << "negativo";
    QTest::newRow("fração de centavo") << "0,001" << "centavo";
    // With a comma the third digit is a fraction of a centavo. With a dot the same digits,
    // "12.345", are twelve thousand and are accepted in the table above.
    QTest::newRow("três casas") << "12,345" << "centavo";
    QTest::newRow("além da coluna") << "99999999999999" << "R$ 100.000,00";
    QTest::newRow("um centavo a mais") << "100.000,01" << "máximo";
    // A dot is taken as a thousands separator when three digits follow. With one digit it could be
    // meant as a decimal point, so the text is refused rather than read as 1,50 or 15.
    QTest::newRow("ponto ambíguo") << "1.5" << "ambíguo";
    QTest::newRow("ponto nos centavos") << "0.1" << "ambíguo";
    QTest::newRow("vazio") << "" << "Nenhum valor";
    QTest::newRow("letras") << "abc" << "não é um valor";
}

// A price the editor cannot store as typed is refused with its reason: the
// row keeps its price, and no new row is made.
void TestCatalogue::badPriceStoresNothing()
{
    QFETCH(QString, digitado);
    QFETCH(QString, motivo);
    seedCatalogue();
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    auto *precos = child<QTableView>(&dialog, "tableView_precos");
    QMetaObject::invokeMethod(&dialog, "on_tableView_precos_clicked",
                              Q_ARG(QModelIndex, rowWith(precos, Preco::ColCodigo, "101")));
    child<QLineEdit>(&dialog, "lineEdit_preco")->setText(digitado);
    click(&dialog, "pushButton_inserir");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Inserir Preço")});
    // value(0) gives an empty string when no box was shown, so the check fails with a message
    // where at(0) would abort the run.
    QVERIFY2(boxes.texts().value(0).startsWith(QStringLiteral("Valor inválido\n")), qPrintable(boxes.texts().value(0)));
    QVERIFY2(boxes.texts().value(0).contains(motivo), qPrintable(boxes.texts().value(0)));
    QCOMPARE(m_db.scalar("select preco from preco where id_preco=10").toString(), QStringLiteral("1234.50"));
    // The typed text stays for the operator to mend.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_preco")->text(), digitado);

    // The second half repeats the entry as a new row. The total must stay at the two seeded rows.
    boxes.clear();
    auto *itens = child<QTableView>(&dialog, "tableView_itens");
    QMetaObject::invokeMethod(&dialog, "on_tableView_itens_clicked", Q_ARG(QModelIndex, rowWith(itens, 1, "Calabresa")));
    child<QLineEdit>(&dialog, "lineEdit_id")->setText("102");
    child<QLineEdit>(&dialog, "lineEdit_preco")->setText(digitado);
    click(&dialog, "pushButton_inserir");
    QVERIFY(boxes.sawText(motivo));
    QCOMPARE(m_db.scalar("select count(*) from preco").toInt(), 2);
}

// The price file is refused whole for a price the editor would refuse.
void TestCatalogue::badPriceInTheFileRefused_data()
{
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("promocao");
    QTest::addColumn<QString>("titulo"); // empty: read
    // The file writes its decimals with a dot, unlike the editor, which takes a comma.
    QTest::newRow("bons") << "12.50" << "0" << QString();
    QTest::newRow("negativo") << "-5" << "0" << "Preço incorreto";
    QTest::newRow("além do máximo") << "100000.01" << "0" << "Preço incorreto";
    QTest::newRow("promoção negativa") << "12.50" << "-1" << "Preço Promo incorreto";
    QTest::newRow("promoção além do máximo") << "12.50" << "99999999999999" << "Preço Promo incorreto";
}

void TestCatalogue::badPriceInTheFileRefused()
{
    QFETCH(QString, preco);
    QFETCH(QString, promocao);
    QFETCH(QString, titulo);
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    const QString file = m_dir.filePath("limites.csv");
    // Twelve fields, with the price in the sixth and the promotional price in the last. The
    // catalogue is not seeded, since these checks concern reading the file and not storing it.
    writeFile(file, QStringLiteral("301;Mussarela;Queijo;Pizza;Grande;%1;0;1;0;0;0;%2\n").arg(preco, promocao).toUtf8());
    dialog.lerCsv(file);
    // lerCsv() only reads and previews. The import button is what tells a good file from a bad
    // one: enabled after the first, disabled after the second.
    if (titulo.isEmpty()) {
        QVERIFY2(boxes.sawText(QStringLiteral("Confira os dados")), qPrintable(boxes.texts().join('|')));
        QVERIFY(child<QPushButton>(&dialog, "pushButton_importar")->isEnabled());
    } else {
        QCOMPARE(boxes.titles(), QStringList{titulo});
        QVERIFY(boxes.sawText(QStringLiteral("linha: 1")));
        QVERIFY(!child<QPushButton>(&dialog, "pushButton_importar")->isEnabled());
    }
}

// A price typed into the price-row editor is stored as those centavos and
// read back, by the data layer and by the editor, as typed.
void TestCatalogue::typedPriceStoredToTheCent()
{
    QFETCH(QString, digitado);
    QFETCH(qint64, centavos);
    QFETCH(QString, lido);
    seedCatalogue();
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    auto *precos = child<QTableView>(&dialog, "tableView_precos");
    QMetaObject::invokeMethod(&dialog, "on_tableView_precos_clicked",
                              Q_ARG(QModelIndex, rowWith(precos, Preco::ColCodigo, "101")));
    child<QLineEdit>(&dialog, "lineEdit_preco")->setText(digitado);
    click(&dialog, "pushButton_inserir");
    QCOMPARE(boxes.count(), 0);
    // Scaling to centavos in SQL gives a whole number to compare, so no floating-point rounding
    // enters the check.
    QCOMPARE(m_db.scalar("select round(preco * 100) from preco where id_preco=10").toLongLong(), centavos);
    const Money preco = QueryUtility::LerPrecobyID(10);
    QCOMPARE(preco.cents(), centavos);
    QCOMPARE(preco.toBr(), lido);
    // The row is looked up again because Qt does not promise that an index stays valid once its
    // model is refreshed.
    QMetaObject::invokeMethod(&dialog, "on_tableView_precos_clicked",
                              Q_ARG(QModelIndex, rowWith(precos, Preco::ColCodigo, "101")));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_preco")->text(), lido);
}

void TestCatalogue::priceRowDeleteIsOneTransaction()
{
    seedCatalogue();
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    auto *precos = child<QTableView>(&dialog, "tableView_precos");
    // Two whole rows are selected and a single Yes must remove both.
    selectRows(precos, Preco::ColCodigo, {"101", "12A"});
    boxes.answer(QMessageBox::Yes);
    click(&dialog, "pushButton_apagar");
    QCOMPARE(m_db.scalar("select count(*) from preco").toInt(), 0);
    QVERIFY(boxes.sawText("Preço apagado com sucesso!"));
}

void TestCatalogue::exportsMatchGoldenFiles()
{
    seedCatalogue();
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    QVERIFY(dialog.exportarPrecoCsv(m_dir.path()));
    QVERIFY(dialog.exportarMgv5(m_dir.path()));
    // The first column is the price row's key, by which reimportWritesOnlyChangedListedRows()
    // later matches an edited copy of this file.
    QCOMPARE(QString::fromUtf8(readFile(m_dir.filePath("preco.csv"))),
             QStringLiteral("10;\"101\";Calabresa;Calabresa com cebola;Pizza;Grande;1234.50;40.00\n"
                            "11;\"12A\";\"Coca; Cola\";\"Refrigerante \"\"gelado\"\"\";Bebida;Lata;0.53;0.00\n"));
    // This file has no separators or quotes. The semicolon in the name is written as it stands,
    // and the code 12A becomes 000000.
    QCOMPARE(QString::fromUtf8(readFile(m_dir.filePath("TXITENS.txt"))),
             QStringLiteral("01001000101123450007Calabresa\n"
                            "01000000000000053000Coca; Cola\n"));
    // A folder that does not exist is reported as one without write permission, and the call
    // returns false.
    QVERIFY(!dialog.exportarPrecoCsv(m_dir.filePath("nao/existe")));
    QVERIFY(boxes.sawText("Você não tem permissão de escrita nessa pasta!"));
}

void TestCatalogue::importPreviewAndCommit()
{
    seedCatalogue();
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    const QString file = m_dir.filePath("import.csv");
    // Each line tries one case: spaces around the price and a CRLF ending; the same item again in
    // another size; a quoted name holding the separator; and an item and size that already have a
    // price.
    writeFile(file, "201;Portuguesa;Ovo e cebola;Pizza;Broto; 25.00 ;5;1;10;2;4;0\r\n"
                    "202;Portuguesa;Ovo e cebola;Pizza;Grande;45.50;5;1;3;1;2;40\n"
                    "203;\"Suco; natural\";Laranja;Sucos;Copo;8;0;1;0;0;0;0\n"
                    "999;Calabresa;x;Pizza;Grande;1;0;1;0;0;0;0\n");
    dialog.lerCsv(file);
    QVERIFY(boxes.sawText("Confira os dados e faça a importação dos dados!"));
    QVERIFY(child<QPushButton>(&dialog, "pushButton_importar")->isEnabled());
    auto *novosTipos = child<QListView>(&dialog, "listView_tipos");
    auto *novosTamanhos = child<QListView>(&dialog, "listView_tamanho");
    // Only names not yet in the catalogue are previewed, each once: the category Sucos, and the
    // sizes Broto and Copo. Pizza and Grande are seeded already.
    QCOMPARE(novosTipos->model()->rowCount(), 1);
    QCOMPARE(novosTamanhos->model()->rowCount(), 2);

    click(&dialog, "pushButton_importar");
    QVERIFY(boxes.sawText("Dados atualizados com sucesso!"));
    QCOMPARE(m_db.scalar("select count(*) from item where item_nome='Portuguesa'").toInt(), 1);
    QCOMPARE(m_db.scalar("select cean from item where item_nome='Portuguesa'").toString(), QStringLiteral("255"));
    QCOMPARE(m_db.scalar("select count(*) from preco where id in ('201','202','203')").toInt(), 3);
    QCOMPARE(m_db.scalar("select concat(e.quant,':',e.qmin,':',e.qopt) from estoque e join preco p on "
                         "p.id_preco=e.id_preco where p.id='201'").toString(), QStringLiteral("10:2:4"));
    QCOMPARE(m_db.scalar("select item_nome from item where item_descricao='Laranja'").toString(),
             QStringLiteral("Suco; natural"));
    // The line whose item and size are priced already changes nothing.
    QCOMPARE(m_db.scalar("select preco from preco where id_preco=10").toDouble(), 1234.5);
    QCOMPARE(m_db.scalar("select count(*) from preco where id='999'").toInt(), 0);
}

void TestCatalogue::importRollsBackOnBadLine()
{
    seedCatalogue();
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    const QString file = m_dir.filePath("bad.csv");
    // The stock row of the second line is refused by the database.
    Refuse refuse(QStringLiteral("estoque"), Refuse::Insert, QStringLiteral("NEW.quant = 666"));
    QVERIFY(refuse.ok());
    writeFile(file, "301;Nova;N;Lanches;Unico;10;0;1;0;0;0;0\n"
                    "302;Outra;O;Lanches;Unico;10;0;1;666;0;0;0\n");
    // Reading succeeds, because the file itself is well formed. The error comes from the database
    // during the import.
    dialog.lerCsv(file);
    click(&dialog, "pushButton_importar");
    QVERIFY(boxes.sawText("Erro linha: 2"));
    // The first line had already created its category, size, item and price. The import must undo
    // these too, or a corrected file would meet half of its own rows.
    QCOMPARE(m_db.scalar("select count(*) from tipo where tipo='Lanches'").toInt(), 0);
    QCOMPARE(m_db.scalar("select count(*) from tamanho where tamanho='Unico'").toInt(), 0);
    QCOMPARE(m_db.scalar("select count(*) from item where item_nome='Nova'").toInt(), 0);
    QCOMPARE(m_db.scalar("select count(*) from preco where id='301'").toInt(), 0);
}

void TestCatalogue::importRefusesBadPrice()
{
    MessageRecorder boxes;
    Preco dialog;
    dialog.SetValues(nullptr);
    const QString file = m_dir.filePath("header.csv");
    writeFile(file, "ID;Item;Desc;Tipo;Tam;Preco;Val;Frac;Q;Min;Ot;Promo\n1;A;A;T;S;12,50;0;1;0;0;0;0\n");
    dialog.lerCsv(file);
    QVERIFY(boxes.sawText("Erro de Preço na linha: 1"));
    QVERIFY(!child<QPushButton>(&dialog, "pushButton_importar")->isEnabled());
    boxes.clear();
    // One field short: the message names the expected 12 and the 11 found.
    writeFile(file, "1;A;A;T;S;1;0;1;0;0;0\n");
    dialog.lerCsv(file);
    QVERIFY(boxes.sawText("Número de colunas incorreto (12)! 11"));
}

void TestCatalogue::reimportWritesOnlyChangedListedRows()
{
    seedCatalogue();
    // A third row, with the same item and size as row 11 but its own code, which the file will
    // carry back unchanged.
    insert("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) select 13, id_item, id_tamanho, '55', "
           "9, 1 from preco where id_preco=11");
    MessageRecorder boxes;
    Preco editor;
    editor.SetValues(nullptr);
    QVERIFY(editor.exportarPrecoCsv(m_dir.path()));
    // Edit the exported file as a spreadsheet would.
    QString text = QString::fromUtf8(readFile(m_dir.filePath("preco.csv")));
    text.replace("11;\"12A\";", "11;\"12B\";");       // code only
    text.replace(";1234.50;40.00", ";99,90;40.00");    // price with a comma
    text.replace("13;\"55\";", "13;\"55\";");          // unchanged
    text += "999;\"1\";X;X;X;X;1.00;0\n";             // not listed
    text += "999;\"1\";X;X;X;X;abc;0\n";              // not listed: its bad price harms nothing
    writeFile(m_dir.filePath("editado.csv"), text.toUtf8());

    ImportarPreco dialog;
    auto *lista = editor.findChild<QTableView *>("tableView_precos");
    // The editor's view shows a sorting proxy. The import dialog is handed the query model beneath
    // it, and the rows of that model are the ones that count as listed.
    dialog.SetValues(nullptr, qobject_cast<QSqlQueryModel *>(
                                  qobject_cast<QSortFilterProxyModel *>(lista->model())->sourceModel()));
    dialog.lerArquivo(m_dir.filePath("editado.csv"));
    boxes.answerSim();
    QMetaObject::invokeMethod(&dialog, "on_pushButton_importarcsv_clicked");
    // Two changes: the price of row 10 and the code of row 11. Row 13 matches what is stored, and
    // the two lines with key 999 are passed over.
    QCOMPARE(dialog.NumAlteracoes(), 2);
    QCOMPARE(m_db.scalar("select concat(id,':',preco) from preco where id_preco=10").toString(), QStringLiteral("101:99.90"));
    QCOMPARE(m_db.scalar("select concat(id,':',preco) from preco where id_preco=11").toString(), QStringLiteral("12B:0.53"));
    QCOMPARE(m_db.scalar("select concat(id,':',preco) from preco where id_preco=13").toString(), QStringLiteral("55:9.00"));
}

void TestCatalogue::reimportRefusesFileWithBadLine_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<QString>("line");
    QTest::newRow("not a number") << QByteArray("10;\"101\";x;x;x;x;abc;0\n") << QStringLiteral("3");
    // The price editor accepts 1.234,50, but this file does not: a comma may mark the decimals,
    // with no thousands dot beside it.
    QTest::newRow("thousands separator") << QByteArray("10;\"101\";x;x;x;x;1.234,50;0\n") << QStringLiteral("3");
    QTest::newRow("empty price") << QByteArray("10;\"101\";x;x;x;x;;0\n") << QStringLiteral("3");
    // Seven fields: the price is readable, but the last column is missing, as in a file cut off
    // while being written.
    QTest::newRow("cut short") << QByteArray("10;\"101\";x;x;x;x;5,00\n") << QStringLiteral("3");
}

// One bad line refuses the whole file: the good line before it changes
// nothing either, and the editor is told that nothing was changed.
void TestCatalogue::reimportRefusesFileWithBadLine()
{
    QFETCH(QByteArray, bad);
    QFETCH(QString, line);
    seedCatalogue();
    MessageRecorder boxes;
    Preco editor;
    editor.SetValues(nullptr);
    // The good line gives row 11 a new code and a new price, so even a partly applied file would
    // show in the comparison at the end.
    writeFile(m_dir.filePath("ruim.csv"),
              QByteArray("Índice BD;ID;Item;Descrição;Tipo;Tamanho;Preço;Preço iFood\n"
                         "11;\"12B\";x;x;x;x;7,00;0\n")
                  + bad);
    ImportarPreco dialog;
    auto *lista = editor.findChild<QTableView *>("tableView_precos");
    dialog.SetValues(nullptr, qobject_cast<QSqlQueryModel *>(
                                  qobject_cast<QSortFilterProxyModel *>(lista->model())->sourceModel()));
    dialog.lerArquivo(m_dir.filePath("ruim.csv"));
    // Taken after the file is read and before the button is pressed, so the comparison covers what
    // the import itself does.
    const QString antes10 = m_db.scalar("select concat(id,':',preco) from preco where id_preco=10").toString();
    const QString antes11 = m_db.scalar("select concat(id,':',preco) from preco where id_preco=11").toString();
    boxes.answerSim();
    QMetaObject::invokeMethod(&dialog, "on_pushButton_importarcsv_clicked");
    QCOMPARE(dialog.NumAlteracoes(), 0);
    QVERIFY(boxes.sawText(QStringLiteral("linha(s) %1").arg(line)));
    QVERIFY(boxes.sawText("Nenhum preço foi alterado"));
    QCOMPARE(m_db.scalar("select concat(id,':',preco) from preco where id_preco=10").toString(), antes10);
    QCOMPARE(m_db.scalar("select concat(id,':',preco) from preco where id_preco=11").toString(), antes11);
}

void TestCatalogue::markupBands()
{
    MessageRecorder boxes;
    PercVenda dialog;
    auto *faixa = child<QLineEdit>(&dialog, "lineEdit_faixa");
    auto *perc = child<QLineEdit>(&dialog, "lineEdit_perc");
    // The name is checked first: with a valid percentage and no name, the message is about the
    // name. Text such as 1.2.3 then fails as a value.
    perc->setText("10");
    click(&dialog, "pushButton_ok");
    QVERIFY(boxes.sawText("Favor digitar um nome para essa faixa!"));
    faixa->setText("Alta");
    perc->setText("1.2.3");
    click(&dialog, "pushButton_ok");
    QVERIFY(boxes.sawText("Favor digitar um valor para essa faixa!"));
    perc->setText("12,5");
    click(&dialog, "pushButton_ok");
    faixa->setText("Baixa");
    // A negative percentage is allowed, so a band can also lower a price.
    perc->setText("-3");
    click(&dialog, "pushButton_ok");
    auto *view = child<QTableView>(&dialog, "tableView_faixas");
    QCOMPARE(view->model()->rowCount(), 2);
    // Baixa was saved second and comes after Alta in the alphabet, yet it is expected in row 0.
    // The list follows neither the order of saving nor the names.
    QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("Baixa"));
    QCOMPARE(view->model()->index(1, 2).data().toDouble(), 12.5);
    // Row 1 is Alta. The name is not typed again, so the click must fill it in, and the save must
    // update the band and leave the count at two.
    QMetaObject::invokeMethod(&dialog, "on_tableView_faixas_clicked", Q_ARG(QModelIndex, view->model()->index(1, 1)));
    perc->setText("20");
    click(&dialog, "pushButton_ok");
    QCOMPARE(m_db.scalar("select percentual from perc_venda where nomefaixa='Alta'").toDouble(), 20.0);
    QCOMPARE(m_db.scalar("select count(*) from perc_venda").toInt(), 2);
}

void TestCatalogue::failedSaveKeepsTheForm_data()
{
    // Each row names the dialog, the table whose inserts are refused, the fields to fill as pairs
    // of object name and text, the button to press, and the exact message expected.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields"); // object name, text, ...
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("category") << "Produto" << "tipo" << QStringList{"lineEdit_tipo", "Massas"}
                              << "pushButton_inserirtipo" << "Erro ao gravar o tipo!";
    QTest::newRow("size") << "Produto" << "tamanho"
                          << QStringList{"lineEdit_desctamanho", "Broto", "lineEdit_codpdv", "BR"}
                          << "pushButton_instamanho" << "Erro ao gravar o tamanho!";
    QTest::newRow("item") << "Produto" << "item"
                          << QStringList{"lineEdit_nomeitem", "Mussarela", "lineEdit_descricaoitem", "Queijo"}
                          << "pushButton_novoitem" << "Erro ao gravar o item!";
    QTest::newRow("package unit") << "TamanhoUnidade" << "est_tam"
                                  << QStringList{"lineEdit_nome", "Caixa", "lineEdit_qde", "2"} << "pushButton_ok"
                                  << "Erro ao gravar a unidade!";
    QTest::newRow("markup band") << "PercVenda" << "perc_venda"
                                 << QStringList{"lineEdit_faixa", "Alta", "lineEdit_perc", "10"} << "pushButton_ok"
                                 << "Erro ao gravar a faixa!";
}

void TestCatalogue::failedSaveKeepsTheForm()
{
    QFETCH(QString, screen);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QString, button);
    QFETCH(QString, message);
    insert("insert into tipo (tipo) values ('Pizza')"); // the item form needs a category to choose
    // Held as a QDialog so that one body serves the three screens. The typed pointer is needed
    // just long enough to call SetValues(), and ownership then passes to the unique_ptr.
    std::unique_ptr<QDialog> dialog;
    if (screen == "Produto") {
        auto *d = new Produto;
        d->SetValues(nullptr);
        dialog.reset(d);
    } else if (screen == "TamanhoUnidade") {
        auto *d = new TamanhoUnidade;
        d->SetValues(nullptr);
        dialog.reset(d);
    } else {
        dialog.reset(new PercVenda);
    }
    MessageRecorder boxes;
    const QString count = QStringLiteral("select count(*) from %1").arg(table);
    // Measured rather than taken as zero, because the table tipo already holds the category
    // inserted above.
    const int before = m_db.scalar(count).toInt();
    {
        // The inner block sets how long the refusal lasts: the first press falls inside it, and
        // the table takes inserts again once it closes.
        Refuse refuse(table, Refuse::Insert);
        QVERIFY(refuse.ok());
        // The fields go in pairs, and i + 1 < size stops before a name that has no text.
        for (int i = 0; i + 1 < fields.size(); i += 2)
            child<QLineEdit>(dialog.get(), qPrintable(fields.at(i)))->setText(fields.at(i + 1));
        click(dialog.get(), qPrintable(button));
    }
    // The whole list is compared, so a second box or a success message after the failure would be
    // caught as well.
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.messages().value(0).icon, QMessageBox::Critical);
    QCOMPARE(m_db.scalar(count).toInt(), before);
    // What was typed is still there: the next press stores it.
    for (int i = 0; i + 1 < fields.size(); i += 2)
        QCOMPARE(child<QLineEdit>(dialog.get(), qPrintable(fields.at(i)))->text(), fields.at(i + 1));
    click(dialog.get(), qPrintable(button));
    QCOMPARE(m_db.scalar(count).toInt(), before + 1);
    // Still the one error box from the first press: the successful save adds none.
    QCOMPARE(boxes.texts().size(), 1);
}

// Supplies main() with the QApplication that widgets need. The .moc include has to follow because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
