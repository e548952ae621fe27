#include "shell/principal.h"
#include "ui_principal.h"

#include "app/clock.h"
#include "app/filechooser.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "app/shopconnection.h"
#include "app/simplecrypt.h"
#include "app/transaction.h"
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
#include "checkout/voucher.h"
#include "customers/cadastrocliente.h"
#include "customers/cliente.h"
#include "delivery/endereco.h"
#include "customers/importarclientes.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/condominio.h"
#include "delivery/entrega.h"
#include "finance/aberturacaixa.h"
#include "finance/contasapagar.h"
#include "finance/fornecedor.h"
#include "finance/vales.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/enviomensalcupons.h"
#include "fiscal/satconfig.h"
#include "fiscal/satlibrary.h"
#include "online/ifood.h"
#include "online/moxaro.h"
#include "online/serviceapi.h"
#include "online/statusfeedback.h"
#include "orders/acertopedido.h"
#include "orders/confeccao.h"
#include "orders/cozinha.h"
#include "orders/pedidoonline.h"
#include "orders/pedidos.h"
#include "orders/showitens.h"
#include "orders/showorder.h"
#include "platform/amqp/amqpclient.h"
#include "platform/telegram/telegrambot.h"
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
#include "shell/printspooler.h"
#include "stock/consumivel.h"
#include "stock/definirestoque.h"
#include "stock/entrada.h"
#include "stock/mostrarestoque.h"
#include "stock/relacionaritensconsumo.h"
#include "widgets/password.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QDir>
#include <QJsonObject>
#include <QJsonValue>
#include <QMediaPlayer>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QUrl>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSystemTrayIcon>

namespace {
constexpr int A = Role::Admin, G = Role::Gerente, C = Role::Caixa, O = Role::Operador, E = Role::Entregador,
              K = Role::Cozinha, W = Role::Garcom;
constexpr int kAllRoles = A | G | C | O | E | K | W;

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
    // Open to every role: table names, the panel's log folder, ticket
    // message and service test; the vouchers and the audit switch ask for
    // a supervisor themselves, the alarm buttons only test the sound.
    {"pushButton_defMesas", kAllRoles},
    {"pushButton_logAuditoria", kAllRoles},
    {"lineEdit_msgTicket", kAllRoles},
    {"pushButton_msgTicket", kAllRoles},
    {"pushButton_teste", kAllRoles},
    {"pushButton_vales", kAllRoles},
    {"checkBox_auditoria", kAllRoles},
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

int configInt(int tag)
{
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor.toInt();
}

QString configText(int tag)
{
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor;
}

// The iFood settings of the first row of the ifood table, and whether the
// store is open on iFood (config tag 12, "AVAILABLE" until told otherwise).
void loadIfoodSettings()
{
    QSqlQueryModel iFoodData;
    if (QueryUtility::LeriFood(&iFoodData)) {
        const QSqlRecord row = iFoodData.record(0);
        auto text = [&](const char *name) { return row.value(QLatin1String(name)).toString(); };
        ifood_ativo = row.value(QStringLiteral("ativo")).toInt() != 0;
        ifood_clientid = text("client_id");
        // The secrets are stored scrambled and kept in the clear only in
        // memory (a row written before that still reads).
        ifood_clientsecret = SimpleCrypt::revealStored(text("client_secret"));
        ifood_username = text("username");
        ifood_password = SimpleCrypt::revealStored(text("password"));
        ifood_merchantid = text("merchant_id");
        ifood_hostname = text("hostname");
        ifood_taxa = row.value(QStringLiteral("taxa")).toInt();
        ifood_round = row.value(QStringLiteral("round_mode")).toInt();
        ifood_authCode = text("authCode");
        ifood_authCodeVerifier = text("authCodeVerifier");
        ifood_horaAlarme = Clock::now();
        ifood_disponivel = configText(ConfigTag::IfoodDisponivel);
        if (ifood_disponivel.isEmpty()) {
            ifood_disponivel = QStringLiteral("AVAILABLE");
            if (!QueryUtility::GravarConfig(ConfigTag::IfoodDisponivel, ifood_disponivel))
                qWarning() << "Principal: estado inicial do iFood não gravado";
        }
    }
}

const QString kVersion = QStringLiteral("220705");

constexpr int kSpoolerTickMs = 2000;
// The first tick comes this soon after the main dialog is shown.
constexpr int kFirstTickMs = 50;
constexpr int kOnlineFirstMs = 5000;
constexpr int kKeepAliveSecs = 300;
// In event mode a workstation's own jobs wake its pass at once; jobs queued on
// other workstations are picked up by this fallback pass.
constexpr int kEventFallbackSecs = 60;
} // namespace

