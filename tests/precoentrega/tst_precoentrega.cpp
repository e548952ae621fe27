// The neighbourhood price editor on the private MariaDB: the list and its
// search, a fee saved, a save with no row chosen refused, values the masks
// cannot show kept, a refused write, and the caller's connection left alone.
#include "delivery/precoentrega.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::modelColumn;
using TestHelpers::scalar;

namespace {
// Flattens the table into one string, one id/valor/percentual/extra group per row in id order,
// such as "2/6.50/2.5/1.00". A single comparison then proves both the saved row and that the other
// rows were left alone.
QString fees()
{
    return scalar(QStringLiteral("select group_concat(concat_ws('/', id_entrega, valor, percentual, extra) "
                                 "order by id_entrega separator ' ') from entrega"))
        .toString();
}

// Column 3 holds the neighbourhood's name. The names are sorted here, so the comparisons say
// nothing about the order the view shows them in.
QStringList listed(PrecoEntrega *d)
{
    return TestHelpers::sorted(modelColumn(*child<QTableView>(d, "tableView_entrega")->model(), 3));
}

// Chooses a row by sending the view's activated signal, as a double click or Enter would. A failed
// check returns from this helper only: the calling test is marked failed but runs on.
void choose(PrecoEntrega *d, const QString &bairro)
{
    auto *view = child<QTableView>(d, "tableView_entrega");
    const QModelIndex cell = TestHelpers::rowWith(view, 3, bairro);
    QVERIFY2(cell.isValid(), qPrintable(bairro));
    emit view->activated(cell);
}
} // namespace

// Each test builds its own dialog over the five fee rows that init() reloads. The postcode tables
// are filled once in initTestCase() and only read afterwards.
class TestPrecoEntrega : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listsAndSearches();
    void feeSaved();
    void saveNeedsARow();
    void untouchedFieldsKeepTheirValues();
    void mistypedFeeRefused();
    void refusedWriteKeepsTheForm();

private:
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestPrecoEntrega::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the database is opened and before the first dialog, so whatever reads GESTAO_INI
    // finds the temporary folder.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // The names are picked for the search: "CENTR" occurs in two of them, one holds an apostrophe
    // (doubled for SQL), and AUGUSTA is a street in CENTRO but no neighbourhood.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values (100,'SAO PAULO','São Paulo','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values "
        "(10,'SP',100,'CENTRO'),(11,'SP',100,'MOOCA'),(12,'SP',100,'JARDIM D''ABRIL'),(13,'SP',100,'PARQUE CENTRAL');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values (500,'SP',100,'AUGUSTA','RUA AUGUSTA',10,'01000000','RUA')")));
}

void TestPrecoEntrega::init()
{
    // The ids 1 to 5 are fixed, so the rows of the test before must go before they are inserted
    // again.
    QVERIFY(m_db.clear({QStringLiteral("entrega")}));
    // MOOCA is switched off; the last row names a neighbourhood the postcode
    // tables do not have.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, percentual, extra, ativo) values "
        "(1, 10, 100, 5, 0, 0, 1), (2, 11, 100, 6.5, 2.5, 1, 0), (3, 12, 100, -1, 0, 0, 1), "
        "(4, 13, 100, 9, 0, 0, 1), (5, 99, 100, 3, 0, 0, 1)")));
}

