// The bench's measures of the cashier's screens, driven as the cashier drives
// them: a customer's history (sum and newest orders), a delivery customer
// picked in the customer dialog of the sales screen, and a counter sale of
// 20 items through the real screens (the sales screen opened, each item
// from the menu list through the flavours dialog, the finishing key with
// the payment dialog). Each phase is timed and its round trips counted by
// the server; its floor is its own statements as the server received them,
// sent again alone in the same run.
#include "app/clock.h"
#include "app/globals.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "bench/benchsupport.h"
#include "checkout/fechamentoconta.h"
#include "customers/cliente.h"
#include "printing/jobkinds.h"
#include "sales/inserirextras.h"
#include "sales/venda.h"
#include "tests/support/messagerecorder.h"
#include "widgets/keypad.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <memory>

using Bench::exec;
using Bench::fail;
using Bench::scalar;

namespace {

// Acts on the next window of type T as soon as it is shown, from its own
// event loop (a modal dialog's exec), with no polling delay: fn must close
// it. The bench's timings include no wait of its own.
template <typename T>
class QuandoAberto : public QObject
{
public:
    explicit QuandoAberto(std::function<void(T *)> fn)
        : m_fn(std::move(fn))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            if (T *w = qobject_cast<T *>(o)) {
                if (w->isWindow()) {
                    qApp->removeEventFilter(this);
                    QPointer<T> alvo(w);
                    auto fn = m_fn;
                    QTimer::singleShot(0, w, [alvo, fn]() {
                        if (alvo)
                            fn(alvo);
                    });
                    deleteLater();
                }
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void(T *)> m_fn;
};

template <typename T>
void quandoAberto(std::function<void(T *)> fn)
{
    new QuandoAberto<T>(std::move(fn));
}

template <typename T>
T *filho(QObject *o, const char *nome)
{
    T *w = o->findChild<T *>(QLatin1String(nome));
    if (!w)
        fail(QStringLiteral("sem %1").arg(QLatin1String(nome)));
    return w;
}

// The keys of the keypad, then Enter.
void digita(Keypad *pad, const QString &teclas)
{
    for (const QChar c : teclas) {
        const QString nome = c == QLatin1Char(',') || c == QLatin1Char('.') ? QStringLiteral("pushButtonKeyDot")
                                                                            : QStringLiteral("pushButtonKey%1").arg(c);
        if (auto *b = pad->findChild<QPushButton *>(nome))
            b->click();
    }
    if (auto *enter = pad->findChild<QPushButton *>(QStringLiteral("pushButtonKeyEnter")))
        enter->click();
    if (pad->isVisible())
        pad->close();
}

// A phase of a road: its times, and its round trips and statements over
// the runs counted.
struct Fase {
    explicit Fase(const QString &n)
        : nome(n)
    {
    }
    QString nome;
    std::vector<double> ms;
    std::vector<double> piso;
    qlonglong idas = 0, comandos = 0;
    int contadas = 0;
    Bench::Trips inicio;
    void comeca() { inicio = Bench::tripsNow(); }
    void termina()
    {
        const Bench::Trips fim = Bench::tripsNow();
        idas += fim.trips - inicio.trips - 1;
        comandos += fim.statements - inicio.statements - 1;
        ++contadas;
    }
    void relata(double meta, bool naMediana = false) const
    {
        Bench::reportCounted(nome, ms, meta, piso, contadas ? double(idas) / contadas : -1,
                             contadas ? double(comandos) / contadas : -1, naMediana);
    }
};

// The cashier at a workstation with its printer and an open register, as
// during the day.
void caixaDoDia()
{
    exec(QStringLiteral("update usuario set tipo=%1 where id_usuario=%2").arg(Role::Caixa).arg(user_id));
    user_tipo = Role::Caixa;
    exec(QStringLiteral("delete from fechamentocaixa"));
    exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, abertura, id_gerente) values (%1, %2, 100, 0)")
             .arg(user_id)
             .arg(Clock::epoch()));
    // The counter's printer on the local network, every print button of the
    // workstation routed to it; the sale only queues its tickets.
    exec(QStringLiteral("delete from impressoras"));
    exec(QStringLiteral("delete from lugar_prt"));
    exec(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante)"
                        " values (1, 'balcao', 'Balcao', '%1', '127.0.0.1/9100:15', 6)").arg(hostname));
    exec(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) select seq, '%1', 1"
                        " from seq_1_to_23").arg(hostname));
    exec(QStringLiteral("delete from cart"));
}

void fimDoCaixa()
{
    exec(QStringLiteral("delete from lugar_prt"));
    exec(QStringLiteral("update usuario set tipo=%1 where id_usuario=%2").arg(Role::Admin).arg(user_id));
    user_tipo = Role::Admin;
    exec(QStringLiteral("delete from fila_impressao"));
    exec(QStringLiteral("delete from cart"));
}

