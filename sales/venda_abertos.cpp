// The tab "Abertos": the customers with orders left on account ("CADERNO"),
// the open orders of one of them with their amounts, the lines of one order,
// the net total of the selected orders and their payment through the
// payment dialog.
#include "ui_venda.h"

#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "sales/venda.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
// Columns of a customer's open orders (Venda::lerPedidosAberto).
enum AbertoColumn { AbPedido = 0, AbTotal = 1, AbParcial = 6, AbDesconto = 8, AbServico = 9, AbEntrega = 10 };

} // namespace

void Venda::contasAberto()
{
    // Opening the tab reads the list without a name, while the search button and the refresh after
    // a payment pass the text of the search field.
    mostraContasAberto(QString());
}

// Opening the tab, searching and refreshing after a payment all come through here. ContasAberto is
// refilled in place and the view sees it through sortClientes, so a header click reorders only the
// proxy's rows and never those of ContasAberto. A failed read is logged and the screen goes on
// with whatever the model then holds.
void Venda::mostraContasAberto(const QString &nome)
{
    if (!lerContasAberto(nome, ContasAberto))
        qWarning() << "Venda: contas em aberto não lidas";
    ContasAberto->setHeaderData(0, Qt::Horizontal, QStringLiteral("Cliente"));
    ContasAberto->setHeaderData(1, Qt::Horizontal, QStringLiteral("Total (R$)"));
    sortClientes->setSourceModel(ContasAberto);
    sortClientes->setDynamicSortFilter(true);
    QTableView *view = ui->tableView_cliente;
    // Done only the first time: this method runs on every refill, and a new delegate each time
    // would pile up under the screen, which is its parent.
    if (view->model() != sortClientes) {
        view->setModel(sortClientes);
        view->setSortingEnabled(true);
        view->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    }
    // Column 2 is the customer's id. It is hidden from the user but stays in the model, where the
    // click handler reads it.
    view->setColumnHidden(2, true);
}

void Venda::on_pushButton_procuraCliente_clicked()
{
    mostraContasAberto(ui->lineEdit_procuraCliente->text());
}

void Venda::on_tableView_cliente_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The list may be sorted by a header click: the row is the source's.
    const int row = sortClientes->mapToSource(index).row();
    if (row < 0)
        return;
    idClienteFiado = ContasAberto->index(row, 2).data().toInt();
    if (!lerPedidosAberto(idClienteFiado, PedidosAbertos))
        qWarning() << "Venda: pedidos em aberto não lidos";
    rotular(PedidosAbertos, {{0, "Pedido"}, {1, "Total (R$)"}, {2, "Data"}, {3, "Fone"}, {4, "Celular"}, {5, "Caixa"}});
    QTableView *view = ui->tableView_pedabertos;
    if (view->model() != PedidosAbertos) {
        view->setModel(PedidosAbertos);
        view->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
        view->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
        view->setItemDelegateForColumn(2, new DateFormatDelegate(this));
        // Columns 6 to 10 all get the amount format, including column 7, which the enum does not
        // name.
        for (int c = AbParcial; c <= AbEntrega; ++c)
            view->setItemDelegateForColumn(c, new NumberFormatDelegate(this));
    }
    view->resizeColumnsToContents();
    // The account total is taken from the customer's own row and is not summed from the orders
    // just read.
    ui->label_totalPedidosAbertos->setText(
        QStringLiteral("Total(Conta) ") + Money::fromVariant(ContasAberto->index(row, 1).data()).toReais());
    ui->label_totalSelecao->setText(QStringLiteral("Seleção (Total líquido) R$ 0,00"));
}

