/*
 * Drives the payment dialogs of the checkout through their own widgets, looked up by object name,
 * then checks the rows stored in the database, the values the dialogs hand back and the messages
 * they raise. QtTest calls init() ahead of each test, which empties the listed tables and resets
 * the shop globals and the clock, so a test has to write the rows and settings it relies on.
 * Message boxes are collected by a MessageRecorder and file choices are supplied by a FileAnswer.
 * Where a dialog is run with exec(), the action that ends it is registered through whenModal
 * beforehand, because exec() does not return until the dialog closes.
 */
#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "checkout/adiantamento.h"
#include "checkout/devolucao.h"
#include "checkout/dividirpagamento.h"
#include "checkout/escolhebandeira.h"
#include "checkout/modopag.h"
#include "checkout/parcelas.h"
#include "checkout/retirartamref.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::chooseData;
using TestHelpers::typeFresh;

namespace {
// The widget is named by a string, so renaming a button in a form still compiles here and shows up
// only when the test runs.
QPushButton *button(QObject *parent, const char *name) { return child<QPushButton>(parent, name); }

// Stands in for a mouse click without needing the view on screen: the row is made current, then
// the clicked signal is raised by name. The default column is 1 because the brand tables hide
// column 0; the calls on the one-column mode lists pass 0.
void clickRow(QAbstractItemView *view, int row, int column = 1)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    // The signal is found by its name at run time. A misspelt name or a wrong argument type would
    // only make invokeMethod return false with a warning, and the test would go on as if nobody
    // had clicked. Receivers in the same thread have run by the time this returns.
    QMetaObject::invokeMethod(view, "clicked", Q_ARG(QModelIndex, index));
}

// Unlike clickRow, this leaves the current index alone, so a handler learns the row from the
// signal's argument and not from the view.
void doubleClickRow(QAbstractItemView *view, int row, int column = 0)
{
    const QModelIndex index = view->model()->index(row, column);
    QMetaObject::invokeMethod(view, "doubleClicked", Q_ARG(QModelIndex, index));
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot with a _data partner
// once for each of its rows. A new test has to be declared in that section to run at all; helpers
// belong under private, where QtTest does not call them.
class TestPayModes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // payment modes
    void modeSaveRefused_data();
    void modeSaveRefused();
    void modeInsertAndUpdate();
    void modesLimitOfSixteen();
    void modesMoveBetweenLists();

    // card brands
    void brandTagList();
    void brandSaveLoadAndStatus();
    void brandSaveRefused();
    void brandKeepsImportedCode();
    void brandDelete();

    // card brand file
    void brandFileRead();
    void brandFileImportAllOrNothing();
    void brandFileNothingToImport();

    // brand chooser
    void brandChooser();

    // split payment
    void splitSingleModeWholeAmount();
    void splitThreeWays();
    void splitRefusals();
    void splitRemoveRow();
    void splitFrameCloseHandsBackNothing();
    void splitPerPerson();

    // instalment plan
    void instalmentPlan_data();
    void instalmentPlan();
    void instalmentTypedDownPayment();
    void instalmentInvalidDownPaymentRefused_data();
    void instalmentInvalidDownPaymentRefused();
    void instalmentOneWithDownPaymentRefused();
    void instalmentNoMaximumSetting();
    void instalmentCancel();

    // returns
    void returnWritesOrderLineAndStock();
    void returnCreatesStockRow();
    void returnRefusals();
    void returnStockFailureWritesNothing();
    void returnSearchBySizeAndText();

    // size withdrawal
    void cutField_data();
    void cutField();
    void withdrawalDialog();

    void advanceForm();

private:
    // Writes the goods for the return tests. Menu entry ids are the price id plus 10, so code C02
    // is price 2 and entry 12. Two of the shirts must stay out of a search: C03 has ativo 0, and
    // C04 has diasemana 123, which is 127 less 4, the bit of the Wednesday set in init(). All five
    // entries hang on menu 1, which leaves menu 2 empty.
    void loadCatalogue();
    // The table name is pasted straight into the statement, so pass only literal names. An absent
    // result also turns into 0 through toInt().
    int count(const QString &table) { return m_db.scalar("select count(*) from " + table).toInt(); }

    // One connection serves the whole run: initTestCase() opens it, init() empties its tables, and
    // the tests use it both to seed rows and to look at what a dialog stored.
    TestDatabase m_db;
    // Holds the brand files the import tests write. The directory goes away with this object, so
    // the files need no clean-up of their own.
    QTemporaryDir m_dir;
};

// Runs once, before the first test. If a check fails here QtTest runs none of the tests, which is
// wanted, since all of them lean on the database set up by this slot.
void TestPayModes::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

// Runs before each test and each data row, and puts back what an earlier one may have changed,
// including after a failure that left its test halfway.
void TestPayModes::init()
{
    // A test that writes to a table not named here leaves its rows to the tests after it, so add
    // the table to the list. config is on it, which is why the instalment tests write setting 13
    // again each time.
    QVERIFY(m_db.clear({"modo_pag", "bandeira_cartaocredito", "config", "pedido", "pedido_detalhe", "estoque",
                        "cardapio", "preco", "item", "tipo", "tamanho", "menu"}));
    // brandKeepsImportedCode leaves this global at 1, which hides the code column of the brand
    // table; the other brand tests count on 0.
    tipoloja = 0;
    // These three identify who is at the till. The expected strings further down contain them: the
    // split payment hands back 7 for its rows, and the order written by a return carries caixa1, 7
    // and Balcão 1.
    user_id = 7;
    user_logado = QStringLiteral("caixa1");
    nickname = QStringLiteral("Balcão 1");
    // The weekday decides which goods a return search finds, and the set time lets the tests
    // compare stored times with Clock::epoch() exactly. Moving the date to another weekday breaks
    // the search tests.
    Clock::set(QDateTime(QDate(2026, 12, 16), QTime(14, 30))); // a Wednesday
}

// ---- payment modes -------------------------------------------------------------

void TestPayModes::modeSaveRefused_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Each row breaks one rule and keeps the other: the first has a name but no kind, the second
    // has kind 2 but no name. So the message shown can only come from the rule under test.
    QTest::newRow("no kind") << 0 << "Pix" << "Selecione modo de pagamento";
    QTest::newRow("empty name") << 2 << "" << "Descrição de modo vazia";
}

void TestPayModes::modeSaveRefused()
{
    QFETCH(int, mask);
    QFETCH(QString, name);
    QFETCH(QString, message);
    MessageRecorder messages;
    ModoPag d(nullptr);
    // The kind is found by the data behind the entry, not by its position. findData gives -1 when
    // no entry holds the mask, and setting -1 leaves the combo with nothing chosen.
    child<QComboBox>(&d, "comboBox_modo")->setCurrentIndex(child<QComboBox>(&d, "comboBox_modo")->findData(mask));
    child<QLineEdit>(&d, "lineEdit_descricao")->setText(name);
    button(&d, "pushButton_novo")->click();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.titles(), QStringList{"Erro!"});
    QCOMPARE(count("modo_pag"), 0);
    // A refusal must leave the typed name in place, so the user corrects the entry instead of
    // starting again.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_descricao")->text(), name);
}

// The same button inserts or updates, depending on whether a mode is loaded. The test goes through
// an insert, then loads a second row, has its update refused, corrects it and saves it.
void TestPayModes::modeInsertAndUpdate()
{
    MessageRecorder messages;
    ModoPag d(nullptr);
    auto *combo = child<QComboBox>(&d, "comboBox_modo");
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->itemText(4), QStringLiteral("Fiado"));
    // The data behind the entries are bit values, not running numbers: the tests here use 1, 2, 4
    // and 64. The fifth entry therefore holds 64 and not 4.
    QCOMPARE(combo->itemData(4).toInt(), 64);

    combo->setCurrentIndex(combo->findData(2));
    child<QLineEdit>(&d, "lineEdit_descricao")->setText(QStringLiteral("Cartão Débito"));
    child<QLineEdit>(&d, "lineEdit_posicao")->setText(QStringLiteral("2.5")); // not whole: stored as 0
    button(&d, "pushButton_novo")->click();
    QVERIFY(messages.texts().isEmpty());
    // Read in order: name, position, mask, active. The position 2.5 became 0, and a new mode
    // starts active. concat gives NULL as soon as one part is NULL, so a column left unset would
    // fail the comparison too.
    QCOMPARE(m_db.scalar("select concat(modo_pagamento,'|',ordem,'|',mask,'|',ativo) from modo_pag").toString(),
             QStringLiteral("Cartão Débito|0|2|1"));
    auto *ativos = child<QListView>(&d, "listView_modopagativo");
    QCOMPARE(ativos->model()->rowCount(), 1);
    // The emptied field shows that the save went through and the editor is ready for the next
    // mode; a refused save keeps the text, as modeSaveRefused checks.
    QVERIFY(child<QLineEdit>(&d, "lineEdit_descricao")->text().isEmpty());

    // A mode whose bit is not one of the four kinds loads with no kind chosen.
    QVERIFY(m_db.exec("insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('Online', 5, 32, 1)"));
    // The row above was inserted without the dialog's knowledge, so its lists have to be read
    // again before the row can be clicked.
    d.ShowModosPag();
    // Row 0 is Cartão Débito with position 0, row 1 the Online mode with position 5.
    clickRow(ativos, 1, 0);
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_descricao")->text(), QStringLiteral("Online"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_posicao")->text(), QStringLiteral("5"));
    // Mask 32 matches no entry. The combo must show that with -1 instead of falling back to an
    // entry that would give the mode a wrong kind on the next save.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(button(&d, "pushButton_novo")->text(), QStringLiteral("Atualizar"));
    button(&d, "pushButton_novo")->click();
    QCOMPARE(messages.texts(), QStringList{"Selecione modo de pagamento"});

    // The row is still loaded after the refusal, so choosing a kind is enough to save it. The
    // count stays at 2, which proves an update and not a second insert, and position 5 finds the
    // changed row.
    combo->setCurrentIndex(combo->findData(1));
    child<QLineEdit>(&d, "lineEdit_descricao")->setText(QStringLiteral("Dinheiro"));
    button(&d, "pushButton_novo")->click();
    QCOMPARE(count("modo_pag"), 2);
    QCOMPARE(m_db.scalar("select concat(modo_pagamento,'|',ordem,'|',mask) from modo_pag where ordem=5").toString(),
             QStringLiteral("Dinheiro|5|1"));
}

