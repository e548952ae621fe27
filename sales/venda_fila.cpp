// The shop-wide print queue: every workstation's jobs can be purged from the
// control panel. The purge touches other workstations, so it is for ADMIN
// and GERENTE, or with a supervisor's password.
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "printing/printwakeup.h"
#include "sales/venda.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QPrinter>
#include <QSqlQuery>
#include <QTextDocument>

#include <memory>

bool Venda::apagarFilaImpressao()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from fila_impressao where id_filaimpressao>0"));
    return QueryUtility::exec(query);
}

void Venda::on_pushButton_delFilaPrt_clicked()
{
    QueryUtility::gravaAuditoria(QStringLiteral("on_pushButton_delFilaPrt_clicked"), false);
    if (!Utility::confirm_btn(QStringLiteral("Apagar"),
                              QStringLiteral("Apagar TODA a Fila de impressão?\nEssa operação não poderá ser desfeita!"),
                              this))
        return;
    if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, this))
        return;
    if (!apagarFilaImpressao())
        return;
    errorcode = 0;
    // No job waits any more: the print servers need not be woken again.
    PrintWakeUp::instance()->forget();
    errorClient = false;
    Utility::information(this, QStringLiteral("Impressoras"), QStringLiteral("Fila de impressão foi apagada!"));
}

void Venda::on_pushButton_clicked(QPrinter *printer)
{
    std::unique_ptr<QPrinter> padrao;
    if (!printer) {
        padrao = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        printer = padrao.get();
    }
    printer->setFullPage(true);
    qDebug() << "new margins:" << printer->pageLayout().margins();
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    qDebug() << "new margins:" << printer->pageLayout().margins() << printer->pageLayout().paintRectPixels(printer->resolution()).size();

    QTextDocument doc;
    doc.setPageSize(printer->pageLayout().paintRectPixels(printer->resolution()).size());
    // 5 mm in points.
    doc.setDocumentMargin(5 * 72 / 25.4);
    QString texto;
    for (int i = 1; i <= 10; ++i)
        texto += QStringLiteral("%1. Teste de impressão: esta linha mostra as margens e a largura útil da página.\n")
                     .arg(i);
    doc.setPlainText(texto);
    doc.print(printer);
}
