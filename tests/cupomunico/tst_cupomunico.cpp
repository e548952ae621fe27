// One coupon per sale whatever the SAT does, against the device emulator:
// every answer that leaves the sale's fate unknown (lost, empty, unreadable,
// "06098", a wait run out) keeps the call pending and asks the device about
// its session before anything new is sent; the device call runs off the
// screen's thread; session numbers are counted in a commit of their own;
// and a coupon whose order is gone is cancelled.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("pdv1");
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0));
const QString kPrt = QStringLiteral("caixa1:pdv1");
const QString kCodigo = QStringLiteral("87654321");

// A pizza of 40 and two drinks of 8.
int novoPedido()
{
    return SatEmulator::novoPedido(kNow.toSecsSinceEpoch() - 600);
}
} // namespace

class TestCupomUnico : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void uncertainAnswers_data();
    void uncertainAnswers();
    void retriesWhilePendingSendNothing();
    void waitRunOutIsPending();
    void screenKeepsPaintingWhileTheDeviceWorks();
    void sessionsTakenInTheirOwnCommit();
    void pendingOnAnotherWorkstation();
    void orderGoneCancelsTheCoupon_data();
    void orderGoneCancelsTheCoupon();
    void cancellationSettlesThePendingCoupon();

private:
    QString emitir(int id);

    TestDatabase m_db;
    QTemporaryDir m_tmp;
    SatEmulator m_sat;
};

void TestCupomUnico::initTestCase()
{
    QVERIFY(FiscalStation::setUp(m_db, m_tmp, m_sat, kHost, kCodigo));
    Clock::set(kNow);
    QVERIFY(m_db.exec(SatEmulator::lojaDeTeste()));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo));
}

void TestCupomUnico::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("fila_impressao")}));
    QVERIFY(FiscalStation::deviceReady(m_sat, 5));
    FiscalStation::satGlobals(kHost);
}

void TestCupomUnico::cleanup()
{
    // A call left inside the emulator finishes before the next test.
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 10000);
    satBusy = false;
}

QString TestCupomUnico::emitir(int id)
{
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money::fromCents(5600), kPrt, true, QString(), true, false);
    if (cupom.LerPendente())
        return QStringLiteral("pendente");
    return count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)) % 2 == 1
        ? QStringLiteral("emitido")
        : QStringLiteral("sem cupom");
}

void TestCupomUnico::uncertainAnswers_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QByteArray>("consulta");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QStringList>("chamadas");
    QTest::addColumn<int>("cuponsNoSat");
    QTest::addColumn<QString>("aviso");
    const QString venda = QStringLiteral("EnviarDadosVenda");
    const QString consulta = QStringLiteral("ConsultarNumeroSessao");
    // Accepted, then the answer is lost: the query finds the coupon.
    QTest::newRow("sem resposta") << QByteArray("perdida") << QByteArray() << "emitido"
                                  << QStringList{venda, consulta} << 1 << QString();
    QTest::newRow("resposta vazia") << QByteArray("vazia") << QByteArray() << "emitido"
                                    << QStringList{venda, consulta} << 1 << QString();
    QTest::newRow("resposta ilegível") << QByteArray("ilegivel") << QByteArray() << "emitido"
                                       << QStringList{venda, consulta} << 1 << QString();
    // "06098" after the device took the sale all the same.
    QTest::newRow("06098 processada") << QByteArray("processando") << QByteArray() << "emitido"
                                      << QStringList{venda, consulta} << 1 << QString();
    // "06098" for a sale never processed: asked again once, never more.
    QTest::newRow("06098 nunca processada")
        << QByteArray("06098") << QByteArray() << "sem cupom" << QStringList{venda, consulta, venda, consulta} << 0
        << "O SAT não processou o cupom fiscal do pedido";
    // The query gets no answer either: the call stays pending.
    QTest::newRow("consulta sem resposta") << QByteArray("perdida") << QByteArray("nulo") << "pendente"
                                           << QStringList{venda, consulta} << 1
                                           << "Cupom pendente: a consulta ao SAT não teve resposta";
    QTest::newRow("consulta em processamento") << QByteArray("perdida") << QByteArray("11098") << "pendente"
                                               << QStringList{venda, consulta} << 1 << "Cupom pendente";
}

