// The main dialog's online duties: the links to the service's broker and to
// the local broker, the outgoing message queue, the online tick and the
// shop's presence at the online-ordering service (id, opening shifts, open
// state).
#include "ui_principal.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/shopconnectionwatch.h"
#include "app/simplecrypt.h"
#include "common/formatters.h"
#include "online/distancia.h"
#include "online/ifoodclient.h"
#include "online/ifoodpolling.h"
#include "online/ifoodrequests.h"
#include "online/neworders.h"
#include "online/serviceapi.h"
#include "online/statusfeedback.h"
#include "online/stockbatch.h"
#include "platform/amqp/brokermessage.h"
#include "platform/telegram/telegrambot.h"
#include "shell/brokerreceiver.h"
#include "shell/brokersender.h"
#include "shell/principal.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSqlQueryModel>
#include <QSystemTrayIcon>

namespace {
constexpr int kOnlineMs = 30000;
constexpr int kSendIdleMs = 60000;
constexpr int kSendMs = 5000;
constexpr int kNewOrderCheckSecs = 300;
// Status bits of the queue of online orders waiting for the operator.
constexpr int kOnlineQueueMask = 32384;

bool replyStatus(const QJsonDocument &doc)
{
    const QJsonValue v = doc.object().value(QStringLiteral("status"));
    return v.isBool() && v.toBool();
}

QString configText(int tag)
{
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor;
}
} // namespace

void Principal::startOnline()
{
    ui->label_msgRemoteBroker->setTextFormat(Qt::PlainText);
    ui->label_msgLocalBroker->setTextFormat(Qt::PlainText);
    statusPedido = new QSqlQueryModel(this);
    MxData = new QSqlQueryModel(this);
    moxaro_diario = new QSqlQueryModel(this);
    modal_agenda = new QSqlQueryModel(this);
    m_client = new BrokerReceiver(this);
    connect(m_client, &BrokerReceiver::textReceived, this, &Principal::messageReceived);
    startLocalBroker();

    connect(&sendMessage, &QTimer::timeout, this, &Principal::txMessage, Qt::UniqueConnection);
    sendMessage.start(kSendIdleMs);
}

void Principal::stopOnline()
{
    for (QObject *link : {static_cast<QObject *>(m_client), static_cast<QObject *>(m_localClient)})
        if (link)
            disconnect(link, nullptr, this, nullptr);
}

// ---- broker links --------------------------------------------------------

bool Principal::remoteBrokerListening() const
{
    return m_client && m_client->isListening();
}

bool Principal::localBrokerListening() const
{
    return m_localClient && m_localClient->isListening();
}

void Principal::startReceiver()
{
    QSqlQueryModel settings;
    // Called again by the tick while the link is down: a log line, no box;
    // the next call reads it again.
    if (!QueryUtility::LerMoxaro(&settings)) {
        qWarning() << "startReceiver: a configuração da loja online não foi lida";
        return;
    }
    if (settings.rowCount() == 0)
        return;
    auto field = [&](int column) { return settings.index(0, column).data(); };
    moxaroHost = field(5).toString();
    if (moxaroHost != hostname) {
        MoxaroOnline = false;
        return;
    }
    mx_user = field(1).toString();
    mx_pass = SimpleCrypt::revealStored(field(2).toString()); // stored scrambled
    MoxaroAtivo = field(4).toInt() != 0;

    const QStringList bundle = SimpleCrypt::installation().decryptToString(field(3).toString()).split(QLatin1Char(':'));
    if (bundle.size() != 10) {
        MoxaroOnline = false;
        Utility::critical(this, QStringLiteral("Erro Moxaro"), QStringLiteral("Erro na configuração de Moxaro"));
        return;
    }
    database_servername = bundle.at(0);
    database_name = bundle.at(1);
    database_username = bundle.at(2);
    database_password = bundle.at(3);
    database_port = bundle.at(4);
    userbroker = bundle.at(5);
    passbroker = bundle.at(6);
    portbroker = bundle.at(7);
    virtualhost = bundle.at(8);
    apikey = bundle.at(9);

    if (database_servername.isEmpty())
        return; // no broker to link to
    m_client->start(database_servername, quint16(portbroker.toUInt()), virtualhost, userbroker, passbroker);
}

