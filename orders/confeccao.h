// A reduced order-entry screen: counter or telephone attendance, the
// catalogue search, a selection of entries completed with flavours and
// add-ons, and the working cart priced by the multi-flavour rule with the
// delivery fee of the chosen address. It finishes no sale.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QTimer>
#include <functional>

class Login;
class QComboBox;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QTableView;
class QTableWidget;

namespace Ui {
class Confeccao;
}

class Confeccao : public QDialog
{
    Q_OBJECT

public:
    // The customer dialog (connection, search text, customer id, address id):
    // false when it was closed without a customer. Until the customer screen
    // is installed here, telephone attendance and "Alterar Cadastro" stay off.
    using EscolheCliente = std::function<bool(Login *, const QString &, int *, int *)>;
    static void setEscolheCliente(EscolheCliente escolhe);

    explicit Confeccao(QWidget *parent = nullptr);
    ~Confeccao() override;

    void SetValues(Login *conexao) { conn = conexao; }

public slots:
    void ApagaItemCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total, QLabel *label_desconto,
                           QLabel *label_valorentrega, QLabel *label_troco, QLabel *label_valor,
                           QLabel *label_nomebandeira);
    void LimpaCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total, QLabel *label_desconto,
                       QLabel *label_valorentrega, QLabel *label_troco, QLabel *label_valor,
                       QLabel *label_nomebandeira);

private slots:
    void on_tableView_cardapio_2_doubleClicked(const QModelIndex &index);
    void on_pushButton_inserir_2_clicked();
    void on_tableWidget_carrinho_2_doubleClicked(const QModelIndex &index);
    void on_pushButton_apagaritemcarrinho_2_clicked();
    void on_pushButton_limparcarrinho_2_clicked();
    void on_pushButton_alterarcadastro_clicked();
    void on_comboBox_atendimento_activated(int index);
    void SearchItem();

private:
    int ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu, QComboBox *comboBox_tipo,
                        QComboBox *comboBox_tamanho, QLineEdit *lineEdit_filtrar);
    void AtualizaCardapio(QSqlQueryModel *modal, QTableView *tableView);
    void ProcessaCardapio(QComboBox *combo, QSqlQueryModel *model, int coluna);
    void InserirItens(int tela, int sabor, int max, QTableView *tableView, QTableWidget *tableWidget_selecao,
                      QTableWidget *tableWidget_carrinho, QLabel *label_total, QLabel *label_desconto,
                      QLabel *label_valorentrega, QLabel *label_troco, QLabel *label_valor,
                      QLabel *label_nomebandeira);
    void showcart(QTableWidget *tableWidget_carrinho);
    void MontaCart(QSqlQueryModel *cart, QTableWidget *tableWidget_carrinho);
    void calculatotal();
    void AtualizaTotal(int tela, QLabel *label_total, QLabel *label_desconto, QLabel *label_valorentrega,
                       QLabel *label_troco, QLabel *label_valor, QLabel *label_nomebandeira);
    void cart_apagaitem(QList<QModelIndex> indexes);
    void MostrarCliente(int id, QSqlQueryModel *model);
    void MostrarEndereco(int id, QSqlQueryModel *model);

    void atualizaCarrinho();
    void modoBalcao();
    void mostraClienteEscolhido();

    Ui::Confeccao *ui;
    Login *conn = nullptr;
    QSqlQueryModel *modalmenu = nullptr;
    QSqlQueryModel *modalcardapio = nullptr;
    QSqlQueryModel *modalcart = nullptr;
    QSqlQueryModel *modalsubmenu = nullptr;
    QSqlQueryModel *modaladicionais = nullptr;
    QSqlQueryModel *modalcliente = nullptr;
    QSqlQueryModel *modalendereco = nullptr;
    QTimer spooler;

    int modo_atendimento = 1;
    int id_cliente = 0;
    int id_endereco = 0;
    Money total;
    Money taxa_entrega;
    Money desconto;
    Money valor_pagamento;
    Money valor_troco;
    QString nome_bandeira;
    QString filtraritem;
    int max_sel = 0;
};
