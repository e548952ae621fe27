// The ticket renderers against small orders on the private MariaDB: golden
// outputs per renderer for the Epson TM-T20 command set and for HTML, the
// faults mended in them, the order texts, the table lines and totals, the
// CF-e extract and a sale's jobs printed by the spooler on a network printer.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "common/formatters.h"
#include "common/urlencode.h"
#include "printing/cashreport.h"
#include "printing/cfeextract.h"
#include "printing/jobkinds.h"
#include "printing/jobrenderers.h"
#include "printing/orderdescription.h"
#include "printing/orderlines.h"
#include "printing/orderticket.h"
#include "printing/prtutil.h"
#include "printing/receipts.h"
#include "shell/printspooler.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using TestHelpers::run;

namespace {
// Fixed moment of every test: 10 March 2026, 19:05 local time.
const QDateTime kNow(QDate(2026, 3, 10), QTime(19, 5));
// Epoch seconds a number of minutes away from kNow, as the horario and data columns get them.
// at(-10) is 18:55 and at(-1440) is 19:05 on 9 March. kNow is local time, so the printed hours do
// not depend on the time zone of the machine.
qint64 at(int minutes) { return kNow.addSecs(minutes * 60).toSecsSinceEpoch(); }

// Ties three things together: the hostname global set by setShop, the printer row inserted by
// initTestCase, and the host for which queue() reads the print queue. They have to agree, or the
// queued job is not found.
const QString kHost = QStringLiteral("caixa-teste");
constexpr int kModelo = PrtModel::EpsonTMT20;

// GESTAO_SOURCE_DIR has to be defined as a quoted string by the build, as it is joined to the
// literal after it. The paths then point into the source tree whatever the working directory of
// the test.
QString sourceDir() { return QStringLiteral(GESTAO_SOURCE_DIR "/tests/renderers/"); }

// Stops at the first statement that fails. Nothing is rolled back here, so the statements before
// it keep their effect.
bool runAll(const QStringList &statements)
{
    for (const QString &s : statements)
        if (!run(s))
            return false;
    return true;
}

// The bytes with the control characters spelt out, for failure messages.
QString readable(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        // char may be signed, and a byte from 0x80 up would then be negative and pass for a
        // control character in the comparison with 32.
        const uchar u = uchar(c);
        // A line feed is both spelt out and kept, so the message shows where the printer gets one
        // and still breaks into lines. Other control bytes appear as two hex digits, ESC as <1b>.
        if (u == '\n')
            out += QStringLiteral("\\n\n");
        else if (u < 32 || u == 127)
            out += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += QLatin1Char(c);
    }
    return out;
}

// Compares with tests/renderers/golden/<name>; GESTAO_WRITE_GOLDEN=1 writes
// the file instead (each new golden is read by a person before it is kept).
bool sameAsGolden(const QString &name, const QByteArray &actual, QString *why)
{
    const QString path = sourceDir() + QStringLiteral("golden/") + name;
    // Being set is what counts, not the value, so GESTAO_WRITE_GOLDEN=0 writes as well. Once the
    // file is written the function reports a match without having compared anything.
    if (qEnvironmentVariableIsSet("GESTAO_WRITE_GOLDEN")) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(actual);
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no golden file %1").arg(path);
        return false;
    }
    // Compared as raw bytes, without a text conversion, because the ticket files hold printer
    // commands next to the text.
    const QByteArray expected = f.readAll();
    if (expected == actual)
        return true;
    *why = QStringLiteral("%1 differs.\n--- expected\n%2\n--- actual\n%3").arg(name, readable(expected), readable(actual));
    return false;
}

// A macro because QVERIFY2 returns from the function it stands in: a mismatch has to end the test
// itself, and the report then names the calling line. The do-while makes it a single statement, so
// it can follow an if without braces.
#define COMPARE_GOLDEN(name, bytes)                                                                                    \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        QVERIFY2(sameAsGolden(name, bytes, &why_), qPrintable(why_));                                                  \
    } while (false)
} // namespace

// The tests share a small shop that initTestCase writes to the database: orders 100 to 106, their
// items and one printer. init puts the globals and the clock back and empties the print queue
// before each test. Tickets and receipts go through queue(), which leaves one job, and then
// ticket() or job(), which renders it. A failed check leaves the function at once, so a test that
// changes shared rows should restore them before its checks, as coverCharge does.
class TestRenderers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void orderTicketGolden_data();
    void orderTicketGolden();
    void kitchenCopiesBySector();
    void emptySectorLeavesBytesUnchanged();
    void receiptAgreesWithThePayment_data();
    void receiptAgreesWithThePayment();
    void shortFinalNote();
    void coverCharge_data();
    void coverCharge();
    void serviceChargeHalfCentavo_data();
    void serviceChargeHalfCentavo();
    void tablesReadTabNumbering();
    void onlineTextIsEscapedInHtml();
    void mergingLongBill();

    void receiptsGolden_data();
    void receiptsGolden();
    void cashReportOpenRegister();
    void valeWithoutRow();

    void cfeExtractGolden_data();
    void cfeExtractGolden();
    void cfeMissingFile();
    void cfeSplitPaymentTotal();

    void calculaTotal_data();
    void calculaTotal();
    void montaDetalhe();

    void montaStrPedido();
    void montaStrPedidoIfood();
    void montaStrPedidoLink();
    void montaStrPedido2();
    void montaEndDestino_data();
    void montaEndDestino();
    void formatters();

    void spoolerPrintsASale();
    void hostileTextPrintsAsItsStandIns_data();
    void hostileTextPrintsAsItsStandIns();
    void hostileTextReachesThePrinterPrintable();

private:
    void setOrderTexts(const QString &name, const QString &note);
    QByteArray ticket(int pedido, int tipo, int relat, bool html, int nummesa = 0, int comanda = 0,
                      const QByteArray &before = QByteArray(), int modelo = kModelo);
    QByteArray job(JobRenderers::Renderer renderer, int pedido, int nummesa, int tipo, bool html);
    void queue(int pedido, int tipo, int nummesa, int comanda, int modelo, const QString &path = QStringLiteral("/dev/usb/lp0:15"));
    void setShop();

    TestDatabase m_db;
    // Holds the one queued job after queue(); ticket() and job() hand it to the renderer as row 0.
    // The next queue() refills it, so it describes the latest job.
    QSqlQueryModel m_fila;
};

// Globals that the renderers read. init calls this before each test, so a test may change
// taxa_servico, LigaCouvert, config or tipoloja without lasting effect. The golden outputs depend
// on these texts and amounts, so changing one can mean writing the files again.
void TestRenderers::setShop()
{
    tipoloja = 0;
    config = 0;
    taxa_servico = 10;
    LigaCouvert = true;
    // R$ 5.00 per person. Table 3 has four people, which gives the 20.00 that coverCharge expects.
    ValorCouvert = Money::fromCents(500);
    msgTicket = QStringLiteral("Obrigado pela preferencia");
    prtSysNcol = 255;
    // At zero the ticket has to read the tab numbering itself from config tag 26, which
    // tablesReadTabNumbering checks.
    Base_comanda = 0;
    Qtde_comandas = 0;
    NomeRestaurante = QStringLiteral("Pizzaria Bella");
    endRestaurante = QStringLiteral("Rua do Forno,45");
    foneRestaurante = QStringLiteral("1130303030");
    cnpjRestaurante = QStringLiteral("12345678000199");
    hostname = kHost;
}

