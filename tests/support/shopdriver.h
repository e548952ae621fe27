// What the end-to-end programs share to drive the shop as its staff do: a
// network printer on 127.0.0.1 that keeps what it is sent, the text of a
// label or button, a row of a list by its text, and picking entries of the
// menu list of the sales screen the way the cashier does (group, selection,
// double click, or a double click on each entry in turn).
#pragma once

#include "sales/venda.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>

class PrinterListener
{
public:
    PrinterListener()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this]() {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++m_open;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s]() { received += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, [this, s]() {
                    received += s->readAll();
                    --m_open;
                    s->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received;

    // Whether everything sent to it so far has arrived: each connection
    // made to it taken, and closed by its sender with all it carried read.
    // A print pass that returned has made its connections already (they
    // wait to be taken) and closed them.
    bool idle()
    {
        while (m_server.waitForNewConnection(0)) {
        }
        return m_open == 0;
    }

private:
    QTcpServer m_server;
    int m_open = 0;
};

namespace ShopDriver {

inline QString text(QWidget *w, const char *name)
{
    if (auto *l = w->findChild<QLabel *>(QLatin1String(name)))
        return l->text();
    if (auto *b = w->findChild<QPushButton *>(QLatin1String(name)))
        return b->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The index of the first row whose column shows text; invalid when none.
inline QModelIndex rowWith(QAbstractItemView *view, int column, const QString &text)
{
    QAbstractItemModel *model = view->model();
    for (int row = 0; model && row < model->rowCount(); ++row)
        if (model->index(row, column).data().toString() == text)
            return model->index(row, column);
    return QModelIndex();
}

// Chooses the group in the menu box of the sales screen, as the cashier
// does. False when the group is not listed.
inline bool chooseMenuGroup(Venda &v, const QString &grupo)
{
    auto *grupos = v.findChild<QComboBox *>(QStringLiteral("comboBox_menu_2"));
    const int i = grupos ? grupos->findText(grupo) : -1;
    if (i < 0)
        return false;
    grupos->setCurrentIndex(i);
    emit grupos->activated(i);
    QMetaObject::invokeMethod(grupos, "activated", Q_ARG(QString, grupos->itemText(i)));
    return true;
}

// The row of the menu list that shows an entry (cardapio id); -1 when none.
inline int menuRow(Venda &v, int entrada)
{
    auto *lista = v.findChild<QTableView *>(QStringLiteral("tableView_cardapio_2"));
    QAbstractItemModel *m = lista ? lista->model() : nullptr;
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toInt() == entrada)
            return r;
    return -1;
}

// The group in the menu box, the entries (cardapio ids) selected in the menu
// list, a double click: the way the sales screen takes an item into the
// cart. False when the group or an entry is not listed.
inline bool pickFromMenu(Venda &v, const QString &grupo, const QList<int> &entradas)
{
    if (!chooseMenuGroup(v, grupo))
        return false;
    auto *lista = v.findChild<QTableView *>(QStringLiteral("tableView_cardapio_2"));
    QAbstractItemModel *m = lista->model();
    lista->selectionModel()->clearSelection();
    for (int id : entradas) {
        const int linha = menuRow(v, id);
        if (linha < 0)
            return false;
        lista->selectionModel()->select(m->index(linha, 2), QItemSelectionModel::Select);
    }
    emit lista->doubleClicked(lista->currentIndex());
    return true;
}

// Two clicks on an entry (cardapio id) of the menu list as it stands: the
// click selects that cell alone, as a mouse does. False when the entry is
// not listed.
inline bool doubleClickEntry(Venda &v, int entrada)
{
    auto *lista = v.findChild<QTableView *>(QStringLiteral("tableView_cardapio_2"));
    const int linha = menuRow(v, entrada);
    if (linha < 0)
        return false;
    const QModelIndex celula = lista->model()->index(linha, 2);
    lista->selectionModel()->setCurrentIndex(celula, QItemSelectionModel::ClearAndSelect);
    emit lista->doubleClicked(celula);
    return true;
}

// The group in the menu box, then two clicks on each entry in turn. The
// flavours of a pizza are picked so, one after the other; a single flavour
// is then taken with "F9 Inserir". False when the group or an entry is not
// listed.
inline bool doubleClickEach(Venda &v, const QString &grupo, const QList<int> &entradas)
{
    if (!chooseMenuGroup(v, grupo))
        return false;
    for (int id : entradas)
        if (!doubleClickEntry(v, id))
            return false;
    return true;
}

} // namespace ShopDriver
