// The LAN text server: every running program listens for short messages of
// the shop's other workstations. "sender:print" wakes this workstation's print
// pass, "sender:entrega:id:id..." hands over orders that left for delivery.
// Only the shop's print servers (table servidores), loopback and the
// addresses of the setting "lanserver/allowedPeers" may connect.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpServer>

class MyServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit MyServer(QObject *parent = nullptr);

    // Listens on every address at portaServer; the outcome goes to serverActive.
    void startServer1();

    // Whether a peer may send messages: loopback, an address of a servidores
    // row, or one of the setting's addresses or subnets ("192.168.0.0/24").
    static bool peerAllowed(const QHostAddress &peer);

    // At most this many connections are served at once.
    static constexpr int kMaxConnections = 16;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    int m_active = 0;
};
