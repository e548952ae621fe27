// Every message box and yes/no question of the program goes through these
// functions, so that tests can answer them and read their texts.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace Utility {

struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QStringList customButtons; // captions of custom buttons, in order
    int escapeButton = -1;     // custom button that Escape and the close button press
};

// Shows a box and returns the button pressed: a StandardButton, or for custom
// buttons their index in customButtons.
int showMessage(QWidget *parent, const MessageRequest &request);

void information(QWidget *parent, const QString &title, const QString &text);
void warning(QWidget *parent, const QString &title, const QString &text);
void critical(QWidget *parent, const QString &title, const QString &text);
// The yes/no question with "Sim" and "Não": true only for "Sim".
bool confirm_btn(const QString &title, const QString &question, QWidget *parent = nullptr);
// A question with standard buttons; returns the one pressed.
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);

// A box without buttons that stays up while the program works (start-up,
// loading a library); it does not wait. Close it with closeNotice. With an
// answerer installed the box is only reported to it, and nullptr returned.
QWidget *showNotice(QWidget *parent, const QString &title, const QString &text);
void closeNotice(QWidget *notice);

// Tests install an answerer that is called in place of the box.
using MessageAnswerer = std::function<int(const MessageRequest &)>;
void setMessageAnswerer(MessageAnswerer answerer);
MessageAnswerer messageAnswerer();

} // namespace Utility
