// Edits the connection file "config.conf".
#pragma once

#include <QDialog>

namespace Ui {
class DataBase;
}

class DataBase : public QDialog
{
    Q_OBJECT

public:
    explicit DataBase(QWidget *parent = nullptr);
    ~DataBase() override;

    // This machine's first IPv4 address that is not the loopback; else 127.0.0.1.
    static QString getIpAddress();

private slots:
    void on_pushButton_gravar_clicked();
    void on_pushButton_ip_clicked();

private:
    Ui::DataBase *ui;
};
