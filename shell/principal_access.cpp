// The main dialog's gate of users and roles: which controls each role may
// use, the logged-in user shown, the login asked for and the switch of user.
#include "shell/principal.h"
#include "ui_principal.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "settings/senhausuario.h"
#include "widgets/password.h"
#include "widgets/screenhelpers.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
constexpr int A = Role::Admin, G = Role::Gerente, C = Role::Caixa, O = Role::Operador, E = Role::Entregador,
              K = Role::Cozinha, W = Role::Garcom;
constexpr int kAllRoles = A | G | C | O | E | K | W;
// The shop-wide settings of the panel (the audit switch, the audit log
// folder, the ticket message) are the managers': a cashier or an operator
// changes them with a manager's password, the floor and the kitchen not at
// all.
constexpr int kConfigLoja = A | G | C | O;
constexpr int kConfigLojaSemSenha = A | G;

// Which roles may use each control of the menu: the role table of the main
// dialog, read as "this role may" rather than "this role changes the
// button", so that a role sees the same buttons whoever was logged in
// before it (a manager after a cashier keeps the manager's buttons).
// Anything not listed for a role is denied to it, and everything is denied
// while nobody is logged in.
struct Gate {
    const char *control;
    int roles;
};
const Gate kGates[] = {
    {"pushButton", A},
    {"pushButton_configloja", A},
    {"pushButton_analisevendas", A | G},
    {"pushButton_impressoras", A | G},
    {"pushButton_cadastroendereco_2", A | G},
    {"pushButton_contasapagar", A | G},
    {"pushButton_aberturacaixa", A | G},
    {"pushButton_modopag", A},
    {"pushButton_configsat", A | G},
    {"pushButton_apelidos", A | G | E | K},
    {"pushButton_bandeiras", A | G},
    {"pushButton_ifood", A | G},
    {"pushButton_cupons", A | G},
    {"pushButton_cadastrarmenu", A},
    {"pushButton_precoitem", A | G},
    {"pushButton_produto", A},
    {"pushButton_montarcardapio", A},
    {"pushButton_submenu", A},
    {"pushButton_entrega", A},
    {"pushButton_condominio", A},
    {"pushButton_novasruas", A | G},
    {"pushButton_relatorios", A | G},
    {"pushButton_consumiveis", A | G},
    {"pushButton_relacionaritens", A | G},
    {"pushButton_definirestoque", A | G},
    {"pushButton_mostrarcontrolados", A | G},
    {"pushButton_venda", Role::Vendas},
    {"pushButton_ligar", Role::Vendas},
    // Screens that change prices, promotions, printers, customer data or
    // the online service's credentials stay with the managers: goods
    // receipt prices new lines from their cost, "Percentual Venda" holds
    // the markup bands it prices with.
    {"pushButton_entrada", A | G},
    {"pushButton_percvenda", A | G},
    {"pushButton_promocao", A | G},
    {"pushButton_configprt", A | G},
    {"pushButton_importaclientes", A | G},
    {"pushButton_moxaro", A | G},
    {"pushButton_logAuditoria", kConfigLoja},
    {"lineEdit_msgTicket", kConfigLoja},
    {"pushButton_msgTicket", kConfigLoja},
    {"checkBox_auditoria", kConfigLoja},
    // Open to every role: table names and the service test; the vouchers
    // ask for a supervisor themselves, the alarm buttons only test the
    // sound.
    {"pushButton_defMesas", kAllRoles},
    {"pushButton_teste", kAllRoles},
    {"pushButton_vales", kAllRoles},
    {"pushButton_ifoodplay", kAllRoles},
    {"pushButton_ifoodstop", kAllRoles},
    // Clothing shops only (hidden in food shops).
    {"pushButton_cadastrocontacliente", A | G},
};

bool isRoleBit(int tipo)
{
    return tipo > 0 && (tipo & kAllRoles) == tipo && (tipo & (tipo - 1)) == 0;
}

QString roleName(int tipo)
{
    for (int i = 0; i < funcao.size(); ++i)
        if (tipo == (1 << i))
            return funcao.at(i);
    return QString();
}

bool loggedIn()
{
    return user_id != 0 && isRoleBit(user_tipo);
}

int gateRoles(const char *control)
{
    for (const Gate &gate : kGates)
        if (qstrcmp(gate.control, control) == 0)
            return gate.roles;
    return 0;
}
} // namespace

bool Principal::papelPermite(const char *control, const QString &titulo)
{
    // The control is disabled for the roles that may not; a handler run
    // anyway (a shortcut, a queued click) asks the table again.
    if (loggedIn() && (gateRoles(control) & user_tipo) != 0)
        return true;
    Utility::critical(this, titulo,
                      QStringLiteral("Operação não permitida!\nSó o administrador ou o gerente altera as "
                                     "configurações da loja."));
    return false;
}

bool Principal::configLojaPermitida(const char *control, const QString &titulo)
{
    if (!papelPermite(control, titulo))
        return false;
    if (user_tipo & kConfigLojaSemSenha)
        return true;
    PassWord authorisation(&conn, Role::Admin | Role::Gerente, nullptr);
    authorisation.setModal(true);
    authorisation.exec();
    if (authorisation.UsuarioPermitido())
        return true;
    Utility::critical(this, titulo, QStringLiteral("Senha Incorreta"));
    return false;
}

void Principal::Acesso()
{
    const bool logado = loggedIn();
    for (const Gate &gate : kGates) {
        const QString name = QLatin1String(gate.control);
        QWidget *w = findChild<QWidget *>(name);
        if (!w)
            continue;
        bool permitted = logado && (gate.roles & user_tipo) != 0;
        // The first-run administrator is no real user: no sales in that run.
        if (name == QLatin1String("pushButton_venda") && users)
            permitted = false;
        w->setProperty(permittedProperty(), permitted);
        w->setEnabled(permitted);
    }
    ui->pushButton_cadastrocontacliente->setVisible(tipoloja == 1);
    showUser();
}

void Principal::showUser()
{
    // Closing: no form to show the user on.
    if (!ui)
        return;
    if (user_id == 0) {
        ui->label_nomeuser->setText(QStringLiteral("user_logado"));
        ui->label_nome->clear();
        ui->label_status->clear();
        return;
    }
    ui->label_nomeuser->setText(user_logado);
    ui->label_nome->setText(user_nome);
    ui->label_status->setText(roleName(user_tipo));
}

void Principal::keyPressEvent(QKeyEvent *event)
{
    // Closing this dialog ends the program: an Escape pressed by mistake
    // mid-sale asks as "Fechar Sistema" does.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        if (Utility::confirm_btn(QStringLiteral("Fechar Sistema"), QStringLiteral("Confirma sair do sistema?"), this))
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Principal::pedirLogin()
{
    ui->label_nomeuser->setText(QStringLiteral("user_logado"));
    ui->label_status->clear();
    ui->label_nome->clear();
    SenhaUsuario dialog;
    dialog.setModal(true);
    dialog.exec();
    // A registered user took the workstation over: the first-run
    // administrator's run is over, and selling needs no restart.
    if (user_id != 0)
        users = false;
    Acesso();
}

void Principal::NovoUsuario()
{
    if (user_id != 0 || !flaguser)
        return;
    flaguser = false;
    pedirLogin();
    // Whoever logged in, the workstation's printers keep printing, and a
    // cashier's ticks start if the start did not.
    startTasks();
}

void Principal::on_pushButton_trocarusuario_clicked()
{
    user_logado.clear();
    user_nome.clear();
    user_id = 0;
    user_tipo = 0;
    TelegramID.clear();
    flaguser = true;
    NovoUsuario();
}
