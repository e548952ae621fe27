/*
 * Shows the program's message boxes and questions, or hands them to an installed answerer instead.
 * The short functions build a MessageRequest and pass it to showMessage, which completes the text,
 * picks the box or the answerer, and returns the button. Notices take their own path because they
 * must not wait, but they look at the same answerer.
 */
#include "app/messagebox.h"

#include "app/columnrefusal.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
// Empty means that real boxes are shown; setting an empty function brings them back.
Utility::MessageAnswerer g_answerer;
}

void Utility::setMessageAnswerer(MessageAnswerer answerer) { g_answerer = std::move(answerer); }
Utility::MessageAnswerer Utility::messageAnswerer() { return g_answerer; }

int Utility::showMessage(QWidget *parent, const MessageRequest &given)
{
    // A screen that says a write failed says which field the server refused
    // when that is why (the screens' own texts only say that it failed).
    MessageRequest request = given;
    // Only these two icons ask for a refusal, so an information box or a question in between does
    // not take it.
    if (request.icon == QMessageBox::Critical || request.icon == QMessageBox::Warning) {
        const QString refused = ColumnRefusal::take();
        if (!refused.isEmpty())
            request.text += QStringLiteral("\n\n") + refused;
    }
    // Comes after the refusal is added, so the answerer reads the same text the operator would.
    // Its number is returned as it is and must follow the same convention as the box.
    if (g_answerer)
        return g_answerer(request);
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::NoButton, parent);
    if (request.customButtons.isEmpty()) {
        box.setStandardButtons(request.buttons);
        return box.exec();
    }
    // Kept in the order of customButtons, so that a position here is the index the caller expects.
    QList<QAbstractButton *> added;
    for (const QString &caption : request.customButtons)
        added << box.addButton(caption, QMessageBox::ActionRole);
    // The default of -1, or an index past the end, leaves the choice of escape button to Qt.
    if (request.escapeButton >= 0 && request.escapeButton < added.size())
        box.setEscapeButton(added.at(request.escapeButton));
    box.exec();
    // Gives -1 when the box closed without one of these buttons being pressed.
    return added.indexOf(box.clickedButton());
}

void Utility::information(QWidget *parent, const QString &title, const QString &text)
{
    showMessage(parent, {QMessageBox::Information, title, text, QMessageBox::Ok, {}});
}

void Utility::warning(QWidget *parent, const QString &title, const QString &text)
{
    showMessage(parent, {QMessageBox::Warning, title, text, QMessageBox::Ok, {}});
}

void Utility::critical(QWidget *parent, const QString &title, const QString &text)
{
    showMessage(parent, {QMessageBox::Critical, title, text, QMessageBox::Ok, {}});
}

bool Utility::confirm_btn(const QString &title, const QString &question, QWidget *parent)
{
    // Escape or closing the window answers "Não".
    const MessageRequest request{QMessageBox::Question, title, question, QMessageBox::NoButton,
                                 {QStringLiteral("Sim"), QStringLiteral("Não")}, 1};
    // "Sim" is index 0; "Não" at 1 and a result of -1 both count as no.
    return showMessage(parent, request) == 0;
}

QMessageBox::StandardButton Utility::question(QWidget *parent, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons)
{
    // The cast holds because the request has no custom buttons, so the box returns a
    // StandardButton value and not an index.
    return QMessageBox::StandardButton(showMessage(parent, {QMessageBox::Question, title, text, buttons, {}}));
}

QWidget *Utility::showNotice(QWidget *parent, const QString &title, const QString &text)
{
    const MessageRequest request{QMessageBox::Information, title, text, QMessageBox::NoButton, {}};
    if (g_answerer) {
        g_answerer(request);
        // closeNotice accepts null, so callers need not know whether a box was shown.
        return nullptr;
    }
    auto *box = new QMessageBox(request.icon, title, text, QMessageBox::NoButton, parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    // The caller goes on working without returning to the event loop, so pending events are
    // handled here to let the box appear.
    QCoreApplication::processEvents();
    return box;
}

void Utility::closeNotice(QWidget *notice)
{
    // A box without buttons refuses close(); hide it and let it go.
    if (notice) {
        notice->hide();
        // Deletion waits for the event loop; the caller must not use the pointer after this call.
        notice->deleteLater();
    }
}
