// Condominiums on the private MariaDB: the register's list, search, save and
// delete (with the condominium's internal streets, never while an address
// lies on them), the new-condominium dialog's street list in both fee modes,
// a condominium created at a delivered street, namesakes, internal streets
// added, renamed and deleted, the refusals, the supervisor before the
// register, the small add-a-street dialog, and the customer dialog's and
// main dialog's buttons that open them.
#include "app/globals.h"
#include "app/installsettings.h"
#include "customers/cliente.h"
#include "delivery/condominio.h"
#include "delivery/novocondominio.h"
#include "delivery/ruacondominio.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::count;
using TestHelpers::modelColumn;
using TestHelpers::run;
using TestHelpers::scalar;
using TestHelpers::setText;
using TestHelpers::sorted;

namespace {
// Reads one column of a table's model and sorts it, so the checks compare content and don't depend
// on the order in which the query returns its rows. Duplicates stay: two equal cells give two
// entries, which the supervisor test relies on.
QStringList listed(QWidget *d, const char *view, int col)
{
    return sorted(modelColumn(*child<QTableView>(d, view)->model(), col));
}

// Emits the view's clicked signal for the cell holding the text, with no mouse event, so the row
// needs no screen position and the dialog needn't be shown. Taking the abstract view class lets it
// serve the tables and the condominium list alike. A missing row is recorded as a failure, but the
// macro returns from this helper and not from the calling test.
void clickRow(QAbstractItemView *view, int col, const QString &text)
{
    const QModelIndex cell = TestHelpers::rowWith(view, col, text);
    QVERIFY2(cell.isValid(), qPrintable(QStringLiteral("no row %1").arg(text)));
    emit view->clicked(cell);
}

// Reads what a named widget shows whatever its kind: a line edit is tried first, then a label, and
// whatever is left is taken to be a push button. findChild gives null when the name belongs to a
// widget of another type, which is what moves the search on.
QString text(QWidget *d, const char *name)
{
    if (auto *e = d->findChild<QLineEdit *>(QLatin1String(name)))
        return e->text();
    if (auto *l = d->findChild<QLabel *>(QLatin1String(name)))
        return l->text();
    return child<QPushButton>(d, name)->text();
}

// Packs the whole condominium table into one string, rows in id order and separated by blanks, so
// a test can take it before an action and compare it afterwards. A fixture row starts like
// 4/502/VILA MOOCA/10/2.50. concat_ws leaves out NULL columns together with their slash, so a NULL
// would shorten the row.
QString condominios()
{
    return scalar(QStringLiteral("select group_concat(concat_ws('/', id_condominio, log_nu_sequencial, nome_condo, numero, "
                                 "valor, percentual, extra) order by id_condominio separator ' ') from condominio"))
        .toString();
}

// The same kind of snapshot for internal streets, as condominium id and street name. Ordering by
// the street's own id means a rename keeps its place, a new street comes last, and a street
// deleted and inserted anew under another id would show up as a changed order.
QString ruas()
{
    return scalar(QStringLiteral("select group_concat(concat_ws('/', id_condominio, nomerua) "
                                 "order by id_ruacondo separator ' ') from rua_condominio"))
        .toString();
}

// Runs the dialog's search directly once a search field has been filled, so the checks can follow
// at once. The one call refreshes both the city's streets and the condominiums, whichever field
// was changed.
void tick(NovoCondominio *d)
{
    d->SearchData();
}
} // namespace

// QtTest runs the private slots in the order they are declared, with init before and cleanup after
// each test and each data row. A slot ending in _data supplies the rows for the test of the same
// name. The tests share one database and the application's globals, so none may count on what
// another left behind.
class TestCondominio : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the other slots. What it inserts has to outlast the per-test clearing, so
    // init must not empty these tables.
    void initTestCase();
    void init();
    void cleanup();

    // The register.
    void registerListsAndSearches();
    void registerSavesTheLoadedRow();
    void registerSaveRefusals_data();
    void registerSaveRefusals();
    void registerRefusedUpdateKeepsTheFields();
    void registerDeletesWithItsStreets();
    void registerKeepsACondominiumInUse();
    void registerRefusedDeleteKeepsAll();
    void registerOpenedForOne();
    void registerAsksBeforeLosingChanges();

    // The new-condominium dialog.
    void opensOnTheShopsCity();
    void streetsInDistanceMode();
    void gateOnlyWhereTheShopDelivers();
    void condominiumCreated();
    void creationRefusals_data();
    void creationRefusals();
    void namesakesAskFirst();
    void refusedCreationKeepsTheFields();
    void searchAsTyped();
    void internalStreets();
    void internalStreetNeedsACondominium();
    void refusedStreetKeepsTheName();
    void internalStreetInUseIsKept();
    void closingNeedsAStreet();
    void registerBehindASupervisor();

    void addStreetDialog();

    // The screens that open them.
    void customerDialogOpensIt();

private:
    // One database connection for the whole run; its tables are emptied and refilled between tests
    // instead of being created again.
    TestDatabase m_db;
    // Holds the settings file for the run. QTemporaryDir removes the directory when the test
    // object is destroyed, so the settings leave nothing on the machine.
    QTemporaryDir m_dir;
};

void TestCondominio::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The path has to be in the environment before the first setting is written, so that the write
    // lands in the temporary directory and not in an installed configuration.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // A low iteration count keeps password hashing quick in the tests.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The postcode tables stay unchanged through the run. Streets 500 and 501 lie in CENTRO, 502
    // in MOOCA and 600 in another city. Street 700 points at neighbourhood 99, which has no row,
    // so whatever joins street to neighbourhood loses it.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('RJ','Rio de Janeiro'),('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(100,'SAO PAULO','São Paulo','SP'),(200,'CAMPINAS','Campinas','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
        "(10,'SP',100,'CENTRO'),(11,'SP',100,'MOOCA'),(20,'SP',200,'CAMBUI');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values "
        "(500,'SP',100,'AUGUSTA','RUA AUGUSTA',10,'01000000','RUA'),"
        "(501,'SP',100,'PAULISTA','AVENIDA PAULISTA',10,'01310000','AVENIDA'),"
        "(502,'SP',100,'DA MOOCA','RUA DA MOOCA',11,'03100000','RUA'),"
        "(600,'SP',200,'CAMBUI','RUA CAMBUI',20,'13025000','RUA'),"
        "(700,'SP',100,'SEM BAIRRO','RUA SEM BAIRRO',99,'01999000','RUA')")));
    // One administrator and one manager, with empty passwords. The tests don't log in as them:
    // they switch role by setting the global user type.
    QVERIFY(run(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, ativo, password) values "
                               "(1,'admin','ADMINISTRADOR',1,1,''),(2,'gerente','GERENTE',2,1,'')")));
}

