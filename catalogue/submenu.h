// Attaches add-on groups (kinds Adicional, Opcional, Observação) to the
// entries of the main groups, each with its own maximum of choices.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>

class Login;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;

namespace Ui {
class Submenu;
}

// Two filtered lists side by side, entries and attachments, each with its own query, model, proxy
// and filter members.
class Submenu : public QDialog
{
    Q_OBJECT

public:
    explicit Submenu(QWidget *parent = nullptr);
    ~Submenu() override;

    // Call before the dialog is used; the pointers below stay null until then.
    void SetValues(Login *conexao);

    void lecardapio();
    void lesubmenu();
    void lertipo();
    void lesubmenuitens();
    // Fills the caller's model with the group ids attached to idcardapio.
    void lersubitens(int idcardapio, QSqlQuery *query, QSqlQueryModel *model);
    void AtualizaCardapio();
    void AtualizaSubMenuItens();
    void FiltrarCardapio();
    void FiltrarSubMenu();

public slots:
    void SearchItem();

private slots:
    void on_comboBox_menu_activated(const QString &nome);
    void on_comboBox_tipo_menu_activated(const QString &);
    void on_comboBox_tamanho_menu_activated(const QString &);
    void on_pushButton_inserirsubmenu_clicked();
    void on_comboBox_tipo_activated(const QString &);
    void on_comboBox_tamanho_activated(const QString &);
    void on_tableView_submenuitens_clicked(const QModelIndex &index);
    void on_pushButton_atualizar_clicked();
    void on_pushButton_apagarsubmenuitens_clicked();

private:
    Ui::Submenu *ui;
    Login *conn = nullptr;
    // These sit between models and views; view indexes need mapToSource before they address a
    // model row.
    QSortFilterProxyModel *sortCardapio = nullptr;
    QSortFilterProxyModel *sortSubMenuItens = nullptr;
    QSqlQueryModel *modalmenu = nullptr;
    QSqlQueryModel *modalcardapio = nullptr;
    QSqlQueryModel *modelsubmenu = nullptr;
    QSqlQueryModel *modelsubmenuitens = nullptr;
    QSqlQueryModel *modeltipo = nullptr;
    // Owned by the dialog and deleted in the destructor, unlike the models, which are its
    // children.
    QSqlQuery *querycardapio = nullptr;
    QSqlQuery *querysubmenu = nullptr;
    QSqlQuery *querysubmenuitens = nullptr;
    QSqlQuery *querytipo = nullptr;
    QSqlQueryModel *modaltamanho = nullptr;
    QSqlQuery *querytamanho = nullptr;
    // Group whose entries are listed; 0 when no group was read.
    int id_menu = 0;
    // Attachment last clicked, the target of the update.
    int id_submenu = 0;
    // Text filters as last applied, compared by SearchItem with the fields.
    QString filtrar;
    QString filtrarsubmenuitens;
    // Type and size filters of the attachment list; empty means no restriction.
    QString filtro;
    QString tamanho;
    // The same pair for the entry list.
    QString filtrotipo;
    QString tamanhotipo;
    QTimer spooler;
};
