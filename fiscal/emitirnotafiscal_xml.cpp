// The CF-e SAT sale documents of layouts 0.08 and 0.07 built from a stored
// order, and the cancellation document.
//
// Amounts are counted in whole centavos; rates and quantities are written as
// the layout asks (fixed point, a point as separator).
#include "ui_emitirnotafiscal.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/tagutils.h"
#include "common/textutils.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satkit.h"

#include <QDebug>
#include <QDomDocument>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQueryModel>

namespace {

// Columns of the order-line model (QueryUtility::LerItensPedido).
enum Linha { LCodigo = 0, LTipoMenu = 1, LHora = 2, LQtde = 3, LNome = 4, LFracao = 8, LIdPreco = 9, LPreco = 10 };
// Columns of the fiscal data (QueryUtility::LerDadosFiscais).
enum Fiscal {
    FOrigem = 2, FCstIcms = 3, FPercIcms = 4, FCsosn = 5, FCstPis = 6, FPercPis = 7, FValiqPis = 8,
    FCstCofins = 9, FPercCofins = 10, FValiqCofins = 11, FNcm = 13, FCfop = 14, FFederal = 15, FEstadual = 16,
    FMunicipal = 17
};

QVariant cel(QSqlQueryModel *m, int row, int col)
{
    return m->index(row, col).data();
}

QString pad(const QString &texto, int largura)
{
    return texto.rightJustified(largura, QLatin1Char('0'));
}

QString pad(int valor, int largura)
{
    return pad(QString::number(valor), largura);
}

QString fixo(double valor, int casas)
{
    return Utility::NumberFormat(float(valor), casas);
}

QString quantidade(double q)
{
    return QString::number(q, 'f', 4);
}

QDomElement tag(QDomDocument &doc, QDomElement &pai, const QString &nome, const QString &texto = QString())
{
    return Utility::InsertTagXML(&doc, &pai, nome, texto, QString(), QString());
}

// The share of one level in the order's approximate tax, in percent.
QString parcela(const Money &parte, const Money &total)
{
    if (total.isZero())
        return Utility::NumberFormat(0, 2);
    return fixo(double(parte.cents()) * 100.0 / double(total.cents()), 2);
}

} // namespace

float EmitirNotaFiscal::calculaprecoitem(int hora, QSqlQueryModel *model)
{
    return precoItem(hora, model).toFloat();
}

Money EmitirNotaFiscal::precoItem(int hora, QSqlQueryModel *model) const
{
    int fracao = 1;
    double qtde = 0;
    Money soma;
    Money maior;
    Money extras;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (cel(model, r, LHora).toInt() != hora)
            continue;
        const Money preco = Money::fromVariant(cel(model, r, LPreco));
        if (cel(model, r, LTipoMenu).toInt() == 1) {
            fracao = cel(model, r, LFracao).toInt();
            qtde = cel(model, r, LQtde).toDouble();
            soma += preco;
            if (preco > maior)
                maior = preco;
        } else {
            // An extra line's own quantity already counts it.
            extras += preco.times(cel(model, r, LQtde).toDouble());
        }
    }
    const Money sabor = (config & 2) != 0 && fracao > 0 ? Money::fromDouble(soma.toDouble() / fracao) : maior;
    return sabor.times(qtde) + extras;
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

