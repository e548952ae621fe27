// Withdrawals of money from a cashier's drawer during the current shift:
// the list since the shift's start, a new one from the keypad, and deletion
// on a double click.
#pragma once

#include <QDialog>

class Login;
class QModelIndex;
class QSqlQueryModel;

namespace Ui {
class Retirada;
}

class Retirada : public QDialog
{
    Q_OBJECT

public:
    explicit Retirada(QWidget *parent = nullptr);
    ~Retirada() override;

    void SetValues(Login *conexao, qint64 inicio, int usuario);
    void MostraRetirada();

private slots:
    void on_pushButton_nova_clicked();
    void on_tableView_retirada_doubleClicked(const QModelIndex &index);

private:
    Ui::Retirada *ui;
    Login *conn = nullptr; // borrowed
    qint64 DataAtual = 0;
    int id_user = 0;
    QSqlQueryModel *retiradadiaria = nullptr;
};
