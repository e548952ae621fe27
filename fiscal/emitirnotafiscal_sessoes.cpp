// The calls to the SAT whose outcome is not known at once: each one is a row
// of sat_tentativa, written with its session number before the device is
// called, and settled later by asking the device what became of that
// session (ConsultarNumeroSessao). A device keeps the answers of its last
// sessions only: a session it says it does not know is sent again only
// while fewer than kSessoesLembradas sessions came after it; past that the
// device may have forgotten a coupon it did emit, and the operator checks.
#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/regracupom.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "printing/utilities.h"

#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QEventLoop>
#include <QTimer>

namespace {

const QString kTituloCupom = QStringLiteral("Cupom Fiscal");
const QString kTituloCancelamento = QStringLiteral("Erro no Cancelamento do Cupom");

// The device is busy: the call, or the query, is to be made again later.
bool codigoOcupado(int codigo)
{
    return codigo == 6098 || codigo == 7098 || codigo == 11098;
}

QString motivoPendente(const SatChamada::Resultado &r)
{
    if (r.fim == SatChamada::Fim::Esgotou)
        return QStringLiteral("o SAT não respondeu em %1 s").arg(SatChamada::esperaMs() / 1000);
    if (r.fim == SatChamada::Fim::Ocupado)
        return QStringLiteral("o SAT ainda está ocupado com a operação anterior");
    if (r.resposta.trimmed().isEmpty())
        return QStringLiteral("o SAT não devolveu resposta");
    const int codigo = codigoRespostaSat(r.resposta);
    if (codigoOcupado(codigo))
        return QStringLiteral("o SAT respondeu %1 (em processamento)").arg(campoRespostaSat(r.resposta, 1));
    return QStringLiteral("a resposta do SAT não pôde ser lida");
}

// Why a query left a call unsettled, in the operator's words.
QString motivoConsulta(const SatChamada::Resultado &r)
{
    if (r.fim == SatChamada::Fim::Respondeu && codigoOcupado(codigoRespostaSat(r.resposta)))
        return QStringLiteral("o SAT continua ocupado (%1 em processamento)").arg(campoRespostaSat(r.resposta, 1));
    return QStringLiteral("a consulta ao SAT não teve resposta: %1").arg(motivoPendente(r));
}

// A short pause before the device that answered "06098" is asked again.
int pausaProcessamentoMs()
{
    return qBound(200, SatChamada::esperaMs() / 10, 3000);
}

void pausar(int ms)
{
    QEventLoop pausa;
    QTimer::singleShot(ms, &pausa, &QEventLoop::quit);
    pausa.exec(QEventLoop::ExcludeUserInputEvents);
}

QueryUtility::TentativaSat tentativaNova(const QueryUtility::NovaTentativaSat &nova, int id, int sessao, qint64 ordem)
{
    QueryUtility::TentativaSat t;
    t.id = id;
    t.hostname = nova.hostname;
    t.sessao = sessao;
    t.pedido = nova.pedido;
    t.tipo = nova.tipo;
    t.ordem = ordem;
    t.chave = nova.chave;
    t.impressora = nova.impressora;
    t.imprimir = nova.imprimir;
    t.documento = nova.documento;
    return t;
}

QString recusaDoSat(const QString &resposta)
{
    return EmitirNotaFiscal::SatErrorMsg(campoRespostaSat(resposta, 1)) + QLatin1Char('\n')
        + campoRespostaSat(resposta, 3);
}

} // namespace

qint64 EmitirNotaFiscal::pausaConsultaSegundos(int consultas)
{
    // 30 s, 1 min, 2 min, 4 min ... and a quarter of an hour at most: a
    // device busy for long is not held up by our questions.
    const int n = qBound(1, consultas, 16);
    return qMin<qint64>(qint64(30) << (n - 1), 900);
}

