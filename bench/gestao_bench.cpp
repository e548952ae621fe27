// Times the main road of the program on a big shop: a private database seeded
// with three years of orders, then each statement or screen of a sale run many
// times, printing the median and the 95th percentile.
//
// Run by scripts/bench.sh, which starts the private MariaDB and sets the
// GESTAO_TEST_DB_* variables the database support reads.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "bench/benchsupport.h"
#include "orders/cozinha.h"
#include "orders/pedidoonline.h"
#include "printing/jobkinds.h"
#include "sales/gravadorvenda.h"
#include "sales/venda.h"
#include "shell/login.h"
#include "shell/principal.h"
#include "shell/printspooler.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/sessioncounters.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sched.h>
#include <vector>

namespace {

const QString kHost = QStringLiteral("caixa01");
const QString kUser = QStringLiteral("bench");
const QString kPass = QStringLiteral("bench-senha");

// The shop's size: --scale multiplies the history (orders, lines,
// customers), --prices sets the catalogue.
int kOrders = 300000;
int kLines = 1000000;
int kCustomers = 100000;
int kPrices = 10000;
int kItems = kPrices / 5;
constexpr int kTodayOrders = 600; // more than the 500 rows the order list shows
constexpr int kKitchenOrders = 30;
// Today's online orders still waiting for the shop (new, scheduled, with a
// cancellation asked for), as on a busy evening: what the order lists show.
constexpr int kOnlineOrders = 24;

struct Target {
    QString name;
    double limitMs; // 0: no target of its own
};

bool g_failed = false;

// The cores this process may run on (what nproc prints).
int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

void fail(const QString &what)
{
    std::fprintf(stderr, "FALHA: %s\n", qPrintable(what));
    g_failed = true;
}

bool exec(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        fail(q.lastError().text() + QStringLiteral(" em: ") + sql.left(300));
        return false;
    }
    return true;
}

QVariant scalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// A word of a fixed list picked by a number: ELT over the list.
QString elt(const QString &index, const QStringList &words)
{
    QStringList quoted;
    for (const QString &w : words)
        quoted << QLatin1Char('\'') + w + QLatin1Char('\'');
    return QStringLiteral("elt(1 + ((%1) mod %2), %3)").arg(index).arg(words.size()).arg(quoted.join(QLatin1Char(',')));
}