void TestRenderers::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Freezes the program's clock, so that a register reported as closing now, for one, prints the
    // same time in each run.
    Clock::set(kNow);
    // Both records go into the insert below between single quotes, so they must not contain one
    // themselves. The adjacent raw strings join into a single line of JSON.
    const QString json102 = QStringLiteral(
        R"({"nome_user":"Carla Dias Pedido iFOOD 1234","fone":"11955554444","rua":"Av Paulista","numero":"1000",)"
        R"("bairro":"Bela Vista","complemento":"apto 5","referencia":"","cidade":"Sao Paulo","cep":"01310100",)"
        R"("mesa":"","modo":"DELIVERY","localizer":"ABC123","modoPagto":"Pago online pelo iFood"})");
    const QString json104 = QStringLiteral(
        R"({"nome_user":"Lia <Ltda>","fone":"11933332222","rua":"Rua A","numero":"10","complemento":"casa 2",)"
        R"("bairro":"Jardim","cidade":"Campinas","referencia":"perto da praca","mesa":"","modo":"DELIVERY",)"
        R"("modoPagto":"Cartao na entrega","coord":"-22.9, -47.06"})");
    // Lines of one item share their hora: in order 100 the two halves and the crust have 1000. Its
    // total of 70 is the dearer half at 50, the crust at 8 and two drinks at 6. Order 105 has
    // lines worth 98 but a stored total of 100, which lets a test tell which of the two a figure
    // comes from. The two JSON records go in with one arg() call, so text in the first is not
    // searched for placeholders.
    QVERIFY(runAll({
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1, 'PIZZA'), (2, 'BEBIDA'), (3, 'ADICIONAL'), (4, 'SALADA')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1, 'GRANDE'), (2, 'LATA'), (3, 'UNICO')"),
        // Sector masks: pizzas and add-ons go to the grill (2), salads to the
        // kitchen (4), drinks to the bar (8); all of them to the customer (1);
        // the courtesy item to no ticket at all.
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values (1, 1, 'CALABRESA', '3'),"
                       " (2, 1, 'MUSSARELA', '3'), (3, 2, 'COCA-COLA', '9'), (4, 3, 'BORDA CATUPIRY', '3'),"
                       " (5, 4, 'SALADA CÉSAR', '5'), (6, 2, 'CORTESIA', '')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 1, 'P01', 40),"
                       " (2, 2, 1, 'P02', 50), (3, 3, 2, 'B01', 6), (4, 4, 3, 'A01', 8), (5, 5, 3, 'S01', 20),"
                       " (6, 6, 3, 'C01', 0)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1), (2, 'Bebidas', 1),"
                       " (3, 'Bordas', 2), (4, 'Saladas', 1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (1, 1, 1), (2, 1, 2), (3, 2, 3),"
                       " (4, 3, 4), (5, 4, 5), (6, 2, 6)"),
        QStringLiteral("insert into modo_pag (id_modopag, modo_pagamento, ordem, mask) values (1, 'DINHEIRO', 1, 1),"
                       " (2, 'Cartao', 2, 2), (3, 'PAGO ONLINE', 3, 32), (4, 'CHEQUE', 4, 4)"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira) values (1, 'VISA')"),
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, ativo, password) values"
                       " (7, 'ana', 'ANA LIMA', 4, 1, 'segredo'), (8, 'carlos', 'CARLOS DIAS', 16, 1, 'x'),"
                       " (9, 'rui', 'RUI ANTIGO', 16, 0, 'x')"),
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular, obscliente) values"
                       " (1, 'Maria Souza', '1133334444', '11987654321', 'Portao azul')"),
        QStringLiteral("insert into condominio (id_condominio, nome_condo) values (1, 'Jardins')"),
        QStringLiteral("insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values (1, 1, 'Alameda 3')"),
        QStringLiteral("insert into endereco (id_endereco, rua, numero, bloco, apto, bairro, cidade, cep, id_cliente,"
                       " id_ruacondo, numruacondo, coord) values (1, 'Rua das Flores', '120', 'B', '12', 'Centro',"
                       " 'Sao Paulo', '01001000', 1, 1, '7', '-23.55, -46.63')"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas, couvert)"
                       " values (5, 3, %1, 0, 4, 0)").arg(at(-60)),
        QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (3, 'Varanda', '')"),
        QStringLiteral("insert into config (tag, valor) values (26, '100:50')"),
        // 100 counter, 101 delivery to a registered address, 102 iFood with
        // its customer record, 103 iFood without it, 104 web shop, 105 table
        // bill, 106 iFood with a final note of one field.
        QStringLiteral("insert into pedido (id_pedido, nickname, user_entrada, user_entrega, embalagem, id_endereco,"
                       " obsfinal, limite, pagamento, total, entrega, desconto, id_mesa, dadosUser, horario) values"
                       " (100, 'CAIXA1', 'ana', 'Balcão', 1, 0, 'Sem pressa', %1, 1, 70, 0, 0, 0, '', %2),"
                       " (101, 'CAIXA1', 'ana', 'carlos', 1, 1, '', %1, 2, 28.5, 7.5, 5, 0, '', %2),"
                       " (102, 'iFood', 'IFOOD', 'iFood', 0, 0,"
                       "  'Carla Dias Pedido iFOOD 1234:11955554444:Av Paulista:1000:Bela Vista:apto 5::Sao Paulo:"
                       "DELIVERY:ABC123::MERCHANT:01310100:', %1, 32, 45, 5, 0, 0, '%3', %2),"
                       " (103, 'iFood', 'IFOOD', 'Balcão', 1, 0,"
                       "  'Bruno Pedido iFOOD 77:11944443333:::::::TAKEOUT:XYZ9:::02020000:', %1, 32, 6, 0, 0, 0, '', %2),"
                       " (104, 'Moxaro', 'MOXARO', 'carlos', 0, 0,"
                       "  'Lia <Ltda>:11933332222:Rua A:10:Jardim:casa 2:perto da praca:Campinas:::::13000000:Sem cebola',"
                       "  %1, 2, 20, 0, 0, 0, '%4', %2),"
                       " (105, 'GARCOM', 'rui', 'Mesa 3', 0, 0, 'Aniversario', %1, 0, 100, 0, 0, 5, '', %2),"
                       " (106, 'iFood', 'IFOOD', 'carlos', 0, 0, 'Fulano', %1, 0, 6, 0, 0, 0, '', %2)")
            .arg(at(30)).arg(at(-10)).arg(json102, json104),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda) values"
                       " (100, 1, 1000, 1, 'bem passada', 40, 2, 0), (100, 2, 1000, 1, '', 50, 2, 0),"
                       " (100, 4, 1000, 1, '', 8, 1, 0), (100, 3, 1001, 2, '', 6, 1, 0), (100, 6, 1002, 1, '', 0, 1, 0),"
                       " (101, 5, 2000, 1, 'sem tomate', 20, 1, 0), (101, 3, 2001, 1, '', 6, 1, 0),"
                       " (102, 1, 2500, 1, '', 40, 1, 0),"
                       " (103, 3, 2600, 1, '', 6, 1, 0),"
                       " (104, 5, 2700, 1, '', 20, 1, 0),"
                       " (105, 3, 3000, 1, '', 6, 1, 5000), (105, 3, 3001, 1, '', 6, 1, 5000),"
                       " (105, 3, 3002, 1, '', 6, 1, 6000), (105, 1, 3003, 2, '', 40, 1, 6000),"
                       " (106, 3, 2800, 1, '', 6, 1, 0)"),
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data) values"
                       " (100, 70, 100, 1, 0, 0, %1), (101, 28.5, 0, 2, 1, 0, %1), (102, 45, 0, 32, 0, 0, %1),"
                       " (103, 6, 0, 32, 0, 0, %1)").arg(at(-5)),
        QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante)"
                       " values (1, 'termica', 'Termica', '%1', '/dev/usb/lp0:15', 6)").arg(kHost),
    }));
}

void TestRenderers::init()
{
    // Also undoes what a test left in the globals when a failed check ended it early.
    setShop();
    // Needed again before each test, since formatters ends by clearing the fixed moment.
    Clock::set(kNow);
    QVERIFY(run(QStringLiteral("delete from fila_impressao")));
}

void TestRenderers::cleanupTestCase()
{
    Clock::set(QDateTime());
}

// Leaves a single job in the queue and loads it into m_fila. Order number, kind, table and round
// reach the renderer through this row, and the printer's model and path come from the impressoras
// row it points to, so both have to be written before the queue is read.
void TestRenderers::queue(int pedido, int tipo, int nummesa, int comanda, int modelo, const QString &path)
{
    // Jobs of an earlier call go first: several tests call this more than once, and row 0 has to
    // be the new job.
    QVERIFY(run(QStringLiteral("delete from fila_impressao")));
    QVERIFY(run(QStringLiteral("update impressoras set fabricante=%1, path='%2' where id_impressora=1")
                    .arg(modelo)
                    .arg(path)));
    QVERIFY(run(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa, comanda) values"
                               " (1, %1, '', %2, %3, %4)")
                    .arg(pedido)
                    .arg(tipo)
                    .arg(nummesa)
                    .arg(comanda)));
    QVERIFY(QueryUtility::LeFilaImpressao(nullptr, kHost, &m_fila));
    QCOMPARE(m_fila.rowCount(), 1);
}

// Queues the job and renders its one row. relat is a sector mask: 1 for the customer's copy, 2 for
// the grill, 4 for the kitchen, 8 for the bar. before holds copies already made, and the result is
// those bytes followed by the new copy, so calls can be chained. html asks for the document of a
// system printer instead of printer commands.
QByteArray TestRenderers::ticket(int pedido, int tipo, int relat, bool html, int nummesa, int comanda,
                                 const QByteArray &before, int modelo)
{
    queue(pedido, tipo, nummesa, comanda, modelo);
    return Utility::ImprimirPedido(nullptr, 0, &m_fila, NomeRestaurante, m_fila.index(0, 10).data().toString(),
                                   relat, before, html, endRestaurante, foneRestaurante, cnpjRestaurante);
}

// The way in for receipts that are looked up by kind. It fills a RenderRequest by hand from the
// queued job. The model is fixed to kModelo, so these goldens exist for one printer model.
QByteArray TestRenderers::job(JobRenderers::Renderer renderer, int pedido, int nummesa, int tipo, bool html)
{
    queue(pedido, tipo, nummesa, 0, kModelo);
    RenderRequest r;
    // The request points at the member model and does not copy it, so the renderer has to be
    // called before the next queue().
    r.jobs = &m_fila;
    r.row = 0;
    r.tipo = tipo;
    r.fabricante = kModelo;
    r.html = html;
    r.nickname = m_fila.index(0, 10).data().toString();
    return renderer(r);
}

// ---- order tickets ------------------------------------------------------------------

void TestRenderers::orderTicketGolden_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("relat");
    QTest::addColumn<int>("nummesa");
    QTest::addColumn<int>("comanda");
    // Base name of two files, one ending in .m6 with printer commands and one ending in .html.
    QTest::addColumn<QString>("golden");

    QTest::newRow("counter order") << 100 << 0 << 1 << 0 << 0 << "counter";
    QTest::newRow("delivery, registered address") << 101 << 0 << 1 << 0 << 0 << "delivery";
    QTest::newRow("iFood with its customer record") << 102 << 0 << 1 << 0 << 0 << "ifood-record";
    QTest::newRow("iFood without its customer record") << 103 << 0 << 1 << 0 << 0 << "ifood-fields";
    QTest::newRow("web-shop order") << 104 << 0 << 1 << 0 << 0 << "webshop";
    QTest::newRow("table bill") << 105 << 3 << 1 << 3 << 0 << "table-bill";
    // Round 6000 of table 3 has two lines, one drink and two CALABRESA; the other two drinks
    // belong to round 5000.
    QTest::newRow("batch ticket, customer copy") << 105 << 4 << 1 << 3 << 6000 << "batch";
    // Mask 2 asks for the items whose cean contains that bit. CALABRESA has 3, which is 1 + 2, and
    // qualifies; COCA-COLA has 9, which is 1 + 8, and does not.
    QTest::newRow("batch ticket, grill copy") << 105 << JobKind::ComandaCozinha << 2 << 3 << 6000 << "batch-grill";
}

