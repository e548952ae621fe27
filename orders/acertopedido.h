// The cashier's settlement of courier and counter orders: each listed open
// order's payments and the change the courier took, a new payment split for
// one order, and finishing the whole list (status 16) under the cashier.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariantList>

class Login;
class QSqlQueryModel;

namespace Ui {
class AcertoPedido;
}

class AcertoPedido : public QDialog
{
    Q_OBJECT

public:
    explicit AcertoPedido(QWidget *parent = nullptr);
    ~AcertoPedido() override;

    void SetValues(Login *conexao, int id, int idpedido, QVariantList *pedidos, QDateTime *inicio, QDateTime *final);
    // Runs the settlement modally: the sales screen's way in.
    static void abrir(Login *conexao, int id, int idpedido, QVariantList *pedidos, QDateTime *inicio,
                      QDateTime *final);
    void IniciarTela();
    void AtualizarTela();

    [[nodiscard]] bool LerPedidosAbertos(int id, QSqlQueryModel *model, QDateTime *inicio, QDateTime *final);
    [[nodiscard]] bool LerDetalhes(int id, QSqlQueryModel *model);
    [[nodiscard]] bool LerTransf(int id);
    [[nodiscard]] bool ApagarTransf(int id);
    [[nodiscard]] bool ApagaFormaPagto(int id);
    [[nodiscard]] bool FinalizarPedido(int status, QVariantList *l_entrega, QVariantList *l_status, QVariantList *l_admin,
                         QVariantList *l_idadmin, QVariantList *l_idcaixa, QVariantList *l_caixa);

private slots:
    void on_tableWidget_lista_clicked(const QModelIndex &index);
    void on_pushButton_alterapagto_clicked();
    void on_pushButton_finalizar_clicked();

private:
    Ui::AcertoPedido *ui;
    Login *conn = nullptr;
    int id_caixa = 0;
    int id_pedido = 0;
    int id_endereco = 0;
    int id_entrega = 0;
    Money valor_total;
    Money troco_total;
    QSqlQueryModel *PedidosAbertos = nullptr;
    QSqlQueryModel *Detalhes = nullptr;
    QString entregador;
    QString CorrelationID;
    QVariantList *lista = nullptr;
    QDateTime *int_inicio = nullptr;
    QDateTime *int_final = nullptr;
    // Orders the last finish left alone (no longer open).
    QList<int> naoAlterados;
};