void Principal::messageReceived(const QString &text)
{
    ui->label_msgRemoteBroker->setText(text);
    const BrokerMessage::Parsed m = BrokerMessage::parse(text);
    if (BrokerMessage::isPingFor(m, Moxaro_ID)) {
        if (numPing > 0)
            --numPing;
        ui->label_msgRemoteBroker->setText(Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm")));
    } else if (BrokerMessage::isPedidoNovoFor(m, Moxaro_ID)) {
        MX_NewOrder = true;
        novoPedido = Clock::now().addSecs(kNewOrderCheckSecs);
    }
}

void Principal::startLocalBroker()
{
    brokerserver = configText(ConfigTag::BrokerHost);
    if (brokerserver.isEmpty())
        return;
    brokerport = configText(ConfigTag::BrokerPort);
    brokervirtualhost = configText(ConfigTag::BrokerVirtualHost);
    brokeruser = configText(ConfigTag::BrokerUser);
    brokerpass = SimpleCrypt::revealStored(configText(ConfigTag::BrokerPass));
    m_localClient = new BrokerReceiver(this);
    amqp_localclient = m_localClient->client();
    connect(m_localClient, &BrokerReceiver::textReceived, this, &Principal::localMessageReceived);
    m_localClient->start(brokerserver, quint16(brokerport.toUInt()), brokervirtualhost, brokeruser, brokerpass);
}

void Principal::localMessageReceived(const QString &text)
{
    ui->label_msgLocalBroker->setText(text);
    if (BrokerMessage::isPrintFor(BrokerMessage::parse(text), hostname))
        printRelatorio = Clock::now();
}

// ---- outgoing queue --------------------------------------------------------

void Principal::SetAmqpTx()
{
    if (tx_client)
        return;
    // One connection for the whole run: a status leaves the shop database
    // only once the broker handed it to a queue, so nothing is lost while the
    // broker or the web shop is away, nor when the program closes.
    tx_client = new BrokerSender(this);
    tx_client->configure(database_servername, quint16(portbroker.toUInt()), virtualhost, userbroker, passbroker);
}

void Principal::txMessage()
{
    if (Moxaro_ID == 0)
        return;
    // No broker host in the service settings: the statuses wait for one.
    if (!database_servername.isEmpty()) {
        SetAmqpTx();
        tx_client->pump();
    }
    sendMessage.start(kSendMs);
}

bool Principal::MX_Receiver()
{
    QJsonDocument orders = Utility::lerAPIMX_NewOrderV3(Moxaro_ID);
    qDebug() << "api init pedido" << orders.array().size();
    if (orders.array().isEmpty())
        return true;
    QueryUtility::gravaAuditoria(QStringLiteral("MX_Receiver"), false);
    // Each order goes in (or is refused) in a transaction of its own, so one
    // bad order keeps none of the others out.
    int naLoja = 0;
    if (!Utility::inserirMoxaroOrderApiV2(&conn, Moxaro_ID, &orders, &naLoja))
        qDebug() << "MX_Receiver: nenhum pedido novo gravado";
    // The alarm is for orders waiting in the list; a refused one is told by
    // its error mark and in the list's refused orders.
    if (naLoja > 0)
        ifood_alarme = true;
    return true;
}

// ---- the online-ordering service ---------------------------------------------

void Principal::startAPI()
{
    if (mx_user.isEmpty() || mx_pass.isEmpty()) {
        localOnly = true;
        return;
    }
    Moxaro_ID = LerIDMoxaroApi(mx_user, mx_pass);
    mxDiario = LerMXDiarioApi(Moxaro_ID, Clock::today().dayOfWeek());
    defineTurnoMXjson(mxDiario);
    if (Moxaro_ID != 0)
        MoxaroOnline = true;
}

int Principal::LerIDMoxaroApi(const QString &user, const QString &password)
{
    if (user.isEmpty())
        return 0;
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    const QJsonDocument reply = Utility::lerAPIMerchantID(user, digest);
    return reply.object().value(QStringLiteral("id_pizzaria")).toVariant().toInt();
}

QJsonDocument Principal::LerMXDiarioApi(int idMoxaro, int diaSemana)
{
    if (idMoxaro == 0)
        return QJsonDocument();
    return Utility::apiNetworkGet(QStringLiteral("/api/merchants/getdiario/%1/%2").arg(idMoxaro).arg(diaSemana));
}

void Principal::defineTurnoMXjson(const QJsonDocument &reply)
{
    hora = Clock::now();
    const QString day = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    const QString format = QStringLiteral("dd/MM/yyyy hh:mm");
    turnoInicio = QDateTime::fromString(day + QStringLiteral(" 00:00"), format);
    turnoFinal = QDateTime::fromString(day + QStringLiteral(" 23:59"), format);

    // Yesterday's shift that runs past midnight still counts until it ends.
    QList<QPair<QDateTime, QDateTime>> kept;
    for (const auto &turno : qAsConst(turnos))
        if (turno.second > hora && turno.first.date() < Clock::today())
            kept << turno;
    turnos = kept;

    const QJsonArray list = reply.array();
    for (const QJsonValue &v : list) {
        const QJsonObject obj = v.toObject();
        QDateTime inicio = QDateTime::fromString(day + QLatin1Char(' ') + obj.value(QStringLiteral("hora_inicio")).toString(), format);
        QDateTime final = QDateTime::fromString(day + QLatin1Char(' ') + obj.value(QStringLiteral("hora_final")).toString(), format);
        if (!inicio.isValid() || !final.isValid())
            continue;
        if (final < inicio)
            final = final.addDays(1);
        turnoInicio = inicio;
        turnoFinal = final;
        turnos << qMakePair(inicio, final);
    }
    if (list.isEmpty())
        turnoFinal = turnoInicio;
    // A reply that is no list is a failed read: it is read again at the next
    // check instead of keeping the shop closed for the rest of the day.
    turnosDia = reply.isArray() ? Clock::today() : QDate();
}

void Principal::VerificaPeriodoAberturaMX(int idMoxaro, QSqlQueryModel *)
{
    qDebug() << "VerificaPeriodoAberturaMX" << hora.toString(QStringLiteral("h:m"))
             << turnoInicio.toString(QStringLiteral("h:m")) << turnoFinal.toString(QStringLiteral("h:m"));
    if (turnosDia != Clock::today()) {
        mxDiario = LerMXDiarioApi(idMoxaro, Clock::today().dayOfWeek());
        defineTurnoMXjson(mxDiario);
    }
    hora = Clock::now();
    MxStatus = 0;
    for (const auto &turno : qAsConst(turnos)) {
        if (turno.first <= hora && hora < turno.second) {
            MxStatus = 1;
            break;
        }
    }
    // Only a state the service accepted counts as sent; otherwise the next
    // check sends it again.
    if (MxStatus != MxStatus_old && Utility::atualizaStatusApi(idMoxaro, MxStatus))
        MxStatus_old = MxStatus;
}

QJsonDocument Principal::testMX()
{
    return Utility::apiNetworkGet(QStringLiteral("/api/orders/teste/"));
}

// ---- the online tick ---------------------------------------------------------

void Principal::reportDelivery()
{
    int id = 0;
    {
        QMutexLocker lock(&sharedStateMutex);
        if (listaEntrega.isEmpty())
            return;
        id = listaEntrega.takeFirst();
    }
    if (!QueryUtility::LerPedidobyNum(id, statusPedido))
        qWarning() << "principal_online: LerPedidobyNum falhou";
    if (statusPedido->rowCount() == 0) {
        qDebug() << "entrega: pedido inexistente" << id;
        return;
    }
    auto field = [&](int column) { return statusPedido->index(0, column).data().toString(); };
    const QString entrada = field(2);
    const QString correlationid = field(20);
    const QString obsfinal = field(21);
    if (entrada == QLatin1String("IFOOD")) {
        // No one waits at this tick: a refusal goes to the audit log.
        if (!Utility::atualStatusIfood(correlationid, obsfinal)) {
            qWarning() << "entrega: iFood não recebeu o status do pedido" << id;
            QueryUtility::gravaAuditoria(QStringLiteral("iFood: status de saída não enviado, pedido %1").arg(id), false);
        }
        return;
    }
    // Only the service's own orders are reported to it.
    if (entrada != QLatin1String("MOXARO") || correlationid.toInt() == 0)
        return;
    const QString nota = Utility::getfromList(13, obsfinal.split(QLatin1Char(':')));
    Utility::orderStatusApi(correlationid.toInt(), 3, nota);
    if (Moxaro_ID != 0 && !QueryUtility::GravarMensagemBroker(BrokerMessage::status(Moxaro_ID, correlationid, 3))) {
        qWarning() << "entrega: status do pedido não guardado para o site" << id;
        QueryUtility::gravaAuditoria(QStringLiteral("Site: status de saída não guardado, pedido %1").arg(id), false);
    }
}

void Principal::LerPedidoOnline()
{
    online.start(kOnlineMs);
    // A tick that comes while an earlier one waits for a reply only restarts
    // the timer.
    if (onlineBusy)
        return;
    if (user_tipo != Role::Caixa)
        return;
    // Every step of the tick reads or writes the shop's database: while it
    // cannot be reached the tick waits for the next one.
    if (!ShopConnectionWatch::reachable())
        return;
    onlineBusy = true;
    const QDateTime now = Clock::now();

    if (ifood_ativo && ifood_disponivel == QLatin1String("AVAILABLE") && ifood_hostname == hostname) {
        iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret,
                                        ifood_username, ifood_password, ifood_hostname);
        Utility::poolingOnline(&conn, iFood_token);
    }

    if (initTimer.secsTo(now) >= 10 && Moxaro_ID == 0)
        startAPI();

    reportDelivery();

    if (Moxaro_Status != 0 && Moxaro_ID != 0) {
        bool done = true;
        if (Moxaro_Status == 1) {
            done = Utility::atualizaStatusApi(Moxaro_ID, 0);
            if (done)
                MxStatus = MxStatus_old = 0;
        } else if (Moxaro_Status == 2) {
            done = Utility::atualizaStatusApi(Moxaro_ID, 1);
        }
        // A request the service did not take is sent again on the next tick.
        if (done)
            Moxaro_Status = 0;
    }

    if (initTimer.secsTo(Clock::now()) >= 30 && Moxaro_ID != 0) {
        if (internetError && replyStatus(testMX())) {
            internetError = false;
            numPing = numPingOld = 0;
            MX_NewOrder = true;
        }
        if (!m_client->isConnected() || numPing >= 2) {
            ++mx_numerrors;
            internetError = true;
            m_client->disconnect();
            delete m_client;
            m_client = new BrokerReceiver(this);
            connect(m_client, &BrokerReceiver::textReceived, this, &Principal::messageReceived);
            startReceiver();
            initTimer = Clock::now();
        }
    }

    // The once-a-minute jobs follow the clock here as well, so that they run
    // whether or not this workstation's spooler tick runs.
    minuto = Clock::now().time().minute();
    if (tipoloja == 0) {
        const bool newMinute = minuto != minutoold;
        if (Moxaro_ID != 0 && MoxaroOnline && newMinute) {
            if (Utility::execEvent(&novoPedido)) {
                novoPedido = Clock::now().addSecs(kNewOrderCheckSecs);
                if (Utility::checkNewOrder(Moxaro_ID))
                    MX_NewOrder = true;
            }
            if (internetError && mSystemTrayIcon)
                mSystemTrayIcon->showMessage(
                    QStringLiteral("Mensagem"),
                    QStringLiteral("Moxaro: Erro de internet para recepção de pedidos\nFavor verificar Telegram para novos pedidos"),
                    QSystemTrayIcon::Information, 10000);
            VerificaPeriodoAberturaMX(Moxaro_ID, moxaro_diario);
        }
        if (Moxaro_ID != 0 && MoxaroOnline && (MX_NewOrder || verificaMX)) {
            verificaMX = false;
            // Cleared before the fetch: an announcement that comes while it
            // waits for the service is fetched on the next tick.
            MX_NewOrder = false;
            if (!MX_Receiver())
                MX_NewOrder = true;
        }
        if (newMinute) {
            if (Moxaro_ID != 0) {
                if (!database_servername.isEmpty()) {
                    SetAmqpTx();
                    tx_client->queuePing(BrokerMessage::ping(Moxaro_ID));
                }
                ++numPing;
            }
            if (hostname == ifood_hostname && ifood_ativo) {
                modal_agenda->clear();
                const qint64 to = Clock::epoch();
                // Read again at the next minute: a log line, no box.
                if (!QueryUtility::LerPedidos(kOnlineQueueMask, QString(), QString(), QString(), QString(), 65535,
                                              to - 86400, to, modal_agenda, false))
                    qWarning() << "Principal: fila de pedidos online não lida";
                else if (modal_agenda->rowCount() > 0)
                    ifood_alarme = true;
            }
            if (hostEstoque == hostname)
                Utility::atualizaItens(&conn);
        }
        minutoold = minuto;
    }
    onlineBusy = false;
}

