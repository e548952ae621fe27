// One call at a time on the SAT, against the emulator, which writes down
// every call that comes while another is inside it: the settings dialog's
// device tests wait for the settling round's query (or tell the operator the
// device is busy), and stop with a message when no session number can be
// counted. The settling round records nothing while a screen holds the
// device or a transaction; a device that leaves a call unsettled is asked
// about no other call of the round; a call a screen settled meanwhile is not
// asked again; a round whose window closed stops; and a sale the device
// never processed is not sent again for an order that is gone.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/satchamada.h"
#include "fiscal/satconfig.h"
#include "fiscal/satlibrary.h"
#include "fiscal/satocupado.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

using TestHelpers::count;
using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("pdv1");
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0));
const QString kPrt = QStringLiteral("caixa1:pdv1");
const QString kCodigo = QStringLiteral("87654321");
const char kSemeadura[] = "semeadura";

// Fixtures go in on a connection of their own, which waits for a busy server.
bool semear(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kSemeadura)));
    for (const QString &s : sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (!q.exec(s)) {
            qWarning().noquote() << s << q.lastError().text();
            return false;
        }
    }
    return true;
}

// A pizza of 40 and two drinks of 8.
int novoPedido()
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kSemeadura)));
    q.prepare(QStringLiteral("insert into pedido (total, desconto, entrega, pagamento, status, horario, cpf, obsfinal) "
                             "values (56, 0, 0, 1, 16, :h, '', '')"));
    q.bindValue(QStringLiteral(":h"), kNow.toSecsSinceEpoch() - 600);
    if (!q.exec())
        return 0;
    const int id = q.lastInsertId().toInt();
    // Paid in cash, as the sale was: the coupon declares what was paid.
    return semear(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) "
                                 "values (%1, 1, 100, 1, 40, 1), (%1, 2, 200, 2, 8, 1)")
                      .arg(id))
            && semear(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, "
                                     "id_caixa, data, id_modopag) values (%1, 56, 56, 1, 0, 1, 0, 1)")
                          .arg(id))
        ? id
        : 0;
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

// The order's pending call.
QueryUtility::TentativaSat tentativa(int pedido)
{
    QList<QueryUtility::TentativaSat> ts;
    if (!QueryUtility::LerTentativasSAT(pedido, &ts) || ts.isEmpty())
        return {};
    return ts.last();
}

void clicar(SatConfig &d, const char *botao)
{
    TestHelpers::child<QPushButton>(&d, botao)->click();
}

// Answers every box (OK, "Sim") and keeps its text; depois runs on each.
class Caixas
{
public:
    explicit Caixas(std::function<void(const QString &)> depois = {})
        : m_anterior(Utility::messageAnswerer())
    {
        Utility::setMessageAnswerer([this, depois](const Utility::MessageRequest &m) {
            textos << m.text;
            if (depois)
                depois(m.text);
            return m.customButtons.isEmpty() ? int(QMessageBox::Ok) : 0;
        });
    }
    ~Caixas() { Utility::setMessageAnswerer(m_anterior); }
    bool viu(const QString &trecho) const
    {
        for (const QString &t : textos)
            if (t.contains(trecho))
                return true;
        return false;
    }
    QStringList textos;

private:
    Utility::MessageAnswerer m_anterior;
};
} // namespace

class TestAparelhoSat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneCallAtATime();
    void settingsTestsWaitForTheRound_data();
    void settingsTestsWaitForTheRound();
    void settingsTestTellsTheDeviceIsBusy();
    void darumaTestsRunOffTheScreensThread();
    void failedSessionCounterCallsNothing_data();
    void failedSessionCounterCallsNothing();
    void roundRecordsNothingWhileAScreenHoldsTheDevice_data();
    void roundRecordsNothingWhileAScreenHoldsTheDevice();
    void unsettledCallEndsTheRound_data();
    void unsettledCallEndsTheRound();
    void callSettledMeanwhileIsNotAskedAgain();
    void roundStopsWhenItsWindowCloses_data();
    void roundStopsWhenItsWindowCloses();
    void saleOfAVanishedOrderIsNotSentAgain_data();
    void saleOfAVanishedOrderIsNotSentAgain();
    void orderVanishingDuringAResendSparesTheNextSale();
    void vanishedOrderFoundByAQueryIsToldOnce();

