// Cancelling the order selected in the delivery list: its payments, the
// change its courier carries and its instalments go, and the order becomes
// CANCELADO with the name of whoever authorised it, all in one transaction.
#include "ui_venda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "sales/venda.h"
#include "widgets/password.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kTitulo = QStringLiteral("Cancelar");

// An order whose last fiscal coupon stands: the emission and each
// cancellation are one row each, so an odd count means a coupon not
// cancelled. -1 when it could not be read.
int cupomVigente(int idPedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from sat_venda where pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!QueryUtility::exec(query) || !query.next()) {
        qWarning() << "cupomVigente" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt() % 2;
}
} // namespace

bool Venda::CancelarPedido()
{
    const QItemSelectionModel *selecao = ui->tableView_buscapedido->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.size() != 1 || modal_diario->rowCount() == 0) {
        Utility::critical(this, kTitulo, QStringLiteral("Selecione um pedido, e somente um, para cancelar!"));
        return false;
    }
    const int linha = celulas.first().row();
    const int idPedido = modal_diario->index(linha, 0).data().toInt();
    if (modal_diario->index(linha, 1).data().toInt() == Status::Cancelado) {
        Utility::critical(this, kTitulo, QStringLiteral("Pedido já está cancelado!"));
        return false;
    }
    // The coupon would stay valid at the tax office for a sale that was
    // not made; the order dialog cancels both.
    const int cupom = cupomVigente(idPedido);
    if (cupom != 0) {
        Utility::critical(this, kTitulo,
                          cupom < 0 ? QStringLiteral("Erro na gravação de dados!")
                                    : QStringLiteral("O pedido %1 tem cupom fiscal.\nCancele-o pela tela do pedido "
                                                     "(duplo clique na lista), que cancela também o cupom.")
                                          .arg(idPedido));
        return false;
    }

    QString nomeSupervisor;
    int idSupervisor = 0;
    if ((user_tipo & (Role::Admin | Role::Gerente)) == 0) {
        PassWord senha(conn, Role::Admin | Role::Gerente);
        senha.setModal(true);
        senha.exec();
        if (!senha.UsuarioPermitido()) {
            Utility::critical(this, kTitulo, QStringLiteral("Senha Incorreta"));
            return false;
        }
        nomeSupervisor = senha.NomeUsuarioPermitido();
        idSupervisor = senha.IDUsuarioPermitido();
    }

    Transaction transacao;
    const bool ok = transacao.ok()
        && QueryUtility::DeleteIdTable(idPedido, QStringLiteral("formapagto"), QStringLiteral("id_pedido"))
        && ApagaTransf(idPedido)
        && QueryUtility::DeleteIdTable(idPedido, QStringLiteral("parcelamento"), QStringLiteral("id_pedido"))
        && FinalizarPedido(Status::Cancelado, {idPedido}, {int(Status::Cancelado)}, {nomeSupervisor}, {idSupervisor})
        && transacao.commit();
    if (!ok) {
        transacao.rollback();
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
        return false;
    }
    // The list shows the order as it now stands.
    on_pushButton_buscapedido_clicked();
    return true;
}
