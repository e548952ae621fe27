// The cash shift screen and the opening float on the private MariaDB: the
// shift row a cashier's opening writes and its start rule, the figures per
// payment mode, the counts it saves, the sign-off, the refusals and failed
// writes, and the sales screen's keys that open it.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "finance/aberturacaixa.h"
#include "finance/caixa.h"
#include "finance/detalhesdiario.h"
#include "finance/retirada.h"
#include "printing/cashreport.h"
#include "platform/telegram/telegrambot.h"
#include "sales/gravadorvenda.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/sessioncounters.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/delegates/numeropedidodelegate.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSemaphore>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::label;
using TestHelpers::run;
using TestHelpers::scalar;
using TestHelpers::typeFresh;

namespace {
// The clock value each test starts from. It is built in local time, so labels such as "15/03/22
// 12:00hs" come out the same in whatever time zone the tests run.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
// The same moment in epoch seconds. Rows are placed around it by offset: kT is the first second of
// a shift opened at that clock, and kT - 1 is the last second outside it.
const qint64 kT = kNow.toSecsSinceEpoch();
// These ids match the usuario rows inserted in initTestCase(). Many SQL strings below spell out 7
// and 8 directly, so changing a constant alone would split a test between two users.
constexpr int kCaixa = 7;
constexpr int kAdmin = 1;
constexpr int kOutroCaixa = 8;

// Looks for a label first, then for a button, because the counted amounts are shown on push
// buttons. A widget that is not found gives "<no name>", so the comparison fails showing the
// missing name instead of crashing on a null pointer.
QString text(QWidget *w, const char *name)
{
    if (auto *l = w->findChild<QLabel *>(QLatin1String(name)))
        return l->text();
    if (auto *b = w->findChild<QPushButton *>(QLatin1String(name)))
        return b->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Writes a payment row directly, without a sale behind it. Every row has order 1, so a test that
// needs another order number changes it afterwards. A failed QVERIFY2 here returns from this
// helper and marks the test failed, but the calling test goes on to its next line.
void payment(int modo, double valor, qint64 data, int caixa = kCaixa)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data) values"
                             " (1, :v, :m, :c, :d)"));
    q.bindValue(QStringLiteral(":v"), valor);
    q.bindValue(QStringLiteral(":m"), modo);
    q.bindValue(QStringLiteral(":c"), caixa);
    q.bindValue(QStringLiteral(":d"), data);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// A fechamentocaixa row as turnos() reads it. A NULL column arrives as 0 or as an empty string
// through QVariant, so these checks do not tell NULL from zero.
struct Turno {
    int id = 0;
    // While the shift is open both fields hold its start. Signing moves horario to the sign-off
    // second and leaves horAbertura alone, which is how signOff() finds kT + 3600 beside kT.
    qint64 horario = 0, horAbertura = 0;
    double abertura = 0, totalCartao = 0, vendaCartao = 0, totalDinheiro = 0, vendaDinheiro = 0;
    int idGerente = 0;
    QString userGerente;
    int aprovado = -1;
};

// Another workstation opening the same cashier's shift: on its own
// connection it takes the cashier's lock, inserts the open row and holds the
// transaction a moment before committing, as a station does while this one
// reads.
class OutraEstacao : public QThread
{
public:
    explicit OutraEstacao(const QString &banco) : m_banco(banco) {}
    // Released once on each way out of the database work, whether the insert went through or
    // failed, so the test's acquire() does not hang on an error. idInserido and erro are set
    // before the release, which makes them readable by the test after the acquire.
    QSemaphore pronta;
    int idInserido = 0;
    QString erro;

protected:
    void run() override
    {
        // The connection is created inside run() because Qt lets a QSqlDatabase connection be used
        // only from the thread that created it. It needs a name of its own so it does not replace
        // the test's default connection.
        const QString nome = QStringLiteral("outra_estacao");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
            db.setHostName(TestDatabase::host());
            db.setPort(TestDatabase::port());
            db.setUserName(TestDatabase::user());
            db.setPassword(TestDatabase::password());
            db.setDatabaseName(m_banco);
            if (!db.open() || !db.transaction()) {
                erro = db.lastError().text();
                pronta.release();
                return;
            }
            QSqlQuery q(db);
            // The lock is taken on the cashier's usuario row, since there is no open shift row yet
            // that could be locked. A second station asking for the same row has to wait until
            // this transaction ends.
            if (!q.exec(QStringLiteral("select id_usuario from usuario where id_usuario=7 for update"))
                || !q.exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values"
                                          " (7, %1, %1)")
                               .arg(kT))) {
                erro = q.lastError().text();
                db.rollback();
                pronta.release();
                return;
            }
            idInserido = q.lastInsertId().toInt();
            pronta.release();
            // The signal goes out before the commit, so the test thread builds its screen while
            // the new row is still uncommitted. An opening that did not wait would find no shift
            // in these 400 ms and add a second one.
            msleep(400);
            db.commit();
            db.close();
        }
        // Runs after the inner block has destroyed db and q. Qt warns that the connection is still
        // in use when it is removed while such objects exist.
        QSqlDatabase::removeDatabase(nome);
    }

private:
    QString m_banco;
};

// One counter sale paid in one mode, written by the sales writer at the
// clock's time.
int vender(int modo, double valor)
{
    // The cart line is tied to the workstation by the global hostname, which init() sets to
    // caixa01, and points at menu entry 1 from initTestCase(). The return value is -1 when the
    // cart cannot be written or read back, otherwise it is the sales writer's own result.
    QSqlQuery linha;
    linha.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                                 " preco, hostname, vendafrac, chave_item) values (:u, 0, 0, 1, 1, '', :h, :p, :host,"
                                 " 1, 1)"));
    linha.bindValue(QStringLiteral(":u"), kCaixa);
    linha.bindValue(QStringLiteral(":h"), Clock::epoch());
    linha.bindValue(QStringLiteral(":p"), valor);
    linha.bindValue(QStringLiteral(":host"), hostname);
    if (!linha.exec())
        return -1;
    QSqlQueryModel cart;
    if (!QueryUtility::ReadCart(hostname, &cart))
        return -1;
    DadosVenda d;
    d.modo = 1;
    // The sale data keeps a pointer to the local model, so cart must stay alive until gravar()
    // returns. Both live to the end of this function.
    d.cart = &cart;
    // The total passes through float, so callers use amounts that float holds exactly, such as 30,
    // 45.5 and 20. A value like 63.80 has no exact float.
    d.total = money(float(valor));
    d.modoPagto = modo;
    d.troco = money(float(valor));
    // The payment lists run in parallel: index 0 in each describes the same payment. A second
    // payment would need an entry in every one of them.
    d.pagtoValor = {valor};
    d.pagtoTroco = {valor};
    d.pagtoModo = {modo};
    d.pagtoBandeira = {0};
    // Cashier and time decide which shift the payment counts towards. With kCaixa and the current
    // clock it falls into the shift that cashier has open at that moment.
    d.pagtoIdCaixa = {kCaixa};
    d.pagtoData = {Clock::epoch()};
    GravadorVenda g(nullptr);
    return g.gravar(d);
}

// One item in the sales screen's cart, as the finishing key finds it: an
// empty cart sends nothing and opens no register.
void umItemNoCarrinho(Venda &v)
{
    // The line is inserted after the sales screen was built, so the table row alone is not enough:
    // the screen's model is read again and drawn into its table, and the row count confirms it
    // before the finishing key is pressed.
    QSqlQuery linha;
    linha.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                                 " preco, hostname, vendafrac, chave_item) values (:u, 0, 0, 1, 1, '', :h, 30, :host,"
                                 " 1, 1)"));
    linha.bindValue(QStringLiteral(":u"), kCaixa);
    linha.bindValue(QStringLiteral(":h"), Clock::epoch());
    linha.bindValue(QStringLiteral(":host"), hostname);
    QVERIFY2(linha.exec(), qPrintable(linha.lastError().text()));
    QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
    auto *carrinho = v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"));
    v.showcart(carrinho);
    QCOMPARE(carrinho->rowCount(), 1);
}

// Gives the cashier's shifts from oldest to newest, so rows[0] is the earlier shift and rows[1]
// the one opened after it. A failed query also gives an empty list, which looks the same as a
// cashier without shifts.
QList<Turno> turnos(int user = kCaixa)
{
    QList<Turno> out;
    QSqlQuery q;
    q.prepare(QStringLiteral("select id_fechacaixa, horario, hor_abertura, abertura, total_cartao, venda_cartao,"
                             " total_dinheiro, venda_dinheiro, id_gerente, user_gerente, aprovado"
                             " from fechamentocaixa where id_usuario=:u order by id_fechacaixa"));
    q.bindValue(QStringLiteral(":u"), user);
    if (!q.exec())
        return out;
    while (q.next()) {
        Turno t;
        t.id = q.value(0).toInt();
        t.horario = q.value(1).toLongLong();
        t.horAbertura = q.value(2).toLongLong();
        t.abertura = q.value(3).toDouble();
        t.totalCartao = q.value(4).toDouble();
        t.vendaCartao = q.value(5).toDouble();
        t.totalDinheiro = q.value(6).toDouble();
        t.vendaDinheiro = q.value(7).toDouble();
        t.idGerente = q.value(8).toInt();
        t.userGerente = q.value(9).toString();
        t.aprovado = q.value(10).toInt();
        out << t;
    }
    return out;
}
// n rows of one statement's values, in one insert.
bool inserirVarios(const QString &cabecalho, const QString &linha, int n)
{
    // Zero rows is a normal case for the data tables below. Without this return the statement
    // would end in "values" with nothing after it and fail as a syntax error.
    if (n <= 0)
        return true;
    QStringList linhas;
    // linha must come in with exactly one place marker left, which takes the row number. For n = 3
    // the template "(%1, 0.10)" becomes (0, 0.10),(1, 0.10),(2, 0.10).
    for (int i = 0; i < n; ++i)
        linhas << linha.arg(i);
    return run(cabecalho + linhas.join(QLatin1Char(',')));
}

// An amount column of the shift row read back to the centavo.
Money colunaTurno(const char *coluna, int id)
{
    // The column name goes into the SQL text as it is, so callers pass literal column names. The
    // result is compared as Money, which keeps a centavo of difference from being hidden by a
    // fuzzy comparison of doubles.
    return Money::fromVariant(scalar(QStringLiteral("select %1 from fechamentocaixa where id_fechacaixa=%2")
                                         .arg(QLatin1String(coluna))
                                         .arg(id)));
}
} // namespace

// Qt Test runs initTestCase() once and init() before each test function and each data row. The
// private slots are found through the meta-object, and a slot ending in _data fills the table for
// the slot of the same name. One database serves them all, so a test must not count on rows left
// by another.
class TestCaixa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void cashierOpeningInsertsOneShift();
    void startRule_data();
    void startRule();
    void figuresPerPaymentMode();
    void openingTakesOneTripPerStatement();
    void countsAreSaved();
    void settledBalanceReadsZero();
    void keypadLeftWithoutEnterKeepsCount();
    void couriersFigures();
    void openOrdersWarn_data();
    void openOrdersWarn();
    void adminGetsNoShift_data();
    void adminGetsNoShift();
    void signOff();
    void signOffAnsweredNo();
    void signOffSendsDailySales();
    void failedSaveIsReported();
    void failedSignOffKeepsShiftOpen();
    void unreadSumsWriteNothing_data();
    void unreadSumsWriteNothing();
    void unreadFloatOpensNoShift();
    void floatButtonNeedsSupervisor();
    void twoStationsOpenOneShift();
    void shiftSoldWithdrawnAndClosed();
    void shiftSignedElsewhereIsNotSignedAgain();
    void signedOrApprovedShiftIsNeverSignedAgain_data();
    void signedOrApprovedShiftIsNeverSignedAgain();
    void amountsPastOneHundredThousandKeepCentavos();
    void detailNeverShowsTheEpoch();
    void closingAddsUpToTheCent_data();
    void closingAddsUpToTheCent();

    void withdrawalsListed();
    void withdrawalRecorded();
    void withdrawalNotRecorded_data();
    void withdrawalNotRecorded();
    void withdrawalDeleted();
    void withdrawalButtonNeedsSupervisor();

    void detailOfOpenShift();
    void detailOfSignedShift();
    void detailPrintsOnChosenPrinter();
    void detailButtonOpensTheShift();
    void detailPrinterChoiceRefusedIsReported();

    void floatListAndChanges();
    void floatAnsweredNo();
    void floatRefusedIsReported();
    void floatSortedRowIsTheClickedCashier();

    void finishingKeyOpensRegister();
    void cashButtonAsksFirst();
    void openingTakesTheTypedFloat_data();
    void openingTakesTheTypedFloat();
    void openingKeypadClosedOpensNothing();

