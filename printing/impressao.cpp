/*
 * Sets up an A4 page without printer margins at 96 dpi, lets a dialog supply a missing printer
 * name, then lays the text out and prints it.
 */
#include "printing/impressao.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

void Utility::Impressao(QString texto, QString nome, bool html, QWidget *parent)
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    printer.setFullPage(true);
    printer.setResolution(96);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (nome.isEmpty()) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Imprimir Nota"));
        if (dialog.exec() != QDialog::Accepted)
            return;
    } else {
        printer.setPrinterName(nome);
    }
    QTextDocument document;
    // Sized after the dialog, where the operator may have changed the paper: the layout has to
    // match the page that gets printed.
    document.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    // 5 mm in points.
    document.setDocumentMargin(14.173228346456694);
    if (html)
        document.setHtml(texto);
    else
        document.setPlainText(texto);
    document.print(&printer);
}
