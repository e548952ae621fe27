#include "fiscal/satchamada.h"

#include "app/installsettings.h"
#include "fiscal/satlibrary.h"
#include "fiscal/satocupado.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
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
    bool respondido = false; // the library returned (under guarda)
    bool esgotado = false;   // the caller stopped waiting (under guarda)
};

std::atomic<bool> &emCursoFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

// Answers that came after their wait, by session, until someone takes them.
std::mutex &tardiasGuarda()
{
    static std::mutex m;
    return m;
}

QHash<int, QString> &tardias()
{
    static QHash<int, QString> h;
    return h;
}

std::function<void()> &avisoTardia()
{
    static std::function<void()> f;
    return f;
}

// Starts the call's thread, unless a call is still inside the library
// (null then: nothing was called). When it returns after its caller stopped
// waiting (esgotado set), a session's answer is kept and the settling told.
std::shared_ptr<Estado> disparar(const std::function<QString()> &chamada, int sessao)
{
    // The device is taken here and nowhere else: two calls never meet in
    // the library, whoever starts them.
    bool livre = false;
    if (!emCursoFlag().compare_exchange_strong(livre, true))
        return nullptr;
    // Loaded here, on the screen's thread, so that the call's thread only
    // looks its function up.
    if (!biblioteca().fileName().isEmpty() && !biblioteca().isLoaded() && !biblioteca().load())
        qWarning() << "SatChamada: biblioteca não carregada" << biblioteca().errorString();
    auto estado = std::make_shared<Estado>();
    std::thread([estado, chamada, sessao] {
        const QString texto = chamada();
        bool tardia = false;
        {
            std::lock_guard<std::mutex> trava(estado->guarda);
            estado->resposta = texto;
            estado->respondido = true;
            tardia = estado->esgotado;
        }
        const bool guardada = tardia && sessao > 0;
        if (guardada) {
            std::lock_guard<std::mutex> trava(tardiasGuarda());
            tardias().insert(sessao, texto);
        }
        // The device is free before anyone hears of the answer: whoever
        // takes it (the caller, or the settling told of a late one) may call
        // again at once.
        emCursoFlag() = false;
        estado->pronto = true;
        if (guardada) {
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [] {
                    if (avisoTardia())
                        avisoTardia()();
                }, Qt::QueuedConnection);
        }
    }).detach();
    return estado;
}

// The caller stops waiting; true when the answer came just before.
bool desistir(const std::shared_ptr<Estado> &estado)
{
    std::lock_guard<std::mutex> trava(estado->guarda);
    if (estado->respondido)
        return true;
    estado->esgotado = true;
    return false;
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
                                           QWidget *janela, int espera, int sessao)
{
    Resultado resultado;
    // The screen holds the device from the wait for an earlier call to the
    // answer of its own: the settling round records nothing meanwhile.
    SatOcupado ocupado;
    const int limite = espera < 0 ? esperaMs() : espera;
    if (!aguardarLivre(janela, limite)) {
        resultado.fim = Fim::Ocupado;
        return resultado;
    }
    auto estado = disparar(chamada, sessao);
    if (!estado) {
        resultado.fim = Fim::Ocupado;
        return resultado;
    }
    if (!esperar([estado] { return estado->pronto.load(); }, limite, aviso, janela) && !desistir(estado)) {
        qWarning() << "SatChamada: sem resposta do SAT em" << limite << "ms";
        resultado.fim = Fim::Esgotou;
        return resultado;
    }
    std::lock_guard<std::mutex> trava(estado->guarda);
    resultado.fim = Fim::Respondeu;
    resultado.resposta = estado->resposta;
    return resultado;
}

bool SatChamada::iniciar(const std::function<QString()> &chamada, QObject *contexto,
                         const std::function<void(const Resultado &)> &pronto, int espera, int sessao)
{
    const int limite = espera < 0 ? esperaMs() : espera;
    auto estado = disparar(chamada, sessao);
    if (!estado)
        return false;
    QElapsedTimer relogio;
    relogio.start();
    auto *verificar = new QTimer(contexto);
    verificar->setInterval(20);
    QObject::connect(verificar, &QTimer::timeout, contexto, [verificar, estado, relogio, limite, pronto] {
        Resultado r;
        if (estado->pronto.load()) {
            std::lock_guard<std::mutex> trava(estado->guarda);
            r.fim = Fim::Respondeu;
            r.resposta = estado->resposta;
        } else if (relogio.elapsed() >= limite) {
            if (desistir(estado)) {
                std::lock_guard<std::mutex> trava(estado->guarda);
                r.fim = Fim::Respondeu;
                r.resposta = estado->resposta;
            } else {
                qWarning() << "SatChamada: sem resposta do SAT em" << limite << "ms";
                r.fim = Fim::Esgotou;
            }
        } else {
            return;
        }
        verificar->stop();
        verificar->deleteLater();
        pronto(r);
    });
    verificar->start();
    return true;
}

QString SatChamada::respostaTardia(int sessao)
{
    std::lock_guard<std::mutex> trava(tardiasGuarda());
    return tardias().take(sessao);
}

bool SatChamada::temRespostaTardia(int sessao)
{
    std::lock_guard<std::mutex> trava(tardiasGuarda());
    return tardias().contains(sessao);
}

QList<int> SatChamada::sessoesTardias()
{
    std::lock_guard<std::mutex> trava(tardiasGuarda());
    QList<int> sessoes = tardias().keys();
    std::sort(sessoes.begin(), sessoes.end());
    return sessoes;
}

void SatChamada::guardarResposta(int sessao, const QString &resposta)
{
    std::lock_guard<std::mutex> trava(tardiasGuarda());
    tardias().insert(sessao, resposta);
}

void SatChamada::aoChegarResposta(const std::function<void()> &aviso)
{
    avisoTardia() = aviso;
}
