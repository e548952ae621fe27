/*
 * Builds the XML elements of a fiscal coupon and works out the amounts they carry. The element
 * functions append to a document the caller owns, through tag or InsertTagXML, and several return
 * the new element so the caller can fill it further. precoItem prices an item from its order
 * lines, valorDeclarado turns that into a unit price, and contaDoCupom reconciles the declared sum
 * with the order's charges and payments. The resulting payments have the code, amount and operator
 * that pagamento writes. Nothing is kept between calls, though precoItem depends on the global
 * config.
 */
#include "fiscal/cfeelementos.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "common/tagutils.h"
#include "common/textutils.h"

#include <QDebug>
#include <QDomDocument>
#include <QSqlError>
#include <QSqlQueryModel>

namespace CfeElementos {

// A row or column outside the model gives an invalid QVariant, which toInt() reads as 0.
QVariant cel(QSqlQueryModel *m, int row, int col)
{
    return m->index(row, col).data();
}

// Fills with zeros on the left and never cuts: "12" at width 4 becomes "0012", while "12345" stays
// whole.
QString pad(const QString &texto, int largura)
{
    return texto.rightJustified(largura, QLatin1Char('0'));
}

QString pad(int valor, int largura)
{
    return pad(QString::number(valor), largura);
}

// Fixed notation with a point as separator, whatever the locale: 1.5 with four places gives
// "1.5000".
QString decimais(double qtdeOuAliquota, int casas)
{
    return QString::number(qtdeOuAliquota, 'f', casas);
}

QString aliquota(double percentual, int casas)
{
    return Utility::NumberFormat(float(percentual), casas);
}

// The two empty arguments sit where infCFe passes an attribute name and its value. Containers are
// made with no texto and filled by later calls.
QDomElement tag(QDomDocument &doc, QDomElement &pai, const QString &nome, const QString &texto)
{
    return Utility::InsertTagXML(&doc, &pai, nome, texto, QString(), QString());
}

// Returns the infCFe element, not the root, so what the caller appends lands inside it.
QDomElement infCFe(QDomDocument &doc, const QString &raiz, const QString &atributo, const QString &valor,
                   bool declaracao)
{
    // The XML declaration has to precede the root element, so it is appended first.
    if (declaracao)
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement r = doc.createElement(raiz);
    doc.appendChild(r);
    return Utility::InsertTagXML(&doc, &r, QStringLiteral("infCFe"), QString(), atributo, valor);
}

// The register number is fixed at 001 and does not vary with the workstation.
void identificacao(QDomDocument &doc, QDomElement &inf, const QString &cnpjSoftwareHouse, const QString &signAC)
{
    QDomElement ide = tag(doc, inf, QStringLiteral("ide"));
    tag(doc, ide, QStringLiteral("CNPJ"), cnpjSoftwareHouse);
    tag(doc, ide, QStringLiteral("signAC"), signAC);
    tag(doc, ide, QStringLiteral("numeroCaixa"), QStringLiteral("001"));
}

// Without a document dest is left empty. Padding gives back leading zeros lost in storage: a CPF
// kept as ten digits goes out with eleven.
void consumidor(QDomDocument &doc, QDomElement &dest, const QString &documento, bool cnpj)
{
    if (documento.isEmpty())
        return;
    if (cnpj)
        tag(doc, dest, QStringLiteral("CNPJ"), pad(documento, 14));
    else
        tag(doc, dest, QStringLiteral("CPF"), pad(documento, 11));
}

// Rounds to the nearest integer, halves away from zero, for b greater than 0. dividir(5, 2) is (5
// + 1) / 2 = 3. Integer division truncates towards zero, so a negative a is negated, rounded and
// negated back: dividir(-5, 2) is -3.
qint64 dividir(qint64 a, qint64 b)
{
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// One item is the set of lines sharing the same hora. Lines with LTipoMenu 1 are its parts, the
// others are extras. For halves at 40,00 and 50,00, fracao 2, quantity 1 and two extras at 3,00,
// the result is 45,00 + 6,00 = 51,00 when config has bit 2 set, and 50,00 + 6,00 = 56,00 when it
// has not.
Money precoItem(int hora, QSqlQueryModel *linhas)
{
    int fracao = 1;
    double qtde = 0;
    Money soma;
    Money maior;
    Money extras;
    for (int r = 0; r < linhas->rowCount(); ++r) {
        if (cel(linhas, r, LHora).toInt() != hora)
            continue;
        const Money preco = Money::fromVariant(cel(linhas, r, LPreco));
        if (cel(linhas, r, LTipoMenu).toInt() == 1) {
            // These are overwritten by each part, so the last one counts; the parts of an item are
            // expected to agree on them.
            fracao = cel(linhas, r, LFracao).toInt();
            qtde = cel(linhas, r, LQtde).toDouble();
            soma += preco;
            if (preco > maior)
                maior = preco;
        } else {
            // An extra is multiplied by its own quantity and is not multiplied again by the
            // item's.
            const double qtdeExtra = cel(linhas, r, LQtde).toDouble();
            extras += preco.times(qtdeExtra);
        }
    }
    // The average needs a positive fracao; otherwise the dearest part sets the price, which also
    // avoids a division by zero. An item with no part line has qtde 0 and is worth its extras.
    const Money sabor = (config & 2) != 0 && fracao > 0 ? soma.dividedBy(fracao) : maior;
    return sabor.times(qtde) + extras;
}

// The quantity is scaled to ten-thousandths, matching the four decimals written in qCom, so the
// division is done in integers. For 10,00 and quantity 3 it is 1000 * 10000 / 30000, or 3,33. A
// quantity that rounds to zero, or a negative one, returns the item's value unchanged.
Money valorUnitario(const Money &item, double quantidade)
{
    const qint64 decimos = qRound64(quantidade * 10000.0);
    if (decimos <= 0)
        return item;
    return Money::fromCents(dividir(item.cents() * 10000, decimos));
}

// Keeps the order's own price when it reproduces the item exactly, and derives one otherwise, for
// instance when extras raised the item. A derived price may miss by cents: 3 times 3,33 is 9,99
// for an item of 10,00, a gap contaDoCupom puts into acrescimo.
Money valorDeclarado(const Money &item, const Money &precoLinha, double quantidade)
{
    return precoLinha.times(quantidade) == item ? precoLinha : valorUnitario(item, quantidade);
}

// Returns det, not prod, so the caller can add the item's other groups beside prod.
QDomElement item(QDomDocument &doc, QDomElement &inf, int nItem, const Produto &p)
{
    QDomElement det = Utility::InsertTagXML(&doc, &inf, QStringLiteral("det"), QString(), QStringLiteral("nItem"),
                                            QString::number(nItem));
    QDomElement prod = tag(doc, det, QStringLiteral("prod"));
    tag(doc, prod, QStringLiteral("cProd"), p.codigo.isEmpty() ? QStringLiteral("()") : p.codigo);
    tag(doc, prod, QStringLiteral("xProd"), p.nome);
    // NCM is omitted when it is empty and declared optional; an empty but required one is still
    // written, as an empty element.
    if (!p.ncm.isEmpty() || !p.ncmOpcional)
        tag(doc, prod, QStringLiteral("NCM"), p.ncm);
    tag(doc, prod, QStringLiteral("CFOP"), pad(p.cfop, 4));
    tag(doc, prod, QStringLiteral("uCom"), QStringLiteral("un"));
    tag(doc, prod, QStringLiteral("qCom"), decimais(p.quantidade, 4));
    tag(doc, prod, QStringLiteral("vUnCom"), p.unitario.toPlain());
    // In the CF-e layout A asks for the item's value to be rounded, where T would truncate it.
    tag(doc, prod, QStringLiteral("indRegra"), QStringLiteral("A"));
    return det;
}

// The group decides both the element's name and its fields: the Simples Nacional groups carry
// CSOSN, the others a two-digit CST, and a rate goes into ICMS00 and ICMSSN900 alone.
void grupoIcms(QDomDocument &doc, QDomElement &icms, ClassificacaoFiscal::GrupoIcms grupo, const QString &origem,
               int cst, int csosn, const QString &pIcms)
{
    using ClassificacaoFiscal::GrupoIcms;
    const char *nome = nullptr;
    switch (grupo) {
    case GrupoIcms::Icms00:
        nome = "ICMS00";
        break;
    case GrupoIcms::Icms40:
        nome = "ICMS40";
        break;
    case GrupoIcms::Sn102:
        nome = "ICMSSN102";
        break;
    case GrupoIcms::Sn900:
        nome = "ICMSSN900";
        break;
    // Leaves before an element is created, so icms stays as the caller passed it.
    case GrupoIcms::Nenhum:
        return;
    }
    QDomElement g = tag(doc, icms, QLatin1String(nome));
    tag(doc, g, QStringLiteral("Orig"), origem);
    if (grupo == GrupoIcms::Sn102 || grupo == GrupoIcms::Sn900)
        tag(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
    else
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
    if (grupo == GrupoIcms::Icms00 || grupo == GrupoIcms::Sn900)
        tag(doc, g, QStringLiteral("pICMS"), pIcms);
}

// The CST picks the group. With nome "PIS", code 1 gives PISAliq holding CST 01, vBC and pPIS. A
// code without a group, such as 99, returns false with nothing written, so the caller must handle
// that case.
bool grupoContribuicao(QDomDocument &doc, QDomElement &container, const Contribuicao &c)
{
    // Creates the group with CST as its first child; the branches append their values after it.
    auto grupo = [&](const char *sufixo) {
        QDomElement g = tag(doc, container, c.nome + QLatin1String(sufixo));
        tag(doc, g, QStringLiteral("CST"), pad(c.cst, 2));
        return g;
    };
    switch (c.cst) {
    case 1: case 2: case 5: {
        QDomElement g = grupo("Aliq");
        tag(doc, g, QStringLiteral("vBC"), c.vBC);
        tag(doc, g, QStringLiteral("p") + c.nome, c.aliquota);
        return true;
    }
    case 3: {
        QDomElement g = grupo("Qtde");
        tag(doc, g, QStringLiteral("qBCProd"), c.qBCProd);
        tag(doc, g, QStringLiteral("vAliqProd"), c.vAliqProd);
        return true;
    }
    // These codes, like 49 below, need no base or rate, so the group holds just its CST.
    case 4: case 6: case 7: case 8: case 9:
        grupo("NT");
        return true;
    case 49:
        grupo("SN");
        return true;
    default:
        return false;
    }
}

// Adds to an existing group whichever values are filled in, in this fixed order. The caller
// chooses between percentage and quantity by leaving the other pair empty.
void basesContribuicao(QDomDocument &doc, QDomElement &grupo, const Contribuicao &c)
{
    const QString bases[][2] = {
        {QStringLiteral("vBC"), c.vBC},
        {QStringLiteral("p") + c.nome, c.aliquota},
        {QStringLiteral("qBCProd"), c.qBCProd},
        {QStringLiteral("vAliqProd"), c.vAliqProd},
    };
    for (const auto &b : bases)
        if (!b[1].isEmpty())
            tag(doc, grupo, b[0], b[1]);
}

void pagamento(QDomDocument &doc, QDomElement &pgto, int codigo, const Money &valor, int operadora)
{
    QDomElement mp = tag(doc, pgto, QStringLiteral("MP"));
    tag(doc, mp, QStringLiteral("cMP"), pad(codigo, 2));
    tag(doc, mp, QStringLiteral("vMP"), valor.toPlain());
    // Operator 0 means none, and the element is left out. Otherwise it has three digits: 5 becomes
    // "005".
    if (operadora != 0)
        tag(doc, mp, QStringLiteral("cAdmC"), pad(operadora, 3));
}

namespace {

// The order's payments, in the order they were made, each with the fiscal
// code and card operator of its payment mode (0 when it has none): the mode
// the payment was taken in, or, for a payment that recorded none, the first
// mode of its bit.
bool lerPagamentos(int pedido, QVector<PagamentoCupom> *saida)
{
    // The inner select settles the mode of each payment and the outer one looks up its name, code
    // and operator. These are subqueries limited to one value instead of joins, because a mode
    // with two classifications would otherwise return the payment twice and double its amount.
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select f.valor, f.troco, f.modopagto, "
        "(select m.modo_pagamento from modo_pag m where m.id_modopag=f.modo), "
        "(select c.codigo from sat_modpag s inner join sat_codmodopag c on c.id_codmodopag=s.id_satcodmodpag "
        " where s.id_modopag=f.modo order by s.id_satcodmodpag limit 1), "
        "(select o.codcred from sat_cartoes s inner join sat_cred_cartao o on o.id_satcred=s.id_cred "
        " where s.id_modopag=f.modo order by s.id_satcartoes limit 1) "
        "from (select p.id_formapagto, p.valor, p.troco, p.modopagto, "
        " coalesce((select u.id_modopag from modo_pag u where u.id_modopag=p.id_modopag),"
        " (select min(b.id_modopag) from modo_pag b where b.mask=p.modopagto)) as modo"
        " from formapagto p where p.id_pedido=:pedido) f order by f.id_formapagto"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (!QueryUtility::exec(query)) {
        qWarning() << "lerPagamentos" << query.lastError().text();
        return false;
    }
    while (query.next()) {
        PagamentoCupom p;
        // valor is the part that pays the order, and the troco column is read as the money handed
        // over. For 35,00 and 50,00, devido is 35,00 and entregue 50,00, a change of 15,00. When
        // troco is not larger, entregue equals devido.
        p.devido = Money::fromVariant(query.value(0));
        const Money troco = Money::fromVariant(query.value(1));
        p.entregue = troco > p.devido ? troco : p.devido;
        p.nome = query.value(3).toString();
        // The name is shown to the operator when the payment has no fiscal code, so a mode without
        // a name is identified by its number.
        if (p.nome.isEmpty())
            p.nome = QStringLiteral("modo %1").arg(query.value(2).toInt());
        p.codigo = query.value(4).toInt();
        p.operadora = query.value(5).toInt();
        saida->append(p);
    }
    return true;
}

// A sale the shop gives credit for: what is not paid yet is owed to it.
bool vendaACredito(int bit)
{
    // Compares the whole value, so a combination of several bits does not count as a credit sale.
    return bit == Pagto::Consignado || bit == Pagto::Caderno || bit == Pagto::Carne;
}

} // namespace

// Returns an empty string when the coupon can be made, otherwise the reason in words for the
// operator; in that case conta may be partly filled and must not be used. The total is settled
// first, then the payments are read, relieved of the charges outside the coupon and compared with
// it.
QString contaDoCupom(int pedido, QSqlQueryModel *dadospedido, const Money &itensDoPedido, const Money &declarado,
                     bool taxaEntrega, ContaCupom *conta)
{
    *conta = ContaCupom();
    // Order columns of QueryUtility::LerPedido: 1 desconto, 2 pagamento, 3
    // the SAT code of its mode, 4 that mode's card operator, 5 entrega, 6
    // servico, 7 couvert.
    const Money desconto = Money::fromVariant(cel(dadospedido, 0, 1));
    const int modoPedido = cel(dadospedido, 0, 2).toInt();
    const Money entrega = Money::fromVariant(cel(dadospedido, 0, 5));
    const Money servico = Money::fromVariant(cel(dadospedido, 0, 6));
    const Money couvert = Money::fromVariant(cel(dadospedido, 0, 7));

    // A setting that could not be read is not "no fee": the coupon waits.
    Money entregaNoCupom;
    // When the caller passes taxaEntrega as false the setting is not read, and the whole delivery
    // fee counts as outside the coupon.
    if (taxaEntrega) {
        const QueryUtility::ConfigLida tag58 = QueryUtility::LerConfigLida(ConfigTag::CupomComTaxaEntrega);
        if (!tag58.lida)
            return QStringLiteral("não foi possível ler se a taxa de entrega vai no cupom (\"C. Fiscal com taxa de "
                                  "entrega\", no cadastro da loja).\nTente de novo em instantes");
        if (tag58.valor.trimmed().toInt() != 0)
            entregaNoCupom = entrega;
    }
    // The items as the order priced them: the declared values differ by the
    // rounding of each unit price to the centavo, declared on the subtotal.
    conta->acrescimo = entregaNoCupom - desconto + (itensDoPedido - declarado);
    // declarado cancels out, so the total is the order's items less discount plus the delivery fee
    // included. Items of 100,00 declared as 99,99, discount 10,00 and delivery 5,00 give an
    // acrescimo of -4,99 and a total of 95,00.
    conta->total = declarado + conta->acrescimo;
    // What the order charged beside the coupon: the table's service fee (and
    // the marketplace's fees kept with it), the cover charge, a delivery fee
    // the coupon leaves out.
    conta->foraDoCupom = servico + couvert + (entrega - entregaNoCupom);
    const Money &total = conta->total;
    const Money &foraDoCupom = conta->foraDoCupom;

    QVector<PagamentoCupom> feitos;
    if (!lerPagamentos(pedido, &feitos))
        return QStringLiteral("os pagamentos do pedido não puderam ser lidos");
    QVector<PagamentoCupom> &saida = conta->pagamentos;
    Money pago;
    for (const PagamentoCupom &p : qAsConst(feitos)) {
        // A payment with nothing due and nothing handed over is dropped before its code is
        // checked, so it cannot block the coupon.
        if (!p.devido.isPositive() && !p.entregue.isPositive())
            continue;
        if (p.codigo <= 0)
            return QStringLiteral("o modo de pagamento \"%1\" não tem código fiscal.\nClassifique-o na Configuração do "
                                  "SAT, aba \"Modo de Pagamento\"")
                .arg(p.nome);
        saida.append(p);
        // Adds what was due, not what was handed over, so change does not count as payment.
        pago += p.devido;
    }
    // The charges outside the coupon were paid with the rest of the order:
    // they come off the last payments, so that the change the device
    // computes is the change the customer got.
    Money fora = foraDoCupom < pago ? foraDoCupom : pago;
    // Together with the cap above this keeps fora between zero and what was paid.
    if (fora.isNegative())
        fora = Money();
    // Computed before the loop, which uses fora up.
    const Money pagoCupom = pago - fora;
    // Going backwards lets remove(i) act without shifting entries still to be visited. With
    // payments of 60,00 and 5,00 and 8,00 outside, the last is used up and removed and the first
    // drops to 57,00. Both amounts lose the same cut, so the difference between them, the change,
    // is preserved.
    for (int i = saida.size() - 1; i >= 0 && fora.isPositive(); --i) {
        PagamentoCupom &p = saida[i];
        const Money corte = fora < p.devido ? fora : p.devido;
        p.devido -= corte;
        p.entregue -= corte;
        fora -= corte;
        if (!p.entregue.isPositive())
            saida.remove(i);
    }
    const QString taxas = foraDoCupom.isPositive()
        ? QStringLiteral(", dos quais R$ %1 de taxas que ficam fora do cupom").arg(foraDoCupom.toBr())
        : QString();
    if (pagoCupom > total) {
        // The order charged for more than the coupon declares: the coupon
        // would leave part of the sale out.
        return QStringLiteral("os pagamentos do pedido (R$ %1%2) passam do total do cupom (R$ %3): o cupom não "
                              "declararia a venda inteira (R$ %4 a mais nos pagamentos).\nConfira os itens e os "
                              "pagamentos do pedido")
            .arg(pago.toBr(), taxas, total.toBr(), (pagoCupom - total).toBr());
    }
    if (pagoCupom < total) {
        // For a total of 100,00 with 30,00 paid, a credit sale gets a further payment of 70,00.
        // Its devido and entregue are equal, so it yields no change.
        const Money falta = total - pagoCupom;
        // A sale on credit owes the shop what is not paid yet: it goes as
        // the shop's credit, the one means of payment the layout has for it,
        // whatever code the mode's classification names (the settings link
        // one mode only to each code, and the shop may sell on account and
        // on instalments alike).
        if (vendaACredito(modoPedido)) {
            PagamentoCupom credito;
            credito.codigo = kCodigoCreditoLoja;
            credito.devido = credito.entregue = falta;
            credito.nome = pagtoText(modoPedido);
            saida.append(credito);
            return QString();
        }
        // Anything else would declare a payment that was not made.
        return QStringLiteral("os pagamentos do pedido (R$ %1%2) não cobrem o total do cupom (R$ %3): faltam R$ %4, e "
                              "o cupom não declara um pagamento que não foi feito.\nConfira os itens e os pagamentos "
                              "do pedido")
            .arg(pago.toBr(), taxas, total.toBr(), falta.toBr());
    }
    // Reached when payments and total agree, which includes a total of zero with nothing paid.
    if (saida.isEmpty())
        return QStringLiteral("o cupom não tem pagamento");
    return QString();
}

// Uses the code on the order's row if there is one. Otherwise it searches the SAT modes for rows
// with 2 in column 1 and takes columns 2 and 3; there is no early exit, so the last match wins. If
// the read fails or nothing matches, the code stays 0.
void pagamentoDoPedido(Login *conn, QSqlQueryModel *dadospedido, int *codigo, int *operadora)
{
    // Order columns of QueryUtility::LerPedido: 3 the mode's SAT code, 4 its
    // card operator.
    *codigo = cel(dadospedido, 0, 3).toInt();
    *operadora = cel(dadospedido, 0, 4).toInt();
    if (*codigo != 0)
        return;
    QSqlQueryModel modos;
    if (!QueryUtility::LerSATModosPagamento(conn, &modos))
        qWarning() << "pagamentoDoPedido: os códigos de pagamento do SAT não puderam ser lidos";
    for (int r = 0; r < modos.rowCount(); ++r) {
        if (cel(&modos, r, 1).toInt() == 2) {
            *codigo = cel(&modos, r, 2).toInt();
            *operadora = cel(&modos, r, 3).toInt();
        }
    }
}

// The six values go in one arg() call. The percentages arrive as ready text, and the lone percent
// sign after each placeholder is printed literally.
QString textoTributos(const Money &federal, const QString &pFederal, const Money &estadual, const QString &pEstadual,
                      const Money &municipal, const QString &pMunicipal)
{
    return QStringLiteral("Trib. aprox. R$: %1 Federal (%2 %),R$ %3 Estadual (%4 %), R$ %5 Municipal (%6 %)")
        .arg(federal.toPlain(), pFederal, estadual.toPlain(), pEstadual, municipal.toPlain(), pMunicipal);
}

} // namespace CfeElementos
