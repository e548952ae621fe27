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
// coupon is written to sat_tentativa with its session number before the
// device is called, and outside any transaction. A call the device did not
// answer for certain (no answer, an empty or unreadable one, the wait run
// out, "06098 em processamento") stays pending, and before anything new is
// sent for that order the device is asked what became of that session: a
// coupon it did accept is recorded and printed instead of a second one.
#pragma once

#include "app/money.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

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

private slots:
    void on_pushButton_clicked();
    void on_checkBox_imprimir_clicked();
    void on_pushButton_imprimir_clicked();
    void on_pushButton_cancelar_clicked();

private:
    enum class Resultado { Gravado, SemArquivo, SemRegistro, IdInvalido, SemPedido };
    // What became of one call for the order's coupon.
    // SemRegistro: the device accepted it, but its record could not be
    // written; the call stays pending, so the next emission records it.
    enum class Desfecho { Registrado, Recusado, Pendente, SemRegistro };

    QString montarVenda(int modo, int pedido, bool layout007);
    Money precoItem(int hora, QSqlQueryModel *model) const;
    // The unit value of a line worth item for quantidade units (taken to the
    // four decimals qCom carries), to the nearest centavo; the item itself
    // for no quantity.
    static Money valorUnitario(const Money &item, double quantidade);
    // The item's tax groups; empty, or why the item has none in the layout.
    // crt is the shop's tax regime (ClassificacaoFiscal::regimeTributario).
    QString gruposImposto(QDomDocument &doc, QDomElement &imposto, QSqlQueryModel &fiscais, int linhaFiscal,
                          double quantidade, const Money &valorItem, int crt);
    QString documentoConsumidor() const;
    // The consumer (CPF or CNPJ) of the sale whose coupon has that key.
    void consumidorDoCupom(const QString &chave, QString *tipo, QString *numero) const;
    void pagamentoDoPedido(int *codigo, int *operadora);
    QString codigoAtivacao() const;
    // Stores an accepted coupon: its file, then its row. What could not be
    // stored is told to the operator, and the document is kept in the
    // recovery folder when the coupon folder refuses it.
    // idTentativa is the call's row in sat_tentativa, settled with the
    // record (0 for a cancellation, which has none).
    Resultado registrarCupom(int pedido, const QByteArray &cfe, const QString &timestamp, const QString &titulo,
                             QString *id, QString *caminho, int idTentativa = 0);
    // The pending calls of the order, asked of the device one by one.
    Desfecho resolverPendentes(int pedido);
    // One call with the sale's document; reenvios is how often a session the
    // device says it never processed is sent again.
    Desfecho enviarVenda(int pedido, const QString &xml, int reenvios);
    // An answer that carries the device's acceptance: the coupon stored and
    // recorded; Pendente when its document cannot be read.
    Desfecho aceitar(int pedido, int idTentativa, const QString &resposta);
    // Asks the device about a session; Registrado when it had accepted it
    // (and its coupon is recorded now), Recusado when it refused it or never
    // processed it.
    Desfecho consultar(int pedido, int idTentativa, int sessao);
    void avisarPendente(int pedido, const QString &motivo);
    void filaExtrato(int pedido, const QString &caminho, int tipo, const QString &botao, bool acordar);
    bool cancelarDaruma(int pedido, const QString &documento, const QString &chave);
    void cancelarPadrao(int pedido, const QString &chave, const QString &botao, bool *aceito);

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
    bool imprimircupom = false;
    bool cmdPrt = true;
    QString chaveAceita;
};
