// Read-only list of the payments already taken in advance on a table's open
// bill, with the bill total, the amount paid and the remainder.
#pragma once

#include "app/money.h"

#include <QDialog>

class QSqlQueryModel;

namespace Ui {
class MostraAntecipado;
}

class MostraAntecipado : public QDialog
{
    Q_OBJECT

public:
    explicit MostraAntecipado(QWidget *parent = nullptr);
    ~MostraAntecipado() override;

    void SetValue(int idpedido, int mesa, Money antecipado, Money total);

private:
    Ui::MostraAntecipado *ui;
    QSqlQueryModel *modelParcial = nullptr;
};
