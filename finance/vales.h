// Staff advances ("vales") against the monthly salary: an employee's
// advances of a month with their total, a new advance while the advances of
// its month stay within the salary, deleting one under a supervisor, the
// salary itself, and the payroll of every active user.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class Login;
class QModelIndex;
class QSqlQueryModel;

namespace Ui {
class Vales;
}

class Vales : public QDialog
{
    Q_OBJECT

public:
    explicit Vales(Login *conexao, QWidget *parent = nullptr);
    ~Vales() override;

    // Rebuilds the advances table from dados and recomputes the total.
    void AtualizaTabela(QSqlQueryModel *dados, QSqlQueryModel *usuario);
    void MostraFolha();
    // The name of user id_user in the payroll list; empty when not there.
    QString nomeuser(int id_user, QSqlQueryModel *users);
    // One advance dated hora; the new id_vale, 0 when the insert failed.
    // The caller holds the transaction that checked the limit.
    int GravarAdiantamento(int id_usuario, int id_caixa, Money valor, int modo, qint64 hora);
    // The employee's salary, the one row per user updated or inserted; 0 on
    // success, 1 on failure.
    int GravarSalario(int id_salario, int id_user, Money novo);
    // Records an advance dated hora after checking, in its own transaction,
    // that the employee's advances of that month stay within the salary.
    // The new id; 0 when refused (recusa holds why) or not written.
    int registrarVale(int id_user, Money valor, qint64 hora, QString *recusa = nullptr);

    Money totalVales() const { return total; }
    Money salarioAtual() const { return salario; }
    Money folhaPagamento() const { return folha; }
    QDateTime mesEscolhido() const { return mes; }

private slots:
    void on_comboBox_colaborador_activated(int index);
    void on_pushButton_data_clicked();
    void on_pushButton_valor_clicked();
    void on_pushButton_salario_clicked();
    void on_tableWidget_colab_doubleClicked(const QModelIndex &index);
    void on_comboBox_impressora_activated(const QString &arg1);

private:
    // The payroll list and its total.
    void lerFolha();
    // The chosen employee's advances of the chosen month, shown.
    void lerVales();
    // The salary and salary row of user id in the payroll list.
    void salarioDoUsuario(int id);

    Ui::Vales *ui;
    Login *conn = nullptr; // borrowed
    QSqlQueryModel *usuarios = nullptr;
    QSqlQueryModel *vale = nullptr;
    QSqlQueryModel *modalimpressora = nullptr;
    int id_usuario = 0;
    int id_salario = 0;
    Money valor;
    Money total;
    Money salario;
    Money folha;
    QString printer_vale;
    QDateTime mes;
};
