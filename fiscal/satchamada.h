// One call to the SAT device, off the screen's thread and with a bounded
// wait. A device can take many seconds, or never answer: the call runs on a
// thread of its own while the screen keeps painting under a progress
// window, and past the wait ("sat/esperaSegundos" of gestao.ini, 30 s) the
// caller is told that no answer came. What the device did with such a call
// is unknown, so the caller keeps it as pending and asks the device about
// its session before trying again.
//
// A call that passed its wait may still be inside the library; until it
// returns no other call is started (the device takes one command at a time,
// and a second one would only queue behind it).
#pragma once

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
    // (or the given wait), with the progress window over janela saying aviso.
    static Resultado executar(const std::function<QString()> &chamada, const QString &aviso, QWidget *janela,
                              int esperaMs = -1);
    // Waits, the same way, for an earlier call that passed its wait to
    // return; true when none is left.
    static bool aguardarLivre(QWidget *janela, int esperaMs = -1);
    // A call that passed its wait is still inside the library.
    static bool emCurso();
    // The bounded wait of one call, in milliseconds.
    static int esperaMs();
};
