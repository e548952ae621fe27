// A small HTTP/1.1 server on 127.0.0.1 for tests: records every request and
// answers from a script (status and body per path, garbage, or no answer).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;   // with the query string
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool garbage = false;  // answer bytes that are not HTTP
        bool silent = false;   // never answer
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    bool listen();
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    // The reply for requests whose path (without the query) equals path.
    void setReply(const QString &path, const Reply &reply);
    // Replies to the path in this order; the last one repeats.
    void setReplies(const QString &path, const QList<Reply> &replies);
    // A handler tried before the fixed replies (return status 0 to fall through).
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // For paths without a reply.
    void setDefaultReply(const Reply &reply) { m_default = reply; }

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived();

private:
    void onReadyRead(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QHash<QString, QList<Reply>> m_replies;
    Reply m_default{404, "{}", "application/json", false, false, {}};
    Handler m_handler;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
