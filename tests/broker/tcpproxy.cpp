/*
 * Relays bytes both ways between local clients and a target port on the same machine. TcpProxy
 * holds the thread and the port number, while its worker owns the sockets and runs in that thread.
 * start() and stop() wait for the worker to finish, so their effect holds on return.
 */
#include "tests/broker/tcpproxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class TcpProxyWorker : public QObject
{
    Q_OBJECT

public:
    explicit TcpProxyWorker(quint16 target) : m_target(target) {}

public slots:
    quint16 listen(quint16 port)
    {
        if (!m_server) {
            // Made here, not in the constructor, so that the server belongs to the worker's
            // thread.
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this, &TcpProxyWorker::accept);
        }
        // Port 0 lets the system pick one; a server already listening keeps its port.
        if (!m_server->isListening() && !m_server->listen(QHostAddress::LocalHost, port))
            return 0;
        return m_server->serverPort();
    }

    void close()
    {
        if (m_server)
            m_server->close();
        for (QTcpSocket *s : findChildren<QTcpSocket *>()) {
            // abort() can run cut() on the peer at once; deleteLater() keeps the list's pointers
            // valid meanwhile.
            s->abort();
            s->deleteLater();
        }
    }

private:
    void accept()
    {
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            client->setParent(this);
            auto *upstream = new QTcpSocket(this);
            QPointer<QTcpSocket> c(client), u(upstream);
            connect(client, &QTcpSocket::readyRead, this, [c, u] {
                if (c && u)
                    u->write(c->readAll());
            });
            connect(upstream, &QTcpSocket::readyRead, this, [c, u] {
                if (c && u)
                    c->write(u->readAll());
            });
            auto cut = [c, u] {
                if (c)
                    c->disconnectFromHost();
                if (u)
                    u->disconnectFromHost();
            };
            connect(client, &QTcpSocket::disconnected, this, cut);
            connect(upstream, &QTcpSocket::disconnected, this, cut);
            upstream->connectToHost(QHostAddress::LocalHost, m_target);
        }
    }

    quint16 m_target;
    QTcpServer *m_server = nullptr;
};

TcpProxy::TcpProxy(quint16 target)
    : m_worker(new TcpProxyWorker(target))
{
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

TcpProxy::~TcpProxy()
{
    // Needs the worker's event loop, so it comes before quit().
    stop();
    m_thread.quit();
    m_thread.wait();
}

bool TcpProxy::start()
{
    quint16 port = 0;
    QMetaObject::invokeMethod(m_worker, "listen", Qt::BlockingQueuedConnection, Q_RETURN_ARG(quint16, port),
                              Q_ARG(quint16, m_port));
    // Asked for again at the next start(); a failed start leaves it unchanged.
    if (port)
        m_port = port;
    return port != 0;
}

void TcpProxy::stop()
{
    QMetaObject::invokeMethod(m_worker, "close", Qt::BlockingQueuedConnection);
}

#include "tcpproxy.moc"
