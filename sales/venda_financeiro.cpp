// The control panel's books: the bills to pay, for administrators or with
// an administrator's password.
#include "app/globals.h"
#include "finance/contasapagar.h"
#include "sales/venda.h"
#include "widgets/screenhelpers.h"

void Venda::on_pushButton_contasapagar_clicked()
{
    if (!Utility::allowedUser({Role::Admin}, conn, this))
        return;
    ContasaPagar dialog(nullptr);
    dialog.SetValues(conn);
    dialog.setModal(true);
    dialog.exec();
}
