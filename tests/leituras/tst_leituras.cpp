// The scalar readers that decide a fee, a delivery area, a printer, a print
// server, a nickname or a shop code: each tells a value, "none" and a
// statement that failed apart, on the private MariaDB (a failure is the
// reader's table hidden); the screens whose printer routes could not be read
// say which paper will not come. And the budget a screen's opening shares among its
// statements: only the waits on the server count, the statements of one
// opening are bounded together, a statement still waiting when it runs out
// is cut, and the ones after it are not sent.
#include "app/globals.h"
#include "app/openingcache.h"
#include "app/openingdeadline.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/sqlstatement.h"
#include "checkout/comanda.h"
#include "checkout/fechamentoconta.h"
#include "checkout/mesa.h"
#include "delivery/pagtoentregador.h"
#include "finance/detalhesdiario.h"
#include "finance/pagtogarcom.h"
#include "finance/vales.h"
#include "orders/pedidoonline.h"
#include "orders/pedidos.h"
#include "printing/impressoras.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QWidget>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

using TestHelpers::HideTable;
using TestHelpers::LockTable;

namespace {
const QString kHost = QStringLiteral("caixa01");
const QString kFalhou = QStringLiteral("falhou");
const QString kNenhum = QStringLiteral("nenhum");

// What a reader gave, as one text: "falhou", "nenhum" or the value.
using Leitor = std::function<QString()>;

QString deMoney(const std::optional<Money> &v)
{
    if (!v)
        return kFalhou;
    return *v == Money::fromCents(-100) ? kNenhum : v->toPlain();
}

QString deInt(const std::optional<int> &v)
{
    if (!v)
        return kFalhou;
    return *v == 0 ? kNenhum : QString::number(*v);
}

QString deTexto(const std::optional<QString> &v)
{
    if (!v)
        return kFalhou;
    return v->isEmpty() ? kNenhum : *v;
}

// A screen as its owner opens it.
using Tela = std::function<QWidget *()>;

QSqlQueryModel *modeloVazio()
{
    static QSqlQueryModel model;
    return &model;
}

// A plain read on the screens' link through the runner; false when it was
// refused or failed.
bool le(const QString &sql)
{
    SqlStatement q;
    q.prepare(sql);
    return QueryUtility::exec(q);
}
} // namespace

Q_DECLARE_METATYPE(Leitor)
Q_DECLARE_METATYPE(Tela)

class TestLeituras : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readerTellsFailureFromNone_data();
    void readerTellsFailureFromNone();
    void routesNotReadAreNotKept();
    void holidaysNotReadAreNotKept();
    void screenSaysItsPaperWillNotCome_data();
    void screenSaysItsPaperWillNotCome();
    void comandaNotPrintedWithoutItsRoutes();

    void onlyWaitsOnTheServerCount();
    void statementsShareOneBudget();
    void statementWaitingIsCutAndTheRestNotSent();

private:
    TestDatabase m_db;
};

void TestLeituras::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    hostname = kHost;
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho, codpdv) values (1,'Grande','G'),(2,'Broto','B');\n"
        "insert into item (id_item, id_tipo, item_nome) values (1,1,'CALABRESA');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) values (1,1,1,'101',40,1);\n"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1,'Pizzas',1);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (4,1,1);\n"
        "insert into entrega (bai_nu_sequencial, valor, ativo) values (10, 5.5, 1), (20, -1, 1), (30, 4, 0);\n"
        "insert into entrega_ruas (id_entregaruas, log_nu_sequencial, valor, ativo) values (7, 500, 1, 1),"
        " (8, 600, 1, 0);\n"
        "insert into faixakm (km, preco) values (5, 8.25);\n"
        "insert into nickname (hostname, apelido) values ('caixa01', 'Balcão');\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) values"
        " (1, 'balcao', 'Balcão', 'caixa01'), (2, 'bar', 'Bar', 'bar');\n"
        "insert into servidores (hostname, ip, porta) values ('caixa01', '10.0.0.5', '9100');\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (1, 'caixa01', 1);\n"
        "insert into feriado (data, descricao) values ('25/12', 'Natal')")));
}

void TestLeituras::init()
{
    QVERIFY(ensureShopDb());
}

