/*
 * The dialog polls the orders with status Pronto, shows the lines of the chosen one and moves it
 * on to its next status. The timer and the handlers share finalizar_pedido, the chosen order or 0,
 * and id_endereco, which decides the next status. MostrarDetalhe fills both, and finishing an
 * order resets the choice to 0.
 */
#include "orders/finalizarpedido.h"
#include "ui_finalizarpedido.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnectionwatch.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/connectionindicator.h"

#include <QDebug>
#include <QSqlQueryModel>

namespace {
constexpr int kPollMs = 5000;
}

FinalizarPedido::FinalizarPedido(QWidget *parent) : QDialog(parent), ui(new Ui::FinalizarPedido)
{
    ui->setupUi(this);
    ConnectionIndicator::attach(this);
    FilaProntos = new QSqlQueryModel(this);
    Detalhe = new QSqlQueryModel(this);
    ui->tableView_lista->setModel(FilaProntos);
    ui->tableView_lista->setItemDelegateForColumn(1, new DateFormatDelegate(this));
    connect(&spooler, &QTimer::timeout, this, &FinalizarPedido::SearchData);
    spooler.start(kPollMs);
}

FinalizarPedido::~FinalizarPedido()
{
    delete ui;
}

void FinalizarPedido::SearchData()
{
    // While the database cannot be reached the tick reads nothing; the list
    // keeps what it shows.
    if (!ShopConnectionWatch::reachable())
        return;
    AtualizarTabela();
}

// With nothing chosen, an order that is alone in the list is chosen by itself; with two or more
// the operator picks by double click. Otherwise the row is looked up again by order number, since
// its position may have changed. If the order has left the list, no row is selected but the choice
// and its lines stay.
void FinalizarPedido::AtualizarTabela()
{
    if (!QueryUtility::LerFilaPedidos(Status::Pronto, FilaProntos))
        qWarning() << "finalizarpedido: LerFilaPedidos falhou";
    const QStringList headers{QStringLiteral("Pedido"), QStringLiteral("Limite"), QStringLiteral("Origem"),
                              QStringLiteral("endereco")};
    for (int c = 0; c < headers.size(); ++c)
        FilaProntos->setHeaderData(c, Qt::Horizontal, headers.at(c));
    if (finalizar_pedido == 0) {
        if (FilaProntos->rowCount() == 1)
            MostrarDetalhe(0);
        return;
    }
    ui->tableView_lista->clearSelection();
    for (int r = 0; r < FilaProntos->rowCount(); ++r) {
        if (FilaProntos->index(r, 0).data().toInt() == finalizar_pedido)
            ui->tableView_lista->selectRow(r);
    }
}

void FinalizarPedido::MostrarDetalhe(int row)
{
    finalizar_pedido = FilaProntos->index(row, 0).data().toInt();
    id_endereco = FilaProntos->index(row, 3).data().toInt();
    ui->label_idpedido->setText(QString::number(finalizar_pedido));
    ui->tableView_lista->selectRow(row);
    const bool lido = QueryUtility::LerDetalhes(finalizar_pedido, Detalhe);
    AtualizarDetalhe();
    // Once per order chosen, also when the tick chose it.
    if (!lido)
        Utility::critical(this, QStringLiteral("Finalizar Pedido"), QStringLiteral("Erro na leitura dos itens do pedido!"));
}

void FinalizarPedido::AtualizarDetalhe()
{
    const QStringList headers{QStringLiteral("Qtde"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
                              QStringLiteral("Tamanho"), QStringLiteral("Obs.")};
    // The titles go to columns 3 to 7: c = 0 names column 3 and "Obs." names column 7. The loop
    // below hides 0 to 2 and 8 to 11, so just the titled columns remain.
    for (int c = 0; c < headers.size(); ++c)
        Detalhe->setHeaderData(c + 3, Qt::Horizontal, headers.at(c));
    ui->tableView_detalhe->setModel(Detalhe);
    for (int c : {0, 1, 2, 8, 9, 10, 11})
        ui->tableView_detalhe->hideColumn(c);
}

void FinalizarPedido::on_tableView_lista_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        MostrarDetalhe(index.row());
}

void FinalizarPedido::on_pushButton_finalizar_clicked()
{
    if (finalizar_pedido == 0) {
        Utility::information(this, QStringLiteral("Finalizar Pedido"),
                             QStringLiteral("Favor selecionar um pedido para finalizar!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Pedido Finalizado"), QStringLiteral("Confirma Finalizar Pedido?"),
                              this))
        return;
    // Kept apart because finalizar_pedido is back to 0 by the time the last message names the
    // order.
    const int pedido = finalizar_pedido;
    const int novo = id_endereco != 0 ? Status::SaiuEntrega : Status::Finalizado;
    // Only from "ready": an order cancelled or dispatched elsewhere since the
    // list was read keeps its status.
    const int n = QueryUtility::AtualizarStatusPedidoSe(pedido, Status::Pronto, novo);

    Detalhe->clear();
    AtualizarDetalhe();
    // This runs while finalizar_pedido still holds the old number. Were it reset first,
    // AtualizarTabela could choose the one order left in the list, and the two lines below would
    // wipe that choice again. A later tick makes that choice instead.
    AtualizarTabela();
    finalizar_pedido = 0;
    ui->label_idpedido->setText(QStringLiteral("--"));
    // A negative n is a failed write; 0 means that no row still had the status Pronto.
    if (n < 0)
        Utility::critical(this, QStringLiteral("Finalizar Pedido"), QStringLiteral("Erro na gravação de dados!"));
    else if (n == 0)
        Utility::information(this, QStringLiteral("Finalizar Pedido"),
                             QStringLiteral("O pedido %1 não está mais pronto:\n"
                                            "foi alterado em outra estação.")
                                 .arg(pedido));
}

void FinalizarPedido::on_pushButton_cancelar_clicked()
{
    close();
}
