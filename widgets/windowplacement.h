// Keeps the program's windows within the screen. A dialog is centred over
// the window that opened it; one nearly as tall as a 1366x768 monitor, opened
// over the smaller main dialog, lands with its title bar above the screen,
// where it can be neither seen nor dragged. Once the window system has framed
// a window, the watch moves it back inside the screen's work area.
#pragma once

#include <QPoint>
#include <QRect>

namespace Utility {
// The top-left corner a window framed as frame takes so that it lies within
// area: moved by as little as brings it inside; a window larger than the
// area in one direction starts at the area's edge in that direction.
QPoint posicaoNaTela(const QRect &frame, const QRect &area);
// Installs, once for the application, the watch that keeps every top-level
// window inside its screen's work area when it is shown.
void manterJanelasNaTela();
} // namespace Utility
