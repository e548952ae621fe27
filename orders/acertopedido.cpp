/*
 * Settles a cashier's open orders in a modal dialog. abrir hands over the cashier, the order ids
 * and the period through SetValues, and IniciarTela joins the open orders with their payments into
 * one table. A click on a row sets id_pedido, and AtualizarTela sums that order's payments into
 * valor_total, the amount a payment change then splits again. Payment changes and finishing check
 * the user's role, then write inside a transaction; iFood is told after the commit.
 */
#include "orders/acertopedido.h"
#include "ui_acertopedido.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "checkout/dividirpagamento.h"
#include "online/ifoodclient.h"
#include "online/ifoodrequests.h"
#include "orders/orderrights.h"
#include "printing/utilities.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"

#include <QDebug>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of the open-orders model.
enum { AbId = 0, AbEntregador = 1, AbEndereco = 2, AbCaixa = 3, AbEntrega = 4, AbCorrelation = 5 };
// The order id, six payment fields from LerDetalhes and four order fields make 1 + 6 + 4 = 11
// columns; the click handler and the hidden range in IniciarTela rely on these positions.
constexpr int kColunas = 11;

QString fixed2(Money v)
{
    return v.toPlain();
}

// Only iFood orders are reported to iFood; the online-ordering service
// carries its own order ids in the same column.
const QString kOrigemIFood = QStringLiteral("iFood");

// A failed query or a missing order gives an empty text, which differs from kOrigemIFood, so such
// an order is not reported to iFood.
QString origem(int idPedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select nickname from pedido where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    return QueryUtility::exec(query) && query.next() ? query.value(0).toString() : QString();
}

} // namespace

AcertoPedido::AcertoPedido(QWidget *parent) : QDialog(parent), ui(new Ui::AcertoPedido)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    // Both models are children of the dialog, so Qt deletes them with it and the destructor frees
    // just ui.
    PedidosAbertos = new QSqlQueryModel(this);
    Detalhes = new QSqlQueryModel(this);
}

AcertoPedido::~AcertoPedido()
{
    delete ui;
}

// Keeps the pointers, not copies: the list and both times must outlive the dialog. abrir meets
// this because exec() returns before its arguments go away. IniciarTela comes last since it reads
// the fields set above it.
void AcertoPedido::SetValues(Login *conexaoArg, int id, int idpedido, QVariantList *pedidos, QDateTime *inicio,
                             QDateTime *final)
{
    conn = conexaoArg;
    id_caixa = id;
    id_pedido = idpedido;
    lista = pedidos;
    int_inicio = inicio;
    int_final = final;
    IniciarTela();
}

// Picks the cashier's orders by status bits and period. 1 & 9 gives 1 and 8 & 9 gives 8, so both
// are taken; 16 & 9 gives 0, so a finished order drops out. An order at exactly the end time is
// outside the period. The first six selected columns must keep the order of the Ab constants,
// which are read by position. On failure the model is left as it was, which is why IniciarTela
// clears it first.
bool AcertoPedido::LerPedidosAbertos(int id, QSqlQueryModel *model, QDateTime *inicio, QDateTime *final)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido.id_pedido, usuario.nome, pedido.id_endereco, pedido.id_caixa, pedido.id_entrega, "
        "pedido.correlationid, pedido.total, pedido.status, pedido.pagamento from pedido "
        "left join usuario on pedido.id_entrega=usuario.id_usuario "
        "left join transferencia on pedido.id_pedido=transferencia.id_pedido "
        "where pedido.id_caixa=:id and (pedido.status & 9) and pedido.horario>=:inicio and pedido.horario<:fim "
        "group by pedido.id_pedido"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":inicio"), inicio ? inicio->toSecsSinceEpoch() : 0);
    // A missing end becomes 0, and no order with a positive time lies before it, so the list comes
    // out empty.
    query.bindValue(QStringLiteral(":fim"), final ? final->toSecsSinceEpoch() : 0);
    if (!QueryUtility::exec(query)) {
        qDebug() << "LerPedidosAbertos" << query.lastError().text();
        return false;
    }
    QueryUtility::fillModel(model, query);
    return true;
}

