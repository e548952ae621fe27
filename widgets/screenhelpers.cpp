#include "widgets/screenhelpers.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QItemSelectionModel>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QtMath>

float Utility::tecladoNum(float valor)
{
    float numero = valor;
    Keypad keypad;
    keypad.SetValues(&numero);
    keypad.setModal(true);
    keypad.exec();
    return qAbs(numero);
}

bool Utility::allowedUser(const QList<int> &niveis, Login *conn, QWidget *parent)
{
    int mascara = 0;
    for (int nivel : niveis)
        mascara |= nivel;
    if ((user_tipo & mascara) != 0)
        return true;
    PassWord senha(conn, mascara);
    senha.setModal(false);
    senha.exec();
    if (senha.UsuarioPermitido()) {
        TelegramID = senha.TelegramID();
        return true;
    }
    Utility::critical(parent, QStringLiteral("Trocar Usuário"), QStringLiteral("Senha Incorreta"));
    return false;
}

void Utility::TableColumn(QTableView *table)
{
    if (!table || !table->selectionModel())
        return;
    QItemSelectionModel *selection = table->selectionModel();
    const QModelIndexList cells = selection->selectedIndexes();
    if (cells.isEmpty())
        return;
    const int coluna = cells.first().column();
    for (const QModelIndex &cell : cells)
        if (cell.column() != coluna)
            selection->select(cell, QItemSelectionModel::Deselect);
}

namespace {
Utility::TrayListener &trayListener()
{
    static Utility::TrayListener listener;
    return listener;
}
} // namespace

void Utility::setTrayListener(TrayListener listener)
{
    trayListener() = std::move(listener);
}

void Utility::sysTrayIcon(QSystemTrayIcon *tray, const QString &title, const QString &text, int periodo)
{
    if (periodo < 1 || Clock::now().time().second() % periodo != 0)
        return;
    if (trayListener()) {
        trayListener()(title, text);
        return;
    }
    if (tray)
        tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}
