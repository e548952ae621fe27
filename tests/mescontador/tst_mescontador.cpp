// The accountant's month goes only when it is final, against the SAT emulator
// and a fake SMTP server over TLS on 127.0.0.1: a sale and a cancellation
// whose answers were lost around midnight hold the month until the device
// answers, the operator is told once which orders hold it, and the package
// then holds exactly the coupons the device emitted in the month, the
// cancelled one as cancelled; a pending call of another workstation, or one
// that cannot be read, holds it too; a month that changed after it was sent
// goes again as a correction, once, whatever the clock says, also when an
// order marked "VERIFICAR NO SAT" is settled later by the coupon the
// operator found at the device.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/enviomensalcupons.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/pacotecupons.h"
#include "fiscal/satchamada.h"
#include "fiscal/smtp/smtp.h"
#include "fiscal/verificacaosat.h"
#include "tests/support/fakesmtpserver.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/mimemessage.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <quazip/JlCompress.h>

using namespace MimeMessage;
using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("pdv1");
const QString kPrt = QStringLiteral("caixa1:pdv1");
const QString kCodigo = QStringLiteral("87654321");
const QString kContador = QStringLiteral("contador@escritorio.com.br");
const QString kLoja = QStringLiteral("Pizzaria");

QDateTime quando(int mes, int dia, int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2026, mes, dia), QTime(hora, minuto, segundo));
}

// The program's clock and the device's, which dates its coupons.
void relogios(const QDateTime &programa, const QDateTime &aparelho)
{
    Clock::set(programa);
    qputenv("SAT_EMULADOR_RELOGIO", aparelho.toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1());
}

bool emitir(int id)
{
    return EmitirNotaFiscal::emitirDireto(nullptr, id, Money::fromCents(5600), kPrt, true, QString(), false);
}

QString ultimoCupom(int pedido)
{
    return scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1 order by id_satvenda desc limit 1")
                      .arg(pedido))
        .toString();
}

// The coupon's emission, as its own CF-e says.
QDate emissao(const QString &id)
{
    QDomDocument doc;
    if (!SatEmulator::lerCupom(id, &doc))
        return QDate();
    const QDomElement ide = doc.documentElement().firstChildElement(QStringLiteral("infCFe"))
                                .firstChildElement(QStringLiteral("ide"));
    return QDate::fromString(ide.firstChildElement(QStringLiteral("dEmi")).text(), QStringLiteral("yyyyMMdd"));
}

QStringList nomesNoZip(const QString &zip)
{
    QStringList nomes = JlCompress::getFileList(zip);
    nomes.sort();
    return nomes;
}

QStringList linhasDoRelatorio(const QString &caminho)
{
    return QString::fromUtf8(TestHelpers::readFile(caminho)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class TestMesContador : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pendingCallsOfTheMonth_data();
    void pendingCallsOfTheMonth();
    void lostAnswersAroundMidnightHoldTheMonth_data();
    void lostAnswersAroundMidnightHoldTheMonth();
    void anotherWorkstationsCallHoldsTheMonth();
    void unreadPendingCallsHoldTheMonth();
    void monthChangedAfterItWasSentGoesAsACorrection_data();
    void monthChangedAfterItWasSentGoesAsACorrection();
    void checkedOrderGoesAsACorrection_data();
    void checkedOrderGoesAsACorrection();

private:
    // Runs the settling round and waits until what follows its end (the
    // month tried again) has run.
    void rodada(LiquidacaoSat &liquidacao);
    bool esperarMensagens(int n) const
    {
        return QTest::qWaitFor([this, n] { return m_smtp.mensagens().size() >= n; }, 15000);
    }
    QString envio() const { return m_tmp.filePath(QStringLiteral("envio")); }
    QString zipNovembro() const { return envio() + QStringLiteral("/11_26_Pizzaria.zip"); }
    QString relNovembro() const { return envio() + QStringLiteral("/rel_11_26.csv"); }
    // November's package as it is on 1 December, sent by the start-up run.
    void enviarNovembro(LiquidacaoSat &liquidacao);
    // The coupons the device emitted in November (by their CF-e), as file
    // names.
    QStringList emitidosEmNovembro() const;

    TestDatabase m_db;
    QTemporaryDir m_tmp;
    SatEmulator m_sat;
    FakeSmtpServer m_smtp;
};

void TestMesContador::initTestCase()
{
    QVERIFY(FiscalStation::setUp(m_db, m_tmp, m_sat, kHost, kCodigo));
    QVERIFY(m_db.exec(SatEmulator::lojaDeTeste()));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo));
    // The manager who answers for what the device holds.
    QVERIFY(m_db.exec(FiscalStation::manager()));
    QVERIFY2(m_smtp.iniciar(), qPrintable(m_smtp.erro()));
    m_smtp.trust();
}

