// Turns an amount into an instalment plan for the booklet payment mode: a
// number of equal instalments, with or without a down payment. Computes and
// shows; the caller writes the instalments from the getters.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class Parcelas;
}

class Parcelas : public QDialog
{
    Q_OBJECT

public:
    explicit Parcelas(QWidget *parent = nullptr);
    ~Parcelas() override;

    // The model is not read. modo other than 0: a consignment sale, where a
    // single instalment with a down payment is allowed.
    void SetValue(QSqlQueryModel *model, Money total, int modo);
    bool LerStatus();
    int LerNumParcelas();
    int LerEntradaPagto();
    Money LerParcela();
    Money LerEntrada();

private slots:
    void on_pushButton_ok_clicked();
    void on_spinBox_parcelas_valueChanged(int arg1);
    void on_pushButton_cancelar_clicked();
    void on_radioButton_comentrada_clicked();
    void on_radioButton_sementrada_clicked();
    void atualizavalores();
    void on_pushButton_entrada_clicked();

private:
    void resetCount();
    bool downPaymentValid() const;

    Ui::Parcelas *ui;
    Money valortotal;
    // Whole centavos; the plan's last instalment takes what the division leaves.
    Money valorparcela;
    Money valorentrada;
    int parcela = 1;
    QString parcelas;
    bool entradapagto = false;
    bool parcelaok = false;
    bool consignacao = false;
    bool flagentrada = false;
    bool flag_vlentrada = true;
    int habilok = 0;
};