// Reads the order's payments; the left joins keep a payment that has no transfer or card brand.
// The column order matters: AtualizarTela sums columns 0 and 2, and IniciarTela copies the six
// into table columns 1 to 6.
bool AcertoPedido::LerDetalhes(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select formapagto.valor, formapagto.troco, transferencia.valor, formapagto.modopagto, "
        "bandeira_cartaocredito.nomebandeira, transferencia.id_transf from formapagto "
        "left join transferencia on formapagto.id_formapagto=transferencia.id_formapagto "
        "left join bandeira_cartaocredito on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira "
        "where formapagto.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    const bool ok = QueryUtility::exec(query);
    if (!ok)
        qDebug() << "LerDetalhes acerto" << query.lastError().text();
    QueryUtility::fillModel(model, query);
    return ok;
}

// Tells whether the order has a transfer row. Having none gives the same false as a failed query.
bool AcertoPedido::LerTransf(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_transf from transferencia where id_pedido=:id limit 1"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query) || !query.next()) {
        qDebug() << "LerTransf" << id << query.lastError().text();
        return false;
    }
    return true;
}

// Deleting zero rows also counts as success, so an order without transfers does not stop the
// finishing.
bool AcertoPedido::ApagarTransf(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from transferencia where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "ApagarTransf" << query.lastError().text();
        return false;
    }
    return true;
}

// New payments must follow in the same transaction, or the order is left without payment rows and
// IniciarTela lists it as Caderno.
bool AcertoPedido::ApagaFormaPagto(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from formapagto where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    return QueryUtility::exec(query);
}

// Writes the status from parallel lists: index i belongs to the same order in each. The status
// argument picks the statement and the lists that are read, the admin pair for Cancelado and the
// caixa pair otherwise; the unused pair may be empty. A failed update returns at once with earlier
// orders already written, so the caller must hold a transaction. Ids are appended to naoAlterados,
// which the caller clears beforehand.
bool AcertoPedido::FinalizarPedido(int status, QVariantList *l_entrega, QVariantList *l_status,
                                   QVariantList *l_admin, QVariantList *l_idadmin, QVariantList *l_idcaixa,
                                   QVariantList *l_caixa)
{
    if (!l_entrega || l_entrega->isEmpty())
        return false;
    // Only orders that are still open (in the kitchen queue's successor
    // statuses 1 or 8) move: one cancelled or finished elsewhere keeps its
    // status. Such orders are reported, not counted as failures.
    QSqlQuery query;
    if (status == Status::Cancelado)
        query.prepare(QStringLiteral("update pedido set status=:status, user_admin=:user, id_admin=:iduser "
                                     "where id_pedido=:id"));
    else
        query.prepare(QStringLiteral("update pedido set status=:status, user_caixa=:user, id_caixa=:iduser "
                                     "where id_pedido=:id and status in (1, 8)"));
    for (int i = 0; i < l_entrega->size(); ++i) {
        query.bindValue(QStringLiteral(":status"), l_status->value(i));
        if (status == Status::Cancelado) {
            query.bindValue(QStringLiteral(":user"), l_admin->value(i));
            query.bindValue(QStringLiteral(":iduser"), l_idadmin->value(i));
        } else {
            query.bindValue(QStringLiteral(":user"), l_caixa->value(i));
            query.bindValue(QStringLiteral(":iduser"), l_idcaixa->value(i));
        }
        query.bindValue(QStringLiteral(":id"), l_entrega->value(i));
        if (!QueryUtility::exec(query)) {
            QueryUtility::gravaAuditoria(QStringLiteral("FinalizarPedido AcertoPedido:") + query.lastError().text(),
                                         false);
            return false;
        }
        // Zero rows means the where clause matched no order, for example one whose status is
        // already 16.
        if (query.numRowsAffected() == 0)
            naoAlterados.append(l_entrega->value(i).toInt());
    }
    return true;
}

