// Which customers are blocked, and why: a customer picked from the customer
// file is blocked with a reason, and an administrator or manager lifts a
// block. What a block means at order time is the customer dialog's part.
#pragma once

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;
class QSortFilterProxyModel;

namespace Ui {
class BloqueioClientes;
}

class BloqueioClientes : public QDialog
{
    Q_OBJECT

public:
    explicit BloqueioClientes(QWidget *parent = nullptr);
    ~BloqueioClientes() override;

    // The connection and the text to search at once (a name or telephone).
    void SetValues(Login *conexao, const QString &telefone);
    // One block row, now, recorded by user idUser; false when it was not
    // stored.
    [[nodiscard]] static bool bloquearCliente(int idCliente, int idUser, const QString &motivo);

private slots:
    void on_pushButton_buscar_clicked();
    void on_tableView_usuarios_doubleClicked(const QModelIndex &index);
    void on_pushButton_bloquear_clicked();
    void on_tableView_bloqueados_doubleClicked(const QModelIndex &index);

private:
    void semEscolha();

    Ui::BloqueioClientes *ui;
    Login *conn = nullptr;
    QSqlQueryModel *usuarios = nullptr;
    QSortFilterProxyModel *sortUsuarios = nullptr;
    QSqlQueryModel *bloqueados = nullptr;
    QString procura;
    int idCliente = 0;
};
