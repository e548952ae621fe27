// The order board of the review dialog: one tab per order status, the lines
// of the chosen order, the status steps, the cancellation of a finished
// order, the stage printers and the stage tickets.
#include "ui_pedidos.h"

#include "app/clock.h"
#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "common/tagutils.h"
#include "fiscal/cancelamentopedido.h"
#include "orders/pedidos.h"
#include "printing/buttoncodes.h"
#include "printing/impressao.h"
#include "printing/printerbutton.h"
#include "widgets/screenhelpers.h"

#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>

namespace {
// Columns of the order lines (QueryUtility::LerDetalhes).
enum { LinhaCodigo, LinhaTipoMenu, LinhaHora, LinhaQtde, LinhaNome, LinhaMenu, LinhaTamanho, LinhaObs, LinhaFracao };
// Columns of a working list read by the steps.
constexpr int kColEntrega = 4;
// The steps read this column as a number: 0, which is also what an empty or null value converts
// to, counts as no delivery address.
constexpr int kColEndereco = 9;

// MontaDetalhe creates items only for the cells it has text for, so item() returns null for the
// rest; those read as empty text here instead of being dereferenced.
QString celula(QTableWidget *tabela, int row, int col)
{
    const QTableWidgetItem *item = tabela->item(row, col);
    return item ? item->text() : QString();
}

// Stored text goes straight into the ticket's HTML, so an ampersand or angle bracket in a name
// must become an entity or it would be read as markup.
QString escapado(const QVariant &valor)
{
    return valor.toString().toHtmlEscaped();
}
} // namespace

// ---------------------------------------------------------------- lists

void Pedidos::relerLista(int status)
{
    // Every status on the board has its own query, model and view: the case reads the orders into
    // the model first and then redraws the view from it. The kitchen, ready, delivery and
    // finishing steps call this whether or not their update went through, so an order moved by
    // another station also lands in its right list. An unknown status does nothing.
    switch (status) {
    case Status::Entrada:
        lerpedidos_user(status, all_pag, querypedidos.get(), modalpedidos);
        mostrapedidos(modalpedidos, ui->tableView_pedidos, tr("Caixa"), status);
        break;
    case Status::Cozinha:
        lerpedidos_user(status, all_pag, querypreparo.get(), modalpreparo);
        mostrapedidos(modalpreparo, ui->tableView_preparo, tr("Cozinha"), status);
        break;
    case Status::Pronto:
        lerpedidos_user(status, all_pag, queryentrega.get(), modalentrega);
        mostrapedidos(modalentrega, ui->tableView_entrega, tr("Entrega"), status);
        break;
    case Status::SaiuEntrega:
        lerpedidos_user(status, all_pag, queryfinal.get(), modalfinal);
        mostrapedidos(modalfinal, ui->tableView_final, tr("Entrega"), status);
        break;
    case Status::Finalizado:
        // Only the finished list is narrowed by payment mode; the others pass all_pag. The combo
        // is read at this moment, so a handler that resets it must do so before calling
        // relerLista.
        lerpedidos_user(status, ui->comboBox_pagamento->currentData().toInt(), queryacerto.get(), modalacerto);
        mostrapedidos(modalacerto, ui->tableView_acerto, tr("Entregues"), status);
        break;
    case Status::Cancelado:
        lerpedidos_user(status, all_pag, querycancel.get(), modalcancel);
        mostrapedidos(modalcancel, ui->tableView_cancelado, tr("Cancelados"), status);
        break;
    default:
        break;
    }
}

