// What leaves the shop for a sale, read where it arrives: the receipt and the
// kitchen tickets at two network printers listening on 127.0.0.1, and the
// CF-e the SAT emulator signed, for a counter sale finished on the payment
// dialog by credit card, by debit card, in cash with change, and split
// between cash and a debit card, in a shop whose credit and debit card modes
// share the card bit (as the README's first steps make them). Then a table:
// its bill (F12) goes to the customer's receipt printer when the workstation
// names no bill printer, with its service fee; its cash closing opens the
// drawer; a bill with nowhere to print says so. And in spooler mode 3 a
// waiter's round reaches the kitchen within five seconds.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "checkout/dividirpagamento.h"
#include "checkout/escolhebandeira.h"
#include "checkout/fechamentoconta.h"
#include "fiscal/satlibrary.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"
#include "printing/prtutil.h"
#include "sales/gravadorvenda.h"
#include "sales/venda.h"
#include "shell/myserver.h"
#include "shell/principal.h"
#include "shell/printspooler.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/shopdriver.h"
#include "tests/support/printserverport.h"
#include "tests/support/salesscreen.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QMutexLocker>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;
using TestHelpers::typeOnKeypad;

namespace {
const QString kHost = QStringLiteral("caixa01");
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));
const qint64 kT = kNow.toSecsSinceEpoch();
constexpr int kUser = 7;
const QString kCodigo = QStringLiteral("87654321");
// The card modes share the card bit; the coupon tells them apart by mode.
enum Modo { Dinheiro = 1, Credito = 2, Debito = 3 };

bool addCart(int idCardapio, float preco, qint64 hora, int chave)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                             " preco, hostname, vendafrac, chave_item) values (:u, 0, 0, :c, 1, '', :h, :p, :host,"
                             " 1, :k)"));
    q.bindValue(QStringLiteral(":u"), kUser);
    q.bindValue(QStringLiteral(":c"), idCardapio);
    q.bindValue(QStringLiteral(":h"), hora);
    q.bindValue(QStringLiteral(":p"), preco);
    q.bindValue(QStringLiteral(":host"), kHost);
    q.bindValue(QStringLiteral(":k"), chave);
    return q.exec();
}

// A pizza (kitchen sector 4) and a can of soda (sector 8): R$ 54,50.
bool cartOfTheSale()
{
    return addCart(1, 48, kT, 1) && addCart(2, 6.5, kT + 1, 2);
}

using SalesScreen::showCart;

// The card brand chooser, answered with its only brand.
void answerBrand()
{
    whenModal<EscolheBandeira>([](EscolheBandeira *d) {
        auto *lista = child<QListView>(d, "listView_bandeiras");
        QMetaObject::invokeMethod(d, "on_listView_bandeiras_doubleClicked", Q_ARG(QModelIndex, lista->model()->index(0, 0)));
    });
}

void chooseModeNamed(QObject *dialog, const char *comboName, const char *slot, const QString &name)
{
    auto *combo = child<QComboBox>(dialog, comboName);
    const int i = combo->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    combo->setCurrentIndex(i);
    QMetaObject::invokeMethod(dialog, slot, Q_ARG(int, i));
}

// The split dialog: R$ 20,00 in cash handed over as R$ 50,00, the rest by
// debit card.
void answerSplit()
{
    whenModal<DividirPagamento>([](DividirPagamento *d) {
        chooseModeNamed(d, "comboBox_modopagto", "on_comboBox_modopagto_activated", QStringLiteral("DINHEIRO"));
        typeOnKeypad(QStringLiteral("20"));
        click(d, "pushButton_valor");
        typeOnKeypad(QStringLiteral("50"));
        click(d, "pushButton_troco");
        click(d, "pushButton_inserir");
        chooseModeNamed(d, "comboBox_modopagto", "on_comboBox_modopagto_activated", QStringLiteral("CARTAO DEBITO"));
        child<QComboBox>(d, "comboBox_bandeiras")->setCurrentIndex(1);
        click(d, "pushButton_inserir");
        click(d, "pushButton_ok");
    });
}

// Pays on the payment dialog the way the cashier does.
void pay(const QString &forma)
{
    whenModal<FechamentoConta>([forma](FechamentoConta *f) {
        if (forma == QLatin1String("DINHEIRO"))
            typeOnKeypad(QStringLiteral("100"));
        else if (forma == QStringLiteral("Vários "))
            answerSplit();
        else
            answerBrand();
        chooseModeNamed(f, "comboBox_modopagamento", "on_comboBox_modopagamento_activated", forma);
        click(f, "pushButton_fecharconta");
    });
}

