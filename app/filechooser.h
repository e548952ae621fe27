// Every "open file" and "choose folder" question of the program goes through
// these functions, so that tests can answer them without a file dialog.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace Utility {

struct FileRequest {
    enum Kind { OpenFile, ExistingDirectory };
    Kind kind = OpenFile;
    QString caption;
    QString directory;
    QString filter;
};

// The chosen file, or an empty string when the user gives up.
QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);
// The chosen folder (only folders are shown), or an empty string.
QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory);

// Tests install an answerer that is called in place of the dialog.
using FileAnswerer = std::function<QString(const FileRequest &)>;
void setFileAnswerer(FileAnswerer answerer);

} // namespace Utility
