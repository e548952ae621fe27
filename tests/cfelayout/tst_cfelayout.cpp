// The CF-e SAT documents against the public layout (versions 0.07 and 0.08):
// a checker of the layout's rules for the elements the program writes, run on
// the document of every kind of sale, a table with one row per rule, the
// payment codes the layout knows, the cancellation document, and a 20-line
// sale with two payments, a discount and a CPF that the emulated device
// accepts.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satlibrary.h"
#include "fiscal/satutility.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "tests/support/unexpectedboxes.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("pdv1");
// Splits at the colon into the two values of the only printer row the fixture inserts:
// nome_sistema "caixa1" and hostname "pdv1". Change either here and the row in initTestCase must
// follow.
const QString kPrt = QStringLiteral("caixa1:pdv1");
// One activation code for both sides: the emulated device gets it through SAT_EMULADOR_CODIGO, the
// program through GravarConfigSat, and deviceTakesTheRoundingFlag passes it by hand.
const QString kCodigo = QStringLiteral("87654321");
// The digits of the CPF that twentyLineSale types with punctuation, so comparing the accepted
// coupon with this also shows that dots and dash were dropped.
const QString kCpf = QStringLiteral("52998224725");

// Entries of the fixture's menu: each is its own item and price row.
enum Entrada { Pizza = 1, Borda = 2, Suco = 3, Bolo = 4, Longo = 5, SemNcm = 6 };

// True only when the whole text fits the pattern. A dot does not match a line break, so ".{1,120}"
// also rejects a value with a break inside.
bool casa(const QString &texto, const char *padrao)
{
    // The non-capturing group makes both anchors hold for every alternative. Without it "A|T"
    // would read as "starts with A, or ends with T" and let "AX" through.
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(padrao))).match(texto).hasMatch();
}

// Names of the direct children in document order, repeats included. A null element gives an empty
// list, so callers can ask about an element that may be absent without testing for it first.
QStringList filhos(const QDomElement &e)
{
    QStringList out;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out << c.tagName();
    return out;
}

// Money text to whole centavos, so that sums and comparisons are exact. Rounding is needed because
// a product such as 1.15 x 100 falls just below 115 in binary and a plain cast would lose a
// centavo. Empty text gives 0, which lets an absent element count as nothing.
qint64 centavos(const QString &valor)
{
    return qRound64(valor.toDouble() * 100.0);
}

// An item's value as the device computes it: qCom (four decimals) times
// vUnCom, to the centavo by the item's rule: "A" rounds half up, "T"
// truncates. In integers, so that 0,350 x 12,90 = 4,515 is a half.
qint64 valorPelaRegra(const QString &qCom, const QString &vUnCom, const QString &indRegra)
{
    // Both factors become integers first: 0.3500 gives 3500 and 12.90 gives 1290, so the product
    // is 4515000, in ten-thousandths of a centavo.
    const qint64 produto = qRound64(qCom.toDouble() * 10000.0) * centavos(vUnCom);
    // With 4515000, "T" gives 451 and "A" gives (4515000 + 5000) / 10000 = 452. Any flag other
    // than "T" is rounded here; an unknown one is reported by the indRegra pattern in venda.
    return indRegra == QLatin1String("T") ? produto / 10000 : (produto + 5000) / 10000;
}

// The layout's rules for the elements this program writes, as the treasury's
// ER SAT gives them. Every fault found, one text each.
struct Verificador {
    // Grows through all the checks and is never cleared, so each document needs a new Verificador.
    // Checks go on after a fault where they can, so one run shows as many faults as possible.
    QStringList erros;

    // Returns nothing, which lets venda and cancelamento leave with "return falha(...)" when the
    // root element is wrong.
    void falha(const QString &onde, const QString &o_que) { erros << onde + QStringLiteral(": ") + o_que; }

    // Looks at the first child of that name. An absent child is a fault unless opcional is set; a
    // present one must match the pattern either way. A null parent has no children, so a missing
    // container shows up as its required values missing.
    void valor(const QDomElement &pai, const char *nome, const char *padrao, const QString &onde, bool opcional = false)
    {
        const QDomElement e = pai.firstChildElement(QLatin1String(nome));
        if (e.isNull()) {
            if (!opcional)
                falha(onde, QStringLiteral("falta %1").arg(QLatin1String(nome)));
            return;
        }
        if (!casa(e.text(), padrao))
            falha(onde, QStringLiteral("%1 \"%2\" fora do padrão %3").arg(QLatin1String(nome), e.text(), QLatin1String(padrao)));
    }

    // Checks the order of the children against the list of allowed names. It says nothing of
    // missing elements: an allowed name that does not occur is simply passed over, and required
    // ones are left to valor.
    void ordem(const QDomElement &e, const QStringList &permitidos, const QString &onde)
    {
        int i = 0;
        for (const QString &f : filhos(e)) {
            // The cursor only moves forward and stays on a name it matched, so "det,det,det"
            // passes. In infCFe, "pgto" moves it to 6; a "total" after that, whose place is 5, is
            // not found again and runs the cursor off the end.
            while (i < permitidos.size() && permitidos.at(i) != f)
                ++i;
            if (i == permitidos.size()) {
                falha(onde, QStringLiteral("%1 fora de ordem ou não previsto (%2)").arg(f, filhos(e).join(',')));
                // The cursor is spent here, so going on would report each later child as well,
                // however well placed.
                return;
            }
        }
    }

    // No element without a value but the containers the layout lets be
    // empty, no value with blanks at its ends.
    void semVazios(const QDomElement &e, const QString &onde, const QStringList &podemSerVazios)
    {
        // Only leaves are judged by their text; an element with children is walked instead. A null
        // element counts as an empty leaf with no name, so a missing infCFe is reported here too.
        if (e.firstChildElement().isNull()) {
            if (e.text().isEmpty() && !podemSerVazios.contains(e.tagName()))
                falha(onde, QStringLiteral("elemento vazio <%1>").arg(e.tagName()));
            if (e.text() != e.text().trimmed())
                falha(onde, QStringLiteral("<%1> com brancos nas pontas").arg(e.tagName()));
            return;
        }
        // Every descendant is reached, and the list of names that may be empty goes down
        // unchanged, so such a name is excused at any depth.
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            semVazios(c, onde, podemSerVazios);
    }

    // The consumer is optional: an absent or an empty dest passes. Otherwise there must be exactly
    // one document, so CPF and CNPJ together are a fault. Only the number of digits is checked, 11
    // or 14, not the check digits.
    void dest(const QDomElement &d, const QString &onde)
    {
        const QStringList f = filhos(d);
        if (f.isEmpty())
            return;
        if (f == QStringList{QStringLiteral("CPF")})
            valor(d, "CPF", "[0-9]{11}", onde);
        else if (f == QStringList{QStringLiteral("CNPJ")})
            valor(d, "CNPJ", "[0-9]{14}", onde);
        else
            falha(onde, QStringLiteral("dest com %1").arg(f.join(',')));
    }

    // A contribution's container: exactly one group of its kind.
    void contribuicao(const QDomElement &c, const QString &nome, const QString &onde)
    {
        const QStringList g = filhos(c);
        // An absent container also counts as zero groups, which makes PIS and COFINS compulsory
        // for each item. The checks below need one definite group, hence the return.
        if (g.size() != 1) {
            falha(onde, QStringLiteral("%1 com %2 grupos").arg(nome).arg(g.size()));
            return;
        }
        const QDomElement e = c.firstChildElement();
        // The rate's element carries the contribution's name: pPIS or pCOFINS.
        const QString p = QStringLiteral("p") + nome;
        const QStringList f = filhos(e);
        // The two shapes a contribution can take: a base in money with a percentage, or a quantity
        // with a value per unit. They are compared as whole lists, so a missing, extra or swapped
        // element is a fault.
        const QStringList porValor{QStringLiteral("CST"), QStringLiteral("vBC"), p};
        const QStringList porQtde{QStringLiteral("CST"), QStringLiteral("qBCProd"), QStringLiteral("vAliqProd")};
        auto cst = [&](const char *codigos) { valor(e, "CST", codigos, onde); };
        // What is left after the contribution's name tells the group: "PISAliq" without its first
        // 3 letters and "COFINSAliq" without its first 6 both give "Aliq", so one chain of cases
        // serves both contributions.
        const QString grupo = e.tagName().mid(nome.size());
        if (grupo == QLatin1String("Aliq")) {
            cst("01|02|05");
            if (f != porValor)
                falha(onde, e.tagName() + QStringLiteral(" com ") + f.join(','));
        } else if (grupo == QLatin1String("Qtde")) {
            cst("03");
            if (f != porQtde)
                falha(onde, e.tagName() + QStringLiteral(" com ") + f.join(','));
        } else if (grupo == QLatin1String("NT")) {
            cst("04|06|07|08|09");
            // One child is enough to ask for: cst has just reported a CST that is missing or has
            // another code, so the single child can only be the CST or the fault is already noted.
            if (f.size() != 1)
                falha(onde, e.tagName() + QStringLiteral(" com ") + f.join(','));
        } else if (grupo == QLatin1String("SN")) {
            cst("49");
            if (f.size() != 1)
                falha(onde, e.tagName() + QStringLiteral(" com ") + f.join(','));
        } else if (grupo == QLatin1String("Outr")) {
            cst("99");
            // The one group that may go either by value or by quantity; rules_data has a row for
            // each.
            if (f != porValor && f != porQtde)
                falha(onde, e.tagName() + QStringLiteral(" com ") + f.join(','));
        } else {
            falha(onde, QStringLiteral("grupo %1 desconhecido").arg(e.tagName()));
        }
        // Optional because the shapes above already said which elements must be there; from here
        // on only the number of decimals counts, two for the money base and four for rates and
        // quantities.
        valor(e, "vBC", "[0-9]+\\.[0-9]{2}", onde, true);
        // The pointer from qPrintable lives until the end of this statement, long enough for valor
        // to use it. Keeping it in a variable for later would leave it dangling.
        valor(e, qPrintable(p), "[0-9]+\\.[0-9]{4}", onde, true);
        valor(e, "qBCProd", "[0-9]+\\.[0-9]{4}", onde, true);
        valor(e, "vAliqProd", "[0-9]+\\.[0-9]{4}", onde, true);
    }

