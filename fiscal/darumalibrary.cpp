#include "fiscal/darumalibrary.h"

#include "app/messagebox.h"
#include "fiscal/satlibrary.h"

#include <QDebug>
#include <QHash>
#include <QLibrary>

namespace {

// Every argument reaches the library as a plain character pointer.
template <typename... Args>
int chamar(const char *nome, Args... args)
{
    using Fn = int (*)(Args...);
    auto fn = reinterpret_cast<Fn>(biblioteca().resolve(nome));
    if (!fn)
        return kDarumaSemFuncao;
    return fn(args...);
}

// A text argument as UTF-8 with its terminating zero, alive for the call.
struct Utf8 {
    explicit Utf8(const QString &s) : bytes(s.toUtf8()) {}
    char *p() { return bytes.data(); }
    QByteArray bytes;
};

} // namespace

QByteArray darumaBufferResposta()
{
    return QByteArray(kDarumaTamanhoResposta, '\0');
}

QString darumaTextoResposta(const QByteArray &buffer)
{
    const int fim = buffer.indexOf('\0');
    return QString::fromUtf8(fim < 0 ? buffer : buffer.left(fim));
}

int tEnviarXML_SAT_Daruma(const QString &pszPathXML)
{
    Utf8 a(pszPathXML);
    return chamar("tEnviarXML_SAT_Daruma", a.p());
}

int regRetornarValor_SAT_Daruma(char *pszProduto, char *pszChave, char *pszValor)
{
    return chamar("regRetornarValor_SAT_Daruma", pszProduto, pszChave, pszValor);
}

int regAlterarValor_SAT_Daruma(char *pszTagSAT, const QString &pszValorTagSAT)
{
    Utf8 v(pszValorTagSAT);
    return chamar("regAlterarValor_SAT_Daruma", pszTagSAT, v.p());
}

int aCFAbrir_SAT_Daruma(const QString &cpf, char *nome, char *endereco)
{
    Utf8 c(cpf);
    return chamar("aCFAbrir_SAT_Daruma", c.p(), nome, endereco);
}

int aCFConfImposto_SAT_Daruma(char *pszTipoImposto, const QString &pszParametrosImposto)
{
    Utf8 p(pszParametrosImposto);
    return chamar("aCFConfImposto_SAT_Daruma", pszTipoImposto, p.p());
}

int aCFVenderCompleto_SAT_Daruma(const QString &StrAliquota, const QString &StrQuantidade,
                                 const QString &StrPrecoUnitario, const QString &StrTipoDescAcresc,
                                 const QString &StrValorDescAcresc, const QString &StrCodigoItem,
                                 const QString &StrNCM, const QString &StrCFOP, const QString &pszUnidadeMedida,
                                 const QString &pszDescricaoItem, const QString &StrUsoFuturo)
{
    Utf8 a1(StrAliquota), a2(StrQuantidade), a3(StrPrecoUnitario), a4(StrTipoDescAcresc), a5(StrValorDescAcresc),
        a6(StrCodigoItem), a7(StrNCM), a8(StrCFOP), a9(pszUnidadeMedida), a10(pszDescricaoItem), a11(StrUsoFuturo);
    return chamar("aCFVenderCompleto_SAT_Daruma", a1.p(), a2.p(), a3.p(), a4.p(), a5.p(), a6.p(), a7.p(), a8.p(),
                  a9.p(), a10.p(), a11.p());
}

int aCFValorLeiImposto_SAT_Daruma(const QString &pszValorImposto)
{
    Utf8 v(pszValorImposto);
    return chamar("aCFValorLeiImposto_SAT_Daruma", v.p());
}

int aCFTotalizar_SAT_Daruma(char *pszTipoDescAcresc, const QString &pszValorDescAcresc)
{
    Utf8 v(pszValorDescAcresc);
    return chamar("aCFTotalizar_SAT_Daruma", pszTipoDescAcresc, v.p());
}

int aCFEfetuarPagamento_SAT_Daruma(const QString &pszFormaPgto, const QString &pszValor, const QString &pszCodCred)
{
    Utf8 f(pszFormaPgto), v(pszValor), c(pszCodCred);
    return chamar("aCFEfetuarPagamento_SAT_Daruma", f.p(), v.p(), c.p());
}

int tCFeCancelarParametrizado_SAT_Daruma(const QString &szCpfCnpjConsumidor, const QString &szChaveConsulta)
{
    Utf8 d(szCpfCnpjConsumidor), k(szChaveConsulta);
    return chamar("tCFeCancelarParametrizado_SAT_Daruma", d.p(), k.p());
}

int tCFEncerrar_SAT_Daruma(char *pszCupomAdicional, char *pszInfoAdic)
{
    return chamar("tCFEncerrar_SAT_Daruma", pszCupomAdicional, pszInfoAdic);
}

int tCFeCancelar_SAT_Daruma()
{
    return chamar("tCFeCancelar_SAT_Daruma");
}

