// Categories, sizes and items: the three lowest levels of the catalogue.
#pragma once

#include <QDialog>
#include <QTimer>

class Login;
class QSqlQueryModel;
class QSortFilterProxyModel;

namespace Ui {
class Produto;
}

class Produto : public QDialog
{
    Q_OBJECT

public:
    explicit Produto(QWidget *parent = nullptr);
    ~Produto() override;

    void SetValues(Login *conn);

public slots:
    void SearchItem();
    void AtualizarTela();
    void AtualizarTamanho();

private slots:
    // Qt can connect these slots by name, from the widget and signal in each one, so renaming
    // either breaks the link at run time, not at compile time.
    void on_pushButton_inserirtipo_clicked();
    void on_pushButton_atualizatipo_clicked();
    void on_pushButton_apagartipo_clicked();
    void on_listView_tipo_clicked(const QModelIndex &index);
    void on_pushButton_instamanho_clicked();
    void on_pushButton_tamanho_atualizar_clicked();
    void on_pushButton_del_tamanho_clicked();
    void on_tableView_tamanho_clicked(const QModelIndex &index);
    // Activating a size cell, for instance with Enter, does nothing here; clicks go to the slot
    // above.
    void on_tableView_tamanho_activated(const QModelIndex &) {}
    void on_pushButton_novoitem_clicked();
    void on_pushButton_atualizaritem_clicked();
    void on_pushButton_apagaritem_clicked();
    void on_tableView_itens_clicked(const QModelIndex &index);
    void on_tableView_itens_activated(const QModelIndex &) {}

private:
    void lertamanho();
    void leitens(const QString &procurar);
    void lertipos();
    void preencherComboTipo();

    // The one pointer member without a default value, so the constructor has to set it.
    Ui::Produto *ui;
    Login *conn = nullptr;
    QSqlQueryModel *modaltipo = nullptr;
    QSqlQueryModel *modaltamanho = nullptr;
    QSqlQueryModel *modalitem = nullptr;
    QSortFilterProxyModel *sortItem = nullptr;
    int id_tipo = 0;
    int id_tamanho = 0;
    int id_item = 0;
    // Held by value, so it ends with the dialog and needs the full QTimer type.
    QTimer spooler;
    QString procurar;
};