// Builds the grid from lines that are already read. Type 1 lines that share a LinhaHora form one
// item: quantity, note and size go on its first line only, and each line has its own code and
// name. Two such lines with LinhaFracao 2 show as "1/2 A" with the quantity and "1/2 B" without
// it. Lines of another type carry just name and menu. MontaTabelaHtml prints from this grid, so
// its column order matters there too.
void Pedidos::MontaDetalhe(QTableWidget *table, QSqlQueryModel *lines)
{
    const int linhas = lines->rowCount();
    // clear() drops the header labels along with the cells, which is why they are set again on
    // each build.
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(7);
    table->setHorizontalHeaderLabels({tr("Qde"), tr("ID"), tr("Item"), tr("Tipo"), tr("Tamanho")});
    int posicao = 0;
    qint64 grupo = 0;
    for (int r = 0; r < linhas; ++r) {
        const auto campo = [lines, r](int col) { return lines->index(r, col).data(); };
        const int tipo = campo(LinhaTipoMenu).toInt();
        ++posicao;
        // LinhaHora serves only as the group key here. For type 1 lines with 500, 500, 700 posicao
        // runs 1, 2, 1. A line of another type also raises posicao but leaves grupo alone, so a
        // later type 1 line with the same key still counts as a continuation and gets no quantity.
        if (tipo == 1 && campo(LinhaHora).toLongLong() != grupo) {
            posicao = 1;
            grupo = campo(LinhaHora).toLongLong();
        }
        table->insertRow(r);
        const auto poe = [table, r](int col, const QString &texto) { table->setItem(r, col, new QTableWidgetItem(texto)); };
        if (tipo == 1) {
            const int fracao = campo(LinhaFracao).toInt();
            const QString nome = campo(LinhaNome).toString();
            // A fraction of 0 or 1 means a whole item and keeps the plain name; a null fraction
            // converts to 0 and ends up here too.
            const QString rotulo = fracao < 2 ? nome : QStringLiteral("1/%1 %2").arg(fracao).arg(nome);
            poe(1, campo(LinhaCodigo).toString());
            poe(2, rotulo);
            if (posicao == 1) {
                poe(0, DbNumber::text(campo(LinhaQtde)));
                const QString obs = campo(LinhaObs).toString();
                poe(3, obs.isEmpty() ? QString() : QStringLiteral("(%1)").arg(obs));
                poe(4, campo(LinhaTamanho).toString());
            }
        } else {
            poe(2, campo(LinhaNome).toString());
            poe(3, campo(LinhaMenu).toString());
        }
    }
    table->resizeRowsToContents();
    for (int col : {0, 1, 3, 4})
        table->resizeColumnToContents(col);
    // The item name takes a third of the dialog's width; the other filled columns were just fitted
    // to their content.
    table->setColumnWidth(2, width() / 3);
}

// clear() keeps the row count, so the rows are removed separately. The headers go as well and come
// back with the next MontaDetalhe.
void Pedidos::LimpaDetalhe(QTableWidget *table)
{
    table->clear();
    table->setRowCount(0);
}

// Common part of the list clicks. The order id sits in column 0 of every list, so it is taken from
// the clicked row whichever cell was hit. The grid is rebuilt even after a failed read, and the
// operator is told afterwards.
void Pedidos::escolherPedido(QSqlQueryModel *lista, const QModelIndex &index, QSqlQueryModel *detalhe,
                             QTableWidget *tabela)
{
    const int id = lista->index(index.row(), 0).data().toInt();
    const bool lido = QueryUtility::LerDetalhes(id, detalhe);
    MontaDetalhe(tabela, detalhe);
    if (!lido)
        Utility::critical(this, tr("Pedidos"), tr("Erro na leitura dos itens do pedido!"));
}

void Pedidos::on_tableView_pedidos_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // id_pedido is the order the kitchen button sends and the entry ticket prints. id_final
    // follows the last order clicked in the entry, kitchen, ready or out-for-delivery list.
    id_pedido = id_final = modalpedidos->index(index.row(), 0).data().toInt();
    // Arms the kitchen button. A send clears the flag again, so a second press without a new click
    // does nothing.
    flagcozinha = true;
    escolherPedido(modalpedidos, index, modaldetalhes, ui->tableWidget_detalhe);
}

void Pedidos::on_tableView_preparo_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    id_preparo = id_final = modalpreparo->index(index.row(), 0).data().toInt();
    escolherPedido(modalpreparo, index, modalpreparodetalhe, ui->tableWidget_preparo);
}

void Pedidos::on_tableView_entrega_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    id_entrega = id_final = modalentrega->index(index.row(), 0).data().toInt();
    escolherPedido(modalentrega, index, modalentregadetalhe, ui->tableWidget_entrega);
}

void Pedidos::on_tableView_final_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    id_final = modalfinal->index(index.row(), 0).data().toInt();
    escolherPedido(modalfinal, index, modalfinaldetalhe, ui->tableWidget_final);
}

// Shows the lines and changes none of the current order ids, so the buttons of the other tabs keep
// their order.
void Pedidos::on_tableView_cancelado_clicked(const QModelIndex &index)
{
    if (index.isValid())
        escolherPedido(modalcancel, index, modalcanceldetalhe, ui->tableWidget_cancelado);
}

// Looks the client up through the order, not through the list's own columns. When lercliente2
// finds no row, the fields come out empty and the box still opens.
void Pedidos::MostraCliente(int row, QSqlQueryModel *list)
{
    QSqlQueryModel cliente;
    lercliente2(list->index(row, 0).data().toInt(), &cliente);
    const auto campo = [&cliente](int col) { return cliente.index(0, col).data().toString(); };
    // All seven values go into one arg() call, so a percent sign followed by a digit inside an
    // address is not taken for a placeholder, as it could be with chained calls.
    Utility::information(this, tr("Cliente"),
                         tr("%1\nFone: %2 Celular: %3\n%4, %5\nBairro:%6-%7")
                             .arg(campo(0), campo(1), campo(2), campo(3), campo(4), campo(5), campo(6)));
}

void Pedidos::on_tableView_pedidos_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        MostraCliente(index.row(), modalpedidos);
}

