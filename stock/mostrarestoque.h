// The stock-controlled entries with their minimum, optimum and current
// quantities, coloured by stock level; corrects the three quantities of one
// entry at a time and holds the settings of the daily Telegram stock alarm.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

class Login;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class MostrarEstoque;
}

class MostrarEstoque : public QDialog
{
    Q_OBJECT

public:
    explicit MostrarEstoque(QWidget *parent = nullptr);
    ~MostrarEstoque() override;

    void SetValues(Login *conn);
    void AtualizarTela();

public slots:
    void SearchData();

private slots:
    void on_comboBox_tipo_activated(int index);
    void on_comboBox_tamanho_activated(int index);
    void on_tableView_estoque_clicked(const QModelIndex &index);
    void on_pushButton_atualizar_clicked();
    void on_pushButton_limpar_clicked();
    void on_checkBox_telegramdiario_stateChanged(int arg1);
    void on_comboBox_alrtipo_activated(int index);

private:
    void gravarConfig(int tag, const QString &valor);

    Ui::MostrarEstoque *ui;
    Login *conn = nullptr;
    QSqlQueryModel *estoque = nullptr;
    QSortFilterProxyModel *sortEstoque = nullptr;
    QSqlQueryModel *tamanho = nullptr;
    QSqlQueryModel *tipo = nullptr;
    QString stipo;
    QString stamanho;
    QString filtro;
    int idestoque = 0;
    int linha_estoque = -1;
    float embalagem = 1;
    QTimer spooler;
    QString alr_estoque;
    QString alr_tipo;
};
