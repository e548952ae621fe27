/*
 * Reads a supplier's fiscal XML into plain text fields: the document's number and key first, then
 * one line per det element. Both helpers take the first match at whatever depth below the given
 * element. What is missing ends as empty text, with no error reported, and amounts are not parsed
 * here.
 */
#include "stock/notafornecedor.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QRegularExpression>

namespace {
QDomElement primeiro(const QDomElement &under, const QString &tag)
{
    // A missing group arrives here as a null element, so a det without PIS gets empty pisCst, pPis
    // and vPis.
    if (under.isNull())
        return QDomElement();
    return under.elementsByTagName(tag).item(0).toElement();
}

// The text of the first element of that name below under; empty when none.
QString texto(const QDomElement &under, const QString &tag)
{
    return primeiro(under, tag).text();
}
} // namespace

NotaFornecedor NotaFornecedor::ler(const QDomElement &root)
{
    NotaFornecedor nota;
    nota.numero = texto(root, QStringLiteral("nNF"));
    QDomElement inf = primeiro(root, QStringLiteral("infNFe"));
    if (inf.isNull())
        inf = primeiro(root, QStringLiteral("infCFe"));
    nota.chave = inf.attribute(QStringLiteral("Id")).remove(QRegularExpression(QStringLiteral("[^0-9]")));

    const QDomNodeList dets = root.elementsByTagName(QStringLiteral("det"));
    for (int i = 0; i < dets.count(); ++i) {
        const QDomElement det = dets.item(i).toElement();
        Linha linha;
        linha.cProd = texto(det, QStringLiteral("cProd"));
        linha.xProd = texto(det, QStringLiteral("xProd"));
        linha.vUnCom = texto(det, QStringLiteral("vUnCom"));
        linha.qCom = texto(det, QStringLiteral("qCom"));
        linha.ncm = texto(det, QStringLiteral("NCM"));
        linha.cfop = texto(det, QStringLiteral("CFOP"));
        const QDomElement icms = primeiro(det, QStringLiteral("ICMS"));
        linha.csosn = texto(icms, QStringLiteral("CSOSN"));
        linha.orig = texto(icms, QStringLiteral("orig"));
        // CST occurs in more than one tax group, so it is sought inside PIS and then inside
        // COFINS; a search from det would give both fields the same first match.
        const QDomElement pis = primeiro(det, QStringLiteral("PIS"));
        linha.pisCst = texto(pis, QStringLiteral("CST"));
        linha.pPis = texto(pis, QStringLiteral("pPIS"));
        linha.vPis = texto(pis, QStringLiteral("vPIS"));
        const QDomElement cofins = primeiro(det, QStringLiteral("COFINS"));
        linha.cofinsCst = texto(cofins, QStringLiteral("CST"));
        linha.pCofins = texto(cofins, QStringLiteral("pCOFINS"));
        linha.vCofins = texto(cofins, QStringLiteral("vCOFINS"));
        nota.linhas << linha;
    }
    return nota;
}
