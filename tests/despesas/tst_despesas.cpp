// Expenses on the private MariaDB: expense items, the entries of a day (a
// new entry never overwrites another), editing and deleting an entry, the
// report by entry and by item, who may write, refused writes, and the sales
// screen's button.
#include "app/clock.h"
#include "app/globals.h"
#include "finance/despesas.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"
#include "widgets/password.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace TestHelpers;

namespace {
// The instant init() gives to Clock. The literals "20/01/22" and "2022-01-20" in the tests are
// this day written out, so a change here has to be carried into them.
const QDateTime kNow(QDate(2022, 1, 20), QTime(10, 30));

// Writes the item straight to the table, not through the screen, and returns its id, or 0 when the
// insert fails. An open Despesas does not learn of it by this call, so tests insert before
// building the screen or make it read again afterwards.
int item(const QString &descricao)
{
    // No connection is named, so the query runs on Qt's default one, which must be open by the
    // time a helper is called.
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into itemdespesa (descricao) values (:d)"));
    q.bindValue(QStringLiteral(":d"), descricao);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// Stores the day in both columns: 3 January 2022 becomes the text "03/01/22" in data and the date
// 2022-01-03 in dia. They must agree, because the day list and the report do not select on the
// same one (see otherDay). Returns the new id, or 0 on failure.
int despesa(int idItem, double quant, double valor, const QDate &dia)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into despesas (idItem, quant, valor, data, dia) values (:i, :q, :v, :d, :dia)"));
    q.bindValue(QStringLiteral(":i"), idItem);
    q.bindValue(QStringLiteral(":q"), quant);
    q.bindValue(QStringLiteral(":v"), valor);
    q.bindValue(QStringLiteral(":d"), dia.toString(QStringLiteral("dd/MM/yy")));
    q.bindValue(QStringLiteral(":dia"), dia.toString(QStringLiteral("yyyy-MM-dd")));
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// Starts an entry for the item named nome: quantity, then amount.
void lancar(Despesas &d, const QString &nome, const QString &qtde, const QString &valor)
{
    QTableView *itens = child<QTableView>(&d, "tableView_itens");
    // Each number is supplied before the action that takes it: the quantity before the
    // double-click on the item, the amount before the click on the price button. Nothing is saved
    // here; the caller still has to press pushButton_ok.
    typeFresh(qtde);
    // The slot is called by its name, so it need not be public. A renamed slot still compiles and
    // shows up only at run time, as a Qt warning and a step that did not happen.
    QMetaObject::invokeMethod(&d, "on_tableView_itens_doubleClicked", Q_ARG(QModelIndex, rowWith(itens, 1, nome)));
    typeFresh(valor);
    child<QPushButton>(&d, "pushButton_preco")->click();
}

// One stored row of despesas. Both day columns are kept so that a test can check that they were
// written alike.
struct Lancamento {
    int item;
    double quant, valor;
    QString data, dia;
};

// Reads the table itself rather than a view, so the tests see what was really saved. Ordering by
// idDespesa puts older entries first, which is why rows[0] is the entry that existed before.
QList<Lancamento> lancamentos()
{
    QList<Lancamento> out;
    QSqlQuery q(QStringLiteral("select idItem, quant, valor, data, dia from despesas order by idDespesa"));
    while (q.next())
        out << Lancamento{q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toString(),
                          q.value(4).toDate().toString(QStringLiteral("yyyy-MM-dd"))};
    return out;
}
} // namespace

// Qt Test runs the private slots in the order declared: initTestCase once, then init before each
// test function and again before each row of a _data table. The screen, the database and the login
// globals are shared ground, so init must bring back a known state.
class TestDespesas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void items();
    void entryOfTheDay();
    void entryNeedsAmount_data();
    void entryNeedsAmount();
    void newEntryNeverOverwritesAnother();
    void editEntry();
    void deleteEntry();
    void otherDay();
    void report();
    void reportRange();
    void userWithoutRoleWritesNothing();
    void refusedWritesAreReported();
    void salesScreenButton_data();
    void salesScreenButton();

private:
    // Opened once in initTestCase and kept for the whole run; the rows inserted there stay, as
    // init() clears two other tables only.
    TestDatabase m_db;
};