// What the workstation's print pass sends, once every job has gone out.
void printQueue(const QList<PrinterListener *> &printers)
{
    PrintSpooler spooler(nullptr, nullptr);
    spooler.run();
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);
    // The bytes cross the loopback after the pass has closed its sockets.
    const auto arrived = [&printers] {
        bool idle = true;
        for (PrinterListener *p : printers)
            idle = p->idle() && idle;
        return idle;
    };
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), 15000);
}

// Counts the payment dialogs that open while it lives, and closes them.
class PaymentDialogs
{
public:
    PaymentDialogs()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *f = qobject_cast<FechamentoConta *>(QApplication::activeModalWidget())) {
                ++m_opened;
                f->close();
            }
        });
        m_poll.start(10);
    }
    int opened() const { return m_opened; }

private:
    QTimer m_poll;
    int m_opened = 0;
};

int occurrences(const QByteArray &bytes, const QByteArray &what)
{
    return bytes.count(what);
}

struct MP {
    QString codigo;
    QString valor;
};

// The payment groups of a CF-e, in their order.
QList<MP> paymentGroups(const QByteArray &cfe)
{
    QDomDocument doc;
    doc.setContent(cfe);
    QList<MP> out;
    const QDomNodeList mps = doc.elementsByTagName(QStringLiteral("MP"));
    for (int i = 0; i < mps.size(); ++i) {
        const QDomElement mp = mps.at(i).toElement();
        out << MP{mp.firstChildElement(QStringLiteral("cMP")).text(), mp.firstChildElement(QStringLiteral("vMP")).text()};
    }
    return out;
}

QStringList describe(const QList<MP> &mps)
{
    QStringList out;
    for (const MP &mp : mps)
        out << mp.codigo + QLatin1Char(' ') + mp.valor;
    return out;
}
} // namespace

class TestPapelVenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paperAgreesWithTheSale_data();
    void paperAgreesWithTheSale();
    void oldPaymentsAreNamedByTheirBit();
    void tableBillAndCashClosing();
    void billWithoutPrinterSaysSo();
    void unreadPrintersHoldTheSale_data();
    void unreadPrintersHoldTheSale();
    void waiterRoundPrintsWithinFiveSecondsInServerMode();

private:
    int addTable(int num);

    TestDatabase m_db;
    QTemporaryDir m_dir;
    SatEmulator m_sat;
    PrinterListener m_receipt;
    PrinterListener m_kitchen;
};

void TestPapelVenda::initTestCase()
{
    QVERIFY(FiscalStation::setUp(m_db, m_dir, m_sat, kHost, kCodigo,
                                 FiscalStation::Folder::CurrentWithConnectionFile));
    QVERIFY(m_receipt.port() != 0 && m_kitchen.port() != 0);
    QVERIFY(m_db.exec(FiscalStation::shopRecord()));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values (1,1,'CALABRESA','','4'),"
        " (2,2,'REFRIGERANTE','','8');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',48,1,127,1,0,0,0),(2,2,2,'201',6.5,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel, cozinha) values"
        " (1,'Pizzas',1,2,1,0,1),(2,'Bebidas',1,1,2,0,1);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,2,2);\n"
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, "
        " cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (1,0,0,18,-9999,7,0,0,7,0,0,'21069090','5102'),"
        " (2,0,0,18,-9999,7,0,0,7,0,0,'21069090','5102');\n"
        "insert into bandeira_cartaocredito (nomebandeira, ativo, posicao) values ('VISA',1,1)")));
    QVERIFY(m_db.exec(FiscalStation::paymentModes({{1, QStringLiteral("DINHEIRO"), 1, 1},
                                                    {2, QStringLiteral("CARTAO CREDITO"), 2, 3},
                                                    {3, QStringLiteral("CARTAO DEBITO"), 2, 4}})));
    // The README's printers: the customer's receipt printer, which the
    // drawer hangs on, and the kitchen's, for the pizza and drink sectors;
    // the sale printers of the sales screen ("Cupom+Comanda", "Comanda").
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante, gaveta)"
        " values (1,'cupom','Cupom','%1','127.0.0.1/%2:1',3,1),(2,'cozinha','Cozinha','%1','127.0.0.1/%3:12',3,0)")
                          .arg(kHost)
                          .arg(m_receipt.port())
                          .arg(m_kitchen.port())));
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo, QStringLiteral("ASSINATURA")));
}

