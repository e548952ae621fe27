// No order is cancelled while its fiscal coupon stands, on every screen that
// cancels one (the order detail's F4, the order board, the sales screen's
// order list, the online orders), against the SAT emulator: the coupon is
// cancelled at the device first and the order only then; a device that
// refuses (not its last sale, past its time limit) leaves the order as it
// was and says why; a coupon still pending is asked of the device first; a
// cancellation whose answer is lost is pending, shown on the order and
// settled by the session query, its CF-e stored, recorded and printed. A
// refusal is told by its true reason (the coupon's age first, then the
// device's code); an order whose session the device forgot is not cancelled
// before the operator said what the device holds; iFood hears "cancelled"
// only once the device cancelled the coupon.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "fiscal/cancelamentopedido.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "orders/pedidoonline.h"
#include "orders/pedidos.h"
#include "orders/showorder.h"
#include "sales/venda.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTableView>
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
constexpr int kAdmin = 1;

int status(int id)
{
    return scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(id)).toInt();
}

int pagamentos(int id)
{
    return count(QStringLiteral("select count(*) from formapagto where id_pedido=%1").arg(id));
}

// A delivery of a pizza of 40 and two drinks of 8, paid, in the given status.
int novoPedido(int st, const QString &origem = QStringLiteral("caixa"), const QString &correlation = QString())
{
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into pedido (total, desconto, entrega, pagamento, status, horario, limite, cpf, obsfinal, id_endereco,"
        " id_cliente, id_caixa, user_entrada, nickname, correlationid, dadosUser) values (56, 0, 0, 1, :s, :h, :l, '',"
        " '', 1, 1, 0, :origem, :nick, :corr, '{}')"));
    q.bindValue(QStringLiteral(":s"), st);
    q.bindValue(QStringLiteral(":h"), kT - 600);
    q.bindValue(QStringLiteral(":l"), kT + 3000);
    q.bindValue(QStringLiteral(":origem"), origem);
    q.bindValue(QStringLiteral(":nick"), origem == QLatin1String("IFOOD") ? QStringLiteral("iFood") : QString());
    q.bindValue(QStringLiteral(":corr"), correlation);
    if (!q.exec())
        return 0;
    const int id = q.lastInsertId().toInt();
    run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) values "
                       "(%1, 1, 100, 1, 40, 1), (%1, 2, 200, 2, 8, 1)")
            .arg(id));
    run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto) values (%1, 56, 56, 1)").arg(id));
    return id;
}

bool emitir(int id)
{
    return EmitirNotaFiscal::emitirDireto(nullptr, id, Money::fromCents(5600), kPrt, true, QString(), false);
}
} // namespace

class TestCupomCancelamento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyRoad_data();
    void everyRoad();
    void lostCancellationAnswerIsPendingAndSettles();
    void refusedPastTheTimeLimit();
    void withoutSatHereAStandingCouponStays();
    void couponOfAnotherWorkstation();
    void listsShowTheUnsettledCoupon();
    void refusalTellsTheTrueReason_data();
    void refusalTellsTheTrueReason();
    void checkOrderWaitsForTheOperator_data();
    void checkOrderWaitsForTheOperator();
    void whatTheCancellationFound_data();
    void whatTheCancellationFound();
    void ifoodHearsOnlyAfterTheDevice_data();
    void ifoodHearsOnlyAfterTheDevice();

private:
    // Cancels the order through the road; the confirmations are answered yes.
    void cancelarPor(const QString &estrada, int id);

    TestDatabase m_db;
    QTemporaryDir m_tmp;
    FakeHttpServer m_ifood;
    SatEmulator m_sat;
};

void TestCupomCancelamento::initTestCase()
{
    QVERIFY(FiscalStation::setUp(m_db, m_tmp, m_sat, kHost, kCodigo));
    QVERIFY(m_ifood.listen());
    m_ifood.setDefaultReply(TestHelpers::json("{}"));
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), m_ifood.baseUrl());
    InstallSettings::setValue(QStringLiteral("ifood/posBase"), m_ifood.baseUrl());
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 2000);
    QVERIFY(m_db.exec(SatEmulator::lojaDeTeste()));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, email, ativo) values (1, 'admin', 'Ana Admin', 1, '', 1);\n"
        "insert into cliente (id_cliente, nome) values (1, 'Bia Souza');\n"
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values (1, 1, 'RUA AUGUSTA', '10', 'CENTRO');\n"
        // The shop's printer (4) is the one of the board's "Saiu para
        // Entrega", the sales screen's order list and the online list.
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (5, 'pdv1', 4), (7, 'pdv1', 4),"
        " (10, 'pdv1', 4)")));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo));
}

