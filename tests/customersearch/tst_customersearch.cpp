// The customer search on a generated list of customers: the fragments road
// (a rare word typed as one) and the plain statement must show the same
// customers in the same order, and every writer of customers keeps the
// fragments right.
#include "app/advancedfilter.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtTest>

namespace {
// The search as one statement over every customer: what staff were shown
// before the fragments existed.
QStringList plainSearch(const QString &procura, int limite)
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(procura, QStringLiteral("nome"), true);
    QSqlQuery q;
    q.prepare(QStringLiteral("select id_cliente, nome, fone, celular from cliente where %1 or fone like :p"
                             " or celular like :p order by id_cliente limit :limite")
                  .arg(nome.condition));
    nome.bind(q);
    q.bindValue(QStringLiteral(":p"), QStringLiteral("%") + procura + QStringLiteral("%"));
    q.bindValue(QStringLiteral(":limite"), limite);
    QStringList out;
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return {QStringLiteral("<erro>")};
    }
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    return out;
}

QStringList found(const QString &procura, int limite)
{
    QSqlQueryModel model;
    QStringList out;
    if (!QueryUtility::lerCliente(procura, &model, limite))
        return {QStringLiteral("a leitura falhou")};
    for (int r = 0; r < model.rowCount(); ++r)
        out << QStringLiteral("%1|%2|%3|%4").arg(model.index(r, 0).data().toString(),
                                                  model.index(r, 1).data().toString(),
                                                  model.index(r, 2).data().toString(),
                                                  model.index(r, 3).data().toString());
    return out;
}
} // namespace

class TestCustomerSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsThePlainStatement_data();
    void sameAsThePlainStatement();
    void writersKeepTheFragments();
    void customersAlreadyThereAreIndexed();

private:
    int fragments(const char *start);
    TestDatabase m_db;
};

int TestCustomerSearch::fragments(const char *start)
{
    return m_db.scalar(QStringLiteral("select count(*) from busca_cliente where fragmento like '%1'").arg(QLatin1String(start)))
        .toInt();
}

// 1,500 customers: common first names (a word found in many), surnames with
// accents and an apostrophe, a few rare names, telephones in the forms the
// customer dialog stores, some empty or missing.
void TestCustomerSearch::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into cliente (id_cliente, nome, fone, celular) select seq,"
        " concat(elt(1 + seq mod 5, 'Maria', 'José', 'Ana', 'João', 'Conceição'), ' ',"
        " elt(1 + (seq div 5) mod 6, 'Silva', 'Souza', 'Gonçalves', 'D''Ávila', 'Pereira', 'Lima'),"
        " if(seq mod 300 = 7, ' Xavantes', ''), if(seq mod 500 = 11, ' Anticonstitucionalissimamente', '')),"
        " case seq mod 9 when 0 then null when 1 then ''"
        " else concat('(11)3', lpad(seq, 3, '0'), '-', lpad(seq * 7 mod 10000, 4, '0')) end,"
        " case seq mod 4 when 0 then '-' else concat('(11)9.', lpad(seq, 4, '0'), '-', lpad(seq * 3 mod 10000, 4, '0')) end"
        " from seq_1_to_1500")));
    // Both roads are taken by the cases: a telephone's end is in a few
    // fragments, a letter or the area code in more than the search reads.
    QVERIFY(fragments("3012-0084%") > 0 && fragments("3012-0084%") < 500);
    QVERIFY(fragments("xavantes%") > 0 && fragments("xavantes%") < 500);
    QVERIFY(fragments("(11)%") >= 500);
    QVERIFY(fragments("a%") >= 500);
}