    // Tax substitution sits beside the contribution's own group and has no CST of its own. It
    // takes the same two shapes, and venda checks a money base here against the item's value.
    void substituicao(const QDomElement &st, const QString &nome, const QString &onde)
    {
        const QStringList f = filhos(st);
        const QString p = QStringLiteral("p") + nome;
        if (f != QStringList{QStringLiteral("vBC"), p} && f != QStringList{QStringLiteral("qBCProd"), QStringLiteral("vAliqProd")})
            falha(onde, st.tagName() + QStringLiteral(" com ") + f.join(','));
    }

    // Walks the sale from top to bottom while carrying three sums in centavos: the items' values
    // under their own rounding flag, the total after discount or surcharge, and the payments. The
    // last check compares the payments with the total, so the item loop has to come first.
    void venda(const QDomDocument &doc)
    {
        const QString onde = QStringLiteral("CFe");
        const QDomElement raiz = doc.documentElement();
        // With another root none of the paths below would be found, and the list would fill with
        // faults that say nothing more.
        if (raiz.tagName() != QLatin1String("CFe"))
            return falha(onde, QStringLiteral("raiz ") + raiz.tagName());
        const QDomElement inf = raiz.firstChildElement(QStringLiteral("infCFe"));
        if (!casa(inf.attribute(QStringLiteral("versaoDadosEnt")), "0\\.0[78]"))
            falha(onde, QStringLiteral("versaoDadosEnt"));
        // The version changes just one rule in this checker: which payment codes are allowed.
        const bool layout007 = inf.attribute(QStringLiteral("versaoDadosEnt")) == QLatin1String("0.07");
        // dest is the only element of a sale that may be there without content, for a consumer who
        // gave no document.
        semVazios(inf, onde, {QStringLiteral("dest")});
        ordem(inf, {"ide", "emit", "dest", "entrega", "det", "total", "pgto", "infAdic"}, onde);
        const QDomElement ide = inf.firstChildElement(QStringLiteral("ide"));
        valor(ide, "CNPJ", "[0-9]{14}", QStringLiteral("ide"));
        valor(ide, "signAC", ".{1,344}", QStringLiteral("ide"));
        valor(ide, "numeroCaixa", "[0-9]{3}", QStringLiteral("ide"));
        const QDomElement emitente = inf.firstChildElement(QStringLiteral("emit"));
        ordem(emitente, {"CNPJ", "IE", "IM", "cRegTribISSQN", "indRatISSQN"}, QStringLiteral("emit"));
        valor(emitente, "CNPJ", "[0-9]{14}", QStringLiteral("emit"));
        valor(emitente, "IE", "[0-9]{2,14}", QStringLiteral("emit"));
        // Optional because a shop may have no municipal registration: the fixture's shop has an
        // empty one, and an empty IM element would be a fault under semVazios.
        valor(emitente, "IM", "[0-9]{1,15}", QStringLiteral("emit"), true);
        valor(emitente, "cRegTribISSQN", "[1-6]", QStringLiteral("emit"), true);
        valor(emitente, "indRatISSQN", "S|N", QStringLiteral("emit"));
        dest(inf.firstChildElement(QStringLiteral("dest")), QStringLiteral("dest"));

        // Kept in centavos, one rounded value per item. Rounding the sum once instead could differ
        // from the device by a centavo or more on a long coupon.
        qint64 itens = 0;
        int n = 0;
        for (QDomElement det = inf.firstChildElement(QStringLiteral("det")); !det.isNull();
             det = det.nextSiblingElement(QStringLiteral("det"))) {
            ++n;
            const QString item = QStringLiteral("det %1").arg(n);
            // Items are numbered from 1 without gaps, in document order.
            if (det.attribute(QStringLiteral("nItem")) != QString::number(n))
                falha(item, QStringLiteral("nItem"));
            const QDomElement prod = det.firstChildElement(QStringLiteral("prod"));
            ordem(prod, {"cProd", "cEAN", "xProd", "NCM", "CEST", "CFOP", "uCom", "qCom", "vUnCom", "indRegra", "vDesc",
                         "vOutro", "obsFiscoDet"},
                  item);
            valor(prod, "cProd", ".{1,60}", item);
            valor(prod, "xProd", ".{1,120}", item);
            // Two digits or the full eight, nothing between. It may be absent, but not written
            // empty: the item SemNcm exercises that.
            valor(prod, "NCM", "[0-9]{2}|[0-9]{8}", item, true);
            valor(prod, "CFOP", "[0-9]{4}", item);
            valor(prod, "uCom", ".{1,6}", item);
            // Exactly four decimals, the scale valorPelaRegra counts in.
            valor(prod, "qCom", "[0-9]{1,11}\\.[0-9]{4}", item);
            valor(prod, "vUnCom", "[0-9]{1,9}\\.[0-9]{2,3}", item);
            valor(prod, "indRegra", "A|T", item);
            // The flag says how the device takes the item's value; every
            // value base below must be that value.
            const qint64 valorItem = valorPelaRegra(prod.firstChildElement(QStringLiteral("qCom")).text(),
                                                    prod.firstChildElement(QStringLiteral("vUnCom")).text(),
                                                    prod.firstChildElement(QStringLiteral("indRegra")).text());
            itens += valorItem;

            const QDomElement imposto = det.firstChildElement(QStringLiteral("imposto"));
            ordem(imposto, {"vItem12741", "ICMS", "PIS", "PISST", "COFINS", "COFINSST", "ISSQN"}, item);
            const QDomElement icms = imposto.firstChildElement(QStringLiteral("ICMS"));
            // None is as wrong as two: an item whose classification has no group must be refused
            // by the builder, not written without ICMS.
            if (filhos(icms).size() != 1) {
                falha(item, QStringLiteral("ICMS com %1 grupos").arg(filhos(icms).size()));
            } else {
                const QDomElement g = icms.firstChildElement();
                valor(g, "Orig", "[0-8]", item);
                // Each group has its own list of codes, and only ICMS00 and ICMSSN900 carry a
                // rate. CST 50 is in none of the lists, which is why rules_data and refusals_data
                // both have a row for it.
                if (g.tagName() == QLatin1String("ICMS00")) {
                    valor(g, "CST", "00|20|90", item);
                    valor(g, "pICMS", "[0-9]{1,3}\\.[0-9]{2}", item);
                } else if (g.tagName() == QLatin1String("ICMS40")) {
                    valor(g, "CST", "40|41|60", item);
                } else if (g.tagName() == QLatin1String("ICMSSN102")) {
                    valor(g, "CSOSN", "102|300|400|500", item);
                } else if (g.tagName() == QLatin1String("ICMSSN900")) {
                    valor(g, "CSOSN", "900", item);
                    valor(g, "pICMS", "[0-9]{1,3}\\.[0-9]{2}", item);
                } else {
                    falha(item, QStringLiteral("grupo de ICMS ") + g.tagName());
                }
            }
            // PIS and COFINS have the same structure under different names, so one pass each
            // covers the group, its ST companion and their bases.
            for (const char *nome : {"PIS", "COFINS"}) {
                const QString c = QLatin1String(nome);
                contribuicao(imposto.firstChildElement(c), c, item);
                const QDomElement st = imposto.firstChildElement(c + QStringLiteral("ST"));
                // Substitution is optional, unlike the contribution itself, which contribuicao
                // reports when missing.
                if (!st.isNull())
                    substituicao(st, c, item);
                // Every value base is the item's value.
                for (QDomElement g : {imposto.firstChildElement(c).firstChildElement(), st}) {
                    // A null st, or a group that goes by quantity, has no vBC and is passed over,
                    // so the loop needs no case of its own for them.
                    const QDomElement vBC = g.firstChildElement(QStringLiteral("vBC"));
                    if (!vBC.isNull() && centavos(vBC.text()) != valorItem)
                        falha(item, QStringLiteral("%1 vBC %2 não é o valor do item").arg(g.tagName(), vBC.text()));
                }
            }
        }
        // Without items the sum is 0 and any payment would cover it, so the emptiness has to be
        // caught by itself.
        if (n == 0)
            falha(onde, QStringLiteral("sem itens"));

        const QDomElement total = inf.firstChildElement(QStringLiteral("total"));
        ordem(total, {"DescAcrEntr", "vCFeLei12741"}, QStringLiteral("total"));
        valor(total, "vCFeLei12741", "[0-9]+\\.[0-9]{2}", QStringLiteral("total"), true);
        // From here on this is what the customer owes: the items, plus the surcharge or less the
        // discount. In twentyLineSale it is 452.36 - 10.00 = 442.36.
        qint64 vCFe = itens;
        const QDomElement da = total.firstChildElement(QStringLiteral("DescAcrEntr"));
        if (!da.isNull()) {
            // A discount or a surcharge, never both and never an empty container.
            if (filhos(da).size() != 1)
                falha(QStringLiteral("total"), QStringLiteral("DescAcrEntr com ") + filhos(da).join(','));
            valor(da, "vDescSubtot", "[0-9]+\\.[0-9]{2}", QStringLiteral("total"), true);
            valor(da, "vAcresSubtot", "[0-9]+\\.[0-9]{2}", QStringLiteral("total"), true);
            // The one that is not there reads as empty text and counts 0, so one formula serves
            // both cases.
            vCFe += centavos(da.firstChildElement(QStringLiteral("vAcresSubtot")).text())
                - centavos(da.firstChildElement(QStringLiteral("vDescSubtot")).text());
        }

        const QDomElement pgto = inf.firstChildElement(QStringLiteral("pgto"));
        qint64 pago = 0;
        // Counts every child of pgto, whatever its name. A missing pgto gives no children and is
        // caught by the same test as an empty one.
        int mps = 0;
        for (QDomElement mp = pgto.firstChildElement(); !mp.isNull(); mp = mp.nextSiblingElement()) {
            ++mps;
            if (mp.tagName() != QLatin1String("MP"))
                falha(QStringLiteral("pgto"), mp.tagName());
            ordem(mp, {"cMP", "vMP", "cAdmC"}, QStringLiteral("MP"));
            // Layout 0.07 has no code for the means 0.08 added (Pix, boleto,
            // transfers ...): those are "99", other means.
            valor(mp, "cMP", layout007 ? "0[1-5]|1[0-3]|99" : "0[1-5]|1[0-35-9]|90|99", QStringLiteral("MP"));
            valor(mp, "vMP", "[0-9]+\\.[0-9]{2}", QStringLiteral("MP"));
            valor(mp, "cAdmC", "[0-9]{3}", QStringLiteral("MP"), true);
            // An absent or unreadable amount also reads as 0 and lands here, besides the fault
            // from its pattern.
            if (centavos(mp.firstChildElement(QStringLiteral("vMP")).text()) <= 0)
                falha(QStringLiteral("MP"), QStringLiteral("vMP sem valor"));
            pago += centavos(mp.firstChildElement(QStringLiteral("vMP")).text());
        }
        if (mps == 0)
            falha(QStringLiteral("pgto"), QStringLiteral("sem MP"));
        // Only a shortfall is a fault. Cash is declared as handed over, so the payments may pass
        // the total by the change: 50.00 + 34.00 against 64.00 is right and leaves 20.00.
        if (pago < vCFe)
            falha(QStringLiteral("pgto"), QStringLiteral("pago %1 < total %2").arg(pago).arg(vCFe));
        const QDomElement adic = inf.firstChildElement(QStringLiteral("infAdic"));
        if (!adic.isNull())
            valor(adic, "infCpl", ".{1,5000}", QStringLiteral("infAdic"), true);
    }

