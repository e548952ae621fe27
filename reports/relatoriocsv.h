// Saving a report as a CSV file in a folder the user chooses: the folder
// question, the parts of the file name and the write with its boxes.
#pragma once

#include <QString>

class QWidget;

class RelatorioCsv
{
public:
    RelatorioCsv() = delete;

    // The folder chosen in the system's folder dialog (starting in the
    // working directory), with the platform's separators; empty when the
    // user gave up.
    static QString escolherPasta(QWidget *parent, const QString &titulo);
    // A text as it may stand inside a file name: accents dropped, and every
    // character other than a letter, a digit, "_" or "-" left out, so that a
    // stored name can never lead the file into another folder.
    static QString parteNome(const QString &texto);
    // Writes the text as the whole file (an existing one is replaced) and
    // says so in a box titled "Gravar CSV"; false, with the box of a folder
    // that refuses it, when the file cannot be written.
    static bool gravar(QWidget *parent, const QString &caminho, const QString &texto);
};
