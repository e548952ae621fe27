// The daily report of the sales analysis: the filtered order list and the
// all-orders totals of tab 0, the revenue by payment mode and card brand and
// the iFood box of the "Faturamento" tab.
#include "ui_analisevendas.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "reports/analisevendas.h"
#include "reports/textorelatorio.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {
constexpr int kPagoOnline = 32;

template <typename Delegate>
void delegateUmaVez(QAbstractItemView *view, int coluna, QObject *dono)
{
    if (!view->itemDelegateForColumn(coluna))
        view->setItemDelegateForColumn(coluna, new Delegate(dono));
}

void cabecalhos(QStandardItemModel *model, const QStringList &titulos)
{
    for (int c = 0; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
}
} // namespace

void AnaliseVendas::RelatorioDiario()
{
    ++execucoesRelatorio;
    if (inicio > final)
        Utility::information(this, QStringLiteral("Relatório de Faturamento"),
                             QStringLiteral("Erro na seleção de datas!"));
    // The sums, revenue, order list and items of the period, and the parts
    // of the tab shown (or of the "Faturamento" tab whose refresh this is).
    Pedido p = pedidoAtual();
    p.somas = true;
    p.faturamento = true;
    p.itens = true;
    partesDaAba(dentroFaturamento ? kAbaFaturamento : ui->tabWidget->currentIndex(), &p);
    if (!atualizar(p)) {
        voltarMostrado();
        return;
    }
    guardarMostrado();
}

void AnaliseVendas::mostrarRelatorio(const Leitura &l)
{
    const SomasPeriodo &somas = somasPeriodo;
    descIfood = somas.ifood;
    total_entrega = somas.entregas;
    total_desconto = somas.descontos;
    total_vendas = somas.totais;
    total_desconto_sel = somas.descontosSelecao;
    total_entrega_sel = somas.entregasSelecao;
    const Money selecao = somas.selecao;
    const Money total_servico = somas.servicos;

    preencher(faturamento, Linhas{{QStringLiteral("Pagto"), QStringLiteral("Total (R$)")}, l.faturamento.linhas});
    delegateUmaVez<ModoPagtoDelegate>(ui->tableView_faturamento, 0, this);
    delegateUmaVez<NumberFormatDelegate>(ui->tableView_faturamento, 1, this);
    ui->tableView_faturamento->setModel(faturamento);

    receita = Money();
    pagto_ifood = Money();
    for (int r = 0; r < faturamento->rowCount(); ++r) {
        const Money valor = Money::fromVariant(faturamento->index(r, 1).data());
        receita += valor;
        if (faturamento->index(r, 0).data().toInt() == kPagoOnline)
            pagto_ifood += valor;
    }
    total_ifood = descIfood + pagto_ifood;
    ui->label_pagtoifood->setText(pagto_ifood.toReais());
    ui->label_descontoifood->setText(descIfood.toReais());
    ui->label_totalifood->setText(total_ifood.toReais());
    // Revenue that could not be read is no "0,00".
    ui->label_totalfaturamento->setText(receita.toReais());

    preencher(cartao, Linhas{{QStringLiteral("Bandeira"), QStringLiteral("Total (R$)"), QStringLiteral("Taxa (%)"),
                              QStringLiteral("Líquido (R$)")},
                             l.cartao.linhas});
    delegateUmaVez<NumberFormatDelegate>(ui->tableView_faturamentocartao, 1, this);
    delegateUmaVez<NumberFormatDelegate>(ui->tableView_faturamentocartao, 3, this);
    ui->tableView_faturamentocartao->setModel(cartao);

    // The list holds the first orders of the period; the sums above count
    // every order that passes the filters. The status filter may let the
    // cancelled orders into the list: its share is of every order of the
    // period, the sold and the cancelled ones, so that it never passes 100 %.
    preencher(modalpedido, l.pedidos);
    const double percentual = selecao.percentOf(total_vendas + somas.totalCancelados);
    const QString cancelados =
        QStringLiteral("%1 (%2)").arg(somas.cancelados).arg(somas.totalCancelados.toReais());

    ui->label_total_desconto->setText(total_desconto.toBr());
    ui->label_total_entregas->setText(total_entrega.toBr());
    ui->label_total_desconto_sel->setText(total_desconto_sel.toBr());
    ui->label_total_entrega_sel->setText(total_entrega_sel.toBr());
    ui->label_total_selecao->setText(selecao.toBr());
    ui->label_total_diario->setText(total_vendas.toBr());
    ui->label_qtde_diario->setText(QString::number(somas.pedidos));
    ui->label_perc_selecao->setText(TextoRelatorio::telaPercentual(percentual));
    ui->label_cancelados->setText(cancelados);

    // The orders sold, whatever the list's filters: sales less discounts,
    // plus delivery and service fees, is what was paid (the sub-total).
    ui->label_totalvendas->setText(total_vendas.toReais());
    ui->label_totaldesconto->setText(total_desconto.toReais());
    ui->label_totalentregas->setText(total_entrega.toReais());
    // The service fee is in what was paid (the sub-total) but not in the
    // orders' item totals: shown on its own line, so the figures add up.
    ui->label_totalservico->setText(total_servico.toReais());
    ui->label_totalcancelados->setText(cancelados);
    ui->label_ifood->setText(descIfood.toReais());
    mostraFaturamento();

    cabecalhos(modalpedido, {QStringLiteral("Caixa"), QStringLiteral("Entrada"), QStringLiteral("Entrega"),
                             QStringLiteral("Desconto\n(R$)"), QStringLiteral("Entrega\n(R$)"),
                             QStringLiteral("Total\n(R$)"), QStringLiteral("Pagamento"), QStringLiteral("Data")});
    for (int c : {3, 4, 5})
        delegateUmaVez<NumberFormatDelegate>(ui->tableView_diario, c, this);
    delegateUmaVez<ModoPagtoDelegate>(ui->tableView_diario, 6, this);
    delegateUmaVez<DateFormatDelegate>(ui->tableView_diario, 7, this);
    ui->tableView_diario->setModel(modalpedido);
    ui->tableView_diario->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The widths from the first rows: measuring every row of a long list
    // costs more than the whole list's statement.
    ui->tableView_diario->horizontalHeader()->setResizeContentsPrecision(100);
    ui->tableView_diario->resizeColumnsToContents();
    ui->tableView_diario->setWordWrap(true);

    if (!isFoodShop()) {
        ui->tableView_diario->hideColumn(4);
        ui->tableView_diario->hideColumn(2);
        for (QWidget *w : {static_cast<QWidget *>(ui->label_entregas), static_cast<QWidget *>(ui->label_total_entrega_sel),
                           static_cast<QWidget *>(ui->comboBox_entrega),
                           static_cast<QWidget *>(ui->label_lbltotalentregas),
                           static_cast<QWidget *>(ui->label_total_entregas)})
            w->hide();
    }
}

