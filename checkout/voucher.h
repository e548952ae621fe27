// Vouchers: a credit in reais granted to one customer, spent once on a later
// sale. Issued and deleted (while unspent) here.
#pragma once

#include "app/money.h"

#include <QDialog>

class Login;
class QSqlQueryModel;
class QSortFilterProxyModel;

namespace Ui {
class Voucher;
}

class Voucher : public QDialog
{
    Q_OBJECT

public:
    explicit Voucher(QWidget *parent = nullptr);
    ~Voucher() override;

    // False when the user may not issue vouchers (and nobody authorised).
    bool SetValues(Login *conn, const QString &procura);
    [[nodiscard]] static bool gravarVoucher(int idCliente, int idUser, Money valor);

private slots:
    void on_pushButton_procura_clicked();
    void on_tableView_usuarios_doubleClicked(const QModelIndex &index);
    void on_tableView_vouchers_doubleClicked(const QModelIndex &index);

private:
    Ui::Voucher *ui;
    Login *conn = nullptr;
    QSqlQueryModel *usuarios = nullptr;
    QSqlQueryModel *vouchers = nullptr;
    QSortFilterProxyModel *sortUsuarios = nullptr;
    QString procura;
    QString nome;
    int idCliente = 0;
};
