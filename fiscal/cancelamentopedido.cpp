#include "fiscal/cancelamentopedido.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"

namespace {
const QString kTitulo = QStringLiteral("Cancelar Pedido");
} // namespace

bool CancelamentoPedido::cancelar(QWidget *janela, Login *conexao, int pedido, const QString &impressora,
                                  const NoBanco &noBanco)
{
    // The order's coupon as the database has it now.
    const int cupons = QueryUtility::ContarVendaSAT(pedido);
    const int verificar = QueryUtility::ContarVerificarSAT(pedido);
    QList<QueryUtility::TentativaSat> pendentes;
    if (cupons < 0 || verificar < 0 || !QueryUtility::LerTentativasSAT(pedido, &pendentes)) {
        Utility::critical(janela, kTitulo,
                          QStringLiteral("Não foi possível ler o cupom fiscal do pedido %1: o pedido não foi "
                                         "cancelado. Tente de novo.")
                              .arg(pedido));
        return false;
    }
    // A session of the order the device forgot may be a coupon it made:
    // nothing is cancelled until the operator said what the device holds.
    if (verificar > 0) {
        EmitirNotaFiscal::avisarVerificarNoSat(janela, pedido, true);
        return false;
    }
    // Nothing of it at the device: nothing to ask.
    if (cupons % 2 == 0 && pendentes.isEmpty())
        return noBanco();
    if (libsat == 0) {
        Utility::critical(janela, kTitulo,
                          cupons % 2 == 1
                              ? QStringLiteral("O pedido %1 tem cupom fiscal emitido, e o SAT não está ligado nesta "
                                               "estação: o pedido não foi cancelado.\nCancele-o numa estação com o "
                                               "SAT ligado, que cancela o cupom antes do pedido.")
                                    .arg(pedido)
                              : QStringLiteral("O cupom fiscal do pedido %1 está pendente (não se sabe se o SAT o "
                                               "emitiu), e o SAT não está ligado nesta estação: o pedido não foi "
                                               "cancelado.\nCancele-o numa estação com o SAT ligado.")
                                    .arg(pedido));
        return false;
    }

    // Never shown: its boxes and progress window come up over the screen.
    EmitirNotaFiscal cupom(conexao, janela);
    const EmitirNotaFiscal::FimCancelamento fim = cupom.CancelarCupomDoPedido(pedido, impressora);
    if (fim != EmitirNotaFiscal::FimCancelamento::Cancelado && fim != EmitirNotaFiscal::FimCancelamento::SemCupom)
        return false;
    if (noBanco())
        return true;
    if (fim == EmitirNotaFiscal::FimCancelamento::Cancelado)
        Utility::critical(janela, kTitulo,
                          QStringLiteral("O cupom fiscal do pedido %1 foi cancelado no SAT, mas o pedido não foi "
                                         "cancelado.\nCancele o pedido de novo: o cupom já está cancelado.")
                              .arg(pedido));
    return false;
}
