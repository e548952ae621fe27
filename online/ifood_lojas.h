// The iFood store list: the merchants of the iFood account, read from the
// merchant API, each switched on (its orders are polled) or off with a
// double click. The polling asks iFood only for the stores switched on.
#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QModelIndex>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class ifood_lojas;
}

class ifood_lojas : public QDialog
{
    Q_OBJECT

public:
    explicit ifood_lojas(QWidget *parent = nullptr);
    ~ifood_lojas() override;

    // A merchant reply that may replace the list: an array of merchant
    // objects, each with its id.
    static bool listaValida(const QJsonDocument &lojas);
    // Makes the table the document's merchants, in one transaction: a
    // stored store keeps its row and its switch, a new one comes switched
    // on, one no longer listed goes. False when nothing was changed. Shows
    // nothing: the polling stores the list too.
    [[nodiscard]] static bool gravarLista(const QJsonDocument &lojas);
    // How many stores the table holds, switched on or off; -1 when it
    // could not be read.
    static int lojasGuardadas();

private slots:
    void on_pushButton_lerlojas_clicked();
    void lerLojas(QSqlQueryModel *lojas);
    // gravarLista, saying so when it fails.
    bool gravarLojas(QJsonDocument lojas);
    // Switches the row over, given what its "Loja" column shows.
    bool alteraLoja(int id, QString ativa);
    void on_tableView_doubleClicked(QModelIndex index);

private:
    void mostrarLojas();

    Ui::ifood_lojas *ui;
    QSqlQueryModel *modelo = nullptr;
};
