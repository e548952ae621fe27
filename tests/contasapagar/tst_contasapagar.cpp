// Bills to pay on the private MariaDB: registering, changing and deleting a
// bill, paying it (a repeating bill comes due again on its own schedule, a
// month-end bill keeps its day), a bill paid elsewhere meanwhile, the paid
// window, its CSV file, the manager box and the two buttons that open it.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "finance/contasapagar.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"
#include "widgets/password.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace TestHelpers;

namespace {
// The clock every test starts from, since init() sets it again each time. Dates in the tests are
// picked around it: a year back is 20/01/2021 and a month ahead is 20/02/2022.
const QDateTime kNow(QDate(2022, 1, 20), QTime(10, 30));

// A bill's due date is stored as the epoch seconds of local midnight. Both the inserted rows and
// the expected values come through here, so the comparisons hold in whatever time zone the test
// runs.
qint64 meiaNoite(const QDate &d)
{
    return QDateTime(d, QTime(0, 0)).toSecsSinceEpoch();
}

// Puts a bill straight into the table, past the form and its checks, and returns its id, or 0 when
// the insert fails. periodo is 0 for a one-off bill, 1 for weekly and 2 for monthly; modo 1 is a
// boleto.
int conta(const QDate &vence, const QString &obs, double valor, int periodo, int modo = 0, int pago = 0)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into contasapagar (data, observacao, valor, pago, periodo, modopagto,"
                             " dia_vencimento) values (:d, :o, :v, :p, :per, :m, :dia)"));
    q.bindValue(QStringLiteral(":d"), meiaNoite(vence));
    q.bindValue(QStringLiteral(":o"), obs);
    q.bindValue(QStringLiteral(":v"), valor);
    q.bindValue(QStringLiteral(":p"), pago);
    q.bindValue(QStringLiteral(":per"), periodo);
    q.bindValue(QStringLiteral(":m"), modo);
    // The day of the month is kept apart from the date, because a 31 January bill moved to 28
    // February could not otherwise find its way back to the 31st.
    q.bindValue(QStringLiteral(":dia"), vence.day());
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

QTableView *tabela(QWidget *w, const char *name)
{
    return child<QTableView>(w, name);
}

// The row of the table (as sorted on screen) whose description is obs.
QModelIndex linhaDe(QTableView *view, const QString &obs)
{
    // Column 2 is the description in the to-pay list and in the register. The paid list has it in
    // column 1, so this helper does not fit that table.
    return rowWith(view, 2, obs);
}

// Makes a tab current, as a click on it does.
void abrirAba(ContasaPagar &d, int aba)
{
    // Tab 0 holds the bills to pay, 1 the paid ones and 2 the register. QTabWidget signals a
    // change only when the index differs, so asking for the tab already shown reloads nothing.
    child<QTabWidget>(&d, "tabWidget")->setCurrentIndex(aba);
}

void clicarDia(ContasaPagar &d, const QDate &dia)
{
    auto *cal = child<QCalendarWidget>(&d, "calendarWidget");
    cal->setSelectedDate(dia);
    // setSelectedDate() does not emit clicked(), which QCalendarWidget sends only for a mouse
    // click, so the signal is sent by hand to reach the dialog's handler.
    emit cal->clicked(dia);
}

QStringList linhasDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives a marker line instead of an empty list, so it cannot be
    // mistaken for an empty file.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<sem arquivo>")};
    QTextStream in(&f);
    QStringList out;
    while (!in.atEnd())
        out << in.readLine();
    return out;
}
} // namespace

// Qt Test runs the private slots in the order declared: initTestCase() once, init() before each
// test, and a test with a matching _data() slot once per row. Bills, payments and the stored
// manager are reset between tests, but the users inserted at the start stay for the whole run, so
// a test that changes a user must put it back.
class TestContasaPagar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void newBillStored();
    void loadedBillIsRewritten();
    void refusedSaveKeepsTheForm();
    void deleteBill();
    void toPayWindow();
    void toPayListByDueDate();
    void tabSwitchReloadsItsList();
    void paidWindowFromTheOpeningDay_data();
    void paidWindowFromTheOpeningDay();
    void nextDueDate_data();
    void nextDueDate();
    void monthEndBillKeepsItsDay();
    void payingFromTheList_data();
    void payingFromTheList();
    void paymentAnsweredNo();
    void paidElsewhereIsNotPaidTwice();
    void refusedPaymentChangesNothing();
    void paidWindowAndCsv();
    void csvOfEmptyList();
    void csvFolderCancelledOrUnwritable();
    void managerBox();
    void salesScreenButton_data();
    void salesScreenButton();

private:
    TestDatabase m_db;
    // Holds the settings file of this run; the folder is deleted with the test object.
    QTemporaryDir m_dir;
};

