// The customers who owe instalments: those with overdue instalments, largest
// debt first, and those handed over to judicial collection, each with the
// instalments of the customer clicked. A double-click moves a customer from
// one list to the other. Customers are told apart by id, never by name.
#pragma once

#include <QDialog>

class QModelIndex;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class AnaliseCredito;
}

class AnaliseCredito : public QDialog
{
    Q_OBJECT

public:
    explicit AnaliseCredito(QWidget *parent = nullptr);
    ~AnaliseCredito() override;

    // Hands the customer over to judicial collection: 1 when recorded now,
    // 0 when already there, -1 when the insert failed.
    [[nodiscard]] static int inserirJudicial(int idCliente);
    // Takes every judicial row of the customer away; false when it failed.
    [[nodiscard]] static bool apagarJudicial(int id);
    // The customers in judicial collection with their open total, one row
    // per customer: Data, Cliente, Total, id_cliente.
    static bool lerJudicial(QSqlQueryModel *model);

    // Of an older list of the dialog; the form has no such table, so it is
    // no slot, and it does nothing.
    void on_tableView_clicked(const QModelIndex &index);

private slots:
    void on_tabWidget_tabBarClicked(int index);
    void on_tableView_listaclientes_clicked(const QModelIndex &index);
    void on_tableView_listaclientes_doubleClicked(const QModelIndex &index);
    void on_tableView_judicial_clicked(const QModelIndex &index);
    void on_tableView_judicial_doubleClicked(const QModelIndex &index);

private:
    void atualizarTela();
    void mostrarJudicial();
    void mostrarParcelas(QSqlQueryModel *model, QTableView *view);

    Ui::AnaliseCredito *ui;
    QSqlQueryModel *atraso = nullptr;
    QSqlQueryModel *detalhe = nullptr;
    QSqlQueryModel *judicial = nullptr;
    QSqlQueryModel *detjud = nullptr;
};
