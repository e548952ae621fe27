// The coupon where the program's screens meet it, against the SAT emulator:
// the main dialog loads the library at start and installs the coupon screens,
// a counter sale finished on the payment dialog gets its coupon once it is
// committed (a coupon refused before the device is asked undoes the sale, a
// device refusal leaves the sale recorded, a commit the server refuses never
// reaches the device), a lost answer on the counter sale and on the table
// closing leaves one coupon after any number of tries, session numbers never
// repeat, the order detail's F3 opens the coupon dialog that cancels it, and
// the fiscal buttons of the main dialog and of the sales screen's panel.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satconfig.h"
#include "fiscal/satlibrary.h"
#include "orders/showorder.h"
#include "sales/venda.h"
#include "shell/principal.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/salesscreen.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("caixa01");
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));
const qint64 kT = kNow.toSecsSinceEpoch();
constexpr int kUser = 7;
const QString kCodigo = QStringLiteral("87654321");

bool addCart(int idCardapio, float qde, float preco, qint64 hora, int chave)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                             " preco, hostname, vendafrac, chave_item) values (:u, 0, 0, :c, :q, '', :h, :p, :host,"
                             " 1, :k)"));
    q.bindValue(QStringLiteral(":u"), kUser);
    q.bindValue(QStringLiteral(":c"), idCardapio);
    q.bindValue(QStringLiteral(":q"), qde);
    q.bindValue(QStringLiteral(":h"), hora);
    q.bindValue(QStringLiteral(":p"), preco);
    q.bindValue(QStringLiteral(":host"), kHost);
    q.bindValue(QStringLiteral(":k"), chave);
    return q.exec();
}

using SalesScreen::payByCheque;
using SalesScreen::press;
using SalesScreen::showCart;

// The server drops the connection, with the sale's open transaction, at the
// first print job the sale writes after its coupon (the coupon's extract;
// the cash drawer's pulse comes before the coupon), so the commit that
// follows fails.
struct KillOnPrintJob {
    KillOnPrintJob()
    {
        run(QStringLiteral("create trigger tst_kill before insert on fila_impressao for each row begin "
                           "if NEW.tipo <> 7 then kill connection_id(); end if; end"));
    }
    ~KillOnPrintJob()
    {
        // The connection the program uses is gone with the kill: a new one.
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        db.close();
        db.open();
        run(QStringLiteral("drop trigger if exists tst_kill"));
    }
};
// The sale's printer of this workstation, so that the sale writes its print
// jobs (the coupon's extract among them) after the coupon.
struct PrinterForTheSale {
    PrinterForTheSale()
    {
        run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) select 1, 'caixa01', "
                           "id_impressora from impressoras where nome_sistema='balcao1'"));
    }
    ~PrinterForTheSale() { run(QStringLiteral("delete from lugar_prt")); }
};
} // namespace

class TestCupomVenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpLoadsTheLibrary();
    void startUpWithoutLibraryWarns();
    void counterSaleGetsItsCoupon();
    void counterSaleOnDarumaIsPaidAsSold();
    void refusedCouponUndoesTheSale();
    void deviceRefusalKeepsTheSale();
    void printBoxFollowsTheLibrary();
    void orderDetailF3CancelsTheCoupon();
    void refusedCommitLeavesNoCoupon();
    void lostAnswerOnTheCounterSaleGivesOneCoupon();
    void pendingCouponSettledAfterARestart();
    void tableClosing_data();
    void tableClosing();
    void sessionsNeverRepeatAcrossARefusedSale();

    void mainDialogOpensTheSatSettings();
    void panelSatButtonAsksCashierForASupervisor();
    void panelSatButtonChecksTheItemsAfterwards();
    void panelCouponButtonWithoutSatSettings();
    void panelCouponButtonAnsweredNo();

private:
    void venda(Venda &v);

    TestDatabase m_db;
    QTemporaryDir m_dir;
    SatEmulator m_sat;
};

