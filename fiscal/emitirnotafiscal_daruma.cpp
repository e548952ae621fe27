// The coupon built step by step inside the Daruma framework: open, emitter
// settings, each item's taxes, sale and approximate tax, total, payment and
// close; then the coupon's identifier is read back and recorded.
//
// Items are priced as in the sale document (extras counted once, by their
// own quantity) and the payment takes the SAT code linked to the order's
// payment mode, so that both libraries give the treasury the same coupon.
#include "ui_emitirnotafiscal.h"

#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/textutils.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/emitirnotafiscal.h"

#include <QDebug>
#include <QHash>
#include <QSqlQueryModel>

namespace {

enum Linha { LCodigo = 0, LTipoMenu = 1, LHora = 2, LQtde = 3, LNome = 4, LIdPreco = 9 };
enum Fiscal {
    FCstIcms = 3, FPercIcms = 4, FCsosn = 5, FCstPis = 6, FPercPis = 7, FValiqPis = 8, FCstCofins = 9,
    FPercCofins = 10, FValiqCofins = 11, FNcm = 13, FCfop = 14, FFederal = 15, FEstadual = 16, FMunicipal = 17
};

QVariant cel(QSqlQueryModel *m, int row, int col)
{
    return m->index(row, col).data();
}

QString pad(int valor, int largura)
{
    return QString::number(valor).rightJustified(largura, QLatin1Char('0'));
}

// A quantity or a tax rate with the four decimals the framework takes.
QString quatro(double qtdeOuAliquota)
{
    return Utility::NumberFormat(float(qtdeOuAliquota), 4);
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
    if (!QueryUtility::LerPedido(conn, pedido, dadospedido) || !QueryUtility::LerItensPedido(conn, pedido, modelpedido, 255)
        || !QueryUtility::LerLoja(conn, loja)) {
        Utility::information(this, QStringLiteral("Cupom Fiscal"),
                             QStringLiteral("Não foi possível ler o pedido para o cupom fiscal. Nenhum cupom foi emitido."));
        return false;
    }

    // The sold items: the kind-1 line that starts each hora group.
    QList<int> vendidos;
    int hora = 0;
    for (int r = 0; r < modelpedido->rowCount(); ++r) {
        const int h = cel(modelpedido, r, LHora).toInt();
        if (cel(modelpedido, r, LTipoMenu).toInt() != 1 || h == hora)
            continue;
        hora = h;
        vendidos << r;
    }
    // An item without its fiscal classification would go to the treasury
    // with made-up taxes: nothing is opened then.
    QSqlQueryModel fiscais;
    for (int r : vendidos) {
        fiscais.clear();
        if (!QueryUtility::LerDadosFiscais(conn, cel(modelpedido, r, LIdPreco).toInt(), &fiscais)
            || fiscais.rowCount() == 0) {
            qDebug() << "NCM não encontrado!!!";
            return false;
        }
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
        {"EMIT\\CNPJ", cel(loja, 0, 9).toString().rightJustified(14, QLatin1Char('0')), "CNPJ"},
        {"EMIT\\IE", cel(loja, 0, 8).toString(), "IE"},
        {"EMIT\\indRatISSQN", QStringLiteral("N"), "indratissqn"},
        {"EMIT\\cRegTribISSQN", QStringLiteral("1"), "cregtribissqn"},
        {"PROD\\indRegra", QStringLiteral("A"), "indregra"},
    };
    for (const Ajuste &a : ajustes) {
        QByteArray chave(a.chave);
        trataRetornoSAT(this, regAlterarValor_SAT_Daruma(chave.data(), a.valor), QLatin1String(a.titulo));
    }

    for (int r : vendidos) {
        const int h = cel(modelpedido, r, LHora).toInt();
        const double qtde = cel(modelpedido, r, LQtde).toDouble();
        const Money item = precoItem(h, modelpedido);
        const Money valor = valorUnitario(item, qtde);

        fiscais.clear();
        if (!QueryUtility::LerDadosFiscais(conn, cel(modelpedido, r, LIdPreco).toInt(), &fiscais))
            qWarning() << "EmitirCompletoDFW: dados fiscais não lidos" << cel(modelpedido, r, LIdPreco).toInt();
        const int cst = cel(&fiscais, 0, FCstIcms).toInt();
        const int csosn = cel(&fiscais, 0, FCsosn).toInt();
        const double pIcms = cel(&fiscais, 0, FPercIcms).toDouble();
        const QString q = quatro(qtde);

        if (cst == 0 || cst == 20 || cst == 90)
            configurar(this, "ICMS00", QStringLiteral("0;%1;%2;").arg(pad(cst, 2), quatro(pIcms)), "icms00");
        else if (cst == 40 || cst == 41 || cst == 50 || cst == 60)
            configurar(this, "ICMS40", QStringLiteral("0;%1;").arg(pad(cst, 2)), "icms40");
        if (csosn == 102 || csosn == 300 || csosn == 400 || csosn == 500)
            configurar(this, "ICMSSN102", QStringLiteral("0;%1;").arg(pad(csosn, 3)), "icms102");
        else if (csosn == 900)
            configurar(this, "ICMSSN900", QStringLiteral("0;%1;%2;").arg(pad(csosn, 3), quatro(pIcms)), "icms900");

        struct Contribuicao {
            const char *grupo;
            const char *titulo;
            int cst;
            double perc;
            double valiq;
        };
        const Contribuicao contribuicoes[] = {
            {"PIS", "pis", cel(&fiscais, 0, FCstPis).toInt(), cel(&fiscais, 0, FPercPis).toDouble(),
             cel(&fiscais, 0, FValiqPis).toDouble()},
            {"COFINS", "cofins", cel(&fiscais, 0, FCstCofins).toInt(), cel(&fiscais, 0, FPercCofins).toDouble(),
             cel(&fiscais, 0, FValiqCofins).toDouble()},
        };
        for (const Contribuicao &c : contribuicoes) {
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
                           QStringLiteral("%1;%2;%3;").arg(cstTxt, q, quatro(c.valiq)), (t + "qtde").constData());
                break;
            case 4: case 6: case 7: case 8: case 9:
                configurar(this, (g + "NT").constData(), QStringLiteral("%1;").arg(cstTxt), (t + "nt").constData());
                break;
            case 49:
                configurar(this, (g + "SN").constData(), QStringLiteral("%1;").arg(cstTxt), (t + "sn").constData());
                break;
            case 99:
                configurar(this, (g + "OUTR").constData(),
                           QStringLiteral("%1;;%2;%3;%4;").arg(cstTxt, quatro(c.perc), q, quatro(c.valiq)),
                           (t + "outr").constData());
                break;
            case 9999:
                if (g == "PIS")
                    configurar(this, "PISST", QStringLiteral(";;%1;%2;%3;").arg(quatro(c.perc), q, quatro(c.valiq)),
                               "pissst");
                else
                    configurar(this, "COFINSST",
                               QStringLiteral("%1;;%2;%3;%4;").arg(cstTxt, quatro(c.perc), q, quatro(c.valiq)),
                               "cofinsst");
                break;
            default:
                break;
            }
        }