void TestPapelVenda::init()
{
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"),
                        QStringLiteral("formapagto"), QStringLiteral("fila_impressao"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("mesa"), QStringLiteral("fechamentocaixa"),
                        QStringLiteral("config"), QStringLiteral("lugar_prt"), QStringLiteral("servidores")}));
    QVERIFY(run(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (1,'%1',1),(20,'%1',2)")
                    .arg(kHost)));
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente) values (%1, %2, "
                               "100, 0)")
                    .arg(kUser)
                    .arg(kT)));
    QVERIFY(FiscalStation::cashierDeviceReady(m_sat));
    Clock::set(kNow);
    // Two copies: the customer's and the kitchen's (README, step 2).
    FiscalStation::cashierGlobals(kHost, kUser, false, 2);
    taxa_servico = 0;
    errorcode = 0;
    hasPrinter = true;
    m_receipt.received.clear();
    m_kitchen.received.clear();
}

void TestPapelVenda::cleanup()
{
    satBusy = false;
    Utility::setMessageAnswerer(nullptr);
}

void TestPapelVenda::unreadPrintersHoldTheSale_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::newRow("routes refused") << QStringLiteral("lugar_prt");
    QTest::newRow("printers refused") << QStringLiteral("impressoras");
}

// The printers or their routes could not be read when the screen opened:
// it says that its sales will not be printed, offers no printer choice, and
// a sale finished then is held with its cart (no payment asked, no order,
// nothing queued) instead of being recorded with no paper. Once they can be
// read, the same sale is recorded and both its tickets come out.
void TestPapelVenda::unreadPrintersHoldTheSale()
{
    QFETCH(QString, tabela);
    MessageRecorder messages;
    auto recusada = std::make_unique<TestHelpers::HideTable>(tabela);
    QVERIFY(recusada->ok());
    Venda v(nullptr);
    QVERIFY(v.abriu());
    QVERIFY(!v.impressorasLidas());
    QVERIFY(messages.sawText(QStringLiteral("Não foi possível ler as impressoras desta estação: as vendas desta "
                                            "tela não serão impressas")));
    QCOMPARE(v.printerFinalizar(), QStringLiteral(":%1").arg(kHost));
    auto *combo = child<QComboBox>(&v, "comboBox_impressoras_2");
    QCOMPARE(TestHelpers::comboTexts(combo), QStringList{QStringLiteral("Não Imprimir")});
    QVERIFY(!combo->isEnabled());

    QVERIFY(cartOfTheSale());
    showCart(v);
    messages.clear();
    {
        PaymentDialogs pagamentos;
        QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
        QCOMPARE(pagamentos.opened(), 0);
    }
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Não foi possível ler as impressoras desta estação: a venda não seria "
                                        "impressa. A venda não foi gravada e o carrinho foi mantido; tente de novo.")});
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from cart where hostname='%1'").arg(kHost)), 2);

    recusada.reset();
    messages.clear();
    pay(QStringLiteral("DINHEIRO"));
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
    QVERIFY(v.impressorasLidas());
    QCOMPARE(v.printerFinalizar(), QStringLiteral("cupom:%1").arg(kHost));
    QCOMPARE(TestHelpers::comboTexts(combo),
             (QStringList{QStringLiteral("Não Imprimir"), QStringLiteral("Cupom:%1").arg(kHost),
                          QStringLiteral("Cozinha:%1").arg(kHost)}));
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 1);
    printQueue({&m_receipt, &m_kitchen});
    QCOMPARE(occurrences(m_receipt.received, "CALABRESA"), 1);
    QCOMPARE(occurrences(m_kitchen.received, "CALABRESA"), 1);
}

int TestPapelVenda::addTable(int num)
{
    if (!QueryUtility::criarMesa(nullptr, num))
        return 0;
    const int idMesa = QueryUtility::checkMesa(num);
    if (!QueryUtility::updateMesa(idMesa, 2))
        return 0;
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, comanda) values"
                       " (%1, 1, %2, 1, 48, 1, %2), (%1, 2, %3, 1, 6.5, 1, %2)")
            .arg(pedido)
            .arg(kT)
            .arg(kT + 1));
    run(QStringLiteral("update pedido set total=54.5, status=1 where id_pedido=%1").arg(pedido));
    return idMesa;
}