void TestCupomUnico::uncertainAnswers()
{
    QFETCH(QByteArray, resposta);
    QFETCH(QByteArray, consulta);
    QFETCH(QString, fim);
    QFETCH(QStringList, chamadas);
    QFETCH(int, cuponsNoSat);
    QFETCH(QString, aviso);
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 2); // a short pause after "06098"
    qputenv("SAT_EMULADOR_RESPOSTA", resposta);
    if (!consulta.isEmpty())
        qputenv("SAT_EMULADOR_CONSULTA", consulta);
    const int id = novoPedido();
    MessageRecorder rec;
    QCOMPARE(emitir(id), fim);
    QCOMPARE(m_sat.functions(), chamadas);
    QCOMPARE(m_sat.issued().size(), cuponsNoSat);
    if (aviso.isEmpty())
        QCOMPARE(rec.count(), 0);
    else
        QVERIFY2(rec.sawText(aviso), qPrintable(rec.texts().join(QLatin1Char('\n'))));
    if (fim == QLatin1String("emitido")) {
        // The coupon the device accepted, stored, recorded and queued.
        const QString chave = scalar("select nomearquivo from sat_venda").toString();
        QCOMPARE(m_sat.issued().first().section(QLatin1Char('|'), 1, 1), chave);
        QVERIFY(QFile::exists(SatEmulator::arquivoCupom(chave)));
        QCOMPARE(count("select count(*) from fila_impressao where tipo=1"), 1);
        QCOMPARE(count("select count(*) from sat_tentativa where estado=1"), 1);
    }
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), fim == QLatin1String("pendente") ? 1 : 0);
    // Every call had a number of its own.
    QStringList sessoes;
    for (const QString &l : m_sat.calls())
        sessoes << l.section(QLatin1Char('|'), 1, 1);
    QCOMPARE(QSet<QString>(sessoes.begin(), sessoes.end()).size(), sessoes.size());
}

void TestCupomUnico::retriesWhilePendingSendNothing()
{
    qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    const int id = novoPedido();
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("pendente"));
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    // The order says so.
    {
        EmitirNotaFiscal cupom(nullptr);
        cupom.SetValues(id, Money::fromCents(5600), kPrt, true, QString(), false, false);
        QCOMPARE(cupom.findChild<QLabel *>(QStringLiteral("label_status"))->text(),
                 QStringLiteral("Status do Cupom: PENDENTE!"));
        QVERIFY(cupom.findChild<QPushButton *>(QStringLiteral("pushButton"))->isEnabled());
    }
    for (int i = 0; i < 5; ++i)
        QCOMPARE(emitir(id), QStringLiteral("pendente"));
    QCOMPARE(m_sat.functions().count(QStringLiteral("EnviarDadosVenda")), 1);
    QCOMPARE(m_sat.functions().count(QStringLiteral("ConsultarNumeroSessao")), 6);

    qunsetenv("SAT_EMULADOR_CONSULTA");
    rec.clear();
    QCOMPARE(emitir(id), QStringLiteral("emitido"));
    QVERIFY(rec.sawText(QStringLiteral("O SAT já tinha emitido o cupom fiscal do pedido %1").arg(id)));
    // Settled: a further press finds the coupon and asks nothing.
    QCOMPARE(emitir(id), QStringLiteral("emitido"));
    QCOMPARE(m_sat.functions().count(QStringLiteral("EnviarDadosVenda")), 1);
    QCOMPARE(m_sat.issued().size(), 1);
    QCOMPARE(count("select count(*) from sat_venda"), 1);
}

