// The bench's measures of the shop's other roads: the customer dialog's
// look-ups (telephone, name, postcode) and its delivery fee in each fee mode,
// the sales reports over a month and a year, one coupon's CF-e document, an
// iFood poll of 100 events, a spooler pass that prints 100 queued jobs and
// the customer CSV import of 100,000 lines. Each
// times the program's own code, as its screens call it.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "bench/benchsupport.h"
#include "app/filechooser.h"
#include "customers/cliente.h"
#include "customers/importarclientes.h"
#include "fiscal/emitirnotafiscal.h"
#include "online/ifoodpolling.h"
#include "online/serviceapi.h"
#include "printing/jobkinds.h"
#include "reports/analisevendas.h"
#include "shell/printspooler.h"
#include "widgets/calendario.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using Bench::elt;
using Bench::exec;
using Bench::fail;
using Bench::report;
using Bench::scalar;
using Bench::seedStatements;
using Bench::timed;

namespace {

// The national postal tables: 1,000,000 streets in 1,000 cities, the shop's
// city (a big one) with 50,000 of them in 200 neighbourhoods.
constexpr int kStreets = 1000000;
// The shop's city is one of these; seed() gives the other 999 the keys 101 to 1099.
constexpr int kCidades = 1000;
// Streets 1 to 50,000 belong to the shop's city. The measures draw their streets from this range,
// so that each one has a row in entrega_ruas.
constexpr int kRuasCidade = 50000;
// Street n of the shop's city lies in neighbourhood 1 + n mod 200. benchTaxas() repeats this sum
// to know the fee it should see, so the two must change together.
constexpr int kBairros = 200;
// The key of the shop's city. seed() numbers the other cities upwards from it.
constexpr int kCidade = 100;
const QString kMapsKey = QStringLiteral("chave-do-bench");

// The telephone as the customer dialog saves it (Utility::formatPhoneNumber)
// and the tail a cashier types to find it.
QString foneDigitado(int cliente)
{
    // Customer 12345 gives "3001-2345", the tail of the "(11)3001-2345" that seed() stores in
    // fone. Both must pad and split the number in the same way, or the search finds nobody.
    return QStringLiteral("3%1-%2").arg(cliente / 10000, 3, 10, QLatin1Char('0')).arg(cliente % 10000, 4, 10, QLatin1Char('0'));
}

QString celularDigitado(int cliente)
{
    // Customer 12345 gives "0001-2345". seed() stores "(11)9.0001-2345" in celular, so the text
    // begins after the dot.
    return QStringLiteral("%1-%2").arg(cliente / 10000, 4, 10, QLatin1Char('0')).arg(cliente % 10000, 4, 10, QLatin1Char('0'));
}

QString cep(int rua)
{
    // Street 42 gives "00000042", as lpad(seq, 8, '0') does in seed(). A whole postcode therefore
    // belongs to one street, and the callers can expect a single row.
    return QStringLiteral("%1").arg(rua, 8, 10, QLatin1Char('0'));
}

// A spread of keys in 1..n, the same every run.
int espalhado(int i, int n)
{
    // With n = 50000, i = 0 gives 4730 and i = 1 gives 12649. 7919 is prime, so the keys do not
    // repeat within n consecutive values of i unless n is a multiple of it. The product is taken
    // in 64 bits so that a large i cannot overflow.
    return 1 + int((qint64(i) * 7919 + 104729) % n);
}

bool gravarConfig(int tag, const QString &valor)
{
    // The failure is reported here with its tag, so seed() can chain several calls and stop at the
    // first false.
    if (!QueryUtility::GravarConfig(tag, valor)) {
        fail(QStringLiteral("config %1").arg(tag));
        return false;
    }
    return true;
}

void tick(Cliente *d)
{
    // The slot is called by its name, so renaming it breaks this at run time and not when
    // compiling. Dialog and caller share a thread, which makes the call direct: SearchData has
    // returned before tick() does.
    QMetaObject::invokeMethod(d, "SearchData");
}

QTableView *ruas(Cliente *d)
{
    // Found by object name; the result is null if the form renames the table.
    return d->findChild<QTableView *>(QStringLiteral("tableView_enderecos"));
}

// Types a postcode in the street field and lets the dialog's poll search it.
int procurarCep(Cliente *d, int rua)
{
    // The text is set before the tick, since the tick is what searches for it.
    d->findChild<QLineEdit *>(QStringLiteral("lineEdit_rua"))->setText(cep(rua));
    tick(d);
    // A table that has no model yet counts as no rows.
    return ruas(d)->model() ? ruas(d)->model()->rowCount() : 0;
}

// The street row clicked, as the operator picks the address.
void escolherRua(Cliente *d)
{
    // The table needs a model with a row in it, so procurarCep() comes first.
    QTableView *v = ruas(d);
    const QModelIndex index = v->model()->index(0, 2);
    // The whole row is selected before the click is sent, as with a real click, so a handler that
    // reads the selection finds the new row.
    v->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Selecting from code does not emit clicked(), so the signal is sent by hand.
    emit v->clicked(index);
}

// ---------------------------------------------------------------- customers

// The floor of a road whose statements change with what is typed: each
// text's own statements, kept once.
class PisoPorTexto
{
public:
    // fn is kept and may run much later, so whatever it captures by reference must outlive this
    // object. The callers declare their model before it for that reason.
    explicit PisoPorTexto(std::function<void(const QString &)> fn)
        : m_fn(std::move(fn))
    {
    }
    // Sends the statements recorded for a text without running the program's code around them,
    // which gives the part of the time that the code cannot go below.
    void manda(const QString &texto)
    {
        // A text not seen before is recorded on the spot. Inside a timed loop that would add the
        // full search to the floor, so the callers pass every text to guarda() first.
        if (!m_comandos.contains(texto))
            m_comandos.insert(texto, Bench::statementsOf([&]() { m_fn(texto); }));
        Bench::raw(m_comandos.value(texto));
    }
    // Records a text's statements ahead of the timing; a text that comes again costs only the
    // look-up.
    void guarda(const QString &texto)
    {
        if (!m_comandos.contains(texto))
            m_comandos.insert(texto, Bench::statementsOf([&]() { m_fn(texto); }));
    }

private:
    std::function<void(const QString &)> m_fn;
    // The typed text is the key, because the statements of a search depend on it.
    QHash<QString, QStringList> m_comandos;
};

void benchTelefone()
{
    const int n = Bench::shop().customers;
    QSqlQueryModel model;
    QStringList textos;
    QList<int> clientes;
    // Even positions search by fone and odd ones by celular, so both columns take part, 20 texts
    // each. clientes keeps the customer at the same position as the text, for the check further
    // down.
    for (int i = 0; i < 40; ++i) {
        const int cliente = espalhado(i, n);
        clientes << cliente;
        textos << (i % 2 ? celularDigitado(cliente) : foneDigitado(cliente));
    }
    PisoPorTexto piso([&model](const QString &texto) { (void)QueryUtility::lerCliente(texto, &model, 20); });
    for (const QString &t : qAsConst(textos))
        piso.guarda(t);
    int i = 0;
    int achados = 0;
    // Each call takes the next of the 40 texts, so a text comes back only after the other 39 have
    // been searched.
    auto v = timed(200, [&]() {
        const int k = i++ % textos.size();
        if (!QueryUtility::lerCliente(textos.at(k), &model, 20))
            fail(QStringLiteral("a busca por telefone falhou"));
        // The search may return several customers, so the expected id is looked for in the first
        // column of every row. The break counts a search once at most.
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, 0).data().toInt() == clientes.at(k)) {
                ++achados;
                break;
            }
    });
    // i counts the calls that timed() made, whatever their number, so the two are equal only when
    // each search found its own customer.
    if (achados < i)
        fail(QStringLiteral("a busca por telefone achou %1 de %2 clientes").arg(achados).arg(i));
    // Back to the first text, so that the floor goes through the same texts in the same order as
    // the measured searches.
    i = 0;
    auto p = timed(200, [&]() { piso.manda(textos.at(i++ % textos.size())); });
    report(QStringLiteral("cliente pelo telefone (lerCliente)"), v, 10, p);
}