    // The cancellation has its own short layout: it names the coupon it cancels, repeats who
    // issues it, and keeps emit and total as empty elements.
    void cancelamento(const QDomDocument &doc)
    {
        const QString onde = QStringLiteral("CFeCanc");
        const QDomElement raiz = doc.documentElement();
        // The label used in the faults is also the root's expected name.
        if (raiz.tagName() != onde)
            return falha(onde, QStringLiteral("raiz ") + raiz.tagName());
        const QDomElement inf = raiz.firstChildElement(QStringLiteral("infCFe"));
        if (!casa(inf.attribute(QStringLiteral("chCanc")), "CFe[0-9]{44}"))
            falha(onde, QStringLiteral("chCanc"));
        // Compared as a whole, so all four must be there, in this order, and nothing else; an
        // infAdic would be a fault.
        if (filhos(inf) != QStringList{"ide", "emit", "dest", "total"})
            falha(onde, QStringLiteral("infCFe com ") + filhos(inf).join(','));
        const QDomElement ide = inf.firstChildElement(QStringLiteral("ide"));
        valor(ide, "CNPJ", "[0-9]{14}", onde);
        valor(ide, "signAC", ".{1,344}", onde);
        valor(ide, "numeroCaixa", "[0-9]{3}", onde);
        dest(inf.firstChildElement(QStringLiteral("dest")), onde);
        // The three names are excused here because the layout wants emit and total empty and lets
        // dest be. The loop below then demands the emptiness of the first and last.
        semVazios(inf, onde, {QStringLiteral("emit"), QStringLiteral("dest"), QStringLiteral("total")});
        for (const char *vazio : {"emit", "total"})
            if (!filhos(inf.firstChildElement(QLatin1String(vazio))).isEmpty())
                falha(onde, QStringLiteral("%1 não é vazio").arg(QLatin1String(vazio)));
    }
};

// The faults of one sale document, an empty list meaning it passed. Text that does not parse gives
// a single fault, so a test asking for an empty list fails on it too.
QStringList errosVenda(const QString &xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml))
        return {QStringLiteral("não é XML")};
    Verificador v;
    v.venda(doc);
    return v.erros;
}

// Follows child names down from the root, whose own name is not part of the path, taking the first
// match at each step. "infCFe/pgto/MP" is therefore the first payment only. A step that is missing
// gives a null element, which the later steps carry through to the caller.
QDomElement caminho(const QDomDocument &doc, const QString &path)
{
    QDomElement e = doc.documentElement();
    for (const QString &p : path.split(QLatin1Char('/')))
        e = e.firstChildElement(p);
    return e;
}

struct Linha {
    // The menu entry. The fixture gives entry, price and item the same number, so this also
    // selects the row of sat_item.
    int entrada;
    // Ties lines together: an add-on with the same number as a sold item becomes part of it. Pizza
    // and Borda both at 100 make one item of 45.00, while a Borda alone at 200 belongs to no item.
    int hora;
    double qtde;
    // The price stored on the line, free to differ from the menu's: the weighed rows sell Suco at
    // 12.90 though its price row says 8.
    double preco;
};

struct Pagamento {
    // The bit of the payment mode, as in modo_pag.mask, through which the builder finds the fiscal
    // code and the card operator.
    int mask;
    double valor;
    // What the customer handed over, stored in the column troco. Cash of 30 with 50 handed over is
    // declared as 50.00; 0 here leaves the payment's own amount to be declared, as the card rows
    // do.
    double entregue;
};

} // namespace

// Declared ahead of its definition because Preparo takes a pointer to it and must itself be known
// to the meta-type system before the data tables use it.
class TestCfeLayout;
// What a row of a table sets up: the order of its kind of sale.
using Preparo = std::function<int(TestCfeLayout *)>;
// Qt Test keeps the columns of a table as meta-type values, so addColumn and QFETCH do not compile
// for Preparo without this.
Q_DECLARE_METATYPE(Preparo)

class TestCfeLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rules_data();
    void rules();
    void refusals_data();
    void refusals();
    void everyPaymentCodeOfTheLayout();
    void checkerHoldsTheRoundingFlag();
    void deviceTakesTheRoundingFlag_data();
    void deviceTakesTheRoundingFlag();
    void cancellation_data();
    void cancellation();
    void twentyLineSale();
    void olderBuilderDocument_data();
    void olderBuilderDocument();
    void olderBuilderReachesNoDevice();
    void unreadRegimeRefusesTheCoupon();

private:
    // An order with its payments; without them, paid in full in its one
    // mode, as a sale leaves it (unless pago is false).
    int pedido(const QList<Linha> &linhas, double desconto = 0, int pagamento = Pagto::Dinheiro,
               const QList<Pagamento> &pagamentos = {}, bool pago = true);
    // For cst and csosn, -9999 stands for "none". In pisCofins, 9999 asks for the substitution
    // group beside the ordinary one. A perc of 0 with a valiq turns the contribution from by-value
    // to by-quantity.
    void classificar(int entrada, int cst, int csosn, int pisCofins, double perc = 1.65, double valiq = 0.10,
                     const QString &ncm = QStringLiteral("21069090"));
    // Builds the document of an order without sending it. An empty result means the builder
    // refused; caixas, if given, receives the texts of the message boxes it showed.
    QString documento(int id, bool layout007 = false, QStringList *caixas = nullptr);

    UnexpectedBoxes m_caixas;
    TestDatabase m_db;
    // Holds the ini file, the link to the library, the device's log and the coupons; all of it
    // goes when the test object is destroyed.
    QTemporaryDir m_tmp;
};

