// The CF-e SAT sale documents of layouts 0.08 and 0.07 built from a stored
// order, and the cancellation document.
//
// Amounts are counted in whole centavos; rates and quantities are written as
// the layout asks (fixed point, a point as separator). A document the device
// would refuse for its form (an item without a tax group, a payment without
// its fiscal code, an element without a value) is not built: the operator is
// told what to correct, and nothing goes to the device.
//
// The coupon declares the whole sale: every line of the order, whatever the
// tickets it prints on. A sale it cannot declare whole (an item without its
// fiscal classification, a line that belongs to no sold item, payments that
// come to more than the coupon and the charges the layout leaves out of it)
// gets no coupon, and the operator is told why: never a smaller coupon.
#include "ui_emitirnotafiscal.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/moneyperunit.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "fiscal/cfeelementos.h"
#include "fiscal/classificacaofiscal.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satkit.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVector>

using namespace CfeElementos;

namespace {

// The layout's limit for the product's description.
constexpr int kMaxXProd = 120;

// A rate as stored (a percentage with up to four decimals) is zero.
bool taxaZero(double taxa)
{
    return qRound64(taxa * 10000.0) == 0;
}

// Hundredths of a percent as the text "10.00".
QString percentual(qint64 centesimos)
{
    const qint64 a = centesimos < 0 ? -centesimos : centesimos;
    return QStringLiteral("%1%2.%3")
        .arg(centesimos < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString soDigitos(const QString &texto)
{
    QString saida;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            saida += c;
    return saida;
}

// The shop's CNPJ as the layout takes it: its digits (and the capital letters
// of the alphanumeric form) without the punctuation people type, fourteen
// long; empty when there is none.
QString cnpjLimpo(const QString &texto)
{
    QString saida;
    for (const QChar c : texto.toUpper())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            saida += c;
    return saida.isEmpty() ? saida : pad(saida, 14);
}

// One level (federal, state, municipal) of the approximate tax of Lei
// 12.741/2012: the exact sum of item value x rate over the sale, rounded once.
struct NivelTributo {
    qint64 produto = 0; // centavos x hundredths of a percent

    void somar(const Money &base, double taxa) { produto += base.cents() * qRound64(taxa * 100.0); }
    Money total() const { return Money::fromCents(dividir(produto, 10000)); }
    // The level's rate over the sale's value, in hundredths of a percent: the
    // rate itself when every item has the same.
    qint64 taxa(const Money &valor) const { return valor.isPositive() ? dividir(produto, valor.cents()) : 0; }
};

// One MP group: a payment of the order with its fiscal code.
struct Pagamento {
    int codigo = 0;
    int operadora = 0;
    Money devido;   // what it pays of the order
    Money entregue; // what the customer handed over (at least what it pays)
    QString nome;
};

// The order's payments, in the order they were made, each with the fiscal
// code and card operator of its payment mode (0 when it has none): the mode
// the payment was taken in, or, for a payment that recorded none, the first
// mode of its bit.
bool lerPagamentos(int pedido, QVector<Pagamento> *saida)
{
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
        Pagamento p;
        p.devido = Money::fromVariant(query.value(0));
        const Money troco = Money::fromVariant(query.value(1));
        p.entregue = troco > p.devido ? troco : p.devido;
        p.nome = query.value(3).toString();
        if (p.nome.isEmpty())
            p.nome = QStringLiteral("modo %1").arg(query.value(2).toInt());
        p.codigo = query.value(4).toInt();
        p.operadora = query.value(5).toInt();
        saida->append(p);
    }
    return true;
}

// The coupon's MP groups for a coupon of total: one per payment made, with
// its own code and what was handed over, so that the device computes the
// change. foraDoCupom is what the order charged that the layout keeps out of
// the coupon (the service fee, the cover charge, a delivery fee the coupon
// does not carry): it comes off the last payments, and nothing else does.
// Empty with the reason when the coupon cannot be paid as the layout asks,
// or the payments come to more than the coupon and those charges.
QString pagamentosDoCupom(QSqlQueryModel *dadospedido, int pedido, const Money &total, const Money &foraDoCupom,
                          QVector<Pagamento> *saida)
{
    saida->clear();
    QVector<Pagamento> feitos;
    if (!lerPagamentos(pedido, &feitos))
        return QStringLiteral("os pagamentos do pedido não puderam ser lidos");
    Money pago;
    for (const Pagamento &p : qAsConst(feitos)) {
        if (!p.devido.isPositive() && !p.entregue.isPositive())
            continue;
        if (p.codigo <= 0)
            return QStringLiteral("o modo de pagamento \"%1\" não tem código fiscal.\nClassifique-o na "
                                  "Configuração do SAT, aba \"Modo de Pagamento\"")
                .arg(p.nome);
        saida->append(p);
        pago += p.devido;
    }
    // The charges outside the coupon were paid with the rest of the order:
    // they come off the last payments, so that the change the device
    // computes is the change the customer got.
    Money fora = foraDoCupom < pago ? foraDoCupom : pago;
    if (fora.isNegative())
        fora = Money();
    const Money pagoCupom = pago - fora;
    for (int i = saida->size() - 1; i >= 0 && fora.isPositive(); --i) {
        Pagamento &p = (*saida)[i];
        const Money corte = fora < p.devido ? fora : p.devido;
        p.devido -= corte;
        p.entregue -= corte;
        fora -= corte;
        if (!p.entregue.isPositive())
            saida->remove(i);
    }
    if (pagoCupom > total) {
        // The order charged for more than the coupon declares: the coupon
        // would leave part of the sale out.
        return QStringLiteral("os pagamentos do pedido (R$ %1%2) passam do total do cupom (R$ %3): o cupom não "
                              "declararia a venda inteira.\nConfira os itens e os pagamentos do pedido")
            .arg(pago.toBr(),
                 foraDoCupom.isPositive()
                     ? QStringLiteral(", dos quais R$ %1 de taxas que ficam fora do cupom").arg(foraDoCupom.toBr())
                     : QString(),
                 total.toBr());
    }
    if (pagoCupom < total) {
        // What no payment covers (a sale on instalments or on account, an
        // order of the old builds without its payment rows) is paid by the
        // order's own payment mode.
        Pagamento resto;
        resto.codigo = cel(dadospedido, 0, 3).toInt();
        resto.operadora = cel(dadospedido, 0, 4).toInt();
        resto.devido = resto.entregue = total - pagoCupom;
        if (resto.codigo <= 0) {
            if (saida->isEmpty())
                return QStringLiteral("o modo de pagamento do pedido não tem código fiscal.\nClassifique-o na "
                                      "Configuração do SAT, aba \"Modo de Pagamento\"");
            return QStringLiteral("os pagamentos do pedido (R$ %1) não cobrem o total do cupom (R$ %2), e o modo "
                                  "de pagamento do pedido não tem código fiscal.\nClassifique-o na Configuração do "
                                  "SAT, aba \"Modo de Pagamento\"")
                .arg(pagoCupom.toBr(), total.toBr());
        }
        saida->append(resto);
    }
    if (saida->isEmpty())
        return QStringLiteral("o cupom não tem pagamento");
    return QString();
}

// What an element without a value is, for the operator.
QString nomeElemento(const QDomElement &e)
{
    const QString pai = e.parentNode().toElement().tagName();
    const QString nome = e.tagName();
    if (pai == QLatin1String("ide") && nome == QLatin1String("CNPJ"))
        return QStringLiteral("o CNPJ da software house (Configuração do SAT)");
    if (nome == QLatin1String("signAC"))
        return QStringLiteral("a assinatura do AC (Configuração do SAT)");
    if (pai == QLatin1String("emit") && nome == QLatin1String("CNPJ"))
        return QStringLiteral("o CNPJ da loja (Loja, Dados Contábeis)");
    if (pai == QLatin1String("emit") && nome == QLatin1String("IE"))
        return QStringLiteral("a Inscrição Estadual da loja (Loja, Dados Contábeis)");
    if (nome == QLatin1String("indRatISSQN"))
        return QStringLiteral("o rateio do ISSQN (Configuração do SAT desta máquina)");
    if (nome == QLatin1String("xProd"))
        return QStringLiteral("o nome de um item");
    if (nome == QLatin1String("Orig"))
        return QStringLiteral("a origem de um item (classificação fiscal)");
    return QStringLiteral("o elemento %1 do grupo %2").arg(nome, pai);
}

// The first element that would go to the device without a value; a null
// element when there is none. A container may be empty only where the layout
// lets it (the consumer, when the sale has none).
QDomElement elementoVazio(const QDomElement &e)
{
    if (e.firstChildElement().isNull())
        return e.text().trimmed().isEmpty() && e.tagName() != QLatin1String("dest") ? e : QDomElement();
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QDomElement vazio = elementoVazio(c);
        if (!vazio.isNull())
            return vazio;
    }
    return QDomElement();
}

// The layout's form of a stored text: no blanks at either end, at most
// limite characters.
QString textoLeiaute(const QString &texto, int limite)
{
    return texto.trimmed().left(limite).trimmed();
}

} // namespace

