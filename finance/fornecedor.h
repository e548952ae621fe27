// The supplier fields of a customer record: its company registration
// (CNPJ) and state registration. Customers are searched by name or
// telephone; a supplier is a customer with a row in fornecedor.
#pragma once

#include <QDialog>

#include <memory>

class Login;
class QModelIndex;
class QSqlQuery;
class QSqlQueryModel;

namespace Ui {
class Fornecedor;
}

class Fornecedor : public QDialog
{
    Q_OBJECT

public:
    explicit Fornecedor(QWidget *parent = nullptr);
    ~Fornecedor() override;

    // The connection; callers run it before exec().
    void setValues(Login *conexao);
    // The customers whose name, telephone or mobile holds procura, with
    // their supplier fields: id, nome, fone, celular, email, cnpj, insc_est.
    void lerclientes(const QString &procura);
    void MostraUsers();
    // The customer's supplier row; 0 when it has none.
    int lerfornecedor(int id);
    // Stores the two fields of customer id in its one supplier row.
    [[nodiscard]] bool gravarFornecedor(int id, const QString &cnpj, const QString &inscricao);

    int clienteEscolhido() const { return id_cliente; }

private slots:
    void on_pushButton_procurar_clicked();
    void on_tableView_clientes_clicked(const QModelIndex &index);
    void on_pushButton_clicked();

private:
    Ui::Fornecedor *ui;
    Login *conn = nullptr; // borrowed
    std::unique_ptr<QSqlQuery> query;
    QSqlQueryModel *modal = nullptr;
    int id_cliente = 0;
    std::unique_ptr<QSqlQuery> query_forn;
};