// Runs once. It points paths, host, clock and device at test values and writes the fixture that
// does not change; what tests do change is put back by init.
void TestCfeLayout::initTestCase()
{
    // Sends the standard locations to Qt's test folders, so the run neither reads nor writes the
    // files of the user who starts it.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    qputenv("GESTAO_INI", QFile::encodeName(m_tmp.filePath(QStringLiteral("gestao.ini"))));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Clock::set(QDateTime(QDate(2026, 3, 10), QTime(15, 0)));
    // Workstation and the global hostname both hold the machine's name, and both must agree with
    // the host of the SAT configuration and of the printer row.
    Workstation::setHostName(kHost);
    hostname = kHost;
    qputenv("SAT_EMULADOR_CODIGO", kCodigo.toUtf8());
    // The emulator writes here when it is called; olderBuilderReachesNoDevice takes the absence of
    // this file as proof that it was not.
    qputenv("SAT_EMULADOR_LOG", QFile::encodeName(m_tmp.filePath(QStringLiteral("sat.log"))));
    // The folder has to exist before the link is made inside it, since QFile::link creates no
    // folders.
    QDir().mkpath(m_tmp.filePath(QStringLiteral("sat")));
    QVERIFY(QFile::link(QStringLiteral(GESTAO_BINARY_DIR "/sat-emulator/libsat.so"),
                        m_tmp.filePath(QStringLiteral("sat/libsat.so"))));
    // 6 + 140 = 146 characters, past the 120 that xProd allows; the row on cutting expects the
    // same prefix and 114 of the X.
    const QString nomeLongo = QStringLiteral("PIZZA ") + QString(140, QLatin1Char('X'));
    // Details here drive rows further down. The name ' BOLO ' has blanks at its ends, the state
    // registration has dots, and Borda sits in the add-ons' menu. CHEQUE has no row in sat_modpag,
    // which makes it a mode without a fiscal code. Item, price and menu entry share one number, on
    // which Entrada relies.
    QVERIFY(m_db.exec(QStringLiteral(
        "delete from loja;\n"
        "insert into loja (nome, cnpj, inscrest, inscrmunicipal, config) values ('Pizzaria', '06.099.008/0001-41', "
        "'111.222.333.444', '', 0);\n"
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, cean) values (1, 1, 'PIZZA', '1'), (2, 1, 'BORDA', '1'), "
        "(3, 1, 'SUCO', '1'), (4, 1, ' BOLO ', '1'), (5, 1, '%1', '1'), (6, 1, 'AGUA', '1');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 1, '101', 40), "
        "(2, 2, 1, '102', 5), (3, 3, 1, '103', 8), (4, 4, 1, '104', 1.04), (5, 5, 1, '105', 10), (6, 6, 1, '106', 3);\n"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1), (2, 'Bordas', 2);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1, 1, 1), (2, 2, 2), (3, 1, 3), (4, 1, 4), "
        "(5, 1, 5), (6, 1, 6);\n"
        "insert into sat_ncm (codigo, nacionalfederal, estadual, municipal) values ('21069090', 10, 5, 0);\n"
        // Cash, credit and debit cards, cheque (no fiscal code), Pix, and the
        // sale on account ("fiado"), the shop's credit.
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values (1, 'DINHEIRO', 1, 1, 1), "
        "(2, 'CRÉDITO', 2, 2, 1), (3, 'DÉBITO', 3, 128, 1), (4, 'CHEQUE', 4, 4, 1), (5, 'PIX', 5, 32, 1), "
        "(6, 'FIADO', 6, 64, 1);\n"
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1), (2, 3), (3, 4), "
        "(5, (select id_codmodopag from sat_codmodopag where codigo=17)), "
        "(6, (select id_codmodopag from sat_codmodopag where codigo=5));\n"
        "insert into sat_cred_cartao (id_satcred, descricao, cnpj, codcred) values (1, 'Rede', '', '5');\n"
        "insert into sat_cartoes (id_modopag, id_cred) values (2, 1), (3, 1);\n"
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values "
        "('caixa1', 'Caixa', 'pdv1', '/dev/null', 0)").arg(nomeLongo)));
    // Stored under kHost, the same name set above, because the configuration is read per machine,
    // as the call to LerConfigSat in olderBuilderDocument shows.
    QVERIFY(QueryUtility::GravarConfigSat(nullptr, 0, 3, QStringLiteral("N"), QStringLiteral("11111111000191"),
                                          QStringLiteral("ASSINATURA-DO-AC"), kCodigo, kHost));
}

// Runs before each test and each row of a table, so a row may reclassify items, blank the shop's
// registration or write settings without undoing it.
void TestCfeLayout::init()
{
    // The config table is cleared too: some rows store a tax regime or the delivery-fee setting,
    // and the row about a missing regime needs to find none.
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"),
                        QStringLiteral("sat_venda"), QStringLiteral("fila_impressao"), QStringLiteral("config")}));
    // The starting point of each row: ICMS with CST 0 and no CSOSN, PIS and COFINS with CST 1 at
    // 1.65 %. A single regime code means the shop's own regime need not be known.
    for (int e : {Pizza, Borda, Suco, Bolo, Longo})
        classificar(e, 0, -9999, 1);
    classificar(SemNcm, 0, -9999, 1, 1.65, 0.10, QString());
    // One of the refusals empties the state registration; without this, rows after it would be
    // refused for that reason.
    QVERIFY(run(QStringLiteral("update loja set cnpj='06.099.008/0001-41', inscrest='111.222.333.444'")));
    dir_cupom = m_tmp.filePath(QStringLiteral("cupons"));
    // Removed and made again, so the folder is empty at the start, as olderBuilderReachesNoDevice
    // expects.
    QDir(dir_cupom).removeRecursively();
    QDir().mkpath(dir_cupom);
    satXML = QStringLiteral("0.08");
    // olderBuilderDocument changes this global; the others here are likewise put at one known
    // state.
    satModo = QStringLiteral("PRODUCAO");
    satBusy = false;
    config = 0;
    modoSpooler = 0;
}

// Writes the order, its lines and its payments, and returns its number, or 0 as soon as a
// statement fails, so that the caller's check of the number stops the test.
int TestCfeLayout::pedido(const QList<Linha> &linhas, double desconto, int pagamento,
                          const QList<Pagamento> &pagamentos, bool pago)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido (total, desconto, entrega, pagamento, status, horario, cpf, obsfinal) "
                             "values (0, :d, 0, :p, 16, :h, '', '')"));
    q.bindValue(QStringLiteral(":d"), desconto);
    q.bindValue(QStringLiteral(":p"), pagamento);
    q.bindValue(QStringLiteral(":h"), Clock::epoch());
    if (!q.exec())
        return 0;
    const int id = q.lastInsertId().toInt();
    for (const Linha &l : linhas)
        if (!run(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) "
                                "values (%1, %2, %3, %4, %5, 1)")
                     .arg(id)
                     .arg(l.entrada)
                     .arg(l.hora)
                     .arg(l.qtde)
                     .arg(l.preco)))
            return 0;
    for (const Pagamento &p : pagamentos)
        if (!run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, "
                                "data) values (%1, %2, %3, %4, 0, 1, 0)")
                     .arg(id)
                     .arg(p.valor)
                     .arg(p.entregue)
                     .arg(p.mask)))
            return 0;
    // The automatic payment is left out when payments are given, when the caller asks for an
    // unpaid order, and for Varios, which is no single mode to pay in. That last case is what the
    // row "vários modos sem os pagamentos" is built on.
    if (pagamentos.isEmpty() && pago && pagamento != Pagto::Varios && !SatEmulator::pagar(id, pagamento))
        return 0;
    return id;
}

void TestCfeLayout::classificar(int entrada, int cst, int csosn, int pisCofins, double perc, double valiq,
                                const QString &ncm)
{
    // The old row goes first so that a price has one classification only. A QVERIFY that fails in
    // this helper leaves just the helper: the test is marked as failed but its caller goes on.
    QVERIFY(run(QStringLiteral("delete from sat_item where id_preco=%1").arg(entrada)));
    // Markers 4, 5 and 6 occur twice, and arg replaces each occurrence, so PIS and COFINS always
    // get the same code, percentage and unit value. The ICMS rate is fixed at 18 and the CFOP at
    // 5102, the values the rows expect.
    QVERIFY(run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, "
                               "valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (%1, 0, %2, 18, %3, "
                               "%4, %5, %6, %4, %5, %6, '%7', '5102')")
                    .arg(entrada)
                    .arg(cst)
                    .arg(csosn)
                    .arg(pisCofins)
                    .arg(perc)
                    .arg(valiq)
                    .arg(ncm)));
}

// Each call uses a dialog of its own, so nothing carries over from one document to the next.
QString TestCfeLayout::documento(int id, bool layout007, QStringList *caixas)
{
    // Created before the dialog so that it is in place for any box the builder shows. The texts
    // must be copied out before returning, as the recorder ends with this function.
    MessageRecorder rec;
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    // The flag picks the method, not the global satXML, which init leaves at 0.08 for both.
    const QString xml = layout007 ? cupom.MontarXML(1, id) : cupom.MontarXML_008(1, id);
    if (caixas)
        *caixas = rec.texts();
    return xml;
}

// ---------------------------------------------------------------- one row per rule