void AnaliseVendas::mostraFaturamento()
{
    ui->label_faturamento->setText(
        (receita + descIfood - total_contaspagas - total_despesas).toReais());
}

namespace {
// The filters of the order list, shared by the list and its sums. A user
// column not filled yet (a delivery on its way has no cashier, an order of
// the channels may have no entering user) matches an empty filter: the list
// shows every order that the period's count counts.
const char *const kFiltroPedidos =
    "(coalesce(user_entrega, '') like :entrega and (pagamento & :pagto  or pagamento=0) and "
    "coalesce(user_entrada, '') like :entrada and coalesce(user_caixa, '') like :caixa) and pedido.status & :status";

template <typename Filtros>
void bindFiltroPedidos(QSqlQuery &query, qint64 ini, qint64 fim, const Filtros &f)
{
    query.bindValue(QStringLiteral(":data_ini"), ini);
    query.bindValue(QStringLiteral(":data_fim"), fim);
    query.bindValue(QStringLiteral(":caixa"), QStringLiteral("%") + f.caixa + QStringLiteral("%"));
    query.bindValue(QStringLiteral(":entrega"), QStringLiteral("%") + f.entrega + QStringLiteral("%"));
    query.bindValue(QStringLiteral(":entrada"), QStringLiteral("%") + f.entrada + QStringLiteral("%"));
    query.bindValue(QStringLiteral(":pagto"), f.pagamento);
    query.bindValue(QStringLiteral(":status"), f.status);
}

// A cancelled order was not sold: the period's sales, fees, averages and
// count leave it out (its payments went with the cancellation), and it is
// counted on a line of its own; so does one iFood cancelled. The items sold
// leave out the same orders.
const char *const kVendido = QueryUtility::kPedidoVendido;
const char *const kCancelado = QueryUtility::kPedidoCancelado;

// An amount column of the orders sold, summed as the screen sums its rows:
// each order in whole cents, so that a year of float columns adds up to the
// cent.
QString somaCentavos(const char *coluna)
{
    return QStringLiteral("sum(case when %1 then round(%2 * 100) end)")
        .arg(QLatin1String(kVendido), QLatin1String(coluna));
}

// A sum of whole centavos (null when no order counted): the server gives it
// as a decimal or a double holding a whole number.
Money centavos(const QVariant &v)
{
    return Money::fromVariant(v).dividedBy(100);
}
} // namespace

