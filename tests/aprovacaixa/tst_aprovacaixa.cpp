// The cash-closing review on the private MariaDB: what the dialog builds,
// the signed shifts it lists, the figures of a shift within its own span,
// the couriers' figures, the approval of the selected shift with who and
// when, its refusals, the approved shifts by date with their detail, and
// the sales screen's button that opens it.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "finance/detalhesdiario.h"
#include "orders/pedidos.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::label;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
// The clock is frozen at noon, so offsets of up to twelve hours back stay on the same day: kT -
// 3600 is 11:00 on 15/03/2022. The date texts expected below depend on it.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
const qint64 kT = kNow.toSecsSinceEpoch();
// These ids must match the usuario rows inserted in initTestCase; the user with kGerente is
// inserted there by the separate prepared query.
constexpr int kAdmin = 1;
constexpr int kCaixa = 7;
constexpr int kOutroCaixa = 8;
constexpr int kMoto = 9;
constexpr int kGerente = 11;

// One row of fechamentocaixa. The tests fill it by position, as in {20, kCaixa, kT - 7200, kT -
// 3600}, so the field order is part of every call: a new field belongs at the end, and whatever is
// left out keeps its default.
struct Turno {
    int id = 0;
    int usuario = kCaixa;
    qint64 abertura = 0; // hor_abertura
    qint64 horario = 0;  // the sign-off, or the start while open
    // The default is a signed shift, so a test that wants an open one must pass 0 as the fifth
    // value.
    int gerente = kCaixa; // 0 while open
    // The total fields are what was counted and the venda fields what was sold. In {..., 50, 100,
    // 120, 250, 230} the change is 50, card is 100 counted against 120 sold, and cash is 250
    // against 230.
    double troco = 0, totalCartao = 0, vendaCartao = 0, totalDinheiro = 0, vendaDinheiro = 0;
    int aprovado = 0;
};

// Inserts the shift directly, without going through any screen. A failed insert is logged and
// returned as false, so callers wrap it in QVERIFY to stop before they test against a missing row.
bool turno(const Turno &t)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, abertura, total_cartao,"
                             " venda_cartao, total_dinheiro, venda_dinheiro, id_gerente, user_gerente, hor_abertura,"
                             " aprovado) values (:id, :u, :h, :a, :tc, :vc, :td, :vd, :g, :ug, :ha, :ap)"));
    q.bindValue(QStringLiteral(":id"), t.id);
    q.bindValue(QStringLiteral(":u"), t.usuario);
    q.bindValue(QStringLiteral(":h"), t.horario);
    // The abertura column takes the opening change, not a time; the opening time goes to
    // hor_abertura through :ha.
    q.bindValue(QStringLiteral(":a"), t.troco);
    q.bindValue(QStringLiteral(":tc"), t.totalCartao);
    q.bindValue(QStringLiteral(":vc"), t.vendaCartao);
    q.bindValue(QStringLiteral(":td"), t.totalDinheiro);
    q.bindValue(QStringLiteral(":vd"), t.vendaDinheiro);
    q.bindValue(QStringLiteral(":g"), t.gerente);
    // An open shift gets a null name along with manager id 0. A signed one gets the same login
    // whoever signed it, so tests should tell signers apart by id_gerente.
    q.bindValue(QStringLiteral(":ug"), t.gerente ? QStringLiteral("caixa") : QString());
    q.bindValue(QStringLiteral(":ha"), t.abertura);
    q.bindValue(QStringLiteral(":ap"), t.aprovado);
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return false;
    }
    return true;
}

// The parameters come in a different order from the columns: the mode is passed first but stored
// second, and the cashier comes last so that it can default. Every payment hangs on order 1, so
// only cashier and time tell the payments of two shifts apart.
bool payment(int modo, double valor, qint64 data, int caixa = kCaixa)
{
    return run(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data) values"
                              " (1, %1, %2, %3, %4)")
                   .arg(valor)
                   .arg(modo)
                   .arg(caixa)
                   .arg(data));
}

QTableView *revisao(Pedidos &p)
{
    return child<QTableView>(&p, "tableView_fechamentodecaixa");
}

// The review list's row of a shift, -1 when it is not listed.
int linhaDe(Pedidos &p, int id)
{
    // The table may have no model yet, hence the check on m in the loop. Column 8 holds the shift
    // id; it is hidden in the view but still readable from the model.
    QAbstractItemModel *m = revisao(p)->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 8).data().toInt() == id)
            return r;
    return -1;
}

// Calls the slot by name through the meta-object, without sending a mouse event to the view. The
// name is resolved at run time, so renaming the slot still compiles and the call then does nothing
// but print a warning.
void clicar(Pedidos &p, int row)
{
    QMetaObject::invokeMethod(&p, "on_tableView_fechamentodecaixa_clicked",
                              Q_ARG(QModelIndex, revisao(p)->model()->index(row, 0)));
}

// The -1 defaults mean that no row was found, which keeps a missing shift apart from an unapproved
// one, whose fields read as 0.
struct Aprovacao {
    int aprovado = -1, aprovador = -1;
    qint64 hora = -1;
};

// Reads the row back with its own query, so the checks don't rely on what the dialog displays. A
// NULL column converts to 0, the same as "nobody".
Aprovacao aprovacao(int id)
{
    QSqlQuery q(QStringLiteral("select aprovado, id_aprovador, hor_aprovacao from fechamentocaixa where"
                               " id_fechacaixa=%1")
                    .arg(id));
    Aprovacao a;
    if (q.next()) {
        a.aprovado = q.value(0).toInt();
        a.aprovador = q.value(1).toInt();
        a.hora = q.value(2).toLongLong();
    }
    return a;
}
} // namespace

