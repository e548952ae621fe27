// Order tickets of the orders selected in one of the screen's lists, queued
// for the printer chosen for that list on this workstation, and the
// "Imprimir" button of the open accounts that uses it.
#include "ui_venda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"
#include "sales/venda.h"

#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QTableView>

namespace {
// The order's status as stored: the lists that print hold other values in
// their second column (a total, a time), so the status is looked up by id.
int statusPedido(int idPedido)
{
    QSqlQueryModel pedido;
    if (!QueryUtility::LerPedidobyNum(idPedido, &pedido) || pedido.rowCount() == 0)
        return 0;
    return pedido.data(pedido.index(0, 1)).toInt();
}
} // namespace

void Venda::ImprimirPedido(QString impressora, QSqlQueryModel *model, QTableView *tabela, int modo)
{
    const QString titulo = QStringLiteral("Imprimir Pedido");
    if (impressora.isEmpty() || !model || !tabela)
        return;
    const QItemSelectionModel *selecao = tabela->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.isEmpty()) {
        Utility::information(this, titulo, QStringLiteral("Favor Selecionar Pedido!"));
        return;
    }
    const std::optional<int> lida = QueryUtility::LeImpressoraV2(impressora);
    if (!lida) {
        Utility::critical(this, titulo, Utility::textoImpressoraNaoLida(QStringLiteral("o pedido")));
        return;
    }
    const int idImpressora = *lida;
    const int tipo = modo == 0 ? JobKind::Pedido : JobKind::PedidoCozinha;

    // Neighbouring cells of one order give one ticket.
    int ultimo = 0;
    bool agendados = false;
    bool falhou = false;
    for (const QModelIndex &celula : celulas) {
        const int idPedido = model->data(model->index(celula.row(), 0)).toInt();
        if (idPedido == ultimo)
            continue;
        if (statusPedido(idPedido) == Status::Agendamento) {
            agendados = true;
            continue;
        }
        ultimo = idPedido;
        // A printer that is not registered here stores nothing.
        if (idImpressora != 0 && !QueryUtility::GravaFilaImpressao(conn, idImpressora, idPedido, QString(), tipo, 0, 0))
            falhou = true;
        Utility::spoolerPedido(impressora);
    }
    if (falhou)
        Utility::critical(this, titulo, QStringLiteral("Erro na gravação de dados!"));
    if (agendados)
        Utility::information(this, titulo,
                             QStringLiteral("Pedidos Agendados não podem ser impressos antes do horário de preparo!"));
}

void Venda::on_Imprimir_clicked()
{
    ImprimirPedido(printer_aberto, PedidosAbertos, ui->tableView_pedabertos, 0);
}