void TestDespesas::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so they can rely on an open database.
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // User 7 is the cashier whom init() puts in the globals; its id, login and type must match the
    // values set there.
    QVERIFY(m_db.exec(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, ativo) values"
                                     " (1,'admin','ADMINISTRADOR',1,1),(7,'caixa','JOANA CAIXA',4,1),"
                                     " (8,'oper','OPERADOR',8,1)")));
}

// Empties both tables so that counts and row positions start from zero, and sets the login globals
// again, since some tests change user_tipo and would otherwise pass their role on to the next one.
void TestDespesas::init()
{
    QVERIFY(m_db.clear({QStringLiteral("despesas"), QStringLiteral("itemdespesa")}));
    Clock::set(kNow);
    user_id = 7;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
}

void TestDespesas::items()
{
    item(QStringLiteral("Gás de cozinha"));
    item(QStringLiteral("Gelo"));
    // Declared before the screen, so it is already there when the screen is built and is destroyed
    // after it.
    MessageRecorder messages;
    Despesas d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Despesas"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_data")->text(), QStringLiteral("20/01/22"));
    child<QPushButton>(&d, "pushButton_novo")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Item com Descrição vazia")});

    // Blanks are a description, kept as typed.
    child<QLineEdit>(&d, "lineEdit_novo")->setText(QStringLiteral("  "));
    child<QPushButton>(&d, "pushButton_novo")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from itemdespesa where descricao='  '")), 1);

    // The filter matches anywhere.
    child<QLineEdit>(&d, "lineEdit_filtrar")->setText(QStringLiteral("e"));
    child<QPushButton>(&d, "pushButton_filtrar")->click();
    QTableView *itens = child<QTableView>(&d, "tableView_itens");
    // Of the three items, "Gás de cozinha" (in "de") and "Gelo" contain an "e" but neither begins
    // with one; the blank item drops out. Clearing the filter brings back all three.
    QCOMPARE(itens->model()->rowCount(), 2);
    child<QLineEdit>(&d, "lineEdit_filtrar")->clear();
    child<QPushButton>(&d, "pushButton_filtrar")->click();
    QCOMPARE(itens->model()->rowCount(), 3);

    // A click puts an item up for renaming.
    QMetaObject::invokeMethod(&d, "on_tableView_itens_clicked", Q_ARG(QModelIndex, rowWith(itens, 1, QStringLiteral("Gelo"))));
    // The same button inserts or renames, depending on whether an item is chosen; its caption
    // tells which.
    QCOMPARE(child<QPushButton>(&d, "pushButton_novo")->text(), QStringLiteral("Atualizar"));
    child<QLineEdit>(&d, "lineEdit_novo")->setText(QStringLiteral("Gelo em cubos"));
    child<QPushButton>(&d, "pushButton_novo")->click();
    // Ordered by id, the new name stands in the second place and there are still three rows: the
    // item was updated, not inserted again.
    QCOMPARE(column(QStringLiteral("select descricao from itemdespesa order by idItem")),
             (QStringList{QStringLiteral("Gás de cozinha"), QStringLiteral("Gelo em cubos"), QStringLiteral("  ")}));
    // The choice must be dropped after a rename, or the next new description would rename the same
    // item again.
    QCOMPARE(d.itemEscolhido(), 0);
    // The only message is the one for the empty description; the saves that succeed say nothing.
    QCOMPARE(messages.count(), 1);
}