void TestCupomVenda::initTestCase()
{
    QVERIFY(FiscalStation::setUp(m_db, m_dir, m_sat, kHost, kCodigo,
                                 FiscalStation::Folder::CurrentWithConnectionFile));
    QVERIFY(m_db.exec(FiscalStation::shopRecord()));
    QVERIFY(m_db.exec(FiscalStation::oneItemMenu()));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values (2,1,'MUSSARELA','','1');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (2,2,1,'102',40,1,127,1,0,0,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (2,1,2);\n"
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, "
        " cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (2,0,0,18,-9999,7,0,0,7,0,0,'21069090','5102');\n"
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values"
        " ('balcao1','Balcao','caixa01','/dev/null',0)")));
    QVERIFY(m_db.exec(FiscalStation::paymentModes({{1, QStringLiteral("DINHEIRO"), 1, 0},
                                                    {2, QStringLiteral("CARTÃO"), 2, 0},
                                                    {3, QStringLiteral("CHEQUE"), 4, 2}})));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo, QStringLiteral("ASSINATURA")));
}

void TestCupomVenda::init()
{
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"),
                        QStringLiteral("formapagto"), QStringLiteral("fila_impressao"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("mesa"), QStringLiteral("fechamentocaixa"),
                        QStringLiteral("config")}));
    run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente) values (%1, %2, 100, 0)")
            .arg(kUser)
            .arg(kT));
    QVERIFY(FiscalStation::cashierDeviceReady(m_sat));
    Clock::set(kNow);
    FiscalStation::cashierGlobals(kHost, kUser, true);
}

void TestCupomVenda::cleanup()
{
    satBusy = false;
    Utility::setMessageAnswerer(nullptr);
}

void TestCupomVenda::venda(Venda &v)
{
    QVERIFY(addCart(1, 1, 30, kT, 1));
    QVERIFY(addCart(2, 2, 40, kT + 1, 2));
    showCart(v);
}

void TestCupomVenda::startUpLoadsTheLibrary()
{
    MessageRecorder messages;
    biblioteca().setFileName(QString());
    libsat = 0;
    user_tipo = Role::Admin;
    {
        Principal p;
        QCOMPARE(libsat, 2);
        QCOMPARE(biblioteca().fileName(), QDir(m_sat.pastaDoAparelho()).filePath(QStringLiteral("libsat.so")));
    }
    QVERIFY(!messages.sawText(QStringLiteral("A Biblioteca SAT não foi encontrada ")));

    // SAT switched off for the workstation: nothing is loaded.
    run(QStringLiteral("update sat_config set ativo=0"));
    biblioteca().setFileName(QString());
    {
        Principal p;
        QCOMPARE(libsat, 0);
        QVERIFY(biblioteca().fileName().isEmpty());
    }
}

void TestCupomVenda::startUpWithoutLibraryWarns()
{
    MessageRecorder messages;
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), m_dir.filePath(QStringLiteral("cupons")));
    user_tipo = Role::Admin;
    Principal p;
    QCOMPARE(libsat, 0);
    QVERIFY(messages.sawText(QStringLiteral("A Biblioteca SAT não foi encontrada ")));
}

void TestCupomVenda::counterSaleGetsItsCoupon()
{
    MessageRecorder messages;
    Venda v(nullptr);
    venda(v);
    payByCheque();
    press(v);
    QCOMPARE(count("select count(*) from pedido"), 1);
    const int pedido = scalar("select id_pedido from pedido").toInt();
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(pedido)), 1);
    const QString chave = scalar("select nomearquivo from sat_venda").toString();
    QVERIFY(EmitirNotaFiscal::idCupomValido(chave));
    const QByteArray cfe = SatEmulator::bytesCupom(chave);
    QVERIFY(!cfe.isEmpty());
    QVERIFY(cfe.contains("<vCFe>110.00</vCFe>"));
    QVERIFY(cfe.contains("<cMP>02</cMP>"));
    QCOMPARE(count("select count(*) from cart"), 0);
}

