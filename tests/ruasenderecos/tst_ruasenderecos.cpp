// The street and neighbourhood editor and the customer address editor on the
// private MariaDB: lists and searches, neighbourhoods added and renamed,
// streets added and updated with their ranges and delivery rows in both fee
// modes, addresses inserted, updated and deleted, and every refused write
// rolled back with the typed values kept.
#include "app/globals.h"
#include "delivery/endereco.h"
#include "delivery/inserirruas.h"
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

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::label;
using TestHelpers::modelColumn;
using TestHelpers::scalar;

namespace {
// Finds the row whose cell in column `col` shows `text` and hands back that cell, or its neighbour
// in `clickCol` when one is given. If the lookup yields an invalid index, sibling() yields an
// invalid one too, so the QVERIFY in the click helpers reports a row that is not there.
QModelIndex rowOf(QTableView *view, int col, const QString &text, int clickCol = -1)
{
    const QModelIndex cell = TestHelpers::rowWith(view, col, text);
    return clickCol < 0 ? cell : cell.sibling(cell.row(), clickCol);
}

// Emits the view's signal directly, so no mouse event, selection or visible window is involved;
// the slots connected to it run before the call returns. QVERIFY returns from this helper alone:
// after an invalid index the test is marked as failed, yet the calling function goes on with its
// next line.
void clickCell(QTableView *view, const QModelIndex &index)
{
    QVERIFY(index.isValid());
    emit view->clicked(index);
}

// The same shortcut for the activated signal, which the tables of the address editor react to,
// while those of the street editor are driven through clicked.
void activateCell(QTableView *view, const QModelIndex &index)
{
    QVERIFY(index.isValid());
    emit view->activated(index);
}

// Reads one value as text. Callers fold several columns into it with concat_ws('|', ...), which
// skips NULL columns: a NULL shortens the string instead of leaving an empty place between two
// bars, so an expected text with its full number of parts also proves that none of them is NULL.
QString row(const QString &sql)
{
    return scalar(sql).toString();
}
} // namespace

// Drives both editors through their widgets and then reads the tables back with SQL. Qt Test runs
// the private slots as tests in the order declared here, apart from the four set-up and clean-up
// slots and those ending in _data, which supply the rows for the slot of the same name. A new test
// therefore needs its declaration under private slots.
class TestRuasEnderecos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // street and neighbourhood editor
    void editorOpensOnTheShopCity();
    void editorWithoutTheShopCity();
    void editorSearch_data();
    void editorSearch();
    void newNeighbourhoodAndItsStreets();
    void streetInNeighbourhoodWithFee();
    void streetEntryRefused_data();
    void streetEntryRefused();
    void distanceModeAsksForKm();
    void streetUpdated();
    void neighbourhoodRenamed();
    void refusedStreetSaveRollsBack();
    void refusedNeighbourhoodSaveRollsBack();

    // customer address editor
    void customerSearch_data();
    void customerSearch();
    void stateCityAndStreetSearch();
    void newAddressSaved();
    void storedAddressKeepsItsOwnStreet();
    void newStreetVoidsTheDistance();
    void anotherCustomerGetsANewAddress();
    void saveRefusals();
    void refusedSaveKeepsTheDialog();
    void addressDeleted();
    void newCustomerButton();

private:
    void seed();
    // One connection shared by the whole run: opened in initTestCase(), emptied and refilled in
    // init(). Tests also use it to change rows behind an open editor's back.
    TestDatabase m_db;
};

// A failure here makes Qt Test skip the test functions altogether, so a database that cannot be
// reached gives one message with its reason instead of a failure per test.
void TestRuasEnderecos::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

// Runs before each test and before each data row, so the absolute figures further down hold
// whatever ran earlier: seven streets, four neighbourhoods, one fee row, and 21 and 601 as the
// next free keys. A table that a new test writes to belongs in this list.
void TestRuasEnderecos::init()
{
    QVERIFY(m_db.clear({QStringLiteral("log_faixa_uf"), QStringLiteral("log_localidade"), QStringLiteral("log_bairro"),
                        QStringLiteral("log_logradouro"), QStringLiteral("log_faixa_bairro"),
                        QStringLiteral("log_tipo_logr"), QStringLiteral("entrega"), QStringLiteral("entrega_ruas"),
                        QStringLiteral("loja"), QStringLiteral("cliente"), QStringLiteral("endereco")}));
    // The QVERIFY inside seed() leaves just seed(), but the failure counts for init(), and Qt Test
    // then does not run the test body on half-filled tables.
    seed();
    // `config` is a global that the street editor reads. With 4 it works with a delivery fee per
    // neighbourhood; the tests for distances put 0 here themselves, and this line takes that back
    // before the next test.
    config = 4;
}

// Runs after failed tests too, so an answerer still set in Utility cannot reply to the message
// boxes of the next test.
void TestRuasEnderecos::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
}

void TestRuasEnderecos::cleanupTestCase()
{
    config = 0;
}

// Fills the tables with a small world whose gaps matter as much as its rows. Centro (10) has a fee
// and a CEP range, Mooca (11) a range but no fee, Jardim D'Abril (12) neither. Street 504 points
// to neighbourhood 99, which has no row. Augusta (500) is the one street with a delivery row, and
// Carla Dias the customer used for first addresses. Many expected counts and keys depend on these
// rows, so adding one means checking the figures in the tests.
void TestRuasEnderecos::seed()
{
    // The statements go out in one call, separated by semicolons. The doubled quote in D''Abril is
    // SQL's way of writing one apostrophe, so the stored name is Jardim D'Abril.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('RJ','Rio de Janeiro'),('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(100,'São Paulo','São Paulo','SP'),(101,'Campinas','Campinas','SP'),(200,'Rio de Janeiro','Rio','RJ');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no, bai_no_abrev) values "
        "(10,'SP',100,'Centro','Centro'),(11,'SP',100,'Mooca','Mooca'),(12,'SP',100,'Jardim D''Abril','J Abril'),"
        "(20,'SP',101,'Cambuí','Cambuí');\n"
        "insert into log_faixa_bairro (bai_nu_sequencial, fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, "
        "fcb_suf_fim) values (10,1,'1000','0','1099','999'),(11,1,'3100','0','3199','999');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento) values "
        "(500,'SP',100,'Augusta','Rua Augusta',10,'01000100','Rua','Augusta'),"
        "(501,'SP',100,'Paulista','Avenida Paulista',10,'01310000','Avenida','Paulista'),"
        "(502,'SP',100,'da Mooca','Rua da Mooca',11,'03100000','Rua','da Mooca'),"
        "(503,'SP',100,'São João','Avenida São João',11,'03100500','Avenida','Sao Joao'),"
        "(504,'SP',100,'Sem Bairro','Rua Sem Bairro',99,'01999000','Rua','Sem Bairro'),"
        "(505,'SP',100,'do Abril','Rua do Abril',12,'04000000','Rua','do Abril'),"
        "(600,'SP',101,'Campos','Rua Campos',20,'13025000','Rua','Campos');\n"
        "insert into log_tipo_logr (tipologradouro) values ('Rua'),('Avenida');\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (10,100,7.5,1);\n"
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo) values (500, 3.2, 1);\n"
        "insert into loja (nome, endereco, numero, bairro, cidade, estado) values "
        "('PIZZARIA','Rua da Loja','10','Centro','São Paulo','SP');\n"
        "insert into cliente (id_cliente, nome, fone, celular) values (1,'Ana Souza','1133','9981'),"
        "(2,'Bruno Lima','1212','9900'),(3,'Carla Dias','3333','4444');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, apto, bairro, cep, cidade, estado, "
        "bai_nu_sequencial, log_nu_sequencial, km, coord) values "
        "(1,1,'Rua Augusta','10','','','Centro','01000100','São Paulo','SP',10,500,2.5,'-23.5,-46.6'),"
        "(2,1,'Rua da Mooca','99','B','12','Mooca','03100000','São Paulo','SP',11,502,4,'-23.6,-46.5')")));
}

