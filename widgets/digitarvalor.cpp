#include "widgets/digitarvalor.h"
#include "ui_digitarvalor.h"

#include "app/messagebox.h"
#include "common/textutils.h"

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

void DigitarValor::SetValue(Money valor)
{
    ui->lineEdit->setText(valor.toPlain());
}

std::optional<Money> DigitarValor::lido() const
{
    // Only the plain form: a comma is refused rather than read as the
    // Brazilian decimal separator, and so are "R$" and thousands.
    return Utility::lerValorComPonto(ui->lineEdit->text());
}

Money DigitarValor::ReadValue()
{
    valor = lido().value_or(Money());
    return valor;
}

bool DigitarValor::ReadFlag()
{
    return flag;
}

void DigitarValor::on_pushButton_clicked()
{
    const std::optional<Money> digitado = lido();
    if (digitado) {
        valor = *digitado;
        flag = true;
        close();
        return;
    }
    Utility::critical(this, QStringLiteral("Entrada de Valor"), QStringLiteral("Favor corrigir valor digitado"));
}
