// Stock package units: a named package holding a quantity of a base unit.
#pragma once

#include <QDialog>

class Login;
class QSqlQueryModel;

namespace Ui {
class TamanhoUnidade;
}

class TamanhoUnidade : public QDialog
{
    Q_OBJECT

public:
    explicit TamanhoUnidade(QWidget *parent = nullptr);
    ~TamanhoUnidade() override;

    // Stores the connection and loads the table; call it before the dialog is used.
    void SetValues(Login *conn);

public slots:
    void AtualizaTela();

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancelar_clicked();
    void on_tableView_unidades_clicked(const QModelIndex &index);
    void on_pushButton_apagar_clicked();

private:
    Ui::TamanhoUnidade *ui;
    // Unit being edited; 0 means the form describes a new one.
    int id_unidade = 0;
    Login *conn = nullptr;
    // Child of the dialog, created in the constructor and refilled by AtualizaTela.
    QSqlQueryModel *unidades = nullptr;
};