EmitirNotaFiscal::Desfecho EmitirNotaFiscal::liquidar(const QueryUtility::TentativaSat &t, const QString &resposta,
                                                      bool respondeu, qint64 ordemConsulta)
{
    const bool cancelamento = t.tipo == 1;
    // The library lacks the function: nothing reached the device.
    const int codigo = respondeu && resposta != satSemBiblioteca() ? codigoRespostaSat(resposta) : -1;
    if (codigo == (cancelamento ? 7000 : 6000)) {
        const Desfecho d = aceitar(t, resposta);
        if (d != Desfecho::Pendente)
            return d;
        // An acceptance whose document cannot be read: asked again below.
    } else if (codigo == 11003 && ordemConsulta > 0) {
        if (t.ordem > 0 && ordemConsulta - t.ordem < kSessoesLembradas) {
            if (t.tipo != 0)
                return Desfecho::NaoProcessado;
            // An order that cannot be read is asked about again later.
            switch (vendaParaReenvio(t, &motivoSemVenda)) {
            case 1:
                return Desfecho::NaoProcessado;
            case 0:
                return Desfecho::SemVenda;
            default:
                break;
            }
        } else {
            // Past what the device remembers, "no such session" may be a
            // coupon it emitted and forgot: never sent again by itself.
            if (!QueryUtility::ResolverTentativaSAT(t.id, 3))
                return Desfecho::Pendente;
            QueryUtility::gravaAuditoria(QStringLiteral("SAT: sessão %1 do pedido %2 desconhecida do SAT; a verificar")
                                             .arg(t.sessao)
                                             .arg(t.pedido),
                                         false);
            return Desfecho::Verificar;
        }
    } else if (codigo > 0 && !codigoOcupado(codigo)
               && (cancelamento ? codigo > 7000 && codigo < 8000 : codigo > 6000 && codigo < 7000)) {
        // The session's own answer was a refusal.
        return QueryUtility::ResolverTentativaSAT(t.id, 2) ? Desfecho::Recusado : Desfecho::Pendente;
    }
    // Still unknown: asked again after a longer pause; a device that stays
    // busy that long is shown on the order.
    const int consultas = t.consultas + 1;
    const bool ocupado = t.ocupado || (codigoOcupado(codigo) && consultas >= kConsultasAviso);
    if (!QueryUtility::AdiarTentativaSAT(t.id, consultas, Clock::epoch() + pausaConsultaSegundos(consultas), ocupado))
        qWarning() << "liquidar: consulta seguinte não gravada" << t.id;
    return codigoOcupado(codigo) ? Desfecho::Ocupado : Desfecho::Pendente;
}

EmitirNotaFiscal::Desfecho EmitirNotaFiscal::aceitar(const QueryUtility::TentativaSat &t, const QString &resposta)
{
    const QByteArray cfe = QByteArray::fromBase64(campoRespostaSat(resposta, 6).toLatin1());
    QDomDocument doc;
    if (cfe.isEmpty() || !doc.setContent(cfe))
        return Desfecho::Pendente;
    const bool cancelamento = t.tipo == 1;
    QString id;
    QString caminho;
    const Resultado r = registrarCupom(t.pedido, cfe, campoRespostaSat(resposta, 7),
                                       cancelamento ? QStringLiteral("Cancelamento do Cupom Fiscal") : kTituloCupom,
                                       &id, &caminho, t.id, cancelamento);
    if (r == Resultado::SemPedido) {
        pedidoAusente = true;
        avisado = true;
        return Desfecho::Recusado;
    }
    chaveAceita = id;
    caminhoAceito = caminho;
    arquivoGravado = r == Resultado::Gravado;
    return r == Resultado::SemRegistro ? Desfecho::SemRegistro : Desfecho::Registrado;
}

EmitirNotaFiscal::Desfecho EmitirNotaFiscal::consultar(const QueryUtility::TentativaSat &t, SatChamada::Resultado *r)
{
    *r = SatChamada::Resultado();
    // The call's own answer, come after its wait, says it all.
    const QString tardia = SatChamada::respostaTardia(t.sessao);
    if (!tardia.isNull()) {
        r->fim = SatChamada::Fim::Respondeu;
        r->resposta = tardia;
        return liquidar(t, tardia, true, -1);
    }
    qint64 ordem = -1;
    const int consulta = QueryUtility::ProximaSessaoSAT(hostname, &ordem);
    if (consulta <= 0) {
        r->fim = SatChamada::Fim::Ocupado;
        return Desfecho::Pendente;
    }
    const QString codigo = codigoAtivacao();
    const int sessao = t.sessao;
    *r = SatChamada::executar([consulta, codigo, sessao] { return ConsultarNumeroSessao(consulta, codigo, sessao); },
                              t.tipo == 1 ? QStringLiteral("Cancelamento pendente: consultando o SAT…")
                                          : QStringLiteral("Cupom pendente: consultando o SAT…"),
                              this);
    qDebug() << "ConsultarNumeroSessao" << sessao << campoRespostaSat(r->resposta, 1);
    // Nothing was asked: the device is still inside an earlier call.
    if (r->fim == SatChamada::Fim::Ocupado)
        return Desfecho::Pendente;
    return liquidar(t, r->resposta, r->fim == SatChamada::Fim::Respondeu, ordem);
}

