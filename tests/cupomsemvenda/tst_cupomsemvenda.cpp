// An order that is no sale (cancelled, cancelled by iFood, a return, an
// online order not accepted yet, one whose cancellation the customer asked
// for) gets no fiscal coupon, against the SAT and Daruma emulators: not from
// the coupon dialog, not through the seam the sale's finishing, the bill's
// closing and the online acceptance share, not from the Daruma framework,
// and a sale the device never processed is not sent again, by the settling
// round or before another sale, once its order is cancelled. The order
// detail offers nothing to emit for such an order.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/regracupom.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "orders/showorder.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "tests/support/unexpectedboxes.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("pdv1");
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0));
const qint64 kT = kNow.toSecsSinceEpoch();
const QString kPrt = QStringLiteral("caixa1:pdv1");
const QString kCodigo = QStringLiteral("87654321");

int cupons(int id)
{
    return count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id));
}

void mudarStatus(int id, int status)
{
    run(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(status).arg(id));
}

// A pizza of 40 and two drinks of 8, paid in cash as the sale was: the
// coupon of each case is refused for the order's status alone.
int novoPedido()
{
    return SatEmulator::novoPedido(kT - 600);
}

bool emitirDireto(int id)
{
    return EmitirNotaFiscal::emitirDireto(nullptr, id, Money::fromCents(5600), kPrt, true, QString(), false);
}
} // namespace

class TestCupomSemVenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noCouponOnAnyRoad_data();
    void noCouponOnAnyRoad();
    void whichStatusesAreSales_data();
    void whichStatusesAreSales();
    void cancelledThroughTheDetailGetsNoNewCoupon();
    void detailOffersNothingToEmit();

private:
    void usarDaruma(bool daruma);

    // A box no case waits for (a refusal for another reason than the one
    // the case names) fails it at once with its text.
    UnexpectedBoxes m_caixas;
    TestDatabase m_db;
    QTemporaryDir m_tmp;
    SatEmulator m_sat;
    QString m_darumaLog;
};

void TestCupomSemVenda::initTestCase()
{
    QVERIFY(FiscalStation::setUp(m_db, m_tmp, m_sat, kHost, kCodigo));
    m_darumaLog = m_tmp.filePath(QStringLiteral("daruma.log"));
    qputenv("DARUMA_EMULADOR_LOG", QFile::encodeName(m_darumaLog));
    QVERIFY(SatEmulator::folderWith(m_tmp.filePath(QStringLiteral("daruma")), {QStringLiteral("libDarumaFramework.so")}));
    QVERIFY(m_db.exec(SatEmulator::lojaDeTeste()));
    QVERIFY(m_db.exec(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, email, ativo, password) "
                                     "values (1, 'admin', 'Ana Admin', 1, '', 1, '%1')")
                          .arg(PasswordHash::hash(QStringLiteral("segredo")))));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo));
    ShowOrder::setCupomFiscal([](Login *c, int pedido, Money total, const QString &prt, const QString &cpf) {
        EmitirNotaFiscal::abrirCupom(c, pedido, total, prt, cpf);
    });
}

void TestCupomSemVenda::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("sat_venda"), QStringLiteral("sat_tentativa"),
                        QStringLiteral("fila_impressao")}));
    m_sat.reset();
    QFile::remove(m_darumaLog);
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 5);
    usarDaruma(false);
    Clock::set(kNow);
    FiscalStation::satGlobals(kHost);
    user_id = 1;
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
    user_nome = QStringLiteral("Ana Admin");
}

void TestCupomSemVenda::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 10000);
    satBusy = false;
}

void TestCupomSemVenda::usarDaruma(bool daruma)
{
    if (!daruma) {
        QVERIFY(m_sat.load());
        return;
    }
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), m_tmp.filePath(QStringLiteral("daruma")));
    biblioteca().setFileName(QString());
    libsat = 0;
    QVERIFY(Utility::LoadLibSat());
    QCOMPARE(libsat, 1);
}

void TestCupomSemVenda::noCouponOnAnyRoad_data()
{
    QTest::addColumn<QString>("estrada");
    QTest::addColumn<int>("status");
    // dialogo: the coupon dialog opened on the order; direto: the seam of
    // the sale's finishing, the bill's closing and the online acceptance;
    // daruma: the same through the Daruma framework; rodada and
    // outra-venda: a sale the device never processed, asked about by the
    // settling round or before another sale's coupon.
    for (const char *estrada : {"dialogo", "direto", "daruma", "rodada", "outra-venda"})
        for (int status : {int(Status::Cancelado), int(Status::CancIfood)})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(estrada)).arg(status)))
                << QString::fromLatin1(estrada) << status;
}