void TestMesContador::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("fila_impressao"),
                        QStringLiteral("sat_envio_mensal")}));
    qunsetenv("SAT_EMULADOR_RELOGIO");
    QVERIFY(FiscalStation::deviceReady(m_sat, 5));
    FiscalStation::satGlobals(kHost);
    NomeRestaurante = kLoja;
    QDir(envio()).removeRecursively();
    QVERIFY(QDir().mkpath(envio()));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DirContador, envio()));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::EmailContador, kContador));
    InstallSettings::setValue(QStringLiteral("smtp/servidor"), QStringLiteral("127.0.0.1"));
    InstallSettings::setValue(QStringLiteral("smtp/porta"), m_smtp.porta());
    InstallSettings::setValue(QStringLiteral("smtp/conta"), QStringLiteral("loja@exemplo.com.br"));
    InstallSettings::setValue(QStringLiteral("smtp/senha"), QStringLiteral("senha"));
    InstallSettings::setValue(QStringLiteral("smtp/timeoutMs"), 5000);
    m_smtp.restaurar();
    m_smtp.limpar();
}

void TestMesContador::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 10000);
    satBusy = false;
    Clock::set(QDateTime());
    qunsetenv("SAT_EMULADOR_RELOGIO");
    // A client still talking must not reach the next test's boxes.
    MessageRecorder tarde;
    QTRY_COMPARE_WITH_TIMEOUT(Smtp::emCurso(), 0, 20000);
    // What the last one says on its way out is told from the event loop.
    QCoreApplication::processEvents();
}

void TestMesContador::rodada(LiquidacaoSat &liquidacao)
{
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    liquidacao.rodada();
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 20000);
    // The month is tried again from the event loop after the round's end:
    // a later zero timer runs after it.
    bool depois = false;
    QTimer::singleShot(0, &liquidacao, [&depois] { depois = true; });
    QTRY_VERIFY(depois);
}

QStringList TestMesContador::emitidosEmNovembro() const
{
    QStringList nomes;
    for (const QString &linha : m_sat.issued()) {
        const QString id = linha.section(QLatin1Char('|'), 1, 1);
        const QDate d = emissao(id);
        if (d.year() == 2026 && d.month() == 11)
            nomes << id + QStringLiteral(".xml");
    }
    nomes.sort();
    return nomes;
}

// ---------------------------------------------------------------- which calls hold a month

void TestMesContador::pendingCallsOfTheMonth_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QDateTime>("chamada");
    // The coupon a cancellation cancels: emitted then (invalid: unknown).
    QTest::addColumn<QDateTime>("cupom");
    QTest::addColumn<bool>("outubro");
    QTest::addColumn<bool>("novembro");
    QTest::addColumn<bool>("dezembro");
    const QDateTime nada;
    QTest::newRow("sale mid-month") << 0 << quando(11, 15, 12, 0) << nada << false << true << false;
    QTest::newRow("sale at 23:59:50 of the last day") << 0 << quando(11, 30, 23, 59, 50) << nada << false << true
                                                      << true;
    QTest::newRow("sale of the first day") << 0 << quando(12, 1, 0, 30) << nada << false << true << true;
    QTest::newRow("sale of the second day") << 0 << quando(12, 2, 1, 0) << nada << false << false << true;
    QTest::newRow("sale of the last day before") << 0 << quando(10, 31, 22, 0) << nada << true << true << false;
    QTest::newRow("sale without its time") << 0 << QDateTime::fromSecsSinceEpoch(0) << nada << true << true << true;
    QTest::newRow("cancellation of the month's coupon")
        << 1 << quando(11, 15, 12, 10) << quando(11, 15, 12, 0) << false << true << false;
    QTest::newRow("cancellation after midnight of the last day's coupon")
        << 1 << quando(12, 2, 0, 10) << quando(11, 30, 23, 55) << false << true << true;
    QTest::newRow("cancellation of a coupon not known") << 1 << quando(11, 15, 12, 10) << nada << true << true
                                                        << true;
}

