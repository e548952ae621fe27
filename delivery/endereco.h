// "Cadastro de Endereço": a customer's delivery addresses kept against the
// street database (log_ tables). The operator finds a customer by name or
// telephone, sees the stored addresses, finds a street of a city by name,
// neighbourhood or CEP, and saves a new address, changes a stored one or
// deletes it.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>

#include <functional>

class Login;
class QSqlQueryModel;

namespace Ui {
class Endereco;
}

class Endereco : public QDialog
{
    Q_OBJECT

public:
    explicit Endereco(Login *conexao, QWidget *parent = nullptr);
    ~Endereco() override;

    // The customer dialog lives above this one. The main dialog installs,
    // once, how to open it on a connection, so that every editor built
    // afterwards, wherever it opens, has "Novo Cliente"; an owner may hand
    // in its own way for one editor. Without either the button stays
    // disabled.
    using AbreCliente = std::function<void(Login *)>;
    static void setAbreClientePadrao(AbreCliente abre);
    void setAbreNovoCliente(std::function<void()> abre);

private slots:
    void on_pushButton_procurarcliente_clicked();
    void on_tableView_clientes_activated(const QModelIndex &index);
    void on_tableView_endcadast_activated(const QModelIndex &index);
    void on_comboBox_estados_activated(const QString &estadoNome);
    void on_comboBox_cidade_activated(const QString &cidadeNome);
    void on_pushButton_procurar_clicked();
    void on_tableView_enderecos_activated(const QModelIndex &index);
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_novocliente_clicked();
    void on_pushButton_cancelar_clicked();

private:
    void lecidades(const QString &ufe);
    void leruas(const QString &filtro);

    Login *conn = nullptr;
    QSqlQueryModel *cliente = nullptr;
    QSqlQueryModel *endereco = nullptr;
    QString cidade;
    QString estado;
    qint32 loc_nu_sequencial = 0;
    qint32 id_cliente = 0;
    qint32 id_endereco = 0;
    qint32 bai_nu = 0;
    qint32 log_nu = 0;
    Ui::Endereco *ui;
    QSqlQueryModel *modalestados = nullptr;
    QSqlQueryModel *modalcidades = nullptr;
    QSqlQueryModel *modalruas = nullptr;
    // The address fields name a street of the database: one was picked from
    // the street list or a stored address was chosen.
    bool ruaEscolhida = false;
    std::function<void()> abreNovoCliente;
};
