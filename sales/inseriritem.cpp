/*
 * Carries a description, a quantity and a note between the caller and the form's widgets, which
 * are the only storage, so the values can still be read after exec() returns.
 */
#include "sales/inseriritem.h"
#include "ui_inseriritem.h"

InserirItem::InserirItem(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::InserirItem)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

InserirItem::~InserirItem()
{
    delete ui;
}

void InserirItem::WriteDescription(const QString &descricao)
{
    ui->label_descricao->setText(descricao);
}

void InserirItem::WriteQuantity(int quantidade)
{
    ui->spinBox_inseriritem->setValue(quantidade);
}

int InserirItem::ReadQuantity() const
{
    return ui->spinBox_inseriritem->value();
}

void InserirItem::WriteObs(const QString &obs)
{
    ui->lineEdit_inseriritem->setText(obs);
}

QString InserirItem::ReadObs() const
{
    return ui->lineEdit_inseriritem->text();
}

void InserirItem::on_pushButton_inseriritem_clicked()
{
    // Closing a dialog rejects it, so exec() does not return Accepted here.
    close();
}