// Qt Test runs initTestCase once, then init and cleanup around every test function and every data
// row. Staff, payment modes and printers are inserted once and shared; shifts and money movements
// are written by each test, mostly before it builds the dialog that will read them.
class TestAprovaCaixa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void approveButtonByRole_data();
    void approveButtonByRole();
    void reviewListsSignedShiftsOnly();
    void shiftFigures();
    void unreadShiftFiguresShowNothing_data();
    void unreadShiftFiguresShowNothing();
    void courierFigures();
    void approvalActsOnTheSelectedShift();
    void approvalRefused_data();
    void approvalRefused();
    void approvedListSinceTheChosenDay();
    void approvedShiftOpensItsDetail();
    void salesScreenButton_data();
    void salesScreenButton();
    void salesScreenOpensTheReview();

private:
    TestDatabase m_db;
    // Holds the settings file of this run and is deleted with the test object.
    QTemporaryDir m_dir;
};

void TestAprovaCaixa::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must come before the first use of InstallSettings, so that the value written next lands in
    // the temporary directory.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // The work of PBKDF2 grows with its iteration count, so a low one keeps hashing quick. It is
    // set before the manager's password is hashed below.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The counts expected in construction() come from these rows. Inactive entries are there to be
    // left out: courier 10 and the CHEQUE mode. The waiter and the operator are there to appear in
    // no staff list. Printers 3 and 4 share a system name on purpose.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo, email) values"
        " (1,'admin','ADMINISTRADOR',1,1,''),(7,'caixa','JOANA CAIXA',4,1,''),(8,'caixa2','PEDRO CAIXA',4,1,''),"
        " (9,'moto','CARLOS MOTO',16,1,''),(10,'moto2','ANA MOTO',16,0,''),(12,'coz','COZINHEIRO',32,1,''),"
        " (13,'garcom','GARCOM',64,1,''),(14,'oper','OPERADOR',8,1,'');\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),('CARTÃO',2,2,1),"
        " ('PAGO ONLINE',3,32,1),('CHEQUE',4,4,0);\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values"
        " (3,'coz1','Cozinha A','caixa01','/dev/null',0),(4,'coz1','Cozinha B','caixa01','/dev/null',0),"
        " (5,'bal1','Balcao','caixa01','/dev/null',0);\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (3,'caixa01',3),(2,'outra',5)")));
    QSqlQuery q;
    // The manager needs a real password hash, which is bound instead of written into the SQL. The
    // email column holds the text that salesScreenButton expects back as the Telegram value.
    q.prepare(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, ativo, email, password) values"
                             " (11, 'gerente', 'GERSON GERENTE', 2, 1, '5551', :p)"));
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY(q.exec());
}

void TestAprovaCaixa::init()
{
    // Only the tables that tests write to are emptied; the staff, payment modes and printers of
    // initTestCase must survive.
    QVERIFY(m_db.clear({QStringLiteral("fechamentocaixa"), QStringLiteral("formapagto"), QStringLiteral("retirada"),
                        QStringLiteral("pagtoentregador"), QStringLiteral("transferencia"), QStringLiteral("pedido"),
                        QStringLiteral("auditoria")}));
    // Set again for each test because approvalActsOnTheSelectedShift moves the clock forward.
    Clock::set(kNow);
    hostname = QStringLiteral("caixa01");
    // The screens take the logged-in user from these globals. Resetting them here undoes the role
    // changes made by single tests and data rows, so the order of tests doesn't matter.
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    user_nome = QStringLiteral("JOANA CAIXA");
    tipoloja = 0;
    auditoria = false;
    logAuditoria.clear();
}

void TestAprovaCaixa::cleanup()
{
    // A failed QVERIFY or QCOMPARE returns from the test at once, but cleanup still runs, so
    // auditing can't stay on for the next test.
    auditoria = false;
}

