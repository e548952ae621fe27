#include "sales/precovariavel.h"
#include "ui_precovariavel.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/textutils.h"
#include "widgets/password.h"

PrecoVariavel::PrecoVariavel(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PrecoVariavel)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ui->lineEdit_preco->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_preco->setFocus();
    ui->spinBox_quant->setMinimum(1);
}

PrecoVariavel::~PrecoVariavel()
{
    delete ui;
}

void PrecoVariavel::SetValues(int id)
{
    id_cardapio = id;
}

void PrecoVariavel::on_pushButton_ok_clicked()
{
    const int qtde = ui->spinBox_quant->value();
    const QString obs = ui->lineEdit_obs->text();
    bool ok = false;
    const QString texto = Utility::isNumber(&ok, ui->lineEdit_preco->text());
    if (!ok)
        return;
    const float preco = texto.trimmed().toFloat();
    // A price of nothing or less takes money off the sale: only a
    // supervisor may give it.
    if (!(preco > 0)) {
        PassWord autorizacao(nullptr, Role::Admin | Role::Gerente, this);
        autorizacao.setModal(true);
        autorizacao.exec();
        if (!autorizacao.UsuarioPermitido()) {
            Utility::warning(this, QStringLiteral("Preço variável"),
                             QStringLiteral("Preço zero ou negativo só com autorização do gerente."));
            return;
        }
    }
    QueryUtility::InsertCart(user_id, id_cardapio, qtde, obs, preco, hostname, false);
    close();
}
