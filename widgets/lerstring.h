// Asks for one line of text. Closed without OK it answers an empty text.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class LerString;
}

class LerString : public QDialog
{
    Q_OBJECT

public:
    explicit LerString(QWidget *parent = nullptr);
    ~LerString() override;

    void SetValues(QString msg, QString str, QString place);
    QString LerStr();

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::LerString *ui;
    bool flag = false;
    QString strg;
};
