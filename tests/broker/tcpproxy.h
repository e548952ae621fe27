// A TCP relay on 127.0.0.1 in a thread of its own, between the program and
// the test broker: stop() is the broker going away (every link cut, the port
// refusing), start() the broker coming back on the same port.
#pragma once

#include <QObject>
#include <QThread>

class TcpProxyWorker;

class TcpProxy : public QObject
{
    Q_OBJECT

public:
    explicit TcpProxy(quint16 target);
    ~TcpProxy() override;

    bool start();
    void stop();
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    TcpProxyWorker *m_worker = nullptr;
    quint16 m_port = 0;
};