// Rebuilds the same starting state before each test and each data row, so a test may delete,
// rename or insert freely. A table that a new test writes to has to join the list cleared here.
void TestCondominio::init()
{
    QVERIFY(m_db.clear({QStringLiteral("condominio"), QStringLiteral("rua_condominio"), QStringLiteral("endereco"),
                        QStringLiteral("entrega"), QStringLiteral("entrega_ruas"), QStringLiteral("loja"),
                        QStringLiteral("cliente")}));
    // The ids are fixed because the tests name them. Neighbourhood 10 is delivered for 5, 11 is
    // switched off, 20 belongs to the other city. By street, 500, 502 and 600 are active and 501
    // is not, so the two fee modes give different lists. Two names contain JARDIM and one has an
    // apostrophe, for the search tests.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into loja (nome, cidade, estado) values ('PIZZARIA', 'SAO PAULO', 'SP');\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values "
        "(10,100,5,1),(11,100,7,0),(20,200,6,1);\n"
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo) values (500,2.2,1),(502,4.3,1),(600,3,1),(501,-1,0);\n"
        // The last condominium's gate street is not in the postcode tables;
        // the one before has a street whose neighbourhood is missing.
        "insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor, percentual, extra) values "
        "(3, 500, 'RESIDENCIAL JARDIM DAS ACACIAS', '900', 4, 0, 0), (4, 502, 'VILA MOOCA', '10', 2.5, 1.5, 1), "
        "(5, 501, 'JARDIM D''ITALIA', '77', 0, 0, 0), (6, 700, 'SOLAR', '1', 0, 0, 0), (7, 999, 'FANTASMA', '2', 0, 0, 0);\n"
        "insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values "
        "(31, 3, 'ALAMEDA 1'), (32, 3, 'ALAMEDA 2'), (41, 4, 'RUA A')")));
    // These globals are set again every time because tests change them: the distance test puts
    // config to 0 and the supervisor test changes the user type. Here 4 selects fees by
    // neighbourhood.
    config = 4;
    tipoloja = 0;
    user_tipo = Role::Admin;
    user_id = 1;
}

// Runs after a failed test as well, so no answerer outlives the test that installed it and replies
// to the next one's message boxes.
void TestCondominio::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
}

// ---- the register -------------------------------------------------------------------

void TestCondominio::registerListsAndSearches()
{
    MessageRecorder boxes;
    Condominio d(nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Cadastro de Condomínios"));
    // Opened from the main dialog: empty until asked.
    QCOMPARE(child<QTableView>(&d, "tableView_condominio")->model(), nullptr);
    QVERIFY(!child<QPushButton>(&d, "pushButton_gravar")->isEnabled());
    QVERIFY(!child<QPushButton>(&d, "pushButton_apagar")->isEnabled());

    // An empty search lists every condominium whose street and
    // neighbourhood are known.
    click(&d, "pushButton_procurar");
    // Three of the five fixture rows. SOLAR lies on street 700, whose neighbourhood is missing,
    // and FANTASMA on street 999, which doesn't exist.
    const QStringList todos{"JARDIM D'ITALIA", "RESIDENCIAL JARDIM DAS ACACIAS", "VILA MOOCA"};
    QCOMPARE(listed(&d, "tableView_condominio", 1), todos);
    auto *view = child<QTableView>(&d, "tableView_condominio");
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(8));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome do Condomínio"));
    QCOMPARE(view->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Taxa Extra (R$)"));

    // The words are looked for separately and without regard to case. RESIDENCIAL JARDIM DAS
    // ACACIAS has both although DAS stands between them, while JARDIM D'ITALIA lacks the second.
    setText(&d, "lineEdit_buscacondo", QStringLiteral("jardim acacias"));
    click(&d, "pushButton_procurar");
    QCOMPARE(listed(&d, "tableView_condominio", 1), QStringList{"RESIDENCIAL JARDIM DAS ACACIAS"});
    // With no row loaded, the name given back is the text last searched for, exactly as typed.
    QCOMPARE(d.ReadNomeCondo(), QStringLiteral("jardim acacias"));
    // Two blanks make an empty word, which narrows nothing.
    setText(&d, "lineEdit_buscacondo", QStringLiteral("JARDIM  "));
    click(&d, "pushButton_procurar");
    QCOMPARE(listed(&d, "tableView_condominio", 1), (QStringList{"JARDIM D'ITALIA", "RESIDENCIAL JARDIM DAS ACACIAS"}));
    // An apostrophe in the search must reach the query as part of the text, or this name could not
    // be found.
    setText(&d, "lineEdit_buscacondo", QStringLiteral("D'ITALIA"));
    click(&d, "pushButton_procurar");
    QCOMPARE(listed(&d, "tableView_condominio", 1), QStringList{"JARDIM D'ITALIA"});
    // The quotes must be matched as plain characters. If they ended the string in the query, the
    // condition would hold for every row and the list would be full instead of empty.
    setText(&d, "lineEdit_buscacondo", QStringLiteral("' or 1=1 or '"));
    click(&d, "pushButton_procurar");
    QCOMPARE(listed(&d, "tableView_condominio", 1), QStringList());

    // Showing all must also drop the last search, so both the field and the name given back are
    // empty afterwards.
    click(&d, "pushButton_mostrartodos");
    QCOMPARE(listed(&d, "tableView_condominio", 1), todos);
    QCOMPARE(text(&d, "lineEdit_buscacondo"), QString());
    QCOMPARE(text(&d, "pushButton_gravar"), QStringLiteral("Novo"));
    QCOMPARE(d.ReadNomeCondo(), QString());
    QCOMPARE(boxes.count(), 0);
}

void TestCondominio::registerSavesTheLoadedRow()
{
    MessageRecorder boxes;
    Condominio d(nullptr);
    click(&d, "pushButton_mostrartodos");
    // Clicking a row loads it into the fields. Amounts are shown with a comma and two decimals, so
    // a stored 2.5 reads 2,50, and the save button changes its caption to say that it will update.
    clickRow(child<QTableView>(&d, "tableView_condominio"), 1, QStringLiteral("VILA MOOCA"));
    QCOMPARE(text(&d, "lineEdit_nome"), QStringLiteral("VILA MOOCA"));
    QCOMPARE(text(&d, "label_rua"), QStringLiteral("RUA DA MOOCA"));
    QCOMPARE(text(&d, "label_bairro"), QStringLiteral("MOOCA"));
    QCOMPARE(text(&d, "lineEdit_numero"), QStringLiteral("10"));
    QCOMPARE(text(&d, "lineEdit_valor"), QStringLiteral("2,50"));
    QCOMPARE(text(&d, "lineEdit_perc"), QStringLiteral("1,50"));
    QCOMPARE(text(&d, "lineEdit_extra"), QStringLiteral("1,00"));
    QCOMPARE(text(&d, "pushButton_gravar"), QStringLiteral("Atualizar"));
    QVERIFY(child<QPushButton>(&d, "pushButton_apagar")->isEnabled());
    QCOMPARE(d.ReadIDCondo(), 4);

    // Every editable field is changed at once, so the single row compared below shows that each
    // one reaches its own column.
    setText(&d, "lineEdit_nome", QStringLiteral("VILA DA MOOCA"));
    setText(&d, "lineEdit_numero", QStringLiteral("12A"));
    // Amounts typed the Brazilian way; a rate reads with a point too.
    setText(&d, "lineEdit_valor", QStringLiteral("1.234,50"));
    setText(&d, "lineEdit_perc", QStringLiteral("2.25"));
    setText(&d, "lineEdit_extra", QStringLiteral("3,75"));
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.count(), 0);
    // In the snapshot, 1.234,50 has become 1234.50: the point was read as a thousands separator
    // and the comma as the decimal mark. The rate typed 2.25 is stored unchanged.
    QVERIFY(condominios().contains(QStringLiteral("4/502/VILA DA MOOCA/12A/1234.50/2.25/3.75")));
    // The list shows the saved row alone; the fields are free again.
    QCOMPARE(listed(&d, "tableView_condominio", 1), QStringList{"VILA DA MOOCA"});
    QCOMPARE(text(&d, "lineEdit_nome"), QString());
    QCOMPARE(text(&d, "label_rua"), QStringLiteral("[Rua]"));
    QCOMPARE(text(&d, "label_bairro"), QStringLiteral("[Bairro]"));
    QCOMPARE(text(&d, "pushButton_gravar"), QStringLiteral("Gravar"));
    QVERIFY(!child<QPushButton>(&d, "pushButton_gravar")->isEnabled());
    QCOMPARE(d.ReadIDCondo(), 0);
    // The name given back is the one the row had when it was loaded, not the new one, even though
    // the id is already 0.
    QCOMPARE(d.ReadNomeCondo(), QStringLiteral("VILA MOOCA"));
    // The gate street never moves.
    QCOMPARE(scalar(QStringLiteral("select log_nu_sequencial from condominio where id_condominio=4")).toInt(), 502);
}

