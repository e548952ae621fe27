#include "fiscal/satlibrary.h"

#include "app/globals.h"
#include "app/installsettings.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/satchamada.h"
#include "printing/utilities.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

#if defined(Q_OS_WIN) && defined(Q_PROCESSOR_X86_32)
#define SAT_CALL __stdcall
#else
#define SAT_CALL
#endif

namespace {

using FnSessao = const char *(SAT_CALL *)(int);
using FnSessaoCodigo = const char *(SAT_CALL *)(int, const char *);
using FnVenda = const char *(SAT_CALL *)(int, const char *, const char *);
using FnConsultaSessao = const char *(SAT_CALL *)(int, const char *, int);
using FnCancelar = const char *(SAT_CALL *)(int, const char *, const char *, const char *);

QString copiarResposta(const char *resposta)
{
    // The library owns the text: copy it at once and never free it.
    return resposta ? QString::fromUtf8(resposta) : QString();
}

int sessao16(int sessao)
{
    return sessao & 0xFFFF;
}

// Only the two file names the program knows are ever chosen.
bool escolher(const QString &base, int tipo)
{
    const QString caminho = arquivoBibliotecaSat(base);
    if (!Utility::fileExists(caminho))
        return false;
    biblioteca().setFileName(caminho);
    libsat = tipo;
    return true;
}

bool escolherBiblioteca()
{
    if (escolher(QStringLiteral("libDarumaFramework"), 1)) {
        qDebug() << "carregou DarumaFW";
        return true;
    }
    if (escolher(QStringLiteral("libsat"), 2)) {
        qDebug() << "carregou SAT";
        return true;
    }
    return false;
}

} // namespace

QLibrary &biblioteca()
{
    static QLibrary lib;
    return lib;
}

QLibrary &biblioteca_tanca()
{
    static QLibrary lib;
    return lib;
}

QString pastaBibliotecaSat()
{
    const QString configurada =
        InstallSettings::value(QStringLiteral("sat/pastaBiblioteca")).toString().trimmed();
    if (!configurada.isEmpty() && QDir::isAbsolutePath(configurada))
        return QDir::cleanPath(configurada);
    if (!configurada.isEmpty())
        qWarning() << "sat/pastaBiblioteca não é um caminho absoluto; usada a pasta do programa";
    return QCoreApplication::applicationDirPath();
}

QString arquivoBibliotecaSat(const QString &base)
{
#if defined(Q_OS_WIN)
    const QString sufixo = QStringLiteral(".dll");
#else
    const QString sufixo = QStringLiteral(".so");
#endif
    return QDir(pastaBibliotecaSat()).filePath(base + sufixo);
}

void carregarLibSat(QWidget *janela)
{
    if (!escolherBiblioteca()) {
        Utility::warning(janela, QStringLiteral("AVISO - BIBLIOTECA"),
                         QStringLiteral("A Biblioteca SAT não foi encontrada "));
        return;
    }
    if (libsat != 1)
        return;
    // The link check is a call to the device like any other: off the
    // screen's thread, never beside another call. Its result is only traced.
    const SatChamada::Resultado r =
        SatChamada::executar([] { return QString::number(rVerificarComunicacao_SAT_Daruma()); },
                             QStringLiteral("Verificando a comunicação com o SAT…"), janela);
    if (r.fim != SatChamada::Fim::Respondeu)
        qWarning() << "carregarLibSat: comunicação com o SAT não verificada"
                   << (r.fim == SatChamada::Fim::Ocupado ? "(SAT ocupado)" : "(sem resposta)");
}

bool Utility::LoadLibSat()
{
    return escolherBiblioteca();
}

bool Utility::carregarTancaTPDLL(QWidget *)
{
    if (libtanca != 0)
        return true;
    const QString caminho = QDir(pastaBibliotecaSat()).filePath(QStringLiteral("libtp650/libtpdll")
#if defined(Q_OS_WIN)
                                                                  + QStringLiteral(".dll"));
#else
                                                                  + QStringLiteral(".so"));
#endif
    if (!Utility::fileExists(caminho)) {
        qDebug() << "Tanca TP650 não carregada " << libtanca << caminho;
        return false;
    }
    biblioteca_tanca().setFileName(caminho);
    libtanca = 3;
    return true;
}

QString satSemBiblioteca()
{
    return QStringLiteral("Biblioteca SAT não encontrada");
}

