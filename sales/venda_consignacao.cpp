// The tab "Consignação": the consigned orders of one customer or of all,
// the customer card, the lines of the chosen order, goods coming back (a
// line lowered or lines deleted, with their stock returned and the order
// recomputed, in one transaction), the settlement through the payment
// dialog and the order tickets of consigned orders.
#include "ui_venda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "checkout/alteraitem.h"
#include "checkout/fechamentoconta.h"
#include "customers/cliente.h"
#include "sales/venda.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSet>
#include <QSqlQueryModel>

#include <algorithm>
#include <cmath>

namespace {
// Columns of the consigned-order list (QueryUtility::LerConsignados).
enum ConsigColumn { ConsigPedido = 0, ConsigCliente = 5, ConsigEndereco = 6 };
// Columns of the order lines (QueryUtility::LerDetalhes).
enum LinhaColumn { LinhaHora = 2, LinhaQtde = 3, LinhaNome = 4, LinhaObs = 7, LinhaPreco = 11, LinhaPedido = 13,
                   LinhaIdPreco = 16 };

const QString kTituloApagar = QStringLiteral("Apagar itens consignados");
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");

QVariant celula(QSqlQueryModel *m, int r, int c)
{
    return m->index(r, c).data();
}

// Quantities to the gram: the column is a float.
double quantidade(QSqlQueryModel *m, int r)
{
    // A float column may give 0.3 back as 0.30000001; times 1000, rounded to 300 and divided
    // again, it is 0.3, so differences and totals start from the same figure.
    return std::round(celula(m, r, LinhaQtde).toDouble() * 1000.0) / 1000.0;
}
} // namespace

void Venda::on_pushButton_procurar_clicked()
{
    // The choice goes into locals first, so closing the dialog without a customer leaves
    // id_cliente and id_endereco as they were.
    int escolhido = 0;
    int endereco = 0;
    {
        Cliente dialog(conn);
        dialog.setModal(true);
        dialog.exec();
        escolhido = dialog.LerIDCliente();
        endereco = dialog.LerIDEndereco();
    }
    if (escolhido != 0) {
        id_cliente = escolhido;
        id_endereco = endereco;
        if (QueryUtility::LerDadosCliente(id_cliente, modalconsignador) < 0)
            Utility::critical(this, QStringLiteral("Consignado"), QStringLiteral("Erro na leitura dos dados do cliente!"));
        if (!QueryUtility::LerEndereco(id_cliente, (config & 4) != 0, modalendereco))
            Utility::critical(this, QStringLiteral("Consignado"), QStringLiteral("Erro na leitura dos endereços do cliente!"));
        MostrarConsignador(id_cliente, id_endereco, modalconsignador, modalendereco);
    }
    // The list is read again either way, for the customer just chosen or for the one already
    // current.
    AtualizaConsignados(id_cliente);
}

// Fills the card from two separate lists: the customer is matched by the id in column 3 of
// clientes, the address by the id in column 0 of enderecos. The first match is used, and a null
// list is skipped.
void Venda::MostrarConsignador(int idCliente, int idEndereco, QSqlQueryModel *clientes, QSqlQueryModel *enderecos)
{
    for (int r = 0; clientes && r < clientes->rowCount(); ++r) {
        if (celula(clientes, r, 3).toInt() != idCliente)
            continue;
        ui->label_nomeconsignador->setText(celula(clientes, r, 0).toString().toUpper());
        ui->label_foneconsignador->setText(celula(clientes, r, 1).toString());
        ui->label_celularconsignador->setText(celula(clientes, r, 2).toString());
        break;
    }
    for (int r = 0; enderecos && r < enderecos->rowCount(); ++r) {
        if (celula(enderecos, r, 0).toInt() != idEndereco)
            continue;
        ui->label_endconsignador->setText(
            QStringLiteral("%1, %2").arg(celula(enderecos, r, 2).toString(), celula(enderecos, r, 3).toString()));
        ui->label_bairroconsignador->setText(celula(enderecos, r, 6).toString());
        break;
    }
}