void TestCfeLayout::rules_data()
{
    // A kind of sale (what the row sets up), the element to read, its
    // expected value; every document must also pass the whole layout check.
    QTest::addColumn<Preparo>("preparo");
    QTest::addColumn<bool>("layout007");
    // A path below infCFe, read with caminho, so in a document with several items or payments it
    // means the first.
    QTest::addColumn<QString>("elemento");
    // Its form tells rules how to read the element. A comma asks for the names of all children, a
    // bar for the contents of payments, with a semicolon between payments; otherwise it is the
    // element's text or the name of its first child.
    QTest::addColumn<QString>("esperado");

    // 3 x 8.00 = 24.00, the amount expected in most of the bases and payments below.
    auto tres = [](TestCfeLayout *t) { return t->pedido({{Suco, 100, 3, 8}}); };
    QTest::newRow("vBC do PIS é o valor do item") << Preparo(tres) << false << "det/imposto/PIS/PISAliq/vBC" << "24.00";
    QTest::newRow("vBC do COFINS é o valor do item")
        << Preparo(tres) << false << "det/imposto/COFINS/COFINSAliq/vBC" << "24.00";
    QTest::newRow("PISOutr por valor") << Preparo([](TestCfeLayout *t) {
        t->classificar(Suco, 0, -9999, 99);
        return t->pedido({{Suco, 100, 3, 8}});
    }) << false << "det/imposto/PIS/PISOutr"
       << "CST,vBC,pPIS";
    // CST 99 again, but with a percentage of 0 and 0.25 per unit, which moves the group to the
    // shape by quantity.
    QTest::newRow("COFINSOutr por quantidade") << Preparo([](TestCfeLayout *t) {
        t->classificar(Suco, 0, -9999, 99, 0, 0.25);
        return t->pedido({{Suco, 100, 3, 8}});
    }) << false << "det/imposto/COFINS/COFINSOutr"
       << "CST,qBCProd,vAliqProd";
    auto st = [](TestCfeLayout *t) {
        t->classificar(Suco, 0, -9999, 9999);
        return t->pedido({{Suco, 100, 3, 8}});
    };
    QTest::newRow("PISST ao lado do PIS") << Preparo(st) << false << "det/imposto" << "ICMS,PIS,PISST,COFINS,COFINSST";
    QTest::newRow("PIS com o seu grupo sob ST") << Preparo(st) << false << "det/imposto/PIS" << "PISAliq";
    QTest::newRow("PISST por valor") << Preparo(st) << false << "det/imposto/PISST" << "vBC,pPIS";
    QTest::newRow("pICMS 2 casas no ICMS00 (0.08)") << Preparo(tres) << false << "det/imposto/ICMS/ICMS00/pICMS"
                                                    << "18.00";
    QTest::newRow("pICMS 2 casas no ICMS00 (0.07)") << Preparo(tres) << true << "det/imposto/ICMS/ICMS00/pICMS"
                                                    << "18.00";
    QTest::newRow("pICMS 2 casas no ICMSSN900") << Preparo([](TestCfeLayout *t) {
        t->classificar(Suco, -9999, 900, 1);
        return t->pedido({{Suco, 100, 3, 8}});
    }) << false << "det/imposto/ICMS/ICMSSN900/pICMS"
       << "18.00";
    QTest::newRow("ICMS40 também na 0.07") << Preparo([](TestCfeLayout *t) {
        t->classificar(Suco, 60, -9999, 1);
        return t->pedido({{Suco, 100, 3, 8}});
    }) << true << "det/imposto/ICMS"
       << "ICMS40";
    // CST 50 has no group in the layout, so the CSOSN beside it decides. With no CSOSN to fall
    // back on, the same code is refused in refusals_data.
    QTest::newRow("CST 50 não escreve grupo de ICMS") << Preparo([](TestCfeLayout *t) {
        t->classificar(Suco, 50, 102, 1);
        return t->pedido({{Suco, 100, 3, 8}});
    }) << false << "det/imposto/ICMS"
       << "ICMSSN102";
    QTest::newRow("xProd cortado em 120") << Preparo([](TestCfeLayout *t) { return t->pedido({{Longo, 100, 1, 10}}); })
                                          << false << "det/prod/xProd" << QStringLiteral("PIZZA ") + QString(114, 'X');
    QTest::newRow("xProd sem brancos nas pontas")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Bolo, 100, 1, 1.04}}); }) << false << "det/prod/xProd"
        << "BOLO";
    // The whole list is compared, so besides the missing NCM it also shows that the items' cean of
    // '1' gives no cEAN.
    QTest::newRow("NCM vazio fica de fora")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{SemNcm, 100, 1, 3}}); }) << false << "det/prod"
        << "cProd,xProd,CFOP,uCom,qCom,vUnCom,indRegra";
    QTest::newRow("CNPJ do emitente só dígitos") << Preparo(tres) << false << "emit/CNPJ" << "06099008000141";
    QTest::newRow("IE do emitente só dígitos") << Preparo(tres) << false << "emit/IE" << "111222333444";
    QTest::newRow("IE do emitente só dígitos (0.07)") << Preparo(tres) << true << "emit/IE" << "111222333444";
    // 24.00 + 40.00 = 64.00, paid as 30 in cash, for which 50 was handed over, and 34 on the card.
    auto dois = [](TestCfeLayout *t) {
        return t->pedido({{Suco, 100, 3, 8}, {Pizza, 200, 1, 40}}, 0, Pagto::Varios,
                         {{Pagto::Dinheiro, 30, 50}, {Pagto::Cartao, 34, 0}});
    };
    QTest::newRow("um MP por pagamento") << Preparo(dois) << false << "pgto" << "MP,MP";
    QTest::newRow("o dinheiro entregue, o troco é do SAT") << Preparo(dois) << false << "pgto/MP/vMP" << "50.00";
    // The operator's code is '5' in the fixture and three digits in the document.
    QTest::newRow("cartão de crédito 03 com a operadora")
        << Preparo([](TestCfeLayout *t) {
               return t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Varios, {{Pagto::Cartao, 24, 0}});
           })
        << false << "pgto/MP" << "03|24.00|005";
    QTest::newRow("cartão de débito 04")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Varios, {{128, 24, 24}}); })
        << false << "pgto/MP" << "04|24.00|005";
    QTest::newRow("Pix é 17")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::PagoOnline, {{32, 24, 0}}); })
        << false << "pgto/MP" << "17|24.00";
    // Here the payment is not listed but made by the helper in the order's mode, and must still
    // find the mode's code and operator.
    QTest::newRow("pago no cartão do pedido: o código e a operadora do modo")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Cartao); }) << false
        << "pgto/MP" << "03|24.00|005";
    // The customer paid 26.40 for 24.00 of items and 2.40 of service. The fee is no part of the
    // coupon, so it comes off the card, the last payment: 6.40 - 2.40 = 4.00, and 20.00 + 4.00
    // covers the items exactly.
    QTest::newRow("taxa de serviço fora do cupom sai do último pagamento")
        << Preparo([](TestCfeLayout *t) {
               const int id = t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Varios,
                                        {{Pagto::Dinheiro, 20, 20}, {Pagto::Cartao, 6.4, 0}});
               run(QStringLiteral("update pedido set servico=2.40 where id_pedido=%1").arg(id));
               return id;
           })
        << false << "pgto" << "01|20.00;03|4.00|005";
    // 4 of couvert and 2 of delivery come off together: 10.00 - 6.00 = 4.00 on the card.
    QTest::newRow("couvert e taxa de entrega fora do cupom saem dos pagamentos")
        << Preparo([](TestCfeLayout *t) {
               const int id = t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Varios,
                                        {{Pagto::Dinheiro, 20, 20}, {Pagto::Cartao, 10, 0}});
               run(QStringLiteral("update pedido set couvert=4, entrega=2 where id_pedido=%1").arg(id));
               return id;
           })
        << false << "pgto" << "01|20.00;03|4.00|005";
    // With this setting the fee belongs to the coupon, whose total becomes 24.00 + 2.00 = 26.00,
    // so the card keeps its 6.00.
    QTest::newRow("a taxa de entrega no cupom fica nos pagamentos")
        << Preparo([](TestCfeLayout *t) {
               if (!QueryUtility::GravarConfig(ConfigTag::CupomComTaxaEntrega, QStringLiteral("1")))
                   return 0;
               const int id = t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Varios,
                                        {{Pagto::Dinheiro, 20, 20}, {Pagto::Cartao, 6, 0}});
               run(QStringLiteral("update pedido set entrega=2 where id_pedido=%1").arg(id));
               return id;
           })
        << false << "pgto" << "01|20.00;03|6.00|005";
    // At price 0 the stray add-on is dropped. The same line at 5.00 is refused in refusals_data,
    // since leaving it out would change the amount.
    QTest::newRow("uma linha sem valor fora de item não pesa no cupom")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 1, 8}, {Borda, 200, 1, 0}}); }) << false
        << "pgto/MP" << "01|8.00";
    QTest::newRow("Pix é 99 na 0.07")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::PagoOnline, {{32, 24, 0}}); })
        << true << "pgto/MP" << "99|24.00";
    QTest::newRow("cartão segue 03 na 0.07")
        << Preparo([](TestCfeLayout *t) {
               return t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Varios, {{Pagto::Cartao, 24, 0}});
           })
        << true << "pgto/MP" << "03|24.00|005";
    // An item classified with both a CST and a CSOSN: one ICMS group, the
    // one of the shop's regime (CRT).
    auto ambos = [](int crt) {
        // The regime is captured by value because this function runs later, from rules, when the
        // call to ambos is long over. It returns 0 if the setting cannot be stored, and rules
        // stops on that.
        return Preparo([crt](TestCfeLayout *t) {
            t->classificar(Suco, 0, 102, 1);
            if (!QueryUtility::GravarConfig(ConfigTag::RegimeTributario, QString::number(crt)))
                return 0;
            return t->pedido({{Suco, 100, 3, 8}});
        });
    };
    QTest::newRow("CST e CSOSN no Simples: ICMSSN102") << ambos(1) << false << "det/imposto/ICMS" << "ICMSSN102";
    // Regime 2 goes with the normal regime and not with the Simples: only 1 selects the CSOSN.
    QTest::newRow("CST e CSOSN no sublimite: ICMS00") << ambos(2) << false << "det/imposto/ICMS" << "ICMS00";
    QTest::newRow("CST e CSOSN no regime normal: ICMS00") << ambos(3) << false << "det/imposto/ICMS" << "ICMS00";
    QTest::newRow("CST e CSOSN no Simples (0.07)") << ambos(1) << true << "det/imposto/ICMS" << "ICMSSN102";
    // A weighed line where rounding and truncation differ: 0,350 x 12,90 =
    // 4,515. The flag says "A", and the layout check above holds the value
    // bases to it: 4,52 ("T" would make it 4,51).
    auto pesado = [](TestCfeLayout *t) { return t->pedido({{Suco, 100, 0.350, 12.90}}); };
    QTest::newRow("0,350 x 12,90: vUnCom") << Preparo(pesado) << false << "det/prod/vUnCom" << "12.90";
    QTest::newRow("0,350 x 12,90: indRegra") << Preparo(pesado) << false << "det/prod/indRegra" << "A";
    QTest::newRow("0,350 x 12,90: vBC arredondado")
        << Preparo(pesado) << false << "det/imposto/PIS/PISAliq/vBC" << "4.52";
    QTest::newRow("0,350 x 12,90: pago o arredondado") << Preparo(pesado) << false << "pgto/MP" << "01|4.52";
    // A sale on account owes the shop what was not paid: the shop's credit.
    QTest::newRow("o que falta de uma venda fiado vai como crédito da loja")
        << Preparo([](TestCfeLayout *t) {
               return t->pedido({{Suco, 100, 1, 8}}, 0, Pagto::Caderno, {{Pagto::Dinheiro, 3, 3}});
           })
        << false << "pgto" << "01|3.00;05|5.00";
    // The last argument keeps pedido from paying the order itself; the whole 8.00 is then still
    // owed.
    QTest::newRow("venda fiado sem pagamento: tudo crédito da loja")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 1, 8}}, 0, Pagto::Caderno, {}, false); })
        << false << "pgto" << "05|8.00";
    // The booklet's bit, whose mode this shop classified as a debit card:
    // what is owed is still the shop's credit, never a card payment.
    QTest::newRow("o que falta de uma venda no carnê vai como crédito da loja")
        << Preparo([](TestCfeLayout *t) {
               return t->pedido({{Suco, 100, 1, 8}}, 0, Pagto::Carne, {{Pagto::Dinheiro, 3, 3}});
           })
        << false << "pgto" << "01|3.00;05|5.00";
    QTest::newRow("crédito da loja é 05 também na 0.07")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 1, 8}}, 0, Pagto::Caderno, {}, false); })
        << true << "pgto" << "05|8.00";
    // Base 3.12. Each sphere is rounded once, to 0.31 and 0.16, and 0.31 + 0.16 = 0.47; rounding
    // per item would give 0.30 + 0.15 = 0.45.
    auto arredonda = [](TestCfeLayout *t) {
        return t->pedido({{Bolo, 100, 1, 1.04}, {Bolo, 200, 1, 1.04}, {Bolo, 300, 1, 1.04}});
    };
    // 3 x 1.04 at 10 % and 5 %: 0.312 + 0.156, not 3 x 0.10 + 3 x 0.05.
    QTest::newRow("vCFeLei12741 de cada esfera arredondada uma vez")
        << Preparo(arredonda) << false << "total/vCFeLei12741" << "0.47";
    QTest::newRow("infCpl mostra a alíquota de cada esfera")
        << Preparo(arredonda) << false << "infAdic/infCpl"
        << "Trib. aprox. R$: 0.31 Federal (10.00 %),R$ 0.16 Estadual (5.00 %), R$ 0.00 Municipal (0.00 %)";
}