// ---- the low-stock report ------------------------------------------------------

void Principal::EnviarRelatorioEstoque()
{
    if (configText(ConfigTag::RelEstoqueDiario).toInt() == 0)
        return;
    const int tipo = configText(ConfigTag::RelEstoqueTipo).toInt();
    if (tipo == 0)
        return;
    QSqlQueryModel users;
    if (!QueryUtility::LerUsersByStatus(Role::Admin | Role::Gerente, 1, &users))
        qWarning() << "principal_online: LerUsersByStatus falhou";
    QSqlQueryModel baixos;
    if (!QueryUtility::LerEstoqueAbaixoProgramado(tipo, &baixos))
        qWarning() << "principal_online: LerEstoqueAbaixoProgramado falhou";
    const int linhas = baixos.rowCount();
    if (!telegrambot || linhas == 0)
        return;
    // Telegram limits the length of a message: the list goes out in parts of
    // 30 lines, the header with the first.
    constexpr int kLinhasPorParte = 30;
    for (int u = 0; u < users.rowCount(); ++u) {
        const QString chat = users.index(u, 4).data().toString().trimmed();
        if (chat.isEmpty())
            continue;
        QString texto = QStringLiteral("Itens com quantidade abaixo do programado\n");
        texto += QStringLiteral("Data: %1\n").arg(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
        texto += QStringLiteral("Item|quant|limite\n");
        for (int r = 0; r < linhas; ++r) {
            auto campo = [&](int column) { return baixos.index(r, column).data().toString(); };
            texto += QStringLiteral("%1-%2 %3 %4\n").arg(r + 1).arg(campo(0), campo(1), campo(2));
            if ((r + 1) % kLinhasPorParte == 0 || r + 1 == linhas) {
                telegrambot->sendMessage(chat, texto);
                texto.clear();
            }
        }
    }
}