void TestCupomCancelamento::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("transferencia"), QStringLiteral("parcelamento"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("fila_impressao")}));
    QVERIFY(FiscalStation::deviceReady(m_sat, 5));
    // The sales screen reads the folder from its tag.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::DirCupom, dir_cupom));
    Clock::set(kNow);
    FiscalStation::satGlobals(kHost);
    user_id = kAdmin;
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
    user_nome = QStringLiteral("Ana Admin");
    cozinha = QStringLiteral("0");
    tipoloja = 0;
    config = 0;
    NumVias = 0;
    ifood_hostname = kHost;
    ifoodVersao = QStringLiteral("4");
    iFood_token = QStringLiteral("tok");
    ifoodTokenValid = kNow.addSecs(3600);
    ifoodRfTokenValid = kNow.addDays(3);
    ifood_expira = 10000;
    ifood_ativo = true;
    Moxaro_ID = 0;
}

void TestCupomCancelamento::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 10000);
    satBusy = false;
    Clock::set(QDateTime());
}

void TestCupomCancelamento::cancelarPor(const QString &estrada, int id)
{
    if (estrada == QLatin1String("detalhe")) {
        QSqlQueryModel lista;
        QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString::number(id), 0xffff, 0, kT + 3600,
                                         &lista, false));
        QCOMPARE(lista.rowCount(), 1);
        ShowOrder detalhe;
        detalhe.setValues(nullptr, lista.index(0, 0), &lista, kPrt, kPrt, nullptr);
        child<QPushButton>(&detalhe, "pushButton_cancelar")->click();
    } else if (estrada == QLatin1String("quadro")) {
        Pedidos quadro(nullptr);
        // The refusal is told by the fiscal side; the board adds nothing.
        if (!quadro.cancelarPedido(id, kAdmin, QStringLiteral("admin")))
            QVERIFY(quadro.cancelamentoAvisado);
    } else if (estrada == QLatin1String("vendas")) {
        Venda v(nullptr);
        QVERIFY(QMetaObject::invokeMethod(&v, "on_pushButton_buscapedido_clicked"));
        auto *view = child<QTableView>(&v, "tableView_buscapedido");
        QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toInt() == id)
                view->selectionModel()->select(m->index(r, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(view->selectionModel()->selectedIndexes().size(), 1);
        const bool cancelado = v.CancelarPedido();
        QCOMPARE(cancelado, status(id) == Status::Cancelado);
    } else if (estrada == QLatin1String("online")) {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        auto *view = child<QTableView>(&d, "tableView_incoming");
        QAbstractItemModel *m = view->model();
        bool achou = false;
        for (int r = 0; r < m->rowCount() && !achou; ++r) {
            if (m->index(r, 0).data().toInt() != id)
                continue;
            const QModelIndex cell = m->index(r, 0);
            view->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
            QMetaObject::invokeMethod(&d, "on_tableView_incoming_clicked", Q_ARG(QModelIndex, cell));
            achou = true;
        }
        QVERIFY(achou);
        child<QPushButton>(&d, "pushButton_rejeitar")->click();
    } else {
        QFAIL("estrada desconhecida");
    }
}

void TestCupomCancelamento::everyRoad_data()
{
    QTest::addColumn<QString>("estrada");
    QTest::addColumn<QString>("cenario");
    // aceito: the device cancels the coupon; recusado: it is not the
    // device's last sale any more (07002); pendente: the order's coupon
    // answer was lost and the device still does not say; pendente-emitido:
    // lost, and the device says it emitted it.
    for (const char *estrada : {"detalhe", "quadro", "vendas", "online"})
        for (const char *cenario : {"aceito", "recusado", "pendente", "pendente-emitido"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(estrada), QLatin1String(cenario))))
                << QString::fromLatin1(estrada) << QString::fromLatin1(cenario);
}

