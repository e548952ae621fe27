// Plain-text reports sent to a Telegram chat through the shop's bot: the
// ingredients consumed in a period and the cash withdrawals of a period.
// Columns are separated by "|", one row a line, numbers with a point and
// padded with zeros.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVector>

class Login;

namespace Telegram {
class Bot;
}

namespace Utility {

// The ingredients consumed from start to end (whole seconds, both included),
// sent in pieces of 30 rows (the first also holds the title, the period, the
// header and one more row), then the total cost. True when the closing
// message with the total was handed to the bot; false without rows, bot or
// chat.
bool enviaRelatorioInsumos(Login *conn, const QDateTime &start, const QDateTime &end, Telegram::Bot *bot,
                           const QString &chatId);
// The same from the rows of that report already read (as
// QueryUtility::RelatorioIngredientes gives them): what a screen shows.
bool enviaRelatorioInsumos(const QVector<QVariantList> &linhas, const QDateTime &start, const QDateTime &end,
                           Telegram::Bot *bot, const QString &chatId);
// The withdrawals of the period as one text (the bot cuts a text too long for
// one message). Nothing without rows, bot or chat (0).
void enviaRelatorioRetirada(Login *conn, const QDateTime &start, const QDateTime &end, Telegram::Bot *bot,
                            qint64 chatId);

// A quantity with the given decimals, padded with zeros on the left to
// width characters (the sign stays in front); longer numbers are not cut.
QString zeroPadded(double quantidade, int decimals, int width);
// The same for an amount, with its two decimals.
QString zeroPadded(Money value, int width);

} // namespace Utility