void TestCupomSemVenda::noCouponOnAnyRoad()
{
    QFETCH(QString, estrada);
    QFETCH(int, status);
    MessageRecorder rec;
    const int id = novoPedido();
    QVERIFY(id > 0);
    const bool reenvio = estrada == QLatin1String("rodada") || estrada == QLatin1String("outra-venda");
    if (reenvio) {
        // The sale was sent while it was one, and the device never took it
        // in; the order is cancelled afterwards.
        qputenv("SAT_EMULADOR_RESPOSTA", "nulo");
        qputenv("SAT_EMULADOR_CONSULTA", "nulo");
        emitirDireto(id);
        qunsetenv("SAT_EMULADOR_RESPOSTA");
        qunsetenv("SAT_EMULADOR_CONSULTA");
        QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado=0").arg(id)), 1);
    }
    mudarStatus(id, status);
    if (estrada == QLatin1String("daruma"))
        usarDaruma(true);
    QFile::remove(m_sat.logFile());
    rec.clear();

    int outro = 0;
    if (estrada == QLatin1String("dialogo")) {
        EmitirNotaFiscal cupom(nullptr);
        cupom.SetValues(id, Money::fromCents(5600), kPrt, true, QString(), false, true);
        QVERIFY(!child<QPushButton>(&cupom, "pushButton")->isEnabled());
        QVERIFY(!child<QLineEdit>(&cupom, "lineEdit_cpf")->isEnabled());
        QVERIFY(child<QLabel>(&cupom, "label_status")->text().contains(QStringLiteral("Sem cupom fiscal")));
        // Even pressed, it asks nothing of the device.
        QVERIFY(QMetaObject::invokeMethod(&cupom, "on_pushButton_clicked"));
        QVERIFY(!cupom.LerStatus());
    } else if (estrada == QLatin1String("direto") || estrada == QLatin1String("daruma")) {
        QVERIFY(!emitirDireto(id));
    } else if (estrada == QLatin1String("rodada")) {
        Clock::set(kNow.addSecs(3600));
        LiquidacaoSat liquidacao(nullptr);
        QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
        liquidacao.rodada();
        QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 15000);
        QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("ConsultarNumeroSessao")});
    } else {
        outro = novoPedido();
        QVERIFY(emitirDireto(outro));
        // Asked about, and only the other sale sent.
        QCOMPARE(m_sat.functions(),
                 (QStringList{QStringLiteral("ConsultarNumeroSessao"), QStringLiteral("EnviarDadosVenda")}));
        QCOMPARE(cupons(outro), 1);
    }

    QCOMPARE(cupons(id), 0);
    QVERIFY(!m_sat.functions().contains(QStringLiteral("EnviarDadosVenda")) || outro != 0);
    QCOMPARE(m_sat.issued().size(), outro != 0 ? 1 : 0);
    QVERIFY(SatEmulator::fileLines(m_darumaLog).isEmpty());
    const QString porque = status == int(Status::Cancelado)
        ? QStringLiteral("o pedido %1 está cancelado").arg(id)
        : QStringLiteral("o pedido %1 foi cancelado pelo iFood").arg(id);
    QVERIFY2(rec.sawText(porque), qPrintable(rec.texts().join(QLatin1Char('\n'))));
    if (reenvio) {
        QVERIFY(rec.sawText(QStringLiteral("O SAT não chegou a processar o cupom fiscal do pedido %1, e ele não foi "
                                           "pedido de novo")
                                .arg(id)));
        // Settled for good: nothing of it is asked again, nor shown pending.
        QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado in (0, 3)")
                           .arg(id)),
                 0);
        QString situacao;
        QVERIFY(QueryUtility::SituacaoCupomSAT(id, &situacao));
        QCOMPARE(situacao, QString());
    } else {
        // Refused for that, and for nothing else.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("O cupom fiscal não foi emitido: %1.").arg(porque)});
        QCOMPARE(count("select count(*) from sat_tentativa"), 0);
    }
}

void TestCupomSemVenda::whichStatusesAreSales_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("emite");
    QTest::newRow("ENTRADA") << int(Status::Entrada) << true;
    QTest::newRow("FINALIZADO") << int(Status::Finalizado) << true;
    QTest::newRow("CONSIGNADO") << int(Status::Consignado) << true;
    QTest::newRow("AGENDAMENTO (aceito)") << int(Status::Agendamento) << true;
    QTest::newRow("CANCELADO") << int(Status::Cancelado) << false;
    QTest::newRow("CANC IFOOD") << int(Status::CancIfood) << false;
    QTest::newRow("CANC. REQ.") << int(Status::CancReq) << false;
    QTest::newRow("DEVOLUÇÃO") << int(Status::Devolucao) << false;
    QTest::newRow("INTEGRAÇÂO (não aceito)") << int(Status::Integracao) << false;
    QTest::newRow("INTEGR AGEND (não aceito)") << int(Status::IntegrAgend) << false;
}