void TestMesContador::pendingCallsOfTheMonth()
{
    QFETCH(int, tipo);
    QFETCH(QDateTime, chamada);
    QFETCH(QDateTime, cupom);
    QFETCH(bool, outubro);
    QFETCH(bool, novembro);
    QFETCH(bool, dezembro);
    const QString chave = QStringLiteral("CFe%1").arg(QStringLiteral("7").repeated(44));
    if (cupom.isValid()) {
        QFile f(SatEmulator::arquivoCupom(chave));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<CFe><infCFe Id=\"%1\"><ide><dEmi>%2</dEmi><hEmi>%3</hEmi></ide></infCFe></CFe>")
                    .arg(chave, cupom.toString(QStringLiteral("yyyyMMdd")), cupom.toString(QStringLiteral("HHmmss")))
                    .toUtf8());
    }
    QVERIFY(run(QStringLiteral("insert into sat_tentativa (pedido, hostname, sessao, estado, inicio, tipo, chave) "
                               "values (77, 'pdv1', 5, 0, %1, %2, '%3'), (78, 'pdv1', 6, 3, %1, %2, '%3'), "
                               "(79, 'pdv1', 7, 1, %1, %2, '%3')")
                    .arg(chamada.toSecsSinceEpoch())
                    .arg(tipo)
                    .arg(chave)));
    const auto segura = [](int mes) {
        QList<EnvioMensalCupons::Pendente> pendentes;
        const QDate inicio(2026, mes, 1);
        if (!EnvioMensalCupons::pendentesDoMes(dir_cupom, QDateTime(inicio, QTime(0, 0)).toSecsSinceEpoch(),
                                               QDateTime(inicio.addMonths(1), QTime(0, 0)).toSecsSinceEpoch(),
                                               &pendentes))
            return -1;
        // Only the pending call; the one to check at the device and the
        // settled one hold nothing.
        return pendentes.size() == 1 && pendentes.first().pedido == 77 ? 1 : int(pendentes.size());
    };
    QCOMPARE(segura(10), outubro ? 1 : 0);
    QCOMPARE(segura(11), novembro ? 1 : 0);
    QCOMPARE(segura(12), dezembro ? 1 : 0);
}

// ---------------------------------------------------------------- lost answers around midnight

void TestMesContador::lostAnswersAroundMidnightHoldTheMonth_data()
{
    QTest::addColumn<QDateTime>("emissaoUltima");
    QTest::addColumn<bool>("ultimaEmNovembro");
    // The device takes the last sale of the day before midnight, or its
    // clock is a few seconds ahead and dates it 1 December.
    QTest::newRow("emitted on the 30th") << quando(11, 30, 23, 59, 52) << true;
    QTest::newRow("emitted on the 1st") << quando(12, 1, 0, 0, 4) << false;
}

