// A sale by barcode: a 13-digit label carries an item's shop code and the
// line's amount; the quantity is the amount over the item's unit price, and
// the line goes into this workstation's working cart, where the sales screen
// finds it. Lines can be removed again.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QModelIndex>

class QSqlQueryModel;

namespace Ui {
class VendaCodBarras;
}

class VendaCodBarras : public QDialog
{
    Q_OBJECT

public:
    explicit VendaCodBarras(QWidget *parent = nullptr);
    ~VendaCodBarras() override;

    Money totalCarrinho() const { return total; }

private slots:
    void on_pushButton_fechar_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableView_cart_clicked(const QModelIndex &index);

private:
    void MostrarCart();
    void CalculaTotal();
    void lerCarrinho();

    Ui::VendaCodBarras *ui;
    int codigo = 0;
    int idcart = 0;
    // The line amount of the last label, in thousandths of a real (its last
    // digit is the label's check digit, which the amount keeps).
    qint64 precoMilesimos = 0;
    Money total;
    QSqlQueryModel *cart = nullptr;
};
