/*
 * Keeps a warning label in step with the database link. attach() creates the label as the screen's
 * child and makes it filter the screen's events; follow() shows or hides it as the watch reports,
 * and place() refits it to the screen's width.
 */
#include "widgets/connectionindicator.h"

#include "app/shopconnectionwatch.h"

#include <QEvent>

ConnectionIndicator::ConnectionIndicator(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("label_semConexao"));
    setText(tr("Sem conexão com o banco de dados: nada novo é gravado nem lido. Tentando reconectar…"));
    setStyleSheet(QStringLiteral("QLabel { background: rgba(176, 0, 32, 225); color: white; font-weight: bold;"
                                 " padding: 4px; }"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (ShopConnectionWatch *watch = ShopConnectionWatch::instance())
        connect(watch, &ShopConnectionWatch::reachableChanged, this, &ConnectionIndicator::follow);
    // The signal tells of changes, so the state at creation has to be read here.
    follow(ShopConnectionWatch::reachable());
}

ConnectionIndicator *ConnectionIndicator::attach(QWidget *screen)
{
    auto *indicator = new ConnectionIndicator(screen);
    screen->installEventFilter(indicator);
    indicator->place();
    return indicator;
}

bool ConnectionIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QLabel::eventFilter(watched, event);
}

void ConnectionIndicator::place()
{
    auto *screen = parentWidget();
    if (!screen)
        return;
    const int width = screen->width();
    // The wrapped text needs more height on a narrow screen; the size hint serves when no height
    // for that width is given.
    setGeometry(0, 0, width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    // Siblings created after the label would otherwise cover it.
    raise();
}

void ConnectionIndicator::follow(bool reachable)
{
    setVisible(!reachable);
    if (!reachable)
        place();
}
