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

#include <QCloseEvent>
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
    // The kinds of sale follow the new user's role (a waiter takes tables
    // only; a cashier taking over a waiter's screen gets the counter back),
    // the printer choices and the user labels follow the new user, and so
    // does the print pass of the workstation.
    if (user_tipo != tipoAnterior && user_id != 0) {
        atendimentoPorPapel();
        if (user_tipo != Role::Garcom && ui->comboBox_atendimento->findData(1) >= 0)
            SetarTabDefault(1);
    }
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

void Venda::closeEvent(QCloseEvent *event)
{
    // Only the window system's close (the title bar's button) asks: the
    // program's own closes go through at once.
    if (!event->spontaneous()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    if (estadoFechamento() != 0)
        return;
    // The managers set the shop up from the main dialog; for everyone else
    // this screen is the workstation, and closing it is leaving.
    if ((user_tipo & (Role::Admin | Role::Gerente)) == 0) {
        on_pushButton_fechar_clicked();
        return;
    }
    Utility::MessageRequest pergunta;
    pergunta.icon = QMessageBox::Question;
    pergunta.title = QStringLiteral("Fechar Vendas");
    pergunta.text = QStringLiteral("Fechar a tela de vendas?\n\n\"Menu Principal\" volta ao diálogo principal; "
                                   "\"Sair do Sistema\" fecha o programa.");
    pergunta.buttons = QMessageBox::NoButton;
    pergunta.customButtons = QStringList{QStringLiteral("Menu Principal"), QStringLiteral("Sair do Sistema"),
                                         QStringLiteral("Cancelar")};
    pergunta.escapeButton = 2;
    switch (Utility::showMessage(this, pergunta)) {
    case 0:
        // Not the last window of the program: the main dialog comes back.
        voltarMenu = true;
        setAttribute(Qt::WA_QuitOnClose, false);
        QDialog::closeEvent(event);
        break;
    case 1:
        pedirFechamento();
        break;
    default:
        break;
    }
}

void Venda::on_pushButton_config_clicked()
{
    if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, nullptr))
        return;
    Estabelecimento dialog(conn, nullptr);
    dialog.setModal(true);
    dialog.exec();
}