// Rebuilds the table from the database. An open order that also stands in lista gets a row for
// each row LerDetalhes returns, or a single one marked Pagto::Caderno when there is none. An open
// order missing from lista is left out, and a listed id that is not among the open orders shows no
// row.
void AcertoPedido::IniciarTela()
{
    PedidosAbertos->clear();
    if (!LerPedidosAbertos(id_caixa, PedidosAbertos, int_inicio, int_final))
        qWarning() << "AcertoPedido: pedidos abertos não lidos";
    ui->tableWidget_lista->clearContents();
    ui->tableWidget_lista->setRowCount(0);
    ui->tableWidget_lista->setColumnCount(kColunas);

    auto setRow = [this](int row, const QStringList &cells) {
        for (int c = 0; c < cells.size(); ++c)
            ui->tableWidget_lista->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    };

    for (int r = 0; r < PedidosAbertos->rowCount(); ++r) {
        const int id = PedidosAbertos->index(r, AbId).data().toInt();
        auto ab = [this, r](int c) { return PedidosAbertos->index(r, c).data().toString(); };
        const QStringList pedidoCols{ab(AbEndereco), ab(AbEntrega), ab(AbCorrelation), ab(AbEntregador)};
        if (!lista)
            break;
        for (const QVariant &entrada : *lista) {
            if (entrada.toInt() != id)
                continue;
            Detalhes->clear();
            if (!LerDetalhes(id, Detalhes))
                qWarning() << "AcertoPedido: itens não lidos" << id;
            if (Detalhes->rowCount() == 0) {
                const int row = ui->tableWidget_lista->rowCount();
                ui->tableWidget_lista->insertRow(row);
                // The placeholder fills the same seven columns as a payment row, so the order
                // fields still begin at column 7.
                setRow(row, QStringList{QString::number(id), QString(), QString(), QString(),
                                        QString::number(Pagto::Caderno), QString(), QString()}
                                + pedidoCols);
                continue;
            }
            for (int p = 0; p < Detalhes->rowCount(); ++p) {
                QStringList cells{QString::number(id)};
                for (int c = 0; c < 6; ++c)
                    cells << Detalhes->index(p, c).data().toString();
                const int row = ui->tableWidget_lista->rowCount();
                ui->tableWidget_lista->insertRow(row);
                setRow(row, cells + pedidoCols);
            }
        }
    }

    const QMap<int, QString> headers{{0, QStringLiteral("Pedido")},   {1, QStringLiteral("Valor (R$)")},
                                     {2, QStringLiteral("Troco\npara (R$)")}, {3, QStringLiteral("Troco (R$)")},
                                     {4, QStringLiteral("Pagamento")}, {5, QStringLiteral("Bandeira")},
                                     {10, QStringLiteral("Entregador")}};
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        ui->tableWidget_lista->setHorizontalHeaderItem(it.key(), new QTableWidgetItem(it.value()));
    // Columns 6 to 9 hold the transfer id, address id, courier id and correlation id; the click
    // handler reads 7 and 8 back from the hidden cells.
    for (int c = 6; c <= 9; ++c)
        ui->tableWidget_lista->hideColumn(c);
    // A delegate formats while painting, so the items keep the raw text that the click handler and
    // the Caderno test parse with toInt().
    ui->tableWidget_lista->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
    for (int c = 1; c <= 3; ++c)
        ui->tableWidget_lista->setItemDelegateForColumn(c, new NumberFormatDelegate(this));
    ui->tableWidget_lista->setItemDelegateForColumn(4, new ModoPagtoDelegate(this));
    AtualizarTela();
}

void AcertoPedido::AtualizarTela()
{
    if (PedidosAbertos->rowCount() == 0)
        return;
    ui->label_pedido->setText(id_pedido == 0
                                  ? QStringLiteral("Pedido Indefinido")
                                  : QStringLiteral("Pedido %1").arg(Utility::NumeroPedido(id_pedido)));
    Detalhes->clear();
    if (!LerDetalhes(id_pedido, Detalhes))
        qWarning() << "AcertoPedido: itens não lidos" << id_pedido;
    // The second sum takes column 2, the change handed to the courier, not column 1, the amount
    // the customer wants change for. Payments of 30.00 and 20.00 with transfers of 5.00 and 2.00
    // show 50.00 and 7.00.
    Money valor, troco;
    for (int r = 0; r < Detalhes->rowCount(); ++r) {
        valor += Money::fromVariant(Detalhes->index(r, 0).data());
        troco += Money::fromVariant(Detalhes->index(r, 2).data());
    }
    valor_total = valor;
    troco_total = troco;
    ui->label_valor->setText(fixed2(valor_total));
    ui->label_troco->setText(fixed2(troco_total));
}

