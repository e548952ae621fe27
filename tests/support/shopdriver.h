// What the end-to-end programs share to drive the shop as its staff do: a
// network printer on 127.0.0.1 that keeps what it is sent, the text of a
// label or button, a row of a list by its text, and picking entries of the
// menu list of the sales screen the way the cashier does (group, selection,
// double click).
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
            while (QTcpSocket *s = m_server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, [this, s]() { received += s->readAll(); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received;

private:
    QTcpServer m_server;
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

// The group in the menu box, the entries (cardapio ids) selected in the menu
// list, a double click: the way the sales screen takes an item into the
// cart. False when the group or an entry is not listed.
inline bool pickFromMenu(Venda &v, const QString &grupo, const QList<int> &entradas)
{
    auto *grupos = v.findChild<QComboBox *>(QStringLiteral("comboBox_menu_2"));
    const int i = grupos ? grupos->findText(grupo) : -1;
    if (i < 0)
        return false;
    grupos->setCurrentIndex(i);
    emit grupos->activated(i);
    QMetaObject::invokeMethod(grupos, "activated", Q_ARG(QString, grupos->itemText(i)));
    auto *lista = v.findChild<QTableView *>(QStringLiteral("tableView_cardapio_2"));
    QAbstractItemModel *m = lista->model();
    lista->selectionModel()->clearSelection();
    for (int id : entradas) {
        int linha = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toInt() == id)
                linha = r;
        if (linha < 0)
            return false;
        lista->selectionModel()->select(m->index(linha, 2), QItemSelectionModel::Select);
    }
    emit lista->doubleClicked(lista->currentIndex());
    return true;
}

} // namespace ShopDriver