private:
    bool emitir(int id);
    // An order whose call the device did not answer, nor the query after it.
    int pedidoPendente(const QByteArray &resposta = "perdida");
    void rodada(LiquidacaoSat &liquidacao);
    // The sessions the device was asked about (ConsultarNumeroSessao).
    QStringList consultadas() const;
    int emitidos() const;

    TestDatabase m_db;
    QTemporaryDir m_tmp;
    SatEmulator m_sat;
};

void TestAparelhoSat::initTestCase()
{
    // A round's window is closed here while no other is up.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(FiscalStation::setUp(m_db, m_tmp, m_sat, kHost, kCodigo));
    QSqlDatabase semente = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QLatin1String(kSemeadura));
    semente.setConnectOptions(shopConnectOptions(120));
    QVERIFY2(semente.open(), qPrintable(semente.lastError().text()));
    QVERIFY(semear(SatEmulator::lojaDeTeste()));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo));
    QVERIFY(semear(QStringLiteral("update sat_config set ativo=1")));
}

void TestAparelhoSat::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("fila_impressao")}));
    QVERIFY(FiscalStation::deviceReady(m_sat, 5));
    Clock::set(kNow);
    FiscalStation::satGlobals(kHost);
}

void TestAparelhoSat::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 15000);
    SatChamada::aoChegarResposta({});
    satBusy = false;
}

bool TestAparelhoSat::emitir(int id)
{
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money::fromCents(5600), kPrt, true, QString(), true, false);
    return cupons(id) % 2 == 1;
}

int TestAparelhoSat::pedidoPendente(const QByteArray &resposta)
{
    MessageRecorder caixas;
    qputenv("SAT_EMULADOR_RESPOSTA", resposta);
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    const int id = novoPedido();
    emitir(id);
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    qunsetenv("SAT_EMULADOR_CONSULTA");
    return situacao(id) == QLatin1String("PENDENTE") ? id : 0;
}

void TestAparelhoSat::rodada(LiquidacaoSat &liquidacao)
{
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    liquidacao.rodada();
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 15000);
}

QStringList TestAparelhoSat::consultadas() const
{
    QStringList sessoes;
    for (const QString &l : m_sat.calls())
        if (l.section(QLatin1Char('|'), 0, 0) == QLatin1String("ConsultarNumeroSessao"))
            sessoes << l.section(QLatin1Char('|'), 4, 4);
    return sessoes;
}

int TestAparelhoSat::emitidos() const
{
    int n = 0;
    for (const QString &l : m_sat.issued())
        n += l.startsWith(QLatin1String("venda|")) ? 1 : 0;
    return n;
}

void TestAparelhoSat::oneCallAtATime()
{
    // A call started while another is inside the library waits for it, and
    // the device is free as soon as an answer is seen.
    qputenv("SAT_EMULADOR_ESPERA_CONSULTA_MS", "400");
    QList<bool> livreAoResponder;
    QVERIFY(SatChamada::iniciar([] { return ConsultarNumeroSessao(1, kCodigo, 1); }, this,
                                [&](const SatChamada::Resultado &) { livreAoResponder << !SatChamada::emCurso(); }));
    QVERIFY(SatChamada::emCurso());
    QVERIFY(!SatChamada::iniciar([] { return ConsultarSAT(2); }, this, [](const SatChamada::Resultado &) {}));
    const SatChamada::Resultado r =
        SatChamada::executar([] { return ConsultarSAT(3); }, QStringLiteral("Consultando o SAT…"), nullptr);
    QCOMPARE(r.fim, SatChamada::Fim::Respondeu);
    QVERIFY(r.resposta.contains(QStringLiteral("|08000|")));
    QVERIFY(!SatChamada::emCurso());
    QTRY_COMPARE(livreAoResponder.size(), 1);
    QCOMPARE(livreAoResponder, QList<bool>{true});
    QCOMPARE(m_sat.functions(), (QStringList{QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("ConsultarSAT")}));
    QVERIFY2(m_sat.overlaps().isEmpty(), qPrintable(m_sat.overlaps().join(QLatin1Char('\n'))));
    // Call after call: none sees the device taken once its answer is in.
    qunsetenv("SAT_EMULADOR_ESPERA_CONSULTA_MS");
    for (int i = 0; i < 30; ++i) {
        const SatChamada::Resultado c =
            SatChamada::executar([i] { return ConsultarSAT(10 + i); }, QStringLiteral("Consultando o SAT…"), nullptr);
        QCOMPARE(c.fim, SatChamada::Fim::Respondeu);
        QVERIFY(!SatChamada::emCurso());
    }
}

