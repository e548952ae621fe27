// Cancelling the last coupon of an order at the device.
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "fiscal/satocupado.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QSqlQueryModel>

namespace {
const QString kTituloCancelamento = QStringLiteral("Cancelamento do Cupom Fiscal");
} // namespace

int EmitirNotaFiscal::Cancelar(int pedido, QString botao)
{
    if (satBusy) {
        Utility::information(this, QStringLiteral("SAT"), QStringLiteral("SAT Ocupado!"));
        return -1;
    }
    // A coupon the device may hold for the order is settled first: the one
    // to cancel may be that one.
    QList<QueryUtility::TentativaSat> pendentes;
    if (libsat == 2 && QueryUtility::LerTentativasSAT(pedido, &pendentes) && !pendentes.isEmpty()) {
        Desfecho d = Desfecho::Recusado;
        {
            SatOcupado ocupado;
            d = resolverPendentes(pedido);
        }
        if (d == Desfecho::Pendente)
            return 0;
        mdpedido->clear();
        contagem = QueryUtility::LerVendaSAT(conn, pedido, mdpedido, 0) ? mdpedido->rowCount() : 0;
    }
    if (contagem % 2 == 0)
        return 0;

    const QString chave = mdpedido->index(contagem - 1, 2).data().toString();
    const QString caminho = caminhoCupom(chave);
    if (caminho.isEmpty()) {
        Utility::critical(this, kTituloCancelamento,
                          dir_cupom.trimmed().isEmpty()
                              ? QStringLiteral("A pasta dos cupons fiscais não está configurada!")
                              : QStringLiteral("O registro do cupom fiscal do pedido %1 não tem uma chave válida!")
                                    .arg(pedido));
        return -1;
    }
    QFile arquivo(caminho);
    QDomDocument cupom;
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text) || !cupom.setContent(&arquivo)) {
        Utility::critical(this, kTituloCancelamento,
                          QStringLiteral("Não foi possível ler o cupom fiscal:\n%1").arg(caminho));
        return -1;
    }
    arquivo.close();

    // The consumer document the coupon was emitted with.
    QString documento;
    const QDomNodeList dests = cupom.documentElement().elementsByTagName(QStringLiteral("dest"));
    for (int i = 0; i < dests.size(); ++i) {
        const QDomElement dest = dests.at(i).toElement();
        documento = dest.elementsByTagName(QStringLiteral("CPF")).isEmpty()
            ? QString()
            : dest.elementsByTagName(QStringLiteral("CPF")).at(0).toElement().text();
        if (documento.isEmpty() && !dest.elementsByTagName(QStringLiteral("CNPJ")).isEmpty())
            documento = dest.elementsByTagName(QStringLiteral("CNPJ")).at(0).toElement().text();
    }

    bool aceito = false;
    {
        SatOcupado ocupado;
        if (libsat == 1)
            aceito = cancelarDaruma(pedido, documento, chave);
        else if (libsat == 2)
            cancelarPadrao(pedido, chave, botao, &aceito);
    }
    if (aceito && QueryUtility::GravarVendaSAT(conn, pedido, QString(), QString(), 0) == 0) {
        qWarning() << "Cancelar: situação dos cupons não gravada, pedido" << pedido;
        Utility::critical(this, kTituloCancelamento,
                          QStringLiteral("O cupom foi cancelado, mas a situação do pedido %1 não foi gravada!\n"
                                         "Erro na gravação de dados!")
                              .arg(pedido));
    }
    return 0;
}

bool EmitirNotaFiscal::cancelarDaruma(int pedido, const QString &documento, const QString &chave)
{
    const int codigo = tCFeCancelarParametrizado_SAT_Daruma(documento, chave);
    trataRetornoSAT(this, codigo, QStringLiteral("tCFeCancelarParametrizado_SAT_Daruma"));
    if (codigo != 1)
        return false;
    // The cancellation is a coupon of its own: recorded as a row, so that the
    // order reads as cancelled.
    QByteArray id = darumaBufferResposta();
    QByteArray datahora = darumaBufferResposta();
    trataRetornoSAT(this, rInfoEstendida_SAT_Daruma(QStringLiteral("4"), id.data()),
                    QStringLiteral("rInfoEstendida_SAT_Daruma"));
    trataRetornoSAT(this, rInfoEstendida_SAT_Daruma(QStringLiteral("3"), datahora.data()),
                    QStringLiteral("rInfoEstendida_SAT_Daruma"));
    QString nome = darumaTextoResposta(id);
    if (!idCupomValido(nome) || nome == chave)
        nome = chave;
    if (QueryUtility::GravarVendaSAT(conn, pedido, nome, darumaTextoResposta(datahora), 1) == 0) {
        qWarning() << "cancelarDaruma: sat_venda não gravado, pedido" << pedido;
        Utility::critical(this, kTituloCancelamento,
                          QStringLiteral("O cupom foi cancelado, mas o cancelamento não foi registrado no pedido "
                                         "%1!\nErro na gravação de dados!")
                              .arg(pedido));
    }
    return true;
}

void EmitirNotaFiscal::cancelarPadrao(int pedido, const QString &chave, const QString &botao, bool *aceito)
{
    const QString xml = MontarXMLCanc(1, chave);
    const int sessao = novaSessaoSatContada();
    if (sessao <= 0) {
        Utility::critical(this, QStringLiteral("Erro no Cancelamento do Cupom"),
                          QStringLiteral("O número de sessão do SAT não pôde ser gravado no banco de dados: o SAT "
                                         "não foi chamado."));
        return;
    }
    const QString codigo = codigoAtivacao();
    const SatChamada::Resultado r = SatChamada::executar(
        [sessao, codigo, chave, xml] { return CancelarUltimaVenda(sessao, codigo, chave, xml); },
        QStringLiteral("Cancelando o cupom fiscal do pedido %1…").arg(pedido), this);
    if (r.fim != SatChamada::Fim::Respondeu || r.resposta.trimmed().isEmpty()) {
        // Whether the device cancelled it is unknown: nothing is recorded,
        // and the operator checks before trying again.
        Utility::critical(this, QStringLiteral("Erro no Cancelamento do Cupom"),
                          QStringLiteral("O SAT não respondeu ao cancelamento do cupom fiscal %1 do pedido %2.\n"
                                         "Confira no SAT se o cupom foi cancelado antes de tentar de novo.")
                              .arg(chave)
                              .arg(pedido));
        return;
    }
    const QString resposta = r.resposta;
    // The code only: the answer carries the whole coupon.
    qDebug() << "CancelarUltimaVenda" << campoRespostaSat(resposta, 1);
    if (codigoRespostaSat(resposta) != 7000) {
        Utility::information(this, QStringLiteral("Erro no Cancelamento do Cupom"),
                             SatErrorMsg(campoRespostaSat(resposta, 1)) + QLatin1Char('\n')
                                 + campoRespostaSat(resposta, 3));
        return;
    }
    *aceito = true;
    const QByteArray cfe = QByteArray::fromBase64(campoRespostaSat(resposta, 6).toLatin1());
    QString id;
    QString caminho;
    const Resultado gravado =
        registrarCupom(pedido, cfe, campoRespostaSat(resposta, 7), QStringLiteral("Erro no Cancelamento do Cupom"),
                       &id, &caminho);
    if (gravado == Resultado::Gravado)
        filaExtrato(pedido, caminho, 2, botao, true);
}