// Each row names one field, a bad value for it and the message expected. The other fields keep
// their loaded, valid values, so the message can come from that field alone. The name row holds
// two blanks, which shows that blanks count as no name.
void TestCondominio::registerSaveRefusals_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem nome") << "lineEdit_nome" << "  " << "Digite o nome do Condomínio!!!";
    QTest::newRow("valor vazio") << "lineEdit_valor" << "" << "Erro na digitação de valor!!!";
    QTest::newRow("valor com letra") << "lineEdit_valor" << "4x" << "Erro na digitação de valor!!!";
    // A point before the centavos is a thousands separator to the shop.
    QTest::newRow("valor com ponto") << "lineEdit_valor" << "9.90" << "Erro na digitação de valor!!!";
    QTest::newRow("extra") << "lineEdit_extra" << "dois" << "Erro na digitação de valor extra!!!";
    QTest::newRow("percentual") << "lineEdit_perc" << "" << "Erro na digitação de percentual!!!";
}

void TestCondominio::registerSaveRefusals()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    // Taken before the dialog exists, so the comparison at the end covers the whole table and not
    // just the row being edited.
    const QString antes = condominios();
    MessageRecorder boxes;
    Condominio d(nullptr);
    click(&d, "pushButton_mostrartodos");
    clickRow(child<QTableView>(&d, "tableView_condominio"), 1, QStringLiteral("VILA MOOCA"));
    // The field's name comes from the data row. The temporary made by qPrintable lasts until the
    // end of this statement, which is long enough for the call but not for keeping the pointer.
    setText(&d, qPrintable(campo), valor);
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList{mensagem});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Cadastro de Condomínios")});
    QCOMPARE(condominios(), antes);
    // A refusal leaves the typed value in place and the row loaded, so the user can correct that
    // one field and save again.
    QCOMPARE(text(&d, qPrintable(campo)), valor);
    QCOMPARE(d.ReadIDCondo(), 4);
}