// ---- street and neighbourhood editor ---------------------------------------------------

void TestRuasEnderecos::editorOpensOnTheShopCity()
{
    MessageRecorder boxes;
    InserirRuas d;
    // Loading happens in SetValues(), not in the constructor alone: the checks below on state,
    // city and both lists hold after this call. The state and city come from the seeded shop row,
    // SP and São Paulo.
    d.SetValues(nullptr);
    QCOMPARE(child<QComboBox>(&d, "comboBox_estado")->currentData().toString(), QStringLiteral("SP"));
    QCOMPARE(child<QComboBox>(&d, "comboBox_cidade")->currentText(), QStringLiteral("São Paulo"));
    // The label carries the key of the chosen city, 100 for São Paulo in log_localidade. The other
    // key labels, label_bainu and label_lognu, work the same way, with 0 standing for nothing
    // chosen.
    QCOMPARE(label(&d, "label_locnu"), QStringLiteral("100"));
    QCOMPARE(child<QComboBox>(&d, "comboBox_tipolog")->count(), 2);
    // Expected order: Centro gives Augusta and Paulista, Jardim D'Abril gives do Abril, Mooca
    // gives da Mooca and São João. Sem Bairro drops out because its neighbourhood 99 does not
    // exist, and Campos because it lies in Campinas.
    auto *ruas = child<QTableView>(&d, "tableView_ruas");
    // By neighbourhood, then street; a street without its neighbourhood row is not listed.
    QCOMPARE(modelColumn(*ruas->model(), 1),
             (QStringList{"Augusta", "Paulista", "do Abril", "da Mooca", "São João"}));
    QCOMPARE(ruas->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Distância (km)"));
    QVERIFY(ruas->isColumnHidden(4));
    QVERIFY(ruas->isColumnHidden(5));
    // Row 0 is Augusta, whose 3.2 comes from entrega_ruas. Paulista has no row there and must show
    // a null, not 0, so that a street without a distance cannot be taken for one at no distance.
    QCOMPARE(ruas->model()->index(0, 6).data().toDouble(), 3.2);
    QVERIFY(ruas->model()->index(1, 6).data().isNull());
    // Sorted by name and limited to the shop's city: Cambuí belongs to Campinas and stays out.
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_bairro")->model(), 0),
             (QStringList{"Centro", "Jardim D'Abril", "Mooca"}));
    // With nothing picked both buttons offer to insert. Their captions switch to "Atualizar" once
    // a street or neighbourhood is loaded, so the caption shows which kind of write the next press
    // makes.
    QCOMPARE(child<QPushButton>(&d, "pushButton")->text(), QStringLiteral("Inserir Nova Rua"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_bairro")->text(), QStringLiteral("Ins. Novo Bairro"));
    // The caption for config 4; with 0 the same label reads "Distância (km)", as
    // distanceModeAsksForKm() checks.
    QCOMPARE(label(&d, "label"), QStringLiteral("Taxa de Entrega"));
    QCOMPARE(boxes.count(), 0);
}

void TestRuasEnderecos::editorWithoutTheShopCity()
{
    // Sorocaba has no row in log_localidade. The change is made before the editor is built because
    // the shop's city is looked up while the editor loads. The city key then stays 0 and both
    // lists are empty, rather than falling back to some other city.
    QVERIFY(m_db.exec(QStringLiteral("update loja set cidade='Sorocaba'")));
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    QCOMPARE(label(&d, "label_locnu"), QStringLiteral("0"));
    QCOMPARE(child<QTableView>(&d, "tableView_ruas")->model()->rowCount(), 0);
    QCOMPARE(child<QTableView>(&d, "tableView_bairro")->model()->rowCount(), 0);
}

// Each row gives the search text and what the street list and the neighbourhood list must hold
// afterwards, in list order. One text filters both lists, so a row may fill one and empty the
// other.
void TestRuasEnderecos::editorSearch_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("ruas");
    QTest::addColumn<QStringList>("bairros");
    // Both pieces, "ão" and "Jo", occur in São João, while no neighbourhood of the city holds the
    // two, so that list is empty.
    QTest::newRow("two words of a street") << QStringLiteral("ão Jo") << QStringList{"São João"} << QStringList{};
    // Rua da Mooca matches by its own name too; São João has no "moo" in it and is found through
    // its neighbourhood Mooca.
    QTest::newRow("a neighbourhood's name") << QStringLiteral("moo") << QStringList{"da Mooca", "São João"}
                                            << QStringList{"Mooca"};
    // Two CEPs begin with 0310: 03100000 and 03100500. Paulista's 01310000 does not contain those
    // four digits in a row. Neighbourhoods are not matched by CEP here, although Mooca's range
    // covers both streets.
    QTest::newRow("digits of a CEP") << QStringLiteral("0310") << QStringList{"da Mooca", "São João"} << QStringList{};
    // Split at the apostrophe, the text becomes "D" and "Abril". Both occur in "do Abril", which
    // has no apostrophe, and in "Jardim D'Abril", which has one.
    QTest::newRow("apostrophe as a blank") << QStringLiteral("D'Abril") << QStringList{"do Abril"}
                                           << QStringList{"Jardim D'Abril"};
}

void TestRuasEnderecos::editorSearch()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, ruas);
    QFETCH(QStringList, bairros);
    InserirRuas d;
    d.SetValues(nullptr);
    child<QLineEdit>(&d, "lineEdit_filtro")->setText(texto);
    // Calls the slot by name, so the filter is applied at once and the test need not wait in the
    // event loop. invokeMethod finds the slot at run time: after a rename this still compiles, the
    // lists stay unfiltered and the comparisons below fail.
    QMetaObject::invokeMethod(&d, "spoolerTimeout");
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_ruas")->model(), 1), ruas);
    QCOMPARE(modelColumn(*child<QTableView>(&d, "tableView_bairro")->model(), 0), bairros);
}

