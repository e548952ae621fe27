// The tab "Delivery/Retirada": the orders that leave the shop (telephone
// orders with an address, counter pick-ups and the online channels' orders)
// in a time window, with their filters and totals, the lines of the order
// clicked, the order dialog on a double-click and the cashier's settlement
// of the selected orders. The tab only reads; the dispatch, the order dialog
// and the settlement write.
#include "ui_venda.h"

#include "app/clock.h"
#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "sales/venda.h"
#include "widgets/calendario.h"
#include "widgets/delegates/colordelegate.h"
#include "widgets/delegates/embalagemcolumdelegate.h"
#include "widgets/delegates/formathourcolumn.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"
#include "widgets/delegates/statusformatdelegate.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
// Columns of the order list (QueryUtility::LerPedidos) this tab reads.
// ColCupom says when the order's fiscal coupon is not settled yet (pending,
// the device busy, or a session the operator must check).
enum ListaColuna { ColPedido = 0, ColStatus = 1, ColIdCaixa = 16, ColCorrelation = 20, ColCupom = 32 };

// Where the list stops: LerPedidos lists the 500 newest orders.
constexpr int kLimiteLista = 500;

const QString kFormatoBotao = QStringLiteral("dd/MM/yyyy");
// The text promises an unchanged list, so the search has to return on a failed reading before it
// touches totals, labels or the chosen order.
const QString kErroLeituraPedidos = QStringLiteral("Erro na leitura dos pedidos! A lista não foi atualizada.");

// Pads with spaces on the left to ten characters, so that the totals line up: an amount of five
// characters gets five spaces in front. A longer amount is not cut.
QString alinhado(Money valor)
{
    return QStringLiteral("%1").arg(valor.toPlain(), 10);
}
} // namespace

