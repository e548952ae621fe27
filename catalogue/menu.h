// The menu-group editor: groups of the five kinds with their selection
// limits, order, kitchen flag, validity period and weekdays.
#pragma once

#include <QDate>
#include <QDialog>
#include <QModelIndex>

class Login;
class QSqlQuery;
class QSqlQueryModel;

namespace Ui {
class Menu;
}

class Menu : public QDialog
{
    Q_OBJECT

public:
    explicit Menu(QWidget *parent = nullptr);
    ~Menu() override;

    // Creates the model and the query and loads the groups; call it before showing the dialog.
    void SetValues(Login *conexao);
    // Redraws the table from the rows already read; it does not query.
    void MostraMenu();
    static QString diaSemana(int num);

private slots:
    void on_pushButton_novo_clicked();
    void on_pushButton_atualizar_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableWidget_menu_clicked(const QModelIndex &index);
    void on_radioButton_menu_clicked();
    void on_radioButton_adicional_clicked();
    void on_radioButton_opcional_clicked();
    void on_radioButton_ingredientes_clicked();
    void on_radioButton_observacao_clicked();
    void on_pushButton_inicio_clicked();
    void on_pushButton_final_clicked();

private:
    // Also overwrites the fields whose value the type fixes.
    void aplicaTipo(int tipo);
    int tipoEscolhido() const;
    void recarregar();
    static qint64 meiaNoite(const QDate &dia);

    Ui::Menu *ui;
    Login *conn = nullptr;
    QSqlQueryModel *modalmenu = nullptr;
    QSqlQuery *querymenu = nullptr;
    // Group loaded in the form; 0 while the form describes a new one.
    int id_menu = 0;
    // Selection maximum worked out by the last save.
    int opcoes = 0;
    // Period shown on the two date buttons, kept as dates and turned into seconds when saving.
    QDate inicio;
    QDate final;
};