private:
    // Opened once in initTestCase() and kept for the whole run. init() empties the tables that the
    // tests write to, which spares building the schema again for every data row.
    TestDatabase m_db;
};

// Inserts what all tests share and init() leaves in place: users, payment modes and one item for
// sale. User 8 is inactive on purpose, since floatListAndChanges() expects inactive cashiers in
// the list too.
void TestCaixa::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The menu rows form a chain that has to stay whole: cardapio 1 points to preco 1, which
    // points to item 1 and size 1. The cart lines in the helpers name cardapio 1.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values"
        " (1,'admin','ADMINISTRADOR',1,1),(7,'caixa','JOANA CAIXA',4,1),(8,'caixa2','PEDRO CAIXA',4,0),"
        " (9,'moto','CARLOS MOTO',16,1),(10,'moto2','ANA MOTO',16,1),(11,'gerente','GERENTE',2,1);\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO',1,1,1),"
        " ('CARTÃO',2,2,1),('CHEQUE',3,4,1);\n"
        // One item on the menu, for the sales written through the sales writer.
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values (1,1,'CALABRESA','');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',30,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Pizzas',1,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1)")));
}

// Puts back both the tables and the global state, because the user, role, host name and bot token
// are process-wide variables that some tests change and do not restore.
void TestCaixa::init()
{
    // usuario is not in this list because initTestCase() fills it only once. Its changes are
    // undone by the two statements at the end of this function.
    QVERIFY(m_db.clear({QStringLiteral("fechamentocaixa"), QStringLiteral("caixa"), QStringLiteral("formapagto"),
                        QStringLiteral("retirada"), QStringLiteral("pagtoentregador"), QStringLiteral("transferencia"),
                        QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("cart"), QStringLiteral("fila_impressao"),
                        QStringLiteral("lugar_prt"), QStringLiteral("impressoras")}));
    hostname = QStringLiteral("caixa01");
    modoSpooler = 1;
    // Times written by the screens come from this clock and can therefore be compared for
    // equality. A test that needs time to pass sets the clock again.
    Clock::set(kNow);
    user_id = kCaixa;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    user_nome = QStringLiteral("JOANA CAIXA");
    tipoloja = 0;
    TokenTelegram.clear();
    // signOffSendsDailySales() adds users from id 20 upwards and deletes them at its end. A failed
    // check returns from that test early and skips its own clean-up, so the rows are removed here
    // as well, and the admin's chat number likewise.
    QVERIFY(run(QStringLiteral("delete from usuario where id_usuario >= 20")));
    QVERIFY(run(QStringLiteral("update usuario set email='' where id_usuario=1")));
}

// Builds the screen twice for the same cashier. The first constructor finds no shift and inserts
// one, and the second has to find that row and show its start, not the later clock time.
void TestCaixa::cashierOpeningInsertsOneShift()
{
    MessageRecorder messages;
    // The cashier's float. Its 80 is expected in the abertura column of the new shift, which shows
    // that the opening copies it into the shift row.
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, 80)")));
    {
        Caixa c(nullptr);
        QVERIFY(c.idFechaCaixa() != 0);
    }
    const auto rows = turnos();
    QCOMPARE(rows.size(), 1);
    // A new shift has horario equal to hor_abertura, and id_gerente 0 means nobody has signed it
    // yet.
    QCOMPARE(rows[0].horario, kT);
    QCOMPARE(rows[0].horAbertura, kT);
    QCOMPARE(rows[0].abertura, 80.0);
    QCOMPARE(rows[0].idGerente, 0);
    QCOMPARE(rows[0].aprovado, 0);

    // Five minutes pass between the two openings, so a start taken from the clock would read kT +
    // 300 and fail the check on horarioAbertura().
    Clock::set(kNow.addSecs(300));
    {
        Caixa c(nullptr);
        QCOMPARE(c.idFechaCaixa(), rows[0].id);
        QCOMPARE(c.horarioAbertura(), int(kT));
    }
    QCOMPARE(turnos().size(), 1);
    QCOMPARE(messages.count(), 0);
}

void TestCaixa::startRule_data()
{
    QTest::addColumn<qint64>("horario");     // the last row's horario
    QTest::addColumn<qint64>("horAbertura"); // and its hor_abertura
    QTest::addColumn<qint64>("inicio");      // start of the new shift

    // Signed at kT - 600 after opening at kT - 3600: the next shift starts one second after the
    // sign-off, at kT - 599, so a payment in the sign-off second stays with the old shift and is
    // not counted twice.
    QTest::newRow("signed ten minutes ago") << kT - 600 << kT - 3600 << kT - 599;
    // When both times are equal, the sign-off second itself becomes the new start, kT - 600, with
    // no second added.
    QTest::newRow("signed in its opening second") << kT - 600 << kT - 600 << kT - 600;
    // A row whose hor_abertura is 0 differs from its horario, so it follows the ordinary rule and
    // gives kT - 599.
    QTest::newRow("signed before hor_abertura existed") << kT - 600 << qint64(0) << kT - 599;
}

void TestCaixa::startRule()
{
    QFETCH(qint64, horario);
    QFETCH(qint64, horAbertura);
    QFETCH(qint64, inicio);
    MessageRecorder messages;
    // The last shift is already signed, as id_gerente 7 shows, so opening the screen has to add a
    // second row instead of reusing this one.
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, id_gerente,"
                               " user_gerente) values (7, %1, %2, 7, 'caixa')")
                    .arg(horario)
                    .arg(horAbertura)));
    // A payment after the sign-off belongs to the new shift, one at the
    // sign-off's second only when the start rule takes it as still open.
    payment(Pagto::Dinheiro, 25, kT - 300);
    // kT - 700 lies before both possible starts, kT - 600 and kT - 599. Its 1000 must stay out,
    // which leaves 25,00 on the label.
    payment(Pagto::Dinheiro, 1000, kT - 700);
    Caixa c(nullptr);
    QCOMPARE(qint64(c.horarioAbertura()), inicio);
    const auto rows = turnos();
    // The signed row stays first and the new shift is rows[1]. Its two time columns both hold the
    // computed start, not the clock time at which the screen was built.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].horario, inicio);
    QCOMPARE(rows[1].horAbertura, inicio);
    QCOMPARE(text(&c, "label_dinheiro"), QStringLiteral("25,00"));
}

// Each table gets rows inside the shift and a row just outside it, or one of another cashier. The
// stray amounts are distinct, so a wrong total points to the filter that let one through.
void TestCaixa::figuresPerPaymentMode()
{
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, 80)")));
    // Stamped in the very second the shift starts, so the lower bound of the time range has to be
    // inclusive. With the 40 that follows it makes 100,00 in cash.
    payment(Pagto::Dinheiro, 60, kT);
    payment(Pagto::Dinheiro, 40, kT + 10);
    payment(Pagto::Cartao, 50, kT + 20);
    payment(Pagto::Cheque, 20, kT + 30);
    payment(Pagto::PagoOnline, 30, kT + 40);
    payment(Pagto::Dinheiro, 500, kT - 1);         // before the shift
    payment(Pagto::Dinheiro, 700, kT, kOutroCaixa); // another cashier's
    // Modes 1 and 2 count as withdrawals, giving 30 + 10 = 40,00. The 99 of mode 4, the 77 from
    // before the shift and the 66 of cashier 8 are left out.
    QVERIFY(run(QStringLiteral("insert into retirada (id_user, valor, data, modo) values (7, 30, %1, 1),"
                               " (7, 10, %1, 2), (7, 99, %1, 4), (7, 77, %2, 1), (8, 66, %1, 1)")
                    .arg(kT + 5)
                    .arg(kT - 5)));
    // The second payout of 55 is five seconds older than the shift, so the label must show 10,00
    // and not 65,00.
    QVERIFY(run(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor)"
                               " values (9, 7, 'caixa', %1, 10), (9, 7, 'caixa', %2, 55)")
                    .arg(kT + 5)
                    .arg(kT - 5)));
    QVERIFY(run(QStringLiteral("insert into pedido (id_caixa, horario, status, voucher) values (7, %1, 16, 12.5),"
                               " (7, %2, 16, 40)")
                    .arg(kT + 5)
                    .arg(kT - 5)));
    Clock::set(kNow);
    Caixa c(nullptr);
    QCOMPARE(text(&c, "label_abertura"), QStringLiteral("80,00"));
    QCOMPARE(text(&c, "label_dinheiro"), QStringLiteral("100,00"));
    QCOMPARE(text(&c, "label_cartao"), QStringLiteral("50,00"));
    QCOMPARE(text(&c, "label_retirada"), QStringLiteral("40,00"));
    QCOMPARE(text(&c, "label_pagtodinheiro"), QStringLiteral("10,00"));
    // What the drawer should hold: float 80 + cash 100 - payouts 10 - withdrawals 40 = 130,00.
    QCOMPARE(text(&c, "label_subtotal"), QStringLiteral("130,00"));
    // The partial total adds the card sales to the drawer, 130 + 50 = 180,00. The cheque of 20 and
    // the online payment of 30 are not part of it.
    QCOMPARE(text(&c, "label_totalparcial"), QStringLiteral("180,00"));
    QCOMPARE(text(&c, "label_totalVouchers"), QStringLiteral("12,50"));
    // A balance is the expected amount less the counted amount. Nothing has been counted yet, so
    // the cash balance is still the whole 130,00 and the result is 130 + 50 = 180,00.
    QCOMPARE(text(&c, "label_saldodinheiro"), QStringLiteral("130,00"));
    QCOMPARE(text(&c, "label_saldocartao"), QStringLiteral("50,00"));
    QCOMPARE(text(&c, "label_resultado"), QStringLiteral("180,00"));
    QCOMPARE(text(&c, "pushButton_totaldinheiro"), QStringLiteral("0,00"));
    QCOMPARE(text(&c, "label_name"), QStringLiteral("JOANA CAIXA"));
    QCOMPARE(text(&c, "label_inicio"), QStringLiteral("Vendas desde 15/03/22 12:00hs"));
    // Every mode of the shift is listed, each once.
    auto *tabela = c.findChild<QTableView *>(QStringLiteral("tableView_caixa"));
    // Four rows for five payments in the shift: the two cash payments fall into one row, beside
    // card, cheque and online.
    QCOMPARE(tabela->model()->rowCount(), 4);
    QVERIFY(tabela->isColumnHidden(0));
}

