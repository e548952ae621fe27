/*
 * Relays TCP between a database client and its server. SqlRelay is the handle a test holds;
 * SqlRelayWorker lives in the relay's thread and owns the sockets, paired in one Link per
 * connection. Client data is cut into packets so that a COMMIT can be recognised, while server
 * data goes back unparsed, at once or through a timed queue. Settings cross the threads as atomics
 * or under a mutex, and start() must succeed before port() is of use.
 */
#include "tests/support/sqlrelay.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <memory>

class SqlRelayWorker : public QObject
{
    Q_OBJECT

public:
    SqlRelayWorker(const QString &host, quint16 port) : m_host(host), m_target(port) {}

    // Shared by the two threads without a lock. The relay reads the settings as data or
    // connections arrive, so a change does not touch answers already queued.
    std::atomic<int> delayMs{0};
    std::atomic<int> exceptPort{0};
    std::atomic<bool> refuse{false};
    std::atomic<int> commits{0};

    void setNextCommit(SqlRelay::Commit what, std::function<void()> before)
    {
        // The action and its callback change as a pair; fromClient() must not take the new one
        // with the old other. A second call before any COMMIT replaces the first.
        QMutexLocker lock(&m_mutex);
        m_next = what;
        m_before = std::move(before);
    }

public slots:
    quint16 listen()
    {
        // Made here and not in the constructor, which runs in the caller's thread: a socket or
        // timer has to belong to the thread that serves it.
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &SqlRelayWorker::accept);
        m_flush = new QTimer(this);
        m_flush->setInterval(5);
        connect(m_flush, &QTimer::timeout, this, &SqlRelayWorker::flushDue);
        m_flush->start();
        m_clock.start();
        // Port 0 lets the system pick a free one; a returned 0 means that listening failed.
        return m_server->listen(QHostAddress::LocalHost, 0) ? m_server->serverPort() : 0;
    }

    void close()
    {
        if (m_server)
            m_server->close();
        // Aborting a socket cuts its link, which leaves the list.
        const QList<std::shared_ptr<Link>> links = m_links;
        m_links.clear();
        for (const std::shared_ptr<Link> &l : links) {
            if (l->client)
                l->client->abort();
            if (l->upstream)
                l->upstream->abort();
        }
    }