void TestRenderers::orderTicketGolden()
{
    QFETCH(int, pedido);
    QFETCH(int, tipo);
    QFETCH(int, relat);
    QFETCH(int, nummesa);
    QFETCH(int, comanda);
    QFETCH(QString, golden);

    COMPARE_GOLDEN(golden + QStringLiteral(".m6"), ticket(pedido, tipo, relat, false, nummesa, comanda));
    COMPARE_GOLDEN(golden + QStringLiteral(".html"), ticket(pedido, tipo, relat, true, nummesa, comanda));
}

void TestRenderers::kitchenCopiesBySector()
{
    // The spooler calls the renderer once per kitchen sector of the printer,
    // each time with the copies so far: the grill copy, then the kitchen's.
    QByteArray out = ticket(101, JobKind::PedidoCozinha, 2, false);
    QVERIFY(out.isEmpty()); // order 101 has nothing for the grill
    // The salad of order 101 has cean 5, which is 4 + 1, so this call is the first to add a copy.
    // It is given the empty result of the grill call, as the spooler would pass it on.
    out = ticket(101, JobKind::PedidoCozinha, 4, false, 0, 0, out);
    out = ticket(101, JobKind::PedidoCozinha, 8, false, 0, 0, out);
    COMPARE_GOLDEN(QStringLiteral("kitchen-sectors.m6"), out);
    // One heading of each kind: the bar call has to keep the kitchen copy it was given and not
    // print it again.
    QCOMPARE(out.count("Itens Preparo: COZINHA"), 1);
    QCOMPARE(out.count("itens Preparo: BEBIDAS"), 1);

    // Order 100 takes another pair of sectors, pizzas for the grill and drinks for the bar, and
    // shows that chaining works for the document too.
    QByteArray html = ticket(100, JobKind::PedidoCozinha, 2, true);
    html = ticket(100, JobKind::PedidoCozinha, 8, true, 0, 0, html);
    COMPARE_GOLDEN(QStringLiteral("kitchen-sectors.html"), html);
}

void TestRenderers::emptySectorLeavesBytesUnchanged()
{
    // The courtesy item belongs to no sector: no kitchen copy lists it, and a
    // sector without lines adds nothing. The customer's copy lists it, since
    // it lists what was sold.
    const QByteArray before("earlier copy");
    // Order 104 is a single salad with cean 5, so mask 8 finds no line and the earlier bytes come
    // back without even a heading added.
    QCOMPARE(ticket(104, JobKind::PedidoCozinha, 8, false, 0, 0, before), before);
    QVERIFY(!ticket(100, JobKind::PedidoCozinha, 2, false).contains("CORTESIA"));
    QVERIFY(!ticket(100, JobKind::PedidoCozinha, 8, false).contains("CORTESIA"));
    QVERIFY(ticket(100, 0, 1, false).contains("CORTESIA"));
}

void TestRenderers::receiptAgreesWithThePayment_data()
{
    // Pasted into the insert as it stands, which is why the codes bring their own quotes and null
    // has none.
    QTest::addColumn<QString>("cean"); // the juice's routing code; "null" for none
    QTest::addColumn<bool>("onGrill");
    QTest::newRow("empty routing code") << "''" << false;
    QTest::newRow("no routing code") << "null" << false;
    // Mask 2 lacks the customer's bit, yet the receipt has to list the juice: the customer's copy
    // goes by what was sold, the kitchen copies by the mask.
    QTest::newRow("grill only") << "'2'" << true;
    QTest::newRow("customer and grill") << "'3'" << true;
}

void TestRenderers::receiptAgreesWithThePayment()
{
    QFETCH(QString, cean);
    QFETCH(bool, onGrill);
    // A pizza routed to the customer and the grill and a juice made on the
    // product screen (routed nowhere), paid in cash: the receipt lists both
    // lines and its total is the order's and the payment's.
    QVERIFY(runAll({
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values (70, 2, 'SUCO DE UVA', %1)").arg(cean),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values (70, 70, 3, 'S70', 6.5)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (70, 2, 70)"),
        QStringLiteral("insert into pedido (id_pedido, nickname, user_entrada, user_entrega, id_endereco, limite,"
                       " pagamento, total, entrega, desconto, id_mesa, dadosUser, horario) values"
                       " (170, 'CAIXA1', 'ana', 'Balcão', 0, %1, 1, 46.5, 0, 0, 0, '', %2)").arg(at(30)).arg(at(-10)),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda)"
                       " values (170, 1, 7000, 1, '', 40, 1, 0), (170, 70, 7001, 1, '', 6.5, 1, 0)"),
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data) values"
                       " (170, 46.5, 50, 1, 0, 0, %1)").arg(at(-5)),
    }));
    // Both tickets are taken before the rows are deleted, and the checks wait until after. Were a
    // check to fail first, item 70 and order 170 would stay, and the inserts of the next data row
    // would collide with them.
    const QByteArray receipt = ticket(170, 0, 1, false);
    const QByteArray grill = ticket(170, JobKind::PedidoCozinha, 2, false);
    QVERIFY(runAll({
        QStringLiteral("delete from formapagto where id_pedido=170"),
        QStringLiteral("delete from pedido_detalhe where id_pedido=170"),
        QStringLiteral("delete from pedido where id_pedido=170"),
        QStringLiteral("delete from cardapio where id_cardapio=70"),
        QStringLiteral("delete from preco where id_preco=70"),
        QStringLiteral("delete from item where id_item=70"),
    }));

    QVERIFY2(receipt.contains("CALABRESA"), receipt.constData());
    QVERIFY2(receipt.contains("SUCO DE UVA"), receipt.constData());
    // 40.00 for the pizza and 6.50 for the juice. The stored order total and the payment are 46.50
    // as well, so a line left off the receipt would show here as a difference.
    QVERIFY2(receipt.contains("Soma dos itens: R$ 46.50\n\r"), receipt.constData());
    QVERIFY2(receipt.contains("Total: R$ 46.50\n\r"), receipt.constData());
    // The troco column holds the note handed over and not the change: 50.00 given for 46.50 leaves
    // 3.50.
    QVERIFY2(receipt.contains("DINHEIRO R$46.50 Troco p/ R$50.00 (R$3.50)"), receipt.constData());
    QVERIFY(grill.contains("CALABRESA"));
    QCOMPARE(grill.contains("SUCO DE UVA"), onGrill);
}

void TestRenderers::shortFinalNote()
{
    // An iFood order whose final note holds only a name: the missing fields
    // read as empty instead of being read past the end of the list.
    const QByteArray customer = ticket(106, 0, 1, false);
    QVERIFY(customer.contains("Fulano\n\r"));
    QVERIFY(customer.contains("Fone: \n\r"));
    // The comma between street and number is printed even when both are empty.
    QVERIFY(customer.contains("Endereco: ,\n\r"));
    // The bar copy, because the one line of this order is a drink.
    const QByteArray kitchen = ticket(106, JobKind::PedidoCozinha, 8, false);
    QVERIFY(kitchen.contains("Cliente: Fulano\n\r"));
    // The text builders get the note as an argument instead of reading it from the order, so the
    // one-field note is passed to them directly.
    const QString text = Utility::MontaStrPedido(nullptr, 106, QStringLiteral("carlos"), QStringLiteral("iFood"),
                                                 QStringLiteral("Fulano"), at(-10), false);
    QVERIFY(text.contains(QStringLiteral("Fulano\nFone: \n ,\nComplemento: ")));
    QVERIFY(Utility::MontaStrPedido2(nullptr, 106, QString(), QStringLiteral("iFood"), QStringLiteral("Fulano"), 0)
                .startsWith(QStringLiteral("Fulano\nFone: ")));
}

void TestRenderers::coverCharge_data()
{
    QTest::addColumn<bool>("ligado");
    // Written to mesa.couvert, where 1 frees the table from the charge.
    QTest::addColumn<int>("isento");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("couvert"); // the printed line, empty for none

    QTest::newRow("bill, cover on") << true << 0 << 3 << "Couvert Artistico: R$ 20.00";
    QTest::newRow("bill, cover switched off") << false << 0 << 3 << "";
    QTest::newRow("bill, table exempt") << true << 1 << 3 << "";
    QTest::newRow("batch, cover on") << true << 0 << 4 << "Couvert Artistico: R$ 20.00";
    QTest::newRow("batch, table exempt") << true << 1 << 4 << "";
}