// The screen opens on a shift already open: each of its nine statements is
// one round trip (no server-side prepare and reset beside it), as counted
// by the server, and the figures are those the statements sum.
void TestCaixa::openingTakesOneTripPerStatement()
{
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, 80.10)")));
    // The open shift is inserted by hand so the constructor takes the path that finds one. Opening
    // a new shift needs further statements and would change the count. The counted amounts 20 and
    // 33.33 are saved already, so the balances can be checked too.
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura, total_cartao,"
                               " total_dinheiro, id_gerente) values (7, %1, %1, 80.10, 20, 33.33, 0)")
                    .arg(kT)));
    payment(Pagto::Dinheiro, 60.05, kT);
    payment(Pagto::Dinheiro, 0.10, kT + 10);
    payment(Pagto::Cartao, 50.99, kT + 20);
    payment(Pagto::Dinheiro, 500, kT - 1);
    QVERIFY(run(QStringLiteral("insert into retirada (id_user, valor, data, modo) values (7, 30.01, %1, 1),"
                               " (7, 77, %2, 1)")
                    .arg(kT + 5)
                    .arg(kT - 5)));
    QVERIFY(run(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor)"
                               " values (9, 7, 'caixa', %1, 10.02)")
                    .arg(kT + 5)));
    QVERIFY(run(QStringLiteral("insert into transferencia (id_entrega, id_caixa, horario, valor, total)"
                               " values (9, 7, %1, 5.5, 40.25)")
                    .arg(kT + 5)));
    // The second order has status 1 and is still open, which is what produces the warning checked
    // at the end. Its voucher is 0, so the voucher sum stays 12,50.
    QVERIFY(run(QStringLiteral("insert into pedido (id_caixa, horario, status, voucher) values (7, %1, 16, 12.5),"
                               " (7, %1, 1, 0)")
                    .arg(kT + 5)));
    Clock::set(kNow);

    // Nothing but the constructor may reach the database between the two reads, because every
    // further statement in this session would be counted as one of the screen's own.
    const SessionCounters antes = SessionCounters::read();
    Caixa c(nullptr);
    const SessionCounters depois = SessionCounters::read();
    // The second read of the counters is one question of its own.
    QCOMPARE(depois.questions - antes.questions - 1, 9LL);
    // A prepared statement costs round trips of its own for the prepare and the reset. Both
    // counters must stand still, so a change that brings back server-side prepares fails here.
    QCOMPARE(depois.prepares - antes.prepares, 0LL);
    QCOMPARE(depois.resets - antes.resets, 0LL);

    QCOMPARE(text(&c, "label_abertura"), QStringLiteral("80,10"));
    QCOMPARE(text(&c, "label_dinheiro"), QStringLiteral("60,15"));
    QCOMPARE(text(&c, "label_cartao"), QStringLiteral("50,99"));
    QCOMPARE(text(&c, "label_retirada"), QStringLiteral("30,01"));
    QCOMPARE(text(&c, "label_pagtodinheiro"), QStringLiteral("10,02"));
    // 80,10 + 60,15 - 10,02 - 30,01 = 100,22. Adding the card sales of 50,99 gives the partial
    // total of 151,21.
    QCOMPARE(text(&c, "label_subtotal"), QStringLiteral("100,22"));
    QCOMPARE(text(&c, "label_totalparcial"), QStringLiteral("151,21"));
    // What went to couriers is shown as a negative amount: the sum of valor as -5,50 and the sum
    // of total as -40,25.
    QCOMPARE(text(&c, "label_total_entrega"), QStringLiteral("-5,50"));
    QCOMPARE(text(&c, "label_total_ticket"), QStringLiteral("-40,25"));
    QCOMPARE(text(&c, "label_totalVouchers"), QStringLiteral("12,50"));
    QCOMPARE(text(&c, "pushButton_totaldinheiro"), QStringLiteral("33,33"));
    QCOMPARE(text(&c, "pushButton_totalcartao"), QStringLiteral("20,00"));
    // Expected less counted: 100,22 - 33,33 = 66,89 in cash and 50,99 - 20,00 = 30,99 by card,
    // which together make the result of 97,88.
    QCOMPARE(text(&c, "label_saldodinheiro"), QStringLiteral("66,89"));
    QCOMPARE(text(&c, "label_saldocartao"), QStringLiteral("30,99"));
    QCOMPARE(text(&c, "label_resultado"), QStringLiteral("97,88"));
    // The open order of the shift is told once, after the figures.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Existem pedidos não finalizados!")});
}

// Follows a count from the keypad to the shift row. The drawer should hold 80 + 100 - 40 - 10 =
// 130, so counting 125 leaves 5,00 missing, while the card count of 50 matches and leaves nothing.
void TestCaixa::countsAreSaved()
{
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, 80)")));
    payment(Pagto::Dinheiro, 100, kT);
    payment(Pagto::Cartao, 50, kT);
    QVERIFY(run(QStringLiteral("insert into retirada (id_user, valor, data, modo) values (7, 40, %1, 1)").arg(kT)));
    QVERIFY(run(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor)"
                               " values (9, 7, 'caixa', %1, 10)")
                    .arg(kT)));
    Caixa c(nullptr);
    // The float changes while the shift is open: the next save copies it.
    QVERIFY(run(QStringLiteral("update caixa set valor_abertura=90")));
    // The digits are set up before the click because the keypad opens and is answered while the
    // click is still being handled.
    typeFresh(QStringLiteral("125"));
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    typeFresh(QStringLiteral("50"));
    TestHelpers::click(&c, "pushButton_totalcartao");
    QCOMPARE(text(&c, "pushButton_totaldinheiro"), QStringLiteral("125,00"));
    QCOMPARE(text(&c, "pushButton_totalcartao"), QStringLiteral("50,00"));
    QCOMPARE(text(&c, "label_saldodinheiro"), QStringLiteral("5,00"));
    QCOMPARE(text(&c, "label_saldocartao"), QStringLiteral("0,00"));
    QCOMPARE(text(&c, "label_resultado"), QStringLiteral("5,00"));
    const auto rows = turnos();
    QCOMPARE(rows.size(), 1);
    // A save writes the counted amount together with the sales sum it was compared to, so the row
    // holds both sides: 125 counted and 100 sold in cash.
    QCOMPARE(rows[0].totalDinheiro, 125.0);
    QCOMPARE(rows[0].vendaDinheiro, 100.0);
    QCOMPARE(rows[0].totalCartao, 50.0);
    QCOMPARE(rows[0].vendaCartao, 50.0);
    QCOMPARE(rows[0].abertura, 80.0); // the screen's own copy, read when it opened
    QCOMPARE(rows[0].horario, kT);
    QCOMPARE(rows[0].idGerente, 0);
    QCOMPARE(messages.count(), 0);

    // Opening again shows the saved counts.
    Caixa d(nullptr);
    QCOMPARE(text(&d, "pushButton_totaldinheiro"), QStringLiteral("125,00"));
    QCOMPARE(text(&d, "pushButton_totalcartao"), QStringLiteral("50,00"));
    typeFresh(QStringLiteral("1"));
    TestHelpers::click(&d, "pushButton_totaldinheiro");
    // Screen d was built after the float became 90, so its save writes 90. Screen c had read 80
    // when it opened and wrote 80 with both of its saves.
    QCOMPARE(turnos()[0].abertura, 90.0);
}

void TestCaixa::settledBalanceReadsZero()
{
    // 63.80 is no exact float: the card sum and the count differ below a
    // cent, and a settled card balance must not read as money missing.
    MessageRecorder messages;
    // No float row exists in this test, so the opening amount is 0 and the cash balance depends on
    // the 10,10 alone.
    payment(Pagto::Cartao, 63.8, kT);
    payment(Pagto::Dinheiro, 10.1, kT);
    Caixa c(nullptr);
    QCOMPARE(text(&c, "label_cartao"), QStringLiteral("63,80"));
    typeFresh(QStringLiteral("63.8"));
    TestHelpers::click(&c, "pushButton_totalcartao");
    typeFresh(QStringLiteral("10.1"));
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    QCOMPARE(text(&c, "label_saldocartao"), QStringLiteral("0,00"));
    QCOMPARE(text(&c, "label_saldodinheiro"), QStringLiteral("0,00"));
    QCOMPARE(text(&c, "label_resultado"), QStringLiteral("0,00"));
}

// The second keypad gets 999 but is closed without Enter, which is what the false argument asks
// for. The button and the row must both keep the 70 confirmed before.
void TestCaixa::keypadLeftWithoutEnterKeepsCount()
{
    MessageRecorder messages;
    Caixa c(nullptr);
    typeFresh(QStringLiteral("70"));
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    typeFresh(QStringLiteral("999"), false);
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    QCOMPARE(text(&c, "pushButton_totaldinheiro"), QStringLiteral("70,00"));
    QCOMPARE(turnos()[0].totalDinheiro, 70.0);
}

// Courier transfers inside the shift give 6 + 4 + 5 = 15 for valor and 40 + 20 + 25 = 85 for
// total. The row at kT - 1 and the row of cashier 8 are outside, and either would add 50 to both
// sums.
void TestCaixa::couriersFigures()
{
    MessageRecorder messages;
    payment(Pagto::Dinheiro, 100, kT);
    QVERIFY(run(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario) values"
                               " (7, 9, 6, 40, %1), (7, 9, 4, 20, %1), (7, 10, 5, 25, %1), (7, 10, 50, 50, %2),"
                               " (8, 10, 50, 50, %1)")
                    .arg(kT)
                    .arg(kT - 1)));
    Caixa c(nullptr);
    QCOMPARE(text(&c, "label_total_entrega"), QStringLiteral("-15,00"));
    QCOMPARE(text(&c, "label_total_ticket"), QStringLiteral("-85,00"));
    QCOMPARE(text(&c, "label_total_entregadores"), QStringLiteral("-100,00"));
    QCOMPARE(text(&c, "label_saldo"), QStringLiteral("0,00")); // partial total 100.00 less 100.00
    auto *m = c.findChild<QTableView *>(QStringLiteral("tableView_entrega"))->model();
    // The three transfers in range belong to two couriers and are grouped by courier. Ana's total
    // of 25 is lower than the 60 of Carlos, so she is listed first.
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("ANA MOTO")); // lower total first
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Entregador"));
}

void TestCaixa::openOrdersWarn_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("horario");
    QTest::addColumn<bool>("aviso");
    // The cases vary one condition at a time: an unfinished status warns, a finished or cancelled
    // one does not, and an order still open but older than the shift start does not either.
    QTest::newRow("pronto") << int(Status::Pronto) << kT << true;
    QTest::newRow("agendamento") << int(Status::Agendamento) << kT << true;
    QTest::newRow("finalizado") << int(Status::Finalizado) << kT << false;
    QTest::newRow("cancelado") << int(Status::Cancelado) << kT << false;
    QTest::newRow("entrada before the shift") << int(Status::Entrada) << kT - 1 << false;
}

void TestCaixa::openOrdersWarn()
{
    QFETCH(int, status);
    QFETCH(qint64, horario);
    QFETCH(bool, aviso);
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into pedido (id_caixa, horario, status) values (7, %1, %2)")
                    .arg(horario)
                    .arg(status)));
    // The warning comes up while the screen is being built, so the recorder has to exist before
    // it. It is a notice and does not block: the cash count button must stay usable afterwards.
    Caixa c(nullptr);
    QCOMPARE(messages.sawText(QStringLiteral("Existem pedidos não finalizados!")), aviso);
    QVERIFY(child<QPushButton>(&c, "pushButton_totaldinheiro")->isEnabled());
}

void TestCaixa::adminGetsNoShift_data()
{
    // Every role but CAIXA gets the notice, under its own name.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("admin") << int(Role::Admin) << QStringLiteral("ADMIN");
    QTest::newRow("manager") << int(Role::Gerente) << QStringLiteral("GERENTE");
    QTest::newRow("waiter") << int(Role::Garcom) << QStringLiteral("GARÇOM");
    QTest::newRow("operator") << int(Role::Operador) << QStringLiteral("OPERADOR");
}

// The user id stays 1 for all rows and only the role changes, so it is the role that decides. The
// screen opens without writing a shift, and idFechaCaixa() gives 0.
void TestCaixa::adminGetsNoShift()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    MessageRecorder messages;
    user_id = kAdmin;
    user_tipo = tipo;
    Caixa c(nullptr);
    QCOMPARE(messages.titles().value(0), QStringLiteral("Aviso"));
    QCOMPARE(messages.texts().value(0),
             QStringLiteral("você está logado como %1 e não poderá abrir/fechar caixa!").arg(nome));
    QCOMPARE(scalar(QStringLiteral("select count(*) from fechamentocaixa")).toInt(), 0);
    QCOMPARE(c.idFechaCaixa(), 0);
    // Every button that would change the shift is disabled. The name is passed as the failure
    // message, since a bare failed check in a loop would not tell which button it was.
    for (const char *name : {"pushButton_totalcartao", "pushButton_totaldinheiro", "pushButton_troco",
                             "pushButton_retirada", "pushButton_pagtogarcom"})
        QVERIFY2(!child<QPushButton>(&c, name)->isEnabled(), name);
    // The sign-off button is the exception: it stays enabled and refuses with a message when
    // pressed.
    QVERIFY(child<QPushButton>(&c, "pushButton_assinaCaixa")->isEnabled());
    // Drops the opening notice, so the exact list comparison below sees what the click itself
    // produced.
    messages.clear();
    TestHelpers::click(&c, "pushButton_assinaCaixa");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Somente o Caixa pode assinar")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Assinatura")});
}

// Signing stamps the shift with the cashier's own id and name, moves horario to the sign-off time
// and closes the screen. hor_abertura keeps the start, and aprovado stays 0 because signing and
// approval are separate states.
void TestCaixa::signOff()
{
    MessageRecorder messages;
    Caixa c(nullptr);
    // The screen must be shown first. A widget that was never shown is not visible either, and the
    // check that signing closes it would then pass without proving anything.
    c.show();
    const int id = c.idFechaCaixa();
    Clock::set(kNow.addSecs(3600));
    // The reply is set before the click because the question is asked and answered inside it.
    messages.answerSim();
    TestHelpers::click(&c, "pushButton_assinaCaixa");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma a assinatura pelo Caixa?")});
    QVERIFY(!c.isVisible());
    const auto rows = turnos();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].id, id);
    QCOMPARE(rows[0].idGerente, kCaixa);
    QCOMPARE(rows[0].userGerente, QStringLiteral("caixa"));
    QCOMPARE(rows[0].horario, kT + 3600);
    QCOMPARE(rows[0].horAbertura, kT);
    QCOMPARE(rows[0].aprovado, 0);
    QVERIFY(!QueryUtility::checkCaixaAberto(kCaixa));

    // The next opening starts a new shift one second after the sign-off.
    Clock::set(kNow.addSecs(4000));
    Caixa d(nullptr);
    // The new shift starts at kT + 3601, right after the sign-off, although the screen is opened
    // at kT + 4000. A sale taken in between belongs to the new shift and is not lost.
    QCOMPARE(qint64(d.horarioAbertura()), kT + 3601);
    QCOMPARE(turnos().size(), 2);
}


