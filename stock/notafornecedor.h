// What the goods receipt takes from a supplier's fiscal document (an NF-e or
// a CF-e): its number, its access key and, per item, the product fields and
// the tax groups as written in the file.
#pragma once

#include <QList>
#include <QString>

class QDomElement;

class NotaFornecedor
{
public:
    struct Linha {
        QString cProd, xProd, vUnCom, qCom, ncm, cfop;
        QString csosn, orig;             // first ICMS group
        QString pisCst, pPis, vPis;       // first PIS group
        QString cofinsCst, pCofins, vCofins; // first COFINS group
    };

    // Reads the document below root (its first element).
    static NotaFornecedor ler(const QDomElement &root);

    // The text of the first nNF element; a CF-e has none.
    QString numero;
    // The digits of the Id of the first infNFe or infCFe element; empty when
    // the document has neither.
    QString chave;
    // One per det element, in document order.
    QList<Linha> linhas;
};
