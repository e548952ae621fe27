// The tab "Diários": every order of one day (in a garment shop, everything
// up to one day), filtered by who entered, cashed or delivered it, by
// payment mode and by a search text, with the day's totals and average
// tickets, the lines of the order clicked and the order dialog on a
// double-click. It only reads; the order dialog writes. The "Visualizar
// Pedido" buttons of the instalment tabs show an order as text.
#include "ui_venda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "printing/orderdescription.h"
#include "sales/venda.h"
#include "widgets/amountfields.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/embalagemcolumdelegate.h"
#include "widgets/delegates/formathourcolumn.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"
#include "widgets/delegates/statusformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
const QString kErroLeituraPedidos = QStringLiteral("Erro na leitura dos pedidos! A lista não foi atualizada.");

// Columns of the order list (QueryUtility::LerPedidos) this tab reads.
enum ListaColuna {
    ColPedido = 0, ColStatus = 1, ColValor = 5, ColEntrega = 6, ColTroco = 12, ColDesconto = 13, ColMesa = 23,
    ColPessoas = 24, ColVoucher = 25, ColIfood = 27, ColLoja = 28, ColServico = 30,
    ColCupom = 32 // a fiscal coupon not settled yet
};

// Every status bit from ENTRADA to the last one.
constexpr int kTodosStatus = 0x7FFF;
// What the list shows again after the order dialog changed an order.
constexpr int kStatusAposDialogo = 8567;
constexpr int kTodosPagamentos = 65535;

// The list's amounts come formatted by the database, with a thousands
// separator: "1,234.50".
Money valorLista(const QVariant &v)
{
    QString texto = v.toString();
    texto.remove(QLatin1Char(','));
    return Money::fromVariant(texto);
}

} // namespace

void Venda::on_pushButton_atualfinalizados_clicked()
{
    // Read now, or said that it could not be: the tab shown later does not
    // ask again on its own.
    m_finalizadosPorLer = false;
    const QString entrada = ui->comboBox_entradafinal->currentData().toString();
    const QString caixa = ui->comboBox_caixa_final->currentData().toString();
    const QString entregador = ui->comboBox_filtroentregador_final->currentData().toString();
    const int pagamento = ui->comboBox_pagamento_final->currentData().toInt();
    const QString procura = ui->lineEdit_filtrardiarios->text();

    if (inicio == 0)
        ui->label_inicio->clear();
    if (!QueryUtility::LerPedidos(kTodosStatus, entrada, caixa, entregador, procura, pagamento, inicio, final,
                                  finalizados, false)) {
        // The list and its totals stay those of the last reading.
        Utility::critical(this, QStringLiteral("Pedidos finalizados"), kErroLeituraPedidos);
        return;
    }
    limpar_modal(finalizados);

    // Cancelled orders are listed, so the cashier sees them, but they were
    // not sold: the day's totals leave them out, as the cash figures do.
    Money valor, entrega, desconto, servico, somaFone, somaMesa;
    int pedidosFone = 0, pessoasMesa = 0;
    for (int r = 0; r < finalizados->rowCount(); ++r) {
        auto v = [this, r](int c) { return finalizados->index(r, c).data(); };
        if (v(ColStatus).toInt() == Status::Cancelado)
            continue;
        const Money valorPedido = valorLista(v(ColValor));
        valor += valorPedido;
        entrega += valorLista(v(ColEntrega));
        desconto += valorLista(v(ColDesconto));
        servico += valorLista(v(ColServico));
        if (v(ColMesa).toInt() == 0) {
            ++pedidosFone;
            somaFone += valorPedido;
        } else {
            pessoasMesa += v(ColPessoas).toInt();
            somaMesa += valorPedido;
        }
    }
    // The list stops at its newest 500 orders; a week or a month holds
    // more, and the totals are those of the whole period all the same. The
    // rows above only stand in when the sums cannot be read.
    QueryUtility::TotaisDiario totais;
    const bool somado = QueryUtility::SomaDiarios(kTodosStatus, entrada, caixa, entregador, procura, pagamento,
                                                  inicio, final, &totais);
    if (somado) {
        valor = totais.valor;
        entrega = totais.entrega;
        desconto = totais.desconto;
        servico = totais.servico;
        somaFone = totais.valorSemMesa;
        pedidosFone = totais.pedidosSemMesa;
        somaMesa = totais.valorMesa;
        pessoasMesa = totais.pessoasMesa;
    } else {
        qWarning() << "Diários: totais só dos pedidos listados";
        // Said on the screen: a period of more than 500 orders would
        // otherwise show the sums of the listed ones as the period's.
        Utility::warning(this, QStringLiteral("Diários"),
                         QStringLiteral("Os totais do período não puderam ser somados: os totais mostrados são só "
                                        "dos %1 pedidos listados (a lista mostra no máximo 500) e podem ser menores "
                                        "que os do período.")
                             .arg(finalizados->rowCount()));
    }
    const Money mediaFone = pedidosFone != 0 ? somaFone.dividedBy(pedidosFone) : somaFone;
    const Money mediaMesa = pessoasMesa != 0 ? somaMesa.dividedBy(pessoasMesa) : somaMesa;
    finalizados_valor = valor;
    finalizados_entrega = entrega;
    finalizados_desconto = desconto;
    finalizados_pedidos = valor + entrega - desconto;

    const auto mostrar = [somado](QLabel *label, Money quantia) {
        label->setText(somado ? quantia.toReais() : quantia.toReais() + QStringLiteral(" (parcial)"));
    };
    mostrar(ui->label_ticketMedioFone, mediaFone);
    mostrar(ui->label_ticketMedioMesa, mediaMesa);
    mostrar(ui->label_total, valor);
    mostrar(ui->label_finaltotaldesconto, desconto);
    mostrar(ui->label_finaltotalentrega, entrega);
    mostrar(ui->label_finaltotalvalor, valor);
    mostrar(ui->label_finaltotalpedidos, valor + entrega - desconto);
    mostrar(ui->label_finaltaxaservico, servico);

    mostrarFinalizados();
}

