// A new shop without internet sets up its deliveries as the README's step
// "A entrega" says, on a database as the upgrade leaves it, with no postcode
// service and no online service to answer (their addresses lead nowhere):
// the shop's state is in the list and its city is added by hand in the shop
// screen; the streets come from the example CSV file of docs/ through
// "Cadastrar Novas Ruas", and one more street of a new neighbourhood is
// typed there with that neighbourhood's fee; a neighbourhood of the file is
// put into the area and given its fee in "Área de Entrega"; a customer is
// registered by telephone on a street of each; and a telephone sale in the
// sales screen carries the neighbourhood's fee into the order.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "customers/cliente.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/entrega.h"
#include "online/serviceapi.h"
#include "sales/inserirextras.h"
#include "sales/venda.h"
#include "settings/estabelecimento.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/shopdriver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/lerstring.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::scalar;
using TestHelpers::typeFresh;
using TestHelpers::typeOnKeypad;

namespace {
// The same name goes to Workstation, to the hostname global and into the printer rows that
// initTestCase inserts, so all three have to change together.
const QString kHost = QStringLiteral("caixa01");
// A fixed moment, handed to Clock and also written as the opening time of the cashier's shift, so
// the shift opens in the very second the tests run in.
const QDateTime kAgora(QDate(2026, 6, 12), QTime(19, 30));
// Used for the usuario row, for the open shift and as user_id in the last test. It has to differ
// from 1, which is the administrator's id.
constexpr int kCaixa = 3;
// Nothing listens there: every call to a service fails at once.
const QString kSemRede = QStringLiteral("http://127.0.0.1:9");

QString texto(QWidget *w, const char *name)
{
    return ShopDriver::text(w, name);
}

// A missing item makes findText return -1, which clears the selection and fails the check.
// QVERIFY2 leaves only this helper, so the calling test goes on with an empty selection. Setting
// the index from code does not emit activated, so callers that need the dialog to react invoke
// that signal or its slot themselves.
void escolher(QComboBox *box, const QString &item)
{
    box->setCurrentIndex(box->findText(item));
    QVERIFY2(box->currentIndex() >= 0, qPrintable(item));
}

// Keeps the order of the list and any duplicates, so a comparison with a QStringList checks the
// whole content of the box and not just one entry.
QStringList itens(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Runs the search at once by its slot name, so no test has to wait for the event loop.
// invokeMethod returns false when the slot is renamed or no longer invokable, and the check then
// fails instead of the search being silently skipped.
void tick(Cliente *c)
{
    QVERIFY(QMetaObject::invokeMethod(c, "SearchData"));
}

// Clicks the row of the street list whose full name is rua (a street
// registered in "Cadastrar Novas Ruas" keeps a blank where its complement
// would go).
bool clicaRua(Cliente *c, const QString &rua)
{
    // Column 2 of the model is compared, with the blanks at its ends trimmed. The loop does not
    // stop at a match, so with two equal names the last row is the one clicked.
    auto *ruas = child<QTableView>(c, "tableView_enderecos");
    QModelIndex linha;
    for (int r = 0; r < ruas->model()->rowCount(); ++r)
        if (ruas->model()->index(r, 2).data().toString().trimmed() == rua)
            linha = ruas->model()->index(r, 2);
    // Returns false instead of failing here, so the caller can report the dialog's own warning
    // text along with the failure.
    if (!linha.isValid())
        return false;
    // Selecting from code does not emit clicked, so the signal is sent by hand, and after the
    // selection, as a real click would leave things.
    ruas->selectionModel()->select(linha, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit ruas->clicked(linha);
    return true;
}
} // namespace

// Qt Test runs the slots in the order they are declared, and here each step builds on rows left by
// earlier ones: the import needs the city typed in the shop screen, the fee needs the imported
// neighbourhoods, and the sale needs the registered customer. A slot moved, or run alone, finds
// its data missing.
class TestEntregaSemRede : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void newDatabaseHoldsTheStates();
    void shopSetsItsStateAndCity();
    void streetsFromTheExampleFile();
    void typedStreetWithItsNeighbourhoodFee();
    void neighbourhoodFeeInTheDeliveryArea();
    void customersRegisteredByTelephone();
    void deliverySaleCarriesTheFee();

private:
    TestDatabase m_db;
    // Holds gestao.ini for the whole run. QTemporaryDir deletes the directory with the test
    // object, so no settings stay behind on the machine.
    QTemporaryDir m_dir;
    // Stands in for the counter's printer: its port goes into the path of the impressoras row, so
    // it has to stay alive as long as the sale may print.
    PrinterListener m_impressora;
};

void TestEntregaSemRede::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before the first InstallSettings call, so that the values set below go to the
    // file in the temporary directory and not to the settings of the machine running the test.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    // Both services get the dead address and a limit of 500 ms, so a step that tried to go online
    // would fail quickly instead of stalling the run.
    InstallSettings::setValue(QStringLiteral("cep/baseUrl"), kSemRede + QStringLiteral("/"));
    InstallSettings::setValue(QStringLiteral("cep/timeoutMs"), 500);
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), kSemRede + QStringLiteral("/prj"));
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), kSemRede + QStringLiteral("/prj"));
    ServiceApi::setTimeoutMs(500);
    // As a new shop receives it: its blank shop record, the cash mode, the states.
    QVERIFY2(m_db.open(TestDatabase::Rows::AsShipped), qPrintable(m_db.lastError()));
    Clock::set(kAgora);
    Workstation::setHostName(kHost);
    // The host name is kept in two places, the Workstation class and this global, and both get the
    // same value.
    hostname = kHost;
    modoSpooler = 0;
    // The setup steps run as the administrator. deliverySaleCarriesTheFee changes these globals to
    // the cashier.
    user_id = 1;
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
    database_servername = QStringLiteral("localhost");

    // What the README's earlier steps give the shop, and this road does not
    // look at: the menu, the counter's printer, the cashier's open shift.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values (1, 'admin', 'ADMIN', 1, 1),"
        " (%1, 'caixa', 'CARLA CAIXA', 4, 1);\n"
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values (1,1,'PIZZA CALABRESA','','3');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',40,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Pizzas',1,2,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1);\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values"
        " (1, 'balcao', 'Balcao', '%2', '127.0.0.1/%3:1', 6);\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (1, '%2', 1);\n"
        "insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente, hor_abertura) values (%1, %4, 0, 0, %4)")
                          .arg(kCaixa)
                          .arg(kHost)
                          .arg(m_impressora.port())
                          .arg(kAgora.toSecsSinceEpoch())));
}

