// The advance-payment form of a restaurant table. No screen opens it yet and
// its buttons do nothing; it is kept with the table of advances it belongs to.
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
