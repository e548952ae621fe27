// Every pending coupon of the workstation settles by itself, against the SAT
// emulator: before another sale's coupon and on the settling round (the
// main dialog's tick), with no further action on its order; the round never
// holds the screen; a late answer is recorded as it comes; a session the
// device says it never processed is sent again only while the device still
// remembers the sessions since it (its last 100), and past that the order is
// marked for the operator's check and nothing is sent by itself; a device
// that keeps answering busy is asked again with a growing pause, and the
// operator is told once. An order marked for the check is settled from its
// detail as the device shows it, with a supervisor's password: the coupon
// found is recorded and goes to the accountant's package, or there is none
// and the sale then gets its one coupon.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/pacotecupons.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "fiscal/verificacaosat.h"
#include "orders/showorder.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QFile>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using TestHelpers::child;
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
    void checkSettledFromTheDetail_data();
    void checkSettledFromTheDetail();
    void accessKeyCheck_data();
    void accessKeyCheck();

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
    QVERIFY(FiscalStation::setUp(m_db, m_tmp, m_sat, kHost, kCodigo));
    QVERIFY(m_db.exec(SatEmulator::lojaDeTeste()));
    QVERIFY(m_db.exec(FiscalStation::manager()));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo));
    ShowOrder::setCupomFiscal([](Login *c, int pedido, Money total, const QString &prt, const QString &cpf) {
        EmitirNotaFiscal::abrirCupom(c, pedido, total, prt, cpf);
    });
}

void TestCupomPendente::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("fila_impressao")}));
    QVERIFY(FiscalStation::deviceReady(m_sat, 5));
    Clock::set(kNow);
    FiscalStation::satGlobals(kHost);
}

void TestCupomPendente::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 10000);
    SatChamada::aoChegarResposta({});
    satBusy = false;
    qunsetenv("SAT_EMULADOR_RELOGIO");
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
    // The device takes its time over the query, well inside the program's
    // own wait for it (which then never ends the call).
    constexpr int kAparelhoMs = 3000;
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 60);
    qputenv("SAT_EMULADOR_ESPERA_CONSULTA_MS", QByteArray::number(kAparelhoMs));
    LiquidacaoSat liquidacao(nullptr);
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    QElapsedTimer relogio;
    relogio.start();
    liquidacao.rodada();
    // The round only starts the call: it is back while the device is still
    // in it (one that waited for the device would be back after it).
    QVERIFY(SatChamada::emCurso());
    QVERIFY(liquidacao.emAndamento());
    QCOMPARE(fim.count(), 0);
    // The screen's event loop runs while the device works: ticks come
    // while the call is still inside the device, and no window shows.
    int tiquesDuranteAChamada = 0;
    bool janela = false;
    QTimer tique;
    tique.setInterval(10);
    connect(&tique, &QTimer::timeout, this, [&] {
        if (SatChamada::emCurso() && fim.count() == 0)
            ++tiquesDuranteAChamada;
        for (QWidget *w : QApplication::topLevelWidgets())
            janela = janela || (qobject_cast<QProgressDialog *>(w) && w->isVisible());
    });
    tique.start();
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 20000);
    tique.stop();
    QVERIFY2(tiquesDuranteAChamada >= 2, qPrintable(QString::number(tiquesDuranteAChamada)));
    // Over only once the device answered, after its own wait.
    QVERIFY(!SatChamada::emCurso());
    QVERIFY2(relogio.elapsed() >= kAparelhoMs, qPrintable(QString::number(relogio.elapsed())));
    // No window over the operator's work.
    QVERIFY(!janela);
    QCOMPARE(cupons(pendente), 1);
}

