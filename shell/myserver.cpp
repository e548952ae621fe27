#include "shell/myserver.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/shopconnectionwatch.h"
#include "printing/lantoken.h"
#include "shell/mythread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHostInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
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
    QList<QHostAddress> rows;    // the addresses of servidores
    QList<QHostAddress> setting; // and of lanserver/allowedPeers
    QList<QPair<QHostAddress, int>> subnets;
    // What the servidores rows that name a host (not an address) resolved
    // to, by that name; a name whose lookup has not answered yet is absent.
    QHash<QString, QList<QHostAddress>> resolved;
    // A row names this workstation: by its host name, or by an address of
    // this machine (a shop of one workstation lists it as 127.0.0.1), or by
    // a name that resolved to one (those names are in selfByName).
    bool selfListed = false;
    QSet<QString> selfByName;
    // This workstation's name, as the refresh found it on the screen's thread.
    QString selfName;
};

AllowedPeers &allowed()
{
    static AllowedPeers peers;
    return peers;
}

// The one key under which every connection from this machine is counted:
// any program here may use any loopback address.
const QString kThisMachine = QStringLiteral("esta estação");

void resolve(const QString &name)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QHostInfo::lookupHost(name, app, [name](const QHostInfo &info) {
        QList<QHostAddress> found;
        for (const QHostAddress &address : info.addresses())
            found << plain(address);
        if (info.error() != QHostInfo::NoError)
            qWarning().noquote() << QStringLiteral("Servidor de impressão: o endereço de \"%1\" não foi achado: %2")
                                        .arg(name, info.errorString());
        bool self = false;
        for (const QHostAddress &address : qAsConst(found))
            self = self || LanToken::isThisMachine(address);
        QMutexLocker lock(&allowed().mutex);
        // Only while the name is still listed: a refresh may have dropped it.
        if (!allowed().resolved.contains(name))
            return;
        allowed().resolved.insert(name, found);
        if (self)
            allowed().selfByName.insert(name);
        else
            allowed().selfByName.remove(name);
    });
}
} // namespace

MyServer::MyServer(QObject *parent)
    : QTcpServer(parent)
{
    connect(&m_refresh, &QTimer::timeout, this, &MyServer::refreshAllowedPeers);
}

MyServer::~MyServer()
{
    m_refresh.stop();
    close();
    if (m_secretPort)
        LanToken::remove(m_secretPort);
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
    // A port of 0 is none set (this workstation has no servidores row, or
    // the spooler is not in server mode): the system would choose one that
    // no other workstation knows, so nothing listens.
    if (portaServer <= 0 || portaServer > 65535) {
        serverActive = false;
        qWarning().noquote() << (portaServer <= 0
                                     ? QStringLiteral("Servidor de impressão não iniciado: nenhuma porta cadastrada "
                                                      "para esta estação")
                                     : QStringLiteral("Servidor de impressão não iniciado: a porta %1 cadastrada "
                                                      "para esta estação não é válida")
                                           .arg(portaServer));
        return;
    }
    refreshAllowedPeers();
    m_refresh.start(kRefreshMs);
    // Every interface: the other workstations come over the shop's network,
    // whichever one it is; who may send what is decided peer by peer.
    serverActive = listen(QHostAddress::Any, quint16(portaServer));
    if (serverActive) {
        m_secretPort = serverPort();
        LanToken::create(m_secretPort);
        qDebug() << "Servidor de impressão na porta" << serverPort();
    } else {
        qDebug() << "Servidor de impressão não iniciou:" << errorString();
    }
}

