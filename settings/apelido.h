// The workstation's nickname: shows this host's name and sets or changes the
// short name orders and print jobs carry.
#pragma once

#include <QDialog>

namespace Ui {
class Apelido;
}

class Apelido : public QDialog
{
    Q_OBJECT

public:
    explicit Apelido(QWidget *parent = nullptr);
    ~Apelido() override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_fechar_clicked();

private:
    Ui::Apelido *ui;
};