void TestDespesas::entryOfTheDay()
{
    const int gas = item(QStringLiteral("Gás"));
    MessageRecorder messages;
    Despesas d;
    // The amount is for the whole entry: with quantity 2 and 1234.5 typed, 1234.5 is stored, not
    // 2469.
    lancar(d, QStringLiteral("Gás"), QStringLiteral("2"), QStringLiteral("1234.5"));
    QCOMPARE(child<QLabel>(&d, "label_item")->text(), QStringLiteral("Gás qtde: 2"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_preco")->text(), QStringLiteral("R$ 1.234,50"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    QCOMPARE(messages.count(), 0);
    const auto rows = lancamentos();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].item, gas);
    QCOMPARE(rows[0].quant, 2.0);
    QCOMPARE(rows[0].valor, 1234.5);
    QCOMPARE(rows[0].data, QStringLiteral("20/01/22"));
    QCOMPARE(rows[0].dia, QStringLiteral("2022-01-20"));
    QAbstractItemModel *dia = child<QTableView>(&d, "tableView_despesas")->model();
    QCOMPARE(dia->rowCount(), 1);
    // The list writes amounts with a comma for thousands and a point for decimals, unlike the
    // button, which shows the same value as "R$ 1.234,50".
    QCOMPARE(dia->index(0, 4).data().toString(), QStringLiteral("1,234.50"));
    QVERIFY(child<QLabel>(&d, "label_item")->text().isEmpty());
    QCOMPARE(d.itemEscolhido(), 0);
}

// Feeds entryNeedsAmount, which runs once for each row. Both rows must leave the table empty, but
// only a missing amount brings a message; a zero quantity is turned down silently.
void TestDespesas::entryNeedsAmount_data()
{
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("no amount") << QStringLiteral("3") << QStringLiteral("0")
                               << QStringList{QStringLiteral("Digite o valor da despesa!!!")};
    QTest::newRow("no quantity") << QStringLiteral("0") << QStringLiteral("10") << QStringList{};
}

void TestDespesas::entryNeedsAmount()
{
    QFETCH(QString, qtde);
    QFETCH(QString, valor);
    QFETCH(QStringList, mensagens);
    item(QStringLiteral("Gás"));
    MessageRecorder messages;
    Despesas d;
    lancar(d, QStringLiteral("Gás"), qtde, valor);
    child<QPushButton>(&d, "pushButton_ok")->click();
    QCOMPARE(messages.texts(), mensagens);
    QVERIFY(lancamentos().isEmpty());
}

// Selects an existing entry, then saves one for another item. If the selection survived into the
// save, the old entry of 80 would become one of 25 and a single row would be left.
void TestDespesas::newEntryNeverOverwritesAnother()
{
    const int gas = item(QStringLiteral("Gás"));
    const int gelo = item(QStringLiteral("Gelo"));
    const int antiga = despesa(gas, 1, 80, kNow.date());
    MessageRecorder messages;
    Despesas d;
    QTableView *dia = child<QTableView>(&d, "tableView_despesas");
    // A click in the day list, then an entry for another item.
    QMetaObject::invokeMethod(&d, "on_tableView_despesas_clicked", Q_ARG(QModelIndex, dia->model()->index(0, 2)));
    QCOMPARE(d.despesaEscolhida(), antiga);
    lancar(d, QStringLiteral("Gelo"), QStringLiteral("5"), QStringLiteral("25"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    const auto rows = lancamentos();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].item, gas);
    QCOMPARE(rows[0].valor, 80.0);
    QCOMPARE(rows[1].item, gelo);
    QCOMPARE(rows[1].valor, 25.0);
}

