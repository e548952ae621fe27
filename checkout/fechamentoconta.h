// The one payment dialog every sale goes through: a table or tab bill, a
// consignment being settled, one or several instalments, a customer's open
// accounts, and the order, consignment order or credit sale the sales screen
// is finishing. The caller builds it on the stack, calls exactly one setter,
// runs it with executar() and reads the getters. Its code is laid out by mode:
// fechamentoconta.cpp holds what all modes share, and each screen mode and
// each payment mode has its own fechamentoconta_<mode>.cpp beside it.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QDialog>
#include <QModelIndexList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <functional>

class Login;
class PrintNotice;
class QSqlQueryModel;

namespace Ui {
class FechamentoConta;
}

class FechamentoConta : public QDialog
{
    Q_OBJECT

public:
    // The fiscal coupon of a table bill, asked for once the closing is
    // committed: given the order, the amount, the printer string, whether to
    // print the extract and the CPF/CNPJ, answers whether the emission was
    // attempted. Emission stays off until the fiscal-coupon screen is set here.
    using EmissorCupomFiscal =
        std::function<bool(int idPedido, Money valor, const QString &printer, bool imprimir, const QString &cpf)>;
    // The customer of an account sale (F1): fills the customer, the address
    // and the summary shown in the confirmation; false when none was chosen.
    using EscolheCliente = std::function<bool(int *idCliente, int *idEndereco, QString *resumo)>;

    explicit FechamentoConta(Login *conn, QWidget *parent = nullptr);
    ~FechamentoConta() override;

    // Modes 0 to 5.
    void SetValues(int indice, QSqlQueryModel *mesas, int modo, Money totalconta, int idcliente, QString cpf,
                   bool PrtCF);
    // Mode 6 over the selected cells of the instalment list.
    void SetParcelas(QModelIndexList lista, QSqlQueryModel *mesas, int modo);
    // Mode 7 over the selected cells of a customer's open accounts.
    void setContasAbertos(QModelIndexList lista, QSqlQueryModel *contas);

    void setEmissorCupomFiscal(EmissorCupomFiscal emissor) { emissorCupom = std::move(emissor); }
    void setEscolheCliente(EscolheCliente escolhe);

    Money calcParcela();

    // Runs the dialog unless the setter has already settled the account;
    // true when it is settled.
    bool executar();
    bool LeStatusConta() const { return fechar; }
    int LerNumParcelas() const { return numparcelas; }
    int LerModoPagto() const { return modopagto; }
    QString LerNomeBandeira() const { return nome_bandeira; }
    int LerIDBandeira() const { return id_bandeira; }
    QString LerCPF();
    Money LerPagamento() const { return pagamento; }
    Money LerDesconto() const { return valordesconto; }
    Money LerVoucher() const { return voucher; }
    Money LerParcela() const { return valor_parcela; }
    bool LerModoEntrada() const { return pagtoentrada; }
    bool LerImprimeCF() const { return imprimircupom; }
    Money LerEntrada() const { return valor_entrada; }
    QVariantList LerListaValor() const { return formapagto_valor; }
    QVariantList LerListaTroco() const { return formapagto_troco; }
    QVariantList LerListaModo() const { return formapagto_modo; }
    QVariantList LerListaBandeira() const { return formapagto_bandeira; }
    QVariantList LerListaIDUser() const { return formapagto_idcaixa; }
    QVariantList LerListaData() const { return formapagto_data; }
    // Per payment, the id of the mode it was taken in (0: only its bit is known).
    QVariantList LerListaIdModo() const { return formapagto_idmodo; }
    // The id of the mode chosen for a single payment in the bit LerModoPagto
    // gives; 0 for several payments or when only the bit is known.
    int LerIdModoPagto() const { return idModoDoBit(modopagto); }
    bool LerContaAberto() const { return flagContaAberto; }
    int LerIdEndereco() const { return idEndereco; }
    int LerIdCliente() const { return id_cliente; }
    QDateTime lerDataParcela() const { return dataParcela; }
    // The voucher found for the customer at opening (mode 3), 0 none. The
    // sales screen spends it with fechaVoucher inside its own transaction.
    int LerIdVoucher() const { return idVoucher; }

    // Marks the voucher spent; the caller's transaction holds it.
    [[nodiscard]] static bool fechaVoucher(int idVoucher);

