// Ingredients: catalogue entries of the Ingredientes menu groups marked as
// ingredients, each with how much of its unit one package holds. Recipes cost
// a portion as amount x package price / package quantity.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

class Login;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class Consumivel;
}

class Consumivel : public QDialog
{
    Q_OBJECT

public:
    // Of an older form: it has no control of these names, so they are no
    // slots. The first remembers the clicked row as a click on the list
    // does; the second does nothing.
    void on_tableView_ingredientes_clicked(const QModelIndex &index);
    void on_pushButton_ingred_ok_clicked();

    explicit Consumivel(QWidget *parent = nullptr);
    ~Consumivel() override;

    void SetValues(Login *conn);
    void AtualizarTela(QSqlQueryModel *model, QSortFilterProxyModel *proxy, QTableView *view);

    // Whether the entry already has an ingredient record; -1 when the lookup
    // failed.
    static int jaIngrediente(int idPreco);

public slots:
    void SearchItem();

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableView_consumiveis_doubleClicked(const QModelIndex &index);
    void on_tableView_consumiveis_clicked(const QModelIndex &index);

private:
    void lerConsumiveis();
    void falhaGravacao();

    Ui::Consumivel *ui;
    Login *conn = nullptr;
    QSqlQueryModel *itens = nullptr;
    QSortFilterProxyModel *sortItens = nullptr;
    QSqlQueryModel *consumiveis = nullptr;
    QSortFilterProxyModel *sortConsumiveis = nullptr;
    int id_consumivel = 0;
    int linha = -1;
    QTimer spooler;
    QString filtraritem;
    QString filtraritem_old;
    int ntasks = 0;
};
