#include "fiscal/satutility.h"

#include "app/globals.h"
#include "app/money.h"
#include "app/moneyperunit.h"
#include "app/queryutility.h"
#include "common/tagutils.h"
#include "fiscal/satlibrary.h"

#include <QDebug>
#include <QDomDocument>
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
// The settings' code for "PIS/COFINS Substituição Tributária".
constexpr int kCstSubstituicao = 9999;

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

// A rate or a quantity in fixed point.
QString fixo(double rate, int casas)
{
    return QString::number(rate, 'f', casas);
}

QDomElement tag(QDomDocument &doc, QDomElement &pai, const QString &nome, const QString &texto = QString())
{
    return Utility::InsertTagXML(&doc, &pai, nome, texto, QString(), QString());
}

// The price of the sold item whose lines carry hora: its flavours by the
// shop's rule (their average or the dearest) times its quantity, and its
// extras at their own quantities.
Money precoItem(int hora, QSqlQueryModel *itens)
{
    int fracao = 1;
    double qtde = 0;
    Money soma, maior, extras;
    for (int r = 0; r < itens->rowCount(); ++r) {
        if (cel(itens, r, LHora).toInt() != hora)
            continue;
        const Money preco = Money::fromVariant(cel(itens, r, LPreco));
        if (cel(itens, r, LTipoMenu).toInt() == 1) {
            fracao = cel(itens, r, LFracao).toInt();
            qtde = cel(itens, r, LQtde).toDouble();
            soma += preco;
            if (preco > maior)
                maior = preco;
        } else {
            const double qtdeExtra = cel(itens, r, LQtde).toDouble();
            extras += preco.times(qtdeExtra);
        }
    }
    const Money sabor = (config & 2) != 0 && fracao > 0 ? soma.dividedBy(fracao) : maior;
    return sabor.times(qtde) + extras;
}

// The unit price of an item of quantity qtde, to the centavo.
Money unitario(Money item, double qtde)
{
    const qint64 decimos = qRound64(qtde * 10000.0);
    if (decimos <= 0)
        return item;
    const qint64 a = item.cents() * 10000;
    const qint64 q = a / decimos, r = a % decimos;
    return Money::fromCents(2 * (r < 0 ? -r : r) >= decimos ? (a < 0 ? q - 1 : q + 1) : q);
}

// One contribution (PIS or COFINS) of an item by its CST.
void contribuicao(QDomDocument &doc, QDomElement &imposto, const QString &nome, int cst, double perc, MoneyPerUnit valiq,
                  double qtde, Money precoLinha)
{
    QDomElement container = tag(doc, imposto, nome);
    const QString pNome = QStringLiteral("p") + nome;
    auto grupo = [&](const char *sufixo) { return tag(doc, container, nome + QLatin1String(sufixo)); };
    auto valores = [&](QDomElement &g) {
        tag(doc, g, QStringLiteral("vBC"), precoLinha.toPlain());
        tag(doc, g, pNome, fixo(perc, 4));
        tag(doc, g, QStringLiteral("qBCProd"), fixo(qtde, 4));
        tag(doc, g, QStringLiteral("vAliqProd"), valiq.toPlain());
    };
    switch (cst) {
    case 1: case 2: case 5: {
        QDomElement g = grupo("Aliq");
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
        tag(doc, g, QStringLiteral("vBC"), precoLinha.toPlain());
        tag(doc, g, pNome, fixo(perc, 4));
        break;
    }
    case 3: {
        QDomElement g = grupo("Qtde");
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
        tag(doc, g, QStringLiteral("qBCProd"), fixo(qtde, 4));
        tag(doc, g, QStringLiteral("vAliqProd"), valiq.toPlain());
        break;
    }
    case 4: case 6: case 7: case 8: case 9: {
        QDomElement g = grupo("NT");
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
        break;
    }
    case 49: {
        QDomElement g = grupo("SN");
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
        break;
    }
    case 99: {
        QDomElement g = grupo("Outr");
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
        valores(g);
        break;
    }
    case kCstSubstituicao: {
        QDomElement g = grupo("ST");
        valores(g);
        break;
    }
    default:
        break;
    }
}
} // namespace

