/*
 * Moves an open order from one table record to a free one. SetValues must come first: it stores
 * the connection and the source table and fills the list of destinations. The OK slot asks for
 * confirmation and calls AtualizarMesa, which does the whole move in one transaction: it checks
 * the destination under a lock, hands it the occupation and the order, then replaces the source
 * record with a new one of the same number.
 */
#include "checkout/mudarmesa.h"
#include "ui_mudarmesa.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "checkout/gravacaoincerta.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

MudarMesa::MudarMesa(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MudarMesa)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    Mesas = new QSqlQueryModel(this);
}

MudarMesa::~MudarMesa()
{
    delete ui;
}

void MudarMesa::SetValues(Login *conexao, int idmesa, int nummesa)
{
    conn = conexao;
    id_mesa = idmesa;
    mesaOrg = nummesa;
    ui->label_mesaorg->setText(QStringLiteral("Mesa %1").arg(nummesa));
    if (!QueryUtility::lerMesasLivres(conn, Mesas))
        qWarning() << "mudarmesa: lerMesasLivres falhou";
    ui->comboBox_mesalivre->clear();
    // Id 0 stands for no choice, and the OK slot refuses it.
    ui->comboBox_mesalivre->addItem(QStringLiteral("Escolher Mesa Livre"), 0);
    // Tabs are no destination; a shop without tabs offers every free table.
    const int limite = Qtde_comandas > 0 ? Base_comanda : Mesas->rowCount();
    // With tabs configured only the first Base_comanda rows are looked at: a value of 50 stops the
    // scan after row 49. ehComanda still drops a tab number found among them.
    for (int row = 0; row < Mesas->rowCount() && row < limite; ++row) {
        const int numero = Mesas->index(row, 1).data().toInt();
        if (!ehComanda(numero))
            ui->comboBox_mesalivre->addItem(QStringLiteral("Mesa %1").arg(numero), Mesas->index(row, 0).data());
    }
}

bool MudarMesa::apagaPedidoMesaNova(int idMesa)
{
    // Only the destination's empty order goes: a free table's order has
    // status 0 and no lines.
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from pedido where id_mesa=:id and status=0 and not exists "
                                 "(select 1 from pedido_detalhe where pedido_detalhe.id_pedido = pedido.id_pedido)"));
    query.bindValue(QStringLiteral(":id"), idMesa);
    // Deleting no row also counts as success, since a destination without an order is just as
    // ready; only a failed statement returns false.
    if (!QueryUtility::exec(query)) {
        qDebug() << "MudarMesa::apagaPedidoMesaNova" << query.lastError().text();
        return false;
    }
    return true;
}

