// What a customer has bought: the customer's orders of the last 6 or 12
// months and, for the order clicked, its lines. The sales screen opens it
// from the customer card; it changes nothing.
#pragma once

#include <QDialog>
#include <QModelIndex>

class QObject;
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

    // The customer to show; lists the last 6 months. Called before exec.
    void setValue(int id);
    void showPedidos();

    // The lines of one order (a model in the QueryUtility::LerDetalhes
    // layout) as the order tables show them: quantity, description (a
    // flavour of an item of several as "1/n name"), group, size, note and
    // the line's price for its quantity.
    static QStandardItemModel *linhasPedido(QSqlQueryModel *detalhes, QObject *parent);

private slots:
    void on_radioButton_6meses_clicked();
    void on_radioButton_12meses_clicked();
    void on_tableView_pedidos_clicked(const QModelIndex &index);

private:
    void listar(int meses);

    Ui::Historico *ui;
    int idCliente = 0;
    QSqlQueryModel *periodo = nullptr;
    QSqlQueryModel *detalhes = nullptr;
    QStandardItemModel *linhas = nullptr;
};
