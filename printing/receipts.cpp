/*
 * Builds the bytes of three short receipts. Each function takes a record id and the printer model
 * from job row indice, reads the record through QueryUtility and writes its lines through a
 * Receipt, which passes one growing buffer from builder to builder. title() comes first and cut()
 * last, since cut() hands the buffer back. A failed read is only logged: the receipt still goes
 * out with its labels.
 */
#include "printing/receipts.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "printing/prtutil.h"
#include "printing/tickettext.h"

#include <QDebug>
#include <QHash>
#include <QSqlQueryModel>

using TicketText::cell;
using TicketText::money;

namespace {
// The buffer of one receipt and the builders it is written with.
class Receipt
{
public:
    Receipt(int modo, bool html)
        : m_modo(modo)
        , m_html(html)
    {
    }

    // The builders take the buffer by value and return it, so the result must go back into out or
    // the command is lost.
    void line(const QString &text) { out = PrtUtil::PrtLine(text, m_modo, out, m_html); }
    void blank(int n) { out = PrtUtil::PrtnBlankLine(m_modo, n, out, m_html); }
    void center(bool on) { out = PrtUtil::PrtCenterLine(m_modo, out, on ? 1 : 0, m_html); }

    // PrtClean comes before any text, and bold is closed before the blank line so that only the
    // shop's name is bold.
    void title(const QString &shop)
    {
        out = PrtUtil::PrtClean(m_modo, out, m_html);
        out = PrtUtil::PrtnStartBold(m_modo, out, m_html);
        line(shop);
        out = PrtUtil::PrtnEndBold(m_modo, out, m_html);
        blank(1);
    }

    // The ticket message and the vendor's address, centred.
    void footer()
    {
        center(true);
        line(msgTicket);
        line(TicketText::vendorSite());
        center(false);
    }

    // The blank lines go into out, but the cut command only into the returned buffer, so nothing
    // should be written to the Receipt after this call.
    QByteArray cut(int blankLines)
    {
        blank(blankLines);
        return PrtUtil::PrtGuilhotina(m_modo, out, m_html);
    }

    int modo() const { return m_modo; }

private:
    int m_modo;
    bool m_html;
    QByteArray out;
};

// Column 3 of the job row holds the printer model. A missing cell converts to 0, which is
// PrtModel::Sistema.
int modoOf(QSqlQueryModel *fila, int indice)
{
    return cell(fila, indice, 3).toInt();
}

// This model gets one more blank line before the cut than the others: 3 instead of 2, or 4 instead
// of 3 on a vale.
bool lastModel(int modo)
{
    return modo == PrtModel::EpsonTMT20;
}
} // namespace

QByteArray Utility::ImprimirParcela(Login *, int indice, QSqlQueryModel *filaprn, QString Restaurante, QString,
                                    bool html)
{
    const int pedido = cell(filaprn, indice, 0).toInt();
    const int idParcela = cell(filaprn, indice, 7).toInt();
    QSqlQueryModel parcela;
    if (!QueryUtility::LerPagtoParcela(idParcela, &parcela))
        qWarning() << "receipts: LerPagtoParcela falhou";

    Receipt r(modoOf(filaprn, indice), html);
    r.title(Restaurante);
    r.line(QStringLiteral("Venda: %1").arg(pedido));
    r.line(QStringLiteral("Valor total: R$%1").arg(money(Money::fromVariant(cell(&parcela, 0, 1)))));
    r.line(QStringLiteral("Valor parcela: R$%1").arg(money(Money::fromVariant(cell(&parcela, 0, 0)))));
    // The date comes from the clock at the moment of building, not from the instalment's row, so a
    // reprint carries the day of the reprint.
    r.line(QStringLiteral("Data pagamento da parcela: %1").arg(Clock::now().toString(QStringLiteral("dd/MM/yy"))));
    r.line(QStringLiteral("Modo pagamento: %1").arg(cell(&parcela, 0, 2).toString()));
    r.blank(1);
    r.footer();
    return r.cut(lastModel(r.modo()) ? 3 : 2);
}