void TestCupomPendente::lateAnswerIsRecordedAsItComes()
{
    // The program waits 1 s; the device answers long after, by a margin no
    // loaded machine spends between the two.
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 1);
    qputenv("SAT_EMULADOR_ESPERA_MS", "6000");
    LiquidacaoSat liquidacao(nullptr);
    SatChamada::aoChegarResposta([&liquidacao] { liquidacao.rodada(); });
    MessageRecorder rec;
    const int id = novoPedido();
    QVERIFY(!emitir(id));
    QVERIFY(rec.sawText(QStringLiteral("Cupom pendente: o SAT não respondeu em 1 s")));
    qunsetenv("SAT_EMULADOR_ESPERA_MS");
    rec.clear();
    // The answer arrives after the wait: recorded from it, the device not asked.
    QTRY_VERIFY_WITH_TIMEOUT(cupons(id) == 1, 20000);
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

    // Emitting the order asks nothing that a "yes" by mistake could answer,
    // and sends nothing: the order detail settles what the device holds.
    QFile::remove(m_sat.logFile());
    rec.clear();
    QVERIFY(!emitir(pendente));
    QVERIFY2(rec.sawText(QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: o pedido está marcado "
                                        "\"VERIFICAR NO SAT\"")
                             .arg(pendente)),
             qPrintable(rec.texts().join(QLatin1Char('\n'))));
    QVERIFY(m_sat.functions().isEmpty());
    QCOMPARE(emitidos(), 102 + cuponsDaVenda);
    QCOMPARE(situacao(pendente), QStringLiteral("VERIFICAR NO SAT"));

    // Once the operator checked the device and found no coupon (the
    // order detail's answer), the sale gets its one coupon.
    if (cuponsDaVenda == 0) {
        QCOMPARE(QueryUtility::ConfirmarVerificacaoSAT(pendente, 0), 1);
        rec.clear();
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

void TestCupomPendente::checkSettledFromTheDetail_data()
{
    QTest::addColumn<QString>("cenario");
    // na-pasta: the device emitted the coupon, its file reached the coupon
    // folder and its record did not; digitada: the device emitted it and
    // the answer was lost (no file), the operator types the key from the
    // device; nenhum: the device never processed the sale.
    QTest::newRow("cupom na pasta") << QStringLiteral("na-pasta");
    QTest::newRow("chave digitada") << QStringLiteral("digitada");
    QTest::newRow("não há cupom") << QStringLiteral("nenhum");
}

void TestCupomPendente::checkSettledFromTheDetail()
{
    QFETCH(QString, cenario);
    // The device dates its coupons by the shop's clock.
    qputenv("SAT_EMULADOR_RELOGIO", kNow.toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1());
    MessageRecorder rec;
    int id = 0;
    if (cenario == QLatin1String("na-pasta")) {
        id = novoPedido();
        QVERIFY(emitir(id));
        run(QStringLiteral("delete from sat_venda where pedido=%1").arg(id));
    } else {
        id = pedidoPendente(cenario == QLatin1String("digitada") ? "perdida" : "nulo");
    }
    // The device no longer knows the session (the settling marked it).
    run(QStringLiteral("update sat_tentativa set estado=3, nomearquivo='' where pedido=%1").arg(id));
    QCOMPARE(situacao(id), QStringLiteral("VERIFICAR NO SAT"));
    const QString chave = cenario == QLatin1String("nenhum") ? QString()
                                                              : m_sat.issued().value(0).section(QLatin1Char('|'), 1, 1);
    QCOMPARE(chave.isEmpty(), cenario == QLatin1String("nenhum"));
    QCOMPARE(QFile::exists(SatEmulator::arquivoCupom(chave)), cenario == QLatin1String("na-pasta"));

    QSqlQueryModel lista;
    QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString::number(id), 0xffff, 0,
                                     kNow.toSecsSinceEpoch() + 3600, &lista, false));
    QCOMPARE(lista.rowCount(), 1);
    ShowOrder detalhe;
    detalhe.setValues(nullptr, lista.index(0, 0), &lista, kPrt, kPrt, nullptr);
    QCOMPARE(child<QLabel>(&detalhe, "label_cupom")->text(), QStringLiteral("Cupom fiscal: VERIFICAR NO SAT"));
    auto *f3 = child<QPushButton>(&detalhe, "pushButton_cupomFiscal");
    QVERIFY(f3->isEnabled());
    QFile::remove(m_sat.logFile());

    // A key typed wrong is refused before anyone is asked for a password;
    // a refused password records nothing.
    bool aberto = false;
    whenModal<VerificacaoSat>([&](VerificacaoSat *d) {
        aberto = true;
        if (cenario == QLatin1String("digitada")) {
            QString errada = chave.mid(3);
            errada[43] = QChar(QLatin1Char('0' + (errada.at(43).digitValue() + 1) % 10));
            child<QLineEdit>(d, "lineEdit_chave")->setText(errada);
            child<QPushButton>(d, "pushButton_registrar")->click();
        } else {
            whenModal<PassWord>([](PassWord *p) { child<QPushButton>(p, "pushButton_cancelar")->click(); });
            child<QPushButton>(d, "pushButton_nenhum")->click();
        }
        d->close();
    });
    rec.clear();
    f3->click();
    QVERIFY(aberto);
    QVERIFY(rec.sawText(cenario == QLatin1String("digitada") ? QStringLiteral("Chave de acesso inválida")
                                                             : QStringLiteral("Senha Incorreta")));
    QCOMPARE(situacao(id), QStringLiteral("VERIFICAR NO SAT"));
    QCOMPARE(cupons(id), 0);

    QStringList listados;
    whenModal<VerificacaoSat>([&](VerificacaoSat *d) {
        auto *arquivos = child<QComboBox>(d, "comboBox_arquivos");
        for (int i = 1; i < arquivos->count(); ++i)
            listados << arquivos->itemData(i).toString();
        TestHelpers::answerPassWord(QStringLiteral("gerente"), QStringLiteral("segredo"));
        if (cenario == QLatin1String("nenhum")) {
            child<QPushButton>(d, "pushButton_nenhum")->click();
        } else {
            if (cenario == QLatin1String("na-pasta")) {
                // Picked from the folder's coupons that no order records.
                arquivos->setCurrentIndex(1);
                QMetaObject::invokeMethod(d, "on_comboBox_arquivos_activated", Q_ARG(int, 1));
            } else {
                // Typed as the device shows it, in groups of four digits.
                QString grupos;
                for (int i = 3; i < chave.size(); i += 4)
                    grupos += chave.mid(i, 4) + QLatin1Char(' ');
                child<QLineEdit>(d, "lineEdit_chave")->setText(grupos);
            }
            child<QPushButton>(d, "pushButton_registrar")->click();
        }
        if (d->isVisible())
            d->close();
    });
    rec.clear();
    f3->click();
    QVERIFY2(rec.count() > 0, "nada foi dito");
    QCOMPARE(listados, cenario == QLatin1String("na-pasta") ? QStringList{chave} : QStringList());
    // Nothing was asked of the device to settle it.
    QVERIFY(m_sat.functions().isEmpty());
    QCOMPARE(situacao(id), QString());
    QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado in (0, 3)").arg(id)),
             0);
    QVERIFY(child<QLabel>(&detalhe, "label_cupom")->isHidden());

    if (cenario != QLatin1String("nenhum")) {
        // Recorded as the device's answer would have been.
        QVERIFY2(rec.sawText(QStringLiteral("O cupom %1 foi registrado como o cupom fiscal do pedido %2.")
                                 .arg(chave)
                                 .arg(id)),
                 qPrintable(rec.texts().join(QLatin1Char('\n'))));
        QCOMPARE(cupons(id), 1);
        QCOMPARE(scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString(), chave);
        QCOMPARE(scalar(QStringLiteral("select data from sat_venda where pedido=%1").arg(id)).toString(),
                 cenario == QLatin1String("na-pasta") ? kNow.toString(QStringLiteral("yyyyMMddhhmmss")) : QString());
        QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado=1 and "
                                      "nomearquivo='%2'")
                           .arg(id)
                           .arg(chave)),
                 1);
        QCOMPARE(rec.sawText(QStringLiteral("O arquivo do cupom não está na pasta dos cupons")),
                 cenario == QLatin1String("digitada"));
        // It goes to the accountant with the month's coupons, as the order's.
        QVector<PacoteCupons::CupomMes> mes;
        QString erro;
        QVERIFY(PacoteCupons::cuponsDoMes(dir_cupom, QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toSecsSinceEpoch(),
                                          QDateTime(QDate(2026, 4, 1), QTime(0, 0)).toSecsSinceEpoch(), &mes, &erro));
        QCOMPARE(mes.size(), 1);
        QCOMPARE(mes.at(0).arquivo, chave);
        QCOMPARE(mes.at(0).situacao, QStringLiteral("EMITIDO"));
        QCOMPARE(mes.at(0).total, Money::fromCents(5600));
        // A second coupon for the sale is refused.
        rec.clear();
        QVERIFY(emitir(id));
        QVERIFY(rec.sawText(QStringLiteral("O cupom fiscal deste pedido já foi emitido!")));
        QVERIFY(m_sat.functions().isEmpty());
        QCOMPARE(emitidos(), 1);
        return;
    }
    QVERIFY2(rec.sawText(QStringLiteral("fica registrado que o SAT não tem cupom desta venda")),
             qPrintable(rec.texts().join(QLatin1Char('\n'))));
    QCOMPARE(cupons(id), 0);
    // The detail's F3 now opens the coupon dialog, which emits it once.
    bool emitiu = false;
    whenModal<EmitirNotaFiscal>([&](EmitirNotaFiscal *cupom) {
        auto *ok = child<QPushButton>(cupom, "pushButton");
        emitiu = ok->isEnabled();
        ok->click();
    });
    f3->click();
    QVERIFY(emitiu);
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("EnviarDadosVenda")});
    QCOMPARE(cupons(id), 1);
    QCOMPARE(emitidos(), 1);
}