EmitirNotaFiscal::Desfecho EmitirNotaFiscal::resolverPendentes(int pedido, bool cancelando)
{
    QList<QueryUtility::TentativaSat> tentativas;
    if (!QueryUtility::LerTentativasSAT(pedido, &tentativas)) {
        Utility::critical(this, kTituloCupom,
                          QStringLiteral("Não foi possível ler as operações anteriores do SAT para o pedido %1: nada "
                                         "foi enviado ao SAT, para não emitir nem cancelar duas vezes. Tente de novo.")
                              .arg(pedido));
        return Desfecho::Pendente;
    }
    for (const QueryUtility::TentativaSat &t : qAsConst(tentativas)) {
        // Only the device that took the call knows what became of it.
        if (t.hostname != hostname) {
            Utility::critical(this, kTituloCupom,
                              QStringLiteral("Cupom pendente: o cupom fiscal do pedido %1 foi pedido ao SAT da "
                                             "estação %2, que não confirmou o que fez.\nResolva-o por aquela "
                                             "estação: ela consulta o seu SAT sozinha.")
                                  .arg(pedido)
                                  .arg(t.hostname));
            return Desfecho::Pendente;
        }
        SatChamada::Resultado r;
        const Desfecho d = consultar(t, &r);
        if (pedidoAusente)
            return Desfecho::Recusado;
        switch (d) {
        case Desfecho::Registrado:
            // The emission prints its coupon's extract itself; anything else
            // settled here prints as it was asked.
            if (cancelando || t.tipo == 1)
                imprimirLiquidada(t);
            if (t.tipo == 0)
                Utility::information(this, kTituloCupom,
                                     QStringLiteral("O SAT já tinha emitido o cupom fiscal do pedido %1 (sessão %2). "
                                                    "O cupom foi registrado agora, sem emitir outro.")
                                         .arg(pedido)
                                         .arg(t.sessao));
            else if (!cancelando)
                avisarLiquidacao(t, d, r.resposta);
            return d;
        case Desfecho::NaoProcessado:
            // A fresh call is made by whoever asked: this one is settled.
            if (!QueryUtility::ResolverTentativaSAT(t.id, 2)) {
                avisarPendente(pedido, QStringLiteral("a consulta não pôde ser gravada no banco de dados"));
                return Desfecho::Pendente;
            }
            if (t.tipo == 1)
                avisarLiquidacao(t, d, r.resposta);
            break;
        case Desfecho::Recusado:
            if (t.tipo == 1)
                avisarLiquidacao(t, d, r.resposta);
            break;
        case Desfecho::Verificar:
            avisarLiquidacao(t, d, r.resposta);
            return d;
        case Desfecho::SemVenda:
            // Settled: an order being cancelled goes on without a coupon;
            // one being emitted stops, as it is no sale any more.
            if (cancelando)
                break;
            avisarLiquidacao(t, d, r.resposta);
            return d;
        case Desfecho::Pendente:
        case Desfecho::Ocupado:
            if (t.tipo == 1)
                avisarCancelamentoPendente(pedido, motivoConsulta(r));
            else
                avisarPendente(pedido, motivoConsulta(r));
            return d;
        case Desfecho::SemRegistro:
            // Told by the record itself.
            return d;
        }
    }
    return Desfecho::Recusado;
}

