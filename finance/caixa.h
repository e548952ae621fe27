// The cashier's screen for the current cash shift: opens the shift when the
// cashier has none, shows what the drawer should hold next to what was
// counted, saves the counts and signs the shift off.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Telegram {
class Bot;
}

namespace Ui {
class Caixa;
}

class Caixa : public QDialog
{
    Q_OBJECT

public:
    explicit Caixa(Login *conexao, QWidget *parent = nullptr);
    ~Caixa() override;

    void SetTelegram(Telegram::Bot *bot);
    void MostraCaixa();
    // Start of the user's current shift: the open row's start, one second
    // after the last sign-off, now when there was never a shift, 0 on error.
    qint64 lerAbertura3(int id_usuario);
    bool LerValorEntrega(int id_caixa, QSqlQueryModel *model, int inicio);
    bool LerPedidosAbertos(int id_caixa, int inicio);
    // The shift's sales summary to every administrator with a chat id.
    void EnviarDiarioTelegram(int id_fechacaixa, QSqlQueryModel *diario);

    int idFechaCaixa() const { return id_fechacaixa; }
    int horarioAbertura() const { return horario_abertura; }

private slots:
    void on_pushButton_totaldinheiro_clicked();
    void on_pushButton_totalcartao_clicked();
    void on_pushButton_assinaCaixa_clicked();
    void on_pushButton_troco_clicked();
    void on_pushButton_retirada_clicked();
    void on_pushButton_detalhes_clicked();
    void on_pushButton_pagtogarcom_clicked();
    void on_pushButton_pagtoentregador_clicked();

private:
    // Saves the counts; both count buttons call it (no widget of its own).
    void on_pushButton_atualizar_clicked();
    // Runs the keypad preset with the counted text; returns the new text.
    QString contar(const QString &atual);
    // Reads the shift's sums again, from its start up to now: payments are
    // taken at other stations while this screen stays open. False, every
    // sum as it was, when one of them could not be read.
    [[nodiscard]] bool lerSomas();
    // Cash and card sales and the couriers' figures from the two models.
    void somarModelos();

    Ui::Caixa *ui;
    Login *conn = nullptr;                   // borrowed
    Telegram::Bot *telegrambot = nullptr;    // borrowed; absent without a bot token
    QSqlQueryModel *totalcaixa = nullptr;
    QSqlQueryModel *totalentrega = nullptr;
    QSqlQueryModel *fechacaixa = nullptr;
    int id_fechacaixa = 0;
    int horario_abertura = 0;
    Money abertura_caixa;
    // The opening amount was read: counts and a sign-off are written with it.
    bool aberturaLida = false;
    Money abertura;
    Money total_dinheiro;
    Money total_cartao;
    Money total_entrega;
    Money total_ticket;
    Money valorsangria;
    Money valorpagto;
    Money vouchers;
    QString sdinheiro;
    QString scartao;
};
