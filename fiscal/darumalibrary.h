// The Daruma framework's SAT calls: one function per library function, named
// as the library names it, resolved in biblioteca() at every call. Each
// answers the library's int result unchanged (1 is success), or
// kDarumaSemFuncao when the library does not export the name. Text arguments
// reach the library as UTF-8; character buffers are passed as they are: the
// caller owns and sizes them (kDarumaTamanhoResposta for answers).
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

constexpr int kDarumaSemFuncao = -100000;
// The library is not told the size of an answer buffer: every answer buffer
// is this large and zero-filled, far above the longest answer it gives.
constexpr int kDarumaTamanhoResposta = 4096;

// A zero-filled answer buffer of kDarumaTamanhoResposta bytes.
QByteArray darumaBufferResposta();
// The text an answer buffer holds, up to its first zero.
QString darumaTextoResposta(const QByteArray &buffer);

int tEnviarXML_SAT_Daruma(const QString &pszPathXML);
int regRetornarValor_SAT_Daruma(char *pszProduto, char *pszChave, char *pszValor);
int regAlterarValor_SAT_Daruma(char *pszTagSAT, const QString &pszValorTagSAT);
int aCFAbrir_SAT_Daruma(const QString &cpf, char *nome, char *endereco);
int aCFConfImposto_SAT_Daruma(char *pszTipoImposto, const QString &pszParametrosImposto);
int aCFVenderCompleto_SAT_Daruma(const QString &StrAliquota, const QString &StrQuantidade,
                                 const QString &StrPrecoUnitario, const QString &StrTipoDescAcresc,
                                 const QString &StrValorDescAcresc, const QString &StrCodigoItem,
                                 const QString &StrNCM, const QString &StrCFOP, const QString &pszUnidadeMedida,
                                 const QString &pszDescricaoItem, const QString &StrUsoFuturo);
int aCFValorLeiImposto_SAT_Daruma(const QString &pszValorImposto);
int aCFTotalizar_SAT_Daruma(char *pszTipoDescAcresc, const QString &pszValorDescAcresc);
int aCFEfetuarPagamento_SAT_Daruma(const QString &pszFormaPgto, const QString &pszValor, const QString &pszCodCred);
int tCFeCancelarParametrizado_SAT_Daruma(const QString &szCpfCnpjConsumidor, const QString &szChaveConsulta);
int tCFEncerrar_SAT_Daruma(char *pszCupomAdicional, char *pszInfoAdic);
int tCFeCancelar_SAT_Daruma();
int tCFeEnviar_SAT_Daruma(const QString &pszTagsCFe);
int rConsultarStatusEspecifico_SAT_Daruma(char *pszCampo, char *pszRetornoSAT);
int rVerificarComunicacao_SAT_Daruma();
int rInfoEstendida_SAT_Daruma(const QString &pszIndice, char *pszRetorno);
int iImprimirCFe_SAT_Daruma(const QString &szPathXmlSAT, char *pszTipo);

// Tells the operator what a result code means, in an information box titled
// titulo over janela; codes without a text (1 among them) show nothing.
void trataRetornoSAT(QWidget *janela, int iRetorno, const QString &titulo);
// The text trataRetornoSAT shows for a code; empty when it shows nothing.
QString textoRetornoDaruma(int iRetorno);
