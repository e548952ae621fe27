/*
 * Passes each question to the installed answerer, or to Qt's dialog when there is none.
 */
#include "app/filechooser.h"

#include <QFileDialog>

namespace Utility {

namespace {
// The static is built on first use, so it exists whenever it is called. It starts empty, which
// means the dialog is shown.
FileAnswerer &answerer()
{
    static FileAnswerer instance;
    return instance;
}
} // namespace

void setFileAnswerer(FileAnswerer fileAnswerer)
{
    // Installing an empty function brings the dialogs back.
    answerer() = std::move(fileAnswerer);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    if (answerer())
        return answerer()({FileRequest::OpenFile, caption, directory, filter});
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory)
{
    if (answerer())
        return answerer()({FileRequest::ExistingDirectory, caption, directory, QString()});
    return QFileDialog::getExistingDirectory(parent, caption, directory, QFileDialog::ShowDirsOnly);
}

} // namespace Utility
