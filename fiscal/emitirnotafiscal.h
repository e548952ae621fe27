// The CF-e SAT coupon of one order: emission, extract printing and
// cancellation. Shown, it lets the operator do those by hand; not shown, it
// is driven by the screens that finish sales (SetValues with direto set emits
// at once, and LerStatus tells whether the emission was started).
//
// Every coupon the device accepts is recorded in sat_venda (the number of
// rows of an order is its coupon state: 0 none, odd emitted, even cancelled)
// and stored as "<Id>.xml" in the coupon folder.
//
// One coupon per sale, whatever the device does: each call for an order's
// coupon, or for its cancellation, is written to sat_tentativa with its
// session number before the device is called, and outside any transaction.
// A call the device did not answer for certain (no answer, an empty or
// unreadable one, the wait run out, "06098 em processamento") stays pending,
// and the device is asked what became of that session before anything new
// is sent on this workstation, and by itself on the main dialog's rounds
// (LiquidacaoSat): a coupon or a cancellation it did accept is recorded and
// printed instead of a second one (emitirnotafiscal_sessoes.cpp).
#pragma once

#include "app/money.h"
#include "app/queryutility.h"
#include "fiscal/satchamada.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class Login;
class QDomDocument;
class QDomElement;
class QSqlQueryModel;

namespace Ui {
class EmitirNotaFiscal;
}

class EmitirNotaFiscal : public QDialog
{
    Q_OBJECT

public:
    explicit EmitirNotaFiscal(Login *conexao, QWidget *parent = nullptr);
    ~EmitirNotaFiscal() override;

    void SetValues(int pedido, Money valor, QString botao, bool imprimir, QString cpf, bool direto,
                   bool comandoPrt);
    // True once the document passed its check and the coupon was asked for
    // (also when the device then refused), or when the order already had its
    // coupon; false when nothing was asked.
    bool LerStatus() const { return emissao; }
    // The last emission was left pending: the device may hold a coupon for
    // the order that is not recorded yet.
    bool LerPendente() const { return pendente; }
    int LerTipo() const { return cnpj_cpf; }
    QString LerCpfCnpj() const { return str_cpfcnpj; }

    bool EmitirCupomFiscal(int pedido, QString botao, bool imprimir);
    bool EmitirSat(int pedido);
    static QString SatErrorMsg(QString codigo);
    void ImprimirCupomFiscal(int pedido, QString botao);
    // -1 when busy or the stored coupon cannot be read, 0 otherwise.
    int Cancelar(int pedido, QString botao);
    // What became of the cancellation of an order's coupon.
    enum class FimCancelamento {
        Cancelado, // the device cancelled it, and the cancellation is recorded
        SemCupom,  // no coupon of the order stands (nothing was sent)
        Recusado,  // the device refused it, or it could not be asked: the coupon stands
        Pendente,  // not known yet whether the device cancelled it (or the order's coupon itself is pending)
    };
    // Cancels the order's standing coupon at the device, outside any
    // transaction: the workstation's pending calls are settled first (the
    // order's own included), the session number is committed before the
    // call, and what the device answered is checked and recorded. The
    // operator is told anything but Cancelado and SemCupom.
    FimCancelamento CancelarCupomDoPedido(int pedido, const QString &botao);
    // What the operator is told of an order marked "VERIFICAR NO SAT" that
    // was to get its coupon, or to be cancelled: nothing is done until they
    // say what the device holds.
    static void avisarVerificarNoSat(QWidget *janela, int pedido, bool cancelamento);
    // The Daruma framework's step-by-step emission; true when the coupon was
    // closed and recorded.
    bool EmitirCompletoDFW(int pedido);
    // The key of the last coupon the device accepted through this object;
    // empty when it accepted none.
    QString LerChaveAceita() const { return chaveAceita; }
    // Cancels at the device the coupon it accepted last, for a sale whose
    // order is not recorded (it was removed while the device worked): the
    // cancellation's file is kept in the coupon folder, and no order row is
    // written. False with the device's reason in erro when the device
    // refuses. Called by the emission, which holds the device.
    bool CancelarSemPedido(const QString &chave, QString *erro);