void TestMesContador::lostAnswersAroundMidnightHoldTheMonth()
{
    QFETCH(QDateTime, emissaoUltima);
    QFETCH(bool, ultimaEmNovembro);
    MessageRecorder caixas;
    // 23:50: a sale, emitted and recorded.
    relogios(quando(11, 30, 23, 50), quando(11, 30, 23, 50));
    const int cancelada = SatEmulator::novoPedido(quando(11, 30, 23, 45).toSecsSinceEpoch());
    QVERIFY(emitir(cancelada));
    // 23:55: cancelled at the device, and its answer lost, as the query's.
    relogios(quando(11, 30, 23, 55), quando(11, 30, 23, 55));
    qputenv("SAT_EMULADOR_CANCELAMENTO", "perdida");
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    {
        EmitirNotaFiscal cupom(nullptr);
        QCOMPARE(cupom.CancelarCupomDoPedido(cancelada, kPrt), EmitirNotaFiscal::FimCancelamento::Pendente);
    }
    qunsetenv("SAT_EMULADOR_CANCELAMENTO");
    // 23:59:50: the last sale, emitted by the device and its answer lost.
    relogios(quando(11, 30, 23, 59, 50), emissaoUltima);
    qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
    const int ultima = SatEmulator::novoPedido(quando(11, 30, 23, 59).toSecsSinceEpoch());
    emitir(ultima);
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 2);
    QCOMPARE(m_sat.issued().size(), 3);

    // 1 December, 08:00, the device still silent: the start-up run settles
    // through the round, nothing goes, and the operator is told once which
    // orders hold November.
    relogios(quando(12, 1, 8, 0), quando(12, 1, 8, 0));
    LiquidacaoSat liquidacao(nullptr);
    caixas.clear();
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    EnvioMensalCupons::executar(nullptr, &liquidacao);
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 20000);
    const QString espera = QStringLiteral("Os cupons fiscais de 11/2026 ainda não foram enviados ao contador: o SAT "
                                          "ainda não disse o que fez com o cupom fiscal dos pedidos %1 (cancelamento), "
                                          "%2.")
                               .arg(cancelada)
                               .arg(ultima);
    QTRY_VERIFY2(caixas.sawText(espera), qPrintable(caixas.texts().join(QLatin1Char('\n'))));
    QCOMPARE(caixas.texts().filter(QStringLiteral("ainda não foram enviados")).size(), 1);
    QVERIFY(m_sat.functions().contains(QStringLiteral("ConsultarNumeroSessao")));
    QVERIFY(!QFile::exists(relNovembro()));
    QCOMPARE(count("select count(*) from sat_envio_mensal where enviado=1"), 0);
    // The next tick's round leaves them pending: not told again.
    relogios(quando(12, 1, 8, 30), quando(12, 1, 8, 30));
    rodada(liquidacao);
    QCOMPARE(caixas.texts().filter(QStringLiteral("ainda não foram enviados")).size(), 1);
    QVERIFY(!QFile::exists(relNovembro()));
    // The sales screen's button is told each time, and sends nothing.
    QVERIFY(!EnvioMensalCupons::enviarAgora(nullptr, Clock::now()));
    QCOMPARE(caixas.texts().filter(QStringLiteral("ainda não foram enviados")).size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!liquidacao.emAndamento(), 20000);
    QVERIFY(!QFile::exists(relNovembro()));
    QCOMPARE(m_smtp.conexoes(), 0);

    // 09:00: the device answers. The round records the cancellation and the
    // sale it made, and November goes once nothing of it is pending.
    qunsetenv("SAT_EMULADOR_CONSULTA");
    relogios(quando(12, 1, 9, 0), quando(12, 1, 9, 0));
    rodada(liquidacao);
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 0);
    QVERIFY(esperarMensagens(1));
    QTRY_VERIFY_WITH_TIMEOUT(count("select count(*) from sat_envio_mensal where enviado=1 and mes='2026-11'") == 1,
                             10000);

    // The package: exactly the coupons the device emitted in November,
    // the cancelled sale listed as cancelled and counted for nothing.
    const QStringList esperados = emitidosEmNovembro();
    QCOMPARE(esperados.size(), ultimaEmNovembro ? 3 : 2);
    QCOMPARE(nomesNoZip(zipNovembro()), esperados);
    const QString venda = scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1 order by "
                                                "id_satvenda limit 1")
                                     .arg(cancelada))
                              .toString();
    const QStringList linhas = linhasDoRelatorio(relNovembro());
    QCOMPARE(linhas.filter(venda), QStringList{"30/11/2026;56.00;0.00;56.00;" + venda + ";CANCELADO"});
    const QString ultimoId = ultimoCupom(ultima);
    QVERIFY(!ultimoId.isEmpty());
    QCOMPARE(linhas.filter(ultimoId),
             ultimaEmNovembro ? QStringList{"30/11/2026;56.00;0.00;56.00;" + ultimoId + ";EMITIDO"} : QStringList());
    QCOMPARE(linhas.last(), ultimaEmNovembro ? QStringLiteral("Total dos cupons válidos (1);56.00;0.00;56.00;;")
                                             : QStringLiteral("Total dos cupons válidos (0);0.00;0.00;0.00;;"));
    Parte topo;
    partes(semPontos(m_smtp.mensagens().first()), &topo);
    QVERIFY(!decodificarCabecalho(topo.cabecalhos.value("subject")).contains(QStringLiteral("Correção")));
}