void TestDespesas::editEntry()
{
    const int gas = item(QStringLiteral("Gás"));
    // The amount is above a thousand on purpose: its displayed form has a thousands separator, and
    // reading that back must not cut it to 1.
    const int id = despesa(gas, 1, 1500.25, kNow.date().addDays(-1));
    Despesas d;
    // The day before, then the entry opened and moved to today.
    clickDay(kNow.date().addDays(-1));
    child<QPushButton>(&d, "pushButton_data")->click();
    QCOMPARE(child<QPushButton>(&d, "pushButton_data")->text(), QStringLiteral("19/01/22"));
    QTableView *dia = child<QTableView>(&d, "tableView_despesas");
    QCOMPARE(dia->model()->rowCount(), 1);
    // Only the quantity is typed when an entry is opened; the amount comes from the stored row.
    typeFresh(QStringLiteral("3"));
    QMetaObject::invokeMethod(&d, "on_tableView_despesas_doubleClicked", Q_ARG(QModelIndex, dia->model()->index(0, 2)));
    // The amount is taken whole, past a thousand.
    QCOMPARE(child<QPushButton>(&d, "pushButton_preco")->text(), QStringLiteral("R$ 1.500,25"));
    QCOMPARE(child<QLabel>(&d, "label_item")->text(), QStringLiteral("Gás qtde: 3"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    const auto rows = lancamentos();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].quant, 3.0);
    QCOMPARE(rows[0].valor, 1500.25);
    // Both day columns still hold the 19th although the clock says the 20th: saving an edit keeps
    // the entry's day.
    QCOMPARE(rows[0].data, QStringLiteral("19/01/22"));
    QCOMPARE(rows[0].dia, QStringLiteral("2022-01-19"));
    QCOMPARE(d.despesaEscolhida(), 0);
    Q_UNUSED(id)
}

void TestDespesas::deleteEntry()
{
    const int gas = item(QStringLiteral("Gás"));
    despesa(gas, 1, 10, kNow.date());
    despesa(gas, 1, 20, kNow.date());
    MessageRecorder messages;
    Despesas d;
    // Nothing has been selected yet, so the button must ask for a selection and delete nothing.
    child<QPushButton>(&d, "pushButton_apagar")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Selecione uma despesa para apagar!!!")});
    QTableView *dia = child<QTableView>(&d, "tableView_despesas");
    messages.clear();
    // The "no" has to be set before the click, because the question is answered during it. The
    // entry is then selected again and deleted, with no new answer set.
    messages.answerNao();
    QMetaObject::invokeMethod(&d, "on_tableView_despesas_clicked", Q_ARG(QModelIndex, dia->model()->index(0, 2)));
    child<QPushButton>(&d, "pushButton_apagar")->click();
    QCOMPARE(lancamentos().size(), 2);
    QMetaObject::invokeMethod(&d, "on_tableView_despesas_clicked", Q_ARG(QModelIndex, dia->model()->index(0, 2)));
    child<QPushButton>(&d, "pushButton_apagar")->click();
    QCOMPARE(lancamentos().size(), 1);
    // The entry of 10 was first in the list and is the one that went; the view must also have been
    // read again to show one row.
    QCOMPARE(lancamentos()[0].valor, 20.0);
    QCOMPARE(dia->model()->rowCount(), 1);
}

void TestDespesas::otherDay()
{
    const int gas = item(QStringLiteral("Gás"));
    despesa(gas, 1, 10, kNow.date());
    // A lancamento older than the day column reads 1 January 2021 there.
    QVERIFY(run(QStringLiteral("insert into despesas (idItem, quant, valor, data) values (%1, 1, 7, '20/01/22')")
                    .arg(gas)));
    Despesas d;
    // The row without dia is listed because its data text is today's; the report leaves it out,
    // giving 10.00 and not 17.00.
    QCOMPARE(child<QTableView>(&d, "tableView_despesas")->model()->rowCount(), 2);
    // Not in today's report, whose range is selected on the day column.
    QCOMPARE(d.totalRelatorio().toPlain(), QStringLiteral("10.00"));
}

