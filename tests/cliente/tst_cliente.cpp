// The customer dialog on the private MariaDB, with a fake distance service on
// 127.0.0.1: customers saved with several addresses and found again, the
// checks of a save, a refused address leaving nothing behind, the delivery
// fee of each fee mode, distances measured and kept, condominium addresses,
// address deletion, the map link, the entry buttons, and the screens that
// open the dialog (the payment dialog's F1 and the production cart).
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "checkout/fechamentoconta.h"
#include "customers/cliente.h"
#include "customers/inputphone.h"
#include "delivery/cadastrarnovarua.h"
#include "online/serviceapi.h"
#include "orders/confeccao.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"
#include "widgets/keypad.h"
#include "widgets/lerstring.h"
#include "widgets/password.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::count;
using TestHelpers::json;
using TestHelpers::modelColumn;
using TestHelpers::scalar;
using TestHelpers::setText;
using TestHelpers::typeFresh;

namespace {
// The slash and the space make the encoding visible: streetMeasuredOnline expects this key in the
// request path as Chave%2FMapas%207.
const QString kMapsKey = QStringLiteral("Chave/Mapas 7");

// Reply of the distance service for one route of m metres. The address is pasted into the JSON
// without escaping, so a caller must not pass quotes or backslashes. The dialog stores kilometres:
// 3500 here ends up as 3.5.
FakeHttpServer::Reply metros(int m, const QByteArray &destino = "Rua X")
{
    return json(R"({"status":"OK","destination_addresses":[")" + destino
                + R"("],"rows":[{"elements":[{"status":"OK","distance":{"value":)" + QByteArray::number(m) + "}}]}]}");
}

// Runs the dialog's poll at once instead of waiting for it. The slot is called by name and, being
// in the same thread, has finished when this returns. A failed QVERIFY in a helper marks the test
// as failed but leaves just the helper, so the caller still runs on.
void tick(Cliente *d)
{
    QVERIFY(QMetaObject::invokeMethod(d, "SearchData"));
}

QTableView *view(Cliente *d, const char *name)
{
    return child<QTableView>(d, name);
}

// Does what a mouse click on a row would do. Emitting clicked alone changes no selection, so the
// row is selected first for code that reads the selection model. The table needs a column 2 and
// the row must exist.
void clickRow(QTableView *v, int row)
{
    const QModelIndex index = v->model()->index(row, 2);
    QVERIFY(index.isValid());
    v->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit v->clicked(index);
}

// Gives -1 when no row matches, as an invalid index has row -1; pickStreet tests for that before
// it clicks.
int rowOf(QTableView *v, int col, const QString &text)
{
    return TestHelpers::rowWith(v, col, text).row();
}

// Types a street, lets the poll search, and picks the listed street.
void pickStreet(Cliente *d, const QString &rua, const QString &nomeNaLista, const QString &bairro = QString())
{
    // The neighbourhood is written even when the caller gives none, so a filter left by an earlier
    // search cannot hide the street.
    setText(d, "lineEdit_bairro", bairro);
    setText(d, "lineEdit_rua", rua);
    tick(d);
    QTableView *ruas = view(d, "tableView_enderecos");
    // Column 2 of the street list holds the full name, type included: searching AUGUSTA lists RUA
    // AUGUSTA.
    const int r = rowOf(ruas, 2, nomeNaLista);
    QVERIFY2(r >= 0, qPrintable(nomeNaLista));
    clickRow(ruas, r);
}

// Fills the three fields a save checks first. A caller that gives no fone empties that field, so
// the number under test is the one in celular.
void fillCustomer(Cliente *d, const QString &nome, const QString &celular, const QString &fone = QString())
{
    setText(d, "lineEdit_nome", nome);
    setText(d, "lineEdit_celular", celular);
    setText(d, "lineEdit_fone", fone);
}

// The fee as the operator reads it. The label shows [R$] while there is no fee and "não lida" when
// a part of it could not be read; tests of the bare amount use taxaAtual.
QString fee(Cliente *d)
{
    return child<QLabel>(d, "label_taxaentrega")->text();
}
} // namespace

// Receives the links the dialog hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // In order of arrival, so a test can check that one click opened one link.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by name with the URL as argument, so it has to stay a slot with
    // this signature.
    void abrir(const QUrl &url) { urls << url; }
};

// Qt Test runs the private slots in the order they are declared, with init and cleanup around
// every data row. The rows share one database, one fake server and the program's globals; whatever
// init does not reset has to be put back by the test that changed it.
class TestCliente : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void customerWithTwoAddresses();
    void saveRefusals_data();
    void saveRefusals();
    void refusedAddressLeavesNothing();
    void updateKeepsTheStoredAddress();
    void clothingShopDocuments_data();
    void clothingShopDocuments();

    void feeByNeighbourhood();
    void feeByDistance_data();
    void feeByDistance();
    void feeSettingsReadToTheCentavo();
    void streetMeasuredOnline();
    void refusedLookupGivesNoFee();
    void refusedLookupKeepsAStreetUnmeasured();
    void storedAddressMeasuredAndKept();
    void coordinatesGiveTheAddress();
    void streetSearchByPostcode();
    void streetListIsTheCitysFirstRows_data();
    void streetListIsTheCitysFirstRows();
    void streetSearchSaysWhatIsMissing_data();
    void streetSearchSaysWhatIsMissing();
    void distanceTypedByHand();
    void unreadFeeIsNoFee_data();
    void unreadFeeIsNoFee();
    void unreadDeliveryAreaChoosesNoAddress();

    void condominiumAddress();
    void plainStreetDropsTheCondominium();

    void deleteAddresses();
    void refusedDeleteKeepsAll();
    void blockedCustomerCannotBeChosen();
    void mapLinkIsEncoded();

    void telephoneKeypad();
    void voucherAndOnlineButtons();
    void newStreetButton();
    void birthdayCalendar();
    void inputPhone();

    void paymentDialogF1();
    void productionCartTelephone();

private:
    // Replaces the shop's row, with chave as its maps key; an empty chave means a shop without a
    // key. Call it before the dialog is built.
    void seedLoja(const QString &chave);
    // A shop in distance mode with a Google Maps key that the service refuses.
    void refuseEveryLookup();
    // One database for the whole run. init empties the tables the tests write to, but not the
    // postal tables filled by initTestCase.
    TestDatabase m_db;
    // Holds the settings file and is deleted with the test object.
    QTemporaryDir m_dir;
    // Stands in for the distance service. init drops its recorded requests, so the counts in a
    // test begin at zero.
    FakeHttpServer m_server;
};

void TestCliente::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the settings at a file in the temporary directory. This comes before the setValue
    // calls below, so that they write there.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    // The /prj part turns up again as the start of the request path checked in
    // streetMeasuredOnline.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    // A lookup that gets no answer gives up after half a second, so it cannot hold up the run for
    // long.
    ServiceApi::setTimeoutMs(500);
    // Postal data shared by all tests: streets 500 and 501 lie in CENTRO (10), 502 in MOOCA (11)
    // and 503 in LAPA (12). init does not clear these tables, so a test that adds rows here must
    // delete them again.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values (100,'SAO PAULO','São Paulo','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
        "(10,'SP',100,'CENTRO'),(11,'SP',100,'MOOCA'),(12,'SP',100,'LAPA');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values "
        "(500,'SP',100,'AUGUSTA','RUA AUGUSTA',10,'01000000','RUA'),"
        "(501,'SP',100,'PAULISTA','AVENIDA PAULISTA',10,'01310000','AVENIDA'),"
        "(502,'SP',100,'DA MOOCA','RUA DA MOOCA',11,'03100000','RUA'),"
        "(503,'SP',100,'CLELIA','RUA CLELIA',12,'05040000','RUA')")));
}

void TestCliente::init()
{
    // Emptying these tables lets tests reuse the same ids, such as customers 44 and 45, and count
    // rows without filtering.
    QVERIFY(m_db.clear({QStringLiteral("cliente"), QStringLiteral("endereco"), QStringLiteral("entrega"),
                        QStringLiteral("entrega_ruas"), QStringLiteral("extracondo"), QStringLiteral("faixakm"),
                        QStringLiteral("config"), QStringLiteral("loja"), QStringLiteral("condominio"),
                        QStringLiteral("rua_condominio"), QStringLiteral("bloqueados"), QStringLiteral("voucher"),
                        QStringLiteral("pedido")}));
    // Fees by neighbourhood are 5.00 for CENTRO and 7.00 for MOOCA; LAPA has a price but is
    // switched off. For streets, valor is the distance in km: 2.2 for 500, 4.3 for 502, and -1
    // marks 501 as not measured. Street 503 has no row.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values "
        "(10,100,5,1),(11,100,7,1),(12,100,9,0);\n"
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo) values (500,2.2,1),(501,-1,1),(502,4.3,1)")));
    // Without a maps key. Tests that need lookups seed the shop again before they build the
    // dialog.
    seedLoja(QString());
    database_servername = QStringLiteral("localhost");
    // With 4 the fee comes from the neighbourhood; the distance tests set 0. Both have to be set
    // before the dialog is built.
    config = 4;
    tipoloja = 0;
    // Added for a building that is not a registered condominium: in feeByNeighbourhood, 5.00
    // becomes 8.00.
    taxaextra_condo = Money::fromCents(300);
    user_tipo = Role::Admin;
    ifood_alarme = false;
    m_server.clearRequests();
    // Removes the handler of the previous test before setting the default. A test that triggers a
    // lookup without preparing a reply gets an empty JSON object, which holds no distance.
    m_server.setHandler({});
    m_server.setDefaultReply(json("{}"));
}

// Runs after a failed test too. Both hooks are static, so one left installed would answer the
// messages or open the dialogs of the next test.
void TestCliente::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
    Confeccao::setEscolheCliente(nullptr);
}

// Puts the globals back to their neutral values, since they outlive the test object.
void TestCliente::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    config = 0;
    user_tipo = 0;
    taxaextra_condo = Money();
}

// Deletes before inserting, so there is one shop row however often a test calls it. The
// coordinates stay blank, which makes the lookups and the map link start from the written address:
// RUA DA LOJA 10 CENTRO SAO PAULO SP.
void TestCliente::seedLoja(const QString &chave)
{
    QVERIFY(m_db.exec(QStringLiteral("delete from loja")));
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into loja (nome, endereco, numero, bairro, cidade, estado, facebook, coord) values "
                             "('PIZZARIA', 'RUA DA LOJA', '10', 'CENTRO', 'SAO PAULO', 'SP', :chave, ' ')"));
    // The maps key is kept in the facebook column, encrypted with the installation's cipher.
    // Having no key is stored as it is, without encrypting it.
    q.bindValue(QStringLiteral(":chave"),
                chave.isEmpty() ? QStringLiteral("") : SimpleCrypt::installation().encryptToString(chave));
    QVERIFY(q.exec());
}

// ---- customers and their addresses ------------------------------------------------------