// Follows one neighbourhood from its creation through three streets. Its CEP range starts as
// 0|0|0|0, becomes 4500|10|4500|10 with the CEP 04500010, then 4400|0|4500|10 with 04400000, and a
// street without a CEP leaves it there. A CEP is split into its first five and last three digits,
// and both parts are kept as numbers, so leading zeros are lost: 04500 and 010 become 4500 and 10.
void TestRuasEnderecos::newNeighbourhoodAndItsStreets()
{
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    child<QLineEdit>(&d, "lineEdit_bairro")->setText(QStringLiteral("Vila Nova Conceição"));
    child<QPushButton>(&d, "pushButton_bairro")->click();
    // Exactly one question and no error. No answer was set on the recorder, and the row checked
    // next exists, so an unprepared recorder accepts the confirmation.
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Confirma gravar bairro?")});
    // 21 follows the highest seeded key, 20. State and city are those chosen in the combo boxes,
    // and a name this short is its own abbreviation.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no_abrev) "
                                "from log_bairro where bai_no='Vila Nova Conceição'")),
             QStringLiteral("21|SP|100|Vila Nova Conceição"));
    QCOMPARE(row(QStringLiteral("select concat_ws('|', fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, "
                                "fcb_suf_fim) from log_faixa_bairro where bai_nu_sequencial=21")),
             QStringLiteral("1|0|0|0|0"));

    // Picked from the list: it has no fee, so the fee field asks for one.
    auto *bairros = child<QTableView>(&d, "tableView_bairro");
    // The click loads the neighbourhood's key into label_bainu, which ties the streets saved next
    // to it. The list already shows the new name, so saving has refreshed it.
    clickCell(bairros, rowOf(bairros, 0, QStringLiteral("Vila Nova Conceição")));
    QCOMPARE(label(&d, "label_bainu"), QStringLiteral("21"));
    QVERIFY(child<QLineEdit>(&d, "lineEdit_taxaentrega")->isEnabled());

    // Fills the form and presses save. The recorder is emptied just before the press, so the
    // checks after a call see the messages of that press alone. findText() gives -1 for an unknown
    // type, which would leave the combo box without a selection.
    auto salvarRua = [&](const QString &tipo, const QString &nome, const QString &cep, const QString &taxa) {
        auto *tipos = child<QComboBox>(&d, "comboBox_tipolog");
        tipos->setCurrentIndex(tipos->findText(tipo));
        child<QLineEdit>(&d, "lineEdit_rua")->setText(nome);
        child<QLineEdit>(&d, "lineEdit_cep")->setText(cep);
        child<QLineEdit>(&d, "lineEdit_taxaentrega")->setText(taxa);
        boxes.clear();
        child<QPushButton>(&d, "pushButton")->click();
    };
    salvarRua(QStringLiteral("Rua"), QStringLiteral("das Acácias"), QStringLiteral("04500010"), QStringLiteral("12,5"));
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Confirma nova rua?")});
    // The fee is typed with a comma and shown with a point and two decimals: "12,5" becomes
    // R$12.50. It appears in the question because this save will also write the neighbourhood's
    // fee row.
    QCOMPARE(boxes.texts().first(),
             QStringLiteral("Rua das Acácias\n\nBairro Vila Nova Conceição\n\nCEP 04500010\nTaxa de Entrega: R$12.50"));
    // 601 follows the highest seeded street, 600. The name is stored three ways: as typed, with
    // its type in front, and without accents (das Acacias) beside the accented one.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
                                "bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento, "
                                "log_status_tipo_log, ind_uop, ind_gru) from log_logradouro where cep='04500010'")),
             QStringLiteral("601|SP|100|das Acácias|Rua das Acácias|21|04500010|Rua|das Acacias|S|N|N"));
    // The empty range starts at the first street's CEP.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) "
                                "from log_faixa_bairro where bai_nu_sequencial=21")),
             QStringLiteral("4500|10|4500|10"));
    // The fee typed with the first street becomes the fee of the whole neighbourhood, active, with
    // no percentage or extra, and filed under the city key 100.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', valor, ativo, percentual, extra, loc_nu_sequencial) "
                                "from entrega where bai_nu_sequencial=21")),
             QStringLiteral("12.50|1|0|0.00|100"));
    // Still just the seeded row for Augusta: in fee mode a new street gets no delivery row of its
    // own.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas")), 1);
    // After a successful save the street form is empty and its key back at 0, so the next press
    // cannot overwrite the street just stored.
    QCOMPARE(label(&d, "label_lognu"), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QString());

    // A lower CEP lowers the start; a street without a CEP leaves the range.
    clickCell(bairros, rowOf(bairros, 0, QStringLiteral("Vila Nova Conceição")));
    // The first street gave the neighbourhood its fee, so this time the click switches the field
    // off. Later streets take an empty fee, and their question has no fee line.
    QVERIFY(!child<QLineEdit>(&d, "lineEdit_taxaentrega")->isEnabled());
    salvarRua(QStringLiteral("Avenida"), QStringLiteral("Hélio"), QStringLiteral("04400000"), QString());
    QCOMPARE(boxes.texts().first(), QStringLiteral("Avenida Hélio\n\nBairro Vila Nova Conceição\n\nCEP 04400000"));
    clickCell(bairros, rowOf(bairros, 0, QStringLiteral("Vila Nova Conceição")));
    salvarRua(QStringLiteral("Rua"), QStringLiteral("Sem CEP"), QString(), QString());
    // 4400|0 lies below 4500|10 and becomes the new start while the end stays. The street without
    // a CEP must not count as CEP 0, which would pull the start down to 0|0.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) "
                                "from log_faixa_bairro where bai_nu_sequencial=21")),
             QStringLiteral("4400|0|4500|10"));
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro where bai_nu_sequencial_ini=21")), 3);
    // Three streets share one fee row; a second one would give the neighbourhood two fees.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega where bai_nu_sequencial=21")), 1);
}

