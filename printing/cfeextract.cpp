/*
 * Prints the extract of a CF-e from its XML file: the file is parsed into a DOM, fields are
 * fetched by tag name, and lines are added to one buffer through PrtUtil. tipo selects the body: 1
 * prints items, totals and payment, 2 prints the cancellation heading and total, and any other
 * value leaves just the shared header and footer. modo is the printer model handed to the PrtUtil
 * calls, and html selects output for a system printer, which leaves out the barcode and QR code.
 */
#include "printing/cfeextract.h"

#include "app/money.h"
#include "common/tagutils.h"
#include "common/textutils.h"
#include "printing/prtutil.h"
#include "printing/utilities.h"

#include <QDomDocument>
#include <QFile>

namespace {
constexpr int kLargura = 47;

// The text of the first element tag inside each element parent; the last
// parent wins (a CF-e has one of each).
QString insideLast(QDomElement &root, const QString &parent, const QString &tag)
{
    // Stays empty when the document has no such parent; the callers rely on this to fall back from
    // CPF to CNPJ and to leave out the subtotal line.
    QString value;
    // elementsByTagName looks at every depth below root, so the parent does not have to be a
    // direct child.
    const QDomNodeList parents = root.elementsByTagName(parent);
    for (int i = 0; i < parents.size(); ++i) {
        QDomElement p = parents.at(i).toElement();
        value = Utility::ReadTagTextXML(nullptr, &p, tag);
    }
    return value;
}

// The amount paid: the stored text of a single payment; several payments
// (a split payment) are added up, so the extract shows what was paid.
QString amountPaid(QDomElement &root)
{
    const QDomNodeList pagamentos = root.elementsByTagName(QStringLiteral("vMP"));
    // One payment keeps its text exactly as stored, without passing through Money.
    if (pagamentos.size() <= 1)
        return Utility::ReadTagTextXML(nullptr, &root, QStringLiteral("vMP"));
    Money soma;
    // Payments of 10.00 and 5.50 add up to 15.50. A text that does not parse as an amount counts
    // as zero, so it does not spoil the sum.
    for (int i = 0; i < pagamentos.size(); ++i)
        soma += Money::fromPlain(pagamentos.at(i).toElement().text().trimmed()).value_or(Money());
    return soma.toPlain();
}
} // namespace