void TestCliente::customerWithTwoAddresses()
{
    MessageRecorder boxes;
    {
        // This dialog lives in its own block, so the searches further down start from new dialogs
        // and can know the customer only from the database.
        Cliente d(nullptr);
        QCOMPARE(d.windowTitle(), QStringLiteral("Cadastro de Cliente"));
        // An empty form has no fee yet, and shows none (it showed "R$ -1.00").
        tick(&d);
        QCOMPARE(fee(&d), QStringLiteral("[R$]"));
        // Typed loosely on purpose: the save turns the name to capitals and 11 98765-4321 into
        // (11)9.8765-4321, as the stored values below show.
        fillCustomer(&d, QStringLiteral("Maria Souza"), QStringLiteral("11 98765-4321"), QStringLiteral("3333-4444"));
        pickStreet(&d, QStringLiteral("AUGUSTA"), QStringLiteral("RUA AUGUSTA"));
        QCOMPARE(fee(&d), QStringLiteral("R$ 5,00"));
        setText(&d, "lineEdit_numero", QStringLiteral("100"));
        setText(&d, "lineEdit_numapto", QStringLiteral("12"));
        click(&d, "pushButton_gravar");
        // Inserting a customer shows no message; updating one says "Dados atualizados", as the
        // second save does.
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 1);
        QCOMPARE(scalar(QStringLiteral("select nome from cliente")).toString(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(scalar(QStringLiteral("select celular from cliente")).toString(), QStringLiteral("(11)9.8765-4321"));
        QCOMPARE(scalar(QStringLiteral("select fone from cliente")).toString(), QStringLiteral("3333-4444"));
        QVERIFY(scalar(QStringLiteral("select cadastro from cliente")).toLongLong() > 0);

        // A second address: a street of another neighbourhood.
        click(&d, "pushButton_endereco");
        // pushButton_endereco has started another address for the customer still in the form, so
        // the next save adds an address and no second customer.
        pickStreet(&d, QStringLiteral("MOOCA"), QStringLiteral("RUA DA MOOCA"));
        QCOMPARE(fee(&d), QStringLiteral("R$ 7,00"));
        setText(&d, "lineEdit_numero", QStringLiteral("20"));
        click(&d, "pushButton_gravar");
        // The customer row was updated (same data), the address is new.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados atualizados")});
    }
    // One customer row was left by the two saves, so the query needs no condition.
    const int id = scalar(QStringLiteral("select id_cliente from cliente")).toInt();
    QCOMPARE(count(QStringLiteral("select count(*) from endereco where id_cliente=%1").arg(id)), 2);
    // concat gives NULL as soon as one part is NULL, so the comparison also shows that the flat
    // missing from the second address was stored as empty text.
    QCOMPARE(TestHelpers::column(QStringLiteral("select concat(rua,'|',numero,'|',apto,'|',bairro,'|',cep,'|',cidade,'|',"
                                                "estado,'|',bai_nu_sequencial,'|',log_nu_sequencial) from endereco "
                                                "order by id_endereco")),
             (QStringList{QStringLiteral("RUA AUGUSTA|100|12|CENTRO|01000000|SAO PAULO|SP|10|500"),
                          QStringLiteral("RUA DA MOOCA|20||MOOCA|03100000|SAO PAULO|SP|11|502")}));

    // Found again by a piece of the telephone and by name, and chosen.
    const QStringList buscas{QStringLiteral("3333"), QStringLiteral("SOUZA MARIA")};
    // The telephone is matched by a part of it and the name by its words in any order: SOUZA MARIA
    // finds MARIA SOUZA.
    for (const QString &busca : buscas) {
        boxes.clear();
        Cliente d(nullptr);
        setText(&d, "lineEdit_buscacliente", busca);
        tick(&d);
        QCOMPARE(view(&d, "tableView_clientes")->model()->rowCount(), 1);
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_nome")->text(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_celular")->text(), QStringLiteral("(11)9.8765-4321"));
        QTableView *enderecos = view(&d, "tableView_endcadast");
        QCOMPARE(enderecos->model()->rowCount(), 2);
        // Two addresses: none chosen by itself.
        click(&d, "pushButton_fechar_2");
        // With two addresses the search fills in the customer but leaves the address open, so
        // there is no fee and the dialog refuses to confirm. A single address would be chosen
        // without a click, as the end of deleteAddresses shows.
        QCOMPARE(boxes.texts().last(), QStringLiteral("Taxa de Entrega não encontrada"));
        // The addresses are listed in the order they were saved, so row 1 is the one in MOOCA.
        clickRow(enderecos, 1);
        tick(&d);
        QCOMPARE(fee(&d), QStringLiteral("R$ 7,00"));
        click(&d, "pushButton_fechar_2");
        QCOMPARE(d.LerIDCliente(), id);
        // The highest id is the address saved last, the one clicked.
        QCOMPARE(d.LerIDEndereco(), scalar(QStringLiteral("select max(id_endereco) from endereco")).toInt());
        // The getters are read after the confirming click, as the screens that open the dialog
        // read them.
        QCOMPARE(d.lerTaxaEntrega(), Money::fromCents(700));
        QCOMPARE(d.LerRuaCliente(), QStringLiteral("RUA DA MOOCA"));
        QCOMPARE(d.LerNumCliente(), QStringLiteral("20"));
    }
}

// Each row spoils one thing in a form that would otherwise be saved, and names the single message
// expected for it. Eight digits pass, as in 9999-2222 elsewhere; 987-6543 has one too few.
void TestCliente::saveRefusals_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("celular");
    QTest::addColumn<QString>("fone");
    QTest::addColumn<bool>("rua");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("texto");
    QTest::newRow("no telephone") << "Ana" << "" << "" << true << "1" << "Favor preencher FONE ou CELULAR!!!";
    QTest::newRow("7 digits") << "Ana" << "987-6543" << "" << true << "1" << "Favor corrigir FONE/CELULAR!!!";
    QTest::newRow("12 digits") << "Ana" << "" << "(011) 98765-43210" << true << "1" << "Favor corrigir FONE/CELULAR!!!";
    QTest::newRow("no name") << "" << "98765-4321" << "" << true << "1" << "Favor completar NOME!!!";
    QTest::newRow("no street picked") << "Ana" << "98765-4321" << "" << false << "1" << "Favor selecionar rua!!!";
    QTest::newRow("no number") << "Ana" << "98765-4321" << "" << true << "" << "Favor completar endereço";
}

void TestCliente::saveRefusals()
{
    QFETCH(QString, nome);
    QFETCH(QString, celular);
    QFETCH(QString, fone);
    QFETCH(bool, rua);
    QFETCH(QString, numero);
    QFETCH(QString, texto);
    MessageRecorder boxes;
    Cliente d(nullptr);
    fillCustomer(&d, nome, celular, fone);
    // Without a pick the street's name is in the field but no listed street stands behind it, and
    // that has to be refused even though the text is right.
    if (rua)
        pickStreet(&d, QStringLiteral("AUGUSTA"), QStringLiteral("RUA AUGUSTA"));
    else
        setText(&d, "lineEdit_rua", QStringLiteral("RUA AUGUSTA"));
    setText(&d, "lineEdit_numero", numero);
    click(&d, "pushButton_gravar");
    // Exactly one message: a save stops at its first refusal and does not go on to the others.
    QCOMPARE(boxes.texts(), QStringList{texto});
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 0);
    // What was typed stays.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_celular")->text(), celular);
}