// Runs the statements of a seed in order, printing the time of each; stops
// at the first refused one.
bool seedStatements(const QStringList &statements)
{
    for (const QString &sql : statements) {
        QElapsedTimer t;
        t.start();
        if (!exec(sql))
            return false;
        std::printf("  %-60s %7.1f s\n", qPrintable(sql.simplified().left(60)), t.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    return true;
}

bool seed(qint64 now)
{
    const qint64 dayStart = QDateTime(Clock::today(), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 history = 1095LL * 86400; // three years
    const qint64 oldSpan = dayStart - 3600 - (now - history);
    const QStringList sabores = {"Calabresa", "Mussarela", "Portuguesa", "Frango", "Catupiry", "Marguerita",
                                 "Atum", "Bacon", "Palmito", "Napolitana", "Toscana", "Quatro Queijos",
                                 "Baiana", "Vegetariana", "Lombo", "Milho", "Brócolis", "Escarola",
                                 "Chocolate", "Banana", "Romeu e Julieta", "Alho", "Peperoni", "Caipira"};
    const QStringList produtos = {"Pizza", "Esfiha", "Lanche", "Pastel", "Calzone", "Porção", "Suco",
                                  "Refrigerante", "Cerveja", "Sobremesa", "Salada", "Beirute"};
    const QStringList tipos = {"Pizzas", "Esfihas", "Lanches", "Pastéis", "Calzones", "Porções", "Sucos",
                               "Refrigerantes", "Cervejas", "Sobremesas", "Saladas", "Beirutes"};
    const QStringList nomes = {"Maria", "José", "Ana", "João", "Francisca", "Antônio", "Adriana", "Carlos",
                               "Juliana", "Paulo", "Márcia", "Pedro", "Fernanda", "Lucas", "Patrícia"};
    const QStringList sobrenomes = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves",
                                    "Pereira", "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho"};
    const QStringList bairros = {"Centro", "Vila Nova", "Jardim América", "Boa Vista", "Santa Cruz",
                                 "São José", "Bela Vista", "Parque Industrial", "Vila Rica", "Cidade Alta"};

    // Rows are made by the server from its sequence tables, in bulk statements.
    const QStringList statements = {
        QStringLiteral("SET FOREIGN_KEY_CHECKS=0"),
        QStringLiteral("SET UNIQUE_CHECKS=0"),
        QStringLiteral("insert into tipo (id_tipo, tipo) select seq + 1, %1 from seq_0_to_%2")
            .arg(elt(QStringLiteral("seq"), tipos)).arg(tipos.size() - 1),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Broto'),(2,'Média'),(3,'Grande'),"
                       "(4,'Família'),(5,'Único')"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, cozinha) select seq+1, %1, 1, 0,"
                       " seq, 1"
                       " from seq_0_to_%2")
            .arg(elt(QStringLiteral("seq"), tipos)).arg(tipos.size() - 1),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, item_descricao, cean) select seq, 1 + seq mod %1,"
                       " concat(%2, ' ', %3, ' ', seq), concat('Receita da casa nº ', seq), '255' from seq_1_to_%4")
            .arg(produtos.size())
            .arg(elt(QStringLiteral("seq"), produtos), elt(QStringLiteral("seq div 12"), sabores))
            .arg(kItems),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, cbarraspreco)"
                       " select seq, 1 + (seq - 1) div 5, 1 + (seq - 1) mod 5, lpad(seq, 6, '0'),"
                       " 8 + (seq mod 60), 1, 127, concat('789', lpad(seq, 10, '0')) from seq_1_to_%1")
            .arg(kPrices),
        // Each group holds the items of its own kind ("Pizzas" the pizzas).
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) select seq,"
                       " 1 + (1 + (seq - 1) div 5) mod %1, seq, 1 from seq_1_to_%2")
            .arg(produtos.size()).arg(kPrices),
        QStringLiteral("insert into cliente (id_cliente, nome, email, fone, celular, cadastro) select seq,"
                       " concat(%1, ' ', %2, ' ', %3), concat('cliente', seq, '@exemplo.com.br'),"
                       " concat('1133', lpad(seq, 6, '0')), concat('119', lpad(seq, 8, '0')), %4 from seq_1_to_%5")
            .arg(elt(QStringLiteral("seq"), nomes), elt(QStringLiteral("seq div 15"), sobrenomes),
                 elt(QStringLiteral("seq div 210"), sobrenomes))
            .arg(now - history).arg(kCustomers),
        QStringLiteral("insert into endereco (id_endereco, rua, numero, bairro, cep, cidade, estado, id_cliente)"
                       " select seq, concat('Rua ', seq mod 700), seq mod 2000, %1, lpad(seq mod 99999, 8, '0'),"
                       " 'São Paulo', 'SP', seq from seq_1_to_%2")
            .arg(elt(QStringLiteral("seq"), bairros)).arg(kCustomers),
        // Three years of finished orders, then today's: the last ones still in the kitchen.
        QStringLiteral("insert into pedido (id_pedido, user_caixa, user_entrega, user_cozinha, user_entrada, id_endereco,"
                       " id_cliente, desconto, entrega, total, horario, limite, pagamento, troco, status, id_caixa,"
                       " obsfinal, nickname, cpf, correlationid, dadosUser)"
                       " select seq, 'caixa', if(seq mod 3 = 0, 'motoboy', ''), 'cozinha', 'caixa',"
                       " if(seq mod 3 = 0, 1 + seq mod %1, 0), if(seq mod 3 = 0, 1 + seq mod %1, 0), 0,"
                       " if(seq mod 3 = 0, 5, 0), 30 + seq mod 120,"
                       " if(seq <= %2, %3 + (seq * %4) div %2, %5 + (seq - %2) * %6),"
                       " 0, 1, 0, if(seq > %7, 2, if(seq > %9 and seq mod %10 = 0,"
                       " elt(1 + (seq div %10) mod 4, 128, 128, 4096, 8192), 16)), 1, '', '', '', '', '{}'"
                       " from seq_1_to_%8")
            .arg(kCustomers)
            .arg(kOrders - kTodayOrders)
            .arg(now - history)
            .arg(oldSpan)
            .arg(dayStart)
            .arg(qMax<qint64>(1, (now - dayStart) / (kTodayOrders + 1)))
            .arg(kOrders - kKitchenOrders)
            .arg(kOrders)
            .arg(kOrders - kTodayOrders)
            .arg(kTodayOrders / kOnlineOrders),
        QStringLiteral("update pedido set limite = horario + 2400 where id_pedido > %1").arg(kOrders - kTodayOrders),
        // The online orders of the evening still waiting for the shop: new,
        // scheduled and with a cancellation asked for.
        QStringLiteral("update pedido set user_entrada='IFOOD', correlationid=concat('bench-', id_pedido)"
                       " where id_pedido > %1 and status in (128, 4096, 8192)").arg(kOrders - kTodayOrders),
        // Each line carries its order's time, by the same formula as the order.
        QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, hora, qtde, obs, preco,"
                       " fracao, comanda, id_usuario) select seq, p, 1 + (seq * 7919) mod %1,"
                       " if(p <= %2, %3 + (p * %4) div %2, %5 + (p - %2) * %6),"
                       " 1 + seq mod 2, '', 8 + seq mod 60, 1, 0, 1"
                       " from (select seq, 1 + ((seq - 1) * %7) div %8 as p from seq_1_to_%8) linhas")
            .arg(kPrices)
            .arg(kOrders - kTodayOrders)
            .arg(now - history)
            .arg(oldSpan)
            .arg(dayStart)
            .arg(qMax<qint64>(1, (now - dayStart) / (kTodayOrders + 1)))
            .arg(kOrders)
            .arg(kLines),
        QStringLiteral("SET UNIQUE_CHECKS=1"),
        QStringLiteral("SET FOREIGN_KEY_CHECKS=1"),
    };
    if (!seedStatements(statements))
        return false;
    for (const char *table : {"tipo", "tamanho", "menu", "item", "preco", "cardapio", "cliente", "endereco",
                              "pedido", "pedido_detalhe"})
        exec(QStringLiteral("analyze table %1").arg(QLatin1String(table)));
    return true;
}

int addUser()
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into usuario (username, nome, email, password, fone, tipo, data, ativo) "
                             "values (:u, 'Caixa do Bench', '', :p, '', :t, 0, 1)"));
    q.bindValue(QStringLiteral(":u"), kUser);
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(kPass));
    q.bindValue(QStringLiteral(":t"), Role::Admin);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

struct Figure {
    QString name;
    double median = 0, p95 = 0, target = 0, floor = 0;
    double trips = -1, statements = -1; // per run; -1: not counted
    int runs = 0;
    bool onMedian = false; // the target is for the median, not the p95
};
QList<Figure> g_figures;

// What the next report() prints beside its times: the round trips and
// statements of the measured calls, summed over g_countedRuns runs.
qlonglong g_trips = 0, g_statements = 0;
int g_countedRuns = 0;
SessionCounters g_tripStart;

void tripsBegin()
{
    g_tripStart = SessionCounters::read();
}