void MyServer::refreshAllowedPeers()
{
    QList<QHostAddress> addresses;
    QStringList names;
    bool selfListed = false;
    bool read = false;
    QSqlQuery query;
    if (ShopConnectionWatch::reachable()
        && QueryUtility::exec(query, QStringLiteral("select hostname, ip from servidores"))) {
        read = true;
        const QString self = hostname.isEmpty() ? Workstation::hostName() : hostname;
        {
            QMutexLocker lock(&allowed().mutex);
            allowed().selfName = self;
        }
        while (query.next()) {
            const QString ip = query.value(1).toString().trimmed();
            selfListed = selfListed || rowNamesThisWorkstation(query.value(0).toString(), ip, self);
            if (ip.isEmpty())
                continue;
            const QHostAddress address(ip);
            if (!address.isNull())
                addresses << plain(address);
            else if (!names.contains(ip, Qt::CaseInsensitive))
                names << ip;
        }
    } else {
        qWarning() << "Servidor de impressão: servidores não lidos" << query.lastError().text();
    }
    QList<QPair<QHostAddress, int>> subnets;
    const QStringList extra = InstallSettings::value(QStringLiteral("lanserver/allowedPeers")).toStringList();
    QList<QHostAddress> fromSetting;
    for (const QString &entry : extra) {
        const QString text = entry.trimmed();
        if (text.isEmpty())
            continue;
        if (text.contains(QLatin1Char('/'))) {
            const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(text);
            if (!subnet.first.isNull())
                subnets << subnet;
        } else if (!QHostAddress(text).isNull()) {
            fromSetting << plain(QHostAddress(text));
        }
    }
    QStringList toResolve;
    {
        QMutexLocker lock(&allowed().mutex);
        // While the rows cannot be read, those read last hold rather than
        // locking the shop out; the setting is this workstation's own.
        if (read) {
            QHash<QString, QList<QHostAddress>> resolved;
            QSet<QString> selfByName;
            for (const QString &name : qAsConst(names)) {
                // A name keeps what it resolved to until its new lookup answers.
                resolved.insert(name, allowed().resolved.value(name));
                if (allowed().selfByName.contains(name))
                    selfByName.insert(name);
                toResolve << name;
            }
            allowed().resolved = resolved;
            allowed().selfByName = selfByName;
            allowed().rows = addresses;
            allowed().selfListed = selfListed;
        }
        allowed().setting = fromSetting;
        allowed().subnets = subnets;
    }
    for (const QString &name : qAsConst(toResolve))
        resolve(name);
}

bool MyServer::peerListed(const QHostAddress &peer)
{
    const QHostAddress address = plain(peer);
    if (address.isNull())
        return false;
    QMutexLocker lock(&allowed().mutex);
    if (allowed().rows.contains(address) || allowed().setting.contains(address))
        return true;
    for (const auto &subnet : qAsConst(allowed().subnets))
        if (address.isInSubnet(subnet))
            return true;
    for (const QList<QHostAddress> &found : qAsConst(allowed().resolved))
        if (found.contains(address))
            return true;
    return false;
}

bool MyServer::peerAllowed(const QHostAddress &peer)
{
    return LanToken::isThisMachine(peer) || peerListed(peer);
}

bool MyServer::rowNamesThisWorkstation(const QString &rowHost, const QString &rowIp, const QString &self)
{
    if (!self.isEmpty() && rowHost.trimmed().compare(self, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(rowIp.trimmed());
    return !address.isNull() && LanToken::isThisMachine(address);
}

QString MyServer::selfName()
{
    QMutexLocker lock(&allowed().mutex);
    return allowed().selfName;
}

bool MyServer::selfListed()
{
    QMutexLocker lock(&allowed().mutex);
    return allowed().selfListed || !allowed().selfByName.isEmpty();
}

void MyServer::incomingConnection(qintptr socketDescriptor)
{
    const QHostAddress peer = plain(peerOf(socketDescriptor));
    // This machine first: a listed address of its own (its row in
    // servidores) is still reachable by every program that runs here.
    const bool thisMachine = LanToken::isThisMachine(peer);
    if (!thisMachine && !peerListed(peer)) {
        qDebug() << "Servidor de impressão: conexão recusada de" << peer.toString();
        ::close(int(socketDescriptor));
        return;
    }
    const QString key = thisMachine ? kThisMachine : peer.toString();
    if (m_active >= kMaxConnections || m_perPeer.value(key) >= kMaxPerPeer) {
        qDebug() << "Servidor de impressão: conexões demais; recusada de" << key;
        ::close(int(socketDescriptor));
        return;
    }
    MyThread::Peer who;
    who.thisMachine = thisMachine;
    who.serverPort = serverPort();
    auto *thread = new MyThread(socketDescriptor, who, this);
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