// Customer and address are saved together or not at all. The test refuses one table at a time and
// looks at what remains in both.
void TestCliente::refusedAddressLeavesNothing()
{
    MessageRecorder boxes;
    Cliente d(nullptr);
    fillCustomer(&d, QStringLiteral("João"), QStringLiteral("98765-4321"));
    pickStreet(&d, QStringLiteral("AUGUSTA"), QStringLiteral("RUA AUGUSTA"));
    setText(&d, "lineEdit_numero", QStringLiteral("7"));
    {
        // Only inserts into endereco fail, so the customer's insert gets through before the error.
        // Finding no customer afterwards shows that it was taken back. The block ends the refusal
        // before the second try.
        TestHelpers::RefuseWrites refuse(QStringLiteral("endereco"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        click(&d, "pushButton_gravar");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 0);
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_nome")->text(), QStringLiteral("João"));
    // Still "Novo": the dialog must not keep the id of the customer that was taken back, or the
    // next save would hang the address on a customer that does not exist.
    QCOMPARE(child<QPushButton>(&d, "pushButton_gravar")->text(), QStringLiteral("Novo"));

    // Pressed again once the database takes it: one customer, whose address
    // names it.
    boxes.clear();
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(count(QStringLiteral("select count(*) from cliente")), 1);
    // The join counts an address only if the customer it names exists.
    QCOMPARE(count(QStringLiteral("select count(*) from endereco inner join cliente on "
                                  "endereco.id_cliente=cliente.id_cliente")),
             1);

    // A refused customer row is reported too, and changes nothing.
    boxes.clear();
    // The customer is stored by now, so this save is an update, and the refusal below is aimed at
    // updates.
    setText(&d, "lineEdit_obs", QStringLiteral("portão azul"));
    {
        TestHelpers::RefuseWrites refuse(QStringLiteral("cliente"), TestHelpers::RefuseWrites::Update);
        click(&d, "pushButton_gravar");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // A NULL column and an empty one both compare equal to an empty QString, so either counts as
    // unchanged.
    QCOMPARE(scalar(QStringLiteral("select obscliente from cliente")).toString(), QString());
}

void TestCliente::updateKeepsTheStoredAddress()
{
    // A stored condominium address with its measured distance, saved again
    // after a change of telephone: the address stays as it was.
    seedLoja(kMapsKey);
    // The address has its own 2.5 km while its street has 2.2, so a save that took the street's
    // distance would show. Condominium 3 asks 4.00 and stands on street 500, in CENTRO.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (40, 'ANA', '-', '(11)9.8765-4321');\n"
        "insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor) values "
        "(3, 500, 'RESIDENCIAL JARDIM DAS ACACIAS', '900', 4);\n"
        "insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values (31, 3, 'ALAMEDA 1');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, apto, bairro, cep, cidade, estado, "
        "bai_nu_sequencial, log_nu_sequencial, id_ruacondo, numruacondo, km) values "
        "(70, 40, 'RUA AUGUSTA', '900', 'RESIDENCIAL JARDIM DAS ACACIAS', '', 'CENTRO', '01000000', 'SAO PAULO', "
        "'SP', 10, 500, 31, '15', 2.5)")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    // Opens the form directly on customer 40 with address 70, without a search.
    d.SetValues(QStringLiteral("ANA"), 40, 70);
    tick(&d);
    // A second poll on purpose: a surcharge added once per poll would give 13.00 instead of 9.00.
    tick(&d);
    // Fee 5.00 of CENTRO, plus the condominium's own 4.00, counted once.
    QCOMPARE(d.taxaAtual(), Money::fromCents(900));
    setText(&d, "lineEdit_celular", QStringLiteral("11 91234-5678"));
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados atualizados")});
    QCOMPARE(scalar(QStringLiteral("select celular from cliente")).toString(), QStringLiteral("(11)9.1234-5678"));
    // The telephone changed, but the building, its inner street, the house number and the 2.5 km
    // must all come through the update as they were.
    QCOMPARE(TestHelpers::column(QStringLiteral("select concat(bloco,'|',id_ruacondo,'|',numruacondo,'|',km) from endereco")),
             QStringList{QStringLiteral("RESIDENCIAL JARDIM DAS ACACIAS|31|15|2.5")});
    // The save must not add the surcharge again or drop it.
    QCOMPARE(d.taxaAtual(), Money::fromCents(900));
}

void TestCliente::clothingShopDocuments_data()
{
    QTest::addColumn<QString>("rg");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("texto"); // empty: saved
    // An RG may hold digits and one separator; a letter or a second point is refused. A comma is
    // accepted and saved as a point, as the row "valid CPF" shows.
    QTest::newRow("RG with a letter") << "12.345A" << "52998224725" << "Favor corrigir RG!";
    QTest::newRow("RG with two points") << "12.345.678" << "52998224725" << "Favor corrigir RG!";
    QTest::newRow("no CPF") << "123456" << "" << "Erro na digitação de CPF/CNPJ!";
    // Fails on the last check digit. For 529982247 the weighted sums are 295 and then 347, which
    // leave 9 and 6 when divided by 11, so the digits must be 2 and 5; this number ends in 26.
    QTest::newRow("wrong CPF") << "123456" << "52998224726" << "Erro na digitação de CPF/CNPJ!";
    // A number with correct check digits, refused because the customer inserted by the test
    // already has it.
    QTest::newRow("CPF of another customer") << "123456" << "11144477735" << "RG ou CPF já cadastrado!";
    QTest::newRow("valid CPF") << "12,3456" << "52998224725" << "";
    QTest::newRow("valid CNPJ") << "123456" << "11222333000181" << "";
}

void TestCliente::clothingShopDocuments()
{
    QFETCH(QString, rg);
    QFETCH(QString, cpf);
    QFETCH(QString, texto);
    // With 1 the RG and CPF are checked on saving. It is set before the dialog is built, which
    // decides there whether the RG field is enabled.
    tipoloja = 1;
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (nome, fone, celular, rg, cpf) values "
                                     "('OUTRO', '-', '9999-8888', '999', '11144477735')")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    QVERIFY(child<QLineEdit>(&d, "lineEdit_rg")->isEnabled());
    fillCustomer(&d, QStringLiteral("Bia"), QStringLiteral("98765-4321"));
    pickStreet(&d, QStringLiteral("AUGUSTA"), QStringLiteral("RUA AUGUSTA"));
    setText(&d, "lineEdit_numero", QStringLiteral("1"));
    setText(&d, "lineEdit_rg", rg);
    if (!cpf.isEmpty()) {
        // The number goes to the keypad first, and the button then takes it over and shows it as
        // its own text. A row without a CPF skips both, leaving the button as the dialog built it.
        typeFresh(cpf);
        click(&d, "pushButton_cpf");
        QCOMPARE(child<QPushButton>(&d, "pushButton_cpf")->text(), cpf);
    }
    // Messages shown while the number was entered do not count; what follows is about the save
    // alone.
    boxes.clear();
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), texto.isEmpty() ? QStringList() : QStringList{texto});
    // The name is stored in capitals, so Bia is looked up as BIA. OUTRO is in the table too, hence
    // the condition.
    QCOMPARE(count(QStringLiteral("select count(*) from cliente where nome='BIA'")), texto.isEmpty() ? 1 : 0);
    if (texto.isEmpty())
        QCOMPARE(scalar(QStringLiteral("select concat(rg,'|',cpf) from cliente where nome='BIA'")).toString(),
                 QString(rg).replace(QLatin1Char(','), QLatin1Char('.')) + QLatin1Char('|') + cpf);
}

// ---- the delivery fee -------------------------------------------------------------------

void TestCliente::feeByNeighbourhood()
{
    MessageRecorder boxes;
    Cliente d(nullptr);
    // A street whose neighbourhood is not delivered is not offered.
    setText(&d, "lineEdit_rua", QStringLiteral("CLELIA"));
    tick(&d);
    // CLELIA exists, but its neighbourhood LAPA is switched off in the delivery table, so the list
    // stays empty.
    QCOMPARE(view(&d, "tableView_enderecos")->model()->rowCount(), 0);
    QVERIFY(child<QLabel>(&d, "label_warning")->text().startsWith(QLatin1String("Experimente SOMENTE UMA")));
    // A neighbourhood's fee, and its extra only counts in distance mode.
    QVERIFY(m_db.exec(QStringLiteral("insert into extracondo (bai_nu_sequencial, extra) values (10, 2)")));
    // AVENIDA PAULISTA is in CENTRO, which has just been given an extra of 2.00. The fee must stay
    // at 5.00, as this shop does not price by distance.
    pickStreet(&d, QStringLiteral("PAULISTA"), QStringLiteral("AVENIDA PAULISTA"));
    QCOMPARE(d.taxaAtual(), Money::fromCents(500));
    // A building name on a stored address adds the shop's surcharge.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (41, 'RUI', '-', '9999-1111');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, bairro, bai_nu_sequencial, "
        "log_nu_sequencial, cep) values (71, 41, 'RUA AUGUSTA', '5', 'TORRE B', 'CENTRO', 10, 500, '01000000')")));
    // Address 71 has a building name but no registered condominium, so the shop's general
    // surcharge applies. It is the customer's one address and is chosen without a click.
    setText(&d, "lineEdit_buscacliente", QStringLiteral("RUI"));
    tick(&d);
    tick(&d);
    tick(&d);
    // 5.00 of CENTRO plus 3.00. Three polls have run, so a surcharge counted again would show as
    // 11.00, and the neighbourhood's extra as 10.00.
    QCOMPARE(d.taxaAtual(), Money::fromCents(800));
    QCOMPARE(fee(&d), QStringLiteral("R$ 8,00"));
    click(&d, "pushButton_fechar_2");
    QCOMPARE(d.lerTaxaEntrega(), Money::fromCents(800));
    QCOMPARE(d.LerIDEndereco(), 71);
}

// The fee is km times price, raised to the minimum and then up to the next half or whole real. A
// band with a price replaces that calculation; the first band whose km is not below the distance
// applies.
void TestCliente::feeByDistance_data()
{
    QTest::addColumn<double>("km");
    QTest::addColumn<QString>("arredonda"); // config tag 66
    QTest::addColumn<QString>("faixa");     // "km:preco", or empty
    QTest::addColumn<QString>("taxa");
    // Price 1.50 per km, minimum 5.00.
    QTest::newRow("2.2 km: the minimum") << 2.2 << "" << "" << "R$ 5,00";
    // 4.3 x 1.50 is 6.45: raised to 6.50 by the half step and to 7.00 by the whole step in the
    // next row.
    QTest::newRow("4.3 km, half step") << 4.3 << "0" << "" << "R$ 6,50";
    QTest::newRow("4.3 km, whole step") << 4.3 << "1" << "" << "R$ 7,00";
    // 5.0 x 1.50 is 7.50, already on a half, so it stays; the whole step takes it to 8.00.
    QTest::newRow("5.0 km, half step") << 5.0 << "" << "" << "R$ 7,50";
    QTest::newRow("5.0 km, whole step") << 5.0 << "1" << "" << "R$ 8,00";
    QTest::newRow("0 km") << 0.0 << "" << "" << "R$ 5,00";
    // By the km this would be 4.50, raised to 5.00; the band up to 5 km sets 8.00 instead.
    QTest::newRow("band") << 3.0 << "" << "5:8" << "R$ 8,00";
    // The bound belongs to the band, and the band's price is not rounded: 8.50 stays although the
    // whole step is on.
    QTest::newRow("band at its bound") << 5.0 << "1" << "5:8.5" << "R$ 8,50";
    // A band without a price is passed over, so the distance counts again: 6.45, raised to 6.50.
    QTest::newRow("band of price 0") << 4.3 << "0" << "5:0" << "R$ 6,50";
    // 6 km lies past the last band, so the fee goes back to the price per km: 9.00.
    QTest::newRow("beyond every band") << 6.0 << "" << "5:8" << "R$ 9,00";
}

void TestCliente::feeByDistance()
{
    QFETCH(double, km);
    QFETCH(QString, arredonda);
    QFETCH(QString, faixa);
    QFETCH(QString, taxa);
    // Prices by distance. The mode and the three settings below are in place before the dialog is
    // built, as it reads them while opening.
    config = 0;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("1.50")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaKmMinima, QStringLiteral("5")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ArredondaTaxaKm, arredonda));
    if (!faixa.isEmpty())
        QVERIFY(m_db.exec(QStringLiteral("insert into faixakm (km, preco) values (%1, %2)")
                              .arg(faixa.section(QLatin1Char(':'), 0, 0), faixa.section(QLatin1Char(':'), 1, 1))));
    // The distance under test is given to RUA DA MOOCA as already measured, so no lookup is
    // needed.
    QVERIFY(m_db.exec(QStringLiteral("update entrega_ruas set valor=%1 where log_nu_sequencial=502").arg(km)));
    MessageRecorder boxes;
    Cliente d(nullptr);
    // No maps key in distance mode: said once.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("API Google Maps não encontrada")});
    pickStreet(&d, QStringLiteral("MOOCA"), QStringLiteral("RUA DA MOOCA"));
    QCOMPARE(fee(&d), taxa);
    // A neighbourhood's extra counts on a distance fee.
    QVERIFY(m_db.exec(QStringLiteral("insert into extracondo (bai_nu_sequencial, extra) values (11, 1.25)")));
    // Different words find the same street, so the form changes and the poll searches again; that
    // search meets the extra inserted just above.
    pickStreet(&d, QStringLiteral("DA MOOCA"), QStringLiteral("RUA DA MOOCA"));
    // The extra is added after the rounding: 6.50 plus 1.25 gives 7.75, not 8.00. The label's text
    // is parsed back into an amount, which must succeed because the result is dereferenced.
    const Money esperado = *Money::fromPlain(taxa) + Money::fromCents(125);
    QCOMPARE(fee(&d), esperado.toReais());
    // The poll's search that follows finds the same street: the fee stays.
    tick(&d);
    QCOMPARE(fee(&d), esperado.toReais());
}