    // The sale documents of layouts 0.08 and 0.07 (modo 0 adds the XML
    // declaration); empty when an item has no fiscal classification.
    QString MontarXML_008(int modo, int pedido);
    QString MontarXML(int modo, int pedido);
    QString MontarXMLCanc(int modo, QString chave);
    // The price of the sold item of that hora in a line model.
    Money calculaprecoitem(int hora, QSqlQueryModel *model);

    // A coupon Id as the device gives it: "CFe" and 44 digits. Nothing else
    // ever becomes a file name.
    static bool idCupomValido(const QString &id);
    // "<dir_cupom>/<id>.xml"; empty when the folder is not set or the id is
    // not a coupon Id.
    static QString caminhoCupom(const QString &id);

    // What a screen checks before it writes a sale that will get its coupon
    // once committed: the device is not busy and the consumer document is an
    // empty text, a CPF or a CNPJ. False (the operator told) when the sale
    // must not be written.
    static bool podeEmitir(QWidget *janela, const QString &cpf);

    // The seams of the screens that finish sales and show orders.
    // Emits at once without showing anything; LerStatus afterwards.
    static bool emitirDireto(Login *conexao, int pedido, Money valor, const QString &printer, bool imprimir,
                             const QString &cpf, bool comandoPrt);
    // The dialog shown modally for an order.
    static void abrirCupom(Login *conexao, int pedido, Money valor, const QString &printer, const QString &cpf);
    // Cancels the order's last coupon without showing the dialog.
    static int cancelarCupom(Login *conexao, int pedido, Money valor, const QString &printer, const QString &cpf);

    // Asks the device about this workstation's pending calls (except those
    // of the order exceto), records, prints and tells what it did, and sends
    // again a sale it never processed; stops at the first the device leaves
    // unsettled. Runs before anything new is sent to the device, with
    // satBusy held by the caller.
    void LiquidarPendentesEstacao(int exceto);

    // The pause before a pending call is asked about again, after the
    // given number of queries that left it unsettled.
    static qint64 pausaConsultaSegundos(int consultas);
    // How many such queries before the operator is told that the device is
    // still busy.
    static constexpr int kConsultasAviso = 4;
    // A session the device no longer knows is sent again only while fewer
    // sessions than this came after it on the workstation (the device
    // keeps the answers of that many).
    static constexpr int kSessoesLembradas = 100;

private slots:
    void on_pushButton_clicked();
    void on_checkBox_imprimir_clicked();
    void on_pushButton_imprimir_clicked();
    void on_pushButton_cancelar_clicked();

private:
    friend class LiquidacaoSat;

    enum class Resultado { Gravado, SemArquivo, SemRegistro, IdInvalido, SemPedido };
    // What became of one call to the device (a sale or a cancellation).
    // SemRegistro: the device accepted it, but its record could not be
    // written; the call stays pending, so that it is recorded later.
    // NaoProcessado: the device says it never processed the session, and
    // it is among those it remembers: safe to send again.
    // Verificar: the device no longer knows the session; nothing is sent
    // again by itself, the operator checks.
    // Ocupado: still pending, the device answered that it is busy.
    // SemVenda: a sale the device never processed, whose order is no sale
    // any more (cancelled meanwhile): settled, and never sent again.
    enum class Desfecho { Registrado, Recusado, Pendente, SemRegistro, NaoProcessado, Verificar, Ocupado, SemVenda };

