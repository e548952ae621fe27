#include "shell/mythread.h"

#include "app/globals.h"
#include "app/installsettings.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

MyThread::MyThread(qintptr ID, QObject *parent)
    : QThread(parent)
    , socketDescriptor(ID)
{
}

void MyThread::run()
{
    // No parent: the socket and the timer belong to this thread.
    socket = new QTcpSocket();
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        emit error(socket->error());
        delete socket;
        socket = nullptr;
        return;
    }
    // What is buffered for a message stays small: past the limit the socket
    // stops reading, and the next read tells that the message is too long.
    socket->setReadBufferSize(kMaxMessage + 1);
    idle = new QTimer();
    idle->setSingleShot(true);
    const int idleMs = InstallSettings::value(QStringLiteral("lanserver/idleTimeoutMs"), kIdleTimeoutMs).toInt();
    idle->setInterval(idleMs > 0 ? idleMs : kIdleTimeoutMs);
    connect(idle, &QTimer::timeout, this, [this] { drop("sem atividade"); }, Qt::DirectConnection);
    quiet = new QTimer();
    quiet->setSingleShot(true);
    quiet->setInterval(kQuietMs);
    connect(quiet, &QTimer::timeout, this, &MyThread::answer, Qt::DirectConnection);
    connect(socket, &QTcpSocket::readyRead, this, &MyThread::readyRead, Qt::DirectConnection);
    connect(socket, &QTcpSocket::disconnected, this, &MyThread::disconnected, Qt::DirectConnection);
    idle->start();
    exec();
    delete quiet;
    quiet = nullptr;
    delete idle;
    idle = nullptr;
    delete socket;
    socket = nullptr;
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
        if (fields.size() - 2 > kMaxIds) {
            qWarning() << "Servidor de impressão: lista de entrega recusada," << fields.size() - 2 << "pedidos de"
                       << fields.at(0).left(40);
            return fields.at(0) + QStringLiteral(":entrega:recusado");
        }
        QList<int> ids;
        QStringList skipped;
        for (int i = 2; i < fields.size(); ++i) {
            bool ok = false;
            const int id = fields.at(i).trimmed().toInt(&ok);
            // Order 0 does not exist: queuing it would report nothing and
            // hide that the sender's list was damaged.
            if (ok && id > 0)
                ids.append(id);
            else
                skipped << fields.at(i).left(20);
        }
        if (!skipped.isEmpty())
            qWarning().noquote() << QStringLiteral("Servidor de impressão: %1 id(s) de pedido inválido(s) na lista de "
                                                   "entrega de %2, ignorado(s): \"%3\"")
                                        .arg(skipped.size())
                                        .arg(fields.at(0).left(40), skipped.mid(0, 5).join(QStringLiteral("\", \"")));
        {
            QMutexLocker lock(&sharedStateMutex);
            listaEntrega.append(ids);
        }
        qDebug() << "chegou lista de saida para entrega:" << ids.size() << "pedidos," << skipped.size() << "ignorados";
        return message + QStringLiteral(":ok");
    }
    return message;
}

void MyThread::drop(const char *why)
{
    if (!socket)
        return;
    qDebug() << "Servidor de impressão: conexão" << socketDescriptor << "encerrada:" << why;
    // What was collected of a refused message is never applied.
    quiet->stop();
    pending.clear();
    socket->abort();
    exit(0);
}

void MyThread::readyRead()
{
    if (!socket)
        return;
    if (pending.size() + socket->bytesAvailable() > kMaxMessage) {
        drop("mensagem longa demais");
        return;
    }
    pending += socket->readAll();
    // The message is complete once the peer pauses; while a message is being
    // collected only the quiet time counts, whatever the idle time-out.
    idle->stop();
    // A wake-up ("sender:print") can take nothing after it, so it is whole
    // as soon as it is there: the print server starts its pass at once
    // instead of after the quiet time.
    if (isWholeWakeUp(pending)) {
        quiet->stop();
        answer();
        return;
    }
    quiet->start();
}

bool MyThread::isWholeWakeUp(const QByteArray &message)
{
    static const QByteArray suffix(":print");
    return message.endsWith(suffix) && message.size() > suffix.size()
           && message.count(':') == 1 && !message.contains('\0');
}

void MyThread::answer()
{
    if (!socket)
        return;
    idle->start();
    if (pending.isEmpty())
        return;
    const QByteArray data = pending;
    pending.clear();
    const QString message = QString::fromUtf8(data);
    // A summary: who, how long and what command, never the whole text.
    qDebug() << socketDescriptor << "mensagem de" << data.size() << "bytes:" << message.section(QLatin1Char(':'), 1, 1).left(20);
    if (socket->bytesToWrite() > kMaxUnsent) {
        drop("respostas não lidas");
        return;
    }
    socket->write(handleMessage(message).toUtf8());
}

void MyThread::disconnected()
{
    // A peer that wrote its message and closed without waiting for the
    // answer still had it delivered.
    if (quiet && quiet->isActive()) {
        quiet->stop();
        if (!pending.isEmpty()) {
            const QString message = QString::fromUtf8(pending);
            pending.clear();
            handleMessage(message);
        }
    }
    exit(0);
}