// Two guards hold the limit: the button is switched off once the table is full, and the save
// itself refuses a 17th row. The second is needed because loading and then clearing a mode leaves
// the button enabled.
void TestPayModes::modesLimitOfSixteen()
{
    MessageRecorder messages;
    // Positions 0, 3, 6, 9 and 12 are written inactive and the other ten active. The limit is on
    // the whole table, so a count of the active list alone would miss it. arg() fills both places
    // marked %1 with the same number.
    for (int i = 0; i < 15; ++i)
        QVERIFY(m_db.exec(QStringLiteral("insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('M%1', %1, 1, %2)")
                              .arg(i)
                              .arg(i % 3 ? 1 : 0)));
    ModoPag d(nullptr);
    auto *novo = button(&d, "pushButton_novo");
    auto *combo = child<QComboBox>(&d, "comboBox_modo");
    // With 15 rows there is room for one more, so the button still has to be on.
    QVERIFY(novo->isEnabled());

    // The 16th row is accepted and switches "Novo" off.
    combo->setCurrentIndex(combo->findData(4));
    child<QLineEdit>(&d, "lineEdit_descricao")->setText(QStringLiteral("Cheque"));
    novo->click();
    QCOMPARE(count("modo_pag"), 16);
    QVERIFY(!novo->isEnabled());
    QCOMPARE(novo->text(), QStringLiteral("Novo"));

    // Loading a mode still allows its update...
    clickRow(child<QListView>(&d, "listView_modopagativo"), 0, 0);
    // An update adds no row, so a full table must not stand in its way.
    QVERIFY(novo->isEnabled());
    QCOMPARE(novo->text(), QStringLiteral("Atualizar"));

    // ...but "Limpar" then leaves the button enabled: the insert is refused.
    button(&d, "pushButton_novo_2")->click();
    // This pins the state that makes the second guard necessary: nothing is loaded, the table
    // holds 16 rows, and the button can still be clicked.
    QVERIFY(novo->isEnabled());
    combo->setCurrentIndex(combo->findData(1));
    child<QLineEdit>(&d, "lineEdit_descricao")->setText(QStringLiteral("Décimo sétimo"));
    novo->click();
    QCOMPARE(count("modo_pag"), 16);
    QCOMPARE(messages.titles(), QStringList{"Erro!"});
    // The wording is left open; the message only has to name the limit.
    QVERIFY(messages.texts().value(0).contains(QStringLiteral("16")));

    // A dialog opened on a full table starts with "Novo" off.
    ModoPag again(nullptr);
    // The limit is checked when the dialog is built as well, not just after a save.
    QVERIFY(!button(&again, "pushButton_novo")->isEnabled());
}

// Inactive modes keep their row and merely change ativo, which moves them from one list to the
// other. Both lists must be read again after a move, since the row counts are checked straight
// after the click.
void TestPayModes::modesMoveBetweenLists()
{
    MessageRecorder messages;
    QVERIFY(m_db.exec("insert into modo_pag (modo_pagamento, ordem, mask, ativo) values"
                      " ('Dinheiro', 1, 1, 1), ('Cartão', 2, 2, 1), ('Cheque', 3, 4, 0)"));
    ModoPag d(nullptr);
    auto *ativos = child<QListView>(&d, "listView_modopagativo");
    auto *inativos = child<QListView>(&d, "listView_modopaginativo");
    QCOMPARE(ativos->model()->rowCount(), 2);
    QCOMPARE(inativos->model()->rowCount(), 1);

    // The move works on the selection, so the test sets that directly and leaves the current index
    // alone. Row 1 is Cartão, with position 2.
    ativos->selectionModel()->select(ativos->model()->index(1, 0), QItemSelectionModel::Select);
    button(&d, "pushButton_inativar")->click();
    QCOMPARE(m_db.scalar("select ativo from modo_pag where modo_pagamento='Cartão'").toInt(), 0);
    QCOMPARE(ativos->model()->rowCount(), 1);
    QCOMPARE(inativos->model()->rowCount(), 2);

    // Nothing selected: nothing written.
    button(&d, "pushButton_ativar")->click();
    QCOMPARE(inativos->model()->rowCount(), 2);

    // The inactive list now holds Cartão (2) and Cheque (3), so row 1 is Cheque. Had the list put
    // the newcomer last, Cartão would be moved here and the next check would fail.
    inativos->selectionModel()->select(inativos->model()->index(1, 0), QItemSelectionModel::Select);
    button(&d, "pushButton_ativar")->click();
    QCOMPARE(m_db.scalar("select ativo from modo_pag where modo_pagamento='Cheque'").toInt(), 1);
    // Cheque lands after Dinheiro, the only mode left in the active list.
    QCOMPARE(ativos->model()->index(1, 0).data().toString(), QStringLiteral("Cheque"));
    QVERIFY(messages.texts().isEmpty());
}

// ---- card brands ------------------------------------------------------------------