void TestContasaPagar::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the first setting is written, so that the value below goes to the temporary ini
    // and not to the settings of the machine.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // PBKDF2 takes time in proportion to its iterations, so a low count keeps hashing quick. It
    // has to be stored before the administrator's password is hashed below.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QSqlQuery q;
    // The email column carries the chat id that managerBox() looks for. Only the administrator and
    // one manager have one; the other manager and the cashier are there to be left out of the box.
    // Only the administrator gets a password, which salesScreenButton() types.
    q.prepare(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo, email, password) values"
        " (1,'admin','ADMINISTRADOR',1,1,'9001',:p),(7,'caixa','JOANA CAIXA',4,1,'',''),"
        " (11,'gerente','GERSON GERENTE',2,1,'9002',''),(12,'semchat','SEM CHAT',2,1,'','')"));
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("a1")));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void TestContasaPagar::init()
{
    QVERIFY(m_db.clear({QStringLiteral("contasapagar"), QStringLiteral("contaspagas")}));
    // Config tag 30 keeps the manager chosen in the box. Left behind, it would preselect a manager
    // in the next dialog opened.
    QVERIFY(run(QStringLiteral("delete from config where tag=30")));
    // Needed before each test because paidWindowFromTheOpeningDay() moves the clock, just as
    // salesScreenButton() changes the user type restored below.
    Clock::set(kNow);
    user_id = 1;
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
}

// The first row lacks everything yet expects only the message about the value, which shows that
// check comes first. Each of the other rows lacks a single field.
void TestContasaPagar::saveChecksInOrder_data()
{
    QTest::addColumn<QString>("valor"); // keypad keys; empty: none typed
    QTest::addColumn<bool>("data");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nothing") << QString() << false << QString() << QStringLiteral("Digite um valor para a conta");
    QTest::newRow("no date") << QStringLiteral("10") << false << QStringLiteral("Luz")
                             << QStringLiteral("Selecione uma Data");
    QTest::newRow("no description") << QStringLiteral("10") << true << QString()
                                    << QStringLiteral("Corrija Descrição da conta");
}

void TestContasaPagar::saveChecksInOrder()
{
    QFETCH(QString, valor);
    QFETCH(bool, data);
    QFETCH(QString, descricao);
    QFETCH(QString, mensagem);
    MessageRecorder messages;
    ContasaPagar d;
    if (!valor.isEmpty()) {
        // The keys are arranged before the click, because click() returns only after the button's
        // handler has finished.
        typeFresh(valor);
        child<QPushButton>(&d, "pushButton_valor")->click();
    }
    if (data)
        clicarDia(d, kNow.date().addDays(3));
    child<QLineEdit>(&d, "lineEdit_nome")->setText(descricao);
    child<QPushButton>(&d, "pushButton_gravar")->click();
    // The whole list is compared, so a second message after the first failed check would also
    // break the test.
    QCOMPARE(messages.texts(), QStringList{mensagem});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Contas a pagar")});
    QCOMPARE(count(QStringLiteral("select count(*) from contasapagar")), 0);
}

// Fills in the form as a user would, then follows the bill into the table, the register and the
// cleared form. The description contains a semicolon, which has to be stored unchanged.
void TestContasaPagar::newBillStored()
{
    MessageRecorder messages;
    ContasaPagar d;
    typeFresh(QStringLiteral("1234.5"));
    child<QPushButton>(&d, "pushButton_valor")->click();
    // A typed value is shown in the Brazilian style. A bill loaded from the register shows
    // R$1,234.50 instead, as loadedBillIsRewritten() expects, so the two texts are not
    // interchangeable.
    QCOMPARE(child<QPushButton>(&d, "pushButton_valor")->text(), QStringLiteral("R$ 1.234,50"));
    clicarDia(d, QDate(2022, 1, 31));
    QCOMPARE(child<QLabel>(&d, "label_data")->text(), QStringLiteral("31/01/2022"));
    child<QLineEdit>(&d, "lineEdit_nome")->setText(QStringLiteral("Aluguel; loja"));
    // click() also emits clicked(), which setChecked() does not, so a handler on either signal is
    // reached. Monthly is stored as periodo 2.
    child<QRadioButton>(&d, "radioButton_mensal")->click();
    child<QCheckBox>(&d, "checkBox_boleto")->setChecked(true);
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(messages.count(), 0);

    QSqlQuery q(QStringLiteral("select data, observacao, valor, pago, periodo, modopagto, dia_vencimento from"
                               " contasapagar"));
    QVERIFY(q.next());
    // The date is stored as midnight of the chosen day, although the clock stands at 10:30.
    QCOMPARE(q.value(0).toLongLong(), meiaNoite(QDate(2022, 1, 31)));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Aluguel; loja"));
    QCOMPARE(q.value(2).toDouble(), 1234.5);
    QCOMPARE(q.value(3).toInt(), 0);
    QCOMPARE(q.value(4).toInt(), 2);
    QCOMPARE(q.value(5).toInt(), 1);
    // Taken from the due date, 31/01/2022. nextDueDate() shows how this number brings the bill
    // back to the 31st after February.
    QCOMPARE(q.value(6).toInt(), 31);
    QVERIFY(!q.next());

    // Listed, and the form is clear again.
    QAbstractItemModel *cadastro = tabela(&d, "tableView_contasapagar")->model();
    QCOMPARE(cadastro->rowCount(), 1);
    QCOMPARE(cadastro->index(0, 1).data().toString(), QStringLiteral("31/01/2022"));
    QCOMPARE(cadastro->index(0, 3).data().toString(), QStringLiteral("1,234.50"));
    QCOMPARE(cadastro->index(0, 4).data().toString(), QStringLiteral("Mensal"));
    QCOMPARE(cadastro->index(0, 5).data().toString(), QStringLiteral("Boleto Bancário"));
    // The caption and an id of 0 go together: the next save inserts a new bill. With a bill loaded
    // the caption is Atualizar and the id is that of its row, and saving updates it.
    QCOMPARE(child<QPushButton>(&d, "pushButton_gravar")->text(), QStringLiteral("Novo"));
    QCOMPARE(d.idConta(), 0);
    QVERIFY(d.valorConta().isZero());
    QVERIFY(child<QLineEdit>(&d, "lineEdit_nome")->text().isEmpty());
    QVERIFY(child<QRadioButton>(&d, "radioButton_unico")->isChecked());
    QVERIFY(!child<QCheckBox>(&d, "checkBox_boleto")->isChecked());
}

