// What a customer has bought: the orders of the last 6 or 12 months and the
// lines of the order clicked. Changes nothing.
#pragma once

#include <QDialog>
#include <QModelIndex>

class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class Historico;
}

class Historico : public QDialog
{
    Q_OBJECT

public:
    explicit Historico(QWidget *parent = nullptr);
    ~Historico() override;

    // The customer to show; lists the last 6 months.
    void setValue(int id);

private slots:
    void on_radioButton_6meses_clicked();
    void on_radioButton_12meses_clicked();
    void on_tableView_pedidos_clicked(QModelIndex index);

private:
    void listar(int meses);
    void showPedidos();

    Ui::Historico *ui;
    int idCliente = 0;
    QSqlQueryModel *periodo = nullptr;
    QSqlQueryModel *detalhes = nullptr;
    QStandardItemModel *linhasPedido = nullptr; // the lines of the order last clicked
};