Principal::Principal(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Principal)
{
    // conn, the second connection object, has re-read config.conf and
    // re-opened the default connection by now; the timers exist unstarted.
    novoPedido = Clock::now().addSecs(300);

    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    prtTimer = Clock::now();
    initTimer = prtTimer;
    printSpooler = new PrintSpooler(&conn, this, this);

    // The customer dialog's ways into screens above it, and the customer
    // chooser of the production cart.
    Cliente::setAbreVoucher([](Login *c, const QString &nome) {
        Voucher voucher;
        if (!voucher.SetValues(c, nome))
            return;
        voucher.setModal(true);
        voucher.exec();
    });
    Cliente::setAbreOnline([](Login *c) { PedidoOnline::abrirLista(c, 0); });
    // The address editor's "Novo Cliente": the customer dialog, modal, with
    // nothing read back.
    Endereco::setAbreClientePadrao([](Login *c) {
        Cliente cliente(c);
        cliente.setModal(true);
        cliente.exec();
    });
    Confeccao::setEscolheCliente(&Cliente::escolher);

    keepAlive = Clock::now();
    hostname = Workstation::hostName();
    ui->label_hostname->setText(hostname);

    auditoria = configInt(ConfigTag::Auditoria) != 0;
    ui->checkBox_auditoria->setChecked(auditoria);
    logAuditoria = configText(ConfigTag::LogAuditoria);
    if (!logAuditoria.isEmpty())
        ui->pushButton_logAuditoria->setText(logAuditoria);
    ifoodVersao = configText(ConfigTag::IfoodVersao);

    QueryUtility::gravaAuditoria(QStringLiteral("Start"), false);
    temp = configText(ConfigTag::PrtSysNcol);
    if (!temp.isEmpty())
        prtSysNcol = temp.toInt();

    modoSpooler = configInt(ConfigTag::ModoSpooler);
    static const QStringList spoolerNames = {QStringLiteral("Spooler->Tempo"), QStringLiteral("Spooler->Evento"),
                                             QStringLiteral("Spooler->Broker"), QStringLiteral("Spooler->Servidor")};
    if (modoSpooler >= 0 && modoSpooler < spoolerNames.size())
        ui->label_modoSpooler->setText(spoolerNames.at(modoSpooler));

    if (QueryUtility::LerConfig(ConfigTag::SatLayout, &temp) && !temp.isEmpty())
        satXML = temp;
    if (QueryUtility::LerConfig(ConfigTag::SatModo, &temp) && !temp.isEmpty())
        satModo = temp;

    const QPixmap seal(path_images + QStringLiteral("selo_moxaro.png"));
    for (QLabel *label : {ui->label_pic_2, ui->label_pic_3, ui->label_pic_4, ui->label_pic_5}) {
        if (!seal.isNull())
            label->setPixmap(seal.scaled(label->minimumSize(), Qt::KeepAspectRatio));
        else
            label->hide();
    }

    printRelatorio = Clock::now();

    QWidget *notice = Utility::showNotice(this, tr("Iniciando"),
                                          tr("Reading Files, please wait ...\nConnecting server"));
    AtualizarBD();

    msgTicket = configText(ConfigTag::MsgTicket);
    ui->lineEdit_msgTicket->setText(msgTicket);
    hostEstoque = configText(ConfigTag::HostEstoque);

    mSystemTrayIcon = new QSystemTrayIcon(QIcon(QStringLiteral("images/mx_pq.png")), this);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        mSystemTrayIcon->setVisible(true);

    loja = new QSqlQueryModel(this);
    if (!QueryUtility::LerLoja(&conn, loja))
        qWarning() << "principal: LerLoja falhou";
    auto shop = [](QSqlQueryModel *model, int column) { return model->index(0, column).data(); };
    Qtde_mesas = shop(loja, 16).toInt();
    ImprimirCupom = shop(loja, 17).toInt() != 0;
    NumVias = shop(loja, 18).toInt();
    NomeRestaurante = shop(loja, 0).toString();
    endRestaurante = QStringLiteral("%1,%2").arg(shop(loja, 1).toString(), shop(loja, 2).toString());
    foneRestaurante = shop(loja, 7).toString();
    cnpjRestaurante = shop(loja, 9).toString();
    ui->label_nomerestaurante->setText(NomeRestaurante);

    // The bot token is a secret: it is never traced.
    TokenTelegram = QueryUtility::ReadTokenTelegram();

    str = configText(ConfigTag::TipoLoja);
    tipoloja = str.toInt();

    nickname = QueryUtility::LerApelido(hostname);
    ui->label_nickname->setText(nickname);

    // The fiscal device library, when SAT is switched on for this workstation;
    // the screens that accept and show orders emit and cancel through it.
    libsat = 0;
    if (QueryUtility::LerStatusSAT(hostname))
        carregarLibSat(this);
    ui->label_sat->clear();
    PedidoOnline::setEmissorCupom([](Login *c, int pedido, float total, const QString &prt, const QString &cpf) {
        return EmitirNotaFiscal::emitirDireto(c, pedido, Money::fromFloat(total), prt, true, cpf, false);
    });
    ShowOrder::setCupomFiscal(
        [](Login *c, int pedido, float total, const QString &prt, const QString &cpf) {
            EmitirNotaFiscal::abrirCupom(c, pedido, Money::fromFloat(total), prt, cpf);
        },
        [](Login *c, int pedido, float total, const QString &prt, const QString &cpf) {
            return EmitirNotaFiscal::cancelarCupom(c, pedido, Money::fromFloat(total), prt, cpf);
        });

    dir_cupom = configText(ConfigTag::DirCupom);
    // The accountant's monthly coupon package runs once the main dialog is
    // up, so that zipping and mailing never hold up the start.
    constexpr int kEnvioMensalMs = 3000;
    QTimer::singleShot(kEnvioMensalMs, this, [this] { EnvioMensalCupons::executar(&conn); });

    hoje = Clock::today().day();
    ui->label_versao->setText(kVersion);
    ui->label_versao_2->setText(kVersion);

    model_loja = new QSqlQueryModel(this);
    if (!QueryUtility::LerLoja(&conn, model_loja))
        qWarning() << "principal: LerLoja falhou";
    config = shop(model_loja, 13).toInt();
    taxa_servico = shop(model_loja, 20).toFloat();
    taxaextra_condo = shop(model_loja, 19).toFloat();
    bool ok = false;
    const float couvert = shop(model_loja, 22).toString().trimmed().toFloat(&ok);
    ValorCouvert = ok ? couvert : 0;
    LigaCouvert = shop(model_loja, 23).toInt() != 0;

    LerModos();

    startOnline();

    cozinha = configText(ConfigTag::Cozinha);
    codbarras = configText(ConfigTag::CodBarras);

    if (tipoloja == 0) {
        loadIfoodSettings();
        StatusAlarm();
    } else if (tipoloja == 1) {
        ui->pushButton_cozinha->hide();
        ui->pushButton_qtdeinsumos->hide();
        ui->pushButton_relacionaritens->hide();
        ui->pushButton_consumiveis->hide();
        ui->pushButton_montarcardapio->setText(QStringLiteral("Montar Catálogo"));
        ui->tabWidget->setTabText(ui->tabWidget->indexOf(ui->tab_cardapio), QStringLiteral("Configurar Catálogo"));
    }

    consignacao = configText(ConfigTag::Consignacao) == QLatin1String("1");
    hostEstoque = configText(ConfigTag::HostEstoque);

    ui->pushButton_qtdeinsumos->hide();

    Utility::closeNotice(notice);

    Acesso();

    ui->tabWidget->setCurrentWidget(ui->tab_admin);
    if (user_tipo != Role::Admin)
        setWindowState(windowState() | Qt::WindowMinimized);

    startTasks();
}