void TestDespesas::report()
{
    const int gas = item(QStringLiteral("Gás"));
    // Same name, different id: the grouped report must keep the two apart, which grouping by
    // description would not do.
    const int gas2 = item(QStringLiteral("Gás")); // another item of the same name
    const int gelo = item(QStringLiteral("Gelo"));
    despesa(gelo, 2, 1000, QDate(2022, 1, 3));
    despesa(gas, 1, 80.5, QDate(2021, 12, 28));
    despesa(gas, 2, 19.5, QDate(2022, 1, 10));
    despesa(gas2, 1, 5, QDate(2022, 1, 15));
    despesa(gelo, 1, 1, QDate(2022, 2, 1)); // after the range
    MessageRecorder messages;
    Despesas d;
    auto *de = child<QCalendarWidget>(&d, "calendarWidget_inicio");
    auto *ate = child<QCalendarWidget>(&d, "calendarWidget_final");
    // The start is moved first, back from today, so that it never passes the end; the end is then
    // moved forward.
    emit de->clicked(QDate(2021, 12, 1));
    emit ate->clicked(QDate(2022, 1, 31));
    QTableView *view = child<QTableView>(&d, "tableView_relatorio");
    // By entry, in the order of the days (across the turn of the year).
    QCOMPARE(modelColumn(*view->model(), 1), (QStringList{QStringLiteral("28/12/21"), QStringLiteral("03/01/22"),
                                                           QStringLiteral("10/01/22"), QStringLiteral("15/01/22")}));
    // 80.50 + 1000 + 19.50 + 5 = 1105; the entry of 1 February is outside. Sorted as text,
    // "28/12/21" would have come last in the check above.
    QCOMPARE(child<QLabel>(&d, "label_despesa")->text(), QStringLiteral("Despesas: R$ 1.105,00"));
    QVERIFY(!view->isColumnHidden(1));

    // Switches to one row per item. The day column is hidden, since a row may now cover several
    // days.
    child<QPushButton>(&d, "pushButton_diario")->click();
    QCOMPARE(child<QPushButton>(&d, "pushButton_diario")->text(), QStringLiteral("Agrupado"));
    QVERIFY(view->isColumnHidden(1));
    QAbstractItemModel *m = view->model();
    QCOMPARE(modelColumn(*m, 2), (QStringList{QStringLiteral("Gás"), QStringLiteral("Gelo"), QStringLiteral("Gás")}));
    // The first item adds up 80.50 + 19.50 = 100 and, below, quantities 1 + 2 = 3. The rows follow
    // each item's first day in the range: 28/12, 03/01, 15/01.
    QCOMPARE(modelColumn(*m, 4), (QStringList{QStringLiteral("100.00"), QStringLiteral("1,000.00"),
                                              QStringLiteral("5.00")}));
    QCOMPARE(m->index(0, 3).data().toDouble(), 3.0);
    QCOMPARE(d.totalRelatorio().toPlain(), QStringLiteral("1105.00"));
    child<QPushButton>(&d, "pushButton_diario")->click();
    QCOMPARE(child<QPushButton>(&d, "pushButton_diario")->text(), QStringLiteral("Diário"));
    QCOMPARE(messages.count(), 0);
}

void TestDespesas::reportRange()
{
    MessageRecorder messages;
    Despesas d;
    auto *de = child<QCalendarWidget>(&d, "calendarWidget_inicio");
    auto *ate = child<QCalendarWidget>(&d, "calendarWidget_final");
    // The range starts as today alone, so an end on the 18th lies before its start, and a start on
    // the 21st lies after its end.
    emit ate->clicked(kNow.date().addDays(-2));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Data Inválida (menor que inicial)!!!")});
    emit de->clicked(kNow.date().addDays(1));
    // value(1) gives an empty string if there is no second message, so the comparison fails
    // instead of reading past the list.
    QCOMPARE(messages.texts().value(1), QStringLiteral("Data Inválida (maior que final)!!!"));
    const int gas = item(QStringLiteral("Gás"));
    despesa(gas, 1, 10, kNow.date());
    // Clicking today again makes the report read the entry just inserted. The total of 10.00 also
    // shows that the refused dates were not kept: with an end on the 18th this start would be
    // refused too.
    emit de->clicked(kNow.date());
    QCOMPARE(d.totalRelatorio().toPlain(), QStringLiteral("10.00"));
}

