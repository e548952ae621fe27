/*
 * Lets one user from a list limited by role authorise an action by password. The constructor loads
 * the list into users and copies each login and id into the combo box in the same order, so a
 * combo row is also a row of users. OK checks the password and, on success, fills the result
 * fields that the caller reads after the dialog closes; Cancel empties them.
 */
#include "widgets/password.h"
#include "ui_password.h"

#include "app/messagebox.h"
#include "app/queryutility.h"

#include <QSqlQueryModel>

namespace {
// Columns of QueryUtility::LerUsers.
enum { ColUsername = 0, ColNome = 1, ColId = 2, ColTipo = 3, ColEmail = 5 };

// Reads the text as a 64-bit number and writes it back plain: " 123 " gives "123", while 0 or
// non-numeric text gives an empty string.
QString chatId(const QVariant &email)
{
    bool ok = false;
    const qint64 id = email.toString().trimmed().toLongLong(&ok);
    return ok && id != 0 ? QString::number(id) : QString();
}
} // namespace

PassWord::PassWord(Login *, int permissao, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PassWord)
    , users(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    // No help button; a dialog given a parent stays a window of its own.
    if (!parent)
        setWindowFlags(Qt::WindowFlags());
    if (QueryUtility::LerUsers(permissao, users, 1) == 0)
        Utility::critical(this, QStringLiteral("Senha"), QStringLiteral("Erro na leitura dos usuários!"));
    for (int row = 0; row < users->rowCount(); ++row)
        ui->comboBox_user->addItem(users->index(row, ColUsername).data().toString(),
                                   users->index(row, ColId).data().toInt());
    ui->lineEdit_pass->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_pass->setFocus();
}

PassWord::~PassWord()
{
    delete ui;
}

void PassWord::clearResult()
{
    resultado = false;
    id_usuario = 0;
    tipo_usuario = 0;
    idtelegram.clear();
    nome_usuario.clear();
    usuario_logado.clear();
}

void PassWord::on_pushButton_ok_clicked()
{
    const int row = ui->comboBox_user->currentIndex();
    // An empty list has no current row; id 0 then skips the password query and counts as a
    // refusal.
    const int id = row < 0 ? 0 : ui->comboBox_user->currentData().toInt();
    // Cleared before the check, so a failed attempt cannot leave an earlier authoriser's data
    // behind.
    clearResult();
    // One attempt per opening: the dialog closes either way.
    if (id != 0 && QueryUtility::LerUsuarioSenha(id, ui->lineEdit_pass->text())) {
        resultado = true;
        id_usuario = id;
        usuario_logado = ui->comboBox_user->currentText();
        nome_usuario = users->index(row, ColNome).data().toString();
        tipo_usuario = users->index(row, ColTipo).data().toInt();
        idtelegram = chatId(users->index(row, ColEmail).data());
    }
    ui->lineEdit_pass->clear();
    close();
}

void PassWord::on_pushButton_cancelar_clicked()
{
    clearResult();
    close();
}

void PassWord::on_comboBox_user_activated(int)
{
    ui->lineEdit_pass->setFocus();
}
