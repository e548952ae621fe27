#include "widgets/digitarvalor.h"
#include "ui_digitarvalor.h"

#include "app/messagebox.h"

DigitarValor::DigitarValor(QWidget *parent)
    : QDialog(parent), ui(new Ui::DigitarValor)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

DigitarValor::~DigitarValor()
{
    delete ui;
}

void DigitarValor::SetValue(float valor)
{
    ui->lineEdit->setText(QString::number(valor, 'f', 2));
}

float DigitarValor::ReadValue()
{
    valor = ui->lineEdit->text().toFloat();
    return valor;
}

bool DigitarValor::ReadFlag()
{
    return flag;
}

void DigitarValor::on_pushButton_clicked()
{
    valor = ui->lineEdit->text().toFloat(&ok);
    if (ok) {
        flag = true;
        close();
        return;
    }
    Utility::critical(this, QStringLiteral("Entrada de Valor"), QStringLiteral("Favor corrigir valor digitado"));
}