int tCFeEnviar_SAT_Daruma(const QString &pszTagsCFe)
{
    Utf8 t(pszTagsCFe);
    return chamar("tCFeEnviar_SAT_Daruma", t.p());
}

int rConsultarStatusEspecifico_SAT_Daruma(char *pszCampo, char *pszRetornoSAT)
{
    using Fn = int (*)(char *, char *);
    auto fn = reinterpret_cast<Fn>(biblioteca().resolve("rConsultarStatusEspecifico_SAT_Daruma"));
    if (!fn)
        return kDarumaSemFuncao;
    qDebug() << "aqui";
    return fn(pszCampo, pszRetornoSAT);
}

int rVerificarComunicacao_SAT_Daruma()
{
    using Fn = int (*)();
    auto fn = reinterpret_cast<Fn>(biblioteca().resolve("rVerificarComunicacao_SAT_Daruma"));
    if (!fn)
        return kDarumaSemFuncao;
    qDebug() << "rVerificarComunicacao_SAT_Daruma";
    return fn();
}

int rInfoEstendida_SAT_Daruma(const QString &pszIndice, char *pszRetorno)
{
    Utf8 i(pszIndice);
    return chamar("rInfoEstendida_SAT_Daruma", i.p(), pszRetorno);
}

int iImprimirCFe_SAT_Daruma(const QString &szPathXmlSAT, char *pszTipo)
{
    Utf8 p(szPathXmlSAT);
    return chamar("iImprimirCFe_SAT_Daruma", p.p(), pszTipo);
}

QString textoRetornoDaruma(int iRetorno)
{
    static const QHash<int, QString> textos = {
        {2, QStringLiteral("Comando de emissão CFe executado com sucesso, falha no envio do xml para backup")},
        {0, QStringLiteral("Erro genérico\nErro, comando não executado\n"
                           "Não foi possível comunicar com a impressora não fiscal")},
        {-1, QStringLiteral("Erro encontrado na execução do método")},
        {-2, QStringLiteral("Chave Inválida")},
        {-3, QStringLiteral("Falha no schema XML")},
        {-4, QStringLiteral("XML fora do padrão")},
        {-6, QStringLiteral("TimeOut, erro de comunicação com o SAT")},
        {-7, QStringLiteral("Erro de comunicação com o SAT")},
        {-8, QStringLiteral("Usuário não Autorizado")},
        {-10, QStringLiteral("Documento e Ambiente não identificados")},
        {-13, QStringLiteral("Tipo de Documento não identificado")},
        {-14, QStringLiteral("Erro de comunicação com o webservice")},
        {-16, QStringLiteral("Timeout na comunicação com webservice ou erro de WS não mapeado")},
        {-27, QStringLiteral("Erro genérico na impressora")},
        {-34, QStringLiteral("O Valor total da venda já foi pago")},
        {-40, QStringLiteral("Tag não encontrada")},
        {-50, QStringLiteral("Impressora Off-Line")},
        {-51, QStringLiteral("Impressora sem papel ")},
        {-52, QStringLiteral("Erro ao gravar em arquivo temporário")},
        {-54, QStringLiteral("Impressora com tampa aberta ")},
        {-99, QStringLiteral("Parâmetro inválido ou ponteiro nulo de parâmetro")},
        {-103, QStringLiteral("Não foram encontradas bibliotecas auxiliares (GNE e/ou WS)")},
        {-120, QStringLiteral("Encontrada tag inválida")},
        {-121, QStringLiteral("Estrutura Invalida")},
        {-122, QStringLiteral("Tag obrigatória não foi informada")},
        {-123, QStringLiteral("Tag obrigatória não tem valor preenchido")},
        {-130, QStringLiteral("CFe já Aberto")},
        {-131, QStringLiteral("CFe não aberto")},
        {-132, QStringLiteral("CFe não em fase de venda ")},
        {-133, QStringLiteral("CFe não em fase de totalização")},
        {-134, QStringLiteral("CFe não em fase de pagamento")},
        {-135, QStringLiteral("CFe não em fase de encerramento")},
        {-136, QStringLiteral("CFe em estado inválido para execução do método")},
        {-140, QStringLiteral("Biblioteca auxiliar dllsat.dll não foi encontrada/carregada")},
        {-141, QStringLiteral("Impressora inválida, o método só funciona com impressora Daruma DR700 ou superior "
                              "com SB versão 02.50.00 ou superior ")},
        {-142, QStringLiteral("Resposta do SAT Incompleta")},
        {-150, QStringLiteral("Erro retornado pela Interface TEF")},
    };
    return textos.value(iRetorno);
}

void trataRetornoSAT(QWidget *janela, int iRetorno, const QString &titulo)
{
    qDebug() << "iRetorno " << titulo << iRetorno;
    const QString texto = textoRetornoDaruma(iRetorno);
    if (!texto.isEmpty())
        Utility::information(janela, titulo, texto);
}
