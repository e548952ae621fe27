// Suppliers and courier fund transfers on the private MariaDB: the customer
// search, one supplier row per customer, a save with no customer chosen and
// a refused save; money handed to and returned by a courier and its balance
// for the business day.
#include "app/clock.h"
#include "app/globals.h"
#include "finance/fornecedor.h"
#include "finance/transferenciarecursos.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace TestHelpers;

namespace {
// Two hours after the 18:00 opening that initTestCase gives the shop, so "now" and the start of
// the business day fall on the same date.
const QDateTime kNow(QDate(2022, 5, 10), QTime(20, 0));

// Finds the row by the name in column 1, so a test does not depend on the order in which the
// search lists the customers.
QModelIndex linhaDe(QTableView *view, const QString &nome)
{
    return rowWith(view, 1, nome);
}

void procurar(Fornecedor &d, const QString &texto)
{
    child<QLineEdit>(&d, "lineEdit_procura")->setText(texto);
    child<QPushButton>(&d, "pushButton_procurar")->click();
}

void escolher(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    // setCurrentIndex alone never emits activated, which Qt keeps for a choice made by the user.
    // Without this line a slot connected to activated would not run and the dialog would not
    // notice the choice.
    emit combo->activated(index);
}
} // namespace

class TestFornecedor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test takes the rows of search() from the slot with the same name plus _data. The two
    // names must change together, or QFETCH finds no columns.
    void search_data();
    void search();
    void supplierRowIsKeptOnePerCustomer();
    void saveNeedsACustomer();
    void refusedSaveKeepsFields();

    void transfers();
    void transferRefusals_data();
    void transferRefusals();
    void transfersOfTheBusinessDayOnly();
    void closeButton();

private:
    // Opened once and shared by the tests. init() empties only fornecedor and transferencia, so
    // the users, customers and shop inserted at the start must stay as they are.
    TestDatabase m_db;
};

void TestFornecedor::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Three users have tipo 16, but number 10 has ativo 0, so transfers() expects only 9 and 11
    // among the couriers. The shop's hora_abertura is the limit that
    // transfersOfTheBusinessDayOnly() checks to the second.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values (7,'caixa','JOANA CAIXA',4,1),"
        " (9,'moto','CARLOS MOTO',16,1),(10,'moto2','ANA MOTO',16,0),(11,'moto3','BETO MOTO',16,1);\n"
        "insert into cliente (id_cliente, nome, fone, celular, email) values"
        " (1,'Distribuidora Sul','3333-1000','99111-2222','sul@x.com'),(2,'Maria Souza','3333-2000','98888-7777',''),"
        " (3,'Padaria Norte','4444-1000','97777-1111','');\n"
        // The new database's own shop record gives way to the fixture's.
        "delete from loja;\n"
        "insert into loja (nome, hora_abertura) values ('Pizzaria', '18:00')")));
}

void TestFornecedor::init()
{
    // Both tables start empty because the tests count rows from zero. The clock and the user are
    // globals, so they are set again for each test; user 7 is the id_caixa that transfers()
    // expects in the stored rows.
    QVERIFY(m_db.clear({QStringLiteral("fornecedor"), QStringLiteral("transferencia")}));
    Clock::set(kNow);
    user_id = 7;
    user_tipo = Role::Caixa;
}

void TestFornecedor::search_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("everyone") << QString()
                              << QStringList{QStringLiteral("Distribuidora Sul"), QStringLiteral("Maria Souza"),
                                             QStringLiteral("Padaria Norte")};
    // The two letters occur in the middle of Distribuidora, Maria and Padaria, so a search that
    // matched only the beginning of the name would find nothing here.
    QTest::newRow("inside the name") << QStringLiteral("ri")
                                     << QStringList{QStringLiteral("Distribuidora Sul"), QStringLiteral("Maria Souza"),
                                                    QStringLiteral("Padaria Norte")};
    // Distribuidora Sul has 3333-1000 and Maria Souza 3333-2000; the digit after the hyphen is
    // what separates them.
    QTest::newRow("telephone") << QStringLiteral("3333-2") << QStringList{QStringLiteral("Maria Souza")};
    QTest::newRow("mobile") << QStringLiteral("97777") << QStringList{QStringLiteral("Padaria Norte")};
    // Put into the SQL as it stands, this text would close the string and make the condition true
    // for each customer. An empty result shows that it was compared as plain text.
    QTest::newRow("a quote is only text") << QStringLiteral("' or '1'='1") << QStringList{};
}