// The list's model and its columns' delegates, set once: the view is never
// without a model, read or not.
void Venda::prepararFinalizados()
{
    QTableView *view = ui->tableView_finalizados;
    if (view->model() == finalizados)
        return;
    view->setModel(finalizados);
    view->setWordWrap(true);
    // The widths from the first rows: measuring every cell of a busy
    // day's 500 orders cost more than the rest of the screen's opening.
    view->horizontalHeader()->setResizeContentsPrecision(20);
    view->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
    view->setItemDelegateForColumn(1, new StatusFormatDelegate(this));
    view->setItemDelegateForColumn(8, new DateFormatDelegate(this));
    view->setItemDelegateForColumn(9, new FormatHourColumn(this));
    view->setItemDelegateForColumn(14, new ModoPagtoDelegate(this));
    view->setItemDelegateForColumn(15, new EmbalagemColumDelegate(this));
    // The amounts as every list shows them ("36,00"), not the database's
    // format() text.
    Utility::colunasValor(view, {ColValor, ColEntrega, ColTroco, ColDesconto, ColVoucher, ColIfood, ColLoja,
                                 ColServico});
}

void Venda::mostrarFinalizados()
{
    rotular(finalizados, {{0, "Pedido"}, {1, "Status"}, {2, "Entrada"}, {3, "Caixa"}, {4, "Entregador"},
                          {5, "Valor\n(R$)"}, {6, "Entrega\n(R$)"}, {7, "Horário de\nEntrega"}, {8, "Data da\nVenda"},
                          {9, "Limite para\nEntrega"}, {10, "Cliente"}, {11, "Bairro"}, {12, "Pagamento\ncom (R$)"},
                          {13, "Desconto\n(R$)"}, {14, "Pagamento"}, {15, "Embalagem"}, {24, "Pessoas/Mesa"},
                          {25, "Voucher\n(R$)"}, {26, "Destino"}, {27, "iFood\n(R$)"}, {28, "Loja\n(R$)"},
                          {30, "Taxa de\nServiços (R$)"}, {ColCupom, "Cupom\nFiscal"}});

    QTableView *view = ui->tableView_finalizados;
    prepararFinalizados();
    const bool roupa = tipoloja == 1;
    for (int c = 0; c < finalizados->columnCount(); ++c) {
        bool oculta = c == 11 || c == 12 || (c >= 16 && c <= 23) || c == 29 || c == 31;
        if (roupa && (c == 4 || c == 6 || c == 7 || c == 9 || c == 15 || c == 24 || c == 27 || c == 30))
            oculta = true;
        view->setColumnHidden(c, oculta);
    }
    view->resizeColumnsToContents();
}

