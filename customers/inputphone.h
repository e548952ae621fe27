// An on-screen telephone keypad: area code, mobile digit, prefix and suffix
// on LCD digits above a 3 x 4 key field.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class InputPhone;
}

class InputPhone : public QDialog
{
    Q_OBJECT

public:
    explicit InputPhone(QWidget *parent = nullptr);
    ~InputPhone() override;

    // The digits typed so far.
    QString digitos() const { return input; }
    // The typed digits right-aligned in 11 characters (longer when more
    // were typed).
    QString numero() const { return number; }

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_6_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_8_clicked();
    void on_pushButton_9_clicked();
    void on_pushButton_7_clicked();
    void on_pushButton_10_clicked();
    void on_pushButton_back_clicked();
    void on_pushButton_11_clicked();
    void on_pushButton_12_clicked();

private:
    void digito(QChar d);
    void processa();

    Ui::InputPhone *ui;
    QString input;
    QString area, cel, pre, suf;
    QString number;
};