void TestRenderers::coverCharge()
{
    QFETCH(bool, ligado);
    QFETCH(int, isento);
    QFETCH(int, tipo);
    QFETCH(QString, couvert);

    LigaCouvert = ligado;
    QVERIFY(run(QStringLiteral("update mesa set couvert=%1 where id_mesa=5").arg(isento)));
    // A batch ticket needs its round, here 6000; the bill takes 0 and covers both rounds.
    const QByteArray out = ticket(105, tipo, 1, false, 3, tipo == 4 ? 6000 : 0);
    // Restored before the checks, so that a failing one does not leave the table exempt for the
    // tests that follow.
    QVERIFY(run(QStringLiteral("update mesa set couvert=0 where id_mesa=5")));
    if (couvert.isEmpty())
        QVERIFY(!out.contains("Couvert"));
    else
        QVERIFY(out.contains(couvert.toUtf8() + "\n\r"));
    // The service is 10 % of the stored order total of 100, not of the 98 that the lines add up
    // to. With four covers at 5.00 the bill comes to 128.00, without them to 108.00.
    if (tipo == 3) {
        // Items 98 + service 10 + cover, as the payment dialog charges.
        const QByteArray total = ligado && !isento ? "Total: R$ 128.00" : "Total: R$ 108.00";
        QVERIFY2(out.contains(total), out.constData());
    }
}

void TestRenderers::serviceChargeHalfCentavo_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<float>("percentual");
    QTest::addColumn<QByteArray>("servico");
    // The shop's percentage of the bill rounded once, as the payment dialog
    // charges it.
    QTest::newRow("100.05") << "100.05" << 10.0f << QByteArray("Taxa de servicos: R$ 10.01\n\r");
    // 10 % is 3.335, and the half centavo goes up to 3.34. The 100.04 in the next row gives
    // 10.004, which goes down to 10.00.
    QTest::newRow("33.35") << "33.35" << 10.0f << QByteArray("Taxa de servicos: R$ 3.34\n\r");
    QTest::newRow("100.04") << "100.04" << 10.0f << QByteArray("Taxa de servicos: R$ 10.00\n\r");
    QTest::newRow("58.00 at 12 %") << "58.00" << 12.0f << QByteArray("Taxa de servicos: R$ 6.96\n\r");
    QTest::newRow("58.00 at 5 %") << "58.00" << 5.0f << QByteArray("Taxa de servicos: R$ 2.90\n\r");
    // 12.5 % is 12.50625, rounded to 12.51.
    QTest::newRow("100.05 at 12,5 %") << "100.05" << 12.5f << QByteArray("Taxa de servicos: R$ 12.51\n\r");
}

void TestRenderers::serviceChargeHalfCentavo()
{
    QFETCH(QString, total);
    QFETCH(float, percentual);
    QFETCH(QByteArray, servico);
    taxa_servico = percentual;
    // The service is taken from the stored total, so changing that column is enough; the order
    // lines still add up to 98.
    QVERIFY(run(QStringLiteral("update pedido set total=%1 where id_pedido=105").arg(total)));
    const QByteArray out = ticket(105, 3, 1, false, 3);
    // Back to the 100 that the table goldens and coverCharge count on, ahead of the check that may
    // end the test.
    QVERIFY(run(QStringLiteral("update pedido set total=100 where id_pedido=105")));
    taxa_servico = 10;
    QVERIFY2(out.contains(servico), out.constData());
}

void TestRenderers::tablesReadTabNumbering()
{
    // The spooler's workstation has opened no screen that reads the tab
    // numbering: the ticket reads it itself and prints the table's name.
    Base_comanda = 0;
    const QByteArray out = ticket(105, 3, 1, false, 3);
    // Table 3 lies below the first tab number, 100, so it counts as a table and is printed under
    // its name from defmesa.
    QVERIFY(out.contains("GARCOM Mesa: Varanda\n\r"));
    QVERIFY(out.contains("Fechamento de Conta\n\r"));
    // Rendering fills the globals as a side effect, from the stored 100:50: the first tab number,
    // then how many tabs there are.
    QCOMPARE(Base_comanda, 100);
    QCOMPARE(Qtde_comandas, 50);
    // A number from the first tab number on is a tab.
    QVERIFY(ticket(105, 3, 1, false, 100).contains("GARCOM Comanda: 100\n\r"));

    // A shop without tabs ("0:0", as a new shop has) has only tables.
    QVERIFY(run(QStringLiteral("update config set valor='0:0' where tag=26")));
    // With a first tab number of 0, comparing numbers alone would make a tab of table 3, since 3
    // is not below 0. A shop with 0 tabs has to be told apart from that.
    const QByteArray semComandas = ticket(105, 3, 1, false, 3);
    QVERIFY(run(QStringLiteral("update config set valor='100:50' where tag=26")));
    QVERIFY2(semComandas.contains("GARCOM Mesa: Varanda\n\r"), semComandas.constData());
    QVERIFY(!semComandas.contains("Comanda:"));
}

void TestRenderers::onlineTextIsEscapedInHtml()
{
    // The name with angle brackets is in both the order's record and its final note, so it has to
    // be escaped whichever of the two the ticket reads.
    const QByteArray html = ticket(104, 0, 1, true);
    QVERIFY(html.contains("Lia &lt;Ltda&gt;<br>"));
    QVERIFY(!html.contains("<Ltda>"));
    QVERIFY(!html.contains('\x1b')); // no printer commands in a document
}

void TestRenderers::mergingLongBill()
{
    // A long table bill: 300 drinks, each note sent twice, so every item is
    // compared with every later one. Each prints once with its quantities
    // added, in a time the screen's thread can afford.
    QVERIFY(run(QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
                               " values (6, 4, 1, 0, 1)")));
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, nickname, id_mesa, total) values (200, 'GARCOM', 6, 0)")));
    QStringList values;
    // i % 150 gives each note to two lines: i = 0 and i = 150 both get n0, with a different hora.
    // Product, price and note match, so the pair has to merge into one printed line.
    for (int i = 0; i < 300; ++i)
        values << QStringLiteral("(200, 3, %1, 1, 'n%2', 6, 1, 0)").arg(10000 + i).arg(i % 150);
    // A line without a twin, so the bill also has an item that must come through the merging
    // unchanged.
    values << QStringLiteral("(200, 1, 20000, 1, 'sem cebola', 40, 1, 0)");
    QVERIFY(run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao,"
                               " comanda) values ")
                + values.join(QLatin1Char(','))));
    QElapsedTimer timer;
    timer.start();
    // The measured time includes writing the job to the queue, because ticket() does both.
    const QByteArray out = ticket(200, 3, 1, false, 4);
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    // 150 mentions of the drink, and below 150 lines of exactly 2x6.00, mean that no drink was
    // left unmerged.
    QCOMPARE(out.count("COCA-COLA"), 150);
    QCOMPARE(out.count("COCA-COLA 2x6.00 12.00\n\r"), 150);
    // 300 drinks at 6.00 make 1800.00, and the pizza adds 40.00.
    QVERIFY(out.contains("Soma dos itens: R$ 1840.00\n\r"));
    QVERIFY(run(QStringLiteral("delete from pedido_detalhe where id_pedido=200")));
    QVERIFY(run(QStringLiteral("delete from pedido where id_pedido=200")));
    QVERIFY(run(QStringLiteral("delete from mesa where id_mesa=6")));
}

// ---- cash report and receipts ----------------------------------------------------------

void TestRenderers::receiptsGolden_data()
{
    QTest::addColumn<int>("kind");
    // The key of the record to print, which need not be an order: the closing, the two vales and
    // the courier payment pass their own ids, while the instalment passes order 12345.
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("nummesa");
    QTest::addColumn<QString>("golden");

    QTest::newRow("cash closing") << int(JobKind::Caixa) << 1 << 0 << "caixa";
    QTest::newRow("instalment") << int(JobKind::Parcela) << 12345 << 1 << "parcela";
    // The two vales differ in their modo, 0 for the first and 1 for the second, so each has a
    // golden.
    QTest::newRow("advance") << int(JobKind::Vale) << 1 << 0 << "vale-adiantamento";
    QTest::newRow("staff payment") << int(JobKind::Vale) << 2 << 0 << "vale-pagamento";
    QTest::newRow("courier payment") << int(JobKind::Comprovante) << 1 << 0 << "comprovante";
}

void TestRenderers::receiptsGolden()
{
    QFETCH(int, kind);
    QFETCH(int, pedido);
    QFETCH(int, nummesa);
    QFETCH(QString, golden);

    // The test runs once per data row, but the records below have fixed ids and can be inserted
    // just once. They are not deleted afterwards and stay for the tests that follow.
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        // The shift runs from ten hours before kNow to ten minutes before it. Payment 778 is dated
        // five minutes before kNow, after the closing, while the other three, five hours before,
        // fall inside the shift.
        QVERIFY(runAll({
            QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, hor_abertura, horario, total_cartao,"
                           " venda_cartao, total_dinheiro, venda_dinheiro, user_gerente) values"
                           " (1, 7, %1, %2, 1234.5, 1234.5, 300, 310.25, 'gerente')").arg(at(-600)).arg(at(-10)),
            QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data)"
                           " values (2000, 1234.5, 0, 2, 1, 7, %1), (12345, 50, 0, 1, 0, 7, %1),"
                           " (777, 10, 0, 4, 0, 7, %1), (778, 99, 0, 1, 0, 7, %2)").arg(at(-300)).arg(at(-5)),
            QStringLiteral("insert into pedido (id_pedido, total, id_endereco) values (12345, 90, 1)"),
            QStringLiteral("insert into parcelamento (id_parcela, id_cliente, id_pedido, numparcela, parcela, data, pago,"
                           " modopagto) values (1, 1, 12345, 2, 30, %1, 1, 1)").arg(at(0)),
            QStringLiteral("insert into vale (id_vale, id_usuario, id_caixa, data, valor, modo) values"
                           " (1, 8, 7, %1, 50, 0), (2, 9, 7, %1, 75.5, 1)").arg(at(-1440)),
            QStringLiteral("insert into pagtoentregador (id_pagtoentregador, id_entregador, id_caixa, user_caixa, horario,"
                           " valor) values (1, 8, 7, 'ana', %1, 45.5)").arg(at(-1440)),
        }));
    }
    // Looked up by kind in the job table and checked before the calls below, since job() calls
    // whatever it is given.
    const JobRenderers::Renderer renderer = JobRenderers::renderer(kind);
    QVERIFY(renderer);
    COMPARE_GOLDEN(golden + QStringLiteral(".m6"), job(renderer, pedido, nummesa, kind, false));
    COMPARE_GOLDEN(golden + QStringLiteral(".html"), job(renderer, pedido, nummesa, kind, true));
}

