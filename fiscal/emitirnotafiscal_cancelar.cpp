// Cancelling the last coupon of an order at the device. The device cancels
// only its own last sale, and only for a while after it: what it answers is
// checked, and a cancellation whose answer is lost is a pending call of its
// own (sat_tentativa, kind 1), settled by asking the device about its
// session as an emission's is.
#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "printing/utilities.h"
#include "fiscal/satocupado.h"

#include <QDebug>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QSqlQueryModel>
#include <QTimer>

namespace {
const QString kTituloCancelamento = QStringLiteral("Cancelamento do Cupom Fiscal");
const QString kTituloErro = QStringLiteral("Erro no Cancelamento do Cupom");

bool ocupado(const QString &resposta)
{
    const int codigo = codigoRespostaSat(resposta);
    return codigo == 7098 || codigo == 11098;
}

QString motivoSemResposta(const SatChamada::Resultado &r)
{
    if (r.fim == SatChamada::Fim::Esgotou)
        return QStringLiteral("o SAT não respondeu em %1 s").arg(SatChamada::esperaMs() / 1000);
    if (r.resposta.trimmed().isEmpty())
        return QStringLiteral("o SAT não devolveu resposta");
    if (ocupado(r.resposta))
        return QStringLiteral("o SAT respondeu %1 (em processamento)").arg(campoRespostaSat(r.resposta, 1));
    return QStringLiteral("a resposta do SAT não pôde ser lida");
}
} // namespace

int EmitirNotaFiscal::Cancelar(int pedido, QString botao)
{
    if (satBusy) {
        Utility::information(this, QStringLiteral("SAT"), QStringLiteral("SAT Ocupado!"));
        return -1;
    }
    arquivoIlegivel = false;
    CancelarCupomDoPedido(pedido, botao);
    return arquivoIlegivel ? -1 : 0;
}

EmitirNotaFiscal::FimCancelamento EmitirNotaFiscal::CancelarCupomDoPedido(int pedido, const QString &botao)
{
    arquivoIlegivel = false;
    pedidoAusente = false;
    if (satBusy) {
        Utility::information(this, QStringLiteral("SAT"), QStringLiteral("SAT Ocupado!"));
        return FimCancelamento::Recusado;
    }
    // The device is never called inside a transaction: its session number
    // would roll back with it, and the order would be cancelled in the same
    // commit whatever the device did.
    if (Transaction::active()) {
        qWarning() << "CancelarCupomDoPedido: chamada dentro de uma transação, pedido" << pedido;
        Utility::critical(this, kTituloErro,
                          QStringLiteral("O cupom fiscal do pedido %1 não foi cancelado: o cancelamento foi pedido "
                                         "no meio de uma gravação.")
                              .arg(pedido));
        return FimCancelamento::Recusado;
    }
    if (libsat != 1 && libsat != 2) {
        Utility::critical(this, kTituloErro,
                          QStringLiteral("O SAT não está ligado nesta estação: o cupom fiscal do pedido %1 não foi "
                                         "cancelado.")
                              .arg(pedido));
        return FimCancelamento::Recusado;
    }
    // A session of the order the device forgot may be a coupon, or its
    // cancellation, it made: the operator settles that first.
    if (verificacaoPendente(pedido, true))
        return FimCancelamento::Pendente;
    SatOcupado busy;
    if (libsat == 2) {
        // What the device did with the workstation's pending calls is known
        // first; the coupon to cancel may be one of them.
        LiquidarPendentesEstacao(pedido);
        switch (resolverPendentes(pedido, true)) {
        case Desfecho::Pendente:
        case Desfecho::SemRegistro:
        case Desfecho::Verificar:
        case Desfecho::Ocupado:
            return FimCancelamento::Pendente;
        default:
            break;
        }
    }
    mdpedido->clear();
    const int lidos = QueryUtility::LerVendaSAT(conn, pedido, mdpedido, 0);
    if (lidos < 0) {
        // Unread is not "no coupon": the order is not cancelled without its
        // coupon.
        Utility::critical(this, kTituloErro,
                          QStringLiteral("Erro na leitura dos cupons do pedido %1: o cupom fiscal não foi cancelado, "
                                         "e o pedido continua como estava.")
                              .arg(pedido));
        return FimCancelamento::Recusado;
    }
    contagem = lidos > 0 ? mdpedido->rowCount() : 0;
    if (contagem % 2 == 0)
        return FimCancelamento::SemCupom;

    const QString chave = mdpedido->index(contagem - 1, 2).data().toString();
    // When it was emitted: the start of its call, before a later record.
    const qint64 registrado = mdpedido->index(contagem - 1, 5).data().toLongLong();
    const qint64 emissao = QueryUtility::EmissaoCupomSAT(chave);
    const qint64 emitidoEm = emissao > 0 ? emissao : registrado;
    // A device cancels only what it emitted itself.
    QString estacao;
    if (QueryUtility::EstacaoCupomSAT(chave, &estacao) && !estacao.isEmpty() && estacao != hostname) {
        Utility::critical(this, kTituloErro,
                          QStringLiteral("O cupom fiscal do pedido %1 foi emitido pelo SAT da estação %2, e só aquele "
                                         "SAT pode cancelá-lo: cancele-o por aquela estação.\nO cupom continua "
                                         "válido, e o pedido continua como estava.")
                              .arg(pedido)
                              .arg(estacao));
        return FimCancelamento::Recusado;
    }
    const QString caminho = caminhoCupom(chave);
    if (caminho.isEmpty()) {
        arquivoIlegivel = true;
        Utility::critical(this, kTituloCancelamento,
                          dir_cupom.trimmed().isEmpty()
                              ? QStringLiteral("A pasta dos cupons fiscais não está configurada!")
                              : QStringLiteral("O registro do cupom fiscal do pedido %1 não tem uma chave válida!")
                                    .arg(pedido));
        return FimCancelamento::Recusado;
    }
    QFile arquivo(caminho);
    QDomDocument cupom;
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text) || !cupom.setContent(&arquivo)) {
        arquivoIlegivel = true;
        Utility::critical(this, kTituloCancelamento,
                          QStringLiteral("Não foi possível ler o cupom fiscal:\n%1").arg(caminho));
        return FimCancelamento::Recusado;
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

    if (libsat == 1)
        return cancelarDaruma(pedido, documento, chave);
    return cancelarPadrao(pedido, chave, botao, emitidoEm);
}