void TestFornecedor::search()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    Fornecedor d;
    d.setValues(nullptr);
    procurar(d, texto);
    QTableView *view = child<QTableView>(&d, "tableView_clientes");
    QStringList achados = modelColumn(*view->model(), 1);
    // The expected names are written in alphabetical order, so the result is sorted first and the
    // test demands no order from the list itself.
    achados.sort();
    QCOMPARE(achados, nomes);
    QVERIFY(view->isColumnHidden(0));
    QCOMPARE(view->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("CNPJ"));
}

void TestFornecedor::supplierRowIsKeptOnePerCustomer()
{
    MessageRecorder messages;
    Fornecedor d;
    d.setValues(nullptr);
    procurar(d, QStringLiteral("Sul"));
    QTableView *view = child<QTableView>(&d, "tableView_clientes");
    // The slot is called by name with the row's index, which takes the place of a mouse click.
    // Dialog and test live in the same thread, so it has finished when the call returns.
    QMetaObject::invokeMethod(&d, "on_tableView_clientes_clicked",
                              Q_ARG(QModelIndex, linhaDe(view, QStringLiteral("Distribuidora Sul"))));
    QCOMPARE(child<QLabel>(&d, "label_nome")->text(), QStringLiteral("Distribuidora Sul"));
    QCOMPARE(d.clienteEscolhido(), 1);
    child<QLineEdit>(&d, "lineEdit_cnpj")->setText(QStringLiteral("12.345.678/0001-90"));
    child<QLineEdit>(&d, "lineEdit_inscr_est")->setText(QStringLiteral("ISENTO"));
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(messages.count(), 0);
    // A successful save puts the form back to its start: 0 stands for no customer chosen, and the
    // label shows its placeholder again.
    QCOMPARE(d.clienteEscolhido(), 0);
    QCOMPARE(child<QLabel>(&d, "label_nome")->text(), QStringLiteral("[nome]"));
    QVERIFY(child<QLineEdit>(&d, "lineEdit_cnpj")->text().isEmpty());
    // The list shows the stored fields.
    QCOMPARE(view->model()->index(linhaDe(view, QStringLiteral("Distribuidora Sul")).row(), 5).data().toString(),
             QStringLiteral("12.345.678/0001-90"));

    // Chosen again: the fields come back; emptied and saved, the row stays.
    QMetaObject::invokeMethod(&d, "on_tableView_clientes_clicked",
                              Q_ARG(QModelIndex, linhaDe(view, QStringLiteral("Distribuidora Sul"))));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_inscr_est")->text(), QStringLiteral("ISENTO"));
    child<QLineEdit>(&d, "lineEdit_cnpj")->clear();
    child<QLineEdit>(&d, "lineEdit_inscr_est")->clear();
    child<QPushButton>(&d, "pushButton")->click();
    // The first save inserted the row and this one, with both fields empty, had to update it. A
    // second insert would give 2, and treating empty fields as a deletion would give 0.
    QCOMPARE(count(QStringLiteral("select count(*) from fornecedor")), 1);
    // QString() compares equal to an empty text, so the check accepts an empty string as well as
    // NULL in the column.
    QCOMPARE(scalar(QStringLiteral("select cnpj from fornecedor where id_cliente=1")).toString(), QString());
}

