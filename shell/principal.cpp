// The main dialog: its start (the shop's record and settings read into their
// program-wide copies, which the settings watch keeps up to date; the ways
// into screens above handed to the screens below) and its end. Its
// roles live beside it: principal_access, principal_menu, principal_timers,
// principal_online and principal_telegram.
#include "shell/principal.h"
#include "ui_principal.h"

#include "app/clock.h"
#include "app/copiasloja.h"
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
#include "fiscal/liquidacaosat.h"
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

#include <functional>
#include <optional>

namespace {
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
        // Only a tag the server said it has not is given its first value: a
        // failed read is not "never set", and writing it would reopen a
        // store the shop had closed.
        const QueryUtility::ConfigLida disponivel = QueryUtility::LerConfigLida(ConfigTag::IfoodDisponivel);
        ifood_disponivel = disponivel.valor;
        if (!disponivel.lida) {
            qWarning() << "Principal: estado do iFood não lido";
        } else if (ifood_disponivel.isEmpty()) {
            ifood_disponivel = QStringLiteral("AVAILABLE");
            if (!QueryUtility::GravarConfig(ConfigTag::IfoodDisponivel, ifood_disponivel))
                qWarning() << "Principal: estado inicial do iFood não gravado";
        }
    }
}

const QString kVersion = QStringLiteral("220705");

