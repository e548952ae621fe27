// The ABC curve as a chart: one bar per item, largest value first, coloured
// by its class (green A, yellow B, red C), and the running share of the
// whole as a line, with the 80 % and 95 % marks.
#pragma once

#include "app/money.h"
#include "reports/curvaabc.h"

#include <QVector>
#include <QWidget>

class GraficoCurvaAbc : public QWidget
{
    Q_OBJECT

public:
    explicit GraficoCurvaAbc(QWidget *parent = nullptr);

    void setDados(const QVector<Money> &valores, const QVector<CurvaAbc::Classe> &classes);
    int barras() const { return m_valores.size(); }
    // The running share (percent) after each bar, as the line draws it.
    QVector<double> acumulado() const;

    QSize minimumSizeHint() const override { return QSize(240, 160); }
    QSize sizeHint() const override { return QSize(360, 220); }

    static QColor cor(CurvaAbc::Classe classe);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<Money> m_valores;
    QVector<CurvaAbc::Classe> m_classes;
};