void TestCondominio::registerRefusedUpdateKeepsTheFields()
{
    const QString antes = condominios();
    MessageRecorder boxes;
    Condominio d(nullptr);
    click(&d, "pushButton_mostrartodos");
    clickRow(child<QTableView>(&d, "tableView_condominio"), 1, QStringLiteral("VILA MOOCA"));
    setText(&d, "lineEdit_valor", QStringLiteral("9,90"));
    {
        // Updates of the table are refused while this object lives. The inner block ends its life
        // before the second save, which has to succeed. Without the ok check, a refusal that
        // failed to install would look like a fault in the dialog.
        TestHelpers::RefuseWrites recusa(QStringLiteral("condominio"), TestHelpers::RefuseWrites::Update);
        QVERIFY(recusa.ok());
        click(&d, "pushButton_gravar");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(condominios(), antes);
    QCOMPARE(text(&d, "lineEdit_valor"), QStringLiteral("9,90"));
    QCOMPARE(text(&d, "pushButton_gravar"), QStringLiteral("Atualizar"));
    QCOMPARE(d.ReadIDCondo(), 4);
    // Saved once the server takes it.
    click(&d, "pushButton_gravar");
    // The second click saves without anything being typed again, so the first attempt must have
    // kept both the value and the loaded id. The text stops after the amount because the rate and
    // the extra fee are not what is tested.
    QVERIFY(condominios().contains(QStringLiteral("4/502/VILA MOOCA/10/9.90/")));
}

void TestCondominio::registerDeletesWithItsStreets()
{
    MessageRecorder boxes;
    Condominio d(nullptr);
    click(&d, "pushButton_mostrartodos");
    clickRow(child<QTableView>(&d, "tableView_condominio"), 1, QStringLiteral("RESIDENCIAL JARDIM DAS ACACIAS"));
    // Declining comes first, on the same loaded row: the question is asked, the row stays, and it
    // is still loaded for the second click.
    boxes.answerNao();
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Apagar Condomínio")});
    QCOMPARE(count(QStringLiteral("select count(*) from condominio where id_condominio=3")), 1);
    // The recorder keeps adding to its lists, so the earlier question has to go before the next
    // check, which expects exactly one.
    boxes.clear();
    boxes.answerSim();
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Confirma?")});
    QCOMPARE(count(QStringLiteral("select count(*) from condominio where id_condominio=3")), 0);
    // Streets 31 and 32 went with condominium 3, while the street of condominium 4 is untouched.
    QCOMPARE(ruas(), QStringLiteral("4/RUA A"));
    QCOMPARE(listed(&d, "tableView_condominio", 1), (QStringList{"JARDIM D'ITALIA", "VILA MOOCA"}));
    QCOMPARE(d.ReadIDCondo(), 0);
    QVERIFY(!child<QPushButton>(&d, "pushButton_apagar")->isEnabled());
    QCOMPARE(text(&d, "label_rua"), QStringLiteral("[Rua]"));
}

void TestCondominio::registerKeepsACondominiumInUse()
{
    // The address lies on internal street 32 of condominium 3 and is inactive, which shows that a
    // switched-off address still holds the condominium.
    QVERIFY(run(QStringLiteral("insert into endereco (id_cliente, rua, bloco, id_ruacondo, numruacondo, ativo) "
                               "values (9, 'RUA AUGUSTA', 'RESIDENCIAL JARDIM DAS ACACIAS', 32, '15', 0)")));
    MessageRecorder boxes;
    Condominio d(nullptr);
    click(&d, "pushButton_mostrartodos");
    clickRow(child<QTableView>(&d, "tableView_condominio"), 1, QStringLiteral("RESIDENCIAL JARDIM DAS ACACIAS"));
    boxes.answerSim();
    click(&d, "pushButton_apagar");
    // The confirmation comes before the check for addresses, so the refusal is the last message
    // and not the only one.
    QCOMPARE(boxes.texts().last(),
             QStringLiteral("Existem endereços de clientes nesse condomínio!\nO condomínio não foi apagado."));
    QCOMPARE(count(QStringLiteral("select count(*) from condominio where id_condominio=3")), 1);
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A"));
    QCOMPARE(d.ReadIDCondo(), 3);
}

void TestCondominio::registerRefusedDeleteKeepsAll()
{
    MessageRecorder boxes;
    Condominio d(nullptr);
    click(&d, "pushButton_mostrartodos");
    clickRow(child<QTableView>(&d, "tableView_condominio"), 1, QStringLiteral("RESIDENCIAL JARDIM DAS ACACIAS"));
    {
        // The streets go first: the refused condominium brings them back.
        TestHelpers::RefuseWrites recusa(QStringLiteral("condominio"), TestHelpers::RefuseWrites::Delete);
        QVERIFY(recusa.ok());
        boxes.answerSim();
        click(&d, "pushButton_apagar");
    }
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(count(QStringLiteral("select count(*) from condominio where id_condominio=3")), 1);
    // The streets must be back under their old ids. Inserted again with new ones, they would come
    // after RUA A in this snapshot.
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A"));
    QCOMPARE(d.ReadIDCondo(), 3);
    QVERIFY(child<QPushButton>(&d, "pushButton_apagar")->isEnabled());
}

void TestCondominio::registerOpenedForOne()
{
    MessageRecorder boxes;
    Condominio d(nullptr);
    // An id given by the caller fills the list at once, with that condominium alone. The id 0 used
    // further down means no particular one and lists the three whose street and neighbourhood are
    // known.
    d.SetValues(nullptr, 4);
    QCOMPARE(listed(&d, "tableView_condominio", 1), QStringList{"VILA MOOCA"});
    // Closed without loading it: that id, and no name.
    QCOMPARE(d.ReadIDCondo(), 4);
    QCOMPARE(d.ReadNomeCondo(), QString());
    Condominio todos(nullptr);
    todos.SetValues(nullptr, 0);
    QCOMPARE(listed(&todos, "tableView_condominio", 1).size(), 3);
}

void TestCondominio::registerAsksBeforeLosingChanges()
{
    MessageRecorder boxes;
    Condominio d(nullptr);
    // The dialog is shown because the test reads isVisible to tell whether it closed; a dialog
    // that was never shown would count as closed from the start.
    d.show();
    click(&d, "pushButton_mostrartodos");
    clickRow(child<QTableView>(&d, "tableView_condominio"), 1, QStringLiteral("VILA MOOCA"));
    // A row that is merely loaded, with nothing edited, is enough for the question to be asked.
    // Answering no must leave the dialog open.
    boxes.answerNao();
    click(&d, "pushButton_fechar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Sair?")});
    QVERIFY(d.isVisible());
    boxes.answerSim();
    click(&d, "pushButton_fechar");
    QVERIFY(!d.isVisible());
    // Nothing loaded: it closes at once.
    boxes.clear();
    Condominio outro(nullptr);
    outro.show();
    click(&outro, "pushButton_fechar");
    QVERIFY(!outro.isVisible());
    QCOMPARE(boxes.count(), 0);
}

// ---- the new-condominium dialog ------------------------------------------------------------

