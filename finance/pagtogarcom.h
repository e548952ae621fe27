// Paying the waiters out of the service fees charged during the cashier's
// current shift: the pool (the fee part of every payment since the opening,
// less the card fee for payments not in cash), what was already paid to
// waiters since then, and one payout per waiter and shift up to what remains.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class PagtoGarcom;
}

class PagtoGarcom : public QDialog
{
    Q_OBJECT

public:
    explicit PagtoGarcom(QWidget *parent = nullptr);
    ~PagtoGarcom() override;

    // The connection and the opening of the cashier's shift; called once,
    // before the dialog runs.
    void setValues(Login *conexao, int horario);
    void showPagto();

    // The active users whose role is exactly tipo: nome, id_usuario.
    int lerUserbyTipo(int tipo, QSqlQueryModel *model);
    // The payments at or after horario on orders with a service fee:
    // Pedido, Modo, Total, Serviços, Pagto (texts), then the order total, the
    // fee and the payment as numbers.
    bool lerTaxaServico(int horario, QSqlQueryModel *model);
    // The waiter payouts at or after horario, whoever recorded them and
    // whatever the payee's state now: id, login, Nome, Caixa, Horário,
    // Valor (text), then the amount as a number.
    bool lerGarcom(int horario, QSqlQueryModel *model);
    // True when no row of model has id in its first column.
    bool conferePagto(int id, QSqlQueryModel *model);
    // Records the payout and returns its id; 0 when nothing was written.
    // The once-per-shift and remaining-amount rules are checked again in the
    // write's own transaction, against payouts made at any workstation;
    // recusa receives the reason when one of them refuses it.
    int gravaPagto(int id, Money valor, int idCaixa, const QString &userCaixa, QString *recusa = nullptr);

    Money totalLiquido() const { return totalLiq; }
    Money restanteAPagar() const { return restante; }
    int taxaCartaoPercentual() const { return taxaCartao; }

private slots:
    void on_comboBox_garcom_activated(int index);

private:
    // The pool from the pool list: each payment's share of its order's
    // fee, the card fee taken off payments not in cash.
    void calculaTotal();

    Ui::PagtoGarcom *ui;
    Login *conn = nullptr; // borrowed
    QString printer_entregador;
    int taxaCartao = 0;
    bool taxaCartaoLida = true;
    Money totalLiq;
    QDateTime horaAbertura;
    QSqlQueryModel *pagto = nullptr;
    QSqlQueryModel *pagtoTaxa = nullptr;
    QSqlQueryModel *garcom = nullptr;
    int idGarcom = 0;
    Money restante;
};
