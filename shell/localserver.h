// A TCP server of the workstation that answers on a socket handed to it: the
// text goes out in the workstation's 8-bit encoding, as the older LAN clients
// read it.
#pragma once

#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

class LocalServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit LocalServer(QObject *parent = nullptr);

    // The socket the last message went to (null once it is gone).
    QTcpSocket *socket() const { return m_socket; }

public slots:
    // Keeps the socket and writes the message to it at once. False when there
    // is no socket or it is not connected.
    bool envia(const QString &mensagem, QTcpSocket *socket);

private:
    QPointer<QTcpSocket> m_socket;
};
