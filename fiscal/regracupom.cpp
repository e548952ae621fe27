/*
 * Decides from an order's status whether a coupon may be emitted for it. The status is read from
 * the database at each check and goes through one switch that gives the refusal text; an empty
 * text is itself the "may emit" answer, so wording and verdict cannot disagree.
 */
#include "fiscal/regracupom.h"

#include "app/globals.h"
#include "app/queryutility.h"

QString RegraCupom::motivoStatus(int pedido, int status)
{
    switch (status) {
    case Status::Cancelado:
        return QStringLiteral("o pedido %1 está cancelado").arg(pedido);
    case Status::CancIfood:
        return QStringLiteral("o pedido %1 foi cancelado pelo iFood").arg(pedido);
    case Status::CancReq:
        return QStringLiteral("o cliente pediu o cancelamento do pedido %1 pelo iFood; responda ao pedido de "
                              "cancelamento antes")
            .arg(pedido);
    case Status::Devolucao:
        return QStringLiteral("o pedido %1 é uma devolução, não uma venda").arg(pedido);
    case Status::Integracao:
    case Status::IntegrAgend:
        return QStringLiteral("o pedido online %1 ainda não foi aceito; o cupom é emitido quando ele for aceito")
            .arg(pedido);
    // Every status not listed above takes a coupon, so a new status that is no sale needs its own
    // case here.
    default:
        return QString();
    }
}

RegraCupom::Situacao RegraCupom::verificar(int pedido, QString *motivo)
{
    motivo->clear();
    int status = 0;
    // Below zero the read failed, at zero the order is gone; status is used only past both tests.
    const int lido = QueryUtility::StatusPedidoSAT(pedido, &status);
    if (lido < 0) {
        *motivo = QStringLiteral("não foi possível ler o pedido %1").arg(pedido);
        return Situacao::NaoLido;
    }
    if (lido == 0) {
        *motivo = QStringLiteral("o pedido %1 não existe mais").arg(pedido);
        return Situacao::NaoEmite;
    }
    *motivo = motivoStatus(pedido, status);
    return motivo->isEmpty() ? Situacao::Emite : Situacao::NaoEmite;
}
