/*
 * Moves order lines, singly or all at once, from one open table's order to another's. A Lado
 * bundles pointers to one side's ids, model and widgets, so the same code serves both directions
 * with the sides swapped. setValues has to come first, since it fills the combos; escolher then
 * loads a side, and mover does the writing in one transaction. After the lines move, both lists
 * are re-read, because the totals and the decision to release an emptied table are taken from
 * them.
 */
#include "sales/moveitem.h"
#include "ui_moveitem.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "printing/orderlines.h"

#include <QDebug>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of the open-tables list (QueryUtility::LerMesasAbertas).
enum MesaColumn { MesaId = 0, MesaNum = 1, MesaPedido = 4, MesaConta = 10 };
// Columns of the order lines (QueryUtility::LerDetalhes).
enum LinhaColumn { LinhaHora = 2, LinhaId = 10 };

const QString kTitulo = QStringLiteral("Mover Itens");
const QString kPlaceholder = QStringLiteral("Mesa/Comanda");
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!!!");

void aviso(QWidget *parent, const QString &texto)
{
    Utility::information(parent, kTitulo, texto);
}

// The receiving order must still belong to an open table: another
// workstation may have closed or released it since this dialog read it,
// and lines re-pointed to a deleted order would be lost.
bool pedidoDeMesaAberta(int idPedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from pedido inner join mesa on pedido.id_mesa=mesa.id_mesa"
                                 " where pedido.id_pedido=:id and mesa.fechamento_mesa=0 and mesa.abertura_mesa>0"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    // A failed read counts as a closed table, so the move is refused.
    if (!QueryUtility::exec(query) || !query.next()) {
        qDebug() << "MoveItem: mesa do pedido" << query.lastError().text();
        return false;
    }
    return query.value(0).toInt() > 0;
}

// Payments already taken on a table that is released go with its lines, so
// the bill of the receiving table counts them.
bool moverPagamentos(int idDe, int idPara)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update formapagto set id_pedido=:para where id_pedido=:de"));
    query.bindValue(QStringLiteral(":para"), idPara);
    query.bindValue(QStringLiteral(":de"), idDe);
    if (!QueryUtility::exec(query)) {
        qDebug() << "MoveItem: pagamentos" << query.lastError().text();
        return false;
    }
    return true;
}

// The total is summed from the model's rows, so the model must be re-read after lines move and
// before this call.
bool atualizaPedido(int idPedido, QSqlQueryModel *linhas)
{
    return QueryUtility::AtualizaPedido(idPedido, Money(), Money(), Utility::CalculaTotalPedido(linhas), 0,
                                        1, 0, QString(), Money(), Money());
}
} // namespace

MoveItem::MoveItem(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MoveItem)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The dialog is the parent and deletes the models; the views only display them.
    mesas = new QSqlQueryModel(this);
    origem = new QSqlQueryModel(this);
    destino = new QSqlQueryModel(this);
}

MoveItem::~MoveItem()
{
    delete ui;
}

// Holds the addresses of the dialog's members, so writing through a copied Lado still changes the
// dialog's own state.
MoveItem::Lado MoveItem::origemLado()
{
    return {&idOrigem, &idMesaOrg, &mesaOrigem, origem, ui->comboBox_origem, ui->tableView_origem};
}

MoveItem::Lado MoveItem::destinoLado()
{
    return {&idDestino, &idMesaDest, &mesaDestino, destino, ui->comboBox_destino, ui->tableView_destino};
}

// The connection is stored first because lerMesas uses it, and the combos are built from the rows
// that call reads.
void MoveItem::setValues(Login *c)
{
    conn = c;
    lerMesas();
    preencherCombos();
}

void MoveItem::lerMesas()
{
    if (!QueryUtility::LerMesasAbertas(conn, mesas, 0))
        qWarning() << "MoveItem: mesas abertas não lidas";
}