void TestPrecoEntrega::listsAndSearches()
{
    // Both names are read before the dialog exists. Read afterwards, they could already be those
    // of a connection the dialog had put in place.
    const QString conexao = QSqlDatabase::database().connectionName();
    const QString banco = QSqlDatabase::database().databaseName();
    MessageRecorder boxes;
    PrecoEntrega d(nullptr);
    // The caller's connection stays the program's.
    QCOMPARE(QSqlDatabase::database().connectionName(), conexao);
    QCOMPARE(QSqlDatabase::database().databaseName(), banco);
    QVERIFY(QSqlDatabase::database().isOpen());

    auto *view = child<QTableView>(&d, "tableView_entrega");
    // Four names from five rows: MOOCA is listed although its ativo is 0, while row 5 drops out
    // because neighbourhood 99 is not in log_bairro.
    QCOMPARE(listed(&d), (QStringList{"CENTRO", "JARDIM D'ABRIL", "MOOCA", "PARQUE CENTRAL"}));
    for (int col : {0, 1, 2})
        QVERIFY(view->isColumnHidden(col));
    QCOMPARE(view->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    QCOMPARE(view->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Taxa Extra (R$)"));

    auto *procura = child<QLineEdit>(&d, "lineEdit_procurabairro");
    auto *procurar = child<QPushButton>(&d, "pushButton_procurar");
    procura->setText(QStringLiteral("CENTR"));
    procurar->click();
    // The match may lie anywhere in the name: at the start of CENTRO, in the middle of PARQUE
    // CENTRAL.
    QCOMPARE(listed(&d), (QStringList{"CENTRO", "PARQUE CENTRAL"}));
    // Only the neighbourhood's name is searched; the text is a value.
    procura->setText(QStringLiteral("AUGUSTA"));
    procurar->click();
    QCOMPARE(listed(&d), QStringList());
    procura->setText(QStringLiteral("D'ABRIL"));
    procurar->click();
    QCOMPARE(listed(&d), QStringList{QStringLiteral("JARDIM D'ABRIL")});
    // As plain text this matches no name. Were it read as part of the statement, its 1=1 would
    // hold for each row and the list would come back full.
    procura->setText(QStringLiteral("' or 1=1 or '"));
    procurar->click();
    QCOMPARE(listed(&d), QStringList());
    QCOMPARE(boxes.count(), 0);
}

void TestPrecoEntrega::feeSaved()
{
    MessageRecorder boxes;
    PrecoEntrega d(nullptr);
    child<QLineEdit>(&d, "lineEdit_procurabairro")->setText(QStringLiteral("CENTR"));
    child<QPushButton>(&d, "pushButton_procurar")->click();
    choose(&d, QStringLiteral("CENTRO"));
    QCOMPARE(child<QLabel>(&d, "label_bairro")->text(), QStringLiteral("CENTRO"));
    QCOMPARE(child<QLabel>(&d, "label_cidade")->text(), QStringLiteral("SAO PAULO"));
    // The stored 5 is shown with two decimals and the percentage as a whole number, each in the
    // form of its field's mask.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_valor")->text(), QStringLiteral("5.00"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_percentual")->text(), QStringLiteral("0"));
    child<QLineEdit>(&d, "lineEdit_valor")->setText(QStringLiteral("7.25"));
    child<QLineEdit>(&d, "lineEdit_percentual")->setText(QStringLiteral("15"));
    child<QLineEdit>(&d, "lineEdit_extra")->setText(QStringLiteral("1.5"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.count(), 0);
    // Only group 1 differs from the rows of init(), and the typed 1.5 comes back as 1.50.
    QCOMPARE(fees(), QStringLiteral("1/7.25/15/1.50 2/6.50/2.5/1.00 3/-1.00/0/0.00 4/9.00/0/0.00 5/3.00/0/0.00"));
    // The form is emptied, the search kept and the new fee listed.
    QCOMPARE(child<QLabel>(&d, "label_bairro")->text(), QString());
    // An emptied masked field still returns the mask's fixed point, so "." stands for no value
    // here.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_valor")->text(), QStringLiteral("."));
    QCOMPARE(listed(&d), (QStringList{"CENTRO", "PARQUE CENTRAL"}));

    // Chosen no longer: a second "Gravar" is refused.
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Bairro não selecionado!")});
}

void TestPrecoEntrega::saveNeedsARow()
{
    MessageRecorder boxes;
    PrecoEntrega d(nullptr);
    child<QLineEdit>(&d, "lineEdit_valor")->setText(QStringLiteral("1.00"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Inserir Valor de Entrega")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Bairro não selecionado!")});
    // The refusal leaves the typed text in place, and the next check shows that no row was
    // written.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_valor")->text(), QStringLiteral("1.00"));
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00 2/6.50/2.5/1.00 3/-1.00/0/0.00 4/9.00/0/0.00 5/3.00/0/0.00"));
}

void TestPrecoEntrega::untouchedFieldsKeepTheirValues()
{
    MessageRecorder boxes;
    PrecoEntrega d(nullptr);
    // A fee not set yet shows empty: the mask has no room for -1.00.
    choose(&d, QStringLiteral("JARDIM D'ABRIL"));
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_valor")->text(), QStringLiteral("."));
    child<QLineEdit>(&d, "lineEdit_extra")->setText(QStringLiteral("2.00"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.count(), 0);
    // Only extra changed. The -1.00 the field could not show is still stored, so the "." on screen
    // was not written back as a fee.
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00 2/6.50/2.5/1.00 3/-1.00/0/2.00 4/9.00/0/0.00 5/3.00/0/0.00"));

    // A percentage with decimals is shown rounded and kept as it is.
    choose(&d, QStringLiteral("MOOCA"));
    // The stored 2.5 is shown as 3. Saving a new valor must leave 2.5 in the table, which the last
    // comparison of this test checks.
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_percentual")->text(), QStringLiteral("3"));
    child<QLineEdit>(&d, "lineEdit_valor")->setText(QStringLiteral("6.90"));
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00 2/6.90/2.5/1.00 3/-1.00/0/2.00 4/9.00/0/0.00 5/3.00/0/0.00"));
}

void TestPrecoEntrega::mistypedFeeRefused()
{
    MessageRecorder boxes;
    PrecoEntrega d(nullptr);
    choose(&d, QStringLiteral("CENTRO"));
    // The field now reads "." as it does for an unset fee, but here it showed 5.00 when the row
    // was chosen. A changed field has to hold a valid number, an untouched one does not.
    child<QLineEdit>(&d, "lineEdit_valor")->clear();
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na digitação de valores!")});
    QCOMPARE(fees(), QStringLiteral("1/5.00/0/0.00 2/6.50/2.5/1.00 3/-1.00/0/0.00 4/9.00/0/0.00 5/3.00/0/0.00"));
    QCOMPARE(child<QLabel>(&d, "label_bairro")->text(), QStringLiteral("CENTRO"));
}

void TestPrecoEntrega::refusedWriteKeepsTheForm()
{
    MessageRecorder boxes;
    PrecoEntrega d(nullptr);
    choose(&d, QStringLiteral("CENTRO"));
    child<QLineEdit>(&d, "lineEdit_valor")->setText(QStringLiteral("8.00"));
    {
        // Updates of the table fail only while this object lives. Its block ends before the second
        // save, which must succeed.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Update);
        QVERIFY(refuse.ok());
        child<QPushButton>(&d, "pushButton_gravar")->click();
    }
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Inserir Valor de Entrega")});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    QCOMPARE(child<QLineEdit>(&d, "lineEdit_valor")->text(), QStringLiteral("8.00"));
    QCOMPARE(child<QLabel>(&d, "label_bairro")->text(), QStringLiteral("CENTRO"));
    // Without this the refusal would still be counted and the next count could not be 0.
    boxes.clear();
    // The row is not chosen again: after a failed write the dialog must still know which row it
    // was editing, so a second click is enough.
    child<QPushButton>(&d, "pushButton_gravar")->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(fees(), QStringLiteral("1/8.00/0/0.00 2/6.50/2.5/1.00 3/-1.00/0/0.00 4/9.00/0/0.00 5/3.00/0/0.00"));
}

QTEST_MAIN(TestPrecoEntrega)
#include "tst_precoentrega.moc"
