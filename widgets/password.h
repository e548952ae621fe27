// Supervisor authorisation: a user of an allowed role picks their name and
// types their password; the calling screen reads whether it succeeded and
// who authorised. The logged-in user does not change.
#pragma once

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class PassWord;
}

class PassWord : public QDialog
{
    Q_OBJECT

public:
    // permissao: role mask of the users who may authorise.
    PassWord(Login *conexao, int permissao, QWidget *parent = nullptr);
    ~PassWord() override;

    bool UsuarioPermitido() const { return resultado; }
    int IDUsuarioPermitido() const { return id_usuario; }
    int TipoUsuarioPermitido() const { return tipo_usuario; }
    // The authoriser's Telegram chat id as text (chat ids outgrow an int);
    // empty when there is none or nobody authorised.
    QString TelegramID() const { return idtelegram; }
    QString NomeUsuarioPermitido() const { return nome_usuario; }
    QString LoginUsuarioPermitido() const { return usuario_logado; }

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancelar_clicked();
    void on_comboBox_user_activated(int index);

private:
    void clearResult();

    Ui::PassWord *ui;
    QSqlQueryModel *users = nullptr;
    bool resultado = false;
    int id_usuario = 0;
    int tipo_usuario = 0;
    QString idtelegram;
    QString nome_usuario;
    QString usuario_logado;
};