void TestCupomCancelamento::everyRoad()
{
    QFETCH(QString, estrada);
    QFETCH(QString, cenario);
    // The board cancels finished orders; the online list shows an accepted
    // order that iFood cancelled afterwards.
    const int inicial = estrada == QLatin1String("quadro") ? int(Status::Finalizado)
        : estrada == QLatin1String("online")               ? int(Status::CancIfood)
                                                           : int(Status::Pronto);
    // The coupon is emitted while the order is a sale (an online order once
    // accepted); iFood cancels it afterwards, as its polling records it.
    const int id = estrada == QLatin1String("online")
        ? novoPedido(Status::Entrada, QStringLiteral("IFOOD"), QStringLiteral("if-9"))
        : novoPedido(inicial);
    QVERIFY(id > 0);
    MessageRecorder rec;
    const bool pendente = cenario.startsWith(QLatin1String("pendente"));
    if (pendente) {
        qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
        qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    }
    emitir(id);
    if (estrada == QLatin1String("online"))
        run(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(inicial).arg(id));
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    if (cenario == QLatin1String("pendente-emitido"))
        qunsetenv("SAT_EMULADOR_CONSULTA");
    if (cenario == QLatin1String("recusado"))
        // Another sale comes after it: the device cancels only its last one.
        QVERIFY(emitir(novoPedido(Status::Pronto)));
    const int cuponsAntes = count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id));
    QCOMPARE(cuponsAntes, pendente ? 0 : 1);
    QFile::remove(m_sat.logFile());
    rec.clear();

    cancelarPor(estrada, id);

    const QStringList chamadas = m_sat.functions();
    const bool cancelado = cenario == QLatin1String("aceito") || cenario == QLatin1String("pendente-emitido");
    if (cancelado) {
        QCOMPARE(status(id), int(Status::Cancelado));
        QCOMPARE(pagamentos(id), 0);
        // The coupon first, at the device; its cancellation stored, recorded and queued.
        QCOMPARE(chamadas.count(QStringLiteral("CancelarUltimaVenda")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(id)), 0);
        const QString cancelamento =
            scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1 order by id_satvenda desc").arg(id))
                .toString();
        QVERIFY(QFile::exists(SatEmulator::arquivoCupom(cancelamento)));
        QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=2").arg(id)), 1);
        QCOMPARE(m_sat.issued().last().section(QLatin1Char('|'), 0, 1),
                 QStringLiteral("cancelamento|") + cancelamento);
        if (cenario == QLatin1String("pendente-emitido")) {
            // The pending coupon was asked about first: the device held it.
            QCOMPARE(chamadas.first(), QStringLiteral("ConsultarNumeroSessao"));
            QCOMPARE(chamadas.count(QStringLiteral("EnviarDadosVenda")), 0);
            // Recorded as it would have been, extract and all.
            QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=1").arg(id)),
                     1);
        }
        if (estrada == QLatin1String("detalhe"))
            QVERIFY(rec.sawText(QStringLiteral("Pedido cancelado!")));
    } else {
        QCOMPARE(status(id), inicial);
        QCOMPARE(pagamentos(id), 1);
        QVERIFY(!rec.sawText(QStringLiteral("Pedido cancelado!")));
        if (cenario == QLatin1String("recusado")) {
            QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(id)), 1);
            QVERIFY2(rec.sawText(QStringLiteral("O SAT só cancela a última venda que emitiu")),
                     qPrintable(rec.texts().join(QLatin1Char('\n'))));
            QVERIFY(rec.sawText(QStringLiteral("O cupom fiscal continua válido")));
        } else {
            // Still unknown: nothing sent to cancel, nothing sent to emit.
            QCOMPARE(chamadas.count(QStringLiteral("CancelarUltimaVenda")), 0);
            QCOMPARE(chamadas.count(QStringLiteral("EnviarDadosVenda")), 0);
            QVERIFY2(rec.sawText(QStringLiteral("Cupom pendente")), qPrintable(rec.texts().join(QLatin1Char('\n'))));
            QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado=0").arg(id)),
                     1);
        }
    }
    // Never two valid coupons for the sale.
    int validos = 0;
    for (const QString &l : m_sat.issued())
        validos += l.startsWith(QLatin1String("venda|")) ? 1 : -int(l.startsWith(QLatin1String("cancelamento|")));
    QVERIFY(validos <= (cenario == QLatin1String("recusado") ? 2 : 1));
}