void TestAparelhoSat::settingsTestsWaitForTheRound_data()
{
    QTest::addColumn<QByteArray>("botao");
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("resposta");
    QTest::newRow("Consultar Status") << QByteArray("pushButton_consultarstatus")
                                      << QStringLiteral("ConsultarStatusOperacional") << QStringLiteral("|10000|");
    QTest::newRow("Consultar SAT") << QByteArray("pushButton_consultarsat") << QStringLiteral("ConsultarSAT")
                                   << QStringLiteral("|08000|");
    QTest::newRow("Atualizar Software") << QByteArray("pushButton_3") << QStringLiteral("AtualizarSoftwareSAT")
                                        << QStringLiteral("|14000|");
    QTest::newRow("Extrair Log") << QByteArray("pushButton_log") << QStringLiteral("ExtrairLogs")
                                 << QStringLiteral("emulador:");
}

void TestAparelhoSat::settingsTestsWaitForTheRound()
{
    QFETCH(QByteArray, botao);
    QFETCH(QString, funcao);
    QFETCH(QString, resposta);
    const int pendente = pedidoPendente();
    QVERIFY(pendente > 0);
    Caixas caixas;
    SatConfig d(nullptr);
    QCOMPARE(libsat, 2);
    caixas.textos.clear();
    // The round's query is inside the device when the button is pressed.
    Clock::set(kNow.addSecs(3600));
    qputenv("SAT_EMULADOR_ESPERA_CONSULTA_MS", "1000");
    QFile::remove(m_sat.logFile());
    LiquidacaoSat liquidacao(nullptr);
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    liquidacao.rodada();
    QVERIFY(SatChamada::emCurso());
    QTRY_VERIFY_WITH_TIMEOUT(m_sat.functions().contains(QStringLiteral("ConsultarNumeroSessao")), 5000);
    clicar(d, botao.constData());
    // The button's call came after the query, never beside it.
    QVERIFY2(m_sat.overlaps().isEmpty(), qPrintable(m_sat.overlaps().join(QLatin1Char('\n'))));
    QCOMPARE(m_sat.functions(), (QStringList{QStringLiteral("ConsultarNumeroSessao"), funcao}));
    const QString mostrado = funcao == QLatin1String("ExtrairLogs")
        ? TestHelpers::child<QTextEdit>(&d, "textEdit_log")->toPlainText()
        : caixas.textos.join(QLatin1Char('\n'));
    QVERIFY2(mostrado.contains(resposta), qPrintable(mostrado));
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 15000);
    // What the round heard is recorded, now or (when the dialog held the
    // device as it came) by the next round, without asking again.
    qunsetenv("SAT_EMULADOR_ESPERA_CONSULTA_MS");
    if (cupons(pendente) == 0)
        rodada(liquidacao);
    QCOMPARE(cupons(pendente), 1);
    QCOMPARE(consultadas().size(), 1);
    QCOMPARE(emitidos(), 1);
    QVERIFY(m_sat.overlaps().isEmpty());
}

