// The older builder of a sale's CF-e in layout 0.07, kept beside the
// emission dialog. Nothing in the program calls it, and it reaches no device:
// the coupon of a sale is built and sent by EmitirNotaFiscal alone, which
// records the session, waits for the device off the screen's thread and
// settles an unknown outcome. Emitir hands its document to
// EnviarDadosVenda3_libsat, which sends nothing.
#pragma once

#include <QString>

class Login;
class QSqlQueryModel;

class SatUtility
{
public:
    // Reads the order, its lines, the shop and this workstation's SAT
    // settings, builds the document with MontarXML and hands it to the
    // binding's entry that sends nothing. documento is the consumer's CPF or
    // CNPJ (may be empty) and tipo its kind (1 CNPJ, anything else CPF).
    static void Emitir(Login *conn, int pedido, const QString &documento, int tipo);

    // The layout 0.07 sale document of the order held by the four models: the
    // order header (QueryUtility::LerPedido), its lines
    // (QueryUtility::LerItensPedido with kTodasAsLinhas: every line, whatever
    // its print sector, as the coupon of the emission dialog), the shop
    // (QueryUtility::LerLoja) and the SAT settings row
    // (QueryUtility::LerConfigSat). The identities are the configured ones
    // whatever the SAT mode; the order's discount does not enter the document
    // (vMP is the sum of the items), and an item without fiscal data is
    // written with empty fiscal values.
    static QString MontarXML(const QString &documento, int tipo, QSqlQueryModel *dadospedido, QSqlQueryModel *itens,
                             QSqlQueryModel *loja, QSqlQueryModel *configSat);
};