void TestPapelVenda::paperAgreesWithTheSale_data()
{
    QTest::addColumn<QString>("forma");
    // The payments recorded: mode id and amount.
    QTest::addColumn<QStringList>("gravados");
    // What the receipt prints for the payments, and what it must not.
    QTest::addColumn<QStringList>("recibo");
    QTest::addColumn<QStringList>("ausente");
    // The coupon's payment groups: code and amount handed over.
    QTest::addColumn<QStringList>("cupom");

    QTest::newRow("credit card") << QStringLiteral("CARTAO CREDITO") << QStringList{QStringLiteral("2 54.50")}
                                 << QStringList{QStringLiteral("CARTAO CREDITO R$54.50")}
                                 << QStringList{QStringLiteral("CARTAO DEBITO"), QStringLiteral("DINHEIRO")}
                                 << QStringList{QStringLiteral("03 54.50")};
    QTest::newRow("debit card") << QStringLiteral("CARTAO DEBITO") << QStringList{QStringLiteral("3 54.50")}
                                << QStringList{QStringLiteral("CARTAO DEBITO R$54.50")}
                                << QStringList{QStringLiteral("CARTAO CREDITO"), QStringLiteral("DINHEIRO")}
                                << QStringList{QStringLiteral("04 54.50")};
    QTest::newRow("cash with change")
        << QStringLiteral("DINHEIRO") << QStringList{QStringLiteral("1 54.50")}
        << QStringList{QStringLiteral("DINHEIRO R$54.50 Troco p/ R$100.00 (R$45.50)")}
        << QStringList{QStringLiteral("CARTAO")} << QStringList{QStringLiteral("01 100.00")};
    QTest::newRow("split, cash and debit card")
        << QStringLiteral("Vários ") << QStringList{QStringLiteral("1 20.00"), QStringLiteral("3 34.50")}
        << QStringList{QStringLiteral("DINHEIRO R$20.00 Troco p/ R$50.00 (R$30.00)"),
                       QStringLiteral("CARTAO DEBITO R$34.50")}
        << QStringList{QStringLiteral("CARTAO CREDITO")}
        << QStringList{QStringLiteral("01 50.00"), QStringLiteral("04 34.50")};
}

// Every paper of the sale tells what was charged: R$ 54,50 once, each item
// once on the receipt and once on the kitchen's ticket of its sector, the
// payment under the mode it was taken in, and the coupon with that mode's
// fiscal code.
void TestPapelVenda::paperAgreesWithTheSale()
{
    QFETCH(QString, forma);
    QFETCH(QStringList, gravados);
    QFETCH(QStringList, recibo);
    QFETCH(QStringList, ausente);
    QFETCH(QStringList, cupom);
    MessageRecorder messages;
    Venda v(nullptr);
    QVERIFY(cartOfTheSale());
    showCart(v);
    pay(forma);
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
    QCOMPARE(count(QStringLiteral("select count(*) from pedido")), 1);
    const int pedido = scalar(QStringLiteral("select id_pedido from pedido")).toInt();
    QCOMPARE(scalar(QStringLiteral("select concat(total) from pedido")).toString(), QStringLiteral("54.50"));
    QCOMPARE(TestHelpers::column(QStringLiteral("select concat(id_modopag, ' ', valor) from formapagto"
                                                " order by id_formapagto")),
             gravados);

    printQueue({&m_receipt, &m_kitchen});
    const QByteArray &ticket = m_receipt.received;
    QVERIFY2(ticket.contains("Soma dos itens: R$ 54.50"), ticket.constData());
    QVERIFY2(ticket.contains("Total: R$ 54.50"), ticket.constData());
    QCOMPARE(occurrences(ticket, "CALABRESA"), 1);
    QCOMPARE(occurrences(ticket, "REFRIGERANTE"), 1);
    for (const QString &linha : recibo)
        QVERIFY2(ticket.contains(linha.toLatin1()), qPrintable(linha + QStringLiteral(" | ") + QString::fromLatin1(ticket)));
    for (const QString &linha : ausente)
        QVERIFY2(!ticket.contains(linha.toLatin1()), qPrintable(linha));
    // One ticket per kitchen sector, each item once.
    const QByteArray &kitchen = m_kitchen.received;
    QCOMPARE(occurrences(kitchen, "Itens Preparo: COZINHA"), 1);
    QCOMPARE(occurrences(kitchen, "itens Preparo: BEBIDAS"), 1);
    QCOMPARE(occurrences(kitchen, "CALABRESA"), 1);
    QCOMPARE(occurrences(kitchen, "REFRIGERANTE"), 1);
    QVERIFY(!kitchen.contains("R$"));

    const QString chave = scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(pedido)).toString();
    const QByteArray cfe = SatEmulator::bytesCupom(chave);
    QVERIFY2(!cfe.isEmpty(), qPrintable(SatEmulator::arquivoCupom(chave)));
    QVERIFY(cfe.contains("<vCFe>54.50</vCFe>"));
    QCOMPARE(describe(paymentGroups(cfe)), cupom);
}

