// Quantity, price and note of one menu entry whose price is typed at sale
// time; OK writes one row of the working cart.
#pragma once

#include <QDialog>

namespace Ui {
class PrecoVariavel;
}

class PrecoVariavel : public QDialog
{
    Q_OBJECT

public:
    explicit PrecoVariavel(QWidget *parent = nullptr);
    ~PrecoVariavel() override;

    // The menu entry (cardapio.id_cardapio) whose row is written.
    void SetValues(int id);

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::PrecoVariavel *ui;
    int id_cardapio = 0;
};
