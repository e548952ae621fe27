#include "sales/precovariavel.h"
#include "ui_precovariavel.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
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
    // Typed the Brazilian way ("12,50", "1.500"), read to the centavo;
    // nothing typed is a price of zero.
    const QString texto = ui->lineEdit_preco->text().trimmed();
    QString motivo;
    const std::optional<Money> lido = texto.isEmpty() ? Money() : Money::parse(texto, &motivo);
    if (!lido) {
        Utility::warning(this, QStringLiteral("Preço variável"), motivo);
        return;
    }
    const Money preco = *lido;
    // A negative price would take money off the sale as a line: the cart
    // takes none (a discount or a return has its own road).
    if (preco.cents() < 0) {
        Utility::warning(this, QStringLiteral("Preço variável"),
                         QStringLiteral("Preço negativo não é aceito, nem com autorização do gerente: use desconto ou "
                                        "devolução."));
        return;
    }
    // A price of nothing gives the item away: only a supervisor may.
    if (!preco.isPositive()) {
        PassWord autorizacao(nullptr, Role::Admin | Role::Gerente, this);
        autorizacao.setModal(true);
        autorizacao.exec();
        if (!autorizacao.UsuarioPermitido()) {
            Utility::warning(this, QStringLiteral("Preço variável"),
                             QStringLiteral("Preço zero ou negativo só com autorização do gerente."));
            return;
        }
    }
    // A refused row keeps the dialog open with what was typed.
    if (!QueryUtility::InsertCart(user_id, id_cardapio, qtde, obs, preco, hostname, false, true)) {
        Utility::critical(this, QStringLiteral("Preço variável"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    close();
}