// The sales screen as the cashier's main dialog opens it: built and shown.
std::unique_ptr<Venda> abreVenda()
{
    auto v = std::make_unique<Venda>(nullptr);
    v->show();
    QCoreApplication::processEvents();
    return v;
}

// ---------------------------------------------------------------- a customer's history

// The customer search's history (its newest orders and the sum of all of
// them) and the sales screen's "Vendas" sum, for customers spread over the
// shop; p95 < 5 ms, and flat with the history's size.
void benchHistorico()
{
    const int n = Bench::shop().customers;
    QList<int> clientes;
    for (int i = 0; i < 40; ++i)
        clientes << 1 + int((qint64(i) * 7919 + 104729) % n);
    QSqlQueryModel pedidos;
    auto ler = [&](int cliente) {
        if (!QueryUtility::LerUltimosPedidos(cliente, &pedidos))
            fail(QStringLiteral("os últimos pedidos do cliente não foram lidos"));
        Money soma;
        if (!QueryUtility::LerSomaPedidosCliente(cliente, &soma))
            fail(QStringLiteral("LerSomaPedidosCliente"));
    };
    QHash<int, QStringList> comandos;
    for (int c : qAsConst(clientes))
        comandos.insert(c, Bench::statementsOf([&]() { ler(c); }));
    int i = 0;
    int comPedidos = 0;
    auto v = Bench::timed(200, [&]() {
        ler(clientes.at(i++ % clientes.size()));
        comPedidos += pedidos.rowCount() > 0;
    });
    i = 0;
    auto piso = Bench::timed(200, [&]() { Bench::raw(comandos.value(clientes.at(i++ % clientes.size()))); });
    if (comPedidos == 0)
        fail(QStringLiteral("nenhum cliente com pedidos"));
    Bench::report(QStringLiteral("cliente: soma e últimos pedidos"), v, 5, piso);
}

// ---------------------------------------------------------------- a delivery customer picked

