/*
 * Merges one open table into another: the order lines move to the destination order, the origin is
 * closed and replaced by a free one, the people are added and the total is recalculated, all
 * inside one transaction. The caller passes the table list and two selected rows first; both
 * transfer buttons then run the same routine with the roles swapped. The two line models shown on
 * screen also supply the ids of the lines to move, and a finished merge reloads them.
 */
#include "checkout/juntarmesas.h"
#include "ui_juntarmesas.h"

#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "checkout/gravacaoincerta.h"
#include "printing/orderlines.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

JuntarMesas::JuntarMesas(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::JuntarMesas)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    esquerda = new QSqlQueryModel(this);
    direita = new QSqlQueryModel(this);
}

JuntarMesas::~JuntarMesas()
{
    delete ui;
}

void JuntarMesas::SetValues(Login *conexao, const QModelIndexList &selecao, QSqlQueryModel *mesas)
{
    conn = conexao;
    mesasabertas = mesas;
    if (selecao.size() < 2 || !mesas)
        return;
    // On a fresh dialog both row numbers are -1 until two rows are given, and the merge returns at
    // once on a negative one. Rows after the second are ignored.
    ind_esquerda = selecao.at(0).row();
    ind_direita = selecao.at(1).row();
    mostrar();
}

void JuntarMesas::mostrar()
{
    // In the table list, column 4 is the order id and column 1 the table number. Both reads run
    // before either result is judged, so one failure does not keep the other side from being
    // displayed.
    const bool lidoEsquerda = QueryUtility::LerDetalhes(mesasabertas->index(ind_esquerda, 4).data().toInt(), esquerda);
    const bool lidoDireita = QueryUtility::LerDetalhes(mesasabertas->index(ind_direita, 4).data().toInt(), direita);
    MostrarTabela(esquerda, ui->tableView_esquerda);
    MostrarTabela(direita, ui->tableView_direita);
    ui->label_mesaesquerda->setText(QStringLiteral("Mesa %1").arg(mesasabertas->index(ind_esquerda, 1).data().toInt()));
    ui->label_mesadireita->setText(QStringLiteral("Mesa %1").arg(mesasabertas->index(ind_direita, 1).data().toInt()));
    if (!lidoEsquerda || !lidoDireita)
        Utility::critical(this, QStringLiteral("Juntar Mesas"), QStringLiteral("Erro na leitura dos itens das mesas!"));
}

void JuntarMesas::MostrarTabela(QSqlQueryModel *model, QTableView *view)
{
    // A query model accepts header texts for columns it already has, so the lines must be read
    // before this is called.
    model->setHeaderData(3, Qt::Horizontal, QStringLiteral("Qtde"));
    model->setHeaderData(4, Qt::Horizontal, QStringLiteral("Item"));
    model->setHeaderData(7, Qt::Horizontal, QStringLiteral("Obs"));
    view->setModel(model);
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, c != 3 && c != 4 && c != 7);
    view->resizeColumnsToContents();
}

bool JuntarMesas::TransfereItens(Login *, int pedidoDestino, QSqlQueryModel *itens)
{
    // An origin without lines counts as a failed transfer, so the caller commits nothing.
    if (itens->rowCount() == 0)
        return false;
    for (int row = 0; row < itens->rowCount(); ++row) {
        QSqlQuery query;
        query.prepare(QStringLiteral("update pedido_detalhe set id_pedido=:pedido where id_pedidodetalhe=:id"));
        query.bindValue(QStringLiteral(":pedido"), pedidoDestino);
        // Column 10 is the line id; it is hidden in the view but still readable from the model.
        query.bindValue(QStringLiteral(":id"), itens->index(row, 10).data().toInt());
        if (!QueryUtility::exec(query)) {
            qDebug() << "JuntarMesas::TransfereItens" << query.lastError().text();
            // Lines moved before the failing one are undone by the caller's transaction, which is
            // then not committed.
            return false;
        }
    }
    return true;
}