void TestMesContador::anotherWorkstationsCallHoldsTheMonth()
{
    MessageRecorder caixas;
    // A sale of caixa02 at 23:58 of the last day, its answer lost there.
    QVERIFY(run(QStringLiteral("insert into sat_tentativa (pedido, hostname, sessao, estado, inicio, tipo) "
                               "values (91, 'caixa02', 40, 0, %1, 0)")
                    .arg(quando(11, 30, 23, 58).toSecsSinceEpoch())));
    relogios(quando(12, 1, 8, 0), quando(12, 1, 8, 0));
    LiquidacaoSat liquidacao(nullptr);
    QFile::remove(m_sat.logFile());
    EnvioMensalCupons::executar(nullptr, &liquidacao);
    // Only that workstation can settle it: told at once, nothing asked here.
    QVERIFY(caixas.sawText(QStringLiteral("o SAT ainda não disse o que fez com o cupom fiscal do pedido 91 (estação "
                                          "caixa02).")));
    QVERIFY(caixas.sawText(QStringLiteral("só é resolvido por ela")));
    QVERIFY(m_sat.functions().isEmpty());
    QVERIFY(!QFile::exists(relNovembro()));
    // Settled there: the round's end here sends the month.
    QVERIFY(run(QStringLiteral("update sat_tentativa set estado=2 where pedido=91")));
    rodada(liquidacao);
    QVERIFY(esperarMensagens(1));
    QVERIFY(QFile::exists(relNovembro()));
}

void TestMesContador::unreadPendingCallsHoldTheMonth()
{
    MessageRecorder caixas;
    relogios(quando(12, 1, 8, 0), quando(12, 1, 8, 0));
    // The pending calls cannot be read: not known is not none.
    QVERIFY(run(QStringLiteral("rename table sat_tentativa to sat_tentativa_fora")));
    EnvioMensalCupons::executar(nullptr);
    const bool dito = caixas.sawText(QStringLiteral("não foi possível ler no banco de dados se há cupons fiscais "
                                                    "pendentes no SAT"));
    QVERIFY(run(QStringLiteral("rename table sat_tentativa_fora to sat_tentativa")));
    QVERIFY2(dito, qPrintable(caixas.texts().join(QLatin1Char('\n'))));
    QVERIFY(!QFile::exists(relNovembro()));
    QCOMPARE(count("select count(*) from sat_envio_mensal"), 0);
    // Read again at the next start: nothing pending, and it goes.
    EnvioMensalCupons::executar(nullptr);
    QVERIFY(esperarMensagens(1));
    QVERIFY(QFile::exists(relNovembro()));
}

// ---------------------------------------------------------------- corrections

void TestMesContador::enviarNovembro(LiquidacaoSat &liquidacao)
{
    relogios(quando(12, 1, 8, 0), quando(12, 1, 8, 0));
    EnvioMensalCupons::executar(nullptr, &liquidacao);
    QVERIFY(esperarMensagens(1));
    QTRY_VERIFY_WITH_TIMEOUT(count("select count(*) from sat_envio_mensal where enviado=1 and mes='2026-11'") == 1,
                             10000);
    // Building the package left the program's SAT as it was.
    QCOMPARE(libsat, 2);
}

void TestMesContador::monthChangedAfterItWasSentGoesAsACorrection_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<bool>("corrige");
    // A coupon of November recorded after the package went (the device's
    // answer settled late, or an order checked at the device by the
    // operator), with the program's clock right or set back before the send.
    QTest::newRow("late coupon") << "cupom" << true;
    QTest::newRow("late coupon, clock set back") << "cupom atrasado" << true;
    QTest::newRow("late cancellation") << "cancelamento" << true;
    // A coupon of December changes nothing of November.
    QTest::newRow("coupon of the next month") << "dezembro" << false;
}