private:
    struct Link {
        QPointer<QTcpSocket> client, upstream;
        QByteArray fromClient;
        bool answersLost = false;
        // Answers held back: when each is due, and its bytes.
        QList<QPair<qint64, QByteArray>> held;
    };

    void accept()
    {
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            // The server is the parent of the sockets it hands out; the worker takes them over so
            // that they do not depend on it.
            client->setParent(this);
            if (refuse) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto link = std::make_shared<Link>();
            link->client = client;
            link->upstream = new QTcpSocket(this);
            m_links << link;
            // The handlers hold weak pointers, so m_links alone decides how long a Link lives.
            // Signals that come after its removal find nothing and do nothing.
            std::weak_ptr<Link> weak = link;
            connect(client, &QTcpSocket::readyRead, this, [this, weak] {
                if (auto l = weak.lock())
                    fromClient(*l);
            });
            connect(link->upstream, &QTcpSocket::readyRead, this, [this, weak] {
                if (auto l = weak.lock())
                    fromServer(*l);
            });
            // Either end closing closes the other. Answers still held back go with the Link, and a
            // second run for the other socket does no harm.
            auto cut = [this, weak] {
                auto l = weak.lock();
                if (!l)
                    return;
                if (l->client)
                    l->client->disconnectFromHost();
                if (l->upstream)
                    l->upstream->disconnectFromHost();
                m_links.removeAll(l);
            };
            connect(client, &QTcpSocket::disconnected, this, cut);
            connect(link->upstream, &QTcpSocket::disconnected, this, cut);
            link->upstream->connectToHost(m_host, m_target);
        }
    }

    // The program's packets, one by one: a 3-byte length, a sequence byte,
    // then the command (3: a statement's text).
    void fromClient(Link &l)
    {
        l.fromClient += l.client->readAll();
        while (l.fromClient.size() >= 4) {
            // The length is little-endian and leaves out the 4 header bytes. A COMMIT has length
            // 7, the command byte and six letters, so its packet takes 11 bytes.
            const int length = quint8(l.fromClient.at(0)) | (quint8(l.fromClient.at(1)) << 8)
                | (quint8(l.fromClient.at(2)) << 16);
            // TCP may deliver part of a packet; it stays in the buffer until the rest arrives.
            if (l.fromClient.size() < 4 + length)
                return;
            const QByteArray packet = l.fromClient.left(4 + length);
            l.fromClient.remove(0, 4 + length);
            // Case and outer blanks do not matter, but the text must be the bare word: "commit "
            // matches, "COMMIT;" does not.
            const bool commit = length > 1 && packet.at(4) == 0x03
                && packet.mid(5).trimmed().toUpper() == QByteArrayLiteral("COMMIT");
            if (commit) {
                ++commits;
                SqlRelay::Commit what = SqlRelay::Commit::Pass;
                std::function<void()> before;
                {
                    QMutexLocker lock(&m_mutex);
                    // Swapping takes the action and leaves Pass behind, which makes it happen
                    // once. The lock ends before the callback runs, so the callback may itself
                    // call onNextCommit().
                    std::swap(what, m_next);
                    std::swap(before, m_before);
                }
                if (before)
                    before();
                // Set before the packet is forwarded, so the reply cannot slip through, and never
                // cleared: the link stays mute.
                if (what != SqlRelay::Commit::Pass)
                    l.answersLost = true;
                if (what == SqlRelay::Commit::Lose)
                    continue;
            }
            if (l.upstream)
                l.upstream->write(packet);
        }
    }

    void fromServer(Link &l)
    {
        const QByteArray data = l.upstream->readAll();
        if (l.answersLost || !l.client)
            return;
        // The client's end is compared, as peerPort() here is the program's own port.
        const int delay = l.client->peerPort() == exceptPort ? 0 : int(delayMs);
        // With answers still waiting, even an undelayed one must queue, or it would overtake them.
        if (delay <= 0 && l.held.isEmpty()) {
            l.client->write(data);
            return;
        }
        l.held.append({m_clock.elapsed() + delay, data});
    }

    void flushDue()
    {
        const qint64 now = m_clock.elapsed();
        // A write may cut a link, which leaves the list.
        const QList<std::shared_ptr<Link>> links = m_links;
        for (const std::shared_ptr<Link> &l : links) {
            // Only the front is looked at, which keeps the order: if it is due at 200 and the next
            // at 50, both leave at 200.
            while (!l->held.isEmpty() && l->held.constFirst().first <= now) {
                const QByteArray data = l->held.takeFirst().second;
                if (l->client && !l->answersLost)
                    l->client->write(data);
            }
        }
    }

    QString m_host;
    quint16 m_target;
    QTcpServer *m_server = nullptr;
    QTimer *m_flush = nullptr;
    QElapsedTimer m_clock;
    QList<std::shared_ptr<Link>> m_links;
    QMutex m_mutex;
    SqlRelay::Commit m_next = SqlRelay::Commit::Pass;
    std::function<void()> m_before;
};

SqlRelay::SqlRelay(const QString &host, quint16 port)
    : m_worker(new SqlRelayWorker(host, port))
{
    m_worker->moveToThread(&m_thread);
    // The worker is deleted through its own thread as that ends, so the destructor below does not
    // delete it.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

SqlRelay::~SqlRelay()
{
    // Must come before quit(): once the event loop has ended, nobody would run the call and it
    // would block for good.
    QMetaObject::invokeMethod(m_worker, "close", Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool SqlRelay::start()
{
    quint16 port = 0;
    // Waits until the worker has answered, so calling this from the relay's own thread would
    // deadlock.
    QMetaObject::invokeMethod(m_worker, "listen", Qt::BlockingQueuedConnection, Q_RETURN_ARG(quint16, port));
    m_port = port;
    return port != 0;
}

void SqlRelay::onNextCommit(Commit what, std::function<void()> before)
{
    m_worker->setNextCommit(what, std::move(before));
}

int SqlRelay::commits() const
{
    return m_worker->commits;
}

void SqlRelay::setAnswerDelay(int ms, quint16 except)
{
    // The exception is stored before the delay; the other way round, the new delay would be in
    // force for a moment with the old exception.
    m_worker->exceptPort = except;
    m_worker->delayMs = ms;
}

void SqlRelay::refuseNew(bool refuse)
{
    m_worker->refuse = refuse;
}

#include "sqlrelay.moc"