// Clears state that belongs to the process and not to this object, among it config, which the shop
// screen changes during the run.
void TestEntregaSemRede::cleanupTestCase()
{
    ServiceApi::setTimeoutMs(0);
    Clock::set(QDateTime());
    Workstation::setHostName(QString());
    database_servername.clear();
    user_tipo = 0;
    config = 0;
}

// Runs before any city exists, so it sees the address tables as a new shop gets them.
void TestEntregaSemRede::newDatabaseHoldsTheStates()
{
    // Created before the dialog, so that boxes raised while it is still opening are recorded too.
    MessageRecorder boxes;
    Entrega area;
    area.SetValues(nullptr);
    auto *estados = child<QComboBox>(&area, "comboBox_estados");
    // Brazil has 26 states and the Federal District, which makes 27.
    QCOMPARE(estados->count(), 27);
    QVERIFY(itens(estados).contains(QStringLiteral("São Paulo")));
    // The box shows the full name and keeps the abbreviation as item data. It is the abbreviation
    // that ends up in the shop record and in the city's row, as the next test checks.
    QCOMPARE(estados->itemData(estados->findText(QStringLiteral("São Paulo"))).toString(), QStringLiteral("SP"));
    // Nothing asks for the postcode service.
    QVERIFY2(!boxes.texts().join('|').contains(QLatin1String("CEP")), qPrintable(boxes.texts().join('|')));
}

