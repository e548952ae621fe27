// Old accounts and the overdue lists on the private MariaDB: an old debt
// entered as an order with monthly instalments (due dates from the 31st,
// refusals, a declined question, a refused instalment undoing the order),
// its booklet, reprint and deletion of a sale's open instalments; the
// overdue and judicial-collection lists, which tell customers apart by id.
#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "customers/analisecredito.h"
#include "customers/cadastrocliente.h"
#include "customers/cliente.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QCalendarWidget>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::column;
using TestHelpers::count;
using TestHelpers::modelColumn;
using TestHelpers::scalar;

namespace {
// Epoch seconds of the day's start in local time, the form in which due dates are stored in
// parcelamento.data. Inserted and expected values both come from here, so the tests don't depend
// on the machine's time zone.
qint64 midnight(const QDate &d)
{
    return QDateTime(d, QTime(0, 0)).toSecsSinceEpoch();
}

// Picks the customer through the customer dialog, as the operator does.
void escolherCliente(CadastroCliente *d, const QString &busca)
{
    // Set up before the click further down: the dialog is modal, so the click that opens it does
    // not return until something closes it, and this handler does, as its last step.
    whenModal<Cliente>([busca](Cliente *c) {
        c->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(busca);
        // Called by name through the meta-object system, so renaming SearchData is not caught at
        // compile time.
        QMetaObject::invokeMethod(c, "SearchData");
        QMetaObject::invokeMethod(c, "SearchData");
        c->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
    });
    child<QPushButton>(d, "pushButton_procurar")->click();
}

// Fills in everything but the final "ok", which the tests click themselves after clearing the
// message recorder, choosing an answer or making the database refuse a write. The value is typed
// first because pushButton_alterar takes over what the keypad has entered.
void preencher(CadastroCliente *d, const QString &valor, const QDate &primeiro, int parcelas)
{
    TestHelpers::typeOnKeypad(valor);
    child<QPushButton>(d, "pushButton_alterar")->click();
    auto *cal = child<QCalendarWidget>(d, "calendarWidget");
    cal->setSelectedDate(primeiro);
    // setSelectedDate() does not emit clicked(), so the signal is sent by hand, as a mouse click
    // on the day would send it.
    emit cal->clicked(primeiro);
    child<QSpinBox>(d, "spinBox_numparcelas")->setValue(parcelas);
}

// Selects the cell and then emits clicked(), since a selection made in code does not emit it. A
// failed QVERIFY leaves only this helper: the calling test is marked as failed but goes on.
void clickCell(QTableView *v, int row, int col)
{
    const QModelIndex index = v->model()->index(row, col);
    QVERIFY(index.isValid());
    v->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    emit v->clicked(index);
}

// First row whose cell in the column equals the value, or -1 when there is none. It lets a test
// find its row without relying on the list's sort order.
int rowOf(const QAbstractItemModel *m, int col, const QVariant &value)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, col).data() == value)
            return r;
    return -1;
}
} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each test
// and again around each row of a _data() slot. Tests share one database, so none may rely on rows
// left by another: init() empties the tables and puts the same customer back.
class TestCrediario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void oldAccountBooklet_data();
    void oldAccountBooklet();
    void recordingRefusals_data();
    void recordingRefusals();
    void declinedQuestionStoresNothing();
    void refusedInstalmentUndoesTheOrder();
    void bookletText();
    void reprintNeedsOneCell();
    void deleteOpenInstalmentsOfASale();

    void overdueListByCustomerId();
    void handOverAndTakeBack();
    void judicialListKeepsNamesakesApart();
    void refusedHandOverIsReported();

private:
    // Opened once for the whole run. The rows added in initTestCase() stay; those of the tables
    // named in init() last for one test.
    TestDatabase m_db;
    // Holds the settings file and is removed from disk when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestCrediario::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the database is opened, so whatever reads the variable from then on gets the path
    // inside the temporary directory.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Reference rows that init() leaves alone: the neighbourhood with its delivery fee, and the
    // shop. Neighbourhood 10 must exist under that number because the address inserted for each
    // test points to it.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values (10,'SP',100,'CENTRO');\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (10,100,5,1);\n"
        "insert into loja (nome, endereco, numero, bairro, cidade, estado, facebook, coord) values "
        "('LOJA', 'RUA DA LOJA', '10', 'CENTRO', 'SAO PAULO', 'SP', '', ' ')")));
}

