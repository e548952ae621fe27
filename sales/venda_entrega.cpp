// The control panel's "Área de Entrega": the delivery-area dialog, for
// administrators and managers or with a supervisor's password.
#include "app/globals.h"
#include "app/queryutility.h"
#include "delivery/entrega.h"
#include "sales/venda.h"
#include "widgets/screenhelpers.h"

void Venda::on_pushButton_areaentrega_clicked()
{
    QueryUtility::gravaAuditoria(QStringLiteral("on_pushButton_areaentrega_clicked"), false);
    if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, this))
        return;
    Entrega dialog(nullptr);
    dialog.SetValues(conn);
    dialog.setModal(true);
    dialog.exec();
}