void TestCupomCancelamento::lostCancellationAnswerIsPendingAndSettles()
{
    const int id = novoPedido(Status::Pronto);
    QVERIFY(emitir(id));
    const QString venda = scalar("select nomearquivo from sat_venda").toString();
    // The device cancels the coupon, and its answer and the query's are lost.
    qputenv("SAT_EMULADOR_CANCELAMENTO", "perdida");
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    MessageRecorder rec;
    cancelarPor(QStringLiteral("detalhe"), id);
    QCOMPARE(status(id), int(Status::Pronto));
    QVERIFY2(rec.sawText(QStringLiteral("Cancelamento pendente")), qPrintable(rec.texts().join(QLatin1Char('\n'))));
    QVERIFY(!rec.sawText(QStringLiteral("Pedido cancelado!")));
    QCOMPARE(m_sat.issued().last().section(QLatin1Char('|'), 0, 0), QStringLiteral("cancelamento"));
    // The order shows it: the coupon is not known to stand or to be gone.
    QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and tipo=1 and estado=0").arg(id)),
             1);
    QString situacao;
    QVERIFY(QueryUtility::SituacaoCupomSAT(id, &situacao));
    QCOMPARE(situacao, QStringLiteral("CANCELAMENTO PENDENTE"));

    // Cancelling again while the device still does not say changes nothing.
    rec.clear();
    QFile::remove(m_sat.logFile());
    cancelarPor(QStringLiteral("detalhe"), id);
    QCOMPARE(status(id), int(Status::Pronto));
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("ConsultarNumeroSessao")});

    // The device answers again: the settling by itself records the
    // cancellation it made, with its CF-e, and queues its extract.
    qunsetenv("SAT_EMULADOR_CONSULTA");
    qunsetenv("SAT_EMULADOR_CANCELAMENTO");
    Clock::set(kNow.addSecs(3600));
    rec.clear();
    QFile::remove(m_sat.logFile());
    LiquidacaoSat liquidacao(nullptr);
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    liquidacao.rodada();
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 10000);
    QCOMPARE(m_sat.functions(), QStringList{QStringLiteral("ConsultarNumeroSessao")});
    QVERIFY(rec.sawText(QStringLiteral("O SAT confirmou o cancelamento do cupom fiscal do pedido %1").arg(id)));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(id)), 0);
    const QString cancelamento = scalar("select nomearquivo from sat_venda order by id_satvenda desc").toString();
    QCOMPARE(m_sat.issued().last().section(QLatin1Char('|'), 1, 1), cancelamento);
    QDomDocument doc;
    QVERIFY(SatEmulator::lerCupom(cancelamento, &doc));
    QCOMPARE(doc.documentElement().firstChildElement(QStringLiteral("infCFe")).attribute(QStringLiteral("chCanc")),
             venda);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=2").arg(id)), 1);
    QVERIFY(QueryUtility::SituacaoCupomSAT(id, &situacao));
    QVERIFY(situacao.isEmpty());

    // The order is then cancelled with no further call to cancel.
    rec.clear();
    QFile::remove(m_sat.logFile());
    cancelarPor(QStringLiteral("detalhe"), id);
    QCOMPARE(status(id), int(Status::Cancelado));
    QVERIFY(!m_sat.functions().contains(QStringLiteral("CancelarUltimaVenda")));
    QCOMPARE(m_sat.issued().size(), 2);
}

void TestCupomCancelamento::refusedPastTheTimeLimit()
{
    const int id = novoPedido(Status::Pronto);
    QVERIFY(emitir(id));
    // The device keeps its 30 minutes; the program sees them go by.
    qputenv("SAT_EMULADOR_PRAZO_S", "0");
    Clock::set(kNow.addSecs(31 * 60));
    MessageRecorder rec;
    cancelarPor(QStringLiteral("detalhe"), id);
    QCOMPARE(status(id), int(Status::Pronto));
    QCOMPARE(pagamentos(id), 1);
    const QString texto = rec.texts().join(QLatin1Char('\n'));
    QVERIFY2(texto.contains(QStringLiteral("07010")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("O SAT só cancela um cupom até 30 minutos depois de emiti-lo")));
    QVERIFY(texto.contains(QStringLiteral("O cupom fiscal continua válido, e o pedido continua como estava.")));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(id)), 1);
    // The refused call is settled: nothing is left to ask about.
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 0);
}

void TestCupomCancelamento::withoutSatHereAStandingCouponStays()
{
    const int comCupom = novoPedido(Status::Pronto);
    QVERIFY(emitir(comCupom));
    const int semCupom = novoPedido(Status::Pronto);
    libsat = 0;
    MessageRecorder rec;
    cancelarPor(QStringLiteral("vendas"), comCupom);
    QCOMPARE(status(comCupom), int(Status::Pronto));
    QVERIFY(rec.sawText(QStringLiteral("O pedido %1 tem cupom fiscal emitido, e o SAT não está ligado nesta estação")
                            .arg(comCupom)));
    // An order without a coupon is cancelled as before.
    rec.clear();
    cancelarPor(QStringLiteral("vendas"), semCupom);
    QCOMPARE(status(semCupom), int(Status::Cancelado));
    QVERIFY(!rec.sawText(QStringLiteral("cupom fiscal")));
}

void TestCupomCancelamento::couponOfAnotherWorkstation()
{
    const int id = novoPedido(Status::Pronto);
    QVERIFY(emitir(id));
    run("update sat_tentativa set hostname='pdv2'");
    MessageRecorder rec;
    QFile::remove(m_sat.logFile());
    cancelarPor(QStringLiteral("detalhe"), id);
    QCOMPARE(status(id), int(Status::Pronto));
    QVERIFY(rec.sawText(QStringLiteral("foi emitido pelo SAT da estação pdv2")));
    QVERIFY(!m_sat.functions().contains(QStringLiteral("CancelarUltimaVenda")));
}