QByteArray Utility::ImprimirVale(Login *, int indice, QSqlQueryModel *filaprn, QString Restaurante, QString,
                                 bool html)
{
    const int idVale = cell(filaprn, indice, 0).toInt();
    QSqlQueryModel vale;
    if (!QueryUtility::LerValeUsuario(idVale, &vale))
        qWarning() << "receipts: LerValeUsuario falhou";
    // Tells a missing row from a row whose values are 0. Without it a missing vale would be titled
    // as an advance and dated at the epoch.
    const bool existe = vale.rowCount() > 0;
    const int idUsuario = cell(&vale, 0, 1).toInt();
    const int idCaixa = cell(&vale, 0, 2).toInt();
    const qint64 data = cell(&vale, 0, 3).toLongLong();
    const Money valor = Money::fromVariant(cell(&vale, 0, 4));
    const int modoVale = cell(&vale, 0, 5).toInt();

    // Names of the active users of every role (the reader leaves passwords out).
    QSqlQueryModel usuarios;
    if (QueryUtility::LerUsers(127, &usuarios, 1) == 0)
        qWarning() << "receipts: LerUsers falhou";
    // A QSqlQueryModel may load its rows in batches, and rowCount() counts only the loaded ones;
    // names past the first batch would otherwise be missing from the map.
    TicketText::fetchAll(&usuarios);
    QHash<int, QString> nomes;
    for (int row = 0; row < usuarios.rowCount(); ++row)
        nomes.insert(cell(&usuarios, row, 2).toInt(), cell(&usuarios, row, 1).toString());

    QString titulo;
    QString dataTexto;
    if (existe) {
        titulo = modoVale != 0 ? QStringLiteral("Pagamento (Vale)") : QStringLiteral("Adiantamento (Vale)");
        dataTexto = QDateTime::fromSecsSinceEpoch(data).toString(QStringLiteral("dd/MM/yyyy"));
    }

    Receipt r(modoOf(filaprn, indice), html);
    r.title(Restaurante);
    r.line(titulo);
    r.blank(1);
    // An id that is not in the map gives an empty name, and the label is printed alone.
    r.line(QStringLiteral("Colaborador: ") + nomes.value(idUsuario));
    r.line(QStringLiteral("Data :") + dataTexto);
    r.line(QStringLiteral("Vale : R$ ") + money(valor));
    r.line(QStringLiteral("Caixa : ") + nomes.value(idCaixa));
    return r.cut(lastModel(r.modo()) ? 4 : 3);
}

QByteArray Utility::ImprimirComprovante(Login *, int indice, QSqlQueryModel *filaprn, QString Restaurante, QString,
                                        bool html)
{
    const int id = cell(filaprn, indice, 0).toInt();
    QSqlQueryModel pagamento;
    if (!QueryUtility::LerEntregador(id, &pagamento))
        qWarning() << "receipts: LerEntregador falhou";
    // The clock is read once so that all five parts of the date text belong to the same moment.
    const QDateTime agora = Clock::now();
    const QString data = QStringLiteral("%1/%2/%3 %4:%5")
                             .arg(agora.toString(QStringLiteral("dd")), agora.toString(QStringLiteral("MM")),
                                  agora.toString(QStringLiteral("yyyy")), agora.toString(QStringLiteral("hh")),
                                  agora.toString(QStringLiteral("mm")));

    Receipt r(modoOf(filaprn, indice), html);
    r.title(Restaurante);
    r.line(QStringLiteral("Nome: ") + cell(&pagamento, 0, 2).toString());
    r.blank(1);
    r.line(QStringLiteral("Valor: R$ ") + money(Money::fromVariant(cell(&pagamento, 0, 6))));
    r.blank(1);
    r.line(QStringLiteral("Caixa: ") + cell(&pagamento, 0, 4).toString());
    r.line(QStringLiteral("Data: %1").arg(data));
    r.blank(1);
    r.footer();
    return r.cut(lastModel(r.modo()) ? 3 : 2);
}