bool AnaliseVendas::lerPedidos(const QSqlDatabase &db, qint64 ini, qint64 fim, const Filtros &f, Linhas *out)
{
    // A year holds over a hundred thousand orders: the list shows the first
    // ones of the period, in time order, and the sums do not depend on it.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT user_caixa, user_entrada, user_entrega, desconto, entrega, total, "
                                 "pagamento, horario from pedido where horario >=:data_ini and "
                                 "horario <=:data_fim and ")
                  + QLatin1String(kFiltroPedidos)
                  + QStringLiteral(" order by horario limit %1").arg(kLinhasListaPedidos));
    bindFiltroPedidos(query, ini, fim, f);
    if (!executar(query, out)) {
        qWarning() << "lerPedidos" << query.lastError().text();
        return false;
    }
    return true;
}

bool AnaliseVendas::lerSomas(const QSqlDatabase &db, qint64 ini, qint64 fim, const Filtros &f, SomasPeriodo *somas)
{
    return lerSomasParte(db, ini, fim, fim, f, ReadSnapshot::Bounds(), somas);
}

bool AnaliseVendas::lerSomasParte(const QSqlDatabase &db, qint64 parteIni, qint64 parteFim, qint64 fim, const Filtros &f,
                                  const ReadSnapshot::Bounds &instante, SomasPeriodo *somas)
{
    const QString filtro = QLatin1String(kFiltroPedidos);
    auto selecionado = [&filtro](const char *coluna) {
        return QStringLiteral("sum(case when %1 then round(%2 * 100) end)").arg(filtro, QLatin1String(coluna));
    };
    // The ticket averages take the orders before the period's last second,
    // each kind under its own condition; table orders are told from tabs by
    // their table's number, looked up only for an order at a table (a join
    // would look up every order of the period).
    const QString numMesa = QStringLiteral("(select num_mesa from mesa where mesa.id_mesa=pedido.id_mesa)");
    const QString vendido = QLatin1String(kVendido);
    const QString todos = QStringLiteral("horario < :data_fim and %1").arg(vendido);
    const QString fone = todos + QStringLiteral(" and id_endereco > 0");
    const QString mesaCond =
        todos + QStringLiteral(" and id_endereco = 0 and pedido.id_mesa <> 0 and %1 < :comanda").arg(numMesa);
    const QString comandaCond =
        todos + QStringLiteral(" and id_endereco = 0 and (pedido.id_mesa = 0 or %1 >= :comanda)").arg(numMesa);
    auto liquido = [](const QString &cond) {
        return QStringLiteral("sum(case when %1 then round((total - desconto) * 100) end)").arg(cond);
    };
    auto conta = [](const QString &cond) { return QStringLiteral("sum(case when %1 then 1 else 0 end)").arg(cond); };
    // An order without a value (a null discount) is left out of an average
    // but counted among the orders.
    auto comValor = [](const QString &cond) {
        return QStringLiteral("count(case when %1 then total - desconto end)").arg(cond);
    };
    const QString pessoas =
        QStringLiteral("sum(case when %1 then (select num_pessoas from mesa where mesa.id_mesa=pedido.id_mesa) end)")
            .arg(mesaCond);
    const QStringList colunas = {
        somaCentavos("entrega"), somaCentavos("desconto"), somaCentavos("total"), somaCentavos("servico"),
        somaCentavos("ifoodvalor"), conta(vendido), selecionado("total"), selecionado("desconto"),
        selecionado("entrega"),
        // 9: the orders sold; 12: telephone orders
        liquido(todos), conta(todos), comValor(todos), liquido(fone), conta(fone), comValor(fone),
        // 15: table orders, with their people (null without any); 18: tabs
        conta(mesaCond), liquido(mesaCond), pessoas, conta(comandaCond), liquido(comandaCond),
        // 20: the cancelled orders and what they came to
        conta(QLatin1String(kCancelado)),
        QStringLiteral("sum(case when %1 then round(total * 100) end)").arg(QLatin1String(kCancelado))};
    QSqlQuery query(db);
    // A reader beside the screen's snapshot sees its orders and no more.
    const QString ate = instante.valid ? QStringLiteral(" and pedido.id_pedido <= %1").arg(instante.lastOrder) : QString();
    query.prepare(QStringLiteral("SELECT %1 from pedido where horario >=:data_ini and horario <=:parte_fim%2")
                      .arg(colunas.join(QStringLiteral(", ")), ate));
    bindFiltroPedidos(query, parteIni, fim, f);
    query.bindValue(QStringLiteral(":parte_fim"), parteFim);
    query.bindValue(QStringLiteral(":comanda"), f.comanda);
    *somas = SomasPeriodo();
    if (!QueryUtility::exec(query) || !query.next()) {
        qWarning() << "lerSomas" << query.lastError().text();
        return false;
    }
    {
        somas->entregas = centavos(query.value(0));
        somas->descontos = centavos(query.value(1));
        somas->totais = centavos(query.value(2));
        somas->servicos = centavos(query.value(3));
        somas->ifood = centavos(query.value(4));
        somas->pedidos = query.value(5).toInt();
        somas->selecao = centavos(query.value(6));
        somas->descontosSelecao = centavos(query.value(7));
        somas->entregasSelecao = centavos(query.value(8));
        somas->media = Media{centavos(query.value(9)), query.value(10).toInt(), query.value(11).toInt()};
        somas->mediaFone = Media{centavos(query.value(12)), query.value(13).toInt(), query.value(14).toInt()};
        somas->mesas = query.value(15).toInt();
        somas->liquidoMesas = centavos(query.value(16));
        somas->pessoasMesas = query.value(17);
        somas->comandas = query.value(18).toInt();
        somas->liquidoComandas = centavos(query.value(19));
        somas->cancelados = query.value(20).toInt();
        somas->totalCancelados = centavos(query.value(21));
    }
    return true;
}