void TestAparelhoSat::settingsTestTellsTheDeviceIsBusy()
{
    const int pendente = pedidoPendente();
    QVERIFY(pendente > 0);
    Caixas caixas;
    SatConfig d(nullptr);
    caixas.textos.clear();
    // The round's query outlasts the wait of the dialog's call.
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 1);
    Clock::set(kNow.addSecs(3600));
    qputenv("SAT_EMULADOR_ESPERA_CONSULTA_MS", "4000");
    QFile::remove(m_sat.logFile());
    LiquidacaoSat liquidacao(nullptr);
    liquidacao.rodada();
    QVERIFY(SatChamada::emCurso());
    QTRY_VERIFY_WITH_TIMEOUT(m_sat.functions().contains(QStringLiteral("ConsultarNumeroSessao")), 5000);
    clicar(d, "pushButton_consultarstatus");
    QCOMPARE(caixas.textos,
             QStringList{QStringLiteral("O SAT continua ocupado com a operação anterior: a consulta do status "
                                        "operacional não foi feita. Tente de novo em instantes.")});
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 10000);
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("ConsultarNumeroSessao")});
    QVERIFY(m_sat.overlaps().isEmpty());
    // A screen that holds the device (an emission under way) is not joined.
    caixas.textos.clear();
    {
        SatOcupado tela;
        clicar(d, "pushButton_consultarsat");
    }
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("ConsultarNumeroSessao")});
    QVERIFY2(caixas.viu(QStringLiteral("SAT Ocupado!\nO SAT está sendo usado por outra operação desta estação: a "
                                       "consulta ao SAT não foi feita.")),
             qPrintable(caixas.textos.join(QLatin1Char('\n'))));
}

void TestAparelhoSat::darumaTestsRunOffTheScreensThread()
{
    const QString pasta = m_tmp.filePath(QStringLiteral("daruma"));
    QVERIFY(SatEmulator::folderWith(pasta, {QStringLiteral("libDarumaFramework.so")}));
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), pasta);
    biblioteca().setFileName(QString());
    qputenv("DARUMA_EMULADOR_DEMORA", "rConsultarStatusEspecifico_SAT_Daruma=500,rVerificarComunicacao_SAT_Daruma=500");
    auto limpar = qScopeGuard([] { qunsetenv("DARUMA_EMULADOR_DEMORA"); });
    Caixas caixas;
    SatConfig d(nullptr);
    QCOMPARE(libsat, 1);
    caixas.textos.clear();
    // The screen's events run while the framework works on each test.
    QTimer tique;
    tique.setInterval(5);
    int durante = 0;
    connect(&tique, &QTimer::timeout, this, [&durante] { durante += SatChamada::emCurso() ? 1 : 0; });
    tique.start();
    clicar(d, "pushButton_consultarstatus");
    QVERIFY(durante > 0);
    QCOMPARE(caixas.textos, QStringList{QStringLiteral("SAT em operação; nível de bateria ALTO")});
    durante = 0;
    caixas.textos.clear();
    clicar(d, "pushButton_consultarsat");
    QVERIFY(durante > 0);
    QCOMPARE(caixas.textos, QStringList{QStringLiteral("SAT OK!")});
}

void TestAparelhoSat::failedSessionCounterCallsNothing_data()
{
    QTest::addColumn<QByteArray>("botao");
    QTest::addColumn<QString>("oQue");
    QTest::newRow("Consultar Status") << QByteArray("pushButton_consultarstatus")
                                      << QStringLiteral("a consulta do status operacional");
    QTest::newRow("Consultar SAT") << QByteArray("pushButton_consultarsat") << QStringLiteral("a consulta ao SAT");
    QTest::newRow("Atualizar Software") << QByteArray("pushButton_3")
                                        << QStringLiteral("a atualização do software básico");
    QTest::newRow("Extrair Log") << QByteArray("pushButton_log") << QStringLiteral("a extração do log");
}