void Pedidos::on_tableView_preparo_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        MostraCliente(index.row(), modalpreparo);
}

void Pedidos::on_tableView_entrega_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        MostraCliente(index.row(), modalentrega);
}

void Pedidos::on_tableView_final_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        MostraCliente(index.row(), modalfinal);
}

void Pedidos::on_tableView_cancelado_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        MostraCliente(index.row(), modalcancel);
}

// Gives each selected row once, in the order the selection reports it. Callers turn the row
// numbers into order ids before any list is reread, because a reread can change what a row number
// points at.
QList<int> Pedidos::linhasSelecionadas(QTableView *view) const
{
    QList<int> linhas;
    // A view has no selection model until a model is set on it; that counts as nothing selected.
    const QItemSelectionModel *selecao = view->selectionModel();
    if (!selecao)
        return linhas;
    QSet<int> vistas;
    // selectedIndexes() returns one index per selected cell: two full rows of nine visible columns
    // give 18 indexes but only two entries here. Without the set an order would be processed once
    // per cell.
    for (const QModelIndex &cell : selecao->selectedIndexes()) {
        if (!vistas.contains(cell.row())) {
            vistas.insert(cell.row());
            linhas << cell.row();
        }
    }
    return linhas;
}

// ---------------------------------------------------------------- status steps

bool Pedidos::AtualizaStatusPedido(int id, int status, const QString &usuario, int statusAtual, int idUsuario)
{
    // The expected current status is part of the where clause, so the check and the change are one
    // statement. If another station has already moved the order, no row matches and nothing is
    // written.
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("update pedido set user_admin=:user_admin, id_admin=:id_admin, status=:status"
                                 " where id_pedido=:id_pedido and status=:atual"));
    query.bindValue(QStringLiteral(":user_admin"), usuario);
    query.bindValue(QStringLiteral(":id_admin"), idUsuario);
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":id_pedido"), id);
    query.bindValue(QStringLiteral(":atual"), statusAtual);
    if (!QueryUtility::exec(query)) {
        qDebug() << "AtualizaStatusPedido" << query.lastError().text();
        return false;
    }
    // False covers both a failed statement and an order that was no longer in statusAtual; only
    // the failed statement is logged.
    return query.numRowsAffected() == 1;
}

// Same guarded update as AtualizaStatusPedido, but it records the cook instead of the
// administrator. The order must still be in Entrada, so two stations sending it at once cannot
// both succeed.
bool Pedidos::enviarCozinha(int id, const QString &cozinheiro)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("update pedido set user_cozinha=:cozinha, status=:novo where id_pedido=:id"
                                 " and status=:atual"));
    query.bindValue(QStringLiteral(":cozinha"), cozinheiro);
    query.bindValue(QStringLiteral(":novo"), int(Status::Cozinha));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":atual"), int(Status::Entrada));
    if (!QueryUtility::exec(query)) {
        qDebug() << "enviarCozinha" << query.lastError().text();
        return false;
    }
    return query.numRowsAffected() == 1;
}

bool Pedidos::marcarPronto(int id)
{
    // The comparison with 1 folds a failed update and an order no longer in the kitchen into the
    // same false.
    return QueryUtility::AtualizarStatusPedidoSe(id, Status::Cozinha, Status::Pronto) == 1;
}

// Moves a batch from Pronto to SaiuEntrega in one transaction. Gives back how many orders moved,
// or -1 when the transaction, a statement or the commit failed. An order that is no longer Pronto
// is simply not counted and does not hold back the others: with three orders and one moved
// elsewhere the result is 2, and those two are committed.
int Pedidos::sairParaEntrega(const QList<Saida> &pedidos)
{
    Transaction transaction;
    if (!transaction.ok())
        return -1;
    QSqlQuery query(shopDb());
    // Prepared once and bound again in full for each order, so no value of the previous order can
    // carry over.
    query.prepare(QStringLiteral("update pedido set user_entrega=:entregador, status=:novo, entrega=:entrega,"
                                 " horario_entrega=:horario where id_pedido=:id and status=:atual"));
    int movidos = 0;
    for (const Saida &saida : pedidos) {
        query.bindValue(QStringLiteral(":entregador"), saida.entregador);
        query.bindValue(QStringLiteral(":novo"), int(Status::SaiuEntrega));
        query.bindValue(QStringLiteral(":entrega"), saida.entrega.toSql());
        query.bindValue(QStringLiteral(":horario"), saida.horario);
        query.bindValue(QStringLiteral(":id"), saida.id);
        query.bindValue(QStringLiteral(":atual"), int(Status::Pronto));
        if (!QueryUtility::exec(query)) {
            qDebug() << "sairParaEntrega" << query.lastError().text();
            // Leaves without a commit, so the orders already updated in this loop are not
            // confirmed either.
            return -1;
        }
        movidos += query.numRowsAffected() > 0 ? 1 : 0;
    }
    return transaction.commit() ? movidos : -1;
}

