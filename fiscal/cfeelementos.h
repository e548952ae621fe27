// The pieces of a CF-e SAT sale document that every builder of it writes the
// same way (the emission dialog's document of layouts 0.08 and 0.07, the
// Daruma framework's steps, the older layout 0.07 builder SatUtility): the
// columns of the order-line and fiscal-data models, the element writer, the
// layout's forms of codes and numbers, the price of a sold item, the groups
// whose form the layout fixes, and how the coupon is paid (contaDoCupom: one
// rule for the sale document and the Daruma framework's steps). Where the builders differ on purpose
// (SatUtility writes the values as they are stored and keeps the groups of
// its time) the caller gives the values in their form, or says which way.
#pragma once

#include "app/money.h"
#include "fiscal/classificacaofiscal.h"

#include <QDomElement>
#include <QString>
#include <QVariant>
#include <QVector>

class Login;
class QDomDocument;
class QSqlQueryModel;

namespace CfeElementos {

// Columns of the order-line model (QueryUtility::LerItensPedido).
enum Linha { LCodigo = 0, LTipoMenu = 1, LHora = 2, LQtde = 3, LNome = 4, LFracao = 8, LIdPreco = 9, LPreco = 10 };
// Columns of the fiscal data (QueryUtility::LerDadosFiscais and
// LerDadosFiscaisPedido).
enum Fiscal {
    FIdPreco = 1, FOrigem = 2, FCstIcms = 3, FPercIcms = 4, FCsosn = 5, FCstPis = 6, FPercPis = 7, FValiqPis = 8,
    FCstCofins = 9, FPercCofins = 10, FValiqCofins = 11, FNcm = 13, FCfop = 14, FFederal = 15, FEstadual = 16,
    FMunicipal = 17
};
// The settings' code for "PIS/COFINS Substituição Tributária".
constexpr int kCstSubstituicao = 9999;

QVariant cel(QSqlQueryModel *m, int row, int col);
// A code left-padded with zeros to its width; a longer one is kept whole.
QString pad(const QString &texto, int largura);
QString pad(int valor, int largura);
// A quantity (or, in the older builder, a rate) in fixed point.
QString decimais(double qtdeOuAliquota, int casas);
// A rate as the sale document and the Daruma framework have always written
// it: through the single-precision Utility::NumberFormat.
QString aliquota(double percentual, int casas);
QDomElement tag(QDomDocument &doc, QDomElement &pai, const QString &nome, const QString &texto = QString());

// The document's root (CFe or CFeCanc) and its infCFe with its one
// attribute; declaracao puts the XML declaration first.
QDomElement infCFe(QDomDocument &doc, const QString &raiz, const QString &atributo, const QString &valor,
                   bool declaracao);
// The ide group: the software house's CNPJ, the AC's signature and the
// workstation number.
void identificacao(QDomDocument &doc, QDomElement &inf, const QString &cnpjSoftwareHouse, const QString &signAC);
// The consumer in dest: the document left-padded to the width of its kind;
// nothing for an empty one.
void consumidor(QDomDocument &doc, QDomElement &dest, const QString &documento, bool cnpj);

// a / b to the nearest unit, halves away from zero; b is positive.
qint64 dividir(qint64 a, qint64 b);
// The price of the sold item whose lines carry hora: its flavours by the
// shop's rule (their average or the dearest) times its quantity, and its
// extras at their own quantities (an extra line's quantity already counts
// it).
Money precoItem(int hora, QSqlQueryModel *linhas);
// The unit value of an item worth item for quantidade units (taken to the
// four decimals qCom carries), to the nearest centavo; the item itself for
// no quantity. In integers: 1,01 for 2 units is 0,505, a half that goes up;
// divided as doubles it is 0,50499... and would go down.
Money valorUnitario(const Money &item, double quantidade);
// The unit value a coupon declares for a sold item: the line's own price
// when it gives the item's value (a weighed line: 0,350 x 12,90 is 4,52 by
// the layout's rounding), otherwise the item over its quantity.
Money valorDeclarado(const Money &item, const Money &precoLinha, double quantidade);

// An item's product group, its values as the builder writes them.
struct Produto {
    QString codigo; // cProd; "()" when empty
    QString nome;
    QString ncm;
    bool ncmOpcional = true; // an empty NCM is left out (the older builder writes it empty)
    int cfop = 0;
    double quantidade = 0;
    Money unitario;
};
// The item's det (numbered nItem) with its prod group; the builder adds
// its taxes.
QDomElement item(QDomDocument &doc, QDomElement &inf, int nItem, const Produto &p);

// One ICMS group in the ICMS container: Orig and CST (ICMS00, ICMS40) or
// CSOSN (ICMSSN102, ICMSSN900), and pICMS where the group has it; nothing
// for Nenhum.
void grupoIcms(QDomDocument &doc, QDomElement &icms, ClassificacaoFiscal::GrupoIcms grupo, const QString &origem,
               int cst, int csosn, const QString &pIcms);

// One contribution (PIS or COFINS) of an item, its values in the form the
// builder writes them.
struct Contribuicao {
    QString nome; // "PIS" or "COFINS"
    int cst = 0;
    QString vBC;       // the value base
    QString aliquota;  // p<nome>: the rate over it
    QString qBCProd;   // the quantity base
    QString vAliqProd; // the rate per unit
};
// The contribution's group in its container for the CSTs that have one form
// in both layouts: <nome>Aliq (1, 2, 5) with the value base, <nome>Qtde (3)
// with the quantity base, <nome>NT (4, 6 to 9) and <nome>SN (49) with the
// CST alone. False, and nothing written, for any other CST: each builder
// writes those its own way.
bool grupoContribuicao(QDomDocument &doc, QDomElement &container, const Contribuicao &c);
// The bases of c that are not empty, in the layout's order (vBC, p<nome>,
// qBCProd, vAliqProd), in grupo.
void basesContribuicao(QDomDocument &doc, QDomElement &grupo, const Contribuicao &c);

// One MP group in pgto.
void pagamento(QDomDocument &doc, QDomElement &pgto, int codigo, const Money &valor, int operadora);

// One payment of a coupon: an MP group of the sale document, one payment
// step of the Daruma framework.
struct PagamentoCupom {
    int codigo = 0;    // the fiscal payment code of the mode it was made in
    int operadora = 0; // the card operator's code; 0 for none
    Money devido;      // what it pays of the coupon
    Money entregue;    // what the customer handed over (at least devido): the device gives the change
    QString nome;      // the shop's payment mode, for the operator
};

// What a coupon declares beside its items, and how it is paid.
struct ContaCupom {
    Money acrescimo;   // on the subtotal: a surcharge (positive) or a discount (negative)
    Money total;       // what the coupon totals: the items as declared and acrescimo
    Money foraDoCupom; // what the order charged that the layout keeps out of the coupon
    QVector<PagamentoCupom> pagamentos;
};

// The fiscal code the layout has for a credit the shop gives ("Crédito
// Loja"): the balance of a sale on account, on instalments or on
// consignment.
constexpr int kCodigoCreditoLoja = 5;

// The sums and payments of order pedido's coupon, whoever builds it (the
// sale document of either layout, the Daruma framework's steps). dadospedido
// holds the order (QueryUtility::LerPedido); itensDoPedido is what the order
// priced its items at, declarado what the coupon declares for them (each
// unit price to the centavo), and taxaEntrega whether the road may carry the
// delivery fee (config tag 58 then says whether it does).
//
// The coupon totals the items, less the discount, with the delivery fee
// where tag 58 puts it there. It is paid as the order was: each payment in
// its own mode with what was handed over (the device gives the change), and
// the charges the layout keeps out of the coupon (the service fee, the cover
// charge, a delivery fee left out) taken off the last payments. Nothing else
// is added or taken: the balance of a sale on credit (on account, on
// instalments, on consignment) goes as the shop's credit, the order's own
// means of payment; any other gap between the payments and the coupon
// refuses it.
//
// Empty when the coupon can be paid so; otherwise why not, in the
// operator's words (a tag that could not be read included).
QString contaDoCupom(int pedido, QSqlQueryModel *dadospedido, const Money &itensDoPedido, const Money &declarado,
                     bool taxaEntrega, ContaCupom *conta);

// The fiscal payment code and card operator of the order's payment mode;
// for an order of several modes or none yet, those of the card mode (the
// last one linked wins).
void pagamentoDoPedido(Login *conn, QSqlQueryModel *dadospedido, int *codigo, int *operadora);
// infCpl's text of the approximate taxes of Lei 12.741/2012: each level's
// amount and its percentage as the builder gives it.
QString textoTributos(const Money &federal, const QString &pFederal, const Money &estadual, const QString &pEstadual,
                      const Money &municipal, const QString &pMunicipal);

} // namespace CfeElementos
