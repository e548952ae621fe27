/*
 * Helpers for keypad entry, authorisation, table selection, pending cell edits and tray balloons.
 * The dialogs live on the stack and run with exec, so a call blocks until the operator closes
 * them, and the result is read afterwards. Both role checks try user_tipo first and open PassWord
 * only when no role bit matches. What outlasts a call is the tray listener and the TelegramID that
 * allowedUser sets.
 */
#include "widgets/screenhelpers.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QtMath>

double Utility::tecladoNum(double inicial)
{
    double numero = inicial;
    Keypad keypad;
    // The keypad writes through this pointer on Enter, so numero must outlive exec; dismissed
    // otherwise, it still holds inicial.
    keypad.SetValues(&numero);
    keypad.setModal(true);
    keypad.exec();
    return qAbs(numero);
}

QString Utility::tecladoTexto(const QString &texto)
{
    Keypad teclado;
    // Must come before initString, because it empties the text that initString then presets.
    teclado.SetValues(Money());
    teclado.initString(texto);
    teclado.setModal(true);
    teclado.exec();
    return teclado.readString();
}

bool Utility::allowedUser(const QList<int> &niveis, Login *conn, QWidget *parent)
{
    // Roles combine as bits: 1 and 4 make mask 5, which a user_tipo of 4 passes and 2 does not.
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

bool Utility::supervisorAutoriza(int mascara, Login *conn, QWidget *parent, const QString &titulo,
                                 const QString &texto, Autorizador *quem)
{
    if ((user_tipo & mascara) != 0)
        return true;
    PassWord senha(conn, mascara);
    senha.setModal(true);
    senha.exec();
    if (!senha.UsuarioPermitido()) {
        Utility::critical(parent, titulo, texto);
        return false;
    }
    // *quem is written only after a supervisor's password; when the logged-in user's own role
    // suffices, it stays as passed in.
    if (quem) {
        quem->id = senha.IDUsuarioPermitido();
        quem->login = senha.LoginUsuarioPermitido();
        quem->nome = senha.NomeUsuarioPermitido();
    }
    return true;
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

void Utility::commitOpenEditors(QWidget *dialog)
{
    // The editor being typed in holds the focus; widgets a screen placed in
    // cells (buttons, check boxes) are no editors and are left alone.
    QWidget *focus = QApplication::focusWidget();
    if (!dialog || !focus || !dialog->isAncestorOf(focus))
        return;
    // Several views may have a current cell; only one whose editor is, or contains, the focused
    // widget commits.
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>()) {
        const QModelIndex index = view->currentIndex();
        QWidget *editor = view->indexWidget(index);
        QAbstractItemDelegate *delegate = view->itemDelegate(index);
        // Only the value is written: the editor closes as its own key or
        // focus change says, so it is never closed twice.
        if (editor && delegate && (editor == focus || editor->isAncestorOf(focus)))
            emit delegate->commitData(editor);
    }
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
    // With periodo 10 this passes at seconds 0, 10, 20 and so on; above 59 only second 0 matches.
    // Testing periodo first keeps the modulo from dividing by zero.
    if (periodo < 1 || Clock::now().time().second() % periodo != 0)
        return;
    if (trayListener()) {
        trayListener()(title, text);
        return;
    }
    if (tray)
        tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}