// Same contract as sairParaEntrega: the number moved from SaiuEntrega to Finalizado, or -1 with
// nothing committed. The guarded update reports a failure as a negative number and an order in
// another status as 0, and only the negative one ends the batch.
int Pedidos::finalizarPedidos(const QList<int> &pedidos)
{
    Transaction transaction;
    if (!transaction.ok())
        return -1;
    int movidos = 0;
    for (int id : pedidos) {
        const int feito = QueryUtility::AtualizarStatusPedidoSe(id, Status::SaiuEntrega, Status::Finalizado);
        if (feito < 0)
            return -1;
        movidos += feito > 0 ? 1 : 0;
    }
    return transaction.commit() ? movidos : -1;
}

bool Pedidos::cancelarPedido(int id, int idSupervisor, const QString &supervisor)
{
    // Reset first, since the caller reads this flag after a false result and must not see the
    // value of an earlier attempt.
    cancelamentoAvisado = false;
    // Only a finished order is cancelled here; its coupon is not touched for
    // one that is not.
    QSqlQuery antes(shopDb());
    // Cheap check before the fiscal side is started. It takes no lock, so the status is read again
    // inside the transaction below.
    antes.prepare(QStringLiteral("select status from pedido where id_pedido=:id"));
    antes.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(antes) || !antes.next() || antes.value(0).toInt() != Status::Finalizado) {
        qDebug() << "cancelarPedido" << id << antes.lastError().text();
        return false;
    }
    bool noBancoChamado = false;
    // The lambda is the database half, run by CancelamentoPedido::cancelar. noBancoChamado records
    // that it was reached, which tells a stop before the database work from a failure within it.
    const bool ok = CancelamentoPedido::cancelar(this, conn, id, printer_final, [&] {
        noBancoChamado = true;
        Transaction transaction;
        if (!transaction.ok())
            return false;
        QSqlQuery atual(shopDb());
        // The order may have changed since the first check. "for update" locks its row until the
        // transaction ends, so the status tested here is still the one in force when the deletes
        // and the update run.
        atual.prepare(QStringLiteral("select status from pedido where id_pedido=:id for update"));
        atual.bindValue(QStringLiteral(":id"), id);
        if (!QueryUtility::exec(atual) || !atual.next() || atual.value(0).toInt() != Status::Finalizado) {
            qDebug() << "cancelarPedido" << id << atual.lastError().text();
            return false;
        }
        // As a cancellation on the sales screen: the money taken for the
        // order and handed to its courier is no longer in the drawer's figures.
        if (!QueryUtility::DeleteIdTable(id, QStringLiteral("formapagto"), QStringLiteral("id_pedido"))
            || !QueryUtility::DeleteIdTable(id, QStringLiteral("transferencia"), QStringLiteral("id_pedido"))
            || !QueryUtility::DeleteIdTable(id, QStringLiteral("parcelamento"), QStringLiteral("id_pedido"))
            || !AtualizaStatusPedido(id, Status::Cancelado, supervisor, Status::Finalizado, idSupervisor))
            return false;
        // The three deletes and the status change become final together here; each earlier return
        // leaves without committing.
        return transaction.commit();
    });
    // The fiscal side told the operator why it stopped.
    cancelamentoAvisado = !ok && !noBancoChamado;
    return ok;
}

// Turns the result of a step into a message: negative is a write error, fewer moved than asked
// means another station was faster, and an equal count is silent. The single-order steps pass (1,
// 0) for any false, so they show the "other station" text.
void Pedidos::avisarMudanca(int pedidos, int movidos)
{
    if (movidos < 0)
        Utility::critical(this, tr("Pedidos"), tr("Erro na gravação de dados!"));
    else if (movidos < pedidos)
        Utility::information(this, tr("Pedidos"),
                             tr("Pedido alterado em outra estação: a situação dele não foi mudada aqui."));
}

void Pedidos::on_comboBox_cozinha_activated(int index)
{
    user_cozinha = ui->comboBox_cozinha->itemData(index).toString();
}

void Pedidos::on_pushButton_marcarcozinha_clicked()
{
    if (user_cozinha.isEmpty()) {
        Utility::critical(this, tr("Erro!"), tr("Cozinha não selecionado!"));
        return;
    }
    // Without a fresh click in the entry list there is nothing to send, and the press is ignored
    // without a message.
    if (!flagcozinha || id_pedido == 0)
        return;
    const bool movido = enviarCozinha(id_pedido, user_cozinha);
    if (!movido)
        avisarMudanca(1, 0);
    // The order is forgotten whatever the result, because the rereads below may remove it from the
    // list; the operator has to click again.
    id_pedido = 0;
    flagcozinha = false;
    relerLista(Status::Entrada);
    relerLista(Status::Cozinha);
    ui->comboBox_cozinha->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), so the handler that normally fills user_cozinha
    // does not run and the member is refreshed by hand.
    user_cozinha = ui->comboBox_cozinha->currentData().toString();
    LimpaDetalhe(ui->tableWidget_detalhe);
}

