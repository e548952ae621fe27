// The main menu: a tabbed dialog alive from a successful login until the
// program ends. It owns the connection object every screen receives, loads
// the workstation's start-up settings, runs the schema upgrade and opens the
// screens from its role-gated buttons.
#pragma once

#include "platform/telegram/telegrammessage.h"
#include "shell/login.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>

class LiquidacaoSat;
class PrintSpooler;
class QMediaPlayer;
class BrokerReceiver;
class BrokerSender;
class QSqlQueryModel;
class QSystemTrayIcon;
class QKeyEvent;
class QWidget;

namespace Telegram {
class Bot;
}

namespace Ui {
class Principal;
}

class Principal : public QDialog
{
    Q_OBJECT

public:
    explicit Principal(QWidget *parent = nullptr);
    ~Principal() override;

    // Applies the role table to the menu (nothing is allowed while nobody
    // is logged in).
    void Acesso();
    // Whether the sales window closed asking for the main dialog again (the
    // login window then runs it once more); asking clears it.
    bool reabrirMenu();
    // Asks for a user when nobody is logged in and one is due.
    void NovoUsuario();
    void LerModos();
    int AtualizarBD();

    // Name of the dynamic property that Acesso() sets on every gated control:
    // whether the logged-in role may use it, whether or not its screen is in
    // this build yet.
    static const char *permittedProperty() { return "permitido"; }

    // ---- online channels and broker links (principal_online.cpp) ----
    // Reads the service settings and links this workstation, when it is the
    // one they name, to the service's broker.
    void startReceiver();
    // The local broker link of config tags 35 to 39 (print wake-ups).
    void startLocalBroker();
    // Fetches the shop's open web orders and stores the new ones in one
    // transaction; raises the order alarm when there were any.
    bool MX_Receiver();
    // Finds the shop's id at the service and reads today's opening shifts.
    void startAPI();
    int LerIDMoxaroApi(const QString &user, const QString &password);
    QJsonDocument LerMXDiarioApi(int idMoxaro, int diaSemana);
    void defineTurnoMXjson(const QJsonDocument &turnos);
    // Sends the open state by the shifts when it differs from the one the
    // service last accepted.
    void VerificaPeriodoAberturaMX(int idMoxaro, QSqlQueryModel *model);
    QJsonDocument testMX();
    // The low-stock report of config tags 31 and 32, sent through the
    // Telegram bot to the active admins and managers.
    void EnviarRelatorioEstoque();

    // Read by the tests.
    int pingsPending() const { return numPing; }
    const QTimer &sendMessageTimer() const { return sendMessage; }
    const QTimer &onlineTimer() const { return online; }
    const QTimer &spoolerTimer() const { return spooler; }
    const QTimer &satTimer() const { return satTick; }
    LiquidacaoSat *liquidacaoSat() const { return liquidacao; }
    bool remoteBrokerListening() const;
    bool localBrokerListening() const;