void TestFornecedor::saveNeedsACustomer()
{
    MessageRecorder messages;
    Fornecedor d;
    d.setValues(nullptr);
    child<QLineEdit>(&d, "lineEdit_cnpj")->setText(QStringLiteral("1"));
    child<QPushButton>(&d, "pushButton")->click();
    // The save stops before the database: one message, no row, and the typed CNPJ still in its
    // field for when a customer has been chosen.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Selecione um cliente na lista!")});
    QCOMPARE(count(QStringLiteral("select count(*) from fornecedor")), 0);
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_cnpj")->text(), QStringLiteral("1"));
}

void TestFornecedor::refusedSaveKeepsFields()
{
    MessageRecorder messages;
    Fornecedor d;
    d.setValues(nullptr);
    procurar(d, QString());
    QMetaObject::invokeMethod(&d, "on_tableView_clientes_clicked",
                              Q_ARG(QModelIndex, linhaDe(child<QTableView>(&d, "tableView_clientes"),
                                                         QStringLiteral("Padaria Norte"))));
    // Must stand before the click on save. Customer 3 has no supplier row after init(), so the
    // save has to insert, which is the kind of write refused here.
    RefuseWrites refuse(QStringLiteral("fornecedor"), RefuseWrites::Insert);
    QVERIFY(refuse.ok());
    child<QLineEdit>(&d, "lineEdit_cnpj")->setText(QStringLiteral("99"));
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_cnpj")->text(), QStringLiteral("99"));
    // Unlike a successful save, a refused one keeps the chosen customer and the typed text, so the
    // user can simply save again.
    QCOMPARE(d.clienteEscolhido(), 3);
}

void TestFornecedor::transfers()
{
    MessageRecorder messages;
    TransferenciaRecursos d;
    auto *entregador = child<QComboBox>(&d, "comboBox_entregador");
    auto *operacao = child<QComboBox>(&d, "comboBox_operacao");
    QStringList nomes;
    for (int i = 0; i < entregador->count(); ++i)
        nomes << entregador->itemText(i);
    // Entry 0 is a heading and no courier. Carlos (9) comes before Beto (11), so the names are not
    // in alphabetical order, and the inactive Ana (10) is missing.
    QCOMPARE(nomes, (QStringList{QStringLiteral("Entregadores"), QStringLiteral("CARLOS MOTO"),
                                 QStringLiteral("BETO MOTO")}));
    // The item's data carries the user's id, which the stored row must show as id_entrega.
    QCOMPARE(entregador->itemData(1).toInt(), 9);
    QCOMPARE(operacao->count(), 3);

    escolher(entregador, 1);
    // Operation 2 turns the typed amount negative: 20 is stored as -20. Operation 1 below keeps it
    // positive, so the balance becomes -20 + 50.25 = 30.25.
    escolher(operacao, 2);
    child<QLineEdit>(&d, "lineEdit")->setText(QStringLiteral("20"));
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(child<QLabel>(&d, "label_saldo")->text(), QStringLiteral("-20,00"));
    escolher(operacao, 1);
    // Either way of writing an amount.
    child<QLineEdit>(&d, "lineEdit")->setText(QStringLiteral("50,25"));
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(child<QLabel>(&d, "label_saldo")->text(), QStringLiteral("30,25"));
    // The label writes the balance with a decimal comma, while toPlain() uses a point.
    QCOMPARE(d.saldo().toPlain(), QStringLiteral("30.25"));
    QCOMPARE(messages.count(), 0);
    QSqlQuery q(QStringLiteral("select id_caixa, id_entrega, valor, horario from transferencia order by id_transf"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 7);
    QCOMPARE(q.value(1).toInt(), 9);
    QCOMPARE(q.value(2).toDouble(), -20.0);
    // The time is stored as seconds since the epoch and comes from Clock. An exact comparison
    // works only because init() fixed the clock at kNow.
    QCOMPARE(q.value(3).toLongLong(), kNow.toSecsSinceEpoch());
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toDouble(), 50.25);
    // This pointer is used again after switching to another courier and back, so the dialog must
    // refill the same model and not replace it in between.
    QAbstractItemModel *lista = child<QTableView>(&d, "tableView_detalhe")->model();
    QCOMPARE(lista->rowCount(), 2);

    // Another courier: its own balance; "Entregadores" empties the list.
    escolher(entregador, 2);
    QCOMPARE(child<QLabel>(&d, "label_saldo")->text(), QStringLiteral("0,00"));
    escolher(entregador, 1);
    QCOMPARE(lista->rowCount(), 2);
    escolher(entregador, 0);
    QCOMPARE(child<QTableView>(&d, "tableView_detalhe")->model()->rowCount(), 0);
}

