#include "settings/senhausuario.h"
#include "ui_senhausuario.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"

#include <QSqlQueryModel>

namespace {
// Columns of QueryUtility::LerUsers.
enum { ColUsername = 0, ColNome = 1, ColId = 2, ColTipo = 3, ColEmail = 5 };

struct RoleEntry {
    const char *text;
    int bit;
};
// The order of the role combo; tipo_funcao keeps an index of this table.
const RoleEntry kRoles[] = {{"Admin", Role::Admin},     {"Gerente", Role::Gerente}, {"Caixa", Role::Caixa},
                            {"Operador", Role::Operador}, {"Garçom", Role::Garcom},   {"Cozinha", Role::Cozinha},
                            {"Entrega", Role::Entregador}};
} // namespace

SenhaUsuario::SenhaUsuario(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SenhaUsuario)
    , usuarios(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    // No help button; a dialog given a parent stays a window of its own.
    if (!parent)
        setWindowFlags(Qt::WindowFlags());
    for (const RoleEntry &role : kRoles)
        ui->comboBox_funcao->addItem(QString::fromUtf8(role.text), role.bit);
    const int current = qBound(0, tipo_funcao, ui->comboBox_funcao->count() - 1);
    ui->comboBox_funcao->setCurrentIndex(current);
    on_comboBox_funcao_activated(current);
    ui->lineEdit_senha->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_senha->setFocus();
}

SenhaUsuario::~SenhaUsuario()
{
    delete ui;
}

void SenhaUsuario::allowLevels(QList<int> levels)
{
    ui->comboBox_funcao->clear();
    for (int bit : levels) {
        for (const RoleEntry &role : kRoles) {
            if (role.bit == bit) {
                ui->comboBox_funcao->addItem(QString::fromUtf8(role.text), role.bit);
                break;
            }
        }
    }
}

void SenhaUsuario::on_comboBox_funcao_activated(int index)
{
    tipo_funcao = index;
    if (QueryUtility::LerUsers(ui->comboBox_funcao->itemData(index).toInt(), usuarios, 1) == 0) {
        // The users listed stay those of the last reading.
        Utility::critical(this, QStringLiteral("Senha"), QStringLiteral("Erro na leitura dos usuários!"));
        return;
    }
    ui->comboBox_usuario->clear();
    for (int row = 0; row < usuarios->rowCount(); ++row)
        ui->comboBox_usuario->addItem(usuarios->index(row, ColUsername).data().toString());
    ui->lineEdit_senha->setFocus();
}

void SenhaUsuario::on_comboBox_usuario_activated(int)
{
    ui->lineEdit_senha->setFocus();
}

void SenhaUsuario::on_pushButton_ok_clicked()
{
    const int row = ui->comboBox_usuario->currentIndex();
    if (row < 0 || row >= usuarios->rowCount())
        return;
    const int id = usuarios->index(row, ColId).data().toInt();
    // A wrong password says so and leaves the dialog open, the typed text
    // selected, for another try: without a word the cashier could not tell
    // a wrong password from a click that did not land.
    if (!QueryUtility::LerUsuarioSenha(id, ui->lineEdit_senha->text())) {
        Utility::critical(this, QStringLiteral("Trocar Usuário"), QStringLiteral("Senha Incorreta"));
        ui->lineEdit_senha->setFocus();
        ui->lineEdit_senha->selectAll();
        return;
    }
    user_logado = usuarios->index(row, ColUsername).data().toString();
    user_id = id;
    user_nome = usuarios->index(row, ColNome).data().toString();
    user_tipo = usuarios->index(row, ColTipo).data().toInt();
    bool ok = false;
    const qint64 chat = usuarios->index(row, ColEmail).data().toString().trimmed().toLongLong(&ok);
    TelegramID = ok && chat != 0 ? QString::number(chat) : QString();
    ui->lineEdit_senha->clear();
    close();
}