// "Telefone" on the sales screen: the customer dialog, the telephone typed
// (its poll finds the customer, the address and its fee), the address
// confirmed, and the sales screen showing the customer and their sum.
void benchEscolheCliente()
{
    caixaDoDia();
    // Fees by neighbourhood, as the bench's fee measure's first mode.
    const int configAntes = config;
    config = 4;
    MessageRecorder boxes;
    std::unique_ptr<Venda> v = abreVenda();
    auto *atendimento = filho<QComboBox>(v.get(), "comboBox_atendimento");
    const int telefone = atendimento ? atendimento->findText(QStringLiteral("Telefone")) : -1;
    const int balcao = atendimento ? atendimento->findText(QStringLiteral("Balcão")) : -1;
    if (telefone < 0 || balcao < 0) {
        fail(QStringLiteral("a tela de venda não tem Telefone e Balcão"));
        config = configAntes;
        fimDoCaixa();
        return;
    }
    const int n = Bench::shop().customers;
    Fase fase(QStringLiteral("cliente escolhido na tela de venda (telefone)"));
    auto escolhe = [&](int i) {
        const int cliente = 1 + int((qint64(i) * 7919 + 104729) % n);
        const QString fone = QStringLiteral("3%1-%2")
                                 .arg(cliente / 10000, 3, 10, QLatin1Char('0'))
                                 .arg(cliente % 10000, 4, 10, QLatin1Char('0'));
        quandoAberto<Cliente>([fone](Cliente *c) {
            c->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(fone);
            // The dialog's poll: the customer and the address, then the
            // address's street.
            for (int tick = 0; tick < 3; ++tick)
                QMetaObject::invokeMethod(c, "SearchData");
            // A street whose fee is not shown yet is picked in the street
            // list, as the operator does.
            if (c->findChild<QLabel *>(QStringLiteral("label_taxaentrega"))->text() == QLatin1String("[R$]")) {
                auto *ruas = c->findChild<QTableView *>(QStringLiteral("tableView_enderecos"));
                if (ruas && ruas->model() && ruas->model()->rowCount() > 0) {
                    const QModelIndex rua = ruas->model()->index(0, 2);
                    ruas->selectionModel()->select(rua, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    emit ruas->clicked(rua);
                }
            }
            c->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
            if (c->isVisible())
                c->close();
        });
        atendimento->setCurrentIndex(telefone);
        QMetaObject::invokeMethod(v.get(), "on_comboBox_atendimento_activated", Q_ARG(int, telefone));
        return cliente;
    };
    auto volta = [&]() {
        atendimento->setCurrentIndex(balcao);
        QMetaObject::invokeMethod(v.get(), "on_comboBox_atendimento_activated", Q_ARG(int, balcao));
    };
    QHash<int, QStringList> comandos;
    for (int i = 0; i < 20; ++i) {
        QStringList c = Bench::statementsOf([&]() { escolhe(i); });
        comandos.insert(i, c);
        volta();
    }
    int semCliente = 0;
    for (int i = 0; i < 83; ++i) {
        if (i >= 3)
            fase.comeca();
        QElapsedTimer t;
        t.start();
        escolhe(i % 20);
        const double ms = t.nsecsElapsed() / 1e6;
        if (i >= 3)
            fase.termina();
        if (v->idEndereco() == 0)
            ++semCliente;
        volta();
        QElapsedTimer p;
        p.start();
        Bench::raw(comandos.value(i % 20));
        if (i >= 3) {
            fase.ms.push_back(ms);
            fase.piso.push_back(p.nsecsElapsed() / 1e6);
        }
    }
    if (semCliente)
        fail(QStringLiteral("%1 clientes não foram escolhidos: %2").arg(semCliente).arg(boxes.texts().join(QLatin1String(" | "))));
    fase.relata(0);
    v.reset();
    config = configAntes;
    fimDoCaixa();
}

// ---------------------------------------------------------------- a counter sale through the screens

struct Estrada {
    Fase abre{QStringLiteral("tela de venda: abrir")};
    Fase grupo{QStringLiteral("tela de venda: grupo escolhido")};
    Fase item{QStringLiteral("tela de venda: item pelo diálogo de sabores")};
    Fase finaliza{QStringLiteral("tela de venda: finalizar (pagamento em dinheiro)")};
    Fase inteira{QStringLiteral("tela de venda: venda de 20 itens inteira")};
};

// The menu entries of the group the cashier sells from.
constexpr int kItens = 20;

// One counter sale of kItens items: the screen opened, each item picked in
// the menu list and confirmed in the flavours dialog, the finishing key
// with a cash payment. With comandos, each phase's statements are kept (in
// order: the opening, each item, the finishing); with e, each phase is
// timed and counted. False when the sale was not written.
bool vendaPelasTelas(Estrada *e, QList<QStringList> *comandos)
{
    // The whole sale's time and round trips are those of its phases, the
    // group chosen among them.
    double inteira = 0;
    qlonglong idas = 0, cmds = 0;
    auto fase = [&](Fase Estrada::*campo, const std::function<void()> &fn) {
        if (comandos) {
            if (!qEnvironmentVariableIsEmpty("GESTAO_BENCH_DETAIL"))
                std::printf("    -- fase %d\n", comandos->size());
            comandos->append(Bench::statementsOf(fn));
            return;
        }
        Fase &f = e->*campo;
        const qlonglong idasAntes = f.idas, cmdsAntes = f.comandos;
        f.comeca();
        QElapsedTimer t;
        t.start();
        fn();
        f.ms.push_back(t.nsecsElapsed() / 1e6);
        f.termina();
        inteira += f.ms.back();
        idas += f.idas - idasAntes;
        cmds += f.comandos - cmdsAntes;
    };
    std::unique_ptr<Venda> v;
    fase(&Estrada::abre, [&]() { v = abreVenda(); });
    auto *grupos = filho<QComboBox>(v.get(), "comboBox_menu_2");
    auto *lista = filho<QTableView>(v.get(), "tableView_cardapio_2");
    auto *inserir = filho<QPushButton>(v.get(), "pushButton_inseriritem_2");
    const int pizzas = grupos ? grupos->findText(QStringLiteral("Pizzas")) : -1;
    if (pizzas < 0 || !lista || !inserir) {
        fail(QStringLiteral("tela de venda sem o grupo Pizzas"));
        return false;
    }
    // The group is chosen once; its entries are listed.
    fase(&Estrada::grupo, [&]() {
        grupos->setCurrentIndex(pizzas);
        QMetaObject::invokeMethod(grupos, "activated", Q_ARG(int, pizzas));
        QMetaObject::invokeMethod(grupos, "activated", Q_ARG(QString, grupos->itemText(pizzas)));
    });
    QAbstractItemModel *m = lista->model();
    if (!m || m->rowCount() < kItens) {
        fail(QStringLiteral("o grupo Pizzas lista %1 entradas").arg(m ? m->rowCount() : 0));
        return false;
    }
    auto *carrinho = filho<QTableWidget>(v.get(), "tableWidget_carrinho_2");
    for (int i = 0; i < kItens; ++i) {
        fase(&Estrada::item, [&]() {
            quandoAberto<InserirExtras>([](InserirExtras *x) {
                // The cashier sees the dialog drawn before pressing Enter:
                // the window exposed by the platform is drawn.
                QCoreApplication::processEvents();
                x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
                if (x->isVisible())
                    x->close();
            });
            const QModelIndex entrada = m->index(i, 2);
            lista->selectionModel()->select(entrada, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            lista->setCurrentIndex(entrada);
            // A double click takes the flavour; when the group allows more,
            // the insert key opens the flavours dialog with it.
            emit lista->doubleClicked(entrada);
            if (carrinho->rowCount() <= i)
                inserir->click();
            // ... and the item in the cart drawn on the sales screen.
            QCoreApplication::sendPostedEvents(v.get(), QEvent::UpdateRequest);
        });
        if (carrinho->rowCount() != i + 1) {
            fail(QStringLiteral("o item %1 não entrou no carrinho (%2 linhas)").arg(i + 1).arg(carrinho->rowCount()));
            return false;
        }
    }
    const int pedidoAntes = scalar(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    bool pago = false;
    fase(&Estrada::finaliza, [&]() {
        quandoAberto<FechamentoConta>([&pago](FechamentoConta *f) {
            quandoAberto<Keypad>([](Keypad *pad) { digita(pad, QStringLiteral("5000")); });
            auto *modos = f->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
            modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
            QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
            f->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
            pago = f->LeStatusConta();
            if (f->isVisible())
                f->reject();
        });
        filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2")->click();
    });
    const int pedidoDepois = scalar(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    if (!pago || pedidoDepois == pedidoAntes) {
        fail(QStringLiteral("a venda pelas telas não foi gravada"));
        return false;
    }
    const int linhas = scalar(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(pedidoDepois)).toInt();
    if (linhas != kItens)
        fail(QStringLiteral("a venda pelas telas gravou %1 linhas").arg(linhas));
    if (!comandos) {
        e->inteira.ms.push_back(inteira);
        e->inteira.idas += idas;
        e->inteira.comandos += cmds;
        ++e->inteira.contadas;
    }
    v.reset();
    return true;
}

void benchVendaPelasTelas()
{
    caixaDoDia();
    MessageRecorder boxes;
    // A warm-up sale, then one with its statements kept: the floors.
    Estrada aquece;
    if (!vendaPelasTelas(&aquece, nullptr)) {
        fimDoCaixa();
        return;
    }
    QList<QStringList> comandos;
    if (!vendaPelasTelas(nullptr, &comandos) || comandos.size() != kItens + 3) {
        fail(QStringLiteral("os comandos da venda pelas telas: %1").arg(boxes.texts().join(QLatin1String(" | "))));
        fimDoCaixa();
        return;
    }
    Estrada e;
    const int vendas = Bench::shop().orders >= 300000 ? 12 : 10;
    for (int k = 0; k < vendas; ++k) {
        if (!vendaPelasTelas(&e, nullptr))
            break;
        // The floor of each phase, then of the whole sale: the kept
        // statements alone, the cart emptied after the items' inserts.
        exec(QStringLiteral("delete from cart"));
        QElapsedTimer t;
        double soma = 0;
        t.start();
        Bench::raw(comandos.at(0));
        e.abre.piso.push_back(t.nsecsElapsed() / 1e6);
        soma += e.abre.piso.back();
        t.start();
        Bench::raw(comandos.at(1));
        soma += t.nsecsElapsed() / 1e6;
        for (int i = 2; i < kItens + 2; ++i) {
            t.start();
            Bench::raw(comandos.at(i));
            e.item.piso.push_back(t.nsecsElapsed() / 1e6);
            soma += e.item.piso.back();
        }
        exec(QStringLiteral("delete from cart"));
        // The sale's mark is one per sale: the kept one goes before the
        // finishing's statements are sent again.
        exec(QStringLiteral("delete from marca_gravacao"));
        t.start();
        Bench::raw(comandos.last());
        e.finaliza.piso.push_back(t.nsecsElapsed() / 1e6);
        soma += e.finaliza.piso.back();
        e.inteira.piso.push_back(soma);
        exec(QStringLiteral("delete from fila_impressao"));
    }
    e.abre.relata(0);
    e.item.relata(0);
    e.finaliza.relata(0);
    // Over the shop's link (bench-delayed-link.sh) the whole sale is to
    // take less than 0.6 s.
    e.inteira.relata(600, true);
    if (!boxes.texts().isEmpty())
        std::printf("  (caixas da venda pelas telas: %s)\n", qPrintable(boxes.texts().join(QLatin1String(" | "))));
    fimDoCaixa();
}

} // namespace

namespace BenchScreens {

QList<BenchRoads::Measure> measures()
{
    return {{"history", benchHistorico}, {"pick", benchEscolheCliente}, {"screen", benchVendaPelasTelas}};
}

} // namespace BenchScreens