void TestPayModes::brandTagList()
{
    // The codes behind these entries are what a saved brand stores in codigo, so both the codes
    // and the order of equal ones matter to brands already saved.
    ModoPag d(nullptr);
    auto *tags = child<QComboBox>(&d, "comboBox_tagifood");
    // 80 tags plus the heading "Tag" at index 0.
    QCOMPARE(tags->count(), 81);
    QCOMPARE(tags->itemText(0), QStringLiteral("Tag"));
    QCOMPARE(tags->itemData(0).toString(), QStringLiteral(""));
    QCOMPARE(tags->itemData(1).toString(), QStringLiteral("PIX"));
    // PIX is in the list twice, at 1 and at 80. findData returns the first match, so a stored PIX
    // brand loads as entry 1; the next line fixes that.
    QCOMPARE(tags->itemData(80).toString(), QStringLiteral("PIX"));
    QCOMPARE(tags->findData(QStringLiteral("PIX")), 1);
    // The remaining tags are looked up by code, so these checks do not depend on where in the list
    // a tag stands.
    QCOMPARE(tags->itemText(tags->findData(QStringLiteral("DIN"))), QStringLiteral("DINHEIRO"));
    QCOMPARE(tags->itemText(tags->findData(QStringLiteral("BON"))), QStringLiteral("DESCONTO"));
    QCOMPARE(tags->itemText(tags->findData(QStringLiteral("GER_CT"))),
             QStringLiteral("TERMINAL BANCARIA - PAGO CONTRA ENTREGA"));
    QCOMPARE(tags->itemText(tags->findData(QStringLiteral("IFOOD_ONLINE"))), QStringLiteral("IFOOD ONLINE"));
    QCOMPARE(child<QTableView>(&d, "tableView_flag_dis")->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Bandeira Inativa"));
}

// Follows one brand through its life: saved, loaded, changed, made inactive and active again. Each
// step relies on the row left by the one before, so the steps cannot be reordered.
void TestPayModes::brandSaveLoadAndStatus()
{
    MessageRecorder messages;
    ModoPag d(nullptr);
    auto *tags = child<QComboBox>(&d, "comboBox_tagifood");
    auto *ativos = child<QTableView>(&d, "tableView_flag_en");
    auto *inativos = child<QTableView>(&d, "tableView_flag_dis");

    child<QLineEdit>(&d, "lineEdit_flag")->setText(QStringLiteral("Visa"));
    child<QLineEdit>(&d, "lineEdit_flag_pos")->setText(QStringLiteral("4"));
    tags->setCurrentIndex(tags->findData(QStringLiteral("VIS")));
    // The number is typed first, and the button then takes it over and shows it as its caption
    // with two decimals: 2.5 becomes 2.50.
    typeFresh(QStringLiteral("2.5"));
    button(&d, "pushButton_taxa")->click();
    QCOMPARE(button(&d, "pushButton_taxa")->text(), QStringLiteral("2.50"));
    button(&d, "pushButton_flagok")->click();
    // In order: name, active, position, tag code, fee. The fee stored is the one shown on the
    // button, and a new brand starts active.
    QCOMPARE(m_db.scalar("select concat(nomebandeira,'|',ativo,'|',posicao,'|',codigo,'|',taxa) from bandeira_cartaocredito")
                 .toString(),
             QStringLiteral("Visa|1|4|VIS|2.50"));
    // Saved: the editor is cleared and the table shows the brand.
    QCOMPARE(button(&d, "pushButton_taxa")->text(), QStringLiteral("[%]"));
    QCOMPARE(tags->currentIndex(), 0);
    QCOMPARE(ativos->model()->rowCount(), 1);
    QVERIFY(ativos->isColumnHidden(0));
    // Column 4 is visible because init() sets tipoloja to 0; brandKeepsImportedCode covers the
    // other value.
    QVERIFY(!ativos->isColumnHidden(4));

    // Load it, change it.
    clickRow(ativos, 0);
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_flag")->text(), QStringLiteral("Visa"));
    // Loading finds the stored code VIS again among the entry data, so the tag survives a save
    // that does not touch it.
    QCOMPARE(tags->currentData().toString(), QStringLiteral("VIS"));
    QCOMPARE(button(&d, "pushButton_taxa")->text(), QStringLiteral("2.50"));
    child<QLineEdit>(&d, "lineEdit_flag")->setText(QStringLiteral("Visa Crédito"));
    tags->setCurrentIndex(0); // "Tag": no code
    button(&d, "pushButton_flagok")->click();
    QCOMPARE(count("bandeira_cartaocredito"), 1);
    // Choosing the heading clears the stored code on purpose. That differs from a combo at -1,
    // where the code on the row has to be kept, as brandKeepsImportedCode shows.
    QCOMPARE(m_db.scalar("select concat(nomebandeira,'|',codigo) from bandeira_cartaocredito").toString(),
             QStringLiteral("Visa Crédito|"));

    // Deactivate the loaded brand, then activate the chosen inactive one.
    clickRow(ativos, 0);
    button(&d, "pushButton_disflag")->click();
    QCOMPARE(m_db.scalar("select ativo from bandeira_cartaocredito").toInt(), 0);
    QCOMPARE(ativos->model()->rowCount(), 0);
    QCOMPARE(inativos->model()->rowCount(), 1);
    button(&d, "pushButton_enflag")->click(); // none chosen yet: nothing
    QCOMPARE(m_db.scalar("select ativo from bandeira_cartaocredito").toInt(), 0);
    // The inactive table has a choice of its own: the brand just switched off does not count as
    // chosen there until its row is clicked.
    clickRow(inativos, 0);
    button(&d, "pushButton_enflag")->click();
    QCOMPARE(m_db.scalar("select ativo from bandeira_cartaocredito").toInt(), 1);
    QCOMPARE(ativos->model()->rowCount(), 1);
    QVERIFY(messages.texts().isEmpty());
}

// A brand without a name, or one the server refuses, says so and keeps
// what was typed; nothing is stored.
void TestPayModes::brandSaveRefused()
{
    MessageRecorder messages;
    ModoPag d(nullptr);
    // Blanks alone count as an empty name, so the check cannot be a plain test for zero length.
    child<QLineEdit>(&d, "lineEdit_flag")->setText(QStringLiteral("  "));
    child<QLineEdit>(&d, "lineEdit_flag_pos")->setText(QStringLiteral("1"));
    button(&d, "pushButton_flagok")->click();
    QCOMPARE(messages.texts(), QStringList{"Nome da bandeira vazio"});
    QCOMPARE(count("bandeira_cartaocredito"), 0);

    // Empties the record, so that the comparisons below see only the message from the second
    // attempt.
    messages.clear();
    // This time the name is valid and the database turns the insert down, which takes the save
    // past the dialog's own check and into its error path.
    TestHelpers::RefuseWrites refuse(QStringLiteral("bandeira_cartaocredito"), TestHelpers::RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    child<QLineEdit>(&d, "lineEdit_flag")->setText(QStringLiteral("Elo"));
    button(&d, "pushButton_flagok")->click();
    QCOMPARE(messages.texts(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(messages.titles(), QStringList{"Erro!"});
    QCOMPARE(count("bandeira_cartaocredito"), 0);
    // The editor is cleared only after a successful save. Clearing it here would lose the typing
    // along with the row.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_flag")->text(), QStringLiteral("Elo"));
    QCOMPARE(child<QTableView>(&d, "tableView_flag_en")->model()->rowCount(), 0);
}

// Loading and saving a brand whose code is not among the tags must not wipe that code. It links
// the brand to its line in the brand file: without it, the next reading of the file would offer
// the brand as new.
void TestPayModes::brandKeepsImportedCode()
{
    // A code read from a brand file is not in the iFood list.
    QVERIFY(m_db.exec("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao, codigo, taxa)"
                      " values ('Cartão da Casa', 1, 1, 'CASA01', 0)"));
    for (int shop : {0, 1}) {
        // Set before the dialog is built, so the whole life of the dialog sees one shop kind. With
        // 1 the tag combo is off and the code column hidden, and the code must survive there too.
        tipoloja = shop;
        ModoPag d(nullptr);
        clickRow(child<QTableView>(&d, "tableView_flag_en"), 0);
        // CASA01 matches no tag, so the combo stands at -1. Saving must take this as "leave the
        // code alone", not as an empty tag.
        QCOMPARE(child<QComboBox>(&d, "comboBox_tagifood")->currentIndex(), -1);
        QCOMPARE(child<QTableView>(&d, "tableView_flag_en")->isColumnHidden(4), shop == 1);
        QCOMPARE(child<QComboBox>(&d, "comboBox_tagifood")->isEnabled(), shop == 0);
        // Only the position is edited, so the save has a real change to write while the code
        // should stay as it was.
        child<QLineEdit>(&d, "lineEdit_flag_pos")->setText(QStringLiteral("3"));
        button(&d, "pushButton_flagok")->click();
        QCOMPARE(m_db.scalar("select concat(posicao,'|',codigo) from bandeira_cartaocredito").toString(),
                 QStringLiteral("3|CASA01"));
    }
}

void TestPayModes::brandDelete()
{
    QVERIFY(m_db.exec("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao) values ('Elo', 1, 1), ('Amex', 1, 2)"));
    MessageRecorder messages;
    ModoPag d(nullptr);
    // Row 1 is Amex, which has position 2.
    clickRow(child<QTableView>(&d, "tableView_flag_en"), 1);
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    messages.answerNao();
    button(&d, "pushButton_apagarbandeira")->click();
    QCOMPARE(count("bandeira_cartaocredito"), 2);
    messages.answerSim();
    // No row is clicked again: after a "no" the brand stays loaded, so the second click asks about
    // Amex once more.
    button(&d, "pushButton_apagarbandeira")->click();
    QCOMPARE(messages.titles(), (QStringList{"Apagar Bandeira de Cartão", "Apagar Bandeira de Cartão"}));
    QCOMPARE(messages.texts().value(0), QStringLiteral("Confirma?"));
    // Amex is gone and Elo untouched, so the delete went by the loaded brand and not by the first
    // row.
    QCOMPARE(m_db.scalar("select group_concat(nomebandeira) from bandeira_cartaocredito").toString(), QStringLiteral("Elo"));
    QCOMPARE(child<QTableView>(&d, "tableView_flag_en")->model()->rowCount(), 1);
}

// ---- card brand file ------------------------------------------------------------------

void TestPayModes::brandFileRead()
{
    // Chosen to separate the rules. The highest active position is 7 while the inactive Velho has
    // 9, so imported brands must start at 8. The code elo differs from the file's ELO in case
    // alone.
    QVERIFY(m_db.exec("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao, codigo) values"
                      " ('Visa', 1, 3, 'VIS'), ('Master', 1, 7, 'MC'), ('Velho', 0, 9, 'OLD'), ('Elo', 1, 5, 'elo')"));
    const QString path = m_dir.filePath(QStringLiteral("bandeiras.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Covers both line endings, a quoted field holding the separator, doubled quotes inside a
    // field, a line with a fourth field and a code that occurs twice.
    file.write("VIS;VISA;Visa\r\n"
               "OLD;ANTIGA;x\n"
               "ELO;ELO MAIUSC;Elo\n"
               "\"TR;1\";\"Ticket \"\"R\"\"\";Ticket;extra\n"
               "NEW;NOVA;Nova\n"
               "NEW;NOVA DE NOVO;Nova\n");
    file.close();

    MessageRecorder messages;
    ModoPag d(nullptr);
    {
        // Supplies the path while the click opens the file choice. The inner block ends it right
        // after, so it cannot answer a later choice.
        FileAnswer answer{path};
        button(&d, "pushButton_lerCSV")->click();
    }
    auto *view = child<QTableView>(&d, "tableView_csv");
    QAbstractItemModel *csv = view->model();
    QVERIFY(csv);
    // Known codes (active and inactive) dropped; the case counts.
    QCOMPARE(csv->rowCount(), 4);
    QStringList codes, names;
    for (int r = 0; r < csv->rowCount(); ++r) {
        codes << csv->index(r, 0).data().toString();
        names << csv->index(r, 1).data().toString();
    }
    // Codes are compared with the stored brands, not with each other, so both NEW lines stay. ELO
    // stays as well, since the stored code is elo.
    QCOMPARE(codes, (QStringList{"ELO", "TR;1", "NEW", "NEW"}));
    // Inside quotes a doubled quote means a single one, so the second field reads Ticket "R". The
    // semicolon in TR;1 did not split its field either.
    QCOMPARE(names.value(1), QStringLiteral("Ticket \"R\""));
    QCOMPARE(csv->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    QCOMPARE(csv->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    QCOMPARE(csv->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QVERIFY(messages.texts().isEmpty());

    // The brand takes its name from the second column, Descrição. That is why the next check
    // expects ELO MAIUSC and not the Elo of the third column.
    button(&d, "pushButton_importarDados")->click();
    QCOMPARE(messages.texts(), QStringList{"Novas bandeiras foram adicionadas!"});
    // The filter on positions above 7 leaves out the brands seeded at the top, whose active ones
    // end at 7.
    QCOMPARE(m_db.scalar("select group_concat(concat(codigo,'=',nomebandeira) order by posicao separator ' ')"
                         " from bandeira_cartaocredito where ativo=1 and posicao > 7")
                 .toString(),
             QStringLiteral("ELO=ELO MAIUSC TR;1=Ticket \"R\" NEW=NOVA NEW=NOVA DE NOVO"));
    // Positions run on from 7 in file order, 8 to 11, without a gap and without regard to the
    // inactive 9.
    QCOMPARE(m_db.scalar("select group_concat(concat(codigo,'@',posicao) order by posicao, id_bandeira separator ' ')"
                         " from bandeira_cartaocredito where ativo=1 and posicao > 7")
                 .toString(),
             QStringLiteral("ELO@8 TR;1@9 NEW@10 NEW@11"));
    // The file has no fee, so imported brands start with 0.
    QCOMPARE(m_db.scalar("select count(*) from bandeira_cartaocredito where ativo=1 and taxa=0 and posicao > 7").toInt(), 4);
    // Asks the view for its model again instead of using csv, which would be left dangling if the
    // import had put a new model in its place.
    QCOMPARE(view->model()->rowCount(), 0);
    // Three seeded active brands and the four imported ones; the table is read again after the
    // import.
    QCOMPARE(child<QTableView>(&d, "tableView_flag_en")->model()->rowCount(), 7);

    // The same file again: nothing new.
    messages.clear();
    {
        FileAnswer answer{path};
        button(&d, "pushButton_lerCSV")->click();
    }
    // The message comes on reading the file, before any import: every code in it is now stored, so
    // no row is left to offer.
    QCOMPARE(messages.texts(), QStringList{"Todas as bandeiras já foram adicionadas!"});
    QCOMPARE(messages.titles(), QStringList{"Novas bandeiras!"});
}

void TestPayModes::brandFileImportAllOrNothing()
{
    // With no active brand the positions start at 1.
    ModoPag d(nullptr);
    QStandardItemModel rows;
    // appendRow takes ownership of the items, so they need no delete. Two columns, code and name,
    // are enough for gravarCSV.
    rows.appendRow({new QStandardItem("A1"), new QStandardItem("Primeira")});
    rows.appendRow({new QStandardItem("A2"), new QStandardItem("Segunda")});
    // gravarCSV counts on from the number passed: 0 gives the positions 1 and 2.
    QVERIFY(d.gravarCSV(0, &rows));
    QCOMPARE(m_db.scalar("select group_concat(concat(codigo,'@',posicao) order by posicao) from bandeira_cartaocredito")
                 .toString(),
             QStringLiteral("A1@1,A2@2"));

    // The second insert fails: the first one goes as well.
    TestHelpers::RefuseWrites refuse(QStringLiteral("bandeira_cartaocredito"), TestHelpers::RefuseWrites::Insert,
                                     QStringLiteral("new.nomebandeira = 'FALHA'"));
    // Only rows named FALHA are turned down, so in each batch the first insert succeeds and the
    // second fails. That is the case in which half an import could stay behind.
    QVERIFY(refuse.ok());
    QStandardItemModel bad;
    bad.appendRow({new QStandardItem("B1"), new QStandardItem("Boa")});
    bad.appendRow({new QStandardItem("B2"), new QStandardItem("FALHA")});
    const bool stored = d.gravarCSV(2, &bad);
    QVERIFY(!stored);
    // Still the two rows of the first import: Boa was accepted by the server and then taken back
    // together with the failed row.
    QCOMPARE(count("bandeira_cartaocredito"), 2);

    // Through the dialog: the error is shown and the rows stay for another go.
    const QString path = m_dir.filePath(QStringLiteral("falha.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The same pattern in a file, a good line followed by a refused one, to see what the dialog
    // does when gravarCSV returns false.
    file.write("C1;Certa\nC2;FALHA\n");
    file.close();
    MessageRecorder messages;
    ModoPag screen(nullptr);
    {
        FileAnswer answer{path};
        button(&screen, "pushButton_lerCSV")->click();
    }
    button(&screen, "pushButton_importarDados")->click();
    refuse.drop();
    QCOMPARE(messages.texts(), QStringList{"erro na gravação de dados!"});
    // A failed write is shown as critical; having nothing to import is only information, as the
    // next test checks.
    QCOMPARE(messages.messages().value(0).icon, QMessageBox::Critical);
    QCOMPARE(count("bandeira_cartaocredito"), 2);
    QCOMPARE(child<QTableView>(&screen, "tableView_csv")->model()->rowCount(), 2);
}

void TestPayModes::brandFileNothingToImport()
{
    MessageRecorder messages;
    ModoPag d(nullptr);
    // No file has been read at this point, so the import has to cope with having no rows at all.
    button(&d, "pushButton_importarDados")->click();
    QCOMPARE(messages.texts(), QStringList{"Todas as bandeiras já foram adicionadas!"});
    QCOMPARE(messages.messages().value(0).icon, QMessageBox::Information);
    QCOMPARE(count("bandeira_cartaocredito"), 0);

    // A stored brand without a code drops the rows whose first cell is empty.
    QVERIFY(m_db.exec("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao) values ('Sem código', 1, 1)"));
    QSqlQueryModel stored;
    QVERIFY(QueryUtility::LerBandeiras(1, &stored));
    QStandardItemModel rows;
    rows.appendRow({new QStandardItem(""), new QStandardItem("Vazio")});
    rows.appendRow({new QStandardItem("X"), new QStandardItem("Xis")});
    // analisaCSV strikes the known codes out of the model it is given, so the caller's rows
    // change: two go in, and X alone is left.
    QVERIFY(d.analisaCSV(&stored, &rows));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.item(0, 0)->text(), QStringLiteral("X"));
}

// ---- brand chooser ------------------------------------------------------------------------

void TestPayModes::brandChooser()
{
    // Two brands share the name Visa, ids 11 and 13, so a choice handed back by name alone would
    // be ambiguous. Oculta is inactive and has to stay off the list although its position comes
    // first.
    QVERIFY(m_db.exec("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao) values"
                      " (11, 'Visa', 1, 2), (12, 'Master', 1, 1), (13, 'Visa', 1, 3), (14, 'Oculta', 0, 0)"));
    {
        EscolheBandeira d;
        auto *list = child<QListView>(&d, "listView_bandeiras");
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Master"));
        // Sorted by position the list reads 12, 11, 13, so row 2 is the second Visa. The action is
        // registered before exec(), which blocks until the double click closes the dialog.
        whenModal<EscolheBandeira>([list](EscolheBandeira *) { doubleClickRow(list, 2); });
        d.exec();
        QCOMPARE(d.LerIDBandeira(), 13);
        QCOMPARE(d.LerNomeBandeira(), QStringLiteral("Visa"));
    }
    {
        EscolheBandeira d;
        whenModal<EscolheBandeira>([](EscolheBandeira *e) { button(e, "pushButton_cancela")->click(); });
        d.exec();
        // An id of 0 with an empty name is what a caller sees after a cancel, so the caller must
        // test for it before using the brand.
        QCOMPARE(d.LerIDBandeira(), 0);
        QVERIFY(d.LerNomeBandeira().isEmpty());
    }
}

// ---- split payment -----------------------------------------------------------------------------

namespace {
// Call this before building the dialog, whose combos are checked right after it is built. QVERIFY
// returns from this helper only: a failed insert marks the test as failed, but the caller still
// runs on. The inactive CHEQUE is there to prove that it is not offered.
void loadModes(TestDatabase &db)
{
    QVERIFY(db.exec("insert into modo_pag (modo_pagamento, ordem, mask, ativo) values"
                    " ('DINHEIRO', 1, 1, 1), ('CARTÃO', 2, 2, 1), ('CHEQUE', 3, 4, 0);\n"
                    "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao) values"
                    " (21, 'Visa', 1, 1), (22, 'Elo', 1, 2)"));
}
} // namespace

// The shortest way through: choose a mode, type no amount, insert, confirm.
void TestPayModes::splitSingleModeWholeAmount()
{
    loadModes(m_db);
    MessageRecorder messages;
    DividirPagamento d;
    auto *modos = child<QComboBox>(&d, "comboBox_modopagto");
    QCOMPARE(modos->count(), 3); // "Pagamento" and the two active modes
    QCOMPARE(modos->itemText(0), QStringLiteral("Pagamento"));
    QVERIFY(!child<QComboBox>(&d, "comboBox_bandeiras")->isEnabled());
    d.SetValues(Money::fromCents(8750));
    QCOMPARE(child<QLabel>(&d, "label_total")->text(), QStringLiteral("87,50"));
    // Ok comes on only when nothing is left to place, so a confirmed split adds up to the whole
    // amount.
    QVERIFY(!button(&d, "pushButton_ok")->isEnabled());

    // The entry data is the mask of the mode, so 1 is DINHEIRO.
    chooseData(modos, 1);
    // With no value typed, insert takes the whole remainder, here 87,50. It is then switched off,
    // since a further row would be for nothing.
    button(&d, "pushButton_inserir")->click();
    QCOMPARE(child<QLabel>(&d, "label_restante")->text(), QStringLiteral("0,00"));
    QVERIFY(button(&d, "pushButton_ok")->isEnabled());
    QVERIFY(!button(&d, "pushButton_inserir")->isEnabled());
    auto *table = child<QTableWidget>(&d, "tableWidget");
    // Column 6 is the text for the user: the name of the mode here, but the name of the brand for
    // a card row, as splitThreeWays checks.
    QCOMPARE(table->item(0, 6)->text(), QStringLiteral("DINHEIRO"));
    QCOMPARE(table->item(0, 5)->text(), QString());

    whenModal<DividirPagamento>([](DividirPagamento *p) { button(p, "pushButton_ok")->click(); });
    d.exec();
    QCOMPARE(d.RowCount(), 1);
    // The lists hand back amounts as text with a dot, while the labels show a comma.
    QCOMPARE(d.LerValor(), QVariantList{QStringLiteral("87.50")});
    // Despite its name, LerTroco gives the amount tendered and not the change. With nothing typed
    // it equals the amount of the row.
    QCOMPARE(d.LerTroco(), QVariantList{QStringLiteral("87.50")});
    QCOMPARE(d.LerModo(), QVariantList{1});
    // Brand 0 stands for a row without a card; 7 in the next check is the user_id set in init().
    QCOMPARE(d.LerBandeiras(), QVariantList{0});
    QCOMPARE(d.LerIDCaixa(), QVariantList{7});
    QCOMPARE(d.LerData(), QVariantList{Clock::epoch()});
    // With a single mode this is that mode's own mask. A mixture gives 16, as in splitThreeWays,
    // and a split that was not confirmed gives 0.
    QCOMPARE(d.LerModosPagto(), 1);
    QVERIFY(messages.texts().isEmpty());
}

// Three equal parts of 100.00 leave a cent over: 3 x 33.33 = 99.99. The test follows that cent
// until a fourth row takes it, and checks that the getters keep the rows in the order of entry.
void TestPayModes::splitThreeWays()
{
    loadModes(m_db);
    MessageRecorder messages;
    DividirPagamento d;
    d.SetValues(Money::fromCents(10000));
    auto *modos = child<QComboBox>(&d, "comboBox_modopagto");
    auto *bandeiras = child<QComboBox>(&d, "comboBox_bandeiras");

    // Card: 33.33 on Elo.
    chooseData(modos, 2);
    // The brand list comes on for the card mode only.
    QVERIFY(bandeiras->isEnabled());
    bandeiras->setCurrentIndex(bandeiras->findData(22));
    typeFresh(QStringLiteral("33.33"));
    button(&d, "pushButton_valor")->click();
    QCOMPARE(button(&d, "pushButton_valor")->text(), QStringLiteral("R$ 33,33"));
    button(&d, "pushButton_inserir")->click();
    // The typed value holds for one row. If it stayed on the button, the next insert would use
    // 33.33 again where the remainder is meant.
    QCOMPARE(button(&d, "pushButton_valor")->text(), QStringLiteral("Valor (R$)"));

    // Cash: 33.33 tendered with 50 (change 16.67), twice.
    chooseData(modos, 1);
    QVERIFY(!bandeiras->isEnabled());
    // Going back to cash also resets the brand, so the Elo of the card row cannot slip into the
    // cash rows; LerBandeiras confirms it below with 22, 0, 0, 0.
    QCOMPARE(bandeiras->currentIndex(), 0);
    for (int i = 0; i < 2; ++i) {
        typeFresh(QStringLiteral("33.33"));
        button(&d, "pushButton_valor")->click();
        // Tendered money is typed after the value and taken by its own button: 50.00 less 33.33
        // gives the change 16.67.
        typeFresh(QStringLiteral("50"));
        button(&d, "pushButton_troco")->click();
        QCOMPARE(button(&d, "pushButton_troco")->text(), QStringLiteral("R$ 50,00"));
        button(&d, "pushButton_inserir")->click();
    }
    // A cent is left and Ok stays off; an insert with no value takes it.
    QCOMPARE(child<QLabel>(&d, "label_restante")->text(), QStringLiteral("0,01"));
    QVERIFY(!button(&d, "pushButton_ok")->isEnabled());
    button(&d, "pushButton_inserir")->click();
    QCOMPARE(child<QLabel>(&d, "label_restante")->text(), QStringLiteral("0,00"));
    auto *table = child<QTableWidget>(&d, "tableWidget");
    QCOMPARE(table->rowCount(), 4);
    // Column 2 holds the change of the first cash row.
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("16.67"));
    QCOMPARE(table->item(0, 6)->text(), QStringLiteral("Elo"));
    QVERIFY(table->isColumnHidden(3));
    QVERIFY(table->isColumnHidden(5));
    QCOMPARE(table->horizontalHeaderItem(4)->text(), QStringLiteral("Modo Pagto"));

    whenModal<DividirPagamento>([](DividirPagamento *p) { button(p, "pushButton_ok")->click(); });
    d.exec();
    QCOMPARE(d.RowCount(), 4);
    QCOMPARE(d.LerModo(), (QVariantList{2, 1, 1, 1}));
    QCOMPARE(d.LerBandeiras(), (QVariantList{22, 0, 0, 0}));
    // The tendered amounts: the card row repeats its value, the cash rows carry the 50.00 handed
    // over, and the last row took the cent with nothing tendered.
    QCOMPARE(d.LerTroco(), (QVariantList{QStringLiteral("33.33"), QStringLiteral("50.00"), QStringLiteral("50.00"),
                                          QStringLiteral("0.01")}));
    // Masks 2 and 1 were both used, and the result is 16, not their combination 3.
    QCOMPARE(d.LerModosPagto(), 16);
    // Added up as Money and compared exactly, because a rounded sum could hide a missing cent: 3 x
    // 3333 + 1 = 10000.
    Money sum;
    for (const QVariant &v : d.LerValor())
        sum += Money::fromVariant(v);
    QCOMPARE(sum, Money::fromCents(10000));
    QVERIFY(messages.texts().isEmpty());
}

void TestPayModes::splitRefusals()
{
    loadModes(m_db);
    MessageRecorder messages;
    DividirPagamento d;
    d.SetValues(Money::fromCents(5000));
    // Without a mode nothing else is looked at. The second insert has the card mode but no brand,
    // so the two messages come in that order.
    button(&d, "pushButton_inserir")->click();
    chooseData(child<QComboBox>(&d, "comboBox_modopagto"), 2);
    button(&d, "pushButton_inserir")->click();
    QCOMPARE(messages.texts(), (QStringList{"Selecionar modo de pagto", "Selecionar bandeira"}));
    QCOMPARE(messages.titles(), (QStringList{"Valor", "Valor"}));

    // A typed value above the remainder is refused by the value key.
    messages.clear();
    // 60 is more than the 50.00 left. The refusal comes as the value is taken over, so the amount
    // does not reach the insert and the button goes back to its plain caption.
    typeFresh(QStringLiteral("60"));
    button(&d, "pushButton_valor")->click();
    QCOMPARE(messages.texts(), QStringList{"Valor digitado superior ao restante!"});
    QCOMPARE(messages.titles(), QStringList{"Valor Incorreto"});
    QCOMPARE(button(&d, "pushButton_valor")->text(), QStringLiteral("Valor (R$)"));
    QCOMPARE(child<QTableWidget>(&d, "tableWidget")->rowCount(), 0);
    QCOMPARE(child<QLabel>(&d, "label_restante")->text(), QStringLiteral("50,00"));
}

void TestPayModes::splitRemoveRow()
{
    loadModes(m_db);
    MessageRecorder messages;
    DividirPagamento d;
    d.SetValues(Money::fromCents(3000));
    chooseData(child<QComboBox>(&d, "comboBox_modopagto"), 1);
    // The first insert places the typed 10.00. The second has no value and takes the other 20.00,
    // which brings Ok on.
    typeFresh(QStringLiteral("10"));
    button(&d, "pushButton_valor")->click();
    button(&d, "pushButton_inserir")->click();
    button(&d, "pushButton_inserir")->click();
    QVERIFY(button(&d, "pushButton_ok")->isEnabled());
    auto *table = child<QTableWidget>(&d, "tableWidget");
    // A double click removes the row and gives its amount back: the 10.00 is open again, the 20.00
    // moves up to row 0, Ok goes off and insert comes back on.
    doubleClickRow(table, 0);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("20.00"));
    QCOMPARE(child<QLabel>(&d, "label_restante")->text(), QStringLiteral("10,00"));
    QVERIFY(!button(&d, "pushButton_ok")->isEnabled());
    QVERIFY(button(&d, "pushButton_inserir")->isEnabled());
}

// The table still holds its row after the frame is closed, yet the getters must be empty. A caller
// can therefore read RowCount() 0 as "not confirmed".
void TestPayModes::splitFrameCloseHandsBackNothing()
{
    loadModes(m_db);
    MessageRecorder messages;
    // A remainder left, or even the whole amount placed, but the window
    // closed by its frame: no row is handed back.
    for (bool whole : {false, true}) {
        DividirPagamento d;
        d.SetValues(Money::fromCents(4000));
        chooseData(child<QComboBox>(&d, "comboBox_modopagto"), 1);
        // The first pass places 15.00 of 40.00 and the second all of it. In the second Ok is on,
        // so only the missing click tells the two endings apart.
        if (!whole) {
            typeFresh(QStringLiteral("15"));
            button(&d, "pushButton_valor")->click();
        }
        button(&d, "pushButton_inserir")->click();
        QCOMPARE(child<QTableWidget>(&d, "tableWidget")->rowCount(), 1);
        whenModal<DividirPagamento>([](DividirPagamento *p) { p->close(); });
        d.exec();
        QCOMPARE(d.RowCount(), 0);
        QVERIFY(d.LerValor().isEmpty());
        QVERIFY(d.LerModo().isEmpty());
        QVERIFY(d.LerIDCaixa().isEmpty());
        QCOMPARE(d.LerModosPagto(), 0);
    }
}

void TestPayModes::splitPerPerson()
{
    DividirPagamento d;
    d.SetValues(Money::fromCents(10000));
    QCOMPARE(child<QLabel>(&d, "label_valortotal")->text(), QStringLiteral("R$ 100,00/"));
    QCOMPARE(child<QLabel>(&d, "label_valordividido")->text(), QStringLiteral("=R$ 100,00"));
    // 100.00 over 3 shows 33,33, with the odd cent dropped. This is a help for the customers at
    // the table and adds no payment row.
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    QCOMPARE(child<QLabel>(&d, "label_valordividido")->text(), QStringLiteral("=R$ 33,33"));
    // The amount is divided by this number, so the minimum of 1 also keeps 0 out of the division.
    QCOMPARE(child<QSpinBox>(&d, "spinBox_parcelas")->minimum(), 1);
}

// ---- instalment plan -----------------------------------------------------------------------------

void TestPayModes::instalmentPlan_data()
{
    QTest::addColumn<bool>("comEntrada");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<float>("instalment");
    QTest::addColumn<float>("downPayment");
    // The count includes the down payment: 3 means one down payment and two instalments of 33,33.
    // Without one, as in the next row, 4 means four instalments.
    QTest::newRow("with down payment, 3") << true << 3 << "33,33+2x33,33" << 33.33f << 33.33f;
    QTest::newRow("without, 4") << false << 4 << "0,00+4x25,00" << 25.0f << 0.0f;
    QTest::newRow("without, 1 after a change") << false << 1 << "0,00+1x100,00" << 100.0f << 0.0f;
    // 100.00 over 12 is 8.333..., cut to 8,33. Twelve of those come to 99.96, so four centavos
    // remain for the last instalment.
    QTest::newRow("with down payment, 12") << true << 12 << "8,33+11x8,33" << 8.33f << 8.33f;
}

void TestPayModes::instalmentPlan()
{
    QFETCH(bool, comEntrada);
    // This local hides the member function count() for the rest of the test.
    QFETCH(int, count);
    QFETCH(QString, summary);
    QFETCH(float, instalment);
    QFETCH(float, downPayment);
    // Setting 13 is the highest number of instalments. It has to be stored before the dialog is
    // set up, because the spin box takes its maximum from it.
    QVERIFY(QueryUtility::GravarConfig(13, QStringLiteral("12")));
    MessageRecorder messages;
    Parcelas d;
    d.SetValue(nullptr, Money::fromCents(10000), 0);
    auto *spin = child<QSpinBox>(&d, "spinBox_parcelas");
    QCOMPARE(spin->maximum(), 12);
    // The number means different things with and without a down payment, so it stays locked until
    // one of the two is chosen.
    QVERIFY(!spin->isEnabled());
    QVERIFY(!button(&d, "pushButton_ok")->isEnabled());

    child<QRadioButton>(&d, comEntrada ? "radioButton_comentrada" : "radioButton_sementrada")->click();
    QVERIFY(spin->isEnabled());
    QVERIFY(!button(&d, "pushButton_ok")->isEnabled()); // needs a count change after the choice
    // A spin box reports a value only when it changes. Passing through 2 makes sure the row with 1
    // brings a change too; set directly, it would stay at its starting value and Ok would remain
    // off.
    spin->setValue(2);
    spin->setValue(count);
    QCOMPARE(child<QLabel>(&d, "label_formapagto")->text(), summary);
    QVERIFY(button(&d, "pushButton_ok")->isEnabled());

    whenModal<Parcelas>([](Parcelas *p) { button(p, "pushButton_ok")->click(); });
    d.exec();
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(d.LerStatus());
    // Gives the count as chosen, down payment included, so 3 comes back as 3 although only two
    // instalments follow.
    QCOMPARE(d.LerNumParcelas(), count);
    QCOMPARE(d.LerEntradaPagto(), comEntrada ? 1 : 0);
    QCOMPARE(d.LerParcela(), Money::fromFloat(instalment)); // whole centavos: the plan's last one takes the rest
    QCOMPARE(d.LerEntrada(), Money::fromFloat(downPayment));
}

void TestPayModes::instalmentTypedDownPayment()
{
    QVERIFY(QueryUtility::GravarConfig(13, QStringLiteral("10")));
    MessageRecorder messages;
    Parcelas d;
    d.SetValue(nullptr, Money::fromCents(10000), 0);
    child<QRadioButton>(&d, "radioButton_comentrada")->click();
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    typeFresh(QStringLiteral("40"));
    button(&d, "pushButton_entrada")->click();
    // 100.00 less 40.00 leaves 60.00 for the two remaining instalments.
    QCOMPARE(child<QLabel>(&d, "label_formapagto")->text(), QStringLiteral("40,00+2x30,00"));
    QCOMPARE(button(&d, "pushButton_entrada")->text(), QStringLiteral("R$ 40,00"));
    // Later count changes keep the typed down payment.
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(5);
    // The 40.00 stays and only the rest is spread again: 60.00 over 4 is 15.00. An even split over
    // 5 would have been 20.00.
    QCOMPARE(child<QLabel>(&d, "label_formapagto")->text(), QStringLiteral("40,00+4x15,00"));
    whenModal<Parcelas>([](Parcelas *p) { button(p, "pushButton_ok")->click(); });
    d.exec();
    QVERIFY(d.LerStatus());
    QCOMPARE(d.LerEntrada(), Money::fromCents(4000));
    QCOMPARE(d.LerParcela(), Money::fromCents(1500));
    QCOMPARE(d.LerNumParcelas(), 5);
}

void TestPayModes::instalmentInvalidDownPaymentRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("countChangedAfter");
    // A down payment has to lie between nothing and the total, with both ends refused. The last
    // two rows change the count afterwards: the plan is worked out again then, and this must not
    // make a bad amount pass.
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("the total") << "100" << false;
    QTest::newRow("zero, then a count change") << "0" << true;
    QTest::newRow("above the total, then a count change") << "150" << true;
}

void TestPayModes::instalmentInvalidDownPaymentRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, countChangedAfter);
    QVERIFY(QueryUtility::GravarConfig(13, QStringLiteral("10")));
    MessageRecorder messages;
    Parcelas d;
    d.SetValue(nullptr, Money::fromCents(10000), 0);
    child<QRadioButton>(&d, "radioButton_comentrada")->click();
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    typeFresh(typed);
    button(&d, "pushButton_entrada")->click();
    if (countChangedAfter)
        child<QSpinBox>(&d, "spinBox_parcelas")->setValue(4);
    // The dialog is not run with exec() here, so the click on Ok can be checked without a modal
    // loop that would not end after a refusal.
    button(&d, "pushButton_ok")->click();
    // Exactly one message over the whole sequence, so neither the typing nor the count change adds
    // a second one.
    QCOMPARE(messages.texts(), QStringList{"Corrija valor de entrada!"});
    QCOMPARE(messages.titles(), QStringList{"Entrada"});
    QVERIFY(!d.LerStatus());
    QVERIFY(d.isVisible() || !d.result()); // still open: nothing accepted
}

void TestPayModes::instalmentOneWithDownPaymentRefused()
{
    QVERIFY(QueryUtility::GravarConfig(13, QStringLiteral("6")));
    MessageRecorder messages;
    {
        Parcelas d;
        d.SetValue(nullptr, Money::fromCents(10000), 0);
        child<QRadioButton>(&d, "radioButton_comentrada")->click();
        child<QSpinBox>(&d, "spinBox_parcelas")->setValue(2);
        child<QSpinBox>(&d, "spinBox_parcelas")->setValue(1);
        // With a count of 1 the down payment swallows the total and no instalment is left, which
        // is not a plan in instalments. An ordinary sale must refuse it.
        QCOMPARE(child<QLabel>(&d, "label_formapagto")->text(), QStringLiteral("100,00+0x0,00"));
        button(&d, "pushButton_ok")->click();
        QCOMPARE(messages.texts(), QStringList{"Selecione número de parcelas!"});
        QCOMPARE(messages.titles(), QStringList{"Parcelamento"});
        QVERIFY(!d.LerStatus());
    }
    // A consignment sale may take it.
    messages.clear();
    Parcelas d;
    // The last argument is what differs from the block above: 1 marks the consignment sale, for
    // which the same choice goes through with 100.00 down and instalments of 0.
    d.SetValue(nullptr, Money::fromCents(10000), 1);
    child<QRadioButton>(&d, "radioButton_comentrada")->click();
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(2);
    child<QSpinBox>(&d, "spinBox_parcelas")->setValue(1);
    whenModal<Parcelas>([](Parcelas *p) { button(p, "pushButton_ok")->click(); });
    d.exec();
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(d.LerStatus());
    QCOMPARE(d.LerEntrada(), Money::fromCents(10000));
    QCOMPARE(d.LerParcela(), Money::fromCents(0));
}

void TestPayModes::instalmentNoMaximumSetting()
{
    // No tag 13: one instalment only, and Ok never comes on.
    Parcelas d;
    d.SetValue(nullptr, Money::fromCents(8000), 0);
    auto *spin = child<QSpinBox>(&d, "spinBox_parcelas");
    child<QRadioButton>(&d, "radioButton_sementrada")->click();
    spin->setValue(3);
    // The request for 3 is cut back to the maximum of 1. The value does not change, so no change
    // is reported, and that report is what switches Ok on elsewhere.
    QCOMPARE(spin->value(), 1);
    QVERIFY(!button(&d, "pushButton_ok")->isEnabled());
}

// The plan is complete in both passes and could be confirmed, so a false LerStatus() comes from
// the way the dialog was left and not from a missing choice.
void TestPayModes::instalmentCancel()
{
    QVERIFY(QueryUtility::GravarConfig(13, QStringLiteral("6")));
    for (bool byFrame : {false, true}) {
        Parcelas d;
        d.SetValue(nullptr, Money::fromCents(8000), 0);
        child<QRadioButton>(&d, "radioButton_sementrada")->click();
        child<QSpinBox>(&d, "spinBox_parcelas")->setValue(2);
        whenModal<Parcelas>([byFrame](Parcelas *p) {
            if (byFrame)
                p->close();
            else
                button(p, "pushButton_cancelar")->click();
        });
        d.exec();
        QVERIFY(!d.LerStatus());
    }
}

// ---- returns -------------------------------------------------------------------------------------

void TestPayModes::loadCatalogue()
{
    // Camiseta in two sizes, a switched-off entry and one not on sale on
    // Wednesdays (bit 2).
    QVERIFY(m_db.exec("insert into tipo (id_tipo, tipo) values (1,'Camiseta'),(2,'Calça');\n"
                      "insert into tamanho (id_tamanho, tamanho) values (1,'P'),(2,'GG');\n"
                      "insert into item (id_item, id_tipo, item_nome, item_descricao) values"
                      " (1,1,'CAMISETA LISA','algodão'),(2,2,'CALÇA JEANS','azul'),(3,1,'CAMISETA ESTAMPA','');\n"
                      "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, cbarraspreco, uuid)"
                      " values (1,1,1,'C01',40,1,127,'7890001','-'),(2,1,2,'C02',45,1,127,'7890002','-'),"
                      " (3,2,2,'J01',120,1,127,NULL,'-'),(4,3,1,'C03',50,0,127,NULL,'-'),(5,3,2,'C04',50,1,123,NULL,'-');\n"
                      "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
                      " (1,'Roupas',1,1,1,0),(2,'Outros',1,1,2,0);\n"
                      "insert into cardapio (id_cardapio, id_menu, id_preco) values (11,1,1),(12,1,2),(13,1,3),(14,1,4),(15,1,5)"));
}

namespace {
// Looks the code up in column 1, so the tests do not depend on the order of the search result. It
// gives -1 when the code is absent; check that before passing the row to clickRow.
int rowOfCode(QAbstractItemModel *model, const QString &code)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 1).data().toString() == code)
            return r;
    return -1;
}
} // namespace

void TestPayModes::returnWritesOrderLineAndStock()
{
    loadCatalogue();
    QVERIFY(m_db.exec("insert into estoque (id_preco, qmin, qopt, quant) values (2, 1, 10, 5)"));
    MessageRecorder messages;
    Devolucao d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_troca");
    child<QLineEdit>(&d, "lineEdit_troca")->setText(QStringLiteral("camiseta"));
    // Searches at once instead of waiting for the timer that follows the typing. The lower-case
    // text must find names stored in capitals.
    d.SearchItem();
    const int row = rowOfCode(view->model(), QStringLiteral("C02"));
    QVERIFY(row >= 0);
    clickRow(view, row);
    child<QSpinBox>(&d, "spinBox_troca")->setValue(3);
    button(&d, "pushButton_troca")->click();
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));

    // 5 in stock and 3 returned make 8.
    QCOMPARE(m_db.scalar("select quant from estoque where id_preco=2").toDouble(), 8.0);
    QCOMPARE(count("pedido"), 1);
    const qint64 now = Clock::epoch();
    // The return is an order of its own with total 0.00, under the name Devolução. A single arg()
    // call fills both time fields, since each occurrence of %1 is replaced. concat_ws skips NULLs,
    // so an unset column would shorten the text and fail the comparison.
    QCOMPARE(m_db.scalar("select concat_ws('|', user_caixa, user_entrega, total, horario, pagamento, status, limite,"
                         " id_caixa, user_entrada, id_entrada, nickname, id_mesa, id_cliente) from pedido")
                 .toString(),
             QStringLiteral("caixa1|Devolução|0.00|%1|1|16|%1|7|caixa1|7|Balcão 1|0|0").arg(now));
    // The first field is the comparison of the two order ids, 1 when the line belongs to the
    // order. Entry 12 is C02, and the price is 0.00, so the return does not add to the takings.
    QCOMPARE(m_db.scalar("select concat_ws('|', d.id_pedido = p.id_pedido, id_cardapio, hora, qtde, preco, fracao, comanda)"
                         " from pedido_detalhe d, pedido p")
                 .toString(),
             QStringLiteral("1|12|%1|3.000|0.00|1|%1").arg(now));

    // Reset after the return; the number of pieces stays.
    QVERIFY(child<QLineEdit>(&d, "lineEdit_troca")->text().isEmpty());
    // Because the number of pieces stays at 3, only the forgotten row stops a second click from
    // booking the same return twice.
    QCOMPARE(child<QSpinBox>(&d, "spinBox_troca")->value(), 3);
    button(&d, "pushButton_troca")->click(); // the chosen row is forgotten
    QCOMPARE(messages.texts(), QStringList{"Selecione o item para devolução"});
    QCOMPARE(count("pedido"), 1);
}

