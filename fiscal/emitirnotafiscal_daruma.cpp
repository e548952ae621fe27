// The coupon built step by step inside the Daruma framework: open, emitter
// settings, each item's taxes, sale and approximate tax, total, payment and
// close; then the coupon's identifier is read back and recorded.
//
// Items are priced as in the sale document (extras counted once, by their
// own quantity), every line of the order is declared whatever its print
// sector, each item gets the one ICMS group the sale document would give it,
// and the payment takes the SAT code linked to the order's payment mode, so
// that both libraries give the treasury the same coupon.
#include "ui_emitirnotafiscal.h"

#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/moneyperunit.h"
#include "app/queryutility.h"
#include "fiscal/cfeelementos.h"
#include "fiscal/classificacaofiscal.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/emitirnotafiscal.h"

#include <QDebug>
#include <QHash>
#include <QSqlQueryModel>

using namespace CfeElementos;

namespace {

// A quantity or a tax rate with the four decimals the framework takes, as
// the sale document writes its rates.
QString quatro(double qtdeOuAliquota)
{
    return aliquota(qtdeOuAliquota, 4);
}

// The framework's payment forms, by the SAT payment code.
QString formaPagamento(int codigo)
{
    static const QHash<int, QString> formas = {
        {1, QStringLiteral("Dinheiro")},
        {2, QStringLiteral("Cheque")},
        {3, QStringLiteral("Cartão de Crédito")},
        {4, QStringLiteral("Cartão de Débito")},
        {5, QStringLiteral("Crédito Loja")},
        {10, QStringLiteral("Vale Alimentação")},
        {11, QStringLiteral("Vale Refeição")},
        {12, QStringLiteral("Vale Presente")},
        {13, QStringLiteral("Vale Combustível")},
        {99, QStringLiteral("Outros")},
    };
    return formas.value(codigo, QStringLiteral("Dinheiro"));
}

// One tax configuration call and its report.
void configurar(QWidget *janela, const char *grupo, const QString &parametros, const char *titulo)
{
    QByteArray g(grupo);
    trataRetornoSAT(janela, aCFConfImposto_SAT_Daruma(g.data(), parametros), QLatin1String(titulo));
}

} // namespace