void TestRenderers::cashReportOpenRegister()
{
    // Still open: the closing time is now, and the payments run up to now.
    QVERIFY(run(QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, hor_abertura, horario)"
                               " values (2, 7, %1, %1)").arg(at(-600))));
    // Dated one minute before kNow, long after the stored horario, so it is on the report only
    // when the period runs up to now.
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data) values"
                               " (2001, 12, 1, 7, %1)").arg(at(-1))));
    queue(2, JobKind::Caixa, 0, 0, kModelo);
    const QByteArray out = Utility::ImprimirCaixa(nullptr, 0, &m_fila, NomeRestaurante, QString(), false);
    // The row above stores the opening time, 09:05, in horario as well. The report has to print
    // 19:05, the fixed now, in its place.
    QVERIFY(out.contains("Horario de Fechamento: 10/03/2026 19:05\n\r"));
    QVERIFY(out.contains("    1   Dinheiro      12.00\n\r"));
    QVERIFY(run(QStringLiteral("delete from fechamentocaixa where id_fechacaixa=2")));
    QVERIFY(run(QStringLiteral("delete from formapagto where id_pedido=2001")));
}

void TestRenderers::valeWithoutRow()
{
    // There is no vale 999. The receipt is still laid out, with empty fields and an amount of
    // 0.00.
    queue(999, JobKind::Vale, 0, 0, kModelo);
    const QByteArray out = Utility::ImprimirVale(nullptr, 0, &m_fila, NomeRestaurante, QString(), true);
    QCOMPARE(out, QByteArray("<strong>Pizzaria Bella<br></strong><br><br>Colaborador: <br>Data :<br>"
                             "Vale : R$ 0.00<br>Caixa : <br><br><br><br><br>"));
}

// ---- CF-e extract ------------------------------------------------------------------------

void TestRenderers::cfeExtractGolden_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("tipo");
    QTest::newRow("sale") << "cfe-venda.xml" << 1;
    QTest::newRow("cancellation") << "cfe-cancelamento.xml" << 2;
}

void TestRenderers::cfeExtractGolden()
{
    QFETCH(QString, file);
    QFETCH(int, tipo);
    const QString path = sourceDir() + QStringLiteral("fixtures/") + file;
    COMPARE_GOLDEN(file + QStringLiteral(".m6"), Utility::ImprimirCupomFiscal(path, tipo, kModelo, false));
    COMPARE_GOLDEN(file + QStringLiteral(".html"), Utility::ImprimirCupomFiscal(path, tipo, kModelo, true));
    // The job table hands kinds 1 and 2 to the same renderer.
    RenderRequest r;
    // jobs and row are left unset: for these kinds the renderer takes its input from the file in
    // arquivo and not from the print queue.
    r.tipo = tipo;
    r.arquivo = path;
    r.fabricante = kModelo;
    QCOMPARE(JobRenderers::renderer(tipo)(r), Utility::ImprimirCupomFiscal(path, tipo, kModelo, false));
}

void TestRenderers::cfeMissingFile()
{
    QTemporaryDir dir;
    // A name inside a fresh temporary folder, so the file cannot exist on the machine that runs
    // the test.
    const QString missing = dir.filePath(QStringLiteral("nada.xml"));
    // On paper in the printer's ASCII; a system printer takes it as it is.
    QCOMPARE(Utility::ImprimirCupomFiscal(missing, 1, kModelo, false),
             QByteArray("Imprimir Cupom Fiscal: erro na abertura de arquivo. Verifique permissoes da pasta ou "
                        "maquina nao tem impressora para Cupom Fiscal"));
    QCOMPARE(QString::fromUtf8(Utility::ImprimirCupomFiscal(missing, 1, kModelo, true)),
             QStringLiteral("Imprimir Cupom Fiscal: erro na abertura de arquivo. Verifique permissões da pasta ou "
                            "máquina não tem impressora para Cupom Fiscal"));
}

void TestRenderers::cfeSplitPaymentTotal()
{
    // Two payments: the extract's total is what was paid, not the first one.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("split.xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A CF-e cut down to what this check needs. The payments of 10.00 and 15.50 add up to the
    // 25.50 of vCFe; reading the first alone would print 10.00.
    f.write("<CFe><infCFe Id=\"CFe35260312345678000199590000000010000012345678\"><pgto>"
            "<MP><cMP>01</cMP><vMP>10.00</vMP></MP><MP><cMP>03</cMP><vMP>15.50</vMP></MP>"
            "<vTroco>0.00</vTroco></pgto><total><vCFe>25.50</vCFe></total></infCFe></CFe>");
    // Closing writes out the buffered text. The renderer opens the file by name and could
    // otherwise find it empty or cut short.
    f.close();
    const QByteArray out = Utility::ImprimirCupomFiscal(f.fileName(), 1, PrtModel::Sistema, false);
    QVERIFY(out.contains("Total R$ 25.50\n\r"));
    QVERIFY(!out.contains("Total com Desconto"));
}

// ---- table lines and totals ---------------------------------------------------------------

void TestRenderers::calculaTotal_data()
{
    QTest::addColumn<int>("opcoes");
    QTest::addColumn<QString>("linhas"); // "kind,key,qty,fracao,price;..."
    QTest::addColumn<float>("total");

    QTest::newRow("empty") << 0 << "" << 0.0f;
    QTest::newRow("half and half, highest") << 0 << "1,10,1,2,40;1,10,1,2,50" << 50.0f;
    // The average of the halves, (40 + 50) / 2. The row above has the same lines with opcoes 0 and
    // is charged the dearer half.
    QTest::newRow("half and half, average") << 2 << "1,10,1,2,40;1,10,1,2,50" << 45.0f;
    // The flavours average 36, and the quantity of 2 is applied once to the whole item: 2 x 36 =
    // 72.
    QTest::newRow("three flavours, average") << 2 << "1,10,2,3,30;1,10,2,3,36;1,10,2,3,42" << 72.0f;
    QTest::newRow("three flavours, highest") << 0 << "1,10,1,3,30;1,10,1,3,36;1,10,1,3,42" << 42.0f;
    // 2 x 30 for the item, then 2 x 5 and 1 x 3 for the add-ons, which keep their own quantities.
    QTest::newRow("whole item with two add-ons") << 0 << "1,10,2,1,30;2,10,2,1,5;2,10,1,1,3" << 73.0f;
    QTest::newRow("add-on opening its group") << 0 << "2,10,3,1,4" << 12.0f;
    // The quantities add up to 3 and the price of the first line holds for the item: 3 x 30 = 90.
    // The 99 is not used.
    QTest::newRow("two whole items of one key") << 0 << "1,10,1,1,30;1,10,2,1,99" << 90.0f;
    // Faults mended: an item missing one of its flavour lines is charged on
    // the flavours it has, and a first line of key 0 is charged.
    QTest::newRow("flavour line deleted, highest") << 0 << "1,10,1,2,40;1,11,1,1,6" << 46.0f;
    // Two of the three flavours are left, so the average is taken over two: (40 + 50) / 2 = 45,
    // plus the add-on at 2.
    QTest::newRow("flavour line deleted, average") << 2 << "1,10,1,3,40;1,10,1,3,50;2,10,1,1,2" << 47.0f;
    // The one flavour left of the last item is charged in full, 2 x 40, although the list ends
    // before its second flavour: 6 + 80 = 86.
    QTest::newRow("last item missing a flavour") << 0 << "1,10,1,1,6;1,11,2,2,40" << 86.0f;
    QTest::newRow("first line of key 0") << 0 << "1,0,1,1,30" << 30.0f;
}

void TestRenderers::calculaTotal()
{
    QFETCH(int, opcoes);
    QFETCH(QString, linhas);
    QFETCH(float, total);

    // 0 charges the dearest flavour and 2 the average. init sets it back to 0 before the next row.
    config = opcoes;
    // Rows in the LerDetalhes layout: 1 kind, 2 key, 3 quantity, 8 flavours,
    // 11 price.
    QStringList rows;
    // Skipping empty parts turns the empty text into no lines at all instead of one blank line, on
    // which f.at(1) would read past the end.
    for (const QString &l : linhas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = l.split(QLatin1Char(','));
        // Builds the model without touching the tables: each line becomes a select with fixed
        // fillers in the columns not under test. o numbers the lines, since a union promises no
        // order, and the outer select leaves it out so that c0 to c11 land on columns 0 to 11.
        rows << QStringLiteral("select %1 as o, 'X' as c0, %2 as c1, %3 as c2, %4 as c3, 'n' as c4, 'm' as c5,"
                               " 't' as c6, '' as c7, %5 as c8, 0 as c9, 0 as c10, %6 as c11")
                    .arg(QString::number(rows.size() + 1), f.at(0), f.at(1), f.at(2), f.at(3), f.at(4));
    }
    QSqlQueryModel model;
    if (rows.isEmpty())
        model.setQuery(QStringLiteral("select 1 from dual where 1=0"));
    else
        model.setQuery(QStringLiteral("select c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11 from (%1) as l order by o")
                           .arg(rows.join(QStringLiteral(" union all "))));
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    // Catches a line lost on the way, which would otherwise look like a wrong total.
    QCOMPARE(model.rowCount(), rows.size());
    QCOMPARE(Utility::CalculaTotalPedido(&model), Money::fromFloat(total));
}

