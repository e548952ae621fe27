// The Daruma framework's SAT step calls, for development and the tests.
//
// Every function the program may call is exported under its own name with
// the same arguments and an int result (1 success). Each call is written, in
// order, as one line "function|argument|argument..." to the file named by
// DARUMA_EMULADOR_LOG (answer buffers are not written, only filled). The
// coupon goes through its phases as the framework's does (open, sale, total,
// payment, closed) and a step out of phase answers the framework's phase
// codes (-130 to -135).
//
// Environment, read at every call:
//   DARUMA_EMULADOR_LOG       the call log
//   DARUMA_EMULADOR_RETORNOS  scripted results, "function=code,function=code";
//                             a scripted function answers its code and changes
//                             no phase
//   DARUMA_EMULADOR_CHAVE     the identifier extended-information index 4
//                             answers, in place of the key of the last coupon
//   DARUMA_EMULADOR_DEMORA    "function=ms": the function takes that long, as
//                             a slow device does
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstring>

#if defined(_WIN32)
#define DARUMA_EXPORT extern "C" __declspec(dllexport)
#else
#define DARUMA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

enum Fase { Fechado, Venda, Totalizado, Pago };

struct Estado {
    Fase fase = Fechado;
    int numero = 0;
    QString ultimaChave;
    QString ultimaData;
};

Estado &estado()
{
    static Estado e;
    return e;
}

QByteArray texto(const char *p)
{
    return p ? QByteArray(p) : QByteArray("<nulo>");
}

// The delay set for a function, slept before it answers.
void demorar(const char *funcao)
{
    const QStringList demoras = QString::fromUtf8(qgetenv("DARUMA_EMULADOR_DEMORA")).split(QLatin1Char(','));
    for (const QString &par : demoras) {
        const int igual = par.indexOf(QLatin1Char('='));
        if (igual > 0 && par.left(igual).trimmed() == QLatin1String(funcao))
            QThread::msleep(par.mid(igual + 1).trimmed().toULong());
    }
}

void registrar(const char *funcao, std::initializer_list<const char *> args)
{
    demorar(funcao);
    const QByteArray caminho = qgetenv("DARUMA_EMULADOR_LOG");
    if (caminho.isEmpty())
        return;
    QFile log(QString::fromLocal8Bit(caminho));
    if (!log.open(QIODevice::Append))
        return;
    QByteArray linha(funcao);
    for (const char *a : args)
        linha += '|' + texto(a);
    log.write(linha + '\n');
}

// The scripted result of a function, when one is set.
bool roteiro(const char *funcao, int *codigo)
{
    const QStringList pares = QString::fromUtf8(qgetenv("DARUMA_EMULADOR_RETORNOS")).split(QLatin1Char(','));
    for (const QString &par : pares) {
        const int igual = par.indexOf(QLatin1Char('='));
        if (igual > 0 && par.left(igual).trimmed() == QLatin1String(funcao)) {
            *codigo = par.mid(igual + 1).trimmed().toInt();
            return true;
        }
    }
    return false;
}

QString chaveNova(int numero)
{
    const QString base = QStringLiteral("35") + QDateTime::currentDateTime().toString(QStringLiteral("yyMM"))
        + QStringLiteral("61099008000141") + QStringLiteral("59") + QStringLiteral("000004019")
        + QStringLiteral("%1").arg(numero, 12, 10, QLatin1Char('0'));
    int soma = 0;
    int peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return QStringLiteral("CFe") + base + QString::number(resto < 2 ? 0 : 11 - resto);
}

void novoCupom()
{
    Estado &e = estado();
    ++e.numero;
    e.ultimaChave = chaveNova(e.numero);
    e.ultimaData = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

// A step allowed only in the given phases.
int passo(const char *funcao, std::initializer_list<Fase> permitidas, int foraDeFase, Fase depois)
{
    int codigo = 0;
    if (roteiro(funcao, &codigo))
        return codigo;
    Estado &e = estado();
    for (Fase f : permitidas) {
        if (e.fase == f) {
            e.fase = depois;
            return 1;
        }
    }
    return e.fase == Fechado ? -131 : foraDeFase;
}

int simples(const char *funcao)
{
    int codigo = 1;
    roteiro(funcao, &codigo);
    return codigo;
}

} // namespace