// Signs a shift and checks the sales message sent to the administrators through a local fake
// server. Each of the extra users breaks one condition for receiving it, apart from user 20, who
// meets them all.
void TestCaixa::signOffSendsDailySales()
{
    const QString token = QStringLiteral("123456:AAbb-cc_DD");
    const QString path = QStringLiteral("/bot") + token + QStringLiteral("/sendMessage");
    FakeHttpServer server;
    QVERIFY(server.listen());
    FakeHttpServer::Reply ok;
    ok.body = R"({"ok":true,"result":{"message_id":1}})";
    server.setReply(path, ok);
    // Sends the bot's requests to the fake server's address, so the test needs no network and can
    // read what was posted.
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), server.baseUrl());
    // User 20 is an active admin with a numeric chat id. User 21 has a mail address in that field,
    // user 22 has another role and user 23 is inactive, so none of those three may get the
    // message.
    QVERIFY(run(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, email, ativo) values"
                               " (20,'adm2','SEGUNDO ADMIN',1,'5000000000123',1), (21,'adm3','TERCEIRO',1,'ana@loja.com',1),"
                               " (22,'ger2','GERENTE DOIS',2,'777',1), (23,'adm4','ADMIN DESLIGADO',1,'999',0)")));
    QVERIFY(run(QStringLiteral("update usuario set email='4242' where id_usuario=1")));
    // A day of its own, so the rows below are placed around t0 and not around kT. The clock has to
    // be moved before the screen is built, because the shift starts at that time.
    const QDateTime inicio(QDate(2022, 3, 5), QTime(18, 0));
    const qint64 t0 = inicio.toSecsSinceEpoch();
    Clock::set(inicio);
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, 50)")));
    payment(Pagto::Cartao, 120, t0 + 10);
    payment(Pagto::Dinheiro, 230, t0 + 20);
    QVERIFY(run(QStringLiteral("insert into retirada (id_user, valor, data, modo) values (7, 20, %1, 1)").arg(t0 + 5)));
    QVERIFY(run(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor)"
                               " values (9, 7, 'caixa', %1, 10)")
                    .arg(t0 + 5)));
    // The discounts inside the shift add up to 3 + 2 = 5. The 40 belongs to an order five seconds
    // before the start and must not appear in the message.
    QVERIFY(run(QStringLiteral("insert into pedido (id_caixa, horario, status, desconto) values (7, %1, 16, 3),"
                               " (7, %1, 16, 2), (7, %2, 16, 40)")
                    .arg(t0 + 5)
                    .arg(t0 - 5)));
    TokenTelegram = token;
    Telegram::Bot bot(token);
    MessageRecorder messages;
    {
        Caixa c(nullptr);
        c.SetTelegram(&bot);
        // 100 is counted against card sales of 120, so the message must show two different card
        // figures and cannot pass with the two swapped.
        typeFresh(QStringLiteral("100"));
        TestHelpers::click(&c, "pushButton_totalcartao");
        // The clock moves on before the signature, and the message must carry the sign-off time of
        // 22:40, not the opening time of 18:00.
        Clock::set(QDateTime(QDate(2022, 3, 5), QTime(22, 40)));
        messages.answerSim();
        TestHelpers::click(&c, "pushButton_assinaCaixa");
    }
    // Requests go out through the event loop after the click has returned, so the test keeps
    // polling for up to 15 seconds. The bot was created outside the inner block and outlives the
    // screen, which is already destroyed here.
    QTRY_COMPARE_WITH_TIMEOUT(server.requestsTo(path).size(), 2, 15000);
    // The cash total is 50 + 230 - 20 - 10 = 250, the register total adds the 120 by card for 370,
    // and sales alone are 120 + 230 = 350. The message uses a decimal point where the screen uses
    // a comma.
    const QString esperado = QStringLiteral(
        "Resultado de vendas: JOANA CAIXA\nData: 05/03/22 22:40\nVenda em Cartão: R$120.00\n"
        "Recebimento em Cartão: R$100.00\n\nTroco: R$50.00\nVenda em Dinheiro: R$230.00\n"
        "Retirada em dinheiro: R$20.00\nPagamentos efetuados: R$10.00\nTotal em Dinheiro: R$250.00\n\n"
        "Total no caixa: R$370.00\n\nVendas (Cartão Dinheiro)\nTotal: R$350.00\n\nDescontos: R$5.00\n"
        "Vouchers: R$0.00\n\n");
    QStringList chats;
    for (const auto &r : server.requestsTo(path)) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        // Going through a variant accepts the chat id whether it was sent as a JSON number or as a
        // string.
        chats << body.value(QStringLiteral("chat_id")).toVariant().toString();
        QCOMPARE(body.value(QStringLiteral("text")).toString(), esperado);
    }
    // The order in which the two requests arrive is not part of the rule, so the ids are sorted
    // before they are compared.
    chats.sort();
    QCOMPARE(chats, (QStringList{QStringLiteral("4242"), QStringLiteral("5000000000123")}));
    QVERIFY(run(QStringLiteral("delete from usuario where id_usuario in (20, 21, 22, 23)")));
    QVERIFY(run(QStringLiteral("update usuario set email='' where id_usuario=1")));
}

// Answering no must leave everything as it was: the screen stays open, the shift still counts as
// open and its horario is still the start second.
void TestCaixa::signOffAnsweredNo()
{
    MessageRecorder messages;
    Caixa c(nullptr);
    c.show();
    messages.answerNao();
    TestHelpers::click(&c, "pushButton_assinaCaixa");
    QVERIFY(c.isVisible());
    QVERIFY(QueryUtility::checkCaixaAberto(kCaixa));
    QCOMPARE(turnos()[0].horario, kT);
}

void TestCaixa::failedSaveIsReported()
{
    MessageRecorder messages;
    Caixa c(nullptr);
    // The refusal starts after the screen was built, so the shift row could still be inserted, and
    // it covers updates alone. The save of the count is then the statement that fails.
    TestHelpers::RefuseWrites refuse(QStringLiteral("fechamentocaixa"), TestHelpers::RefuseWrites::Update);
    QVERIFY(refuse.ok());
    typeFresh(QStringLiteral("125"));
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Caixa")});
    // The typed 125 must not reach the row, and the balance label must not be worked out from a
    // count that was never stored.
    QCOMPARE(turnos()[0].totalDinheiro, 0.0);
    QCOMPARE(text(&c, "label_saldodinheiro"), QStringLiteral("0,00")); // figures as they were
}

// A sign-off that cannot be written must not close the screen, or the cashier would leave
// believing the shift was signed. The confirmation question is recorded as well, so the error is
// looked for among the messages and not compared with the whole list.
void TestCaixa::failedSignOffKeepsShiftOpen()
{
    MessageRecorder messages;
    Caixa c(nullptr);
    c.show();
    TestHelpers::RefuseWrites refuse(QStringLiteral("fechamentocaixa"), TestHelpers::RefuseWrites::Update);
    QVERIFY(refuse.ok());
    messages.answerSim();
    TestHelpers::click(&c, "pushButton_assinaCaixa");
    QVERIFY(messages.sawText(QStringLiteral("Erro na gravação de dados!")));
    QVERIFY(c.isVisible());
    QVERIFY(QueryUtility::checkCaixaAberto(kCaixa));
}

void TestCaixa::unreadSumsWriteNothing_data()
{
    // Each sum of the shift, read from its own table.
    QTest::addColumn<QString>("tabela");
    QTest::newRow("withdrawals") << QStringLiteral("retirada");
    QTest::newRow("courier payments") << QStringLiteral("pagtoentregador");
    QTest::newRow("vouchers") << QStringLiteral("pedido");
    QTest::newRow("sales per mode") << QStringLiteral("formapagto");
    QTest::newRow("courier transfers") << QStringLiteral("transferencia");
}

// Runs once for each table that a shift sum is read from, with that table out of reach while the
// cashier first counts and then signs.
void TestCaixa::unreadSumsWriteNothing()
{
    // A sum that cannot be read is no R$ 0,00: neither the count nor the
    // sign-off is written on it, and the cashier is told.
    QFETCH(QString, tabela);
    MessageRecorder messages;
    payment(Pagto::Dinheiro, 100, kT);
    // Built while every table can still be read, so the shift exists and the labels hold good
    // figures. That separates this case from unreadFloatOpensNoShift(), where the opening itself
    // fails.
    Caixa c(nullptr);
    c.show();
    QCOMPARE(messages.count(), 0);
    QCOMPARE(text(&c, "label_dinheiro"), QStringLiteral("100,00"));
    {
        TestHelpers::HideTable hidden(tabela);
        QVERIFY(hidden.ok());
        typeFresh(QStringLiteral("125"));
        TestHelpers::click(&c, "pushButton_totaldinheiro");
        // Exactly one message: the first unreadable sum stops the save, and the cashier is not
        // shown a further error for the same click.
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.texts().first().startsWith(QStringLiteral("Erro na leitura dos valores do turno!"))
                     && messages.texts().first().endsWith(QStringLiteral("A contagem não foi gravada.")),
                 qPrintable(messages.texts().first()));
        messages.clear();
        // The answer is yes, so the signature is refused because of the unread sum and not because
        // the question was declined.
        messages.answerSim();
        TestHelpers::click(&c, "pushButton_assinaCaixa");
        QVERIFY2(messages.sawText(QStringLiteral("A assinatura não foi gravada.")), qPrintable(messages.texts().join('|')));
    }
    QVERIFY(c.isVisible());
    // The label keeps the last figure that was read, 100,00. Falling back to 0,00 would make an
    // unread table look like a shift without sales.
    QCOMPARE(text(&c, "label_dinheiro"), QStringLiteral("100,00"));
    const auto rows = turnos();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].totalDinheiro, 0.0);
    QCOMPARE(rows[0].idGerente, 0);
    QVERIFY(QueryUtility::checkCaixaAberto(kCaixa));
}

void TestCaixa::unreadFloatOpensNoShift()
{
    // The opening amount could not be read: no shift is opened on R$ 0,00,
    // and a count is not written either.
    MessageRecorder messages;
    // The float row does exist here. A cashier without a row can open a shift with a float of 0,
    // so it is the failed read that must stop the opening, not a missing amount.
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (%1, 0, 80)").arg(kCaixa)));
    TestHelpers::HideTable hidden(QStringLiteral("caixa"));
    QVERIFY(hidden.ok());
    Caixa c(nullptr);
    QVERIFY2(messages.sawText(QStringLiteral("Erro na leitura dos valores do turno!")),
             qPrintable(messages.texts().join('|')));
    QCOMPARE(turnos().size(), 0);
    messages.clear();
    // The screen is still usable after the failed opening, but it has no shift row. Counting must
    // report that nothing was saved and must not create a row on the way.
    typeFresh(QStringLiteral("125"));
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    QVERIFY2(messages.sawText(QStringLiteral("A contagem não foi gravada.")), qPrintable(messages.texts().join('|')));
    QCOMPARE(turnos().size(), 0);
}

// The password dialog is dismissed, so access is refused with a message under the float title and
// no float row is written.
void TestCaixa::floatButtonNeedsSupervisor()
{
    MessageRecorder messages;
    Caixa c(nullptr);
    // The handler is set up before the click because the click does not return while the password
    // dialog is open. Without it the test would stop there waiting for someone to close the
    // dialog.
    whenModal<PassWord>([](PassWord *p) { p->reject(); });
    TestHelpers::click(&c, "pushButton_troco");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Acesso não Permitido")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Atualizar Troco")});
    QCOMPARE(scalar(QStringLiteral("select count(*) from caixa")).toInt(), 0);
}