void TestAparelhoSat::failedSessionCounterCallsNothing()
{
    QFETCH(QByteArray, botao);
    QFETCH(QString, oQue);
    Caixas caixas;
    SatConfig d(nullptr);
    QCOMPARE(libsat, 2);
    TestHelpers::child<QTextEdit>(&d, "textEdit_log")->setPlainText(QStringLiteral("log anterior"));
    caixas.textos.clear();
    // The workstation's session count cannot be taken.
    QVERIFY(semear(QStringLiteral("rename table sat_sessao to sat_sessao_fora")));
    auto volta = qScopeGuard([] { semear(QStringLiteral("rename table sat_sessao_fora to sat_sessao")); });
    QCOMPARE(novaSessaoSat(), -1);
    clicar(d, botao.constData());
    // Never a drawn number: the device is not called, and the operator
    // hears what was not done.
    QVERIFY(m_sat.functions().isEmpty());
    QVERIFY2(caixas.viu(QStringLiteral("O número de sessão do SAT não pôde ser gravado no banco de dados: %1 não foi "
                                       "feita, e o SAT não foi chamado.")
                            .arg(oQue)),
             qPrintable(caixas.textos.join(QLatin1Char('\n'))));
    QCOMPARE(TestHelpers::child<QTextEdit>(&d, "textEdit_log")->toPlainText(), QStringLiteral("log anterior"));
}

void TestAparelhoSat::roundRecordsNothingWhileAScreenHoldsTheDevice_data()
{
    QTest::addColumn<int>("modo");
    QTest::newRow("uma tela com o SAT") << 0;
    // An inner holder that lets go leaves the device with the outer one.
    QTest::newRow("guardas aninhadas") << 1;
    QTest::newRow("transação aberta") << 2;
}

void TestAparelhoSat::roundRecordsNothingWhileAScreenHoldsTheDevice()
{
    QFETCH(int, modo);
    const int pendente = pedidoPendente();
    QVERIFY(pendente > 0);
    Caixas caixas;
    Clock::set(kNow.addSecs(3600));
    qputenv("SAT_EMULADOR_ESPERA_CONSULTA_MS", "600");
    QFile::remove(m_sat.logFile());
    LiquidacaoSat liquidacao(nullptr);
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    liquidacao.rodada();
    QVERIFY(SatChamada::emCurso());
    // A screen takes the device, or opens a transaction, while the round asks.
    std::unique_ptr<SatOcupado> tela;
    std::unique_ptr<Transaction> transacao;
    if (modo == 2) {
        transacao = std::make_unique<Transaction>();
        QVERIFY(transacao->ok());
    } else {
        tela = std::make_unique<SatOcupado>();
        if (modo == 1) {
            SatOcupado dentro;
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 15000);
    QCOMPARE(consultadas().size(), 1);
    QCOMPARE(cupons(pendente), 0);
    QCOMPARE(situacao(pendente), QStringLiteral("PENDENTE"));
    QVERIFY(!caixas.viu(QStringLiteral("O SAT tinha emitido")));
    // Free again: the next round records what the device said, without
    // asking it again.
    tela.reset();
    transacao.reset();
    QVERIFY(!satBusy);
    qunsetenv("SAT_EMULADOR_ESPERA_CONSULTA_MS");
    rodada(liquidacao);
    QCOMPARE(consultadas().size(), 1);
    QCOMPARE(cupons(pendente), 1);
    QCOMPARE(situacao(pendente), QString());
    QVERIFY(caixas.viu(QStringLiteral("O SAT tinha emitido o cupom fiscal do pedido %1").arg(pendente)));
}

void TestAparelhoSat::unsettledCallEndsTheRound_data()
{
    QTest::addColumn<QByteArray>("consulta");
    QTest::newRow("SAT ocupado") << QByteArray("ocupado");
    QTest::newRow("sem resposta") << QByteArray("nulo");
}

void TestAparelhoSat::unsettledCallEndsTheRound()
{
    QFETCH(QByteArray, consulta);
    const int a = pedidoPendente();
    const int b = pedidoPendente();
    QVERIFY(a > 0 && b > 0);
    Caixas caixas;
    const QString sessaoA = QString::number(tentativa(a).sessao);
    const QString sessaoB = QString::number(tentativa(b).sessao);
    qputenv("SAT_EMULADOR_CONSULTA", consulta);
    Clock::set(kNow.addSecs(3600));
    QFile::remove(m_sat.logFile());
    LiquidacaoSat liquidacao(nullptr);
    // Both are due; the device leaves the first unsettled, and the second
    // waits for the next tick.
    rodada(liquidacao);
    QCOMPARE(consultadas(), QStringList{sessaoA});
    rodada(liquidacao);
    QCOMPARE(consultadas(), (QStringList{sessaoA, sessaoB}));
    QCOMPARE(situacao(a), QStringLiteral("PENDENTE"));
    QCOMPARE(situacao(b), QStringLiteral("PENDENTE"));
}

void TestAparelhoSat::callSettledMeanwhileIsNotAskedAgain()
{
    const int a = pedidoPendente();
    const int b = pedidoPendente();
    const int c = pedidoPendente();
    QVERIFY(a > 0 && b > 0 && c > 0);
    Caixas caixas;
    const QString sessaoA = QString::number(tentativa(a).sessao);
    const QString sessaoC = QString::number(tentativa(c).sessao);
    const QueryUtility::TentativaSat tb = tentativa(b);
    QString chaveB;
    for (const QString &l : m_sat.issued())
        if (l.section(QLatin1Char('|'), 2, 2) == QString::number(tb.sessao))
            chaveB = l.section(QLatin1Char('|'), 1, 1);
    QVERIFY(EmitirNotaFiscal::idCupomValido(chaveB));
    Clock::set(kNow.addSecs(3600));
    QFile::remove(m_sat.logFile());
    LiquidacaoSat liquidacao(nullptr);
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    liquidacao.rodada();
    // While the round asks about the first, a screen settles the second.
    QVERIFY(QueryUtility::GravarCupomTentativaSAT(tb.id, b, chaveB, QString()));
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 15000);
    // The other two settled in the one round; the second was not asked.
    QCOMPARE(consultadas(), (QStringList{sessaoA, sessaoC}));
    QCOMPARE(cupons(a), 1);
    QCOMPARE(cupons(b), 1);
    QCOMPARE(cupons(c), 1);
    QCOMPARE(emitidos(), 3);
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 0);
}