void TestCupomCancelamento::listsShowTheUnsettledCoupon()
{
    qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    const int id = novoPedido(Status::Pronto);
    MessageRecorder rec;
    emitir(id);
    // The sales screen's order list has a column for it.
    {
        Venda v(nullptr);
        QVERIFY(QMetaObject::invokeMethod(&v, "on_pushButton_buscapedido_clicked"));
        auto *view = child<QTableView>(&v, "tableView_buscapedido");
        const QModelIndex linha = TestHelpers::rowWith(view, 0, QString::number(id));
        QVERIFY(linha.isValid());
        QVERIFY(!view->isColumnHidden(32));
        QCOMPARE(view->model()->headerData(32, Qt::Horizontal).toString(), QStringLiteral("Cupom\nFiscal"));
        QCOMPARE(view->model()->index(linha.row(), 32).data().toString(), QStringLiteral("PENDENTE"));
    }
    // The order detail says it first.
    {
        QSqlQueryModel lista;
        QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString::number(id), 0xffff, 0, kT + 3600,
                                         &lista, false));
        ShowOrder detalhe;
        detalhe.setValues(nullptr, lista.index(0, 0), &lista, kPrt, kPrt, nullptr);
        QCOMPARE(child<QLabel>(&detalhe, "label_cupom")->text(), QStringLiteral("Cupom fiscal: PENDENTE"));
    }
    // Settled, the lists say nothing more.
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    qunsetenv("SAT_EMULADOR_CONSULTA");
    Clock::set(kNow.addSecs(600));
    LiquidacaoSat liquidacao(nullptr);
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    liquidacao.rodada();
    QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 10000);
    QSqlQueryModel lista;
    QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString::number(id), 0xffff, 0, kT + 3600,
                                     &lista, false));
    QCOMPARE(lista.index(0, 32).data().toString(), QString());
    ShowOrder detalhe;
    detalhe.setValues(nullptr, lista.index(0, 0), &lista, kPrt, kPrt, nullptr);
    QVERIFY(child<QLabel>(&detalhe, "label_cupom")->isHidden());
}

void TestCupomCancelamento::refusalTellsTheTrueReason_data()
{
    QTest::addColumn<QString>("cenario");
    QTest::addColumn<QString>("codigo");  // the code and its description, as told
    QTest::addColumn<bool>("idade");      // told it is past the 30 minutes
    QTest::addColumn<bool>("ultima");     // told it is not the device's last sale
    // The coupon is the device's last sale, 40 minutes old; the device says
    // so with one code or another.
    QTest::newRow("última, 40 min, 07002") << "prazo:7002" << "07002-Cupom inválido" << true << false;
    QTest::newRow("última, 40 min, 07007") << "prazo:7007" << "07007-Erro de validação do conteúdo" << true << false;
    QTest::newRow("última, 40 min, 07010") << "prazo:7010" << "07010-Erro de validação do conteúdo" << true << false;
    // 40 minutes after the call, though recorded 20 minutes after it (its
    // answer was lost and the settling found it).
    QTest::newRow("registrada depois, 40 min") << "tarde:7007" << "07007-Erro de validação do conteúdo" << true
                                               << false;
    // Five minutes old, and another sale came after it.
    QTest::newRow("outra venda depois") << "outra" << "07002-Cupom inválido" << false << true;
    // Five minutes old, the device blocked.
    QTest::newRow("bloqueado pela SEFAZ") << "codigo:7004" << "07004-SAT bloqueado pela SEFAZ" << false << false;
}

