// A small client of the Telegram Bot API: sends texts to chats and, when asked
// to, polls for incoming messages (getUpdates with an offset, long polling).
// The address of the API is the installation setting "telegram/baseUrl"; the
// token is a secret and never appears in a trace.
#pragma once

#include "platform/telegram/telegrammessage.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace Telegram {

class Bot : public QObject
{
    Q_OBJECT

public:
    static QString defaultBaseUrl() { return QStringLiteral("https://api.telegram.org"); }

    // updates: poll for incoming messages, waiting updateInterval ms between
    // requests; pollingTimeout: seconds the server may hold each request open.
    explicit Bot(const QString &token, bool updates = false, quint32 updateInterval = 1000,
                 quint32 pollingTimeout = 0, QObject *parent = nullptr);
    ~Bot() override;

    // The longest text one message may hold.
    static constexpr int kMaxTextLength = 4096;
    // text cut into pieces of at most limit characters, preferably after a
    // line break.
    static QStringList pieces(const QString &text, int limit = kMaxTextLength);

    // Queues a plain text for a chat; texts go out one at a time, in order,
    // a text longer than one message may hold as several messages.
    // False when it cannot be sent at all (no usable token, no chat, no text);
    // the outcome of the request comes with messageSent.
    bool sendMessage(qint64 chatId, const QString &text);
    // The chat id as stored in the database (decimal digits).
    bool sendMessage(const QString &chatId, const QString &text);

    // Whether the token has the form the Bot API gives out.
    bool isValid() const { return m_valid; }
    QUrl baseUrl() const { return m_base; }

signals:
    void message(Telegram::Message message);
    void messageSent(qint64 chatId, bool ok);
    // A poll for updates failed (refused, garbage, no answer); polling goes on.
    void updateFailed(const QString &error);

private:
    struct Outgoing {
        qint64 chatId = 0;
        QString text;
    };

    QUrl methodUrl(const QString &method) const;
    QString hideToken(QString text) const;
    void sendNext();
    void onSendFinished();
    void poll();
    void onPollFinished();
    void schedulePoll(int delayMs);

    QString m_token;
    bool m_valid = false;
    QUrl m_base;
    int m_timeoutMs = 15000;
    bool m_updates = false;
    quint32 m_interval = 1000;
    quint32 m_pollingTimeout = 0;
    qint64 m_offset = 0;
    QNetworkAccessManager *m_net = nullptr;
    QTimer *m_pollTimer = nullptr;
    QPointer<QNetworkReply> m_pollReply;
    QPointer<QNetworkReply> m_sendReply;
    Outgoing m_sending;
    QQueue<Outgoing> m_queue;
};

} // namespace Telegram
