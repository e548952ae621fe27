// The LAN text server: every running program listens for short messages of
// the shop's other workstations. "sender:print" wakes this workstation's print
// pass, "sender:entrega:id:id..." hands over orders that left for delivery.
// Only the shop's print servers (table servidores), loopback and the
// addresses of the setting "lanserver/allowedPeers" may connect; the allowed
// addresses are kept in memory, so a slow database never holds up a wake-up.
// Each connection is served on its own thread, within limits that keep one
// peer from locking the others out or the program from growing without end.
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

    // Listens on every address at portaServer; the outcome goes to serverActive.
    void startServer1();

    // Whether a peer may send messages: loopback, an address of a servidores
    // row, or one of the setting's addresses or subnets ("192.168.0.0/24"),
    // as last read by refreshAllowedPeers().
    static bool peerAllowed(const QHostAddress &peer);
    // Reads the allowed addresses again: at start, on a timer, and after
    // the print servers change.
    static void refreshAllowedPeers();

    // At most this many connections are served at once, and at most
    // kMaxPerPeer of them from one address: a few misbehaving hosts can
    // hold no more than a part of them, and the other workstations still
    // get in.
    static constexpr int kMaxConnections = 256;
    static constexpr int kMaxPerPeer = 32;
    static constexpr int kRefreshMs = 60 * 1000;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    int m_active = 0;
    QHash<QString, int> m_perPeer;
    QTimer m_refresh;
};
