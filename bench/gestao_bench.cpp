// Times the main road of the program on a big shop: a private database seeded
// with two years of orders, then each statement or screen of a sale run many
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
#include "orders/cozinha.h"
#include "printing/jobkinds.h"
#include "shell/login.h"
#include "shell/principal.h"
#include "shell/printspooler.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sched.h>
#include <vector>

namespace {

const QString kHost = QStringLiteral("caixa01");
const QString kUser = QStringLiteral("bench");
const QString kPass = QStringLiteral("bench-senha");

constexpr int kOrders = 300000;
constexpr int kLines = 1000000;
constexpr int kCustomers = 100000;
constexpr int kPrices = 10000;
constexpr int kItems = kPrices / 5;
constexpr int kTodayOrders = 600; // more than the 500 rows the order list shows
constexpr int kKitchenOrders = 30;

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

bool seed(qint64 now)
{
    const qint64 dayStart = QDateTime(Clock::today(), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 twoYears = 730LL * 86400;
    const qint64 oldSpan = dayStart - 3600 - (now - twoYears);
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
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) select seq,"
                       " 1 + ((seq - 1) div 5) mod %1, seq, 1 from seq_1_to_%2")
            .arg(produtos.size()).arg(kPrices),
        QStringLiteral("insert into cliente (id_cliente, nome, email, fone, celular, cadastro) select seq,"
                       " concat(%1, ' ', %2, ' ', %3), concat('cliente', seq, '@exemplo.com.br'),"
                       " concat('1133', lpad(seq, 6, '0')), concat('119', lpad(seq, 8, '0')), %4 from seq_1_to_%5")
            .arg(elt(QStringLiteral("seq"), nomes), elt(QStringLiteral("seq div 15"), sobrenomes),
                 elt(QStringLiteral("seq div 210"), sobrenomes))
            .arg(now - twoYears).arg(kCustomers),
        QStringLiteral("insert into endereco (id_endereco, rua, numero, bairro, cep, cidade, estado, id_cliente)"
                       " select seq, concat('Rua ', seq mod 700), seq mod 2000, %1, lpad(seq mod 99999, 8, '0'),"
                       " 'São Paulo', 'SP', seq from seq_1_to_%2")
            .arg(elt(QStringLiteral("seq"), bairros)).arg(kCustomers),
        // Two years of finished orders, then today's: the last ones still in the kitchen.
        QStringLiteral("insert into pedido (id_pedido, user_caixa, user_entrega, user_cozinha, user_entrada, id_endereco,"
                       " id_cliente, desconto, entrega, total, horario, limite, pagamento, troco, status, id_caixa,"
                       " obsfinal, nickname, cpf, correlationid, dadosUser)"
                       " select seq, 'caixa', if(seq mod 3 = 0, 'motoboy', ''), 'cozinha', 'caixa',"
                       " if(seq mod 3 = 0, 1 + seq mod %1, 0), if(seq mod 3 = 0, 1 + seq mod %1, 0), 0,"
                       " if(seq mod 3 = 0, 5, 0), 30 + seq mod 120,"
                       " if(seq <= %2, %3 + (seq * %4) div %2, %5 + (seq - %2) * %6),"
                       " 0, 1, 0, if(seq > %7, 2, 16), 1, '', '', '', '', '{}' from seq_1_to_%8")
            .arg(kCustomers)
            .arg(kOrders - kTodayOrders)
            .arg(now - twoYears)
            .arg(oldSpan)
            .arg(dayStart)
            .arg(qMax<qint64>(1, (now - dayStart) / (kTodayOrders + 1)))
            .arg(kOrders - kKitchenOrders)
            .arg(kOrders),
        QStringLiteral("update pedido set limite = horario + 2400 where id_pedido > %1").arg(kOrders - kTodayOrders),
        // Each line carries its order's time, by the same formula as the order.
        QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, hora, qtde, obs, preco,"
                       " fracao, comanda, id_usuario) select seq, p, 1 + (seq * 7919) mod %1,"
                       " if(p <= %2, %3 + (p * %4) div %2, %5 + (p - %2) * %6),"
                       " 1 + seq mod 2, '', 8 + seq mod 60, 1, 0, 1"
                       " from (select seq, 1 + ((seq - 1) * %7) div %8 as p from seq_1_to_%8) linhas")
            .arg(kPrices)
            .arg(kOrders - kTodayOrders)
            .arg(now - twoYears)
            .arg(oldSpan)
            .arg(dayStart)
            .arg(qMax<qint64>(1, (now - dayStart) / (kTodayOrders + 1)))
            .arg(kOrders)
            .arg(kLines),
        QStringLiteral("SET UNIQUE_CHECKS=1"),
        QStringLiteral("SET FOREIGN_KEY_CHECKS=1"),
    };
    for (const QString &sql : statements) {
        QElapsedTimer t;
        t.start();
        if (!exec(sql))
            return false;
        std::printf("  %-60s %7.1f s\n", qPrintable(sql.simplified().left(60)), t.elapsed() / 1000.0);
        std::fflush(stdout);
    }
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
    double median = 0, p95 = 0, target = 0;
    int runs = 0;
};
QList<Figure> g_figures;

