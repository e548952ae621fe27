// Writes that were once left unchecked: when the server refuses one, the
// operator is told "Erro na gravação de dados!", what was typed stays, and
// nothing else changes. Reads that were once taken as empty: when the
// server cannot run one, the reader says so and the screen tells the
// operator, instead of showing "nothing found".
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/tabelascep.h"
#include "catalogue/menu.h"
#include "checkout/fechamentoconta.h"
#include "checkout/voucher.h"
#include "customers/bloqueioclientes.h"
#include "customers/historico.h"
#include "customers/procurarcliente.h"
#include "orders/cozinha.h"
#include "printing/impressoras.h"
#include "sales/precovariavel.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <functional>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::HideTable;
using TestHelpers::RefuseWrites;
using TestHelpers::scalar;

using Reader = std::function<bool(QSqlQueryModel *)>;
using Screen = std::function<void(QStringList *shown)>;
// QTest keeps the columns of a data table as QVariant, so both function types must be known to the
// meta-type system before addColumn and QFETCH can carry them. The macro specialises a Qt template
// and therefore has to stand outside any namespace.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Screen)

namespace {
const QString kErro = QStringLiteral("Erro na gravação de dados!");
const QString kHost = QStringLiteral("caixa1");
} // namespace

// One database serves these tests. initTestCase opens it and sets the operator globals, and init
// empties six tables before each test or data row. The write tests build a screen, start refusing
// statements on one table, act as the operator would, and then compare both the messages and the
// rows. The read tests do the same thing with the table there and with it hidden, so that a
// failure can be put down to the hidden table.
class TestRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void variablePriceCartInsert();
    void variablePriceStored();
    void salesWaitingTime();
    void paymentPrinterRoute();
    void kitchenFontSize();
    void spoolerMode();
    // QtTest pairs this with failedReadIsAFailure by the _data suffix and runs that test once per
    // row added here, with init before each run.
    void failedReadIsAFailure_data();
    void failedReadIsAFailure();
    void failedSearchIsNoMissingCustomer();
    void unreadBlockIsNoFreeCustomer();
    void failedReadOnTheScreen_data();
    void failedReadOnTheScreen();

private:
    TestDatabase m_db;
};

// Runs once before the first test. When a check in it fails, QtTest runs none of the tests, so a
// database that cannot be opened is reported here and not as a series of unrelated failures.
void TestRefusals::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    // The screens take the operator and the role from these globals. init does not set them again,
    // so a test that needs another role has to put this one back, as the voucher row of
    // failedReadOnTheScreen_data does.
    user_id = 7;
    user_tipo = Role::Caixa;
}

// Runs before each test and each data row. The checks that expect 0 rows in cart and lugar_prt
// rest on this, and so do the tests that insert customer 1 afresh. Tables outside the list keep
// their rows.
void TestRefusals::init()
{
    QVERIFY(m_db.clear({"cart", "config", "lugar_prt", "cliente", "pedido", "menu"}));
}

