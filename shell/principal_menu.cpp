// The main dialog's menu: each button opens its screen (as a modal dialog of
// its own) or changes one of the workstation's settings.
#include "shell/principal.h"
#include "ui_principal.h"

#include "app/copiasloja.h"
#include "app/filechooser.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "catalogue/cardapio.h"
#include "catalogue/ligarcardapio.h"
#include "catalogue/menu.h"
#include "catalogue/percvenda.h"
#include "catalogue/preco.h"
#include "catalogue/produto.h"
#include "catalogue/promocao.h"
#include "catalogue/submenu.h"
#include "catalogue/tamanhounidade.h"
#include "checkout/cupom.h"
#include "checkout/modopag.h"
#include "checkout/retirartamref.h"
#include "customers/cadastrocliente.h"
#include "customers/cliente.h"
#include "customers/importarclientes.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/condominio.h"
#include "delivery/entrega.h"
#include "finance/aberturacaixa.h"
#include "finance/contasapagar.h"
#include "finance/fornecedor.h"
#include "finance/vales.h"
#include "fiscal/satconfig.h"
#include "online/ifood.h"
#include "online/moxaro.h"
#include "online/serviceapi.h"
#include "orders/acertopedido.h"
#include "orders/confeccao.h"
#include "orders/cozinha.h"
#include "orders/pedidoonline.h"
#include "orders/pedidos.h"
#include "orders/showitens.h"
#include "orders/showorder.h"
#include "printing/configprt.h"
#include "printing/impressoras.h"
#include "reports/analisevendas.h"
#include "reports/gestaobandeiras.h"
#include "reports/relatorios.h"
#include "sales/venda.h"
#include "settings/apelido.h"
#include "settings/configmesas.h"
#include "settings/estabelecimento.h"
#include "settings/senhausuario.h"
#include "settings/userinfo.h"
#include "stock/consumivel.h"
#include "stock/definirestoque.h"
#include "stock/entrada.h"
#include "stock/mostrarestoque.h"
#include "stock/relacionaritensconsumo.h"
#include "widgets/password.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QDir>
#include <QJsonValue>
#include <QFileInfo>