// Fills the blank shop record. The city saved here is the one that the street, delivery-area and
// customer dialogs of the later tests offer or preselect.
void TestEntregaSemRede::shopSetsItsStateAndCity()
{
    MessageRecorder boxes;
    Estabelecimento loja(nullptr);
    child<QLineEdit>(&loja, "lineEdit_nomeloja")->setText(QStringLiteral("Pizzaria do Largo"));
    child<QLineEdit>(&loja, "lineEdit_nomerua")->setText(QStringLiteral("Rua do Forno"));
    child<QLineEdit>(&loja, "lineEdit_numero")->setText(QStringLiteral("45"));
    child<QTextEdit>(&loja, "textEdit_fone")->setPlainText(QStringLiteral("1932320000"));
    auto *estados = child<QComboBox>(&loja, "comboBox_estados");
    escolher(estados, QStringLiteral("São Paulo"));
    // setCurrentIndex alone does not tell the dialog that the state changed, so the signal a
    // user's choice would send is invoked here. Its text argument selects the QString form.
    QMetaObject::invokeMethod(estados, "activated", Q_ARG(QString, estados->currentText()));
    // With no city in the database the list is empty even for a chosen state, which is why the
    // city has to be typed.
    QCOMPARE(child<QComboBox>(&loja, "comboBox_cidades")->count(), 0);
    // The city the postcode tables lack, typed once.
    whenModal<LerString>([](LerString *d) {
        child<QLineEdit>(d, "lineEdit_str")->setText(QStringLiteral("Campinas"));
        child<QPushButton>(d, "pushButton_ok")->click();
    });
    // The handler above is registered first because this click does not return while the modal
    // dialog is open. By the next line the dialog has been answered and closed.
    child<QPushButton>(&loja, "pushButton_novacidade")->click();
    QCOMPARE(child<QComboBox>(&loja, "comboBox_cidades")->currentText(), QStringLiteral("Campinas"));
    // The labels are checked as well as the box: they show that the typed city and the state's
    // abbreviation have reached the address part of the screen.
    QCOMPARE(texto(&loja, "label_cidade"), QStringLiteral("Campinas"));
    QCOMPARE(texto(&loja, "label_estado"), QStringLiteral("SP"));
    // Fees by neighbourhood.
    child<QRadioButton>(&loja, "radioButton_bairro")->click();
    child<QLineEdit>(&loja, "lineEdit_comanda")->setText(QStringLiteral("100"));
    child<QLineEdit>(&loja, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QPushButton>(&loja, "pushButton_salvar")->click();
    // Comparing the whole list means that exactly one box appeared, so a warning before or after
    // the success message would fail the test.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    // concat_ws leaves out NULL fields, so a column that was not saved shortens the text and the
    // comparison fails. The last part is bit 4 of config, turned on by the neighbourhood radio
    // button.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', nome, cidade, estado, config & 4) from loja")).toString(),
             QStringLiteral("Pizzaria do Largo|Campinas|SP|4"));
    // The running program's copy of the setting has to follow the saved one, because later dialogs
    // in this same process use it without a restart.
    QCOMPARE(config & 4, 4);
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', loc_nosub, ufe_sg) from log_localidade")).toString(),
             QStringLiteral("Campinas|SP"));
}

// Imports the file that the documentation offers, so a change to docs/ruas-exemplo.csv has to be
// matched by the counts and names expected here.
void TestEntregaSemRede::streetsFromTheExampleFile()
{
    // GESTAO_SOURCE_DIR comes from the build, so the file is found whatever directory the test is
    // started from.
    const QString exemplo = QDir(QStringLiteral(GESTAO_SOURCE_DIR)).filePath(QStringLiteral("docs/ruas-exemplo.csv"));
    QVERIFY(QFile::exists(exemplo));
    MessageRecorder boxes;
    // From the main dialog: no street, no city given.
    CadastrarNovaRua ruas;
    ruas.SetValues(nullptr, QString(), QString());
    // The only city offered is the one typed in the shop screen, which shows that it was stored
    // for the other dialogs too.
    QCOMPARE(itens(child<QComboBox>(&ruas, "comboBox_cidade")), QStringList{QStringLiteral("Campinas")});
    {
        // Answers the file dialog for as long as this block lasts. It and the answer to the
        // question box have to be ready before the click, which runs the whole import.
        FileAnswer arquivo(exemplo);
        boxes.answerSim();
        child<QPushButton>(&ruas, "pushButton_importarcsv")->click();
    }
    // value(0) gives an empty string when no box appeared, so a missing question fails the
    // comparison instead of stopping the program on a bad index.
    QCOMPARE(boxes.texts().value(0),
             QStringLiteral("Arquivo ruas-exemplo.csv:\n6 rua(s) em 3 bairro(s) de 1 cidade(s): Campinas (SP).\n"
                            "Importar?"));
    // Only the start of the report is compared, so text after the four counts may vary. No new
    // city is counted, because the file's Campinas is matched with the one added by hand.
    QVERIFY2(boxes.texts().value(1).startsWith(QStringLiteral("Ruas novas: 6\nRuas que já estavam cadastradas: 0\n"
                                                              "Bairros novos: 3\nCidades novas: 0\n")),
             qPrintable(boxes.texts().join('|')));
    QCOMPARE(scalar(QStringLiteral("select group_concat(bai_no order by bai_no) from log_bairro")).toString(),
             QStringLiteral("Cambuí,Centro,Taquaral"));
    // The join counts only streets that hang on the existing Campinas row. Streets tied to a
    // second, duplicated city record would still be imported, but a wrong link would lower the
    // six.
    QCOMPARE(scalar(QStringLiteral("select count(*) from log_logradouro l inner join log_localidade c "
                                   "on c.loc_nu_sequencial=l.loc_nu_sequencial where c.loc_nosub='Campinas'"))
                 .toInt(),
             6);
}

