// Picks the table or tab a sale goes to: free or open, since when, what it has
// consumed; people or tab name; prints the bill, which blocks the table.
#pragma once

#include <QDateTime>
#include <QDialog>

class Login;
class QSqlQueryModel;

namespace Ui {
class Mesa;
}

class Mesa : public QDialog
{
    Q_OBJECT

public:
    Mesa(Login *conexao, int nummesa, const QString &nome, QWidget *parent = nullptr);
    ~Mesa() override;

    int LerIdMesa() const { return id_mesa; }
    int LerNumMesa();
    int LerNumPessoas();
    QString LerNomeComanda() const;

    bool checkMesaAberta(int num, QSqlQueryModel *model, QString *nome, QString *status, QString *mesa);
    int VerificarMesa(int num, QSqlQueryModel *model, QString *obs);
    [[nodiscard]] bool AlterarMesa(int id, int num);
    void LimparDados();
    // Reads the tables again (the form has no button of this name: the
    // constructor and the bill print call it).
    void on_pushButton_atualizar_clicked();

private slots:
    void on_comboBox_mesa_activated(int index);
    void on_comboBox_comanda_activated(int index);
    void on_pushButton_ok_clicked();
    void on_pushButton_imprimir_clicked();
    void on_comboBox_prtmesa_activated(int index);

private:
    void mostrarOcupacao(int row);

    Ui::Mesa *ui;
    Login *conn = nullptr;
    QSqlQueryModel *Mesas = nullptr;
    QSqlQueryModel *modalimpressora = nullptr;
    int id_mesa = 0;
    int id_pedido = 0;
    int ind_mesa = -1;
    int num_mesa = 0;
    int num_pessoas = 0;
    QDateTime agora;
    QString printer_prtmesa;
    QString valorcfg;
    QString mesaAberta;
};