// Click handlers of the main dialog, most of which build a screen on the stack without a parent,
// hand it the shared connection conn where it takes one, and stay in exec() until it closes. These
// rely on Acesso() for enabling or disabling the gated buttons by role, while the audit and ticket
// settings ask the role table again before writing. A setting goes to the database first and
// reaches its in-memory copy or the button's text only if that write succeeds. The sales handler
// takes the longest path: it hides this dialog, runs the sales window and may leave a request in
// menuPedido, which reabrirMenu() hands over once.
void Principal::on_pushButton_apelidos_clicked()
{
    Apelido dialog;
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_configloja_clicked()
{
    Estabelecimento dialog(&conn, nullptr);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_entrega_clicked()
{
    Entrega dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_condominio_clicked()
{
    Condominio dialog(nullptr);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_promocao_clicked()
{
    Promocao dialog;
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_ligar_clicked()
{
    LigarCardapio dialog;
    dialog.SetValues(&conn);
    // Moxaro_ID stays 0 until startAPI() gets an id from the service, and the online tick tries
    // again while it is 0, so this screen can be opened with 0.
    dialog.SetMoxaro(Moxaro_ID);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_novasruas_clicked()
{
    CadastrarNovaRua dialog(nullptr);
    dialog.SetValues(&conn, QString(), QString());
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_importaclientes_clicked()
{
    ImportarClientes dialog(nullptr);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_cadastrocontacliente_clicked()
{
    CadastroCliente dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_impressoras_clicked()
{
    {
        // The inner block destroys the screen before startTasks() is called, so the tasks start
        // after its destructor has run and not merely after exec() has returned.
        Impressoras dialog(nullptr);
        dialog.SetValues(&conn);
        dialog.setModal(true);
        dialog.exec();
    }
    // A printer registered for this workstation prints from now on.
    startTasks();
}

void Principal::on_pushButton_configprt_clicked()
{
    ConfigPrt dialog(nullptr);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_defMesas_clicked()
{
    ConfigMesas dialog(nullptr);
    dialog.setModal(true);
    dialog.exec();
}

// Qt has already flipped the box when this runs, so the box holds the wish and auditoria the
// setting in force. With auditoria false, a click ticks the box; a wrong password or a failed
// write leaves auditoria false and the last line unticks it again.
void Principal::on_checkBox_auditoria_clicked()
{
    // A role that may not reach the switch is refused before any password
    // is asked; the others always give a manager's password.
    if (!papelPermite("checkBox_auditoria", QStringLiteral("Auditoria"))) {
        // setChecked() does not emit clicked(), so putting the tick back does not start this
        // handler a second time.
        ui->checkBox_auditoria->setChecked(auditoria);
        return;
    }
    // The password is asked here directly and not through configLojaPermitida(), which would let a
    // logged-in administrator or manager pass without one.
    PassWord authorisation(&conn, Role::Admin | Role::Gerente, nullptr);
    authorisation.setModal(true);
    authorisation.exec();
    if (authorisation.UsuarioPermitido()) {
        const bool wanted = ui->checkBox_auditoria->isChecked();
        if (QueryUtility::GravarConfig(ConfigTag::Auditoria, wanted ? QStringLiteral("1") : QStringLiteral("0")))
            auditoria = wanted;
        else
            Utility::critical(this, QStringLiteral("Auditoria"), QStringLiteral("Erro ao gravar a configuração."));
    } else {
        Utility::critical(this, QStringLiteral("Trocar Usuário"), QStringLiteral("Senha Incorreta"));
    }
    // One line serves every outcome: after a successful write it changes nothing, after a refusal
    // or an error it takes the box back to the value still in force.
    ui->checkBox_auditoria->setChecked(auditoria);
}

void Principal::on_pushButton_logAuditoria_clicked()
{
    // The folder is the whole shop's (every workstation writes its log
    // there): a manager's setting.
    if (!configLojaPermitida("pushButton_logAuditoria", QStringLiteral("Auditoria")))
        return;
    // toNativeSeparators() leaves an empty string empty, so a choice that yields no folder is
    // still caught by the test below. On Windows the stored text has backslashes, C:/logs becoming
    // C:\logs.
    const QString dir = QDir::toNativeSeparators(Utility::existingDirectory(
        this, QStringLiteral("Procurando diretório para gravar LOG"), QDir::homePath()));
    if (dir.isEmpty())
        return;
    // Log lines are only ever written to an existing folder.
    const QFileInfo info(dir);
    // A relative path would depend on the current directory of whichever process reads it. isDir()
    // is false both for a path that does not exist and for one that names a file, so either is
    // refused before anything is stored.
    if (!info.isAbsolute() || !info.isDir()) {
        Utility::warning(this, QStringLiteral("Auditoria"), QStringLiteral("Diretório inexistente."));
        return;
    }
    if (!QueryUtility::GravarConfig(ConfigTag::LogAuditoria, dir)) {
        Utility::critical(this, QStringLiteral("Auditoria"), QStringLiteral("Erro ao gravar a configuração."));
        return;
    }
    // The button's caption doubles as the display of the folder, so it changes only once the
    // folder is stored; each earlier return leaves the old caption.
    ui->pushButton_logAuditoria->setText(dir);
}

void Principal::on_pushButton_teste_clicked()
{
    // A reply that is empty or is no object, or one without the key, gives an undefined value
    // here. isBool() turns that down, and a number 1 or a text "true" as well, so only a JSON true
    // counts as a working connection.
    const QJsonValue status = testMX().object().value(QStringLiteral("status"));
    if (status.isBool() && status.toBool()) {
        // Name the host the shop knows the service by; without one set, the
        // host that was actually asked.
        QString host = ServiceApi::publicHost();
        if (host.isEmpty())
            host = ServiceApi::requestUrl(ServiceApi::Method::Get, QStringLiteral("/api/orders/teste/")).host();
        Utility::information(this, QStringLiteral("Moxaro"), QStringLiteral("Comunicação com %1 está OK").arg(host));
    } else {
        Utility::information(this, QStringLiteral("Moxaro"),
                             QStringLiteral("Erro! Verifique sua configuração ou sua conexão com internet"));
    }
}

void Principal::on_pushButton_msgTicket_clicked()
{
    // Every workstation prints it on the shop's tickets.
    if (!configLojaPermitida("pushButton_msgTicket", QStringLiteral("Gravação de Dados")))
        return;
    const QString texto = ui->lineEdit_msgTicket->text();
    if (!QueryUtility::GravarConfig(ConfigTag::MsgTicket, texto)) {
        Utility::critical(this, QStringLiteral("Gravação de Dados"), QStringLiteral("Erro ao gravar a mensagem."));
        return;
    }
    // The copy in memory follows the write: after an error msgTicket keeps the previous message,
    // while the line edit still shows the text that was not stored.
    msgTicket = texto;
    Utility::information(this, QStringLiteral("Gravação de Dados"), QStringLiteral("Mensagem Gravada!"));
}

void Principal::on_pushButton_ifood_clicked()
{
    iFood dialog(nullptr);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_ifoodplay_clicked()
{
    ifood_testalarm = true;
    StatusAlarm();
}

void Principal::on_pushButton_ifoodstop_clicked()
{
    ifood_testalarm = false;
    StatusAlarm();
}

// Shows ifood_testalarm alone and does not watch it, so it has to be called after each change of
// the flag, as both alarm buttons do. The ifood_alarme flag that the online tick raises for
// waiting orders has no effect on this label.
void Principal::StatusAlarm()
{
    ui->label_ifoodalarm->setText(ifood_testalarm ? QStringLiteral("Alarme ON") : QStringLiteral("Alarme OFF"));
}

void Principal::on_pushButton_clicked()
{
    Userinfo dialog;
    dialog.SetValues(&conn, bot);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_produto_clicked()
{
    Produto dialog;
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_precoitem_clicked()
{
    Preco dialog;
    dialog.SetValues(&conn);
    dialog.SetMoxaro(Moxaro_ID);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_percvenda_clicked()
{
    PercVenda dialog;
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_qtdeinsumos_clicked()
{
    TamanhoUnidade dialog;
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_cozinha_clicked()
{
    Cozinha cozinhaTela(nullptr);
    cozinhaTela.setModal(true);
    cozinhaTela.exec();
}

void Principal::on_pushButton_confeccao_clicked()
{
    // bloqueioVenda() answers with the text to show the user, and an empty text means go ahead.
    // The sales button applies the same test, so both screens stay shut for the same reasons.
    const QString bloqueio = CopiasLoja::bloqueioVenda();
    if (!bloqueio.isEmpty()) {
        Utility::critical(this, QStringLiteral("Configurações da loja"), bloqueio);
        return;
    }
    Confeccao confeccao(nullptr);
    confeccao.SetValues(&conn);
    confeccao.setModal(true);
    confeccao.exec();
}

void Principal::on_pushButton_definirestoque_clicked()
{
    DefinirEstoque dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_mostrarcontrolados_clicked()
{
    MostrarEstoque dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_entrada_clicked()
{
    Entrada dialog(nullptr);
    dialog.SetValues(&conn);
    // The pickers of the receipt live in the order and table screens.
    dialog.setEscolherPreco(&ShowItens::escolherPreco);
    // Both pickers are set before exec(), because the screen is in use only during that call and
    // is destroyed when this handler returns.
    dialog.setEscolherCampo(&retirartamref::escolherCampo);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_consumiveis_clicked()
{
    Consumivel dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_relacionaritens_clicked()
{
    RelacionarItensConsumo dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_analisevendas_clicked()
{
    // The sales window receives this same function through setAbreAnaliseVendas(), so a change to
    // its parameters has to suit both ways in.
    AnaliseVendas::abrir(&conn, bot);
}

void Principal::on_pushButton_relatorios_clicked()
{
    Relatorios dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.SetTelegram(bot);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_bandeiras_clicked()
{
    GestaoBandeiras dialog(nullptr);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_modopag_clicked()
{
    ModoPag modos(&conn);
    modos.setModal(true);
    modos.exec();
}

void Principal::on_pushButton_configsat_clicked()
{
    SatConfig dialog(&conn, nullptr);
    dialog.SetTelegram(bot);
    dialog.setModal(true);
    dialog.exec();
}

// The checks run in order: a user, no sales window open yet, a role that may sell, settings that
// were read. All of them come before hide(), so a refusal leaves the main dialog on the screen and
// its run intact.
void Principal::on_pushButton_venda_clicked()
{
    if (user_id == 0)
        pedirLogin();
    // A login given up leaves user_id at 0 and ends here without a message. vendaAberta matters
    // because exec() further down keeps handling events: a second start while a sales window is
    // open would otherwise build another one on top of it.
    if (user_id == 0 || vendaAberta)
        return;
    // The user asked for just now may be a courier or the kitchen.
    if ((user_tipo & Role::Vendas) == 0) {
        Utility::critical(this, QStringLiteral("F1 - Venda"),
                          QStringLiteral("O usuário %1 não tem acesso à tela de vendas!").arg(user_logado));
        return;
    }
    // No sale goes on the empty values of a failed read of the settings.
    const QString bloqueio = CopiasLoja::bloqueioVenda();
    if (!bloqueio.isEmpty()) {
        Utility::critical(this, QStringLiteral("F1 - Venda"), bloqueio);
        return;
    }
    // Hiding ends the main dialog's own run: when the sales window closes,
    // the program ends as if the main dialog had been closed, unless the
    // sales window asks for this dialog again.
    hide();
    Venda venda(&conn);
    venda.SetTelegram(bot);
    // The address is passed, so the sales window can read an id that startAPI() stores after the
    // window has opened; timers such as the online tick still fire during exec().
    venda.SetMoxaro(&Moxaro_ID);
    venda.setAbreListaOnline(&PedidoOnline::abrirLista);
    venda.setAbreAprovacaoCaixa(&Pedidos::abrirAprovacao);
    venda.setAbreAnaliseVendas(&AnaliseVendas::abrir);
    venda.setAbrePedido(&ShowOrder::abrir);
    venda.setAbreAcerto(&AcertoPedido::abrir);
    // After the sales screen's own user switch, and after its printer
    // registry, the workstation prints for whoever is logged in.
    venda.setAoMudarEstacao([this] {
        // This runs while the sales window is still open and the main dialog is hidden. Acesso()
        // then sets the hidden buttons for the new user, so the menu does not come back with the
        // previous user's rights.
        startTasks();
        Acesso();
    });
    venda.setModal(true);
    // The flag has to cover exactly the run of exec(). Left true afterwards, it would make every
    // later press of the sales button return at the check above, with nothing shown.
    vendaAberta = true;
    venda.exec();
    vendaAberta = false;
    // A manager who closed the sales window with "Menu Principal" gets this
    // dialog again: its run ended when it hid, the login window runs it anew.
    if (venda.voltarAoMenu()) {
        // Nothing is shown from here: the flag only records the wish, and whoever runs this dialog
        // learns of it through reabrirMenu().
        menuPedido = true;
        // A cashier's workstation built this dialog minimised under the
        // sales screen; asked for, it comes back on the screen.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        // The user may have changed during the sale, so the buttons and the name shown are worked
        // out again before the menu is used.
        Acesso();
    }
}

// Reads the request and clears it in one call, so one "Menu Principal" reopens the menu once. With
// menuPedido true the first call returns true and the next one false, until a sales window asks
// again.
bool Principal::reabrirMenu()
{
    const bool pedido = menuPedido;
    menuPedido = false;
    return pedido;
}

void Principal::on_pushButton_cadastrarmenu_clicked()
{
    Menu dialog;
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_montarcardapio_clicked()
{
    Cardapio dialog(&conn);
    dialog.SetMoxaro(Moxaro_ID);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_submenu_clicked()
{
    Submenu dialog;
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_moxaro_clicked()
{
    Moxaro dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_cupons_clicked()
{
    Cupom dialog;
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_aberturacaixa_clicked()
{
    AberturaCaixa dialog(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_contasapagar_clicked()
{
    ContasaPagar dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_cadastroendereco_2_clicked()
{
    Fornecedor dialog(nullptr);
    dialog.setValues(&conn);
    dialog.setModal(true);
    dialog.exec();
}

void Principal::on_pushButton_vales_clicked()
{
    constexpr int kPodeVales = Role::Admin | Role::Gerente | Role::Caixa;
    // The role table leaves this button open to every role, so the restriction to administrator,
    // manager and cashier rests on this call. It is made at each click, and a refusal returns
    // before the vouchers screen is built.
    if (!Utility::supervisorAutoriza(kPodeVales, &conn, this, tr("Digite sua senha"), tr("Senha Incorreta")))
        return;
    Vales dialog(&conn);
    dialog.setModal(true);
    dialog.exec();
}