EmitirNotaFiscal::Desfecho EmitirNotaFiscal::enviarVenda(int pedido, const QString &xml, int reenvios)
{
    QueryUtility::NovaTentativaSat nova;
    nova.hostname = hostname;
    nova.pedido = pedido;
    nova.impressora = botaoprt;
    nova.imprimir = imprimircupom;
    nova.documento = xml;
    int idTentativa = 0;
    qint64 ordem = -1;
    const int sessao = QueryUtility::ReservarSessaoSAT(nova, &idTentativa, &ordem);
    if (sessao <= 0) {
        Utility::critical(this, kTituloCupom,
                          QStringLiteral("O número de sessão do SAT não pôde ser gravado no banco de dados: o SAT "
                                         "não foi chamado."));
        return Desfecho::Recusado;
    }
    QueryUtility::TentativaSat t = tentativaNova(nova, idTentativa, sessao, ordem);
    const SatChamada::Resultado r = SatChamada::executar(
        chamadaVenda(sessao, xml),
        QStringLiteral("Emitindo o cupom fiscal do pedido %1…").arg(Utility::NumeroPedido(pedido)), this, -1, sessao);
    // Only the result code is traced: the answer holds the whole coupon.
    qDebug() << "EnviarDadosVenda" << sessao << campoRespostaSat(r.resposta, 1);

    if (r.fim == SatChamada::Fim::Ocupado || r.resposta == satSemBiblioteca()) {
        // Nothing reached the device.
        if (!QueryUtility::ResolverTentativaSAT(idTentativa, 2))
            qWarning() << "enviarVenda: tentativa não resolvida" << idTentativa;
        if (r.fim == SatChamada::Fim::Ocupado)
            Utility::critical(this, kTituloCupom,
                              QStringLiteral("O SAT ainda está ocupado com a operação anterior: o cupom fiscal do "
                                             "pedido %1 não foi pedido.")
                                  .arg(pedido));
        else
            Utility::information(this, QStringLiteral("Erro em EnviarDadosVenda"), recusaDoSat(r.resposta));
        return Desfecho::Recusado;
    }
    const Desfecho d = liquidar(t, r.resposta, r.fim == SatChamada::Fim::Respondeu, -1);
    switch (d) {
    case Desfecho::Registrado:
    case Desfecho::SemRegistro:
        return d;
    case Desfecho::Recusado:
        if (!pedidoAusente)
            Utility::information(this, QStringLiteral("Erro em EnviarDadosVenda"), recusaDoSat(r.resposta));
        return d;
    default:
        break;
    }

    // No certain answer. While the call may still be inside the device,
    // asking about it only queues behind it: it stays pending.
    if (r.fim == SatChamada::Fim::Esgotou || SatChamada::emCurso()) {
        avisarPendente(pedido, motivoPendente(r));
        return Desfecho::Pendente;
    }
    // "06098": the device was busy; give it a moment before asking.
    if (codigoOcupado(codigoRespostaSat(r.resposta)))
        pausar(pausaProcessamentoMs());
    // The query now is the call's first.
    t.consultas = 0;
    SatChamada::Resultado rc;
    const Desfecho dc = consultar(t, &rc);
    switch (dc) {
    case Desfecho::Registrado:
    case Desfecho::SemRegistro:
        return dc;
    case Desfecho::NaoProcessado:
        if (pedidoAusente)
            return Desfecho::Recusado;
        // A session the device never processed is safe to send again, once.
        if (!QueryUtility::ResolverTentativaSAT(idTentativa, 2)) {
            avisarPendente(pedido, QStringLiteral("a consulta não pôde ser gravada no banco de dados"));
            return Desfecho::Pendente;
        }
        if (reenvios > 0)
            return enviarVenda(pedido, xml, reenvios - 1);
        Utility::critical(this, kTituloCupom,
                          QStringLiteral("O SAT não processou o cupom fiscal do pedido %1 (%2).")
                              .arg(pedido)
                              .arg(motivoPendente(r)));
        return Desfecho::Recusado;
    case Desfecho::Recusado:
        if (!pedidoAusente)
            Utility::information(this, QStringLiteral("Erro em EnviarDadosVenda"), recusaDoSat(rc.resposta));
        return dc;
    case Desfecho::Verificar:
    case Desfecho::SemVenda:
        avisarLiquidacao(t, dc, rc.resposta);
        return dc;
    case Desfecho::Pendente:
    case Desfecho::Ocupado:
        break;
    }
    avisarPendente(pedido, motivoConsulta(rc));
    return dc;
}