    // The broker print notice for printer string prt (spooler mode 2 only).
    void enviaPrintAmqp(QString prt);
    // The last notice handed to the broker, for the record.
    QString lastPrintNotice() const { return txMessage; }
    // Whether the dialog closes itself in a moment, as after a settled
    // account or a printed bill.
    bool fechamentoAgendado() const { return closeTask.isActive(); }

public slots:
    void AtualizaValores();
    void CloseAll();
    void ComboMdPagto();

private slots:
    void on_comboBox_modopagamento_activated(int index);
    void on_pushButton_desconto_clicked();
    void on_pushButton_voucher_clicked();
    void on_pushButton_cupom_clicked();
    void on_pushButton_aberto_clicked();
    void on_pushButton_pagtoParcial_clicked();
    void on_pushButton_imprParcial_clicked();
    void on_spinBox_parcelas_valueChanged(int arg1);
    void on_radioButton_comEntrada_clicked();
    void on_radioButton_semEntrada_clicked();
    void on_pushButton_entrada_clicked();
    void on_pushButton_dataParcela_clicked();
    void on_comboBox_impressoras_activated(int index);
    void on_checkBox_imprimircupom_clicked();
    void on_checkBox_taxaServico_clicked(bool checked);
    void on_checkBox_couvert_clicked(bool checked);
    void on_pushButton_fecharconta_clicked();
    void on_pushButton_imprimirrecibo_clicked();

private:
    void sendMessage(const QString &msg);
    int comboData() const;
    void comboToFirst();
    void setSinglePayment(Money valor, Money troco, int modo, int bandeira, qint64 data);
    // The id of the mode chosen in the combo when it carries bit, else 0.
    int idModoDoBit(int bit) const;
    void clearPayments();
    [[nodiscard]] bool writePayments(int idPedido);
    // Cash among the payments being written opens the drawer: a pulse is
    // queued, in the payment's transaction, for this workstation's printer
    // marked with the drawer. True when nothing needed queueing.
    [[nodiscard]] bool queueDrawerPulse(int idPedido);
    [[nodiscard]] bool writePaymentsPerOrder(const QList<int> &pedidos, const QList<Money> &pesos);
    // What the instalments of a credit sale add up to.
    Money baseParcelas() const;
    // What the customer owes on this screen's mode: what a cash tender
    // pays in full.
    Money valorDevido() const;
    bool supervisorAllows();
    bool cpfOk();
    void standardInstalmentBlock();
    // The captions of an instalment payment (one or several): a fine for
    // the days late in place of the discount.
    void instalmentLabels();
    // The totals again under the chosen down-payment mode; without one the
    // operator is told, under titulo, what to choose first.
    void reaplicarEntrada(const QString &titulo, const QString &aviso);
    void orderLabels();
    // The opening of each mode of SetValues.
    void abrirMesa(int indice, QSqlQueryModel *mesas);
    void abrirConsignado(int indice, QSqlQueryModel *mesas);
    void abrirParcela(int indice, QSqlQueryModel *mesas);
    void abrirPedido(int modo, Money totalconta, int idcliente);
    void abrirCrediario(Money totalconta, int idcliente);
    // The choice of each payment mode in the combo (ComboMdPagto).
    void escolheDinheiro(qint64 agora);
    void escolheCartao(qint64 agora);
    void escolheCheque(qint64 agora);
    void escolheConsignado();
    void escolheVarios();
    void escolheCarne();
    void applyWaivers();
    void showEntradaCaption();
    void fecharMesa();
    void fecharConsignado();
    void fecharParcela();
    void fecharParcelas();
    void fecharContas();
    QString folhaParcelas();
    void wake();

    PrintNotice *tx_client = nullptr; // owns itself; lives until its notice is done
    QString txMessage;
    Ui::FechamentoConta *ui;
    Login *conn;
    QString printer_fecharconta;
    QSqlQueryModel *modalimpressora;
    QSqlQueryModel *modos_ativos;
    QSqlQueryModel *glmesas = nullptr;
    int id_mesa = 0, id_pedido = 0, num_pessoas = 0, num_mesa = 0, id_cliente = 0;
    Money total;
    // A rate in percent (or, with discounts in value, the amount typed).
    float taxadesconto = 0;
    Money valordesconto;
    Money pagamento;
    Money servico;
    Money couvert;
    bool imprimircupom = false;
    bool fechar = false;
    bool pagtoentrada = true;
    // The payments, one entry each in every list; amounts are the exact
    // decimal text of a Money ("11.10"), read back with Money::fromVariant.
    QVariantList formapagto_valor, formapagto_modo, formapagto_bandeira, formapagto_troco, formapagto_data,
        formapagto_idcaixa, formapagto_idmodo;
    // The mode last chosen in the combo and its bit.
    int idModoEscolhido = 0;
    int bitModoEscolhido = 0;
    int nformapagto = 0;
    int id_bandeira = 0;
    QString nome_bandeira;
    int id_carne = 0;
    QString numcpf;
    int modo_tela = 0;
    int modopagto = 0;
    int numparcelas = 0;
    qint64 horario = 0;
    int atraso = 0;
    Money valor_total, valor_parcela, valor_entrada, entrada;
    Money voucher;
    QString valorcfg;
    int descontosenha = 0;
    QModelIndexList listaparcelas;
    int mododesconto = 0;
    QDateTime datavenda, dataParcela;
    QTimer closeTask;
    QString nParcelas;
    bool flagContaAberto = false;
    int idEndereco = 0;
    int idVoucher = 0;
    int flagIsencaoServico = 0;
    int flagIsencaoCouvert = 0;
    Money pagtoAntecipado;
    // The table's earlier payments were read: a bill is never closed
    // without them (the guests would pay their part twice).
    bool antecipadoLido = true;
    // The people of the table who already paid their part (its partial
    // payments): the rest of the bill is split among the others.
    int pagtosParciais = 0;
    Money isencaoServico;

    EmissorCupomFiscal emissorCupom;
    EscolheCliente escolheCliente;
};