void tripsEnd(int runs = 1)
{
    const SessionCounters end = SessionCounters::read();
    const qlonglong statements = end.questions - g_tripStart.questions - 1;
    g_statements += statements;
    g_trips += statements + (end.prepares - g_tripStart.prepares) + (end.resets - g_tripStart.resets);
    g_countedRuns += runs;
}

QString perRun(double v)
{
    if (v < 0)
        return QStringLiteral("-");
    return qAbs(v - qRound(v)) < 0.05 ? QString::number(qRound(v)) : QString::number(v, 'f', 1);
}

double medianOf(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
}

// floor: the same statements sent without the program, in the same run
// (empty when the measure has none).
void reportCounted(const QString &name, std::vector<double> ms, double target, const std::vector<double> &floor,
                   double trips, double statements, bool onMedian);

void report(const QString &name, std::vector<double> ms, double target, const std::vector<double> &floor = {},
            bool onMedian = false)
{
    double trips = -1, statements = -1;
    if (g_countedRuns > 0) {
        trips = double(g_trips) / g_countedRuns;
        statements = double(g_statements) / g_countedRuns;
    }
    g_trips = g_statements = 0;
    g_countedRuns = 0;
    reportCounted(name, std::move(ms), target, floor, trips, statements, onMedian);
}

void reportCounted(const QString &name, std::vector<double> ms, double target, const std::vector<double> &floor,
                   double trips, double statements, bool onMedian)
{
    Figure f;
    f.name = name;
    f.onMedian = onMedian;
    f.target = target;
    f.runs = int(ms.size());
    f.floor = medianOf(floor);
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        f.median = medianOf(ms);
        f.p95 = ms[std::min(ms.size() - 1, size_t(std::ceil(0.95 * ms.size())) - 1)];
    }
    f.trips = trips;
    f.statements = statements;
    g_figures << f;
    const QString idas = f.trips < 0 ? QStringLiteral("-")
                                     : QStringLiteral("%1 (%2)").arg(perRun(f.trips), perRun(f.statements));
    const QString piso = f.floor > 0 ? QString::number(f.floor, 'f', 2) : QStringLiteral("-");
    const QString razao = f.floor > 0 ? QString::number(f.median / f.floor, 'f', 1) : QStringLiteral("-");
    std::printf("%-48s %6d  %9.2f  %9.2f  %8s  %6s  %9s  %s\n", qPrintable(name), f.runs, f.median, f.p95,
                qPrintable(piso), qPrintable(razao), qPrintable(idas),
                target > 0 ? qPrintable(QStringLiteral("%1 < %2 ms %3")
                                            .arg(onMedian ? "mediana" : "p95")
                                            .arg(target)
                                            .arg((onMedian ? f.median : f.p95) < target ? "ok" : "NÃO"))
                           : "");
    std::fflush(stdout);
}

// Runs fn n times (after a few warm-up runs) and returns the times in ms.
std::vector<double> timed(int n, const std::function<void()> &fn, int warm = 3)
{
    for (int i = 0; i < warm; ++i)
        fn();
    std::vector<double> out;
    out.reserve(n);
    // The program's calls come first in each measure; the floor's runs that
    // follow before the report are not counted.
    const bool count = g_countedRuns == 0;
    if (count)
        tripsBegin();
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        fn();
        out.push_back(t.nsecsElapsed() / 1e6);
    }
    if (count)
        tripsEnd(n);
    return out;
}

// Statements sent as text, one round trip each: the floor of a measure.
bool raw(const QStringList &statements)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    for (const QString &sql : statements) {
        if (!q.exec(sql)) {
            fail(q.lastError().text() + QStringLiteral(" em: ") + sql.left(200));
            return false;
        }
        while (q.next()) {
        }
    }
    return true;
}

// The statements a call sends, as the server received them (its general
// log, with the bound values in place): sent again as text, one round trip
// each, they are the call's floor.
QStringList statementsOf(const std::function<void()> &fn, bool everyConnection = false)
{
    exec(QStringLiteral("SET GLOBAL log_output='TABLE'"));
    exec(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    exec(QStringLiteral("SET GLOBAL general_log=1"));
    fn();
    exec(QStringLiteral("SET GLOBAL general_log=0"));
    QStringList out;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select command_type, convert(argument using utf8mb4) from mysql.general_log")
                + (everyConnection ? QStringLiteral(" order by event_time")
                                   : QStringLiteral(" where thread_id=connection_id()")))) {
        fail(q.lastError().text());
        return out;
    }
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const QString sql = q.value(1).toString();
        if ((kind == QLatin1String("Query") || kind == QLatin1String("Execute"))
            && !sql.contains(QLatin1String("general_log"), Qt::CaseInsensitive))
            out << sql;
        // GESTAO_BENCH_DETAIL=2: every command the server received (3: whole).
        const QString detalhe = qEnvironmentVariable("GESTAO_BENCH_DETAIL");
        if ((detalhe == QLatin1String("2") || detalhe == QLatin1String("3"))
            && !sql.contains(QLatin1String("general_log"), Qt::CaseInsensitive))
            std::printf("      %-8s %s\n", qPrintable(kind),
                        qPrintable(detalhe == QLatin1String("3") ? sql.simplified() : sql.simplified().left(220)));
    }
    if (out.isEmpty())
        fail(QStringLiteral("nenhum comando no registro do servidor"));
    return out;
}