int EmitirNotaFiscal::vendaParaReenvio(const QueryUtility::TentativaSat &t, QString *motivo)
{
    // The device never processed the sale, so nothing of it stands there:
    // an order cancelled meanwhile (or removed, or never accepted) gets no
    // coupon, and its call is settled as such.
    switch (RegraCupom::verificar(t.pedido, motivo)) {
    case RegraCupom::Situacao::Emite:
        return 1;
    case RegraCupom::Situacao::NaoEmite:
        if (!QueryUtility::ResolverTentativaSAT(t.id, 2))
            return -1;
        QueryUtility::gravaAuditoria(QStringLiteral("SAT: sessão %1 do pedido %2 não processada pelo SAT e não "
                                                    "enviada de novo: %3")
                                         .arg(t.sessao)
                                         .arg(t.pedido)
                                         .arg(*motivo),
                                     false);
        return 0;
    case RegraCupom::Situacao::NaoLido:
        break;
    }
    return -1;
}

int EmitirNotaFiscal::reservarReenvio(const QueryUtility::TentativaSat &t, QueryUtility::TentativaSat *nova_t)
{
    // Asked again of the order as it is now, just before it is sent: the
    // rule of the query's answer, once more. A sale removed later, while the
    // device works, is cancelled there as any sale whose order vanished.
    QString motivo;
    const int venda = vendaParaReenvio(t, &motivo);
    if (venda < 0)
        return -1;
    if (venda == 0)
        return -2;
    QueryUtility::NovaTentativaSat nova;
    nova.hostname = hostname;
    nova.pedido = t.pedido;
    nova.impressora = t.impressora;
    nova.imprimir = t.imprimir;
    nova.documento = t.documento;
    int id = 0;
    qint64 ordem = -1;
    // The new call takes the place of the one the device never processed,
    // in one commit: it is sent once, whoever settles it.
    const int sessao = QueryUtility::ReservarSessaoSAT(nova, &id, &ordem, t.id);
    if (sessao > 0)
        *nova_t = tentativaNova(nova, id, sessao, ordem);
    return sessao;
}

std::function<QString()> EmitirNotaFiscal::chamadaVenda(int sessao, const QString &xml) const
{
    const QString codigo = codigoAtivacao();
    return [sessao, codigo, xml] { return EnviarDadosVenda_libsat(sessao, codigo, xml); };
}

EmitirNotaFiscal::Desfecho EmitirNotaFiscal::reenviar(const QueryUtility::TentativaSat &t)
{
    QueryUtility::TentativaSat nova_t;
    const int sessao = reservarReenvio(t, &nova_t);
    if (sessao <= 0)
        return sessao == -2 ? Desfecho::Recusado : Desfecho::Pendente;
    const SatChamada::Resultado r = SatChamada::executar(
        chamadaVenda(sessao, t.documento),
        QStringLiteral("Emitindo o cupom fiscal do pedido %1…").arg(Utility::NumeroPedido(t.pedido)), this, -1,
        sessao);
    qDebug() << "EnviarDadosVenda (de novo)" << sessao << campoRespostaSat(r.resposta, 1);
    // Anything but an answer leaves the new call pending, asked later.
    if (r.fim == SatChamada::Fim::Ocupado)
        return Desfecho::Pendente;
    const Desfecho d = liquidar(nova_t, r.resposta, r.fim == SatChamada::Fim::Respondeu, -1);
    if (d == Desfecho::Registrado)
        imprimirLiquidada(nova_t);
    avisarReenvio(nova_t, d, r.resposta);
    return d;
}

void EmitirNotaFiscal::avisarReenvio(const QueryUtility::TentativaSat &t, Desfecho d, const QString &resposta)
{
    if (d == Desfecho::Registrado)
        Utility::information(this, kTituloCupom,
                             QStringLiteral("O SAT não tinha processado o cupom fiscal do pedido %1; ele foi pedido "
                                            "de novo e emitido agora.")
                                 .arg(t.pedido));
    else if (d == Desfecho::Recusado && !pedidoAusente)
        Utility::critical(this, kTituloCupom,
                          QStringLiteral("O SAT recusou o cupom fiscal do pedido %1:\n%2\nA venda está gravada sem "
                                         "cupom fiscal: resolva o que o SAT indicou e emita o cupom pelo detalhe do "
                                         "pedido.")
                              .arg(t.pedido)
                              .arg(recusaDoSat(resposta)));
}

