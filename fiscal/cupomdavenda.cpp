#include "fiscal/cupomdavenda.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"

#include <QDebug>

CupomDaVenda::CupomDaVenda(Login *conn)
    : m_conn(conn)
{
}

CupomDaVenda::~CupomDaVenda() = default;

bool CupomDaVenda::emitir(int pedido, float valor, const QString &printer, bool imprimir, const QString &cpf)
{
    m_emissor = std::make_unique<EmitirNotaFiscal>(m_conn);
    m_emissor->SetValues(pedido, valor, printer, imprimir, cpf, true, false);
    return m_emissor->LerStatus();
}

QString CupomDaVenda::chaveAceita() const
{
    return m_emissor ? m_emissor->LerChaveAceita() : QString();
}

bool CupomDaVenda::vendaRecusada(QWidget *janela)
{
    const QString chave = chaveAceita();
    if (chave.isEmpty())
        return false;
    QString erro;
    const bool cancelado = m_emissor->CancelarSemPedido(chave, &erro);
    const QString titulo = QStringLiteral("Falha ao gerar pedido");
    if (cancelado) {
        qWarning() << "CupomDaVenda: venda não gravada; cupom cancelado no SAT:" << chave;
        QueryUtility::gravaAuditoria(QStringLiteral("Venda não gravada; cupom cancelado no SAT: ") + chave, false);
        Utility::critical(janela, titulo,
                          QStringLiteral("Falha ao gravar pedido!!!\nO cupom fiscal %1 emitido para esta venda foi "
                                         "cancelado no SAT.\nO carrinho foi mantido: finalize a venda de novo.")
                              .arg(chave));
    } else {
        qWarning() << "CupomDaVenda: venda não gravada; o SAT recusou o cancelamento do cupom" << chave << erro;
        QueryUtility::gravaAuditoria(QStringLiteral("Venda não gravada; cupom NÃO cancelado no SAT: ") + chave, false);
        Utility::critical(janela, titulo,
                          QStringLiteral("Falha ao gravar pedido!!!\nO cupom fiscal %1 foi emitido para esta venda, "
                                         "mas o SAT não aceitou o cancelamento:\n%2\nCancele este cupom no SAT antes "
                                         "de finalizar a venda de novo.")
                              .arg(chave, erro));
    }
    return cancelado;
}