    QString montarVenda(int modo, int pedido, bool layout007);
    // What both coupon builders (the sale document, the Daruma framework's
    // steps) read of a sale and check before anything: the order, its every
    // line, the shop and the fiscal rows of its prices (linhaFiscal: the row
    // each price's lines use, its first). False, the operator told, when
    // they cannot be read; motivo is why the sale cannot be declared whole,
    // empty when it can.
    bool lerVenda(int pedido, QSqlQueryModel *fiscais, QHash<int, int> *linhaFiscal, QString *motivo);
    // Tells the operator why the order's coupon was not emitted; rotina
    // names the builder in the log.
    void recusarCupom(const char *rotina, int pedido, const QString &motivo);
    // The ide group of a sale or a cancellation: the identities of this
    // workstation's SAT settings, or the test kit's outside production.
    void identificacaoAC(QDomDocument &doc, QDomElement &inf) const;
    // The item's tax groups; empty, or why the item has none in the layout.
    // crt is the shop's tax regime (ClassificacaoFiscal::regimeTributario).
    QString gruposImposto(QDomDocument &doc, QDomElement &imposto, QSqlQueryModel &fiscais, int linhaFiscal,
                          double quantidade, const Money &valorItem, int crt);
    QString documentoConsumidor() const;
    // The consumer (CPF or CNPJ) of the sale whose coupon has that key.
    void consumidorDoCupom(const QString &chave, QString *tipo, QString *numero) const;
    QString codigoAtivacao() const;
    // Stores an accepted coupon: its file, then its row. What could not be
    // stored is told to the operator, and the document is kept in the
    // recovery folder when the coupon folder refuses it.
    // idTentativa is the call's row in sat_tentativa, settled with the
    // record (0 for a cancellation, which has none).
    // A cancellation (cancelamento) is recorded on its order as it is; a
    // sale whose order is gone is cancelled at the device.
    Resultado registrarCupom(int pedido, const QByteArray &cfe, const QString &timestamp, const QString &titulo,
                             QString *id, QString *caminho, int idTentativa = 0, bool cancelamento = false);
    // The pending calls of the order, asked of the device one by one; the
    // operator is told what stays unsettled. cancelando: before the order's
    // coupon is cancelled (what is settled here prints its own extract).
    Desfecho resolverPendentes(int pedido, bool cancelando = false);
    // One call with the sale's document; reenvios is how often a session the
    // device says it never processed is sent again.
    Desfecho enviarVenda(int pedido, const QString &xml, int reenvios);
    // What one answer of the device says of a call (its own answer, one that
    // came after the wait, or the answer to ConsultarNumeroSessao, for which
    // ordemConsulta is the query's place in the workstation's count): an
    // acceptance is stored, recorded (and chaveAceita set), a refusal or a
    // session never processed settles the call, a session forgotten marks it
    // for the operator's check, and anything else leaves it pending, asked
    // again after a growing pause. The operator is told nothing here but
    // what the record itself could not do.
    Desfecho liquidar(const QueryUtility::TentativaSat &t, const QString &resposta, bool respondeu,
                      qint64 ordemConsulta);
    // An answer that carries the device's acceptance: the coupon stored and
    // recorded; Pendente when its document cannot be read.
    Desfecho aceitar(const QueryUtility::TentativaSat &t, const QString &resposta);
    // Asks the device about a session (the progress window up) and settles
    // the call with its answer (an answer that came after the call's wait
    // is taken instead of asking).
    Desfecho consultar(const QueryUtility::TentativaSat &t, SatChamada::Resultado *r);
    // Sends again, in place of t, a sale the device never processed; its
    // extract goes to t's printer. The operator is told what became of it.
    Desfecho reenviar(const QueryUtility::TentativaSat &t);
    // Whether t's sale, which the device never processed, may be sent again:
    // 1 its order is a sale (RegraCupom); 0 it is none, or gone (t settled
    // now, *motivo says why); -1 that cannot be told now (t left pending).
    // The one rule of every road that sends a sale again.
    static int vendaParaReenvio(const QueryUtility::TentativaSat &t, QString *motivo);
    // The session of the call that sends t's sale again, written with t's
    // settling in one commit, and the new call in *nova; 0 or less as
    // QueryUtility::ReservarSessaoSAT answers (-2: t was settled meanwhile,
    // or its order is no sale any more and t is settled now: nothing is to
    // be sent).
    static int reservarReenvio(const QueryUtility::TentativaSat &t, QueryUtility::TentativaSat *nova);
    // The device's sale call for that session, to run off the screen's
    // thread (SatChamada).
    std::function<QString()> chamadaVenda(int sessao, const QString &xml) const;
    // Tells the operator what a query found that they must know: a coupon
    // recorded now, a session forgotten, a device still busy.
    void avisarLiquidacao(const QueryUtility::TentativaSat &t, Desfecho d, const QString &resposta);
    // What became of a sale sent again (reenviar).
    void avisarReenvio(const QueryUtility::TentativaSat &t, Desfecho d, const QString &resposta);
    // The extract of a call settled later, on the printer it was asked for.
    void imprimirLiquidada(const QueryUtility::TentativaSat &t);
    void avisarPendente(int pedido, const QString &motivo);
    void avisarCancelamentoPendente(int pedido, const QString &motivo);
    // emitidoEm: when the coupon was emitted (seconds since the epoch, 0
    // unknown). The reason is told by the coupon's age first (the device
    // cancels nothing past its 30 minutes, whatever code it gives for
    // it), then by the code.
    void avisarCancelamentoRecusado(int pedido, const QString &resposta, qint64 emitidoEm);
    // The order has sessions the device no longer knows (or they cannot be
    // read): nothing is sent for it until the operator settled them from
    // the order detail, and they are told so. cancelamento: the order was to
    // be cancelled.
    bool verificacaoPendente(int pedido, bool cancelamento);
    void filaExtrato(int pedido, const QString &caminho, int tipo, const QString &botao, bool acordar);
    // The Daruma framework's answers that came after their wait, for this
    // workstation's coupon calls, recorded now (the operator told), also
    // for a call the operator's check released meanwhile; true when one of
    // them gave pedido its coupon.
    bool registrarTardiasDaruma(int pedido);
    // This workstation's framework calls still waiting for an answer, when
    // none can come any more (the program that made them was closed, no
    // call is inside the framework): marked for the operator's check. Run
    // before a framework emission, and by the settling round, with the
    // device and the database free.
    static void marcarSemResposta();
    FimCancelamento cancelarDaruma(int pedido, const QString &documento, const QString &chave);
    // emitidoEm: when the coupon was emitted (seconds since the epoch), to
    // tell a refusal past the device's time limit.
    FimCancelamento cancelarPadrao(int pedido, const QString &chave, const QString &botao, qint64 emitidoEm);

