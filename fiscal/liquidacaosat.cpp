#include "fiscal/liquidacaosat.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/transaction.h"
#include "fiscal/satlibrary.h"
#include "fiscal/satocupado.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace {
// The device and the database are ours: no screen talks to the device, and
// no transaction is open (an answer arriving inside a screen's message box
// would otherwise be written into that screen's transaction).
bool livre()
{
    return libsat == 2 && !satBusy && !Transaction::active();
}

// An acceptance that could not be recorded now is kept for the call's next
// settling, so that it does not depend on the device still knowing it.
void guardarAceite(const QueryUtility::TentativaSat &t, const SatChamada::Resultado &r)
{
    if (r.fim == SatChamada::Fim::Respondeu && codigoRespostaSat(r.resposta) == (t.tipo == 1 ? 7000 : 6000))
        SatChamada::guardarResposta(t.sessao, r.resposta);
}

// The program's window the operator works in: shown, of its own (no
// parent), not a box.
QWidget *janelaNaTela()
{
    QWidget *ativa = QApplication::activeWindow();
    const auto serve = [](QWidget *w) {
        return w && w->isVisible() && w->isWindow() && !w->parentWidget() && w->testAttribute(Qt::WA_QuitOnClose)
            && !qobject_cast<QMessageBox *>(w) && !qobject_cast<QProgressDialog *>(w);
    };
    if (serve(ativa))
        return ativa;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (serve(w))
            return w;
    return nullptr;
}
} // namespace

LiquidacaoSat::LiquidacaoSat(Login *conexao, bool avisosSobreJanela, QObject *parent)
    : QObject(parent), conn(conexao), sobreJanela(avisosSobreJanela)
{
}

LiquidacaoSat::~LiquidacaoSat()
{
    delete cupom.data();
}

int LiquidacaoSat::intervaloMs()
{
    bool ok = false;
    const int segundos = InstallSettings::value(QStringLiteral("sat/liquidacaoSegundos"), 60).toInt(&ok);
    return (ok && segundos > 0 ? segundos : 60) * 1000;
}

void LiquidacaoSat::rodada(bool todas)
{
    if (ativa)
        return;
    // The Daruma framework cannot be asked about a call: one of this
    // workstation that can get no answer any more (the run that made it was
    // closed) is marked for the operator's check, so that it is not shown
    // as pending, as if it were being asked about, nor holds the month.
    if (libsat == 1 && !satBusy && !Transaction::active() && !SatChamada::emCurso())
        EmitirNotaFiscal::marcarSemResposta();
    // Only the standard library can be asked about a session.
    if (!livre() || SatChamada::emCurso()) {
        emit terminada();
        return;
    }
    // The calls that are due, and those whose answer came after their wait.
    QList<QueryUtility::TentativaSat> pendentes;
    if (!QueryUtility::LerTentativasEstacaoSAT(hostname, -1, &pendentes))
        qWarning() << "LiquidacaoSat: tentativas pendentes não lidas";
    fila.clear();
    const qint64 agora = Clock::epoch();
    for (const QueryUtility::TentativaSat &t : qAsConst(pendentes))
        if (todas || t.proxima <= agora || SatChamada::temRespostaTardia(t.sessao))
            fila << t;
    if (fila.isEmpty()) {
        emit terminada();
        return;
    }
    QWidget *sobre = nullptr;
    if (sobreJanela) {
        sobre = janelaNaTela();
        if (!sobre) {
            // Not yet: the start-up's round comes again soon, a tick's
            // with the next tick.
            fila.clear();
            if (todas)
                QTimer::singleShot(1000, this, [this] { rodada(true); });
            emit terminada();
            return;
        }
    }
    ativa = true;
    janela = sobre;
    // Read afresh for each round: the settings may have changed.
    cupom = new EmitirNotaFiscal(conn, sobre);
    cupom->segundoPlano = true;
    proxima();
}

bool LiquidacaoSat::aindaPendente(const QueryUtility::TentativaSat &t) const
{
    QList<QueryUtility::TentativaSat> doPedido;
    if (!QueryUtility::LerTentativasSAT(t.pedido, &doPedido))
        return false;
    for (const QueryUtility::TentativaSat &p : qAsConst(doPedido))
        if (p.id == t.id)
            return true;
    return false;
}

bool LiquidacaoSat::podeSeguir() const
{
    if (!cupom)
        return false;
    // A box of the round over a window that closed would come up alone.
    return !sobreJanela || (janela && janela->isVisible());
}

void LiquidacaoSat::proxima()
{
    // A screen that talks to the device goes first; so does a call that is
    // still inside the library. A window closed since the last call ends
    // the round: what is left is asked about in the next one.
    if (fila.isEmpty() || !livre() || !podeSeguir()) {
        encerrar();
        return;
    }
    const QueryUtility::TentativaSat t = fila.takeFirst();
    // Settled meanwhile by a screen's own call.
    if (!aindaPendente(t)) {
        QTimer::singleShot(0, this, &LiquidacaoSat::proxima);
        return;
    }
    // The call's own answer came after its wait: nothing to ask.
    const QString tardia = SatChamada::respostaTardia(t.sessao);
    if (!tardia.isNull()) {
        SatChamada::Resultado r;
        r.fim = SatChamada::Fim::Respondeu;
        r.resposta = tardia;
        respondida(t, r, -1);
        return;
    }
    if (SatChamada::emCurso()) {
        encerrar();
        return;
    }
    qint64 ordem = -1;
    const int consulta = QueryUtility::ProximaSessaoSAT(hostname, &ordem);
    if (consulta <= 0) {
        encerrar();
        return;
    }
    const QString codigo = cupom->codigoAtivacao();
    const int sessao = t.sessao;
    const bool iniciada = SatChamada::iniciar(
        [consulta, codigo, sessao] { return ConsultarNumeroSessao(consulta, codigo, sessao); }, this,
        [this, t, ordem](const SatChamada::Resultado &r) { respondida(t, r, ordem); });
    if (!iniciada)
        encerrar();
}

