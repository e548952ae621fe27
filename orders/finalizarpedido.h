// The dispatch screen: orders the kitchen marked ready (status 4); "Finalizar"
// sends the chosen one out for delivery (8) when it has an address, else
// finishes it (16).
#pragma once

#include <QDialog>
#include <QTimer>

class QSqlQueryModel;

namespace Ui {
class FinalizarPedido;
}

class FinalizarPedido : public QDialog
{
    Q_OBJECT

public:
    explicit FinalizarPedido(QWidget *parent = nullptr);
    ~FinalizarPedido() override;

    void AtualizarTabela();
    void MostrarDetalhe(int row);
    void AtualizarDetalhe();

public slots:
    void SearchData();

private slots:
    void on_pushButton_finalizar_clicked();
    void on_pushButton_cancelar_clicked();
    void on_tableView_lista_doubleClicked(const QModelIndex &index);

private:
    Ui::FinalizarPedido *ui;
    QTimer spooler;
    QSqlQueryModel *FilaProntos = nullptr;
    QSqlQueryModel *Detalhe = nullptr;
    int finalizar_pedido = 0;
    int id_endereco = 0;
};