void SatUtility::Emitir(Login *conn, int pedido, const QString &documento, int tipo)
{
    QSqlQueryModel dadospedido, itens, loja, configSat;
    if (!QueryUtility::LerPedido(conn, pedido, &dadospedido) || !QueryUtility::LerItensPedido(conn, pedido, &itens, 255)
        || !QueryUtility::LerLoja(conn, &loja)) {
        qWarning() << "SatUtility::Emitir: pedido" << pedido << "não lido";
        return;
    }
    QueryUtility::LerConfigSat(conn, hostname, &configSat);
    const QString venda = MontarXML(documento, tipo, &dadospedido, &itens, &loja, &configSat);
    // The entry that sends nothing: the device is reached by the emission
    // dialog only.
    EnviarDadosVenda3_libsat(0, cel(&configSat, 0, 5).toString(), venda);
}

QString SatUtility::MontarXML(const QString &documento, int tipo, QSqlQueryModel *dadospedido, QSqlQueryModel *itens,
                              QSqlQueryModel *loja, QSqlQueryModel *configSat)
{
    QDomDocument doc;
    QDomElement cfe = doc.createElement(QStringLiteral("CFe"));
    doc.appendChild(cfe);
    QDomElement inf = Utility::InsertTagXML(&doc, &cfe, QStringLiteral("infCFe"), QString(),
                                            QStringLiteral("versaoDadosEnt"), QStringLiteral("0.07"));

    // The configured identities, in every SAT mode.
    QDomElement ide = tag(doc, inf, QStringLiteral("ide"));
    tag(doc, ide, QStringLiteral("CNPJ"), cel(configSat, 0, 3).toString());
    tag(doc, ide, QStringLiteral("signAC"), cel(configSat, 0, 4).toString());
    tag(doc, ide, QStringLiteral("numeroCaixa"), QStringLiteral("001"));

    // Shop columns of QueryUtility::LerLoja: 8 inscrest, 9 cnpj, 15 inscrmunicipal.
    QDomElement emitente = tag(doc, inf, QStringLiteral("emit"));
    tag(doc, emitente, QStringLiteral("CNPJ"), pad(cel(loja, 0, 9).toString(), 14));
    tag(doc, emitente, QStringLiteral("IE"), cel(loja, 0, 8).toString());
    const QString im = cel(loja, 0, 15).toString();
    if (!im.isEmpty())
        tag(doc, emitente, QStringLiteral("IM"), im);
    tag(doc, emitente, QStringLiteral("cRegTribISSQN"), cel(configSat, 0, 1).toString());
    tag(doc, emitente, QStringLiteral("indRatISSQN"), cel(configSat, 0, 2).toString());

    QDomElement dest = tag(doc, inf, QStringLiteral("dest"));
    if (!documento.isEmpty())
        tag(doc, dest, tipo == 1 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"), pad(documento, tipo == 1 ? 14 : 11));

    Money totalpedido, federal, estadual, municipal;
    int horaAnterior = 0;
    int nItem = 0;
    for (int r = 0; r < itens->rowCount(); ++r) {
        const int hora = cel(itens, r, LHora).toInt();
        if (cel(itens, r, LTipoMenu).toInt() != 1 || hora == horaAnterior)
            continue;
        horaAnterior = hora;
        const double qtde = cel(itens, r, LQtde).toDouble();
        const Money valormedio = unitario(precoItem(hora, itens), qtde);
        const Money base = valormedio.times(qtde);
        totalpedido += base;

        // No row of fiscal data leaves its values empty.
        QSqlQueryModel fiscais;
        if (!QueryUtility::LerDadosFiscais(nullptr, cel(itens, r, LIdPreco).toInt(), &fiscais))
            qWarning() << "SatUtility: dados fiscais não lidos";

        ++nItem;
        QDomElement det = Utility::InsertTagXML(&doc, &inf, QStringLiteral("det"), QString(), QStringLiteral("nItem"),
                                                QString::number(nItem));
        QDomElement prod = tag(doc, det, QStringLiteral("prod"));
        const QString codigo = cel(itens, r, LCodigo).toString();
        tag(doc, prod, QStringLiteral("cProd"), codigo.isEmpty() ? QStringLiteral("()") : codigo);
        tag(doc, prod, QStringLiteral("xProd"), cel(itens, r, LNome).toString());
        tag(doc, prod, QStringLiteral("NCM"), cel(&fiscais, 0, FNcm).toString());
        tag(doc, prod, QStringLiteral("CFOP"), pad(cel(&fiscais, 0, FCfop).toInt(), 4));
        tag(doc, prod, QStringLiteral("uCom"), QStringLiteral("un"));
        tag(doc, prod, QStringLiteral("qCom"), fixo(qtde, 4));
        tag(doc, prod, QStringLiteral("vUnCom"), valormedio.toPlain());
        tag(doc, prod, QStringLiteral("indRegra"), QStringLiteral("A"));

        const double percFederal = cel(&fiscais, 0, FFederal).toDouble();
        const double percEstadual = cel(&fiscais, 0, FEstadual).toDouble();
        const double percMunicipal = cel(&fiscais, 0, FMunicipal).toDouble();
        federal += base.percent(percFederal);
        estadual += base.percent(percEstadual);
        municipal += base.percent(percMunicipal);

        QDomElement imposto = tag(doc, det, QStringLiteral("imposto"));
        QDomElement icms = tag(doc, imposto, QStringLiteral("ICMS"));
        const QString origem = cel(&fiscais, 0, FOrigem).toString();
        const int cst = cel(&fiscais, 0, FCstIcms).toInt();
        const int csosn = cel(&fiscais, 0, FCsosn).toInt();
        const double pIcms = cel(&fiscais, 0, FPercIcms).toDouble();
        if (fiscais.rowCount() > 0 && (cst == 0 || cst == 20 || cst == 90)) {
            QDomElement g = tag(doc, icms, QStringLiteral("ICMS00"));
            tag(doc, g, QStringLiteral("Orig"), origem);
            tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
            tag(doc, g, QStringLiteral("pICMS"), fixo(pIcms, 4));
        }
        if (csosn == 102 || csosn == 300 || csosn == 500) {
            QDomElement g = tag(doc, icms, QStringLiteral("ICMSSN102"));
            tag(doc, g, QStringLiteral("Orig"), origem);
            tag(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
        } else if (csosn == 900) {
            QDomElement g = tag(doc, icms, QStringLiteral("ICMSSN900"));
            tag(doc, g, QStringLiteral("Orig"), origem);
            tag(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
            tag(doc, g, QStringLiteral("pICMS"), fixo(pIcms, 4));
        }
        const Money precoLinha = Money::fromVariant(cel(itens, r, LPreco));
        contribuicao(doc, imposto, QStringLiteral("PIS"), cel(&fiscais, 0, FCstPis).toInt(),
                     cel(&fiscais, 0, FPercPis).toDouble(), MoneyPerUnit::fromVariant(cel(&fiscais, 0, FValiqPis)), qtde, precoLinha);
        contribuicao(doc, imposto, QStringLiteral("COFINS"), cel(&fiscais, 0, FCstCofins).toInt(),
                     cel(&fiscais, 0, FPercCofins).toDouble(), MoneyPerUnit::fromVariant(cel(&fiscais, 0, FValiqCofins)), qtde,
                     precoLinha);
    }
    const Money tributos = federal + estadual + municipal;
    QDomElement total = tag(doc, inf, QStringLiteral("total"));
    tag(doc, total, QStringLiteral("vCFeLei12741"), tributos.toPlain());

    // One payment: the order's SAT code, or for several modes or none the
    // card mode's (the last one linked wins).
    int codigo = cel(dadospedido, 0, 3).toInt();
    int operadora = cel(dadospedido, 0, 4).toInt();
    if (codigo == 0) {
        QSqlQueryModel modos;
        if (!QueryUtility::LerSATModosPagamento(nullptr, &modos))
            qWarning() << "SatUtility: códigos de pagamento do SAT não lidos";
        for (int r = 0; r < modos.rowCount(); ++r)
            if (cel(&modos, r, 1).toInt() == 2) {
                codigo = cel(&modos, r, 2).toInt();
                operadora = cel(&modos, r, 3).toInt();
            }
    }
    QDomElement pgto = tag(doc, inf, QStringLiteral("pgto"));
    QDomElement mp = tag(doc, pgto, QStringLiteral("MP"));
    tag(doc, mp, QStringLiteral("cMP"), pad(codigo, 2));
    tag(doc, mp, QStringLiteral("vMP"), totalpedido.toPlain());
    if (operadora != 0)
        tag(doc, mp, QStringLiteral("cAdmC"), pad(operadora, 3));

    // Each level's share of the order's approximate tax.
    const auto parte = [&tributos](Money nivel) { return fixo(nivel.percentOf(tributos), 2); };
    QDomElement adic = tag(doc, inf, QStringLiteral("infAdic"));
    tag(doc, adic, QStringLiteral("infCpl"),
        QStringLiteral("Trib. aprox. R$: %1 Federal (%2 %),R$ %3 Estadual (%4 %), R$ %5 Municipal (%6 %)")
            .arg(federal.toPlain(), parte(federal), estadual.toPlain(), parte(estadual), municipal.toPlain(),
                 parte(municipal)));
    return doc.toString(1);
}