void TestCfeLayout::rules()
{
    QFETCH(Preparo, preparo);
    QFETCH(bool, layout007);
    QFETCH(QString, elemento);
    QFETCH(QString, esperado);
    // The table holds functions and not order numbers because it is filled before init runs for
    // the row, and init clears the orders; the order has to be made here.
    const int id = preparo(this);
    QVERIFY(id > 0);
    QStringList caixas;
    const QString xml = documento(id, layout007, &caixas);
    QVERIFY2(!xml.isEmpty(), qPrintable(caixas.join('|')));
    // The whole document is checked first, so a row that looks at one element also guards the rest
    // of its kind of sale.
    const QStringList erros = errosVenda(xml);
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n')) + QLatin1Char('\n') + xml));

    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    const QDomElement e = caminho(doc, QStringLiteral("infCFe/") + elemento);
    QVERIFY2(!e.isNull(), qPrintable(elemento));
    QString lido;
    if (elemento == QLatin1String("pgto")) {
        // Each MP as code|amount[|operator], in order.
        QStringList mps;
        for (QDomElement mp = e.firstChildElement(); !mp.isNull(); mp = mp.nextSiblingElement()) {
            QStringList campos;
            for (QDomElement c = mp.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                campos << c.text();
            mps << campos.join('|');
        }
        // The same path serves two questions: how many payments there are, as in "MP,MP", and what
        // each one holds, as in "01|20.00;03|4.00|005".
        lido = esperado.contains(QLatin1Char('|')) ? mps.join(';') : filhos(e).join(',');
    } else if (elemento.endsWith(QLatin1String("/MP"))) {
        QStringList campos;
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            campos << c.text();
        lido = campos.join('|');
    } else if (!e.firstChildElement().isNull()) {
        // Without a comma only the first child's name is compared. For the tax containers that is
        // enough, as the layout check above has already required exactly one group.
        lido = esperado.contains(QLatin1Char(',')) ? filhos(e).join(',') : filhos(e).value(0);
    } else {
        lido = e.text();
    }
    QCOMPARE(lido, esperado);
}

// ---------------------------------------------------------------- documents not built

void TestCfeLayout::refusals_data()
{
    QTest::addColumn<Preparo>("preparo");
    // A part of the expected message; the fixed beginning with the order's number is checked in
    // refusals itself.
    QTest::addColumn<QString>("motivo");
    QTest::newRow("CST 50 sozinho") << Preparo([](TestCfeLayout *t) {
        t->classificar(Suco, 50, -9999, 1);
        return t->pedido({{Suco, 100, 1, 8}});
    }) << "a classificação do ICMS (CST 50, CSOSN nenhum) não tem grupo no CF-e";
    // PIS and COFINS get the same code from classificar, and the message names the PIS.
    QTest::newRow("CST do PIS sem grupo") << Preparo([](TestCfeLayout *t) {
        t->classificar(Suco, 0, -9999, 10);
        return t->pedido({{Suco, 100, 1, 8}});
    }) << "o CST do PIS (10) não tem grupo no CF-e";
    QTest::newRow("modo de pagamento sem código fiscal")
        << Preparo([](TestCfeLayout *t) {
               return t->pedido({{Suco, 100, 1, 8}}, 0, Pagto::Varios, {{Pagto::Dinheiro, 4, 4}, {Pagto::Cheque, 4, 4}});
           })
        << "o modo de pagamento \"CHEQUE\" não tem código fiscal";
    // What was not paid is never made up in the order's mode.
    QTest::newRow("vários modos sem os pagamentos")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 1, 8}}, 0, Pagto::Varios); })
        << "os pagamentos do pedido (R$ 0,00) não cobrem o total do cupom (R$ 8,00): faltam R$ 8,00, e o cupom não "
           "declara um pagamento que não foi feito";
    // The mode alone proves nothing: an order marked as card but never paid is refused, where a
    // sale on account would declare the rest as the shop's credit.
    QTest::newRow("cartão sem o pagamento")
        << Preparo([](TestCfeLayout *t) { return t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Cartao, {}, false); })
        << "os pagamentos do pedido (R$ 0,00) não cobrem o total do cupom (R$ 24,00): faltam R$ 24,00";
    QTest::newRow("pagamentos que não cobrem o cupom")
        << Preparo([](TestCfeLayout *t) {
               return t->pedido({{Suco, 100, 1, 8}}, 0, Pagto::Varios, {{Pagto::Dinheiro, 3, 3}});
           })
        << "os pagamentos do pedido (R$ 3,00) não cobrem o total do cupom (R$ 8,00): faltam R$ 5,00";
    QTest::newRow("dinheiro que não cobre o cupom")
        << Preparo([](TestCfeLayout *t) {
               return t->pedido({{Suco, 100, 1, 8}}, 0, Pagto::Dinheiro, {{Pagto::Dinheiro, 3, 3}});
           })
        << "os pagamentos do pedido (R$ 3,00) não cobrem o total do cupom (R$ 8,00): faltam R$ 5,00";
    // The order charged more than the coupon and the charges kept out of it:
    // the coupon would leave part of the sale out.
    QTest::newRow("pagamentos além do cupom")
        << Preparo([](TestCfeLayout *t) {
               return t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Varios, {{Pagto::Dinheiro, 20, 20}, {Pagto::Cartao, 6.4, 0}});
           })
        << "os pagamentos do pedido (R$ 26,40) passam do total do cupom (R$ 24,00): o cupom não declararia a venda "
           "inteira";
    // Taking off the 2.40 of service still leaves 30.00 - 2.40 = 27.60 for a coupon of 24.00, so
    // the known fee does not explain the excess.
    QTest::newRow("pagamentos além do cupom e da taxa de serviço")
        << Preparo([](TestCfeLayout *t) {
               const int id = t->pedido({{Suco, 100, 3, 8}}, 0, Pagto::Varios, {{Pagto::Dinheiro, 30, 30}});
               run(QStringLiteral("update pedido set servico=2.40 where id_pedido=%1").arg(id));
               return id;
           })
        << "os pagamentos do pedido (R$ 30,00, dos quais R$ 2,40 de taxas que ficam fora do cupom) passam do total "
           "do cupom (R$ 24,00)";
    // The first item is classified and the second is not, so the message has to pick out the right
    // one. The deleted row is written again by init before the next test.
    QTest::newRow("item sem classificação fiscal") << Preparo([](TestCfeLayout *t) {
        run(QStringLiteral("delete from sat_item where id_preco=%1").arg(Suco));
        return t->pedido({{Pizza, 100, 1, 40}, {Suco, 200, 1, 8}});
    }) << "o item \"SUCO\" (código 103) não tem classificação fiscal.\nClassifique-o na Configuração do SAT, aba "
          "\"Itens\"";
    QTest::newRow("linha de nenhum item vendido") << Preparo([](TestCfeLayout *t) {
        return t->pedido({{Suco, 100, 1, 8}, {Borda, 200, 1, 5}});
    }) << "a linha \"BORDA\" (código 102) não pertence a nenhum item vendido";
    // No regime is stored here because init clears config, so nothing can choose between the two
    // codes.
    QTest::newRow("CST e CSOSN sem o regime da loja") << Preparo([](TestCfeLayout *t) {
        t->classificar(Suco, 0, 102, 1);
        return t->pedido({{Suco, 100, 1, 8}});
    }) << "a classificação tem CST do ICMS (0) e CSOSN (102), e o regime tributário da loja (CRT)";
    QTest::newRow("loja sem Inscrição Estadual") << Preparo([](TestCfeLayout *t) {
        run(QStringLiteral("update loja set inscrest=''"));
        return t->pedido({{Suco, 100, 1, 8}});
    }) << "falta a Inscrição Estadual da loja";
}