EmitirNotaFiscal::FimCancelamento EmitirNotaFiscal::cancelarDaruma(int pedido, const QString &documento,
                                                                   const QString &chave)
{
    const SatChamada::Resultado r = SatChamada::executar(
        [documento, chave] { return QString::number(tCFeCancelarParametrizado_SAT_Daruma(documento, chave)); },
        QStringLiteral("Cancelando o cupom fiscal do pedido %1…").arg(pedido), this);
    if (r.fim != SatChamada::Fim::Respondeu) {
        // The framework has no way to ask afterwards: the operator looks.
        Utility::critical(this, kTituloErro,
                          QStringLiteral("O SAT não respondeu ao cancelamento do cupom fiscal %1 do pedido %2.\nO "
                                         "pedido não foi cancelado. Confira no SAT se o cupom foi cancelado antes de "
                                         "tentar de novo.")
                              .arg(chave)
                              .arg(pedido));
        return FimCancelamento::Pendente;
    }
    const int codigo = r.resposta.toInt();
    trataRetornoSAT(this, codigo, QStringLiteral("tCFeCancelarParametrizado_SAT_Daruma"));
    if (codigo != 1) {
        Utility::critical(this, kTituloErro,
                          QStringLiteral("O SAT recusou o cancelamento do cupom fiscal do pedido %1 (código %2).\nO "
                                         "cupom fiscal continua válido, e o pedido continua como estava.")
                              .arg(pedido)
                              .arg(codigo));
        return FimCancelamento::Recusado;
    }
    // The cancellation is a coupon of its own: recorded as a row, so that the
    // order reads as cancelled.
    // Its identifier and time are asked like any call, off the screen's
    // thread; without them the coupon's own key names it.
    const SatChamada::Resultado info = SatChamada::executar(
        [] {
            QByteArray id = darumaBufferResposta();
            QByteArray datahora = darumaBufferResposta();
            const int rId = rInfoEstendida_SAT_Daruma(QStringLiteral("4"), id.data());
            const int rDataHora = rInfoEstendida_SAT_Daruma(QStringLiteral("3"), datahora.data());
            return QStringList{QString::number(rId), QString::number(rDataHora), darumaTextoResposta(id),
                               darumaTextoResposta(datahora)}
                .join(QLatin1Char('\n'));
        },
        QStringLiteral("Cancelando o cupom fiscal do pedido %1…").arg(pedido), this);
    const QStringList partes =
        info.fim == SatChamada::Fim::Respondeu ? info.resposta.split(QLatin1Char('\n')) : QStringList();
    if (partes.size() == 4) {
        trataRetornoSAT(this, partes.at(0).toInt(), QStringLiteral("rInfoEstendida_SAT_Daruma"));
        trataRetornoSAT(this, partes.at(1).toInt(), QStringLiteral("rInfoEstendida_SAT_Daruma"));
    }
    QString nome = partes.value(2);
    if (!idCupomValido(nome) || nome == chave)
        nome = chave;
    Transaction transaction;
    if (!transaction.ok() || QueryUtility::GravarVendaSAT(conn, pedido, nome, partes.value(3), 1) == 0
        || QueryUtility::GravarVendaSAT(conn, pedido, QString(), QString(), 0) == 0 || !transaction.commit()) {
        qWarning() << "cancelarDaruma: sat_venda não gravado, pedido" << pedido;
        Utility::critical(this, kTituloCancelamento,
                          QStringLiteral("O cupom foi cancelado, mas o cancelamento não foi registrado no pedido "
                                         "%1!\nErro na gravação de dados!\nO pedido não foi cancelado.")
                              .arg(pedido));
        return FimCancelamento::Pendente;
    }
    return FimCancelamento::Cancelado;
}

