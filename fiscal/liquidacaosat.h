// The workstation's pending calls to the SAT, settled by themselves: at
// start-up, on the main dialog's tick and when a late answer arrives, each
// pending call of this workstation that is due is asked of the device
// (ConsultarNumeroSessao), and what the device did is recorded, printed and
// told as for a direct answer; a sale the device never processed is sent
// again while the device still remembers its session. The calls run off the
// screen's thread and nothing here waits on them: each answer comes back
// through the event loop, one call at a time. A screen that talks to the
// device itself (satBusy) or has a transaction open goes first: a round then
// records nothing and waits for the next tick (an acceptance it heard is
// kept, and recorded then without asking again). A device that leaves a
// call unsettled (busy, or no answer) is asked about no other call of the
// round; a call a screen settled meanwhile is not asked about; and a sale is
// sent again only for an order that is still a sale (RegraCupom). With the
// Daruma framework, which cannot be asked, a round only marks the calls no
// answer can reach any more for the operator's check.
#pragma once

#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satchamada.h"

#include <QList>
#include <QObject>
#include <QPointer>

class Login;

class LiquidacaoSat : public QObject
{
    Q_OBJECT

public:
    // sobreJanela: the operator's boxes come up over the program's window
    // on screen, and a round waits until there is one (a box of its own,
    // closed while no window of the program is up, would end the program).
    explicit LiquidacaoSat(Login *conexao, bool sobreJanela = false, QObject *parent = nullptr);
    ~LiquidacaoSat() override;

    // Starts a round unless one runs, the standard SAT library is not in use
    // here, or the device is taken. A round asks about the calls that are due
    // (their pause after an unsettled query is over) and those whose answer
    // came after their wait; todas (at start-up) asks about every one.
    void rodada(bool todas = false);
    bool emAndamento() const { return ativa; }

    // The main dialog's tick for the rounds, in milliseconds.
    static int intervaloMs();

signals:
    // A round ended (or found nothing to do).
    void terminada();

private:
    void proxima();
    void respondida(const QueryUtility::TentativaSat &t, const SatChamada::Resultado &r, qint64 ordem);
    void reenviar(const QueryUtility::TentativaSat &t);
    // Records what the device answered for call t (the caller holds the
    // device) and prints the coupon so recorded. False when the round goes
    // no further: it is gone itself (a box of the record outlived it), or
    // its coupon object is, and it was then ended.
    bool registrar(const QueryUtility::TentativaSat &t, const SatChamada::Resultado &r, qint64 ordem,
                   EmitirNotaFiscal::Desfecho *d);
    void encerrar();
    // The call is still pending as the round read it.
    bool aindaPendente(const QueryUtility::TentativaSat &t) const;
    // The round may go on: its coupon object and the window its boxes come
    // up over are still there (that window may close between two calls).
    bool podeSeguir() const;

    Login *conn = nullptr;
    bool sobreJanela = false;
    // While a round runs; a hidden child of the window the boxes come up over.
    QPointer<EmitirNotaFiscal> cupom;
    QPointer<QWidget> janela;
    QList<QueryUtility::TentativaSat> fila;
    bool ativa = false;
};