void Venda::AtualizaConsignados(int idCliente)
{
    if (!QueryUtility::LerConsignados(idCliente, consignados))
        Utility::critical(this, QStringLiteral("Consignado"), QStringLiteral("Erro na leitura dos consignados!"));
    rotular(consignados, {{0, "Venda"}, {1, "Data"}, {2, "Cliente"}, {3, "Total (R$)"}, {4, "Desconto (R$)"}});
    QTableView *view = ui->tableView_consignados;
    // The view is set up once; later calls only refill the model it already shows, without
    // creating further delegates.
    if (view->model() != consignados) {
        view->setModel(consignados);
        view->setItemDelegateForColumn(1, new DateFormatDelegate(this));
        view->setItemDelegateForColumn(3, new NumberFormatDelegate(this));
        view->setItemDelegateForColumn(4, new NumberFormatDelegate(this));
    }
    // This column is the customer's id, which the click handler still reads from the model.
    view->setColumnHidden(ConsigCliente, true);
    view->resizeColumnToContents(2);
    // Refilling the model drops the selection, so the order being worked on is selected again by
    // its id, wherever its row now is. Selecting from code does not send a clicked signal, so the
    // order's lines are not read again here.
    for (int r = 0; r < consignados->rowCount(); ++r)
        if (id_consignado != 0 && celula(consignados, r, ConsigPedido).toInt() == id_consignado)
            view->selectRow(r);
}

// Loads the lines of one order into detalheconsignado, the model that the stock, recalculation and
// delete code below all read. Calling it replaces the rows, so row numbers taken earlier no longer
// hold afterwards.
void Venda::mostrarLinhasConsignado(int idPedido)
{
    if (!QueryUtility::LerDetalhes(idPedido, detalheconsignado))
        Utility::critical(this, QStringLiteral("Consignado"), QStringLiteral("Erro na leitura dos itens do consignado!"));
    rotular(detalheconsignado, {{3, "Qtde"}, {4, "Item"}, {5, "Categoria"}, {6, "Tamanho"}, {7, "Obs."}, {11, "Preço"},
                                {17, "Usuário"}});
    QTableView *view = ui->tableView_detalheconsig;
    if (view->model() != detalheconsignado) {
        view->setModel(detalheconsignado);
        view->setItemDelegateForColumn(2, new DateFormatDelegate(this));
        view->setItemDelegateForColumn(11, new NumberFormatDelegate(this));
    }
    // Columns 3 to 7, 11 and 17 onwards stay visible. The hidden ones are still needed: 2 is the
    // key that groups the lines of a cart item, 13 the order and 16 the price row for the stock.
    for (int c = 0; c < detalheconsignado->columnCount(); ++c)
        view->setColumnHidden(c, c <= 2 || (c >= 8 && c <= 10) || (c >= 12 && c <= 16));
    view->resizeColumnsToContents();
}

void Venda::on_tableView_consignados_clicked(const QModelIndex &index)
{
    if (consignados->rowCount() == 0 || !index.isValid())
        return;
    // The three ids must come from the same row: the line handlers refuse to work without a
    // customer and an address, and recalculaConsignado writes both back to the order.
    id_consignado = celula(consignados, index.row(), ConsigPedido).toInt();
    id_cliente = celula(consignados, index.row(), ConsigCliente).toInt();
    id_endereco = celula(consignados, index.row(), ConsigEndereco).toInt();
    mostrarLinhasConsignado(id_consignado);
}

void Venda::on_tableView_consignados_doubleClicked(const QModelIndex &index)
{
    if (consignados->rowCount() == 0 || !index.isValid())
        return;
    {
        // The dialog works on a row of consignados, so it is gone before that model is refilled.
        // The list is read again whether or not the payment went through.
        FechamentoConta fechamento(conn);
        fechamento.SetValues(index.row(), consignados, 1, Money(), 0, QString(), false);
        fechamento.executar();
    }
    AtualizaConsignados(id_cliente);
}