void TestCrediario::init()
{
    // A test that writes to a further table has to add it here, or its rows will reach the next
    // test. The audit log is included because the deletion test compares its lines exactly.
    QVERIFY(m_db.clear({QStringLiteral("parcelamento"), QStringLiteral("judicial"), QStringLiteral("pedido"),
                        QStringLiteral("endereco"), QStringLiteral("cliente"), QStringLiteral("auditoria")}));
    // Customer 41 and address 61 are named in the expected order row and in the inserts of several
    // tests, so their numbers can't be changed here alone.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (41, 'CLARA LIMA', '3333-1111', '(11)9.1111-2222');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial, cep) "
        "values (61, 41, 'RUA AUGUSTA', '10', 'CENTRO', 10, 500, '01000000')")));
    // A fixed noon makes stored times comparable to the second. It also makes a debt due on
    // 10/03/2025 at midnight twelve hours old, which the overdue tests rely on.
    Clock::set(QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
    // Program globals are set again for each test since some tests change them, such as the role
    // and the audit switch. The user, the id 5 and CAIXA1 come back in the expected order row, and
    // MODAS BELLA heads the booklet.
    config = 4;
    tipoloja = 1;
    user_id = 5;
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("gerente");
    nickname = QStringLiteral("CAIXA1");
    NomeRestaurante = QStringLiteral("MODAS BELLA");
    auditoria = false;
}

void TestCrediario::cleanup()
{
    // Qt Test runs this after a failed test too, so neither a chosen answer nor the fixed time
    // reaches the next one.
    Utility::setMessageAnswerer(nullptr);
    Clock::set(QDateTime());
}

void TestCrediario::cleanupTestCase()
{
    config = 0;
    tipoloja = 0;
    user_id = 0;
    user_tipo = 0;
    auditoria = false;
}

// ---- old accounts ------------------------------------------------------------------

void TestCrediario::oldAccountBooklet_data()
{
    // The names and types must match the QFETCH lines of oldAccountBooklet(). "valor" is one
    // instalment as typed; "total" is that times the number of due dates, for instance 33.33 x 5 =
    // 166.65.
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("vencimentos");
    QTest::addColumn<QString>("total");
    // Each due date is counted from the first one, not from the one before: after 28/02 comes
    // 31/03. Adding a month to the previous date would stay on the 28th from February on.
    QTest::newRow("31 January") << QDate(2025, 1, 31) << QStringLiteral("33.33")
                                << QStringList{"31/01/2025", "28/02/2025", "31/03/2025", "30/04/2025", "31/05/2025"}
                                << QStringLiteral("166.65");
    // February ends on the 29th here. The value is typed without decimals and must still be stored
    // and shown as 10.00, giving 3 x 10 = 30.00.
    QTest::newRow("31 January, leap year") << QDate(2024, 1, 31) << QStringLiteral("10")
                                           << QStringList{"31/01/2024", "29/02/2024", "31/03/2024"}
                                           << QStringLiteral("30.00");
    QTest::newRow("one instalment") << QDate(2025, 4, 15) << QStringLiteral("250.5") << QStringList{"15/04/2025"}
                                    << QStringLiteral("250.50");
}