void TestCondominio::opensOnTheShopsCity()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QStringLiteral("JARDIM"));
    // The state is shown by its accented name, the city by the form without accents, which is also
    // how the shop's own record spells it.
    QCOMPARE(child<QComboBox>(&d, "comboBox_estado")->currentText(), QStringLiteral("São Paulo"));
    QCOMPARE(child<QComboBox>(&d, "comboBox_cidade")->currentText(), QStringLiteral("SAO PAULO"));
    // Neighbourhood mode: streets of the shop's city whose neighbourhood is
    // delivered (MOOCA is switched off, CAMBUI is another city).
    QCOMPARE(listed(&d, "tableView_ruascidade", 2), (QStringList{"AVENIDA PAULISTA", "RUA AUGUSTA"}));
    auto *ruasView = child<QTableView>(&d, "tableView_ruascidade");
    for (int col : {0, 1, 5, 6})
        QVERIFY(ruasView->isColumnHidden(col));
    QCOMPARE(ruasView->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Taxa de\nEntrega"));
    // Both listed streets lie in neighbourhood 10, whose fee is 5, so the first row must read 500
    // cents whichever street it holds.
    QCOMPARE(Money::fromVariant(ruasView->model()->index(0, 4).data()), Money::fromCents(500));
    // The first list holds the condominiums named by the caller; two, so
    // none is chosen.
    QCOMPARE(sorted(modelColumn(*child<QListView>(&d, "listView_condominio")->model(), 0)),
             (QStringList{"JARDIM D'ITALIA", "RESIDENCIAL JARDIM DAS ACACIAS"}));
    QCOMPARE(d.ReadIDCondo(), 0);
    QCOMPARE(child<QTableView>(&d, "tableView_ruascondo")->model()->rowCount(), 0);

    // One search field covers several columns: 01310 is found at the start of a postcode, and the
    // next search finds both streets by the name of their neighbourhood.
    setText(&d, "lineEdit_buscarua", QStringLiteral("01310"));
    tick(&d);
    QCOMPARE(listed(&d, "tableView_ruascidade", 2), QStringList{"AVENIDA PAULISTA"});
    setText(&d, "lineEdit_buscarua", QStringLiteral("centro"));
    tick(&d);
    QCOMPARE(listed(&d, "tableView_ruascidade", 2), (QStringList{"AVENIDA PAULISTA", "RUA AUGUSTA"}));
    QCOMPARE(boxes.count(), 0);
}

void TestCondominio::streetsInDistanceMode()
{
    // Set before the dialog is built, so that its first street list already follows this mode. The
    // init slot puts the value back for the next test.
    config = 0;
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QString());
    // Every active street row, of any city, with its distance.
    QCOMPARE(listed(&d, "tableView_ruascidade", 2), (QStringList{"RUA AUGUSTA", "RUA CAMBUI", "RUA DA MOOCA"}));
    QAbstractItemModel *m = child<QTableView>(&d, "tableView_ruascidade")->model();
    // The row is found by name since the order isn't fixed. The list compared above contains RUA
    // AUGUSTA, so the inner comparison does run. The column that held the fee now holds the
    // distance, 2.2, read as 220 hundredths.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 2).data().toString() == QLatin1String("RUA AUGUSTA"))
            QCOMPARE(Money::fromVariant(m->index(r, 4).data()), Money::fromCents(220));
    setText(&d, "lineEdit_buscarua", QStringLiteral("mooca"));
    tick(&d);
    QCOMPARE(listed(&d, "tableView_ruascidade", 2), QStringList{"RUA DA MOOCA"});
}

void TestCondominio::gateOnlyWhereTheShopDelivers()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QString());
    auto *ruasView = child<QTableView>(&d, "tableView_ruascidade");
    clickRow(ruasView, 2, QStringLiteral("RUA AUGUSTA"));
    QCOMPARE(text(&d, "label_ruacondo"), QStringLiteral("RUA AUGUSTA"));
    QCOMPARE(boxes.count(), 0);
    // Switched off meanwhile: refused, and the gate stays as it was.
    QVERIFY(run(QStringLiteral("update entrega set ativo=0 where bai_nu_sequencial=10")));
    clickRow(ruasView, 2, QStringLiteral("AVENIDA PAULISTA"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Não fazemos entrega nesse endereço!")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Endereço não Atendido")});
    QCOMPARE(text(&d, "label_ruacondo"), QStringLiteral("RUA AUGUSTA"));
}

void TestCondominio::condominiumCreated()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QString());
    setText(&d, "lineEdit_nomecondo", QStringLiteral("EDIFICIO PAULISTA"));
    // The gate street is taken from the list and not typed. The click fills the label, and the
    // save stores that street's number, here 501.
    clickRow(child<QTableView>(&d, "tableView_ruascidade"), 2, QStringLiteral("AVENIDA PAULISTA"));
    setText(&d, "lineEdit_numero", QStringLiteral("1500"));
    setText(&d, "lineEdit_valorCondo", QStringLiteral("3,50"));
    setText(&d, "lineEdit_extraCondo", QStringLiteral("1,25"));
    setText(&d, "lineEdit_PercCondo", QStringLiteral("0"));
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.count(), 0);
    const int id = scalar(QStringLiteral("select id_condominio from condominio where nome_condo='EDIFICIO PAULISTA'")).toInt();
    // The fixtures end at id 7, so a higher one shows that a new row was inserted and no existing
    // one overwritten. It also puts the row last in the snapshot, which is why the next check
    // looks at the end.
    QVERIFY(id > 7);
    QVERIFY(condominios().endsWith(QStringLiteral("%1/501/EDIFICIO PAULISTA/1500/3.50/0/1.25").arg(id)));
    // The new condominium is the chosen one; the gate fields are free.
    QCOMPARE(d.ReadIDCondo(), id);
    QCOMPARE(d.ReadNomeCondo(), QStringLiteral("EDIFICIO PAULISTA"));
    QCOMPARE(text(&d, "lineEdit_nomecondominio"), QStringLiteral("EDIFICIO PAULISTA"));
    QCOMPARE(text(&d, "lineEdit_nomecondo"), QString());
    QCOMPARE(text(&d, "lineEdit_numero"), QString());
    QCOMPARE(text(&d, "label_ruacondo"), QString());
    // Name, number and gate are cleared after a save, but the amounts stay in their fields for the
    // next condominium.
    QCOMPARE(text(&d, "lineEdit_valorCondo"), QStringLiteral("3,50"));

    // Its first internal street.
    setText(&d, "lineEdit_ruacondo", QStringLiteral("BLOCO A"));
    click(&d, "pushButton_editruacondo");
    QVERIFY(ruas().endsWith(QStringLiteral("%1/BLOCO A").arg(id)));
    QCOMPARE(listed(&d, "tableView_ruascondo", 2), QStringList{"BLOCO A"});
    QCOMPARE(text(&d, "lineEdit_ruacondo"), QString());
}

// Each row spoils one field of an entry that is otherwise complete. A missing number and a blank
// name share one message, while the three amounts have one each.
void TestCondominio::creationRefusals_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("valor vazio") << "lineEdit_valorCondo" << "" << "Corrija valor!";
    QTest::newRow("extra") << "lineEdit_extraCondo" << "abc" << "Corrija valor extra!";
    QTest::newRow("percentual") << "lineEdit_PercCondo" << "" << "Corrija percentual!";
    QTest::newRow("sem numero") << "lineEdit_numero" << "" << "Favor completar o endereço!";
    QTest::newRow("sem nome") << "lineEdit_nomecondo" << " " << "Favor completar o endereço!";
}