void Venda::on_comboBox_entradafinal_activated(int)
{
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_comboBox_caixa_final_activated(int)
{
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_comboBox_filtroentregador_final_activated(int)
{
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_comboBox_pagamento_final_activated(int)
{
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_pushButton_okdiarios_clicked()
{
    for (QComboBox *combo : {ui->comboBox_entradafinal, ui->comboBox_caixa_final, ui->comboBox_filtroentregador_final,
                             ui->comboBox_pagamento_final})
        combo->setCurrentIndex(0);
    // A garment shop looks at everything up to the chosen day.
    if (tipoloja == 1)
        inicio = 0;
    ui->label_inicio->clear();
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_calendarWidget_final_clicked(const QDate &date)
{
    ui->lineEdit_filtrardiarios->clear();
    inicio = QDateTime(date, QTime(0, 0, 0)).toSecsSinceEpoch();
    final = QDateTime(date, QTime(23, 59, 59)).toSecsSinceEpoch();
    ui->label_inicio->setText(QStringLiteral("Data: ") + date.toString(QStringLiteral("dd/MM/yyyy")));
    on_pushButton_atualfinalizados_clicked();
}

// A click on the tab bar reads the tab it opens before this; the tab shown
// by the keyboard or the wheel over the bar still gets the day's list the
// opening left for it.
void Venda::abaMostrada(int index)
{
    if (!m_finalizadosPorLer || index < 0 || !ui->tabWidget_2->isTabEnabled(index))
        return;
    QWidget *aba = ui->tabWidget_2->widget(index);
    if (aba && aba->isAncestorOf(ui->tableView_finalizados))
        on_pushButton_atualfinalizados_clicked();
}

void Venda::on_tableView_finalizados_clicked(const QModelIndex &index)
{
    if (finalizados->rowCount() == 0 || !index.isValid())
        return;
    id_pedidofinal = finalizados->index(index.row(), ColPedido).data().toInt();
    if (!QueryUtility::LerDetalhes(id_pedidofinal, finaldetalhe))
        Utility::critical(this, QStringLiteral("Pedidos finalizados"), QStringLiteral("Erro na leitura dos itens do pedido!"));

    QAbstractItemModel *linhas = linhasParaLista(finaldetalhe);
    ui->tableView_detalhefinalizados->setModel(linhas);
    if (linhasFinalizados)
        linhasFinalizados->deleteLater();
    linhasFinalizados = linhas;
}

void Venda::on_tableView_finalizados_doubleClicked(const QModelIndex &index)
{
    const QItemSelectionModel *selecao = ui->tableView_finalizados->selectionModel();
    if (!selecao || selecao->selectedIndexes().isEmpty()) {
        Utility::information(this, QStringLiteral("Pedidos para Entrega"), QStringLiteral("Selecione um pedido!"));
        return;
    }
    if (!abrePedido || !abrePedido(conn, index, finalizados, printer_finalizado, printer_finalizado2, telegrambot))
        return;
    // The order changed: the list shows the period again, unfiltered; the
    // totals wait for the next listing. The new reading comes with the
    // query's own column names, so it is dressed as every listing is.
    if (!QueryUtility::LerPedidos(kStatusAposDialogo, QString(), QString(), QString(), QString(), kTodosPagamentos,
                                  inicio, final, finalizados, false))
        Utility::critical(this, QStringLiteral("Pedidos finalizados"), kErroLeituraPedidos);
    else
        mostrarFinalizados();
    finaldetalhe->clear();
}

void Venda::mostrarPedidoTexto(QSqlQueryModel *lista, QTableView *view, const QString &titulo)
{
    if (lista->rowCount() == 0)
        return;
    const QItemSelectionModel *selecao = view->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.size() != 1) {
        Utility::critical(this, titulo, QStringLiteral("Favor Selecionar um Pedido!"));
        return;
    }
    const int idPedido = lista->index(celulas.first().row(), 3).data().toInt();
    QSqlQueryModel pedido;
    if (!QueryUtility::LerPedidobyNum(idPedido, &pedido) || pedido.rowCount() == 0) {
        Utility::critical(this, titulo, QStringLiteral("Pedido %1 não encontrado!").arg(idPedido));
        return;
    }
    auto v = [&pedido](int c) { return pedido.index(0, c).data(); };
    const QString texto = Utility::MontaStrPedido(conn, idPedido, v(4).toString(), v(18).toString(),
                                                  v(21).toString(), v(8).toLongLong(), false);
    Utility::information(this, QStringLiteral("Venda"), texto);
}

void Venda::on_pushButton_detalhepedido_clicked()
{
    mostrarPedidoTexto(carne, ui->tableView_carne, QStringLiteral("Pagamento Parcelas"));
}

void Venda::on_pushButton_pagtovisualizar_clicked()
{
    mostrarPedidoTexto(carnepago, ui->tableView_pagto, QStringLiteral("Pagamento"));
}
