// Merges two open tables: the lines of one go to the other, the people add
// up, and the emptied table is closed and becomes free.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QModelIndexList>

class Login;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class JuntarMesas;
}

class JuntarMesas : public QDialog
{
    Q_OBJECT

public:
    explicit JuntarMesas(QWidget *parent = nullptr);
    ~JuntarMesas() override;

    void SetValues(Login *conexao, const QModelIndexList &selecao, QSqlQueryModel *mesas);

    void MostrarTabela(QSqlQueryModel *model, QTableView *view);
    [[nodiscard]] bool TransfereItens(Login *conexao, int pedidoDestino, QSqlQueryModel *itens);
    [[nodiscard]] bool AtualizaMesas(Login *conexao, int origem, int destino, QSqlQueryModel *mesas);
    [[nodiscard]] bool AtualizaTotal(int pedido, Money total);

private slots:
    void on_pushButton_transf_ed_clicked();
    void on_pushButton_transf_de_clicked();
    void on_pushButton_fechar_clicked();

private:
    void juntar(int origem, int destino, QSqlQueryModel *itensOrigem);
    void mostrar();

    Ui::JuntarMesas *ui;
    Login *conn = nullptr;
    QSqlQueryModel *mesasabertas = nullptr;
    int ind_esquerda = -1;
    int ind_direita = -1;
    QSqlQueryModel *esquerda = nullptr;
    QSqlQueryModel *direita = nullptr;
};