void TestCrediario::oldAccountBooklet()
{
    QFETCH(QDate, primeiro);
    QFETCH(QString, valor);
    QFETCH(QStringList, vencimentos);
    QFETCH(QString, total);
    MessageRecorder boxes;
    CadastroCliente d;
    d.SetValues(nullptr);
    escolherCliente(&d, QStringLiteral("CLARA"));
    QCOMPARE(child<QLabel>(&d, "label_nome")->text(), QStringLiteral("CLARA LIMA"));
    QCOMPARE(child<QLabel>(&d, "label_endereco")->text(), QStringLiteral("RUA AUGUSTA"));
    preencher(&d, valor, primeiro, vencimentos.size());
    QCOMPARE(child<QLabel>(&d, "label_data")->text(), QStringLiteral("Data: %1").arg(vencimentos.first()));
    // Drops what was recorded while choosing the customer and filling in, so the lists compared
    // below hold just the messages of "ok".
    boxes.clear();
    click(&d, "pushButton_ok");

    // Two decimals, as in both the question and the database's format(): "250.5" becomes 250.50.
    const QString parcela = QString::number(valor.toDouble(), 'f', 2);
    // The full text of the question, with one line for each due date, so a wrong date shows up
    // before anything is read from the database.
    QString pergunta = QStringLiteral("Valor da parcela: R$%1\n\nParcelas restantes: %2\n\n").arg(parcela).arg(vencimentos.size());
    for (int i = 0; i < vencimentos.size(); ++i)
        pergunta += QStringLiteral("Vencimento Parcela %1: %2\n").arg(i + 1).arg(vencimentos.at(i));
    QCOMPARE(boxes.texts(), (QStringList{pergunta, QStringLiteral("Sucesso na gravação de dados!")}));
    // The order matters: the question comes first and is answered yes, then the success message
    // follows.
    QCOMPARE(boxes.titles(), (QStringList{QStringLiteral("Confirma Parcelas"), QStringLiteral("Cadastro de conta antiga")}));

    // The clock stands still, so the order's horario and limite can both be compared with this one
    // value.
    const qint64 agora = Clock::epoch();
    // The row is joined into one string. In MariaDB concat() gives null if any part is null, so a
    // match also proves that no listed column is null; the bar at the end means user_caixa is an
    // empty string. format() puts a comma in thousands, which the totals used here don't reach.
    QCOMPARE(column(QStringLiteral(
                 "select concat(id_cliente,'|',id_endereco,'|',format(total,2),'|',horario,'|',limite,'|',pagamento,'|',"
                 "status,'|',obsfinal,'|',user_entrada,'|',id_entrada,'|',nickname,'|',desconto,'|',entrega,'|',id_mesa,"
                 "'|',user_caixa) from pedido")),
             QStringList{QStringLiteral("41|61|%1|%2|%2|1|1|Conta antiga|gerente|5|CAIXA1|0.00|0.00|0|").arg(total).arg(agora)});
    // The table was emptied before this test, so its one order is the one just recorded.
    const int pedido = scalar(QStringLiteral("select id_pedido from pedido")).toInt();
    QStringList esperado;
    // Instalments are numbered from 1, are due at midnight and start unpaid with payment method 0.
    // The second of the first data row is 41, the order, 33.33, midnight of 28/02/2025, 0, 2, 0.
    for (int i = 0; i < vencimentos.size(); ++i)
        esperado << QStringLiteral("41|%1|%2|%3|0|%4|0")
                        .arg(pedido)
                        .arg(parcela)
                        .arg(midnight(QDate::fromString(vencimentos.at(i), QStringLiteral("dd/MM/yyyy"))))
                        .arg(i + 1);
    QCOMPARE(column(QStringLiteral("select concat(id_cliente,'|',id_pedido,'|',format(parcela,2),'|',data,'|',pago,'|',"
                                   "numparcela,'|',modopagto) from parcelamento order by numparcela")),
             esperado);
    // The list shows the customer's open instalments.
    QCOMPARE(child<QTableView>(&d, "tableView_cliente")->model()->rowCount(), vencimentos.size());
}

void TestCrediario::recordingRefusals_data()
{
    // The two flags say which steps are carried out; an empty value means that the keypad is not
    // touched. Each row leaves out or spoils one thing, so its message can have one cause.
    QTest::addColumn<bool>("cliente");
    QTest::addColumn<bool>("data");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("no customer") << false << true << QStringLiteral("10") << QStringLiteral("Cadastro não encontrado")
                                 << QStringLiteral("Favor Selecionar Cadastro");
    QTest::newRow("no date") << true << false << QStringLiteral("10") << QStringLiteral("Data não selecionada")
                             << QStringLiteral("Favor Selecionar Data de vencimento");
    QTest::newRow("no value") << true << true << QString() << QStringLiteral("Valor da Parcela")
                              << QStringLiteral("Favor digitar valor da parcela");
    // A typed zero is refused with the same message as no value at all.
    QTest::newRow("zero") << true << true << QStringLiteral("0.00") << QStringLiteral("Valor da Parcela")
                          << QStringLiteral("Favor digitar valor da parcela");
}

