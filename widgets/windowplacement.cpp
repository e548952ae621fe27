/*
 * Moves top-level windows back inside their screen's available area shortly after they show.
 * manterJanelasNaTela puts one filter on the application object; the filter sees the Show events
 * of widgets and schedules ajustar, which measures the frame and asks posicaoNaTela for the
 * corner. The QApplication must exist before the filter can be installed.
 */
#include "widgets/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
// How long after a window shows its frame is known: the window system tells
// the frame's size once it has mapped the window.
constexpr int kEsperaMolduraMs = 150;

void ajustar(QWidget *janela)
{
    if (!janela || !janela->isVisible() || janela->isMaximized() || janela->isFullScreen() || !janela->screen())
        return;
    const QRect area = janela->screen()->availableGeometry();
    const QRect moldura = janela->frameGeometry();
    const QPoint destino = Utility::posicaoNaTela(moldura, area);
    if (destino != moldura.topLeft())
        janela->move(destino);
}

class VigiaJanelas : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
            auto *janela = static_cast<QWidget *>(objeto);
            const Qt::WindowType tipo = janela->windowType();
            if (janela->isWindow() && tipo != Qt::Popup && tipo != Qt::ToolTip && tipo != Qt::SplashScreen
                && tipo != Qt::Desktop) {
                QPointer<QWidget> alvo(janela);
                // The first pass runs once control returns to the event loop; the second repeats
                // the check when the frame's size should be known.
                QTimer::singleShot(0, janela, [alvo] { ajustar(alvo); });
                QTimer::singleShot(kEsperaMolduraMs, janela, [alvo] { ajustar(alvo); });
            }
        }
        return QObject::eventFilter(objeto, evento);
    }
};
} // namespace

QPoint Utility::posicaoNaTela(const QRect &frame, const QRect &area)
{
    // Places one axis: in an area from 0 to 1000, a window of 300 starting at 800 moves to 700,
    // and one at -50 moves to 0. A window that fills or exceeds the area starts at its beginning,
    // which also keeps qBound's limits in order.
    const auto eixo = [](int inicio, int tamanho, int areaInicio, int areaTamanho) {
        if (tamanho >= areaTamanho)
            return areaInicio;
        return qBound(areaInicio, inicio, areaInicio + areaTamanho - tamanho);
    };
    return QPoint(eixo(frame.left(), frame.width(), area.left(), area.width()),
                  eixo(frame.top(), frame.height(), area.top(), area.height()));
}

void Utility::manterJanelasNaTela()
{
    static VigiaJanelas *vigia = nullptr;
    // Without an application vigia stays null, so a later call can still install the filter; once
    // installed, further calls do nothing.
    if (vigia || !qApp)
        return;
    vigia = new VigiaJanelas(qApp);
    qApp->installEventFilter(vigia);
}