// Payments recorded before modes were kept carry only their bit: the receipt
// names them once, by the bit's first mode, and the coupon codes them so.
void TestPapelVenda::oldPaymentsAreNamedByTheirBit()
{
    MessageRecorder messages;
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, total, pagamento, status, horario, obsfinal) values"
                               " (50, 54.5, 2, 16, %1, '')")
                    .arg(kT)));
    QVERIFY(run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) values"
                               " (50, 1, %1, 1, 48, 1), (50, 2, %2, 1, 6.5, 1)")
                    .arg(kT)
                    .arg(kT + 1)));
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data)"
                               " values (50, 54.5, 0, 2, 1, %1, %2)")
                    .arg(kUser)
                    .arg(kT)));
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerItensPedido(nullptr, 50, &linhas, 1));
    QCOMPARE(linhas.rowCount(), 2);
    QCOMPARE(linhas.index(0, 14).data().toString(), QStringLiteral("CARTAO CREDITO"));
    QSqlQueryModel formas;
    QVERIFY(QueryUtility::LerFormasPagtoPedido(50, &formas));
    QCOMPARE(formas.rowCount(), 1);
    QCOMPARE(formas.index(0, 0).data().toString(), QStringLiteral("CARTAO CREDITO"));
    QVERIFY(Utility::ImprimePedido(nullptr, 50, QStringLiteral("cupom:caixa01"), JobKind::Pedido, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 50, QStringLiteral("cozinha:caixa01"), JobKind::PedidoCozinha, 0, 0));
    printQueue({&m_receipt, &m_kitchen});
    QVERIFY(m_receipt.received.contains("Total: R$ 54.50"));
    QVERIFY(m_receipt.received.contains("CARTAO CREDITO R$54.50"));
    QVERIFY(!m_receipt.received.contains("CARTAO DEBITO"));
    QCOMPARE(occurrences(m_kitchen.received, "CALABRESA"), 1);
    // A writer's mode that is not a mode of the payment's bit is not kept:
    // such a payment, too, is named by its bit.
    QVERIFY(QueryUtility::GravaFormaPagto(nullptr, 50, 2, {1.0, 2.0}, {0, 0}, {2, 1}, {1, 0}, {kUser, kUser}, {kT, kT},
                                          {Dinheiro, Debito}));
    QCOMPARE(TestHelpers::column(QStringLiteral("select coalesce(id_modopag, 'nenhum') from formapagto where"
                                                " id_pedido=50 order by id_formapagto")),
             (QStringList{QStringLiteral("nenhum"), QStringLiteral("nenhum"), QStringLiteral("nenhum")}));
}

// A table's bill goes to the customer's receipt printer (nothing names a bill
// printer on the workstation), with the service fee; the cash that closes it
// opens the drawer on the printer marked with it.
void TestPapelVenda::tableBillAndCashClosing()
{
    MessageRecorder messages;
    libsat = 0;
    taxa_servico = 10;
    const int idMesa = addTable(5);
    QVERIFY(idMesa > 0);
    const int pedido = QueryUtility::checkPedidoMesa(idMesa);
    QSqlQueryModel mesas;
    {
        QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &mesas, 0));
        FechamentoConta d(nullptr);
        d.SetValues(0, &mesas, 0, Money(), 0, QString(), false);
        d.show();
        click(&d, "pushButton_imprimirrecibo");
        QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 15000);
    }
    QCOMPARE(scalar(QStringLiteral("select block from mesa where id_mesa=%1").arg(idMesa)).toInt(), 1);
    printQueue({&m_receipt, &m_kitchen});
    const QByteArray conta = m_receipt.received;
    QVERIFY2(conta.contains("Fechamento de Conta"), conta.constData());
    QVERIFY(conta.contains("Soma dos itens: R$ 54.50"));
    QVERIFY(conta.contains("Taxa de servicos: R$ 5.45"));
    QVERIFY(conta.contains("Total: R$ 59.95"));
    QVERIFY(m_kitchen.received.isEmpty());

    m_receipt.received.clear();
    {
        QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &mesas, 0));
        FechamentoConta d(nullptr);
        d.SetValues(0, &mesas, 0, Money(), 0, QString(), false);
        d.show();
        typeOnKeypad(QStringLiteral("100"));
        chooseModeNamed(&d, "comboBox_modopagamento", "on_comboBox_modopagamento_activated", QStringLiteral("DINHEIRO"));
        click(&d, "pushButton_fecharconta");
        QVERIFY(d.LeStatusConta());
    }
    QCOMPARE(TestHelpers::column(QStringLiteral("select concat(id_modopag, ' ', valor) from formapagto"
                                                " where id_pedido=%1")
                                     .arg(pedido)),
             QStringList{QStringLiteral("1 59.95")});
    printQueue({&m_receipt});
    QCOMPARE(m_receipt.received.toHex(), PrtUtil::PrtDrawer(3, QByteArray(), false).toHex());
}