// The screen's menu search: the group selected in the sales screen (or
// none), the size and kind lists at "all", 50 rows.
void benchMenuSearch()
{
    QSqlQueryModel model;
    // What a cashier types, one query per pause of the typing.
    const QStringList typed = {QStringLiteral("pizza calabresa"), QStringLiteral("refri"),
                               QStringLiteral("000123"), QStringLiteral("esfiha quatro")};
    QStringList prefixes;
    for (const QString &word : typed)
        for (int i = 1; i <= word.size(); ++i)
            prefixes << word.left(i);
    const int pizzas = scalar(QStringLiteral("select id_menu from menu where itemmenu='Pizzas'")).toInt();
    if (scalar(QStringLiteral("select count(*) from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
                              " inner join item on preco.id_item=item.id_item where cardapio.id_menu=%1"
                              " and item.item_nome like 'Pizza%'").arg(pizzas)).toInt() == 0)
        fail(QStringLiteral("o grupo Pizzas não tem pizzas"));
    for (int grupo : {0, pizzas}) {
        bool found = false;
        std::vector<double> curtos, longos, piso;
        QHash<QString, std::vector<double>> porTexto;
        QHash<QString, QStringList> comandos;
        QElapsedTimer t;
        for (int i = 0; i < prefixes.size() * 6 + 3; ++i) {
            const QString &text = prefixes.at(i % prefixes.size());
            if (i >= 3)
                tripsBegin();
            t.start();
            if (!QueryUtility::LeCardapio(grupo, text, QString(), QString(), &model, 1, 50))
                fail(QStringLiteral("LeCardapio"));
            const double ms = t.nsecsElapsed() / 1e6;
            if (i >= 3)
                tripsEnd();
            found = found || model.rowCount() > 0;
            // The floor: the search's own statements, as the server got
            // them, sent again as text.
            const QString chave = QStringLiteral("%1|%2").arg(grupo).arg(text);
            if (!comandos.contains(chave))
                comandos.insert(chave, statementsOf([&]() {
                    if (!QueryUtility::LeCardapio(grupo, text, QString(), QString(), &model, 1, 50))
                        fail(QStringLiteral("LeCardapio"));
                }));
            t.start();
            raw(comandos.value(chave));
            const double floorMs = t.nsecsElapsed() / 1e6;
            if (i < 3)
                continue; // warm-up
            (text.size() < 3 ? curtos : longos).push_back(ms);
            piso.push_back(floorMs);
            porTexto[text].push_back(ms);
        }
        if (!found)
            fail(QStringLiteral("a busca no cardápio não achou nada"));
        // GESTAO_BENCH_DETAIL=1: the median of each typed text.
        if (!qEnvironmentVariableIsEmpty("GESTAO_BENCH_DETAIL"))
            for (auto it = porTexto.cbegin(); it != porTexto.cend(); ++it)
                std::printf("    grupo %d '%s': %.2f\n", grupo, qPrintable(it.key()), medianOf(it.value()));
        std::vector<double> todos = curtos;
        todos.insert(todos.end(), longos.begin(), longos.end());
        const QString qual = grupo ? QStringLiteral("grupo Pizzas") : QStringLiteral("sem grupo");
        report(QStringLiteral("busca no cardápio, %1").arg(qual), todos, kPrices > 20000 ? 15 : 10, piso);
        // The two parts below are the same runs, split by the typed length.
        report(QStringLiteral("  com 1 ou 2 letras"), curtos, 0);
        report(QStringLiteral("  com 3 letras ou mais"), longos, 0);
    }
}

// 20 cart rows of the cashier, as the sales screen leaves them.
QList<int> fillCart(int n)
{
    exec(QStringLiteral("delete from cart where hostname='%1'").arg(hostname));
    QStringList rows;
    const qint64 agora = Clock::epoch();
    for (int i = 0; i < 20; ++i)
        rows << QStringLiteral("(%1, 0, 0, %2, 1, '', %3, 12.5, '%4', 0)")
                    .arg(user_id)
                    .arg(1 + (n * 20 + i) % kPrices)
                    .arg(agora + i)
                    .arg(hostname);
    exec(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora, preco,"
                        " hostname, vendafrac) values ") + rows.join(QLatin1Char(',')));
    exec(QStringLiteral("update cart set chave_item=id_cart where hostname='%1'").arg(hostname));
    QList<int> ids;
    QSqlQuery q(QStringLiteral("select id_cart from cart where hostname='%1' order by id_cart").arg(hostname));
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// The cart rows a sale finds, again with the given ids (a floor's replay
// deletes the rows the program's own statement deleted).
void refillCart(const QList<int> &ids, int n)
{
    QStringList rows;
    const qint64 agora = Clock::epoch();
    for (int i = 0; i < ids.size(); ++i)
        rows << QStringLiteral("(%1, %2, 0, 0, %3, 1, '', %4, 12.5, '%5', 0, %1)")
                    .arg(ids.at(i))
                    .arg(user_id)
                    .arg(1 + (n * 20 + i) % kPrices)
                    .arg(agora + i)
                    .arg(hostname);
    exec(QStringLiteral("insert into cart (id_cart, id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                        " preco, hostname, vendafrac, chave_item) values ")
         + rows.join(QLatin1Char(',')));
}

DadosVenda dadosDaVenda(QSqlQueryModel *cart, const QString &printer)
{
    DadosVenda d;
    d.modo = 1;
    d.printer1 = d.printer2 = printer;
    d.cart = cart;
    d.total = money(250);
    d.modoPagto = Pagto::Dinheiro;
    d.troco = money(250);
    d.pagtoValor = {250.0};
    d.pagtoTroco = {250.0};
    d.pagtoModo = {Pagto::Dinheiro};
    d.pagtoBandeira = {0};
    d.pagtoIdCaixa = {user_id};
    d.pagtoData = {Clock::epoch()};
    return d;
}

