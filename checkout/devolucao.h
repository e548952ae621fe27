// Records pieces a customer brings back: a finished order of value 0 that
// marks the return, one order line for the pieces, and the pieces added back
// to the entry's stock, all in one transaction.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

class Login;
class QModelIndex;
class QSqlQueryModel;

namespace Ui {
class Devolucao;
}

class Devolucao : public QDialog
{
    Q_OBJECT

public:
    explicit Devolucao(QWidget *parent = nullptr);
    ~Devolucao() override;

    void SetValues(Login *conn);
    void AtualizaCardapio();

public slots:
    void SearchItem();

private slots:
    void on_comboBox_menu_activated(int index);
    void on_comboBox_tipo_activated(int index);
    void on_comboBox_tamanho_activated(int index);
    void on_tableView_troca_clicked(const QModelIndex &index);
    void on_pushButton_troca_clicked();
    void on_pushButton_clicked();

private:
    // *incerto: the commit's answer was lost and could not be settled.
    [[nodiscard]] bool gravarDevolucao(int idCardapio, int idPreco, int pecas, bool *incerto);

    Ui::Devolucao *ui;
    QString procurar;
    QTimer spooler;
    int linha = -1;
    Login *conn = nullptr; // not owned
    QSqlQueryModel *menu = nullptr;
    QSqlQueryModel *tamanho = nullptr;
    QSqlQueryModel *tipo = nullptr;
    QSqlQueryModel *itens = nullptr;
};
