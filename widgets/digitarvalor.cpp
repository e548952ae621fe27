/*
 * Dialog that reads one amount: SetValue fills the field, the button parses it, and the caller
 * reads the outcome afterwards. A text that parses sets flag and closes the dialog; any other
 * leaves it open, with the reason shown.
 */
#include "widgets/digitarvalor.h"
#include "ui_digitarvalor.h"

#include "app/messagebox.h"
#include "common/textutils.h"
#include "widgets/amountfields.h"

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
    Utility::mostrarValor(ui->lineEdit, valor);
}

std::optional<Money> DigitarValor::lido() const
{
    // As every amount field reads: "12,50", "1.500" and "12" alike.
    return Utility::lerValor(ui->lineEdit);
}

Money DigitarValor::ReadValue()
{
    // Parses the field afresh and overwrites valor, so the result follows the text even when the
    // button was not pressed.
    valor = lido().value_or(Money());
    return valor;
}

bool DigitarValor::ReadFlag()
{
    return flag;
}

void DigitarValor::on_pushButton_clicked()
{
    QString motivo;
    const std::optional<Money> digitado = Utility::lerValor(ui->lineEdit, &motivo);
    if (digitado) {
        valor = *digitado;
        flag = true;
        close();
        return;
    }
    Utility::critical(this, QStringLiteral("Entrada de Valor"),
                      QStringLiteral("Favor corrigir valor digitado\n") + motivo);
}