void TestCupomVenda::counterSaleOnDarumaIsPaidAsSold()
{
    // The same sale on a workstation with the Daruma framework: its coupon
    // is paid as the payment dialog recorded the sale.
    const QString pasta = m_dir.filePath(QStringLiteral("daruma"));
    QVERIFY(SatEmulator::folderWith(pasta, {QStringLiteral("libDarumaFramework.so")}));
    const QString emitidos = m_dir.filePath(QStringLiteral("daruma-emitidos.log"));
    QFile::remove(emitidos);
    qputenv("DARUMA_EMULADOR_EMITIDOS", QFile::encodeName(emitidos));
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), pasta);
    biblioteca().setFileName(QString());
    QVERIFY(Utility::LoadLibSat());
    QCOMPARE(libsat, 1);
    MessageRecorder messages;
    Venda v(nullptr);
    venda(v);
    payByCheque();
    press(v);
    qunsetenv("DARUMA_EMULADOR_EMITIDOS");
    QVERIFY2(!messages.titles().contains(QStringLiteral("Cupom Fiscal")), qPrintable(messages.texts().join('|')));
    QCOMPARE(count("select count(*) from pedido"), 1);
    const QStringList cupons = SatEmulator::fileLines(emitidos);
    QCOMPARE(cupons.size(), 1);
    QCOMPARE(cupons.first().section(QLatin1Char('|'), 1, 1), scalar("select nomearquivo from sat_venda").toString());
    // Total, change, and the one payment: the cheque of 110,00.
    QCOMPARE(cupons.first().section(QLatin1Char('|'), 2), QStringLiteral("110.00|0.00|Cheque=110.00"));
}

void TestCupomVenda::refusedCouponUndoesTheSale()
{
    // The device is busy with another coupon: nothing of the sale is kept.
    MessageRecorder messages;
    Venda v(nullptr);
    venda(v);
    satBusy = true;
    payByCheque();
    press(v);
    QVERIFY(messages.sawText(QStringLiteral("SAT Ocupado!")));
    QCOMPARE(count("select count(*) from pedido"), 0);
    QCOMPARE(count("select count(*) from pedido_detalhe"), 0);
    QCOMPARE(count("select count(*) from formapagto"), 0);
    QCOMPARE(count("select count(*) from sat_venda"), 0);
    QCOMPARE(count("select count(*) from cart"), 2);
}

void TestCupomVenda::deviceRefusalKeepsTheSale()
{
    MessageRecorder messages;
    qputenv("SAT_EMULADOR_RESPOSTA", "6004");
    Venda v(nullptr);
    venda(v);
    payByCheque();
    press(v);
    QVERIFY(messages.sawText(QStringLiteral("Erro na emissão de Cupom Fiscal!!!")));
    QCOMPARE(count("select count(*) from pedido"), 1);
    QCOMPARE(count("select count(*) from sat_venda"), 0);
    QCOMPARE(count("select count(*) from cart"), 0);
}

void TestCupomVenda::printBoxFollowsTheLibrary()
{
    MessageRecorder messages;
    {
        Venda v(nullptr);
        auto *box = v.findChild<QCheckBox *>(QStringLiteral("checkBox_imprimircupom"));
        QVERIFY(box->isEnabled());
        QVERIFY(box->isChecked());
        // A click clears the sale's print flag: the coupon is emitted, its
        // extract not queued.
        box->click();
        venda(v);
        payByCheque();
        press(v);
        QCOMPARE(count("select count(*) from sat_venda"), 1);
        QCOMPARE(count("select count(*) from fila_impressao where tipo=1"), 0);
    }
    libsat = 0;
    Venda semSat(nullptr);
    auto *box = semSat.findChild<QCheckBox *>(QStringLiteral("checkBox_imprimircupom"));
    QVERIFY(!box->isEnabled());
    QVERIFY(!box->isChecked());
}