// J01 has no stock row, so an update alone would change nothing and the pieces would be lost. The
// row has to be created with the returned quantity, and with 0 for the two limits.
void TestPayModes::returnCreatesStockRow()
{
    loadCatalogue();
    MessageRecorder messages;
    Devolucao d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_troca");
    child<QLineEdit>(&d, "lineEdit_troca")->setText(QStringLiteral("J01"));
    d.SearchItem();
    QCOMPARE(view->model()->rowCount(), 1);
    clickRow(view, 0);
    child<QSpinBox>(&d, "spinBox_troca")->setValue(2);
    button(&d, "pushButton_troca")->click();
    QCOMPARE(m_db.scalar("select concat_ws('|', qmin, qopt, quant) from estoque where id_preco=3").toString(),
             QStringLiteral("0|0|2"));
}

void TestPayModes::returnRefusals()
{
    loadCatalogue();
    MessageRecorder messages;
    Devolucao d;
    d.SetValues(nullptr);
    QCOMPARE(child<QTableView>(&d, "tableView_troca")->model(), nullptr); // empty until a search
    // Nothing is chosen and no quantity is set, yet only the item is asked for: it is checked
    // first. The quantity message comes once a row has been clicked.
    button(&d, "pushButton_troca")->click();
    child<QLineEdit>(&d, "lineEdit_troca")->setText(QStringLiteral("CALÇA"));
    d.SearchItem();
    clickRow(child<QTableView>(&d, "tableView_troca"), 0);
    button(&d, "pushButton_troca")->click();
    QCOMPARE(messages.texts(), (QStringList{"Selecione o item para devolução", "Selecione a quantidade de peças"}));
    QCOMPARE(messages.titles(), (QStringList{"Selecionar item", "Quantidade"}));
    // Neither refusal may leave an order without a line behind.
    QCOMPARE(count("pedido"), 0);
}