void report(const QString &name, std::vector<double> ms, double target)
{
    Figure f;
    f.name = name;
    f.target = target;
    f.runs = int(ms.size());
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        f.median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
        f.p95 = ms[std::min(ms.size() - 1, size_t(std::ceil(0.95 * ms.size())) - 1)];
    }
    g_figures << f;
    std::printf("%-44s %6d  %9.2f  %9.2f  %s\n", qPrintable(name), f.runs, f.median, f.p95,
                target > 0 ? qPrintable(QStringLiteral("< %1 ms %2").arg(target).arg(f.p95 < target ? "ok" : "NÃO"))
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
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        fn();
        out.push_back(t.nsecsElapsed() / 1e6);
    }
    return out;
}

void benchMenuSearch()
{
    QSqlQueryModel model;
    // What a cashier types, one query per keystroke.
    const QStringList typed = {QStringLiteral("pizza calabresa"), QStringLiteral("refri"),
                               QStringLiteral("000123"), QStringLiteral("esfiha quatro")};
    QStringList prefixes;
    for (const QString &word : typed)
        for (int i = 1; i <= word.size(); ++i)
            prefixes << word.left(i);
    int k = 0;
    bool found = false;
    std::vector<double> curtos, longos;
    QElapsedTimer t;
    for (int i = 0; i < prefixes.size() * 10 + 3; ++i) {
        const QString &text = prefixes.at(k++ % prefixes.size());
        t.start();
        if (!QueryUtility::LeCardapio(0, text, QString(), QString(), &model, 1, 50))
            fail(QStringLiteral("LeCardapio"));
        const double ms = t.nsecsElapsed() / 1e6;
        found = found || model.rowCount() > 0;
        if (i < 3)
            continue; // warm-up
        (text.size() < 3 ? curtos : longos).push_back(ms);
    }
    if (!found)
        fail(QStringLiteral("a busca no cardápio não achou nada"));
    std::vector<double> todos = curtos;
    todos.insert(todos.end(), longos.begin(), longos.end());
    report(QStringLiteral("busca no cardápio (por tecla)"), todos, 20);
    // One or two letters match a large part of the menu, all of it sorted.
    report(QStringLiteral("  com 1 ou 2 letras"), curtos, 20);
    report(QStringLiteral("  com 3 letras ou mais"), longos, 20);
}