// Recomputes the order after its lines were written. Both callers run it as the last step before
// the commit, and a false result makes them roll everything back.
bool Venda::recalculaConsignado(int idPedido)
{
    // The total is summed from the model, so the lines are read again first; otherwise the old
    // quantities would be counted.
    mostrarLinhasConsignado(idPedido);
    // Two units at 15,00 and 0.5 at 40,00 give a new total of 50,00.
    Money novoTotal;
    for (int r = 0; r < detalheconsignado->rowCount(); ++r)
        novoTotal += Money::fromVariant(celula(detalheconsignado, r, LinhaPreco)).times(quantidade(detalheconsignado, r));
    // An order goes only when no line is left: a free line keeps its order.
    if (detalheconsignado->rowCount() == 0)
        return QueryUtility::DeleteIdTable(idPedido, QStringLiteral("pedido"), QStringLiteral("id_pedido"));
    return QueryUtility::AtualizaPedidobyCliente(idPedido, Money(), Money(), novoTotal, Pagto::Consignado,
                                                 Status::Entrada, user_id, user_logado, Money(), id_cliente, id_endereco);
}

// Moves the stock for a change of the whole cart item to novaQtde; zero gives everything back. It
// needs the old quantities still in detalheconsignado, so it must run before recalculaConsignado
// reloads them. It opens no transaction itself: on failure some lines may already be adjusted, and
// the caller has to roll back.
bool Venda::devolveEstoqueGrupo(int row, double novaQtde)
{
    // Every line of the cart item changes with the clicked one: each gives
    // back (or takes) the difference of its own price row.
    const QVariant hora = celula(detalheconsignado, row, LinhaHora);
    for (int r = 0; r < detalheconsignado->rowCount(); ++r) {
        if (celula(detalheconsignado, r, LinhaHora) != hora)
            continue;
        // Positive when goods come back: from 3 down to 1 the difference is 2, from 3 up to 5 it
        // is -2.
        const double qtdeDiferenca = quantidade(detalheconsignado, r) - novaQtde;
        // A line whose quantity does not change is left out of the stock movement.
        if (!AlteraItem::mesmaQuantidade(qtdeDiferenca, 0)
            && !ControlarEstoqueItens(celula(detalheconsignado, r, LinhaIdPreco).toInt(), float(qtdeDiferenca), 1))
            return false;
    }
    return true;
}

void Venda::on_tableView_detalheconsig_doubleClicked(const QModelIndex &index)
{
    if (id_cliente == 0 || id_endereco == 0) {
        Utility::information(this, kTituloApagar, QStringLiteral("!Selecionar Cliente"));
        return;
    }
    if (!index.isValid() || index.row() >= detalheconsignado->rowCount())
        return;
    const int row = index.row();
    // The order and the old quantity are read now because the recalculation replaces the rows, and
    // the clicked one may no longer be there.
    const int idPedido = celula(detalheconsignado, row, LinhaPedido).toInt();
    const double qtdeAntiga = quantidade(detalheconsignado, row);
    double qtdeNova = qtdeAntiga;
    QString obs;
    {
        // The dialog is closed and its values copied out before the transaction opens, so no
        // transaction waits on the user.
        AlteraItem dialog;
        dialog.SetValues(conn, row, detalheconsignado);
        dialog.setModal(true);
        dialog.exec();
        if (!dialog.alterado())
            return;
        qtdeNova = dialog.ReadQuantity();
        obs = dialog.ReadObs();
    }
    // Only goods coming back or going out change the consignment.
    if (AlteraItem::mesmaQuantidade(qtdeNova, qtdeAntiga))
        return;
    const QString pergunta =
        QStringLiteral("Confirma apagar %1?").arg(celula(detalheconsignado, row, LinhaNome).toString());
    // A new quantity of zero means deleting the item and is confirmed first; other quantities are
    // saved without a question.
    if (AlteraItem::mesmaQuantidade(qtdeNova, 0) && !Utility::confirm_btn(QStringLiteral("Apagar item"), pergunta, this))
        return;

    bool ok = false;
    {
        Transaction transaction;
        // The order of the steps matters: the stock is worked out from the old quantities, then
        // the new quantity is written, then the total is recomputed from the written lines. The
        // first step that fails stops the rest, including the commit.
        ok = transaction.ok() && devolveEstoqueGrupo(row, qtdeNova)
             && QueryUtility::WriteValues(row, detalheconsignado, qtdeNova, obs) && recalculaConsignado(idPedido)
             && transaction.commit();
        if (!ok)
            transaction.rollback();
    }
    if (!ok) {
        // The recalculation may have loaded lines that the rollback has since undone, so they are
        // read again to show what is stored.
        mostrarLinhasConsignado(idPedido);
        Utility::critical(this, kTituloApagar, kErroGravacao);
        return;
    }
    AtualizaConsignados(id_cliente);
}