// The cashier's sale as the finishing key writes it: the sale writer, with
// its payment, cart removal and print jobs. The floor: the writer's own
// statements of one sale, sent again alone on a cart of the same rows.
void benchSale()
{
    exec(QStringLiteral("delete from impressoras"));
    exec(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values"
                        " ('balcao', 'Balcao', '%1', '/dev/null', 0)").arg(hostname));
    const QString printer = QStringLiteral("balcao:%1").arg(hostname);
    QSqlQueryModel cart;
    int n = 0;
    const QList<int> idsPiso = fillCart(n++);
    if (!QueryUtility::ReadCart(hostname, &cart))
        fail(QStringLiteral("ReadCart"));
    const QStringList comandos = statementsOf([&]() {
        DadosVenda d = dadosDaVenda(&cart, printer);
        GravadorVenda gravador(nullptr);
        if (gravador.gravar(d) != GravadorVenda::Gravado)
            fail(QStringLiteral("GravadorVenda"));
    });
    std::vector<double> v, piso;
    for (int i = 0; i < 203; ++i) {
        fillCart(n++);
        if (!QueryUtility::ReadCart(hostname, &cart))
            fail(QStringLiteral("ReadCart"));
        DadosVenda d = dadosDaVenda(&cart, printer);
        if (i >= 3)
            tripsBegin();
        QElapsedTimer t;
        t.start();
        GravadorVenda gravador(nullptr);
        if (gravador.gravar(d) != GravadorVenda::Gravado)
            fail(QStringLiteral("GravadorVenda"));
        const double ms = t.nsecsElapsed() / 1e6;
        if (i >= 3)
            tripsEnd();

        refillCart(idsPiso, n);
        // The sale's mark is one per sale: the kept one goes first.
        exec(QStringLiteral("delete from marca_gravacao"));
        t.start();
        raw(comandos);
        const double floorMs = t.nsecsElapsed() / 1e6;
        if (i >= 3) {
            v.push_back(ms);
            piso.push_back(floorMs);
        }
    }
    exec(QStringLiteral("delete from fila_impressao"));
    exec(QStringLiteral("delete from cart"));
    report(QStringLiteral("venda de 20 linhas (GravadorVenda)"), v, 5, piso, true);
}

void benchKitchen()
{
    QSqlQueryModel model;
    auto v = timed(500, [&]() {
        if (!QueryUtility::LerFilaPedidos(Status::Cozinha, &model))
            fail(QStringLiteral("LerFilaPedidos"));
    });
    if (model.rowCount() != kKitchenOrders)
        fail(QStringLiteral("fila da cozinha com %1 pedidos").arg(model.rowCount()));
    const QStringList fila = statementsOf([&]() {
        if (!QueryUtility::LerFilaPedidos(Status::Cozinha, &model))
            fail(QStringLiteral("LerFilaPedidos"));
    });
    auto piso = timed(500, [&]() { raw(fila); });
    report(QStringLiteral("fila da cozinha (LerFilaPedidos)"), v, 10, piso);

    // The kitchen screen's whole tick: the queue, the lines of every queued
    // order and the models of its two tables, on the screen shown, until
    // what changed is drawn.
    Cozinha k;
    k.show();
    QCoreApplication::processEvents();
    auto tique = [&k]() {
        k.SearchData();
        QCoreApplication::sendPostedEvents(&k, QEvent::UpdateRequest);
    };
    auto w = timed(200, tique);
    const QStringList comandosTique = statementsOf([&]() { k.SearchData(); });
    auto pisoTique = timed(200, [&]() { raw(comandosTique); });
    report(QStringLiteral("tela da cozinha (tique inteiro, desenhada)"), w, 5, pisoTique);

    // The tick after a new order reached the queue: the models and both
    // tables are built again. A finished order of today goes in before each
    // timed tick and out again (with an untimed tick) after it.
    const int novo = kOrders - kKitchenOrders;
    const int statusAntes = scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(novo)).toInt();
    exec(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(Status::Cozinha).arg(novo));
    const QStringList tiqueNovo = statementsOf([&]() { k.SearchData(); });
    exec(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(statusAntes).arg(novo));
    k.SearchData();
    std::vector<double> novos, pisoNovo;
    for (int i = 0; i < 103; ++i) {
        exec(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(Status::Cozinha).arg(novo));
        if (i >= 3)
            tripsBegin();
        QElapsedTimer t;
        t.start();
        tique();
        const double ms = t.nsecsElapsed() / 1e6;
        if (i >= 3)
            tripsEnd();
        // The floor with the new order in the queue, as the tick read it.
        t.start();
        raw(tiqueNovo);
        const double floorMs = t.nsecsElapsed() / 1e6;
        exec(QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(statusAntes).arg(novo));
        k.SearchData();
        if (i >= 3) {
            novos.push_back(ms);
            pisoNovo.push_back(floorMs);
        }
    }
    report(QStringLiteral("tela da cozinha (tique com um pedido novo, desenhada)"), novos, 5, pisoNovo);
}