void TestCupomUnico::waitRunOutIsPending()
{
    // The program waits 1 s; the device answers long after, by a margin no
    // loaded machine spends between the two (nor in the second press below,
    // which waits as long again).
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 1);
    qputenv("SAT_EMULADOR_ESPERA_MS", "7000");
    const int id = novoPedido();
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("pendente"));
    // The wait, not the device, ended the call: it is back with the call
    // still inside the device.
    QVERIFY(SatChamada::emCurso());
    QVERIFY(rec.sawText(QStringLiteral("Cupom pendente: o SAT não respondeu em 1 s")));

    // A press while the call is still inside the device sends nothing.
    rec.clear();
    QCOMPARE(emitir(id), QStringLiteral("pendente"));
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("EnviarDadosVenda")});

    // Once the device is done, its late answer is kept: the next press
    // records the coupon it accepted without asking it again.
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 20000);
    qunsetenv("SAT_EMULADOR_ESPERA_MS");
    QCOMPARE(emitir(id), QStringLiteral("emitido"));
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("EnviarDadosVenda")});
    QCOMPARE(m_sat.issued().size(), 1);
    QCOMPARE(scalar("select nomearquivo from sat_venda").toString(),
             m_sat.issued().first().section(QLatin1Char('|'), 1, 1));
}

void TestCupomUnico::screenKeepsPaintingWhileTheDeviceWorks()
{
    // The device takes its time, well inside the program's own wait (which
    // then never ends the call).
    constexpr int kAparelhoMs = 3000;
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 60);
    qputenv("SAT_EMULADOR_ESPERA_MS", QByteArray::number(kAparelhoMs));
    const int id = novoPedido();
    MessageRecorder rec;
    // The screen's event loop while the call is inside the device: the
    // progress window says what the program waits for, and the ticks go on
    // under it. (With GESTAO_SCREENSHOTS set to a folder the window is
    // saved there.) A screen blocked by the call would tick only after it.
    QString aviso;
    int tiquesSobAJanela = 0;
    QTimer tique;
    tique.setInterval(10);
    connect(&tique, &QTimer::timeout, this, [&] {
        if (!SatChamada::emCurso())
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *p = qobject_cast<QProgressDialog *>(w);
            if (!p || !p->isVisible())
                continue;
            ++tiquesSobAJanela;
            if (!aviso.isEmpty())
                continue;
            aviso = p->labelText();
            const QString pasta = qEnvironmentVariable("GESTAO_SCREENSHOTS");
            if (!pasta.isEmpty())
                p->grab().save(QDir(pasta).filePath(QStringLiteral("sat-progresso.png")));
        }
    });
    QElapsedTimer relogio;
    relogio.start();
    tique.start();
    const QString fim = emitir(id);
    tique.stop();
    QCOMPARE(fim, QStringLiteral("emitido"));
    QVERIFY2(aviso.startsWith(QStringLiteral("Emitindo o cupom fiscal do pedido")), qPrintable(aviso));
    QVERIFY2(tiquesSobAJanela >= 2, qPrintable(QString::number(tiquesSobAJanela)));
    // Gone with the answer.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog *>(w) || !w->isVisible());
    // The answer was waited for: the device's own time went by.
    QVERIFY2(relogio.elapsed() >= kAparelhoMs, qPrintable(QString::number(relogio.elapsed())));
}

