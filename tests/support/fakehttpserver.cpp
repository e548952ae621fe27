/*
 * Answers HTTP requests from replies set beforehand, so that a test can check what a client sent
 * and how it copes with the answer. Each socket's bytes gather in a buffer of its own; onReadyRead
 * cuts whole requests out of it, records them, picks a reply and writes it on the same connection.
 * A reply comes from the handler first, then from the list for the path, then from the default.
 */
#include "tests/support/fakehttpserver.h"

#include <QTcpServer>
#include <QTcpSocket>

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
                // The buffer is keyed by the socket's address, so it must go with the socket: a
                // later socket could get the same address and inherit the leftover bytes.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

FakeHttpServer::~FakeHttpServer() = default;

bool FakeHttpServer::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }
quint16 FakeHttpServer::port() const { return m_server->serverPort(); }
QString FakeHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

// A list of one, which onReadyRead never shortens, so this reply repeats.
void FakeHttpServer::setReply(const QString &path, const Reply &reply) { m_replies[path] = {reply}; }
void FakeHttpServer::setReplies(const QString &path, const QList<Reply> &replies) { m_replies[path] = replies; }

QList<FakeHttpServer::Request> FakeHttpServer::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : m_requests) {
        const QByteArray p = r.path.split('?').value(0);
        if (p == path.toUtf8())
            out << r;
    }
    return out;
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read can hold several requests or only part of one, so the loop runs until the buffer
    // has no whole request left.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing or non-numeric length gives 0, that is, a request without a body.
        const int length = request.headers.value("content-length").toInt();
        // With headerEnd at 50 and a length of 10, the request takes 64 bytes. Until they are
        // there the buffer stays untouched, and the next read parses the headers again from the
        // start.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_requests << request;

        Reply reply = m_default;
        bool handled = false;
        if (m_handler) {
            const Reply r = m_handler(request);
            if (r.status != 0) {
                reply = r;
                handled = true;
            }
        }
        const QString path = QString::fromUtf8(request.path.split('?').value(0));
        if (!handled && m_replies.contains(path)) {
            QList<Reply> &list = m_replies[path];
            // With replies 500 and 200 set, the first request takes 500 off the list; 200 is then
            // the only one left and answers each later request.
            reply = list.size() > 1 ? list.takeFirst() : list.first();
        }
        // Emitted after the request is recorded but before its reply is written, so a directly
        // connected slot already finds it in requests().
        emit requestReceived();
        // The connection stays open, and requests behind this one are still handled.
        if (reply.silent)
            continue;
        if (reply.garbage) {
            socket->write("\x01\x02 not http at all\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto &h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: keep-alive\r\n\r\n";
        out += reply.body;
        socket->write(out);
    }
}