void TestCaixa::twoStationsOpenOneShift()
{
    MessageRecorder messages;
    // Uses the same database as the test but another connection, because two statements on one
    // connection share a transaction and would not block each other.
    OutraEstacao outra(m_db.databaseName());
    outra.start();
    // Waits until the other station holds the lock and has inserted its row. Opening the screen
    // sooner could let this side win, and then the waiting case would not be tested.
    outra.pronta.acquire();
    QVERIFY2(outra.erro.isEmpty(), qPrintable(outra.erro));
    // This station opens while the other still holds its opening: it waits,
    // then takes the other's row instead of adding one.
    int id = 0;
    {
        Caixa c(nullptr);
        id = c.idFechaCaixa();
    }
    // The thread must have finished before outra goes out of scope, since destroying a QThread
    // that is still running aborts the program. The bound of ten seconds keeps a stuck commit from
    // hanging the run.
    QVERIFY(outra.wait(10000));
    const auto rows = turnos();
    QCOMPARE(rows.size(), 1);
    // The single row has to be the one the other station inserted, and this screen has to carry
    // its id. A matching row count alone would not show that the screen picked it up.
    QCOMPARE(rows[0].id, outra.idInserido);
    QCOMPARE(id, outra.idInserido);
    QCOMPARE(messages.count(), 0);
}

// Takes one shift through its whole life with the real writers: opening, sales, a withdrawal, both
// counts, a late sale, the signature and the message. The screen stays open while the others
// write, so it has to read the sums again at each save.
void TestCaixa::shiftSoldWithdrawnAndClosed()
{
    const QString token = QStringLiteral("123456:AAbb-cc_DD");
    const QString path = QStringLiteral("/bot") + token + QStringLiteral("/sendMessage");
    FakeHttpServer server;
    QVERIFY(server.listen());
    FakeHttpServer::Reply ok;
    ok.body = R"({"ok":true,"result":{"message_id":1}})";
    server.setReply(path, ok);
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), server.baseUrl());
    QVERIFY(run(QStringLiteral("update usuario set email='4242' where id_usuario=1")));
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, 50)")));
    TokenTelegram = token;
    // Declared before the screen, so it is destroyed after it and the screen's pointer to the bot
    // stays valid to the end.
    Telegram::Bot bot(token);
    MessageRecorder messages;

    Caixa c(nullptr);
    c.SetTelegram(&bot);
    c.show();
    // Sales taken at the counter while the screen stays open.
    Clock::set(kNow.addSecs(60));
    QCOMPARE(vender(Pagto::Dinheiro, 30), int(GravadorVenda::Gravado));
    QCOMPARE(vender(Pagto::Cartao, 45.5), int(GravadorVenda::Gravado));
    {
        Retirada r;
        // The withdrawal dialog is given the shift's start and cashier, as its list shows that
        // cashier's withdrawals from that start on.
        r.SetValues(nullptr, c.horarioAbertura(), kCaixa);
        typeFresh(QStringLiteral("12.25"));
        TestHelpers::click(&r, "pushButton_nova");
    }
    // Exactly what the drawer should hold: 50 + 30 - 12.25 = 67.75. Both balances therefore come
    // out as 0,00 below.
    typeFresh(QStringLiteral("67.75"));
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    typeFresh(QStringLiteral("45.5"));
    TestHelpers::click(&c, "pushButton_totalcartao");
    QCOMPARE(text(&c, "label_dinheiro"), QStringLiteral("30,00"));
    QCOMPARE(text(&c, "label_cartao"), QStringLiteral("45,50"));
    QCOMPARE(text(&c, "label_retirada"), QStringLiteral("12,25"));
    QCOMPARE(text(&c, "label_subtotal"), QStringLiteral("67,75"));
    QCOMPARE(text(&c, "label_saldodinheiro"), QStringLiteral("0,00"));
    QCOMPARE(text(&c, "label_resultado"), QStringLiteral("0,00"));
    auto rows = turnos();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].vendaDinheiro, 30.0);
    QCOMPARE(rows[0].vendaCartao, 45.5);
    QCOMPARE(rows[0].totalDinheiro, 67.75);

    // One more sale at another station before the sign-off: the signed row
    // and the daily message carry it.
    Clock::set(kNow.addSecs(120));
    QCOMPARE(vender(Pagto::Dinheiro, 20), int(GravadorVenda::Gravado));
    Clock::set(kNow.addSecs(180));
    messages.answerSim();
    TestHelpers::click(&c, "pushButton_assinaCaixa");
    QVERIFY(!c.isVisible());
    rows = turnos();
    // The signature reads the sums again, so the cash sales become 30 + 20 = 50. The counted
    // amount is the cashier's own figure and stays at 67.75.
    QCOMPARE(rows[0].vendaDinheiro, 50.0);
    QCOMPARE(rows[0].totalDinheiro, 67.75);
    QCOMPARE(rows[0].horario, kT + 180);
    QCOMPARE(rows[0].idGerente, kCaixa);
    QTRY_COMPARE_WITH_TIMEOUT(server.requestsTo(path).size(), 1, 15000);
    const QString texto = QJsonDocument::fromJson(server.requestsTo(path).first().body)
                              .object()
                              .value(QStringLiteral("text"))
                              .toString();
    // These figures include the late sale: cash 50 + 50 - 12.25 = 87.75 in the drawer, and sales
    // of 50 + 45.5 = 95.50. The two separate sends are checked by content, one line at a time.
    QVERIFY2(texto.contains(QStringLiteral("Venda em Dinheiro: R$50.00\n")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Venda em Cartão: R$45.50\n")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Retirada em dinheiro: R$12.25\n")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Total em Dinheiro: R$87.75\n")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Total: R$95.50\n")), qPrintable(texto));
    // The one message is the question about signing. The late sale leaves the count 20 short, and
    // the sign-off goes through without a remark on it.
    QCOMPARE(messages.count(), 1);
    QVERIFY(run(QStringLiteral("update usuario set email='' where id_usuario=1")));
}

// Two screens hold the same shift, as at two workstations. After one signs it at kT + 100, the
// other still shows it as open and has to be refused by the database update, not by what it has in
// memory.
void TestCaixa::shiftSignedElsewhereIsNotSignedAgain()
{
    MessageRecorder messages;
    Caixa aqui(nullptr);
    Caixa ali(nullptr);
    aqui.show();
    ali.show();
    QCOMPARE(ali.idFechaCaixa(), aqui.idFechaCaixa());
    Clock::set(kNow.addSecs(100));
    messages.answerSim();
    TestHelpers::click(&ali, "pushButton_assinaCaixa");
    QVERIFY(!ali.isVisible());

    // The screen left open at the other station cannot move the end of the
    // shift the cashier already signed.
    Clock::set(kNow.addSecs(900));
    messages.clear();
    messages.answerSim();
    TestHelpers::click(&aqui, "pushButton_assinaCaixa");
    QVERIFY(messages.sawText(QStringLiteral("Erro na gravação de dados!")));
    QVERIFY(aqui.isVisible());
    const auto rows = turnos();
    QCOMPARE(rows.size(), 1);
    // The end of the shift stays at the first signature. Had it moved to kT + 900, payments made
    // after the first signature would have been drawn into the closed shift.
    QCOMPARE(rows[0].horario, kT + 100);
}

void TestCaixa::signedOrApprovedShiftIsNeverSignedAgain_data()
{
    QTest::addColumn<int>("aprovado");
    QTest::newRow("signed") << 0;
    QTest::newRow("approved") << 1;
}

// Calls the signing function directly, without a screen, on a row that already has a signature. It
// must return false and leave the end time and the approval mark unchanged, for approved and
// unapproved rows alike.
void TestCaixa::signedOrApprovedShiftIsNeverSignedAgain()
{
    QFETCH(int, aprovado);
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura,"
                               " id_gerente, user_gerente, aprovado) values (30, 7, %1, %2, 7, 'caixa', %3)")
                    .arg(kT - 600)
                    .arg(kT - 3600)
                    .arg(aprovado)));
    QVERIFY(!QueryUtility::AssinaFechamento(30, kCaixa, QStringLiteral("caixa")));
    const auto rows = turnos();
    QCOMPARE(rows[0].horario, kT - 600);
    QCOMPARE(rows[0].aprovado, aprovado);
}

void TestCaixa::amountsPastOneHundredThousandKeepCentavos()
{
    // A float keeps no centavos at these sums (150000.37 is 150000.375).
    MessageRecorder messages;
    // 99999.99 + 50000.38 = 150000.37. Near that size neighbouring float values are 1/64 apart,
    // about 1.6 centavos, so the sum survives only if no step goes through float.
    payment(Pagto::Dinheiro, 99999.99, kT);
    payment(Pagto::Dinheiro, 50000.38, kT + 1);
    Caixa c(nullptr);
    QCOMPARE(text(&c, "label_dinheiro"), QStringLiteral("150.000,37"));
    typeFresh(QStringLiteral("150000.37"));
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    QCOMPARE(text(&c, "pushButton_totaldinheiro"), QStringLiteral("150.000,37"));
    QCOMPARE(text(&c, "label_saldodinheiro"), QStringLiteral("0,00"));
    // Joined into text by the server, so the stored decimals are compared as they are, without
    // passing through a double on the way.
    QCOMPARE(scalar(QStringLiteral("select concat(total_dinheiro, '/', venda_dinheiro) from fechamentocaixa")).toString(),
             QStringLiteral("150000.37/150000.37"));
}

void TestCaixa::closingAddsUpToTheCent_data()
{
    // Amounts of many rows whose float sums and differences miss a centavo:
    // 0,10 added a thousand times in float is 99,99905; 100,00 - 3 x 33,33
    // is 0,0100021.
    QTest::addColumn<QString>("fundo");
    // Amounts are passed as text and counts as whole numbers, so the test data itself brings in no
    // rounding. Where a count is 0 the amount beside it is a filler that is never inserted.
    QTest::addColumn<int>("nDinheiro");
    QTest::addColumn<QString>("dinheiro");
    QTest::addColumn<int>("nCartao");
    QTest::addColumn<QString>("cartao");
    QTest::addColumn<int>("nRetiradas");
    QTest::addColumn<QString>("retirada");
    QTest::addColumn<int>("nEntregador");
    QTest::addColumn<QString>("entregador");
    // What the screen shows: sales in cash, by card, withdrawals, courier
    // payouts, and the drawer's subtotal (float + cash - payouts - withdrawals).
    QTest::addColumn<QString>("vendaDinheiro");
    QTest::addColumn<QString>("vendaCartao");
    QTest::addColumn<QString>("retiradas");
    QTest::addColumn<QString>("pagamentos");
    QTest::addColumn<QString>("subtotal");

    // 1000 x 0,10 = 100,00 exactly, with nothing else in the drawer, so an error from repeated
    // addition shows up undisturbed.
    QTest::newRow("a thousand sales of 0,10")
        << "0.00" << 1000 << "0.10" << 0 << "0" << 0 << "0" << 0 << "0"
        << "100,00" << "0,00" << "0,00" << "0,00" << "100,00";
    // 100,00 - 3 x 33,33 = 0,01. The remainder is one centavo, so the smallest error in the
    // subtraction would change what is shown.
    QTest::newRow("withdrawals of 33,33 leave one centavo")
        << "0.00" << 1 << "100.00" << 0 << "0" << 3 << "33.33" << 0 << "0"
        << "100,00" << "0,00" << "99,99" << "0,00" << "0,01";
    // 333 x 0,30 = 99,90 in cash, 700 x 0,07 = 49,00 by card, 300 x 0,33 = 99,00 withdrawn and 33
    // x 0,03 = 0,99 paid out. The drawer holds 50,05 + 99,90 - 0,99 - 99,00 = 49,96.
    QTest::newRow("many small amounts of every kind")
        << "50.05" << 333 << "0.30" << 700 << "0.07" << 300 << "0.33" << 33 << "0.03"
        << "99,90" << "49,00" << "99,00" << "0,99" << "49,96";
    // 999 x 33,33 = 33.296,67, and one withdrawal takes 33.296,66 of it. Float 0,01 and payout
    // 0,01 cancel out, so a single centavo is left from sums above thirty thousand.
    QTest::newRow("sales of 33,33 and 0,01")
        << "0.01" << 999 << "33.33" << 999 << "0.01" << 1 << "33296.66" << 1 << "0.01"
        << "33.296,67" << "9,99" << "33.296,66" << "0,01" << "0,01";
}