void EmitirNotaFiscal::LiquidarPendentesEstacao(int exceto)
{
    if (libsat != 2)
        return;
    QList<QueryUtility::TentativaSat> tentativas;
    // Every one, due or not: what reaches the device next must not push an
    // unsettled session out of what it remembers.
    if (!QueryUtility::LerTentativasEstacaoSAT(hostname, -1, &tentativas)) {
        qWarning() << "LiquidarPendentesEstacao: tentativas pendentes não lidas";
        return;
    }
    for (const QueryUtility::TentativaSat &t : qAsConst(tentativas)) {
        if (t.pedido == exceto)
            continue;
        SatChamada::Resultado r;
        // An order removed meanwhile concerns the call of that order only:
        // it is told for that call (or its sale sent again), and forgotten
        // before the next one and the caller's own.
        const bool ausente = pedidoAusente;
        pedidoAusente = false;
        const Desfecho d = consultar(t, &r);
        if (d == Desfecho::Registrado)
            imprimirLiquidada(t);
        if (d == Desfecho::NaoProcessado && t.tipo == 0 && !t.documento.isEmpty()) {
            reenviar(t);
            pedidoAusente = ausente;
            continue;
        }
        if (d == Desfecho::NaoProcessado && !QueryUtility::ResolverTentativaSAT(t.id, 2))
            qWarning() << "LiquidarPendentesEstacao: tentativa não resolvida" << t.id;
        avisarLiquidacao(t, d, r.resposta);
        pedidoAusente = ausente;
        // A device that does not answer now is not asked again and again
        // before the operator's own call.
        if (d == Desfecho::Pendente || d == Desfecho::Ocupado)
            break;
    }
}

void EmitirNotaFiscal::imprimirLiquidada(const QueryUtility::TentativaSat &t)
{
    if (caminhoAceito.isEmpty())
        return;
    // A cancellation's extract is always queued, a sale's as it was asked.
    if (t.tipo == 1)
        filaExtrato(t.pedido, caminhoAceito, 2, t.impressora, true);
    else if (t.imprimir)
        filaExtrato(t.pedido, caminhoAceito, 1, t.impressora, true);
}