void TestRenderers::montaDetalhe()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerDetalhes(100, &model));
    QTableWidget table;
    // The first argument picks the round, with 0 for the whole order, and comes back as the
    // result.
    QCOMPARE(Utility::MontaDetalhe(0, &model, &table), 0);
    QCOMPARE(table.columnCount(), 7);
    QCOMPARE(table.horizontalHeaderItem(5)->text(), QStringLiteral("Horário"));
    QCOMPARE(table.rowCount(), 5);
    // First flavour: the whole row; the second: ID and Item only; the add-on
    // its quantity, name and group.
    QCOMPARE(table.item(0, 2)->text(), QStringLiteral("1/2 CALABRESA\n(bem passada)"));
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(table.item(0, 3)->text(), QStringLiteral("Pizzas"));
    QCOMPARE(table.item(1, 1)->text(), QStringLiteral("P02"));
    QCOMPARE(table.item(1, 2)->text(), QStringLiteral("1/2 MUSSARELA"));
    // A cell without content has no item at all, so code that reads the table has to check for
    // null before asking for the text.
    QVERIFY(!table.item(1, 0));
    QCOMPARE(table.item(2, 2)->text(), QStringLiteral("BORDA CATUPIRY"));
    QCOMPARE(table.item(2, 3)->text(), QStringLiteral("Bordas"));
    QVERIFY(!table.item(2, 1));
    QCOMPARE(table.item(3, 0)->text(), QStringLiteral("2"));

    // One round only; refilling keeps one delegate.
    QVERIFY(QueryUtility::LerDetalhes(105, &model));
    // Two of the four lines of order 105 belong to round 6000.
    QCOMPARE(Utility::MontaDetalhe(6000, &model, &table), 6000);
    QCOMPARE(table.rowCount(), 2);
    // A view does not own a delegate set for a column, so one made at each refill would pile up.
    // Comparing the pointer after the next fill rules that out.
    QAbstractItemDelegate *delegate = table.itemDelegateForColumn(5);
    QVERIFY(delegate);
    Utility::MontaDetalhe(0, &model, &table);
    QCOMPARE(table.itemDelegateForColumn(5), delegate);
    QCOMPARE(table.rowCount(), 4);
    // A null model is accepted and empties the table.
    QVERIFY(Utility::MontaDetalhe(0, nullptr, &table) == 0);
    QCOMPARE(table.rowCount(), 0);
}

// ---- order texts --------------------------------------------------------------------------

void TestRenderers::montaStrPedido()
{
    const QString text = Utility::MontaStrPedido(nullptr, 101, QStringLiteral("carlos"), QStringLiteral("CAIXA1"),
                                                 QString(), at(-10), false);
    // The time is the one passed in, at(-10), hence 18:55. Customer and address are found through
    // the order number, and the postcode stored as 01001000 gets its dash on the way.
    QCOMPARE(text, QStringLiteral("Pedido: 101\nData: 10/03 18:55hs\n\n"
                                  "Maria Souza\nFone: 1133334444\nCelular: 11987654321\nRua das Flores, 120\n"
                                  "Bairro:Centro - Sao Paulo\nCEP: 01001-000"
                                  "\n\nItens do Pedido\n\n1  SALADA CÉSAR (UNICO)\n\n1  COCA-COLA (LATA)"
                                  "\n\nEntrega:    R$7.50\nDesconto:    R$5.00\n\nPagamento >>\n"
                                  "\nCartao     VISA       R$28.50\n\n\n"));
    tipoloja = 1;
    const QString retail = Utility::MontaStrPedido(nullptr, 100, QStringLiteral("Balcão"), QStringLiteral("CAIXA1"),
                                                   QString(), at(-10), true);
    QVERIFY(retail.startsWith(QStringLiteral("Pedido: 100\n\nEntrega no Balcão\n\nItens do Pedido\n\n1 1/2 CALABRESA")));
    // The last argument asked for the map link, but an order handed over at the counter has no
    // destination to link to.
    QVERIFY(!retail.contains(QStringLiteral("Google")));
    QVERIFY(retail.contains(QStringLiteral("\nDINHEIRO   ")));
    QVERIFY(retail.endsWith(QStringLiteral("R$70.00\nTroco p/ R$100.00 (R$30.00)")));
}

void TestRenderers::montaStrPedidoIfood()
{
    // The iFood import keeps the delivering party at field 11.
    QString obs = QStringLiteral("Ana:11.9444:Rua B:5:Vila:ap 1:ref:Santos:DELIVERY:LOC1::IFOOD:11000000:");
    // The note is split at the colons, counting from 0: name, phone, street, number, district,
    // complement, reference, city, then the mode at 8, the delivering party at 11 and the postcode
    // at 12. The dot in the phone comes out as a dash.
    QString text = Utility::MontaStrPedido(nullptr, 102, QStringLiteral("iFood"), QStringLiteral("iFood"), obs, at(0), false);
    QVERIFY(text.contains(QStringLiteral("Ana\nFone: 11-9444\n Rua B,5\nComplemento: ap 1\nBairro: Vila\n"
                                         "Referência: ref\nSantos 11000000\nEntrega feita pelo iFood\n\nItens")));
    // A pickup is at the counter: the imports keep no pickup area.
    obs = QStringLiteral("Bruno:1199:::::::TAKEOUT:XYZ9:::02020000:");
    // The seven colons after the phone leave the address fields empty and put TAKEOUT at field 8,
    // which brings up the pickup text.
    text = Utility::MontaStrPedido(nullptr, 103, QStringLiteral("x"), QStringLiteral("iFood"), obs, at(0), false);
    QVERIFY(text.contains(QStringLiteral("Bruno\nFone: 1199\n*** RETIRADA NO BALCÃO ***\n\nItens")));
    // Handed over at the counter wins over the channel's record.
    text = Utility::MontaStrPedido(nullptr, 103, QStringLiteral("Balcão"), QStringLiteral("iFood"), obs, at(0), false);
    QVERIFY(text.contains(QStringLiteral("\n\nEntrega no Balcão\n\nItens")));
    // The money fields come from the order even when no line is listed.
    QVERIFY(run(QStringLiteral("insert into pedido (id_pedido, entrega, desconto) values (300, 4.5, 1)")));
    // The one line is cardápio 6, the courtesy item without a routing code, so the order has
    // nothing to list.
    QVERIFY(run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco) values"
                               " (300, 6, 1, 1, 0)")));
    text = Utility::MontaStrPedido(nullptr, 300, QStringLiteral("Balcão"), QString(), QString(), at(0), false);
    QVERIFY(text.contains(QStringLiteral("Entrega:    R$4.50\nDesconto:    R$1.00\n")));
    QVERIFY(run(QStringLiteral("delete from pedido_detalhe where id_pedido=300")));
    QVERIFY(run(QStringLiteral("delete from pedido where id_pedido=300")));
}

void TestRenderers::montaStrPedidoLink()
{
    // The link starts from the shop's row, so an older row must not be there to be found first.
    QVERIFY(run(QStringLiteral("delete from loja")));
    // The shop has no coordinates and is given by its address, while the customer of order 101 has
    // them and is given by numbers. One text thus covers both ways of naming a place.
    QVERIFY(run(QStringLiteral("insert into loja (nome, endereco, numero, bairro, cidade, estado, coord) values"
                               " ('Bella', 'Rua do Forno', '45', 'Centro', 'Sao Paulo', 'SP', '')")));
    const QString text = Utility::MontaStrPedido(nullptr, 101, QStringLiteral("carlos"), QStringLiteral("CAIXA1"),
                                                 QString(), at(0), true);
    // A link the courier's phone opens: only the two places are encoded.
    QVERIFY2(text.endsWith(QStringLiteral("\nGoogle Maps https://www.google.com/maps/dir/"
                                          "Rua%20do%20Forno%2045%20Centro%20Sao%20Paulo%20SP/-23.55%2C-46.63")),
             qPrintable(text));
}