void TestRuasEnderecos::streetInNeighbourhoodWithFee()
{
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    auto *ruas = child<QTableView>(&d, "tableView_ruas");
    // The "Bairro" cell picks the neighbourhood for a new street.
    auto *tipos = child<QComboBox>(&d, "comboBox_tipolog");
    tipos->setCurrentIndex(tipos->findText(QStringLiteral("Rua")));
    // Column 2 is the neighbourhood cell of Augusta's row. Clicking it takes over the
    // neighbourhood, key 10, but leaves the street key at 0, so the save below inserts a new
    // street instead of changing Augusta. Clicking the name in column 1 loads the street itself,
    // as streetUpdated() does.
    clickCell(ruas, rowOf(ruas, 1, QStringLiteral("Augusta"), 2));
    QCOMPARE(label(&d, "label_bainu"), QStringLiteral("10"));
    QCOMPARE(label(&d, "label_lognu"), QStringLiteral("0"));
    QCOMPARE(label(&d, "label_bairro"), QStringLiteral("Centro"));
    QCOMPARE(child<QPushButton>(&d, "pushButton_bairro")->text(), QStringLiteral("Atualizar Bairro"));
    // Centro has its seeded fee of 7.5, so there is nothing to ask for, and the street is accepted
    // without one.
    QVERIFY(!child<QLineEdit>(&d, "lineEdit_taxaentrega")->isEnabled());
    child<QLineEdit>(&d, "lineEdit_rua")->setText(QStringLiteral("Nova"));
    child<QLineEdit>(&d, "lineEdit_cep")->setText(QStringLiteral("01200000"));
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Rua Nova\n\nBairro Centro\n\nCEP 01200000")});
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro where cep='01200000'")), 1);
    // No second fee row for Centro. The range check that follows turns 01200000 into 1200|0, which
    // lies above the old end 1099|999 and so replaces it, while the start 1000|0 stays.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 1);
    // Above the neighbourhood's range: its end moves up.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) "
                                "from log_faixa_bairro where bai_nu_sequencial=10")),
             QStringLiteral("1000|0|1200|0"));
}

// Each row breaks one rule and keeps the other fields acceptable, so the message names the rule
// under test. An empty CEP is allowed, which is why most rows leave it blank.
void TestRuasEnderecos::streetEntryRefused_data()
{
    QTest::addColumn<bool>("escolheBairro");
    QTest::addColumn<QString>("rua");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("mensagem"); // empty: no message at all
    QTest::newRow("no neighbourhood") << false << QStringLiteral("X") << QString() << QStringLiteral("5")
                                      << QStringLiteral("Favor selecionar Bairro!!!");
    // The reason follows the message.
    QTest::newRow("letter in the fee") << true << QStringLiteral("X") << QString() << QStringLiteral("5a")
                                       << QStringLiteral("Erro de digitação no valor!\n\"5a\" não é um valor. Digite "
                                                         "o valor como em 1.500,00 ou 12,50.");
    QTest::newRow("two points") << true << QStringLiteral("X") << QString() << QStringLiteral("1.2.3")
                                << QStringLiteral("Erro de digitação no valor!\n\"1.2.3\" não é um valor. Digite o "
                                                  "valor como em 1.500,00 ou 12,50.");
    // A point followed by two digits could mean centavos or a slip in the thousands, so it is
    // turned down with its own explanation instead of being read as 5.50 or 550.
    QTest::newRow("point before the centavos")
        << true << QStringLiteral("X") << QString() << QStringLiteral("5.50")
        << QStringLiteral("Erro de digitação no valor!\n\"5.50\" é ambíguo: use a vírgula para os centavos (12,50) e "
                          "o ponto só para os milhares (1.500).");
    // -5 does parse as a number, so the message comes without the explanation that follows
    // malformed text.
    QTest::newRow("negative fee") << true << QStringLiteral("X") << QString() << QStringLiteral("-5")
                                  << QStringLiteral("Erro de digitação no valor!");
    // The empty fee is wrong because Mooca has none on file. For Centro, which has one, the same
    // empty field is accepted in streetInNeighbourhoodWithFee().
    QTest::newRow("no fee for a neighbourhood without one")
        << true << QStringLiteral("X") << QString() << QString() << QStringLiteral("Erro de digitação no valor!");
    // Four digits are neither a full CEP nor an empty one. The valid fee of 5 keeps the fee check
    // from speaking up first.
    QTest::newRow("short CEP") << true << QStringLiteral("X") << QStringLiteral("0123") << QStringLiteral("5")
                               << QStringLiteral("O CEP deve ter 8 dígitos!");
    // Without a street name the press does nothing and says nothing; the empty expected text
    // stands for an empty list of messages.
    QTest::newRow("no street name") << true << QString() << QString() << QStringLiteral("5") << QString();
}

