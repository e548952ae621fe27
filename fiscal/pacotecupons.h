// The pieces of the accountant's coupon package that depend on nothing but
// their arguments: the safe names of its files, the ZIP itself, and the
// subject and text of its e-mail.
#pragma once

#include <QDate>
#include <QString>

namespace PacoteCupons {
// Only letters and digits without accents, "_" and "-": a shop name or a
// database value never makes a path of its own.
QString nomeSeguro(const QString &texto);
// The shop-name part of the monthly ZIP: blanks become "_" ("Pizza  Boa "
// gives "Pizza__Boa_"); "loja" when nothing is left.
QString parteNomeMensal(const QString &loja);
// The shop-name part of the manual copy's ZIP: no blanks at all.
QString parteNomeManual(const QString &loja);
// A coupon file name from sat_venda (without ".xml"): a plain name, no
// folder and no "..".
bool nomeCupomValido(const QString &nome);
// Copies "<origem>/<nome>.xml" into the folder destino; false when the name is
// not plain, the file is missing or the copy fails.
bool copiarCupom(const QString &origem, const QString &destino, const QString &nome);
// Zips the folder's contents, recursively, into arquivo (replacing it); true
// only when the ZIP was written and reads back.
bool compactar(const QString &pasta, const QString &arquivo);

// "Envio de Cupons Fiscais (dd/MM/yy) - <loja> ".
QString assunto(const QDate &hoje, const QString &loja);
// The e-mail text for the month text mes ("MM/yyyy").
QString corpo(const QString &mes, const QString &loja);
}
