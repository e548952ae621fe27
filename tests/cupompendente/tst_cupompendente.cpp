// Every pending coupon of the workstation settles by itself, against the SAT
// emulator: before another sale's coupon and on the settling round (the
// main dialog's tick), with no further action on its order; the round never
// holds the screen; a late answer is recorded as it comes; a session the
// device says it never processed is sent again only while the device still
// remembers the sessions since it (its last 100), and past that the order is
// marked for the operator's check and nothing is sent by itself; a device
// that keeps answering busy is asked again with a growing pause, and the
// operator is told once.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QSignalSpy>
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

int cupons(int id)
{
    return count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id));
}

QString situacao(int id)
{
    QString s;
    return QueryUtility::SituacaoCupomSAT(id, &s) ? s : QStringLiteral("?");
}
} // namespace

class TestCupomPendente : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settledBeforeAnotherSale();
    void settledByTheRound();
    void roundNeverHoldsTheScreen();
    void lateAnswerIsRecordedAsItComes();
    void neverProcessedIsSentAgain_data();
    void neverProcessedIsSentAgain();
    void forgottenSessionIsNeverSentAgain_data();
    void forgottenSessionIsNeverSentAgain();
    void busyDeviceIsAskedWithAGrowingPause();

private:
    bool emitir(int id);
    // The pending attempt of an order whose coupon the device made and whose
    // answer, and the query after it, were lost.
    int pedidoPendente(const QByteArray &resposta = "perdida");
    void rodada(LiquidacaoSat &liquidacao);
    int emitidos(const QString &tipo = QStringLiteral("venda")) const;

    TestDatabase m_db;
    QTemporaryDir m_tmp;
    SatEmulator m_sat;
};

void TestCupomPendente::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    qputenv("GESTAO_INI", QFile::encodeName(m_tmp.filePath(QStringLiteral("gestao.ini"))));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    hostname = kHost;
    QVERIFY(m_sat.setUp(m_tmp.path(), kCodigo));
    QVERIFY(m_db.exec(SatEmulator::lojaDeTeste()));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo));
}

void TestCupomPendente::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("fila_impressao")}));
    m_sat.reset();
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 5);
    QVERIFY(m_sat.load());
    Clock::set(kNow);
    satXML = QStringLiteral("0.08");
    satModo = QStringLiteral("PRODUCAO");
    satBusy = false;
    modoSpooler = 0;
    hostname = kHost;
}

void TestCupomPendente::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 10000);
    SatChamada::aoChegarResposta({});
    satBusy = false;
}

bool TestCupomPendente::emitir(int id)
{
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money::fromCents(5600), kPrt, true, QString(), true, false);
    return cupons(id) % 2 == 1;
}

int TestCupomPendente::pedidoPendente(const QByteArray &resposta)
{
    qputenv("SAT_EMULADOR_RESPOSTA", resposta);
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    const int id = novoPedido();
    emitir(id);
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    qunsetenv("SAT_EMULADOR_CONSULTA");
    return id;
}

void TestCupomPendente::rodada(LiquidacaoSat &liquidacao)
{
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    liquidacao.rodada();
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 15000);
}

int TestCupomPendente::emitidos(const QString &tipo) const
{
    int n = 0;
    for (const QString &l : m_sat.issued())
        n += l.startsWith(tipo + QLatin1Char('|')) ? 1 : 0;
    return n;
}

void TestCupomPendente::settledBeforeAnotherSale()
{
    MessageRecorder rec;
    const int pendente = pedidoPendente();
    QCOMPARE(situacao(pendente), QStringLiteral("PENDENTE"));
    QFile::remove(m_sat.logFile());
    rec.clear();
    // Another sale: the device is asked about the pending one first, and
    // the coupon it made is recorded and printed, with nothing done on its order.
    const int outro = novoPedido();
    QVERIFY(emitir(outro));
    QCOMPARE(m_sat.functions(), (QStringList{QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("EnviarDadosVenda")}));
    QCOMPARE(cupons(pendente), 1);
    QCOMPARE(cupons(outro), 1);
    QCOMPARE(emitidos(), 2);
    QVERIFY(rec.sawText(QStringLiteral("O SAT tinha emitido o cupom fiscal do pedido %1").arg(pendente)));
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=1").arg(pendente)), 1);
    QCOMPARE(situacao(pendente), QString());
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 0);
}