void TestAparelhoSat::roundStopsWhenItsWindowCloses_data()
{
    QTest::addColumn<bool>("destruida");
    QTest::newRow("janela fechada") << false;
    QTest::newRow("janela destruída") << true;
}

void TestAparelhoSat::roundStopsWhenItsWindowCloses()
{
    QFETCH(bool, destruida);
    const int a = pedidoPendente();
    const int b = pedidoPendente();
    QVERIFY(a > 0 && b > 0);
    const QString sessaoA = QString::number(tentativa(a).sessao);
    auto *janela = new QWidget;
    auto apagar = qScopeGuard([&janela] { delete janela; });
    janela->show();
    QVERIFY(janela->isVisible());
    // The operator closes the program's window while the round tells the
    // first coupon found.
    Caixas caixas([&](const QString &texto) {
        if (janela && texto.contains(QStringLiteral("O SAT tinha emitido"))) {
            if (destruida) {
                delete janela;
                janela = nullptr;
            } else {
                janela->close();
            }
        }
    });
    Clock::set(kNow.addSecs(3600));
    QFile::remove(m_sat.logFile());
    LiquidacaoSat liquidacao(nullptr, true);
    rodada(liquidacao);
    QVERIFY(caixas.viu(QStringLiteral("O SAT tinha emitido o cupom fiscal do pedido %1").arg(a)));
    QCOMPARE(consultadas(), QStringList{sessaoA});
    QCOMPARE(cupons(a), 1);
    QCOMPARE(cupons(b), 0);
    QCOMPARE(situacao(b), QStringLiteral("PENDENTE"));
    // With a window up again, the next round settles the rest.
    QWidget outra;
    outra.show();
    rodada(liquidacao);
    QCOMPARE(cupons(b), 1);
    QCOMPARE(consultadas().size(), 2);
}

void TestAparelhoSat::saleOfAVanishedOrderIsNotSentAgain_data()
{
    QTest::addColumn<bool>("pelaRodada");
    QTest::newRow("pela rodada") << true;
    QTest::newRow("antes de outra venda") << false;
}