DARUMA_EXPORT int tEnviarXML_SAT_Daruma(char *pszPathXML)
{
    registrar("tEnviarXML_SAT_Daruma", {pszPathXML});
    return simples("tEnviarXML_SAT_Daruma");
}

DARUMA_EXPORT int regRetornarValor_SAT_Daruma(char *pszProduto, char *pszChave, char *pszValor)
{
    registrar("regRetornarValor_SAT_Daruma", {pszProduto, pszChave});
    if (pszValor)
        pszValor[0] = '\0';
    return simples("regRetornarValor_SAT_Daruma");
}

DARUMA_EXPORT int regAlterarValor_SAT_Daruma(char *pszTagSAT, char *pszValorTagSAT)
{
    registrar("regAlterarValor_SAT_Daruma", {pszTagSAT, pszValorTagSAT});
    return simples("regAlterarValor_SAT_Daruma");
}

DARUMA_EXPORT int aCFAbrir_SAT_Daruma(char *cpf, char *nome, char *endereco)
{
    registrar("aCFAbrir_SAT_Daruma", {cpf, nome, endereco});
    int codigo = 0;
    if (roteiro("aCFAbrir_SAT_Daruma", &codigo))
        return codigo;
    if (estado().fase != Fechado)
        return -130;
    estado().fase = Venda;
    return 1;
}

DARUMA_EXPORT int aCFConfImposto_SAT_Daruma(char *pszTipoImposto, char *pszParametrosImposto)
{
    registrar("aCFConfImposto_SAT_Daruma", {pszTipoImposto, pszParametrosImposto});
    return passo("aCFConfImposto_SAT_Daruma", {Venda}, -132, Venda);
}

DARUMA_EXPORT int aCFVenderCompleto_SAT_Daruma(char *StrAliquota, char *StrQuantidade, char *StrPrecoUnitario,
                                               char *StrTipoDescAcresc, char *StrValorDescAcresc,
                                               char *StrCodigoItem, char *StrNCM, char *StrCFOP,
                                               char *pszUnidadeMedida, char *pszDescricaoItem, char *StrUsoFuturo)
{
    registrar("aCFVenderCompleto_SAT_Daruma",
              {StrAliquota, StrQuantidade, StrPrecoUnitario, StrTipoDescAcresc, StrValorDescAcresc, StrCodigoItem,
               StrNCM, StrCFOP, pszUnidadeMedida, pszDescricaoItem, StrUsoFuturo});
    return passo("aCFVenderCompleto_SAT_Daruma", {Venda}, -132, Venda);
}

DARUMA_EXPORT int aCFValorLeiImposto_SAT_Daruma(char *pszValorImposto)
{
    registrar("aCFValorLeiImposto_SAT_Daruma", {pszValorImposto});
    return passo("aCFValorLeiImposto_SAT_Daruma", {Venda}, -132, Venda);
}

DARUMA_EXPORT int aCFTotalizar_SAT_Daruma(char *pszTipoDescAcresc, char *pszValorDescAcresc)
{
    registrar("aCFTotalizar_SAT_Daruma", {pszTipoDescAcresc, pszValorDescAcresc});
    return passo("aCFTotalizar_SAT_Daruma", {Venda}, -133, Totalizado);
}

DARUMA_EXPORT int aCFEfetuarPagamento_SAT_Daruma(char *pszFormaPgto, char *pszValor, char *pszCodCred)
{
    registrar("aCFEfetuarPagamento_SAT_Daruma", {pszFormaPgto, pszValor, pszCodCred});
    return passo("aCFEfetuarPagamento_SAT_Daruma", {Totalizado, Pago}, -134, Pago);
}