void TestContasaPagar::loadedBillIsRewritten()
{
    // The two bills differ in both period and payment mode, so a widget left over from the bill
    // loaded before would be noticed.
    const int boleto = conta(QDate(2022, 1, 10), QStringLiteral("Internet"), 1234.5, 2, 1);
    conta(QDate(2022, 1, 12), QStringLiteral("Gás"), 80, 1, 0);
    MessageRecorder messages;
    ContasaPagar d;
    // The register is read only when its tab is entered; before that there is no row to click.
    abrirAba(d, 2);
    QTableView *cadastro = tabela(&d, "tableView_contasapagar");
    // The slot is found by name at run time. Renaming it in the dialog still compiles here, but
    // then nothing is loaded and the checks below fail.
    QMetaObject::invokeMethod(&d, "on_tableView_contasapagar_clicked",
                              Q_ARG(QModelIndex, linhaDe(cadastro, QStringLiteral("Internet"))));
    QCOMPARE(d.idConta(), boleto);
    QCOMPARE(d.valorConta().toPlain(), QStringLiteral("1234.50"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_valor")->text(), QStringLiteral("R$1,234.50"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_gravar")->text(), QStringLiteral("Atualizar"));
    QCOMPARE(child<QLabel>(&d, "label_data")->text(), QStringLiteral("10/01/2022"));
    QVERIFY(child<QRadioButton>(&d, "radioButton_mensal")->isChecked());
    QVERIFY(child<QCheckBox>(&d, "checkBox_boleto")->isChecked());
    QCOMPARE(d.periodoConta(), 2);

    // A cash bill after the boleto one.
    QMetaObject::invokeMethod(&d, "on_tableView_contasapagar_clicked",
                              Q_ARG(QModelIndex, linhaDe(cadastro, QStringLiteral("Gás"))));
    QVERIFY(!child<QCheckBox>(&d, "checkBox_boleto")->isChecked());
    QVERIFY(child<QRadioButton>(&d, "radioButton_semanal")->isChecked());

    // The boleto bill again, renamed: its past due date is kept.
    QMetaObject::invokeMethod(&d, "on_tableView_contasapagar_clicked",
                              Q_ARG(QModelIndex, linhaDe(cadastro, QStringLiteral("Internet"))));
    child<QLineEdit>(&d, "lineEdit_nome")->setText(QStringLiteral("Internet fibra"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(messages.count(), 0);
    // Still two rows: saving a loaded bill changes its own row and does not add a copy.
    QCOMPARE(count(QStringLiteral("select count(*) from contasapagar")), 2);
    QSqlQuery q(QStringLiteral("select observacao, data, valor, modopagto, pago from contasapagar where id_conta=%1")
                    .arg(boleto));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Internet fibra"));
    // 10 January is before the test's today, 20 January. Saving accepts the past date and leaves
    // it alone, so an overdue bill can be corrected without moving it.
    QCOMPARE(q.value(1).toLongLong(), meiaNoite(QDate(2022, 1, 10)));
    QCOMPARE(q.value(2).toDouble(), 1234.5);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toInt(), 0);
}

// When the database refuses the insert, the user gets one error message and keeps what was typed,
// so the save can be tried again without filling in the form a second time.
void TestContasaPagar::refusedSaveKeepsTheForm()
{
    MessageRecorder messages;
    ContasaPagar d;
    RefuseWrites refuse(QStringLiteral("contasapagar"), RefuseWrites::Insert);
    // Without this check, a block that was never set up would show as a misleading failure in the
    // save.
    QVERIFY(refuse.ok());
    typeFresh(QStringLiteral("50"));
    child<QPushButton>(&d, "pushButton_valor")->click();
    clicarDia(d, QDate(2022, 1, 25));
    child<QLineEdit>(&d, "lineEdit_nome")->setText(QStringLiteral("Água"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_nome")->text(), QStringLiteral("Água"));
    // The amount is kept with two decimals, so the typed 50 reads back as 50.00.
    QCOMPARE(d.valorConta().toPlain(), QStringLiteral("50.00"));
}

void TestContasaPagar::deleteBill()
{
    const int id = conta(QDate(2022, 1, 25), QStringLiteral("Luz"), 90, 0);
    MessageRecorder messages;
    ContasaPagar d;
    // No bill is loaded yet, so the id is 0 and the button only explains that one must be chosen.
    child<QPushButton>(&d, "pushButton_2")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor Selecionar Conta")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Conta não encontrada")});

    abrirAba(d, 2);
    QTableView *cadastro = tabela(&d, "tableView_contasapagar");
    messages.clear();
    // Has to come before the click, because the question is asked and answered inside it.
    messages.answerNao();
    QMetaObject::invokeMethod(&d, "on_tableView_contasapagar_clicked",
                              Q_ARG(QModelIndex, linhaDe(cadastro, QStringLiteral("Luz"))));
    child<QPushButton>(&d, "pushButton_2")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma apagar conta?")});
    QCOMPARE(count(QStringLiteral("select count(*) from contasapagar where id_conta=%1").arg(id)), 1);

    messages.clear();
    // The same steps without answerNao(): the question is accepted this time and the row goes.
    QMetaObject::invokeMethod(&d, "on_tableView_contasapagar_clicked",
                              Q_ARG(QModelIndex, linhaDe(cadastro, QStringLiteral("Luz"))));
    child<QPushButton>(&d, "pushButton_2")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from contasapagar")), 0);
    QCOMPARE(cadastro->model()->rowCount(), 0);
    // The form must let go of the deleted id, or the next save would try to update a row that is
    // gone.
    QCOMPARE(d.idConta(), 0);
}