void TestAparelhoSat::saleOfAVanishedOrderIsNotSentAgain()
{
    QFETCH(bool, pelaRodada);
    // The device never processed the sale, and then its order was removed.
    const int pendente = pedidoPendente("nulo");
    QVERIFY(pendente > 0);
    const QueryUtility::TentativaSat t = tentativa(pendente);
    QVERIFY(semear(QStringLiteral("delete from pedido_detalhe where id_pedido=%1;\ndelete from pedido where "
                                  "id_pedido=%1")
                       .arg(pendente)));
    Caixas caixas;
    QFile::remove(m_sat.logFile());
    int outro = 0;
    if (pelaRodada) {
        Clock::set(kNow.addSecs(3600));
        LiquidacaoSat liquidacao(nullptr);
        rodada(liquidacao);
        QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("ConsultarNumeroSessao")});
    } else {
        outro = novoPedido();
        QVERIFY(emitir(outro));
        QCOMPARE(m_sat.functions(),
                 (QStringList{QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("EnviarDadosVenda")}));
        QCOMPARE(cupons(outro), 1);
    }
    // Asked about, found never processed, and settled: nothing sent for it.
    QCOMPARE(consultadas(), QStringList{QString::number(t.sessao)});
    QCOMPARE(emitidos(), pelaRodada ? 0 : 1);
    QCOMPARE(cupons(pendente), 0);
    QCOMPARE(scalar(QStringLiteral("select estado from sat_tentativa where id_tentativa=%1").arg(t.id)).toInt(), 2);
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 0);
}

void TestAparelhoSat::orderVanishingDuringAResendSparesTheNextSale()
{
    const int pendente = pedidoPendente("nulo");
    QVERIFY(pendente > 0);
    const int outro = novoPedido();
    Caixas caixas;
    QFile::remove(m_sat.logFile());
    // The next sale first sends the pending one again; its order is removed
    // while the device works on it.
    qputenv("SAT_EMULADOR_ESPERA_MS", "3000");
    bool removido = false;
    QTimer vigia;
    vigia.setInterval(5);
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (removido || !m_sat.functions().contains(QStringLiteral("EnviarDadosVenda")))
            return;
        removido = semear(QStringLiteral("delete from pedido_detalhe where id_pedido=%1;\ndelete from pedido "
                                         "where id_pedido=%1")
                              .arg(pendente));
        // Only that sale keeps the device working.
        qunsetenv("SAT_EMULADOR_ESPERA_MS");
    });
    vigia.start();
    QVERIFY(emitir(outro));
    vigia.stop();
    QVERIFY(removido);
    // The device's coupon for the removed order was cancelled there, and the
    // sale being finished still got its own.
    QCOMPARE(m_sat.functions(),
             (QStringList{QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("EnviarDadosVenda"),
                          QStringLiteral("CancelarUltimaVenda"), QStringLiteral("EnviarDadosVenda")}));
    QVERIFY(caixas.viu(QStringLiteral("O pedido %1 não existe mais").arg(pendente)));
    QCOMPARE(cupons(outro), 1);
    QCOMPARE(cupons(pendente), 0);
}

void TestAparelhoSat::vanishedOrderFoundByAQueryIsToldOnce()
{
    // The device made the coupon; its order is removed before anyone asks.
    const int pendente = pedidoPendente();
    QVERIFY(pendente > 0);
    QVERIFY(semear(QStringLiteral("delete from pedido_detalhe where id_pedido=%1;\ndelete from pedido where "
                                  "id_pedido=%1")
                       .arg(pendente)));
    const int outro = novoPedido();
    Caixas caixas;
    QFile::remove(m_sat.logFile());
    QVERIFY(emitir(outro));
    // Cancelled at the device and told so; never told as a refusal.
    QCOMPARE(m_sat.functions(),
             (QStringList{QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("CancelarUltimaVenda"),
                          QStringLiteral("EnviarDadosVenda")}));
    QVERIFY(caixas.viu(QStringLiteral("O pedido %1 não existe mais").arg(pendente)));
    QVERIFY2(!caixas.viu(QStringLiteral("O SAT recusou o cupom fiscal do pedido %1").arg(pendente)),
             qPrintable(caixas.textos.join(QLatin1Char('\n'))));
    QCOMPARE(cupons(outro), 1);
}

QTEST_MAIN(TestAparelhoSat)
#include "tst_aparelhosat.moc"