bool EmitirNotaFiscal::EmitirCompletoDFW(int pedido)
{
    QSqlQueryModel fiscais;
    QHash<int, int> linhaFiscal;
    QString inteira;
    if (!lerVenda(pedido, &fiscais, &linhaFiscal, &inteira))
        return false;
    auto recusar = [this, pedido](const QString &motivo) {
        recusarCupom("EmitirCompletoDFW", pedido, motivo);
        return false;
    };
    // An item without its fiscal classification would go to the treasury
    // with made-up taxes, and a line left out would make the coupon smaller
    // than the sale: nothing is opened then.
    if (!inteira.isEmpty())
        return recusar(inteira);
    const QList<int> vendidos = ClassificacaoFiscal::itensVendidos(modelpedido);
    if (vendidos.isEmpty())
        return recusar(QStringLiteral("o pedido não tem itens"));
    const int crt = ClassificacaoFiscal::regimeTributario();
    QList<ClassificacaoFiscal::GrupoIcms> gruposIcms;
    for (int r : vendidos) {
        const int f = linhaFiscal.value(cel(modelpedido, r, LIdPreco).toInt());
        QString erro;
        gruposIcms << ClassificacaoFiscal::grupoIcms(cel(&fiscais, f, FCstIcms).toInt(),
                                                     cel(&fiscais, f, FCsosn).toInt(), crt, &erro);
        if (!erro.isEmpty())
            return recusar(QStringLiteral("no item %1 (%2), %3")
                               .arg(gruposIcms.size())
                               .arg(cel(modelpedido, r, LNome).toString().trimmed(), erro));
    }

    QByteArray vazio1(1, '\0');
    QByteArray vazio2(1, '\0');
    trataRetornoSAT(this, aCFAbrir_SAT_Daruma(documentoConsumidor(), vazio1.data(), vazio2.data()),
                    QStringLiteral("CPF"));

    struct Ajuste {
        const char *chave;
        QString valor;
        const char *titulo;
    };
    const Ajuste ajustes[] = {
        {"EMIT\\CNPJ", pad(cel(loja, 0, 9).toString(), 14), "CNPJ"},
        {"EMIT\\IE", cel(loja, 0, 8).toString(), "IE"},
        {"EMIT\\indRatISSQN", QStringLiteral("N"), "indratissqn"},
        {"EMIT\\cRegTribISSQN", QStringLiteral("1"), "cregtribissqn"},
        {"PROD\\indRegra", QStringLiteral("A"), "indregra"},
    };
    for (const Ajuste &a : ajustes) {
        QByteArray chave(a.chave);
        trataRetornoSAT(this, regAlterarValor_SAT_Daruma(chave.data(), a.valor), QLatin1String(a.titulo));
    }

    // The items as the order priced them, and as the framework declares
    // them (each unit price to the centavo): the difference goes on the
    // subtotal.
    Money itensDoPedido;
    Money declarado;
    for (int i = 0; i < vendidos.size(); ++i) {
        const int r = vendidos.at(i);
        const int h = cel(modelpedido, r, LHora).toInt();
        const double qtde = cel(modelpedido, r, LQtde).toDouble();
        const Money preco = precoItem(h, modelpedido);
        const Money valor = valorDeclarado(preco, Money::fromVariant(cel(modelpedido, r, LPreco)), qtde);
        itensDoPedido += preco;
        declarado += valor.times(qtde);

        const int f = linhaFiscal.value(cel(modelpedido, r, LIdPreco).toInt());
        const int cst = cel(&fiscais, f, FCstIcms).toInt();
        const int csosn = cel(&fiscais, f, FCsosn).toInt();
        const double pIcms = cel(&fiscais, f, FPercIcms).toDouble();
        const QString q = quatro(qtde);

        switch (gruposIcms.at(i)) {
        case ClassificacaoFiscal::GrupoIcms::Icms00:
            configurar(this, "ICMS00", QStringLiteral("0;%1;%2;").arg(pad(cst, 2), quatro(pIcms)), "icms00");
            break;
        case ClassificacaoFiscal::GrupoIcms::Icms40:
            configurar(this, "ICMS40", QStringLiteral("0;%1;").arg(pad(cst, 2)), "icms40");
            break;
        case ClassificacaoFiscal::GrupoIcms::Sn102:
            configurar(this, "ICMSSN102", QStringLiteral("0;%1;").arg(pad(csosn, 3)), "icms102");
            break;
        case ClassificacaoFiscal::GrupoIcms::Sn900:
            configurar(this, "ICMSSN900", QStringLiteral("0;%1;%2;").arg(pad(csosn, 3), quatro(pIcms)), "icms900");
            break;
        case ClassificacaoFiscal::GrupoIcms::Nenhum:
            break;
        }

        struct Taxas {
            const char *grupo;
            const char *titulo;
            int cst;
            double perc;
            MoneyPerUnit valiq; // reais per unit, to the ten-thousandth
        };
        const Taxas contribuicoes[] = {
            {"PIS", "pis", cel(&fiscais, f, FCstPis).toInt(), cel(&fiscais, f, FPercPis).toDouble(),
             MoneyPerUnit::fromVariant(cel(&fiscais, f, FValiqPis))},
            {"COFINS", "cofins", cel(&fiscais, f, FCstCofins).toInt(), cel(&fiscais, f, FPercCofins).toDouble(),
             MoneyPerUnit::fromVariant(cel(&fiscais, f, FValiqCofins))},
        };
        for (const Taxas &c : contribuicoes) {
            const QByteArray g(c.grupo);
            const QByteArray t(c.titulo);
            const QString cstTxt = pad(c.cst, 2);
            switch (c.cst) {
            case 1: case 2: case 5:
                configurar(this, (g + "ALIQ").constData(), QStringLiteral("%1;;%2;").arg(cstTxt, quatro(c.perc)),
                           (t + "aliq").constData());
                break;
            case 3:
                configurar(this, (g + "QTDE").constData(),
                           QStringLiteral("%1;%2;%3;").arg(cstTxt, q, c.valiq.toPlain()), (t + "qtde").constData());
                break;
            case 4: case 6: case 7: case 8: case 9:
                configurar(this, (g + "NT").constData(), QStringLiteral("%1;").arg(cstTxt), (t + "nt").constData());
                break;
            case 49:
                configurar(this, (g + "SN").constData(), QStringLiteral("%1;").arg(cstTxt), (t + "sn").constData());
                break;
            case 99:
                configurar(this, (g + "OUTR").constData(),
                           QStringLiteral("%1;;%2;%3;%4;").arg(cstTxt, quatro(c.perc), q, c.valiq.toPlain()),
                           (t + "outr").constData());
                break;
            case 9999:
                if (g == "PIS")
                    configurar(this, "PISST", QStringLiteral(";;%1;%2;%3;").arg(quatro(c.perc), q, c.valiq.toPlain()),
                               "pissst");
                else
                    configurar(this, "COFINSST",
                               QStringLiteral("%1;;%2;%3;%4;").arg(cstTxt, quatro(c.perc), q, c.valiq.toPlain()),
                               "cofinsst");
                break;
            default:
                break;
            }
        }

        trataRetornoSAT(this,
                        aCFVenderCompleto_SAT_Daruma(
                            DbNumber::text(cel(&fiscais, f, FPercIcms)), DbNumber::text(cel(modelpedido, r, LQtde)),
                            valor.toPlain(), QStringLiteral("D$"), QStringLiteral("0,00"),
                            cel(modelpedido, r, LCodigo).toString(), cel(&fiscais, f, FNcm).toString(),
                            pad(cel(&fiscais, f, FCfop).toInt(), 4), QStringLiteral("UN"),
                            cel(modelpedido, r, LNome).toString(), QString()),
                        QStringLiteral("vendercompleto"));

        const Money base = valor.times(qtde);
        const double percFederal = cel(&fiscais, f, FFederal).toDouble();
        const double percEstadual = cel(&fiscais, f, FEstadual).toDouble();
        const double percMunicipal = cel(&fiscais, f, FMunicipal).toDouble();
        const Money trib = base.percent(percFederal) + base.percent(percEstadual) + base.percent(percMunicipal);
        trataRetornoSAT(this, aCFValorLeiImposto_SAT_Daruma(trib.toPlain()), QStringLiteral("leidoimposto"));
    }

    // The discount, less the rounding of the unit prices: the coupon totals
    // the items as the order priced them.
    const Money ajuste = itensDoPedido - declarado - Money::fromVariant(cel(dadospedido, 0, 1));
    QByteArray descAcresc(ajuste.isPositive() ? "A$" : "D$");
    trataRetornoSAT(this, aCFTotalizar_SAT_Daruma(descAcresc.data(), ajuste.abs().toPlain()),
                    QStringLiteral("totalizar"));

    int codigo = 0;
    int operadora = 0;
    pagamentoDoPedido(conn, dadospedido, &codigo, &operadora);
    trataRetornoSAT(this,
                    aCFEfetuarPagamento_SAT_Daruma(formaPagamento(codigo),
                                                   Money::fromVariant(cel(dadospedido, 0, 0)).toPlain(),
                                                   operadora != 0 ? pad(operadora, 3) : QString()),
                    QStringLiteral("efetuarpagamento"));

    QByteArray adicional("0");
    QByteArray info("Obrigado. Volte Sempre!!!");
    const int fechamento = tCFEncerrar_SAT_Daruma(adicional.data(), info.data());
    trataRetornoSAT(this, fechamento, QStringLiteral("encerrar"));
    if (fechamento != 1) {
        trataRetornoSAT(this, tCFeCancelar_SAT_Daruma(), QStringLiteral("tCFeCancelar_SAT_Daruma"));
        return false;
    }

    QByteArray strcfe = darumaBufferResposta();
    QByteArray datahora = darumaBufferResposta();
    trataRetornoSAT(this, rInfoEstendida_SAT_Daruma(QStringLiteral("4"), strcfe.data()),
                    QStringLiteral("rInfoEstendida_SAT_Daruma"));
    trataRetornoSAT(this, rInfoEstendida_SAT_Daruma(QStringLiteral("3"), datahora.data()),
                    QStringLiteral("rInfoEstendida_SAT_Daruma"));
    const QString id = darumaTextoResposta(strcfe);
    if (!idCupomValido(id)) {
        qWarning() << "EmitirCompletoDFW: identificador do cupom inválido, pedido" << pedido;
        Utility::critical(this, QStringLiteral("Cupom Fiscal"),
                          QStringLiteral("O cupom do pedido %1 foi encerrado, mas o SAT não informou uma chave "
                                         "válida; o cupom não foi registrado.")
                              .arg(pedido));
        return false;
    }
    chaveAceita = id;
    if (QueryUtility::GravarVendaSAT(conn, pedido, id, darumaTextoResposta(datahora), 1) == 0) {
        qWarning() << "EmitirCompletoDFW: sat_venda não gravado, pedido" << pedido;
        Utility::critical(this, QStringLiteral("Cupom Fiscal"),
                          QStringLiteral("O cupom fiscal %1 foi emitido, mas não foi registrado no pedido %2!\n"
                                         "Erro na gravação de dados!")
                              .arg(id)
                              .arg(pedido));
        return false;
    }
    return true;
}
