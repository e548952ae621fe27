// Printing a text on a printer of the operating system's print spooler.
#pragma once

#include <QString>

class QWidget;

namespace Utility {
// Prints texto (HTML when html is set, else plain text) on the system printer
// nome, or on one chosen in a print dialog when nome is empty. Nothing
// happens when the system has no printer or the dialog is cancelled.
void Impressao(QString texto, QString nome, bool html, QWidget *parent);
}