void TestRenderers::montaStrPedido2()
{
    QString text = Utility::MontaStrPedido2(nullptr, 101, QString(), QStringLiteral("CAIXA1"), QString(), 0);
    // The total is 28.50 + 7.50 - 5.00 = 31.00. The payment line is padded to fixed widths of 30,
    // 16 and 10, and the 30 blanks at the end fill the place where a change text would go.
    QCOMPARE(text, QStringLiteral("**** ENTREGA NO ENDEREÇO ****\n\nMaria Souza\nFone: 1133334444       "
                                  "Celular: 11987654321\nRua das Flores, 120\nBairro: Centro - Sao Paulo\nCEP: 01001-000"
                                  "\n\nSubTotal: R$28.50\nEntrega: R$7.50\nTaxa de Serviços: R$0.00\nDesconto: R$5.00\n"
                                  "\nTotal: R$31.00\n\nModo de Pagamento:\n")
                                  + QStringLiteral("Cartao").leftJustified(30) + QLatin1Char(' ')
                                  + QStringLiteral("VISA").leftJustified(16) + QLatin1Char(' ')
                                  + QStringLiteral("R$28.50").rightJustified(10) + QLatin1Char(' ') + QString(30, ' '));
    // An online order with its record: the record's payment text and the
    // order's note at field 13.
    const QString obs = QStringLiteral("Lia <Ltda>:11933332222:Rua A:10:Jardim:casa 2:perto da praca:Campinas:::::"
                                       "13000000:Sem cebola");
    // The record of order 104 has no postcode, which leaves the lone blank after Campinas. Field
    // 12 of the note does hold one but is not used while there is a record.
    text = Utility::MontaStrPedido2(nullptr, 104, QString(), QStringLiteral("Moxaro"), obs, 0);
    QVERIFY(text.startsWith(QStringLiteral("Lia <Ltda>\nFone: 11933332222\n Rua A,10\nComplemento: casa 2\n"
                                           "Bairro: Jardim\nReferência: perto da praca\nCampinas \n\nSubTotal: R$20.00")));
    // Without a record the postcode and the note are read where the import
    // writes them.
    QVERIFY(run(QStringLiteral("update pedido set dadosUser='' where id_pedido=104")));
    // With dadosUser empty the same person is described from the note, where field 12 is the
    // postcode and field 13 the customer's remark.
    text = Utility::MontaStrPedido2(nullptr, 104, QString(), QStringLiteral("Moxaro"), obs, 0);
    QVERIFY(run(QStringLiteral("update pedido set dadosUser='{}' where id_pedido=104")));
    QVERIFY(text.startsWith(QStringLiteral("Lia <Ltda>\nFone: 11933332222\n Rua A,10\nComplemento: casa 2\n"
                                           "Bairro: Jardim\nReferência: perto da praca\nCampinas 13000000"
                                           "\n\nObs. Final: Sem cebola\n\nSubTotal:")));
    text = Utility::MontaStrPedido2(nullptr, 105, QString(), QStringLiteral("GARCOM"), QString(), 0);
    QVERIFY(text.startsWith(QStringLiteral("Mesa/Comanda: 3\n\nSubTotal: R$100.00\n")));
    text = Utility::MontaStrPedido2(nullptr, 100, QString(), QStringLiteral("CAIXA1"), QString(), 0);
    QVERIFY(text.startsWith(QStringLiteral("Retirada no Balcão\nSem pressa\n\nSubTotal: R$70.00")));
    // The change shows only when something was given back.
    QVERIFY(text.endsWith(QStringLiteral("R$70.00    Troco p/ R$100.00 (R$30.00)")));
}

void TestRenderers::montaEndDestino_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("pedido"); // the LerClientePedido model, 0 for an empty one
    QTest::addColumn<QString>("destino");

    // Stored with a blank after the comma, which is gone from the destination.
    QTest::newRow("customer coordinates") << "" << 101 << "-23.55,-46.63";
    QTest::newRow("no address, no record") << "" << 0 << "";
    QTest::newRow("record coordinates") << R"({"coord":"-22.9, -47.06"})" << 0 << "-22.9,-47.06";
    // A coord of 0 counts as none, so the destination is made from rua, numero, bairro, cidade and
    // cep. Blanks around the street are trimmed, and numero is accepted as a JSON number.
    QTest::newRow("coordinate 0 gives the address") << R"({"coord":"0","rua":" Rua A ","numero":10,"bairro":"J",)"
                                                        R"("cidade":"C","cep":"1"})"
                                                    << 0 << "Rua A 10 J C 1";
    // Text that is not JSON gives five empty parts joined by four blanks, while no record at all
    // gives an empty string.
    QTest::newRow("no JSON") << "nada" << 0 << "    ";
}

void TestRenderers::montaEndDestino()
{
    QFETCH(QString, user);
    QFETCH(int, pedido);
    QFETCH(QString, destino);
    // Stays without a query for pedido 0, which covers an order that has no registered customer.
    QSqlQueryModel cliente;
    if (pedido)
        QVERIFY(QueryUtility::LerClientePedido(nullptr, pedido, &cliente));
    QCOMPARE(Utility::montaEndDestino(user, &cliente), destino);
}

void TestRenderers::formatters()
{
    // The second argument selects the mask: 0 for a CNPJ of 14 digits, 1 for a CPF of 11. The 4
    // digits of the third check fit neither and come back as they were.
    QCOMPARE(Utility::formatCnpjCpf(QStringLiteral("12345678000199"), 0), QStringLiteral("12.345.678/0001-99"));
    QCOMPARE(Utility::formatCnpjCpf(QStringLiteral("12345678901"), 1), QStringLiteral("123.456.789-01"));
    QCOMPARE(Utility::formatCnpjCpf(QStringLiteral("1234"), 0), QStringLiteral("1234"));
    // Punctuation already there is removed first, and the number of digits selects the form: 11
    // and 10 digits include an area code, 9 and 8 do not.
    QCOMPARE(Utility::formatPhoneNumber(QStringLiteral("(11) 98765-4321")), QStringLiteral("(11)9.8765-4321"));
    QCOMPARE(Utility::formatPhoneNumber(QStringLiteral("1133334444")), QStringLiteral("(11)3333-4444"));
    QCOMPARE(Utility::formatPhoneNumber(QStringLiteral("987654321")), QStringLiteral("9.8765-4321"));
    QCOMPARE(Utility::formatPhoneNumber(QStringLiteral("33334444")), QStringLiteral("3333-4444"));
    QCOMPARE(Utility::formatPhoneNumber(QString()), QStringLiteral("-"));
    QCOMPARE(Utility::formatPhoneNumber(QStringLiteral("551198765432")), QStringLiteral("()1.9876-5432"));
    QCOMPARE(Utility::formatCEP(QStringLiteral("01001000")), QStringLiteral("01001-000"));
    QCOMPARE(Utility::formatCEP(QString()), QStringLiteral("     -"));
    // Index 2 is one past the end of a list of two; the answer is an empty string and not a read
    // outside the list.
    QCOMPARE(Utility::getfromList(2, {QStringLiteral("a"), QStringLiteral("b")}), QString());
    {
        Clock::set(kNow);
        // An event is due from its very second on: kNow itself counts and one second later does
        // not yet. A null date and a null pointer are not due either.
        QDateTime due = kNow, later = kNow.addSecs(1), none;
        QVERIFY(Utility::execEvent(&due));
        QVERIFY(!Utility::execEvent(&later));
        QVERIFY(!Utility::execEvent(&none));
        QVERIFY(!Utility::execEvent(nullptr));
        Clock::set(QDateTime());
    }
    // Encoded byte by byte as UTF-8, so ã becomes two escapes, and the slash is encoded too. The
    // marks - . _ ~ in the next check stay as they are.
    QCOMPARE(Utility::urlEncode(QStringLiteral("São Paulo/SP")), QStringLiteral("S%C3%A3o%20Paulo%2FSP"));
    QCOMPARE(Utility::urlEncode(QStringLiteral("a-b.c_d~e")), QStringLiteral("a-b.c_d~e"));
}

// ---- end to end -----------------------------------------------------------------------------

void TestRenderers::spoolerPrintsASale()
{
    // A network printer on this workstation: the sale's customer ticket,
    // its kitchen copies and the drawer pulse reach the listener, and the
    // jobs leave the queue.
    QTcpServer printer;
    // Listens on the loopback address with a port chosen by the system, so that runs side by side
    // do not clash.
    QVERIFY(printer.listen(QHostAddress::LocalHost));
    QByteArray received;
    // One signal may announce several waiting connections, hence the loop. What they send is
    // collected in one buffer in order of arrival.
    QObject::connect(&printer, &QTcpServer::newConnection, [&]() {
        while (QTcpSocket *s = printer.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, [s, &received]() { received += s->readAll(); });
    });
    // The port is known once the listener is up, so the printer's path is put together here and
    // given to queue() with each job.
    const QString path = QStringLiteral("127.0.0.1/%1:15").arg(printer.serverPort());

    // The expected bytes are rendered before the spooler runs, because ticket() replaces whatever
    // job is in the queue.
    const QByteArray customer = ticket(101, JobKind::Pedido, 1, false);
    QByteArray kitchen = ticket(101, JobKind::PedidoCozinha, 4, false);
    // The grill is left out of this chain: order 101 has nothing for it, and a sector without
    // lines adds no bytes.
    kitchen = ticket(101, JobKind::PedidoCozinha, 8, false, 0, 0, kitchen);
    const QByteArray drawer = PrtUtil::PrtDrawer(kModelo, QByteArray(), false);

    PrintSpooler spooler(nullptr, nullptr);
    const QList<int> kinds{JobKind::Pedido, JobKind::PedidoCozinha, JobKind::Gaveta};
    QByteArray expected;
    // One job at a time, since queue() empties the queue before adding and the three kinds cannot
    // wait in it together.
    for (int kind : kinds) {
        queue(101, kind, 0, 0, kModelo, path);
        spooler.run();
        // received keeps growing over the three jobs, so expected has to add up in the same way.
        expected += kind == JobKind::Pedido ? customer : kind == JobKind::Gaveta ? drawer : kitchen;
        // The listener lives in this thread and gets its data while events are handled, which the
        // TRY macro does as it waits. The size is enough to know that a job has arrived; the bytes
        // are compared once after the loop.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), expected.size(), 5000);
        QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from fila_impressao")).toInt(), 0);
    }
    QCOMPARE(received, expected);
    QVERIFY(received.contains("Maria Souza") || received.contains("MARIA SOUZA"));
}

// ---- text from outside on paper ----------------------------------------------------------

