#include "finance/retirada.h"
#include "ui_retirada.h"

#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "widgets/delegates/formathourcolumn.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/keypad.h"

#include <QDebug>
#include <QSqlQueryModel>

namespace {
// Withdrawals of cash during a shift, the only kind this dialog lists and writes.
constexpr int kModoRetirada = 1;
// Width of retirada.descricao.
constexpr int kMaxDescricao = 50;
} // namespace

Retirada::Retirada(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Retirada)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

Retirada::~Retirada()
{
    delete ui;
}

void Retirada::SetValues(Login *conexao, qint64 inicio, int usuario)
{
    conn = conexao;
    DataAtual = inicio;
    id_user = usuario;
    if (!retiradadiaria)
        retiradadiaria = new QSqlQueryModel(this);
    ui->tableView_retirada->setItemDelegateForColumn(1, new FormatHourColumn(ui->tableView_retirada));
    ui->tableView_retirada->setItemDelegateForColumn(4, new NumberFormatDelegate(ui->tableView_retirada));
    MostraRetirada();
}

void Retirada::MostraRetirada()
{
    // A failed read keeps the rows shown before; its error is in the log.
    if (!QueryUtility::LerRetirada(id_user, int(DataAtual), retiradadiaria, kModoRetirada))
        qWarning() << "Retirada: lista não lida";
    retiradadiaria->setHeaderData(1, Qt::Horizontal, tr("Hora"));
    retiradadiaria->setHeaderData(2, Qt::Horizontal, tr("Nome"));
    retiradadiaria->setHeaderData(3, Qt::Horizontal, tr("Descrição"));
    retiradadiaria->setHeaderData(4, Qt::Horizontal, tr("Valor (R$)"));
    ui->tableView_retirada->setModel(retiradadiaria);
    ui->tableView_retirada->hideColumn(0);
}

void Retirada::on_pushButton_nova_clicked()
{
    Keypad keypad;
    keypad.SetValues(Money());
    keypad.setModal(true);
    if (keypad.exec() != QDialog::Accepted)
        return;
    // The column keeps centavos: 50,257 is a withdrawal of 50,26.
    const Money quantia = keypad.amount().value_or(Money());
    if (!quantia.isPositive())
        return;
    // The column holds 50 characters; a longer text is cut rather than lose
    // the whole withdrawal to the database's refusal.
    if (!QueryUtility::InserirRetirada(id_user, ui->lineEdit_obs->text().left(kMaxDescricao), quantia,
                                       kModoRetirada)) {
        Utility::critical(this, tr("Retirada de Valores do Caixa"), tr("Erro na gravação de dados!"));
        return;
    }
    MostraRetirada();
    ui->lineEdit_obs->clear();
}

void Retirada::on_tableView_retirada_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (!Utility::confirm_btn(tr("Retirada de Valores do Caixa"), tr("Confirma apagar retirada?"), this))
        return;
    const int id = retiradadiaria->index(index.row(), 0).data().toInt();
    if (!QueryUtility::ApagarRetirada(id))
        Utility::critical(this, tr("Retirada de Valores do Caixa"), tr("Erro na gravação de dados!"));
    MostraRetirada();
}
