/*
 * Builds a sale's CF-e XML from query models that hold the order, its lines, the shop and the SAT
 * settings. Emitir fills the models and stops at the first failed read; MontarXML then appends
 * elements to one QDomDocument in document order, using the CfeElementos helpers. A single pass
 * over the lines writes the items with their taxes and also sums the order total and the three tax
 * levels. The total, payment and additional text are therefore written after that loop, from its
 * sums.
 */
#include "fiscal/satutility.h"

#include "app/globals.h"
#include "app/money.h"
#include "app/moneyperunit.h"
#include "app/queryutility.h"
#include "fiscal/cfeelementos.h"
#include "fiscal/satlibrary.h"

#include <QDebug>
#include <QDomDocument>
#include <QSqlQueryModel>

using namespace CfeElementos;

namespace {
// One contribution (PIS or COFINS) of an item by its CST, every base written
// for the groups that take bases.
void contribuicao(QDomDocument &doc, QDomElement &imposto, const QString &nome, int cst, double perc, MoneyPerUnit valiq,
                  double qtde, Money precoLinha)
{
    // The element is created before the group is chosen, because grupoContribuicao writes inside
    // it. A true answer means the CST was handled there, and only the two cases below are left to
    // this function.
    QDomElement container = tag(doc, imposto, nome);
    // Carries both ways of charging a contribution: a percentage over the line's price, and a
    // value per unit over the quantity.
    const Contribuicao c{nome, cst, precoLinha.toPlain(), decimais(perc, 4), decimais(qtde, 4), valiq.toPlain()};
    if (grupoContribuicao(doc, container, c))
        return;
    if (cst == 99) {
        QDomElement g = tag(doc, container, nome + QStringLiteral("Outr"));
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
        basesContribuicao(doc, g, c);
    } else if (cst == kCstSubstituicao) {
        // Unlike the Outr group, this one gets its bases without a CST element.
        QDomElement g = tag(doc, container, nome + QStringLiteral("ST"));
        basesContribuicao(doc, g, c);
    }
}
} // namespace

void SatUtility::Emitir(Login *conn, int pedido, const QString &documento, int tipo)
{
    QSqlQueryModel dadospedido, itens, loja, configSat;
    // The chain stops at the first read that fails, so no document is built from a partly read
    // order.
    if (!QueryUtility::LerPedido(conn, pedido, &dadospedido) || !QueryUtility::LerItensPedido(conn, pedido, &itens, QueryUtility::kTodasAsLinhas)
        || !QueryUtility::LerLoja(conn, &loja)) {
        qWarning() << "SatUtility::Emitir: pedido" << pedido << "não lido";
        return;
    }
    // Only a negative answer counts as a failure here; zero lets the document be built.
    if (QueryUtility::LerConfigSat(conn, hostname, &configSat) < 0) {
        qWarning() << "SatUtility::Emitir: configuração do SAT não lida";
        return;
    }
    const QString venda = MontarXML(documento, tipo, &dadospedido, &itens, &loja, &configSat);
    // The entry that sends nothing: the device is reached by the emission
    // dialog only.
    EnviarDadosVenda3_libsat(0, cel(&configSat, 0, 5).toString(), venda);
}

