// The customer ranking on the private MariaDB: the period chosen on its two
// date buttons (whole days, both ends included, one bound pulled along when
// the other passes it), the two orders, which orders count, and the
// customer screen's button that opens it.
#include "app/clock.h"
#include "app/installsettings.h"
#include "customers/cliente.h"
#include "customers/ranking.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::modelColumn;

namespace {
const QDateTime kNow(QDate(2023, 3, 15), QTime(14, 20, 5));

qint64 epoch(const QDate &d, const QTime &t)
{
    return QDateTime(d, t).toSecsSinceEpoch();
}

// Picks a day on the next calendar; an invalid day closes it without one.
void escolherDia(const QDate &dia)
{
    whenModal<Calendario>([dia](Calendario *c) {
        if (!dia.isValid()) {
            c->close();
            return;
        }
        auto *cal = child<QCalendarWidget>(c, "calendarWidget");
        cal->setSelectedDate(dia);
        emit cal->clicked(dia);
    });
}

void clicar(Ranking &r, const char *name)
{
    child<QPushButton>(&r, name)->click();
}

QAbstractItemModel *tabela(Ranking &r)
{
    return child<QTableView>(&r, "tableView")->model();
}

QStringList clientes(Ranking &r)
{
    QAbstractItemModel *m = tabela(r);
    return m ? modelColumn(*m, 1) : QStringList{QStringLiteral("<sem modelo>")};
}
} // namespace

class TestRanking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void openedOnTheInstant();
    void bothOrders();
    void wholeDaysBothEndsIncluded_data();
    void wholeDaysBothEndsIncluded();
    void boundsPulledAlong();
    void calendarClosedWithoutADay();
    void customerScreenButton();

private:
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestRanking::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
}

void TestRanking::init()
{
    QVERIFY(m_db.clear({QStringLiteral("cliente"), QStringLiteral("pedido")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into cliente (id_cliente, nome, fone) values (1, 'ANA', '1'),"
                                     " (2, 'BRUNO', '2'), (3, 'CARLA', '3')")));
    Clock::set(kNow);
}

void TestRanking::openedOnTheInstant()
{
    Ranking r;
    r.SetValues();
    QCOMPARE(r.inicio(), kNow);
    QCOMPARE(r.fim(), kNow);
    QCOMPARE(child<QPushButton>(&r, "pushButton_inicio")->text(), QStringLiteral("15/03/23"));
    QCOMPARE(child<QPushButton>(&r, "pushButton_final")->text(), QStringLiteral("15/03/23"));
    QVERIFY(child<QRadioButton>(&r, "radioButton_valor")->isChecked());
    QCOMPARE(child<QRadioButton>(&r, "radioButton_valor")->text(), QStringLiteral("Quantidade de Pedidos"));
    QCOMPARE(child<QRadioButton>(&r, "radioButton_quant")->text(), QStringLiteral("Valor total"));
    QCOMPARE(tabela(r), nullptr);
    // An order at another second of the same day is not in the instant.
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_cliente, total, horario) values (1, 10, %1)")
                          .arg(kNow.toSecsSinceEpoch() - 1)));
    child<QRadioButton>(&r, "radioButton_quant")->click();
    QVERIFY(tabela(r));
    QCOMPARE(tabela(r)->rowCount(), 0);
}

void TestRanking::bothOrders()
{
    const QDate dia = kNow.date();
    // ANA: three orders, one of them cancelled; BRUNO: one big order; CARLA:
    // two orders whose float totals sum to the centavo. Counter sales and an
    // order of a customer that no longer exists are left out, and so is an
    // order of another day.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_cliente, total, horario, status) values"
        " (1, 10.1, %1, 1), (1, 10.1, %1, 9), (1, 10.1, %1, 0), (2, 1234.5, %1, 1), (3, 20.2, %1, 1),"
        " (3, 10.1, %1, 1), (0, 9999, %1, 1), (77, 5000, %1, 1), (2, 9000, %2, 1)")
                          .arg(epoch(dia, QTime(12, 0)))
                          .arg(epoch(dia.addDays(1), QTime(12, 0)))));
    Ranking r;
    r.SetValues();
    escolherDia(dia);
    clicar(r, "pushButton_inicio");
    escolherDia(dia);
    clicar(r, "pushButton_final");
    QCOMPARE(clientes(r), (QStringList{QStringLiteral("ANA"), QStringLiteral("CARLA"), QStringLiteral("BRUNO")}));
    QAbstractItemModel *m = tabela(r);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pedidos"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cliente"));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Total (R$)"));
    QCOMPARE(modelColumn(*m, 0), (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    QCOMPARE(modelColumn(*m, 2),
             (QStringList{QStringLiteral("30.30"), QStringLiteral("30.30"), QStringLiteral("1,234.50")}));

    // By value: the sum, not its text ("1,234.50" sorts before "30.30").
    child<QRadioButton>(&r, "radioButton_quant")->click();
    QCOMPARE(clientes(r).first(), QStringLiteral("BRUNO"));
    QCOMPARE(modelColumn(*tabela(r), 2).first(), QStringLiteral("1,234.50"));
    QCOMPARE(clientes(r).size(), 3);
    // And back; a click on the button already checked lists again.
    child<QRadioButton>(&r, "radioButton_valor")->click();
    QCOMPARE(clientes(r).first(), QStringLiteral("ANA"));
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_cliente, total, horario) values (2, 1, %1), (2, 1, %1),"
                                     " (2, 1, %1)")
                          .arg(epoch(dia, QTime(13, 0)))));
    child<QRadioButton>(&r, "radioButton_valor")->click();
    QCOMPARE(clientes(r).first(), QStringLiteral("BRUNO"));
    QCOMPARE(modelColumn(*tabela(r), 0).first(), QStringLiteral("4"));
}

