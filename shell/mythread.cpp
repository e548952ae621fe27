#include "shell/mythread.h"

#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "printing/lantoken.h"
#include "shell/myserver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <chrono>

namespace {
std::atomic<int> g_connections {0};

QString refusal(const QStringList &fields, const QString &why)
{
    // The sender's name as it came (its secret included, which only that
    // peer sent); the reason goes to the log, never the message itself.
    const QString sender = fields.at(0).section(QLatin1Char(LanToken::kSeparator), 0, 0).left(40);
    qWarning().noquote() << QStringLiteral("Servidor de impressão: \"%1\" de %2 recusado: %3")
                                .arg(fields.at(1).left(20), sender, why);
    return fields.at(0) + QLatin1Char(':') + fields.at(1) + QStringLiteral(":recusado");
}

bool blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// An order id as a sender writes it: decimal digits, perhaps with blanks
// around them (a sender that ends its message with a line break). Anything
// else (a NUL, a sign, a letter, nothing at all) is no id.
bool orderId(const QString &field, int *id)
{
    int from = 0;
    int to = field.size();
    while (from < to && blank(field.at(from)))
        ++from;
    while (to > from && blank(field.at(to - 1)))
        --to;
    if (from == to)
        return false;
    for (int i = from; i < to; ++i)
        if (field.at(i) < QLatin1Char('0') || field.at(i) > QLatin1Char('9'))
            return false;
    bool ok = false;
    *id = field.mid(from, to - from).toInt(&ok);
    return ok && *id > 0;
}

// A program of this machine with the secret found this workstation not
// among the print servers: the shop may have just listed it, so the list is
// read again on the screen's thread (not more than once every few seconds).
void askForRefresh()
{
    static std::atomic<qint64> last {0};
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    qint64 before = last.load();
    if (now - before < 5000 || !last.compare_exchange_strong(before, now))
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { MyServer::refreshAllowedPeers(); }, Qt::QueuedConnection);
}
} // namespace

MyThread::MyThread(qintptr ID, QObject *parent)
    : MyThread(ID, Peer(), parent)
{
}

MyThread::MyThread(qintptr ID, const Peer &who, QObject *parent)
    : QThread(parent)
    , socketDescriptor(ID)
    , peer(who)
{
}

void MyThread::run()
{
    // No parent: the socket and the timers belong to this thread.
    socket = new QTcpSocket();
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        emit error(socket->error());
        delete socket;
        socket = nullptr;
        return;
    }
    // What is buffered for a message stays small: past the limit the socket
    // stops reading, and the next read tells that the message is too long.
    socket->setReadBufferSize(kMaxMessage + 1);
    idle = new QTimer();
    idle->setSingleShot(true);
    const int idleMs = InstallSettings::value(QStringLiteral("lanserver/idleTimeoutMs"), kIdleTimeoutMs).toInt();
    idle->setInterval(idleMs > 0 ? idleMs : kIdleTimeoutMs);
    connect(idle, &QTimer::timeout, this, [this] { drop("sem atividade"); }, Qt::DirectConnection);
    quiet = new QTimer();
    quiet->setSingleShot(true);
    quiet->setInterval(kQuietMs);
    connect(quiet, &QTimer::timeout, this, &MyThread::answer, Qt::DirectConnection);
    deadline = new QTimer();
    deadline->setSingleShot(true);
    deadline->setInterval(kMessageMs);
    connect(deadline, &QTimer::timeout, this, [this] { drop("mensagem não terminou no prazo"); },
            Qt::DirectConnection);
    connect(socket, &QTcpSocket::readyRead, this, &MyThread::readyRead, Qt::DirectConnection);
    connect(socket, &QTcpSocket::disconnected, this, &MyThread::disconnected, Qt::DirectConnection);
    idle->start();
    exec();
    delete deadline;
    deadline = nullptr;
    delete quiet;
    quiet = nullptr;
    delete idle;
    idle = nullptr;
    delete socket;
    socket = nullptr;
}