        trataRetornoSAT(this,
                        aCFVenderCompleto_SAT_Daruma(
                            DbNumber::text(cel(&fiscais, 0, FPercIcms)), DbNumber::text(cel(modelpedido, r, LQtde)),
                            valor.toPlain(), QStringLiteral("D$"), QStringLiteral("0,00"),
                            cel(modelpedido, r, LCodigo).toString(), cel(&fiscais, 0, FNcm).toString(),
                            pad(cel(&fiscais, 0, FCfop).toInt(), 4), QStringLiteral("UN"),
                            cel(modelpedido, r, LNome).toString(), QString()),
                        QStringLiteral("vendercompleto"));

        const Money base = valor.times(qtde);
        const double percFederal = cel(&fiscais, 0, FFederal).toDouble();
        const double percEstadual = cel(&fiscais, 0, FEstadual).toDouble();
        const double percMunicipal = cel(&fiscais, 0, FMunicipal).toDouble();
        const Money trib = base.percent(percFederal) + base.percent(percEstadual) + base.percent(percMunicipal);
        trataRetornoSAT(this, aCFValorLeiImposto_SAT_Daruma(trib.toPlain()), QStringLiteral("leidoimposto"));
    }

    QByteArray descAcresc("D$");
    trataRetornoSAT(this,
                    aCFTotalizar_SAT_Daruma(descAcresc.data(), Money::fromVariant(cel(dadospedido, 0, 1)).toPlain()),
                    QStringLiteral("totalizar"));

    int codigo = 0;
    int operadora = 0;
    pagamentoDoPedido(&codigo, &operadora);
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