QByteArray Utility::ImprimirCupomFiscal(QString Path, int tipo, int modo, bool html)
{
    QDomDocument doc;
    QFile file(Path);
    // setContent runs only once the file is open, so a missing file, an unreadable one and
    // malformed XML all take this same exit.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || !doc.setContent(&file)) {
        // Printed in place of the extract, so that the failure shows on
        // paper: a receipt printer gets it in its ASCII like every text.
        const QString aviso = QStringLiteral("Imprimir Cupom Fiscal: erro na abertura de arquivo. Verifique permissões "
                                             "da pasta ou máquina não tem impressora para Cupom Fiscal");
        return html ? aviso.toUtf8() : Utility::textoAsciiImpressora(Utility::StrSemAcento(aviso));
    }
    file.close();

    QDomElement root = doc.documentElement();
    // Searches the whole document, so it suits tags whose place does not matter. CNPJ is read
    // under both emit and dest, and vProd under both det and ICMSTot, so those go through
    // insideLast or the item's own reader.
    auto text = [&root](const char *tag) { return Utility::ReadTagTextXML(nullptr, &root, QLatin1String(tag)); };
    const QString id = Utility::ReadTagAtribXML(nullptr, &root, QStringLiteral("infCFe"), QStringLiteral("Id"));
    // The consumer is identified by CPF or, failing that, by CNPJ. With neither, the consumer line
    // is left out and the field in the QR code stays empty.
    QString consumidor = insideLast(root, QStringLiteral("dest"), QStringLiteral("CPF"));
    if (consumidor.isEmpty())
        consumidor = insideLast(root, QStringLiteral("dest"), QStringLiteral("CNPJ"));
    const QString vCFe = text("vCFe");
    const bool venda = tipo == 1;
    const bool cancelamento = tipo == 2;

    QByteArray out;
    // The three helpers share out by reference and store each result back in it, so the order of
    // the calls is the order on paper.
    auto line = [&](const QString &t) { out = PrtUtil::PrtLine(t, modo, out, html); };
    auto blank = [&](int n) { out = PrtUtil::PrtnBlankLine(modo, n, out, html); };
    auto center = [&](bool on) { out = PrtUtil::PrtCenterLine(modo, out, on ? 1 : 0, html); };

    out = PrtUtil::PrtClean(modo, out, html);
    center(true);
    line(text("xFant"));
    center(true);
    line(text("xNome"));
    line(QStringLiteral("%1 %2 %3").arg(text("xLgr"), text("nro"), text("xBairro")));
    line(QStringLiteral("%1 %2").arg(text("xMun"), text("CEP")));
    line(QStringLiteral("CNPJ:%1 IE:%2")
             .arg(insideLast(root, QStringLiteral("emit"), QStringLiteral("CNPJ")),
                  insideLast(root, QStringLiteral("emit"), QStringLiteral("IE"))));
    blank(1);
    center(true);
    line(QStringLiteral("Extrato No. %1").arg(text("nCFe")));
    center(true);
    line(QStringLiteral("Cupom Fiscal Eletronico-SAT"));
    if (cancelamento) {
        center(true);
        line(QStringLiteral("Cancelamento"));
        line(QStringLiteral("Dados do Cupom Fiscal Eletronico Cancelado"));
    }
    blank(1);
    if (!consumidor.isEmpty()) {
        line(QStringLiteral("CPF/CNPJ do Consumidor: %1").arg(consumidor));
        blank(1);
    }
    center(false);

    if (venda) {
        line(QStringLiteral("Cod Descr Qtde*Vl un  Vl ITEM"));
        const QDomNodeList itens = root.elementsByTagName(QStringLiteral("det"));
        for (int i = 0; i < itens.size(); ++i) {
            QDomElement det = itens.at(i).toElement();
            // Searches inside this det only; starting from the root would not tie the values to
            // the current item.
            auto item = [&det](const char *tag) { return Utility::ReadTagTextXML(nullptr, &det, QLatin1String(tag)); };
            // Item 1 with code 789, name Cafe, quantity 2.0000 and unit price 5.00 gives "1-789
            // Cafe 2.0000 X 5.00 ". All five values go in with one arg() call, so a product name
            // containing "%1" is printed as it is and not filled in.
            const QString texto = QStringLiteral("%1-%2 %3 %4 X %5 ")
                                      .arg(QString::number(i + 1), item("cProd"), item("xProd"), item("qCom"),
                                           item("vUnCom"));
            line(Utility::insertposstr(item("vProd"), texto, kLargura));
        }
        blank(1);

        // Read under ICMSTot because the same tag inside det holds the value of a single item.
        const QString subtotal = insideLast(root, QStringLiteral("ICMSTot"), QStringLiteral("vProd"));
        if (!subtotal.isEmpty())
            line(QStringLiteral("Subtotal R$ %1").arg(subtotal));
        // Discount and surcharge are optional and print only when their tags hold text, while the
        // total below is printed for every sale.
        const QString desconto = text("vDescSubtot");
        if (!desconto.isEmpty())
            line(QStringLiteral("Desconto -R$ %1").arg(desconto));
        const QString acrescimo = text("vAcresSubtot");
        if (!acrescimo.isEmpty())
            line(QStringLiteral("Acréscimos R$ %1").arg(acrescimo));
        line(QStringLiteral("Total R$ %1").arg(amountPaid(root)));
        // Layout 0.07 pays the item sum and the device returns the discount
        // as change, so the change is shown as the discount.
        const QString troco = text("vTroco");
        // Paid 20.00 with vTroco 2.00 and vCFe 18.00 prints a total of 20.00, a discount of 2.00
        // and a discounted total of 18.00. A missing or unreadable vTroco counts as zero and skips
        // both lines.
        if (!Money::fromPlain(troco.trimmed()).value_or(Money()).isZero()) {
            line(QStringLiteral("Desconto R$ %1").arg(troco));
            line(QStringLiteral("Total com Desconto R$ %1").arg(vCFe));
        }
        blank(1);
        line(QStringLiteral("OBSERVACOES DO CONTRIBUINTE:"));
        line(QStringLiteral("Obrigado. Volte Sempre!!!"));
        line(QStringLiteral("Valor aprox. dos tributos: R$ %1").arg(text("vCFeLei12741")));
        line(QStringLiteral("Conforme Lei Fed. 12.741/2012"));
        blank(1);
    }
    // The sale block with its total was skipped for a cancellation, so the document's own value is
    // printed here.
    if (cancelamento)
        line(QStringLiteral("Total R$ %1").arg(vCFe));

    center(true);
    line(QStringLiteral("SAT No. %1 - %2").arg(text("nserieSAT"), Utility::FormatDataHora(text("dEmi"), text("hEmi"))));
    // Barcode and QR code are printer commands only; a system printer gets
    // the text lines.
    if (!html) {
        // The barcode receives the Id whole, with its leading letters, unlike the QR code below.
        out = PrtUtil::PrtBarCode(id, modo, out);
        // mid(3) drops the three-letter "CFe" prefix of the Id. Date and time are joined without a
        // separator, giving five fields in all: key, date and time, value, consumer and signature.
        // An empty consumer keeps its separators, so the signature stays the fifth field.
        const QString qr = QStringLiteral("%1|%2%3|%4|%5|%6")
                               .arg(id.mid(3), text("dEmi"), text("hEmi"), vCFe, consumidor, text("assinaturaQRCODE"));
        out = PrtUtil::PrtQRCode(qr, modo, out);
    }
    blank(modo == PrtModel::EpsonTMT20 ? 4 : 3);
    return PrtUtil::PrtGuilhotina(modo, out, html);
}