// The order lists as their screens call them.
void benchOrderLists()
{
    QSqlQueryModel model;
    const QDateTime agora = Clock::now();
    const QDate hoje = Clock::today();
    struct Caller {
        QString name;
        int status;
        int pagto;
        qint64 inicio, fim;
        double target;
    };
    const QList<Caller> callers = {
        // The sales screen: integration orders of today and tomorrow.
        {QStringLiteral("lista da tela de venda (integração, hoje)"), Status::Integracao | Status::IntegrAgend, 255,
         QDateTime(hoje, QTime(0, 0)).toSecsSinceEpoch(),
         QDateTime(hoje.addDays(2), QTime(23, 59, 59)).toSecsSinceEpoch(), 20},
        // The online tick, once a minute: the last day's online queue.
        {QStringLiteral("lista do tique online (24 h)"), 32384, 65535, agora.toSecsSinceEpoch() - 86400,
         agora.toSecsSinceEpoch(), 20},
        // The online-orders window at every open, accept, reject, refresh.
        {QStringLiteral("janela de pedidos online (30 dias)"), Status::CancIfood, 65535,
         agora.addDays(-30).toSecsSinceEpoch(), agora.addDays(1).toSecsSinceEpoch(), 5},
    };
    for (const Caller &c : callers) {
        auto v = timed(100, [&]() {
            if (!QueryUtility::LerPedidos(c.status, QString(), QString(), QString(), QString(), c.pagto, c.inicio,
                                          c.fim, &model, false))
                fail(QStringLiteral("a lista de pedidos falhou"));
        });
        const QStringList comandos = statementsOf([&]() {
            (void)QueryUtility::LerPedidos(c.status, QString(), QString(), QString(), QString(), c.pagto, c.inicio,
                                           c.fim, &model, false);
        });
        auto piso = timed(100, [&]() { raw(comandos); });
        // A list that finds nothing times an empty road.
        if (model.rowCount() == 0)
            fail(QStringLiteral("%1: nenhum pedido").arg(c.name));
        report(QStringLiteral("%1, %2 linhas").arg(c.name).arg(model.rowCount()), v, c.target, piso);
    }

    // The online-orders window as the cashier opens it from the sales
    // screen: built, its list read and shown, drawn. Closing it (and the
    // box that asks for the waiting orders) is not timed.
    MessageRecorder boxes;
    const int tipoAntes = user_tipo;
    user_tipo = Role::Caixa;
    auto janela = []() {
        QElapsedTimer t;
        t.start();
        auto lista = std::make_unique<PedidoOnline>();
        lista->SetValue(nullptr, 0);
        lista->show();
        lista->repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        auto *view = lista->findChild<QTableView *>(QStringLiteral("tableView_incoming"));
        if (!view || !view->model() || view->model()->rowCount() == 0)
            fail(QStringLiteral("a janela de pedidos online não mostra pedidos"));
        lista->close();
        return ms;
    };
    janela();
    std::vector<double> v;
    for (int i = 0; i < 50; ++i)
        v.push_back(janela());
    const QStringList comandos = statementsOf([&]() { janela(); });
    auto piso = timed(50, [&]() { raw(comandos); });
    user_tipo = tipoAntes;
    report(QStringLiteral("janela de pedidos online aberta e desenhada"), v, 0, piso);
}

void benchCart()
{
    // The sales screen's start may ask something of the operator: the bench
    // answers no question.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, []() {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start();
    Venda venda(nullptr);
    closer.stop();
    fillCart(0);
    QSqlQueryModel *model = venda.cartModel();
    auto v = timed(500, [&]() {
        if (!QueryUtility::ReadCart(hostname, model))
            fail(QStringLiteral("ReadCart"));
        venda.calculatotal();
    });
    if (model->rowCount() != 20)
        fail(QStringLiteral("carrinho com %1 linhas").arg(model->rowCount()));
    if (!venda.totalCarrinho().isPositive())
        fail(QStringLiteral("total do carrinho zerado"));
    const QStringList comandos = statementsOf([&]() {
        if (!QueryUtility::ReadCart(hostname, model))
            fail(QStringLiteral("ReadCart"));
        venda.calculatotal();
    });
    auto piso = timed(500, [&]() { raw(comandos); });
    report(QStringLiteral("total do carrinho (20 linhas, calculatotal)"), v, 0, piso);
    exec(QStringLiteral("delete from cart"));
}

// From Enter in the login window to the cashier's sales screen shown.
void benchLogin(const QString &dir)
{
    Q_UNUSED(dir)
    std::vector<double> v;
    MessageRecorder boxes;
    exec(QStringLiteral("update usuario set tipo=%1").arg(Role::Caixa));
    // The cashier's register is open, as during the day.
    exec(QStringLiteral("delete from fechamentocaixa"));
    exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente) values (%1, %2, 100, 0)")
             .arg(user_id)
             .arg(Clock::epoch()));
    // One road from Enter to the sales screen shown: its time in ms, or -1.
    // With registro, the server's log stops when the screen shows: the floor
    // is what the road sent until then.
    auto entrada = [&](bool registro) {
        QElapsedTimer t;
        double opened = -1;
        {
            flagentrada = true;
            Login login;
            login.show();
            QCoreApplication::processEvents();
            login.findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(kUser);
            auto *senha = login.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"));
            senha->setText(kPass);
            QTimer watcher;
            watcher.setInterval(1);
            QObject::connect(&watcher, &QTimer::timeout, [&]() {
                QWidget *modal = QApplication::activeModalWidget();
                if (auto *venda = qobject_cast<Venda *>(modal)) {
                    if (venda->isVisible() && opened < 0) {
                        opened = t.nsecsElapsed() / 1e6;
                        if (registro)
                            exec(QStringLiteral("SET GLOBAL general_log=0"));
                    }
                    venda->close();
                } else if (auto *p = qobject_cast<Principal *>(modal)) {
                    if (t.elapsed() > 5000)
                        p->close();
                }
            });
            watcher.start();
            senha->setFocus();
            t.start();
            QTest::keyClick(senha, Qt::Key_Return);
            if (opened < 0)
                login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
        }
        return opened;
    };
    for (int i = 0; i < 8; ++i) {
        const double opened = entrada(false);
        if (opened < 0) {
            fail(QStringLiteral("a tela de venda não abriu: %1").arg(boxes.texts().join(QLatin1String(" | "))));
            return;
        }
        if (i > 0) // the first start also warms the server's caches
            v.push_back(opened);
    }
    // The floor: the statements of one road on every connection it opened,
    // as the server received them, sent again on one connection (a write
    // refused the second time still took its round trip).
    const QStringList comandos = statementsOf([&]() { (void)entrada(true); }, true);
    std::vector<double> piso = timed(7, [&]() {
        QSqlQuery q;
        q.setForwardOnly(true);
        for (const QString &sql : comandos)
            if (q.exec(sql))
                while (q.next()) {
                }
    }, 1);
    std::printf("  (Enter até a tela de venda: %d comandos no servidor)\n", int(comandos.size()));
    report(QStringLiteral("caixa: Enter no login até a tela de venda"), v, 1000, piso);
}