// The one place where the order list is refreshed: the filters, the date buttons, the order dialog
// and the settlement all end here. With a text typed in, the four filters go back to their first
// entry; setting the index in code does not emit activated, so this starts no second search.
void Venda::on_pushButton_buscapedido_clicked()
{
    // A text search looks at every order of the window.
    if (!ui->lineEdit_buscapedido->text().isEmpty())
        for (QComboBox *combo : {ui->comboBox_filtrostatus, ui->comboBox_filtroentregador, ui->comboBox_pagamento,
                                 ui->comboBox_caixa})
            combo->setCurrentIndex(0);
    ui->label_intervalo->setText(QStringLiteral("%1 até %2")
                                     .arg(deliv_inicio.toString(QStringLiteral("dd/MM/yy")),
                                          deliv_final.toString(QStringLiteral("dd/MM/yy"))));

    // The filters are read once into locals because the list and the database totals further down
    // must use exactly the same conditions; a difference between the two would show totals that do
    // not belong to the list.
    const int status = ui->comboBox_filtrostatus->currentData().toInt();
    const QString entregador = ui->comboBox_filtroentregador->currentData().toString();
    const int pagto = ui->comboBox_pagamento->currentData().toInt();
    const QString caixa = ui->comboBox_caixa->currentData().toString();
    const QString procura = ui->lineEdit_buscapedido->text();
    const qint64 de = deliv_inicio.toSecsSinceEpoch();
    const qint64 ate = deliv_final.toSecsSinceEpoch();
    if (!QueryUtility::LerPedidos(status, QString(), caixa, entregador, procura, pagto, de, ate, modal_diario, true)) {
        // The list and its totals stay those of the last reading.
        Utility::critical(this, QStringLiteral("Delivery"), kErroLeituraPedidos);
        return;
    }

    rotular(modal_diario, {{0, "Pedido"}, {1, "Status"}, {2, "Entrada"}, {3, "Caixa"}, {4, "Entregador"},
                           {5, "Valor\n(R$)"}, {6, "Entrega\n(R$)"}, {7, "Horário de\nEntrega"},
                           {8, "Horário do\nPedido"}, {9, "Limite para\nEntrega"}, {10, "Cliente"}, {11, "Bairro"},
                           {12, "Pagamento\ncom (R$)"}, {13, "Desconto\n(R$)"}, {14, "Pagamento"}, {15, "Embalagem"},
                           {25, "Voucher\n(R$)"}, {26, "Destino"}, {27, "iFood\n(R$)"}, {28, "Loja\n(R$)"},
                           {ColCupom, "Cupom\nFiscal"}});

    // Set up only when the view does not show this model yet, so later searches create no further
    // delegates. Columns without a delegate of their own are drawn by ColorDelegate.
    QTableView *view = ui->tableView_buscapedido;
    if (view->model() != modal_diario) {
        view->setModel(modal_diario);
        view->setWordWrap(true);
        view->setItemDelegate(new ColorDelegate(this, 8, 9));
        view->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
        view->setItemDelegateForColumn(1, new StatusFormatDelegate(this));
        view->setItemDelegateForColumn(8, new FormatHourColumn(this));
        view->setItemDelegateForColumn(9, new FormatHourColumn(this));
        view->setItemDelegateForColumn(14, new ModoPagtoDelegate(this));
        view->setItemDelegateForColumn(15, new EmbalagemColumDelegate(this));
    }
    // Goes through every column, showing as well as hiding, so the layout does not depend on what
    // was hidden before. Columns 11, 12, 16 to 24 and those from 29 on are hidden, except the
    // coupon in 32. The cashier in 16 and the correlation in 20 are still read through the model.
    for (int c = 0; c < modal_diario->columnCount(); ++c)
        view->setColumnHidden(c, c == 11 || c == 12 || (c >= 16 && c <= 24) || (c >= 29 && c != ColCupom));
    view->resizeColumnsToContents();

    // The totals are those of the whole filter: past the list's limit they
    // come from the database, not from the rows shown.
    AtualizaValores(modal_diario);
    // Exactly 500 rows may be the whole result or a cut one, and the list alone cannot tell, so
    // the database is asked in both cases.
    if (modal_diario->rowCount() >= kLimiteLista) {
        Money valor, entrega, desconto;
        if (QueryUtility::SomaPedidos(status, QString(), caixa, entregador, procura, pagto, de, ate, true, &valor,
                                      &entrega, &desconto)) {
            // The four totals change together, and only after the sums were read. Values of 1000
            // with 80 for delivery and 30 of discount give 1050 for the orders.
            total_valor = valor;
            total_entrega = entrega;
            total_desconto = desconto;
            total_pedidos = valor + entrega - desconto;
        } else {
            qWarning() << "Venda: totais do delivery só dos pedidos listados";
        }
    }
    // No order of the new list is chosen: the lines of the one clicked
    // before (cancelled, or filtered out) go with it.
    id_pedidodiario = 0;
    limparLinhasDelivery();

    // Written last, when the totals have their final source, either the listed rows or the
    // database.
    ui->label_totaldesconto->setText(total_desconto.toBr());
    ui->label_totalentrega->setText(alinhado(total_entrega));
    ui->label_totalvalor->setText(alinhado(total_valor));
    ui->label_totalpedidos->setText(alinhado(total_pedidos));
}

// The text must be cleared before the search: a text left in the field would make the search put
// the filter just chosen back to its first entry. The other three filter handlers keep the same
// order.
void Venda::on_comboBox_filtrostatus_activated(const QString &)
{
    ui->lineEdit_buscapedido->clear();
    on_pushButton_buscapedido_clicked();
}

void Venda::on_comboBox_filtroentregador_activated(const QString &)
{
    ui->lineEdit_buscapedido->clear();
    on_pushButton_buscapedido_clicked();
}

void Venda::on_comboBox_pagamento_activated(const QString &)
{
    ui->lineEdit_buscapedido->clear();
    on_pushButton_buscapedido_clicked();
}

void Venda::on_comboBox_caixa_activated(const QString &)
{
    ui->lineEdit_buscapedido->clear();
    on_pushButton_buscapedido_clicked();
}

void Venda::on_pushButton_hoje_clicked()
{
    const QDate hoje = Clock::today();
    deliv_inicio = QDateTime(hoje, QTime(0, 0, 0));
    // The window ends with the last second of tomorrow, so it spans two calendar days and orders
    // dated tomorrow fall inside it.
    deliv_final = QDateTime(hoje.addDays(1), QTime(23, 59, 59));
    ui->pushButton_inicio->setText(QStringLiteral("Início: ") + deliv_inicio.toString(kFormatoBotao));
    ui->pushButton_inicio_2->setText(QStringLiteral("Final: ") + deliv_final.toString(kFormatoBotao));
    ui->lineEdit_buscapedido->clear();
    on_pushButton_buscapedido_clicked();
}

