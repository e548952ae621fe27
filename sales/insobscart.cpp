/*
 * Passes a cart line's note and quantity between the caller and the form's widgets, where both
 * remain readable after the window closes.
 */
#include "sales/insobscart.h"
#include "ui_insobscart.h"

InsObsCart::InsObsCart(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::InsObsCart)
{
    ui->setupUi(this);
    // The spin box clamps later values to this range: 15 reads back as 10, and 0 as 1.
    ui->spinBox->setRange(1, 10);
    setWindowFlags(Qt::WindowFlags());
}

InsObsCart::~InsObsCart()
{
    delete ui;
}

void InsObsCart::SetObsValue(const QString &obs)
{
    ui->lineEdit_obs->setText(obs);
}

QString InsObsCart::ReadObsValue() const
{
    return ui->lineEdit_obs->text();
}

void InsObsCart::SetQuantityValue(int quantidade)
{
    ui->spinBox->setValue(quantidade);
}

int InsObsCart::ReadQuantityValue() const
{
    return ui->spinBox->value();
}

void InsObsCart::on_pushButton_cancelar_clicked()
{
    close();
}

void InsObsCart::on_pushButton_obs_clicked()
{
    close();
}