void benchNome()
{
    // What the operator types, one search per pause of the typing, as the
    // dialog's poll sends it.
    const QStringList digitados = {QStringLiteral("maria silva"), QStringLiteral("jose"),
                                   QStringLiteral("ana costa lima"), QStringLiteral("pereira")};
    // The prefixes start at two characters: "jose" gives "jo", "jos" and "jose". The four names
    // give 10, 3, 13 and 6 texts, 32 in all.
    QStringList textos;
    for (const QString &t : digitados)
        for (int k = 2; k <= t.size(); ++k)
            textos << t.left(k);
    QSqlQueryModel model;
    PisoPorTexto piso([&model](const QString &texto) { (void)QueryUtility::lerCliente(texto, &model, 20); });
    for (const QString &t : qAsConst(textos))
        piso.guarda(t);
    int i = 0;
    bool achou = false;
    // Two passes over the list, so each prefix has the same weight in the result, short ones that
    // match many customers as well as long ones.
    auto v = timed(textos.size() * 2, [&]() {
        if (!QueryUtility::lerCliente(textos.at(i++ % textos.size()), &model, 20))
            fail(QStringLiteral("a busca por nome falhou"));
        // One search with rows is enough to show that the names are there. A longer prefix may
        // match nobody without this being an error.
        achou = achou || model.rowCount() > 0;
    });
    if (!achou)
        fail(QStringLiteral("a busca por nome não achou nada"));
    i = 0;
    auto p = timed(textos.size() * 2, [&]() { piso.manda(textos.at(i++ % textos.size())); });
    report(QStringLiteral("cliente pelo nome (lerCliente, ao digitar)"), v, 0, p);
}

// ---------------------------------------------------------------- delivery fees

// The customer dialog of each fee mode: the street found by its postcode,
// then its row picked, which works the fee out.
void benchTaxas()
{
    FakeHttpServer mapas;
    // Without the local server there is no distance to ask for, so the measure ends before it
    // changes any setting or global.
    if (!mapas.listen()) {
        fail(QStringLiteral("servidor de distâncias"));
        return;
    }
    // Counts the requests that reach the service, so that the loop below can tell a distance that
    // was asked for from one that was stored.
    int consultas = 0;
    // The reply is the same for every address: a distance of 4300. The measure therefore does not
    // depend on which street is asked about.
    mapas.setHandler([&consultas](const FakeHttpServer::Request &) {
        ++consultas;
        FakeHttpServer::Reply r;
        r.body = R"({"status":"OK","destination_addresses":["Rua"],"rows":[{"elements":[{"status":"OK",)"
                 R"("distance":{"value":4300}}]}]})";
        return r;
    });
    // Sends the program's distance requests to the local server, under the address it was given
    // when it started to listen.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), mapas.baseUrl() + QStringLiteral("/prj"));
    ServiceApi::setTimeoutMs(3000);

    struct Modo {
        QString nome;
        int config;
        bool medir; // the street's distance forgotten: asked of the service
    };
    // Config 4 charges by neighbourhood. The other two modes share config 0 and differ only in
    // medir, that is, in whether the stored distance is wiped before each click.
    const QList<Modo> modos = {{QStringLiteral("taxa de entrega por bairro"), 4, false},
                               {QStringLiteral("taxa de entrega por rua (km guardado)"), 0, false},
                               {QStringLiteral("taxa de entrega por distância (127.0.0.1)"), 0, true}};
    // config and database_servername are globals of the program. Their values are put back at the
    // end, since the measures that follow run in the same process.
    const int configAntes = config;
    // The service's development base answers when the database server is local.
    const QString servidorAntes = database_servername;
    database_servername = QStringLiteral("localhost");
    for (const Modo &m : modos) {
        // Set before the dialog is built, so that its construction and its searches see the same
        // mode.
        config = m.config;
        // Collects the texts of message boxes, which are added to the failure message below when a
        // street gets no fee.
        MessageRecorder boxes;
        Cliente d(nullptr);
        std::vector<double> v, piso;
        int semTaxa = 0;
        // The floor: the click's own statements for 20 of the streets, each
        // kept once (the distance asked of the service is no statement).
        QList<QStringList> cliques;
        // These are the same streets as the first 20 of the timed loop, because both use i + 500.
        for (int i = 0; i < 20; ++i) {
            const int rua = espalhado(i + 500, kRuasCidade);
            if (m.medir)
                exec(QStringLiteral("update entrega_ruas set valor=-1 where log_nu_sequencial=%1").arg(rua));
            // The search stays outside statementsOf(), so the list holds the click's statements
            // and not those of the search.
            procurarCep(&d, rua);
            cliques << Bench::statementsOf([&]() { escolherRua(&d); });
        }
        // Three rounds to warm up and 100 that count. The 103 streets are all different, since
        // 7919 shares no factor with 50,000.
        for (int i = 0; i < 103; ++i) {
            const int rua = espalhado(i + 500, kRuasCidade);
            // Wiped again even for the streets of the recording loop, because the click there may
            // have stored their distance.
            if (m.medir)
                exec(QStringLiteral("update entrega_ruas set valor=-1 where log_nu_sequencial=%1").arg(rua));
            // The postcode is unique, so any count but one means that the street tables or the
            // search are not as expected. The mode stops there, with no row to click.
            if (procurarCep(&d, rua) != 1) {
                fail(QStringLiteral("%1: a rua %2 não foi achada").arg(m.nome).arg(rua));
                break;
            }
            const int antes = consultas;
            QElapsedTimer t;
            // Started after the search, so the figure covers only the click and the fee it works
            // out.
            t.start();
            escolherRua(&d);
            const double ms = t.nsecsElapsed() / 1e6;
            if (!d.taxaAtual().isPositive())
                ++semTaxa;
            // Exactly one request per click: none would mean that a stored distance was used, and
            // the time would then belong to the mode before this one.
            if (m.medir && consultas != antes + 1)
                fail(QStringLiteral("%1: a distância não foi consultada").arg(m.nome));
            if (m.config == 4) {
                // Repeats the prices of seed(): street 14230 lies in neighbourhood 1 + 14230 mod
                // 200 = 31, and 5 + 31 mod 8 is 12, so 1200 centavos.
                const Money esperada = Money::fromCents(100 * (5 + ((1 + rua % kBairros) % 8)));
                if (d.taxaAtual() != esperada)
                    fail(QStringLiteral("%1: taxa %2, esperada %3").arg(m.nome, d.taxaAtual().toPlain(), esperada.toPlain()));
            }
            QElapsedTimer p;
            p.start();
            // The floor runs right after the click it is compared with, so both meet the server in
            // the same state. After 20 rounds the recorded lists are used again.
            Bench::raw(cliques.at(i % cliques.size()));
            // The first three rounds are left out of both series, which keeps them the same
            // length.
            if (i >= 3) {
                v.push_back(ms);
                piso.push_back(p.nsecsElapsed() / 1e6);
            }
        }
        if (semTaxa)
            fail(QStringLiteral("%1: %2 endereços sem taxa (%3)").arg(m.nome).arg(semTaxa).arg(boxes.texts().join(QLatin1String(" | "))));
        report(m.nome, v, 5, piso);
    }
    // The loop leaves by break and not by return, so these lines run even after a failed mode.
    config = configAntes;
    database_servername = servidorAntes;
    ServiceApi::setTimeoutMs(0);
}

