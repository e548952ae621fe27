// A PIX sale as the shop takes it: the payment mode "PIX" (of the card kind)
// and the card brand "PIX" chosen in the payment dialog of the sales
// screen. Against the same sale in cash and on the card mode with the PIX
// brand: which payment is recorded, whether the drawer is kicked, where the
// register counts it, and the payment code the fiscal coupon declares.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "checkout/escolhebandeira.h"
#include "checkout/fechamentoconta.h"
#include "finance/caixa.h"
#include "printing/jobkinds.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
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

QString texto(QWidget *w, const char *nome)
{
    return TestHelpers::child<QLabel>(w, nome)->text();
}
} // namespace

class TestPagamentoPix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paidAsChosen_data();
    void paidAsChosen();

private:
    TestDatabase m_db;
    QTemporaryDir m_dir;
    SatEmulator m_sat;
};

void TestPagamentoPix::initTestCase()
{
    QVERIFY(FiscalStation::setUp(m_db, m_dir, m_sat, kHost, kCodigo,
                                 FiscalStation::Folder::CurrentWithConnectionFile));
    QVERIFY(m_db.exec(FiscalStation::shopRecord()));
    QVERIFY(m_db.exec(FiscalStation::oneItemMenu()));
    // Cash, the card, and PIX as a mode of the card kind, each with its
    // fiscal code: 01, 03 and 17.
    QVERIFY(m_db.exec(FiscalStation::paymentModes({{1, QStringLiteral("DINHEIRO"), 1, 1},
                                                    {2, QStringLiteral("CARTÃO"), 2, 3},
                                                    {3, QStringLiteral("PIX"), 2, 17}})));
    QVERIFY(m_db.exec(QStringLiteral(
        // The drawer hangs on the workstation's counter printer.
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante, gaveta) values"
        " ('balcao1','Balcao','caixa01','/dev/null',0,1);\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) select 1, 'caixa01', id_impressora from"
        " impressoras where nome_sistema='balcao1';\n"
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao, codigo, taxa) values"
        " (1,'VISA',1,1,'VIS',0),(2,'PIX',1,2,'PIX',0)")));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo, QStringLiteral("ASSINATURA")));
}

void TestPagamentoPix::init()
{
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"),
                        QStringLiteral("formapagto"), QStringLiteral("fila_impressao"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("fechamentocaixa"), QStringLiteral("config")}));
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura, id_gerente)"
                               " values (%1, %2, %2, 100, 0)")
                    .arg(kUser)
                    .arg(kT - 60)));
    QVERIFY(FiscalStation::cashierDeviceReady(m_sat));
    Clock::set(kNow);
    FiscalStation::cashierGlobals(kHost, kUser, false);
}

void TestPagamentoPix::cleanup()
{
    Utility::setMessageAnswerer(nullptr);
}

void TestPagamentoPix::paidAsChosen_data()
{
    QTest::addColumn<QString>("modo");     // chosen in "Formas de Pagamento"
    QTest::addColumn<QString>("bandeira"); // chosen in the brand list; empty for cash
    QTest::addColumn<QString>("gravado");  // modopagto|mode|brand of the payment row
    QTest::addColumn<int>("gaveta");       // drawer pulses queued
    QTest::addColumn<QString>("cartao");   // the register's card sales
    QTest::addColumn<QString>("dinheiro"); // the register's cash sales
    QTest::addColumn<QString>("cMP");      // the coupon's payment code
    QTest::newRow("PIX") << "PIX" << "PIX" << "2|PIX|PIX" << 0 << "30,00" << "0,00" << "17";
    QTest::newRow("dinheiro") << "DINHEIRO" << QString() << "1|DINHEIRO|" << 1 << "0,00" << "30,00" << "01";
    // The brand alone does not make the fiscal code: the card mode's goes.
    QTest::newRow("cartão com a bandeira PIX") << "CARTÃO" << "PIX" << "2|CARTÃO|PIX" << 0 << "30,00" << "0,00"
                                               << "03";
}