void TestAprovaCaixa::construction()
{
    // With a signed shift in the table, the empty review list checked below shows that nothing was
    // loaded, not that there was nothing to load.
    QVERIFY(turno({20, kCaixa, kT - 7200, kT - 3600}));
    // The recorder has to exist before the dialog, because the notice checked at the end comes up
    // during construction.
    MessageRecorder messages;
    Pedidos p(nullptr);

    auto *tabs = child<QTabWidget>(&p, "tabWidget");
    QCOMPARE(tabs->count(), 8);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Fechamento de Caixa"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Prestação de Contas"));
    // Only the two cash-closing tabs can be used when the dialog is opened this way; the other six
    // are present but disabled.
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->isTabEnabled(i), i < 2);
    QCOMPARE(p.windowTitle(), QStringLiteral("Pedidos"));

    // The review list stays empty until "Atualizar".
    QAbstractItemModel *lista = revisao(p)->model();
    // A table with no model and a model with no rows are both accepted as empty.
    QVERIFY(!lista || lista->rowCount() == 0);
    // "(R$)" is what a figure shows while no shift is chosen, which differs from a real amount of
    // 0,00.
    QCOMPARE(label(&p, "label_vendacartao"), QStringLiteral("(R$)"));

    // Payment filter: every active mode and "Vários".
    auto *pagamento = child<QComboBox>(&p, "comboBox_pagamento");
    // The heading, "Vários" and the three active modes make 5; the inactive CHEQUE is left out.
    QCOMPARE(pagamento->count(), 5);
    QCOMPARE(pagamento->itemText(0), QStringLiteral("Pagamento"));
    // With the masks inserted above, 51 is also the sum of the entries that follow: 1 + 2 + 16 +
    // 32. The 4 of the inactive mode is not in it.
    QCOMPARE(pagamento->itemData(0).toInt(), 51);
    QCOMPARE(pagamento->itemText(1), QStringLiteral("Vários"));
    QCOMPARE(pagamento->itemData(1).toInt(), 16);
    QCOMPARE(pagamento->itemText(4), QStringLiteral("PAGO ONLINE"));
    QCOMPARE(pagamento->itemData(4).toInt(), 32);

    // Staff by role: cashiers by id, couriers and cooks by login; others in none.
    auto *caixas = child<QComboBox>(&p, "comboBox_finalentrada");
    // The heading plus the two active users of type 4.
    QCOMPARE(caixas->count(), 3);
    QCOMPARE(caixas->itemText(0), QStringLiteral("Caixa"));
    QCOMPARE(caixas->itemData(caixas->findText(QStringLiteral("caixa2"))).toInt(), kOutroCaixa);
    auto *entrega = child<QComboBox>(&p, "comboBox_entrega");
    // Two fixed entries come before the couriers. The login moto2 is missing because that user is
    // inactive.
    QCOMPARE(TestHelpers::modelColumn(*entrega->model(), 0),
             (QStringList{QStringLiteral("Retirada"), QStringLiteral("Balcão"), QStringLiteral("moto")}));
    QCOMPARE(child<QComboBox>(&p, "comboBox_cozinha")->count(), 2);
    for (const char *name : {"comboBox_cozinha", "comboBox_cozinha_2", "comboBox_entrega", "comboBox_final",
                             "comboBox_finalentrada"}) {
        QCOMPARE(child<QComboBox>(&p, name)->findText(QStringLiteral("garcom")), -1);
        QCOMPARE(child<QComboBox>(&p, name)->findText(QStringLiteral("oper")), -1);
    }

    // Printers: the one routed here to the kitchen button, the later of two
    // with the same system name; the others have none routed here.
    auto *preparo = child<QComboBox>(&p, "comboBox_imprimir_preparo");
    // "Sem Impressora" plus the three printers inserted.
    QCOMPARE(preparo->count(), 4);
    QCOMPARE(preparo->itemText(0), QStringLiteral("Sem Impressora"));
    QCOMPARE(preparo->currentText(), QStringLiteral("Cozinha B"));
    // The route for this host names printer 3, but printer 4 has the same system name and is the
    // one selected.
    QCOMPARE(preparo->currentData().toString(), QStringLiteral("4"));
    // The other route belongs to a different host name, so it selects nothing here.
    QCOMPARE(child<QComboBox>(&p, "comboBox_imprimir_entrada")->currentText(), QStringLiteral("Sem Impressora"));

    // The approved list opens on the shifts closed since today.
    auto *calendario = child<QCalendarWidget>(&p, "calendarWidget");
    // The selectable range is thirty days back up to today: 13/02/2022 to 15/03/2022.
    QCOMPARE(calendario->minimumDate(), kNow.date().addDays(-30));
    QCOMPARE(calendario->maximumDate(), kNow.date());
    QCOMPARE(label(&p, "label_inicio"), QStringLiteral("Desde: 15/03/2022 00:00:00"));
    QCOMPARE(label(&p, "label_vendas"), QStringLiteral("R$ 0,00"));
    // Only the notice that stays up while the dialog reads.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Lendo arquivos, por favor aguarde...")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Abrindo tela de Pedidos ....")});
}

// The button is enabled for the roles that reach the review through the supervisor prompt, which
// supplies an approver. An admin or manager opens it without a prompt and with approver id 0, as
// salesScreenButton shows, and can't sign there.
void TestAprovaCaixa::approveButtonByRole_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("ADMIN") << int(Role::Admin) << false;
    QTest::newRow("GERENTE") << int(Role::Gerente) << false;
    QTest::newRow("CAIXA") << int(Role::Caixa) << true;
    QTest::newRow("OPERADOR") << int(Role::Operador) << true;
}

void TestAprovaCaixa::approveButtonByRole()
{
    QFETCH(int, tipo);
    QFETCH(bool, habilitado);
    // The role is set before the dialog is built, because the button is checked right after
    // construction.
    user_tipo = tipo;
    Pedidos p(nullptr);
    QCOMPARE(child<QPushButton>(&p, "pushButton_assinatura")->isEnabled(), habilitado);
}