void TestCrediario::recordingRefusals()
{
    QFETCH(bool, cliente);
    QFETCH(bool, data);
    QFETCH(QString, valor);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    MessageRecorder boxes;
    CadastroCliente d;
    d.SetValues(nullptr);
    if (cliente)
        escolherCliente(&d, QStringLiteral("CLARA"));
    if (!valor.isEmpty()) {
        TestHelpers::typeOnKeypad(valor);
        click(&d, "pushButton_alterar");
    }
    // A calendar widget starts with the current day selected. The "no date" row sends no click, so
    // it also checks that this preselected day is not taken for a chosen due date.
    if (data)
        emit child<QCalendarWidget>(&d, "calendarWidget")->clicked(QDate(2025, 5, 5));
    boxes.clear();
    click(&d, "pushButton_ok");
    // Exactly one message: the refusal comes before the confirmation question, and no success
    // follows it.
    QCOMPARE(boxes.titles(), QStringList{titulo});
    QCOMPARE(boxes.texts(), QStringList{texto});
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Critical);
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from parcelamento")), 0);
}

void TestCrediario::declinedQuestionStoresNothing()
{
    MessageRecorder boxes;
    CadastroCliente d;
    d.SetValues(nullptr);
    escolherCliente(&d, QStringLiteral("CLARA"));
    preencher(&d, QStringLiteral("20"), QDate(2025, 6, 1), 2);
    boxes.clear();
    // Set after the form is filled in, so that the "no" is meant for the confirmation of the
    // instalments.
    boxes.answerNao();
    click(&d, "pushButton_ok");
    // Only the question: declining is no error.
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Confirma Parcelas")});
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from parcelamento")), 0);
}

void TestCrediario::refusedInstalmentUndoesTheOrder()
{
    MessageRecorder boxes;
    CadastroCliente d;
    d.SetValues(nullptr);
    escolherCliente(&d, QStringLiteral("CLARA"));
    preencher(&d, QStringLiteral("20"), QDate(2025, 6, 1), 3);
    {
        // The database accepts the order and instalments 1 and 2 and refuses the third. The two
        // empty tables below therefore show that rows already written were undone, which a refusal
        // of the first instalment would not show for instalments. The refusal must end with this
        // block, since "ok" succeeds after it.
        TestHelpers::RefuseWrites refuse(QStringLiteral("parcelamento"), TestHelpers::RefuseWrites::Insert,
                                         QStringLiteral("NEW.numparcela = 3"));
        QVERIFY(refuse.ok());
        boxes.clear();
        click(&d, "pushButton_ok");
        QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
        QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from parcelamento")), 0);
    }
    // What was typed stays: "ok" again records it.
    boxes.clear();
    // Same dialog, nothing typed again: 3 instalments of 20 give the total of 60.00.
    click(&d, "pushButton_ok");
    QCOMPARE(boxes.texts().last(), QStringLiteral("Sucesso na gravação de dados!"));
    QCOMPARE(count(QStringLiteral("select count(*) from parcelamento")), 3);
    QCOMPARE(scalar(QStringLiteral("select format(total,2) from pedido")).toString(), QStringLiteral("60.00"));
}