void TestCupomVenda::orderDetailF3CancelsTheCoupon()
{
    MessageRecorder messages;
    {
        // The main dialog installs the coupon screens.
        user_tipo = Role::Admin;
        Principal p;
    }
    run(QStringLiteral("insert into pedido (id_pedido, status, total, pagamento, horario, limite, obsfinal, "
                       "dadosUser, cpf) values (801, 16, 30, 4, %1, 0, '', '', '')")
            .arg(kT - 600));
    run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) "
                       "values (801, 1, 100, 1, 30, 1)"));
    QVERIFY(SatEmulator::pagar(801, Pagto::Cheque));
    QVERIFY(EmitirNotaFiscal::emitirDireto(nullptr, 801, Money::fromCents(3000), QStringLiteral("balcao1:caixa01"),
                                           false, QString(), false));
    QCOMPARE(count("select count(*) from sat_venda where pedido=801"), 1);

    QSqlQueryModel lista;
    QVERIFY(QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QStringLiteral("801"), 0xffff, 0, kT + 3600,
                                     &lista, false));
    QCOMPARE(lista.rowCount(), 1);
    ShowOrder detalhe;
    detalhe.setValues(nullptr, lista.index(0, 0), &lista, QStringLiteral("balcao1:caixa01"),
                      QStringLiteral("balcao1:caixa01"), nullptr);
    auto *f3 = detalhe.findChild<QPushButton *>(QStringLiteral("pushButton_cupomFiscal"));
    QVERIFY(f3->isEnabled());
    messages.answerSim();
    bool visto = false;
    whenModal<EmitirNotaFiscal>([&visto](EmitirNotaFiscal *d) {
        visto = d->findChild<QLabel *>(QStringLiteral("label_status"))->text()
            == QStringLiteral("Status do Cupom: EMITIDO!");
        d->findChild<QPushButton *>(QStringLiteral("pushButton_cancelar"))->click();
    });
    f3->click();
    QVERIFY(visto);
    QVERIFY(messages.sawText(QStringLiteral("Confirma cancelamento de Cupom Fiscal?")));
    QCOMPARE(count("select count(*) from sat_venda where pedido=801"), 2);
    QCOMPARE(count("select count(*) from sat_venda where pedido=801 and status=1"), 0);
    QCOMPARE(count("select count(*) from fila_impressao where pedido=801 and tipo=2"), 1);
}

void TestCupomVenda::refusedCommitLeavesNoCoupon()
{
    MessageRecorder messages;
    PrinterForTheSale printer;
    Venda v(nullptr);
    venda(v);
    {
        KillOnPrintJob kill;
        payByCheque();
        press(v);
    }
    // The coupon follows the commit: a refused commit never reached the
    // device, so no coupon is left without its sale.
    QVERIFY(m_sat.calls().filter(QStringLiteral("EnviarDadosVenda|")).isEmpty());
    // The link was lost under the sale: no second try on it, and the
    // operator is told that nothing was sold.
    QVERIFY(messages.sawText(QStringLiteral("a venda não foi gravada e o carrinho foi mantido")));
    QCOMPARE(count("select count(*) from pedido"), 0);
    QCOMPARE(count("select count(*) from sat_venda"), 0);
    QCOMPARE(count("select count(*) from sat_tentativa"), 0);
    QCOMPARE(count("select count(*) from cart"), 2);
    QVERIFY(QDir(dir_cupom).entryList(QDir::Files).isEmpty());

    // The next try (on a new connection: the screen reads its cart again)
    // emits the one coupon of the order it writes.
    messages.clear();
    showCart(v);
    payByCheque();
    press(v);
    QCOMPARE(count("select count(*) from pedido"), 1);
    QCOMPARE(count("select count(*) from sat_venda"), 1);
    QCOMPARE(m_sat.calls().filter(QStringLiteral("EnviarDadosVenda|")).size(), 1);
    QCOMPARE(m_sat.issued().size(), 1);
}

