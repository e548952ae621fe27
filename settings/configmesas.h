// Names and aliases of the shop's tables (table defmesa), one row per table,
// and their upload to the online-ordering service.
#pragma once

#include <QDialog>
#include <QModelIndex>

class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class ConfigMesas;
}

class ConfigMesas : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigMesas(QWidget *parent = nullptr);
    ~ConfigMesas() override;

    [[nodiscard]] bool lerConfigMesas(QSqlQueryModel *model);
    // Gives a row to every table number from 1 to nMesas that has none.
    // Rows for the tables the shop has and the list lacks; false at the first refused.
    [[nodiscard]] bool criarMesas(int nMesas, QSqlQueryModel *model);
    void mostrarMesas();
    [[nodiscard]] bool updateMesa(int id, const QString &nome, const QString &apelido);

private slots:
    void on_tableView_mesas_clicked(const QModelIndex &index);
    void on_pushButton_ok_clicked();
    void on_pushButton_limpar_clicked();
    void on_pushButton_online_clicked();

private:
    Ui::ConfigMesas *ui;
    int idMesa = 0;
    QSqlQueryModel *configMesas = nullptr;
    QSortFilterProxyModel *sortMesas = nullptr;
};