// The street search of the customer dialog with a whole postcode typed.
void benchCep()
{
    MessageRecorder boxes;
    const int configAntes = config;
    config = 4;
    Cliente d(nullptr);
    // The floor: the tick's own statements for 40 postcodes, each kept once
    // (the dialog is left on another street between them).
    QList<QStringList> buscas;
    // 40 lists are recorded and the floor below goes through them in turn, so that it too keeps
    // changing streets.
    for (int i = 0; i < 40; ++i) {
        // The text changes and a tick passes before the recording. Otherwise the dialog would
        // still hold the state left by the previous postcode.
        d.findChild<QLineEdit *>(QStringLiteral("lineEdit_rua"))->setText(QStringLiteral("x"));
        tick(&d);
        buscas << Bench::statementsOf([&]() { procurarCep(&d, espalhado(i, kRuasCidade)); });
    }
    int i = 0;
    int erradas = 0;
    // i moves on at each call, so two searches in a row never ask for the same street.
    auto v = timed(100, [&]() {
        // Wrong results are counted and reported once after the timing, so that reporting does not
        // lengthen the measured calls.
        if (procurarCep(&d, espalhado(i++, kRuasCidade)) != 1)
            ++erradas;
    });
    config = configAntes;
    if (erradas)
        fail(QStringLiteral("a busca por CEP errou %1 vezes").arg(erradas));
    i = 0;
    auto p = timed(100, [&]() { Bench::raw(buscas.at(i++ % buscas.size())); });
    report(QStringLiteral("busca por CEP no cliente (1.000.000 de ruas)"), v, 0, p);
}

// ---------------------------------------------------------------- reports