void Venda::on_pushButton_delitemconsig_clicked()
{
    if (id_cliente == 0 || id_endereco == 0) {
        Utility::information(this, kTituloApagar, QStringLiteral("!Selecionar Cliente"));
        return;
    }
    if (!Utility::confirm_btn(kTituloApagar,
                              QStringLiteral("Tem certeza de que quer apagar os itens?\nEssa operação não poderá ser desfeita"),
                              this))
        return;
    if (detalheconsignado->rowCount() == 0)
        return;
    const QItemSelectionModel *selecao = ui->tableView_detalheconsig->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.isEmpty()) {
        Utility::information(this, kTituloApagar, QStringLiteral("Favor Selecionar itens!"));
        return;
    }
    // A line counts once however many of its cells are selected, and a
    // cart item once however many of its lines are.
    QList<int> linhas;
    // The selection lists cells, so three marked cells of one line arrive as three indexes with
    // the same row.
    for (const QModelIndex &c : celulas)
        if (!linhas.contains(c.row()))
            linhas << c.row();
    std::sort(linhas.begin(), linhas.end());

    // Stays zero until a line has been handled, which keeps the recalculation and the reload after
    // a failure from running without an order.
    int idPedido = 0;
    bool ok = false;
    {
        Transaction transaction;
        ok = transaction.ok();
        // Holds the keys of the cart items already handled. devolveEstoqueGrupo returns the stock
        // of every line with the same key, and the model keeps its old quantities during the loop,
        // so a second pass would return the same goods twice. With rows 2 and 3 sharing a key and
        // row 5 apart, only 2 and 5 are processed.
        QSet<qint64> itens;
        for (int row : qAsConst(linhas)) {
            if (!ok)
                break;
            const qint64 hora = celula(detalheconsignado, row, LinhaHora).toLongLong();
            if (itens.contains(hora))
                continue;
            itens.insert(hora);
            // The model holds the lines of a single order, so each pass finds the same id.
            idPedido = celula(detalheconsignado, row, LinhaPedido).toInt();
            ok = devolveEstoqueGrupo(row, 0) && QueryUtility::WriteValues(row, detalheconsignado, 0, QString());
        }
        // The recalculation runs once, after the loop, because it reloads the model and the rows
        // kept in linhas would then point at other lines. One failed item undoes all the
        // deletions.
        ok = ok && idPedido != 0 && recalculaConsignado(idPedido) && transaction.commit();
        if (!ok)
            transaction.rollback();
    }
    if (!ok) {
        if (idPedido != 0)
            mostrarLinhasConsignado(idPedido);
        Utility::critical(this, kTituloApagar, kErroGravacao);
        return;
    }
    AtualizaConsignados(id_cliente);
}

void Venda::on_pushButton_prtconsig_clicked()
{
    // With no consigned order listed there is nothing to print.
    if (consignados->rowCount() == 0)
        return;
    ImprimirPedido(printer_consig, consignados, ui->tableView_consignados, 0);
}