void TestLeituras::readerTellsFailureFromNone_data()
{
    QTest::addColumn<QString>("tabela"); // hidden for the failure
    QTest::addColumn<Leitor>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<Leitor>("nenhum");

    auto taxa = [](int bairro) { return Leitor([bairro] { return deMoney(QueryUtility::lerTaxaEntrega(bairro)); }); };
    auto faixa = [](double km) { return Leitor([km] { return deMoney(QueryUtility::lerPrecoFaixakm(km)); }); };
    auto rua = [](int id) { return Leitor([id] { return deInt(QueryUtility::RuaAtiva(id)); }); };
    auto bairro = [](int id) { return Leitor([id] { return deInt(QueryUtility::BairroAtivo(id)); }); };
    auto apelido = [](const QString &host) {
        return Leitor([host] { return deTexto(QueryUtility::LerApelido(host)); });
    };
    auto servidor = [](const QString &host) { return Leitor([host] { return deInt(QueryUtility::isServer(host)); }); };
    auto ip = [](int impressora) {
        return Leitor([impressora] {
            int porta = -1;
            const QString ip = deTexto(QueryUtility::ipServer(impressora, QString(), &porta));
            return QStringLiteral("%1 %2").arg(ip).arg(porta);
        });
    };
    auto rota = [](int codigo) {
        return Leitor([codigo] {
            const QueryUtility::RotaLida r = QueryUtility::RotaImpressora(codigo, kHost);
            if (!r.lida)
                return kFalhou;
            return r.existe() ? QStringLiteral("%1 %2").arg(r.impressora).arg(r.id) : kNenhum;
        });
    };
    auto rotaAberta = [rota](int codigo) {
        return Leitor([rota, codigo] {
            OpeningCache abertura;
            return rota(codigo)();
        });
    };
    auto item = [](const QString &codigo) {
        return Leitor([codigo] {
            int tipo = 99;
            const QString id = deInt(QueryUtility::LerItembyId(codigo, &tipo));
            return QStringLiteral("%1 %2").arg(id).arg(tipo);
        });
    };

    QTest::newRow("neighbourhood fee") << "entrega" << taxa(10) << "5.50" << taxa(99);
    QTest::newRow("neighbourhood without fee") << "entrega" << taxa(10) << "5.50" << taxa(20);
    QTest::newRow("km band") << "faixakm" << faixa(4.5) << "8.25" << faixa(6);
    QTest::newRow("delivered street") << "entrega_ruas" << rua(500) << "7" << rua(600);
    QTest::newRow("delivered neighbourhood") << "entrega" << bairro(10) << "1" << bairro(30);
    QTest::newRow("nickname") << "nickname" << apelido(kHost) << "Balcão" << apelido(QStringLiteral("outra"));
    QTest::newRow("print server port") << "servidores" << servidor(kHost) << "9100" << servidor(QStringLiteral("bar"));
    QTest::newRow("print server address") << "servidores" << ip(1) << "10.0.0.5 9100" << ip(2);
    QTest::newRow("printer route") << "lugar_prt" << rota(1) << "balcao:caixa01 1" << rota(7);
    QTest::newRow("printer route, screen open") << "lugar_prt" << rotaAberta(1) << "balcao:caixa01 1" << rotaAberta(7);
    QTest::newRow("shop code") << "cardapio" << item(QStringLiteral("101")) << "4 1" << item(QStringLiteral("999"));

    auto feriado = [](const QString &dia) {
        return Leitor([dia] {
            const QueryUtility::FeriadoLido f = QueryUtility::testaFeriado(dia);
            return !f.lido ? kFalhou : f.feriado ? QStringLiteral("feriado") : kNenhum;
        });
    };
    auto feriadoAberto = [feriado](const QString &dia) {
        return Leitor([feriado, dia] {
            OpeningCache abertura;
            return feriado(dia)();
        });
    };
    auto impressora = [](const QString &nome) {
        return Leitor([nome] { return deInt(QueryUtility::LeImpressoraV2(nome)); });
    };
    auto botao = [](int codigo) {
        return Leitor([codigo] { return deTexto(QueryUtility::ProcuraImpressora(codigo, kHost)); });
    };
    auto tamanho = [](const QString &codigo) {
        return Leitor([codigo] { return deInt(QueryUtility::lerTamanhobyId(codigo)); });
    };
    auto itemTamanho = [](const QString &codigo, int idTamanho) {
        return Leitor([codigo, idTamanho] {
            int tipo = 99;
            const QString id = deInt(QueryUtility::lerItembyIdTam(codigo, idTamanho, &tipo));
            return QStringLiteral("%1 %2").arg(id).arg(tipo);
        });
    };
    QTest::newRow("holiday") << "feriado" << feriado(QStringLiteral("25/12")) << "feriado"
                             << feriado(QStringLiteral("24/12"));
    QTest::newRow("holiday, screen open") << "feriado" << feriadoAberto(QStringLiteral("25/12")) << "feriado"
                                          << feriadoAberto(QStringLiteral("24/12"));
    QTest::newRow("printer by name") << "impressoras" << impressora(QStringLiteral("bar:bar")) << "2"
                                     << impressora(QStringLiteral("cozinha:bar"));
    QTest::newRow("button's printer") << "lugar_prt" << botao(1) << "balcao" << botao(7);
    QTest::newRow("size by shop code") << "tamanho" << tamanho(QStringLiteral("B")) << "2"
                                       << tamanho(QStringLiteral("X"));
    QTest::newRow("shop code in a size") << "cardapio" << itemTamanho(QStringLiteral("101"), 1) << "4 1"
                                         << itemTamanho(QStringLiteral("101"), 2);
}