void TestPayModes::returnStockFailureWritesNothing()
{
    loadCatalogue();
    QVERIFY(m_db.exec("insert into estoque (id_preco, qmin, qopt, quant) values (1, 0, 0, 5)"));
    MessageRecorder messages;
    Devolucao d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_troca");
    child<QLineEdit>(&d, "lineEdit_troca")->setText(QStringLiteral("C01"));
    d.SearchItem();
    QCOMPARE(view->model()->rowCount(), 1);
    clickRow(view, 0);
    child<QSpinBox>(&d, "spinBox_troca")->setValue(3);
    // The stock statement fails: the order and its line must go too.
    QVERIFY(m_db.exec("rename table estoque to estoque_off"));
    button(&d, "pushButton_troca")->click();
    // Renamed back before any comparison. A failing QCOMPARE leaves the test at once, and the
    // table would then be missing for the tests that follow.
    QVERIFY(m_db.exec("rename table estoque_off to estoque"));
    QCOMPARE(messages.texts(), QStringList{"Erro na gravação de dados"});
    QCOMPARE(messages.titles(), QStringList{"Devolução de item"});
    // The order and its line are written together with the stock or not at all, so a failed stock
    // statement leaves both tables empty.
    QCOMPARE(count("pedido"), 0);
    QCOMPARE(count("pedido_detalhe"), 0);
    QCOMPARE(m_db.scalar("select quant from estoque where id_preco=1").toDouble(), 5.0);
    // The dialog stays as it was: the same return goes through now.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_troca")->text(), QStringLiteral("C01"));
    // The row and the quantity were kept, so a click alone repeats the return: 5 and 3 make 8,
    // with one order and not two.
    button(&d, "pushButton_troca")->click();
    QCOMPARE(m_db.scalar("select quant from estoque where id_preco=1").toDouble(), 8.0);
    QCOMPARE(count("pedido"), 1);
}

