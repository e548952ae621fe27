/*
 * Draws the ABC curve: one bar per value, coloured by its class, under a line of the running
 * share. setDados stores the values and their classes and asks for a repaint; paintEvent then
 * works everything out again from those two lists and the widget's current size. Both lists go by
 * the same index, and the values are drawn in the order given.
 */
#include "reports/graficocurvaabc.h"

#include <QPainter>
#include <QPainterPath>


GraficoCurvaAbc::GraficoCurvaAbc(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void GraficoCurvaAbc::setDados(const QVector<Money> &valores, const QVector<CurvaAbc::Classe> &classes)
{
    m_valores = valores;
    m_classes = classes;
    // paintEvent looks up a class for each value, so the lengths must match: surplus classes are
    // dropped, and missing ones become A, the enum's zero value.
    m_classes.resize(m_valores.size());
    update();
}

// Values of 50, 30 and 20 give 50, 80 and 100.
QVector<double> GraficoCurvaAbc::acumulado() const
{
    Money total;
    for (const Money &v : m_valores)
        total += v;
    QVector<double> out;
    Money soma;
    for (const Money &v : m_valores) {
        soma += v;
        out << CurvaAbc::percentual(soma, total);
    }
    return out;
}

QColor GraficoCurvaAbc::cor(CurvaAbc::Classe classe)
{
    switch (classe) {
    case CurvaAbc::A:
        return QColor(0x2e, 0xa0, 0x43);
    case CurvaAbc::B:
        return QColor(0xe6, 0xc2, 0x00);
    case CurvaAbc::C:
        break;
    }
    return QColor(0xd6, 0x3a, 0x2f);
}

void GraficoCurvaAbc::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());

    const QFontMetrics fm = p.fontMetrics();
    const int esquerda = fm.horizontalAdvance(QStringLiteral("100%")) + 8;
    const QRect area = rect().adjusted(esquerda, fm.height() + 6, -8, -8);
    if (area.width() < 20 || area.height() < 20)
        return;

    p.setPen(palette().text().color());
    p.drawText(QRect(0, 2, width(), fm.height()), Qt::AlignHCenter, QStringLiteral("Curva ABC"));

    Money total;
    for (const Money &v : m_valores)
        total += v;
    // Leaving here also keeps the bar width below from being divided by zero items.
    if (m_valores.isEmpty() || !total.isPositive()) {
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Sem vendas no período"));
        return;
    }

    // Percent marks of the running share, on the left.
    auto yDe = [&area](double pct) { return area.bottom() - pct / 100.0 * area.height(); };
    // Starts one text height below the axis, so the 0 % label just passes the distance test. The
    // marks must run upwards for that test: with an area 200 high and text 15 high, 95 % gets its
    // label, while 100 % is only 10 above it and gets just the line.
    int ultimoRotulo = area.bottom() + fm.height();
    for (int pct : {0, 50, 80, 95, 100}) {
        const int y = int(yDe(pct));
        QPen guia(pct == 80 || pct == 95 ? QColor(120, 120, 120) : QColor(210, 210, 210));
        guia.setStyle(pct == 80 || pct == 95 ? Qt::DashLine : Qt::SolidLine);
        p.setPen(guia);
        p.drawLine(area.left(), y, area.right(), y);
        // A mark too close to the one below it keeps its line only.
        if (ultimoRotulo - y < fm.height())
            continue;
        ultimoRotulo = y;
        p.setPen(palette().text().color());
        p.drawText(QRect(0, y - fm.height() / 2, esquerda - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1%").arg(pct));
    }

    // Bars and line on one scale: each bar is the item's share of the
    // whole, the line the running share.
    const int n = m_valores.size();
    const double largura = double(area.width()) / n;
    // Gaps appear only when there is room: 40 items on 400 pixels get 10 each with a gap of 1.5,
    // 200 items get 2 each and no gap. Beyond that, bars keep at least one pixel and may overlap.
    const double vao = largura > 4 ? largura * 0.15 : 0;
    for (int i = 0; i < n; ++i) {
        const double h = CurvaAbc::percentual(m_valores.at(i), total) / 100.0 * area.height();
        const QRectF barra(area.left() + i * largura + vao / 2, area.bottom() - h, qMax(1.0, largura - vao), h);
        p.fillRect(barra, cor(m_classes.at(i)));
    }

    // The running share of the whole.
    const QVector<double> soma = acumulado();
    QPainterPath linha;
    // The line starts at zero in the lower left corner and meets each item at the right edge of
    // its slot, where that item is fully counted, so it ends at 100 % on the right border.
    linha.moveTo(area.left(), area.bottom());
    for (int i = 0; i < n; ++i)
        linha.lineTo(area.left() + (i + 1) * largura, yDe(soma.at(i)));
    QPen caneta(QColor(30, 60, 160));
    caneta.setWidth(2);
    p.setPen(caneta);
    p.drawPath(linha);
}
