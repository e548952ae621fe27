// Discount coupons: a code worth a fixed amount or a percentage, for one
// payment mode, up to a last day; or the first-purchase percentage.
#pragma once

#include "app/money.h"

#include <QDate>
#include <QDialog>

class QSqlQueryModel;

namespace Ui {
class Cupom;
}

class Cupom : public QDialog
{
    Q_OBJECT

public:
    enum Modo { Percentual = 1, ValorFixo = 2, PrimeiraCompra = 3 };

    explicit Cupom(QWidget *parent = nullptr);
    ~Cupom() override;

    [[nodiscard]] static bool lerCupons(QSqlQueryModel *model);
    [[nodiscard]] static bool gravarCupom(int id, const QString &tag, int modoPag, int diaSemana, int modo, Money valor, int quant,
                            const QDate &validade);
    [[nodiscard]] static bool apagarCupom(int id);
    static int setarDiaSemana(int flag, int bit, int mask);

private slots:
    void on_radioButton_fixo_clicked();
    void on_radioButton_perc_clicked();
    void on_pushButton_minValor_clicked();
    void on_checkBox_1aCompra_clicked(bool checked);
    void on_checkBox_dom_stateChanged(int state);
    void on_checkBox_seg_stateChanged(int state);
    void on_checkBox_ter_stateChanged(int state);
    void on_checkBox_qua_stateChanged(int state);
    void on_checkBox_qui_stateChanged(int state);
    void on_checkBox_sex_stateChanged(int state);
    void on_checkBox_sab_stateChanged(int state);
    void on_pushButton_validade_clicked();
    void on_pushButton_clicked();
    void on_tableView_cupons_clicked(const QModelIndex &index);
    void on_pushButton_ok_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_cancelar_clicked();

private:
    void showTabela();
    void checkIlimitado();
    void mostrarValor();
    bool primeiraCompraExistente() const;

    Ui::Cupom *ui;
    // The coupon's value to two decimals, as its column keeps it: an amount in
    // a fixed-value coupon, a percentage in the others.
    Money minValor;
    QDate dataValidade;
    bool primeiraCompra = false;
    bool ilimitado = false;
    int modoCupom = 0;
    int quantCupom = 0;
    int diaSemana = 0;
    int idCupom = 0;
    QSqlQueryModel *cupons = nullptr;
};