void TestPayModes::returnSearchBySizeAndText()
{
    loadCatalogue();
    Devolucao d;
    d.SetValues(nullptr);
    auto *view = child<QTableView>(&d, "tableView_troca");
    auto *menu = child<QComboBox>(&d, "comboBox_menu");
    // The menu list has no heading, so Roupas is in force from the start; the size list does begin
    // with one, which stands for all sizes.
    QCOMPARE(menu->count(), 2);
    QCOMPARE(menu->itemText(0), QStringLiteral("Roupas"));
    auto *tamanhos = child<QComboBox>(&d, "comboBox_tamanho");
    QCOMPARE(tamanhos->itemText(0), QStringLiteral("Tamanhos"));

    // The timer picks the search text up within about a second.
    child<QLineEdit>(&d, "lineEdit_troca")->setText(QStringLiteral("camiseta"));
    // Keeps the event loop running, without which the timer could not fire. The model is tested
    // first because the view has none until the first search.
    QTRY_VERIFY_WITH_TIMEOUT(view->model() && view->model()->rowCount() == 2, 15000);
    // Switched off (C03) and not on sale on Wednesdays (C04) are not found.
    QVERIFY(rowOfCode(view->model(), QStringLiteral("C01")) >= 0);
    QVERIFY(rowOfCode(view->model(), QStringLiteral("C02")) >= 0);
    QCOMPARE(view->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Tamanho"));
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(13));
    QVERIFY(!view->isColumnHidden(8));

    // Choosing a size searches at once, so no waiting is needed. Of the shirts in GG only C02 is
    // left, since C04 is not sold on Wednesdays.
    chooseData(tamanhos, QStringLiteral("GG"));
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("C02"));

    // Outros has no entries, so the result is an empty model and not a missing one.
    chooseData(menu, 2);
    QCOMPARE(view->model()->rowCount(), 0);
}

