// The customer ranking: for a chosen period, every customer who placed
// orders, with the number of orders and their summed value, ordered by the
// number of orders or by the value, largest first. Opened from the customer
// screen; closed through its window frame.
#pragma once

#include <QDateTime>
#include <QDialog>

class QSqlQueryModel;

namespace Ui {
class Ranking;
}

class Ranking : public QDialog
{
    Q_OBJECT

public:
    explicit Ranking(QWidget *parent = nullptr);
    ~Ranking() override;

    // The period becomes the instant of the call; nothing is listed yet.
    void SetValues();

    QDateTime inicio() const { return dataInicio; }
    QDateTime fim() const { return dataFinal; }

private slots:
    // Lists the ranking of the current period and order on the table.
    int listarClientes();
    // Runs the ranking for the given bounds into the result model alone.
    void lerRanking(QDateTime inicio, QDateTime final);
    void on_pushButton_inicio_clicked();
    void on_pushButton_final_clicked();
    void on_radioButton_valor_clicked();
    void on_radioButton_quant_clicked();

private:
    void mostrarPeriodo();

    Ui::Ranking *ui;
    QDateTime dataInicio;
    QDateTime dataFinal;
    QSqlQueryModel *ranking = nullptr;
    bool ordemValor = false;
};