void TestCupomCancelamento::refusalTellsTheTrueReason()
{
    QFETCH(QString, cenario);
    QFETCH(QString, codigo);
    QFETCH(bool, idade);
    QFETCH(bool, ultima);
    const int id = novoPedido(Status::Pronto);
    MessageRecorder rec;
    if (cenario.startsWith(QLatin1String("tarde"))) {
        qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
        qputenv("SAT_EMULADOR_CONSULTA", "nulo");
        emitir(id);
        qunsetenv("SAT_EMULADOR_RESPOSTA");
        qunsetenv("SAT_EMULADOR_CONSULTA");
        Clock::set(kNow.addSecs(20 * 60));
        LiquidacaoSat liquidacao(nullptr);
        QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
        liquidacao.rodada();
        QTRY_VERIFY_WITH_TIMEOUT(fim.count() > 0, 10000);
    } else {
        QVERIFY(emitir(id));
    }
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 1);
    if (cenario == QLatin1String("outra"))
        QVERIFY(emitir(novoPedido(Status::Pronto)));
    const QString prazo = cenario.section(QLatin1Char(':'), 1);
    if (cenario.startsWith(QLatin1String("prazo")) || cenario.startsWith(QLatin1String("tarde"))) {
        // The device counts its 30 minutes by its own clock.
        qputenv("SAT_EMULADOR_PRAZO_S", "0");
        qputenv("SAT_EMULADOR_PRAZO_CODIGO", prazo.toLatin1());
        Clock::set(kNow.addSecs(40 * 60));
    } else {
        if (cenario.startsWith(QLatin1String("codigo")))
            qputenv("SAT_EMULADOR_CANCELAMENTO", prazo.toLatin1());
        Clock::set(kNow.addSecs(5 * 60));
    }
    rec.clear();
    cancelarPor(QStringLiteral("detalhe"), id);

    QCOMPARE(status(id), int(Status::Pronto));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(id)), 1);
    const QString texto = rec.texts().join(QLatin1Char('\n'));
    QVERIFY2(texto.contains(QStringLiteral("O SAT recusou o cancelamento do cupom fiscal do pedido %1:\n%2\n")
                                .arg(id)
                                .arg(codigo)),
             qPrintable(texto));
    QCOMPARE(texto.contains(QStringLiteral("O SAT só cancela um cupom até 30 minutos depois de emiti-lo, e este foi "
                                           "emitido em 10/03/2026 15:00.")),
             idade);
    QCOMPARE(texto.contains(QStringLiteral("O SAT só cancela a última venda que emitiu")), ultima);
    // 07007 is not a blocked device.
    QVERIFY(!texto.contains(QStringLiteral("bloqueado")) || codigo.contains(QStringLiteral("bloqueado")));
    QVERIFY(texto.contains(QStringLiteral("O cupom fiscal continua válido, e o pedido continua como estava.")));
}

void TestCupomCancelamento::checkOrderWaitsForTheOperator_data()
{
    QTest::addColumn<QString>("estrada");
    QTest::addColumn<bool>("emitido");
    // emitido: the device had emitted the coupon of the forgotten session,
    // and the operator records it; otherwise they find none.
    for (const char *estrada : {"detalhe", "quadro", "vendas", "online"})
        for (bool emitido : {true, false})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(estrada),
                                                                 emitido ? QStringLiteral("cupom encontrado")
                                                                         : QStringLiteral("sem cupom"))))
                << QString::fromLatin1(estrada) << emitido;
}

void TestCupomCancelamento::checkOrderWaitsForTheOperator()
{
    QFETCH(QString, estrada);
    QFETCH(bool, emitido);
    const int inicial = estrada == QLatin1String("quadro") ? int(Status::Finalizado)
        : estrada == QLatin1String("online")               ? int(Status::CancIfood)
                                                           : int(Status::Pronto);
    const int id = estrada == QLatin1String("online")
        ? novoPedido(Status::Entrada, QStringLiteral("IFOOD"), QStringLiteral("if-9"))
        : novoPedido(inicial);
    MessageRecorder rec;
    if (emitido) {
        // The device emitted the coupon and its file reached the coupon
        // folder; its record did not.
        QVERIFY(emitir(id));
        run(QStringLiteral("delete from sat_venda where pedido=%1").arg(id));
    } else {
        qputenv("SAT_EMULADOR_RESPOSTA", "nulo");
        qputenv("SAT_EMULADOR_CONSULTA", "nulo");
        emitir(id);
        qunsetenv("SAT_EMULADOR_RESPOSTA");
        qunsetenv("SAT_EMULADOR_CONSULTA");
    }
    run(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(inicial).arg(id));
    // The device no longer knows the session.
    run(QStringLiteral("update sat_tentativa set estado=3, nomearquivo='' where pedido=%1").arg(id));
    QFile::remove(m_sat.logFile());
    rec.clear();

    cancelarPor(estrada, id);
    QCOMPARE(status(id), inicial);
    QCOMPARE(pagamentos(id), 1);
    // Nothing asked of the device, nothing for the operator to answer by
    // mistake: only what to do.
    QVERIFY(m_sat.functions().isEmpty());
    QVERIFY2(rec.sawText(QStringLiteral("O pedido %1 não foi cancelado: o pedido está marcado \"VERIFICAR NO SAT\"")
                             .arg(id)),
             qPrintable(rec.texts().join(QLatin1Char('\n'))));
    QVERIFY(!rec.sawText(QStringLiteral("Pedido cancelado!")));
    QVERIFY(!rec.sawText(QStringLiteral("Não há cupom desta venda no SAT")));

    // The operator says what the device holds (the order detail's answer).
    const QString chave = emitido ? m_sat.issued().value(0).section(QLatin1Char('|'), 1, 1) : QString();
    if (emitido)
        QCOMPARE(QueryUtility::RegistrarCupomVerificadoSAT(id, 0, chave, QString()),
                 QueryUtility::RegistroVerificado::Gravado);
    else
        QCOMPARE(QueryUtility::ConfirmarVerificacaoSAT(id, 0), 1);
    QFile::remove(m_sat.logFile());
    rec.clear();
    cancelarPor(estrada, id);
    QCOMPARE(status(id), int(Status::Cancelado));
    QCOMPARE(pagamentos(id), 0);
    if (emitido) {
        // The coupon found is cancelled at the device first.
        const QStringList chamadas = m_sat.calls();
        QCOMPARE(m_sat.functions().count(QStringLiteral("CancelarUltimaVenda")), 1);
        for (const QString &c : chamadas)
            if (c.startsWith(QLatin1String("CancelarUltimaVenda|")))
                QCOMPARE(c.section(QLatin1Char('|'), 4, 4), chave);
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 2);
        QCOMPARE(m_sat.issued().last().section(QLatin1Char('|'), 0, 0), QStringLiteral("cancelamento"));
    } else {
        QVERIFY(m_sat.functions().isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 0);
    }
}

