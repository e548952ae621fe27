// The control panel's exit and shop-settings buttons.
#include "app/globals.h"
#include "app/messagebox.h"
#include "sales/venda.h"
#include "settings/estabelecimento.h"
#include "widgets/screenhelpers.h"

void Venda::on_pushButton_fechar_clicked()
{
    // Asked once: the status tick takes the exit on from here (it tells the
    // online-ordering service the shop closed and ends the program).
    if (estadoFechamento() != 0)
        return;
    if (Utility::confirm_btn(QStringLiteral("Fechar Sistema"), QStringLiteral("Confirma sair do sistema?"), this))
        pedirFechamento();
}

void Venda::on_pushButton_config_clicked()
{
    if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, nullptr))
        return;
    Estabelecimento dialog(conn, nullptr);
    dialog.setModal(true);
    dialog.exec();
}
