// Divides one amount over several payments, each with its mode, card brand
// and amount tendered. Writes nothing: the caller reads the rows back as
// parallel lists once the dialog was confirmed with the whole amount placed.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QVariantList>

class QSqlQueryModel;

namespace Ui {
class DividirPagamento;
}

class DividirPagamento : public QDialog
{
    Q_OBJECT

public:
    explicit DividirPagamento(QWidget *parent = nullptr);
    ~DividirPagamento() override;

    // The amount to place; rows entered for an earlier amount are dropped.
    void SetValues(Money valor);
    // Rows handed back: those entered, but only after Ok with nothing left
    // to assign; 0 when the dialog was left any other way.
    int RowCount();
    QVariantList LerValor();
    QVariantList LerTroco();
    QVariantList LerModo();
    // Per row, the id of the payment mode chosen (modo_pag.id_modopag).
    QVariantList LerIdModo();
    QVariantList LerBandeiras();
    QVariantList LerIDCaixa();
    QVariantList LerData();
    // 16 for two or more rows, the mode of the only row, 0 for none.
    int LerModosPagto();

    void MostrarParcela();

public slots:
    // What the value and change keys do with an amount typed on their
    // keypad: a value above the remainder is refused.
    void valorDigitado(Money valor);
    void trocoDigitado(Money troco);

private slots:
    void on_pushButton_ok_clicked();
    void on_comboBox_modopagto_activated(int index);
    void on_pushButton_inserir_clicked();
    void on_tableWidget_doubleClicked(const QModelIndex &index);
    void GerenciarBotoes();
    void on_spinBox_parcelas_valueChanged(int arg1);
    void on_pushButton_valor_clicked();
    void on_pushButton_troco_clicked();

private:
    bool complete() const;
    QVariantList column(int col, bool asInt);

    Ui::DividirPagamento *ui;
    Money total;
    Money resto;
    QSqlQueryModel *flag_ativas = nullptr;
    QSqlQueryModel *modos_ativos = nullptr;
    int nlinhas = 0;
    // Zero until typed: the row then takes the remainder (value) or the
    // value (tendered).
    Money valLinha;
    Money trocoLinha;
    // Set by Ok at remainder 0; until then no row is handed back, so a
    // caller never replaces an order's payments with part of the amount.
    bool confirmado = false;
};