void TestCupomCancelamento::whatTheCancellationFound_data()
{
    QTest::addColumn<QString>("cupom");
    QTest::addColumn<bool>("gravou");       // the screen's own cancellation in the books
    QTest::addColumn<bool>("cancelado");
    QTest::addColumn<bool>("chamouBanco");
    QTest::addColumn<QStringList>("chamadas");
    // emitido: a standing coupon, cancelled at the device; nunca: a call
    // the device never processed (no coupon); nunca-ifood: the same, the
    // order cancelled by iFood meanwhile; verificar: a session the device
    // forgot; nada: no coupon and nothing pending.
    const QStringList cancela{QStringLiteral("CancelarUltimaVenda")};
    const QStringList consulta{QStringLiteral("ConsultarNumeroSessao")};
    QTest::newRow("emitido, gravado") << "emitido" << true << true << true << cancela;
    QTest::newRow("emitido, não gravado") << "emitido" << false << false << true << cancela;
    QTest::newRow("nunca processado, gravado") << "nunca" << true << true << true << consulta;
    QTest::newRow("nunca processado, não gravado") << "nunca" << false << false << true << consulta;
    QTest::newRow("nunca processado, cancelado pelo iFood") << "nunca-ifood" << true << true << true << consulta;
    QTest::newRow("verificar no SAT") << "verificar" << true << false << false << QStringList();
    QTest::newRow("sem cupom") << "nada" << true << true << true << QStringList();
}

void TestCupomCancelamento::whatTheCancellationFound()
{
    QFETCH(QString, cupom);
    QFETCH(bool, gravou);
    QFETCH(bool, cancelado);
    QFETCH(bool, chamouBanco);
    QFETCH(QStringList, chamadas);
    const int id = novoPedido(Status::Pronto);
    MessageRecorder rec;
    if (cupom == QLatin1String("emitido")) {
        QVERIFY(emitir(id));
    } else if (cupom != QLatin1String("nada")) {
        qputenv("SAT_EMULADOR_RESPOSTA", "nulo");
        qputenv("SAT_EMULADOR_CONSULTA", "nulo");
        emitir(id);
        qunsetenv("SAT_EMULADOR_RESPOSTA");
        qunsetenv("SAT_EMULADOR_CONSULTA");
        if (cupom == QLatin1String("verificar"))
            run(QStringLiteral("update sat_tentativa set estado=3 where pedido=%1").arg(id));
        if (cupom == QLatin1String("nunca-ifood"))
            run(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(int(Status::CancIfood)).arg(id));
    }
    QFile::remove(m_sat.logFile());
    rec.clear();
    int vezes = 0;
    const bool resultado = CancelamentoPedido::cancelar(nullptr, nullptr, id, kPrt, [&] {
        ++vezes;
        return gravou;
    });
    QCOMPARE(resultado, cancelado);
    QCOMPARE(vezes, chamouBanco ? 1 : 0);
    QCOMPARE(m_sat.functions(), chamadas);
    // Told that the coupon is gone while the order stays only when the
    // device did cancel it.
    const bool cupomCancelado = cupom == QLatin1String("emitido");
    QCOMPARE(rec.sawText(QStringLiteral("O cupom fiscal do pedido %1 foi cancelado no SAT, mas o pedido não foi "
                                        "cancelado.")
                             .arg(id)),
             cupomCancelado && !gravou);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), cupomCancelado ? 2 : 0);
    QCOMPARE(rec.sawText(QStringLiteral("VERIFICAR NO SAT")), cupom == QLatin1String("verificar"));
    // Nothing of the order is left to ask the device about, but a forgotten
    // session, which waits for the operator.
    QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado in (0, 3)").arg(id)),
             cupom == QLatin1String("verificar") ? 1 : 0);
}