void TestCupomSemVenda::whichStatusesAreSales()
{
    QFETCH(int, status);
    QFETCH(bool, emite);
    const int id = novoPedido();
    mudarStatus(id, status);
    MessageRecorder rec;
    QCOMPARE(emitirDireto(id), emite);
    QCOMPARE(cupons(id), emite ? 1 : 0);
    QCOMPARE(m_sat.functions().count(QStringLiteral("EnviarDadosVenda")), emite ? 1 : 0);
    // A sale is emitted without a word; anything else is refused for its
    // status alone.
    QCOMPARE(rec.texts(), emite ? QStringList()
                                : QStringList{QStringLiteral("O cupom fiscal não foi emitido: %1.")
                                                  .arg(RegraCupom::motivoStatus(id, status))});
}

void TestCupomSemVenda::cancelledThroughTheDetailGetsNoNewCoupon()
{
    // The order's coupon is cancelled at the device through the order
    // detail, and so is the order.
    const int id = novoPedido();
    mudarStatus(id, Status::Pronto);
    QVERIFY(emitirDireto(id));
    QCOMPARE(cupons(id), 1);
    QSqlQueryModel lista;
    QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString::number(id), 0xffff, 0,
                                     kT + 3600, &lista, false));
    QCOMPARE(lista.rowCount(), 1);
    MessageRecorder rec;
    ShowOrder detalhe;
    detalhe.setValues(nullptr, lista.index(0, 0), &lista, kPrt, kPrt, nullptr);
    child<QPushButton>(&detalhe, "pushButton_cancelar")->click();
    QVERIFY2(rec.sawText(QStringLiteral("Pedido cancelado!")), qPrintable(rec.texts().join(QLatin1Char('\n'))));
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(id)).toInt(),
             int(Status::Cancelado));
    QCOMPARE(cupons(id), 2);

    // The same detail's F3 still shows the coupon (its cancellation can be
    // printed again), and offers nothing to emit.
    auto *f3 = child<QPushButton>(&detalhe, "pushButton_cupomFiscal");
    QVERIFY(f3->isEnabled());
    bool visto = false;
    QString situacao;
    bool imprimir = false;
    bool emitir = true;
    whenModal<EmitirNotaFiscal>([&](EmitirNotaFiscal *cupom) {
        visto = true;
        situacao = child<QLabel>(cupom, "label_status")->text();
        imprimir = child<QPushButton>(cupom, "pushButton_imprimir")->isEnabled();
        emitir = child<QPushButton>(cupom, "pushButton")->isEnabled();
        // Even pressed, it asks nothing of the device.
        QMetaObject::invokeMethod(cupom, "on_pushButton_clicked");
        cupom->close();
    });
    rec.clear();
    QFile::remove(m_sat.logFile());
    f3->click();
    QVERIFY(visto);
    QVERIFY2(situacao.contains(QStringLiteral("CANCELADO!")), qPrintable(situacao));
    QVERIFY(imprimir);
    QVERIFY(!emitir);
    QVERIFY(m_sat.functions().isEmpty());
    QCOMPARE(cupons(id), 2);
    QCOMPARE(m_sat.issued().size(), 2);
    QVERIFY(rec.sawText(QStringLiteral("O cupom fiscal não foi emitido: o pedido %1 está cancelado.").arg(id)));
}

void TestCupomSemVenda::detailOffersNothingToEmit()
{
    // A cancelled order that never had a coupon: F3 has nothing to show.
    const int id = novoPedido();
    mudarStatus(id, Status::Cancelado);
    const int venda = novoPedido();
    QSqlQueryModel lista;
    QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString(), 0xffff, 0, kT + 3600,
                                     &lista, false));
    QCOMPARE(lista.rowCount(), 2);
    for (int r = 0; r < lista.rowCount(); ++r) {
        const bool cancelado = lista.index(r, 0).data().toInt() == id;
        ShowOrder detalhe;
        detalhe.setValues(nullptr, lista.index(r, 0), &lista, kPrt, kPrt, nullptr);
        auto *f3 = child<QPushButton>(&detalhe, "pushButton_cupomFiscal");
        QCOMPARE(f3->isEnabled(), !cancelado);
        auto *rotulo = child<QLabel>(&detalhe, "label_cupom");
        QCOMPARE(rotulo->isHidden(), !cancelado);
        if (cancelado) {
            QCOMPARE(rotulo->text(), QStringLiteral("Sem cupom fiscal: o pedido %1 está cancelado.").arg(id));
            QCOMPARE(f3->toolTip(), rotulo->text());
        }
    }
    QCOMPARE(cupons(venda), 0);
}

QTEST_MAIN(TestCupomSemVenda)
#include "tst_cupomsemvenda.moc"
