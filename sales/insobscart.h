// A note and a quantity from 1 to 10 for one cart line, given and read back
// by the caller around exec(); both buttons only close the window.
#pragma once

#include <QDialog>

namespace Ui {
class InsObsCart;
}

class InsObsCart : public QDialog
{
    Q_OBJECT

public:
    explicit InsObsCart(QWidget *parent = nullptr);
    ~InsObsCart() override;

    void SetObsValue(const QString &obs);
    QString ReadObsValue() const;
    // Kept within 1 to 10.
    void SetQuantityValue(int quantidade);
    int ReadQuantityValue() const;

private slots:
    void on_pushButton_cancelar_clicked();
    void on_pushButton_obs_clicked();

private:
    Ui::InsObsCart *ui;
};
