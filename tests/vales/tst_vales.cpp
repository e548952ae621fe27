// Staff advances and salaries on the private MariaDB: the payroll, an
// employee's advances of a month, the limit on the month the advance is
// dated in (also against advances made meanwhile elsewhere), the voucher,
// the salary row, and deleting an advance under a supervisor.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "finance/vales.h"
#include "printing/printqueue.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"
#include "widgets/password.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestHelpers;

namespace {
// A fixed noon in the middle of March, in local time. The month bounds below are local as well, so
// the results do not hang on the machine's time zone.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
// The vale table keeps its dates in seconds since the epoch. With the clock held at kNow, an
// advance made through the window is dated exactly kT, which is how the tests find it.
const qint64 kT = kNow.toSecsSinceEpoch();
// The first second of March: kMarco - 1 is 28/02/2022 23:59:59 and already belongs to February.
const qint64 kMarco = QDateTime(QDate(2022, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
const qint64 kFevereiro = QDateTime(QDate(2022, 2, 1), QTime(0, 0)).toSecsSinceEpoch();
// Must stay equal to the cashier's id in initTestCase() and to the 7 written into the SQL of
// valeEm().
constexpr int kCaixa = 7;
constexpr int kAna = 20;

// Chooses by the user id kept as the entry's data, so the order of the list does not matter; id 0
// goes back to the entry for nobody.
void escolher(Vales &d, int id)
{
    chooseData(child<QComboBox>(&d, "comboBox_colaborador"), id);
}

// Writes the row straight to the table, past the window and its limit. A window already open does
// not know of it until it reads again. A failed QVERIFY returns from this helper only, and the
// test goes on, marked as failed.
void valeEm(qint64 data, double valor, int usuario = kAna)
{
    QVERIFY(run(QStringLiteral("insert into vale (id_usuario, id_caixa, data, valor, modo) values (%1, 7, %2, %3, 0)")
                    .arg(usuario)
                    .arg(data)
                    .arg(valor)));
}

// An employee for whom this is not called has no salary row, and the tests expect that to count as
// a salary of 0. QString::arg() writes a double with six significant digits, so keep fixture
// amounts within that.
void salario(double valor, int usuario = kAna)
{
    QVERIFY(run(QStringLiteral("insert into salario (id_user, salario) values (%1, %2)").arg(usuario).arg(valor)));
}

// One table row as text, with a cell that has no item read as an empty string. The list is as long
// as the table is wide, so a column added or removed also fails the comparisons.
QStringList linha(Vales &d, int row)
{
    auto *t = child<QTableWidget>(&d, "tableWidget_colab");
    QStringList out;
    for (int col = 0; col < t->columnCount(); ++col)
        out << (t->item(row, col) ? t->item(row, col)->text() : QString());
    return out;
}
} // namespace

// Qt Test runs the private slots in the order declared, with init() before each test and each data
// row. All of them share one database and the program's globals, so what a test changes must be
// put back by init().
class TestVales : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void payrollAndEmployees();
    void monthOfAnEmployee();
    // A slot named like a test plus _data fills that test's table; the test then runs once for
    // each row. Renaming one without the other breaks the pair.
    void limit_data();
    void limit();
    void advanceIsMeasuredOnItsOwnMonth_data();
    void advanceIsMeasuredOnItsOwnMonth();
    void advanceMadeElsewhereCounts();
    void advanceNeedsEmployeeAndAmount_data();
    void advanceNeedsEmployeeAndAmount();
    void voucherQueued();
    void refusedAdvanceIsReported();
    void voucherNotQueuedIsReported();
    void salaryRow();
    void salaryWithoutEmployeeFails();
    void deleteAdvance_data();
    void deleteAdvance();

private:
    // Open for the whole run. The users put in by initTestCase() stay, since init() does not clear
    // their table.
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestVales::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the first InstallSettings call, because a path given later could not steer the
    // write that follows.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // A low iteration count, stored before the manager's password is hashed below.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // A query built without a database uses Qt's default connection, so this has to come after
    // m_db.open().
    QSqlQuery q;
    // Only the manager gets a password, bound as :p because its hash is computed at run time. EX
    // FUNC is the one inactive user, there to be left out of the payroll.
    q.prepare(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo, password) values"
        " (1,'admin','ADMINISTRADOR',1,1,''),(7,'caixa','JOANA CAIXA',4,1,''),(11,'gerente','GERSON GERENTE',2,1,:p),"
        " (20,'ana','ANA SILVA',8,1,''),(21,'bia','BIA COSTA',64,1,''),(22,'ex','EX FUNC',8,0,'')"));
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void TestVales::init()
{
    // The tables the tests write to. Without this, an advance or a printer from one data row would
    // count in the next.
    QVERIFY(m_db.clear({QStringLiteral("vale"), QStringLiteral("salario"), QStringLiteral("fila_impressao"),
                        QStringLiteral("lugar_prt"), QStringLiteral("impressoras"), QStringLiteral("auditoria")}));
    Clock::set(kNow);
    // The same name as in the printer rows of the voucher tests, which are tied to a workstation
    // by it.
    hostname = QStringLiteral("caixa01");
    modoSpooler = 1;
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    user_nome = QStringLiteral("JOANA CAIXA");
    // deleteAdvance() turns this on. It is put back here and not at the end of that test, because
    // a failed comparison returns early and would skip the reset.
    auditoria = false;
}

