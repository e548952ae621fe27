// The queue of online orders (iFood and the online-ordering service) waiting
// in the integration states: the cashier confirms each one into the normal
// order flow, or cancels it with a reason, and the channel is told at once.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QString>
#include <functional>

class Login;
class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class PedidoOnline;
}

class PedidoOnline : public QDialog
{
    Q_OBJECT

public:
    // The CF-e SAT coupon of an accepted order (connection, order id, total,
    // printer string, CPF/CNPJ): answers whether the emission was started, so
    // that the tickets follow. Until the coupon screen is installed here an
    // accept emits no coupon and the tickets always follow.
    using EmissorCupom = std::function<bool(Login *, int, Money, const QString &, const QString &)>;
    static void setEmissorCupom(EmissorCupom emissor);

    explicit PedidoOnline(QWidget *parent = nullptr);
    ~PedidoOnline() override;

    void SetValue(Login *conexao, int idCancel);
    // Runs the list modally: the sales screen's way in.
    static void abrirLista(Login *conexao, int idCancel);
    void ShowData(QSqlQueryModel *model);
    QString lerPrt() const { return impressora; }
    void lerCancelamento(QSqlQueryModel *model);

private slots:
    void on_tableView_incoming_clicked(const QModelIndex &index);
    void on_pushButton_clicked();
    void on_pushButton_rejeitar_clicked();
    void on_comboBox_motivoCancel_activated(int index);
    void on_comboBox_prtonline_activated(const QString &arg1);
    void on_pushButton_atualizar_clicked();
    void on_pushButton_fechar_clicked();

private:
    void mostrarErroIntegracao();
    // The orders refused at the door in the last 24 hours, the latest first:
    // read with the list, shown under it while there are any.
    void lerRecusados();
    QString textoRecusados() const;
    void montaDetalhe();
    // Coupon and tickets of an accepted order: the tickets go whatever
    // became of the coupon, and the cashier is told what did.
    void cupomEImpressao(bool mesa, int idPedidoMesa, int numMesa, qint64 comanda);
    void fimConfirmacao();
    // Whether this workstation's SAT switch was read; when it was not, the
    // operator is told that the order is not accepted (it would go without
    // its coupon).
    bool satLido();
    bool aceitaIfood();
    bool aceitaServico();
    bool podeCancelar();
    // The cancellation of the selected order: its fiscal coupon cancelled
    // at the device first, then antes (the channel's answer), then the
    // books; false when any of them stopped it (the operator was told).
    [[nodiscard]] bool gravaCancelamento(int status, const std::function<bool()> &antes = {});
    [[nodiscard]] bool gravaCancelamentoNoBanco(int status);
    QString notaFinal() const;
    int statusAceito() const;

    Ui::PedidoOnline *ui;
    QSqlQueryModel *Online = nullptr;
    QSqlQueryModel *OnlineDetalhe = nullptr;
    QSqlQueryModel *impressoras = nullptr;
    QSqlQueryModel *cancelamento = nullptr;
    QStandardItemModel *modeldetalhe = nullptr;
    QStandardItemModel *recusados = nullptr;
    Login *conn = nullptr;

    int id_incoming = 0;
    int statusIncoming = 0;
    qint64 horarioIncoming = 0;
    int oldStatus = 0;
    QString CorrelationID;
    QString cpf;
    QString user_entrada;
    Money total_pedido;
    QString obsfinal;
    QString dadosUser;
    QString printer_online;
    QString impressora;
    int idCancelbyPDV = 0;
};