// Registers a street the file does not have, in a neighbourhood that does not exist yet, so that
// one save has to create the neighbourhood, the street and the fee.
void TestEntregaSemRede::typedStreetWithItsNeighbourhoodFee()
{
    MessageRecorder boxes;
    CadastrarNovaRua ruas;
    ruas.SetValues(nullptr, QString(), QString());
    auto *cidades = child<QComboBox>(&ruas, "comboBox_cidade");
    escolher(cidades, QStringLiteral("Campinas"));
    // escolher sets the index without a signal, so the slot is called directly to make the dialog
    // take the city before a neighbourhood is typed.
    QMetaObject::invokeMethod(&ruas, "on_comboBox_cidade_activated", Q_ARG(int, cidades->currentIndex()));
    child<QLineEdit>(&ruas, "lineEdit_ruadigitada")->setText(QStringLiteral("Rua das Acácias"));
    // The text is edited and not picked from the list, as the name is in no row yet. The label
    // checked below then marks it as new.
    child<QComboBox>(&ruas, "comboBox_bairrodigitado")->setEditText(QStringLiteral("Jardim Flamboyant"));
    child<QLineEdit>(&ruas, "lineEdit_cepdigitado")->setText(QStringLiteral("13091-000"));
    child<QPushButton>(&ruas, "pushButton_usardigitada")->click();
    QCOMPARE(texto(&ruas, "label_bairroCad"), QStringLiteral("(*)Bairro novo"));
    // The digit has to be typed before pushButton_taxa is clicked, since that click takes it as
    // the fee. The 8 is read back from the database as 8.00.
    typeFresh(QStringLiteral("8"));
    child<QPushButton>(&ruas, "pushButton_taxa")->click();
    child<QPushButton>(&ruas, "pushButton_cadastrar")->click();
    QVERIFY2(boxes.sawText(QStringLiteral("Nova Rua inserida!")), qPrintable(boxes.texts().join('|')));
    // The entrega row comes from saving the street and is active at once, so this neighbourhood
    // needs no further step in the delivery-area dialog.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', b.bai_no, e.valor, e.ativo) from entrega e inner join "
                                   "log_bairro b on b.bai_nu_sequencial=e.bai_nu_sequencial")).toString(),
             QStringLiteral("Jardim Flamboyant|8.00|1"));
}

void TestEntregaSemRede::neighbourhoodFeeInTheDeliveryArea()
{
    MessageRecorder boxes;
    Entrega area;
    area.SetValues(nullptr);
    // Forgets whatever was shown while opening, so the count of zero checked after saving speaks
    // only of the steps in between.
    boxes.clear();
    // The shop's state and city, chosen at opening.
    QCOMPARE(child<QComboBox>(&area, "comboBox_estados")->currentText(), QStringLiteral("São Paulo"));
    QCOMPARE(child<QComboBox>(&area, "comboBox_cidade")->currentText(), QStringLiteral("Campinas"));
    auto *bairros = child<QTableView>(&area, "tableView_bairros");
    QStringList nomes;
    for (int r = 0; r < bairros->model()->rowCount(); ++r)
        nomes << bairros->model()->index(r, 0).data().toString();
    // The list holds the city's neighbourhoods in alphabetical order: the three imported ones and
    // the typed one, although that one already has a fee.
    QCOMPARE(nomes, (QStringList{"Cambuí", "Centro", "Jardim Flamboyant", "Taquaral"}));
    const QModelIndex centro = ShopDriver::rowWith(bairros, 0, QStringLiteral("Centro"));
    // A selection is enough here because the insert button works on the selected rows. The price
    // table further down does need a clicked signal.
    bairros->selectionModel()->select(centro, QItemSelectionModel::ClearAndSelect);
    child<QPushButton>(&area, "pushButton_inserirbairros")->click();

    // Its fee, typed as the shop writes money.
    auto *precos = child<QTableView>(&area, "tableView_precoentrega");
    const QModelIndex linha = ShopDriver::rowWith(precos, 3, QStringLiteral("Centro"));
    QVERIFY(linha.isValid());
    // The click loads the row into the edit fields. The label is checked first, so the amounts
    // below are known to go to Centro and not to another row.
    emit precos->clicked(linha);
    QCOMPARE(texto(&area, "label_bairro"), QStringLiteral("Centro"));
    // Typed with a decimal comma and stored as 5.00, as the query at the end of this test shows.
    child<QLineEdit>(&area, "lineEdit_valor")->setText(QStringLiteral("5,00"));
    child<QLineEdit>(&area, "lineEdit_percentual")->setText(QStringLiteral("0"));
    child<QLineEdit>(&area, "lineEdit_extra")->setText(QStringLiteral("0"));
    child<QPushButton>(&area, "pushButton_gravar")->click();
    QCOMPARE(boxes.count(), 0);
    // Cambuí and Taquaral are absent because they were never inserted into the area, and the
    // customer test relies on that for its last check.
    QCOMPARE(scalar(QStringLiteral("select group_concat(concat(b.bai_no, '=', e.valor) order by b.bai_no) from entrega e "
                                   "inner join log_bairro b on b.bai_nu_sequencial=e.bai_nu_sequencial where e.ativo=1"))
                 .toString(),
             QStringLiteral("Centro=5.00,Jardim Flamboyant=8.00"));
}