void TestCupomPendente::settledByTheRound()
{
    MessageRecorder rec;
    const int pendente = pedidoPendente();
    LiquidacaoSat liquidacao(nullptr);
    // Not due yet: the query that failed is given its pause.
    QFile::remove(m_sat.logFile());
    rodada(liquidacao);
    QVERIFY(m_sat.functions().isEmpty());
    // Due: asked, recorded and printed by itself.
    Clock::set(kNow.addSecs(EmitirNotaFiscal::pausaConsultaSegundos(1) + 1));
    rec.clear();
    rodada(liquidacao);
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("ConsultarNumeroSessao")});
    QCOMPARE(cupons(pendente), 1);
    QCOMPARE(scalar("select nomearquivo from sat_venda").toString(),
             m_sat.issued().first().section(QLatin1Char('|'), 1, 1));
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=1").arg(pendente)), 1);
    QVERIFY(rec.sawText(QStringLiteral("O SAT tinha emitido o cupom fiscal do pedido %1").arg(pendente)));
    // Nothing is left: the next round asks nothing.
    QFile::remove(m_sat.logFile());
    rodada(liquidacao);
    QVERIFY(m_sat.functions().isEmpty());
    QCOMPARE(emitidos(), 1);
}

void TestCupomPendente::roundNeverHoldsTheScreen()
{
    MessageRecorder rec;
    const int pendente = pedidoPendente();
    Clock::set(kNow.addSecs(3600));
    qputenv("SAT_EMULADOR_ESPERA_CONSULTA_MS", "1500");
    LiquidacaoSat liquidacao(nullptr);
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    QElapsedTimer relogio;
    relogio.start();
    liquidacao.rodada();
    // The round only starts the call.
    QVERIFY2(relogio.elapsed() < 300, qPrintable(QString::number(relogio.elapsed())));
    QVERIFY(liquidacao.emAndamento());
    QElapsedTimer entreTiques;
    qint64 maiorIntervalo = 0;
    bool janela = false;
    QTimer tique;
    tique.setInterval(10);
    connect(&tique, &QTimer::timeout, this, [&] {
        maiorIntervalo = qMax(maiorIntervalo, entreTiques.restart());
        for (QWidget *w : QApplication::topLevelWidgets())
            janela = janela || (qobject_cast<QProgressDialog *>(w) && w->isVisible());
    });
    entreTiques.start();
    tique.start();
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 10000);
    tique.stop();
    QVERIFY2(maiorIntervalo < 500, qPrintable(QString::number(maiorIntervalo)));
    QVERIFY2(relogio.elapsed() >= 1400, qPrintable(QString::number(relogio.elapsed())));
    // No window over the operator's work.
    QVERIFY(!janela);
    QCOMPARE(cupons(pendente), 1);
}

void TestCupomPendente::lateAnswerIsRecordedAsItComes()
{
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 1);
    qputenv("SAT_EMULADOR_ESPERA_MS", "2500");
    LiquidacaoSat liquidacao(nullptr);
    SatChamada::aoChegarResposta([&liquidacao] { liquidacao.rodada(); });
    MessageRecorder rec;
    const int id = novoPedido();
    QVERIFY(!emitir(id));
    QVERIFY(rec.sawText(QStringLiteral("Cupom pendente: o SAT não respondeu em 1 s")));
    qunsetenv("SAT_EMULADOR_ESPERA_MS");
    rec.clear();
    // The answer arrives after the wait: recorded from it, the device not asked.
    QTRY_VERIFY_WITH_TIMEOUT(cupons(id) == 1, 10000);
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("EnviarDadosVenda")});
    QCOMPARE(scalar("select nomearquivo from sat_venda").toString(),
             m_sat.issued().first().section(QLatin1Char('|'), 1, 1));
    QCOMPARE(count("select count(*) from fila_impressao where tipo=1"), 1);
    QVERIFY(rec.sawText(QStringLiteral("O SAT tinha emitido o cupom fiscal do pedido %1").arg(id)));
}

