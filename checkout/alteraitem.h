// Edits the quantity and note of one line of an existing order; the caller
// compares what it reads back and does the writing.
#pragma once

#include <QDialog>

class Login;
class QSqlQueryModel;

namespace Ui {
class AlteraItem;
}

class AlteraItem : public QDialog
{
    Q_OBJECT

public:
    explicit AlteraItem(QWidget *parent = nullptr);
    ~AlteraItem() override;

    void SetValues(Login *conn, int row, QSqlQueryModel *lines);
    // Lines sold by weight keep their fraction (to the gram).
    double ReadQuantity() const;
    QString ReadObs() const;
    // True when the quantity or the note read back differs from the line as
    // the model holds it.
    bool alterado() const;
    // Two quantities of a line are the same to the gram.
    static bool mesmaQuantidade(double qtdeA, double qtdeB);

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancelar_clicked();

private:
    void mostrarLinha();
    double quantidadeGuardada() const;
    QString obsGuardada() const;

    Ui::AlteraItem *ui;
    QSqlQueryModel *tabela = nullptr;
    int linha_tabela = 0;
    Login *conn = nullptr;
};
