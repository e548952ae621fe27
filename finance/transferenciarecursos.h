// Money handed by the logged-in cashier to a courier, or returned by one,
// and the balance of those movements with that courier for the current
// business day.
#pragma once

#include "app/money.h"

#include <QDialog>

class QSqlQueryModel;

namespace Ui {
class TransferenciaRecursos;
}

class TransferenciaRecursos : public QDialog
{
    Q_OBJECT

public:
    explicit TransferenciaRecursos(QWidget *parent = nullptr);
    ~TransferenciaRecursos() override;

    // The movements of this cashier with this courier since the start of
    // the business day.
    bool LerTransf(int idcaixa, int identrega, QSqlQueryModel *model);
    [[nodiscard]] bool GravaTransf(int idcaixa, int identrega, Money valor);
    void AtualizaTela();

    Money saldo() const { return total; }

private slots:
    void on_comboBox_entregador_activated(int index);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    Ui::TransferenciaRecursos *ui;
    QSqlQueryModel *entregadores = nullptr;
    QSqlQueryModel *operacao = nullptr;
    Money total;
};