// Writes the same user_cozinha as the combo of the entry tab, so it also sets the name that the
// next kitchen send checks and records. The grid is cleared because the reread list no longer has
// a clicked order behind it.
void Pedidos::on_comboBox_cozinha_2_activated(int index)
{
    user_cozinha = ui->comboBox_cozinha_2->itemData(index).toString();
    relerLista(Status::Cozinha);
    LimpaDetalhe(ui->tableWidget_preparo);
}

void Pedidos::on_pushButton_marcarcozinha_2_clicked()
{
    if (id_preparo == 0) {
        Utility::critical(this, tr("Erro de seleção!"), tr("Pedido não selecionado!"));
        return;
    }
    if (!marcarPronto(id_preparo))
        avisarMudanca(1, 0);
    relerLista(Status::Cozinha);
    // Cleared so that another press asks for a selection instead of repeating the step on an order
    // that has left the kitchen.
    id_preparo = 0;
    relerLista(Status::Pronto);
    LimpaDetalhe(ui->tableWidget_preparo);
}

// Redraws the ready list from the model already loaded; no query is run here.
void Pedidos::on_comboBox_entrega_activated(int index)
{
    user_entrega = ui->comboBox_entrega->itemData(index).toString();
    mostrapedidos(modalentrega, ui->tableView_entrega, tr("Entrega"), Status::Pronto);
}

// Sends out all selected rows at once, unlike the kitchen steps, which work on the one clicked
// order. The Saida entries are collected from modalentrega before anything is written or reread.
void Pedidos::on_pushButton_entrega_clicked()
{
    if (user_entrega.isEmpty()) {
        Utility::information(this, tr("Erro!"), tr("Retirada não selecionado!"));
        return;
    }
    const QList<int> linhas = linhasSelecionadas(ui->tableView_entrega);
    if (linhas.isEmpty()) {
        Utility::information(this, tr("Erro de seleção!"), tr("Favor selecionar um pedido para entrega!"));
        return;
    }
    // Taken once, so every order of the batch leaves with the same time.
    const QString horario = Clock::now().toString(QStringLiteral("hh:mm"));
    // Depends on the fill order of the combo: entry 1 has to stay the counter pickup. Orders
    // leaving under it get a delivery fee of zero, which replaces the stored one.
    const bool balcao = ui->comboBox_entrega->currentIndex() == 1;
    QList<Saida> saidas;
    for (int row : linhas) {
        // An order without a delivery address is not sent out from here.
        if (modalentrega->index(row, kColEndereco).data().toInt() == 0)
            continue;
        Saida saida;
        saida.id = modalentrega->index(row, 0).data().toInt();
        saida.entregador = user_entrega;
        saida.entrega = balcao ? Money() : Money::fromVariant(modalentrega->index(row, kColEntrega).data());
        saida.horario = horario;
        saidas << saida;
    }
    // Compared with saidas, not with the selected rows, so orders skipped for lack of an address
    // do not count as changed elsewhere.
    avisarMudanca(saidas.size(), sairParaEntrega(saidas));
    relerLista(Status::Entrada);
    relerLista(Status::Cozinha);
    relerLista(Status::Pronto);
    ui->comboBox_entrega->setCurrentIndex(0);
    // Read back by hand, as a change of index from code does not trigger
    // on_comboBox_entrega_activated.
    user_entrega = ui->comboBox_entrega->currentData().toString();
    LimpaDetalhe(ui->tableWidget_entrega);
    modalentregadetalhe->clear();
    relerLista(Status::SaiuEntrega);
}

void Pedidos::on_pushButton_finalizar_clicked()
{
    const QList<int> linhas = linhasSelecionadas(ui->tableView_final);
    if (linhas.isEmpty()) {
        Utility::information(this, tr("Erro de seleção!"), tr("Favor selecionar um pedido para entrega!"));
        return;
    }
    QList<int> ids;
    // The ids are copied out now because modalfinal is cleared and read again further down.
    for (int row : linhas)
        ids << modalfinal->index(row, 0).data().toInt();
    avisarMudanca(ids.size(), finalizarPedidos(ids));
    relerLista(Status::Entrada);
    relerLista(Status::Cozinha);
    relerLista(Status::Pronto);
    ui->comboBox_entrega->setCurrentIndex(0);
    user_entrega = ui->comboBox_entrega->currentData().toString();
    LimpaDetalhe(ui->tableWidget_final);
    modalfinal->clear();
    relerLista(Status::SaiuEntrega);
    relerLista(Status::Finalizado);
}

void Pedidos::on_comboBox_pagamento_activated(int)
{
    relerLista(Status::Finalizado);
}

