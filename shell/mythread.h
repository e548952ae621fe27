// One connection of the LAN text server, served on a thread of its own.
#pragma once

#include <QAbstractSocket>
#include <QThread>

class QTcpSocket;

class MyThread : public QThread
{
    Q_OBJECT

public:
    MyThread(qintptr ID, QObject *parent = nullptr);

    void run() override;

    // Applies one message to the shared state and returns its answer: the
    // message plus ":ok" for "print" and "entrega", the message unchanged
    // otherwise. A message can do nothing but set the print flag or queue
    // order ids.
    static QString handleMessage(const QString &message);

signals:
    void error(QAbstractSocket::SocketError socketerror);

public slots:
    void readyRead();
    void disconnected();

private:
    QTcpSocket *socket = nullptr;
    qintptr socketDescriptor;
};