// The workstation's one printer, a network printer listening on 127.0.0.1,
// with an empty queue; what it receives goes to onBytes.
bool networkPrinter(QTcpServer &printer, const std::function<void(const QByteArray &)> &onBytes,
                    const std::function<void()> &onConnection)
{
    if (!printer.listen(QHostAddress::LocalHost)) {
        fail(QStringLiteral("listener"));
        return false;
    }
    QObject::connect(&printer, &QTcpServer::newConnection, [&printer, onBytes, onConnection]() {
        if (onConnection)
            onConnection();
        while (QTcpSocket *s = printer.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, [s, onBytes]() { onBytes(s->readAll()); });
    });
    exec(QStringLiteral("delete from impressoras"));
    exec(QStringLiteral("delete from fila_impressao"));
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
                             " fabricante) values (1, 'termica', 'Termica', :host, :path, 6)"));
    q.bindValue(QStringLiteral(":host"), hostname);
    q.bindValue(QStringLiteral(":path"), QStringLiteral("127.0.0.1/%1:15").arg(printer.serverPort()));
    if (!q.exec())
        fail(q.lastError().text());
    return true;
}

void benchSpooler()
{
    QTcpServer printer;
    QByteArray received;
    int connections = 0;
    if (!networkPrinter(
            printer, [&received](const QByteArray &bytes) { received += bytes; }, [&connections]() { ++connections; }))
        return;

    PrintSpooler spooler(nullptr, nullptr);
    const int pedido = kOrders - 1;
    std::vector<double> v;
    for (int i = 0; i < 53; ++i) {
        exec(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa, comanda)"
                            " values (1, %1, '', %2, 0, 0)")
                 .arg(pedido)
                 .arg(JobKind::Pedido));
        const int before = received.size();
        QElapsedTimer t;
        t.start();
        spooler.run();
        const double ms = t.nsecsElapsed() / 1e6;
        QElapsedTimer wait;
        wait.start();
        while (received.size() == before && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (received.size() == before) {
            fail(QStringLiteral("o spooler não escreveu no listener (fila: %1, erro %2)")
                     .arg(scalar(QStringLiteral("select count(*) from fila_impressao")).toInt())
                     .arg(errorcode) + QStringLiteral(" conexões %1").arg(connections));
            return;
        }
        if (i >= 3)
            v.push_back(ms);
    }
    if (scalar(QStringLiteral("select count(*) from fila_impressao")).toInt() != 0)
        fail(QStringLiteral("a fila de impressão não esvaziou"));
    report(QStringLiteral("passagem do spooler (1 cupom, rede local)"), v, 20);
}

// Seeds (or, with --reuse, opens) the shop of the current size and runs the
// wanted measures on it.
bool runAtSize(const QString &dbName, bool keep, const std::function<bool(const char *)> &wanted, const QString &dir)
{
    g_figures.clear();
    TestDatabase db(dbName);
    QElapsedTimer total;
    total.start();
    if (keep) {
        // A database seeded by an earlier run: connect and bring it up to date.
        if (!openShopDb(TestDatabase::host(), TestDatabase::port(), TestDatabase::user(), TestDatabase::password(),
                        db.databaseName())) {
            std::fprintf(stderr, "sem banco %s\n", qPrintable(db.databaseName()));
            return false;
        }
        MessageRecorder boxes;
        SchemaUpgrade::apply(nullptr);
        for (const QString &text : boxes.texts())
            std::fprintf(stderr, "atualização: %s\n", qPrintable(text));
    } else {
        std::printf("Criando o banco %s e semeando a loja...\n", qPrintable(db.databaseName()));
        if (!db.open()) {
            std::fprintf(stderr, "sem banco: %s\n", qPrintable(db.lastError()));
            return false;
        }
        if (!seed(Clock::epoch()) || !BenchRoads::seed(Clock::epoch()))
            return false;
    }
    std::printf("Servidor: %s, buffer pool de %d MB\n", qPrintable(scalar(QStringLiteral("select version()")).toString()),
                scalar(QStringLiteral("select @@innodb_buffer_pool_size div 1048576")).toInt());
    std::printf("Loja: %d pedidos, %d linhas, %d clientes, %d preços (%.1f s)\n",
                scalar(QStringLiteral("select count(*) from pedido")).toInt(),
                scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(),
                scalar(QStringLiteral("select count(*) from cliente")).toInt(),
                scalar(QStringLiteral("select count(*) from preco")).toInt(), total.elapsed() / 1000.0);

    exec(QStringLiteral("delete from usuario"));
    const int id = addUser();
    if (!id) {
        fail(QStringLiteral("usuário"));
        return false;
    }
    user_id = id;
    user_logado = kUser;
    user_nome = kUser;
    user_tipo = Role::Admin;
    hostname = kHost;
    if (!db.writeConnectionFile(dir))
        fail(QStringLiteral("config.conf"));

    std::printf("\n%-48s %6s  %9s  %9s  %8s  %6s  %9s  %s\n", "medida", "vezes", "mediana", "p95", "piso", "razão",
                "idas (cmd)", "meta (p95)");
    if (wanted("menu"))
        benchMenuSearch();
    if (wanted("sale"))
        benchSale();
    if (wanted("kitchen"))
        benchKitchen();
    if (wanted("list"))
        benchOrderLists();
    if (wanted("cart"))
        benchCart();
    if (wanted("login"))
        benchLogin(dir);
    // The main dialog's start left the session of the logged-in user.
    user_id = scalar(QStringLiteral("select id_usuario from usuario")).toInt();
    user_tipo = Role::Admin;
    hostname = kHost;
    if (wanted("spooler"))
        benchSpooler();
    for (const BenchRoads::Measure &m : BenchScreens::measures())
        if (wanted(m.flag))
            m.run();
    for (const BenchRoads::Measure &m : BenchRoads::measures())
        if (wanted(m.flag))
            m.run();
    std::printf("(tempos em ms; piso: os mesmos comandos enviados sem o programa, mediana; idas: idas e voltas ao"
                " servidor por vez, e entre parênteses os comandos, pelos contadores do próprio servidor)\n\n");
    return true;
}

} // namespace

