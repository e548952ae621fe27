// Every payment one cashier took during one cash shift, the totals the
// opener passes in beside the sums of the list, and the shift's
// cash-closing report queued on the workstation's report printer.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class DetalhesDiario;
}

class DetalhesDiario : public QDialog
{
    Q_OBJECT

public:
    explicit DetalhesDiario(QWidget *parent = nullptr);
    ~DetalhesDiario() override;

    void SetValue(Login *conexao, int user, int id, qint64 abertura, qint64 fechamento, Money dinheiro,
                  Money cartao);

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_imprimir_clicked();
    void on_comboBox_admin_activated(const QString &arg1);

private:
    Ui::DetalhesDiario *ui;
    QSqlQueryModel *diario = nullptr;
    QSqlQueryModel *impressora = nullptr;
    int idCaixa = 0;
    int userId = 0;
    Login *conn = nullptr; // borrowed
    QString printer_admin;
};