void TestAprovaCaixa::reviewListsSignedShiftsOnly()
{
    // Shift 20 has the lower id and the earlier opening but the later sign-off. Sorting by id or
    // by opening would put it first, so only the order by sign-off gives 21, 20.
    QVERIFY(turno({20, kCaixa, kT - 9000, kT - 5000}));                          // signed
    QVERIFY(turno({21, kOutroCaixa, kT - 8000, kT - 6000}));                     // signed, earlier
    QVERIFY(turno({22, kCaixa, kT - 3000, kT - 3000, 0}));                       // still open
    // The five zeros fill the amounts so that the last value reaches aprovado.
    QVERIFY(turno({23, kCaixa, kT - 99000, kT - 95000, kCaixa, 0, 0, 0, 0, 0, 1})); // approved
    Pedidos p(nullptr);
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    QAbstractItemModel *m = revisao(p)->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 8).data().toInt(), 21); // by sign-off time
    QCOMPARE(m->index(1, 8).data().toInt(), 20);
    // The opening time under "Abertura", beside the cashier, and the time
    // the shift was signed under "Fechamento".
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fechamento"));
    QCOMPARE(m->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Abertura"));
    QCOMPARE(m->index(0, 11).data().toLongLong(), kT - 8000);
    QCOMPARE(m->index(0, 1).data().toLongLong(), kT - 6000);
    // Only the visual position of the opening time is moved. Its model column stays 11, and that
    // is the number code must use to read it.
    QCOMPARE(revisao(p)->horizontalHeader()->visualIndex(11), 1);
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Recebimento\nem cartão (R$)"));
    // These columns stay in the model for the code to read; the shift id in column 8 is one of
    // them.
    for (int col = 7; col <= 10; ++col)
        QVERIFY(revisao(p)->isColumnHidden(col));
    QVERIFY(!revisao(p)->isColumnHidden(6));
    QVERIFY(!revisao(p)->isColumnHidden(11));
}

void TestAprovaCaixa::shiftFigures()
{
    // The shift ran from kT - 7200 to kT - 3600; its cashier opened the next
    // one right after, so later activity must stay out of these figures.
    const qint64 ini = kT - 7200;
    const qint64 fim = kT - 3600;
    // The row's own sales, 120 card and 230 cash, equal the payments of the span inserted below.
    QVERIFY(turno({30, kCaixa, ini, fim, kCaixa, 50, 100, 120, 250, 230}));
    // Paid in the very second the shift opened, so the start of the span is inclusive.
    QVERIFY(payment(Pagto::Cartao, 120, ini));
    QVERIFY(payment(Pagto::Dinheiro, 200, ini + 60));
    QVERIFY(payment(Pagto::Dinheiro, 30, fim)); // at the sign-off second
    // Neither the cheque nor the online payment may enter the card, cash or total sales: 350 is
    // 120 + 230, without the 40 and the 15.
    QVERIFY(payment(Pagto::Cheque, 40, ini + 60));
    QVERIFY(payment(Pagto::PagoOnline, 15, ini + 60));
    // One second past the sign-off is already outside the shift.
    QVERIFY(payment(Pagto::Dinheiro, 500, fim + 1));
    // Inside the span but taken by another cashier, so time alone is not enough to pick the
    // payments.
    QVERIFY(payment(Pagto::Dinheiro, 70, ini + 60, kOutroCaixa));
    // Modes 1 and 2 count, 15 + 5 = 20. The 99 is inside the span but of mode 4, and the 80 comes
    // after the sign-off; both stay out.
    QVERIFY(run(QStringLiteral("insert into retirada (id_user, valor, data, modo) values (7, 15, %1, 1), (7, 5, %1, 2),"
                               " (7, 99, %1, 4), (7, 80, %2, 1)")
                    .arg(ini + 100)
                    .arg(fim + 10)));
    QVERIFY(run(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor)"
                               " values (9, 7, 'caixa', %1, 10), (9, 7, 'caixa', %2, 33)")
                    .arg(ini + 100)
                    .arg(fim + 10)));
    // Discounts add up to 3 + 2 = 5 and vouchers to 4 + 0 = 4; the third order falls after the
    // sign-off.
    QVERIFY(run(QStringLiteral("insert into pedido (id_caixa, horario, status, desconto, voucher) values"
                               " (7, %1, 16, 3, 4), (7, %1, 16, 2, 0), (7, %2, 16, 40, 40)")
                    .arg(ini + 100)
                    .arg(fim + 10)));
    // The two amounts inside the span, 6 + 4, must come out as a single line of 10 for the
    // courier. The values of the total column are not what is summed.
    QVERIFY(run(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario) values"
                               " (7, 9, 6, 40, %1), (7, 9, 4, 20, %1), (7, 9, 50, 50, %2)")
                    .arg(ini + 100)
                    .arg(fim + 10)));
    Pedidos p(nullptr);
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    clicar(p, 0);
    QCOMPARE(p.idFechaCaixa(), 30);
    QCOMPARE(p.horarioAbertura(), ini);
    QCOMPARE(label(&p, "label_usuario"), QStringLiteral("JOANA CAIXA"));
    QCOMPARE(label(&p, "label_vendacartao"), QStringLiteral("120,00"));
    QCOMPARE(label(&p, "label_vendadinheiro"), QStringLiteral("230,00"));
    QCOMPARE(label(&p, "label_vendatotal"), QStringLiteral("350,00"));
    QCOMPARE(label(&p, "label_vendadescontos"), QStringLiteral("5,00"));
    QCOMPARE(label(&p, "label_vendaVouchers"), QStringLiteral("4,00"));
    QCOMPARE(label(&p, "label_receb_troco"), QStringLiteral("50,00"));
    QCOMPARE(label(&p, "label_pagtos"), QStringLiteral("10,00"));
    QCOMPARE(label(&p, "label_retirada"), QStringLiteral("20,00"));
    QCOMPARE(label(&p, "label_receb_dinheiro"), QStringLiteral("250,00"));
    QCOMPARE(label(&p, "label_receb_cartao"), QStringLiteral("100,00"));
    // Counted minus expected.
    QCOMPARE(label(&p, "label_result_cartao"), QStringLiteral("-20,00"));
    // Expected cash is the sales plus the opening change, less withdrawals and courier payments:
    // 230 + 50 - 20 - 10 = 250. Counted cash is 250, so the difference is 0. Card is simply 100 -
    // 120 = -20.
    QCOMPARE(label(&p, "label_result_dinheiro"), QStringLiteral("0,00"));
    QCOMPARE(label(&p, "label_resultado"), QStringLiteral("-20,00"));
    // The change this cashier handed each courier during the shift.
    auto *transf = child<QTableView>(&p, "tableView_transferencia")->model();
    QCOMPARE(transf->rowCount(), 1);
    QCOMPARE(transf->index(0, 0).data().toString(), QStringLiteral("CARLOS MOTO"));
    // Compared as money in cents, so the number type the database returns for the sum doesn't
    // matter.
    QCOMPARE(Money::fromVariant(transf->index(0, 1).data()), Money::fromCents(1000));
    QVERIFY(child<QTableView>(&p, "tableView_transferencia")->isColumnHidden(2));

    // "Atualizar" clears every figure: none belongs to a chosen shift then.
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    for (const char *name : {"label_vendacartao", "label_pagtos", "label_retirada", "label_vendadescontos",
                             "label_vendaVouchers", "label_resultado"})
        QCOMPARE(label(&p, name), QStringLiteral("(R$)"));
    QCOMPARE(label(&p, "label_usuario"), QStringLiteral("Caixa"));
}