void LiquidacaoSat::respondida(const QueryUtility::TentativaSat &t, const SatChamada::Resultado &r, qint64 ordem)
{
    // A screen took the device, or holds a transaction, while we asked: the
    // call stays as it was, and is asked again (a question changes nothing
    // at the device). So when the window of the round's boxes has closed.
    if (!livre() || !podeSeguir()) {
        guardarAceite(t, r);
        encerrar();
        return;
    }
    qDebug() << "LiquidacaoSat: ConsultarNumeroSessao" << t.sessao << campoRespostaSat(r.resposta, 1);
    const QPointer<LiquidacaoSat> vivo(this);
    EmitirNotaFiscal::Desfecho d = EmitirNotaFiscal::Desfecho::Pendente;
    {
        // The round holds the device while it records and tells: a screen
        // that would call it from one of the round's boxes is refused.
        SatOcupado ocupado;
        if (!registrar(t, r, ordem, &d))
            return;
    }
    // Nothing more is told over a window that closed: a session never
    // processed is asked about again (and sent then) in the next round.
    if (!podeSeguir()) {
        encerrar();
        return;
    }
    if (d == EmitirNotaFiscal::Desfecho::NaoProcessado && t.tipo == 0 && !t.documento.isEmpty()) {
        reenviar(t);
        return;
    }
    {
        SatOcupado ocupado;
        if (d == EmitirNotaFiscal::Desfecho::NaoProcessado && !QueryUtility::ResolverTentativaSAT(t.id, 2))
            qWarning() << "LiquidacaoSat: tentativa não resolvida" << t.id;
        cupom->avisarLiquidacao(t, d, r.resposta);
    }
    if (!vivo)
        return;
    // A device that does not answer, or answers busy, is left alone until
    // the next round: the other due calls wait for it.
    if (d == EmitirNotaFiscal::Desfecho::Pendente || d == EmitirNotaFiscal::Desfecho::Ocupado) {
        encerrar();
        return;
    }
    QTimer::singleShot(0, this, &LiquidacaoSat::proxima);
}

void LiquidacaoSat::reenviar(const QueryUtility::TentativaSat &t)
{
    QueryUtility::TentativaSat nova_t;
    // Not for an order that is no sale any more (the call is then settled,
    // and nothing is sent), nor for a call settled meanwhile.
    const int sessao = EmitirNotaFiscal::reservarReenvio(t, &nova_t);
    if (sessao <= 0) {
        QTimer::singleShot(0, this, &LiquidacaoSat::proxima);
        return;
    }
    const bool iniciada = SatChamada::iniciar(
        cupom->chamadaVenda(sessao, t.documento), this,
        [this, nova_t](const SatChamada::Resultado &r) {
            // Left pending when the device or the database is taken, or the
            // round's window closed: the new call is asked about next time.
            if (!livre() || !podeSeguir()) {
                guardarAceite(nova_t, r);
                encerrar();
                return;
            }
            qDebug() << "LiquidacaoSat: EnviarDadosVenda" << nova_t.sessao << campoRespostaSat(r.resposta, 1);
            const QPointer<LiquidacaoSat> vivo(this);
            {
                SatOcupado ocupado;
                // No certain answer leaves the new call pending: it is asked
                // about, never sent blind.
                EmitirNotaFiscal::Desfecho d = EmitirNotaFiscal::Desfecho::Pendente;
                if (!registrar(nova_t, r, -1, &d))
                    return;
                if (podeSeguir())
                    cupom->avisarReenvio(nova_t, d, r.resposta);
            }
            if (vivo)
                QTimer::singleShot(0, this, &LiquidacaoSat::proxima);
        },
        -1, sessao);
    // Nothing reached the device: the new call is asked about next time.
    if (!iniciada)
        encerrar();
}

bool LiquidacaoSat::registrar(const QueryUtility::TentativaSat &t, const SatChamada::Resultado &r, qint64 ordem,
                              EmitirNotaFiscal::Desfecho *d)
{
    const QPointer<LiquidacaoSat> vivo(this);
    cupom->pedidoAusente = false;
    *d = cupom->liquidar(t, r.resposta, r.fim == SatChamada::Fim::Respondeu, ordem);
    // A box of the record may have outlived the window, or the round.
    if (!vivo)
        return false;
    if (!cupom) {
        encerrar();
        return false;
    }
    if (*d == EmitirNotaFiscal::Desfecho::Registrado)
        cupom->imprimirLiquidada(t);
    return true;
}

void LiquidacaoSat::encerrar()
{
    fila.clear();
    delete cupom.data();
    janela = nullptr;
    ativa = false;
    emit terminada();
}
