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
// differ from the coupon by more than the charges the layout leaves out of
// it) gets no coupon, and the operator is told why: never a smaller coupon,
// nor a payment that was not made (contaDoCupom, shared with the Daruma
// framework's steps).
#include "ui_emitirnotafiscal.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/moneyperunit.h"
#include "app/queryutility.h"
#include "fiscal/cfeelementos.h"
#include "fiscal/classificacaofiscal.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/requisitoscupom.h"
#include "fiscal/satkit.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQueryModel>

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

// What an element without a value is, for the operator: the settings by
// the names the settings screen lists them by.
QString nomeElemento(const QDomElement &e)
{
    using RequisitosCupom::Requisito;
    const QString pai = e.parentNode().toElement().tagName();
    const QString nome = e.tagName();
    if (pai == QLatin1String("ide") && nome == QLatin1String("CNPJ"))
        return RequisitosCupom::nome(Requisito::CnpjSoftwareHouse);
    if (nome == QLatin1String("signAC"))
        return RequisitosCupom::nome(Requisito::AssinaturaAC);
    if (pai == QLatin1String("emit") && nome == QLatin1String("CNPJ"))
        return RequisitosCupom::nome(Requisito::CnpjLoja);
    if (pai == QLatin1String("emit") && nome == QLatin1String("IE"))
        return RequisitosCupom::nome(Requisito::IeLoja);
    if (nome == QLatin1String("indRatISSQN"))
        return RequisitosCupom::nome(Requisito::RateioIssqn);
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
    // Every line goes on the coupon, or no coupon goes; and every setting
    // the document lacks is named at once, as the settings screen lists it.
    QStringList motivos;
    if (!inteira.isEmpty())
        motivos << inteira;
    const QString faltam = RequisitosCupom::textoFaltas(
        RequisitosCupom::faltas(RequisitosCupom::identidades(ConfigSat, loja, 2, layout007)));
    if (!faltam.isEmpty())
        motivos << faltam;
    if (!motivos.isEmpty())
        return recusar(motivos.join(QStringLiteral(";\n")));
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

    // The subtotal and the payments, by the rule every coupon road shares.
    // Layout 0.07 never carries the delivery fee; 0.08 does when tag 58 says so.
    ContaCupom conta;
    const QString erroPagamento = contaDoCupom(pedido, dadospedido, itensDoPedido, totalpedido, !layout007, &conta);
    if (!erroPagamento.isEmpty())
        return recusar(erroPagamento);
    QDomElement total = tag(doc, inf, QStringLiteral("total"));
    if (!conta.acrescimo.isZero()) {
        QDomElement d = tag(doc, total, QStringLiteral("DescAcrEntr"));
        tag(doc, d, conta.acrescimo.isPositive() ? QStringLiteral("vAcresSubtot") : QStringLiteral("vDescSubtot"),
            conta.acrescimo.abs().toPlain());
    }
    tag(doc, total, QStringLiteral("vCFeLei12741"), somaTrib.toPlain());

    QDomElement pgto = tag(doc, inf, QStringLiteral("pgto"));
    for (const PagamentoCupom &p : qAsConst(conta.pagamentos))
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