void EmitirNotaFiscal::avisarLiquidacao(const QueryUtility::TentativaSat &t, Desfecho d, const QString &resposta)
{
    const bool cancelamento = t.tipo == 1;
    switch (d) {
    case Desfecho::Registrado:
        if (cancelamento)
            Utility::information(this, kTituloCupom,
                                 QStringLiteral("O SAT confirmou o cancelamento do cupom fiscal do pedido %1 (sessão "
                                                "%2), que estava pendente: o cancelamento foi registrado agora.\nSe o "
                                                "pedido também devia ser cancelado, cancele-o de novo: o cupom já "
                                                "está cancelado.")
                                     .arg(t.pedido)
                                     .arg(t.sessao));
        else
            Utility::information(this, kTituloCupom,
                                 QStringLiteral("O SAT tinha emitido o cupom fiscal do pedido %1 (sessão %2), que "
                                                "estava pendente: o cupom foi registrado agora, sem emitir outro.")
                                     .arg(t.pedido)
                                     .arg(t.sessao));
        break;
    case Desfecho::Verificar:
        if (cancelamento)
            Utility::critical(this, kTituloCupom,
                              QStringLiteral("O SAT não sabe mais se cancelou o cupom fiscal do pedido %1: a sessão %2 "
                                             "já saiu das últimas %3 que ele guarda.\nConfira no SAT (ou no portal da "
                                             "SEFAZ) se o cupom %4 foi cancelado. O pedido não foi cancelado e fica "
                                             "marcado \"VERIFICAR NO SAT\".")
                                  .arg(t.pedido)
                                  .arg(t.sessao)
                                  .arg(kSessoesLembradas)
                                  .arg(t.chave));
        else
            Utility::critical(this, kTituloCupom,
                              QStringLiteral("O SAT não sabe mais o que fez com o cupom fiscal do pedido %1: a sessão "
                                             "%2 já saiu das últimas %3 que ele guarda.\nPode ser que o SAT tenha "
                                             "emitido o cupom desta venda, e por isso ele não é pedido de novo. "
                                             "Confira no SAT (ou no portal da SEFAZ) se há um cupom desta venda e "
                                             "diga o que encontrou pelo botão \"F3 Cupom Fiscal\" do detalhe do "
                                             "pedido. O pedido fica marcado \"VERIFICAR NO SAT\".")
                                  .arg(t.pedido)
                                  .arg(t.sessao)
                                  .arg(kSessoesLembradas));
        break;
    case Desfecho::NaoProcessado:
        if (cancelamento)
            Utility::critical(this, kTituloCupom,
                              QStringLiteral("O SAT não chegou a processar o cancelamento do cupom fiscal do pedido "
                                             "%1: o cupom continua válido e o pedido não foi cancelado.")
                                  .arg(t.pedido));
        else
            Utility::critical(this, kTituloCupom,
                              QStringLiteral("O SAT não chegou a processar o cupom fiscal do pedido %1: a venda está "
                                             "gravada sem cupom fiscal. Emita o cupom pelo detalhe do pedido.")
                                  .arg(t.pedido));
        break;
    case Desfecho::SemVenda:
        avisado = true;
        Utility::critical(this, kTituloCupom,
                          QStringLiteral("O SAT não chegou a processar o cupom fiscal do pedido %1, e ele não foi "
                                         "pedido de novo: %2. O pedido fica sem cupom fiscal.")
                              .arg(t.pedido)
                              .arg(motivoSemVenda));
        break;
    case Desfecho::Recusado:
        if (cancelamento)
            avisarCancelamentoRecusado(t.pedido, resposta, qMax<qint64>(0, QueryUtility::EmissaoCupomSAT(t.chave)));
        else if (!pedidoAusente)
            Utility::critical(this, kTituloCupom,
                              QStringLiteral("O SAT recusou o cupom fiscal do pedido %1:\n%2\nA venda está gravada "
                                             "sem cupom fiscal: resolva o que o SAT indicou e emita o cupom pelo "
                                             "detalhe do pedido.")
                                  .arg(t.pedido)
                                  .arg(recusaDoSat(resposta)));
        break;
    case Desfecho::Pendente:
    case Desfecho::Ocupado:
        // Told once, when the queries reach kConsultasAviso (the call's row
        // counts them; t holds the count before this query).
        if (t.consultas + 1 == kConsultasAviso) {
            const QString oQue = cancelamento ? QStringLiteral("o cancelamento do cupom fiscal do pedido %1")
                                              : QStringLiteral("o cupom fiscal do pedido %1");
            Utility::warning(this, kTituloCupom,
                             (d == Desfecho::Ocupado
                                  ? QStringLiteral("O SAT continua ocupado (em processamento): %1 ainda está pendente "
                                                   "depois de %2 consultas.\nO programa continua consultando o SAT, "
                                                   "cada vez com um intervalo maior, e o pedido aparece como \"SAT "
                                                   "OCUPADO\". Se o SAT não sair desse estado, desligue-o e ligue-o "
                                                   "de novo.")
                                  : QStringLiteral("O SAT não responde: %1 ainda está pendente depois de %2 "
                                                   "consultas.\nO programa continua consultando o SAT, cada vez com "
                                                   "um intervalo maior. Confira se o SAT está ligado e conectado."))
                                 .arg(oQue.arg(t.pedido))
                                 .arg(kConsultasAviso));
        }
        break;
    case Desfecho::SemRegistro:
        break;
    }
}

void EmitirNotaFiscal::avisarPendente(int pedido, const QString &motivo)
{
    qWarning() << "cupom pendente, pedido" << pedido << motivo;
    Utility::critical(this, kTituloCupom,
                      QStringLiteral("Cupom pendente: %1.\nA venda do pedido %2 está gravada, mas não se sabe se o SAT "
                                     "emitiu o seu cupom fiscal. Não emita o cupom de outra forma: o programa "
                                     "consulta o SAT sozinho (ao abrir, a cada minuto e antes de cada nova emissão) "
                                     "e, se ele tiver emitido o cupom, o registra e imprime sem emitir outro. O "
                                     "pedido aparece como \"PENDENTE\" até lá.\nConfira se o SAT está ligado e "
                                     "conectado.")
                          .arg(motivo)
                          .arg(pedido));
}

