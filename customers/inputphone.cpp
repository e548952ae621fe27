/*
 * Turns keypad clicks into a telephone number. The digit, backspace and clear keys change input
 * and then call processa, which rebuilds number, the four parts and the displays from input alone,
 * so a new key needs to touch no other field.
 */
#include "customers/inputphone.h"
#include "ui_inputphone.h"

#include <QShortcut>

InputPhone::InputPhone(QWidget *parent) : QDialog(parent), ui(new Ui::InputPhone)
{
    ui->setupUi(this);
    // The keypad's Enter confirms as Return does.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    connect(enter, &QShortcut::activated, ui->pushButton_12, &QPushButton::click);
    // Fills number with eleven spaces before the first key.
    processa();
}

InputPhone::~InputPhone()
{
    delete ui;
}

void InputPhone::digito(QChar d)
{
    input += d;
    processa();
}

void InputPhone::processa()
{
    // qMax keeps the padding at zero once more than eleven digits are typed. Typing 999 gives
    // eight spaces and 999, so suf is 999 and the other parts are empty.
    number = QString(qMax(0, 11 - input.size()), QLatin1Char(' ')) + input;
    // The displays show the last eleven places: AA D PPPP SSSS.
    const QString ultimos = number.right(11);
    area = ultimos.mid(0, 2).trimmed();
    cel = ultimos.mid(2, 1).trimmed();
    pre = ultimos.mid(3, 4).trimmed();
    suf = ultimos.mid(7, 4).trimmed();
    ui->lcdNumber_pre_2->display(area);
    ui->lcdNumber_suf_2->display(cel);
    ui->lcdNumber_pre->display(pre);
    ui->lcdNumber_suf->display(suf);
}

// setupUi connects these slots by their names. The button numbers do not follow the digits:
// pushButton_6 enters 5.
void InputPhone::on_pushButton_clicked() { digito(QLatin1Char('1')); }
void InputPhone::on_pushButton_2_clicked() { digito(QLatin1Char('2')); }
void InputPhone::on_pushButton_3_clicked() { digito(QLatin1Char('3')); }
void InputPhone::on_pushButton_4_clicked() { digito(QLatin1Char('4')); }
void InputPhone::on_pushButton_6_clicked() { digito(QLatin1Char('5')); }
void InputPhone::on_pushButton_5_clicked() { digito(QLatin1Char('6')); }
void InputPhone::on_pushButton_8_clicked() { digito(QLatin1Char('7')); }
void InputPhone::on_pushButton_9_clicked() { digito(QLatin1Char('8')); }
void InputPhone::on_pushButton_7_clicked() { digito(QLatin1Char('9')); }
void InputPhone::on_pushButton_10_clicked() { digito(QLatin1Char('0')); }

void InputPhone::on_pushButton_back_clicked()
{
    // On an empty input this removes nothing.
    input.chop(1);
    processa();
}

void InputPhone::on_pushButton_11_clicked()
{
    input.clear();
    processa();
}

void InputPhone::on_pushButton_12_clicked()
{
    accept();
}
