// Moves a table's (or tab's) open occupation onto a free table.
#pragma once

#include <QDialog>

class Login;
class QSqlQueryModel;

namespace Ui {
class MudarMesa;
}

class MudarMesa : public QDialog
{
    Q_OBJECT

public:
    explicit MudarMesa(QWidget *parent = nullptr);
    ~MudarMesa() override;

    void SetValues(Login *conexao, int idmesa, int nummesa);
    // Moves occupation id_mesa (number mesaOrg) onto the free record id; false
    // (and nothing changed) when any step fails or the destination was taken.
    // *incerto: the commit's answer was lost and could not be settled.
    [[nodiscard]] bool AtualizarMesa(int id_mesa, int mesaOrg, int id, const QString &mesa,
                                     bool *incerto = nullptr);
    [[nodiscard]] bool apagaPedidoMesaNova(int idMesa);

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::MudarMesa *ui;
    Login *conn = nullptr;
    QSqlQueryModel *Mesas = nullptr;
    int id_mesa = 0;
    int mesaOrg = 0;
};