void TestCupomPendente::neverProcessedIsSentAgain_data()
{
    QTest::addColumn<bool>("pelaRodada");
    QTest::newRow("antes de outra venda") << false;
    QTest::newRow("pela rodada") << true;
}

void TestCupomPendente::neverProcessedIsSentAgain()
{
    QFETCH(bool, pelaRodada);
    MessageRecorder rec;
    // The call never reached the device's processing ("nulo"): no coupon.
    const int pendente = pedidoPendente("nulo");
    QCOMPARE(emitidos(), 0);
    QFile::remove(m_sat.logFile());
    rec.clear();
    int outro = 0;
    if (pelaRodada) {
        Clock::set(kNow.addSecs(3600));
        LiquidacaoSat liquidacao(nullptr);
        rodada(liquidacao);
        QCOMPARE(m_sat.functions(), (QStringList{QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("EnviarDadosVenda")}));
    } else {
        outro = novoPedido();
        QVERIFY(emitir(outro));
        QCOMPARE(m_sat.functions(), (QStringList{QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("EnviarDadosVenda"),
                                         QStringLiteral("EnviarDadosVenda")}));
        QCOMPARE(cupons(outro), 1);
    }
    // The same document, once, and its extract on the printer it asked for.
    const QList<QString> envios = m_sat.calls();
    QCOMPARE(envios.at(1).section(QLatin1Char('|'), 3, 3),
             scalar(QStringLiteral("select to_base64(documento) from sat_tentativa where pedido=%1 order by "
                                   "id_tentativa limit 1")
                        .arg(pendente))
                 .toString()
                 .remove(QLatin1Char('\n')));
    QCOMPARE(cupons(pendente), 1);
    QCOMPARE(emitidos(), pelaRodada ? 1 : 2);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=1").arg(pendente)), 1);
    QVERIFY(rec.sawText(QStringLiteral("O SAT não tinha processado o cupom fiscal do pedido %1").arg(pendente)));
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 0);
}

void TestCupomPendente::forgottenSessionIsNeverSentAgain_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<int>("cuponsDaVenda");
    // The device made the coupon and the answer was lost; or it never
    // processed it. After 101 other sales it cannot tell either apart.
    QTest::newRow("emitido e esquecido") << QByteArray("perdida") << 1;
    QTest::newRow("nunca processado") << QByteArray("nulo") << 0;
}