// Follows the same amounts through every place that shows or stores them: the labels, the shift
// row, the two sum functions and the printed report. All of them have to agree with the table to
// the centavo.
void TestCaixa::closingAddsUpToTheCent()
{
    QFETCH(QString, fundo);
    QFETCH(int, nDinheiro);
    QFETCH(QString, dinheiro);
    QFETCH(int, nCartao);
    QFETCH(QString, cartao);
    QFETCH(int, nRetiradas);
    QFETCH(QString, retirada);
    QFETCH(int, nEntregador);
    QFETCH(QString, entregador);
    QFETCH(QString, vendaDinheiro);
    QFETCH(QString, vendaCartao);
    QFETCH(QString, retiradas);
    QFETCH(QString, pagamentos);
    QFETCH(QString, subtotal);
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, %1)").arg(fundo)));
    const QString quando = QString::number(kT);
    const QString formapagto =
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data) values ");
    // The template is filled in two rounds. This arg() puts a literal %1 back in the first place,
    // and since the multi-argument form replaces all markers in one pass, that new %1 is left
    // alone. inserirVarios() then fills it with the row number, here the order number.
    QVERIFY(inserirVarios(formapagto, QStringLiteral("(%1, %2, 1, 7, %3)").arg(QStringLiteral("%1"), dinheiro, quando),
                          nDinheiro));
    QVERIFY(inserirVarios(formapagto, QStringLiteral("(%1, %2, 2, 7, %3)").arg(QStringLiteral("%1"), cartao, quando),
                          nCartao));
    // The free marker sits in the description this time, giving r0, r1 and so on. The payouts
    // below carry theirs in the user name, so the rows of one insert differ from each other.
    QVERIFY(inserirVarios(QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values "),
                          QStringLiteral("(7, %1, %2, 1, 'r%3')").arg(retirada, quando, QStringLiteral("%1")),
                          nRetiradas));
    QVERIFY(inserirVarios(
        QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) values "),
        QStringLiteral("(9, 7, 'caixa%1', %2, %3)").arg(QStringLiteral("%1"), quando, entregador), nEntregador));

    Caixa c(nullptr);
    QCOMPARE(text(&c, "label_dinheiro"), vendaDinheiro);
    QCOMPARE(text(&c, "label_cartao"), vendaCartao);
    QCOMPARE(text(&c, "label_retirada"), retiradas);
    QCOMPARE(text(&c, "label_pagtodinheiro"), pagamentos);
    QCOMPARE(text(&c, "label_subtotal"), subtotal);

    // The cashier counts exactly what the drawer should hold: nothing is
    // missing, to the centavo.
    const Money contadoDinheiro = *Money::fromPlain(subtotal);
    // fromPlain() gives an optional that is dereferenced at once, so every amount in the data
    // table must be text it can parse.
    const Money contadoCartao = *Money::fromPlain(vendaCartao);
    typeFresh(contadoDinheiro.toPlain());
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    typeFresh(contadoCartao.toPlain());
    TestHelpers::click(&c, "pushButton_totalcartao");
    QCOMPARE(text(&c, "label_saldodinheiro"), QStringLiteral("0,00"));
    QCOMPARE(text(&c, "label_saldocartao"), QStringLiteral("0,00"));
    QCOMPARE(text(&c, "label_resultado"), QStringLiteral("0,00"));

    // The shift row holds the same centavos as the screen.
    const int id = c.idFechaCaixa();
    // Without a shift row the id would be 0 and the column reads below would find nothing to
    // compare, so a missing shift is reported here first.
    QVERIFY(id != 0);
    QCOMPARE(colunaTurno("venda_dinheiro", id), *Money::fromPlain(vendaDinheiro));
    QCOMPARE(colunaTurno("venda_cartao", id), contadoCartao);
    QCOMPARE(colunaTurno("total_dinheiro", id), contadoDinheiro);
    QCOMPARE(colunaTurno("total_cartao", id), contadoCartao);
    QCOMPARE(colunaTurno("abertura", id), *Money::fromPlain(fundo));
    // The sum functions return an optional that is empty when the read fails. Comparing with a
    // filled one keeps a failed read from passing as 0,00 in the rows where nothing was withdrawn
    // or paid.
    QCOMPARE(QueryUtility::TotalRetirada(kCaixa, int(kT), 3), std::make_optional(*Money::fromPlain(retiradas)));
    QCOMPARE(QueryUtility::TotalPagto(kCaixa, int(kT)), std::make_optional(*Money::fromPlain(pagamentos)));

    // And so does the printed closing report.
    QSqlQueryModel fila;
    // Stands in for a row of the print queue: a select of constants with the shift id in the first
    // column, so the report can be built without queueing a job.
    fila.setQuery(QStringLiteral("select %1, 0, 0, 0").arg(id));
    const QString relatorio =
        QString::fromUtf8(Utility::ImprimirCaixa(nullptr, 0, &fila, QStringLiteral("Loja"), QString(), true));
    // The line break belongs to the search text. Without it "R$10.00" would also be found at the
    // start of a longer number.
    const auto linha = [&relatorio](const char *rotulo, Money valor) {
        return relatorio.contains(QLatin1String(rotulo) + valor.toPlain() + QStringLiteral("<br>"));
    };
    QVERIFY2(linha("Venda em Dinheiro:R$", *Money::fromPlain(vendaDinheiro)), qPrintable(relatorio));
    QVERIFY2(linha("Venda em Cartao:R$", contadoCartao), qPrintable(relatorio));
    QVERIFY2(linha("Recebimento em Dinheiro:R$", contadoDinheiro), qPrintable(relatorio));
    QCOMPARE(messages.count(), 0);
}

void TestCaixa::detailNeverShowsTheEpoch()
{
    MessageRecorder messages;
    // An ADMIN's screen has no shift row; the detail still shows the start
    // the screen works from.
    user_id = kAdmin;
    // Role and id are switched before the screen is built, because the constructor decides then
    // whether a shift is opened.
    user_tipo = Role::Admin;
    Caixa c(nullptr);
    // Shared between the test and the handler. The handler keeps its own reference by value, so
    // the text stays valid whenever the dialog happens to run it.
    auto visto = std::make_shared<QString>();
    whenModal<DetalhesDiario>([visto](DetalhesDiario *d) {
        *visto = d->findChild<QLabel *>(QStringLiteral("label_abertura"))->text();
        d->reject();
    });
    TestHelpers::click(&c, "pushButton_detalhes");
    // There is no row to read a start from, so the expected 12:00 is the clock time at which the
    // screen was opened.
    QCOMPARE(*visto, QStringLiteral("Abertura:15/03/2022 12:00"));

    // A time that was never read shows as nothing.
    DetalhesDiario d;
    d.SetValue(nullptr, kCaixa, 0, 0, 0, Money(), Money());
    // In time zones west of Greenwich second 0 falls on 31/12/1969, which a search for 1970
    // misses. The exact comparison on the next line covers that case too.
    QVERIFY(!d.findChild<QLabel *>(QStringLiteral("label_abertura"))->text().contains(QStringLiteral("1970")));
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("label_abertura"))->text(), QStringLiteral("Abertura:"));
}

// ---------------------------------------------------------------- withdrawals

namespace {
QTableView *withdrawalTable(Retirada &r)
{
    return r.findChild<QTableView *>(QStringLiteral("tableView_retirada"));
}
} // namespace

// Of the five rows, two belong in the list: the one in the start second and the one a minute
// later. The others fail on time, on cashier and on mode. The list shows mode 1 alone, while the
// screen's withdrawal sum also counts mode 2.
void TestCaixa::withdrawalsListed()
{
    QVERIFY(run(QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values"
                               " (7, 30, %1, 1, 'troco'), (7, 10, %2, 1, 'antes'), (8, 20, %1, 1, 'outro'),"
                               " (7, 5, %1, 2, 'modo 2'), (7, 7, %3, 1, 'depois')")
                    .arg(kT)
                    .arg(kT - 1)
                    .arg(kT + 60)));
    Retirada r;
    r.SetValues(nullptr, kT, kCaixa);
    auto *m = withdrawalTable(r)->model();
    QCOMPARE(m->rowCount(), 2);
    // The row in the start second is kept, so this bound is inclusive as it is for payments.
    QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("troco")); // at the start second, oldest first
    QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("depois"));
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("JOANA CAIXA"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Hora"));
    QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    QVERIFY(withdrawalTable(r)->isColumnHidden(0));
    QCOMPARE(r.findChild<QLineEdit *>(QStringLiteral("lineEdit_obs"))->placeholderText(),
             QStringLiteral("digite a descrição"));
}

void TestCaixa::withdrawalRecorded()
{
    MessageRecorder messages;
    Retirada r;
    r.SetValues(nullptr, kT, kCaixa);
    auto *obs = r.findChild<QLineEdit *>(QStringLiteral("lineEdit_obs"));
    obs->setText(QStringLiteral("pagamento do gás"));
    // The clock is moved after the dialog was set up, to tell the two times apart: the row must
    // carry the time of the withdrawal, kT + 90, and not the start of the shift.
    Clock::set(kNow.addSecs(90));
    // The third decimal is rounded and not cut off: 50.257 is stored as 50.26. The value is read
    // back as text so the stored digits are seen.
    typeFresh(QStringLiteral("50.257"));
    TestHelpers::click(&r, "pushButton_nova");
    QCOMPARE(withdrawalTable(r)->model()->rowCount(), 1);
    QVERIFY(obs->text().isEmpty());
    QSqlQuery q(QStringLiteral("select id_user, valor, data, modo, descricao from retirada"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), kCaixa);
    QCOMPARE(q.value(1).toString(), QStringLiteral("50.26"));
    QCOMPARE(q.value(2).toLongLong(), kT + 90);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toString(), QStringLiteral("pagamento do gás"));

    // A description longer than the column is cut, not refused.
    obs->setText(QString(60, QLatin1Char('x')));
    typeFresh(QStringLiteral("1"));
    // The 60 characters are shortened to 50 before the insert, and the withdrawal is saved with
    // the rest of the text dropped. No message is shown for it.
    TestHelpers::click(&r, "pushButton_nova");
    QCOMPARE(withdrawalTable(r)->model()->rowCount(), 2);
    QCOMPARE(scalar(QStringLiteral("select descricao from retirada where valor=1")).toString(),
             QString(50, QLatin1Char('x')));
    QCOMPARE(messages.count(), 0);
}

void TestCaixa::withdrawalNotRecorded_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<bool>("enter");
    // Three ways of giving no amount: a confirmed zero, a confirmed empty entry, and 20 typed but
    // left without Enter. None of them may create a row.
    QTest::newRow("zero") << QStringLiteral("0") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("keypad left") << QStringLiteral("20") << false;
}

void TestCaixa::withdrawalNotRecorded()
{
    QFETCH(QString, digitos);
    QFETCH(bool, enter);
    Retirada r;
    r.SetValues(nullptr, kT, kCaixa);
    auto *obs = r.findChild<QLineEdit *>(QStringLiteral("lineEdit_obs"));
    obs->setText(QStringLiteral("motoboy"));
    typeFresh(digitos, enter);
    TestHelpers::click(&r, "pushButton_nova");
    QCOMPARE(scalar(QStringLiteral("select count(*) from retirada")).toInt(), 0);
    // The description stays in the field, so the cashier can try again without typing it a second
    // time. It is cleared only after a withdrawal is saved, as withdrawalRecorded() shows.
    QCOMPARE(obs->text(), QStringLiteral("motoboy"));
}

void TestCaixa::withdrawalDeleted()
{
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into retirada (id_user, valor, data, modo) values (7, 30, %1, 1)").arg(kT)));
    // Taken before the second withdrawal is made, so the comparison at the end shows that deleting
    // it brings the sum back to where it was.
    const std::optional<Money> antes = QueryUtility::TotalRetirada(kCaixa, int(kT), 3);
    QVERIFY(antes);
    Retirada r;
    r.SetValues(nullptr, kT, kCaixa);
    typeFresh(QStringLiteral("50"));
    TestHelpers::click(&r, "pushButton_nova");
    QCOMPARE(withdrawalTable(r)->model()->rowCount(), 2);
    // The new withdrawal is the second row: both carry the same second, and the one inserted later
    // is listed after the first.
    const QModelIndex nova = withdrawalTable(r)->model()->index(1, 4);

    messages.answerNao();
    // The slot is called by its name in place of a real double click. The name is a string, so
    // renaming the slot still compiles and shows up only when the test runs.
    QMetaObject::invokeMethod(&r, "on_tableView_retirada_doubleClicked", Q_ARG(QModelIndex, nova));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma apagar retirada?")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Retirada de Valores do Caixa")});
    QCOMPARE(scalar(QStringLiteral("select count(*) from retirada")).toInt(), 2);

    messages.answerSim();
    QMetaObject::invokeMethod(&r, "on_tableView_retirada_doubleClicked", Q_ARG(QModelIndex, nova));
    QCOMPARE(withdrawalTable(r)->model()->rowCount(), 1);
    // The first withdrawal of 30 has to be the one that is left. Reading the amount proves that
    // the clicked row was deleted and not just any row.
    QCOMPARE(scalar(QStringLiteral("select valor from retirada")).toDouble(), 30.0);
    QCOMPARE(QueryUtility::TotalRetirada(kCaixa, int(kT), 3), antes);
}