// With no printer for the bill nor for the customer's receipt on this
// workstation, F12 says the bill was not printed and leaves the table open.
void TestPapelVenda::billWithoutPrinterSaysSo()
{
    MessageRecorder messages;
    libsat = 0;
    QVERIFY(run(QStringLiteral("delete from lugar_prt")));
    const int idMesa = addTable(6);
    QSqlQueryModel mesas;
    QVERIFY(QueryUtility::LerMesasAbertas(nullptr, &mesas, 0));
    FechamentoConta d(nullptr);
    d.SetValues(0, &mesas, 0, Money(), 0, QString(), false);
    d.show();
    click(&d, "pushButton_imprimirrecibo");
    QVERIFY(messages.sawText(QStringLiteral("A conta não foi impressa: nenhuma impressora escolhida para a conta nesta "
                                            "estação.\nEscolha a impressora do cupom do cliente (\"Cupom+Comanda\" da "
                                            "tela de vendas) ou a impressora da conta nesta tela.")));
    QVERIFY(d.isVisible());
    QCOMPARE(scalar(QStringLiteral("select block from mesa where id_mesa=%1").arg(idMesa)).toInt(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao")), 0);
}

// Spooler mode 3 with a waiter logged in at the workstation that prints: the
// waiter's round wakes the print server and reaches the kitchen printer
// within five seconds.
void TestPapelVenda::waiterRoundPrintsWithinFiveSecondsInServerMode()
{
    MessageRecorder messages;
    libsat = 0;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ModoSpooler, QStringLiteral("3")));
    MyServer server;
    QVERIFY(TestHelpers::startOnFreePort(server));
    QVERIFY(run(QStringLiteral("insert into servidores (hostname, ip, porta) values ('%1', '127.0.0.1', '%2')")
                    .arg(kHost)
                    .arg(server.serverPort())));
    user_tipo = Role::Garcom;
    user_logado = QStringLiteral("garcom");
    flagentrada = false; // the first tick would open a screen
    {
        QMutexLocker lock(&sharedStateMutex);
        flagtoPrint = true; // as at program start
    }
    Principal p;
    QCOMPARE(modoSpooler, 3);
    QVERIFY(p.spoolerTimer().isActive());
    // The pass of the start has run.
    QTRY_VERIFY([] { QMutexLocker lock(&sharedStateMutex); return !flagtoPrint; }());

    const int idMesa = addTable(9);
    QVERIFY(idMesa > 0);
    QVERIFY(run(QStringLiteral("delete from pedido_detalhe")));
    QVERIFY(cartOfTheSale());
    QSqlQueryModel cart;
    QVERIFY(QueryUtility::ReadCart(kHost, &cart));
    DadosVenda d;
    d.modo = 2;
    d.printer1 = QStringLiteral("cupom:%1").arg(kHost);
    d.printer2 = QStringLiteral("cozinha:%1").arg(kHost);
    d.cart = &cart;
    d.numMesa = 9;
    d.numPessoas = 2;
    d.total = Money::fromCents(5450);
    QElapsedTimer clock;
    clock.start();
    GravadorVenda gravador(nullptr);
    QCOMPARE(gravador.gravar(d), int(GravadorVenda::Gravado));
    QTRY_VERIFY_WITH_TIMEOUT(m_kitchen.received.contains("REFRIGERANTE"), 5000);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_kitchen.received.contains("CALABRESA"));
    QTRY_VERIFY(!errorClient);
    QVERIFY(m_receipt.received.isEmpty());
}

QTEST_MAIN(TestPapelVenda)
#include "tst_papelvenda.moc"