void TestCupomPendente::forgottenSessionIsNeverSentAgain()
{
    QFETCH(QByteArray, resposta);
    QFETCH(int, cuponsDaVenda);
    MessageRecorder rec;
    const int pendente = pedidoPendente(resposta);
    // 101 other sales while the device does not answer the query.
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    for (int i = 0; i < 101; ++i)
        QVERIFY(emitir(novoPedido()));
    qunsetenv("SAT_EMULADOR_CONSULTA");
    QCOMPARE(emitidos(), 101 + cuponsDaVenda);
    QCOMPARE(situacao(pendente), QStringLiteral("PENDENTE"));

    // The device answers again, and no longer knows the session: nothing is
    // sent by itself, the order is marked, and the operator told.
    QFile::remove(m_sat.logFile());
    rec.clear();
    Clock::set(kNow.addSecs(3600));
    LiquidacaoSat liquidacao(nullptr);
    rodada(liquidacao);
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("ConsultarNumeroSessao")});
    QVERIFY2(rec.sawText(QStringLiteral("O SAT não sabe mais o que fez com o cupom fiscal do pedido %1").arg(pendente)),
             qPrintable(rec.texts().join(QLatin1Char('\n'))));
    QCOMPARE(situacao(pendente), QStringLiteral("VERIFICAR NO SAT"));
    QCOMPARE(cupons(pendente), 0);
    // Later rounds and other sales leave it to the operator.
    QFile::remove(m_sat.logFile());
    rodada(liquidacao);
    QVERIFY(emitir(novoPedido()));
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("EnviarDadosVenda")});

    // The operator who does not confirm that the device holds no coupon
    // sends nothing either.
    QFile::remove(m_sat.logFile());
    rec.clear();
    rec.answerNao();
    QVERIFY(!emitir(pendente));
    QVERIFY(rec.sawText(QStringLiteral("Não há cupom desta venda no SAT")));
    QVERIFY(m_sat.functions().isEmpty());
    QCOMPARE(emitidos(), 102 + cuponsDaVenda);

    // Once the operator checked the device and found no coupon, the sale
    // gets its one coupon.
    if (cuponsDaVenda == 0) {
        rec.clear();
        rec.answerSim();
        QVERIFY(emitir(pendente));
        QCOMPARE(cupons(pendente), 1);
        QCOMPARE(situacao(pendente), QString());
        QCOMPARE(emitidos(), 103);
    }
}

void TestCupomPendente::busyDeviceIsAskedWithAGrowingPause()
{
    MessageRecorder rec;
    qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
    qputenv("SAT_EMULADOR_CONSULTA", "ocupado");
    const int pendente = novoPedido();
    emitir(pendente);
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    // The operator hears what the device said, not that it did not answer.
    QVERIFY2(rec.sawText(QStringLiteral("Cupom pendente: o SAT continua ocupado (06098 em processamento)")),
             qPrintable(rec.texts().join(QLatin1Char('\n'))));
    rec.clear();

    // Rounds every 5 s of the clock for half an hour: when is the device asked?
    LiquidacaoSat liquidacao(nullptr);
    QList<int> consultas;
    int avisos = 0;
    for (int s = 5; s <= 1800; s += 5) {
        Clock::set(kNow.addSecs(s));
        const int antes = m_sat.functions().count(QStringLiteral("ConsultarNumeroSessao"));
        rodada(liquidacao);
        if (m_sat.functions().count(QStringLiteral("ConsultarNumeroSessao")) > antes)
            consultas << s;
        if (rec.count() > avisos) {
            avisos = rec.count();
            // Told once, at the query that makes kConsultasAviso.
            QCOMPARE(consultas.size() + 1, EmitirNotaFiscal::kConsultasAviso);
            QVERIFY(rec.sawText(QStringLiteral("O SAT continua ocupado")));
            QCOMPARE(situacao(pendente), QStringLiteral("SAT OCUPADO"));
        }
    }
    QCOMPARE(avisos, 1);
    QVERIFY2(consultas.size() >= 4, qPrintable(QString::number(consultas.size())));
    // Each pause longer than the one before (the flow's own query came at 0).
    int anterior = 0;
    int pausaAnterior = 0;
    for (int s : qAsConst(consultas)) {
        QVERIFY2(s - anterior > pausaAnterior, qPrintable(QStringLiteral("%1 depois de %2").arg(s).arg(anterior)));
        pausaAnterior = s - anterior;
        anterior = s;
    }
    QCOMPARE(cupons(pendente), 0);

    // The device is free again: the next due round records the coupon.
    qunsetenv("SAT_EMULADOR_CONSULTA");
    Clock::set(kNow.addSecs(7200));
    rodada(liquidacao);
    QCOMPARE(cupons(pendente), 1);
    QCOMPARE(situacao(pendente), QString());
    QCOMPARE(emitidos(), 1);
}

QTEST_MAIN(TestCupomPendente)
#include "tst_cupompendente.moc"