void TestCupomCancelamento::ifoodHearsOnlyAfterTheDevice_data()
{
    QTest::addColumn<QString>("estrada");
    QTest::addColumn<QString>("aparelho");
    // rejeitar: the online list rejects an order still waiting there (it
    // holds a coupon from before); cliente: the online list accepts the
    // customer's cancellation; detalhe: the order detail's F4 of an iFood
    // order. The device cancels, refuses, or its answer is lost.
    for (const char *estrada : {"rejeitar", "cliente", "detalhe"})
        for (const char *aparelho : {"cancela", "recusa", "sem-resposta"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(estrada), QLatin1String(aparelho))))
                << QString::fromLatin1(estrada) << QString::fromLatin1(aparelho);
}

void TestCupomCancelamento::ifoodHearsOnlyAfterTheDevice()
{
    QFETCH(QString, estrada);
    QFETCH(QString, aparelho);
    const int id = novoPedido(Status::Entrada, QStringLiteral("IFOOD"), QStringLiteral("if-9"));
    QVERIFY(emitir(id));
    const int inicial = estrada == QLatin1String("rejeitar") ? int(Status::Integracao)
        : estrada == QLatin1String("cliente")                ? int(Status::CancReq)
                                                             : int(Status::Entrada);
    run(QStringLiteral("update pedido set status=%1, oldstatus=1 where id_pedido=%2").arg(inicial).arg(id));
    // The older API answers the customer's cancellation; the merchant API
    // has nothing to send for it.
    ifoodVersao = estrada == QLatin1String("cliente") ? QStringLiteral("3") : QStringLiteral("4");
    if (aparelho == QLatin1String("recusa")) {
        qputenv("SAT_EMULADOR_CANCELAMENTO", "7002");
    } else if (aparelho == QLatin1String("sem-resposta")) {
        qputenv("SAT_EMULADOR_CANCELAMENTO", "perdida");
        qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    }
    // What the device had done when iFood heard of the cancellation.
    QList<bool> aparelhoAntes;
    m_ifood.clearRequests();
    m_ifood.setHandler([&](const FakeHttpServer::Request &r) {
        if (r.path.contains("ancel"))
            aparelhoAntes << m_sat.functions().contains(QStringLiteral("CancelarUltimaVenda"));
        return FakeHttpServer::Reply{0, {}, {}, false, false, {}};
    });
    MessageRecorder rec;
    QFile::remove(m_sat.logFile());

    if (estrada == QLatin1String("detalhe")) {
        cancelarPor(estrada, id);
    } else {
        PedidoOnline d;
        d.SetValue(nullptr, 0);
        auto *view = child<QTableView>(&d, "tableView_incoming");
        const QModelIndex cell = TestHelpers::rowWith(view, 0, QString::number(id));
        QVERIFY(cell.isValid());
        view->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
        QMetaObject::invokeMethod(&d, "on_tableView_incoming_clicked", Q_ARG(QModelIndex, cell));
        if (estrada == QLatin1String("rejeitar")) {
            auto *combo = child<QComboBox>(&d, "comboBox_motivoCancel");
            combo->setCurrentIndex(combo->findData(509));
            QMetaObject::invokeMethod(&d, "on_comboBox_motivoCancel_activated", Q_ARG(int, combo->currentIndex()));
        }
        child<QPushButton>(&d, "pushButton_rejeitar")->click();
    }
    m_ifood.setHandler({});

    const bool cancela = aparelho == QLatin1String("cancela");
    QCOMPARE(m_sat.functions().count(QStringLiteral("CancelarUltimaVenda")), 1);
    QCOMPARE(aparelhoAntes, cancela ? QList<bool>{true} : QList<bool>());
    QCOMPARE(status(id), cancela ? int(Status::Cancelado) : inicial);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(id)),
             cancela ? 0 : 1);
    if (!cancela)
        QVERIFY2(rec.sawText(aparelho == QLatin1String("recusa")
                                 ? QStringLiteral("O SAT recusou o cancelamento do cupom fiscal do pedido %1").arg(id)
                                 : QStringLiteral("Cancelamento pendente")),
                 qPrintable(rec.texts().join(QLatin1Char('\n'))));
    if (cancela) {
        const QString caminho = estrada == QLatin1String("rejeitar")
            ? QStringLiteral("/order/v1.0/orders/if-9/requestCancellation")
            : estrada == QLatin1String("cliente") ? QStringLiteral("/v2.0/orders/if-9/statuses/consumerCancellationAccepted")
                                                  : QStringLiteral("/order/v1.0/orders/if-9/requestCancellation");
        QCOMPARE(m_ifood.requestsTo(caminho).size(), 1);
    }
}

QTEST_MAIN(TestCupomCancelamento)
#include "tst_cupomcancelamento.moc"