void TestLeituras::readerTellsFailureFromNone()
{
    QFETCH(QString, tabela);
    QFETCH(Leitor, valor);
    QFETCH(QString, esperado);
    QFETCH(Leitor, nenhum);
    QCOMPARE(valor(), esperado);
    const QString semValor = nenhum();
    QVERIFY2(semValor.startsWith(kNenhum), qPrintable(semValor));
    HideTable hidden(tabela);
    QVERIFY(hidden.ok());
    const QString falha = valor();
    QVERIFY2(falha.startsWith(kFalhou), qPrintable(falha));
    // What goes with a failed read says nothing either: no port, no kind.
    if (falha.contains(QLatin1Char(' ')))
        QVERIFY2(falha.endsWith(QLatin1String(" 0")) || falha.endsWith(QLatin1String(" -1")), qPrintable(falha));
}

// Routes that could not be read while the sales screen is open are not
// kept as "nothing routed": the next read asks the server again.
void TestLeituras::routesNotReadAreNotKept()
{
    OpeningCache abertura;
    {
        HideTable hidden(QStringLiteral("lugar_prt"));
        QVERIFY(hidden.ok());
        QVERIFY(!QueryUtility::RotaImpressora(1, kHost).lida);
    }
    const QueryUtility::RotaLida rota = QueryUtility::RotaImpressora(1, kHost);
    QVERIFY(rota.lida);
    QCOMPARE(rota.impressora, QStringLiteral("balcao:caixa01"));
}

// Nor are holidays: a day whose holidays could not be read while the sales
// screen is open is asked of the server again at the next line.
void TestLeituras::holidaysNotReadAreNotKept()
{
    OpeningCache abertura;
    {
        HideTable hidden(QStringLiteral("feriado"));
        QVERIFY(hidden.ok());
        QVERIFY(!QueryUtility::testaFeriado(QStringLiteral("25/12")).lido);
    }
    const QueryUtility::FeriadoLido natal = QueryUtility::testaFeriado(QStringLiteral("25/12"));
    QVERIFY(natal.lido);
    QVERIFY(natal.feriado);
}

void TestLeituras::screenSaysItsPaperWillNotCome_data()
{
    QTest::addColumn<Tela>("tela");
    QTest::addColumn<QString>("consequencia");
    QTest::newRow("order board") << Tela([] { return new Pedidos(nullptr); })
                                 << "os pedidos desta tela não serão impressos.";
    QTest::newRow("waiter payment") << Tela([] {
        auto *w = new PagtoGarcom;
        w->setValues(nullptr, 0);
        return w;
    }) << "os comprovantes não serão impressos.";
    QTest::newRow("courier payment") << Tela([] {
        auto *w = new PagtoEntregador;
        w->SetValue(nullptr, 0);
        return w;
    }) << "os comprovantes não serão impressos.";
    QTest::newRow("staff advances") << Tela([] { return new Vales(nullptr, nullptr); })
                                    << "os vales não serão impressos.";
    QTest::newRow("table picker") << Tela([] { return new Mesa(nullptr, 1, QStringLiteral("1")); })
                                  << "a conta da mesa não será impressa.";
    QTest::newRow("bill") << Tela([] {
        auto *w = new FechamentoConta(nullptr);
        w->SetValues(0, modeloVazio(), 0, Money::fromCents(5000), 0, QString(), false);
        return w;
    }) << "a conta não será impressa.";
    QTest::newRow("day details") << Tela([] {
        auto *w = new DetalhesDiario;
        w->SetValue(nullptr, 1, 0, 0, 0, Money(), Money());
        return w;
    }) << "o relatório não será impresso.";
    QTest::newRow("online orders") << Tela([] {
        auto *w = new PedidoOnline;
        w->SetValue(nullptr, 0);
        return w;
    }) << "os pedidos online não serão impressos.";
    QTest::newRow("printer registry") << Tela([] {
        auto *w = new Impressoras(nullptr);
        w->SetValues(nullptr);
        return w;
    }) << "as escolhas de impressora desta tela não são as gravadas";
}

