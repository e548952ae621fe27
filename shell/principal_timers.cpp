// The main dialog's ticks: the start of the workstation's tasks, the
// spooler tick (keep-alive, print passes, the order alarm, the first-tick
// duties) and the print pass.
#include "shell/principal.h"
#include "ui_principal.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/shopconnectionwatch.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/satchamada.h"
#include "platform/amqp/amqpclient.h"
#include "platform/telegram/telegrambot.h"
#include "shell/printspooler.h"

#include <QDebug>
#include <QDir>
#include <QMediaPlayer>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace {
constexpr int kSpoolerTickMs = 2000;
// The first tick comes this soon after the main dialog is shown.
constexpr int kFirstTickMs = 50;
constexpr int kOnlineFirstMs = 5000;
constexpr int kKeepAliveSecs = 300;
// In event mode a workstation's own jobs wake its pass at once; jobs queued on
// other workstations are picked up by this fallback pass.
constexpr int kEventFallbackSecs = 60;
} // namespace

void Principal::startTasks()
{
    // Read again at every login and user switch: the printers of this
    // workstation may have been registered since the program started.
    hasPrinter = QueryUtility::computerHasPrinter(hostname);
    // The wake-up client of spooler mode 3, whoever is logged in: a waiter's
    // round or a manager's voucher wakes the print server as a cashier's
    // sale does. The print server's answer clears the error display.
    if (modoSpooler == 3 && !gSocket) {
        gSocket = new QTcpSocket(this);
        connect(gSocket, &QTcpSocket::readyRead, this, [] {
            errorClient = false;
            gSocket->close();
        });
    }
    // The spooler tick runs on a workstation that prints, for whoever is
    // logged in, and on a cashier's in any case.
    if (user_tipo == Role::Caixa || hasPrinter) {
        connect(&spooler, &QTimer::timeout, this, &Principal::spoolerTimeout, Qt::UniqueConnection);
        if (!spooler.isActive()) {
            // The first tick opens the sales screen: run it just after the
            // main dialog is up rather than a whole period after the login.
            // The timer fires in the dialog's own event loop, so after
            // exec() has shown it; the short delay lets what watches for the
            // main dialog (the test drivers poll the active modal widget)
            // see it before the sales screen covers it. The tick sets its
            // own period again; one timer, which the close stops.
            spooler.start(kFirstTickMs);
        }
    }
    if (user_tipo == Role::Caixa) {
        connect(&online, &QTimer::timeout, this, &Principal::LerPedidoOnline, Qt::UniqueConnection);
        if (!online.isActive())
            online.start(kOnlineFirstMs);
    }
}

void Principal::spoolerTimeout()
{
    // Closing: the form is gone or going.
    if (!ui)
        return;
    // A lost connection is the connection watch's business (for every role,
    // without holding this screen on a server that does not answer). While
    // its sign shows, the tick reads and writes nothing: each statement would
    // only fail, or wait for the server behind the one before; what is due
    // runs on the first tick after the link is back.
    const QDateTime now = Clock::now();
    const bool database = ShopConnectionWatch::reachable();
    if (database && now >= keepAlive) {
        keepAlive = now.addSecs(kKeepAliveSecs);
        QueryUtility::gravaAuditoria(QStringLiteral("keepAlive"), true);
    }

    // A tick that comes while a pass waits in a print dialog runs no pass
    // and leaves the wake-up state as it is.
    if (database && !printSpooler->isRunning()) {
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
    // The workstation's printers print whoever is logged in here.
    if (!hasPrinter || !ui)
        return;
    lastPass = Clock::now();
    showUser();
    printSpooler->run();
}

void Principal::iniciarLiquidacaoSat()
{
    // The first round soon after the start asks about every pending call, so
    // that a coupon the device made while the program was closed is recorded
    // before the first sale; the tick's rounds, about those that are due.
    constexpr int kPrimeiraRodadaMs = 1500;
    if (liquidacao)
        return;
    liquidacao = new LiquidacaoSat(&conn, true, this);
    QPointer<LiquidacaoSat> alvo = liquidacao;
    connect(&satTick, &QTimer::timeout, liquidacao, [alvo] { alvo->rodada(); });
    satTick.start(LiquidacaoSat::intervaloMs());
    QTimer::singleShot(kPrimeiraRodadaMs, liquidacao, [alvo] { alvo->rodada(true); });
    SatChamada::aoChegarResposta([alvo] {
        if (alvo)
            alvo->rodada();
    });
}
