// Finds a customer by part of the name or of a telephone and shows the
// customer's addresses, orders with their sum and the lines of one order;
// the operator picks one delivery address, or registers a new customer.
// Callers run it modally and read the chosen customer and address back.
#pragma once

#include <QDialog>
#include <QModelIndex>

class Login;
class QSqlQueryModel;
class QTableWidget;

namespace Ui {
class ProcurarCliente;
}

class ProcurarCliente : public QDialog
{
    Q_OBJECT

public:
    // With a customer id the dialog opens showing that customer and address.
    ProcurarCliente(Login *conexao, int idcliente, int idendereco, QWidget *parent = nullptr);
    ~ProcurarCliente() override;

    // The chosen customer and address; both 0 after "Cancelar".
    int LerIdCliente() const { return id_cliente; }
    int LerIdEndereco() const { return id_endereco; }

private slots:
    void on_pushButton_procurarcliente_clicked();
    void on_listView_procurarcliente_clicked(const QModelIndex &index);
    void on_tableView_endereco_doubleClicked(const QModelIndex &index);
    void on_tableView_ultimospedidos_clicked(const QModelIndex &index);
    void on_pushButton_cadastrocliente_clicked();
    void on_pushButton_limparcliente_clicked();
    void on_pushButton_cadastrocliente_2_clicked();
    void on_pushButton_cancelar_clicked();

private:
    void MostrarCliente(int id, QSqlQueryModel *modal);
    void MostrarEndereco(int id, QSqlQueryModel *modal);
    void SelecionaEndereco(int linha);
    void AtualizaUltimosPedidos(int id);
    void MontaDetalhe(QTableWidget *Widget, QSqlQueryModel *modal);
    void lerEnderecos(int id);

    Ui::ProcurarCliente *ui;
    Login *conn = nullptr;
    int id_cliente = 0;
    int id_endereco = 0;
    QSqlQueryModel *modalcliente = nullptr;
    QSqlQueryModel *modalendereco = nullptr;
    QSqlQueryModel *modalultimospedidos = nullptr;
    QSqlQueryModel *modaldetalhe = nullptr;
};