// The to-pay list reaches from a year before today to a month after it. With today at 20/01/2022,
// the dates lie one day to either side of the limits 20/01/2021 and 20/02/2022. The paid bill is
// well inside the window and is left out only because pago is 1.
void TestContasaPagar::toPayWindow()
{
    conta(QDate(2021, 1, 19), QStringLiteral("velha"), 10, 0);   // more than a year ago
    conta(QDate(2021, 1, 21), QStringLiteral("antiga"), 20, 0);  // within the year
    conta(QDate(2022, 2, 19), QStringLiteral("proxima"), 30, 0); // within the month ahead
    conta(QDate(2022, 2, 21), QStringLiteral("longe"), 40, 0);   // beyond it
    conta(QDate(2022, 1, 25), QStringLiteral("paga"), 50, 0, 0, 1);
    ContasaPagar d;
    QAbstractItemModel *apagar = tabela(&d, "tableView_contas")->model();
    QCOMPARE(modelColumn(*apagar, 2), (QStringList{QStringLiteral("antiga"), QStringLiteral("proxima")}));
    QVERIFY(tabela(&d, "tableView_contas")->isColumnHidden(0));
    // The register holds every open bill.
    abrirAba(d, 2);
    // Four of the five bills: the register ignores the window, so the old and the distant bill
    // appear, but it too leaves out the paid one.
    QCOMPARE(tabela(&d, "tableView_contasapagar")->model()->rowCount(), 4);
    QVERIFY(tabela(&d, "tableView_contasapagar")->isColumnHidden(0));
}

void TestContasaPagar::toPayListByDueDate()
{
    // As text, "05/02/2022" would come before "20/01/2022".
    conta(QDate(2022, 2, 5), QStringLiteral("fevereiro"), 10, 0);
    // The bills go in neither by date nor by description, so the expected order can come only from
    // sorting on the due date.
    conta(QDate(2022, 1, 20), QStringLiteral("janeiro"), 20, 0);
    conta(QDate(2021, 12, 25), QStringLiteral("dezembro"), 30, 0);
    ContasaPagar d;
    abrirAba(d, 2);
    // The dialog opens on tab 0, so the list is reloaded only by leaving that tab and coming back.
    // The order has to survive the reload as well.
    abrirAba(d, 0);
    QCOMPARE(modelColumn(*tabela(&d, "tableView_contas")->model(), 2),
             (QStringList{QStringLiteral("dezembro"), QStringLiteral("janeiro"), QStringLiteral("fevereiro")}));
}

void TestContasaPagar::tabSwitchReloadsItsList()
{
    conta(QDate(2022, 1, 25), QStringLiteral("Luz"), 90, 0);
    // Due 25/03/2022, beyond the month ahead, so this bill shows in the register but not among the
    // bills to pay.
    conta(QDate(2022, 3, 25), QStringLiteral("Aluguel"), 1500, 2);
    // contaspagas holds a plain date, unlike the epoch seconds in contasapagar.
    QVERIFY(run(QStringLiteral("insert into contaspagas (data, observacao, valor) values ('2022-01-20', 'Água', 70)")));
    ContasaPagar d;
    QTabWidget *abas = child<QTabWidget>(&d, "tabWidget");
    QAbstractItemModel *apagar = tabela(&d, "tableView_contas")->model();
    QAbstractItemModel *pagas = tabela(&d, "tableView_pagas")->model();
    QAbstractItemModel *cadastro = tabela(&d, "tableView_contasapagar")->model();
    // Opened on the bills to pay; the other two lists wait for their tab.
    QCOMPARE(abas->currentIndex(), 0);
    QCOMPARE(modelColumn(*apagar, 2), QStringList{QStringLiteral("Luz")});
    QCOMPARE(pagas->rowCount(), 0);
    QCOMPARE(cadastro->rowCount(), 0);

    abrirAba(d, 1);
    // The model is fetched from the view again after each switch, so the check holds even if a
    // reload gives the view a new model.
    QCOMPARE(modelColumn(*tabela(&d, "tableView_pagas")->model(), 1), QStringList{QStringLiteral("Água")});
    // Entering a tab also empties the other two lists, so rows read earlier cannot stay behind on
    // a hidden tab.
    QCOMPARE(tabela(&d, "tableView_contas")->model()->rowCount(), 0);
    QCOMPARE(tabela(&d, "tableView_contasapagar")->model()->rowCount(), 0);
    // Column 0 of the paid list stays visible, while the other two tables hide theirs. That is why
    // the description is in column 1 here.
    QVERIFY(!tabela(&d, "tableView_pagas")->isColumnHidden(0));

    abrirAba(d, 2);
    QCOMPARE(modelColumn(*tabela(&d, "tableView_contasapagar")->model(), 2),
             (QStringList{QStringLiteral("Luz"), QStringLiteral("Aluguel")}));
    QCOMPARE(tabela(&d, "tableView_pagas")->model()->rowCount(), 0);
    QCOMPARE(tabela(&d, "tableView_contas")->model()->rowCount(), 0);

    // Another workstation pays the bill meanwhile: each tab shows it as of
    // the moment it is entered.
    QVERIFY(run(QStringLiteral("update contasapagar set pago=1 where observacao='Luz'")));
    QVERIFY(run(QStringLiteral("insert into contaspagas (data, observacao, valor) values ('2022-01-20', 'Luz', 90)")));
    abrirAba(d, 1);
    QCOMPARE(modelColumn(*tabela(&d, "tableView_pagas")->model(), 1),
             (QStringList{QStringLiteral("Água"), QStringLiteral("Luz")}));
    abrirAba(d, 0);
    QCOMPARE(tabela(&d, "tableView_contas")->model()->rowCount(), 0);
    abrirAba(d, 2);
    QCOMPARE(modelColumn(*tabela(&d, "tableView_contasapagar")->model(), 2), QStringList{QStringLiteral("Aluguel")});
}

