/*
 * Runs two separate chains of asynchronous requests on the Qt event loop. For sending, sendMessage
 * queues the pieces of a text, sendNext posts the head of the queue, and onSendFinished reports
 * the result and turns to the next piece. For receiving, the single-shot timer starts poll, and
 * onPollFinished reads the answer, moves m_offset forward and arms the timer again. A token of the
 * wrong form stops both chains at their entry, in sendMessage and in schedulePoll.
 */
#include "platform/telegram/telegrambot.h"

#include "app/installsettings.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

namespace {
bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The token goes into the request path: only the form the Bot API gives out
// ("<digits>:<letters, digits, _ and ->") may reach it.
bool tokenLooksValid(const QString &token)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]+:[A-Za-z0-9_-]+$"));
    return form.match(token).hasMatch();
}

// The configured API address. The token travels in it, so plain http is taken
// only for a server on this machine.
QUrl configuredBase()
{
    const QString text =
        InstallSettings::value(QStringLiteral("telegram/baseUrl"), Telegram::Bot::defaultBaseUrl()).toString().trimmed();
    QUrl url(text);
    const bool https = url.scheme() == QLatin1String("https");
    const bool localHttp = url.scheme() == QLatin1String("http") && isLoopback(url.host());
    // methodUrl changes only the path of this address, so a query or fragment left in it would be
    // carried along into the URLs built from it.
    if (!url.isValid() || url.host().isEmpty() || !(https || localHttp) || url.hasQuery() || url.hasFragment()) {
        qWarning() << "Telegram: endereço da API inválido em telegram/baseUrl; usando" << Telegram::Bot::defaultBaseUrl();
        url = QUrl(Telegram::Bot::defaultBaseUrl());
    }
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}
} // namespace

// Members are initialised in the order the class declares them: m_token stands before m_valid
// there, so the form check sees the trimmed token. Moving the declarations would break this.
Telegram::Bot::Bot(const QString &token, bool updates, quint32 updateInterval, quint32 pollingTimeout, QObject *parent)
    : QObject(parent),
      m_token(token.trimmed()),
      m_valid(tokenLooksValid(m_token)),
      m_base(configuredBase()),
      m_updates(updates),
      m_interval(updateInterval),
      m_pollingTimeout(pollingTimeout),
      m_net(new QNetworkAccessManager(this)),
      m_pollTimer(new QTimer(this))
{
    // Lets a Message travel through queued signal connections, which need the type registered.
    qRegisterMetaType<Telegram::Message>();
    // A setting that is not a number reads as 0, which Qt would take as no timeout at all; the
    // floor of 100 ms keeps a stalled request from hanging for good.
    m_timeoutMs = qMax(100, InstallSettings::value(QStringLiteral("telegram/timeoutMs"), 15000).toInt());
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &Bot::poll);
    if (!m_valid) {
        qWarning() << "Telegram: token do bot em formato inválido; o bot fica desligado";
        return;
    }
    // A delay of 0 still goes through the event loop, so the creator can connect to the signals
    // before the first request starts.
    if (m_updates)
        schedulePoll(0);
}