void TestDespesas::userWithoutRoleWritesNothing()
{
    item(QStringLiteral("Gás"));
    user_tipo = Role::Operador;
    MessageRecorder messages;
    Despesas d;
    QVERIFY(!d.podeGravar());
    lancar(d, QStringLiteral("Gás"), QStringLiteral("1"), QStringLiteral("10"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    child<QLineEdit>(&d, "lineEdit_novo")->setText(QStringLiteral("Luz"));
    child<QPushButton>(&d, "pushButton_novo")->click();
    // One refusal for the entry and one for the new item; the single item left is the one inserted
    // at the top.
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Acesso não Permitido"), QStringLiteral("Acesso não Permitido")}));
    QVERIFY(lancamentos().isEmpty());
    QCOMPARE(count(QStringLiteral("select count(*) from itemdespesa")), 1);
    // Authorised by a supervisor.
    d.setAutorizado(true);
    child<QPushButton>(&d, "pushButton")->click();
    child<QLineEdit>(&d, "lineEdit_novo")->setText(QStringLiteral("Luz"));
    child<QPushButton>(&d, "pushButton_novo")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from itemdespesa")), 2);
}

void TestDespesas::refusedWritesAreReported()
{
    item(QStringLiteral("Gás"));
    MessageRecorder messages;
    Despesas d;
    // Set up after the item above, whose insert would be refused as well. The refusal is meant to
    // last as long as these objects, so they need names and must live until both saves are tried.
    RefuseWrites itens(QStringLiteral("itemdespesa"), RefuseWrites::Insert);
    RefuseWrites lanc(QStringLiteral("despesas"), RefuseWrites::Insert);
    // Without this check, a refusal that was not set up would look like a fault of the screen.
    QVERIFY(itens.ok() && lanc.ok());
    child<QLineEdit>(&d, "lineEdit_novo")->setText(QStringLiteral("Luz"));
    child<QPushButton>(&d, "pushButton_novo")->click();
    // The typed description must survive the failed save, so that the user can try again.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_novo")->text(), QStringLiteral("Luz"));
    lancar(d, QStringLiteral("Gás"), QStringLiteral("1"), QStringLiteral("10"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Erro na gravação de dados!"),
                                            QStringLiteral("Erro na gravação de dados!")}));
    // The entry is still there to be saved again.
    QCOMPARE(child<QPushButton>(&d, "pushButton_preco")->text(), QStringLiteral("R$ 10,00"));
    QVERIFY(d.itemEscolhido() != 0);
}

void TestDespesas::salesScreenButton_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("abre");
    QTest::newRow("CAIXA") << int(Role::Caixa) << true;
    QTest::newRow("OPERADOR, prompt cancelled") << int(Role::Operador) << false;
}

void TestDespesas::salesScreenButton()
{
    QFETCH(int, tipo);
    QFETCH(bool, abre);
    user_tipo = tipo;
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = child<QPushButton>(&v, "pushButton_despesas");
    // The button is enabled for both roles; who gets in is decided on the click.
    QVERIFY(botao->isEnabled());
    // Shared ownership, because the callback is stored and may outlive this function's locals if
    // the dialog never opens.
    auto aberta = std::make_shared<bool>(false);
    if (abre) {
        // Set up before the click: a modal dialog holds click() until it closes, so it has to be
        // answered from inside.
        whenModal<Despesas>([aberta](Despesas *d) {
            *aberta = d->podeGravar();
            d->reject();
        });
    } else {
        whenModal<PassWord>([](PassWord *p) { p->reject(); });
    }
    botao->click();
    QCOMPARE(*aberta, abre);
    // The message must appear exactly when the password prompt was cancelled, and not for the
    // cashier.
    QCOMPARE(messages.sawText(QStringLiteral("Senha Incorreta")), !abre);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestDespesas)
#include "tst_despesas.moc"