void TestCfeLayout::refusals()
{
    QFETCH(Preparo, preparo);
    QFETCH(QString, motivo);
    const int id = preparo(this);
    QStringList caixas;
    // An empty document is the refusal; the box must then come exactly once and name the order, so
    // that the operator knows which sale has no coupon.
    QCOMPARE(documento(id, false, &caixas), QString());
    QCOMPARE(caixas.size(), 1);
    QVERIFY2(caixas.first().contains(motivo), qPrintable(caixas.first()));
    QVERIFY(caixas.first().startsWith(QStringLiteral("O cupom fiscal do pedido %1 não foi emitido").arg(id)));
}

void TestCfeLayout::everyPaymentCodeOfTheLayout()
{
    QStringList codigos;
    QSqlQuery q(QStringLiteral("select codigo from sat_codmodopag order by codigo"));
    while (q.next())
        codigos << q.value(0).toString();
    // The same sixteen codes the checker accepts for layout 0.08, with no 14. The fixture inserts
    // none of them but looks up 17 and 5 by code, so a change in the table would also shift its
    // payment modes.
    QCOMPARE(codigos, (QStringList{"1", "2", "3", "4", "5", "10", "11", "12", "13", "15", "16", "17", "18", "19", "90",
                                   "99"}));
    QCOMPARE(scalar("select descricao from sat_codmodopag where codigo=17").toString(),
             QStringLiteral("Pagamento Instantâneo (PIX)"));
}

// ---------------------------------------------------------------- the rounding flag

void TestCfeLayout::checkerHoldsTheRoundingFlag()
{
    // 0,350 x 12,90 = 4,515: rounded 4,52 (the program's values), truncated
    // 4,51. The document passes as written; the same values under "T" do not.
    const QString xml = documento(pedido({{Suco, 100, 0.350, 12.90}}));
    QVERIFY(!xml.isEmpty());
    QVERIFY2(errosVenda(xml).isEmpty(), qPrintable(errosVenda(xml).join('\n')));
    QString truncado = xml;
    // Makes sure there is one flag to swap: if the replacement found nothing, the document would
    // pass unchanged and the test would prove nothing about "T".
    QCOMPARE(truncado.count(QStringLiteral("<indRegra>A</indRegra>")), 1);
    truncado.replace(QStringLiteral("<indRegra>A</indRegra>"), QStringLiteral("<indRegra>T</indRegra>"));
    // Under "T" the item is worth 4.51, so both bases of 4.52 are wrong by a centavo. The payment
    // of 4.52 adds no fault, as it still covers the total.
    const QStringList erros = errosVenda(truncado);
    QVERIFY2(erros.filter(QStringLiteral("PISAliq vBC 4.52 não é o valor do item")).size() == 1, qPrintable(erros.join('\n')));
    QVERIFY2(erros.filter(QStringLiteral("COFINSAliq vBC 4.52 não é o valor do item")).size() == 1,
             qPrintable(erros.join('\n')));
}

void TestCfeLayout::deviceTakesTheRoundingFlag_data()
{
    // The document of 0,350 x 12,90 as the program builds it, with its flag
    // (and value bases) changed as the row says; what the device answers.
    QTest::addColumn<QString>("regra");
    QTest::addColumn<QString>("vBC");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("vProd");
    // 6000 is the answer for an accepted sale and 6010 for a refused one. The refused rows leave
    // vProd empty because no coupon comes back to read it from.
    QTest::newRow("A arredonda: 4,52") << "A" << "4.52" << 6000 << "4.52";
    QTest::newRow("T com os valores arredondados") << "T" << "4.52" << 6010 << "";
    QTest::newRow("T trunca: 4,51") << "T" << "4.51" << 6000 << "4.51";
    QTest::newRow("regra desconhecida") << "X" << "4.52" << 6010 << "";
}

void TestCfeLayout::deviceTakesTheRoundingFlag()
{
    QFETCH(QString, regra);
    QFETCH(QString, vBC);
    QFETCH(int, codigo);
    QFETCH(QString, vProd);
    QString xml = documento(pedido({{Suco, 100, 0.350, 12.90}}));
    QVERIFY(!xml.isEmpty());
    xml.replace(QStringLiteral("<indRegra>A</indRegra>"), QStringLiteral("<indRegra>%1</indRegra>").arg(regra));
    // Changes the bases of PIS and COFINS together, since replace acts on every occurrence. The
    // payment stays at 4.52, which also covers a total of 4.51.
    xml.replace(QStringLiteral("<vBC>4.52</vBC>"), QStringLiteral("<vBC>%1</vBC>").arg(vBC));

    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), m_tmp.filePath(QStringLiteral("sat")));
    // Forgetting the library's name and zeroing libsat makes LoadLibSat load again, from the
    // folder just set, whatever an earlier test left loaded.
    biblioteca().setFileName(QString());
    libsat = 0;
    QVERIFY(Utility::LoadLibSat());
    const QString resposta = EnviarDadosVenda_libsat(7, kCodigo, xml);
    // Released before the comparisons, because a failing QCOMPARE leaves the function at once and
    // the library would stay loaded for the next test.
    biblioteca().setFileName(QString());
    libsat = 0;
    QCOMPARE(codigoRespostaSat(resposta), codigo);
    if (codigo != 6000) {
        // A refusal must also be for the right reason: the unknown flag is named as indRegra, the
        // rounded base under "T" as vBC.
        QVERIFY2(campoRespostaSat(resposta, 3).contains(regra == QLatin1String("X") ? QStringLiteral("indRegra")
                                                                                     : QStringLiteral("vBC")),
                 qPrintable(resposta));
        return;
    }
    QDomDocument cfe;
    // Field 6 of the answer carries the accepted coupon in base64, with the values the device
    // worked out itself; vProd and vCFe are equal as there is a single item and no discount.
    QVERIFY(cfe.setContent(QByteArray::fromBase64(campoRespostaSat(resposta, 6).toLatin1())));
    QCOMPARE(caminho(cfe, QStringLiteral("infCFe/det/prod/vProd")).text(), vProd);
    QCOMPARE(caminho(cfe, QStringLiteral("infCFe/total/vCFe")).text(), vProd);
}

// ---------------------------------------------------------------- the cancellation

void TestCfeLayout::cancellation_data()
{
    // The content of dest in the stored sale, as raw XML; the next column is what the cancellation
    // must carry, as name and value joined by a colon.
    QTest::addColumn<QString>("destVenda");
    QTest::addColumn<QString>("dest");
    QTest::newRow("com CPF") << "<CPF>52998224725</CPF>" << "CPF:52998224725";
    QTest::newRow("com CNPJ") << "<CNPJ>11222333000181</CNPJ>" << "CNPJ:11222333000181";
    QTest::newRow("sem consumidor") << "" << "";
}

void TestCfeLayout::cancellation()
{
    QFETCH(QString, destVenda);
    QFETCH(QString, dest);
    // "CFe" and 44 digits, the form the checker asks of chCanc.
    const QString chave = QStringLiteral("CFe") + QString(44, QLatin1Char('3'));
    // The stored coupon has to be where caminhoCupom looks for this key, because the cancellation
    // takes its consumer from that file. It holds nothing but the key and dest.
    QFile f(EmitirNotaFiscal::caminhoCupom(chave));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<CFe><infCFe Id=\"%1\"><dest>%2</dest></infCFe></CFe>").arg(chave, destVenda).toUtf8());
    // Closed before the document is built, so that what was written is on disk when the file is
    // read again.
    f.close();
    EmitirNotaFiscal cupom(nullptr);
    QDomDocument doc;
    QVERIFY(doc.setContent(cupom.MontarXMLCanc(1, chave)));
    Verificador v;
    v.cancelamento(doc);
    QVERIFY2(v.erros.isEmpty(), qPrintable(v.erros.join('\n') + doc.toString()));
    const QDomElement d = caminho(doc, QStringLiteral("infCFe/dest")).firstChildElement();
    QCOMPARE(d.isNull() ? QString() : d.tagName() + QLatin1Char(':') + d.text(), dest);
    QVERIFY(caminho(doc, QStringLiteral("infCFe/infAdic")).isNull());
}

// ---------------------------------------------------------------- a whole sale

