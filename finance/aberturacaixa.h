// The standing opening float of every cashier: a click on a cashier, the
// keypad and a question set the change the cashier's drawer starts with.
#pragma once

#include <QDialog>
#include <QString>

class Login;
class Money;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class AberturaCaixa;
}

class AberturaCaixa : public QDialog
{
    Q_OBJECT

public:
    explicit AberturaCaixa(Login *conn, QWidget *parent = nullptr);
    ~AberturaCaixa() override;

    void LerOperadores(QSqlQueryModel *model);
    void MostrarOperadores();
    // Writes the float for the cashier in row linha of model.
    [[nodiscard]] bool GravaCaixa(Money valor, int linha, QSqlQueryModel *model);

    // The opening of a cashier's shift: the cashier types the float counted
    // into the drawer on the keypad, and the shift opens with that float at
    // this moment. Nothing opens when the keypad is closed without Enter.
    enum class Turno { Aberto, Cancelado, Falha };
    static Turno abrirTurno(int idUsuario, QWidget *parent = nullptr);
    // The writes of an opening, in one transaction: the cashier's float
    // becomes the typed one and the shift row starts now.
    [[nodiscard]] static bool gravarAbertura(int idUsuario, const Money &fundo);

private slots:
    void on_tableView_caixa_clicked(const QModelIndex &index);

private:
    Ui::AberturaCaixa *ui;
    QSqlQueryModel *model_abertura = nullptr;
    QSortFilterProxyModel *sortAbertura = nullptr;
    QString hoje;
    int linha = 0;
};