// A screen whose printer routes could not be read says which of its paper
// will not come (it printed on "Não Imprimir" unsaid).
void TestLeituras::screenSaysItsPaperWillNotCome()
{
    QFETCH(Tela, tela);
    QFETCH(QString, consequencia);
    user_tipo = Role::Caixa;
    MessageRecorder messages;
    HideTable hidden(QStringLiteral("lugar_prt"));
    QVERIFY(hidden.ok());
    std::unique_ptr<QWidget> w(tela());
    QVERIFY2(messages.sawText(QStringLiteral("Não foi possível ler as impressoras desta estação: ") + consequencia),
             qPrintable(messages.texts().join(QLatin1String(" | "))));
}

// The comanda reads its routes again when it is printed; unread, nothing is
// "sent to the printers".
void TestLeituras::comandaNotPrintedWithoutItsRoutes()
{
    MessageRecorder messages;
    auto hidden = std::make_unique<HideTable>(QStringLiteral("lugar_prt"));
    QVERIFY(hidden->ok());
    Comanda comanda;
    comanda.SetValues(nullptr, 0, 0, modeloVazio(), modeloVazio());
    messages.clear();
    TestHelpers::click(&comanda, "pushButton");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Não foi possível ler as impressoras desta estação: a "
                                                          "comanda não será impressa.")});
    hidden.reset();
    messages.clear();
    TestHelpers::click(&comanda, "pushButton");
    QVERIFY(!messages.sawText(QStringLiteral("Não foi possível ler as impressoras")));
}

// Time spent between statements (the operator answering a box) does not
// use the budget up.
void TestLeituras::onlyWaitsOnTheServerCount()
{
    OpeningDeadline prazo(800);
    QVERIFY(le(QStringLiteral("select 1")));
    QElapsedTimer fora;
    fora.start();
    QVERIFY(QTest::qWaitFor([&fora] { return fora.elapsed() > 1200; }, 5000));
    QVERIFY(!prazo.expired());
    QVERIFY(le(QStringLiteral("select 1")));
    QVERIFY2(prazo.spentMilliseconds() < 800, qPrintable(QString::number(prazo.spentMilliseconds())));
    QCOMPARE(prazo.refused(), 0);
}

// Three waits, each far below the statement time-out, are bounded together:
// the third is cut when the budget runs out under it, and the next one is not
// sent.
void TestLeituras::statementsShareOneBudget()
{
    OpeningDeadline prazo(1500);
    QVERIFY(le(QStringLiteral("select sleep(0.6)")));
    QVERIFY(le(QStringLiteral("select sleep(0.6)")));
    QVERIFY(!prazo.expired());
    QVERIFY(!le(QStringLiteral("select sleep(0.6)")));
    QVERIFY(prazo.expired());
    QVERIFY2(prazo.spentMilliseconds() >= 1500 && prazo.spentMilliseconds() < 1500 + 2000,
             qPrintable(QString::number(prazo.spentMilliseconds())));
    QVERIFY(!le(QStringLiteral("select 1")));
    QCOMPARE(prazo.refused(), 1);
}

// A statement waiting on a table another workstation holds is cut at the
// budget (well before its own time-out), the rest is not sent, and once the
// opening is over the link is opened again and reads as before.
void TestLeituras::statementWaitingIsCutAndTheRestNotSent()
{
    LockTable trava(QStringLiteral("impressoras"));
    QVERIFY(trava.locked());
    {
        OpeningDeadline prazo(1000);
        QVERIFY(prazo.milliseconds() < shopStatementSeconds() * 1000);
        QElapsedTimer relogio;
        relogio.start();
        QSqlQueryModel impressoras;
        QVERIFY(!QueryUtility::ImpressorasCadastradas(nullptr, &impressoras));
        QVERIFY(prazo.expired());
        QVERIFY2(prazo.spentMilliseconds() < prazo.milliseconds() + 2000,
                 qPrintable(QString::number(prazo.spentMilliseconds())));
        QVERIFY2(relogio.elapsed() < shopStatementSeconds() * 1000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(!QueryUtility::RotaImpressora(1, kHost).lida);
        QVERIFY(!le(QStringLiteral("select 1")));
        QCOMPARE(prazo.refused(), 2);
    }
    trava.release();
    QVERIFY(le(QStringLiteral("select 1")));
    QSqlQueryModel impressoras;
    QVERIFY(QueryUtility::ImpressorasCadastradas(nullptr, &impressoras));
    QCOMPARE(impressoras.rowCount(), 2);
}

QTEST_MAIN(TestLeituras)
#include "tst_leituras.moc"