void TestContasaPagar::paidWindowFromTheOpeningDay_data()
{
    QTest::addColumn<QDateTime>("aberta");
    // The time at which the dialog is opened. The window runs from that day to the same day of the
    // next month, both included, and ends on the last day when the next month is shorter.
    QTest::addColumn<QStringList>("listadas");
    // Payments on the days around each window: 2022-01-30 to 2022-03-01.
    QTest::newRow("31 January, to the end of February")
        << QDateTime(QDate(2022, 1, 31), QTime(23, 50))
        << QStringList{QStringLiteral("31/01"), QStringLiteral("28/02")};
    // 30 January plus a month also stops at 28 February, so the payment of 1 March stays out.
    QTest::newRow("30 January, to the end of February")
        << QDateTime(QDate(2022, 1, 30), QTime(0, 0))
        << QStringList{QStringLiteral("30/01"), QStringLiteral("31/01"), QStringLiteral("28/02")};
    QTest::newRow("1 February, to 1 March")
        << QDateTime(QDate(2022, 2, 1), QTime(8, 0))
        << QStringList{QStringLiteral("28/02"), QStringLiteral("01/03")};
}

void TestContasaPagar::paidWindowFromTheOpeningDay()
{
    QFETCH(QDateTime, aberta);
    QFETCH(QStringList, listadas);
    // Inserted out of order on purpose; the lists expected above are by payment date.
    QVERIFY(run(QStringLiteral("insert into contaspagas (data, observacao, valor) values ('2022-01-30', '30/01', 1),"
                               " ('2022-03-01', '01/03', 4), ('2022-01-31', '31/01', 2), ('2022-02-28', '28/02', 3)")));
    // The clock must be moved before the dialog is built, because the dialog takes the start of
    // its window at that moment, time of day included.
    Clock::set(aberta);
    ContasaPagar d;
    QCOMPARE(d.inicioPagas(), aberta);
    abrirAba(d, 1);
    QCOMPARE(modelColumn(*tabela(&d, "tableView_pagas")->model(), 1), listadas);
}

void TestContasaPagar::nextDueDate_data()
{
    QTest::addColumn<QDate>("vence");
    QTest::addColumn<int>("periodo");
    // The day of the month the bill was registered with, which may be later than the day in vence
    // after a short month.
    QTest::addColumn<int>("dia");
    QTest::addColumn<QDate>("proxima");
    // Seven days after the 28th: three to the end of January, then four into February. The
    // remembered day plays no part in a weekly bill.
    QTest::newRow("weekly") << QDate(2022, 1, 28) << 1 << 28 << QDate(2022, 2, 4);
    QTest::newRow("monthly, 31 January") << QDate(2022, 1, 31) << 2 << 31 << QDate(2022, 2, 28);
    QTest::newRow("monthly, leap year") << QDate(2024, 1, 31) << 2 << 31 << QDate(2024, 2, 29);
    // Adding a month to 28 February alone would give 28 March; the remembered 31 brings the bill
    // back to the month end.
    QTest::newRow("monthly, back to the 31st") << QDate(2022, 2, 28) << 2 << 31 << QDate(2022, 3, 31);
    QTest::newRow("monthly, 30th after February") << QDate(2022, 2, 28) << 2 << 30 << QDate(2022, 3, 30);
    QTest::newRow("monthly, 15 March") << QDate(2022, 3, 15) << 2 << 15 << QDate(2022, 4, 15);
    QTest::newRow("monthly, December") << QDate(2022, 12, 31) << 2 << 31 << QDate(2023, 1, 31);
    // A day of 0 means none was recorded, and the day of the due date itself, 31, is used. It is
    // then cut to 28 for February.
    QTest::newRow("monthly, day unknown") << QDate(2022, 1, 31) << 2 << 0 << QDate(2022, 2, 28);
    // A one-off bill has no next date, so its own comes back unchanged.
    QTest::newRow("one-off") << QDate(2022, 1, 31) << 0 << 31 << QDate(2022, 1, 31);
}

