// One call to the SAT device, off the screen's thread and with a bounded
// wait. A device can take many seconds, or never answer: the call runs on a
// thread of its own while the screen keeps painting under a progress
// window, and past the wait ("sat/esperaSegundos" of gestao.ini, 30 s) the
// caller is told that no answer came. What the device did with such a call
// is unknown, so the caller keeps it as pending and asks the device about
// its session before trying again.
//
// Every call to the device library goes through here, so that two never
// meet in it: a call that passed its wait may still be inside the library,
// and until it returns no other call is started (the device takes one
// command at a time, and a second one would only queue behind it). A screen
// that asks meanwhile waits for it, with the same bounded wait, or is told
// that the device is busy (Ocupado). The late answer, when it comes, is kept
// for the settling of that session (respostaTardia), so that what the device
// did is recorded even when it forgets the session later.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

class SatChamada
{
public:
    enum class Fim {
        Respondeu, // the library returned; resposta holds its text
        Esgotou,   // the wait ran out: the call goes on without us
        Ocupado    // an earlier call is still inside the library: nothing was called
    };
    struct Resultado {
        Fim fim = Fim::Ocupado;
        QString resposta;
    };

    // Runs chamada on its own thread and waits for it at most esperaMs()
    // (or the given wait), with the progress window over janela saying aviso;
    // an earlier call still inside the library is waited for first, as long
    // at most. The screen holds the device (SatOcupado) all along.
    // A call for a session (sessao > 0) that answers only after the wait has
    // its answer kept: respostaTardia hands it out.
    static Resultado executar(const std::function<QString()> &chamada, const QString &aviso, QWidget *janela,
                              int esperaMs = -1, int sessao = 0);
    // The same call without waiting: it returns at once and pronto runs
    // later on the screen's thread (while contexto lives) with the answer,
    // or with Esgotou once the wait has run out (the call then goes on as
    // above, its answer kept). False, and nothing started, while an earlier
    // call is still inside the library.
    static bool iniciar(const std::function<QString()> &chamada, QObject *contexto,
                        const std::function<void(const Resultado &)> &pronto, int esperaMs = -1, int sessao = 0);
    // The answer of that session that came after its wait, taken once;
    // a null text when none came.
    static QString respostaTardia(int sessao);
    // Whether such an answer is waiting, without taking it.
    static bool temRespostaTardia(int sessao);
    // The sessions whose answer is waiting, by their number.
    static QList<int> sessoesTardias();
    // Keeps an answer that came when it could not be recorded, for
    // respostaTardia.
    static void guardarResposta(int sessao, const QString &resposta);
    // Called on the screen's thread whenever a late answer is kept (the
    // settling of pending calls asks for its round).
    static void aoChegarResposta(const std::function<void()> &aviso);
    // Waits, the same way, for an earlier call that passed its wait to
    // return; true when none is left.
    static bool aguardarLivre(QWidget *janela, int esperaMs = -1);
    // A call that passed its wait is still inside the library.
    static bool emCurso();
    // The bounded wait of one call, in milliseconds.
    static int esperaMs();
};