// ---- size withdrawal ------------------------------------------------------------------------------

void TestPayModes::cutField_data()
{
    // Fields are split at the dots and numbered from 1. 0 or a number past the last field leaves
    // the code as it is.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("result");
    QTest::newRow("last") << "ABC.10.P" << 3 << "ABC.10";
    QTest::newRow("first") << "ABC.10.P" << 1 << "10.P";
    QTest::newRow("none") << "ABC.10.P" << 0 << "ABC.10.P";
    // Taking A out of ".A.B" leaves an empty field and B. A dot is kept only once there is text
    // before it, so the result is B and not .B, while "A..B" without its third field keeps its dot
    // as A.
    QTest::newRow("leading empty") << ".A.B" << 2 << "B";
    QTest::newRow("empty kept after text") << "A..B" << 3 << "A.";
    QTest::newRow("first of A..B") << "A..B" << 1 << "B";
    QTest::newRow("beyond the fields") << "A.B" << 5 << "A.B";
}

void TestPayModes::cutField()
{
    QFETCH(QString, code);
    QFETCH(int, field);
    QFETCH(QString, result);
    // The field number comes first, then the code. The function is static, so the rules can be
    // tested without building the dialog.
    QCOMPARE(retirartamref::cutField(field, code), result);
}

void TestPayModes::withdrawalDialog()
{
    {
        retirartamref d;
        d.setValues(QStringLiteral("ABC.10.P"));
        auto *spin = child<QSpinBox>(&d, "spinBox");
        QCOMPARE(spin->minimum(), 0);
        // The code has three fields, which sets the maximum. The minimum 0 stands for cutting
        // nothing.
        QCOMPARE(spin->maximum(), 3);
        spin->setValue(2);
        // The preview follows the spin box directly, before anything is confirmed, while the
        // original code stays beside it.
        QCOMPARE(child<QLabel>(&d, "label_codAlterado")->text(), QStringLiteral("ABC.P"));
        QCOMPARE(child<QLabel>(&d, "label_codOrig")->text(), QStringLiteral("ABC.10.P"));
        button(&d, "pushButton_confirma")->click();
        QCOMPARE(d.lerNumCampo(), 2);
    }
    {
        retirartamref d;
        d.setValues(QStringLiteral("ABC.10.P"));
        child<QSpinBox>(&d, "spinBox")->setValue(2);
        button(&d, "pushButton_cancela")->click();
        // A cancel gives 0 although 2 was set. 0 is also the number for which cutField changes
        // nothing, so a caller may pass it on unchecked.
        QCOMPARE(d.lerNumCampo(), 0);
    }
    {
        retirartamref d;
        d.setValues(QStringLiteral("ABC10P"));
        // Without a dot there is just one field, and cutting it would leave no code at all, so the
        // choice is locked and even a confirm gives 0.
        QVERIFY(!child<QSpinBox>(&d, "spinBox")->isEnabled());
        button(&d, "pushButton_confirma")->click();
        QCOMPARE(d.lerNumCampo(), 0);
    }
}

void TestPayModes::advanceForm()
{
    // Built and nothing more: its buttons do nothing and write nothing.
    Adiantamento d;
    QCOMPARE(d.size(), QSize(480, 370));
    button(&d, "pushButton")->click();
    button(&d, "pushButton_2")->click();
    // init() does not empty this table, so the check holds only as long as no other test here
    // writes to it.
    QCOMPARE(m_db.scalar("select count(*) from adiantamento").toInt(), 0);
}

// Supplies main() with the application object that widgets need, and runs the slots of the class.
// The moc file is included below because a class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(TestPayModes)
#include "tst_paymodes.moc"