// The price per km is read as its stored text: a float of 262144.51 is
// 262144.5, a half that stayed, where the fee is raised to 262.145,00.
void TestCliente::feeSettingsReadToTheCentavo()
{
    config = 0;
    // At this size neighbouring floats are 0.03125 apart, so the odd centavo cannot survive in
    // one.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("262144.51")));
    // With no minimum, half steps and a street of exactly 1 km, the fee shows the price per km
    // itself, rounded once.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaKmMinima, QStringLiteral("0")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ArredondaTaxaKm, QStringLiteral("0")));
    QVERIFY(m_db.exec(QStringLiteral("update entrega_ruas set valor=1 where log_nu_sequencial=502")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    pickStreet(&d, QStringLiteral("MOOCA"), QStringLiteral("RUA DA MOOCA"));
    QCOMPARE(fee(&d), QStringLiteral("R$ 262.145,00"));
}

// Street 501 starts at -1, so picking it makes the dialog ask the service, store the answer for
// the street and price by it.
void TestCliente::streetMeasuredOnline()
{
    config = 0;
    seedLoja(kMapsKey);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("1.5")));
    m_server.setDefaultReply(metros(3500));
    MessageRecorder boxes;
    Cliente d(nullptr);
    // With a key stored for the shop, the dialog opens without the message that the key is
    // missing.
    QCOMPARE(boxes.count(), 0);
    pickStreet(&d, QStringLiteral("PAULISTA"), QStringLiteral("AVENIDA PAULISTA"));
    QCOMPARE(m_server.requests().size(), 1);
    // Origin, destination and key are each one segment of the path. The key's own slash has to
    // arrive as %2F, or it would split the key into two segments.
    QCOMPARE(QString::fromUtf8(m_server.requests().first().path),
             QStringLiteral("/prj/api/merchants/getdistance/RUA%20DA%20LOJA%2010%20CENTRO%20SAO%20PAULO%20SP/"
                            "AVENIDA%20PAULISTA%20SAO%20PAULO%20SP%2001310000/Chave%2FMapas%207"));
    // 3500 metres are stored as 3.5 km, in place of the -1.
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=501")).toFloat(), 3.5f);
    // 3.5 km at 1.50: 5.25, raised to the next half real.
    QCOMPARE(fee(&d), QStringLiteral("R$ 5,50"));
    // A measured street is not asked again.
    pickStreet(&d, QStringLiteral("AVENIDA PAULISTA"), QStringLiteral("AVENIDA PAULISTA"));
    // Other words led to the same street, and its stored distance was used, so the server has
    // still seen one request.
    QCOMPARE(m_server.requests().size(), 1);
}

void TestCliente::unreadFeeIsNoFee_data()
{
    QTest::addColumn<QString>("tabela");     // refused
    QTest::addColumn<bool>("soNaAbertura"); // only while the dialog opens
    QTest::addColumn<QString>("taxa");       // the label after the address
    // The table is back before the customer is searched, and the settings are read again: 5 km at
    // 1.50 gives 7.50.
    QTest::newRow("km settings, at the opening only") << "config" << true << "R$ 7,50";
    // In this row and the next two the table stays hidden, each time taking away a different part
    // of the fee: settings, bands, extra.
    QTest::newRow("km settings") << "config" << false << "não lida";
    QTest::newRow("km bands") << "faixakm" << false << "não lida";
    QTest::newRow("neighbourhood's extra") << "extracondo" << false << "não lida";
}

// A part of a distance fee that could not be read leaves the fee unread, and
// the dialog confirms no customer with it (it confirmed R$ 0,00 when the
// price per km could not be read); the km settings refused only as the
// dialog opened are read again, and the fee is the right one. Once the
// part can be read again, the same address gets its fee.
void TestCliente::unreadFeeIsNoFee()
{
    QFETCH(QString, tabela);
    QFETCH(bool, soNaAbertura);
    QFETCH(QString, taxa);
    config = 0;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("1.50")));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaKmMinima, QStringLiteral("5")));
    // RUA DA MOOCA is set to 5 km and the price to 1.50, so the right fee is 7.50. The minimum is
    // 5.00, so a fee that fell back to it would be noticed.
    QVERIFY(m_db.exec(QStringLiteral(
        "update entrega_ruas set valor=5 where log_nu_sequencial=502;\n"
        "insert into cliente (id_cliente, nome, fone, celular) values (44, 'ZECA', '-', '9999-5555');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial, "
        "cep) values (74, 44, 'RUA DA MOOCA', '7', 'MOOCA', 11, 502, '03100000')")));
    MessageRecorder boxes;
    // Hidden before the dialog is built, so its reading at the opening fails too. The object is on
    // the heap because the test ends it at a chosen moment: destroying it brings the table back.
    auto recusada = std::make_unique<TestHelpers::HideTable>(tabela);
    QVERIFY(recusada->ok());
    Cliente d(nullptr);
    if (soNaAbertura)
        recusada.reset();
    // Searches the customer and polls twice, so that his one address is chosen and its fee worked
    // out. The second use below needs the search field changed in between.
    auto escolheZeca = [&d] {
        setText(&d, "lineEdit_buscacliente", QStringLiteral("ZECA"));
        tick(&d);
        tick(&d);
    };
    escolheZeca();
    QCOMPARE(fee(&d), taxa);
    // Messages shown while the address was loading are dropped; the list then holds just what the
    // confirming button says.
    boxes.clear();
    click(&d, "pushButton_fechar_2");
    if (!soNaAbertura) {
        // The dialog knows an unread fee apart from a fee of zero. The getters below still give no
        // customer and no amount, so a caller cannot take this for a confirmed delivery without
        // charge.
        QVERIFY(d.taxaNaoLida());
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("A taxa de entrega não pôde ser lida: o cliente não foi "
                                                           "escolhido. Escolha o endereço de novo.")});
        QCOMPARE(d.LerIDCliente(), 0);
        QCOMPARE(d.lerTaxaEntrega(), Money());
        recusada.reset();
        // Emptying the search and polling makes the same name a new search; the fee is then worked
        // out with the table readable again.
        setText(&d, "lineEdit_buscacliente", QString());
        tick(&d);
        escolheZeca();
        QCOMPARE(fee(&d), QStringLiteral("R$ 7,50"));
        boxes.clear();
        click(&d, "pushButton_fechar_2");
    }
    // Both ways meet here, whether the fee was right at once or on the second try: confirmed
    // without a message, with address and amount.
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(d.LerIDCliente(), 44);
    QCOMPARE(d.LerIDEndereco(), 74);
    QCOMPARE(d.lerTaxaEntrega(), Money::fromCents(750));
}

// Whether the shop delivers to a stored address could not be read: the
// address is not chosen, and the operator is told why (it was said "not
// delivered").
void TestCliente::unreadDeliveryAreaChoosesNoAddress()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (45, 'LUCA', '-', '9999-6666');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial, "
        "cep) values (75, 45, 'RUA AUGUSTA', '9', 'CENTRO', 10, 500, '01000000')")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    // Hidden after the dialog has opened, so the opening works normally and what fails is the
    // question whether CENTRO is delivered.
    TestHelpers::HideTable recusada(QStringLiteral("entrega"));
    QVERIFY(recusada.ok());
    setText(&d, "lineEdit_buscacliente", QStringLiteral("LUCA"));
    tick(&d);
    // Both texts are checked: a failed reading must not be reported as an answer of no.
    QVERIFY(boxes.sawText(QStringLiteral("Não foi possível verificar se fazemos entrega nesse endereço")));
    QVERIFY(!boxes.sawText(QStringLiteral("Não fazemos entrega")));
    // This is the customer's one address and would normally be chosen by the search; the empty
    // street shows that it was not.
    QVERIFY(child<QLineEdit>(&d, "lineEdit_rua")->text().isEmpty());
    click(&d, "pushButton_fechar_2");
    QCOMPARE(d.LerIDCliente(), 0);
}

// The service answers, but its status refuses the request and there is no route in it. So these
// tests go through the reading of the reply, not through a time-out. Call it before building the
// dialog.
void TestCliente::refuseEveryLookup()
{
    config = 0;
    seedLoja(kMapsKey);
    m_server.setDefaultReply(json(R"({"status":"REQUEST_DENIED","error_message":"chave recusada"})"));
}

void TestCliente::refusedLookupGivesNoFee()
{
    refuseEveryLookup();
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values (42, 'LIA', '-', '9999-2222')")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    pickStreet(&d, QStringLiteral("PAULISTA"), QStringLiteral("AVENIDA PAULISTA"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na leitura de Google Maps")});
    QCOMPARE(fee(&d), QStringLiteral("[R$]"));
    // The street keeps its mark of not measured, so a later pick can ask again.
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=501")).toFloat(), -1.0f);
    // No km: nothing saved, nothing confirmed.
    fillCustomer(&d, QStringLiteral("Lia"), QStringLiteral("9999-2222"));
    setText(&d, "lineEdit_numero", QStringLiteral("3"));
    click(&d, "pushButton_gravar");
    // The street was properly picked and the other fields are filled; the missing distance alone
    // stops the save.
    QCOMPARE(boxes.texts().last(), QStringLiteral("Favor completar Km"));
    click(&d, "pushButton_fechar_2");
    QCOMPARE(boxes.texts().last(), QStringLiteral("Taxa de Entrega não encontrada"));
    // No id is handed out, so a caller sees no chosen customer.
    QCOMPARE(d.LerIDCliente(), 0);
}