// Each row names one table to hide. Losing any one of them must blank all the figures, not just
// those read from it.
void TestAprovaCaixa::unreadShiftFiguresShowNothing_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::newRow("withdrawals") << QStringLiteral("retirada");
    QTest::newRow("courier payments") << QStringLiteral("pagtoentregador");
    QTest::newRow("vouchers") << QStringLiteral("pedido");
    QTest::newRow("sales per mode") << QStringLiteral("formapagto");
}

void TestAprovaCaixa::unreadShiftFiguresShowNothing()
{
    // A sum of the shift that cannot be read is no R$ 0,00 beside the
    // others: the manager about to approve it sees no figure and is told.
    QFETCH(QString, tabela);
    const qint64 ini = kT - 7200;
    QVERIFY(turno({30, kCaixa, ini, kT - 3600, kCaixa, 50, 100, 120, 250, 230}));
    QVERIFY(payment(Pagto::Cartao, 120, ini));
    MessageRecorder messages;
    Pedidos p(nullptr);
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    clicar(p, 0);
    // First proves that the figures appear while every table can be read. The refresh then blanks
    // them and the recorder is emptied, so what follows comes from the failed read alone.
    QCOMPARE(label(&p, "label_vendacartao"), QStringLiteral("120,00"));
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    messages.clear();
    {
        // The table is hidden only within this block, around the click itself, and is back for the
        // next test's init, which clears it.
        TestHelpers::HideTable hidden(tabela);
        QVERIFY(hidden.ok());
        clicar(p, 0);
    }
    // Exactly one message is expected, however many figures could not be read.
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Erro na leitura dos valores do turno! Os valores não são mostrados.")});
    // The opening change comes from the shift's own row, which is still readable, yet it is
    // blanked too: the figures are shown all together or not at all.
    for (const char *name : {"label_vendacartao", "label_pagtos", "label_retirada", "label_vendaVouchers",
                             "label_receb_troco", "label_resultado"})
        QCOMPARE(label(&p, name), QStringLiteral("(R$)"));
}

void TestAprovaCaixa::courierFigures()
{
    // The business day starts at midnight (no opening time in the shop record).
    const qint64 hoje = QDateTime(kNow.date(), QTime(0, 0)).toSecsSinceEpoch();
    // The first two orders give the courier 20 + 15 = 35. The 99 is from an hour before midnight,
    // and the 5 has courier id 0 and so belongs to nobody.
    QVERIFY(run(QStringLiteral("insert into pedido (id_caixa, horario, status, entrega, id_entrega) values"
                               " (7, %1, 16, 20, 9), (7, %1, 16, 15, 9), (7, %2, 16, 99, 9), (7, %1, 16, 5, 0)")
                    .arg(hoje + 3600)
                    .arg(hoje - 3600)));
    // Courier 9 received 12 at 00:10 from one cashier and 8 at 11:30 from another. The 50 was
    // handed over before midnight and the 7 went to courier 10.
    QVERIFY(run(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario) values"
                               " (7, 9, 12, 40, %1), (8, 9, 8, 20, %2), (7, 9, 50, 50, %3), (7, 10, 7, 7, %1)")
                    .arg(hoje + 600)
                    .arg(kT - 1800)
                    .arg(hoje - 600)));
    Pedidos p(nullptr);
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    auto *view = child<QTableView>(&p, "tableView_entregadores");
    // Courier 10 has a transfer but is inactive and has no orders, and is not listed.
    QCOMPARE(view->model()->rowCount(), 1);
    QVERIFY(view->isColumnHidden(0));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Entregador"));

    // Before any shift is chosen, a courier's change runs from the start of
    // the business day, by any cashier.
    QMetaObject::invokeMethod(&p, "on_tableView_entregadores_clicked", Q_ARG(QModelIndex, view->model()->index(0, 1)));
    QCOMPARE(label(&p, "label_entregador"), QStringLiteral("CARLOS MOTO"));
    QCOMPARE(label(&p, "label_total_entrega"), QStringLiteral("35,00"));
    QCOMPARE(label(&p, "label_transferencia_entrega"), QStringLiteral("-20,00"));
    // Deliveries less the change received: 35 - 20 = 15.
    QCOMPARE(label(&p, "label_saldo_entrega"), QStringLiteral("15,00"));

    // After a shift is chosen it runs from that shift's start.
    QVERIFY(turno({40, kCaixa, kT - 3600, kT - 60}));
    // The shift was inserted after the list was read, so a refresh is needed before there is a row
    // to click.
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    clicar(p, 0);
    QMetaObject::invokeMethod(&p, "on_tableView_entregadores_clicked", Q_ARG(QModelIndex, view->model()->index(0, 1)));
    // The shift opened at 11:00, so the 12 from 00:10 drops out and the 8 from 11:30 remains,
    // although another cashier handed it over. The deliveries still count from midnight, which
    // leaves 35 - 8 = 27.
    QCOMPARE(label(&p, "label_transferencia_entrega"), QStringLiteral("-8,00"));
    QCOMPARE(label(&p, "label_saldo_entrega"), QStringLiteral("27,00"));
}