// The button is enabled for a cashier, but a supervisor's password stands behind it. Dismissing
// the password dialog ends in a refusal, and no withdrawal dialog opens.
void TestCaixa::withdrawalButtonNeedsSupervisor()
{
    MessageRecorder messages;
    Caixa c(nullptr);
    QVERIFY(child<QPushButton>(&c, "pushButton_retirada")->isEnabled());
    whenModal<PassWord>([](PassWord *p) { p->reject(); });
    TestHelpers::click(&c, "pushButton_retirada");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Trocar Usuário")});
}

// ---------------------------------------------------------------- shift detail

void TestCaixa::detailOfOpenShift()
{
    payment(Pagto::Dinheiro, 40, kT);            // at the opening second
    payment(Pagto::Cartao, 1234.5, kT + 100);
    payment(Pagto::Cheque, 20, kT + 200);
    payment(Pagto::PagoOnline, 30, kT + 300);
    payment(Pagto::Dinheiro, 99, kT - 1);        // before the shift
    payment(Pagto::Dinheiro, 88, kT, kOutroCaixa);
    // An open shift with both times equal and no signature. The payments were inserted first and
    // know nothing of the shift: cashier and time alone tie them to it.
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura,"
                               " id_gerente) values (5, 7, %1, %1, 0)")
                    .arg(kT)));
    QSqlQuery(QStringLiteral("update formapagto set id_pedido=2000 where valor=40"));
    Clock::set(kNow.addSecs(3600));
    DetalhesDiario d;
    // The two last amounts are the counted cash and the counted card total, in that order.
    // Different values, 12.50 and 7.00, make a swap visible in the labels below.
    d.SetValue(nullptr, kCaixa, 5, kT, kT, Money::fromCents(1250), Money::fromCents(700));
    QCOMPARE(label(&d, "label_abertura"), QStringLiteral("Abertura:15/03/2022 12:00"));
    QCOMPARE(label(&d, "label_fechamento"), QString());
    QCOMPARE(label(&d, "label_totalcartao"), QStringLiteral("Total Cartão R$ 7,00"));
    QCOMPARE(label(&d, "label_totaldinheiro"), QStringLiteral("Dinheiro R$ 12,50"));
    // The counted totals come from the caller, while these sums are read from the payments. Only
    // the 40 in cash is in range, as the 99 is a second early and the 88 is another cashier's.
    QCOMPARE(label(&d, "label_somacartao"), QStringLiteral("Soma Cartão R$ 1.234,50"));
    QCOMPARE(label(&d, "label_somadinheiro"), QStringLiteral("Dinheiro R$ 40,00"));
    auto *view = d.findChild<QTableView *>(QStringLiteral("tableView_detalhe"));
    // All four payments of the shift are listed, whatever their mode, although the sum labels
    // cover cash and card alone.
    QCOMPARE(view->model()->rowCount(), 4);
    QVERIFY(view->isColumnHidden(4));
    const QModelIndex pedido = view->model()->index(0, 0);
    QCOMPARE(pedido.data().toInt(), 2000);
    auto *delegate = qobject_cast<NumeroPedidoDelegate *>(view->itemDelegateForColumn(0));
    QVERIFY(delegate);
    // The stored order number is 2000 and is displayed as 1000. The conversion happens in the
    // column's delegate, so code reading the model gets the stored number.
    QCOMPARE(delegate->displayText(pedido.data(), QLocale()), QStringLiteral("1000"));
}

// A signed shift has an upper bound as well. The payment in the closing second, kT + 600, still
// counts and the one a second later does not, which matches the start rule that begins the next
// shift at kT + 601.
void TestCaixa::detailOfSignedShift()
{
    payment(Pagto::Dinheiro, 10, kT + 600);  // at the closing second
    payment(Pagto::Dinheiro, 15, kT + 601);  // after it
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura,"
                               " id_gerente) values (6, 7, %1, %2, 7)")
                    .arg(kT + 600)
                    .arg(kT)));
    DetalhesDiario d;
    d.SetValue(nullptr, kCaixa, 6, kT, kT + 600, Money(), Money());
    QCOMPARE(label(&d, "label_fechamento"), QStringLiteral("Fechamento:15/03/2022 12:10"));
    QCOMPARE(label(&d, "label_somadinheiro"), QStringLiteral("Dinheiro R$ 10,00"));
    // Another cashier's shift id gives nothing.
    DetalhesDiario e;
    // Shift 6 belongs to cashier 7. Asking for it with cashier 8 must give no rows and a sum of
    // 0,00, so the cashier and the shift id both have to match.
    e.SetValue(nullptr, kOutroCaixa, 6, kT, kT + 600, Money(), Money());
    QCOMPARE(e.findChild<QTableView *>(QStringLiteral("tableView_detalhe"))->model()->rowCount(), 0);
    QCOMPARE(label(&e, "label_somadinheiro"), QStringLiteral("Dinheiro R$ 0,00"));
}

void TestCaixa::detailPrintsOnChosenPrinter()
{
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
                               " fabricante) values (3, 'adm1', 'Escritorio', 'caixa01', '/dev/null', 0)")));
    // Stores printer 3 as this workstation's choice for button 23, so the dialog comes up with it
    // already selected.
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (23, 'caixa01', 3)")));
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura)"
                               " values (9, 7, %1, %1)")
                    .arg(kT)));
    {
        DetalhesDiario d;
        d.SetValue(nullptr, kCaixa, 9, kT, kT, Money(), Money());
        auto *combo = d.findChild<QComboBox *>(QStringLiteral("comboBox_admin"));
        QCOMPARE(combo->currentText(), QStringLiteral("Escritorio:caixa01"));
        // Each click queues a job of its own. Printing the same shift twice is allowed, so two
        // identical rows are expected.
        TestHelpers::click(&d, "pushButton_imprimir");
        TestHelpers::click(&d, "pushButton_imprimir");
        QSqlQuery q(QStringLiteral("select id_prt, pedido, tipo, nummesa, comanda from fila_impressao"));
        int jobs = 0;
        while (q.next()) {
            ++jobs;
            QCOMPARE(q.value(0).toInt(), 3);
            // The queue's order column carries the shift id here, 9, and the table number is 0
            // because no order is involved.
            QCOMPARE(q.value(1).toInt(), 9);
            QCOMPARE(q.value(2).toInt(), 10);
            QCOMPARE(q.value(3).toInt(), 0);
        }
        QCOMPARE(jobs, 2);

        // "Não Imprimir" is stored for this workstation and queues nothing.
        combo->setCurrentIndex(0);
        // Setting the index from code does not emit the combo box's activated signal, which Qt
        // sends for a user's choice, so the slot has to be called by hand.
        QMetaObject::invokeMethod(&d, "on_comboBox_admin_activated", Q_ARG(QString, combo->currentText()));
        QCOMPARE(scalar(QStringLiteral("select count(*) from lugar_prt where cod_botao=23")).toInt(), 0);
    }
    // Removes the two earlier jobs, so the count at the end speaks only of the click made with
    // printing turned off.
    run(QStringLiteral("delete from fila_impressao"));
    DetalhesDiario d;
    // A fresh dialog has to come up on "Não Imprimir", which shows that the choice is read from
    // the database and not kept in the first dialog.
    d.SetValue(nullptr, kCaixa, 9, kT, kT, Money(), Money());
    QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("comboBox_admin"))->currentText(), QStringLiteral("Não Imprimir"));
    TestHelpers::click(&d, "pushButton_imprimir");
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), 0);
}

// Opens the detail from the register screen and checks what is passed on: the count of 38 just
// saved and the 40 read from the payments. The closing label is empty because the shift is still
// open.
void TestCaixa::detailButtonOpensTheShift()
{
    MessageRecorder messages;
    payment(Pagto::Dinheiro, 40, kT);
    Caixa c(nullptr);
    typeFresh(QStringLiteral("38"));
    TestHelpers::click(&c, "pushButton_totaldinheiro");
    auto visto = std::make_shared<QStringList>();
    whenModal<DetalhesDiario>([visto](DetalhesDiario *d) {
        *visto << label(d, "label_abertura") << label(d, "label_fechamento") << label(d, "label_totaldinheiro")
               << label(d, "label_somadinheiro");
        d->reject();
    });
    // The click returns only after the handler has dismissed the dialog, so visto is filled by the
    // next line.
    TestHelpers::click(&c, "pushButton_detalhes");
    QCOMPARE(*visto, (QStringList{QStringLiteral("Abertura:15/03/2022 12:00"), QString(),
                                  QStringLiteral("Dinheiro R$ 38,00"), QStringLiteral("Dinheiro R$ 40,00")}));
}