// A street never measured has no km at all; a lookup that failed measured
// nothing, so the street stays so instead of taking the failure's -1.
void TestCliente::refusedLookupKeepsAStreetUnmeasured()
{
    refuseEveryLookup();
    QVERIFY(m_db.exec(QStringLiteral("update entrega_ruas set valor=null where log_nu_sequencial=501")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    pickStreet(&d, QStringLiteral("PAULISTA"), QStringLiteral("AVENIDA PAULISTA"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na leitura de Google Maps")});
    QCOMPARE(fee(&d), QStringLiteral("[R$]"));
    // Tested as NULL, because toFloat would turn a NULL into 0 and hide the difference between
    // unmeasured and no distance.
    QVERIFY(scalar(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=501")).isNull());
}

void TestCliente::storedAddressMeasuredAndKept()
{
    config = 0;
    seedLoja(kMapsKey);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("2")));
    // The address has coordinates and a km of -1, while its street is already measured at 2.2 km.
    // The two distances differ, so the checks can tell which one is used where.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (43, 'EVA', '-', '9999-3333');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial, "
        "cep, coord, km) values (73, 43, 'RUA AUGUSTA', '5', 'CENTRO', 10, 500, '01000000', '-23.55,-46.63', -1)")));
    m_server.setDefaultReply(metros(4000));
    MessageRecorder boxes;
    Cliente d(nullptr);
    setText(&d, "lineEdit_buscacliente", QStringLiteral("EVA"));
    tick(&d);
    QCOMPARE(m_server.requests().size(), 1);
    // An address with coordinates is measured by them and not by its street's name. The comma
    // arrives encoded as %2C.
    QVERIFY(m_server.requests().first().path.contains("/-23.55%2C-46.63/"));
    // Stored at once when the address is chosen, before any save.
    QCOMPARE(scalar(QStringLiteral("select km from endereco where id_endereco=73")).toFloat(), 4.0f);
    QCOMPARE(child<QPushButton>(&d, "pushButton_km")->text(), QStringLiteral("4 km"));
    // The street list that follows finds the address's street and prices
    // it by the street's own distance: 2.2 km at 2.00, to the next half.
    QCOMPARE(d.taxaAtual(), Money::fromCents(450));
    // Saved again unchanged: no question about the km, the distance stays.
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados atualizados")});
    // The fee was priced with the street's 2.2 km, but the save must not write that over the
    // address's own 4.
    QCOMPARE(scalar(QStringLiteral("select km from endereco where id_endereco=73")).toFloat(), 4.0f);
    QCOMPARE(m_server.requests().size(), 1);
}

void TestCliente::coordinatesGiveTheAddress()
{
    config = 0;
    seedLoja(kMapsKey);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("1")));
    // The dialog takes the address apart from this one line: street, number, neighbourhood, city,
    // state and postcode.
    m_server.setDefaultReply(
        metros(6200, "R. Augusta, 1500 - Consolação, São Paulo - SP, 01304-001, Brazil"));
    MessageRecorder boxes;
    Cliente d(nullptr);
    // Registered before the click, because the click does not return until the dialog is closed.
    // The spaces around the numbers must be gone in the request checked below.
    whenModal<LerString>([](LerString *dialog) {
        child<QLineEdit>(dialog, "lineEdit_str")->setText(QStringLiteral(" -23.55, -46.63 "));
        child<QPushButton>(dialog, "pushButton_ok")->click();
    });
    click(&d, "pushButton_coord");
    // value(0) gives an empty request if none arrived, so the check fails instead of reading past
    // the end of the list.
    QVERIFY(m_server.requests().value(0).path.contains("/-23.55%2C-46.63/"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QStringLiteral("R. Augusta"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_bairro")->text(), QStringLiteral("Consolação"));
    QCOMPARE(child<QLabel>(&d, "label_cidade")->text(), QStringLiteral("São Paulo"));
    QCOMPARE(child<QLabel>(&d, "label_estado")->text(), QStringLiteral("SP"));
    QCOMPARE(child<QLabel>(&d, "label_cep")->text(), QStringLiteral("01304001"));
    // 6.2 km at 1.00 is 6.20, raised to 6.50.
    QCOMPARE(d.taxaAtual(), Money::fromCents(650));
    QCOMPARE(boxes.count(), 0);
    // Coordinates stand for a street picked from the list.
    fillCustomer(&d, QStringLiteral("Leo"), QStringLiteral("9999-4444"));
    setText(&d, "lineEdit_numero", QStringLiteral("1500"));
    // No street was picked from the list here. saveRefusals has such a form refused, but
    // coordinates with a measured distance are enough.
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(scalar(QStringLiteral("select concat(coord,'|',km,'|',cidade,'|',estado) from endereco")).toString(),
             QStringLiteral("-23.55,-46.63|6.2|São Paulo|SP"));

    // Nothing typed: no address found.
    boxes.clear();
    // Closing the window gives no coordinates, so there is nothing to look up and the operator is
    // told so.
    whenModal<LerString>([](LerString *dialog) { dialog->close(); });
    click(&d, "pushButton_coord");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("GoogleMaps não encontrou endereço")});
}

namespace {
// A city of 1,200 streets in 40 neighbourhoods (two of them of the same
// name), in both postcode layouts: names not in key order, neighbourhoods
// with two delivery rows, with an inactive one, without any.
bool semeiaCidadeGrande(TestDatabase &db)
{
    // seq_1_to_40 and seq_1_to_1200 are MariaDB's sequence tables. Since 7919 is prime to 1200,
    // (seq * 7919) % 1200 gives each number from 0 to 1199 once, out of key order: 719, 238 and so
    // on. Each neighbourhood gets 30 streets. Neighbourhoods 2007 and 2010 get a second delivery
    // row at the same price, so it does not matter which row a grouping keeps.
    return db.exec(QStringLiteral(
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) select 2000 + seq, 'SP', 100,"
        " if(seq in (5, 6), 'JARDIM IGUAL', concat('BAIRRO ', lpad(41 - seq, 2, '0'))) from seq_1_to_40;\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome,"
        " bai_nu_sequencial_ini, cep, log_tipo_logradouro) select 20000 + seq, 'SP', 100,"
        " concat('FLORES ', (seq * 7919) % 1200), concat(if(seq % 3, 'RUA', 'AVENIDA'), ' FLORES ', (seq * 7919) % 1200),"
        " 2001 + seq % 40, lpad(20000000 + seq, 8, '0'), if(seq % 3, 'RUA', 'AVENIDA') from seq_1_to_1200;\n"
        "insert into cepbr_estado (estado, uf) values ('São Paulo', 'SP');\n"
        "insert into cepbr_cidade (id_cidade, cidade, uf) values (100, 'SAO PAULO', 'SP');\n"
        "insert into cepbr_bairro (id_bairro, bairro, id_cidade) select bai_nu_sequencial, bai_no, loc_nu_sequencial"
        " from log_bairro where bai_nu_sequencial > 2000;\n"
        "insert into cepbr_endereco (cep, tipo_logradouro, logradouro, id_cidade, id_bairro) select cep,"
        " log_tipo_logradouro, log_no, loc_nu_sequencial, bai_nu_sequencial_ini from log_logradouro"
        " where log_nu_sequencial > 20000;\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) select 2000 + seq, 100, seq + 0.5,"
        " if(seq % 5, 1, 0) from seq_1_to_40 where seq <> 8;\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (2007, 100, 7.5, 1),"
        " (2010, 100, 10.5, 1);\n"
        "analyze table log_bairro, log_logradouro, cepbr_bairro, cepbr_endereco"));
}

// The city's list as it was read before: every street of the city joined
// and sorted, then the first 50.
QStringList ruasDaCidadeInteira(bool cepbr, int tipoloja, const QString &rua, const QString &bairro)
{
    // The newer layout keeps the type and the name of a street in two columns; joined they match
    // the full name stored in the older one.
    const QString completo = cepbr ? QStringLiteral("concat(cepbr_endereco.tipo_logradouro,' ',cepbr_endereco.logradouro)")
                                   : QStringLiteral("log_logradouro.log_nome");
    const QString nomeBairro = cepbr ? QStringLiteral("cepbr_bairro.bairro") : QStringLiteral("log_bairro.bai_no");
    QStringList condicoes;
    QVariantList valores;
    // Each word must occur somewhere in the name. Splitting an empty text gives one empty word,
    // whose pattern matches every name, so the list of conditions has at least one entry and the
    // statement stays valid.
    for (const QString &p : rua.split(QLatin1Char(' '))) {
        condicoes << completo + QStringLiteral(" like ?");
        valores << QStringLiteral("%") + p + QStringLiteral("%");
    }
    for (const QString &p : bairro.split(QLatin1Char(' '))) {
        condicoes << nomeBairro + QStringLiteral(" like ?");
        valores << QStringLiteral("%") + p + QStringLiteral("%");
    }
    // Shop kind 0 lists only streets with an active delivery row. The condition sits in the where
    // clause, so it also drops the streets the left join found no delivery row for; the other kind
    // keeps them.
    const QString ativo = tipoloja == 0 ? QStringLiteral(" and entrega.ativo=1") : QString();
    // Grouping by the street's key brings a street back to one row where its neighbourhood has two
    // delivery rows. Without it such streets would use up two of the 50 places.
    const QString sql = cepbr
        ? QStringLiteral("select cepbr_endereco.tipo_logradouro, cepbr_endereco.logradouro, %1 as log_nome,"
                         " cepbr_bairro.bairro, entrega.valor, cepbr_bairro.id_bairro, cepbr_endereco.cep,"
                         " cepbr_endereco.cep from cepbr_endereco left join cepbr_bairro on"
                         " cepbr_endereco.id_bairro=cepbr_bairro.id_bairro left join entrega on"
                         " cepbr_endereco.id_bairro=entrega.bai_nu_sequencial where cepbr_endereco.id_cidade=100"
                         " and %2%3 group by cepbr_endereco.cep order by cepbr_bairro.bairro, log_nome limit 50")
        : QStringLiteral("select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, %1 as log_nome,"
                         " log_bairro.bai_no, entrega.valor, log_bairro.bai_nu_sequencial,"
                         " log_logradouro.log_nu_sequencial, log_logradouro.cep from log_logradouro left join"
                         " log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial left join"
                         " entrega on log_logradouro.bai_nu_sequencial_ini=entrega.bai_nu_sequencial where"
                         " log_logradouro.loc_nu_sequencial=100 and %2%3 group by log_logradouro.log_nu_sequencial"
                         " order by log_bairro.bai_no, log_nome limit 50");
    QSqlQuery q;
    q.prepare(sql.arg(completo, condicoes.join(QStringLiteral(" and ")), ativo));
    // The values are bound in the order the conditions were added: the words of the street, then
    // those of the neighbourhood.
    for (const QVariant &v : valores)
        q.addBindValue(v);
    QStringList linhas;
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        // A marker instead of an empty list: otherwise a failed query would agree with a dialog
        // that shows nothing.
        return {QStringLiteral("<erro>")};
    }
    while (q.next()) {
        QStringList campos;
        for (int c = 0; c < 8; ++c)
            campos << q.value(c).toString();
        linhas << campos.join(QLatin1Char('|'));
    }
    return linhas;
}

// The rows on the screen in the same form as ruasDaCidadeInteira gives them: eight columns joined
// by bars, so the lists compare directly, order included. A view without a model gives an empty
// list.
QStringList linhasDaLista(Cliente *d)
{
    const QAbstractItemModel *m = d->findChild<QTableView *>(QStringLiteral("tableView_enderecos"))->model();
    QStringList linhas;
    for (int r = 0; m && r < m->rowCount(); ++r) {
        QStringList campos;
        for (int c = 0; c < 8; ++c)
            campos << m->index(r, c).data().toString();
        linhas << campos.join(QLatin1Char('|'));
    }
    return linhas;
}

// Sum of the index and table reads counted for this database session. The counters grow with every
// query, so a caller takes the difference of two readings, and the queries measured must run on
// this same connection.
qlonglong leiturasDoServidor()
{
    return scalar(QStringLiteral("select sum(variable_value) from information_schema.session_status where"
                                 " variable_name in ('Handler_read_key', 'Handler_read_next', 'Handler_read_rnd_next')"))
        .toLongLong();
}
} // namespace

// The street list of a big city shows the first 50 rows of the whole
// city's sort, in both layouts and shop kinds, whatever is typed; the
// empty search reads a few hundred index entries, not the city.
void TestCliente::streetListIsTheCitysFirstRows_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("loja");
    QTest::addColumn<QString>("rua");
    QTest::addColumn<QString>("bairro");
    // Two layouts, two shop kinds and six searches make 24 rows.
    for (const char *base : {"CEPORG", "CEPNOVO"})
        for (int loja : {0, 1}) {
            // Nothing typed; a word found in hundreds of streets; the name shared by two
            // neighbourhoods; words in both fields; a number that one street has; and a word that
            // finds nothing.
            const QList<QPair<QString, QString>> buscas{{QString(), QString()},
                                                        {QStringLiteral("AVENIDA"), QString()},
                                                        {QString(), QStringLiteral("JARDIM")},
                                                        {QStringLiteral("FLORES 11"), QStringLiteral("BAIRRO")},
                                                        {QStringLiteral("FLORES 1199"), QString()},
                                                        {QStringLiteral("NENHUMA"), QString()}};
            for (const auto &b : buscas)
                QTest::addRow("%s, loja %d, '%s' '%s'", base, loja, qPrintable(b.first), qPrintable(b.second))
                    << QString::fromLatin1(base) << loja << b.first << b.second;
        }
}