DARUMA_EXPORT int tCFEncerrar_SAT_Daruma(char *pszCupomAdicional, char *pszInfoAdic)
{
    registrar("tCFEncerrar_SAT_Daruma", {pszCupomAdicional, pszInfoAdic});
    const int codigo = passo("tCFEncerrar_SAT_Daruma", {Pago}, -135, Fechado);
    int roteirizado = 0;
    if (codigo == 1 && !roteiro("tCFEncerrar_SAT_Daruma", &roteirizado))
        novoCupom();
    return codigo;
}

DARUMA_EXPORT int tCFeCancelar_SAT_Daruma()
{
    registrar("tCFeCancelar_SAT_Daruma", {});
    int codigo = 0;
    if (roteiro("tCFeCancelar_SAT_Daruma", &codigo))
        return codigo;
    if (estado().fase == Fechado)
        return -131;
    estado().fase = Fechado;
    return 1;
}

DARUMA_EXPORT int tCFeCancelarParametrizado_SAT_Daruma(char *szCpfCnpjConsumidor, char *szChaveConsulta)
{
    registrar("tCFeCancelarParametrizado_SAT_Daruma", {szCpfCnpjConsumidor, szChaveConsulta});
    int codigo = 0;
    if (roteiro("tCFeCancelarParametrizado_SAT_Daruma", &codigo))
        return codigo;
    if (!szChaveConsulta || std::strncmp(szChaveConsulta, "CFe", 3) != 0 || std::strlen(szChaveConsulta) != 47)
        return -2;
    novoCupom();
    return 1;
}

DARUMA_EXPORT int tCFeEnviar_SAT_Daruma(char *pszTagsCFe)
{
    registrar("tCFeEnviar_SAT_Daruma", {pszTagsCFe});
    return simples("tCFeEnviar_SAT_Daruma");
}

DARUMA_EXPORT int rConsultarStatusEspecifico_SAT_Daruma(char *pszCampo, char *pszRetornoSAT)
{
    registrar("rConsultarStatusEspecifico_SAT_Daruma", {pszCampo});
    const QByteArray resposta = QByteArrayLiteral("SAT em operação; nível de bateria ALTO");
    if (pszRetornoSAT)
        std::memcpy(pszRetornoSAT, resposta.constData(), size_t(resposta.size()) + 1);
    return simples("rConsultarStatusEspecifico_SAT_Daruma");
}

DARUMA_EXPORT int rVerificarComunicacao_SAT_Daruma()
{
    registrar("rVerificarComunicacao_SAT_Daruma", {});
    return simples("rVerificarComunicacao_SAT_Daruma");
}

DARUMA_EXPORT int rInfoEstendida_SAT_Daruma(char *pszIndice, char *pszRetorno)
{
    registrar("rInfoEstendida_SAT_Daruma", {pszIndice});
    int codigo = 0;
    if (roteiro("rInfoEstendida_SAT_Daruma", &codigo))
        return codigo;
    if (!pszIndice || !pszRetorno)
        return -99;
    QByteArray resposta;
    if (std::strcmp(pszIndice, "4") == 0) {
        const QByteArray fixa = qgetenv("DARUMA_EMULADOR_CHAVE");
        resposta = fixa.isEmpty() ? estado().ultimaChave.toLatin1() : fixa;
    } else if (std::strcmp(pszIndice, "3") == 0) {
        resposta = estado().ultimaData.toLatin1();
    } else {
        return -40;
    }
    std::memcpy(pszRetorno, resposta.constData(), size_t(resposta.size()) + 1);
    return 1;
}

DARUMA_EXPORT int iImprimirCFe_SAT_Daruma(char *szPathXmlSAT, char *pszTipo)
{
    registrar("iImprimirCFe_SAT_Daruma", {szPathXmlSAT, pszTipo});
    return simples("iImprimirCFe_SAT_Daruma");
}
