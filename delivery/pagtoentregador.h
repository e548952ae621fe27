// Pays the couriers at the cash register: for each courier who took orders
// since the cashier's opening time, the delivery fees of his counted orders
// (iFood orders net of the iFood commission) times the courier share, plus
// his daily rate. A courier who still holds money from dispatched orders, or
// who was paid since that time, is not paid; each payment is one
// pagtoentregador row and a receipt on this workstation's receipt printer.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class PagtoEntregador;
}

class PagtoEntregador : public QDialog
{
    Q_OBJECT

public:
    explicit PagtoEntregador(QWidget *parent = nullptr);
    ~PagtoEntregador() override;

    // Fills the dialog; called once, before exec(). horarioabertura: start
    // of the cashier's cash period, epoch seconds.
    void SetValue(Login *conexao, qint64 horarioabertura);

    // The couriers with orders after hora_abertura: 0 id, 1 "Usuário",
    // 2 "Entregas" (fees), 3 "Diária", 4 "UserName", 5 the daily rate as a
    // number.
    bool Entregadores(QSqlQueryModel *model, qint64 hora_abertura);
    // Open transfers per courier from hora_abertura on: 0 name, 1 change
    // handed, 2 amounts to collect, 3 id.
    bool LerValorEntrega(QSqlQueryModel *model, qint64 hora_abertura);
    // Payments from hora_abertura on: 0 payee id, 1 cashier id, 2 name,
    // 3 valor, 4 cashier login, 5 id_entregador, 6 id_pagtoentregador.
    bool LerPagamentos(QSqlQueryModel *model, qint64 hora_abertura);

    enum class Gravacao { Gravado, JaPago, Pendente, NaoCadastrado, Falhou };
    // Records a payment of valor to courier id unless, at that moment, he
    // was already paid or holds open transfers since the opening time; the
    // new row's id goes to *novo.
    [[nodiscard]] Gravacao GravaEntregador(int id, Money valor, int *novo);

    // The selected courier's figures, as the labels show them.
    Money bruto() const { return m_bruto; }
    Money liquidoEntregador() const { return liquido; }
    Money diariaEntregador() const { return diaria; }
    int numEntregas() const { return m_entregas; }
    int repasse() const { return repasseEntregador; }

private slots:
    void on_tableView_entregador_clicked(const QModelIndex &index);
    void on_pushButton_ok_clicked();
    void on_pushButton_pagamento_clicked();
    void on_comboBox_impressoras_activated(const QString &texto);
    void on_tableView_pagamento_doubleClicked(const QModelIndex &index);

private:
    // Lists the courier's counted orders and sums their fees.
    bool lerEntregas(int id);
    void mostrarPagamentos();
    void imprimir(int idPagamento, qint64 quando);

    Ui::PagtoEntregador *ui;
    QSqlQueryModel *entregadores = nullptr;
    QSqlQueryModel *transferencia = nullptr;
    QSqlQueryModel *pagamento = nullptr;
    QSqlQueryModel *impressora = nullptr;
    QSqlQueryModel *finalizados = nullptr;
    Money transf;
    Money diaria;
    Money liquido;
    Money m_bruto;
    int m_entregas = 0;
    int identregador = 0;
    bool cadastrado = false;
    Login *conn = nullptr; // borrowed
    QString printer_entregador;
    qint64 horaabertura = 0;
    int repasseEntregador = 100;
    static constexpr int kRepasseNaoLido = -1;
};