void benchRelatorios()
{
    const QDateTime agora = Clock::now();
    const qint64 fim = agora.toSecsSinceEpoch();
    // The period starts at midnight. addMonths() falls back to the last day of a shorter month:
    // from 31 March it gives 28 or 29 February.
    const qint64 mes = QDateTime(Clock::today().addMonths(-1), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 ano = QDateTime(Clock::today().addYears(-1), QTime(0, 0)).toSecsSinceEpoch();
    QSqlQueryModel model;

    // The items-sold tab of the sales analysis: every order line of the period.
    int linhas = 0;
    // linhas keeps the row count of the last run, so an empty report, which would be fast for the
    // wrong reason, is caught after the timing.
    auto itensMes = timed(20, [&]() {
        if (!QueryUtility::LerItensVendidos(mes, fim, QString(), &model))
            fail(QStringLiteral("o relatório de vendas do mês falhou"));
        linhas = model.rowCount();
    }, 2);
    if (linhas == 0)
        fail(QStringLiteral("o relatório de vendas do mês veio vazio"));
    // Recorded after the measured runs, so the recording does not warm the server for them.
    const QStringList doMes = Bench::statementsOf([&]() { (void)QueryUtility::LerItensVendidos(mes, fim, QString(), &model); });
    auto pisoMes = timed(20, [&]() { Bench::raw(doMes); }, 1);
    report(QStringLiteral("relatório de vendas do mês (LerItensVendidos)"), itensMes, 1000, pisoMes);
    // Fewer runs than for the month, since each one reads twelve times the period.
    auto itensAno = timed(5, [&]() {
        if (!QueryUtility::LerItensVendidos(ano, fim, QString(), &model))
            fail(QStringLiteral("o relatório de vendas do ano falhou"));
    }, 1);
    const QStringList doAno = Bench::statementsOf([&]() { (void)QueryUtility::LerItensVendidos(ano, fim, QString(), &model); });
    auto pisoAno = timed(5, [&]() { Bench::raw(doAno); }, 1);
    report(QStringLiteral("relatório de vendas do ano (LerItensVendidos)"), itensAno, 0, pisoAno);

    // The revenue by payment mode and by card of the daily report.
    for (const auto &p : {qMakePair(QStringLiteral("mês"), mes), qMakePair(QStringLiteral("ano"), ano)}) {
        // The name of the period chooses the number of runs: 20 for the month, 5 for the year.
        const int n = p.first == QLatin1String("mês") ? 20 : 5;
        // Both reports fill the same model, so the first one's rows are checked before the second
        // replaces them. The card report has to succeed but may be empty.
        auto faturamento = [&]() {
            if (!QueryUtility::LerFaturamento(p.second, fim, &model) || model.rowCount() == 0)
                fail(QStringLiteral("faturamento vazio"));
            if (!QueryUtility::LerFaturamentoByCartao(p.second, fim, &model))
                fail(QStringLiteral("faturamento por cartão falhou"));
        };
        auto v = timed(n, faturamento, 1);
        // Runs the pair once more and keeps the statements of both, in the order they were sent,
        // so the floor covers the same two reports.
        const QStringList doFaturamento = Bench::statementsOf(faturamento);
        auto pisoFaturamento = timed(n, [&]() { Bench::raw(doFaturamento); }, 1);
        report(QStringLiteral("faturamento por modo e cartão, %1").arg(p.first), v, 0, pisoFaturamento);
        // The report of items and ingredients consumed, from the consumption history.
        auto consumo = [&]() {
            // As above, the items must have rows while the ingredients only have to succeed.
            if (!QueryUtility::RelatorioItens(nullptr, int(p.second), int(fim), &model) || model.rowCount() == 0)
                fail(QStringLiteral("RelatorioItens"));
            if (!QueryUtility::RelatorioIngredientes(nullptr, int(p.second), int(fim), &model))
                fail(QStringLiteral("RelatorioIngredientes"));
        };
        auto w = timed(n, consumo, 1);
        const QStringList doConsumo = Bench::statementsOf(consumo);
        auto pisoConsumo = timed(n, [&]() { Bench::raw(doConsumo); }, 1);
        report(QStringLiteral("itens e ingredientes consumidos, %1").arg(p.first), w, 0, pisoConsumo);
    }
}

// The sales-analysis screen as a date change runs it: the start date picked
// with its button, and the whole refresh that follows (revenue by mode and
// card, the all-orders sums, the order list and its sums, the averages and
// withdrawals of the first tab, the items sold). Timed from the end
// picker's close to the refresh's end.
void benchAnalise()
{
    MessageRecorder boxes;
    AnaliseVendas tela(nullptr);
    boxes.clear(); // the opening notice
    auto *botao = tela.findChild<QPushButton *>(QStringLiteral("pushButton_dataInicial"));
    auto *pedidos = tela.findChild<QLabel *>(QStringLiteral("label_qtde_diario"));
    // Both are found by object name. Without them the clicks and the check below would use a null
    // pointer, so the measure ends here.
    if (!botao || !pedidos) {
        fail(QStringLiteral("tela de análise de vendas sem o botão da data"));
        return;
    }
    // vezes is the number of runs that count, and meta the goal passed to report(), in
    // milliseconds like the times.
    struct Periodo {
        QString nome;
        QDate inicio;
        int vezes;
        double meta;
    };
    const QDate hoje = Clock::today();
    const QList<Periodo> periodos = {{QStringLiteral("mês"), hoje.addMonths(-1), 10, 500},
                                     {QStringLiteral("ano"), hoje.addYears(-1), 5, 2000},
                                     {QStringLiteral("três anos"), hoje.addYears(-3), 3, 5000}};
    for (const Periodo &p : periodos) {
        std::vector<double> v;
        // One run more than vezes: for the month 11 clicks are made and 10 are kept.
        for (int i = 0; i <= p.vezes; ++i) {
            // Left unstarted on purpose. isValid() stays false until the second picker starts it,
            // which is how the check after the click knows whether both pickers opened.
            QElapsedTimer t;
            const QDate dia = p.inicio;
            // The start, then the end picker (closed: the end stays today).
            whenModal<Calendario>([&t, dia](Calendario *c) {
                c->SetObjData(dia);
                // Registered before the first picker closes, because the second one opens while
                // the same click is still being handled.
                whenModal<Calendario>([&t](Calendario *fim) {
                    // Started just before the end picker closes, so the pickers themselves are not
                    // in the figure.
                    t.start();
                    fim->close();
                });
                c->close();
            });
            // The handlers must be in place before this line. The click returns after both pickers
            // have closed and the refresh has run, so t and dia are still alive when the handlers
            // use them.
            botao->click();
            if (!t.isValid()) {
                fail(QStringLiteral("o calendário da análise de vendas não abriu"));
                return;
            }
            if (i > 0) // the first also warms the server's caches
                v.push_back(t.nsecsElapsed() / 1e6);
        }
        // A label that holds no number also reads as 0, so this catches both an empty period and a
        // label that was not filled.
        if (pedidos->text().toInt() == 0)
            fail(QStringLiteral("a análise de vendas do %1 não achou pedidos").arg(p.nome));
        report(QStringLiteral("análise de vendas: troca de data, %1 (%2 pedidos)").arg(p.nome, pedidos->text()), v,
               p.meta);
    }
    // The recorder was emptied after the opening notice, so any text in it now comes from the date
    // changes.
    if (!boxes.texts().isEmpty())
        fail(QStringLiteral("análise de vendas: %1").arg(boxes.texts().join(QLatin1String(" | "))));
}

// ---------------------------------------------------------------- fiscal coupon

void benchCfe()
{
    // A counter sale of 20 lines, each its own item.
    const qint64 agora = Clock::epoch();
    QSqlQuery q;
    // :h stands for both horario and limite, and the one bindValue() below fills both. The total
    // of 250 is 20 lines at 12.5.
    q.prepare(QStringLiteral("insert into pedido (user_caixa, user_entrega, user_cozinha, user_entrada, id_endereco,"
                             " id_cliente, desconto, entrega, total, horario, limite, pagamento, troco, status, id_caixa,"
                             " obsfinal, nickname, cpf, correlationid, dadosUser) values ('bench', 'Balcão', '', 'bench',"
                             " 0, 0, 0, 0, 250, :h, :h, 1, 0, 16, 1, '', '', '', '', '{}')"));
    q.bindValue(QStringLiteral(":h"), agora);
    // Nothing has been written yet at this point, so there is nothing to remove before leaving.
    if (!q.exec()) {
        fail(q.lastError().text());
        return;
    }
    const int pedido = q.lastInsertId().toInt();
    QStringList linhas;
    // The item keys go up in steps of 37, from 1 to 704, so no item repeats and each line needs
    // its own look-up. The hours differ by one second per line.
    for (int k = 0; k < 20; ++k)
        linhas << QStringLiteral("(%1, %2, %3, 1, '', 12.5, 1, 0, 1)").arg(pedido).arg(1 + k * 37).arg(agora + k);
    exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda,"
                        " id_usuario) values ") + linhas.join(QLatin1Char(',')));
    exec(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data)"
                        " values (%1, 250, 0, 1, 0, 1, %2)").arg(pedido).arg(agora));

    MessageRecorder boxes;
    EmitirNotaFiscal cupom(nullptr);
    // 25000 centavos is the 250 of the order and of its payment. The three amounts have to agree.
    cupom.SetValues(pedido, Money::fromCents(25000), QStringLiteral("balcao:%1").arg(hostname), false, QString(), false, false);
    QString xml;
    auto v = timed(200, [&]() { xml = cupom.MontarXML_008(1, pedido); });
    // The space after "<det" counts opening tags with attributes and leaves out "</det>" and
    // longer names that start alike. The start of the text goes into the message, to show what
    // came instead.
    if (xml.count(QLatin1String("<det ")) != 20)
        fail(QStringLiteral("o CF-e tem %1 itens: %2").arg(xml.count(QLatin1String("<det "))).arg(xml.left(300)));
    const QStringList comandos = Bench::statementsOf([&]() { xml = cupom.MontarXML_008(1, pedido); });
    auto piso = timed(200, [&]() { Bench::raw(comandos); });
    report(QStringLiteral("CF-e de um cupom (20 linhas, MontarXML_008)"), v, 20, piso);
    // The order, its lines and its payment are removed, so that later reports and a next run on
    // this database do not count them.
    exec(QStringLiteral("delete from pedido where id_pedido=%1").arg(pedido));
    exec(QStringLiteral("delete from pedido_detalhe where id_pedido=%1").arg(pedido));
    exec(QStringLiteral("delete from formapagto where id_pedido=%1").arg(pedido));
}

