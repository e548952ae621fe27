/*
 * Builds the dialog from its generated form and frees it again.
 */
#include "checkout/adiantamento.h"
#include "ui_adiantamento.h"

Adiantamento::Adiantamento(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Adiantamento)
{
    ui->setupUi(this);
}

Adiantamento::~Adiantamento()
{
    delete ui;
}
