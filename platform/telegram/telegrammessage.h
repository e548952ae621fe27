// What the Bot API delivers of an incoming message: its kind, text, sender
// and chat. Telegram ids exceed 32 bits, so they are kept as qint64.
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

class QJsonObject;

namespace Telegram {

struct User {
    qint64 id = 0;
    bool isBot = false;
    QString firstname;
    QString lastname;
    QString username;
};

struct Chat {
    qint64 id = 0;
    QString type; // "private", "group", "supergroup" or "channel"
    QString title;
    QString username;
};

struct Message {
    enum Type { TextType, OtherType };

    qint64 id = 0;
    Type type = OtherType;
    User from;
    Chat chat;
    QDateTime date;
    QString string; // the text of a text message

    // A message object of the Bot API ("message" of an update).
    static Message fromJson(const QJsonObject &json);
};

} // namespace Telegram

Q_DECLARE_METATYPE(Telegram::Message)
