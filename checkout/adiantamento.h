// The advance-payment form of a restaurant table: the form only. No screen
// opens it, its buttons do nothing and it reads or writes no advance.
#pragma once

#include <QDialog>

namespace Ui {
class Adiantamento;
}

class Adiantamento : public QDialog
{
    Q_OBJECT

public:
    explicit Adiantamento(QWidget *parent = nullptr);
    ~Adiantamento() override;

private:
    Ui::Adiantamento *ui;
};