// The two combos are reset before the reread, since relerLista takes the payment filter from
// comboBox_pagamento. Setting them from code does not fire their activated() handlers, so the
// finished list is read once.
void Pedidos::on_comboBox_final_activated(int)
{
    ui->comboBox_finalentrada->setCurrentIndex(0);
    ui->comboBox_pagamento->setCurrentIndex(0);
    relerLista(Status::Finalizado);
    // takeItem() hands ownership to the caller, so each item is deleted here; for an empty cell it
    // returns null, which delete accepts. The rows themselves stay, only without content.
    for (int r = 0; r < ui->tableWidget_final->rowCount(); ++r)
        for (int c = 0; c < ui->tableWidget_final->columnCount(); ++c)
            delete ui->tableWidget_final->takeItem(r, c);
    for (int c = 0; c < ui->tableWidget_final->columnCount(); ++c)
        delete ui->tableWidget_final->takeHorizontalHeaderItem(c);
}

void Pedidos::on_pushButton_cancela_clicked()
{
    // The authorising supervisor is the one recorded on the order.
    Utility::Autorizador quem{user_id, user_logado, QString()};
    // quem starts as the logged-in user and is passed by pointer, so its id and login are read
    // only after the authorisation has succeeded.
    if (!Utility::supervisorAutoriza(Role::Admin | Role::Gerente, conn, this, tr("Cancelamento de pedido"),
                                     tr("Senha Incorreta"), &quem))
        return;
    const int idSupervisor = quem.id;
    const QString supervisor = quem.login;
    if (!Utility::confirm_btn(tr("Cancelar Pedidos"), tr("Cancelar Pedidos.\nConfirma?"), this))
        return;
    // The order cancelled is the one selected in the finished list.
    const QList<int> linhas = linhasSelecionadas(ui->tableView_acerto);
    // Only the first selected row is cancelled, even when several are marked. With no selection
    // the id is 0 and the message below ends the step.
    const int id = linhas.isEmpty() ? 0 : modalacerto->index(linhas.first(), 0).data().toInt();
    if (id == 0) {
        Utility::information(this, tr("Cancelar Pedidos"), tr("Favor selecionar um pedido para cancelar!"));
        return;
    }
    if (!cancelarPedido(id, idSupervisor, supervisor)) {
        // When the fiscal side stopped the cancellation it has already spoken to the operator; a
        // second, vaguer message is left out.
        if (!cancelamentoAvisado)
            Utility::information(this, tr("Cancelar Pedidos"), tr("Erro no Cancelamento de pedidos!"));
    } else {
        // The audit entry is written only after cancelarPedido has returned true, with the
        // supervisor who authorised it and not the logged-in user.
        QueryUtility::gravaAuditoria(tr("Pedido %1 cancelado por %2").arg(id).arg(supervisor), false);
        for (int status : {int(Status::Entrada), int(Status::Cozinha), int(Status::Pronto), int(Status::SaiuEntrega),
                           int(Status::Finalizado), int(Status::Cancelado)})
            relerLista(status);
    }
    // Cleared after a failed attempt as well; the early returns above leave it as it was.
    id_final = 0;
}

// ---------------------------------------------------------------- stage printers and tickets

void Pedidos::rotearImpressora(QComboBox *combo, int codigo, QString *impressora)
{
    // The printer id is held as text in the combo; text that is not a number becomes 0.
    const int id = combo->currentData().toString().toInt();
    if (QueryUtility::GravarImpressora(conn, codigo, id, hostname) == 0)
        Utility::critical(this, tr("Impressora"), tr("Erro na gravação de dados!"));
    // Reads the route back instead of trusting the combo, so the member holds what is stored for
    // this button code and host. This also happens after a failed save, and the member is then set
    // to the route still in force.
    const QueryUtility::RotaLida rota = QueryUtility::RotaImpressora(codigo, hostname);
    *impressora = rota.impressora;
    if (!rota.lida)
        Utility::critical(this, tr("Impressora"),
                          Utility::impressorasNaoLidas(tr("os pedidos desta etapa não serão impressos.")));
}

void Pedidos::on_comboBox_imprimir_entrada_activated(int)
{
    rotearImpressora(ui->comboBox_imprimir_entrada, BotaoPrt::PedidosEntrada, &printer_entrada);
}

void Pedidos::on_comboBox_imprimir_preparo_activated(int)
{
    rotearImpressora(ui->comboBox_imprimir_preparo, BotaoPrt::PedidosPreparo, &printer_preparo);
}

void Pedidos::on_comboBox_imprimir_entrega_activated(int)
{
    rotearImpressora(ui->comboBox_imprimir_entrega, BotaoPrt::PedidosEntrega, &printer_entrega);
}

void Pedidos::on_comboBox_imprimir_final_activated(int)
{
    // printer_final is also the printer that cancelarPedido hands to the fiscal cancellation.
    rotearImpressora(ui->comboBox_imprimir_final, BotaoPrt::PedidosFinal, &printer_final);
}