namespace {
// Runs work on a connection to the shop's database of the calling thread's
// own, with the screens' short waits (a sender waits for the answer); false
// when it could not be opened or the work failed.
template <typename Work>
bool onOwnConnection(Work work)
{
    const QString name = QStringLiteral("gestao-servidor-lan-%1").arg(++g_connections);
    bool ok = false;
    {
        // The overload by name is the one safe to call while the screen's
        // thread uses the default connection.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), name);
        db.setConnectOptions(shopConnectOptions());
        if (!db.open())
            qWarning() << "Servidor de impressão: sem conexão com o banco" << db.lastError().text();
        else if (!prepareShopSession(db))
            qWarning() << "Servidor de impressão: a sessão da conexão não ficou como o programa precisa";
        else
            ok = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

std::optional<QHash<int, int>> MyThread::orderStatus(const QList<int> &ids)
{
    QHash<int, int> status;
    if (ids.isEmpty())
        return status;
    const bool ok = onOwnConnection([&](QSqlDatabase &db) {
        QStringList marks;
        for (int i = 0; i < ids.size(); ++i)
            marks << QStringLiteral(":p%1").arg(i);
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select id_pedido, status from pedido where id_pedido in (%1)")
                          .arg(marks.join(QLatin1Char(','))));
        for (int i = 0; i < ids.size(); ++i)
            query.bindValue(marks.at(i), ids.at(i));
        if (!QueryUtility::exec(query)) {
            qWarning() << "Servidor de impressão: pedidos não lidos" << query.lastError().text();
            return false;
        }
        while (query.next())
            status.insert(query.value(0).toInt(), query.value(1).toInt());
        return true;
    });
    if (!ok)
        return std::nullopt;
    return status;
}

std::optional<bool> MyThread::selfListedNow()
{
    const QString self = MyServer::selfName();
    bool listed = false;
    const bool ok = onOwnConnection([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!QueryUtility::exec(query, QStringLiteral("select hostname, ip from servidores"))) {
            qWarning() << "Servidor de impressão: servidores não lidos" << query.lastError().text();
            return false;
        }
        while (query.next())
            listed = listed || MyServer::rowNamesThisWorkstation(query.value(0).toString(), query.value(1).toString(), self);
        return true;
    });
    if (!ok)
        return std::nullopt;
    return listed;
}

QString MyThread::handleMessage(const QString &message, const Peer &peer)
{
    const QStringList fields = message.split(QLatin1Char(':'));
    if (fields.size() < 2)
        return message;
    const QString command = fields.at(1);
    const bool print = command == QLatin1String("print");
    if (!print && command != QLatin1String("entrega"))
        return message;

    if (peer.thisMachine) {
        // Any program here reaches the server from this machine; the
        // program's own wake-ups carry the secret after the sender's name.
        const QString sender = fields.at(0);
        const int mark = sender.lastIndexOf(QLatin1Char(LanToken::kSeparator));
        const QByteArray secret = mark < 0 ? QByteArray() : sender.mid(mark + 1).toLatin1();
        if (!LanToken::matches(peer.serverPort, secret))
            return refusal(fields, QStringLiteral("veio desta máquina sem o segredo do programa"));
        if (!MyServer::selfListed()) {
            // Registered since the list was read, perhaps: the rows are read
            // here, and the list again for the next message.
            askForRefresh();
            const std::optional<bool> listed = selfListedNow();
            if (!listed)
                return refusal(fields, QStringLiteral("os servidores de impressão não foram lidos"));
            if (!*listed)
                return refusal(fields, QStringLiteral("esta estação não está entre os servidores de impressão"));
        }
    }

    if (print) {
        QMutexLocker lock(&sharedStateMutex);
        flagtoPrint = true;
        return message + QStringLiteral(":ok");
    }

    if (fields.size() - 2 > kMaxIds)
        return refusal(fields, QStringLiteral("%1 pedidos numa lista").arg(fields.size() - 2));
    QList<int> ids;
    for (int i = 2; i < fields.size(); ++i) {
        int id = 0;
        // One field that is not an id and the list is not what the sender
        // meant: none of it is taken, rather than the part before it.
        if (!orderId(fields.at(i), &id))
            return refusal(fields, QStringLiteral("o campo %1 da lista não é um número de pedido").arg(i - 1));
        ids << id;
    }
    const std::optional<QHash<int, int>> status = orderStatus(ids);
    if (!status) {
        qWarning() << "Servidor de impressão: lista de entrega não tomada: a situação dos pedidos não foi lida";
        return fields.at(0) + QStringLiteral(":entrega:erro");
    }
    QStringList notReady;
    for (const int id : qAsConst(ids)) {
        const int s = status->value(id, 0);
        if (s != Status::Pronto && s != Status::SaiuEntrega)
            notReady << (s == 0 ? QStringLiteral("%1 (não existe)").arg(id)
                                : QStringLiteral("%1 (%2)").arg(id).arg(statusText(s)));
    }
    if (!notReady.isEmpty())
        return refusal(fields, QStringLiteral("pedido(s) que não estão prontos: %1")
                                   .arg(notReady.mid(0, 5).join(QStringLiteral(", "))));
    {
        QMutexLocker lock(&sharedStateMutex);
        listaEntrega.append(ids);
    }
    qDebug() << "chegou lista de saida para entrega:" << ids.size() << "pedidos";
    return message + QStringLiteral(":ok");
}

void MyThread::drop(const char *why)
{
    if (!socket)
        return;
    qDebug() << "Servidor de impressão: conexão" << socketDescriptor << "encerrada:" << why;
    // What was collected of a refused message is never applied.
    quiet->stop();
    deadline->stop();
    idle->stop();
    pending.clear();
    socket->abort();
    exit(0);
}

void MyThread::readyRead()
{
    if (!socket)
        return;
    if (pending.size() + socket->bytesAvailable() > kMaxMessage) {
        drop("mensagem longa demais");
        return;
    }
    const QByteArray data = socket->readAll();
    if (data.isEmpty())
        return;
    // The time a message has runs from its first byte; while it is being
    // collected only that and the quiet time count.
    if (pending.isEmpty())
        deadline->start();
    pending += data;
    idle->stop();
    // A wake-up ("sender:print") can take nothing after it, so it is whole
    // as soon as it is there: the print server starts its pass at once
    // instead of after the quiet time.
    if (isWholeWakeUp(pending)) {
        quiet->stop();
        answer();
        return;
    }
    quiet->start();
}

bool MyThread::isWholeWakeUp(const QByteArray &message)
{
    static const QByteArray suffix(":print");
    return message.endsWith(suffix) && message.size() > suffix.size()
           && message.count(':') == 1 && !message.contains('\0');
}

void MyThread::answer()
{
    if (!socket)
        return;
    deadline->stop();
    idle->start();
    if (pending.isEmpty())
        return;
    const QByteArray data = pending;
    pending.clear();
    // Every byte: a NUL inside the text must not end it where it stands.
    const QString message = QString::fromUtf8(data.constData(), data.size());
    // A summary: who, how long and what command, never the whole text.
    qDebug() << socketDescriptor << "mensagem de" << data.size()
             << "bytes:" << message.section(QLatin1Char(':'), 1, 1).left(20);
    if (socket->bytesToWrite() > kMaxUnsent) {
        drop("respostas não lidas");
        return;
    }
    socket->write(handleMessage(message, peer).toUtf8());
}

void MyThread::disconnected()
{
    // A peer that wrote its message and closed without waiting for the
    // answer still had it delivered.
    if (quiet && quiet->isActive()) {
        quiet->stop();
        deadline->stop();
        if (!pending.isEmpty()) {
            const QString message = QString::fromUtf8(pending.constData(), pending.size());
            pending.clear();
            handleMessage(message, peer);
        }
    }
    exit(0);
}