void TestRuasEnderecos::streetEntryRefused()
{
    QFETCH(bool, escolheBairro);
    QFETCH(QString, rua);
    QFETCH(QString, cep);
    QFETCH(QString, taxa);
    QFETCH(QString, mensagem);
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    // Mooca is picked because it has no fee, which keeps the fee field in use for the rows that
    // test it.
    if (escolheBairro) {
        auto *bairros = child<QTableView>(&d, "tableView_bairro");
        clickCell(bairros, rowOf(bairros, 0, QStringLiteral("Mooca")));
    }
    child<QLineEdit>(&d, "lineEdit_rua")->setText(rua);
    child<QLineEdit>(&d, "lineEdit_cep")->setText(cep);
    child<QLineEdit>(&d, "lineEdit_taxaentrega")->setText(taxa);
    child<QPushButton>(&d, "pushButton")->click();
    // Compares the whole list, so a confirmation shown before or after the refusal would fail as
    // well: the input is checked before the user is asked anything.
    QCOMPARE(boxes.texts(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
    // Seven streets and one fee row are exactly what seed() wrote.
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro")), 7);
    QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 1);
    // What was typed stays.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_taxaentrega")->text(), taxa);
}

void TestRuasEnderecos::distanceModeAsksForKm()
{
    // Replaces the 4 set by init(), and does so before the editor is built, so that its captions
    // and checks follow distance mode from the start.
    config = 0;
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    QCOMPARE(label(&d, "label"), QStringLiteral("Distância (km)"));
    auto *bairros = child<QTableView>(&d, "tableView_bairro");
    // Picks Mooca anew for each street and presses save. The QVERIFY inside leaves only the
    // lambda, so after a failure the checks below still run.
    auto salvar = [&](const QString &nome, const QString &km) {
        clickCell(bairros, rowOf(bairros, 0, QStringLiteral("Mooca")));
        auto *tipos = child<QComboBox>(&d, "comboBox_tipolog");
        tipos->setCurrentIndex(tipos->findText(QStringLiteral("Rua")));
        // A neighbourhood without a fee row still takes no fee here.
        QVERIFY(child<QLineEdit>(&d, "lineEdit_taxaentrega")->isEnabled());
        child<QLineEdit>(&d, "lineEdit_rua")->setText(nome);
        child<QLineEdit>(&d, "lineEdit_taxaentrega")->setText(km);
        boxes.clear();
        child<QPushButton>(&d, "pushButton")->click();
    };
    salvar(QStringLiteral("Medida"), QStringLiteral("2,5"));
    // "2,5" is shown as 2.50 km. The CEP line stays in the question even with no CEP typed, hence
    // the blank after the word.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Rua Medida\n\nBairro Mooca\n\nCEP \nDistância: 2.50 km")});
    // An empty distance is accepted here, unlike an empty fee in fee mode. The street still gets
    // its row in entrega_ruas, with -1 meaning not measured yet, so code that reads the value must
    // not take it for a length.
    salvar(QStringLiteral("A Medir"), QString());
    QCOMPARE(scalar(QStringLiteral("select e.valor from entrega_ruas e join log_logradouro l "
                                   "on l.log_nu_sequencial=e.log_nu_sequencial where l.log_no='Medida'"))
                 .toDouble(),
             2.5);
    QCOMPARE(scalar(QStringLiteral("select e.valor from entrega_ruas e join log_logradouro l "
                                   "on l.log_nu_sequencial=e.log_nu_sequencial where l.log_no='A Medir'"))
                 .toDouble(),
             -1.0);
    // Never a fee row in distance mode.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 1);

    // The currency sign makes the text unreadable as a distance. The list holds the error alone,
    // so no confirmation was asked.
    salvar(QStringLiteral("Errada"), QStringLiteral("R$ 5"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro de digitação no valor!")});
}

void TestRuasEnderecos::streetUpdated()
{
    config = 0;
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    auto *ruas = child<QTableView>(&d, "tableView_ruas");
    // Clicking the name cell loads the street for editing: its key goes to label_lognu, the name
    // without its type to the text field, and the type to the combo box.
    clickCell(ruas, rowOf(ruas, 1, QStringLiteral("São João")));
    QCOMPARE(label(&d, "label_lognu"), QStringLiteral("503"));
    QCOMPARE(label(&d, "label_bainu"), QStringLiteral("11"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QStringLiteral("São João"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_cep")->text(), QStringLiteral("03100500"));
    QCOMPARE(child<QComboBox>(&d, "comboBox_tipolog")->currentText(), QStringLiteral("Avenida"));
    QCOMPARE(child<QPushButton>(&d, "pushButton")->text(), QStringLiteral("Atualizar Rua"));
    // The distance cannot be changed while an existing street is loaded, which fits the check at
    // the end that an update writes no delivery row.
    QVERIFY(!child<QLineEdit>(&d, "lineEdit_taxaentrega")->isEnabled());

    // Another neighbourhood picked meanwhile does not move the street.
    auto *bairros = child<QTableView>(&d, "tableView_bairro");
    // Centro is clicked while street 503 is loaded. The saved row must still name neighbourhood
    // 11: for an update the street's own neighbourhood counts, not the one last picked.
    clickCell(bairros, rowOf(bairros, 0, QStringLiteral("Centro")));
    child<QLineEdit>(&d, "lineEdit_rua")->setText(QStringLiteral("São João Novo"));
    child<QLineEdit>(&d, "lineEdit_cep")->setText(QStringLiteral("03100600"));
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(row(QStringLiteral("select concat_ws('|', log_no, log_nome, cep, log_tipo_logradouro, "
                                "bai_nu_sequencial_ini, log_no_sem_acento) from log_logradouro "
                                "where log_nu_sequencial=503")),
             QStringLiteral("São João Novo|Avenida São João Novo|03100600|Avenida|11|Sao Joao"));
    // Still seven, so the row was changed in place. The new CEP 03100600 is 3100|600, inside
    // Mooca's 3100|0 to 3199|999. Had Centro been used by mistake, its end would have moved up
    // from 1099|999.
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro")), 7);
    // Its own neighbourhood's range holds the CEP already; the other one is left alone.
    QCOMPARE(row(QStringLiteral("select group_concat(concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) "
                                "order by bai_nu_sequencial separator ' ') from log_faixa_bairro")),
             QStringLiteral("1000|0|1099|999 3100|0|3199|999"));
    // An updated street gets no delivery row.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas")), 1);
    // One box for the whole test: the confirmation of the single save, with no error after it.
    QCOMPARE(boxes.count(), 1);
}

void TestRuasEnderecos::neighbourhoodRenamed()
{
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    // A name equal to a listed one apart from case and accents renames it.
    child<QLineEdit>(&d, "lineEdit_bairro")->setText(QStringLiteral("MÓOCA"));
    // Nothing is picked in the list, so the match is made by name. MÓOCA finds Mooca, key 11, and
    // the count stays at four: the spelling is replaced instead of a twin being added.
    child<QPushButton>(&d, "pushButton_bairro")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 4);
    QCOMPARE(row(QStringLiteral("select concat_ws('|', bai_no, bai_no_abrev) from log_bairro "
                                "where bai_nu_sequencial=11")),
             QStringLiteral("MÓOCA|MÓOCA"));

    // A picked neighbourhood is renamed; a long name keeps a short abbreviation.
    auto *bairros = child<QTableView>(&d, "tableView_bairro");
    clickCell(bairros, rowOf(bairros, 0, QStringLiteral("Centro")));
    // 51 characters long. The full name is kept in bai_no, while bai_no_abrev takes the first 36
    // and ends in "São Pa".
    const QString longo = QStringLiteral("Centro Histórico da Cidade de São Paulo e Arredores");
    child<QLineEdit>(&d, "lineEdit_bairro")->setText(longo);
    child<QPushButton>(&d, "pushButton_bairro")->click();
    QCOMPARE(row(QStringLiteral("select bai_no from log_bairro where bai_nu_sequencial=10")), longo);
    QCOMPARE(row(QStringLiteral("select bai_no_abrev from log_bairro where bai_nu_sequencial=10")), longo.left(36));

    // An empty name is refused.
    boxes.clear();
    // Two blanks count as no name. The list below holds the refusal alone, so it comes before any
    // confirmation.
    child<QLineEdit>(&d, "lineEdit_bairro")->setText(QStringLiteral("  "));
    child<QPushButton>(&d, "pushButton_bairro")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor digitar o nome do bairro!")});
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 4);

    // "Não" writes nothing.
    boxes.clear();
    // Set after clear() and before the press, so that the confirmation for "Outro" is the one
    // turned down.
    boxes.answerNao();
    child<QLineEdit>(&d, "lineEdit_bairro")->setText(QStringLiteral("Outro"));
    child<QPushButton>(&d, "pushButton_bairro")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 4);
}

void TestRuasEnderecos::refusedStreetSaveRollsBack()
{
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    auto *bairros = child<QTableView>(&d, "tableView_bairro");
    clickCell(bairros, rowOf(bairros, 0, QStringLiteral("Mooca")));
    child<QLineEdit>(&d, "lineEdit_rua")->setText(QStringLiteral("Recusada"));
    child<QLineEdit>(&d, "lineEdit_cep")->setText(QStringLiteral("03000000"));
    // Mooca has no fee, so this save has to write three things together: the street, a lower start
    // of the range, and a fee row. Refusing the last one shows whether the other two are taken
    // back.
    child<QLineEdit>(&d, "lineEdit_taxaentrega")->setText(QStringLiteral("6"));
    {
        // Makes the database turn down inserts into `entrega` while this object lives. The inner
        // braces end its life before the second press, which must succeed.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        child<QPushButton>(&d, "pushButton")->click();
    }
    // Reads the last message because the confirmation comes before the error.
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro where log_no='Recusada'")), 0);
    // 03000000 would have lowered the start to 3000|0. It still reads 3100|0, so the range was
    // rolled back along with the street.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini) from log_faixa_bairro "
                                "where bai_nu_sequencial=11")),
             QStringLiteral("3100|0"));
    // The typed street stays; the key drawn for it is given back.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QStringLiteral("Recusada"));
    // If the key of the rolled-back street stayed in the label, the next press would be an update
    // of a row that does not exist, and the street would be lost without an insert.
    QCOMPARE(label(&d, "label_lognu"), QStringLiteral("0"));
    QCOMPARE(child<QPushButton>(&d, "pushButton")->text(), QStringLiteral("Inserir Nova Rua"));

    // A second press inserts it, once.
    boxes.clear();
    // The form is pressed again without retyping, which works because the neighbourhood, the CEP
    // and the fee of 6 survived the failure.
    child<QPushButton>(&d, "pushButton")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro where log_no='Recusada'")), 1);
    QCOMPARE(row(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini) from log_faixa_bairro "
                                "where bai_nu_sequencial=11")),
             QStringLiteral("3000|0"));
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where bai_nu_sequencial=11")).toDouble(), 6.0);
}