void benchSale()
{
    int n = 0;
    auto v = timed(200, [&]() {
        Transaction t;
        const qint64 agora = Clock::epoch();
        const int id = QueryUtility::InsertPedido(
            kUser, kUser, QString(), QString(), 0, 0, 0, 20 * 12.5f, agora, agora + 2400, Status::Finalizado,
            Pagto::Dinheiro, 0, 0, QString(), QString(), 0, 0, user_id, user_id, 0, 0, QString(), 0,
            QStringLiteral("balcão"), QString(), QString(), QJsonDocument());
        if (!id) {
            fail(QStringLiteral("InsertPedido"));
            return;
        }
        QVariantList idPedido, idCardapio, hora, qtde, obs, preco, fracao, comanda, usuario;
        for (int i = 0; i < 20; ++i) {
            idPedido << id;
            idCardapio << 1 + (n * 20 + i) % kPrices;
            hora << agora;
            qtde << 1;
            obs << QString();
            preco << 12.5;
            fracao << 1;
            comanda << 0;
            usuario << user_id;
        }
        ++n;
        if (!QueryUtility::InsertDetalhe(idPedido, idCardapio, hora, qtde, obs, preco, fracao, comanda, usuario)
            || !t.commit())
            fail(QStringLiteral("InsertDetalhe"));
    });
    report(QStringLiteral("venda de 20 linhas (uma transação)"), v, 50);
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
    report(QStringLiteral("fila da cozinha (LerFilaPedidos)"), v, 10);

    // What the kitchen screen does at each tick: the queue and the lines of
    // every queued order, shown in its tables.
    Cozinha k;
    auto w = timed(200, [&]() { k.on_pushButton_atualizar_clicked(); });
    report(QStringLiteral("tela da cozinha (fila + itens, por tique)"), w, 0);
}

