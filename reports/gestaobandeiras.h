// The card payments of a period of whole days summed per card brand, the
// period chosen on two calendars and taken on the orders' times. The period
// is read on a connection of its own with a progress window that can
// cancel it; cancelled or failed, the screen says so and keeps the period
// and totals it showed.
#pragma once

#include <QDialog>

class QSortFilterProxyModel;
class QStandardItemModel;

namespace Ui {
class GestaoBandeiras;
}

class GestaoBandeiras : public QDialog
{
    Q_OBJECT

public:
    explicit GestaoBandeiras(QWidget *parent = nullptr);
    ~GestaoBandeiras() override;

    // Read by the tests.
    qint64 inicio() const { return timestamp_ini; }
    qint64 fim() const { return timestamp_fim; }

private slots:
    void on_calendarWidget_inicio_clicked(const QDate &date);
    void on_calendarWidget_final_clicked(const QDate &date);

private:
    void AtualizaTela();

    Ui::GestaoBandeiras *ui = nullptr;
    int year_ini = 0, month_ini = 0, day_ini = 0;
    int year_fim = 0, month_fim = 0, day_fim = 0;
    qint64 timestamp_ini = 0;
    qint64 timestamp_fim = 0;
    QStandardItemModel *cartoes = nullptr;
    // The period the totals shown were read for.
    qint64 iniMostrado = 0;
    qint64 fimMostrado = 0;
    QSortFilterProxyModel *sortCartoes = nullptr;
};
