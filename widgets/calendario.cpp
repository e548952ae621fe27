/*
 * Wraps a calendar widget whose selection is the only date the readers return. Callers set a range
 * and an opening day, show the dialog, then ask whether a day was clicked before using the result.
 */
#include "widgets/calendario.h"
#include "ui_calendario.h"

#include "app/clock.h"

#include <QDateTime>

Calendario::Calendario(QWidget *parent)
    : QDialog(parent), ui(new Ui::Calendario)
{
    ui->setupUi(this);
    // Plain widget flags: with a parent, the picker is embedded in it as a child instead of
    // opening its own window.
    setWindowFlags(Qt::WindowFlags());
}

Calendario::~Calendario()
{
    delete ui;
}

void Calendario::SetValues(qint64 data)
{
    if (data == 0) {
        ui->calendarWidget->setSelectedDate(Clock::today());
        return;
    }
    niver = QDateTime::fromSecsSinceEpoch(data).date();
    ui->calendarWidget->setSelectedDate(niver);
}

void Calendario::SetObjData(QDate data)
{
    ui->calendarWidget->setSelectedDate(data);
}

void Calendario::setRange(QDate min, QDate max)
{
    ui->calendarWidget->setDateRange(min, max);
}

qint64 Calendario::LerData()
{
    return QDateTime(ui->calendarWidget->selectedDate(), QTime(0, 0)).toSecsSinceEpoch();
}

QDate Calendario::LerQDate()
{
    return ui->calendarWidget->selectedDate();
}

QDate Calendario::LerObjData()
{
    return ui->calendarWidget->selectedDate();
}

void Calendario::on_calendarWidget_clicked(const QDate &date)
{
    ui->calendarWidget->setSelectedDate(date);
    // Set before close(), so code that reacts to the closing already sees the choice.
    escolhida = true;
    close();
}