void TestCrediario::bookletText()
{
    // Stored out of order, the first one paid.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, id_cliente, id_endereco, total, obsfinal) values (1234567, 41, 61, 90, 'Conta antiga');\n"
        "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago) values "
        "(41, 1234567, 3, 30, %1, 0), (41, 1234567, 1, 30, %2, 1), (41, 1234567, 2, 30, %3, 0)")
                          .arg(midnight(QDate(2025, 5, 31)))
                          .arg(midnight(QDate(2025, 3, 31)))
                          .arg(midnight(QDate(2025, 4, 30)))));
    const QString separador = QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
    // Expected text of one instalment. R$90.00 is the total of the whole order and repeats on each
    // slip; the 3 after the slash is the plan's last number. The year has two digits here, unlike
    // in the confirmation question.
    auto parcela = [&](const QString &pedido, int n, const QString &venc) {
        return QStringLiteral("Cliente: CLARA LIMA\nPedido: %1   Valor: R$90.00    Parcela: %2/3\n\n"
                              "Vencimento: %3\n\nValor/Parcela: R$ 30.00\n\n")
                   .arg(pedido)
                   .arg(n)
                   .arg(venc)
            + separador;
    };
    // The plan's last number counts the paid one too; the paid one is left out.
    QCOMPARE(CadastroCliente::folha_carne(1234567, false),
             QStringLiteral("MODAS BELLA\n\n") + parcela(QStringLiteral("34567"), 2, QStringLiteral("30/04/25"))
                 + parcela(QStringLiteral("34567"), 3, QStringLiteral("31/05/25")));
    // With true the order number is printed whole; with false, as above, it is cut to its last
    // five digits, 1234567 becoming 34567.
    QVERIFY(CadastroCliente::folha_carne(1234567, true).contains(QStringLiteral("Pedido: 1234567   Valor")));
}

void TestCrediario::reprintNeedsOneCell()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, id_cliente, id_endereco, total) values (70, 41, 61, 40);\n"
        "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago) values "
        "(41, 70, 1, 20, %1, 0), (41, 70, 2, 20, %2, 0)")
                          .arg(midnight(QDate(2025, 4, 1)))
                          .arg(midnight(QDate(2025, 5, 1)))));
    MessageRecorder boxes;
    CadastroCliente d;
    d.SetValues(nullptr);
    escolherCliente(&d, QStringLiteral("CLARA"));
    auto *v = child<QTableView>(&d, "tableView_cliente");
    QCOMPARE(v->model()->rowCount(), 2);
    boxes.clear();
    v->selectionModel()->select(v->model()->index(0, 1), QItemSelectionModel::ClearAndSelect);
    // Select adds to the selection where ClearAndSelect would replace it, leaving cells of two
    // rows selected. The double-click below carries a valid cell and is refused all the same, so
    // it is the selection that counts.
    v->selectionModel()->select(v->model()->index(1, 1), QItemSelectionModel::Select);
    emit v->doubleClicked(v->model()->index(1, 1));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor Selecionar um Pedido!")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Impressão de Carnê")});
}

void TestCrediario::deleteOpenInstalmentsOfASale()
{
    // Sale 80: an old account with one instalment paid; sale 81: a counter
    // instalment sale of the same customer.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, id_cliente, id_endereco, total) values (80, 41, 61, 60), (81, 41, 61, 20);\n"
        "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago) values "
        "(41, 80, 1, 20, %1, 1), (41, 80, 2, 20, %2, 0), (41, 80, 3, 20, %3, 0), (41, 81, 1, 20, %2, 0)")
                          .arg(midnight(QDate(2025, 2, 1)))
                          .arg(midnight(QDate(2025, 3, 1)))
                          .arg(midnight(QDate(2025, 4, 1)))));
    // Switched on for the audit line checked at the end; init() switches it off again for the next
    // test.
    auditoria = true;
    MessageRecorder boxes;
    CadastroCliente d;
    d.SetValues(nullptr);
    // Nothing clicked yet: nothing happens.
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.count(), 0);
    escolherCliente(&d, QStringLiteral("CLARA"));
    auto *v = child<QTableView>(&d, "tableView_cliente");
    // Column 3 holds the sale's number. Instalment 2 of sale 80 and the one of sale 81 share a due
    // date and a customer, so just this number tells them apart.
    const int row = rowOf(v->model(), 3, 80);
    QVERIFY(row >= 0);
    clickCell(v, row, 3);

    // A cashier needs a manager's password.
    user_tipo = Role::Caixa;
    boxes.clear();
    // Closing the password dialog without typing counts as a wrong password, and all four
    // instalments must still be there. The handler is in place before the click because the dialog
    // is modal.
    whenModal<PassWord>([](PassWord *p) { p->close(); });
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    QCOMPARE(count(QStringLiteral("select count(*) from parcelamento")), 4);

    // The role is changed while the dialog is open and takes effect at the next click. A manager
    // gets just the confirmation, and the cell clicked earlier still names sale 80.
    user_tipo = Role::Gerente;
    boxes.clear();
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma apagar venda 80")});
    // Sale, number and paid flag: the open 80/2 and 80/3 are gone, while the paid 80/1 and the
    // other sale's instalment stay. The order rows themselves are kept too.
    QCOMPARE(column(QStringLiteral("select concat(id_pedido,'/',numparcela,'/',pago) from parcelamento "
                                   "order by id_pedido, numparcela")),
             (QStringList{QStringLiteral("80/1/1"), QStringLiteral("81/1/0")}));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 2);
    QCOMPARE(modelColumn(*v->model(), 3), QStringList{QStringLiteral("81")});
    // The count in the audit line is that of the rows deleted, instalments 2 and 3, without the
    // paid one.
    QCOMPARE(column(QStringLiteral("select descricao from auditoria where descricao like 'CadastroCliente%'")),
             QStringList{QStringLiteral("CadastroCliente::on_pushButton_apagar_clicked: venda 80, "
                                        "2 parcela(s) em aberto apagada(s) por gerente")});
}