void TestCaixa::detailPrinterChoiceRefusedIsReported()
{
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
                               " fabricante) values (3, 'adm1', 'Escritorio', 'caixa01', '/dev/null', 0)")));
    DetalhesDiario d;
    d.SetValue(nullptr, kCaixa, 9, kT, kT, Money(), Money());
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("comboBox_admin"));
    QCOMPARE(combo->currentText(), QStringLiteral("Não Imprimir"));
    {
        // The refusal lasts as long as this block, which lets the second half of the test repeat
        // the same choice with writes allowed again.
        TestHelpers::RefuseWrites recusa(QStringLiteral("lugar_prt"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(recusa.ok());
        combo->setCurrentIndex(combo->findText(QStringLiteral("Escritorio:caixa01")));
        QMetaObject::invokeMethod(&d, "on_comboBox_admin_activated", Q_ARG(QString, combo->currentText()));
    }
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // The box returns to the stored choice after the failed write. Left on the new printer, it
    // would show a selection that the next opening of the dialog does not have.
    QCOMPARE(combo->currentText(), QStringLiteral("Não Imprimir"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from lugar_prt")).toInt(), 0);
    // Accepted, it says nothing.
    messages.clear();
    combo->setCurrentIndex(combo->findText(QStringLiteral("Escritorio:caixa01")));
    QMetaObject::invokeMethod(&d, "on_comboBox_admin_activated", Q_ARG(QString, combo->currentText()));
    QCOMPARE(messages.count(), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("Escritorio:caixa01"));
}

// ---------------------------------------------------------------- opening float

namespace {
// Clicks the table row whose name column holds nome.
void clickCashier(AberturaCaixa &a, const QString &nome)
{
    auto *view = a.findChild<QTableView *>(QStringLiteral("tableView_caixa"));
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        // The row is looked up by name through the view's own model, so the index given to the
        // slot is the one a click would give, also after the view has been sorted.
        const QModelIndex idx = view->model()->index(row, 1);
        if (idx.data().toString() == nome) {
            QMetaObject::invokeMethod(&a, "on_tableView_caixa_clicked", Q_ARG(QModelIndex, idx));
            return;
        }
    }
    // A missing name fails the test with that name. The loop returns as soon as a row matches, so
    // this line is reached only when none did.
    QFAIL(qPrintable(QStringLiteral("no row for %1").arg(nome)));
}
} // namespace

// Covers a cashier's first float, a change to it and a cleared one. The first writes a row and the
// later ones update the same row, so the count stays 1 while amount and time change.
void TestCaixa::floatListAndChanges()
{
    MessageRecorder messages;
    AberturaCaixa a(nullptr);
    auto *view = a.findChild<QTableView *>(QStringLiteral("tableView_caixa"));
    QCOMPARE(a.findChild<QLabel *>(QStringLiteral("label_datasistema"))->text(), QStringLiteral("15/03/2022"));
    // Only role value 4, active or not.
    QCOMPARE(view->model()->rowCount(), 2);
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(4));

    typeFresh(QStringLiteral("50.5"));
    messages.answerSim();
    clickCashier(a, QStringLiteral("PEDRO CAIXA"));
    QCOMPARE(messages.titles().value(0), QStringLiteral("Alterar valor"));
    // The old value is blank because this cashier has no float row yet, which the question shows
    // differently from a stored amount.
    QCOMPARE(messages.texts().value(0), QStringLiteral("PEDRO CAIXA\nValor Anterior: R$ \nNovo Valor: R$ 50.50"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from caixa")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select id_usuario from caixa")).toInt(), kOutroCaixa);
    QCOMPARE(scalar(QStringLiteral("select data from caixa")).toLongLong(), kT);
    QCOMPARE(QueryUtility::LerAberturaCaixa(kOutroCaixa), std::make_optional(Money::fromCents(5050)));

    Clock::set(kNow.addSecs(60));
    typeFresh(QStringLiteral("20"));
    messages.clear();
    messages.answerSim();
    clickCashier(a, QStringLiteral("PEDRO CAIXA"));
    // The old value appears as 50.5, without the second decimal, while the new one has both. The
    // comparison is with the exact text, so a change in either format is noticed here.
    QCOMPARE(messages.texts().value(0), QStringLiteral("PEDRO CAIXA\nValor Anterior: R$ 50.5\nNovo Valor: R$ 20.00"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from caixa")).toInt(), 1);
    QCOMPARE(QueryUtility::LerAberturaCaixa(kOutroCaixa), std::make_optional(Money::fromCents(2000)));
    // Changing the amount renews its time as well: the row now carries kT + 60 instead of kT.
    QCOMPARE(scalar(QStringLiteral("select data from caixa")).toLongLong(), kT + 60);

    // An empty entry confirmed stores 0.
    typeFresh(QString());
    messages.answerSim();
    clickCashier(a, QStringLiteral("PEDRO CAIXA"));
    QCOMPARE(QueryUtility::LerAberturaCaixa(kOutroCaixa), std::make_optional(Money::fromCents(0)));
}

// The amount is confirmed on the keypad, but the question after it is declined. The write depends
// on the second answer, so no row may exist.
void TestCaixa::floatAnsweredNo()
{
    MessageRecorder messages;
    AberturaCaixa a(nullptr);
    typeFresh(QStringLiteral("30"));
    messages.answerNao();
    clickCashier(a, QStringLiteral("JOANA CAIXA"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from caixa")).toInt(), 0);
}

void TestCaixa::floatRefusedIsReported()
{
    MessageRecorder messages;
    AberturaCaixa a(nullptr);
    {
        // Refusing inserts is enough, because this cashier has no row and her first float is an
        // insert.
        TestHelpers::RefuseWrites refuse(QStringLiteral("caixa"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        typeFresh(QStringLiteral("30"));
        messages.answerSim();
        clickCashier(a, QStringLiteral("JOANA CAIXA"));
    }
    // Two messages: the question and then the error. After the second try the total is 3, as the
    // accepted write adds its question and no error.
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.titles().value(1), QStringLiteral("Alterar valor"));
    QCOMPARE(messages.texts().value(1), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(messages.messages().value(1).icon, QMessageBox::Critical);
    QCOMPARE(scalar(QStringLiteral("select count(*) from caixa")).toInt(), 0);
    // The list still shows what is stored, and the next try goes through.
    typeFresh(QStringLiteral("30"));
    messages.answerSim();
    clickCashier(a, QStringLiteral("JOANA CAIXA"));
    QCOMPARE(QueryUtility::LerAberturaCaixa(kCaixa), std::make_optional(Money::fromCents(3000)));
    QCOMPARE(messages.count(), 3);
}

// Sorting changes which cashier stands in which row. The amount has to go to the clicked name, not
// to whoever held that row number in the unsorted list.
void TestCaixa::floatSortedRowIsTheClickedCashier()
{
    MessageRecorder messages;
    AberturaCaixa a(nullptr);
    auto *view = a.findChild<QTableView *>(QStringLiteral("tableView_caixa"));
    view->sortByColumn(1, Qt::DescendingOrder);
    view->sortByColumn(1, Qt::AscendingOrder);
    typeFresh(QStringLiteral("15"));
    messages.answerSim();
    clickCashier(a, QStringLiteral("JOANA CAIXA"));
    QCOMPARE(QueryUtility::LerAberturaCaixa(kCaixa), std::make_optional(Money::fromCents(1500)));
    // The other cashier still has no row and reads as an amount of 0. That is a filled optional,
    // so having no float is not treated as a failed read.
    QCOMPARE(QueryUtility::LerAberturaCaixa(kOutroCaixa), std::make_optional(Money::fromCents(0)));
}

// With no shift open, the finishing key first asks for the float, opens the register and then goes
// on with the sale. Pressed again with the shift open, it goes straight to the payment.
void TestCaixa::finishingKeyOpensRegister()
{
    MessageRecorder messages;
    Venda v(nullptr);
    umItemNoCarrinho(v);
    auto aberto = std::make_shared<bool>(false);
    // The handlers are nested in the order the dialogs appear: keypad, register, payment. Each one
    // is set up while the dialog before it is still open, so it is ready when the next one comes.
    whenModal<Keypad>([aberto](Keypad *pad) {
        TestHelpers::clickKeys(pad, QStringLiteral("50"));
        whenModal<Caixa>([aberto](Caixa *c) {
            *aberto = true;
            // The sale goes on to the payment dialog; leave it there.
            whenModal<FechamentoConta>([](FechamentoConta *f) { f->reject(); });
            c->reject();
        });
    });
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
    QVERIFY(*aberto);
    QVERIFY(messages.sawText(QStringLiteral("Abertura de caixa para novos pedidos!")));
    // The question belongs to the cash button. The finishing key opens the register without
    // asking, which cashButtonAsksFirst() checks from the other side.
    QVERIFY(!messages.sawText(QStringLiteral("Confirma abertura de Caixa?")));
    QVERIFY(QueryUtility::checkCaixaAberto(kCaixa));

    // With the shift open the key does not open the register again.
    messages.clear();
    auto deNovo = std::make_shared<bool>(false);
    // Watches for a dialog that should not come. The returned pointer lets the test end the watch,
    // and being a QPointer it turns null if the timer is deleted first.
    const QPointer<QTimer> caixa = whenModal<Caixa>([deNovo](Caixa *c) {
        *deNovo = true;
        c->reject();
    }, 300);
    // The payment dialog is expected to appear this time too and has to be dismissed, or the key's
    // slot would not return.
    whenModal<FechamentoConta>([](FechamentoConta *f) { f->reject(); });
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
    // The key's work is done: a register screen would have opened in it.
    stopWatching(caixa);
    QVERIFY(!*deNovo);
    QVERIFY(!messages.sawText(QStringLiteral("Abertura de caixa para novos pedidos!")));
    QCOMPARE(turnos().size(), 1);
}

// Takes the button through its three cases: declined, nothing opens; accepted, the keypad comes
// and then the register; shift already open, the register opens at once without a question.
void TestCaixa::cashButtonAsksFirst()
{
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = v.findChild<QPushButton *>(QStringLiteral("pushButton_caixa"));
    QVERIFY(botao->isEnabled());

    messages.answerNao();
    auto aberto = std::make_shared<int>(0);
    // Counts openings instead of noting that one happened, because the same counter is checked
    // again after each of the three clicks.
    const QPointer<QTimer> caixa = whenModal<Caixa>([aberto](Caixa *c) {
        ++*aberto;
        c->reject();
    }, 300);
    botao->click();
    // The click's work is done: a register screen would have opened in it.
    stopWatching(caixa);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma abertura de Caixa?")});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Abertura de novo caixa")});
    QCOMPARE(*aberto, 0);
    // A declined question must leave the table empty, not merely keep the screen away.
    QCOMPARE(turnos().size(), 0);

    messages.clear();
    messages.answerSim();
    whenModal<Keypad>([aberto](Keypad *pad) {
        TestHelpers::clickKeys(pad, QStringLiteral("20"));
        whenModal<Caixa>([aberto](Caixa *c) {
            ++*aberto;
            c->reject();
        });
    });
    botao->click();
    QCOMPARE(*aberto, 1);
    QCOMPARE(turnos().size(), 1);

    // With the shift open it opens without asking.
    messages.clear();
    whenModal<Caixa>([aberto](Caixa *c) {
        ++*aberto;
        c->reject();
    });
    // The second opening reuses the shift, so there is no keypad handler this time. An unexpected
    // keypad would leave the click waiting.
    botao->click();
    QCOMPARE(*aberto, 2);
    QCOMPARE(messages.count(), 0);
}

void TestCaixa::openingTakesTheTypedFloat_data()
{
    QTest::addColumn<QString>("typed"); // keys typed on the keyboard
    QTest::addColumn<double>("fundo");
    QTest::newRow("100") << "100" << 100.0;
    // The comma serves as the decimal key here, so the typed text has to end up as 250.5 and not
    // as 25050 or 250.
    QTest::newRow("250,50") << "250,50" << 250.5;
    // An empty entry confirmed with Return means a float of 0. The 100 left from the earlier shift
    // must not be taken over in its place.
    QTest::newRow("nothing typed") << "" << 0.0;
}

void TestCaixa::openingTakesTheTypedFloat()
{
    QFETCH(QString, typed);
    QFETCH(double, fundo);
    MessageRecorder messages;
    // The float left from an earlier shift, and that shift signed off an
    // hour ago: neither its float nor its sign-off time is the new shift's.
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, 100)")));
    // The earlier shift ran from kT - 7200 to kT - 3600 and is signed and approved, so it cannot
    // be reused and a second row is expected.
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura, id_gerente,"
                               " user_gerente, aprovado) values (7, %1, %2, 100, 7, 'caixa', 1)")
                    .arg(kT - 3600)
                    .arg(kT - 7200)));
    Venda v(nullptr);
    umItemNoCarrinho(v);
    auto aberto = std::make_shared<bool>(false);
    whenModal<Keypad>([typed, aberto](Keypad *pad) {
        // Typed on the keyboard, one key straight after the other.
        pad->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pad));
        // The cast from character to key code works for these inputs because Qt gives digits and
        // the comma the same values as their character codes. Letters in lower case would not
        // match.
        for (QChar k : typed)
            QTest::keyClick(pad->windowHandle(), Qt::Key(k.unicode()));
        // Return goes to the pad after the last character, with no wait in between, so a key lost
        // in fast typing would change the stored float. The register handler is set up after it,
        // before control returns to the sale.
        QTest::keyClick(pad->windowHandle(), Qt::Key_Return);
        whenModal<Caixa>([aberto](Caixa *c) {
            *aberto = true;
            whenModal<FechamentoConta>([](FechamentoConta *f) { f->reject(); });
            c->reject();
        });
    });
    // Two minutes later than the starting clock, so the new shift's time can be told from the rows
    // inserted above.
    Clock::set(kNow.addSecs(120));
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
    QVERIFY(*aberto);
    const auto rows = turnos();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].abertura, fundo);
    // An opening through the keypad starts at the clock time, kT + 120. The rule used when the
    // register screen opens a shift itself would have given one second after the old sign-off, kT
    // - 3599.
    QCOMPARE(rows[1].horAbertura, kT + 120);
    QCOMPARE(rows[1].horario, kT + 120);
    QCOMPARE(rows[1].idGerente, 0);
    // The shift screen's saves copy the cashier's float: it is the typed one.
    QCOMPARE(QueryUtility::LerAberturaCaixa(kCaixa).value_or(Money::fromCents(-1)).toDouble(), fundo);
}

// Leaving the keypad without confirming cancels the opening: no register screen, no shift, and the
// sale is refused with a message instead of going on.
void TestCaixa::openingKeypadClosedOpensNothing()
{
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (7, 0, 100)")));
    Venda v(nullptr);
    umItemNoCarrinho(v);
    auto caixaAberta = std::make_shared<bool>(false);
    // The watcher is created inside the keypad handler but has to be stopped from the test, so its
    // pointer is kept in shared storage that both can reach.
    auto caixa = std::make_shared<QPointer<QTimer>>();
    whenModal<Keypad>([caixaAberta, caixa](Keypad *pad) {
        // The digits are typed without the confirming key, and the pad is then dismissed. A typed
        // amount alone must not open the register.
        TestHelpers::clickKeys(pad, QStringLiteral("100"), false);
        pad->reject();
        *caixa = whenModal<Caixa>([caixaAberta](Caixa *c) {
            *caixaAberta = true;
            c->reject();
        }, 300);
    });
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
    // The key's work is done: a register screen would have opened in it.
    stopWatching(*caixa);
    QVERIFY(!*caixaAberta);
    QCOMPARE(turnos().size(), 0);
    QVERIFY(messages.sawText(QStringLiteral("Caixa fechado! Abra o caixa para enviar pedidos.")));
    QCOMPARE(QueryUtility::LerAberturaCaixa(kCaixa), std::make_optional(Money::fromCents(10000)));
}

// Supplies main() with the application object that the widgets need and runs the test class. The
// moc output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestCaixa)
#include "tst_caixa.moc"
