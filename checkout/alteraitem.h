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
    int ReadQuantity() const;
    QString ReadObs() const;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancelar_clicked();

private:
    void mostrarLinha();

    Ui::AlteraItem *ui;
    QSqlQueryModel *tabela = nullptr;
    int linha_tabela = 0;
    Login *conn = nullptr;
};