// The salaries are written before the window is built, as the payroll is checked with no further
// action on it.
void TestVales::payrollAndEmployees()
{
    salario(1000);
    salario(1500.5, 21);
    salario(9000, 22); // not active: not on the payroll
    Vales d(nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Vales de Colcaboradores"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_data")->text(), QStringLiteral("03/2022"));
    auto *combo = child<QComboBox>(&d, "comboBox_colaborador");
    QStringList nomes;
    for (int i = 0; i < combo->count(); ++i)
        nomes << combo->itemText(i);
    // By role, then login name.
    QCOMPARE(nomes, (QStringList{QStringLiteral("Escolha o Colaborador"), QStringLiteral("ADMINISTRADOR"),
                                 QStringLiteral("GERSON GERENTE"), QStringLiteral("JOANA CAIXA"),
                                 QStringLiteral("ANA SILVA"), QStringLiteral("BIA COSTA")}));
    // Position 4 because the invitation to choose takes position 0 and three users come before
    // Ana.
    QCOMPARE(combo->itemData(4).toInt(), kAna);
    // 1000 + 1500.50 of the two active employees; with the 9000 of user 22 it would read
    // 11.500,50.
    QCOMPARE(child<QLabel>(&d, "label_folha")->text(), QStringLiteral("Folha de Pagamento: R$ 2.500,50"));
    QCOMPARE(d.folhaPagamento().toPlain(), QStringLiteral("2500.50"));

    // The payroll never carries the login digests.
    auto *folha = child<QTableView>(&d, "tableView_folha");
    // The five active users, including the three who have no salary row.
    QCOMPARE(folha->model()->rowCount(), 5);
    QVERIFY(folha->isColumnHidden(1));
    // Hiding a column leaves its data in the model, so the model is checked as well as the view.
    for (int r = 0; r < folha->model()->rowCount(); ++r)
        QVERIFY(folha->model()->index(r, 1).data().toString().isEmpty());
    QVERIFY(!folha->isColumnHidden(3));
}

