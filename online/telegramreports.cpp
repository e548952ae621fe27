/*
 * Builds plain-text reports from database rows and hands them to a Telegram bot. For the
 * ingredients, the overload with a Login runs the query, copies the model into a list of rows and
 * passes it to the overload that formats, so rows read here and rows already on a screen come out
 * alike. Numbers go through zeroPadded to keep the columns even. The ingredient text is sent in
 * pieces, the withdrawals as one text.
 */
#include "online/telegramreports.h"

#include "app/money.h"
#include "app/queryutility.h"
#include "platform/telegram/telegrambot.h"

#include <QSqlQueryModel>

namespace {
// A list goes to the chat in pieces after every 30th row.
constexpr int kLinhasPorMensagem = 30;

QString periodo(const QDateTime &start, const QDateTime &end)
{
    return QStringLiteral("De %1 a %2\n")
        .arg(start.toString(QStringLiteral("dd/MM/yy")), end.toString(QStringLiteral("dd/MM/yy")));
}
} // namespace

// Pads the absolute value and puts the sign in front afterwards, so the zeros fall between sign
// and digits: -2.5 with 2 decimals and width 6 gives "2.50", then "02.50", then "-02.50".
QString Utility::zeroPadded(double quantidade, int decimals, int width)
{
    const bool negative = quantidade < 0;
    QString digits = QString::number(negative ? -quantidade : quantidade, 'f', decimals);
    // The test looks at the rounded text: -0.001 with two decimals is "0.00", where three zeros
    // and one point make up its four characters.
    if (negative && digits.count(QLatin1Char('0')) + digits.count(QLatin1Char('.')) == digits.size())
        return zeroPadded(0.0, decimals, width); // -0.00 reads as 0.00
    if (negative)
        return QLatin1Char('-') + digits.rightJustified(width - 1, QLatin1Char('0'));
    return digits.rightJustified(width, QLatin1Char('0'));
}

QString Utility::zeroPadded(Money value, int width)
{
    const QString digits = value.abs().toPlain();
    if (value.isNegative())
        return QLatin1Char('-') + digits.rightJustified(width - 1, QLatin1Char('0'));
    return digits.rightJustified(width, QLatin1Char('0'));
}

bool Utility::enviaRelatorioInsumos(Login *conn, const QDateTime &start, const QDateTime &end, Telegram::Bot *bot,
                                    const QString &chatId)
{
    QSqlQueryModel model;
    if (!QueryUtility::RelatorioIngredientes(conn, int(start.toSecsSinceEpoch()), int(end.toSecsSinceEpoch()),
                                             &model))
        return false;
    // A query model may load its rows in batches; without this, rowCount() could count just those
    // fetched so far.
    while (model.canFetchMore())
        model.fetchMore();
    QVector<QVariantList> linhas;
    for (int i = 0; i < model.rowCount(); ++i) {
        QVariantList linha;
        for (int c = 0; c < model.columnCount(); ++c)
            linha << model.index(i, c).data();
        linhas << linha;
    }
    return enviaRelatorioInsumos(linhas, start, end, bot, chatId);
}

bool Utility::enviaRelatorioInsumos(const QVector<QVariantList> &linhas, const QDateTime &start, const QDateTime &end,
                                    Telegram::Bot *bot, const QString &chatId)
{
    if (linhas.isEmpty())
        return false;
    const bool enviar = bot && !chatId.trimmed().isEmpty();

    QString texto = QStringLiteral("Relatório de Ingredientes consumidos no período\n") + periodo(start, end)
        + QStringLiteral("Item|Quant|Total(R$)|Embalagem|Custo Embalagem(R$)|Nome|Unidade\n");
    Money total;
    for (int i = 0; i < linhas.size(); ++i) {
        // value(c) gives an invalid QVariant for a column the row lacks, where at(c) would be out
        // of range.
        auto col = [&](int c) { return linhas.at(i).value(c); };
        const Money custo = Money::fromVariant(col(4));
        const double quant = col(1).toDouble();
        const double embalagem = col(2).toDouble();
        total += custo;
        texto += QStringLiteral("%1|%2|%3|%4|%5|%6|%7\n")
                     .arg(QString::number(i + 1).rightJustified(2, QLatin1Char('0')),
                          zeroPadded(quant, 2, 6), zeroPadded(custo, 6), zeroPadded(embalagem, 1, 4),
                          zeroPadded(Money::fromVariant(col(5)), 6), col(0).toString(),
                          col(3).toString());
        // Index 30 closes the first piece with 31 rows, index 60 the second with 30. With exactly
        // 31 rows the text is empty after the loop and the total goes out alone.
        if (i != 0 && i % kLinhasPorMensagem == 0 && enviar) {
            bot->sendMessage(chatId, texto);
            texto.clear();
        }
    }
    if (!enviar)
        return false;
    // The total always closes the report, also when the last piece has just
    // gone out with the rows.
    if (!texto.isEmpty())
        texto += QLatin1Char('\n');
    texto += QStringLiteral("Gasto total dos insumos consumidos: R$%1").arg(total.toPlain());
    return bot->sendMessage(chatId, texto);
}

void Utility::enviaRelatorioRetirada(Login *conn, const QDateTime &start, const QDateTime &end, Telegram::Bot *bot,
                                     qint64 chatId)
{
    QSqlQueryModel model;
    if (!QueryUtility::RelatorioRetirada(conn, int(start.toSecsSinceEpoch()), int(end.toSecsSinceEpoch()), &model)
        || model.rowCount() == 0)
        return;
    QString texto = QStringLiteral("Relatório de Retirada(s) no período\n") + periodo(start, end)
        + QStringLiteral("Data|Descrição|Valor (R$)|Nome\n");
    for (int i = 0; i < model.rowCount(); ++i) {
        auto col = [&](int c) { return model.index(i, c).data(); };
        texto += QStringLiteral("%1|%2|%3|%4\n")
                     .arg(QDateTime::fromSecsSinceEpoch(col(0).toLongLong()).toString(QStringLiteral("dd/MM/yy hh:mm")),
                          col(1).toString(), zeroPadded(Money::fromVariant(col(2)), 6),
                          col(3).toString());
    }
    if (bot && chatId != 0)
        bot->sendMessage(chatId, texto);
}