void TestCupomVenda::lostAnswerOnTheCounterSaleGivesOneCoupon()
{
    // The device accepts the sale and the answer is lost; nor does it answer
    // the query about that session for a while.
    MessageRecorder messages;
    qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    Venda v(nullptr);
    venda(v);
    payByCheque();
    press(v);
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    // The sale is kept, the coupon pending, and the operator told so.
    QCOMPARE(count("select count(*) from pedido"), 1);
    const int pedido = scalar("select id_pedido from pedido").toInt();
    QCOMPARE(count("select count(*) from sat_venda"), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado=0").arg(pedido)), 1);
    QVERIFY(messages.sawText(QStringLiteral("Cupom pendente: a consulta ao SAT não teve resposta")));
    QVERIFY(!messages.sawText(QStringLiteral("Erro na emissão de Cupom Fiscal!!!")));

    // Any number of tries while the device still gives no answer: no
    // second sale is sent.
    for (int i = 0; i < 3; ++i)
        QVERIFY(EmitirNotaFiscal::emitirDireto(nullptr, pedido, Money::fromCents(11000),
                                               QStringLiteral("balcao1:caixa01"), true, QString(), false));
    QCOMPARE(m_sat.calls().filter(QStringLiteral("EnviarDadosVenda|")).size(), 1);
    QCOMPARE(m_sat.calls().filter(QStringLiteral("ConsultarNumeroSessao|")).size(), 4);
    QCOMPARE(count("select count(*) from sat_venda"), 0);

    // The device answers again: the coupon it accepted is recorded and its
    // extract printed, without a second one.
    qunsetenv("SAT_EMULADOR_CONSULTA");
    messages.clear();
    QVERIFY(EmitirNotaFiscal::emitirDireto(nullptr, pedido, Money::fromCents(11000), QStringLiteral("balcao1:caixa01"),
                                           true, QString(), false));
    QVERIFY(messages.sawText(QStringLiteral("O SAT já tinha emitido o cupom fiscal do pedido %1").arg(pedido)));
    QCOMPARE(m_sat.calls().filter(QStringLiteral("EnviarDadosVenda|")).size(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(pedido)), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=1").arg(pedido)), 1);
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 0);
    const QStringList aceitos = m_sat.issued();
    QCOMPARE(aceitos.size(), 1);
    QCOMPARE(aceitos.first().section(QLatin1Char('|'), 1, 1), scalar("select nomearquivo from sat_venda").toString());
}

void TestCupomVenda::pendingCouponSettledAfterARestart()
{
    // A counter sale whose coupon answer is lost, and the program closed
    // before the device answers the query.
    PrinterForTheSale printer;
    MessageRecorder messages;
    qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
    qputenv("SAT_EMULADOR_CONSULTA", "nulo");
    {
        Venda v(nullptr);
        venda(v);
        payByCheque();
        press(v);
    }
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    qunsetenv("SAT_EMULADOR_CONSULTA");
    const int pedido = scalar("select id_pedido from pedido").toInt();
    QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado=0").arg(pedido)), 1);
    QCOMPARE(count("select count(*) from sat_venda"), 0);

    // Opened again, the main dialog settles it by itself: nobody touches the order.
    messages.clear();
    user_tipo = Role::Admin;
    Principal p;
    QVERIFY(p.satTimer().isActive());
    // The round's boxes come up over the program's window.
    p.show();
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(pedido)), 1,
                              10000);
    QCOMPARE(m_sat.calls().filter(QStringLiteral("EnviarDadosVenda|")).size(), 1);
    QCOMPARE(m_sat.issued().size(), 1);
    QCOMPARE(m_sat.issued().first().section(QLatin1Char('|'), 1, 1), scalar("select nomearquivo from sat_venda").toString());
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=1").arg(pedido)), 1);
    QVERIFY(messages.sawText(QStringLiteral("O SAT tinha emitido o cupom fiscal do pedido %1").arg(pedido)));
    QCOMPARE(count("select count(*) from sat_tentativa where estado=0"), 0);
}

void TestCupomVenda::tableClosing_data()
{
    QTest::addColumn<bool>("commitRecusado");
    QTest::newRow("resposta perdida") << false;
    QTest::newRow("commit recusado") << true;
}

