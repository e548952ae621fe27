/*
 * Dialog that hands back a line of text: SetValues fills it beforehand, and LerStr is read after
 * it closes.
 */
#include "widgets/lerstring.h"
#include "ui_lerstring.h"

LerString::LerString(QWidget *parent)
    : QDialog(parent), ui(new Ui::LerString)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

LerString::~LerString()
{
    delete ui;
}

void LerString::SetValues(QString msg, QString str, QString place)
{
    ui->label_msg->setText(msg);
    ui->lineEdit_str->setText(str);
    ui->lineEdit_str->setPlaceholderText(place);
}

QString LerString::LerStr()
{
    // flag keeps a text that was typed but not confirmed from reaching the caller.
    return flag ? strg : QString();
}

void LerString::on_pushButton_ok_clicked()
{
    flag = true;
    strg = ui->lineEdit_str->text();
    close();
}
