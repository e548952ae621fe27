// The LAN text server: every running program listens for short messages of
// the shop's other workstations. "sender:print" wakes this workstation's print
// pass, "sender:entrega:id:id..." hands over orders that left for delivery.
//
// It serves the shop's workstations only. A connection is taken from the
// addresses of the shop's print servers (table servidores, addresses or host
// names) and of the setting "lanserver/allowedPeers" (addresses or subnets
// of the other workstations that send), and from this machine itself; any
// other is closed at once. This machine (loopback, or one of its own
// addresses) is any program running on it, so what comes from there counts
// only when it carries the secret of this run (LanToken), which the
// program's own wake-ups carry, and only while this workstation is one of
// the shop's print servers. The allowed addresses are kept in memory, so a
// slow database never holds up a wake-up.
//
// Each connection is served on its own thread, within limits that keep a few
// misbehaving peers from locking the others out or the program from growing
// without end: at most kMaxConnections at once, at most kMaxPerPeer from one
// address (every program of this machine counting as one), and the time
// limits of MyThread.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTimer>

class MyServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit MyServer(QObject *parent = nullptr);
    ~MyServer() override;

    // Listens on every address at portaServer (the other workstations reach
    // it over the shop's network; the peers are filtered one by one); the
    // outcome goes to serverActive. Without a port (0) it does not listen.
    void startServer1();

    // Whether a peer may connect at all: this machine, or a listed
    // workstation (peerListed), as last read by refreshAllowedPeers().
    static bool peerAllowed(const QHostAddress &peer);
    // Whether a peer is one of the shop's workstations by its address: a
    // servidores row (its address, or what its host name resolved to), or
    // one of the setting's addresses or subnets ("192.168.0.0/24").
    static bool peerListed(const QHostAddress &peer);
    // Whether a servidores row names this workstation, as last read: by its
    // host name, or by an address (or a name resolving to one) of this
    // machine.
    static bool selfListed();
    // Whether a servidores row (its host name and ip) names the workstation
    // called self: by that name, or by an address of this machine.
    static bool rowNamesThisWorkstation(const QString &rowHost, const QString &rowIp, const QString &self);
    // This workstation's name as the last refresh took it.
    static QString selfName();
    // Reads the allowed addresses again: at start, on a timer, and when this
    // program's own wake-up finds this workstation not listed yet (the
    // connection's thread then reads the rows itself, so that a print
    // server just registered is woken at once).
    static void refreshAllowedPeers();

    static constexpr int kMaxConnections = 256;
    static constexpr int kMaxPerPeer = 32;
    static constexpr int kRefreshMs = 60 * 1000;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    int m_active = 0;
    QHash<QString, int> m_perPeer;
    QTimer m_refresh;
    quint16 m_secretPort = 0;
};