void TestCliente::streetListIsTheCitysFirstRows()
{
    QFETCH(QString, base);
    QFETCH(int, loja);
    QFETCH(QString, rua);
    QFETCH(QString, bairro);
    // Added for each data row, as the postal tables are not cleared by init.
    QVERIFY(semeiaCidadeGrande(m_db));
    // Cleans up in its destructor, so the big city goes away even when a QCOMPARE below leaves the
    // test early. The conditions spare the rows of initTestCase, whose keys are lower.
    struct Limpa {
        TestDatabase &db;
        ~Limpa()
        {
            db.exec(QStringLiteral("delete from log_bairro where bai_nu_sequencial > 2000;\n"
                                   "delete from log_logradouro where log_nu_sequencial > 20000;\n"
                                   "delete from cepbr_bairro;\ndelete from cepbr_endereco;\n"
                                   "delete from cepbr_cidade;\ndelete from cepbr_estado"));
            tipoloja = 0;
        }
    } limpa{m_db};
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, base));
    tipoloja = loja;
    const bool cepbr = base == QLatin1String("CEPNOVO");

    MessageRecorder boxes;
    Cliente d(nullptr);
    // A dialog just opened already lists the city, as if searched with both fields empty.
    QCOMPARE(linhasDaLista(&d), ruasDaCidadeInteira(cepbr, loja, QString(), QString()));
    // The fixture has more matching streets than fit, so the limit really cuts the list and the
    // order decides which rows are seen.
    QCOMPARE(linhasDaLista(&d).size(), 50);

    // A search for nothing would equal the state at the opening. Putting a question mark first
    // makes the emptied field a change, so the poll below really searches.
    setText(&d, "lineEdit_rua", rua.isEmpty() ? QStringLiteral("?") : rua);
    setText(&d, "lineEdit_bairro", bairro);
    tick(&d);
    setText(&d, "lineEdit_rua", rua);
    // Read just before the second poll, so the opening and the first search are left out of the
    // count; the comparison query runs after the second reading.
    const qlonglong antes = leiturasDoServidor();
    tick(&d);
    const qlonglong lidas = leiturasDoServidor() - antes;
    const QStringList esperadas = ruasDaCidadeInteira(cepbr, loja, rua, bairro);
    QCOMPARE(linhasDaLista(&d), esperadas);
    QCOMPARE(child<QLabel>(&d, "label_result")->text(), QString::number(esperadas.size()));
    // The city has 1200 streets, so a search that went through all of them would pass 600 reads.
    // Other searches may have to read more and are not limited here.
    if (rua.isEmpty() && bairro.isEmpty())
        QVERIFY2(lidas < 600, qPrintable(QString::number(lidas)));
}

void TestCliente::streetSearchByPostcode()
{
    MessageRecorder boxes;
    Cliente d(nullptr);
    // Eight digits are taken as a postcode and looked up alone: the street found lies in CENTRO
    // although MOOCA is typed as the neighbourhood.
    setText(&d, "lineEdit_bairro", QStringLiteral("MOOCA"));
    setText(&d, "lineEdit_rua", QStringLiteral("01310000"));
    tick(&d);
    QCOMPARE(modelColumn(*view(&d, "tableView_enderecos")->model(), 2), QStringList{QStringLiteral("AVENIDA PAULISTA")});
    QCOMPARE(child<QLabel>(&d, "label_result")->text(), QStringLiteral("1"));
    // Seven digits are searched as a street name.
    setText(&d, "lineEdit_rua", QStringLiteral("0131000"));
    tick(&d);
    QCOMPARE(view(&d, "tableView_enderecos")->model()->rowCount(), 0);
    // The hint offers the neighbourhood's word but not the digits.
    QCOMPARE(child<QLabel>(&d, "label_warning")->text(),
             QStringLiteral("Experimente SOMENTE UMA dessas palavras, ou faça NOVA pesquisa:MOOCA "));
    // Nothing found in a neighbourhood: the last chosen neighbourhood's fee.
    QCOMPARE(fee(&d), QStringLiteral("[R$]"));
}

void TestCliente::streetSearchSaysWhatIsMissing_data()
{
    QTest::addColumn<int>("modo");       // the shop's option bits
    QTest::addColumn<QString>("ajuste"); // statements on the fixture before the dialog opens
    QTest::addColumn<QString>("rua");
    QTest::addColumn<QString>("aviso");
    // Every row finds no street, each for another reason, and the hint names the step that is
    // missing. The first rows follow the order of the choices: state, delivered cities, city, its
    // streets, its neighbourhoods.
    QTest::newRow("state of the shop unknown")
        << 4 << QStringLiteral("update loja set estado='', cidade=''") << QStringLiteral("AUGUSTA")
        << QStringLiteral("Escolha o Estado e a Cidade da entrega.");
    QTest::newRow("no city of the state delivered")
        << 4 << QStringLiteral("delete from entrega") << QStringLiteral("AUGUSTA")
        << QStringLiteral("Nenhuma cidade deste estado na área de entrega (\"Área de Entrega\").");
    QTest::newRow("city of the shop not chosen")
        << 4 << QStringLiteral("update loja set cidade='OUTRA'") << QStringLiteral("AUGUSTA")
        << QStringLiteral("Escolha a Cidade da entrega.");
    // CAMPINAS has a delivered neighbourhood, so it can be chosen, but there are no streets in it.
    QTest::newRow("city without streets")
        << 4
        << QStringLiteral("insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
                          "(101,'CAMPINAS','Campinas','SP');\n"
                          "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
                          "(20,'SP',101,'CAMBUI');\n"
                          "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (20,101,6,1);\n"
                          "update loja set cidade='CAMPINAS'")
        << QStringLiteral("AUGUSTA")
        << QStringLiteral("Nenhuma rua de CAMPINAS cadastrada: use \"Cadastro Rua\".");
    QTest::newRow("streets of no delivered neighbourhood")
        << 4 << QStringLiteral("update entrega set ativo=0") << QStringLiteral("AUGUSTA")
        << QStringLiteral("Nenhum bairro de SAO PAULO na área de entrega (\"Área de Entrega\").");
    QTest::newRow("the words found nothing")
        << 4 << QString() << QStringLiteral("RUA XYZ")
        << QStringLiteral("Experimente SOMENTE UMA dessas palavras, ou faça NOVA pesquisa:RUA XYZ ");
    // By distance the delivered streets are the rows of entrega_ruas, so that table is emptied
    // here and not the one of the neighbourhoods.
    QTest::newRow("by distance, no street delivered")
        << 0 << QStringLiteral("delete from entrega_ruas") << QStringLiteral("AUGUSTA")
        << QStringLiteral("Nenhuma rua na área de entrega: ponha as ruas em \"Área de Entrega\".");
    QTest::newRow("by distance, the words found nothing")
        << 0 << QString() << QStringLiteral("RUA XYZ")
        << QStringLiteral("Experimente SOMENTE UMA dessas palavras, ou faça NOVA pesquisa:RUA XYZ ");
}

// Until a city with delivered streets is chosen, no word typed finds a
// street: the hint says what to do instead of asking for other words.
void TestCliente::streetSearchSaysWhatIsMissing()
{
    QFETCH(int, modo);
    QFETCH(QString, ajuste);
    QFETCH(QString, rua);
    QFETCH(QString, aviso);
    // The mode and the statements come before the dialog, which reads the shop and its delivery
    // area as it opens.
    config = modo;
    if (!ajuste.isEmpty())
        QVERIFY(m_db.exec(ajuste));
    MessageRecorder boxes;
    {
        Cliente d(nullptr);
        setText(&d, "lineEdit_rua", rua);
        tick(&d);
        QCOMPARE(view(&d, "tableView_enderecos")->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(&d, "label_warning")->text(), aviso);
    }
    // One row adds a city and a neighbourhood to the postal tables, which init does not clear; for
    // the other rows this deletes nothing.
    QVERIFY(m_db.exec(QStringLiteral("delete from log_bairro where bai_nu_sequencial=20;\n"
                                     "delete from log_localidade where loc_nu_sequencial=101")));
}

