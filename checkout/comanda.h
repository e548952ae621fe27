// The lines of one batch sent to a table: edit quantity and note, delete
// lines, reprint the batch on the workstation's two comanda printers.
#pragma once

#include <QDialog>

class Login;
class QSqlQueryModel;

namespace Ui {
class Comanda;
}

class Comanda : public QDialog
{
    Q_OBJECT

public:
    explicit Comanda(QWidget *parent = nullptr);
    ~Comanda() override;

    void SetValues(Login *conexao, int indice_mesa, int comanda, QSqlQueryModel *mesa, QSqlQueryModel *detalhe);

private slots:
    void on_tableWidget_comanda_doubleClicked(const QModelIndex &index);
    void on_pushButton_clicked();

private:
    void mostrarLinhas();
    [[nodiscard]] bool recalcularTotal();
    // The two comanda printers' routes; false when they could not be read.
    bool lerRotas();

    Ui::Comanda *ui;
    Login *conn = nullptr;
    QSqlQueryModel *gdetalhe = nullptr;
    QSqlQueryModel *gmesa = nullptr;
    QSqlQueryModel *detalhecomanda = nullptr;
    int nummesa = 0;
    int horacomanda = 0;
    int id_pedido = 0;
    QString printer_comanda;
    QString printer_comanda2;
    bool rotasLidas = false;
};
