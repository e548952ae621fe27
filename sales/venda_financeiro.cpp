// The control panel's books: the bills to pay, for administrators or with
// an administrator's password; the expenses, for administrators, managers
// and cashiers or with the password of one of them.
#include "app/globals.h"
#include "finance/contasapagar.h"
#include "finance/despesas.h"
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

void Venda::on_pushButton_despesas_clicked()
{
    if (!Utility::allowedUser({Role::Admin, Role::Gerente, Role::Caixa}, conn, this))
        return;
    Despesas dialog(nullptr);
    // Reached here, the user has one of the roles or a supervisor said so.
    dialog.setAutorizado(true);
    dialog.setModal(true);
    dialog.exec();
}