QString EnviarDadosVenda_libsat(int sessao, const QString &codigoAtivacao, const QString &dadosVenda)
{
    auto fn = reinterpret_cast<FnVenda>(biblioteca().resolve("EnviarDadosVenda"));
    if (!fn)
        return satSemBiblioteca();
    const QByteArray codigo = codigoAtivacao.toUtf8();
    const QByteArray dados = dadosVenda.toUtf8();
    return copiarResposta(fn(sessao16(sessao), codigo.constData(), dados.constData()));
}

QString CancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                            const QString &dadosCancelamento)
{
    auto fn = reinterpret_cast<FnCancelar>(biblioteca().resolve("CancelarUltimaVenda"));
    if (!fn)
        return satSemBiblioteca();
    const QByteArray codigo = codigoAtivacao.toUtf8();
    const QByteArray ch = chave.toUtf8();
    const QByteArray dados = dadosCancelamento.toUtf8();
    return copiarResposta(fn(sessao16(sessao), codigo.constData(), ch.constData(), dados.constData()));
}

QString ConsultarSAT(int sessao)
{
    auto fn = reinterpret_cast<FnSessao>(biblioteca().resolve("ConsultarSAT"));
    if (!fn)
        return satSemBiblioteca();
    return copiarResposta(fn(sessao16(sessao)));
}

QString ConsultarNumeroSessao(int sessao, const QString &codigoAtivacao, int sessaoConsultada)
{
    auto fn = reinterpret_cast<FnConsultaSessao>(biblioteca().resolve("ConsultarNumeroSessao"));
    if (!fn)
        return satSemBiblioteca();
    const QByteArray codigo = codigoAtivacao.toUtf8();
    return copiarResposta(fn(sessao16(sessao), codigo.constData(), sessao16(sessaoConsultada)));
}

namespace {
QString chamarComCodigo(const char *nome, int sessao, const QString &codigoAtivacao)
{
    auto fn = reinterpret_cast<FnSessaoCodigo>(biblioteca().resolve(nome));
    if (!fn)
        return satSemBiblioteca();
    const QByteArray codigo = codigoAtivacao.toUtf8();
    return copiarResposta(fn(sessao16(sessao), codigo.constData()));
}
} // namespace

QString ConsultarStatusOperacional(int sessao, const QString &codigoAtivacao)
{
    return chamarComCodigo("ConsultarStatusOperacional", sessao, codigoAtivacao);
}

QString AtualizarSoftwareSAT(int sessao, const QString &codigoAtivacao)
{
    return chamarComCodigo("AtualizarSoftwareSAT", sessao, codigoAtivacao);
}

QString ExtrairLogs(int sessao, const QString &codigoAtivacao)
{
    return chamarComCodigo("ExtrairLogs", sessao, codigoAtivacao);
}

void EnviarDadosVenda3_libsat(int, const QString &, const QString &)
{
}

QString TesteFimAFim(int, const QString &, const QString &)
{
    return QString();
}

void carregarDarumaFramework(QWidget *)
{
}

void descarregarDarumaFramework()
{
}

void carregarFuncaoDarumaFramework(char *)
{
}

int ImprimirCF_Tanca(const QString &driver, const QString &arquivo)
{
    using Fn = int (*)(const char *, const char *);
    auto fn = reinterpret_cast<Fn>(biblioteca_tanca().resolve("tpdll_imprime_cfe_sat_arq"));
    if (!fn)
        return 0;
    const QByteArray d = driver.toUtf8();
    const QByteArray a = arquivo.toUtf8();
    const int resultado = fn(d.constData(), a.constData());
    qDebug() << "ImprimirCF_Tanca" << resultado << LastError_Tanca();
    return resultado;
}

QString LastError_Tanca()
{
    using Fn = const char *(*)();
    auto fn = reinterpret_cast<Fn>(biblioteca_tanca().resolve("tpdll_last_error_msg"));
    if (!fn)
        return QString();
    return copiarResposta(fn());
}

QString campoRespostaSat(const QString &resposta, int n)
{
    const QStringList campos = resposta.split(QLatin1Char('|'));
    return n >= 0 && n < campos.size() ? campos.at(n) : QString();
}

int codigoRespostaSat(const QString &resposta)
{
    bool ok = false;
    const int codigo = campoRespostaSat(resposta, 1).trimmed().toInt(&ok, 10);
    return ok ? codigo : -1;
}

int novaSessaoSat()
{
    // Never a drawn number: it could be the session of a call still pending,
    // whose answer the device would then hand out for this one.
    const int numero = QueryUtility::ProximaSessaoSAT(hostname);
    if (numero > 0)
        return numero;
    qWarning() << "novaSessaoSat: contador de sessões do SAT indisponível";
    return -1;
}

int novaSessaoSatContada()
{
    return novaSessaoSat();
}