// ---- overdue and judicial lists ------------------------------------------------------

namespace {
// ANA (42) and MARIANA (43): a name inside another; JOSE (44) and JOSE (45):
// namesakes. Due dates before and after now (10/03/2025 12:00).
const char kDevedores[] =
    "insert into cliente (id_cliente, nome, fone, celular) values (42, 'ANA', '1', '2'), (43, 'MARIANA', '3', '4'),"
    " (44, 'JOSE', '5', '6'), (45, 'JOSE', '7', '8');\n"
    "insert into pedido (id_pedido, id_cliente, total) values (90, 42, 90), (91, 43, 300), (92, 44, 100), (93, 45, 40);\n"
    "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago) values "
    "(42, 90, 1, 30, %1, 0), (42, 90, 2, 30, %2, 0), (42, 90, 3, 30, %3, 0),"
    " (43, 91, 1, 150, %1, 0), (43, 91, 2, 150, %3, 0),"
    " (44, 92, 1, 50, %1, 1), (44, 92, 2, 50, %2, 0),"
    " (45, 93, 1, 40, %1, 0)";
} // namespace

void TestCrediario::overdueListByCustomerId()
{
    // Today at midnight is already overdue at noon.
    QVERIFY(m_db.exec(QString::fromLatin1(kDevedores)
                          .arg(midnight(QDate(2025, 2, 10)))
                          .arg(midnight(QDate(2025, 3, 10)))
                          .arg(midnight(QDate(2025, 4, 10)))));
    MessageRecorder boxes;
    // The overdue list is filled by the constructor: nothing else is called on the dialog before
    // its rows are read.
    AnaliseCredito d;
    QCOMPARE(child<QTabWidget>(&d, "tabWidget")->currentIndex(), 0);
    auto *lista = child<QTableView>(&d, "tableView_listaclientes");
    const QAbstractItemModel *m = lista->model();
    // Largest overdue total first; paid and future ones do not count.
    QCOMPARE(modelColumn(*m, 2), (QStringList{"MARIANA", "ANA", "JOSE", "JOSE"}));
    // The overdue totals behind this order: 43 owes 150, 42 owes 30 + 30 = 60, 44 owes 50 since
    // the first instalment is paid, and 45 owes 40.
    QCOMPARE(modelColumn(*m, 5), (QStringList{"43", "42", "44", "45"}));
    QCOMPARE(m->index(1, 1).data().toDouble(), 60.0);
    // The id is hidden from the operator but stays in the model, where it keeps the two customers
    // called JOSE apart.
    QVERIFY(lista->isColumnHidden(5));

    // ANA's instalments only, not MARIANA's, the not yet due one included.
    clickCell(lista, 1, 2);
    auto *detalhe = child<QTableView>(&d, "tableView_detalheparcelas");
    QCOMPARE(modelColumn(*detalhe->model(), 2), (QStringList{"ANA", "ANA", "ANA"}));
    QCOMPARE(modelColumn(*detalhe->model(), 1), (QStringList{"1", "2", "3"}));
    QCOMPARE(detalhe->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data do\nPagamento"));
    QVERIFY(detalhe->isColumnHidden(6) && detalhe->isColumnHidden(10) && !detalhe->isColumnHidden(5));
    // The first JOSE: only his open instalment.
    clickCell(lista, 2, 2);
    // A search by name would also bring in sale 93 of the other JOSE, and including paid
    // instalments would list 92 twice.
    QCOMPARE(modelColumn(*detalhe->model(), 3), QStringList{"92"});
    QCOMPARE(boxes.count(), 0);
}

void TestCrediario::handOverAndTakeBack()
{
    QVERIFY(m_db.exec(QString::fromLatin1(kDevedores)
                          .arg(midnight(QDate(2025, 2, 10)))
                          .arg(midnight(QDate(2025, 3, 10)))
                          .arg(midnight(QDate(2025, 4, 10)))));
    // Read before the hand-over so the test can check the difference: ANA's whole open debt, 3 x
    // 30 = 90, leaves the total, including the instalment that is not due yet.
    const std::optional<Money> abertoAntes = QueryUtility::LerSomaParcelasAberto();
    QVERIFY(abertoAntes);
    MessageRecorder boxes;
    AnaliseCredito d;
    auto *lista = child<QTableView>(&d, "tableView_listaclientes");
    // Row 1 is ANA, who comes second by overdue total.
    emit lista->doubleClicked(lista->model()->index(1, 2));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma Cobrança Judicial?")});
    QCOMPARE(column(QStringLiteral("select concat(idCliente,'|',data) from judicial")),
             QStringList{QStringLiteral("42|%1").arg(Clock::epoch())});
    QCOMPARE(modelColumn(*lista->model(), 5), (QStringList{"43", "44", "45"}));
    // Out of the credit tab's totals as well.
    QCOMPARE(QueryUtility::LerSomaParcelasAberto(), std::make_optional(*abertoAntes - Money::fromCents(9000)));

    // A list read before another workstation handed MARIANA over: no second row.
    QVERIFY(m_db.exec(QStringLiteral("insert into judicial (idCliente, data) values (43, 1)")));
    boxes.clear();
    // The dialog has not been reloaded since the direct insert, so row 0 still shows MARIANA. The
    // question is asked first and the existing row is noticed after the yes.
    emit lista->doubleClicked(lista->model()->index(0, 2));
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("Confirma Cobrança Judicial?"),
                                         QStringLiteral("Cliente já está em Cobrança Judicial!")}));
    QCOMPARE(count(QStringLiteral("select count(*) from judicial where idCliente=43")), 1);
    // Returns 0 when the customer is already in the table.
    QCOMPARE(AnaliseCredito::inserirJudicial(43), 0);

    // The judicial tab; taking ANA back.
    auto *tabs = child<QTabWidget>(&d, "tabWidget");
    tabs->setCurrentIndex(1);
    // setCurrentIndex() changes the page but does not emit tabBarClicked(), which Qt sends for a
    // mouse click, so the test sends it itself.
    emit tabs->tabBarClicked(1);
    auto *judicial = child<QTableView>(&d, "tableView_judicial");
    QCOMPARE(modelColumn(*judicial->model(), 1), (QStringList{"ANA", "MARIANA"}));
    // The judicial list adds up every open instalment, due or not: 90 for ANA, where the overdue
    // list showed 60.
    QCOMPARE(judicial->model()->index(0, 2).data().toDouble(), 90.0);
    QCOMPARE(judicial->model()->index(1, 2).data().toDouble(), 300.0);
    QCOMPARE(judicial->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("id_cliente"));
    boxes.clear();
    emit judicial->doubleClicked(judicial->model()->index(0, 1));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma apagar cliente da lista de Cobrança Judicial?")});
    QCOMPARE(count(QStringLiteral("select count(*) from judicial where idCliente=42")), 0);
    QCOMPARE(modelColumn(*judicial->model(), 1), QStringList{"MARIANA"});
    tabs->setCurrentIndex(0);
    // The click on the first tab must bring the overdue list up to date, with ANA in it again.
    emit tabs->tabBarClicked(0);
    QVERIFY(modelColumn(*lista->model(), 5).contains(QStringLiteral("42")));
}