void Venda::on_pushButton_inicio_clicked()
{
    {
        Calendario calendario;
        calendario.SetValues(deliv_inicio.toSecsSinceEpoch());
        calendario.setModal(true);
        calendario.exec();
        // The start is fixed at midnight and the end at 23:59:59, so choosing the same day for
        // both gives that whole day and not an empty window.
        deliv_inicio = QDateTime(calendario.LerQDate(), QTime(0, 0, 0));
    }
    // A start after the end is pulled back to the day of the end instead of moving the end. With
    // the end on the 10th and the 15th chosen, the window becomes the whole of the 10th; the
    // search still runs, and the button shows the corrected day.
    if (deliv_final < deliv_inicio) {
        deliv_inicio = QDateTime(deliv_final.date(), QTime(0, 0, 0));
        Utility::information(this, QStringLiteral("Data início"), QStringLiteral("Data de início maior que a final!"));
    }
    ui->pushButton_inicio->setText(QStringLiteral("Início: ") + deliv_inicio.toString(kFormatoBotao));
    on_pushButton_buscapedido_clicked();
}

void Venda::on_pushButton_inicio_2_clicked()
{
    {
        Calendario calendario;
        calendario.SetValues(deliv_final.toSecsSinceEpoch());
        calendario.setModal(true);
        calendario.exec();
        deliv_final = QDateTime(calendario.LerQDate(), QTime(23, 59, 59));
    }
    // The mirror of the start button: here the start stands and the end is moved to the last
    // second of the start's day. After this correction the search never gets a reversed window.
    if (deliv_final < deliv_inicio) {
        deliv_final = QDateTime(deliv_inicio.date(), QTime(23, 59, 59));
        Utility::information(this, QStringLiteral("Data final"), QStringLiteral("Data final menor que a inicial!"));
    }
    ui->pushButton_inicio_2->setText(QStringLiteral("Final: ") + deliv_final.toString(kFormatoBotao));
    on_pushButton_buscapedido_clicked();
}

// The lines of an order as the delivery list and the day book show them:
// a flavour of a main item whose group offers several is shown as its share.
QAbstractItemModel *Venda::linhasParaLista(QSqlQueryModel *detalhe)
{
    // Each call builds a new model. Its parent is the window, so it is freed at the latest with
    // it, but a caller that replaces its lines has to release the old model or they add up with
    // each order viewed.
    auto *linhas = new QStandardItemModel(this);
    linhas->setHorizontalHeaderLabels({QStringLiteral("Qtde"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
                                       QStringLiteral("Tamanho"), QStringLiteral("Obs."), QStringLiteral("Preço (R$)")});
    for (int r = 0; r < detalhe->rowCount(); ++r) {
        auto v = [detalhe, r](int c) { return detalhe->index(r, c).data(); };
        QString descricao = v(4).toString();
        // All three conditions must hold for the share to be shown. With 1 in column 1, 3 in
        // column 15 and 2 in column 8, the description gets "1/2 " in front; with 1 in column 8 it
        // stays as it is. Both arguments go into a single arg call, so a "%1" inside a description
        // is not replaced.
        if (v(1).toInt() == 1 && v(15).toInt() >= 2 && v(8).toString() != QLatin1String("1"))
            descricao = QStringLiteral("1/%1 %2").arg(v(8).toString(), descricao);
        // The price column shows the amount of the line, not the unit price: a quantity of 2 at
        // 15.00 gives 30.00. The quantity is a double, so fractions of a unit work too.
        const double qtde = v(3).toDouble();
        linhas->appendRow({new QStandardItem(DbNumber::text(v(3))), new QStandardItem(descricao),
                           new QStandardItem(v(5).toString()), new QStandardItem(v(6).toString()),
                           new QStandardItem(v(7).toString()),
                           new QStandardItem(Money::fromVariant(v(11)).times(qtde).toPlain())});
    }
    return linhas;
}

void Venda::limparLinhasDelivery()
{
    // The view lets go of the model before the model is scheduled for deletion. The pointer is
    // then set to null, so a second call, or the next click on an order, does not touch a model
    // that is already gone.
    ui->tableView_detalheDelivery->setModel(nullptr);
    if (linhasDelivery)
        linhasDelivery->deleteLater();
    linhasDelivery = nullptr;
}

void Venda::on_tableView_buscapedido_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The view shows modal_diario directly, without a proxy, so the clicked row is also the row in
    // the model. The order remembered here is later handed to the settlement, and the next
    // successful search sets it back to 0.
    id_pedidodiario = modal_diario->data(modal_diario->index(index.row(), ColPedido)).toInt();
    CorrelationID = modal_diario->data(modal_diario->index(index.row(), ColCorrelation)).toString();
    if (modal_diario->rowCount() == 0)
        return;
    if (!QueryUtility::LerDetalhes(id_pedidodiario, deliveryDetalhe))
        Utility::critical(this, QStringLiteral("Delivery"), QStringLiteral("Erro na leitura dos itens do pedido!"));

    QAbstractItemModel *linhas = linhasParaLista(deliveryDetalhe);
    // The new lines go into the view first and the previous model is released afterwards, so the
    // view is never left on a model about to be deleted. linhasDelivery then holds the model on
    // display, ready for the next exchange.
    ui->tableView_detalheDelivery->setModel(linhas);
    if (linhasDelivery)
        linhasDelivery->deleteLater();
    linhasDelivery = linhas;
}