    Ui::EmitirNotaFiscal *ui;
    QSqlQueryModel *modelpedido = nullptr;
    QSqlQueryModel *dadospedido = nullptr;
    QSqlQueryModel *loja = nullptr;
    QSqlQueryModel *ConfigSat = nullptr;
    QSqlQueryModel *mdpedido = nullptr;
    QSqlQueryModel *printer = nullptr;
    Login *conn = nullptr;
    int cnpj_cpf = 0;
    int numpedido = 0;
    int contagem = 0; // rows of mdpedido read by SetValues
    bool direto_ = false;
    bool arquivoGravado = false; // the last accepted coupon is in the coupon folder
    QString str_cpfcnpj;
    QString botaoprt;
    bool emissao = false;
    bool pendente = false;
    bool pedidoAusente = false; // the order vanished while the device worked
    bool avisado = false;       // the operator was told all there is to tell
    // Settling on its own (the main dialog's tick): an acceptance found is
    // told in a few words, a call still unsettled is not told each time.
    bool segundoPlano = false;
    bool imprimircupom = false;
    bool cmdPrt = true;
    QString chaveAceita;
    QString caminhoAceito;          // its file in the coupon folder; empty when it is not there
    bool arquivoIlegivel = false;   // the coupon to cancel could not be read
    QString motivoSemVenda;         // why the order of a SemVenda call is no sale
};