void TestCondominio::creationRefusals()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    const QString antes = condominios();
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QString());
    setText(&d, "lineEdit_nomecondo", QStringLiteral("TORRE NOVA"));
    clickRow(child<QTableView>(&d, "tableView_ruascidade"), 2, QStringLiteral("RUA AUGUSTA"));
    setText(&d, "lineEdit_numero", QStringLiteral("5"));
    setText(&d, "lineEdit_valorCondo", QStringLiteral("1"));
    setText(&d, "lineEdit_extraCondo", QStringLiteral("0"));
    setText(&d, "lineEdit_PercCondo", QStringLiteral("0"));
    // Written last, over the valid entry above, so this one field is what the save has to refuse.
    setText(&d, qPrintable(campo), valor);
    // A blank name matches every condominium: the namesake question first.
    boxes.answerSim();
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.texts().last(), mensagem);
    QCOMPARE(condominios(), antes);
    QCOMPARE(text(&d, qPrintable(campo)), valor);
}

void TestCondominio::namesakesAskFirst()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QString());
    const QString antes = condominios();
    setText(&d, "lineEdit_nomecondo", QStringLiteral("VILA MOOCA"));
    clickRow(child<QTableView>(&d, "tableView_ruascidade"), 2, QStringLiteral("RUA AUGUSTA"));
    setText(&d, "lineEdit_numero", QStringLiteral("20"));
    setText(&d, "lineEdit_valorCondo", QStringLiteral("0"));
    setText(&d, "lineEdit_extraCondo", QStringLiteral("0"));
    setText(&d, "lineEdit_PercCondo", QStringLiteral("0"));
    // Declining creates nothing. The typed name moves to the search field instead, which finds the
    // existing condominium and chooses it, so the user can carry on with that one.
    boxes.answerNao();
    click(&d, "pushButton_gravar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Novo Condominio")});
    QCOMPARE(condominios(), antes);
    QCOMPARE(text(&d, "lineEdit_nomecondominio"), QStringLiteral("VILA MOOCA"));
    // The namesake is the one shown, with its streets.
    QCOMPARE(d.ReadIDCondo(), 4);
    QCOMPARE(listed(&d, "tableView_ruascondo", 2), QStringList{"RUA A"});

    // Confirmed: two of that name now, so none is chosen.
    boxes.clear();
    boxes.answerSim();
    // Saved again without retyping, so declining must have left the entry in its fields. The
    // search that follows finds two of the name: the id falls to 0, but the name is still given
    // back.
    click(&d, "pushButton_gravar");
    QCOMPARE(count(QStringLiteral("select count(*) from condominio where nome_condo='VILA MOOCA'")), 2);
    QCOMPARE(d.ReadIDCondo(), 0);
    QCOMPARE(d.ReadNomeCondo(), QStringLiteral("VILA MOOCA"));
}

void TestCondominio::refusedCreationKeepsTheFields()
{
    const QString antes = condominios();
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QString());
    setText(&d, "lineEdit_nomecondo", QStringLiteral("TORRE NOVA"));
    clickRow(child<QTableView>(&d, "tableView_ruascidade"), 2, QStringLiteral("RUA AUGUSTA"));
    setText(&d, "lineEdit_numero", QStringLiteral("5"));
    setText(&d, "lineEdit_valorCondo", QStringLiteral("1"));
    setText(&d, "lineEdit_extraCondo", QStringLiteral("0"));
    setText(&d, "lineEdit_PercCondo", QStringLiteral("0"));
    {
        // Inserts into the table are refused inside this block. The same click after it must work
        // with the fields as they were left, and the count of one shows that the first attempt
        // stored nothing.
        TestHelpers::RefuseWrites recusa(QStringLiteral("condominio"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(recusa.ok());
        click(&d, "pushButton_gravar");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(condominios(), antes);
    QCOMPARE(text(&d, "lineEdit_nomecondo"), QStringLiteral("TORRE NOVA"));
    QCOMPARE(text(&d, "lineEdit_numero"), QStringLiteral("5"));
    QCOMPARE(text(&d, "label_ruacondo"), QStringLiteral("RUA AUGUSTA"));
    QCOMPARE(d.ReadIDCondo(), 0);
    click(&d, "pushButton_gravar");
    QCOMPARE(count(QStringLiteral("select count(*) from condominio where nome_condo='TORRE NOVA'")), 1);
}

void TestCondominio::searchAsTyped()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    // A text that matches nothing gives an empty list, so the rows seen later must come from the
    // searches below.
    d.SetValues(nullptr, QStringLiteral("nada assim"));
    auto *lista = child<QListView>(&d, "listView_condominio");
    QCOMPARE(lista->model()->rowCount(), 0);
    setText(&d, "lineEdit_nomecondominio", QStringLiteral("acacias"));
    tick(&d);
    QCOMPARE(modelColumn(*lista->model(), 0), QStringList{"RESIDENCIAL JARDIM DAS ACACIAS"});
    // A search with exactly one match chooses it without a click and lists its internal streets.
    // No match or several leave the id at 0.
    QCOMPARE(d.ReadIDCondo(), 3);
    QCOMPARE(listed(&d, "tableView_ruascondo", 2), (QStringList{"ALAMEDA 1", "ALAMEDA 2"}));
    auto *internas = child<QTableView>(&d, "tableView_ruascondo");
    QCOMPARE(internas->model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Taxa Extra (R$)"));
    QVERIFY(internas->isColumnHidden(0));
    QVERIFY(!internas->isColumnHidden(3));
    // More than one: none is chosen, the name is kept.
    setText(&d, "lineEdit_nomecondominio", QStringLiteral("jardim"));
    tick(&d);
    QCOMPARE(lista->model()->rowCount(), 2);
    QCOMPARE(d.ReadIDCondo(), 0);
    // The name still belongs to the condominium chosen before this search, although the id is 0
    // and its streets are gone from the list. The closing check depends on this name.
    QCOMPARE(d.ReadNomeCondo(), QStringLiteral("RESIDENCIAL JARDIM DAS ACACIAS"));
    QCOMPARE(child<QTableView>(&d, "tableView_ruascondo")->model()->rowCount(), 0);
    clickRow(lista, 0, QStringLiteral("JARDIM D'ITALIA"));
    QCOMPARE(d.ReadIDCondo(), 5);
    QCOMPARE(d.ReadNomeCondo(), QStringLiteral("JARDIM D'ITALIA"));
}

void TestCondominio::internalStreets()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QStringLiteral("VILA MOOCA"));
    QCOMPARE(d.ReadIDCondo(), 4);
    // An empty name does nothing.
    click(&d, "pushButton_editruacondo");
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A"));

    // No street is loaded, so the button adds one to the chosen condominium and the list is read
    // again.
    setText(&d, "lineEdit_ruacondo", QStringLiteral("RUA B"));
    click(&d, "pushButton_editruacondo");
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A 4/RUA B"));
    QCOMPARE(listed(&d, "tableView_ruascondo", 2), (QStringList{"RUA A", "RUA B"}));

    clickRow(child<QTableView>(&d, "tableView_ruascondo"), 2, QStringLiteral("RUA A"));
    QCOMPARE(text(&d, "lineEdit_ruacondo"), QStringLiteral("RUA A"));
    QCOMPARE(text(&d, "pushButton_editruacondo"), QStringLiteral("Atualizar"));
    // With a street loaded, the same button renames it. RUA A1 stays ahead of RUA B in the
    // snapshot, so the row was updated under its own id and not replaced.
    setText(&d, "lineEdit_ruacondo", QStringLiteral("RUA A1"));
    click(&d, "pushButton_editruacondo");
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A1 4/RUA B"));
    QCOMPARE(text(&d, "pushButton_editruacondo"), QStringLiteral("Nova rua"));

    // "Limpar\nRua" forgets the loaded street: the next save adds one.
    clickRow(child<QTableView>(&d, "tableView_ruascondo"), 2, QStringLiteral("RUA B"));
    click(&d, "pushButton_limparrua");
    QCOMPARE(text(&d, "lineEdit_ruacondo"), QString());
    QCOMPARE(text(&d, "pushButton_editruacondo"), QStringLiteral("Nova rua"));

    // Deleting asks, and takes only that street.
    boxes.clear();
    // No street is loaded after the clearing above, so the delete button asks for a selection and
    // never reaches the confirmation.
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Selecione uma rua do condomínio!")});
    clickRow(child<QTableView>(&d, "tableView_ruascondo"), 2, QStringLiteral("RUA B"));
    boxes.clear();
    boxes.answerNao();
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Apagar Rua")});
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A1 4/RUA B"));
    // The street is still loaded after the refusal, so the same button can be pressed again. The
    // caption returning to Nova rua shows that the deleted street was then forgotten.
    boxes.answerSim();
    click(&d, "pushButton_apagar");
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A1"));
    QCOMPARE(listed(&d, "tableView_ruascondo", 2), QStringList{"RUA A1"});
    QCOMPARE(text(&d, "pushButton_editruacondo"), QStringLiteral("Nova rua"));
}

