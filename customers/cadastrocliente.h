// Old accounts ("Conta antiga"): a debt a customer owed the shop from before
// is entered as one order and a monthly instalment booklet, so that the
// credit tab and the overdue lists follow it like any instalment sale. The
// same screen lists the customer's open instalments, reprints a sale's
// booklet and deletes a sale's open instalments.
#pragma once

#include "app/money.h"

#include <QDate>
#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class CadastroCliente;
}

class CadastroCliente : public QDialog
{
    Q_OBJECT

public:
    explicit CadastroCliente(QWidget *parent = nullptr);
    ~CadastroCliente() override;

    void SetValues(Login *conexao);

    // The order row standing for the whole debt; its id, 0 when the insert
    // failed. The caller holds the transaction.
    int InserirConta(Money total, int idCliente, int idEndereco);
    // The booklet text of an order's unpaid instalments; the order number
    // in full right after a recording, its last five digits in a reprint.
    static QString folha_carne(int idPedido, bool numeroCompleto);
    // Instalment i of a plan whose first one falls due on primeiro: the same
    // day i months later, or the month's last day when it has no such day.
    static QDate vencimento(const QDate &primeiro, int i);

private slots:
    void on_pushButton_procurar_clicked();
    void on_pushButton_alterar_clicked();
    void on_calendarWidget_clicked(const QDate &date);
    void on_pushButton_ok_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableView_cliente_clicked(const QModelIndex &index);
    void on_tableView_cliente_doubleClicked(const QModelIndex &index);

private:
    void AtualizarDados();
    void imprimirCarne(int idPedido, bool numeroCompleto);
    bool gravarConta(int *idPedido);

    Ui::CadastroCliente *ui;
    Login *conn = nullptr;
    int id_cliente = 0;
    int id_endereco = 0;
    int linha = 0;
    int numvenda = 0;
    Money valorparcela;
    QString nomecliente, celularcliente, fonecliente, ruacliente, numcliente, bairrocliente;
    qint64 timestamp = 0;
    QSqlQueryModel *carne = nullptr;
};