namespace {
// A web-shop customer's note and the cashier's final note as the tester
// typed them: a drawer kick, a paper cut, a reset and a DLE request inside.
const QString kHostileNote = QStringLiteral("Tocar\x1bp\x01\x19\x7f campainha\x1dV\x01 \x1b@ fim\x10\x04\x01\u200e");
const QString kHostileName = QStringLiteral("PÃO ÇÉU Ñandú über \U0001F355 \u201Cx\u201D \u00BD \u00BA\u2013ok");
// What a person reads on the ticket of those texts.
const QString kTypedNote = QStringLiteral("Tocarp campainhaV @ fim");
// Lines up with kHostileName piece by piece: accents are dropped, the character above U+FFFF
// vanishes and leaves the blanks on both sides of it, the curly quotes become straight, ½ becomes
// 1/2, º becomes o and the long dash a hyphen.
const QString kTypedName = QStringLiteral("PAO cEU Nandu uber  \"x\" 1/2 o-ok");
} // namespace

// 107: the counter, with the cashier's final note and a line note; 108: the
// web shop, with its customer's record and note.
void TestRenderers::setOrderTexts(const QString &name, const QString &note)
{
    // Both orders are replaced, so a test can call this again with other texts while the ids,
    // times and amounts stay the same.
    QVERIFY(run(QStringLiteral("delete from pedido where id_pedido in (107, 108)")));
    QVERIFY(run(QStringLiteral("delete from pedido_detalhe where id_pedido in (107, 108)")));
    QSqlQuery q;
    // The values are bound and not pasted into the statement, because the texts carry control
    // bytes and quotation marks that have to reach the columns unchanged.
    QVERIFY(q.prepare(QStringLiteral(
        "insert into pedido (id_pedido, nickname, user_entrada, user_entrega, embalagem, id_endereco, obsfinal,"
        " limite, pagamento, total, entrega, desconto, id_mesa, dadosUser, horario) values"
        " (107, 'CAIXA1', 'ana', 'Balcão', 0, 0, :nota, :limite, 1, 20, 0, 0, 0, '', :hora),"
        " (108, 'Moxaro', 'MOXARO', 'carlos', 0, 0, :registro, :limite2, 2, 20, 0, 0, 0, :json, :hora2)")));
    q.bindValue(QStringLiteral(":nota"), note);
    // The web shop's layout, with the name at field 0 and the note twice, as the complement at 5
    // and the customer's remark at 13. A colon in either text would shift the fields after it.
    q.bindValue(QStringLiteral(":registro"),
                QStringLiteral("%1:11933332222:Rua A:10:Jardim:%2:perto:Campinas:::::13000000:%2").arg(name, note));
    // QJsonObject escapes the control bytes and quotation marks, so the record stays valid JSON.
    // Name and note each fill more than one field, to cover the different places where a ticket
    // may print them.
    QJsonObject json{{QStringLiteral("nome_user"), name}, {QStringLiteral("fone"), QStringLiteral("11933332222")},
                     {QStringLiteral("rua"), QStringLiteral("Rua A")},   {QStringLiteral("numero"), QStringLiteral("10")},
                     {QStringLiteral("complemento"), note},              {QStringLiteral("bairro"), name},
                     {QStringLiteral("cidade"), QStringLiteral("Campinas")}, {QStringLiteral("referencia"), note},
                     {QStringLiteral("mesa"), QString()},                {QStringLiteral("modo"), QStringLiteral("DELIVERY")},
                     {QStringLiteral("modoPagto"), note}};
    q.bindValue(QStringLiteral(":json"), QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    q.bindValue(QStringLiteral(":limite"), at(30));
    q.bindValue(QStringLiteral(":limite2"), at(30));
    q.bindValue(QStringLiteral(":hora"), at(-10));
    q.bindValue(QStringLiteral(":hora2"), at(-10));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // cardápio 5 is the salad, which goes to the kitchen with mask 4. Order 107 has the note on
    // its line and 108 the name, so the two kitchen copies carry both texts between them.
    QVERIFY(q.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao,"
                                     " comanda) values (107, 5, 4000, 1, :obs, 20, 1, 0), (108, 5, 4100, 1, :obs2, 20, 1, 0)")));
    q.bindValue(QStringLiteral(":obs"), note);
    q.bindValue(QStringLiteral(":obs2"), name);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void TestRenderers::hostileTextPrintsAsItsStandIns_data()
{
    QTest::addColumn<int>("modelo");
    // Cast to match the declared int column, because QtTest checks the type of a value against its
    // column.
    QTest::newRow("Daruma DR800") << int(PrtModel::DarumaDR800);
    QTest::newRow("DieBold IM453HU") << int(PrtModel::DieBoldIM453HU);
    QTest::newRow("Bematech") << int(PrtModel::Bematech);
    QTest::newRow("Tanca TP-650") << int(PrtModel::TancaTP650);
    QTest::newRow("Epson Gen. 58mm") << int(PrtModel::EpsonGen58);
    QTest::newRow("Epson TM-T20") << int(PrtModel::EpsonTMT20);
}

// Every model prints the control bytes and the characters it has no glyph
// for exactly as it prints their readable stand-ins typed by hand: the
// builders' commands are the only commands on the paper.
void TestRenderers::hostileTextPrintsAsItsStandIns()
{
    QFETCH(int, modelo);
    struct Copy {
        int pedido;
        int tipo;
        int relat;
    };
    // Customer and kitchen copy of both orders. The checks at the end of the test refer to them by
    // position, so the order of this list matters.
    const QList<Copy> copies{{107, JobKind::Pedido, 1}, {107, JobKind::PedidoCozinha, 4}, {108, JobKind::Pedido, 1},
                             {108, JobKind::PedidoCozinha, 4}};
    setOrderTexts(kHostileName, kHostileNote);
    QList<QByteArray> hostile;
    QList<QByteArray> hostileHtml;
    for (const Copy &c : copies) {
        // The bytes are kept because setOrderTexts then rewrites the two orders in place. With the
        // clock fixed, the texts are the one difference between the two rounds.
        hostile << ticket(c.pedido, c.tipo, c.relat, false, 0, 0, QByteArray(), modelo);
        hostileHtml << ticket(c.pedido, c.tipo, c.relat, true, 0, 0, QByteArray(), modelo);
    }
    setOrderTexts(kTypedName, kTypedNote);
    for (int i = 0; i < copies.size(); ++i) {
        const Copy &c = copies.at(i);
        const QByteArray typed = ticket(c.pedido, c.tipo, c.relat, false, 0, 0, QByteArray(), modelo);
        // Both sides are spelt out, so a difference shows a control byte by its code instead of
        // sending it to the terminal.
        QCOMPARE(readable(hostile.at(i)), readable(typed));
        // A system printer prints the characters themselves, but no control
        // byte reaches it either.
        for (const char b : hostileHtml.at(i))
            QVERIFY2(uchar(b) >= 0x20, qPrintable(readable(hostileHtml.at(i))));
    }
    // The texts are on the tickets (customer and kitchen copies).
    QVERIFY(hostile.at(0).contains(kTypedNote.toLatin1()));
    QVERIFY(hostile.at(1).contains(kTypedNote.toLatin1()));
    QVERIFY(hostile.at(2).contains(kTypedName.toLatin1()));
    QVERIFY(hostile.at(3).contains(kTypedName.toLatin1()));
    // The document keeps the accented letters and carries them as UTF-8, unlike the ticket bytes
    // checked above.
    QVERIFY(hostileHtml.at(2).contains(QStringLiteral("Ñandu über").toUtf8()));
}

// End to end: the spooler writes the two orders to a network printer, and
// what the listener receives has no byte of the texts' commands and no
// UTF-8 character, only what the builders send.
void TestRenderers::hostileTextReachesThePrinterPrintable()
{
    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost));
    QByteArray received;
    QObject::connect(&printer, &QTcpServer::newConnection, [&]() {
        while (QTcpSocket *s = printer.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, [s, &received]() { received += s->readAll(); });
    });
    const QString path = QStringLiteral("127.0.0.1/%1:1").arg(printer.serverPort());

    // What is expected is rendered from the plain texts and what is sent comes from the others, so
    // the two streams agree only if the control bytes left no trace in the spooler's output.
    setOrderTexts(kTypedName, kTypedNote);
    const QByteArray expected = ticket(107, JobKind::Pedido, 1, false) + ticket(108, JobKind::Pedido, 1, false);
    setOrderTexts(kHostileName, kHostileNote);
    PrintSpooler spooler(nullptr, nullptr);
    for (const int pedido : {107, 108}) {
        queue(pedido, JobKind::Pedido, 0, 0, kModelo, path);
        spooler.run();
        // Waits until the job has left the queue, because the next queue() would delete one still
        // waiting.
        QTRY_VERIFY_WITH_TIMEOUT(m_db.scalar(QStringLiteral("select count(*) from fila_impressao")).toInt() == 0, 5000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), expected.size(), 5000);
    QCOMPARE(readable(received), readable(expected));
    // None of these sequences contains a zero byte, which would end the search text early, as it
    // is passed as a plain C string.
    for (const char *command : {"\x1bp\x01", "\x1dV\x01", "\x10\x04\x01", "\x19", "\x7f"})
        QVERIFY2(!received.contains(command), command);
    // The reset of each job and nothing else of the kind.
    QCOMPARE(received.count("\x1b@"), 2);
    // The TM-T20's commands are all below 0x80: any byte above would be a
    // character sent as UTF-8.
    for (const char b : received)
        QVERIFY2(uchar(b) < 0x80, qPrintable(readable(received)));
    QVERIFY(received.contains(kTypedName.toLatin1()));
    QVERIFY(received.contains(("Obs. Final:" + kTypedNote).toLatin1()));
}

// Creates the QApplication that montaDetalhe needs for its QTableWidget, and an event loop can
// then deliver the sockets' signals in the spooler tests.
QTEST_MAIN(TestRenderers)
#include "tst_renderers.moc"
