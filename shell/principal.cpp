// The main dialog: its start (the shop's record and settings read once, the
// ways into screens above handed to the screens below) and its end. Its
// roles live beside it: principal_access, principal_menu, principal_timers,
// principal_online and principal_telegram.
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
#include "checkout/voucher.h"
#include "common/textutils.h"
#include "customers/cliente.h"
#include "delivery/endereco.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/enviomensalcupons.h"
#include "fiscal/satlibrary.h"
#include "online/moxaro.h"
#include "online/serviceapi.h"
#include "online/statusfeedback.h"
#include "orders/confeccao.h"
#include "orders/pedidoonline.h"
#include "orders/showorder.h"
#include "platform/amqp/amqpclient.h"
#include "platform/telegram/telegrambot.h"
#include "printing/printwakeup.h"
#include "shell/printspooler.h"
#include "widgets/connectionindicator.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QTcpSocket>
#include <QIcon>
#include <QPixmap>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSystemTrayIcon>

namespace {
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
} // namespace

Principal::Principal(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Principal)
{
    // conn, the second connection object, has re-read config.conf and
    // re-opened the default connection by now; the timers exist unstarted.
    novoPedido = Clock::now().addSecs(300);

    ui->setupUi(this);
    ConnectionIndicator::attach(this);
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
    // A print server that does not answer its wake-up is told at once,
    // whatever screen is open; the sales screen keeps its sign up until the
    // server answers again.
    connect(PrintWakeUp::instance(), &PrintWakeUp::failed, this,
            [this](const QString &servidor, const QString &motivo) {
                Utility::sysTrayIcon(mSystemTrayIcon, QStringLiteral("Servidor de Impressão"),
                                     QStringLiteral("Erro no servidor de Impressão!!!\n%1: %2\n"
                                                    "Os trabalhos continuam na fila.")
                                         .arg(servidor, motivo),
                                     1);
            });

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

    // Unread, the workstation's nickname is not known: its orders go
    // without one, and the label says so until it is set again.
    if (const std::optional<QString> apelido = QueryUtility::LerApelido(hostname)) {
        nickname = *apelido;
        ui->label_nickname->setText(nickname);
    } else {
        ui->label_nickname->setText(QStringLiteral("Apelido não lido"));
    }

    // The fiscal device library, when SAT is switched on for this workstation;
    // the screens that accept and show orders emit and cancel through it.
    libsat = 0;
    if (QueryUtility::LerStatusSAT(hostname))
        carregarLibSat(this);
    ui->label_sat->clear();
    PedidoOnline::setEmissorCupom([](Login *c, int pedido, Money total, const QString &prt, const QString &cpf) {
        return EmitirNotaFiscal::emitirDireto(c, pedido, total, prt, true, cpf, false);
    });
    ShowOrder::setCupomFiscal([](Login *c, int pedido, Money total, const QString &prt, const QString &cpf) {
        EmitirNotaFiscal::abrirCupom(c, pedido, total, prt, cpf);
    });
    // The workstation's pending coupons settle by themselves, for every role.
    iniciarLiquidacaoSat();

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
    taxaextra_condo = Money::fromVariant(shop(model_loja, 19));
    // Stored by the shop settings in the plain form ("7.50"); anything else
    // is no cover charge.
    ValorCouvert = Utility::lerValorComPonto(shop(model_loja, 22).toString()).value_or(Money());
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
    if (!QueryUtility::exec(query, QStringLiteral("select modo_pagamento, mask from modo_pag where ativo=1 ")))
        return;
    for (int i = 0; i < kMaxModosPag && query.next(); ++i) {
        modos_pag[i] = query.value(0).toString();
        indice_pag[i] = query.value(1).toInt();
    }
}