void benchOrderList()
{
    QSqlQueryModel model;
    const qint64 inicio = QDateTime(Clock::today(), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 fim = QDateTime(Clock::today(), QTime(23, 59, 59)).toSecsSinceEpoch();
    auto v = timed(100, [&]() {
        QueryUtility::LerPedidos(0xffff, QString(), QString(), QString(), QString(), 0xff, inicio, fim, &model,
                                 false);
    });
    if (model.rowCount() != 500)
        fail(QStringLiteral("lista do dia com %1 linhas").arg(model.rowCount()));
    report(QStringLiteral("lista de pedidos do dia (500 linhas)"), v, 100);
}

void benchCart()
{
    exec(QStringLiteral("delete from cart"));
    for (int i = 0; i < 20; ++i)
        if (!QueryUtility::InsertCart(user_id, 1 + i * 37, 1, QString(), 10 + i, hostname, false))
            fail(QStringLiteral("InsertCart"));
    QSqlQueryModel model;
    double total = 0;
    auto v = timed(500, [&]() {
        if (!QueryUtility::ReadCart(hostname, &model))
            fail(QStringLiteral("ReadCart"));
        total = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            total += model.index(r, 4).data().toDouble() * model.index(r, 9).data().toDouble();
    });
    if (model.rowCount() != 20)
        fail(QStringLiteral("carrinho com %1 linhas").arg(model.rowCount()));
    report(QStringLiteral("total do carrinho (20 linhas)"), v, 0);
}

void benchLogin(const QString &dir)
{
    std::vector<double> v;
    MessageRecorder boxes;
    for (int i = 0; i < 8; ++i) {
        QElapsedTimer t;
        t.start();
        double opened = -1;
        {
            Login login;
            login.findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(kUser);
            login.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(kPass);
            QTimer watcher;
            watcher.setInterval(1);
            QObject::connect(&watcher, &QTimer::timeout, [&]() {
                if (auto *p = qobject_cast<Principal *>(QApplication::activeModalWidget())) {
                    if (opened < 0)
                        opened = t.nsecsElapsed() / 1e6;
                    p->close();
                }
            });
            watcher.start();
            login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
        }
        if (opened < 0) {
            fail(QStringLiteral("o diálogo principal não abriu: %1").arg(boxes.texts().join(QLatin1String(" | "))));
            return;
        }
        if (i > 0) // the first start also warms the server's caches
            v.push_back(opened);
    }
    Q_UNUSED(dir)
    report(QStringLiteral("login até o diálogo principal"), v, 1500);
}

void benchSpooler()
{
    QTcpServer printer;
    if (!printer.listen(QHostAddress::LocalHost)) {
        fail(QStringLiteral("listener"));
        return;
    }
    QByteArray received;
    int connections = 0;
    QObject::connect(&printer, &QTcpServer::newConnection, [&]() {
        ++connections;
        while (QTcpSocket *s = printer.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, [s, &received]() { received += s->readAll(); });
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("GESTAO_INI", QDir(dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // Debug output of the statements would be timed too.
    if (qEnvironmentVariableIsEmpty("GESTAO_BENCH_DEBUG"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    Workstation::setHostName(kHost);
    hostname = kHost;

    const bool keep = app.arguments().contains(QStringLiteral("--reuse"));
    TestDatabase db(QStringLiteral("bench"));
    QElapsedTimer total;
    total.start();
    if (keep) {
        // A database seeded by an earlier run: connect and bring it up to date.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
        c.setHostName(TestDatabase::host());
        c.setPort(TestDatabase::port());
        c.setUserName(TestDatabase::user());
        c.setPassword(TestDatabase::password());
        c.setDatabaseName(db.databaseName());
        if (!c.open()) {
            std::fprintf(stderr, "sem banco: %s\n", qPrintable(c.lastError().text()));
            return 1;
        }
        prepareShopSession(c);
        MessageRecorder boxes;
        SchemaUpgrade::apply(nullptr);
        for (const QString &text : boxes.texts())
            std::fprintf(stderr, "atualização: %s\n", qPrintable(text));
    } else {
        std::printf("Criando o banco %s e semeando a loja...\n", qPrintable(db.databaseName()));
        if (!db.open()) {
            std::fprintf(stderr, "sem banco: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        if (!seed(Clock::epoch()))
            return 1;
    }
    std::printf("Loja: %d pedidos, %d linhas, %d clientes, %d preços (%.1f s)\n",
                scalar(QStringLiteral("select count(*) from pedido")).toInt(),
                scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(),
                scalar(QStringLiteral("select count(*) from cliente")).toInt(),
                scalar(QStringLiteral("select count(*) from preco")).toInt(), total.elapsed() / 1000.0);

    exec(QStringLiteral("delete from usuario"));
    const int id = addUser();
    if (!id) {
        fail(QStringLiteral("usuário"));
        return 1;
    }
    user_id = id;
    user_logado = kUser;
    user_nome = kUser;
    user_tipo = Role::Admin;
    if (!db.writeConnectionFile(dir.path()))
        fail(QStringLiteral("config.conf"));
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());

    // Figures of a shared machine say little without its load.
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("Carga da máquina (1, 5, 15 min): %s; %d núcleos\n",
                    qPrintable(QString::fromLatin1(loadavg.readAll()).section(QLatin1Char(' '), 0, 2)),
                    usableCores());
    std::printf("\n%-44s %6s  %9s  %9s  %s\n", "medida", "vezes", "mediana", "p95", "meta (p95)");
    // --only=NAME[,NAME] runs some of the measures (menu, sale, kitchen, list, cart, login, spooler).
    QStringList only;
    for (const QString &a : app.arguments())
        if (a.startsWith(QLatin1String("--only=")))
            only = a.mid(7).split(QLatin1Char(','));
    auto wanted = [&only](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    if (wanted("menu"))
        benchMenuSearch();
    if (wanted("sale"))
        benchSale();
    if (wanted("kitchen"))
        benchKitchen();
    if (wanted("list"))
        benchOrderList();
    if (wanted("cart"))
        benchCart();
    if (wanted("login"))
        benchLogin(dir.path());
    // The main dialog's start left the session of the logged-in user.
    user_id = scalar(QStringLiteral("select id_usuario from usuario")).toInt();
    hostname = kHost;
    if (wanted("spooler"))
        benchSpooler();
    QDir::setCurrent(oldCwd);
    std::printf("(tempos em ms)\n");
    return g_failed ? 1 : 0;
}