void TestMesContador::monthChangedAfterItWasSentGoesAsACorrection()
{
    QFETCH(QString, mudanca);
    QFETCH(bool, corrige);
    MessageRecorder caixas;
    relogios(quando(11, 30, 23, 40), quando(11, 30, 23, 40));
    const int vendido = SatEmulator::novoPedido(quando(11, 30, 23, 30).toSecsSinceEpoch());
    QVERIFY(emitir(vendido));
    const QString venda = ultimoCupom(vendido);
    LiquidacaoSat liquidacao(nullptr);
    enviarNovembro(liquidacao);
    QVERIFY(nomesNoZip(zipNovembro()).contains(venda + QStringLiteral(".xml")));

    // The change, recorded after the package went.
    int outro = 0;
    if (mudanca == QLatin1String("cancelamento")) {
        // Cancelled at 23:45, its record written only after the package
        // went (as an order checked at the device later would be).
        relogios(quando(11, 30, 23, 45), quando(11, 30, 23, 45));
        EmitirNotaFiscal cupom(nullptr);
        QCOMPARE(cupom.CancelarCupomDoPedido(vendido, kPrt), EmitirNotaFiscal::FimCancelamento::Cancelado);
    } else {
        const QDateTime aparelho = mudanca == QLatin1String("dezembro") ? quando(12, 1, 10, 0) : quando(11, 30, 23, 55);
        const QDateTime programa = mudanca == QLatin1String("cupom atrasado") ? quando(11, 1, 9, 0) : quando(12, 1, 10, 0);
        relogios(programa, aparelho);
        outro = SatEmulator::novoPedido(quando(11, 30, 23, 50).toSecsSinceEpoch());
        QVERIFY(emitir(outro));
    }

    // The next start (with the clock right again).
    QFile::remove(relNovembro());
    relogios(quando(12, 2, 8, 0), quando(12, 2, 8, 0));
    caixas.clear();
    EnvioMensalCupons::executar(nullptr, &liquidacao);
    if (!corrige) {
        // The package is built before its e-mail starts: none was built.
        QVERIFY(!QFile::exists(relNovembro()));
        QCOMPARE(count("select correcoes from sat_envio_mensal where mes='2026-11'"), 0);
        QCOMPARE(m_smtp.mensagens().size(), 1);
        return;
    }
    QVERIFY(esperarMensagens(2));
    QTRY_VERIFY_WITH_TIMEOUT(count("select correcoes from sat_envio_mensal where mes='2026-11'") == 1, 10000);
    QCOMPARE(count("select count(*) from sat_envio_mensal where correcao_host<>''"), 0);
    Parte topo;
    const QList<Parte> lista = partes(semPontos(m_smtp.mensagens().at(1)), &topo);
    QCOMPARE(decodificarCabecalho(topo.cabecalhos.value("subject")),
             QStringLiteral("Correção dos Cupons Fiscais de 11/2026 (02/12/26) - Pizzaria "));
    QVERIFY(texto(lista.at(0)).contains(
        QStringLiteral("Segue a correção do arquivo dos cupons fiscais emitidos no mês 11/2026 por Pizzaria")));
    QTRY_VERIFY(caixas.sawText(QStringLiteral("A correção dos cupons fiscais de 11/2026 foi enviada para o email: %1")
                                   .arg(kContador)));
    const QStringList linhas = linhasDoRelatorio(relNovembro());
    QCOMPARE(linhas.first(), QStringLiteral("Relatório de cupons fiscais emitidos em 11/2026-Pizzaria - CORREÇÃO: "
                                            "substitui o relatório deste mês enviado antes"));
    QCOMPARE(nomesNoZip(zipNovembro()), emitidosEmNovembro());
    if (mudanca == QLatin1String("cancelamento")) {
        QCOMPARE(linhas.filter(venda), QStringList{"30/11/2026;56.00;0.00;56.00;" + venda + ";CANCELADO"});
        QCOMPARE(linhas.last(), QStringLiteral("Total dos cupons válidos (0);0.00;0.00;0.00;;"));
    } else {
        QCOMPARE(linhas.filter(ultimoCupom(outro)).size(), 1);
        QCOMPARE(linhas.last(), QStringLiteral("Total dos cupons válidos (2);112.00;0.00;112.00;;"));
    }

    // Sent once: neither the next start nor a clock set back sends it again.
    QFile::remove(relNovembro());
    relogios(quando(12, 3, 8, 0), quando(12, 3, 8, 0));
    EnvioMensalCupons::executar(nullptr, &liquidacao);
    relogios(quando(12, 1, 7, 0), quando(12, 1, 7, 0));
    EnvioMensalCupons::executar(nullptr, &liquidacao);
    QVERIFY(!QFile::exists(relNovembro()));
    QCOMPARE(count("select correcoes from sat_envio_mensal where mes='2026-11'"), 1);
}