void TestRanking::wholeDaysBothEndsIncluded_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("final");
    QTest::addColumn<QStringList>("listados");
    // ANA at 00:00:00 of the 10th, BRUNO at 23:59:59 of the 12th, CARLA at
    // 00:00:00 of the 13th.
    QTest::newRow("10th to 12th") << QDate(2023, 3, 10) << QDate(2023, 3, 12)
                                  << QStringList{QStringLiteral("ANA"), QStringLiteral("BRUNO")};
    QTest::newRow("the 12th alone") << QDate(2023, 3, 12) << QDate(2023, 3, 12) << QStringList{QStringLiteral("BRUNO")};
    QTest::newRow("the 13th alone") << QDate(2023, 3, 13) << QDate(2023, 3, 13) << QStringList{QStringLiteral("CARLA")};
    QTest::newRow("11th to 11th") << QDate(2023, 3, 11) << QDate(2023, 3, 11) << QStringList{};
}

void TestRanking::wholeDaysBothEndsIncluded()
{
    QFETCH(QDate, inicio);
    QFETCH(QDate, final);
    QFETCH(QStringList, listados);
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_cliente, total, horario) values (1, 5, %1), (2, 6, %2),"
                                     " (3, 7, %3)")
                          .arg(epoch(QDate(2023, 3, 10), QTime(0, 0)))
                          .arg(epoch(QDate(2023, 3, 12), QTime(23, 59, 59)))
                          .arg(epoch(QDate(2023, 3, 13), QTime(0, 0)))));
    Ranking r;
    r.SetValues();
    escolherDia(inicio);
    clicar(r, "pushButton_inicio");
    escolherDia(final);
    clicar(r, "pushButton_final");
    QCOMPARE(r.inicio(), QDateTime(inicio, QTime(0, 0)));
    QCOMPARE(r.fim(), QDateTime(final, QTime(23, 59, 59)));
    // One order each: the order among them is the database's.
    QStringList nomes = clientes(r);
    nomes.sort();
    QCOMPARE(nomes, listados);
}

void TestRanking::boundsPulledAlong()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_cliente, total, horario) values (1, 5, %1), (2, 6, %2)")
                          .arg(epoch(QDate(2023, 3, 20), QTime(0, 0)))
                          .arg(epoch(QDate(2023, 3, 20), QTime(0, 0, 1)))));
    Ranking r;
    r.SetValues();
    // A start after the end: the period is the one instant 00:00:00.
    escolherDia(QDate(2023, 3, 20));
    clicar(r, "pushButton_inicio");
    QCOMPARE(r.inicio(), QDateTime(QDate(2023, 3, 20), QTime(0, 0)));
    QCOMPARE(r.fim(), r.inicio());
    QCOMPARE(child<QPushButton>(&r, "pushButton_final")->text(), QStringLiteral("20/03/23"));
    QCOMPARE(clientes(r), QStringList{QStringLiteral("ANA")});
    // An end before the start: the period is the one instant 23:59:59.
    escolherDia(QDate(2023, 3, 2));
    clicar(r, "pushButton_final");
    QCOMPARE(r.fim(), QDateTime(QDate(2023, 3, 2), QTime(23, 59, 59)));
    QCOMPARE(r.inicio(), r.fim());
    QCOMPARE(child<QPushButton>(&r, "pushButton_inicio")->text(), QStringLiteral("02/03/23"));
    QCOMPARE(child<QPushButton>(&r, "pushButton_final")->text(), QStringLiteral("02/03/23"));
    QCOMPARE(clientes(r), QStringList{});
}

void TestRanking::calendarClosedWithoutADay()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_cliente, total, horario) values (3, 5, %1)")
                          .arg(epoch(kNow.date(), QTime(0, 0, 1)))));
    Ranking r;
    r.SetValues();
    escolherDia(QDate());
    clicar(r, "pushButton_inicio");
    QCOMPARE(r.inicio(), QDateTime(kNow.date(), QTime(0, 0)));
    QCOMPARE(r.fim(), kNow);
    QCOMPARE(clientes(r), QStringList{QStringLiteral("CARLA")});
    escolherDia(QDate());
    clicar(r, "pushButton_final");
    QCOMPARE(r.fim(), QDateTime(kNow.date(), QTime(23, 59, 59)));
}

void TestRanking::customerScreenButton()
{
    MessageRecorder boxes;
    Cliente d(nullptr);
    auto *botao = child<QPushButton>(&d, "pushButton_ranking");
    QVERIFY(botao->isEnabled());
    QVERIFY(botao->toolTip().isEmpty());
    bool aberto = false, solto = false;
    QString inicio;
    whenModal<Ranking>([&](Ranking *r) {
        aberto = true;
        solto = r->parentWidget() == nullptr;
        inicio = child<QPushButton>(r, "pushButton_inicio")->text();
        r->close();
    });
    botao->click();
    QVERIFY(aberto);
    QVERIFY(solto);
    QCOMPARE(inicio, QStringLiteral("15/03/23"));
}

QTEST_MAIN(TestRanking)
#include "tst_ranking.moc"