// ---------------------------------------------------------------- iFood

QJsonObject pedidoIfood(const QString &id, int n)
{
    const QString inicio = Clock::now().toUTC().toString(Qt::ISODateWithMs);
    QJsonArray itens;
    // The door checks the subtotal against the items, as iFood sends it.
    int subTotal = 0;
    for (int k = 0; k < 3; ++k) {
        // The quantities are 1, 2 and 1 and the prices 30, 31 and 32, so the subtotal is 30 + 62 +
        // 32 = 124.
        const int quantidade = 1 + k % 2;
        const int preco = 30 + k;
        subTotal += quantidade * preco;
        // A six-digit code between 1 and the number of prices. Order 7 takes 000022, 000023 and
        // 000024, and the remainder starts again from 1 when the prices run out.
        itens << QJsonObject{{"externalCode", QStringLiteral("%1").arg(1 + (n * 3 + k) % Bench::shop().prices, 6, 10,
                                                                         QLatin1Char('0'))},
                             {"quantity", quantidade},
                             {"unitPrice", preco},
                             {"observations", ""},
                             {"options", QJsonArray{}}};
    }
    return QJsonObject{
        {"id", id},
        {"displayId", QString::number(1000 + n)},
        {"orderType", "DELIVERY"},
        {"preparationStartDateTime", inicio},
        {"customer", QJsonObject{{"name", QStringLiteral("Cliente iFood %1").arg(n)},
                                 {"documentNumber", ""},
                                 {"phone", QJsonObject{{"number", "0800"}, {"localizer", QString::number(n)}}}}},
        {"delivery",
         QJsonObject{{"deliveredBy", "MERCHANT"},
                     {"deliveryAddress",
                      QJsonObject{{"streetName", "Rua A"}, {"streetNumber", QString::number(n)},
                                  {"neighborhood", "Centro"}, {"complement", ""}, {"reference", ""},
                                  {"city", "São Paulo"}, {"postalCode", "01000000"},
                                  {"coordinates", QJsonObject{{"latitude", -23.5}, {"longitude", -46.6}}}}}}},
        {"benefits", QJsonArray{}},
        {"total", QJsonObject{{"subTotal", subTotal}, {"deliveryFee", 5.0}, {"additionalFees", 0}}},
        {"payments", QJsonObject{{"methods", QJsonArray{QJsonObject{{"method", "CREDIT"}, {"prepaid", true}}}}}},
        {"items", itens}};
}

// The orders of the rounds below, with the record of their iFood ids: a
// database reused by the next run must not know them already.
void apagaPedidosIfood()
{
    // The lines and payments are found through the order's correlationid, so they go before the
    // order itself. With the order deleted first, neither statement would match anything.
    exec(QStringLiteral("delete pedido_detalhe from pedido_detalhe inner join pedido on"
                        " pedido_detalhe.id_pedido=pedido.id_pedido where pedido.correlationid like 'o%-%'"));
    exec(QStringLiteral("delete from formapagto where id_pedido in (select id_pedido from pedido where"
                        " correlationid like 'o%-%')"));
    exec(QStringLiteral("delete from pedido where correlationid like 'o%-%'"));
    exec(QStringLiteral("delete from ifood_pedido where correlationid like 'o%-%'"));
}

