// Small helpers that screens share: the keypad that returns a number, the
// role check that asks a supervisor when the logged-in user lacks it, the
// commit of cell editors still open when a dialog reads its tables, and the
// tray balloon of the status ticks.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class Login;
class QSystemTrayIcon;
class QTableView;
class QWidget;

namespace Utility {
// Runs the keypad modally preset with inicial and returns the absolute value
// it holds afterwards (inicial's own when the keypad was closed without Enter).
// A number that is no amount (a percentage); amounts use inputKeypad.
double tecladoNum(double inicial);
// Runs the keypad modally as a text entry preset with texto and returns what
// it holds afterwards.
QString tecladoTexto(const QString &texto);
// True at once when the logged-in user has one of the roles (their OR);
// otherwise a supervisor of those roles must authorise (PassWord). The
// authoriser's Telegram chat id becomes TelegramID. A refusal shows
// "Senha Incorreta" and gives false.
bool allowedUser(const QList<int> &niveis, Login *conn, QWidget *parent);
// Who authorised through the password dialog.
struct Autorizador {
    int id = 0;
    QString login;
    QString nome;
};
// True at once when the logged-in user has one of the roles of mascara;
// otherwise a supervisor of those roles must authorise in the modal password
// dialog, and *quem (when given) tells who did. A refusal shows texto under
// titulo and gives false.
bool supervisorAutoriza(int mascara, Login *conn, QWidget *parent, const QString &titulo,
                        const QString &texto = QStringLiteral("Senha Incorreta"), Autorizador *quem = nullptr);
// Keeps the table's selection in one column: the column of the first
// selected cell; cells selected in other columns are deselected.
void TableColumn(QTableView *table);
// Writes into its model the value of every cell editor still open in the
// dialog's tables. A key that ends the dialog (Return as a button's shortcut,
// Enter on the default button) reaches the button before the editor has
// given up its value; a dialog calls this before it reads its tables.
void commitOpenEditors(QWidget *dialog);
// Shows a tray balloon (information icon, 10 s) when the clock's second is a
// multiple of periodo; otherwise nothing. A caller on a 100 ms timer thus
// shows it on every call during each matching second. A period below 1
// shows nothing.
void sysTrayIcon(QSystemTrayIcon *tray, const QString &title, const QString &text, int periodo);
// Tests install a listener that is told of every balloon in place of showing
// it (an empty function shows balloons again).
using TrayListener = std::function<void(const QString &title, const QString &text)>;
void setTrayListener(TrayListener listener);
} // namespace Utility
