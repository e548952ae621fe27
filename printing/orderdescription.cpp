/*
 * Builds plain-text descriptions of one order by reading its rows through QueryUtility models and
 * setting the cells into fixed Portuguese templates. Both order functions pick one customer block
 * (online channel, table or tab, counter, or registered address) and then append the money and
 * payment lines; MontaStrPedido also lists the items and can add a maps link. An online order
 * takes its customer from the colon-separated record in Observacao, or, in MontaStrPedido2, from
 * the JSON in the totals row when there is one. A failed query is logged and the text goes on
 * without its data. Cells are fetched by position, so the enums below must follow the column order
 * of the queries they name.
 */
#include "printing/orderdescription.h"

#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "common/formatters.h"
#include "common/urlencode.h"
#include "printing/tickettext.h"
#include "printing/utilities.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQueryModel>
#include <QStringList>
#include <QVariantMap>

using TicketText::cell;

namespace {
// Positions in QueryUtility::LerItensPedido.
enum LineColumn { LTipoMenu = 1, LHora = 2, LQtde = 3, LNome = 4, LTamanho = 6, LFracao = 8 };
// Positions in QueryUtility::LerTotaisPedido.
enum TotalsColumn { TDesconto = 0, TEntrega = 1, TServico = 2, TTotal = 3, TEndereco = 4, TMesa = 5, TObsFinal = 6,
                    // JSON text of the online customer: MontaStrPedido2 parses it for the customer
                    // block, and montaEndDestino for the destination of the link.
                    TDadosUser = 7 };
// Positions in QueryUtility::LerClientePedido.
enum ClienteColumn { CNome = 0, CFone = 1, CCelular = 2, CRua = 3, CNumero = 4, CBairro = 7, CCidade = 8, CCep = 14,
                     // Preferred by montaEndDestino over the postcode when it holds anything but
                     // blanks.
                     CCoord = 15 };
// Positions in QueryUtility::LerLoja.
enum LojaColumn { LjEndereco = 1, LjNumero = 2, LjBairro = 3, LjCidade = 4, LjEstado = 5, LjCoord = 21 };

// Positions of the customer record the online imports write into the final
// note: 8 order type, 9 iFood localizer or delivery mode, 11 the delivering
// party, 12 postcode, 13 the order's own note.
enum Campo { FModo = 8, FModoEntrega = 9, FEntreguePor = 11, FCep = 12, FObsFinal = 13 };

const QString kRetiradaBalcao = QStringLiteral("*** RETIRADA NO BALCÃO ***");
// Slots: name, phone, street, number, complement, district, reference, city, postcode. Fill all
// nine in one arg() call: it replaces them in a single pass, so a "%1" typed in a customer's text
// is not taken for a slot.
const QString kBlocoEntrega = QStringLiteral("%1\nFone: %2\n %3,%4\nComplemento: %5\nBairro: %6\nReferência: %7\n%8 %9");

QString reais(Money value)
{
    return QStringLiteral("R$") + TicketText::money(value);
}

// Decides whether Observacao is read as a colon-separated customer record. The match is exact,
// upper and lower case included; any other entrada falls through to the table, counter or
// registered address branches.
bool canalOnline(const QString &entrada)
{
    return entrada == QLatin1String("iFood") || entrada == QLatin1String("Moxaro");
}

// Two words of the record's order type mean pickup; every other value, an empty one included, is
// treated as a delivery by blocoOnline.
bool retirada(const QString &modo)
{
    return modo == QLatin1String("PICKUP") || modo == QLatin1String("TAKEOUT");
}

// The remarks of a delivery: economic delivery and delivery by iFood.
QString observacoesEntrega(const QStringList &dados)
{
    // Each remark brings its own leading newline, so the result can be appended straight to the
    // block and adds nothing when neither remark applies.
    QString out;
    if (Utility::getfromList(FModoEntrega, dados) == QLatin1String("ECONOMIC"))
        out += QStringLiteral("\nEntrega econômica");
    if (Utility::getfromList(FEntreguePor, dados) == QLatin1String("IFOOD"))
        out += QStringLiteral("\nEntrega feita pelo iFood");
    return out;
}

// Maps the record's positions to the slots of kBlocoEntrega. Fields 4 and 5 are crossed on
// purpose: the record has the district at 4 and the complement at 5, while the template prints the
// complement first. The postcode comes in separately because it sits far behind, at field 12.
QString blocoEntrega(const QStringList &d, const QString &cep, bool trocarPontos)
{
    auto f = [&d](int i) { return Utility::getfromList(i, d); };
    // A copy, since replace() edits in place: with trocarPontos "3333.4444" becomes "3333-4444",
    // and the record keeps its dots.
    QString fone = f(1);
    if (trocarPontos)
        fone.replace(QLatin1Char('.'), QLatin1Char('-'));
    return kBlocoEntrega.arg(f(0), fone, f(2), f(3), f(5), f(4), f(6), f(7), cep);
}

// A key of the online customer record as text; empty when missing or not a
// string.
// The customer block of an online order from its colon-separated record:
// short records carry only the address; pickups say so instead of an address.
QString blocoOnline(const QStringList &d, bool trocarPontos)
{
    // Fetched before the length is known, so getfromList is also asked for field 12 of a record
    // that may have four fields.
    const QString cep = Utility::getfromList(FCep, d);
    // The order type is field 8, so at least nine fields are needed before at(FModo) may be
    // called; at() asserts on an index past the end. "Ana:3333:Rua A:10" has four fields and is
    // printed as a plain address.
    if (d.size() < 9)
        return blocoEntrega(d, cep, trocarPontos);
    if (retirada(d.at(FModo)))
        // The imports keep no pickup area, only the order type.
        return QStringLiteral("%1\nFone: %2\n%3").arg(d.at(0), d.at(1), kRetiradaBalcao);
    return blocoEntrega(d, cep, trocarPontos) + observacoesEntrega(d);
}

// Accepts JSON strings only: a house number stored as the number 25 gives empty text here, while
// "25" in quotes is kept.
QString texto(const QJsonObject &obj, const char *key)
{
    const QJsonValue v = obj.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Text that is empty, malformed or a JSON array gives an empty object. MontaStrPedido2 tests for
// that emptiness to fall back to the colon-separated record, and a plain "{}" takes the same path.
QJsonObject objeto(const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Takes its argument by value because replace() changes the string it is called on; the caller's
// text stays as it was.
QString semPontos(QString s)
{
    return s.replace(QLatin1Char('.'), QLatin1Char('-'));
}
} // namespace

// Collects four separate texts (items, customer, payments, link) and leaves their order to the
// templates at the end, where the customer comes before the items although it is read later.
// entrega is compared with "Balcão" and entrada with the channel names; horario is in seconds
// since the epoch.
QString Utility::MontaStrPedido(Login *conn, int idpedido, QString entrega, QString entrada, QString Observacao,
                                qint64 horario, bool celMsg)
{
    // Every line of the order, whatever its print sector: the text says what
    // the order holds (a drink made on the product screen has no sector, and
    // the courier hands it over all the same).
    QSqlQueryModel linhas;
    if (!QueryUtility::LerItensPedido(conn, idpedido, &linhas, QueryUtility::kTodasAsLinhas))
        qWarning() << "orderdescription: LerItensPedido falhou";
    // QSqlQueryModel may load long results in batches, in which case rowCount() counts only what
    // has arrived; the rest is fetched before the loop relies on it.
    TicketText::fetchAll(&linhas);
    QString itens = QStringLiteral("\n\nItens do Pedido\n");
    int hora = 0;
    for (int row = 0; row < linhas.rowCount(); ++row) {
        auto value = [&linhas, row](int column) { return cell(&linhas, row, column); };
        // Lines with the same LHora belong to one item. Every line starts with a newline of its
        // own, so the extra one puts an empty line between items: keys 5, 5, 8 give a gap before
        // the third line only. hora 0 stands for "nothing printed yet" and keeps a gap from
        // opening the list.
        if (value(LHora).toInt() != hora) {
            if (hora != 0)
                itens += QLatin1Char('\n');
            hora = value(LHora).toInt();
        }
        const QString qtde = DbNumber::text(value(LQtde));
        if (value(LTipoMenu).toInt() == 1) {
            const int fracao = value(LFracao).toInt();
            // 2 gives "1/2" before the flavour's name. A whole item (0 or 1) leaves the slot
            // empty, which shows as two spaces after the quantity, just as in the other branch.
            const QString sabor = fracao >= 2 ? QStringLiteral("1/%1").arg(fracao) : QString();
            itens += QStringLiteral("\n%1 %2 %3 (%4)")
                         .arg(qtde, sabor, value(LNome).toString(), value(LTamanho).toString());
        } else {
            itens += QStringLiteral("\n%1 %2 %3").arg(qtde, QString(), value(LNome).toString());
        }
    }

    // The money fields come from the order itself, so an order without a
    // line still shows its fee.
    QSqlQueryModel pedido;
    if (!QueryUtility::LerTotaisPedido(idpedido, &pedido))
        qWarning() << "orderdescription: LerTotaisPedido falhou";
    const Money desconto = Money::fromVariant(cell(&pedido, 0, TDesconto));
    const Money taxaEntrega = Money::fromVariant(cell(&pedido, 0, TEntrega));
    const int idEndereco = cell(&pedido, 0, TEndereco).toInt();
    const int numMesa = cell(&pedido, 0, TMesa).toInt();
    const QString dadosUser = cell(&pedido, 0, TDadosUser).toString();

    // Declared outside the branches because montaEndDestino reads it again for the link. Only the
    // registered address branch fills it.
    QSqlQueryModel cliente;
    QString blocoCliente;
    // Tested first, so a counter order says so even when it came from an online channel or has a
    // table number.
    if (entrega == QStringLiteral("Balcão")) {
        blocoCliente = QStringLiteral("Entrega no Balcão");
    } else if (canalOnline(entrada)) {
        // split() keeps empty fields, which holds the positions steady: in "Ana::Rua A" the street
        // is still field 2.
        blocoCliente = blocoOnline(Observacao.split(QLatin1Char(':')), true);
    } else if (idEndereco == 0 || numMesa != 0) {
        // A table or tab number wins over a stored address; with neither number nor address the
        // order counts as a counter order.
        blocoCliente = numMesa != 0 ? QStringLiteral("Mesa/Comanda: %1").arg(numMesa) : QStringLiteral("Entrega no Balcão");
    } else {
        if (!QueryUtility::LerClientePedido(conn, idpedido, &cliente))
            qWarning() << "orderdescription: LerClientePedido falhou";
        auto c = [&cliente](int column) { return cell(&cliente, 0, column).toString(); };
        blocoCliente = QStringLiteral("%1\nFone: %2\nCelular: %3\n%4, %5\nBairro:%6 - %7\nCEP: %8")
                           .arg(semPontos(c(CNome)), semPontos(c(CFone)), c(CCelular), c(CRua), c(CNumero),
                                c(CBairro), c(CCidade), formatCEP(c(CCep)));
    }

    QString pagamento = QStringLiteral("\n\n");
    // The ten characters include the "R$"; a longer amount is not cut, it only pushes past the
    // column.
    pagamento += QStringLiteral("Entrega:%1\n").arg(reais(taxaEntrega).rightJustified(10, QLatin1Char(' ')));
    pagamento += QStringLiteral("Desconto:%1\n").arg(reais(desconto).rightJustified(10, QLatin1Char(' ')));
    pagamento += QStringLiteral("\nPagamento >>\n");
    QSqlQueryModel formas;
    if (!QueryUtility::LerFormasPagtoPedido(idpedido, &formas))
        qWarning() << "orderdescription: LerFormasPagtoPedido falhou";
    TicketText::fetchAll(&formas);
    for (int row = 0; row < formas.rowCount(); ++row) {
        // Columns of this query: 0 method, 1 card brand, 2 amount, 3 the note the customer pays
        // with, 4 the payment kind.
        const Money valor = Money::fromVariant(cell(&formas, row, 2));
        // troco is the sum the customer will hand over, not the change. For an amount of 35 and a
        // troco of 50 the text names 50 and gives the change, 15, in brackets.
        const Money troco = Money::fromVariant(cell(&formas, row, 3));
        const QString valorTexto = reais(valor);
        const QString trocoTexto = troco.isPositive() ? QStringLiteral("Troco p/ R$") + TicketText::money(troco)
                + QStringLiteral(" (R$") + TicketText::money(troco - valor) + QLatin1Char(')')
                                             : QString();
        if (cell(&formas, row, 4).toInt() == Pagto::PagoOnline)
            pagamento += QStringLiteral("\nPagamento Online %1").arg(valorTexto.rightJustified(6, QLatin1Char(' ')));
        else
            pagamento += QStringLiteral("\n%1 %2 %3\n%4")
                             .arg(cell(&formas, row, 0).toString().leftJustified(10, QLatin1Char(' ')),
                                  cell(&formas, row, 1).toString().leftJustified(10, QLatin1Char(' ')),
                                  valorTexto.rightJustified(6, QLatin1Char(' ')), trocoTexto);
    }

    // Stays empty without celMsg, so the last slot of the template then prints nothing.
    QString link;
    if (celMsg) {
        QSqlQueryModel loja;
        if (!QueryUtility::LerLoja(conn, &loja))
            qWarning() << "orderdescription: LerLoja falhou";
        auto l = [&loja](int column) { return cell(&loja, 0, column).toString(); };
        // The shop's stored coordinates are the starting point; only when they are blank do the
        // words of its address take their place.
        QString origem = l(LjCoord).trimmed();
        if (origem.isEmpty())
            origem = QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(l(LjEndereco), l(LjNumero), l(LjBairro), l(LjCidade), l(LjEstado));
        // A filled dadosUser alone decides the destination; cliente is consulted only when that
        // text is empty.
        const QString destino = montaEndDestino(dadosUser, &cliente);
        // Only the two address segments are encoded: the link itself must
        // stay a link the courier's phone opens.
        const QString endereco = QStringLiteral("https://www.google.com/maps/dir/%1/%2")
                                     .arg(urlEncode(origem), urlEncode(destino));
        link = QStringLiteral("\nGoogle Maps %1").arg(endereco);
    }

    // With tipoloja 1 the text shows the raw order id and carries neither date nor link; other
    // shops see the number from NumeroPedido.
    if (tipoloja == 1)
        return QStringLiteral("Pedido: %1\n\n%2%3%4").arg(QString::number(idpedido), blocoCliente, itens, pagamento);
    return QStringLiteral("Pedido: %1\nData: %2hs\n\n%3%4%5\n\n%6")
        .arg(QString::number(NumeroPedido(idpedido)),
             QDateTime::fromSecsSinceEpoch(horario).toString(QStringLiteral("dd/MM hh:mm")), blocoCliente, itens,
             pagamento, link);
}

// Takes the same arguments as MontaStrPedido but ignores entrega and horario: a counter order is
// recognised here by having neither address nor table number. No item lines are read, as the
// sub-total comes from the order's totals row.
QString Utility::MontaStrPedido2(Login *conn, int idpedido, QString, QString entrada, QString Observacao, qint64)
{
    QSqlQueryModel pedido;
    if (!QueryUtility::LerTotaisPedido(idpedido, &pedido))
        qWarning() << "orderdescription: LerTotaisPedido falhou";
    const Money desconto = Money::fromVariant(cell(&pedido, 0, TDesconto));
    const Money taxaEntrega = Money::fromVariant(cell(&pedido, 0, TEntrega));
    const Money servico = Money::fromVariant(cell(&pedido, 0, TServico));
    const Money subtotal = Money::fromVariant(cell(&pedido, 0, TTotal));
    const int idEndereco = cell(&pedido, 0, TEndereco).toInt();
    const int numMesa = cell(&pedido, 0, TMesa).toInt();
    const QString obsPedido = cell(&pedido, 0, TObsFinal).toString();
    // The total is worked out here rather than read: 50 of items, 8 delivery, 5 service and 3
    // discount give 60.
    const Money total = subtotal + taxaEntrega + servico - desconto;

    QString blocoCliente;
    QString modoPagto;
    if (canalOnline(entrada)) {
        const QStringList d = Observacao.split(QLatin1Char(':'));
        const QJsonObject dados = objeto(cell(&pedido, 0, TDadosUser).toString());
        // The order's own note is taken from the colon-separated record even when the customer
        // comes from the JSON.
        const QString obsFinal = getfromList(FObsFinal, d);
        const QString obs = obsFinal.isEmpty() ? QString() : QStringLiteral("\n\nObs. Final: %1").arg(obsFinal);
        if (dados.isEmpty()) {
            blocoCliente = blocoOnline(d, false) + obs;
        } else {
            auto k = [&dados](const char *key) { return texto(dados, key); };
            // When filled, this text replaces method, brand and amount in the payment lines below.
            modoPagto = k("modoPagto");
            const QString modo = k("modo");
            // Everything but the exact word DELIVERY is handled as no delivery, a missing modo
            // included. TAKEOUT prints the pickup notice; for the others the "mesa" text takes the
            // third line.
            if (modo != QLatin1String("DELIVERY")) {
                const QString terceira = modo == QLatin1String("TAKEOUT") ? kRetiradaBalcao : k("mesa");
                blocoCliente = QStringLiteral("%1\nFone: %2\n%3").arg(k("nome_user"), k("fone"), terceira) + obs;
            } else {
                blocoCliente = kBlocoEntrega.arg(k("nome_user"), k("fone"), k("rua"), k("numero"), k("complemento"),
                                                 k("bairro"), k("referencia"), k("cidade"), k("cep"));
            }
        }
    } else if (idEndereco == 0 || numMesa != 0) {
        if (numMesa != 0) {
            blocoCliente = QStringLiteral("Mesa/Comanda: %1").arg(numMesa);
        } else {
            blocoCliente = QStringLiteral("Retirada no Balcão");
            if (!obsPedido.isEmpty())
                blocoCliente += QLatin1Char('\n') + obsPedido;
        }
    } else {
        QSqlQueryModel cliente;
        if (!QueryUtility::LerClientePedido(conn, idpedido, &cliente))
            qWarning() << "orderdescription: LerClientePedido falhou";
        auto c = [&cliente](int column) { return cell(&cliente, 0, column).toString(); };
        blocoCliente = QStringLiteral("**** ENTREGA NO ENDEREÇO ****\n\n")
            + QStringLiteral("%1\nFone: %2       Celular: %3\n%4, %5\nBairro: %6 - %7\nCEP: %8")
                  .arg(c(CNome), c(CFone), c(CCelular), c(CRua), c(CNumero), c(CBairro), c(CCidade),
                       formatCEP(c(CCep)));
    }

    QString totais = QStringLiteral("\n\nSubTotal: %1\n").arg(reais(subtotal));
    totais += QStringLiteral("Entrega: %1\nTaxa de Serviços: %2\nDesconto: %3\n")
                  .arg(reais(taxaEntrega), reais(servico), reais(desconto));
    totais += QStringLiteral("\nTotal: %1").arg(reais(total));
    totais += QStringLiteral("\n\nModo de Pagamento:");

    QSqlQueryModel formas;
    if (!QueryUtility::LerFormasPagtoPedido(idpedido, &formas))
        qWarning() << "orderdescription: LerFormasPagtoPedido falhou";
    TicketText::fetchAll(&formas);
    for (int row = 0; row < formas.rowCount(); ++row) {
        const Money valor = Money::fromVariant(cell(&formas, row, 2));
        const Money troco = Money::fromVariant(cell(&formas, row, 3));
        const QString valorTexto = reais(valor);
        // Mentioned only when change is due: 50 for 35 shows 15, while 35 for 35 leaves the slot
        // empty.
        const QString trocoTexto = troco.isPositive() && (troco - valor).isPositive()
            ? QStringLiteral("Troco p/ R$") + TicketText::money(troco) + QStringLiteral(" (R$")
                + TicketText::money(troco - valor) + QLatin1Char(')')
            : QString();
        if (!modoPagto.isEmpty()) {
            totais += QStringLiteral("\n%1").arg(modoPagto);
        } else if (cell(&formas, row, 4).toInt() == Pagto::PagoOnline) {
            totais += QStringLiteral("\nPagamento Online %1").arg(valorTexto.rightJustified(6, QLatin1Char(' ')));
        } else {
            const QString bandeira = cell(&formas, row, 1).toString();
            const int largura = 20 - qMin(bandeira.size(), 20);
            totais += QStringLiteral("\n%1 %2 %3 %4")
                          .arg(cell(&formas, row, 0).toString().leftJustified(30, QLatin1Char(' ')),
                               bandeira.leftJustified(largura, QLatin1Char(' ')),
                               valorTexto.rightJustified(10, QLatin1Char(' ')),
                               trocoTexto.rightJustified(30, QLatin1Char(' ')));
        }
    }
    return blocoCliente + totais;
}

// Tries coordinates before address in both sources. Without a dadosUser text the customer row
// gives its coordinates, else its postcode alone; with one, the JSON gives "coord", else street,
// number, district, city and postcode.
QString Utility::montaEndDestino(QString user, QSqlQueryModel *cliente)
{
    if (user.isEmpty()) {
        const QString coord = cell(cliente, 0, CCoord).toString().trimmed();
        if (coord.isEmpty())
            return cell(cliente, 0, CCep).toString().trimmed();
        // Blanks go so that "-23.5, -46.6" becomes "-23.5,-46.6". remove() edits in place, hence
        // the copy of the const text.
        return QString(coord).remove(QLatin1Char(' '));
    }
    // Going through QVariant lets numbers read as text, so a numero stored as 25 is kept. Text
    // that is no JSON object gives an empty map, and then the address below consists of its
    // separating spaces only.
    const QVariantMap map = QJsonDocument::fromJson(user.toUtf8()).object().toVariantMap();
    const QString coord = map.value(QStringLiteral("coord")).toString();
    // "0" is the stored mark for no coordinates and must not become a destination.
    if (coord != QLatin1String("0") && !coord.isEmpty())
        return QString(coord).remove(QLatin1Char(' '));
    auto v = [&map](const char *key) { return map.value(QLatin1String(key)).toString().trimmed(); };
    return QStringLiteral("%1 %2 %3 %4 %5").arg(v("rua"), v("numero"), v("bairro"), v("cidade"), v("cep"));
}