Money EmitirNotaFiscal::calculaprecoitem(int hora, QSqlQueryModel *model)
{
    return precoItem(hora, model);
}

QString EmitirNotaFiscal::MontarXML_008(int modo, int pedido)
{
    return montarVenda(modo, pedido, false);
}

QString EmitirNotaFiscal::MontarXML(int modo, int pedido)
{
    return montarVenda(modo, pedido, true);
}

QString EmitirNotaFiscal::documentoConsumidor() const
{
    // The check ignores the punctuation people type; the document carries
    // the number alone.
    QString doc = ui->lineEdit_cpf->text().trimmed();
    doc.remove(QRegularExpression(QStringLiteral("[\\s./-]")));
    return doc;
}

QString EmitirNotaFiscal::gruposImposto(QDomDocument &doc, QDomElement &imposto, QSqlQueryModel &fiscais, int f,
                                        double qtde, const Money &valorItem, int crt)
{
    // One group: ICMS00 takes CST 00, 20 and 90, ICMS40 takes 40, 41 and 60
    // (in both layouts), ICMSSN102 the CSOSN 102, 300, 400 and 500. CST 50
    // has no group of its own in the CF-e.
    const int cst = cel(&fiscais, f, FCstIcms).toInt();
    const int csosn = cel(&fiscais, f, FCsosn).toInt();
    QString erroIcms;
    const ClassificacaoFiscal::GrupoIcms grupo = ClassificacaoFiscal::grupoIcms(cst, csosn, crt, &erroIcms);
    QDomElement icms = tag(doc, imposto, QStringLiteral("ICMS"));
    if (grupo == ClassificacaoFiscal::GrupoIcms::Nenhum)
        return erroIcms;
    const double pIcms = cel(&fiscais, f, FPercIcms).toDouble();
    grupoIcms(doc, icms, grupo, cel(&fiscais, f, FOrigem).toString(), cst, csosn, aliquota(pIcms, 2));

    struct Taxas {
        const char *nome;
        int cst;
        double perc;
        MoneyPerUnit valiq; // reais per unit, to the ten-thousandth
    };
    const Taxas contribuicoes[] = {
        {"PIS", cel(&fiscais, f, FCstPis).toInt(), cel(&fiscais, f, FPercPis).toDouble(),
         MoneyPerUnit::fromVariant(cel(&fiscais, f, FValiqPis))},
        {"COFINS", cel(&fiscais, f, FCstCofins).toInt(), cel(&fiscais, f, FPercCofins).toDouble(),
         MoneyPerUnit::fromVariant(cel(&fiscais, f, FValiqCofins))},
    };
    for (const Taxas &t : contribuicoes) {
        const Contribuicao c{QLatin1String(t.nome), t.cst, valorItem.toPlain(), aliquota(t.perc, 4), decimais(qtde, 4),
                             t.valiq.toPlain()};
        if (c.nome == QLatin1String("COFINS"))
            qDebug() << "cst cofins " << c.cst;
        QDomElement container = tag(doc, imposto, c.nome);
        if (grupoContribuicao(doc, container, c))
            continue;
        // The value base (the item's value and the rate) or, for a rate per
        // unit alone, the quantity base: never both.
        Contribuicao base = c;
        if (taxaZero(t.perc) && !t.valiq.isZero())
            base.vBC = base.aliquota = QString();
        else
            base.qBCProd = base.vAliqProd = QString();
        switch (c.cst) {
        case 99: {
            QDomElement g = tag(doc, container, c.nome + QStringLiteral("Outr"));
            tag(doc, g, QStringLiteral("CST"), pad(c.cst, 2));
            basesContribuicao(doc, g, base);
            break;
        }
        case kCstSubstituicao: {
            // The contribution still has its own group (CST 05, taxed by
            // substitution); the substitution's group stands beside it.
            Contribuicao tributada = c;
            tributada.cst = 5;
            grupoContribuicao(doc, container, tributada);
            QDomElement st = tag(doc, imposto, c.nome + QStringLiteral("ST"));
            basesContribuicao(doc, st, base);
            break;
        }
        default:
            return QStringLiteral("o CST do %1 (%2) não tem grupo no CF-e").arg(c.nome).arg(c.cst);
        }
    }
    return QString();
}

