#include "fiscal/satchamada.h"

#include "app/installsettings.h"
#include "fiscal/satlibrary.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What the call's thread hands back. Shared, because a call that passed its
// wait outlives the screen that started it.
struct Estado {
    std::atomic<bool> pronto{false};
    std::mutex guarda;
    QString resposta;
};

std::atomic<bool> &emCursoFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

constexpr int kMostrarAposMs = 300; // a quick answer shows no window
constexpr int kVerificarMs = 10;

// Runs the screen's events until pronto() holds or the wait runs out; the
// progress window comes up once the wait is felt. True when pronto().
bool esperar(const std::function<bool()> &pronto, int esperaMs, const QString &aviso, QWidget *janela)
{
    if (pronto())
        return true;
    QElapsedTimer relogio;
    relogio.start();
    std::unique_ptr<QProgressDialog> progresso;
    QEventLoop loop;
    QTimer verificar;
    verificar.setInterval(kVerificarMs);
    QObject::connect(&verificar, &QTimer::timeout, &loop, [&] {
        if (pronto() || relogio.elapsed() >= esperaMs) {
            loop.quit();
            return;
        }
        if (!progresso && relogio.elapsed() >= kMostrarAposMs) {
            progresso = std::make_unique<QProgressDialog>(aviso, QString(), 0, 0, janela);
            progresso->setWindowTitle(QStringLiteral("SAT"));
            progresso->setWindowModality(Qt::ApplicationModal);
            progresso->setMinimumDuration(0);
            progresso->setAutoClose(false);
            progresso->setAutoReset(false);
            progresso->show();
        }
    });
    verificar.start();
    // The screens keep painting and their timers run; what the operator
    // types or clicks meanwhile waits for the answer, so that nothing is
    // started twice from under the call.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    verificar.stop();
    return pronto();
}

} // namespace

int SatChamada::esperaMs()
{
    bool ok = false;
    const int segundos = InstallSettings::value(QStringLiteral("sat/esperaSegundos"), 30).toInt(&ok);
    return (ok && segundos > 0 ? segundos : 30) * 1000;
}

bool SatChamada::emCurso()
{
    return emCursoFlag().load();
}

bool SatChamada::aguardarLivre(QWidget *janela, int espera)
{
    return esperar([] { return !emCurso(); }, espera < 0 ? esperaMs() : espera,
                   QStringLiteral("Aguardando o SAT terminar a operação anterior…"), janela);
}

SatChamada::Resultado SatChamada::executar(const std::function<QString()> &chamada, const QString &aviso,
                                           QWidget *janela, int espera)
{
    Resultado resultado;
    const int limite = espera < 0 ? esperaMs() : espera;
    if (!aguardarLivre(janela, limite)) {
        resultado.fim = Fim::Ocupado;
        return resultado;
    }
    // Loaded here, on the screen's thread, so that the call's thread only
    // looks its function up.
    if (!biblioteca().fileName().isEmpty() && !biblioteca().isLoaded() && !biblioteca().load())
        qWarning() << "SatChamada: biblioteca não carregada" << biblioteca().errorString();

    auto estado = std::make_shared<Estado>();
    emCursoFlag() = true;
    std::thread([estado, chamada] {
        const QString texto = chamada();
        {
            std::lock_guard<std::mutex> trava(estado->guarda);
            estado->resposta = texto;
        }
        estado->pronto = true;
        emCursoFlag() = false;
    }).detach();

    if (!esperar([estado] { return estado->pronto.load(); }, limite, aviso, janela)) {
        qWarning() << "SatChamada: sem resposta do SAT em" << limite << "ms";
        resultado.fim = Fim::Esgotou;
        return resultado;
    }
    std::lock_guard<std::mutex> trava(estado->guarda);
    resultado.fim = Fim::Respondeu;
    resultado.resposta = estado->resposta;
    return resultado;
}