void MoveItem::preencherCombos()
{
    for (QComboBox *combo : {ui->comboBox_origem, ui->comboBox_destino}) {
        combo->clear();
        // The placeholder takes index 0, so combo index n stands for row n - 1 of mesas; escolher
        // depends on this offset.
        combo->addItem(kPlaceholder, 0);
        for (int r = 0; r < mesas->rowCount(); ++r)
            combo->addItem(mesas->index(r, MesaNum).data().toString(), mesas->index(r, MesaPedido).data().toString());
    }
    // A side keeps its table while the table is still open.
    for (const Lado &lado : {origemLado(), destinoLado()}) {
        // Order ids are stored as strings, so the search uses a string too. Order 57 found at
        // index 3 keeps its side; a result of -1, or no order at all, clears it.
        const int item = *lado.idPedido != 0 ? lado.combo->findData(QString::number(*lado.idPedido)) : 0;
        if (item > 0)
            lado.combo->setCurrentIndex(item);
        else
            limparLado(lado);
    }
}

// Zeroing the order id is what makes mover refuse to work with this side.
void MoveItem::limparLado(Lado lado)
{
    *lado.idPedido = 0;
    *lado.idMesa = 0;
    *lado.numMesa = 0;
    // Setting the index from code does not emit activated(), so escolher is not entered again.
    lado.combo->setCurrentIndex(0);
    lado.linhas->clear();
}

void MoveItem::escolher(Lado lado, const Lado &outro, int index)
{
    const int r = index - 1;
    // The placeholder gives r = -1 and empty values, which turn into 0 for the table's id and
    // number.
    auto coluna = [this, r](int c) { return r >= 0 ? mesas->index(r, c).data() : QVariant(); };
    if (coluna(MesaConta).toString() == QLatin1String("FECHADA")) {
        limparLado(lado);
        aviso(this, QStringLiteral("Mesa já está fechada"));
        return;
    }
    *lado.idPedido = lado.combo->currentData().toInt();
    *lado.idMesa = coluna(MesaId).toInt();
    *lado.numMesa = coluna(MesaNum).toInt();
    // The side has already been written at this point, so a refusal has to clear it again;
    // otherwise mover would receive the same order as giver and receiver.
    if (*lado.idPedido == *outro.idPedido) {
        limparLado(lado);
        aviso(this, QStringLiteral("Mesa da DIREITA não pode ser igual à mesa da ESQUERDA"));
        return;
    }
    showMesa(*lado.idPedido, lado.linhas, lado.view);
}

void MoveItem::on_comboBox_origem_activated(int index)
{
    escolher(origemLado(), destinoLado(), index);
}

void MoveItem::on_comboBox_destino_activated(int index)
{
    escolher(destinoLado(), origemLado(), index);
}

void MoveItem::showMesa(int idPedido, QSqlQueryModel *model, QTableView *view)
{
    // Order 0 means no table is chosen and leaves an empty list.
    if (idPedido == 0)
        model->clear();
    else if (!QueryUtility::LerDetalhes(idPedido, model))
        Utility::critical(this, QStringLiteral("Mover itens"), QStringLiteral("Erro na leitura dos itens da mesa!"));
    view->setModel(model);
    view->verticalHeader()->hide();
    // Columns 3 to 6 and those from 17 on stay visible. Hiding affects the view only: moverItem
    // still reads columns 2 and 10 from the model. It is redone on each load because a cleared
    // model has no columns.
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, c <= 2 || (c >= 7 && c <= 16));
    view->resizeColumnsToContents();
}

// Moves the chosen row together with the rows that share its time key. Only the database changes;
// the model keeps its old rows until showMesa reads it again, so row numbers stay valid between
// calls.
bool MoveItem::moverItem(int row, int idDe, QSqlQueryModel *de, int idPara, QSqlQueryModel *)
{
    if (row < 0 || row >= de->rowCount() || idDe == 0 || idPara == 0)
        return false;
    const QVariant chave = de->index(row, LinhaHora).data();
    for (int r = 0; r < de->rowCount(); ++r) {
        if (de->index(r, LinhaHora).data() != chave)
            continue;
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "update pedido_detalhe set pedido_detalhe.id_pedido=:id where pedido_detalhe.id_pedidodetalhe=:iditem "));
        query.bindValue(QStringLiteral(":id"), idPara);
        query.bindValue(QStringLiteral(":iditem"), de->index(r, LinhaId).data());
        if (!QueryUtility::exec(query)) {
            qDebug() << "MoveItem::moverItem" << query.lastError().text();
            return false;
        }
    }
    return true;
}

