#include "settings/apelido.h"
#include "ui_apelido.h"

#include "app/globals.h"
#include "app/queryutility.h"

namespace {
// Orders copy the nickname into pedido.nickname, which holds 50 characters.
constexpr int kMaxApelido = 50;
}

Apelido::Apelido(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Apelido)
{
    ui->setupUi(this);
    // No help button; a dialog given a parent stays a window of its own.
    if (!parent)
        setWindowFlags(Qt::WindowFlags());
    ui->lineEdit_apelido->setMaxLength(kMaxApelido);
    ui->label_hostname->setText(hostname);
    ui->lineEdit_apelido->setText(QueryUtility::LerApelido(hostname));
}

Apelido::~Apelido()
{
    delete ui;
}

void Apelido::on_pushButton_ok_clicked()
{
    const QString apelido = ui->lineEdit_apelido->text();
    if (apelido.isEmpty() || apelido == nickname) {
        close();
        return;
    }
    // A failed write keeps the dialog open with the typed text.
    if (!QueryUtility::GravarApelido(apelido, hostname))
        return;
    nickname = apelido;
    close();
}

void Apelido::on_pushButton_fechar_clicked()
{
    close();
}