void TestVales::monthOfAnEmployee()
{
    salario(1000);
    valeEm(kMarco + 5, 50.75); // the first day of the month, five seconds in
    valeEm(kMarco - 1, 300);   // February
    valeEm(kT, 100, 21);       // another employee
    Vales d(nullptr);
    escolher(d, kAna);
    // Only 50.75 is left: the 300 falls one second before March and the 100 belongs to user 21.
    QCOMPARE(d.totalVales().toPlain(), QStringLiteral("50.75"));
    QCOMPARE(linha(d, 0), (QStringList{QStringLiteral("01/03/2022"), QStringLiteral("ANA SILVA"),
                                       QStringLiteral("JOANA CAIXA"), QStringLiteral("50.75")}));
    QCOMPARE(child<QTableWidget>(&d, "tableWidget_colab")->rowCount(), 1);
    QCOMPARE(child<QLabel>(&d, "label_total")->text(), QStringLiteral("Vales: R$ 50,75"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_salario")->text(), QStringLiteral("R$ 1.000,00"));

    // February, chosen on the date picker.
    clickDay(QDate(2022, 2, 20));
    child<QPushButton>(&d, "pushButton_data")->click();
    QCOMPARE(child<QPushButton>(&d, "pushButton_data")->text(), QStringLiteral("02/2022"));
    QCOMPARE(d.totalVales().toPlain(), QStringLiteral("300.00"));

    // Back to nobody: the list empties and the salary is 0.
    escolher(d, 0);
    QCOMPARE(d.totalVales().toPlain(), QStringLiteral("0.00"));
    QCOMPARE(d.salarioAtual().toPlain(), QStringLiteral("0.00"));
    // The table counts one row here, just as it does with a single advance, so the row count does
    // not tell the two apart; the total does.
    QCOMPARE(child<QTableWidget>(&d, "tableWidget_colab")->rowCount(), 1);
}

// Each row is judged on top of the 600 that limit() puts into March beforehand.
void TestVales::limit_data()
{
    QTest::addColumn<double>("salario"); // 0: no salary row
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<bool>("negativo");
    QTest::addColumn<bool>("gravado");
    // 600 + 400 = 1000, exactly the salary: the limit itself is still allowed.
    QTest::newRow("up to the salary") << 1000.0 << QStringLiteral("400") << false << true;
    // 600 + 400.01 = 1000.01, over by the smallest step.
    QTest::newRow("a centavo past it") << 1000.0 << QStringLiteral("400.01") << false << false;
    QTest::newRow("negative typed, taken as positive") << 1000.0 << QStringLiteral("400") << true << true;
    // With a limit of 0 even an advance of 1 is refused.
    QTest::newRow("no salary") << 0.0 << QStringLiteral("1") << false << false;
}

void TestVales::limit()
{
    QFETCH(double, salario);
    QFETCH(QString, teclas);
    QFETCH(bool, negativo);
    QFETCH(bool, gravado);
    // The fetched value hides the helper of the same name, hence the leading colons. For 0 no row
    // is written at all, which is not the same as a row holding 0.
    if (salario > 0)
        ::salario(salario);
    valeEm(kMarco + 100, 600);
    MessageRecorder messages;
    Vales d(nullptr);
    escolher(d, kAna);
    // Registered before the click that opens the keypad, since that click blocks until the keypad
    // closes. Enter is pressed last and on its own, so that the sign key can come between the
    // digits and Enter.
    whenModal<Keypad>([teclas, negativo](Keypad *k) {
        clickKeys(k, teclas, false);
        if (negativo)
            child<QPushButton>(k, "pushButtonKeyReturn")->click();
        child<QPushButton>(k, "pushButtonKeyEnter")->click();
    });
    child<QPushButton>(&d, "pushButton_valor")->click();
    // The 600 from the setup is always among them: 2 means the new advance was saved, 1 that it
    // was not.
    const int vales = count(QStringLiteral("select count(*) from vale where id_usuario=20"));
    if (gravado) {
        QCOMPARE(messages.count(), 0);
        QCOMPARE(vales, 2);
        QCOMPARE(scalar(QStringLiteral("select valor from vale where data=%1").arg(kT)).toDouble(), 400.0);
        // count() returns the first number of whatever the query selects, here the id of the
        // cashier who made the advance.
        QCOMPARE(count(QStringLiteral("select id_caixa from vale where data=%1").arg(kT)), kCaixa);
        QCOMPARE(d.totalVales().toPlain(), QStringLiteral("1000.00"));
    } else {
        // Comparing whole lists also proves that exactly one box came up.
        QCOMPARE(messages.titles(), QStringList{QStringLiteral("Valor excedeu limite")});
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Usuário excede limites para vales")});
        QCOMPARE(vales, 1);
    }
}

void TestVales::advanceIsMeasuredOnItsOwnMonth_data()
{
    QTest::addColumn<double>("fevereiro"); // advances of the month shown
    QTest::addColumn<double>("marco");     // advances of the month of now
    QTest::addColumn<bool>("gravado");
    // 0 + 500 fits within March. Measured on the February shown, 900 + 500 = 1400 would be
    // refused.
    QTest::newRow("shown month full, this month free") << 900.0 << 0.0 << true;
    // The reverse: February on the screen looks free, but March would reach 1400 against a salary
    // of 1000.
    QTest::newRow("shown month free, this month full") << 0.0 << 900.0 << false;
}

void TestVales::advanceIsMeasuredOnItsOwnMonth()
{
    QFETCH(double, fevereiro);
    QFETCH(double, marco);
    QFETCH(bool, gravado);
    salario(1000);
    if (fevereiro > 0)
        valeEm(kFevereiro + 3600, fevereiro);
    if (marco > 0)
        valeEm(kMarco + 3600, marco);
    MessageRecorder messages;
    Vales d(nullptr);
    escolher(d, kAna);
    // Moves only the month shown; the clock stays in March, so the new advance is dated there.
    clickDay(QDate(2022, 2, 10));
    child<QPushButton>(&d, "pushButton_data")->click();
    typeOnKeypad(QStringLiteral("500"));
    child<QPushButton>(&d, "pushButton_valor")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from vale where data=%1").arg(kT)), gravado ? 1 : 0);
    QCOMPARE(messages.count(), gravado ? 0 : 1);
    // Dated now, it is not one of February's.
    QCOMPARE(d.totalVales().toPlain(), Money::fromDouble(fevereiro).toPlain());
}

void TestVales::advanceMadeElsewhereCounts()
{
    salario(1000);
    MessageRecorder messages;
    Vales d(nullptr);
    escolher(d, kAna);
    // The window has read a total of 0 by now. Going by that, 400 would pass; with this row it is
    // 700 + 400 = 1100 against 1000.
    valeEm(kT - 60, 700); // another workstation, after this list was read
    typeOnKeypad(QStringLiteral("400"));
    child<QPushButton>(&d, "pushButton_valor")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Usuário excede limites para vales")});
    QCOMPARE(count(QStringLiteral("select count(*) from vale")), 1);
    // The refusal also brings the list up to date: the 700 written behind the window's back now
    // shows.
    QCOMPARE(d.totalVales().toPlain(), QStringLiteral("700.00"));
}

void TestVales::advanceNeedsEmployeeAndAmount_data()
{
    QTest::addColumn<bool>("colaborador");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nobody chosen") << false << QStringLiteral("10") << QStringLiteral("Escolha um Colaborador");
    QTest::newRow("zero") << true << QStringLiteral("0") << QStringLiteral("Digite o valor do vale!");
    // A null string stands for a keypad closed without Enter, unlike the typed "0" above.
    QTest::newRow("keypad closed") << true << QString() << QStringLiteral("Digite o valor do vale!");
}

void TestVales::advanceNeedsEmployeeAndAmount()
{
    QFETCH(bool, colaborador);
    QFETCH(QString, teclas);
    QFETCH(QString, mensagem);
    // A salary well above the amounts typed, so that a refusal cannot come from the limit.
    salario(1000);
    MessageRecorder messages;
    Vales d(nullptr);
    // With nobody chosen no keypad is arranged for, since the message is expected before one
    // opens.
    if (colaborador) {
        escolher(d, kAna);
        typeOnKeypad(teclas, !teclas.isNull());
    }
    child<QPushButton>(&d, "pushButton_valor")->click();
    QCOMPARE(messages.texts(), QStringList{mensagem});
    QCOMPARE(count(QStringLiteral("select count(*) from vale")), 0);
}

void TestVales::voucherQueued()
{
    // Two printers on the same workstation, so the test can tell the one assigned from one that
    // merely exists.
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path)"
                               " values (5, 'vales', 'Vales', 'caixa01', '/dev/null'), (6, 'outra', 'Outra', 'caixa01',"
                               " '/dev/null')")));
    // Assigns printer 5 to the vouchers of this workstation. It must be there before the window is
    // built, because the list's first choice is checked right away.
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (13, 'caixa01', 5)")));
    salario(1000);
    Vales d(nullptr);
    auto *impressora = child<QComboBox>(&d, "comboBox_impressora");
    QCOMPARE(impressora->currentText(), QStringLiteral("Vales:caixa01"));
    escolher(d, kAna);
    typeOnKeypad(QStringLiteral("120"));
    child<QPushButton>(&d, "pushButton_valor")->click();
    QSqlQuery job(QStringLiteral("select id_prt, pedido, tipo, comanda from fila_impressao"));
    QVERIFY(job.next());
    QCOMPARE(job.value(0).toInt(), 5);
    // For a voucher the pedido column holds the id of the advance, not of an order.
    QCOMPARE(job.value(1).toInt(), scalar(QStringLiteral("select id_vale from vale")).toInt());
    QCOMPARE(job.value(2).toInt(), 9);
    // The comanda column carries the moment of the advance.
    QCOMPARE(job.value(3).toLongLong(), kT);

    // Another printer for the vouchers of this workstation; then none.
    impressora->setCurrentIndex(impressora->findText(QStringLiteral("Outra:caixa01")));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the slot is called by its name.
    QMetaObject::invokeMethod(&d, "on_comboBox_impressora_activated", Q_ARG(QString, impressora->currentText()));
    QCOMPARE(count(QStringLiteral("select id_impressora from lugar_prt where cod_botao=13 and hostname='caixa01'")), 6);
    impressora->setCurrentIndex(0);
    QMetaObject::invokeMethod(&d, "on_comboBox_impressora_activated", Q_ARG(QString, impressora->currentText()));
    // Holds whether the choice of no printer deletes the row or sets its printer to 0.
    QCOMPARE(count(QStringLiteral("select count(*) from lugar_prt where cod_botao=13 and id_impressora<>0")), 0);
    QCOMPARE(impressora->currentText(), QStringLiteral("Não Imprimir"));
}