bool EmitirNotaFiscal::lerVenda(int pedido, QSqlQueryModel *fiscais, QHash<int, int> *linhaFiscal, QString *motivo)
{
    motivo->clear();
    if (!QueryUtility::LerPedido(conn, pedido, dadospedido)
        || !QueryUtility::LerItensPedido(conn, pedido, modelpedido, QueryUtility::kTodasAsLinhas)
        || !QueryUtility::LerLoja(conn, loja) || !QueryUtility::LerDadosFiscaisPedido(conn, pedido, fiscais)) {
        Utility::information(this, QStringLiteral("Cupom Fiscal"),
                             QStringLiteral("Não foi possível ler o pedido para o cupom fiscal. Nenhum cupom foi emitido."));
        return false;
    }
    linhaFiscal->clear();
    for (int f = 0; f < fiscais->rowCount(); ++f)
        if (!linhaFiscal->contains(cel(fiscais, f, FIdPreco).toInt()))
            linhaFiscal->insert(cel(fiscais, f, FIdPreco).toInt(), f);
    *motivo = ClassificacaoFiscal::vendaInteira(
        modelpedido, [linhaFiscal](int idPreco) { return linhaFiscal->contains(idPreco); });
    return true;
}

void EmitirNotaFiscal::recusarCupom(const char *rotina, int pedido, const QString &motivo)
{
    qWarning() << (QByteArray(rotina) + ": pedido").constData() << pedido << motivo;
    Utility::critical(this, QStringLiteral("Cupom Fiscal"),
                      QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: %2.").arg(pedido).arg(motivo));
}

QString EmitirNotaFiscal::montarVenda(int modo, int pedido, bool layout007)
{
    // The fiscal rows of every price on the order, read once: the first row
    // of each price is the one its lines use.
    QSqlQueryModel fiscais;
    QHash<int, int> linhaFiscal;
    QString inteira;
    if (!lerVenda(pedido, &fiscais, &linhaFiscal, &inteira))
        return QString();
    auto recusar = [this, pedido](const QString &motivo) {
        recusarCupom("montarVenda", pedido, motivo);
        return QString();
    };
    // Every line goes on the coupon, or no coupon goes.
    if (!inteira.isEmpty())
        return recusar(inteira);
    const std::optional<int> crtLido = ClassificacaoFiscal::regimeTributario();
    if (!crtLido)
        return recusar(ClassificacaoFiscal::regimeNaoLido());
    const int crt = *crtLido;

    QDomDocument doc;
    QDomElement inf = infCFe(doc, QStringLiteral("CFe"), QStringLiteral("versaoDadosEnt"),
                             layout007 ? QStringLiteral("0.07") : QStringLiteral("0.08"), modo == 0);
    identificacaoAC(doc, inf);

    // Shop columns of QueryUtility::LerLoja: 8 inscrest, 9 cnpj, 15
    // inscrmunicipal. The registrations go as their digits alone: people
    // type them with dots, dashes and slashes.
    const QString cnpjLoja = cnpjLimpo(cel(loja, 0, 9).toString());
    const QString ieLoja = soDigitos(cel(loja, 0, 8).toString());
    const QString imLoja = cel(loja, 0, 15).toString().trimmed();
    QDomElement emitente = tag(doc, inf, QStringLiteral("emit"));
    tag(doc, emitente, QStringLiteral("CNPJ"),
        layout007 ? cnpjLimpo(SatKit::escolher(cnpjLoja, SatKit::cnpjEmitente())) : cnpjLoja);
    tag(doc, emitente, QStringLiteral("IE"), layout007 ? soDigitos(SatKit::escolher(ieLoja, SatKit::ieEmitente())) : ieLoja);
    if (!imLoja.isEmpty())
        tag(doc, emitente, QStringLiteral("IM"), imLoja);
    // No special ISSQN regime (0 or nothing saved) leaves the optional code out.
    const QString regime = ConfigSat->index(0, 1).data().toString().trimmed();
    if (!regime.isEmpty() && regime != QLatin1String("0"))
        tag(doc, emitente, QStringLiteral("cRegTribISSQN"), regime);
    tag(doc, emitente, QStringLiteral("indRatISSQN"), ConfigSat->index(0, 2).data().toString().trimmed());

    QDomElement dest = tag(doc, inf, QStringLiteral("dest"));
    consumidor(doc, dest, documentoConsumidor(), cnpj_cpf == 1);

    Money totalpedido;
    // The items as the order priced them: the declared values differ by the
    // rounding of each unit price to the centavo (31,00 for 3 units is 3 x
    // 10,33 = 30,99), and the difference is declared on the subtotal.
    Money itensDoPedido;
    NivelTributo federal, estadual, municipal;
    int nItem = 0;
    for (int r : ClassificacaoFiscal::itensVendidos(modelpedido)) {
        const int hora = cel(modelpedido, r, LHora).toInt();
        const double qtde = cel(modelpedido, r, LQtde).toDouble();
        const Money preco = precoItem(hora, modelpedido);
        const Money valormedio = valorDeclarado(preco, Money::fromVariant(cel(modelpedido, r, LPreco)), qtde);
        // The item's value: what the coupon charges for it, and the base of
        // its contributions and approximate taxes.
        const Money base = valormedio.times(qtde);
        totalpedido += base;
        itensDoPedido += preco;
        const int f = linhaFiscal.value(cel(modelpedido, r, LIdPreco).toInt());

        Produto produto;
        produto.codigo = cel(modelpedido, r, LCodigo).toString().trimmed();
        produto.nome = textoLeiaute(cel(modelpedido, r, LNome).toString(), kMaxXProd);
        // The NCM is optional in the layout: an item without one goes without.
        produto.ncm = cel(&fiscais, f, FNcm).toString().trimmed();
        produto.cfop = cel(&fiscais, f, FCfop).toInt();
        produto.quantidade = qtde;
        produto.unitario = valormedio;
        QDomElement det = item(doc, inf, ++nItem, produto);

        // Approximate taxes of the item (Lei 12.741/2012).
        federal.somar(base, cel(&fiscais, f, FFederal).toDouble());
        estadual.somar(base, cel(&fiscais, f, FEstadual).toDouble());
        municipal.somar(base, cel(&fiscais, f, FMunicipal).toDouble());

        QDomElement imposto = tag(doc, det, QStringLiteral("imposto"));
        const QString erro = gruposImposto(doc, imposto, fiscais, f, qtde, base, crt);
        if (!erro.isEmpty())
            return recusar(QStringLiteral("no item %1 (%2), %3").arg(nItem).arg(produto.nome, erro));
    }
    if (nItem == 0)
        return recusar(QStringLiteral("o pedido não tem itens"));
    const Money valorItens = totalpedido;
    const Money somaFed = federal.total();
    const Money somaEst = estadual.total();
    const Money somaMun = municipal.total();
    const Money somaTrib = somaFed + somaEst + somaMun;

    // Order columns of QueryUtility::LerPedido: 1 desconto, 5 entrega, 6
    // servico, 7 couvert.
    const Money desconto = Money::fromVariant(cel(dadospedido, 0, 1));
    const Money entrega = Money::fromVariant(cel(dadospedido, 0, 5));
    const Money servico = Money::fromVariant(cel(dadospedido, 0, 6));
    const Money couvert = Money::fromVariant(cel(dadospedido, 0, 7));
    // Layout 0.07 never carries the delivery fee; 0.08 does when tag 58 says so.
    QString tag58;
    if (!layout007)
        QueryUtility::LerConfig(ConfigTag::CupomComTaxaEntrega, &tag58);
    const Money entregaNoCupom = tag58.toInt() != 0 ? entrega : Money();
    const Money acrescimo = entregaNoCupom - desconto + (itensDoPedido - totalpedido);
    QDomElement total = tag(doc, inf, QStringLiteral("total"));
    if (!acrescimo.isZero()) {
        QDomElement d = tag(doc, total, QStringLiteral("DescAcrEntr"));
        tag(doc, d, acrescimo.isPositive() ? QStringLiteral("vAcresSubtot") : QStringLiteral("vDescSubtot"),
            acrescimo.abs().toPlain());
        totalpedido += acrescimo;
    }
    tag(doc, total, QStringLiteral("vCFeLei12741"), somaTrib.toPlain());

    // What the order charged beside the coupon: the table's service fee (and
    // the marketplace's fees kept with it), the cover charge, a delivery fee
    // the coupon leaves out.
    const Money foraDoCupom = servico + couvert + (entrega - entregaNoCupom);
    QVector<Pagamento> pagamentos;
    const QString erroPagamento = pagamentosDoCupom(dadospedido, pedido, totalpedido, foraDoCupom, &pagamentos);
    if (!erroPagamento.isEmpty())
        return recusar(erroPagamento);
    QDomElement pgto = tag(doc, inf, QStringLiteral("pgto"));
    for (const Pagamento &p : qAsConst(pagamentos))
        pagamento(doc, pgto, ClassificacaoFiscal::codigoPagamento(p.codigo, layout007), p.entregue, p.operadora);

    // Each level with its approximate rate over the items' value.
    QDomElement adic = tag(doc, inf, QStringLiteral("infAdic"));
    tag(doc, adic, QStringLiteral("infCpl"),
        textoTributos(somaFed, percentual(federal.taxa(valorItens)), somaEst, percentual(estadual.taxa(valorItens)),
                      somaMun, percentual(municipal.taxa(valorItens))));

    const QDomElement vazio = elementoVazio(inf);
    if (!vazio.isNull())
        return recusar(QStringLiteral("falta %1").arg(nomeElemento(vazio)));
    return doc.toString(1);
}

void EmitirNotaFiscal::identificacaoAC(QDomDocument &doc, QDomElement &inf) const
{
    identificacao(doc, inf, soDigitos(SatKit::escolher(ConfigSat->index(0, 3).data().toString(), SatKit::cnpjSoftwareHouse())),
                  SatKit::escolher(ConfigSat->index(0, 4).data().toString(), SatKit::signAC()).trimmed());
}

QString EmitirNotaFiscal::MontarXMLCanc(int modo, QString chave)
{
    QDomDocument doc;
    QDomElement inf = infCFe(doc, QStringLiteral("CFeCanc"), QStringLiteral("chCanc"), chave, modo == 0);
    identificacaoAC(doc, inf);
    tag(doc, inf, QStringLiteral("emit"));
    // The cancellation names the consumer the sale named; it has no
    // additional information of its own.
    QDomElement dest = tag(doc, inf, QStringLiteral("dest"));
    QString tipo;
    QString numero;
    consumidorDoCupom(chave, &tipo, &numero);
    if (!numero.isEmpty())
        tag(doc, dest, tipo, numero);
    tag(doc, inf, QStringLiteral("total"));
    return doc.toString(1);
}

void EmitirNotaFiscal::consumidorDoCupom(const QString &chave, QString *tipo, QString *numero) const
{
    tipo->clear();
    numero->clear();
    // The coupon the device signed says whom the sale was for.
    QFile arquivo(caminhoCupom(chave));
    QDomDocument cupom;
    if (!arquivo.fileName().isEmpty() && arquivo.open(QIODevice::ReadOnly) && cupom.setContent(&arquivo)) {
        const QDomElement dest = cupom.documentElement().firstChildElement(QStringLiteral("infCFe"))
                                     .firstChildElement(QStringLiteral("dest"));
        for (const char *nome : {"CPF", "CNPJ"}) {
            const QString valor = dest.firstChildElement(QLatin1String(nome)).text().trimmed();
            if (!valor.isEmpty()) {
                *tipo = QLatin1String(nome);
                *numero = valor;
            }
        }
        return;
    }
    // Without its file (a coupon kept only in the recovery folder) the
    // document the dialog was given stands for it.
    const QString doc = documentoConsumidor();
    if (doc.isEmpty())
        return;
    const bool cnpj = cnpj_cpf == 1 || doc.size() > 11;
    *tipo = cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
    *numero = pad(doc, cnpj ? 14 : 11);
}
