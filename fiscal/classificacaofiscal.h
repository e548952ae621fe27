// What the CF-e layouts can carry of an item's classification and of a
// payment's code, chosen once for both coupon builders (the sale document and
// the Daruma framework's steps), so that both tell the treasury the same.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QSqlQueryModel;

namespace ClassificacaoFiscal {

// The shop's tax regime (CRT): 1 Simples Nacional, 2 Simples Nacional over
// the gross revenue sub-limit, 3 normal regime; 0 not chosen. Kept in the
// config table (ConfigTag::RegimeTributario), chosen on the SAT settings.
// Nothing when it could not be read: a coupon is then not built (its items'
// ICMS groups would be guessed), and regimeNaoLido() is the reason.
std::optional<int> regimeTributario();
QString regimeNaoLido();

// The one ICMS group of an item.
enum class GrupoIcms { Nenhum, Icms00, Icms40, Sn102, Sn900 };

// The group of an item's CST (normal regime) or CSOSN (simple regime). An
// item classified with both takes the code of the shop's regime: the CSOSN
// under CRT 1, the CST under 2 and 3. Nenhum, with the reason in erro, when
// the layout has no group for it or the regime must decide and was not
// chosen.
GrupoIcms grupoIcms(int cst, int csosn, int crt, QString *erro);

// The payment code a layout takes for a fiscal payment code: layout 0.07
// has no code for the means 0.08 added (15 to 19: boleto, deposit, Pix,
// transfer, cashback; 90 no payment), and writes them as "99" (other means).
int codigoPagamento(int codigo, bool layout007);

// The sold items of an order's lines (the columns of
// QueryUtility::LerItensPedido, ordered by hora and menu kind): the row of
// the kind-1 line that starts each. Further kind-1 lines of the same hora are
// its flavours, lines of other kinds its extras.
QList<int> itensVendidos(QSqlQueryModel *linhas);

// Why the order's lines cannot all go on the coupon, naming them: items
// without a fiscal classification (temClassificacao of their price id is
// false), and lines of some value that belong to no sold item. Empty when
// every line can be declared.
QString vendaInteira(QSqlQueryModel *linhas, const std::function<bool(int idPreco)> &temClassificacao);

} // namespace ClassificacaoFiscal