void TestCupomUnico::sessionsTakenInTheirOwnCommit()
{
    const int id = novoPedido();
    // Inside a transaction no number is taken and the device is not called:
    // the number would roll back with it.
    {
        Transaction t;
        QVERIFY(t.ok());
        int tentativa = 0;
        QCOMPARE(QueryUtility::ReservarSessaoSAT(kHost, id, &tentativa), -1);
        MessageRecorder rec;
        QCOMPARE(emitir(id), QStringLiteral("sem cupom"));
        QVERIFY(rec.sawText(QStringLiteral("a venda ainda não estava gravada")));
        t.rollback();
    }
    QVERIFY(m_sat.functions().isEmpty());

    // Numbers count on from the last one taken.
    int tentativa = 0;
    const int antes = QueryUtility::ReservarSessaoSAT(kHost, id, &tentativa);
    QVERIFY(antes > 0);
    QVERIFY(QueryUtility::ResolverTentativaSAT(tentativa, 2));
    // Refused sales and an accepted one: numbers never repeat.
    MessageRecorder rec;
    qputenv("SAT_EMULADOR_RESPOSTA", "6004");
    QCOMPARE(emitir(id), QStringLiteral("sem cupom"));
    QCOMPARE(emitir(id), QStringLiteral("sem cupom"));
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    QCOMPARE(emitir(id), QStringLiteral("emitido"));
    QStringList sessoes;
    for (const QString &l : m_sat.calls())
        sessoes << l.section(QLatin1Char('|'), 1, 1);
    QCOMPARE(sessoes, (QStringList{QString::number(antes + 1), QString::number(antes + 2),
                                    QString::number(antes + 3)}));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado=2").arg(id)), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado=1").arg(id)), 1);
}

void TestCupomUnico::pendingOnAnotherWorkstation()
{
    const int id = novoPedido();
    int tentativa = 0;
    QVERIFY(QueryUtility::ReservarSessaoSAT(QStringLiteral("pdv2"), id, &tentativa) > 0);
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("pendente"));
    QVERIFY(rec.sawText(QStringLiteral("foi pedido ao SAT da estação pdv2")));
    QVERIFY(m_sat.functions().isEmpty());
}

void TestCupomUnico::orderGoneCancelsTheCoupon_data()
{
    QTest::addColumn<QByteArray>("cancelamento");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("cancelado") << QByteArray() << "foi cancelado no SAT";
    QTest::newRow("cancelamento recusado") << QByteArray("7006") << "não pôde ser cancelado";
}

void TestCupomUnico::orderGoneCancelsTheCoupon()
{
    // The order is removed elsewhere while the device works on its coupon.
    QFETCH(QByteArray, cancelamento);
    QFETCH(QString, aviso);
    if (!cancelamento.isEmpty())
        qputenv("SAT_EMULADOR_CANCELAMENTO", cancelamento);
    qputenv("SAT_EMULADOR_ESPERA_MS", "800");
    const int id = novoPedido();
    QTimer::singleShot(200, this, [id] { run(QStringLiteral("delete from pedido where id_pedido=%1").arg(id)); });
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("sem cupom"));
    QVERIFY2(rec.sawText(aviso), qPrintable(rec.texts().join(QLatin1Char('\n'))));
    QCOMPARE(count("select count(*) from sat_venda"), 0);
    const QStringList cupons = m_sat.issued();
    const QString chave = cupons.value(0).section(QLatin1Char('|'), 1, 1);
    QCOMPARE(m_sat.functions(), (QStringList{QStringLiteral("EnviarDadosVenda"), QStringLiteral("CancelarUltimaVenda")}));
    QCOMPARE(m_sat.calls().last().section(QLatin1Char('|'), 4, 4), chave);
    QCOMPARE(cupons.size(), cancelamento.isEmpty() ? 2 : 1);
    QVERIFY(rec.sawText(chave));
}

void TestCupomUnico::cancellationSettlesThePendingCoupon()
{
    // The coupon of an order is pending when the operator cancels it: the
    // device is asked first, and the coupon it had accepted is the one cancelled.
    qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    const int id = novoPedido();
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("pendente"));
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    qunsetenv("SAT_EMULADOR_CONSULTA");
    QCOMPARE(EmitirNotaFiscal::cancelarCupom(nullptr, id, Money::fromCents(5600), kPrt, QString()), 0);
    QCOMPARE(m_sat.functions(), (QStringList{QStringLiteral("EnviarDadosVenda"), QStringLiteral("ConsultarNumeroSessao"),
                                     QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("CancelarUltimaVenda")}));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(id)), 0);
    QCOMPARE(m_sat.issued().size(), 2);
}

QTEST_MAIN(TestCupomUnico)
#include "tst_cupomunico.moc"
