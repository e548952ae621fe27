/*
 * Builds the printout of one cash closing from two queries. The job row gives the closing's id and
 * the printer model; lerCaixa then supplies the totals together with the user and the period that
 * lerDetalhes needs to list the payments, so the two must run in this order. The text grows in a
 * single buffer, which each PrtUtil call takes and returns extended. A failed query is only
 * logged, and the report is still produced.
 */
#include "printing/cashreport.h"

#include "app/clock.h"
#include "app/queryutility.h"
#include "printing/prtutil.h"
#include "printing/tickettext.h"
#include "printing/utilities.h"

#include <QDebug>
#include <QSqlQueryModel>

using TicketText::cell;
using TicketText::money;

namespace {
// In Qt formats MM is the month and mm the minutes; hh without an AM/PM marker counts 24 hours.
const QString kFormatoHora = QStringLiteral("dd/MM/yyyy hh:mm");

QString horario(qint64 segundos)
{
    // Takes seconds since the epoch and shows them in the local time of this machine.
    return QDateTime::fromSecsSinceEpoch(segundos).toString(kFormatoHora);
}
} // namespace

QByteArray Utility::ImprimirCaixa(Login *, int indice, QSqlQueryModel *filaprn, QString Restaurante, QString,
                                  bool html)
{
    const int id = cell(filaprn, indice, 0).toInt();
    const int modo = cell(filaprn, indice, 3).toInt();

    QSqlQueryModel caixa;
    if (!QueryUtility::lerCaixa(id, &caixa))
        qWarning() << "cashreport: lerCaixa falhou";
    // The columns are read by position, so the reads down to idUsuario depend on the column order
    // that lerCaixa delivers.
    const QString usuario = cell(&caixa, 0, 0).toString();
    const qint64 abertura = cell(&caixa, 0, 1).toLongLong();
    // Equal to abertura while the register is open. The current time then replaces it, both as the
    // end of the payment query and on the closing-time line of the report.
    qint64 fechamento = cell(&caixa, 0, 2).toLongLong();
    const Money totalCartao = Money::fromVariant(cell(&caixa, 0, 3));
    const Money vendaCartao = Money::fromVariant(cell(&caixa, 0, 4));
    const Money totalDinheiro = Money::fromVariant(cell(&caixa, 0, 5));
    const Money vendaDinheiro = Money::fromVariant(cell(&caixa, 0, 6));
    const QString gerente = cell(&caixa, 0, 7).toString();
    const int idUsuario = cell(&caixa, 0, 8).toInt();
    // A register still open lists its payments up to now.
    if (fechamento == abertura)
        fechamento = Clock::epoch();

    QSqlQueryModel pagamentos;
    if (!QueryUtility::lerDetalhes(idUsuario, id, &pagamentos, abertura, fechamento))
        qWarning() << "cashreport: lerDetalhes falhou";
    // QSqlQueryModel may load rows in batches, and rowCount() counts only those already loaded;
    // the loop below needs them all, or a long list would end early.
    TicketText::fetchAll(&pagamentos);

    QByteArray out;
    // The helpers return the new buffer instead of changing it in place, so each result must be
    // assigned back to out or that line is lost.
    auto line = [&](const QString &text) { out = PrtUtil::PrtLine(text, modo, out, html); };
    auto blank = [&](int n) { out = PrtUtil::PrtnBlankLine(modo, n, out, html); };

    out = PrtUtil::PrtClean(modo, out, html);
    out = PrtUtil::PrtnStartBold(modo, out, html);
    line(Restaurante);
    out = PrtUtil::PrtnEndBold(modo, out, html);
    blank(1);
    line(QStringLiteral("Relatorio de Fechamento de Caixa: %1").arg(usuario));
    blank(1);
    line(QStringLiteral("Horario de Abertura: %1").arg(horario(abertura)));
    line(QStringLiteral("Horario de Fechamento: %1").arg(horario(fechamento)));
    blank(1);
    line(QStringLiteral("Venda em Cartão:R$%1").arg(money(vendaCartao)));
    line(QStringLiteral("Recebimento em Cartão:R$%1").arg(money(totalCartao)));
    line(QStringLiteral("Venda em Dinheiro:R$%1").arg(money(vendaDinheiro)));
    line(QStringLiteral("Recebimento em Dinheiro:R$%1").arg(money(totalDinheiro)));
    blank(1);
    line(QStringLiteral("Pedido | Modo | Valor(R$)"));
    blank(1);
    for (int row = 0; row < pagamentos.rowCount(); ++row) {
        const int pedido = cell(&pagamentos, row, 0).toInt();
        // Widths 5, 10 and 10 with two spaces make a line of 27 characters. rightJustified pads
        // but does not cut, so a longer value widens the line and shifts the columns after it.
        line(QStringLiteral("%1 %2 %3")
                 .arg(QString::number(Utility::NumeroPedido(pedido)).rightJustified(5, QLatin1Char(' ')),
                      cell(&pagamentos, row, 1).toString().rightJustified(10, QLatin1Char(' ')),
                      cell(&pagamentos, row, 2).toString().rightJustified(10, QLatin1Char(' '))));
    }
    blank(1);
    line(QStringLiteral("Aprovado:%1").arg(gerente));
    line(QStringLiteral("Hora da Impressão:%1").arg(Clock::now().toString(kFormatoHora)));
    blank(2);
    return PrtUtil::PrtGuilhotina(modo, out, html);
}