namespace Bench {

Shop shop()
{
    return Shop{kOrders, kLines, kCustomers, kPrices};
}

bool exec(const QString &sql)
{
    return ::exec(sql);
}

QVariant scalar(const QString &sql)
{
    return ::scalar(sql);
}

void fail(const QString &what)
{
    ::fail(what);
}

QString elt(const QString &index, const QStringList &words)
{
    return ::elt(index, words);
}

bool seedStatements(const QStringList &statements)
{
    return ::seedStatements(statements);
}

std::vector<double> timed(int n, const std::function<void()> &fn, int warm)
{
    return ::timed(n, fn, warm);
}

void report(const QString &name, std::vector<double> ms, double target, const std::vector<double> &floor,
            bool onMedian)
{
    ::report(name, std::move(ms), target, floor, onMedian);
}

bool raw(const QStringList &statements)
{
    return ::raw(statements);
}

void reportCounted(const QString &name, std::vector<double> ms, double target, const std::vector<double> &floor,
                   double trips, double statements, bool onMedian)
{
    ::reportCounted(name, std::move(ms), target, floor, trips, statements, onMedian);
}

QStringList statementsOf(const std::function<void()> &fn)
{
    return ::statementsOf(fn);
}

Trips tripsNow()
{
    const SessionCounters c = SessionCounters::read();
    return Trips{c.questions + c.prepares + c.resets, c.questions};
}

bool networkPrinter(QTcpServer &printer, const std::function<void(const QByteArray &)> &onBytes)
{
    return ::networkPrinter(printer, onBytes, {});
}

} // namespace Bench

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("GESTAO_INI", QDir(dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // The seed writes the shop in bulk statements (100,000 customers with
    // their search fragments in one) that take longer than a sale's
    // statement is given.
    InstallSettings::setValue(QStringLiteral("database/readTimeout"), 900);
    // Debug output of the statements would be timed too.
    if (qEnvironmentVariableIsEmpty("GESTAO_BENCH_DEBUG"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    Workstation::setHostName(kHost);
    hostname = kHost;

    const bool keep = app.arguments().contains(QStringLiteral("--reuse"));
    // --scales=0.1,1: the history sizes measured, the growth printed from the
    // first to the last; --prices=N: the catalogue's size.
    QList<double> scales{0.1, 1.0};
    QStringList only;
    for (const QString &a : app.arguments()) {
        if (a.startsWith(QLatin1String("--only=")))
            only = a.mid(7).split(QLatin1Char(','));
        else if (a.startsWith(QLatin1String("--scales="))) {
            scales.clear();
            for (const QString &f : a.mid(9).split(QLatin1Char(',')))
                if (f.toDouble() > 0)
                    scales << f.toDouble();
        } else if (a.startsWith(QLatin1String("--scale="))) {
            scales = {a.mid(8).toDouble() > 0 ? a.mid(8).toDouble() : 1.0};
        } else if (a.startsWith(QLatin1String("--prices="))) {
            kPrices = qMax(100, a.mid(9).toInt());
        }
    }
    kItems = qMax(1, kPrices / 5);
    auto wanted = [&only](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };

    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // Figures of a shared machine say little without its load.
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("Carga da máquina (1, 5, 15 min): %s; %d núcleos; tela: %s\n",
                    qPrintable(QString::fromLatin1(loadavg.readAll()).section(QLatin1Char(' '), 0, 2)), usableCores(),
                    qPrintable(QGuiApplication::platformName()));

    QList<QList<Figure>> porTamanho;
    for (double scale : qAsConst(scales)) {
        kOrders = qMax(kTodayOrders + 100, int(300000 * scale));
        kLines = qMax(kOrders, int(1000000 * scale));
        kCustomers = qMax(1000, int(100000 * scale));
        std::printf("=== tamanho %.2f: %d pedidos, %d linhas, %d clientes, %d preços ===\n", scale, kOrders, kLines,
                    kCustomers, kPrices);
        const QString name = QStringLiteral("bench_p%1_s%2").arg(kPrices).arg(qRound(scale * 100));
        if (!runAtSize(name, keep, wanted, dir.path()))
            return 1;
        porTamanho << g_figures;
    }
    if (porTamanho.size() > 1) {
        const QList<Figure> &a = porTamanho.first();
        const QList<Figure> &b = porTamanho.last();
        std::printf("Crescimento da mediana de %.2f a %.2f do tamanho:\n", scales.first(), scales.last());
        for (int i = 0; i < a.size() && i < b.size(); ++i)
            if (a.at(i).median > 0)
                std::printf("  %-48s %9.2f -> %9.2f  x%.2f\n", qPrintable(a.at(i).name), a.at(i).median,
                            b.at(i).median, b.at(i).median / a.at(i).median);
    }
    QDir::setCurrent(oldCwd);
    return g_failed ? 1 : 0;
}