QString SatUtility::MontarXML(const QString &documento, int tipo, QSqlQueryModel *dadospedido, QSqlQueryModel *itens,
                              QSqlQueryModel *loja, QSqlQueryModel *configSat)
{
    QDomDocument doc;
    QDomElement inf =
        infCFe(doc, QStringLiteral("CFe"), QStringLiteral("versaoDadosEnt"), QStringLiteral("0.07"), false);

    // The configured identities, in every SAT mode.
    identificacao(doc, inf, cel(configSat, 0, 3).toString(), cel(configSat, 0, 4).toString());

    // Shop columns of QueryUtility::LerLoja: 8 inscrest, 9 cnpj, 15 inscrmunicipal.
    QDomElement emitente = tag(doc, inf, QStringLiteral("emit"));
    tag(doc, emitente, QStringLiteral("CNPJ"), pad(cel(loja, 0, 9).toString(), 14));
    tag(doc, emitente, QStringLiteral("IE"), cel(loja, 0, 8).toString());
    // The municipal registration is optional: a shop without one gets no IM element at all, rather
    // than an empty one.
    const QString im = cel(loja, 0, 15).toString();
    if (!im.isEmpty())
        tag(doc, emitente, QStringLiteral("IM"), im);
    tag(doc, emitente, QStringLiteral("cRegTribISSQN"), cel(configSat, 0, 1).toString());
    tag(doc, emitente, QStringLiteral("indRatISSQN"), cel(configSat, 0, 2).toString());

    QDomElement dest = tag(doc, inf, QStringLiteral("dest"));
    consumidor(doc, dest, documento, tipo == 1);

    Money totalpedido, federal, estadual, municipal;
    // Rows that share LHora form one item, and only the first is written. The comparison is with
    // the last row accepted, so rows of one item must come together: LHora 101, 101, 102 gives two
    // items, numbered 1 and 2. The starting 0 also means that a first row with LHora 0 is skipped.
    int horaAnterior = 0;
    int nItem = 0;
    for (int r = 0; r < itens->rowCount(); ++r) {
        const int hora = cel(itens, r, LHora).toInt();
        if (cel(itens, r, LTipoMenu).toInt() != 1 || hora == horaAnterior)
            continue;
        horaAnterior = hora;
        const double qtde = cel(itens, r, LQtde).toDouble();
        // precoItem receives the whole model, not just this row. The item's value is then
        // recomputed from the unit price, so the total matches what the items show: a unit price
        // of 3.33 with quantity 3 adds 9.99, even if the price before the division was 10.00.
        const Money valormedio = valorUnitario(precoItem(hora, itens), qtde);
        const Money base = valormedio.times(qtde);
        totalpedido += base;

        // No row of fiscal data leaves its values empty.
        QSqlQueryModel fiscais;
        // A failed read is only logged; the item stays in the document, since dropping it would
        // change the total.
        if (!QueryUtility::LerDadosFiscais(nullptr, cel(itens, r, LIdPreco).toInt(), &fiscais))
            qWarning() << "SatUtility: dados fiscais não lidos";

        Produto produto;
        produto.codigo = cel(itens, r, LCodigo).toString();
        produto.nome = cel(itens, r, LNome).toString();
        produto.ncm = cel(&fiscais, 0, FNcm).toString();
        produto.ncmOpcional = false;
        produto.cfop = cel(&fiscais, 0, FCfop).toInt();
        produto.quantidade = qtde;
        produto.unitario = valormedio;
        QDomElement det = item(doc, inf, ++nItem, produto);

        const double percFederal = cel(&fiscais, 0, FFederal).toDouble();
        const double percEstadual = cel(&fiscais, 0, FEstadual).toDouble();
        const double percMunicipal = cel(&fiscais, 0, FMunicipal).toDouble();
        // Percentages differ from item to item, so each level is summed in money here: 12 percent
        // of an item of 50.00 adds 6.00.
        federal += base.percent(percFederal);
        estadual += base.percent(percEstadual);
        municipal += base.percent(percMunicipal);

        // The groups of its time: both tests, on the CST and on the CSOSN.
        QDomElement imposto = tag(doc, det, QStringLiteral("imposto"));
        QDomElement icms = tag(doc, imposto, QStringLiteral("ICMS"));
        const QString origem = cel(&fiscais, 0, FOrigem).toString();
        const int cst = cel(&fiscais, 0, FCstIcms).toInt();
        const int csosn = cel(&fiscais, 0, FCsosn).toInt();
        const QString pIcms = decimais(cel(&fiscais, 0, FPercIcms).toDouble(), 4);
        using ClassificacaoFiscal::GrupoIcms;
        // A missing CST reads as 0, which is also the valid CST 00. Without the row count test, an
        // item with no fiscal data would get the Icms00 group. The CSOSN tests need no such guard,
        // as 0 is not one of their codes.
        if (fiscais.rowCount() > 0 && (cst == 0 || cst == 20 || cst == 90))
            grupoIcms(doc, icms, GrupoIcms::Icms00, origem, cst, csosn, pIcms);
        if (csosn == 102 || csosn == 300 || csosn == 500)
            grupoIcms(doc, icms, GrupoIcms::Sn102, origem, cst, csosn, pIcms);
        else if (csosn == 900)
            grupoIcms(doc, icms, GrupoIcms::Sn900, origem, cst, csosn, pIcms);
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
    // card mode's.
    int codigo = 0;
    int operadora = 0;
    // Fills codigo and operadora, which pagamento reads just below, so this call has to come
    // first.
    pagamentoDoPedido(nullptr, dadospedido, &codigo, &operadora);
    QDomElement pgto = tag(doc, inf, QStringLiteral("pgto"));
    pagamento(doc, pgto, codigo, totalpedido, operadora);

    // Each level's share of the order's approximate tax.
    const auto parte = [&tributos](Money nivel) { return decimais(nivel.percentOf(tributos), 2); };
    // The shares are taken over the three levels together, not over the sale: 6.00, 3.00 and 1.00
    // of tax make 10.00, so the text gives 60, 30 and 10 percent.
    QDomElement adic = tag(doc, inf, QStringLiteral("infAdic"));
    tag(doc, adic, QStringLiteral("infCpl"),
        textoTributos(federal, parte(federal), estadual, parte(estadual), municipal, parte(municipal)));
    // Indented by one space for each level of nesting.
    return doc.toString(1);
}