void TestVales::refusedAdvanceIsReported()
{
    salario(1000);
    MessageRecorder messages;
    Vales d(nullptr);
    escolher(d, kAna);
    // A named object, so that the refusal lasts to the end of the test; ok() is checked so that a
    // refusal that was never set up is not taken for a fault of the window.
    RefuseWrites refuse(QStringLiteral("vale"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    // 10 is far below the salary, which leaves the insert as the only thing that can fail.
    typeOnKeypad(QStringLiteral("10"));
    child<QPushButton>(&d, "pushButton_valor")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(count(QStringLiteral("select count(*) from vale")), 0);
}

// The advance is kept; its voucher, refused by the print queue, is said not
// to come out of the printer instead of being left to nobody's notice.
void TestVales::voucherNotQueuedIsReported()
{
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path)"
                               " values (5, 'vales', 'Vales', 'caixa01', '/dev/null')")));
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (13, 'caixa01', 5)")));
    salario(1000);
    MessageRecorder messages;
    Vales d(nullptr);
    escolher(d, kAna);
    // Only the print queue refuses, so the advance itself can still be written.
    RefuseWrites refuse(QStringLiteral("fila_impressao"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    typeOnKeypad(QStringLiteral("120"));
    child<QPushButton>(&d, "pushButton_valor")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from vale")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);
    QCOMPARE(messages.texts(), QStringList{Utility::textoImpressaoNaoNaFila(QStringLiteral("o vale"))});
}

void TestVales::salaryRow()
{
    MessageRecorder messages;
    Vales d(nullptr);
    escolher(d, kAna);
    typeOnKeypad(QStringLiteral("1200"));
    child<QPushButton>(&d, "pushButton_salario")->click();
    // The keypad opens on the salary: cleared first.
    typeFresh(QStringLiteral("1350.5"));
    child<QPushButton>(&d, "pushButton_salario")->click();
    QCOMPARE(messages.count(), 0);
    // The first amount creates the row and the second changes it; a second insert would give 2
    // here.
    QCOMPARE(count(QStringLiteral("select count(*) from salario where id_user=20")), 1);
    QCOMPARE(scalar(QStringLiteral("select salario from salario where id_user=20")).toDouble(), 1350.5);
    QCOMPARE(child<QPushButton>(&d, "pushButton_salario")->text(), QStringLiteral("R$ 1.350,50"));
    QCOMPARE(d.salarioAtual().toPlain(), QStringLiteral("1350.50"));
    // Within the new salary at once.
    typeFresh(QStringLiteral("1350.5"));
    child<QPushButton>(&d, "pushButton_valor")->click();
    // 1350.50 is the new salary to the centavo and would be over the earlier 1200, so the limit
    // must already use the new figure.
    QCOMPARE(count(QStringLiteral("select count(*) from vale")), 1);
}

void TestVales::salaryWithoutEmployeeFails()
{
    MessageRecorder messages;
    Vales d(nullptr);
    // Unlike an advance, a salary with nobody chosen still goes through the keypad and fails only
    // when it is saved.
    typeOnKeypad(QStringLiteral("1200"));
    child<QPushButton>(&d, "pushButton_salario")->click();
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Salário")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!!!")});
    QCOMPARE(count(QStringLiteral("select count(*) from salario")), 0);
}