void TestEntregaSemRede::customersRegisteredByTelephone()
{
    // busca is the fragment typed into the street field, rua the full name expected in the list,
    // and taxa the fee as the label shows it, with currency sign and comma.
    struct Cadastro {
        QString nome, fone, busca, rua, taxa;
    };
    const QList<Cadastro> cadastros{
        {QStringLiteral("Ana Souza"), QStringLiteral("3232-1000"), QStringLiteral("barão"),
         QStringLiteral("Rua Barão de Jaguara"), QStringLiteral("R$ 5,00")},
        {QStringLiteral("Bruno Lima"), QStringLiteral("3232-2000"), QStringLiteral("acácias"),
         QStringLiteral("Rua das Acácias"), QStringLiteral("R$ 8,00")},
    };
    for (const Cadastro &c : cadastros) {
        MessageRecorder boxes;
        // A new dialog for each customer, so nothing typed for the first can help the second.
        Cliente d(nullptr);
        // The shop's state and city are the search's.
        QCOMPARE(child<QComboBox>(&d, "comboBox_cidade")->currentText(), QStringLiteral("Campinas"));
        // The telephone is searched before anything else is filled in, as at a real call. The
        // number is not registered yet, so the name and the telephone are then entered by hand.
        child<QLineEdit>(&d, "lineEdit_buscacliente")->setText(c.fone);
        tick(&d);
        child<QLineEdit>(&d, "lineEdit_nome")->setText(c.nome);
        child<QLineEdit>(&d, "lineEdit_fone")->setText(c.fone);
        // The fragment is in lower case and comes from the middle of the name: "barão" has to find
        // "Rua Barão de Jaguara".
        child<QLineEdit>(&d, "lineEdit_rua")->setText(c.busca);
        tick(&d);
        QVERIFY2(clicaRua(&d, c.rua), qPrintable(texto(&d, "label_warning")));
        // The fee follows from the street's neighbourhood: Rua Barão de Jaguara lies in Centro,
        // which costs 5,00, and Rua das Acácias in Jardim Flamboyant, which costs 8,00.
        QCOMPARE(texto(&d, "label_taxaentrega"), c.taxa);
        QCOMPARE(texto(&d, "label_cidade"), QStringLiteral("Campinas"));
        QCOMPARE(texto(&d, "label_estado"), QStringLiteral("SP"));
        child<QLineEdit>(&d, "lineEdit_numero")->setText(QStringLiteral("100"));
        child<QPushButton>(&d, "pushButton_gravar")->click();
        // Saving a complete record shows no box, so any text here is a warning and appears in the
        // failure message.
        QCOMPARE(boxes.texts(), QStringList());
    }
    // Names are stored in capitals, "Ana Souza" as "ANA SOUZA", while the address keeps its
    // spelling. The inner join also proves that each customer got an address row of their own.
    QCOMPARE(scalar(QStringLiteral("select group_concat(concat_ws('|', c.nome, e.rua, e.bairro, e.cidade, e.estado) "
                                   "order by c.nome separator ',') from cliente c inner join endereco e "
                                   "on e.id_cliente=c.id_cliente")).toString(),
             QStringLiteral("ANA SOUZA|Rua Barão de Jaguara|Centro|Campinas|SP,"
                            "BRUNO LIMA|Rua das Acácias|Jardim Flamboyant|Campinas|SP"));
    // A street of a neighbourhood outside the area is not offered.
    MessageRecorder boxes;
    // A new dialog again, so the empty list cannot be a leftover of the searches above.
    Cliente d(nullptr);
    child<QLineEdit>(&d, "lineEdit_rua")->setText(QStringLiteral("Coronel Quirino"));
    tick(&d);
    QCOMPARE(child<QTableView>(&d, "tableView_enderecos")->model()->rowCount(), 0);
}