void TestContasaPagar::nextDueDate()
{
    QFETCH(QDate, vence);
    QFETCH(int, periodo);
    QFETCH(int, dia);
    QFETCH(QDate, proxima);
    const QDateTime r = ContasaPagar::proximoVencimento(QDateTime(vence, QTime(0, 0)), periodo, dia);
    QCOMPARE(r.date(), proxima);
    // The result must stay at midnight, since due dates are stored and compared as midnight
    // seconds.
    QCOMPARE(r.time(), QTime(0, 0));
}

// pagarConta() takes the due date the caller believes is open and pays only if the row still has
// it. Each turn of the loop therefore also proves where the turn before left the bill: 31 January,
// 28 February, 31 March and at last 30 April.
void TestContasaPagar::monthEndBillKeepsItsDay()
{
    const int id = conta(QDate(2022, 1, 31), QStringLiteral("Aluguel"), 1500, 2);
    ContasaPagar d;
    for (const QDate &vence : {QDate(2022, 1, 31), QDate(2022, 2, 28), QDate(2022, 3, 31)}) {
        QString erro;
        QVERIFY2(d.pagarConta(id, meiaNoite(vence), &erro), qPrintable(erro));
    }
    QCOMPARE(scalar(QStringLiteral("select data from contasapagar where id_conta=%1").arg(id)).toLongLong(),
             meiaNoite(QDate(2022, 4, 30)));
    QCOMPARE(count(QStringLiteral("select count(*) from contaspagas")), 3);
    // The due date of a payment already made no longer pays.
    QString erro;
    // The bill is now due on 30 April, so 31 March is out of date: nothing is paid and the reason
    // comes back in erro.
    QVERIFY(!d.pagarConta(id, meiaNoite(QDate(2022, 3, 31)), &erro));
    QCOMPARE(erro, QStringLiteral("Esta conta já foi paga ou alterada em outra estação!"));
    QCOMPARE(count(QStringLiteral("select count(*) from contaspagas")), 3);
}

void TestContasaPagar::payingFromTheList_data()
{
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QDate>("vence");
    QTest::addColumn<int>("pago");
    // The due date expected in the bill's row after payment. A one-off bill keeps its date and is
    // marked as paid instead.
    QTest::addColumn<QDate>("proxima");
    QTest::addColumn<int>("listadas"); // rows left in the to-pay list
    QTest::newRow("one-off") << 0 << QDate(2022, 1, 15) << 1 << QDate(2022, 1, 15) << 0;
    // The next date counts from the old due date, not from the day of payment: 30/12/2021 plus
    // seven days is 06/01/2022. That is still overdue, so the bill stays in the list to be paid
    // again.
    QTest::newRow("weekly three weeks late") << 1 << QDate(2021, 12, 30) << 0 << QDate(2022, 1, 6) << 1;
    // The new date, 28/02/2022, is past the month ahead that ends on 20/02/2022, so the bill
    // leaves the list although it is still open.
    QTest::newRow("monthly, 31 January") << 2 << QDate(2022, 1, 31) << 0 << QDate(2022, 2, 28) << 0;
}

void TestContasaPagar::payingFromTheList()
{
    QFETCH(int, periodo);
    QFETCH(QDate, vence);
    QFETCH(int, pago);
    QFETCH(QDate, proxima);
    QFETCH(int, listadas);
    const int id = conta(vence, QStringLiteral("Fornecedor X"), 1234.5, periodo);
    MessageRecorder messages;
    ContasaPagar d;
    QTableView *apagar = tabela(&d, "tableView_contas");
    // Double-clicking a row asks for confirmation and then pays. No answer was prepared, so the
    // recorder accepts the question.
    QMetaObject::invokeMethod(&d, "on_tableView_contas_doubleClicked",
                              Q_ARG(QModelIndex, linhaDe(apagar, QStringLiteral("Fornecedor X"))));
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Pagamento de conta?")});
    QSqlQuery q(QStringLiteral("select pago, data from contasapagar where id_conta=%1").arg(id));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), pago);
    QCOMPARE(q.value(1).toLongLong(), meiaNoite(proxima));
    QSqlQuery p(QStringLiteral("select data, observacao, valor from contaspagas"));
    QVERIFY(p.next());
    // The payment is recorded on the day it is made, whatever the due date was.
    QCOMPARE(p.value(0).toDate(), kNow.date());
    QCOMPARE(p.value(1).toString(), QStringLiteral("Fornecedor X"));
    QCOMPARE(p.value(2).toDouble(), 1234.5);
    QVERIFY(!p.next());
    QCOMPARE(apagar->model()->rowCount(), listadas);
    if (pago)
        QCOMPARE(count(QStringLiteral("select count(*) from contasapagar where pago=0")), 0);
}

