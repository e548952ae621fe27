// The Daruma framework's SAT step calls, for development and the tests.
//
// Every function the program may call is exported under its own name with
// the same arguments and an int result (1 success). Each call is written, in
// order, as one line "function|argument|argument..." to the file named by
// DARUMA_EMULADOR_LOG (answer buffers are not written, only filled). The
// coupon goes through its phases as the framework's does (open, sale, total,
// payment, closed) and a step out of phase answers the framework's phase
// codes (-130 to -135). It keeps the coupon's sum as a device does: each
// item's quantity times its unit price to the centavo, the surcharge or
// discount of the total; the payments must reach it before the coupon
// closes (a payment once it is reached answers -34), and what they pass it
// by is the change.
//
// Environment, read at every call:
//   DARUMA_EMULADOR_LOG       the call log
//   DARUMA_EMULADOR_RETORNOS  scripted results, "function=code,function=code";
//                             a scripted function answers its code and changes
//                             no phase
//   DARUMA_EMULADOR_CHAVE     the identifier extended-information index 4
//                             answers, in place of the key of the last coupon
//   DARUMA_EMULADOR_DEMORA    "function=ms": the function takes that long, as
//                             a slow device does (its answer, and what it
//                             does, come after the wait)
//   DARUMA_EMULADOR_EMITIDOS  one line per coupon the device closed:
//                             "venda|<key>|<total>|<change>|<form>=<amount>;..."
//                             and one per cancellation: "cancelamento|<key>"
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
    qint64 total = 0; // centavos of the open coupon
    qint64 pago = 0;
    QStringList pagamentos; // "form=amount"
};

// An amount as the program writes it ("12.50"), in centavos, read from
// its text; a comma is taken as the point.
qint64 centavos(const char *valor)
{
    if (!valor)
        return 0;
    const QString texto = QString::fromUtf8(valor).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    const bool negativo = texto.startsWith(QLatin1Char('-'));
    const QStringList partes = (negativo ? texto.mid(1) : texto).split(QLatin1Char('.'));
    const qint64 inteiros = partes.value(0).toLongLong();
    const qint64 fracao = (partes.value(1) + QStringLiteral("00")).left(2).toLongLong();
    return (negativo ? -1 : 1) * (inteiros * 100 + fracao);
}

QString reais(qint64 c)
{
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
}

void emitido(const QString &linha)
{
    const QByteArray caminho = qgetenv("DARUMA_EMULADOR_EMITIDOS");
    if (caminho.isEmpty())
        return;
    QFile log(QString::fromLocal8Bit(caminho));
    if (log.open(QIODevice::Append))
        log.write(linha.toUtf8() + '\n');
}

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
    Estado &e = estado();
    if (e.fase != Fechado)
        return -130;
    e.fase = Venda;
    e.total = e.pago = 0;
    e.pagamentos.clear();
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
    const int codigo = passo("aCFVenderCompleto_SAT_Daruma", {Venda}, -132, Venda);
    if (codigo == 1) {
        // The item's value as the device rounds it: half a centavo up.
        const double qtde = QString::fromUtf8(StrQuantidade ? StrQuantidade : "0").toDouble();
        estado().total += (qRound64(qtde * 10000.0) * centavos(StrPrecoUnitario) + 5000) / 10000;
    }
    return codigo;
}

DARUMA_EXPORT int aCFValorLeiImposto_SAT_Daruma(char *pszValorImposto)
{
    registrar("aCFValorLeiImposto_SAT_Daruma", {pszValorImposto});
    return passo("aCFValorLeiImposto_SAT_Daruma", {Venda}, -132, Venda);
}

DARUMA_EXPORT int aCFTotalizar_SAT_Daruma(char *pszTipoDescAcresc, char *pszValorDescAcresc)
{
    registrar("aCFTotalizar_SAT_Daruma", {pszTipoDescAcresc, pszValorDescAcresc});
    const int codigo = passo("aCFTotalizar_SAT_Daruma", {Venda}, -133, Totalizado);
    if (codigo == 1) {
        const qint64 valor = centavos(pszValorDescAcresc);
        const bool acrescimo = pszTipoDescAcresc && pszTipoDescAcresc[0] == 'A';
        estado().total += acrescimo ? valor : -valor;
    }
    return codigo;
}

DARUMA_EXPORT int aCFEfetuarPagamento_SAT_Daruma(char *pszFormaPgto, char *pszValor, char *pszCodCred)
{
    registrar("aCFEfetuarPagamento_SAT_Daruma", {pszFormaPgto, pszValor, pszCodCred});
    int codigo = 0;
    if (roteiro("aCFEfetuarPagamento_SAT_Daruma", &codigo))
        return codigo;
    Estado &e = estado();
    if (e.fase == Pago)
        return -34;
    if (e.fase != Totalizado)
        return e.fase == Fechado ? -131 : -134;
    const qint64 valor = centavos(pszValor);
    if (valor <= 0)
        return -99;
    e.pago += valor;
    e.pagamentos << QStringLiteral("%1=%2").arg(QString::fromUtf8(texto(pszFormaPgto)), reais(valor));
    if (e.pago >= e.total)
        e.fase = Pago;
    return 1;
}

DARUMA_EXPORT int tCFEncerrar_SAT_Daruma(char *pszCupomAdicional, char *pszInfoAdic)
{
    registrar("tCFEncerrar_SAT_Daruma", {pszCupomAdicional, pszInfoAdic});
    const Estado antes = estado();
    const int codigo = passo("tCFEncerrar_SAT_Daruma", {Pago}, -135, Fechado);
    int roteirizado = 0;
    if (codigo == 1 && !roteiro("tCFEncerrar_SAT_Daruma", &roteirizado)) {
        novoCupom();
        emitido(QStringLiteral("venda|%1|%2|%3|%4")
                    .arg(estado().ultimaChave, reais(antes.total), reais(antes.pago - antes.total),
                         antes.pagamentos.join(QLatin1Char(';'))));
    }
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
    emitido(QStringLiteral("cancelamento|%1").arg(estado().ultimaChave));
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
