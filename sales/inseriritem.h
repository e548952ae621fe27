// Quantity and note of one item for the cart, given and read back by the
// caller around exec(); its button only closes the window.
#pragma once

#include <QDialog>

namespace Ui {
class InserirItem;
}

class InserirItem : public QDialog
{
    Q_OBJECT

public:
    explicit InserirItem(QWidget *parent = nullptr);
    ~InserirItem() override;

    void WriteDescription(const QString &descricao);
    // Kept within 1 to 99 by the spin box.
    void WriteQuantity(int quantidade);
    int ReadQuantity() const;
    void WriteObs(const QString &obs);
    QString ReadObs() const;

private slots:
    void on_pushButton_inseriritem_clicked();

private:
    Ui::InserirItem *ui;
};