// Answering no must leave both tables alone: the bill stays open and no payment is recorded.
void TestContasaPagar::paymentAnsweredNo()
{
    const int id = conta(QDate(2022, 1, 15), QStringLiteral("Luz"), 90, 0);
    MessageRecorder messages;
    messages.answerNao();
    ContasaPagar d;
    QMetaObject::invokeMethod(&d, "on_tableView_contas_doubleClicked",
                              Q_ARG(QModelIndex, linhaDe(tabela(&d, "tableView_contas"), QStringLiteral("Luz"))));
    QCOMPARE(count(QStringLiteral("select pago from contasapagar where id_conta=%1").arg(id)), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from contaspagas")), 0);
}

void TestContasaPagar::paidElsewhereIsNotPaidTwice()
{
    const int id = conta(QDate(2022, 1, 15), QStringLiteral("Luz"), 90, 2);
    MessageRecorder messages;
    ContasaPagar d;
    // Another workstation pays it after this list was read.
    QVERIFY(d.pagarConta(id, meiaNoite(QDate(2022, 1, 15))));
    QMetaObject::invokeMethod(&d, "on_tableView_contas_doubleClicked",
                              Q_ARG(QModelIndex, linhaDe(tabela(&d, "tableView_contas"), QStringLiteral("Luz"))));
    // Text 0 is the confirmation question and text 1 the refusal. value() gives an empty string
    // when there is no second message, so the comparison fails without stopping the run.
    QCOMPARE(messages.texts().value(1), QStringLiteral("Esta conta já foi paga ou alterada em outra estação!"));
    QCOMPARE(count(QStringLiteral("select count(*) from contaspagas")), 1);
    // Moved by one month only, from 15 January to 15 February; a second payment would have left it
    // at 15 March.
    QCOMPARE(scalar(QStringLiteral("select data from contasapagar where id_conta=%1").arg(id)).toLongLong(),
             meiaNoite(QDate(2022, 2, 15)));
}

void TestContasaPagar::refusedPaymentChangesNothing()
{
    const int id = conta(QDate(2022, 1, 15), QStringLiteral("Luz"), 90, 2);
    MessageRecorder messages;
    ContasaPagar d;
    {
        // Only updates of the bill are refused, so the payment row can still be inserted. Finding
        // none afterwards shows that both writes are undone together. The block ends the refusal
        // before the results are read.
        RefuseWrites refuse(QStringLiteral("contasapagar"), RefuseWrites::Update);
        QVERIFY(refuse.ok());
        QMetaObject::invokeMethod(&d, "on_tableView_contas_doubleClicked",
                                  Q_ARG(QModelIndex, linhaDe(tabela(&d, "tableView_contas"), QStringLiteral("Luz"))));
    }
    QCOMPARE(messages.texts().value(1), QStringLiteral("Erro na gravação de dados"));
    QCOMPARE(messages.titles().value(1), QStringLiteral("Contas a pagar"));
    // The payment row went with the refused change of the bill.
    QCOMPARE(count(QStringLiteral("select count(*) from contaspagas")), 0);
    QCOMPARE(scalar(QStringLiteral("select data from contasapagar where id_conta=%1").arg(id)).toLongLong(),
             meiaNoite(QDate(2022, 1, 15)));
}

void TestContasaPagar::paidWindowAndCsv()
{
    // Starting on 05/07/2022 the window ends on 05/08/2022. Both end days have a payment, and so
    // do the days just outside, which must not be listed.
    QVERIFY(run(QStringLiteral("insert into contaspagas (data, observacao, valor) values"
                               " ('2022-07-04', 'antes', 10), ('2022-07-05', 'Aluguel; loja \"centro\"', 1234567.89),"
                               " ('2022-08-05', 'Luz', 150.5), ('2022-08-06', 'depois', 20)")));
    MessageRecorder messages;
    ContasaPagar d;
    QCOMPARE(tabela(&d, "tableView_pagas")->model()->rowCount(), 0);
    // The day is arranged before the click, as with the keypad, because the button's handler waits
    // for the date.
    clickDay(QDate(2022, 7, 5));
    child<QPushButton>(&d, "pushButton_datapagas")->click();
    QCOMPARE(child<QPushButton>(&d, "pushButton_datapagas")->text(), QStringLiteral("A partir de 05/07/2022"));
    QAbstractItemModel *pagas = tabela(&d, "tableView_pagas")->model();
    // The new start date fills the list at once, without the paid tab being entered.
    QCOMPARE(modelColumn(*pagas, 1), (QStringList{QStringLiteral("Aluguel; loja \"centro\""), QStringLiteral("Luz")}));
    QCOMPARE(pagas->index(0, 2).data().toString(), QStringLiteral("1,234,567.89"));

    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    // Answers the folder question in place of the user and keeps the request, so its kind and
    // caption can be checked.
    FileAnswer resposta(pasta.path());
    child<QPushButton>(&d, "pushButton_csv")->click();
    QCOMPARE(resposta.requests.size(), 1);
    QCOMPARE(resposta.requests[0].kind, Utility::FileRequest::ExistingDirectory);
    QCOMPARE(resposta.requests[0].caption, QStringLiteral("Procurando diretório para gravar contaspagas.csv"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Arquivo gravado com sucesso!")});
    // A field with a semicolon or a quote is put in quotes and its inner quotes are doubled, so it
    // stays a single column; Luz needs none of this. Amounts have no thousands separator, unlike
    // on screen, and the last column, Pagamento, is written empty.
    QCOMPARE(linhasDoArquivo(QDir(pasta.path()).filePath(QStringLiteral("contaspagas.csv"))),
             (QStringList{QStringLiteral("Relatório de contas pagas no período"), QStringLiteral("De 05/07/22 a 05/08/22"),
                          QStringLiteral("Data;Descrição;Valor(R$);Pagamento;"),
                          QStringLiteral("2022-07-05;\"Aluguel; loja \"\"centro\"\"\";1234567.89;;"),
                          QStringLiteral("2022-08-05;Luz;150.50;;")}));
}

void TestContasaPagar::csvOfEmptyList()
{
    MessageRecorder messages;
    ContasaPagar d;
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("contaspagas.csv"));
    {
        // An older export is already in the folder. The inner block closes it, so its text is on
        // disk before the dialog writes to the same path.
        QFile velho(caminho);
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("conteudo antigo\n");
    }
    FileAnswer resposta(pasta.path());
    child<QPushButton>(&d, "pushButton_csv")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Arquivo gravado com sucesso!")});
    // With no rows, not even the headings are written: the old content is cut away and the file is
    // left with zero bytes, still reported as a success.
    QCOMPARE(QFileInfo(caminho).size(), qint64(0));
}

void TestContasaPagar::csvFolderCancelledOrUnwritable()
{
    MessageRecorder messages;
    ContasaPagar d;
    {
        // An empty folder name stands for a cancelled question, which ends the export without a
        // message.
        FileAnswer cancelado{QString()};
        child<QPushButton>(&d, "pushButton_csv")->click();
        QCOMPARE(messages.count(), 0);
    }
    // An empty folder joined to the file name would give a path in the root directory, so this
    // shows the cancel was noticed before any path was built.
    QVERIFY(!QFile::exists(QStringLiteral("/contaspagas.csv")));
    FileAnswer inexistente(QStringLiteral("/nao/existe/pasta"));
    child<QPushButton>(&d, "pushButton_csv")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Você não tem permissão de escrita nessa pasta!")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Gravar CSV")});
}