void TestPagamentoPix::paidAsChosen()
{
    QFETCH(QString, modo);
    QFETCH(QString, bandeira);
    QFETCH(QString, gravado);
    QFETCH(int, gaveta);
    QFETCH(QString, cartao);
    QFETCH(QString, dinheiro);
    QFETCH(QString, cMP);
    MessageRecorder caixas;
    {
        Venda v(nullptr);
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                                 " preco, hostname, vendafrac, chave_item) values (:u, 0, 0, 1, 1, '', :h, 30, :host,"
                                 " 1, 1)"));
        q.bindValue(QStringLiteral(":u"), kUser);
        q.bindValue(QStringLiteral(":h"), kT);
        q.bindValue(QStringLiteral(":host"), kHost);
        QVERIFY(q.exec());
        QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
        v.showcart(v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2")));
        v.calculatotal();
        v.AtualizaTotal(1, v.findChild<QLabel *>(QStringLiteral("label_total_2")),
                        v.findChild<QLabel *>(QStringLiteral("label_valorentrega_2")),
                        v.findChild<QLabel *>(QStringLiteral("label_valor_2")));

        // The payment dialog: the mode, then the brand in its list (two
        // clicks on it), or for cash what was handed over on the keypad.
        QStringList listadas;
        bool pago = false;
        whenModal<FechamentoConta>([&](FechamentoConta *f) {
            if (bandeira.isEmpty()) {
                TestHelpers::typeOnKeypad(QStringLiteral("30"));
            } else {
                whenModal<EscolheBandeira>([&](EscolheBandeira *b) {
                    auto *lista = b->findChild<QAbstractItemView *>(QStringLiteral("listView_bandeiras"));
                    for (int r = 0; r < lista->model()->rowCount(); ++r) {
                        const QModelIndex i = lista->model()->index(r, 0);
                        listadas << i.data().toString();
                        if (i.data().toString() == bandeira)
                            emit lista->doubleClicked(i);
                    }
                    if (b->isVisible())
                        b->close();
                });
            }
            auto *modos = f->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
            modos->setCurrentIndex(modos->findText(modo));
            if (modos->currentIndex() < 0) {
                f->reject();
                return;
            }
            QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
            f->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
            pago = f->LeStatusConta();
            if (!pago)
                f->reject();
        });
        QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
        QVERIFY2(pago, qPrintable(caixas.texts().join('|')));
        if (!bandeira.isEmpty())
            QCOMPARE(listadas, (QStringList{QStringLiteral("VISA"), QStringLiteral("PIX")}));
    }
    QCOMPARE(count("select count(*) from pedido"), 1);
    const int pedido = scalar("select id_pedido from pedido").toInt();

    // The payment keeps the mode and the brand chosen.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', f.modopagto, m.modo_pagamento, ifnull(b.nomebandeira, ''))"
                                   " from formapagto f join modo_pag m on m.id_modopag=f.id_modopag left join"
                                   " bandeira_cartaocredito b on b.id_bandeira=f.id_bandeira where f.id_pedido=%1")
                        .arg(pedido))
                 .toString(),
             gravado);
    // The drawer opens for cash only.
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=%2")
                       .arg(pedido)
                       .arg(int(JobKind::Gaveta))),
             gaveta);
    // The register counts it where it belongs.
    {
        Caixa c(nullptr);
        QCOMPARE(texto(&c, "label_cartao"), cartao);
        QCOMPARE(texto(&c, "label_dinheiro"), dinheiro);
    }
    // The coupon declares it with its mode's fiscal code.
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(pedido)), 1);
    const QByteArray cfe = SatEmulator::bytesCupom(scalar("select nomearquivo from sat_venda").toString());
    QVERIFY2(cfe.contains(QStringLiteral("<cMP>%1</cMP>").arg(cMP).toUtf8()), cfe.constData());
    QCOMPARE(cfe.count("<cMP>"), 1);
}

QTEST_MAIN(TestPagamentoPix)
#include "tst_pagamentopix.moc"