void TestMesContador::checkedOrderGoesAsACorrection_data()
{
    QTest::addColumn<QString>("arquivo");
    // Where the coupon file of the order marked "VERIFICAR NO SAT" is: in
    // the coupon folder all along (no order recorded it: it went as "SEM
    // PEDIDO"), copied there from the device before the operator types its
    // key, or only after they typed it and the month was checked again.
    QTest::newRow("in the folder") << QStringLiteral("na-pasta");
    QTest::newRow("copied before the check") << QStringLiteral("antes");
    QTest::newRow("copied after the check") << QStringLiteral("depois");
}

void TestMesContador::checkedOrderGoesAsACorrection()
{
    QFETCH(QString, arquivo);
    MessageRecorder caixas;
    relogios(quando(11, 30, 23, 40), quando(11, 30, 23, 40));
    const int vendido = SatEmulator::novoPedido(quando(11, 30, 23, 30).toSecsSinceEpoch());
    QVERIFY(emitir(vendido));
    const QString venda = ultimoCupom(vendido);
    // The device emitted the coupon of the other sale, and its record was
    // lost; later the device forgot the session.
    const int verificar = SatEmulator::novoPedido(quando(11, 30, 23, 35).toSecsSinceEpoch());
    QVERIFY(emitir(verificar));
    const QString chave = ultimoCupom(verificar);
    QVERIFY(run(QStringLiteral("delete from sat_venda where pedido=%1").arg(verificar)));
    QVERIFY(run(QStringLiteral("update sat_tentativa set estado=3, nomearquivo='' where pedido=%1").arg(verificar)));
    const QString naPasta = SatEmulator::arquivoCupom(chave);
    const QString doAparelho = m_tmp.filePath(QStringLiteral("aparelho-") + chave + QStringLiteral(".xml"));
    QFile::remove(doAparelho);
    if (arquivo != QLatin1String("na-pasta"))
        QVERIFY(QFile::rename(naPasta, doAparelho));

    // The order does not hold the month: November goes without its record.
    LiquidacaoSat liquidacao(nullptr);
    enviarNovembro(liquidacao);
    QStringList noPacote{venda + QStringLiteral(".xml")};
    if (arquivo == QLatin1String("na-pasta"))
        noPacote << chave + QStringLiteral(".xml");
    noPacote.sort();
    QCOMPARE(nomesNoZip(zipNovembro()), noPacote);
    QCOMPARE(linhasDoRelatorio(relNovembro()).filter(chave).size(), arquivo == QLatin1String("na-pasta") ? 1 : 0);

    // On 1 December the operator checks the device and types the key it
    // shows, in "Verificar no SAT".
    relogios(quando(12, 1, 10, 0), quando(12, 1, 10, 0));
    if (arquivo == QLatin1String("antes"))
        QVERIFY(QFile::copy(doAparelho, naPasta));
    {
        VerificacaoSat dialogo(nullptr);
        QVERIFY(dialogo.SetValues(verificar));
        TestHelpers::answerPassWord(QStringLiteral("gerente"), QStringLiteral("segredo"));
        TestHelpers::child<QLineEdit>(&dialogo, "lineEdit_chave")->setText(chave.mid(3));
        TestHelpers::child<QPushButton>(&dialogo, "pushButton_registrar")->click();
        QVERIFY2(dialogo.LerResolvido(), qPrintable(caixas.texts().join(QLatin1Char('\n'))));
    }
    QCOMPARE(ultimoCupom(verificar), chave);
    int correcoes = 0;
    if (arquivo == QLatin1String("depois")) {
        // Checked again before the file is there: the coupon counts in
        // November (when its sale was asked of the device), by the order's
        // figures; then the file is copied, and November goes again with it.
        QFile::remove(relNovembro());
        relogios(quando(12, 1, 11, 0), quando(12, 1, 11, 0));
        EnvioMensalCupons::executar(nullptr, &liquidacao);
        QVERIFY(esperarMensagens(2));
        QTRY_VERIFY_WITH_TIMEOUT(count("select correcoes from sat_envio_mensal where mes='2026-11'") == 1, 10000);
        QCOMPARE(linhasDoRelatorio(relNovembro()).filter(chave),
                 QStringList{"30/11/2026;56.00;0.00;56.00;" + chave + ";EMITIDO"});
        QCOMPARE(nomesNoZip(zipNovembro()), QStringList{venda + QStringLiteral(".xml")});
        correcoes = 1;
        // The file comes only after more coupons were recorded than a check
        // reads again of those it saw.
        QStringList dezembro;
        for (int i = 0; i < EnvioMensalCupons::kFolgaRegistros + 20; ++i)
            dezembro << QStringLiteral("(%1, 'CFe3526121111111100019159000004019%2', '20261201120000', 1, %3)")
                            .arg(900000 + i)
                            .arg(i, 13, 10, QLatin1Char('0'))
                            .arg(quando(12, 1, 12, 0).toSecsSinceEpoch());
        QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) values ")
                    + dezembro.join(QLatin1Char(','))));
        relogios(quando(12, 1, 12, 0), quando(12, 1, 12, 0));
        EnvioMensalCupons::executar(nullptr, &liquidacao);
        QCOMPARE(count("select correcoes from sat_envio_mensal where mes='2026-11'"), 1);
        QVERIFY(QFile::copy(doAparelho, naPasta));
    }

    // The next check sends November again, as its correction, with the
    // coupon as the order's and its file.
    QFile::remove(relNovembro());
    relogios(quando(12, 2, 8, 0), quando(12, 2, 8, 0));
    caixas.clear();
    EnvioMensalCupons::executar(nullptr, &liquidacao);
    QVERIFY(esperarMensagens(2 + correcoes));
    QTRY_VERIFY_WITH_TIMEOUT(
        count("select correcoes from sat_envio_mensal where mes='2026-11'") == correcoes + 1, 10000);
    Parte topo;
    partes(semPontos(m_smtp.mensagens().last()), &topo);
    QCOMPARE(decodificarCabecalho(topo.cabecalhos.value("subject")),
             QStringLiteral("Correção dos Cupons Fiscais de 11/2026 (02/12/26) - Pizzaria "));
    QStringList ambos{venda + QStringLiteral(".xml"), chave + QStringLiteral(".xml")};
    ambos.sort();
    QCOMPARE(nomesNoZip(zipNovembro()), ambos);
    const QStringList linhas = linhasDoRelatorio(relNovembro());
    QCOMPARE(linhas.filter(chave), QStringList{"30/11/2026;56.00;0.00;56.00;" + chave + ";EMITIDO"});
    QCOMPARE(linhas.last(), QStringLiteral("Total dos cupons válidos (2);112.00;0.00;112.00;;"));

    // Once: the next check sends nothing.
    QFile::remove(relNovembro());
    relogios(quando(12, 3, 8, 0), quando(12, 3, 8, 0));
    EnvioMensalCupons::executar(nullptr, &liquidacao);
    QVERIFY(!QFile::exists(relNovembro()));
    QCOMPARE(count("select correcoes from sat_envio_mensal where mes='2026-11'"), correcoes + 1);
}

QTEST_MAIN(TestMesContador)
#include "tst_mescontador.moc"