void TestRuasEnderecos::refusedNeighbourhoodSaveRollsBack()
{
    MessageRecorder boxes;
    InserirRuas d;
    d.SetValues(nullptr);
    child<QLineEdit>(&d, "lineEdit_bairro")->setText(QStringLiteral("Bairro Recusado"));
    {
        // A new neighbourhood is two rows, one in log_bairro and one in log_faixa_bairro. Refusing
        // the second must remove the first, or a neighbourhood without a range row would remain.
        TestHelpers::RefuseWrites refuse(QStringLiteral("log_faixa_bairro"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        child<QPushButton>(&d, "pushButton_bairro")->click();
    }
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 4);
    // Back at 0, so the name typed is still treated as new on the next press.
    QCOMPARE(label(&d, "label_bainu"), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_bairro")->text(), QStringLiteral("Bairro Recusado"));

    // Saved again, it is added rather than renaming a row that does not exist.
    child<QPushButton>(&d, "pushButton_bairro")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro where bai_no='Bairro Recusado'")), 1);
    // The range row carries 21, the number after the seeded 20, so the refused attempt used up no
    // key and the two rows belong together.
    QCOMPARE(count(QStringLiteral("select count(*) from log_faixa_bairro where bai_nu_sequencial=21")), 1);
}

// ---- customer address editor -----------------------------------------------------------------

void TestRuasEnderecos::customerSearch_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("everyone") << QString() << QStringList{"Ana Souza", "Bruno Lima", "Carla Dias"};
    // "12" occurs in Bruno's telephone 1212 and in no other seeded number; "44" in the next row
    // occurs in Carla's mobile 4444 alone, so each row proves a different column is searched.
    QTest::newRow("telephone digits") << QStringLiteral("12") << QStringList{"Bruno Lima"};
    QTest::newRow("mobile digits") << QStringLiteral("44") << QStringList{"Carla Dias"};
    QTest::newRow("name") << QStringLiteral("souza") << QStringList{"Ana Souza"};
}

void TestRuasEnderecos::customerSearch()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    Endereco d(nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Cadastro de Endereço"));
    child<QLineEdit>(&d, "lineEdit_procurarcliente")->setText(texto);
    child<QPushButton>(&d, "pushButton_procurarcliente")->click();
    auto *view = child<QTableView>(&d, "tableView_clientes");
    QStringList achados = modelColumn(*view->model(), 1);
    // Sorting here keeps the order of the list out of the test; what counts is who is found. Names
    // are in column 1, beside the hidden column 0.
    achados.sort();
    QCOMPARE(achados, nomes);
    QVERIFY(view->isColumnHidden(0));
}

void TestRuasEnderecos::stateCityAndStreetSearch()
{
    Endereco d(nullptr);
    auto *estados = child<QComboBox>(&d, "comboBox_estados");
    QCOMPARE(estados->count(), 2);
    auto *cidades = child<QComboBox>(&d, "comboBox_cidade");
    QCOMPARE(cidades->count(), 0);
    estados->setCurrentIndex(estados->findText(QStringLiteral("São Paulo")));
    // setCurrentIndex() changes the combo box but does not emit activated, which Qt sends for a
    // choice made by the user. The slot is therefore called by name with the chosen text; without
    // it the city list would stay empty.
    QMetaObject::invokeMethod(&d, "on_comboBox_estados_activated", Q_ARG(QString, QStringLiteral("São Paulo")));
    QCOMPARE(cidades->count(), 2);
    QCOMPARE(cidades->currentIndex(), 0);

    // A search before a city is chosen lists the first city's streets.
    auto *ruas = child<QTableView>(&d, "tableView_enderecos");
    child<QPushButton>(&d, "pushButton_procurar")->click();
    // São Paulo has six streets, and Sem Bairro is left out for want of its neighbourhood, which
    // makes five. Campinas would give one, so the figure also shows which city comes first.
    QCOMPARE(ruas->model()->rowCount(), 5);

    cidades->setCurrentIndex(cidades->findText(QStringLiteral("Campinas")));
    QMetaObject::invokeMethod(&d, "on_comboBox_cidade_activated", Q_ARG(QString, QStringLiteral("Campinas")));
    // Activating a city lists its streets by itself, without a press of the search button. Here
    // column 0 holds the full name with its type.
    QCOMPARE(modelColumn(*ruas->model(), 0), QStringList{QStringLiteral("Rua Campos")});

    // The combo box still shows Campinas; the slot goes by the text it is handed, and the searches
    // below then run in São Paulo.
    QMetaObject::invokeMethod(&d, "on_comboBox_cidade_activated", Q_ARG(QString, QStringLiteral("São Paulo")));
    child<QLineEdit>(&d, "lineEdit_procurarua")->setText(QStringLiteral("mooca"));
    child<QPushButton>(&d, "pushButton_procurar")->click();
    QStringList nomes = modelColumn(*ruas->model(), 0);
    nomes.sort();
    // Avenida São João is found through its neighbourhood Mooca, just as in the search of the
    // street editor.
    QCOMPARE(nomes, (QStringList{"Avenida São João", "Rua da Mooca"}));
    child<QLineEdit>(&d, "lineEdit_procurarua")->setText(QStringLiteral("0131"));
    child<QPushButton>(&d, "pushButton_procurar")->click();
    QCOMPARE(modelColumn(*ruas->model(), 0), QStringList{QStringLiteral("Avenida Paulista")});

    // A state without cities lists nothing.
    QVERIFY(m_db.exec(QStringLiteral("delete from log_localidade where ufe_sg='RJ'")));
    QMetaObject::invokeMethod(&d, "on_comboBox_estados_activated", Q_ARG(QString, QStringLiteral("Rio de Janeiro")));
    // Rio de Janeiro's single city was just deleted, so the list empties. The city key of São
    // Paulo must go with it, or the search below would go on listing that city's streets under the
    // wrong state.
    QCOMPARE(cidades->count(), 0);
    child<QPushButton>(&d, "pushButton_procurar")->click();
    QCOMPARE(ruas->model()->rowCount(), 0);
}

namespace {
// Narrows the customer list by name and activates the match, as a user would. Afterwards the
// editor shows that customer's stored addresses, so this has to come before chooseStored().
void chooseCustomer(Endereco &d, const QString &nome)
{
    child<QLineEdit>(&d, "lineEdit_procurarcliente")->setText(nome);
    child<QPushButton>(&d, "pushButton_procurarcliente")->click();
    auto *view = child<QTableView>(&d, "tableView_clientes");
    activateCell(view, rowOf(view, 1, nome));
}

// The state goes first because choosing it refills the city list, and the city then fills the
// street list that the last step picks from. `rua` is the full name with its type, such as
// "Avenida Paulista".
void chooseStreet(Endereco &d, const QString &cidade, const QString &rua)
{
    QMetaObject::invokeMethod(&d, "on_comboBox_estados_activated", Q_ARG(QString, QStringLiteral("São Paulo")));
    QMetaObject::invokeMethod(&d, "on_comboBox_cidade_activated", Q_ARG(QString, cidade));
    auto *view = child<QTableView>(&d, "tableView_enderecos");
    activateCell(view, rowOf(view, 0, rua));
}

// Picks a stored address by its key, which column 0 shows as text. The list holds the addresses of
// the chosen customer, so a customer must have been chosen before.
void chooseStored(Endereco &d, int idEndereco)
{
    auto *view = child<QTableView>(&d, "tableView_endcadast");
    activateCell(view, rowOf(view, 0, QString::number(idEndereco)));
}
} // namespace

void TestRuasEnderecos::newAddressSaved()
{
    MessageRecorder boxes;
    Endereco d(nullptr);
    // Shown so that the isVisible() check after saving means something: on a dialog that was never
    // shown it would be false from the start.
    d.show();
    chooseCustomer(d, QStringLiteral("Carla Dias"));
    QCOMPARE(label(&d, "label_nomecliente"), QStringLiteral("Carla Dias"));
    // Carla has no address yet, so the save below has to insert one.
    QCOMPARE(child<QTableView>(&d, "tableView_endcadast")->model()->rowCount(), 0);
    chooseStreet(d, QStringLiteral("São Paulo"), QStringLiteral("Avenida Paulista"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QStringLiteral("Avenida Paulista"));
    QCOMPARE(label(&d, "label_bairro"), QStringLiteral("Centro"));
    QCOMPARE(label(&d, "label_cep"), QStringLiteral("01310000"));
    QCOMPARE(label(&d, "label_cidade"), QStringLiteral("São Paulo"));
    QCOMPARE(label(&d, "label_estado"), QStringLiteral("SP"));
    child<QLineEdit>(&d, "lineEdit_numero")->setText(QStringLiteral("1578"));
    child<QLineEdit>(&d, "lineEdit_bloco")->setText(QStringLiteral("A"));
    child<QLineEdit>(&d, "lineEdit_numapto")->setText(QStringLiteral("51"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    QVERIFY(!d.isVisible());
    // The neighbourhood and street keys 10 and 501 come from the picked street, not from typed
    // text. A new address starts with km at -1, the same mark for an unmeasured distance as in
    // entrega_ruas.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', rua, numero, bloco, apto, bairro, cep, cidade, estado, "
                                "bai_nu_sequencial, log_nu_sequencial, km, id_ruacondo) from endereco where id_cliente=3")),
             QStringLiteral("Avenida Paulista|1578|A|51|Centro|01310000|São Paulo|SP|10|501|-1|0"));
}

void TestRuasEnderecos::storedAddressKeepsItsOwnStreet()
{
    MessageRecorder boxes;
    Endereco d(nullptr);
    chooseCustomer(d, QStringLiteral("Ana Souza"));
    QCOMPARE(child<QTableView>(&d, "tableView_endcadast")->model()->rowCount(), 2);
    chooseStored(d, 2);
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_rua")->text(), QStringLiteral("Rua da Mooca"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_numero")->text(), QStringLiteral("99"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_numapto")->text(), QStringLiteral("12"));
    QCOMPARE(label(&d, "label_bairro"), QStringLiteral("Mooca"));
    QCOMPARE(label(&d, "label_cep"), QStringLiteral("03100000"));
    // Only the house number changes. Since the street is the same, the distance 4 and the
    // coordinates must come through the save untouched, the opposite of
    // newStreetVoidsTheDistance().
    child<QLineEdit>(&d, "lineEdit_numero")->setText(QStringLiteral("101"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    QCOMPARE(row(QStringLiteral("select concat_ws('|', rua, numero, bloco, apto, bairro, cep, bai_nu_sequencial, "
                                "log_nu_sequencial, km, coord, id_cliente) from endereco where id_endereco=2")),
             QStringLiteral("Rua da Mooca|101|B|12|Mooca|03100000|11|502|4|-23.6,-46.5|1"));
    // Ana's other address shares the customer, so this shows that the update is narrowed by the
    // address key and not by the customer.
    QCOMPARE(row(QStringLiteral("select concat_ws('|', rua, numero, km) from endereco where id_endereco=1")),
             QStringLiteral("Rua Augusta|10|2.5"));
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 2);
}

void TestRuasEnderecos::newStreetVoidsTheDistance()
{
    MessageRecorder boxes;
    Endereco d(nullptr);
    chooseCustomer(d, QStringLiteral("Ana Souza"));
    chooseStored(d, 1);
    // Has to follow chooseStored(), which fills in the stored street; the other way round Rua
    // Augusta would replace the new choice. The number 10 stays, while km goes from 2.5 to -1 and
    // the coordinates become a single blank, since both described the old street.
    chooseStreet(d, QStringLiteral("São Paulo"), QStringLiteral("Avenida Paulista"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(row(QStringLiteral("select concat_ws('|', rua, numero, bairro, cep, log_nu_sequencial, km, coord) "
                                "from endereco where id_endereco=1")),
             QStringLiteral("Avenida Paulista|10|Centro|01310000|501|-1| "));
}

void TestRuasEnderecos::anotherCustomerGetsANewAddress()
{
    MessageRecorder boxes;
    Endereco d(nullptr);
    chooseCustomer(d, QStringLiteral("Ana Souza"));
    chooseStored(d, 1);
    // The fields of Ana's address stay on the screen when the customer changes, but the link to
    // her row 1 must not: saving then adds a third row for Bruno, and hers still reads 1|10.
    chooseCustomer(d, QStringLiteral("Bruno Lima"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 3);
    QCOMPARE(row(QStringLiteral("select concat_ws('|', rua, numero, bairro, log_nu_sequencial) from endereco "
                                "where id_cliente=2")),
             QStringLiteral("Rua Augusta|10|Centro|500"));
    QCOMPARE(row(QStringLiteral("select concat_ws('|', id_cliente, numero) from endereco where id_endereco=1")),
             QStringLiteral("1|10"));

    // Deleting needs a stored address of the customer now chosen.
    boxes.clear();
    child<QPushButton>(&d, "pushButton_apagar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar endereço!")});
}

void TestRuasEnderecos::saveRefusals()
{
    MessageRecorder boxes;
    Endereco d(nullptr);
    d.show();
    // One press on the empty form reports two problems in turn, the customer and then the number,
    // and the street is not mentioned yet.
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("Favor selecionar cliente"),
                                         QStringLiteral("Favor digitar número do endereço")}));
    QCOMPARE(boxes.titles(), (QStringList{QStringLiteral("Gravar Endereço"), QStringLiteral("Gravar Endereço")}));

    // A street typed by hand is no street of the database.
    boxes.clear();
    chooseCustomer(d, QStringLiteral("Carla Dias"));
    child<QLineEdit>(&d, "lineEdit_rua")->setText(QStringLiteral("Rua Inventada"));
    // Two blanks are not an empty number, so that check lets them through and the street message
    // stands alone.
    child<QLineEdit>(&d, "lineEdit_numero")->setText(QStringLiteral("  "));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Favor selecionar a rua do endereço")});
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 2);
    QVERIFY(d.isVisible());

    // A number of blanks passes.
    boxes.clear();
    // Picking a real street from the list removes the one obstacle left. The blanks typed earlier
    // are still in the field and are stored as they are, without trimming.
    chooseStreet(d, QStringLiteral("São Paulo"), QStringLiteral("Rua Augusta"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    QCOMPARE(row(QStringLiteral("select numero from endereco where id_cliente=3")), QStringLiteral("  "));
}

void TestRuasEnderecos::refusedSaveKeepsTheDialog()
{
    MessageRecorder boxes;
    Endereco d(nullptr);
    d.show();
    chooseCustomer(d, QStringLiteral("Ana Souza"));
    chooseStored(d, 1);
    child<QLineEdit>(&d, "lineEdit_numero")->setText(QStringLiteral("11"));
    {
        // Refuses updates, not inserts, because address 1 is loaded and its save is an update. The
        // braces lift the refusal, so the second failure below has a different cause.
        TestHelpers::RefuseWrites refuse(QStringLiteral("endereco"), TestHelpers::RefuseWrites::Update);
        QVERIFY(refuse.ok());
        child<QPushButton>(&d, "pushButton_gravar")->click();
    }
    // The error is the sole message: saving an address asks for no confirmation, unlike saving a
    // street.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("error::")});
    QVERIFY(d.isVisible());
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_numero")->text(), QStringLiteral("11"));
    QCOMPARE(row(QStringLiteral("select numero from endereco where id_endereco=1")), QStringLiteral("10"));

    // Deleted meanwhile at another station: the update is no success.
    boxes.clear();
    // Removes the row behind the open dialog. The UPDATE that follows is valid SQL but matches no
    // row, so the editor has to look at the number of rows changed as well as at errors. The count
    // of 1 shows that it did not insert the address anew either.
    QVERIFY(m_db.exec(QStringLiteral("delete from endereco where id_endereco=1")));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 1);
    QVERIFY(d.isVisible());
}