void TestCondominio::internalStreetNeedsACondominium()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QStringLiteral("JARDIM"));
    // JARDIM fits two condominiums, which leaves none chosen, and a street has nothing to be
    // attached to.
    QCOMPARE(d.ReadIDCondo(), 0);
    setText(&d, "lineEdit_ruacondo", QStringLiteral("RUA ORFA"));
    click(&d, "pushButton_editruacondo");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar um Condo!")});
    QCOMPARE(count(QStringLiteral("select count(*) from rua_condominio where nomerua='RUA ORFA'")), 0);
    QCOMPARE(text(&d, "lineEdit_ruacondo"), QStringLiteral("RUA ORFA"));
    // A condominium removed elsewhere takes no street either.
    QVERIFY(!d.GravaRuaCondominio(0, 99, QStringLiteral("RUA ORFA")));
    QCOMPARE(count(QStringLiteral("select count(*) from rua_condominio where nomerua='RUA ORFA'")), 0);
}

void TestCondominio::refusedStreetKeepsTheName()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QStringLiteral("VILA MOOCA"));
    setText(&d, "lineEdit_ruacondo", QStringLiteral("RUA C"));
    {
        // Refuses inserts into the street table. The typed name has to survive the error so that
        // it can be saved later.
        TestHelpers::RefuseWrites recusa(QStringLiteral("rua_condominio"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(recusa.ok());
        click(&d, "pushButton_editruacondo");
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(text(&d, "lineEdit_ruacondo"), QStringLiteral("RUA C"));
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A"));
}

void TestCondominio::internalStreetInUseIsKept()
{
    // Puts a customer's address on street 41, the RUA A of condominium 4, which is the street the
    // test then tries to delete.
    QVERIFY(run(QStringLiteral("insert into endereco (id_cliente, rua, bloco, id_ruacondo, numruacondo) "
                               "values (9, 'RUA DA MOOCA', 'VILA MOOCA', 41, '3')")));
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QStringLiteral("VILA MOOCA"));
    clickRow(child<QTableView>(&d, "tableView_ruascondo"), 2, QStringLiteral("RUA A"));
    boxes.answerSim();
    click(&d, "pushButton_apagar");
    QCOMPARE(boxes.texts().last(), QStringLiteral("Existem endereços de clientes nessa rua!\nA rua não foi apagada."));
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A"));
}

void TestCondominio::closingNeedsAStreet()
{
    // Leaves VILA MOOCA with no internal street before the dialog opens, which is the state in
    // which it refuses to close.
    QVERIFY(run(QStringLiteral("delete from rua_condominio where id_condominio=4")));
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.show();
    d.SetValues(nullptr, QStringLiteral("VILA MOOCA"));
    click(&d, "pushButton_cancelar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Você deve cadastrar uma rua para esse condomínio!")});
    QVERIFY(d.isVisible());
    // A search that leaves none chosen still remembers the name.
    setText(&d, "lineEdit_nomecondominio", QStringLiteral("JARDIM"));
    tick(&d);
    click(&d, "pushButton_cancelar");
    // The recorder was not cleared, so two boxes mean that the second attempt was refused as well.
    // JARDIM matched two and set the id to 0, yet the remembered VILA MOOCA still has no street.
    QCOMPARE(boxes.count(), 2);
    QVERIFY(d.isVisible());
    // A condominium with streets lets it close.
    clickRow(child<QListView>(&d, "listView_condominio"), 0, QStringLiteral("RESIDENCIAL JARDIM DAS ACACIAS"));
    click(&d, "pushButton_cancelar");
    QVERIFY(!d.isVisible());
    QCOMPARE(d.ReadIDCondo(), 3);

    // Nothing chosen at all: it closes.
    NovoCondominio nada(nullptr);
    nada.show();
    nada.SetValues(nullptr, QStringLiteral("JARDIM"));
    click(&nada, "pushButton_cancelar");
    QVERIFY(!nada.isVisible());
}

