#include "widgets/connectionindicator.h"

#include "app/shopconnectionwatch.h"

#include <QBoxLayout>
#include <QGridLayout>

ConnectionIndicator::ConnectionIndicator(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("label_semConexao"));
    setText(tr("Sem conexão com o banco de dados: nada novo é gravado nem lido. Tentando reconectar…"));
    setStyleSheet(QStringLiteral("QLabel { background: #b00020; color: white; font-weight: bold; padding: 4px; }"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    if (ShopConnectionWatch *watch = ShopConnectionWatch::instance())
        connect(watch, &ShopConnectionWatch::reachableChanged, this, &ConnectionIndicator::follow);
    follow(ShopConnectionWatch::reachable());
}

ConnectionIndicator *ConnectionIndicator::attach(QWidget *screen)
{
    auto *indicator = new ConnectionIndicator(screen);
    if (auto *box = qobject_cast<QBoxLayout *>(screen->layout())) {
        box->insertWidget(0, indicator);
    } else if (auto *grid = qobject_cast<QGridLayout *>(screen->layout())) {
        grid->addWidget(indicator, grid->rowCount(), 0, 1, qMax(1, grid->columnCount()));
    } else {
        // A form without a layout: across its top, above the rest.
        indicator->setGeometry(0, 0, screen->width(), indicator->sizeHint().height());
        indicator->raise();
    }
    return indicator;
}

void ConnectionIndicator::follow(bool reachable)
{
    setVisible(!reachable);
    if (!reachable)
        raise();
}