void TestCupomVenda::tableClosing()
{
    // The table's bill is closed on the payment dialog with the program's own
    // emitter, as the sales screen sets it.
    QFETCH(bool, commitRecusado);
    MessageRecorder messages;
    QVERIFY(QueryUtility::criarMesa(nullptr, 31));
    const int idMesa = QueryUtility::checkMesa(31);
    QVERIFY(QueryUtility::updateMesa(idMesa, 2));
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    run(QStringLiteral("update pedido set total=30, status=1 where id_pedido=%1").arg(pedido));
    run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) "
                       "values (%1, 1, 100, 1, 30, 1)")
            .arg(pedido));
    QSqlQueryModel mesas;
    auto fechar = [&mesas] {
        if (!QueryUtility::LerMesasAbertas(nullptr, &mesas, 0))
            QFAIL("mesas abertas não lidas");
        FechamentoConta f(nullptr);
        f.SetValues(0, &mesas, 0, Money(), 0, QString(), true);
        f.setEmissorCupomFiscal([](int idPedido, Money valor, const QString &printer, bool imprimir,
                                   const QString &cpf) {
            return EmitirNotaFiscal::emitirDireto(nullptr, idPedido, valor, printer, imprimir, cpf, true);
        });
        auto *combo = f.findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
        combo->setCurrentIndex(combo->findData(Pagto::Cheque));
        QMetaObject::invokeMethod(&f, "on_comboBox_modopagamento_activated", Q_ARG(int, combo->currentIndex()));
        TestHelpers::click(&f, "pushButton_fecharconta");
    };

    if (commitRecusado) {
        {
            TestHelpers::RefuseWrites recusa(QStringLiteral("formapagto"), TestHelpers::RefuseWrites::Insert);
            fechar();
        }
        // Nothing reached the device: the bill is still open, with no coupon.
        QVERIFY(messages.sawText(QStringLiteral("Erro na gravação de dados!")));
        QVERIFY(m_sat.calls().isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=%1 and status=16").arg(pedido)), 0);
        fechar();
    } else {
        qputenv("SAT_EMULADOR_RESPOSTA", "perdida");
        qputenv("SAT_EMULADOR_CONSULTA", "nulo");
        fechar();
        qunsetenv("SAT_EMULADOR_RESPOSTA");
        // The bill is closed; its coupon pending.
        QVERIFY(messages.sawText(QStringLiteral("Cupom pendente")));
        QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=%1 and status=16").arg(pedido)), 1);
        QCOMPARE(count("select count(*) from sat_venda"), 0);
        for (int i = 0; i < 2; ++i)
            EmitirNotaFiscal::emitirDireto(nullptr, pedido, Money::fromCents(3000), QStringLiteral("balcao1:caixa01"),
                                           false, QString(), false);
        QCOMPARE(count("select count(*) from sat_venda"), 0);
        qunsetenv("SAT_EMULADOR_CONSULTA");
        EmitirNotaFiscal::emitirDireto(nullptr, pedido, Money::fromCents(3000), QStringLiteral("balcao1:caixa01"),
                                       false, QString(), false);
    }
    // One coupon at the device, and it is the order's.
    QCOMPARE(count(QStringLiteral("select count(*) from pedido where id_pedido=%1 and status=16").arg(pedido)), 1);
    QCOMPARE(m_sat.calls().filter(QStringLiteral("EnviarDadosVenda|")).size(), 1);
    QCOMPARE(m_sat.issued().size(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(pedido)), 1);
    QCOMPARE(m_sat.issued().first().section(QLatin1Char('|'), 1, 1), scalar("select nomearquivo from sat_venda").toString());
}

void TestCupomVenda::sessionsNeverRepeatAcrossARefusedSale()
{
    MessageRecorder messages;
    PrinterForTheSale printer;
    Venda v(nullptr);
    // A sale the device refuses, a sale whose commit is refused, then two
    // sales the device accepts.
    qputenv("SAT_EMULADOR_RESPOSTA", "6004");
    venda(v);
    payByCheque();
    press(v);
    qunsetenv("SAT_EMULADOR_RESPOSTA");
    venda(v);
    {
        KillOnPrintJob kill;
        payByCheque();
        press(v);
    }
    showCart(v);
    payByCheque();
    press(v);
    venda(v);
    payByCheque();
    press(v);
    QStringList sessoes;
    for (const QString &c : m_sat.calls())
        sessoes << c.section(QLatin1Char('|'), 1, 1);
    QCOMPARE(sessoes.size(), 3);
    QCOMPARE(QSet<QString>(sessoes.begin(), sessoes.end()).size(), sessoes.size());
    // The counter kept every number it handed out.
    QCOMPARE(scalar(QStringLiteral("select numero from sat_sessao where hostname='%1'").arg(kHost)).toString(),
             sessoes.last());
    QCOMPARE(m_sat.issued().size(), 2);
}