void benchIfood()
{
    // A run that stopped halfway leaves its orders behind, and the same ids come again in this
    // one.
    apagaPedidosIfood();
    FakeHttpServer ifood;
    if (!ifood.listen()) {
        fail(QStringLiteral("servidor iFood"));
        return;
    }
    QTemporaryDir auditoriaDir;
    // The handler reads this by reference, so each round offers new ids, such as "o3-57" for event
    // 57 of round 3. Ids already known from an earlier round would not be new orders.
    int rodada = 0;
    const QByteArray eventos = "/m/order/v1.0/events:polling";
    const QByteArray pedidos = "/m/order/v1.0/orders/";
    ifood.setHandler([&](const FakeHttpServer::Request &req) {
        FakeHttpServer::Reply r;
        // Compares the path without its query string, so parameters added to the request do not
        // change which reply is given.
        const QByteArray path = req.path.left(req.path.indexOf('?') < 0 ? req.path.size() : req.path.indexOf('?'));
        if (path == eventos) {
            QJsonArray lista;
            for (int i = 0; i < 100; ++i)
                lista << QJsonObject{{"id", QStringLiteral("e%1-%2").arg(rodada).arg(i)},
                                     {"code", "PLC"},
                                     {"fullCode", "PLACED"},
                                     {"orderId", QStringLiteral("o%1-%2").arg(rodada).arg(i)},
                                     {"createdAt", Clock::now().toUTC().toString(Qt::ISODateWithMs)}};
            r.body = QJsonDocument(lista).toJson(QJsonDocument::Compact);
        } else if (path.startsWith(pedidos)) {
            // The id follows the fixed prefix. The number after its dash becomes the order's n:
            // "o3-57" gives 57.
            const QString id = QString::fromUtf8(path.mid(pedidos.size()));
            r.body = QJsonDocument(pedidoIfood(id, id.section(QLatin1Char('-'), 1).toInt())).toJson(QJsonDocument::Compact);
        } else if (path.endsWith("acknowledgment")) {
            r.status = 202;
        } else {
            r.status = 404;
            r.body = "{}";
        }
        return r;
    });
    InstallSettings::setValue(QStringLiteral("ifood/merchantBase"), ifood.baseUrl() + QStringLiteral("/m"));
    InstallSettings::setValue(QStringLiteral("ifood/timeoutMs"), 3000);
    // The old row goes first, so that tag 42 has a single value while the measure runs.
    exec(QStringLiteral("delete from config where tag=42"));
    exec(QStringLiteral("insert into config (tag, valor) values (42, '%1')").arg(auditoriaDir.path()));
    // State shared with the rest of the program, set to fixed values so that the rounds do not
    // depend on what ran before.
    ifoodVersao = QStringLiteral("4");
    ifood_disponivel = QStringLiteral("AVAILABLE");
    ifoodID = QStringLiteral("m-bench");
    auditoria = false;
    ifood_error = 0;
    limite_entrega = 50;
    limite_balcao = 20;

    MessageRecorder boxes;
    std::vector<double> v;
    // Round 0 is checked like the others but its time is dropped, which leaves ten.
    for (rodada = 0; rodada < 11; ++rodada) {
        QElapsedTimer t;
        t.start();
        Utility::poolingOnline(nullptr, QStringLiteral("token-do-bench"));
        const double ms = t.nsecsElapsed() / 1e6;
        // The dash after the number keeps the rounds apart: 'o1-' does not match "o10-5". arg()
        // leaves "%%" as it is, and LIKE reads it like a single "%".
        const int gravados =
            scalar(QStringLiteral("select count(*) from pedido where correlationid like 'o%1-%%'").arg(rodada)).toInt();
        // All 100 events must have become orders, or the time would be that of a smaller job. The
        // remaining rounds are skipped.
        if (gravados != 100) {
            fail(QStringLiteral("a rodada %1 do iFood gravou %2 de 100 pedidos").arg(rodada).arg(gravados));
            break;
        }
        if (rodada > 0)
            v.push_back(ms);
    }
    report(QStringLiteral("iFood: uma consulta com 100 eventos (127.0.0.1)"), v, 0);
    apagaPedidosIfood();
    // The folder it names disappears with auditoriaDir when the function ends.
    exec(QStringLiteral("delete from config where tag=42"));
}

// ---------------------------------------------------------------- spooler

void benchFila()
{
    QTcpServer printer;
    qint64 received = 0;
    if (!Bench::networkPrinter(printer, [&received](const QByteArray &bytes) { received += bytes.size(); }))
        return;

    // A pass prints the whole queue: 100 orders piled up while the printer
    // was away go out in one pass, over one connection.
    PrintSpooler spooler(nullptr, nullptr);
    // The jobs count back from this order.
    const int pedido = Bench::shop().orders - 1;
    // Queues n jobs with one insert. (desde + k) % 500 goes back over 500 orders: the first five
    // rounds of 100 print different ones, and the sixth starts again at the first.
    auto enfileirar = [&](int n, int desde) {
        QStringList jobs;
        for (int k = 0; k < n; ++k)
            jobs << QStringLiteral("(1, %1, '', %2, 0, 0)").arg(pedido - (desde + k) % 500).arg(JobKind::Pedido);
        exec(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa, comanda) values ")
             + jobs.join(QLatin1Char(',')));
    };
    std::vector<double> v;
    // Three rounds to warm up and 20 that count.
    for (int i = 0; i < 23; ++i) {
        enfileirar(100, 100 * i);
        const qint64 before = received;
        QElapsedTimer t;
        t.start();
        spooler.run();
        // Read before the wait below, so the figure is the pass alone and not the time the test
        // printer takes to receive it.
        const double ms = t.nsecsElapsed() / 1e6;
        QElapsedTimer wait;
        wait.start();
        // The printer's server lives in this thread and receives bytes only while events are
        // processed. The wait ends with the first bytes, or after five seconds.
        while (received == before && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A pass that printed everything leaves the table empty. This also shows that one round's
        // jobs do not carry over into the next.
        const int restantes = scalar(QStringLiteral("select count(*) from fila_impressao")).toInt();
        if (received == before || restantes != 0) {
            fail(QStringLiteral("o spooler não imprimiu a fila de 100 numa passagem (fila: %1, erro %2)")
                     .arg(restantes).arg(errorcode));
            break;
        }
        if (i >= 3)
            v.push_back(ms);
    }
    // Needed after a failed round, whose jobs would otherwise stay in the queue.
    exec(QStringLiteral("delete from fila_impressao"));
    report(QStringLiteral("spooler: uma passagem imprime 100 da fila"), v, 0);
}