// Expects both models to be re-read already, as an empty giving list is what triggers the release.
// The chain stops at the first failure and the caller rolls back. Payments leave the old order
// before it is deleted, and the table is created again only after its old row is gone.
bool MoveItem::atualizaMesa(int mesaDe, int idDe, QSqlQueryModel *de, int idPara, QSqlQueryModel *para, int idMesaDe)
{
    if (de->rowCount() > 0)
        return atualizaPedido(idDe, de) && atualizaPedido(idPara, para);
    // The giving table has nothing left: it is released and its number
    // becomes a free table again.
    return mesaDe != 0 && idMesaDe != 0 && atualizaPedido(idPara, para) && moverPagamentos(idDe, idPara)
           && QueryUtility::DeleteIdTable(idMesaDe, QStringLiteral("mesa"), QStringLiteral("id_mesa"))
           && QueryUtility::DeleteIdTable(idDe, QStringLiteral("pedido"), QStringLiteral("id_pedido"))
           && QueryUtility::criarMesa(conn, mesaDe);
}

// A row of 0 or more moves that item; -1 moves the whole list.
void MoveItem::mover(const Lado &de, const Lado &para, int row)
{
    if (*de.idPedido == 0 || *para.idPedido == 0) {
        aviso(this, QStringLiteral("Escolha as mesas da esquerda e da direita!"));
        return;
    }
    if (de.linhas->rowCount() == 0)
        return;
    const int idDe = *de.idPedido;
    const int idPara = *para.idPedido;
    bool liberada = false;
    bool ok = false;
    {
        // The transaction object lives only in this block, so it is gone before the warning below
        // is shown.
        Transaction transaction;
        // Checked inside the transaction, before the first line is re-pointed.
        ok = transaction.ok() && pedidoDeMesaAberta(idPara);
        if (ok && row >= 0) {
            ok = moverItem(row, idDe, de.linhas, idPara, para.linhas);
        } else if (ok) {
            // Rows sharing a time key are updated more than once: keys 10, 10, 11 give five
            // updates for three rows, with the same result.
            const int linhas = de.linhas->rowCount();
            for (int i = 0; i < linhas && ok; ++i)
                ok = moverItem(i, idDe, de.linhas, idPara, para.linhas);
        }
        if (ok) {
            // Read before the commit, so the lists already show the moved lines when atualizaMesa
            // sums them.
            showMesa(idDe, de.linhas, de.view);
            showMesa(idPara, para.linhas, para.view);
            liberada = de.linhas->rowCount() == 0;
            // The commit comes last in the chain, so its failure also leads to the rollback and
            // the warning.
            ok = atualizaMesa(*de.numMesa, idDe, de.linhas, idPara, para.linhas, *de.idMesa) && transaction.commit();
        }
        if (!ok)
            transaction.rollback();
    }
    if (!ok) {
        // The lists may show the move that was just undone, so both are loaded again.
        showMesa(idDe, de.linhas, de.view);
        showMesa(idPara, para.linhas, para.view);
        aviso(this, kErroGravacao);
        return;
    }
    if (liberada) {
        // The released table's number is a free table now: neither combo
        // may offer its deleted order any more.
        lerMesas();
        preencherCombos();
        // The id is read through the pointer because preencherCombos may have cleared this side
        // too; it is then 0 and the list empties.
        showMesa(*para.idPedido, para.linhas, para.view);
    }
}

// A double click moves the item without asking; only the buttons for whole tables ask first.
void MoveItem::on_tableView_origem_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        mover(origemLado(), destinoLado(), index.row());
}

void MoveItem::on_tableView_destino_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        mover(destinoLado(), origemLado(), index.row());
}

void MoveItem::on_pushButton_moveDireita_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Mover Mesa"),
                              QStringLiteral("Confirma mover TODOS itens da esquerda para a direita?"), this))
        return;
    mover(origemLado(), destinoLado(), -1);
}

void MoveItem::on_pushButton_moveEsquerda_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Mover Mesa"),
                              QStringLiteral("Confirma mover TODOS itens da direita para a esquerda?"), this))
        return;
    // Sides swapped: the right table gives and, once emptied, is the one released.
    mover(destinoLado(), origemLado(), -1);
}