void TestCupomPendente::accessKeyCheck_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("digitos");
    // A key the device gives: model 59, check digit by modulo 11.
    const QString boa = QStringLiteral("35260311111111000191599000040190000010079195");
    QTest::newRow("como o SAT dá") << boa << boa;
    QTest::newRow("com CFe e espaços") << QStringLiteral("CFe 3526 0311 1111 1100 0191 5990 0004 0190 0000 1007 9195")
                                       << boa;
    QTest::newRow("dígito verificador errado") << QStringLiteral("35260311111111000191599000040190000010079196")
                                               << QString();
    QTest::newRow("dois dígitos trocados") << QStringLiteral("35260311111111000191599000040190000100079195")
                                           << QString();
    // The check digit right, but a NF-e's model.
    QTest::newRow("modelo 55 (NF-e)") << QStringLiteral("35260311111111000191559000040190000010079190") << QString();
    QTest::newRow("43 dígitos") << QStringLiteral("3526031111111100019159900004019000001007919") << QString();
    QTest::newRow("letras") << QStringLiteral("3526031111111100019159900004019000001007919X") << QString();
}

void TestCupomPendente::accessKeyCheck()
{
    QFETCH(QString, texto);
    QFETCH(QString, digitos);
    QCOMPARE(VerificacaoSat::normalizarChave(texto), digitos);
}

QTEST_MAIN(TestCupomPendente)
#include "tst_cupompendente.moc"