// Reads the shop lines of the ticket header; MontaCabecalhoHtml uses row 0 only, in the order of
// these four columns. A failed read is logged and the header then prints those lines blank.
void Pedidos::lerloja(QSqlQueryModel *mdl, QSqlQuery *qry)
{
    qry->prepare(QStringLiteral("select nome, endereco, numero, fone from loja"));
    if (!QueryUtility::exec(*qry))
        qWarning() << "pedidos_quadro: leitura falhou" << qry->lastError().text();
    mdl->setQuery(*qry);
}

// Left joins keep the order's row when it has no address or client, so discount, total and payment
// still print. MontaCabecalhoHtml addresses the columns by position: 0 to 2 client, 3 to 8
// address, 9 discount, 10 delivery fee, 11 total, 12 payment, 13 change. Moving one here means
// changing it there.
void Pedidos::lercliente(int pedido, QSqlQueryModel *mdl, QSqlQuery *qry)
{
    qry->prepare(QStringLiteral(
        "select cliente.nome, cliente.fone, cliente.celular, endereco.rua, endereco.numero, endereco.bloco,"
        " endereco.apto, endereco.bairro, endereco.cidade, pedido.desconto, pedido.entrega, pedido.total,"
        " pedido.pagamento, pedido.troco from pedido left join endereco on endereco.id_endereco=pedido.id_endereco"
        " left join cliente on cliente.id_cliente=endereco.id_cliente where pedido.id_pedido=:id"));
    qry->bindValue(QStringLiteral(":id"), pedido);
    if (!QueryUtility::exec(*qry))
        qWarning() << "pedidos_quadro: leitura falhou" << qry->lastError().text();
    mdl->setQuery(*qry);
    qDebug() << "query pedido" << pedido << qry->lastError().text() << mdl->rowCount();
}

// Shorter read for MostraCliente. The inner joins give no row for an order without an address, and
// the column positions differ from lercliente: 5 is the district here and the block there.
void Pedidos::lercliente2(int idpedido, QSqlQueryModel *mdl)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral(
        "select cliente.nome, cliente.fone, cliente.celular, endereco.rua, endereco.numero, endereco.bairro,"
        " endereco.cidade from pedido inner join endereco on endereco.id_endereco=pedido.id_endereco"
        " inner join cliente on cliente.id_cliente=endereco.id_cliente where pedido.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idpedido);
    if (!QueryUtility::exec(query))
        qDebug() << "lercliente2" << query.lastError().text();
    mdl->setQuery(query);
}

// Builds the upper half of the ticket from row 0 of both models. Optional fields get a row only
// when they have text, so a pickup order prints without address lines. Free text is escaped before
// it reaches the row helper, which inserts its cells as they are.
QString Pedidos::MontaCabecalhoHtml(int, const QString &operador, QSqlQueryModel *loja, QSqlQueryModel *mdl)
{
    const auto daLoja = [loja](int col) { return escapado(loja->index(0, col).data()); };
    const auto doPedido = [mdl](int col) { return mdl->index(0, col).data(); };
    const auto texto = [&doPedido](int col) { return escapado(doPedido(col)); };
    const auto linha = [](const QString &primeira, const QString &segunda = QString(), bool duas = false) {
        QString celulas = Utility::InsertTag(QStringLiteral("td"), primeira, QString(), QString());
        if (duas)
            celulas += Utility::InsertTag(QStringLiteral("td"), segunda, QString(), QString());
        return Utility::InsertTag(QStringLiteral("tr"), celulas, QString(), QString());
    };

    QString html = Utility::OpenTag(QStringLiteral("html"), QString(), QString(), QString());
    html += Utility::OpenTag(QStringLiteral("body"), QString(), QString(), QString());
    html += Utility::OpenTag(QStringLiteral("table"), QString(), QStringLiteral("border"), QStringLiteral("0"));
    html += linha(daLoja(0));
    html += linha(QStringLiteral("%1, %2").arg(daLoja(1), daLoja(2)));
    html += linha(daLoja(3));
    html += linha(tr("Operador"), operador.toHtmlEscaped(), true);
    html += linha(QString());
    if (!texto(0).isEmpty())
        html += linha(tr("Nome"), texto(0), true);
    if (!texto(1).isEmpty())
        html += linha(tr("Fone"), texto(1), true);
    if (!texto(2).isEmpty())
        html += linha(tr("Celular"), texto(2), true);
    if (!texto(3).isEmpty() || !texto(4).isEmpty())
        html += linha(tr("Rua"), QStringLiteral("%1 %2").arg(texto(3), texto(4)), true);
    // The building row hangs on the flat number in column 6; a block without a flat is not
    // printed.
    if (!texto(6).isEmpty())
        html += linha(tr("Edifício"), QStringLiteral("%1 apto:%2").arg(texto(5), texto(6)), true);
    if (!texto(9).isEmpty())
        html += linha(tr("Desconto R$"), DbNumber::text(doPedido(9)), true);
    // The stored total excludes the delivery fee and the discount, so both are applied here: a fee
    // of 5.00, a total of 40.00 and a discount of 3.00 print as 42.00. Money is used instead of
    // floating point for the sum.
    const Money total = Money::fromVariant(doPedido(10)) + Money::fromVariant(doPedido(11))
                        - Money::fromVariant(doPedido(9));
    html += linha(tr("Total R$"), total.toPlain(), true);
    const int pagamento = doPedido(12).toInt();
    // indice_pag and modos_pag are parallel arrays, matched by slot. "erro" stays on the ticket
    // when the order's payment code is in none of the slots.
    QString modo = tr("erro");
    for (int slot = 0; slot < kMaxModosPag; ++slot) {
        if (indice_pag[slot] == pagamento) {
            modo = modos_pag[slot];
            break;
        }
    }
    html += linha(tr("Pagamento"), modo.toHtmlEscaped(), true);
    if (!texto(13).isEmpty())
        html += linha(tr("Troco para:"), DbNumber::text(doPedido(13)), true);
    html += linha(QString());
    html += Utility::CloseTag(QStringLiteral("table"));
    html += Utility::CloseTag(QStringLiteral("body"));
    html += Utility::CloseTag(QStringLiteral("html"));
    return html;
}

