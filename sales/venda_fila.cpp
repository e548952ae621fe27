// The shop-wide print queue: every workstation's jobs can be purged from the
// control panel. The purge touches other workstations, so it is for ADMIN
// and GERENTE, or with a supervisor's password.
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "sales/venda.h"
#include "widgets/screenhelpers.h"

#include <QSqlQuery>

bool Venda::apagarFilaImpressao()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from fila_impressao where id_filaimpressao>0"));
    return query.exec();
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
    errorClient = false;
    Utility::information(this, QStringLiteral("Impressoras"), QStringLiteral("Fila de impressão foi apagada!"));
}
