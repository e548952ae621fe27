#include "checkout/alteraitem.h"
#include "ui_alteraitem.h"

#include "app/globals.h"

#include <QSqlQueryModel>

AlteraItem::AlteraItem(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AlteraItem)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ui->spinBox_qtde->setMinimum(0);
    if (!isFoodShop())
        ui->lineEdit_obs->setEnabled(false);
}

AlteraItem::~AlteraItem()
{
    delete ui;
}

void AlteraItem::SetValues(Login *c, int row, QSqlQueryModel *lines)
{
    conn = c;
    linha_tabela = row;
    tabela = lines;
    mostrarLinha();
}

void AlteraItem::mostrarLinha()
{
    const bool valida = tabela && linha_tabela >= 0 && linha_tabela < tabela->rowCount();
    const int quantidade = valida ? tabela->index(linha_tabela, 3).data().toInt() : 0;
    // A stored quantity above the usual bound must still come back unchanged.
    ui->spinBox_qtde->setMaximum(qMax(99, quantidade));
    ui->label_item->setText(valida ? tabela->index(linha_tabela, 4).data().toString() : QString());
    ui->spinBox_qtde->setValue(quantidade);
    ui->lineEdit_obs->setText(valida ? tabela->index(linha_tabela, 7).data().toString() : QString());
}

int AlteraItem::ReadQuantity() const
{
    return ui->spinBox_qtde->value();
}

QString AlteraItem::ReadObs() const
{
    return ui->lineEdit_obs->text();
}

void AlteraItem::on_pushButton_ok_clicked()
{
    close();
}

void AlteraItem::on_pushButton_cancelar_clicked()
{
    mostrarLinha();
    close();
}
