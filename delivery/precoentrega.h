// A small editor of the neighbourhood fees: lists every delivery row with its
// neighbourhood and city, filters by neighbourhood name and changes the fee,
// the percentage and the extra fee of one row. It adds and deletes nothing.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QVariant>

class Login;
class QSqlQueryModel;

namespace Ui {
class PrecoEntrega;
}

class PrecoEntrega : public QDialog
{
    Q_OBJECT

public:
    // Runs on the caller's connection, which it does not own.
    explicit PrecoEntrega(Login *conexao, QWidget *parent = nullptr);
    ~PrecoEntrega() override;

    // The rows whose neighbourhood name contains filtro, active or not:
    // 0 id_entrega, 1 bai_nu_sequencial, 2 loc_nu_sequencial, 3 neighbourhood,
    // 4 city, 5 valor, 6 percentual, 7 extra.
    bool leentrega(const QString &filtro);

private slots:
    void on_pushButton_procurar_clicked();
    void on_tableView_entrega_activated(const QModelIndex &index);
    void on_pushButton_gravar_clicked();

private:
    void mostrarLista();
    void limparEdicao();

    Ui::PrecoEntrega *ui;
    Login *conn = nullptr;
    QSqlQueryModel *modalentrega = nullptr;
    QString filtro;
    int id_entrega = 0;
    // What the chosen row holds and how its fields showed it: a field left
    // as shown keeps the stored value, which the masks cannot always show
    // (a fee not set yet, a percentage with decimals).
    QVariant valorOriginal, percentualOriginal, extraOriginal;
    QString valorMostrado, percentualMostrado, extraMostrado;
};
