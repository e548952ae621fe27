// The control panel's "Admin" group: the user switch, the print queue's
// release, the users, printers and menu screens, the online-ordering
// service's connectivity test, the shop settings and the exit. A refused
// role check shows "Senha Incorreta" and opens nothing.
#include "ui_venda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "catalogue/cardapio.h"
#include "online/serviceapi.h"
#include "printing/impressoras.h"
#include "sales/venda.h"
#include "settings/estabelecimento.h"
#include "settings/senhausuario.h"
#include "settings/userinfo.h"
#include "widgets/screenhelpers.h"

#include <QJsonObject>
#include <QMutexLocker>

void Venda::on_pushButton_trocarusuario_clicked()
{
    const int idAnterior = user_id, tipoAnterior = user_tipo;
    const QString loginAnterior = user_logado, nomeAnterior = user_nome, telegramAnterior = TelegramID;
    {
        SenhaUsuario dialog;
        dialog.setModal(true);
        dialog.exec();
    }
    // A courier or the kitchen may not work this screen: the switch is
    // undone and whoever was selling stays on it.
    if (user_id != 0 && (user_tipo & Role::Vendas) == 0) {
        const QString recusado = user_logado;
        user_id = idAnterior;
        user_tipo = tipoAnterior;
        user_logado = loginAnterior;
        user_nome = nomeAnterior;
        TelegramID = telegramAnterior;
        Utility::critical(this, tr("Trocar Usuário"),
                          tr("O usuário %1 não tem acesso à tela de vendas!\nO usuário %2 continua nela.")
                              .arg(recusado, loginAnterior));
    }
    // The printer choices and the user labels follow the new user, and so
    // does the print pass of the workstation.
    habilitaImpressoras();
    if (aoMudarEstacao)
        aoMudarEstacao();
}

void Venda::on_pushButton_printFilaPrt_clicked()
{
    {
        QMutexLocker locker(&sharedStateMutex);
        flagtoPrint = true;
    }
    errorClient = false;
}

void Venda::on_pushButton_usuarios_clicked()
{
    if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, nullptr))
        return;
    Userinfo dialog;
    dialog.SetValues(conn, telegrambot);
    dialog.setModal(true);
    dialog.exec();
}

void Venda::on_pushButton_impressoras_clicked()
{
    if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, nullptr))
        return;
    {
        Impressoras dialog(nullptr);
        dialog.SetValues(conn);
        dialog.setModal(true);
        dialog.exec();
    }
    // A printer registered for this workstation prints from now on.
    hasPrinter = QueryUtility::computerHasPrinter(hostname);
    if (aoMudarEstacao)
        aoMudarEstacao();
}

void Venda::on_pushButton_teste_clicked()
{
    const QJsonValue status = Utility::apiNetworkGet(QStringLiteral("/api/orders/teste/")).object().value(
        QStringLiteral("status"));
    const bool ok = status.isBool() ? status.toBool() : status.toString() == QLatin1String("true");
    if (ok)
        Utility::information(this, QStringLiteral("Moxaro"),
                             QStringLiteral("Comunicação com ") + ServiceApi::merchantSite() + QStringLiteral(" está OK"));
    else
        Utility::information(this, QStringLiteral("Moxaro"),
                             QStringLiteral("Erro! Verifique sua configuração ou sua conexão com internet"));
}

void Venda::on_pushButton_alterarcardapio_clicked()
{
    if (Moxaro_ID == 0 && !localOnly) {
        Utility::critical(this, QStringLiteral("Moxaro"), QStringLiteral("Inicializando. Aguarde 1 minuto..."));
        return;
    }
    if (!Utility::allowedUser({Role::Admin}, conn, nullptr))
        return;
    Cardapio dialog(conn);
    dialog.SetMoxaro(Moxaro_ID);
    dialog.setModal(true);
    dialog.exec();
}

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