// A start-up read runs once more before it is called failed: a statement
// refused for a moment (a server busy restarting, a lock) reads the second
// time, and each attempt waits no longer than any statement of the screens.
bool lerDuasVezes(const std::function<bool()> &ler)
{
    return ler() || ler();
}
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

    // The shop's settings, kept in program-wide copies: each read that works
    // fills its copies; one that does not leaves the sales held until a
    // later look of the settings watch reads it.
    CopiasLoja::marcar(CopiasLoja::Registro, false);
    CopiasLoja::marcar(CopiasLoja::Configuracoes, false);
    CopiasLoja::marcar(CopiasLoja::Sat, false);
    auto *copias = new CopiasLoja(this);
    if (!lerDuasVezes([] { return CopiasLoja::lerConfiguracoes(true); }))
        qWarning() << "Principal: configurações da loja não lidas";
    ui->checkBox_auditoria->setChecked(auditoria);
    if (!logAuditoria.isEmpty())
        ui->pushButton_logAuditoria->setText(logAuditoria);

    QueryUtility::gravaAuditoria(QStringLiteral("Start"), false);

    auto mostrarModoSpooler = [this] {
        static const QStringList spoolerNames = {QStringLiteral("Spooler->Tempo"), QStringLiteral("Spooler->Evento"),
                                                 QStringLiteral("Spooler->Broker"),
                                                 QStringLiteral("Spooler->Servidor")};
        if (modoSpooler >= 0 && modoSpooler < spoolerNames.size())
            ui->label_modoSpooler->setText(spoolerNames.at(modoSpooler));
    };
    mostrarModoSpooler();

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

    ui->lineEdit_msgTicket->setText(msgTicket);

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

    // The shop record: name, address and telephone of the receipts, their
    // copies, the fees and the option bits.
    if (!lerDuasVezes(&CopiasLoja::lerRegistro))
        qWarning() << "principal: LerLoja falhou";
    // While the sales are held, the shop's name gives its place to the reason.
    auto mostrarLoja = [this] {
        if (!ui)
            return;
        if (CopiasLoja::bloqueioVenda().isEmpty()) {
            ui->label_nomerestaurante->setText(NomeRestaurante);
            ui->label_nomerestaurante->setStyleSheet(QString());
        } else {
            ui->label_nomerestaurante->setText(QStringLiteral("Configurações da loja não lidas: vendas bloqueadas"));
            ui->label_nomerestaurante->setStyleSheet(QStringLiteral("QLabel { color: red }"));
        }
    };
    mostrarLoja();

    // The bot token is a secret: it is never traced.
    TokenTelegram = QueryUtility::ReadTokenTelegram();

    str = QString::number(tipoloja);

    // Unread, the workstation's nickname is not known: its orders go
    // without one, and the label says so until it is set again.
    if (const std::optional<QString> apelido = QueryUtility::LerApelido(hostname)) {
        nickname = *apelido;
        ui->label_nickname->setText(nickname);
    } else {
        ui->label_nickname->setText(QStringLiteral("Apelido não lido"));
    }

    // The fiscal device library, when SAT is switched on for this workstation;
    // the screens that accept and show orders emit and cancel through it. A
    // failed read of the switch is no "off": the sales wait until it reads
    // (without it every sale would go without its coupon).
    libsat = 0;
    auto lerSat = [this] {
        const std::optional<bool> ativo = QueryUtility::LerStatusSATLido(hostname);
        if (!ativo)
            return false;
        if (*ativo)
            carregarLibSat(ui ? this : nullptr);
        return true;
    };
    CopiasLoja::marcar(CopiasLoja::Sat, lerDuasVezes(lerSat));
    copias->setLeituraSat(lerSat);
    ui->label_sat->clear();
    PedidoOnline::setEmissorCupom([](Login *c, int pedido, Money total, const QString &prt, const QString &cpf) {
        return EmitirNotaFiscal::emitirDireto(c, pedido, total, prt, true, cpf, false);
    });
    ShowOrder::setCupomFiscal([](Login *c, int pedido, Money total, const QString &prt, const QString &cpf) {
        EmitirNotaFiscal::abrirCupom(c, pedido, total, prt, cpf);
    });
    // The workstation's pending coupons settle by themselves, for every role.
    iniciarLiquidacaoSat();

    // The accountant's monthly coupon package runs once the main dialog is
    // up, so that zipping and mailing never hold up the start.
    constexpr int kEnvioMensalMs = 3000;
    QTimer::singleShot(kEnvioMensalMs, this, [this] { EnvioMensalCupons::executar(&conn, liquidacao); });

    hoje = Clock::today().day();
    ui->label_versao->setText(kVersion);
    ui->label_versao_2->setText(kVersion);

    LerModos();

    startOnline();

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

    ui->pushButton_qtdeinsumos->hide();

    Utility::closeNotice(notice);

    // What a save at any workstation changed reaches this one's copies at
    // the settings watch's next look; what could not be read at the start
    // is read by the same looks, and the sales go on once it is.
    connect(copias, &CopiasLoja::atualizadas, this, [this, mostrarLoja, mostrarModoSpooler] {
        if (!ui)
            return;
        mostrarLoja();
        mostrarModoSpooler();
        ui->checkBox_auditoria->setChecked(auditoria);
        if (!logAuditoria.isEmpty())
            ui->pushButton_logAuditoria->setText(logAuditoria);
        if (!ui->lineEdit_msgTicket->isModified())
            ui->lineEdit_msgTicket->setText(msgTicket);
    });
    connect(copias, &CopiasLoja::liberadas, this, [this, mostrarLoja] {
        if (!ui)
            return;
        mostrarLoja();
        Utility::sysTrayIcon(mSystemTrayIcon, QStringLiteral("Configurações da loja"),
                             QStringLiteral("As configurações da loja foram lidas: as vendas estão liberadas."), 1);
        // A cashier's workstation starts on the sales screen: it does now.
        QTimer::singleShot(0, this, [this] {
            if (ui && user_tipo == Role::Caixa && !vendaAberta && isVisible())
                on_pushButton_venda_clicked();
        });
    });
    const QString bloqueio = CopiasLoja::bloqueioVenda();
    if (!bloqueio.isEmpty())
        Utility::critical(this, QStringLiteral("Configurações da loja"), bloqueio);

    Acesso();

    ui->tabWidget->setCurrentWidget(ui->tab_admin);
    if (user_tipo != Role::Admin)
        setWindowState(windowState() | Qt::WindowMinimized);

    startTasks();
}

Principal::~Principal()
{
    // Nothing of the dialog runs again once it closes: every tick first
    // (the SAT round's own start with it), then the broker links.
    spooler.stop();
    online.stop();
    sendMessage.stop();
    satTick.stop();
    delete liquidacao;
    liquidacao = nullptr;
    stopOnline();
    if (gSocket && gSocket->parent() == this)
        gSocket = nullptr;
    // The web shop learns that the shop closed while the form is still
    // there: its request waits in a local event loop (bounded by the
    // service's time-out), in which no tick of the dialog is left to run.
    if (MoxaroOnline)
        Utility::atualizaStatusApi(Moxaro_ID, 0);
    QueryUtility::gravaAuditoria(QStringLiteral("Fechando Principal"), false);
    delete ui;
    ui = nullptr;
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
