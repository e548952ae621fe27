#include "shell/myserver.h"

#include "app/globals.h"
#include "app/installsettings.h"
#include "shell/mythread.h"

#include <QDebug>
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
} // namespace

MyServer::MyServer(QObject *parent)
    : QTcpServer(parent)
{
}

void MyServer::startServer1()
{
    serverActive = listen(QHostAddress::Any, quint16(portaServer));
    if (serverActive)
        qDebug() << "Servidor de impressão na porta" << serverPort();
    else
        qDebug() << "Servidor de impressão não iniciou:" << errorString();
}

bool MyServer::peerAllowed(const QHostAddress &peer)
{
    const QHostAddress address = plain(peer);
    if (address.isNull())
        return false;
    if (address.isLoopback())
        return true;
    QSqlQuery query;
    if (query.exec(QStringLiteral("select ip from servidores"))) {
        while (query.next())
            if (QHostAddress(query.value(0).toString().trimmed()) == address)
                return true;
    }
    const QStringList extra = InstallSettings::value(QStringLiteral("lanserver/allowedPeers")).toStringList();
    for (const QString &entry : extra) {
        const QString text = entry.trimmed();
        if (text.isEmpty())
            continue;
        if (text.contains(QLatin1Char('/'))) {
            const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(text);
            if (!subnet.first.isNull() && address.isInSubnet(subnet))
                return true;
        } else if (QHostAddress(text) == address) {
            return true;
        }
    }
    return false;
}

void MyServer::incomingConnection(qintptr socketDescriptor)
{
    const QHostAddress peer = peerOf(socketDescriptor);
    if (m_active >= kMaxConnections || !peerAllowed(peer)) {
        qDebug() << "Servidor de impressão: conexão recusada de" << peer.toString();
        ::close(int(socketDescriptor));
        return;
    }
    auto *thread = new MyThread(socketDescriptor, this);
    ++m_active;
    connect(thread, &MyThread::finished, this, [this] { --m_active; });
    connect(thread, &MyThread::finished, thread, &MyThread::deleteLater);
    thread->start();
}