void EmitirNotaFiscal::avisarCancelamentoPendente(int pedido, const QString &motivo)
{
    qWarning() << "cancelamento pendente, pedido" << pedido << motivo;
    Utility::critical(this, kTituloCancelamento,
                      QStringLiteral("Cancelamento pendente: %1.\nNão se sabe se o SAT cancelou o cupom fiscal do "
                                     "pedido %2, e por isso o pedido não foi cancelado. O programa consulta o SAT "
                                     "sozinho (ao abrir, a cada minuto e antes de cada nova emissão); quando o SAT "
                                     "responder, o cancelamento, se houve, é registrado e você é avisado. O pedido "
                                     "aparece como \"CANCELAMENTO PENDENTE\" até lá; depois, cancele-o de novo.\n"
                                     "Confira se o SAT está ligado e conectado.")
                          .arg(motivo)
                          .arg(pedido));
}

void EmitirNotaFiscal::avisarCancelamentoRecusado(int pedido, const QString &resposta, qint64 emitidoEm)
{
    // The device cancels nothing it emitted more than 30 minutes ago, and
    // devices tell it with different codes (07002, 07007 ...): the age
    // speaks first. Within the time, 07002 is a coupon that is not the
    // device's last sale; anything else is what the code says.
    constexpr qint64 kPrazoCancelamento = 30 * 60;
    QString porque;
    if (emitidoEm > 0 && Clock::epoch() - emitidoEm >= kPrazoCancelamento)
        porque = QStringLiteral("O SAT só cancela um cupom até 30 minutos depois de emiti-lo, e este foi emitido em "
                                "%1.\n")
                     .arg(QDateTime::fromSecsSinceEpoch(emitidoEm).toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    else if (codigoRespostaSat(resposta) == 7002)
        porque = QStringLiteral("O SAT só cancela a última venda que emitiu, e depois deste cupom ele já emitiu "
                                "outro.\n");
    Utility::critical(this, kTituloCancelamento,
                      QStringLiteral("O SAT recusou o cancelamento do cupom fiscal do pedido %1:\n%2\n%3"
                                     "O cupom fiscal continua válido, e o pedido continua como estava.")
                          .arg(pedido)
                          .arg(recusaDoSat(resposta), porque));
}

void EmitirNotaFiscal::avisarVerificarNoSat(QWidget *janela, int pedido, bool cancelamento)
{
    Utility::critical(janela, kTituloCupom,
                      QStringLiteral("%1: o pedido está marcado \"VERIFICAR NO SAT\". O SAT não sabe mais o que fez "
                                     "com uma operação deste pedido, e pode ser que ele tenha %2.\nConfira no SAT (ou "
                                     "no portal da SEFAZ) e diga o que encontrou pelo botão \"F3 Cupom Fiscal\" do "
                                     "detalhe do pedido, com a senha de um supervisor: o cupom encontrado é "
                                     "registrado, ou fica confirmado que não há cupom.%3")
                          .arg(cancelamento
                                   ? QStringLiteral("O pedido %1 não foi cancelado").arg(pedido)
                                   : QStringLiteral("O cupom fiscal do pedido %1 não foi emitido").arg(pedido),
                               cancelamento ? QStringLiteral("emitido ou cancelado o cupom desta venda")
                                            : QStringLiteral("emitido um cupom desta venda"),
                               cancelamento ? QStringLiteral(" Depois cancele o pedido de novo.") : QString()));
}

bool EmitirNotaFiscal::verificacaoPendente(int pedido, bool cancelamento)
{
    const int sessoes = QueryUtility::ContarVerificarSAT(pedido);
    if (sessoes == 0)
        return false;
    if (sessoes < 0) {
        Utility::critical(this, kTituloCupom,
                          QStringLiteral("Não foi possível ler as operações anteriores do SAT para o pedido %1: nada "
                                         "foi feito. Tente de novo.")
                              .arg(pedido));
        return true;
    }
    avisarVerificarNoSat(this, pedido, cancelamento);
    return true;
}