void TestRuasEnderecos::addressDeleted()
{
    MessageRecorder boxes;
    Endereco d(nullptr);
    d.show();
    chooseCustomer(d, QStringLiteral("Ana Souza"));
    chooseStored(d, 2);

    // Declines the confirmation: the row stays and so does the dialog.
    boxes.answer(QMessageBox::No);
    child<QPushButton>(&d, "pushButton_apagar")->click();
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Apagar Endereço!")});
    QCOMPARE(boxes.messages().first().icon, QMessageBox::Information);
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 2);
    QVERIFY(d.isVisible());

    // Also ends the No given above; the next press gets past the confirmation and reaches the
    // refused DELETE.
    boxes.clear();
    {
        TestHelpers::RefuseWrites refuse(QStringLiteral("endereco"), TestHelpers::RefuseWrites::Delete);
        QVERIFY(refuse.ok());
        child<QPushButton>(&d, "pushButton_apagar")->click();
    }
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(count(QStringLiteral("select count(*) from endereco")), 2);
    QVERIFY(d.isVisible());

    boxes.clear();
    child<QPushButton>(&d, "pushButton_apagar")->click();
    QCOMPARE(boxes.texts().last(), QStringLiteral("Endereço apagado com sucesso!"));
    QCOMPARE(count(QStringLiteral("select count(*) from endereco where id_endereco=2")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from endereco where id_endereco=1")), 1);
    // The dialog closes after a successful delete alone; it stayed open after the No and after the
    // refused write.
    QVERIFY(!d.isVisible());
}

void TestRuasEnderecos::newCustomerButton()
{
    {
        // Nobody said how to open the customer dialog: the button is off.
        Endereco d(nullptr);
        auto *botao = child<QPushButton>(&d, "pushButton_novocliente");
        QVERIFY(!botao->isEnabled());
        QVERIFY(botao->toolTip().isEmpty());
        int aberturas = 0;
        // Handing in a callback is what switches the button on, and one click must call it exactly
        // once.
        d.setAbreNovoCliente([&aberturas]() { ++aberturas; });
        QVERIFY(botao->isEnabled());
        botao->click();
        QCOMPARE(aberturas, 1);
    }
    // Installed once for the program: every editor built afterwards opens
    // it, on its own connection.
    QList<Login *> conexoes;
    Endereco::setAbreClientePadrao([&conexoes](Login *c) { conexoes << c; });
    // A made-up address that serves as a recognisable value. It is compared and passed along, and
    // must not be dereferenced, so this editor is built and its button clicked without touching
    // the database.
    auto *conexao = reinterpret_cast<Login *>(quintptr(0x10));
    {
        Endereco d(conexao);
        auto *botao = child<QPushButton>(&d, "pushButton_novocliente");
        QVERIFY(botao->isEnabled());
        botao->click();
    }
    // The default belongs to the class and outlives this test, while the lambda refers to the
    // local `conexoes`. Left in place, a later click would write to a list that no longer exists.
    Endereco::setAbreClientePadrao({});
    QCOMPARE(conexoes, QList<Login *>{conexao});
}

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestRuasEnderecos)
#include "tst_ruasenderecos.moc"