    // Opens the reduced sales cart screen. No key of the main form is bound
    // to it, so it is a plain method rather than a slot by name.
    void on_pushButton_confeccao_clicked();

protected:
    // Escape on the main dialog ends the program, so it asks first.
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void StatusAlarm();
    // Connects and starts the spooler tick on a cashier's workstation.
    void startTasks();
    // Starts the settling of this workstation's pending SAT calls: once
    // the main dialog is up, on its own tick, and when a late answer of the
    // device arrives (every role; a round does nothing while SAT is off).
    void iniciarLiquidacaoSat();
    // One spooler tick: keep-alive, the print pass the spooler mode calls
    // for, the alarm sound and the status labels.
    void spoolerTimeout();
    // One print pass over this workstation's jobs.
    void mgrPrinters();
    // The online tick: both online channels' heartbeat.
    void LerPedidoOnline();
    // The outgoing-message tick: publishes the oldest queued message.
    void txMessage();
    // A message to the shop's bot: "/cadastro" keeps the sender's chat id
    // for the user screen, which offers it to the account being edited.
    void TelegramReceiveMessage(Telegram::Message message);

private slots:
    void on_pushButton_cupons_clicked();
    void on_pushButton_moxaro_clicked();
    void on_pushButton_clicked();
    void on_pushButton_produto_clicked();
    void on_pushButton_precoitem_clicked();
    void on_pushButton_cadastrarmenu_clicked();
    void on_pushButton_montarcardapio_clicked();
    void on_pushButton_submenu_clicked();
    void on_pushButton_percvenda_clicked();
    void on_pushButton_qtdeinsumos_clicked();
    void on_pushButton_venda_clicked();
    void on_pushButton_trocarusuario_clicked();
    void on_pushButton_apelidos_clicked();
    void on_pushButton_configloja_clicked();
    void on_pushButton_defMesas_clicked();
    void on_pushButton_impressoras_clicked();
    void on_pushButton_configprt_clicked();
    void on_checkBox_auditoria_clicked();
    void on_pushButton_logAuditoria_clicked();
    void on_pushButton_msgTicket_clicked();
    void on_pushButton_teste_clicked();
    void on_pushButton_ifood_clicked();
    void on_pushButton_ifoodplay_clicked();
    void on_pushButton_ifoodstop_clicked();
    void on_pushButton_modopag_clicked();
    void on_pushButton_configsat_clicked();
    void on_pushButton_cozinha_clicked();
    void on_pushButton_aberturacaixa_clicked();
    void on_pushButton_entrega_clicked();
    void on_pushButton_novasruas_clicked();
    void on_pushButton_condominio_clicked();
    void on_pushButton_definirestoque_clicked();
    void on_pushButton_mostrarcontrolados_clicked();
    void on_pushButton_entrada_clicked();
    void on_pushButton_consumiveis_clicked();
    void on_pushButton_relacionaritens_clicked();
    void on_pushButton_promocao_clicked();
    void on_pushButton_ligar_clicked();
    void on_pushButton_analisevendas_clicked();
    void on_pushButton_relatorios_clicked();
    void on_pushButton_bandeiras_clicked();
    void on_pushButton_vales_clicked();
    void on_pushButton_contasapagar_clicked();
    void on_pushButton_cadastroendereco_2_clicked();
    void on_pushButton_importaclientes_clicked();
    void on_pushButton_cadastrocontacliente_clicked();

private:
    // Whether the role table lets the logged-in user use the control (of
    // the shop's settings); a refusal is told under titulo.
    bool papelPermite(const char *control, const QString &titulo);
    // Whether the logged-in user may change the shop-wide setting behind a
    // panel control: the role table must let the role use it, and a cashier
    // or an operator needs a manager's password besides. A refusal is told
    // under titulo.
    bool configLojaPermitida(const char *control, const QString &titulo);
    void showUser();
    // The login prompt: the user fields are emptied and the menu follows
    // whoever logs in.
    void pedirLogin();
    // Builds the broker links and starts the outgoing-message timer (the
    // online timer is started with the spooler by startTasks()).
    void startOnline();
    // Detaches the broker links from the dialog (it is closing).
    void stopOnline();
    void SetAmqpTx();
    void messageReceived(const QString &text);
    void localMessageReceived(const QString &text);
    void reportDelivery();

    Ui::Principal *ui;
    Login conn;
    // The shop's Telegram bot, built once the token is known; null means none.
    Telegram::Bot *bot = nullptr;
    // The spooler, online and outgoing-message ticks; their work is connected
    // by the print pass, the online polling and the broker links.
    QTimer spooler;
    QTimer online;
    QTimer sendMessage;
    // The tick of the pending SAT calls.
    QTimer satTick;
    LiquidacaoSat *liquidacao = nullptr;
    int hoje = 0;
    // The print pass, with its ports and printer error count.
    PrintSpooler *printSpooler = nullptr;
    QMediaPlayer *player = nullptr;
    QDateTime lastPass;
    QString str, ultimodia, temp;
    QDateTime hora, prtTimer, turnoInicio, turnoFinal, initTimer, novoPedido;
    QString mensagemTx;
    Telegram::Bot *telegrambot = nullptr;
    QSystemTrayIcon *mSystemTrayIcon = nullptr;
    QString mx_user, mx_pass;
    int MxStatus = 0;
    int MxStatus_old = -1;
    int minuto = 0;
    int minutoold = 0;
    bool internetError = false;
    int mx_numerrors = 0, numPing = 0, numPingOld = 0;
    // The online-ordering service's own database, as the dialog builds it:
    // never opened (the service is reached through its web API and the
    // brokers), so nothing here runs a statement on it.
    QSqlDatabase MoxaroDB;
    // Broker links: the remote receiver, the remote sender of the outgoing
    // queue and the local receiver.
    BrokerReceiver *m_client = nullptr;
    BrokerSender *tx_client = nullptr;
    BrokerReceiver *m_localClient = nullptr;
    QSqlQueryModel *statusPedido = nullptr;
    // The web shop's order data: created with the other models, filled by
    // nothing (the orders are read straight into their own rows).
    QSqlQueryModel *MxData = nullptr;
    QSqlQueryModel *moxaro_diario = nullptr;
    QSqlQueryModel *modal_agenda = nullptr;
    QJsonDocument mxDiario;
    // Every opening shift that can still count: today's, and yesterday's that
    // run past midnight. The date they were read for; invalid until read.
    QList<QPair<QDateTime, QDateTime>> turnos;
    QDate turnosDia;
    bool onlineBusy = false;
    // The sales screen runs modally; a tick or a key press while it is open
    // does not open a second one.
    bool vendaAberta = false;
    bool menuPedido = false;
};
