/*
 * Turns the JSON object of one message into a Message value, which the bot's poll handler then
 * emits. Nothing is rejected: an absent field or one of the wrong type leaves a zero id, a false
 * flag or an empty string, so callers must check the fields they depend on.
 */
#include "platform/telegram/telegrammessage.h"

#include <QJsonObject>
#include <QJsonValue>

namespace {
// Bot API ids have at most 52 significant bits, so a JSON number (a double)
// carries them exactly.
qint64 idOf(const QJsonValue &value)
{
    return static_cast<qint64>(value.toDouble());
}
} // namespace

Telegram::Message Telegram::Message::fromJson(const QJsonObject &json)
{
    Message m;
    m.id = idOf(json.value(QStringLiteral("message_id")));
    const QJsonObject from = json.value(QStringLiteral("from")).toObject();
    m.from.id = idOf(from.value(QStringLiteral("id")));
    m.from.isBot = from.value(QStringLiteral("is_bot")).toBool();
    m.from.firstname = from.value(QStringLiteral("first_name")).toString();
    m.from.lastname = from.value(QStringLiteral("last_name")).toString();
    m.from.username = from.value(QStringLiteral("username")).toString();
    const QJsonObject chat = json.value(QStringLiteral("chat")).toObject();
    m.chat.id = idOf(chat.value(QStringLiteral("id")));
    m.chat.type = chat.value(QStringLiteral("type")).toString();
    m.chat.title = chat.value(QStringLiteral("title")).toString();
    m.chat.username = chat.value(QStringLiteral("username")).toString();
    // The API gives Unix seconds. A missing date becomes the start of 1970, which still counts as
    // a valid QDateTime.
    m.date = QDateTime::fromSecsSinceEpoch(idOf(json.value(QStringLiteral("date"))));
    const QJsonValue text = json.value(QStringLiteral("text"));
    // Tests for presence, not content: a message without this field, such as a bare photo, stays
    // OtherType.
    if (text.isString()) {
        m.type = TextType;
        m.string = text.toString();
    }
    return m;
}
