// The date picker: a calendar that closes on a click on a day. Closed
// otherwise, the selected day is the one it opened on; dataEscolhida tells
// the two apart.
#pragma once

#include <QDate>
#include <QDialog>

namespace Ui {
class Calendario;
}

class Calendario : public QDialog
{
    Q_OBJECT

public:
    explicit Calendario(QWidget *parent = nullptr);
    ~Calendario() override;

    // 0 selects today; any other value is epoch seconds, whose local day is
    // selected.
    void SetValues(qint64 data);
    void SetObjData(QDate data);
    void setRange(QDate min, QDate max);
    // The selected day at 00:00:00 local time, in epoch seconds.
    qint64 LerData();
    QDate LerQDate();
    QDate LerObjData();
    // True once a day was clicked.
    bool dataEscolhida() const { return escolhida; }

private slots:
    void on_calendarWidget_clicked(const QDate &date);

private:
    Ui::Calendario *ui;
    QDate niver;
    bool escolhida = false;
};