bool MudarMesa::AtualizarMesa(int idOrigem, int numOrigem, int idDestino, const QString &mesa, bool *incerto)
{
    // Cleared before the first early return, so that a failure ahead of the commit reads as a
    // definite one.
    if (incerto)
        *incerto = false;
    Transaction transaction(shopDb());
    QSqlQuery origem;
    // The inner join gives no row for a table without an order, and the move then fails here
    // before anything is written.
    origem.prepare(QStringLiteral("select mesa.abertura_mesa, mesa.num_pessoas, pedido.id_pedido from mesa inner join "
                                  "pedido on pedido.id_mesa = mesa.id_mesa where mesa.id_mesa=:id"));
    origem.bindValue(QStringLiteral(":id"), idOrigem);
    if (!QueryUtility::exec(origem) || !origem.next())
        return false;
    const qint64 abertura = origem.value(0).toLongLong();
    const int pessoas = origem.value(1).toInt();
    const int pedido = origem.value(2).toInt();

    // Another workstation may have opened the destination since the list was
    // read: lock it and move only onto a record that is still free.
    QSqlQuery destino;
    destino.prepare(QStringLiteral("select abertura_mesa, fechamento_mesa from mesa where id_mesa=:id for update"));
    destino.bindValue(QStringLiteral(":id"), idDestino);
    // Free means that both the opening and the closing time are 0. A destination record that no
    // longer exists is refused as well.
    if (!QueryUtility::exec(destino) || !destino.next() || destino.value(0).toLongLong() != 0 || destino.value(1).toLongLong() != 0)
        return false;
    // Lines on the destination block the move whatever the status of their order.
    // apagaPedidoMesaNova would leave such an order in place, and the table would end up with two.
    QSqlQuery linhas;
    linhas.prepare(QStringLiteral("select count(*) from pedido_detalhe inner join pedido on pedido.id_pedido = "
                                  "pedido_detalhe.id_pedido where pedido.id_mesa=:id"));
    linhas.bindValue(QStringLiteral(":id"), idDestino);
    if (!QueryUtility::exec(linhas) || !linhas.next() || linhas.value(0).toInt() != 0)
        return false;

    // The destination takes over the original opening time and the number of people, so the
    // occupation goes on rather than starting anew.
    QSqlQuery atualiza;
    atualiza.prepare(QStringLiteral("update mesa set num_pessoas=:pessoas, abertura_mesa=:abertura where id_mesa=:id"));
    atualiza.bindValue(QStringLiteral(":pessoas"), pessoas);
    atualiza.bindValue(QStringLiteral(":abertura"), abertura);
    atualiza.bindValue(QStringLiteral(":id"), idDestino);
    if (!QueryUtility::exec(atualiza) || !apagaPedidoMesaNova(idDestino))
        return false;
    // Must follow the delete above: once moved, this order carries the destination's id, and an
    // order with status 0 and no lines would be deleted with the empty one. The text in mesa, such
    // as "Mesa 12", goes into user_entrega.
    QSqlQuery move;
    move.prepare(QStringLiteral("update pedido set id_mesa=:destino, user_entrega=:mesa where id_pedido=:pedido"));
    move.bindValue(QStringLiteral(":destino"), idDestino);
    move.bindValue(QStringLiteral(":mesa"), mesa);
    move.bindValue(QStringLiteral(":pedido"), pedido);
    if (!QueryUtility::exec(move))
        return false;
    // The source record goes only after its order has left it. criarMesa then gets the same
    // number, so the table is offered again under a new record and the old id must not be reused.
    if (!QueryUtility::DeleteIdTable(idOrigem, QStringLiteral("mesa"), QStringLiteral("id_mesa")))
        return false;
    if (!QueryUtility::criarMesa(conn, numOrigem))
        return false;
    // Marked: a commit whose answer is lost is asked about before the move
    // is said made or not.
    const bool ok = transaction.mark(pedido) && transaction.commit();
    if (incerto)
        *incerto = GravacaoIncerta::incerta(ok, transaction);
    return ok;
}

void MudarMesa::on_pushButton_ok_clicked()
{
    const QString titulo = QStringLiteral("Mudança de Mesa");
    const int destino = ui->comboBox_mesalivre->currentData().toInt();
    if (destino == 0) {
        Utility::information(this, titulo, QStringLiteral("Favor selecionar nova mesa!"));
        return;
    }
    if (Utility::confirm_btn(QStringLiteral("Mudança de mesa"), QStringLiteral("Confirma mudança de mesa?"), this)) {
        bool incerto = false;
        // There are three outcomes: moved, unknown and failed. The unknown one also returns false,
        // so incerto has to be tested before the error is shown.
        if (AtualizarMesa(id_mesa, mesaOrg, destino, ui->comboBox_mesalivre->currentText(), &incerto))
            Utility::information(this, titulo, QStringLiteral("Mudança de mesa confirmada!"));
        else if (incerto)
            GravacaoIncerta::avisar(this, titulo, QStringLiteral("a mesa foi mudada"),
                                    QStringLiteral("a mesa na lista de mesas antes de mudá-la"));
        else
            Utility::critical(this, titulo, QStringLiteral("Erro na Mudança de mesa!"));
    }
    // Reached after a refusal or a failure too; only a missing choice keeps the dialog open.
    close();
}