void TestRefusals::variablePriceCartInsert()
{
    MessageRecorder messages;
    // The refusal covers inserts into cart while this object lives. variablePriceStored runs next
    // and needs the same insert to work, so the object has to stay local to the test. ok() makes
    // sure the refusal is in force before anything is concluded from it.
    RefuseWrites refuse(QStringLiteral("cart"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    PrecoVariavel d;
    d.SetValues(5);
    d.show();
    child<QLineEdit>(&d, "lineEdit_preco")->setText(QStringLiteral("12,50"));
    child<QLineEdit>(&d, "lineEdit_obs")->setText(QStringLiteral("sem cebola"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    // Comparing the whole list also fails on a second message, so the operator has to be told
    // exactly once.
    QCOMPARE(messages.texts(), QStringList{kErro});
    // The dialog stays open with what was typed, to be tried again.
    QVERIFY(d.isVisible());
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_preco")->text(), QStringLiteral("12,50"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_obs")->text(), QStringLiteral("sem cebola"));
    QCOMPARE(count(QStringLiteral("select count(*) from cart")), 0);
}

void TestRefusals::variablePriceStored()
{
    // Without the refusal the same entry goes to the cart to the centavo.
    MessageRecorder messages;
    PrecoVariavel d;
    d.SetValues(5);
    d.show();
    child<QLineEdit>(&d, "lineEdit_preco")->setText(QStringLiteral("12,50"));
    child<QPushButton>(&d, "pushButton_ok")->click();
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(!d.isVisible());
    // Joins id and price so that one comparison covers both: 5 is the value given to SetValues.
    // format(preco, 2) gives two decimals whatever the column type, so the 12,50 typed with a
    // comma has to come back as 12.50.
    QCOMPARE(scalar(QStringLiteral("select concat(id_cardapio, '|', format(preco, 2)) from cart")).toString(),
             QStringLiteral("5|12.50"));
}

void TestRefusals::salesWaitingTime()
{
    // The row is there before the screen opens and differs from the 45 typed below, so an
    // unchanged 30 proves that nothing was overwritten.
    QVERIFY(m_db.exec(QStringLiteral("insert into config (tag, valor) values (%1, '30')").arg(ConfigTag::LimiteEntrega)));
    MessageRecorder messages;
    Venda v(nullptr);
    messages.clear();
    // Both kinds of statement are refused, so the test holds whether the screen updates the
    // existing row or inserts a new one.
    RefuseWrites update(QStringLiteral("config"), RefuseWrites::Update);
    RefuseWrites insert(QStringLiteral("config"), RefuseWrites::Insert);
    QVERIFY(update.ok() && insert.ok());
    // Counted after the screen was built rather than assumed to be 1, so config rows that opening
    // it may add do not disturb the comparison.
    const int linhas = count(QStringLiteral("select count(*) from config"));
    // Arranged before the click because invokeMethod calls the slot directly in this thread and
    // returns when it has ended. A keypad opened inside the slot has to find its input already
    // waiting.
    TestHelpers::typeOnKeypad(QStringLiteral("45"));
    QMetaObject::invokeMethod(&v, "on_pushButton_entrega_clicked");
    QVERIFY(messages.sawText(kErro));
    QCOMPARE(scalar(QStringLiteral("select valor from config where tag=%1").arg(ConfigTag::LimiteEntrega)).toString(),
             QStringLiteral("30"));
    QCOMPARE(count(QStringLiteral("select count(*) from config")), linhas);
}

void TestRefusals::paymentPrinterRoute()
{
    MessageRecorder messages;
    FechamentoConta f(nullptr);
    RefuseWrites refuse(QStringLiteral("lugar_prt"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    auto *combo = child<QComboBox>(&f, "comboBox_impressoras");
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so the
    // signal is raised by name. Choosing the index already shown is enough to make the screen
    // store the route.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, combo->currentIndex()));
    QCOMPARE(messages.texts(), QStringList{kErro});
    QCOMPARE(count(QStringLiteral("select count(*) from lugar_prt")), 0);
}

void TestRefusals::kitchenFontSize()
{
    MessageRecorder messages;
    Cozinha c;
    messages.clear();
    RefuseWrites refuse(QStringLiteral("config"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    const int linhas = count(QStringLiteral("select count(*) from config"));
    auto *spin = child<QSpinBox>(&c, "spinBox_fontsize");
    spin->setValue(spin->value() + 2);
    // setValue alone does not emit editingFinished, which Qt sends when the field loses focus or
    // Return is pressed, so it is raised by hand. The single message expected below also means
    // that changing the value and finishing the edit report one refusal between them.
    emit spin->editingFinished();
    QCOMPARE(messages.texts(), QStringList{kErro});
    QCOMPARE(count(QStringLiteral("select count(*) from config")), linhas);
}

void TestRefusals::spoolerMode()
{
    MessageRecorder messages;
    modoSpooler = 1;
    Impressoras i;
    messages.clear();
    RefuseWrites refuse(QStringLiteral("config"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    child<QRadioButton>(&i, "radioButton_tempo")->click();
    QCOMPARE(messages.texts(), QStringList{kErro});
    // The mode in force is the one stored.
    QCOMPARE(modoSpooler, 1);
    QCOMPARE(count(QStringLiteral("select count(*) from config where tag=%1").arg(ConfigTag::ModoSpooler)), 0);
}

void TestRefusals::failedReadIsAFailure_data()
{
    // Each reader with the table its statement reads renamed away: it runs
    // with the table there, and fails without it.
    QTest::addColumn<QString>("table");
    QTest::addColumn<Reader>("read");
    // Brings readers with different results to one question: did the statement run? Those
    // returning bool are passed through; the others become a bool by comparison with their failure
    // value or by has_value().
    auto add = [](const char *name, const char *table, Reader read) {
        QTest::newRow(name) << QString::fromLatin1(table) << read;
    };
    using Q = QueryUtility;
    add("LerGerenteTelegram", "usuario", [](QSqlQueryModel *m) { return Q::LerGerenteTelegram(m); });
    add("lerCliente", "cliente", [](QSqlQueryModel *m) { return Q::lerCliente(QStringLiteral("maria"), m, 20); });
    add("LerEndereco, bairros", "endereco", [](QSqlQueryModel *m) { return Q::LerEndereco(1, true, m); });
    add("LerEndereco, ruas", "endereco", [](QSqlQueryModel *m) { return Q::LerEndereco(1, false, m); });
    add("lerFaixakm", "faixakm", [](QSqlQueryModel *m) { return Q::lerFaixakm(m); });
    add("LerCondominios", "condominio", [](QSqlQueryModel *m) { return Q::LerCondominios(QStringLiteral("flor"), m); });
    add("LerRuasCondominio", "rua_condominio", [](QSqlQueryModel *m) { return Q::LerRuasCondominio(QString(), 0, m); });
    add("LerRuasCondominio, um", "rua_condominio", [](QSqlQueryModel *m) { return Q::LerRuasCondominio(QString(), 1, m); });
    // Given a TabelasCep the reader uses the tables named there, here cepbr_cidade; the overload
    // without it reads log_localidade. leCidades2 has both forms as well, and there the table
    // hidden for the first one is entrega.
    add("leCidadesbyUf, tabelas", "cepbr_cidade",
        [](QSqlQueryModel *m) { return Q::leCidadesbyUf(TabelasCep::cepbr(), QStringLiteral("SP"), m); });
    add("leCidadesbyUf", "log_localidade", [](QSqlQueryModel *m) { return Q::leCidadesbyUf(QStringLiteral("SP"), m); });
    add("leCidadesbyUfV2", "cepbr_cidade", [](QSqlQueryModel *m) { return Q::leCidadesbyUfV2(QStringLiteral("SP"), m); });
    add("leCidades2, tabelas", "entrega", [](QSqlQueryModel *m) { return Q::leCidades2(TabelasCep::cepbr(), m); });
    add("leCidades2", "log_localidade", [](QSqlQueryModel *m) { return Q::leCidades2(m); });
    add("leCidades2V2", "cepbr_cidade", [](QSqlQueryModel *m) { return Q::leCidades2V2(m); });
    add("leCidades2V2Rua", "entrega_ruas", [](QSqlQueryModel *m) { return Q::leCidades2V2Rua(m); });
    add("lerRuasBairro", "log_logradouro",
        [](QSqlQueryModel *m) { return Q::lerRuasBairro(QStringLiteral("a"), QString(), 1, m); });
    add("LerUltimosPedidos", "pedido", [](QSqlQueryModel *m) { return Q::LerUltimosPedidos(1, m); });
    add("LerDetalhesFila", "pedido_detalhe", [](QSqlQueryModel *m) { return Q::LerDetalhesFila(2, m); });
    add("LerMoxaro", "moxaro", [](QSqlQueryModel *m) { return Q::LerMoxaro(m); });
    add("lerFormaPagtobyId", "formapagto", [](QSqlQueryModel *m) { return Q::lerFormaPagtobyId(1, m); });
    add("LerItensVendidos", "pedido_detalhe", [](QSqlQueryModel *m) { return Q::LerItensVendidos(0, 2000000000, QString(), m); });
    add("LerDetalhes", "pedido_detalhe", [](QSqlQueryModel *m) { return Q::LerDetalhes(1, m); });
    add("LerDetalhesComanda", "pedido_detalhe", [](QSqlQueryModel *m) { return Q::LerDetalhesComanda(1, 0, m); });
    add("LerConsignados", "pedido", [](QSqlQueryModel *m) { return Q::LerConsignados(0, m); });
    add("LerConsignados, um cliente", "pedido", [](QSqlQueryModel *m) { return Q::LerConsignados(1, m); });
    add("LerItemMenu", "menu", [](QSqlQueryModel *m) { return Q::LerItemMenu(nullptr, m, 1); });
    add("LerMenu", "menu", [](QSqlQueryModel *m) { return Q::LerMenu(m, 31); });
    add("LerTamanho", "tamanho", [](QSqlQueryModel *m) { return Q::LerTamanho(m); });
    add("lerPromocao", "promocao", [](QSqlQueryModel *m) { return Q::lerPromocao(m); });
    add("readHappyHour", "promocao", [](QSqlQueryModel *m) { return Q::readHappyHour(m); });
    add("LerFaturamento", "formapagto", [](QSqlQueryModel *m) { return Q::LerFaturamento(0, 2000000000, m); });
    add("LerFaturamentoByCartao", "formapagto",
        [](QSqlQueryModel *m) { return Q::LerFaturamentoByCartao(0, 2000000000, m); });
    add("LerEstoque", "estoque",
        [](QSqlQueryModel *m) { return Q::LerEstoque(nullptr, m, QString(), QString(), QString(), 10); });
    // The customer search: -1 is a failure, 1 "nobody of that name".
    add("ProcuraCliente", "cliente", [](QSqlQueryModel *m) { return Q::ProcuraCliente(QStringLiteral("x"), m) >= 0; });
    // One customer, the customer of an order: 1 "no such customer" is no failure.
    add("LerDadosCliente", "cliente", [](QSqlQueryModel *m) { return Q::LerDadosCliente(1, m) >= 0; });
    // This one reports failure as 0, unlike LerDadosCliente just above, where 0 or more means that
    // the statement ran. The comparison has to follow the convention of the reader it wraps.
    add("LerCliente", "pedido", [](QSqlQueryModel *m) { return Q::LerCliente(nullptr, 1, m) != 0; });
    add("LerPedidos", "pedido", [](QSqlQueryModel *m) {
        return Q::LerPedidos(0xffff, QString(), QString(), QString(), QString(), 0xffff, 0, 2000000000, m, false)
            .has_value();
    });
    // Two functions share this name. The one in Utility fills a model and returns a bool; the one
    // in QueryUtility, further down, returns a number with -1 for a failure.
    add("checkPedidoMesa", "pedido", [](QSqlQueryModel *m) { return Utility::checkPedidoMesa(1, m); });
    // A shop code: 0 is "free", CodeUnread a failure.
    add("checkID", "preco", [](QSqlQueryModel *) { return Q::checkID(QStringLiteral("101")) != Q::CodeUnread; });
    // A customer's voucher and block: 0 is "none", -1 a failure.
    add("lerVoucherbyId", "voucher", [](QSqlQueryModel *) {
        // Needed just as the place for the amount. The test looks at the return value, because an
        // amount of zero could not tell "no voucher" from "not read".
        Money valor;
        return Q::lerVoucherbyId(1, &valor) >= 0;
    });
    add("lerBloqueadobyId", "bloqueados", [](QSqlQueryModel *) { return Q::lerBloqueadobyId(1) >= 0; });
    // A table's occupation and its order: 0 is "none", -1 a failure.
    add("checkMesa", "mesa", [](QSqlQueryModel *) { return Q::checkMesa(1) >= 0; });
    add("checkPedidoMesa, the order", "pedido", [](QSqlQueryModel *) { return Q::checkPedidoMesa(1) >= 0; });
    add("ImpressorasCadastradas", "impressoras", [](QSqlQueryModel *m) { return Q::ImpressorasCadastradas(nullptr, m); });
    add("LerUsers", "usuario", [](QSqlQueryModel *m) { return Q::LerUsers(127, m, 1) != 0; });
    // The workstation's SAT settings and an order's coupons: 0 is "none".
    add("LerConfigSat", "sat_config", [](QSqlQueryModel *m) { return Q::LerConfigSat(nullptr, kHost, m) >= 0; });
    add("LerVendaSAT", "sat_venda", [](QSqlQueryModel *m) { return Q::LerVendaSAT(nullptr, 1, m, 0) >= 0; });
    // The sums of a shift, of a table's earlier payments and of instalments:
    // nothing (not R$ 0,00) when they could not be read; -1 for the count.
    add("TotalRetirada", "retirada", [](QSqlQueryModel *) { return Q::TotalRetirada(1, 0, 3).has_value(); });
    add("TotalPagto", "pagtoentregador", [](QSqlQueryModel *) { return Q::TotalPagto(1, 0).has_value(); });
    add("LerVouchers", "pedido", [](QSqlQueryModel *) { return Q::LerVouchers(1, 0).has_value(); });
    add("LerAberturaCaixa", "caixa", [](QSqlQueryModel *) { return Q::LerAberturaCaixa(1).has_value(); });
    add("lerPagtoAntecip", "formapagto", [](QSqlQueryModel *) { return Q::lerPagtoAntecip(1).has_value(); });
    add("contarPagtosAntecip", "formapagto", [](QSqlQueryModel *) { return Q::contarPagtosAntecip(1) >= 0; });
    add("LeSomaParcelasbyID", "parcelamento", [](QSqlQueryModel *) { return Q::LeSomaParcelasbyID(1, 0).has_value(); });
    add("LeSomaParcelasAtrasobyID", "parcelamento",
        [](QSqlQueryModel *) { return Q::LeSomaParcelasAtrasobyID(1).has_value(); });
    add("LerSomaParcelasAtraso", "parcelamento", [](QSqlQueryModel *) { return Q::LerSomaParcelasAtraso().has_value(); });
    add("LerSomaParcelasAberto", "parcelamento", [](QSqlQueryModel *) { return Q::LerSomaParcelasAberto().has_value(); });
    add("LerSomaParcelas", "parcelamento", [](QSqlQueryModel *) { return Q::LerSomaParcelas(1).has_value(); });
}

void TestRefusals::failedReadIsAFailure()
{
    QFETCH(QString, table);
    QFETCH(Reader, read);
    {
        // The first run, with the table in place, proves that the statement itself is valid, so
        // the failure below has to come from the hidden table. It has a model of its own, because
        // rows left in a shared one would spoil the count of 0.
        QSqlQueryModel model;
        QVERIFY(read(&model));
    }
    HideTable hidden(table);
    // Stops the test when the table could not be renamed away. The table has to be back once
    // hidden goes out of scope, since later rows read some of the same tables.
    QVERIFY(hidden.ok());
    QSqlQueryModel model;
    QVERIFY(!read(&model));
    QCOMPARE(model.rowCount(), 0);
}

void TestRefusals::failedSearchIsNoMissingCustomer()
{
    // The search that could not run says so, not "Cliente não cadastrado!";
    // a search that ran and found nobody still says that.
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone) values (1, 'MARIA', '1111')")));
    MessageRecorder messages;
    ProcurarCliente p(nullptr, 0, 0);
    auto *texto = child<QLineEdit>(&p, "lineEdit_procurarcliente");
    // Typed in lower case while the stored name is MARIA: the match does not depend on case.
    texto->setText(QStringLiteral("maria"));
    QMetaObject::invokeMethod(&p, "on_pushButton_procurarcliente_clicked");
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(p.findChild<QListView *>(QStringLiteral("listView_procurarcliente"))->model()->rowCount(), 1);
    {
        // Hidden for this one click. The search for joana further down needs the table back, so
        // that finding nobody is a real answer.
        HideTable hidden(QStringLiteral("cliente"));
        QVERIFY(hidden.ok());
        QMetaObject::invokeMethod(&p, "on_pushButton_procurarcliente_clicked");
    }
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na leitura dos clientes!")});
    // What it showed stays.
    QCOMPARE(p.findChild<QListView *>(QStringLiteral("listView_procurarcliente"))->model()->rowCount(), 1);
    messages.clear();
    texto->setText(QStringLiteral("joana"));
    QMetaObject::invokeMethod(&p, "on_pushButton_procurarcliente_clicked");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Cliente não cadastrado!")});
}

void TestRefusals::unreadBlockIsNoFreeCustomer()
{
    // A customer whose block could not be read is not picked to be blocked
    // (nor served) as if free: the operator is told, nothing is written.
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone) values (1, 'MARIA', '1111')")));
    MessageRecorder messages;
    BloqueioClientes tela(nullptr);
    tela.SetValues(nullptr, QString());
    child<QLineEdit>(&tela, "lineEdit_procura")->setText(QStringLiteral("maria"));
    QMetaObject::invokeMethod(&tela, "on_pushButton_buscar_clicked");
    QAbstractItemModel *lista = child<QTableView>(&tela, "tableView_usuarios")->model();
    QCOMPARE(lista->rowCount(), 1);
    auto *bloquear = child<QPushButton>(&tela, "pushButton_bloquear");
    {
        // The customer table stays readable, so the failure falls on the block check that the
        // double click makes.
        HideTable hidden(QStringLiteral("bloqueados"));
        QVERIFY(hidden.ok());
        QMetaObject::invokeMethod(&tela, "on_tableView_usuarios_doubleClicked", Q_ARG(QModelIndex, lista->index(0, 1)));
    }
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na leitura dos bloqueios do cliente!")});
    QVERIFY(!bloquear->isEnabled());
    // Read, the same customer is picked.
    messages.clear();
    QMetaObject::invokeMethod(&tela, "on_tableView_usuarios_doubleClicked", Q_ARG(QModelIndex, lista->index(0, 1)));
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    QVERIFY(bloquear->isEnabled());
    // Picking a customer enables the button and writes nothing; the button itself is not pressed
    // in this test.
    QCOMPARE(count(QStringLiteral("select count(*) from bloqueados")), 0);
}

void TestRefusals::failedReadOnTheScreen_data()
{
    // A screen opened while the table it lists cannot be read: it says so,
    // and lists nothing as if it were all there is.
    QTest::addColumn<QString>("table");
    // Each entry builds its screen afresh, puts what it shows into shown as the first string, and
    // destroys the screen on returning. That lets failedReadOnTheScreen open it twice, with and
    // without the table, and judge the two strings.
    QTest::addColumn<Screen>("open");
    QTest::addColumn<QString>("message");
    QTest::newRow("order history") << QStringLiteral("pedido") << Screen([](QStringList *shown) {
        Historico h;
        h.setValue(1);
        *shown << QString::number(child<QTableView>(&h, "tableView_pedidos")->model()->rowCount());
    }) << QStringLiteral("Erro na leitura dos pedidos do cliente!");
    QTest::newRow("orders of the searched customer") << QStringLiteral("pedido") << Screen([](QStringList *shown) {
        ProcurarCliente p(nullptr, 1, 0);
        // No "0,00" for orders that could not be read.
        *shown << child<QLabel>(&p, "label_totalpedidos")->text();
    }) << QStringLiteral("Erro na leitura dos pedidos do cliente!");
    QTest::newRow("customers of the voucher screen") << QStringLiteral("cliente") << Screen([](QStringList *shown) {
        const int papel = user_tipo;
        // This screen is opened as Admin, while the other rows run as Caixa. The guard puts the
        // role back on leaving, and because it is declared before the screen it acts after the
        // screen has been destroyed.
        auto volta = qScopeGuard([papel] { user_tipo = papel; });
        user_tipo = Role::Admin;
        Voucher v;
        v.SetValues(nullptr, QStringLiteral("maria"));
        *shown << QString::number(child<QTableView>(&v, "tableView_usuarios")->model()->rowCount());
    }) << QStringLiteral("Erro na leitura dos clientes");
    QTest::newRow("menu list") << QStringLiteral("menu") << Screen([](QStringList *shown) {
        Menu m;
        m.SetValues(nullptr);
        *shown << QString::number(child<QTableWidget>(&m, "tableWidget_menu")->rowCount());
    }) << QStringLiteral("Erro na leitura dos grupos do cardápio!");
}

void TestRefusals::failedReadOnTheScreen()
{
    QFETCH(QString, table);
    QFETCH(Screen, open);
    QFETCH(QString, message);
    // One customer, one order of 25 an hour old and one menu group, so that each screen of the
    // data table has something to show while its table is in place.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone) values (1, 'MARIA', '1111');\n"
        "insert into pedido (id_pedido, id_cliente, total, horario, status) values (1, 1, 25, %1, 1);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1, 'Pizzas', 1, 2, 1, 0)")
                          .arg(Clock::epoch() - 3600)));
    MessageRecorder messages;
    QStringList seen;
    open(&seen);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    // value(0) gives an empty string when the screen reported nothing, so such a screen fails here
    // instead of reading past the list. Without this check a screen that shows 0 in both cases
    // would pass the test.
    QVERIFY(seen.value(0) != QLatin1String("0") && !seen.value(0).isEmpty());
    // Stays in force to the end of the test, across the second opening.
    HideTable hidden(table);
    QVERIFY(hidden.ok());
    QStringList shown;
    open(&shown);
    QVERIFY2(messages.sawText(message), qPrintable(messages.texts().join('|')));
    QVERIFY2(shown.value(0) == QLatin1String("0") || shown.value(0).isEmpty(), qPrintable(shown.join('|')));
}

// Creates the QApplication that the widgets need. The .moc include after it is required because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestRefusals)
#include "tst_refusals.moc"