void TestCfeLayout::twentyLineSale()
{
    // Twenty sold items of every classification, an add-on, a discount, two
    // payments (cash with change and a credit card) and a CPF.
    classificar(Pizza, 0, -9999, 1);
    // With Pizza's, these cover the groups: CST 60 with PIS 4 gives ICMS40 and PISNT, CSOSN 102
    // with 49 gives ICMSSN102 and PISSN, CSOSN 900 with 99 and no percentage gives ICMSSN900 and
    // PISOutr by quantity, and 9999 adds the ST groups by quantity, here on an item without NCM.
    classificar(Suco, 60, -9999, 4);
    classificar(Bolo, -9999, 102, 49);
    classificar(Longo, -9999, 900, 99, 0, 0.30);
    classificar(SemNcm, 40, -9999, 9999, 0, 0.05, QString());
    QList<Linha> linhas;
    // Runs in step with precos. Items repeat every 5 lines and quantities every 3, so over twenty
    // lines each item is sold in quantities of 1, 2 and 3.
    const int entradas[] = {Pizza, Suco, Bolo, Longo, SemNcm};
    const double precos[] = {40, 8, 1.04, 10, 3};
    qint64 itens = 0;
    for (int k = 0; k < 20; ++k) {
        const int e = entradas[k % 5];
        const double qtde = 1 + k % 3;
        // A number of its own for each line, from 100 to 119, keeps them as twenty separate items.
        linhas << Linha{e, 100 + k, qtde, precos[k % 5]};
        itens += qRound64(qtde * precos[k % 5] * 100);
    }
    // Shares 100 with the first pizza, so it adds 5.00 to that item instead of making a
    // twenty-first; the count of det below relies on it.
    linhas << Linha{Borda, 100, 1, 5};
    itens += 500;
    const double desconto = 10;
    // The lines come to 447.36 and the border makes 452.36, so after the discount the total is
    // 442.36, of which 342.36 goes on the card.
    const double total = (itens - 1000) / 100.0;
    const int id = pedido(linhas, desconto, Pagto::Varios, {{Pagto::Dinheiro, 100, 150}, {Pagto::Cartao, total - 100, 0}});

    // The document passes every rule.
    QStringList caixas;
    const QString xml = documento(id, false, &caixas);
    QVERIFY2(!xml.isEmpty(), qPrintable(caixas.join('|')));
    QVERIFY2(errosVenda(xml).isEmpty(), qPrintable(errosVenda(xml).join('\n')));
    // The space after the name goes with the nItem attribute and keeps longer names that begin the
    // same way out of the count.
    QCOMPARE(xml.count(QLatin1String("<det ")), 20);

    // And the device takes it: the consumer, both payments, the change.
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), m_tmp.filePath(QStringLiteral("sat")));
    biblioteca().setFileName(QString());
    libsat = 0;
    QVERIFY(Utility::LoadLibSat());
    QCOMPARE(libsat, 2);
    MessageRecorder rec;
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money::fromCents(itens - 1000), kPrt, false, QStringLiteral("529.982.247-25"), true, false);
    // This call does the whole emission: once it returns, the sale is recorded and the coupon's
    // file is written, which the checks below read back.
    QVERIFY(cupom.LerStatus());
    QVERIFY2(rec.count() == 0, qPrintable(rec.texts().join('|')));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 1);
    // No filter by order is needed: init emptied sat_venda, so the row just counted is the one
    // there.
    QFile f(EmitirNotaFiscal::caminhoCupom(scalar(QStringLiteral("select nomearquivo from sat_venda")).toString()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QDomDocument cfe;
    QVERIFY(cfe.setContent(&f));
    QCOMPARE(caminho(cfe, QStringLiteral("infCFe/dest/CPF")).text(), kCpf);
    QCOMPARE(caminho(cfe, QStringLiteral("infCFe/total/vCFe")).text(), QString::number(total, 'f', 2));
    // Worked out by the device from what was handed over: 150.00 + 342.36 - 442.36 = 50.00.
    QCOMPARE(caminho(cfe, QStringLiteral("infCFe/pgto/vTroco")).text(), QStringLiteral("50.00"));
    QStringList mps;
    for (QDomElement mp = caminho(cfe, QStringLiteral("infCFe/pgto/MP")); !mp.isNull();
         mp = mp.nextSiblingElement(QStringLiteral("MP")))
        mps << mp.firstChildElement(QStringLiteral("cMP")).text() + QLatin1Char('|')
                + mp.firstChildElement(QStringLiteral("vMP")).text();
    QCOMPARE(mps, (QStringList{QStringLiteral("01|150.00"), QStringLiteral("03|") + QString::number(total - 100, 'f', 2)}));
    biblioteca().setFileName(QString());
    libsat = 0;
}

void TestCfeLayout::olderBuilderDocument_data()
{
    QTest::addColumn<QString>("modo");
    // The configured identities whatever the SAT mode.
    QTest::newRow("production") << "PRODUCAO";
    QTest::newRow("development") << "DESENVOLVIMENTO";
}

// The older layout 0.07 builder: what it writes from the four models of an
// order, a pizza with its border and a discount.
void TestCfeLayout::olderBuilderDocument()
{
    QFETCH(QString, modo);
    satModo = modo;
    // Pizza and Borda share 100 and become one item; the juice at 101 is the second, hence two det
    // below.
    const int id = pedido({{Pizza, 100, 1, 40}, {Borda, 100, 1, 5}, {Suco, 101, 3, 8}}, 2);
    QVERIFY(id);
    QSqlQueryModel dadospedido, itens, loja, configSat;
    QVERIFY(QueryUtility::LerPedido(nullptr, id, &dadospedido));
    QVERIFY(QueryUtility::LerItensPedido(nullptr, id, &itens, 255));
    QVERIFY(QueryUtility::LerLoja(nullptr, &loja));
    QVERIFY(QueryUtility::LerConfigSat(nullptr, kHost, &configSat) > 0);
    QDomDocument doc;
    QVERIFY(doc.setContent(SatUtility::MontarXML(QStringLiteral("12345678909"), 2, &dadospedido, &itens, &loja,
                                                 &configSat)));
    QCOMPARE(caminho(doc, QStringLiteral("infCFe")).attribute(QStringLiteral("versaoDadosEnt")),
             QStringLiteral("0.07"));
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/ide/CNPJ")).text(), QStringLiteral("11111111000191"));
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/ide/signAC")).text(), QStringLiteral("ASSINATURA-DO-AC"));
    // This builder copies the registration as the shop stored it, dots included, where the rows in
    // rules_data expect digits only.
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/emit/IE")).text(), QStringLiteral("111.222.333.444"));
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/dest/CPF")).text(), QStringLiteral("12345678909"));
    QCOMPARE(doc.elementsByTagName(QStringLiteral("det")).size(), 2);
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/det/prod/vUnCom")).text(), QStringLiteral("45.00"));
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/det/prod/CFOP")).text(), QStringLiteral("5102"));
    // Four decimals here, against the 18.00 of the dialog's own 0.07 document; this test fixes the
    // text as written and does not run it through Verificador.
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/det/imposto/ICMS/ICMS00/pICMS")).text(), QStringLiteral("18.0000"));
    // The base is the pizza's own 40.00, while the unit price above, 45.00, includes the border.
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/det/imposto/PIS/PISAliq/vBC")).text(), QStringLiteral("40.00"));
    // The discount stays out: vMP is the items' sum, 45,00 + 3 x 8,00.
    QVERIFY(caminho(doc, QStringLiteral("infCFe/total/DescAcrEntr")).isNull());
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/pgto/MP/vMP")).text(), QStringLiteral("69.00"));
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/pgto/MP/cMP")).text(), QStringLiteral("01"));
    // 15 % of 69,00 in approximate taxes, two thirds of it federal.
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/total/vCFeLei12741")).text(), QStringLiteral("10.35"));
    QCOMPARE(caminho(doc, QStringLiteral("infCFe/infAdic/infCpl")).text(),
             QStringLiteral("Trib. aprox. R$: 6.90 Federal (66.67 %),R$ 3.45 Estadual (33.33 %), R$ 0.00 Municipal "
                            "(0.00 %)"));
}

// Nothing calls the older builder, and even called it reaches no device and
// records nothing: the emission dialog stays the one road to the SAT.
void TestCfeLayout::olderBuilderReachesNoDevice()
{
    // The device is made ready on purpose: with no library loaded, a missing log would prove
    // nothing.
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), m_tmp.filePath(QStringLiteral("sat")));
    biblioteca().setFileName(QString());
    libsat = 0;
    QVERIFY(Utility::LoadLibSat());
    // Earlier tests may have left a log. It goes after the library is loaded and before the call,
    // so any file found later comes from the call.
    QFile::remove(m_tmp.filePath(QStringLiteral("sat.log")));
    const int id = pedido({{Pizza, 100, 1, 40}});
    // Counted beforehand and compared afterwards because init does not clear this table; sat_venda
    // is cleared and can be compared with 0.
    const int sessoes = count(QStringLiteral("select count(*) from sat_sessao"));
    MessageRecorder rec;
    SatUtility::Emitir(nullptr, id, QString(), 2);
    QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("sat.log"))));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from sat_sessao")), sessoes);
    QVERIFY(QDir(dir_cupom).entryList(QDir::Files).isEmpty());
    QCOMPARE(rec.count(), 0);
    biblioteca().setFileName(QString());
    libsat = 0;
}

// The shop's regime (CRT) could not be read: the coupon is not built, and
// the operator is told that, not that the regime was never chosen.
void TestCfeLayout::unreadRegimeRefusesTheCoupon()
{
    // Both codes on one item make the regime necessary; with only one of them the builder would
    // have no reason to read it.
    classificar(Suco, 0, 102, 1);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RegimeTributario, QStringLiteral("1")));
    const int id = pedido({{Suco, 100, 1, 8}});
    QStringList caixas;
    {
        // The table is hidden only inside this block, so the last line of the test finds the
        // stored regime again and shows that the reading alone caused the refusal.
        TestHelpers::HideTable semConfig(QStringLiteral("config"));
        QVERIFY(semConfig.ok());
        QCOMPARE(documento(id, false, &caixas), QString());
    }
    QCOMPARE(caixas.size(), 1);
    QVERIFY2(caixas.first().contains(QStringLiteral("o regime tributário da loja (CRT) não pôde ser lido")),
             qPrintable(caixas.first()));
    // The two messages send the operator to different places: a setting that was never made has to
    // be chosen, one that could not be read is already there.
    QVERIFY(!caixas.first().contains(QStringLiteral("não foi escolhido")));
    // Read, the same regime builds the coupon.
    QVERIFY(!documento(id).isEmpty());
}

// Supplies main with an application object and runs the slots. The generated moc file has to be
// included after it because the class with Q_OBJECT lives in a source file, not in a header.
QTEST_MAIN(TestCfeLayout)
#include "tst_cfelayout.moc"