// The customer CSV import of 100,000 lines (new customers on 3,000 streets
// of the shop's city), as the operator runs it: "Ler CSV", the state and the
// city, "Importar Clientes", until the final message; once, since each run
// writes the whole file. The customers it wrote are removed afterwards.
void benchImportacao()
{
    constexpr int kLinhas = 100000;
    QTemporaryDir pasta;
    QStringList ruas;
    {
        QSqlQuery q;
        // Keys 10001 to 13000 are 3,000 streets, below 50,000 and so in the shop's city.
        if (!q.exec(QStringLiteral("select log_nome from log_logradouro where loc_nu_sequencial=%1 and"
                                   " log_nu_sequencial between 10001 and 13000 order by log_nu_sequencial")
                        .arg(kCidade))) {
            fail(q.lastError().text());
            return;
        }
        while (q.next())
            ruas << q.value(0).toString();
    }
    // An empty list would also make the remainder below a division by zero.
    if (ruas.isEmpty()) {
        fail(QStringLiteral("importação: sem ruas"));
        return;
    }
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("clientes.csv"));
    {
        // The inner block ends before the import starts. The stream is destroyed first and flushes
        // its text, then the file closes, so the import reads the whole file.
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly)) {
            fail(QStringLiteral("importação: arquivo"));
            return;
        }
        QTextStream out(&f);
        // The names have accents, and without this the stream would use the encoding of the
        // system.
        out.setCodec("UTF-8");
        for (int i = 0; i < kLinhas; ++i)
            out << QStringLiteral("João Importado %1;(11) 98%2;%3;%4\n")
                       .arg(i)
                       .arg(i, 7, 10, QLatin1Char('0'))
                       .arg(ruas.at(i % ruas.size()))
                       .arg(1 + i % 900);
    }
    // The highest key before the import, 0 for an empty table. Customers above it are taken as the
    // import's, both by the checks and by the clean-up.
    const int antes = scalar(QStringLiteral("select coalesce(max(id_cliente), 0) from cliente")).toInt();
    // Answers the file dialogs in the operator's place: the CSV when a file is to be opened, the
    // folder otherwise. It refers to local variables, so it is removed before they go out of
    // scope.
    Utility::setFileAnswerer([&](const Utility::FileRequest &r) {
        return r.kind == Utility::FileRequest::OpenFile ? arquivo : pasta.path();
    });
    MessageRecorder boxes;
    auto ms = timed(
        1,
        [&]() {
            // Built inside the timed call, so opening and closing the dialog are part of the
            // figure.
            ImportarClientes d;
            d.findChild<QPushButton *>(QStringLiteral("pushButton_lercsv"))->click();
            auto escolhe = [&d](const char *nome, const QString &texto) {
                auto *combo = d.findChild<QComboBox *>(QLatin1String(nome));
                const int i = combo->findText(texto);
                combo->setCurrentIndex(i);
                // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own
                // choice, so the signal is sent by name.
                QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, i));
            };
            // The state comes before the city, as the operator picks them. The texts are the names
            // that seed() stores: ufe_no for the state, loc_nosub for the city.
            escolhe("comboBox_estados", QStringLiteral("São Paulo"));
            escolhe("comboBox_cidades", QStringLiteral("SAO PAULO"));
            d.findChild<QPushButton *>(QStringLiteral("pushButton_importar"))->click();
        },
        0);
    Utility::setFileAnswerer({});
    const int novos = scalar(QStringLiteral("select count(*) from cliente where id_cliente > %1").arg(antes)).toInt();
    const int enderecos =
        scalar(QStringLiteral("select count(*) from endereco where id_cliente > %1").arg(antes)).toInt();
    // One address per customer and one message, the final one. A second message would mean that
    // the import had something to complain about.
    if (novos != kLinhas || enderecos != kLinhas || boxes.texts().size() != 1
        || !boxes.texts().first().startsWith(QStringLiteral("Importação de clientes concluida!")))
        fail(QStringLiteral("importação: %1 clientes, %2 endereços; %3").arg(novos).arg(enderecos).arg(boxes.texts().join(QLatin1Char('|'))));
    report(QStringLiteral("importação de clientes, 100.000 linhas"), ms, 60000);
    // Both tables are cleared by the same key limit, so the customers that were there before keep
    // their addresses.
    exec(QStringLiteral("delete from endereco where id_cliente > %1").arg(antes));
    exec(QStringLiteral("delete from cliente where id_cliente > %1").arg(antes));
}

} // namespace