void TestCliente::distanceTypedByHand()
{
    config = 0;
    seedLoja(kMapsKey);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::PrecoKm, QStringLiteral("2")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    pickStreet(&d, QStringLiteral("AUGUSTA"), QStringLiteral("RUA AUGUSTA"));
    // 2.2 km at 2.00 is 4.40, raised to 4.50.
    QCOMPARE(fee(&d), QStringLiteral("R$ 4,50"));
    // The street's distance typed by a manager is stored for the street, and
    // the poll's next search prices by it.
    typeFresh(QStringLiteral("3"));
    QTableView *ruas = view(&d, "tableView_enderecos");
    // The double click stores the number on the keypad as the distance of the row's street; the
    // first row is RUA AUGUSTA, the street just searched. Emitting the signal stands for the
    // mouse.
    emit ruas->doubleClicked(ruas->model()->index(0, 2));
    QCOMPARE(scalar(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=500")).toFloat(), 3.0f);
    tick(&d);
    // 3 km at 2.00. The new distance reaches the fee through the poll's search.
    QCOMPARE(fee(&d), QStringLiteral("R$ 6,00"));
    // The address's own distance waits for the save.
    typeFresh(QStringLiteral("5"));
    click(&d, "pushButton_km");
    // 5 km at 2.00, shown without a poll. The table still has 3 km for the street.
    QCOMPARE(fee(&d), QStringLiteral("R$ 10,00"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_km")->text(), QStringLiteral("5 Km"));
    QCOMPARE(boxes.count(), 0);
    // Anyone else needs a manager's password.
    user_tipo = Role::Caixa;
    // The password window is closed without a password, which counts as a wrong one. The handler
    // is set before the click, since the click waits for that window.
    whenModal<PassWord>([](PassWord *p) { p->close(); });
    click(&d, "pushButton_km");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    // The refused attempt leaves the distance entered by the manager in force.
    QCOMPARE(fee(&d), QStringLiteral("R$ 10,00"));
    fillCustomer(&d, QStringLiteral("Rosa"), QStringLiteral("9999-1313"));
    setText(&d, "lineEdit_numero", QStringLiteral("4"));
    boxes.clear();
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList());
    // The address gets its own 5 km, not the street's 3.
    QCOMPARE(scalar(QStringLiteral("select km from endereco")).toFloat(), 5.0f);
}

// ---- condominiums -----------------------------------------------------------------------

void TestCliente::condominiumAddress()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor) values "
        "(3, 500, 'RESIDENCIAL JARDIM DAS ACACIAS', '900', 4), (4, 502, 'VILA MOOCA', '10', 2);\n"
        "insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values "
        "(31, 3, 'ALAMEDA 1'), (32, 3, 'ALAMEDA 2'), (41, 4, 'RUA A')")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    QTableView *condos = view(&d, "tableView_condominio");
    // One row for each inner street: two of condominium 3 and one of condominium 4.
    QCOMPARE(condos->model()->rowCount(), 3);
    setText(&d, "lineEdit_buscacondo", QStringLiteral("ACACIAS"));
    tick(&d);
    QStringList internas = modelColumn(*condos->model(), 2);
    // Sorted because the order of the inner streets in the list is not what is checked.
    internas.sort();
    QCOMPARE(internas, (QStringList{QStringLiteral("ALAMEDA 1"), QStringLiteral("ALAMEDA 2")}));
    clickRow(condos, rowOf(condos, 2, QStringLiteral("ALAMEDA 2")));
    // The public street and number come from the condominium's record; the operator adds the house
    // inside it.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QStringLiteral("RUA AUGUSTA"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_numero")->text(), QStringLiteral("900"));
    QCOMPARE(child<QLabel>(&d, "label_taxaextraentrega")->text(), QStringLiteral("4,00"));
    // The condominium's street, found by the poll, gives the base fee.
    tick(&d);
    // 5.00 of CENTRO plus the condominium's own 4.00, which takes the place of the shop's general
    // 3.00.
    QCOMPARE(fee(&d), QStringLiteral("R$ 9,00"));

    fillCustomer(&d, QStringLiteral("Teo"), QStringLiteral("9999-5555"));
    click(&d, "pushButton_gravar");
    // The number 900 is the gate's. The number inside the condominium is still missing and stops
    // the save.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor completar rua ou número condomínio")});
    boxes.clear();
    setText(&d, "lineEdit_numruacondo", QStringLiteral("15"));
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList());
    // 32 is the row clicked, ALAMEDA 2. bloco holds the condominium's name, and the keys of the
    // neighbourhood and street are those of the public street.
    QCOMPARE(scalar(QStringLiteral("select concat(rua,'|',numero,'|',bloco,'|',id_ruacondo,'|',numruacondo,'|',"
                                   "bai_nu_sequencial,'|',log_nu_sequencial) from endereco"))
                 .toString(),
             QStringLiteral("RUA AUGUSTA|900|RESIDENCIAL JARDIM DAS ACACIAS|32|15|10|500"));
    tick(&d);
    tick(&d);
    // Two more polls after the save must not add the 4.00 again.
    QCOMPARE(d.taxaAtual(), Money::fromCents(900));

    // Emptying the building name clears the whole address.
    setText(&d, "lineEdit_bloco", QString());
    // The poll is what notices the emptied building name, so the form changes here and not when
    // the text is set.
    tick(&d);
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QString());
    QCOMPARE(child<QLabel>(&d, "label_ruacondo")->text(), QStringLiteral("[rua]"));
    // The form no longer stands for the stored address; the button offers a new one.
    QCOMPARE(child<QPushButton>(&d, "pushButton_gravar")->text(), QStringLiteral("Novo"));
}

void TestCliente::plainStreetDropsTheCondominium()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor) values (3, 500, 'ACACIAS', '900', 4);\n"
        "insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values (31, 3, 'ALAMEDA 1')")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    // Chooses the condominium first, so that its name, inner street and surcharge are in the form
    // when the plain street is picked.
    clickRow(view(&d, "tableView_condominio"), 0);
    tick(&d);
    pickStreet(&d, QStringLiteral("MOOCA"), QStringLiteral("RUA DA MOOCA"));
    tick(&d);
    // The street just picked stays, without a condominium or its surcharge.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QStringLiteral("RUA DA MOOCA"));
    // 7.00 of MOOCA alone; with the condominium's 4.00 left over it would be 11.00.
    QCOMPARE(d.taxaAtual(), Money::fromCents(700));
    fillCustomer(&d, QStringLiteral("Ivo"), QStringLiteral("9999-6666"));
    setText(&d, "lineEdit_numero", QStringLiteral("8"));
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList());
    // An empty building and an inner street of 0 are how an address without a condominium is
    // stored.
    QCOMPARE(scalar(QStringLiteral("select concat(rua,'|',bloco,'|',id_ruacondo) from endereco")).toString(),
             QStringLiteral("RUA DA MOOCA||0"));
}

// ---- deleting, blocking, the map ----------------------------------------------------------

void TestCliente::deleteAddresses()
{
    // Order 900 names address 74, so that one cannot simply be deleted. Address 75 can, and 76 is
    // the one to be left.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (44, 'GIL', '-', '9999-7777');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial, cep) values "
        "(74, 44, 'RUA AUGUSTA', '1', 'CENTRO', 10, 500, '01000000'),"
        "(75, 44, 'RUA DA MOOCA', '2', 'MOOCA', 11, 502, '03100000'),"
        "(76, 44, 'AVENIDA PAULISTA', '3', 'CENTRO', 10, 501, '01310000');\n"
        "insert into pedido (id_pedido, id_cliente, id_endereco, total) values (900, 44, 74, 30)")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    setText(&d, "lineEdit_buscacliente", QStringLiteral("GIL"));
    tick(&d);
    QTableView *enderecos = view(&d, "tableView_endcadast");
    QCOMPARE(enderecos->model()->rowCount(), 3);
    // Makes sure that nothing is selected, for the message about choosing an address first.
    enderecos->clearSelection();
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar endereço!")});
    boxes.clear();
    // Three cells in two rows, with row 0 selected twice: the button has to work from rows and not
    // from selected cells.
    enderecos->selectionModel()->select(enderecos->model()->index(0, 2), QItemSelectionModel::Select);
    enderecos->selectionModel()->select(enderecos->model()->index(0, 3), QItemSelectionModel::Select);
    enderecos->selectionModel()->select(enderecos->model()->index(1, 2), QItemSelectionModel::Select);
    boxes.answerNao();
    click(&d, "pushButton_apagar");
    // All three are still active, so answering no leaves the table alone.
    QCOMPARE(count(QStringLiteral("select count(*) from endereco where ativo=1")), 3);
    boxes.clear();
    enderecos->selectionModel()->select(enderecos->model()->index(0, 2), QItemSelectionModel::Select);
    enderecos->selectionModel()->select(enderecos->model()->index(1, 2), QItemSelectionModel::Select);
    boxes.answerSim();
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("Confirma?"), QStringLiteral("Endereço(s) apagado(s) com sucesso!")}));
    // The address an order names stays for it, off the list; the other goes.
    QCOMPARE(TestHelpers::column(QStringLiteral("select concat(id_endereco,':',ativo) from endereco order by id_endereco")),
             (QStringList{QStringLiteral("74:0"), QStringLiteral("76:1")}));
    // The order must still lead through its address to the customer, which is why the row stays
    // with ativo 0.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido inner join endereco on pedido.id_endereco="
                                  "endereco.id_endereco inner join cliente on endereco.id_cliente=cliente.id_cliente")),
             1);
    // The one address left is chosen.
    QCOMPARE(enderecos->model()->rowCount(), 1);
    // The list was read again after the deletion, and the one address left was chosen as after a
    // search.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QStringLiteral("AVENIDA PAULISTA"));
}

void TestCliente::refusedDeleteKeepsAll()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (45, 'DAN', '-', '9999-8888');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial) values "
        "(77, 45, 'RUA AUGUSTA', '1', 'CENTRO', 10, 500), (78, 45, 'RUA DA MOOCA', '2', 'MOOCA', 11, 502)")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    setText(&d, "lineEdit_buscacliente", QStringLiteral("DAN"));
    tick(&d);
    QTableView *enderecos = view(&d, "tableView_endcadast");
    enderecos->selectAll();
    boxes.answerSim();
    {
        // Refuses only the deletion of address 78, so the one of 77 may already have gone through.
        // Finding both rows afterwards shows that the whole action was taken back.
        TestHelpers::RefuseWrites refuse(QStringLiteral("endereco"), TestHelpers::RefuseWrites::Delete,
                                         QStringLiteral("OLD.id_endereco = 78"));
        click(&d, "pushButton_apagar");
    }
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 2);
}

void TestCliente::blockedCustomerCannotBeChosen()
{
    // Blocked and with an unused voucher of 12.50 at the same time, to see which message comes.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (46, 'BETO', '-', '9999-9999');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial) values "
        "(79, 46, 'RUA AUGUSTA', '1', 'CENTRO', 10, 500);\n"
        "insert into bloqueados (idCliente, data, motivo, usuario) values (46, 0, 'calote', 1);\n"
        "insert into voucher (idCliente, data, uso, valor, usuario) values (46, '', '', 12.5, 1)")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    setText(&d, "lineEdit_buscacliente", QStringLiteral("BETO"));
    tick(&d);
    // The block is the one message; the voucher is not mentioned until the customer is unblocked.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Cliente Bloqueado!")});
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_nome")->text(), QStringLiteral("BETO"));
    // The name is shown, but without addresses there is none to choose.
    QCOMPARE(view(&d, "tableView_endcadast")->model()->rowCount(), 0);
    // Unblocked, the voucher is shown.
    QVERIFY(m_db.exec(QStringLiteral("delete from bloqueados")));
    boxes.clear();
    // The search text has not changed, so the customer is chosen again by clicking him in the
    // list; the block is looked up afresh.
    emit view(&d, "tableView_clientes")->clicked(view(&d, "tableView_clientes")->model()->index(0, 1));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Vc tem um voucher de R$12.50")});
}

void TestCliente::mapLinkIsEncoded()
{
    // A slash and a hash in the shop's address and a question mark below: characters that would
    // change the structure of a link if they were not encoded. The blank coordinates make the link
    // use the written address.
    QVERIFY(m_db.exec(QStringLiteral("update loja set endereco='RUA 7/A #2', coord=' '")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    setText(&d, "lineEdit_rua", QStringLiteral("RUA X?y=1"));
    setText(&d, "lineEdit_numero", QStringLiteral("10/2"));
    setText(&d, "lineEdit_bairro", QStringLiteral("SÉ"));
    UrlCatcher catcher;
    // Links with this scheme now go to the catcher instead of opening a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "abrir");
    click(&d, "pushButton_mapa");
    // Removed before the checks, because a failing check leaves the test and destroys the catcher
    // while the handler still pointed to it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.host(), QStringLiteral("www.google.com"));
    // Neither the question mark nor the hash may begin a query or a fragment; both belong to the
    // addresses in the path.
    QCOMPARE(url.query(), QString());
    QCOMPARE(url.fragment(), QString());
    // No street was picked, so city, state and postcode are still the labels' initial texts in
    // brackets.
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("https://www.google.com/maps/dir/RUA%207%2FA%20%232%2010%20CENTRO%20SAO%20PAULO%20SP/"
                            "RUA%20X%3Fy%3D1%2010%2F2%20S%C3%89%20%5BCidade%5D%20%5BEstado%5D%20%5BCEP%5D"));
}

// ---- entry buttons ------------------------------------------------------------------------

void TestCliente::telephoneKeypad()
{
    MessageRecorder boxes;
    Cliente d(nullptr);
    // Eleven digits: two of area code, then nine of the mobile number, shown as (11)9.8765-4321.
    typeFresh(QStringLiteral("11987654321"));
    click(&d, "pushButton_celular");
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_celular")->text(), QStringLiteral("(11)9.8765-4321"));
    QCOMPARE(boxes.count(), 0);
    typeFresh(QStringLiteral("1234567"));
    click(&d, "pushButton_celular");
    // A number that is too short is written into the field all the same, grouped from its end, and
    // the message asks to correct it.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_celular")->text(), QStringLiteral("123-4567"));
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Celular")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor corrigir número!")});
    // Cleared on the keypad: no number.
    typeFresh(QString());
    click(&d, "pushButton_fone");
    // An empty number brings back the field's prompt instead of an empty text.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_fone")->text(), QStringLiteral("Clique"));
}

