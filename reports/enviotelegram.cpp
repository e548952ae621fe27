/*
 * Gathers report text and hands it to the bot in pieces. verificar is asked first, then come the
 * heading and the rows, and concluir has to close the report or the last rows stay in m_texto.
 */
#include "reports/enviotelegram.h"

#include "app/messagebox.h"
#include "platform/telegram/telegrambot.h"

EnvioTelegram::EnvioTelegram(Telegram::Bot *bot, const QString &chatId)
    : m_bot(bot)
    , m_chat(chatId.trimmed())
{
}

bool EnvioTelegram::verificar(QWidget *parent, Telegram::Bot *bot, const QString &chatId, const QString &titulo,
                              const QString &semChat)
{
    if (chatId.trimmed().isEmpty()) {
        Utility::critical(parent, titulo, semChat);
        return false;
    }
    if (!bot) {
        // The main dialog builds the shop's bot at its first tick, and only
        // with a bot token.
        Utility::critical(parent, titulo, QStringLiteral("O Telegram da loja não está ativo! Nada foi enviado."));
        return false;
    }
    return true;
}

void EnvioTelegram::linha(int indice, const QString &texto)
{
    m_texto += texto;
    if (indice != 0 && indice % kLinhasPorMensagem == 0)
        enviar();
}

bool EnvioTelegram::concluir()
{
    enviar();
    return m_mensagens > 0;
}

void EnvioTelegram::enviar()
{
    // Nothing is left when the last row already triggered a send, as with a list of 31 rows.
    if (m_texto.isEmpty())
        return;
    if (m_bot && !m_chat.isEmpty() && m_bot->sendMessage(m_chat, m_texto))
        ++m_mensagens;
    // Emptied even when the bot did not take the message: that piece is not tried again, and
    // mensagens() does not count it.
    m_texto.clear();
}