void TestFornecedor::transferRefusals_data()
{
    QTest::addColumn<int>("entregador");
    QTest::addColumn<int>("operacao");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    // Index 0 of either box means nothing chosen. Both cases share one message, and the amount 10
    // is valid so that only the missing choice can be the cause.
    QTest::newRow("no operation") << 1 << 0 << QStringLiteral("10") << QStringLiteral("Selecione operação e/ou entregador!");
    QTest::newRow("no courier") << 0 << 1 << QStringLiteral("10") << QStringLiteral("Selecione operação e/ou entregador!");
    // The reason follows the request to mend the amount.
    QTest::newRow("not an amount") << 1 << 1 << QStringLiteral("12x")
                                   << QStringLiteral("Corrija valor digitado!\n\"12x\" não é um valor. Digite o valor "
                                                     "como em 1.500,00 ou 12,50.");
    QTest::newRow("empty amount") << 1 << 1 << QString()
                                  << QStringLiteral("Corrija valor digitado!\nNenhum valor digitado.");
    // 12.50 might mean twelve and a half or a badly grouped 1250, so it is refused and not
    // guessed.
    QTest::newRow("point before the centavos")
        << 1 << 1 << QStringLiteral("12.50")
        << QStringLiteral("Corrija valor digitado!\n\"12.50\" é ambíguo: use a vírgula para os centavos (12,50) e o "
                          "ponto só para os milhares (1.500).");
}

void TestFornecedor::transferRefusals()
{
    QFETCH(int, entregador);
    QFETCH(int, operacao);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    MessageRecorder messages;
    TransferenciaRecursos d;
    escolher(child<QComboBox>(&d, "comboBox_entregador"), entregador);
    escolher(child<QComboBox>(&d, "comboBox_operacao"), operacao);
    child<QLineEdit>(&d, "lineEdit")->setText(valor);
    child<QPushButton>(&d, "pushButton")->click();
    // Compares the whole list of messages, so a second box after the first would also fail the
    // test.
    QCOMPARE(messages.texts(), QStringList{mensagem});
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Transferência")});
    QCOMPARE(count(QStringLiteral("select count(*) from transferencia")), 0);
}

void TestFornecedor::transfersOfTheBusinessDayOnly()
{
    // The opening second itself belongs to the business day: the 5 stored one second earlier is
    // left out and the 7 stored exactly at 18:00 counts. The 100 was entered by cashier 8, not by
    // the current user 7, so the balance is 7.00 and not 107.00.
    const qint64 abertura = QDateTime(kNow.date(), QTime(18, 0)).toSecsSinceEpoch();
    QVERIFY(run(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, horario) values"
                               " (7, 9, 5, %1), (7, 9, 7, %2), (8, 9, 100, %2)")
                    .arg(abertura - 1)
                    .arg(abertura)));
    TransferenciaRecursos d;
    escolher(child<QComboBox>(&d, "comboBox_entregador"), 1);
    QCOMPARE(d.saldo().toPlain(), QStringLiteral("7.00"));
}

void TestFornecedor::closeButton()
{
    TransferenciaRecursos d;
    // The dialog must be visible first; otherwise the last check would hold even if the button did
    // nothing.
    d.show();
    QCOMPARE(child<QPushButton>(&d, "pushButton_2")->shortcut(), QKeySequence(QStringLiteral("Enter")));
    child<QPushButton>(&d, "pushButton_2")->click();
    QVERIFY(!d.isVisible());
}

QTEST_MAIN(TestFornecedor)
#include "tst_fornecedor.moc"