void TestCliente::voucherAndOnlineButtons()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values (50, 'RITA', '-', '9999-1414')")));
    QStringList chamadas;
    // Both hooks are static and write to a local list, so they have to be removed before this
    // function ends.
    Cliente::setAbreVoucher([&chamadas](Login *, const QString &nome) { chamadas << QStringLiteral("voucher:") + nome; });
    Cliente::setAbreOnline([&chamadas](Login *) { chamadas << QStringLiteral("online"); });
    // Set before the dialog opens: the button is yellow while this is true and turns green at a
    // poll once it is false.
    ifood_alarme = true;
    {
        MessageRecorder boxes;
        Cliente d(nullptr);
        setText(&d, "lineEdit_buscacliente", QStringLiteral("RITA"));
        tick(&d);
        QCOMPARE(child<QPushButton>(&d, "pushButton_online")->styleSheet(),
                 QStringLiteral("QPushButton{ background-color: yellow }"));
        click(&d, "pushButton_voucher");
        click(&d, "pushButton_online");
        QCOMPARE(chamadas, (QStringList{QStringLiteral("voucher:RITA"), QStringLiteral("online")}));
        ifood_alarme = false;
        tick(&d);
        QCOMPARE(child<QPushButton>(&d, "pushButton_online")->styleSheet(),
                 QStringLiteral("QPushButton{ background-color: green }"));
    }
    // The next dialog is built without the hooks, and its two buttons must be disabled because
    // there is no screen to open.
    Cliente::setAbreVoucher(nullptr);
    Cliente::setAbreOnline(nullptr);
    MessageRecorder boxes;
    Cliente d(nullptr);
    QVERIFY(!child<QPushButton>(&d, "pushButton_voucher")->isEnabled());
    QVERIFY(!child<QPushButton>(&d, "pushButton_online")->isEnabled());
    // "Bloquear" opens the blocking screen of this folder: always there.
    QVERIFY(child<QPushButton>(&d, "pushButton")->isEnabled());
}

void TestCliente::newStreetButton()
{
    // The postal-layout tables take new streets: the lookup opens on the
    // street typed in the form.
    {
        MessageRecorder boxes;
        Cliente d(nullptr);
        auto *botao = child<QPushButton>(&d, "pushButton_novarua");
        QVERIFY(botao->isEnabled());
        setText(&d, "lineEdit_rua", QStringLiteral("Rua das Flores"));
        QString busca;
        bool aberto = false;
        // Runs inside the click below. It only notes what it sees and closes the window; the
        // checks follow in the test itself, where a failure ends the test.
        whenModal<CadastrarNovaRua>([&](CadastrarNovaRua *n) {
            aberto = n->isModal();
            busca = child<QLineEdit>(n, "lineEdit_cep")->text();
            n->close();
        });
        botao->click();
        QVERIFY(aberto);
        QCOMPARE(busca, QStringLiteral("Rua das Flores"));
    }
    // The newer tables get their streets elsewhere.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, QStringLiteral("CEPNOVO")));
    {
        MessageRecorder boxes;
        Cliente d(nullptr);
        // With the newer tables the button is disabled as soon as the dialog is built.
        QVERIFY(!child<QPushButton>(&d, "pushButton_novarua")->isEnabled());
    }
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::BaseCep, QString()));
}

void TestCliente::birthdayCalendar()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular, nasc) values "
                                     "(47, 'CAIO', '-', '9999-0000', 0)")));
    MessageRecorder boxes;
    Cliente d(nullptr);
    setText(&d, "lineEdit_buscacliente", QStringLiteral("CAIO"));
    tick(&d);
    // Closed without a day: no birthday.
    whenModal<Calendario>([](Calendario *c) { c->close(); });
    click(&d, "pushButton_calendario");
    // 0 stands for no birthday, so closing the calendar leaves the prompt.
    QCOMPARE(child<QLabel>(&d, "label_datanasc")->text(), QStringLiteral("dd/mm"));
    // A day clicked.
    whenModal<Calendario>([](Calendario *c) {
        auto *cal = c->findChild<QCalendarWidget *>();
        // Selecting a date in code does not emit clicked, so the signal is sent by hand after it.
        cal->setSelectedDate(QDate(1990, 3, 15));
        emit cal->clicked(QDate(1990, 3, 15));
    });
    click(&d, "pushButton_calendario");
    QCOMPARE(child<QLabel>(&d, "label_datanasc")->text(), QStringLiteral("15/03"));
    // The customer has no address yet, and a save needs one.
    pickStreet(&d, QStringLiteral("AUGUSTA"), QStringLiteral("RUA AUGUSTA"));
    setText(&d, "lineEdit_numero", QStringLiteral("1"));
    click(&d, "pushButton_gravar");
    // The birthday is stored as the seconds of local midnight of that day, so the expected value
    // is computed in local time too.
    QCOMPARE(scalar(QStringLiteral("select nasc from cliente where id_cliente=47")).toLongLong(),
             QDateTime(QDate(1990, 3, 15), QTime(0, 0)).toSecsSinceEpoch());
}

void TestCliente::inputPhone()
{
    InputPhone p;
    auto *um = child<QPushButton>(&p, "pushButton");
    for (int i = 0; i < 3; ++i)
        um->click();
    QCOMPARE(p.digitos(), QStringLiteral("111"));
    // numero is filled with blanks on the left to eleven places, 8 + 3 here, while digitos holds
    // only what was typed.
    QCOMPARE(p.numero(), QString(8, QLatin1Char(' ')) + QStringLiteral("111"));
    for (int i = 0; i < 9; ++i)
        um->click();
    // 3 + 9 presses make twelve digits: past eleven places the number grows instead of losing
    // digits.
    QCOMPARE(p.numero(), QString(12, QLatin1Char('1')));
    child<QPushButton>(&p, "pushButton_back")->click();
    QCOMPARE(p.numero().size(), 11);
    // The names of the buttons are not their digits: this one clears the number, pushButton_10
    // types 0 and pushButton_7 types 9.
    child<QPushButton>(&p, "pushButton_11")->click();
    child<QPushButton>(&p, "pushButton_10")->click();
    child<QPushButton>(&p, "pushButton_7")->click();
    QCOMPARE(p.digitos(), QStringLiteral("09"));
}

// ---- the screens that open the dialog -------------------------------------------------------

void TestCliente::paymentDialogF1()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) values (48, 'ANA', '3333-1111', '(11)9.1111-2222');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial, cep) values "
        "(80, 48, 'RUA AUGUSTA', '10', 'CENTRO', 10, 500, '01000000')")));
    MessageRecorder boxes;
    QSqlQueryModel vazio;
    FechamentoConta f(nullptr);
    // A bill of 25.00 with an empty item model, enough to open the dialog without a sale.
    f.SetValues(0, &vazio, 0, Money::fromCents(2500), 0, QString(), false);
    // As the sales screen builds it.
    f.setEscolheCliente([](int *cliente, int *endereco, QString *resumo) {
        return Cliente::escolherConta(nullptr, cliente, endereco, resumo);
    });
    // The button that leaves the bill open needs a way to choose the customer, which has just been
    // set.
    QVERIFY(child<QPushButton>(&f, "pushButton_aberto")->isEnabled());
    // Searches by a part of the mobile number, polls twice so that the single address and its fee
    // are there, and confirms.
    whenModal<Cliente>([](Cliente *c) {
        c->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(QStringLiteral("1111-2222"));
        QMetaObject::invokeMethod(c, "SearchData");
        QMetaObject::invokeMethod(c, "SearchData");
        c->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
    });
    // The summary of the chosen customer comes as a question, and a yes is needed to accept it.
    boxes.answerSim();
    child<QPushButton>(&f, "pushButton_aberto")->click();
    QVERIFY(boxes.sawText(QStringLiteral("Cliente: ANA\nFone: 3333-1111 Celular: (11)9.1111-2222\n"
                                         "Rua: RUA AUGUSTA, 10 - CENTRO\n")));
    QVERIFY(f.LerContaAberto());
    // The ids pass from the customer dialog through the pointers of escolherConta into the payment
    // dialog.
    QCOMPARE(f.LerIdCliente(), 48);
    QCOMPARE(f.LerIdEndereco(), 80);
}

void TestCliente::productionCartTelephone()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular, obscliente) values (49, 'MARIA', '-', '9999-1212', 'portao azul');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, bai_nu_sequencial, log_nu_sequencial, cep) values "
        "(81, 49, 'RUA DA MOOCA', '10', 'MOOCA', 11, 502, '03100000')")));
    // As the main dialog installs it.
    Confeccao::setEscolheCliente(&Cliente::escolher);
    MessageRecorder boxes;
    Confeccao c;
    c.SetValues(nullptr);
    QVERIFY(child<QPushButton>(&c, "pushButton_alterarcadastro")->isEnabled());
    // A value no fee can have, so a customer dialog that did not open cannot pass for a fee of
    // zero.
    Money taxa = Money::fromCents(-100);
    whenModal<Cliente>([&taxa](Cliente *d) {
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(QStringLiteral("MARIA"));
        QMetaObject::invokeMethod(d, "SearchData");
        QMetaObject::invokeMethod(d, "SearchData");
        d->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
        // Read here, after the confirming click, because the dialog belongs to the function that
        // opened it and may be gone when the test goes on.
        taxa = d->lerTaxaEntrega();
    });
    auto *combo = child<QComboBox>(&c, "comboBox_atendimento");
    // Changing the index in code does not emit activated, so the slot is called by name as if the
    // operator had chosen the entry.
    combo->setCurrentIndex(1);
    QMetaObject::invokeMethod(&c, "on_comboBox_atendimento_activated", Q_ARG(int, 1));
    QCOMPARE(taxa, Money::fromCents(700));
    QCOMPARE(child<QLabel>(&c, "label_nomecliente_3")->text(), QStringLiteral("MARIA"));
    // Street and number of the single address, chosen without a click on the address list.
    QCOMPARE(child<QLabel>(&c, "label_ruacliente_3")->text(), QStringLiteral("RUA DA MOOCA, 10"));
}

// Supplies main with the application object the dialogs need. The moc file is included because
// classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestCliente)
#include "tst_cliente.moc"