void TestCrediario::judicialListKeepsNamesakesApart()
{
    QVERIFY(m_db.exec(QString::fromLatin1(kDevedores)
                          .arg(midnight(QDate(2025, 2, 10)))
                          .arg(midnight(QDate(2025, 3, 10)))
                          .arg(midnight(QDate(2025, 4, 10)))));
    // JOSE 44 was handed over twice by an older version of the program.
    QVERIFY(m_db.exec(QStringLiteral("insert into judicial (idCliente, data) values (44, %1), (44, %2), (45, %1)")
                          .arg(QDateTime(QDate(2025, 3, 1), QTime(9, 30)).toSecsSinceEpoch())
                          .arg(QDateTime(QDate(2025, 3, 5), QTime(9, 30)).toSecsSinceEpoch())));
    MessageRecorder boxes;
    AnaliseCredito d;
    auto *tabs = child<QTabWidget>(&d, "tabWidget");
    tabs->setCurrentIndex(1);
    emit tabs->tabBarClicked(1);
    auto *judicial = child<QTableView>(&d, "tableView_judicial");
    const QAbstractItemModel *m = judicial->model();
    QCOMPARE(modelColumn(*m, 1), (QStringList{"JOSE", "JOSE"}));
    // Three rows in the table make two in the list. Joining the instalments to both rows of
    // customer 44 would double the debt from 50 to 100.
    QCOMPARE(modelColumn(*m, 3), (QStringList{"44", "45"}));
    // Each counted once: 44 owes one open instalment of 50.
    QCOMPARE(m->index(0, 2).data().toDouble(), 50.0);
    QCOMPARE(m->index(1, 2).data().toDouble(), 40.0);
    // Of the two hand-overs of customer 44, on 01/03 and 05/03, the earlier one is shown.
    QCOMPARE(modelColumn(*m, 0), (QStringList{"09:30 01/03/25", "09:30 01/03/25"}));
    // A click lists that JOSE's instalments, paid ones included.
    clickCell(judicial, 0, 1);
    auto *det = child<QTableView>(&d, "tableView_detjudicial");
    // Sale 92 appears twice, for the paid instalment and the open one; the overdue tab's detail
    // lists it once.
    QCOMPARE(modelColumn(*det->model(), 3), (QStringList{"92", "92"}));
    clickCell(judicial, 1, 1);
    QCOMPARE(modelColumn(*det->model(), 3), QStringList{"93"});
    // Taken back: every row of that customer goes, the other JOSE stays.
    emit judicial->doubleClicked(m->index(0, 1));
    QCOMPARE(column(QStringLiteral("select idCliente from judicial")), QStringList{"45"});
    // The details shown were those of customer 45, yet taking 44 back empties them as well.
    QCOMPARE(det->model()->rowCount(), 0);
}

void TestCrediario::refusedHandOverIsReported()
{
    QVERIFY(m_db.exec(QString::fromLatin1(kDevedores)
                          .arg(midnight(QDate(2025, 2, 10)))
                          .arg(midnight(QDate(2025, 3, 10)))
                          .arg(midnight(QDate(2025, 4, 10)))));
    // No condition is given, so every insert into judicial is refused while this object lives; it
    // is declared before the dialog and outlasts it.
    TestHelpers::RefuseWrites refuse(QStringLiteral("judicial"), TestHelpers::RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    MessageRecorder boxes;
    AnaliseCredito d;
    auto *lista = child<QTableView>(&d, "tableView_listaclientes");
    emit lista->doubleClicked(lista->model()->index(0, 2));
    // The last message is compared because the confirmation question comes before the error.
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    // The customer stays in the overdue list when the hand-over was not stored.
    QCOMPARE(lista->model()->rowCount(), 4);
}

// QTEST_MAIN creates the QApplication that the dialogs need. The .moc file is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestCrediario)
#include "tst_crediario.moc"
