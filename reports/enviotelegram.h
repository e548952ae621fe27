// A list report on its way to the logged-in user's Telegram chat: the text
// gathered so far goes out after every row whose zero-based index is a
// non-zero multiple of 30 (so the first message holds the heading and 31
// rows, each later one 30), and what is left goes at the end. The bot
// delivers on its own; nothing here waits for it.
#pragma once

#include <QString>


class QWidget;

namespace Telegram {
class Bot;
}

class EnvioTelegram
{
public:
    static constexpr int kLinhasPorMensagem = 30;

    EnvioTelegram(Telegram::Bot *bot, const QString &chatId);

    // Whether the report can go out: a chat id and the shop's bot. Without
    // a chat id the box says semChat; without a bot, that the shop's
    // Telegram is not running. Both boxes are critical and carry titulo.
    static bool verificar(QWidget *parent, Telegram::Bot *bot, const QString &chatId, const QString &titulo,
                          const QString &semChat);

    // Heading or other text that is not a row.
    void texto(const QString &texto) { m_texto += texto; }
    // Row indice (from 0) of the list.
    void linha(int indice, const QString &texto);
    // Sends what has gathered, if anything.
    void enviar();
    // Sends what is left; true when the report handed at least one message
    // to the bot.
    bool concluir();

    int mensagens() const { return m_mensagens; }

private:

    Telegram::Bot *m_bot = nullptr;
    QString m_chat;
    QString m_texto;
    int m_mensagens = 0;
};
