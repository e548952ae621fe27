#include "settings/apelido.h"
#include "ui_apelido.h"

#include "app/globals.h"
#include "app/messagebox.h"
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
    const std::optional<QString> apelido = QueryUtility::LerApelido(hostname);
    if (apelido)
        ui->lineEdit_apelido->setText(*apelido);
    else
        Utility::critical(this, QStringLiteral("Apelido"),
                          QStringLiteral("O apelido desta estação não pôde ser lido. Um apelido digitado só é "
                                         "gravado depois que o atual puder ser lido."));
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
    if (!QueryUtility::GravarApelido(apelido, hostname)) {
        Utility::critical(this, QStringLiteral("Apelido"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    nickname = apelido;
    close();
}

void Apelido::on_pushButton_fechar_clicked()
{
    close();
}
