// The coupon built step by step inside the Daruma framework: open, emitter
// settings, each item's taxes, sale and approximate tax, total, payment and
// close, on a thread of its own with a bounded wait; then the coupon's
// identifier is read back and recorded.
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
#include "fiscal/satchamada.h"

#include <QDebug>
#include <QHash>
#include <QPair>
#include <QSqlQueryModel>
#include <QVector>

#include <functional>
#include <memory>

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

// One framework call of a coupon and the title its result is reported
// under. The calls run one after the other off the screen's thread; the
// results are reported on it afterwards, in the same order.
struct Passo {
    QString titulo;
    std::function<int()> chamada;
};

// What the framework answered to a coupon's calls.
struct Respostas {
    QVector<QPair<QString, int>> codigos; // title and result of each step
    int fechamento = 0;
    int cancelamento = 0; // of the coupon left open when the close failed
    int infoChave = 0;
    int infoDataHora = 0;
    QString chave;
    QString dataHora;
};

// One tax configuration call.
Passo configurar(const char *grupo, const QString &parametros, const char *titulo)
{
    return Passo{QLatin1String(titulo), [g = QByteArray(grupo), parametros]() mutable {
                     return aCFConfImposto_SAT_Daruma(g.data(), parametros);
                 }};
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
    const std::optional<int> crtLido = ClassificacaoFiscal::regimeTributario();
    if (!crtLido)
        return recusar(ClassificacaoFiscal::regimeNaoLido());
    const int crt = *crtLido;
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

    // The whole coupon is worked out here, then the framework takes its
    // calls on a thread of its own: the device may take long to close it.
    QVector<Passo> passos;
    passos << Passo{QStringLiteral("CPF"), [documento = documentoConsumidor()] {
                        QByteArray vazio1(1, '\0');
                        QByteArray vazio2(1, '\0');
                        return aCFAbrir_SAT_Daruma(documento, vazio1.data(), vazio2.data());
                    }};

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
    for (const Ajuste &a : ajustes)
        passos << Passo{QLatin1String(a.titulo), [chave = QByteArray(a.chave), valor = a.valor]() mutable {
                            return regAlterarValor_SAT_Daruma(chave.data(), valor);
                        }};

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
            passos << configurar("ICMS00", QStringLiteral("0;%1;%2;").arg(pad(cst, 2), quatro(pIcms)), "icms00");
            break;
        case ClassificacaoFiscal::GrupoIcms::Icms40:
            passos << configurar("ICMS40", QStringLiteral("0;%1;").arg(pad(cst, 2)), "icms40");
            break;
        case ClassificacaoFiscal::GrupoIcms::Sn102:
            passos << configurar("ICMSSN102", QStringLiteral("0;%1;").arg(pad(csosn, 3)), "icms102");
            break;
        case ClassificacaoFiscal::GrupoIcms::Sn900:
            passos << configurar("ICMSSN900", QStringLiteral("0;%1;%2;").arg(pad(csosn, 3), quatro(pIcms)), "icms900");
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
                passos << configurar((g + "ALIQ").constData(), QStringLiteral("%1;;%2;").arg(cstTxt, quatro(c.perc)),
                           (t + "aliq").constData());
                break;
            case 3:
                passos << configurar((g + "QTDE").constData(),
                           QStringLiteral("%1;%2;%3;").arg(cstTxt, q, c.valiq.toPlain()), (t + "qtde").constData());
                break;
            case 4: case 6: case 7: case 8: case 9:
                passos << configurar((g + "NT").constData(), QStringLiteral("%1;").arg(cstTxt), (t + "nt").constData());
                break;
            case 49:
                passos << configurar((g + "SN").constData(), QStringLiteral("%1;").arg(cstTxt), (t + "sn").constData());
                break;
            case 99:
                passos << configurar((g + "OUTR").constData(),
                           QStringLiteral("%1;;%2;%3;%4;").arg(cstTxt, quatro(c.perc), q, c.valiq.toPlain()),
                           (t + "outr").constData());
                break;
            case 9999:
                if (g == "PIS")
                    passos << configurar("PISST", QStringLiteral(";;%1;%2;%3;").arg(quatro(c.perc), q, c.valiq.toPlain()),
                               "pissst");
                else
                    passos << configurar("COFINSST",
                               QStringLiteral("%1;;%2;%3;%4;").arg(cstTxt, quatro(c.perc), q, c.valiq.toPlain()),
                               "cofinsst");
                break;
            default:
                break;
            }
        }

        passos << Passo{QStringLiteral("vendercompleto"),
                        [aliq = DbNumber::text(cel(&fiscais, f, FPercIcms)),
                         quantidade = DbNumber::text(cel(modelpedido, r, LQtde)), unitario = valor.toPlain(),
                         codigoItem = cel(modelpedido, r, LCodigo).toString(),
                         ncm = cel(&fiscais, f, FNcm).toString(), cfop = pad(cel(&fiscais, f, FCfop).toInt(), 4),
                         nome = cel(modelpedido, r, LNome).toString()] {
                            return aCFVenderCompleto_SAT_Daruma(aliq, quantidade, unitario, QStringLiteral("D$"),
                                                                QStringLiteral("0,00"), codigoItem, ncm, cfop,
                                                                QStringLiteral("UN"), nome, QString());
                        }};

        const Money base = valor.times(qtde);
        const double percFederal = cel(&fiscais, f, FFederal).toDouble();
        const double percEstadual = cel(&fiscais, f, FEstadual).toDouble();
        const double percMunicipal = cel(&fiscais, f, FMunicipal).toDouble();
        const Money trib = base.percent(percFederal) + base.percent(percEstadual) + base.percent(percMunicipal);
        passos << Passo{QStringLiteral("leidoimposto"),
                        [t = trib.toPlain()] { return aCFValorLeiImposto_SAT_Daruma(t); }};
    }

    // The discount, less the rounding of the unit prices: the coupon totals
    // the items as the order priced them.
    const Money ajuste = itensDoPedido - declarado - Money::fromVariant(cel(dadospedido, 0, 1));
    passos << Passo{QStringLiteral("totalizar"),
                    [descAcresc = QByteArray(ajuste.isPositive() ? "A$" : "D$"),
                     valorAjuste = ajuste.abs().toPlain()]() mutable {
                        return aCFTotalizar_SAT_Daruma(descAcresc.data(), valorAjuste);
                    }};

    int codigo = 0;
    int operadora = 0;
    pagamentoDoPedido(conn, dadospedido, &codigo, &operadora);
    passos << Passo{QStringLiteral("efetuarpagamento"),
                    [forma = formaPagamento(codigo), pago = Money::fromVariant(cel(dadospedido, 0, 0)).toPlain(),
                     credenciadora = operadora != 0 ? pad(operadora, 3) : QString()] {
                        return aCFEfetuarPagamento_SAT_Daruma(forma, pago, credenciadora);
                    }};

    auto respostas = std::make_shared<Respostas>();
    const SatChamada::Resultado chamada = SatChamada::executar(
        [passos, respostas]() {
            for (const Passo &p : passos)
                respostas->codigos << qMakePair(p.titulo, p.chamada());
            QByteArray adicional("0");
            QByteArray info("Obrigado. Volte Sempre!!!");
            respostas->fechamento = tCFEncerrar_SAT_Daruma(adicional.data(), info.data());
            if (respostas->fechamento != 1) {
                respostas->cancelamento = tCFeCancelar_SAT_Daruma();
                return QString::number(respostas->fechamento);
            }
            QByteArray strcfe = darumaBufferResposta();
            QByteArray datahora = darumaBufferResposta();
            respostas->infoChave = rInfoEstendida_SAT_Daruma(QStringLiteral("4"), strcfe.data());
            respostas->infoDataHora = rInfoEstendida_SAT_Daruma(QStringLiteral("3"), datahora.data());
            respostas->chave = darumaTextoResposta(strcfe);
            respostas->dataHora = darumaTextoResposta(datahora);
            return QString::number(respostas->fechamento);
        },
        QStringLiteral("Emitindo o cupom fiscal do pedido %1…").arg(pedido), this);
    if (chamada.fim == SatChamada::Fim::Ocupado) {
        avisado = true;
        Utility::critical(this, QStringLiteral("Cupom Fiscal"),
                          QStringLiteral("O SAT ainda está ocupado com uma chamada anterior: o cupom do pedido %1 "
                                         "não foi emitido. Emita-o pelo detalhe do pedido em instantes.")
                              .arg(pedido));
        return false;
    }
    if (chamada.fim == SatChamada::Fim::Esgotou) {
        // The framework has no way to ask afterwards what it did: the
        // operator looks at the device before emitting again.
        avisado = true;
        qWarning() << "EmitirCompletoDFW: o SAT não respondeu, pedido" << pedido;
        Utility::critical(this, QStringLiteral("Cupom Fiscal"),
                          QStringLiteral("O SAT não respondeu ao cupom fiscal do pedido %1.\nO cupom não foi "
                                         "registrado no pedido. Confira no SAT se ele foi emitido antes de "
                                         "emiti-lo de novo pelo detalhe do pedido.")
                              .arg(pedido));
        return false;
    }

    for (const auto &c : qAsConst(respostas->codigos))
        trataRetornoSAT(this, c.second, c.first);
    trataRetornoSAT(this, respostas->fechamento, QStringLiteral("encerrar"));
    if (respostas->fechamento != 1) {
        trataRetornoSAT(this, respostas->cancelamento, QStringLiteral("tCFeCancelar_SAT_Daruma"));
        return false;
    }
    trataRetornoSAT(this, respostas->infoChave, QStringLiteral("rInfoEstendida_SAT_Daruma"));
    trataRetornoSAT(this, respostas->infoDataHora, QStringLiteral("rInfoEstendida_SAT_Daruma"));
    const QString id = respostas->chave;
    if (!idCupomValido(id)) {
        qWarning() << "EmitirCompletoDFW: identificador do cupom inválido, pedido" << pedido;
        Utility::critical(this, QStringLiteral("Cupom Fiscal"),
                          QStringLiteral("O cupom do pedido %1 foi encerrado, mas o SAT não informou uma chave "
                                         "válida; o cupom não foi registrado.")
                              .arg(pedido));
        return false;
    }
    chaveAceita = id;
    if (QueryUtility::GravarVendaSAT(conn, pedido, id, respostas->dataHora, 1) == 0) {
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
