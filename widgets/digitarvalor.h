// Asks for a number typed on the keyboard, with a point as decimal separator.
#pragma once

#include <QDialog>

namespace Ui {
class DigitarValor;
}

class DigitarValor : public QDialog
{
    Q_OBJECT

public:
    explicit DigitarValor(QWidget *parent = nullptr);
    ~DigitarValor() override;

    void SetValue(float valor);
    // The field's current text as a number (0 when it is none).
    float ReadValue();
    // Whether a valid value was confirmed with Ok.
    bool ReadFlag();

private slots:
    void on_pushButton_clicked();

private:
    Ui::DigitarValor *ui;
    bool ok = false;
    bool flag = false;
    float valor = 0;
};
