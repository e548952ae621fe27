#include "shell/myserver.h"

#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/shopconnectionwatch.h"
#include "shell/mythread.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/socket.h>
#include <unistd.h>

namespace {
// The address of an accepted connection, read before any thread takes it.
QHostAddress peerOf(qintptr descriptor)
{
    sockaddr_storage storage {};
    socklen_t size = sizeof(storage);
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&storage), &size) != 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr *>(&storage));
}

// IPv4 peers of a dual-stack socket arrive as ::ffff:a.b.c.d.
QHostAddress plain(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

struct AllowedPeers {
    QMutex mutex;
    QList<QHostAddress> addresses;
    QList<QPair<QHostAddress, int>> subnets;
};

AllowedPeers &allowed()
{
    static AllowedPeers peers;
    return peers;
}
} // namespace

MyServer::MyServer(QObject *parent)
    : QTcpServer(parent)
{
    connect(&m_refresh, &QTimer::timeout, this, &MyServer::refreshAllowedPeers);
}

MyServer::~MyServer()
{
    close();
    // Connections still being served end with the server: their threads
    // are children of it and must not be destroyed while they run.
    const QList<MyThread *> threads = findChildren<MyThread *>(QString(), Qt::FindDirectChildrenOnly);
    for (MyThread *thread : threads) {
        thread->quit();
        thread->wait(2000);
    }
}

void MyServer::startServer1()
{
    refreshAllowedPeers();
    m_refresh.start(kRefreshMs);
    serverActive = listen(QHostAddress::Any, quint16(portaServer));
    if (serverActive)
        qDebug() << "Servidor de impressão na porta" << serverPort();
    else
        qDebug() << "Servidor de impressão não iniciou:" << errorString();
}

void MyServer::refreshAllowedPeers()
{
    QList<QHostAddress> addresses;
    QList<QPair<QHostAddress, int>> subnets;
    QSqlQuery query;
    // While the database cannot be reached the list read last holds.
    if (ShopConnectionWatch::reachable() && QueryUtility::exec(query, QStringLiteral("select ip from servidores"))) {
        while (query.next()) {
            const QHostAddress address(query.value(0).toString().trimmed());
            if (!address.isNull())
                addresses << plain(address);
        }
    } else {
        // Keep what was read last rather than locking the shop out.
        qWarning() << "Servidor de impressão: servidores não lidos" << query.lastError().text();
        QMutexLocker lock(&allowed().mutex);
        addresses = allowed().addresses;
    }
    const QStringList extra = InstallSettings::value(QStringLiteral("lanserver/allowedPeers")).toStringList();
    for (const QString &entry : extra) {
        const QString text = entry.trimmed();
        if (text.isEmpty())
            continue;
        if (text.contains(QLatin1Char('/'))) {
            const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(text);
            if (!subnet.first.isNull())
                subnets << subnet;
        } else if (!QHostAddress(text).isNull()) {
            addresses << plain(QHostAddress(text));
        }
    }
    QMutexLocker lock(&allowed().mutex);
    allowed().addresses = addresses;
    allowed().subnets = subnets;
}

bool MyServer::peerAllowed(const QHostAddress &peer)
{
    const QHostAddress address = plain(peer);
    if (address.isNull())
        return false;
    if (address.isLoopback())
        return true;
    QMutexLocker lock(&allowed().mutex);
    if (allowed().addresses.contains(address))
        return true;
    for (const auto &subnet : qAsConst(allowed().subnets))
        if (address.isInSubnet(subnet))
            return true;
    return false;
}

void MyServer::incomingConnection(qintptr socketDescriptor)
{
    const QHostAddress peer = plain(peerOf(socketDescriptor));
    const QString key = peer.toString();
    if (!peerAllowed(peer)) {
        qDebug() << "Servidor de impressão: conexão recusada de" << key;
        ::close(int(socketDescriptor));
        return;
    }
    if (m_active >= kMaxConnections || m_perPeer.value(key) >= kMaxPerPeer) {
        qDebug() << "Servidor de impressão: conexões demais; recusada de" << key;
        ::close(int(socketDescriptor));
        return;
    }
    auto *thread = new MyThread(socketDescriptor, this);
    ++m_active;
    ++m_perPeer[key];
    connect(thread, &MyThread::finished, this, [this, key] {
        --m_active;
        if (--m_perPeer[key] <= 0)
            m_perPeer.remove(key);
    });
    connect(thread, &MyThread::finished, thread, &MyThread::deleteLater);
    thread->start();
}