void AcertoPedido::on_tableWidget_lista_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    auto cell = [this, &index](int c) {
        QTableWidgetItem *item = ui->tableWidget_lista->item(index.row(), c);
        return item ? item->text() : QString();
    };
    id_pedido = cell(0).toInt();
    id_endereco = cell(7).toInt();
    id_entrega = cell(8).toInt();
    if (!LerTransf(id_pedido))
        qWarning() << "AcertoPedido: troco do entregador não lido" << id_pedido;
    // The address decides first: without one it is a counter order, whatever the courier id says.
    // Address 12 with courier 0 means the order has not gone out.
    if (id_endereco == 0)
        entregador = QStringLiteral("Balcão");
    else if (id_entrega != 0)
        entregador = cell(10);
    else
        entregador = QStringLiteral("Não saiu para entrega!!!");
    ui->label_entregador->setText(entregador);
    AtualizarTela();
}

// Replaces one order's payments with a new split. The split dialog runs before the transaction
// opens, so no row stays locked while the cashier types, and closing it without payments changes
// nothing.
void AcertoPedido::on_pushButton_alterapagto_clicked()
{
    const QString titulo = QStringLiteral("Alterar modo de pagamento");
    if (PedidosAbertos->rowCount() == 0) {
        Utility::information(this, titulo, QStringLiteral("Vocẽ não possui pedidos abertos!"));
        return;
    }
    const QModelIndexList selecao = ui->tableWidget_lista->selectionModel()->selectedIndexes();
    if (id_pedido == 0 || selecao.isEmpty()) {
        Utility::information(this, titulo, QStringLiteral("Pedido não selecionado"));
        return;
    }
    // selectedIndexes() counts cells, not rows.
    if (selecao.size() > 1) {
        Utility::information(this, titulo, QStringLiteral("Selecione um pedido somente"));
        return;
    }
    QTableWidgetItem *modo = ui->tableWidget_lista->item(selecao.first().row(), 4);
    if (modo && modo->text().toInt() == Pagto::Caderno) {
        Utility::information(this, titulo, QStringLiteral("Pagamento em aberto não pode ser alterado"));
        return;
    }
    // Settlement belongs to cashiers, as the database has the role now.
    if (OrderRights::papelAtual(user_id) != Role::Caixa) {
        Utility::information(this, titulo, QStringLiteral("Você não tem permissão!"));
        return;
    }

    DividirPagamento dividir(nullptr);
    dividir.SetValues(valor_total);
    dividir.setModal(true);
    dividir.exec();
    if (dividir.RowCount() == 0)
        return;

    bool ok = false;
    {
        Transaction tr(shopDb());
        // Only an order of this cashier that is still open gets new payments.
        QSqlQuery atual;
        // The screen may be out of date, so status and cashier are read again. The lock lasts
        // until the transaction ends, so another workstation cannot finish the order between this
        // check and the new payments.
        atual.prepare(QStringLiteral("select status, id_caixa from pedido where id_pedido=:id for update"));
        atual.bindValue(QStringLiteral(":id"), id_pedido);
        const bool aberto = QueryUtility::exec(atual) && atual.next()
            && (atual.value(0).toInt() == Status::Entrada || atual.value(0).toInt() == Status::SaiuEntrega)
            && atual.value(1).toInt() == id_caixa;
        // The chain fixes the order: old payments out, new ones in, then the order itself.
        // commit() is reached when all three succeed; otherwise ok stays false and the cashier
        // sees the error.
        if (aberto && ApagaFormaPagto(id_pedido)
            && QueryUtility::GravaFormaPagto(conn, id_pedido, dividir.RowCount(), dividir.LerValor(),
                                             dividir.LerTroco(), dividir.LerModo(), dividir.LerBandeiras(),
                                             dividir.LerIDCaixa(), dividir.LerData(), dividir.LerIdModo())
            && QueryUtility::AtualizaPedidoFormaPagto(id_pedido, dividir.LerModosPagto()))
            ok = tr.commit();
    }
    if (ok)
        IniciarTela();
    else
        Utility::critical(this, QStringLiteral("Alteração de modo de pagamento"),
                          QStringLiteral("Erro na gravação de dados!"));
}