void TestContasaPagar::managerBox()
{
    {
        // Each block builds a new dialog, because what is tested is how the box looks on opening
        // with the choice and the users then stored.
        ContasaPagar d;
        auto *mgr = child<QComboBox>(&d, "comboBox_mgr");
        QStringList nomes;
        for (int i = 0; i < mgr->count(); ++i)
            nomes << mgr->itemText(i);
        QCOMPARE(nomes.first(), QStringLiteral("Gerente/Adm"));
        QCOMPARE(nomes.size(), 3); // the two managers with a chat id
        const int gerente = mgr->findText(QStringLiteral("gerente"));
        QCOMPARE(mgr->itemData(gerente).toString(), QStringLiteral("9002"));
        mgr->setCurrentIndex(gerente);
        // QComboBox emits activated() only when the user picks an entry, not from
        // setCurrentIndex(), so it is sent by hand to have the choice saved.
        emit mgr->activated(gerente);
        QString valor;
        QueryUtility::LerConfig(30, &valor);
        // The chat id is stored, not the user name. The next dialog looks up the manager by this
        // id.
        QCOMPARE(valor, QStringLiteral("9002"));
    }
    {
        ContasaPagar d;
        QCOMPARE(child<QComboBox>(&d, "comboBox_mgr")->currentText(), QStringLiteral("gerente"));
    }
    // The stored manager no longer has a chat id.
    QVERIFY(run(QStringLiteral("update usuario set email='' where id_usuario=11")));
    {
        ContasaPagar d;
        // The stored id matches no entry, so nothing is selected; the box does not fall back to
        // its first line or to another manager.
        QCOMPARE(child<QComboBox>(&d, "comboBox_mgr")->currentIndex(), -1);
    }
    // init() does not touch the users, so the chat id is given back here for whatever runs next.
    QVERIFY(run(QStringLiteral("update usuario set email='9002' where id_usuario=11")));
}

void TestContasaPagar::salesScreenButton_data()
{
    QTest::addColumn<int>("tipo");
    // The test tells null from empty with isNull(), so QString() and an empty literal are not
    // interchangeable in these rows.
    QTest::addColumn<QString>("senha"); // null: not asked; empty: prompt cancelled
    QTest::addColumn<bool>("abre");
    QTest::newRow("ADMIN") << int(Role::Admin) << QString() << true;
    QTest::newRow("GERENTE, prompt cancelled") << int(Role::Gerente) << QStringLiteral("") << false;
    QTest::newRow("CAIXA, wrong password") << int(Role::Caixa) << QStringLiteral("x") << false;
    // The password decides, not the role of whoever is logged in: a cashier gets through with the
    // administrator's credentials.
    QTest::newRow("CAIXA, the administrator's password") << int(Role::Caixa) << QStringLiteral("a1") << true;
}

void TestContasaPagar::salesScreenButton()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(bool, abre);
    // Set before the sales screen is built, so the screen sees this user type from the start.
    user_tipo = tipo;
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = child<QPushButton>(&v, "pushButton_contasapagar");
    QVERIFY(botao->isEnabled());
    if (!senha.isNull())
        answerPassWord(senha.isEmpty() ? QString() : QStringLiteral("admin"), senha);
    // Shared and captured by value, because the nested callbacks run later from the event loop and
    // must not depend on a local variable still being there.
    auto aberta = std::make_shared<bool>(false);
    // Set up before the click, which does not return while a modal dialog is open. Rejecting the
    // bills dialog is what lets the click finish.
    if (abre) {
        // Queued after the password prompt has gone.
        QTimer::singleShot(0, [aberta]() {
            whenModal<ContasaPagar>([aberta](ContasaPagar *d) {
                *aberta = true;
                d->reject();
            });
        });
    }
    botao->click();
    QCOMPARE(*aberta, abre);
    // A cancelled prompt brings up the same message as a wrong password, and neither opens the
    // dialog.
    QCOMPARE(messages.sawText(QStringLiteral("Senha Incorreta")), !abre);
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestContasaPagar)
#include "tst_contasapagar.moc"
