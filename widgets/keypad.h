// The on-screen numeric keypad: edits a text of digits with at most one
// decimal point and an optional leading minus. An amount is read back from
// the typed text (amount()); a number that is no amount (a quantity, a rate,
// a distance, minutes) is written on Enter through the pointer given to
// SetValues.
//
// Its text has no thousands separator: the display can draw no comma, so
// both the "," and the "." key write the one decimal point it shows, and
// "1.500" on the keypad is 1,50 as the operator sees it there. What reads
// the text (amount(), readString()) reads it in that plain form
// (Money::fromPlain), never as a typed field's Brazilian text.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QString>

#include <optional>

class QEvent;
class QKeyEvent;

namespace Ui {
class Keypad;
}

class Keypad : public QDialog
{
    Q_OBJECT

public:
    explicit Keypad(QWidget *parent = nullptr);
    ~Keypad() override;

    // Number mode: presets the text from *numero (empty for 0) and keeps
    // numero as the place where Enter writes the value. Call before
    // initString and exec.
    void SetValues(double *numero);
    // Amount mode: presets the text from the amount to the centavo (empty
    // for 0); after Enter, amount() reads what was typed. Nothing is written
    // through a pointer.
    void SetValues(Money valor);
    // Text mode: presets the text unchanged (telephone and tax numbers).
    void initString(QString str);
    // The typed text; "0" reads as empty.
    QString readString();
    // The typed text as an amount, read to the centavo without passing
    // through a float (a point is the decimal point); empty text is zero,
    // and nothing when it is no number.
    std::optional<Money> amount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_pushButtonKey0_clicked();
    void on_pushButtonKey1_clicked();
    void on_pushButtonKey2_clicked();
    void on_pushButtonKey3_clicked();
    void on_pushButtonKey4_clicked();
    void on_pushButtonKey5_clicked();
    void on_pushButtonKey6_clicked();
    void on_pushButtonKey7_clicked();
    void on_pushButtonKey8_clicked();
    void on_pushButtonKey9_clicked();
    void on_pushButtonKeyAC_clicked();
    void on_pushButtonKeyBack_clicked();
    void on_pushButtonKeyDot_clicked();
    void on_pushButtonKeyComma_clicked();
    void on_pushButtonKeyEnter_clicked();
    void on_pushButtonKeyReturn_clicked();
    void ShowNumber();

private:
    void appendDigit(QChar digit);
    void writeResult(double numero);

    Ui::Keypad *ui;
    QString number;
    double *resultado = nullptr; // not owned
};