// Finishes the listed orders in one transaction: a single failed write withholds the commit for
// the whole list. An order that is no longer open is no failure; it is passed over and named in a
// message at the end.
void AcertoPedido::on_pushButton_finalizar_clicked()
{
    if (PedidosAbertos->rowCount() == 0) {
        Utility::information(this, QStringLiteral("Alterar modo de pagamento"),
                             QStringLiteral("Vocẽ não possui pedidos abertos!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Finalizar Pedido"), QStringLiteral("Confirma?"), this))
        return;
    if (OrderRights::papelAtual(user_id) != Role::Caixa) {
        Utility::information(this, QStringLiteral("Finalizar Pedido"), QStringLiteral("Você não tem permissão!"));
        return;
    }

    // Asked for before the transaction opens, so no order row is locked during the wait.
    iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                                    ifood_password, ifood_hostname);

    // An id listed twice (two selected cells of one order) is finished once.
    QList<int> ids;
    if (lista) {
        for (const QVariant &v : *lista) {
            if (!ids.contains(v.toInt()))
                ids.append(v.toInt());
        }
    }
    // An id that is not among the open orders read gets an empty text from this map, which skips
    // the iFood call.
    QHash<int, QString> correlation;
    for (int r = 0; r < PedidosAbertos->rowCount(); ++r)
        correlation.insert(PedidosAbertos->index(r, AbId).data().toInt(),
                           PedidosAbertos->index(r, AbCorrelation).data().toString());

    naoAlterados.clear();
    bool falhou = false;
    bool ok = false;
    {
        Transaction tr(shopDb());
        for (int id : ids) {
            id_pedido = id;
            // One order goes into each call, so naoAlterados can be checked for it before its
            // transfers are deleted.
            QVariantList entrega{id_pedido}, status{Status::Finalizado}, idcaixa{id_caixa}, caixa{user_logado};
            QVariantList vazio;
            if (!FinalizarPedido(Status::Finalizado, &entrega, &status, &vazio, &vazio, &idcaixa, &caixa))
                falhou = true;
            // The change handed to the courier is settled with the order; an
            // order left alone keeps its transfers.
            else if (!naoAlterados.contains(id_pedido) && !ApagarTransf(id_pedido))
                falhou = true;
            ui->label_pedidoprocessado->setText(QStringLiteral("Pedido %1 : OK").arg(id_pedido));
        }
        if (!falhou)
            ok = tr.commit();
    }
    if (!ok) {
        Utility::information(this, QStringLiteral("Entrega"), QStringLiteral("Erro na gravação de dados!"));
        IniciarTela();
        return;
    }

    // iFood hears of deliveries only once they are committed here, once per order.
    QStringList recusados;
    // The cheap tests come first: origem queries the database just for orders that passed them,
    // and delivery is called last. A refusal is collected for the message and undoes nothing, as
    // the order is already committed.
    for (int id : ids) {
        const QString corr = correlation.value(id);
        if (!naoAlterados.contains(id) && !corr.isEmpty() && !iFood_token.isEmpty() && origem(id) == kOrigemIFood
            && !Utility::delivery(corr, iFood_token))
            recusados << QString::number(id);
    }
    if (!recusados.isEmpty())
        Utility::information(this, QStringLiteral("Finalizar Pedido"),
                             QStringLiteral("Pedidos finalizados, mas o iFood não recebeu a entrega:\n%1\n"
                                            "Confirme a entrega no Portal iFood.")
                                 .arg(recusados.join(QStringLiteral(", "))));
    if (!naoAlterados.isEmpty()) {
        QStringList txt;
        for (int id : naoAlterados)
            txt << QString::number(id);
        Utility::information(this, QStringLiteral("Finalizar Pedido"),
                             QStringLiteral("Pedidos não finalizados, pois não estão mais em aberto:\n%1")
                                 .arg(txt.join(QStringLiteral(", "))));
    }
    close();
}

void AcertoPedido::abrir(Login *conexao, int id, int idpedido, QVariantList *pedidos, QDateTime *inicio,
                         QDateTime *final)
{
    AcertoPedido dialog;
    dialog.SetValues(conexao, id, idpedido, pedidos, inicio, final);
    dialog.setModal(true);
    dialog.exec();
}