namespace BenchRoads {

// Fills the tables in bulk, then writes the shop's record and settings, and returns false at the
// first of these that fails. Values come from the keys, so every run has the same data. Order 6 is
// paid in mode 1 without a card flag; order 7 in mode 2 with flag 2.
bool seed(qint64 now)
{
    Q_UNUSED(now)
    const Bench::Shop s = Bench::shop();
    const QStringList sobrenomes = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES",
                                    "PEREIRA", "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO"};
    const QStringList tipos = {"RUA", "AVENIDA", "ALAMEDA", "TRAVESSA", "PRAÇA"};
    const QStringList bairros = {"CENTRO", "VILA NOVA", "JARDIM AMERICA", "BOA VISTA", "SANTA CRUZ",
                                 "SAO JOSE", "BELA VISTA", "PARQUE INDUSTRIAL", "VILA RICA", "CIDADE ALTA"};
    // The order matters: key checks go off first and come back last. Streets past 50,000 are
    // spread so that the three tables agree: street 50001 gets city 100 + 1 + 50001 mod 999 = 152
    // and neighbourhood 252, which was inserted with city 152. Addresses follow the same rule as
    // streets: address 1 goes to street 7920 and its neighbourhood 121. The seq_1_to_N tables are
    // MariaDB's sequence engine.
    const QStringList statements = {
        QStringLiteral("SET FOREIGN_KEY_CHECKS=0"),
        QStringLiteral("SET UNIQUE_CHECKS=0"),
        // Telephones as the customer dialog saves them.
        QStringLiteral("update cliente set fone=concat('(11)3', lpad(id_cliente div 10000, 3, '0'), '-',"
                       " lpad(id_cliente mod 10000, 4, '0')), celular=concat('(11)9.', lpad(id_cliente div 10000, 4,"
                       " '0'), '-', lpad(id_cliente mod 10000, 4, '0'))"),
        // One city of the postal tables (its state comes with a new database), its neighbourhoods and streets.
        QStringLiteral("insert ignore into log_faixa_uf (ufe_sg, ufe_no) values ('SP', 'São Paulo')"),
        QStringLiteral("insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values"
                       " (%1, 'SAO PAULO', 'São Paulo', 'SP')").arg(kCidade),
        QStringLiteral("insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) select %1 + seq,"
                       " concat('CIDADE ', seq), concat('Cidade ', seq), 'SP' from seq_1_to_%2")
            .arg(kCidade).arg(kCidades - 1),
        QStringLiteral("insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) select %1 + seq,"
                       " 'SP', %2 + seq, 'CENTRO' from seq_1_to_%3")
            .arg(kBairros).arg(kCidade).arg(kCidades - 1),
        QStringLiteral("insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) select seq, 'SP',"
                       " %1, concat(%2, ' ', seq) from seq_1_to_%3")
            .arg(kCidade).arg(elt(QStringLiteral("seq"), bairros)).arg(kBairros),
        QStringLiteral("insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome,"
                       " bai_nu_sequencial_ini, cep, log_tipo_logradouro) select seq, 'SP', %1, concat(%2, ' ', seq),"
                       " concat(%3, ' ', %2, ' ', seq), %4, lpad(seq, 8, '0'), %3 from seq_1_to_%5")
            .arg(QStringLiteral("if(seq <= %1, %2, %2 + 1 + seq mod %3)").arg(kRuasCidade).arg(kCidade).arg(kCidades - 1))
            .arg(elt(QStringLiteral("seq div 7"), sobrenomes), elt(QStringLiteral("seq"), tipos))
            .arg(QStringLiteral("if(seq <= %1, 1 + seq mod %2, %2 + 1 + seq mod %3)").arg(kRuasCidade).arg(kBairros).arg(kCidades - 1))
            .arg(kStreets),
        // The fees: every neighbourhood delivered at its price, every street
        // at its distance from the shop, a band and some surcharges.
        QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) select seq, %1,"
                       " 5 + seq mod 8, 1 from seq_1_to_%2")
            .arg(kCidade).arg(kBairros),
        QStringLiteral("insert into entrega_ruas (log_nu_sequencial, valor, ativo) select seq, 0.5 + (seq mod 150) / 10,"
                       " 1 from seq_1_to_%1")
            .arg(kRuasCidade),
        QStringLiteral("insert into faixakm (km, preco) values (1, 4)"),
        QStringLiteral("insert into extracondo (bai_nu_sequencial, extra) select seq, 1 from seq_1_to_%1"
                       " where seq mod 10 = 0")
            .arg(kBairros),
        // The customers' addresses on those streets.
        QStringLiteral("update endereco set log_nu_sequencial = 1 + (id_endereco * 7919) mod %1,"
                       " bai_nu_sequencial = 1 + (1 + (id_endereco * 7919) mod %1) mod %2, cidade='SAO PAULO'")
            .arg(kRuasCidade).arg(kBairros),
        // A payment for every order, by the order's time; cards with their flag.
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao) values"
                       " (1, 'VISA', 1, 1), (2, 'MASTERCARD', 1, 2)"),
        QStringLiteral("insert ignore into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values"
                       " (1, 'DINHEIRO', 1, 1, 1), (2, 'CARTÃO', 2, 2, 1), (3, 'DÉBITO', 3, 4, 1)"),
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data)"
                       " select id_pedido, total, 0, 1 + id_pedido mod 3, if(id_pedido mod 3 = 0, 0, 1 + id_pedido mod 2),"
                       " 1, horario from pedido"),
        // The consumption history the batch keeps of every line sold.
        QStringLiteral("insert into relatorio_itens (horaitem, id_preco, preco, qtde) select d.hora, c.id_preco,"
                       " d.preco * d.qtde, d.qtde from pedido_detalhe d inner join cardapio c on"
                       " c.id_cardapio=d.id_cardapio"),
        // The fiscal data of every price.
        QStringLiteral("insert into sat_ncm (codigo, nacionalfederal, estadual, municipal) values"
                       " ('21069090', 10, 5, 0)"),
        QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis,"
                       " valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) select seq, 0, 0, 18, -9999, 1,"
                       " 1.65, 0.1, 1, 7.6, 0.2, '21069090', '5102' from seq_1_to_%1")
            .arg(s.prices),
        QStringLiteral("insert ignore into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1), (2, 3), (3, 4)"),
        QStringLiteral("SET UNIQUE_CHECKS=1"),
        QStringLiteral("SET FOREIGN_KEY_CHECKS=1"),
    };
    // A failed statement ends the seeding here, before the shop's record is replaced.
    if (!seedStatements(statements))
        return false;
    // The shop: its city, documents and maps key (kept scrambled, as the
    // shop screen keeps it).
    exec(QStringLiteral("delete from loja"));
    QSqlQuery loja;
    loja.prepare(QStringLiteral(
        "insert into loja (nome, endereco, numero, bairro, cidade, estado, fone, cnpj, inscrest, facebook, config,"
        " qte_mesas, imprimecupom, numvias, coord) values ('Pizzaria do Bench', 'RUA DA LOJA', '10', 'CENTRO',"
        " 'SAO PAULO', 'SP', '1130303030', '61099008000141', '111111111111', :chave, 0, 0, 1, 1, ' ')"));
    // Encrypted with the installation's own cipher, so the program can decrypt it here as it would
    // any saved key.
    loja.bindValue(QStringLiteral(":chave"), SimpleCrypt::installation().encryptToString(kMapsKey));
    if (!loja.exec()) {
        fail(loja.lastError().text());
        return false;
    }
    // The chain stops at the first setting that cannot be written; gravarConfig() has already
    // reported which.
    if (!gravarConfig(ConfigTag::PrecoKm, QStringLiteral("1.50")) || !gravarConfig(ConfigTag::TaxaKmMinima, QStringLiteral("5"))
        || !gravarConfig(ConfigTag::ArredondaTaxaKm, QStringLiteral("0")))
        return false;
    if (!QueryUtility::GravarConfigSat(nullptr, 0, 3, QStringLiteral("N"), QStringLiteral("11111111000191"),
                                       QStringLiteral("ASSINATURA-DO-AC"), QStringLiteral("87654321"), hostname)) {
        fail(QStringLiteral("GravarConfigSat"));
        return false;
    }
    // Refreshes the index statistics after the bulk inserts, so that the server plans its queries
    // from the real table sizes.
    for (const char *table : {"cliente", "endereco", "log_bairro", "log_logradouro", "entrega", "entrega_ruas",
                              "formapagto", "relatorio_itens", "sat_item"})
        exec(QStringLiteral("analyze table %1").arg(QLatin1String(table)));
    return true;
}

QList<Measure> measures()
{
    // The bench functions have internal linkage, so a new one can be reached from outside only
    // through an entry here.
    return {{"phone", benchTelefone}, {"name", benchNome},      {"fee", benchTaxas},   {"postcode", benchCep},
            {"reports", benchRelatorios}, {"analysis", benchAnalise}, {"cfe", benchCfe}, {"ifood", benchIfood},
            {"queue", benchFila}, {"import", benchImportacao}};
}

} // namespace BenchRoads