void AnaliseVendas::somarParte(SomasPeriodo *t, const SomasPeriodo &p)
{
    t->entregas += p.entregas;
    t->descontos += p.descontos;
    t->totais += p.totais;
    t->servicos += p.servicos;
    t->ifood += p.ifood;
    t->pedidos += p.pedidos;
    t->selecao += p.selecao;
    t->descontosSelecao += p.descontosSelecao;
    t->entregasSelecao += p.entregasSelecao;
    for (auto [media, parte] : {std::pair<Media *, const Media *>{&t->media, &p.media}, {&t->mediaFone, &p.mediaFone}}) {
        media->soma += parte->soma;
        media->pedidos += parte->pedidos;
        media->comValor += parte->comValor;
    }
    t->mesas += p.mesas;
    t->liquidoMesas += p.liquidoMesas;
    // A sum of people is null while no part had a table order with them.
    if (!p.pessoasMesas.isNull())
        t->pessoasMesas = t->pessoasMesas.isNull()
            ? p.pessoasMesas
            : QVariant(t->pessoasMesas.toLongLong() + p.pessoasMesas.toLongLong());
    t->comandas += p.comandas;
    t->liquidoComandas += p.liquidoComandas;
    t->cancelados += p.cancelados;
    t->totalCancelados += p.totalCancelados;
}

void AnaliseVendas::iniciarSomas(const Pedido &p, const ReadSnapshot::Bounds &instante, LeitoresSomas *r)
{
    // A long period's sums pass over hundreds of thousands of orders: its
    // parts are summed side by side on connections of their own, at the
    // screen's instant, while the screen reads the rest.
    const int n = partesDaLeitura(p.inicio, p.fim);
    if (!instante.valid || n < 2)
        return;
    r->n = n;
    for (int i = 0; i < n; ++i) {
        qint64 ini = 0, fimParte = 0;
        limitesDaParte(p.inicio, p.fim, i, n, &ini, &fimParte);
        const qint64 fim = p.fim;
        const Filtros f = p.filtros;
        SomasPeriodo *destino = &r->partes[i];
        r->leitores[i].start(instante, [=](const QSqlDatabase &db) {
            return lerSomasParte(db, ini, fimParte, fim, f, instante, destino);
        });
    }
}

bool AnaliseVendas::juntarSomas(const QSqlDatabase &db, const Pedido &p, const ReadSnapshot::Bounds &instante,
                                LeitoresSomas *r, SomasPeriodo *somas)
{
    if (r->n == 0)
        return lerSomas(db, p.inicio, p.fim, p.filtros, somas);
    bool falhou = false;
    bool semConexao = false;
    for (int i = 0; i < r->n; ++i) {
        switch (r->leitores[i].wait()) {
        case ParallelReader::Result::Done:
            break;
        case ParallelReader::Result::Failed:
            falhou = true;
            break;
        case ParallelReader::Result::NoConnection:
        case ParallelReader::Result::OtherInstant:
        case ParallelReader::Result::Idle:
            semConexao = true;
            break;
        }
    }
    if (falhou)
        return false;
    // Without connections of their own the sums are read on db, whole.
    if (semConexao)
        return lerSomasParte(db, p.inicio, p.fim, p.fim, p.filtros, instante, somas);
    *somas = r->partes[0];
    for (int i = 1; i < r->n; ++i)
        somarParte(somas, r->partes[i]);
    return true;
}
