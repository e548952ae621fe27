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
#include <QSqlQueryModel>

namespace {
constexpr int kPagoOnline = 32;

// Every row of the model: the sums below walk all of them, and a query
// model holds only its first batch until asked for more.
void buscaTudo(QSqlQueryModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
}

template <typename Delegate>
void delegateUmaVez(QAbstractItemView *view, int coluna, QObject *dono)
{
    if (!view->itemDelegateForColumn(coluna))
        view->setItemDelegateForColumn(coluna, new Delegate(dono));
}

void cabecalhos(QSqlQueryModel *model, const QStringList &titulos)
{
    for (int c = 0; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
}
} // namespace

void AnaliseVendas::RelatorioDiario()
{
    QScopedValueRollback<bool> guarda(dentroRelatorio, true);
    ++execucoesRelatorio;
    if (inicio > final)
        Utility::information(this, QStringLiteral("Relatório de Faturamento"),
                             QStringLiteral("Erro na seleção de datas!"));
    const qint64 S = inicio.toSecsSinceEpoch();
    const qint64 E = final.toSecsSinceEpoch();

    descIfood = Money::fromFloat(QueryUtility::lerDescIFOOD(S, E));

    QueryUtility::LerFaturamento(S, E, faturamento);
    buscaTudo(faturamento);
    cabecalhos(faturamento, {QStringLiteral("Pagto"), QStringLiteral("Total (R$)")});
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
    ui->label_pagtoifood->setText(TextoRelatorio::tela(pagto_ifood));
    ui->label_descontoifood->setText(TextoRelatorio::tela(descIfood));
    ui->label_totalifood->setText(TextoRelatorio::tela(total_ifood));
    ui->label_totalfaturamento->setText(TextoRelatorio::tela(receita));

    QueryUtility::LerFaturamentoByCartao(S, E, cartao);
    buscaTudo(cartao);
    cabecalhos(cartao, {QStringLiteral("Bandeira"), QStringLiteral("Total (R$)"), QStringLiteral("Taxa (%)"),
                        QStringLiteral("Líquido (R$)")});
    delegateUmaVez<NumberFormatDelegate>(ui->tableView_faturamentocartao, 1, this);
    delegateUmaVez<NumberFormatDelegate>(ui->tableView_faturamentocartao, 3, this);
    ui->tableView_faturamentocartao->setModel(cartao);

    Money total_servico;
    sumrows(int(S), int(E), &total_entrega, &total_desconto, &total_vendas, &total_servico);

    lerpedidos(int(S), int(E), caixa, entrega, cozinha, pagamento, status);
    buscaTudo(modalpedido);
    Money selecao;
    total_desconto_sel = Money();
    total_entrega_sel = Money();
    for (int r = 0; r < modalpedido->rowCount(); ++r) {
        selecao += Money::fromVariant(modalpedido->index(r, 5).data());
        total_desconto_sel += Money::fromVariant(modalpedido->index(r, 3).data());
        total_entrega_sel += Money::fromVariant(modalpedido->index(r, 4).data());
    }
    const double percentual =
        total_vendas.isPositive() ? double(selecao.cents()) * 100.0 / double(total_vendas.cents()) : 0.0;

    ui->label_total_desconto->setText(TextoRelatorio::telaNumero(total_desconto));
    ui->label_total_entregas->setText(TextoRelatorio::telaNumero(total_entrega));
    ui->label_total_desconto_sel->setText(TextoRelatorio::telaNumero(total_desconto_sel));
    ui->label_total_entrega_sel->setText(TextoRelatorio::telaNumero(total_entrega_sel));
    ui->label_total_selecao->setText(TextoRelatorio::telaNumero(selecao));
    ui->label_total_diario->setText(TextoRelatorio::telaNumero(total_vendas));
    ui->label_qtde_diario->setText(QString::number(numrows(int(S), int(E))));
    ui->label_perc_selecao->setText(TextoRelatorio::telaPercentual(percentual));

    ui->label_totalvendas->setText(TextoRelatorio::tela(total_vendas));
    // The filtered discounts, while the two labels around it show all orders.
    ui->label_totaldesconto->setText(TextoRelatorio::tela(total_desconto_sel));
    ui->label_totalentregas->setText(TextoRelatorio::tela(total_entrega));
    // The service fee is in what was paid (the sub-total) but not in the
    // orders' item totals: shown on its own line, so the figures add up.
    ui->label_totalservico->setText(TextoRelatorio::tela(total_servico));
    ui->label_ifood->setText(TextoRelatorio::tela(descIfood));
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

    // Run by the "Faturamento" refresh (after its bills, expenses, averages
    // and withdrawals), the current tab is the one being left, or that tab
    // itself: neither needs refreshing again.
    if (!dentroFaturamento)
        on_tabWidget_tabBarClicked(ui->tabWidget->currentIndex());
    on_pushButton_atualizaritens_clicked();
}

void AnaliseVendas::mostraFaturamento()
{
    ui->label_faturamento->setText(
        TextoRelatorio::tela(receita + descIfood - total_contaspagas - total_despesas));
}

void AnaliseVendas::lerpedidos(int ini, int fim, const QString &filtroCaixa, const QString &filtroEntrega,
                               const QString &filtroEntrada, int pagto, int filtroStatus)
{
    querypedido->prepare(QStringLiteral(
        "SELECT user_caixa, user_entrada, user_entrega, desconto, entrega, total, pagamento, horario from pedido "
        "where horario >=:data_ini and horario <=:data_fim and (user_entrega like :entrega and "
        "(pagamento & :pagto  or pagamento=0) and user_entrada like :entrada and user_caixa like :caixa) and "
        "pedido.status & :status"));
    querypedido->bindValue(QStringLiteral(":data_ini"), ini);
    querypedido->bindValue(QStringLiteral(":data_fim"), fim);
    querypedido->bindValue(QStringLiteral(":caixa"), QStringLiteral("%") + filtroCaixa + QStringLiteral("%"));
    querypedido->bindValue(QStringLiteral(":entrega"), QStringLiteral("%") + filtroEntrega + QStringLiteral("%"));
    querypedido->bindValue(QStringLiteral(":entrada"), QStringLiteral("%") + filtroEntrada + QStringLiteral("%"));
    querypedido->bindValue(QStringLiteral(":pagto"), pagto);
    querypedido->bindValue(QStringLiteral(":status"), filtroStatus);
    querypedido->exec();
    modalpedido->setQuery(*querypedido);
    qDebug() << "lerpedidos" << querypedido->lastError().text();
}

void AnaliseVendas::sumrows(int ini, int fim, Money *entregas, Money *descontos, Money *totais, Money *servicos)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT sum(entrega), sum(desconto), sum(total), sum(servico) from pedido "
                                 "where horario >=:data_ini and horario <=:data_fim "));
    query.bindValue(QStringLiteral(":data_ini"), ini);
    query.bindValue(QStringLiteral(":data_fim"), fim);
    *entregas = Money();
    *descontos = Money();
    *totais = Money();
    if (query.exec() && query.next()) {
        *entregas = Money::fromVariant(query.value(0));
        *descontos = Money::fromVariant(query.value(1));
        *totais = Money::fromVariant(query.value(2));
        if (servicos)
            *servicos = Money::fromVariant(query.value(3));
    } else if (servicos) {
        *servicos = Money();
    }
    qDebug() << "sumrows" << query.lastError().text();
}

int AnaliseVendas::numrows(int ini, int fim)
{
    // Counted by the server: the list itself may hold many thousands.
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT count(id_pedido) from pedido where horario >=:data_ini and "
                                 "horario <=:data_fim "));
    query.bindValue(QStringLiteral(":data_ini"), ini);
    query.bindValue(QStringLiteral(":data_fim"), fim);
    const int n = query.exec() && query.next() ? query.value(0).toInt() : 0;
    qDebug() << "numrows" << query.lastError().text();
    return n;
}
