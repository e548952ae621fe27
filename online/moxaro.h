// The settings of the shop's link to the online-ordering service: the
// service user and password, the credential bundle (a token handed out
// already scrambled), the active switch and the one workstation that talks to
// the service. One row of the table moxaro. The password is stored
// scrambled; no stored secret is shown back: an empty field keeps it.
// Changes take effect when the program starts again.
#pragma once

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class Moxaro;
}

class Moxaro : public QDialog
{
    Q_OBJECT

public:
    explicit Moxaro(QWidget *parent = nullptr);
    ~Moxaro() override;

    void SetValues(Login *conexao);

    // Inserts the row (id -1) or updates row id. pass is the password in the
    // clear; it is stored scrambled.
    [[nodiscard]] bool GravarMoxaro(int id, const QString &user, const QString &pass, const QString &token, bool ativo,
                                    const QString &hostname);
    [[nodiscard]] bool apagarMoxaro(int id);

    // The row being edited: -1 while none is stored.
    int idMoxaro() const { return id_moxaro; }

private slots:
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagar_clicked();

private:
    void mostrarGuardados();
    void limparFormulario();

    Ui::Moxaro *ui;
    int id_moxaro = -1;
    QSqlQueryModel *model = nullptr;
    Login *conn = nullptr;
    // What the loaded row holds, kept out of the form.
    QString senhaGuardada; // in the clear
    QString tokenGuardado; // as stored (scrambled)
};