// Builds the lower half from the grid on screen, not from the database, so the grid must still
// show the order whose number is passed. The ID column of the grid is left out.
QString Pedidos::MontaTabelaHtml(int pedido, QTableWidget *Widget)
{
    const auto quebras = [](const QString &texto) {
        // Escaping comes first; the other way round the inserted line breaks would be escaped and
        // printed as text.
        return texto.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    };
    const auto linha = [](const QStringList &celulas) {
        QString tds;
        for (const QString &c : celulas)
            tds += Utility::InsertTag(QStringLiteral("td"), c, QString(), QString());
        return Utility::InsertTag(QStringLiteral("tr"), tds, QString(), QString());
    };
    QString html = Utility::OpenTag(QStringLiteral("html"), QString(), QString(), QString());
    html += Utility::OpenTag(QStringLiteral("body"), QString(), QString(), QString());
    html += tr("Pedido: %1").arg(pedido);
    html += Utility::OpenTag(QStringLiteral("table"), QString(), QStringLiteral("border"), QStringLiteral("0"));
    html += linha({tr("QTD"), tr("DESCR"), tr("TIPO"), tr("TAMANHO")});
    for (int r = 0; r < Widget->rowCount(); ++r) {
        const QString quantidade = celula(Widget, r, 0).toHtmlEscaped();
        // MontaDetalhe writes a quantity only on the first line of an item, so a filled cell marks
        // a new item and gets an empty row above it. Quantities "1", "", "2" give one spacer,
        // before the third line; the first row gets none.
        if (!quantidade.isEmpty() && r > 0)
            html += Utility::InsertTag(QStringLiteral("tr"), QString(), QString(), QString());
        html += linha({quantidade, quebras(celula(Widget, r, 2)), quebras(celula(Widget, r, 3)),
                       celula(Widget, r, 4).toHtmlEscaped()});
    }
    html += Utility::CloseTag(QStringLiteral("table"));
    html += Utility::CloseTag(QStringLiteral("body"));
    html += Utility::CloseTag(QStringLiteral("html"));
    return html;
}

// Joins header and lines into one print. The four buttons below differ only in the order id and
// grid they pass, and the two must belong to the same order, as the header comes from the id and
// the lines from the grid.
void Pedidos::imprimirEtapa(int pedido, QTableWidget *tabela)
{
    QSqlQueryModel cliente;
    QSqlQueryModel loja;
    QSqlQuery qcliente(shopDb());
    QSqlQuery qloja(shopDb());
    lercliente(pedido, &cliente, &qcliente);
    lerloja(&loja, &qloja);
    Utility::Impressao(MontaCabecalhoHtml(pedido, user_logado, &loja, &cliente) + MontaTabelaHtml(pedido, tabela),
                       QString(), true, this);
}

void Pedidos::on_pushButton_imprimirentrada_clicked()
{
    imprimirEtapa(id_pedido, ui->tableWidget_detalhe);
}

void Pedidos::on_pushButton_imprimirpreparo_clicked()
{
    imprimirEtapa(id_preparo, ui->tableWidget_preparo);
}

void Pedidos::on_pushButton_imprimirentrega_clicked()
{
    imprimirEtapa(id_entrega, ui->tableWidget_entrega);
}

void Pedidos::on_pushButton_imprimirfinal_clicked()
{
    imprimirEtapa(id_final, ui->tableWidget_final);
}
