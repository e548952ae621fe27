// Asks for an amount typed on the keyboard, in the Brazilian form ("12,50") or
// with a point ("12.50").
#pragma once

#include "app/money.h"
#include "widgets/amountfields.h"

#include <QDialog>

#include <optional>

namespace Ui {
class DigitarValor;
}

class DigitarValor : public QDialog
{
    Q_OBJECT

public:
    explicit DigitarValor(QWidget *parent = nullptr);
    ~DigitarValor() override;

    void SetValue(Money valor);
    // The field's current text as an amount, to the centavo (0 when it is
    // none).
    Money ReadValue();
    // Whether a valid value was confirmed with Ok.
    bool ReadFlag();

private slots:
    void on_pushButton_clicked();

private:
    Ui::DigitarValor *ui;
    // The text as an amount when it is a plain number with a point.
    std::optional<Money> lido() const;

    bool flag = false;
    Money valor;
};