void TestAprovaCaixa::approvalActsOnTheSelectedShift()
{
    // The two shifts differ in opening change, 10 and 20, so the label shows which one the figures
    // belong to.
    QVERIFY(turno({50, kCaixa, kT - 9000, kT - 8000, kCaixa, 10}));
    QVERIFY(turno({51, kOutroCaixa, kT - 7000, kT - 6000, kOutroCaixa, 20}));
    auditoria = true;
    MessageRecorder messages;
    Pedidos p(nullptr);
    // Drops the notice from construction, so that the exact comparison below sees only the
    // question.
    messages.clear();
    // Sets who approves. The logged-in user is still the cashier, so the approver id checked below
    // can only come from here.
    p.SetTelegram(nullptr, kGerente, QStringLiteral("GERSON GERENTE"), QStringLiteral("5551"));
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    // A click on one shift, then the selection moved to the other with the
    // keyboard: the figures follow the selection, and so does the approval.
    clicar(p, linhaDe(p, 50));
    QCOMPARE(label(&p, "label_receb_troco"), QStringLiteral("10,00"));
    // Moves the current row without calling the clicked slot, so the figures must follow the
    // selection by themselves.
    revisao(p)->setCurrentIndex(revisao(p)->model()->index(linhaDe(p, 51), 0));
    QCOMPARE(label(&p, "label_usuario"), QStringLiteral("PEDRO CAIXA"));
    QCOMPARE(label(&p, "label_receb_troco"), QStringLiteral("20,00"));
    // The clock moves after the dialog was opened, so the stored kT + 30 is the time of the
    // approval and not of the opening.
    Clock::set(kNow.addSecs(30));
    // The answer has to be ready before the click, since the question is asked inside it.
    messages.answerSim();
    child<QPushButton>(&p, "pushButton_assinatura")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma a prestação de contas?")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Assinatura")});

    const Aprovacao b = aprovacao(51);
    QCOMPARE(b.aprovado, 1);
    QCOMPARE(b.aprovador, kGerente);
    QCOMPARE(b.hora, kT + 30);
    QCOMPARE(aprovacao(50).aprovado, 0);
    QCOMPARE(aprovacao(50).aprovador, 0);
    // The approval changes nothing else of the row.
    QCOMPARE(scalar(QStringLiteral("select concat(horario, '/', id_gerente) from fechamentocaixa"
                                   " where id_fechacaixa=51"))
                 .toString(),
             QStringLiteral("%1/%2").arg(kT - 6000).arg(kOutroCaixa));
    QVERIFY(scalar(QStringLiteral("select descricao from auditoria")).toString().contains(QStringLiteral("GERSON")));

    // It leaves the review list and joins the approved ones.
    QCOMPARE(linhaDe(p, 51), -1);
    QCOMPARE(linhaDe(p, 50), 0);
    auto *aprovados = child<QTableView>(&p, "tableView_caixasemanal")->model();
    // The approved list is reloaded by the approval itself; the shift qualifies because it was
    // closed today.
    QCOMPARE(aprovados->rowCount(), 1);
    QCOMPARE(aprovados->index(0, 8).data().toInt(), 51);
    QCOMPARE(aprovados->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fechamento"));
}

// The expected texts also fix the order of the checks: a missing selection is refused before the
// question is asked, while the other refusals come only after a yes. The last three end in the
// same text because in each of them the write doesn't go through.
void TestAprovaCaixa::approvalRefused_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("textos");
    const QString pergunta = QStringLiteral("Confirma a prestação de contas?");
    QTest::newRow("nothing selected") << "nada" << QStringList{QStringLiteral("Selecione uma conta para aprovar!")};
    QTest::newRow("answered no") << "nao" << QStringList{pergunta};
    QTest::newRow("no supervisor") << "semadmin"
                                   << QStringList{pergunta, QStringLiteral("User Admin não encontrado!")};
    QTest::newRow("the cashier's own shift")
        << "proprio" << QStringList{pergunta, QStringLiteral("O caixa não pode aprovar a própria conta!")};
    QTest::newRow("refused by the database") << "recusa"
                                             << QStringList{pergunta, QStringLiteral("Erro na gravação de dados!")};
    QTest::newRow("approved meanwhile elsewhere")
        << "outra" << QStringList{pergunta, QStringLiteral("Erro na gravação de dados!")};
    QTest::newRow("signed again meanwhile")
        << "reaberto" << QStringList{pergunta, QStringLiteral("Erro na gravação de dados!")};
}