void TestCustomerSearch::sameAsThePlainStatement_data()
{
    QTest::addColumn<QString>("procura");
    QTest::addColumn<int>("limite");
    QTest::newRow("the end of a telephone") << "3012-0084" << 20;
    QTest::newRow("a whole telephone") << "(11)3012-0084" << 20;
    QTest::newRow("inside a telephone") << "012-00" << 20;
    QTest::newRow("a mobile's digits") << "9.0777" << 20;
    QTest::newRow("digits of many telephones") << "(11)" << 20;
    QTest::newRow("digits of many, every row") << "(11)3" << 2000;
    QTest::newRow("a rare name") << "xavantes" << 20;
    QTest::newRow("inside a rare name") << "vante" << 20;
    QTest::newRow("a rare name, accents typed") << "Xavântes" << 20;
    QTest::newRow("a common name") << "maria" << 20;
    QTest::newRow("a common name, accents left out") << "conceicao" << 20;
    QTest::newRow("a surname with an apostrophe") << "d'avila" << 20;
    QTest::newRow("one letter") << "a" << 20;
    QTest::newRow("two words") << "ana xavantes" << 20;
    QTest::newRow("a word of twenty letters") << "anticonstitucionalis" << 20;
    QTest::newRow("a word longer than a fragment") << "anticonstitucionalissima" << 20;
    QTest::newRow("a wildcard") << "3%4" << 20;
    QTest::newRow("one character wildcard") << "xav_ntes" << 20;
    QTest::newRow("nothing typed") << "" << 20;
    QTest::newRow("no such customer") << "zzzz" << 20;
    QTest::newRow("a few rows") << "xavantes" << 2;
}

void TestCustomerSearch::sameAsThePlainStatement()
{
    QFETCH(QString, procura);
    QFETCH(int, limite);
    QCOMPARE(found(procura, limite), plainSearch(procura, limite));
}

// Inserts, updates (name and each telephone) and deletes, as every screen
// and the import write them.
void TestCustomerSearch::writersKeepTheFragments()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values"
                                     " (5001, 'Bartolomeu Quixadá', '(11)4777-1234', '(11)9.8555-4321')")));
    QCOMPARE(found(QStringLiteral("4777-1234"), 20).size(), 1);
    QCOMPARE(found(QStringLiteral("quixada"), 20).size(), 1);
    QVERIFY(m_db.exec(QStringLiteral("update cliente set fone='(11)4888-0000' where id_cliente=5001")));
    QVERIFY(found(QStringLiteral("4777-1234"), 20).isEmpty());
    QCOMPARE(found(QStringLiteral("4888-0000"), 20).size(), 1);
    QVERIFY(m_db.exec(QStringLiteral("update cliente set celular='(11)9.8666-0000' where id_cliente=5001")));
    QVERIFY(found(QStringLiteral("8555-4321"), 20).isEmpty());
    QCOMPARE(found(QStringLiteral("8666-0000"), 20).size(), 1);
    QVERIFY(m_db.exec(QStringLiteral("update cliente set nome='Bartolomeu Quintela' where id_cliente=5001")));
    QVERIFY(found(QStringLiteral("quixada"), 20).isEmpty());
    QCOMPARE(found(QStringLiteral("quintela"), 20).size(), 1);
    QVERIFY(m_db.exec(QStringLiteral("delete from cliente where id_cliente=5001")));
    QVERIFY(found(QStringLiteral("quintela"), 20).isEmpty());
    QCOMPARE(fragments("%"), int(m_db.scalar(QStringLiteral("select count(*) from busca_cliente where id_cliente<>5001"))
                                     .toInt()));
}

// A database upgraded with its customers in it: the rebuild, run as the
// upgrade runs it, makes the fragments the triggers make.
void TestCustomerSearch::customersAlreadyThereAreIndexed()
{
    const int before = fragments("%");
    QVERIFY(before > 0);
    QVERIFY(m_db.exec(QStringLiteral("delete from busca_cliente")));
    QString error;
    QCOMPARE(SchemaUpgrade::runLong(QStringLiteral("CALL busca_cliente_reindexar()"), &error),
             SchemaUpgrade::Outcome::Applied);
    QCOMPARE(fragments("%"), before);
    QCOMPARE(found(QStringLiteral("3012-0084"), 20), plainSearch(QStringLiteral("3012-0084"), 20));
    QVERIFY(!found(QStringLiteral("xavantes"), 20).isEmpty());
}

QTEST_GUILESS_MAIN(TestCustomerSearch)
#include "tst_customersearch.moc"
