#include "shell/mythread.h"

#include "app/globals.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTcpSocket>

MyThread::MyThread(qintptr ID, QObject *parent)
    : QThread(parent)
    , socketDescriptor(ID)
{
}

void MyThread::run()
{
    // No parent: the socket belongs to this thread.
    socket = new QTcpSocket();
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        emit error(socket->error());
        delete socket;
        socket = nullptr;
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, &MyThread::readyRead, Qt::DirectConnection);
    connect(socket, &QTcpSocket::disconnected, this, &MyThread::disconnected, Qt::DirectConnection);
    exec();
}

QString MyThread::handleMessage(const QString &message)
{
    const QStringList fields = message.split(QLatin1Char(':'));
    if (fields.size() < 2)
        return message;
    const QString command = fields.at(1);
    if (command == QLatin1String("print")) {
        QMutexLocker lock(&sharedStateMutex);
        flagtoPrint = true;
        return message + QStringLiteral(":ok");
    }
    if (command == QLatin1String("entrega")) {
        QList<int> ids;
        for (int i = 2; i < fields.size(); ++i)
            ids.append(fields.at(i).trimmed().toInt());
        {
            QMutexLocker lock(&sharedStateMutex);
            listaEntrega.append(ids);
        }
        qDebug() << "chegou lista de saida para entrega" << ids;
        return message + QStringLiteral(":ok");
    }
    return message;
}

void MyThread::readyRead()
{
    const QString message = QString::fromUtf8(socket->readAll());
    qDebug() << socketDescriptor << " Data in: " << message << socket->isOpen();
    socket->write(handleMessage(message).toUtf8());
}

void MyThread::disconnected()
{
    socket->deleteLater();
    socket = nullptr;
    exit(0);
}