void TestAprovaCaixa::approvalRefused()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, textos);
    // The shift of a user now a manager, so that "their own" can be tried.
    QVERIFY(turno({60, caso == QLatin1String("proprio") ? kGerente : kCaixa, kT - 9000, kT - 8000,
                   caso == QLatin1String("proprio") ? kGerente : kCaixa}));
    MessageRecorder messages;
    Pedidos p(nullptr);
    messages.clear();
    // The name is given even in the case without a supervisor, so it is the id 0 that must cause
    // the refusal.
    p.SetTelegram(nullptr, caso == QLatin1String("semadmin") ? 0 : kGerente, QStringLiteral("GERSON GERENTE"),
                  QString());
    child<QPushButton>(&p, "pushButton_atualizar")->click();
    if (caso != QLatin1String("nada"))
        revisao(p)->selectRow(0);
    if (caso == QLatin1String("nao"))
        messages.answerNao();
    // Declared outside the if so that the block on writes lasts through the click. If a check
    // returns early, the pointer's destructor lifts it.
    std::unique_ptr<TestHelpers::RefuseWrites> recusa;
    if (caso == QLatin1String("recusa"))
        recusa = std::make_unique<TestHelpers::RefuseWrites>(QStringLiteral("fechamentocaixa"),
                                                             TestHelpers::RefuseWrites::Update);
    // Changed after the list was read, so the dialog still offers the shift as unapproved. The
    // approval has to check the state in the database at the moment of writing, not trust its
    // list.
    if (caso == QLatin1String("outra"))
        QVERIFY(run(QStringLiteral("update fechamentocaixa set aprovado=1, id_aprovador=1 where id_fechacaixa=60")));
    // Manager id 0 makes the shift open again behind the dialog's back, and an open shift must not
    // be approved.
    if (caso == QLatin1String("reaberto"))
        QVERIFY(run(QStringLiteral("update fechamentocaixa set id_gerente=0 where id_fechacaixa=60")));
    child<QPushButton>(&p, "pushButton_assinatura")->click();
    QCOMPARE(messages.texts(), textos);
    recusa.reset();
    const Aprovacao a = aprovacao(60);
    // Where someone else approved first, their approval stays and is not overwritten by this
    // manager's id. In every other case the row remains unapproved.
    QCOMPARE(a.aprovador, caso == QLatin1String("outra") ? kAdmin : 0);
    QCOMPARE(a.aprovado, caso == QLatin1String("outra") ? 1 : 0);
}

void TestAprovaCaixa::approvedListSinceTheChosenDay()
{
    // Yesterday at 20:00, inside the calendar's range but before the midnight from which the list
    // starts when the dialog opens.
    const qint64 ontem = QDateTime(kNow.date().addDays(-1), QTime(20, 0)).toSecsSinceEpoch();
    QVERIFY(turno({70, kCaixa, ontem - 3600, ontem, kCaixa, 0, 0, 0, 0, 0, 1}));
    QVERIFY(turno({71, kOutroCaixa, kT - 3600, kT - 600, kOutroCaixa, 0, 0, 0, 0, 0, 1}));
    QVERIFY(turno({72, kCaixa, kT - 500, kT - 100})); // signed, not approved
    Pedidos p(nullptr);
    auto *view = child<QTableView>(&p, "tableView_caixasemanal");
    QCOMPARE(TestHelpers::modelColumn(*view->model(), 8), QStringList{QStringLiteral("71")});
    QMetaObject::invokeMethod(&p, "on_calendarWidget_clicked", Q_ARG(QDate, kNow.date().addDays(-1)));
    QCOMPARE(label(&p, "label_inicio"), QStringLiteral("Desde: 14/03/2022 00:00:00"));
    // The chosen day is a starting point, not a filter for one day: picking the 14th adds shift 70
    // and keeps 71.
    QCOMPARE(TestHelpers::modelColumn(*view->model(), 8), (QStringList{QStringLiteral("70"), QStringLiteral("71")}));
    for (int col = 7; col <= 10; ++col)
        QVERIFY(view->isColumnHidden(col));
    // Each approved shift with when it opened and when it closed.
    QVERIFY(!view->isColumnHidden(11));
    QCOMPARE(view->model()->index(0, 11).data().toLongLong(), ontem - 3600);
    QCOMPARE(view->model()->index(0, 1).data().toLongLong(), ontem);
}