bool JuntarMesas::AtualizaMesas(Login *conexao, int origem, int destino, QSqlQueryModel *mesas)
{
    qDebug() << "FechaMesa ind " << origem << destino;
    const int idOrigem = mesas->index(origem, 0).data().toInt();
    if (!QueryUtility::FechaMesa(conexao, idOrigem))
        return false;
    // Closing ends the occupation; a new row with the same table number makes the table available
    // again.
    if (!QueryUtility::criarMesa(conexao, mesas->index(origem, 1).data().toInt()))
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral("update mesa set num_pessoas=:pessoas where id_mesa=:id"));
    // Both counts come from the list as it was loaded: 3 people joining 2 are stored as 5 on the
    // destination.
    query.bindValue(QStringLiteral(":pessoas"), mesas->index(origem, 3).data().toInt() + mesas->index(destino, 3).data().toInt());
    query.bindValue(QStringLiteral(":id"), mesas->index(destino, 0).data().toInt());
    if (!QueryUtility::exec(query))
        return false;
    // The emptied order of the closed table is settled at zero, so that no
    // list counts its old total twice.
    QSqlQuery origemPedido;
    origemPedido.prepare(QStringLiteral("update pedido set total=0, desconto=0, status=16 where id_pedido=:id"));
    origemPedido.bindValue(QStringLiteral(":id"), mesas->index(origem, 4).data().toInt());
    return QueryUtility::exec(origemPedido);
}

bool JuntarMesas::AtualizaTotal(int pedido, Money total)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set total=:total where id_pedido=:id"));
    query.bindValue(QStringLiteral(":total"), total.toSql());
    query.bindValue(QStringLiteral(":id"), pedido);
    return QueryUtility::exec(query);
}

void JuntarMesas::juntar(int origem, int destino, QSqlQueryModel *itensOrigem)
{
    if (origem < 0 || destino < 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Juntar Mesas"), QStringLiteral("Confirma juntar mesas?"), this))
        return;
    const int pedidoDestino = mesasabertas->index(destino, 4).data().toInt();
    bool ok = false;
    bool incerto = false;
    {
        // Marked: a commit whose answer is lost is asked about before the
        // tables are said merged or not.
        Transaction transaction(shopDb());
        if (TransfereItens(conn, pedidoDestino, itensOrigem) && AtualizaMesas(conn, origem, destino, mesasabertas)) {
            // The merged total comes from the lines read back: without them
            // nothing is kept.
            QSqlQueryModel linhas;
            // This read runs inside the transaction, so it already sees the moved lines. The chain
            // stops at the first failure, and the mark has to be set before the commit it
            // identifies.
            ok = QueryUtility::LerDetalhes(pedidoDestino, &linhas)
                && AtualizaTotal(pedidoDestino, Utility::CalculaTotalPedido(&linhas))
                && transaction.mark(pedidoDestino) && transaction.commit();
        }
        // The outcome has to be read while the transaction object still exists.
        incerto = GravacaoIncerta::incerta(ok, transaction);
    }
    if (incerto) {
        // They may be merged: this dialog does not merge them a second time.
        ui->pushButton_transf_ed->setEnabled(false);
        ui->pushButton_transf_de->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Juntar Mesas"), QStringLiteral("as mesas foram juntadas"),
                                QStringLiteral("as mesas na lista de mesas antes de juntá-las"));
        return;
    }
    // Nothing was kept on this path, so the buttons stay enabled and the merge can be tried again.
    if (!ok)
        return;
    // The origin is closed now: merging again either way would move lines
    // into a closed occupation.
    ui->pushButton_transf_ed->setEnabled(false);
    ui->pushButton_transf_de->setEnabled(false);
    mostrar();
}

void JuntarMesas::on_pushButton_transf_ed_clicked()
{
    juntar(ind_esquerda, ind_direita, esquerda);
}

void JuntarMesas::on_pushButton_transf_de_clicked()
{
    juntar(ind_direita, ind_esquerda, direita);
}

void JuntarMesas::on_pushButton_fechar_clicked()
{
    close();
}