Telegram::Bot::~Bot()
{
    // Abort what is still on its way without reporting it.
    for (QNetworkReply *reply : {m_pollReply.data(), m_sendReply.data()}) {
        if (reply) {
            // abort() emits finished at once. Still connected, it would run the handlers during
            // destruction, emitting signals and posting the next queued text.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

QUrl Telegram::Bot::methodUrl(const QString &method) const
{
    QUrl url(m_base);
    url.setPath(m_base.path() + QStringLiteral("/bot") + m_token + QLatin1Char('/') + method);
    return url;
}

QString Telegram::Bot::hideToken(QString text) const
{
    // Qt's error strings can quote the request URL, and the token is part of its path. An empty
    // token is skipped because replacing an empty string would insert the marker all through the
    // text.
    if (!m_token.isEmpty())
        text.replace(m_token, QStringLiteral("<token>"));
    return text;
}

QStringList Telegram::Bot::pieces(const QString &text, int limit)
{
    QStringList out;
    // A character outside the basic plane takes two QChars, so a smaller limit could not hold one.
    // From 2 upwards every pass of the loop moves forward.
    if (limit < 2)
        limit = 2;
    int from = 0;
    // With limit 5, "ab\ncdefg" finds the break at 2 and cuts at 3: the first piece is "ab\n" and
    // the remaining five characters "cdefg" go out whole after the loop. A break stays at the end
    // of its piece, so the pieces joined together give the text back.
    while (text.size() - from > limit) {
        // Cut after the last line break that fits, else at the limit, never
        // between the two halves of a character outside the basic plane.
        int cut = text.lastIndexOf(QLatin1Char('\n'), from + limit - 1);
        // The backward search can run past from into text already cut, or return -1; both mean
        // that this window holds no line break.
        if (cut < from)
            cut = from + limit;
        else
            cut += 1;
        if (cut < text.size() && text.at(cut).isLowSurrogate() && cut - 1 > from)
            --cut;
        out << text.mid(from, cut - from);
        from = cut;
    }
    if (from < text.size())
        out << text.mid(from);
    return out;
}

bool Telegram::Bot::sendMessage(qint64 chatId, const QString &text)
{
    if (!m_valid || chatId == 0 || text.isEmpty())
        return false;
    // The Bot API refuses longer texts: they go as several messages, in order.
    for (const QString &piece : pieces(text, kMaxTextLength))
        m_queue.enqueue({chatId, piece});
    // While a reply is pending, onSendFinished takes up the queue itself; starting a request here
    // would overwrite m_sending and m_sendReply.
    if (!m_sendReply)
        sendNext();
    return true;
}

bool Telegram::Bot::sendMessage(const QString &chatId, const QString &text)
{
    bool ok = false;
    // The whole trimmed text must be a number: "12a" clears ok and nothing is queued. A leading
    // minus is accepted, as group chats have negative ids.
    const qint64 id = chatId.trimmed().toLongLong(&ok);
    return ok && sendMessage(id, text);
}

void Telegram::Bot::sendNext()
{
    if (m_queue.isEmpty())
        return;
    // Kept until the answer arrives, since onSendFinished takes the chat id for messageSent from
    // here.
    m_sending = m_queue.dequeue();
    QNetworkRequest request(methodUrl(QStringLiteral("sendMessage")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(m_timeoutMs);
    // The chat id goes as text: the API takes both, and text keeps every digit.
    QJsonObject body;
    body.insert(QStringLiteral("chat_id"), QString::number(m_sending.chatId));
    body.insert(QStringLiteral("text"), m_sending.text);
    m_sendReply = m_net->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(m_sendReply, &QNetworkReply::finished, this, &Bot::onSendFinished);
}

void Telegram::Bot::onSendFinished()
{
    QNetworkReply *reply = m_sendReply;
    m_sendReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const QByteArray data = reply->readAll();
    const QJsonObject json = QJsonDocument::fromJson(data).object();
    // Both the transfer and the API's own "ok" flag must succeed. A body that is not JSON parses
    // to an empty object, so the flag reads as false.
    const bool ok = reply->error() == QNetworkReply::NoError && json.value(QStringLiteral("ok")).toBool();
    if (!ok)
        qWarning() << "Telegram: mensagem não enviada:"
                   << hideToken(reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                        : json.value(QStringLiteral("description")).toString());
    const qint64 chatId = m_sending.chatId;
    m_sending = Outgoing();
    emit messageSent(chatId, ok);
    sendNext();
}

void Telegram::Bot::schedulePoll(int delayMs)
{
    if (m_updates && m_valid)
        m_pollTimer->start(delayMs);
}

void Telegram::Bot::poll()
{
    // A poll still open reschedules from onPollFinished, so skipping this one does not end the
    // polling.
    if (m_pollReply)
        return;
    QUrl url = methodUrl(QStringLiteral("getUpdates"));
    QUrlQuery query;
    // Starts at 0 and, once updates have arrived, is the highest update id seen plus one.
    query.addQueryItem(QStringLiteral("offset"), QString::number(m_offset));
    query.addQueryItem(QStringLiteral("timeout"), QString::number(m_pollingTimeout));
    query.addQueryItem(QStringLiteral("allowed_updates"), QStringLiteral("[\"message\"]"));
    url.setQuery(query);
    QNetworkRequest request(url);
    // A long poll may legitimately stay open for pollingTimeout seconds.
    request.setTransferTimeout(int(m_pollingTimeout) * 1000 + m_timeoutMs);
    m_pollReply = m_net->get(request);
    connect(m_pollReply, &QNetworkReply::finished, this, &Bot::onPollFinished);
}

void Telegram::Bot::onPollFinished()
{
    QNetworkReply *reply = m_pollReply;
    m_pollReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    QString error;
    QJsonArray updates;
    if (reply->error() != QNetworkReply::NoError) {
        error = hideToken(reply->errorString());
    } else {
        QJsonParseError parse;
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &parse);
        const QJsonObject json = doc.object();
        if (parse.error != QJsonParseError::NoError || !json.value(QStringLiteral("ok")).toBool()
            || !json.value(QStringLiteral("result")).isArray())
            error = QStringLiteral("resposta inválida da API do Telegram");
        else
            updates = json.value(QStringLiteral("result")).toArray();
    }
    // m_offset has not moved on this path, so the next poll asks for the same updates again. An
    // interval of 1000 ms waits 4000 ms here, and one of 100 ms waits 1000 ms.
    if (!error.isEmpty()) {
        qWarning() << "Telegram: falha ao receber mensagens:" << error;
        emit updateFailed(error);
        // A refusing or absent server is not asked again at full speed.
        schedulePoll(int(qMax<quint32>(m_interval * 4, 1000)));
        return;
    }
    // Messages are collected first and emitted last, so that m_offset covers the whole batch and
    // the next poll is scheduled before any slot runs.
    QList<Message> received;
    for (const QJsonValue &value : updates) {
        const QJsonObject update = value.toObject();
        const qint64 updateId = static_cast<qint64>(update.value(QStringLiteral("update_id")).toDouble());
        // Confirms this update at the next request, so it is not delivered twice.
        m_offset = qMax(m_offset, updateId + 1);
        if (update.value(QStringLiteral("message")).isObject())
            received << Message::fromJson(update.value(QStringLiteral("message")).toObject());
    }
    schedulePoll(int(m_interval));
    for (const Message &m : received)
        emit message(m);
}