void TestAprovaCaixa::approvedShiftOpensItsDetail()
{
    // Opened at 11:00 and signed at 11:50. The cents in the sales amounts show that they reach the
    // detail unrounded.
    QVERIFY(turno({80, kCaixa, kT - 3600, kT - 600, kCaixa, 50, 100, 120.5, 250, 230.25, 1}));
    QVERIFY(payment(Pagto::Dinheiro, 40, kT - 3000));
    QVERIFY(payment(Pagto::Dinheiro, 60, kT - 500)); // after the sign-off
    Pedidos p(nullptr);
    auto *view = child<QTableView>(&p, "tableView_caixasemanal");
    // Shared with the callback, which runs later inside the modal dialog, so the list stays valid
    // however the test function ends.
    auto visto = std::make_shared<QStringList>();
    // Armed before the double click, because that call doesn't return until the detail dialog is
    // closed; the reject() inside is what lets the test go on.
    whenModal<DetalhesDiario>([visto](DetalhesDiario *d) {
        for (const char *name : {"label_abertura", "label_fechamento", "label_totaldinheiro", "label_totalcartao",
                                 "label_somadinheiro"})
            *visto << d->findChild<QLabel *>(QLatin1String(name))->text();
        d->reject();
    });
    QMetaObject::invokeMethod(&p, "on_tableView_caixasemanal_doubleClicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    // The first two amounts are the sales stored with the shift, while the last sums the payments
    // of its span: the 40 from 11:10 counts and the 60 from 11:51:40 doesn't. Had the dialog never
    // opened, the list would be empty and the comparison would fail.
    QCOMPARE(*visto, (QStringList{QStringLiteral("Abertura:15/03/2022 11:00"), QStringLiteral("Fechamento:15/03/2022 11:50"),
                                  QStringLiteral("Dinheiro R$ 230,25"), QStringLiteral("Total Cartão R$ 120,50"),
                                  QStringLiteral("Dinheiro R$ 40,00")}));
}

// An admin or manager gets in without a prompt and passes approver id 0. A cashier gets in only
// with a supervisor's password, and then that supervisor is passed on as the approver.
void TestAprovaCaixa::salesScreenButton_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha"); // empty: the supervisor prompt is cancelled
    QTest::addColumn<bool>("abre");
    QTest::addColumn<int>("aprovador");
    QTest::newRow("ADMIN, no prompt") << int(Role::Admin) << QString() << true << 0;
    QTest::newRow("GERENTE, no prompt") << int(Role::Gerente) << QString() << true << 0;
    QTest::newRow("CAIXA, prompt cancelled") << int(Role::Caixa) << QString() << false << 0;
    QTest::newRow("CAIXA, wrong password") << int(Role::Caixa) << QStringLiteral("x") << false << 0;
    QTest::newRow("CAIXA, the manager's password") << int(Role::Caixa) << QStringLiteral("g9") << true << kGerente;
}

void TestAprovaCaixa::salesScreenButton()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(bool, abre);
    QFETCH(int, aprovador);
    user_tipo = tipo;
    MessageRecorder messages;
    Venda v(nullptr);
    struct Chamada {
        int vezes = 0, id = -1;
        QString nome, telegram;
    };
    auto chamada = std::make_shared<Chamada>();
    // Takes the place of the review dialog, so the test sees exactly what the sales screen hands
    // over and how many times it does so.
    v.setAbreAprovacaoCaixa([chamada](Login *, Telegram::Bot *, int id, const QString &nome, const QString &tg) {
        ++chamada->vezes;
        chamada->id = id;
        chamada->nome = nome;
        chamada->telegram = tg;
    });
    auto *botao = child<QPushButton>(&v, "pushButton_aprovaCaixa");
    QVERIFY(botao->isEnabled());
    messages.clear();
    // Roles are bit flags. The prompt's answer is prepared only for roles that will be asked, and
    // before the click that opens the prompt.
    if ((tipo & (Role::Admin | Role::Gerente)) == 0)
        TestHelpers::answerPassWord(senha.isEmpty() ? QString() : QStringLiteral("gerente"), senha);
    botao->click();
    QCOMPARE(chamada->vezes, abre ? 1 : 0);
    if (abre) {
        QCOMPARE(chamada->id, aprovador);
        QCOMPARE(chamada->nome, aprovador ? QStringLiteral("GERSON GERENTE") : QString());
        QCOMPARE(chamada->telegram, aprovador ? QStringLiteral("5551") : QString());
        QVERIFY(!messages.sawText(QStringLiteral("Senha Incorreta")));
    } else {
        // Cancelling the prompt is reported in the same way as a wrong password.
        QVERIFY(messages.sawText(QStringLiteral("Senha Incorreta")));
        QCOMPARE(messages.messages().last().title, QStringLiteral("Admin"));
        QCOMPARE(messages.messages().last().icon, QMessageBox::Critical);
    }
    // The logged-in user stays who it was.
    QCOMPARE(user_id, kCaixa);
    QCOMPARE(user_tipo, tipo);
}

void TestAprovaCaixa::salesScreenOpensTheReview()
{
    user_tipo = Role::Admin;
    user_id = kAdmin;
    MessageRecorder messages;
    Venda v(nullptr);
    // Installs the real function that opens the review, so this test covers the whole path from
    // button to dialog.
    v.setAbreAprovacaoCaixa(&Pedidos::abrirAprovacao);
    auto aberto = std::make_shared<bool>(false);
    // Runs once the dialog is up. It notes that the first tab is showing and that the admin can't
    // sign, then closes the dialog so that the click below returns.
    whenModal<Pedidos>([aberto](Pedidos *p) {
        *aberto = child<QTabWidget>(p, "tabWidget")->currentIndex() == 0
            && !child<QPushButton>(p, "pushButton_assinatura")->isEnabled();
        p->reject();
    });
    child<QPushButton>(&v, "pushButton_aprovaCaixa")->click();
    // Starts out false, so this also fails if the dialog never appeared.
    QVERIFY(*aberto);
}

// Provides main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestAprovaCaixa)
#include "tst_aprovacaixa.moc"