void Venda::on_tableView_pedabertos_clicked(const QModelIndex &index)
{
    if (PedidosAbertos->rowCount() == 0 || !index.isValid())
        return;
    id_pedidoaberto = PedidosAbertos->index(index.row(), AbPedido).data().toInt();
    if (!QueryUtility::LerDetalhes(id_pedidoaberto, abertoDetalhe))
        Utility::critical(this, QStringLiteral("Pedidos abertos"), QStringLiteral("Erro na leitura dos itens do pedido!"));
    // The lines are copied into a model of their own because the description and the price shown
    // are worked out here rather than read as they stand.
    auto *linhas = new QStandardItemModel(this);
    linhas->setHorizontalHeaderLabels({QStringLiteral("Qtde"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
                                       QStringLiteral("Tamanho"), QStringLiteral("Obs."), QStringLiteral("Preço (R$)")});
    for (int r = 0; r < abertoDetalhe->rowCount(); ++r) {
        auto v = [this, r](int c) { return abertoDetalhe->index(r, c).data(); };
        // A line counts as one flavour of a divided item only when column 1 is 1 and column 15 is
        // at least 2. If column 8 then holds "2", the name in column 4 is shown as "1/2 name";
        // otherwise the name stands alone.
        const bool sabores = v(1).toInt() == 1 && v(15).toInt() >= 2;
        const QString fracao = sabores ? v(8).toString() : QStringLiteral("1");
        const QString descricao = fracao == QLatin1String("1") ? v(4).toString()
                                                               : QStringLiteral("1/%1 %2").arg(fracao, v(4).toString());
        // The price shown is for the whole line: 10,00 in column 11 with a quantity of 2.5 gives
        // 25,00.
        const double qtde = v(3).toDouble();
        linhas->appendRow({new QStandardItem(DbNumber::text(v(3))), new QStandardItem(descricao),
                           new QStandardItem(v(5).toString()), new QStandardItem(v(6).toString()),
                           new QStandardItem(v(7).toString()),
                           new QStandardItem(Money::fromVariant(v(11)).times(qtde).toPlain())});
    }
    // The view moves to the new model before the previous one is given up, so it never points at a
    // deleted model. The view does not own its model, hence the deletion by hand.
    ui->tableView_aberto->setModel(linhas);
    if (linhasAberto)
        linhasAberto->deleteLater();
    linhasAberto = linhas;
}

// Net amount still to pay for one order. A total of 100,00 with 10,00 service, 5,00 delivery,
// 30,00 already paid in part and 8,00 discount leaves 77,00. The row is one of PedidosAbertos,
// which the view shows without a proxy, so view rows can be passed directly.
Money Venda::liquidoAberto(int row) const
{
    auto v = [this, row](int c) { return Money::fromVariant(PedidosAbertos->index(row, c).data()); };
    // The order's discount column already holds its voucher: the voucher
    // column is shown, not taken off again.
    return v(AbTotal) + v(AbServico) + v(AbEntrega) - v(AbParcial) - v(AbDesconto);
}

QModelIndexList Venda::pedidosAbertosSelecionados() const
{
    // One cell per order, however many of its cells are selected.
    const QItemSelectionModel *selecao = ui->tableView_pedabertos->selectionModel();
    // The view has no selection model until a customer's click first gives it a model; that counts
    // as nothing selected.
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    QModelIndexList pedidos;
    QSet<int> vistos;
    for (const QModelIndex &c : celulas) {
        const int id = PedidosAbertos->index(c.row(), AbPedido).data().toInt();
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        pedidos << PedidosAbertos->index(c.row(), AbPedido);
    }
    return pedidos;
}

// The pressed index is ignored and the sum is rebuilt from the whole selection, which lets the
// select and clear buttons call this with an empty index.
void Venda::on_tableView_pedabertos_pressed(const QModelIndex &)
{
    if (PedidosAbertos->rowCount() == 0)
        return;
    Money soma;
    for (const QModelIndex &p : pedidosAbertosSelecionados())
        soma += liquidoAberto(p.row());
    totalSelecao = soma;
    ui->label_totalSelecao->setText(QStringLiteral("Seleção (Total Líquido) ") + soma.toReais());
}

void Venda::on_pushButton_selTudo_clicked()
{
    ui->tableView_pedabertos->selectAll();
    // Selecting from code sends no pressed signal, so the sum is refreshed by an explicit call.
    on_tableView_pedabertos_pressed(QModelIndex());
}

void Venda::on_pushButton_selLimpar_clicked()
{
    ui->tableView_pedabertos->clearSelection();
    on_tableView_pedabertos_pressed(QModelIndex());
}

void Venda::on_pushButton_selPagamento_clicked()
{
    const QModelIndexList pedidos = pedidosAbertosSelecionados();
    if (pedidos.isEmpty()) {
        Utility::information(this, QStringLiteral("Pagamento"),
                             QStringLiteral("Selecione uma ou mais contas para pagar. "));
        return;
    }
    bool pago = false;
    {
        // The block ends the dialog before the lists are read again, since it works on
        // PedidosAbertos and on indexes into it.
        FechamentoConta fechamento(conn);
        fechamento.setContasAbertos(pedidos, PedidosAbertos);
        pago = fechamento.executar();
    }
    if (!pago)
        return;
    // The search text is kept, so the user returns to the same filtered customers; the orders stay
    // empty until a customer is clicked again.
    mostraContasAberto(ui->lineEdit_procuraCliente->text());
    PedidosAbertos->clear();
}

void Venda::on_tableView_pedabertos_activated(const QModelIndex &)
{
}

void Venda::on_tableView_pedabertos_doubleClicked(const QModelIndex &)
{
    // Pays the whole selection, not just the order under the mouse.
    on_pushButton_selPagamento_clicked();
}