void TestEntregaSemRede::deliverySaleCarriesTheFee()
{
    // The cashier takes Ana's order by telephone.
    user_id = kCaixa;
    // The sale runs under the cashier's role and id, the same id for which initTestCase inserted
    // the open shift.
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    MessageRecorder boxes;
    Venda v(nullptr);
    QString taxaNoCadastro;
    // Registered before the service type is chosen, because that choice opens the customer dialog
    // and waits for it. The fee is copied out, as the dialog is no longer there when it is
    // compared below.
    whenModal<Cliente>([&](Cliente *c) {
        c->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(QStringLiteral("3232-1000"));
        for (int vez = 0; vez < 3; ++vez)
            QMetaObject::invokeMethod(c, "SearchData");
        taxaNoCadastro = texto(c, "label_taxaentrega");
        // Closing with this button hands the customer found to the sale, which then shows the name
        // and the fee.
        c->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
    });
    auto *atendimento = child<QComboBox>(&v, "comboBox_atendimento");
    const int telefone = atendimento->findText(QStringLiteral("Telefone"));
    atendimento->setCurrentIndex(telefone);
    // The index set above sends no signal, so the slot is called by hand. It returns only after
    // the customer dialog has closed.
    QMetaObject::invokeMethod(&v, "on_comboBox_atendimento_activated", Q_ARG(int, telefone));
    QCOMPARE(taxaNoCadastro, QStringLiteral("R$ 5,00"));
    QCOMPARE(texto(&v, "label_nomecliente_3"), QStringLiteral("ANA SOUZA"));
    QCOMPARE(texto(&v, "label_valorentrega_2"), QStringLiteral("5,00"));

    // The dialog for extras is accepted with nothing added. If it stays open after that, it is
    // rejected, as a modal dialog left open would hang the test.
    whenModal<InserirExtras>([](InserirExtras *x) {
        x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        if (x->isVisible())
            x->reject();
    });
    QVERIFY(ShopDriver::pickFromMenu(v, QStringLiteral("Pizzas"), {1}));
    child<QPushButton>(&v, "pushButton_inseriritem_2")->click();
    // The pizza at 40,00 plus the fee of 5,00 for Centro.
    QCOMPARE(texto(&v, "label_total_2"), QStringLiteral("45,00"));

    bool pago = false;
    whenModal<FechamentoConta>([&](FechamentoConta *f) {
        typeOnKeypad(QStringLiteral("50"));
        auto *modos = child<QComboBox>(f, "comboBox_modopagamento");
        // Looked up by the stored code and not by its label, so a reworded payment method does not
        // break the test.
        modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
        child<QPushButton>(f, "pushButton_fecharconta")->click();
        // Read while the dialog still exists. An unpaid bill is rejected to let the sale go on,
        // and the check after the click then fails with the recorded messages.
        pago = f->LeStatusConta();
        if (!pago)
            f->reject();
    });
    child<QPushButton>(&v, "pushButton_finalizarcompra_2")->click();
    QVERIFY2(pago, qPrintable(boxes.texts().join('|')));
    // The order keeps the fee apart from the goods: entrega is 5.00 and total is 40.00, not 45.00.
    // Only the payment holds the sum of both.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', c.nome, e.bairro, p.entrega, p.total) from pedido p "
                                   "inner join cliente c on c.id_cliente=p.id_cliente "
                                   "inner join endereco e on e.id_endereco=p.id_endereco")).toString(),
             QStringLiteral("ANA SOUZA|Centro|5.00|40.00"));
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', valor, troco) from formapagto")).toString(),
             QStringLiteral("45.00|50.00")); // the fee paid with the pizza; 50 tendered
}

// The macro supplies main with an application object, which the widgets need. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestEntregaSemRede)
#include "tst_entregasemrede.moc"