Principal::~Principal()
{
    if (gSocket && gSocket->parent() == this)
        gSocket = nullptr;
    QueryUtility::gravaAuditoria(QStringLiteral("Fechando Principal"), false);
    // The closing notice below waits in a local event loop: no tick or broker
    // message may reach the form once it is gone.
    spooler.stop();
    online.stop();
    sendMessage.stop();
    stopOnline();
    delete ui;
    ui = nullptr;
    if (MoxaroOnline)
        Utility::atualizaStatusApi(Moxaro_ID, 0);
}

int Principal::AtualizarBD()
{
    return SchemaUpgrade::apply(this);
}

void Principal::LerModos()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select modo_pagamento, mask from modo_pag where ativo=1 ")))
        return;
    for (int i = 0; i < kMaxModosPag && query.next(); ++i) {
        modos_pag[i] = query.value(0).toString();
        indice_pag[i] = query.value(1).toInt();
    }
}

void Principal::Acesso()
{
    const bool loggedIn = user_id != 0 && isRoleBit(user_tipo);
    for (const Gate &gate : kGates) {
        const QString name = QLatin1String(gate.control);
        QWidget *w = findChild<QWidget *>(name);
        if (!w)
            continue;
        bool permitted = loggedIn && (gate.roles & user_tipo) != 0;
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
    // A cashier's workstation runs the spooler however the cashier logged
    // in: a switch to a cashier starts it if the start did not.
    if (!spooler.isActive())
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
    Impressoras dialog(nullptr);
    dialog.SetValues(&conn);
    dialog.setModal(true);
    dialog.exec();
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

void Principal::on_checkBox_auditoria_clicked()
{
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
    ui->checkBox_auditoria->setChecked(auditoria);
}

void Principal::on_pushButton_logAuditoria_clicked()
{
    const QString dir = QDir::toNativeSeparators(Utility::existingDirectory(
        this, QStringLiteral("Procurando diretório para gravar LOG"), QDir::homePath()));
    if (dir.isEmpty())
        return;
    // Log lines are only ever written to an existing folder.
    const QFileInfo info(dir);
    if (!info.isAbsolute() || !info.isDir()) {
        Utility::warning(this, QStringLiteral("Auditoria"), QStringLiteral("Diretório inexistente."));
        return;
    }
    if (!QueryUtility::GravarConfig(ConfigTag::LogAuditoria, dir)) {
        Utility::critical(this, QStringLiteral("Auditoria"), QStringLiteral("Erro ao gravar a configuração."));
        return;
    }
    ui->pushButton_logAuditoria->setText(dir);
}

void Principal::on_pushButton_teste_clicked()
{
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
    const QString texto = ui->lineEdit_msgTicket->text();
    if (!QueryUtility::GravarConfig(ConfigTag::MsgTicket, texto)) {
        Utility::critical(this, QStringLiteral("Gravação de Dados"), QStringLiteral("Erro ao gravar a mensagem."));
        return;
    }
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

void Principal::startTasks()
{
    hasPrinter = QueryUtility::computerHasPrinter(hostname);
    if (user_tipo != Role::Caixa)
        return;
    // The wake-up client of spooler mode 3: the print server's answer clears
    // the error display.
    if (modoSpooler == 3 && !gSocket) {
        gSocket = new QTcpSocket(this);
        connect(gSocket, &QTcpSocket::readyRead, this, [] {
            errorClient = false;
            gSocket->close();
        });
    }
    connect(&spooler, &QTimer::timeout, this, &Principal::spoolerTimeout, Qt::UniqueConnection);
    spooler.start(kSpoolerTickMs);
    // The first tick opens the sales screen: run it just after the main
    // dialog is up rather than a whole period after the login. The timer
    // fires in the dialog's own event loop, so after exec() has shown it;
    // the short delay lets what watches for the main dialog (the test
    // drivers poll the active modal widget) see it before the sales screen
    // covers it.
    QTimer::singleShot(kFirstTickMs, this, &Principal::spoolerTimeout);
    connect(&online, &QTimer::timeout, this, &Principal::LerPedidoOnline, Qt::UniqueConnection);
    online.start(kOnlineFirstMs);
}

void Principal::spoolerTimeout()
{
    // A lost connection is the connection watch's business (for every role,
    // without holding this screen on a server that does not answer).
    const QDateTime now = Clock::now();
    if (now >= keepAlive) {
        keepAlive = now.addSecs(kKeepAliveSecs);
        QueryUtility::gravaAuditoria(QStringLiteral("keepAlive"), true);
    }

    // A tick that comes while a pass waits in a print dialog runs no pass
    // and leaves the wake-up state as it is.
    if (!printSpooler->isRunning()) {
        switch (modoSpooler) {
        case 0:
            mgrPrinters();
            break;
        case 1:
        case 2:
            if (now >= printRelatorio || (modoSpooler == 1 && lastPass.secsTo(now) >= kEventFallbackSecs)) {
                mgrPrinters();
                // Jobs the pass had no time for print on the next tick.
                if (!(errorcode & 1) && !printSpooler->leftJobsUntried())
                    printRelatorio = now.addDays(1);
            }
            break;
        case 3: {
            // Taken before the pass, so a wake-up that arrives during the
            // pass runs another one.
            bool due = false;
            {
                QMutexLocker lock(&sharedStateMutex);
                due = flagtoPrint;
                flagtoPrint = false;
            }
            if (due) {
                qDebug() << "imprimindo servidor";
                mgrPrinters();
                // Jobs the pass had no time for are not left for the next
                // sale's wake-up.
                if (printSpooler->leftJobsUntried()) {
                    QMutexLocker lock(&sharedStateMutex);
                    flagtoPrint = true;
                }
            }
            break;
        }
        default:
            break;
        }
    }

    if (ifood_alarme || ifood_testalarm) {
        if (!player) {
            player = new QMediaPlayer(this);
            player->setMedia(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("sound/fone.mp3"))));
        }
        player->play();
        qDebug() << "player error" << player->error();
    } else if (player) {
        player->stop();
    }

    spooler.start(kSpoolerTickMs);

    NovoUsuario();

    if (flagentrada) {
        flagentrada = false;
        // The bot listens for updates from the first tick on; the screens
        // that send reports receive it as the shop's bot.
        if (!TokenTelegram.isEmpty() && !telegrambot) {
            telegrambot = new Telegram::Bot(TokenTelegram, true, 500, 4, this);
            connect(telegrambot, &Telegram::Bot::message, this, &Principal::TelegramReceiveMessage);
            if (!bot)
                bot = telegrambot;
        }
        // The workstation starts on its own screen.
        if (user_tipo == Role::Caixa)
            on_pushButton_venda_clicked();
        else if (user_tipo == Role::Operador)
            on_pushButton_cozinha_clicked();
        Acesso();
    }

    minuto = Clock::now().time().minute();

    if (brokerserver.isEmpty())
        ui->label_localBroker->setText(QStringLiteral("Broker Local OFF"));
    else if (amqp_localclient && amqp_localclient->isConnected())
        ui->label_localBroker->setText(QStringLiteral("Broker Local OK"));
    else
        ui->label_localBroker->setText(QStringLiteral("Broker Local NOK!!!"));
}

void Principal::mgrPrinters()
{
    if (user_tipo != Role::Caixa || !hasPrinter)
        return;
    lastPass = Clock::now();
    showUser();
    printSpooler->run();
}

void Principal::on_pushButton_cozinha_clicked()
{
    Cozinha cozinhaTela(nullptr);
    cozinhaTela.setModal(true);
    cozinhaTela.exec();
}

void Principal::on_pushButton_confeccao_clicked()
{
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

void Principal::on_pushButton_venda_clicked()
{
    if (user_id == 0)
        pedirLogin();
    if (user_id == 0 || vendaAberta)
        return;
    // The user asked for just now may be a courier or the kitchen.
    if ((user_tipo & Role::Vendas) == 0) {
        Utility::critical(this, QStringLiteral("F1 - Venda"),
                          QStringLiteral("O usuário %1 não tem acesso à tela de vendas!").arg(user_logado));
        return;
    }
    // Hiding ends the main dialog's own run: when the sales window closes,
    // the program ends as if the main dialog had been closed.
    hide();
    Venda venda(&conn);
    venda.SetTelegram(bot);
    venda.SetMoxaro(&Moxaro_ID);
    venda.setAbreListaOnline(&PedidoOnline::abrirLista);
    venda.setAbreAprovacaoCaixa(&Pedidos::abrirAprovacao);
    venda.setAbreAnaliseVendas(&AnaliseVendas::abrir);
    venda.setAbrePedido(&ShowOrder::abrir);
    venda.setAbreAcerto(&AcertoPedido::abrir);
    venda.setModal(true);
    vendaAberta = true;
    venda.exec();
    vendaAberta = false;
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
    if (!Utility::supervisorAutoriza(kPodeVales, &conn, this, tr("Digite sua senha"), tr("Senha Incorreta")))
        return;
    Vales dialog(&conn);
    dialog.setModal(true);
    dialog.exec();
}
