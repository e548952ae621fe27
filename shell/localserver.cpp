/*
 * Sends text to one connected TCP client in the system's local 8-bit encoding.
 */
#include "shell/localserver.h"

#include <QDebug>

LocalServer::LocalServer(QObject *parent) : QTcpServer(parent) {}

bool LocalServer::envia(const QString &mensagem, QTcpSocket *socket)
{
    m_socket = socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        qDebug() << "tx server 1: sem conexão";
        return false;
    }
    const QByteArray bytes = mensagem.toLocal8Bit();
    // True means the socket accepted every byte for sending, not that the peer received them.
    const bool ok = socket->write(bytes) == bytes.size();
    socket->flush();
    qDebug() << "tx server 1" << mensagem;
    return ok;
}