void EmitirNotaFiscal::pagamentoDoPedido(int *codigo, int *operadora)
{
    *codigo = cel(dadospedido, 0, 3).toInt();
    *operadora = cel(dadospedido, 0, 4).toInt();
    if (*codigo != 0)
        return;
    // Several modes or none yet: the coupon is paid with the card mode's code.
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

void EmitirNotaFiscal::gruposImposto(QDomDocument &doc, QDomElement &imposto, QSqlQueryModel &fiscais, int f,
                                     double qtde, const Money &precoLinha, bool layout007)
{
    const QString origem = cel(&fiscais, f, FOrigem).toString();
    const int cst = cel(&fiscais, f, FCstIcms).toInt();
    const int csosn = cel(&fiscais, f, FCsosn).toInt();
    const double pIcms = cel(&fiscais, f, FPercIcms).toDouble();

    QDomElement icms = tag(doc, imposto, QStringLiteral("ICMS"));
    if (cst == 0 || cst == 20 || cst == 90) {
        QDomElement g = tag(doc, icms, QStringLiteral("ICMS00"));
        tag(doc, g, QStringLiteral("Orig"), origem);
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
        tag(doc, g, QStringLiteral("pICMS"), fixo(pIcms, layout007 ? 4 : 2));
    } else if (cst == 40 || cst == 41 || cst == 50 || cst == 60) {
        // The layout puts suspension (50) with exemption and non-incidence.
        QDomElement g = tag(doc, icms, QStringLiteral("ICMS40"));
        tag(doc, g, QStringLiteral("Orig"), origem);
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
    }
    if (csosn == 102 || csosn == 300 || csosn == 400 || csosn == 500) {
        // 400 (not taxed in the simple regime) goes in the same group as 102.
        QDomElement g = tag(doc, icms, QStringLiteral("ICMSSN102"));
        tag(doc, g, QStringLiteral("Orig"), origem);
        tag(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
    } else if (csosn == 900) {
        QDomElement g = tag(doc, icms, QStringLiteral("ICMSSN900"));
        tag(doc, g, QStringLiteral("Orig"), origem);
        tag(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
        tag(doc, g, QStringLiteral("pICMS"), fixo(pIcms, 4));
    }

    struct Contribuicao {
        const char *nome;
        int cst;
        double perc;
        double valiq;
    };
    const Contribuicao contribuicoes[] = {
        {"PIS", cel(&fiscais, f, FCstPis).toInt(), cel(&fiscais, f, FPercPis).toDouble(),
         cel(&fiscais, f, FValiqPis).toDouble()},
        {"COFINS", cel(&fiscais, f, FCstCofins).toInt(), cel(&fiscais, f, FPercCofins).toDouble(),
         cel(&fiscais, f, FValiqCofins).toDouble()},
    };
    for (const Contribuicao &c : contribuicoes) {
        const QString nome = QLatin1String(c.nome);
        if (nome == QLatin1String("COFINS"))
            qDebug() << "cst cofins " << c.cst;
        QDomElement container = tag(doc, imposto, nome);
        auto grupo = [&](const char *sufixo) { return tag(doc, container, nome + QLatin1String(sufixo)); };
        const QString pNome = QStringLiteral("p") + nome;
        switch (c.cst) {
        case 1: case 2: case 5: {
            QDomElement g = grupo("Aliq");
            tag(doc, g, QStringLiteral("CST"), pad(c.cst, 2));
            tag(doc, g, QStringLiteral("vBC"), precoLinha.toPlain());
            tag(doc, g, pNome, fixo(c.perc, 4));
            break;
        }
        case 3: {
            QDomElement g = grupo("Qtde");
            tag(doc, g, QStringLiteral("CST"), pad(c.cst, 2));
            tag(doc, g, QStringLiteral("qBCProd"), quantidade(qtde));
            tag(doc, g, QStringLiteral("vAliqProd"), fixo(c.valiq, 4));
            break;
        }
        case 4: case 6: case 7: case 8: case 9: {
            QDomElement g = grupo("NT");
            tag(doc, g, QStringLiteral("CST"), pad(c.cst, 2));
            break;
        }
        case 49: {
            QDomElement g = grupo("SN");
            tag(doc, g, QStringLiteral("CST"), pad(c.cst, 2));
            break;
        }
        case 99:
        case 9999: {
            QDomElement g = grupo(c.cst == 99 ? "Outr" : "ST");
            if (c.cst == 99)
                tag(doc, g, QStringLiteral("CST"), pad(c.cst, 2));
            tag(doc, g, QStringLiteral("vBC"), precoLinha.toPlain());
            tag(doc, g, pNome, fixo(c.perc, 4));
            tag(doc, g, QStringLiteral("qBCProd"), quantidade(qtde));
            tag(doc, g, QStringLiteral("vAliqProd"), fixo(c.valiq, 4));
            break;
        }
        default:
            break;
        }
    }
}

QString EmitirNotaFiscal::montarVenda(int modo, int pedido, bool layout007)
{
    if (!QueryUtility::LerPedido(conn, pedido, dadospedido) || !QueryUtility::LerItensPedido(conn, pedido, modelpedido, 255)
        || !QueryUtility::LerLoja(conn, loja)) {
        Utility::information(this, QStringLiteral("Cupom Fiscal"),
                             QStringLiteral("Não foi possível ler o pedido para o cupom fiscal. Nenhum cupom foi emitido."));
        return QString();
    }

    QDomDocument doc;
    if (modo == 0)
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement cfe = doc.createElement(QStringLiteral("CFe"));
    doc.appendChild(cfe);
    QDomElement inf = Utility::InsertTagXML(&doc, &cfe, QStringLiteral("infCFe"), QString(),
                                            QStringLiteral("versaoDadosEnt"),
                                            layout007 ? QStringLiteral("0.07") : QStringLiteral("0.08"));

    QDomElement ide = tag(doc, inf, QStringLiteral("ide"));
    tag(doc, ide, QStringLiteral("CNPJ"),
        SatKit::escolher(ConfigSat->index(0, 3).data().toString(), SatKit::cnpjSoftwareHouse()));
    tag(doc, ide, QStringLiteral("signAC"),
        SatKit::escolher(ConfigSat->index(0, 4).data().toString(), SatKit::signAC()));
    tag(doc, ide, QStringLiteral("numeroCaixa"), QStringLiteral("001"));

    // Shop columns of QueryUtility::LerLoja: 8 inscrest, 9 cnpj, 15 inscrmunicipal.
    const QString cnpjLoja = pad(cel(loja, 0, 9).toString(), 14);
    const QString ieLoja = cel(loja, 0, 8).toString();
    const QString imLoja = cel(loja, 0, 15).toString();
    QDomElement emitente = tag(doc, inf, QStringLiteral("emit"));
    tag(doc, emitente, QStringLiteral("CNPJ"), layout007 ? SatKit::escolher(cnpjLoja, SatKit::cnpjEmitente()) : cnpjLoja);
    tag(doc, emitente, QStringLiteral("IE"), layout007 ? SatKit::escolher(ieLoja, SatKit::ieEmitente()) : ieLoja);
    if (!imLoja.isEmpty())
        tag(doc, emitente, QStringLiteral("IM"), imLoja);
    tag(doc, emitente, QStringLiteral("cRegTribISSQN"), ConfigSat->index(0, 1).data().toString());
    tag(doc, emitente, QStringLiteral("indRatISSQN"), ConfigSat->index(0, 2).data().toString());

    QDomElement dest = tag(doc, inf, QStringLiteral("dest"));
    const QString consumidor = documentoConsumidor();
    if (!consumidor.isEmpty()) {
        if (cnpj_cpf == 1)
            tag(doc, dest, QStringLiteral("CNPJ"), pad(consumidor, 14));
        else
            tag(doc, dest, QStringLiteral("CPF"), pad(consumidor, 11));
    }

    Money totalpedido;
    Money somaFed, somaEst, somaMun;
    int horaAnterior = 0;
    int nItem = 0;
    // The fiscal rows of every price on the order, read once: the first row
    // of each price is the one its lines use.
    QSqlQueryModel fiscais;
    if (!QueryUtility::LerDadosFiscaisPedido(conn, pedido, &fiscais)) {
        qDebug() << "NCM não encontrado!!!";
        return QString();
    }
    QHash<int, int> linhaFiscal;
    for (int f = 0; f < fiscais.rowCount(); ++f)
        if (!linhaFiscal.contains(cel(&fiscais, f, 1).toInt()))
            linhaFiscal.insert(cel(&fiscais, f, 1).toInt(), f);
    for (int r = 0; r < modelpedido->rowCount(); ++r) {
        const int hora = cel(modelpedido, r, LHora).toInt();
        if (cel(modelpedido, r, LTipoMenu).toInt() != 1 || hora == horaAnterior)
            continue;
        horaAnterior = hora;
        const double qtde = cel(modelpedido, r, LQtde).toDouble();
        const Money item = precoItem(hora, modelpedido);
        const Money valormedio = qtde > 0 ? Money::fromDouble(item.toDouble() / qtde) : item;
        const Money base = valormedio.times(qtde);
        totalpedido += base;

        const int f = linhaFiscal.value(cel(modelpedido, r, LIdPreco).toInt(), -1);
        if (f < 0) {
            qDebug() << "NCM não encontrado!!!";
            return QString();
        }

        ++nItem;
        QDomElement det = Utility::InsertTagXML(&doc, &inf, QStringLiteral("det"), QString(), QStringLiteral("nItem"),
                                                QString::number(nItem));
        QDomElement prod = tag(doc, det, QStringLiteral("prod"));
        const QString codigo = cel(modelpedido, r, LCodigo).toString();
        tag(doc, prod, QStringLiteral("cProd"), codigo.isEmpty() ? QStringLiteral("()") : codigo);
        tag(doc, prod, QStringLiteral("xProd"), cel(modelpedido, r, LNome).toString());
        tag(doc, prod, QStringLiteral("NCM"), cel(&fiscais, f, FNcm).toString());
        tag(doc, prod, QStringLiteral("CFOP"), pad(cel(&fiscais, f, FCfop).toInt(), 4));
        tag(doc, prod, QStringLiteral("uCom"), QStringLiteral("un"));
        tag(doc, prod, QStringLiteral("qCom"), quantidade(qtde));
        tag(doc, prod, QStringLiteral("vUnCom"), valormedio.toPlain());
        tag(doc, prod, QStringLiteral("indRegra"), QStringLiteral("A"));

        // Approximate taxes of the item (Lei 12.741/2012).
        somaFed += base.percent(cel(&fiscais, f, FFederal).toDouble());
        somaEst += base.percent(cel(&fiscais, f, FEstadual).toDouble());
        somaMun += base.percent(cel(&fiscais, f, FMunicipal).toDouble());

        QDomElement imposto = tag(doc, det, QStringLiteral("imposto"));
        gruposImposto(doc, imposto, fiscais, f, qtde, Money::fromVariant(cel(modelpedido, r, LPreco)), layout007);
    }
    const Money somaTrib = somaFed + somaEst + somaMun;

    const Money desconto = Money::fromVariant(cel(dadospedido, 0, 1));
    const Money entrega = Money::fromVariant(cel(dadospedido, 0, 5));
    QDomElement total = tag(doc, inf, QStringLiteral("total"));
    if (layout007) {
        if (desconto.isPositive()) {
            QDomElement d = tag(doc, total, QStringLiteral("DescAcrEntr"));
            tag(doc, d, QStringLiteral("vDescSubtot"), desconto.toPlain());
            // What is paid is what the coupon totals: the items less the discount.
            totalpedido -= desconto;
        }
    } else {
        QString tag58;
        QueryUtility::LerConfig(ConfigTag::CupomComTaxaEntrega, &tag58);
        const Money acrescimo = tag58.toInt() != 0 ? entrega - desconto : -desconto;
        if (!acrescimo.isZero()) {
            QDomElement d = tag(doc, total, QStringLiteral("DescAcrEntr"));
            tag(doc, d, acrescimo.isPositive() ? QStringLiteral("vAcresSubtot") : QStringLiteral("vDescSubtot"),
                acrescimo.abs().toPlain());
            totalpedido += acrescimo;
        }
    }
    tag(doc, total, QStringLiteral("vCFeLei12741"), somaTrib.toPlain());

    int codigoPagto = 0;
    int operadora = 0;
    pagamentoDoPedido(&codigoPagto, &operadora);
    QDomElement pgto = tag(doc, inf, QStringLiteral("pgto"));
    QDomElement mp = tag(doc, pgto, QStringLiteral("MP"));
    tag(doc, mp, QStringLiteral("cMP"), pad(codigoPagto, 2));
    tag(doc, mp, QStringLiteral("vMP"), totalpedido.toPlain());
    if (operadora != 0)
        tag(doc, mp, QStringLiteral("cAdmC"), pad(operadora, 3));

    QDomElement adic = tag(doc, inf, QStringLiteral("infAdic"));
    tag(doc, adic, QStringLiteral("infCpl"),
        QStringLiteral("Trib. aprox. R$: %1 Federal (%2 %),R$ %3 Estadual (%4 %), R$ %5 Municipal (%6 %)")
            .arg(somaFed.toPlain(), parcela(somaFed, somaTrib), somaEst.toPlain(), parcela(somaEst, somaTrib),
                 somaMun.toPlain(), parcela(somaMun, somaTrib)));
    return doc.toString(1);
}

QString EmitirNotaFiscal::MontarXMLCanc(int modo, QString chave)
{
    QDomDocument doc;
    if (modo == 0)
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement raiz = doc.createElement(QStringLiteral("CFeCanc"));
    doc.appendChild(raiz);
    QDomElement inf =
        Utility::InsertTagXML(&doc, &raiz, QStringLiteral("infCFe"), QString(), QStringLiteral("chCanc"), chave);
    QDomElement ide = tag(doc, inf, QStringLiteral("ide"));
    tag(doc, ide, QStringLiteral("CNPJ"),
        SatKit::escolher(ConfigSat->index(0, 3).data().toString(), SatKit::cnpjSoftwareHouse()));
    tag(doc, ide, QStringLiteral("signAC"),
        SatKit::escolher(ConfigSat->index(0, 4).data().toString(), SatKit::signAC()));
    tag(doc, ide, QStringLiteral("numeroCaixa"), QStringLiteral("001"));
    for (const char *vazio : {"emit", "dest", "total", "infAdic"})
        tag(doc, inf, QLatin1String(vazio));
    return doc.toString(1);
}