EmitirNotaFiscal::FimCancelamento EmitirNotaFiscal::cancelarPadrao(int pedido, const QString &chave,
                                                                   const QString &botao, qint64 emitidoEm)
{
    QueryUtility::NovaTentativaSat nova;
    nova.hostname = hostname;
    nova.pedido = pedido;
    nova.tipo = 1;
    nova.chave = chave;
    nova.impressora = botao;
    nova.documento = MontarXMLCanc(1, chave);
    int idTentativa = 0;
    qint64 ordem = -1;
    const int sessao = QueryUtility::ReservarSessaoSAT(nova, &idTentativa, &ordem);
    if (sessao <= 0) {
        Utility::critical(this, kTituloErro,
                          QStringLiteral("O número de sessão do SAT não pôde ser gravado no banco de dados: o SAT "
                                         "não foi chamado, e o pedido continua como estava."));
        return FimCancelamento::Recusado;
    }
    QueryUtility::TentativaSat t;
    t.id = idTentativa;
    t.hostname = hostname;
    t.sessao = sessao;
    t.pedido = pedido;
    t.tipo = 1;
    t.ordem = ordem;
    t.chave = chave;
    t.impressora = botao;
    t.documento = nova.documento;

    const QString codigo = codigoAtivacao();
    const QString xml = nova.documento;
    const SatChamada::Resultado r = SatChamada::executar(
        [sessao, codigo, chave, xml] { return CancelarUltimaVenda(sessao, codigo, chave, xml); },
        QStringLiteral("Cancelando o cupom fiscal do pedido %1…").arg(Utility::NumeroPedido(pedido)), this, -1,
        sessao);
    // The code only: the answer carries the whole coupon.
    qDebug() << "CancelarUltimaVenda" << sessao << campoRespostaSat(r.resposta, 1);
    if (r.fim == SatChamada::Fim::Ocupado || r.resposta == satSemBiblioteca()) {
        // Nothing reached the device.
        if (!QueryUtility::ResolverTentativaSAT(idTentativa, 2))
            qWarning() << "cancelarPadrao: tentativa não resolvida" << idTentativa;
        Utility::critical(this, kTituloErro,
                          r.fim == SatChamada::Fim::Ocupado
                              ? QStringLiteral("O SAT ainda está ocupado com a operação anterior: o cupom fiscal do "
                                               "pedido %1 não foi cancelado, e o pedido continua como estava.")
                                    .arg(pedido)
                              : QStringLiteral("%1\nO cupom fiscal do pedido %2 não foi cancelado, e o pedido "
                                               "continua como estava.")
                                    .arg(r.resposta)
                                    .arg(pedido));
        return FimCancelamento::Recusado;
    }

    Desfecho d = liquidar(t, r.resposta, r.fim == SatChamada::Fim::Respondeu, -1);
    QString resposta = r.resposta;
    QString motivo = motivoSemResposta(r);
    if (d == Desfecho::Pendente || d == Desfecho::Ocupado) {
        // No certain answer: asked at once unless the call may still be
        // inside the device (the question would only queue behind it).
        if (r.fim == SatChamada::Fim::Esgotou || SatChamada::emCurso()) {
            avisarCancelamentoPendente(pedido, motivo);
            return FimCancelamento::Pendente;
        }
        if (d == Desfecho::Ocupado) {
            QEventLoop pausa;
            QTimer::singleShot(qBound(200, SatChamada::esperaMs() / 10, 3000), &pausa, &QEventLoop::quit);
            pausa.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // The query now is the call's first.
        t.consultas = 0;
        SatChamada::Resultado rc;
        d = consultar(t, &rc);
        resposta = rc.resposta;
        if (d == Desfecho::Ocupado)
            motivo = QStringLiteral("o SAT continua ocupado (%1 em processamento)").arg(campoRespostaSat(resposta, 1));
        else
            motivo = QStringLiteral("a consulta ao SAT não teve resposta: %1").arg(motivoSemResposta(rc));
    }
    switch (d) {
    case Desfecho::Registrado:
        // Queued whatever the dialog's print box says: the cancellation's
        // extract is the shop's proof.
        if (!caminhoAceito.isEmpty())
            filaExtrato(pedido, caminhoAceito, 2, botao, true);
        return FimCancelamento::Cancelado;
    case Desfecho::SemRegistro:
        // Told by the record itself; the call stays pending and is
        // recorded when the device is asked again.
        return FimCancelamento::Pendente;
    case Desfecho::Recusado:
    case Desfecho::SemVenda:
        avisarCancelamentoRecusado(pedido, resposta, emitidoEm);
        return FimCancelamento::Recusado;
    case Desfecho::NaoProcessado:
        if (!QueryUtility::ResolverTentativaSAT(idTentativa, 2))
            qWarning() << "cancelarPadrao: tentativa não resolvida" << idTentativa;
        avisarLiquidacao(t, d, resposta);
        return FimCancelamento::Recusado;
    case Desfecho::Verificar:
        avisarLiquidacao(t, d, resposta);
        return FimCancelamento::Pendente;
    case Desfecho::Pendente:
    case Desfecho::Ocupado:
        break;
    }
    avisarCancelamentoPendente(pedido, motivo);
    return FimCancelamento::Pendente;
}
