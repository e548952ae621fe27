// The workstation's SAT device library: which file is used, and the calls of
// the standard SAT API. The library is not part of the program: it is looked
// for by name when SAT is switched on, and every call resolves its function
// by name at that moment, so a missing library or function is an answer
// ("Biblioteca SAT não encontrada"), never a crash.
//
// The files are looked for only in the folder named by the setting
// "sat/pastaBiblioteca" of gestao.ini, when that is an absolute path, or else
// in the program's own folder; never in the working directory, where anyone
// could leave a library of the same name.
#pragma once

#include <QString>

class QLibrary;
class QWidget;

// The chosen SAT library (libsat 1: Daruma framework, 2: standard SAT API).
// Only its file name is set here; resolving a function loads it.
QLibrary &biblioteca();
// The Tanca TP-650 printer library (libtanca 3 once chosen).
QLibrary &biblioteca_tanca();

// The folder the device libraries are looked for in.
QString pastaBibliotecaSat();
// The full path of a library of that base name in that folder, with this
// system's suffix (".so", or ".dll" on Windows).
QString arquivoBibliotecaSat(const QString &base);

// Chooses the library at start-up and when SAT is switched on: the Daruma
// framework when its file is there (its link is then checked once), else the
// standard library; else a warning over janela and nothing changes.
void carregarLibSat(QWidget *janela);

namespace Utility {
// The same choice without the link check and the warning; true when a file
// was found.
bool LoadLibSat();
// Chooses the Tanca TP-650 printer library ("libtp650/libtpdll" in the
// library folder); true when found or chosen before.
bool carregarTancaTPDLL(QWidget *janela);
}

// The text the standard wrappers answer when the function cannot be called.
QString satSemBiblioteca();

// Standard SAT API. Each answers the device's text, or satSemBiblioteca().
// Only the low 16 bits of the session number reach the library.
QString EnviarDadosVenda_libsat(int sessao, const QString &codigoAtivacao, const QString &dadosVenda);
QString CancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                            const QString &dadosCancelamento);
QString ConsultarSAT(int sessao);
// The device's answer to an earlier session (sessaoConsultada), as it gave
// it then: a sale's acceptance with its CF-e, its refusal, or "11003" for a
// session it never processed.
QString ConsultarNumeroSessao(int sessao, const QString &codigoAtivacao, int sessaoConsultada);
QString ConsultarStatusOperacional(int sessao, const QString &codigoAtivacao);
QString AtualizarSoftwareSAT(int sessao, const QString &codigoAtivacao);
QString ExtrairLogs(int sessao, const QString &codigoAtivacao);

// Entries of the library binding that nothing calls: the sale goes to the
// device through EnviarDadosVenda_libsat alone, from the emission dialog.
// The first takes a sale and sends it nowhere; the second answers an empty
// text; the Daruma framework is chosen and loaded with the standard library
// (carregarLibSat), so its three entries here do nothing.
void EnviarDadosVenda3_libsat(int sessao, const QString &codigoAtivacao, const QString &dadosVenda);
QString TesteFimAFim(int sessao, const QString &codigoAtivacao, const QString &dadosVenda);
void carregarDarumaFramework(QWidget *janela);
void descarregarDarumaFramework();
void carregarFuncaoDarumaFramework(char *funcao);

// Tanca TP-650: prints a stored coupon file; 0 when the function is missing.
int ImprimirCF_Tanca(const QString &driver, const QString &arquivo);
QString LastError_Tanca();

// Field n (from 0) of a standard answer split at '|'; empty when absent.
QString campoRespostaSat(const QString &resposta, int n);
// The answer's result code (field 1) as a number; -1 when it is none.
int codigoRespostaSat(const QString &resposta);

// The session number of a call to the device that is not kept as pending
// (the settings dialog's device tests, a cancellation without its order).
// The device refuses a number used in its recent sessions, and answers a
// query about a session with what it did last under that number, so the
// numbers count up per workstation in the database and never come from
// chance; -1 when they cannot be counted (the device must not be called). A
// sale or a cancellation of an order takes its number with
// QueryUtility::ReservarSessaoSAT instead.
int novaSessaoSat();
// The same number, by its older name.
int novaSessaoSatContada();
