// The main dialog's side of the shop's Telegram bot: the registration command.
#include "shell/principal.h"

#include "app/globals.h"
#include "platform/telegram/telegrambot.h"

#include <QDebug>

void Principal::TelegramReceiveMessage(Telegram::Message message)
{
    if (!telegrambot || message.type != Telegram::Message::TextType
        || message.string.trimmed() != QLatin1String("/cadastro"))
        return;
    // Anyone may write to the bot: the id only waits here until an operator
    // takes it into an account on the user screen and saves it.
    TelegramCadastroID = QString::number(message.from.id);
    qDebug() << "Telegram: pedido de cadastro recebido";
    telegrambot->sendMessage(
        message.from.id, QStringLiteral("Olá %1, recebemos sua mensagem e seu ID foi armazenado!").arg(message.from.firstname));
}