void Venda::on_tableView_buscapedido_doubleClicked(const QModelIndex &index)
{
    const QItemSelectionModel *selecao = ui->tableView_buscapedido->selectionModel();
    if (!selecao || selecao->selectedIndexes().isEmpty()) {
        Utility::information(this, QStringLiteral("Pedidos para Entrega"), QStringLiteral("Selecione um pedido!"));
        return;
    }
    // abrePedido may be unset, and then the double-click does nothing. The list is read again only
    // when it answers true; otherwise the rows, the selection and the lines of the chosen order
    // stay as they are.
    if (abrePedido && abrePedido(conn, index, modal_diario, printer_pedidos, printer_pedidos2, telegrambot))
        on_pushButton_buscapedido_clicked();
}

void Venda::on_tableView_buscapedido_activated(const QModelIndex &)
{
}

void Venda::on_pushButton_acertopedido_clicked()
{
    const QString titulo = QStringLiteral("Seleção");
    // The role must match exactly: every role other than Role::Caixa is refused, whatever its
    // rank.
    if (user_tipo != Role::Caixa) {
        Utility::critical(this, titulo, QStringLiteral("Você não tem permissão!"));
        return;
    }
    if (modal_diario->rowCount() == 0) {
        Utility::critical(this, titulo, QStringLiteral("Nenhum pedido para selecionar"));
        return;
    }
    const QItemSelectionModel *selecao = ui->tableView_buscapedido->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.isEmpty()) {
        Utility::critical(this, titulo, QStringLiteral("Nenhum pedido Selecionado"));
        return;
    }

    // Each order once, however many of its cells are selected: only the
    // logged cashier's, and no scheduled one.
    QVariantList pedidos;
    // Holds the refused orders as well as the accepted ones. With three cells of one order
    // selected, the first decides and the other two are skipped.
    QList<int> vistos;
    bool deixados = false;
    for (const QModelIndex &celula : celulas) {
        auto v = [&](int c) { return modal_diario->data(modal_diario->index(celula.row(), c)); };
        const int id = v(ColPedido).toInt();
        if (vistos.contains(id))
            continue;
        vistos << id;
        // Both values come from the list as last read, not from a fresh look at the database. Of
        // three selected orders, one of them scheduled, two go on to the settlement and deixados
        // brings up one warning.
        if (v(ColIdCaixa).toInt() == user_id && v(ColStatus).toInt() != Status::Agendamento)
            pedidos << id;
        else
            deixados = true;
    }
    // Refused only when no order is left. A mixed selection gets the warning below and still goes
    // on with the orders that qualify.
    if (pedidos.isEmpty()) {
        Utility::critical(this, titulo,
                          QStringLiteral("Os pedidos selecionados não podem ser finalizados,\npois não tem caixa responsável."));
        return;
    }
    if (deixados)
        Utility::critical(this, titulo,
                          QStringLiteral("Alguns pedidos selecionados não podem ser finalizados,\npois não tem caixa responsável"));
    // The list of orders is a local variable passed by its address, so abreAcerto must be finished
    // with it when it returns. The window's bounds are passed by address too, and the search that
    // follows uses them as they then stand.
    if (abreAcerto)
        abreAcerto(conn, user_id, id_pedidodiario, &pedidos, &deliv_inicio, &deliv_final);
    on_pushButton_buscapedido_clicked();
}
