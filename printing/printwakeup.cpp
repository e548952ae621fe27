#include "printing/printwakeup.h"

#include "app/globals.h"
#include "app/installsettings.h"
#include "printing/lantoken.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {
// The print server answers after the quiet time that ends a LAN message,
// from a thread of its own: a few seconds cover a loaded workstation.
constexpr int kAnswerMs = 5000;
constexpr int kRetryMs = 5000;

int setting(const char *key, int fallback)
{
    const int value = InstallSettings::value(QLatin1String(key), fallback).toInt();
    return value > 0 ? value : fallback;
}
} // namespace

struct PrintWakeUp::Server {
    QString ip;
    int port = 0;
    QString name;
    // The exchange under way, null between exchanges.
    QPointer<QTcpSocket> socket;
    QTimer deadline;
    QTimer retry;
    QByteArray answer;
    // Another wake-up came while one was under way: the pass it asks for may
    // already be running on the server, so it is sent once this one ends.
    bool again = false;
    // The last exchange went unanswered; the server is being asked again.
    bool failing = false;

    ~Server()
    {
        if (socket) {
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        }
    }
};

PrintWakeUp *PrintWakeUp::instance()
{
    static QMutex mutex;
    static QPointer<PrintWakeUp> one;
    QMutexLocker lock(&mutex);
    if (!one) {
        QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) {
            one = new PrintWakeUp(app);
        } else {
            // Made from another thread: it still works on the application's.
            one = new PrintWakeUp(nullptr);
            if (app)
                one->moveToThread(app->thread());
        }
    }
    return one;
}

PrintWakeUp::PrintWakeUp(QObject *parent)
    : QObject(parent)
{
}

PrintWakeUp::~PrintWakeUp()
{
    qDeleteAll(m_servers);
}

int PrintWakeUp::answerMs()
{
    return setting("lanserver/wakeUpAnswerMs", kAnswerMs);
}

int PrintWakeUp::retryMs()
{
    return setting("lanserver/wakeUpRetryMs", kRetryMs);
}

void PrintWakeUp::wake(const QString &ip, int port)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, ip, port] { wake(ip, port); }, Qt::QueuedConnection);
        return;
    }
    const QString name = QStringLiteral("%1:%2").arg(ip).arg(port);
    Server *server = m_servers.value(name);
    if (!server) {
        server = new Server;
        server->ip = ip;
        server->port = port;
        server->name = name;
        server->deadline.setSingleShot(true);
        server->retry.setSingleShot(true);
        connect(&server->deadline, &QTimer::timeout, this, [this, server] {
            finish(server, false, QStringLiteral("sem resposta em %1 s").arg(answerMs() / 1000.0, 0, 'g', 3));
        });
        connect(&server->retry, &QTimer::timeout, this, [this, server] {
            if (!server->socket)
                send(server);
        });
        m_servers.insert(name, server);
    }
    // Up until the server answers, as the sales screen shows it.
    errorClient = true;
    if (server->socket) {
        server->again = true;
        return;
    }
    server->retry.stop();
    send(server);
}

void PrintWakeUp::send(Server *server)
{
    server->again = false;
    server->answer.clear();
    auto *socket = new QTcpSocket(this);
    server->socket = socket;
    connect(socket, &QTcpSocket::connected, this, [socket, port = quint16(server->port)] {
        // A print server on this machine takes the program's own wake-up by
        // this run's secret (any program here reaches it from this machine);
        // the other workstations know ours by its address, and never see it.
        QString sender = hostname;
        if (LanToken::isThisMachine(socket->peerAddress())) {
            const QByteArray secret = LanToken::forPort(port);
            if (!secret.isEmpty())
                sender += QLatin1Char(LanToken::kSeparator) + QString::fromLatin1(secret);
        }
        socket->write(QStringLiteral("%1:%2").arg(sender, QStringLiteral("print")).toUtf8());
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, server, socket] {
        if (server->socket != socket)
            return;
        server->answer += socket->readAll();
        // The answer is the message with ":ok" after it, or ":recusado"
        // when the server does not take wake-ups from this workstation.
        if (server->answer.endsWith(":ok"))
            finish(server, true, QString());
        else if (server->answer.endsWith(":recusado"))
            finish(server, false, QStringLiteral("o servidor recusou o aviso desta estação"));
        else if (server->answer.size() > 4096)
            finish(server, false, QStringLiteral("resposta que não é do servidor de impressão"));
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, server, socket] {
        if (server->socket != socket)
            return;
        finish(server, false, socket->errorString());
    });
    server->deadline.start(answerMs());
    socket->connectToHost(server->ip, quint16(server->port));
}

void PrintWakeUp::finish(Server *server, bool ok, const QString &reason)
{
    server->deadline.stop();
    if (QTcpSocket *socket = server->socket) {
        server->socket = nullptr;
        // Called from the socket's own signals: it goes once they return.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (ok) {
        if (server->failing)
            qInfo().noquote() << QStringLiteral("Servidor de impressão %1 voltou a responder").arg(server->name);
        server->failing = false;
        if (server->again) {
            const QString name = server->name;
            QTimer::singleShot(0, this, [this, name] {
                Server *later = m_servers.value(name);
                if (later && !later->socket)
                    send(later);
            });
        }
        emit answered(server->name);
    } else {
        const bool first = !server->failing;
        server->failing = true;
        server->again = false;
        server->retry.start(retryMs());
        if (first) {
            qWarning().noquote() << QStringLiteral("Servidor de impressão %1 não respondeu ao aviso de impressão: %2")
                                        .arg(server->name, reason);
            emit failed(server->name, reason);
        }
    }
    refreshSign();
    emit tryEnded(server->name, ok);
}

bool PrintWakeUp::unanswered() const
{
    for (const Server *server : m_servers)
        if (server->socket || server->failing)
            return true;
    return false;
}

void PrintWakeUp::forget()
{
    qDeleteAll(m_servers);
    m_servers.clear();
}

void PrintWakeUp::reportNoServer(const QString &printer)
{
    const QString reason = QStringLiteral("nenhum servidor de impressão cadastrado para a estação da impressora");
    qWarning().noquote() << QStringLiteral("Aviso de impressão não enviado para %1: %2").arg(printer, reason);
    emit failed(printer, reason);
}

void PrintWakeUp::reportServerUnread(const QString &printer)
{
    const QString reason = QStringLiteral("o servidor de impressão da estação da impressora não pôde ser lido");
    qWarning().noquote() << QStringLiteral("Aviso de impressão não enviado para %1: %2").arg(printer, reason);
    emit failed(printer, reason);
}

void PrintWakeUp::refreshSign()
{
    errorClient = unanswered();
}