void TestCupomVenda::mainDialogOpensTheSatSettings()
{
    MessageRecorder messages;
    user_id = kUser;
    user_tipo = Role::Gerente;
    Principal p;
    auto *botao = p.findChild<QPushButton *>(QStringLiteral("pushButton_configsat"));
    QVERIFY(botao->isEnabled());
    bool aberta = false;
    whenModal<SatConfig>([&aberta](SatConfig *d) {
        aberta = true;
        d->close();
    });
    botao->click();
    QVERIFY(aberta);
    user_tipo = Role::Caixa;
    p.Acesso();
    QVERIFY(!botao->isEnabled());
}

void TestCupomVenda::panelSatButtonAsksCashierForASupervisor()
{
    MessageRecorder messages;
    Venda v(nullptr);
    auto *botao = v.findChild<QPushButton *>(QStringLiteral("pushButton_sat"));
    QVERIFY(botao->isEnabled());
    bool aberta = false;
    whenModal<PassWord>([](PassWord *p) { p->reject(); });
    const QPointer<QTimer> sat = whenModal<SatConfig>([&aberta](SatConfig *d) {
        aberta = true;
        d->close();
    }, 500);
    botao->click();
    // The click's work is done: the SAT screen would have opened in it.
    stopWatching(sat);
    QVERIFY(messages.sawText(QStringLiteral("Senha Incorreta")));
    QVERIFY(!aberta);
}

void TestCupomVenda::panelSatButtonChecksTheItemsAfterwards()
{
    MessageRecorder messages;
    user_tipo = Role::Admin;
    Venda v(nullptr);
    auto *rotulo = v.findChild<QLabel *>(QStringLiteral("label_itensSat"));
    whenModal<SatConfig>([](SatConfig *d) { d->close(); });
    v.findChild<QPushButton *>(QStringLiteral("pushButton_sat"))->click();
    QCOMPARE(rotulo->text(), QStringLiteral("S@t: OK!"));
    QCOMPARE(rotulo->styleSheet(), QStringLiteral("QLabel{ background-color: green }"));

    // An entry that lost its classification.
    run(QStringLiteral("delete from sat_item where id_preco=2"));
    messages.clear();
    whenModal<SatConfig>([](SatConfig *d) { d->close(); });
    v.findChild<QPushButton *>(QStringLiteral("pushButton_sat"))->click();
    QVERIFY(messages.sawText(QStringLiteral("Existem itens que não estão com classificação fiscal")));
    QCOMPARE(rotulo->text(), QStringLiteral("S@t: ERRO!"));
    QCOMPARE(rotulo->styleSheet(), QStringLiteral("QLabel{ background-color: red }"));
    run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, "
                       "valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) "
                       "values (2,0,0,18,-9999,7,0,0,7,0,0,'21069090','5102')"));
}

void TestCupomVenda::panelCouponButtonWithoutSatSettings()
{
    MessageRecorder messages;
    Venda v(nullptr);
    run(QStringLiteral("create temporary table tst_sat_config as select * from sat_config"));
    run(QStringLiteral("delete from sat_config"));
    messages.clear();
    auto *botao = v.findChild<QPushButton *>(QStringLiteral("pushButton_enviocupons"));
    QVERIFY(botao->isEnabled());
    botao->click();
    run(QStringLiteral("insert into sat_config select * from tst_sat_config"));
    run(QStringLiteral("drop temporary table tst_sat_config"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Essa máquina não tem SAT!")});
}

void TestCupomVenda::panelCouponButtonAnsweredNo()
{
    MessageRecorder messages;
    Venda v(nullptr);
    messages.clear();
    messages.answerNao();
    v.findChild<QPushButton *>(QStringLiteral("pushButton_enviocupons"))->click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Confirma envio de Cupons Fiscais\n(Mês Anterior) para o seu contador?")});
}

QTEST_MAIN(TestCupomVenda)
#include "tst_cupomvenda.moc"