void TestCondominio::registerBehindASupervisor()
{
    MessageRecorder boxes;
    NovoCondominio d(nullptr);
    d.SetValues(nullptr, QStringLiteral("JARDIM"));
    click(&d, "pushButton_editarcondominio");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar um Condo!")});

    // A cashier needs a supervisor; a refusal opens nothing.
    setText(&d, "lineEdit_nomecondominio", QStringLiteral("ACACIAS"));
    tick(&d);
    QCOMPARE(d.ReadIDCondo(), 3);
    user_tipo = Role::Caixa;
    bool pediu = false;
    // This has to be arranged before the click, because the click doesn't return until the modal
    // dialog has closed. The flag shows that the dialog appeared; without it, a password box that
    // never opened would go unnoticed here.
    whenModal<PassWord>([&](PassWord *senha) {
        pediu = true;
        child<QPushButton>(senha, "pushButton_cancelar")->click();
    });
    boxes.clear();
    click(&d, "pushButton_editarcondominio");
    QVERIFY(pediu);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Alterar Taxa Extra")});

    // A manager goes straight to the register, which lists the chosen one;
    // renamed there, it comes back chosen under its new name.
    user_tipo = Role::Gerente;
    bool listou = false;
    // The result is stored and checked after the click, since a failing check macro inside the
    // lambda would leave just the lambda and the register would stay open.
    whenModal<Condominio>([&](Condominio *registro) {
        listou = listed(registro, "tableView_condominio", 1) == QStringList{"RESIDENCIAL JARDIM DAS ACACIAS"};
        clickRow(child<QTableView>(registro, "tableView_condominio"), 1, QStringLiteral("RESIDENCIAL JARDIM DAS ACACIAS"));
        setText(registro, "lineEdit_nome", QStringLiteral("ACACIAS"));
        click(registro, "pushButton_gravar");
        // Loaded again, so that it is the one given back.
        clickRow(child<QTableView>(registro, "tableView_condominio"), 1, QStringLiteral("ACACIAS"));
        registro->close();
    });
    // A street is loaded beforehand so that the last check means something: coming back from the
    // register has to forget it, and the caption returns to Nova rua.
    clickRow(child<QTableView>(&d, "tableView_ruascondo"), 2, QStringLiteral("ALAMEDA 1"));
    click(&d, "pushButton_editarcondominio");
    QVERIFY(listou);
    QCOMPARE(d.ReadIDCondo(), 3);
    QCOMPARE(d.ReadNomeCondo(), QStringLiteral("ACACIAS"));
    // Column 3 repeats the condominium's name beside each internal street. Two streets give the
    // new name twice, so the list was read again after the rename.
    QCOMPARE(listed(&d, "tableView_ruascondo", 3), (QStringList{"ACACIAS", "ACACIAS"}));
    QCOMPARE(text(&d, "pushButton_editruacondo"), QStringLiteral("Nova rua"));
}

// ---- the add-a-street dialog -----------------------------------------------------------------

void TestCondominio::addStreetDialog()
{
    MessageRecorder boxes;
    RuaCondominio d(nullptr);
    d.show();
    d.SetValues(4, QStringLiteral("VILA MOOCA"));
    QCOMPARE(text(&d, "label_nomecondo"), QStringLiteral("VILA MOOCA"));
    // With an empty name the button does nothing: the dialog stays open, no street is reported as
    // added and no box appears, as the single message counted at the end confirms.
    click(&d, "pushButton_gravar");
    QVERIFY(d.isVisible());
    QVERIFY(!d.NovaRua());
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A"));
    setText(&d, "lineEdit_nomerua", QStringLiteral("TRAVESSA 1"));
    click(&d, "pushButton_gravar");
    QVERIFY(!d.isVisible());
    // The caller learns from this flag whether a street was added. It turns true after a stored
    // row and stays false after an empty name or a failed save.
    QVERIFY(d.NovaRua());
    QCOMPARE(ruas(), QStringLiteral("3/ALAMEDA 1 3/ALAMEDA 2 4/RUA A 4/TRAVESSA 1"));

    // Onto a condominium that is gone: reported, the name kept.
    RuaCondominio orfa(nullptr);
    orfa.show();
    orfa.SetValues(99, QStringLiteral("?"));
    setText(&orfa, "lineEdit_nomerua", QStringLiteral("TRAVESSA 2"));
    click(&orfa, "pushButton_gravar");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QVERIFY(orfa.isVisible());
    QVERIFY(!orfa.NovaRua());
    QCOMPARE(text(&orfa, "lineEdit_nomerua"), QStringLiteral("TRAVESSA 2"));
    // Cancelling closes the dialog although a name is still typed in it.
    click(&orfa, "pushButton_cancelar");
    QVERIFY(!orfa.isVisible());
}

// ---- the screens that open them -------------------------------------------------------------

void TestCondominio::customerDialogOpensIt()
{
    MessageRecorder boxes;
    Cliente c(nullptr);
    auto *botao = child<QPushButton>(&c, "pushButton_novocondo");
    QVERIFY(botao->isEnabled());
    bool aberto = false;
    // The handler acts as the user inside the modal dialog. It also notes whether the dialog was
    // opened without a parent, which can be read just while the dialog exists.
    whenModal<NovoCondominio>([&](NovoCondominio *d) {
        aberto = d->parentWidget() == nullptr;
        setText(d, "lineEdit_nomecondominio", QStringLiteral("VILA MOOCA"));
        // The search finds one match and so chooses it. Cancel can then close the dialog because
        // VILA MOOCA has a street, and the choice still goes back to the customer dialog.
        d->SearchData();
        click(d, "pushButton_cancelar");
    });
    botao->click();
    QVERIFY(aberto);
    // The chosen condominium's name goes to the search, its streets listed.
    QCOMPARE(text(&c, "lineEdit_buscacondo"), QStringLiteral("VILA MOOCA"));
    QCOMPARE(listed(&c, "tableView_condominio", 2), QStringList{"RUA A"});
}

// Creates the application object that the widgets need and runs the slots. The moc output is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestCondominio)
#include "tst_condominio.moc"