void TestVales::deleteAdvance_data()
{
    QTest::addColumn<int>("tipo");       // role of the logged-in user
    // Null and empty differ here: QString() is null, while QStringLiteral("") is empty but not
    // null and means a cancelled prompt. Swapping them changes the case tested.
    QTest::addColumn<QString>("senha");  // the supervisor's typed password; null: not asked
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<bool>("apagado");
    QTest::newRow("manager, yes") << int(Role::Gerente) << QString() << true << true;
    QTest::newRow("manager, no") << int(Role::Gerente) << QString() << false << false;
    QTest::newRow("cashier with the manager's password") << int(Role::Caixa) << QStringLiteral("g9") << true << true;
    QTest::newRow("cashier, wrong password") << int(Role::Caixa) << QStringLiteral("x") << true << false;
    QTest::newRow("cashier, prompt cancelled") << int(Role::Caixa) << QStringLiteral("") << true << false;
}

void TestVales::deleteAdvance()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(bool, confirma);
    QFETCH(bool, apagado);
    // Set before the window is built. Only the role changes: the user's name stays JOANA CAIXA,
    // even in the manager's rows.
    user_tipo = tipo;
    auditoria = true;
    salario(1000);
    // Dated ten seconds before the other advance, and expected in the first row of the table, the
    // one double-clicked below.
    valeEm(kMarco + 10, 80);
    valeEm(kMarco + 20, 30);
    MessageRecorder messages;
    if (!confirma)
        messages.answerNao();
    Vales d(nullptr);
    escolher(d, kAna);
    // A password prompt is arranged for only where one is expected; an empty password also gives
    // no user name, which makes it the cancelled case.
    if (!senha.isNull())
        answerPassWord(senha.isEmpty() ? QString() : QStringLiteral("gerente"), senha);
    auto *tabela = child<QTableWidget>(&d, "tableWidget_colab");
    QMetaObject::invokeMethod(&d, "on_tableWidget_colab_doubleClicked", Q_ARG(QModelIndex, tabela->model()->index(0, 1)));
    QCOMPARE(count(QStringLiteral("select count(*) from vale where valor=80")), apagado ? 0 : 1);
    QCOMPARE(count(QStringLiteral("select count(*) from vale where valor=30")), 1);
    QCOMPARE(d.totalVales().toPlain(), apagado ? QStringLiteral("30.00") : QStringLiteral("110.00"));
    // With no audit row this is an empty string, which is what a deletion not carried out must
    // leave.
    const QString audit = scalar(QStringLiteral("select descricao from auditoria")).toString();
    if (apagado) {
        QVERIFY2(audit.contains(QStringLiteral("ANA SILVA")) && audit.contains(QStringLiteral("80.00")),
                 qPrintable(audit));
        // The record names whoever allowed the deletion: the supervisor who typed the password for
        // a cashier, or else the logged-in user.
        QVERIFY(audit.contains(tipo == Role::Caixa ? QStringLiteral("GERSON GERENTE") : QStringLiteral("JOANA")));
    } else {
        QVERIFY(audit.isEmpty());
    }
    // A cancelled prompt is reported with the same words as a wrong password.
    if (!senha.isNull() && !apagado)
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Senha Incorreta")});
}

// Provides main() with the application object that widgets need. The moc output is included after
// it because a Q_OBJECT class declared in a .cpp file has no header for moc to work from.
QTEST_MAIN(TestVales)
#include "tst_vales.moc"
